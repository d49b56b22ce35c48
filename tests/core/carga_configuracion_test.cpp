/*
 * Checks how rows of the configuration, user and business unit tables become session values and
 * company data. Each test writes its rows, calls CargaConfiguracion or one of the narrower
 * readers, and compares gSesion() or the returned structure. The session is global and outlives a
 * call, so tests preset or clear the fields they judge; otherwise a value left by an earlier load
 * could pass for a fresh one. Much of the weight is on missing, Null, blank and oddly spelt
 * values, where each setting has its own fallback.
 */
#include "valor_guardado.h"
#include "base_prueba.h"
#include "carga_configuracion.h"
#include "configuracion.h"
#include "empresa.h"
#include "sesion.h"

class CargaConfig : public BasePrueba {
protected:
    // The session user selects the row of TA_USUARIOS that the load reads, and the unit is cleared
    // so that it can only come from that row.
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped()) return;
        gSesion().usuario = "ANA";
        gSesion().unidadNegocio.clear();
    }
    // Leaves at most one row for the key, whatever case an older one was written in. An invalid
    // QVariant only deletes, which is how the tests make a setting missing.
    void Clave(const QString& clave, const QVariant& valor) {
        c().Ejecutar("DELETE FROM TA_CONFIGURACION WHERE UPPER(Clave) = UPPER(?)", {clave});
        if (valor.isValid())
            c().Ejecutar("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', ?, ?)", {clave.toUpper(), valor});
    }
    // Unlike Clave, this compares the key exactly, so it must be given in upper case, the form
    // Clave stores.
    QString Guardado(const QString& clave) {
        return c().Escalar("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = ?", {clave}).toString();
    }
    void Unidad(const QString& codigo, const QString& razon, const QString& cuit, const QString& pdv) {
        c().Ejecutar("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, RAZON_SOCIAL, CUIT, PDV) VALUES (?,?,?,?)",
                     {codigo, razon, cuit, pdv});
    }
};
RENDALIA_EN_AMBOS_MOTORES(CargaConfig);

TEST_P(CargaConfig, BanderasTextosYUsuario) {
    Clave("UTILIZARFECHADIA", "si");
    // This value and the next are both " SI" on purpose: the first setting is compared as stored
    // and stays false, the second is trimmed and becomes true.
    Clave("MostrarStockenConsultas", " SI");
    Clave("RazonSocialPorUneg", " SI");
    Clave("ModuloOrdenDeTrabajo", "no");
    Clave("MADERERA", "X");
    Clave("V_ModificaCPrecio", "no");
    Clave("TituloClientes", "  Clientes  ");
    Clave("MaxDto", "12,5");
    Clave("UsaFacturaProforma", "SI");
    // The name is in lower case while the session user is ANA, so the row is found only if case is
    // ignored. The price classes " 1,2,3 " must come out as "123", without blanks or commas.
    c().Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, UNEGOCIO, VERPROFORMA, CLASEPUSA) VALUES ('ana', 'QT517KD', NULL, NULL, ' 1,2,3 ')");
    CargaConfiguracion("/programa/");
    const Sesion& s = gSesion();
    EXPECT_TRUE(s.utilizarFechaDia);
    EXPECT_FALSE(s.mostrarStockEnConsultas) << "as stored: a blank before is not SI";
    EXPECT_TRUE(s.razonSocialPorUneg) << "trimmed first";
    EXPECT_FALSE(s.moduloOrdenDeTrabajo);
    EXPECT_TRUE(s.maderera);
    EXPECT_FALSE(s.vModificaCPrecio);
    EXPECT_FALSE(s.cModificaCPrecio) << "missing";
    EXPECT_FALSE(s.pideClaveStockNeg);
    EXPECT_EQ(s.tituloClientes, "Clientes");
    EXPECT_EQ(s.maxDto, Moneda::DesdeTexto("12.5"));
    // A missing setting does not always read as empty: this one gives a single blank, and
    // topDefault below gives "1000".
    EXPECT_EQ(s.cantidadDecimales, " ");
    EXPECT_EQ(s.archivoDocTareas, "/programa/XqDOCTareas.kzd");
    EXPECT_EQ(s.unidadNegocio, "") << "a Null unit is none, never unit 1";
    EXPECT_TRUE(s.usaFacturaProforma) << "a Null verproforma leaves the flag";
    EXPECT_EQ(s.clasesPrecioUsuario, "123");
    EXPECT_EQ(s.topDefault, "1000");
    EXPECT_EQ(s.tablaConfiguracion, "ta_configuracion");
}

