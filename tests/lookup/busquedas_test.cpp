// Accounts, exchange rates, user payment accounts and the code-table catalogue.
#include "consulta_tabla.h"
#include "cuentas.h"
#include "errores.h"
#include "lib_frmcons3.h"
#include "prueba_consultas.h"
#include "recordset.h"
#include "sesion.h"

#include <QFile>
#include <QTreeView>
#include "modelo_consulta.h"

// Checks the account, exchange-rate, user-account and table look-ups by running them on rows each
// test inserts, then comparing both the result and the arguments the call rewrote. Many of these
// functions take their text by reference, so the cases hand over fresh copies and state what each
// must hold afterwards. Look-ups that open a dialog are driven by a handler given to AlMostrar
// before the call, which picks a row and accepts. The session's user decides which rows of
// MA_CUENTAS_USUARIOS apply, so it is set before any look-up that depends on it.
class Busquedas : public PruebaConsultas {
protected:
    // The payment mean is what sets the four apart: two have one, TARJETAS has an empty text and
    // GASTOS has NULL. ListaDeCuentasDelUsuario relies on empty and NULL being different, so keep
    // both.
    void Cuentas() {
        c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CODIGOOPCIONAL, MEDIODEPAGO, TITULO, CAJAYBANCO) VALUES "
                     "('1110101', 'CAJA', 'EF', 'EF', 0, 1), ('1110201', 'BANCO', 'BCO', 'CH', 0, 1), "
                     "('1110301', 'TARJETAS', 'TJ', '', 0, 0), ('5210101', 'GASTOS', 'GS', NULL, 0, 0)");
    }
};

// The flag goes in as a preference and comes out as the way the account was found. "BCO" with the
// flag off is no code, so it is found as an optional code: the text becomes "1110201" and the flag
// turns on. "1110201" with the flag on is still found and the flag stays on. When nothing matches,
// both stay as given.
TEST_P(Busquedas, ExisteCuentaPorCodigoYOpcional) {
    Cuentas();
    struct Caso {
        const char* texto;
        bool porOpcional;
        bool hallada;
        const char* codigo;
        bool porOpcionalDespues;
    } casos[] = {
        {"1110101", false, true, "1110101", false},
        {"BCO", false, true, "1110201", true},
        {"1110201", true, true, "1110201", true},
        {"NADA", false, false, "NADA", false},
        {"x' OR '1'='1", true, false, "x' OR '1'='1", true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.texto);
        QString codigo = k.texto;
        bool porOpcional = k.porOpcional;
        std::unique_ptr<Recordset> rs;
        EXPECT_EQ(ExisteCuenta(codigo, &rs, true, porOpcional), k.hallada);
        EXPECT_EQ(codigo, k.codigo);
        EXPECT_EQ(porOpcional, k.porOpcionalDespues);
        if (k.hallada) {
            EXPECT_EQ(rs->Texto("CODIGO").trimmed(), k.codigo);
        }
    }
}

// No handler of its own: a failed query reaches the caller, with no box
// shown and the caller's code and flag untouched.
TEST_P(Busquedas, ExisteCuentaFallidaLlegaAlLlamador) {
    Cuentas();
    // With the table gone under its name the query itself fails, which is a different outcome from
    // finding no row.
    c().Ejecutar("ALTER TABLE MA_CUENTAS RENAME TO MA_CUENTAS_FUERA");
    for (bool porOpcionalAntes : {false, true}) {
        SCOPED_TRACE(porOpcionalAntes);
        // Emptied on each pass, so a box from the first could not be counted in the second.
        dialogos->mostrados.clear();
        QString codigo = "EF";
        bool porOpcional = porOpcionalAntes;
        std::unique_ptr<Recordset> rs;
        EXPECT_THROW(ExisteCuenta(codigo, &rs, true, porOpcional), ErrorBaseDatos);
        EXPECT_TRUE(dialogos->mostrados.isEmpty());
        EXPECT_EQ(codigo, "EF");
        EXPECT_EQ(porOpcional, porOpcionalAntes);
    }
    // The table must be back before the last part, which needs a query that runs and finds
    // nothing.
    c().Ejecutar("ALTER TABLE MA_CUENTAS_FUERA RENAME TO MA_CUENTAS");
    // The last recordset comes back even when nothing was found.
    QString codigo = "NADA";
    bool porOpcional = false;
    std::unique_ptr<Recordset> rs;
    EXPECT_FALSE(ExisteCuenta(codigo, &rs, false, porOpcional));
    ASSERT_TRUE(rs);
    EXPECT_TRUE(rs->Fin());
}

