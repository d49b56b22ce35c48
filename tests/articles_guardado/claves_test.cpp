/*
 * Pins the replication rules that give, for a table name, its key columns, its exception column
 * and whether it is replicated. The first two are asked with the name alone and run as plain
 * tests. The third depends on TA_CONFIGURACION, so its tests use a database fixture: they insert
 * settings with Cfg, rewrite some of them with UPDATE between cases and ask again. The switch, the
 * table list and the account flags are varied apart, so that a wrong answer points at one setting.
 */
#include "claves_replicacion.h"
#include "configuracion_grupo.h"

#include "base_prueba.h"

#include <gtest/gtest.h>

using Replicacion::CamposClave;

namespace {

// The key lists are compared element by element, so column order and letter case both count:
// codigo, Codigo and CODIGO are three different answers.
struct CasoClave {
    const char* tabla;
    QStringList claves;
};

} // namespace

TEST(CamposClave, TablaDeCasos) {
    // Derived names drop the prefix, with or without @ADMIN_, and put ID before the rest:
    // V_TA_Rubros gives IDRubro, losing the plural s, while V_TA_Cajas keeps it as IDCajas. In
    // lower case p_ta_areas gives IDareas, but v_ta_cajas still gives IDCajas, a fixed spelling. A
    // bracketed name gets no MA_ fallback: MA_OTRA yields Codigo, [MA_OTRA] nothing.
    const CasoClave casos[] = {
        // Fixed keys, whatever the case of the name.
        {"s_ta_equiv", {"IDARTICULO", "IDUNIDAD", "IDUNIDAD_EQUIV"}},
        {"S_TA_EQUIV", {"IDARTICULO", "IDUNIDAD", "IDUNIDAD_EQUIV"}},
        {"V_MA_PRECIOS", {"IDLISTA", "TipoLista", "IDARTICULO"}},
        {"V_TA_FAMILIAS", {"IdFamilia"}},
        {"MV_APLICACION",
         {"CUENTA", "TC", "SUCURSAL", "NUMERO", "LETRA", "TCO_ORIGEN", "IDCOMPROBANTE_ORIGEN", "IDCOMPROBANTE_PRINT"}},
        {"MV_ASIENTOSCCOSTO",
         {"PERIODO", "MES_OPERATIVO", "[NUMERO ASIENTO]", "CUENTA", "SECUENCIA", "CCOSTO", "TIPO_REG"}},
        // Names derived from the table name keep the caller's spelling.
        {"V_TA_RUBROS", {"IDRUBRO"}},
        {"V_TA_Rubros", {"IDRubro"}},
        {"V_TA_Bancos", {"IDBanco"}},
        {"@ADMIN_V_TA_Bancos", {"IDBanco"}},
        {"@admin_V_TA_Bancos", {"IDBanco"}},
        {"V_TA_TipoArticulo", {"IDTIPO"}},
        {"V_TA_CPRA_VTA", {"IDCOND_CPRA_VTA"}},
        {"V_TA_Cajas", {"IDCajas"}},
        {"P_TA_Areas", {"IDAreas"}},
        {"P_TA_Funciones", {"IDFunciones"}},
        {"P_TA_Grupos", {"IDGrupo"}},
        {"P_TA_TITULOs", {"IDTITULO"}},
        {"P_MA_Empresas", {"IDEmpresa"}},
        {"TA_TipoArticulo", {"IDTIPO"}},
        {"TA_Rubros", {"IDRubro"}},
        {"V_MA_ARTICULOS", {"IDARTICULO"}},
        {"MA_ARTICULOS", {"IDARTICULO", "DESCRIPCION"}},
        // Every other derived name, as the table name is written.
        {"V_TA_MotivoVta", {"IDMotivoVta"}},
        {"V_TA_MotivoCpra", {"IDMotivoCpra"}},
        {"V_TA_Deposito", {"IDDeposito"}},
        {"V_TA_Tecnicos", {"IDTecnico"}},
        {"V_TA_Tareas", {"IDTarea"}},
        {"V_TA_Unidad", {"IDUnidad"}},
        {"V_TA_MotivoStock", {"IDMotivoStock"}},
        {"V_TA_CATEGORIA", {"IDCATEGORIA"}},
        {"V_TA_DESTINO", {"IDDESTINO"}},
        {"V_TA_ORIGEN", {"IDORIGEN"}},
        {"v_ta_cajas", {"IDCajas"}},
        {"v_ta_tipoarticulo", {"IDTIPO"}},
        {"P_TA_NIVELESTUDIO", {"IDNIVELESTUDIO"}},
        {"P_TA_CONOCIMIENTOS", {"IDCONOCIMIENTO"}},
        {"P_TA_Categorizacion", {"IDCategorizacion"}},
        {"P_TA_CentroMedico", {"IDCentroMedico"}},
        {"P_TA_FormasDePago", {"IDFormasDePago"}},
        {"P_TA_ZONARESIDENCIA", {"IDZONARESIDENCIA"}},
        {"P_TA_ObraSocial", {"IDObraSocial"}},
        {"P_TA_MotivoEgreso", {"IDMotivoEgreso"}},
        {"P_TA_EstadoBusqueda", {"IDEstadoBusqueda"}},
        {"P_TA_IDIOMAS", {"IDIDIOMA"}},
        {"P_TA_ESTADOPOSTULANTE", {"IDESTADOPOSTULANTE"}},
        {"P_TA_Parentesco", {"IDParentesco"}},
        {"P_TA_EstadoCivil", {"IDEstadoCivil"}},
        {"p_ta_areas", {"IDareas"}},
        {"p_ta_grupos", {"IDgrupo"}},
        {"TA_Categoria", {"IDCategoria"}},
        {"TA_Deposito", {"IDDeposito"}},
        {"TA_MotivoStock", {"IDMotivoStock"}},
        {"ta_rubros", {"IDrubro"}},
        {"@Admin_TA_TipoArticulo", {"IDTIPO"}},
        {"v_ma_articulos", {"IDarticulo"}},
        {"ma_articulos", {"IDarticulo", "DESCRIPCION"}},
        // Prefix rules.
        {"ta_estados", {"CODIGO"}},
        {"ta_configuracion", {"Clave"}},
        {"TA_USUARIOS", {"NOMBRE", "GRUPO"}},
        {"TA_Cpte", {"CODIGO", "DESCRIPCION"}},
        {"TA_REPORTES", {"NOMBRE"}},
        {"MA_CUENTAS", {"codigo"}},
        {"MA_CUENTASADIC", {"CODIGO"}},
        {"MA_CUENTASCCOSTO_UNEG", {"CODIGO", "CCOSTO", "UNEGOCIO"}},
        {"MA_CONTACTOS", {"IDCONTACTO"}},
        {"MA_CONTACTOS_OTROS", {"id"}},
        {"MA_PROVEEDORES", {"Codigo", "Razon_Social"}},
        {"MA_CLIENTES", {"Codigo", "Codigo_sucursal"}},
        {"MA_ESTADOS", {"ID"}},
        {"MA_CASH-GRUPO", {"CODIGO_CASH"}},
        {"MA_OTRA", {"Codigo"}},
        {"[MA_CAJAS]", {"Codigo", "nombre"}},
        {"[MA_OTRA]", {}},
        {"MV_PROYECTOS", {"ID", "ASUNTO"}},
        {"MV_AGENDA", {"ID"}},
        {"MV_OTRO", {}},
        // Unknown tables: no keys.
        {"V_TA_DESCONOCIDA", {}},
        {"C_MV_OTRA", {}},
        {"", {}},
    };
    for (const CasoClave& c : casos) {
        SCOPED_TRACE(c.tabla);
        EXPECT_EQ(CamposClave(c.tabla), c.claves);
    }
}

