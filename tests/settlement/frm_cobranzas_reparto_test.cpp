// The main settlement form offscreen on the demo route, on both engines:
// load, check, edit and total; the amount dialog with formulas.

#include "anulaciones.h"
#include "base_prueba.h"
#include "cartel.h"
#include "demo_bd.h"
#include "carga_ruta.h"
#include "cobranzas_ruta.h"
#include "configuracion.h"
#include "fixture_cobranzas.h"
#include "formatos.h"
#include "frm_cobranzas_reparto.h"
#include "ruta_en_formulario.h"
#include "consultas_caja.h"
#include "estilo_form.h"
#include "frm_modifica_importe.h"
#include "frmbilletes.h"
#include "frmsalidacaja.h"
#include "sesion.h"
#include "esquema_bd.h"
#include "proxy_corte.h"
#include "servidor_propio.h"
#include "dll_display.h"
#include "intermediario_tcp.h"
#include "config_form.h"
#include "lib_clscons3.h"
#include "lib_frmcons3.h"
#include "operador.h"
#include "puerta_eventos.h"
#include "registro_errores.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextDocument>
#include <QTest>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QHeaderView>
#include <QStatusBar>
#include <QStyleOptionComboBox>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QWindow>
#include <QToolTip>
#include <QTreeWidget>
#include <QTest>
#include <algorithm>
#include <optional>
#include <QDialog>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <future>
#include <stdexcept>
#include <thread>
#include "qstring_gtest.h"

// qt_sendShortcutOverrideEvent (declared by QTest): the platform's shortcut
// path, a shortcut-override event to the focus object, then the shortcut
// map. True when a shortcut ran.

namespace {

const QString kAnticipo =
    "EL IMPORTE INGRESADO SUPERA EL SALDO DEL COMPROBANTE , EL SISTEMA GENERARÁ UN ANTICIPO";

// The amount dialog as the operator would answer it, without a window.
class DialogoGuion : public FrmModificaImporte {
public:
    DialogoGuion(QWidget* padre, QString formula, bool aceptar, QString* propuesta)
        : FrmModificaImporte(padre), formula_(std::move(formula)), aceptar_(aceptar), propuesta_(propuesta) {}
    int exec() override {
        Cargar();
        if (propuesta_) *propuesta_ = txtImporte->text();
        if (!aceptar_) {
            Cancelar();
            return 0;
        }
        txtImporte->setText(formula_);
        Aceptar();
        return pAcepto;
    }

private:
    QString formula_;
    bool aceptar_;
    QString* propuesta_;
};

// The amount dialog shown, a text typed and accepted (Enter first when
// asked); what it was left with is noted before it is cancelled.
class DialogoVisto : public FrmModificaImporte {
public:
    struct Visto {
        QString quedo;
        bool acepto = true, abierto = false;
    };
    DialogoVisto(QWidget* padre, QString texto, bool enter, Visto* visto)
        : FrmModificaImporte(padre), texto_(std::move(texto)), enter_(enter), visto_(visto) {}
    int exec() override {
        Cargar();
        show();
        txtImporte->setText(texto_);
        if (enter_) { // works it out, then the default button
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
            QCoreApplication::sendEvent(txtImporte, &enter);
        }
        Aceptar();
        visto_->quedo = txtImporte->text();
        visto_->acepto = pAcepto;
        visto_->abierto = isVisible();
        Cancelar();
        return 0;
    }

private:
    QString texto_;
    bool enter_;
    Visto* visto_;
};

class FormPrueba : public BasePrueba {
protected:
    std::unique_ptr<FrmCobranzasReparto> f;
    int grabados = 0;
    QString propuesta;
    // The day of the demo the test built, as the date field shows it: the
    // clock may have passed midnight since it was built.
    QString hoy;

    void CargarDemo() {
        DemoBD::Cargar(c());
        hoy = DemoBD::DiaDeLaDemo(c()).toString("dd/MM/yyyy");
    }
    void CargarRuta(const QString& vendedor = "1") {
        CargarDemo();
        f = std::make_unique<FrmCobranzasReparto>();
        f->Inicializa();
        f->FijarComando("CmdCobrar", [this](FrmCobranzasReparto&) { ++grabados; });
        f->txtfields[1]->setText(vendedor);
        f->txtfields[0]->setText(hoy);
        f->CmdBuscar_Click();
    }
    void Responder(const QString& formula, bool aceptar = true) {
        f->crearDialogoImporte = [this, formula, aceptar](QWidget* p) {
            return std::make_unique<DialogoGuion>(p, formula, aceptar, &propuesta);
        };
    }
    QTreeWidgetItem* Item(const QString& comprobante) {
        for (int i = 0; i < f->ListView1->topLevelItemCount(); ++i)
            if (f->ListView1->topLevelItem(i)->text(2) == comprobante) return f->ListView1->topLevelItem(i);
        return nullptr;
    }
    QTreeWidgetItem* Totales() {
        for (int i = 0; i < f->ListView1->topLevelItemCount(); ++i)
            if (f->ListView1->topLevelItem(i)->text(1) == "TOTALES ") return f->ListView1->topLevelItem(i);
        return nullptr;
    }
    const FilaDocumento& Fila(QTreeWidgetItem* item) { return f->Planilla().documentos[f->FilaDeItem(item)]; }
    void Enter(QWidget* w) {
        QKeyEvent k(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QCoreApplication::sendEvent(w, &k);
    }
};

TEST_P(FormPrueba, CargaMarcaEditaYTotalizaLaRutaDeDemostracion) {
    CargarRuta();
    ASSERT_EQ(f->ListView1->topLevelItemCount(), 8);
    EXPECT_EQ(f->ListView1->columnCount(), 11);
    EXPECT_EQ(f->ListView1->headerItem()->text(2), "Comprobante");
    EXPECT_EQ(f->ListView2->topLevelItemCount(), 1);
    EXPECT_EQ(f->ListView3->topLevelItemCount(), 1);
    // "DETALLE DE REMITOS": one row per note and line amount, "Importe" the
    // line amount, the bulks and kilograms of those lines summed.
    QStringList remitos;
    for (int i = 0; i < f->lstResumen->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = f->lstResumen->topLevelItem(i);
        remitos << it->text(2) + "|" + it->text(4).trimmed() + "|" + it->text(5).trimmed() + "|" + it->text(6).trimmed();
    }
    remitos.sort(); // the server's order
    EXPECT_EQ(remitos, (QStringList{"000100000301R|10,00|50,00|1.699,00", "000100000301R|10,00|50,00|1.700,00",
                                    "000100000301R|4,00|20,00|1.552,50", "000100000303R|2,00|10,00|1.800,00",
                                    "000100000303R|4,00|20,00|1.700,00"}));
    EXPECT_EQ(f->lstResumen->headerItem()->text(6), "Importe");
    EXPECT_EQ(f->LblTotal->text(), f->Planilla().TextoTotales());
    EXPECT_TRUE(f->HayError) << "a load leaves the error flag set, whole or not";
    EXPECT_FALSE(f->CmdCobrar->isEnabled());

    // Check box: the balance is proposed, with the full concept.
    QTreeWidgetItem* fc102 = Item("FC 000100000102A");
    ASSERT_TRUE(fc102);
    fc102->setCheckState(0, Qt::Checked);
    EXPECT_EQ(fc102->text(6), "     188.800,00");
    EXPECT_EQ(fc102->text(7), "SUPERMERCADO EL SOL S.A. (0002) Cob. FC 000100000102A");
    EXPECT_TRUE(f->CmdCobrar->isEnabled());

    // The amount dialog: a formula is worked out and becomes the amount.
    QTreeWidgetItem* fc101 = Item("FC 000100000101A");
    ASSERT_TRUE(fc101);
    Responder("1000*2+500");
    f->ListView1->setCurrentItem(fc101);
    f->ListView1_DblClick(0);
    EXPECT_EQ(fc101->checkState(0), Qt::Checked);
    EXPECT_EQ(fc101->text(6), "2500"); // plain text, as the editors write it
    EXPECT_EQ(Fila(fc101).Cobrado(), Moneda::DesdeTexto("2500"));
    EXPECT_EQ(fc101->text(7), Fila(fc101).ConceptoCorto());
    EXPECT_EQ(f->lblestados->text(), "...");

    // Above the balance: accepted, with the advance warning.
    Responder("9999999");
    f->ListView1_DblClick(0);
    EXPECT_EQ(f->lblestados->text(), kAnticipo);
    EXPECT_EQ(fc101->text(6), "9999999");
    // A click on an item clears the warning.
    Q_EMIT f->ListView1->itemClicked(fc101, 0);
    EXPECT_EQ(f->lblestados->text(), "");

    // Cancelling changes nothing; the proposal is the amount already entered.
    Responder("1", false);
    f->ListView1_DblClick(3);
    EXPECT_EQ(propuesta, "9999999,00"); // configured decimals, no grouping
    EXPECT_EQ(fc101->text(6), "9999999");

    // In-place editor on the Cobrado column.
    QTreeWidgetItem* fc103 = Item("FC 000100000103A");
    ASSERT_TRUE(fc103);
    f->ListView1->setCurrentItem(fc103);
    f->ListView1_DblClick(6);
    ASSERT_FALSE(f->txtEdit->isHidden());
    EXPECT_EQ(f->txtEdit->text(), "0");
    f->txtEdit->setText("150");
    Enter(f->txtEdit);
    EXPECT_TRUE(f->txtEdit->isHidden());
    EXPECT_EQ(fc103->checkState(0), Qt::Checked);
    EXPECT_EQ(fc103->text(6), "150");
    EXPECT_EQ(fc103->text(7), Fila(fc103).ConceptoCorto());

    // Unchecking resets amount and concept.
    fc103->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(fc103->text(6), "0");
    EXPECT_EQ(fc103->text(7), "");

    // Marking all: every document with something to collect, never the
    // totals row nor the credit note (balance 0).
    f->CmdMarcarTodos->click();
    int sinSaldo = 0;
    for (int i = 0; i < f->ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = f->ListView1->topLevelItem(i);
        if (it == Totales()) continue;
        if (!Fila(it).TieneSaldo()) {
            ++sinSaldo;
            EXPECT_EQ(it->checkState(0), Qt::Unchecked) << i;
            EXPECT_EQ(it->text(6), "0") << i;
            continue;
        }
        EXPECT_EQ(it->checkState(0), Qt::Checked) << i;
        EXPECT_EQ(it->text(6), it->text(5)) << i;
    }
    EXPECT_EQ(sinSaldo, 1);
    EXPECT_EQ(f->Planilla().DocumentosACobrar().size(), 6);
    EXPECT_EQ(CobranzasAGrabarDe(f->Planilla()).size(), 6) << "the save gets nothing at zero";
    f->CmdCobrar->click();
    EXPECT_EQ(grabados, 1);
    f->CmdDesmarcarTodos->click();
    EXPECT_FALSE(f->Planilla().HayMarcados());
    EXPECT_FALSE(f->CmdCobrar->isEnabled());
    EXPECT_TRUE(dialogos->mostrados.isEmpty());

    if (!qEnvironmentVariableIsEmpty("RENDALIA_CAPTURA") && GetParam() == Motor::SQLite) {
        fc102->setCheckState(0, Qt::Checked);
        f->resize(1400, 800);
        f->show();
        f->grab().save(qEnvironmentVariable("RENDALIA_CAPTURA"));
    }
}

TEST_P(FormPrueba, LaFilaDeTotalesNuncaSeMarca) {
    CargarRuta();
    QTreeWidgetItem* t = Totales();
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->flags() & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(t->data(0, Qt::CheckStateRole).isValid());
    // Even forced from code, the check does not stay and nothing is collected.
    t->setCheckState(0, Qt::Checked);
    EXPECT_FALSE(t->data(0, Qt::CheckStateRole).isValid());
    f->MarcarDesmarcar(true);
    EXPECT_FALSE(Fila(t).marcado);
    // Neither the dialog nor the editor touch it.
    Responder("500");
    f->ListView1->setCurrentItem(t);
    f->ListView1_DblClick(0);
    f->ListView1_DblClick(6);
    EXPECT_TRUE(f->txtEdit->isHidden());
    EXPECT_FALSE(Fila(t).marcado);
    for (int i : f->Planilla().DocumentosACobrar()) EXPECT_FALSE(f->Planilla().documentos[i].EsTotales());

    // An annulled document refuses its check box with a message.
    f->MarcarDesmarcar(false);
    QTreeWidgetItem* anulado = Item("FC 000100000103A");
    ASSERT_TRUE(anulado);
    f->Planilla().documentos[f->FilaDeItem(anulado)].tag = "ya_anulada";
    anulado->setCheckState(0, Qt::Checked);
    EXPECT_EQ(anulado->checkState(0), Qt::Unchecked);
    EXPECT_EQ(anulado->text(6), "0");
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, "El comprobante que intenta asignar se encuentra anulado!!!");
    EXPECT_EQ(dialogos->mostrados[0].titulo, "Aviso al operador");
}

TEST_P(FormPrueba, EnterActuaSobreElDocumentoSeleccionado) {
    CargarRuta();
    // The mouse last rested over the Cobrado cell of another document.
    QTreeWidgetItem* otro = Item("FC 000100000102A");
    QTreeWidgetItem* sel = Item("FC 000100000101A");
    ASSERT_TRUE(otro && sel);
    otro->setCheckState(0, Qt::Checked);
    f->ListView1->setCurrentItem(sel);
    Responder("321");
    Enter(f->ListView1);
    // The dialog proposed the selected document's own balance and wrote into it.
    EXPECT_EQ(propuesta, FmtMoneda(Fila(sel).saldo.TextoSql(), -1, false));
    EXPECT_FALSE(propuesta.contains('.'));
    EXPECT_EQ(sel->text(6), "321");
    EXPECT_EQ(otro->text(6), "     188.800,00");
    EXPECT_TRUE(f->txtEdit->isHidden());
}

TEST_P(FormPrueba, LosErroresDeLosEventosSeInformanYElFormularioSigue) {
    CargarRuta();
    f->crearDialogoImporte = [](QWidget*) -> std::unique_ptr<FrmModificaImporte> {
        throw std::runtime_error("falla del dialogo");
    };
    ASSERT_TRUE(Item("FC 000100000101A"));
    f->ListView1->setCurrentItem(Item("FC 000100000101A"));
    Enter(f->ListView1);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains("falla del dialogo"));
    f->FijarComando("CmdReporte", [](FrmCobranzasReparto&) { throw std::runtime_error("sin reporte"); });
    f->EjecutarComando("CmdReporte");
    ASSERT_EQ(dialogos->mostrados.size(), 2);
    // Still usable: a load after the failures works.
    f->CmdBuscar_Click();
    EXPECT_EQ(f->ListView1->topLevelItemCount(), 8);
    EXPECT_TRUE(f->centralWidget()->isEnabled());
}

TEST_P(FormPrueba, OrdenSeleccionYBusqueda) {
    CargarRuta();
    // Click: the tags of the reprint and detail buttons.
    f->FijarComando("CmdReimprimir", [](FrmCobranzasReparto&) {});
    ASSERT_TRUE(Item("FC 000100000102A"));
    f->ListView1->setCurrentItem(Item("FC 000100000102A"));
    f->ListView1_Click();
    EXPECT_EQ(f->CmdReimprimir->property("Tag").toString(), "FC  000100000102A");
    EXPECT_TRUE(f->CmdReimprimir->isEnabled());
    EXPECT_EQ(f->CmdCtaCte->property("Tag").toString(), "1120100002");
    f->ListView1->setCurrentItem(Totales());
    f->ListView1_Click();
    EXPECT_EQ(f->CmdReimprimir->property("Tag").toString(), "FC  000100000102A");

    // Loading another route (salesman 3 has none today) forgets the document:
    // the reprint is disabled and its command finds nothing to print.
    QStringList reimpresos;
    f->FijarComando("CmdReimprimir", [&reimpresos](FrmCobranzasReparto& g) {
        if (!g.CmdReimprimir->property("Tag").toString().trimmed().isEmpty())
            reimpresos << g.CmdReimprimir->property("Tag").toString();
    });
    f->ListView1->setCurrentItem(Item("FC 000100000102A"));
    f->ListView1_Click();
    f->txtfields[1]->setText("3");
    f->CmdBuscar_Click();
    EXPECT_TRUE(f->CmdReimprimir->property("Tag").toString().trimmed().isEmpty());
    EXPECT_FALSE(f->CmdReimprimir->isEnabled());
    EXPECT_TRUE(f->CmdCtaCte->property("Tag").toString().isEmpty());
    f->CmdReimprimir->click();
    f->EjecutarComando("CmdReimprimir");
    EXPECT_TRUE(reimpresos.isEmpty());
    // Salesman 1 again: nothing selected until a click.
    f->txtfields[1]->setText("1");
    f->CmdBuscar_Click();
    EXPECT_FALSE(f->CmdReimprimir->isEnabled());
    ASSERT_TRUE(Item("FC 000100000102A"));
    f->ListView1->setCurrentItem(Item("FC 000100000102A"));
    f->ListView1_Click();
    f->CmdReimprimir->click();
    EXPECT_EQ(reimpresos, QStringList{"FC  000100000102A"});

    // Header clicks toggle one order for the whole list.
    f->ListView1_ColumnClick(2);
    const QString primero = f->ListView1->topLevelItem(0)->text(2);
    f->ListView1_ColumnClick(2);
    EXPECT_NE(f->ListView1->topLevelItem(0)->text(2), primero);
    f->ListView1_ColumnClick(2);
    EXPECT_EQ(f->ListView1->topLevelItem(0)->text(2), primero);

    // Search by customer, from the first item in the list's order.
    f->txtBusqueda->setText("el sol");
    EXPECT_TRUE(f->ListView1->currentItem()->text(1).contains("EL SOL"));
    f->txtBusqueda->setText("TOT");
    EXPECT_EQ(f->ListView1->currentItem(), Totales());
    f->txtBusqueda->setText("   ");
    EXPECT_EQ(f->ListView1->currentItem(), Totales());

    EXPECT_EQ(f->IndiceColumna("importe original"), 4);
    EXPECT_EQ(f->IndiceColumna("Importe"), 0);
}

TEST_P(FormPrueba, CamposDeVendedorYFecha) {
    CargarDemo();
    FrmCobranzasReparto forma;
    forma.Inicializa();
    EXPECT_EQ(forma.CmbMediosDePago->itemText(0), "(Debe Seleccionar una Cuenta)");
    EXPECT_EQ(forma.CuentaSeleccionada(), "NO_SELECCIONADA");
    EXPECT_GT(forma.CmbMediosDePago->count(), 1);
    // Commands: the cash box's, the save's, the launches and the reports are wired.
    EXPECT_TRUE(forma.CmdGasto->isEnabled());
    EXPECT_TRUE(forma.CmdBilletes->isEnabled());
    EXPECT_TRUE(forma.CmdBorrar->isEnabled());
    EXPECT_TRUE(forma.MnuGrabar->isEnabled());
    EXPECT_TRUE(forma.CmdReporte->isEnabled());
    ASSERT_TRUE(forma.findChild<QAction*>("MnuFactura"));
    EXPECT_TRUE(forma.findChild<QAction*>("MnuFactura")->isEnabled());

    struct Caso {
        QString fecha, mensaje;
    };
    const QList<Caso> casos{
        {hoy, ""},
        {"31/02/2026", "Debe ingresar un formato de fecha válido."},
        {"abc", "Debe ingresar un formato de fecha válido."},
        {"01/01/2030", "La fecha ingresada no respeta los rangos informados en la configuración"},
    };
    for (const Caso& caso : casos) {
        dialogos->mostrados.clear();
        forma.txtfields[0]->setText(caso.fecha);
        EXPECT_EQ(forma.CampoValida(forma.txtfields[0]), caso.mensaje.isEmpty()) << caso.fecha.toStdString();
        EXPECT_EQ(forma.HayError, !caso.mensaje.isEmpty());
        bool visto = false;
        for (const auto& m : dialogos->mostrados) visto = visto || m.texto == caso.mensaje;
        EXPECT_EQ(visto, !caso.mensaje.isEmpty()) << caso.fecha.toStdString();
    }

    // Right click on the salesman field: the look-up's choice, trimmed.
    forma.consultaVendedor = [](QWidget*) { return QString(" 2 "); };
    QMouseEvent clic(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::RightButton, Qt::RightButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(forma.txtfields[1], &clic);
    EXPECT_EQ(forma.txtfields[1]->text(), "2");
    // A cancelled look-up leaves the field alone.
    forma.consultaVendedor = [](QWidget*) { return QString(); };
    forma.BuscarCampo();
    EXPECT_EQ(forma.txtfields[1]->text(), "2");
}

TEST_P(FormPrueba, PendientesDeFacturar) {
    CargarDemo();
    const QDate dia = DemoBD::DiaDeLaDemo(c());
    FrmCobranzasReparto forma;
    forma.ValidaSinFacturar();
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    for (const QString n : {"00000901", "00000902"})
        c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, CUENTA, IDVENDEDOR, "
                     "FINALIZADA, ANULADA) VALUES (?, 'NP', ?, '0001', ?, 'X', '1120100002', '   1', 0, 0)",
                     {dia, "0001" + n + "X", n});
    dialogos->respuestas << Respuesta::No;
    forma.ValidaSinFacturar();
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].titulo, "HAY PENDIENTES DE FACTURAR");
    EXPECT_EQ(dialogos->mostrados[0].texto.count("   1\r\n"), 1); // one line per date and salesman
    EXPECT_TRUE(dialogos->mostrados[0].texto.endsWith("-Desea facturarlos ahora?"));
}

