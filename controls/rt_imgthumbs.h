#pragma once
// Image store: a record's picture is kept as key.ext in an image folder, with
// bitmap thumbnails key.bmp in thumbs0..thumbs5 of that folder.
//
// Stored names keep the family's form ("IMAGENES\123.jpg"): the article row
// and the sibling programs read them so. Relative folders resolve against the
// per-user data folder (the program folder is read-only); a path is absolute
// when it starts with "/", "\\" or has a drive letter. File access turns "\"
// into "/". Generation steps that fail are skipped and logged: callers check
// the files; only a failed copy of the picture is reported.

#include <QSize>
#include <QString>
#include <QtGlobal>

namespace Rt_ImgThumbs {

// Box of each standard thumbnail folder thumbs0..thumbs4.
QSize CajaEstandar(int n);

bool GenerarMiniaturas(const QString& carpeta, const QString& origen, const QString& clave, qint16 numero,
                       QString& nombreGuardado, bool forzarJpg = true);
// One thumbnail of the given box in thumbs5 (the send form uses 1100 x 950).
bool GenerarMiniatura(const QString& carpeta, const QString& origen, const QString& clave, qint16 numero,
                      QString& nombreGuardado, qint16 ancho, qint16 alto);
void BorrarImagen(const QString& carpeta, const QString& clave, qint16 numero);

// A picture and its thumbnails written under temporary names in their
// folders, for a save that must not change files before it commits: Colocar
// moves them into place under the record's key once the save has committed;
// whatever is not placed is removed when the object ends (a rolled-back save
// leaves nothing). Nothing here shows a message: a failure is false plus the
// reason, for the caller to tell once its transaction is over.
class MiniaturasPendientes {
public:
    MiniaturasPendientes() = default;
    MiniaturasPendientes(const MiniaturasPendientes&) = delete;
    MiniaturasPendientes& operator=(const MiniaturasPendientes&) = delete;
    ~MiniaturasPendientes();

    // Copies the picture and draws its thumbnails under temporary names.
    bool Preparar(const QString& carpeta, const QString& origen, qint16 numero, bool forzarJpg, QString& aviso);
    bool Preparada() const { return !imagen_.isEmpty(); }
    // The stored name the picture takes under a key ("IMAGENES\9.jpg").
    QString NombreGuardado(const QString& clave) const;
    // Moves the files into place, replacing what the key had.
    bool Colocar(const QString& clave, QString& aviso);
    // Removes what was prepared and not placed.
    void Descartar();

private:
    QString base_, ext_;
    qint16 numero_ = 0;
    QString imagen_;        // temporary picture, local path
    QString miniaturas_[5]; // temporary thumbnails (empty when not drawn)
};

// Fitting in single precision; a box side of 0 or less gives 0 x 0.
void AjustarMedidas(float ancho, float alto, float anchoMax, float altoMax, float& anchoFinal, float& altoFinal);
void ReducirProporcion(float& medida, float& otra, float reduccion);
// Pixel size of the thumbnail of a picture in a box: the fitted size rounded
// half to even, never below 1. Invalid (empty) for a box that is not positive.
QSize MedidaMiniatura(QSize imagen, QSize caja);
// Draws one thumbnail of a picture file as an uncompressed BMP; false (and
// a log line) when the picture cannot be read or the file cannot be written.
bool EscribirMiniatura(const QString& imagen, const QString& destino, QSize caja);

bool ExisteCarpeta(const QString& carpeta);
void CrearCarpeta(const QString& carpeta);   // only the last level
QString RutaAbsoluta(const QString& ruta);
QString NombreBaseImagen(const QString& nombre);
// The path as this system opens it ("\" becomes "/").
QString RutaLocal(const QString& ruta);
// A key that names a file inside the folder: no "/", "\" or "..".
bool ClaveSegura(const QString& clave);
// "El código X no puede usarse como nombre de imagen".
QString TextoClaveRechazada(const QString& clave);
// "_ 2" for 2, "_-1" for -1, "" for 0.
QString SufijoNumero(qint16 numero);
// The name a picture is stored under: folder, key, number, extension
// ("IMAGENES\123.jpg"); the folder alone for no key.
QString NombreGuardado(const QString& carpeta, const QString& clave, qint16 numero, const QString& ext);
// "No se pudo cargar la imagen <origen>" CR LF "en <nombre guardado>".
QString TextoNoCopiada(const QString& origen, const QString& nombreGuardado);

} // namespace Rt_ImgThumbs
