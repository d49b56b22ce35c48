/*
 * Builds and tears down the grid control and handles its settings. A host sets them one by one or
 * as a whole through LeerPropiedades, which uses the setters where a change must also reach a menu
 * or the parsed order. GrabarPropiedades writes the map that LeerPropiedades reads, so the names
 * and defaults of the two must agree. The search and order settings live both in a field and as a
 * "»" mark in their menu.
 */
#include "xqdbgrid.h"

#include "abrir.h"
#include "sesion.h"
#include "xqdbgrid_comun.h"

#include <QMenu>

using namespace GrillaComun;

XqDbGrid::XqDbGrid(QWidget* padre) : QWidget(padre), consulta_(gConexion()) {
    setObjectName("XqDbGrid1");
    ConstruirControles();
    paginaActual_ = 1;
    camposSel_.clear();
    setEnabled(false);
    ConfigurarFlexGridModern();
    abrirArchivo = [](const QString& ruta) { AbreArchivo(ruta, false); };
}

XqDbGrid::~XqDbGrid() {
    // The children outlive this body: a focused one that loses its focus
    // while being destroyed (the page-size box emits "activated" on focus
    // out) must find nothing connected to this half-destroyed grid.
    for (QObject* hijo : findChildren<QObject*>()) {
        // Cuts both ways into the grid, signals and filtered events. findChildren is recursive, so
        // controls nested inside the bars are covered too.
        hijo->disconnect(this);
        hijo->removeEventFilter(this);
    }
    CancelarCuenta();
}

// ---------------------------------------------------------------------------
// Properties

void XqDbGrid::setConString(const QString& cadena) {
    ConexionDatos& c = gConexion();
    // The connection is shared through gConexion, so the string counts only while it is closed; an
    // open one stays as it is.
    if (!c.Conectado()) c.Conectar(cadena);
}

// Entries count from 1, and the first two form a pair: valor 2 marks the second and clears the
// first. The old mark is stripped before adding one, so repeating a value does not double it. A
// value outside the menu throws.
void XqDbGrid::MarcarMenu(QMenu* menu, int valor) {
    const auto acciones = menu->actions();
    if (valor < 1 || valor > acciones.size()) throw std::out_of_range("Subíndice fuera del intervalo");
    acciones[valor - 1]->setText(QStringLiteral("» ") + SinMarca(acciones[valor - 1]->text()));
    const int otra = valor == 1 ? 2 : 1;
    acciones[otra - 1]->setText(SinMarca(acciones[otra - 1]->text()));
}

void XqDbGrid::setFind(int v) {
    find_ = v;
    MarcarMenu(menuBuscar_, v);
}

void XqDbGrid::setOrder(int v) {
    order_ = v;
    MarcarMenu(menuOrden_, v);
}

// Unlike MarcarMenu, an index outside the menu is ignored, and so is an entry already marked. The
// mark gives way to two spaces, keeping the text's length. Any menu other than menuBuscar_ counts
// as the order menu.
void XqDbGrid::ElegirEntradaMenu(QMenu* menu, int indice) {
    const auto acciones = menu->actions();
    if (indice < 1 || indice > acciones.size()) return;
    QAction* a = acciones[indice - 1];
    if (a->text().contains(QStringLiteral("»"))) return;
    a->setText(QStringLiteral("» ") + a->text().trimmed());
    QAction* otra = acciones[indice == 1 ? 1 : 0];
    otra->setText(QString(otra->text()).replace(QStringLiteral("» "), QStringLiteral("  ")));
    if (menu == menuBuscar_) find_ = indice;
    else order_ = indice;
}

void XqDbGrid::setOrderBy(const QString& v) {
    orderBy_ = v;
    orden_.clear();
    ResolverOrderByGuardado();
}

QVariantList XqDbGrid::ColWidths() const {
    QVariantList l;
    for (int c = 0; c < MsFlexGrid->Cols(); ++c) l << MsFlexGrid->ColWidth(c);
    return l;
}

void XqDbGrid::setColWidths(const QVariantList& anchos) {
    // Stops at the shorter of the two, so widths saved for another number of columns still apply;
    // columns beyond the list keep theirs.
    for (int c = 0; c < anchos.size() && c < MsFlexGrid->Cols(); ++c) MsFlexGrid->SetColWidth(c, anchos[c].toInt());
}

void XqDbGrid::LeerPropiedades(const QVariantMap& g) {
    auto texto = [&](const char* n, const QString& def) { return g.contains(n) ? g.value(n).toString() : def; };
    auto entero = [&](const char* n, int def) { return g.contains(n) ? g.value(n).toInt() : def; };
    auto logico = [&](const char* n, bool def) { return g.contains(n) ? g.value(n).toBool() : def; };
    // Each property is read in its own step, so an exception in one, such as a Find outside its
    // menu, does not stop the rest.
    auto paso = [](const std::function<void()>& f) {
        try { f(); } catch (const std::exception&) {}
    };
    // Assigned directly because setSql appends a space, which would make the text grow with each
    // save and read.
    paso([&] { sql_ = texto("SQL", ""); });
    paso([&] { primaryKey_ = texto("PrimaryKey", "ID"); });
    paso([&] { setFind(entero("Find", 2)); });
    paso([&] { setOrder(entero("Order", 1)); });
    paso([&] { setAlignCommandBar(entero("AlignCommandBar", 2)); });
    paso([&] { setAlignFilterBar(entero("AlignFilterBar", 1)); });
    // The defaults for missing names differ from the initial values of the members: an empty map
    // leaves a page size of 5, not 4000.
    paso([&] { pageSize_ = entero("PageSize", 5); });
    paso([&] { anchoColFijo_ = logico("AnchoColFijo", true); });
    paso([&] { camposSel_ = texto("CamposSel", ""); });
    paso([&] { campos_ = texto("Campos", ""); });
    paso([&] { ordinalSel_ = texto("OrdinalSel", ""); });
    paso([&] { setColumnas(logico("Columnas", false)); });
    paso([&] { ocultarOrdenar_ = logico("OcultarOrdenar", false); });
    paso([&] { setOrderBy(texto("OrderBy", "")); });
    paso([&] { setOrdenSent(entero("OrdenSent", 0)); });
    paso([&] { setFormatDate(entero("FormatDate", 103)); });
}

QVariantMap XqDbGrid::GrabarPropiedades() const {
    QVariantMap g;
    g["SQL"] = sql_;
    g["PrimaryKey"] = primaryKey_;
    // These four are left out when they equal the default LeerPropiedades gives a missing name.
    // Changing a default there alone would make such a saved value read back differently.
    if (find_ != 2) g["Find"] = find_;
    if (order_ != 1) g["Order"] = order_;
    if (alignCommandBar_ != 2) g["AlignCommandBar"] = alignCommandBar_;
    if (alignFilterBar_ != 1) g["AlignFilterBar"] = alignFilterBar_;
    g["PageSize"] = pageSize_;
    g["AnchoColFijo"] = anchoColFijo_;
    g["CamposSel"] = camposSel_;
    g["Campos"] = campos_;
    g["OrdinalSel"] = ordinalSel_;
    g["Columnas"] = columnas_;
    g["OcultarOrdenar"] = ocultarOrdenar_;
    g["OrderBy"] = orderBy_;
    g["OrdenSent"] = ordenSent_;
    g["FormatDate"] = formatDate_;
    return g;
}

QString XqDbGrid::ClaveGrilla() const {
    const QString k = primaryKey_.trimmed();
    return k.isEmpty() ? QStringLiteral("ID") : k;
}
