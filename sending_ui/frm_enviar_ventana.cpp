// The send form's window: its layout, keys and the events of its fields.

#include "frm_enviar.h"
#include "frm_enviar_p.h"

#include "acciones_pagina.h"
#include "ayudante_outlook.h"
#include "carpetas.h"
#include "cliente_correo.h"
#include "conexiondatos.h"
#include "config_form.h"
#include "configuracion.h"
#include "contactos.h"
#include "controles_formulario.h"
#include "dialogos.h"
#include "consultas_impresion.h"
#include "frm_img_new.h"
#include "frm_msgbox.h"
#include "infosistema.h"
#include "lib_clscons3.h"
#include "limite_caracteres.h"
#include "recordset.h"
#include "registro_envio.h"
#include "registro_errores.h"
#include "rt_imgthumbs.h"
#include "scripts_bd.h"
#include "whatsapp.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

using namespace frm_enviar::detalle;

namespace {

// The field belongs to its parent widget, which deletes it, but the caller still has to put it in
// a layout. For a name like "txtfields_2" the number is the field's position in the txtfields list
// filled at the end of the constructor.
QLineEdit* NuevaLinea(QWidget* padre, const QString& nombre, int maximo) {
    auto* l = new QLineEdit(padre);
    l->setObjectName(nombre);
    LimitarCaracteres(l, maximo); // counted as the column counts
    return l;
}

} // namespace

// ---------------------------------------------------------------- window

