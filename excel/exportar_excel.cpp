#include "exportar_excel.h"

#include "carpetas.h"
#include "moneda.h"
#include "recordset.h"
#include "sql_grilla.h"
#include "texto_aislado.h"
#include "utilidades.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <xlsxwriter.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <stdexcept>

namespace {

// Why the library could not write the workbook, in Spanish; its own words
// are for the log. A file the system refused (a full disk, no permission)
// is said as the system's number says it.
QString CausaDeLibro(lxw_error e, int sistema) {
    const bool deArchivo = e == LXW_ERROR_CREATING_XLSX_FILE || e == LXW_ERROR_CREATING_TMPFILE ||
                           e == LXW_ERROR_READING_TMPFILE || e == LXW_ERROR_ZIP_FILE_OPERATION ||
                           e == LXW_ERROR_ZIP_FILE_ADD || e == LXW_ERROR_ZIP_CLOSE;
    if (deArchivo && sistema != 0) return Carpetas::CausaEnCastellano(sistema, Carpetas::Uso::Escribir);
    switch (e) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return QString::fromUtf8("no alcanzó la memoria");
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QString::fromUtf8("no se pudo crear el archivo (sin permiso, sin espacio o la carpeta no existe)");
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE: return QString::fromUtf8("falló un archivo temporal (sin espacio o sin permiso)");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: return QString::fromUtf8("falló la escritura en el disco");
    default: return QString::fromUtf8("la biblioteca que escribe el libro dio el error número %1").arg(int(e));
    }
}

constexpr lxw_color_t kGris = 0xC0C0C0;   // colour index 15
constexpr lxw_color_t kAzul = 0x0000FF;   // colour index 5
constexpr lxw_color_t kRojo = 0xFF0000;

enum class Clase { General, Entero, Decimal, Texto, Fecha, FechaHora, Negrita, EnteroNegrita, DecimalNegrita };

// One format per kind of cell and fill, made on first use.
class Formatos {
public:
    explicit Formatos(lxw_workbook* wb) : wb_(wb) {}
    lxw_format* De(Clase clase, bool gris) {
        lxw_format*& f = cache_[int(clase)][gris ? 1 : 0];
        if (f) return f;
        f = workbook_add_format(wb_);
        format_set_font_size(f, 11);
        switch (clase) {
        case Clase::Decimal: format_set_num_format(f, "#,##0.00"); break;
        case Clase::Texto: format_set_num_format(f, "@"); break;
        case Clase::Fecha: format_set_num_format(f, "dd/mm/yyyy"); break;
        case Clase::FechaHora: format_set_num_format(f, "dd/mm/yyyy hh:mm:ss"); break;
        case Clase::Negrita: format_set_bold(f); break;
        case Clase::EnteroNegrita: format_set_bold(f); break;
        case Clase::DecimalNegrita:
            format_set_bold(f);
            format_set_num_format(f, "#,##0.00");
            break;
        default: break;
        }
        if (gris) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, kGris);
        }
        return f;
    }

private:
    lxw_workbook* wb_;
    lxw_format* cache_[int(Clase::DecimalNegrita) + 1][2] = {};
};

lxw_datetime FechaExcel(const QDate& f, const QTime& h) {
    lxw_datetime x{};
    x.year = f.year();
    x.month = f.month();
    x.day = f.day();
    x.hour = h.hour();
    x.min = h.minute();
    x.sec = h.second();
    return x;
}

// Reads up to `max` digits at s[i]; at least `min` of them.
bool Digitos(QStringView s, qsizetype& i, int min, int max, int& valor) {
    valor = 0;
    int n = 0;
    while (i < s.size() && n < max && s[i].isDigit()) {
        valor = valor * 10 + s[i].digitValue();
        ++i;
        ++n;
    }
    return n >= min;
}

