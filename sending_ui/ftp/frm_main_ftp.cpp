/*
 * Runs an FTP browsing dialog: the constructor builds the widgets and wires them to slots that
 * call mFTP and then, in most cases, read the remote folder again. ListarDirectorio turns the
 * client's listing into rows that carry the raw entry name, and Seleccionada leads from the
 * current row back to the client's entry. Uploads and downloads run inside their slot with the
 * commands disabled by Habilitar, while the client's progress callback moves the bar. Closing the
 * window is refused until such a transfer ends.
 */
#include "frm_main_ftp.h"

#include "controles_formulario.h"

#include "dialogos.h"
#include "texto_aislado.h"
#include "ventanas_progreso.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// QSettings cannot be copied; returning it like this relies on C++17 building the object directly
// in the caller's variable.
QSettings Ajustes() { return QSettings("QvFTPCliente", "Settings"); }

// A row's own data: the entry's name as the server has it, and the mark of
// the parent folder's row.
constexpr int kNombre = Qt::UserRole;
// A role of its own, so the parent row is known by its mark and not by its text: a server entry
// that happened to be called ".." would not carry it.
constexpr int kFilaPadre = Qt::UserRole + 1;

// A name the server must not get is refused here, in words, before asking it.
bool NombreValido(const QString& nombre) {
    // An empty cause means the name is acceptable. Otherwise the operator is told here, so callers
    // just return on false.
    const QString causa = ClienteFtp::CausaNombreInvalido(nombre);
    if (causa.isEmpty()) return true;
    MsgBox("No se puede usar ese nombre: " + causa + ". Los nombres no pueden llevar caracteres de control.",
           Estilo::Exclamacion, "Aviso al Operador");
    return false;
}

// No button is the dialog's default: Enter in a box (the folder typed in
// TxtDir) never presses "&Conectar" or another button by the way.
QPushButton* Boton(QWidget* p, const QString& nombre, const QString& texto) {
    auto* b = new QPushButton(texto, p);
    b->setObjectName(nombre);
    b->setAutoDefault(false);
    return b;
}
} // namespace

