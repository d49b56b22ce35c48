/*
 * Asks a web service about a barcode, fills the members of ServicioProductos from the JSON reply,
 * and stores product pictures and commerce icons as files. GetProductInfo and Descargar pass the
 * same gates in the same order: settings present, reply arrived, status 200. After that the first
 * parses the body and the second writes its bytes to disk. URL_SERVICE and API_KEY must be set
 * beforehand, because both the gate and the address builders read them. JSON reading reports
 * trouble by throwing, and GetProductInfo turns that into false plus ErrMessage, while downloads
 * report through the caller's errMessage.
 */
#include "servicio_productos.h"

#include "ajustes.h"
#include "carpetas.h"
#include "configuracion.h"
#include "json.h"
#include "texto_cortado.h"

#include <QFileInfo>

namespace {

const QString kTipos = QStringLiteral("No coinciden los tipos");

// Letters, digits and "-", ".", "_", "~" stay; the rest is escaped, so a slash inside a barcode
// becomes %2F and cannot start another path segment. The result is plain ASCII, which makes
// fromLatin1 lossless.
QString Segmento(const QString& s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); }

// A text search, not parsing: the key has to follow an opening brace directly, with no blanks, but
// may sit at any depth. It only picks the branch in GetProductInfo; ParseJson does the reading.
bool ContieneMarca(const QString& texto, const QString& clave) {
    return texto.contains(QStringLiteral("{\"") + clave + QStringLiteral("\":"), Qt::CaseInsensitive);
}

// The reference leads into what v holds, so the JsonValor must outlive its use. That is why data
// and precio are named locals in GetProductInfo.
const JsonObjeto& ObjetoDe(const JsonValor& v) {
    if (!v.objeto()) throw ErrorConversionJson(QStringLiteral("Se requiere un objeto"));
    return *v.objeto();
}

// A member as text where null or missing is the empty text.
QString TextoONada(const JsonObjeto& o, const QString& clave) {
    const JsonValor v = o.Item(clave);
    return v.EsNulo() ? QString() : v.ComoTexto();
}

// What a failure shows of a reply or of the service's message: its first
// line that is not blank, cut at 200 characters, so that an unexpected page
// never floods the status line.
QString LineaDeRespuesta(const QString& texto) {
    constexpr qsizetype kLargo = 200;
    qsizetype i = 0;
    while (i < texto.size() && texto[i].isSpace()) ++i;
    // The scan may take 201 characters, one past the limit, so that Abreviar can still see that a
    // line was too long: of a 500 character line it receives 201. Text made only of blanks gives
    // an empty result.
    qsizetype fin = i;
    while (fin < texto.size() && fin - i <= kLargo && texto[fin] != u'\r' && texto[fin] != u'\n') ++fin;
    const QString linea = texto.mid(i, fin - i).trimmed();
    return Abreviar(linea, kLargo);
}

// The icon's address from its pieces, escaped or as written.
QString TextoIcono(const QString& servicio, const QString& commerce, const QString& clave, bool conFormato) {
    // DireccionIcono passes escaped pieces; DownloadCommerceFavIcon passes raw ones, only to
    // measure the length.
    return servicio + QStringLiteral("/CommerceFavIcon/") + commerce + QStringLiteral("?ApiKey=") + clave +
           (conFormato ? QStringLiteral("&format=ICO") : QString());
}

// Reads fixed positions and ignores the separators and whatever follows the day:
// "2024-03-15T10:00:00" gives 2024, 3 and 15. A day that does not exist, such as 2024-02-30,
// throws like a non-numeric part.
QDate FechaIso(const QString& t) {
    bool a = false, m = false, d = false;
    const int anio = t.mid(0, 4).toInt(&a), mes = t.mid(5, 2).toInt(&m), dia = t.mid(8, 2).toInt(&d);
    const QDate fecha(anio, mes, dia);
    if (!a || !m || !d || !fecha.isValid()) throw ErrorConversionJson(kTipos);
    return fecha;
}

} // namespace

QString ServicioProductos::TextoNoEncontrado() {
    return QStringLiteral("No se ha encontrado el CODIGO de BARRAS en nuestro web service");
}

QString ServicioProductos::TextoSinConfigurar() {
    return QStringLiteral("No está configurado el servicio de información de productos "
                          "(WS_PRODUCTINFO_URL y WS_PRODUCTINFO_API_KEY)");
}

