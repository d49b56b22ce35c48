#include "dll_display.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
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
    EXPECT_FALSE(v->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    cartel.Siempre_Visible(true);
    EXPECT_TRUE(v->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(v->isVisible());
    cartel.Siempre_Visible(false);
    EXPECT_FALSE(v->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(v->isVisible());
    cartel.CartelCerrar();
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
