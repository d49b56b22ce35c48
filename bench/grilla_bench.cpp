// The grid over 1,000,000 vouchers (BENCH_COMPROBANTES): the first page
// (probe and page; the count runs on the companion and is shown apart), the
// last page against a bare page read from the same end, and ten searches in
// a row, each against the grid's own statement run bare. Prints each figure
// beside its floor, the ratio, and the rows the grid holds. SQLite always;
// PostgreSQL when RENDALIA_PG names a server.

#include "entorno_bench.h"
#include "demo_bd.h"
#include "esquema_bd.h"
#include "mediana.h"
#include "recordset.h"
#include "sesion.h"
#include "xqdbgrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString kSql = "SELECT c.FECHA, c.TC, c.IDCOMPROBANTE AS Comprobante, c.NOMBRE AS Cliente, "
                     "c.IMPORTE, c.ID FROM V_MV_CPTE c ORDER BY c.ID";
constexpr int kPagina = 2000;

using ::Mediana;

double Mediana(int veces, const std::function<void()>& f) {
    std::vector<double> t;
    for (int i = 0; i < veces; ++i) {
        QElapsedTimer r;
        r.start();
        f();
        t.push_back(r.nsecsElapsed() / 1e6);
    }
    return Mediana(std::move(t));
}

// The bare page: the statement through Qt SQL, every value read.
void Bare(ConexionDatos& c, const QString& sql, const QVariantList& valores = {}) {
    QSqlQuery q(c.Base());
    q.setForwardOnly(true);
    q.prepare(c.AdaptarSQL(sql));
    for (int i = 0; i < valores.size(); ++i) q.bindValue(i, c.ValorParaEnlazar(valores[i]));
    if (!q.exec()) { std::printf("  error: %s\n", qPrintable(q.lastError().text())); return; }
    // Every value read as text, as anything that shows it must.
    const int columnas = q.record().count();
    QString t;
    while (q.next())
        for (int i = 0; i < columnas; ++i) t = q.value(i).toString();
}

long RssKb() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:")) return l.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

void Fila(const char* que, double grilla, double piso, double razon) {
    std::printf("  %-34s grilla %9.1f ms   SQL de una pagina %9.1f ms   razon %5.2f\n", que, grilla, piso, razon);
}

// Serves the window's events until the grid's count (on its companion) lands.
void EsperarCuenta(XqDbGrid& g) {
    QElapsedTimer t;
    t.start();
    while (g.CuentaPendiente() && t.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (g.CuentaPendiente()) QThread::usleep(200);
    }
}

// The grid releases a replaced page's texts on a pool thread; that work is
// over before anything else is timed (a user reads a page before the next),
// so it neither slows the bare read nor the next page.
void Sosegar() { QThreadPool::globalInstance()->waitForDone(); }

