#pragma once
// What the send form's files share: the line break of the texts it writes,
// which family program it runs in, and the grey of a placeholder.

#include <QPalette>
#include <QString>

class QWidget;

namespace frm_enviar::detalle {

inline const QString kBr = QStringLiteral("\r\n");

// True in the automatic invoicing program, whose send form behaves differently.
bool EsFacturacionAutomatica();
// "eMail_Outlook" is "SI" in any case, as stored (a blank makes it another value).
bool UsaOutlook();

// The widget's palette with its text grey (a placeholder) or as usual.
QPalette PaletaGris(const QWidget* w, bool gris);

} // namespace frm_enviar::detalle
