/*
 * Readies text for display in two independent ways. TextoAislado asks ReordenaTexto whether a code
 * point has a right-to-left, Arabic-number or directional-control class, and only then strips the
 * value's own controls and adds one isolate pair. TextoDeUnaLinea swaps line breaks for a visible
 * mark and looks at nothing else. Neither changes its argument.
 */
#include "texto_aislado.h"

#include <algorithm>

namespace {

constexpr char16_t kAislarPrimeraFuerte = 0x2068; // FSI
constexpr char16_t kFinAislamiento = 0x2069;      // PDI

bool Reordena(char32_t c) {
    switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

} // namespace

bool ReordenaTexto(const QString& valor) {
    const qsizetype n = valor.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = valor[i].unicode();
        // Some right-to-left scripts lie above U+FFFF: U+1E900 is stored as D83A DD00, and its
        // class shows only once the two units are joined.
        if (QChar::isHighSurrogate(c) && i + 1 < n && valor[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(valor[i].unicode(), valor[i + 1].unicode());
            ++i;
        }
        if (Reordena(c)) return true;
    }
    return false;
}

// Each of these controls is a single UTF-16 unit, so dropping them one by one cannot split a
// surrogate pair.
bool EsControlDeDireccion(QChar c) {
    const char16_t u = c.unicode();
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

QString SinControlesDeDireccion(const QString& valor) {
    QString r;
    r.reserve(valor.size());
    for (const QChar c : valor)
        if (!EsControlDeDireccion(c)) r += c;
    return r;
}

// Applying it twice does no harm: the first isolate pair is itself detected, stripped and replaced
// by a new one.
QString TextoAislado(const QString& valor) {
    if (!ReordenaTexto(valor)) return valor;
    // The value's own controls would still reorder it inside the isolate
    // (an override draws what follows it backwards): left out.
    return QChar(kAislarPrimeraFuerte) + SinControlesDeDireccion(valor) + QChar(kFinAislamiento);
}

namespace {
bool EsSaltoDeLinea(QChar c) {
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 || u == 0x2029;
}
} // namespace

QString TextoDeUnaLinea(const QString& valor) {
    if (std::none_of(valor.cbegin(), valor.cend(), EsSaltoDeLinea)) return valor;
    QString r;
    r.reserve(valor.size());
    // "a\r\nb" becomes "a↵b", while "\n\n" gives two marks.
    for (qsizetype i = 0; i < valor.size(); ++i) {
        if (!EsSaltoDeLinea(valor[i])) {
            r += valor[i];
            continue;
        }
        r += QChar(0x21B5);
        // CR LF is one break.
        if (valor[i] == u'\r' && i + 1 < valor.size() && valor[i + 1] == u'\n') ++i;
    }
    return r;
}
