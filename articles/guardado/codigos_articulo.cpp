/*
 * Turns a description into its stored code, and adds a row with the next free code when the
 * description is new. ElCodigo is the entry and Codigo picks the scheme by table name:
 * four-character codes, family paths of two digits per level, numbered settings rows, or a fixed
 * letter for "sexo". The schemes that use the database share one order: open a transaction, take
 * the code lock, search, and only then compute and insert. NuevoCodigoDesde and
 * NuevoCodigoFamiliaDesde do the arithmetic without any SQL of their own.
 */
#include "codigos_articulo.h"

#include "conexiondatos.h"
#include "dialogos.h"
#include "recordset.h"
#include "utilidades.h"

#include <QStringList>
#include <utility>

namespace CodigosArticulo {

namespace {

ErrorBaseDatos Falla(const QString& texto) { return ErrorBaseDatos(ErrorApp{ErrorNativo::Otro, texto, "ElCodigo"}); }

// The query must name its column CODIGO, as the callers do with an alias.
QStringList Textos(ConexionDatos& c, const QString& sql, const QVariantList& valores = {}) {
    QStringList r;
    auto rs = c.AbrirRecordset(sql, valores);
    for (; !rs->Fin(); rs->Siguiente()) r << rs->Texto(QStringLiteral("CODIGO"));
    c.CerrarRecordset(rs);
    return r;
}

// Accepts digits only, with blanks around them allowed; the loop refuses signs, which toLongLong
// would take. On failure *n is left untouched, so callers set it to 0 beforehand.
bool EsNumero(const QString& t, qint64* n) {
    bool ok = false;
    const QString s = t.trimmed();
    const qint64 v = s.toLongLong(&ok);
    if (!ok || s.isEmpty()) return false;
    for (QChar ch : s)
        if (!ch.isDigit()) return false;
    if (n) *n = v;
    return true;
}

} // namespace

// The value read is ignored: the query is there for the lock clause that SqlBloqueo adds to the
// table's row. Call it inside a transaction and before the search, or two callers could compute
// the same code.
void BloquearCodigos(ConexionDatos& c, const QString& tabla) {
    c.Escalar("SELECT TABLA FROM TA_BLOQUEO_CODIGOS WHERE TABLA = ?" + c.SqlBloqueo(), {tabla.toUpper()});
}

// Compares by character code, not by the database's collation, so "a" sorts after "Z". Text order
// equals number order only between codes of the same width, which is why new codes are
// zero-filled. An empty list gives a null value.
QVariant MaximoTexto(const QStringList& textos) {
    QVariant r;
    for (const QString& t : textos)
        if (r.isNull() || QString::compare(t, r.toString(), Qt::CaseSensitive) > 0) r = t;
    return r;
}

// maximo returns the highest code that begins with the given character, or null when there is
// none. The ranges are tried in the order blank, 1 to 9, A to Z, a to z, and the first one with
// room wins. The result is empty when all of them are full.
QString NuevoCodigoDesde(const std::function<QVariant(QChar)>& maximo) {
    QString codigo;
    // Blank-led codes: only as the successor of one already in use.
    const QVariant enBlanco = maximo(QChar(' '));
    if (!enBlanco.isNull()) {
        codigo = " " + QString::number(Utilidades::TextoAMoneda(enBlanco.toString()).Diezmilesimos() /
                                           Moneda::Escala +
                                       1);
        // " 012" leads to " 13", filled to " 013" at the end. " 999" would give " 1000", five
        // characters, so the search moves on to the digits.
        if (codigo.size() > 4) codigo.clear();
    }
    for (char d = '1'; codigo.isEmpty() && d <= '9'; ++d) {
        const QVariant m = maximo(QChar(d));
        QString candidato;
        if (m.isNull()) {
            candidato = QString(QChar(d)) + "000";
        } else {
            qint64 n = 0;
            // A code such as "1A" stops the search with an error, as no successor can be computed
            // from it.
            if (!EsNumero(m.toString(), &n))
                throw Falla("El codigo " + m.toString() + " no es un numero");
            candidato = QString::number(n + 1);
        }
        // "1999" + 1 is "2000": that belongs to the next leading digit.
        if (candidato.size() <= 4 && candidato.at(0) == QChar(d)) codigo = candidato;
    }
    for (const char* rango : {"AZ", "az"}) {
        for (char l = rango[0]; codigo.isEmpty() && l <= rango[1]; ++l) {
            const QVariant m = maximo(QChar(l));
            if (m.isNull()) {
                codigo = QString(QChar(l)) + "1";
            } else {
                qint64 n = 0;
                const QString resto = m.toString().mid(1);
                if (!EsNumero(resto, &n)) throw Falla("El codigo " + m.toString() + " no termina en un numero");
                codigo = QString(QChar(l)) + QString::number(n + 1);
                // "A999" would become "A1000", which is too long, so the next letter is tried.
                if (codigo.size() > 4) codigo.clear();
            }
        }
    }
    // The first character is kept and the rest is filled to three digits: "A1" becomes "A001",
    // while "2000" stays as it is.
    if (codigo.isEmpty()) return codigo;
    qint64 n = 0;
    EsNumero(codigo.mid(1), &n);
    return codigo.left(1) + QString::number(n).rightJustified(3, '0');
}

// Under a parent, only the digits after its prefix are counted: parent "03" with maximum "0307"
// gives "0308", and with no maximum "0301". ancho is used only without a parent, where "12" at
// width 2 gives "13" and "99" fails because "100" does not fit.
QString NuevoCodigoFamiliaDesde(const QString& padre, int ancho, const QVariant& maximo) {
    if (!padre.isEmpty()) {
        qint64 n = 0;
        if (!maximo.isNull() && !EsNumero(maximo.toString().trimmed().mid(padre.size()), &n))
            throw Falla("El codigo de familia " + maximo.toString() + " no es un numero");
        if (n + 1 > 99) throw Falla("La familia " + padre + " ya tiene 99 subfamilias");
        return padre + QString::number(n + 1).rightJustified(2, '0');
    }
    qint64 n = 0;
    if (!maximo.isNull() && !EsNumero(maximo.toString(), &n))
        throw Falla("El codigo de familia " + maximo.toString() + " no es un numero");
    const QString codigo = QString::number(n + 1).rightJustified(ancho, '0');
    if (codigo.size() > ancho) throw Falla(QString("No quedan codigos de familia de %1 digitos").arg(ancho));
    return codigo;
}

// The whole word must match, in any letter case. An empty value counts as F, and anything not
// listed becomes U.
QString LetraSexo(const QString& valor) {
    const QString v = valor.toUpper();
    if (v == "M" || v == "MASCULINO" || v == "MAN" || v == "MEN") return "M";
    if (v.isEmpty() || v == "F" || v == "FEMENINO" || v == "FEMALE") return "F";
    if (v == "D" || v == "DERECHO" || v == "DERECHA") return "D";
    if (v == "I" || v == "IZQUIERDO" || v == "IZQUIERDA") return "I";
    return "U";
}

QString ServicioCodigos::ElCodigo(const QString& tabla, QString& valor) {
    valor = Utilidades::QuitarCaracteres(valor, "'", "\"", ",");
    // Must be read before Codigo runs, because the schemes open transactions of their own.
    // Insertar uses it to choose between keeping a refusal and passing it on.
    suelto_ = !c_.EnTransaccion();
    rechazos_.clear();
    const QString codigo = Codigo(tabla.trimmed().toLower(), valor);
    // Told once the code lock is released.
    for (const QString& r : std::exchange(rechazos_, {})) MsgBox(r, Estilo::SoloAceptar);
    return codigo;
}

// Expects t trimmed and in lower case, as ElCodigo passes it. An unknown name gives an empty code
// and no error.
QString ServicioCodigos::Codigo(const QString& t, QString& valor) {
    if (t == "v_ta_tipoarticulo") return CodigoPlano("V_TA_TIPOARTICULO", "IDTIPO", valor);
    if (t == "v_ta_rubros") return CodigoPlano("V_TA_RUBROS", "IDRUBRO", valor);
    if (t == "v_ta_familias") return CodigoFamilia(valor);
    if (t == "v_ta_unidad") return CodigoPlano("V_TA_UNIDAD", "IDUNIDAD", valor);
    if (t == "color") return CodigoConfiguracion("COLOR_ART_", valor, false);
    if (t == "talle") return CodigoConfiguracion("TALLE_ART_", valor, true);
    if (t == "sexo") return LetraSexo(valor);
    return QString();
}

// A code row inserted. Called alone (the product import), a refused insert
// is kept to be told and the code is handed back all the same (false: the
// caller's guard rolls its unit back). Inside the caller's transaction (the
// article save) the refusal is the save's, which rolls all of it back.
bool ServicioCodigos::Insertar(const QString& sql, const QVariantList& valores) {
    try {
        c_.Ejecutar(sql, valores);
        return true;
    } catch (const ErrorBaseDatos& e) {
        if (!suelto_) throw;
        rechazos_ << e.error().descripcion;
        return false;
    }
}

QString ServicioCodigos::CodigoPlano(const QString& tabla, const QString& columna, const QString& valor) {
    Transaccion tr(c_);
    BloquearCodigos(c_, tabla);
    const Sentencia porDescripcion = c_.SqlIgualSinMayusculas("DESCRIPCION", valor);
    const QVariant hallado = c_.Escalar("SELECT " + columna + " FROM " + tabla + " WHERE " + porDescripcion.sql +
                                            " ORDER BY " + columna + " LIMIT 1",
                                        porDescripcion.valores);
    // An existing description keeps its code, the lowest one if several rows share it. Nothing was
    // written, so confirming just closes the unit.
    if (hallado.isValid()) {
        tr.Confirmar();
        return hallado.toString();
    }
    const QString codigo = NuevoCodigoDesde([&](QChar l) {
        // Only the blank is written into the text: a bound blank would be trimmed.
        const QString condicion = l == ' ' ? "SUBSTR(" + columna + ",1,1) = ' '" : "SUBSTR(" + columna + ",1,1) = ?";
        return MaximoTexto(Textos(c_, "SELECT " + columna + " AS CODIGO FROM " + tabla + " WHERE " + condicion,
                                  l == ' ' ? QVariantList{} : QVariantList{QString(l)}));
    });
    if (codigo.isEmpty()) throw Falla("No quedan codigos libres en " + tabla);
    if (Insertar("INSERT INTO " + tabla + " (" + columna + ", DESCRIPCION) VALUES (?, ?)", {codigo, valor}))
        tr.Confirmar();
    return codigo;
}

// Walks a path from the top family down, finding or creating each level, and returns the code of
// the last level that has text. For two new names under an empty table the codes are "01" and then
// "0101". valor is left holding the last element, trimmed.
QString ServicioCodigos::CodigoFamilia(QString& valor) {
    const QString tabla = "@Admin_V_TA_FAMILIAS";
    QString texto = valor;
    texto.replace(QChar(0x0178), QChar(0xFF)); // the separator, compared ignoring case
    const QStringList elementos = texto.split(QChar(0xFF));
    QString codigo, padre;
    for (int i = 0; i < elementos.size(); ++i) {
        valor = elementos[i].trimmed();
        if (valor.isEmpty()) continue;
        // The width follows the position in the path, so an empty element is skipped but still
        // counts as a level.
        const int ancho = 2 * (i + 1);
        // Each level under the code lock on its own: a refused insert does
        // not stop the path.
        Transaccion tr(c_);
        BloquearCodigos(c_, "V_TA_FAMILIAS");
        // A family is found by its description at its level, whatever its parent.
        const QVariant hallado =
            c_.Escalar("SELECT IDFAMILIA FROM " + tabla +
                           " WHERE UPPER(DESCRIPCION) = UPPER(?) AND LENGTH(TRIM(IDFAMILIA)) = ? ORDER BY IDFAMILIA LIMIT 1",
                       {valor, ancho});
        bool confirmar = true;
        if (hallado.isValid()) {
            codigo = hallado.toString();
        } else {
            QString sql = "SELECT IDFAMILIA AS CODIGO FROM " + tabla + " WHERE LENGTH(TRIM(IDFAMILIA)) = ?";
            QVariantList v{ancho};
            if (!padre.isEmpty()) {
                // Limits the maximum to the children of this parent, so each parent numbers its
                // subfamilies from 01.
                sql += " AND SUBSTR(IDFAMILIA,1," + QString::number(padre.size()) + ") = ?";
                v << padre;
            }
            QStringList codigos = Textos(c_, sql, v);
            // Padding blanks would upset both the text comparison and the cut after the parent's
            // prefix.
            for (QString& x : codigos) x = x.trimmed();
            codigo = NuevoCodigoFamiliaDesde(padre, ancho, MaximoTexto(codigos));
            confirmar = Insertar("INSERT INTO " + tabla + " (IDFAMILIA, DESCRIPCION) VALUES (?, ?)", {codigo, valor});
        }
        if (confirmar) tr.Confirmar();
        // The next level uses this text and its length as the prefix, so it must carry no padding.
        padre = codigo.trimmed();
    }
    return codigo;
}

// Here the code lives in Descripcion and the name in Valor, and the prefix of Clave separates
// colours from sizes. A blank value returns an empty code before any lock is taken.
QString ServicioCodigos::CodigoConfiguracion(const QString& prefijoClave, const QString& valorDado, bool recortarValor) {
    const QString recortado = valorDado.trimmed();
    if (recortado.isEmpty()) return QString();
    // The key keeps the value as typed after its prefix; "_" is a wildcard of
    // LIKE, so it is escaped.
    const QString patron = QString(prefijoClave).replace("_", "\\_") + "%";
    // The prefix is a fixed text from Codigo, so it is written into the SQL; the value given by
    // the user is bound.
    const QString filtro = "Clave LIKE '" + patron + "' ESCAPE '\\'";
    Transaccion tr(c_);
    BloquearCodigos(c_, "TA_CONFIGURACION");
    const QVariant hallado = c_.Escalar("SELECT Descripcion FROM TA_CONFIGURACION WHERE UPPER(Valor) = UPPER(?) AND " +
                                            filtro + " ORDER BY Clave LIMIT 1",
                                        {recortado});
    if (hallado.isValid()) {
        tr.Confirmar();
        return hallado.toString();
    }
    // The maximum is taken as a number, so 12 wins over 9 whatever the padding. Blank descriptions
    // count as 0, and the first code is 1.
    qint64 mayor = 0;
    for (const QString& d : Textos(c_, "SELECT Descripcion AS CODIGO FROM TA_CONFIGURACION WHERE " + filtro)) {
        qint64 n = 0;
        if (!d.trimmed().isEmpty() && !EsNumero(d, &n)) throw Falla("El codigo " + d.trimmed() + " no es un numero");
        mayor = std::max(mayor, n);
    }
    const QString codigo = Utilidades::FormatoCodigo(QString::number(mayor + 1), 25);
    if (Insertar("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, Descripcion) VALUES ('DATOS', ?, ?, ?)",
                 {prefijoClave + recortado, recortarValor ? recortado : valorDado, codigo}))
        tr.Confirmar();
    return codigo;
}

} // namespace CodigosArticulo
