#pragma once
// Prints (or exports) one voucher through the report engine: chooses the
// layouts, builds the bound selection and the formulas, resolves printer,
// destination and copies, and prints every copy with its label. The print
// work rows are written before by GeneraAuxiliarComprobantes.

#include "genera_auxiliar.h"
#include "soporte_impresion.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class ConexionDatos;

namespace Impresion {

// One term of a report selection: table.column = value, or IN a list when
// the value is a QVariantList. Values are always bound.
struct Termino {
    QString tabla, columna;
    QVariant valor;
};

class Seleccion {
public:
    void Agregar(const QString& tabla, const QString& columna, const QVariant& valor) {
        terminos << Termino{tabla, columna, valor};
    }
    void Vaciar() { terminos.clear(); }
    bool Vacia() const { return terminos.isEmpty(); }
    // "TABLA.COLUMNA = ? AND ..." with its values; identifiers are checked.
    QString Sql() const;
    QVariantList Valores() const;
    QList<Termino> terminos;
};

// Destination codes: the engine's preview (0), printer (1) and file (2, PDF),
// and the mail destination, a PDF for the send form.
constexpr int DestinoCorreo = 3;

struct PedidoImpresion {
    QString tc, idComprobante, idComplemento = "0";
    QString reporte;                  // report key; empty: the trimmed type
    QStringList camposOrden{QString()};
    Seleccion seleccion;              // the caller's first terms
    QStringList formulasExtra;        // "NAME = 'value'"
    int codigoDestino = -1;           // -1: the type's configured default
    bool sinIdComprobante = false;
    QString fecha;                    // accounting vouchers: the entries' date
    QString formulario;               // "Todos"/empty: every copy; else one layout
    bool esContable = false;
    bool unaSolaCopia = false;
    ClaveImpresion clave = ClaveImpresion::Actual();
};

struct ResultadoImpresion {
    bool impreso = false;
    QString motivo;                   // why nothing (or not everything) printed
    bool avisado = false;             // the operator was already told why
    bool esContable = false;
    int destino = 0;                  // the destination code used
    QStringList archivos;             // layout printed for each copy
    QStringList leyendas;             // "ORIGINAL", "DUPLICADO" ... per copy
    QStringList formulas;             // the list handed to the engine
    QString seleccion;                // the selection of the last print
    QVariantList valoresSeleccion;
    QString subreportes;              // "S1|S2|S3" of the last print
    QString archivoPdf;               // file and mail destinations
};

ResultadoImpresion ImprimirComprobante(ConexionDatos& c, PedidoImpresion pedido);

// The reprint of a sales voucher: its print rows, then its print with the
// destination given (0 the preview). A fill that fails prints nothing and
// names its step.
ResultadoImpresion ReimprimirComprobanteVenta(ConexionDatos& c, const QString& tc, const QString& idComprobante,
                                              int codigoDestino = 0,
                                              const ClaveImpresion& clave = ClaveImpresion::Actual());

// The order-ticket printer, for a type whose default destination names a
// "Comandera": given the type, the id and the destination text, it prints the
// ticket and says whether it did and why not. Until one is installed such a
// voucher is reported as not printed.
struct ResultadoComanda {
    bool impreso = false;
    QString motivo;
};
void FijarImpresoraComandas(std::function<ResultadoComanda(const QString& tc, const QString& idComprobante,
                                                            const QString& destino)> impresora);

// Asked when a configured printer is not installed: the printer to use
// instead, empty to print nothing. The program offers the print dialog.
void FijarSelectorImpresora(std::function<QString(const QString& impresoraFaltante)> selector);

} // namespace Impresion