FrmMainFtp::FrmMainFtp(QWidget* padre) : QDialog(padre) {
    setObjectName("frmMainFTP");
    setWindowTitle("No Conectado.");
    auto* v = new QVBoxLayout(this);
    auto* props = new QGroupBox("Propiedades de Conexion", this);
    auto* g = new QGridLayout(props);
    txtServer = new QLineEdit(props);
    txtServer->setObjectName("txtServer");
    txtUser = new QLineEdit(props);
    txtUser->setObjectName("txtUser");
    txtPassword = new QLineEdit(props);
    txtPassword->setObjectName("txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    g->addWidget(new QLabel("Server:", props), 0, 0);
    g->addWidget(txtServer, 0, 1);
    g->addWidget(new QLabel("Usuario:", props), 0, 2);
    g->addWidget(txtUser, 0, 3);
    g->addWidget(new QLabel("Password:", props), 1, 2);
    g->addWidget(txtPassword, 1, 3);
    // Radio buttons exclude each other among those with the same parent, so each pair needs its
    // own group box; in a shared one, choosing ASCII would uncheck the connection mode.
    auto* modo = new QGroupBox("Modo de Transferecia de archivos", props);
    auto* mv = new QVBoxLayout(modo);
    optBin = new QRadioButton("Transferencia de archivos binarios", modo);
    optBin->setObjectName("optBin");
    optAscii = new QRadioButton("Transferencia de archivos ASCII", modo);
    optAscii->setObjectName("optAscii");
    mv->addWidget(optBin);
    mv->addWidget(optAscii);
    auto* con = new QGroupBox("Modo de conexion", props);
    auto* cv = new QVBoxLayout(con);
    optActive = new QRadioButton("Conexion Activa", con);
    optActive->setObjectName("optActive");
    optPassive = new QRadioButton("Conexion Pasiva", con);
    optPassive->setObjectName("optPassive");
    cv->addWidget(optActive);
    cv->addWidget(optPassive);
    g->addWidget(modo, 2, 0, 1, 2);
    g->addWidget(con, 3, 0, 1, 2);
    TxtProxy = new QLineEdit(props);
    TxtProxy->setObjectName("TxtProxy");
    TxtProxy->setEchoMode(QLineEdit::Password);
    TxtProxyPass = new QLineEdit(props);
    TxtProxyPass->setObjectName("TxtProxyPass");
    TxtProxyPass->setEchoMode(QLineEdit::Password);
    g->addWidget(new QLabel("Proxy:", props), 3, 2);
    g->addWidget(TxtProxy, 3, 3);
    g->addWidget(new QLabel("Password:", props), 4, 2);
    g->addWidget(TxtProxyPass, 4, 3);
    cmdConnect = Boton(props, "cmdConnect", "&Conectar");
    cmdDisconnect = Boton(props, "cmdDisconnect", "&Desconectar");
    g->addWidget(cmdConnect, 1, 4);
    g->addWidget(cmdDisconnect, 2, 4);
    v->addWidget(props);
    TxtDir = new QLineEdit(this);
    TxtDir->setObjectName("TxtDir");
    v->addWidget(TxtDir);
    lv = new QTreeWidget(this);
    lv->setObjectName("lv");
    lv->setRootIsDecorated(false);
    lv->setHeaderLabels({"Name", "Size", "Last Accessed", "Attributes"});
    v->addWidget(lv, 1);
    auto* b1 = new QHBoxLayout;
    cmdDownload = Boton(this, "cmdDownload", "Bajar Archivo del Servidor");
    cmdDelete = Boton(this, "cmdDelete", "Eliminar Item");
    cmdRefresh = Boton(this, "cmdRefresh", "Refrescar Lista");
    b1->addWidget(cmdDownload);
    b1->addWidget(cmdDelete);
    b1->addStretch();
    b1->addWidget(cmdRefresh);
    auto* b2 = new QHBoxLayout;
    cmdUpload = Boton(this, "cmdUpload", "Subir Archivo al Server");
    cmdRename = Boton(this, "cmdRename", "Renombrar Archivo");
    cmdCreateDir = Boton(this, "cmdCreateDir", "Crear un Directorio");
    b2->addWidget(cmdUpload);
    b2->addWidget(cmdRename);
    b2->addStretch();
    b2->addWidget(cmdCreateDir);
    v->addLayout(b1);
    v->addLayout(b2);
    pb = new QProgressBar(this);
    pb->setObjectName("pb");
    pb->hide();
    v->addWidget(pb);
    resize(595, 479);

    connect(cmdConnect, &QPushButton::clicked, this, &FrmMainFtp::cmdConnect_Click);
    connect(cmdDisconnect, &QPushButton::clicked, this, &FrmMainFtp::cmdDisconnect_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &FrmMainFtp::ListarDirectorio);
    connect(cmdDownload, &QPushButton::clicked, this, &FrmMainFtp::cmdDownload_Click);
    connect(cmdUpload, &QPushButton::clicked, this, &FrmMainFtp::cmdUpload_Click);
    connect(cmdRename, &QPushButton::clicked, this, &FrmMainFtp::cmdRename_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &FrmMainFtp::cmdDelete_Click);
    connect(cmdCreateDir, &QPushButton::clicked, this, &FrmMainFtp::cmdCreateDir_Click);
    // The signal's item and column are dropped: lv_DblClick works from the list's current item,
    // which the click has already set.
    connect(lv, &QTreeWidget::itemDoubleClicked, this, [this] { lv_DblClick(); });
    connect(TxtDir, &QLineEdit::returnPressed, this, &FrmMainFtp::TxtDir_Enter);
    // clicked fires for the operator's action and not for setChecked(), so these handlers do not
    // run for the defaults set at the end of the constructor.
    connect(optActive, &QRadioButton::clicked, this, [this] { mFTP.SetModeActive(); });
    connect(optPassive, &QRadioButton::clicked, this, [this] { mFTP.SetModePassive(); });
    connect(optAscii, &QRadioButton::clicked, this, [this] { mFTP.SetTransferASCII(); });
    connect(optBin, &QRadioButton::clicked, this, [this] { mFTP.SetTransferBinary(); });
    // The range is set again at each report. With a total of 1000, a report of 400 moves the bar
    // to 400, while a report of 1000 passes no value and changes only the range.
    mFTP.FileTransferProgress = [this](qint64 actual, qint64 total) {
        // The last report (all of it) leaves the bar at the last full block.
        BarraDeBytes(pb, total, actual < total ? std::optional<qint64>(actual) : std::nullopt);
        if (durantetransferencia) durantetransferencia();
    };
    // Sets the client's other two callbacks, RespuestaServidor and VentanaProgreso, and leaves the
    // one above in place.
    ConectarVentanasProgreso(mFTP);

    QSettings s = Ajustes();
    txtServer->setText(s.value("Server").toString());
    txtUser->setText(s.value("User").toString());
    // The client is told directly because checking the buttons below emits no clicked signal. A
    // change of default must be made in both places, or the form would show a mode that is not in
    // force.
    mFTP.SetModePassive();
    mFTP.SetTransferBinary();
    optPassive->setChecked(true);
    optBin->setChecked(true);
    // No button is the default: Enter in a box presses none.
    ControlesFormulario::SinBotonPredeterminado(this);
}

// The progress windows belong to the session, not to this form. Deleting them nulls their
// QPointers, so a later use creates them anew.
FrmMainFtp::~FrmMainFtp() {
    mFTP.CloseConnection();
    LiberarVentanasProgreso();
}

// A transfer runs inside one of this form's slots, so the close is ignored until it ends;
// otherwise the connection would be cut under it.
void FrmMainFtp::closeEvent(QCloseEvent* e) {
    if (mFTP.EnTransferencia()) {
        e->ignore();
        return;
    }
    mFTP.CloseConnection();
    QDialog::closeEvent(e);
}

void FrmMainFtp::keyPressEvent(QKeyEvent* e) {
    // Enter presses a button only when that button has the focus.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // A line edit emits returnPressed and still lets the key reach the dialog. Returning here
        // without calling the base class keeps QDialog from looking for a default button to press.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()); b && b->isEnabled()) b->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// cmdConnect stands for the whole set, since Habilitar switches all of them together.
bool FrmMainFtp::ComandosHabilitados() const { return cmdConnect->isEnabled(); }

// Any new control that talks to mFTP must join this list, or it stays usable in the middle of a
// transfer. The server, user and password boxes can stay out, as they are read only by
// cmdConnect_Click. The casts give the braced list a single element type.
void FrmMainFtp::Habilitar(bool si) {
    for (QWidget* w : {static_cast<QWidget*>(cmdConnect), static_cast<QWidget*>(cmdDisconnect),
                       static_cast<QWidget*>(cmdDownload), static_cast<QWidget*>(cmdDelete), static_cast<QWidget*>(cmdRefresh),
                       static_cast<QWidget*>(cmdUpload), static_cast<QWidget*>(cmdRename), static_cast<QWidget*>(cmdCreateDir),
                       static_cast<QWidget*>(lv), static_cast<QWidget*>(TxtDir), static_cast<QWidget*>(optActive),
                       static_cast<QWidget*>(optPassive), static_cast<QWidget*>(optAscii), static_cast<QWidget*>(optBin)})
        w->setEnabled(si);
}

// A failed attempt returns before the title, the list and the settings are touched, so only a
// server and user that really connected are remembered.
void FrmMainFtp::cmdConnect_Click() {
    if (!mFTP.OpenConnection(txtServer->text(), txtUser->text(), txtPassword->text(), puerto)) {
        MsgBox("No se pudo conectar", Estilo::Critico, "Aviso al Operador");
        return;
    }
    mFTP.SetFTPDirectory("/");
    setWindowTitle("Conectado a " + txtServer->text() + " como " + txtUser->text() + " a la hora: " +
                   QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    ListarDirectorio();
    QSettings s = Ajustes();
    s.setValue("Server", txtServer->text());
    s.setValue("User", txtUser->text());
    s.remove("Password"); // never kept in the clear
}

// Clearing the rows leaves no current item, so download, rename and delete return without doing
// anything until a listing is made again.
void FrmMainFtp::cmdDisconnect_Click() {
    mFTP.CloseConnection();
    lv->clear();
    setWindowTitle("No Conectado");
}

// Each flag takes three characters, set or not, so a letter's position never shifts: with only
// Archive and ReadOnly set the text is " A  -  -  -  -  -  R  -  - ".
QString FrmMainFtp::Atributos(const EntradaFtp& e) {
    auto m = [](bool si, char c) { return si ? QString(" %1 ").arg(c) : QStringLiteral(" - "); };
    return m(e.Archive, 'A') + m(e.Compressed, 'C') + m(e.Directory, 'D') + m(e.Hidden, 'H') + m(e.Normal, 'N') +
           m(e.Offline, 'O') + m(e.ReadOnly, 'R') + m(e.System, 'S') + m(e.Temporary, 'T');
}

// The folder box is filled from the client's answer, not from what was typed or double-clicked, so
// after a refused change it shows the folder the client reports. Clearing the list deletes its
// items: no row pointer may be kept across a call.
void FrmMainFtp::ListarDirectorio() {
    TxtDir->setText(mFTP.GetFTPDirectory().trimmed());
    mFTP.GetDirectoryListing("*.*");
    lv->clear();
    const QIcon carpeta = style()->standardIcon(QStyle::SP_DirIcon), archivo = style()->standardIcon(QStyle::SP_FileIcon);
    const QLocale local;
    // Every row made first and handed to the list at once.
    QList<QTreeWidgetItem*> filas;
    // One more than the entries, for the ".." row, which is added whatever the folder, the root
    // included.
    filas.reserve(mFTP.Directory().Count() + 1);
    auto* padre = new QTreeWidgetItem(QStringList{".."});
    padre->setIcon(0, carpeta);
    padre->setData(0, kFilaPadre, true);
    filas << padre;
    for (const EntradaFtp& e : mFTP.Directory()) {
        auto* it = new QTreeWidgetItem;
        // Shown isolated, as every list shows a stored name: its direction
        // controls reorder nothing (a U+202E cannot make "rtl_txt.exe" read "rtlexe.txt");
        // the row keeps the name itself for the commands.
        it->setText(0, TextoAislado(e.Filename));
        it->setData(0, kNombre, e.Filename);
        // Folder rows leave the date and attribute columns empty; only files fill all four.
        if (e.Directory) {
            it->setIcon(0, carpeta);
            it->setText(1, "< DIRECTORIO >");
        } else {
            it->setIcon(0, archivo);
            it->setText(1, QString::number(e.FileSize));
            it->setText(2, local.toString(e.LastWriteTime, QLocale::ShortFormat));
            it->setText(3, Atributos(e));
        }
        filas << it;
    }
    // The items were made without a parent; from here the tree owns and deletes them.
    lv->addTopLevelItems(filas);
}

// A null result has two meanings, told apart by esPadre: true for the ".." row, false when there
// is no entry to act on. Callers must check both before using the pointer, which refers to the
// entry Item hands back and not to a copy.
const EntradaFtp* FrmMainFtp::Seleccionada(bool* esPadre) const {
    *esPadre = false;
    QTreeWidgetItem* it = lv->currentItem();
    if (!it) return nullptr;
    if (it->data(0, kFilaPadre).toBool()) {
        *esPadre = true;
        return nullptr;
    }
    // Looked up by the stored raw name, since the text shown in the row went through TextoAislado
    // and may differ.
    return mFTP.Directory().Item(it->data(0, kNombre).toString());
}

// Going up or into a folder falls through to a new listing, which shows the client's folder even
// when the change was refused. A file returns early because the download does its own listing.
// With no row selected, this only refreshes.
void FrmMainFtp::lv_DblClick() {
    bool padre = false;
    const EntradaFtp* e = Seleccionada(&padre);
    if (padre) mFTP.SetFTPDirectory("..");
    else if (e && e->Directory) mFTP.SetFTPDirectory(e->Filename);
    else if (e) {
        cmdDownload_Click();
        return;
    }
    ListarDirectorio();
}

// A refused path leaves the typed text and the list alone, so the operator can correct it.
void FrmMainFtp::TxtDir_Enter() {
    if (mFTP.SetFTPDirectory(TxtDir->text())) ListarDirectorio();
}

namespace {
// Milliseconds as seconds with two decimals, using the locale's decimal sign: 1534 gives 1.53 or
// 1,53.
QString Segundos(qint64 ms) { return QLocale().toString(double(ms) / 1000.0, 'f', 2); }
} // namespace

void FrmMainFtp::cmdDownload_Click() {
    bool padre = false;
    const EntradaFtp* e = Seleccionada(&padre);
    // Only files go on; folders and the parent row are silently ignored.
    if (!e || padre || e->Directory) return;
    // Copied before the dialog opens, so the transfer does not depend on the listing entry still
    // being there.
    const QString remoto = e->Filename;
    const QString local = Dialogos().ElegirArchivo("Guardar", remoto, QString(), true).trimmed();
    pb->show();
    QElapsedTimer t;
    // Started after the file dialog, so the time spent choosing is not counted. The elapsed time
    // is read while the message is being built, so the wait for its button is not counted either.
    t.start();
    if (!local.isEmpty()) {
        // The commands are off exactly while the client call runs, and come back before the result
        // is told, whether it worked or not.
        Habilitar(false);
        const bool ok = mFTP.FTPDownloadFile(local, remoto);
        Habilitar(true);
        if (ok) MsgBox("Bajada completada en " + Segundos(t.elapsed()) + " Segundos.");
        else MsgBox(mFTP.GetLastErrorMessage());
    }
    pb->hide();
    // Reached after a success, a failure or an empty path alike; the early returns above skip it.
    ListarDirectorio();
}

void FrmMainFtp::cmdUpload_Click() {
    const QString local = Dialogos().ElegirArchivo("Abrir", QString(), QString(), false);
    // The remote name is the last part of the local path: "C:/datos/lista.txt" goes up as
    // "lista.txt". An empty path gives an empty name, which skips the transfer below.
    const QString remoto = QFileInfo(local).fileName().trimmed();
    pb->show();
    QElapsedTimer t;
    t.start();
    if (!remoto.isEmpty()) {
        Habilitar(false);
        const bool ok = mFTP.FTPUploadFile(local, remoto);
        Habilitar(true);
        if (ok) MsgBox("Subida de archivos completa en " + Segundos(t.elapsed()) + " segundos.");
        else MsgBox(mFTP.GetLastErrorMessage());
    }
    pb->hide();
    ListarDirectorio();
}

void FrmMainFtp::cmdRename_Click() {
    bool padre = false;
    const EntradaFtp* e = Seleccionada(&padre);
    if (!e || padre || e->Directory) return;
    bool ok = false;
    const QString nuevo = Dialogos().Entrada("Por favor ingrese un nuevo nombre para este archivo:", QString(), QString(), &ok).trimmed();
    // The order matters: a cancelled or blank answer ends silently, and only a name really typed
    // reaches NombreValido, which shows its own message.
    if (!ok || nuevo.isEmpty() || !NombreValido(nuevo)) return;
    // The list is read again only on success; after a failure it stays as it was, with the row
    // still selected.
    if (mFTP.RenameFTPFile(e->Filename, nuevo)) {
        MsgBox("Se ha renombrado al archivo correctamente");
        ListarDirectorio();
    } else {
        MsgBox(mFTP.GetLastErrorMessage());
    }
}

void FrmMainFtp::cmdDelete_Click() {
    bool padre = false;
    const EntradaFtp* e = Seleccionada(&padre);
    if (!e || padre) return;
    // Name and kind are copied first because both are needed after the question and again in the
    // message, once the entry has been removed from the server.
    const QString nombre = e->Filename;
    const bool carpeta = e->Directory;
    if (MsgBox("Esta usted seguro que desea eliminar" + nombre + "?", Estilo::SiNo | Estilo::Pregunta, "Delete?") != Respuesta::Si)
        return;
    // FTP removes folders and files with different commands, so the kind saved above picks the
    // call.
    if (carpeta ? mFTP.RemoveFTPDirectory(nombre) : mFTP.DeleteFTPFile(nombre)) {
        MsgBox(carpeta ? "El directorio " + nombre + " fue eliminado correctamente"
                       : "El Archivo " + nombre + " fue eliminado correctamente.",
               Estilo::Informacion);
        ListarDirectorio();
    } else {
        MsgBox(mFTP.GetLastErrorMessage());
    }
}

void FrmMainFtp::cmdCreateDir_Click() {
    bool ok = false;
    const QString nombre = Dialogos().Entrada("Por Favor ingrese el nombre para el directorio:", QString(), QString(), &ok).trimmed();
    // The name was trimmed first, so blanks alone count as empty. Unlike rename and delete, this
    // command needs no selected row.
    if (!ok || nombre.isEmpty() || !NombreValido(nombre)) return;
    if (mFTP.CreateFTPDirectory(nombre)) {
        MsgBox("El Directorio " + nombre + " fue creado correctamente", Estilo::Informacion);
        ListarDirectorio();
    } else {
        MsgBox(mFTP.GetLastErrorMessage());
    }
}
