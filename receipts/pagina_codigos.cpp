/*
 * Turns Unicode text into the single bytes a ticket printer prints. PaginaCodigosConfigurada
 * chooses the code page and TextoImpresora encodes with it, looking CP850 characters up in a
 * reversed table. SinControles belongs before the encoding: it makes line breaks and tabs into
 * spaces, whereas TextoImpresora would drop them and join the words.
 */
#include "pagina_codigos.h"

#include "ajustes.h"

#include <QHash>

namespace recibos {

namespace {

// Characters 0x80 to 0xFF of code page 850.
constexpr char16_t kCp850[128] = {
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00F8', u'\u00A3', u'\u00D8', u'\u00D7', u'\u0192',
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
    u'\u00BF', u'\u00AE', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u00C1', u'\u00C2', u'\u00C0',
    u'\u00A9', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u00A2', u'\u00A5', u'\u2510',
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u00E3', u'\u00C3',
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u00A4',
    u'\u00F0', u'\u00D0', u'\u00CA', u'\u00CB', u'\u00C8', u'\u0131', u'\u00CD', u'\u00CE',
    u'\u00CF', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u00A6', u'\u00CC', u'\u2580',
    u'\u00D3', u'\u00DF', u'\u00D4', u'\u00D2', u'\u00F5', u'\u00D5', u'\u00B5', u'\u00FE',
    u'\u00DE', u'\u00DA', u'\u00DB', u'\u00D9', u'\u00FD', u'\u00DD', u'\u00AF', u'\u00B4',
    u'\u00AD', u'\u00B1', u'\u2017', u'\u00BE', u'\u00B6', u'\u00A7', u'\u00F7', u'\u00B8',
    u'\u00B0', u'\u00A8', u'\u00B7', u'\u00B9', u'\u00B3', u'\u00B2', u'\u25A0', u'\u00A0'};

// The inverse of kCp850, built once on first use: position i holds the character of byte 0x80 + i,
// so é at position 2 is sent as 0x82. Reordering the array would change the bytes printed.
const QHash<char16_t, char>& TablaCp850() {
    static const QHash<char16_t, char> t = [] {
        QHash<char16_t, char> h;
        for (int i = 0; i < 128; ++i) h.insert(kCp850[i], char(0x80 + i));
        return h;
    }();
    return t;
}

} // namespace

PaginaCodigos PaginaCodigosConfigurada() {
    const QString v = Ajustes::Valor("COMANDERA_CODIGOS", "CP850").trimmed().toUpper();
    // Any value other than the three Latin-1 spellings means CP850, a mistyped one included.
    return v == "LATIN1" || v == "LATIN-1" || v == "ISO-8859-1" ? PaginaCodigos::Latin1 : PaginaCodigos::Cp850;
}

QString SinControles(const QString& texto) {
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t u = texto.at(i).unicode();
        // A stored line break keeps its words apart: the ticket's code page
        // has no mark for it, so it prints as one space (CRLF included).
        // A stored tab likewise: the ticket has no tab stops.
        if (u == '\r' || u == '\n' || u == 0x2028 || u == 0x2029 || u == '\t') {
            // Skips the second half of a CRLF, so the pair gives one space and not two.
            if (u == '\r' && i + 1 < texto.size() && texto.at(i + 1) == QChar('\n')) ++i;
            r += QChar(' ');
        } else if (u >= 0x20 && u != 0x7F) {
            r += QChar(u);
        }
    }
    return r;
}

QByteArray TextoImpresora(const QString& texto, PaginaCodigos pagina) {
    QByteArray r;
    // Whole code points are taken, so a character stored as a surrogate pair prints one "?" and
    // not two.
    const QList<uint> puntos = texto.toUcs4();
    for (uint u : puntos) {
        if (u < 0x20 || u == 0x7F) continue;
        if (u < 0x7F) {
            r += char(u);
        } else if (pagina == PaginaCodigos::Latin1) {
            // 0x80 to 0x9F are control codes in Latin-1, so they go out as "?".
            r += (u >= 0xA0 && u <= 0xFF) ? char(u) : '?';
        } else {
            const auto& t = TablaCp850();
            // The range test comes before the cast, which would keep just the low 16 bits: U+100C7
            // would be found as Ç.
            const auto it = u <= 0xFFFF ? t.find(char16_t(u)) : t.end();
            r += it != t.end() ? it.value() : '?';
        }
    }
    return r;
}

} // namespace recibos
