#pragma once
// The family's utility object: text, code and number helpers every form uses.

#include "moneda.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace Utilidades {

QString ValorNoNulo(const QVariant& v);                 // Null as ""
Moneda TextoAMoneda(const QString& texto);              // blank or bad text: 0
double TextoADoble(const QString& texto);               // blank or bad text: 0
// Stored form of a code: digits right-aligned with leading blanks ("1" ->
// "   1"); a code with letters keeps them first, blank-padded on the right.
QString FormatoCodigo(const QString& codigo, int ancho = 4);
// Exactly n characters as a column counts them (code points), cut between
// whole characters and filled with blanks.
QString AjustarAncho(const QString& texto, int n);
QString AlinearDerecha(const QString& texto, int ancho);
QString QuitarCaracteres(QString texto, const QString& a, const QString& b = QString(),
                         const QString& c = QString());
QString Reemplazar(QString texto, const QString& viejo, const QString& nuevo);
int CantidadPalabras(const QString& texto);
bool EstaEnLista(const QString& valor, const QStringList& lista);
QString CarpetaConBarra(const QString& carpeta);
QString TextoFijo(const QString& texto);                // without padding blanks or NULs

// Users' passwords are stored as salted hashes (PBKDF2-HMAC-SHA256):
// CodificarTexto gives the stored form, ClaveCoincide checks a typed one.
QString CodificarTexto(const QString& clave);
bool ClaveCoincide(const QString& clave, const QString& almacenada);

// True when a bank number is all digits (so it is zero-filled on the left).
bool PruebaTexto(const QString& texto);
// Card-reader text without sentinels, separators and control characters,
// taken character by character (an emoji's two UTF-16 halves are one).
QString LimpiarTexto(const QString& texto);
// A stored text for a print row: each line break it holds becomes the mark
// the screens show (TextoDeUnaLinea) and each tab a space, so that the words
// either side of it stay apart on paper instead of running together; every
// other character prints as stored (an emoji, a "%"), control characters
// aside.
QString LimpiarTextoImpreso(const QString& texto);

} // namespace Utilidades
