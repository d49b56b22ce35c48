#include "texto_aislado.h"

namespace {

constexpr char16_t kAislarPrimeraFuerte = 0x2068; // FSI
constexpr char16_t kFinAislamiento = 0x2069;      // PDI
constexpr char16_t kAislarIzquierda = 0x2066;     // LRI
constexpr char16_t kAislarDerecha = 0x2067;       // RLI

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
        if (QChar::isHighSurrogate(c) && i + 1 < n && valor[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(valor[i].unicode(), valor[i + 1].unicode());
            ++i;
        }
        if (Reordena(c)) return true;
    }
    return false;
}

QString TextoAislado(const QString& valor) {
    if (!ReordenaTexto(valor)) return valor;
    QString r;
    r.reserve(valor.size() + 4);
    r += QChar(kAislarPrimeraFuerte);
    int abiertos = 0;
    for (const QChar c : valor) {
        const char16_t u = c.unicode();
        if (u == kAislarIzquierda || u == kAislarDerecha || u == kAislarPrimeraFuerte) {
            ++abiertos;
        } else if (u == kFinAislamiento) {
            if (abiertos == 0) continue; // it would close the isolate around the value
            --abiertos;
        }
        r += c;
    }
    for (; abiertos > 0; --abiertos) r += QChar(kFinAislamiento);
    r += QChar(kFinAislamiento);
    return r;
}
