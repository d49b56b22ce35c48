#include "apertura_desglose.h"
#include "base_prueba.h"
#include "datos_desglose.h"
#include "frm_cons_cpte_vtas_detalle.h"
#include "frm_control_diferencias.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>
#include <memory>

using namespace desglose;

namespace {

// Keys as the window system delivers them: to the top-level window, which
// hands them to the widget with the focus.
void TeclaVentana(QWidget& w, Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QTest::keyClick(w.windowHandle(), tecla, mod);
}

void Escribir(QWidget& w, const QString& texto) {
    for (const QChar ch : texto) QTest::keyClick(w.windowHandle(), ch.toLatin1());
}

class TeclasPagina : public BaseDesglose {};

} // namespace

// The voucher detail viewer and a drill-down viewer alike: Ctrl+F opens the
// find bar where the text is typed and found, Escape leaves the viewer
// open, Tab and Enter follow a link, and Ctrl+Break closes the viewer.
TEST_P(TeclasPagina, BuscarEnlaceYCtrlBreakConElTeclado) {
    struct Caso {
        bool detalle;
        QString buscar, primerEnlace;
    };
    const Caso casos[] = {
        {true, "YERBA", "Detalle de CB 000100000055X"},
        {false, "HARINA", "Detalle del Comprobante OC 000200000077X"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.buscar.toStdString());
        std::unique_ptr<visor::VentanaPagina> v;
        if (caso.detalle) {
            auto d = std::make_unique<visor::FrmConsCpteVtasDetalle>(c());
            d->carpeta = carpeta;
            d->hoy = QDate(2026, 3, 7);
            d->Mostrar("FC", "0001", "00001234", "A", true);
            v = std::move(d);
        } else {
            auto d = std::make_unique<FrmControlDiferencias>(c(), Tipo::Stock);
            d->carpeta = carpeta;
            d->hoy = QDate(2026, 3, 7);
            d->Mostrar("IR", "0003", "00000009", "A");
            v = std::move(d);
        }
        QStringList abiertos;
        AperturaPrograma().mostrarModal = [&](FrmControlDiferencias& f) { abiertos << f.windowTitle(); };
        v->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(v.get()));
        v->activateWindow();
        v->wbExplorer->setFocus();
        QApplication::processEvents();

        TeclaVentana(*v, Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(v->BarraBuscar->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), v->TxtBuscar);
        Escribir(*v, caso.buscar);
        TeclaVentana(*v, Qt::Key_Return);
        EXPECT_EQ(v->wbExplorer->textCursor().selectedText(), caso.buscar);
        TeclaVentana(*v, Qt::Key_Escape);
        EXPECT_TRUE(v->isVisible());

        // The first link of the page, reached with Tab, followed with Enter.
        v->wbExplorer->setFocus();
        QTextCursor inicio = v->wbExplorer->textCursor();
        inicio.movePosition(QTextCursor::Start);
        v->wbExplorer->setTextCursor(inicio);
        TeclaVentana(*v, Qt::Key_Tab);
        TeclaVentana(*v, Qt::Key_Return);
        EXPECT_EQ(abiertos, QStringList{caso.primerEnlace});
        EXPECT_TRUE(v->isVisible());

        TeclaVentana(*v, Qt::Key_Pause, Qt::ControlModifier);
        EXPECT_FALSE(v->isVisible());
        EXPECT_TRUE(dialogos->mostrados.isEmpty());
    }
}

RENDALIA_EN_AMBOS_MOTORES(TeclasPagina);