void Medir(ConexionDatos& c, const char* motor) {
    const qint64 filas = c.Escalar("SELECT COUNT(*) FROM V_MV_CPTE").toLongLong();
    std::printf("\n%s: %lld comprobantes en V_MV_CPTE, pagina de %d\n", motor, filas, kPagina);
    const long rssAntes = RssKb();
    XqDbGrid grilla;
    grilla.setPrimaryKey("ID");
    grilla.setPageSize(kPagina);
    grilla.setAnchoColFijo(true);
    const int veces = 15;

    // The first page as the user meets it: the window is free once the
    // page shows; the count lands later from the companion.
    // Each run is paired with a bare page read right after it, and the
    // ratio is the median of the pairs: the shared machine's load drifts
    // between separate series.
    std::vector<double> primeras, cuentas, bares1, pares1;
    for (int i = 0; i < veces; ++i) {
        QElapsedTimer r;
        r.start();
        grilla.setSql(kSql);
        grilla.LoadXqDBGrid();
        primeras.push_back(r.nsecsElapsed() / 1e6);
        EsperarCuenta(grilla);
        cuentas.push_back(r.nsecsElapsed() / 1e6);
        Sosegar();
        bares1.push_back(Mediana(1, [&] { Bare(c, kSql + QString(" LIMIT %1").arg(kPagina)); }));
        pares1.push_back(primeras.back() / bares1.back());
    }
    const double r1 = Mediana(pares1);
    Fila("primera pagina (la cuenta aparte)", Mediana(primeras), Mediana(bares1), r1);
    if (qEnvironmentVariable("BENCH_DETALLE") == "1") {
        // Where the first page's time goes.
        ConsultaGrilla q(c);
        q.FijarSql(kSql, "ID");
        std::printf("    sondeo %.2f ms\n", Mediana(5, [&] { q.Sondear(); }));
        std::printf("    pagina con formato %.2f ms\n", Mediana(5, [&] { q.Pagina({0, 1, 2, 3, 4, 5}, {}, {}, 0, kPagina, 0); }));
        QVariantList v;
        const QString sp = q.SentenciaPagina({0, 1, 2, 3, 4, 5}, {}, {}, 0, kPagina, v);
        std::printf("    sentencia de la grilla sola %.2f ms\n", Mediana(5, [&] { Bare(c, sp); }));
        std::printf("    recordset sin formato %.2f ms\n", Mediana(5, [&] {
            auto rs = c.AbrirRecordset(sp);
            QString t;
            for (; !rs->Fin(); rs->Siguiente()) for (int i = 0; i < 6; ++i) t = rs->Valor(i).toString();
        }));
    }
    const double bc = Mediana(3, [&] { c.Escalar("SELECT COUNT(*) FROM V_MV_CPTE"); });
    std::printf("  cuenta fuera de la ventana: llega a los %.1f ms (COUNT(*) solo %.1f ms); la ventana no la espera\n",
                Mediana(cuentas), bc);

    // The last page against a bare page read from the same end.
    const int ultima = grilla.UltimaPagina();
    const qint64 total = grilla.CantidadRegistros();
    std::vector<double> ultimas, bares2, pares2;
    int enUltima = 0;
    for (int i = 0; i < veces; ++i) {
        grilla.CargarPagina(1);
        Sosegar();
        QElapsedTimer r;
        r.start();
        grilla.CargarPagina(ultima);
        ultimas.push_back(r.nsecsElapsed() / 1e6);
        enUltima = grilla.MsFlexGrid->Rows() - 1;
        Sosegar();
        bares2.push_back(Mediana(1, [&] {
            Bare(c, kSql + " DESC LIMIT " + QString::number(enUltima));
        }));
        pares2.push_back(ultimas.back() / bares2.back());
    }
    const double r2 = Mediana(pares2);
    Fila("ultima pagina", Mediana(ultimas), Mediana(bares2), r2);
    std::printf("  (paginas %d, filas %lld, ultima pagina con %d filas)\n", ultima, total, enUltima);

    // Ten searches in a row, each against the grid's own statement run
    // bare (prepared anew each time, so the engine plans it for its values).
    // The name of the customer of the view's middle voucher: at any size a
    // customer the search finds (one it does not find is dropped, and the
    // grid shows the whole view again).
    const QString buscado =
        c.Escalar("SELECT c.NOMBRE FROM V_MV_CPTE c ORDER BY c.ID LIMIT 1 OFFSET ?", {filas / 2}).toString();
    double peor = 0;
    std::vector<double> cocientes;
    QString sentencia;
    QVariantList valores;
    grilla.Buscar(buscado); // once before, so neither side reads cold pages
    EsperarCuenta(grilla);
    for (int i = 0; i < 10; ++i) {
        grilla.Actualizar();
        EsperarCuenta(grilla);
        Sosegar();
        QElapsedTimer r;
        r.start();
        grilla.Buscar(buscado);
        const double g = r.nsecsElapsed() / 1e6;
        if (sentencia.isEmpty()) {
            sentencia = grilla.SqlConsulta() + QString(" LIMIT %1 OFFSET 0").arg(kPagina);
            valores = grilla.ValoresConsulta();
        }
        EsperarCuenta(grilla);
        Sosegar();
        const double b = Mediana(1, [&] { Bare(c, sentencia, valores); });
        cocientes.push_back(g / b);
        peor = std::max(peor, g / b);
        std::printf("  busqueda %2d: grilla %7.1f ms   misma sentencia sola %7.1f ms   razon %5.2f\n", i + 1, g, b, g / b);
    }
    std::printf("  busquedas: razon mediana %.2f, peor %.2f en 10 seguidas (encontradas %lld filas)\n",
                Mediana(cocientes), peor, grilla.CantidadRegistros());
    // The floor a search served by an index would meet: the rows its first
    // page shows, sought by key (its own statement above reads the table
    // whole where no index serves the searched column).
    QVariantList claves;
    {
        QSqlQuery q(c.Base());
        q.setForwardOnly(true);
        q.prepare(c.AdaptarSQL(sentencia));
        for (int i = 0; i < valores.size(); ++i) q.bindValue(i, c.ValorParaEnlazar(valores[i]));
        if (q.exec()) {
            const int id = q.record().indexOf("ID");
            while (id >= 0 && q.next()) claves << q.value(id);
        }
    }
    if (!claves.isEmpty()) {
        QStringList marcas;
        for (int i = 0; i < claves.size(); ++i) marcas << "?";
        const QString seek = "SELECT c.FECHA, c.TC, c.IDCOMPROBANTE AS Comprobante, c.NOMBRE AS Cliente, c.IMPORTE, "
                             "c.ID FROM V_MV_CPTE c WHERE c.ID IN (" + marcas.join(", ") + ") ORDER BY c.ID";
        Bare(c, seek, claves);
        const double s = Mediana(5, [&] { Bare(c, seek, claves); });
        const double b = Mediana(5, [&] { Bare(c, sentencia, valores); });
        std::printf("Busqueda %s: su sentencia %.2f ms / sus %lld filas por clave %.2f ms = %.2f (objetivo <= 2.00)\n",
                    motor, b, static_cast<long long>(claves.size()), s, s > 0 ? b / s : 0);
    }
    std::printf("Cociente %s grilla: primera pagina %.2f, ultima pagina %.2f, busqueda peor de 10 %.2f (objetivo <= 2.00)\n",
                motor, r1, r2, peor);
    std::printf("  memoria: la grilla tiene %d filas; RSS +%ld KB sobre el comienzo\n", grilla.MsFlexGrid->Rows() - 1,
                RssKb() - rssAntes);
}

