#pragma once
// Style sheets and page heads of the program's HTML pages: the voucher
// viewer's "Style.css" and the "Style_CtrlDIFF.css" of the drill-down
// viewers and the send form. Every sheet is one frame with its own opening
// comment and table rows; every head differs only in the program it names
// and the sheet it links. Saved pages and tests compare these bytes.

#include <QDate>
#include <QString>
#include <QStringList>

namespace EstiloPaginas {

// The product name written into every page head.
inline constexpr const char* kNombreProducto = "Rendalia";

// A sheet's lines: `comentario` first, the common frame, the sheet's own
// table rows (they stand after ".TableDetalles"), then the common close
// from ".TableRowAbierto" to the navigation buttons.
QStringList Lineas(const QString& comentario, const QStringList& filas);

// A page head as one text without line breaks: the program named in the
// "Generado por" stamp with the date as "dd-mm-yyyy", the title as given
// (the caller escapes it), `hoja` the linked sheet. Ends with "<BODY>"
// unless conFrames.
QString Cabecera(const QString& programa, const QString& hoja, const QString& tituloHtml, bool conFrames,
                 const QDate& fecha);

} // namespace EstiloPaginas