VentanaEnviar::VentanaEnviar(FrmEnviar& f) : f_(f) {
    // The panels are built from top to bottom in the order they enter the vertical layout. The
    // fields are named and bound to their data names next, and the signals and the event filter
    // come last, when every widget they use exists.
    setObjectName("FrmEnviar");
    setWindowTitle("Formulario Envio de eMail");
    // CustomizeWindowHint drops the default title bar buttons, so only the title and the close
    // button asked for here remain.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Closing hides the window without destroying it, so pointers to its fields stay valid
    // afterwards and the form can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* v = new QVBoxLayout(this);

    Pluvex1 = new QToolBar(this);
    Pluvex1->setObjectName("Pluvex1");
    Pluvex1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const QString imagenes = Carpetas::Programa() + "img_menu/";
    // The first argument is both the icon's file name and the action's object name. The caption is
    // also what BotonPresionado receives, so changing a button's text changes the value that
    // method has to recognise. The connected lambda copies the caption because it runs long after
    // this call has returned.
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
    // No QActionGroup ties these two, so Qt does not uncheck one when the other is clicked.
    accEmail = boton("Email", "Email", true);
    accWhatsapp = boton("Whatsapp", "Whatsapp", true);
    // setChecked emits toggled but not triggered, so this starting state does not call
    // BotonPresionado on a form still being built.
    accEmail->setChecked(true);
    v->addWidget(Pluvex1);

    auto* metodo = new QHBoxLayout;
    ChkAutomatico = new QCheckBox("ENVIO AUTOMATICO", this);
    ChkAutomatico->setObjectName("ChkAutomatico");
    ChkAutomatico->setToolTip("No pide confirmacion");
    lblinfo2 = new QLabel("USA OUTLOOK ", this);
    lblinfo2->setObjectName("lblinfo2");
    lblinfo2->setStyleSheet("color: white; background: green");
    // A widget hidden explicitly stays hidden when its window is shown, so this label appears only
    // after a call that shows it.
    lblinfo2->hide();
    LblMailWSapp = new QLabel("...", this);
    LblMailWSapp->setObjectName("LblMailWSapp");
    // With plain text, an address written between angle brackets is shown as it stands instead of
    // being taken for markup.
    LblMailWSapp->setTextFormat(Qt::PlainText);
    QFont grande = LblMailWSapp->font();
    grande.setBold(true);
    grande.setPointSize(grande.pointSize() + 6);
    LblMailWSapp->setFont(grande);
    // These buttons are in no layout and stay hidden: they hold the sending method as state, 0 for
    // Email and 1 for Whatsapp. Sharing a parent makes them exclusive, so checking one unchecks
    // the other.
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
    // Hidden and in no layout, but still connected below, so a click made from code reaches
    // cmdSend_Click.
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
    // The attachment gets its data name here because it is not part of txtfields, whose names are
    // given in a loop further down. Linea searches only that list, so the attachment is reached
    // through its own member.
    ControlesFormulario::AsignarDataField(txtAttach, "Adjunto");
    cmdBrowse = new QPushButton("Agregar", fraMensaje);
    cmdBrowse->setObjectName("cmdBrowse");
    cmdBrowse->setToolTip("Buscar");
    CmdAbrir = new QPushButton("Abrir", fraMensaje);
    CmdAbrir->setObjectName("CmdAbrir");
    CmdAbrir->setToolTip("Abrir");
    m->addWidget(new QLabel("Adjunto:", fraMensaje), 1, 0);
    m->addWidget(txtAttach, 1, 1);
    m->addWidget(cmdBrowse, 1, 2);
    m->addWidget(CmdAbrir, 1, 3);
    auto* mensaje = new QPlainTextEdit(fraMensaje);
    mensaje->setObjectName("txtfields_3");
    QFont arial("Arial");
    // The size has a fraction, which setPointSize, taking an integer, would lose.
    arial.setPointSizeF(8.25);
    mensaje->setFont(arial);
    // The page preview stands over the message field, in its place: a page
    // sent as the message shows as a page, never as its source.
    auto* lugarMensaje = new QWidget(fraMensaje);
    auto* pila = new QStackedLayout(lugarMensaje);
    // StackAll gives both pages the same rectangle without hiding one for the other. The preview
    // can then be shown or hidden by itself while the message field keeps its place and its text.
    pila->setStackingMode(QStackedLayout::StackAll);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->addWidget(mensaje);
    WebBrowser1 = new QTextBrowser(lugarMensaje);
    WebBrowser1->setObjectName("WebBrowser1");
    // A click on a link must not replace the message being previewed with the page it points to.
    WebBrowser1->setOpenLinks(false);
    WebBrowser1->setAcceptDrops(false);
    // Narrower than the detail viewer: a cell too narrow for "Contacto:" or
    // a telephone widens the page (which scrolls) rather than break the word.
    WebBrowser1->setWordWrapMode(QTextOption::WordWrap);
    pila->addWidget(WebBrowser1);
    WebBrowser1->hide();
    m->addWidget(lugarMensaje, 2, 0, 1, 4);
    // The message row takes the spare height of its group, and the group takes that of the window,
    // as the stretch given when it is added says.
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
    LimitarCaracteres(txtMensajeWhatsapp, 10000);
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
    // The minimum size keeps room for the picture while the label is empty.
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
    // The image path is kept in a field the operator never sees, so that it can be looked up by
    // its data name "RutaImagen" like the others.
    ruta->hide();
    frameWhatsapp->hide();
    // This panel has the same stretch as the message group, so whichever of the two is visible
    // takes the free height.
    v->addWidget(frameWhatsapp, 1);

    // Created after the panels, as their sibling, so it is stacked above them when shown.
    frmEspera = new QFrame(this);
    frmEspera->setObjectName("frmEspera");
    frmEspera->setStyleSheet("background: #FFFFE0");
    auto* es = new QVBoxLayout(frmEspera);
    const std::pair<const char*, int> avisos[] = {{"SUBIENDO ARCHIVO", 24},
                                                  {"Aguarde por favor", 18},
                                                  {"Al enviar mensaje, el sistema pedirá que tenga abierto WhatsApp Web", 12}};
    for (const auto& [texto, puntos] : avisos) {
        auto* l = new QLabel(QString::fromUtf8(texto), frmEspera);
        QFont letra = l->font();
        letra.setPointSize(puntos);
        l->setFont(letra);
        es->addWidget(l);
    }
    // Over the WhatsApp panel while it uploads, never a part of the layout:
    // it neither moves the panel nor makes the window taller.
    frmEspera->adjustSize();
    frmEspera->move(8, 128);
    frmEspera->hide();

    // The order must match both the names below and the numbers in the object names: position 2 is
    // asunto, bound to "Asunto" and named "txtfields_2". The loop runs over txtfields, so a field
    // added here needs its name added in the same position.
    txtfields = {de, para, asunto, mensaje, ruta};
    const QStringList campos{"De", "Para", "Asunto", "Mensaje", "RutaImagen"};
    for (int i = 0; i < txtfields.size(); ++i) ControlesFormulario::AsignarDataField(txtfields[i], campos[i]);

    QObject::connect(cmdSend, &QPushButton::clicked, this, [this] { f_.cmdSend_Click(); });
    QObject::connect(cmdBrowse, &QPushButton::clicked, this, [this] { f_.cmdBrowse_Click(); });
    // The path is read at the moment of the click, so an attachment typed by hand is opened as
    // well as one chosen with the button.
    QObject::connect(CmdAbrir, &QPushButton::clicked, this, [this] { f_.AbrirAdjunto(txtAttach->text(), true); });
    QObject::connect(CmdCopiar, &QPushButton::clicked, this, [this] { f_.CopiarWhatsapp(); });
    QObject::connect(cmdPegar, &QPushButton::clicked, this, [this] { f_.cmdPegar_Click(); });
    QObject::connect(CmdBuscar, &QPushButton::clicked, this, [this] { f_.CmdBuscar_Click(); });
    QObject::connect(cmdAbrirImg, &QPushButton::clicked, this, [this] { f_.cmdAbrirImg_Click(); });
    // Only these four fields pass through eventFilter. It is installed after txtfields is filled
    // because the filter finds "Para" through that list.
    for (QWidget* w : {static_cast<QWidget*>(para), static_cast<QWidget*>(TxtNombre), static_cast<QWidget*>(TxtCargo),
                       static_cast<QWidget*>(TxtTelefono)})
        w->installEventFilter(this);
    // No button is the default: Enter in a field sends nothing.
    ControlesFormulario::SinBotonPredeterminado(this);
    // A fixed border: the operator does not resize it; the switch of
    // panels sets its height.
    setFixedSize(803, 679);
    // Placed where the window system puts it, but whole on the screen, its
    // title bar included (on 1366 x 768 it would open above the top).
    SostenerAlMostrarse(this);
}

