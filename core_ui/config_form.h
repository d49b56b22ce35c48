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

#include <QSize>
#include <QString>

class QWidget;

// A value a layout row holds is bounded (no negative place, no size or
// width past 16,384 pixels) whoever wrote it, and on restore a window lies
// wholly, its frame included, on the available area of a screen, no larger
// than it, its list columns no wider than it.
//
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
// The kept file is read once (again only when another program changed it),
// refused unread past 1 MB or when it is not a plain file of the user's
// (a line in XQERR.LOG says so, once); it is written as a new file renamed
// over the old one, never through a link. A layout neither the database nor
// the file took is kept for the session, and the operator told so once.
void CargaConfigForm(QWidget* formulario, const QString& sufijo = QString(), const QString& control = QString());

// A top-level window held wholly, its frame included, on the available area
// of the screen it lies most on, and no larger than that area.
void SostenerEnPantalla(QWidget* ventana);
// The same once the window shows and at its first paint (when the window
// system has framed it), for a window placed where the system puts it.
void SostenerAlMostrarse(QWidget* ventana);
// The room a top-level window's inside may take on its screen: the screen's
// available area less the window's frame (once the window system drew it).
QSize TamanoUtil(const QWidget* ventana);
// Times the file of kept layouts was read this session.
int LecturasDeDisenosAplazados();