// Without the clean-up procedure in the database nothing is sent, nothing
// is shown and no error row is written.
TEST_P(FormPrueba, SinElProcedimientoDeLimpiezaNoSeHaceNada) {
    CargarDemo();
    FrmCobranzasReparto forma;
    const int errores = Filas("AUX_ERR");
    forma.VerSiHayCBDuplicadas();
    EXPECT_EQ(Filas("AUX_ERR"), errores);
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

void Tecla(QWidget* w, int tecla, const QString& texto) {
    QKeyEvent pulsada(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &pulsada);
}

void ClicDerecho(QWidget* w) {
    const QPointF p(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent pulsado(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(w, &pulsado);
}

// A banner whose operator types into the form and right-clicks the
// salesman (its look-up) while it loads, then presses Cancel.
class CartelCancelar : public Cartel {
public:
    FrmCobranzasReparto* forma = nullptr;
    int lineas = 0;
    int documentosEnLista = -1; // what the documents list showed meanwhile
    void CartelInicio(const QString&, int) override {}
    void CartelMostrar(bool& cancelado, const std::optional<QVariant>&, const std::optional<QVariant>&,
                       const std::optional<QVariant>&) override {
        if (lineas++ == 0) {
            documentosEnLista = forma->ListView1->topLevelItemCount();
            Tecla(forma->txtfields[1], Qt::Key_7, "7");
            Tecla(forma->ListView1, Qt::Key_Space, " ");
            ClicDerecho(forma->txtfields[1]);
        }
        cancelado = true;
    }
    void CartelCerrar() override {}
    void Siempre_Visible(bool) override {}
};

// The form takes no input while it loads (neither keys nor clicks reach its
// controls), and does again after. Meanwhile the lists keep the last route;
// a cancelled load then shows what it read (nothing).
TEST_P(FormPrueba, CargaCanceladaConElFormularioBloqueado) {
    CargarRuta();
    const int documentos = f->ListView1->topLevelItemCount();
    ASSERT_GT(documentos, 1);
    const QString vendedor = f->txtfields[1]->text();
    int consultas = 0;
    f->consultaVendedor = [&](QWidget*) { return ++consultas, QString(); };
    auto cartel = std::make_shared<CartelCancelar>();
    cartel->forma = f.get();
    InstalarCartel(cartel);
    f->CmdBuscar_Click();
    InstalarCartel(nullptr);
    EXPECT_GT(cartel->lineas, 0);
    EXPECT_EQ(cartel->documentosEnLista, documentos);
    EXPECT_EQ(f->ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(f->txtfields[1]->text(), vendedor);
    EXPECT_EQ(consultas, 0);
    EXPECT_TRUE(f->HayError);
    EXPECT_TRUE(f->centralWidget()->isEnabled());
    EXPECT_TRUE(f->menuBar()->isEnabled());
    ClicDerecho(f->txtfields[1]);
    EXPECT_EQ(consultas, 1) << "input reaches the form again after the load";
}

// Counts the paints of the widgets it watches.
class Pinturas : public QObject {
public:
    QMap<QObject*, int> veces;
    void Vigilar(QWidget* w) {
        w->installEventFilter(this);
        veces[w] = 0;
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++veces[o];
        return false;
    }
};

// Shown, the window paints at a load what the load changed, once: the
// lists, not the controls around them; the focus stays where it was.
TEST_P(FormPrueba, LaCargaPintaSoloLasListasUnaVez) {
    CargarRuta();
    f->resize(1200, 700);
    f->show();
    for (int i = 0; i < 20 && !f->windowHandle()->isExposed(); ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(f->windowHandle()->isExposed());
    f->activateWindow();
    QCoreApplication::processEvents();
    f->txtfields[1]->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), f->txtfields[1]);
    Pinturas p;
    for (QWidget* w : {static_cast<QWidget*>(f->CmdSalir), static_cast<QWidget*>(f->txtBusqueda),
                       static_cast<QWidget*>(f->CmdBuscar), f->ListView1->viewport(), f->ListView3->viewport()})
        p.Vigilar(w);
    f->CmdBuscar_Click();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(p.veces[f->CmdSalir], 0);
    EXPECT_EQ(p.veces[f->txtBusqueda], 0);
    EXPECT_EQ(p.veces[f->CmdBuscar], 0);
    EXPECT_EQ(p.veces[f->ListView1->viewport()], 1);
    EXPECT_EQ(p.veces[f->ListView3->viewport()], 1);
    EXPECT_EQ(QApplication::focusWidget(), f->txtfields[1]) << "the focus stays where it was";
    f->hide();
}

// A new window's first route, long enough for the documents list to scroll:
// its lists are fitted once, to the room their headers and scroll bars leave
// them, and the paint that follows neither fits them again nor changes a
// width. Afterwards the window made taller only fits nothing; wider, it does.
TEST_P(FormPrueba, LaPrimeraCargaDeUnaVentanaNuevaAjustaLasListasUnaVez) {
    CargarDemo();
    DemoBD::CargarGrande(c(), 1200, 600, 300, DemoBD::DiaDeLaDemo(c()));
    f = std::make_unique<FrmCobranzasReparto>();
    f->Inicializa();
    f->txtfields[1]->setText("1");
    f->txtfields[0]->setText(hoy);
    f->resize(1200, 600);
    f->show();
    for (int i = 0; i < 20 && !f->windowHandle()->isExposed(); ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(f->windowHandle()->isExposed());
    QCoreApplication::processEvents();
    ASSERT_TRUE(f->ListView1->isHeaderHidden()) << "no columns before the first load";
    const QList<QTreeWidget*> listas{f->ListView1, f->ListView2, f->ListView3, f->lstResumen};
    // Each list is painted once: neither a width the fit set nor a scroll
    // bar it showed or hid paints a list again after the load's paint.
    Pinturas p;
    for (QTreeWidget* l : listas) p.Vigilar(l->viewport());
    const int antes = f->VecesAjustadas();
    f->CmdBuscar_Click();
    ASSERT_GT(f->ListView1->topLevelItemCount(), 300);
    EXPECT_TRUE(f->ListView1->verticalScrollBar()->isVisible()) << "shown by the load, not by its paint";
    const auto barras = [&] {
        QList<bool> r;
        for (QTreeWidget* l : listas) r << l->horizontalScrollBar()->isVisible() << l->verticalScrollBar()->isVisible();
        return r;
    };
    const auto anchos = [&] {
        QList<int> r;
        for (QTreeWidget* l : listas)
            for (int c = 0; c < l->columnCount(); ++c) r << l->columnWidth(c);
        return r;
    };
    const QList<bool> barrasCargadas = barras();
    const QList<int> anchosCargados = anchos();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(f->VecesAjustadas() - antes, 1);
    EXPECT_EQ(anchos(), anchosCargados) << "the paint changes no width";
    EXPECT_EQ(barras(), barrasCargadas) << "the scroll bars as the load left them";
    for (QTreeWidget* l : listas) EXPECT_EQ(p.veces[l->viewport()], 1) << qPrintable(l->objectName());

    const int cargada = f->VecesAjustadas();
    f->resize(1200, 700);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_TRUE(f->ListView1->verticalScrollBar()->isVisible());
    EXPECT_EQ(f->VecesAjustadas(), cargada) << "a taller window leaves the widths as they are";
    f->resize(1300, 700);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_GT(f->VecesAjustadas(), cargada) << "a wider one fits the lists to the new room";
    f->hide();
}

// A banner whose operator presses the menu's shortcuts while the route loads.
class CartelAtajos : public Cartel {
public:
    QWidget* foco = nullptr;
    QStringList disparados;
    void CartelInicio(const QString&, int) override {}
    void CartelMostrar(bool& cancelado, const std::optional<QVariant>&, const std::optional<QVariant>&,
                       const std::optional<QVariant>&) override {
        cancelado = false;
        if (!disparados.isEmpty() || !foco) return;
        const std::pair<int, Qt::KeyboardModifiers> atajos[] = {
            {Qt::Key_F2, Qt::NoModifier}, {Qt::Key_G, Qt::ControlModifier}, {Qt::Key_F, Qt::ControlModifier}};
        for (const auto& [tecla, mods] : atajos)
            if (qt_sendShortcutOverrideEvent(foco, 0, tecla, mods)) disparados << QKeySequence(tecla | mods).toString();
        foco = nullptr;
    }
    void CartelCerrar() override {}
    void Siempre_Visible(bool) override {}
};

// The menu's shortcuts (F2 saves) are input too: none runs while the route
// loads, and they run again after.
TEST_P(FormPrueba, LosAtajosNoCorrenDuranteLaCarga) {
    CargarRuta();
    f->show();
    for (int i = 0; i < 20 && !f->windowHandle()->isExposed(); ++i) QCoreApplication::processEvents();
    f->activateWindow();
    QApplication::setActiveWindow(f.get());
    f->txtfields[1]->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), f->txtfields[1]);
    auto cartel = std::make_shared<CartelAtajos>();
    cartel->foco = f->txtfields[1];
    InstalarCartel(cartel);
    f->CmdBuscar_Click();
    InstalarCartel(nullptr);
    EXPECT_EQ(cartel->foco, nullptr) << "the banner was shown during the load";
    EXPECT_TRUE(cartel->disparados.isEmpty()) << cartel->disparados.join(", ").toStdString();
    EXPECT_EQ(grabados, 0);
    EXPECT_TRUE(qt_sendShortcutOverrideEvent(f->txtfields[1], 0, Qt::Key_F2, Qt::NoModifier));
    EXPECT_EQ(grabados, 1) << "F2 saves again after the load";
    f->hide();
}

// An empty date loads the route of the server's date, the date the field
// then shows: the lists are those of that date alone, as if it had been
// typed. The date is the one the load read; only when it is the demo's day
// (the clock may have passed midnight since the demo was built, and a
// server's clock is its own) are the demo's documents expected.
TEST_P(FormPrueba, FechaVaciaCargaLaRutaDeHoy) {
    CargarRuta();
    const QString totalesDemo = f->LblTotal->text();
    const int documentosDemo = f->ListView1->topLevelItemCount();
    f->txtfields[0]->clear();
    f->CmdBuscar_Click();
    const QString dia = f->txtfields[0]->text();
    ASSERT_TRUE(QDate::fromString(dia, "dd/MM/yyyy").isValid()) << dia.toStdString();
    EXPECT_EQ(f->Planilla().fechaRuta, dia);
    for (const FilaDocumento& d : f->Planilla().documentos)
        if (!d.EsTotales()) {
            EXPECT_EQ(d.Celda("Fecha"), dia) << d.clave.toStdString();
        }
    const QString totales = f->LblTotal->text();
    const int documentos = f->ListView1->topLevelItemCount();
    if (dia == hoy) {
        EXPECT_FALSE(Item("FC 000100000100A")) << "the day before's invoice";
        EXPECT_EQ(documentos, documentosDemo);
        EXPECT_EQ(totales, totalesDemo);
    }
    f->txtfields[0]->setText(dia);
    f->CmdBuscar_Click();
    EXPECT_EQ(f->ListView1->topLevelItemCount(), documentos);
    EXPECT_EQ(f->LblTotal->text(), totales);
}

// The keyboard alone loads a route: the salesman, Enter, the date, Enter,
// and Enter on "&Cargar Datos >>>", where the fields' Enter leaves the
// focus. Enter presses whichever button has the focus, keypad Enter too.
TEST_P(FormPrueba, EnterPulsaElBotonQueTieneElFoco) {
    CargarDemo();
    f = std::make_unique<FrmCobranzasReparto>();
    f->Inicializa();
    f->txtfields[0]->setText(hoy);
    f->show();
    ActivarVentana(f.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    ClicEnVentana(f->txtfields[1]);
    ASSERT_EQ(QApplication::focusWidget(), f->txtfields[1]);
    EscribirEnVentana(f.get(), "1");
    TeclaEnVentana(f.get(), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), f->txtfields[0]);
    TeclaEnVentana(f.get(), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), f->CmdBuscar);
    ASSERT_FALSE(f->Planilla().rutaCargada);
    TeclaEnVentana(f.get(), Qt::Key_Return);
    EXPECT_TRUE(f->Planilla().rutaCargada);
    EXPECT_EQ(f->Planilla().vendedorRuta.trimmed(), "1");
    EXPECT_EQ(f->Planilla().fechaRuta, hoy);
    ASSERT_TRUE(Item("FC 000100000101A"));
    EXPECT_FALSE(f->CmdCobrar->isEnabled());
    // "Marcar" with the focus, keypad Enter: every document ticked.
    f->CmdMarcarTodos->setFocus();
    TeclaEnVentana(f.get(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Item("FC 000100000101A")->checkState(0), Qt::Checked);
    EXPECT_TRUE(f->CmdCobrar->isEnabled());
    // "Desmarcar ": every one unticked; a button without the focus is not pressed.
    f->CmdDesmarcarTodos->setFocus();
    TeclaEnVentana(f.get(), Qt::Key_Return);
    EXPECT_EQ(Item("FC 000100000101A")->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(f->CmdCobrar->isEnabled());
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    // A click in the salesman field places the cursor (after the "1"): what
    // is typed is added, not put in its place.
    ClicEnVentana(f->txtfields[1]);
    ASSERT_EQ(QApplication::focusWidget(), f->txtfields[1]);
    CorrerBucle(50);
    EscribirEnVentana(f.get(), "2");
    EXPECT_EQ(f->txtfields[1]->text(), "12");
}

// "Modificar Valores" opened by Enter in the list and answered through its
// window: Enter on "&Cancelar" with the focus cancels (the document as it
// was); Enter in the note accepts through "&Aceptar".
TEST_P(FormPrueba, EnterEnCancelarDelDialogoDeImporteCancela) {
    CargarRuta();
    f->show();
    ActivarVentana(f.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    QTreeWidgetItem* fc101 = Item("FC 000100000101A");
    ASSERT_TRUE(fc101);
    const QString antes = fc101->text(6);
    struct Caso {
        int tabs; // from the amount: 1 the note, 3 "&Cancelar"
        const char* foco;
        bool acepta;
    };
    for (const Caso& caso : {Caso{3, "CmdCancelar", false}, Caso{1, "TxtObservaciones", true}}) {
        SCOPED_TRACE(caso.foco);
        f->ListView1->setFocus();
        f->ListView1->setCurrentItem(fc101);
        QString foco;
        bool visto = false;
        // Once the dialog shows (its own event loop): what the operator types.
        QTimer espera;
        espera.setInterval(20);
        QObject::connect(&espera, &QTimer::timeout, [&] {
            auto* d = qobject_cast<FrmModificaImporte*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            espera.stop();
            visto = true;
            EscribirEnVentana(d, "500");
            for (int i = 0; i < caso.tabs; ++i) TeclaEnVentana(d, Qt::Key_Tab);
            foco = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            TeclaEnVentana(d, Qt::Key_Return);
            if (d->isVisible()) d->reject(); // never left open
        });
        espera.start();
        TeclaEnVentana(f.get(), Qt::Key_Return);
        espera.stop();
        ASSERT_TRUE(visto);
        EXPECT_EQ(foco, caso.foco);
        EXPECT_EQ(fc101->checkState(0), caso.acepta ? Qt::Checked : Qt::Unchecked);
        EXPECT_EQ(fc101->text(6), caso.acepta ? QString("500") : antes);
    }
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

TEST_P(FormPrueba, FechaElegidaYDisenoGuardadoAlSalir) {
    CargarRuta();
    // F5 before any field had the focus: the date picker.
    f->txtfields[0]->clear();
    f->elegirFecha = [this](QWidget*) { return hoy; };
    f->BuscarCampo();
    EXPECT_EQ(f->txtfields[0]->text(), hoy);
    EXPECT_FALSE(f->HayError);
    // Closing saves the user's layout.
    f->close();
    EXPECT_GT(Filas("TA_CONFIG_FORM", "FORMULARIO LIKE ? AND USUARIO = ?", {"%FrmCobranzasReparto%", "PRUEBA"}), 0);
}

// A route without its MV_VIAJES row, or finished, is read-only: marking,
// the save, the finish and the three route lists are disabled; an open one
// gets them back (the save while a document is checked).
TEST_P(FormPrueba, RutaSinViajeOFinalizadaEsDeSoloLectura) {
    CargarRuta();
    f->FijarComando("CmdFinaliza", [](FrmCobranzasReparto&) {});
    QTreeWidgetItem* fc102 = Item("FC 000100000102A");
    ASSERT_TRUE(fc102);
    fc102->setCheckState(0, Qt::Checked);
    auto habilitados = [this] {
        QStringList r;
        for (QWidget* w : std::initializer_list<QWidget*>{f->CmdMarcarTodos, f->CmdDesmarcarTodos, f->CmdCobrar,
                                                           f->CmdFinaliza, f->ListView1, f->ListView2, f->ListView3})
            if (w->isEnabled()) r << w->objectName();
        return r;
    };
    const QStringList todos{"CmdMarcarTodos", "CmdDesmarcarTodos", "CmdCobrar", "CmdFinaliza",
                            "ListView1",      "ListView2",         "ListView3"};
    struct Caso {
        const char* nombre;
        QString fecha;
        QVariant finalizada;
        bool soloLectura;
    };
    const QDate dia = DemoBD::DiaDeLaDemo(c());
    const QVariant abierta(QMetaType::fromType<QDate>());
    const Caso casos[] = {
        {"abierta", hoy, abierta, false},
        {"finalizada", hoy, dia, true},
        {"abierta otra vez", hoy, abierta, false},
        {"sin fila en MV_VIAJES", dia.addDays(-400).toString("dd/MM/yyyy"), abierta, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        c().Ejecutar("UPDATE MV_VIAJES SET FECHA_FINALIZACION = ?", {caso.finalizada});
        f->txtfields[0]->setText(caso.fecha);
        f->validaviaje();
        EXPECT_EQ(f->SoloLectura, caso.soloLectura);
        EXPECT_EQ(habilitados(), caso.soloLectura ? QStringList() : todos);
    }
    // Nothing checked: an open route leaves the save disabled.
    f->txtfields[0]->setText(hoy);
    f->MarcarDesmarcar(false);
    f->validaviaje();
    EXPECT_FALSE(f->CmdCobrar->isEnabled());
    EXPECT_TRUE(f->CmdMarcarTodos->isEnabled());
}

// The highest route key, compared as the text it is; none: empty.
TEST_P(FormPrueba, UltimaGuiaEsLaMayorClaveDeViaje) {
    FrmCobranzasReparto forma;
    struct Caso {
        QStringList viajes;
        QString esperada;
    };
    const Caso casos[] = {
        {{}, ""},
        {{"10/03/2026"}, "10/03/2026"},
        {{"10/03/2026", "09/04/2026"}, "10/03/2026"},
        {{"10/03/2026", "11/02/2026"}, "11/02/2026"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.viajes.join(", ").toStdString());
        c().Ejecutar("DELETE FROM MV_VIAJES");
        for (const QString& v : caso.viajes)
            c().Ejecutar("INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE) VALUES ('VJ', ?)", {v});
        EXPECT_EQ(forma.UltimaGuia(), caso.esperada);
    }
}

// The load guide of a count made without one: the kept number in eight
// digits, one more (and kept) when a count line already carries it.
TEST_P(FormPrueba, UltimaRendaliaSaltaLaGuiaYaContada) {
    FrmCobranzasReparto forma;
    struct Caso {
        const char* nombre;
        QString guardado;   // the setting before (empty: no row)
        QString contada;    // a count line's guide (empty: none)
        QString guia, queda; // returned, and the setting after
    };
    const Caso casos[] = {
        {"sin ajuste", "", "", "999900000001X", ""},
        {"sin ajuste, la 1 contada", "", "999900000001X", "999900000002X", "2"},
        {"41 libre", "41", "999900000040X", "999900000041X", "41"},
        {"41 contada", "41", "999900000041X", "999900000042X", "42"},
        {"con ceros", "00000007", "999900000007X", "999900000008X", "8"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        c().Ejecutar("DELETE FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = 'ULTIMARENDALIA'");
        c().Ejecutar("DELETE FROM V_MV_CIERRECAJA00");
        if (!caso.guardado.isEmpty())
            c().Ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'ULTIMARENDALIA', ?)",
                         {caso.guardado});
        if (!caso.contada.isEmpty())
            c().Ejecutar("INSERT INTO V_MV_CIERRECAJA00 (IDCIERRE, CUENTAMONEDA, DENOMINACION, NROGUIACARGA) "
                         "VALUES (1, '1110100001', 100, ?)",
                         {caso.contada});
        EXPECT_EQ(forma.UltimaRendalia(), caso.guia);
        EXPECT_EQ(Cfg("UltimaRendalia").trimmed(), caso.queda.isEmpty() ? caso.guardado.trimmed() : caso.queda);
    }
}

// Clearing the load guide re-initialises the form: no cash account chosen,
// no error pending; the route's fields (there is no guide field) stay.
TEST_P(FormPrueba, LimpiarGuiaReiniciaElFormulario) {
    CargarRuta();
    ElegirCuentaCaja(*f, "1110100001");
    f->HayError = true;
    f->LimpiarGuia();
    EXPECT_EQ(f->CuentaSeleccionada(), "NO_SELECCIONADA");
    EXPECT_EQ(f->CmbMediosDePago->currentText(), "(Debe Seleccionar una Cuenta)");
    EXPECT_FALSE(f->HayError);
    EXPECT_EQ(f->txtfields[1]->text(), "1");
    EXPECT_EQ(f->txtfields[0]->text(), hoy);
}

RENDALIA_EN_AMBOS_MOTORES(FormPrueba);

// The main road through the form: load, check, save, reload.
class FormGrabarPrueba : public FixtureCobranzas {
protected:
    // The demo route of a salesman (1 unless told) loaded, the cash account chosen.
    void Cargar(FrmCobranzasReparto& f, const QString& vendedor = "1") {
        CargarRutaEnFormulario(f, vendedor, kFechaRuta, kCaja);
    }
    QTreeWidgetItem* Item(FrmCobranzasReparto& f, const QString& comprobante) {
        for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i)
            if (f.ListView1->topLevelItem(i)->text(2) == comprobante) return f.ListView1->topLevelItem(i);
        return nullptr;
    }
    // FC 101 and 103 still checked, with the amounts typed before (150 on 103).
    void MarcasIntactas(FrmCobranzasReparto& f, const QString& cobrado101) {
        QTreeWidgetItem* fc101 = Item(f, "FC 000100000101A");
        QTreeWidgetItem* fc103 = Item(f, "FC 000100000103A");
        ASSERT_TRUE(fc101 && fc103);
        EXPECT_EQ(fc101->checkState(0), Qt::Checked);
        EXPECT_EQ(fc101->text(6), cobrado101);
        EXPECT_EQ(fc103->checkState(0), Qt::Checked);
        EXPECT_EQ(fc103->text(6), "150");
        EXPECT_TRUE(f.CmdCobrar->isEnabled());
    }
    // A document unchecked from the screen, as "Cobrado" "0".
    void SinMarcar(FrmCobranzasReparto& f, QTreeWidgetItem* item) {
        item->setCheckState(0, Qt::Unchecked);
        f.ListView1->setCurrentItem(item);
        ASSERT_EQ(item->text(6), "0");
    }
    // FC 101 and 103 checked with their balances.
    void MarcarDos(FrmCobranzasReparto& f) {
        for (const QString& doc : {QString("FC 000100000101A"), QString("FC 000100000103A")}) {
            ASSERT_TRUE(Item(f, doc)) << doc.toStdString();
            Item(f, doc)->setCheckState(0, Qt::Checked);
        }
    }
    // The session on a server of the test's own (so it can be stopped),
    // with the demo company.
    void EnServidorPropio(ServidorPropio& srv, const QString& base) {
        ASSERT_TRUE(srv.IniciarConBase(base, c())) << c().UltimoErrorConexion().toStdString();
        EsquemaBD::Actualizar(c());
        DemoBD::Cargar(c(), kDia);
        gSesion().usuario = "CAJERO";
    }
    // The demo on a server of the test's own, its route loaded with FC 101
    // and 103 checked: a server the test may stop.
    void MarcadosEnServidorPropio(ServidorPropio& srv, const QString& base, FrmCobranzasReparto& f) {
        EnServidorPropio(srv, base);
        if (HasFatalFailure()) return;
        Cargar(f);
        MarcarDos(f);
    }
    // A text typed in "Modificar Valores" for the selected document (after
    // Enter when asked) and refused: the dialog stays open with the text,
    // and the message gives the reason.
    void RechazadoEnDialogo(FrmCobranzasReparto& f, const QString& texto, bool enter, const QString& motivo) {
        DialogoVisto::Visto visto;
        f.crearDialogoImporte = [&](QWidget* p) { return std::make_unique<DialogoVisto>(p, texto, enter, &visto); };
        dialogos->mostrados.clear();
        f.ListView1_DblClick(0);
        EXPECT_FALSE(visto.acepto);
        EXPECT_TRUE(visto.abierto);
        EXPECT_EQ(visto.quedo, texto);
        ASSERT_EQ(dialogos->mostrados.size(), enter ? 2 : 1); // Enter accepts through the default button too
        EXPECT_TRUE(dialogos->mostrados.last().texto.contains(motivo)) << dialogos->mostrados.last().texto.toStdString();
    }
    // The editor of "Cobrado" opened over the current row, the text typed, Enter.
    void EnterEnEditor(FrmCobranzasReparto& f, const QString& texto) {
        dialogos->mostrados.clear();
        f.ListView1_DblClick(6);
        ASSERT_FALSE(f.txtEdit->isHidden());
        f.txtEdit->setText(texto);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QCoreApplication::sendEvent(f.txtEdit, &enter);
    }
    // ... and in the editor of "Cobrado": the text stays in it, in view.
    void RechazadoEnEditor(FrmCobranzasReparto& f, const QString& texto, const QString& motivo) {
        EnterEnEditor(f, texto);
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_TRUE(dialogos->mostrados[0].texto.contains(motivo)) << dialogos->mostrados[0].texto.toStdString();
        EXPECT_FALSE(f.txtEdit->isHidden());
        EXPECT_EQ(f.txtEdit->text(), texto);
    }
    // ... or taken by it: the editor closes with no box.
    void TomadoEnEditor(FrmCobranzasReparto& f, const QString& texto) {
        EnterEnEditor(f, texto);
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
        EXPECT_TRUE(f.txtEdit->isHidden());
    }
    // The amount dialog answered with a formula and "&Aceptar".
    void Responder(FrmCobranzasReparto& f, const QString& formula) {
        f.crearDialogoImporte = [formula](QWidget* p) { return std::make_unique<DialogoGuion>(p, formula, true, nullptr); };
    }
    // What the screen shows of the loaded route against what the database
    // holds (the route read apart, as a second station would): each
    // document's amount, paid part and balance, the collections, the totals.
    void PantallaIgualABase(FrmCobranzasReparto& f) {
        PlanillaRuta base;
        CargaRuta carga(c(), base);
        carga.avisos = {};
        carga.vendedor = f.Planilla().vendedorRuta;
        carga.fecha = f.Planilla().fechaRuta;
        carga.tcGasto = f.TipoGasto;
        ASSERT_EQ(carga.CargarDatos(), CargaRuta::Resultado::Completa);
        QMap<QString, QStringList> pantalla, enBase;
        for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = f.ListView1->topLevelItem(i);
            const FilaDocumento& d = f.Planilla().documentos[f.FilaDeItem(item)];
            pantalla[d.EsTotales() ? QString("TOTALES") : d.clave] = QStringList{item->text(3), item->text(4), item->text(5)};
        }
        for (const FilaDocumento& d : base.documentos)
            enBase[d.EsTotales() ? QString("TOTALES") : d.clave] =
                QStringList{d.Celda("Importe"), d.Celda("Pagado"), d.Celda("Saldo")};
        EXPECT_EQ(pantalla, enBase);
        QStringList cobranzas, cobranzasBase;
        for (int i = 0; i < f.ListView3->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = f.ListView3->topLevelItem(i);
            cobranzas << item->text(0) + "|" + item->text(1) + "|" + item->text(2) + "|" + item->text(3);
        }
        for (const FilaMovimiento& m : base.cobranzas)
            cobranzasBase << m.Celda("Fecha") + "|" + m.Celda("Concepto") + "|" + m.Celda("Importe") + "|" + m.Celda("TC_SNL");
        cobranzas.sort();
        cobranzasBase.sort();
        EXPECT_EQ(cobranzas, cobranzasBase);
        EXPECT_EQ(f.LblTotal->text(), base.TextoTotales());
    }
    // Receipts of this program applied to a document.
    int RecibosDe(const QString& tc, const QString& numero, const QString& letra) {
        return c()
            .Escalar("SELECT COUNT(*) FROM MV_APLICACION a JOIN V_MV_CPTE h ON h.TC = a.TC AND h.SUCURSAL = a.SUCURSAL "
                     "AND h.NUMERO = a.NUMERO AND h.LETRA = a.LETRA WHERE a.TC IN ('CBCT', 'CBFP') "
                     "AND COALESCE(h.USUARIO, '') <> 'ADMIN' AND a.TCO_ORIGEN = ? AND a.NUMERO_ORIGEN = ? "
                     "AND a.LETRA_ORIGEN = ?",
                     {tc, numero, letra})
            .toInt();
    }
    // Another station collects a document's whole balance.
    void OtraEstacionCobra(const QString& numero, const QString& cuenta) {
        auto otra = OtraConexion();
        CobranzaAGrabar d = Doc("FC", numero, "A", cuenta, "1");
        d.cobrado = d.saldo;
        GrabacionCobranzas g(*otra, Datos());
        ASSERT_EQ(g.Grabar({d}).Grabados(), 1);
    }
    // The demo already applies a receipt to FC 0001-00000102: with this
    // index a second application to it is refused by the database.
    void FallaLaAplicacionDe102(bool falla) {
        c().Ejecutar(falla ? "CREATE UNIQUE INDEX UQ_PRUEBA_APLICACION ON MV_APLICACION (TCO_ORIGEN) "
                             "WHERE NUMERO_ORIGEN = '00000102'"
                           : "DROP INDEX UQ_PRUEBA_APLICACION");
    }
};

TEST_P(FormGrabarPrueba, GrabarCobranzasDesdeElFormulario) {
    FrmCobranzasReparto f;
    CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
    if (HasFatalFailure()) return;
    const int antes = f.ListView3->topLevelItemCount();
    QTreeWidgetItem* fc101 = nullptr;
    for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i)
        if (f.ListView1->topLevelItem(i)->text(2) == "FC 000100000101A") fc101 = f.ListView1->topLevelItem(i);
    ASSERT_TRUE(fc101);
    fc101->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(f.CmdCobrar->isEnabled());
    gSesion().caja = "1";
    f.CmdCobrar->click();
    EXPECT_TRUE(GraboSinFallas(*dialogos));
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(dialogos->mostrados.last().texto, QString::fromUtf8("Comprobantes Aplicados con éxito!!!"));
    EXPECT_EQ(gSesion().caja, "   1") << "the box kept in its stored form";
    // Reloaded: one more collection, nothing checked.
    EXPECT_EQ(f.ListView3->topLevelItemCount(), antes + 1);
    EXPECT_FALSE(f.Planilla().HayMarcados());
    EXPECT_FALSE(f.CmdCobrar->isEnabled());
}

// The save files the receipts under the route the lists were loaded for:
// fields changed since then refuse the save, and nothing is written.
TEST_P(FormGrabarPrueba, VendedorOFechaCambiadosRechazanLaGrabacion) {
    FrmCobranzasReparto f;
    Cargar(f);
    QTreeWidgetItem* fc101 = Item(f, "FC 000100000101A");
    ASSERT_TRUE(fc101);
    fc101->setCheckState(0, Qt::Checked);
    struct Caso {
        QString vendedor, fecha;
    };
    const QList<Caso> casos{
        {"1' OR '1'='1", kFechaRuta}, {"%", kFechaRuta},       {QString(300, '7'), kFechaRuta},
        {"2", kFechaRuta},            {"1", "11/03/2026"},     {"1", "no es fecha"},
        {"", kFechaRuta},             {"2' --", "11/03/2026"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE((k.vendedor.left(20) + " | " + k.fecha).toStdString());
        f.txtfields[1]->setText(k.vendedor);
        f.txtfields[0]->setText(k.fecha);
        dialogos->mostrados.clear();
        f.EjecutarComando("CmdCobrar");
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_TRUE(dialogos->mostrados[0].texto.contains("ya no son los de la ruta cargada"))
            << dialogos->mostrados[0].texto.toStdString();
        EXPECT_TRUE(dialogos->mostrados[0].texto.contains("vuelva a cargar la ruta"));
        EXPECT_TRUE(f.HayError);
        EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT'"), 0);
        EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CBCT'"), 0);
        EXPECT_EQ(UltimoLibro("CBCT").toInt(), 1);
        EXPECT_EQ(fc101->checkState(0), Qt::Checked) << "the marks stay for a save after reloading";
    }
    // The same route written another way is the same route: saved under it.
    f.txtfields[1]->setText(" 1");
    f.txtfields[0]->setText(kFechaRuta);
    dialogos->mostrados.clear();
    f.EjecutarComando("CmdCobrar");
    EXPECT_TRUE(GraboSinFallas(*dialogos));
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(dialogos->mostrados.last().texto, QString::fromUtf8("Comprobantes Aplicados con éxito!!!"));
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CBCT' AND IDVENDEDOR = '   1' AND FECHA = ?", {kDia}), 2);
    EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT' AND IDVENDEDOR = '   1' AND FECHA = ?", {kDia}), 1);
}

// F2 with nothing checked saves nothing and keeps the error flag; the
// route is read again only while no error is pending (a document removed
// meanwhile leaves the list only then).
TEST_P(FormGrabarPrueba, GrabarSinMarcadosSoloRecargaSinErrorPendiente) {
    FrmCobranzasReparto f;
    Cargar(f);
    ASSERT_FALSE(f.Planilla().HayMarcados());
    ASSERT_TRUE(Item(f, "FC 000100000103A"));
    const int antes = f.ListView1->topLevelItemCount();
    c().Ejecutar("DELETE FROM MV_ASIENTOS WHERE TC = 'FC' AND NUMERO = '00000103'");
    dialogos->mostrados.clear();
    // Straight after the load the flag is still set: nothing is read again.
    ASSERT_TRUE(f.HayError);
    for (const bool error : {true, false}) {
        SCOPED_TRACE(error);
        f.HayError = error;
        f.EjecutarComando("CmdCobrar");
        EXPECT_TRUE(f.HayError) << "left set, or set again by the reload";
        EXPECT_EQ(f.ListView1->topLevelItemCount(), error ? antes : antes - 1);
        EXPECT_TRUE(dialogos->mostrados.isEmpty());
    }
    EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT'"), 0);
}

// A good save reads the route again, and that load leaves the error flag
// set as every load does: the next F2 with nothing checked reads nothing.
TEST_P(FormGrabarPrueba, TrasUnaGrabacionBuenaF2SinMarcadosNoRecarga) {
    FrmCobranzasReparto f;
    Cargar(f);
    Item(f, "FC 000100000101A")->setCheckState(0, Qt::Checked);
    dialogos->mostrados.clear();
    f.EjecutarComando("CmdCobrar");
    ASSERT_TRUE(GraboSinFallas(*dialogos));
    EXPECT_TRUE(f.HayError) << "set by the reload";
    ASSERT_TRUE(Item(f, "FC 000100000103A"));
    const int antes = f.ListView1->topLevelItemCount();
    c().Ejecutar("DELETE FROM MV_ASIENTOS WHERE TC = 'FC' AND NUMERO = '00000103'");
    dialogos->mostrados.clear();
    f.EjecutarComando("CmdCobrar");
    EXPECT_EQ(f.ListView1->topLevelItemCount(), antes) << "not read again";
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT'"), 1);
}

// The receipts are numbered in the order the list shows the documents:
// sorted by voucher downwards, FC 103 takes the first number.
TEST_P(FormGrabarPrueba, LosRecibosSeNumeranEnElOrdenDeLaLista) {
    FrmCobranzasReparto f;
    Cargar(f);
    QTreeWidgetItem* fc101 = Item(f, "FC 000100000101A");
    QTreeWidgetItem* fc103 = Item(f, "FC 000100000103A");
    ASSERT_TRUE(fc101 && fc103);
    fc101->setCheckState(0, Qt::Checked);
    fc103->setCheckState(0, Qt::Checked);
    for (int vez = 0; vez < 2 && f.ListView1->indexOfTopLevelItem(fc103) > f.ListView1->indexOfTopLevelItem(fc101); ++vez)
        f.ListView1_ColumnClick(2);
    ASSERT_LT(f.ListView1->indexOfTopLevelItem(fc103), f.ListView1->indexOfTopLevelItem(fc101));
    f.EjecutarComando("CmdCobrar");
    ASSERT_TRUE(GraboSinFallas(*dialogos)) << dialogos->mostrados.last().texto.toStdString();
    EXPECT_EQ(Filas("MV_APLICACION", "TC = 'CBCT' AND NUMERO = '00000001' AND NUMERO_ORIGEN = '00000103'"), 1);
    EXPECT_EQ(Filas("MV_APLICACION", "TC = 'CBCT' AND NUMERO = '00000002' AND NUMERO_ORIGEN = '00000101'"), 1);
}

// The save's log keeps every line (the label shows the newest): one line
// per entry line, the receipt with the amount both lines carry as plain
// text (the customer's line is stored negative), then the header's line,
// the receipt with the document's amount (150 collected of FC 103's 72.600).
TEST_P(FormGrabarPrueba, ElRegistroDeLaGrabacionAgregaLineas) {
    gSesion().usuario = "ADMIN";
    FrmCobranzasReparto f;
    f.show();
    ActivarVentana(&f);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    Cargar(f);
    Item(f, "FC 000100000101A")->setCheckState(0, Qt::Checked);
    QTreeWidgetItem* fc103 = Item(f, "FC 000100000103A");
    ASSERT_TRUE(fc103);
    f.ListView1->setCurrentItem(fc103);
    f.ListView1_DblClick(6);
    f.txtEdit->setText("150");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QCoreApplication::sendEvent(f.txtEdit, &enter);
    ASSERT_EQ(fc103->text(6), "150");
    ASSERT_EQ(fc103->checkState(0), Qt::Checked);
    // The label gets its lines in batches: all of them are there by the
    // time the operator reads the closing message.
    struct AlAvisar : DialogosGuion {
        QPlainTextEdit* registro = nullptr;
        QString visto;
        int Mensaje(const QString& texto, int estilo, const QString& titulo) override {
            visto = registro->toPlainText();
            return DialogosGuion::Mensaje(texto, estilo, titulo);
        }
    };
    auto alAvisar = std::make_shared<AlAvisar>();
    alAvisar->registro = f.LblDetalleRecepcion;
    InstalarDialogos(alAvisar);
    f.EjecutarComando("CmdCobrar");
    InstalarDialogos(dialogos);
    ASSERT_TRUE(GraboSinFallas(*alAvisar));
    ASSERT_EQ(alAvisar->mostrados.size(), 1);
    EXPECT_EQ(alAvisar->visto, f.LblDetalleRecepcion->toPlainText());
    const QStringList lineas = f.LblDetalleRecepcion->toPlainText().split('\n');
    EXPECT_EQ(lineas, (QStringList{"...", "CBCT000100000001X   229900", "CBCT000100000001X   229900",
                                   "CBCT000100000001X   229900", "CBCT000100000002X   150",
                                   "CBCT000100000002X   150", "CBCT000100000002X   72600"}))
        << f.LblDetalleRecepcion->toPlainText().toStdString();
    // What each receipt holds, as the database has it.
    for (const auto& [id, importe] : {std::pair{"000100000001X", 229900}, std::pair{"000100000002X", 150}})
        EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT' AND IDCOMPROBANTE = ? AND ABS(IMPORTE) = ?", {id, importe}), 1) << id;
    // Each header names the operator who saved it, not the database login.
    EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT' AND USUARIO = 'ADMIN'"), 2);
    EXPECT_TRUE(f.LblDetalleRecepcion->isReadOnly());
    // Scrolled to the end: the newest line is in sight, and every other one
    // is read in the log's own place: its scroll bar shows, a click gives it
    // the keyboard, its keys bring the first line back.
    QApplication::processEvents();
    QScrollBar* barra = f.LblDetalleRecepcion->verticalScrollBar();
    EXPECT_EQ(barra->value(), barra->maximum());
    EXPECT_GT(barra->maximum(), 0);
    EXPECT_TRUE(barra->isVisible());
    // Two whole lines in view, the newest at the bottom: none cut, so
    // "229.900,00" never reads otherwise.
    const QTextDocument* doc = f.LblDetalleRecepcion->document();
    const double alto = doc->documentLayout()->blockBoundingRect(doc->firstBlock()).height();
    const int vista = f.LblDetalleRecepcion->viewport()->height();
    EXPECT_GE(vista, 2 * alto);
    EXPECT_LT(vista, 3 * alto);
    EXPECT_LE(f.LblDetalleRecepcion->cursorRect(QTextCursor(doc->lastBlock())).bottom(), vista);
    EXPECT_EQ(f.LblDetalleRecepcion->cursorForPosition(QPoint(1, 1)).block().text(), lineas[lineas.size() - 2]);
    EXPECT_TRUE(f.LblDetalleRecepcion->geometry().intersects(f.CmdBuscar->geometry().translated(
        f.LblDetalleRecepcion->geometry().left() - f.CmdBuscar->geometry().left(), 0)))
        << "in the button's row";
    // The user's style gives it a larger font: still two whole lines of it.
    QFont grande = f.LblDetalleRecepcion->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.6);
    f.LblDetalleRecepcion->setFont(grande);
    QApplication::processEvents();
    const double altoGrande = doc->documentLayout()->blockBoundingRect(doc->firstBlock()).height();
    EXPECT_GT(altoGrande, alto);
    EXPECT_GE(f.LblDetalleRecepcion->viewport()->height(), 2 * altoGrande);
    EXPECT_LT(f.LblDetalleRecepcion->viewport()->height(), 3 * altoGrande);
    barra->setValue(barra->maximum());
    EXPECT_LE(f.LblDetalleRecepcion->cursorRect(QTextCursor(doc->lastBlock())).bottom(),
              f.LblDetalleRecepcion->viewport()->height());
    ClicEnVentana(f.LblDetalleRecepcion);
    EXPECT_EQ(QApplication::focusWidget(), f.LblDetalleRecepcion);
    TeclaEnVentana(f.LblDetalleRecepcion, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(barra->value(), 0);
    TeclaEnVentana(f.LblDetalleRecepcion, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(barra->value(), barra->maximum());
    for (int i = 0; i < 6; ++i) TeclaEnVentana(f.LblDetalleRecepcion, Qt::Key_Up);
    EXPECT_EQ(barra->value(), 0);
    EXPECT_EQ(f.LblDetalleRecepcion->cursorForPosition(QPoint(1, 1)).block().text(), "...");
    f.close();
    // The log is this run's: the layout saved at the close leaves it out,
    // and a row an earlier version saved for it is not brought back.
    EXPECT_EQ(Filas("TA_CONFIG_FORM", "UPPER(NOMBRE) = 'LBLDETALLERECEPCION'", {}), 0);
    c().Ejecutar("INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO, TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD, VALOR) "
                 "VALUES ('FrmCobranzasReparto', ?, 'TextBox', 'LblDetalleRecepcion', 'Text', '', ?)",
                 {gSesion().usuario, "...\nCBCT000100000001X   229.900,00"});
    FrmCobranzasReparto g;
    CargaConfigForm(&g);
    EXPECT_EQ(g.LblDetalleRecepcion->toPlainText(), "...");
}

// What the save does to the screen per receipt: one banner update (the
// banner itself paints at most every so often) and its log lines handed to
// the label in batches, not one layout per line.
TEST_P(FormGrabarPrueba, LaGrabacionActualizaLaPantallaPorTandas) {
    FrmCobranzasReparto f;
    Cargar(f);
    int marcados = 0;
    for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i) {
        const int fila = f.FilaDeItem(f.ListView1->topLevelItem(i));
        if (fila < 0 || f.Planilla().documentos[fila].EsTotales() || f.Planilla().documentos[fila].saldo <= Moneda())
            continue;
        f.ListView1->topLevelItem(i)->setCheckState(0, Qt::Checked);
        ++marcados;
    }
    ASSERT_GE(marcados, 3);
    struct CartelContado : Cartel {
        int inicios = 0, avances = 0, cierres = 0;
        void CartelInicio(const QString&, int) override { ++inicios; }
        void CartelMostrar(bool& cancelado, const std::optional<QVariant>&, const std::optional<QVariant>&,
                           const std::optional<QVariant>&) override {
            ++avances;
            cancelado = false;
        }
        void CartelCerrar() override { ++cierres; }
        void Siempre_Visible(bool) override {}
    };
    auto cartel = std::make_shared<CartelContado>();
    InstalarCartel(cartel);
    const auto fin = qScopeGuard([] { InstalarCartel(nullptr); });
    int cambiosRegistro = 0;
    QObject::connect(f.LblDetalleRecepcion, &QPlainTextEdit::textChanged, [&] { ++cambiosRegistro; });
    const int lineasAntes = f.LblDetalleRecepcion->document()->blockCount();
    QElapsedTimer reloj;
    reloj.start();
    std::optional<int> avancesAlGrabar; // the reload after the save may show its own
    struct AlAvisar : DialogosGuion {
        std::function<void()> alMostrar;
        int Mensaje(const QString& texto, int estilo, const QString& titulo) override {
            if (alMostrar) alMostrar();
            return DialogosGuion::Mensaje(texto, estilo, titulo);
        }
    };
    auto alAvisar = std::make_shared<AlAvisar>();
    alAvisar->alMostrar = [&] { avancesAlGrabar = cartel->avances; };
    InstalarDialogos(alAvisar);
    f.EjecutarComando("CmdCobrar");
    InstalarDialogos(dialogos);
    const qint64 ms = reloj.elapsed();
    ASSERT_TRUE(GraboSinFallas(*alAvisar));
    ASSERT_TRUE(avancesAlGrabar);
    EXPECT_GE(*avancesAlGrabar, 1);
    EXPECT_LE(*avancesAlGrabar, marcados) << "at most one banner update per receipt";
    EXPECT_EQ(cartel->inicios, cartel->cierres);
    const int lineas = f.LblDetalleRecepcion->document()->blockCount() - lineasAntes;
    EXPECT_EQ(lineas, 3 * marcados) << "one line per entry line and the header's";
    // At most one batch every 100 ms, and the last one before the message.
    EXPECT_LE(cambiosRegistro, 2 + ms / 100) << lineas << " lines in " << ms << " ms";
}

// Deleting a collection or an expense reads again only that list: the
// documents keep their marks and typed amounts, nothing is applied again.
TEST_P(FormGrabarPrueba, BorrarCobranzaOGastoConservaLasMarcas) {
    FrmCobranzasReparto f;
    Cargar(f);
    ASSERT_EQ(f.ListView3->topLevelItemCount(), 1);
    ASSERT_EQ(f.ListView2->topLevelItemCount(), 1);
    QTreeWidgetItem* fc101 = Item(f, "FC 000100000101A");
    QTreeWidgetItem* fc103 = Item(f, "FC 000100000103A");
    ASSERT_TRUE(fc101 && fc103);
    fc101->setCheckState(0, Qt::Checked);
    f.ListView1->setCurrentItem(fc103);
    f.ListView1_DblClick(6);
    f.txtEdit->setText("150");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QCoreApplication::sendEvent(f.txtEdit, &enter);
    ASSERT_EQ(fc103->text(6), "150");
    const QString cobrado101 = fc101->text(6);
    const QString totalesAntes = f.LblTotal->text();

    // A receipt waiting for the day's proforma: a full load would apply it.
    c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, CUENTA, IMPORTE, "
                 "IDVENDEDOR, ANULADA) VALUES (?, 'CB', '000900000077X', '0009', '00000077', 'X', '1120100005', "
                 "10, '   1', 0)",
                 {kDia});
    const int automaticas = Filas("MV_APLICACION", "IDCOMPROBANTE_PRINT = 'AutoConc'");

    for (QTreeWidget* lista : {f.ListView3, f.ListView2}) {
        SCOPED_TRACE(lista->objectName().toStdString());
        const int antes = lista->topLevelItemCount();
        lista->setCurrentItem(lista->topLevelItem(0));
        dialogos->respuestas << Respuesta::Si;
        f.EjecutarComando(lista == f.ListView3 ? "CmdBorrar" : "CmdBorrarGastos");
        ASSERT_FALSE(dialogos->mostrados.isEmpty());
        EXPECT_EQ(dialogos->mostrados.last().texto, "Comprobante Anulado");
        EXPECT_EQ(lista->topLevelItemCount(), antes - 1);
        MarcasIntactas(f, cobrado101);
        EXPECT_EQ(Filas("MV_APLICACION", "IDCOMPROBANTE_PRINT = 'AutoConc'"), automaticas);
    }
    EXPECT_EQ(f.ListView1->topLevelItemCount(), 8) << "the same documents, their marks kept";
    EXPECT_NE(f.LblTotal->text(), totalesAntes) << "the collected and expense totals follow the deletions";
    EXPECT_EQ(f.LblTotal->text(), f.Planilla().TextoTotales());
}

// After "&Siguiente >>>" the unit the operator chose stays in use, and the
// receipts go to it with the chosen cash box.
TEST_P(FormGrabarPrueba, LaUnidadElegidaNoSeReemplaza) {
    c().Ejecutar("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES ('   2', 'SUCURSAL NORTE')");
    c().Ejecutar("INSERT INTO admin.V_TA_CAJAS (IDCAJAS, DESCRIPCION, UNIDADNEGOCIO) VALUES ('   5', 'CAJA NORTE', '2')");
    gSesion().usuario = "ADMIN";
    FrmCobranzasReparto f;
    Cargar(f);
    f.UNegocioActual.clear();
    gSesion().unidadNegocio = "1";
    f.MuestraCambioUnidad(true);
    ASSERT_EQ(f.UNegocioActual, "   1");
    ASSERT_TRUE(f.cmdChange->isEnabled());
    dialogos->respuestas << Respuesta::Si;
    f.EjecutarComando("cmdChange");
    ASSERT_TRUE(f.FrmParametros->isHidden());
    const int i = f.cboUNegocio->findText("   2 SUCURSAL NORTE");
    ASSERT_GE(i, 0);
    f.cboUNegocio->setCurrentIndex(i);
    ASSERT_EQ(f.cboCaja->currentText(), "   5 CAJA NORTE");
    CargaBarraEstado(f.statusBar());
    ASSERT_TRUE(f.statusBar()->findChild<QLabel*>("CAJA"));
    const QString cajaDeInicio = f.statusBar()->findChild<QLabel*>("CAJA")->text();
    f.cmdSiguiente->click();
    // The label beside "Cargar Datos" names the chosen box; the status bar
    // keeps the one the program was opened with.
    EXPECT_EQ(f.statusBar()->findChild<QLabel*>("CAJA")->text(), cajaDeInicio);
    EXPECT_EQ(f.UNegocioActual, "   2");
    EXPECT_EQ(f.LBLUNEG->text(), "   2");
    EXPECT_EQ(gSesion().caja, "   5");
    EXPECT_EQ(f.LblCaja->text(), "Caja    5");
    EXPECT_TRUE(f.FrmChange->isHidden());
    EXPECT_FALSE(f.FrmParametros->isHidden());

    Item(f, "FC 000100000101A")->setCheckState(0, Qt::Checked);
    f.EjecutarComando("CmdCobrar");
    EXPECT_EQ(f.UNegocioActual, "   2");
    EXPECT_TRUE(GraboSinFallas(*dialogos));
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CBCT' AND UNEGOCIO = '   1'"), 0);
    EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT' AND UNEGOCIO = '   2'"), 1);
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CBCT' AND UNEGOCIO = '   2' AND IDCAJAS = '   5'"), 2);
}

// A long line of the save's log wraps in its two-line place: read whole by
// scrolling down, never sideways.
TEST_P(FormGrabarPrueba, LineaLargaDelRegistroSeLeeEntera) {
    FrmCobranzasReparto f;
    Cargar(f);
    f.show();
    const QString larga = QString::fromUtf8("NO GRABADO FC 0005-00000009 A: Se canceló la espera de otra estación que "
                                            "tenía ocupada la base de datos; el comprobante sigue marcado.");
    f.AgregaDetalleRecepcion(larga);
    f.VolcarDetalleRecepcion();
    QCoreApplication::processEvents();
    QPlainTextEdit* log = f.LblDetalleRecepcion;
    ASSERT_LT(QFontMetrics(log->font()).horizontalAdvance(larga), log->viewport()->width() * 3)
        << "a line two rows hold";
    const QTextBlock ultimo = log->document()->lastBlock();
    EXPECT_EQ(ultimo.text(), larga);
    ASSERT_TRUE(ultimo.layout());
    EXPECT_GE(ultimo.layout()->lineCount(), 2) << "wrapped";
    // Every row within the box: nothing out of sight sideways.
    for (int i = 0; i < ultimo.layout()->lineCount(); ++i)
        EXPECT_LE(ultimo.layout()->lineAt(i).naturalTextWidth(), log->viewport()->width());
}

// A user whose row has no unit works under none: the label shows none,
// the start goes on, and the save refuses; he is never filed under the
// central unit the session falls back to.
TEST_P(FormGrabarPrueba, UsuarioSinUnidadNoGrabaBajoOtra) {
    c().Ejecutar("UPDATE TA_USUARIOS SET UNEGOCIO = NULL WHERE NOMBRE = 'CAJERO'");
    gSesion().usuario = "CAJERO";
    gSesion().unidadNegocio = "   1";
    FrmCobranzasReparto f;
    Cargar(f);
    f.UNegocioActual.clear();
    dialogos->mostrados.clear();
    f.MuestraCambioUnidad(true);
    EXPECT_EQ(f.UNegocioActual, "");
    EXPECT_EQ(f.LBLUNEG->text(), "");
    EXPECT_FALSE(f.cmdChange->isEnabled());
    EXPECT_TRUE(f.CajaDeSesionValida()) << "the start goes on";
    EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
    const int recibos = Filas("V_MV_CPTE", "TC = 'CBCT'");

    Item(f, "FC 000100000101A")->setCheckState(0, Qt::Checked);
    f.show();
    QApplication::setActiveWindow(&f);
    f.ListView1->setFocus();
    TeclaEnVentana(f.ListView1, Qt::Key_F2);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains("No se ha informado la unidad de negocio"))
        << dialogos->mostrados[0].texto.toStdString();
    EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT'"), recibos);
    EXPECT_EQ(Item(f, "FC 000100000101A")->checkState(0), Qt::Checked) << "the mark stays";
}

// An ADMINCENTRAL that is no truth value (a text column of another tool)
// is reported, in a box and in the error log, and counts as no
// administrator; the start goes on with the user's unit.
TEST_P(FormGrabarPrueba, AdminCentralIlegibleSeInforma) {
    if (GetParam() != Motor::SQLite)
        c().Ejecutar("ALTER TABLE TA_USUARIOS ALTER COLUMN ADMINCENTRAL TYPE VARCHAR(10) USING ADMINCENTRAL::text");
    c().Ejecutar("UPDATE TA_USUARIOS SET ADMINCENTRAL = 'abc' WHERE NOMBRE = 'ADMIN'");
    gSesion().usuario = "ADMIN";
    FrmCobranzasReparto f;
    Cargar(f);
    QFile log(RutaLogErrores());
    const qint64 antes = log.exists() ? log.size() : 0;
    f.UNegocioActual.clear();
    dialogos->mostrados.clear();
    f.MuestraCambioUnidad(true);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    const QString texto = dialogos->mostrados[0].texto;
    EXPECT_TRUE(texto.contains("No se puede saber si el usuario ADMIN es administrador central")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("ADMINCENTRAL de TA_USUARIOS (abc)")) << texto.toStdString();
    EXPECT_FALSE(f.cmdChange->isEnabled());
    EXPECT_EQ(f.UNegocioActual, "   1");
    EXPECT_EQ(f.LBLUNEG->text(), "   1");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    log.seek(antes);
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("ADMINCENTRAL")) << "logged";
}

