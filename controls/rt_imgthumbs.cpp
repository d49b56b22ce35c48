/*
 * Keeps record pictures in an image folder and draws their BMP thumbnails. The direct route checks
 * the key, builds the stored name, makes the folders, copies the picture and then draws from the
 * copy. The deferred route splits this in two: Preparar writes everything under temporary names,
 * and Colocar renames it to the key's names or Descartar removes it. Names keep their "\" form
 * until RutaLocal turns them into paths for file access. Both routes share the path helpers and
 * EscribirMiniatura, so a change to a name form affects saving, placing and deleting alike.
 */
#include "rt_imgthumbs.h"

#include "carpetas.h"
#include "dialogos.h"
#include "registro_errores.h"
#include "util_general.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QUuid>
#include <cmath>
#include <filesystem>

namespace Rt_ImgThumbs {

namespace {

// The index is the number in the folder name thumbs0 to thumbs4. The loops below and miniaturas_
// count five as well, so a new size means changing them together.
const QSize kCajas[5] = {{20, 24}, {60, 80}, {100, 120}, {200, 240}, {300, 360}};

void Anotar(const QString& rutina, const QString& texto) {
    AnotarError(ErrorApp{ErrorNativo::Otro, texto, QStringLiteral("Rt_ImgThumbs")}, 0, rutina);
}

// Ends a folder with a separator; the stored form uses "\" unless the folder
// is written with "/" only.
QString ConBarra(const QString& carpeta) {
    if (carpeta.endsWith(u'/') || carpeta.endsWith(u'\\')) return carpeta;
    // A bare name holds neither separator and takes "\": "IMAGENES" becomes "IMAGENES\", while
    // "/a/b" becomes "/a/b/".
    if (carpeta.contains(u'/') && !carpeta.contains(u'\\')) return carpeta + u'/';
    return carpeta + u'\\';
}

bool EsAbsoluta(const QString& ruta) {
    // A single leading "\" does not count as absolute; such a path goes under the data folder.
    return ruta.startsWith(u'/') || ruta.startsWith(QLatin1String("\\\\")) || (ruta.size() > 1 && ruta[1] == u':');
}

// A path under the data folder unless it is absolute already.
QString EnDatos(const QString& ruta) {
    // The two parts are joined with nothing between them, so Datos() has to end in a separator.
    return EsAbsoluta(ruta) ? RutaLocal(ruta) : Carpetas::Datos() + RutaLocal(ruta);
}

// Folder, type extension and key parts shared by both generation operations.
QString Extension(const QString& origen) {
    // Only the last path part is searched, so a dot in a folder name is not taken for an
    // extension: "C:\a.b\foto" gives "". The letter case is kept.
    const QString nombre = RutaLocal(origen).section(u'/', -1);
    const int punto = nombre.lastIndexOf(u'.');
    return punto < 0 ? QString() : nombre.mid(punto + 1);
}

// True means refused, and the caller must stop. The stored name is emptied so that no earlier
// value is left for the caller to save.
bool ClaveRechazada(const QString& rutina, const QString& clave, QString& nombreGuardado) {
    if (ClaveSegura(clave)) return false;
    nombreGuardado.clear();
    Anotar(rutina, "Clave de imagen rechazada: " + clave);
    MsgBox(TextoClaveRechazada(clave), Estilo::Exclamacion);
    return true;
}

void AsegurarCarpeta(const QString& rutina, const QString& carpeta) {
    if (ExisteCarpeta(carpeta)) return;
    CrearCarpeta(carpeta);
    // Success is judged by looking for the folder again, not by the result of mkdir. A failure is
    // only logged; the copy or write that needs the folder reports its own.
    if (!ExisteCarpeta(carpeta)) Anotar(rutina, "No se pudo crear la carpeta " + carpeta);
}

// Shows a message on failure, which is why Preparar calls CopiaArchivo itself and hands its text
// back instead.
bool Copiar(const QString& origen, const QString& destino, const QString& nombreGuardado) {
    if (CopiaArchivo(origen, destino)) return true;
    MsgBox(TextoNoCopiada(origen, nombreGuardado), Estilo::SoloAceptar);
    return false;
}

// The image folder of a stored name's base, absolute, with its thumbnail
// folders made when missing.
QString CarpetaAbsoluta(const QString& rutina, const QString& base) {
    // RutaAbsoluta gives nothing for names under three characters, such as "A\"; EnDatos resolves
    // those.
    const QString carpetaAbs = ConBarra(RutaAbsoluta(base).isEmpty() ? EnDatos(base) : RutaAbsoluta(base));
    // The image folder must come before its thumbs folders, because CrearCarpeta makes one level
    // only.
    AsegurarCarpeta(rutina, carpetaAbs);
    for (int n = 0; n < 5; ++n) AsegurarCarpeta(rutina, carpetaAbs + "thumbs" + QString::number(n));
    return carpetaAbs;
}

// The base must already end in a separator. For base "IMAGENES\", n 0 and key "9" the result is
// IMAGENES/thumbs0/9.bmp under the data folder. The picture's number is not part of the name.
QString RutaMiniatura(const QString& base, int n, const QString& key) {
    return ConBarra(RutaAbsoluta(base + "thumbs" + QString::number(n))) + key + ".bmp";
}

} // namespace

// Any other index gives an invalid size, which EscribirMiniatura refuses.
QSize CajaEstandar(int n) { return n >= 0 && n < 5 ? kCajas[n] : QSize(); }

// BorrarImagen rebuilds file names with this suffix, so changing its form would leave it unable to
// find pictures already stored.
QString SufijoNumero(qint16 numero) {
    if (numero == 0) return QString();
    return numero > 0 ? "_ " + QString::number(numero) : "_" + QString::number(numero);
}

// Both separators are refused because RutaLocal would turn "\" into "/". Single dots pass, "a..b"
// does not, and an empty key passes.
bool ClaveSegura(const QString& clave) {
    const QString k = clave.trimmed();
    return !k.contains(u'/') && !k.contains(u'\\') && !k.contains(QLatin1String(".."));
}

QString TextoClaveRechazada(const QString& clave) {
    return "El código " + clave.trimmed() + " no puede usarse como nombre de imagen";
}

QString RutaLocal(const QString& ruta) {
    QString r = ruta;
    return r.replace(u'\\', u'/');
}

bool ExisteCarpeta(const QString& carpeta) { return QFileInfo(RutaLocal(carpeta)).isDir(); }

void CrearCarpeta(const QString& carpeta) {
    // Trailing separators are cut before mkdir, but a lone "/" is kept.
    QString local = RutaLocal(carpeta);
    while (local.size() > 1 && local.endsWith(u'/')) local.chop(1);
    QDir().mkdir(local);
}

// The first dot in the whole path decides between file and folder: "IMAGENES" gains a final
// separator, "IMAGENES\9.jpg" does not. A folder such as "/home/x/.local/img" is therefore taken
// for a file and returned without one, so callers that need a folder wrap the result in ConBarra.
QString RutaAbsoluta(const QString& ruta) {
    if (ruta.size() < 3) return QString();
    const int punto = ruta.indexOf(u'.');
    const bool carpeta = punto <= 0;
    if (EsAbsoluta(ruta)) return carpeta ? ConBarra(ruta) : ruta;   // stored Windows forms stay as given
    const QString r = Carpetas::Datos() + RutaLocal(ruta);
    return carpeta && !r.endsWith(u'/') ? r + u'/' : r;
}

QString NombreBaseImagen(const QString& nombre) {
    auto sinPuntos = [](QString t) { return t.replace(u'.', u'_'); };
    if (nombre.size() >= 5 && nombre.right(5).trimmed() == QLatin1String(".jpeg"))
        return sinPuntos(nombre.left(nombre.size() - 5));
    if (nombre.size() >= 4) {
        const QString fin = nombre.right(4).trimmed();
        static const QStringList finales{".bmp", ".jpg", ".png", "jpeg", ".gif"};
        // The ending is cut off before the dots are replaced, so its own dot survives:
        // "foto.v1.jpg" gives "foto_v1.jpg". An ending not listed loses its dot too: "foto.v1.tif"
        // gives "foto_v1_tif". The comparison is case sensitive.
        if (finales.contains(fin)) return sinPuntos(nombre.left(nombre.size() - 4)) + fin;
    }
    return sinPuntos(nombre);
}

void ReducirProporcion(float& medida, float& otra, float reduccion) {
    // The proportion has to be taken before medida changes. For 400 and 300 reduced by 100, p is
    // 75, medida becomes 300 and otra 225. A medida of 0 or less gives p = 0 and avoids the
    // division.
    const float p = medida > 0 ? static_cast<float>(static_cast<double>(otra) * 100.0 / medida) : 0.0f;
    medida = static_cast<float>(static_cast<double>(medida) - reduccion);
    otra = static_cast<float>(static_cast<double>(medida) * p / 100.0);
}

void AjustarMedidas(float ancho, float alto, float anchoMax, float altoMax, float& anchoFinal, float& altoFinal) {
    // Written as a negation so that a box side that is not a number is refused as well.
    if (!(anchoMax > 0) || !(altoMax > 0)) {
        // A box of no size would never be reached; refuse it.
        anchoFinal = altoFinal = 0;
        return;
    }
    // Each pass brings one side to the box; two passes always suffice, the
    // bound only guards against values that are not numbers.
    for (int pasada = 0; pasada < 8; ++pasada) {
        // The longer side is brought to the box first, and the other may still stick out. A 380 x
        // 400 picture in a 20 x 24 box becomes 22.8 x 24, and the next pass makes it 20 x 21.05.
        if (ancho > anchoMax && alto > altoMax) {
            if (ancho < alto) ReducirProporcion(alto, ancho, static_cast<float>(alto - altoMax));
            else ReducirProporcion(ancho, alto, static_cast<float>(ancho - anchoMax));
        } else if (ancho > anchoMax) {
            ReducirProporcion(ancho, alto, static_cast<float>(ancho - anchoMax));
        } else if (alto > altoMax) {
            ReducirProporcion(alto, ancho, static_cast<float>(alto - altoMax));
        } else {
            // A picture that already fits leaves at once with its own size; nothing is ever
            // enlarged.
            break;
        }
    }
    anchoFinal = ancho;
    altoFinal = alto;
}

QSize MedidaMiniatura(QSize imagen, QSize caja) {
    // This must come before the rounding below, whose minimum of 1 would turn a refused 0 x 0 into
    // a 1 x 1 thumbnail.
    if (caja.width() <= 0 || caja.height() <= 0 || imagen.width() <= 0 || imagen.height() <= 0) return QSize();
    float w = 0, h = 0;
    AjustarMedidas(static_cast<float>(imagen.width()), static_cast<float>(imagen.height()),
                   static_cast<float>(caja.width()), static_cast<float>(caja.height()), w, h);
    // Halves go to the even neighbour (712.5 -> 712); a side never vanishes.
    const int ancho = std::max(1, static_cast<int>(std::nearbyint(static_cast<double>(w))));
    // A 2000 x 10 picture in a 20 x 24 box fits as 20 x 0.1, which rounds to 0 and is raised to 1.
    const int alto = std::max(1, static_cast<int>(std::nearbyint(static_cast<double>(h))));
    return {ancho, alto};
}

bool EscribirMiniatura(const QString& imagen, const QString& destino, QSize caja) {
    if (caja.width() <= 0 || caja.height() <= 0) {
        Anotar("EscribirMiniatura", QStringLiteral("Medidas de miniatura no válidas %1 x %2")
                                        .arg(caja.width()).arg(caja.height()));
        return false;
    }
    QImageReader lector(RutaLocal(imagen));
    // The extension may not tell the format, since a picture of another kind can be stored as
    // ".jpg"; the reader goes by the bytes.
    lector.setDecideFormatFromContent(true);
    const QImage original = lector.read();
    if (original.isNull()) {
        Anotar("EscribirMiniatura", "No se pudo leer la imagen " + imagen + ": " + lector.errorString());
        return false;
    }
    const QSize medida = MedidaMiniatura(original.size(), caja);
    // RGB32 carries no transparency. The proportion is already in medida, so the scaling need not
    // keep it again.
    const QImage chica = original.convertToFormat(QImage::Format_RGB32)
                             .scaled(medida, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Whole or not at all (the reason logged by the writer).
    QByteArray datos;
    // The BMP is encoded in memory first, so a failed encoding never reaches the destination. The
    // order of the two tests below matters: datos is complete only after save.
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    if (!chica.save(&b, "BMP") || !Carpetas::GuardarArchivo(RutaLocal(destino), datos,
                                                           "No se pudo escribir la miniatura " + destino,
                                                           "EscribirMiniatura")) {
        Anotar("EscribirMiniatura", "No se pudo escribir la miniatura " + destino);
        return false;
    }
    return true;
}

// True means the picture is in place, even if some thumbnails failed. Folder "IMAGENES", key " 123
// " and number 2 with the forced extension give "IMAGENES\123_ 2.jpg".
bool GenerarMiniaturas(const QString& carpeta, const QString& origen, const QString& clave, qint16 numero,
                       QString& nombreGuardado, bool forzarJpg) {
    if (ClaveRechazada("GenerarMiniaturas", clave, nombreGuardado)) return false;
    const QString key = clave.trimmed();
    const QString ext = forzarJpg ? QStringLiteral("jpg") : Extension(origen);
    const QString base = ConBarra(carpeta);
    nombreGuardado = base + key + SufijoNumero(numero) + "." + ext;

    const QString enDatos = Carpetas::Datos() + nombreGuardado;
    // Detects that the source is already the stored file, given as the stored name or as its full
    // path in either separator form, so that it is not copied onto itself.
    const bool mismo = origen == nombreGuardado
        || origen.trimmed().compare(enDatos.trimmed(), Qt::CaseInsensitive) == 0
        || RutaLocal(origen.trimmed()).compare(RutaLocal(enDatos.trimmed()), Qt::CaseInsensitive) == 0;

    // An absolute folder is created where it is used.
    CarpetaAbsoluta("GenerarMiniaturas", base);

    const QString imagen = RutaAbsoluta(nombreGuardado);
    if (!mismo && !Copiar(origen, RutaLocal(imagen), nombreGuardado)) return false;

    // Results are ignored on purpose of the loop's rule: one failed size is logged and the others
    // are still drawn.
    for (int n = 0; n < 5; ++n) EscribirMiniatura(imagen, RutaMiniatura(base, n, key), kCajas[n]);
    return true;
}

// After a successful Colocar the names are empty, so nothing that was placed is removed here.
MiniaturasPendientes::~MiniaturasPendientes() { Descartar(); }

bool MiniaturasPendientes::Preparar(const QString& carpeta, const QString& origen, qint16 numero, bool forzarJpg,
                                    QString& aviso) {
    // Reusing the object first removes the files of the previous preparation, whose names would
    // otherwise be lost.
    Descartar();
    aviso.clear();
    base_ = ConBarra(carpeta);
    ext_ = forzarJpg ? QStringLiteral("jpg") : Extension(origen);
    numero_ = numero;
    const QString carpetaAbs = RutaLocal(CarpetaAbsoluta("PrepararMiniaturas", base_));
    // Hidden names of their own, beside the places they go to, so that
    // placing them is a rename within the folder.
    const QString marca = ".nueva-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString imagen = carpetaAbs + marca + "." + ext_;
    if (!CopiaArchivo(origen, imagen)) {
        // A failed copy may leave part of a file. imagen_ is still empty here, so Preparada stays
        // false and Descartar would not find it.
        QFile::remove(imagen);
        aviso = TextoNoCopiada(origen, base_);
        return false;
    }
    imagen_ = imagen;
    for (int n = 0; n < 5; ++n) {
        const QString destino = RutaLocal(RutaMiniatura(base_, n, marca));
        // Only thumbnails really drawn are recorded; an empty slot later tells Colocar to remove
        // the key's old one.
        if (EscribirMiniatura(imagen_, destino, kCajas[n])) miniaturas_[n] = destino;
        else QFile::remove(destino);
    }
    return true;
}

QString MiniaturasPendientes::NombreGuardado(const QString& clave) const {
    // Relies on values set by Preparar. Descartar leaves them alone, so the name can still be
    // asked for afterwards.
    return base_ + clave.trimmed() + SufijoNumero(numero_) + "." + ext_;
}

QString NombreGuardado(const QString& carpeta, const QString& clave, qint16 numero, const QString& ext) {
    const QString key = clave.trimmed();
    if (key.isEmpty()) return ConBarra(carpeta);
    return ConBarra(carpeta) + key + SufijoNumero(numero) + "." + ext;
}

QString TextoNoCopiada(const QString& origen, const QString& nombreGuardado) {
    return "No se pudo cargar la imagen " + origen + "\r\nen " + nombreGuardado;
}

// True means the picture itself was moved; thumbnail failures do not change the result. With
// nothing prepared it returns false and leaves aviso empty.
bool MiniaturasPendientes::Colocar(const QString& clave, QString& aviso) {
    aviso.clear();
    if (!Preparada()) return false;
    // Preparar never sees the key, so it is checked here, before any file of the record is
    // touched.
    if (!ClaveSegura(clave)) {
        Anotar("Colocar", "Clave de imagen rechazada: " + clave);
        aviso = TextoClaveRechazada(clave);
        Descartar();
        return false;
    }
    const QString key = clave.trimmed();
    // A rename replaces the old file in one step; a thumbnail that was not
    // drawn leaves the old one out rather than showing another picture.
    auto mover = [&](const QString& desde, const QString& hacia) {
        std::error_code e;
        // QFile::rename will not overwrite an existing file, while this one replaces it. The
        // error_code form reports a failure without throwing.
        std::filesystem::rename(QFile::encodeName(desde).toStdString(), QFile::encodeName(hacia).toStdString(), e);
        if (e) Anotar("Colocar", "No se pudo mover " + desde + " a " + hacia + ": " + QString::fromStdString(e.message()));
        return !e;
    };
    // The picture goes first: if it cannot be moved, the old thumbnails are still there and still
    // match the old picture.
    if (!mover(imagen_, RutaLocal(RutaAbsoluta(NombreGuardado(key))))) {
        aviso = "No se pudo guardar la imagen en " + NombreGuardado(key);
        Descartar();
        return false;
    }
    // Clearing the name makes Preparada false, so a second Colocar does nothing.
    imagen_.clear();
    for (int n = 0; n < 5; ++n) {
        const QString destino = RutaLocal(RutaMiniatura(base_, n, key));
        // If the move fails, the slot keeps its name and the Descartar below removes the temporary
        // file.
        if (miniaturas_[n].isEmpty() || !mover(miniaturas_[n], destino)) QFile::remove(destino);
        else miniaturas_[n].clear();
    }
    Descartar();
    return true;
}

// Every name is cleared after its file is removed, so repeated calls have nothing left to do.
void MiniaturasPendientes::Descartar() {
    if (!imagen_.isEmpty()) QFile::remove(imagen_);
    imagen_.clear();
    for (QString& m : miniaturas_) {
        if (!m.isEmpty()) QFile::remove(m);
        m.clear();
    }
}

bool GenerarMiniatura(const QString& carpeta, const QString& origen, const QString& clave, qint16 numero,
                      QString& nombreGuardado, qint16 ancho, qint16 alto) {
    if (ClaveRechazada("GenerarMiniatura", clave, nombreGuardado)) return false;
    const QString key = clave.trimmed();
    // The folder is joined as given, so it must already end in a separator, unlike in
    // GenerarMiniaturas, which adds one. The extension is the source's own.
    nombreGuardado = carpeta + key + SufijoNumero(numero) + "." + Extension(origen);

    const QString imagen = EnDatos(nombreGuardado);
    const bool mismo = origen == nombreGuardado || origen == Carpetas::Datos() + nombreGuardado;

    // The image folder is made before thumbs5 because only one level is created at a time.
    AsegurarCarpeta("GenerarMiniatura", EnDatos(carpeta));
    AsegurarCarpeta("GenerarMiniatura", EnDatos(carpeta + "thumbs5"));

    if (!mismo && !Copiar(origen, imagen, nombreGuardado)) return false;

    const QString destino = ConBarra(EnDatos(carpeta + "thumbs5")) + key + ".bmp";
    // A thumbnail that cannot be drawn is logged, and the result stays true because the picture is
    // stored.
    EscribirMiniatura(imagen, destino, QSize(ancho, alto));
    return true;
}

void BorrarImagen(const QString& carpeta, const QString& clave, qint16 numero) {
    if (!ClaveSegura(clave)) {
        Anotar("BorrarImagen", "Clave de imagen rechazada: " + clave);
        return;
    }
    const QString key = clave.trimmed();
    // A folder name under three characters resolves to nothing, and then nothing is deleted.
    if (RutaAbsoluta(carpeta).isEmpty()) return;
    const QString raiz = ConBarra(RutaAbsoluta(carpeta));
    const QString base = raiz + key + SufijoNumero(numero) + ".";
    // The caller does not give the extension, so each of these is tried; a picture stored with
    // another one stays.
    for (const char* ext : {"jpg", "jpeg", "bmp", "gif", "png"}) {
        const QString archivo = RutaLocal(base + QLatin1String(ext));
        // The opening test comes first so that files that do not exist add no lines to the log.
        if (PuedeAbrirArchivo(archivo) && !QFile::remove(archivo)) Anotar("BorrarImagen", "No se pudo borrar " + archivo);
    }
    for (int n = 4; n >= 0; --n) {
        const QString archivo = RutaLocal(raiz + "thumbs" + QString::number(n) + "/" + key + ".bmp");
        if (PuedeAbrirArchivo(archivo) && !QFile::remove(archivo)) Anotar("BorrarImagen", "No se pudo borrar " + archivo);
    }
}

} // namespace Rt_ImgThumbs
