#pragma once
// The common look of the forms: the user's skin (a Qt style and palette per
// skin number) and font from "qt517kd.ini", flat input fields, the program
// icon, the toolbar style, and the status bar of the main forms. Every
// failure is passed over: a form without the controls concerned keeps its look.
//
// Toolbars of our own are recognised by name (Pluvex1, TBarRep1, Util0011:
// property "StyleBar") or by the dynamic property TipoObjeto = "PluvexBar"
// (property "Theme").

#include <QIcon>
#include <QPalette>
#include <QString>

class QWidget;
class QStatusBar;

void AplicarEstiloForm(QWidget* formulario, bool aplanar = true);
// The skin number of a "Styles" value: its leading number (0 when there is
// none) to the nearest whole, halves to the even one; false when that does
// not fit 16 bits.
bool NumeroDeSkin(const QString& valor, int& skin);
// The skin of the session's number, for the whole application.
void AplicarSkinDeSesion();
// Toolbar theme of a skin number.
int EstiloSkin(int skin);
void FormateaFormulario(QWidget* formulario);
// Fills the seven panels (created when the bar has none): VERSION, SERVER,
// BASEDEDATOS, USUARIO, CAJA, the date, MENSAJE. A bar filled before only
// gets the new message.
void CargaBarraEstado(QStatusBar* barra, const QString& mensaje = QString());

// The palette of a skin number and the INI section prefix of the user's look.
QPalette PaletaSkin(int skin);
QString PrefijoSeccionEstilo();
QIcon IconoPrograma();
// A colour as the settings keep it (r + g*256 + b*65536).
QColor ColorDeConfiguracion(long long valor);
