/*
 * Decides from stored settings where a changed table may go and with which login. The
 * group-database test and the replicator both read through CfgEn, which queries on every call and
 * caches nothing, so a changed setting counts from the next read. Point-of-sale exceptions come
 * from a fixed list and logins from Ajustes, so neither takes a connection.
 */
#include "configuracion_grupo.h"

#include "ajustes.h"
#include "conexiondatos.h"
#include "recordset.h"

#include <QStringList>

namespace Replicacion {

// When several groups hold the key, the first row in Grupo order wins; the others are not read.
QString CfgEn(ConexionDatos& c, const QString& clave, QString* aux) {
    auto rs = c.AbrirRecordset("SELECT Valor, valoraux FROM TA_CONFIGURACION WHERE UPPER(Clave) = UPPER(?) "
                               "ORDER BY Grupo",
                               {clave.trimmed()});
    if (rs->Fin()) {
        if (aux) aux->clear();
        return " ";
    }
    if (aux) *aux = rs->Texto("valoraux");
    return rs->Texto("Valor");
}

bool TablaReplicable(ConexionDatos& c, const QString& tabla, const QString& parametroAdicional) {
    QString lista;
    const QString deshabilitado = CfgEn(c, "GRP_Deshabilitado");
    CfgEn(c, "GRP_Tablas", &lista);
    // A missing key reads as a blank, which is not "0", so without this setting nothing goes to
    // the group.
    if (deshabilitado != "0") return false;

    bool si = false;
    if (!lista.trimmed().isEmpty()) {
        if (!lista.startsWith('|')) lista.prepend('|');
        const QString sinPrefijo = QString(tabla).remove("@ADMIN_", Qt::CaseInsensitive);
        // The bars make whole names match: "|MA_CUENTAS|" is not found inside "|MA_CUENTASADIC|".
        si = lista.contains("|" + sinPrefijo + "|", Qt::CaseInsensitive) ||
             tabla.contains("V_MV_STATUS", Qt::CaseInsensitive) || tabla.contains("V_MV_CPTE", Qt::CaseInsensitive);
    }
    // These two go even when the list is empty, but not past the disabled check above.
    if (tabla.compare("ma_contactos_cuentas", Qt::CaseInsensitive) == 0 ||
        tabla.compare("ma_cuentas_servicios", Qt::CaseInsensitive) == 0)
        si = true;
    if (tabla.compare("MA_CUENTAS", Qt::CaseInsensitive) != 0 && tabla.compare("MA_CUENTASADIC", Qt::CaseInsensitive) != 0)
        return si;

    const QString checks = CfgEn(c, "GRP_CHECKS").trimmed();
    if (checks.isEmpty()) return si;
    const QChar primero = checks.at(0);
    // A text shorter than three gives a null character, which is not '0' and so withholds nothing.
    const QChar tercero = checks.size() >= 3 ? checks.at(2) : QChar();
    // The flags can only withhold, not add: with "110", parameter "1" reads the first '1' and
    // keeps the list's answer, while another parameter reads the third '0' and returns false.
    if (parametroAdicional == "1" ? primero == '0' : tercero == '0') return false;
    return si;
}

QString ColumnaExcepcion(const QString& tablaDada) {
    struct Grupo {
        const char* columna;
        QStringList tablas;
    };
    static const Grupo grupos[] = {
        {"OL_EXCEPTOARTICULOS", {"V_MA_ARTICULOS", "V_MA_INSUMOS", "S_TA_EQUIV", "V_MA_ARTCATREL"}},
        {"OL_EXCEPTOPRECIOS", {"V_MA_PRECIOS", "V_MA_PRECIOSCAB", "V_MA_PRECIOS_BORRADOR"}},
        {"OL_EXCEPTOCUENTAS", {"MA_CUENTAS", "VT_CLIENTES", "VT_PROVEEDORES", "MA_CUENTASADIC", "MA_CLAVEPIN"}},
        {"OL_EXCEPTOTABLAS",
         {"TA_CCOSTO", "TA_CONDIVA", "TA_CUENTASIVA", "TA_ESTADOS", "TA_MONEDAS", "TA_PAISES", "TA_TAREAS",
          "TA_TIPODOCUMENTO", "TA_TIPOVEHICULO", "TA_USUARIOS", "V_TA_BANCOS", "V_TA_CAJAS", "V_TA_CATEGORIA",
          "V_TA_COLORES", "V_TA_CPRA_VTA", "V_TA_CPRA_VTADIAS", "V_TA_DEPOSITO", "V_TA_FAMILIAS",
          "V_TA_INPUT_COMPRAS", "V_TA_INPUT_VENTAS", "V_TA_MOTIVOCPRA", "V_TA_MOTIVOVTA", "V_TA_MOTIVOSTOCK",
          "V_TA_PERCEPCION", "V_TA_ORIGEN", "V_TA_RUBROS", "V_TA_STATUS", "V_TA_TAREAS", "V_TA_TECNICOS",
          "V_TA_UNIDAD", "V_TA_UNIDADNEGOCIO", "V_TA_VENDEDORES"}},
    };
    const QString tabla = tablaDada.trimmed().toUpper();
    for (const Grupo& g : grupos)
        if (g.tablas.contains(tabla)) return QString::fromLatin1(g.columna);
    // Empty but not null: the caller tests isNull() to skip the points of sale altogether.
    if (tabla == "TA_CONFIGURACION") return QStringLiteral("");
    return QString();
}

namespace {
// The target's own key wins, then the general one, then the database name: code "05" tries
// USUARIO_TPV_05, then USUARIO_REPLICACION, then base.
QString Credencial(const QString& clase, const QString& codigoTpv, const QString& base) {
    const QString general = Ajustes::Valor(clase + "_REPLICACION", base);
    const QString propia = codigoTpv.trimmed().isEmpty() ? clase + "_GRUPO" : clase + "_TPV_" + codigoTpv.trimmed();
    return Ajustes::Valor(propia, general);
}
} // namespace

QString UsuarioDestino(const QString& codigoTpv, const QString& base) { return Credencial("USUARIO", codigoTpv, base); }
QString ClaveDestino(const QString& codigoTpv, const QString& base) { return Credencial("CLAVE", codigoTpv, base); }

} // namespace Replicacion
