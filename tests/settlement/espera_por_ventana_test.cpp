// The main form's waits for another station, driven as the operator drives
// them: clicks, keys and closes delivered to the top-level windows. The
// banner's Cancel answers a click, Space, Return, Alt+C, Esc (on the form
// or on the banner) and the banner's close in each wait: the route load,
// the receipts' save, both deletions, "Finalizar Reparto", "Mover a zona"
// and the opening of "Billetes": nothing of it written, told so. F2,
// Ctrl+G, a click and the window's close on the form during a wait run
// nothing inside the command; the close comes after. Once a wait was
// cancelled and its box answered, every key of the form works again from
// whichever control has the keyboard.

#include "anulaciones.h"
#include "consultas_caja.h"
#include "dialogos_qt.h"
#include "dll_display.h"
#include "lib_clscons3.h"
#include "lib_frmcons3.h"
#include "fixture_espera.h"
#include "frm_cobranzas_reparto.h"
#include "frmbilletes.h"
#include "lib_clscons3.h"
#include "lib_frmcons3.h"
#include "operador.h"
#include "puerta_eventos.h"
#include "registro_errores.h"
#include "ruta_en_formulario.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QWindow>
#include <functional>
#include <optional>

class EsperaFormularioPorVentana : public FixtureEsperaCobranzas {
protected:
    // The demo route of salesman 1 loaded and shown, the operator in its list.
    void Mostrar(FrmCobranzasReparto& f) {
        CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
        f.show();
        Enfocar(f);
    }
    // What the operator presses on the form during a wait, through its window:
    // F2 (save), Ctrl+G (expense) and a click on "Cargar Datos" (Esc is the
    // banner's Cancel, one of its ways). The form keeps the keyboard.
    static void PulsarEnElFormulario(FrmCobranzasReparto& f) {
        Enfocar(f);
        TeclaEnVentana(&f, Qt::Key_F2);
        TeclaEnVentana(&f, Qt::Key_G, Qt::ControlModifier);
        ClicEnVentana(f.CmdBuscar);
    }
    bool UltimoDice(const QString& texto) {
        return !dialogos->mostrados.isEmpty() && dialogos->mostrados.last().texto.contains(texto);
    }
    std::string Ultimo() { return dialogos->mostrados.isEmpty() ? "" : dialogos->mostrados.last().texto.toStdString(); }

};
RENDALIA_EN_AMBOS_MOTORES(EsperaFormularioPorVentana);

// F2 on the form with FC 101 checked while another station holds the
// voucher books: the operator presses F2, Ctrl+G, "Cargar Datos", then
// the banner's Cancel. No receipt, told so, FC 101 still checked; no
// command ran. Each way of pressing Cancel.
TEST_P(EsperaFormularioPorVentana, LaGrabacionSeCancelaDesdeElCartel) {
    FrmCobranzasReparto f;
    Mostrar(f);
    int gastos = 0;
    f.FijarComando("CmdGasto", [&](FrmCobranzasReparto&) { ++gastos; });
    const int recibos = Filas("V_MV_CPTE", "TC = 'CBCT'");
    QTreeWidgetItem* fc101 = Item(f, "FC 000100000101A");
    ASSERT_TRUE(fc101);
    for (const ModoCancelar modo : kModosCancelar) {
        SCOPED_TRACE(NombreModo(modo));
        fc101->setCheckState(0, Qt::Checked);
        dialogos->mostrados.clear();
        OtraEstacionRetiene otra(ConexionSinAbrir(), "SELECT CODIGO FROM V_TA_CPTE");
        DuranteLaEspera p(kTituloEspera, [&] {
            PulsarEnElFormulario(f);
            PulsarCancelarDelCartel(modo);
        });
        Enfocar(f);
        TeclaEnVentana(&f, Qt::Key_F2);
        otra.Soltar();
        EXPECT_EQ(p.pulsadas, 1) << "pressed while the banner showed the wait";
        EXPECT_TRUE(p.dentro);
        EXPECT_TRUE(UltimoDice(QString::fromUtf8("Se canceló la espera"))) << Ultimo();
        EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT'"), recibos) << "nothing saved";
        EXPECT_EQ(gastos, 0) << "Ctrl+G ran no command inside the save";
        Item(f, "FC 000100000101A")->setCheckState(0, Qt::Unchecked);
        fc101 = Item(f, "FC 000100000101A");
    }
    f.hide();
}

