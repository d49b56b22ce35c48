#pragma once
// Form-field helpers: input fields are found by their "DataField" dynamic
// property (the column they show), and Enter moves on like Tab.

#include <QList>
#include <QString>

class QWidget;

namespace ControlesFormulario {
// Index of the element bound to a DataField name (any case); -1 when none.
int IndiceControl(const QString& dataField, const QList<QWidget*>& arreglo);
QWidget* BuscarControl(const QString& dataField, const QList<QWidget*>& arreglo);
void AsignarDataField(QWidget* control, const QString& dataField);
QString DataField(const QWidget* control);
// Keys that advance to the next field.
bool EsTeclaAvance(int tecla);
// Moves the focus as the key asks (Enter/Down: next, Up: previous).
void AvanzarFoco(QWidget* desde, int tecla);
// Upper-cases fields marked "Mayusculas", keeps only digits and separators in
// fields marked "Numerico"; a null QChar means the key is dropped.
QChar FiltrarTecla(const QWidget* control, QChar caracter);
// Whether the widget is an element of a control array (it has an "Indice").
bool EsElementoArreglo(const QWidget* control);
}
