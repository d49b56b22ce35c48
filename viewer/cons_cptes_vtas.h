#pragma once
// The voucher-query class: the style sheet "Style.css" every page of the
// voucher viewer links to, the page head, the company-and-title frame, and
// the HTML report generators (nothing in this program calls them yet).

#include "pagina_html.h"

#include <QDate>
#include <QString>
#include <QStringList>

class ConexionDatos;

namespace visor {

// The product name written into every page head.
inline constexpr const char* kNombreProducto = "Rendalia";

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

    // The date the pages print as today (tests fix it).
    QDate hoy = QDate::currentDate();

    ConexionDatos& Conexion() { return c_; }

private:
    ConexionDatos& c_;
};

} // namespace visor

namespace visor {
// The title line of a voucher page: the type's description from
// TA_COMPROBANTES, " - ", branch and number, a blank and the letter (table
// left open); an unknown type shows its code (table closed).
QString LineaTitulo(ConexionDatos& c, const QString& tc, const QString& sucursal, const QString& numero,
                    const QString& letra);
}
