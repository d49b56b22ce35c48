// The article form: building it, its life cycle, its command buttons and
// the screen set-up for a new or an existing article.

#include "frmartalta.h"
#include "frmartalta_p.h"

#include "ajustes.h"
#include "archivoini.h"
#include "abrir.h"
#include "borde_fijo.h"
#include "carpetas.h"
#include "config_form.h"
#include "configuracion.h"
#include "consulta_like.h"
#include "consulta_tabla.h"
#include "controles_formulario.h"
#include "dialogos.h"
#include "estilo_form.h"
#include "formatos.h"
#include "guardado_formulario.h"
#include "json.h"
#include "lib_clscons3.h"
#include "limite_caracteres.h"
#include "registro_errores.h"
#include "rt_imgthumbs.h"
#include "sesion.h"
#include "util_general.h"
#include "utilidades.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTreeWidgetItem>

namespace frmartalta::detalle {

// Gives a null image on failure, so callers test isNull. The reason is written only when error is
// given, and on success *error is left as it was.
QImage LeerImagen(const QString& archivo, QString* error) {
    QImageReader lector(archivo);
    lector.setDecideFormatFromContent(true);   // a PNG stored under ".jpg" still reads
    // Applies the orientation stored in the picture's metadata, so that a photo taken sideways is
    // shown upright.
    lector.setAutoTransform(true);
    QImage img = lector.read();
    if (img.isNull() && error) {
        QString porque;
        // The operator gets a sentence of ours; the reader's own text and error number go along as
        // the technical detail.
        switch (lector.error()) {
        case QImageReader::FileNotFoundError: porque = QString::fromUtf8("el archivo no existe o no se puede leer"); break;
        case QImageReader::DeviceError: porque = QString::fromUtf8("no se pudo leer el archivo"); break;
        case QImageReader::UnsupportedFormatError: porque = QString::fromUtf8("no es una imagen de un formato conocido"); break;
        case QImageReader::InvalidDataError: porque = QString::fromUtf8("la imagen está dañada"); break;
        default: porque = QString::fromUtf8("no se pudo leer la imagen"); break;
        }
        *error = Carpetas::DichoAlOperador("No se pudo abrir la imagen " + archivo, porque,
                                           lector.errorString() + QString(" (QImageReader %1)").arg(int(lector.error())),
                                           "LeerImagen");
    }
    return img;
}

} // namespace frmartalta::detalle

using namespace frmartalta::detalle;

namespace {

// Keeps the state of ChkLimpiar between sessions; the other options go through GuardaConfigForm
// and CargaConfigForm.
const QString kIni = QStringLiteral("qt517kd.ini");

// Only "SI", in either case and with blanks around it, turns a setting on; "S", "1" or an empty
// value leave it off.
bool EsSi(const QString& clave) { return Cfg(clave).trimmed().compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0; }

} // namespace

