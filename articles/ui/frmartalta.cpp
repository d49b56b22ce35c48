#include "frmartalta.h"

#include "ajustes.h"
#include "archivoini.h"
#include "abrir.h"
#include "carga_configuracion.h"
#include "carpetas.h"
#include "config_form.h"
#include "configuracion.h"
#include "consulta_like.h"
#include "consulta_tabla.h"
#include "controles_formulario.h"
#include "cuentas.h"
#include "dialogos.h"
#include "estilo_form.h"
#include "formatos.h"
#include "guardado_formulario.h"
#include "json.h"
#include "lib_clscons3.h"
#include "registro_errores.h"
#include "rt_imgthumbs.h"
#include "sesion.h"
#include "util_general.h"
#include "utilidades.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QScopeGuard>
#include <QTreeWidgetItem>

namespace {

const QString kAviso = QStringLiteral("Aviso al operador...");
const QString kIni = QStringLiteral("qt517kd.ini");
const QColor kAmarillo(255, 255, 0);
const QColor kBlanco(255, 255, 255);
const QColor kVerde(0, 255, 0);

bool EsSi(const QString& clave) { return Cfg(clave).trimmed().compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0; }

QImage LeerImagen(const QString& archivo, QString* error = nullptr) {
    QImageReader lector(archivo);
    lector.setDecideFormatFromContent(true);   // a PNG stored under ".jpg" still reads
    lector.setAutoTransform(true);
    QImage img = lector.read();
    if (img.isNull() && error) *error = lector.errorString();
    return img;
}

// The price class is a digit 1 to 8: it becomes part of a column name.
bool ClaseValida(const QString& clase) {
    return clase.size() == 1 && clase[0] >= u'1' && clase[0] <= u'8';
}

// Codes of the code tables are stored as FormatoCodigo gives them ("  10"):
// a code typed or shown without its leading blanks is looked up in that form
// when it is not found as it stands.
bool BuscarCodigo(const QString& tabla, const QString& valor, const QString& clave, std::unique_ptr<Recordset>* rs) {
    if (gConexion().BuscarRegistro(tabla, valor, clave, rs)) return true;
    const QString t = valor.trimmed();
    if (t.isEmpty() || t.size() > 4) return false;
    const QString almacenado = Utilidades::FormatoCodigo(t, 4);
    return almacenado != valor && gConexion().BuscarRegistro(tabla, almacenado, clave, rs);
}

QVariant ValorCodigo(const QString& tabla, const QString& valor, const QString& campo, const QString& clave) {
    std::unique_ptr<Recordset> rs;
    if (!BuscarCodigo(tabla, valor, clave, &rs) || !rs->TieneCampo(campo)) return QVariant();
    return rs->Valor(campo);
}

} // namespace

