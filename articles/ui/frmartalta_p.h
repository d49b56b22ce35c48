#pragma once
// What the article form's files share: the operator's notice caption, the
// plain background and the picture reader.

#include <QColor>
#include <QImage>
#include <QString>

namespace frmartalta::detalle {

inline const QString kAviso = QStringLiteral("Aviso al operador...");
inline const QColor kBlanco(255, 255, 255);

// Reads a picture by its content, not its name; `error` gets the reader's
// message when it fails.
QImage LeerImagen(const QString& archivo, QString* error = nullptr);

} // namespace frmartalta::detalle
