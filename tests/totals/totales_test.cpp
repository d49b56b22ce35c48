// The totals record: configuration flags and VAT condition read at creation.

#include "base_prueba.h"
#include "sesion.h"
#include "totales.h"

// Creates clsTotales records and checks the rates, flags and amounts they hold. A key is stored
// with Config first and read by the next record created, so a changed key needs a new record.
// mEsProveedores and mUnegocio are set on a living record and take effect when VerAlicIVA runs.
class TotalesTest : public BasePrueba {
protected:
    void Config(const QString& clave, const QString& valor) {
        // Deleting first, whatever the case of the stored key, leaves one row per key, so a test
        // can set it again.
        c().Ejecutar("DELETE FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = UPPER(?)", {clave});
        c().Ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', ?, ?)",
                     {clave.toUpper(), valor});
    }
};
RENDALIA_EN_AMBOS_MOTORES(TotalesTest);

TEST_P(TotalesTest, CondicionCincoOSieteNoCobraIVAEnVentas) {
    Config("PIVA", "21");
    Config("PIVARec", "10,5");
    // Blanks around 5 and 7 are ignored, but 5.5 is not cut down to 5 and pays the normal rates.
    for (const QString condicion : {"5", " 7 ", "1", "5.5", ""}) {
        SCOPED_TRACE(condicion.toStdString());
        Config("CONDIVAEMPRESA", condicion);
        clsTotales t(c());
        const bool exento = condicion.trimmed() == "5" || condicion.trimmed() == "7";
        EXPECT_EQ(t.gAlicIVA, exento ? 0.0 : 21.0);
        EXPECT_EQ(t.gAlicIvaRec, exento ? 0.0 : 10.5);
        t.mEsProveedores = true;
        t.VerAlicIVA();
        EXPECT_EQ(t.gAlicIVA, 21.0) << "purchases keep the rates";
    }
}

TEST_P(TotalesTest, LaUnidadConCuitTieneSuPropiaCondicion) {
    Config("CONDIVAEMPRESA", "1");
    Config("CONDICIONIVA_UN_2", " 5 ");
    Config("CONDICIONIVA_UN_3", "5");
    Config("PIVA", "21");
    // Unit 3 has condition 5 configured but no CUIT, so that key is passed over and the company's
    // 1 brings back the 21.
    c().Ejecutar("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION, CUIT) VALUES ('   2', 'CON CUIT', "
                 "'30-11111111-1'), ('   3', 'SIN CUIT', '')");
    clsTotales t(c());
    t.mUnegocio = "2";
    t.VerAlicIVA();
    EXPECT_EQ(t.mCondicionIvaEmpresa, "5");
    EXPECT_EQ(t.gAlicIVA, 0.0);
    t.mUnegocio = "3";
    t.VerAlicIVA();
    EXPECT_EQ(t.mCondicionIvaEmpresa, "1") << "a unit without CUIT uses the company's";
    EXPECT_EQ(t.gAlicIVA, 21.0);
}

TEST_P(TotalesTest, BanderasDeConfiguracion) {
    Config("PreciosFinales", "si");
    Config("ClasePrecioOferta", "2.5");
    Config("OfertaPorDescuento", "NO");
    {
        clsTotales t(c());
        EXPECT_TRUE(t.PreciosFinales());
        EXPECT_EQ(t.ClasePrecioOferta(), 2) << "halves to even";
        EXPECT_FALSE(t.OfertaPorDescuento());
        EXPECT_FALSE(t.MaestroArticuloConIVA()) << "missing key";
        EXPECT_TRUE(t.MpNombreEfectivo.isEmpty());
    }
    // Leading digits count: 12abc gives 12 and x1 gives 0. 3.5 goes to the even 4, as 2.5 went to
    // 2.
    for (const auto& [texto, clase] : QList<QPair<QString, int>>{{"3.5", 4}, {"x1", 0}, {" 12abc", 12}}) {
        Config("ClasePrecioOferta", texto);
        EXPECT_EQ(clsTotales(c()).ClasePrecioOferta(), clase) << texto.toStdString();
    }
}

TEST_P(TotalesTest, InicializaCeraLosImportesYNoLasAlicuotasNiLosPagos) {
    clsTotales t(c());
    t.mTotal = Moneda::DesdeEntero(100);
    t.mImporteIVA = Moneda::DesdeEntero(21);
    t.mNetoGravado1CDto = Moneda::DesdeEntero(7);
    t.mTotalCobrado = Moneda::DesdeEntero(9);
    t.mAlicIVA = "21";
    t.mCtaPercepcionesOTRAS = "2110";
    t.Inicializa();
    EXPECT_TRUE(t.mTotal.EsCero());
    EXPECT_TRUE(t.mImporteIVA.EsCero());
    EXPECT_TRUE(t.mCtaPercepcionesOTRAS.isEmpty());
    // These last three survive Inicializa, so a reused record still carries them.
    EXPECT_EQ(t.mNetoGravado1CDto, Moneda::DesdeEntero(7));
    EXPECT_EQ(t.mTotalCobrado, Moneda::DesdeEntero(9));
    EXPECT_EQ(t.mAlicIVA, "21");
}

TEST_P(TotalesTest, NombresDeProgramasDeLaFamiliaSonAjustes) {
    Config("PreciosFinales", "SI");
    Config("CONDIVAEMPRESA", "5");
    Config("PIVA", "21");
    EXPECT_TRUE(clsTotales(c()).PreciosFinales()) << "by default no name matches this program";
    // The variable outranks the stored SI and the exempt condition 5. It belongs to the whole
    // process, so it is removed before other tests run.
    qputenv("RENDALIA_PROGRAMA_COMPRAS", NombrePrograma().toUtf8());
    {
        clsTotales t(c());
        EXPECT_FALSE(t.PreciosFinales());
        EXPECT_EQ(t.gAlicIVA, 21.0) << "the purchases program keeps the rates";
    }
    qunsetenv("RENDALIA_PROGRAMA_COMPRAS");
    Config("PreciosFinales", "NO");
    // The list is split at the semicolon and blanks are trimmed; the match turns final prices on
    // over a stored NO.
    qputenv("RENDALIA_PROGRAMAS_PUNTO_VENTA", ("OTRO; " + NombrePrograma()).toUtf8());
    EXPECT_TRUE(clsTotales(c()).PreciosFinales());
    qunsetenv("RENDALIA_PROGRAMAS_PUNTO_VENTA");
}
