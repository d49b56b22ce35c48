// The article form's look-ups on the product-information services (the
// current one and the older articles service) and the pictures they bring.

#include "frmartalta.h"
#include "frmartalta_p.h"
#include "texto_entero.h"

#include "ajustes.h"
#include "archivoini.h"
#include "abrir.h"
#include "carpetas.h"
#include "config_form.h"
#include "configuracion.h"
#include "consulta_like.h"
#include "consulta_tabla.h"
#include "dialogos.h"
#include "estilo_form.h"
#include "formatos.h"
#include "guardado_formulario.h"
#include "json.h"
#include "lib_clscons3.h"
#include "registro_errores.h"
#include "rt_imgthumbs.h"
#include "util_general.h"
#include "utilidades.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTreeWidgetItem>

using namespace frmartalta::detalle;

namespace {

// Status colours given to Proceso: yellow while a look-up runs or is switched off, green once the
// older service's article is in the form.
const QColor kAmarillo(255, 255, 0);
const QColor kVerde(0, 255, 0);

} // namespace

// ---- Product-information look-up -----------------------------------------------------

QString FrmArtAlta::CarpetaTemporal() const {
    // The suffix is joined with no separator, so the folder's place depends on how TemporalPrivada
    // ends. mkpath also succeeds on a folder that is already there, so each call may run it.
    const QString c = Carpetas::TemporalPrivada() + QStringLiteral(".temp");
    QDir().mkpath(c);
    return c;
}

// True means the icon file is on disk. An existing file answers without a request, so an icon is
// fetched once and kept while the file stays. The reason for a failed download is dropped, because
// the caller just goes on without that icon.
bool FrmArtAlta::TryGetFavIconCommerce(const QString& commerce, const QString& iconFile) {
    if (QFileInfo::exists(iconFile)) return true;
    QString razon;
    return productos_->DownloadCommerceFavIcon(commerce, iconFile, razon, QStringLiteral("ICO"));
}

