#pragma once
// Text rules of the mail send step.

#include <QString>

namespace TextoCorreo {
// Lower case with the first character upper ("hOLA" -> "Hola"; a leading
// blank stays and the next letter stays lower).
QString Motivo(const QString& asunto);
// The HTML body: TextoAHtml with "á é í ó ú" (any case) as plain vowels.
QString CuerpoHtml(const QString& mensaje);
// A body without control characters other than tab, CR and LF.
QString Limpiar(const QString& texto);
}