// An amount out of range, in the dialog or in the cell editor, is refused
// with a message; the operator's text stays for correcting.
TEST_P(FormGrabarPrueba, ImporteFueraDeRangoSeRechaza) {
    FrmCobranzasReparto f;
    Cargar(f);
    QTreeWidgetItem* fc101 = Item(f, "FC 000100000101A");
    ASSERT_TRUE(fc101);
    f.ListView1->setCurrentItem(fc101);
    const int colCobrado = 6;
    // The refused amount is shown as the exact number the formula gives.
    const QList<std::pair<QString, QString>> casos{{"1000000000000000", "1000000000000000"},
                                                   {"99999999999*99999999999", "9999999999800000000001"},
                                                   {"2^64", "18446744073709551616"}};
    for (const auto& [texto, mostrado] : casos) {
        SCOPED_TRACE(texto.toStdString());
        // "Modificar Valores": the dialog stays open with the text typed.
        RechazadoEnDialogo(f, texto, false, "fuera del rango");
        EXPECT_TRUE(dialogos->mostrados.last().texto.contains("El importe " + mostrado + " "))
            << dialogos->mostrados.last().texto.toStdString();
        EXPECT_EQ(fc101->checkState(0), Qt::Unchecked);
        EXPECT_EQ(fc101->text(colCobrado), "0");

        // The in-place editor of "Cobrado".
        RechazadoEnEditor(f, texto, QString());
        EXPECT_EQ(fc101->checkState(0), Qt::Unchecked);
        EXPECT_EQ(f.Planilla().documentos[f.FilaDeItem(fc101)].Cobrado(), Moneda());
        // Corrected, it is taken.
        f.txtEdit->setText("1500");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QCoreApplication::sendEvent(f.txtEdit, &enter);
        EXPECT_TRUE(f.txtEdit->isHidden());
        EXPECT_EQ(fc101->text(colCobrado), "1500");
        fc101->setCheckState(0, Qt::Unchecked);
    }
}

