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
// A message that is an HTML page (it starts with "<!DOCTYPE" or "<html") with each line
// break inside its texts (a stored name's CR LF, U+2028, raw or as a
// reference) made one mark "↵" between the words, as the screens show a
// stored value (TextoDeUnaLinea); the page's own line ends, before and after
// its texts, stay. Any other message (typed by the operator) stays as it is.
// Both parts of a mail are made from it.
QString MarcarSaltos(const QString& mensaje);
// The plain-text part of a message: a message that is an HTML page (a
// voucher page put in the message, an HTML export) or holds HTML (a tag or
// a character reference: "<p>...&aacute;", a link) gives its text as a
// reader sees it, one line per paragraph and per table row, CR LF between
// lines, the address of each link that leads somewhere (http, https, mailto)
// after its words ("ver (http://x.test/d)"; the program's own links keep their
// words only); the
// cells of a table are laid out with spaces so that each value starts at
// the column of its caption (a reader's tab stops would move them). Any
// other message stays as it is. Each cell and line is isolated as the
// screen shows it (TextoAislado), so a stored name's direction controls
// reorder nothing after it, and each line break inside a stored text reads
// as the screens show it, one mark "↵" between the words (TextoDeUnaLinea).
// The budget's signing link alone makes no message HTML (Whatsapp keeps its
// own rule for it).
QString TextoPlano(const QString& mensaje);
// The HTML part likewise: every run of text between tags that could reorder
// what follows it (right-to-left letters, direction controls, raw or as
// character references) is wrapped in FIRST STRONG ISOLATE ... POP
// DIRECTIONAL ISOLATE without its own controls, and each line break between
// a run's words (raw or a reference such as "&#8232;") becomes "↵". Tags,
// comments, style sheets, scripts and preformatted text keep their own.
QString AislarHtml(const QString& html);
// Whether a message is HTML (a page, or a tag or character reference in it)
// rather than plain typed text, whose line breaks are the message's lines.
bool EsHtml(const QString& mensaje);
}
