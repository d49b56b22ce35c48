// What the operator waits for in the real window, shown and active as the
// program shows it (maximized): the route load ("&Cargar Datos >>>") and the
// save of collections ("  Grabar Cobranzas", with its banner, its log and the
// reload that follows), each timed from the click until the window has
// painted what it shows and the display server has taken it, beside the same
// work done by the library without the window (CargaRuta with no banner;
// GrabacionCobranzas and the same reload). Both sides save the same
// documents: after each save the rows it wrote are deleted again (untimed),
// so the next run finds them unpaid. The form and the library alternate
// (which goes first alternates too, after an untimed pair) and the median of
// each is compared (aims: load <= 2.00, save <= 1.30); the
// form's time per receipt should stay flat as the count grows (within 20 %).
// A route of BENCH_RUTA_VENTANA documents (500) of salesman 1 over
// BENCH_CLIENTES customers (200,000) and BENCH_COMPROBANTES vouchers
// (1,000,000); counts BENCH_RECIBOS_VENTANA (100,400: at most the route's
// unpaid documents); BENCH_VECES runs (5). SQLite always; PostgreSQL when
// RENDALIA_PG names a server; BENCH_MOTOR picks one.
//
// The platform is QT_QPA_PLATFORM's: offscreen unless set (then a screen of
// 1920x1080); under a real X server run it as
//   xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb build/bench/bench_ventana

#include "entorno_bench.h"
#include "durabilidad.h"
#include "mediana.h"
#include "carga_ruta.h"
#include "cartel.h"
#include "cobranzas_ruta.h"
#include "consultas_ruta.h"
#include "demo_bd.h"
#include "dll_display.h"
#include "esquema_bd.h"
#include "frm_cobranzas_reparto.h"
#include "grabacion_cobranzas.h"
#include "sesion.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

const QDate kDia = QDate::currentDate();
const QString kCaja = "1110100001";

// Until the window has painted what is pending and the display server has
// taken it: what the operator sees is the work's end, not the handler's.
void Asentar() {
    QCoreApplication::processEvents();
    QGuiApplication::sync();
    QCoreApplication::processEvents();
}

double Medir(const std::function<void()>& f) {
    QElapsedTimer r;
    r.start();
    f();
    return r.nsecsElapsed() / 1e6;
}

// With RENDALIA_BENCH_CONSERVAR set, the databases of an earlier run are
// used again (SQLite's in BENCH_CARPETA, else the run's temporary folder):
// one generation serves the runs on both platforms. The saves leave them as
// they were.
bool Preparar(ConexionDatos& c, Motor motor, const QTemporaryDir& dir, int ruta) {
    c.Desconectar();
    const bool conservar = !qEnvironmentVariableIsEmpty("RENDALIA_BENCH_CONSERVAR");
    if (motor == Motor::SQLite) {
        c.Servidor.clear();
        c.BaseDatos = QDir(qEnvironmentVariable("BENCH_CARPETA", dir.path())).filePath("ventana.db");
        if (conservar && QFile::exists(c.BaseDatos) && c.Conectar() && c.ExisteTabla("MV_ASIENTOS")) {
            std::printf("SQLite: base conservada %s (%s)\n", qPrintable(c.BaseDatos), qPrintable(Durabilidad(c)));
            return true;
        }
        c.Desconectar();
        QFile::remove(c.BaseDatos);
        QFile::remove(QString(c.BaseDatos).replace(".db", "_admin.db"));
    } else {
        const QString pg = qEnvironmentVariable("RENDALIA_PG");
        if (pg.isEmpty()) return false;
        ConexionDatos admin;
        admin.Servidor = c.Servidor = pg;
        admin.Usuario = c.Usuario = qEnvironmentVariable("RENDALIA_PG_USUARIO", "postgres");
        admin.Clave = c.Clave = qEnvironmentVariable("RENDALIA_PG_CLAVE");
        admin.BaseDatos = "postgres";
        if (!admin.Conectar()) return false;
        c.BaseDatos = "rendalia_bench_ventana";
        if (conservar &&
            admin.Escalar("SELECT COUNT(*) FROM pg_database WHERE datname = 'rendalia_bench_ventana'").toInt() > 0 &&
            c.Conectar() && c.ExisteTabla("MV_ASIENTOS")) {
            std::printf("PostgreSQL: base conservada (%s)\n", qPrintable(Durabilidad(c)));
            return true;
        }
        c.Desconectar();
        admin.Ejecutar("DROP DATABASE IF EXISTS rendalia_bench_ventana");
        admin.Ejecutar("CREATE DATABASE rendalia_bench_ventana");
    }
    if (!c.Conectar()) return false;
    c.FijarTiempoEspera(0); // generating a million rows takes longer than a command
    QElapsedTimer t;
    t.start();
    EsquemaBD::Actualizar(c);
    DemoBD::Cargar(c, kDia);
    // The route's customers are every twentieth: enough of them for the route.
    DemoBD::CargarGrande(c, std::max(EnteroDe("BENCH_CLIENTES", 200000), 20 * ruta),
                         EnteroDe("BENCH_COMPROBANTES", 1000000), ruta, kDia);
    c.Ejecutar("ANALYZE");
    std::printf("%s: base lista en %.1f s (%s)\n", motor == Motor::SQLite ? "SQLite" : "PostgreSQL",
                t.elapsed() / 1000.0, qPrintable(Durabilidad(c)));
    return true;
}