FrmArtAlta::FrmArtAlta(QWidget* parent) : QDialog(parent) {
    setupUi(this);
    guardado_ = GuardadoDelFormulario(*this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    txtfields = {txtfields_0, txtfields_1, txtfields_2,  txtfields_3,  txtfields_4,  txtfields_5,  txtfields_6,
                 txtfields_7, txtfields_8, txtfields_9, txtfields_10, txtfields_11, txtfields_12, txtfields_13};
    TxtDesc = {TxtDesc_0, TxtDesc_1, TxtDesc_2, TxtDesc_3};
    lblDesc = {lblDesc_0, lblDesc_1, lblDesc_2, lblDesc_3, lblDesc_4};
    ChkFields = {ChkFields_0, ChkFields_1};
    for (QLineEdit* t : txtfields) {
        t->setProperty("CausesValidation", true);
        t->installEventFilter(this);
    }
    for (QWidget* w : findChildren<QWidget*>())
        if (!txtfields.contains(w)) w->installEventFilter(this);
    ListView1->setIconSize(QSize(16, 16));
    abrirDireccion = [](const QUrl& u) { AbreURL(u.toString()); };
    FijarClienteHttp(std::make_shared<ClienteHttpQt>(EsperasHttp::DesdeConfiguracion()));

    connect(CmdAlta, &QPushButton::clicked, this, &FrmArtAlta::CmdAlta_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmArtAlta::CmdCancelar_Click);
    connect(CmdConsultar, &QPushButton::clicked, this, &FrmArtAlta::Consultar);
    connect(Command1, &QPushButton::clicked, this, [this] { ObtenerDescMaestra2025(txtfields[8]->text()); });
    connect(CmdMaestro, &QPushButton::clicked, this, &FrmArtAlta::CmdMaestro_Click);
    connect(cmdPegar, &QPushButton::clicked, this, &FrmArtAlta::CmdPegar_Click);
    connect(CmdBuscar1, &QPushButton::clicked, this, &FrmArtAlta::CmdBuscar1_Click);
    connect(CmdQuitar1, &QPushButton::clicked, this, &FrmArtAlta::CmdQuitar1_Click);
    connect(CmdGoogle, &QPushButton::clicked, this, &FrmArtAlta::CmdGoogle_Click);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1_DblClick(); });
    connect(Pluvex1, &QToolBar::actionTriggered, this, [this](QAction* a) { BotonPresionado(a->text()); });
    for (QCheckBox* opcion : {ChkBaseMaestra, ChkBuscarImagen, ChkControlPrecios, ChkOrdenDP}) {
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

void FrmArtAlta::FijarClienteHttp(std::shared_ptr<ClienteHttp> http) {
    http_ = std::move(http);
    productos_ = std::make_unique<ServicioProductos>(*http_);
}

QString FrmArtAlta::ArchivoIniValor() const {
    return QStringLiteral("LimpiarPantallaDeArticulos") + gSesion().pcUsuario;
}

// ---- Controls by DataField --------------------------------------------------

QLineEdit* FrmArtAlta::CampoPorDataField(const QString& df) const {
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
    const QLineEdit* t = CampoPorDataField(df);
    return t ? t->text() : QString();
}
void FrmArtAlta::Fijar(const QString& df, const QString& texto) {
    if (QLineEdit* t = CampoPorDataField(df)) t->setText(texto);
}

void FrmArtAlta::Proceso(const QString& texto, const QColor& fondo) {
    LblProceso->setText(texto);
    if (fondo.isValid()) {
        QPalette p = LblProceso->palette();
        p.setColor(QPalette::Window, fondo);
        LblProceso->setPalette(p);
    }
    LblProceso->repaint();
}

// ---- Life cycle ---------------------------------------------------------------

void FrmArtAlta::showEvent(QShowEvent* e) {
    if (!cargado_) Form_Load();
    QDialog::showEvent(e);
    Form_Activate();
}

void FrmArtAlta::Form_Load() {
    cargado_ = true;
    if (DesdeConsulta) Label1->hide();
    Inicializa();
    cargarbotones();
    mRutaImagenes = Cfg(QStringLiteral("RutaImagenes")).trimmed();
    ChkBaseMaestra->setChecked(!Cfg(QStringLiteral("WSArticulos")).trimmed().isEmpty());
    ChkLimpiar->setChecked(ArchivoIni::LeerValor(kIni, ArchivoIniValor(), QStringLiteral("Valor"), "0").trimmed().toInt() != 0);
    const QString tipoEan = Cfg(QStringLiteral("TIPOEAN")).trimmed();
    const int c = static_cast<int>(tipoEan.count(u'C', Qt::CaseInsensitive));
    mDigitosCodigo = c == 0 ? 5 : c;
}

void FrmArtAlta::Form_Activate() {
    cargandoOpciones_ = true;
    for (QCheckBox* opcion : {ChkBuscarImagen, ChkBaseMaestra, ChkOrdenDP, ChkControlPrecios}) {
        try {
            CargaConfigForm(this, QString(), opcion->objectName());
        } catch (const std::exception&) {
        }
    }
    cargandoOpciones_ = false;
}

void FrmArtAlta::Form_Unload() {
    if (descargado_) return;
    descargado_ = true;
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

void FrmArtAlta::reject() { CmdCancelar_Click(); }

void FrmArtAlta::cargarbotones() {
    Pluvex1->clear();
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
    for (const QString& df : {QStringLiteral("TasaIVA"), QStringLiteral("Costo"), QStringLiteral("Precio"),
                              QStringLiteral("CuentaProveedor")}) {
        QLineEdit* t = CampoPorDataField(df);
        if (!t) continue;
        CampoValida(t);
        if (mErrorValidacion) {
            t->setFocus();
            return false;
        }
    }
    return true;
}

void FrmArtAlta::CmdAlta_Click() {
    // The save moves the focus itself; leaving a box for that validates nothing.
    ++validando_;
    const auto fin = qScopeGuard([this] { --validando_; });
    mGrabando = true;
    bool grabado = false;
    if (txtfields[1]->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Debe informar la descripcion del articulo"), Estilo::Critico, kAviso);
        txtfields[1]->setFocus();
    } else if (ValidarTodo()) {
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
            Proceso(QStringLiteral("Se ha grabado correctamente el articulo ") + codigo, kBlanco);
        }
    }
    if (!grabado) {
        // The screen keeps the operator's input; prices follow edits again.
        mGrabando = false;
        return;
    }
    pAceptar = true;
    CodArtNuevo = Label9->property("Tag").toString().trimmed();
    if (!DesdeConsulta) hide();
}

void FrmArtAlta::CmdCancelar_Click() {
    pAceptar = false;
    Form_Unload();
    QDialog::done(QDialog::Rejected);
}

void FrmArtAlta::CmdMaestro_Click() {
    const QString barras = txtfields[8]->text();
    Inicializa();
    txtfields[8]->setText(barras);
    CampoValida(txtfields[8]);
}

void FrmArtAlta::CmdPegar_Click() {
    const QImage img = QApplication::clipboard()->image();
    if (img.isNull()) return;
    imagenLogo_ = img;
    const QString archivo = Carpetas::TemporalPrivada() + QStringLiteral("TMP_") +
                            NombreArchivoSeguro(Rt_ImgThumbs::NombreBaseImagen(txtfields[0]->text().trimmed())) +
                            QStringLiteral(".jpg");
    QFile::remove(archivo);
    EjecutarPaso(QStringLiteral("CmdPegar_Click"), [&] {
        if (!imagenLogo_.save(archivo, "BMP")) throw std::runtime_error("No se pudo guardar la imagen pegada");
    });
    Fijar(QStringLiteral("RutaImagen"), archivo);
    const QImage leida = LeerImagen(archivo);
    if (!leida.isNull()) CargarImagenLogo(leida);
}

void FrmArtAlta::CmdBuscar1_Click() {
    const QString nombre = Dialogos().ElegirArchivo(QStringLiteral("Buscar Archivos"), mRutaImagenes,
                                                    QStringLiteral("Archivos de Imagenes (*.bmp *.wmf *.jpg *.gif *.ico *.png *.jpeg)"),
                                                    false);
    if (nombre.trimmed().isEmpty()) return;
    Fijar(QStringLiteral("RutaImagen"), nombre.trimmed());
    AsignarFoto(nombre);
}

void FrmArtAlta::CmdQuitar1_Click() {
    VaciarImagenes();
    Fijar(QStringLiteral("RutaImagen"), QString());
}

void FrmArtAlta::CmdGoogle_Click() {
    QString host = Ajustes::Valor(QStringLiteral("BUSQUEDA_WEB"), QStringLiteral("https://www.google.com")).trimmed();
    while (host.endsWith(u'/')) host.chop(1);
    // Blanks become "+"; everything else of the description is percent-encoded.
    const QStringList palabras = txtfields[1]->text().trimmed().split(u' ');
    QStringList codificadas;
    for (const QString& p : palabras) codificadas << QString::fromLatin1(QUrl::toPercentEncoding(p));
    const QUrl u = QUrl::fromEncoded((host + QStringLiteral("/search?q=") + codificadas.join(u'+')).toUtf8());
    if (abrirDireccion) abrirDireccion(u);
}

void FrmArtAlta::ListView1_DblClick() {
    QTreeWidgetItem* item = ListView1->currentItem();
    if (!item || !item->isSelected()) {
        MsgBox(QStringLiteral("Debe seleccionar un item para abrir. Verifiquelo y vuelva a intentarlo"), Estilo::Critico,
               QStringLiteral("Aviso al operador"));
        return;
    }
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
    mRetail = EsSi(QStringLiteral("RETAIL"));
    mMaestroConIva = EsSi(QStringLiteral("MaestroArticuloConIva"));
    if (!ChkLimpiar->isChecked()) {
        for (QLineEdit* t : txtfields) t->clear();
        for (QLineEdit* t : TxtDesc) t->clear();
    } else {
        Fijar(QStringLiteral("IdArticulo"), QString());
    }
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
        lblPreciosIva->setVisible(true);
    }
    pIdLista.clear();
    if (mAlicuotaIva.EsCero()) mAlicuotaIva = Utilidades::TextoAMoneda(Cfg(QStringLiteral("PIVA")));
    const QString programa = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (programa.compare(QStringLiteral("rendalia-compras"), Qt::CaseInsensitive) == 0) {
        LblLista->setText(QStringLiteral("Lista: COMPRA"));
    } else {
        pIdLista = Cfg(QStringLiteral("Tavl_ListaPR"));
        QString nombre;
        try {
            if (gConexion().ExisteTabla(QStringLiteral("V_MA_PRECIOSCAB")))
            nombre = Utilidades::ValorNoNulo(gConexion().BuscarValor(
                QStringLiteral("V_MA_PRECIOSCAB"), Utilidades::FormatoCodigo(pIdLista, 4), QStringLiteral("Nombre"),
                QStringLiteral("IdLista")));
        } catch (const std::exception&) {
        }
        LblLista->setText(QStringLiteral("Lista: ") + pIdLista + u' ' + nombre);
    }
    Fijar(QStringLiteral("TasaIva"), TextoNumeroSimple(mAlicuotaIva));
    for (int i = 0; i < 3; ++i) TxtDesc[i]->clear();
    for (QCheckBox* c : ChkFields) c->setChecked(false);
    Proceso(QString(), kBlanco);
    mGrabando = false;
    mUltimoPrecio = Moneda();
    mUltimoCosto = Moneda();
}

