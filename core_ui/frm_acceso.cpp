/*
 * Runs the login dialog and hands the chosen connection back to the caller.
 * DialogoAccesoQt::Mostrar fills the boxes of a form that is kept between attempts, runs it, and
 * reads the result if aceptar was set. Conectar stores the login in the session first, because
 * registering a connection refills the list, and choosing a list entry empties the user and
 * password boxes. The server and its port sit in two boxes but travel as one "server:port" text,
 * which PonerServidor splits and ServidorElegido joins.
 */
#include "frm_acceso.h"

#include "abrir.h"
#include "ajustes.h"
#include "bases_registradas.h"
#include "dialogos.h"
#include "estilo_form.h"
#include "puerta_eventos.h"
#include "sesion.h"
#include "soporte_sesion.h"
#include "utilidades.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// ServidorElegido leaves this port out of the server text, and PonerServidor puts it back when the
// text has none.
const QString kPuertoDefecto = QStringLiteral("5432");

// Boxes not named here, the password among them, get an empty hint, which MensajeInicial takes as
// nothing to clear.
QString Pista(const QString& nombre) {
    if (nombre == "TxtUserId") return "Ingrese el usuario";
    if (nombre == "TxtDbName") return "ingrese el nombre de la base de datos";
    if (nombre == "TxtServidor") return "ingrese el nombre del servidor e instancia";
    return QString();
}
}