// "Cargar Datos" clicked for the day's first load, which assigns salesmen
// while another station holds those documents: the banner's Cancel ("no se
// carga la ruta") ends the load; the route is not shown, the operator is
// told why. Each way of pressing Cancel.
TEST_P(EsperaFormularioPorVentana, LaCargaSeCancelaDesdeElCartel) {
    ASSERT_GT(Filas("V_MV_CPTE", "NUMERO = '00000051' AND (IDVENDEDOR = '' OR IDVENDEDOR IS NULL)"), 0)
        << "FC 51 B waits for its salesman";
    FrmCobranzasReparto f;
    f.Inicializa();
    f.UNegocioActual = "1";
    f.show();
    for (const ModoCancelar modo : kModosCancelar) {
        SCOPED_TRACE(NombreModo(modo));
        f.txtfields[1]->setText("1");
        f.txtfields[0]->setText(kFechaRuta);
        Enfocar(f);
        dialogos->mostrados.clear();
        OtraEstacionRetiene otra(ConexionSinAbrir(), "SELECT 1 FROM V_MV_CPTE WHERE IDVENDEDOR = '' OR IDVENDEDOR IS NULL");
        QString cancelarDice;
        DuranteLaEspera p(kTituloEspera, [&] {
            cancelarDice = gCartel().Estado().lineas[2];
            PulsarEnElFormulario(f);
            PulsarCancelarDelCartel(modo);
        });
        ClicEnVentana(f.CmdBuscar);
        otra.Soltar();
        EXPECT_EQ(p.pulsadas, 1);
        EXPECT_TRUE(p.dentro);
        EXPECT_EQ(cancelarDice, "Cancelar: no se carga la ruta");
        EXPECT_TRUE(UltimoDice(QString::fromUtf8("No se cargó la ruta"))) << Ultimo();
        EXPECT_TRUE(UltimoDice(QString::fromUtf8("Se canceló la espera"))) << Ultimo();
        EXPECT_EQ(f.ListView1->topLevelItemCount(), 0) << "no route shown";
        EXPECT_EQ(Filas("V_MV_CPTE", "NUMERO = '00000051' AND (IDVENDEDOR = '' OR IDVENDEDOR IS NULL)"), 1)
            << "nothing assigned";
    }
    f.hide();
}

// "Borrar" (a receipt) and "Borrar Gasto seleccionado" while another station
// holds the voucher, and "Finalizar Reparto" while it holds the route: the
// banner's Cancel ends each, nothing deleted or finished, told so.
TEST_P(EsperaFormularioPorVentana, BorradosYFinalizarSeCancelanDesdeElCartel) {
    FrmCobranzasReparto f;
    Mostrar(f);
    ASSERT_EQ(f.ListView3->topLevelItemCount(), 1);
    ASSERT_EQ(f.ListView2->topLevelItemCount(), 1);
    int gastos = 0;
    f.FijarComando("CmdGasto", [&](FrmCobranzasReparto&) { ++gastos; });
    struct Camino {
        const char* nombre;
        QTreeWidget* lista; // the voucher deleted is its first row; none: the route's finish
        QPushButton* boton;
    };
    const Camino caminos[] = {{"Borrar", f.ListView3, f.CmdBorrar},
                              {"Borrar Gasto", f.ListView2, f.CmdBorrarGastos},
                              {"Finalizar Reparto", nullptr, nullptr}};
    for (const Camino& camino : caminos) {
        for (const ModoCancelar modo : kModosCancelar) {
            SCOPED_TRACE(QString("%1, %2").arg(camino.nombre, NombreModo(modo)).toStdString());
            // A command stopped by Cancel leaves the route to be read again.
            CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
            dialogos->mostrados.clear();
            std::optional<OtraEstacionRetiene> otra;
            const QString donde = "TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?";
            QVariantList voucher;
            if (camino.lista) {
                ASSERT_EQ(camino.lista->topLevelItemCount(), 1);
                camino.lista->setCurrentItem(camino.lista->topLevelItem(0));
                const auto& filas = camino.lista == f.ListView3 ? f.Planilla().cobranzas : f.Planilla().gastos;
                const ComprobanteRuta v = ComprobanteRuta::DesdeClave(filas.value(0).clave);
                ASSERT_TRUE(v.Valido());
                // The voucher's entry lines, which the deletion removes.
                voucher = {v.tc, v.sucursal, v.numero, v.letra};
                ASSERT_GT(Filas("MV_ASIENTOS", donde, voucher), 0);
                otra.emplace(ConexionSinAbrir(), "SELECT 1 FROM MV_ASIENTOS WHERE " + donde, voucher);
            } else {
                otra.emplace(ConexionSinAbrir(), "SELECT 1 FROM MV_VIAJES WHERE IDCOMPROBANTE = ?",
                             QVariantList{kFechaRuta});
            }
            DuranteLaEspera p(kTituloEspera, [&] {
                PulsarEnElFormulario(f);
                PulsarCancelarDelCartel(modo);
            });
            dialogos->respuestas << Respuesta::Si;
            Enfocar(f);
            if (camino.boton)
                camino.boton->click();
            else
                f.MnuFinalizar->trigger();
            otra.reset();
            EXPECT_EQ(p.pulsadas, 1);
            EXPECT_TRUE(p.dentro);
            EXPECT_TRUE(UltimoDice(QString::fromUtf8("Se canceló la espera"))) << Ultimo();
            EXPECT_EQ(gastos, 0);
            EXPECT_TRUE(f.isVisible());
            if (camino.lista) {
                EXPECT_GT(Filas("MV_ASIENTOS", donde, voucher), 0) << "not deleted";
                EXPECT_EQ(camino.lista->topLevelItemCount(), 1);
            } else {
                EXPECT_TRUE(c().Escalar("SELECT FECHA_FINALIZACION FROM MV_VIAJES WHERE IDCOMPROBANTE = ?", {kFechaRuta})
                                .isNull())
                    << "not finished";
            }
        }
    }
    f.hide();
}

