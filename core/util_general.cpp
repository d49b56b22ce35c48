/*
 * Shared conversions for times, logical values, numbers, paths and files. Time text goes to
 * minutes through HoraAMinutos, which tries strict date and time formats before the loose reading
 * of MinutosDeTexto; MinutosAHora goes the other way, taking its separator from the configuration
 * unless a colon is forced. ValorNumerico is the lenient number reader beneath the time functions.
 * The file helpers test access by really opening the file, and CopiaArchivo builds on them.
 */
#include "util_general.h"

#include "carpetas.h"
#include "configuracion.h"
#include "utilidades.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <cmath>

namespace {

// With a colon, "2:30" is 150 minutes; without one the text is decimal hours, so "1.5" is 90. In
// "2:30:15" the second number stops at the next colon and the seconds are dropped.
double MinutosDeTexto(const QString& hora) {
    const int dosPuntos = hora.indexOf(u':');
    if (dosPuntos < 0) return ValorNumerico(hora) * 60;
    return ValorNumerico(hora.left(dosPuntos)) * 60 + ValorNumerico(hora.mid(dosPuntos + 1));
}

// The time of a text that reads as a date or a time in the regional order
// (day first) or in ISO form; a date alone is midnight.
bool HoraDeFecha(const QString& texto, QTime& hora) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return false;
    // Each try overwrites hora, which is left invalid when its format does not match, so callers
    // must go by the returned value. Hours stop at 23 here: "25:30" matches none of these.
    static const char* const horas[] = {"H:mm", "H:m", "H:mm:ss", "H:m:s"};
    for (const char* f : horas) {
        hora = QTime::fromString(t, QLatin1String(f));
        if (hora.isValid()) return true;
    }
    static const char* const fechasHora[] = {"d/M/yyyy H:mm", "d/M/yyyy H:mm:ss", "d/M/yy H:mm",
                                             "d/M/yy H:mm:ss", "yyyy-MM-dd H:mm", "yyyy-MM-dd H:mm:ss",
                                             "yyyy-MM-ddTH:mm:ss"};
    for (const char* f : fechasHora) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid()) {
            hora = dt.time();
            return true;
        }
    }
    static const char* const fechas[] = {"d/M/yyyy", "d/M/yy", "yyyy-MM-dd"};
    for (const char* f : fechas) {
        if (QDate::fromString(t, QLatin1String(f)).isValid()) {
            hora = QTime(0, 0);
            return true;
        }
    }
    return false;
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -1.5 gives -2. The test is against 0
// because fmod of a negative odd number is -1, not 1.
double RedondeoPar(double x) {
    const double piso = std::floor(x);
    const double resto = x - piso;
    if (resto > 0.5) return piso + 1;
    if (resto < 0.5) return piso;
    return std::fmod(piso, 2.0) == 0 ? piso : piso + 1;
}

QString DosDigitos(long long v) {
    const QString s = QString::number(v < 0 ? -v : v).rightJustified(2, u'0');
    return v < 0 ? u'-' + s : s;
}

} // namespace

// In these patterns mm is the month after "dd/" and the minutes after "hh:"; Qt's own date formats
// read lower-case mm as minutes only.
QString FormatoFechaHora() { return QStringLiteral("dd/mm/yy hh:mm"); }
QString FormatoFecha() { return QStringLiteral("dd/mm/yy"); }
QString FormatoHora() { return QStringLiteral("hh:mm"); }

// The two modes differ on unknown words: "X" is true when tolerante and false otherwise. Empty
// text is false in both, and the caller's string is changed to "0". Blanks are not trimmed before
// the comparison.
bool ValorLogico(QString& texto, bool tolerante) {
    if (texto.isEmpty()) texto = QStringLiteral("0");
    const QString t = texto.toUpper();
    if (tolerante) {
        static const QStringList falsos = {"FALSE", "FALSO", "0", "NO", "N"};
        return !falsos.contains(t);
    }
    static const QStringList verdaderos = {"TRUE", "VERDADERO", "-1", "1", "SI", "S"};
    return verdaderos.contains(t);
}

double HoraAMinutos(const QString& hora, const QString& horas, const QString& minutos, bool soloTexto) {
    if (soloTexto) return MinutosDeTexto(hora);
    QTime t;
    // Tried before the loose reading, which would take "1/2/2024 8:15" as 1 hour 15; here it gives
    // 8 * 60 + 15 = 495. Seconds are ignored.
    if (HoraDeFecha(hora, t)) return t.hour() * 60 + t.minute();
    // Durations past a day arrive here: "25:30" gives 1530. The separate horas and minutos count
    // only when hora is blank.
    if (!hora.trimmed().isEmpty()) return MinutosDeTexto(hora);
    const double h = ValorNumerico(horas), m = ValorNumerico(minutos);
    return (h > 0 || m > 0) ? h * 60 + m : 0.0;
}

