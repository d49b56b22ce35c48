#pragma once
// Client of the product-information web service: a barcode's description,
// brand, unit, picture name and the prices at which other commerces offer
// it; the product picture and a commerce's icon as files.
//
// Every outside text that goes into an address is percent-encoded: the
// barcode and the commerce name as one path segment each, the key as a query
// value. Operations never throw: a failure is false plus a text.

#include "cliente_http.h"
#include "moneda.h"

#include <QDate>
#include <QList>
#include <QString>

struct ProductPrice {
    QDate priceDate;
    QString commerce;
    Moneda currentPrice;
    bool isAvailable = false;
    qint32 availableQuantity = 0;
    QString url;
};

class ServicioProductos {
public:
    explicit ServicioProductos(ClienteHttp& http) : http_(http) {}

    // Address (without a trailing slash) and key, written before each look-up.
    QString URL_SERVICE;
    QString API_KEY;

    // Results of the last GetProductInfo.
    QString Description, ImageLinkToDownload, ImageName, DescriptionBrand, DescriptionUnitOfMeasurement;
    // Why the last call failed; a reply's own text comes in as its first line,
    // at most 200 characters.
    QString ErrMessage;
    QList<ProductPrice> mPrices;

    bool GetProductInfo(const QString& ean);
    // With a format (any non-empty text) the address asks for "&format=JPG" / "&format=ICO".
    bool DownloadProductImage(const QString& ean, const QString& archivo, QString& errMessage,
                              const QString& formato = QString());
    bool DownloadCommerceFavIcon(const QString& commerce, const QString& archivo, QString& errMessage,
                                 const QString& formato = QString());

    // The addresses the three operations ask for.
    QUrl DireccionProductInfo(const QString& ean) const;
    QUrl DireccionImagen(const QString& ean, bool conFormato) const;
    QUrl DireccionIcono(const QString& commerce, bool conFormato) const;

    // Texts of the fixed failures.
    static QString TextoNoEncontrado();    // "No se ha encontrado el CODIGO de BARRAS en nuestro web service"
    static QString TextoSinConfigurar();

private:
    bool Descargar(const QUrl& direccion, const QString& archivo, QString& errMessage);
    bool Configurado() const { return !URL_SERVICE.trimmed().isEmpty() && !API_KEY.trimmed().isEmpty(); }

    ClienteHttp& http_;
};

// The settings of the service: WS_PRODUCTINFO_URL and WS_PRODUCTINFO_API_KEY
// of TA_CONFIGURACION, trimmed; when blank, the installation settings of the
// same names (Ajustes). No value is shipped.
QString DireccionServicioProductos();
QString ClaveServicioProductos();

// A name from a reply made a plain file name inside a folder: separators,
// drive colons and control characters become "_", ".." cannot remain, and
// an empty or dot-only name becomes "_".
QString NombreArchivoSeguro(const QString& nombre);