// "Finalizar Reparto" while another station holds the route a while: the
// operator presses F2, Ctrl+G, "Cargar Datos" and closes the window,
// all through its window. The route is finished once, the window stays open
// inside the command and closes once it is over.
TEST_P(EsperaFormularioPorVentana, ElCierreDuranteFinalizarLlegaDespues) {
    FrmCobranzasReparto f;
    Mostrar(f);
    int gastos = 0;
    f.FijarComando("CmdGasto", [&](FrmCobranzasReparto&) { ++gastos; });
    dialogos->mostrados.clear();
    std::optional<OtraEstacionRetiene> otra;
    otra.emplace(ConexionSinAbrir(), "SELECT 1 FROM MV_VIAJES WHERE IDCOMPROBANTE = ?", QVariantList{kFechaRuta});
    DuranteLaEspera p(kTituloEspera, [&] {
        PulsarEnElFormulario(f);
        CerrarVentana(&f);
        otra.reset(); // the other station lets go
    });
    dialogos->respuestas << Respuesta::Si;
    f.MnuFinalizar->trigger();
    const bool abiertaAlTerminar = f.isVisible();
    otra.reset();
    // Back in this loop the close held during the command is made.
    EXPECT_TRUE(EsperarHasta([&] { return !f.isVisible(); })) << "closed once the command was over";
    EXPECT_EQ(p.pulsadas, 1);
    EXPECT_TRUE(p.dentro);
    EXPECT_EQ(gastos, 0);
    int finalizados = 0;
    for (const auto& m : dialogos->mostrados) finalizados += m.texto == "EL REPARTO HA SIDO FINALIZADO" ? 1 : 0;
    EXPECT_EQ(finalizados, 1) << Ultimo();
    EXPECT_FALSE(c().Escalar("SELECT FECHA_FINALIZACION FROM MV_VIAJES WHERE IDCOMPROBANTE = ?", {kFechaRuta}).isNull());
    EXPECT_TRUE(abiertaAlTerminar) << "not closed inside the command";
    EXPECT_FALSE(f.isVisible()) << "closed once the command was over";
}

