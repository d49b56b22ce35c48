#pragma once
// What the article save, the new-article creation and the code allocation use
// of the quick article form FrmArtAlta: its members and the controls they read
// and write, addressed by DataField as the form's own code does. The form
// implements this; tests use a plain fake.

#include "importe_tecleado.h"

#include <QString>
#include <memory>

// A sale price or cost typed in the form, read alike by the box's check and
// the save: the way the program writes amounts ("48.400" is asked about,
// text that is no amount refused, never read as zero). The form holds four
// decimals; neither a price nor a cost is below zero.
inline ImporteLeido LeerPrecioTecleado(const QString& texto) {
    return LeerImporteTecleado(texto, ReglaImporte{false, 4});
}

// A percentage typed in the margin or the VAT rate box, read alike by the
// box's check and the save: four decimals at most; the sign is each box's
// to judge.
inline ImporteLeido LeerPorcentajeTecleado(const QString& texto) {
    return LeerImporteTecleado(texto.trimmed(), ReglaImporte{true, 4});
}

// Members of FrmArtAlta the save reads and writes (names as the form has them).
struct MiembrosFrmArtAlta {
    bool mNuevo = false;            // the article on screen is not stored yet
    bool mExiste = false;           // the article on screen is stored: saving updates it
    bool mErrorValidacion = false;  // the last save failed; the form keeps the screen
    bool mRetail = false;           // RETAIL = "SI": the cost also goes to its price class
    QString mClasePrecio;           // sale price class, written by the save
    QString mRutaImagenes;          // picture folder (RutaImagenes)
    int mDigitosCodigo = 5;         // digits of a weighed product's code (TIPOEAN)
    QString pIdLista;               // price list of the article's price row
    QString CodArtNuevo;            // code of the article just created
};

class FormularioArticulo {
public:
    virtual ~FormularioArticulo() = default;

    virtual MiembrosFrmArtAlta& Miembros() = 0;

    // txtfields by DataField, compared ignoring case: IdArticulo, Descripcion,
    // Precio, IdUnidad, IdRubro, IdTipo, IdFamilia, Costo, Codigo, TasaIVA,
    // Utl_P1, CodigoArtProveedor, CuentaProveedor, RutaImagen.
    virtual QString Campo(const QString& dataField) const = 0;
    virtual void FijarCampo(const QString& dataField, const QString& texto) = 0;
    // TxtDesc: the description typed beside IdRubro, idTipo, IdUnidad.
    virtual QString DescripcionCaja(const QString& dataField) const = 0;
    // lblDesc: the stored description shown for the code ("..." when none).
    virtual QString DescripcionEtiqueta(const QString& dataField) const = 0;
    // ChkFields: Exento, Pesable.
    virtual bool Marcado(const QString& dataField) const = 0;
    // imglogo holds a picture.
    virtual bool TieneImagen() const = 0;
    // LblProceso.
    virtual void MostrarProceso(const QString& texto) = 0;
    // Puts the focus on an input field (after a rejected value).
    virtual void Enfocar(const QString& dataField) = 0;
};

// The image store the save hands the picture to (key.ext in the picture
// folder, thumbnails key.bmp in thumbs0..thumbs5). The save prepares the
// files before its transaction and places them only after the commit, so a
// rolled-back save changes no file. Nothing here shows a message: a failure
// is a reason the save tells once its transaction is over.
class ImagenPendiente {
public:
    // Removes whatever was prepared and not placed.
    virtual ~ImagenPendiente() = default;
    // The stored name the picture takes under a key ("IMAGENES\9.jpg").
    virtual QString NombreGuardado(const QString& clave) const = 0;
    // Moves the picture and its thumbnails into place under the key.
    virtual bool Colocar(const QString& clave, QString& aviso) = 0;
};

class AlmacenImagenes {
public:
    virtual ~AlmacenImagenes() = default;
    // The picture and its thumbnails under temporary names. clave: the key
    // when it is known already (it is checked), empty for a code not yet
    // taken. Null with the reason in aviso when it cannot be done.
    virtual std::unique_ptr<ImagenPendiente> Preparar(const QString& carpeta, const QString& origen,
                                                      const QString& clave, int numero, QString& aviso) = 0;
    virtual void BorrarImagen(const QString& carpeta, const QString& clave, int numero) = 0;
};