// A date read from a text value: ISO as the engines give it
// (yyyy-mm-dd[ hh:mm[:ss[.fff]]], "T" too) or as shown (d/m/yyyy[ h:mm[:ss]]).
// Parsed by hand: rows stream by the hundred thousand and the time-zone
// lookups of a full date-time parse would dominate the export.
bool FechaDeTexto(QStringView t, lxw_datetime& x) {
    const QStringView s = t.trimmed();
    if (s.size() < 8 || !s[0].isDigit()) return false;
    qsizetype i = 0;
    int a = 0, b = 0, c = 0;
    int y, m, d;
    if (!Digitos(s, i, 1, 4, a) || i >= s.size()) return false;
    if (s[i] == u'-' && i == 4) {
        ++i;
        if (!Digitos(s, i, 2, 2, b) || i >= s.size() || s[i] != u'-') return false;
        ++i;
        if (!Digitos(s, i, 2, 2, c)) return false;
        y = a; m = b; d = c;
    } else if (s[i] == u'/' && i <= 2) {
        ++i;
        if (!Digitos(s, i, 1, 2, b) || i >= s.size() || s[i] != u'/') return false;
        ++i;
        const qsizetype inicioAnio = i;
        if (!Digitos(s, i, 4, 4, c) || i - inicioAnio != 4) return false;
        y = c; m = b; d = a;
    } else {
        return false;
    }
    if (!QDate::isValid(y, m, d)) return false;
    int hh = 0, mm = 0, ss = 0;
    if (i < s.size()) {
        if (s[i] != u' ' && s[i] != u'T') return false;
        ++i;
        if (!Digitos(s, i, 1, 2, hh) || i >= s.size() || s[i] != u':') return false;
        ++i;
        if (!Digitos(s, i, 2, 2, mm)) return false;
        if (i < s.size() && s[i] == u':') {
            ++i;
            if (!Digitos(s, i, 2, 2, ss)) return false;
            if (i < s.size() && s[i] == u'.') {
                ++i;
                int frac = 0;
                if (!Digitos(s, i, 1, 9, frac)) return false;
            }
        }
        if (i != s.size() || hh > 23 || mm > 59 || ss > 59) return false;
    }
    x = lxw_datetime{};
    x.year = y; x.month = m; x.day = d;
    x.hour = hh; x.min = mm; x.sec = ss;
    return true;
}

// Only a text with a digit other than 0 can read as an amount that is not 0.
bool TieneDigitoNoCero(QStringView s) {
    for (QChar ch : s)
        if (ch >= u'1' && ch <= u'9') return true;
    return false;
}

bool EsNumeroVariant(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
        return true;
    default: return false;
    }
}

// Widest column a value widens (characters); longer texts wrap in Excel's view.
constexpr int kAnchoMaximo = 60;

// Characters a value takes on the sheet, roughly: dates in their format,
// numbers with their separators and two decimals.
int LargoVisible(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return 0;
    switch (v.typeId()) {
    case QMetaType::QDate: return 10;
    case QMetaType::QDateTime: return 16;
    default: break;
    }
    if (EsNumeroVariant(v)) {
        const int digitos = int(QString::number(std::abs(v.toDouble()), 'f', 0).size());
        return digitos + digitos / 3 + 4;
    }
    return int(v.toString().trimmed().size());
}

} // namespace

LibroExcel::LibroExcel(const QString& destino, bool memoriaConstante, const QStringList& hojas) : destino_(destino) {
    // Beside the file a link at `destino` names, so it is renamed over it.
    temporal_ = Carpetas::DestinoDeEscritura(destino) + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral(".tmp");
    lxw_workbook_options opciones{};
    opciones.constant_memory = memoriaConstante ? LXW_TRUE : LXW_FALSE;
    const QByteArray ruta = QFile::encodeName(temporal_);
    wb_ = workbook_new_opt(ruta.constData(), &opciones);
    if (!wb_) throw std::runtime_error("No se pudo crear el libro " + temporal_.toStdString());
    for (const QString& nombre : hojas) {
        lxw_worksheet* h = workbook_add_worksheet(wb_, nombre.toUtf8().constData());
        if (!hoja_) hoja_ = h;
    }
}

