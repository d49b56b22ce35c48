/*
 * Builds the column list of a grid's SELECT from the columns picked, reads the names back out of
 * such a list, and keeps it per form, user and set name in TA_CONFIG_FORM. ArmarClave makes the
 * key that Leer and Grabar both search by, with its form part coming from ClaveFormulario's
 * cleaned command line. Grabar stores the list through ValorGuardado, with bars for commas, and
 * Leer turns the bars back through CamposSelDeValor.
 */
#include "columnas_grilla.h"

#include "recordset.h"
#include "sql_grilla.h"
#include "utilidades.h"

#include <QRegularExpression>

namespace ColumnasGrilla {

// The picks keep their order, an index out of range is skipped and a repeated one repeats its
// column. Picks {0, 1} over Nombre and the date Alta, with format 103 and a blank key, give
// "[Nombre], CONVERT(NVARCHAR,[Alta],103) AS [Alta], ID".
QString ArmarCamposSel(const QVector<ColumnaGrilla>& columnas, const QVector<int>& elegidas,
                       const QString& clave, int formatoFecha) {
    QString s;
    for (int i : elegidas) {
        if (i < 0 || i >= columnas.size()) continue;
        const QString& n = columnas[i].nombre;
        if (columnas[i].tipo == TipoColumna::Fecha)
            s += QStringLiteral("%1CONVERT(NVARCHAR,[%2],%3) AS [%2]").arg(s.isEmpty() ? " " : ", ", n).arg(formatoFecha);
        else
            s += (s.isEmpty() ? QString() : QStringLiteral(", ")) + u'[' + n + u']';
    }
    // The key goes last and without brackets, even when no column was picked, so the list is never
    // empty.
    const QString k = clave.trimmed().isEmpty() ? QStringLiteral("ID") : clave.trimmed();
    s += (s.isEmpty() ? QString() : QStringLiteral(", ")) + k;
    return s;
}

QString ArmarNombresSel(const QVector<ColumnaGrilla>& columnas, const QVector<int>& elegidas, const QString& clave) {
    QString s;
    for (int i : elegidas) {
        if (i < 0 || i >= columnas.size()) continue;
        if (!s.isEmpty()) s += columnas[i].tipo == TipoColumna::Fecha ? QStringLiteral(",") : QStringLiteral(", ");
        s += u'[' + columnas[i].nombre + u']';
    }
    const QString k = clave.trimmed().isEmpty() ? QStringLiteral("ID") : clave.trimmed();
    s += (s.isEmpty() ? QString() : QStringLiteral(", ")) + k;
    return s;
}

QStringList NombresDeLista(const QString& lista) {
    // The space after AS is optional because ValorGuardado drops it: a stored date column comes
    // back as "CONVERT(NVARCHAR,[Alta],103)AS[Alta]" and must still give Alta.
    static const QRegularExpression alias(R"(\bAS\s*(\[[^\]]+\]|"[^"]+"|[\w]+)\s*$)",
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::UseUnicodePropertiesOption);
    QStringList nombres;
    // Takes the stored form, with bars, as well as the SELECT form.
    const QString texto = QString(lista).replace(u'|', u',');
    for (QString item : SqlGrilla::DividirLista(texto)) {
        item = item.trimmed();
        if (item.isEmpty()) continue;
        const auto m = alias.match(item);
        if (m.hasMatch()) item = m.captured(1);
        if ((item.startsWith(u'[') && item.endsWith(u']')) || (item.startsWith(u'"') && item.endsWith(u'"')))
            item = item.mid(1, item.size() - 2);
        nombres << item;
    }
    return nombres;
}

QString ValorGuardado(const QString& camposSel) {
    QString v;
    bool dentro = false;
    for (QChar ch : camposSel) {
        if (ch == u'[') dentro = true;
        else if (ch == u']') dentro = false;
        // Only spaces and commas outside brackets change, so a name keeps its own: "[Razon
        // Social], ID" is stored as "[Razon Social]|ID".
        if (!dentro && ch == u' ') continue;
        v += (!dentro && ch == u',') ? QChar(u'|') : ch;
    }
    return v;
}

QString CamposSelDeValor(const QString& valor) { return QString(valor).replace(u'|', u','); }

QString ClaveFormulario(const QString& programa, const QStringList& argumentos) {
    // The session string's rules on the joined line: "@Password" found
    // anywhere, any case, its value running to the next ";" (or the end),
    // whichever words it spans; other secret entries at the start of an entry.
    static const QRegularExpression sesion(R"(\s*@password[^;]*(;|$))", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression otras(R"((?<=^|;)\s*(password|passwd|pwd|clave|contrase\S*)\s*=[^;]*(;|$))",
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::UseUnicodePropertiesOption);
    // Joined before the removal, so that a value split over several arguments goes whole: "/a",
    // "@Password=x", "y;", "/b" leave "/a /b". The width is applied last, to the cleaned text.
    QString linea = argumentos.join(u' ');
    linea.remove(sesion);
    linea.remove(otras);
    return Utilidades::AjustarAncho(programa + linea, 100);
}

ClaveConjunto ArmarClave(const QString& formulario, const QString& usuario, const QString& nombreConjunto) {
    const QString n = nombreConjunto.trimmed().isEmpty() ? QStringLiteral("@XQDBGRID") : nombreConjunto;
    return {Utilidades::AjustarAncho(formulario, 100), Utilidades::AjustarAncho(usuario, 50),
            Utilidades::AjustarAncho(n, 50)};
}

std::optional<QString> Leer(ConexionDatos& c, const ClaveConjunto& k) {
    // With several rows under one key, the one with the highest ID counts. No row gives nullopt,
    // which is not the same as a row whose value is empty.
    auto rs = c.AbrirRecordset(
        "SELECT VALOR FROM TA_CONFIG_FORM WHERE FORMULARIO = ? AND USUARIO = ? AND NOMBRE = ? ORDER BY ID DESC",
        {k.formulario, k.usuario, k.nombre});
    if (rs->Fin()) return std::nullopt;
    return CamposSelDeValor(Utilidades::ValorNoNulo(rs->Valor(0)));
}

void Grabar(ConexionDatos& c, const ClaveConjunto& k, const QString& camposSel) {
    // Delete and insert share one transaction, confirmed only after both, so the old row is not
    // given up without the new one.
    Transaccion t(c);
    c.Ejecutar("DELETE FROM TA_CONFIG_FORM WHERE FORMULARIO = ? AND USUARIO = ? AND NOMBRE = ?",
               {k.formulario, k.usuario, k.nombre});
    c.Ejecutar("INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO, TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD, VALOR) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               {k.formulario, k.usuario, Utilidades::AjustarAncho("@XqDbGrid", 50), k.nombre,
                Utilidades::AjustarAncho("CamposSel", 50), Utilidades::AjustarAncho("@XqDbGrid", 50),
                ValorGuardado(camposSel)});
    t.Confirmar();
}

} // namespace ColumnasGrilla
