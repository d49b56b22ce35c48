#pragma once
// Form-field helpers: input fields are found by their "DataField" dynamic
// property (the column they show), and Enter moves on like Tab.

#include <QList>
#include <QString>

class QEvent;
class QKeyEvent;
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
// A typed character of a key-press event through FiltrarTecla: true when
// the event was dealt with here (the character dropped, or its changed form
// typed into the box); false lets the box type it as it came.
bool FiltrarTeclaEvento(QWidget* control, const QKeyEvent* evento);
// A field entered takes the session's colours (gColorFondo, gColorLetra);
// a field left goes back to white and black.
void ColoresEntrada(QWidget* control);
void ColoresSalida(QWidget* control);
// Whether a focus-out event is the operator leaving the field for another
// control: not the keyboard taken by a box, a popup or another window
// (the field keeps being the one he is in), so a check made as a field is
// left runs once, and a box it shows never makes it run again.
bool SaleDelCampo(const QEvent* evento);
// Enter presses a push button of `ventana` only while that button has the
// focus: none is the default (Qt would make the first one so), and a
// focused one is pressed by Enter as by Space.
void SinBotonPredeterminado(QWidget* ventana);
// For the whole program, once: Enter on the push button that has the focus
// presses it, in every window (the program and the tests install it at start).
void EnterPulsaElBotonConFoco();
}