// Builds the form without reading the article settings, which waits for Form_Load at the first
// show. setupUi has to come first because the arrays, the limits and the connections all use the
// widgets it creates.
FrmArtAlta::FrmArtAlta(QWidget* parent) : QDialog(parent) {
    setupUi(this);
    guardado_ = GuardadoDelFormulario(*this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The position in these arrays matters: the code below uses txtfields[0] as the code,
    // txtfields[1] as the description and txtfields[8] as the barcode. Reordering them would send
    // values to the wrong boxes.
    txtfields = {txtfields_0, txtfields_1, txtfields_2,  txtfields_3,  txtfields_4,  txtfields_5,  txtfields_6,
                 txtfields_7, txtfields_8, txtfields_9, txtfields_10, txtfields_11, txtfields_12, txtfields_13};
    TxtDesc = {TxtDesc_0, TxtDesc_1, TxtDesc_2, TxtDesc_3};
    lblDesc = {lblDesc_0, lblDesc_1, lblDesc_2, lblDesc_3, lblDesc_4};
    ChkFields = {ChkFields_0, ChkFields_1};
    // Each box takes no more characters than its column holds (the code and
    // barcode 25, the description 150, codes 4, the descriptions of category,
    // brand, unit and family 50), counted as the column counts them.
    const std::pair<QLineEdit*, int> limites[] = {
        {txtfields_0, 25},  {txtfields_1, 150}, {txtfields_3, 4},   {txtfields_4, 4},   {txtfields_5, 4},
        {txtfields_6, 4},   {txtfields_8, 25},  {txtfields_11, 25}, {txtfields_12, 15}, {txtfields_13, 255},
        {TxtDesc_0, 50},    {TxtDesc_1, 50},    {TxtDesc_2, 50},    {TxtDesc_3, 50}};
    for (const auto& [caja, largo] : limites) LimitarCaracteres(caja, largo);
    // The form filters the events of its controls. The text boxes get the filter here together
    // with their property, and the next loop covers the remaining widgets and skips these.
    for (QLineEdit* t : txtfields) {
        t->setProperty("CausesValidation", true);
        t->installEventFilter(this);
    }
    for (QWidget* w : findChildren<QWidget*>())
        if (!txtfields.contains(w)) w->installEventFilter(this);
    ListView1->setIconSize(QSize(16, 16));
    // The descriptions of unit, category and brand read whole beside their
    // codes, whichever notices the mode shows in their column.
    for (QLineEdit* d : {TxtDesc_0, TxtDesc_1, TxtDesc_2})
        d->setMinimumWidth(d->fontMetrics().horizontalAdvance(QString(24, u'X')));
    gridAlta->setColumnStretch(2, 1);
    // The status line holds a look-up's message whole: its first line, a
    // blank line and the reason.
    LblProceso->setMinimumHeight(LblProceso->fontMetrics().lineSpacing() * 5 + 2 * LblProceso->frameWidth());
    BordeFijo(this);
    // Held as a replaceable function; CmdGoogle_Click and ListView1_DblClick call it only when it
    // is set.
    abrirDireccion = [](const QUrl& u) { AbreURL(u.toString()); };
    FijarClienteHttp(std::make_shared<ClienteHttpQt>(EsperasHttp::DesdeConfiguracion()));

    connect(CmdAlta, &QPushButton::clicked, this, &FrmArtAlta::CmdAlta_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmArtAlta::CmdCancelar_Click);
    connect(CmdConsultar, &QPushButton::clicked, this, &FrmArtAlta::Consultar);
    // The barcode is read at the moment of the click, not when the connection is made.
    connect(Command1, &QPushButton::clicked, this, [this] { ObtenerDescMaestra2025(txtfields[8]->text()); });
    connect(CmdMaestro, &QPushButton::clicked, this, &FrmArtAlta::CmdMaestro_Click);
    connect(cmdPegar, &QPushButton::clicked, this, &FrmArtAlta::CmdPegar_Click);
    connect(CmdBuscar1, &QPushButton::clicked, this, &FrmArtAlta::CmdBuscar1_Click);
    connect(CmdQuitar1, &QPushButton::clicked, this, &FrmArtAlta::CmdQuitar1_Click);
    connect(CmdGoogle, &QPushButton::clicked, this, &FrmArtAlta::CmdGoogle_Click);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1_DblClick(); });
    connect(Pluvex1, &QToolBar::actionTriggered, this, [this](QAction* a) { BotonPresionado(a->text()); });
    for (QCheckBox* opcion : {ChkBaseMaestra, ChkBuscarImagen, ChkControlPrecios, ChkOrdenDP}) {
        // Without the flag, loading the stored options in Form_Activate would fire this handler
        // and save each one again while the others are still being loaded.
        connect(opcion, &QCheckBox::stateChanged, this, [this, opcion] {
            if (!cargandoOpciones_) GuardaConfigForm(this, QString(), opcion->objectName(), false);
        });
    }
    connect(ChkLimpiar, &QCheckBox::stateChanged, this, [this] {
        ArchivoIni::EscribirValor(kIni, ArchivoIniValor(), QStringLiteral("Valor"),
                                  QString::number(ChkLimpiar->isChecked() ? 1 : 0));
    });
}