// Works in two modes. With llenarlist false it resets the form, writes the reply's texts into the
// fields and returns the description. With true it leaves those texts alone, loads the picture and
// the price list, and returns an empty string. A failed query or an abandoned icon step also
// returns empty, so an empty result doesn't tell the cases apart.
QString FrmArtAlta::ObtenerDescMaestra2025(const QString& codigo, bool llenarlist) {
    if (!llenarlist) {
        Inicializa();
        txtfields[8]->setText(codigo);
    }
    Label9->setProperty("Tag", codigo);
    // Address and key are set on every call and must be in place before GetProductInfo sends its
    // request.
    productos_->URL_SERVICE = DireccionServicioProductos();
    productos_->API_KEY = ClaveServicioProductos();
    // The last look-up's results go before the new query, so a failure can't leave another
    // article's prices or texts behind. Clearing the list deletes its items, and a pointer kept to
    // one of them is no longer valid.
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
        // These members are read back from the form after it was filled, so they hold the text as
        // the form keeps it. A box that isn't on the form gives an empty string.
        pDescription = Texto(QStringLiteral("Descripcion"));
        pDescriptionBrand = DescPorDataField(QStringLiteral("idtipo")) ? DescPorDataField(QStringLiteral("idtipo"))->text() : QString();
        pDescriptionUnitOfMeasurement =
            DescPorDataField(QStringLiteral("IdUnidad")) ? DescPorDataField(QStringLiteral("IdUnidad"))->text() : QString();
        pImageLinkToDownload = productos_->ImageLinkToDownload;
        pImageName = productos_->ImageName;
        // The cut is at the first dot, not the last: "779.front.png" becomes "779.jpg". pImageName
        // was taken before this and keeps the service's own name; in list mode the name isn't
        // changed at all.
        const qsizetype punto = imageName.indexOf(u'.');
        if (punto >= 0) imageName = imageName.left(punto);
        imageName += QStringLiteral(".jpg");
        productos_->ImageName = imageName;
    }
    if (ChkBaseMaestra->isChecked() && !imageName.isEmpty()) {
        const QString cache = Cfg(QStringLiteral("PRODUCTINFO_CACHE_IMAGE_DIRECTORY")).trimmed();
        // The configured cache is used only in fill mode and only if it is an existing folder;
        // otherwise the picture goes to the temporary folder.
        const bool cacheUsable = !cache.isEmpty() && QFileInfo(cache).isDir();
        const QString carpeta = (!llenarlist && cacheUsable) ? cache : CarpetaTemporal();
        // The name comes from the reply: it stays a plain file inside the folder.
        QString archivo = QDir(carpeta).filePath(NombreArchivoSeguro(imageName));
        // A file already in the folder is used without a download. After a failed one the path is
        // emptied, which skips the field and the picture below; ErrMessage then holds the
        // download's message, no longer the query's.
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
    // Commerce icons, from the file cache or the service, one per commerce:
    // a second price of a commerce is refused as a repeated key (Retry,
    // Ignore: the next price, Abort: the look-up ends).
    iconos_.clear();
    for (const ProductPrice& p : productos_->mPrices) {
        const QString icono = QDir(CarpetaTemporal()).filePath(NombreArchivoSeguro(p.commerce + QStringLiteral("fav-icon.ico")));
        // An icon that can't be fetched or read only leaves its commerce without one: the price
        // still gets its row in the second loop. The icons are loaded in a loop of their own
        // because AddGetPriceListItem looks them up in iconos_.
        if (!TryGetFavIconCommerce(p.commerce, icono)) continue;
        const QImage img = LeerImagen(icono);
        if (img.isNull()) continue;
        const Desenlace d = EjecutarPaso(QStringLiteral("ObtenerDescMaestra2025"), [&] {
            // The check must come before the insert, since Qt's insert would silently replace the
            // first icon. Abandoning here returns before any price row is added, though fields
            // already filled keep their new texts.
            if (iconos_.contains(p.commerce))
                throw ErrorBaseDatos(ErrorApp{35602, QStringLiteral("La clave no es única en la colección"),
                                              QStringLiteral("ObtenerDescMaestra2025")});
            iconos_.insert(p.commerce, QIcon(QPixmap::fromImage(img)));
        });
        if (d == Desenlace::Abandonado) return QString();
    }
    // Rows, and the best current offer: dated today or later, available, in stock, cheapest.
    const QDate hoy = QDate::currentDate();
    // Zero stands for "no offer chosen yet". With valid offers at 150, 120 and 130, the first is
    // taken because the price is zero, 120 replaces it and 130 doesn't. The comparison is strict,
    // so of two equal prices the earlier one stays.
    Moneda mejorPrecio;
    QTreeWidgetItem* mejor = nullptr;
    for (const ProductPrice& p : productos_->mPrices) {
        AddGetPriceListItem(p);
        // Takes the last row as the one just added, which holds only while the list doesn't sort
        // itself during the filling.
        QTreeWidgetItem* item = ListView1->topLevelItem(ListView1->topLevelItemCount() - 1);
        if (hoy.daysTo(p.priceDate) >= 0 && p.isAvailable && p.availableQuantity > 0 &&
            (mejorPrecio.EsCero() || p.currentPrice < mejorPrecio)) {
            mejorPrecio = p.currentPrice;
            mejor = item;
        }
        // Red marks a price five or more days old, or one without stock or not available. If today
        // is the 20th, a price of the 15th turns red; one of the 16th keeps the normal colour but
        // can't be the best offer either.
        if (p.priceDate.daysTo(hoy) >= 5 || p.availableQuantity == 0 || !p.isAvailable)
            PaintListviewItem(item, QColor(255, 0, 0), false);
    }
    // Painted after the loop, when every price has been compared. The best offer is never a red
    // row, as its conditions exclude all three reasons for red.
    if (mejor) PaintListviewItem(mejor, QColor(0, 255, 0).darker(150), true);
    return llenarlist ? QString() : pDescription;
}

