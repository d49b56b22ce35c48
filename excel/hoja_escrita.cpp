#include "hoja_escrita.h"

#include "fuente_sin_ligaduras.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <memory>
#include <vector>
#include <stdexcept>
#include <xlsxwriter.h>

void HojaEscrita::Crecer(int columna) {
    if (columna >= anchos_.size()) {
        anchos_.resize(columna + 1, -1);
        formatos_.resize(columna + 1, nullptr);
    }
}

void HojaEscrita::Poner(int fila, int columna, const CeldaHoja& celda) {
    if (fila >= filas_.size()) filas_.resize(fila + 1);
    QVector<CeldaHoja>& f = filas_[fila];
    if (columna >= f.size()) f.resize(columna + 1);
    f[columna] = celda;
    Crecer(columna);
}

void HojaEscrita::Ancho(int columna, double caracteres) {
    Crecer(columna);
    anchos_[columna] = caracteres;
}

void HojaEscrita::Formato(int columna, lxw_format* formato) {
    Crecer(columna);
    formatos_[columna] = formato;
}

void HojaEscrita::Autoajustar() {
    QVector<int> largo(Columnas(), 0);
    for (const auto& f : filas_)
        for (int c = 0; c < f.size(); ++c)
            if (f[c].tipo != CeldaHoja::Tipo::Titulo) largo[c] = std::max<int>(largo[c], f[c].texto.size());
    for (int c = 0; c < largo.size(); ++c)
        if (largo[c] > 0) anchos_[c] = std::min(largo[c] + 2.0, 255.0);
}

void HojaEscrita::Aplicar(lxw_worksheet* hoja) const {
    for (int c = 0; c < anchos_.size(); ++c) {
        if (anchos_[c] < 0 && !formatos_[c]) continue;
        worksheet_set_column(hoja, lxw_col_t(c), lxw_col_t(c), anchos_[c] < 0 ? LXW_DEF_COL_WIDTH : anchos_[c],
                             formatos_[c]);
    }
}

double HojaEscrita::AnchoDe(int columna) const {
    return columna < anchos_.size() && anchos_[columna] >= 0 ? anchos_[columna] : LXW_DEF_COL_WIDTH;
}

int HojaEscrita::Columnas() const { return anchos_.size(); }

void EscribirVistaPrevia(const HojaEscrita& hoja, const QString& destino, bool apaisada) {
    QPdfWriter pdf(destino);
    pdf.setResolution(72); // one unit a point
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(apaisada ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Excel's default margins: 0.7" left and right, 0.75" top and bottom.
    pdf.setPageMargins(QMarginsF(50.4, 54, 50.4, 54), QPageLayout::Point);
    QPainter p;
    if (!p.begin(&pdf)) throw std::runtime_error(("No se pudo escribir " + destino).toStdString());

    QFont fuente("Sans Serif");
    fuente.setPointSizeF(11);
    fuente = SinLigaduras(fuente);
    QFont negrita = fuente;
    negrita.setBold(true);
    const double caracter = QFontMetricsF(fuente, &pdf).horizontalAdvance(u'0');
    QVector<double> x{0};
    for (int c = 0; c < hoja.Columnas(); ++c) x << x.last() + hoja.AnchoDe(c) * caracter + 5;
    const QRectF pagina = QRectF(QPointF(0, 0), pdf.pageLayout().paintRect(QPageLayout::Point).size());
    // All the columns on the page's width.
    const double escala = x.last() > pagina.width() ? pagina.width() / x.last() : 1.0;
    p.scale(escala, escala);
    const double alto = 15; // Excel's row at 11 points
    const double altoPagina = pagina.height() / escala;
    const double interlineado = std::max(QFontMetricsF(negrita, &pdf).lineSpacing(), QFontMetricsF(fuente, &pdf).lineSpacing());

    // A text longer than its room goes on in more lines inside it, at word
    // boundaries (a word longer than the room anywhere), and its row grows:
    // the whole text is printed and nothing passes the cell or the page.
    struct Texto {
        int columna;
        QRectF caja; // y relative to the row's top
        QTextLayout* capa;
    };
    const auto& filas = hoja.Filas();
    std::vector<std::unique_ptr<QTextLayout>> disposiciones;
    auto componer = [&](int r, double& altoFila) {
        QVector<Texto> textos;
        const QVector<CeldaHoja>& f = filas[r];
        altoFila = alto;
        for (int c = 0; c < f.size(); ++c) {
            const CeldaHoja& k = f[c];
            if (k.texto.isEmpty()) continue;
            // A text runs over the empty cells at its right, as Excel prints it.
            int hasta = c + 1;
            if (!k.derecha && k.tipo != CeldaHoja::Tipo::Encabezado)
                while (hasta < hoja.Columnas() && (hasta >= f.size() || f[hasta].texto.isEmpty())) ++hasta;
            const double ancho = std::max(x[hasta] - x[c] - 4, 1.0);
            auto capa = std::make_unique<QTextLayout>(k.texto, k.tipo == CeldaHoja::Tipo::Normal ? fuente : negrita, &pdf);
            QTextOption o((k.derecha ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            capa->setTextOption(o);
            capa->beginLayout();
            int lineas = 0;
            for (QTextLine l = capa->createLine(); l.isValid(); l = capa->createLine()) {
                l.setLineWidth(ancho);
                l.setPosition(QPointF(0, lineas * interlineado));
                ++lineas;
            }
            capa->endLayout();
            const double altoTexto = lineas * interlineado;
            altoFila = std::max(altoFila, altoTexto + 2);
            textos.push_back({c, QRectF(x[c] + 2, 0, ancho, altoTexto), capa.get()});
            disposiciones.push_back(std::move(capa));
        }
        return textos;
    };
    auto dibujarFila = [&](int r, const QVector<Texto>& textos, double altoFila, double y) {
        const QVector<CeldaHoja>& f = filas[r];
        for (int c = 0; c < f.size(); ++c) {
            if (f[c].tipo != CeldaHoja::Tipo::Encabezado) continue;
            const QRectF celda(x[c], y, x[c + 1] - x[c], altoFila);
            p.fillRect(celda, QColor(0, 0, 255));
            p.setPen(Qt::black);
            p.drawRect(celda);
        }
        for (const Texto& t : textos) {
            const CeldaHoja& k = f[t.columna];
            p.setPen(k.tipo == CeldaHoja::Tipo::Titulo ? QColor(255, 0, 0)
                     : k.tipo == CeldaHoja::Tipo::Encabezado ? QColor(Qt::white)
                                                             : QColor(Qt::black));
            // Centred in its row, as the sheet shows a one-line text.
            t.capa->draw(&p, QPointF(t.caja.left(), y + (altoFila - t.caja.height()) / 2));
        }
    };
    double y = 0;
    for (int r = 0; r < filas.size(); ++r) {
        double altoFila = alto;
        const QVector<Texto> textos = componer(r, altoFila);
        if (y > 0 && y + altoFila > altoPagina) {
            pdf.newPage();
            y = 0;
            if (hoja.filaEncabezado >= 0 && hoja.filaEncabezado < r) {
                double altoEncabezado = alto;
                dibujarFila(hoja.filaEncabezado, componer(hoja.filaEncabezado, altoEncabezado), altoEncabezado, y);
                y += altoEncabezado;
            }
        }
        dibujarFila(r, textos, altoFila, y);
        y += altoFila;
        disposiciones.clear();
    }
    if (!p.end()) throw std::runtime_error(("No se pudo escribir " + destino).toStdString());
}
