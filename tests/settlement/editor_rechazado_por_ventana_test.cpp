// The "Cobrado" editor refusing a text, with the program's real boxes
// (Spanish translations loaded) answered with Return where the keyboard is,
// every click and key through the window: the keyboard stays on the refused
// text, selected, over its own row; what is typed next replaces it, and
// nothing reaches the list, its type-ahead search or another row.

#include "cajas_reales.h"
#include "fixture_cobranzas.h"
#include "frm_cobranzas_reparto.h"
#include "frm_modifica_importe.h"
#include "operador.h"
#include "ruta_en_formulario.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace {

const QString kLosAndes = "FC 000100000101A";

// "Modificar Valores" must not open here: counted if it does, and cancelled.
class DialogoNoEsperado : public FrmModificaImporte {
public:
    DialogoNoEsperado(QWidget* padre, int* abiertos) : FrmModificaImporte(padre), abiertos_(abiertos) {}
    int exec() override {
        ++*abiertos_;
        Cargar();
        Cancelar();
        return 0;
    }

private:
    int* abiertos_;
};

class EditorRechazadoPorVentana : public FixtureCobranzas {
protected:
    std::unique_ptr<FrmCobranzasReparto> f;
    int abiertos = 0;

    void SetUp() override {
        FixtureCobranzas::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        f = std::make_unique<FrmCobranzasReparto>();
        CargarRutaEnFormulario(*f, "1", kFechaRuta, kCaja);
        if (HasFatalFailure()) return;
        f->crearDialogoImporte = [this](QWidget* p) { return std::make_unique<DialogoNoEsperado>(p, &abiertos); };
        MostrarActiva(f.get());
    }
    void TearDown() override {
        f.reset();
        FixtureCobranzas::TearDown();
    }
    QTreeWidgetItem* Item(const QString& comprobante) { return FilaDelDocumento(*f, comprobante); }
    QTreeWidgetItem* ItemDeCliente(const QString& cliente) {
        for (int i = 0; i < f->ListView1->topLevelItemCount(); ++i)
            if (f->ListView1->topLevelItem(i)->text(1).startsWith(cliente)) return f->ListView1->topLevelItem(i);
        return nullptr;
    }
    // The point of a document's cell, in the window.
    QPoint Celda(QTreeWidgetItem* item, int columna) { return CeldaEnVentana(*f, item, columna); }
    // A double click on the "Cobrado" cell of the document, and the text typed
    // over what the editor opens with.
    void Editar(QTreeWidgetItem* item, const QString& texto) {
        QTest::mouseDClick(f->windowHandle(), Qt::LeftButton, Qt::NoModifier, Celda(item, 6));
        ASSERT_TRUE(EsperarHasta([&] { return f->txtEdit->isVisible() && f->txtEdit->hasFocus(); }));
        ASSERT_EQ(f->txtEdit->selectedText(), f->txtEdit->text());
        EscribirEnVentana(f.get(), texto);
        ASSERT_EQ(f->txtEdit->text(), texto);
    }
    void Tecla(Qt::Key tecla) { ASSERT_TRUE(TeclaAlTeclado(tecla)); }
    // The editor open on its own row, the refused text in it and selected,
    // with the keyboard.
    void RechazoEnSuFila(QTreeWidgetItem* item, const QString& texto) {
        ASSERT_TRUE(EsperarHasta([&] { return f->txtEdit->hasFocus(); }));
        EXPECT_TRUE(f->txtEdit->isVisible());
        EXPECT_EQ(f->txtEdit->text(), texto);
        EXPECT_EQ(f->txtEdit->selectedText(), texto) << "what is typed next replaces it";
        EXPECT_EQ(f->ListView1->currentItem(), item);
        EXPECT_EQ(f->txtEdit->geometry().center().y(), f->ListView1->visualItemRect(item).center().y());
    }
};
RENDALIA_EN_AMBOS_MOTORES(EditorRechazadoPorVentana);

} // namespace