LibroExcel::~LibroExcel() {
    if (!wb_) return;
    workbook_close(wb_);
    QFile::remove(temporal_);
}

QString LibroExcel::Cerrar() {
    errno = 0;
    const lxw_error e = workbook_close(wb_);
    // What the system said to the library's last write (it reads it so too).
    const int sistema = errno;
    wb_ = nullptr;
    if (e != LXW_NO_ERROR) {
        QFile::remove(temporal_);
        const QString dicho = Carpetas::DichoAlOperador(
            "No se pudo escribir el libro " + destino_, CausaDeLibro(e, sistema),
            QString::fromUtf8(lxw_strerror(e)) + QString(" (lxw_error %1)").arg(int(e)) +
                (sistema ? " " + Carpetas::CausaDelSistema(sistema) : QString()),
            "LibroExcel");
        throw std::runtime_error(dicho.toStdString());
    }
    // Synced and renamed over the old one, which stays if anything fails.
    if (const int numero = Carpetas::PonerEnSuLugar(temporal_, destino_)) {
        QFile::remove(temporal_);
        throw std::runtime_error(Carpetas::DichoAlOperador("No se pudo escribir el libro " + destino_,
                                                           Carpetas::CausaEnCastellano(numero),
                                                           Carpetas::CausaDelSistema(numero), "LibroExcel")
                                     .toStdString());
    }
    return destino_;
}