FrmArtAlta::~FrmArtAlta() = default;

// ServicioProductos keeps a reference to the client, so it is rebuilt whenever the client changes;
// otherwise it would go on using one that may be destroyed. The pointer must not be null. The new
// service starts with an empty address, key and results, so the settings have to be written again
// before a look-up.
void FrmArtAlta::FijarClienteHttp(std::shared_ptr<ClienteHttp> http) {
    http_ = std::move(http);
    productos_ = std::make_unique<ServicioProductos>(*http_);
}

// The session's pcUsuario is part of the name, which keeps a separate value for each one in the
// same ini file.
QString FrmArtAlta::ArchivoIniValor() const {
    return QStringLiteral("LimpiarPantallaDeArticulos") + gSesion().pcUsuario;
}

// ---- Controls by DataField --------------------------------------------------

QLineEdit* FrmArtAlta::CampoPorDataField(const QString& df) const {
    // IndiceControl works on plain widgets, so the boxes are copied into such a list in the same
    // order and its index also fits txtfields. A negative index means no match and becomes null,
    // which callers have to test. The three finders below work the same way.
    const int i = ControlesFormulario::IndiceControl(df, QList<QWidget*>(txtfields.begin(), txtfields.end()));
    return i < 0 ? nullptr : txtfields[i];
}
QLineEdit* FrmArtAlta::DescPorDataField(const QString& df) const {
    const int i = ControlesFormulario::IndiceControl(df, QList<QWidget*>(TxtDesc.begin(), TxtDesc.end()));
    return i < 0 ? nullptr : TxtDesc[i];
}
QLabel* FrmArtAlta::EtiquetaPorDataField(const QString& df) const {
    const int i = ControlesFormulario::IndiceControl(df, QList<QWidget*>(lblDesc.begin(), lblDesc.end()));
    return i < 0 ? nullptr : lblDesc[i];
}
QCheckBox* FrmArtAlta::ChkPorDataField(const QString& df) const {
    const int i = ControlesFormulario::IndiceControl(df, QList<QWidget*>(ChkFields.begin(), ChkFields.end()));
    return i < 0 ? nullptr : ChkFields[i];
}
QString FrmArtAlta::Texto(const QString& df) const {
    // A field without a box reads as empty text, so the caller cannot tell it from an empty box.
    // Fijar likewise does nothing when there is no box.
    const QLineEdit* t = CampoPorDataField(df);
    return t ? t->text() : QString();
}
void FrmArtAlta::Fijar(const QString& df, const QString& texto) {
    if (QLineEdit* t = CampoPorDataField(df)) t->setText(texto);
}

void FrmArtAlta::Proceso(const QString& texto, const QColor& fondo) {
    LblProceso->setText(texto);
    // An invalid colour keeps the present background.
    if (fondo.isValid()) {
        QPalette p = LblProceso->palette();
        p.setColor(QPalette::Window, fondo);
        LblProceso->setPalette(p);
    }
    // repaint draws at once, where update would wait for the event loop; the message is therefore
    // visible before a long step that blocks the form.
    LblProceso->repaint();
}

// ---- Life cycle ---------------------------------------------------------------

void FrmArtAlta::showEvent(QShowEvent* e) {
    // Loading happens once, at the first show and before the window appears. Form_Activate runs at
    // each show, so the options are read again when a hidden form comes back.
    if (!cargado_) Form_Load();
    QDialog::showEvent(e);
    Form_Activate();
}

