#include "documentos_correo.h"

#include "configuracion.h"
#include "conexiondatos.h"
#include "dialogos.h"
#include "envio_aux.h"
#include "genera_auxiliar.h"
#include "imprimir_comprobante.h"
#include "motor_reportes_qt.h"
#include "recibo_auxiliar.h"
#include "registro_errores.h"

#include <QFile>

namespace {

// A document of the mail that could not be made: told unless the printing
// already told it, and the mail goes no further (it would announce a voucher
// it does not carry). A failure the operator answered with Ignore was told,
// but not that the mail stops: that is said too; Abort asked for silence.
bool SinDocumento(const QString& tc, const QString& id, const QString& motivo, bool avisado) {
    if (!avisado)
        MsgBox("No se pudo generar el comprobante " + tc.trimmed() + " " + id.trimmed() + " para el correo" +
                   (motivo.trimmed().isEmpty() ? QString() : ": " + motivo.trimmed()) + ". El correo no se envía.",
               Estilo::Critico, "Aviso al Operador!!!");
    return false;
}
bool Omitido(const QString& tc, const QString& id, int respuesta, const QString& motivo = QString()) {
    return respuesta == Respuesta::Ignorar ? SinDocumento(tc, id, motivo, false) : false;
}

// The program's receipt printing: the print rows under this workstation's key.
class ImpresionRecibosPrograma : public ImpresionRecibos {
public:
    bool GeneraAuxiliarRecibo_PagoCobranza(ConexionDatos& c, const QString& tc, const QString& sucursal,
                                           const QString& numero, const QString& letra, const QString& cuenta,
                                           QStringList& formulas, int copiasPorPagina, int itemsPorPagina) override {
        recibos::PedidoRecibo p;
        p.tc = tc;
        p.sucursal = sucursal;
        p.numero = numero;
        p.letra = letra;
        p.cuenta = cuenta;
        p.copiasPorPagina = copiasPorPagina > 0 ? copiasPorPagina : 1;
        p.itemsPorPagina = itemsPorPagina > 0 ? itemsPorPagina : -1;
        const recibos::ResultadoRecibo r = recibos::GeneraAuxiliarRecibo_PagoCobranza(c, p);
        if (!r.ok) {
            AnotarError(ErrorApp{50000, tc + " " + sucursal + numero + letra + ": " + r.Motivo(), "GeneraAdjuntosMail"}, 5,
                        "GeneraAdjuntosMail");
            if (!r.avisado) return SinDocumento(tc, sucursal + numero + letra, r.Motivo(), false);
            return Omitido(tc, sucursal + numero + letra, r.respuesta);
        }
        formulas = r.formulas;
        return true;
    }
};

std::shared_ptr<ImpresionRecibos>& Recibos() {
    static std::shared_ptr<ImpresionRecibos> r = ImpresionRecibosDelPrograma();
    return r;
}
} // namespace

std::shared_ptr<ImpresionRecibos> ImpresionRecibosDelPrograma() { return std::make_shared<ImpresionRecibosPrograma>(); }

void InstalarImpresionRecibos(std::shared_ptr<ImpresionRecibos> r) { Recibos() = std::move(r); }
ImpresionRecibos* ImpresionRecibosInstalada() { return Recibos().get(); }