// The cash account combo is wide enough for its whole placeholder.
TEST_P(FormGrabarPrueba, ElTextoDeLaCuentaSeVeEntero) {
    FrmCobranzasReparto f;
    f.Inicializa();
    f.show();
    for (const QSize& tam : {QSize(1225, 553), QSize(800, 500)}) {
        f.resize(tam);
        QCoreApplication::processEvents();
        for (int i = 0; i < f.CmbMediosDePago->count(); ++i) {
            f.CmbMediosDePago->setCurrentIndex(i);
            QStyleOptionComboBox opt;
            opt.initFrom(f.CmbMediosDePago);
            opt.currentText = f.CmbMediosDePago->currentText();
            opt.editable = false;
            const QRect campo = f.CmbMediosDePago->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                                         QStyle::SC_ComboBoxEditField, f.CmbMediosDePago);
            EXPECT_GE(campo.width(), f.CmbMediosDePago->fontMetrics().horizontalAdvance(opt.currentText))
                << opt.currentText.toStdString() << " at " << tam.width();
        }
    }
    f.CmbMediosDePago->setCurrentIndex(0);
    EXPECT_EQ(f.CmbMediosDePago->currentText(), "(Debe Seleccionar una Cuenta)");
}

// F5 in the salesman field: one key press, one look-up, also when the
// look-up is a real dialog that takes the focus away for a moment.
TEST_P(FormGrabarPrueba, F5AbreUnaSolaConsulta) {
    FrmCobranzasReparto f;
    f.Inicializa();
    f.show();
    f.activateWindow();
    QCoreApplication::processEvents();
    int consultas = 0;
    f.consultaVendedor = [&](QWidget* padre) {
        ++consultas;
        QDialog d(padre);
        QTimer::singleShot(0, &d, &QDialog::accept);
        d.exec();
        return QString("2");
    };
    for (int i : {1, 0}) {
        SCOPED_TRACE(i);
        consultas = 0;
        f.activateWindow();
        QCoreApplication::processEvents();
        f.txtfields[i]->setFocus();
        QCoreApplication::processEvents();
        f.elegirFecha = [&](QWidget* padre) {
            ++consultas;
            QDialog d(padre);
            QTimer::singleShot(0, &d, &QDialog::accept);
            d.exec();
            return kFechaRuta;
        };
        ASSERT_EQ(QApplication::focusWidget(), f.txtfields[i]);
        QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        QCoreApplication::sendEvent(f.txtfields[i], &f5);
        QCoreApplication::processEvents();
        EXPECT_EQ(consultas, 1);
    }
    EXPECT_EQ(f.txtfields[1]->text(), "2");
    EXPECT_EQ(f.txtfields[0]->text(), kFechaRuta);
}
// The salesman's look-up opened with F5 takes the keyboard on its list:
// "PEREZ" typed at once goes to its search, which finds him, and Enter
// takes him. Twice: the form the service keeps is shown again as new.
TEST_P(FormGrabarPrueba, LoTecleadoAlAbrirLaConsultaVaASuBusqueda) {
    FrmCobranzasReparto f;
    f.Inicializa();
    f.show();
    ActivarVentana(&f);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    for (const char* antes : {"3", "2"}) {
        SCOPED_TRACE(antes);
        f.txtfields[1]->setText(antes);
        ClicEnVentana(f.txtfields[1]);
        QString foco, buscado;
        bool visto = false;
        QTimer espera;
        espera.setInterval(20);
        QObject::connect(&espera, &QTimer::timeout, [&] {
            auto* d = qobject_cast<Lib_FrmCons3*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            espera.stop();
            visto = true;
            foco = d->focusWidget() ? d->focusWidget()->objectName() : QString();
            EscribirEnVentana(d, "PEREZ");
            if (auto* caja = qobject_cast<QLineEdit*>(d->focusWidget())) buscado = caja->text();
            TeclaEnVentana(d, Qt::Key_Return);
            if (d->isVisible()) d->done(QDialog::Rejected); // never left open
        });
        espera.start();
        TeclaEnVentana(f.txtfields[1], Qt::Key_F5);
        espera.stop();
        ASSERT_TRUE(visto);
        EXPECT_EQ(foco, "ListView1");
        EXPECT_EQ(buscado, "PEREZ");
        EXPECT_EQ(f.txtfields[1]->text().trimmed(), "1");
    }
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

// "Modificar Valores" refuses, with a message, every formula that does not
// work out cleanly to an amount: nothing saturated or defaulted is taken,
// the operator's text stays, the document stays as it was and F2 has
// nothing to save.
TEST_P(FormGrabarPrueba, FormulasQueNoDanUnImporteSeRechazan) {
    FrmCobranzasReparto f;
    Cargar(f);
    QTreeWidgetItem* fc51 = Item(f, "FC 000100000051B");
    ASSERT_TRUE(fc51);
    f.ListView1->setCurrentItem(fc51);
    const QList<QString> formulas{"1e308*10", "2x3", "((((", QString("(1+").repeated(33), "a=a+1", "1/0",
                                  "10\\0", "5+", "12)+3", "\"x\"5", "1E+308*10", "2E3"};
    for (const QString& formula : formulas) {
        SCOPED_TRACE(formula.toStdString());
        QString quedo;
        bool acepto = true;
        f.crearDialogoImporte = [&](QWidget* p) {
            struct Dialogo : FrmModificaImporte {
                QString formula;
                QString* quedo;
                bool* acepto;
                Dialogo(QWidget* p, QString t, QString* q, bool* a) : FrmModificaImporte(p), formula(std::move(t)), quedo(q), acepto(a) {}
                int exec() override {
                    Cargar();
                    txtImporte->setText(formula);
                    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
                    QCoreApplication::sendEvent(txtImporte, &enter);
                    Aceptar();
                    *quedo = txtImporte->text();
                    *acepto = pAcepto;
                    Cancelar();
                    return 0;
                }
            };
            return std::make_unique<Dialogo>(p, formula, &quedo, &acepto);
        };
        dialogos->mostrados.clear();
        f.ListView1_DblClick(1);
        EXPECT_FALSE(acepto);
        EXPECT_EQ(quedo, formula);
        ASSERT_EQ(dialogos->mostrados.size(), 2); // Enter and "&Aceptar"
        EXPECT_TRUE(dialogos->mostrados[1].texto.contains("no da un importe")) << dialogos->mostrados[1].texto.toStdString();
        EXPECT_EQ(fc51->checkState(0), Qt::Unchecked);
        EXPECT_EQ(fc51->text(6), "0");
    }
    EXPECT_FALSE(f.CmdCobrar->isEnabled());
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CBCT'"), 0);

    // A clean formula is taken, in the amount format of the list. One with
    // a fraction of a cent is not taken as it stands: the dialog shows it
    // rounded to the cent first, and what is then accepted is saved exactly.
    Responder(f, "1000+250,5");
    f.ListView1_DblClick(1);
    EXPECT_EQ(fc51->text(6), "1250,5");
    EXPECT_EQ(f.Planilla().documentos[f.FilaDeItem(fc51)].Cobrado(), Moneda::DesdeTexto("1250.5"));
    QString propuesta;
    f.crearDialogoImporte = [&](QWidget* p) {
        struct Dialogo : FrmModificaImporte {
            QString* caja;
            Dialogo(QWidget* p, QString* c) : FrmModificaImporte(p), caja(c) {}
            int exec() override {
                Cargar();
                txtImporte->setText("10/3");
                Aceptar(); // shows the rounded amount, does not take it
                *caja = txtImporte->text();
                if (pAcepto) return 1;
                Aceptar(); // takes the amount in view
                return pAcepto;
            }
        };
        return std::make_unique<Dialogo>(p, &propuesta);
    };
    f.ListView1_DblClick(1);
    EXPECT_EQ(propuesta, "3,33");
    EXPECT_EQ(fc51->text(6), "3,33");
    EXPECT_EQ(f.Planilla().documentos[f.FilaDeItem(fc51)].Cobrado(), Moneda::DesdeTexto("3.33"));
    dialogos->mostrados.clear();
    f.EjecutarComando("CmdCobrar");
    ASSERT_TRUE(GraboSinFallas(*dialogos));
    EXPECT_EQ(Moneda::DesdeVariant(c().Escalar("SELECT ABS(IMPORTE) FROM MV_ASIENTOS WHERE TC = 'CBCT' AND SECUENCIA = 1")),
              Moneda::DesdeTexto("3.33"));
}

// "+ Gasto" opens the expense form with the fields' salesman and date, and
// then loads the whole route of the fields again, whether an expense was
// saved or the form was closed without one.
TEST_P(FormGrabarPrueba, GastoConLosCamposYLaRutaCargadaDeNuevo) {
    int abiertos = 0;
    bool grabar = true;
    struct Restaurar {
        ~Restaurar() { caja::MostrarModal() = [](QDialog& d) { d.exec(); }; }
    } restaurar;
    caja::MostrarModal() = [&](QDialog& d) {
        ++abiertos;
        auto& s = dynamic_cast<FrmSalidaCaja&>(d);
        EXPECT_EQ(s.TextoCampo("Fecha"), kFechaRuta);
        EXPECT_FALSE(s.txtfields(5)->isEnabled());
        EXPECT_EQ(s.TextoCampo("Observaciones"), "Gastos Reparto Vendedor 1");
        if (grabar) {
            s.FijarTexto(s.Campo("Importe"), "1000");
            s.EjecutarAccion("GRABAR");
        }
        s.EjecutarAccion("SALIR");
    };
    const int gastos = Filas("MV_ASIENTOS", "TC = 'CC'");

    FrmCobranzasReparto f;
    Cargar(f);
    // FC 101 checked at its balance, 150 typed for FC 103 with its note.
    MarcarDos(f);
    Responder(f, "150");
    f.ListView1->setCurrentItem(Item(f, "FC 000100000103A"));
    f.ListView1_DblClick(0);
    const QString cobrado101 = Item(f, "FC 000100000101A")->text(6);
    const QString concepto103 = Item(f, "FC 000100000103A")->text(7);
    MarcasIntactas(f, cobrado101);
    const int listados = f.ListView2->topLevelItemCount();

    f.txtfields[1]->setText(" 1 ");
    dialogos->mostrados.clear();
    f.EjecutarComando("CmdGasto");
    EXPECT_EQ(abiertos, 1);
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC' AND IDVENDEDOR = '   1' AND FECHA = ? AND ABS(IMPORTE) = 1000", {kDia}), 2);
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC'"), gastos + 2);
    EXPECT_EQ(f.ListView2->topLevelItemCount(), listados + 1) << "the whole route loaded again";
    EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
    // The collections checked and typed stay, their notes too.
    MarcasIntactas(f, cobrado101);
    EXPECT_EQ(Item(f, "FC 000100000103A")->text(7), concepto103);
    PantallaIgualABase(f);

    // Closed without an expense: loaded again all the same. A document
    // another station collected meanwhile is no longer at the balance it was
    // checked at: unchecked and named; the other keeps its mark.
    grabar = false;
    OtraEstacionCobra("00000101", "1120100001");
    if (HasFatalFailure()) return;
    f.EjecutarComando("CmdGasto");
    EXPECT_EQ(abiertos, 2);
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC'"), gastos + 2);
    EXPECT_EQ(Item(f, "FC 000100000101A")->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Item(f, "FC 000100000103A")->checkState(0), Qt::Checked);
    EXPECT_EQ(Item(f, "FC 000100000103A")->text(6), "150");
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains("FC 0001-00000101 A")) << dialogos->mostrados[0].texto.toStdString();
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains(QString::fromUtf8("cambió desde que se marcaron")));
    EXPECT_EQ(f.LblTotal->text(), f.Planilla().TextoTotales());
}

// "Finalizar Reparto" (Ctrl+F) finishes the loaded route; a date typed
// since is refused, and an update that finds no route row is no success.
TEST_P(FormGrabarPrueba, FinalizarActuaSobreLaRutaCargada) {
    FrmCobranzasReparto f;
    Cargar(f);
    auto finalizada = [&] { return Filas("MV_VIAJES", "IDCOMPROBANTE = ? AND FECHA_FINALIZACION = ?", {kFechaRuta, kDia}); };

    f.txtfields[0]->setText("11/03/2026");
    dialogos->mostrados.clear();
    f.EjecutarComando("CmdFinaliza");
    ASSERT_EQ(dialogos->mostrados.size(), 1) << "nothing asked, nothing saved";
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains("ya no son los de la ruta cargada"));
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains(QString::fromUtf8("No se finalizó el reparto")));
    EXPECT_EQ(finalizada(), 0);

    // The route has no row: told as an error.
    f.txtfields[0]->setText(kFechaRuta);
    c().Ejecutar("DELETE FROM MV_VIAJES");
    dialogos->mostrados.clear();
    dialogos->respuestas << Respuesta::Si;
    f.EjecutarComando("CmdFinaliza");
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_TRUE(dialogos->mostrados.last().texto.startsWith("ERROR AL FINALIZAR EL REPARTO"));
    EXPECT_TRUE(dialogos->mostrados.last().texto.contains("No existe el reparto del 10/03/2026"));

    c().Ejecutar("INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE) VALUES ('VJ', ?)", {kFechaRuta});
    c().Ejecutar("INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE) VALUES ('VJ', '11/03/2026')");
    dialogos->mostrados.clear();
    dialogos->respuestas << Respuesta::Si;
    f.EjecutarComando("CmdFinaliza");
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(dialogos->mostrados.last().texto, "EL REPARTO HA SIDO FINALIZADO");
    EXPECT_EQ(finalizada(), 1);
    EXPECT_EQ(Filas("MV_VIAJES", "FECHA_FINALIZACION IS NULL"), 1) << "the other date's route stays open";
}

// The banner as a save's wait for another station shows it: each wait
// shown is counted and answered by the test.
class CartelEspera : public Cartel {
public:
    std::function<void(int)> alEsperar; // with the number of the wait shown
    std::function<void()> alMostrar;    // at every line shown (the events it lets run)
    int esperas = 0;
    bool cancelar = false;
    QStringList titulos;
    EstadoCartel estado;
    EstadoCartel Estado() const override { return estado; }
    void CartelInicio(const QString& titulo, int permiteCancelar) override {
        titulos << titulo;
        estado.abierto = true;
        estado.titulo = titulo;
        estado.permiteCancelar = permiteCancelar;
    }
    void CartelMostrar(bool& cancelado, const std::optional<QVariant>& l1, const std::optional<QVariant>& l2,
                       const std::optional<QVariant>& l3) override {
        const std::optional<QVariant>* lineas[3] = {&l1, &l2, &l3};
        for (int i = 0; i < 3; ++i)
            if (lineas[i]->has_value()) estado.lineas[i] = (*lineas[i])->toString();
        if (alMostrar) alMostrar();
        if (estado.lineas[0].startsWith(QString::fromUtf8("Otra estación está grabando"))) {
            EXPECT_EQ(estado.permiteCancelar, 1) << "the wait can be cancelled";
            if (alEsperar) alEsperar(++esperas);
        }
        cancelado = cancelar;
    }
    void CartelCerrar() override {
        estado = {};
        cancelar = false;
    }
    void Siempre_Visible(bool) override {}
};

// Another station saving holds the lock: the save waits for it and saves;
// on SQLite the banner shows the wait, and Cancel or the bound leave the
// document not saved, told so, with nothing of it written.
TEST_P(FormGrabarPrueba, LaGrabacionEsperaALaOtraEstacion) {
    FrmCobranzasReparto f;
    Cargar(f);
    auto cartel = std::make_shared<CartelEspera>();
    InstalarCartel(cartel);
    const auto fin = qScopeGuard([] { InstalarCartel(nullptr); });
    const int recibos = Filas("V_MV_CPTE", "TC = 'CBCT'");
    auto grabar = [&](const QString& comprobante) {
        QTreeWidgetItem* item = Item(f, comprobante);
        ASSERT_TRUE(item);
        item->setCheckState(0, Qt::Checked);
        dialogos->mostrados.clear();
        f.CmdCobrar->click();
        ASSERT_FALSE(dialogos->mostrados.isEmpty());
    };
    const QString exito = QString::fromUtf8("Comprobantes Aplicados con éxito!!!");

    if (GetParam() == Motor::PostgreSQL) {
        // The server queues the row lock: the save's statement waits until
        // the other station commits.
        std::promise<void> tomado;
        auto listo = tomado.get_future();
        std::thread otra([&tomado, con = ConexionSinAbrir()]() mutable {
            ASSERT_TRUE(con->Conectar());
            Transaccion t(*con);
            con->AbrirRecordset("SELECT CODIGO FROM V_TA_CPTE" + con->SqlBloqueo());
            tomado.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            t.Confirmar();
            con->Desconectar();
        });
        listo.wait();
        grabar("FC 000100000101A");
        otra.join();
        EXPECT_EQ(dialogos->mostrados.last().texto, exito);
        EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT'"), recibos + 1);
        return;
    }

    auto otra = OtraConexion();
    // Released at the third wait shown: the save goes on and saves.
    otra->IniciarTransaccion();
    QStringList cancelarDice;
    cartel->alEsperar = [&](int n) {
        cancelarDice << cartel->estado.lineas[2];
        if (n == 3) otra->ConfirmarTransaccion();
    };
    grabar("FC 000100000101A");
    EXPECT_EQ(dialogos->mostrados.last().texto, exito);
    EXPECT_EQ(cartel->esperas, 3);
    EXPECT_EQ(cancelarDice, QStringList(3, "Cancelar: no se graba"));
    EXPECT_EQ(cartel->titulos.mid(0, 3),
              (QStringList{"Aplicando Cobranzas", QString::fromUtf8("Esperando a otra estación"), "Aplicando Cobranzas"}))
        << "the save's banner is given back";
    EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT'"), recibos + 1);

    // Cancelled at the second wait: not saved, told so, the book not advanced.
    const int libro = UltimoLibro("CBCT").toInt();
    otra->IniciarTransaccion();
    cartel->esperas = 0;
    cartel->alEsperar = [&](int n) {
        if (n == 2) cartel->cancelar = true;
    };
    grabar("FC 000100000103A");
    otra->DeshacerTransaccion();
    EXPECT_TRUE(f.HayError);
    EXPECT_TRUE(dialogos->mostrados.last().texto.contains(QString::fromUtf8("Se canceló la espera")))
        << dialogos->mostrados.last().texto.toStdString();
    EXPECT_TRUE(dialogos->mostrados.last().texto.startsWith(QString::fromUtf8("No se grabó ninguna cobranza.")));
    EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT'"), recibos + 1);
    EXPECT_EQ(UltimoLibro("CBCT").toInt(), libro);

    // Past the bound, without Cancel: not saved either.
    c().FijarEsperaOcupada(1000);
    otra->IniciarTransaccion();
    cartel->alEsperar = nullptr;
    grabar("FC 000100000103A");
    otra->DeshacerTransaccion();
    c().FijarEsperaOcupada(ConexionDatos::kEsperaOcupadaSegundos * 1000);
    EXPECT_TRUE(dialogos->mostrados.last().texto.contains(
        QString::fromUtf8("Otra estación tuvo ocupados los datos durante 1 s")))
        << dialogos->mostrados.last().texto.toStdString();
    EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT'"), recibos + 1);
}

// A full disk during the save is told in the program's words (the engine's
// text after them), and the receipt is not saved.
TEST_P(FormGrabarPrueba, DiscoLlenoSeDiceEnCastellano) {
    const QString dice = QString::fromUtf8("No hay espacio en el disco de la base de datos");
    if (GetParam() == Motor::PostgreSQL) {
        // A server's disk cannot be filled here: its code is told the same way.
        const QSqlError e(QString(), "could not extend file \"base/1/2\": No space left on device",
                          QSqlError::StatementError, "53100");
        EXPECT_EQ(NumeroErrorNativo(Motor::PostgreSQL, e), ErrorNativo::DiscoLleno);
        const ErrorApp a = c().RegistrarError(e, "INSERT");
        c().LimpiarErrores();
        EXPECT_TRUE(a.descripcion.startsWith(dice)) << a.descripcion.toStdString();
        EXPECT_TRUE(a.descripcion.contains("No space left on device"));
        return;
    }
    FrmCobranzasReparto f;
    Cargar(f);
    const int recibos = Filas("V_MV_CPTE", "TC = 'CBCT'");
    // Each voucher written takes far more room than the file may still grow.
    c().Ejecutar("CREATE TABLE RELLENO (X BLOB)");
    {
        QSqlQuery q(c().Base()); // a trigger body is one statement, whatever its ";"
        ASSERT_TRUE(q.exec("CREATE TRIGGER LLENO AFTER INSERT ON V_MV_CPTE BEGIN "
                           "INSERT INTO RELLENO VALUES (zeroblob(4000000)); END"));
    }
    const int paginas = c().Escalar("PRAGMA page_count").toInt();
    c().Ejecutar(QString("PRAGMA max_page_count = %1").arg(paginas + 20));
    QTreeWidgetItem* fc101 = Item(f, "FC 000100000101A");
    ASSERT_TRUE(fc101);
    fc101->setCheckState(0, Qt::Checked);
    dialogos->mostrados.clear();
    f.CmdCobrar->click();
    c().Ejecutar("DROP TRIGGER LLENO");
    c().Ejecutar("PRAGMA max_page_count = 1073741823");
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_TRUE(dialogos->mostrados.last().texto.contains(dice)) << dialogos->mostrados.last().texto.toStdString();
    EXPECT_TRUE(dialogos->mostrados.last().texto.contains("database or disk is full"));
    EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT'"), recibos);
}

// Ctrl+F for a salesman with nothing on the route is refused: the day's
// route row, shared with the salesmen who have documents, stays open.
TEST_P(FormGrabarPrueba, FinalizarSinComprobantesDelVendedorSeRechaza) {
    if (Filas("MV_VIAJES", "IDCOMPROBANTE = ?", {kFechaRuta}) == 0)
        c().Ejecutar("INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE) VALUES ('VJ', ?)", {kFechaRuta});
    FrmCobranzasReparto f;
    dialogos->mostrados.clear();
    Cargar(f, "3");
    EXPECT_TRUE(dialogos->mostrados.isEmpty()) << "an empty route, as any other";
    dialogos->mostrados.clear();
    dialogos->respuestas << Respuesta::Si;
    f.MnuFinalizar->trigger();
    ASSERT_EQ(dialogos->mostrados.size(), 1) << "refused before the question";
    EXPECT_EQ(dialogos->mostrados[0].texto, QString::fromUtf8("No se finalizó el reparto: el vendedor 3 no tiene "
                                                              "comprobantes en el reparto del ") + kFechaRuta + ".");
    EXPECT_EQ(Filas("MV_VIAJES", "FECHA_FINALIZACION IS NOT NULL"), 0);
    // The salesman with documents still finishes it.
    f.txtfields[1]->setText("1");
    f.CmdBuscar_Click();
    dialogos->mostrados.clear();
    dialogos->respuestas.clear();
    dialogos->respuestas << Respuesta::Si;
    f.MnuFinalizar->trigger();
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(dialogos->mostrados.last().texto, "EL REPARTO HA SIDO FINALIZADO");
    EXPECT_EQ(Filas("MV_VIAJES", "IDCOMPROBANTE = ? AND FECHA_FINALIZACION IS NOT NULL", {kFechaRuta}), 1);
}

// The session's cash box is checked at start-up against the unit's boxes:
// garbage, a box of no unit or of another one ends the program with a
// message, and nothing is entered as a new box. An empty one is box 1.
TEST_P(FormGrabarPrueba, CajaDeLaSesionSeVerificaAlIniciar) {
    c().Ejecutar("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES ('   2', 'SUCURSAL NORTE')");
    c().Ejecutar("INSERT INTO admin.V_TA_CAJAS (IDCAJAS, DESCRIPCION, UNIDADNEGOCIO) VALUES ('   5', 'CAJA NORTE', '2')");
    const int cajas = Filas("admin.V_TA_CAJAS");
    struct Caso {
        QString caja;
        bool valida;
    };
    const QList<Caso> casos{{"1", true},  {"   1", true}, {"1'); DROP TABLE AUX_ERR; --", false}, {"7", false},
                            {"5", false}, {"", true},     {"1 orve@", false},                     {"%", false}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.caja.toStdString());
        FrmCobranzasReparto f;
        gSesion().caja = k.caja;
        gSesion().unidadNegocio = "   1";
        dialogos->mostrados.clear();
        dialogos->finales.clear();
        f.MuestraCambioUnidad(true);
        EXPECT_EQ(f.CajaDeSesionValida(), k.valida);
        if (k.caja.isEmpty()) {
            EXPECT_EQ(gSesion().caja, "1") << "an empty box is box 1";
        }
        if (k.valida) {
            EXPECT_EQ(f.LblCaja->text(), "Caja " + gSesion().caja);
        }
        if (k.valida) {
            EXPECT_TRUE(dialogos->mostrados.isEmpty());
            EXPECT_TRUE(dialogos->finales.isEmpty());
        } else {
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_TRUE(dialogos->mostrados[0].texto.contains("no es una caja de la unidad de negocio 1"));
            EXPECT_EQ(dialogos->finales, QList<int>{1});
        }
    }
    EXPECT_EQ(Filas("admin.V_TA_CAJAS"), cajas);
}

