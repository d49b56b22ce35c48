#pragma once
// What every page of the viewers shares: the file writer (private temporary
// folder, Latin-1 with numeric character references, CR LF lines), escaping
// of database values, the one formatter for numbers and dates, and the
// builders' common error handling.

#include "errores.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class Recordset;

namespace visor {

// Markup-safe text: the value isolated as the lists show it (TextoAislado:
// nothing in it reorders what stands around it), then & < > " ' become
// entities. Every database value goes through here before it reaches a page.
QString EscaparHtml(const QString& texto);

// One Latin-1 byte per character; characters outside Latin-1 become "&#N;"
// (after escaping, so the reference is never escaped again).
QByteArray CodificarLatin1(const QString& texto);

// Numbers without thousands separator and without fixed decimals (trailing
// zeros dropped), with the session's decimal separator; null is "". A
// stored value is read by ImporteGuardado: one that is no number throws
// ValorIlegible naming `columna`, for the step's box, never a 0.
QString TextoNumero(const QVariant& v, const QString& columna = QString());
// "dd/mm/yyyy", followed by " hh:mm:ss" when the time is not midnight.
QString TextoFecha(const QVariant& v);
// "dd/mm/yyyy hh:mm:ss" always, midnight included; null is "".
QString TextoFechaHora(const QVariant& v);
// The value as text, null as "".
QString TextoPlano(const QVariant& v);

// A date bound of the list filters: "dd/mm/yyyy", "d/m/yyyy" or ISO, a time
// after it ignored. A bound of blanks is a bound all the same, the day the
// original server made of it (1900-01-01); anything else is refused through
// the builders' handler ("Generar"). Every list reads its dates here.
QDate FechaDeFiltro(const QString& texto);

// A voucher's currency code as stored: NULL, blank, "0" and "1" are pesos,
// the currency every application and entry is written in.
bool EnPesos(const QVariant& moneda);

// Escaped field values of the current row of a recordset.
QString Txt(const Recordset& rs, const QString& campo);
QString Num(const Recordset& rs, const QString& campo);
QString Fec(const Recordset& rs, const QString& campo);
QString FecHora(const Recordset& rs, const QString& campo);

// A page file being written. Each Linea is one line ended by CR LF, kept in
// memory; Cerrar puts the whole page in place through the program's one
// writer (a new file beside, synced, renamed), so a page is on disk whole or
// not at all and an older one at the path stays until the new one is in.
class EscritorPagina {
public:
    explicit EscritorPagina(const QString& ruta);
    ~EscritorPagina();
    void Linea(const QString& texto);
    // Several pieces written as one line.
    void Linea(std::initializer_list<QString> piezas);
    // Writes the page under the builders' error handler: a failure is said
    // with the system's reason and the operator may retry. False when the
    // page is not on disk (it must then be neither shown nor sent).
    bool Cerrar(const QString& rutina = "Generar");
    const QString& Ruta() const { return ruta_; }

private:
    QByteArray datos_;
    QString ruta_;
    bool cerrado_ = false;
    bool escrito_ = false;
};

// Writes a style sheet's lines as a page file `archivo` in `carpeta` (with
// or without its trailing separator), replacing an older one; throws on
// failure.
void EscribirHoja(const QString& carpeta, const QString& archivo, const QStringList& lineas);

// The builders' error handler: each step runs under it; on failure the
// operator answers once per failing step (retry, go on, leave). The file
// stays open across the question, so retry and go on really work. After a
// leave, later steps are skipped and the page keeps what was written.
class PasosPagina {
public:
    explicit PasosPagina(QString rutina = "Generar") : rutina_(std::move(rutina)) {}
    // Runs the step unless the builder was left; false when it did not complete.
    bool Paso(const std::function<void()>& paso);
    bool Abandonado() const { return abandonado_; }

private:
    QString rutina_;
    bool abandonado_ = false;
};

// Key parts as the queries bind them: type code and letter upper case and
// trimmed, branch and number trimmed (stored with their zeros).
struct ClaveComprobante {
    QString tc, sucursal, numero, letra;
    QString IdComprobante() const { return sucursal + numero + letra; }
};
ClaveComprobante ClaveCanonica(const QString& tc, const QString& sucursal, const QString& numero,
                               const QString& letra);

} // namespace visor
