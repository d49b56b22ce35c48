#include "asignacion_codigo.h"

#include "conexiondatos.h"
#include "recordset.h"
#include "utilidades.h"

namespace CodigosArticulo {

namespace {

// Blank-led codes without "e", longest digits first: that is the numeric
// order for right-aligned digits, whatever the database's collation.
const QString kNumericos =
    "SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE SUBSTR(IDARTICULO,1,1) = ' ' AND UPPER(IDARTICULO) NOT LIKE '%E%'";

bool Digitos(const QString& t) {
    if (t.isEmpty()) return false;
    for (QChar ch : t)
        if (!ch.isDigit()) return false;
    return true;
}

qint64 Numero(const QString& t) {
    const QString s = t.trimmed();
    if (Digitos(s)) return s.toLongLong();
    return qint64(Utilidades::TextoADoble(s));
}

// The highest numeric code, trimmed; empty when there is none.
QString Maximo(ConexionDatos& c) {
    const QVariant v =
        c.Escalar(kNumericos + " ORDER BY LENGTH(LTRIM(IDARTICULO)) DESC, LTRIM(IDARTICULO) DESC LIMIT 1");
    return v.isValid() ? v.toString().trimmed() : QString();
}

QString Siguiente(qint64 n, int ancho) { return QString::number(n + 1).rightJustified(ancho, '0'); }

bool ExisteCodigo(ConexionDatos& c, const QString& almacenado) {
    return c.Escalar("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE IDARTICULO = ?", {almacenado}).toInt() > 0;
}

} // namespace

QString BuscaCodigoLibre(ConexionDatos& c, const QString& codigo) {
    QString previo;
    auto rs = c.AbrirRecordset(kNumericos + " ORDER BY LENGTH(LTRIM(IDARTICULO)), LTRIM(IDARTICULO)");
    for (; !rs->Fin(); rs->Siguiente()) {
        const QString actual = rs->Texto("IDARTICULO").trimmed();
        if (Numero(actual) <= 1) continue;
        if (Digitos(actual) && Numero(previo) + 1 != Numero(actual) && !previo.isEmpty()) break;
        previo = actual;
    }
    c.CerrarRecordset(rs);
    QString r = previo.isEmpty() ? codigo : QString::number(Numero(previo) + 1);
    const auto responde = [&c](const QString& x) {
        // A barcode stored right-aligned, or as typed (older rows, other programs).
        return c.Escalar("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE TRIM(IDARTICULO) = ? OR CODIGOBARRA IN (?, ?)",
                         {x, Utilidades::FormatoCodigo(x, 25), x})
                   .toInt() > 0;
    };
    if (r.isEmpty() || !responde(r)) return r;
    // The highest numeric code + 1 may answer to an article too (a code
    // written without blanks, a barcode): step on until none answers. Each
    // step passes one article, so it ends.
    qint64 n = Numero(Maximo(c)) + 1;
    while (responde(QString::number(n))) ++n;
    return QString::number(n);
}

QString NuevoCodigoArticulo(ConexionDatos& c, const std::function<void(const QString&)>& progreso) {
    const QString maximo = Maximo(c);
    QString codigo = maximo.isEmpty() ? QString("1") : Siguiente(Numero(maximo), maximo.size());
    if (c.Escalar("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE TRIM(IDARTICULO) = ?", {codigo}).toInt() > 0)
        codigo = BuscaCodigoLibre(c, codigo);
    codigo = Utilidades::FormatoCodigo(codigo, 25);
    while (ExisteCodigo(c, codigo)) {
        // Above both the candidate and the highest numeric code, so it ends.
        const QString mayor = Maximo(c);
        const qint64 base = std::max(Numero(mayor), Numero(codigo));
        codigo = Utilidades::FormatoCodigo(Siguiente(base, mayor.size()), 25);
        if (progreso) progreso("Buscando Codigo " + codigo);
    }
    return codigo;
}

} // namespace CodigosArticulo
