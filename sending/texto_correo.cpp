#include "texto_correo.h"

#include "envio_aux.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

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
                        celdas << TextoCelda(celda);
                    }
                    while (!celdas.isEmpty() && celdas.last().isEmpty()) celdas.removeLast();
                    lineas << celdas.join('\t');
                }
            } else {
                Lineas(hijo, lineas);
            }
        } else {
            lineas << it.currentBlock().text().replace(QChar::Nbsp, ' ').replace(QChar::LineSeparator, '\n').simplified();
        }
    }
}

} // namespace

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
