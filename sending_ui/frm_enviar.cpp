#include "frm_enviar.h"

#include "acciones_pagina.h"
#include "ajustes.h"
#include "ayudante_outlook.h"
#include "carpetas.h"
#include "cliente_correo.h"
#include "conexiondatos.h"
#include "configuracion.h"
#include "contactos.h"
#include "controles_formulario.h"
#include "dialogos.h"
#include "documentos_correo.h"
#include "consultas_impresion.h"
#include "enlaces_presupuesto.h"
#include "envio_aux.h"
#include "estado_envio.h"
#include "frm_img_new.h"
#include "frm_msgbox.h"
#include "infosistema.h"
#include "lib_clscons3.h"
#include "recordset.h"
#include "registro_envio.h"
#include "registro_errores.h"
#include "rt_imgthumbs.h"
#include "scripts_bd.h"
#include "sesion.h"
#include "subida_adjunto.h"
#include "texto_correo.h"
#include "whatsapp.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kBr = QStringLiteral("\r\n");
// Executable names of family programs whose send form behaves differently.
const QString kProgramaFacturacionAutomatica = QStringLiteral("FACTURACIONAUTO");

bool EsFacturacionAutomatica() {
    return NombrePrograma().compare(Ajustes::Valor("PROGRAMA_FACTURACION_AUTOMATICA", kProgramaFacturacionAutomatica),
                                    Qt::CaseInsensitive) == 0;
}

// "a.htm; b.pdf" for "/tmp/x/a.htm;/tmp/y/b.pdf;": empty elements left out.
QString NombresAdjuntos(const QString& lista) {
    QStringList nombres;
    for (const QString& p : lista.split(u';', Qt::SkipEmptyParts))
        if (!p.trimmed().isEmpty()) nombres << QFileInfo(p.trimmed()).fileName();
    return nombres.join("; ");
}

QLineEdit* NuevaLinea(QWidget* padre, const QString& nombre, int maximo) {
    auto* l = new QLineEdit(padre);
    l->setObjectName(nombre);
    if (maximo > 0) l->setMaxLength(maximo);
    return l;
}

QPalette PaletaGris(const QWidget* w, bool gris) {
    QPalette p = w->palette();
    p.setColor(QPalette::Text, gris ? QColor(Qt::gray) : QApplication::palette().color(QPalette::Text));
    return p;
}

std::shared_ptr<FrmEnviar>& Instalado() {
    static std::shared_ptr<FrmEnviar> f;
    return f;
}

} // namespace

// ---------------------------------------------------------------- window

