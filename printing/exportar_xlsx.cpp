/*
 * Turns the laid-out pages into one sheet by reducing free placement to a grid. A first pass over
 * the whole document fixes the columns from the anchors of its texts; a second goes line by line,
 * gathers the texts into cells, splits captions from amounts and writes one row. Formats come from
 * a cache tied to the workbook, while column widths and page breaks are collected on the way and
 * set once all rows are in. The workbook is closed last, and only then is the result true.
 */
#include "exportar_xlsx.h"

#include "exportar_excel.h"
#include "lineas_documento.h"
#include "texto_aislado.h"
#include "texto_cortado.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>
#include <xlsxwriter.h>

namespace Reportes {

// Accepts a point only as a thousands mark in full groups of three and a comma only before
// decimals: "1.234,56" gives 1234.56 with 2 decimals and grouping, while "1.23" and "007" are
// refused. On a refused text the three outputs keep what the caller put in them.
bool ImporteImpreso(const QString& texto, double& valor, int& decimales, bool& agrupado) {
    static const QRegularExpression re(R"(^(-?)(0|[1-9]\d{0,2}(?:\.\d{3})+|[1-9]\d*)(?:,(\d+))?$)");
    const auto m = re.match(texto.trimmed());
    if (!m.hasMatch()) return false;
    agrupado = m.captured(2).contains('.');
    decimales = int(m.captured(3).size());
    bool ok = false;
    valor = (m.captured(1) + QString(m.captured(2)).remove('.') + (decimales ? "." + m.captured(3) : QString()))
                .toDouble(&ok);
    return ok;
}

namespace {

constexpr double kColumnaMm = 2.0; // places nearer than this share a column

// One column per distinct place of the texts, left to right.
class Columnas {
public:
    explicit Columnas(const Documento& doc) {
        std::vector<double> anclas;
        for (const Pagina& p : doc.paginas)
            for (const Trazo& t : p.trazos)
                if (t.tipo == Trazo::Tipo::Texto && !t.texto.trimmed().isEmpty()) anclas.push_back(Ancla(t));
        std::sort(anclas.begin(), anclas.end());
        // The distance is measured from the column's start, not from the previous text, so a run
        // of close texts can't stretch a column: anchors 10, 11.5 and 12.5 give columns at 10 and
        // 12.5.
        for (double a : anclas)
            if (inicios_.empty() || a - inicios_.back() >= kColumnaMm) inicios_.push_back(a);
    }
    // Finds the last column starting at or before the anchor. The maximum keeps the result at 0
    // for a place left of the first column or a document without texts, as can happen with
    // pictures, which make no columns.
    int De(double ancla) const {
        const auto it = std::upper_bound(inicios_.begin(), inicios_.end(), ancla + 1e-9);
        return std::max(0, int(it - inicios_.begin()) - 1);
    }

private:
    std::vector<double> inicios_;
};

class Formatos {
public:
    explicit Formatos(lxw_workbook* wb) : wb_(wb) {}
    lxw_format* De(const Trazo& t, const QString& numero) {
        // A text the page prints on more than one line wraps in its cell too.
        const bool partir = t.ajustar || t.texto.contains('\n') || t.lineas.size() > 1;
        const QString clave = QString("%1|%2|%3|%4|%5|%6|%7")
                                  .arg(t.fuente)
                                  .arg(t.puntos)
                                  .arg(t.negrita)
                                  .arg(t.cursiva)
                                  .arg(int(t.alineacion))
                                  .arg(numero)
                                  .arg(partir);
        // A new key yields a null pointer through the reference, and the format made below is
        // stored by assigning to it. The formats belong to the workbook, so this object must not
        // be used after it closes.
        lxw_format*& f = cache_[clave];
        if (f) return f;
        f = workbook_add_format(wb_);
        if (!t.fuente.trimmed().isEmpty()) format_set_font_name(f, t.fuente.trimmed().toUtf8().constData());
        if (t.puntos > 0) format_set_font_size(f, t.puntos);
        if (t.negrita) format_set_bold(f);
        if (t.cursiva) format_set_italic(f);
        if (t.alineacion == Alineacion::Derecha) format_set_align(f, LXW_ALIGN_RIGHT);
        else if (t.alineacion == Alineacion::Centro) format_set_align(f, LXW_ALIGN_CENTER);
        if (!numero.isEmpty()) format_set_num_format(f, numero.toUtf8().constData());
        if (partir) format_set_text_wrap(f);
        return f;
    }

private:
    lxw_workbook* wb_;
    QHash<QString, lxw_format*> cache_;
};

// Format codes in a workbook are written with a comma for thousands and a point for decimals in
// any locale: 2 decimals with grouping give "#,##0.00".
QString FormatoNumero(int decimales, bool agrupado) {
    QString f = agrupado ? "#,##0" : "0";
    if (decimales > 0) f += "." + QString(decimales, '0');
    return f;
}

// Sheet names: at most 31 characters, none of []:*?/\ .
QString NombreHoja(const QString& nombre) {
    QString n = nombre;
    for (QChar& c : n)
        if (QStringLiteral("[]:*?/\\").contains(c)) c = '_';
    n = CortarTexto(n.trimmed(), 31);
    return n.isEmpty() ? QStringLiteral("Hoja1") : n;
}

// What one row holds in one column. The pointer is borrowed from the page and gives the cell its
// format and alignment, also for later texts joined to it.
struct Celda {
    const Trazo* primero = nullptr;
    QString texto;
    // Only a count of 1 lets the cell be split or become a number; a caption moved out gets 0 and
    // so is written as text.
    int trazos = 0;
};

// A right-aligned caption and amount in one text ("A cuenta 0,00"): the
// amount keeps the text's column, the caption moves to a free column on its
// left, where the text's box begins when it can. Only what reads as money
// moves: decimals, thousands or a bare zero; "Hoja 1 de 2" or a CAE number
// stays as printed.
void SepararRotulos(std::map<int, Celda>& celdas, const Columnas& columnas) {
    // The greedy first group leaves only the last word to the second: "TOTAL $ 1.234,56" splits
    // into "TOTAL $" and "1.234,56".
    static const QRegularExpression re(R"(^(.*\S)\s+(\S+)$)");
    // Added to the line after the loop, so the walk meets only original cells; the free test
    // therefore looks at both the line and this list.
    std::vector<std::pair<int, Celda>> rotulos;
    for (auto& [col, c] : celdas) {
        if (c.trazos != 1 || c.primero->alineacion != Alineacion::Derecha || c.texto.contains('\n')) continue;
        const auto m = re.match(c.texto.trimmed());
        double valor = 0;
        int decimales = 0;
        bool agrupado = false;
        if (!m.hasMatch() || !ImporteImpreso(m.captured(2), valor, decimales, agrupado)) continue;
        if (decimales == 0 && !agrupado && m.captured(2) != "0") continue;
        int destino = -1;
        for (int candidata : {columnas.De(c.primero->rect.left()), col - 1}) {
            const bool libre = candidata >= 0 && candidata < col && !celdas.count(candidata) &&
                               std::none_of(rotulos.begin(), rotulos.end(), [&](const auto& r) { return r.first == candidata; });
            if (libre) {
                destino = candidata;
                break;
            }
        }
        if (destino < 0) continue;
        rotulos.push_back({destino, Celda{c.primero, m.captured(1), 0}});
        c.texto = m.captured(2);
    }
    for (auto& [col, c] : rotulos) celdas[col] = c;
}

} // namespace

bool ExportarXlsx(const Documento& doc, const QString& ruta, QString* fallo) {
    if (doc.paginas.isEmpty()) {
        if (fallo) *fallo = "No se pudo generar el archivo " + ruta + QString::fromUtf8(": el reporte no tiene páginas");
        return false;
    }
    std::vector<QByteArray> imagenes; // kept alive until the workbook is closed
    try {
        // Written beside the target and moved into place: a failure leaves no half file.
        LibroExcel libro(ruta, false, {});
        lxw_workbook* wb = libro.wb();
        lxw_worksheet* ws = workbook_add_worksheet(wb, NombreHoja(doc.nombre).toUtf8().constData());
        if (!ws) ws = workbook_add_worksheet(wb, nullptr);
        const Columnas columnas(doc);
        Formatos formatos(wb);
        std::map<int, int> anchos;
        std::vector<lxw_row_t> saltos;
        lxw_row_t fila = 0;
        for (const Pagina& pagina : doc.paginas) {
            // The break's number is the count of rows above it. A worksheet takes at most 1023 of
            // them; further pages follow on without one.
            if (fila > 0 && saltos.size() < 1023) saltos.push_back(fila);
            for (const LineaDocumento& l : LineasDePagina(pagina)) {
                std::map<int, Celda> celdas;
                for (const Trazo* t : l.trazos) {
                    if (t->tipo == Trazo::Tipo::Imagen) {
                        QImage img;
                        if (!img.loadFromData(t->imagen) || img.isNull()) continue;
                        QByteArray png;
                        QBuffer b(&png);
                        b.open(QIODevice::WriteOnly);
                        img.save(&b, "PNG");
                        imagenes.push_back(png);
                        lxw_image_options o{};
                        // Millimetres to pixels at 96 per inch, over the picture's own pixels:
                        // 50.8 mm for 384 pixels is 192 / 384 = 0.5.
                        o.x_scale = t->rect.width() / 25.4 * 96.0 / img.width();
                        o.y_scale = t->rect.height() / 25.4 * 96.0 / img.height();
                        worksheet_insert_image_buffer_opt(ws, fila, lxw_col_t(columnas.De(t->rect.left())),
                                                          reinterpret_cast<const unsigned char*>(imagenes.back().constData()),
                                                          size_t(imagenes.back().size()), &o);
                        continue;
                    }
                    Celda& c = celdas[columnas.De(Ancla(*t))];
                    if (!c.primero) c.primero = t;
                    c.texto = c.texto.isEmpty() ? t->texto : c.texto + " " + t->texto;
                    ++c.trazos;
                }
                SepararRotulos(celdas, columnas);
                for (const auto& [col, c] : celdas) {
                    double valor = 0;
                    int decimales = 0;
                    bool agrupado = false;
                    const bool numero = c.primero->alineacion == Alineacion::Derecha && c.trazos == 1 &&
                                        ImporteImpreso(c.texto, valor, decimales, agrupado);
                    if (numero) {
                        worksheet_write_number(ws, fila, lxw_col_t(col), valor,
                                               formatos.De(*c.primero, FormatoNumero(decimales, agrupado)));
                    } else {
                        // Stored values already hold their breaks as marks (the
                        // layout put them so); the lines left are the document's own.
                        worksheet_write_string(ws, fila, lxw_col_t(col), TextoAislado(c.texto).toUtf8().constData(),
                                               formatos.De(*c.primero, QString()));
                    }
                    int largo = 0;
                    for (const QString& parte : c.texto.split('\n')) largo = std::max(largo, int(parte.size()));
                    anchos[col] = std::max(anchos[col], largo);
                }
                ++fila;
            }
        }
        // Widths are in characters, with 2 spare and held between 4 and 60: a longest line of 10
        // gives 12, one of 80 gives 60.
        for (const auto& [col, largo] : anchos)
            worksheet_set_column(ws, lxw_col_t(col), lxw_col_t(col), std::clamp(largo + 2, 4, 60), nullptr);
        if (!saltos.empty()) {
            // The library reads the break list up to a zero, so it must end with one.
            saltos.push_back(0);
            worksheet_set_h_pagebreaks(ws, saltos.data());
        }
        libro.Cerrar();
        return true;
    } catch (const std::runtime_error& e) {
        // The workbook could not be written; no file is left. Why, in the
        // operator's words (the library's went to the log).
        if (fallo) *fallo = QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace Reportes
