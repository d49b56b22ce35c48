/*
 * Runs a query and writes its rows to an .xlsx workbook through libxlsxwriter, giving back the
 * path, or an empty string when there are no rows. Data goes one way: recordset, a cell kind
 * chosen per value, sheet, temporary file, final name. Sheet rows are written strictly downwards
 * (title, subtitle, header, data, totals) because the workbook runs in constant-memory mode. A
 * field's recordset index is also its sheet column, and sums kept while the rows go by feed the
 * totals. Two callbacks let the caller cancel between rows and follow the progress.
 */
#include "exportar_excel.h"

#include "carpetas.h"
#include "moneda.h"
#include "recordset.h"
#include "sql_grilla.h"
#include "utilidades.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUuid>
#include <xlsxwriter.h>
#include <stdexcept>

namespace {

constexpr lxw_color_t kGris = 0xC0C0C0;   // colour index 15
constexpr lxw_color_t kAzul = 0x0000FF;   // colour index 5
constexpr lxw_color_t kRojo = 0xFF0000;

// Entero sets no number format in Formatos::De, so it looks like General; Negrita is used for the
// totals.
enum class Clase { General, Entero, Decimal, Texto, Fecha, FechaHora, Negrita };

// One format per kind of cell and fill, made on first use.
class Formatos {
public:
    explicit Formatos(lxw_workbook* wb) : wb_(wb) {}
    // The key packs class and fill: Fecha is 4, so shaded it is 4 * 2 + 1 = 9. The formats belong
    // to the workbook, which frees them on closing: no pointer from here may be used after
    // workbook_close.
    lxw_format* De(Clase clase, bool gris) {
        const int k = int(clase) * 2 + (gris ? 1 : 0);
        auto it = cache_.find(k);
        if (it != cache_.end()) return *it;
        lxw_format* f = workbook_add_format(wb_);
        format_set_font_size(f, 11);
        switch (clase) {
        case Clase::Decimal: format_set_num_format(f, "#,##0.00"); break;
        case Clase::Texto: format_set_num_format(f, "@"); break;
        case Clase::Fecha: format_set_num_format(f, "dd/mm/yyyy"); break;
        case Clase::FechaHora: format_set_num_format(f, "dd/mm/yyyy hh:mm:ss"); break;
        case Clase::Negrita: format_set_bold(f); break;
        default: break;
        }
        if (gris) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, kGris);
        }
        cache_.insert(k, f);
        return f;
    }

private:
    lxw_workbook* wb_;
    QHash<int, lxw_format*> cache_;
};

// Needs a valid date; milliseconds are dropped.
lxw_datetime FechaExcel(const QDateTime& d) {
    lxw_datetime x{};
    x.year = d.date().year();
    x.month = d.date().month();
    x.day = d.date().day();
    x.hour = d.time().hour();
    x.min = d.time().minute();
    x.sec = d.time().second();
    return x;
}

// A date read from a text value: ISO as the engines give it, or dd/mm/yyyy.
QDateTime FechaDeTexto(const QString& t) {
    // The shape is tested before parsing, so texts such as "2024-03" or "1/2" are not taken for
    // dates, while "5/3/2024 8:05" and "2024-03-05T10:20" go on to the parser. An invalid result
    // tells the caller to write plain text.
    static const QRegularExpression iso(R"(^\d{4}-\d{2}-\d{2}([ T]\d{2}:\d{2}(:\d{2}(\.\d+)?)?)?$)");
    static const QRegularExpression dmy(R"(^\d{1,2}/\d{1,2}/\d{4}( \d{1,2}:\d{2}(:\d{2})?)?$)");
    const QString s = t.trimmed();
    if (iso.match(s).hasMatch() || dmy.match(s).hasMatch()) return FechaHoraDeVariant(s);
    return {};
}

// Decides by the value itself when the field's declared type is neither a number nor text.
bool EsNumeroVariant(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
        return true;
    default: return false;
    }
}

} // namespace

QString ExportadorExcel::LetraColumna(int indice) {
    if (indice < 0) return QString();
    QString s;
    // Base 26 without a zero digit, hence the n - 1. Index 25 gives "Z"; index 26 gives n = 27,
    // remainder 0 (A), then n = 1, A again: "AA".
    int n = indice + 1;
    while (n > 0) {
        const int r = (n - 1) % 26;
        s.prepend(QChar(u'A' + r));
        n = (n - 1) / 26;
    }
    return s;
}

