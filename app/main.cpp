// Rendalia: settles the collections of a delivery route. Started with the
// session string on its command line (see README).

#include "dialogos_qt.h"
#include "dll_display.h"
#include "esquema_bd.h"
#include "frm_cobranzas_reparto.h"
#include "frm_acceso.h"
#include "frm_cons_cpte_vtas_detalle.h"
#include "inicio.h"
#include "lanzador.h"
#include "lib_clscons3.h"
#include "menu_exes.h"
#include "motor_reportes_qt.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Rendalia");
    QApplication::setApplicationVersion(RENDALIA_VERSION);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    InstalarDialogos(std::make_shared<DialogosQt>());
    InstalarCartel(std::make_shared<Dll_Display>());
    InstalarDialogoAcceso(std::make_shared<DialogoAccesoQt>());
    InstalarMotorReportesQt();
    // An existing database is brought up to the program's schema on opening.
    InstalarPreparacionBase([](ConexionDatos& c) { EsquemaBD::Actualizar(c); });
    // The look-ups: session, query-mask file and its defaults.
    InstalarPreparacionConsultas(PreparaConsultas);
    FijarLanzadorProgramas(MenuExes);
    // The voucher detail viewer the closing report opens; its repeat of the
    // start-up answers through the Qt boxes and never ends the program.
    visor::InstalarVisorDetalle(std::make_shared<DialogosQt>());

    FrmCobranzasReparto forma;
    if (!forma.Cargar()) return 1;
    forma.showMaximized();
    return app.exec();
}
