#pragma once
// Column widths of the look-up list per table, in "CONSULTASLEN.KZD" of the
// per-user data folder: one line per table, "table","w1|w2|...|" CR LF,
// widths in twips. A rewrite goes through "CONSULTASLEN.AUX" and a rename,
// so a failed save never leaves a half-written file.

#include <QList>
#include <QString>

namespace AnchosConsulta {
QString Ruta();
// Widths of the table (the last line of that table wins); empty when none.
QList<double> Leer(const QString& tabla);
// Every line of the table, in file order (a file edited by hand may hold
// several).
QList<QList<double>> Lineas(const QString& tabla);
// Column widths for `columnas` columns as the form applies the lines: in
// file order, each setting its columns, the reading ending at the first line
// with fewer widths than columns. Fewer than `columnas` entries: those
// columns keep their own width.
QList<double> Aplicadas(const QString& tabla, int columnas);
// Replaces the table's line, keeping every other table's line. False when
// the file could not be written, with why in `causa` (in Spanish, for the
// operator; the system's own words go to XQERR.LOG).
bool Grabar(const QString& tabla, const QString& anchos, QString* causa = nullptr);
// "w1|w2|...|" from widths in twips.
QString Texto(const QList<double>& anchos);
}

// Writes the table's widths line; reports nothing.
void GrabaAnchosConsulta(const QString& tabla, const QString& anchos);

// Twips as the files keep them and pixels as the screen shows them.
inline int TwipsAPixeles(double twips) { return int(twips / 15.0 + 0.5); }
inline double PixelesATwips(int pixeles) { return pixeles * 15.0; }
