#pragma once
// The link grammar of the drill-down pages and what each viewer does with a
// clicked address. A voucher link is "_TC_" tc "_SUCURSAL_" branch
// "_NUMERO_" number "_LETRA_" letter, optionally followed by "_CUENTA_"
// account; an entry link the same behind "_VER_ASIENTOTC_", optionally
// followed by "_CABCUENTA_" account (the unreconciled list writes "_Cuenta_"
// there, read the same); an article link "\ARTICULO_" id.
// The pages percent-encode every part as the detail page does
// (visor::ParteEnlace), so no stored value can forge a marker or end the
// quoted address; the cutter decodes them. Markers are found anywhere in the address, without regard
// to case. Nothing here opens a window: the result says what to open.

#include <QString>

namespace desglose {

// The viewer whose page holds the link (the detail page is the voucher
// detail viewer's).
enum class Visor { Detalle, Stock, Asiento, Comprobante, Recibo };

// Link targets, ready to stand quoted in an HREF.
QString DestinoComprobante(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra);
QString DestinoComprobanteCuenta(const QString& tc, const QString& sucursal, const QString& numero,
                                 const QString& letra, const QString& cuenta);
QString DestinoAsiento(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra);
QString DestinoAsientoCuenta(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra,
                             const QString& cabCuenta);
QString DestinoArticulo(const QString& idArticulo);
// A target outside the grammar (the list's own actions), parts encoded.
QString DestinoLibre(const QStringList& marcasYPartes);
// "<A HREF=\"target\">".
QString Ancla(const QString& destino);

// What a viewer does with an address.
enum class Accion {
    Navegar,      // not a link of ours: the browser may go on
    Nada,         // a link that opens nothing; the page stays
    Stock,        // a new stock-voucher viewer
    Venta,        // a new voucher viewer, sales
    Compra,       // a new voucher viewer, purchases
    Recibo,       // a new receipt viewer
    AsientoNCPE,  // the shared entry viewer, no account
    Asiento,      // the shared entry viewer with the link's account ("" when none)
    Articulo,     // the article program with the id
};

struct Enlace {
    Accion accion = Accion::Navegar;
    QString tc, sucursal, numero, letra, cuenta, articulo;
    bool Cancelar() const { return accion != Accion::Navegar; }
};

// What each viewer handles (its row of the table).
struct ReglasVisor {
    bool articulos = false;       // "\ARTICULO_" links
    bool stock = false, ventas = false, compras = false, recibos = false, ncpe = false;
    bool otEnVentas = false;      // OT counts as sales (detail page only)
    bool asientos = false;        // "_VER_ASIENTOTC_" links
    bool cuenta = false;          // account parts read, letter cut to one character
};
const ReglasVisor& Reglas(Visor v);

// Cuts and classifies an address clicked on the page of viewer `v`. A link
// whose later markers are missing or out of order opens nothing.
Enlace InterpretarEnlace(const QString& direccion, Visor v);

} // namespace desglose