QUrl ServicioProductos::DireccionProductInfo(const QString& ean) const {
    // The pieces are already escaped, so the text goes through fromEncoded, which keeps a %2F as
    // it is; escaping it again would turn it into %252F.
    return QUrl::fromEncoded((URL_SERVICE + QStringLiteral("/ProductInfo/") + Segmento(ean) +
                              QStringLiteral("?ApiKey=") + Segmento(API_KEY)).toUtf8());
}

QUrl ServicioProductos::DireccionImagen(const QString& ean, bool conFormato) const {
    return QUrl::fromEncoded((URL_SERVICE + QStringLiteral("/ProductImage/") + Segmento(ean) +
                              QStringLiteral("?ApiKey=") + Segmento(API_KEY) +
                              (conFormato ? QStringLiteral("&format=JPG") : QString())).toUtf8());
}

QUrl ServicioProductos::DireccionIcono(const QString& commerce, bool conFormato) const {
    return QUrl::fromEncoded(TextoIcono(URL_SERVICE, Segmento(commerce), Segmento(API_KEY), conFormato).toUtf8());
}

// Returns true only after the whole "data" object has been read. The members are filled one by
// one, so after false they can hold values of an earlier look-up or part of this one; read them
// only after true.
bool ServicioProductos::GetProductInfo(const QString& ean) {
    ErrMessage.clear();
    if (!Configurado()) {
        ErrMessage = TextoSinConfigurar();
        return false;
    }
    const RespuestaHttp r = http_.Get(DireccionProductInfo(ean));
    if (!r.Llego()) {
        ErrMessage = r.error;
        return false;
    }
    // Only 200 counts as success. With another status the body is not looked at, even if it
    // carries an error object.
    if (r.estado != 200) {
        ErrMessage = QStringLiteral("HTTP Status = ") + QString::number(r.estado);
        return false;
    }
    const QString texto = r.Texto();
    try {
        // "data" is tested before "error", so a reply holding both marks is read as a product.
        if (ContieneMarca(texto, QStringLiteral("data"))) {
            const ResultadoJson json = JSON::ParseJson(texto);
            if (!json.valor.EsObjeto()) {
                ErrMessage = QStringLiteral("Error parsing JSON");
                return false;
            }
            const JsonValor data = json.valor.objeto()->Item(QStringLiteral("data"));
            const JsonObjeto& datos = ObjetoDe(data);
            Description = datos.Item(QStringLiteral("description")).ComoTexto();
            ImageLinkToDownload = TextoONada(datos, QStringLiteral("imageLinkToDownload"));
            ImageName = TextoONada(datos, QStringLiteral("imageName"));
            DescriptionBrand = TextoONada(datos, QStringLiteral("descriptionBrand"));
            DescriptionUnitOfMeasurement = TextoONada(datos, QStringLiteral("descriptionUnitOfMeasurement"));
            // Emptied before reading, or the offers of the previous barcode would stay in front of
            // the new ones.
            mPrices.clear();
            const JsonValor precios = datos.Item(QStringLiteral("prices"));
            if (!precios.lista()) throw ErrorConversionJson(kTipos);
            if (precios.lista()->Count() > 32767) throw ErrorConversionJson(QStringLiteral("Desbordamiento"));
            // Item counts from 1, hence the inclusive upper bound.
            for (int i = 1; i <= precios.lista()->Count(); ++i) {
                const JsonValor precio = precios.lista()->Item(i);
                const JsonObjeto& p = ObjetoDe(precio);
                // Each offer is appended only once complete. One that cannot be converted ends the
                // whole look-up with false, leaving the offers before it in mPrices.
                ProductPrice pp;
                pp.commerce = p.Item(QStringLiteral("commerce")).ComoTexto();
                pp.priceDate = FechaIso(p.Item(QStringLiteral("priceDate")).ComoTexto());
                pp.isAvailable = p.Item(QStringLiteral("isAvailable")).ComoLogico();
                pp.availableQuantity = p.Item(QStringLiteral("availableQuantity")).ComoEntero32();
                pp.currentPrice = p.Item(QStringLiteral("currentPrice")).ComoMoneda();
                pp.url = p.Item(QStringLiteral("url")).ComoTexto();
                mPrices.append(pp);
            }
            return true;
        }
        if (ContieneMarca(texto, QStringLiteral("error"))) {
            const ResultadoJson json = JSON::ParseJson(texto);
            const JsonObjeto& raiz = ObjetoDe(json.valor);
            const QString mensaje = ObjetoDe(raiz.Item(QStringLiteral("error"))).Item(QStringLiteral("message")).ComoTexto();
            // The service's fixed text for an unknown barcode becomes the operator's own message.
            // Another message is shown as it came, and a blank one is replaced by the reply's
            // first line so that the failure is not silent.
            if (mensaje.compare(QStringLiteral("BARCODE NOT FOUND"), Qt::CaseInsensitive) == 0)
                ErrMessage = TextoNoEncontrado();
            else
                ErrMessage = LineaDeRespuesta(mensaje.trimmed().isEmpty() ? texto : mensaje);
            return false;
        }
        // Neither mark was found, as with an HTML page sent with status 200.
        ErrMessage = LineaDeRespuesta(texto);
        return false;
    } catch (const ErrorConversionJson& e) {
        ErrMessage = e.descripcion;
        return false;
    }
}

