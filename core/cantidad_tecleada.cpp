/*
 * Reads a typed count by passing the text to the reader of amounts and then holding the result to
 * a whole number within the caller's range. LeerCantidadTecleada sorts each refusal into a flag
 * and a message, and the Mensaje functions word them, so a text is never changed, only accepted or
 * explained. The count is set only on the last path, after every check has passed.
 */
#include "cantidad_tecleada.h"

#include "importe_tecleado.h"
#include "texto_cortado.h"

#include <QLocale>

namespace {
QString Mostrado(const QString& t) { return Abreviar(t.trimmed(), 40); }
// Spanish of Argentina groups thousands with a dot, so a limit of 1000000 reads "1.000.000" in the
// message.
QString Numero(qint64 n) { return QLocale(QLocale::Spanish, QLocale::Argentina).toString(n); }
} // namespace

QString MensajeCantidadSinNumero(const QString& texto) {
    return QString::fromUtf8("\"%1\" no es una cantidad. Escriba un número entero y vuelva a aceptar.")
        .arg(Mostrado(texto));
}

QString MensajeCantidadNoEntera(const QString& texto) {
    return QString::fromUtf8("\"%1\" no es un número entero: una cantidad va sin decimales. Corríjala y vuelva a "
                             "aceptar.")
        .arg(Mostrado(texto));
}

namespace {
// A count read two ways ("48.400", "1.234.567"): only the whole reading is
// a count, so that one is what it suggests; "1,000.50" has none.
QString MensajeCantidadAmbigua(const QString& texto, const QString& numero) {
    if (numero.contains(u',')) return MensajeCantidadNoEntera(texto);
    // The last dot is the one in doubt: "1.234.567" gives 1234567 with every dot dropped, and
    // "1234,567" when the last one is taken as the decimal mark.
    const qsizetype ultimo = numero.lastIndexOf(u'.');
    const QString entero = QString(numero).remove(u'.');
    const QString conComa = QString(numero.left(ultimo)).remove(u'.') + u',' + numero.mid(ultimo + 1);
    // One arg call takes the three texts together, so a "%2" typed by the operator is shown as it
    // is and not filled in by a later replacement.
    return QString::fromUtf8("\"%1\" puede ser %2 o %3: ¿cuál quiso decir? Una cantidad va entera y sin separar los "
                             "miles: escriba %2 y vuelva a aceptar.")
        .arg(Mostrado(texto), Mostrado(entero), Mostrado(conComa));
}
} // namespace

QString MensajeCantidadFueraDeRango(const QString& texto, qint64 minimo, qint64 maximo) {
    return QString::fromUtf8("La cantidad %1 está fuera del rango admitido (de %2 a %3). Corríjala y vuelva a "
                             "aceptar.")
        .arg(Mostrado(texto), Numero(minimo), Numero(maximo));
}

CantidadLeida LeerCantidadTecleada(const QString& texto, qint64 minimo, qint64 maximo) {
    CantidadLeida r;
    if (texto.trimmed().isEmpty()) {
        r.vacia = true;
        // A blank passes as 0 in a range of 0 to 12; in one of 1 to 12 it is refused, with vacia
        // still true so the caller can tell it from a typed 0.
        r.valida = minimo <= 0 && 0 <= maximo;
        if (!r.valida) r.motivo = MensajeCantidadFueraDeRango("0", minimo, maximo);
        return r;
    }
    // The sign and the decimals are the count's to refuse, in its words.
    const ImporteLeido l = LeerImporteTecleado(texto, ReglaImporte{true, 4});
    if (!l) {
        // The reader's refusal alone does not tell a figure too large from a doubtful one, so the
        // text is asked again: a number, with one reading and no foreign digit.
        const bool numero = EsNumeroTecleado(texto) && NumeroAmbiguo(texto).isEmpty() && DigitoAjeno(texto).isEmpty();
        if (l.sinNumero) {
            r.sinNumero = true;
            r.motivo = MensajeCantidadSinNumero(texto);
        } else if (numero && !l.fraccion) {
            // A number beyond what an amount holds: beyond the count's range too.
            r.motivo = MensajeCantidadFueraDeRango(texto, minimo, maximo);
        } else if (l.fraccion) {
            r.motivo = MensajeCantidadNoEntera(texto);
        } else if (const QString ambiguo = NumeroAmbiguo(texto); !ambiguo.isEmpty()) {
            r.motivo = MensajeCantidadAmbigua(texto, ambiguo);
        } else {
            r.motivo = l.motivo; // a foreign digit
        }
        return r;
    }
    const qint64 diezmilesimos = l.importe.Diezmilesimos();
    // The amount counts ten-thousandths, so a remainder is a fraction: "12,5" stops here, while
    // "12,0" goes on as 12.
    if (diezmilesimos % Moneda::Escala != 0) {
        r.motivo = MensajeCantidadNoEntera(texto);
        return r;
    }
    const qint64 n = diezmilesimos / Moneda::Escala;
    if (n < minimo || n > maximo) {
        r.motivo = MensajeCantidadFueraDeRango(texto, minimo, maximo);
        return r;
    }
    r.valida = true;
    r.cantidad = n;
    return r;
}
