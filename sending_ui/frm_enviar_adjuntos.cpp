// What the form attaches: pasted or chosen pictures with their thumbnails,
// and the links of budget documents.

#include "frm_enviar.h"
#include "frm_enviar_p.h"

#include "acciones_pagina.h"
#include "ajustes.h"
#include "ayudante_outlook.h"
#include "carpetas.h"
#include "conexiondatos.h"
#include "configuracion.h"
#include "dialogos.h"
#include "documentos_correo.h"
#include "consultas_impresion.h"
#include "enlaces_presupuesto.h"
#include "frm_img_new.h"
#include "infosistema.h"
#include "lib_clscons3.h"
#include "recordset.h"
#include "registro_envio.h"
#include "registro_errores.h"
#include "rt_imgthumbs.h"
#include "scripts_bd.h"
#include "subida_adjunto.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBrowser>

using namespace frm_enviar::detalle;

// ------------------------------------------------------------ images

QString FrmEnviar::ClaveImagen(bool conDia) {
    // Server time is read once, so the parts of the key all belong to the same instant.
    const QDateTime t = FechaServidor();
    const QDate d = t.date();
    const QTime h = t.time();
    // No part is padded to two digits: 5 March 2024 at 9:07:03 gives "202435973" with the day and
    // "20243973" without it.
    QString clave = QString::number(d.year()) + QString::number(d.month());
    if (conDia) clave += QString::number(d.day());
    return clave + QString::number(h.hour()) + QString::number(h.minute()) + QString::number(h.second());
}

// Needs an open window, which PegarImagen has checked. The outcome travels back through
// LinkAdjunto, and each way out hides the waiting notice, before any message box opens.
void FrmEnviar::GeneraThumb(const QString& tmp, const QString& id) {
    VentanaEnviar* v = ventana_;
    // Nothing can be uploaded: said once since the switch, and no upload notice.
    const bool subir = FaltaParaSubirDicha().isEmpty();
    if (subir) {
        v->frmEspera->show();
        v->frmEspera->raise();
    }
    QString guardado;
    if (!Rt_ImgThumbs::GenerarMiniatura("IMAGENES\\", tmp, id, 0, guardado, 1100, 950)) {
        v->frmEspera->hide();
        MsgBox("Error al subir la imagen. Intente nuevamente.", Estilo::Informacion, "Aviso");
        return;
    }
    // Emptied before the upload, so a skipped or failed one leaves no link of an earlier picture
    // for PegarImagen to append.
    LinkAdjunto.clear();
    const QString miniatura = Rt_ImgThumbs::RutaLocal(Rt_ImgThumbs::RutaAbsoluta("IMAGENES\\thumbs5\\" + id + ".bmp"));
    if (!QFileInfo::exists(miniatura)) {
        v->frmEspera->hide();
        MsgBox("Error al subir la imagen. Intente nuevamente.", Estilo::Informacion, "Aviso");
        return;
    }
    // What goes up is the reduced picture, not the file the operator chose or the full-size
    // temporary one.
    PedidoSubida p;
    p.archivoOriginal = miniatura;
    p.nombreArchivo = "DOCUMENTO_IMAGEN";
    p.ext = "bmp";
    if (subir)
        if (auto l = SubidaAdjunto::uploadAdjuntoWeb(p, pSilencioso)) LinkAdjunto = *l;
    // Set whether or not an upload ran, so the path that cmdAbrirImg_Click opens is the local
    // thumbnail's from here on.
    FijarCampo("RutaImagen", miniatura);
    // The temporary picture goes only once its thumbnail is known to exist; both failure exits
    // above leave it on disk.
    QFile::remove(tmp);
    v->frmEspera->hide();
}