bool ServicioProductos::Descargar(const QUrl& direccion, const QString& archivo, QString& errMessage) {
    errMessage.clear();
    if (!Configurado()) {
        errMessage = TextoSinConfigurar();
        return false;
    }
    const RespuestaHttp r = http_.Get(direccion);
    if (!r.Llego()) {
        errMessage = r.error;
        return false;
    }
    if (r.estado != 200) {
        errMessage = QStringLiteral("HTTP Status: ") + QString::number(r.estado);
        return false;
    }
    // Written whole or not at all, and why said.
    if (!Carpetas::GuardarArchivo(archivo, r.datos, QStringLiteral("No se pudo escribir el archivo ") +
                                                        QFileInfo(archivo).fileName(),
                                  "ServicioProductos", &errMessage))
        return false;
    return true;
}

bool ServicioProductos::DownloadProductImage(const QString& ean, const QString& archivo, QString& errMessage,
                                             const QString& formato) {
    return Descargar(DireccionImagen(ean, !formato.isEmpty()), archivo, errMessage);
}

bool ServicioProductos::DownloadCommerceFavIcon(const QString& commerce, const QString& archivo,
                                                QString& errMessage, const QString& formato) {
    // The icon's address, as written before escaping, is refused past 2048
    // characters, the same limit the family's escaping routine kept.
    if (TextoIcono(URL_SERVICE, commerce, API_KEY, !formato.isEmpty()).size() > 2048) {
        errMessage = QStringLiteral("URL parameter too long");
        return false;
    }
    return Descargar(DireccionIcono(commerce, !formato.isEmpty()), archivo, errMessage);
}

QString DireccionServicioProductos() {
    // The configuration table wins, and the installation setting is asked only when that is blank.
    // Trailing slashes go because the address builders add their own; a value made only of slashes
    // ends up empty and so counts as not configured.
    QString v = Cfg(QStringLiteral("WS_PRODUCTINFO_URL")).trimmed();
    if (v.isEmpty()) v = Ajustes::Valor(QStringLiteral("WS_PRODUCTINFO_URL"), QString()).trimmed();
    while (v.endsWith(u'/')) v.chop(1);
    return v;
}

QString ClaveServicioProductos() {
    QString v = Cfg(QStringLiteral("WS_PRODUCTINFO_API_KEY")).trimmed();
    if (v.isEmpty()) v = Ajustes::Valor(QStringLiteral("WS_PRODUCTINFO_API_KEY"), QString()).trimmed();
    return v;
}

QString NombreArchivoSeguro(const QString& nombre) {
    QString r;
    for (QChar c : nombre) {
        // With the ".." replacement below, "a/../b" first becomes "a_.._b" and then "a___b".
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32 || c == QChar(0x7f)) r += u'_';
        else r += c;
    }
    while (r.contains(QStringLiteral(".."))) r.replace(QStringLiteral(".."), QStringLiteral("_"));
    // Comes last because the replacement above can change the name: ".." is already "_" here,
    // while a single "." or a blank name still needs this.
    if (r.trimmed().isEmpty() || r == u".") r = QStringLiteral("_");
    return r;
}
