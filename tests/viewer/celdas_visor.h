#pragma once
// A page as the viewers show it (visor::MostrarPagina into a QTextBrowser),
// and what in it a reader cannot read: table cells whose background the
// document could not take (an unknown colour is painted black), black cells,
// entities left as text ("&nbsp0"), the document's colour warnings; and
// table markup a browser and the viewer would repair each its own way (a row
// outside a table, a cell outside a row, a table left open).

#include "acciones_pagina.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QStringList>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>
#include <functional>

namespace celdas_visor {

struct Pagina {
    bool leida = false;
    QList<QPair<QString, QBrush>> fondos; // text of each cell with a background, and the background
    QStringList avisos;                   // the document's warnings while loading
    QString texto;                        // the page as plain text
    QList<QList<QStringList>> tablas;     // every table: its rows, each the texts of its cells
};

inline QStringList& Avisos() {
    static QStringList a;
    return a;
}

inline Pagina Mostrar(const QString& ruta) {
    Avisos().clear();
    const QtMessageHandler anterior = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        Avisos() << m;
    });
    QTextBrowser b;
    Pagina p;
    p.leida = visor::MostrarPagina(b, ruta);
    qInstallMessageHandler(anterior);
    p.avisos = Avisos();
    p.texto = b.toPlainText();
    std::function<void(QTextFrame*)> recorrer = [&](QTextFrame* marco) {
        for (QTextFrame* hijo : marco->childFrames()) {
            if (auto* t = qobject_cast<QTextTable*>(hijo)) {
                QList<QStringList> filas;
                for (int r = 0; r < t->rows(); ++r) {
                    QStringList fila;
                    for (int c = 0; c < t->columns(); ++c) {
                        const QTextTableCell celda = t->cellAt(r, c);
                        QTextCursor cur = celda.firstCursorPosition();
                        cur.setPosition(celda.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                        const QString texto = cur.selectedText().simplified();
                        if (celda.column() == c && celda.row() == r) fila << texto; // spans once
                        const QBrush fondo = celda.format().background();
                        if (fondo.style() != Qt::NoBrush && celda.column() == c && celda.row() == r)
                            p.fondos << qMakePair(texto, fondo);
                    }
                    filas << fila;
                }
                p.tablas << filas;
            }
            recorrer(hijo);
        }
    };
    recorrer(b.document()->rootFrame());
    return p;
}

// Where the table markup of a page is not nested as written: every row in
// an open table, every cell in an open row, every table in the body or in a
// cell, each closed by its own end tag and nothing left open at the end.
inline QStringList TablasMalFormadas(const QString& html) {
    static const QRegularExpression etiqueta(R"(<\s*(/?)\s*(table|tr|td|th)\b[^>]*>)",
                                             QRegularExpression::CaseInsensitiveOption);
    QStringList fallas, abiertas;
    auto falla = [&](qsizetype pos, const QString& que) {
        fallas << que + " en " + QString::number(pos) + ": ..." + html.mid(qMax<qsizetype>(0, pos - 40), 80) + "...";
    };
    for (auto it = etiqueta.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const bool cierre = !m.captured(1).isEmpty();
        QString nombre = m.captured(2).toUpper();
        if (nombre == "TH") nombre = "TD";
        const QString arriba = abiertas.isEmpty() ? QString() : abiertas.last();
        if (cierre) {
            if (arriba != nombre) falla(m.capturedStart(), "</" + nombre + "> con <" + arriba + "> abierta");
            else abiertas.removeLast();
            continue;
        }
        const QString dentroDe = nombre == "TABLE" ? "TD" : nombre == "TR" ? "TABLE" : "TR";
        if (arriba != dentroDe && !(nombre == "TABLE" && arriba.isEmpty()))
            falla(m.capturedStart(), "<" + nombre + "> dentro de <" + arriba + ">");
        abiertas << nombre;
    }
    if (!abiertas.isEmpty()) fallas << "quedan abiertas: " + abiertas.join(" ");
    return fallas;
}

// The same for the page file at `ruta`.
inline QStringList TablasMalFormadasEn(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {"no se pudo leer " + ruta};
    return TablasMalFormadas(QString::fromLatin1(f.readAll()));
}

// What a reader could not read in the page at `ruta`; empty when nothing.
inline QStringList Fallas(const QString& ruta) {
    const Pagina p = Mostrar(ruta);
    if (!p.leida) return {"no se pudo leer " + ruta};
    QStringList fallas;
    for (const auto& [texto, fondo] : p.fondos) {
        if (!fondo.color().isValid()) fallas << "celda sin color valido: " + texto.left(40);
        else if (fondo.color() == QColor(Qt::black)) fallas << "celda negra: " + texto.left(40);
    }
    for (const QString& a : p.avisos)
        if (a.contains("color", Qt::CaseInsensitive)) fallas << "aviso: " + a;
    if (p.texto.contains("&nbsp")) fallas << "&nbsp como texto";
    return fallas;
}

// The rows after the head row of the first table whose head row starts
// with `cabeza` (cell texts in order).
inline QList<QStringList> FilasDe(const Pagina& p, const QStringList& cabeza) {
    for (const QList<QStringList>& t : p.tablas)
        if (!t.isEmpty() && t[0].mid(0, cabeza.size()) == cabeza) return t.mid(1);
    return {};
}

// Fallas of every page (*.htm) in a folder, each prefixed by its file name;
// `paginas` receives how many were read.
inline QStringList FallasDeCarpeta(const QString& carpeta, int& paginas) {
    QStringList r;
    const QStringList archivos = QDir(carpeta).entryList({"*.htm"}, QDir::Files);
    paginas = int(archivos.size());
    for (const QString& a : archivos)
        for (const QString& f : Fallas(carpeta + "/" + a)) r << a + ": " + f;
    return r;
}

// The background of the first cell whose text starts with `texto`.
inline QColor FondoDe(const Pagina& p, const QString& texto) {
    for (const auto& [t, fondo] : p.fondos)
        if (t.startsWith(texto)) return fondo.color();
    return {};
}

} // namespace celdas_visor