TEST_P(Busquedas, Cotizaciones) {
    // The last two rows leave MONEDA2 as NULL and then 0, so currency 2 on 4 March has to reach
    // back past both to the 960 of 2 March at 18:00.
    c().Ejecutar("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA1, MONEDA2, MONEDA3) VALUES "
                 "('2026-03-01 00:00:00', 1.5, 900, NULL), ('2026-03-02 10:30:00', 2.5, 950, 100), "
                 "('2026-03-02 18:00:00', 3.5, 960, 110), ('2026-03-03 09:00:00', NULL, NULL, 1100), "
                 "('2026-03-04 09:00:00', NULL, 0, 1200)");
    // Two different fallbacks show here. With no row at or before the moment the rate is 1, as on
    // 28 February; with rows but no rate in them it is 0, as for currency 3 on 1 March. Currency
    // 7, which has no column, gives 1 on an exact moment and 0 otherwise.
    struct Caso {
        const char* moneda;
        const char* fecha;
        double esperado;
    } casos[] = {
        {"", "02/03/2026", 1},
        {"2", "02/03/2026 10:30:00", 950},          // exact moment
        {"1", "02/03/2026 10:30:00", 1},            // exact: currency 1 is 1
        {"1", "02/03/2026 12:00:00", 2.5},          // latest before the moment
        {"2", "02/03/2026", 900},                   // a date alone is its midnight: an earlier day's rate
        {"3", "02/03/2026 11:00:00", 100},          // latest before the moment
        {"2", "01/03/2026", 900},
        {"3", "01/03/2026 00:00:00", 0},            // NULL rate
        {"7", "02/03/2026 10:30:00", 1},
        {"7", "02/03/2026 12:00:00", 0},
        {"2", "28/02/2026", 1},                     // nothing before
        {"2", "x' OR '1'='1", 0},
        // A later row without the currency's rate (NULL or 0) hides not the one in force.
        {"2", "03/03/2026 09:00:00", 960},
        {"2", "03/03/2026 12:00:00", 960},
        {"3", "03/03/2026 12:00:00", 1100},
        {"2", "04/03/2026 09:00:00", 960},
        {"3", "04/03/2026 10:00:00", 1200},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.moneda) + " " + k.fecha);
        QString moneda = k.moneda, fecha = k.fecha;
        EXPECT_DOUBLE_EQ(ObtieneCotizacion(moneda, fecha).ADouble(), k.esperado);
    }
    // No date: the PC's day, read on both sides of the call (it may cross midnight).
    QString moneda = " 2 ", fecha = " ";
    const QString antes = QDate::currentDate().toString("dd/MM/yyyy");
    ObtieneCotizacion(moneda, fecha);
    const QString despues = QDate::currentDate().toString("dd/MM/yyyy");
    // The trimmed currency is written back to the caller, as is the date that was filled in.
    EXPECT_EQ(moneda, "2");
    EXPECT_TRUE(fecha == antes || fecha == despues) << fecha.toStdString();
}

TEST_P(Busquedas, CuentasDelUsuario) {
    Cuentas();
    gSesion().usuario = "CAJERO";
    // Without rows every account passes, known or not.
    for (const char* t : {"EF", "NADA"}) {
        QString cuenta = t;
        EXPECT_TRUE(ValidaCuentaUsuario(cuenta)) << t;
    }
    // One row for the user is enough to turn the check from accepting everything into accepting
    // only listed accounts.
    c().Ejecutar("INSERT INTO MA_CUENTAS_USUARIOS (GRUPOUSER, CUENTA) VALUES ('CAJERO', '1110101'), ('CAJERO', '1110301')");
    // The text is taken as an optional code only: "1110101" is a listed account's own code and
    // still fails. " EF " is trimmed, found and replaced by "1110101". "BCO" exists but is not
    // listed, so it fails yet still comes back as "1110201"; a text that finds no account comes
    // back empty.
    struct Caso {
        const char* texto;
        bool valida;
        const char* despues;
    } casos[] = {{" EF ", true, "1110101"}, {"BCO", false, "1110201"}, {"NADA", false, ""},
                 {"1110101", false, ""}, {"", false, ""}, {"x' OR '1'='1", false, ""}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.texto);
        QString cuenta = k.texto;
        EXPECT_EQ(ValidaCuentaUsuario(cuenta), k.valida);
        EXPECT_EQ(cuenta, k.despues);
    }
}

