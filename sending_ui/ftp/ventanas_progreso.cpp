#include "ventanas_progreso.h"

#include "archivoini.h"
#include "cliente_ftp.h"
#include "estilo_form.h"
#include "sesion.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include <limits>

namespace {
QPointer<FrmMsg>& Msg() {
    static QPointer<FrmMsg> f;
    return f;
}
QPointer<FrmNotificacionRecepcioon>& Recepcion() {
    static QPointer<FrmNotificacionRecepcioon> f;
    return f;
}
QLabel* Etiqueta(QWidget* p, const QString& nombre, const QString& texto) {
    auto* l = new QLabel(texto, p);
    l->setObjectName(nombre);
    l->setAlignment(Qt::AlignCenter);
    l->setTextFormat(Qt::PlainText);
    return l;
}
} // namespace

FrmMsg::FrmMsg(QWidget* padre) : QDialog(padre) {
    setObjectName("FrmMsg");
    setWindowTitle("Tresvak");
    auto* v = new QVBoxLayout(this);
    lbllinea1 = Etiqueta(this, "lbllinea1", "...");
    Label1 = Etiqueta(this, "Label1", "...");
    pb = new QProgressBar(this);
    pb->setObjectName("pb");
    v->addWidget(lbllinea1);
    v->addWidget(Label1);
    v->addWidget(pb);
    // A fixed dialog without minimise or maximise buttons, as wide as its lines.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    for (QWidget* w : {static_cast<QWidget*>(lbllinea1), static_cast<QWidget*>(Label1), static_cast<QWidget*>(pb)})
        w->setMinimumWidth(425);
    v->setSizeConstraint(QLayout::SetFixedSize);
    AplicarEstiloForm(this, true);
}

FrmNotificacionRecepcioon::FrmNotificacionRecepcioon(QWidget* padre) : QDialog(padre) {
    setObjectName("FrmNotificacionRecepcioon");
    setWindowTitle("Recepcionando...");
    setWindowFlags(Qt::Tool);
    auto* v = new QVBoxLayout(this);
    LblTitulo = Etiqueta(this, "LblTitulo", QString::fromUtf8("Recepcionando información de Puntos de Venta"));
    LblInfo = Etiqueta(this, "LblInfo", "...");
    LblProgreso = Etiqueta(this, "LblProgreso", ".");
    pb = new QProgressBar(this);
    pb->setObjectName("pb");
    v->addWidget(LblTitulo);
    v->addWidget(LblInfo);
    v->addWidget(LblProgreso);
    v->addWidget(pb);
    for (QWidget* w : {static_cast<QWidget*>(LblTitulo), static_cast<QWidget*>(pb)}) w->setMinimumWidth(417);
    v->setSizeConstraint(QLayout::SetFixedSize);
    CargarSkin();
}

void FrmNotificacionRecepcioon::CargarSkin() {
    const QString valor = ArchivoIni::LeerValor("qt517kd.ini", PrefijoSeccionEstilo() + "Styles", "Styles", "4");
    // A value that does not fit leaves the session's number as it was.
    int estilo = 0;
    if (NumeroDeSkin(valor, estilo)) gSesion().estiloSkin = estilo;
    // The skin alone, and the application's: this window and every other
    // take it; fonts and borders stay the window's own.
    AplicarSkinDeSesion();
}

FrmMsg& VentanaFrmMsg() {
    if (!Msg()) Msg() = new FrmMsg;
    return *Msg();
}

FrmNotificacionRecepcioon& VentanaRecepcion() {
    if (!Recepcion()) Recepcion() = new FrmNotificacionRecepcioon;
    return *Recepcion();
}

void ConectarVentanasProgreso(ClienteFtp& cliente) {
    ClienteFtp* c = &cliente;
    // An empty reply (a success) takes the last refusal off the line.
    cliente.RespuestaServidor = [](const QString& respuesta) {
        FrmMsg& m = VentanaFrmMsg();
        m.Label1->setText(respuesta.isEmpty() ? QStringLiteral("...") : respuesta);
        m.repaint();
    };
    // The window OcultarMsg chooses: its bar from 0 to the size at the start,
    // at each block the bytes moved; an upload's megabytes below it.
    cliente.VentanaProgreso = [c](ClienteFtp::Fase fase, qint64 actual, qint64 total, bool subida) {
        QProgressBar* pb = c->OcultarMsg ? VentanaRecepcion().pb : VentanaFrmMsg().pb;
        if (fase == ClienteFtp::Fase::Inicio) BarraDeBytes(pb, total, 0);
        else if (fase == ClienteFtp::Fase::Bloque) BarraDeBytes(pb, total, actual);
        if (c->OcultarMsg && subida && fase != ClienteFtp::Fase::Inicio)
            VentanaRecepcion().LblProgreso->setText(ClienteFtp::MuestraMB(actual, total));
    };
}

void BarraDeBytes(QProgressBar* pb, qint64 total, std::optional<qint64> valor) {
    // Counted in KiB only where bytes would not fit the bar.
    const qint64 escala = total > std::numeric_limits<int>::max() ? 1024 : 1;
    pb->setRange(0, int(total / escala));
    if (valor) pb->setValue(int(qBound<qint64>(0, *valor, total) / escala));
}

void LiberarVentanasProgreso() {
    delete Msg().data();
    delete Recepcion().data();
}
