/*
 * Maps a table name to the names of its key columns. The lookup goes from the particular to the
 * general: a list of fixed keys, then a list of tables whose key is built from their own name,
 * then rules on the first three or six characters, some with exception lists of their own. The
 * first step that matches decides, so a row in an earlier list overrides the later rules. The
 * lists are constant, and a name that no step covers gives an empty list.
 */
#include "claves_replicacion.h"

#include <QHash>

namespace Replicacion {

namespace {

// One table and its key columns in order. The text is split at the commas without trimming, so a
// blank beside a comma would become part of a column name. Square brackets, as in [NUMERO
// ASIENTO], are kept in the result.
struct ClavesFijas {
    const char* tabla;
    const char* claves; // names separated by ","
};

// Names are written exactly as the other databases of the group spell them.
constexpr ClavesFijas kFijas[] = {
    {"V_TA_CategoriaArticulo", "IdCategoria"},
    {"s_ta_equiv", "IDARTICULO,IDUNIDAD,IDUNIDAD_EQUIV"},
    {"V_MA_ARTCATREL", "IDARTICULO,IDCATEGORIA"},
    {"V_TA_INTERODBC", "Proveedor"},
    {"AC_VENTASDIARIA", "UNEGOCIO,FECHA,IDARTICULO"},
    {"AC_VENTASMES", "UNEGOCIO,FECHA,IDARTICULO"},
    {"ta_cai", "cuenta,cai,vencimiento,tc,Sucursal,Letra"},
    {"V_TA_Cpte", "CODIGO,TALONARIO"},
    {"V_TA_PERCEPCION", "IDPERCEPCION"},
    {"V_TA_RETENCIONES", "IDRETENCION"},
    {"V_ta_PoliticaPrecios", "codigo"},
    {"V_TA_TarifaFlete", "IdTarifaFlete"},
    {"V_TA_UnidadNegocio", "Codigo"},
    {"V_TA_FAMILIAS", "IdFamilia"},
    {"V_TA_FAMILIAS_USUARIOS", "GrupoUser,IdFamilia"},
    {"P_SINDICATOS", "IdSindicato"},
    {"P_MA_Clientes", "IDCLIENTE"},
    {"TA_Cpte", "CODIGO,DESCRIPCION"},
    {"MA_MODELOS", "TIPO_REG,NOMBRE,SECUENCIA"},
    {"MA_CHOFERES", "CODIGO,NOMBRES"},
    {"MA_DESTINATARIOS", "CODIGO,NOMBRE"},
    {"MA_VEHICULOS", "PATENTE,MODELO"},
    {"MA_CONTACTOS_CUENTAS", "IDCONTACTO,CUENTA"},
    {"MA_CONTACTOS", "IDCONTACTO"},
    {"MV_EJERCICIOS", "PERIODO"},
    {"TA_USUARIOS", "NOMBRE,GRUPO"},
    {"MV_APLICACION", "CUENTA,TC,SUCURSAL,NUMERO,LETRA,TCO_ORIGEN,IDCOMPROBANTE_ORIGEN,IDCOMPROBANTE_PRINT"},
    {"MV_ASIENTOS", "CUENTA,SECUENCIA,TC,SUCURSAL,NUMERO,LETRA,[NUMERO ASIENTO],MES_OPERATIVO"},
    {"MV_ASIENTOSCCOSTO", "PERIODO,MES_OPERATIVO,[NUMERO ASIENTO],CUENTA,SECUENCIA,CCOSTO,TIPO_REG"},
    {"MA_CUENTASCCOSTO", "CODIGO,CCOSTO"},
    {"MA_CUENTASCCOSTO_UNEG", "CODIGO,CCOSTO,UNEGOCIO"},
    {"MA_CUENTAS_CCDIST", "ID"},
    {"TA_REPORTES", "NOMBRE"},
    {"v_ta_input_compras", "IdMotivoCpra,CondIva"},
    {"v_ta_input_ventas", "IdMotivoVta,CondIva"},
    {"v_ta_colores", "Color"},
    {"v_ta_ctrl_chequeras", "idbanco,Serie,Talonario"},
    {"v_ta_cuentascomision", "id"},
    {"v_ta_interfaces", "nombre"},
    {"V_TA_Interfaces_Detalle", "INTERFACE,NOMBRE_CAMPO"},
    {"V_TA_Interfaces_asignacionCampos", "INTERFACE,CAMPO_ORIGEN,CAMPO_TABLA,TABLA_ORIGEN,CAMPO"},
    {"V_TA_Interfaces_EquiSueldo", "TIPO,SECUENCIA"},
    {"V_TA_Interfaces_Equivalencia", "INTERFACE,CAMPO_ORIGEN,CAMPO"},
    {"V_TA_INTERFACES_FILTROS", "NOMBRE_INTERFACE,CAMPO"},
    {"v_ta_vendedores", "idvendedor"},
    {"v_ta_vendedorescm", "idvendedor"},
    {"P_MA_FAMILIAR", "IDEMPRESA,LEGAJO,APELLIDO,NOMBRE"},
    {"P_MA_LEGAJOS", "IDEMPRESA,LEGAJO"},
    {"V_MA_INSUMOS", "IDARTICULO,IDARTICULOINSUMO"},
    {"V_MA_PRECIOS", "IDLISTA,TipoLista,IDARTICULO"},
    {"V_MA_PRECIOSCAB", "IDLISTA,TIPOLISTA"},
    {"V_MV_STATUS", "TC,IDCOMPROBANTE,IDTAREA,FECHAHORA"},
    {"V_MV_CPTE", "TC,IDCOMPROBANTE,IDCOMPLEMENTO"},
    {"V_MV_CPTE_ELECTRONICOS", "TC,IDCOMPROBANTE,IDREQUERIMIENTO"},
    {"V_MV_CPTE_OBSERV", "TC,IDCOMPROBANTE,IDCOMPLEMENTO,SECUENCIA"},
    {"V_MV_CPTEACCIONES", "TC,IDCOMPROBANTE,IDCOMPLEMENTO,TIPO_ACCION,FECHAHORA,SYSTEMUSER"},
    {"V_MV_CPTEDOC", "TC,IDCOMPROBANTE,IDCOMPLEMENTO,DOCUMENTO"},
    {"V_MV_CPTEENCOMISION", "TC,IDCOMPROBANTE,IDCOMPLEMENTO,CUENTA,IMPORTE"},
    {"V_MV_CPTEINSUMOS", "TC,IDCOMPROBANTE,IDCOMPLEMENTO,IDARTICULO,SECUENCIA"},
    {"V_MV_CPTETAREAS", "TC,IDCOMPROBANTE,IDCOMPLEMENTO,IDTAREA,SECUENCIA"},
    {"V_MV_CPTETERCEROS", "TC,IDCOMPROBANTE,IDCOMPLEMENTO,CUENTA,DETALLE"},
    {"C_MV_CPTE", "TC,IDCOMPROBANTE,CUENTA"},
    {"C_MV_CPTE_OBSERV", "TC,IDCOMPROBANTE,CUENTA,TIPO_OBS"},
    {"C_MV_CPTEINSUMOS", "TC,IDCOMPROBANTE,CUENTA,IDARTICULO,CANTIDAD"},
    {"C_MV_CPTETAREAS", "TC,IDCOMPROBANTE,CUENTA,IDTAREA,HORAS"},
    {"P_MV_CTROLHORARIOS", "IDEMPRESA,LEGAJO,FECHAOPERATIVA"},
    {"P_MV_LIQUIDACIONES", "EMPRESA,NRO_LiQ,LEGAJO,PRIORIDAD,CONCEPTO"},
    {"P_MV_LIQUIDACIONESCAB", "EMPRESA,NRO_LiQ,LEGAJO"},
    {"V_MV_COMANDA", "COMANDA,IDCOMPROBANTE,IDCOMPROBANTEG"},
    {"V_MV_PRECIOSHIS", "FECHAHORA,IDARTICULO,USUARIO"},
    {"V_MV_STOCK", "TC,IDCOMPROBANTE,IDCOMPLEMENTO,SECUENCIA,IDARTICULO"},
};

// Key names derived from the table name: "ID" + the name after `prefijo`
// characters, less one final "S" when `sinS`; or a name given outright.
struct ClaveDerivada {
    const char* tabla;
    // Number of leading characters to skip, 5 for names such as V_TA_Bancos and 3 for TA_Rubros;
    // it has to match the length of the prefix in the row's own table name.
    int prefijo;
    // Removes a final "S" of either case, and does nothing when the name ends otherwise, so it can
    // be true for V_TA_Deposito as well.
    bool sinS;
    const char* fija;    // non-empty: this name instead of the derived one
    // Second key column, added after the first when the text is not empty; MA_ARTICULOS thus gives
    // IDARTICULO and DESCRIPCION.
    const char* clave2;
};

// V_TA_Bancos gives IDBanco, while P_TA_Areas keeps its last letter and gives IDAreas. Where a
// name is given outright, as for V_TA_Cajas, the prefix length and the "S" flag have no effect.
// The TA_ rows must be searched before the prefix rule, which would otherwise answer CODIGO for
// them.
constexpr ClaveDerivada kDerivadas[] = {
    {"V_TA_Cajas", 5, true, "IDCajas", ""},
    {"V_TA_Bancos", 5, true, "", ""},
    {"V_TA_MotivoVta", 5, true, "", ""},
    {"V_TA_MotivoCpra", 5, true, "", ""},
    {"V_TA_Deposito", 5, true, "", ""},
    {"V_TA_Tecnicos", 5, true, "", ""},
    {"V_TA_Tareas", 5, true, "", ""},
    {"V_TA_Unidad", 5, true, "", ""},
    {"V_TA_TipoArticulo", 5, true, "IDTIPO", ""},
    {"V_TA_Rubros", 5, true, "", ""},
    {"V_TA_MotivoStock", 5, true, "", ""},
    {"V_TA_CPRA_VTA", 5, true, "IDCOND_CPRA_VTA", ""},
    {"V_TA_CATEGORIA", 5, true, "", ""},
    {"V_TA_DESTINO", 5, true, "", ""},
    {"V_TA_ORIGEN", 5, true, "", ""},
    {"P_TA_NIVELESTUDIO", 5, true, "", ""},
    {"P_TA_CONOCIMIENTOS", 5, true, "", ""},
    {"P_TA_Categorizacion", 5, true, "", ""},
    {"P_TA_CentroMedico", 5, true, "", ""},
    {"P_TA_FormasDePago", 5, true, "", ""},
    {"P_MA_Empresas", 5, true, "", ""},
    {"P_TA_ZONARESIDENCIA", 5, true, "", ""},
    {"P_TA_ObraSocial", 5, true, "", ""},
    {"P_TA_MotivoEgreso", 5, true, "", ""},
    {"P_TA_Grupos", 5, true, "", ""},
    {"P_TA_EstadoBusqueda", 5, true, "", ""},
    {"P_TA_Areas", 5, false, "", ""},
    {"P_TA_IDIOMAS", 5, true, "", ""},
    {"P_TA_TITULOs", 5, true, "", ""},
    {"P_TA_ESTADOPOSTULANTE", 5, true, "", ""},
    {"P_TA_Parentesco", 5, true, "", ""},
    {"P_TA_EstadoCivil", 5, true, "", ""},
    {"P_TA_Funciones", 5, false, "", ""},
    {"TA_Categoria", 3, true, "", ""},
    {"TA_Deposito", 3, true, "", ""},
    {"TA_MotivoStock", 3, true, "", ""},
    {"TA_TipoArticulo", 3, true, "IDTIPO", ""},
    {"TA_Rubros", 3, true, "", ""},
    {"V_MA_ARTICULOS", 5, true, "", ""},
    {"MA_ARTICULOS", 3, true, "", "DESCRIPCION"},
};

// Exceptions of the "TA_" prefix rule (the rest get CODIGO).
constexpr ClavesFijas kPrefijoTA[] = {
    {"ta_configuracion", "Clave"},
    {"ta_cotizacion", "FECHA_HORA"},
    {"ta_config_form", "Formulario,Usuario,TipoObjeto,Nombre"},
    {"TA_CONFIG_IMP_CPTE", "tc,letra,usuario"},
    {"TA_LOGOS", "IDLOGO"},
    {"ta_cuentasiva", "CFI_IVARI"},
    {"ta_menu", "Menu,Clave"},
    {"TA_RANGOS_DATOS_ADIC", "DESCRIPCION"},
    {"TA_TAREAS", "USUARIO,SISTEMA,TAREA"},
    {"TA_VISTAS", "Nombre,Campo,TipoVista"},
    {"TA_MONEDAS_BILLETE", "CUENTA,DENOMINACION"},
};

// Exceptions among the names that begin with MA_CUE; the others get CODIGO. Names are compared
// whole, so the MA_CUENTAS row does not catch longer ones. MA_CUENTASCCOSTO and its relatives are
// answered earlier, from the fixed list.
constexpr ClavesFijas kPrefijoMACUE[] = {
    {"MA_CUENTAS_USUARIOS", "GrupoUser,Cuenta"},
    {"MA_CUENTAS", "codigo"},
    {"MA_CUENTASSUC", "CODIGO,SUCURSAL"},
    {"MA_CUENTAS_AUTOCPTES", "CUENTA,SUCURSALCUENTA"},
    {"MA_CUENTAS_SALDOS", "CUENTA,IDVENDEDOR"},
};

// Consulted only for MA_ names whose first six characters belong to none of the groups tested
// before it. A row added here for a name beginning with, say, MA_CLI or MA_EST would never be
// reached.
constexpr ClavesFijas kPrefijoMAOtros[] = {
    {"MA_ClavePIN", "CUENTA,MOTIVO,FECHASOLICITUD"},
    {"MA_SUBDIARIOSCOMPROBANTES", "SUBDIARIO,TC"},
    {"MA_CALENDARIO", "FECHA"},
    {"MA_CASH_CONTROL", "ID"},
    {"MA_CASH-DETALLE", "ID"},
    {"MA_CASH_PROYECTADO", "ID"},
    {"MA_CASH_CTAS_PRINCIPALES", "ID"},
    {"MA_CASH-GRUPO", "CODIGO_CASH"},
};

// Searches one list from top to bottom, comparing whole names without regard to case; the array
// size is deduced from the argument. A match replaces the contents of the output list, and the
// first of two equal rows wins. Without a match the output is left as it was and the caller
// supplies its own default.
template <size_t N>
bool Buscar(const ClavesFijas (&tabla)[N], const QString& nombre, QStringList* claves) {
    for (const auto& f : tabla)
        if (nombre.compare(QLatin1String(f.tabla), Qt::CaseInsensitive) == 0) {
            *claves = QString::fromLatin1(f.claves).split(',');
            return true;
        }
    return false;
}

} // namespace

// Works on a copy of the given name, so the caller's string does not change. The columns come back
// in the order of the matching row or rule. Callers must be ready for an empty list, which is also
// the answer to an empty name.
QStringList CamposClave(const QString& tablaDada) {
    QString tabla = tablaDada;
    // Has to come before the searches, since they compare whole names and the prefix tests look at
    // the first characters. The marker is removed wherever it occurs, in either case.
    tabla.remove(QStringLiteral("@ADMIN_"), Qt::CaseInsensitive);
    QStringList claves;
    // The fixed rows take precedence over the prefix rules: MA_CONTACTOS gives IDCONTACTO here,
    // where the MA_CON rule would give "id".
    if (Buscar(kFijas, tabla, &claves)) return claves;

    for (const auto& d : kDerivadas) {
        if (tabla.compare(QLatin1String(d.tabla), Qt::CaseInsensitive) != 0) continue;
        QString nombre;
        if (*d.fija) {
            nombre = QString::fromLatin1(d.fija);
        } else {
            // Keeps the caller's spelling: V_TA_Rubros gives IDRubro.
            nombre = "ID" + tabla.mid(d.prefijo);
            if (d.sinS && nombre.endsWith('S', Qt::CaseInsensitive)) nombre.chop(1);
        }
        claves << nombre;
        if (*d.clave2) claves << QString::fromLatin1(d.clave2);
        return claves;
    }

    // Upper case is used only for testing the prefixes; the name itself keeps its spelling. A name
    // shorter than three or six characters is simply taken whole and matches no longer prefix.
    const QString tres = tabla.left(3).toUpper();
    const QString seis = tabla.left(6).toUpper();
    if (tres == "TA_") {
        // A TA_ name always gets a key: its listed exception, or CODIGO when there is none.
        if (!Buscar(kPrefijoTA, tabla, &claves)) claves = {"CODIGO"};
    } else if (tres == "MA_") {
        // Here six characters decide for a whole family of tables, whatever follows them. A table
        // of the family that needs another key must have a row in one of the two lists searched at
        // the start.
        if (seis == "MA_PRO" || seis == "MA_VEN" || seis == "MA_TRA" || seis == "MA_AGE")
            claves = {"Codigo", "Razon_Social"};
        else if (seis == "MA_CLI")
            claves = {"Codigo", "Codigo_sucursal"};
        else if (seis == "MA_CON")
            claves = {"id"};
        else if (seis == "MA_CUE") {
            if (!Buscar(kPrefijoMACUE, tabla, &claves)) claves = {"CODIGO"};
        } else if (seis == "MA_EST")
            claves = {"ID"};
        else if (!Buscar(kPrefijoMAOtros, tabla, &claves))
            claves = {"Codigo"};
    } else if (tres == "[MA") {
        // The opening bracket counts among the three and six characters, so bracketed names never
        // reach the MA_ rules above. Those that do not begin with [MA_CA leave with an empty list.
        if (seis == "[MA_CA") claves = {"Codigo", "nombre"};
    } else if (tres == "MV_") {
        // There is no default for MV_ names: apart from these two groups and the fixed rows, the
        // result stays empty.
        if (seis == "MV_PRO") claves = {"ID", "ASUNTO"};
        else if (seis == "MV_AGE") claves = {"ID"};
    }
    // Still empty when no rule applied, which cannot happen for names beginning with TA_ or MA_,
    // as both branches end in a default.
    return claves;
}

} // namespace Replicacion
