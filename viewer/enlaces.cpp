#include "enlaces.h"

#include <QStringList>
#include <QUrl>

namespace visor {

namespace {

// Encoded twice: a browser's address decodes "%5F" back to "_" (it is an
// unreserved character) but always keeps "%25", so "_" travels as "%255F".
QString Parte(const QString& p) {
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(QUrl::toPercentEncoding(p, QByteArray(), "_"))));
}

QString Cuerpo(const QString& tc, const QString& s, const QString& n, const QString& l) {
    return Parte(tc) + "_SUCURSAL_" + Parte(s) + "_NUMERO_" + Parte(n) + "_LETRA_" + Parte(l);
}

QString Decodificar(const QString& p) {
    return QUrl::fromPercentEncoding(QUrl::fromPercentEncoding(p.toUtf8()).toUtf8());
}

std::shared_ptr<AperturaVisores>& Apertura() {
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
    return "_TCorigen_" + Parte(tc) + "_CpteOrigen_" + Parte(idComprobante);
}

QString DestinoArticulo(const QString& codigo) { return "_Articulo_" + Parte(codigo); }

QString Ancla(const QString& destino) { return "<A HREF=\"" + destino + "\">"; }

std::optional<EnlaceCortado> CortarEnlace(const QString& d) {
    EnlaceCortado e;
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
    const bool ordenado = suc > marca && num > suc && let > num;
    if (!ordenado) return e; // a malformed link: every part empty
    e.partes.tc = Decodificar(Entre(d, marca + largo, "_SUCURSAL_"));
    e.partes.sucursal = Decodificar(Entre(d, suc + 10, "_NUMERO_"));
    e.partes.numero = Decodificar(Entre(d, num + 8, "_LETRA_"));
    e.partes.letra = Decodificar(d.mid(let + 7));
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
    r.cancelar = true;
    r.partes = e->partes;
    const bool completo = !e->partes.tc.isEmpty();
    if (e->tipo == TipoEnlace::Asiento) r.destino = completo ? Destino::Asiento : Destino::Ninguno;
    else r.destino = GrupoDeTipo(e->partes.tc);
    return r;
}

Despacho DespacharEnlace(const QString& direccion, AperturaVisores* a) {
    const Despacho r = ClasificarEnlace(direccion);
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