// "Mover a zona" (Ctrl+M, FC 101 checked, zone SUR) while another station
// holds the voucher, and "Billetes" opening the salesman's closing of the
// day while another station holds the closings' lock: the banner's Cancel
// ends each, nothing written, told so; the count does not open.
TEST_P(EsperaFormularioPorVentana, MoverYAbrirBilletesSeCancelanDesdeElCartel) {
    FrmCobranzasReparto f;
    Mostrar(f);
    Lib_ClsCons3::MostrarModal() = [](QDialog& d) { dynamic_cast<Lib_FrmCons3&>(d).ValorDevuelto = "SUR"; };
    int conteos = 0; // counts shown
    caja::MostrarModal() = [&](QDialog&) { ++conteos; };
    const auto fin = qScopeGuard([] {
        Lib_ClsCons3::MostrarModal() = [](QDialog& d) { d.exec(); };
        caja::MostrarModal() = [](QDialog& d) { d.exec(); };
    });
    // The salesman's cash box of the route's day, without its closing yet.
    const QString caja = "   1";
    c().Ejecutar("DELETE FROM V_MV_CIERRECAJA00 WHERE IDCIERRE IN (SELECT IDCIERRE FROM V_MV_CIERRECAJA WHERE "
                 "IDCAJA = ? AND FECHAOPERATIVA = ?)",
                 {caja, kDia});
    c().Ejecutar("DELETE FROM V_MV_CIERRECAJA WHERE IDCAJA = ? AND FECHAOPERATIVA = ?", {caja, kDia});
    c().Ejecutar("INSERT INTO TA_NUMERACION_BLOQUEO (CLAVE) VALUES ('CIERRECAJA') ON CONFLICT DO NOTHING");
    struct Camino {
        const char* nombre;
        QString bloqueo; // what the other station holds (PostgreSQL)
        QVariantList valores;
        std::function<void()> pedir;
        std::function<int()> escrito;
    };
    const Camino caminos[] = {
        {"Mover a zona", "SELECT IDPALM FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", {"000100000101A"},
         [&] { TeclaEnVentana(&f, Qt::Key_M, Qt::ControlModifier); },
         [&] { return Filas("V_MV_CPTE", "IDPALM = 'SUR'"); }},
        {"Billetes", "SELECT CLAVE FROM TA_NUMERACION_BLOQUEO WHERE CLAVE = ?", {"CIERRECAJA"},
         [&] { ClicEnVentana(f.CmdBilletes); },
         [&] { return Filas("V_MV_CIERRECAJA", "IDCAJA = ? AND FECHAOPERATIVA = ?", {caja, kDia}); }},
    };
    for (const Camino& camino : caminos) {
        for (const ModoCancelar modo : kModosCancelar) {
            SCOPED_TRACE(QString("%1, %2").arg(camino.nombre, NombreModo(modo)).toStdString());
            Item(f, "FC 000100000101A")->setCheckState(0, Qt::Checked);
            dialogos->mostrados.clear();
            const int antes = camino.escrito();
            OtraEstacionRetiene otra(ConexionSinAbrir(), camino.bloqueo, camino.valores);
            DuranteLaEspera p(kTituloEspera, [&] {
                PulsarEnElFormulario(f);
                PulsarCancelarDelCartel(modo);
            });
            Enfocar(f);
            camino.pedir();
            otra.Soltar();
            EXPECT_EQ(p.pulsadas, 1) << "pressed while the banner showed the wait";
            EXPECT_TRUE(p.dentro);
            EXPECT_TRUE(UltimoDice(QString::fromUtf8("Se canceló la espera"))) << Ultimo();
            EXPECT_EQ(camino.escrito(), antes) << "nothing written";
            EXPECT_FALSE(gCartel().Estado().abierto) << "the wait's banner is gone";
            EXPECT_TRUE(f.isVisible());
        }
    }
    EXPECT_EQ(conteos, 0) << "a count whose opening was cancelled is not shown";
    f.hide();
}

namespace {

// The program's own boxes (the Qt dialog service), each answered by the
// operator with Return where the keyboard is, as he answers them.
class CajasContestadas {
public:
    explicit CajasContestadas(std::shared_ptr<ServicioDialogos> guion) : guion_(std::move(guion)) {
        InstalarDialogos(std::make_shared<DialogosQt>());
        reloj_.setInterval(20);
        QObject::connect(&reloj_, &QTimer::timeout, [this] {
            auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caja || !caja->isVisible() || VentanaConElTeclado() != caja->windowHandle()) return;
            textos << caja->text();
            TeclaAlTeclado(Qt::Key_Return);
        });
        reloj_.start();
    }
    ~CajasContestadas() { InstalarDialogos(guion_); }
    QStringList textos;

private:
    std::shared_ptr<ServicioDialogos> guion_;
    QTimer reloj_;
};

// The controls of the form that take the keyboard now.
QList<QWidget*> ControlesConTeclado(FrmCobranzasReparto& f) {
    QList<QWidget*> r;
    for (QWidget* w : f.findChildren<QWidget*>())
        if (w->window() == &f && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus &&
            !w->focusProxy())
            r << w;
    return r;
}

QString NombreDe(const QWidget* w) {
    return w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
}

} // namespace

// As a new operator met it: salesman 1 loaded, "Medio de Pago" chosen with
// the keyboard, FC 101 checked, another station holding the voucher books;
// F2, a click on the banner's Cancel (the banner takes the keyboard),
// Return on the box that says so; the other station lets go, F2 again:
// the receipt is saved. The same with FC 102 from the documents list.
TEST_P(EsperaFormularioPorVentana, F2TrasUnaEsperaCanceladaGraba) {
    FrmCobranzasReparto f;
    Mostrar(f);
    CajasContestadas cajas(dialogos);
    struct Caso {
        QWidget* control;
        const char* comprobante;
    };
    const Caso casos[] = {{f.CmbMediosDePago, "FC 000100000101A"}, {f.ListView1, "FC 000100000102A"}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(NombreDe(caso.control).toStdString());
        QTreeWidgetItem* item = Item(f, caso.comprobante);
        ASSERT_TRUE(item) << caso.comprobante;
        item->setCheckState(0, Qt::Checked);
        ASSERT_TRUE(f.CmdCobrar->isEnabled());
        ActivarVentana(&f);
        caso.control->setFocus();
        CorrerBucle(50);
        const int recibos = Filas("V_MV_CPTE", "TC = 'CBCT'");
        cajas.textos.clear();
        {
            OtraEstacionRetiene otra(ConexionSinAbrir(), "SELECT CODIGO FROM V_TA_CPTE");
            DuranteLaEspera p(kTituloEspera, [&] {
                // The window manager gives the keyboard to the window clicked.
                QPushButton* cancelar = CancelarDelCartel();
                ASSERT_TRUE(cancelar);
                ActivarVentana(cancelar);
                ClicEnVentana(cancelar);
            });
            ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F2));
            otra.Soltar();
            EXPECT_EQ(p.pulsadas, 1);
        }
        ASSERT_EQ(cajas.textos.size(), 1);
        EXPECT_TRUE(cajas.textos[0].contains(QString::fromUtf8("Se canceló la espera"))) << cajas.textos[0].toStdString();
        EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT'"), recibos) << "nothing saved";
        EXPECT_TRUE(EsperarHasta([&] { return VentanaConElTeclado() == f.windowHandle(); }))
            << "the form has the keyboard again";
        EXPECT_EQ(QApplication::focusWidget(), caso.control) << "and its control";
        cajas.textos.clear();
        EXPECT_TRUE(TeclaAlTeclado(Qt::Key_F2)) << "a window of the program has the keyboard";
        EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT'"), recibos + 1) << "F2 saved";
        EXPECT_EQ(cajas.textos.value(0), QString::fromUtf8("Comprobantes Aplicados con éxito!!!"));
        CorrerBucle(100);
    }
    f.hide();
}

