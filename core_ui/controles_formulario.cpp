/*
 * Gives form fields shared lookup, key filtering, focus movement and colours through dynamic
 * properties on plain Qt widgets, so a field needs no subclass. The functions keep no state of
 * their own: the marks live on the widgets, and the colours come from the session. Enter on
 * buttons works apart from this, through one filter on the application object, which
 * SinBotonPredeterminado installs before it strips a window's default buttons.
 */
#include "controles_formulario.h"
#include "caja_en_pantalla.h"

#include "estilo_form.h"
#include "sesion.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVariant>
#include <QWidget>

namespace {

void Pintar(QWidget* w, const QColor& fondo, const QColor& letra) {
    if (!w) return;
    QPalette p = w->palette();
    p.setColor(QPalette::Base, fondo);
    p.setColor(QPalette::Text, letra);
    w->setPalette(p);
}

// Seen by the application before any window: Enter on the push button that
// has the focus presses it, as Space does, whether or not the button is a
// dialog's automatic default (Qt leaves Enter to those alone).
class EnterEnBoton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* b = qobject_cast<QPushButton*>(objeto);
        if (!b) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || !b->hasFocus()) return false;
        // The keypad's Enter carries KeypadModifier and still counts; Ctrl+Enter or Shift+Enter
        // goes on to Qt untouched.
        if (k->modifiers() & ~Qt::KeypadModifier) return false;
        // A held Enter clicks once: its repeats click nothing but are still swallowed. Nothing may
        // use b after click(), since a slot can delete the button.
        if (b->isEnabled() && !k->isAutoRepeat()) b->click();
        return true;
    }
};

} // namespace

namespace ControlesFormulario {

void AsignarDataField(QWidget* control, const QString& dataField) {
    if (control) control->setProperty("DataField", dataField);
}

QString DataField(const QWidget* control) {
    return control ? control->property("DataField").toString() : QString();
}

// The first match wins. Only the name sought is trimmed, and an empty one matches the first
// control that has no DataField.
int IndiceControl(const QString& dataField, const QList<QWidget*>& arreglo) {
    for (int i = 0; i < arreglo.size(); ++i)
        if (arreglo[i] && DataField(arreglo[i]).compare(dataField.trimmed(), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QWidget* BuscarControl(const QString& dataField, const QList<QWidget*>& arreglo) {
    const int i = IndiceControl(dataField, arreglo);
    return i < 0 ? nullptr : arreglo[i];
}

bool EsTeclaAvance(int tecla) { return tecla == Qt::Key_Return || tecla == Qt::Key_Enter; }

void AvanzarFoco(QWidget* desde, int tecla) {
    if (!desde) return;
    QWidget* ventana = desde->window();
    if (EsTeclaAvance(tecla) || tecla == Qt::Key_Down) {
        // A box's own parts (a date box's editor) are not the next field.
        QWidget* sig = desde->nextInFocusChain();
        // The focus chain is a ring, so coming back to desde ends the walk when no other field
        // qualifies. With B disabled between A and C, Enter on A lands on C.
        while (sig && sig != desde &&
               (!sig->isEnabled() || !sig->isVisible() || !(sig->focusPolicy() & Qt::TabFocus) || desde->isAncestorOf(sig)))
            sig = sig->nextInFocusChain();
        if (sig && sig->window() == ventana) sig->setFocus(Qt::TabFocusReason);
    } else if (tecla == Qt::Key_Up) {
        QWidget* ant = desde->previousInFocusChain();
        while (ant && ant != desde && (!ant->isEnabled() || !ant->isVisible() || !(ant->focusPolicy() & Qt::TabFocus)))
            ant = ant->previousInFocusChain();
        if (ant && ant->window() == ventana) ant->setFocus(Qt::BacktabFocusReason);
    }
}

QChar FiltrarTecla(const QWidget* control, QChar c) {
    if (!control) return c;
    // Numerico is tested first, so it wins over Mayusculas when a field has both. Each character
    // is judged alone, without looking at the text already in the box.
    if (control->property("Numerico").toBool()) {
        if (c.isDigit() || c == ',' || c == '.' || c == '-') return c;
        return QChar();
    }
    if (control->property("Mayusculas").toBool()) return c.toUpper();
    return c;
}

// The property's presence decides, not its value, so the element with Indice 0 counts too.
bool EsElementoArreglo(const QWidget* control) {
    return control && control->property("Indice").isValid();
}

bool FiltrarTeclaEvento(QWidget* control, const QKeyEvent* evento) {
    const QString t = evento ? evento->text() : QString();
    // Backspace, Tab and Enter carry a control character or no text, so they go to the box
    // unfiltered.
    if (t.isEmpty() || !t[0].isPrint()) return false;
    // A shortcut (Ctrl+A, Alt+letter) types nothing; AltGr may come as Ctrl+Alt.
    const Qt::KeyboardModifiers m = evento->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (m && m != (Qt::ControlModifier | Qt::AltModifier)) return false;
    const QChar c = FiltrarTecla(control, t[0]);
    if (c.isNull()) return true;
    // In a Mayusculas box, 'A' is unchanged and the box types it; 'a' becomes 'A', is inserted
    // below, and true tells the caller to stop the event, or both letters would appear.
    if (c == t[0]) return false;
    if (auto* l = qobject_cast<QLineEdit*>(control)) l->insert(QString(c));
    else if (auto* p = qobject_cast<QPlainTextEdit*>(control)) p->insertPlainText(QString(c));
    return true;
}

void ColoresEntrada(QWidget* control) {
    Pintar(control, ColorDeConfiguracion(gSesion().colorFondo), ColorDeConfiguracion(gSesion().colorLetra));
}

void ColoresSalida(QWidget* control) { Pintar(control, Qt::white, Qt::black); }

bool SaleDelCampo(const QEvent* evento) {
    if (!evento || evento->type() != QEvent::FocusOut) return false;
    const auto razon = static_cast<const QFocusEvent*>(evento)->reason();
    // Tabbing out counts as leaving; opening the field's context menu, a popup reason, does not.
    return razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason && !CajaEnPantalla();
}

void EnterPulsaElBotonConFoco() {
    auto* app = QCoreApplication::instance();
    // The mark on the application keeps a second filter from being installed. Without an
    // application nothing is marked, so a later call can still install it.
    if (!app || app->property("rendalia_enter_en_boton").toBool()) return;
    app->setProperty("rendalia_enter_en_boton", true);
    app->installEventFilter(new EnterEnBoton(app));
}

void SinBotonPredeterminado(QWidget* ventana) {
    if (!ventana) return;
    EnterPulsaElBotonConFoco();
    // Only buttons that already exist are changed, so this must run after the window's buttons are
    // created.
    for (QPushButton* b : ventana->findChildren<QPushButton*>()) {
        b->setDefault(false);
        b->setAutoDefault(false);
    }
}

} // namespace ControlesFormulario
