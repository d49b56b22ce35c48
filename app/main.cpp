// Rendalia: settles the collections of a delivery route.

#include "dialogos_qt.h"
#include "esquema_bd.h"
#include "sesion.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Rendalia");
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    InstalarDialogos(std::make_shared<DialogosQt>());
    MsgBox("Rendalia: la base de datos esta lista. El formulario principal llega con la proxima version.",
           Estilo::Informacion, "Rendalia");
    return 0;
}