void FrmArtAlta::Form_Load() {
    cargado_ = true;
    if (DesdeConsulta) Label1->hide();
    // Runs before ChkLimpiar gets its stored value below, so this first set-up follows the state
    // the check box was built with.
    Inicializa();
    cargarbotones();
    mRutaImagenes = Cfg(QStringLiteral("RutaImagenes")).trimmed();
    ChkBaseMaestra->setChecked(!Cfg(QStringLiteral("WSArticulos")).trimmed().isEmpty());
    ChkLimpiar->setChecked(ArchivoIni::LeerValor(kIni, ArchivoIniValor(), QStringLiteral("Valor"), "0").trimmed().toInt() != 0);
    const QString tipoEan = Cfg(QStringLiteral("TIPOEAN")).trimmed();
    // The number of letters C in the TIPOEAN pattern is the length of the article code: six of
    // them give 6. A pattern without any, or a blank setting, gives 5.
    const int c = static_cast<int>(tipoEan.count(u'C', Qt::CaseInsensitive));
    mDigitosCodigo = c == 0 ? 5 : c;
}

void FrmArtAlta::Form_Activate() {
    cargandoOpciones_ = true;
    for (QCheckBox* opcion : {ChkBuscarImagen, ChkBaseMaestra, ChkOrdenDP, ChkControlPrecios}) {
        // One try for each option, so that one that cannot be loaded keeps its state and the next
        // is still read.
        try {
            CargaConfigForm(this, QString(), opcion->objectName());
        } catch (const std::exception&) {
        }
    }
    cargandoOpciones_ = false;
}

void FrmArtAlta::Form_Unload() {
    // Reached from closeEvent and from CmdCancelar_Click, and one closing can pass through both;
    // the flag lets the saving happen once.
    if (descargado_) return;
    descargado_ = true;
    // A failure to store the options must neither keep the window open nor prevent the ini value
    // below from being written.
    try {
        GuardaConfigForm(this, QString(), QString(), false);
    } catch (const std::exception&) {
    }
    ArchivoIni::EscribirValor(kIni, ArchivoIniValor(), QStringLiteral("Valor"),
                              QString::number(ChkLimpiar->isChecked() ? 1 : 0));
}

void FrmArtAlta::closeEvent(QCloseEvent* e) {
    Form_Unload();
    QDialog::closeEvent(e);
}

// QDialog calls reject for Escape and when a visible dialog is closed. Sending it to the cancel
// command makes these ways out clear pAceptar and save the options too.
void FrmArtAlta::reject() { CmdCancelar_Click(); }

void FrmArtAlta::cargarbotones() {
    Pluvex1->clear();
    // Each row is object name, caption and tooltip. BotonPresionado recognises a button by its
    // caption, so changing one here means changing the comparison there.
    const QList<QStringList> botones = {{"CONSULTAR", "Consultar", "F5 Consultar"},
                                        {"CANCELAR", "Cancelar", "ESC Cancelar"},
                                        {"GRABAR", "Grabar", "F2 Grabar"}};
    for (const auto& b : botones) {
        QAction* a = Pluvex1->addAction(b[1]);
        a->setObjectName(b[0]);
        a->setToolTip(b[2]);
    }
}

void FrmArtAlta::BotonPresionado(const QString& titulo) {
    const QString t = titulo.toUpper();
    if (t == u"CONSULTAR") Consultar();
    else if (t == u"GRABAR") CmdAlta_Click();
    else if (t == u"CANCELAR") CmdCancelar_Click();
}

void FrmArtAlta::Form_KeyDown(int tecla) {
    switch (tecla) {
    case Qt::Key_F2: CmdAlta_Click(); break;
    case Qt::Key_Escape: CmdCancelar_Click(); break;
    case Qt::Key_F7: CmdMaestro_Click(); break;
    case Qt::Key_F5: Consultar(); break;
    default: break;
    }
}

