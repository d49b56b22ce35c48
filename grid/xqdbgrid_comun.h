#pragma once
// What the grid's source files share: the search box's prompt, the title
// of its messages, the hosts' colour notation and the menus' mark.

#include <QColor>
#include <QString>

namespace GrillaComun {

inline const QString kPrompt = QStringLiteral("Ingrese el texto a buscar...");
inline const QString kTitulo = QStringLiteral("Aviso al Usuario");

// &HBBGGRR as the hosts write colours.
inline QColor ColorVb(quint32 v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }

inline QString SinMarca(QString t) { return t.replace(QStringLiteral("» "), QString()).trimmed(); }

} // namespace GrillaComun
