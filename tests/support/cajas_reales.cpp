/*
 * Swaps the dialog service for the real boxes while the object lives, and answers them from a 10
 * ms timer. The timer also fires inside a box's own modal loop, which is how a box that blocks its
 * caller gets its Return.
 */
#include "cajas_reales.h"

#include "dialogos.h"
#include "dialogos_qt.h"
#include "operador.h"
#include "traducciones_qt.h"

#include <QApplication>
#include <QMessageBox>
#include <QTranslator>
#include <QWindow>

CajasReales::CajasReales(std::shared_ptr<ServicioDialogos> anterior) : anterior_(std::move(anterior)) {
    traduccion_ = InstalarTraduccionesQt();
    InstalarDialogos(std::make_shared<DialogosQt>());
    reloj_.setInterval(10);
    QObject::connect(&reloj_, &QTimer::timeout, [this] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Until the box's window has the keyboard, Return would land elsewhere; the next tick
        // tries again.
        if (!caja || !caja->isVisible() || VentanaConElTeclado() != caja->windowHandle()) return;
        int apiladas = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(w) && w->isVisible()) ++apiladas;
        maximoApiladas = std::max(maximoApiladas, apiladas);
        textos << caja->text();
        TeclaAlTeclado(Qt::Key_Return);
    });
    reloj_.start();
}

CajasReales::~CajasReales() {
    // Stopped first, so no box is answered during the swap back.
    reloj_.stop();
    InstalarDialogos(anterior_);
    if (traduccion_) {
        QCoreApplication::removeTranslator(traduccion_);
        delete traduccion_;
    }
}