QString MinutosAHora(double minutos, int& horas, int& minutosParte, bool forzarDosPuntos) {
    const QString separador = forzarDosPuntos ? QStringLiteral(":") : Cfg(QStringLiteral("SeparadorHora"));
    return MinutosAHoraCon(minutos, horas, minutosParte, separador);
}

// A "." separator selects decimal hours, and in that form horas and minutosParte keep whatever the
// caller put in them. A blank separator falls back to ":".
QString MinutosAHoraCon(double minutos, int& horas, int& minutosParte, const QString& separadorDado) {
    const QString separador = separadorDado.trimmed().isEmpty() ? QStringLiteral(":") : separadorDado;
    if (separador == QLatin1String(".")) {
        // Decimal hours with two places and no leading zero: 30 minutes is ".50".
        const double h = std::round(minutos / 60.0 * 100.0) / 100.0;
        QString s = QString::number(std::fabs(h), 'f', 2);
        if (s.startsWith(QLatin1String("0."))) s.remove(0, 1);
        return h < 0 ? u'-' + s : s;
    }
    // Rounded before it is split, so 119.6 becomes 120 and prints "02:00" rather than a minute
    // part of 60.
    const long long total = static_cast<long long>(RedondeoPar(minutos));
    horas = int(total / 60);
    minutosParte = int(total % 60);
    return DosDigitos(horas) + separador + DosDigitos(minutosParte);
}

// A dot after the first character marks the path as a file, returned without a closing bar;
// otherwise it is treated as a folder and goes through CarpetaConBarra. Relative paths are joined
// to Carpetas::Programa() with nothing between, so that text has to end in a separator. Fewer than
// three characters give an empty result.
QString RutaCompleta(const QString& ruta) {
    if (ruta.size() < 3) return QString();
    const bool absoluta = ruta.startsWith(QLatin1String("\\\\")) || ruta[1] == u':' || ruta.startsWith(u'/');
    const int punto = ruta.indexOf(u'.');
    if (punto <= 0) return Utilidades::CarpetaConBarra(absoluta ? ruta : Carpetas::Programa() + ruta);
    return absoluta ? ruta : Carpetas::Programa() + ruta;
}

QString ConvierteAcentos(QString& texto) {
    texto.replace(QLatin1String("\\e1"), QStringLiteral("á"), Qt::CaseInsensitive);
    texto.replace(QLatin1String("\\e9"), QStringLiteral("é"), Qt::CaseInsensitive);
    texto.replace(QLatin1String("\\ed"), QStringLiteral("í"), Qt::CaseInsensitive);
    texto.replace(QLatin1String("\\f3"), QStringLiteral("ó"), Qt::CaseInsensitive);
    texto.replace(QStringLiteral("ú"), QStringLiteral("u"), Qt::CaseInsensitive);
    return texto;
}

bool PuedeAbrirArchivo(const QString& ruta) {
    if (ruta.isEmpty() || QFileInfo(ruta).isDir()) return false;
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly);
}

// Quotes are removed from a copy before the test. A file that is there but cannot be opened for
// reading counts as missing.
bool ExisteArchivo(const QString& ruta) {
    QString sinComillas = ruta;
    return PuedeAbrirArchivo(sinComillas.remove(u'"'));
}

bool CopiaArchivo(const QString& origen, const QString& destino) {
    if (!ExisteArchivo(origen)) return false;
    QFile entrada(origen);
    if (!entrada.open(QIODevice::ReadOnly)) return false;
    // Truncating the destination would empty the source too.
    const QFileInfo a(origen), b(destino);
    // Canonical paths see through links and relative parts. They are empty for a file that does
    // not exist, hence the exists test first.
    if (b.exists() && a.canonicalFilePath() == b.canonicalFilePath()) return true;
    const QByteArray datos = entrada.readAll();
    // A partial read must stop here, before the destination is replaced with incomplete data.
    if (entrada.error() != QFileDevice::NoError || !entrada.atEnd()) return false;
    // Written whole beside it and put in its place: a full disk leaves the
    // old destination as it was (the reason logged).
    return Carpetas::GuardarArchivo(destino, datos, "No se pudo copiar " + origen + " a " + destino, "CopiaArchivo");
}

QString SeparadorDecimal() {
    // 10/3 always has decimals and is too small for digit grouping, so a comma in it can only be
    // the decimal separator.
    return QLocale().toString(10.0 / 3.0).contains(u',') ? QStringLiteral(",") : QStringLiteral(".");
}

// Reads the leading number and stops at the first character that does not fit: "1.5h" gives 1.5.
// Only "." counts as the decimal point, whatever the locale, so "3,5" gives 3. Empty text or a
// lone sign fails the conversion and gives 0.
double ValorNumerico(const QString& texto) {
    QString t = texto.trimmed();
    int i = 0;
    QString n;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) n += t[i++];
    bool punto = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') n += c;
        else if (c == u'.' && !punto) { punto = true; n += c; }
        else break;
    }
    bool ok = false;
    const double v = n.toDouble(&ok);
    return ok ? v : 0.0;
}

