#pragma once
// The voucher-query class: the style sheet "Style.css" every page of the
// voucher viewer links to, the page head, the company-and-title frame, and
// the HTML report generators (nothing in this program calls them yet).

#include "pagina_html.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class ConexionDatos;

namespace visor {

// The 31 lines of "Style.css", each exactly as the pages expect them.
const QStringList& LineasEstiloCss();

// The page head as one text without line breaks; ends with "<BODY>" unless
// conFrames. The date is the head's "dd-mm-yyyy" stamp (today by default).
QString CabeceraHTML(const QString& titulo, bool conFrames = false, const QDate& fecha = QDate::currentDate());

// The company and date line of the detail pages (company name and date are
// escaped here).
QString LineaEmpresa(const QString& empresa, const QDate& fecha);
// The company name as the pages show it: configuration key NOMBRE, a single
// blank when missing.
QString NombreEmpresa(ConexionDatos& c);

// One bound condition of a list filter: a column of the listed table or
// view (checked against the catalogue), an operator and a value.
struct Termino {
    QString columna;
    QString operador = "=";   // =, <>, <, <=, >, >=, LIKE
    QVariant valor;
};

// The range filter of the generators as bound terms: " WHERE " opens it,
// " AND " joins; dates "dd/mm/yyyy" or ISO, a bound of blanks read as the
// original server read it (1900-01-01); anything else is refused.
struct FiltroRango {
    QString sql;
    QVariantList valores;
    void Agregar(const QString& condicion, const QVariant& valor);
};
FiltroRango ArmarFiltroRango(const QString& fechaDesde, const QString& fechaHasta, const QString& cuentaDesde,
                             const QString& cuentaHasta);

// Level of an account code by its length in the chart of accounts: the
// level's colour, the end of the next deeper level and of the previous one.
QString ObtenerColorNivel(const QString& cuenta);
int ObtenerProximaCuenta(const QString& cuenta);
int ObtenerAnteriorCuenta(const QString& cuenta);

class clsConsCptesVtas {
public:
    explicit clsConsCptesVtas(ConexionDatos& c) : c_(c) {}

    QString NombreArchivo;     // kept for the caller
    bool pClientes = false;    // customers and sales; false: suppliers and purchases

    // Writes "Style.css" into the folder (created or replaced); throws on failure.
    void writeStyleCSS(const QString& carpeta);
    QString getCabeceraHTML(const QString& titulo, bool conFrames = false) const {
        return CabeceraHTML(titulo, conFrames, hoy);
    }

    // The date the pages print as today, and the server's date the debt
    // detail counts overdue days to (tests fix both).
    QDate hoy = QDate::currentDate();
    std::function<QDate()> fechaServidor;

    ConexionDatos& Conexion() { return c_; }

    // Report generators. Every filter value is bound; a failure goes through
    // the common handler ("Generar"). They do not write the style sheet.
    void writeHTML(const QString& archivo, const QString& titulo, const QString& subtitulo, const QString& fechaDesde,
                   const QString& fechaHasta, const QString& cuentaDesde, const QString& cuentaHasta,
                   const QString& nombreLike, const QString& tcOrigen, const QString& sucOrigen,
                   const QString& numeroOrigen, const QString& letraOrigen, const QStringList& estados = {},
                   const QString& usuario = QString(), bool conDetalle = false, bool conDetalleCpte = false);
    // The news in the order the caller asks (columns of the table, checked
    // against the catalogue); none asked, none added.
    void writeHTML2(const QString& archivo, const QString& titulo, const QString& subtitulo,
                    const QList<Termino>& donde = {}, const QStringList& ordenarPor = {});
    void writeHTML3(const QString& archivo, const QString& titulo, const QString& subtitulo,
                    const QList<Termino>& donde = {});
    void writeHTML4(const QString& archivo, const QString& titulo, const QString& subtitulo, const QString& fechaDesde,
                    const QString& fechaHasta, const QString& cuentaDesde, const QString& cuentaHasta);
    void writeHTML5(const QString& archivo, const QString& titulo, const QString& subtitulo, const QString& fechaDesde,
                    const QString& fechaHasta, const QString& cuentaDesde, const QString& cuentaHasta);
    // Blank account bounds take the customers' default range, written back.
    void writeHTML6(const QString& archivo, const QString& titulo, const QString& subtitulo, const QString& fechaDesde,
                    const QString& fechaHasta, QString& cuentaDesde, QString& cuentaHasta, const QString& tipo);
    // The start page; carpetaPrograma empty: the program folder.
    void writeHTMLInicio(const QString& archivo, const QString& cual = QString(),
                         const QString& carpetaPrograma = QString());

private:
    ConexionDatos& c_;
};

} // namespace visor

namespace visor {
// The title line of a voucher page: the type's description from
// TA_COMPROBANTES, " - ", branch and number, a blank and the letter (table
// left open unless `cerrada`); an unknown type shows its code (table closed).
QString LineaTitulo(ConexionDatos& c, const QString& tc, const QString& sucursal, const QString& numero,
                    const QString& letra, bool cerrada = false);
// The title table of a voucher or document page around its (escaped) text:
// left open for the rows that follow, or closed.
QString TablaTitulo(const QString& textoHtml, bool abierta);
// The title line from the type's description read in rs (its first row),
// else from the type's code, closed unless abiertaSinFila.
QString TituloComprobante(Recordset& rs, const QString& tc, const QString& sucursal, const QString& numero,
                          const QString& letra, bool abiertaSinFila);
// The same, its table always closed: the page's next table is its own.
QString TituloComprobanteCerrado(Recordset& rs, const QString& tc, const QString& sucursal, const QString& numero,
                                 const QString& letra);
}