// Fixes the height at the one asked for or at the layout's minimum, whichever is greater, and
// leaves the width alone. With 400 asked for and a minimum of 520, the window becomes 520 high, so
// no panel is cut off.
void VentanaEnviar::AjustarAlto(int alto) {
    // The panels just shown or hidden count before the new height: the
    // layout's minimum is that of what stands now, not of the other way.
    if (layout()) layout()->activate();
    setFixedSize(width(), std::max(alto, minimumSizeHint().height()));
}

// Gives null when the name belongs to a control of another class: "Mensaje" is a QPlainTextEdit,
// so it has to be asked for through Mensaje().
QLineEdit* VentanaEnviar::Linea(const QString& dataField) const {
    return qobject_cast<QLineEdit*>(ControlesFormulario::BuscarControl(dataField, txtfields));
}
QPlainTextEdit* VentanaEnviar::Mensaje() const {
    return qobject_cast<QPlainTextEdit*>(ControlesFormulario::BuscarControl("Mensaje", txtfields));
}
// isHidden tells whether the panel itself was hidden. isVisible would also be false while the
// whole window is not on the screen, and would give the wrong panel before the form is shown.
bool VentanaEnviar::WhatsappVisible() const { return !frameWhatsapp->isHidden(); }

// These keys stop here and do not reach QDialog, whose own answer to Escape hides the dialog
// without passing through closeEvent, and so without Form_Unload.
void VentanaEnviar::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F2 || e->key() == Qt::Key_F5 || e->key() == Qt::Key_Escape) {
        f_.Tecla(e->key());
        return;
    }
    QDialog::keyPressEvent(e);
}

void VentanaEnviar::closeEvent(QCloseEvent* e) {
    if (f_.Enviando()) { // the banner's Cancel stops a send, not the window's close
        e->ignore();
        return;
    }
    // Runs before the base class closes the dialog, and only once no send is in progress.
    f_.Form_Unload();
    QDialog::closeEvent(e);
}

// Makes the contact fields show a grey marker while they are empty, lets the Up key climb through
// them, and tells the form when "Para" loses the focus.
bool VentanaEnviar::eventFilter(QObject* o, QEvent* e) {
    struct Marcado {
        QLineEdit* campo;
        QString marcador;
        QLineEdit* arriba;
    };
    // Each row holds a field, its marker and the field above it. Up goes from telephone to
    // position and from position to name; the name has none above, so there the key follows its
    // normal course.
    const Marcado marcados[] = {{TxtNombre, Contactos::kNombre, nullptr},
                                {TxtCargo, Contactos::kCargo, TxtNombre},
                                {TxtTelefono, Contactos::kCelular, TxtCargo}};
    if (o == Linea("Para") && e->type() == QEvent::FocusOut) f_.ParaPierdeFoco();
    for (const Marcado& m : marcados) {
        if (o != m.campo) continue;
        // A field holding its marker, in any case, counts as empty and is cleared for typing. Any
        // other text is left as it is.
        if (e->type() == QEvent::FocusIn && m.campo->text().compare(m.marcador, Qt::CaseInsensitive) == 0) {
            m.campo->clear();
            m.campo->setPalette(PaletaGris(m.campo, false));
        } else if (e->type() == QEvent::FocusOut && m.campo->text().isEmpty()) {
            // The marker becomes the field's real text, so code that reads the field must compare
            // it with the marker before taking it as a contact's data. Only a wholly empty field
            // gets it; one with blanks keeps them.
            m.campo->setText(m.marcador);
            m.campo->setPalette(PaletaGris(m.campo, true));
        } else if (e->type() == QEvent::KeyPress && m.arriba &&
                   static_cast<QKeyEvent*>(e)->key() == Qt::Key_Up) {
            m.arriba->setFocus();
            // The key is consumed because the focus has already moved. Focus events go on to the
            // base instead, since the line edit needs them for its cursor.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
