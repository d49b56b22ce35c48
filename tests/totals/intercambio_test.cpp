// The exchange of a totals pass with the closing dialog, against a fake.

#include "ayuda_totales.h"

#include <map>

namespace {

// Records what the engine does with it; MostrarModal plays the operator.
class DialogoFalso : public DialogoTotales {
public:
    // Static because the engine owns the dialogs and may destroy one during a pass: the log has to
    // outlive it. SetUp empties this list before each test.
    static inline QStringList llamadas;
    // Not reset between tests, so a test compares it with a count taken beforehand.
    static inline int vivos = 0;
    // Switches a test sets before the pass: whether the operator accepts, whether payments were
    // loaded, and whether the dialog is on screen.
    bool acepta = true, conPagos = false, visible = false;
    // Gets an entry just when the engine enables or disables a field, so an empty map means the
    // fields were not touched.
    std::map<QString, bool> habilitados;
    // Fields and controls share this map. The "campo:" prefix keeps a field from overwriting a
    // control of the same name.
    std::map<QString, QString> textos;
    // Taken on entry to MostrarModal, before the fake alters the net amount, so it shows what the
    // engine handed over and not what the operator answered.
    Moneda vistoNeto;
    QString vistoAlic;

    DialogoFalso() { ++vivos; }
    ~DialogoFalso() override { --vivos; }
    void HabilitarCampo(const QString& campo, bool h) override { habilitados[campo] = h; }
    void PonerTextoCampo(const QString& campo, const QString& t) override { textos["campo:" + campo] = t; }
    QString TextoControl(const QString& nombre) override { return textos[nombre]; }
    void PonerTextoControl(const QString& nombre, const QString& t) override { textos[nombre] = t; }
    // The engine must count 2 as a yes, not just 1.
    int ValorNoPasarACosto() override { return 2; }
    void ObtieneTotales(bool&) override { llamadas << "ObtieneTotales"; }
    void CalcularTotales(bool, bool) override { llamadas << "CalcularTotales"; }
    void MostrarModal() override {
        llamadas << "MostrarModal";
        if (visible) throw std::runtime_error("already shown"); // the engine must hide it first
        vistoNeto = pNetoGravado;
        vistoAlic = pAlicIVA;
        pAcepto = acepta;
        if (acepta) {
            // The answers differ from what was handed over, so a read-back can be told from the
            // engine's own result. 121.005 has one decimal too many and must be rounded by the
            // engine.
            pTotal = Moneda::DesdeTexto("121.005");
            pNetoGravado = pNetoGravado + Moneda::DesdeTexto("0.0001");
            pCargoMediosDePago = conPagos;
            pImprimirRecibo = true;
            textos["TxtTot_Cobrado"] = "121.00";
            // Left blank on purpose: the engine has to read it as 0 and write "0" back.
            textos["TxtTot_Descuentos"] = "";
        }
        // Stays on screen just when accepted with payments, the case in which the engine keeps the
        // dialog for the next pass.
        visible = conPagos && acepta;
    }
    bool Visible() const override { return visible; }
    void Ocultar() override {
        llamadas << "Ocultar";
        visible = false;
    }
    void Descargar() override { llamadas << "Descargar"; }
};

} // namespace

// Installs the fake through the dialog factory, so that the engine creates and owns it as it would
// a real one. The one line in the grid is worth 100.0001, whose fourth decimal shows whether the
// net amount was rounded.
class IntercambioTest : public TotalesBase {
protected:
    void SetUp() override {
        TotalesBase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Config("PIVA", "21");
        Config("CONDIVAEMPRESA", "1");
        DialogoFalso::llamadas.clear();
        InstalarFabricaDialogoTotales([] { return std::make_unique<DialogoFalso>(); });
        gSesion().usuario.clear();
        g.SetRows(2);
        g.SetTextMatrix(1, 0, "Flete");
        g.SetTextMatrix(1, 1, "100.0001");
    }
    void TearDown() override {
        // The factory is set by a free function and would outlive the fixture, serving the fake to
        // later tests.
        InstalarFabricaDialogoTotales(nullptr);
        TotalesBase::TearDown();
    }
    // A borrowed pointer: it dangles once the engine releases the dialog, and is null when there
    // is none. The cast holds because SetUp's factory makes nothing but DialogoFalso.
    DialogoFalso* Falso(clsTotales& t) { return static_cast<DialogoFalso*>(t.FrmMvVTotales.get()); }
    GrillaLineas g{1, ColumnasGrilla::OtrosConceptos};
};
RENDALIA_EN_AMBOS_MOTORES(IntercambioTest);

