/*
 * Reads and writes settings found by key, in the session's table on the main connection or in a
 * fixed table on the statistics connection. Reads go through Leer, which returns the first
 * matching row; writes go through Grabar, which counts the matches and then deletes, updates or
 * inserts. A key with no row reads as one space, while a read that fails or has no connection
 * gives an empty string.
 */
#include "configuracion.h"

#include "dialogos.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "utilidades.h"


namespace {

// The name is joined into the SQL text, where it cannot be bound, so one that NombreValido refuses
// gives way to the default. A blank name is also replaced in the session itself, through the
// reference; a refused one stays there.
QString TablaConfiguracion() {
    QString& t = gSesion().tablaConfiguracion;
    if (t.trimmed().isEmpty()) t = "TA_CONFIGURACION";
    return ConexionDatos::NombreValido(t) ? t : QString("TA_CONFIGURACION");
}

bool EsGrupoDatos(const QString& grupo) { return grupo.trimmed().compare("DATOS", Qt::CaseInsensitive) == 0; }

// Reads Valor/valoraux of a key; a row of group DATOS wins over others.
QString Leer(ConexionDatos& c, const QString& tabla, const QString& clave, QString* aux, const QString* grupo,
             const QString* valor) {
    // The key may need several placeholders: for "theme", SQLite gets one spelling plus the UPPER
    // comparison, two values, and PostgreSQL just one. So its values go first, and group and value
    // are appended in the order of their "?".
    const Sentencia porClave = c.SqlIgualSinMayusculas("Clave", clave.trimmed());
    QString sql = "SELECT Valor, valoraux FROM " + tabla + " WHERE " + porClave.sql;
    QVariantList v = porClave.valores;
    if (grupo) { sql += " AND UPPER(Grupo) = UPPER(?)"; v << grupo->trimmed(); }
    if (valor) { sql += " AND Valor = ?"; v << *valor; }
    // Only the first row is read. Among rows outside DATOS no order is set.
    sql += " ORDER BY CASE WHEN UPPER(Grupo) = 'DATOS' THEN 0 ELSE 1 END";
    auto rs = c.AbrirRecordset(sql, v);
    if (rs->Fin()) {
        if (aux) *aux = QString();
        return " ";
    }
    if (aux) *aux = Utilidades::ValorNoNulo(rs->Valor("valoraux"));
    return Utilidades::ValorNoNulo(rs->Valor("Valor"));
}

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 is stored as "0.3", not
// "0.30000000000000004".
QString TextoDeValor(const QVariant& v) {
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    return Utilidades::ValorNoNulo(v);
}

void Grabar(ConexionDatos& c, const QString& tabla, const QString& clave, const QVariant& valor, const QString& aux,
            bool politica, const QString& grupo, bool recortar, bool eliminar, bool filtrarGrupo) {
    try {
        const QString claveGuardada = clave.trimmed().toUpper();
        QString texto = TextoDeValor(valor);
        if (recortar) texto = texto.trimmed();
        const QString auxGuardado = recortar ? aux.trimmed() : aux;

        // The count and the write that depends on it share this transaction; an exception from
        // either skips Confirmar.
        Transaccion t(c);
        const Sentencia porClave = c.SqlIgualSinMayusculas("Clave", claveGuardada);
        QString donde = " WHERE " + porClave.sql;
        QVariantList v = porClave.valores;
        if (filtrarGrupo) { donde += " AND UPPER(Grupo) = UPPER(?)"; v << grupo.trimmed(); }
        auto rs = c.AbrirRecordset("SELECT COUNT(*) FROM " + tabla + donde, v);
        const bool existe = rs->Valor(0).toInt() > 0;
        rs.reset();
        if (existe && eliminar) {
            c.Ejecutar("DELETE FROM " + tabla + donde, v);
        } else if (existe) {
            QString sql = "UPDATE " + tabla + " SET Grupo = ?, Clave = ?, Valor = ?, PoliticaNegocio = ?";
            QVariantList u{grupo, claveGuardada, texto, politica};
            // An empty aux leaves the stored valoraux as it was. The test is on the untrimmed
            // text, so "  " with recortar does overwrite it, with an empty string.
            if (!aux.isEmpty()) { sql += ", valoraux = ?"; u << auxGuardado; }
            // The SET values come before those of the WHERE, as their placeholders do.
            c.Ejecutar(sql + donde, u + v);
        } else {
            c.Ejecutar("INSERT INTO " + tabla + " (Grupo, Clave, Valor, PoliticaNegocio, valoraux) VALUES (?,?,?,?,?)",
                       {grupo, claveGuardada, texto, politica,
                        aux.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(auxGuardado)});
        }
        t.Confirmar();
    } catch (const std::exception&) {
        // Writers of settings fail silently; the caller learns nothing.
    }
}

} // namespace

