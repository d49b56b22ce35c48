#pragma once
// The article form as the save sees it, without widgets.

#include "formulario_articulo.h"

#include <QHash>
#include <QStringList>

class FormularioFalso : public FormularioArticulo {
public:
    MiembrosFrmArtAlta miembros;
    QHash<QString, QString> campos, cajas, etiquetas;
    QHash<QString, bool> marcas;
    bool imagen = false;
    QStringList procesos;
    QString enfocado;

    MiembrosFrmArtAlta& Miembros() override { return miembros; }
    QString Campo(const QString& c) const override { return campos.value(c.toUpper()); }
    void FijarCampo(const QString& c, const QString& t) override { campos[c.toUpper()] = t; }
    QString DescripcionCaja(const QString& c) const override { return cajas.value(c.toUpper()); }
    QString DescripcionEtiqueta(const QString& c) const override { return etiquetas.value(c.toUpper(), "..."); }
    bool Marcado(const QString& c) const override { return marcas.value(c.toUpper()); }
    bool TieneImagen() const override { return imagen; }
    void MostrarProceso(const QString& t) override { procesos << t; }
    void Enfocar(const QString& c) override { enfocado = c; }

    void Fijar(const QString& c, const QString& t) { campos[c.toUpper()] = t; }
    void Caja(const QString& c, const QString& t) { cajas[c.toUpper()] = t; }
};

class AlmacenFalso : public AlmacenImagenes {
public:
    QStringList generadas, borradas;
    bool GenerarMiniaturas(const QString&, const QString& origen, const QString& clave, int, QString& nombre) override {
        generadas << clave;
        nombre = "IMAGENES\\" + clave + ".jpg";
        return !origen.isEmpty();
    }
    void BorrarImagen(const QString&, const QString& clave, int) override { borradas << clave; }
};