// ---- Filling ---------------------------------------------------------------------

void FrmArtAlta::AsignarDatos() {
    if (!mRsArticulo || mRsArticulo->Fin()) return;
    Recordset& rs = *mRsArticulo;
    auto paso = [](const auto& f) {
        try {
            f();
        } catch (const std::exception&) {
        }
    };
    paso([&] {
        mClasePrecio = Cfg(QStringLiteral("ClasePrecioVenta"));
        if (mClasePrecio.trimmed().isEmpty()) mClasePrecio = QStringLiteral("1");
    });
    mExiste = true;
    static const QStringList kImportes = {"precio", "costo", "tasaiva", "utl_p1"};
    for (QLineEdit* t : txtfields) {
        const QString df = ControlesFormulario::DataField(t);
        if (!rs.TieneCampo(df)) continue;
        paso([&] {
            if (kImportes.contains(df.toLower()))
                t->setText(rs.Valor(df).isNull() ? QString() : TextoNumeroSimple(rs.Importe(df)));
            else
                t->setText(rs.Texto(df).trimmed());
        });
    }
    paso([&] { txtfields[1]->setText(rs.Texto(QStringLiteral("Descripcion"))); });
    for (QCheckBox* c : ChkFields) {
        const QString df = ControlesFormulario::DataField(c);
        paso([&] { c->setChecked(rs.TieneCampo(df) && !rs.Valor(df).isNull() && rs.Logico(df)); });
    }
    Proceso(QStringLiteral("EL PRODUCTO YA EXISTE EN LA BASE DE DATOS"));
    CodArtNuevo = Texto(QStringLiteral("IdArticulo"));
    pIdLista = Cfg(QStringLiteral("Tavl_ListaPR"));
    paso([&] {
        const QString clase = mClasePrecio.trimmed();
        if (!ClaseValida(clase)) return;
        const QString columna = QStringLiteral("PRECIO") + clase;
        if (!pIdLista.isEmpty()) {
            auto r = gConexion().AbrirRecordset(
                QStringLiteral("SELECT ") + columna +
                    QStringLiteral(" FROM V_MA_PRECIOS WHERE TIPOLISTA = 'V' AND IDLISTA = ? AND IDARTICULO = ?"),
                {pIdLista, Utilidades::FormatoCodigo(CodArtNuevo.trimmed(), 25)});
            if (!r->Fin() && !r->Valor(columna).isNull()) Fijar(QStringLiteral("Precio"), TextoNumeroSimple(r->Importe(columna)));
        } else if (rs.TieneCampo(columna)) {
            Fijar(QStringLiteral("Precio"), rs.Valor(columna).isNull() ? QString() : TextoNumeroSimple(rs.Importe(columna)));
        }
    });
    paso([&] {
        const Moneda tasa = Utilidades::TextoAMoneda(Texto(QStringLiteral("TasaIva")));
        mAlicuotaIva = tasa.EsCero() ? Utilidades::TextoAMoneda(Cfg(QStringLiteral("PIVA"))) : tasa;
        Fijar(QStringLiteral("TasaIva"), TextoNumeroSimple(mAlicuotaIva));
    });
    mUltimoPrecio = Utilidades::TextoAMoneda(Texto(QStringLiteral("Precio")));
    mUltimoCosto = Utilidades::TextoAMoneda(Texto(QStringLiteral("Costo")));
    paso([&] { CalculaPrecios(QStringLiteral("Precio"), mUltimoPrecio.Texto(4), false); });

    // Picture: the saved thumbnail, else a picture named after the code in the folder.
    paso([&] {
        const QString codigo = rs.Texto(QStringLiteral("IdArticulo")).trimmed();
        const QString carpeta = Rt_ImgThumbs::RutaLocal(Rt_ImgThumbs::RutaAbsoluta(mRutaImagenes));
        const QString g = carpeta.endsWith(u'/') || carpeta.isEmpty() ? carpeta : carpeta + u'/';
        const bool conRuta = rs.TieneCampo(QStringLiteral("RutaImagen")) && !rs.Texto(QStringLiteral("RutaImagen")).isEmpty();
        if (conRuta && !codigo.isEmpty() && Rt_ImgThumbs::ClaveSegura(codigo)) {
            for (const QString& ext : {QStringLiteral(".bmp"), QStringLiteral(".jpg")}) {
                const QString f = g + QStringLiteral("thumbs4/") + codigo + ext;
                if (ExisteArchivo(f)) {
                    AsignarFoto(f);
                    return;
                }
            }
        }
        if (!conRuta) imagenLogo_ = QImage();
        if (!codigo.isEmpty() && Rt_ImgThumbs::ClaveSegura(codigo)) {
            for (const QString& ext : {QStringLiteral(".bmp"), QStringLiteral(".jpg")}) {
                const QString f = g + codigo + ext;
                if (ExisteArchivo(f)) {
                    AsignarFoto(f);
                    Fijar(QStringLiteral("RutaImagen"), f);
                    return;
                }
            }
        }
        VaciarImagenes();
    });
    paso([&] { ObtenerDescMaestra2025(rs.Texto(QStringLiteral("codigobarra")).trimmed(), true); });
}

void FrmArtAlta::VaciarImagenes() {
    imagenLogo_ = QImage();
    imglogo->clear();
    PicLogo->clear();
}

