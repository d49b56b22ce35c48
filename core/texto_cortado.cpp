#include "texto_cortado.h"

#include <QTextBoundaryFinder>

namespace {

bool ParEn(QStringView t, qsizetype i) {
    return t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate();
}

// Where each whole character ends in `t` (no unpaired surrogate in it),
// handed to `f` with the characters counted up to there; `f` answers false
// to stop.
template <typename F>
void PorCaracteres(const QString& t, F f) {
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, t);
    qsizetype desde = 0, cuenta = 0;
    for (qsizetype hasta = limites.toNextBoundary(); hasta > 0; hasta = limites.toNextBoundary()) {
        cuenta += CaracteresDe(QStringView(t).mid(desde, hasta - desde));
        if (!f(desde, hasta, cuenta)) return;
        desde = hasta;
    }
}

// Where the first `n` characters of `texto` end (unpaired surrogates
// skipped, not counted); -1 when it holds fewer.
qsizetype FinDeLosPrimeros(QStringView texto, qsizetype n) {
    qsizetype fin = 0, cuenta = 0;
    while (fin < texto.size() && cuenta < n) {
        if (ParEn(texto, fin)) {
            fin += 2;
            ++cuenta;
        } else {
            cuenta += !texto[fin].isSurrogate();
            ++fin;
        }
    }
    return cuenta < n ? -1 : fin;
}

} // namespace

bool TieneSurrogadosSueltos(QStringView t) {
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (ParEn(t, i)) ++i;
        else if (t[i].isSurrogate()) return true;
    }
    return false;
}

qsizetype CaracteresDe(QStringView texto) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < texto.size(); ++i, ++n)
        if (ParEn(texto, i)) ++i;
    return n;
}

QString SinSurrogadosSueltos(QStringView texto) {
    if (!TieneSurrogadosSueltos(texto)) return texto.toString();
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (ParEn(texto, i)) {
            r += texto[i];
            r += texto[++i];
        } else if (!texto[i].isSurrogate()) {
            r += texto[i];
        }
    }
    return r;
}

QString SinSurrogadosSueltos(const QString& texto) {
    return TieneSurrogadosSueltos(texto) ? SinSurrogadosSueltos(QStringView(texto)) : texto;
}

QString CortarTexto(QStringView texto, qsizetype maximo) {
    if (maximo <= 0) return QString();
    const qsizetype fin = FinDeLosPrimeros(texto, maximo + 1);
    if (fin < 0) return SinSurrogadosSueltos(texto);
    // One character more than fits: the boundaries before its end are the
    // text's own, and the last one falls past the bound. A long text (a
    // reply of megabytes) is never copied whole to keep its beginning.
    const QString t = SinSurrogadosSueltos(texto.left(fin));
    qsizetype corte = 0;
    PorCaracteres(t, [&](qsizetype, qsizetype hasta, qsizetype n) {
        if (n > maximo) return false;
        corte = hasta;
        return true;
    });
    return t.left(corte);
}

QString Abreviar(QStringView texto, qsizetype maximo, QStringView marca) {
    if (FinDeLosPrimeros(texto, maximo + 1) < 0) return SinSurrogadosSueltos(texto);
    return CortarTexto(texto, maximo) + marca.toString();
}

QStringList PartirTexto(QStringView texto, qsizetype ancho) {
    const QString t = SinSurrogadosSueltos(texto);
    if (t.isEmpty()) return {};
    if (ancho <= 0) return {t};
    QStringList piezas;
    qsizetype inicio = 0, base = 0, anterior = 0;
    PorCaracteres(t, [&](qsizetype desde, qsizetype, qsizetype cuenta) {
        // The character that ends here would pass the width: the piece
        // before it is whole, and it starts the next one.
        if (cuenta - base > ancho && desde > inicio) {
            piezas << t.mid(inicio, desde - inicio);
            inicio = desde;
            base = anterior;
        }
        anterior = cuenta;
        return true;
    });
    piezas << t.mid(inicio);
    return piezas;
}
