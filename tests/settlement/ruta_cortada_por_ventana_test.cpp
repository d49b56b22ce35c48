// The main form through its window (the program's boxes and banner, Spanish
// translations loaded): a load cancelled on the banner leaves a part of the
// route, which no command reads as the route; F5 takes the amount being
// typed in place first; "No" to the finish leaves the keyboard where it
// was; a receipt's header and entry lines as the save writes them.

#include "cartel.h"
#include "dialogos.h"
#include "dialogos_qt.h"
#include "dll_display.h"
#include "fixture_cobranzas.h"
#include "frm_cobranzas_reparto.h"
#include "operador.h"
#include "ruta_en_formulario.h"
#include "traducciones_qt.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>

namespace {

const QString kAndesCortada = "FC 000100000101A"; // ALMACEN LOS ANDES

// The program's banner, whose Cancel the operator clicks while a route
// load reads its rows, once `cancelarEn` - 1 of them were read.
class CartelCortaLaCarga : public Cartel {
public:
    std::shared_ptr<Dll_Display> real = std::make_shared<Dll_Display>();
    int cancelarEn = 0; // 0: never
    int lineas = 0;
    bool leyendo = false;
    bool pulsado = false;
    void CartelInicio(const QString& titulo, int permiteCancelar) override {
        leyendo = false;
        real->CartelInicio(titulo, permiteCancelar);
    }
    void CartelMostrar(bool& cancelado, const std::optional<QVariant>& l1, const std::optional<QVariant>& l2,
                       const std::optional<QVariant>& l3) override {
        if (cancelarEn > 0 && l1 && real->Estado().titulo == "Cargando Datos") {
            if (l1->toString() == "Obteniendo datos") {
                leyendo = true;
                lineas = 0;
            } else if (leyendo && ++lineas == cancelarEn && !pulsado) {
                PulsarCancelarDelCartel(ModoCancelar::Clic);
                pulsado = true;
            }
        }
        real->CartelMostrar(cancelado, l1, l2, l3);
    }
    void CartelCerrar() override { real->CartelCerrar(); }
    void Siempre_Visible(bool valor) override { real->Siempre_Visible(valor); }
    EstadoCartel Estado() const override { return real->Estado(); }
};

// The program's real boxes, answered by the operator: "No" to the question
// when `decir_no`, else Return (its default button). What each said.
class CajasRespondidas {
public:
    explicit CajasRespondidas(std::shared_ptr<ServicioDialogos> anterior, bool decirNo = false)
        : anterior_(std::move(anterior)) {
        traduccion_ = InstalarTraduccionesQt();
        InstalarDialogos(std::make_shared<DialogosQt>());
        reloj_.setInterval(10);
        QObject::connect(&reloj_, &QTimer::timeout, [this, decirNo] {
            auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caja || !caja->isVisible() || VentanaConElTeclado() != caja->windowHandle()) return;
            textos << caja->text();
            if (decirNo && caja->button(QMessageBox::No)) ClicEnVentana(caja->button(QMessageBox::No));
            else TeclaAlTeclado(Qt::Key_Return);
        });
        reloj_.start();
    }
    ~CajasRespondidas() {
        reloj_.stop();
        InstalarDialogos(anterior_);
        if (traduccion_) {
            QCoreApplication::removeTranslator(traduccion_);
            delete traduccion_;
        }
    }
    QStringList textos;

private:
    std::shared_ptr<ServicioDialogos> anterior_;
    QTranslator* traduccion_ = nullptr;
    QTimer reloj_;
};

// A window other than a box that a command opens (the report, the zones'
// look-up): its class and how many documents the list showed then; closed.
class VentanaDelComando {
public:
    explicit VentanaDelComando(FrmCobranzasReparto* f) {
        reloj_.setInterval(20);
        QObject::connect(&reloj_, &QTimer::timeout, [this, f] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || qobject_cast<QMessageBox*>(d) || !d->isVisible()) return;
            nombres << QString::fromUtf8(d->metaObject()->className());
            documentos << f->ListView1->topLevelItemCount();
            d->reject();
        });
        reloj_.start();
    }
    QStringList nombres;
    QList<int> documentos;