// The session's unit is the user's, as its table holds it: a unit the
// table lacks, a blank or a Null one is none (never unit 1).
TEST_P(CargaConfig, UnidadDelUsuarioSoloSiSuTablaLaTiene) {
    Unidad("   1", "Casa central", "", "0001");
    Unidad("  A2", "Sucursal", "", "0002");
    struct Caso {
        QVariant guardada;
        QString sesion;
    };
    // Codes are compared at their full width of four, so "1" does not find "   1". Case is
    // ignored, but the session keeps the user's spelling: "  a2" finds "  A2" and stays "  a2".
    const Caso casos[] = {{"   1", "   1"}, {"  a2", "  a2"}, {"  99", ""}, {"    ", ""}, {QVariant(), ""}, {"1", ""}};
    c().Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, UNEGOCIO) VALUES ('ANA', 'QT517KD', NULL)");
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.guardada.toString().toStdString());
        c().Ejecutar("UPDATE TA_USUARIOS SET UNEGOCIO = ? WHERE NOMBRE = 'ANA'", {k.guardada});
        // Starting from a valid unit proves that the load clears the field when the user's unit is
        // rejected, rather than leaving it alone.
        gSesion().unidadNegocio = "   1";
        CargaConfiguracion("/");
        EXPECT_EQ(gSesion().unidadNegocio, k.sesion);
    }
}

TEST_P(CargaConfig, Colores) {
    struct Caso {
        QVariant fondo, letra;
        long long fondoSesion, letraSesion;
        QString fondoGuardado;
    };
    // The session colour and the stored one can differ. A missing background, or 255 with letter
    // 255, becomes this light blue in both places. With 16776960 the session gets the light blue
    // but the table keeps its number, and 0 likewise stays stored while the session gets another
    // colour. An ordinary 123 passes through untouched.
    const long long celeste = ColorRGB(230, 243, 255);
    const Caso casos[] = {
        {QVariant(), QVariant(), celeste, 0, QString::number(celeste)},
        {"255", "255", celeste, 255, QString::number(celeste)},
        {"16776960", "0", celeste, 0, "16776960"},
        {"0", "5", ColorRGB(255, 252, 229), 5, "0"},
        {"123", "0", 123, 0, "123"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.fondo.toString().toStdString());
        Clave("CFondo", caso.fondo);
        Clave("CLetra", caso.letra);
        CargaConfiguracion("/");
        EXPECT_EQ(gSesion().colorFondo, caso.fondoSesion);
        EXPECT_EQ(gSesion().colorLetra, caso.letraSesion);
        EXPECT_EQ(Guardado("CFONDO"), caso.fondoGuardado);
    }
}

TEST_P(CargaConfig, CondicionDeIvaYEmpresa) {
    struct Caso {
        QVariant condIvaEmpresa, condIva;
        bool unidadConCuit;
        int esperado;
    };
    // In order: with no CONDIVAEMPRESA, CONDIVA gives 4; a unit with a CUIT takes its own key
    // instead, 1; a stored 0 counts as not set and, with CONDIVA missing too, ends as 1; a real
    // value, 6, wins over CONDIVA.
    const Caso casos[] = {
        {QVariant(), "4", false, 4},
        {QVariant(), "4", true, 1},
        {"0", QVariant(), false, 1},
        {"6", "4", false, 6},
    };
    Clave("CONDICIONIVA_UN_1", "1");
    // The user of unit 1, whose company data are the unit's when it has a CUIT.
    c().Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, UNEGOCIO) VALUES ('ANA', 'QT517KD', '   1')");
    for (const Caso& caso : casos) {
        c().Ejecutar("DELETE FROM V_TA_UNIDADNEGOCIO");
        Unidad("   1", "Unidad", caso.unidadConCuit ? "20-1" : "", "0003");
        Clave("CONDIVAEMPRESA", caso.condIvaEmpresa);
        Clave("CONDIVA", caso.condIva);
        // Cleared on each pass so that the unit is taken again from the user's row, against the
        // unit row just rewritten.
        gSesion().unidadNegocio.clear();
        CargaConfiguracion("/");
        EXPECT_EQ(gSesion().condicionIvaEmpresa, caso.esperado);
    }
}

