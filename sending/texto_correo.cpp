#include "texto_correo.h"

#include "envio_aux.h"
#include "texto_aislado.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>

namespace TextoCorreo {

QString Motivo(const QString& asunto) {
    QString s = asunto.toLower();
    if (!s.isEmpty()) s[0] = s[0].toUpper();
    return s;
}

QString CuerpoHtml(const QString& mensaje) {
    QString h = EnvioAux::TextoAHtml(mensaje);
    const QString acentos = QString::fromUtf8("áéíóú"), vocales = "aeiou";
    for (int i = 0; i < acentos.size(); ++i) h.replace(acentos[i], vocales[i], Qt::CaseInsensitive);
    return h;
}

QString Limpiar(const QString& texto) {
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (c.unicode() >= 32 || c == '\t' || c == '\r' || c == '\n') r += c;
    return r;
}

namespace {

QString TextoCelda(const QTextTableCell& celda) {
    QTextCursor cur = celda.firstCursorPosition();
    cur.setPosition(celda.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cur.selectedText().simplified();
}

void Lineas(QTextFrame* marco, QStringList& lineas) {
    for (auto it = marco->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* hijo = it.currentFrame()) {
            if (auto* t = qobject_cast<QTextTable*>(hijo)) {
                // One field per cell, empty ones included, so every value
                // stays under its caption; a cell spanning columns is one
                // field, and empty cells at a row's end add nothing.
                for (int r = 0; r < t->rows(); ++r) {
                    QStringList celdas;
                    for (int c = 0; c < t->columns(); ++c) {
                        const QTextTableCell celda = t->cellAt(r, c);
                        if (celda.row() != r || celda.column() != c) continue; // a spanned cell once
                        celdas << TextoAislado(TextoCelda(celda));
                    }
                    while (!celdas.isEmpty() && celdas.last().isEmpty()) celdas.removeLast();
                    lineas << celdas.join('\t');
                }
            } else {
                Lineas(hijo, lineas);
            }
        } else {
            const QString linea =
                it.currentBlock().text().replace(QChar::Nbsp, ' ').replace(QChar::LineSeparator, '\n').simplified();
            lineas << TextoAislado(linea);
        }
    }
}

// A character reference's code point ("&#8238;", "&#x202E;", "&rlm;"), or 0.
char32_t Referencia(QStringView ref) {
    if (ref.compare(u"&lrm;", Qt::CaseInsensitive) == 0) return 0x200E;
    if (ref.compare(u"&rlm;", Qt::CaseInsensitive) == 0) return 0x200F;
    if (!ref.startsWith(u"&#") || !ref.endsWith(u';')) return 0;
    QStringView n = ref.mid(2, ref.size() - 3);
    int base = 10;
    if (n.startsWith(u'x') || n.startsWith(u'X')) {
        n = n.mid(1);
        base = 16;
    }
    bool ok = false;
    const uint c = n.toUInt(&ok, base);
    return ok && c <= 0x10FFFF ? char32_t(c) : 0;
}

// One run of text between tags: its characters as a reader gets them
// (references resolved), and the run without its directional controls.
struct Tramo {
    QString leido, sinControles;
};
Tramo LeerTramo(QStringView t) {
    Tramo r;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'&') {
            const qsizetype fin = t.indexOf(u';', i);
            if (fin > i && fin - i <= 12) {
                const QStringView ref = t.mid(i, fin - i + 1);
                if (const char32_t c = Referencia(ref)) {
                    const QString ch = QString::fromUcs4(&c, 1);
                    r.leido += ch;
                    if (!(ch.size() == 1 && EsControlDeDireccion(ch[0]))) r.sinControles += ref;
                    i = fin;
                    continue;
                }
            }
        }
        r.leido += t[i];
        if (!EsControlDeDireccion(t[i])) r.sinControles += t[i];
    }
    return r;
}

} // namespace

QString AislarHtml(const QString& html) {
    QString r;
    r.reserve(html.size() + 32);
    qsizetype i = 0;
    const qsizetype n = html.size();
    while (i < n) {
        if (html[i] == u'<') {
            // A comment, a style sheet or a script is copied whole; a tag up to
            // its end, quoted attribute values included.
            qsizetype fin;
            QString cierre;
            if (QStringView(html).mid(i, 4) == u"<!--") {
                fin = html.indexOf("-->", i + 4);
                fin = fin < 0 ? n : fin + 3;
            } else {
                QChar comilla;
                fin = i + 1;
                for (; fin < n; ++fin) {
                    const QChar c = html[fin];
                    if (!comilla.isNull()) {
                        if (c == comilla) comilla = QChar();
                    } else if (c == u'"' || c == u'\'') {
                        comilla = c;
                    } else if (c == u'>') {
                        break;
                    }
                }
                fin = std::min(fin + 1, n);
                const QStringView tag = QStringView(html).mid(i + 1, fin - i - 1);
                for (const char* bloque : {"style", "script"})
                    if (tag.startsWith(QLatin1String(bloque), Qt::CaseInsensitive)) cierre = QString("</") + bloque;
            }
            if (!cierre.isEmpty()) {
                const qsizetype c = html.indexOf(cierre, fin, Qt::CaseInsensitive);
                fin = c < 0 ? n : c;
            }
            r += QStringView(html).mid(i, fin - i);
            i = fin;
            continue;
        }
        qsizetype fin = html.indexOf(u'<', i);
        if (fin < 0) fin = n;
        const QStringView texto = QStringView(html).mid(i, fin - i);
        const Tramo t = LeerTramo(texto);
        if (ReordenaTexto(t.leido))
            r += "&#8296;" + t.sinControles + "&#8297;"; // FIRST STRONG ISOLATE ... POP DIRECTIONAL ISOLATE
        else
            r += texto;
        i = fin;
    }
    return r;
}

QString TextoPlano(const QString& mensaje) {
    const QString t = mensaje.trimmed();
    if (!t.startsWith("<html", Qt::CaseInsensitive)) return mensaje;
    QTextDocument d;
    d.setHtml(t);
    QStringList lineas;
    Lineas(d.rootFrame(), lineas);
    // Blank lines at most one at a time, none at the ends.
    QStringList r;
    for (const QString& l : lineas)
        if (!l.isEmpty() || (!r.isEmpty() && !r.last().isEmpty())) r << l;
    while (!r.isEmpty() && r.last().isEmpty()) r.removeLast();
    return r.join("\r\n");
}

} // namespace TextoCorreo
