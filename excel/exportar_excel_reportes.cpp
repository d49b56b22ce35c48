#include "exportar_excel_reportes.h"

#include "abrir_escritorio.h"
#include "cartel.h"
#include "dialogos.h"
#include "exportar_excel.h"
#include "formatos.h"
#include "hoja_escrita.h"
#include "registro_errores.h"
#include "utilidades.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <xlsxwriter.h>
#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace ModExportarExcel {
namespace {

constexpr lxw_color_t kAzul = 0x0000FF;   // colour index 5
constexpr lxw_color_t kRojo = 0xFF0000;

std::atomic_bool gEnCurso{false};

Abridor& AbridorActual() {
    static Abridor a = AbridorDelEscritorio();
    return a;
}

// One export at a time: the second is told and refused.
class Turno {
public:
    Turno() : ok_(!gEnCurso.exchange(true)) {}
    ~Turno() { if (ok_) gEnCurso = false; }
    bool Ok() const { return ok_; }
private:
    bool ok_;
};

bool TurnoOcupado(const Turno& t) {
    if (t.Ok()) return false;
    MsgBox("Ya hay una exportación a Excel en curso.", Estilo::Exclamacion, "Exportando a Excel");
    return true;
}

void MostrarFallo(const std::exception& e, const QString& rutina) {
    MuestraError(ErrorDeExcepcion(e), Estilo::SoloAceptar, rutina);
}

lxw_format* Formato(lxw_workbook* wb, const char* numero = nullptr, bool negrita = false) {
    lxw_format* f = workbook_add_format(wb);
    format_set_font_size(f, 11);
    if (numero) format_set_num_format(f, numero);
    if (negrita) format_set_bold(f);
    return f;
}

// Title, subtitle and date, then the blue header row; returns its 0-based row.
// titulos[i]/anchos[i] belong to sheet column i (1-based, 0 unused).
int EncabezadoExcel(lxw_workbook* wb, lxw_worksheet* hoja, HojaEscrita& escrita, const QString& titulo,
                    const QString& subtitulo, const QStringList& titulos, const QVector<int>& anchos) {
    const int n = titulos.size(); // columns 1 .. n-1
    int r = 0;
    lxw_format* rojo = Formato(wb, nullptr, true);
    format_set_font_color(rojo, kRojo);
    auto escribirTitulo = [&](int fila, int col, const QString& t) {
        worksheet_write_string(hoja, fila, lxw_col_t(col), TextoCelda(t).constData(), rojo);
        escrita.Poner(fila, col, {TextoMostradoEnCelda(t), false, CeldaHoja::Tipo::Titulo});
    };
    if (!titulo.isEmpty()) {
        escribirTitulo(r, 1, titulo);
        // The date stands above the last header column, never over the title.
        escribirTitulo(r, std::max(n - 2, 2), QDate::currentDate().toString("dd/MM"));
        ++r;
    }
    if (!subtitulo.isEmpty()) {
        escribirTitulo(r, 0, subtitulo);
        ++r;
    }
    lxw_format* enc = Formato(wb, nullptr, true);
    format_set_font_color(enc, LXW_COLOR_WHITE);
    format_set_pattern(enc, LXW_PATTERN_SOLID);
    format_set_bg_color(enc, kAzul);
    format_set_border(enc, LXW_BORDER_THIN);
    for (int i = 1; i < n; ++i) {
        worksheet_write_string(hoja, r, lxw_col_t(i - 1), TextoCelda(titulos[i]).constData(), enc);
        escrita.Poner(r, i - 1, {TextoMostradoEnCelda(titulos[i]), false, CeldaHoja::Tipo::Encabezado});
        const int px = anchos.value(i);
        if (px >= 0) escrita.Ancho(i - 1, AnchoColumna(px));
    }
    escrita.filaEncabezado = r;
    return r;
}

// "dd/mm/yyyy" with a two-digit day (a one-digit day is not taken as a date).
QDate FechaDeCelda(const QString& t) {
    static const QRegularExpression dmy(R"(^(\d{2,})/(\d{1,2})/(\d{4})$)");
    const auto m = dmy.match(t);
    if (!m.hasMatch()) return {};
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

struct FormatosCelda {
    lxw_format* importe;
    lxw_format* fecha;
    lxw_format* general;
};

void EscribirTexto(lxw_worksheet* hoja, HojaEscrita& escrita, int r, int c, const QString& t, lxw_format* f) {
    worksheet_write_string(hoja, r, lxw_col_t(c), TextoCelda(t).constData(), f);
    escrita.Poner(r, c, {TextoMostradoEnCelda(t)});
}

// The banner of an export, without Cancel: shown at its first cell and then
// at most ten times a second (a repaint per cell would cost more than the
// cell), closed on every way out.
class CartelExportacion {
public:
    CartelExportacion() { gCartel().CartelInicio("Exportando a Excel", 0); }
    ~CartelExportacion() { gCartel().CartelCerrar(); }
    void Mostrar(const QString& linea3) {
        if (reloj_.isValid() && reloj_.elapsed() < 100) return;
        reloj_.start();
        bool cancelado = false;
        gCartel().CartelMostrar(cancelado, QString("Exportando a Excel"), QString("Espere Por Favor"), linea3);
    }

private:
    QElapsedTimer reloj_;
};

} // namespace

bool LeerImporteCelda(const QString& texto, Moneda& importe) {
    bool digito = false;
    for (QChar ch : texto)
        if (ch.isDigit()) { digito = true; break; }
    if (!digito) return false;
    try {
        importe = Moneda::DesdeTexto(texto);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

// A cell as the forms show it: an amount goes out as a number with the
// amount format ("380.900,50", "18500", "0,00", "-150.000,00"), so a sum of
// the column counts credits and zeros too; a date as a date (a written
// workbook does not turn texts into numbers or dates by itself, as Excel did
// with the texts it was given); anything else stays the text the form shows.
// True when it was a date.
bool EscribirCelda(lxw_worksheet* hoja, HojaEscrita& escrita, int r, int c, const QString& valor,
                   const FormatosCelda& f) {
    const QString t = valor.trimmed();
    const QDate d = FechaDeCelda(t);
    if (d.isValid()) {
        lxw_datetime x{};
        x.year = d.year(); x.month = d.month(); x.day = d.day();
        worksheet_write_datetime(hoja, r, lxw_col_t(c), &x, f.fecha);
        escrita.Poner(r, c, {d.toString("dd/MM/yyyy"), true});
        return true;
    }
    Moneda m;
    if (LeerImporteCelda(t, m)) {
        worksheet_write_number(hoja, r, lxw_col_t(c), m.ADouble(), f.importe);
        escrita.Poner(r, c, {FmtMoneda(m, 2, true), true});
        return false;
    }
    EscribirTexto(hoja, escrita, r, c, t, f.general);
    return false;
}

void FormatoColumnasFecha(lxw_workbook* wb, HojaEscrita& escrita, std::initializer_list<int> cols, const char* formato) {
    lxw_format* f = nullptr;
    for (int c : cols) {
        if (c <= 0) continue;
        if (!f) f = Formato(wb, formato);
        escrita.Formato(c - 1, f);
    }
}

// The opener tells its own failure, naming the file by its kind; the files
// of one export (the workbook, its preview) are told in one box.
void Abrir(const QStringList& archivos) {
    if (!AbridorActual()) {
        AvisarNoSeAbrio(archivos.value(0), QString::fromUtf8("No hay con qué abrirlo."), "Exportando a Excel");
        return;
    }
    AperturasJuntas juntas("Exportando a Excel");
    for (const QString& a : archivos) AbridorActual()(a);
}

// The workbook and, with preview, the sheet drawn as it prints beside it.
void AbrirConVistaPrevia(const HojaEscrita& escrita, const QString& libro, bool preview, bool apaisada) {
    if (!preview) return Abrir({libro});
    const QString pdf = libro.left(libro.lastIndexOf(u'.')) + "_vista_previa.pdf";
    EscribirVistaPrevia(escrita, pdf, apaisada);
    Abrir({libro, pdf});
}

} // namespace

void EstablecerAbridor(Abridor a) { AbridorActual() = std::move(a); }

Abridor AbridorDelEscritorio() {
    return [](const QString& archivo) { return AbrirConElEscritorio(archivo, "Exportando a Excel"); };
}

QString LetraColumna(int indice) {
    if (indice < 0) throw std::out_of_range("LetraColumna: índice fuera del intervalo");
    return ExportadorExcel::LetraColumna(indice);
}

double AnchoColumna(int pixeles) { return std::min(pixeles * 15 / 90.0, 255.0); }

QString ExportaExcelHFlexGrid(const GrillaExportar& g, bool preview, const QString& titulo, const QString& titulo1,
                              int colFecha1, int colFecha2, int colFecha3) {
    Turno turno;
    if (TurnoOcupado(turno)) return {};
    try {
        QVector<int> columnas; // grid columns exported
        QStringList titulos{QString()};
        QVector<int> anchos{0};
        for (int c = 0; c < g.Cols(); ++c) {
            if (g.anchos[c] != 0) { // hidden columns have no width
                columnas << c;
                titulos << g.Texto(0, c);
                anchos << g.anchos[c];
            }
        }
        LibroExcel libro(DestinoTemporalExcel(), false);
        HojaEscrita escrita;
        const int h = EncabezadoExcel(libro.wb(), libro.hoja(), escrita, titulo, titulo1, titulos, anchos);
        FormatoColumnasFecha(libro.wb(), escrita, {colFecha1, colFecha2, colFecha3}, "d/m/yyyy;@");
        const FormatosCelda f{Formato(libro.wb(), "#,##0.00"), Formato(libro.wb(), "dd/mm/yyyy"), Formato(libro.wb())};
        {
            CartelExportacion cartel;
            // Every data row goes out right under the header, whatever the title.
            for (int r = 1; r < g.Rows(); ++r)
                for (int k = 0; k < columnas.size(); ++k) {
                    cartel.Mostrar(QStringLiteral("%1 de %2").arg(r).arg(g.Rows() - 1));
                    EscribirCelda(libro.hoja(), escrita, h + r, k, g.Texto(r, columnas[k]), f);
                }
        }
        escrita.Aplicar(libro.hoja());
        const QString archivo = libro.Cerrar();
        AbrirConVistaPrevia(escrita, archivo, preview, false);
        return archivo;
    } catch (const std::exception& e) {
        MostrarFallo(e, "ExportaExcelHFlexGrid");
        return {};
    }
}

QString ExportaExcelListView(const ListaExportar& l, bool preview, bool soloTildados, int colFecha1, int colFecha2,
                             int colFecha3) {
    Turno turno;
    if (TurnoOcupado(turno)) return {};
    try {
        // Every column the operator can see goes out, in screen order, under
        // its own header; only hidden (zero-width) columns are left out.
        QVector<int> columnas; // header indexes, by screen position
        for (int c = 0; c < l.encabezados.size(); ++c)
            if (l.encabezados[c].ancho > 0) columnas << c;
        std::stable_sort(columnas.begin(), columnas.end(), [&](int a, int b) {
            return l.encabezados[a].posicion < l.encabezados[b].posicion;
        });
        QVector<int> hojaDe(l.encabezados.size(), -1); // 0-based sheet column of each header
        QStringList titulos{QString()};
        QVector<int> anchos{0};
        for (int k = 0; k < columnas.size(); ++k) {
            hojaDe[columnas[k]] = k;
            titulos << l.encabezados[columnas[k]].texto;
            anchos << l.encabezados[columnas[k]].ancho;
        }
        titulos << QString(); // the header row ends with one empty blue cell
        anchos << -1;
        LibroExcel libro(DestinoTemporalExcel(), false);
        if (preview) worksheet_set_landscape(libro.hoja());
        HojaEscrita escrita;
        EncabezadoExcel(libro.wb(), libro.hoja(), escrita, {}, {}, titulos, anchos);
        FormatoColumnasFecha(libro.wb(), escrita, {colFecha1, colFecha2, colFecha3}, "dd/mm/yyyy");
        // A date column, or a date written, fits the columns to what they
        // hold once the sheet is complete.
        bool autoajustar = colFecha1 >= 0 || colFecha2 >= 0 || colFecha3 >= 0;
        const FormatosCelda f{Formato(libro.wb(), "#,##0.00"), Formato(libro.wb(), "dd/mm/yyyy"), Formato(libro.wb())};
        {
            CartelExportacion cartel;
            int n = 1;
            for (const auto& item : l.items) {
                if (soloTildados && !item.tildado) continue;
                ++n;
                const int fila = n; // 0-based: sheet row n + 1; row 2 stays empty
                for (int c = 0; c < l.encabezados.size(); ++c) {
                    const QString t = item.textos.value(c);
                    if (c >= 1) cartel.Mostrar(TextoMostradoEnCelda(t.trimmed())); // a stored name, in its order, on one line
                    if (hojaDe[c] < 0) continue;
                    if (c == 0 || l.encabezados[c].codigos) {
                        EscribirTexto(libro.hoja(), escrita, fila, hojaDe[c], t.trimmed(), f.general);
                    } else if (EscribirCelda(libro.hoja(), escrita, fila, hojaDe[c], t, f)) {
                        escrita.Formato(hojaDe[c], f.fecha);
                        autoajustar = true;
                    }
                }
            }
        }
        if (autoajustar) escrita.Autoajustar();
        escrita.Aplicar(libro.hoja());
        const QString archivo = libro.Cerrar();
        AbrirConVistaPrevia(escrita, archivo, preview, true);
        return archivo;
    } catch (const std::exception& e) {
        MostrarFallo(e, "ExportaExcelListView");
        return {};
    }
}

QString ExportarExcelPorRS(ConexionDatos& c, const QString& sql, const QVariantList& valores, bool preview,
                           const QString& titulo, const QString& titulo1, const QString& nombre,
                           const QString& camposTotaliza, const PintorProgreso& picMsg,
                           const QVector<int>& anchos) {
    Turno turno;
    if (TurnoOcupado(turno)) return {};
    // The banner closes on every way out.
    struct Banner {
        bool abierto = false;
        ~Banner() { if (abierto) gCartel().CartelCerrar(); }
    } banner;
    try {
        ExportadorExcel x(c);
        bool cancelado = false;
        QElapsedTimer reloj;
        // Progress at most ten times a second: a repaint per cell would cost
        // more than the cell.
        x.progreso = [&](qint64 leidos, qint64 total) {
            if (reloj.isValid() && reloj.elapsed() < 100 && leidos != total) return;
            reloj.start();
            if (picMsg) {
                const double pct = total > 0 ? leidos * 100.0 / total : 0;
                picMsg(pct, titulo + QStringLiteral(" Leidos: %1 DE %2 Avance: ").arg(leidos).arg(total));
                return;
            }
            if (!banner.abierto) {
                gCartel().CartelInicio("Exportando a Excel", 1);
                banner.abierto = true;
            }
            gCartel().CartelMostrar(cancelado, QString("Exportando a Excel"), QString("Espere Por Favor"),
                                    QStringLiteral("%1 de %2").arg(leidos).arg(total));
        };
        x.cancelar = [&] { return cancelado; };
        OpcionesExportacion o;
        o.preview = preview || nombre.trimmed().isEmpty();
        o.titulo = titulo;
        o.subtitulo = titulo1;
        o.nombre = nombre;
        o.camposTotaliza = camposTotaliza;
        o.anchos = anchos;
        const QString archivo = x.Exportar(sql, valores, o);
        if (archivo.isEmpty()) return {};
        if (o.preview) Abrir({archivo});
        return archivo;
    } catch (const std::exception& e) {
        if (banner.abierto) {
            gCartel().CartelCerrar();
            banner.abierto = false;
        }
        MostrarFallo(e, "ExportarExcelPorRS");
        return {};
    }
}

} // namespace ModExportarExcel
