#include "cls_mw.h"

#include "dialogos.h"
#include "registro_errores.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// A widget that cannot be set up is told as well as logged: the caller's
// grid would otherwise scroll its own way without a word.
void Reportar(const QString& texto) {
    AnotarError(ErrorApp{ErrorNativo::Otro, texto, QStringLiteral("clsMW")}, 0, QStringLiteral("ssc_Subclass"));
    MsgBox(texto + ".", Estilo::Exclamacion, QStringLiteral("Error in clsMW.ssc_Subclass"));
}

// A sideways turn alone is not a wheel turn here: it is left to the widget.
bool EsDeLado(const QWheelEvent* rueda) { return rueda->angleDelta().y() == 0 && rueda->angleDelta().x() != 0; }

void UnaLinea(QAbstractSlider* barra, const QWheelEvent* rueda) {
    barra->triggerAction(rueda->angleDelta().y() < 0 ? QAbstractSlider::SliderSingleStepAdd
                                                     : QAbstractSlider::SliderSingleStepSub);
}

} // namespace

ClsMW::ClsMW(QObject* padre) : QObject(padre) {}

bool ClsMW::InitMouseWheel(QWidget* widget) {
    if (!widget) {
        Reportar("Invalid window handle");
        return false;
    }
    QObject* objetivo = widget;
    QAbstractSlider* barra = nullptr;
    QPointer<QAbstractScrollArea> area = qobject_cast<QAbstractScrollArea*>(widget);
    if (area) objetivo = area->viewport();
    else barra = qobject_cast<QScrollBar*>(widget);
    if (vigilante_.Vigila(objetivo)) {
        Reportar("Window handle is already subclassed");
        return false;
    }
    // Any other widget is watched too (it has no bar to scroll), and its
    // wheel turns go on to it as they come: only lists and scroll bars scroll
    // by the line.
    QPointer<QAbstractSlider> fija = barra;
    return vigilante_.Vigilar(objetivo, {QEvent::Wheel}, [area, fija](QObject*, QEvent* e, bool& manejado) {
        const auto* rueda = static_cast<QWheelEvent*>(e);
        // A scroll bar always scrolls as a vertical one would, by its own step.
        QAbstractSlider* destino = area ? area->verticalScrollBar() : fija.data();
        if (!destino || EsDeLado(rueda)) return;
        UnaLinea(destino, rueda);
        manejado = true;
    });
}