bool FrmArtAlta::ValidarTodo() {
    // Boxes that skipped their validation (a flag cleared by an advance key,
    // a mouse click elsewhere) are checked here, before anything is saved.
    // Every box whose check can refuse its text is here: a refused margin
    // left in its box would save the price it never gave.
    for (const QString& df : {QStringLiteral("TasaIVA"), QStringLiteral("Costo"), QStringLiteral("Utl_P1"),
                              QStringLiteral("Precio"), QStringLiteral("CuentaProveedor")}) {
        QLineEdit* t = CampoPorDataField(df);
        if (!t) continue;
        // CampoValida answers through mErrorValidacion. The first refused box takes the focus and
        // ends the check, so the order of the list is the order in which the operator is sent
        // back.
        CampoValida(t);
        if (mErrorValidacion) {
            t->setFocus();
            return false;
        }
    }
    return true;
}

// Saves the article in three stages: the description must not be blank, ValidarTodo must accept
// the boxes, and then guardado_ writes. Any refusal leaves the screen as typed and the form open;
// only success resets it and sets pAceptar.
void FrmArtAlta::CmdAlta_Click() {
    // The save moves the focus itself; leaving a box for that validates nothing.
    ++validando_;
    // A counter instead of a flag, so that nested uses do not switch validation back on too early.
    // The guard lowers it on each way out, exceptions included.
    const auto fin = qScopeGuard([this] { --validando_; });
    mGrabando = true;
    bool grabado = false;
    if (txtfields[1]->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Debe informar la descripcion del articulo"), Estilo::Critico, kAviso);
        txtfields[1]->setFocus();
    } else if (ValidarTodo()) {
        // From here on the flag carries the result of the save: it is cleared first, and if it is
        // set afterwards nothing is treated as saved.
        mErrorValidacion = false;
        if (guardado_) {
            guardado_->AltaArticulos();
        } else {
            mErrorValidacion = true;
            MsgBox(QStringLiteral("No esta disponible la grabacion de articulos"), Estilo::Critico, kAviso);
        }
        if (!mErrorValidacion) {
            grabado = true;
            const QString codigo = CodArtNuevo;
            Inicializa();
            // Has to follow Inicializa, which blanks the status line.
            Proceso(QStringLiteral("Se ha grabado correctamente el articulo ") + codigo, kBlanco);
        }
    }
    if (!grabado) {
        // The screen keeps the operator's input; prices follow edits again.
        mGrabando = false;
        return;
    }
    pAceptar = true;
    // The IdArticulo box cannot supply the code any more, because Inicializa has emptied it
    // whatever the state of ChkLimpiar.
    CodArtNuevo = Label9->property("Tag").toString().trimmed();
    // The form is hidden, not closed, so Form_Unload does not run and the next show skips
    // Form_Load. Opened with DesdeConsulta it stays on screen, ready for another article.
    if (!DesdeConsulta) hide();
}

void FrmArtAlta::CmdCancelar_Click() {
    pAceptar = false;
    Form_Unload();
    // Calls done directly, because reject is overridden to come back to this method and would
    // recurse without end.
    QDialog::done(QDialog::Rejected);
}

void FrmArtAlta::CmdMaestro_Click() {
    // Kept aside because Inicializa may empty the box. Putting it back and calling CampoValida
    // treats the barcode as if it had just been entered on a fresh screen.
    const QString barras = txtfields[8]->text();
    Inicializa();
    txtfields[8]->setText(barras);
    CampoValida(txtfields[8]);
}