void FrmArtAlta::CargarImagenLogo(const QImage& imagen) {
    imagenLogo_ = imagen;
    imglogo->setPixmap(QPixmap::fromImage(imagen));
    Escalar_Imagen(imagenLogo_, PicLogo);
}

void FrmArtAlta::AsignarFoto(const QString& imagen) {
    QFile f(imagen);
    if (!f.open(QIODevice::ReadOnly)) {
        imglogo->setToolTip(QStringLiteral("No existe el archivo..."));
        VaciarImagenes();
        return;
    }
    f.close();
    QString error;
    const QImage img = LeerImagen(imagen, &error);
    if (img.isNull()) {
        MsgBox(error.isEmpty() ? QStringLiteral("El archivo no es una imagen") : error, Estilo::Critico,
               QStringLiteral("Aviso al operador!!!"));
        imagenLogo_ = QImage();
        imglogo->clear();
        return;
    }
    CargarImagenLogo(img);
    imglogo->setToolTip(imagen);
}

QString FrmArtAlta::PonerCodigo() {
    txtfields[8]->setText(CodArtNuevo.trimmed());
    CodArtNuevo.clear();
    return QString();
}

void FrmArtAlta::VerRelacion() {
    for (QLabel* l : lblDesc) {
        const QString dfl = ControlesFormulario::DataField(l).trimmed();
        for (QLineEdit* t : txtfields) {
            const QString dft = ControlesFormulario::DataField(t).trimmed();
            const QString tag = t->property("Tag").toString();
            if (dft.isEmpty() || tag.trimmed().isEmpty() || dfl.compare(dft, Qt::CaseInsensitive) != 0) continue;
            if (t->text().trimmed().isEmpty()) {
                l->setText(QStringLiteral("..."));
                continue;
            }
            QString clave = dfl;
            if (clave.compare(QStringLiteral("CUENTAPROVEEDOR"), Qt::CaseInsensitive) == 0) clave = QStringLiteral("CODIGO");
            QVariant v;
            if (tag.compare(QStringLiteral("VT_PROVEEDORES"), Qt::CaseInsensitive) == 0) {
                v = gConexion().BuscarValor(QStringLiteral("MA_CUENTAS"), t->text().trimmed(), QStringLiteral("DESCRIPCION"), clave);
            } else {
                const QString tabla = tag.compare(QStringLiteral("v_ta_familias"), Qt::CaseInsensitive) == 0
                                          ? QStringLiteral("@Admin_V_TA_FAMILIAS")
                                          : tag;
                v = ValorCodigo(tabla, t->text().trimmed(), l->property("Tag").toString(), clave);
            }
            const QString d = Utilidades::ValorNoNulo(v);
            l->setText(d);
            l->setToolTip(d);
        }
    }
}

// ---- Prices ---------------------------------------------------------------------

void FrmArtAlta::CalculaPrecios(QString campo, const QString&, bool desdeUtilidad) {
    if (campo.compare(QStringLiteral("UTL_P1"), Qt::CaseInsensitive) == 0) campo = QStringLiteral("Precio");
    EntradaPrecios e;
    e.costo = Utilidades::TextoAMoneda(Texto(QStringLiteral("Costo")));
    e.precio = Utilidades::TextoAMoneda(Texto(QStringLiteral("Precio")));
    e.tasaIva = Utilidades::TextoAMoneda(Texto(QStringLiteral("TasaIva")));
    e.tasaGeneral = Utilidades::TextoAMoneda(Cfg(QStringLiteral("PIVA")));
    e.margen = Utilidades::TextoAMoneda(Texto(QStringLiteral("UTL_P1")));
    const QCheckBox* exento = ChkPorDataField(QStringLiteral("Exento"));
    e.conIva = mMaestroConIva && !(exento && exento->isChecked());
    const bool desdeCosto = campo.compare(QStringLiteral("Costo"), Qt::CaseInsensitive) == 0;
    if (desdeUtilidad || desdeCosto) {
        const auto p = PrecioDesdeMargen(e);
        if (!p) return;
        Fijar(QStringLiteral("Precio"), FmtMoneda(p->Texto(4), -1, false));
        mUltimoPrecio = *p;
        return;
    }
    if (campo.compare(QStringLiteral("Precio"), Qt::CaseInsensitive) != 0) return;
    int decimales = 2;
    const QString muestra = FmtMoneda(QStringLiteral("1"), -1, false);
    const qsizetype punto = muestra.indexOf(QLocale().decimalPoint());
    decimales = punto < 0 ? 0 : static_cast<int>(muestra.size() - punto - 1);
    Fijar(QStringLiteral("UTL_P1"), TextoNumeroSimple(MargenDesdePrecio(e, decimales)));
}

// ---- Validation -------------------------------------------------------------------

