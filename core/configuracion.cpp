#include "configuracion.h"

#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "utilidades.h"

#include <QHash>

namespace {

QString TablaConfiguracion() {
    QString& t = gSesion().tablaConfiguracion;
    if (t.trimmed().isEmpty()) t = "TA_CONFIGURACION";
    return ConexionDatos::NombreValido(t) ? t : QString("TA_CONFIGURACION");
}

bool EsGrupoDatos(const QString& grupo) { return grupo.trimmed().compare("DATOS", Qt::CaseInsensitive) == 0; }

// The rows of the configuration table read at once, by key in upper case
// (as UPPER(Clave) finds them); a key's DATOS rows first.
struct FilaCfg {
    QVariant grupo, valor, aux;
};
struct TablaLeida {
    int nivel = 0;
    bool leida = false;
    const ConexionDatos* conexion = nullptr;
    QString servidor, base, tabla;
    QHash<QString, QList<FilaCfg>> filas;
};

TablaLeida& Leida() {
    static TablaLeida t;
    return t;
}

// The rows of the key from the table read at once, or null when Cfg must
// read the database itself (no LecturaConfiguracion, or the read failed).
const QList<FilaCfg>* FilasLeidas(ConexionDatos& c, const QString& tabla, const QString& clave) {
    TablaLeida& t = Leida();
    if (t.nivel == 0) return nullptr;
    if (!t.leida || t.conexion != &c || t.servidor != c.Servidor || t.base != c.BaseDatos ||
        t.tabla.compare(tabla, Qt::CaseInsensitive) != 0) {
        t.leida = false;
        t.filas.clear();
        try {
            auto rs = c.AbrirRecordset("SELECT Grupo, Clave, Valor, valoraux FROM " + tabla);
            for (; !rs->Fin(); rs->Siguiente()) {
                FilaCfg f{rs->Valor(0), rs->Valor(2), rs->Valor(3)};
                QList<FilaCfg>& lista = t.filas[Utilidades::ValorNoNulo(rs->Valor(1)).toUpper()];
                if (EsGrupoDatos(f.grupo.toString())) {
                    int i = 0;
                    while (i < lista.size() && EsGrupoDatos(lista[i].grupo.toString())) ++i;
                    lista.insert(i, f);
                } else {
                    lista << f;
                }
            }
        } catch (const std::exception&) {
            // Each key is then read on its own, with its own error handling.
            t.filas.clear();
            return nullptr;
        }
        t.leida = true;
        t.conexion = &c;
        t.servidor = c.Servidor;
        t.base = c.BaseDatos;
        t.tabla = tabla;
    }
    static const QList<FilaCfg> ninguna;
    auto it = t.filas.constFind(clave.trimmed().toUpper());
    return it == t.filas.constEnd() ? &ninguna : &*it;
}

// Reads Valor/valoraux of a key; a row of group DATOS wins over others.
QString Leer(ConexionDatos& c, const QString& tabla, const QString& clave, QString* aux, const QString* grupo,
             const QString* valor) {
    if (!valor) {
        if (const QList<FilaCfg>* filas = FilasLeidas(c, tabla, clave)) {
            for (const FilaCfg& f : *filas) {
                if (grupo && (f.grupo.isNull() || f.grupo.toString().toUpper() != grupo->trimmed().toUpper()))
                    continue;
                if (aux) *aux = Utilidades::ValorNoNulo(f.aux);
                return Utilidades::ValorNoNulo(f.valor);
            }
            if (aux) *aux = QString();
            return " ";
        }
    }
    const Sentencia porClave = c.SqlIgualSinMayusculas("Clave", clave.trimmed());
    QString sql = "SELECT Valor, valoraux FROM " + tabla + " WHERE " + porClave.sql;
    QVariantList v = porClave.valores;
    if (grupo) { sql += " AND UPPER(Grupo) = UPPER(?)"; v << grupo->trimmed(); }
    if (valor) { sql += " AND Valor = ?"; v << *valor; }
    sql += " ORDER BY CASE WHEN UPPER(Grupo) = 'DATOS' THEN 0 ELSE 1 END";
    auto rs = c.AbrirRecordset(sql, v);
    if (rs->Fin()) {
        if (aux) *aux = QString();
        return " ";
    }
    if (aux) *aux = Utilidades::ValorNoNulo(rs->Valor("valoraux"));
    return Utilidades::ValorNoNulo(rs->Valor("Valor"));
}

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
            if (!aux.isEmpty()) { sql += ", valoraux = ?"; u << auxGuardado; }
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
        const bool datos = EsGrupoDatos(grupo);
        resultado = Leer(c, TablaConfiguracion(), clave, aux, datos ? nullptr : &grupo, nullptr);
    } catch (const std::exception& e) {
        MuestraError(ErrorDeExcepcion(e), 18, "Cfg");
        return QString();
    }
    if (clave.compare("THEME", Qt::CaseInsensitive) == 0 && resultado.trimmed().isEmpty()) resultado = "1";
    return resultado;
}

QString CfgAux(const QString& clave, const QString& valor) {
    try {
        QString aux;
        const QString r = Leer(gConexion(), TablaConfiguracion(), clave, &aux, nullptr,
                               valor.isEmpty() ? nullptr : &valor);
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
    Leida().leida = false;
}

LecturaConfiguracion::LecturaConfiguracion() { ++Leida().nivel; }

LecturaConfiguracion::~LecturaConfiguracion() {
    TablaLeida& t = Leida();
    if (--t.nivel > 0) return;
    t.leida = false;
    t.filas.clear();
}

QString CfgXQ(const QString& clave, QString* aux) {
    ConexionDatos& c = gSesion().conexionEstadisticas;
    for (;;) {
        try {
            QString r = Leer(c, "TA_CONFIGURACION", clave, aux, nullptr, nullptr);
            if (clave.compare("THEME", Qt::CaseInsensitive) == 0 && r.trimmed().isEmpty()) r = "1";
            return r;
        } catch (const std::exception& e) {
            const int resp = MuestraError(ErrorDeExcepcion(e), 18, "CfgXQ");
            if (resp != 4) return QString();
        }
    }
}

void GrabaCfgXQ(const QString& clave, const QVariant& valor, const QString& aux, bool politicaNegocio,
                const QString& grupo, bool recortar) {
    ConexionDatos& c = gSesion().conexionEstadisticas;
    if (!c.Conectado()) return;
    // The statistics table's groups differ per writer; the key alone finds the row.
    Grabar(c, "TA_CONFIGURACION", clave, valor, aux.trimmed(), politicaNegocio, grupo, recortar, false, false);
}
