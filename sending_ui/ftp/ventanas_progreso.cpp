#include "ventanas_progreso.h"

#include "archivoini.h"
#include "carpetas.h"
#include "cliente_ftp.h"
#include "estilo_form.h"
#include "infosistema.h"
#include "sesion.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QVBoxLayout>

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
    CargarSkin(this);
}

void FrmNotificacionRecepcioon::CargarSkin(QWidget* formulario) {
    const QString seccion = InfoSistema::UsuarioWindows().toUpper() + "_" + gSesion().conexion.BaseDatos.toUpper() + "Styles";
    const QString valor = ArchivoIni::LeerValor(Carpetas::ArchivoDatos("qt517kd.ini"), seccion, "Styles", "4");
    bool ok = false;
    const int estilo = valor.trimmed().section(QRegularExpression("[^0-9-]"), 0, 0).toInt(&ok);
    gSesion().estiloSkin = ok ? estilo : 0;
    AplicarEstiloForm(formulario ? formulario : this, true);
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
    auto anterior = cliente.FileTransferProgress;
    ClienteFtp* c = &cliente;
    cliente.RespuestaServidor = [](const QString& respuesta) {
        FrmMsg& m = VentanaFrmMsg();
        m.Label1->setText(respuesta);
        m.repaint();
    };
    cliente.FileTransferProgress = [c, anterior](qint64 actual, qint64 total) {
        QProgressBar* pb = c->OcultarMsg ? VentanaRecepcion().pb : VentanaFrmMsg().pb;
        const int max = int(qMax<qint64>(1, total / 1024 + 1));
        pb->setRange(0, max);
        pb->setValue(int(qMin<qint64>(actual / 1024, max)));
        if (c->OcultarMsg) VentanaRecepcion().LblProgreso->setText(ClienteFtp::MuestraMB(actual, total));
        if (anterior) anterior(actual, total);
    };
}

void LiberarVentanasProgreso() {
    delete Msg().data();
    delete Recepcion().data();
}