private:
    QTimer reloj_;
};

class RutaCortadaPorVentana : public FixtureCobranzas {
protected:
    std::unique_ptr<FrmCobranzasReparto> f;
    std::shared_ptr<CartelCortaLaCarga> cartel_ = std::make_shared<CartelCortaLaCarga>();

    void SetUp() override {
        FixtureCobranzas::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        InstalarCartel(cartel_);
        f = std::make_unique<FrmCobranzasReparto>();
    }
    void TearDown() override {
        f.reset();
        InstalarCartel(nullptr);
        FixtureCobranzas::TearDown();
    }
    void Abrir(const QString& fecha = kFechaRuta) {
        CargarRutaEnFormulario(*f, "1", fecha, kCaja);
        if (HasFatalFailure()) return;
        MostrarActiva(f.get());
    }
    QTreeWidgetItem* Item(const QString& comprobante) { return FilaDelDocumento(*f, comprobante); }
    QPoint Celda(QTreeWidgetItem* item, int columna) { return CeldaEnVentana(*f, item, columna); }
    void Editar(QTreeWidgetItem* item, const QString& texto) {
        QTest::mouseDClick(f->windowHandle(), Qt::LeftButton, Qt::NoModifier, Celda(item, 6));
        ASSERT_TRUE(EsperarHasta([&] { return f->txtEdit->isVisible() && f->txtEdit->hasFocus(); }));
        EscribirEnVentana(f.get(), texto);
        ASSERT_EQ(f->txtEdit->text(), texto);
    }
    // "Cargar Datos >>>" clicked again and Cancel pressed on the banner
    // after the load read `leidos` rows: part of the route on screen.
    void CortarLaCarga(int leidos) {
        cartel_->pulsado = false;
        cartel_->cancelarEn = leidos + 1;
        ClicEnVentana(f->CmdBuscar);
        cartel_->cancelarEn = 0;
        ASSERT_TRUE(cartel_->pulsado) << "Cancel pressed while the route was read";
    }
    int Marcados() {
        int n = 0;
        for (const FilaDocumento& d : f->Planilla().documentos)
            if (d.marcado && !d.EsTotales()) ++n;
        return n;
    }
    int RecibosDe(const QString& sucursal, const QString& numero) {
        return Filas("MV_APLICACION", "TC = 'CBCT' AND TCO_ORIGEN = 'FC' AND SUCURSAL_ORIGEN = ? AND NUMERO_ORIGEN = ?",
                     {sucursal, numero});
    }
};
RENDALIA_EN_AMBOS_MOTORES(RutaCortadaPorVentana);

} // namespace

