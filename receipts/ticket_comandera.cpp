/*
 * Turns a stored voucher into printer bytes and sends them to the workstation's serial printer.
 * PedidoDeTipo makes the request from a voucher type; ImprimeEnComandera then finds the printer's
 * record, opens its port, reads the voucher, fills a Ticket and writes it in one go. The port is
 * opened before the database is read, so a dead port is reported first and has to be closed on the
 * ways out after that. InstalarImpresoraComandas hooks both functions into the voucher printer.
 */
#include "ticket_comandera.h"

#include "comandera.h"
#include "conexiondatos.h"
#include "configuracion.h"
#include "dialogos.h"
#include "imprimir_comprobante.h"
#include "sesion.h"
#include "pagina_codigos.h"
#include "recordset.h"
#include "registro_errores.h"
#include "servicio_serie.h"
#include "texto_entero.h"
#include "utilidades.h"
#include "texto_cortado.h"

namespace recibos {

namespace {

// The lengths are spelled out because some of these sequences hold zero bytes, at which a
// QByteArray built from the bare literal would end.
const QByteArray kDobleCentro("\x1b\x21\x20\x0d\x1b\x61\x01", 7);
const QByteArray kNormalCentro("\x1b\x21\x00\x0d\x1b\x61\x01", 7);
const QByteArray kNormalDerecha("\x1b\x21\x00\x0d\x1b\x61\x02", 7);
const QByteArray kNormalIzquierda("\x1b\x21\x00\x0d\x1b\x61\x00", 7);
const QByteArray kDobleDerecha("\x1b\x21\x20\x0d\x1b\x61\x02", 7);
const QByteArray kCorte("\x1d\x56\x00", 3);

const QString kTituloAviso = "Aviso al operador!!";

// Trimmed so that a field of blanks counts as empty, which is what sends the heading and the
// address to their fallbacks.
QString Campo(const QString& v) { return SinControles(Utilidades::TextoFijo(v)).trimmed(); }

// Gathers the ticket in memory. Modo appends printer commands untouched, while Linea passes its
// text through the code page first; a command sent through Linea would be converted as if it were
// text.
class Ticket {
public:
    explicit Ticket(PaginaCodigos p) : pagina_(p) {}
    void Modo(const QByteArray& m) { bytes += m; }
    void Linea(const QString& texto = QString()) { bytes += TextoImpresora(texto, pagina_) + '\n'; }
    QByteArray bytes;

private:
    PaginaCodigos pagina_;
};

struct Item {
    QString descripcion;
    Moneda unitario, cantidad, importe;
};

} // namespace

// Compares a trimmed, upper-case copy: " peco" gives type "PE" for the kitchen. Any type outside
// PE* is passed on exactly as received, padding included, because it becomes the key of the
// voucher queries.
PedidoComandera PedidoDeTipo(const QString& tc, const QString& id, const QString& destino) {
    PedidoComandera p;
    p.idComprobante = id;
    p.destino = destino;
    const QString t = tc.trimmed().toUpper();
    if (t.startsWith("PE")) {
        p.tc = "PE";
        p.esCocina = t == "PECO";
        p.esBarra = t == "PEBA" || t == "PEBR";
    } else {
        p.tc = tc;
    }
    return p;
}

QString ArmaLineaImporte(const QString& descripcion, const Moneda& importe, int ancho) {
    // The 9 columns are the "$ " and the 7 of the amount: with ancho 33 the description gets 24,
    // and 24 + 2 + 7 = 33.
    const int n = ancho - 9;
    return Utilidades::AjustarAncho(descripcion, n) + "$ " +
           Utilidades::AlinearDerecha(Utilidades::FormatoPatron(importe, "###0.00"), 7);
}

QStringList PiezasDescripcion(const Moneda& cantidad, const QString& d) {
    // Three lines of 27 at most, each cut between whole characters.
    const QStringList piezas = PartirTexto(d, 27);
    // "1.00" and its two blanks take six columns, the same six the following pieces are indented
    // by. value(0) gives an empty text when there are no pieces, so the quantity still prints; a
    // fourth piece and later ones are dropped.
    QStringList r{Utilidades::FormatoPatron(cantidad, "###0.00  ") + piezas.value(0)};
    for (qsizetype i = 1; i < std::min<qsizetype>(piezas.size(), 3); ++i) r << QString(6, ' ') + piezas[i];
    return r;
}

// impreso turns true just before the last return; the earlier returns leave it false with the
// reason in motivo. The operator has already been shown the failure by then, so a caller need not
// show it again.
ResultadoComandera ImprimeEnComandera(ConexionDatos& c, const PedidoComandera& p) {
    ResultadoComandera r;
    QString nombre = p.destino;
    nombre.replace("Comandera :", "", Qt::CaseInsensitive);
    nombre = nombre.trimmed();
    bool hay = false;
    auto sinComandera = [&] {
        r.motivo = "No se ha configurado una comandera en este equipo, verifiquelo y vuelva a intentarlo!!!";
        MsgBox(r.motivo, Estilo::Critico | Estilo::SoloAceptar, "Aviso al operador!!! - 7");
        return r;
    };
    ExisteComandera(hay, nombre);
    if (!hay) return sinComandera();
    // A port whose rest after "COM" is no number is an error of its own, shown
    // with Retry (the record read again) and Cancel.
    ConfigComandera cfg = gComandera();
    int puerto = 0;
    for (;;) {
        QString numero = cfg.Puerto;
        numero.replace("COM", "", Qt::CaseInsensitive);
        bool esNumero = false;
        // "COM3" leaves "3" and "com 4" leaves 4 once trimmed; "LPT1" or a bare "COM" fails the
        // conversion. "COM0" does convert and is turned away further down by the check for a
        // positive number.
        puerto = numero.trimmed().toInt(&esNumero);
        if (esNumero) break;
        r.motivo = "No coinciden los tipos: el puerto " + cfg.Puerto.trimmed() + " no es un numero";
        ErrorApp error;
        error.numero = ErrorNativo::Conversion;
        error.descripcion = r.motivo;
        if (MuestraError(error, Estilo::ReintentarCancelar | Estilo::Critico, "ImprimeEnComandera") !=
            Respuesta::Reintentar)
            return r;
        ExisteComandera(hay, nombre);
        if (!hay) return sinComandera();
        cfg = gComandera();
    }
    // A refused port name followed by a successful Retry would otherwise leave its old reason in
    // the result.
    r.motivo.clear();
    const QString puertoGuardado = Utilidades::AjustarAncho(cfg.Puerto, 5);
    const QString falloPuerto = "Error de Comunicacion con el Puerto seleccionado (" + puertoGuardado +
                                ") verifiquelo y vuelva a intentarlo. EL COMPROBANTE NO SE HA IMPRESO";
    // The box shows the general text alone; the port's own error goes into motivo for the caller.
    auto avisoPuerto = [&](const QString& detalle) {
        r.motivo = falloPuerto + (detalle.isEmpty() ? QString() : "\n" + detalle);
        MsgBox(falloPuerto, Estilo::Critico | Estilo::SoloAceptar, kTituloAviso);
    };
    if (puerto <= 0) {
        avisoPuerto(QString());
        return r;
    }
    std::unique_ptr<PuertoSerie> serie = NuevoPuertoSerie();
    if (!serie->Abrir(AjustesSerie::DePuerto(puerto))) {
        avisoPuerto(serie->UltimoError());
        return r;
    }

    // A plain ticket carries prices, total and foot; kitchen and bar tickets carry quantities and
    // descriptions.
    const bool plano = !p.esCocina && !p.esBarra;
    Ticket t(PaginaCodigosConfigurada());
    // A failed reading is shown with Retry: the operator may try it again
    // (the ticket is built anew); Cancel leaves with nothing printed.
    for (;;) try {
        // A reading that failed midway may have left part of a ticket here; without this a Retry
        // would print that part ahead of the whole one.
        t.bytes.clear();
        auto cab = c.AbrirRecordset("SELECT TRANSPORTE, IDVENDEDOR, NOMBRE, IMPORTE FROM V_MV_CPTE WHERE TC = ? AND "
                                    "IDCOMPROBANTE = ? ORDER BY ID",
                                    {p.tc, p.idComprobante});
        // Thrown so that a missing voucher takes the same Retry or Cancel path as a database
        // error.
        if (cab->Fin()) throw std::runtime_error("No existe el comprobante " + (p.tc + " " + p.idComprobante).toStdString());
        const QString mesa = SinControles(cab->Texto("TRANSPORTE")).trimmed();
        const QString vendedor = cab->Texto("IDVENDEDOR");
        const QString cliente = SinControles(cab->Texto("NOMBRE")).trimmed();
        const Moneda total = Utilidades::TextoAMoneda(Utilidades::ValorNoNulo(cab->Valor("IMPORTE")));
        cab.reset();
        // The key as stored: salesman codes are kept right-aligned in 4
        // ("   1"), so a trimmed one would find no waiter.
        const QString mozo =
            vendedor.trimmed().isEmpty()
                ? QString()
                : SinControles(c.BuscarValor("V_TA_VENDEDORES", vendedor, "NOMBRE", "IDVENDEDOR").toString());

        QList<Item> items;
        // The outer join keeps lines whose article has no row in V_MA_ARTICULOS, so a plain ticket
        // still lists them.
        auto rs = c.AbrirRecordset(
            "SELECT i.DESCRIPCION, i.CANTIDAD, i.CANTIDADPREPARADA, i.CANTIDADAFACTURAR, i.IMPORTE, a.PESABLE, "
            "a.TALLEDEFAULT FROM V_MV_CPTEINSUMOS i LEFT OUTER JOIN V_MA_ARTICULOS a ON i.IDARTICULO = a.IDARTICULO "
            "WHERE i.TC = ? AND i.IDCOMPROBANTE = ? ORDER BY i.ID",
            {p.tc, p.idComprobante});
        for (; !rs->Fin(); rs->Siguiente()) {
            Item it;
            it.descripcion = SinControles(rs->Texto("DESCRIPCION"));
            it.unitario = Utilidades::TextoAMoneda(Utilidades::ValorNoNulo(rs->Valor("IMPORTE")));
            it.cantidad = Utilidades::TextoAMoneda(Utilidades::ValorNoNulo(rs->Valor("CANTIDAD")));
            const QString estaciones = rs->Texto("TALLEDEFAULT").toUpper();
            // What is left of the line: 5 ordered less 2 already prepared gives 3. A NULL on
            // either side gives zero, and the zero check below then leaves the line out.
            auto resta = [&](const char* otra) {
                const QVariant a = rs->Valor("CANTIDAD"), b = rs->Valor(otra);
                if (a.isNull() || b.isNull()) return Moneda();
                return Moneda::DesdeVariant(a) - Moneda::DesdeVariant(b);
            };
            if (p.esCocina) {
                it.cantidad = resta("CANTIDADPREPARADA");
                // TALLEDEFAULT is searched for the station's letter, C for the kitchen and B for
                // the bar, so an article holding both letters can appear on both tickets.
                if (it.cantidad.EsCero() || !estaciones.contains('C')) continue;
            }
            if (p.esBarra) {
                it.cantidad = resta("CANTIDADAFACTURAR");
                if (it.cantidad.EsCero() || !estaciones.contains('B')) continue;
            }
            // Rounded to cents with ties to the even digit: 1.50 x 0.75 = 1.125 becomes 1.12.
            it.importe = it.unitario.Multiplicar(it.cantidad, Redondeo::MitadPar).Redondear(2, Redondeo::MitadPar);
            items << it;
        }
        rs.reset();

        if (ConfigComandera::Si(cfg.ImprimeEncabezado)) {
            t.Modo(kDobleCentro);
            const QString enc = Campo(cfg.Encabezado);
            t.Linea(enc.isEmpty() ? SinControles(Cfg("NOMBRE")) : enc);
        }
        if (ConfigComandera::Si(cfg.ImprimeDomicilio)) {
            t.Modo(kNormalCentro);
            const QString dom = Campo(cfg.Domicilio);
            t.Linea(dom.isEmpty() ? SinControles(Cfg("CALLE") + " " + Cfg("NUMERO") + " - " + Cfg("LOCALIDAD")) : dom);
        }
        t.Modo(kNormalDerecha);
        t.Linea();
        // The moment belongs to the request, so a ticket rebuilt after Retry keeps its first time.
        t.Linea(p.momento.toString("dd/MM/yy") + " " + p.momento.toString("HH:mm"));
        t.Linea("MESA:" + mesa + "  Mozo:" + Utilidades::AjustarAncho(mozo, 15).trimmed());
        if (ConfigComandera::Si(cfg.ImprimeTC)) {
            t.Modo(kNormalDerecha);
            t.Linea(p.tc + " " + p.idComprobante);
        }
        if (ConfigComandera::Si(cfg.ImprimeCliente)) {
            t.Modo(kNormalIzquierda);
            t.Linea(cliente);
            t.Linea();
            t.Linea();
        }
        const bool detalle = ConfigComandera::Si(cfg.ImprimeDetallePrecio);
        for (const Item& it : items) {
            // Without price detail no mode is sent here, and the items keep the alignment of the
            // last block printed above.
            if (detalle) t.Modo(kNormalIzquierda);
            const QString precio = "[" + Utilidades::FormatoPatron(it.cantidad, "###0.00") + " X $ " +
                                   Utilidades::FormatoPatron(it.unitario, "#####0.00") + "]";
            if (plano && detalle) {
                t.Linea(precio);
                t.Linea(ArmaLineaImporte(it.descripcion, it.importe, 33));
            } else if (plano) {
                // Price and description share the 24 columns here: "[2.00 X $ 150.00] " uses 18
                // and leaves 6 for the description. With detail the price has a line of its own.
                t.Linea(ArmaLineaImporte(precio + " " + it.descripcion, it.importe, 33));
            } else {
                for (const QString& pieza : PiezasDescripcion(it.cantidad, it.descripcion)) t.Linea(pieza);
            }
        }
        t.Linea();
        t.Linea();
        t.Modo(kDobleDerecha);
        // The total is the voucher's stored IMPORTE, not a sum of the printed lines. "TOTAL $"
        // plus 9 makes 16 characters, which in double width fill 32 normal columns.
        t.Linea(plano ? "TOTAL $" + Utilidades::AlinearDerecha(Utilidades::FormatoPatron(total, "#######0.00"), 9)
                      : QString());
        t.Linea();
        if (p.esCocina) t.Linea("** COCINA **");
        if (p.esBarra) t.Linea("** BARRA **");
        t.Linea();
        t.Linea();
        if (ConfigComandera::Si(cfg.ImprimePie) && plano) {
            t.Modo(kNormalCentro);
            t.Linea(Campo(cfg.Pie));
        }
        // Feeds blank lines before the cut command, which must come last in the ticket.
        t.Linea();
        t.Linea();
        t.Linea();
        t.bytes += kCorte;
        break;
    } catch (const std::exception& e) {
        const ErrorApp error = ErrorDeExcepcion(e);
        // The connection's errors are cleared before the box, so a Retry starts without them. The
        // port stays open through the retries and is closed on Cancel.
        c.LimpiarErrores();
        if (MuestraError(error, Estilo::ReintentarCancelar | Estilo::Critico, "ImprimeEnComandera") ==
            Respuesta::Reintentar)
            continue;
        serie->Cerrar();
        r.motivo = QString::fromUtf8(e.what());
        // A database error carries its own description, which replaces the generic exception text.
        if (const auto* eb = dynamic_cast<const ErrorBaseDatos*>(&e)) r.motivo = eb->error().descripcion;
        return r;
    }

    if (!serie->Escribir(t.bytes) || !serie->Vaciar()) {
        // The error is fetched before closing, and the port is closed before the box, so it is not
        // held while the operator reads.
        const QString detalle = serie->UltimoError();
        serie->Cerrar();
        avisoPuerto(detalle);
        return r;
    }
    serie->Cerrar();
    r.impreso = true;
    r.bytes = t.bytes;
    return r;
}

void InstalarImpresoraComandas() {
    Impresion::FijarImpresoraComandas([](const QString& tc, const QString& id, const QString& destino) {
        // gConexion() is asked at each print, not at installation, so the hook can be installed
        // before the session connects.
        const ResultadoComandera r = ImprimeEnComandera(gConexion(), PedidoDeTipo(tc, id, destino));
        return Impresion::ResultadoComanda{r.impreso, r.motivo};
    });
}

} // namespace recibos
