// The main form's command keys with the "Cobrado" editor open, and the
// commands that read the fields beside the loaded list, through the window
// with the program's real boxes (Spanish translations loaded): a key takes
// what the editor holds as a click on its button does, a refused text stops
// every command with one box and keeps the keyboard, and a report never
// heads one route with another's figures.

#include "cajas_reales.h"
#include "fixture_cobranzas.h"
#include "frm_cobranzas_reparto.h"
#include "frm_modifica_importe.h"
#include "operador.h"
#include "ruta_en_formulario.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

const QString kAndes = "FC 000100000101A";   // ALMACEN LOS ANDES
const QString kEsquina = "FC 000500000009A"; // AUTOSERVICIO LA ESQUINA

// Any window other than a box that a command opens (the report, the expense
// form, the zones' look-up): named, and closed at once.
class VentanasAbiertas {
public:
    VentanasAbiertas() {
        reloj_.setInterval(20);
        QObject::connect(&reloj_, &QTimer::timeout, [this] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || qobject_cast<QMessageBox*>(d) || !d->isVisible()) return;
            nombres << QString::fromUtf8(d->metaObject()->className());
            d->reject();
        });
        reloj_.start();
    }
    QStringList nombres;

private:
    QTimer reloj_;
};

class TeclasDeComandoPorVentana : public FixtureCobranzas {
protected:
    std::unique_ptr<FrmCobranzasReparto> f;

    // F4 to the window: the closing report opens, no box before it.
    void F4AbreElReporte() {
        VentanasAbiertas ventanas;
        CajasReales cajas(dialogos);
        ActivarVentana(f.get());
        ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F4));
        ASSERT_TRUE(EsperarHasta([&] { return !ventanas.nombres.isEmpty(); }));
        EXPECT_EQ(ventanas.nombres, QStringList{"reports::FrmControlReparto"});
        EXPECT_TRUE(cajas.textos.isEmpty()) << cajas.textos.join(" | ").toStdString();
    }

    void SetUp() override {
        FixtureCobranzas::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        f = std::make_unique<FrmCobranzasReparto>();
    }
    void TearDown() override {
        f.reset();
        FixtureCobranzas::TearDown();
    }
    // Salesman 1's route loaded, "CAJA PESOS" chosen, the window in front.
    void Abrir() {
        CargarRutaEnFormulario(*f, "1", kFechaRuta, kCaja);
        if (HasFatalFailure()) return;
        MostrarActiva(f.get());
    }
    QTreeWidgetItem* Item(const QString& comprobante) { return FilaDelDocumento(*f, comprobante); }
    QPoint Celda(QTreeWidgetItem* item, int columna) { return CeldaEnVentana(*f, item, columna); }
    // A double click on the document's "Cobrado" cell and the text typed, no Return.
    void Editar(QTreeWidgetItem* item, const QString& texto) {
        QTest::mouseDClick(f->windowHandle(), Qt::LeftButton, Qt::NoModifier, Celda(item, 6));
        ASSERT_TRUE(EsperarHasta([&] { return f->txtEdit->isVisible() && f->txtEdit->hasFocus(); }));
        EscribirEnVentana(f.get(), texto);
        ASSERT_EQ(f->txtEdit->text(), texto);
    }
    // The editor open over its own row with the refused text, selected, with the keyboard.
    void RechazoEnSuFila(QTreeWidgetItem* item, const QString& texto) {
        ASSERT_TRUE(EsperarHasta([&] { return f->txtEdit->hasFocus(); }));
        EXPECT_TRUE(f->txtEdit->isVisible());
        EXPECT_EQ(f->txtEdit->text(), texto);
        EXPECT_EQ(f->txtEdit->selectedText(), texto);
        EXPECT_EQ(f->ListView1->currentItem(), item);
        EXPECT_EQ(f->txtEdit->geometry().center().y(), f->ListView1->visualItemRect(item).center().y());
    }
    // The receipts this program made for a document, and what they applied.
    int Recibos(const QString& sucursal, const QString& numero) {
        return Filas("MV_APLICACION", "TC = 'CBCT' AND TCO_ORIGEN = 'FC' AND SUCURSAL_ORIGEN = ? AND NUMERO_ORIGEN = ?",
                     {sucursal, numero});
    }
    Moneda Aplicado(const QString& sucursal, const QString& numero) {
        return Moneda::DesdeVariant(c().Escalar("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC = 'CBCT' AND "
                                                "TCO_ORIGEN = 'FC' AND SUCURSAL_ORIGEN = ? AND NUMERO_ORIGEN = ?",
                                                {sucursal, numero}));
    }
    int RecibosNuevos() { return Filas("V_MV_CPTE", "TC = 'CBCT' AND COALESCE(USUARIO, '') <> 'ADMIN'"); }
};
RENDALIA_EN_AMBOS_MOTORES(TeclasDeComandoPorVentana);

} // namespace