// Salesman 1's route loaded whole, loaded again and cancelled on the
// banner after two documents: that part is no route. Each command that
// reads the list loads the whole route first (a document checked on the
// part keeps its mark) and works over all of it: the report (F4, the
// button) and the zone move open over every document, F2 saves the checked
// one, "Marcar" checks the whole route's, "Finalizar Reparto" saves and
// finishes.
TEST_P(RutaCortadaPorVentana, CadaComandoLeeLaRutaEnteraTrasUnaCargaCancelada) {
    const QString pregunta = QString::fromUtf8(
        "Este proceso Finaliza el reparto, ya no será posible modificarlo\r\nDesea finalizar el reparto?");
    struct Caso {
        const char* nombre;
        std::function<void(FrmCobranzasReparto&)> ordenar;
        bool marcar;          // the first document of the part checked first
        QString ventana;      // the window the command opens, if any
        QStringList cajas;    // the boxes it shows
        int marcadosDespues;  // -1: all the route's collectable ones
        bool finalizada;
    };
    const QString exito = QString::fromUtf8("Comprobantes Aplicados con éxito!!!");
    const Caso casos[] = {
        {"F4", [](FrmCobranzasReparto&) { TeclaAlTeclado(Qt::Key_F4); }, false, "reports::FrmControlReparto", {}, 0,
         false},
        {"Reporte", [](FrmCobranzasReparto& v) { ClicEnVentana(v.CmdReporte); }, false, "reports::FrmControlReparto",
         {}, 0, false},
        {"Ctrl+M", [](FrmCobranzasReparto&) { TeclaAlTeclado(Qt::Key_M, Qt::ControlModifier); }, true,
         "Lib_FrmCons3", {}, 1, false},
        {"Marcar", [](FrmCobranzasReparto& v) { ClicEnVentana(v.CmdMarcarTodos); }, false, {}, {}, -1, false},
        {"F2", [](FrmCobranzasReparto&) { TeclaAlTeclado(Qt::Key_F2); }, true, {}, {exito}, 0, false},
        {"Ctrl+F", [](FrmCobranzasReparto&) { TeclaAlTeclado(Qt::Key_F, Qt::ControlModifier); }, true, {},
         {pregunta, exito, "EL REPARTO HA SIDO FINALIZADO"}, 0, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        f = std::make_unique<FrmCobranzasReparto>();
        Abrir();
        if (HasFatalFailure()) return;
        const int entera = f->ListView1->topLevelItemCount();
        f->MarcarDesmarcar(true);
        const int cobrables = Marcados();
        f->MarcarDesmarcar(false);
        ASSERT_GT(cobrables, 1);

        CortarLaCarga(3);
        if (HasFatalFailure()) return;
        ASSERT_LT(f->ListView1->topLevelItemCount(), entera) << "a part of the route on screen";
        ASSERT_GT(f->ListView1->topLevelItemCount(), 0);
        EXPECT_FALSE(f->Planilla().rutaCargada);
        EXPECT_FALSE(f->UltimaCargaCompleta());

        QString marcado;
        if (caso.marcar) {
            for (int i = 0; i < f->ListView1->topLevelItemCount() && marcado.isEmpty(); ++i) {
                QTreeWidgetItem* item = f->ListView1->topLevelItem(i);
                const int fila = f->FilaDeItem(item);
                if (fila < 0 || f->Planilla().documentos[fila].saldo.EsCero()) continue;
                item->setCheckState(0, Qt::Checked);
                marcado = item->text(2);
            }
            ASSERT_FALSE(marcado.isEmpty());
            ASSERT_EQ(Marcados(), 1);
        }
        const QString id = marcado.mid(3);
        const int recibosAntes = marcado.isEmpty() ? 0 : RecibosDe(id.left(4), id.mid(4, 8));

        VentanaDelComando ventanas(f.get());
        CajasRespondidas cajas(dialogos);
        ActivarVentana(f.get());
        caso.ordenar(*f);
        if (!caso.ventana.isEmpty()) ASSERT_TRUE(EsperarHasta([&] { return !ventanas.nombres.isEmpty(); }));
        CorrerBucle(100);

        EXPECT_EQ(cajas.textos, caso.cajas);
        if (caso.ventana.isEmpty()) {
            EXPECT_TRUE(ventanas.nombres.isEmpty()) << ventanas.nombres.join(" ").toStdString();
        } else {
            EXPECT_EQ(ventanas.nombres, QStringList{caso.ventana});
            EXPECT_EQ(ventanas.documentos, QList<int>{entera}) << "the whole route listed when it opened";
        }
        EXPECT_TRUE(f->Planilla().rutaCargada);
        EXPECT_EQ(f->ListView1->topLevelItemCount(), entera) << "the whole route on screen";
        EXPECT_EQ(Marcados(), caso.marcadosDespues < 0 ? cobrables : caso.marcadosDespues);
        if (!marcado.isEmpty()) {
            const bool graba = !caso.cajas.isEmpty();
            EXPECT_EQ(RecibosDe(id.left(4), id.mid(4, 8)), recibosAntes + (graba ? 1 : 0)) << marcado.toStdString();
        }
        EXPECT_EQ(Filas("MV_VIAJES", "IDCOMPROBANTE = ? AND FECHA_FINALIZACION IS NOT NULL", {kFechaRuta}),
                  caso.finalizada ? 1 : 0);
        f->hide();
    }
}

// The report reads no part of a route even when loading the whole one
// again is cancelled too: no report, and no box beyond the banner's.
TEST_P(RutaCortadaPorVentana, ElReporteNoSeAbreSobreUnaParteDeLaRuta) {
    Abrir();
    if (HasFatalFailure()) return;
    CortarLaCarga(1);
    if (HasFatalFailure()) return;
    VentanaDelComando ventanas(f.get());
    CajasRespondidas cajas(dialogos);
    cartel_->pulsado = false;
    cartel_->cancelarEn = 2;
    ActivarVentana(f.get());
    ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F4));
    CorrerBucle(150);
    cartel_->cancelarEn = 0;
    EXPECT_TRUE(cartel_->pulsado);
    EXPECT_TRUE(ventanas.nombres.isEmpty()) << ventanas.nombres.join(" ").toStdString();
    EXPECT_TRUE(cajas.textos.isEmpty()) << cajas.textos.join(" | ").toStdString();
    EXPECT_FALSE(f->Planilla().rutaCargada);
}

