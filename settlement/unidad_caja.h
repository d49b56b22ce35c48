#pragma once
// The business unit and cash box the main form works with. At start-up they
// are the user's own unit and the session's cash box; a central
// administrator may switch both for the rest of the run.
//
// Combo items are the code held to exactly four characters, one blank and
// the description; the code a choice yields is the item's first four
// characters. A choice with an empty unit or cash box is refused: nothing
// blank is ever handed to the save.

#include "texto_cortado.h"

#include <QString>
#include <QStringList>

class ConexionDatos;

class EleccionUnidadCaja {
public:
    EleccionUnidadCaja(ConexionDatos& c, QString usuario);

    // Whether the user may switch (TA_USUARIOS.ADMINCENTRAL). A value that
    // is no truth value, or a failed read, throws: the caller reports it.
    bool EsAdministradorCentral() const;

    // The unit items: the user's own unit first (when it has a row), then,
    // with the full list, every other unit by code. unidadActual becomes the
    // user's unit in its stored form when the user has one, else keeps its
    // value. A failing read leaves its part of the list out.
    QStringList UnidadesNegocio(bool listaCompleta, QString& unidadActual);

    // The cash-box items of a unit (its item's text, as chosen): with the
    // full list, the unit's boxes by code, the user's own box first when it
    // belongs to the unit; without it, none.
    QStringList Cajas(bool listaCompleta, const QString& textoUnidad);

    // Whether the cash box (as the session holds it) is one of the unit's
    // boxes in the administration table. Throws when the table cannot be read.
    bool CajaDeLaUnidad(const QString& caja, const QString& unidad) const;

    // The code of an item: its first four characters.
    static QString CodigoDeItem(const QString& item) { return CortarTexto(item, 4); }
    // "0001 CASA CENTRAL": code held to four characters, blank, description.
    static QString Item(const QString& codigo, const QString& descripcion);

    // "&Siguiente >>>": takes the chosen items. Refuses (and says so) when
    // either is empty; on success unidad and caja receive the codes.
    static bool TomarEleccion(const QString& itemUnidad, const QString& itemCaja, QString& unidad, QString& caja);

    // The confirmation of "&Cambiar U. Negocio".
    static bool ConfirmarCambio();

private:
    ConexionDatos& c_;
    QString usuario_;
};
