#pragma once
// Opening files and web addresses with the desktop's associated program,
// and the percentage bar drawn into a label.

#include <QColor>
#include <QString>

class QLabel;

// Opens a file, folder or address. A local file the desk cannot open is
// told afterwards (AbrirConElEscritorio); an address reports nothing. The
// desktop opener chooses the window state, so minimizado is only a wish it
// may ignore.
void AbreArchivo(const QString& ruta, bool minimizado);

// Opens an address (a path is opened as a local file). A blank address shows
// "URL vacía"; a failure shows the address and a code: 2 when a local file
// is missing, 31 when no program would open it (a local file the desk has
// no program for is told afterwards, with its path).
void AbreURL(const QString& url);

// Paints "mensaje NN%" centred and a bar of the colour from the left edge to
// porcentaje% of the width; the caption is inverted where the bar covers it.
void DibujaProgreso(QLabel* caja, double porcentaje, const QColor& color, const QString& mensaje);