void FrmArtAlta::CmdPegar_Click() {
    const QImage img = QApplication::clipboard()->image();
    if (img.isNull()) return;
    imagenLogo_ = img;
    // The name comes from the article code, which the operator can type freely, so it goes through
    // NombreArchivoSeguro before it becomes part of a path.
    const QString archivo = Carpetas::TemporalPrivada() + QStringLiteral("TMP_") +
                            NombreArchivoSeguro(Rt_ImgThumbs::NombreBaseImagen(txtfields[0]->text().trimmed())) +
                            QStringLiteral(".jpg");
    // Removes the picture of an earlier paste for the same code, so that a failed write cannot
    // leave the old one to be taken for the new.
    QFile::remove(archivo);
    // Abort leaves the paste: no path of an unwritten file goes to the save.
    if (EjecutarPaso(QStringLiteral("CmdPegar_Click"), [&] {
            // Whole or not at all, with why.
            QByteArray datos;
            QBuffer b(&datos);
            b.open(QIODevice::WriteOnly);
            QString dicho;
            // The bytes are BMP although the file ends in ".jpg". This works because LeerImagen
            // picks the format from the content; a reader that trusts the extension would fail on
            // it.
            if (!imagenLogo_.save(&b, "BMP")) throw std::runtime_error("No se pudo guardar la imagen pegada");
            if (!Carpetas::GuardarArchivo(archivo, datos, QStringLiteral("No se pudo guardar la imagen pegada en ") + archivo,
                                          "CmdPegar_Click", &dicho))
                throw std::runtime_error(dicho.toStdString());
        }) == Desenlace::Abandonado)
        return;
    Fijar(QStringLiteral("RutaImagen"), archivo);
    // Read back from the disk, so that the picture shown is the one the stored path leads to.
    const QImage leida = LeerImagen(archivo);
    if (!leida.isNull()) CargarImagenLogo(leida);
}

void FrmArtAlta::CmdBuscar1_Click() {
    const QString nombre = Dialogos().ElegirArchivo(QStringLiteral("Buscar Archivos"), mRutaImagenes,
                                                    QStringLiteral("Archivos de Imagenes (*.Bmp *.Wmf *.Jpg *.Gif *.ico)"),
                                                    false);
    if (nombre.trimmed().isEmpty()) return;
    // A file that is not a readable picture is not taken: the box says why,
    // and the picture shown and the path the save stores stay as they were.
    QString error;
    if (LeerImagen(nombre, &error).isNull()) {
        MsgBox(error.isEmpty() ? QStringLiteral("El archivo no es una imagen") : error, Estilo::Critico,
               QStringLiteral("Aviso al operador!!!"));
        return;
    }
    Fijar(QStringLiteral("RutaImagen"), nombre.trimmed());
    AsignarFoto(nombre);
}

void FrmArtAlta::CmdQuitar1_Click() {
    VaciarImagenes();
    // Clearing only the picture is not enough: the save takes the path from this box and would
    // store it again. The file itself is not deleted.
    Fijar(QStringLiteral("RutaImagen"), QString());
}

void FrmArtAlta::CmdGoogle_Click() {
    QString host = Ajustes::Valor(QStringLiteral("BUSQUEDA_WEB"), QStringLiteral("https://www.google.com")).trimmed();
    while (host.endsWith(u'/')) host.chop(1);
    // Blanks become "+"; everything else of the description is percent-encoded.
    const QStringList palabras = txtfields[1]->text().trimmed().split(u' ');
    QStringList codificadas;
    // Words are encoded one by one and joined afterwards, so that the joining "+" is not escaped.
    // "Café 50%" becomes "Caf%C3%A9+50%25", and a "+" typed by the operator becomes %2B and is not
    // read as a blank.
    for (const QString& p : palabras) codificadas << QString::fromLatin1(QUrl::toPercentEncoding(p));
    const QUrl u = QUrl::fromEncoded((host + QStringLiteral("/search?q=") + codificadas.join(u'+')).toUtf8());
    if (abrirDireccion) abrirDireccion(u);
}

void FrmArtAlta::ListView1_DblClick() {
    QTreeWidgetItem* item = ListView1->currentItem();
    // An item can remain current after its selection is gone, so both are checked.
    if (!item || !item->isSelected()) {
        MsgBox(QStringLiteral("Debe seleccionar un item para abrir. Verifiquelo y vuelva a intentarlo"), Estilo::Critico,
               QStringLiteral("Aviso al operador"));
        return;
    }
    // Column 5 holds the offer's address. Strict mode makes a malformed address invalid, where the
    // default mode would try to correct it. Text without a scheme, such as "tienda/oferta", is
    // refused by the test below.
    const QUrl u(item->text(5).trimmed(), QUrl::StrictMode);
    // Only web offers are opened: the address comes from the service's reply.
    if (!u.isValid() || (u.scheme() != u"http" && u.scheme() != u"https") || u.host().isEmpty()) {
        MsgBox(QStringLiteral("La oferta no tiene una direccion web valida"), Estilo::Critico, QStringLiteral("Aviso al operador"));
        return;
    }
    if (abrirDireccion) abrirDireccion(u);
}

