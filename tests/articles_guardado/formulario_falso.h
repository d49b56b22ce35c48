/*
 * Replaces the form and the picture store so that a save can run without a window or image files.
 * A test fills the maps, runs the save on the object and then reads back from it the fields, the
 * focused box and miembros. The store logs source paths and keys, and its pending pictures hold a
 * reference to it, so it must outlive them.
 */
#pragma once
// The article form as the save sees it, without widgets.

#include "formulario_articulo.h"

#include <QHash>
#include <QStringList>

class FormularioFalso : public FormularioArticulo {
public:
    MiembrosFrmArtAlta miembros;
    // The accessors look names up in upper case. A test that writes to a map directly must use an
    // upper-case key, as in marcas["PESABLE"], or the value is not found.
    QHash<QString, QString> campos, cajas, etiquetas;
    QHash<QString, bool> marcas;
    bool imagen = false;
    QStringList procesos;
    QString enfocado;

    MiembrosFrmArtAlta& Miembros() override { return miembros; }
    QString Campo(const QString& c) const override { return campos.value(c.toUpper()); }
    void FijarCampo(const QString& c, const QString& t) override { campos[c.toUpper()] = t; }
    QString DescripcionCaja(const QString& c) const override { return cajas.value(c.toUpper()); }
    // A label without an entry reads as "...", so a test that wants an empty one has to set it.
    QString DescripcionEtiqueta(const QString& c) const override { return etiquetas.value(c.toUpper(), "..."); }
    bool Marcado(const QString& c) const override { return marcas.value(c.toUpper()); }
    bool TieneImagen() const override { return imagen; }
    void MostrarProceso(const QString& t) override { procesos << t; }
    void Enfocar(const QString& c) override { enfocado = c; }

    void Fijar(const QString& c, const QString& t) { campos[c.toUpper()] = t; }
    void Caja(const QString& c, const QString& t) { cajas[c.toUpper()] = t; }
};

// Records what the save prepares, places and drops; "IMAGENES\key.jpg".
class AlmacenFalso : public AlmacenImagenes {
public:
    QStringList preparadas, colocadas, descartadas, borradas;

    std::unique_ptr<ImagenPendiente> Preparar(const QString&, const QString& origen, const QString&, int,
                                              QString&) override {
        preparadas << origen;
        return std::make_unique<Pendiente>(*this, origen);
    }
    void BorrarImagen(const QString&, const QString& clave, int) override { borradas << clave; }

private:
    struct Pendiente : ImagenPendiente {
        Pendiente(AlmacenFalso& a, QString o) : almacen(a), origen(std::move(o)) {}
        // A picture destroyed without having been placed counts as dropped, which is how a
        // rolled-back save shows in descartadas.
        ~Pendiente() override {
            if (!colocada) almacen.descartadas << origen;
        }
        QString NombreGuardado(const QString& clave) const override { return "IMAGENES\\" + clave.trimmed() + ".jpg"; }
        bool Colocar(const QString& clave, QString&) override {
            colocada = true;
            almacen.colocadas << clave;
            return true;
        }
        AlmacenFalso& almacen;
        QString origen;
        bool colocada = false;
    };
};