TEST(ColumnaExcepcion, GruposDeTablas) {
    EXPECT_EQ(Replicacion::ColumnaExcepcion("V_MA_ARTICULOS"), "OL_EXCEPTOARTICULOS");
    EXPECT_EQ(Replicacion::ColumnaExcepcion("v_ma_precios"), "OL_EXCEPTOPRECIOS");
    EXPECT_EQ(Replicacion::ColumnaExcepcion("VT_CLIENTES"), "OL_EXCEPTOCUENTAS");
    EXPECT_EQ(Replicacion::ColumnaExcepcion("V_TA_RUBROS"), "OL_EXCEPTOTABLAS");
    // Three outcomes must stay apart: a column name, an empty but non-null text for
    // TA_CONFIGURACION, and a null one for V_MV_CPTE. isEmpty is also true for a null QString, so
    // the isNull check is what separates the last two.
    const QString configuracion = Replicacion::ColumnaExcepcion("TA_CONFIGURACION");
    EXPECT_FALSE(configuracion.isNull());
    EXPECT_TRUE(configuracion.isEmpty());
    EXPECT_TRUE(Replicacion::ColumnaExcepcion("V_MV_CPTE").isNull());
}

class TablaReplicablePrueba : public BasePrueba {
protected:
    // Adds one setting in group DATOS. The key is stored in upper case, so GRP_Tablas becomes
    // GRP_TABLAS, the spelling the later UPDATE statements use. Valor holds the switch and the
    // account flags, valoraux the table list.
    void Cfg(const QString& clave, const QVariant& valor, const QVariant& aux = QVariant()) {
        c().Ejecutar("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, valoraux) VALUES ('DATOS', ?, ?, ?)",
                     {clave.toUpper(), valor, aux});
    }
};

TEST_P(TablaReplicablePrueba, SinHabilitarNoReplicaNada) {
    // The table is listed, so the refusal comes from the switch: a missing GRP_Deshabilitado row
    // counts as disabled, just like the value 1.
    Cfg("GRP_Tablas", "", "|V_MA_ARTICULOS|");
    EXPECT_FALSE(Replicacion::TablaReplicable(c(), "V_MA_ARTICULOS", ""));
    Cfg("GRP_Deshabilitado", "1");
    EXPECT_FALSE(Replicacion::TablaReplicable(c(), "V_MA_ARTICULOS", ""));
}