// Builds the controls, connects them, and only then fills the list, since filling it writes into
// the boxes. The object names matter: Pista and the style sheet find the boxes by them.
frmAcceso::frmAcceso(QWidget* padre) : QDialog(padre) {
    setObjectName("frmAcceso");
    setWindowTitle("Control de Acceso");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 10);

    // The window has no frame, so this label stands in for the title bar.
    auto* barra = new QLabel("Control de Acceso", this);
    barra->setObjectName("LblTitulo");
    barra->setAlignment(Qt::AlignCenter);
    // A label does not paint its own background unless told to; without this the dark Window
    // colour set below would not show.
    barra->setAutoFillBackground(true);
    QPalette pb = barra->palette();
    pb.setColor(QPalette::Window, QColor(32, 45, 64));
    pb.setColor(QPalette::WindowText, Qt::white);
    barra->setPalette(pb);
    QFont fb = barra->font();
    fb.setBold(true);
    barra->setFont(fb);
    barra->setMinimumHeight(28);
    raiz->addWidget(barra);

    auto* marca = new QLabel("ORVENIX", this);
    marca->setObjectName("LblMarca");
    QFont fm("Tahoma", 24);
    fm.setBold(true);
    marca->setFont(fm);
    marca->setAlignment(Qt::AlignCenter);
    raiz->addWidget(marca);

    const QString sitio = Ajustes::SitioFabricante();
    // The address is escaped because it goes into rich text, both as the link target and as the
    // visible text.
    LblSitio = new QLabel(QString("<a href=\"%1\">%1</a>").arg(sitio.toHtmlEscaped()), this);
    LblSitio->setObjectName("LblSitio");
    LblSitio->setAlignment(Qt::AlignCenter);
    LblSitio->setTextFormat(Qt::RichText);
    LblSitio->setCursor(Qt::PointingHandCursor);
    // The label does not open links by itself, so a click arrives here and goes through
    // AbreArchivo.
    connect(LblSitio, &QLabel::linkActivated, this, [](const QString& url) { AbreArchivo(url, true); });
    raiz->addWidget(LblSitio);

    auto* centro = new QHBoxLayout();
    centro->setContentsMargins(10, 4, 10, 4);
    framAcceso = new QGroupBox("AUTENTICACION", this);
    framAcceso->setObjectName("framAcceso");
    auto* form = new QFormLayout(framAcceso);
    auto caja = [&](const char* nombre, const QString& tip) {
        auto* t = new QLineEdit(framAcceso);
        t->setObjectName(nombre);
        t->setToolTip(tip);
        return t;
    };
    TxtUserId = caja("TxtUserId", "Ingrese el nombre de usuario");
    TxtUserPassword = caja("TxtUserPassword", QString::fromUtf8("Ingrese la contraseña"));
    TxtUserPassword->setEchoMode(QLineEdit::Password);
    // Each typed character shows as "*", whatever the style's own mark.
    setStyleSheet("QLineEdit#TxtUserPassword { lineedit-password-character: 42; }");
    TxtDbName = caja("TxtDbName", "ingrese el nombre de la base de datos");
    TxtServidor = caja("TxtServidor", "ingrese el nombre del servidor e instancia");
    CboPlataformaDB = new QComboBox(framAcceso);
    CboPlataformaDB->setObjectName("CboPlataformaDB");
    CboPlataformaDB->addItems({"SQL Server", "ORACLE"});
    TxtPuerto = caja("TxtPuerto", "Ingrese el Puerto ");
    TxtPuerto->setText(kPuertoDefecto);
    form->addRow("Usuario", TxtUserId);
    form->addRow(QString::fromUtf8("Contraseña"), TxtUserPassword);
    form->addRow("Base de datos", TxtDbName);
    form->addRow("Servidor", TxtServidor);
    form->addRow("Plataforma", CboPlataformaDB);
    form->addRow("Puerto", TxtPuerto);
    centro->addWidget(framAcceso, 3);

    auto* registradas = new QGroupBox("Conexiones registradas", this);
    registradas->setObjectName("framBases");
    auto* derecha = new QVBoxLayout(registradas);
    lstBases = new QListWidget(registradas);
    lstBases->setObjectName("lstBases");
    lstBases->setFont(QFont("Segoe UI", 9));
    derecha->addWidget(lstBases);
    CmdRegistrar = new QPushButton("Registrar", registradas);
    CmdRegistrar->setObjectName("CmdRegistrar");
    CmdLineaComando = new QPushButton("Crear Acceso Directo", registradas);
    CmdLineaComando->setObjectName("CmdLineaComando");
    derecha->addWidget(CmdRegistrar);
    derecha->addWidget(CmdLineaComando);
    centro->addWidget(registradas, 2);
    raiz->addLayout(centro);

    auto* linea = new QFrame(this);
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Sunken);
    raiz->addWidget(linea);
    auto* botones = new QHBoxLayout();
    botones->setContentsMargins(10, 0, 10, 0);
    botones->addStretch();
    bcAceptar = new QPushButton("Conectar", this);
    bcAceptar->setObjectName("bcAceptar");
    bcCancelar = new QPushButton("Cancelar", this);
    bcCancelar->setObjectName("bcCancelar");
    for (QPushButton* b : {bcAceptar, bcCancelar}) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a text box
        // would then press one. With this off on all four buttons, Enter just moves to the next
        // box.
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    CmdRegistrar->setAutoDefault(false);
    CmdLineaComando->setAutoDefault(false);
    raiz->addLayout(botones);
    resize(579, 313);

    connect(bcAceptar, &QPushButton::clicked, this, &frmAcceso::Conectar);
    connect(bcCancelar, &QPushButton::clicked, this, &frmAcceso::reject);
    connect(CmdRegistrar, &QPushButton::clicked, this, &frmAcceso::Registrar);
    connect(CmdLineaComando, &QPushButton::clicked, this, &frmAcceso::CrearAccesoDirecto);
    connect(lstBases, &QListWidget::currentRowChanged, this, [this] { AsignarDatosBase(); });
    // A click on the entry already selected brings its connection back into
    // boxes the operator has since changed.
    connect(lstBases, &QListWidget::itemClicked, this, [this] { AsignarDatosBase(); });
    lstBases->installEventFilter(this);
    connect(lstBases, &QListWidget::itemDoubleClicked, this, [this] {
        AsignarDatosBase();
        Conectar();
    });
    // Enter walks the boxes down to the Conectar button.
    connect(TxtUserId, &QLineEdit::returnPressed, TxtUserPassword, qOverload<>(&QWidget::setFocus));
    connect(TxtUserPassword, &QLineEdit::returnPressed, TxtDbName, qOverload<>(&QWidget::setFocus));
    connect(TxtDbName, &QLineEdit::returnPressed, TxtServidor, qOverload<>(&QWidget::setFocus));
    connect(TxtServidor, &QLineEdit::returnPressed, bcAceptar, qOverload<>(&QWidget::setFocus));
    // TxtUserId is not connected here; it gets its hint from the single pass over the boxes below.
    for (QLineEdit* t : {TxtUserPassword, TxtDbName, TxtServidor})
        connect(t, &QLineEdit::textChanged, this, [this, t] { MensajeInicial(t); });

    if (QScreen* pantalla = QGuiApplication::primaryScreen()) {
        const QRect r = pantalla->availableGeometry();
        // Puts the middle of the dialog on the middle of the free screen area. At 579 by 313 its
        // own centre is (289, 156), so with the area's centre at (959, 519) the top left corner
        // goes to (670, 363).
        move(r.center() - rect().center());
    }
    llenarlist();
    for (QLineEdit* t : {TxtUserId, TxtUserPassword, TxtDbName, TxtServidor}) MensajeInicial(t);
    // Comes last so that all the controls exist. The password mask survives the flat look because
    // its rule sits on the dialog, not on the box, whose own sheet is still empty.
    AplicarEstiloForm(this, true);
}