// AUTOSERVICIO LA ESQUINA ticked, 200 typed over ALMACEN LOS ANDES' "Cobrado"
// without Return, F2: both receipts, 200 for ALMACEN, as the click on
// "  Grabar Cobranzas" does.
TEST_P(TeclasDeComandoPorVentana, F2TomaLoQueTieneElEditorAbierto) {
    Abrir();
    QTreeWidgetItem* esquina = Item(kEsquina);
    QTreeWidgetItem* andes = Item(kAndes);
    ASSERT_TRUE(esquina && andes);
    esquina->setCheckState(0, Qt::Checked);
    Editar(andes, "200");
    CajasReales cajas(dialogos);
    ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F2));
    CorrerBucle(20);
    EXPECT_EQ(cajas.textos, QStringList{QString::fromUtf8("Comprobantes Aplicados con éxito!!!")});
    EXPECT_EQ(Recibos("0005", "00000009"), 1);
    EXPECT_EQ(Recibos("0001", "00000101"), 1);
    EXPECT_EQ(Aplicado("0001", "00000101"), Moneda::DesdeEntero(200));
    EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT' AND CUENTA = (SELECT CUENTA FROM V_MV_CPTE WHERE TC = 'FC' AND "
                                 "IDCOMPROBANTE = '000100000101A') AND IMPORTE = 200"),
              1);
}

// "48.400" typed and any command key pressed (the save, the report, the
// finish, the expense, the zone move, the load): one box, the keyboard on
// the text over its row, nothing saved, opened or loaded. Put right, F2
// saves both.
TEST_P(TeclasDeComandoPorVentana, UnTextoRechazadoDetieneCadaTecla) {
    Abrir();
    QTreeWidgetItem* esquina = Item(kEsquina);
    QTreeWidgetItem* andes = Item(kAndes);
    ASSERT_TRUE(esquina && andes);
    esquina->setCheckState(0, Qt::Checked);
    const int antes = RecibosNuevos();
    struct Tecla {
        const char* nombre;
        int tecla;
        Qt::KeyboardModifiers mods;
    };
    const Tecla teclas[] = {
        {"F2", Qt::Key_F2, Qt::NoModifier},        {"F4", Qt::Key_F4, Qt::NoModifier},
        {"Ctrl+F", Qt::Key_F, Qt::ControlModifier}, {"Ctrl+G", Qt::Key_G, Qt::ControlModifier},
        {"Ctrl+M", Qt::Key_M, Qt::ControlModifier}, {"Alt+C", Qt::Key_C, Qt::AltModifier},
    };
    for (const Tecla& t : teclas) {
        SCOPED_TRACE(t.nombre);
        VentanasAbiertas ventanas;
        CajasReales cajas(dialogos);
        Editar(andes, "48.400");
        ASSERT_TRUE(TeclaAlTeclado(t.tecla, t.mods));
        CorrerBucle(300); // a button's Alt key clicks it a moment later
        ASSERT_EQ(cajas.textos.size(), 1) << cajas.textos.join(" | ").toStdString();
        EXPECT_TRUE(cajas.textos[0].contains(QString::fromUtf8("¿cuál quiso decir?"))) << cajas.textos[0].toStdString();
        RechazoEnSuFila(andes, "48.400");
        EXPECT_TRUE(ventanas.nombres.isEmpty()) << ventanas.nombres.join(" ").toStdString();
        EXPECT_EQ(RecibosNuevos(), antes);
        EXPECT_EQ(esquina->checkState(0), Qt::Checked) << "the route was not loaded again";
        EXPECT_EQ(andes->checkState(0), Qt::Unchecked);
        ASSERT_TRUE(TeclaAlTeclado(Qt::Key_Escape));
        ASSERT_TRUE(f->txtEdit->isHidden());
    }

    CajasReales cajas(dialogos);
    Editar(andes, "48.400");
    ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F2));
    ASSERT_EQ(cajas.textos.size(), 1);
    RechazoEnSuFila(andes, "48.400");
    EscribirEnVentana(f.get(), "150");
    ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F2));
    CorrerBucle(20);
    ASSERT_EQ(cajas.textos.size(), 2) << cajas.textos.join(" | ").toStdString();
    EXPECT_EQ(cajas.textos[1], QString::fromUtf8("Comprobantes Aplicados con éxito!!!"));
    EXPECT_EQ(Recibos("0005", "00000009"), 1);
    EXPECT_EQ(Aplicado("0001", "00000101"), Moneda::DesdeEntero(150));
}

