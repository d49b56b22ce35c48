#include "acciones_pagina.h"

#include "dialogos.h"
#include "registro_errores.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QToolBar>
#include <algorithm>
#include <memory>
#include <numeric>

namespace visor {

bool EsCtrlBreak(const QKeyEvent* e) {
    constexpr quint32 kXkBreak = 0xff6b; // the X11 keysym of Ctrl+Pause
    return e->key() == Qt::Key_Cancel || (e->key() == Qt::Key_Pause && (e->modifiers() & Qt::ControlModifier)) ||
           e->nativeVirtualKey() == kXkBreak;
}

bool MostrarPagina(QTextBrowser& pagina, const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        pagina.setPlainText(QString::fromUtf8("No se pudo leer la página ") + ruta + ".");
        return false;
    }
    // The viewers write Latin-1; a page that reads as UTF-8 is taken as such.
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString html = utf8(bytes);
    if (utf8.hasError()) html = QString::fromLatin1(bytes);
    pagina.setSearchPaths({QFileInfo(ruta).absolutePath()});
    pagina.document()->setBaseUrl(QUrl::fromLocalFile(ruta));
    pagina.setHtml(html);
    return true;
}

namespace {
QString AnclaEn(const QTextBrowser& pagina, int posicion) {
    const QTextBlock b = pagina.document()->findBlock(posicion);
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment fr = it.fragment();
        if (posicion >= fr.position() && posicion < fr.position() + fr.length()) return fr.charFormat().anchorHref();
    }
    return {};
}
} // namespace

QString DireccionEnlace(const QTextBrowser& pagina, const QUrl& url) {
    const QTextCursor cur = pagina.textCursor();
    const QString candidatas[] = {
        pagina.anchorAt(pagina.viewport()->mapFromGlobal(QCursor::pos())),
        cur.hasSelection() ? AnclaEn(pagina, cur.selectionStart()) : QString(),
    };
    for (const QString& c : candidatas)
        if (!c.isEmpty() && QUrl(c) == url) return c;
    return url.toString(QUrl::FullyEncoded);
}

void AbrirVentanaPagina(QWidget& ventana, const QToolBar& barra) {
    QRect pantalla(0, 0, 1024, 768);
    if (QScreen* s = ventana.screen() ? ventana.screen() : QGuiApplication::primaryScreen())
        pantalla = s->availableGeometry();
    const QMargins m = ventana.layout() ? ventana.layout()->contentsMargins() : QMargins();
    ventana.setMinimumWidth(barra.sizeHint().width() + m.left() + m.right());
    QSize tam(pantalla.width() * 9 / 10, pantalla.height() * 9 / 10);
    tam = tam.expandedTo(ventana.minimumSize());
    ventana.resize(tam);
    ventana.move(pantalla.center() - QPoint(tam.width() / 2, tam.height() / 2));
}

void AvisoErrorPagina(const QString& accion, const std::exception& e) {
    MsgBox("No se pudo " + accion + ": " + ErrorDeExcepcion(e).descripcion, Estilo::Exclamacion, "Aviso al operador");
}

bool BuscarEnPagina(QTextBrowser& pagina, const QString& texto, bool haciaAtras) {
    if (texto.isEmpty()) return false;
    const QTextDocument::FindFlags f = haciaAtras ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (pagina.find(texto, f)) return true;
    QTextCursor cur = pagina.textCursor();
    cur.movePosition(haciaAtras ? QTextCursor::End : QTextCursor::Start);
    pagina.setTextCursor(cur);
    return pagina.find(texto, f);
}