void FrmArtAlta::AddGetPriceListItem(const ProductPrice& p) {
    // Building the item with the list as parent adds the row at once and gives the list its
    // ownership, so nothing here deletes it.
    auto* item = new QTreeWidgetItem(ListView1);
    item->setText(0, p.commerce);
    if (iconos_.contains(p.commerce)) item->setIcon(0, iconos_.value(p.commerce));
    item->setText(1, p.priceDate.toString(QStringLiteral("dd/MM/yy")));
    item->setText(2, QStringLiteral("$ ") + Utilidades::FormatoPatron(p.currentPrice, QStringLiteral("########0.00")));
    item->setText(3, QString::number(p.availableQuantity));
    item->setText(4, p.isAvailable ? QStringLiteral("SI") : QStringLiteral("NO"));
    item->setText(5, p.url);
}

void FrmArtAlta::PaintListviewItem(QTreeWidgetItem* item, const QColor& color, bool negrita) {
    if (!item) return;
    // A tree item keeps colour and font per column, so the whole row needs a loop. Starting from
    // the cell's own font changes nothing but the weight.
    for (int c = 0; c < ListView1->columnCount(); ++c) {
        item->setForeground(c, color);
        QFont f = item->font(c);
        f.setBold(negrita);
        item->setFont(c, f);
    }
}

// ---- Older articles service ------------------------------------------------------------

