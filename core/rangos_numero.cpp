/*
 * Turns a text typed in a search into the ranges of integer units whose decimal text can hold it,
 * and converts between units and text. The search takes each sign apart, working on magnitudes,
 * and slides the typed text over every shape a value may have: so many integer digits, so many
 * decimals. Where it fits, the digits it fixes give blocks of consecutive values, clipped to the
 * bounds. At the end the blocks of both signs are sorted and merged.
 */
#include "rangos_numero.h"

#include <algorithm>
#include <set>

namespace {

// 10^0 to 10^18: every bound and range stays below the last.
constexpr int kMaximaPotencia = 18;

// Needs n of 18 or less: 10^19 does not fit in a qint64.
qint64 Potencia(int n) {
    qint64 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

bool EsDigito(QChar ch) { return ch >= u'0' && ch <= u'9'; }

int Digitos(qint64 n) {
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

} // namespace

std::optional<QVector<RangoNumeros>> RangosConTexto(const QString& texto, qint64 minimo, qint64 maximo,
                                                    const FormaNumero& forma, int tope) {
    const int s = forma.decimales;
    const qint64 limite = Potencia(kMaximaPotencia);
    if (texto.isEmpty() || s < 0 || s > kMaximaPotencia || minimo <= -limite || maximo >= limite) return std::nullopt;
    for (const QChar ch : texto)
        if (!EsDigito(ch) && ch != u'-' && ch != u'.') return std::nullopt;
    // Crossed bounds hold no value, which is an empty answer and not a refusal.
    if (minimo > maximo) return QVector<RangoNumeros>();
    QVector<int> decimales;
    if (forma.decimalesFijos || s == 0) decimales << s;
    else
        for (int d = 0; d <= s; ++d) decimales << d;
    const int largo = int(texto.size());
    // Magnitude ranges per sign: a set, for the shapes (integer digits,
    // decimals) often give the same range more than once.
    std::set<RangoNumeros> halladas[2];
    for (const bool negativo : {false, true}) {
        qint64 desde, hasta; // magnitudes of this sign's values
        if (!negativo) {
            if (maximo < 0) continue;
            desde = std::max<qint64>(minimo, 0);
            hasta = maximo;
        } else {
            if (minimo >= 0) continue;
            // Negative magnitudes start at 1, since zero is written without a sign.
            desde = maximo < 0 ? -maximo : 1;
            hasta = -minimo;
        }
        std::set<RangoNumeros>& rangos = halladas[negativo ? 1 : 0];
        // The largest magnitude sets how many integer digits to try: 125000 with four decimals is
        // 12, so one and two.
        const int enteros = Digitos(hasta / Potencia(s));
        for (int k = 1; k <= enteros; ++k) {
            for (const int d : decimales) {
                const int n = (negativo ? 1 : 0) + k + (d > 0 ? 1 + d : 0);
                // The text at each place of a value's text of this shape: the
                // digits it fixes are [a, b) of the k + d digits, read as x.
                for (int o = 0; o + largo <= n; ++o) {
                    int a = -1, b = -1;
                    qint64 x = 0;
                    bool cabe = true;
                    for (int j = 0; j < largo && cabe; ++j) {
                        int p = o + j;
                        const QChar ch = texto[j];
                        if (negativo) {
                            if (p == 0) {
                                cabe = ch == u'-';
                                continue;
                            }
                            --p;
                        }
                        if (d > 0 && p == k) {
                            cabe = ch == u'.';
                            continue;
                        }
                        const int q = p < k ? p : p - 1;
                        // A leading zero is refused unless it is the lone units digit; a misplaced
                        // sign or point fails here too, being no digit.
                        if (!EsDigito(ch) || (q == 0 && k > 1 && ch == u'0')) {
                            cabe = false;
                            continue;
                        }
                        if (a < 0) a = q;
                        b = q + 1;
                        x = x * 10 + (ch.unicode() - u'0');
                    }
                    if (!cabe) continue;
                    if (a < 0) {
                        // Only the sign or the point: every value of this shape.
                        const qint64 inicio = std::max(k > 1 ? Potencia(k - 1 + s) : 0, desde);
                        const qint64 fin = std::min(Potencia(k + s) - 1, hasta);
                        if (inicio <= fin) rangos.insert({inicio, fin});
                        if (qint64(rangos.size()) > tope) return std::nullopt;
                        continue;
                    }
                    // Values (p * 10^(b - a) + x) * w to that plus w - 1, one
                    // range for each p of the free digits before the text.
                    const qint64 w = Potencia(k + s - b), m = Potencia(b - a);
                    // The prefix cannot start with zero when there are several integer digits, so
                    // one free digit runs from 1 to 9.
                    qint64 pDesde = a == 0 ? 0 : (k > 1 ? Potencia(a - 1) : 0);
                    qint64 pHasta = a == 0 ? 0 : Potencia(a) - 1;
                    const qint64 arriba = hasta / w - x;
                    if (arriba < 0) continue;
                    pHasta = std::min(pHasta, arriba / m);
                    const qint64 abajo = desde / w - x;
                    // Rounded up to the first prefix whose block reaches desde: from 20000 in that
                    // example, 200 - 25 = 175 gives prefix 2.
                    if (abajo > 0) pDesde = std::max(pDesde, (abajo + m - 1) / m);
                    if (pDesde > pHasta) continue;
                    // Tested before the loop, which could otherwise run over a huge number of
                    // prefixes.
                    if (pHasta - pDesde >= qint64(tope)) return std::nullopt;
                    for (qint64 pr = pDesde; pr <= pHasta; ++pr) {
                        const qint64 inicio = (pr * m + x) * w;
                        rangos.insert({std::max(inicio, desde), std::min(inicio + w - 1, hasta)});
                    }
                    if (qint64(rangos.size()) > tope) return std::nullopt;
                }
            }
        }
    }
    // Signed, ascending, ranges that touch or overlap made one.
    QVector<RangoNumeros> todos;
    // Negating swaps the ends: magnitudes 1250 to 1259 become -1259 to -1250.
    for (const RangoNumeros& r : halladas[1]) todos.append({-r.second, -r.first});
    for (const RangoNumeros& r : halladas[0]) todos.append(r);
    std::sort(todos.begin(), todos.end());
    QVector<RangoNumeros> r;
    for (const RangoNumeros& x : std::as_const(todos)) {
        // Units are integers, so 10 to 19 and 20 to 29 join with no gap; the maximum keeps the end
        // of a range that contains the next.
        if (!r.isEmpty() && x.first <= r.last().second + 1) r.last().second = std::max(r.last().second, x.second);
        else r.append(x);
    }
    // Each sign was held to the limit alone; together they may still pass it.
    if (r.size() > tope) return std::nullopt;
    return r;
}

std::optional<qint64> UnidadesDeTexto(const QString& texto, int decimales, bool haciaArriba) {
    const QString t = texto.trimmed();
    int i = 0;
    const bool negativo = t.startsWith(u'-');
    if (negativo || t.startsWith(u'+')) ++i;
    QString entera, fraccion;
    while (i < t.size() && EsDigito(t[i])) entera += t[i++];
    if (i < t.size() && t[i] == u'.') {
        ++i;
        while (i < t.size() && EsDigito(t[i])) fraccion += t[i++];
    }
    // Anything left unread refuses the text, as in "1e5"; "5." and ".5" pass, a lone point does
    // not.
    if (i != t.size() || (entera.isEmpty() && fraccion.isEmpty()) || decimales < 0 || decimales > kMaximaPotencia)
        return std::nullopt;
    while (entera.size() > 1 && entera.startsWith(u'0')) entera.remove(0, 1);
    // Keeps the result within 18 digits, so the sums below cannot overflow.
    if (entera.size() + decimales > kMaximaPotencia) return std::nullopt;
    qint64 u = 0;
    for (const QChar ch : std::as_const(entera)) u = u * 10 + (ch.unicode() - u'0');
    bool resto = false;
    for (int j = 0; j < fraccion.size(); ++j) {
        if (j < decimales) continue;
        // Only a nonzero digit beyond the kept decimals calls for rounding: 1.2300 is exact with
        // two.
        if (fraccion[j] != u'0') resto = true;
    }
    // Missing decimals count as zeros: "12.5" with four gives 125000.
    for (int j = 0; j < decimales; ++j) u = u * 10 + (j < fraccion.size() ? fraccion[j].unicode() - u'0' : 0);
    // Toward the side asked: up for a maximum, down for a minimum.
    if (!negativo) return u + (resto && haciaArriba ? 1 : 0);
    // Below zero, up means a smaller magnitude: -1.239 with two decimals gives -123 up and -124
    // down.
    return -(u + (resto && !haciaArriba ? 1 : 0));
}

QString TextoDeUnidades(qint64 unidades, int decimales) {
    const bool negativo = unidades < 0;
    QString t = QString::number(negativo ? -unidades : unidades);
    if (decimales > 0) {
        // Leaves at least one digit before the point: 5 units with two decimals become "005", then
        // "0.05".
        if (t.size() <= decimales) t = QString(decimales + 1 - t.size(), u'0') + t;
        t.insert(t.size() - decimales, u'.');
    }
    return negativo ? u'-' + t : t;
}
