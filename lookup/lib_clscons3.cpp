/*
 * Turns a table name or a SELECT into a query, shows it in a modal list or tree, and keeps the
 * operator's choice for the caller. ArmarConsulta only builds the statement and reports problems
 * in its result; ConsultaSearch shows those problems or opens the form, then copies the results
 * out of it. Callers share one object, gConsulta(): they set CampoDevuelto, CmpsDevueltos, Checks
 * and the like before a search and read ValorDevuelto, Valores and Cantidades after it. The option
 * lists use the same list form but fill it from texts in memory. PreparaConsultas switches the
 * masks on and has to run before a search can use them.
 */
#include "lib_clscons3.h"

#include "carpetas.h"
#include "conexiondatos.h"
#include "configuracion.h"
#include "dialogos.h"
#include "lib_frmcons3.h"
#include "lib_frmcons3tree.h"
#include "mascaras_consultas.h"
#include "modelo_consulta.h"
#include "parametros_consultas.h"
#include "sesion.h"
#include "sql_consulta.h"
#include "util_general.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScreen>
#include <QTextStream>
#include <QPushButton>
#include <QTreeView>

namespace {

bool Igual(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// A column of a mask is a plain name, optionally behind its table.
QString NombreColumna(const QString& c) {
    const QString t = c.trimmed();
    const int punto = t.lastIndexOf('.');
    return punto >= 0 ? t.mid(punto + 1) : t;
}

bool TieneColumna(const QList<InfoColumna>& cols, const QString& nombre) {
    for (const InfoColumna& c : cols)
        if (c.nombre.compare(nombre, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString Limite(int n) { return " LIMIT " + QString::number(n); }

} // namespace

// Each part between commas must be a valid name and also exist in the catalogue, so an expression
// such as COUNT(*) is refused. Stops at the first failure and reports that part in faltante.
bool ColumnasEnCatalogo(const QList<InfoColumna>& catalogo, const QString& columnas, QString* faltante) {
    for (const QString& col : columnas.split(',')) {
        const QString t = col.trimmed();
        if (!ConexionDatos::NombreValido(t) || !TieneColumna(catalogo, NombreColumna(t))) {
            if (faltante) *faltante = t;
            return false;
        }
    }
    return true;
}

// Built on the first call, which is also when its constructor reads the configuration. Everything
// set on it stays until something resets it.
Lib_ClsCons3& gConsulta() {
    static Lib_ClsCons3 instancia;
    return instancia;
}

// Returns a reference, so assigning to the result replaces the way every form here is shown.
std::function<void(QDialog&)>& Lib_ClsCons3::MostrarModal() {
    static std::function<void(QDialog&)> mostrar = [](QDialog& d) { d.exec(); };
    return mostrar;
}

Lib_ClsCons3::Lib_ClsCons3() {
    // The look-ups must work without a readable configuration: an exception ends the reading, and
    // the fields not yet reached keep their initial values.
    try {
        MuestraStock = Cfg("MostrarStockenConsultas");
        QVariant* niveles[] = {&StkNivel1, &StkNivel2, &StkNivel3, &StkNivel4};
        for (int i = 0; i < 4; ++i) {
            const QString v = Cfg("Stk_Nivel" + QString::number(i + 1));
            *niveles[i] = v.isEmpty() ? QVariant(0) : QVariant(v);
        }
        usaConsultaLike_ = Cfg("UsaConsultaLike").trimmed().compare("SI", Qt::CaseInsensitive) == 0;
    } catch (...) {
    }
}

// Picks one of three ways: the table's mask, the caller's own SELECT, or a statement made for a
// bare table name. Failures come back in error or faltaConfigurar and no message is shown here,
// though a database exception can still get out. where is the caller's variable and may be changed
// in place.
ConsultaArmada Lib_ClsCons3::ArmarConsulta(const QString& sql, const QString& campoBusqueda, QString& where,
                                           const QString& sentenciaOpcional, const QVariantList& parametros) {
    ConsultaArmada r;
    r.campoBusqueda = campoBusqueda;
    ConexionDatos& c = gConexion();

    // 1. A condition of more than one character is wrapped in parentheses.
    if (where.trimmed().size() > 1 && !where.startsWith('(')) where = " (" + where + ") ";
    // 2. Row limit.
    const int n = SqlConsulta::NumeroConfigurado(Cfg("TopConsArt"), 1000);

    const bool esSelect = SqlConsulta::ContienePalabra(sql, "SELECT");
    const QString tablaPedida = sql.trimmed();

    // 4. Mask way.
    if (!esSelect && gUsarMascarasConsultas) {
        if (!QFileInfo::exists(gRutaMascaraConsultas)) {
            // A table name cannot be a bound value and is joined into the text, so it has to pass
            // the name check first.
            if (!ConexionDatos::NombreValido(tablaPedida)) {
                r.error = "La tabla \"" + tablaPedida + "\" no es un nombre valido";
                return r;
            }
            r.sql = "SELECT * FROM " + tablaPedida + Limite(n);
            r.ordenarPorLwv = true;
            return r;
        }
        std::optional<MascaraConsulta> m;
        // A mask file that cannot be read counts as having no mask for the table: m stays empty
        // and control falls through to the table way.
        try {
            m = MascarasConsultas::Buscar(gRutaMascaraConsultas, tablaPedida);
        } catch (const std::exception&) {
        }
        if (m) {
            QString tabla = m->TablaLimpia();
            // "|CODIGO|NOMBRE|" becomes ",CODIGO,NOMBRE," and then "CODIGO,NOMBRE". One comma is
            // taken off each end, as an empty column would break the SELECT.
            QString columnas = QString(m->Campos).replace('|', ',').trimmed();
            if (columnas.startsWith(',')) columnas = columnas.mid(1);
            if (columnas.endsWith(',')) columnas.chop(1);
            columnas = columnas.trimmed();
            if (columnas.isEmpty()) columnas = "*";
            // With no search column from the caller, the mask's first column serves. That needs at
            // least two columns: a single one, or "*", has no comma and ends as not configured.
            if (r.campoBusqueda.isEmpty()) {
                if (!columnas.contains(',')) {
                    r.faltaConfigurar = true;
                    return r;
                }
                r.campoBusqueda = columnas.left(columnas.indexOf(',')).trimmed();
            }
            QString filtro = m->FiltroLimpio();
            // The mask's own filter wins, the caller's is used only when the mask has none, and
            // the defaults below apply only when both are blank.
            if (filtro.isEmpty() && !where.trimmed().isEmpty()) filtro = where;
            if ((Igual(tabla, "VT_PROVEEDORES") || Igual(tabla, "VT_CLIENTES")) && filtro.trimmed().isEmpty())
                filtro = "Dada_De_Baja = 0";
            // The swap has to come before the catalogue is read, so that the mask's columns are
            // checked against the view really queried.
            if (Igual(tabla, "V_MA_ARTICULOS")) {
                tabla = "VT_MA_ARTICULOS";
                if (filtro.trimmed().isEmpty()) filtro = "SUSPENDIDO = 0";
            }
            // The file can be edited outside the program: its names must be the database's.
            const QList<InfoColumna> catalogo = ConexionDatos::NombreValido(tabla) ? c.Columnas(tabla) : QList<InfoColumna>();
            // An invalid name was given an empty catalogue above, so it ends in the same message
            // as a table that does not exist.
            if (catalogo.isEmpty()) {
                r.error = "La consulta configurada nombra la tabla \"" + tabla + "\", que no existe en la base de datos";
                return r;
            }
            QString faltante;
            if (columnas != "*" && !ColumnasEnCatalogo(catalogo, columnas, &faltante)) {
                r.error = "La consulta configurada para la tabla " + tabla + " nombra la columna \"" + faltante +
                          "\", que no existe";
                return r;
            }
            r.sql = "SELECT " + columnas + " FROM " + tabla;
            if (!filtro.trimmed().isEmpty()) r.sql += " WHERE " + filtro.trimmed();
            if (!r.campoBusqueda.isEmpty()) r.sql += " ORDER BY " + r.campoBusqueda.trimmed();
            r.sql += Limite(n);
            r.ordenarPorLwv = SqlConsulta::BuscarPalabra(r.sql, "ORDER BY") < 0;
            return r;
        }
    }

    // 5. SELECT way.
    if (esSelect) {
        QString texto = sql;
        if (texto.contains("V_MA_ARTICULOS", Qt::CaseInsensitive))
            texto = SqlConsulta::ReemplazarNombre(texto, "V_MA_ARTICULOS", "VT_MA_ARTICULOS");
        // The caller's values go in first, since AgregarCondicion receives this list together with
        // the text.
        r.valores = parametros;
        QString condicion = where.trimmed();
        if (!condicion.isEmpty()) {
            // A condition that already says WHERE keeps one WHERE only.
            static const QRegularExpression palabraWhere(R"(^(\(?\s*)where\s+)", QRegularExpression::CaseInsensitiveOption);
            // "WHERE X = 1" was wrapped above as "(WHERE X = 1)"; the inner word is removed here
            // and "(X = 1)" is left.
            condicion.replace(palabraWhere, "\\1");
            SqlConsulta::AgregarCondicion(texto, r.valores, condicion);
            // The caller's variable says WHERE, as the appended text would.
            if (!where.contains("WHERE", Qt::CaseInsensitive)) where = " WHERE " + where;
        }
        r.sql = texto;
        // The form sorts the rows itself only when the statement has no order of its own. No row
        // limit is added on this way.
        r.ordenarPorLwv = !r.sql.contains("ORDER BY", Qt::CaseInsensitive);
        return r;
    }

    // 6. Table way.
    if (!sentenciaOpcional.isEmpty()) {
        // Used exactly as given: neither where nor a limit is added, so the text must already
        // carry its conditions.
        r.sql = sentenciaOpcional;
        r.ordenarPorLwv = !r.sql.contains("ORDER BY", Qt::CaseInsensitive);
        return r;
    }
    if (!ConexionDatos::NombreValido(tablaPedida)) {
        r.error = "La tabla \"" + tablaPedida + "\" no es un nombre valido";
        return r;
    }
    QString columnas;
    // These three tables have fixed columns, and their search column replaces any that the caller
    // gave.
    if (Igual(tablaPedida, "V_TA_Unidad")) {
        columnas = "Descripcion,IdUnidad";
        r.campoBusqueda = "IdUnidad";
    } else if (Igual(tablaPedida, "V_TA_DEPOSITO")) {
        columnas = "Descripcion,Unidad,IdDeposito";
        r.campoBusqueda = "IdDeposito";
    } else if (Igual(tablaPedida, "V_TA_STATUS")) {
        columnas = "Descripcion,Tipo,CodigoEstado";
        r.campoBusqueda = "CodigoEstado";
    } else {
        QStringList lista;
        QString busqueda;
        const bool especial = Igual(tablaPedida, "v_mv_mutuales") || Igual(tablaPedida, "V_MV_TROPA_STOCK");
        // Columns are put in front one by one, so the list comes out reversed. For CODIGO,
        // DESCRIPCION, TIPO it is TIPO,DESCRIPCION,CODIGO, and the search column moves from CODIGO
        // to DESCRIPCION and stays there.
        for (InfoColumna col : c.Columnas(tablaPedida)) {
            // Unquoted names: one spelling on both engines.
            col.nombre = col.nombre.toUpper();
            const QString u = col.nombre;
            const bool omitible = u == "ID" || u == "FECHAHORA_MODIFICACION" || u == "FECHAHORA_GRABACION";
            // The row id and the time stamps are left out, except for the two special tables,
            // where they are listed and also become the search column.
            if (omitible) {
                if (especial) {
                    lista.prepend(col.nombre);
                    busqueda = col.nombre;
                }
                continue;
            }
            const bool descriptiva = u == "DESCRIPCION" || u == "NOMBRE" || u == "DETALLE";
            // The first listed column is the starting choice and a descriptive one replaces it. If
            // there are several, the last in table order wins.
            if (descriptiva || lista.isEmpty()) busqueda = col.nombre;
            lista.prepend(col.nombre);
        }
        columnas = lista.join(',');
        // When no column was found the caller's search column stands, and the column list becomes
        // "*" below.
        if (!busqueda.isEmpty()) r.campoBusqueda = busqueda;
    }
    if (columnas.isEmpty()) columnas = "*";
    r.sql = "SELECT " + columnas + " FROM " + tablaPedida;
    if (!where.trimmed().isEmpty()) r.sql += " WHERE " + where.trimmed();
    if (!r.campoBusqueda.trimmed().isEmpty()) r.sql += " ORDER BY " + r.campoBusqueda.trimmed();
    // The limit comes after the order, so the operator gets the first n rows of the sorted result
    // and not n arbitrary ones.
    r.sql += Limite(n);
    r.ordenarPorLwv = SqlConsulta::BuscarPalabra(r.sql, "ORDER BY") < 0;
    return r;
}

// Blocks until the form is closed. On a failure it shows a message and leaves empty results;
// otherwise the results are copied from the form, and the settings meant for one search are
// cleared.
void Lib_ClsCons3::ConsultaSearch(const QString& sql, QStringList* CmpsDevueltos, const QString& Clave,
                                  QString* CampoBusqueda, QString* Where, const QString& SentenciaOpcional,
                                  bool TreeView, const QString& ValoresDefault, const QVariantList& Parametros) {
    QString whereLocal;
    // where refers to the caller's text when there is one, so the changes ArmarConsulta makes
    // reach the caller; otherwise they go to a local that is dropped.
    QString& where = Where ? *Where : whereLocal;
    ConsultaArmada a;
    try {
        a = ArmarConsulta(sql, CampoBusqueda ? *CampoBusqueda : QString(), where, SentenciaOpcional, Parametros);
    } catch (const std::exception& e) {
        a.error = QString::fromUtf8(e.what());
    }
    if (CampoBusqueda) *CampoBusqueda = a.campoBusqueda;
    if (a.faltaConfigurar || !a.error.isEmpty()) {
        if (a.faltaConfigurar)
            MsgBox("Debe configurar la consulta para esta tabla", Estilo::Informacion, "Aviso al operador");
        else
            MsgBox(a.error, Estilo::Critico, "Aviso al operador");
        // The previous look-up's choice must not pass for this one's.
        ValorDevuelto = QString();
        Valores = QStringList();
        Cantidades.reset();
        return;
    }

    if (TreeView) {
        Lib_FrmCons3Tree f;
        // The form's fields must be filled before Form_Load, and its results taken before it goes
        // out of scope at the end of this block.
        f.sql = a.sql;
        f.CampoDevuelto = CampoDevuelto;
        f.CheckBoxes = Checks;
        Valores.reset();
        f.Form_Load();
        MostrarModal()(f);
        ValorDevuelto = f.ValorDevuelto;
        Valores = f.Valores;
        Checks = false;
    } else {
        // Covers a search made before PreparaConsultas has set the connection text.
        if (gConnString.isEmpty()) gConnString = gConexion().CadenaConexion();
        AperturaConsulta formulario;
        Lib_FrmCons3& f = *formulario;
        f.StkNivel1 = StkNivel1;
        f.StkNivel2 = StkNivel2;
        f.StkNivel3 = StkNivel3;
        f.StkNivel4 = StkNivel4;
        f.MuestraStock = MuestraStock;
        f.CfgUsaConsultaLIKE = usaConsultaLike_;
        f.OrdenarPorLwv = a.ordenarPorLwv;
        f.FiltroInicial = Clave;
        f.CampoBusqueda = a.campoBusqueda;
        f.sql = a.sql;
        f.valores = a.valores;
        f.gConnString = gConnString;
        f.CampoDevuelto = CampoDevuelto;
        f.CheckBoxes = Checks;
        f.UsaCantidades = UsaCantidades;
        f.ValoresDefault = ValoresDefault;
        Valores.reset();
        Cantidades.reset();
        // The form works on its own copy, because the caller's list is emptied at the end.
        if (CmpsDevueltos) f.CmpsDevueltos = *CmpsDevueltos;
        f.Form_Load();
        // With check boxes, each loaded row is set to unmarked before the form is shown.
        if (Checks)
            for (int i = 0; i < f.CantidadFilas(); ++i) f.Marcar(i, false);
        MostrarModal()(f);
        // The request for check boxes holds for one search; left on, it would carry over to the
        // next user of the shared object.
        Checks = false;
        // Results are taken after the modal call returns and before Form_Unload.
        Valores = f.Valores;
        Cantidades = f.Cantidades;
        ValorDevuelto = f.ValorDevuelto;
        f.CampoDevuelto.clear();
        f.Form_Unload();
    }
    // 8. Resets.
    CampoDevuelto.clear();
    // Often this is the shared object's own CmpsDevueltos; without the clearing, the next caller's
    // columns would be added behind these.
    if (CmpsDevueltos) CmpsDevueltos->clear();
}

// ---------------------------------------------------------------------
// Option lists
// ---------------------------------------------------------------------

namespace {

// Lists one column of options (each option's 1st character is its tick
// flag when checks), sized to the longest, and shows the form modally.
void MostrarLista(Lib_FrmCons3& f, const QString& titulo, const QStringList& opciones, bool checks) {
    // Form_Load runs first here, unlike in ConsultaSearch, and the rows then come from opciones
    // with the SQL and connection left empty.
    f.Form_Load();
    f.setWindowTitle(titulo);
    f.CmdNueva->hide();
    f.OrdenarPorLwv = true;
    f.sql.clear();
    f.gConnString.clear();
    f.CampoDevuelto = titulo;
    f.CheckBoxes = checks;
    f.Modelo()->Reiniciar({titulo}, checks);
    // The title is also the column heading, so the width starts from its length.
    int largo = titulo.size();
    // Options are listed from two on: one alone, as none, leaves the list
    // empty (the family's callers pass a list of choices).
    for (const QString& o : opciones.size() < 2 ? QStringList() : opciones) {
        // With checks, "1Rojo" is listed as "Rojo" and ticked, "0Azul" as "Azul" and not ticked.
        // The first character is cut whatever it is.
        if (checks) f.Modelo()->AgregarFila({o.mid(1)}, o.startsWith('1') ? Qt::Checked : Qt::Unchecked);
        else f.Modelo()->AgregarFila({o});
        largo = qMax(largo, int(o.size()));
    }
    // At 15 twips to the pixel this is 8 pixels a character: 20 characters need 160. The width is
    // then capped at that of the screen.
    const int px = largo * 120 / 15; // 120 twips per character
    const QScreen* s = QApplication::primaryScreen();
    const int pantalla = s ? s->availableGeometry().width() : 1024;
    const int ancho = px >= pantalla ? pantalla : px;
    f.ListView1->setColumnWidth(0, ancho);
    f.resize(qMax(ancho + 40, f.minimumSizeHint().width()), f.height());
    f.CalcularAncho();
    Lib_ClsCons3::MostrarModal()(f);
}

} // namespace

// The ticked options are left in Valores; the returned text is empty in every case.
QString Lib_ClsCons3::CheckOpciones(const QString& Titulo, const QStringList& Opc) {
    Lib_FrmCons3 f;
    MostrarLista(f, Titulo, Opc, true);
    Valores = f.Valores;
    return QString();
}

// Returns the choice directly and copies nothing from the form into the shared results.
QString Lib_ClsCons3::MenuOpciones(const QString& Titulo, const QStringList& Opc) {
    Lib_FrmCons3 f;
    MostrarLista(f, Titulo, Opc, false);
    return f.ValorDevuelto.toString();
}

QString Lib_ClsCons3::ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo, const QString&) {
    if (!ExisteArchivo(QueArchivo)) {
        MsgBox("No existe el archivo " + QueArchivo + " que desea consultar consulta ", Estilo::SoloAceptar);
        return QString();
    }
    // The name may come wrapped in quotes, which are not part of the path and would make the open
    // fail.
    QFile archivo(QString(QueArchivo).remove('"'));
    if (!archivo.open(QIODevice::ReadOnly)) {
        MsgBox("No se puede leer el archivo " + QueArchivo, Estilo::SoloAceptar);
        return QString();
    }
    const QString texto = QString::fromLocal8Bit(archivo.readAll());
    // A line ends at CR or CR LF; a lone LF is part of its line.
    QStringList lineas = QString(texto).replace("\r\n", "\r").split('\r');
    // A text ending in a line break leaves one empty piece after the split: "A", "B" and "" for
    // two lines. Only that last piece is dropped; blank lines inside the file stay.
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
    Lib_FrmCons3 f;
    // MostrarLista lists options from two on, so a file with a single line shows an empty list.
    MostrarLista(f, Titulo, lineas, false);
    return f.ValorDevuelto.toString();
}

// Returns an empty text on success, or the error's message if the mask file could not be created.
QString PreparaConsultas(ConexionDatos& conexion) {
    Lib_ClsCons3& g = gConsulta();
    g.gConnString = conexion.CadenaConexion();
    g.gUsarMascarasConsultas = true;
    g.gRutaMascaraConsultas = Carpetas::ArchivoDatos("consultas.kzd");
    // An existing file is left as it is, which keeps any masks edited in it.
    if (QFileInfo::exists(g.gRutaMascaraConsultas)) return QString();
    try {
        // The mask settings made above stay on even if this fails; with no file present,
        // ArmarConsulta then selects all columns of the table.
        CreaMascarasConsultas();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}