// F5 with an amount typed in place over ALMACEN LOS ANDES' "Cobrado": the
// amount is taken first, as "Consulta" and every command key take it, and
// then the salesman look-up opens. A refused text stops it with one box
// and keeps the keyboard on its row.
TEST_P(RutaCortadaPorVentana, F5TomaLoQueTieneElEditorAbierto) {
    Abrir();
    if (HasFatalFailure()) return;
    QTreeWidgetItem* andes = Item(kAndesCortada);
    ASSERT_TRUE(andes);
    int consultas = 0;
    bool editorAbiertoAlConsultar = true;
    f->consultaVendedor = [&](QWidget*) {
        ++consultas;
        editorAbiertoAlConsultar = f->txtEdit->isVisible();
        return QString();
    };
    ClicEnVentana(f->txtfields[1]); // the salesman field is the one F5 looks up
    ASSERT_TRUE(EsperarHasta([&] { return f->txtfields[1]->hasFocus(); }));

    {
        CajasRespondidas cajas(dialogos);
        Editar(andes, "48.400");
        ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F5));
        CorrerBucle(100);
        ASSERT_EQ(cajas.textos.size(), 1) << cajas.textos.join(" | ").toStdString();
        EXPECT_TRUE(cajas.textos[0].contains(QString::fromUtf8("¿cuál quiso decir?"))) << cajas.textos[0].toStdString();
        EXPECT_EQ(consultas, 0) << "no look-up over a refused amount";
        ASSERT_TRUE(EsperarHasta([&] { return f->txtEdit->hasFocus(); }));
        EXPECT_EQ(f->txtEdit->text(), "48.400");
        EXPECT_EQ(f->txtEdit->selectedText(), "48.400");
        EXPECT_EQ(f->ListView1->currentItem(), andes);
        ASSERT_TRUE(TeclaAlTeclado(Qt::Key_Escape));
        ASSERT_TRUE(f->txtEdit->isHidden());
    }
    CajasRespondidas cajas(dialogos);
    Editar(andes, "200");
    ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F5));
    CorrerBucle(100);
    EXPECT_TRUE(cajas.textos.isEmpty()) << cajas.textos.join(" | ").toStdString();
    EXPECT_EQ(consultas, 1);
    EXPECT_FALSE(editorAbiertoAlConsultar) << "the amount taken before the look-up";
    EXPECT_TRUE(f->txtEdit->isHidden());
    EXPECT_EQ(andes->checkState(0), Qt::Checked);
    const int fila = f->FilaDeItem(andes);
    ASSERT_GE(fila, 0);
    EXPECT_EQ(f->Planilla().documentos[fila].Cobrado(), Moneda::DesdeEntero(200));
}

