#include "frm_img_new.h"

#include "rt_imgthumbs.h"

#include <QPainter>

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
    if (ruta.isEmpty()) return false;
    imagen_.load(Rt_ImgThumbs::RutaLocal(ruta));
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
