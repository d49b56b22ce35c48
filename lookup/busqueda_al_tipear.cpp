/*
 * Decides whether a released key concerns the code search, then opens the popup over the field or
 * refreshes the one already open. Opening places and sizes the popup, records the field's text and
 * caret in it, gives it the focus and runs the first search. The field's "Tag" may be changed on
 * the way and is put back at the end, so any new exit after that change must restore it as well.
 */
#include "busqueda_al_tipear.h"

#include "buscador_codigos.h"

#include <QLineEdit>
#include <QVariant>

namespace {

constexpr int kDesplazamiento = 1;  // the popup starts just above the field's top
constexpr int kAnchoMinimo = 260;
constexpr int kAnchoFecha = 153;
constexpr int kAltoEnCampos = 10;

// The first two names are compared without surrounding blanks and the rest exactly as they stand:
// " zona " is excluded, "REC " is not.
bool Excluido(const QString& tag) {
    const QString recortado = tag.trimmed();
    if (recortado.compare("TA_CODIGOSPOSTALES", Qt::CaseInsensitive) == 0 || recortado.compare("ZONA", Qt::CaseInsensitive) == 0)
        return true;
    for (const char* n : {"V_MA_PRECIOSCAB", "CLASEPR", "VT_MAPINFO_CALLES", "MAPINFO_LOCALIDADES", "MAPINFO_LOCALIDADESCP",
                          "AP_COMPROBANTES", "NROPRCOSTO", "REC", "OT_E", "MA_CUENTASSUC"})
        if (tag.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

bool TeclaDeBusqueda(int tecla) {
    // Read before the next line strips the modifiers, or the keypad's signs could no longer be
    // told from those of the main keyboard.
    const bool teclado = tecla & Qt::KeypadModifier;
    tecla &= ~int(Qt::KeyboardModifierMask);
    // The keypad's operators and decimal key count as its digits do; the
    // same signs on the main keyboard are typing, not a search.
    const bool signo = tecla == Qt::Key_Asterisk || tecla == Qt::Key_Plus || tecla == Qt::Key_Minus ||
                       tecla == Qt::Key_Slash || tecla == Qt::Key_Period || tecla == Qt::Key_Comma;
    // A keypad "+" searches and a main-keyboard "+" does not; F11 does and F12 does not.
    return tecla == Qt::Key_Backspace || tecla == Qt::Key_Space || tecla == Qt::Key_Delete ||
           (tecla >= Qt::Key_0 && tecla <= Qt::Key_9) || (tecla >= Qt::Key_A && tecla <= Qt::Key_Z) ||
           (tecla >= Qt::Key_F1 && tecla <= Qt::Key_F11) || (signo && teclado);
}

void BusquedaAlTipear(BuscadorCodigos* control, QLineEdit* campo, int tecla, const QString& modo) {
    if (!control || !campo) return;
    const QString tagGuardado = campo->property("Tag").toString();
    if (Excluido(tagGuardado)) return;
    QString tag = tagGuardado;
    if (tag.compare("Vt_TA_Cpte", Qt::CaseInsensitive) == 0) {
        tag = "V_TA_Cpte";
        campo->setProperty("Tag", tag);
    }
    const bool abrir = TeclaDeBusqueda(tecla) && control->BusquedaDisponible(tag);
    if (abrir) {
        // With the popup open, only the text and the rows are renewed. F5 goes through the whole
        // opening again, even when it is visible.
        if ((tecla & ~int(Qt::KeyboardModifierMask)) != Qt::Key_F5 && control->isVisible()) {
            control->Buscar = campo->text();
            control->Busqueda();
        } else {
            QPoint lugar(0, 0);
            QWidget* forma = control->parentWidget() ? control->parentWidget() : campo->window();
            if (modo == "0") {
                // mapTo needs the target to be an ancestor of the field, so in this mode the
                // popup's parent must contain it.
                lugar = campo->mapTo(forma, QPoint(0, 0));
                lugar.ry() -= kDesplazamiento;
            } else if (modo == "1") {
                lugar = campo->pos() - QPoint(0, kDesplazamiento);
            }
            // Taken before the popup gets the focus, while the caret is still where the operator
            // left it.
            control->SelStartInicial = campo->cursorPosition();
            control->move(lugar);
            int ancho = campo->width();
            // The tag as it stands: "FECHA " is no date field.
            const bool fecha = tag.compare("FECHA", Qt::CaseInsensitive) == 0;
            // A field up to 260 wide gets a fixed width, 153 for a date and 260 otherwise; a wider
            // one passes on its own. A code field of 120 by 20 opens a popup of 260 by 200.
            if (ancho <= kAnchoMinimo) ancho = fecha ? kAnchoFecha : kAnchoMinimo;
            control->CodigoAnt = campo->text();
            control->CodigoNoConfirmado = campo->text();
            control->resize(ancho, kAltoEnCampos * campo->height());
            control->show();
            control->raise();
            control->setFocus();
            // Filled only while empty: a popup shared by several fields stays on the first table
            // until its owner clears Tabla. "FIS_MA_CUENTAS" gives "MA_CUENTAS".
            if (control->Tabla.isEmpty()) {
                const int fis = tag.indexOf("FIS_", 0, Qt::CaseInsensitive);
                control->Tabla = fis >= 0 ? tag.mid(4) : tag;
            }
            control->Buscar = campo->text();
            control->Busqueda();
            if (!fecha) campo->setText(control->CodigoAnt);
            control->show();
        }
    }
    campo->setProperty("Tag", tagGuardado);
}
