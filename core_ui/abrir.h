#pragma once
// Opening files and web addresses with the desktop's associated program,
// and the percentage bar drawn into a label.

#include <QColor>
#include <QString>

class QLabel;

// Opens a file, folder or address. A local file that cannot be opened is
// told once, by its kind and path, with why (AbrirConElEscritorio); an
// address no program opens is told with the address. The desktop opener
// chooses the window state, so minimizado is only a wish it may ignore.
void AbreArchivo(const QString& ruta, bool minimizado);

// Opens an address (a path is opened as a local file). A blank address shows
// "URL vacía"; a missing local file shows the address and code 2, an
// address no program opens code 31; a local file the desk cannot open is
// told once by the opener, by its kind and path, with why.
void AbreURL(const QString& url);

// Paints "mensaje NN%" centred and a bar of the colour from the left edge to
// porcentaje% of the width; the caption is inverted where the bar covers it.
void DibujaProgreso(QLabel* caja, double porcentaje, const QColor& color, const QString& mensaje);