void FrmEnviar::Escalar_Imagen(const QImage& Img1, QLabel* Destino) {
    if (Img1.isNull() || !Destino) return;
    Destino->clear();
    const QSize tamano = Rt_ImgThumbs::MedidaMiniatura(Img1.size(), Destino->size());
    // The label was already cleared, so a size with nothing to draw leaves the box blank instead
    // of showing the previous picture.
    if (tamano.isEmpty()) return;
    QPixmap dibujo = QPixmap::fromImage(Img1);
    // The measured size is final, so the picture is drawn to exactly those dimensions; one that
    // already has them is not resampled.
    if (tamano != dibujo.size()) dibujo = dibujo.scaled(tamano, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The box centres what it shows.
    Destino->setAlignment(Qt::AlignCenter);
    Destino->setPixmap(dibujo);
}

void FrmEnviar::PegarImagen(const QImage& imagen, bool conDia) {
    VentanaEnviar* v = ventana_;
    if (!v) return;
    if (imagen.isNull()) {
        MsgBox(QString::fromUtf8("Imagen no válida"), Estilo::Critico, "Aviso");
        return;
    }
    // One key serves both the temporary file and the thumbnail, so it is taken once and handed to
    // GeneraThumb.
    const QString clave = ClaveImagen(conDia);
    const QString carpeta = Rt_ImgThumbs::RutaLocal(Rt_ImgThumbs::RutaAbsoluta("IMAGENES\\"));
    QDir().mkpath(carpeta);
    const QString tmp = carpeta + "TMP_" + clave + ".jpg";
    // Whole or not at all, and why: Retry saves again, Ignore goes on (the
    // thumbnail then tells its own failure), Abort ends the paste.
    for (;;) {
        // Reset on each round so a retry never shows the previous reason. If the JPG encoding
        // fails, the file is not touched and this general text is what the operator reads.
        QString dicho = "No se pudo guardar la imagen " + tmp;
        QByteArray datos;
        QBuffer b(&datos);
        b.open(QIODevice::WriteOnly);
        if (imagen.save(&b, "JPG", 90) &&
            Carpetas::GuardarArchivo(tmp, datos, "No se pudo guardar la imagen " + tmp, "PegarImagen", &dicho))
            break;
        const int r = MuestraError(ErrorApp{ErrorNativo::Otro, dicho, "Click"},
                                   Estilo::AbortarReintentarIgnorar | Estilo::Critico, "Click");
        if (r == Respuesta::Reintentar) continue;
        if (r == Respuesta::Ignorar) break;
        return;
    }
    // The box gets the picture from memory, before the thumbnail is made, so it shows even when
    // GeneraThumb then fails.
    Escalar_Imagen(imagen, v->PicLogo);
    GeneraThumb(tmp, clave);
    if (!LinkAdjunto.isEmpty())
        FijarMensajeWhatsapp(v->txtMensajeWhatsapp->toPlainText() + kBr + "Link del documento : " + LinkAdjunto);
}

void FrmEnviar::cmdPegar_Click() {
    const QMimeData* datos = QApplication::clipboard()->mimeData();
    // A clipboard without a picture becomes a null image, which PegarImagen answers with its own
    // notice.
    PegarImagen(datos && datos->hasImage() ? qvariant_cast<QImage>(datos->imageData()) : QImage());
}

void FrmEnviar::CmdBuscar_Click() {
    const QString elegido = Dialogos().ElegirArchivo("Buscar Archivos", QString(),
                                                     "Archivos de Imagenes (*.bmp *.wmf *.jpg *.gif *.ico)", false)
                                .trimmed();
    if (elegido.isEmpty()) return;
    // Read before anything changes: a file that is no picture, or cannot be
    // read, is told with its reason, and the panel keeps its path and its
    // picture ("Abrir" shows what the box shows).
    QImageReader lector(elegido);
    const QImage imagen = lector.read();
    if (imagen.isNull()) {
        const QString dicho = Carpetas::DichoAlOperador("No se pudo cargar la imagen " + elegido,
                                                        CausaDeLecturaImagen(lector, elegido), lector.errorString(),
                                                        "AsignarFoto");
        if (!pSilencioso) MsgBox(dicho, Estilo::Critico, "Aviso al operador!!!");
        return;
    }
    // This path lasts only until GeneraThumb succeeds and puts the thumbnail's in its place; after
    // an Abort or a failed thumbnail the chosen file's stays.
    FijarCampo("RutaImagen", elegido);
    PegarImagen(imagen, true);
}

void FrmEnviar::cmdAbrirImg_Click() {
    const QString ruta = Campo("RutaImagen");
    if (ruta.isEmpty()) return;
    verImagen(ruta);
}

// ------------------------------------------------------------ budget documents

bool FrmEnviar::ObtenerLinkDocumentos() {
    // The steps below read and write the window's fields, so one is built when none is open.
    if (!ventana_) Abrir();
    // The recipient's contact first, as for a refreshed link.
    qint64 id = 0;
    if (!IdContactoPara(id)) return false;
    // The generator works on a copy; Cuenta itself is needed unchanged for the record and the
    // signing link below.
    QString cuentaDocs = Cuenta;
    const DocumentosCorreo::Resultado docs = DocumentosCorreo::GeneraAdjuntosMail(c_, cuentaDocs, TC, IdComprobante, false, false);
    if (docs.abandonado) return false;
    // Only the first document is uploaded and attached. With none, the upload is skipped and the
    // attachment box ends up empty, but the account's record is still made.
    const QString adjunto = docs.adjuntos.isEmpty() ? QString() : docs.adjuntos.first();
    if (!adjunto.isEmpty()) {
        PedidoSubida p;
        p.archivoOriginal = adjunto;
        p.nombreArchivo = IdComprobante.trimmed();
        p.ext = "PDF";
        p.mantenerNombre = true;
        p.esPresupuesto = true;
        SubidaAdjunto::uploadAdjuntoWeb(p, pSilencioso);
    }
    // Decides only the ESPRESUPUESTO mark of a new row, "1" or "0"; the upload above is flagged as
    // a budget either way.
    const bool condicion = EnlacesPresupuesto::CondicionPresupuesto(TC, GeneraLinkPresupuesto);
    // Abort in a step ends the routine there.
    if (EjecutarPaso("ObtenerLink", [&] {
        const QString ruta = IdComprobante.trimmed() + ".PDF";
        // Account and budget number together identify the record, so running this again for the
        // same budget adds no second row.
        const int hay = c_.Escalar("SELECT COUNT(*) FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS WHERE CUENTA = ? AND NROPRESUPUESTO = ?",
                                   {Cuenta.trimmed(), IdComprobante.trimmed()})
                            .toInt();
        if (hay == 0)
            c_.Ejecutar("INSERT INTO MA_CUENTAS_ARCHIVOS_RELACIONADOS (CUENTA, RUTA_ARCHIVO, OBSERVACIONES, ESPRESUPUESTO, "
                        "NROPRESUPUESTO) VALUES (?, ?, ?, ?, ?)",
                        {Cuenta.trimmed(), ruta, ruta, condicion ? "1" : "0", IdComprobante.trimmed()});
    }) == Desenlace::Abandonado)
        return false;
    // Without a configured site the message keeps its text; the preview is hidden and the
    // attachment replaced all the same.
    const QString sitio = Ajustes::Valor("ENVIO_SITIO_PRESUPUESTOS", QString()).trimmed();
    ventana_->WebBrowser1->hide();
    if (!sitio.isEmpty())
        FijarCampo("Mensaje", EnlacesPresupuesto::Ancla(EnlacesPresupuesto::ObtenerLinkPresupuesto(
                                  sitio, Cuenta, Cfg("DATABASE_ID_WEB"), QString::number(id))));
    ventana_->txtAttach->setText(adjunto);
    // Besides its use at opening, this flag lets EnvioError show its box and CierreEnvio store
    // "De" as the default sender when none is configured.
    MostrarAntes = true;
    return true;
}