// Letter b hands over 100.0001 whole, and A rounds it to 100. The fake then adds 0.0001, and the
// read-back rounds the same way: 100.0002 for b, and 100.0001 back to 100 for A.
TEST_P(IntercambioTest, DecimalesSegunLetra) {
    for (const auto& [letra, neto] : QList<QPair<QString, QString>>{{"b", "100.0001"}, {"A", "100"}}) {
        SCOPED_TRACE(letra.toStdString());
        clsTotales t(c());
        // Creates the dialog before the pass, so that its switches can be set. Totalizar then uses
        // this one.
        t.Dialogo();
        auto* f = Falso(t);
        f->conPagos = true; // kept, so the test can look at it afterwards
        clsTotales::ArgumentosTotalizar a;
        a.Letra = letra;
        t.Totalizar(nullptr, nullptr, &g, a);
        // Checked before f is used: had the dialog been replaced, f would point to a destroyed
        // object.
        ASSERT_EQ(Falso(t), f);
        EXPECT_EQ(f->vistoNeto, M(neto.toUtf8().constData()));
        EXPECT_EQ(f->vistoAlic, L("21.00")) << "rates with the configured decimals";
        EXPECT_TRUE(t.aceptar);
        EXPECT_EQ(t.mNetoGravado, letra == "b" ? M("100.0002") : M("100"));
        EXPECT_EQ(t.mTotal, M("121")) << "the total with the configured decimals, halves to even";
        EXPECT_EQ(t.mTotalCobrado, M("121"));
        EXPECT_EQ(t.mTotalDescuentos, M("0"));
        EXPECT_EQ(f->textos["TxtTot_Descuentos"], "0");
        EXPECT_TRUE(t.mNoTrasladarDtoACosto) << "a greyed check box counts";
        EXPECT_TRUE(t.mTienePagos);
        EXPECT_TRUE(t.mImprimirRecibo);
    }
}

// The 9 and the two true flags are planted: a cancelled pass must leave the amount alone but clear
// both flags, or the caller would act on the answers of an earlier pass.
TEST_P(IntercambioTest, CancelarDejaElCalculoYLiberaElDialogo) {
    clsTotales t(c());
    t.Dialogo();
    Falso(t)->acepta = false;
    t.mImporteIVA = M("9");
    t.mImprimirRecibo = true;
    t.mTienePagos = true;
    // Counted after Dialogo(), so this test's dialog is included and its release brings the count
    // down by one.
    const int antes = DialogoFalso::vivos;
    clsTotales::ArgumentosTotalizar a;
    a.Letra = "A";
    t.Totalizar(nullptr, nullptr, &g, a);
    EXPECT_FALSE(t.aceptar);
    EXPECT_EQ(t.mImporteIVA, M("9")) << "no read-back";
    EXPECT_FALSE(t.mImprimirRecibo);
    EXPECT_FALSE(t.mTienePagos);
    EXPECT_EQ(t.FrmMvVTotales, nullptr);
    EXPECT_EQ(DialogoFalso::vivos, antes - 1);
    // The whole list is compared, so order matters: hidden first, then unloaded, with no other
    // logged call.
    EXPECT_EQ(DialogoFalso::llamadas, (QStringList{"MostrarModal", "Ocultar", "Descargar"}));
}

TEST_P(IntercambioTest, ConPagosElDialogoQuedaParaLaProximaPasada) {
    clsTotales t(c());
    t.Dialogo();
    auto* f = Falso(t);
    f->conPagos = true;
    clsTotales::ArgumentosTotalizar a;
    a.Letra = "A";
    t.Totalizar(nullptr, nullptr, &g, a);
    EXPECT_EQ(Falso(t), f);
    // If the engine did not hide it first, MostrarModal would throw.
    f->visible = true; // still on screen when the next pass comes
    t.Totalizar(nullptr, nullptr, &g, a);
    EXPECT_EQ(Falso(t), f) << "the same dialog, reused";
    EXPECT_TRUE(t.aceptar);
    EXPECT_EQ(DialogoFalso::llamadas.count("MostrarModal"), 2);
    EXPECT_TRUE(dialogos->mostrados.isEmpty()) << "a shown dialog is hidden first, never an error";
}

// Neither way shows the dialog, yet both count as accepted. Without the form, the totals are asked
// of the dialog, which is then released.
TEST_P(IntercambioTest, SinMostrarYConTarjeta) {
    clsTotales t(c());
    clsTotales::ArgumentosTotalizar a;
    a.Letra = "A";
    a.MuestraFormTotales = false;
    t.Totalizar(nullptr, nullptr, &g, a);
    EXPECT_TRUE(t.aceptar);
    EXPECT_EQ(t.FrmMvVTotales, nullptr);
    EXPECT_EQ(DialogoFalso::llamadas, QStringList{"ObtieneTotales"});

    DialogoFalso::llamadas.clear();
    clsTotales tarjeta(c());
    clsTotales::ArgumentosTotalizar b;
    b.Letra = "A";
    b.TotalizaTarjeta = true;
    tarjeta.Totalizar(nullptr, nullptr, &g, b);
    EXPECT_TRUE(tarjeta.aceptar);
    // The modal never ran, so this 121 is the engine's own: 100.0001 rounded to 100, plus 21 %.
    EXPECT_EQ(tarjeta.mTotalCobrarComanda, M("121"));
    EXPECT_FALSE(DialogoFalso::llamadas.contains("MostrarModal"));
}