void FrmArtAlta::CampoValida(QLineEdit* texto) {
    mErrorValidacion = false;
    if (!texto) return;
    ++validando_;
    const auto fin = qScopeGuard([this] { --validando_; });
    const QString valor = texto->text();
    const QString df = ControlesFormulario::DataField(texto);
    QString mensaje;
    auto es = [&](const char* nombre) { return df.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0; };
    auto rechazar = [&](const QString& m) {
        mErrorValidacion = true;
        mensaje = m;
    };
    try {
        if (es("Descripcion")) {
        } else if (es("Codigo")) {
            if (valor.trimmed().isEmpty()) {
                mNuevo = true;
                mExiste = false;
            } else if (gConexion().BuscarRegistro(QStringLiteral("V_MA_ARTICULOS"), valor.trimmed(),
                                                  QStringLiteral("codigobarra"), &mRsArticulo)) {
                AsignarDatos();
                VerRelacion();
                for (int i = 0; i < 3; ++i) TxtDesc[i]->setText(lblDesc[i]->text());
                mNuevo = false;
                mExiste = true;
            } else {
                pDescription.clear();
                QString descripcion = ObtenerDescMaestra(valor);
                // Unknown to the older service but known to the product service:
                // the description that look-up put on the screen stays.
                if (descripcion.isEmpty()) descripcion = pDescription;
                const bool limpiar = ChkLimpiar->checkState() == Qt::Unchecked;
                const bool mantener = ChkLimpiar->checkState() == Qt::Checked;
                if (limpiar && descripcion.isEmpty()) Fijar(QStringLiteral("Descripcion"), QString());
                else if ((limpiar || mantener) && !descripcion.isEmpty()) Fijar(QStringLiteral("Descripcion"), descripcion);
                else {
                    Fijar(QStringLiteral("IdArticulo"), QString());
                    MsgBox(QStringLiteral("El producto no existe, complete la descripcion para darlo de alta!"),
                           Estilo::Informacion, QStringLiteral("Atenciòn"));
                }
                mNuevo = true;
                mExiste = false;
            }
            if (PicLogo->pixmap().isNull() && ChkBuscarImagen->isChecked()) DescargarImagen();
            if (QLineEdit* p = CampoPorDataField(QStringLiteral("Precio"))) p->setFocus();
        } else if (es("Utl_P1")) {
            const QString t = Utilidades::TextoAMoneda(valor).Texto(4);
            if (!mGrabando) CalculaPrecios(df, t, true);
        } else if (es("TasaIVA")) {
            const Moneda tasa = Utilidades::TextoAMoneda(valor);
            if (!valor.trimmed().isEmpty() && !tasa.EsCero()) {
                if (tasa > Moneda::DesdeEntero(100) || tasa < Moneda())
                    rechazar(QStringLiteral("Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100"));
                else if (!EsAlicuotaIVA(static_cast<float>(tasa.ADouble())))
                    rechazar(QStringLiteral("Alicuota de IVA no habilitada en configuración"));
            }
        } else if (es("Costo") || es("Precio")) {
            const bool costo = es("Costo");
            Moneda& ultimo = costo ? mUltimoCosto : mUltimoPrecio;
            // A value longer than the box allows is refused before any price is computed from it.
            if (valor.size() > 10) {
                rechazar(costo ? QStringLiteral("Verifique el campo COSTO, limite 10 caracteres")
                               : QStringLiteral("Verifique el campo precio, limite 10 caracteres"));
            } else if (!mGrabando) {
                const Moneda importe = Utilidades::TextoAMoneda(valor);
                if (importe != ultimo) CalculaPrecios(df, valor, false);
                ultimo = importe;
            }
        } else if (es("IdUnidad") || es("idTipo") || es("idRubro")) {
            const QString tabla = es("IdUnidad") ? QStringLiteral("v_ta_unidad")
                                  : es("idTipo") ? QStringLiteral("v_ta_tipoarticulo")
                                                 : QStringLiteral("v_ta_rubros");
            const QString clave = es("IdUnidad") ? QStringLiteral("idunidad") : es("idTipo") ? QStringLiteral("idTipo") : QStringLiteral("idRubro");
            const QString campoDesc = es("IdUnidad") ? QStringLiteral("idunidad") : es("idTipo") ? QStringLiteral("idtipo") : QStringLiteral("idRubro");
            QLabel* etiqueta = EtiquetaPorDataField(campoDesc);
            QLineEdit* caja = DescPorDataField(campoDesc);
            if (BuscarCodigo(tabla, valor, clave, &mRsTabla)) {
                const QString d = mRsTabla->Texto(QStringLiteral("Descripcion"));
                if (etiqueta) etiqueta->setText(d);
                if (caja) caja->setText(d);
            } else if (caja) {
                caja->setFocus();
            }
            if (es("idRubro") && !valor.trimmed().isEmpty()) {
                auto r = gConexion().AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_RUBROS WHERE IDRUBRO = ?"),
                                                    {Utilidades::FormatoCodigo(valor.trimmed(), 4)});
                if (!r->Fin())
                    if (QCheckBox* p = ChkPorDataField(QStringLiteral("pesable")))
                        p->setChecked(r->TieneCampo(QStringLiteral("PESABLE")) && !r->Valor(QStringLiteral("PESABLE")).isNull() &&
                                      r->Logico(QStringLiteral("PESABLE")));
            }
        } else if (es("CuentaProveedor")) {
            if (!valor.trimmed().isEmpty()) {
                QString codigo = valor;
                std::unique_ptr<Recordset> rs;
                bool porOpcional = false;
                if (!ExisteCuenta(codigo, &rs, true, porOpcional)) {
                    rechazar(QStringLiteral("El Codigo Ingresado es inexistente!!!"));
                } else {
                    texto->setText(rs->Texto(QStringLiteral("Codigo")).trimmed());
                    const QString tipo = rs->Texto(QStringLiteral("TipoVista")).trimmed();
                    if (tipo.compare(QStringLiteral("PR"), Qt::CaseInsensitive) != 0 &&
                        tipo.compare(QStringLiteral("CL"), Qt::CaseInsensitive) != 0) {
                        rechazar(QStringLiteral("El Codigo Ingresado no Corresponde a un Proveedor "));
                    } else {
                        VerRelacion();
                        EnfocaProveedor();
                    }
                }
            }
        } else if (es("CodigoArtProveedor")) {
            if (!valor.trimmed().isEmpty()) {
                auto r = gConexion().AbrirRecordset(
                    QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE CUENTAPROVEEDOR = ? AND CODIGOARTPROVEEDOR = ?"),
                    {Texto(QStringLiteral("CuentaProveedor")), Utilidades::FormatoCodigo(valor.trimmed(), 25)});
                if (!r->Fin() && !mExiste)
                    MsgBox(QStringLiteral("El Codigo Ingresado para ese proveedor ya existe!!!\r\nEs solo un aviso, puede continuar"),
                           Estilo::Informacion, QStringLiteral("Atencion"));
            }
        }
    } catch (const std::exception& ex) {
        const int r = gConexion().MostrarError(ErrorDeExcepcion(ex), QStringLiteral("CAMPO_VALIDA"));
        if (r != Respuesta::Ignorar) return;
    }
    if (mErrorValidacion) MsgBox(mensaje, Estilo::Critico, kAviso);
}

void FrmArtAlta::EnfocaProveedor() {
    if (QLineEdit* t = CampoPorDataField(QStringLiteral("cuentaproveedor"))) t->setFocus();
}

// ---- Events of the text boxes ------------------------------------------------------

bool FrmArtAlta::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        const int tecla = k->key();
        if (tecla == Qt::Key_F2 || tecla == Qt::Key_Escape || tecla == Qt::Key_F7 || tecla == Qt::Key_F5) {
            Form_KeyDown(tecla);
            return true;
        }
    }
    const int i = static_cast<int>(txtfields.indexOf(qobject_cast<QLineEdit*>(objeto)));
    if (i < 0) return QDialog::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::FocusIn: txtfields_GotFocus(i); break;
    case QEvent::FocusOut:
        txtfields_Validate(i, QApplication::focusWidget());
        txtfields_LostFocus(i);
        break;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (ControlesFormulario::EsTeclaAvance(k->key())) {
            txtfields_KeyDown(i, k->key());
            return true;
        }
        if (!k->text().isEmpty()) {
            const QChar c = ControlesFormulario::FiltrarTecla(txtfields[i], k->text().at(0));
            if (c.isNull()) return true;
        }
        break;
    }
    default: break;
    }
    return QDialog::eventFilter(objeto, evento);
}

