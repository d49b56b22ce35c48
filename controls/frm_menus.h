#pragma once
// The family's popup menus, built from one table into QMenus. An opener pops
// a menu and reads PRespuesta, the reply word the chosen item left there.
// Each action carries its reply word in its data. Emergente() clears the
// word before popping, so no opener acts on a word left by an earlier popup.

#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>

class QAction;
class QMenu;

class FrmMenus : public QWidget {
public:
    explicit FrmMenus(QWidget* padre = nullptr);

    QString PRespuesta;

    QMenu* Menu(const QString& nombre) const;          // a top-level menu or a submenu
    QAction* Accion(const QString& nombre) const;      // an item by its control name
    QStringList Menus() const { return orden_; }       // top-level menus in the form's order

    // Item arrays: element 0 is the placeholder; added elements follow the
    // last one, in the same menu. Loaded elements stay until removed.
    QList<QAction*> Elementos(const QString& arreglo) const;
    QAction* AgregarElemento(const QString& arreglo, const QString& caption, const QString& tag = QString());
    void QuitarElementos(const QString& arreglo);       // all but the placeholder

    void Salir() { hide(); }
    // Clears PRespuesta, pops the menu and returns the word it left.
    QString Emergente(const QString& menu, const QPoint& posicion);

    // How a menu is popped: QMenu::exec by default; tests choose the item.
    static std::function<QAction*(QMenu&, const QPoint&)>& MostrarMenu();

private:
    static const char* Tabla();
    void Construir();
    void Elegir(QAction* accion);

    QHash<QString, QMenu*> menus_;
    QHash<QString, QAction*> acciones_;
    QHash<QString, QList<QAction*>> arreglos_;
    QStringList orden_;
};