VentanaEnviar::VentanaEnviar(FrmEnviar& f) : f_(f) {
    setObjectName("FrmEnviar");
    setWindowTitle("Formulario Envio de eMail");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* v = new QVBoxLayout(this);

    Pluvex1 = new QToolBar(this);
    Pluvex1->setObjectName("Pluvex1");
    Pluvex1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const QString imagenes = Carpetas::Programa() + "img_menu/";
    auto boton = [&](const QString& imagen, const QString& caption, bool alternar) {
        QAction* a = Pluvex1->addAction(QIcon(imagenes + imagen + ".png"), caption);
        a->setObjectName(imagen);
        a->setToolTip(caption);
        a->setCheckable(alternar);
        QObject::connect(a, &QAction::triggered, this, [this, caption] { f_.BotonPresionado(caption); });
        return a;
    };
    accEnviar = boton("ENVIAR", "Enviar", false);
    accConsultar = boton("CONSULTAR_50", "Consultar", false);
    accCerrar = boton("SALIR_50", "Cerrar", false);
    Pluvex1->addSeparator();
    accEmail = boton("Email", "Email", true);
    accWhatsapp = boton("Whatsapp", "Whatsapp", true);
    accEmail->setChecked(true);
    v->addWidget(Pluvex1);

    auto* metodo = new QHBoxLayout;
    ChkAutomatico = new QCheckBox("ENVIO AUTOMATICO", this);
    ChkAutomatico->setObjectName("ChkAutomatico");
    ChkAutomatico->setToolTip("No pide confirmacion");
    lblinfo2 = new QLabel("USA OUTLOOK ", this);
    lblinfo2->setObjectName("lblinfo2");
    lblinfo2->setStyleSheet("color: white; background: green");
    lblinfo2->hide();
    LblMailWSapp = new QLabel("...", this);
    LblMailWSapp->setObjectName("LblMailWSapp");
    LblMailWSapp->setTextFormat(Qt::PlainText);
    QFont grande = LblMailWSapp->font();
    grande.setBold(true);
    grande.setPointSize(grande.pointSize() + 6);
    LblMailWSapp->setFont(grande);
    for (int i = 0; i < 2; ++i) {
        optMetodoEnvio[i] = new QRadioButton(i == 0 ? "Email" : "Whatsapp", this);
        optMetodoEnvio[i]->setObjectName(QString("optMetodoEnvio_%1").arg(i));
        optMetodoEnvio[i]->hide();
    }
    optMetodoEnvio[0]->setChecked(true);
    metodo->addWidget(ChkAutomatico);
    metodo->addWidget(lblinfo2);
    metodo->addWidget(LblMailWSapp, 1);
    v->addLayout(metodo);

    fraDatos = new QGroupBox("Datos de email", this);
    fraDatos->setObjectName("fraDatos");
    auto* g = new QGridLayout(fraDatos);
    auto* de = NuevaLinea(fraDatos, "txtfields_0", 150);
    de->setStyleSheet("background: #e0e0e0");
    auto* para = NuevaLinea(fraDatos, "txtfields_1", 150);
    g->addWidget(new QLabel(" De:", fraDatos), 0, 0);
    g->addWidget(de, 0, 1);
    g->addWidget(new QLabel("Para:", fraDatos), 1, 0);
    g->addWidget(para, 1, 1);
    g->addWidget(new QLabel("Contacto", fraDatos), 2, 0);
    auto* fila = new QHBoxLayout;
    TxtNombre = NuevaLinea(fraDatos, "TxtNombre", 100);
    TxtNombre->setToolTip("Nombre del contacto");
    TxtCargo = NuevaLinea(fraDatos, "TxtCargo", 100);
    TxtCargo->setToolTip("Cargo");
    TxtTelefono = NuevaLinea(fraDatos, "TxtTelefono", 50);
    TxtTelefono->setToolTip("Telefono");
    fila->addWidget(TxtNombre);
    fila->addWidget(TxtCargo);
    fila->addWidget(TxtTelefono);
    g->addLayout(fila, 2, 1);
    cmdSend = new QPushButton("[F2] Enviar Email", fraDatos);
    cmdSend->setObjectName("cmdSend");
    cmdSend->hide();
    v->addWidget(fraDatos);

    fraMensaje = new QGroupBox("Mensaje", this);
    fraMensaje->setObjectName("fraMensaje");
    auto* m = new QGridLayout(fraMensaje);
    auto* asunto = NuevaLinea(fraMensaje, "txtfields_2", 250);
    m->addWidget(new QLabel("Asunto:", fraMensaje), 0, 0);
    m->addWidget(asunto, 0, 1, 1, 3);
    txtAttach = NuevaLinea(fraMensaje, "txtAttach", 0);
    txtAttach->setStyleSheet("background: #ccffcc");
    ControlesFormulario::AsignarDataField(txtAttach, "Adjunto");
    cmdBrowse = new QPushButton("Agregar", fraMensaje);
    cmdBrowse->setObjectName("cmdBrowse");
    cmdBrowse->setToolTip("Buscar");
    CmdAbrir = new QPushButton("Abrir", fraMensaje);
    CmdAbrir->setObjectName("CmdAbrir");
    CmdAbrir->setToolTip("Abrir");
    // The list holds full paths (the senders read it); the operator sees
    // each attachment by its file name, the paths in the tool tip.
    txtAttach->hide();
    txtAdjuntoNombres = NuevaLinea(fraMensaje, "txtAdjuntoNombres", 0);
    txtAdjuntoNombres->setReadOnly(true);
    txtAdjuntoNombres->setStyleSheet("background: #ccffcc");
    QObject::connect(txtAttach, &QLineEdit::textChanged, this, [this](const QString& lista) {
        txtAdjuntoNombres->setText(NombresAdjuntos(lista));
        txtAdjuntoNombres->setToolTip(lista);
    });
    m->addWidget(new QLabel("Adjunto:", fraMensaje), 1, 0);
    m->addWidget(txtAttach, 1, 1);
    m->addWidget(txtAdjuntoNombres, 1, 1);
    m->addWidget(cmdBrowse, 1, 2);
    m->addWidget(CmdAbrir, 1, 3);
    auto* mensaje = new QPlainTextEdit(fraMensaje);
    mensaje->setObjectName("txtfields_3");
    QFont arial("Arial");
    arial.setPointSizeF(8.25);
    mensaje->setFont(arial);
    // The page preview stands over the message field, in its place: a page
    // sent as the message shows as a page, never as its source.
    auto* lugarMensaje = new QWidget(fraMensaje);
    auto* pila = new QStackedLayout(lugarMensaje);
    pila->setStackingMode(QStackedLayout::StackAll);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->addWidget(mensaje);
    WebBrowser1 = new QTextBrowser(lugarMensaje);
    WebBrowser1->setObjectName("WebBrowser1");
    WebBrowser1->setOpenLinks(false);
    WebBrowser1->setAcceptDrops(false);
    pila->addWidget(WebBrowser1);
    WebBrowser1->hide();
    m->addWidget(lugarMensaje, 2, 0, 1, 4);
    m->setRowStretch(2, 1);
    v->addWidget(fraMensaje, 1);

    fraEstado = new QGroupBox("Estado", this);
    fraEstado->setObjectName("fraEstado");
    auto* e = new QHBoxLayout(fraEstado);
    lblProgress = new QLabel("%", fraEstado);
    lblProgress->setObjectName("lblProgress");
    lstStatus = new QListWidget(fraEstado);
    lstStatus->setObjectName("lstStatus");
    lstStatus->setMaximumHeight(60);
    e->addWidget(lblProgress);
    e->addWidget(lstStatus, 1);
    v->addWidget(fraEstado);

    frameWhatsapp = new QGroupBox("Datos de Whatsapp", this);
    frameWhatsapp->setObjectName("frameWhatsapp");
    auto* wa = new QGridLayout(frameWhatsapp);
    txtParaWhatsapp = NuevaLinea(frameWhatsapp, "txtParaWhatsapp", 150);
    wa->addWidget(new QLabel("Para:", frameWhatsapp), 0, 0);
    wa->addWidget(txtParaWhatsapp, 0, 1, 1, 3);
    wa->addWidget(new QLabel("Mensaje : (Recuerde que tambien puede copiar el mensaje y pegarlo en un whatsapp)",
                             frameWhatsapp),
                  1, 0, 1, 4);
    txtMensajeWhatsapp = new QPlainTextEdit(frameWhatsapp);
    txtMensajeWhatsapp->setObjectName("txtMensajeWhatsapp");
    wa->addWidget(txtMensajeWhatsapp, 2, 0, 1, 4);
    CmdCopiar = new QPushButton("Copiar mensaje", frameWhatsapp);
    CmdCopiar->setObjectName("CmdCopiar");
    CmdCopiar->setToolTip("copiar el mensaje a memoria");
    lblAviso = new QLabel("COPIADO", frameWhatsapp);
    lblAviso->setObjectName("lblAviso");
    lblAviso->setStyleSheet("color: white; background: #D28C8C; font-weight: bold");
    lblAviso->hide();
    wa->addWidget(lblAviso, 3, 0);
    wa->addWidget(CmdCopiar, 3, 1);
    wa->addWidget(new QLabel("Si lo desea, puede pegar una imagen.", frameWhatsapp), 4, 0, 1, 2);
    wa->addWidget(new QLabel(QString::fromUtf8("Al pegar o buscar una imagen, se adjuntara automáticamente al mensaje."),
                             frameWhatsapp),
                  5, 0, 1, 2);
    PicLogo = new QLabel(frameWhatsapp);
    PicLogo->setObjectName("PicLogo");
    PicLogo->setMinimumSize(160, 120);
    PicLogo->setAlignment(Qt::AlignCenter);
    PicLogo->setStyleSheet("background: palette(base)");
    wa->addWidget(PicLogo, 4, 2, 3, 2);
    cmdPegar = new QPushButton("Pegar imagen", frameWhatsapp);
    cmdPegar->setObjectName("cmdPegar");
    cmdAbrirImg = new QPushButton("Abrir", frameWhatsapp);
    cmdAbrirImg->setObjectName("cmdAbrirImg");
    cmdAbrirImg->setToolTip("Abrir URL");
    CmdBuscar = new QPushButton("Buscar", frameWhatsapp);
    CmdBuscar->setObjectName("CmdBuscar");
    auto* botones = new QHBoxLayout;
    botones->addWidget(cmdPegar);
    botones->addWidget(cmdAbrirImg);
    botones->addWidget(CmdBuscar);
    wa->addLayout(botones, 6, 0, 1, 2);
    auto* ruta = NuevaLinea(frameWhatsapp, "txtfields_4", 0);
    ruta->hide();
    frameWhatsapp->hide();
    v->addWidget(frameWhatsapp, 1);

    frmEspera = new QFrame(this);
    frmEspera->setObjectName("frmEspera");
    frmEspera->setStyleSheet("background: #FFFFE0");
    auto* es = new QVBoxLayout(frmEspera);
    es->addWidget(new QLabel("SUBIENDO ARCHIVO", frmEspera));
    es->addWidget(new QLabel("Aguarde por favor", frmEspera));
    es->addWidget(new QLabel(QString::fromUtf8("Al enviar mensaje, el sistema pedirá que tenga abierto WhatsApp Web"), frmEspera));
    frmEspera->hide();
    v->addWidget(frmEspera);

    txtfields = {de, para, asunto, mensaje, ruta};
    const QStringList campos{"De", "Para", "Asunto", "Mensaje", "RutaImagen"};
    for (int i = 0; i < txtfields.size(); ++i) ControlesFormulario::AsignarDataField(txtfields[i], campos[i]);

    QObject::connect(cmdSend, &QPushButton::clicked, this, [this] { f_.cmdSend_Click(); });
    QObject::connect(cmdBrowse, &QPushButton::clicked, this, [this] { f_.cmdBrowse_Click(); });
    QObject::connect(CmdAbrir, &QPushButton::clicked, this, [this] { f_.AbrirAdjunto(txtAttach->text(), true); });
    QObject::connect(CmdCopiar, &QPushButton::clicked, this, [this] { f_.CopiarWhatsapp(); });
    QObject::connect(cmdPegar, &QPushButton::clicked, this, [this] { f_.cmdPegar_Click(); });
    QObject::connect(CmdBuscar, &QPushButton::clicked, this, [this] { f_.CmdBuscar_Click(); });
    QObject::connect(cmdAbrirImg, &QPushButton::clicked, this, [this] { f_.cmdAbrirImg_Click(); });
    for (QWidget* w : {static_cast<QWidget*>(para), static_cast<QWidget*>(TxtNombre), static_cast<QWidget*>(TxtCargo),
                       static_cast<QWidget*>(TxtTelefono)})
        w->installEventFilter(this);
    resize(803, 679);
}

