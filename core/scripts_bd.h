#pragma once
// Shared database operations: statement arrays run as one real transaction,
// the explanation of a failed update, row look-ups by key, the fiscal period
// and the server's date.

#include "conexiondatos.h"
#include "sentencia.h"

#include <QDate>
#include <QDateTime>
#include <memory>

// Runs the non-blank statements in one transaction. Any failure (a statement,
// a lost connection, the commit itself) rolls everything back, sets error,
// writes an AUX_ERR row and, when asked, shows the message. Tolerated
// duplicate (2627) or foreign-key (547) errors still roll back; only the box
// is suppressed and mensaje holds the bare description. Inside an
// EsperaUnica another station's lock is waited for with the banner and its
// Cancel; a wait stopped so is shown in words (TextoEsperaDetenida), and
// the connection tells how it stopped (EsperaDetenidaPor).
void GActualizarDatoScript(const Sentencias& sentencias, bool& error, int& nativo, bool toleraDuplicado,
                           bool toleraForanea, QString& script, QString& mensaje, bool mostrarMensaje,
                           ConexionDatos& c);
void GActualizarDatoScript(const Sentencias& sentencias, bool& error, int& nativo, bool toleraDuplicado,
                           bool toleraForanea, QString& script, QString& mensaje, bool mostrarMensaje);

// The box a failed script shows: a stopped wait in words, else the script's
// error lines (textoError, "number : description" a line).
void AvisaFalloScript(const ErrorApp& primero, const QString& textoError);

// The text sent for a script, as it is logged.
QString TextoScript(const Sentencias& sentencias);
// A unit of work as it was sent (ConexionDatos::SentenciasDeLaUnidad), for
// the error row of a write that failed or was stopped: one statement a line,
// with its values, from its BEGIN to the one that did not go through.
QString TextoUnidad(const Sentencias& enviadas);

// Explains a failed save: its own message, naming the field, for a
// conversion error (3421, or 1010 of the connection's first error), a null
// not allowed and a duplicate key (answer 0); any other error asks Abort,
// Retry or Ignore under "Actualizar Datos". The connection's first error is
// read; with none, the error itself (a save rolled back before it explains).
// 0, or the error logger's answer 3, 4 or 5.
int ErrorActualizarDatos(const ErrorApp& error, const QString& campo, ConexionDatos& c);

// Key types of BuscaRegistro.
namespace TipoClave {
constexpr int Entero = 3, Simple = 4, Doble = 5, Fecha = 7, Texto = 8;
}
bool BuscaRegistro(const QString& tabla, const QString& valorClave, const QString& campoClave,
                   std::unique_ptr<Recordset>* rs = nullptr, int tipoClave = TipoClave::Texto,
                   const QString& condicion = QString(), bool soloLectura = true,
                   const QVariantList& valoresCondicion = {});
bool ExisteProcedimiento(const QString& nombre);
// Fiscal period of a date: MV_EJERCICIOS, 1 when no year holds it.
int ObtienePeriodo(const QDate& fecha);
// The server's date and time in whole seconds; the PC's clock when the
// server cannot be asked.
QDateTime FechaServidor();