bool frmAcceso::eventFilter(QObject* objeto, QEvent* evento) {
    // A key in the list first gives the boxes the entry selected before it
    // acts; a key that moves the selection then gives the new one. Leaving
    // the list (Tab, Shift+Tab) keeps the login typed in the boxes.
    if (objeto == lstBases && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // Modifier keys arrive as key presses of their own. Without them in this test, the Shift
        // of a Shift+Tab would already empty the typed login before the Tab came.
        const bool deFoco = tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab || tecla == Qt::Key_Shift ||
                            tecla == Qt::Key_Control || tecla == Qt::Key_Alt || tecla == Qt::Key_Meta;
        if (!deFoco) AsignarDatosBase();
    }
    // The key is not consumed, so the list still handles it and moves its selection after the
    // boxes were filled.
    return QDialog::eventFilter(objeto, evento);
}

void frmAcceso::MensajeInicial(QLineEdit* caja) {
    if (!caja) return;
    // The hint is shown as the box's placeholder: typing replaces it and it
    // never becomes the box's text (an empty server is the embedded
    // database's, so a hint taken as a value would point elsewhere).
    const QString pista = Pista(caja->objectName());
    caja->setPlaceholderText(pista);
    // On a box connected to textChanged this clear calls the method again; the text is then empty,
    // differs from the hint, and the recursion stops there.
    if (!pista.isEmpty() && caja->text() == pista) caja->clear();
}

// Fills the list from the registered connections and selects the first one. When they could not be
// opened the list stays empty and the boxes keep what they hold.
void frmAcceso::llenarlist() {
    bool abierto = false;
    bases_ = LeerBasesRegistradas(&abierto);
    // Clearing the list and setting the row would each fire currentRowChanged and run
    // AsignarDatosBase. With the signals held back, it runs once, by the call at the end.
    const QSignalBlocker bloqueo(lstBases);
    lstBases->clear();
    if (!abierto) return;
    // Records with a blank name are skipped, so a row number is not an index into bases_;
    // AsignarDatosBase looks the record up by name for that reason.
    for (const BaseRegistrada& b : bases_)
        if (!b.nombre.trimmed().isEmpty()) lstBases->addItem(b.nombre);
    if (lstBases->count() > 0) {
        lstBases->setCurrentRow(0);
        AsignarDatosBase();
    }
}