QLineEdit* VentanaEnviar::Linea(const QString& dataField) const {
    return qobject_cast<QLineEdit*>(ControlesFormulario::BuscarControl(dataField, txtfields));
}
QPlainTextEdit* VentanaEnviar::Mensaje() const {
    return qobject_cast<QPlainTextEdit*>(ControlesFormulario::BuscarControl("Mensaje", txtfields));
}
bool VentanaEnviar::WhatsappVisible() const { return !frameWhatsapp->isHidden(); }

void VentanaEnviar::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F2 || e->key() == Qt::Key_F5 || e->key() == Qt::Key_Escape) {
        f_.Tecla(e->key());
        return;
    }
    QDialog::keyPressEvent(e);
}

void VentanaEnviar::closeEvent(QCloseEvent* e) {
    f_.Form_Unload();
    QDialog::closeEvent(e);
}

bool VentanaEnviar::eventFilter(QObject* o, QEvent* e) {
    struct Marcado {
        QLineEdit* campo;
        QString marcador;
        QLineEdit* arriba;
    };
    const Marcado marcados[] = {{TxtNombre, Contactos::kNombre, nullptr},
                                {TxtCargo, Contactos::kCargo, TxtNombre},
                                {TxtTelefono, Contactos::kCelular, TxtCargo}};
    if (o == Linea("Para") && e->type() == QEvent::FocusOut) f_.ParaPierdeFoco();
    for (const Marcado& m : marcados) {
        if (o != m.campo) continue;
        if (e->type() == QEvent::FocusIn && m.campo->text().compare(m.marcador, Qt::CaseInsensitive) == 0) {
            m.campo->clear();
            m.campo->setPalette(PaletaGris(m.campo, false));
        } else if (e->type() == QEvent::FocusOut && m.campo->text().isEmpty()) {
            m.campo->setText(m.marcador);
            m.campo->setPalette(PaletaGris(m.campo, true));
        } else if (e->type() == QEvent::KeyPress && m.arriba &&
                   static_cast<QKeyEvent*>(e)->key() == Qt::Key_Up) {
            m.arriba->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------- form

FrmEnviar::FrmEnviar(ConexionDatos& c) : c_(c) {
    mostrarModal = [](FrmEnviar& f) {
        if (f.w()) f.w()->exec();
    };
    mostrarAviso = [](const QString& m, int estilo, const QString& t, int espera) {
        MostrarMensajeTemporal(m, estilo, t, espera);
    };
    abrirUrl = [](const QString& url) { return QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode)); };
    consultar = [](const QString& sql, const QString& campo, bool checks, const QStringList& extras,
                   const QVariantList& parametros) {
        Lib_ClsCons3& q = gConsulta();
        q.Checks = checks;
        q.CampoDevuelto = campo;
        QStringList cmps = extras;
        q.ConsultaSearch(sql, extras.isEmpty() ? nullptr : &cmps, QString(), nullptr, nullptr, QString(), false,
                         QString(), parametros);
        return EleccionConsulta{q.ValorDevuelto, q.Valores};
    };
    verImagen = [](const QString& ruta) {
        FrmImgNew v;
        v.pImagen = ruta;
        if (!v.Cargar()) MsgBox("No se pudo cargar la imagen " + ruta, Estilo::Critico, "Load");
        v.exec();
    };
    abrirArchivo = [](const QString& archivo, const QString&) { return InfoSistema::EjecutarShell("open", archivo); };
}

FrmEnviar::~FrmEnviar() { delete ventana_.data(); }

QString FrmEnviar::Campo(const QString& dataField) const {
    if (!ventana_) return QString();
    // The text box keeps line feeds only; the sending code's line break is CR LF.
    if (dataField.compare("Mensaje", Qt::CaseInsensitive) == 0)
        return ventana_->Mensaje()->toPlainText().replace('\n', QStringLiteral("\r\n"));
    QLineEdit* l = ventana_->Linea(dataField);
    return l ? l->text() : QString();
}

void FrmEnviar::FijarCampo(const QString& dataField, const QString& valor) {
    if (!ventana_) return;
    if (dataField.compare("Mensaje", Qt::CaseInsensitive) == 0) {
        ventana_->Mensaje()->setPlainText(valor);
        return;
    }
    if (QLineEdit* l = ventana_->Linea(dataField)) l->setText(valor);
}

void FrmEnviar::Abrir() {
    delete ventana_.data();
    ventana_ = new VentanaEnviar(*this);
    Form_Load();
}

void FrmEnviar::EnviarMail_Especial(const QString& cuentaArg, const QString& Arch) { EnviarPagina(cuentaArg, Arch, false); }

void FrmEnviar::EnviarPaginaComprobante(const QString& tc, const QString& idComprobante, const QString& cuentaArg,
                                        const QString& Arch) {
    TC = tc.trimmed();
    IdComprobante = idComprobante.trimmed();
    Cuenta = cuentaArg.trimmed();
    EnviarPagina(Cuenta, Arch, true);
}

void FrmEnviar::CamposDelComprobante(const QString& tc, const QString& idComprobante, const QString& eMailFijo) {
    QString descripcion;
    EjecutarPaso("VerificaeMail", [&] {
        descripcion = c_.BuscarValor("MA_CUENTAS", Cuenta, "DESCRIPCION", "CODIGO").toString();
    });
    if (Campo("De").trimmed().isEmpty()) FijarCampo("De", Cfg("email_de").trimmed());
    if (!Cuenta.trimmed().isEmpty() && Campo("Para").trimmed().isEmpty()) {
        QString para = eMailFijo;
        if (para.isEmpty())
            EjecutarPaso("VerificaeMail", [&] { para = Impresion::ObtieneMailsComprobante(c_, tc, Cuenta); });
        FijarCampo("Para", para);
    }
    if (Campo("Asunto").trimmed().isEmpty()) FijarCampo("Asunto", tc + " " + idComprobante + " " + descripcion);
}

void FrmEnviar::EnviarPagina(const QString& cuentaArg, const QString& Arch, bool delComprobante) {
    const QString temporal = EnvioAux::CarpetaTemporal();
    MostrarAntes = true;
    ArchivoWeb = Arch;
    if (Arch.isEmpty()) return;
    QString destinatario;
    QString deUsuario;
    bool hayUsuario = false;
    EjecutarPaso("EnviarMail_Especial", [&] {
        auto rs = c_.AbrirRecordset("SELECT MAIL FROM MA_CUENTASADIC WHERE CODIGO = ?", {cuentaArg});
        if (!rs->Fin()) destinatario = rs->Texto("MAIL");
    });
    EjecutarPaso("EnviarMail_Especial", [&] {
        auto rs = c_.AbrirRecordset("SELECT EMAIL_USUARIO FROM TA_USUARIOS WHERE NOMBRE = ?", {gSesion().usuario});
        if (!rs->Fin()) {
            hayUsuario = true;
            deUsuario = rs->Texto("EMAIL_USUARIO");
        }
    });
    Abrir();
    if (hayUsuario) FijarCampo("De", deUsuario);
    QString pagina;
    QFile f(Arch);
    if (f.open(QIODevice::ReadOnly)) {
        // The viewer writes Latin-1 pages; a page in UTF-8 is read as such.
        const QByteArray bytes = f.readAll();
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString todo = utf8(bytes);
        if (utf8.hasError()) todo = QString::fromLatin1(bytes);
        todo.remove('\r');
        pagina = todo.split('\n').join(QString());
    } else {
        MsgBox("No se pudo leer el archivo " + Arch + ": " + f.errorString(), Estilo::Critico, "Aviso al operador");
    }
    EnvioAux::CrearEstiloCtrlDiff(c_, temporal);
    ventana_->txtAttach->setText(Arch + ";");
    FijarCampo("Mensaje", pagina);
    FijarCampo("Para", destinatario);
    if (delComprobante) {
        CamposDelComprobante(TC, IdComprobante);
        // Still no sender: the address the mail goes out from.
        if (Campo("De").trimmed().isEmpty()) FijarCampo("De", cuenta.UsuarioCorreo.trimmed());
    }
    mostrarModal(*this);
    if (ventana_ && ventana_->isVisible()) ventana_->close();
}

void FrmEnviar::Form_Load() {
    VentanaEnviar* v = ventana_;
    if (pSilencioso) v->setWindowState(Qt::WindowMinimized);
    if (archAdjunto.contains(".RPT", Qt::CaseInsensitive)) {
        QString ext = "PDF";
        const QString destino = EnvioAux::ArchivoTemporal(QString(), ext);
        if (EnvioAux::ExportarReporte(archAdjunto, destino, EnvioAux::FormatoPdf)) {
            archAdjunto = destino;
            v->txtAttach->setText(destino);
        }
    }
    v->lblinfo2->setVisible(Cfg("eMail_Outlook").trimmed().compare("SI", Qt::CaseInsensitive) == 0);
    GeneraLinkPresupuesto = Cfg("GeneralinkPrespuesto");
    cuenta = CargaCuentaEmail(c_, gSesion().usuario);
    gDestinatarios() = QStringList{QString()};
    v->WebBrowser1->setAcceptDrops(false);
    const bool vista = !ArchivoWeb.isEmpty() && MostrarAntes && !EnvioManual;
    if (vista) visor::MostrarPagina(*v->WebBrowser1, ArchivoWeb);
    v->WebBrowser1->setVisible(vista);
    if (vista) v->WebBrowser1->raise();
    v->Mensaje()->setVisible(true);
    v->Mensaje()->setFixedHeight(vista ? 84 : 364);
    CargaMensaje();
    if (Campo("De").trimmed().isEmpty()) FijarCampo("De", cuenta.DireccionRemitente);
    VerificarContacto();
}

void FrmEnviar::CargaMensaje() {
    if (!ventana_) return;
    if (Campo("Mensaje").trimmed().isEmpty()) {
        QString plantilla;
        if (!EsFacturacionAutomatica()) {
            QString aux;
            Cfg("UM_" + gSesion().usuario.trimmed() + NombrePrograma().trimmed(), &aux);
            plantilla = aux;
        }
        if (plantilla.contains("http:", Qt::CaseInsensitive)) plantilla.clear();
        FijarCampo("Mensaje", plantilla);
    }
    if (TextoCorreo::Limpiar(Campo("Mensaje")).trimmed().isEmpty())
        FijarCampo("Mensaje", kBr + kBr + Cfg("Nombre").trimmed());
}

void FrmEnviar::PonerMarcador(QLineEdit* campo, const QString& texto, bool gris) {
    campo->setText(texto);
    campo->setPalette(PaletaGris(campo, gris));
}

void FrmEnviar::VerificarContacto() {
    VentanaEnviar* v = ventana_;
    if (!v) return;
    std::optional<Contactos::DatosContacto> d;
    try {
        d = Contactos::BuscarContacto(c_, Campo("Para"));
    } catch (const std::exception& e) {
        AnotarError(ErrorDeExcepcion(e), 5, "VerificarContacto");
    }
    if (d) {
        auto poner = [this](QLineEdit* campo, const QString& valor, const QString& marcador) {
            if (valor.isEmpty()) PonerMarcador(campo, marcador, true);
            else PonerMarcador(campo, valor, false);
        };
        poner(v->TxtNombre, d->nombre, Contactos::kNombre);
        poner(v->TxtCargo, d->cargo, Contactos::kCargo);
        poner(v->TxtTelefono, d->telefono, Contactos::kCelular);
    } else {
        PonerMarcador(v->TxtNombre, QString(), false);
        PonerMarcador(v->TxtCargo, Contactos::kCargo, true);
        PonerMarcador(v->TxtTelefono, Contactos::kCelular, true);
        if (v->isVisible()) v->TxtNombre->setFocus();
    }
    if (gSesion().parametroAdicional.compare("Email_Prueba", Qt::CaseInsensitive) == 0) {
        FijarCampo("Asunto", "MENSAJE DE PRUEBA ORVENIX");
        FijarCampo("Mensaje", "Este es un mensaje de prueba para ajustar el envio de e-mail, si lo recibe le "
                              "agradecira responder. " +
                                  kBr + "Muchas gracias" + kBr + kBr + "Equipo de soporte" + kBr + "Progracion Orvenix");
    }
}

void FrmEnviar::ParaPierdeFoco() {
    VerificarContacto();
    ObtenerLink(true);
}

void FrmEnviar::ObtenerLink(bool cambiarLink) {
    if (!ventana_ || !cambiarLink) return;
    const bool condicion = EnlacesPresupuesto::CondicionPresupuesto(TC, GeneraLinkPresupuesto);
    if (!condicion) return;
    const QString sitio = Ajustes::Valor("ENVIO_SITIO_PRESUPUESTOS", QString()).trimmed();
    if (sitio.isEmpty()) return; // no signing site configured: no link
    qint64 id = 0;
    EjecutarPaso("ObtenerLink", [&] { id = Contactos::ObtenerIdContacto(c_, Campo("Para")); });
    const QString direccion =
        EnlacesPresupuesto::ObtenerLinkPresupuesto(sitio, Cuenta, Cfg("DATABASE_ID_WEB"), QString::number(id));
    FijarCampo("Mensaje", EnlacesPresupuesto::CambiarAncla(Campo("Mensaje"), EnlacesPresupuesto::Ancla(direccion), true));
}

void FrmEnviar::BotonPresionado(const QString& caption) {
    VentanaEnviar* v = ventana_;
    if (!v) return;
    const QString k = caption.toUpper();
    if (v->WhatsappVisible()) {
        if (k == "ENVIAR") EnviarWhatsapp();
        else if (k == "CONSULTAR") cmdConsultarContacto_Click();
        else if (k == "CERRAR") cmdSalir_Click();
    } else {
        if (k == "ENVIAR") cmdSend_Click();
        else if (k == "CONSULTAR") CmdConsultar_Click();
        else if (k == "CERRAR") cmdExit_Click();
    }
    if (!ventana_) return;
    if (k == "EMAIL") {
        v->accWhatsapp->setChecked(false);
        v->accEmail->setChecked(true);
        optMetodoEnvio_Click(0);
    } else if (k == "WHATSAPP") {
        v->accEmail->setChecked(false);
        v->accWhatsapp->setChecked(true);
        optMetodoEnvio_Click(1);
    }
}

void FrmEnviar::Tecla(int key) {
    VentanaEnviar* v = ventana_;
    if (!v) return;
    const bool wa = v->optMetodoEnvio[1]->isChecked();
    if (key == Qt::Key_F2) wa ? EnviarWhatsapp() : cmdSend_Click();
    else if (key == Qt::Key_F5) wa ? cmdConsultarContacto_Click() : CmdConsultar_Click();
    else if (key == Qt::Key_Escape && !wa) cmdExit_Click();
}

void FrmEnviar::Cerrar() {
    if (ventana_) ventana_->close();
}

void FrmEnviar::Form_Unload() {
    pSalir = true;
    EnvioManual = false;
    archAdjunto.clear(); // an opening's attachment does not reach the next one
}

void FrmEnviar::cmdExit_Click() {
    gModoEnvio() = 2;
    EnvioManual = false;
    pSalir = true;
    Cerrar();
}

void FrmEnviar::cmdSalir_Click() {
    pSalir = true;
    EnvioManual = false;
    Cerrar();
}

void FrmEnviar::cmdBrowse_Click() {
    const QStringList elegidos = Dialogos().ElegirArchivos("Select File Attachment(s)", QString(),
                                                           "All Files (*);;HTML Files (*.htm *.html *.shtml);;Images "
                                                           "(*.bmp *.jpg *.gif)");
    if (elegidos.isEmpty()) {
        if (!pSilencioso) MsgBox("No se eligio ningun archivo.", Estilo::Critico, "Error");
        return;
    }
    // Every file chosen at once, in the chooser's order, each after a ";"
    // when the field already holds something.
    QString texto = ventana_->txtAttach->text();
    for (const QString& ruta : elegidos) texto = texto.isEmpty() ? ruta : texto + ";" + ruta;
    ventana_->txtAttach->setText(texto);
}

void FrmEnviar::AbrirAdjunto(QString queArchivo, bool mostrarVentana) {
    // Each listed path opens by itself; empty parts are skipped.
    for (const QString& p : Whatsapp::PartesAdjunto(queArchivo)) abrirArchivo(p, mostrarVentana ? "6" : "0");
}

QString FrmEnviar::ColorARGB(const QString& color) { return EnvioAux::ColorHTML(color); }

void FrmEnviar::MostrarProgreso(int porcentaje) {
    if (ventana_) ventana_->lblProgress->setText(QString::number(porcentaje) + "%");
}

void FrmEnviar::MostrarEstado(const QString& linea) {
    if (!ventana_) return;
    ventana_->lstStatus->addItem(linea);
    ventana_->lstStatus->setCurrentRow(ventana_->lstStatus->count() - 1);
    ventana_->lstStatus->scrollToBottom();
    ventana_->lstStatus->clearSelection();
}

// ------------------------------------------------------------ contacts

void FrmEnviar::CmdConsultar_Click() {
    const EleccionConsulta r = consultar("SELECT * FROM VT_E_MAIL ORDER BY RAZONSOCIAL", "email", true, {}, {});
    QString texto;
    if (r.valores && !r.valores->isEmpty()) {
        QStringList d{QString()};
        for (const QString& v : *r.valores) {
            d << v;
            texto = texto.isEmpty() ? v : Contactos::kSeleccionMultiple;
        }
        gDestinatarios() = d;
    }
    FijarCampo("Para", texto);
}

void FrmEnviar::cmdConsultarContacto_Click() {
    const EleccionConsulta r = consultar("SELECT NOMBRE_Y_APELLIDO, CELULAR, TELEFONO FROM VT_MA_CUENTAS_CONTACTOS "
                                         "WHERE CUENTA = ? ORDER BY NOMBRE_Y_APELLIDO",
                                         "celular", false, {"celular", "telefono"}, {Cuenta});
    QString res = r.valorDevuelto.toString();
    if (r.valores && !r.valores->isEmpty()) {
        res = r.valores->at(0);
        if (res.trimmed().isEmpty() && r.valores->size() > 1) res = r.valores->at(1);
    }
    if (ventana_) ventana_->txtParaWhatsapp->setText(res);
}

// ------------------------------------------------------------ send log

QString FrmEnviar::ParaRegistrado() const {
    const QString para = Campo("Para");
    if (para.trimmed().compare(Contactos::kSeleccionMultiple, Qt::CaseInsensitive) == 0 && gDestinatarios().size() > 1)
        return gDestinatarios().mid(1).join(";");
    return para;
}

void FrmEnviar::RegistrarEnvio(bool hayError, const QString& textoError, const QString& codigoActivador, bool esWhatsapp) {
    DatosRegistroEnvio d;
    d.de = Campo("De");
    d.para = ParaRegistrado();
    d.asunto = Campo("Asunto");
    d.mensaje = Campo("Mensaje");
    d.adjunto = ventana_ ? ventana_->txtAttach->text() : QString();
    d.paraWhatsapp = ventana_ ? ventana_->txtParaWhatsapp->text() : QString();
    d.mensajeWhatsapp = ventana_ ? ventana_->txtMensajeWhatsapp->toPlainText() : QString();
    d.usuario = gSesion().usuario;
    d.tc = TC;
    d.idComprobante = IdComprobante;
    d.cuenta = Cuenta;
    d.cuentaEmail = cuenta.UsuarioCorreo;
    RegistroEnvio::RegistrarEnvio(c_, d, hayError, textoError, codigoActivador, esWhatsapp);
}

// ------------------------------------------------------------ outcome

void FrmEnviar::EnvioCorrecto() {
    RegistrarEnvio(false);
    if (!ventana_) return;
    if (!IdEvento.isEmpty()) {
        ventana_->lblProgress->clear();
        ventana_->hide();
        return;
    }
    if (gDestinatarios().size() - 1 > 1) {
        ventana_->lblProgress->clear();
        return;
    }
    if (!pSilencioso) mostrarAviso("Mensaje Enviado correctamente", 64, "Aviso del mail", 2);
    ventana_->lblProgress->clear();
}

void FrmEnviar::EnvioFallido() { EnvioError("No se pudo enviar el correo, verifique la configuracion de la cuenta"); }

void FrmEnviar::EnvioError(const QString& razon) {
    if (MostrarAntes && !pSilencioso)
        MsgBox(QString::fromUtf8("El envío del Email falló por las posibles razones:: ") + kBr + razon, Estilo::SoloAceptar,
               QApplication::applicationName());
    if (ventana_) {
        ventana_->lblProgress->clear();
        QApplication::restoreOverrideCursor();
        ventana_->cmdSend->setEnabled(true);
    }
    RegistrarEnvio(true, razon);
}

// ------------------------------------------------------------ send

void FrmEnviar::cmdSend_Click() {
    if (!ventana_ || enviando_) return;
    gModoEnvio() = ventana_->ChkAutomatico->isChecked() ? 1 : 0;
    if (Campo("Asunto").trimmed().isEmpty()) {
        MsgBox("Debe informar el asunto del mensaje", Estilo::Informacion, "Aviso al operador!");
        ventana_->Linea("Asunto")->setFocus();
        return;
    }
    enviando_ = true;
    EnviarPyMail();
    enviando_ = false;
}

void FrmEnviar::CierreEnvio() {
    EnvioManual = false;
    pSalir = true;
    if (ventana_) ventana_->cmdSend->setEnabled(true);
    if (MostrarAntes && !Campo("De").trimmed().isEmpty() && Cfg("email_de").trimmed().isEmpty())
        GrabaDfg("email_de", Campo("De").trimmed(), QString(), false, "DATOS", true);
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    Cerrar();
}

bool FrmEnviar::EnviarPyMail() {
    VentanaEnviar* v = ventana_;
    if (!v) return false;
    if (!EsFacturacionAutomatica())
        GrabaDfg("UM_" + gSesion().usuario.trimmed() + NombrePrograma().trimmed(), QString(), Campo("Mensaje"), false,
                 "DATOS", true);
    Contactos::CamposContacto campos{v->TxtNombre->text(), v->TxtCargo->text(), v->TxtTelefono->text()};
    Contactos::GrabarContacto(c_, Campo("Para"), campos);

    if (Cfg("eMail_Outlook").trimmed().compare("SI", Qt::CaseInsensitive) == 0) {
        if (EnviarDesdeOutLook()) CierreEnvio();
        return false;
    }
    if (cuenta.UsuarioCorreo.trimmed().isEmpty()) {
        const QString t = "No hay una cuenta de correo para enviar: configure la del usuario, la de la empresa "
                          "(email_usuario) o la de la instalacion (CORREO_USUARIO).";
        if (!pSilencioso) MsgBox(t, Estilo::Critico, "Aviso al operador");
        RegistrarEnvio(true, "SIN CUENTA DE CORREO");
        return false;
    }
    const ServidorSmtp srv = ServidorDeCuenta(cuenta, Cfg("email_puerto"));
    ClienteCorreo correo;
    correo.ArchivoCA = Ajustes::Valor("CORREO_CA", QString());
    if (!correo.Conectar(srv.host, cuenta.UsuarioCorreo, cuenta.ClaveCorreo, srv.puerto)) {
        AnotarError(correo.UltimoError(), 5, "EnviarPyMail");
        if (!pSilencioso)
            MsgBox("No se ha podido autenticar en el server SMTP con los parametros indicados" + kBr +
                       "Verifique los puertos habituales son: 587 465 25 " + QString::fromUtf8("verifique tambien usuario y contraseña") +
                       kBr + "y vuelva a intentarlo",
                   Estilo::Critico, "Aviso al operador");
        RegistrarEnvio(true, correo.UltimoError().descripcion);
        return false;
    }
    v->cmdSend->setEnabled(false);
    v->lstStatus->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restaurar = [v] {
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        v->cmdSend->setEnabled(true);
    };
    if (!correo.Crear()) {
        if (!pSilencioso)
            MsgBox("No se ha podido crear el correo con los parametros indicados, verifiquelo y vuelva a intentarlo",
                   Estilo::Critico, "Aviso al operador");
        CierreEnvio();
        return false;
    }
    const QString de = Campo("De");
    if (de.contains('@')) {
        correo.Remitente = cuenta.UsuarioCorreo;
        correo.ResponderA = de;
    } else if (!Cfg("email_de").trimmed().isEmpty()) {
        correo.Remitente = cuenta.UsuarioCorreo;
        correo.ResponderA = Cfg("email_de").trimmed();
    } else {
        if (!pSilencioso) MsgBox("Por favor escriba el Email De, y vuelva a intentar", Estilo::Informacion, "Aviso al operador");
        v->Linea("De")->setFocus();
        restaurar();
        return false;
    }
    const QString para = Campo("Para");
    if (para.trimmed().compare(Contactos::kSeleccionMultiple, Qt::CaseInsensitive) == 0 && gDestinatarios().size() > 1) {
        for (const QString& d : gDestinatarios().mid(1)) correo.AgregarDestinatario(d);
    } else if (para.trimmed().contains(';')) {
        for (const QString& d : para.split(';'))
            if (!d.trimmed().isEmpty()) correo.AgregarDestinatario(d);
    } else if (!correo.AgregarDestinatario(para)) {
        if (!pSilencioso)
            MsgBox("No se ha podido agregar los destinatarios el correo con los parametros indicados, verifiquelo y "
                   "vuelva a intentarlo",
                   Estilo::Critico, "Aviso al operador");
        restaurar();
        return false;
    }
    correo.Motivo = TextoCorreo::Motivo(Campo("Asunto"));
    const QString mensaje = Campo("Mensaje");
    const QString cuerpoHtml = TextoCorreo::CuerpoHtml(mensaje);
    if (v->Mensaje()->isVisible() || !v->isVisible()) {
        correo.MensajeTexto = TextoCorreo::Limpiar(mensaje);
        correo.MensajeHTML = TextoCorreo::Limpiar(cuerpoHtml);
    } else if (cuenta.ServidorCorreo.compare("Otro", Qt::CaseInsensitive) == 0) {
        const QStringList partes = v->txtAttach->text().trimmed().split(';');
        if (partes.size() >= 2 && !partes[1].trimmed().isEmpty()) {
            const QFileInfo fi(partes[1]);
            SubidaAdjunto::uploadAdjuntoWeb({partes[1], fi.fileName().section('.', 0, 0), fi.suffix(), true}, pSilencioso);
            PedidoSubida primero{partes[0], QDate::currentDate().toString("yyyyMMdd"), partes[0].section('.', 1), false};
            if (auto l = SubidaAdjunto::uploadAdjuntoWeb(primero, pSilencioso)) LinkAdjunto = *l;
        }
        if (LinkAdjunto.trimmed().isEmpty()) {
            correo.MensajeTexto = TextoCorreo::Limpiar(mensaje);
            correo.MensajeHTML = TextoCorreo::Limpiar(cuerpoHtml);
        } else {
            correo.MensajeTexto = correo.MensajeHTML = "Adjunto link con la informacion: " + LinkAdjunto;
        }
    } else {
        correo.MensajeTexto = mensaje;
        correo.MensajeHTML = mensaje;
    }
    const QStringList adjuntos = Whatsapp::PartesAdjunto(v->txtAttach->text());
    if (adjuntos.size() == 1 && !v->txtAttach->text().contains(';')) {
        if (!correo.Adjuntar(adjuntos[0])) {
            if (!pSilencioso)
                MsgBox("No se ha podido Adjuntar al correo con los parametros indicados, verifiquelo y vuelva a intentarlo",
                       Estilo::Critico, "Aviso al operador");
            CierreEnvio();
            return false;
        }
    } else {
        for (const QString& a : adjuntos) correo.Adjuntar(a);
    }
    if (correo.Enviar()) {
        EnvioCorrecto();
    } else {
        AnotarError(correo.UltimoError(), 5, "EnviarPyMail");
        EnvioFallido();
    }
    CierreEnvio();
    return false;
}

bool FrmEnviar::EnviarDesdeOutLook() {
    AyudanteOutlook::Pedido p;
    p.ayudante = AyudanteOutlook::RutaAyudante();
    p.para = Campo("Para").trimmed();
    p.asunto = Campo("Asunto");
    p.mensaje = Campo("Mensaje");
    p.adjunto = ventana_ ? ventana_->txtAttach->text().trimmed() : QString();
    const QFileInfo fi(p.ayudante);
    if (p.ayudante.isEmpty() || !fi.isFile()) {
        mostrarAviso("NO SE ENCUENTRA EL ARCHIVO:" + kBr + p.ayudante + kBr + "NECESARIO PARA EL ENVIO DE EMAIL POR OUTLOOK",
                     16, "AVISO AL OPERADOR", 5);
        RegistrarEnvio(true, "NO SE ENCUENTRA EL ARCHIVO:" + p.ayudante);
        return true;
    }
    if (p.para.isEmpty()) {
        if (!pSilencioso) MsgBox(QString::fromUtf8("Destinatario vacío (--to)."), Estilo::Critico, " No se envió el correo. ");
        RegistrarEnvio(true, QString::fromUtf8("Destinatario vacío (--to)."));
        return false;
    }
    const AyudanteOutlook::Resultado r = AyudanteOutlook::Ejecutar(p);
    using E = AyudanteOutlook::Resultado::Estado;
    switch (r.estado) {
    case E::Enviado:
        EnvioCorrecto();
        return true;
    case E::Fallo: {
        const QString codigo = QString::fromUtf8("EXE devolvió código ") + QString::number(r.codigoSalida);
        if (!pSilencioso)
            MsgBox(codigo + kBr + "Log: " + r.rutaLog + (r.errores.isEmpty() ? QString() : kBr + r.errores), Estilo::Critico,
                   " No se envió el correo. ");
        RegistrarEnvio(true, QString(), codigo);
        return true;
    }
    case E::TiempoAgotado:
        if (!pSilencioso)
            MsgBox(QString::fromUtf8("Timeout esperando envío por Outlook. Revisá Outlook (alertas / modal). Log: ") + r.rutaLog,
                   Estilo::Critico, " No se envió el correo. ");
        RegistrarEnvio(true, QString(), "TIMEOUT");
        return false;
    case E::NoEncontrado:
    case E::NoInicio:
        if (!pSilencioso) MsgBox("No se pudo iniciar " + p.ayudante, Estilo::Critico, " No se envió el correo. ");
        RegistrarEnvio(true, "No se pudo iniciar " + p.ayudante);
        return false;
    }
    return false;
}

// ------------------------------------------------------------ switch

void FrmEnviar::optMetodoEnvio_Click(int indice) {
    VentanaEnviar* v = ventana_;
    if (!v) return;
    v->optMetodoEnvio[indice == 1 ? 1 : 0]->setChecked(true);
    if (indice != 1) {
        v->setWindowTitle("Formulario Envio de eMail");
        v->frameWhatsapp->hide();
        v->fraDatos->show();
        v->fraMensaje->show();
        v->fraEstado->show();
        return;
    }
    LinkAdjunto.clear();
    v->frameWhatsapp->show();
    v->fraDatos->hide();
    v->fraMensaje->hide();
    v->fraEstado->hide();
    v->setWindowTitle("Formulario Envio de Whatsapp");
    v->frmEspera->show();
    QApplication::processEvents();
    const QStringList partes = Whatsapp::PartesAdjunto(v->txtAttach->text());
    const QString hoy = QDate::currentDate().toString("yyyyMMdd");
    if (partes.size() == 1) {
        PedidoSubida p;
        p.archivoOriginal = partes[0];
        // A voucher's document goes under its key; a page stays a page
        // (the viewer's voucher page is HTML, never named a PDF).
        p.nombreArchivo = TC.isEmpty() ? hoy : TC + IdComprobante;
        p.ext = partes[0].contains(".pdf", Qt::CaseInsensitive) ? "PDF" : "HTML";
        if (auto l = SubidaAdjunto::uploadAdjuntoWeb(p, pSilencioso)) LinkAdjunto = *l;
    } else if (partes.size() > 1) {
        QStringList links;
        for (int i = 0; i < partes.size(); ++i) {
            PedidoSubida p;
            p.archivoOriginal = partes[i];
            p.nombreArchivo = hoy + "_" + QString::number(i);
            p.ext = "PDF";
            if (auto l = SubidaAdjunto::uploadAdjuntoWeb(p, pSilencioso)) links << *l;
        }
        LinkAdjunto = Whatsapp::ListaDeLinks(links);
    }
    v->frmEspera->hide();
    v->txtMensajeWhatsapp->setPlainText(Whatsapp::TextoDesdeCorreo(Campo("Mensaje"), Campo("Asunto"), LinkAdjunto));
}

// ------------------------------------------------------------ WhatsApp

void FrmEnviar::EnviarWhatsapp() {
    VentanaEnviar* v = ventana_;
    if (!v) return;
    const QString tel = v->txtParaWhatsapp->text(), texto = v->txtMensajeWhatsapp->toPlainText();
    const QString aviso = Whatsapp::Validar(tel, texto);
    if (!aviso.isEmpty()) {
        MsgBox(aviso, Estilo::Informacion, "Aviso");
        return;
    }
    const QString link = Whatsapp::ArmarLink(tel, texto);
    if (abrirUrl(link)) {
        RegistrarEnvio(false, QString(), QString(), true);
    } else {
        if (!pSilencioso) MsgBox("No se pudo abrir el enlace de WhatsApp en el navegador.", Estilo::Critico, "Aviso");
        RegistrarEnvio(true, QString(), "NO SE PUDO ABRIR EL ENLACE", true);
    }
    pSalir = true;
}

void FrmEnviar::CopiarWhatsapp() {
    VentanaEnviar* v = ventana_;
    if (!v) return;
    QApplication::clipboard()->setText(v->txtMensajeWhatsapp->toPlainText());
    v->lblAviso->show();
    QPointer<QLabel> aviso = v->lblAviso;
    QTimer::singleShot(1000, v, [aviso] {
        if (aviso) aviso->hide();
    });
}

// ------------------------------------------------------------ images

QString FrmEnviar::ClaveImagen() {
    return FechaServidor().toString("yyyyMMddHHmmss") + "_" + QString::number(++contadorImagen_).rightJustified(3, '0');
}

void FrmEnviar::GeneraThumb(const QString& tmp, const QString& id) {
    VentanaEnviar* v = ventana_;
    v->frmEspera->show();
    QString guardado;
    if (!Rt_ImgThumbs::GenerarMiniatura("IMAGENES\\", tmp, id, 0, guardado, 1100, 950)) {
        v->frmEspera->hide();
        MsgBox("Error al subir la imagen. Intente nuevamente.", Estilo::Informacion, "Aviso");
        return;
    }
    LinkAdjunto.clear();
    const QString miniatura = Rt_ImgThumbs::RutaLocal(Rt_ImgThumbs::RutaAbsoluta("IMAGENES\\thumbs5\\" + id + ".bmp"));
    if (!QFileInfo::exists(miniatura)) {
        v->frmEspera->hide();
        MsgBox("Error al subir la imagen. Intente nuevamente.", Estilo::Informacion, "Aviso");
        return;
    }
    PedidoSubida p;
    p.archivoOriginal = miniatura;
    p.nombreArchivo = "DOCUMENTO_IMAGEN";
    p.ext = "bmp";
    if (auto l = SubidaAdjunto::uploadAdjuntoWeb(p, pSilencioso)) LinkAdjunto = *l;
    FijarCampo("RutaImagen", miniatura);
    QFile::remove(tmp);
    v->frmEspera->hide();
}

void FrmEnviar::PegarImagen(const QImage& imagen) {
    VentanaEnviar* v = ventana_;
    if (!v) return;
    if (imagen.isNull()) {
        MsgBox(QString::fromUtf8("Imagen no válida"), Estilo::Critico, "Aviso");
        return;
    }
    const QString clave = ClaveImagen();
    const QString carpeta = Rt_ImgThumbs::RutaLocal(Rt_ImgThumbs::RutaAbsoluta("IMAGENES\\"));
    QDir().mkpath(carpeta);
    const QString tmp = carpeta + "TMP_" + clave + ".jpg";
    if (!imagen.save(tmp, "JPG", 90)) {
        MsgBox("No se pudo guardar la imagen " + tmp, Estilo::Critico, "Aviso");
        return;
    }
    v->PicLogo->setPixmap(QPixmap::fromImage(imagen).scaled(v->PicLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    LinkAdjunto.clear(); // a failed thumbnail must not append an earlier link
    GeneraThumb(tmp, clave);
    if (!LinkAdjunto.isEmpty())
        v->txtMensajeWhatsapp->setPlainText(v->txtMensajeWhatsapp->toPlainText() + kBr + "Link del documento : " + LinkAdjunto);
}

void FrmEnviar::cmdPegar_Click() {
    const QMimeData* datos = QApplication::clipboard()->mimeData();
    PegarImagen(datos && datos->hasImage() ? qvariant_cast<QImage>(datos->imageData()) : QImage());
}

void FrmEnviar::CmdBuscar_Click() {
    const QString elegido = Dialogos().ElegirArchivo("Buscar Archivos", QString(),
                                                     "Archivos de Imagenes (*.bmp *.wmf *.jpg *.gif *.ico *.png)", false)
                                .trimmed();
    if (elegido.isEmpty()) return;
    FijarCampo("RutaImagen", elegido);
    QImage imagen(elegido);
    if (imagen.isNull()) {
        if (!pSilencioso) MsgBox("No existe el archivo...", Estilo::Critico, "Aviso al operador!!!");
        return;
    }
    PegarImagen(imagen);
}

void FrmEnviar::cmdAbrirImg_Click() {
    const QString ruta = Campo("RutaImagen");
    if (ruta.isEmpty()) return;
    verImagen(ruta);
}

// ------------------------------------------------------------ budget documents

void FrmEnviar::ObtenerLinkDocumentos() {
    if (!ventana_) Abrir();
    QString cuentaDocs = Cuenta;
    const DocumentosCorreo::Resultado docs = DocumentosCorreo::GeneraAdjuntosMail(c_, cuentaDocs, TC, IdComprobante, false);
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
    const bool condicion = EnlacesPresupuesto::CondicionPresupuesto(TC, GeneraLinkPresupuesto);
    EjecutarPaso("ObtenerLink", [&] {
        const QString ruta = IdComprobante.trimmed() + ".PDF";
        const int hay = c_.Escalar("SELECT COUNT(*) FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS WHERE CUENTA = ? AND NROPRESUPUESTO = ?",
                                   {Cuenta.trimmed(), IdComprobante.trimmed()})
                            .toInt();
        if (hay == 0)
            c_.Ejecutar("INSERT INTO MA_CUENTAS_ARCHIVOS_RELACIONADOS (CUENTA, RUTA_ARCHIVO, OBSERVACIONES, ESPRESUPUESTO, "
                        "NROPRESUPUESTO) VALUES (?, ?, ?, ?, ?)",
                        {Cuenta.trimmed(), ruta, ruta, condicion ? "1" : "0", IdComprobante.trimmed()});
    });
    const QString sitio = Ajustes::Valor("ENVIO_SITIO_PRESUPUESTOS", QString()).trimmed();
    qint64 id = 0;
    EjecutarPaso("ObtenerLink", [&] { id = Contactos::ObtenerIdContacto(c_, Campo("Para")); });
    ventana_->WebBrowser1->hide();
    if (!sitio.isEmpty())
        FijarCampo("Mensaje", EnlacesPresupuesto::Ancla(EnlacesPresupuesto::ObtenerLinkPresupuesto(
                                  sitio, Cuenta, Cfg("DATABASE_ID_WEB"), QString::number(id))));
    ventana_->txtAttach->setText(adjunto);
    MostrarAntes = true;
}

// ------------------------------------------------------------ automatic mail

void FrmEnviar::VerificaeMail(QString& cuentaArg, QString& tc, const QString& idComprobante, bool& porPantalla,
                              bool& forzarEnvio, const QString& eMailFijo) {
    if (ventana_ && ventana_->ChkAutomatico->isChecked()) forzarEnvio = true;
    const QString tcOriginal = tc;
    bool sinConfirmacion = false;
    struct Regla {
        QString de, para, asunto, mensaje;
    };
    std::optional<Regla> regla;
    DocumentosCorreo::Resultado docs;
    auto documentos = [&]() {
        if (!tc.isEmpty()) docs = DocumentosCorreo::GeneraAdjuntosMail(c_, cuentaArg, tc, idComprobante, porPantalla);
    };
    if (forzarEnvio) {
        sinConfirmacion = gModoEnvio() == 1;
        porPantalla = false;
        documentos();
    } else {
        bool hay = false;
        EjecutarPaso("VerificaeMail", [&] {
            QString patron = tc;
            patron.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_");
            auto rs = c_.AbrirRecordset("SELECT DE, PARA, ASUNTO, MENSAJE, SINCONFIRMACION FROM V_MA_EMAIL WHERE "
                                        "UPPER(CODIGOACTIVADOR) LIKE UPPER(?) ESCAPE '\\' AND BAJA = 0",
                                        {"%" + patron + "%"});
            if (rs->Fin()) return;
            hay = true;
            regla = Regla{rs->Texto("DE"), rs->Texto("PARA"), rs->Texto("ASUNTO"), rs->Texto("MENSAJE")};
            if (!rs->Valor("SINCONFIRMACION").isNull()) sinConfirmacion = rs->Logico("SINCONFIRMACION");
        });
        if (!hay) {
            if (ventana_) ventana_->close();
            return;
        }
        documentos();
        if (porPantalla) return;
    }
    Abrir();
    VentanaEnviar* v = ventana_;
    ArchivoWeb = Impresion::GeneraArchivoPie();
    TC = tc;
    IdComprobante = idComprobante;
    Cuenta = cuentaArg;
    const QString lista = DocumentosCorreo::Lista(docs);
    v->txtAttach->setText(lista);
    archAdjunto = lista;
    QString descripcion;
    EjecutarPaso("VerificaeMail", [&] {
        if (!Cuenta.trimmed().isEmpty()) {
            const QString fax = c_.BuscarValor("VT_CLIENTES", Cuenta, "FAX", "CODIGO").toString();
            v->txtParaWhatsapp->setText(fax);
            v->LblMailWSapp->setText(fax);
        }
        descripcion = c_.BuscarValor("MA_CUENTAS", Cuenta, "DESCRIPCION", "CODIGO").toString();
    });
    auto destinatarios = [&]() {
        QString r;
        EjecutarPaso("VerificaeMail", [&] { r = Impresion::ObtieneMailsComprobante(c_, tc, Cuenta); });
        return r;
    };
    if (!regla) {
        CamposDelComprobante(tc, idComprobante, eMailFijo);
    } else {
        FijarCampo("De", regla->de);
        FijarCampo("Para", !eMailFijo.isEmpty() ? eMailFijo : destinatarios());
        if (Campo("Para").trimmed().isEmpty()) FijarCampo("Para", regla->para);
        FijarCampo("Asunto", regla->asunto + "(" + tc + " " + idComprobante + ")" + " " + descripcion);
        FijarCampo("Mensaje", regla->mensaje);
    }
    if (EnlacesPresupuesto::CondicionPresupuesto(tc, GeneraLinkPresupuesto)) ObtenerLink(true);
    v->WebBrowser1->hide();
    v->Mensaje()->setFixedHeight(364);
    CargaMensaje();
    MostrarAntes = false;
    if (sinConfirmacion) {
        cmdSend_Click();
        if (ventana_) ventana_->close();
    } else {
        pSalir = false;
        MostrarAntes = true;
        mostrarModal(*this);
        if (ventana_ && ventana_->isVisible()) ventana_->close();
    }
    tc = tcOriginal;
}

// ------------------------------------------------------------ install

void InstalarEnvio(ConexionDatos& c) {
    Instalado() = std::make_shared<FrmEnviar>(c);
    visor::InstalarEnvioPagina(Instalado());
}

void DesinstalarEnvio() {
    visor::InstalarEnvioPagina(nullptr);
    Instalado().reset();
}