// Smaller faults of the main form, each where the operator meets it.
TEST_P(FormGrabarPrueba, DetallesDelFormulario) {
    FrmCobranzasReparto f;
    Cargar(f);

    // The status bar's tool tips show a name as typed, never as markup.
    gSesion().usuario = "<b>USR</b>";
    CargaBarraEstado(f.statusBar());
    auto* usuario = f.statusBar()->findChild<QLabel*>("USUARIO");
    ASSERT_TRUE(usuario);
    EXPECT_EQ(QTextDocumentFragment::fromHtml(usuario->toolTip()).toPlainText(), "Uid: <b>USR</b>");
    EXPECT_EQ(usuario->text(), "Uid: <b>USR</b>");

    // The in-place editor of "Cobrado" stays open on Shift or Ctrl alone,
    // and keeps Ctrl+A ("Carga de Comprobantes") for itself.
    QTreeWidgetItem* fc103 = Item(f, "FC 000100000103A");
    ASSERT_TRUE(fc103);
    f.ListView1->setCurrentItem(fc103);
    f.ListView1_DblClick(6);
    ASSERT_FALSE(f.txtEdit->isHidden());
    f.txtEdit->setText("75");
    for (int tecla : {Qt::Key_Shift, Qt::Key_Control}) {
        QKeyEvent k(QEvent::KeyPress, tecla, tecla == Qt::Key_Shift ? Qt::ShiftModifier : Qt::ControlModifier);
        QCoreApplication::sendEvent(f.txtEdit, &k);
        EXPECT_FALSE(f.txtEdit->isHidden()) << tecla;
    }
    QKeyEvent ctrlA(QEvent::ShortcutOverride, Qt::Key_A, Qt::ControlModifier, "\x01");
    QCoreApplication::sendEvent(f.txtEdit, &ctrlA);
    EXPECT_TRUE(ctrlA.isAccepted()) << "the editor takes Ctrl+A before the menu";
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QCoreApplication::sendEvent(f.txtEdit, &enter);
    EXPECT_EQ(fc103->text(6), "75");

    // Typing in the salesman field focused at the window's opening (or by
    // Tab) replaces what it held; a click leaves the cursor where it was put
    // (here, the end).
    f.txtfields[1]->setText("1");
    QFocusEvent foco(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(f.txtfields[1], &foco);
    QCoreApplication::processEvents();
    QKeyEvent dos(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, "2");
    QCoreApplication::sendEvent(f.txtfields[1], &dos);
    EXPECT_EQ(f.txtfields[1]->text(), "2");
    f.txtfields[1]->setText("1");
    QFocusEvent clic(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(f.txtfields[1], &clic);
    QCoreApplication::processEvents();
    QCoreApplication::sendEvent(f.txtfields[1], &dos);
    EXPECT_EQ(f.txtfields[1]->text(), "12");

    // A salesman with nothing that day, or LIKE wildcards: an empty route
    // (the totals row alone, zero totals), no message.
    for (const QString& vendedor : {QString("%"), QString("_"), QString("9")}) {
        SCOPED_TRACE(vendedor.toStdString());
        dialogos->mostrados.clear();
        f.txtfields[1]->setText(vendedor);
        f.txtfields[0]->setText(kFechaRuta);
        f.CmdBuscar_Click();
        EXPECT_EQ(f.ListView1->topLevelItemCount(), 1); // the totals row alone
        EXPECT_EQ(f.ListView1->topLevelItem(0)->text(1), "TOTALES ");
        EXPECT_EQ(f.ListView2->topLevelItemCount() + f.ListView3->topLevelItemCount(), 0);
        EXPECT_EQ(f.LblTotal->text(), "    TOTAL REPARTO: " + QString("0,00").rightJustified(15) +
                                          "      TOTAL COBRADO: " + QString("0,00").rightJustified(15) +
                                          "      TOTAL GASTOS: " + QString("0,00").rightJustified(15));
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
    }
    dialogos->mostrados.clear();
    f.txtfields[1]->setText("1");
    f.CmdBuscar_Click();
    EXPECT_TRUE(dialogos->mostrados.isEmpty());

    // The save's log label, one line high: resting on it shows every
    // receipt logged, the first one too.
    f.show();
    Item(f, "FC 000100000101A")->setCheckState(0, Qt::Checked);
    Item(f, "FC 000100000103A")->setCheckState(0, Qt::Checked);
    f.EjecutarComando("CmdCobrar");
    ASSERT_TRUE(GraboSinFallas(*dialogos));
    QHelpEvent ayuda(QEvent::ToolTip, QPoint(2, 2), f.LblDetalleRecepcion->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(f.LblDetalleRecepcion->viewport(), &ayuda);
    const QString registro = QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText();
    EXPECT_TRUE(registro.contains("CBCT000100000001X")) << registro.toStdString();
    EXPECT_TRUE(registro.contains("CBCT000100000002X")) << registro.toStdString();
    QToolTip::hideText();
}

// "Modificar Valores" and the "Cobrado" editor hand back what was accepted,
// zero and below too (a blank is zero): the document is checked with it,
// and the save names it and collects nothing.
TEST_P(FormGrabarPrueba, ImporteNoPositivoQuedaMarcadoYLaGrabacionLoNombra) {
    FrmCobranzasReparto f;
    Cargar(f);
    QTreeWidgetItem* fc101 = Item(f, "FC 000100000101A");
    ASSERT_TRUE(fc101);
    f.ListView1->setCurrentItem(fc101);
    const int colCobrado = 6;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    struct Caso {
        QString texto, cobrado;
    };
    const QList<Caso> casos{{"-0", "0"}, {"-5", "-5"}, {"0", "0"}, {"9999999999999999*0", "0"}, {"", "0"}, {"-2,5*2", "-5"}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.texto.toStdString());
        // The dialog: accepted, the document checked with that amount.
        SinMarcar(f, fc101);
        Responder(f, k.texto);
        dialogos->mostrados.clear();
        f.ListView1_DblClick(0);
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
        EXPECT_EQ(fc101->checkState(0), Qt::Checked);
        EXPECT_EQ(fc101->text(colCobrado), k.cobrado);
        EXPECT_TRUE(f.CmdCobrar->isEnabled());

        // The editor of "Cobrado" the same. No formulas there (refused as
        // no amount), and "0" over an unchecked row's "0" changes nothing.
        if (k.texto.contains('*')) continue;
        SinMarcar(f, fc101);
        TomadoEnEditor(f, k.texto);
        EXPECT_EQ(fc101->checkState(0), k.texto == "0" ? Qt::Unchecked : Qt::Checked);
        EXPECT_EQ(fc101->text(colCobrado), k.cobrado);
    }
    // The save: the document checked at zero or below is named, nothing of
    // it is collected, and the mark stays.
    SinMarcar(f, fc101);
    Responder(f, "-5");
    f.ListView1_DblClick(0);
    ASSERT_EQ(fc101->checkState(0), Qt::Checked);
    const int recibos = Filas("V_MV_CPTE", "TC = 'CBCT'");
    dialogos->mostrados.clear();
    f.EjecutarComando("CmdCobrar");
    EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT'"), recibos);
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_TRUE(dialogos->mostrados.last().texto.contains("FC 0001-00000101 A"))
        << dialogos->mostrados.last().texto.toStdString();
    EXPECT_TRUE(f.HayError);

    // A blank editor over a checked document keeps it checked, at zero.
    fc101 = Item(f, "FC 000100000101A");
    ASSERT_TRUE(fc101);
    f.ListView1->setCurrentItem(fc101);
    fc101->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(f.CmdCobrar->isEnabled());
    f.ListView1_DblClick(colCobrado);
    f.txtEdit->setText("");
    QCoreApplication::sendEvent(f.txtEdit, &enter);
    EXPECT_TRUE(f.txtEdit->isHidden());
    EXPECT_EQ(fc101->checkState(0), Qt::Checked);
    EXPECT_EQ(fc101->text(colCobrado), "0");
    f.CmdDesmarcarTodos->click();
    EXPECT_FALSE(f.CmdCobrar->isEnabled());

    // Nothing is checked at zero some other way: marking all passes over
    // the documents with nothing to collect, so the save that follows is
    // clean and the route is read again with nothing checked.
    f.CmdMarcarTodos->click();
    QStringList sinSaldo;
    for (const FilaDocumento& d : f.Planilla().documentos) {
        if (d.EsTotales()) continue;
        if (!d.TieneSaldo()) sinSaldo << d.clave;
        EXPECT_EQ(d.marcado, d.TieneSaldo()) << d.clave.toStdString();
        if (d.marcado) {
            EXPECT_GT(d.Cobrado(), Moneda()) << d.clave.toStdString();
        }
    }
    ASSERT_FALSE(sinSaldo.isEmpty()) << "the demo route has a document with nothing to collect";
    dialogos->mostrados.clear();
    f.EjecutarComando("CmdCobrar");
    EXPECT_TRUE(GraboSinFallas(*dialogos));
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, QString::fromUtf8("Comprobantes Aplicados con éxito!!!"));
    EXPECT_FALSE(f.Planilla().HayMarcados());
}

// The link lost after the COMMIT went and before its answer came (a proxy
// swallows the answer): the receipt the database holds is reported saved,
// the document unchecked, and nothing collects it a second time.
TEST_P(FormGrabarPrueba, ReciboConfirmadoSinRespuestaSeDaPorGrabado) {
    if (GetParam() == Motor::SQLite) GTEST_SKIP() << "an embedded file has no link to cut";
    ProxyCorte proxy(c().Servidor);
    ASSERT_TRUE(proxy.Iniciar());
    c().Servidor = proxy.Direccion();
    ASSERT_TRUE(c().Conectar()) << c().UltimoErrorConexion().toStdString();
    FrmCobranzasReparto f;
    Cargar(f);
    MarcarDos(f);
    if (HasFatalFailure()) return;
    auto otra = OtraConexion();
    auto recibos = [&](const QString& numero) {
        return otra->Escalar("SELECT COUNT(*) FROM MV_APLICACION WHERE TC = 'CBCT' AND NUMERO_ORIGEN = ?", {numero}).toInt();
    };
    proxy.Armar(ProxyCorte::Corte::RespuestaTragada);
    f.EjecutarComando("CmdCobrar");
    EXPECT_EQ(proxy.Cortes(), 1);
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(dialogos->mostrados.last().texto, QString::fromUtf8("Comprobantes Aplicados con éxito!!!"));
    EXPECT_EQ(recibos("00000101"), 1);
    EXPECT_EQ(recibos("00000103"), 1);
    EXPECT_EQ(Filas("AUX_ERR"), 0) << "nothing failed";
    EXPECT_FALSE(f.Planilla().HayMarcados());
    EXPECT_TRUE(f.LblDetalleRecepcion->toPlainText().contains("CBCT000100000001X")) << "logged as saved";
    // F2 again: nothing is checked, nothing is written.
    f.EjecutarComando("CmdCobrar");
    EXPECT_EQ(recibos("00000101"), 1);
    EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT' AND USUARIO <> 'ADMIN'"), 2);
}

// F2 with the server already down: the operator reads that nothing was
// saved and which documents stay checked; they do.
TEST_P(FormGrabarPrueba, F2ConElServidorCaidoDiceQueNadaSeGraboYQueSigueMarcado) {
    if (GetParam() == Motor::SQLite) GTEST_SKIP() << "an embedded file has no server to stop";
    ServidorPropio srv;
    FrmCobranzasReparto f;
    MarcadosEnServidorPropio(srv, "rendalia_t_f2_caido", f);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(srv.PgCtl({"-m", "fast", "stop"}));
    dialogos->mostrados.clear();
    f.MnuGrabar->trigger();
    EXPECT_TRUE(f.HayError);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    const QString m = dialogos->mostrados[0].texto;
    EXPECT_TRUE(m.startsWith(QString::fromUtf8("No se grabó ninguna cobranza."))) << m.toStdString();
    EXPECT_TRUE(m.contains("no se pudo restablecer")) << m.toStdString();
    EXPECT_TRUE(m.contains("FC 0001-00000101 A")) << m.toStdString();
    EXPECT_TRUE(m.contains("FC 0001-00000103 A")) << m.toStdString();
    EXPECT_TRUE(m.contains("Comprobantes que siguen marcados: 2.")) << m.toStdString();
    // (The lists are shown again: items are found anew.)
    for (const QString& doc : {QString("FC 000100000101A"), QString("FC 000100000103A")}) {
        ASSERT_TRUE(Item(f, doc));
        EXPECT_EQ(Item(f, doc)->checkState(0), Qt::Checked) << doc.toStdString();
    }
    // Back up, the same F2 saves both.
    ASSERT_TRUE(srv.Arrancar());
    f.MnuGrabar->trigger();
    EXPECT_TRUE(GraboSinFallas(*dialogos)) << dialogos->mostrados.last().texto.toStdString();
    EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CBCT' AND USUARIO <> 'ADMIN'").toInt(), 2);
    c().Desconectar();
}

// The link goes with a receipt's COMMIT (which the server did: a proxy
// swallows its answer) and no new link is let through for a few seconds:
// the save stops there; the box's headline counts what was saved, what was
// not and what is not known (never "No se grabó ninguna cobranza." while the
// receipt may be in the database), and lists that document under its own
// heading; it is unchecked, and the next stays checked. The operator types
// the same part-payment again and presses F2 once the link is back: nothing
// is saved over the stale screen; the route is read again (the balance
// shows the receipt), the operator is told, and the document is collected
// once.
TEST_P(FormGrabarPrueba, ElEnlaceSeVaConElCommitYElDocumentoNoQuedaParaCobrarseDosVeces) {
    if (GetParam() == Motor::SQLite) GTEST_SKIP() << "an embedded file has no link to cut";
    ProxyCorte proxy(c().Servidor);
    ASSERT_TRUE(proxy.Iniciar());
    c().Servidor = proxy.Direccion();
    ASSERT_TRUE(c().Conectar()) << c().UltimoErrorConexion().toStdString();
    FrmCobranzasReparto f;
    Cargar(f);
    MarcarDos(f);
    if (HasFatalFailure()) return;
    // A part-payment of 1000 on FC 101, through "Modificar Valores".
    QTreeWidgetItem* fc101 = Item(f, "FC 000100000101A");
    const QString saldoAntes = fc101->text(5);
    f.ListView1->setCurrentItem(fc101);
    Responder(f, "1000");
    f.ListView1_DblClick(1);
    ASSERT_EQ(fc101->text(6), "1000");
    constexpr int kRechazoMs = 3000;
    proxy.Armar(ProxyCorte::Corte::RespuestaTragada);
    proxy.RechazarTrasCorte(kRechazoMs);
    QElapsedTimer desdeElCorte;
    desdeElCorte.start();
    dialogos->mostrados.clear();
    f.MnuGrabar->trigger();
    EXPECT_EQ(proxy.Cortes(), 1);
    EXPECT_TRUE(f.HayError);
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    const QString m = dialogos->mostrados[0].texto;
    EXPECT_TRUE(m.startsWith(QString::fromUtf8("Se grabaron 0 cobranzas; 1 no se grabó; de 1 no se sabe si se grabó.")))
        << m.toStdString();
    EXPECT_FALSE(m.contains(QString::fromUtf8("No se grabó ninguna cobranza."))) << m.toStdString();
    EXPECT_TRUE(m.contains("no se sabe si se grabaron: 1;")) << m.toStdString();
    EXPECT_TRUE(m.contains("Comprobantes que siguen marcados: 1.")) << m.toStdString();
    // FC 101 under its own heading, not among the documents not saved.
    const QString noSeSabe = QString::fromUtf8("No se sabe si se grabaron las cobranzas de estos comprobantes:");
    ASSERT_TRUE(m.contains(noSeSabe)) << m.toStdString();
    EXPECT_TRUE(m.section(noSeSabe, 1).contains("FC 0001-00000101 A")) << m.toStdString();
    EXPECT_FALSE(m.section(noSeSabe, 0, 0).contains("FC 0001-00000101 A")) << m.toStdString();
    auto otra = OtraConexion();
    EXPECT_EQ(otra->Escalar("SELECT COUNT(*) FROM MV_APLICACION WHERE TC = 'CBCT' AND NUMERO_ORIGEN = '00000101'")
                  .toInt(),
              1)
        << "the server committed it";
    EXPECT_EQ(Item(f, "FC 000100000101A")->checkState(0), Qt::Unchecked) << "not collected twice by a second F2";
    EXPECT_EQ(Item(f, "FC 000100000103A")->checkState(0), Qt::Checked);
    EXPECT_TRUE(c().SinDesenlace());
    // The server reachable again, 1000 typed again on FC 101 and F2: the
    // route is read again instead, and the operator told.
    while (desdeElCorte.elapsed() < kRechazoMs + 200) QThread::msleep(50);
    fc101 = Item(f, "FC 000100000101A");
    EXPECT_EQ(fc101->text(5), saldoAntes) << "the screen still shows the balance before the receipt";
    f.ListView1->setCurrentItem(fc101);
    Responder(f, "1000");
    f.ListView1_DblClick(1);
    ASSERT_EQ(fc101->checkState(0), Qt::Checked);
    dialogos->mostrados.clear();
    f.MnuGrabar->trigger();
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    const QString releida = dialogos->mostrados[0].texto;
    EXPECT_TRUE(releida.startsWith(QString::fromUtf8("Lo que pidió no se hizo. Se volvió a cargar la ruta")))
        << releida.toStdString();
    EXPECT_TRUE(releida.contains("FC 0001-00000101 A")) << "its balance changed: " << releida.toStdString();
    EXPECT_FALSE(c().SinDesenlace());
    EXPECT_EQ(RecibosDe("FC", "00000101", "A"), 1);
    PantallaIgualABase(f);
    EXPECT_NE(Item(f, "FC 000100000101A")->text(5), saldoAntes);
    EXPECT_EQ(Item(f, "FC 000100000101A")->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Item(f, "FC 000100000103A")->checkState(0), Qt::Checked) << "its balance did not change";
    // F2 now saves what stays checked, and only that.
    f.MnuGrabar->trigger();
    EXPECT_TRUE(GraboSinFallas(*dialogos)) << dialogos->mostrados.last().texto.toStdString();
    for (const char* numero : {"00000101", "00000103"})
        EXPECT_EQ(otra->Escalar("SELECT COUNT(*) FROM MV_APLICACION WHERE TC = 'CBCT' AND NUMERO_ORIGEN = ?",
                                {QString(numero)}).toInt(), 1) << numero;
    EXPECT_EQ(otra->Escalar("SELECT COUNT(*) FROM MV_APLICACION WHERE TC = 'CBCT' AND NUMERO_ORIGEN = '00000101' "
                            "AND IMPORTE = 1000")
                  .toInt(),
              1);
    PantallaIgualABase(f);
}

// Each write of the route through the real form, its COMMIT's answer lost
// and the database out of reach for a while: the operator is told it is not
// known; once the link is back the same command again is not run, the route
// is read again instead (by the command, or by the form itself as soon as
// the link answers) and the operator is told; the screen then equals the
// database, and nothing was written twice.
TEST_P(FormGrabarPrueba, TrasUnaEscrituraDeDesenlaceDesconocidoNadaSeGrabaHastaReleerLaRuta) {
    if (GetParam() == Motor::SQLite) GTEST_SKIP() << "an embedded file has no link to cut";
    ASSERT_TRUE(PorProxy()) << c().UltimoErrorConexion().toStdString();
    ProxyCorte& proxy = Proxy();
    FrmCobranzasReparto f;
    Cargar(f);
    // A collection to delete: FC 103 saved.
    ASSERT_TRUE(Item(f, "FC 000100000103A"));
    Item(f, "FC 000100000103A")->setCheckState(0, Qt::Checked);
    f.MnuGrabar->trigger();
    ASSERT_TRUE(GraboSinFallas(*dialogos)) << dialogos->mostrados.last().texto.toStdString();
    ASSERT_GT(f.ListView3->topLevelItemCount(), 0);

    int modales = 0;
    bool soloAbrir = false;
    std::function<void()> armarEnVentana; // the cut armed as the window saves, past its opening's writes
    struct Restaurar {
        ~Restaurar() { caja::MostrarModal() = [](QDialog& d) { d.exec(); }; }
    } restaurar;
    caja::MostrarModal() = [&](QDialog& d) {
        ++modales;
        if (auto* g = dynamic_cast<FrmSalidaCaja*>(&d)) {
            g->FijarTexto(g->Campo("Importe"), "1234");
            if (armarEnVentana) std::exchange(armarEnVentana, nullptr)();
            g->EjecutarAccion("GRABAR");
            g->EjecutarAccion("SALIR");
        } else if (auto* b = dynamic_cast<FrmBilletes*>(&d)) {
            if (soloAbrir) return b->CmdCancelar_Click();
            b->TxtCantidad[0]->setText("7");
            if (armarEnVentana) std::exchange(armarEnVentana, nullptr)();
            b->CmdAceptar_Click();
        }
    };
    auto otra = OtraConexion();
    auto filas = [&](const QString& sql) { return otra->Escalar(sql).toInt(); };
    struct Caso {
        const char* nombre;
        QString comando;
        int pasan; // COMMITs let through before the one cut
        bool enVentana; // armed as the command's window saves
        QString queNoSeSabe;
        std::function<void()> preparar;
        std::function<int()> enBase;
        bool porSiSola; // the form reads the route again by itself, no command asked
    };
    const Caso casos[] = {
        {"gasto", "CmdGasto", 0, true, "No se sabe si se grabó el gasto", [] {},
         [&] { return filas("SELECT COUNT(*) FROM MV_ASIENTOS WHERE IMPORTE = 1234"); }, false},
        {"conteo", "CmdBilletes", 0, true, "No se sabe si se grabó el conteo", [] {},
         [&] { return filas("SELECT COUNT(*) FROM V_MV_CIERRECAJA00 WHERE CANTIDAD = 7"); }, false},
        {"baja de una cobranza", "CmdBorrar", 0, false, QString::fromUtf8("No se sabe si se grabó la anulación"),
         [&] {
             f.ListView3->setCurrentItem(f.ListView3->topLevelItem(0));
             dialogos->respuestas << Respuesta::Si;
         },
         [&] { return filas("SELECT COUNT(*) FROM V_MV_CPTE"); }, false},
        // The finish saves first (nothing checked) and reads the route again, which commits once.
        {"finalizar reparto", "CmdFinaliza", 1, false, QString::fromUtf8("No se sabe si se grabó la finalización"),
         [&] { dialogos->respuestas << Respuesta::Si; },
         [&] { return filas("SELECT COUNT(*) FROM MV_VIAJES WHERE FECHA_FINALIZACION IS NOT NULL"); }, true},
    };
    // The count's header and the day exist: its save writes the count alone.
    soloAbrir = true;
    f.EjecutarComando("CmdBilletes");
    soloAbrir = false;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const int antes = caso.enBase();
        caso.preparar();
        dialogos->mostrados.clear();
        auto armar = [&] {
            proxy.RechazarTrasCorte(2000);
            proxy.Armar(ProxyCorte::Corte::RespuestaTragada, 0, caso.pasan);
        };
        if (caso.enVentana) armarEnVentana = armar;
        else armar();
        // The date checked (as Enter in it does) clears the flag the load
        // left set: a save with nothing checked reads the route again.
        f.CampoValida(f.txtfields[0]);
        f.EjecutarComando(caso.comando);
        EXPECT_FALSE(proxy.Armado());
        bool dicho = false;
        QStringList vistos;
        for (const auto& m : dialogos->mostrados) {
            dicho = dicho || m.texto.contains(caso.queNoSeSabe);
            vistos << m.texto;
        }
        EXPECT_TRUE(dicho) << vistos.join("\n---\n").toStdString();
        ASSERT_TRUE(c().SinDesenlace());
        EsperarEnlace();
        const int hecho = caso.enBase();
        EXPECT_NE(hecho, antes) << "the server did it";

        dialogos->mostrados.clear();
        const int modalesAntes = modales;
        QString releida;
        if (caso.porSiSola) {
            QElapsedTimer espera;
            espera.start();
            while (dialogos->mostrados.isEmpty() && espera.elapsed() < 60000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                QThread::msleep(20);
            }
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            releida = dialogos->mostrados[0].texto;
            EXPECT_TRUE(releida.startsWith(QString::fromUtf8("Se volvió a cargar la ruta"))) << releida.toStdString();
        } else {
            caso.preparar();
            f.EjecutarComando(caso.comando);
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            releida = dialogos->mostrados[0].texto;
            EXPECT_TRUE(releida.startsWith(QString::fromUtf8("Lo que pidió no se hizo. Se volvió a cargar la ruta")))
                << releida.toStdString();
            EXPECT_EQ(modales, modalesAntes) << "no window of the command was opened";
            dialogos->respuestas.clear();
        }
        EXPECT_EQ(caso.enBase(), hecho) << "nothing written twice";
        EXPECT_FALSE(c().SinDesenlace());
        PantallaIgualABase(f);
    }
    EXPECT_EQ(proxy.Cortes(), 4);
}

