#include "almacen_imagenes_controles.h"

#include "rt_imgthumbs.h"

namespace {

class AlmacenControles : public AlmacenImagenes {
public:
    bool GenerarMiniaturas(const QString& carpeta, const QString& origen, const QString& clave, int numero,
                           QString& nombreGuardado) override {
        // Stored as jpg, as the article row and the sibling programs expect.
        return Rt_ImgThumbs::GenerarMiniaturas(carpeta, origen, clave, static_cast<qint16>(numero), nombreGuardado,
                                               true);
    }
    void BorrarImagen(const QString& carpeta, const QString& clave, int numero) override {
        Rt_ImgThumbs::BorrarImagen(carpeta, clave, static_cast<qint16>(numero));
    }
};

} // namespace

std::shared_ptr<AlmacenImagenes> AlmacenImagenesDelPrograma() { return std::make_shared<AlmacenControles>(); }