// Copies the selected connection into the boxes and empties the user and password. Callers that
// still need the typed login must save it beforehand, as Conectar does.
void frmAcceso::AsignarDatosBase() {
    QListWidgetItem* item = lstBases->currentItem();
    if (!item) return;
    // The records the list was filled from: the first of that name.
    const QString nombre = item->text().trimmed();
    const auto it = std::find_if(bases_.cbegin(), bases_.cend(),
                                 [&](const BaseRegistrada& r) { return r.nombre.trimmed() == nombre; });
    if (it == bases_.cend()) return;
    const BaseRegistrada& b = *it;
    QString servidor = b.servidor;
    const int dosPuntos = servidor.indexOf(u':');
    // "srv01:5433" is split into server "SRV01" and port "5433". The port is kept in
    // puertoRecordado_, from which the port box is filled below.
    if (dosPuntos >= 0) {
        puertoRecordado_ = servidor.mid(dosPuntos + 1);
        servidor = servidor.left(dosPuntos).toUpper().trimmed();
    }
    TxtServidor->setText(servidor);
    // The registered login is never put into the boxes: the operator types it.
    TxtUserId->clear();
    TxtUserPassword->clear();
    TxtDbName->setText(b.baseDatos);
    TxtPuerto->setText(puertoRecordado_);
}

// Server "srv01" with port 5433 gives "srv01:5433", and with the default port just "srv01". A
// SQLite server, or a text that already has a colon, is returned without the port box being added.
QString frmAcceso::ServidorElegido() const {
    const QString servidor = TxtServidor->text().trimmed();
    const QString puerto = TxtPuerto->text().trimmed();
    if (EsServidorSQLite(servidor) || servidor.contains(u':') || puerto.isEmpty() || puerto == kPuertoDefecto ||
        Utilidades::TextoAMoneda(puerto).EsCero())
        return servidor;
    return servidor + ":" + puerto;
}

// The reverse of ServidorElegido: "srv01:5433" fills both boxes. Without a port the default is
// written, so that one left from an earlier attempt does not stay in the reused form. A colon in
// first place is not taken as a separator, since no server name would remain.
void frmAcceso::PonerServidor(const QString& servidor) {
    const int dosPuntos = servidor.lastIndexOf(u':');
    if (dosPuntos > 0 && !EsServidorSQLite(servidor)) {
        TxtServidor->setText(servidor.left(dosPuntos));
        TxtPuerto->setText(servidor.mid(dosPuntos + 1));
    } else {
        TxtServidor->setText(servidor);
        TxtPuerto->setText(kPuertoDefecto);
    }
}

// Opening the file is just a test: when it cannot be read, the connection in the boxes is
// registered as the first one. Otherwise nothing happens.
void frmAcceso::RegistrarBases() {
    QFile archivo(RutaBases());
    if (!archivo.open(QIODevice::ReadOnly)) Registrar();
}

void frmAcceso::Conectar() {
    // These two lines must stay ahead of RegistrarBases, which can end in llenarlist and empty
    // both boxes. The login goes in as typed, without trimming.
    gSesion().usuario = TxtUserId->text();
    gSesion().password = TxtUserPassword->text();
    aceptar = true;
    RegistrarBases();
    hide();
    done(QDialog::Accepted);
}

// Esc comes here as well as the Cancelar button, because QDialog turns it into a reject. Mostrar
// looks at aceptar and not at the result of exec, so the flag must be cleared here.
void frmAcceso::reject() {
    aceptar = false;
    hide();
    done(QDialog::Rejected);
}

void frmAcceso::Registrar() {
    // A connection already registered is told and nothing else changes.
    BaseRegistrada existente;
    // A record found with a blank server does not count as registered and goes on to be registered
    // below.
    if (DatosBase(NombreBaseRegistrada(TxtDbName->text(), ServidorElegido()), existente) &&
        !existente.servidor.trimmed().isEmpty()) {
        RegistraConexion(TxtDbName->text(), ServidorElegido(), TxtUserId->text(), TxtUserPassword->text());
        return;
    }
    const Moneda puerto = Utilidades::TextoAMoneda(TxtPuerto->text());
    // Remembered before the list is refilled, because AsignarDatosBase writes this value into the
    // port box. An amount of zero becomes the default port.
    puertoRecordado_ = puerto.EsCero() ? kPuertoDefecto : puerto.Texto(0);
    // Trims the boxes themselves, so the server text and the registration below both use the
    // trimmed values. The session keeps what Conectar stored.
    for (QLineEdit* t : {TxtServidor, TxtUserId, TxtUserPassword, TxtDbName}) t->setText(t->text().trimmed());
    const QString servidor = ServidorElegido();
    // One the server refused is told and leaves the list and the boxes as they are.
    if (RegistraConexion(TxtDbName->text(), servidor, TxtUserId->text(), TxtUserPassword->text()) ==
        ResultadoRegistro::SinConexion)
        return;
    // Refilling selects the first entry, which need not be the one just registered, and leaves the
    // user and password boxes empty.
    llenarlist();
}