// After every save, a partial one too, what was saved shows as saved: the
// screen shows what the database holds, and a document collected since the
// route was loaded is not collected again from a stale screen.
TEST_P(FormGrabarPrueba, LoGrabadoSeVeGrabadoTrasCadaGrabacion) {
    FrmCobranzasReparto f;
    Cargar(f);
    const QString exito = QString::fromUtf8("Comprobantes Aplicados con éxito!!!");
    // Salesman 1, "CAJA PESOS": the credit note (nothing to collect) and FC 51 B.
    ASSERT_EQ(f.CmbMediosDePago->currentText(), "CAJA PESOS");
    QTreeWidgetItem* nc = Item(f, "NC 000100000011A");
    ASSERT_TRUE(nc && Item(f, "FC 000100000051B"));
    dialogos->mostrados.clear();
    nc->setCheckState(0, Qt::Checked);
    EXPECT_EQ(nc->checkState(0), Qt::Unchecked);
    EXPECT_EQ(nc->text(6), "0");
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].estilo, Estilo::Informacion);
    EXPECT_TRUE(dialogos->mostrados[0].texto.startsWith("NC 0001-00000011 A no tiene saldo para cobrar"))
        << dialogos->mostrados[0].texto.toStdString();
    Item(f, "FC 000100000051B")->setCheckState(0, Qt::Checked);
    dialogos->mostrados.clear();
    f.MnuGrabar->trigger();
    EXPECT_TRUE(GraboSinFallas(*dialogos));
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, exito);
    PantallaIgualABase(f);
    QTreeWidgetItem* fc51 = Item(f, "FC 000100000051B");
    ASSERT_TRUE(fc51);
    EXPECT_EQ(fc51->text(5).trimmed(), "0,00");
    EXPECT_EQ(fc51->text(4), fc51->text(3)) << "paid whole";
    // Checked again from the screen: nothing left to collect, told, not checked.
    dialogos->mostrados.clear();
    fc51->setCheckState(0, Qt::Checked);
    EXPECT_EQ(fc51->checkState(0), Qt::Unchecked);
    EXPECT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_FALSE(f.CmdCobrar->isEnabled());
    EXPECT_EQ(RecibosDe("FC", "00000051", "B"), 1);

    // A partial save: FC 101 is saved; the database refuses FC 102 (typed
    // 1000); FC 103 was collected by another station after the route was
    // loaded.
    FallaLaAplicacionDe102(true);
    MarcarDos(f);
    Responder(f, "1000");
    f.ListView1->setCurrentItem(Item(f, "FC 000100000102A"));
    f.ListView1_DblClick(0);
    const QString concepto102 = Item(f, "FC 000100000102A")->text(7);
    OtraEstacionCobra("00000103", "1120100003");
    if (HasFatalFailure()) return;
    dialogos->mostrados.clear();
    f.MnuGrabar->trigger();
    EXPECT_TRUE(f.HayError);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    const QString m = dialogos->mostrados[0].texto;
    EXPECT_TRUE(m.contains("FC 0001-00000102 A")) << m.toStdString();
    EXPECT_TRUE(m.contains("FC 0001-00000103 A")) << m.toStdString();
    EXPECT_TRUE(m.contains("ya no tiene saldo (en pantalla 72.600,00)")) << m.toStdString();
    EXPECT_TRUE(m.contains("Se grabaron 1 cobranzas; comprobantes no grabados que siguen marcados: 1."))
        << m.toStdString();
    EXPECT_TRUE(m.contains("Comprobantes ya cobrados por otra cobranza: 1; se desmarcaron.")) << m.toStdString();
    // Read again: what was saved shows as saved, what was not keeps its mark.
    PantallaIgualABase(f);
    EXPECT_EQ(Item(f, "FC 000100000101A")->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Item(f, "FC 000100000103A")->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Item(f, "FC 000100000103A")->text(5).trimmed(), "0,00");
    QTreeWidgetItem* fc102 = Item(f, "FC 000100000102A");
    EXPECT_EQ(fc102->checkState(0), Qt::Checked);
    EXPECT_EQ(fc102->text(6), "1000");
    EXPECT_EQ(fc102->text(7), concepto102);
    EXPECT_TRUE(f.CmdCobrar->isEnabled());
    EXPECT_EQ(RecibosDe("FC", "00000101", "A"), 1);
    EXPECT_EQ(RecibosDe("FC", "00000103", "A"), 1) << "the other station's only";

    // The fault gone, F2 saves what stays checked, and only that.
    FallaLaAplicacionDe102(false);
    dialogos->mostrados.clear();
    f.MnuGrabar->trigger();
    EXPECT_TRUE(GraboSinFallas(*dialogos));
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, exito);
    PantallaIgualABase(f);
    EXPECT_FALSE(f.Planilla().HayMarcados());
    for (const char* numero : {"00000101", "00000102", "00000103"})
        EXPECT_EQ(RecibosDe("FC", numero, "A"), 1) << numero;
    EXPECT_EQ(RecibosIncompletos(c()), 0);
}

// The link lost for good in the middle of a save: the route cannot be read
// again, and the receipts saved before show their documents paid on the
// screen (the balance their receipts left), unchecked; the rest stays
// checked. Once the server is back, the screen is what the database holds.
TEST_P(FormGrabarPrueba, SinConexionLoGrabadoSeVeConSuSaldo) {
    if (GetParam() == Motor::SQLite) GTEST_SKIP() << "an embedded file has no server to stop";
    ServidorPropio srv;
    FrmCobranzasReparto f;
    MarcadosEnServidorPropio(srv, "rendalia_t_parcial_caido", f);
    if (HasFatalFailure()) return;
    const QString saldo103 = Item(f, "FC 000100000103A")->text(5);
    // The server stops as the save reaches its second document.
    auto cartel = std::make_shared<CartelEspera>();
    int documentos = 0;
    bool parada = false;
    cartel->alMostrar = [&] {
        if (++documentos == 2) parada = srv.PgCtl({"-m", "fast", "stop"});
    };
    InstalarCartel(cartel);
    const auto fin = qScopeGuard([] { InstalarCartel(nullptr); });
    dialogos->mostrados.clear();
    f.MnuGrabar->trigger();
    ASSERT_TRUE(parada);
    EXPECT_TRUE(f.HayError);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains("Se grabaron 1 cobranzas")) << dialogos->mostrados[0].texto.toStdString();
    QTreeWidgetItem* fc101 = Item(f, "FC 000100000101A");
    ASSERT_TRUE(fc101);
    EXPECT_EQ(fc101->checkState(0), Qt::Unchecked);
    EXPECT_EQ(fc101->text(5).trimmed(), "0,00") << "collected whole";
    EXPECT_EQ(fc101->text(4), fc101->text(3));
    EXPECT_EQ(Item(f, "FC 000100000103A")->checkState(0), Qt::Checked);
    EXPECT_EQ(Item(f, "FC 000100000103A")->text(5), saldo103);
    ASSERT_TRUE(srv.Arrancar());
    // The documents' amounts, paid parts and balances are the database's
    // (the collections list waits for the next load).
    PlanillaRuta base;
    CargaRuta carga(c(), base);
    carga.avisos = {};
    carga.vendedor = f.Planilla().vendedorRuta;
    carga.fecha = f.Planilla().fechaRuta;
    ASSERT_EQ(carga.CargarDatos(), CargaRuta::Resultado::Completa);
    for (const FilaDocumento& d : base.documentos) {
        int i = f.Planilla().BuscarDocumento(d.clave);
        if (d.EsTotales())
            for (int j = 0; j < f.Planilla().documentos.size(); ++j)
                if (f.Planilla().documentos[j].EsTotales()) i = j;
        ASSERT_GE(i, 0) << d.clave.toStdString();
        const FilaDocumento& e = f.Planilla().documentos[i];
        EXPECT_EQ(e.Celda("Pagado"), d.Celda("Pagado")) << d.clave.toStdString();
        EXPECT_EQ(e.Celda("Saldo"), d.Celda("Saldo")) << d.clave.toStdString();
    }
    // The same F2 saves what stays checked, and reads the route again.
    dialogos->mostrados.clear();
    f.MnuGrabar->trigger();
    EXPECT_TRUE(GraboSinFallas(*dialogos)) << dialogos->mostrados.last().texto.toStdString();
    PantallaIgualABase(f);
    EXPECT_EQ(RecibosDe("FC", "00000101", "A"), 1);
    EXPECT_EQ(RecibosDe("FC", "00000103", "A"), 1);
    c().Desconectar();
}

// "Marcar" and the check box leave alone what has nothing to collect, so
// "Finalizar Reparto" after "Marcar" saves and finishes the route. A save
// that leaves collections unsaved keeps the route open and says so.
TEST_P(FormGrabarPrueba, MarcarTodoYFinalizarElReparto) {
    FrmCobranzasReparto f;
    Cargar(f);
    auto finalizada = [&] { return Filas("MV_VIAJES", "IDCOMPROBANTE = ? AND FECHA_FINALIZACION IS NOT NULL", {kFechaRuta}); };
    FallaLaAplicacionDe102(true);
    f.CmdMarcarTodos->click();
    int sinSaldo = 0;
    for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i) {
        const FilaDocumento& d = f.Planilla().documentos[f.FilaDeItem(f.ListView1->topLevelItem(i))];
        if (d.EsTotales()) continue;
        sinSaldo += d.TieneSaldo() ? 0 : 1;
        EXPECT_EQ(d.marcado, d.TieneSaldo()) << d.clave.toStdString();
        EXPECT_EQ(f.ListView1->topLevelItem(i)->checkState(0), d.TieneSaldo() ? Qt::Checked : Qt::Unchecked);
    }
    EXPECT_EQ(sinSaldo, 1) << "the credit note";
    dialogos->respuestas << Respuesta::Si;
    dialogos->mostrados.clear();
    f.MnuFinalizar->trigger();
    ASSERT_EQ(dialogos->mostrados.size(), 3) << "asked, the save's box, and why the route stays open";
    EXPECT_TRUE(dialogos->mostrados[1].texto.contains("FC 0001-00000102 A")) << dialogos->mostrados[1].texto.toStdString();
    EXPECT_FALSE(dialogos->mostrados[1].texto.contains("NC 0001-00000011 A"));
    EXPECT_TRUE(dialogos->mostrados[2].texto.startsWith(QString::fromUtf8("No se finalizó el reparto")));
    EXPECT_EQ(finalizada(), 0);
    PantallaIgualABase(f);
    EXPECT_EQ(Item(f, "FC 000100000102A")->checkState(0), Qt::Checked);

    FallaLaAplicacionDe102(false);
    dialogos->respuestas << Respuesta::Si;
    dialogos->mostrados.clear();
    f.MnuFinalizar->trigger();
    ASSERT_EQ(dialogos->mostrados.size(), 3);
    EXPECT_EQ(dialogos->mostrados[1].texto, QString::fromUtf8("Comprobantes Aplicados con éxito!!!"));
    EXPECT_EQ(dialogos->mostrados[2].texto, "EL REPARTO HA SIDO FINALIZADO");
    EXPECT_EQ(finalizada(), 1);
    PantallaIgualABase(f);
    EXPECT_EQ(RecibosDe("NC", "00000011", "A"), 0);
}

// Amounts the operator did not mean, refused in "Modificar Valores" and in
// the "Cobrado" editor with the text kept: under one cent (as zero is), and
// a number whose only separator is a dot before three digits ("48.400":
// 48400 as the lists write it, or 48,40?). Every other reading stands, and
// the refusals write amounts the Argentine way.
TEST_P(FormGrabarPrueba, ImportesQueElOperadorNoQuiso) {
    FrmCobranzasReparto f;
    Cargar(f);
    QTreeWidgetItem* fc101 = Item(f, "FC 000100000101A");
    ASSERT_TRUE(fc101);
    f.ListView1->setCurrentItem(fc101);
    struct Rechazo {
        QString texto, motivo;
        bool enEditor; // the editor takes no formulas
    };
    const QList<Rechazo> rechazos{
        {"0,001", QString::fromUtf8("da 0,001: el importe cobrado debe ser de al menos un centavo (0,01)"), true},
        {"0,0099", "da 0,0099", true},
        {"0.005", QString::fromUtf8("¿cuál quiso decir?"), true},
        {"1/1000", "da 0,001", false},
        {"48.400", QString::fromUtf8("\"48.400\" puede ser 48.400,00 o 48,40: ¿cuál quiso decir? Escríbalo sin el "
                                     "punto (48400) o con coma decimal (48,400)"),
         true},
        {" 1.500 ", "puede ser 1.500,00 o 1,50", true},
        {"48.400*2", "\"48.400\" puede ser", false},
        {"(2.500+10)", "\"2.500\" puede ser", false},
        {"1.234.567", QString::fromUtf8("\"1.234.567\" puede ser 1.234.567,00 o 1.234,567: ¿cuál quiso decir? "
                                        "Escríbalo sin puntos (1234567) o con coma decimal (1.234,567)"),
         true},
        {"2*1.000.000", "\"1.000.000\" puede ser 1.000.000,00 o 1.000,00", false},
        // Commas before three digits and a dot after: read one way by each
        // editor once, now asked in both.
        {"1,000.50", QString::fromUtf8("\"1,000.50\" puede ser 1.000,50 o 1,0005: ¿cuál quiso decir? Escríbalo con "
                                       "coma decimal y sin separar los miles (1000,50)"),
         true},
        {"12,345,678.9", "puede ser 12.345.678,90 o 12,3457", true},
        {"2*1,000.50", "\"1,000.50\" puede ser", false},
        // A collection is pesos and cents.
        {"100,999", QString::fromUtf8("\"100,999\" tiene más de dos decimales"), true},
        {"0,0149", QString::fromUtf8("tiene más de dos decimales"), true},
        {"48.400,001", QString::fromUtf8("tiene más de dos decimales"), true},
        {"12,3456", QString::fromUtf8("tiene más de dos decimales"), true},
        {"100,00001", QString::fromUtf8("tiene más de dos decimales"), true},
    };
    // Below zero is handed back by both (the save names it); a fraction of
    // a cent below zero is refused by both.
    for (const QString& texto : {QString("-5"), QString("-1234,5")}) {
        SCOPED_TRACE(texto.toStdString());
        TomadoEnEditor(f, texto);
        EXPECT_EQ(fc101->checkState(0), Qt::Checked);
        EXPECT_LT(f.Planilla().documentos[f.FilaDeItem(fc101)].Cobrado(), Moneda());
        SinMarcar(f, fc101);
    }
    RechazadoEnEditor(f, "-0,001", QString::fromUtf8("tiene más de dos decimales"));
    EXPECT_EQ(fc101->checkState(0), Qt::Unchecked);
    f.txtEdit->hide();
    for (const Rechazo& k : rechazos) {
        SCOPED_TRACE(k.texto.toStdString());
        RechazadoEnDialogo(f, k.texto, true, k.motivo);
        EXPECT_EQ(fc101->checkState(0), Qt::Unchecked);
        if (!k.enEditor) continue;
        RechazadoEnEditor(f, k.texto, k.motivo);
        EXPECT_EQ(fc101->checkState(0), Qt::Unchecked);
        f.txtEdit->hide();
    }
    EXPECT_FALSE(f.CmdCobrar->isEnabled());

    // Every other reading as before, on both paths.
    struct Lectura {
        QString texto, cobrado;
        bool enEditor;
    };
    const QList<Lectura> lecturas{
        {"0,01", "0,01", true},           {"48.400,00", "48400", true},
        {"48,4", "48,4", true},           {"48.4", "48,4", true},
        {"48400", "48400", true},         {"1.234.567,5", "1234567,5", true},
        {"48.4000", "48,4", true},        {"1.000,50", "1000,5", true},
        {"100,990", "100,99", true},      {"1000*2+500", "2500", false},
    };
    for (const Lectura& k : lecturas) {
        SCOPED_TRACE(k.texto.toStdString());
        dialogos->mostrados.clear();
        Responder(f, k.texto);
        f.ListView1_DblClick(0);
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
        EXPECT_EQ(fc101->checkState(0), Qt::Checked);
        EXPECT_EQ(fc101->text(6), k.cobrado);
        fc101->setCheckState(0, Qt::Unchecked);
        if (!k.enEditor) continue;
        f.ListView1_DblClick(6);
        f.txtEdit->setText(k.texto);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QCoreApplication::sendEvent(f.txtEdit, &enter);
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
        EXPECT_EQ(fc101->text(6), k.cobrado);
        fc101->setCheckState(0, Qt::Unchecked);
    }
    // A cent is the least collected: saved as such.
    Responder(f, "0,01");
    f.ListView1_DblClick(0);
    dialogos->mostrados.clear();
    f.MnuGrabar->trigger();
    EXPECT_TRUE(GraboSinFallas(*dialogos));
    EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CBCT' AND IMPORTE < 0.01").toInt(), 0);
    EXPECT_EQ(RecibosDe("FC", "00000101", "A"), 1);
    PantallaIgualABase(f);
}

// A document whose account is missing from the account master (deleted
// after it was billed) is on the list, named as its voucher, but no receipt
// is filed under an account no ledger has: named in the save's box, nothing
// saved, the screen as the database.
TEST_P(FormGrabarPrueba, DocumentoDeUnaCuentaQueFaltaSeListaYNoSeCobra) {
    ASSERT_EQ(c().Ejecutar("DELETE FROM MA_CUENTAS WHERE CODIGO = '1120100006'"), 1);
    FrmCobranzasReparto f;
    Cargar(f);
    QTreeWidgetItem* fc9 = Item(f, "FC 000500000009A");
    ASSERT_TRUE(fc9);
    EXPECT_TRUE(fc9->text(1).startsWith("AUTOSERVICIO LA ESQUINA S.R.L.")) << fc9->text(1).toStdString();
    EXPECT_EQ(fc9->text(5).trimmed(), "98.490,00");
    fc9->setCheckState(0, Qt::Checked);
    dialogos->mostrados.clear();
    f.MnuGrabar->trigger();
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains(
        QString::fromUtf8("La cuenta 1120100006 del comprobante no existe en el plan de cuentas")))
        << dialogos->mostrados[0].texto.toStdString();
    EXPECT_EQ(RecibosDe("FC", "00000009", "A"), 0);
    PantallaIgualABase(f);
}

// Digits of another script look like amounts and were read short ("250,٥٠"
// as 250,00) or as zero: refused in both editors with the digit named, in a
// formula too, and nothing marked or saved.
TEST_P(FormGrabarPrueba, DigitosQueNoSonDe0a9SeRechazanNombrandolos) {
    FrmCobranzasReparto f;
    Cargar(f);
    QTreeWidgetItem* fc101 = Item(f, "FC 000100000101A");
    ASSERT_TRUE(fc101);
    f.ListView1->setCurrentItem(fc101);
    const int recibos = c().Escalar("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CBCT'").toInt();
    struct Caso {
        QString texto, digito;
        bool enEditor; // the editor takes no formulas
    };
    const QList<Caso> casos{
        {QString::fromUtf8("250,٥٠"), QString::fromUtf8("«٥» (U+0665)"), true},           // Arabic-Indic
        {QString::fromUtf8("100,٥٠"), QString::fromUtf8("«٥» (U+0665)"), true},
        {QString::fromUtf8("١٠٠"), QString::fromUtf8("«١» (U+0661)"), true},
        {QString::fromUtf8("１００,５０"), QString::fromUtf8("«１» (U+FF11)"), true},     // fullwidth
        {QString::fromUtf8("100,5０"), QString::fromUtf8("«０» (U+FF10)"), true},
        {QString::fromUtf8("۱۲۰"), QString::fromUtf8("«۱» (U+06F1)"), true},             // Persian
        {QString::fromUtf8("१००"), QString::fromUtf8("«१» (U+0967)"), true},             // Devanagari
        {QString::fromUtf8("50𝟎"), QString::fromUtf8("«𝟎» (U+1D7CE)"), true},            // beyond 16 bits
        {QString::fromUtf8("4٥*2"), QString::fromUtf8("«٥» (U+0665)"), false},
        {QString::fromUtf8("(１+1)*100"), QString::fromUtf8("«１» (U+FF11)"), false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.texto.toStdString());
        const QString motivo = QString::fromUtf8("tiene un dígito que no es 0–9: ") + k.digito;
        RechazadoEnDialogo(f, k.texto, true, motivo);
        EXPECT_EQ(fc101->checkState(0), Qt::Unchecked);
        EXPECT_EQ(fc101->text(6), "0");
        if (!k.enEditor) continue;
        RechazadoEnEditor(f, k.texto, motivo);
        EXPECT_EQ(fc101->checkState(0), Qt::Unchecked);
        EXPECT_EQ(fc101->text(6), "0");
        f.txtEdit->hide();
    }
    EXPECT_FALSE(f.CmdCobrar->isEnabled());
    dialogos->mostrados.clear();
    f.MnuGrabar->trigger();
    EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CBCT'").toInt(), recibos);
    EXPECT_EQ(RecibosDe("FC", "00000101", "A"), 0);
    PantallaIgualABase(f);
}

// "Modificar Valores" shown, a text typed and Enter pressed until it closes
// (twice at most): the box after each Enter, and whether it accepted.
class DialogoEnter : public FrmModificaImporte {
public:
    struct Visto {
        QStringList cajas;
        bool acepto = false;
    };
    DialogoEnter(QWidget* padre, QString texto, Visto* visto)
        : FrmModificaImporte(padre), texto_(std::move(texto)), visto_(visto) {}
    int exec() override {
        Cargar();
        show();
        txtImporte->setText(texto_);
        for (int i = 0; i < 2 && isVisible(); ++i) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
            QCoreApplication::sendEvent(txtImporte, &enter);
            visto_->cajas << txtImporte->text();
        }
        visto_->acepto = pAcepto;
        if (isVisible()) Cancelar();
        return pAcepto;
    }

private:
    QString texto_;
    Visto* visto_;
};

// A formula whose result has a fraction of a cent shows it rounded to the
// cent (half away from zero) and is taken only by the next Enter; one in
// whole cents is taken by the first. Saved, the receipt and both entry lines
// hold the amount shown, from the dialog and from the "Cobrado" editor.
TEST_P(FormGrabarPrueba, FormulasSeRedondeanAlCentavoAntesDeAceptarseYSeGrabanAsi) {
    FrmCobranzasReparto f;
    Cargar(f);
    QTreeWidgetItem* fc101 = Item(f, "FC 000100000101A");
    QTreeWidgetItem* fc103 = Item(f, "FC 000100000103A");
    ASSERT_TRUE(fc101 && fc103);
    struct Caso {
        QString formula;
        QStringList cajas; // after each Enter
        QString cobrado;
    };
    const QList<Caso> casos{
        {"100/3", {"33,33", "33,33"}, "33,33"},
        {"0,125*1", {"0,13", "0,13"}, "0,13"},
        {"2-0,005", {"2,00", "2,00"}, "2"},
        {"100,999+0", {"101,00", "101,00"}, "101"},
        {"10/8", {"1,25"}, "1,25"},
        {"7+3*5", {"22,00"}, "22"},
    };
    f.ListView1->setCurrentItem(fc103);
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.formula.toStdString());
        DialogoEnter::Visto visto;
        f.crearDialogoImporte = [&](QWidget* p) { return std::make_unique<DialogoEnter>(p, k.formula, &visto); };
        dialogos->mostrados.clear();
        f.ListView1_DblClick(0);
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
        EXPECT_EQ(visto.cajas, k.cajas);
        EXPECT_TRUE(visto.acepto);
        EXPECT_EQ(fc103->text(6), k.cobrado);
    }
    // Leaving the box for the note shows the rounded amount; "&Aceptar"
    // then takes it at once.
    {
        QString caja;
        bool acepto = false;
        f.crearDialogoImporte = [&](QWidget* p) {
            struct Dialogo : FrmModificaImporte {
                QString* caja;
                bool* acepto;
                Dialogo(QWidget* p, QString* c, bool* a) : FrmModificaImporte(p), caja(c), acepto(a) {}
                int exec() override {
                    Cargar();
                    show();
                    txtImporte->setText("200/3");
                    QFocusEvent fuera(QEvent::FocusOut, Qt::TabFocusReason);
                    QCoreApplication::sendEvent(txtImporte, &fuera);
                    *caja = txtImporte->text();
                    Aceptar();
                    *acepto = pAcepto;
                    if (!pAcepto) Cancelar();
                    return pAcepto;
                }
            };
            return std::make_unique<Dialogo>(p, &caja, &acepto);
        };
        f.ListView1_DblClick(0);
        EXPECT_EQ(caja, "66,67");
        EXPECT_TRUE(acepto);
        EXPECT_EQ(fc103->text(6), "66,67");
    }
    // The last accepted is changed for a rounded one, and FC 101 gets its
    // amount from the editor, typed with grouping.
    {
        DialogoEnter::Visto visto;
        f.crearDialogoImporte = [&](QWidget* p) { return std::make_unique<DialogoEnter>(p, "100/3", &visto); };
        f.ListView1_DblClick(0);
        ASSERT_TRUE(visto.acepto);
    }
    f.ListView1->setCurrentItem(fc101);
    f.ListView1_DblClick(6);
    ASSERT_FALSE(f.txtEdit->isHidden());
    f.txtEdit->setText("1.000,50");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QCoreApplication::sendEvent(f.txtEdit, &enter);
    EXPECT_TRUE(f.txtEdit->isHidden());
    EXPECT_EQ(fc101->text(6), "1000,5");

    dialogos->mostrados.clear();
    f.MnuGrabar->trigger();
    EXPECT_TRUE(GraboSinFallas(*dialogos));
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(dialogos->mostrados.last().texto, QString::fromUtf8("Comprobantes Aplicados con éxito!!!"));
    const QMap<QString, QString> esperados{{"00000101", "1000.5000"}, {"00000103", "33.3300"}};
    for (auto it = esperados.begin(); it != esperados.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        auto ap = c().AbrirRecordset("SELECT TC, SUCURSAL, NUMERO, LETRA, IMPORTE FROM MV_APLICACION WHERE TC = 'CBCT' "
                                     "AND TCO_ORIGEN = 'FC' AND NUMERO_ORIGEN = ? AND LETRA_ORIGEN = 'A'",
                                     {it.key()});
        ASSERT_FALSE(ap->Fin());
        EXPECT_EQ(ap->Importe("IMPORTE").Texto(4), it.value());
        const QVariantList clave{ap->Texto("TC"), ap->Texto("SUCURSAL"), ap->Texto("NUMERO"), ap->Texto("LETRA")};
        ap->Siguiente();
        EXPECT_TRUE(ap->Fin()) << "one receipt per document";
        auto h = c().AbrirRecordset("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? "
                                    "AND LETRA = ?",
                                    clave);
        ASSERT_FALSE(h->Fin());
        EXPECT_EQ(h->Importe("IMPORTE").Abs().Texto(4), it.value());
        auto l = c().AbrirRecordset("SELECT \"DEBE-HABER\" AS LADO, IMPORTE FROM MV_ASIENTOS WHERE TC = ? AND "
                                    "SUCURSAL = ? AND NUMERO = ? AND LETRA = ? ORDER BY \"DEBE-HABER\"",
                                    clave);
        QStringList lineas;
        for (; !l->Fin(); l->Siguiente()) lineas << l->Texto("LADO") + " " + l->Importe("IMPORTE").Abs().Texto(4);
        EXPECT_EQ(lineas, (QStringList{"D " + it.value(), "H " + it.value()}));
    }
    PantallaIgualABase(f);
}