// ---- Screen set-up --------------------------------------------------------------

void FrmArtAlta::Inicializa() {
    // Read again at each reset, so a changed setting takes effect with the next article.
    mRetail = EsSi(QStringLiteral("RETAIL"));
    mMaestroConIva = EsSi(QStringLiteral("MaestroArticuloConIva"));
    // Unchecked, every text box is emptied. Checked, only the code goes and the other fields stay
    // as the start of the next article, apart from the tax rate and the first three descriptions,
    // which are set again further down.
    if (!ChkLimpiar->isChecked()) {
        for (QLineEdit* t : txtfields) t->clear();
        for (QLineEdit* t : TxtDesc) t->clear();
    } else {
        Fijar(QStringLiteral("IdArticulo"), QString());
    }
    // With the text selected, the next barcode typed or scanned replaces the one that was kept.
    txtfields[8]->selectAll();
    txtfields[8]->setFocus();
    PicLogo->clear();
    lblPreciosIva->setVisible(mMaestroConIva);
    if (mRetail) {
        if (QLineEdit* p = CampoPorDataField(QStringLiteral("Precio"))) {
            p->setEnabled(true);
            p->setVisible(true);
        }
        if (QLineEdit* u = CampoPorDataField(QStringLiteral("utl_p1"))) u->setVisible(true);
        lbRubro_4->setVisible(true);
        // Retail shows this notice even when mMaestroConIva has just hidden it, so this line must
        // stay after that one.
        lblPreciosIva->setVisible(true);
    }
    pIdLista.clear();
    // The configured rate is fetched only while the one held is zero; a rate already present
    // survives later resets.
    if (mAlicuotaIva.EsCero()) mAlicuotaIva = Utilidades::TextoAMoneda(Cfg(QStringLiteral("PIVA")));
    // The executable's name decides the mode: the purchasing program shows a fixed caption and
    // leaves pIdLista empty, while the others take the list from the configuration.
    const QString programa = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (programa.compare(QStringLiteral("rendalia-compras"), Qt::CaseInsensitive) == 0) {
        LblLista->setText(QStringLiteral("Lista: COMPRA"));
    } else {
        pIdLista = Cfg(QStringLiteral("Tavl_ListaPR"));
        QString nombre;
        // The list's name is only decoration. If the table does not exist or the look-up fails,
        // the caption shows the identifier alone and the set-up goes on.
        try {
            if (gConexion().ExisteTabla(QStringLiteral("V_MA_PRECIOSCAB")))
            nombre = Utilidades::ValorNoNulo(gConexion().BuscarValor(
                QStringLiteral("V_MA_PRECIOSCAB"), Utilidades::FormatoCodigo(pIdLista, 4), QStringLiteral("Nombre"),
                QStringLiteral("IdLista")));
        } catch (const std::exception&) {
        }
        LblLista->setText(QStringLiteral("Lista: ") + pIdLista + u' ' + nombre);
    }
    // Has to come after the boxes are cleared, or the rate would be wiped again.
    Fijar(QStringLiteral("TasaIva"), TextoNumeroSimple(mAlicuotaIva));
    for (int i = 0; i < 3; ++i) TxtDesc[i]->clear();
    for (QCheckBox* c : ChkFields) c->setChecked(false);
    Proceso(QString(), kBlanco);
    // After a successful save this ends the state that CmdAlta_Click began. It stays behind the
    // resetting of the boxes, so that those changes are not yet taken as edits that move the
    // prices.
    mGrabando = false;
    // Back to zero, so that no price or cost of the previous article carries over to the next.
    mUltimoPrecio = Moneda();
    mUltimoCosto = Moneda();
}