// Less than a cent refused, and its advice followed: Esc and the document
// unchecked. F2 then saves the rest and names nothing.
TEST_P(TeclasDeComandoPorVentana, ElConsejoDelCentavoNoCobraElComprobante) {
    Abrir();
    QTreeWidgetItem* esquina = Item(kEsquina);
    QTreeWidgetItem* andes = Item(kAndes);
    ASSERT_TRUE(esquina && andes);
    esquina->setCheckState(0, Qt::Checked);
    andes->setCheckState(0, Qt::Checked);
    CajasReales cajas(dialogos);
    Editar(andes, "0,001");
    ASSERT_TRUE(TeclaAlTeclado(Qt::Key_Return));
    ASSERT_EQ(cajas.textos.size(), 1);
    EXPECT_EQ(cajas.textos[0], QString::fromUtf8("\"0,001\" da 0,001: el importe cobrado debe ser de al menos un "
                                                 "centavo (0,01). Corríjalo, o pulse Esc y, si el comprobante está "
                                                 "marcado, desmárquelo para no cobrarlo."));
    RechazoEnSuFila(andes, "0,001");
    ASSERT_TRUE(TeclaAlTeclado(Qt::Key_Escape));
    ASSERT_TRUE(f->txtEdit->isHidden());
    EXPECT_EQ(andes->checkState(0), Qt::Checked) << "Esc leaves the document as it was";
    andes->setCheckState(0, Qt::Unchecked);
    ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F2));
    CorrerBucle(20);
    ASSERT_EQ(cajas.textos.size(), 2) << cajas.textos.join(" | ").toStdString();
    EXPECT_EQ(cajas.textos[1], QString::fromUtf8("Comprobantes Aplicados con éxito!!!"));
    EXPECT_EQ(Recibos("0005", "00000009"), 1);
    EXPECT_EQ(Recibos("0001", "00000101"), 0);
}

// Salesman 1 loaded, "2" typed in "Vendedor" without loading: "  Reporte"
// and F4 refuse, as the save does, and open nothing; loaded, the report of
// salesman 2 opens.
TEST_P(TeclasDeComandoPorVentana, ElReporteNoMezclaDosRutas) {
    Abrir();
    const QString esperado = QString::fromUtf8(
        "El vendedor o la fecha ya no son los de la ruta cargada (vendedor 1, fecha 10/03/2026). No se abrió el "
        "reporte: vuelva a cargar la ruta con \"Cargar Datos >>>\".");
    // Ctrl+A is the menu's here: the code is erased key by key.
    ClicEnVentana(f->txtfields[1]);
    TeclaEnVentana(f->txtfields[1], Qt::Key_End);
    for (int i = 0; i < 4; ++i) TeclaEnVentana(f->txtfields[1], Qt::Key_Backspace);
    EscribirEnVentana(f.get(), "2");
    ASSERT_EQ(f->Vendedor().trimmed(), "2");
    {
        VentanasAbiertas ventanas;
        CajasReales cajas(dialogos);
        ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F4));
        CorrerBucle(50);
        ClicEnVentana(f->CmdReporte);
        CorrerBucle(50);
        EXPECT_EQ(cajas.textos, (QStringList{esperado, esperado}));
        EXPECT_TRUE(ventanas.nombres.isEmpty()) << ventanas.nombres.join(" ").toStdString();
    }
    ClicEnVentana(f->CmdBuscar);
    ASSERT_TRUE(EsperarHasta([&] { return f->Planilla().vendedorRuta.trimmed() == "2"; }));
    F4AbreElReporte();
}

// Before any load F4 loads the fields' route first: the report opens with
// that route's documents and their balance, not an empty list's 0,00.
TEST_P(TeclasDeComandoPorVentana, ElReporteAntesDeCargarCargaLaRutaDeLosCampos) {
    MostrarActiva(f.get());
    f->txtfields[1]->setText("1");
    f->txtfields[0]->setText(kFechaRuta);
    ASSERT_FALSE(f->Planilla().rutaCargada);
    F4AbreElReporte();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(f->Planilla().rutaCargada);
    EXPECT_EQ(f->Planilla().vendedorRuta.trimmed(), "1");
    EXPECT_GT(f->ListView1->topLevelItemCount(), 0) << "the route's documents, whose balance the report sums";
}