QString ExportadorExcel::Exportar(const QString& sql, const QVariantList& valores, const OpcionesExportacion& o) {
    cancelado_ = false;
    filas_ = 0;
    // Opened before any file is made, so an empty result leaves nothing on disk.
    auto rs = c_.AbrirRecordset(sql, valores);
    if (rs->Fin()) return QString();

    qint64 total = 0;
    if (SqlGrilla::EsConsulta(sql)) {
        try {
            QString base = c_.AdaptarSQL(sql.trimmed());
            // The order does not change a count, and some engines refuse ORDER BY inside a
            // subquery. With a limit the query is left whole.
            if (!SqlGrilla::TieneLimite(base)) base = SqlGrilla::SinOrderBy(base);
            total = c_.Escalar("SELECT COUNT(*) FROM (" + base + ") Exportacion", valores).toLongLong();
        } catch (const std::exception&) {
            total = 0; // the progress then shows the rows read alone
        }
    }

    // The new workbook goes to a file of its own; the target is replaced
    // only when it is complete.
    const bool aArchivo = !o.preview && !o.nombre.trimmed().isEmpty();
    QString destino;
    if (aArchivo) {
        destino = QFileInfo(o.nombre.trimmed()).absoluteFilePath();
    } else {
        destino = Carpetas::TemporalPrivada() + QStringLiteral("Exportacion_%1.xlsx")
                                                    .arg(QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss_zzz"));
    }
    // Beside the target, so the final rename stays on one volume; the random part keeps two
    // exports to the same target apart.
    const QString temporal = destino + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128).left(8) +
                             QStringLiteral(".tmp");

    lxw_workbook_options opciones{};
    // A row is flushed to disk as soon as a later one begins, so memory stays flat but no earlier
    // row can be written again.
    opciones.constant_memory = LXW_TRUE;
    const QByteArray rutaTemp = QFile::encodeName(temporal);
    lxw_workbook* wb = workbook_new_opt(rutaTemp.constData(), &opciones);
    if (!wb) throw std::runtime_error("No se pudo crear el libro " + temporal.toStdString());
    lxw_worksheet* hoja = workbook_add_worksheet(wb, "Hoja1");
    workbook_add_worksheet(wb, "Hoja2"); // the workbook always has two sheets
    Formatos fmt(wb);

    const int nCampos = rs->CantidadCampos();
    QVector<int> rotulados; // fields that get a header label (all but "ID")
    // The ID values are still written below; that field just gets no label and no width.
    for (int i = 0; i < nCampos; ++i)
        if (rs->Campo(i).nombre.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0) rotulados << i;
    const int t = rotulados.size();
    QStringList nombres;
    // One name per field, ID included, so positions match the recordset. A non-empty heading given
    // for that position wins over the query's own name.
    for (int i = 0; i < nCampos; ++i)
        nombres << (i < o.encabezados.size() && !o.encabezados[i].isEmpty()
                        ? o.encabezados[i]
                        : SqlGrilla::NombreComoEscrito(sql, rs->Campo(i).nombre, c_.motor() == Motor::PostgreSQL));

    // Title block.
    int f = 0; // 0-based sheet row
    if (!o.titulo.isEmpty()) {
        lxw_format* rojo = workbook_add_format(wb);
        format_set_font_color(rojo, kRojo);
        format_set_bold(rojo);
        format_set_font_size(rojo, 11);
        worksheet_write_string(hoja, f, 1, o.titulo.toUtf8().constData(), rojo);
        // The date goes to the last labelled column, past the title when they meet.
        const int colFecha = t == 2 ? 2 : (t > 0 ? t - 1 : 2);
        // With five labelled fields this is column 4. With two it would be column 1, the title's
        // own, so column 2 is used.
        worksheet_write_string(hoja, f, lxw_col_t(colFecha), QDate::currentDate().toString("dd/MM").toUtf8().constData(),
                               rojo);
        ++f;
    }
    if (!o.subtitulo.isEmpty()) {
        lxw_format* rojo = workbook_add_format(wb);
        format_set_font_color(rojo, kRojo);
        format_set_bold(rojo);
        format_set_font_size(rojo, 11);
        worksheet_write_string(hoja, f, 0, o.subtitulo.toUtf8().constData(), rojo);
        ++f;
    }
    // Header row: each label stands over its own field's values.
    lxw_format* encabezado = workbook_add_format(wb);
    format_set_font_size(encabezado, 11);
    format_set_bold(encabezado);
    format_set_font_color(encabezado, LXW_COLOR_WHITE);
    format_set_pattern(encabezado, LXW_PATTERN_SOLID);
    format_set_bg_color(encabezado, kAzul);
    format_set_border(encabezado, LXW_BORDER_THIN);
    for (int i : rotulados) {
        worksheet_write_string(hoja, f, lxw_col_t(i), nombres[i].toUtf8().constData(), encabezado);
        // The width is in characters: sizes up to 500 give 5.6, 1800 gives 20, and 255 is the
        // widest Excel accepts.
        const int tam = std::max(rs->Campo(i).tamano, 500);
        worksheet_set_column(hoja, lxw_col_t(i), lxw_col_t(i), std::min(tam / 90.0, 255.0), nullptr);
    }
    const int filaEncabezado = f; // 0-based
    QVector<Moneda> sumas(nCampos);

    // Rows.
    int r = filaEncabezado;
    for (; !rs->Fin(); rs->Siguiente()) {
        // A cancelled export still closes and delivers the rows written so far, without totals;
        // cancelado_ tells the two outcomes apart.
        if (cancelar && cancelar()) { cancelado_ = true; break; }
        ++r;
        ++filas_;
        const bool gris = (r % 2) == 0; // odd 1-based sheet rows are shaded
        for (int i = 0; i < nCampos; ++i) {
            const QVariant v = rs->Valor(i);
            const TipoDato tipo = rs->Campo(i).tipo;
            const lxw_col_t col = lxw_col_t(i);
            if (v.isNull() || !v.isValid()) {
                // A blank with a format is still a cell, so the shading runs unbroken across the
                // row.
                worksheet_write_blank(hoja, r, col, fmt.De(Clase::General, gris));
                continue;
            }
            // The declared type comes first; a text field is not made a number by its value's
            // type.
            const bool numerico = tipo == TipoDato::Numerico || tipo == TipoDato::Decimal ||
                                  (tipo != TipoDato::Texto && EsNumeroVariant(v));
            if (numerico) {
                Moneda m;
                // A value that cannot be converted is written as a default Moneda instead of
                // stopping the export.
                try { m = Moneda::DesdeVariant(v); } catch (const std::exception&) { m = Moneda(); }
                sumas[i] += m;
                const bool entero = tipo == TipoDato::Numerico ||
                                    (tipo != TipoDato::Decimal && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float);
                worksheet_write_number(hoja, r, col, m.ADouble(), fmt.De(entero ? Clase::Entero : Clase::Decimal, gris));
                continue;
            }
            // Text is tried as a date too, even in a text field: "05/03/2024" becomes a real date
            // cell.
            QDateTime fecha;
            if (tipo == TipoDato::Fecha || v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
                fecha = FechaHoraDeVariant(v);
            else if (v.typeId() == QMetaType::QString)
                fecha = FechaDeTexto(v.toString());
            if (fecha.isValid()) {
                lxw_datetime d = FechaExcel(fecha);
                // Midnight counts as no time: 05/03/2024 00:00:00 is shown as 05/03/2024.
                const bool conHora = fecha.time() != QTime(0, 0);
                worksheet_write_datetime(hoja, r, col, &d, fmt.De(conHora ? Clase::FechaHora : Clase::Fecha, gris));
                continue;
            }
            // Both branches write a string; the first keeps the text exactly, the second trims it.
            const QString texto = v.toString();
            // Digits in a text field stay text (leading zeros kept).
            if (!Utilidades::TextoAMoneda(texto).EsCero())
                worksheet_write_string(hoja, r, col, texto.toUtf8().constData(), fmt.De(Clase::Texto, gris));
            else
                worksheet_write_string(hoja, r, col, texto.trimmed().toUtf8().constData(), fmt.De(Clase::General, gris));
        }
        if (progreso) progreso(filas_, total);
    }

    // Totals under the last row.
    if (!cancelado_ && !o.camposTotaliza.isEmpty() && r > filaEncabezado) {
        // Keeps a field listed twice from being totalled twice. Names are matched against the
        // labels shown, ignoring case, and split at commas without trimming; fields sharing a
        // label all get a total.
        QVector<bool> hecho(nCampos, false);
        for (const QString& nombre : o.camposTotaliza.split(u',')) {
            for (int i = 0; i < nCampos; ++i) {
                if (hecho[i] || nombres[i].compare(nombre, Qt::CaseInsensitive) != 0) continue;
                hecho[i] = true;
                const QString l = LetraColumna(i);
                // Formula rows are 1-based. With the header at f = 1 and ten rows, r ends at 11,
                // so field 2 gives =SUM(C3:C12), written on sheet row 13.
                const QString formula = QStringLiteral("=SUM(%1%2:%1%3)").arg(l).arg(filaEncabezado + 2).arg(r + 1);
                // The sum is stored as the formula's result, for programs that show a workbook
                // without recalculating it.
                worksheet_write_formula_num(hoja, r + 1, lxw_col_t(i), formula.toUtf8().constData(),
                                            fmt.De(Clase::Negrita, false), sumas[i].ADouble());
            }
        }
    }

    // Writes the file and frees the workbook, so wb, hoja and fmt are dead from here on.
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR) {
        QFile::remove(temporal);
        throw std::runtime_error(std::string("No se pudo escribir el libro: ") + lxw_strerror(e));
    }
    // QFile::rename does not overwrite, so the old file must go first. If it cannot be removed, it
    // stays and the new one is dropped.
    if (QFile::exists(destino) && !QFile::remove(destino)) {
        QFile::remove(temporal);
        throw std::runtime_error("No se pudo reemplazar " + destino.toStdString());
    }
    if (!QFile::rename(temporal, destino)) {
        QFile::remove(temporal);
        throw std::runtime_error("No se pudo escribir " + destino.toStdString());
    }
    return destino;
}
