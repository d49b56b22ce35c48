// Creates or upgrades a database and fills it with the demo company;
// --grande adds the benchmark-sized data set.
//   rendalia-demo [--servidor S] [--base B] [--usuario U] [--clave C]
//                 [--del-dia] [--grande] [--clientes N] [--comprobantes N]
//                 [--ruta N] [--articulos N]
// --del-dia (SQLite): a demo made on an earlier day is kept aside under its
// day and a new one is made, so that its routes are today's.

#include "demo_bd.h"
#include "esquema_bd.h"

#include <QCoreApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOptions({{"servidor", "Servidor (vacio: SQLite)", "s", ""},
                  {"base", "Base de datos", "b", "rendalia_demo"},
                  {"usuario", "Usuario de la base", "u", ""},
                  {"clave", "Clave de la base (o RENDALIA_CLAVE_BD)", "c", ""},
                  {"del-dia", "SQLite: guarda aparte una demo de otro dia y crea la de hoy"},
                  {"grande", "Agrega el conjunto grande"},
                  {"clientes", "Clientes del conjunto grande", "n", "200000"},
                  {"comprobantes", "Comprobantes del conjunto grande", "n", "1000000"},
                  {"ruta", "Documentos de la ruta de hoy", "n", "500"},
                  {"articulos", "Articulos del conjunto grande", "n", "100000"}});
    p.process(app);

    ConexionDatos c;
    c.Servidor = p.value("servidor");
    c.BaseDatos = p.value("base");
    // The database login defaults to the database's own name.
    c.Usuario = p.value("usuario").isEmpty() ? c.BaseDatos : p.value("usuario");
    c.Clave = p.value("clave").isEmpty() ? qEnvironmentVariable("RENDALIA_CLAVE_BD", c.BaseDatos) : p.value("clave");
    if (!c.Conectar()) {
        std::fprintf(stderr, "No se pudo conectar: %s\n", qPrintable(c.UltimoErrorConexion()));
        return 1;
    }
    try {
        QElapsedTimer reloj;
        reloj.start();
        if (p.isSet("del-dia")) {
            const DemoBD::Renovacion r = DemoBD::GuardarDemoAnterior(c);
            using R = DemoBD::Renovacion::Resultado;
            if (r.resultado == R::Guardada)
                std::printf("La demo del %s quedo en %s; se crea la de hoy.\n", qPrintable(r.dia.toString("dd/MM/yyyy")),
                            qPrintable(r.guardada));
            else if (r.resultado == R::EnUso)
                std::printf("La demo del %s esta abierta en otro programa: queda como esta, con sus repartos de ese "
                            "dia.\n",
                            qPrintable(r.dia.toString("dd/MM/yyyy")));
        }
        EsquemaBD::Actualizar(c);
        DemoBD::Cargar(c);
        DemoBD::CargarVisor(c);
        DemoBD::CargarRecibos(c);
        DemoBD::CargarDesglose(c);
        DemoBD::CargarDivisas(c);
        if (p.isSet("grande"))
            DemoBD::CargarGrande(c, p.value("clientes").toInt(), p.value("comprobantes").toInt(), p.value("ruta").toInt(),
                                 QDate::currentDate(), p.value("articulos").toInt());
        std::printf("Base %s lista (esquema %d) en %.1f s\n", qPrintable(c.BaseDatos), EsquemaBD::VersionActual(c),
                    reloj.elapsed() / 1000.0);
    } catch (const ErrorBaseDatos& e) {
        std::fprintf(stderr, "Error: %s\n", qPrintable(e.error().descripcion));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Error: %s\n", e.what());
        return 1;
    }
    return 0;
}
