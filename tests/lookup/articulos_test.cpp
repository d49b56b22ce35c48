// Article search by code, barcode, scale label and supplier code.
#include "articulos.h"
#include "parametros_consultas.h"
#include "prueba_consultas.h"
#include "sesion.h"
#include "recordset.h"
#include "utilidades.h"

class BusquedaArticulo : public PruebaConsultas {
protected:
    void SetUp() override {
        PruebaConsultas::SetUp();
        if (IsSkipped()) return;
        ParametrosDeBusquedaPorDefecto();
        auto fc = [](const char* x) { return Utilidades::FormatoCodigo(x, 25); };
        const QString sql = "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, CODIGOBARRA, CODIGOBARRA2, UMCB2, "
                            "CODIGOARTPROVEEDOR, CUENTAPROVEEDOR, SUSPENDIDO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)";
        c().Ejecutar(sql, {fc("123"), "YERBA", "UN", fc("7791234567890"), fc("7790000000022"), "CJ", fc("P-55"), "20001"});
        c().Ejecutar(sql, {fc("01234"), "QUESO", "UN", QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
        c().Ejecutar("INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, IDARTICULOPROVEEDOR) VALUES (?, 'C', ?, ?)",
                     {Utilidades::FormatoCodigo("7", 4), fc("01234"), fc("PRV9")});
    }
    struct Resultado {
        bool hallado;
        QString codigo, descripcion, udBase, lote;
        double cantidad;
        Moneda precio;
        bool buscarTalCual;
        std::unique_ptr<Recordset> rs;
    };
    Resultado Buscar(const QString& texto, bool talCual = false, const QString& cuentaProv = QString(),
                     const QString& lista = QString()) {
        Resultado r;
        r.codigo = texto;
        r.udBase = "sin tocar";
        r.cantidad = -99;
        r.buscarTalCual = talCual;
        int modo = 0;
        r.hallado = ExisteArticulo(r.codigo, r.rs, true, r.buscarTalCual, r.descripcion, cuentaProv, r.udBase, lista,
                                   r.cantidad, r.precio, r.lote, QString(), modo);
        r.codigo = r.codigo.trimmed();
        return r;
    }
};

TEST_P(BusquedaArticulo, CodigosBarrasYPrefijos) {
    EXPECT_FALSE(Buscar("   ").hallado);
    EXPECT_EQ(Buscar("   ").udBase, "sin tocar");

    auto r = Buscar("123");
    EXPECT_TRUE(r.hallado);
    EXPECT_EQ(r.descripcion, "YERBA");
    EXPECT_EQ(r.udBase, "UN");

    r = Buscar("12", true);
    EXPECT_FALSE(r.buscarTalCual);
    EXPECT_FALSE(r.hallado);

    r = Buscar("3*7791234567890");
    EXPECT_TRUE(r.hallado);
    EXPECT_EQ(r.cantidad, 3);
    EXPECT_EQ(r.codigo, "123");

    r = Buscar("0*123");
    EXPECT_FALSE(r.hallado);
    EXPECT_EQ(r.cantidad, 0);
    EXPECT_EQ(r.codigo, "0*123");

    // The second barcode's unit is the row's IDUNIDAD; UDBASE stays the article's.
    r = Buscar("7790000000022");
    ASSERT_TRUE(r.hallado);
    EXPECT_EQ(r.rs->Texto("IDUNIDAD"), "CJ");
    EXPECT_EQ(r.udBase, "UN");

    r = Buscar("x' OR '1'='1");
    EXPECT_FALSE(r.hallado);
}

// A barcode stored as typed (the family's other programs and older rows of
// this one hold it so) is found as one stored right-aligned is, in the main
// column and in the box and alternative ones, with their unit.
TEST_P(BusquedaArticulo, BarrasGuardadasComoSeTecleanSeHallan) {
    c().Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, CODIGOBARRA, CODIGOBARRADUN, UD_TTE, "
                 "SUSPENDIDO) VALUES (?, 'ARROZ', 'UN', '7790000000017', '17790000000014', 'CJ', 0)",
                 {Utilidades::FormatoCodigo("124", 25)});
    for (const bool talCual : {false, true}) {
        SCOPED_TRACE(talCual);
        auto r = Buscar("7790000000017", talCual);
        ASSERT_TRUE(r.hallado);
        EXPECT_EQ(r.codigo, "124");
        EXPECT_EQ(r.descripcion, "ARROZ");
        r = Buscar(" 17790000000014 ", talCual);
        ASSERT_TRUE(r.hallado);
        EXPECT_EQ(r.codigo, "124");
        EXPECT_EQ(r.rs->Texto("IDUNIDAD"), "CJ");
        // The right-aligned ones, as before.
        r = Buscar("7791234567890", talCual);
        ASSERT_TRUE(r.hallado);
        EXPECT_EQ(r.codigo, "123");
    }
}

TEST_P(BusquedaArticulo, Lotes) {
    gSesion().asignaLoteIng = true;
    auto r = Buscar("15A123");
    EXPECT_TRUE(r.hallado);
    EXPECT_EQ(r.lote, "15");
    r = Buscar("A123");
    EXPECT_TRUE(r.hallado);
    EXPECT_EQ(r.lote, "");
    r = Buscar("XA123");
    EXPECT_FALSE(r.hallado);
    EXPECT_EQ(r.codigo, "XA123");
}

TEST_P(BusquedaArticulo, EtiquetasDeBalanza) {
    // No layout: the minus sign is dropped and nothing else read.
    auto r = Buscar("-2012340015000");
    EXPECT_EQ(r.codigo, "2012340015000");
    EXPECT_EQ(r.cantidad, -99);

    gParametrosConsultas().formatoBalanza = "0CCCCCPPPPPP";
    gSesion().unidadKG = "KG";
    r = Buscar("2012340125000");
    ASSERT_TRUE(r.hallado);
    EXPECT_EQ(r.codigo, "01234");
    EXPECT_DOUBLE_EQ(r.cantidad, 12500); // base unit is not the kilogram
    gSesion().unidadKG = "UN";
    EXPECT_DOUBLE_EQ(Buscar("2012340125000").cantidad, 12.5);

    gParametrosConsultas().formatoBalanza = "2CCCCCTTTTTT0";
    gParametrosConsultas().decimalesBalanza = "2";
    r = Buscar("2012340015007");
    ASSERT_TRUE(r.hallado);
    EXPECT_EQ(r.precio, Moneda::DesdeTexto("15"));
    EXPECT_EQ(r.cantidad, 1);
    r = Buscar("-2012340015007");
    EXPECT_EQ(r.precio, Moneda::DesdeTexto("-15"));
    EXPECT_EQ(r.cantidad, -1);
    // The "2" form counts the text as it stands: a blank in front makes 14
    // characters, and the text is searched whole, not read as a label.
    r = Buscar(" 2012340015007");
    EXPECT_FALSE(r.hallado);
    EXPECT_EQ(r.cantidad, -99);
    EXPECT_EQ(r.precio, Moneda());
    EXPECT_EQ(r.codigo, "2012340015007");
    // 13 characters beginning with 77 are never a label.
    EXPECT_TRUE(Buscar("7791234567890").hallado);
}

TEST_P(BusquedaArticulo, CodigoDeProveedor) {
    EXPECT_FALSE(Buscar("P-55").hallado);
    auto r = Buscar("P-55", false, "20001");
    EXPECT_TRUE(r.hallado);
    EXPECT_EQ(r.codigo, "123");
    r = Buscar("PRV9", false, "20001", "7");
    EXPECT_TRUE(r.hallado);
    EXPECT_EQ(r.codigo, "01234");
    EXPECT_EQ(r.descripcion, "QUESO");
}

RENDALIA_EN_AMBOS_MOTORES(BusquedaArticulo);
