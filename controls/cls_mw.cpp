#include "cls_mw.h"

#include "dialogos.h"
#include "registro_errores.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

void Anotar(const QString& texto) {
    AnotarError(ErrorApp{ErrorNativo::Otro, texto, QStringLiteral("clsMW")}, 0, QStringLiteral("InitMouseWheel"));
}

// A widget that cannot be set up is told as well as logged: the caller's
// grid would otherwise scroll its own way without a word.
void Reportar(const QString& texto) {
    AnotarError(ErrorApp{ErrorNativo::Otro, texto, QStringLiteral("clsMW")}, 0, QStringLiteral("ssc_Subclass"));
    MsgBox(texto + ".", Estilo::Exclamacion, QStringLiteral("Error in clsMW.ssc_Subclass"));
}

void UnaLinea(QAbstractSlider* barra, const QWheelEvent* rueda) {
    if (!barra) return;
    const QPoint delta = rueda->angleDelta();
    const int valor = delta.y() != 0 ? delta.y() : delta.x();
    barra->triggerAction(valor < 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
}

} // namespace

ClsMW::ClsMW(QObject* padre) : QObject(padre) {}

bool ClsMW::InitMouseWheel(QWidget* widget) {
    if (!widget) {
        Reportar("Invalid window handle");
        return false;
    }
    QObject* objetivo = nullptr;
    QAbstractSlider* barra = nullptr;
    QPointer<QAbstractScrollArea> area = qobject_cast<QAbstractScrollArea*>(widget);
    if (area) {
        objetivo = area->viewport();
    } else if ((barra = qobject_cast<QScrollBar*>(widget))) {
        objetivo = barra;
    } else {
        Anotar("El control no se desplaza: " + widget->objectName());
        return false;
    }
    if (vigilante_.Vigila(objetivo)) {
        Reportar("Window handle is already subclassed");
        return false;
    }
    QPointer<QAbstractSlider> fija = barra;
    return vigilante_.Vigilar(objetivo, {QEvent::Wheel}, [area, fija](QObject*, QEvent* e, bool& manejado) {
        // A scroll bar always scrolls as a vertical one would, by its own step.
        QAbstractSlider* destino = area ? area->verticalScrollBar() : fija.data();
        UnaLinea(destino, static_cast<QWheelEvent*>(e));
        manejado = true;
    });
}