TEST_P(CargaConfig, DatosDeEmpresaPorUnidad) {
    Clave("NOMBRE", "Distribuidora SA");
    Clave("cuit", "30-1");
    Clave("CONDIVAEMPRESA", "1");
    Clave("CALLE", "Mitre");
    Clave("NUMERO", "120");
    Clave("NROINGRESOSBRUTOS", " 901 ");
    Clave("INGRESOS_BRUTOS_UN_2", QVariant());
    Unidad("   1", "Sin cuit", "", "0003");
    Unidad("   2", "Sucursal Sur", "20-2", "0005");
    Clave("INICIO_ACTIVIDADES_UN_2", "01/01/2020");

    {
        // The unit's row is read by the view's own key with no catalogue
        // read of its columns first: one trip, and one per setting read (the
        // unit's four keys, and the company's six for the two it lacks).
        DatosEmpresa previa;
        // An uncounted first call, so that anything read only on first use stays out of the count
        // below.
        ObtieneDatosEmpresa("", previa);
        LecturasDeUnViaje unViaje(c());
        const qint64 viajes = c().ViajesAlServidor();
        DatosEmpresa una;
        ObtieneDatosEmpresa("2", una);
        // One trip for the unit's row, four for its keys and six for the company's make 11.
        // Reading one more setting in ObtieneDatosEmpresa changes this figure.
        EXPECT_EQ(c().ViajesAlServidor() - viajes, 11);
        EXPECT_EQ(una.nombre, "Sucursal Sur");
    }

    DatosEmpresa d;
    // The point of sale is both input and output: with no unit it keeps what the caller passed,
    // while a unit code replaces it, even with an empty text when the unit is not found, as for
    // "9" below.
    d.puntoDeVenta = "pasado";
    ObtieneDatosEmpresa("", d);
    EXPECT_EQ(d.nombre, "Distribuidora SA");
    EXPECT_EQ(d.puntoDeVenta, "pasado");
    EXPECT_EQ(d.domicilio, "Mitre 120     ") << "missing floor and apartment read one blank each";

    DatosEmpresa u1;
    // A unit without a CUIT still supplies its point of sale, but the name stays the company's.
    // The code is passed as "1" and finds "   1", so this reader pads it itself.
    ObtieneDatosEmpresa("1", u1);
    EXPECT_EQ(u1.nombre, "Distribuidora SA");
    EXPECT_EQ(u1.puntoDeVenta, "0003");

    DatosEmpresa u2;
    ObtieneDatosEmpresa("2", u2);
    EXPECT_EQ(u2.nombre, "Sucursal Sur");
    EXPECT_EQ(u2.cuit, "20-2");
    EXPECT_EQ(u2.inicioActividades, "01/01/2020");
    EXPECT_EQ(u2.ingresosBrutos, "901") << "a missing unit key falls back to the company's";

    DatosEmpresa u9;
    // A known number is set first, so the last checks can show that the failed conversion did not
    // overwrite it.
    gSesion().condicionIvaEmpresa = 1;
    Clave("CONDIVAEMPRESA", "Monotributo");
    EXPECT_THROW(ObtieneDatosEmpresa("9", u9), ValorIlegible) << "a VAT condition that is no number";
    EXPECT_EQ(u9.nombre, "Distribuidora SA") << "the outputs are set before the conversion fails";
    EXPECT_EQ(u9.condicionIva, "Monotributo");
    EXPECT_EQ(gSesion().condicionIvaEmpresaTexto, "Monotributo");
    EXPECT_EQ(gSesion().condicionIvaEmpresa, 1) << "the whole number is left as it was";
    EXPECT_EQ(u9.puntoDeVenta, "");
}

TEST_P(CargaConfig, AgentesYAdministradorCentral) {
    gSesion().unidadNegocio = "   1";
    Clave("AGENTEDERETENCION", "SI");
    EXPECT_TRUE(EsAgenteRetPerc()) << "no unit rows: every unit";
    // Once some unit has its own row, the general SI no longer covers the others: units 2 and 3
    // are listed, so unit 1 is not an agent.
    Clave("AGENTE_RETPERC_UN_2", "SI");
    Clave("AGENTE_RETPERC_UN_3", "SI");
    EXPECT_FALSE(EsAgenteRetPerc());

    Clave("AGENTEDERETENCIONGAN", "NO");
    EXPECT_FALSE(EsAgenteRetGan());
    // Here the general key is still NO and the unit's row overrides it, whereas for
    // EsAgenteRetPerc the general SI stops counting when other units are listed.
    Clave("AGENTE_RETGAN_UN_1", "SI");
    EXPECT_TRUE(EsAgenteRetGan()) << "a unit row is enough for withholdings";
    Clave("AGENTEDERETENCION", "NO");
    EXPECT_FALSE(EsAgenteRetPerc());

    c().Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ADMINCENTRAL) VALUES ('JEFE', 'QT517KD', TRUE)");
    c().Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ADMINCENTRAL) VALUES ('OTRO', 'QT517KD', NULL)");
    EXPECT_TRUE(EsAdminCentral("jefe"));
    EXPECT_FALSE(EsAdminCentral("OTRO"));
    EXPECT_FALSE(EsAdminCentral("NADIE"));
    // SQLite lets a text into a Boolean column; PostgreSQL would already refuse the UPDATE, so the
    // reader could not be reached there.
    if (GetParam() == Motor::SQLite) {
        // A text that is no truth value (another tool's) is a conversion error for the caller.
        c().Ejecutar("UPDATE TA_USUARIOS SET ADMINCENTRAL = 'quizas' WHERE NOMBRE = 'OTRO'");
        EXPECT_THROW(EsAdminCentral("OTRO"), ValorIlegible);
    }

    // A rate is valid when it equals one of the configured ones, and the decimal comma is
    // understood: "10,5" matches 10.5. No setting holds 27.
    Clave("PIVA", "21");
    Clave("PIVAREC", "10,5");
    EXPECT_TRUE(EsAlicuotaIVA(21));
    EXPECT_TRUE(EsAlicuotaIVA(10.5));
    EXPECT_TRUE(EsAlicuotaIVA(0)) << "a missing key reads as zero";
    EXPECT_FALSE(EsAlicuotaIVA(27));
}