// The row shows what is stored the moment it changes: the list tells its
// view of every cell (Cobrado and Concepto beside the check box) when a box
// is ticked or unticked, an amount is accepted in "Modificar Valores" or the
// editor, or "Marcar" and "Desmarcar " run.
TEST_P(FormGrabarPrueba, LaFilaMuestraEnseguidaLoGuardado) {
    FrmCobranzasReparto f;
    Cargar(f);
    f.show();
    QAbstractItemModel* modelo = f.ListView1->model();
    const int cobrado = 6, concepto = 7;
    // Cells the list told its view had changed, as shown then.
    QMap<QPair<int, int>, QString> avisadas;
    QObject::connect(modelo, &QAbstractItemModel::dataChanged, &f,
                     [&](const QModelIndex& a, const QModelIndex& b) {
                         for (int fila = a.row(); fila <= b.row(); ++fila)
                             for (int col = a.column(); col <= b.column(); ++col)
                                 avisadas[{fila, col}] = modelo->index(fila, col).data().toString();
                     });
    auto mostrada = [&](QTreeWidgetItem* item, int col) {
        const int fila = f.ListView1->indexOfTopLevelItem(item);
        const auto clave = qMakePair(fila, col);
        return avisadas.contains(clave) ? avisadas[clave] : QString("(sin avisar)");
    };
    auto guardado = [&](QTreeWidgetItem* item, const QString& columna) {
        return f.Planilla().documentos[f.FilaDeItem(item)].Celda(columna);
    };
    QTreeWidgetItem* fc101 = Item(f, "FC 000100000101A");
    QTreeWidgetItem* fc103 = Item(f, "FC 000100000103A");
    ASSERT_TRUE(fc101 && fc103);
    auto alDia = [&](QTreeWidgetItem* item, const char* paso) {
        SCOPED_TRACE(paso);
        EXPECT_EQ(mostrada(item, cobrado), guardado(item, "Cobrado"));
        EXPECT_EQ(mostrada(item, concepto), guardado(item, "Concepto"));
        avisadas.clear();
    };
    fc101->setCheckState(0, Qt::Checked);
    EXPECT_EQ(guardado(fc101, "Cobrado"), fc101->text(5));
    alDia(fc101, "ticked");
    fc101->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(guardado(fc101, "Cobrado"), "0");
    alDia(fc101, "unticked");
    Responder(f, "1000");
    f.ListView1->setCurrentItem(fc103);
    f.ListView1_DblClick(0);
    EXPECT_EQ(guardado(fc103, "Cobrado"), "1000");
    alDia(fc103, "Modificar Valores");
    f.ListView1_DblClick(cobrado);
    f.txtEdit->setText("75");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QCoreApplication::sendEvent(f.txtEdit, &enter);
    EXPECT_EQ(guardado(fc103, "Cobrado"), "75");
    alDia(fc103, "Cobrado editor");
    f.CmdMarcarTodos->click();
    alDia(fc101, "Marcar");
    f.CmdDesmarcarTodos->click();
    alDia(fc103, "Desmarcar");
}

// Closing the window while a save runs (the close arrives while the banner
// lets events run): the save goes on, its outcome is shown with the window
// still open, and only then the window closes, its layout saved.
TEST_P(FormGrabarPrueba, CerrarDuranteLaGrabacionMuestraElResultadoYDespuesCierra) {
    FrmCobranzasReparto f;
    Cargar(f);
    f.show();
    // Every message shown, and whether the window was still open then.
    class DialogosVentana : public DialogosGuion {
    public:
        QWidget* ventana = nullptr;
        QList<bool> abierta;
        int Mensaje(const QString& texto, int estilo, const QString& titulo) override {
            abierta << (ventana && ventana->isVisible());
            return DialogosGuion::Mensaje(texto, estilo, titulo);
        }
    };
    auto vista = std::make_shared<DialogosVentana>();
    vista->ventana = &f;
    InstalarDialogos(vista);
    auto cartel = std::make_shared<CartelEspera>();
    int cierres = 0;
    cartel->alMostrar = [&] {
        if (cierres++ == 0) f.close(); // the operator closes the window
    };
    InstalarCartel(cartel);
    const auto fin = qScopeGuard([&] {
        InstalarCartel(nullptr);
        InstalarDialogos(dialogos);
    });
    // FC 103 was collected by another station: the box names it.
    MarcarDos(f);
    OtraEstacionCobra("00000103", "1120100003");
    if (HasFatalFailure()) return;
    f.MnuGrabar->trigger();
    EXPECT_GT(cierres, 0);
    ASSERT_EQ(vista->mostrados.size(), 1);
    EXPECT_TRUE(vista->mostrados[0].texto.contains("FC 0001-00000103 A")) << vista->mostrados[0].texto.toStdString();
    EXPECT_EQ(vista->abierta, QList<bool>{true}) << "the outcome seen before the window goes";
    EXPECT_FALSE(f.isVisible()) << "closed once the save ended";
    EXPECT_EQ(RecibosDe("FC", "00000101", "A"), 1);
    EXPECT_GT(Filas("TA_CONFIG_FORM", "FORMULARIO LIKE ?", {"%FrmCobranzasReparto%"}), 0) << "closed as always";

    // A close asked during the save run by "Finalizar Reparto" waits for
    // the whole command: its last message is seen too.
    f.show();
    Item(f, "FC 000100000051B")->setCheckState(0, Qt::Checked);
    vista->mostrados.clear();
    vista->abierta.clear();
    vista->respuestas << Respuesta::Si;
    cierres = 0;
    f.MnuFinalizar->trigger();
    ASSERT_EQ(vista->mostrados.size(), 3);
    EXPECT_EQ(vista->mostrados[2].texto, "EL REPARTO HA SIDO FINALIZADO");
    EXPECT_EQ(vista->abierta, (QList<bool>{true, true, true}));
    EXPECT_FALSE(f.isVisible());
}

// The operator's F2 again, Ctrl+G, Ctrl+F, a key and a click in the lists
// and "Cargar Datos" while a save runs (its banner lets events run): none
// runs inside the save; each document gets one receipt and one success box,
// and the screen shows what the database holds. With another station
// holding the lock (released by a timer) and with none.
TEST_P(FormGrabarPrueba, NadaCorreDentroDeUnaGrabacion) {
    FrmCobranzasReparto f;
    Cargar(f);
    if (HasFatalFailure()) return;
    int gastos = 0, finales = 0;
    f.FijarComando("CmdGasto", [&](FrmCobranzasReparto&) { ++gastos; });
    f.FijarComando("CmdFinaliza", [&](FrmCobranzasReparto&) { ++finales; });
    f.show();
    for (int i = 0; i < 20 && !f.windowHandle()->isExposed(); ++i) QCoreApplication::processEvents();
    auto banner = std::make_shared<Dll_Display>();
    InstalarCartel(banner);
    const auto fin = qScopeGuard([] { InstalarCartel(nullptr); });
    const QString exito = QString::fromUtf8("Comprobantes Aplicados con éxito!!!");
    auto enfocar = [&] {
        QApplication::setActiveWindow(&f);
        f.ListView1->setFocus();
    };
    auto atajo = [&](int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        enfocar();
        return qt_sendShortcutOverrideEvent(f.ListView1, 0, tecla, mods);
    };
    // What the operator presses meanwhile, posted: it runs when the save
    // lets events run. Another station, when there is one, lets go once the
    // last press came: every press falls inside the wait however slow the
    // machine.
    int pulsadas = 0, atajosCorridos = 0, aPulsar = 0;
    std::optional<OtraEstacionRetiene> otra;
    auto pulsar = [&] {
        ++pulsadas;
        const auto soltar = qScopeGuard([&] {
            if (pulsadas >= aPulsar) otra.reset();
        });
        for (const auto& [tecla, mods] : {std::pair{int(Qt::Key_F2), Qt::KeyboardModifiers()},
                                           std::pair{int(Qt::Key_G), Qt::KeyboardModifiers(Qt::ControlModifier)},
                                           std::pair{int(Qt::Key_F), Qt::KeyboardModifiers(Qt::ControlModifier)}})
            atajosCorridos += atajo(tecla, mods) ? 1 : 0;
        if (QTreeWidgetItem* item = Item(f, "FC 000100000103A")) {
            f.ListView1->setCurrentItem(item);
            QCoreApplication::postEvent(f.ListView1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
            QWidget* vista = f.ListView1->viewport();
            const QPoint p = f.ListView1->visualItemRect(item).center() + QPoint(40, 0);
            for (const auto& [tipo, botones] : {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
                                                 std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons()},
                                                 std::pair{QEvent::MouseButtonDblClick, Qt::MouseButtons(Qt::LeftButton)},
                                                 std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons()}})
                QCoreApplication::postEvent(vista, new QMouseEvent(tipo, p, vista->mapToGlobal(p), Qt::LeftButton, botones,
                                                                   Qt::NoModifier));
        }
        const QPoint b = f.CmdBuscar->rect().center();
        QCoreApplication::postEvent(f.CmdBuscar, new QMouseEvent(QEvent::MouseButtonPress, b, f.CmdBuscar->mapToGlobal(b),
                                                                 Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(f.CmdBuscar, new QMouseEvent(QEvent::MouseButtonRelease, b, f.CmdBuscar->mapToGlobal(b),
                                                                 Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    };
    int dialogosImporte = 0;
    // 1000 on FC 101 and 2000 on FC 102, typed in "Cobrado".
    auto cobrar = [&](const QString& doc, const QString& importe) {
        QTreeWidgetItem* item = Item(f, doc);
        ASSERT_TRUE(item) << doc.toStdString();
        f.ListView1->setCurrentItem(item);
        Responder(f, importe);
        f.ListView1_DblClick(0);
        ASSERT_EQ(item->checkState(0), Qt::Checked);
    };
    auto grabar = [&](const QList<int>& momentos, const std::function<void()>& otraEstacion) {
        dialogos->mostrados.clear();
        dialogosImporte = 0;
        pulsadas = atajosCorridos = 0;
        aPulsar = int(momentos.size());
        for (int ms : momentos) QTimer::singleShot(ms, &f, pulsar);
        f.crearDialogoImporte = [&](QWidget* p) {
            ++dialogosImporte;
            return std::make_unique<DialogoGuion>(p, "1", true, nullptr);
        };
        if (otraEstacion) otraEstacion();
        ASSERT_TRUE(atajo(Qt::Key_F2)) << "F2 saves";
        otra.reset();
        EXPECT_TRUE(EsperarHasta([&] { return pulsadas >= aPulsar; }));
        QCoreApplication::processEvents();
    };
    const int recibos101 = RecibosDe("FC", "00000101", "A"), recibos102 = RecibosDe("FC", "00000102", "A");

    cobrar("FC 000100000101A", "1000");
    cobrar("FC 000100000102A", "2000");
    if (HasFatalFailure()) return;
    // Another station holds the voucher books for a while.
    grabar({0, 300, 700}, [&] { otra.emplace(ConexionSinAbrir(), "SELECT 1 FROM V_TA_CPTE"); });
    EXPECT_EQ(pulsadas, 3);
    EXPECT_EQ(atajosCorridos, 0) << "no shortcut ran during the save";
    EXPECT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados.value(0).texto, exito);
    EXPECT_EQ(RecibosDe("FC", "00000101", "A"), recibos101 + 1);
    EXPECT_EQ(RecibosDe("FC", "00000102", "A"), recibos102 + 1);
    EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CBCT' AND USUARIO <> 'ADMIN'").toInt(), 2);
    EXPECT_EQ(gastos + finales + dialogosImporte, 0);
    EXPECT_FALSE(f.Planilla().HayMarcados());
    PantallaIgualABase(f);
    EXPECT_TRUE(atajo(Qt::Key_G, Qt::ControlModifier)) << "the shortcuts run again after the save";
    EXPECT_EQ(gastos, 1);

    // No other station: F2 again as soon as the save shows its banner.
    cobrar("FC 000100000103A", "150");
    if (HasFatalFailure()) return;
    gastos = 0;
    grabar({0}, {});
    EXPECT_EQ(atajosCorridos, 0);
    EXPECT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados.value(0).texto, exito);
    EXPECT_EQ(RecibosDe("FC", "00000103", "A"), 1);
    EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CBCT' AND USUARIO <> 'ADMIN'").toInt(), 3);
    EXPECT_EQ(gastos + finales + dialogosImporte, 0);
    PantallaIgualABase(f);
    f.hide();
}

// "Borrar Gasto seleccionado" and "Finalizar Reparto" while another station
// holds the database: F2, Ctrl+G, Esc, a click on "Cargar Datos" and a close
// of the window pressed during the wait run nothing inside the command; each
// is done once, the screen as the database holds it, and the window closes
// once the command is over.
TEST_P(FormGrabarPrueba, NadaCorreDentroDeUnBorradoNiDeFinalizar) {
    FrmCobranzasReparto f;
    Cargar(f);
    if (HasFatalFailure()) return;
    ASSERT_EQ(f.ListView2->topLevelItemCount(), 1);
    int gastos = 0;
    f.FijarComando("CmdGasto", [&](FrmCobranzasReparto&) { ++gastos; });
    f.show();
    auto banner = std::make_shared<Dll_Display>();
    InstalarCartel(banner);
    const auto fin = qScopeGuard([] { InstalarCartel(nullptr); });
    const QString esperando = QString::fromUtf8("Esperando a otra estación");
    auto atajo = [&](int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QApplication::setActiveWindow(&f);
        f.ListView1->setFocus();
        return qt_sendShortcutOverrideEvent(f.ListView1, 0, tecla, mods);
    };
    // Once, while the banner shows the wait; then the other station lets go.
    int pulsadas = 0, atajosCorridos = 0;
    bool cerrar = false;
    std::optional<OtraEstacionRetiene> otra;
    QTimer reloj;
    reloj.setInterval(100);
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        if (pulsadas > 0 || gCartel().Estado().titulo != esperando) return;
        ++pulsadas;
        atajosCorridos += atajo(Qt::Key_F2) ? 1 : 0;
        atajosCorridos += atajo(Qt::Key_G, Qt::ControlModifier) ? 1 : 0;
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(f.ListView1, &esc);
        const QPoint b = f.CmdBuscar->rect().center();
        QMouseEvent pulsa(QEvent::MouseButtonPress, b, f.CmdBuscar->mapToGlobal(b), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent suelta(QEvent::MouseButtonRelease, b, f.CmdBuscar->mapToGlobal(b), Qt::LeftButton, Qt::NoButton,
                           Qt::NoModifier);
        QApplication::sendEvent(f.CmdBuscar, &pulsa);
        QApplication::sendEvent(f.CmdBuscar, &suelta);
        if (cerrar) {
            QCloseEvent cierre;
            QApplication::sendEvent(&f, &cierre);
        }
        otra.reset();
    });
    reloj.start();
    // Another station holds the database until the operator pressed:
    // SQLite, a write transaction; PostgreSQL, the rows the command writes.
    auto ocupar = [&](const QString& sqlPostgres, const QVariantList& valores) {
        pulsadas = atajosCorridos = 0;
        dialogos->mostrados.clear();
        otra.emplace(ConexionSinAbrir(), sqlPostgres, valores);
    };
    // The command over: a close held during it is made back in this loop.
    auto liberar = [&] {
        otra.reset();
        EXPECT_TRUE(EsperarHasta([] { return CierresRetenidos().isEmpty(); }));
        CorrerBucle(50);
    };
    auto pulsoDuranteLaEspera = [&](const char* comando) {
        SCOPED_TRACE(comando);
        EXPECT_EQ(pulsadas, 1);
        EXPECT_EQ(atajosCorridos, 0) << "no shortcut ran inside the command";
        EXPECT_EQ(gastos, 0);
    };

    // The expense deleted once.
    QTreeWidgetItem* gasto = f.ListView2->topLevelItem(0);
    const ComprobanteRuta v = ComprobanteRuta::DesdeClave(f.Planilla().gastos.value(0).clave);
    ASSERT_TRUE(v.Valido());
    f.ListView2->setCurrentItem(gasto);
    // A server: the expense's entry lines, which the deletion removes.
    ocupar("SELECT 1 FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?",
           {v.tc, v.sucursal, v.numero, v.letra});
    dialogos->respuestas << Respuesta::Si;
    f.CmdBorrarGastos->click();
    liberar();
    pulsoDuranteLaEspera("borrar el gasto");
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(dialogos->mostrados.last().texto, "Comprobante Anulado");
    EXPECT_EQ(dialogos->mostrados.size(), 2) << "asked and told once";
    EXPECT_EQ(Filas("V_MV_CPTE", "TC = ? AND IDCOMPROBANTE = ?", {v.tc, v.IdComprobante()}), 0);
    EXPECT_EQ(f.ListView2->topLevelItemCount(), 0);
    PantallaIgualABase(f);

    // The route finished once; the window closed during the wait closes after.
    cerrar = true;
    ocupar("SELECT 1 FROM MV_VIAJES WHERE IDCOMPROBANTE = ?", {kFechaRuta});
    dialogos->respuestas << Respuesta::Si;
    f.MnuFinalizar->trigger();
    const bool abiertaAlTerminar = f.isVisible();
    liberar();
    pulsoDuranteLaEspera("finalizar");
    int finalizados = 0;
    for (const auto& m : dialogos->mostrados) finalizados += m.texto == "EL REPARTO HA SIDO FINALIZADO" ? 1 : 0;
    EXPECT_EQ(finalizados, 1);
    EXPECT_EQ(dialogos->mostrados.last().texto, "EL REPARTO HA SIDO FINALIZADO");
    EXPECT_TRUE(FechaDeVariant(c().Escalar("SELECT FECHA_FINALIZACION FROM MV_VIAJES WHERE IDCOMPROBANTE = ?",
                                           {kFechaRuta}))
                    .isValid());
    EXPECT_TRUE(abiertaAlTerminar) << "not closed inside the command";
    EXPECT_FALSE(f.isVisible()) << "closed once the command was over";
    f.hide();
}

// The day's first load, while another station holds the write lock longer
// than the bound the test sets: the salesman of FC 0001-00000051 B cannot be
// assigned, and the route is not shown without it (nor anything else of it):
// the lists stay empty and the operator reads that the route was not loaded
// and why, in words of loading. Once the lock is gone the whole route loads.
// A refused salesman (one the server cannot take) leaves every list empty,
// the delivery notes' too.
TEST_P(FormGrabarPrueba, RutaSinSusEscriturasNoSeMuestra) {
    ASSERT_GT(Filas("V_MV_CPTE", "NUMERO = '00000051' AND (IDVENDEDOR = '' OR IDVENDEDOR IS NULL)"), 0)
        << "FC 51 B waits for its salesman";
    FrmCobranzasReparto f;
    f.Inicializa();
    f.UNegocioActual = "1";
    auto vacias = [&] {
        EXPECT_EQ(f.ListView1->topLevelItemCount(), 0);
        EXPECT_EQ(f.ListView2->topLevelItemCount(), 0);
        EXPECT_EQ(f.ListView3->topLevelItemCount(), 0);
        EXPECT_EQ(f.lstResumen->topLevelItemCount(), 0) << "DETALLE DE REMITOS";
        EXPECT_FALSE(f.Planilla().rutaCargada);
        EXPECT_EQ(f.LblTotal->text(), PlanillaRuta().TextoTotales());
    };
    // The day before's route shown first: nothing of it stays either.
    f.txtfields[1]->setText("1");
    f.txtfields[0]->setText(kDia.addDays(-1).toString("dd/MM/yyyy"));
    f.CmdBuscar->click();
    ASSERT_GT(f.ListView1->topLevelItemCount(), 1);
    ASSERT_GT(Filas("V_MV_CPTE", "NUMERO = '00000051' AND (IDVENDEDOR = '' OR IDVENDEDOR IS NULL)"), 0);

    auto otra = OtraConexion();
    otra->IniciarTransaccion();
    if (GetParam() == Motor::PostgreSQL)
        otra->AbrirRecordset("SELECT 1 FROM V_MV_CPTE WHERE IDVENDEDOR = '' OR IDVENDEDOR IS NULL" + otra->SqlBloqueo());
    // Both engines wait the one bound, shortened here.
    c().FijarEsperaOcupada(1000);
    dialogos->mostrados.clear();
    f.txtfields[0]->setText(kFechaRuta);
    // What the banner says Cancel does while the load waits: a load saves nothing.
    auto cartel = std::make_shared<CartelEspera>();
    QStringList cancelarDice;
    cartel->alEsperar = [&](int) { cancelarDice << cartel->estado.lineas[2]; };
    InstalarCartel(cartel);
    f.CmdBuscar->click();
    InstalarCartel(nullptr);
    otra->DeshacerTransaccion();
    EXPECT_FALSE(cancelarDice.isEmpty()) << "the wait was shown";
    for (const QString& linea : cancelarDice) EXPECT_EQ(linea, "Cancelar: no se carga la ruta");
    c().FijarEsperaOcupada(ConexionDatos::kEsperaOcupadaSegundos * 1000);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    const QString m = dialogos->mostrados[0].texto;
    EXPECT_TRUE(m.startsWith(QString::fromUtf8("No se cargó la ruta: se esperaba a otra estación mientras")))
        << m.toStdString();
    EXPECT_TRUE(m.contains("se asignaban los vendedores")) << m.toStdString();
    EXPECT_FALSE(m.contains("grabando NO se")) << m.toStdString();
    // Why the wait ended, in the program's words alone.
    const QString motivo = QString::fromUtf8("Otra estación tuvo ocupados los datos durante 1 s");
    const QString motor = GetParam() == Motor::PostgreSQL ? QString("lock timeout") : QString("database is locked");
    EXPECT_FALSE(m.contains(motor)) << m.toStdString();
    EXPECT_GE(m.indexOf(motivo), 0) << m.toStdString();
    EXPECT_EQ(dialogos->mostrados[0].estilo & 0x70, Estilo::Exclamacion) << "a warning, not a failure";
    vacias();
    EXPECT_TRUE(f.HayError);
    EXPECT_EQ(Filas("V_MV_CPTE", "NUMERO = '00000051' AND (IDVENDEDOR = '' OR IDVENDEDOR IS NULL)"), 1)
        << "nothing was assigned";

    dialogos->mostrados.clear();
    f.CmdBuscar->click();
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    EXPECT_TRUE(Item(f, "FC 000100000051B"));
    EXPECT_TRUE(f.HayError) << "set by every load, a whole one too";
    PantallaIgualABase(f);

    f.txtfields[1]->setText(QString("1") + QChar(0));
    f.CmdBuscar->click();
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.startsWith("El codigo de vendedor no es valido"));
    vacias();
}

// The link to the server cut while the route loads (a relay between program
// and server that drops the connection as it carries the salesman
// assignment, then the route's read): the operator reads in Spanish that the
// route was not loaded and why, the engine's text after it, never a bare
// driver text or an error number; no route is shown. With the link whole
// again the route loads as the database holds it.
TEST_P(FormGrabarPrueba, CorteDuranteLaCargaSeDiceEnCastellano) {
    if (GetParam() == Motor::SQLite) GTEST_SKIP() << "an embedded file has no link to cut";
    IntermediarioTcp relevo(c().Servidor);
    c().Servidor = relevo.Servidor();
    ASSERT_TRUE(c().Conectar()) << c().UltimoErrorConexion().toStdString();
    FrmCobranzasReparto f;
    Cargar(f);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Item(f, "FC 000100000051B"));
    for (const auto& [corte, mientras] :
         {std::pair{QByteArray("UPDATE V_MV_CPTE SET IDVENDEDOR"), QString("se asignaban los vendedores")},
          std::pair{QByteArray("AS IDCOMPROBANTE, COALESCE(a.CABNOMBRE"),
                    QString::fromUtf8("se leían los comprobantes de la ruta")}}) {
        SCOPED_TRACE(corte.toStdString());
        // A link of its own, so the statement cut is sent whole again.
        ASSERT_TRUE(c().Conectar()) << c().UltimoErrorConexion().toStdString();
        relevo.CortarAlVer(corte);
        const int cortes = relevo.Cortes();
        dialogos->mostrados.clear();
        f.CmdBuscar->click();
        relevo.CortarAlVer({});
        EXPECT_GT(relevo.Cortes(), cortes);
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        const QString m = dialogos->mostrados[0].texto;
        EXPECT_TRUE(m.startsWith(QString::fromUtf8("No se cargó la ruta: se perdió la conexión con la base de datos "
                                                   "mientras ") + mientras))
            << m.toStdString();
        EXPECT_TRUE(m.contains("\n(")) << "the engine's text after: " << m.toStdString();
        EXPECT_FALSE(m.contains("Ha ocurrido el Siguiente Error")) << m.toStdString();
        EXPECT_EQ(f.ListView1->topLevelItemCount(), 0);
        EXPECT_EQ(f.lstResumen->topLevelItemCount(), 0);
        EXPECT_FALSE(f.Planilla().rutaCargada);
    }
    dialogos->mostrados.clear();
    f.CmdBuscar->click();
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    ASSERT_TRUE(Item(f, "FC 000100000051B"));
    PantallaIgualABase(f);
}

// The window as the operator reaches it: shown, active, and every click and
// key through its window, as the window system delivers them.
void MostrarVentana(FrmCobranzasReparto& f) {
    MostrarActiva(&f);
}
void ClicEnVentana(FrmCobranzasReparto& f, QWidget* w, std::optional<QPoint> punto = std::nullopt) {
    QTest::mouseClick(f.windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(&f, punto.value_or(w->rect().center())));
}
void TeclaEnVentana(FrmCobranzasReparto& f, Qt::Key tecla, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(f.windowHandle(), tecla, mods);
}
// A row of a list clicked on the text of one of its columns.
void ClicEnFila(FrmCobranzasReparto& f, QTreeWidget* lista, QTreeWidgetItem* item, int columna) {
    lista->scrollToItem(item);
    const int x = lista->header()->sectionViewportPosition(columna) + lista->columnWidth(columna) / 2;
    ClicEnVentana(f, lista->viewport(), QPoint(x, lista->visualItemRect(item).center().y()));
}

// A document ticked with a click on its check box.
void MarcarEnVentana(FrmCobranzasReparto& f, QTreeWidgetItem* item) {
    QTreeWidget* lista = f.ListView1;
    lista->scrollToItem(item);
    QStyleOptionViewItem opcion;
    opcion.initFrom(lista);
    opcion.rect = lista->visualItemRect(item);
    opcion.rect.setWidth(lista->columnWidth(0));
    opcion.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect caja = lista->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opcion, lista);
    ClicEnVentana(f, lista->viewport(), caja.center());
}