void FrmArtAlta::txtfields_GotFocus(int indice) {
    mCampoActual = indice;
    QLineEdit* t = txtfields[indice];
    QPalette p = t->palette();
    p.setColor(QPalette::Base, ColorDeConfiguracion(gSesion().colorFondo));
    p.setColor(QPalette::Text, Qt::black);
    t->setPalette(p);
    t->selectAll();
    t->setProperty("CausesValidation", true);
    if (ChkControlPrecios->isChecked() && indice != 8) txtfields[8]->setFocus();
}

void FrmArtAlta::txtfields_LostFocus(int indice) {
    QLineEdit* t = txtfields[indice];
    QPalette p = t->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    t->setPalette(p);
}

void FrmArtAlta::txtfields_KeyDown(int indice, int tecla) {
    if (!ControlesFormulario::EsTeclaAvance(tecla)) return;
    QLineEdit* t = txtfields[indice];
    CampoValida(t);
    t->setProperty("CausesValidation", false);
    if (mErrorValidacion) return;
    if (indice == 1 && ChkOrdenDP->isChecked()) txtfields[2]->setFocus();
    else if (QApplication::focusWidget() == t || !QApplication::focusWidget()) ControlesFormulario::AvanzarFoco(t, tecla);
}

void FrmArtAlta::txtfields_Validate(int indice, QWidget* nuevoFoco) {
    // Leaving for a control that causes validation: buttons and check boxes
    // always, text boxes while their own flag is set.
    if (validando_ > 0 || !nuevoFoco || nuevoFoco == txtfields[indice] || nuevoFoco->window() != this) return;
    const QVariant flag = nuevoFoco->property("CausesValidation");
    if (flag.isValid() && !flag.toBool()) return;
    if (!txtfields[indice]->property("CausesValidation").toBool() || indice == 1) return;
    CampoValida(txtfields[indice]);
}

// ---- F5 ---------------------------------------------------------------------------

void FrmArtAlta::Consultar() {
    if (mCampoActual < 0 || mCampoActual >= txtfields.size()) return;
    QLineEdit* caja = txtfields[mCampoActual];
    const QString tag = caja->property("Tag").toString();
    if (tag.isEmpty()) return;
    QString valor;
    const auto fin = EjecutarPaso(QStringLiteral("Consultar"), [&] {
        if (tag.compare(QStringLiteral("V_MA_ARTICULOS"), Qt::CaseInsensitive) == 0) {
            QString tabla = QStringLiteral("V_MA_Articulos"), buscado, elegido;
            SubConsultaLike(tabla, buscado, elegido);
            gConsulta().CampoDevuelto = QStringLiteral("IdArticulo");
            valor = gConsulta().ValorDevuelto.toString();
            if (valor.trimmed().isEmpty()) return;
            if (gConexion().BuscarRegistro(QStringLiteral("V_MA_ARTICULOS"), valor.trimmed(), QStringLiteral("IDARTICULO"),
                                           &mRsArticulo)) {
                txtfields[8]->setText(mRsArticulo->Texto(QStringLiteral("codigobarra")));
                const QString barras = mRsArticulo->Texto(QStringLiteral("codigobarra")).trimmed();
                AsignarDatos();
                VerRelacion();
                for (int i = 0; i < 3; ++i) TxtDesc[i]->setText(lblDesc[i]->text());
                mNuevo = false;
                mExiste = true;
                txtfields[8]->setText(barras);
                valor.clear();
                return;
            }
        } else {
            // The picked code comes back in the key argument.
            QString tabla = tag, muestra, extra, condicion;
            ConsultaTabla(tabla, muestra, valor, extra, true, condicion);
        }
        if (valor.trimmed().isEmpty()) return;
        caja->setText(valor.trimmed());
        txtfields_KeyDown(mCampoActual, Qt::Key_Return);
    });
    Q_UNUSED(fin);
}

// ---- Product-information look-up -----------------------------------------------------

QString FrmArtAlta::CarpetaTemporal() const {
    const QString c = Carpetas::TemporalPrivada() + QStringLiteral(".temp");
    QDir().mkpath(c);
    return c;
}

bool FrmArtAlta::TryGetFavIconCommerce(const QString& commerce, const QString& iconFile) {
    if (QFileInfo::exists(iconFile)) return true;
    QString razon;
    return productos_->DownloadCommerceFavIcon(commerce, iconFile, razon, QStringLiteral("ICO"));
}