QString Cfg(const QString& clave, QString* aux, const QString& grupo) {
    ConexionDatos& c = gConexion();
    if (!c.Conectado()) return QString();
    QString resultado;
    try {
        // For DATOS the group filter is dropped: its row is preferred, but another group's row
        // answers when it has none.
        const bool datos = EsGrupoDatos(grupo);
        resultado = Leer(c, TablaConfiguracion(), clave, aux, datos ? nullptr : &grupo, nullptr);
    } catch (const std::exception& e) {
        // Ignore goes on past the failed read, to the THEME rule, with nothing
        // read; any other answer leaves. One failed read, one box.
        if (MuestraError(ErrorDeExcepcion(e), 18, "Cfg") != Respuesta::Ignorar) return QString();
        resultado.clear();
    }
    // Covers both a missing key, read as " ", and a blank stored value.
    if (clave.compare("THEME", Qt::CaseInsensitive) == 0 && resultado.trimmed().isEmpty()) resultado = "1";
    return resultado;
}

QString CfgAux(const QString& clave, const QString& valor) {
    try {
        QString aux;
        const QString r = Leer(gConexion(), TablaConfiguracion(), clave, &aux, nullptr,
                               valor.isEmpty() ? nullptr : &valor);
        // One space means no row was found; a row with an empty valoraux normally gives an empty
        // string.
        return r == " " && aux.isEmpty() ? QString(" ") : aux;
    } catch (const std::exception& e) {
        MuestraError(ErrorDeExcepcion(e), 18, "CfgAux");
        return QString();
    }
}

void GrabaDfg(const QString& clave, const QVariant& valor, const QString& aux, bool politicaNegocio,
              const QString& grupo, bool recortar, bool eliminar) {
    ConexionDatos& c = gConexion();
    if (!c.Conectado()) return;
    // With "DATOS" only that group's row is found: another group's row of the
    // same key is never moved.
    Grabar(c, TablaConfiguracion(), clave, valor, aux, politicaNegocio, grupo, recortar, eliminar, true);
}

QString CfgXQ(const QString& clave, QString* aux) {
    ConexionDatos& c = gSesion().conexionEstadisticas;
    // Only Reintentar goes round again; every other path returns.
    for (;;) {
        try {
            QString r = Leer(c, "TA_CONFIGURACION", clave, aux, nullptr, nullptr);
            if (clave.compare("THEME", Qt::CaseInsensitive) == 0 && r.trimmed().isEmpty()) r = "1";
            return r;
        } catch (const std::exception& e) {
            const int resp = MuestraError(ErrorDeExcepcion(e), 18, "CfgXQ");
            if (resp == Respuesta::Reintentar) continue;
            // Ignore goes on past the failed read, to the THEME rule, with nothing read.
            if (resp == Respuesta::Ignorar && clave.compare("THEME", Qt::CaseInsensitive) == 0) return "1";
            return QString();
        }
    }
}

// Here aux is trimmed whatever recortar says, so a blank one keeps the stored valoraux on update
// and goes in as NULL on insert.
void GrabaCfgXQ(const QString& clave, const QVariant& valor, const QString& aux, bool politicaNegocio,
                const QString& grupo, bool recortar) {
    ConexionDatos& c = gSesion().conexionEstadisticas;
    if (!c.Conectado()) return;
    // The statistics table's groups differ per writer; the key alone finds the row.
    Grabar(c, "TA_CONFIGURACION", clave, valor, aux.trimmed(), politicaNegocio, grupo, recortar, false, false);
}
