/*
 * Builds the statement of a look-up list from the table's configured mask, runs it through the
 * shared gConsulta() object and hands back the value chosen. SubConsultaLike checks the text,
 * joins the mask's filter to the caller's and then takes the branch for clients, articles,
 * recipients or a generic table. CamposConsultaArticulos supplies the columns and the first one,
 * which is often the column searched. Table and column names go into the statement as text and are
 * therefore checked against the catalogue, while the typed text is bound. CampoDevuelto must be
 * set before the search, and ValorDevuelto is read after it.
 */
#include "consulta_like.h"

#include "busqueda_contiene.h"
#include "configuracion.h"
#include "dialogos.h"
#include "lib_clscons3.h"
#include "mascaras_consultas.h"
#include "parametros_consultas.h"
#include "registro_errores.h"
#include "sesion.h"
#include "sql_consulta.h"
#include "utilidades.h"

#include <QFileInfo>

namespace {

// Names as the caller spells them, any case: a padded name is no table of
// its own branch.
bool Es(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

void Aviso(const QString& texto, int icono) { MsgBox(texto, Estilo::SoloAceptar | icono, "Aviso al Operador"); }

const QString kSinCampos = "No hay seleccionados campos personalizados para la consulta de ";

// Columns of a mask must be the table's own.
bool ColumnasValidas(const QString& tabla, const QString& campos) {
    if (campos.trimmed() == "*") return true;
    // The name is checked before the catalogue is asked for it. A table whose catalogue comes back
    // empty is refused, not let through unchecked.
    if (!ConexionDatos::NombreValido(tabla)) return false;
    const QList<InfoColumna> catalogo = gConexion().Columnas(tabla);
    return !catalogo.isEmpty() && ColumnasEnCatalogo(catalogo, campos);
}

QString Limite(int n) { return " LIMIT " + QString::number(n); }

} // namespace

// Without a mask PrimerCampo stays empty and an empty Campos becomes "*", which callers take to
// mean that no columns are configured. A Campos that arrives filled is kept in that case, so
// callers clear it first.
void CamposConsultaArticulos(const QString& Tabla, QString& Campos, QString& PrimerCampo, int) {
    PrimerCampo.clear();
    const QString ruta = gConsulta().gRutaMascaraConsultas;
    const bool stk = Es(Tabla, "STK_MA_ARTICULOS");
    // The first record of the table's own or, for the stock view, of the
    // articles' view: whichever the file holds first.
    const std::optional<MascaraConsulta> m =
        stk ? MascarasConsultas::BuscarPrimera(ruta, {Tabla, "V_MA_ARTICULOS"}) : MascarasConsultas::Buscar(ruta, Tabla);
    // The stock view's columns borrowed from the articles' view gain the depot's.
    const bool agregarDeposito = stk && m && Es(m->TablaLimpia(), "V_MA_ARTICULOS");
    if (m) {
        QString c = m->Campos;
        if (stk || Es(Tabla, "V_MA_ARTICULOS")) {
            c = Utilidades::TextoFijo(c);
            // A closing bar has to go before the replacement, or it would turn into a table prefix
            // with no column after it.
            if (c.endsWith('|')) c.chop(1);
            // Each bar becomes a comma plus the table's name, needed where a joined table repeats
            // a column. "|A|B" ends as "V_MA_ARTICULOS.A,V_MA_ARTICULOS.B" once the leading comma
            // is removed below; a first column without a bar before it stays unqualified.
            c = c.replace("|", stk ? ",STK_MA_ARTICULOS." : ",V_MA_ARTICULOS.").trimmed();
        } else {
            c = c.replace('|', ',').trimmed();
        }
        if (c.startsWith(',')) c = c.mid(1);
        if (c.endsWith(',')) c.chop(1);
        Campos = c;
        if (agregarDeposito) Campos += gSesion().mostrarStockEnConsultas ? ",Deposito,Stock,PuntoPedido" : ",Deposito";
        // The first column keeps its table prefix if it has one, and it is the whole text when
        // there is no comma.
        const int coma = Campos.indexOf(',');
        PrimerCampo = coma < 0 ? Campos : Campos.left(coma);
    }
    if (Campos.trimmed().isEmpty()) Campos = "*";
}

// Valor receives the trimmed choice once a search has run; a refusal or an abandoned step returns
// before touching it. Texto is the caller's variable and may come back emptied or with its blanks
// replaced. Valor2 to Valor4 are optional and serve only the branches that return several parts.
void SubConsultaLike(QString& Tabla, QString& Texto, QString& Valor, int, bool SoloActivos,
                     const QString& FiltroAdicional, QString* Valor2, QString* Valor3, QString* Valor4) {
    Lib_ClsCons3& g = gConsulta();
    const Sesion& p = gSesion();
    const QString tablaDada = Tabla;
    const bool conImagen = Cfg("ConsultaArticuloConImagen").trimmed().compare("SI", Qt::CaseInsensitive) == 0;
    const QString ruta = g.gRutaMascaraConsultas;
    // A typed text the database cannot take, or too costly a pattern, is refused.
    const QString motivo = TextoBuscadoNoValido(Texto);
    if (!motivo.isEmpty()) {
        Aviso(motivo, Estilo::Informacion);
        return;
    }

    int n = 1000;
    QString filtro, fuente, nombre;
    // The first pass looks for the mask of the table. If there is none, MascaraConsultaTropa is
    // called with the name and the second pass looks again; from then on the source is the search
    // name, so the stock view gives way to V_MA_ARTICULOS.
    for (int pasada = 1; pasada <= 2; ++pasada) {
        n = SqlConsulta::NumeroConfigurado(Cfg("TopConsArt"), 1000);
        filtro = FiltroAdicional;
        // The stock view shares the articles' mask filter and branch, while fuente keeps the view
        // actually read.
        nombre = Es(Tabla, "STK_MA_ARTICULOS") ? QString("V_MA_ARTICULOS") : Tabla;
        fuente = pasada == 1 ? Tabla : nombre;
        // The text as typed, blanks included, against the configured titles.
        auto esTitulo = [&](const QString& titulo) {
            return !titulo.isEmpty() && Texto.compare(titulo, Qt::CaseInsensitive) == 0;
        };
        // A field still showing its configured title holds no search text, so it is emptied and
        // the list opens unfiltered by text.
        if (esTitulo(p.tituloClientes)) Texto.clear();
        if (esTitulo(p.tituloProveedores)) Texto.clear();
        // Without a mask file the look-up goes on with the caller's filter alone.
        if (!QFileInfo::exists(ruta)) break;
        std::optional<MascaraConsulta> m;
        const auto d = EjecutarPaso("SubConsultaLike", [&] { m = MascarasConsultas::Buscar(ruta, nombre); });
        if (d == Desenlace::Abandonado) return;
        if (m) {
            const QString f = m->FiltroLimpio();
            if (filtro.isEmpty()) filtro = f;
            else if (!f.isEmpty()) filtro += " and " + f;
            break;
        }
        if (pasada == 2) break;
        MascaraConsultaTropa(nombre);
    }

    const QString T = Texto.trimmed();
    // Looks at the text before trimming: blanks alone count as text and give the pattern "%%" in
    // the branches that use T.
    const bool conTexto = !Texto.isEmpty();
    // A() adds the filter to an existing condition and W() makes it the whole WHERE. Both read
    // filtro when called, so they include what a branch adds to it later.
    auto A = [&] { return filtro.trimmed().isEmpty() ? QString() : " AND " + filtro; };
    auto W = [&] { return filtro.trimmed().isEmpty() ? QString() : " WHERE " + filtro; };
    QString campos, primero;
    QVariantList valores;
    auto leerCampos = [&](const QString& tabla) {
        // Emptied first, since CamposConsultaArticulos leaves Campos alone when there is no mask
        // and the columns of an earlier read would remain.
        campos.clear();
        return EjecutarPaso("SubConsultaLike", [&] { CamposConsultaArticulos(tabla, campos, primero, 4); }) !=
               Desenlace::Abandonado;
    };
    // Passes valores as it stands at the call, so each branch adds its values first, one per
    // question mark.
    auto buscar = [&](const QString& sql, QStringList* cmps) {
        g.ConsultaSearch(sql, cmps, QString(), nullptr, nullptr, QString(), false, QString(), valores);
    };
    // True means refused, with the operator already told.
    auto rechazar = [&](const QString& tabla) {
        if (ColumnasValidas(tabla, campos)) return false;
        Aviso("La consulta configurada para " + tabla + " nombra columnas que no existen", Estilo::Critico);
        return true;
    };

    if (Es(nombre, "VT_CLIENTES") || Es(nombre, "VT_CLIENTESvs")) {
        filtro = filtro.trimmed().isEmpty() ? QString("Dada_De_Baja = 0") : filtro + " and Dada_De_Baja = 0";
        g.CampoDevuelto = "CODIGO";
        // The variant view uses the mask columns of VT_CLIENTES, which is why they are checked
        // below against the view really queried.
        if (!leerCampos("VT_CLIENTES")) return;
        if (campos.trimmed() == "*") {
            Aviso(kSinCampos + "Clientes", Estilo::Critico);
            buscar("SELECT * FROM VT_CLIENTES" + Limite(n), nullptr);
            Tabla = tablaDada;
            return;
        }
        if (!ConexionDatos::NombreValido(nombre) || rechazar(nombre)) return;
        QString sql;
        if (conTexto) {
            // The parentheses keep the two alternatives together; without them the added AND would
            // bind to the document number alone.
            sql = "SELECT " + campos + " FROM " + nombre + " WHERE (UPPER(" + primero + ") LIKE UPPER(?) OR UPPER(NUMERO_DOCUMENTO) LIKE UPPER(?))" + A();
            valores << "%" + T + "%" << "%" + T + "%";
        } else {
            sql = "SELECT " + campos + " FROM " + nombre + W();
        }
        buscar(sql + Limite(n), nullptr);
        Valor = g.ValorDevuelto.toString().trimmed();
        Tabla = tablaDada;
        return;
    }

    if (Es(nombre, "V_MA_ARTICULOS")) {
        // Refused before any query when the configuration demands part of the key; blanks alone do
        // not satisfy it.
        if (p.exigeClaveConsultaLike && T.isEmpty()) {
            Aviso("Atención, por la gran cantidad de Artículos existentes al consultar se debe ingresar al menos parte de la clave...",
                  Estilo::Pregunta);
            return;
        }
        g.CampoDevuelto = "IDARTICULO";
        // The price table is joined only when the filter names idlista. This is decided before the
        // next step, which may replace the filter.
        const QString join = filtro.contains("idlista", Qt::CaseInsensitive)
                                 ? " LEFT OUTER JOIN V_MA_PRECIOS ON " + fuente + ".IdArticulo = V_MA_PRECIOS.IdArticulo"
                                 : QString();
        if (conTexto && SoloActivos) filtro = "SUSPENDIDO = 0";
        if (!leerCampos(fuente)) return;
        if (!ConexionDatos::NombreValido(fuente) || rechazar(fuente)) return;
        // Added after the columns have been checked, and with the stock view's prefix when the
        // list already uses that view.
        if (conImagen) campos += campos.contains("STK_MA_ARTICULOS", Qt::CaseInsensitive) ? ",STK_MA_ARTICULOS.RutaImagen" : ",RutaImagen";
        if (filtro.contains("idlista", Qt::CaseInsensitive)) {
            // With a price list in the filter, the price column shown is the list's and not the
            // article's own.
            campos.replace("STK_MA_ARTICULOS.PRECIO", "V_MA_PRECIOS.PRECIO", Qt::CaseInsensitive);
            campos.replace("V_MA_ARTICULOS.PRECIO", "V_MA_PRECIOS.PRECIO", Qt::CaseInsensitive);
            campos = campos.trimmed();
        }
        QString sql;
        if (!conTexto) {
            sql = "SELECT " + campos + " FROM " + fuente + join + W();
        } else {
            // This search goes by article code, whatever column the mask puts first.
            if (SoloActivos) primero = "IdArticulo";
            if (primero.isEmpty()) {
                Aviso(kSinCampos + "Articulos", Estilo::Critico);
                return;
            }
            QString patron;
            if (Cfg("UsaConsultaLIKE").trimmed().compare("SI", Qt::CaseInsensitive) == 0) {
                // Each blank becomes a wildcard, so "tor ace" searches "%tor%ace%" and finds the
                // parts with anything between them. Without this setting the pattern is "tor
                // ace%", from the start of the column only.
                if (!SoloActivos) Texto.replace(' ', '%');
                patron = "%" + Texto.trimmed() + "%";
            } else {
                patron = Texto.trimmed() + "%";
            }
            sql = "SELECT " + campos + " FROM " + fuente + join + " WHERE UPPER(" + primero + ") LIKE UPPER(?)" + A();
            valores << patron;
        }
        buscar(sql + Limite(n), &g.CmpsDevueltos);
        Valor = g.ValorDevuelto.toString().trimmed();
        Tabla = tablaDada;
        return;
    }

    if (Es(nombre, "MA_DESTINATARIOS")) {
        g.CampoDevuelto = "ID";
        // One ID column carries three keys at fixed widths: client 4, code 16 and branch 6. The
        // cuts made after the search depend on these widths, so both places must change together.
        QString sql = "SELECT NOMBRE, DOMICILIO, SUBSTR(CLIENTE || '    ', 1, 4) || SUBSTR(CODIGO || '                ', 1, 16) "
                      "|| SUBSTR(SUCURSAL || '      ', 1, 6) AS ID FROM MA_DESTINATARIOS";
        if (conTexto) {
            sql += " WHERE UPPER(NOMBRE) LIKE UPPER(?)" + A();
            valores << "%" + T + "%";
        } else {
            sql += W();
        }
        buscar(sql, &g.CmpsDevueltos);
        const QString i = g.ValorDevuelto.toString().trimmed();
        Valor = i;
        if (!i.isEmpty()) {
            // For client "12", code "A7" and branch "3", positions 4 to 19 give "A7", 20 onwards
            // give "3" and the first four give "12".
            Valor = i.mid(4, 16).trimmed();
            if (Valor2) *Valor2 = i.mid(20, 6).trimmed();
            if (Valor3) Valor3->clear();
            if (Valor4) *Valor4 = i.left(4).trimmed();
        }
        Tabla = tablaDada;
        return;
    }

    // Generic branch.
    struct Rama {
        // What a table needs beyond the generic handling: the column returned, where the columns
        // and the rows come from, and the word for the notice, where null falls back to
        // "Proveedores".
        const char* nombre;
        const char* devuelto;
        const char* columnasDe;   // "" = the search name
        const char* desde;        // "" = the search name
        const char* mensaje;
    };
    static const Rama ramas[] = {
        {"VT_PROVEEDORES", "CODIGO", "VT_PROVEEDORES", "VT_PROVEEDORES", "Proveedores"},
        {"MA_CONTACTOS", "idContacto", "MA_CONTACTOS", "MA_CONTACTOS", "Articulos"},
        {"MA_CUENTAS", "CODIGO", "", "", "Proveedores"},
        {"VT_MAPINFO_CALLES", "STREET", "", "", nullptr},
        {"MAPINFO_LOCALIDADES", "LOCALIDAD", "", "", nullptr},
        {"V_MA_EMAIL", "EVENTO", "V_MA_EMAIL", "V_MA_EMAIL", nullptr},
        {"V_MV_TROPA", "DTE", "V_MV_TROPA", "", "E-MAIL"},
        {"V_TA_TECNICOS", "IDTECNICO", "", "", "Proveedores"},
    };
    const Rama* rama = nullptr;
    // No match leaves rama null, and the table is then handled by its mask alone.
    for (const Rama& r : ramas)
        if (Es(nombre, r.nombre)) rama = &r;
    const bool tropa = rama && Es(rama->nombre, "V_MV_TROPA");
    // Applies only when neither the caller nor the mask gave a filter.
    if (rama && Es(rama->nombre, "VT_PROVEEDORES") && filtro.trimmed().isEmpty()) filtro = "Dada_De_Baja = 0";
    // Asks for two values back; the second reaches Valor2 after the search. The list is shared, so
    // the early exits below have to empty it.
    if (tropa) g.CmpsDevueltos << "DTE" << "id";
    if (rama) g.CampoDevuelto = rama->devuelto;
    const QString columnasDe = rama && *rama->columnasDe ? QString(rama->columnasDe) : nombre;
    // Blanks around the name are no part of the statement.
    const QString desde = rama && *rama->desde ? QString(rama->desde) : nombre.trimmed();
    if (!leerCampos(columnasDe)) {
        if (tropa) g.CmpsDevueltos.clear();
        return;
    }
    // Has to follow the reading of the columns, which is what sets primero. A table outside the
    // list returns its first configured column.
    if (!rama) g.CampoDevuelto = primero;
    if (rama && Es(rama->nombre, "VT_MAPINFO_CALLES")) {
        if (primero.isEmpty()) primero = "STREET";
        // These tables have default columns, so a missing mask does not stop them at the "*"
        // refusal below.
        if (campos.trimmed().isEmpty() || campos.trimmed() == "*") campos = "STREET";
    } else if (rama && Es(rama->nombre, "MAPINFO_LOCALIDADES")) {
        if (primero.isEmpty()) primero = "LOCALIDAD";
        if (campos.trimmed().isEmpty() || campos.trimmed() == "*") campos = "LOCALIDAD,PARTIDO,Cod_postal";
    } else if (rama && Es(rama->nombre, "V_MA_EMAIL")) {
        if (campos.trimmed() == "*") campos = "Evento";
        if (primero.isEmpty()) primero = "Evento";
    } else if (tropa) {
        // The search goes by this column whatever the mask puts first.
        primero = "DTe";
    }
    // Extra return columns asked for here must not stay for the next look-up.
    auto abandonar = [&] {
        if (tropa) g.CmpsDevueltos.clear();
    };
    // No columns configured: the look-up ends with a notice instead of listing the whole table.
    if (campos.trimmed() == "*") {
        Aviso(kSinCampos + (rama && rama->mensaje ? rama->mensaje : "Proveedores"), Estilo::Critico);
        abandonar();
        return;
    }
    // The searched column is checked as well, because it goes into the WHERE as text.
    if (!ConexionDatos::NombreValido(desde) || rechazar(desde) || !ConexionDatos::NombreValido(primero)) {
        abandonar();
        return;
    }
    const QString cols = campos + (tropa ? ", id" : "");
    QString sql;
    if (conTexto) {
        sql = "SELECT " + cols + " FROM " + desde + " WHERE UPPER(" + primero + ") LIKE UPPER(?)" + A();
        valores << "%" + T + "%";
    } else {
        sql = "SELECT " + cols + " FROM " + desde + W();
    }
    buscar(sql + Limite(n), tropa ? &g.CmpsDevueltos : nullptr);
    Valor = g.ValorDevuelto.toString().trimmed();
    // Index 1 is the id, second in the order requested above. The size is tested because a look-up
    // closed without a choice may bring fewer values.
    if (tropa && g.Valores && g.Valores->size() >= 2 && Valor2) *Valor2 = g.Valores->at(1);
    Tabla = tablaDada;
}
