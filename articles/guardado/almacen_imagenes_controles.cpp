/*
 * Connects the save's image interface to Rt_ImgThumbs. Preparar returns an object that holds the
 * prepared thumbnails, and its Colocar then puts them under the key it is given. When preparing
 * fails the result is null and aviso carries the reason.
 */
#include "almacen_imagenes_controles.h"

#include "rt_imgthumbs.h"

namespace {

class PendienteControles : public ImagenPendiente {
public:
    Rt_ImgThumbs::MiniaturasPendientes archivos;
    QString NombreGuardado(const QString& clave) const override { return archivos.NombreGuardado(clave); }
    bool Colocar(const QString& clave, QString& aviso) override { return archivos.Colocar(clave, aviso); }
};

class AlmacenControles : public AlmacenImagenes {
public:
    std::unique_ptr<ImagenPendiente> Preparar(const QString& carpeta, const QString& origen, const QString& clave,
                                              int numero, QString& aviso) override {
        // An empty key is let through, because Colocar receives the key again. A key that is
        // present is checked before any picture work starts, so a refused one leaves nothing
        // prepared.
        if (!clave.isEmpty() && !Rt_ImgThumbs::ClaveSegura(clave)) {
            aviso = Rt_ImgThumbs::TextoClaveRechazada(clave);
            return nullptr;
        }
        auto p = std::make_unique<PendienteControles>();
        // Stored as jpg, as the article row and the sibling programs expect.
        if (!p->archivos.Preparar(carpeta, origen, static_cast<qint16>(numero), true, aviso)) {
            // Told under the name the picture would be stored as.
            if (!clave.isEmpty())
                aviso = Rt_ImgThumbs::TextoNoCopiada(
                    origen, Rt_ImgThumbs::NombreGuardado(carpeta, clave, static_cast<qint16>(numero), "jpg"));
            // With an empty key there is no final name to tell, so aviso stays as the failed
            // Preparar left it.
            return nullptr;
        }
        return p;
    }
    void BorrarImagen(const QString& carpeta, const QString& clave, int numero) override {
        Rt_ImgThumbs::BorrarImagen(carpeta, clave, static_cast<qint16>(numero));
    }
};

} // namespace

std::shared_ptr<AlmacenImagenes> AlmacenImagenesDelPrograma() { return std::make_shared<AlmacenControles>(); }
