#pragma once
// The four lists of a loaded route as plain data: documents (with the totals
// row), expenses, collections and the delivery-note summary. The main form
// shows them; the load fills them; marking and the save read them.
//
// Cells are produced on demand from typed values, formatted as the lists show
// them (money: two decimals with grouping, right-aligned to 15; quantities:
// the regional currency digits, right-aligned to 12). The totals row is told
// apart by its kind, never by its text or its key, so it can never be marked
// and never becomes a receipt.

#include "moneda.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVector>
#include <optional>

// Quantities (bulks, kilograms) share the fixed point of money: four decimals.
using Cantidad = Moneda;

enum class TipoFila { Documento, Totales };

// Column of a route list: key, title and width in capital letters "X".
struct ColumnaRuta {
    QString clave;
    QString titulo;
    int letras;
};
// Documents list, in their binding order (readers use fixed positions).
const QList<ColumnaRuta>& ColumnasDocumentos();
// Expenses and collections lists.
const QList<ColumnaRuta>& ColumnasMovimientos();

// Delivery-note summary: titles and widths in twips; no keys.
struct ColumnaResumen {
    QString titulo;
    int twips;
};
const QList<ColumnaResumen>& ColumnasRemitos();

// Money cell: two decimals, grouping, right-aligned to the width.
QString TextoImporte(Moneda importe, int ancho = 15);
// Quantity cell: regional currency digits, grouping, right-aligned to 12.
QString TextoCantidad(Cantidad cantidad, int ancho = 12);
// "Cobrado" before anything is collected, and after unchecking.
inline const QString kCobradoSinCobrar = QStringLiteral("0");
// A collected amount as the editors write it into "Cobrado": plain text, the
// locale's decimal separator, no grouping, no padding ("1250,5"). Read back
// it is the same amount.
QString TextoCobrado(Moneda importe);
// What a cash movement of the route's expense type counts among its
// expenses, from the side of its first line (the cash account's): 'H', money
// out of the box, an expense; 'D', money into it, an income that comes off
// the expenses. A line without a side counts as stored.
Moneda ImporteDeGasto(const QString& lado, Moneda importe);
// "FC 000100000101A": the bare type, one blank, the id.
QString TextoComprobante(const QString& tc, const QString& idComprobante);
// ClaveDocumento without its first character: type padded to 4, the id held
// to 13, the account; for "RN" the row counter follows.
QString CuerpoClave(const QString& tc, const QString& idComprobante, const QString& cuenta, int contador);

// The route date text as typed ("dd/mm/yyyy", "d/m/yyyy", blanks around
// ignored); invalid otherwise.
QDate FechaDeRuta(const QString& texto);

// Pieces of a ClaveDocumento as the readers decode them.
QString TipoDeClave(const QString& clave);          // characters 2 to 5, trimmed
QString ComprobanteDeClave(const QString& clave);   // characters 6 to 18
QString CuentaDeClave(const QString& clave);        // from character 19 on

struct FilaDocumento {
    TipoFila tipo = TipoFila::Documento;
    QString clave;          // ClaveDocumento: "d..." ("m..." for the totals row)
    // As read from the entry (empty in the totals row).
    QString tc, idComprobante, cuenta, nombre;
    QDate fecha;
    Moneda importe, pagado, saldo;
    std::optional<Cantidad> cantBl, cantKg; // none: the voucher has no lines
    // Working state of the collection entry.
    bool marcado = false;
    // Cell text, mixed by origin: "0" until collected, the Saldo text when
    // checked, a typed amount as plain text. Read back by Cobrado().
    QString cobrado = kCobradoSinCobrar;
    QString concepto;
    QString guia = "0";
    QString tag;            // "YA_ANULADA" marks an annulled document

    bool EsTotales() const { return tipo == TipoFila::Totales; }
    bool Anulado() const;
    // The totals row and annulled documents never take a check mark.
    bool PuedeMarcarse() const { return !EsTotales() && !Anulado(); }
    // Something is left to collect: the balance, as the list shows it, is
    // above zero (a credit note or a paid document has none).
    bool TieneSaldo() const;
    Moneda Cobrado() const;   // the Cobrado cell read back
    Moneda SaldoMostrado() const; // the Saldo cell read back (two decimals)

