#pragma once
// The quick article form ("Articulos"): creates an article from its barcode
// or shows and corrects an existing one. Description, brand, unit, picture
// and the reference prices of other commerces can come from the product web
// services; sale price, cost and margin follow one another.
//
// The opener sets the public members, shows the form and reads pAceptar and
// CodArtNuevo after it hides. pAceptar becomes true only when an article was
// really saved: an empty description or a refused save keeps the form open
// with the operator's input. The save itself belongs to the article save
// (GuardadoArticulos), given with FijarGuardado.

#include "calculo_precios.h"
#include "cliente_http.h"
#include "guardado_articulos.h"
#include "recordset.h"
#include "servicio_productos.h"
#include "ui_frmartalta.h"

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTreeWidgetItem;

class FrmArtAlta : public QDialog, public Ui::FrmArtAlta {
    Q_OBJECT
public:
    explicit FrmArtAlta(QWidget* parent = nullptr);
    ~FrmArtAlta() override;

    // Protocol with the opener.
    bool pAceptar = false;
    QString CodArtNuevo;
    QString pIdLista;
    bool DesdeConsulta = false;
    QString pDescription, pDescriptionBrand, pDescriptionUnitOfMeasurement, pImageLinkToDownload, pImageName;
    bool AutoSearch = false, pOnlySearch = false, pAccept = false;
    QString EANToSearh, pEAN;

    // State of the screen, read and written by the save as well.
    int mCampoActual = 8;
    bool mErrorValidacion = false;
    bool mGrabando = false;
    QString mRutaImagenes;
    int mDigitosCodigo = 5;
    std::unique_ptr<Recordset> mRsArticulo;
    std::unique_ptr<Recordset> mRsTabla;
    bool mNuevo = false;
    bool mExiste = false;
    QString mClasePrecio;
    Moneda mAlicuotaIva;
    bool mMaestroConIva = false;
    bool mRetail = false;
    Moneda mUltimoPrecio, mUltimoCosto;

    // Control arrays, by index as the form's code addresses them.
    QList<QLineEdit*> txtfields;
    QList<QLineEdit*> TxtDesc;
    QList<QLabel*> lblDesc;
    QList<QCheckBox*> ChkFields;

    // Services.
    void FijarGuardado(std::shared_ptr<GuardadoArticulos> g) { guardado_ = std::move(g); }
    void FijarClienteHttp(std::shared_ptr<ClienteHttp> http);
    ServicioProductos& Productos() { return *productos_; }
    // Opens an offer or the web search (the desktop's browser by default).
    std::function<void(const QUrl&)> abrirDireccion;
    // The picture of imglogo (null when none).
    const QImage& ImagenLogo() const { return imagenLogo_; }

    // Life cycle and commands.
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void Form_KeyDown(int tecla);
    void cargarbotones();
    void CmdAlta_Click();
    void CmdCancelar_Click();
    void CmdMaestro_Click();
    void CmdPegar_Click();
    void CmdBuscar1_Click();
    void CmdQuitar1_Click();
    void CmdGoogle_Click();
    void ListView1_DblClick();
    void BotonPresionado(const QString& titulo);

    // Screen set-up, filling and related descriptions.
    void Inicializa();
    void AsignarDatos();
    void AsignarFoto(const QString& imagen);
    void VerRelacion();
    QString PonerCodigo();

    // Prices, validation and the F5 look-up.
    // False when the price the margin gives lies beyond the money range
    // (nothing is written then; the caller tells the operator).
    bool CalculaPrecios(QString campo, const QString& valor, bool desdeUtilidad);
    void CampoValida(QLineEdit* texto);
    void EnfocaProveedor();
    void Consultar();
    void txtfields_KeyDown(int indice, int tecla);

    // Web look-ups and pictures.
    QString ObtenerDescMaestra2025(const QString& codigo, bool llenarlist = false);
    QString ObtenerDescMaestra(const QString& codigo, bool* pError = nullptr, QString* mensaje = nullptr);
    bool TryGetFavIconCommerce(const QString& commerce, const QString& iconFile);
    void PaintListviewItem(QTreeWidgetItem* item, const QColor& color, bool negrita);
    void DescargarImagen();
    void Escalar_Imagen(const QImage& imagen, QLabel* destino);
    void PerformSearch(const QString&) {}
    QString CarpetaTemporal() const;
    static int IndiceIconoComercio(const QString&) { return 0; }

    QLineEdit* CampoPorDataField(const QString& dataField) const;
    QLineEdit* DescPorDataField(const QString& dataField) const;
    QLabel* EtiquetaPorDataField(const QString& dataField) const;
    QCheckBox* ChkPorDataField(const QString& dataField) const;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void txtfields_GotFocus(int indice);
    void txtfields_LostFocus(int indice);
    void txtfields_Validate(int indice, QWidget* nuevoFoco);
    void AddGetPriceListItem(const ProductPrice& precio);
    void CargarImagenLogo(const QImage& imagen);
    void VaciarImagenes();
    bool ValidarTodo();
    void Proceso(const QString& texto, const QColor& fondo = QColor());
    bool ActivarRed();
    QString Texto(const QString& dataField) const;
    void Fijar(const QString& dataField, const QString& texto);
    QString ArchivoIniValor() const;

    std::shared_ptr<GuardadoArticulos> guardado_;
    std::shared_ptr<ClienteHttp> http_;
    std::unique_ptr<ServicioProductos> productos_;
    QImage imagenLogo_;
    QHash<QString, QIcon> iconos_;   // commerce icons of the reference list, one per commerce
    bool cargado_ = false;
    bool descargado_ = false;
    bool cargandoOpciones_ = false;
    int validando_ = 0;   // a focus move made by a validation does not validate again
};