namespace {

// Another program holding the SQLite file's write lock: the stock shell, in
// a transaction it keeps open until let go.
class ShellRetiene {
public:
    explicit ShellRetiene(const QString& archivo) {
        shell_.setProcessChannelMode(QProcess::MergedChannels);
        shell_.start(QStandardPaths::findExecutable("sqlite3"), {"-batch", archivo});
        shell_.write("BEGIN IMMEDIATE;\nSELECT 'retenida';\n");
        QByteArray dicho;
        while (!dicho.contains("retenida") && shell_.waitForReadyRead(60000)) dicho += shell_.readAll();
        EXPECT_TRUE(dicho.contains("retenida")) << dicho.toStdString();
    }
    ~ShellRetiene() { Soltar(); }
    void Soltar() {
        if (shell_.state() == QProcess::NotRunning) return;
        shell_.write("ROLLBACK;\n.quit\n");
        shell_.closeWriteChannel();
        shell_.waitForFinished(60000);
    }

private:
    QProcess shell_;
};

QString LeerRegistro() {
    QFile archivo(RutaLogErrores());
    return archivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(archivo.readAll()) : QString();
}

} // namespace

// "Cargar Datos >>>" for the day's first load, and "Grabar Cobranzas" with a
// document ticked, while another program holds the database (SQLite: the
// stock shell in another process; a server: the rows the write takes):
// Cancel on the banner, Return on the program's own box. The error log gets
// the stop's one line, with the answer given (OK, whose word is empty).
TEST_P(EsperaFormularioPorVentana, LaEsperaCanceladaQuedaEnElRegistro) {
    FrmCobranzasReparto f;
    struct Caso {
        const char* nombre;
        QString retenidas; // what a server's other station holds
        std::function<void()> preparar, pulsar;
        QString dice;
    };
    const Caso casos[] = {
        {"Cargar Datos", "SELECT 1 FROM V_MV_CPTE WHERE IDVENDEDOR = '' OR IDVENDEDOR IS NULL",
         [&] {
             f.Inicializa();
             f.UNegocioActual = "1";
             f.show();
             f.txtfields[1]->setText("1");
             f.txtfields[0]->setText(kFechaRuta);
             ActivarVentana(&f);
         },
         [&] { ClicEnVentana(f.CmdBuscar); }, QString::fromUtf8("No se cargó la ruta")},
        {"Grabar Cobranzas", "SELECT CODIGO FROM V_TA_CPTE",
         [&] {
             Mostrar(f);
             Item(f, "FC 000100000101A")->setCheckState(0, Qt::Checked);
             ActivarVentana(&f);
             f.ListView1->setFocus();
         },
         [] { ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F2)); }, QString()},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        caso.preparar();
        CajasContestadas cajas(dialogos);
        const qsizetype antes = LeerRegistro().size();
        {
            std::optional<ShellRetiene> shell;
            std::optional<OtraEstacionRetiene> otra;
            if (GetParam() == Motor::SQLite) shell.emplace(c().BaseDatos);
            else otra.emplace(ConexionSinAbrir(), caso.retenidas);
            DuranteLaEspera p(kTituloEspera, [&] {
                QPushButton* cancelar = CancelarDelCartel();
                ASSERT_TRUE(cancelar);
                ActivarVentana(cancelar);
                ClicEnVentana(cancelar);
            });
            caso.pulsar();
            EXPECT_EQ(p.pulsadas, 1);
        }
        ASSERT_EQ(cajas.textos.size(), 1);
        EXPECT_TRUE(cajas.textos[0].contains(caso.dice)) << cajas.textos[0].toStdString();
        const QStringList lineas = LeerRegistro().mid(antes).split("\r\n", Qt::SkipEmptyParts);
        ASSERT_EQ(lineas.size(), 1) << LeerRegistro().mid(antes).toStdString();
        EXPECT_TRUE(lineas[0].contains(QString::fromUtf8("Se canceló la espera"))) << lineas[0].toStdString();
        EXPECT_TRUE(lineas[0].endsWith(QString::fromUtf8(" Respondió : "))) << lineas[0].toStdString();
        f.hide();
    }
}

