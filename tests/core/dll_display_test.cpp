#include "dll_display.h"
#include "operador.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

TEST(Cartel, LineasYCancelacionCooperativa) {
    Dll_Display cartel;
    bool cancelado = true;
    cartel.CartelMostrar(cancelado);
    EXPECT_FALSE(cancelado) << "works before CartelInicio, on a hidden window";
    EXPECT_FALSE(cartel.Ventana()->isVisible());

    cartel.CartelInicio("Cargando", 1);
    Lbf_CtrlDisplay* v = cartel.Ventana();
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->windowTitle(), "Cargando");
    cartel.CartelMostrar(cancelado, QVariant("uno"), QVariant(2), QVariant("tres"));
    cartel.CartelMostrar(cancelado, std::nullopt, QVariant());
    EXPECT_EQ(v->LblCtrol[0]->text(), "uno");
    EXPECT_EQ(v->LblCtrol[1]->text(), "") << "a null line empties it";
    EXPECT_EQ(v->LblCtrol[2]->text(), "tres");
    EXPECT_FALSE(cancelado);

    v->CmdDisplayCancelar->click();
    cartel.CartelMostrar(cancelado);
    EXPECT_TRUE(cancelado);
    cartel.CartelMostrar(cancelado);
    EXPECT_TRUE(cancelado) << "stays cancelled until closed";

    cartel.CartelCerrar();
    EXPECT_FALSE(cartel.TieneVentana());
    cartel.CartelInicio("Otra vez", 0);
    EXPECT_FALSE(cartel.Ventana()->CmdDisplayCancelar->isVisible());
    cartel.CartelMostrar(cancelado);
    EXPECT_FALSE(cancelado);
    EXPECT_EQ(cartel.Ventana()->LblCtrol[0]->text(), "") << "a fresh window";
    cartel.CartelCerrar();
    cartel.CartelCerrar();
}

// A banner closed and opened again is a fresh one, shown in the widgets the
// last one left hidden: no window is built per banner; its window-system
// window goes when it closes.
TEST(Cartel, ReabiertoComoNuevoEnLaMismaVentana) {
    Dll_Display cartel;
    bool cancelado = false;
    cartel.CartelInicio("Cargando", 1);
    const int ventanas = QApplication::topLevelWidgets().size();
    for (int i = 0; i < 5; ++i) {
        Lbf_CtrlDisplay* v = cartel.Ventana();
        cartel.CartelMostrar(cancelado, QVariant("uno"), QVariant("dos"), QVariant("tres"));
        v->CmdDisplayCancelar->click();
        v->AvanzarCuadro();
        cartel.Siempre_Visible(true);
        cartel.CartelCerrar();
        EXPECT_FALSE(cartel.TieneVentana());
        EXPECT_FALSE(cartel.Estado().abierto);
        // Nothing of it is left to the window system: no window it could
        // keep on screen, unpainted, once hidden.
        EXPECT_FALSE(v->isVisible());
        EXPECT_EQ(v->windowHandle(), nullptr);
        EXPECT_EQ(QApplication::topLevelWidgets().size(), ventanas);

        cartel.CartelInicio("Otra vez", i % 2);
        v = cartel.Ventana();
        cartel.CartelMostrar(cancelado);
        EXPECT_FALSE(cancelado);
        const EstadoCartel e = cartel.Estado();
        EXPECT_TRUE(e.abierto);
        EXPECT_EQ(e.titulo, "Otra vez");
        EXPECT_EQ(e.permiteCancelar, i % 2);
        for (const QString& linea : e.lineas) EXPECT_EQ(linea, "");
        EXPECT_EQ(v->CmdDisplayCancelar->text(), "&Cancelar");
        EXPECT_EQ(v->Cuadro(), 0);
        EXPECT_FALSE(v->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(QApplication::topLevelWidgets().size(), ventanas);
    }
    cartel.CartelCerrar();
}

TEST(Cartel, AnimacionDeDoceCuadros) {
    Dll_Display cartel;
    cartel.CartelInicio("x", 0);
    Lbf_CtrlDisplay* v = cartel.Ventana();
    QList<int> vistos;
    for (int i = 0; i < 13; ++i) {
        v->AvanzarCuadro();
        vistos << (v->Cuadro() == 0 ? 12 : v->Cuadro());
    }
    EXPECT_EQ(vistos.first(), 1);
    EXPECT_EQ(vistos[11], 12);
    EXPECT_EQ(vistos[12], 1) << "after 12 comes 1, never 0";
    EXPECT_FALSE(Lbf_CtrlDisplay::Imagen(1).toImage() == Lbf_CtrlDisplay::Imagen(2).toImage());
}

// A long run updates the banner at every row; the window paints at most
// every 100 ms or so, and its lines always hold the last values given.
TEST(Cartel, PintaCadaTantoNoEnCadaFila) {
    Dll_Display cartel;
    cartel.CartelInicio("Cargando", 1);
    Lbf_CtrlDisplay* v = cartel.Ventana();
    struct Contador : QObject {
        int pintadas = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++pintadas;
            return false;
        }
    } contador;
    v->installEventFilter(&contador);
    QElapsedTimer reloj;
    reloj.start();
    bool cancelado = false;
    for (int i = 0; i < 5000; ++i) cartel.CartelMostrar(cancelado, QVariant(QString("fila %1").arg(i)));
    const qint64 ms = reloj.elapsed();
    EXPECT_EQ(v->LblCtrol[0]->text(), "fila 4999");
    EXPECT_GE(contador.pintadas, 1) << "the first lines are painted at once";
    EXPECT_LE(contador.pintadas, 2 + ms / 100 * 2) << ms << " ms";
    v->CmdDisplayCancelar->click();
    cartel.CartelMostrar(cancelado);
    EXPECT_TRUE(cancelado) << "Cancel is seen at once, painted or not";
    cartel.CartelCerrar();
}