TEST_P(Busquedas, ListaDeCuentasDelUsuario) {
    Cuentas();
    // The apostrophe would break a statement that pasted the user's name between quotes.
    gSesion().usuario = "O'BRIEN";
    QStringList ofrecidas;
    // This handler serves every call below, so it clears the list first; otherwise the rows of one
    // dialog would add to those of the one before. It always accepts the first row, so the value
    // returned also shows which account was sorted first.
    AlMostrar([&](QDialog& d) {
        auto& f = static_cast<Lib_FrmCons3&>(d);
        ofrecidas.clear();
        for (int i = 0; i < f.CantidadFilas(); ++i) ofrecidas << f.TextoCelda(i, 1);
        f.SeleccionarFila(0);
        f.CmdAceptar_Click();
    });
    // Without rows: every account with a payment mean, by description
    // without regard to case.
    EXPECT_EQ(ConsultaCuentasUsuario(), QString("BCO"));
    EXPECT_EQ(ofrecidas, (QStringList{"BANCO", "CAJA"}));
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CODIGOOPCIONAL, MEDIODEPAGO, TITULO, CAJAYBANCO) VALUES "
                 "('1110401', 'bonos', 'BN', 'EF', 0, 1), ('1110501', 'agua y gas', 'AG', 'EF', 0, 1)");
    // A plain byte order would put the lower-case names after CAJA and return "BCO" again.
    EXPECT_EQ(ConsultaCuentasUsuario(), QString("AG"));
    EXPECT_EQ(ofrecidas, (QStringList{"agua y gas", "BANCO", "bonos", "CAJA"}));
    c().Ejecutar("DELETE FROM MA_CUENTAS WHERE CODIGO IN ('1110401', '1110501')");
    // With rows: those listed whose payment mean is not NULL, an empty one
    // too (the user's list names it); one listed that is no account, no.
    c().Ejecutar("INSERT INTO MA_CUENTAS_USUARIOS (GRUPOUSER, CUENTA) VALUES (?, '1110101'), (?, '5210101'), "
                 "(?, '1110301'), (?, '9999999')",
                 {"O'BRIEN", "O'BRIEN", "O'BRIEN", "O'BRIEN"});
    // The order is not fixed in this case, so the list is sorted before comparing and either
    // account may be the first one accepted. GASTOS is listed for the user but drops out for its
    // NULL payment mean.
    const QString elegida = ConsultaCuentasUsuario();
    ofrecidas.sort();
    EXPECT_EQ(ofrecidas, (QStringList{"CAJA", "TARJETAS"}));
    EXPECT_TRUE(elegida == "EF" || elegida == "TJ") << elegida.toStdString();
}