// A stored 0 disables five fields. NULL or an unknown user changes nothing, which -1 stands for in
// the table. "ana" finds ANA, so case does not matter.
TEST_P(IntercambioTest, DerechosDeDescuentoDelUsuario) {
    c().Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, V_DESCUENTOS) VALUES ('ANA', 'XQ', 0), ('LUIS', 'XQ', NULL)");
    for (const auto& [usuario, esperado] : QList<QPair<QString, int>>{{"ana", 0}, {"LUIS", -1}, {"NADIE", -1}}) {
        SCOPED_TRACE(usuario.toStdString());
        gSesion().usuario = usuario;
        clsTotales t(c());
        t.Dialogo();
        auto* f = Falso(t);
        f->conPagos = true;
        clsTotales::ArgumentosTotalizar a;
        a.Letra = "A";
        t.Totalizar(nullptr, nullptr, &g, a);
        if (esperado < 0) {
            EXPECT_TRUE(f->habilitados.empty()) << "the dialog's own state stays";
        } else {
            ASSERT_EQ(f->habilitados.size(), 5u);
            EXPECT_FALSE(f->habilitados["AlicIvaRec"]);
        }
    }
}

TEST_P(IntercambioTest, LibroDeIvaComprasYCondicionDeCompra) {
    Config("UsaMultiplesDescuentosCompras", "SI");
    // The amounts all differ, so a column read into the wrong field would show. The total of 0 is
    // what turns the manual total off.
    c().Ejecutar("INSERT INTO LIBROIVACOMPRAS (CUENTA, TC, SUCURSAL, NUMERO, LETRA, LIVA_TOTAL, LIVA_IMPNETOGRAV, "
                 "LIVA_IMPNETONGRAV, LIVA_ALICIVA, LIVA_IMPIVA, LIVA_EXENTO, LIVA_RET_PERC) VALUES "
                 "('2110100001', 'FC', '   1', '00000012', 'A', 0, 500, 20, '21', 105, 7, 3)");
    c().Ejecutar("INSERT INTO C_PROVEEDORES_CCOMPRA (IDPROVEEDOR, IDCOND_CPRA_VTA, PORDTO1, PORDTO2) VALUES "
                 "('2110100001', '   3', 10, 5.1234)");
    clsTotales t(c());
    t.Dialogo();
    auto* f = Falso(t);
    f->conPagos = true; // kept, so the test can look at it afterwards
    t.mEsProveedores = true;
    t.mEsModificacion = true;
    // These members are the key of the stored record and must match its columns, padding of the
    // branch included.
    t.mProveedor = "2110100001";
    t.mTc = "FC";
    t.mSucursal = "   1";
    t.mNumero = "00000012";
    t.mLetra = "A";
    clsTotales::ArgumentosTotalizar a;
    a.Letra = "A";
    a.Totalmanual = true;
    a.Proveedor = "2110100001";
    // Given without padding, while the table holds it as "   3".
    a.CondicionCpra = "3";
    // There are no grids, so the amounts can come just from the stored record.
    t.Totalizar(nullptr, nullptr, nullptr, a);
    EXPECT_FALSE(a.Totalmanual) << "the stored total is zero";
    EXPECT_FALSE(f->pTotalManual);
    EXPECT_EQ(f->vistoNeto, M("500"));
    EXPECT_EQ(f->pNetoNoGravado, M("20"));
    EXPECT_EQ(f->pImporteIVA, M("105"));
    EXPECT_EQ(f->pImpuestoInterno, M("7")) << "the stored exempt amount goes over as internal taxes";
    EXPECT_EQ(f->pPercepcionIVA, M("0")) << "a purchase hands over the record's perceptions";
    EXPECT_EQ(f->vistoAlic, "21") << "the supplier's rate as plain text";
    EXPECT_EQ(f->textos["campo:AlicIVA"], "21");
    EXPECT_EQ(t.mAlicIVA, "21");
    EXPECT_DOUBLE_EQ(t.MPorcMDescuento1, 10);
    EXPECT_DOUBLE_EQ(t.MPorcMDescuento2, 5.1234);
    // The second discount keeps its four decimals both in the engine and in the dialog.
    EXPECT_DOUBLE_EQ(f->PorcMDescuento2, 5.1234);
}

TEST_P(IntercambioTest, CotizacionComoNumero) {
    clsTotales t(c());
    t.Dialogo();
    auto* f = Falso(t);
    f->conPagos = true;
    t.mCotizacion = M("1234.5678");
    clsTotales::ArgumentosTotalizar a;
    a.Letra = "A";
    t.Totalizar(nullptr, nullptr, &g, a);
    // The rate reaches the dialog with its four decimals, although the session is set to two.
    EXPECT_EQ(f->pCotizacion, M("1234.5678"));
}
