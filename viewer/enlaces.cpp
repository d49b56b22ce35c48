/*
 * Turns voucher keys into link addresses and turns a clicked address back into a key and a viewer
 * to open. On the way out, each part is encoded and set between fixed markers. On the way back,
 * CortarEnlace finds the markers and decodes the parts, ClasificarEnlace chooses the destination
 * from the type code, and DespacharEnlace calls the installed opener. Encoder and decoder must
 * change together, as must the marker texts and the lengths used to skip them.
 */
#include "enlaces.h"

#include <QStringList>
#include <QUrl>

namespace visor {

QString ParteEnlace(const QString& p) {
    // A browser's address decodes "%5F" back to "_" (an unreserved character)
    // but keeps "%25": the escapes of "_" and "%" get a second layer, every
    // other character travels encoded once ("/" as "%2F").
    QString r = QString::fromLatin1(QUrl::toPercentEncoding(p, QByteArray(), "_"));
    // "%25" has to be replaced before "%5F". The other way round, the "%25" just written for an
    // underscore would be doubled again, and "_" would end as "%25255F", which decodes to "%5F"
    // instead of "_".
    r.replace("%25", "%2525");
    r.replace("%5F", "%255F");
    return r;
}

QString DecodificarParte(const QString& p) {
    // Two passes undo both layers: "%255F" becomes "%5F" and then "_". A part encoded once, such
    // as "14%2F1", is already "14/1" after the first pass and holds no percent sign for the
    // second.
    return QUrl::fromPercentEncoding(QUrl::fromPercentEncoding(p.toUtf8()).toUtf8());
}

namespace {

QString Cuerpo(const QString& tc, const QString& s, const QString& n, const QString& l) {
    return ParteEnlace(tc) + "_SUCURSAL_" + ParteEnlace(s) + "_NUMERO_" + ParteEnlace(n) + "_LETRA_" + ParteEnlace(l);
}

std::shared_ptr<AperturaVisores>& Apertura() {
    // One holder for the whole program, which InstalarAperturaVisores fills and AperturaInstalada
    // reads; it is null until something is installed.
    static std::shared_ptr<AperturaVisores> a;
    return a;
}

// Text between two markers; empty when either is missing or out of order.
QString Entre(const QString& d, int desde, const QString& fin) {
    if (desde < 0) return {};
    const int f = d.indexOf(fin, 0, Qt::CaseInsensitive);
    if (f < desde) return {};
    return d.mid(desde, f - desde);
}

} // namespace

QString DestinoComprobante(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra) {
    return "_TC_" + Cuerpo(tc, sucursal, numero, letra);
}

QString DestinoAsiento(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra) {
    return "_VER_ASIENTOTC_" + Cuerpo(tc, sucursal, numero, letra);
}

QString DestinoOrigen(const QString& tc, const QString& idComprobante) {
    return "_TCorigen_" + ParteEnlace(tc) + "_CpteOrigen_" + ParteEnlace(idComprobante);
}

QString DestinoArticulo(const QString& codigo) { return "_Articulo_" + ParteEnlace(codigo); }

QString Ancla(const QString& destino) { return "<A HREF=\"" + destino + "\">"; }

std::optional<EnlaceCortado> CortarEnlace(const QString& d) {
    EnlaceCortado e;
    // The entry marker does not match here, since its "TC_" follows an "O" and not an underscore.
    // The lengths 4 and 15 are those of the two markers and give the start of the type code.
    int marca = d.indexOf("_TC_", 0, Qt::CaseInsensitive);
    int largo = 4;
    if (marca < 0) {
        marca = d.indexOf("_VER_ASIENTOTC_", 0, Qt::CaseInsensitive);
        largo = 15;
        if (marca < 0) return std::nullopt;
        e.tipo = TipoEnlace::Asiento;
    }
    const int suc = d.indexOf("_SUCURSAL_", 0, Qt::CaseInsensitive);
    const int num = d.indexOf("_NUMERO_", 0, Qt::CaseInsensitive);
    const int let = d.indexOf("_LETRA_", 0, Qt::CaseInsensitive);
    // A marker that is missing has position -1 and fails this chain too, so the cuts below can
    // count on all positions being present and ascending.
    const bool ordenado = suc > marca && num > suc && let > num;
    if (!ordenado) return e; // a malformed link: every part empty
    e.partes.tc = DecodificarParte(Entre(d, marca + largo, "_SUCURSAL_"));
    e.partes.sucursal = DecodificarParte(Entre(d, suc + 10, "_NUMERO_"));
    e.partes.numero = DecodificarParte(Entre(d, num + 8, "_LETRA_"));
    e.partes.letra = DecodificarParte(d.mid(let + 7));
    return e;
}

void InstalarAperturaVisores(std::shared_ptr<AperturaVisores> apertura) { Apertura() = std::move(apertura); }
std::shared_ptr<AperturaVisores> AperturaInstalada() { return Apertura(); }

Destino GrupoDeTipo(const QString& tc) {
    static const QStringList ventas = {"FC", "NC", "DBC", "ND", "NCFP", "FP", "TK", "TKFC", "RM", "NP", "OT"};
    static const QStringList compras = {"FCC", "FPC", "NCC", "NDC", "NCCP", "OC", "RMC"};
    static const QStringList recibos = {"CBFP", "CB", "CBCT", "PG", "OPG", "PGFP"};
    if (tc.compare("IR", Qt::CaseInsensitive) == 0) return Destino::Stock;
    if (ventas.contains(tc, Qt::CaseInsensitive)) return Destino::Venta;
    if (compras.contains(tc, Qt::CaseInsensitive)) return Destino::Compra;
    if (recibos.contains(tc, Qt::CaseInsensitive)) return Destino::Recibo;
    if (tc.compare("NCPE", Qt::CaseInsensitive) == 0) return Destino::AsientoNCPE;
    return Destino::Ninguno;
}

Despacho ClasificarEnlace(const QString& direccion) {
    Despacho r;
    const auto e = CortarEnlace(direccion);
    if (!e) return r;
    // Set as soon as a marker is found, even if the link is malformed. Such a link has an empty
    // type, ends as Ninguno, and is cancelled without opening a viewer.
    r.cancelar = true;
    r.partes = e->partes;
    const bool completo = !e->partes.tc.isEmpty();
    if (e->tipo == TipoEnlace::Asiento) r.destino = completo ? Destino::Asiento : Destino::Ninguno;
    else r.destino = GrupoDeTipo(e->partes.tc);
    return r;
}

Despacho DespacharEnlace(const QString& direccion, AperturaVisores* a) {
    const Despacho r = ClasificarEnlace(direccion);
    // Without an opener the caller still gets the classification, and with it the cancel flag.
    if (!a) return r;
    switch (r.destino) {
    case Destino::Stock: a->AbrirStock(r.partes, true); break;
    case Destino::Venta: a->AbrirComprobante(r.partes, true, QString()); break;
    case Destino::Compra: a->AbrirComprobante(r.partes, false, QString()); break;
    case Destino::Recibo: a->AbrirRecibo(r.partes, true); break;
    case Destino::AsientoNCPE: a->AbrirAsiento(r.partes, QString()); break;
    case Destino::Asiento: a->AbrirAsiento(r.partes, QString()); break;
    case Destino::Ninguno: break;
    }
    return r;
}

} // namespace visor