// Needs no database, hence a plain TEST. Names match without regard to case and mostly keep the
// caller's spelling, but "v_ta_cpte" comes back as "VT_TA_Cpte".
TEST(CatalogoTablas, Definiciones) {
    struct Caso {
        const char* tabla;
        const char* tablaDespues;
        const char* muestra;
        const char* clave;
        const char* extra;
    } casos[] = {
        {"v_ta_cpte", "VT_TA_Cpte", "Descripcion", "Codigo", ""},
        {"v_ta_bancos", "v_ta_bancos", "DESCRIPCION", "IDbanco", ""},
        {"V_TA_CAJAS", "V_TA_CAJAS", "DESCRIPCION", "IDCajas", ""},
        {"V_TA_Tecnicos", "V_TA_Tecnicos", "NOMBRE", "IDTecnico", ""},
        {"V_TA_TipoArticulo", "V_TA_TipoArticulo", "DESCRIPCION", "IDTIPO", ""},
        {"V_TA_CPRA_VTA", "V_TA_CPRA_VTA", "DESCRIPCION", "IDCOND_CPRA_VTA", ""},
        {"P_TA_Areas", "P_TA_Areas", "Descripcion", "IDAreas", ""},
        {"P_TA_Grupos", "P_TA_Grupos", "Descripcion", "IDGrupo", ""},
        {"P_MA_Empresas", "P_MA_Empresas", "NombreEmpresa", "IDEmpresa", ""},
        {"P_TA_Funciones", "P_TA_Funciones", "DESCRIPCION", "IDFunciones", ""},
        {"TA_Rubros", "TA_Rubros", "DESCRIPCION", "IDRubro", ""},
        {"ta_codigospostales", "ta_codigospostales", "LOCALIDAD", "cp", "LOCALIDAD"},
        {"TA_MONEDAS", "TA_MONEDAS", "DESCRIPCION", "CODIGO", "DESCRIPCION"},
        {"MA_CLIENTESX", "MA_CLIENTESX", "Razon_Social", "Codigo", "Codigo_sucursal"},
        {"MA_PROVINCIAS", "MA_PROVINCIAS", "Razon_Social", "Codigo", "Razon_Social"},
        {"MA_POSICIONES", "MA_POSICIONES", "Descripcion", "Codigo", "Descripcion"},
        {"V_MA_ARTICULOS", "V_MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "DESCRIPCION"},
        {"V_TA_VENDEDORES", "V_TA_VENDEDORES", "NOMBRE", "idvendedor", "NOMBRE"},
        {"OTRA_COSA", "OTRA_COSA", "m", "k", "e"},
        // The name as spelled: blanks around it make it another name.
        {"V_TA_Bancos ", "V_TA_Bancos ", "m", "k", "e"},
        {" TA_MONEDAS", " TA_MONEDAS", "m", "k", "e"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tabla);
        // "m", "k" and "e" are the caller's own columns. They come back untouched for a table
        // outside the catalogue; a known table replaces all three, in several cases with an empty
        // extra.
        const DefinicionTabla d = DefinicionConsultaTabla(k.tabla, "m", "k", "e");
        EXPECT_EQ(d.tabla, k.tablaDespues);
        EXPECT_EQ(d.muestra, k.muestra);
        EXPECT_EQ(d.clave, k.clave);
        EXPECT_EQ(d.extra, k.extra);
    }
}

TEST_P(Busquedas, ConsultaTablaConYSinMascaras) {
    Vendedores();
    AlMostrar([](QDialog& d) {
        auto& f = static_cast<Lib_FrmCons3&>(d);
        // Busqueda counts rows from one and SeleccionarFila from zero.
        f.SeleccionarFila(f.Busqueda(0, "PEREZ") - 1);
        f.CmdAceptar_Click();
    });
    QString tabla = "V_TA_VENDEDORES", muestra, clave, extra, condicion;
    ConsultaTabla(tabla, muestra, clave, extra, false, condicion);
    // The key comes back with its left padding, so a caller must not expect a bare "1".
    EXPECT_EQ(clave, "   1");
    EXPECT_EQ(extra, "PEREZ JUAN");
    EXPECT_TRUE(gConsulta().CmpsDevueltos.isEmpty());

    // Without the mask file and not direct: only the definitions.
    QFile::remove(gConsulta().gRutaMascaraConsultas);
    bool mostrado = false;
    AlMostrar([&](QDialog&) { mostrado = true; });
    // Set again because the call takes the name by reference. The key still holds "   1" from the
    // first call, so finding "idvendedor" in it afterwards proves that it was overwritten.
    tabla = "V_TA_VENDEDORES";
    ConsultaTabla(tabla, muestra, clave, extra, false, condicion);
    EXPECT_FALSE(mostrado);
    EXPECT_EQ(clave, "idvendedor");
    EXPECT_EQ(muestra, "NOMBRE");
}

// GoogleTest pairs tests with their parameters when the program starts, so the test written below
// this line runs on both engines too.
RENDALIA_EN_AMBOS_MOTORES(Busquedas);

#include "demo_bd.h"

// The demo rows load on both engines and feed the look-ups.
TEST_P(Busquedas, DatosDeDemostracion) {
    DemoBD::Cargar(c());
    EXPECT_GE(Filas("V_MA_ARTICULOS"), 10);
    // These rows are what makes the check on "BN" mean something: a user without any would have
    // every account accepted.
    EXPECT_EQ(Filas("MA_CUENTAS_USUARIOS", "GRUPOUSER = 'CAJERO'"), 2);
    gSesion().usuario = "CAJERO";
    QString cuenta = "BN";
    EXPECT_FALSE(ValidaCuentaUsuario(cuenta));
    cuenta = "EF2";
    EXPECT_TRUE(ValidaCuentaUsuario(cuenta));
    // A date alone means its midnight, so the demo data must hold a rate for currency 2 at or
    // before the start of that day. Without one the result would be 1 or 0 and the last check
    // would fail.
    QString moneda = "2", fecha = DemoBD::DiaDeLaDemo(c()).toString("dd/MM/yyyy");
    EXPECT_GT(ObtieneCotizacion(moneda, fecha).ADouble(), 1000);
}