QString FrmArtAlta::ObtenerDescMaestra2025(const QString& codigo, bool llenarlist) {
    if (!llenarlist) {
        Inicializa();
        txtfields[8]->setText(codigo);
    }
    Label9->setProperty("Tag", codigo);
    productos_->URL_SERVICE = DireccionServicioProductos();
    productos_->API_KEY = ClaveServicioProductos();
    ListView1->clear();
    LblProceso->clear();
    pDescription.clear();
    pDescriptionBrand.clear();
    pDescriptionUnitOfMeasurement.clear();
    pImageLinkToDownload.clear();
    pImageName.clear();
    Proceso(QStringLiteral("Consultando Base Maestra..."), kAmarillo);

    if (!productos_->GetProductInfo(codigo)) {
        LblProceso->setVisible(true);
        Proceso(QStringLiteral("No se ha podido consultar el EAN en el webservice, ha ocurrido el siguiente error: \r\n\r\n") +
                productos_->ErrMessage);
        return QString();
    }
    QString imageName = productos_->ImageName;
    if (!llenarlist) {
        Fijar(QStringLiteral("Descripcion"), productos_->Description.toUpper());
        if (QLineEdit* m = DescPorDataField(QStringLiteral("idtipo"))) m->setText(productos_->DescriptionBrand.toUpper());
        if (QLineEdit* u = DescPorDataField(QStringLiteral("IdUnidad"))) u->setText(productos_->DescriptionUnitOfMeasurement.toUpper());
        pDescription = Texto(QStringLiteral("Descripcion"));
        pDescriptionBrand = DescPorDataField(QStringLiteral("idtipo")) ? DescPorDataField(QStringLiteral("idtipo"))->text() : QString();
        pDescriptionUnitOfMeasurement =
            DescPorDataField(QStringLiteral("IdUnidad")) ? DescPorDataField(QStringLiteral("IdUnidad"))->text() : QString();
        pImageLinkToDownload = productos_->ImageLinkToDownload;
        pImageName = productos_->ImageName;
        const qsizetype punto = imageName.indexOf(u'.');
        if (punto >= 0) imageName = imageName.left(punto);
        imageName += QStringLiteral(".jpg");
        productos_->ImageName = imageName;
    }
    if (ChkBaseMaestra->isChecked() && !imageName.isEmpty()) {
        const QString cache = Cfg(QStringLiteral("PRODUCTINFO_CACHE_IMAGE_DIRECTORY")).trimmed();
        const bool cacheUsable = !cache.isEmpty() && QFileInfo(cache).isDir();
        const QString carpeta = (!llenarlist && cacheUsable) ? cache : CarpetaTemporal();
        // The name comes from the reply: it stays a plain file inside the folder.
        QString archivo = QDir(carpeta).filePath(NombreArchivoSeguro(imageName));
        if (!QFileInfo::exists(archivo)) {
            QString err;
            if (!productos_->DownloadProductImage(codigo, archivo, err, QStringLiteral("JPG"))) archivo.clear();
            productos_->ErrMessage = err;
        }
        if (!archivo.isEmpty()) {
            Fijar(QStringLiteral("RutaImagen"), archivo);
            const QImage img = LeerImagen(archivo);
            if (!img.isNull()) CargarImagenLogo(img);
        }
    }
    // Commerce icons: one per commerce, from the file cache or the service.
    iconos_.clear();
    for (const ProductPrice& p : productos_->mPrices) {
        if (iconos_.contains(p.commerce)) continue;
        const QString icono = QDir(CarpetaTemporal()).filePath(NombreArchivoSeguro(p.commerce + QStringLiteral("fav-icon.ico")));
        if (TryGetFavIconCommerce(p.commerce, icono)) {
            const QImage img = LeerImagen(icono);
            if (!img.isNull()) iconos_.insert(p.commerce, QIcon(QPixmap::fromImage(img)));
        }
    }
    // Rows, and the best current offer: dated today or later, available, in stock, cheapest.
    const QDate hoy = QDate::currentDate();
    Moneda mejorPrecio;
    QTreeWidgetItem* mejor = nullptr;
    for (const ProductPrice& p : productos_->mPrices) {
        AddGetPriceListItem(p);
        QTreeWidgetItem* item = ListView1->topLevelItem(ListView1->topLevelItemCount() - 1);
        if (hoy.daysTo(p.priceDate) >= 0 && p.isAvailable && p.availableQuantity > 0 &&
            (mejorPrecio.EsCero() || p.currentPrice < mejorPrecio)) {
            mejorPrecio = p.currentPrice;
            mejor = item;
        }
        if (p.priceDate.daysTo(hoy) >= 5 || p.availableQuantity == 0 || !p.isAvailable)
            PaintListviewItem(item, QColor(255, 0, 0), false);
    }
    if (mejor) PaintListviewItem(mejor, QColor(0, 255, 0).darker(150), true);
    return llenarlist ? QString() : pDescription;
}

void FrmArtAlta::AddGetPriceListItem(const ProductPrice& p) {
    auto* item = new QTreeWidgetItem(ListView1);
    item->setText(0, p.commerce);
    if (iconos_.contains(p.commerce)) item->setIcon(0, iconos_.value(p.commerce));
    item->setText(1, p.priceDate.toString(QStringLiteral("dd/MM/yy")));
    item->setText(2, QStringLiteral("$ ") + p.currentPrice.Texto(2).replace(u'.', QLocale().decimalPoint()));
    item->setText(3, QString::number(p.availableQuantity));
    item->setText(4, p.isAvailable ? QStringLiteral("SI") : QStringLiteral("NO"));
    item->setText(5, p.url);
}

void FrmArtAlta::PaintListviewItem(QTreeWidgetItem* item, const QColor& color, bool negrita) {
    if (!item) return;
    for (int c = 0; c < ListView1->columnCount(); ++c) {
        item->setForeground(c, color);
        QFont f = item->font(c);
        f.setBold(negrita);
        item->setFont(c, f);
    }
}

// ---- Older articles service ------------------------------------------------------------