// The rows a save writes, known by their ids: deleted again after each run.
struct Marca {
    qint64 asientos = 0, aplicaciones = 0, cabeceras = 0;
    static qint64 Maximo(ConexionDatos& c, const QString& tabla) {
        return c.Escalar("SELECT COALESCE(MAX(ID), 0) FROM " + tabla).toLongLong();
    }
    static Marca Tomar(ConexionDatos& c) {
        return {Maximo(c, "MV_ASIENTOS"), Maximo(c, "MV_APLICACION"), Maximo(c, "V_MV_CPTE")};
    }
    void Deshacer(ConexionDatos& c) const {
        c.Ejecutar("DELETE FROM MV_ASIENTOS WHERE ID > ?", {asientos});
        c.Ejecutar("DELETE FROM MV_APLICACION WHERE ID > ?", {aplicaciones});
        c.Ejecutar("DELETE FROM V_MV_CPTE WHERE ID > ?", {cabeceras});
    }
};

void ConfigurarRuta(CargaRuta& carga) {
    carga.vendedor = "1";
    carga.fecha = kDia.toString("dd/MM/yyyy");
    carga.tcGasto = "CC";
    carga.avisos = AvisosCarga{}; // no banner: the library alone
}

DatosGrabacion Datos() {
    DatosGrabacion d;
    d.cuentaCaja = kCaja;
    d.unidadNegocio = "1";
    d.caja = "1";
    d.usuario = gSesion().usuario;
    d.vendedor = "1";
    d.fecha = kDia.toString("dd/MM/yyyy");
    return d;
}

// The operator's window, shown maximized and active as the program shows
// it, with the salesman and the date typed. One window serves every run, as
// the operator loads and saves in the same one.
class Ventana {
public:
    Ventana() {
        f.Inicializa();
        f.UNegocioActual = "1";
        gSesion().caja = "1";
        f.txtfields[1]->setText("1");
        f.txtfields[0]->setText(kDia.toString("dd/MM/yyyy"));
        // Maximized where a window manager maximizes it; a bare X server
        // (Xvfb) has none, so the window takes the screen's size itself.
        if (QScreen* s = QGuiApplication::primaryScreen()) f.setGeometry(s->availableGeometry());
        f.showMaximized();
        f.activateWindow();
        QApplication::setActiveWindow(&f);
        if (!QTest::qWaitForWindowExposed(&f)) std::printf("la ventana no llego a mostrarse\n");
        if (!QTest::qWaitForWindowActive(&f)) std::printf("la ventana no llego a estar activa\n");
        Asentar();
    }
    // "&Cargar Datos >>>" clicked, until the lists show.
    void Cargar() {
        f.CmdBuscar->click();
        Asentar();
    }
    // The cash account the save files under (untimed, after a load).
    void ElegirCaja() {
        for (int i = 0; i < f.CmbMediosDePago->count(); ++i)
            if (f.CmbMediosDePago->itemData(i).toString().mid(200).trimmed() == kCaja) f.CmbMediosDePago->setCurrentIndex(i);
    }
    // Checks the first n documents with a balance, as the operator does (each
    // check proposes the balance). Returns how many were checked.
    int Marcar(int n) {
        int marcados = 0;
        for (int i = 0; i < f.ListView1->topLevelItemCount() && marcados < n; ++i) {
            QTreeWidgetItem* item = f.ListView1->topLevelItem(i);
            const int fila = f.FilaDeItem(item);
            if (fila < 0 || f.Planilla().documentos[fila].EsTotales() ||
                f.Planilla().documentos[fila].saldo <= Moneda())
                continue;
            item->setCheckState(0, Qt::Checked);
            ++marcados;
        }
        Asentar();
        return marcados;
    }
    // "  Grabar Cobranzas" clicked, until the reloaded lists show.
    void Grabar() {
        f.CmdCobrar->click();
        Asentar();
    }
    FrmCobranzasReparto f;
};