    QString Cliente() const;  // name, " (", last 4 of the account, ")"; "TOTALES "
    QString Comprobante() const; // TC_SNL cell ("" in the totals row)
    // Concept of the receipt to be made: "Cliente Cob. TC_SNL"; the short one
    // holds the customer to 30 characters, trimmed.
    QString ConceptoCompleto() const;
    QString ConceptoCorto() const;
    // Cell by column key ("Fecha", "Cliente", "TC_SNL", "Importe", "Pagado",
    // "Saldo", "Cobrado", "Concepto", "Guia", "Cant_Bl", "Cant_Kg").
    QString Celda(const QString& columna) const;
    // The cell as the list shows it: each stored text in it isolated
    // (TextoAislado), so that none reorders the cell, and on one line
    // (TextoDeUnaLinea). Only for showing.
    QString CeldaMostrada(const QString& columna) const;
    // A concept of this document as the list shows it (the customer's name
    // in it isolated apart from the rest).
    QString ConceptoMostrado(const QString& concepto) const;
};

// An expense (ListView2) or a receipt (ListView3).
struct FilaMovimiento {
    QString clave;
    QString tc, idComprobante, cuenta, nombre, detalle;
    QDate fecha;
    Moneda importe;   // as listed: an expense with its sign, a receipt's absolute value
    QString concepto; // expense: DETALLE; receipt: name trimmed " / " DETALLE

    QString Comprobante() const;
    // "Fecha", "Concepto", "Importe", "TC_SNL".
    QString Celda(const QString& columna) const;
    QString CeldaMostrada(const QString& columna) const; // as the list shows it
    // The concept with its stored texts isolated (line breaks kept).
    QString ConceptoMostrado() const;
};

// One delivery note of the summary: one row per note, its lines summed.
struct FilaRemito {
    QString nombre, tc, idComprobante;
    QDate fecha;
    Cantidad cantBl, cantKg;
    Moneda importe;

    // Delivery notes show their cells (not the name) in blue.
    bool Resaltado() const { return tc.trimmed().toUpper() == "RM"; }
    // Position 0 the name, 1 type, 2 id, 3 date, 4 bulks, 5 kilograms, 6 amount.
    QString Celda(int posicion) const;
    QString CeldaMostrada(int posicion) const; // as the list shows it
};

// What marking a document did.
enum class ResultadoMarca { Hecho, Totales, Anulado, SinSaldo };

// The loaded route: the lists and the three route totals.
struct PlanillaRuta {
    QVector<FilaDocumento> documentos;  // ListView1, totals row last after a full load
    QVector<FilaMovimiento> gastos;     // ListView2
    QVector<FilaMovimiento> cobranzas;  // ListView3
    QVector<FilaRemito> remitos;        // lstResumen
    Moneda totalReparto, totalCobrado, totalGastos;
    // The route the lists were read for, set by the load: the salesman in
    // its stored form (blank: every salesman) and the date text the form
    // shows after the load. The save and the partial reloads use these,
    // never what the fields hold by then.
    bool rutaCargada = false;
    QString vendedorRuta;
    QString fechaRuta;

    // Empties the documents, expenses and collections lists (not the
    // summary) and forgets the loaded route.
    void VaciarListas();
    // Caption of the totals label.
    QString TextoTotales() const;
    int BuscarDocumento(const QString& clave) const;
    // No document, expense, collection or delivery note was read (a
    // salesman without vouchers that day, or a code that is no salesman).
    bool RutaVacia() const; // -1 when absent

    // Check or uncheck one document: checking copies the Saldo text into
    // Cobrado and writes the concept (short or full); unchecking clears
    // both. The totals row is refused silently, an annulled document with
    // Anulado and one with nothing to collect with SinSaldo, left unchecked
    // (the form tells the operator): checked at zero it would only make the
    // save fail. An amount may still be typed for it (an advance).
    ResultadoMarca Marcar(int fila, bool marca, bool conceptoCorto = false);
    // Marking all passes over annulled documents and those with nothing to
    // collect; unmarking all unchecks them too. The totals row is never
    // touched.
    void MarcarDesmarcar(bool marca = true);
    // Whether any document is checked (the save button's state).
    bool HayMarcados() const;
    // The checked documents with a positive collected amount: what the save
    // turns into receipts. Never the totals row.
    QVector<int> DocumentosACobrar() const;
};
