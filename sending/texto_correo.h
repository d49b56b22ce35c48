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
// The plain-text part of a message: a message that is an HTML page (a
// voucher page put in the message) gives the page's text as a reader sees
// it, one line per paragraph and per table row, the cells of a row apart
// by a tab, CR LF between lines; any other message stays as it is. Each
// cell and line is isolated as the screen shows it (TextoAislado), so a
// stored name's direction controls reorder nothing after it.
QString TextoPlano(const QString& mensaje);
// The HTML part likewise: every run of text between tags that could reorder
// what follows it (right-to-left letters, direction controls, raw or as
// character references) is wrapped in FIRST STRONG ISOLATE ... POP
// DIRECTIONAL ISOLATE without its own controls. Tags, comments, style sheets
// and scripts stay as they are.
QString AislarHtml(const QString& html);
}
