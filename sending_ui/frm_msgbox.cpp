/*
 * Shows a modal notice made of one icon out of five beside a wrapped text, and closes it when a
 * single-shot timer fires. The caller fills Titulo, Mensaje and Espera and picks the icon before
 * exec(); showEvent then copies the texts into the widgets, centres the window and starts the
 * timer. The button and the timer both end the dialog as accepted, so its result does not tell
 * which one closed it.
 */
#include "frm_msgbox.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

FrmMsgBox::FrmMsgBox(QWidget* padre) : QDialog(padre) {
    setObjectName("FrmMsgBox");
    setWindowTitle("Aviso al operador");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* v = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    // The order is a contract with ElegirImagen, which picks by index; index 4 repeats the
    // information icon as the fallback.
    const QStyle::StandardPixmap iconos[5] = {QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxInformation,
                                              QStyle::SP_MessageBoxQuestion, QStyle::SP_MessageBoxWarning,
                                              QStyle::SP_MessageBoxInformation};
    for (int i = 0; i < 5; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QString("Image1_%1").arg(i));
        l->setPixmap(style()->standardIcon(iconos[i]).pixmap(48, 48));
        // The fallback starts visible, so a notice shown without calling ElegirImagen still has an
        // icon.
        l->setVisible(i == 4);
        Image1 << l;
        h->addWidget(l);
    }
    LblMensaje = new QLabel("Atencion!", this);
    LblMensaje->setObjectName("LblMensaje");
    // Plain text keeps markup inside a message from being interpreted.
    LblMensaje->setTextFormat(Qt::PlainText);
    LblMensaje->setAlignment(Qt::AlignCenter);
    LblMensaje->setWordWrap(true);
    LblMensaje->setMinimumWidth(330);
    h->addWidget(LblMensaje, 1);
    v->addLayout(h);
    auto* linea = new QFrame(this);
    linea->setFrameShape(QFrame::HLine);
    v->addWidget(linea);
    auto* aceptar = new QPushButton("&Aceptar", this);
    aceptar->setObjectName("CmdAceptar");
    aceptar->setDefault(true);
    v->addWidget(aceptar, 0, Qt::AlignHCenter);
    connect(aceptar, &QPushButton::clicked, this, [this] {
        setWindowTitle("ATENCION");
        LblMensaje->clear();
        accept();
    });
    reloj = new QTimer(this);
    reloj->setSingleShot(true);
    connect(reloj, &QTimer::timeout, this, [this] { done(QDialog::Accepted); });
}

// Matches the whole value and does not split combined flags: 48 selects index 3, while 36 (32 + 4)
// matches nothing and falls back to 4.
void FrmMsgBox::ElegirImagen(int estilo) {
    int i = 4;
    if (estilo == 16) i = 0;
    else if (estilo == 64) i = 1;
    else if (estilo == 32) i = 2;
    else if (estilo == 48) i = 3;
    for (int k = 0; k < Image1.size(); ++k) Image1[k]->setVisible(k == i);
}

// Asks isHidden() because isVisible() is false for every child until the dialog itself is shown;
// this way the answer also holds before exec().
int FrmMsgBox::ImagenVisible() const {
    for (int k = 0; k < Image1.size(); ++k)
        if (!Image1[k]->isHidden()) return k;
    return -1;
}

void FrmMsgBox::ActualizarLeyenda() {
    setWindowTitle(Titulo);
    LblMensaje->setText(Mensaje);
    LblMensaje->repaint();
}

void FrmMsgBox::showEvent(QShowEvent* e) {
    ActualizarLeyenda();
    // rect().center() is half the window's size, so subtracting it puts the window's middle, not
    // its corner, on the screen's centre.
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
    // The wait in milliseconds is a 16-bit figure: from 33 seconds on it does
    // not fit, and the notice waits for the operator.
    if (Espera > 0 && qint64(Espera) * 1000 <= 32767) reloj->start(Espera * 1000);
    QDialog::showEvent(e);
}

void MostrarMensajeTemporal(const QString& mensaje, int estilo, const QString& titulo, int espera) {
    FrmMsgBox f;
    f.Mensaje = mensaje;
    f.Titulo = titulo;
    f.Espera = espera;
    f.ElegirImagen(estilo);
    f.exec();
}
