/*
 * Resolves the name of a code table into the columns it is shown, keyed and extended by, and can
 * then let the operator pick one of its rows. The names go through one long chain of comparisons
 * that ignore letter case, where the first match wins, so exact names stand before the prefix
 * rules that would also catch them. ConsultaTabla uses its reference arguments both ways: they
 * enter as the caller's texts, are overwritten with the definition, and after a pick clave and
 * extra hold values of the chosen row instead of column names. The search itself runs on the
 * shared gConsulta() object, whose return fields are set just before each call.
 */
#include "consulta_tabla.h"

#include "conexiondatos.h"
#include "lib_clscons3.h"

#include <QFileInfo>

namespace {

// Names as the caller spelled them, blanks included; letter case aside.
bool Es(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

bool EnLista(const QString& t, std::initializer_list<const char*> lista) {
    for (const char* n : lista)
        if (Es(t, n)) return true;
    return false;
}

// "ID" + the name from a position, a final S (any case) dropped.
QString ClaveDerivada(const QString& nombre, int desde, bool quitarS = true) {
    // For V_TA_Bancos from position 5 the rest is "Bancos", the final S goes, and the key is
    // "IDBanco". Only one S is dropped.
    QString r = nombre.mid(desde);
    if (quitarS && r.endsWith('S', Qt::CaseInsensitive)) r.chop(1);
    return "ID" + r;
}

} // namespace

DefinicionTabla DefinicionConsultaTabla(const QString& tablaDada, const QString& muestra, const QString& clave,
                                        const QString& extra) {
    // Starts as known and with the caller's texts; only the last branch of the chain clears
    // conocida, which is how an unknown name keeps what was given.
    DefinicionTabla d{tablaDada, muestra, clave, extra, true};
    const QString& t = tablaDada;
    const QString u = t.toUpper();
    // Replaces all three columns at once, so for a known name the caller's own texts are lost, and
    // an empty third argument clears extra.
    auto def = [&](const QString& m, const QString& k, const QString& e) {
        d.muestra = m;
        d.clave = k;
        d.extra = e;
    };
    if (EnLista(t, {"vt_proveedores", "vt_clientes"})) def("Razon_Social", "Codigo", "");
    else if (EnLista(t, {"TA_COMPROBANTES", "V_TA_Cpte"})) {
        // Only d.tabla is renamed. The comparisons go on using t, the name as given.
        d.tabla = "VT_TA_Cpte";
        def("Descripcion", "Codigo", "");
    } else if (Es(t, "V_TA_PERCEPCION")) def("DESCRIPCION", "IDPERCEPCION", "");
    else if (Es(t, "V_TA_RETENCIONES")) def("DESCRIPCION", "IDRETENCION", "");
    else if (Es(t, "V_TA_UNIDADNEGOCIO")) def("DESCRIPCION", "CODIGO", "");
    else if (Es(t, "V_ta_PoliticaPrecios")) def("Descripcion", "codigo", "");
    else if (Es(t, "V_TA_CATEGORIAARTICULO")) def("DESCRIPCION", "idcategoria", "");
    else if (EnLista(t, {"V_TA_Cajas", "V_TA_Bancos", "V_TA_MotivoVta", "V_TA_MotivoCpra", "V_TA_Deposito",
                         "V_TA_Tecnicos", "V_TA_Tareas", "V_TA_Unidad", "V_TA_TipoArticulo", "V_TA_Rubros",
                         "V_TA_MotivoStock", "V_TA_CPRA_VTA", "V_TA_CATEGORIA", "V_TA_DESTINO", "V_TA_ORIGEN"})) {
        // Position 5 skips "V_TA_", so V_TA_MotivoVta gives IDMotivoVta. The three names tested
        // next have keys that do not follow the rule: V_TA_Cajas, for one, would come out as
        // IDCaja.
        QString k = ClaveDerivada(t, 5);
        if (Es(t, "V_TA_CPRA_VTA")) k = "IDCOND_CPRA_VTA";
        else if (Es(t, "V_TA_TipoArticulo")) k = "IDTIPO";
        else if (Es(t, "V_TA_Cajas")) k = "IDCajas";
        def(Es(t, "V_TA_Tecnicos") ? "NOMBRE" : "DESCRIPCION", k, "");
    } else if (EnLista(t, {"P_TA_NIVELESTUDIO", "P_TA_CONOCIMIENTOS", "P_TA_Categorizacion", "P_TA_CentroMedico",
                           "P_TA_FormasDePago", "P_MA_Empresas", "P_TA_ZONARESIDENCIA", "P_TA_ObraSocial",
                           "P_TA_MotivoEgreso", "P_TA_Grupos", "P_TA_EstadoBusqueda", "P_TA_Areas", "P_TA_IDIOMAS",
                           "P_TA_TITULOs", "P_TA_ESTADOPOSTULANTE", "P_TA_Parentesco", "P_TA_EstadoCivil"})) {
        // P_TA_Areas keeps its final S and gives IDAreas, while P_TA_Grupos gives IDGrupo.
        def(Es(t, "P_MA_Empresas") ? "NombreEmpresa" : "Descripcion", ClaveDerivada(t, 5, !Es(t, "P_TA_Areas")), "");
    } else if (Es(t, "P_SINDICATOS")) def("Descripcion", "IdSindicato", "");
    else if (Es(t, "P_TA_Funciones")) def("DESCRIPCION", ClaveDerivada(t, 5, false), "");
    else if (EnLista(t, {"TA_Categoria", "TA_Deposito", "TA_MotivoStock", "TA_TipoArticulo", "TA_Rubros"})) {
        // The prefix here is "TA_", hence position 3: TA_Rubros gives IDRubro. These names must be
        // tested before the general TA_ rule further down, which would give them CODIGO as key.
        def("DESCRIPCION", Es(t, "TA_TipoArticulo") ? QString("IDTIPO") : ClaveDerivada(t, 3), "");
    } else if (Es(t, "P_MA_Clientes")) def("RAZON_SOCIAL", "IDCLIENTE", "");
    else if (Es(t, "TA_Cpte")) def("DESCRIPCION", "CODIGO", "DESCRIPCION");
    else if (Es(t, "V_TA_VENDEDORES")) def("NOMBRE", "idvendedor", "NOMBRE");
    else if (Es(t, "V_MA_ARTICULOS")) def("DESCRIPCION", ClaveDerivada(t, 5), "DESCRIPCION");
    else if (Es(t, "V_MV_COTIZAR")) def("COT_OBSERVACIONES", "IDARTICULO", "COT_OBSERVACIONES");
    else if (Es(t, "MA_ARTICULOS")) def("DESCRIPCION", ClaveDerivada(t, 3), "DESCRIPCION");
    else if (Es(t, "MA_MODELOS")) def("NOMBRE", "NOMBRE", "NOMBRE");
    else if (Es(t, "MA_CHOFERES")) def("APELLIDO, NOMBRES", "CODIGO", "NOMBRES");
    else if (Es(t, "MA_DESTINATARIOS")) def("NOMBRE", "CODIGO", "NOMBRE");
    else if (Es(t, "MA_VEHICULOS")) def("PATENTE,TIPO_VEHICULO,MODELO,TIPO", "PATENTE", "MODELO");
    else if (Es(t, "MV_EJERCICIOS")) def("DESCRIPCION", "PERIODO", "DESCRIPCION");
    else if (Es(t, "TA_USUARIOS")) def("NOMBRE", "NOMBRE", "");
    else if (t.left(3).compare("TA_", Qt::CaseInsensitive) == 0) def("DESCRIPCION", "CODIGO", "DESCRIPCION");
    else if (u.left(3) == "MA_" && QStringList{"MA_PRO", "MA_VEN", "MA_TRA", "MA_CON", "MA_AGE"}.contains(u.left(6)))
        def("Razon_Social", "Codigo", "Razon_Social");
    else if (u.left(6) == "MA_CLI") def("Razon_Social", "Codigo", "Codigo_sucursal");
    else if (u.left(3) == "MA_") def("Descripcion", "Codigo", "Descripcion");
    else if (u.left(3) == "[MA" && u.left(6) == "[MA_CA") def("nombre", "Codigo", "nombre");
    else if (u.left(3) == "MV_" && u.left(6) == "MV_PRO") def("ASUNTO", "ID", "ASUNTO");
    else d.conocida = false;
    // Stands outside the chain on purpose: this name has already matched the general TA_ rule,
    // which set CODIGO as its key, and the columns are replaced here. Moved into the chain after
    // that rule it would never be reached.
    if (Es(t, "ta_codigospostales")) def("LOCALIDAD", "cp", "LOCALIDAD");
    return d;
}

void ConsultaTabla(QString& tabla, QString& muestra, QString& clave, QString& extra, bool directo, QString& condicion) {
    // The definition is a separate copy, so the arguments can be overwritten below without
    // disturbing it.
    const DefinicionTabla d = DefinicionConsultaTabla(tabla, muestra, clave, extra);
    tabla = d.tabla;
    muestra = d.muestra;
    clave = d.clave;
    extra = d.extra;
    // The name comes from a field's tag: only a plain table name is queried.
    if (!ConexionDatos::NombreValido(tabla)) return;
    Lib_ClsCons3& g = gConsulta();
    const bool mascaras = QFileInfo::exists(g.gRutaMascaraConsultas);
    if (mascaras) {
        if (Es(tabla, "VT_CLIENTES") || Es(tabla, "VT_PROVEEDORES")) clave = "CODIGO";
        // This text is the fallback statement: ArmarConsulta uses it only when it finds no mask
        // for the table. It is put together before the call because condicion also goes in by
        // pointer and may be rewritten there.
        const QString sql = "select " + muestra + "," + clave + " from " + tabla + " " + condicion;
        g.CampoDevuelto = clave;
        // The list is the shared object's own member and is handed over by address, so that
        // ConsultaSearch can empty it after the form closes.
        if (!extra.isEmpty()) g.CmpsDevueltos << extra;
        g.ConsultaSearch(tabla, &g.CmpsDevueltos, QString(), nullptr, &condicion, sql);
        // An empty value means that nothing was chosen; both outputs are then cleared so that the
        // caller does not take a column name for a value.
        if (!g.ValorDevuelto.toString().isEmpty()) {
            clave = g.ValorDevuelto.toString();
            if (g.Valores && !g.Valores->isEmpty()) extra = g.Valores->first();
        } else {
            clave.clear();
            extra.clear();
        }
        return;
    }
    // Without a mask file and without directo no form opens, and the caller gets back the
    // definition itself: clave and extra are still column names.
    if (!directo) return;
    if (muestra.trimmed().isEmpty()) muestra = " * ";
    g.CampoDevuelto = clave;
    // The text begins with select, so ArmarConsulta takes its SELECT way. condicion is already
    // part of the text and is therefore not passed again as a filter.
    g.ConsultaSearch("select " + muestra + "," + clave + " from " + tabla + " " + condicion);
    // Only the key is asked for on this path, so extra still names a column afterwards.
    clave = g.ValorDevuelto.toString();
}