// "48.400" refused: one box. Typing "150" after it replaces the text
// (neither the list's search nor another row gets it), Return takes it into
// the edited document; Return again after the box asks once more, on the
// same row, and "Modificar Valores" never opens.
TEST_P(EditorRechazadoPorVentana, ElRechazoDejaElTecladoEnSuCelda) {
    QTreeWidgetItem* andes = Item(kLosAndes);
    QTreeWidgetItem* sol = ItemDeCliente("SUPERMERCADO EL SOL");
    ASSERT_TRUE(andes && sol);
    const QString cobradoSol = sol->text(6);
    for (const bool otraVez : {true, false}) {
        SCOPED_TRACE(otraVez ? "Return again after the box, then 150" : "150 after the box");
        CajasReales cajas(dialogos);
        Editar(andes, "48.400");
        Tecla(Qt::Key_Return);
        ASSERT_EQ(cajas.textos.size(), 1) << cajas.textos.join(" | ").toStdString();
        EXPECT_TRUE(cajas.textos[0].contains(QString::fromUtf8("¿cuál quiso decir?"))) << cajas.textos[0].toStdString();
        RechazoEnSuFila(andes, "48.400");
        if (otraVez) {
            Tecla(Qt::Key_Return);
            ASSERT_EQ(cajas.textos.size(), 2) << cajas.textos.join(" | ").toStdString();
            EXPECT_EQ(cajas.maximoApiladas, 1);
            RechazoEnSuFila(andes, "48.400");
        }
        EscribirEnVentana(f.get(), "150");
        EXPECT_EQ(f->txtEdit->text(), "150");
        EXPECT_TRUE(f->txtEdit->hasFocus());
        EXPECT_EQ(f->ListView1->currentItem(), andes) << "the list's search took the keys";
        Tecla(Qt::Key_Return);
        CorrerBucle(20);
        EXPECT_EQ(cajas.textos.size(), otraVez ? 2 : 1) << cajas.textos.join(" | ").toStdString();
        EXPECT_TRUE(f->txtEdit->isHidden());
        EXPECT_EQ(andes->text(6), "150");
        EXPECT_EQ(andes->checkState(0), Qt::Checked);
        EXPECT_EQ(sol->text(6), cobradoSol);
        EXPECT_EQ(sol->checkState(0), Qt::Unchecked);
        EXPECT_EQ(f->ListView1->currentItem(), andes);
        EXPECT_EQ(abiertos, 0) << "\"Modificar Valores\" opened";
        andes->setCheckState(0, Qt::Unchecked);
    }
}

// Leaving a refused text with a click on another document: one box, and the
// keyboard back on the refused text, selected, over the row it was typed for;
// the clicked document takes nothing.
TEST_P(EditorRechazadoPorVentana, UnClicEnOtraFilaNoSeLlevaElRechazo) {
    QTreeWidgetItem* andes = Item(kLosAndes);
    QTreeWidgetItem* sol = ItemDeCliente("SUPERMERCADO EL SOL");
    ASSERT_TRUE(andes && sol);
    const QString cobradoSol = sol->text(6);
    CajasReales cajas(dialogos);
    Editar(andes, "48.400");
    QTest::mouseClick(f->windowHandle(), Qt::LeftButton, Qt::NoModifier, Celda(sol, 1));
    ASSERT_TRUE(EsperarHasta([&] { return !cajas.textos.isEmpty(); }));
    CorrerBucle(20);
    ASSERT_EQ(cajas.textos.size(), 1) << cajas.textos.join(" | ").toStdString();
    RechazoEnSuFila(andes, "48.400");
    EscribirEnVentana(f.get(), "150");
    Tecla(Qt::Key_Return);
    CorrerBucle(20);
    EXPECT_EQ(cajas.textos.size(), 1) << cajas.textos.join(" | ").toStdString();
    EXPECT_EQ(andes->text(6), "150");
    EXPECT_EQ(sol->text(6), cobradoSol);
    EXPECT_EQ(sol->checkState(0), Qt::Unchecked);
    EXPECT_EQ(abiertos, 0);
}