TEST_P(TablaReplicablePrueba, ListaVaciaSoloLasDosFijas) {
    Cfg("GRP_Deshabilitado", "0");
    // A blank list counts as empty. V_MV_CPTEACCIONES is refused here, but the next test expects
    // it to replicate once the list has an entry.
    Cfg("GRP_Tablas", "", " ");
    EXPECT_TRUE(Replicacion::TablaReplicable(c(), "ma_contactos_cuentas", ""));
    EXPECT_TRUE(Replicacion::TablaReplicable(c(), "MA_CUENTAS_SERVICIOS", ""));
    EXPECT_FALSE(Replicacion::TablaReplicable(c(), "V_MV_CPTEACCIONES", ""));
    EXPECT_FALSE(Replicacion::TablaReplicable(c(), "V_MA_ARTICULOS", ""));
}

TEST_P(TablaReplicablePrueba, ListaConYSinBarraInicial) {
    struct Caso {
        const char* lista;
        const char* tabla;
        bool replica;
    };
    // A name matches only with its closing bar, while the bar before the first one may be missing:
    // V_MA_ARTICULOS|V_MA_PRECIOS does not include V_MA_PRECIOS. Letter case and an @ADMIN_ prefix
    // do not prevent a match. V_MV_CPTEACCIONES and V_MV_STATUS replicate without being listed.
    const Caso casos[] = {
        {"|V_MA_ARTICULOS|V_MA_PRECIOS|", "V_MA_ARTICULOS", true},
        {"V_MA_ARTICULOS|V_MA_PRECIOS|", "V_MA_ARTICULOS", true},
        {"V_MA_ARTICULOS|V_MA_PRECIOS|", "v_ma_precios", true},
        {"V_MA_ARTICULOS|V_MA_PRECIOS", "V_MA_PRECIOS", false},
        {"|V_MA_ARTICULOS|", "@ADMIN_V_MA_ARTICULOS", true},
        {"|V_MA_ARTICULOS|", "V_MV_CPTEACCIONES", true},
        {"|V_MA_ARTICULOS|", "V_MV_STATUS", true},
        {"|V_MA_ARTICULOS|", "V_TA_RUBROS", false},
        {"|X|", "@ADMIN_ma_contactos_cuentas", false},
    };
    Cfg("GRP_Deshabilitado", "0");
    Cfg("GRP_Tablas", "", "");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.lista) + " / " + caso.tabla);
        // The stored list changes on each pass, so TablaReplicable must not answer from a list
        // kept from an earlier call.
        c().Ejecutar("UPDATE TA_CONFIGURACION SET valoraux = ? WHERE Clave = 'GRP_TABLAS'", {caso.lista});
        EXPECT_EQ(Replicacion::TablaReplicable(c(), caso.tabla, ""), caso.replica);
    }
}

TEST_P(TablaReplicablePrueba, ChecksDeCuentasPorParametroAdicional) {
    struct Caso {
        const char* checks;
        const char* parametro;
        bool replica;
    };
    // The rows fit one reading: parameter 1 looks at the first flag, the empty one and 2 at the
    // third, and a 0 there withdraws the table. So 0X1 gives false for 1 and true for the empty
    // parameter. A blank or missing flag withdraws nothing: 0 with an empty parameter has no third
    // character and stays true.
    const Caso casos[] = {
        {"0X1", "1", false}, {"0X1", "", true},  {"1X0", "1", true}, {"1X0", "2", false},
        {" ", "1", true},    {"0", "1", false},  {"0", "", true},    {"1", "", true},
    };
    Cfg("GRP_Deshabilitado", "0");
    Cfg("GRP_Tablas", "", "|MA_CUENTAS|MA_CUENTASADIC|");
    Cfg("GRP_CHECKS", "");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.checks) + " / " + caso.parametro);
        c().Ejecutar("UPDATE TA_CONFIGURACION SET Valor = ? WHERE Clave = 'GRP_CHECKS'", {caso.checks});
        EXPECT_EQ(Replicacion::TablaReplicable(c(), "MA_CUENTAS", caso.parametro), caso.replica);
        EXPECT_EQ(Replicacion::TablaReplicable(c(), "MA_CUENTASADIC", caso.parametro), caso.replica);
    }
    // The flags withdraw the account tables, never add them.
    c().Ejecutar("UPDATE TA_CONFIGURACION SET valoraux = '|X|' WHERE Clave = 'GRP_TABLAS'");
    // All three flags are on, so the refusal comes from the list, which no longer names
    // MA_CUENTAS.
    c().Ejecutar("UPDATE TA_CONFIGURACION SET Valor = '111' WHERE Clave = 'GRP_CHECKS'");
    EXPECT_FALSE(Replicacion::TablaReplicable(c(), "MA_CUENTAS", "1"));
}

RENDALIA_EN_AMBOS_MOTORES(TablaReplicablePrueba);