namespace {

// Paper is read closer than a screen and has no zoom: the pages' small
// legends (<FONT SIZE=1>, a sixth of an inch at most) and the cells they
// write without padding would print too small and run together.
constexpr qreal kPuntosMinimosPapel = 9;
constexpr qreal kRellenoCeldaPapel = 2;

// The scale of an HTML <FONT SIZE=n> (n - 3 here), as the document lays it out.
qreal EscalaTamanoHtml(int ajuste) {
    static constexpr qreal kEscalas[] = {0.7, 0.8, 1.0, 1.2, 1.5, 2.0, 2.4};
    return kEscalas[std::clamp(ajuste + 2, 0, 6)];
}

// A cell's paragraph that is one word (an amount, a code, a date) is never
// broken: the layout breaks "9.999.999,99" after its first point when the
// column runs short. Its column takes the word's width; names still wrap
// at their blanks.
void PalabrasEnterasEnCeldas(QTextTable* tabla) {
    for (int f = 0; f < tabla->rows(); ++f)
        for (int c = 0; c < tabla->columns(); ++c) {
            const QTextTableCell celda = tabla->cellAt(f, c);
            if (!celda.isValid() || celda.row() != f || celda.column() != c) continue;
            for (auto it = celda.begin(); !it.atEnd(); ++it) {
                const QTextBlock b = it.currentBlock();
                if (!b.isValid()) continue;
                const QString t = b.text().trimmed();
                if (t.isEmpty() || std::any_of(t.begin(), t.end(), [](QChar ch) { return ch.isSpace(); })) continue;
                QTextBlockFormat fb = b.blockFormat();
                fb.setNonBreakableLines(true);
                QTextCursor(b).setBlockFormat(fb);
            }
        }
}

// Only blank paragraphs and rules stand between two positions (a frame's
// own marks, U+FDD0 and U+FDD1, aside).
bool SoloBlancosEntre(QTextDocument* d, int desde, int hasta) {
    if (hasta < desde) return false;
    QTextCursor c(d);
    c.setPosition(desde);
    c.setPosition(hasta, QTextCursor::KeepAnchor);
    const QString t = c.selectedText();
    return std::all_of(t.begin(), t.end(), [](QChar ch) {
        return ch.isSpace() || ch == QChar(0xFDD0) || ch == QChar(0xFDD1);
    });
}

bool CeldaVacia(const QTextTableCell& c) {
    QTextCursor cur = c.firstCursorPosition();
    cur.setPosition(c.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cur.selectedText().trimmed().isEmpty();
}

// The share of the table each column of a laid-out table takes, from where
// its cells begin; empty when a column has no cell of its own to measure.
QList<qreal> AnchosDeColumnas(QTextTable* t, QAbstractTextDocumentLayout* diseno) {
    QList<qreal> inicios;
    for (int c = 0; c < t->columns(); ++c) {
        qreal x = -1;
        for (int f = 0; f < t->rows() && x < 0; ++f) {
            const QTextTableCell celda = t->cellAt(f, c);
            if (celda.isValid() && celda.columnSpan() == 1 && celda.column() == c)
                x = diseno->blockBoundingRect(celda.firstCursorPosition().block()).x();
        }
        if (x < 0) return {};
        inicios << x;
    }
    // The last column ends where the table does, less what the first one
    // leaves before its text.
    const QRectF tabla = diseno->frameBoundingRect(t);
    inicios << tabla.right() + (inicios.first() - tabla.x());
    QList<qreal> anchos;
    for (int c = 0; c < t->columns(); ++c) anchos << inicios[c + 1] - inicios[c];
    if (std::any_of(anchos.begin(), anchos.end(), [](qreal a) { return a <= 0; })) return {};
    return anchos;
}

// A line of sums printed under its lines: a table of one row, a title and
// empty cells before the sums, that stands right under a table of as many
// columns. On screen the title pushes the sums right with blanks; on paper
// that squeezes them together.
struct SumasBajoLineas {
    QTextTable* lineas;
    QTextTable* sumas;
};

void BuscarSumasBajoLineas(QTextDocument* d, QTextFrame* marco, QList<SumasBajoLineas>& halladas) {
    QTextTable* anterior = nullptr;
    for (QTextFrame* hijo : marco->childFrames()) {
        auto* tabla = qobject_cast<QTextTable*>(hijo);
        if (tabla && anterior && tabla->rows() == 1 && anterior->rows() > 1 && tabla->columns() > 1 &&
            tabla->columns() == anterior->columns() && !CeldaVacia(tabla->cellAt(0, 0)) &&
            CeldaVacia(tabla->cellAt(0, 1)) &&
            SoloBlancosEntre(d, anterior->lastPosition() + 1, tabla->firstPosition() - 1))
            halladas << SumasBajoLineas{anterior, tabla};
        anterior = tabla;
        BuscarSumasBajoLineas(d, hijo, halladas);
    }
}

// Each sum prints under the column it adds up: both tables take the columns
// the lines take at the printer's width (as shares of it, so the two agree
// at any width), and the title spans the empty cells after it without the
// blanks that padded it on screen.
void SumasEnSusColumnas(QTextDocument* papel, QPagedPaintDevice& impresora) {
    QList<SumasBajoLineas> pares;
    BuscarSumasBajoLineas(papel, papel->rootFrame(), pares);
    if (pares.isEmpty()) return;
    // Laid out as the print lays it out: on the printer, within margins of
    // 2 cm.
    QAbstractTextDocumentLayout* diseno = papel->documentLayout();
    const QSizeF tamano = papel->pageSize();
    const QTextFrameFormat raiz = papel->rootFrame()->frameFormat();
    QTextFrameFormat sinMargen = raiz;
    sinMargen.setMargin(0);
    papel->rootFrame()->setFrameFormat(sinMargen);
    diseno->setPaintDevice(&impresora);
    const qreal ancho = impresora.width() - 2 * int((2 / 2.54) * impresora.logicalDpiX());
    papel->setTextWidth(ancho);
    QList<QList<qreal>> anchos;
    QList<qreal> anchosTabla;
    for (const SumasBajoLineas& p : pares) {
        anchos << AnchosDeColumnas(p.lineas, diseno);
        anchosTabla << diseno->frameBoundingRect(p.lineas).width();
    }
    diseno->setPaintDevice(nullptr);
    papel->rootFrame()->setFrameFormat(raiz);
    papel->setPageSize(tamano);
    for (int i = 0; i < pares.size(); ++i) {
        const SumasBajoLineas& p = pares[i];
        if (anchos[i].isEmpty()) continue;
        const qreal total = std::accumulate(anchos[i].begin(), anchos[i].end(), qreal(0));
        QList<QTextLength> columnas;
        for (const qreal a : anchos[i]) columnas << QTextLength(QTextLength::PercentageLength, 100 * a / total);
        // Lines whose words do not fit run past the width they were given;
        // the sums run as far, under them.
        const qreal excedida = 100 * anchosTabla[i] / ancho;
        for (QTextTable* t : {p.lineas, p.sumas}) {
            QTextTableFormat f = t->format();
            f.setColumnWidthConstraints(columnas);
            if (excedida > 100) f.setWidth(QTextLength(QTextLength::PercentageLength, excedida));
            t->setFormat(f);
        }
        int vacias = 1;
        while (1 + vacias < p.sumas->columns() && CeldaVacia(p.sumas->cellAt(0, 1 + vacias))) ++vacias;
        const QTextBlock b = p.sumas->cellAt(0, 0).lastCursorPosition().block();
        const QString t = b.text();
        qsizetype blancos = 0;
        while (blancos < t.size() && t[t.size() - 1 - blancos].isSpace()) ++blancos;
        if (blancos > 0 && blancos < t.size()) {
            QTextCursor cur(b);
            cur.setPosition(b.position() + int(t.size() - blancos));
            cur.setPosition(b.position() + int(t.size()), QTextCursor::KeepAnchor);
            cur.removeSelectedText();
        }
        p.sumas->mergeCells(0, 0, 1, vacias + 1);
    }
}

void RellenarTablas(QTextFrame* marco) {
    for (QTextFrame* hijo : marco->childFrames()) {
        if (auto* tabla = qobject_cast<QTextTable*>(hijo)) {
            QTextTableFormat f = tabla->format();
            if (f.cellPadding() < kRellenoCeldaPapel) {
                f.setCellPadding(kRellenoCeldaPapel);
                tabla->setFormat(f);
            }
            PalabrasEnterasEnCeldas(tabla);
        }
        RellenarTablas(hijo);
    }
}

// The page as it goes to paper: every text at 9 points or more, every table
// cell kept apart from its neighbours, a line of sums under the columns it
// adds up. The page on screen is left as written.
std::unique_ptr<QTextDocument> PaginaEnPapel(QTextDocument& pagina, QPagedPaintDevice& impresora) {
    // Its images and style sheet still come through the page shown.
    std::unique_ptr<QTextDocument> papel(pagina.clone(&pagina));
    QFont base = papel->defaultFont();
    if (base.pointSizeF() > 0 && base.pointSizeF() < kPuntosMinimosPapel) base.setPointSizeF(kPuntosMinimosPapel);
    else if (base.pointSizeF() <= 0) base.setPointSizeF(kPuntosMinimosPapel);
    papel->setDefaultFont(base);
    const qreal puntosBase = base.pointSizeF();
    // A word too long for its column is never cut on paper: an amount or a
    // code prints whole.
    QTextOption opcion = papel->defaultTextOption();
    opcion.setWrapMode(QTextOption::WordWrap);
    papel->setDefaultTextOption(opcion);

    struct Tramo {
        int desde, largo;
        QTextCharFormat formato;
    };
    QList<Tramo> chicos;
    for (QTextBlock b = papel->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            QTextCharFormat f = fr.charFormat();
            qreal puntos = puntosBase;
            if (f.hasProperty(QTextFormat::FontPointSize)) puntos = f.fontPointSize();
            else if (f.hasProperty(QTextFormat::FontPixelSize)) puntos = f.intProperty(QTextFormat::FontPixelSize) * 0.75;
            if (f.hasProperty(QTextFormat::FontSizeAdjustment))
                puntos *= EscalaTamanoHtml(f.intProperty(QTextFormat::FontSizeAdjustment));
            if (puntos >= kPuntosMinimosPapel) continue;
            f.clearProperty(QTextFormat::FontSizeAdjustment);
            f.clearProperty(QTextFormat::FontPixelSize);
            f.setFontPointSize(kPuntosMinimosPapel);
            chicos << Tramo{fr.position(), fr.length(), f};
        }
    for (const Tramo& t : chicos) {
        QTextCursor c(papel.get());
        c.setPosition(t.desde);
        c.setPosition(t.desde + t.largo, QTextCursor::KeepAnchor);
        c.setCharFormat(t.formato);
    }
    RellenarTablas(papel->rootFrame());
    SumasEnSusColumnas(papel.get(), impresora);
    return papel;
}

} // namespace

void ImprimirPagina(QTextBrowser& pagina, QPrinter& impresora, const std::function<bool(QPrinter&)>& elegir) {
    try {
        if (elegir && elegir(impresora)) PaginaEnPapel(*pagina.document(), impresora)->print(&impresora);
    } catch (const std::exception& e) {
        AvisoErrorPagina("imprimir", e);
    }
}

void VistaPreliminarPagina(QWidget* padre, QTextBrowser& pagina, QPrinter& impresora,
                           const std::function<void(QPrintPreviewDialog&)>& mostrar) {
    try {
        QPrintPreviewDialog d(&impresora, padre);
        QObject::connect(&d, &QPrintPreviewDialog::paintRequested, &pagina,
                         [&pagina](QPrinter* p) { PaginaEnPapel(*pagina.document(), *p)->print(p); });
        if (mostrar) mostrar(d);
    } catch (const std::exception& e) {
        AvisoErrorPagina("mostrar la vista preliminar", e);
    }
}

void ConfigurarImpresoraPagina(QWidget* padre, QPrinter& impresora,
                               const std::function<void(QPageSetupDialog&)>& mostrar) {
    try {
        QPageSetupDialog d(&impresora, padre);
        if (mostrar) mostrar(d);
    } catch (const std::exception& e) {
        AvisoErrorPagina("configurar la impresora", e);
    }
}

} // namespace visor