QString DestinoTemporalExcel() {
    return Carpetas::TemporalPrivada() +
           QStringLiteral("Exportacion_%1.xlsx").arg(QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss_zzz"));
}

// A stored tab is a space: a cell and its preview have no tab stops, as
// the printed documents' exports have none.
QString TextoMostradoEnCelda(const QString& texto) { return TextoDeUnaLinea(TextoAislado(texto)).replace(u'\t', u' '); }

QByteArray TextoCelda(const QString& texto) { return TextoMostradoEnCelda(texto).toUtf8(); }

QString ExportadorExcel::LetraColumna(int indice) {
    if (indice < 0) return QString();
    QString s;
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
    // The count only feeds the progress; it runs before the stream opens.
    qint64 total = 0;
    if (progreso && SqlGrilla::EsConsulta(sql)) {
        try {
            QString base = c_.AdaptarSQL(sql.trimmed());
            if (!SqlGrilla::TieneLimite(base)) base = SqlGrilla::SinOrderBy(base);
            total = c_.Escalar("SELECT COUNT(*) FROM (" + base + ") Exportacion", valores).toLongLong();
        } catch (const std::exception&) {
            total = 0; // the progress then shows the rows read alone
        }
    }

    // Streamed, so a long result is never held whole. The form keeps working
    // during the export (progress, Cancel, a grid's row count), so the rows
    // come through the connection's reading companion.
    ConexionDatos* lectura = &c_.ConexionLectura();
    const Cursor cursor = lectura != &c_ || c_.motor() == Motor::SQLite ? Cursor::Flujo : Cursor::Adelante;
    auto rs = lectura->AbrirRecordset(sql, valores, cursor);
    if (rs->Fin()) return QString();

    // The new workbook goes to a file of its own; the target is replaced
    // only when it is complete.
    const bool aArchivo = !o.preview && !o.nombre.trimmed().isEmpty();
    LibroExcel libro(aArchivo ? QFileInfo(o.nombre.trimmed()).absoluteFilePath() : DestinoTemporalExcel(), true);
    lxw_workbook* wb = libro.wb();
    lxw_worksheet* hoja = libro.hoja();
    Formatos fmt(wb);

    const int nCampos = rs->CantidadCampos();
    const int t = nCampos; // every field gets its label, the key "ID" too
    QStringList nombres;
    for (int i = 0; i < nCampos; ++i)
        nombres << (i < o.encabezados.size() && !o.encabezados[i].isEmpty()
                        ? o.encabezados[i]
                        : SqlGrilla::NombreComoEscrito(sql, rs->Campo(i).nombre, c_.motor() == Motor::PostgreSQL));

    // Title block.
    int f = 0; // 0-based sheet row
    lxw_format* rojo = nullptr;
    if (!o.titulo.isEmpty() || !o.subtitulo.isEmpty()) {
        rojo = workbook_add_format(wb);
        format_set_font_color(rojo, kRojo);
        format_set_bold(rojo);
        format_set_font_size(rojo, 11);
    }
    if (!o.titulo.isEmpty()) {
        worksheet_write_string(hoja, f, 1, TextoCelda(o.titulo).constData(), rojo);
        // The date goes to the last labelled column, past the title when they meet.
        const int colFecha = t == 2 ? 2 : (t > 0 ? t - 1 : 2);
        worksheet_write_string(hoja, f, lxw_col_t(colFecha), QDate::currentDate().toString("dd/MM").toUtf8().constData(),
                               rojo);
        ++f;
    }
    if (!o.subtitulo.isEmpty()) {
        worksheet_write_string(hoja, f, 0, TextoCelda(o.subtitulo).constData(), rojo);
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
    // Widths: the screen's, where the caller gives them; else wide enough
    // for the label and the longest value written (set after the rows).
    QVector<int> largo(nCampos, 0);
    auto anchoPantalla = [&](int i) { return i < o.anchos.size() ? o.anchos[i] : 0; };
    for (int i = 0; i < nCampos; ++i) {
        worksheet_write_string(hoja, f, lxw_col_t(i), TextoCelda(nombres[i]).constData(), encabezado);
        largo[i] = int(nombres[i].size());
        if (anchoPantalla(i) > 0)
            worksheet_set_column(hoja, lxw_col_t(i), lxw_col_t(i), std::min(anchoPantalla(i) * 15 / 90.0, 255.0),
                                 nullptr);
    }
    const int filaEncabezado = f; // 0-based
    QVector<Moneda> sumas(nCampos);
    QVector<bool> decimal(nCampos, false); // a column with any decimal cell: its total shows decimals too
    QVector<bool> totaliza(nCampos, false);
    if (!o.camposTotaliza.isEmpty())
        for (const QString& nombre : o.camposTotaliza.split(u','))
            for (int i = 0; i < nCampos; ++i)
                if (nombres[i].compare(nombre, Qt::CaseInsensitive) == 0) totaliza[i] = true;

    // Rows.
    int r = filaEncabezado;
    for (; !rs->Fin(); rs->Siguiente()) {
        if (cancelar && cancelar()) { cancelado_ = true; break; }
        ++r;
        ++filas_;
        const bool gris = (r % 2) == 0; // odd 1-based sheet rows are shaded
        for (int i = 0; i < nCampos; ++i) {
            const QVariant v = rs->Valor(i);
            const TipoDato tipo = rs->Campo(i).tipo;
            if (anchoPantalla(i) <= 0 && largo[i] < kAnchoMaximo) largo[i] = std::max(largo[i], LargoVisible(v));
            const lxw_col_t col = lxw_col_t(i);
            if (v.isNull() || !v.isValid()) {
                worksheet_write_blank(hoja, r, col, fmt.De(Clase::General, gris));
                continue;
            }
            const bool numerico = tipo == TipoDato::Numerico || tipo == TipoDato::Decimal ||
                                  (tipo != TipoDato::Texto && EsNumeroVariant(v));
            // A number field holding a text that is no number ('', 'abc')
            // goes out as stored, never as a 0 it does not hold.
            bool legible = true;
            if (numerico && !EsNumeroVariant(v)) {
                try { Moneda::DesdeTexto(v.toString()); } catch (const std::exception&) { legible = false; }
            }
            if (numerico && !legible) {
                worksheet_write_string(hoja, r, col, TextoCelda(v.toString()).constData(), fmt.De(Clase::Texto, gris));
                continue;
            }
            // Zero too is a number: a sum, count or average of the column takes every row.
            if (numerico) {
                // Exact sums only where a total goes; the rest straight as the driver gives them.
                double d = 0;
                if (totaliza[i]) {
                    Moneda m;
                    try { m = Moneda::DesdeVariant(v); } catch (const std::exception&) { m = Moneda(); }
                    sumas[i] += m;
                    d = m.ADouble();
                } else if (EsNumeroVariant(v)) {
                    d = v.toDouble();
                } else {
                    d = Moneda::DesdeTexto(v.toString()).ADouble();
                }
                const bool entero = tipo == TipoDato::Numerico ||
                                    (tipo != TipoDato::Decimal && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float);
                if (!entero) decimal[i] = true;
                worksheet_write_number(hoja, r, col, d, fmt.De(entero ? Clase::Entero : Clase::Decimal, gris));
                continue;
            }
            lxw_datetime fecha{};
            bool esFecha = false;
            if (v.typeId() == QMetaType::QDate) {
                fecha = FechaExcel(v.toDate(), QTime(0, 0));
                esFecha = v.toDate().isValid();
            } else if (v.typeId() == QMetaType::QDateTime) {
                const QDateTime dt = v.toDateTime();
                fecha = FechaExcel(dt.date(), dt.time());
                esFecha = dt.isValid();
            } else if (v.typeId() == QMetaType::QString || tipo == TipoDato::Fecha) {
                esFecha = FechaDeTexto(v.toString(), fecha);
            }
            if (esFecha) {
                const bool conHora = fecha.hour || fecha.min || fecha.sec;
                worksheet_write_datetime(hoja, r, col, &fecha, fmt.De(conHora ? Clase::FechaHora : Clase::Fecha, gris));
                continue;
            }
            const QString texto = v.toString();
            // Digits in a text field stay text (leading zeros kept).
            if (TieneDigitoNoCero(texto) && !Utilidades::TextoAMoneda(texto).EsCero())
                worksheet_write_string(hoja, r, col, TextoCelda(texto).constData(), fmt.De(Clase::Texto, gris));
            else
                worksheet_write_string(hoja, r, col, TextoCelda(texto.trimmed()).constData(), fmt.De(Clase::General, gris));
        }
        if (progreso) progreso(filas_, total);
    }

    for (int i = 0; i < nCampos; ++i)
        if (anchoPantalla(i) <= 0)
            worksheet_set_column(hoja, lxw_col_t(i), lxw_col_t(i), std::clamp(largo[i] + 2, 8, kAnchoMaximo), nullptr);

    // Totals under the last row.
    if (!cancelado_ && !o.camposTotaliza.isEmpty() && r > filaEncabezado) {
        QVector<bool> hecho(nCampos, false);
        for (const QString& nombre : o.camposTotaliza.split(u',')) {
            for (int i = 0; i < nCampos; ++i) {
                // The field's name exactly, or without regard to case where the
                // caller says so; a blank is part of the name either way.
                if (hecho[i] ||
                    nombres[i].compare(nombre, o.totalesSinMayusculas ? Qt::CaseInsensitive : Qt::CaseSensitive) != 0)
                    continue;
                hecho[i] = true;
                const QString l = LetraColumna(i);
                const QString formula = QStringLiteral("=SUM(%1%2:%1%3)").arg(l).arg(filaEncabezado + 2).arg(r + 1);
                worksheet_write_formula_num(hoja, r + 1, lxw_col_t(i), formula.toUtf8().constData(),
                                            fmt.De(decimal[i] ? Clase::DecimalNegrita : Clase::EnteroNegrita, false),
                                            sumas[i].ADouble());
            }
        }
    }

    return libro.Cerrar();
}
