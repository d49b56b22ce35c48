#include "subida_adjunto.h"

#include "ajustes.h"
#include "carpetas.h"
#include "conexiondatos.h"
#include "configuracion.h"
#include "dialogos.h"
#include "puerta_eventos.h"
#include "scripts_bd.h"
#include "sesion.h"
#include "subida_https.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace SubidaAdjunto {

QString SufijoAleatorio() {
    return QString::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, '0');
}

DestinoSubida Destino(PedidoSubida p, const QString& codigoCliente, const QString& host, const QDateTime& servidor,
                      const QDate& hoyPc, const QString& sufijo) {
    if (p.esContrato) p.mantenerNombre = true;
    if (p.nombreArchivo.isEmpty()) p.nombreArchivo = "DOCUMENTO_TMP";
    p.ext.remove('.');
    DestinoSubida d;
    if (p.mantenerNombre) d.nombre = p.nombreArchivo + "." + p.ext;
    else d.nombre = p.nombreArchivo + "_" + servidor.toString("yyyyMMddHHmmss") + "_" + sufijo + "." + p.ext;
    if (p.archivoOriginal.contains(".html", Qt::CaseInsensitive) || p.archivoOriginal.contains(".css", Qt::CaseInsensitive))
        d.nombre = QFileInfo(QString(p.archivoOriginal).replace('\\', '/')).fileName();
    // The host reads the path in the Windows code page: a letter outside it
    // would reach it as "?", so the stored file and its link would differ.
    for (QChar& ch : d.nombre)
        if (SubidaHttps::ByteWindows1252(ch) < 0) ch = u'_';
    if (p.esContrato) d.rutaRemota = "/Clientes/" + codigoCliente.trimmed() + "/CONTRATOS/" + d.nombre;
    else if (p.esPresupuesto) d.rutaRemota = "/Clientes/" + codigoCliente.trimmed() + "/PRESUPUESTOS/" + d.nombre;
    else d.rutaRemota = "/Clientes/" + codigoCliente + "/" + hoyPc.toString("yyyyMM") + "/" + d.nombre;
    d.link = "https://" + host + d.rutaRemota;
    return d;
}

QString FaltaParaSubir(QString* codigoLeido) {
    // The code lives in the statistics database: without it (as on the
    // demo) the read is skipped and the code counts as missing.
    QString codigo;
    if (gSesion().conexionEstadisticas.Conectado()) {
        codigo = CfgXQ("FTP_CODIGOCTA");
        if (codigo.isEmpty()) codigo = CfgXQ("FTP_CODIGOCTA");
    }
    if (codigo.trimmed().isEmpty()) return "Debe configurar el codigo de cliente!\r\nComuniquese con Orvenixum.";
    if (codigoLeido) *codigoLeido = codigo;
    if (Ajustes::Valor("ENVIO_HOST_SUBIDA", QString()).trimmed().isEmpty())
        return "Debe configurar el servidor de subida de archivos (ENVIO_HOST_SUBIDA).";
    return QString();
}

std::optional<QString> uploadAdjuntoWeb(const PedidoSubida& p, bool silencioso) {
    QString codigo;
    if (const QString falta = FaltaParaSubir(&codigo); !falta.isEmpty()) {
        if (!silencioso) MsgBox(falta, Estilo::Informacion, "Aviso");
        return std::nullopt;
    }
    const QString host = Ajustes::Valor("ENVIO_HOST_SUBIDA", QString()).trimmed();
    DejarPasarEventos();
    const DestinoSubida d = Destino(p, codigo, host, FechaServidor(), QDate::currentDate(), SufijoAleatorio());
    const auto r = SubidaHttps::SubirArchivoHTTPS("https://" + host + "/uploadvb6.aspx", p.archivoOriginal, d.rutaRemota);
    // Cancelled once the whole file went out: the host may have kept it, and
    // the operator who pressed Cancel is told so, as every unknown outcome.
    if (r.cancelado && r.incierto) MsgBox(r.error, Estilo::Exclamacion, "Subida sin confirmar");
    DejarPasarEventos();
    return r.ok ? d.link : "** Error al subir el archivo " + d.nombre;
}

void crearArchivo(const QString& ruta, const QString& dato, bool noAgrega) {
    // The whole file written anew (what it held kept when adding): a line the
    // disk cut short never ends it, and the reason is logged.
    QByteArray antes;
    QFile f(ruta);
    if (!noAgrega && f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) return;
        antes = f.readAll();
        if (f.error() != QFileDevice::NoError) return;
    }
    Carpetas::GuardarArchivo(ruta, antes + (dato + "\r\n").toLocal8Bit(), "No se pudo escribir el archivo " + ruta,
                             "crearArchivo");
}

} // namespace SubidaAdjunto