// "Finalizar Reparto" answered No: nothing done, and the keyboard stays on
// the list: the next key does not replace the date.
TEST_P(RutaCortadaPorVentana, NoAFinalizarDejaElTecladoDondeEstaba) {
    Abrir();
    if (HasFatalFailure()) return;
    ClicEnVentana(f->ListView1->viewport());
    ASSERT_TRUE(EsperarHasta([&] { return f->ListView1->hasFocus(); }));
    CajasRespondidas cajas(dialogos, true);
    ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F, Qt::ControlModifier));
    CorrerBucle(100);
    ASSERT_EQ(cajas.textos.size(), 1);
    EXPECT_TRUE(cajas.textos[0].contains("Desea finalizar el reparto?"));
    ASSERT_TRUE(EsperarHasta([&] { return QApplication::focusWidget() != nullptr; }));
    EXPECT_EQ(QApplication::focusWidget(), f->ListView1);
    EXPECT_FALSE(f->txtfields[0]->hasFocus());
    ASSERT_TRUE(TeclaAlTeclado(Qt::Key_7));
    CorrerBucle(20);
    EXPECT_EQ(f->txtfields[0]->text(), kFechaRuta);
    EXPECT_EQ(Filas("MV_VIAJES", "IDCOMPROBANTE = ? AND FECHA_FINALIZACION IS NOT NULL", {kFechaRuta}), 0);
}

// A receipt saved from the window: its entry lines name their origin by the
// date field's text as shown ("10/3/2026"), and the customer's values that
// read NULL (any case) are none in its header; the rest as stored.
TEST_P(RutaCortadaPorVentana, ElReciboGuardaLaFechaComoSeMuestraYLosNullDelCliente) {
    const QString cuenta =
        c().Escalar("SELECT CUENTA FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000101A'").toString();
    ASSERT_FALSE(cuenta.trimmed().isEmpty());
    c().Ejecutar(Sentencia("UPDATE VT_CLIENTES SET LOCALIDAD = 'NULL', TELEFONO = 'null', CPOSTAL = ' 5000 ' "
                           "WHERE TRIM(CODIGO) = ?",
                           {cuenta.trimmed()}));
    Abrir("10/3/2026");
    if (HasFatalFailure()) return;
    QTreeWidgetItem* andes = Item(kAndesCortada);
    ASSERT_TRUE(andes);
    andes->setCheckState(0, Qt::Checked);
    CajasRespondidas cajas(dialogos);
    ActivarVentana(f.get());
    ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F2));
    CorrerBucle(50);
    ASSERT_EQ(cajas.textos, QStringList{QString::fromUtf8("Comprobantes Aplicados con éxito!!!")});
    auto rs = c().AbrirRecordset(
        "SELECT h.LOCALIDAD, h.TELEFONO, h.CODIGOPOSTAL, h.NOMBRE, h.IDCOMPROBANTE FROM V_MV_CPTE h JOIN "
        "MV_APLICACION a ON a.TC = 'CBCT' AND h.IDCOMPROBANTE = a.SUCURSAL || a.NUMERO || a.LETRA "
        "WHERE h.TC = 'CBCT' AND a.TCO_ORIGEN = 'FC' AND a.NUMERO_ORIGEN = '00000101'");
    ASSERT_FALSE(rs->Fin());
    EXPECT_TRUE(rs->Valor("LOCALIDAD").isNull());
    EXPECT_TRUE(rs->Valor("TELEFONO").isNull());
    EXPECT_EQ(rs->Texto("CODIGOPOSTAL"), "5000");
    EXPECT_FALSE(rs->Texto("NOMBRE").trimmed().isEmpty());
    const QString recibo = rs->Texto("IDCOMPROBANTE");
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CBCT' AND SUCURSAL || NUMERO || LETRA = ? AND CPTE_ORIGEN = '10/3/2026'",
                    {recibo}),
              2);
    // The screen agrees with the database: the document paid, its receipt listed.
    ASSERT_TRUE(Item(kAndesCortada));
    const int fila = f->FilaDeItem(Item(kAndesCortada));
    ASSERT_GE(fila, 0);
    EXPECT_TRUE(f->Planilla().documentos[fila].saldo.EsCero());
}