// "Finalizar Reparto" (Ctrl+F) before any load: asked, the fields' route
// loaded by its save, and finished. Answered No, nothing is loaded or
// finished; a salesman with nothing on the route is refused once loaded.
TEST_P(TeclasDeComandoPorVentana, FinalizarAntesDeCargarPreguntaCargaYFinaliza) {
    auto finalizada = [this] {
        return Filas("MV_VIAJES", "IDCOMPROBANTE = ? AND FECHA_FINALIZACION IS NOT NULL", {kFechaRuta});
    };
    ASSERT_EQ(Filas("MV_VIAJES", "IDCOMPROBANTE = ?", {kFechaRuta}), 1);
    const QString pregunta = QString::fromUtf8(
        "Este proceso Finaliza el reparto, ya no será posible modificarlo\r\nDesea finalizar el reparto?");
    struct Caso {
        const char* nombre;
        QString vendedor;
        int respuesta;
        QStringList textos;
        bool cargada;
        int finalizadas;
    };
    const Caso casos[] = {
        {"answered No", "1", Respuesta::No, {pregunta}, false, 0},
        {"salesman 3, nothing on the route",
         "3",
         Respuesta::Si,
         {pregunta, QString::fromUtf8("No se finalizó el reparto: el vendedor 3 no tiene comprobantes en el "
                                      "reparto del ") +
                        kFechaRuta + "."},
         true,
         0},
        {"salesman 1", "1", Respuesta::Si, {pregunta, "EL REPARTO HA SIDO FINALIZADO"}, true, 1},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        f = std::make_unique<FrmCobranzasReparto>();
        f->Inicializa();
        f->UNegocioActual = "1";
        gSesion().caja = "1";
        f->txtfields[1]->setText(caso.vendedor);
        f->txtfields[0]->setText(kFechaRuta);
        MostrarActiva(f.get());
        dialogos->mostrados.clear();
        dialogos->respuestas << caso.respuesta;
        ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F, Qt::ControlModifier));
        QStringList textos;
        for (const auto& m : dialogos->mostrados) textos << m.texto;
        EXPECT_EQ(textos, caso.textos);
        EXPECT_EQ(f->Planilla().rutaCargada, caso.cargada);
        if (caso.cargada) {
            EXPECT_EQ(f->Planilla().vendedorRuta.trimmed(), caso.vendedor);
            EXPECT_EQ(f->ListView1->topLevelItemCount() > 1, caso.vendedor == "1") << "the route loaded is shown";
        }
        EXPECT_EQ(finalizada(), caso.finalizadas);
        dialogos->respuestas.clear();
    }
}

// A concept typed "null" in "Modificar Valores" is the word in the receipt:
// its header's comment and both entry lines' detail.
TEST_P(TeclasDeComandoPorVentana, UnConceptoNullSeGuardaComoSeTecleo) {
    Abrir();
    QTreeWidgetItem* andes = Item(kAndes);
    ASSERT_TRUE(andes);
    for (const QString& concepto : {QString("null"), QString("NULL d'Angelo")}) {
        SCOPED_TRACE(concepto.toStdString());
        bool abierto = false;
        QTimer reloj;
        reloj.setInterval(10);
        QObject::connect(&reloj, &QTimer::timeout, [&] {
            auto* d = qobject_cast<FrmModificaImporte*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            reloj.stop();
            abierto = true;
            ActivarVentana(d);
            ClicEnVentana(d->txtImporte);
            TeclaEnVentana(d->txtImporte, Qt::Key_A, Qt::ControlModifier);
            EscribirEnVentana(d, "100");
            ClicEnVentana(d->TxtObservaciones);
            TeclaEnVentana(d->TxtObservaciones, Qt::Key_A, Qt::ControlModifier);
            EscribirEnVentana(d, concepto);
            TeclaEnVentana(d->TxtObservaciones, Qt::Key_Return); // the default button: "&Aceptar"
        });
        reloj.start();
        QTest::mouseDClick(f->windowHandle(), Qt::LeftButton, Qt::NoModifier, Celda(andes = Item(kAndes), 1));
        ASSERT_TRUE(EsperarHasta([&] { return abierto && !QApplication::activeModalWidget(); }));
        reloj.stop();
        ASSERT_EQ(andes->checkState(0), Qt::Checked);
        CajasReales cajas(dialogos);
        ActivarVentana(f.get());
        ASSERT_TRUE(EsperarHasta([&] { return VentanaConElTeclado() == f->windowHandle(); }));
        ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F2));
        CorrerBucle(20);
        EXPECT_EQ(cajas.textos, QStringList{QString::fromUtf8("Comprobantes Aplicados con éxito!!!")});
        EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT' AND COMENTARIOS = ?", {concepto}), 1);
        EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CBCT' AND DETALLE = ?", {concepto}), 2);
    }
}