// The banner keeps the normal window order; only Siempre_Visible puts it
// above the others, and takes it back, staying shown.
TEST(Cartel, SoloSiempreVisibleLoPoneEncima) {
    Dll_Display cartel;
    cartel.CartelInicio("Cargando", 0);
    Lbf_CtrlDisplay* v = cartel.Ventana();
    const QRect lugar = v->geometry();
    EXPECT_FALSE(v->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    cartel.Siempre_Visible(true);
    EXPECT_TRUE(v->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->geometry(), lugar) << "position and size stay";
    ASSERT_TRUE(v->windowHandle());
    EXPECT_NEAR(v->windowHandle()->opacity(), 200.0 / 255.0, 1e-3);
    cartel.Siempre_Visible(false);
    EXPECT_FALSE(v->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->geometry(), lugar);
    cartel.CartelCerrar();

    // On no banner it makes a hidden window: nothing shows until CartelInicio.
    Dll_Display otro;
    otro.Siempre_Visible(true);
    ASSERT_TRUE(otro.TieneVentana());
    EXPECT_FALSE(otro.Ventana()->isVisible());
    EXPECT_TRUE(otro.Ventana()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    otro.CartelInicio("Cargando", 0);
    EXPECT_TRUE(otro.Ventana()->isVisible());
    EXPECT_TRUE(otro.Ventana()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    otro.CartelCerrar();
}

// A banner shown during a modal window's work (the expense form saving)
// belongs to that window: the modal window does not block it, so its Cancel
// answers. Without one, it belongs to no window.
TEST(Cartel, DentroDeUnaVentanaModalSuCancelarContesta) {
    Dll_Display cartel;
    QDialog formulario;
    formulario.setModal(true);
    formulario.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &formulario);
    cartel.CartelInicio("Esperando", 1);
    Lbf_CtrlDisplay* v = cartel.Ventana();
    ASSERT_TRUE(v->windowHandle());
    EXPECT_EQ(v->windowHandle()->transientParent(), formulario.windowHandle());
    EXPECT_TRUE(formulario.windowHandle()->isAncestorOf(v->windowHandle(), QWindow::IncludeTransients));
    cartel.CartelCerrar();
    formulario.hide();
    cartel.CartelInicio("Cargando", 1);
    ASSERT_TRUE(cartel.Ventana()->windowHandle());
    EXPECT_EQ(cartel.Ventana()->windowHandle()->transientParent(), nullptr);
    cartel.CartelCerrar();
}

// The database upgrade's first line is longer than the banner as loaded:
// the banner widens about its centre, within the screen, and the line reads
// whole; closed and opened again it is as loaded.
TEST(Cartel, LineaLargaSeLeeEntera) {
    Dll_Display cartel;
    cartel.CartelInicio("Actualizando la base de datos", 0);
    Lbf_CtrlDisplay* v = cartel.Ventana();
    const QSize cargada = v->size();
    const int centro = v->geometry().center().x();
    bool cancelado = false;
    const QString linea = QString::fromUtf8("Actualizando la base de datos a esta versión del programa");
    cartel.CartelMostrar(cancelado, QVariant(linea), QVariant("Paso 1 de 3"), QVariant("0 s - Espere por favor"));
    QApplication::processEvents();
    QLabel* l = v->LblCtrol[0];
    EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(linea));
    EXPECT_GE(l->mapTo(v, l->contentsRect().topLeft()).x(), 0);
    EXPECT_LE(l->mapTo(v, l->contentsRect().topRight()).x(), v->width() - 1);
    EXPECT_TRUE(v->screen()->availableGeometry().contains(v->frameGeometry()));
    EXPECT_LE(std::abs(v->geometry().center().x() - centro), 1);
    EXPECT_EQ(v->height(), cargada.height());
    cartel.CartelCerrar();
    cartel.CartelInicio("Otra", 0);
    EXPECT_EQ(cartel.Ventana()->size(), cargada);
    cartel.CartelCerrar();
}

namespace {

// The picture the banner shows now, as its number (0: none of the twelve).
int CuadroMostrado(const Lbf_CtrlDisplay* v) {
    static const QList<QImage> imagenes = [] {
        QList<QImage> l;
        for (int n = 1; n <= 12; ++n) l << Lbf_CtrlDisplay::Imagen(n).toImage();
        return l;
    }();
    return imagenes.indexOf(v->Image1->pixmap().toImage()) + 1;
}

} // namespace

// The banner as the operator sees it: a borderless white window (no title
// bar, no buttons, not in the task bar), 7845 x 2790 twips, translucent
// (200 of 255), in the middle of the screen; three centred lines in bold
// 12 point across its width at 120, 480 and 840 twips, the picture and the
// Cancel button in their places. "Procesando Datos" until a title is set.
TEST(Cartel, AspectoYLugarComoSeCarga) {
    Dll_Display cartel;
    bool cancelado = true;
    cartel.CartelMostrar(cancelado);
    Lbf_CtrlDisplay* v = cartel.Ventana();
    EXPECT_EQ(v->windowTitle(), "Procesando Datos");
    EXPECT_FALSE(v->Timer1->isActive()) << "the animation runs once it is opened";
    EXPECT_EQ(CuadroMostrado(v), 1) << "picture 1 at load";

    for (int vez = 0; vez < 2; ++vez) { // a fresh banner and one opened again
        cartel.CartelInicio("Cargando", 1);
        v = cartel.Ventana();
        ASSERT_TRUE(v->windowHandle());
        EXPECT_TRUE(v->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(v->windowType(), Qt::Tool) << "no entry in the task bar";
        EXPECT_NEAR(v->windowHandle()->opacity(), 200.0 / 255.0, 1e-3);
        EXPECT_EQ(v->size(), QSize(523, 186));
        const QRect pantalla = QGuiApplication::primaryScreen()->geometry();
        EXPECT_EQ(v->pos(), QPoint(pantalla.left() + (pantalla.width() - 523) / 2,
                                   pantalla.top() + (pantalla.height() - 186) / 2));
        const QImage vista = v->grab().toImage();
        EXPECT_EQ(vista.pixelColor(0, 0), QColor(Qt::white));
        EXPECT_EQ(vista.pixelColor(4, 12), QColor(Qt::white)) << "the lines' ground";
        const int topes[3] = {8, 32, 56};
        for (int i = 0; i < 3; ++i) {
            const QLabel* l = v->LblCtrol[i];
            EXPECT_EQ(l->geometry().topLeft(), QPoint(1, topes[i])) << i;
            EXPECT_EQ(l->width(), 521) << i;
            EXPECT_GE(l->height(), 19) << i;
            EXPECT_GE(l->height(), l->fontMetrics().height()) << "a line's letters read whole";
            EXPECT_TRUE(l->alignment().testFlag(Qt::AlignHCenter));
            EXPECT_EQ(l->font().family(), "MS Sans Serif");
            EXPECT_EQ(l->font().pointSize(), 12);
            EXPECT_TRUE(l->font().bold());
        }
        EXPECT_EQ(v->Image1->geometry(), QRect(232, 88, 73, 65));
        EXPECT_EQ(v->CmdDisplayCancelar->geometry(), QRect(208, 160, 113, 25));
        EXPECT_EQ(v->CmdDisplayCancelar->palette().color(QPalette::Button), QColor(Qt::white));
        EXPECT_EQ(v->CmdDisplayCancelar->text(), "&Cancelar");
        EXPECT_EQ(QKeySequence::mnemonic(v->CmdDisplayCancelar->text()), QKeySequence(Qt::ALT | Qt::Key_C));
        EXPECT_TRUE(v->Timer1->isActive());
        EXPECT_EQ(v->Timer1->interval(), 100);
        ClicEnVentana(v->CmdDisplayCancelar);
        cartel.CartelCerrar();
    }
}

// The timer shows the pictures in turn, every 100 ms while the banner is
// open: 1, 2, ..., 12 and 1 again, never none.
TEST(Cartel, ElRelojMuestraLosDocesCuadrosEnOrden) {
    Dll_Display cartel;
    cartel.CartelInicio("Cargando", 0);
    Lbf_CtrlDisplay* v = cartel.Ventana();
    EXPECT_EQ(CuadroMostrado(v), 1);
    QList<int> vistos;
    // After the banner's own step: what the tick left on screen.
    QObject::connect(v->Timer1, &QTimer::timeout, v, [&] { vistos << CuadroMostrado(v); });
    EXPECT_TRUE(EsperarHasta([&] { return vistos.size() >= 14; }));
    QList<int> esperados;
    for (int i = 0; i < vistos.size(); ++i) esperados << i % 12 + 1;
    EXPECT_EQ(vistos, esperados);
    cartel.CartelCerrar();
    EXPECT_FALSE(v->Timer1->isActive()) << "a closed banner does not animate";
}

// CartelInicio on a banner already shown (a wait inside a work) sets its
// title, Cancel button and timer again and keeps its lines, its picture
// and its cancel state. A Cancel pressed twice is still just pressed: the
// button stays shown and enabled.
TEST(Cartel, ReabiertoMientrasSeMuestraConservaLineasYCancelacion) {
    Dll_Display cartel;
    bool cancelado = false;
    cartel.CartelInicio("Cargando", 1);
    Lbf_CtrlDisplay* v = cartel.Ventana();
    cartel.CartelMostrar(cancelado, QVariant("uno"), QVariant("dos"), QVariant("tres"));
    for (int i = 0; i < 2; ++i) {
        ClicEnVentana(v->CmdDisplayCancelar);
        EXPECT_EQ(v->CmdDisplayCancelar->text(), "Abortado");
        EXPECT_TRUE(v->CmdDisplayCancelar->isVisible());
        EXPECT_TRUE(v->CmdDisplayCancelar->isEnabled());
    }
    v->Timer1->stop();
    for (int i = 0; i < 3; ++i) v->AvanzarCuadro();

    cartel.CartelInicio("Esperando", 0);
    EXPECT_EQ(cartel.Ventana(), v);
    EXPECT_EQ(v->windowTitle(), "Esperando");
    EXPECT_FALSE(v->CmdDisplayCancelar->isVisible());
    EXPECT_TRUE(v->Timer1->isActive());
    EXPECT_EQ(v->Cuadro(), 3);
    EXPECT_EQ(CuadroMostrado(v), 3);
    EXPECT_EQ(v->LblCtrol[0]->text(), "uno");
    EXPECT_EQ(v->LblCtrol[1]->text(), "dos");
    EXPECT_EQ(v->LblCtrol[2]->text(), "tres");
    cartel.CartelMostrar(cancelado);
    EXPECT_TRUE(cancelado);
    cartel.CartelInicio("Cargando", 1);
    EXPECT_TRUE(v->CmdDisplayCancelar->isVisible());
    EXPECT_EQ(v->CmdDisplayCancelar->text(), "Abortado");
    cartel.CartelMostrar(cancelado);
    EXPECT_TRUE(cancelado);
    cartel.CartelCerrar();
}

// A line given a null value, or one that is no text, shows empty; any other
// value shows as text. Lines not given stay.
TEST(Cartel, ValorNuloONoTextoEsLineaVacia) {
    struct Caso {
        const char* que;
        QVariant valor;
        QString linea;
    };
    const Caso casos[] = {
        {"no value", QVariant(), ""},
        {"a null number", QVariant(QMetaType::fromType<int>()), ""},
        {"a null text", QVariant(QString()), ""},
        {"a null pointer", QVariant::fromValue(nullptr), ""},
        {"no text", QVariant(QSize(3, 4)), ""},
        {"a number", QVariant(42), "42"},
        {"a text", QVariant("Ruta 3"), "Ruta 3"},
    };
    Dll_Display cartel;
    cartel.CartelInicio("Cargando", 0);
    Lbf_CtrlDisplay* v = cartel.Ventana();
    bool cancelado = false;
    for (const Caso& c : casos)
        for (int i = 0; i < 3; ++i) {
            cartel.CartelMostrar(cancelado, QVariant("antes 1"), QVariant("antes 2"), QVariant("antes 3"));
            std::optional<QVariant> l[3];
            l[i] = c.valor;
            cartel.CartelMostrar(cancelado, l[0], l[1], l[2]);
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(v->LblCtrol[j]->text(), j == i ? c.linea : QString("antes %1").arg(j + 1))
                    << c.que << ", line " << i + 1;
        }
    cartel.CartelCerrar();
}

// After CartelCerrar, CartelMostrar (and CartelCerrar again) show nothing:
// a hidden fresh banner that reports not cancelled.
TEST(Cartel, CerradoNadaSeMuestraHastaAbrirlo) {
    Dll_Display cartel;
    bool cancelado = false;
    cartel.CartelInicio("Cargando", 1);
    cartel.CartelMostrar(cancelado, QVariant("uno"));
    ClicEnVentana(cartel.Ventana()->CmdDisplayCancelar);
    cartel.CartelCerrar();
    cartel.CartelCerrar();
    cancelado = true;
    cartel.CartelMostrar(cancelado);
    EXPECT_FALSE(cancelado);
    Lbf_CtrlDisplay* v = cartel.Ventana();
    EXPECT_FALSE(v->isVisible());
    EXPECT_EQ(v->LblCtrol[0]->text(), "");
    EXPECT_EQ(v->windowTitle(), "Procesando Datos");
    cartel.CartelCerrar();
}
