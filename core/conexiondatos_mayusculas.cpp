// SQLite's own UPPER and LOWER change the letters A-Z alone: "ñandú" and
// "ÑANDÚ" were two texts to every comparison the program makes without
// regard to case (a description, a user, a key, a "contains" search), where
// PostgreSQL finds one. Every SQLite connection the program opens has them
// replaced by ours in the statements it sends, which change every letter
// that has a simple upper- or lower-case form, as PostgreSQL's do. Nothing
// stored in the file depends on them (no index, trigger, view or check
// calls UPPER or LOWER there): the sqlite3 shell and every other tool
// compute the file's indexes with the engine's own functions, and find
// them sound. Keys are indexed with the built-in NOCASE, and a look-up
// asks that index for the spellings that can match (SqlIgualSinMayusculas).
#include "conexiondatos.h"
#include "mayusculas.h"
#include "texto_exacto.h"

#include <QChar>
#include <QHash>
#include <QSqlDriver>

#include <sqlite3.h>

namespace {

// One UTF-8 sequence at z[i], its length (0 when it is no well-formed
// sequence: such bytes are kept as they are) and its code point.
int Secuencia(const unsigned char* z, int n, int i, char32_t* punto) {
    const unsigned char b = z[i];
    int largo;
    char32_t c;
    if (b < 0x80) {
        *punto = b;
        return 1;
    }
    if (b >= 0xC2 && b <= 0xDF) { largo = 2; c = b & 0x1F; }
    else if (b >= 0xE0 && b <= 0xEF) { largo = 3; c = b & 0x0F; }
    else if (b >= 0xF0 && b <= 0xF4) { largo = 4; c = b & 0x07; }
    else return 0;
    if (i + largo > n) return 0;
    for (int k = 1; k < largo; ++k) {
        if ((z[i + k] & 0xC0) != 0x80) return 0;
        c = (c << 6) | (z[i + k] & 0x3F);
    }
    if ((largo == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) || (largo == 4 && (c < 0x10000 || c > 0x10FFFF)))
        return 0;
    *punto = c;
    return largo;
}

void Escribir(QByteArray& r, char32_t c) {
    if (c < 0x80) {
        r += char(c);
    } else if (c < 0x800) {
        r += char(0xC0 | (c >> 6));
        r += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        r += char(0xE0 | (c >> 12));
        r += char(0x80 | ((c >> 6) & 0x3F));
        r += char(0x80 | (c & 0x3F));
    } else {
        r += char(0xF0 | (c >> 18));
        r += char(0x80 | ((c >> 12) & 0x3F));
        r += char(0x80 | ((c >> 6) & 0x3F));
        r += char(0x80 | (c & 0x3F));
    }
}

template <bool Mayus>
void Cambiar(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // As the engine's own: NULL stays NULL, anything else is read as text.
    const unsigned char* z = sqlite3_value_text(argv[0]);
    if (!z) return;
    const int n = sqlite3_value_bytes(argv[0]);
    int i = 0;
    while (i < n && z[i] < 0x80) ++i;
    if (i == n) {
        // ASCII alone, the common case: a byte at a time.
        char* r = static_cast<char*>(sqlite3_malloc64(sqlite3_uint64(n) + 1));
        if (!r) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
        for (int k = 0; k < n; ++k) {
            const char b = char(z[k]);
            r[k] = Mayus ? (b >= 'a' && b <= 'z' ? char(b - 32) : b) : (b >= 'A' && b <= 'Z' ? char(b + 32) : b);
        }
        r[n] = 0;
        sqlite3_result_text(ctx, r, n, sqlite3_free);
        return;
    }
    QByteArray r;
    r.reserve(n + 8);
    for (i = 0; i < n;) {
        char32_t c;
        const int largo = Secuencia(z, n, i, &c);
        if (largo == 0) {
            r += char(z[i++]);
            continue;
        }
        Escribir(r, Mayus ? QChar::toUpper(c) : QChar::toLower(c));
        i += largo;
    }
    sqlite3_result_text(ctx, r.constData(), int(r.size()), SQLITE_TRANSIENT);
}

} // namespace

