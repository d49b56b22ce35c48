#include "frm_img_new.h"

#include "carpetas.h"
#include "registro_errores.h"
#include "rt_imgthumbs.h"

#include <QImageReader>
#include <QPainter>
#include <stdexcept>

QString CausaDeLecturaImagen(QImageReader::ImageReaderError error) {
    switch (error) {
    case QImageReader::FileNotFoundError: return QString::fromUtf8("el archivo no existe");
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
    imagen_ = QImage();
    const QString ruta = Rt_ImgThumbs::RutaAbsoluta(pImagen);
    if (ruta.isEmpty()) return false; // no path: no picture and nothing to tell
    // A picture that cannot be read is told with Retry, Ignore and Abort;
    // after Ignore or Abort the window still opens, without a picture.
    EjecutarPaso("Load", [&] {
        QImageReader lector(Rt_ImgThumbs::RutaLocal(ruta));
        const QImage leida = lector.read();
        if (leida.isNull())
            throw std::runtime_error(Carpetas::DichoAlOperador("No se pudo cargar la imagen " + ruta,
                                                               CausaDeLecturaImagen(lector.error()), lector.errorString(),
                                                               "Load")
                                         .toUtf8()
                                         .constData());
        imagen_ = leida;
    });
    update();
    return !imagen_.isNull();
}

QRectF FrmImgNew::Escalar(QSizeF imagen, QSizeF caja) {
    float w = 0, h = 0;
    Rt_ImgThumbs::AjustarMedidas(float(imagen.width()), float(imagen.height()), float(caja.width()),
                                 float(caja.height()), w, h);
    return QRectF((caja.width() - w) / 2, (caja.height() - h) / 2, w, h);
}

void FrmImgNew::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (imagen_.isNull()) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(AreaDibujo(), imagen_);
}
