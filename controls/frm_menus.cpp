/*
 * Builds the popup menus from the text table and turns the chosen item into a reply word.
 * Construir() runs once, in the constructor, and files the menus, items and item arrays under
 * their names; what an item does is kept in properties on its action. When an item is triggered,
 * Elegir() reads those properties and writes PRespuesta, which Emergente() returns after the popup
 * closes. Items added later copy the properties of their array's placeholder, so Elegir() treats
 * them like the ones from the table.
 */
#include "frm_menus.h"

#include <QAction>
#include <QMenu>

namespace {
// What choosing an item does, kept in the action's properties.
const char* kTipo = "tipoMenu";       // "palabra", "nada", "tag", "caption"
const char* kSalir = "saleMenu";
const char* kMarca = "marcaMenu";
const char* kArreglo = "arregloMenu";
}

FrmMenus::FrmMenus(QWidget* padre) : QWidget(padre) {
    setObjectName("FrmMenus");
    Construir();
    PRespuesta.clear();
}

// Hands out a reference to one function shared by all FrmMenus objects, so assigning to it changes
// how every one of them pops its menus.
std::function<QAction*(QMenu&, const QPoint&)>& FrmMenus::MostrarMenu() {
    static std::function<QAction*(QMenu&, const QPoint&)> f = [](QMenu& m, const QPoint& p) { return m.exec(p); };
    return f;
}

// Reads the table line by line, keeping the top-level menu in superior and the open submenus in
// pila. The table must start with an M line, since other lines need a menu to go into, and each
// "<" must close an open ">". Fields missing at the end of a line read as empty, which is how a
// separator without flags is accepted.
void FrmMenus::Construir() {
    QMenu* superior = nullptr;
    QList<QMenu*> pila;
    const QStringList lineas = QString::fromUtf8(Tabla()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& linea : lineas) {
        const QStringList c = linea.split(u'|');
        const QString clase = c.value(0);
        // Items go to the innermost open submenu, or to the top-level menu when none is open.
        QMenu* actual = pila.isEmpty() ? superior : pila.last();
        if (clase == "M") {
            superior = new QMenu(c.value(2), this);
            superior->setObjectName(c.value(1));
            menus_.insert(c.value(1), superior);
            orden_ << c.value(1);
            pila.clear();
        } else if (clase == ">") {
            QMenu* sub = actual->addMenu(c.value(2));
            sub->setObjectName(c.value(1));
            sub->menuAction()->setObjectName(c.value(1));
            menus_.insert(c.value(1), sub);
            // A submenu's header is filed as an item too, so Accion() can find it, for instance to
            // hide or disable it.
            acciones_.insert(c.value(1), sub->menuAction());
            pila << sub;
        } else if (clase == "<") {
            pila.removeLast();
        } else if (clase == "-") {
            QAction* sep = actual->addSeparator();
            sep->setVisible(!c.value(1).contains(u'H'));
        } else {
            const QString nombre = c.value(1), accion = c.value(3), marcas = c.value(4);
            QAction* a = actual->addAction(c.value(2));
            a->setObjectName(nombre);
            a->setVisible(!marcas.contains(u'H'));
            if (marcas.contains(u'C') || marcas.contains(u'K')) a->setCheckable(true);
            a->setChecked(marcas.contains(u'C'));
            a->setProperty(kSalir, marcas.contains(u'S'));
            a->setProperty(kMarca, marcas.contains(u'K'));
            if (clase == "A") {
                a->setProperty(kTipo, accion == "caption" ? "caption" : "tag");
                a->setProperty(kArreglo, nombre);
                a->setData(QString());   // placeholders carry no tag
                arreglos_[nombre] << a;
            } else if (accion == ".") {
                a->setProperty(kTipo, "nada");
            } else {
                a->setProperty(kTipo, "palabra");
                // Cuts the leading "=": "=Eliminar" stores "Eliminar", and a lone "=" stores an
                // empty word.
                a->setData(accion.mid(1));
            }
            acciones_.insert(nombre, a);
            connect(a, &QAction::triggered, this, [this, a] { Elegir(a); });
        }
    }
}

// An item of type "nada" leaves PRespuesta untouched and at most hides the form. The others store
// their trimmed caption or the word in their data.
void FrmMenus::Elegir(QAction* a) {
    const QString tipo = a->property(kTipo).toString();
    if (tipo == "nada") {
        if (a->property(kSalir).toBool()) Salir();
        return;
    }
    // Qt has already flipped a checkable item by the time it reports it as triggered, so choosing
    // a checked one has just unchecked it; this puts the mark back.
    if (a->property(kMarca).toBool()) a->setChecked(true);
    PRespuesta = tipo == "caption" ? a->text().trimmed() : a->data().toString();
    if (a->property(kSalir).toBool()) Salir();
}

QMenu* FrmMenus::Menu(const QString& nombre) const { return menus_.value(nombre); }

QAction* FrmMenus::Accion(const QString& nombre) const { return acciones_.value(nombre); }

QList<QAction*> FrmMenus::Elementos(const QString& arreglo) const { return arreglos_.value(arreglo); }

// Finds the menu that holds the array's last element and inserts the new one right after it. In
// MNU_EmergenteIII the first technician goes between the placeholder and the separator, the second
// after the first. Returns null for an unknown array. The new action is filed under its array
// only, so Accion() does not find it.
QAction* FrmMenus::AgregarElemento(const QString& arreglo, const QString& caption, const QString& tag) {
    auto it = arreglos_.find(arreglo);
    if (it == arreglos_.end() || it->isEmpty()) return nullptr;
    QAction* ultimo = it->last();
    QAction* cero = it->first();
    QMenu* menu = nullptr;
    for (QMenu* m : menus_)
        if (m->actions().contains(ultimo)) menu = m;
    if (!menu) return nullptr;
    const QList<QAction*> lista = menu->actions();
    const int pos = lista.indexOf(ultimo);
    // Null when the last element also ends the menu; insertAction() then appends.
    QAction* antes = pos + 1 < lista.size() ? lista.at(pos + 1) : nullptr;
    auto* a = new QAction(caption, menu);
    a->setData(tag);
    for (const char* p : {kTipo, kSalir, kMarca, kArreglo}) a->setProperty(p, cero->property(p));
    menu->insertAction(antes, a);
    it->append(a);
    connect(a, &QAction::triggered, this, [this, a] { Elegir(a); });
    return a;
}

// Deletes from the end down to element 0, which must survive because AgregarElemento() needs it
// for both position and properties. Deleting an action takes it out of its menu and leaves
// pointers obtained earlier invalid. An unknown array is ignored.
void FrmMenus::QuitarElementos(const QString& arreglo) {
    auto it = arreglos_.find(arreglo);
    if (it == arreglos_.end()) return;
    while (it->size() > 1) delete it->takeLast();
}

// An empty result has several causes: an unknown menu name, a popup closed without a choice, an
// item with an empty word or one that does nothing. The opener cannot tell them apart.
QString FrmMenus::Emergente(const QString& menu, const QPoint& posicion) {
    PRespuesta.clear();
    if (QMenu* m = Menu(menu)) MostrarMenu()(*m, posicion);
    return PRespuesta;
}
