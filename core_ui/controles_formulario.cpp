#include "controles_formulario.h"

#include <QVariant>
#include <QWidget>

namespace ControlesFormulario {

void AsignarDataField(QWidget* control, const QString& dataField) {
    if (control) control->setProperty("DataField", dataField);
}

QString DataField(const QWidget* control) {
    return control ? control->property("DataField").toString() : QString();
}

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
        QWidget* sig = desde->nextInFocusChain();
        while (sig && sig != desde && (!sig->isEnabled() || !sig->isVisible() || !(sig->focusPolicy() & Qt::TabFocus)))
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
    if (control->property("Numerico").toBool()) {
        if (c.isDigit() || c == ',' || c == '.' || c == '-') return c;
        return QChar();
    }
    if (control->property("Mayusculas").toBool()) return c.toUpper();
    return c;
}

bool EsElementoArreglo(const QWidget* control) {
    return control && control->property("Indice").isValid();
}

} // namespace ControlesFormulario
