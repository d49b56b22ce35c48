#pragma once
// Links of the voucher pages. A target is "_TC_" tc "_SUCURSAL_" branch
// "_NUMERO_" number "_LETRA_" letter (a voucher, work orders with tc OT), or
// the same behind "_VER_ASIENTOTC_" (the voucher's accounting entry). The
// parts are percent-encoded (the underscore too), so no stored value can
// forge a marker or end the address; the cutter decodes them. Markers are
// found anywhere in the address, without regard to case.

#include <QString>
#include <memory>
#include <optional>

namespace visor {

struct PartesEnlace {
    QString tc, sucursal, numero, letra;
};

enum class TipoEnlace { Comprobante, Asiento };

struct EnlaceCortado {
    TipoEnlace tipo = TipoEnlace::Comprobante;
    PartesEnlace partes;
};

// One part of a target: percent-encoded once ("14/1" is "14%2F1"); "_" and
// "%" carry a second layer ("%255F", "%2525"), because a browser's address
// turns "%5F" back into "_" but keeps "%25". DecodificarParte reverses it.
QString ParteEnlace(const QString& parte);
QString DecodificarParte(const QString& parte);

// Target texts, ready to stand quoted in an HREF (percent-encoded parts).
QString DestinoComprobante(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra);
QString DestinoAsiento(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra);
// "_TCorigen_" tc "_CpteOrigen_" id and "_Articulo_" code: the report
// generators' links, for their host (no viewer here acts on them).
QString DestinoOrigen(const QString& tc, const QString& idComprobante);
QString DestinoArticulo(const QString& codigo);
// "<A HREF=\"target\">" for a target above.
QString Ancla(const QString& destino);

// Cuts a clicked address. Empty when it holds neither marker; a link whose
// later markers are missing or out of order yields empty parts (it opens
// nothing).
std::optional<EnlaceCortado> CortarEnlace(const QString& direccion);

// The drill-down viewers as the voucher page's links open them; the
// drill-down subsystem installs the implementation. Each call shows its
// viewer modally and returns when it closes.
class AperturaVisores {
public:
    virtual ~AperturaVisores() = default;
    virtual void AbrirStock(const PartesEnlace& p, bool esVenta) = 0;
    virtual void AbrirComprobante(const PartesEnlace& p, bool esVenta, const QString& cuenta) = 0;
    virtual void AbrirRecibo(const PartesEnlace& p, bool esVenta) = 0;
    virtual void AbrirAsiento(const PartesEnlace& p, const QString& cuenta) = 0;
};
void InstalarAperturaVisores(std::shared_ptr<AperturaVisores> apertura);
std::shared_ptr<AperturaVisores> AperturaInstalada();

// What the voucher viewer does with an address.
enum class Destino { Ninguno, Stock, Venta, Compra, Recibo, AsientoNCPE, Asiento };
struct Despacho {
    bool cancelar = false;       // false: not a link of ours (left alone)
    Destino destino = Destino::Ninguno;
    PartesEnlace partes;
};
// Group of a type code on the voucher page (sales with OT added).
Destino GrupoDeTipo(const QString& tc);
// Classifies an address without opening anything.
Despacho ClasificarEnlace(const QString& direccion);
// Classifies and opens through `apertura` (nothing when null).
Despacho DespacharEnlace(const QString& direccion, AperturaVisores* apertura);

} // namespace visor
