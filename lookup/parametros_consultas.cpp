#include "parametros_consultas.h"

#include "configuracion.h"

ParametrosConsultas& gParametrosConsultas() {
    static ParametrosConsultas p;
    return p;
}

void CargaParametrosConsultas() {
    auto si = [](const char* clave) { return Cfg(clave).trimmed().compare("SI", Qt::CaseInsensitive) == 0; };
    ParametrosConsultas& p = gParametrosConsultas();
    p.tituloClientes = Cfg("TituloClientes").trimmed();
    p.tituloProveedores = Cfg("TituloProveedores").trimmed();
    p.mostrarStockEnConsultas = si("MostrarStockenConsultas");
    p.exigeClaveConsultaLike = si("EXIGECLAVECONSULTALIKEARTICULOS");
    p.razonSocialPorUneg = si("RazonSocialPorUneg");
    p.asignaLoteIng = si("AsignacionAutomaticaDeLoteING");
    p.asignaLoteIngOp = si("AsignacionAutomaticaDeLoteINGOP");
    p.unidadKG = Cfg("UNIDADDEMEDIDA_KG").trimmed();
}
