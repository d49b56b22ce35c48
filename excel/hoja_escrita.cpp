#include "hoja_escrita.h"

#include "carpetas.h"
#include "fuente_sin_ligaduras.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <memory>
#include <tuple>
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
        if (anchos_[c] < 0 && !formatos_[c] && MinimoEncabezado(c) <= LXW_DEF_COL_WIDTH) continue;
        worksheet_set_column(hoja, lxw_col_t(c), lxw_col_t(c), AnchoDe(c), formatos_[c]);
    }
}

double HojaEscrita::MinimoEncabezado(int columna) const {
    // In characters of the sheet's digit: bold letters take more than one.
    int letras = 0;
    for (const auto& f : filas_)
        if (columna < f.size() && f[columna].tipo == CeldaHoja::Tipo::Encabezado)
            for (const QString& palabra : f[columna].texto.split(u' ', Qt::SkipEmptyParts))
                letras = std::max<int>(letras, palabra.size());
    return letras > 0 ? letras * 1.2 + 1 : 0;
}

double HojaEscrita::AnchoDe(int columna) const {
    const double puesto = columna < anchos_.size() && anchos_[columna] >= 0 ? anchos_[columna] : LXW_DEF_COL_WIDTH;
    return std::max(puesto, MinimoEncabezado(columna));
}

int HojaEscrita::Columnas() const { return anchos_.size(); }

void EscribirVistaPrevia(const HojaEscrita& hoja, const QString& destino, bool apaisada) {
    // Made in memory and written whole: a full disk leaves no half preview.
    QByteArray memoria;
    QBuffer salida(&memoria);
    salida.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&salida);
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
    const QFontMetricsF medidaNegrita(negrita, &pdf);
    const int n = hoja.Columnas();
    QVector<double> ancho(n);
    for (int c = 0; c < n; ++c) ancho[c] = hoja.AnchoDe(c) * caracter + 5;
    // A header's words whole: "Vendedor" never goes on as "Vended" / "or".
    for (const auto& f : hoja.Filas())
        for (int c = 0; c < f.size() && c < n; ++c)
            if (f[c].tipo == CeldaHoja::Tipo::Encabezado)
                for (const QString& palabra : f[c].texto.split(u' ', Qt::SkipEmptyParts))
                    ancho[c] = std::max(ancho[c], medidaNegrita.horizontalAdvance(palabra) + 6);
    const QRectF pagina = QRectF(QPointF(0, 0), pdf.pageLayout().paintRect(QPageLayout::Point).size());
    auto sumar = [&] {
        double t = 0;
        for (double a : ancho) t += a;
        return t;
    };
    double total = sumar();
    if (total > pagina.width()) {
        // Too wide for the page at the sheet's widths (a screen's columns,
        // made for names of their full length): first no column wider than
        // what it holds, then the columns of text narrower, their texts going
        // on in more lines, down to their longest word; only then smaller
        // letters.
        const QFontMetricsF medida(fuente, &pdf);
        QVector<double> lleno(n, 0), palabra(n, 0);
        QVector<bool> texto(n, false);
        for (const auto& f : hoja.Filas())
            for (int c = 0; c < f.size() && c < n; ++c) {
                const CeldaHoja& k = f[c];
                if (k.texto.isEmpty() || k.tipo == CeldaHoja::Tipo::Titulo) continue;
                const QFontMetricsF& m = k.tipo == CeldaHoja::Tipo::Encabezado ? medidaNegrita : medida;
                lleno[c] = std::max(lleno[c], m.horizontalAdvance(k.texto) + 6);
                if (k.derecha) {
                    palabra[c] = std::max(palabra[c], m.horizontalAdvance(k.texto) + 6);
                    continue;
                }
                if (k.tipo == CeldaHoja::Tipo::Normal) texto[c] = true;
                for (const QString& w : k.texto.split(u' ', Qt::SkipEmptyParts))
                    palabra[c] = std::max(palabra[c], m.horizontalAdvance(w) + 6);
            }
        for (int c = 0; c < n; ++c)
            if (lleno[c] > 0) ancho[c] = std::min(ancho[c], std::max(lleno[c], palabra[c]));
        total = sumar();
        double cedible = 0;
        QVector<double> piso(n);
        for (int c = 0; c < n; ++c) {
            piso[c] = texto[c] ? std::min(ancho[c], std::max(palabra[c], 12 * caracter)) : ancho[c];
            cedible += ancho[c] - piso[c];
        }
        if (total > pagina.width() && cedible > 0) {
            const double parte = std::min(1.0, (total - pagina.width()) / cedible);
            for (int c = 0; c < n; ++c) ancho[c] -= (ancho[c] - piso[c]) * parte;
            total = sumar();
        }
    }
    // The columns on the page's width, the text shrunk down to 8 points at
    // the least; what still does not fit goes on in more bands of columns,
    // each printed after the one before (down, then over, as Excel prints).
    constexpr double kEscalaMinima = 8.0 / 11;
    const double escala = total > pagina.width() ? std::max(pagina.width() / total, kEscalaMinima) : 1.0;
    const double anchoBanda = pagina.width() / escala;
    QVector<std::pair<int, int>> bandas; // [desde, hasta)
    for (int c = 0; c < n;) {
        int hasta = c;
        double suma = 0;
        while (hasta < n && (hasta == c || suma + ancho[hasta] <= anchoBanda)) suma += ancho[hasta++];
        bandas.push_back({c, hasta});
        c = hasta;
    }
    if (bandas.isEmpty()) bandas.push_back({0, 0});
    p.scale(escala, escala);
    QVector<double> x(n + 1, 0); // the current band's column edges
    int desde = 0, hastaBanda = 0;
    const double alto = 15; // Excel's row at 11 points
    const double altoPagina = pagina.height() / escala;
    const double interlineado = std::max(medidaNegrita.lineSpacing(), QFontMetricsF(fuente, &pdf).lineSpacing());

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
        for (int c = desde; c < f.size() && c < hastaBanda; ++c) {
            const CeldaHoja& k = f[c];
            if (k.texto.isEmpty()) continue;
            // A text runs over the empty cells at its right, as Excel prints
            // it, up to the band's edge.
            int hasta = c + 1;
            if (!k.derecha && k.tipo != CeldaHoja::Tipo::Encabezado)
                while (hasta < hastaBanda && (hasta >= f.size() || f[hasta].texto.isEmpty())) ++hasta;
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
        for (int c = desde; c < f.size() && c < hastaBanda; ++c) {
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
    for (int b = 0; b < bandas.size(); ++b) {
        std::tie(desde, hastaBanda) = bandas[b];
        // A column wider than the page is cut to it (its text goes on in more lines).
        x[desde] = 0;
        for (int c = desde; c < hastaBanda; ++c) x[c + 1] = x[c] + std::min(ancho[c], anchoBanda);
        if (b > 0) pdf.newPage();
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
    }
    if (!p.end()) throw std::runtime_error(("No se pudo escribir " + destino).toStdString());
    QString dicho;
    if (!Carpetas::GuardarArchivo(destino, memoria, "No se pudo escribir " + destino, "EscribirVistaPrevia", &dicho))
        throw std::runtime_error(dicho.toStdString());
}
