#pragma once
// The frame every drill-down page builder follows: page file, head, company
// line, voucher title and closing line, each write a step under the
// builders' error handler (the file stays open across the question, so
// retry and go on really work; after a leave the page keeps what was
// written). Also the key parts in their stored form.

#include "pagina_html.h"
#include "recordset.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

class ConexionDatos;

namespace desglose {

// Key parts as the queries bind them: type code and letter trimmed and upper
// case, each part in the stored form of FormatoCodigo (type, branch and
// letter width 4, number width 8; the database layer drops trailing blanks,
// so a letter padded to 4 compares as the letter).
struct Clave {
    QString tc, sucursal, numero, letra;
    // Branch, number and letter joined: the 13-character IdComprobante.
    QString Id() const;
};
Clave ClaveDesglose(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra);

// Action label of a history row ("A" ALTA, "B" the given text, "M"
// MODIFICACION, anything else as stored).
QString TextoAccion(const QString& tipo, const QString& textoBaja = "BAJA/MODIF");

using Rs = std::unique_ptr<Recordset>;

class MarcoPagina {
public:
    MarcoPagina(ConexionDatos& c, const QDate& hoy) : c_(c), hoy_(hoy) {}

    // Steps 1 to 4: opens the page, writes the head for `tituloPagina` and
    // the company line (not for a page that has none). False when the file
    // could not be opened.
    bool Abrir(const QString& ruta, const QString& tituloPagina, bool lineaEmpresa = true);
    // Step 5: the voucher title with the description from `tabla`
    // (TA_COMPROBANTES or V_TA_CPTE), its table closed; `abierta` leaves it
    // open for the header rows the page writes next.
    void Titulo(const QString& tabla, const QString& tc, const QString& sucursal, const QString& numero,
                const QString& letra, bool abierta = false);
    // Step 7: "</body></html>", then the page is put on disk; false when it
    // is not there (the operator was told).
    bool Cerrar();

    bool Paso(const std::function<void()>& paso) { return pasos_.Paso(paso); }
    bool Abandonado() const { return pasos_.Abandonado(); }
    void Linea(const QString& texto);
    Rs Consulta(const QString& sql, const QVariantList& valores = {});
    // A section: nothing at all when its query has no row; otherwise the
    // opening line, one line per row and the closing line.
    void Seccion(const std::function<Rs()>& consulta, const QString& apertura,
                 const std::function<QString(const Recordset&)>& fila, const QString& cierre = "</TABLE>");

    ConexionDatos& c() { return c_; }
    const QDate& Hoy() const { return hoy_; }

private:
    ConexionDatos& c_;
    QDate hoy_;
    visor::PasosPagina pasos_;
    std::unique_ptr<visor::EscritorPagina> f_;
};

// Pieces the sections share.
extern const QString kAperturaSeccion;   // "<br>": a section below the previous one
extern const QString kTablaSeccion;      // "<TABLE ALIGN=BLEEDLEFT WIDTH=100% ...>"
extern const QString kCeldaDerecha;      // "<TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>"
QString Leyenda(const QString& titulo);  // "<FONT SIZE=1 FACE=' Times New Roman '><B>" titulo "</B></FONT>"
// The opening line of the history section and one row of it.
QString AperturaHistorial();
QString FilaHistorial(const Recordset& r, const QString& textoBaja = "BAJA/MODIF");
// The voucher's history rows in stored order; `filtro` adds bound terms.
Rs ConsultaHistorial(MarcoPagina& m, const Clave& k, const QString& filtro = {}, const QVariantList& valores = {});
// A sales voucher's history keeps to its header's complement (a null one to
// rows without complement); other vouchers take every row. A supplier's
// voucher (`cuenta` not empty) keeps to the rows of its account: suppliers
// share types and numbers.
Rs ConsultaHistorialVenta(MarcoPagina& m, const Clave& k, const Recordset& cabecera, bool venta,
                          const QString& cuenta = {});
// The business-unit line from a header row.
QString LineaUnidadNegocio(const Recordset& h);

} // namespace desglose