bool Preparar(ConexionDatos& c, bool pg, const QString& carpeta) {
    c.Desconectar();
    if (!pg) {
        c.Servidor.clear();
        c.BaseDatos = carpeta + "/grilla_bench.db";
    } else {
        const QString servidor = qEnvironmentVariable("RENDALIA_PG");
        if (servidor.isEmpty()) return false;
        ConexionDatos admin;
        admin.Servidor = servidor;
        admin.Usuario = qEnvironmentVariable("RENDALIA_PG_USUARIO", "postgres");
        admin.Clave = qEnvironmentVariable("RENDALIA_PG_CLAVE");
        admin.BaseDatos = "postgres";
        if (!admin.Conectar()) return false;
        admin.Ejecutar("DROP DATABASE IF EXISTS rendalia_bench_grilla");
        admin.Ejecutar("CREATE DATABASE rendalia_bench_grilla");
        admin.Desconectar();
        c.Servidor = servidor;
        c.Usuario = qEnvironmentVariable("RENDALIA_PG_USUARIO", "postgres");
        c.Clave = qEnvironmentVariable("RENDALIA_PG_CLAVE");
        c.BaseDatos = "rendalia_bench_grilla";
    }
    if (!c.Conectar()) return false;
    c.FijarTiempoEspera(0); // generating a million rows takes longer than a command
    EsquemaBD::Actualizar(c);
    DemoBD::Cargar(c);
    QElapsedTimer r;
    r.start();
    DemoBD::CargarGrande(c, EnteroDe("BENCH_CLIENTES", 200000), EnteroDe("BENCH_COMPROBANTES", 1000000), 500);
    if (pg) c.Ejecutar("ANALYZE");
    std::printf("(datos generados en %.1f s)\n", r.elapsed() / 1000.0);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    ConexionDatos& c = gConexion();
    std::printf("Grilla sobre %d comprobantes (mediana de 15; BENCH_COMPROBANTES cambia el tamano)\n",
                EnteroDe("BENCH_COMPROBANTES", 1000000));
    if (Preparar(c, false, dir.path())) Medir(c, "SQLite");
    bool pg = false;
    try {
        pg = Preparar(c, true, dir.path());
    } catch (const std::exception& e) {
        std::printf("\nPostgreSQL: %s\n", e.what());
    }
    if (pg) Medir(c, "PostgreSQL");
    else if (qEnvironmentVariable("RENDALIA_PG").isEmpty()) std::printf("\nPostgreSQL: sin servidor (RENDALIA_PG)\n");
    c.Desconectar();
    return 0;
}
