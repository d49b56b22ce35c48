#pragma once
// Settings the searches read, loaded once per session from the
// configuration table (CargaParametrosConsultas, run by PreparaConsultas).

#include <QString>

struct ParametrosConsultas {
    QString tituloClientes;          // TituloClientes
    QString tituloProveedores;       // TituloProveedores
    bool mostrarStockEnConsultas = false; // MostrarStockenConsultas = SI
    bool exigeClaveConsultaLike = false;  // EXIGECLAVECONSULTALIKEARTICULOS = SI
    bool razonSocialPorUneg = false;      // RazonSocialPorUneg = SI
    bool asignaLoteIng = false;           // AsignacionAutomaticaDeLoteING = SI
    bool asignaLoteIngOp = false;         // AsignacionAutomaticaDeLoteINGOP = SI
    QString unidadKG;                     // UNIDADDEMEDIDA_KG
    // Weighed-barcode layout and its decimals: nothing sets them in this
    // program, so scale labels are only decoded when a caller does.
    QString formatoBalanza;
    QString decimalesBalanza;
    // Which family program is running: this one is neither.
    bool programaArticulos = false;
    bool programaVentas = false;
};

ParametrosConsultas& gParametrosConsultas();
void CargaParametrosConsultas();
