/*
 * Turns configuration text into counts and amounts into printed text. Both writers take plain text
 * with a "." from Moneda and only then put in the regional separator, so their digit handling
 * never depends on the locale. FormatoPatron follows a pattern; TextoNumeroGeneral trims to the
 * shortest form.
 */
#include "texto_entero.h"

#include "util_general.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace Utilidades {

// Reads through 64 bits so that a value past int is clamped: "3000000000" gives 2147483647. Digits
// beyond 64 bits give 0.
int TextoAEntero(const QString& texto) {
    static const QRegularExpression numero("^\\s*([-+]?\\d+)");
    const auto m = numero.match(texto);
    if (!m.hasMatch()) return 0;
    bool ok = false;
    const qlonglong v = m.captured(1).toLongLong(&ok);
    if (!ok) return 0;
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return int(v);
}

QString FormatoPatron(const Moneda& importe, const QString& patron) {
    // The numeric part is the run of '#', '0' and '.'; what follows is copied.
    int fin = 0;
    while (fin < patron.size() && (patron[fin] == '#' || patron[fin] == '0' || patron[fin] == '.')) ++fin;
    const QString numerico = patron.left(fin);
    const int punto = int(numerico.indexOf('.'));
    const QString entera = punto < 0 ? numerico : numerico.left(punto);
    const int decimales = punto < 0 ? 0 : int(numerico.mid(punto + 1).count('0'));
    const int minimoEntero = int(entera.count('0'));

    // Moneda is asked for four decimals at most, and further places are filled with zeros below.
    // With "0.00", 2.345 rounds to 2.34.
    const Moneda r = importe.Redondear(std::min(decimales, 4), Redondeo::MitadPar);
    QString t = r.Abs().Texto(std::min(decimales, 4));
    for (int i = 4; i < decimales; ++i) t += '0';
    QString ent = t, dec;
    if (const int p = int(t.indexOf('.')); p >= 0) {
        ent = t.left(p);
        dec = t.mid(p + 1);
    }
    // Without a "0" before the point a zero whole part disappears: 0.5 in "#.00" is ",50" where
    // the separator is a comma.
    if (ent == "0" && minimoEntero == 0) ent.clear();
    while (ent.size() < minimoEntero) ent.prepend('0');
    QString salida = ent;
    if (decimales > 0) salida += SeparadorDecimal() + dec;
    // The sign comes from the rounded amount, so -0.004 in "0.00" prints without "-".
    if (r < Moneda()) salida.prepend('-');
    return salida + patron.mid(fin);
}

QString TextoNumeroGeneral(const Moneda& importe) {
    QString t = importe.Texto(4);
    // Zeros are trimmed only after a point; otherwise "250" would end as "25".
    if (t.contains('.')) {
        while (t.endsWith('0')) t.chop(1);
        if (t.endsWith('.')) t.chop(1);
    }
    if (t == "-0") t = "0";
    if (SeparadorDecimal() == ",") t.replace('.', ',');
    return t;
}

} // namespace Utilidades
