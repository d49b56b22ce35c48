#pragma once
// Sending through the Outlook helper program. No Outlook exists on Linux and
// none ships: the helper is any external program named by the deployment
// setting AYUDANTE_OUTLOOK (empty: missing). It is started with an argument
// list (no shell, so quotes and ";" reach it intact), reads the UTF-8 HTML
// body from a file, writes its own log, and answers by its exit code (0: sent).
// The wait is 60 s on a monotonic clock; at the time-out only the child
// started here is killed (no taskkill: killing by name would end other
// sessions' helpers). The run log and the body file live in the private
// temporary folder; the log never holds the password (none is passed).

#include <QString>
#include <QStringList>
#include <functional>

namespace AyudanteOutlook {

QString RutaAyudante();

// "<folder><prefix>_yyyymmdd_hhnnss_<random><.ext>" in the private temporary folder.
QString TempFilePath(const QString& prefijo, QString ext);
// False when the file could not be written whole, with why in `dicho`.
bool SaveUtf8(const QString& ruta, const QString& texto, QString* dicho = nullptr);
// "yyyy-mm-dd hh:nn:ss | " + text + CR LF, appended.
void AppendLogFile(const QString& ruta, const QString& texto);

// Subject as the helper gets it: lower case with the first character upper.
QString AsuntoAyudante(const QString& asunto);

struct Pedido {
    QString ayudante;
    QString para, asunto, mensaje, adjunto;
    int msEspera = 60000;
};

struct Resultado {
    // SinCuerpo: the body's file could not be written (why in `dicho`); nothing run.
    enum class Estado { NoEncontrado, NoInicio, Enviado, Fallo, TiempoAgotado, SinCuerpo };
    Estado estado = Estado::NoInicio;
    int codigoSalida = -1;
    QString salida, errores, dicho;
    QString rutaLog, rutaCuerpo;
    QStringList argumentos;
};

// The argument list handed to the helper.
QStringList Argumentos(const QString& para, const QString& asunto, const QString& rutaCuerpo,
                       const QString& rutaLog, const QString& adjunto);
// A text in double quotes, its own quotes doubled.
QString Comillas(const QString& texto);
// The command line as the run log shows it: the helper and each option's
// value quoted, so a subject's words never read as options.
QString LineaDeOrden(const QString& ayudante, const QStringList& argumentos);

// The steps of one send, for a caller that asks between them. The body's
// file (its path and the log's made at the first call): the message as HTML
// (each CR a <BR>), its stored texts isolated after; false with why in
// `dicho`.
bool EscribirCuerpo(const Pedido& p, Resultado& r);
// Logs the start and the command line, and sets the arguments.
void Iniciar(const Pedido& p, Resultado& r);
// Starts the helper and waits for it (pending window events run meanwhile);
// sets estado NoInicio, Enviado, Fallo or TiempoAgotado. The body's file
// stays: the caller deletes it once the run reached its end.
void Correr(const Pedido& p, Resultado& r);

// The three in a row; SinCuerpo when the body could not be written (nothing run).
Resultado Ejecutar(const Pedido& p);

} // namespace AyudanteOutlook