QString FrmArtAlta::ObtenerDescMaestra(const QString& codigo, bool* pError, QString* mensaje) {
    auto fijarError = [&](bool v) {
        if (pError) *pError = v;
    };
    if (!ChkBaseMaestra->isChecked()) {
        Proceso(QStringLiteral("Consultando Base Maestra DESACTIVADA..."), kAmarillo);
        return QString();
    }
    Proceso(QStringLiteral("Consultando Base Maestra..."), kAmarillo);
    const QString direccion = Cfg(QStringLiteral("WSArticulos")).trimmed();
    if (direccion.isEmpty()) {
        Proceso(QStringLiteral("NO ESTA CONFIGURADO EL WEB SERVICE DE ARTICULOS,  Vaya a Utilidades, Configuracion del "
                               "Sistema, Solapa Articulos"));
        fijarError(false);
        return QString();
    }
    if (codigo.trimmed().isEmpty()) {
        if (mensaje) *mensaje = QStringLiteral("Debe informar el codigo.");
        MsgBox(QStringLiteral("Debe informar el numero de Codigo de Barras"), Estilo::Critico, QStringLiteral("Aviso al Operador"));
        fijarError(true);
        return QString();
    }
    LblProceso->setText(QStringLiteral("NO SE PUDO CONECTAR AL WEB SERVICE DE ARTICULOS"));
    const QUrl url = QUrl::fromEncoded((direccion + QString::fromLatin1(QUrl::toPercentEncoding(codigo.trimmed()))).toUtf8());
    QString respuesta;
    for (;;) {
        const RespuestaHttp r = http_->Get(url);
        if (r.SinConexion()) return ObtenerDescMaestra2025(codigo, false);
        if (r.Llego() && r.estado == 200) {
            respuesta = r.Texto();
            break;
        }
        const QString d = r.Llego() ? QStringLiteral("HTTP Status = ") + QString::number(r.estado) : r.error;
        const int a = MuestraError(ErrorApp{ErrorNativo::Otro, d, QStringLiteral("ObtenerDescMaestra")}, 18,
                                   QStringLiteral("ObtenerDescMaestra"));
        if (a == Respuesta::Reintentar) continue;
        if (a != Respuesta::Ignorar) return QString();
        break;   // go on with nothing read
    }
    respuesta.remove(u'[').remove(u']');
    const auto sinInfo = [&] {
        const QString m = QStringLiteral("Actualmente el codigo informado no existe en la base maestra");
        fijarError(true);
        if (mensaje) *mensaje = m;
        Proceso(m, kBlanco);
    };
    if (respuesta.trimmed().isEmpty()) {
        LblProceso->setText(QStringLiteral("NO HAY INFO"));
        sinInfo();
        return QString();
    }
    const ResultadoJson json = JSON::ParseJson(respuesta);
    QString descripcion;
    QString rubro, marca, unidad;
    for (;;) {
        try {
            if (!json.valor.EsObjeto()) throw ErrorConversionJson(QStringLiteral("La respuesta del servicio no es un objeto JSON"));
            const JsonObjeto& o = *json.valor.objeto();
            descripcion = o.Item(QStringLiteral("descripcion")).ComoTexto();
            if (!descripcion.trimmed().isEmpty()) {
                rubro = o.Item(QStringLiteral("descRubro")).ComoTexto();
                marca = o.Item(QStringLiteral("descMarca")).ComoTexto();
                (void)o.Item(QStringLiteral("descFamilia")).ComoTexto();
                unidad = o.Item(QStringLiteral("descUnidad")).ComoTexto();
            }
            break;
        } catch (const ErrorConversionJson& e) {
            const int a = MuestraError(ErrorApp{ErrorNativo::Conversion, e.descripcion, QStringLiteral("ObtenerDescMaestra")}, 18,
                                       QStringLiteral("ObtenerDescMaestra"));
            if (a == Respuesta::Reintentar) continue;
            if (a != Respuesta::Ignorar) return QString();
            descripcion.clear();
            break;
        }
    }
    if (descripcion.trimmed().isEmpty()) {
        ObtenerDescMaestra2025(codigo, false);
        sinInfo();
        return QString();
    }
    if (!guardado_) {
        MsgBox(QStringLiteral("No esta disponible la grabacion de codigos"), Estilo::Critico, kAviso);
        return descripcion;
    }
    QString codRubro, codMarca, codUnidad;
    const auto fin = EjecutarPaso(QStringLiteral("ObtenerDescMaestra"), [&] {
        codRubro = guardado_->ElCodigo(QStringLiteral("v_ta_rubros"), rubro);
        codMarca = guardado_->ElCodigo(QStringLiteral("V_TA_TipoArticulo"), marca);
        codUnidad = guardado_->ElCodigo(QStringLiteral("v_ta_unidad"), unidad);
    });
    if (fin == Desenlace::Abandonado) return descripcion;
    Fijar(QStringLiteral("idRubro"), codRubro);
    Fijar(QStringLiteral("idTipo"), codMarca);
    Fijar(QStringLiteral("idUnidad"), codUnidad);
    if (QLabel* l = EtiquetaPorDataField(QStringLiteral("idRubro"))) l->setText(rubro);
    if (QLabel* l = EtiquetaPorDataField(QStringLiteral("idTipo"))) l->setText(marca);
    if (QLabel* l = EtiquetaPorDataField(QStringLiteral("idUnidad"))) l->setText(unidad);
    Proceso(QStringLiteral("Encontrado..."), kVerde);
    ObtenerDescMaestra2025(codigo, true);
    return descripcion;
}

// ---- Pictures ------------------------------------------------------------------------

void FrmArtAlta::DescargarImagen() {
    LblMensaje->setText(QStringLiteral("Descargando imagen..."));
    QLineEdit* caja = CampoPorDataField(QStringLiteral("Codigo"));
    QString barras = caja ? caja->text() : QString();
    if (barras.trimmed().isEmpty()) {
        bool ok = false;
        barras = Dialogos().Entrada(QStringLiteral("Ingrese el codigo de barras"), QStringLiteral("Codigo de Barra"), QString(), &ok);
        if (!ok) barras.clear();
    }
    barras = barras.trimmed();
    if (barras.isEmpty()) {
        LblMensaje->setText(QStringLiteral("para descargar la imagen debe informar el codigo de barras..."));
        return;
    }
    if (caja) caja->setText(barras);
    QString servidor = Ajustes::Valor(QStringLiteral("SERVIDOR_IMAGENES"), QString()).trimmed();
    while (servidor.endsWith(u'/')) servidor.chop(1);
    const QString archivo = Carpetas::TemporalPrivada() + QStringLiteral("TMP_") +
                            NombreArchivoSeguro(Rt_ImgThumbs::NombreBaseImagen(txtfields[0]->text().trimmed())) +
                            QStringLiteral(".jpg");
    // A file left by an earlier download must not pass for this one.
    QFile::remove(archivo);
    LblMensaje->setText(QStringLiteral("Descargando imagen..."));
    bool bajada = false;
    if (!servidor.isEmpty()) {
        const QUrl url = QUrl::fromEncoded(
            (servidor + QStringLiteral("/UPC/") + QString::fromLatin1(QUrl::toPercentEncoding(barras)) + QStringLiteral(".png")).toUtf8());
        const RespuestaHttp r = http_->Get(url);
        if (r.Llego() && r.estado == 200 && !r.datos.isEmpty()) {
            QFile f(archivo);
            bajada = f.open(QIODevice::WriteOnly) && f.write(r.datos) == r.datos.size();
        }
    }
    if (!bajada || !ExisteArchivo(archivo)) {
        QFile::remove(archivo);
        LblMensaje->setText(QStringLiteral("No se encontro la imagen para el Codigo ") + barras);
        return;
    }
    const QImage img = LeerImagen(archivo);
    QFile::remove(archivo);
    if (img.isNull()) {
        LblMensaje->setText(QStringLiteral("No se encontro la imagen para el Codigo ") + barras);
        return;
    }
    LblMensaje->setText(QStringLiteral("Imagen descargada con exito..."));
    PicLogo->setPixmap(QPixmap::fromImage(img));
}

void FrmArtAlta::Escalar_Imagen(const QImage& imagen, QLabel* destino) {
    if (imagen.isNull() || !destino) return;
    destino->clear();
    float w = 0, h = 0;
    const QSize caja = destino->size().isValid() && destino->width() > 1 ? destino->size() : destino->minimumSize();
    Rt_ImgThumbs::AjustarMedidas(float(imagen.width()), float(imagen.height()), float(caja.width()), float(caja.height()), w, h);
    if (w < 1 || h < 1) return;
    destino->setAlignment(Qt::AlignCenter);
    destino->setPixmap(QPixmap::fromImage(imagen.scaled(qRound(w), qRound(h), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
