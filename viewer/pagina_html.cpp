/*
 * Turns stored values into page text and collects that text into files that are written whole. A
 * value is first formatted as number, date or plain text, then escaped, then handed as part of a
 * line to the writer, which encodes it and holds it in memory. Nothing reaches the disk until the
 * writer is closed, and after that it takes no more lines. Page building runs in steps that share
 * one flag, so once the operator leaves, the remaining steps are skipped.
 */
#include "pagina_html.h"

#include "carpetas.h"
#include "formatos.h"
#include "moneda.h"
#include "recordset.h"
#include "registro_errores.h"
#include "texto_aislado.h"
#include "utilidades.h"
#include "valor_guardado.h"

#include <QDir>
#include <QLocale>

namespace visor {

QString EscaparHtml(const QString& valor) {
    // Isolated first: a stored value's direction controls or right-to-left
    // letters never reorder the page around it.
    const QString texto = TextoAislado(valor);
    QString r;
    r.reserve(texto.size());
    // One pass over the original characters, so the ampersand of an entity just added is not
    // escaped again: "<b" gives "&lt;b".
    for (const QChar ch : texto) {
        switch (ch.unicode()) {
        case '&': r += "&amp;"; break;
        case '<': r += "&lt;"; break;
        case '>': r += "&gt;"; break;
        case '"': r += "&quot;"; break;
        case '\'': r += "&#39;"; break;
        default: r += ch;
        }
    }
    return r;
}

QByteArray CodificarLatin1(const QString& texto) {
    QByteArray b;
    b.reserve(texto.size());
    for (int i = 0; i < texto.size(); ++i) {
        char32_t u = texto[i].unicode();
        // A character stored as two UTF-16 units must become one reference: D83D DE00 gives
        // "&#128512;", not two halves. The extra increment skips the second unit.
        if (texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(texto[i], texto[i + 1]);
            ++i;
        }
        if (u < 0x100) b += char(u);
        else b += "&#" + QByteArray::number(quint32(u)) + ";";
    }
    return b;
}

QString TextoNumero(const QVariant& v, const QString& columna) {
    if (!v.isValid() || v.isNull()) return {};
    // Read as every stored amount is: what is no number is named, never 0.
    QString t = ImporteGuardado(v, columna.isEmpty() ? QString("un importe") : columna).Texto(4);
    // Zeros are dropped only after a decimal point, otherwise "100" would shrink to "1". "1.5000"
    // becomes "1.5", and "2.0000" becomes "2." and then "2".
    if (t.contains('.')) {
        while (t.endsWith('0')) t.chop(1);
        if (t.endsWith('.')) t.chop(1);
    }
    // Must follow the trimming, which is what turns "-0.0000" into "-0".
    if (t == "-0") t = "0";
    return t.replace('.', QLocale().decimalPoint());
}

QString TextoFecha(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    const QDateTime dt = FechaHoraDeVariant(v);
    // A value that does not read as a date is shown as its stored text instead of a blank.
    if (!dt.isValid()) return v.toString();
    if (dt.time() == QTime(0, 0)) return dt.date().toString("dd/MM/yyyy");
    return dt.toString("dd/MM/yyyy HH:mm:ss");
}

QString TextoFechaHora(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    const QDateTime dt = FechaHoraDeVariant(v);
    if (!dt.isValid()) return v.toString();
    return dt.toString("dd/MM/yyyy HH:mm:ss");
}

QString TextoPlano(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    return v.toString();
}

QDate FechaDeFiltro(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return QDate(1900, 1, 1);
    const QString dia = t.section(QChar(' '), 0, 0);
    QDate d;
    // The day comes first, so "3/4/2024" is 3 April. The first format that fits wins.
    for (const char* formato : {"dd/MM/yyyy", "d/M/yyyy"})
        if (!d.isValid()) d = QDate::fromString(dia, formato);
    // Cut from the whole text, not from the part before the blank, so "2024-03-05T10:30" is read
    // too.
    if (!d.isValid()) d = QDate::fromString(t.left(10), "yyyy-MM-dd");
    if (!d.isValid())
        throw ErrorBaseDatos(ErrorApp{ErrorNativo::Otro, "La fecha '" + texto + "' no es valida", "Generar"});
    return d;
}

bool EnPesos(const QVariant& moneda) {
    const QString m = moneda.isNull() ? QString() : moneda.toString().trimmed();
    return m.isEmpty() || m == "0" || m == "1";
}

QString Txt(const Recordset& rs, const QString& campo) { return EscaparHtml(TextoPlano(rs.Valor(campo))); }
// The field name goes along so that an unreadable amount is reported with its column.
QString Num(const Recordset& rs, const QString& campo) { return EscaparHtml(TextoNumero(rs.Valor(campo), campo)); }
QString Fec(const Recordset& rs, const QString& campo) { return EscaparHtml(TextoFecha(rs.Valor(campo))); }
QString FecHora(const Recordset& rs, const QString& campo) {
    return EscaparHtml(TextoFechaHora(rs.Valor(campo)));
}

namespace {
ErrorApp ErrorArchivo(const QString& texto) { return ErrorApp{ErrorNativo::Otro, texto, "Generar"}; }

// A page or sheet put on disk whole. A failure is thrown in Spanish, to be
// told and logged once, with the operator's answer, by the step's handler.
void GuardarEntero(const QString& ruta, const QByteArray& datos) {
    const int numero = Carpetas::EscribirArchivo(ruta, datos);
    if (numero != 0)
        throw ErrorBaseDatos(
            ErrorArchivo("No se pudo escribir el archivo " + ruta + ": " + Carpetas::CausaEnCastellano(numero)));
}
} // namespace

EscritorPagina::EscritorPagina(const QString& ruta) : ruta_(ruta) {}

// Does not write: a page destroyed without Cerrar leaves no file behind.
EscritorPagina::~EscritorPagina() = default;

void EscritorPagina::Linea(const QString& texto) {
    if (cerrado_) throw ErrorBaseDatos(ErrorArchivo("El archivo " + ruta_ + " no esta abierto"));
    // Nothing is escaped here; callers must pass database values already escaped.
    datos_ += CodificarLatin1(texto) + "\r\n";
}

void EscritorPagina::Linea(std::initializer_list<QString> piezas) {
    QString t;
    for (const QString& p : piezas) t += p;
    Linea(t);
}

bool EscritorPagina::Cerrar(const QString& rutina) {
    // A second call repeats the first result without writing again or asking the operator.
    if (cerrado_) return escrito_;
    cerrado_ = true;
    escrito_ = EjecutarPaso(rutina, [&] { GuardarEntero(ruta_, datos_); }) == Desenlace::Hecho;
    // Released after the step has ended, because a retry inside it needs the same bytes.
    datos_.clear();
    return escrito_;
}

// Unlike Cerrar, this asks the operator nothing itself; the failure goes up to the caller's step.
void EscribirHoja(const QString& carpeta, const QString& archivo, const QStringList& lineas) {
    const QString ruta = Utilidades::CarpetaConBarra(QDir::fromNativeSeparators(carpeta)) + archivo;
    QByteArray datos;
    for (const QString& l : lineas) datos += CodificarLatin1(l) + "\r\n";
    // Whole or not at all: the sheet a page already uses stays until the new one is in place.
    GuardarEntero(ruta, datos);
}

bool PasosPagina::Paso(const std::function<void()>& paso) {
    if (abandonado_) return false;
    const Desenlace d = EjecutarPaso(rutina_, paso);
    // Leaving alone sets the flag. A step that failed and was passed over also returns false, but
    // later steps still run.
    if (d == Desenlace::Abandonado) abandonado_ = true;
    return d == Desenlace::Hecho;
}

ClaveComprobante ClaveCanonica(const QString& tc, const QString& sucursal, const QString& numero,
                               const QString& letra) {
    // Inner zeros and leading zeros stay, since IdComprobante joins the parts without a separator:
    // "0001", "00001234" and "a" give "000100001234A".
    return ClaveComprobante{tc.trimmed().toUpper(), sucursal.trimmed(), numero.trimmed(), letra.trimmed().toUpper()};
}

} // namespace visor
