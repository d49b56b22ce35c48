#pragma once
// Texts for the ticket printer: one byte per character in the printer's code
// page (CP850 by default, Latin-1 when COMANDERA_CODIGOS says "LATIN1"); a
// character the page lacks goes out as "?", and control characters (below
// 0x20 and 0x7F) are dropped, so no stored text can send printer commands.

#include <QByteArray>
#include <QString>

namespace recibos {

enum class PaginaCodigos { Cp850, Latin1 };

PaginaCodigos PaginaCodigosConfigurada();
QByteArray TextoImpresora(const QString& texto, PaginaCodigos pagina);
// The text without control characters (below 0x20 and 0x7F): stored texts
// are cleaned before they are measured into the ticket's widths. A line
// break or a tab becomes a space, so the words either side stay apart.
QString SinControles(const QString& texto);

} // namespace recibos