// Every key of the form (the menu's F2, Ctrl+F, Ctrl+A, Ctrl+R, Ctrl+Z,
// Ctrl+G, Ctrl+M, Ctrl+P, Ctrl+S; F5 and F4) from each control that takes
// the keyboard, after a save's wait cancelled by a click on the banner and
// its box answered with Return: each runs its command once. The keys go
// where the keyboard is, as the window system sends them.
TEST_P(EsperaFormularioPorVentana, CadaTeclaDelFormularioTrasUnaEsperaCancelada) {
    struct Tecla {
        const char* comando; // the command it runs; F5: the look-up of the field
        int tecla;
        Qt::KeyboardModifiers mods;
    };
    const Tecla teclas[] = {
        {"CmdCobrar", Qt::Key_F2, Qt::NoModifier},
        {"CmdFinaliza", Qt::Key_F, Qt::ControlModifier},
        {"MnuFactura", Qt::Key_A, Qt::ControlModifier},
        {"CmdCobranza", Qt::Key_R, Qt::ControlModifier},
        {"MnuCobranzaProforma", Qt::Key_Z, Qt::ControlModifier},
        {"CmdGasto", Qt::Key_G, Qt::ControlModifier},
        {"MnuMover", Qt::Key_M, Qt::ControlModifier},
        {"MnuAnular", Qt::Key_P, Qt::ControlModifier},
        {"MnuAnulaGasto", Qt::Key_S, Qt::ControlModifier},
        {"F5", Qt::Key_F5, Qt::NoModifier},
        // Last: on "Medio de Pago" it also opens the list, as the key goes on to the control.
        {"CmdReporte", Qt::Key_F4, Qt::NoModifier},
    };
    QStringList controles;
    {
        FrmCobranzasReparto f;
        Mostrar(f);
        Item(f, "FC 000100000101A")->setCheckState(0, Qt::Checked);
        for (QWidget* w : ControlesConTeclado(f)) controles << NombreDe(w);
        f.hide();
    }
    ASSERT_GE(controles.size(), 10) << controles.join(", ").toStdString();
    for (const QString& nombre : controles) {
        SCOPED_TRACE(nombre.toStdString());
        FrmCobranzasReparto f;
        Mostrar(f);
        Item(f, "FC 000100000101A")->setCheckState(0, Qt::Checked);
        QWidget* control = nullptr;
        for (QWidget* w : ControlesConTeclado(f))
            if (NombreDe(w) == nombre) control = w;
        ASSERT_TRUE(control);
        ActivarVentana(&f);
        control->setFocus();
        CorrerBucle(50);
        CajasContestadas cajas(dialogos);
        {
            OtraEstacionRetiene otra(ConexionSinAbrir(), "SELECT CODIGO FROM V_TA_CPTE");
            DuranteLaEspera p(kTituloEspera, [&] {
                QPushButton* cancelar = CancelarDelCartel();
                ASSERT_TRUE(cancelar);
                ActivarVentana(cancelar);
                ClicEnVentana(cancelar);
            });
            f.EjecutarComando("CmdCobrar");
            otra.Soltar();
            EXPECT_EQ(p.pulsadas, 1);
        }
        ASSERT_EQ(cajas.textos.size(), 1);
        EXPECT_TRUE(cajas.textos[0].contains(QString::fromUtf8("Se canceló la espera")));
        EXPECT_TRUE(EsperarHasta([&] { return QApplication::focusWidget() == control; }))
            << "the control has the keyboard again";
        // Each command counted instead of run.
        QMap<QString, int> corridos;
        for (const Tecla& t : teclas)
            if (QString(t.comando) != "F5")
                f.FijarComando(t.comando, [&corridos, c = QString(t.comando)](FrmCobranzasReparto&) { ++corridos[c]; });
        f.elegirFecha = f.consultaVendedor = [&corridos](QWidget*) {
            ++corridos["F5"];
            return QString();
        };
        for (const Tecla& t : teclas) {
            SCOPED_TRACE(t.comando);
            EXPECT_TRUE(TeclaAlTeclado(t.tecla, t.mods)) << "a window of the program has the keyboard";
            EXPECT_EQ(corridos.value(t.comando), 1);
        }
        // A list the last key opened closes.
        if (QApplication::activePopupWidget()) TeclaAlTeclado(Qt::Key_Escape);
        f.hide();
    }
}
// Every write of the form that waits for another station, stopped by the
// operator's Cancel (a click through the banner's window) or by the bound
// running out: the one box of the stop names first what was NOT done, with
// the warning icon, then why in Spanish alone (Cancel is not a "lock
// timeout"; the bound says how long the other station held the data),
// nothing of the engine's words, then what was done. Nothing is written.
// On SQLite the other station holds the whole database, so "Finalizar
// Reparto" stops in the route's reading after the save; on a server it
// holds the route's row, or a document the reading assigns.
TEST_P(EsperaFormularioPorVentana, LaDetencionDiceLoQueNoSeHizoEnCastellano) {
    const bool servidor = GetParam() == Motor::PostgreSQL;
    FrmCobranzasReparto f;
    Mostrar(f);
    QString zona;
    Lib_ClsCons3::MostrarModal() = [&](QDialog& d) { dynamic_cast<Lib_FrmCons3&>(d).ValorDevuelto = zona; };
    const auto fin = qScopeGuard([] { Lib_ClsCons3::MostrarModal() = [](QDialog& d) { d.exec(); }; });
    auto contar = [this](const QString& sql, const QVariantList& v = {}) { return c().Escalar(sql, v).toInt(); };
    const QString asientos = "SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?";
    auto voucher = [](const PlanillaRuta& p, bool gasto) {
        const ComprobanteRuta v = ComprobanteRuta::DesdeClave((gasto ? p.gastos : p.cobranzas).value(0).clave);
        return QVariantList{v.tc, v.sucursal, v.numero, v.letra};
    };
    struct Camino {
        QString nombre;
        QString sqlServidor;    // what the other session holds, FOR UPDATE
        QVariantList valores;
        int preguntas;          // questions answered "Sí"
        QString queNoSeHizo;    // the box's first line
        QString queSeHizo;      // what was done, or what follows
        std::function<void()> ejecutar;
        std::function<int()> escrito;
    };
    const QVariantList cobranza = voucher(f.Planilla(), false), gasto = voucher(f.Planilla(), true);
    const QString sinFinalizar = "SELECT COUNT(*) FROM MV_VIAJES WHERE FECHA_FINALIZACION IS NOT NULL";
    const QList<Camino> caminos{
        {"Grabar Cobranzas", "SELECT CODIGO FROM V_TA_CPTE", {}, 0, QString::fromUtf8("No se grabó ninguna cobranza."),
         "Comprobantes que siguen marcados: 1.",
         [&] {
             Item(f, "FC 000100000101A")->setCheckState(0, Qt::Checked);
             Enfocar(f);
             TeclaEnVentana(&f, Qt::Key_F2);
         },
         [&] { return contar("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CBCT'"); }},
        {"Borrar Cobranza", "SELECT 1 FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?",
         cobranza, 1, QString::fromUtf8("La cobranza NO se borró."),
         "Se vuelven a leer las cobranzas del reparto",
         [&] {
             f.ListView3->setCurrentItem(f.ListView3->topLevelItem(0));
             ClicEnVentana(f.CmdBorrar);
         },
         [&] { return contar(asientos, cobranza); }},
        {"Borrar Gasto", "SELECT 1 FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?", gasto, 1,
         QString::fromUtf8("El gasto NO se borró."), "Se vuelven a leer los gastos del reparto",
         [&] {
             f.ListView2->setCurrentItem(f.ListView2->topLevelItem(0));
             ClicEnVentana(f.CmdBorrarGastos);
         },
         [&] { return contar(asientos, gasto); }},
        {"Anular Gasto", "SELECT 1 FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?", gasto, 1,
         QString::fromUtf8("El gasto NO se anuló."), QString(), // nothing is read again
         [&] {
             f.ListView2->setCurrentItem(f.ListView2->topLevelItem(0));
             Enfocar(f);
             TeclaEnVentana(&f, Qt::Key_S, Qt::ControlModifier);
         },
         [&] { return contar(asientos, gasto); }},
        {"Finalizar Reparto", "SELECT 1 FROM MV_VIAJES WHERE IDCOMPROBANTE = ?", {kFechaRuta}, 1,
         QString::fromUtf8("El reparto NO se finalizó."),
         servidor ? QString::fromUtf8("la ruta se volvió a leer") : QString::fromUtf8("No se cargó la ruta"),
         [&] {
             // Enter in the date field clears the error flag the load left
             // set, so the finishing's save reads the route again.
             ClicEnVentana(f.txtfields[0]);
             TeclaEnVentana(&f, Qt::Key_Return);
             Enfocar(f);
             TeclaEnVentana(&f, Qt::Key_F, Qt::ControlModifier);
         },
         [&] { return contar(sinFinalizar); }},
        {"Finalizar Reparto, al volver a leer la ruta",
         "SELECT 1 FROM V_MV_CPTE WHERE IDVENDEDOR = '' OR IDVENDEDOR IS NULL", {}, 1,
         QString::fromUtf8("El reparto NO se finalizó."), "No se cargó la ruta",
         [&] {
             // Enter in the date field clears the error flag the load left
             // set, so the finishing's save reads the route again.
             ClicEnVentana(f.txtfields[0]);
             TeclaEnVentana(&f, Qt::Key_Return);
             Enfocar(f);
             TeclaEnVentana(&f, Qt::Key_F, Qt::ControlModifier);
         },
         [&] { return contar(sinFinalizar); }},
        {"Mover a otra zona", "SELECT 1 FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000101A'", {}, 0,
         QString::fromUtf8("Los comprobantes marcados NO se movieron a la zona SUR."), "Siguen marcados",
         [&] {
             zona = "SUR";
             Item(f, "FC 000100000101A")->setCheckState(0, Qt::Checked);
             Enfocar(f);
             TeclaEnVentana(&f, Qt::Key_M, Qt::ControlModifier);
         },
         [&] { return contar("SELECT COUNT(*) FROM V_MV_CPTE WHERE IDPALM = 'SUR'"); }},
        {"Cargar Datos", "SELECT 1 FROM V_MV_CPTE WHERE IDVENDEDOR = '' OR IDVENDEDOR IS NULL", {}, 0,
         QString::fromUtf8("No se cargó la ruta: se esperaba a otra estación mientras se asignaban los vendedores"),
         "Vuelva a cargarla", [&] { ClicEnVentana(f.CmdBuscar); },
         [&] { return contar("SELECT COUNT(*) FROM V_MV_CPTE WHERE IDVENDEDOR = '' OR IDVENDEDOR IS NULL"); }},
    };
    for (const Camino& camino : caminos) {
        for (const bool cancelar : {true, false}) {
            SCOPED_TRACE(QString("%1, %2").arg(camino.nombre, cancelar ? "Cancelar" : "vence la espera").toStdString());
            CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
            ASSERT_EQ(f.ListView3->topLevelItemCount(), 1);
            ASSERT_EQ(f.ListView2->topLevelItemCount(), 1);
            // A document the route's reading assigns its salesman to again.
            if (camino.sqlServidor.contains("IDVENDEDOR"))
                c().Ejecutar("UPDATE V_MV_CPTE SET IDVENDEDOR = NULL WHERE NUMERO = '00000051' AND LETRA = 'B'");
            const int antes = camino.escrito();
            c().FijarEsperaOcupada(cancelar ? 20000 : 1000);
            dialogos->mostrados.clear();
            for (int i = 0; i < camino.preguntas; ++i) dialogos->respuestas << Respuesta::Si;
            std::optional<OtraEstacionRetiene> otra;
            otra.emplace(ConexionSinAbrir(), camino.sqlServidor, camino.valores);
            DuranteLaEspera p(kTituloEspera, [&] {
                if (cancelar) PulsarCancelarDelCartel(ModoCancelar::Clic);
            });
            camino.ejecutar();
            otra.reset();
            c().FijarEsperaOcupada(20000);
            EXPECT_EQ(p.pulsadas, 1) << "the wait showed in the banner";
            EXPECT_TRUE(dialogos->respuestas.isEmpty());
            ASSERT_EQ(dialogos->mostrados.size(), camino.preguntas + 1) << Ultimo();
            const MensajeMostrado& m = dialogos->mostrados.last();
            const QStringList lineas = m.texto.split('\n');
            EXPECT_TRUE(lineas.value(0).startsWith(camino.queNoSeHizo)) << m.texto.toStdString();
            EXPECT_EQ(m.estilo & 0x70, Estilo::Exclamacion) << "the warning icon";
            const QString motivo =
                cancelar ? QString::fromUtf8("Se canceló la espera: otra estación tenía ocupados los datos.")
                         : QString::fromUtf8("Otra estación tuvo ocupados los datos durante 1 s");
            EXPECT_EQ(m.texto.count(motivo), 1) << m.texto.toStdString();
            EXPECT_GT(m.texto.indexOf(motivo), 0) << "after what was not done: " << m.texto.toStdString();
            EXPECT_TRUE(m.texto.contains(camino.queSeHizo)) << m.texto.toStdString();
            for (const char* motor : {"lock", "locked", "timeout", "ERROR", "CONTEXT", "tuple", "canceling", "1222",
                                      "Se produjo un error"})
                EXPECT_FALSE(m.texto.contains(motor)) << m.texto.toStdString();
            EXPECT_EQ(camino.escrito(), antes) << "nothing written";
            if (Item(f, "FC 000100000101A")) Item(f, "FC 000100000101A")->setCheckState(0, Qt::Unchecked);
        }
    }
    f.hide();
}
