/*
 * Builds the link addresses the drill-down pages carry and reads a clicked one back into an
 * Enlace. The builders join markers with encoded parts; InterpretarEnlace takes the viewer's row
 * from Reglas, finds the markers, lets CortarClave cut and decode the key, and lets GrupoDe sort
 * the voucher type that decides the action. Builders and reader must agree on the marker texts, so
 * a changed marker must change on both sides, along with the lengths the cutter skips.
 */
#include "enlaces_desglose.h"

#include "enlaces.h"

#include <QStringList>

namespace desglose {

namespace {

int Pos(const QString& d, const char* marca) { return d.indexOf(QLatin1String(marca), 0, Qt::CaseInsensitive); }

enum class Grupo { Ninguno, Stock, Ventas, Compras, Recibos, Ncpe };

// A type in no list gives Ninguno, and its link then opens nothing. OT is sales only when the
// viewer's row says so.
Grupo GrupoDe(const QString& tc, bool otEnVentas) {
    static const QStringList ventas = {"FC", "NC", "DBC", "ND", "NCFP", "FP", "TK", "TKFC", "RM", "NP"};
    static const QStringList compras = {"FCC", "FPC", "NCC", "NDC", "NCCP", "OC", "RMC"};
    static const QStringList recibos = {"CBFP", "CB", "CBCT", "PG", "OPG", "PGFP"};
    if (tc.compare("IR", Qt::CaseInsensitive) == 0) return Grupo::Stock;
    if (ventas.contains(tc, Qt::CaseInsensitive) || (otEnVentas && tc.compare("OT", Qt::CaseInsensitive) == 0))
        return Grupo::Ventas;
    if (compras.contains(tc, Qt::CaseInsensitive)) return Grupo::Compras;
    if (recibos.contains(tc, Qt::CaseInsensitive)) return Grupo::Recibos;
    if (tc.compare("NCPE", Qt::CaseInsensitive) == 0) return Grupo::Ncpe;
    return Grupo::Ninguno;
}

// The key parts after the leading marker; false when a later marker is
// missing or out of order (a negative length).
bool CortarClave(const QString& d, int inicio, Enlace& e, bool unaLetra) {
    const int suc = Pos(d, "_SUCURSAL_"), num = Pos(d, "_NUMERO_"), let = Pos(d, "_LETRA_");
    // Each marker must start at or after the end of the one before, which also catches -1 for a
    // missing one; an empty part passes. With "_TC_FC_SUCURSAL_0001_NUMERO_00000012_LETRA_A"
    // inicio is 4, suc 6, num 20 and let 36, so the cuts give FC, 0001, 00000012 and A.
    if (suc < inicio || num < suc + 10 || let < num + 8) return false;
    e.tc = visor::DecodificarParte(d.mid(inicio, suc - inicio));
    e.sucursal = visor::DecodificarParte(d.mid(suc + 10, num - suc - 10));
    e.numero = visor::DecodificarParte(d.mid(num + 8, let - num - 8));
    QString letra = d.mid(let + 7);
    if (unaLetra) {
        // One character of the letter itself: its encoded form runs to the
        // next marker (a raw "_" is always a marker's).
        const int fin = letra.indexOf(u'_');
        e.letra = visor::DecodificarParte(fin < 0 ? letra : letra.left(fin)).left(1);
    } else {
        // Here the letter is the whole rest of the address, a trailing account part included.
        e.letra = visor::DecodificarParte(letra);
    }
    return true;
}

} // namespace

QString DestinoComprobante(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra) {
    return visor::DestinoComprobante(tc, sucursal, numero, letra);
}

QString DestinoComprobanteCuenta(const QString& tc, const QString& sucursal, const QString& numero,
                                 const QString& letra, const QString& cuenta) {
    return DestinoComprobante(tc, sucursal, numero, letra) + "_CUENTA_" + visor::ParteEnlace(cuenta);
}

QString DestinoAsiento(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra) {
    return visor::DestinoAsiento(tc, sucursal, numero, letra);
}

QString DestinoAsientoCuenta(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra,
                             const QString& cabCuenta) {
    return DestinoAsiento(tc, sucursal, numero, letra) + "_CABCUENTA_" + visor::ParteEnlace(cabCuenta);
}

QString DestinoArticulo(const QString& idArticulo) { return "%5CARTICULO_" + visor::ParteEnlace(idArticulo); }

// Even positions go in raw and odd ones encoded, so the list must alternate marker and value; a
// stored value on an even place could forge a marker.
QString DestinoLibre(const QStringList& marcasYPartes) {
    QString r;
    for (int i = 0; i < marcasYPartes.size(); ++i)
        r += (i % 2 == 0) ? marcasYPartes[i] : visor::ParteEnlace(marcasYPartes[i]);
    return r;
}

QString Ancla(const QString& destino) { return "<A HREF=\"" + destino + "\">"; }

// The rows fill ReglasVisor by position, so their order must follow its fields. They are static
// because a reference is returned.
const ReglasVisor& Reglas(Visor v) {
    // The stock and receipt pages name a purchase voucher's account too.
    //                                   art    stock  ventas compras recibos ncpe   OT     asiento cuenta
    static const ReglasVisor detalle{false, true, true, true, true, true, true, true, false};
    static const ReglasVisor stock{false, false, true, true, true, true, false, true, true};
    static const ReglasVisor asiento{true, false, true, true, true, false, false, false, false};
    static const ReglasVisor comprobante{false, true, true, true, true, true, false, true, true};
    static const ReglasVisor recibo{true, false, true, true, true, false, false, true, true};
    switch (v) {
    case Visor::Detalle: return detalle;
    case Visor::Stock: return stock;
    case Visor::Asiento: return asiento;
    case Visor::Comprobante: return comprobante;
    case Visor::Recibo: break;
    }
    return recibo;
}

Enlace InterpretarEnlace(const QString& d, Visor v) {
    const ReglasVisor& r = Reglas(v);
    Enlace e;
    // An article marker wins over the others. In a viewer whose row has no articles the address
    // goes on to the checks below and, with no other marker, stays Navegar.
    if (r.articulos && Pos(d, "ARTICULO_") >= 0) {
        e.accion = Accion::Nada;
        // The id follows the marker with its backslash (as typed or encoded);
        // without the backslash there is no id.
        int p = Pos(d, "\\ARTICULO_");
        int largo = 10;
        if (p < 0) {
            p = Pos(d, "%5CARTICULO_");
            largo = 12;
        }
        if (p < 0) return e;
        e.articulo = visor::DecodificarParte(d.mid(p + largo));
        if (!e.articulo.trimmed().isEmpty()) e.accion = Accion::Articulo;
        return e;
    }
    const int tc = Pos(d, "_TC_");
    if (tc >= 0) {
        // Nada comes first, so a broken key or a type the viewer does not handle still cancels the
        // navigation.
        e.accion = Accion::Nada;
        if (!CortarClave(d, tc + 4, e, r.cuenta)) return e;
        if (r.cuenta) {
            const int c = Pos(d, "_CUENTA_");
            if (c >= 0) e.cuenta = visor::DecodificarParte(d.mid(c + 8));
        }
        switch (GrupoDe(e.tc, r.otEnVentas)) {
        case Grupo::Stock: if (r.stock) e.accion = Accion::Stock; break;
        case Grupo::Ventas: if (r.ventas) e.accion = Accion::Venta; break;
        case Grupo::Compras: if (r.compras) e.accion = Accion::Compra; break;
        case Grupo::Recibos: if (r.recibos) e.accion = Accion::Recibo; break;
        case Grupo::Ncpe: if (r.ncpe) e.accion = Accion::AsientoNCPE; break;
        case Grupo::Ninguno: break;
        }
        return e;
    }
    const int asiento = Pos(d, "_VER_ASIENTOTC_");
    // Unlike a voucher link, an entry link in a viewer without entries stays Navegar. The "_TC_"
    // search above does not catch it, since its TC follows an O, not an underscore.
    if (asiento >= 0 && r.asientos) {
        e.accion = Accion::Nada;
        if (!CortarClave(d, asiento + 15, e, r.cuenta)) return e;
        if (r.cuenta) {
            // The unreconciled list names the entry's account after "_Cuenta_".
            const int c = Pos(d, "_CABCUENTA_"), cuenta = Pos(d, "_CUENTA_");
            if (c >= 0) e.cuenta = visor::DecodificarParte(d.mid(c + 11));
            else if (cuenta >= 0) e.cuenta = visor::DecodificarParte(d.mid(cuenta + 8));
        }
        // The voucher type is not checked: a well-cut key of any type opens the entry.
        e.accion = Accion::Asiento;
        return e;
    }
    return e;
}

} // namespace desglose
