#pragma once
// A stored or typed text cut to a column's width between whole characters.
// QString counts UTF-16 units: its left(n) can keep half of an emoji (bytes
// that are no UTF-8, which SQLite stores and PostgreSQL refuses) or a letter
// without the accent that follows it. Every cut of such a text goes here.

#include <QString>
#include <QStringList>
#include <QStringView>

// Characters as a text column counts them (SQLite's length, PostgreSQL's
// varchar(n)): code points, so an emoji is one, not the two units that
// QString::size counts.
qsizetype CaracteresDe(QStringView texto);

// The longest beginning of `texto` that holds at most `maximo` characters
// and ends between two characters as the reader sees them (grapheme
// clusters): never half of a surrogate pair, nor a letter without its
// combining accents, nor an emoji without its modifier. An unpaired
// surrogate, which no column can store, is left out wherever it is.
QString CortarTexto(QStringView texto, qsizetype maximo);

// `texto` cut as above to `maximo` characters with `marca` after it when
// something was left out; the whole text when it fits.
QString Abreviar(QStringView texto, qsizetype maximo, QStringView marca = u"...");

// The text in pieces of at most `ancho` characters each, in order, each
// cut between whole characters (a character wider than `ancho` is a piece
// of its own). An empty text gives no piece.
QStringList PartirTexto(QStringView texto, qsizetype ancho);

// Whether the text holds half of a surrogate pair.
bool TieneSurrogadosSueltos(QStringView texto);

// The text without unpaired surrogates (a text that has none is given back
// as it is, not copied).
QString SinSurrogadosSueltos(QStringView texto);
QString SinSurrogadosSueltos(const QString& texto);