Sentencia ConexionDatos::SqlIgualSinMayusculas(const QString& expr, const QString& valor) const {
    QString v = valor;
    while (!v.isEmpty() && v.back().isSpace()) v.chop(1); // as it is bound
    Sentencia s{"UPPER(" + expr + ") = UPPER(?)", {v}};
    if (motor_ != Motor::SQLite) return s;
    const QString clave = expr + " COLLATE NOCASE";
    constexpr int kMaximo = 16;
    QStringList grafias = Mayusculas::Grafias(v, true, kMaximo);
    if (!grafias.isEmpty()) {
        s.sql = "(" + clave + " IN (" + QStringList(grafias.size(), "?").join(", ") + ") AND " + s.sql + ")";
        QVariantList valores(grafias.begin(), grafias.end());
        s.valores = valores + s.valores;
        return s;
    }
    // Too many spellings: the longest beginning that has few enough, each
    // as the range of the texts that start with it.
    const QList<uint> letras = v.toUcs4();
    qsizetype largo = letras.size();
    while (largo > 0 && grafias.isEmpty()) {
        --largo;
        grafias = Mayusculas::Grafias(QString::fromUcs4(reinterpret_cast<const char32_t*>(letras.constData()), largo),
                                      true, kMaximo);
    }
    QStringList rangos;
    QVariantList valores;
    for (const QString& g : grafias) {
        rangos << "(" + clave + " >= ? AND " + clave + " < ?)";
        valores << QVariant::fromValue(TextoExacto{g}) << QVariant::fromValue(TextoExacto{g + QString::fromUcs4(U"\U0010FFFF", 1)});
    }
    s.sql = "((" + rangos.join(" OR ") + ") AND " + s.sql + ")";
    s.valores = valores + s.valores;
    return s;
}

bool ConexionDatos::InstalarMayusculas() {
    const QVariant h = db_.driver() ? db_.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return false;
    sqlite3* s = *static_cast<sqlite3* const*>(h.constData());
    if (!s) return false;
    // Deterministic and harmless: usable in expression indexes and triggers.
    const int banderas = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    return sqlite3_create_function_v2(s, "upper", 1, banderas, nullptr, &Cambiar<true>, nullptr, nullptr, nullptr) ==
               SQLITE_OK &&
           sqlite3_create_function_v2(s, "lower", 1, banderas, nullptr, &Cambiar<false>, nullptr, nullptr, nullptr) ==
               SQLITE_OK;
}

namespace Mayusculas {

QList<char32_t> MismaLetra(char32_t c) {
    // Characters that share an upper case with another, grouped by it; built once.
    static const auto* clases = [] {
        auto* m = new QHash<char32_t, QList<char32_t>>;
        for (char32_t p = 0; p <= 0x10FFFF; ++p) {
            if (p >= 0xD800 && p <= 0xDFFF) continue;
            const char32_t u = QChar::toUpper(p);
            if (u != p || QChar::toLower(p) != p) (*m)[u].append(p);
        }
        return m;
    }();
    const char32_t u = QChar::toUpper(c);
    QList<char32_t> r = clases->value(u);
    if (!r.contains(u)) r.prepend(u);
    if (!r.contains(c)) r.append(c);
    return r;
}

QStringList Grafias(const QString& texto, bool sinAscii, int maximo) {
    QList<QList<char32_t>> grafias{{}};
    for (const char32_t c : texto.toUcs4()) {
        QList<char32_t> letras;
        for (char32_t l : MismaLetra(c)) {
            if (sinAscii && l < 0x80) l = QChar::toLower(l);
            if (!letras.contains(l)) letras.append(l);
        }
        if (qsizetype(grafias.size()) * letras.size() > maximo) return {};
        QList<QList<char32_t>> siguientes;
        for (const auto& g : grafias)
            for (const char32_t l : letras) siguientes.append(g + QList<char32_t>{l});
        grafias = std::move(siguientes);
    }
    QStringList r;
    for (const auto& g : grafias) r << QString::fromUcs4(g.constData(), g.size());
    return r;
}

} // namespace Mayusculas