QString FrmArtAlta::ObtenerDescMaestra(const QString& codigo, bool* pError, QString* mensaje) {
    // pError may be null. It is written only for a missing address, an empty code or no
    // information; the other exits, success included, leave it alone, so the caller must give it a
    // starting value.
    auto fijarError = [&](bool v) {
        if (pError) *pError = v;
    };
    if (!ChkBaseMaestra->isChecked()) {
        Proceso(QStringLiteral("Consultando Base Maestra DESACTIVADA..."), kAmarillo);
        return QString();
    }
    Proceso(QStringLiteral("Consultando Base Maestra..."), kAmarillo);
    const QString direccion = Cfg(QStringLiteral("WSArticulos")).trimmed();
    // A missing address is reported on the form but returned as no error, unlike an empty code
    // below.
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
    // Set before the request, so this text already stands if the operator abandons the look-up;
    // later outcomes replace it.
    LblProceso->setText(QStringLiteral("NO SE PUDO CONECTAR AL WEB SERVICE DE ARTICULOS"));
    // The code is encoded on its own and joined directly to the address, which must therefore end
    // where the code belongs. A code "77 9/1" goes out as "77%209%2F1", so its slash can't be
    // taken for a path separator.
    const QUrl url = QUrl::fromEncoded((direccion + QString::fromLatin1(QUrl::toPercentEncoding(codigo.trimmed()))).toUtf8());
    QString respuesta;
    for (;;) {
        const RespuestaHttp r = http_->Get(url);
        // With no connection the current service takes over in fill mode, and its description
        // becomes this method's result.
        if (r.SinConexion()) return ObtenerDescMaestra2025(codigo, false);
        if (r.Llego() && r.estado == 200) {
            respuesta = r.Texto();
            break;
        }
        const QString d = r.Llego() ? QStringLiteral("HTTP Status = ") + QString::number(r.estado) : r.error;
        const int a = MuestraError(ErrorApp{ErrorNativo::Otro, d, QStringLiteral("ObtenerDescMaestra")}, 18,
                                   QStringLiteral("ObtenerDescMaestra"));
        // Retry sends the request again and Ignore goes on with an empty reply, which ends as "NO
        // HAY INFO" below. Any other answer ends the look-up.
        if (a == Respuesta::Reintentar) continue;
        if (a != Respuesta::Ignorar) return QString();
        break;   // go on with nothing read
    }
    // Turns a list of one object, "[{...}]", into the plain object the code below expects, and an
    // empty list "[]" into an empty text. Brackets inside the values go too: "Caja [10]" is read
    // as "Caja 10".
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
            // The reply is parsed once, before the loop, so Retry reads the same parsed value
            // again and doesn't ask the service.
            if (!json.valor.EsObjeto()) throw ErrorConversionJson(QStringLiteral("La respuesta del servicio no es un objeto JSON"));
            const JsonObjeto& o = *json.valor.objeto();
            descripcion = o.Item(QStringLiteral("descripcion")).ComoTexto();
            // The other texts are read only when there is a description, so a fault in them can't
            // stop a reply that has none.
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
            // The description may have been read before a later field failed. Clearing it sends an
            // ignored error down the same path as an article without description.
            descripcion.clear();
            break;
        }
    }
    if (descripcion.trimmed().isEmpty()) {
        // The current service runs first because it clears LblProceso, and sinInfo's message has
        // to come after that. The caller gets an error and an empty result even if that service
        // filled the form.
        ObtenerDescMaestra2025(codigo, false);
        sinInfo();
        return QString();
    }
    // Without the saving object the names can't be turned into codes, so the description is
    // returned with no field filled and no price list.
    if (!guardado_) {
        MsgBox(QStringLiteral("No esta disponible la grabacion de codigos"), Estilo::Critico, kAviso);
        return descripcion;
    }
    QString codRubro, codMarca, codUnidad;
    const auto fin = EjecutarPaso(QStringLiteral("ObtenerDescMaestra"), [&] {
        // ElCodigo takes each name by reference and may change it, so the labels are filled from
        // these variables afterwards. The codes stay in locals until the step ends: abandoning it
        // leaves the form's fields as they were.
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
    // List mode, because fill mode would run Inicializa and write its own texts over the fields
    // just set.
    ObtenerDescMaestra2025(codigo, true);
    return descripcion;
}

// ---- Pictures ------------------------------------------------------------------------

void FrmArtAlta::DescargarImagen() {
    LblMensaje->setText(QStringLiteral("Descargando imagen..."));
    QLineEdit* caja = CampoPorDataField(QStringLiteral("Codigo"));
    QString barras = caja ? caja->text() : QString();
    // The operator is asked only when the form has no barcode. Cancelling counts as an empty code
    // and ends with the message below; a typed code is written back to the box, trimmed.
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
    // The name is built from the first field, not the barcode, so downloads for the same article
    // share one file.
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
        // An empty body counts as no picture even with status 200. The PNG asked for is stored
        // under a .jpg name, which does no harm because LeerImagen goes by content.
        if (r.Llego() && r.estado == 200 && !r.datos.isEmpty()) {
            // Whole or not at all (the reason logged): a cut picture is not shown.
            bajada = Carpetas::GuardarArchivo(archivo, r.datos, QStringLiteral("No se pudo escribir el archivo ") + archivo,
                                              "BuscarImagen");
        }
    }
    if (!bajada || !ExisteArchivo(archivo)) {
        QFile::remove(archivo);
        LblMensaje->setText(QStringLiteral("No se encontro la imagen para el Codigo ") + barras);
        return;
    }
    LblMensaje->setText(QStringLiteral("Imagen descargada con exito..."));
    QString motivo;
    const QImage img = LeerImagen(archivo, &motivo);
    // The image is already in memory, so the file can go before the check, and is removed whether
    // or not it could be read.
    QFile::remove(archivo);
    // Data that is no picture is the caller's error to report (the field
    // check asks Abort, Retry or Ignore).
    if (img.isNull())
        throw std::runtime_error(
            (QStringLiteral("No se pudo leer la imagen descargada para el Codigo ") + barras + QStringLiteral(": ") + motivo)
                .toStdString());
    // Reached only with a readable picture; every earlier exit leaves the one on show in place.
    PicLogo->setPixmap(QPixmap::fromImage(img));
}

void FrmArtAlta::Escalar_Imagen(const QImage& imagen, QLabel* destino) {
    if (imagen.isNull() || !destino) return;
    destino->clear();
    float w = 0, h = 0;
    // A label not yet laid out can have no usable width, so its minimum size stands in when the
    // width is one pixel or less.
    const QSize caja = destino->size().isValid() && destino->width() > 1 ? destino->size() : destino->minimumSize();
    Rt_ImgThumbs::AjustarMedidas(float(imagen.width()), float(imagen.height()), float(caja.width()), float(caja.height()), w, h);
    // A side under one pixel can't be drawn; the label stays empty, as it was cleared above.
    if (w < 1 || h < 1) return;
    destino->setAlignment(Qt::AlignCenter);
    destino->setPixmap(QPixmap::fromImage(imagen.scaled(qRound(w), qRound(h), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