namespace DocumentosCorreo {

namespace {

bool En(const QString& tc, std::initializer_list<const char*> tipos) {
    for (const char* t : tipos)
        if (tc.trimmed().compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Prints the voucher as its attachment into `ruta` (empty on screen); false
// when the document could not be made.
bool Documento(ConexionDatos& c, const QString& tcVoucher, const QString& id, const QString& reporte,
               const QString& formulario, const QStringList& formulas, const QString& base, const QString& cuenta,
               bool porPantalla, bool filtroCuenta, QString& ruta) {
    ruta.clear();
    Impresion::PedidoImpresion p;
    p.tc = tcVoucher;
    p.idComprobante = id;
    p.reporte = reporte;
    p.formulario = formulario;
    p.formulasExtra = formulas;
    p.unaSolaCopia = true;
    if (filtroCuenta) p.seleccion.Agregar("C_MV_CPTE", "CUENTA", cuenta.trimmed());
    if (porPantalla) {
        p.codigoDestino = MotorReportes::DestinoVentana;
        Impresion::ImprimirComprobante(c, p);
        return true;
    }
    QString formato = FormatoAdjunto();
    const int tipo = EnvioAux::TipoDeFormato(formato);
    // HTML, RTF and XLS are written from the laid-out print; the report file
    // format itself (RPT) and unknown ones, which no engine here writes,
    // travel as PDF.
    const bool derivado = tipo == EnvioAux::FormatoHtml || tipo == EnvioAux::FormatoRtf || tipo == EnvioAux::FormatoXls;
    if (!derivado && tipo != EnvioAux::FormatoPdf) formato = "PDF";
    const QString pdf = base + "1." + (derivado ? QStringLiteral("PDF") : formato);
    auto* qt = dynamic_cast<MotorReportesQt*>(&gReporte());
    if (!qt) return SinDocumento(tcVoucher, id, "el motor de reportes no escribe archivos", false);
    const QString previo = qt->ArchivoPdf;
    qt->ArchivoPdf = pdf;
    p.codigoDestino = MotorReportes::DestinoPdf;
    const Impresion::ResultadoImpresion r = Impresion::ImprimirComprobante(c, p);
    qt->ArchivoPdf = previo;
    if (!r.impreso) return SinDocumento(tcVoucher, id, r.motivo, r.avisado);
    if (!derivado) {
        ruta = r.archivoPdf.isEmpty() ? pdf : r.archivoPdf;
        return true;
    }
    // A workbook is a real .xlsx: named so, spreadsheet programs open it without a warning.
    const QString extension =
        tipo == EnvioAux::FormatoXls ? formato + (formato.at(formato.size() - 1).isUpper() ? "X" : "x") : formato;
    const QString destino = base + "1." + extension;
    // A file that cannot be written is told, with Retry; never left out without a word.
    int respuesta = 0;
    if (!EnvioAux::EscribirDocumentoConAviso(qt->UltimoDocumento(), destino, tipo, &respuesta))
        return Omitido(tcVoucher, id, respuesta);
    QFile::remove(pdf);
    ruta = destino;
    return true;
}

bool TieneRetencion(ConexionDatos& c, const QString& tc, const QString& id, const QString& cuenta, const QString& columna) {
    return c.Escalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL || NUMERO || LETRA = ? AND CUENTA = ? AND " +
                         columna + " > 0",
                     {tc, id, cuenta})
               .toInt() > 0;
}

} // namespace

Familia FamiliaDe(const QString& tc) {
    if (En(tc, {"@CJA"})) return Familia::CierreCaja;
    if (En(tc, {"CB", "CBCT", "CBFP"})) return Familia::Recibo;
    if (En(tc, {"PG", "PGFP", "OPG", "IBR", "IVA", "GAN"})) return Familia::Pago;
    return Familia::Otro;
}

QString FormatoAdjunto() {
    const QString f = Cfg("eMail_formatoadjunto").trimmed();
    return f.isEmpty() ? QStringLiteral("PDF") : f;
}

QString Lista(const Resultado& r) { return r.adjuntos.join(';'); }

Resultado GeneraAdjuntosMail(ConexionDatos& c, QString& cuenta, const QString& tc, const QString& idComprobante,
                             bool porPantalla, bool conTipo) {
    Resultado r;
    r.enPantalla = porPantalla;
    if (cuenta.trimmed().isEmpty()) cuenta = idComprobante;
    // No folder, no documents: the mail ends (Retry tries the folder again).
    while (!porPantalla && r.carpeta.isEmpty()) {
        QString causa;
        r.carpeta = EnvioAux::CarpetaTrabajoUnica(&causa);
        if (!r.carpeta.isEmpty()) break;
        const int respuesta =
            MuestraError(ErrorApp{ErrorNativo::Otro, "No se pudo crear la carpeta de trabajo del correo " + causa,
                                  "GeneraAdjuntosMail"},
                         Estilo::AbortarReintentarIgnorar + Estilo::Critico, "GeneraAdjuntosMail");
        if (respuesta == Respuesta::Reintentar) continue;
        r.abandonado = true;
        Omitido(tc, idComprobante, respuesta, "no hay carpeta de trabajo");
        return r;
    }
    const QString base = r.carpeta + "/" + cuenta + (conTipo ? "_" + tc.trimmed() : QString());
    const QString suc = idComprobante.mid(0, 4), nro = idComprobante.mid(4, 8), letra = idComprobante.mid(12, 1);
    const bool filtroCuenta = En(tc, {"FCC", "NCC", "LNCC", "NDC", "LNDC", "RMC", "FPC", "NCCP"});
    const Familia familia = FamiliaDe(tc);
    // Every document is made or the mail ends: none goes out without the
    // voucher it announces.
    auto agregar = [&r](bool hecho, const QString& ruta) {
        if (!hecho) r.abandonado = true;
        else if (!ruta.isEmpty()) r.adjuntos << ruta;
        return hecho;
    };
    switch (familia) {
    case Familia::CierreCaja:
        break; // no report prints a cash closing: its mail goes without attachment
    case Familia::Recibo:
    case Familia::Pago: {
        ImpresionRecibos* rec = ImpresionRecibosInstalada();
        if (!rec) {
            r.abandonado = !SinDocumento(tc, idComprobante, "sin impresion de recibos", false);
            return r;
        }
        QStringList formulas;
        const int copias = Cfg("CobranzasCopiasPorPagina").trimmed().toInt();
        const int items = Cfg("CobranzasItems").trimmed().toInt();
        const bool pago = familia == Familia::Pago;
        if (!rec->GeneraAuxiliarRecibo_PagoCobranza(c, tc, suc, nro, letra, pago ? cuenta : QString(), formulas, copias,
                                                    items)) {
            r.abandonado = true; // told, and that the mail stops
            return r;
        }
        QString orden;
        if (!agregar(Documento(c, tc, idComprobante, pago ? "LiqOPG" : tc.trimmed(), QString(), formulas, base, cuenta,
                               porPantalla, filtroCuenta, orden),
                     orden))
            return r;
        if (!pago) break;
        struct Certificado {
            const char* columna;
            const char* tipo;
            const char* reporte;
        };
        for (const Certificado& k : {Certificado{"LIVA_RET_IBTOS", "IBR", "RETIBR"},
                                     Certificado{"LIVA_RET_GANANCIAS", "GAN", "RETIGAN"},
                                     Certificado{"LIVA_RET_PERC", "IVA", "RETIVA"}}) {
            bool hay = false;
            // Not knowing whether a certificate is due, the mail cannot say it carries them all.
            const Desenlace d =
                EjecutarPaso("GeneraAdjuntosMail", [&] { hay = TieneRetencion(c, tc, idComprobante, cuenta, k.columna); });
            if (d != Desenlace::Hecho) {
                r.abandonado = true;
                if (d == Desenlace::Omitido) SinDocumento(k.tipo, idComprobante, QString(), false);
                return r;
            }
            if (!hay) continue;
            QString certificado;
            if (!agregar(Documento(c, tc, idComprobante, k.reporte, QString(), {}, r.carpeta + "/" + cuenta + "_" + k.tipo,
                                   cuenta, porPantalla, filtroCuenta, certificado),
                         certificado))
                return r;
        }
        break;
    }
    case Familia::Otro: {
        const Impresion::ResultadoAuxiliar aux =
            Impresion::GeneraAuxiliarComprobantes(c, Impresion::PedidoDeComprobante(tc, idComprobante));
        // The fill has shown its box; whatever the answer, there is no document.
        if (!aux.ok) {
            r.abandonado = true;
            if (!aux.avisado) SinDocumento(tc, idComprobante, aux.error, false);
            else Omitido(tc, idComprobante, aux.respuesta);
            return r;
        }
        QString documento;
        agregar(Documento(c, tc, idComprobante, tc.trimmed(), "Todos", {}, base, cuenta, porPantalla, filtroCuenta, documento),
                documento);
        break;
    }
    }
    return r;
}

} // namespace DocumentosCorreo
