#pragma once
// Per-user form layout in TA_CONFIG_FORM: texts, check and option states,
// combo selections, list-view and grid columns, and the form's position and
// size. Sizes and positions are kept in twips (15 per pixel), as the family
// has always stored them.
//
// Kinds of controls, by Qt class: QLineEdit/QPlainTextEdit "TextBox",
// QCheckBox "CheckBox", QRadioButton "OptionButton", QComboBox "ComboBox",
// QListWidget "ListBox", QTreeWidget/QTreeView "ListView". A widget's
// dynamic property "TipoObjeto" overrides its kind. Text, check box and
// combo rows are keyed by the control's "DataField" property; members of a
// control array carry "Indice" (their name is "NombreArreglo" or the object
// name without its "_N" ending).
//
// The database grid is recognised by TipoObjeto (or class name) "XqDbGrid"
// and touched only through three dynamic properties the grid implements:
//   PageSize        int          rows per page
//   CamposSel       QString      the user's selected columns
//   ColWidths       QVariantList column widths in twips, column 0 first
// Setting them has the effect the grid gives them. Its inner widgets are not
// visited.

#include <QString>

class QWidget;

// Replaces the saved rows (of the whole form, or of one control) in one
// transaction: a failure keeps the layout saved before. Nothing is shown.
// It waits for another station's lock only briefly (a window closing is not
// held for it): what another station's lock or a lost link kept out is
// kept in the data folder ("disenos_pendientes.json") and written, in
// order, at the form's next save or load, which restores it meanwhile.
void GuardaConfigForm(QWidget* formulario, const QString& sufijo = QString(), const QString& control = QString(),
                      bool listas = false);
// Restores the saved values (of every control, or of one) and, with an empty
// suffix, the form's position and size, held on the screen. What was kept
// for later is written first, and restored even when it still cannot be.
void CargaConfigForm(QWidget* formulario, const QString& sufijo = QString(), const QString& control = QString());