// The same documents the window checks, from the library's own load.
CobranzasAGrabar Documentos(PlanillaRuta& p, int n) {
    int marcados = 0;
    for (int i = 0; i < p.documentos.size() && marcados < n; ++i) {
        const FilaDocumento& d = p.documentos[i];
        if (d.EsTotales() || d.saldo <= Moneda()) continue;
        p.Marcar(i, true, false); // as the window marks a check
        ++marcados;
    }
    return CobranzasAGrabarDe(p);
}

void MedirMotor(Motor motor, const QTemporaryDir& dir, const QList<int>& cantidades, int ruta, int veces) {
    const char* m = motor == Motor::SQLite ? "SQLite" : "PostgreSQL";
    ConexionDatos& c = gConexion();
    if (!Preparar(c, motor, dir, ruta)) {
        std::printf("%s: sin base (%s)\n", m, qPrintable(c.UltimoErrorConexion()));
        return;
    }
    gSesion().usuario = "CAJERO";
    auto banner = std::make_shared<Dll_Display>();
    auto conBanner = [&] { InstalarCartel(banner); };
    auto sinBanner = [] { InstalarCartel(nullptr); };
    conBanner();
    Ventana v;
    const QSize tamano = v.f.size();

    // The load, the form and the library in turn.
    std::vector<double> cargaForm, cargaLib;
    int documentos = 0;
    for (int i = 0; i < veces + 1; ++i) { // the first pair warms both up
        conBanner();
        const double tf = Medir([&] { v.Cargar(); });
        sinBanner();
        PlanillaRuta p;
        CargaRuta carga(c, p);
        ConfigurarRuta(carga);
        const double tl = Medir([&] { carga.CargarDatos(); });
        documentos = p.documentos.size() - 1;
        if (i == 0) {
            // BENCH_CAPTURA: the loaded window as painted, to look at.
            if (const QString archivo = qEnvironmentVariable("BENCH_CAPTURA"); !archivo.isEmpty()) v.f.grab().save(archivo);
            continue;
        }
        cargaForm.push_back(tf);
        cargaLib.push_back(tl);
    }
    const double cf = Mediana(cargaForm), cl = Mediana(cargaLib);

    // A session's first load through the window: the connection opened
    // again (a new session), then, as the program does once its window has
    // painted, the load's statements readied before the operator clicks;
    // beside the same first load without them readied.
    std::vector<double> primeraPreparada, primeraSola;
    for (int i = 0; i < veces; ++i)
        for (const bool preparar : {true, false}) {
            c.Desconectar();
            if (!c.Conectar()) break;
            conBanner();
            if (preparar)
                for (int paso = 0; SqlRuta::PrepararCarga(c, paso); ++paso) QCoreApplication::processEvents();
            (preparar ? primeraPreparada : primeraSola).push_back(Medir([&] { v.Cargar(); }));
        }
    std::printf("Primera carga Ventana %s: %.1f ms con sus sentencias preparadas tras pintar, %.1f ms sin ellas "
                "(sesion nueva, mediana de %d; las siguientes %.1f ms; objetivo <= 300 ms)\n",
                m, Mediana(primeraPreparada), Mediana(primeraSola), veces, cf);
    // As the operator meets it after a start: a new session and a new window
    // (its lists never filled nor fitted), readied as the program readies
    // them once painted. What only a new process pays (the fonts' first
    // shaping, the program's pages) is bench_arranque's.
    std::vector<double> primeraVentanaNueva, segundaVentanaNueva;
    for (int i = 0; i < veces; ++i) {
        c.Desconectar();
        if (!c.Conectar()) break;
        conBanner();
        Ventana nueva;
        for (int paso = 0; SqlRuta::PrepararCarga(c, paso); ++paso) QCoreApplication::processEvents();
        primeraVentanaNueva.push_back(Medir([&] { nueva.Cargar(); }));
        segundaVentanaNueva.push_back(Medir([&] { nueva.Cargar(); }));
    }
    const double pn = Mediana(primeraVentanaNueva);
    std::printf("Primera carga Ventana nueva %s: %.1f ms (sesion y ventana nuevas, mediana de %d; la segunda en esa "
                "ventana %.1f ms) / las siguientes %.1f ms = %.2f (objetivo <= 2.00)\n",
                m, pn, veces, Mediana(segundaVentanaNueva), cf, cf > 0 ? pn / cf : 0);
    std::printf("Cociente Ventana carga %s: %.2f (formulario %.1f ms / biblioteca %.1f ms, %d documentos, ventana "
                "%dx%d en %s, objetivo <= 2.00)\n",
                m, cl > 0 ? cf / cl : 0, cf, cl, documentos, tamano.width(), tamano.height(),
                qPrintable(QGuiApplication::platformName()));

    std::map<int, double> porRecibo, porReciboLib;
    for (int n : cantidades) {
        std::vector<double> form, lib;
        int grabados = 0;
        auto porVentana = [&] {
            conBanner();
            v.Cargar();
            v.ElegirCaja();
            grabados = v.Marcar(n);
            const Marca marca = Marca::Tomar(c);
            const double t = Medir([&] { v.Grabar(); });
            if (v.f.HayError) std::printf("%s: el formulario no grabo todo\n", m);
            marca.Deshacer(c);
            return t;
        };
        auto porBiblioteca = [&] {
            sinBanner();
            PlanillaRuta p;
            CargaRuta carga(c, p);
            ConfigurarRuta(carga);
            carga.CargarDatos();
            const CobranzasAGrabar docs = Documentos(p, n);
            const Marca marca = Marca::Tomar(c);
            const double t = Medir([&] {
                GrabacionCobranzas g(c, Datos());
                const ResultadoGrabacion r = g.Grabar(docs);
                if (r.HayError()) std::printf("%s: la biblioteca no grabo todo\n", m);
                PlanillaRuta otra;
                CargaRuta recarga(c, otra);
                ConfigurarRuta(recarga);
                recarga.CargarDatos();
            });
            marca.Deshacer(c);
            return t;
        };
        // The first pair warms both up; then the side that goes first
        // alternates, so that neither always meets the database just after
        // the other's rows were deleted or the other's load.
        for (int i = 0; i < veces + 1; ++i) {
            double tf, tl;
            if (i % 2 == 0) {
                tf = porVentana();
                tl = porBiblioteca();
            } else {
                tl = porBiblioteca();
                tf = porVentana();
            }
            if (i == 0) continue;
            form.push_back(tf);
            lib.push_back(tl);
        }
        const double tf = Mediana(form), tl = Mediana(lib);
        porRecibo[n] = grabados > 0 ? tf / grabados : 0;
        porReciboLib[n] = grabados > 0 ? tl / grabados : 0;
        std::printf("Cociente Ventana grabacion %s/%d: %.2f (formulario %.1f ms / biblioteca %.1f ms, %.2f ms por "
                    "recibo, objetivo <= 1.30)\n",
                    m, grabados, tl > 0 ? tf / tl : 0, tf, tl, porRecibo[n]);
    }
    if (porRecibo.size() > 1) {
        // The library's own spread beside it: what the disk and the machine
        // add to both sides is not the window's.
        const auto extremos = [](const std::map<int, double>& t) {
            double menor = 1e300, mayor = 0;
            for (const auto& [n, v] : t) menor = std::min(menor, v), mayor = std::max(mayor, v);
            return std::pair{menor, mayor};
        };
        const auto [menor, mayor] = extremos(porRecibo);
        const auto [menorLib, mayorLib] = extremos(porReciboLib);
        std::printf("Crecimiento Ventana %s: por recibo de %.2f a %.2f ms (%.2f, objetivo <= 1.20; la biblioteca de %.2f "
                    "a %.2f ms, %.2f)\n",
                    m, menor, mayor, menor > 0 ? mayor / menor : 0, menorLib, mayorLib,
                    menorLib > 0 ? mayorLib / menorLib : 0);
    }
    v.f.hide();
    InstalarCartel(nullptr);
    c.Desconectar();
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir dir;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Offscreen, with a screen the size of an operator's: the window is
        // maximized on it.
        QFile pantalla(dir.filePath("pantalla.json"));
        if (pantalla.open(QIODevice::WriteOnly))
            pantalla.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080,
                              "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        pantalla.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + pantalla.fileName()).toLocal8Bit());
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    qputenv("RENDALIA_DATOS", dir.filePath("datos").toLocal8Bit());
    qputenv("TEMP", dir.path().toLocal8Bit());
    const int ruta = EnteroDe("BENCH_RUTA_VENTANA", 500), veces = EnteroDe("BENCH_VECES", 5);
    QList<int> cantidades;
    for (const QString& t : qEnvironmentVariable("BENCH_RECIBOS_VENTANA", "100,400").split(u',', Qt::SkipEmptyParts))
        if (t.trimmed().toInt() > 0) cantidades << t.trimmed().toInt();
    if (QScreen* s = QGuiApplication::primaryScreen())
        std::printf("Plataforma %s, pantalla %dx%d\n", qPrintable(QGuiApplication::platformName()), s->size().width(),
                    s->size().height());
    const QString solo = qEnvironmentVariable("BENCH_MOTOR");
    for (Motor motor : {Motor::SQLite, Motor::PostgreSQL}) {
        const QString nombre = motor == Motor::SQLite ? "SQLite" : "PostgreSQL";
        if (solo.isEmpty() || solo.compare(nombre, Qt::CaseInsensitive) == 0)
            MedirMotor(motor, dir, cantidades, ruta, veces);
    }
    return 0;
}