// FC 0001-00000101 A collected in full and its receipt deleted: the
// documents list and the totals show what the database holds (the balance
// back, so the document can be ticked again), and a mark typed meanwhile on
// another document stays.
TEST_P(FormGrabarPrueba, TrasBorrarUnaCobranzaElDocumentoRecuperaSuSaldo) {
    FrmCobranzasReparto f;
    Cargar(f);
    MostrarVentana(f);
    if (HasFatalFailure()) return;
    const QString fc101 = "FC 000100000101A", fc103 = "FC 000100000103A";
    ASSERT_TRUE(Item(f, fc101) && Item(f, fc103));
    const QString saldo = Item(f, fc101)->text(5);
    MarcarEnVentana(f, Item(f, fc101)); // ticked: its whole balance
    ASSERT_EQ(Item(f, fc101)->checkState(0), Qt::Checked);
    TeclaEnVentana(f, Qt::Key_F2);
    ASSERT_TRUE(GraboSinFallas(*dialogos)) << dialogos->mostrados.value(0).texto.toStdString();
    EXPECT_EQ(Item(f, fc101)->text(5).trimmed(), "0,00");
    QTreeWidgetItem* recibo = nullptr;
    for (int i = 0; i < f.ListView3->topLevelItemCount(); ++i)
        if (f.ListView3->topLevelItem(i)->text(3).startsWith("CBCT")) recibo = f.ListView3->topLevelItem(i);
    ASSERT_TRUE(recibo);
    // FC 103 ticked, not saved.
    MarcarEnVentana(f, Item(f, fc103));
    ASSERT_EQ(Item(f, fc103)->checkState(0), Qt::Checked);
    const QString cobrado103 = Item(f, fc103)->text(6);

    ClicEnFila(f, f.ListView3, recibo, 3);
    ASSERT_EQ(f.ListView3->currentItem(), recibo);
    dialogos->mostrados.clear();
    dialogos->respuestas << Respuesta::Si;
    ClicEnVentana(f, f.CmdBorrar);
    ASSERT_EQ(dialogos->mostrados.size(), 2) << "asked and told, nothing else";
    EXPECT_EQ(dialogos->mostrados[1].texto, "Comprobante Anulado");
    EXPECT_EQ(RecibosDe("FC", "00000101", "A"), 0);
    // The collections, the documents and the totals are read again: the
    // document has its balance back at once, the unsaved mark kept.
    for (int i = 0; i < f.ListView3->topLevelItemCount(); ++i)
        EXPECT_FALSE(f.ListView3->topLevelItem(i)->text(3).startsWith("CBCT"));
    EXPECT_EQ(f.LblTotal->text(), f.Planilla().TextoTotales());
    ASSERT_TRUE(Item(f, fc101) && Item(f, fc103));
    EXPECT_EQ(Item(f, fc101)->text(5), saldo) << "its balance back";
    EXPECT_EQ(Item(f, fc103)->checkState(0), Qt::Checked) << "the unsaved mark stays";
    EXPECT_EQ(Item(f, fc103)->text(6), cobrado103);

    // Loaded again: the same.
    ClicEnVentana(f, f.CmdBuscar);
    EXPECT_EQ(Item(f, fc101)->text(5), saldo);
    PantallaIgualABase(f);
    dialogos->mostrados.clear();
    MarcarEnVentana(f, Item(f, fc101));
    EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
    EXPECT_EQ(Item(f, fc101)->checkState(0), Qt::Checked);
    EXPECT_EQ(Item(f, fc101)->text(6), saldo);
    f.hide();
}

// Closing the window while another station holds the database: the
// layout's writes wait only briefly, not a save's bound, and Cancel ends
// that wait at once; the window is gone while the other station still holds
// the database, with nothing said, and the layout left out is kept: the
// next opening writes it and shows it.
TEST_P(FormGrabarPrueba, AlCerrarConLaBaseOcupadaElDisenoNoRetieneLaVentana) {
    const bool servidor = GetParam() == Motor::PostgreSQL;
    // What a save would wait, longer than the other station holds: a close
    // that waited it would outlast the other station.
    c().FijarEsperaOcupada(ConexionDatos::kEsperaOcupadaSegundos * 1000);
    const auto fin = qScopeGuard([this] {
        c().FijarEsperaOcupada(ConexionDatos::kEsperaOcupadaSegundos * 1000);
        InstalarCartel(nullptr);
    });
    auto guardada = [&](const char* propiedad) {
        return c().Escalar("SELECT VALOR FROM TA_CONFIG_FORM WHERE FORMULARIO = 'FrmCobranzasReparto' AND "
                           "PROPIEDAD = ? ORDER BY ID",
                           {propiedad})
            .toString();
    };
    QPoint antes(20, 10); // the window's place, its frame included
    {
        FrmCobranzasReparto f;
        Cargar(f);
        MostrarVentana(f);
        f.move(antes);
        QCoreApplication::processEvents();
        ASSERT_EQ(f.pos(), antes);
        f.windowHandle()->close();
        ASSERT_FALSE(f.isVisible());
    }
    ASSERT_EQ(guardada("Left"), QString::number(antes.x() * 15));
    for (const bool cancelar : {false, true}) {
        SCOPED_TRACE(cancelar ? "Cancel" : "the brief bound");
        const QPoint nueva(cancelar ? 60 : 40, cancelar ? 50 : 30);
        FrmCobranzasReparto f;
        Cargar(f);
        MostrarVentana(f);
        if (HasFatalFailure()) return;
        f.move(nueva);
        QCoreApplication::processEvents();
        // SQLite: the write lock; a server: the form's layout rows. It lets
        // go by itself only long after the layout's brief wait.
        OtraEstacionRetiene otra(ConexionSinAbrir(),
                                 "SELECT ID FROM TA_CONFIG_FORM WHERE FORMULARIO = 'FrmCobranzasReparto'", {},
                                 std::chrono::seconds(30));
        auto cartel = std::make_shared<CartelEspera>();
        cartel->cancelar = cancelar;
        cartel->alEsperar = [](int) {};
        InstalarCartel(cartel);
        dialogos->mostrados.clear();
        f.windowHandle()->close(); // the window's close button
        // The order of events, not a time: the window is gone while the
        // other station still holds the database.
        const bool cerrada = !f.isVisible();
        const bool sinSoltar = !otra.SeSoltoSola();
        InstalarCartel(nullptr);
        EXPECT_TRUE(cerrada) << "closed";
        EXPECT_TRUE(sinSoltar) << "closed before the other station let go";
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
        if (!servidor) {
            EXPECT_GT(cartel->esperas, 0) << "the wait showed, with its Cancel";
            if (cancelar) {
                EXPECT_EQ(cartel->esperas, 1) << "Cancel ends the wait at once";
            }
        }
        otra.Soltar();
        EXPECT_EQ(guardada("Left"), QString::number(antes.x() * 15)) << "nothing written while held";

        // The next opening writes what was kept, and shows it.
        FrmCobranzasReparto g;
        CargaConfigForm(&g);
        // Held on the screen: the test's screen (800 pixels) is smaller than
        // the window can be.
        const QRect area = g.screen()->availableGeometry();
        const QPoint enPantalla(std::clamp(nueva.x(), area.left(), std::max(area.left(), area.right() + 1 - g.width())),
                                std::clamp(nueva.y(), area.top(), std::max(area.top(), area.bottom() + 1 - g.height())));
        EXPECT_EQ(g.pos(), enPantalla);
        EXPECT_EQ(guardada("Left"), QString::number(nueva.x() * 15));
        EXPECT_EQ(guardada("Top"), QString::number(nueva.y() * 15));
        antes = nueva;
    }
}

// "Finalizar Reparto" (Ctrl+F) on a route already finished says so and
// does nothing: no question, no save of what is checked, no second finish.
TEST_P(FormGrabarPrueba, FinalizarUnRepartoYaFinalizadoLoDiceYNoHaceNada) {
    FrmCobranzasReparto f;
    Cargar(f);
    MostrarVentana(f);
    if (HasFatalFailure()) return;
    dialogos->respuestas << Respuesta::Si;
    TeclaEnVentana(f, Qt::Key_F, Qt::ControlModifier);
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    ASSERT_EQ(dialogos->mostrados.last().texto, "EL REPARTO HA SIDO FINALIZADO");
    const QVariant finalizada =
        c().Escalar("SELECT FECHA_FINALIZACION FROM MV_VIAJES WHERE IDCOMPROBANTE = ?", {kFechaRuta});
    ASSERT_FALSE(finalizada.isNull());

    MarcarEnVentana(f, Item(f, "FC 000100000101A"));
    ASSERT_EQ(Item(f, "FC 000100000101A")->checkState(0), Qt::Checked);
    dialogos->mostrados.clear();
    TeclaEnVentana(f, Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(dialogos->mostrados.size(), 1) << "told, nothing asked or saved";
    const QString m = dialogos->mostrados[0].texto;
    EXPECT_TRUE(m.startsWith("EL REPARTO YA ESTABA FINALIZADO")) << m.toStdString();
    EXPECT_TRUE(m.contains(kFechaRuta)) << m.toStdString();
    EXPECT_EQ(dialogos->mostrados[0].titulo, "ATENCION");
    EXPECT_EQ(RecibosDe("FC", "00000101", "A"), 0) << "the checked document was not saved";
    EXPECT_EQ(c().Escalar("SELECT FECHA_FINALIZACION FROM MV_VIAJES WHERE IDCOMPROBANTE = ?", {kFechaRuta}),
              finalizada);
    f.hide();
}

// A route whose finishing date cannot be read (SQLite keeps '' or a word in
// the column): Ctrl+F names it in one box, asks nothing, saves nothing of
// what is checked and finishes nothing; never "No existe el reparto" over a
// row that exists, nor an open route.
TEST_P(FormGrabarPrueba, FinalizarUnRepartoIlegibleLoNombraYNoHaceNada) {
    if (GetParam() != Motor::SQLite) GTEST_SKIP() << "a date column of PostgreSQL holds no text";
    FrmCobranzasReparto f;
    Cargar(f);
    MostrarVentana(f);
    if (HasFatalFailure()) return;
    MarcarEnVentana(f, Item(f, "FC 000100000101A"));
    ASSERT_EQ(Item(f, "FC 000100000101A")->checkState(0), Qt::Checked);
    for (const QString& valor : {QString(""), QString("abc")}) {
        SCOPED_TRACE(valor.toStdString());
        c().Ejecutar("UPDATE MV_VIAJES SET FECHA_FINALIZACION = ? WHERE IDCOMPROBANTE = ?", {valor, kFechaRuta});
        dialogos->mostrados.clear();
        TeclaEnVentana(f, Qt::Key_F, Qt::ControlModifier);
        ASSERT_EQ(dialogos->mostrados.size(), 1) << "told, nothing asked or saved";
        const QString m = dialogos->mostrados[0].texto;
        EXPECT_EQ(m, "ERROR AL FINALIZAR EL REPARTO\r\n" +
                         QString::fromUtf8("No se puede leer el reparto del 10/03/2026: el valor guardado en "
                                           "FECHA_FINALIZACION de MV_VIAJES del reparto 10/03/2026 ('%1') no es una "
                                           "fecha. No se grabó ni se finalizó nada.")
                             .arg(valor));
        EXPECT_EQ(RecibosDe("FC", "00000101", "A"), 0) << "the checked document was not saved";
        EXPECT_EQ(c().Escalar("SELECT FECHA_FINALIZACION FROM MV_VIAJES WHERE IDCOMPROBANTE = ?", {kFechaRuta}), valor);
    }
    // Nor is the route open to the window's own check.
    f.validaviaje();
    EXPECT_TRUE(f.SoloLectura);
    f.hide();
}

// "Mover comprobantes a otra zona de reparto" (Ctrl+M): its boxes carry the
// program's title, and a refusal of the server is told in the server's own
// words, without what the driver adds to them.
TEST_P(FormGrabarPrueba, MoverAZonaConTituloYElTextoDelServidor) {
    FrmCobranzasReparto f;
    Cargar(f);
    MostrarVentana(f);
    if (HasFatalFailure()) return;
    MarcarEnVentana(f, Item(f, "FC 000100000101A"));
    QString zona = "SUR";
    Lib_ClsCons3::MostrarModal() = [&](QDialog& d) { dynamic_cast<Lib_FrmCons3&>(d).ValorDevuelto = zona; };
    const auto fin = qScopeGuard([] { Lib_ClsCons3::MostrarModal() = [](QDialog& d) { d.exec(); }; });
    dialogos->mostrados.clear();
    TeclaEnVentana(f, Qt::Key_M, Qt::ControlModifier);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, "Proceso Finalizado");
    EXPECT_FALSE(dialogos->mostrados[0].titulo.isEmpty());
    EXPECT_EQ(dialogos->mostrados[0].titulo, QCoreApplication::applicationName());
    EXPECT_EQ(Filas("V_MV_CPTE", "IDPALM = 'SUR' AND IDCOMPROBANTE = '000100000101A'"), 1);

    c().Ejecutar("CREATE UNIQUE INDEX UQ_PRUEBA_ZONA ON V_MV_CPTE (IDPALM) WHERE IDPALM = 'PRUEBA'");
    zona = "PRUEBA";
    MarcarEnVentana(f, Item(f, "FC 000100000103A"));
    dialogos->mostrados.clear();
    TeclaEnVentana(f, Qt::Key_M, Qt::ControlModifier);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    const QString m = dialogos->mostrados[0].texto;
    EXPECT_EQ(dialogos->mostrados[0].titulo, QCoreApplication::applicationName());
    EXPECT_TRUE(m.contains(GetParam() == Motor::PostgreSQL ? "duplicate key" : "UNIQUE")) << m.toStdString();
    for (const char* interno : {"LINE ", "qpsqlpstmt", "^", "(23505)"}) EXPECT_FALSE(m.contains(interno)) << m.toStdString();
    EXPECT_EQ(Filas("V_MV_CPTE", "IDPALM = 'PRUEBA'"), 0);
    f.hide();
}

// "Billetes" whose opening loses the link with the COMMIT of the closing's
// header (the link may open again): what the box says and what the form
// then does agree. Known not written: the count does not open and says so;
// written: it opens, nothing said.
TEST_P(FormGrabarPrueba, BilletesQueNoPudoAbrirseNoSeAbre) {
    if (GetParam() == Motor::SQLite) GTEST_SKIP() << "an embedded file has no link to cut";
    ASSERT_TRUE(PorProxy()) << c().UltimoErrorConexion().toStdString();
    FrmCobranzasReparto f;
    Cargar(f);
    MostrarVentana(f);
    if (HasFatalFailure()) return;
    int abiertos = 0;
    caja::MostrarModal() = [&](QDialog& d) {
        ++abiertos;
        dynamic_cast<FrmBilletes&>(d).CmdCancelar_Click();
    };
    const auto fin = qScopeGuard([] { caja::MostrarModal() = [](QDialog& d) { d.exec(); }; });
    auto otra = OtraConexion();
    // The salesman's cash box of the route's day, without its closing yet.
    const QString caja = "   1";
    otra->Ejecutar("DELETE FROM V_MV_CIERRECAJA00 WHERE IDCIERRE IN (SELECT IDCIERRE FROM V_MV_CIERRECAJA WHERE "
                   "IDCAJA = ? AND FECHAOPERATIVA = ?)",
                   {caja, kDia});
    otra->Ejecutar("DELETE FROM V_MV_CIERRECAJA WHERE IDCAJA = ? AND FECHAOPERATIVA = ?", {caja, kDia});
    auto cierres = [&] {
        return otra->Escalar("SELECT COUNT(*) FROM V_MV_CIERRECAJA WHERE IDCAJA = ? AND FECHAOPERATIVA = ?",
                             {caja, kDia})
            .toInt();
    };
    const struct {
        const char* nombre;
        ProxyCorte::Corte corte;
        bool hecho;
    } casos[] = {
        {"viaje sin su COMMIT", ProxyCorte::Corte::ViajeAMedias, false},
        {"respuesta tragada", ProxyCorte::Corte::RespuestaTragada, true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        abiertos = 0;
        dialogos->mostrados.clear();
        Proxy().Armar(caso.corte);
        ClicEnVentana(f, f.CmdBilletes);
        EXPECT_FALSE(Proxy().Armado());
        EXPECT_EQ(cierres(), caso.hecho ? 1 : 0);
        EXPECT_EQ(abiertos, caso.hecho ? 1 : 0) << "the count opens only over its closing";
        EXPECT_FALSE(c().SinDesenlace());
        if (caso.hecho) {
            EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
            continue;
        }
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        const QString m = dialogos->mostrados[0].texto;
        EXPECT_TRUE(m.startsWith(QString::fromUtf8("No se abrió el conteo"))) << m.toStdString();
        EXPECT_TRUE(m.contains("no la tiene")) << m.toStdString();
        EXPECT_FALSE(m.contains("vuelva a grabarlo")) << m.toStdString();
        EXPECT_EQ(otra->Escalar("SELECT COUNT(*) FROM V_MV_CIERRECAJA00 l JOIN V_MV_CIERRECAJA h ON h.IDCIERRE = "
                                "l.IDCIERRE WHERE h.IDCAJA = ?",
                                {caja})
                      .toInt(),
                  0);
    }
    f.hide();
}

RENDALIA_EN_AMBOS_MOTORES(FormGrabarPrueba);

// The amount dialog alone: formulas through the evaluator, errors reported.
class DialogoImportePrueba : public ::testing::Test {};

TEST_F(DialogoImportePrueba, FormulasYErrores) {
    auto d = std::make_unique<FrmModificaImporte>();
    d->pTipo = "Ingrese el valor cobrado";
    d->pImporte = Moneda::DesdeTexto("1234.5");
    d->TxtObservaciones->setText("nota");
    d->Cargar();
    EXPECT_EQ(d->txtImporte->text(), "1234,50");
    EXPECT_EQ(d->txtImporte->selectedText(), "1234,50");

    d->txtImporte->setText("7+3*5");
    d->Aceptar();
    EXPECT_TRUE(d->pAcepto);
    EXPECT_EQ(d->txtImporte->text(), "22,00");
    EXPECT_EQ(d->pImporte, Moneda::DesdeTexto("22"));
    EXPECT_EQ(d->TxtObservaciones->text(), "nota");

    d->pAcepto = false;
    d->txtImporte->setText("10,5*2");
    d->Aceptar();
    EXPECT_EQ(d->pImporte, Moneda::DesdeTexto("21"));

    // A result in the thousands is shown ungrouped, as the proposal is.
    d->pAcepto = false;
    d->txtImporte->setText("1500+230*2");
    d->Aceptar();
    EXPECT_EQ(d->txtImporte->text(), "1960,00");
    EXPECT_EQ(d->pImporte, Moneda::DesdeTexto("1960"));

    // Leaving the box works the formula out at once; so does Enter.
    d->show();
    d->txtImporte->setText("2*3");
    QFocusEvent salida(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(d->txtImporte, &salida);
    EXPECT_EQ(d->txtImporte->text(), "6,00");
    d->txtImporte->setText("(1+1)*4");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QCoreApplication::sendEvent(d->txtImporte, &enter);
    EXPECT_EQ(d->txtImporte->text(), "8,00");
    d->hide();

    // A refused formula is reported; the dialog stays open with the text.
    auto guion = std::make_shared<DialogosGuion>();
    InstalarDialogos(guion);
    FrmModificaImporte::InstalarCalculadora([] {
        return FrmModificaImporte::Calculadora([](const QString&) -> QString { throw std::domain_error("formula mala"); });
    });
    FrmModificaImporte e;
    e.pImporte = Moneda::DesdeTexto("5");
    e.Cargar();
    e.txtImporte->setText("1+");
    e.Aceptar();
    FrmModificaImporte::InstalarCalculadora({});
    EXPECT_FALSE(e.pAcepto);
    EXPECT_EQ(e.pImporte, Moneda::DesdeTexto("5"));
    EXPECT_EQ(e.txtImporte->text(), "1+");
    ASSERT_EQ(guion->mostrados.size(), 1);
    EXPECT_TRUE(guion->mostrados[0].texto.contains("formula mala"));
    e.Cancelar();
    EXPECT_FALSE(e.pAcepto);
    InstalarDialogos(nullptr);
}

// Enter, leaving the box and accepting all refuse an amount out of range;
// the formula the operator typed stays in the box and the dialog stays open.
TEST_F(DialogoImportePrueba, FueraDeRangoConservaLoEscrito) {
    auto guion = std::make_shared<DialogosGuion>();
    InstalarDialogos(guion);
    FrmModificaImporte d;
    d.pImporte = Moneda::DesdeTexto("5");
    d.Cargar();
    d.show();
    for (const QString& texto : {QString("1000000000000000"), QString("99999999999*99999999999")}) {
        SCOPED_TRACE(texto.toStdString());
        guion->mostrados.clear();
        d.txtImporte->setText(texto);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QCoreApplication::sendEvent(d.txtImporte, &enter);
        EXPECT_EQ(d.txtImporte->text(), texto);
        d.Aceptar();
        EXPECT_EQ(d.txtImporte->text(), texto);
        EXPECT_FALSE(d.pAcepto);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.pImporte, Moneda::DesdeTexto("5"));
        ASSERT_EQ(guion->mostrados.size(), 2);
        EXPECT_TRUE(guion->mostrados[1].texto.contains("fuera del rango")) << guion->mostrados[1].texto.toStdString();
    }
    // A good amount is taken.
    d.txtImporte->setText("1500,25");
    d.Aceptar();
    EXPECT_TRUE(d.pAcepto);
    EXPECT_EQ(d.pImporte, Moneda::DesdeTexto("1500.25"));
    InstalarDialogos(nullptr);
}

} // namespace

TEST_P(FormPrueba, LanzamientosDeProgramasHermanos) {
    CargarRuta();
    for (const char* n : {"CmdCobranza", "MnuCobranzaProforma", "MnuFactura", "mnuCargaNC", "MnuAnular", "CmdCtaCte"})
        EXPECT_TRUE(f->TieneComando(n)) << n;
    // The credit note needs a selected document.
    f->ListView1->setCurrentItem(nullptr);
    f->EjecutarComando("mnuCargaNC");
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(dialogos->mostrados.last().texto, "Debe seleccionar un comprobante.");
    EXPECT_EQ(dialogos->mostrados.last().titulo, "Aviso");
    // The CRM program needs a clicked document's account.
    f->CmdCtaCte->setProperty("Tag", QString());
    f->EjecutarComando("CmdCtaCte");
    EXPECT_EQ(dialogos->mostrados.last().texto, "seleccione una cuenta");
    // Only an empty tag asks for one: a blank account goes to the launcher,
    // whose own box says the program is missing here.
    dialogos->mostrados.clear();
    f->CmdCtaCte->setProperty("Tag", QString("   "));
    f->EjecutarComando("CmdCtaCte");
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_NE(dialogos->mostrados.first().texto, "seleccione una cuenta");
}

TEST_P(FormPrueba, TareaMenuAutorizada) {
    CargarRuta();
    c().Ejecutar("DELETE FROM TA_TAREAS");
    c().Ejecutar("INSERT INTO TA_MENU (MENU, CLAVE, NOMBRE) VALUES ('ORVE', 'CARGA_FC', 'Facturas')");
    c().Ejecutar("DELETE FROM TA_USUARIOS WHERE UPPER(SISTEMA) = 'QT517KD'");
    c().Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA) VALUES ('UNO', 'QT517KD')");
    c().Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA) VALUES ('OTRO', 'QT517KD')");
    EXPECT_FALSE(f->TareaMenuAutorizada("Facturas"));
    c().Ejecutar("INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES (?, 'QT517KD', 'CARGA_FC')", {gSesion().usuario});
    EXPECT_TRUE(f->TareaMenuAutorizada("Facturas"));
    EXPECT_FALSE(f->TareaMenuAutorizada("Facturas' OR '1'='1"));
    EXPECT_FALSE(f->TareaMenuAutorizada("No existe"));
    // The task's user found as the login finds him: any letter's case.
    c().Ejecutar("UPDATE TA_TAREAS SET USUARIO = ?", {QString::fromUtf8("PEÑA")});
    EXPECT_FALSE(f->TareaMenuAutorizada("Facturas"));
    gSesion().usuario = QString::fromUtf8("peña");
    EXPECT_TRUE(f->TareaMenuAutorizada("Facturas"));
    gSesion().usuario = QString::fromUtf8("Peña ");
    EXPECT_TRUE(f->TareaMenuAutorizada("Facturas"));
    gSesion().usuario = "PENA";
    EXPECT_FALSE(f->TareaMenuAutorizada("Facturas"));
    // With a single user of the system every task is allowed.
    c().Ejecutar("DELETE FROM TA_USUARIOS WHERE UPPER(SISTEMA) = 'QT517KD' AND NOMBRE <> ?", {"OTRO"});
    EXPECT_TRUE(f->TareaMenuAutorizada("No existe"));
}

// On a 1600 x 1000 screen the form opens wide enough for the expenses list to
// show its date, concept and amount whole, and within the screen; a small
// screen gets the screen.
TEST(FormCobranzasTamano, AbreConElImporteDeLosGastosEntero) {
    FrmCobranzasReparto f;
    const QSize tam = f.TamanoInicial(QSize(1600, 1000));
    EXPECT_LE(tam.width(), 1600);
    EXPECT_LE(tam.height(), 1000);
    EXPECT_GE(tam.width(), 1225);
    f.resize(tam);
    f.Encolumnar();
    f.show();
    QApplication::processEvents();
    int hastaImporte = 0;
    for (int i = 0; i < f.ListView2->columnCount(); ++i) {
        hastaImporte += f.ListView2->columnWidth(i);
        if (f.ListView2->headerItem()->text(i) == "Importe Original") break;
    }
    EXPECT_GT(hastaImporte, 300);
    EXPECT_GE(f.ListView2->viewport()->width(), hastaImporte) << "the amount column is cut at " << tam.width();
    EXPECT_EQ(f.TamanoInicial(QSize(1024, 600)), QSize(1024, 600)) << "as high as the screen's room";
    f.close();
}
