#pragma once
// Small procedures the whole program shares: fixed format texts, tolerant
// readings, time texts and minutes, paths under the program folder, file
// checks and a byte-exact copy. No state is kept between calls.

#include <QString>

// Patterns of stored date texts, written as the stored rows expect them:
// "mm" after "dd/" is the month. Qt's QDate needs "MM" for that.
QString FormatoFechaHora(); // "dd/mm/yy hh:mm"
QString FormatoFecha();     // "dd/mm/yy"
QString FormatoHora();      // "hh:mm"

// Lenient: false only for FALSE, FALSO, 0, NO, N. Strict: true only for TRUE,
// VERDADERO, -1, 1, SI, S. Case is ignored. An empty text becomes "0".
bool ValorLogico(QString& texto, bool tolerante);

// Minutes of a time text. soloTexto: "h:m" read as leading numbers ("1.5"
// gives 90). Otherwise a valid date or time gives its hour and minute, any
// other non-blank text is read as above, and a blank one uses the hours and
// minutes texts.
double HoraAMinutos(const QString& hora, const QString& horas, const QString& minutos, bool soloTexto);

// "01:05" for 65 minutes with the configured SeparadorHora (":" when forced
// or not set). With "." the result is decimal hours ("1.08", ".50") and the
// out arguments are left alone.
QString MinutosAHora(double minutos, int& horas, int& minutosParte, bool forzarDosPuntos);
// The same with the separator given; blank means ":".
QString MinutosAHoraCon(double minutos, int& horas, int& minutosParte, const QString& separador);

// Completes a path relative to the program folder. A text without "." (or
// starting with it) is a folder and ends with "/". Shorter than 3: empty.
QString RutaCompleta(const QString& ruta);

// The accent escapes of additional descriptions ("\e1" -> "á" ...) and "ú"
// to "u"; the result is also left in the argument.
QString ConvierteAcentos(QString& texto);

// Whether the file opens for reading. A folder counts as not openable.
bool PuedeAbrirArchivo(const QString& ruta);
// The same after removing every double quote from the path.
bool ExisteArchivo(const QString& ruta);
// Byte-exact copy; false on any failure (a partly written destination stays).
// A missing source creates no destination.
bool CopiaArchivo(const QString& origen, const QString& destino);

// "," or "." as the regional settings write decimals.
QString SeparadorDecimal();

// Leading number of a text with "." as decimal point (the runtime's Val); 0 when there is none.
double ValorNumerico(const QString& texto);

// Whether two texts are equal without regard to letter case.
inline bool IgualSinMayusculas(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