// The shortcut is given the server with its port, the database and the user; the password is not
// passed. The title falls back to the application's name when its display name is blank.
void frmAcceso::CrearAccesoDirecto() {
    QString error;
    const QString titulo = QApplication::applicationDisplayName().trimmed().isEmpty()
                               ? QApplication::applicationName()
                               : QApplication::applicationDisplayName();
    switch (CreaAccesoDirecto(CarpetaEscritorio(), titulo, QCoreApplication::applicationFilePath(), ServidorElegido(),
                              TxtDbName->text(), TxtUserId->text(), &error)) {
    case ResultadoAcceso::Existe:
        MsgBox("El acceso directo ya existe.", Estilo::Informacion, "Acceso Directo");
        break;
    case ResultadoAcceso::Creado:
        MsgBox("Acceso directo creado correctamente en el escritorio.", Estilo::Informacion, "Acceso Directo");
        break;
    case ResultadoAcceso::Error:
        MsgBox("Se ha producido un error: " + error, Estilo::Critico, "Error");
        break;
    }
}

frmAcceso* DialogoAccesoQt::Formulario() {
    // Loaded once; it hides itself and stays loaded for the next attempt.
    if (!formulario_) formulario_ = new frmAcceso(QApplication::activeWindow());
    return formulario_;
}

// The caller's data overwrites what the list put into the boxes when the form was built. On a
// cancel datos is left as it came.
bool DialogoAccesoQt::Mostrar(DatosAcceso& datos) {
    frmAcceso* f = Formulario();
    f->TxtDbName->setText(datos.baseDatos);
    f->PonerServidor(datos.servidor);
    f->TxtUserId->setText(datos.usuario);
    f->TxtUserPassword->setText(datos.password);
    f->CboPlataformaDB->setCurrentIndex(0);
    // The form is reused, so the acceptance of an earlier attempt must be cleared before it runs
    // again.
    f->aceptar = false;
    f->exec();
    if (!f->aceptar) return false;
    // Conectar put the typed user and password into the session before a
    // registration could refill the boxes.
    datos.baseDatos = f->TxtDbName->text();
    datos.servidor = f->ServidorElegido();
    datos.usuario = gSesion().usuario;
    datos.password = gSesion().password;
    return true;
}

// Returns true once the command has started and ended; its exit code is not looked at. The 10
// seconds limit the start alone, and the run itself has no limit.
bool frmAcceso::EjecutarCmdRegDB(const QString& archivo, QString* errDevuelto) {
    QStringList partes = QProcess::splitCommand(archivo);
    QProcess proceso;
    if (!partes.isEmpty()) {
        // Taking the first part out leaves just the arguments in partes, so this must come before
        // setArguments. A quoted path with spaces stays one part. With an empty command nothing is
        // started, and waitForStarted then returns false at once.
        proceso.setProgram(partes.takeFirst());
        proceso.setArguments(partes);
        proceso.start();
    }
    if (!proceso.waitForStarted(10000)) {
        if (errDevuelto) *errDevuelto = "Error al ejecutar el comando";
        return false;
    }
    // Waits while it runs, answering the windows between polls.
    while (proceso.state() != QProcess::NotRunning) {
        DejarPasarEventos();
        // Waiting up to 50 ms keeps the loop from spinning and lets the process state be updated,
        // while the windows are still served about twenty times a second.
        proceso.waitForFinished(50);
    }
    return true;
}
