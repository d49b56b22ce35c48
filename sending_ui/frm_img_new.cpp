/*
 * Shows one picture in its own window, scaled and centred on white. Cargar turns pImagen into a
 * local path, reads it and keeps the result in imagen_, which paintEvent draws on each repaint. A
 * failed read leaves imagen_ null and the window blank, with the cause put into words for the
 * operator.
 */
#include "frm_img_new.h"

#include "carpetas.h"
#include "registro_errores.h"
#include "rt_imgthumbs.h"

#include <QEvent>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <stdexcept>

QString CausaDeLecturaImagen(const QImageReader& lector, const QString& ruta) {
    switch (lector.error()) {
    case QImageReader::FileNotFoundError: {
        // The reader does not say why the file would not open, so it is opened again here: if that
        // works, only the reading failed; if not, the file object carries the error to explain.
        QFile archivo(ruta);
        if (archivo.open(QIODevice::ReadOnly)) return QString::fromUtf8("el archivo no se puede leer");
        return Carpetas::CausaDeArchivo(archivo, Carpetas::Uso::Leer);
    }
    case QImageReader::DeviceError: return QString::fromUtf8("el archivo no se puede leer");
    case QImageReader::UnsupportedFormatError: return QString::fromUtf8("no es una imagen de un formato conocido");
    case QImageReader::InvalidDataError: return QString::fromUtf8("los datos de la imagen están dañados");
    default: return QString::fromUtf8("la imagen no se pudo leer");
    }
}

FrmImgNew::FrmImgNew(QWidget* padre) : QDialog(padre) {
    setObjectName("FrmImgNew");
    setWindowTitle("Ver imagen");
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setStyleSheet("background: white");
    resize(506, 481);
}

bool FrmImgNew::Cargar() {
    setWindowTitle(pImagen);
    // Cleared first, so a failed load cannot leave the previous picture under the new title.
    imagen_ = QImage();
    const QString ruta = Rt_ImgThumbs::RutaAbsoluta(pImagen);
    if (ruta.isEmpty()) return false; // no path: no picture and nothing to tell
    // A picture that cannot be read is told with Retry, Ignore and Abort;
    // after Ignore or Abort the window still opens, without a picture.
    EjecutarPaso("Load", [&] {
        const QString local = Rt_ImgThumbs::RutaLocal(ruta);
        QImageReader lector(local);
        const QImage leida = lector.read();
        if (leida.isNull())
            throw std::runtime_error(Carpetas::DichoAlOperador("No se pudo cargar la imagen " + ruta,
                                                               CausaDeLecturaImagen(lector, local), lector.errorString(),
                                                               "Load")
                                         .toUtf8()
                                         .constData());
        // Reached only after a good read, since the throw above leaves the step.
        imagen_ = leida;
    });
    update();
    return !imagen_.isNull();
}

// Centres the fitted size in the box: 400 x 300 in a box of 500 x 400 leaves margins of 50 and 50.
QRectF FrmImgNew::Escalar(QSizeF imagen, QSizeF caja) {
    float w = 0, h = 0;
    Rt_ImgThumbs::AjustarMedidas(float(imagen.width()), float(imagen.height()), float(caja.width()),
                                 float(caja.height()), w, h);
    return QRectF((caja.width() - w) / 2, (caja.height() - h) / 2, w, h);
}

bool FrmImgNew::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) resize(width() + 1, height() + 1);
    return QDialog::event(e);
}

void FrmImgNew::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (imagen_.isNull()) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(AreaDibujo(), imagen_);
}
