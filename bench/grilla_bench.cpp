// The grid over 1,000,000 vouchers: the first page (probe, count and page),
// the last page and a search, each against the bare SQL of one page of the
// same query run through the driver. Prints each figure beside its floor,
// the ratio, and the rows the grid holds. SQLite always; PostgreSQL when
// RENDALIA_PG names a server.

#include "demo_bd.h"
#include "esquema_bd.h"
#include "recordset.h"
#include "sesion.h"
#include "xqdbgrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString kSql = "SELECT c.FECHA, c.TC, c.IDCOMPROBANTE AS Comprobante, c.NOMBRE AS Cliente, "
                     "c.IMPORTE, c.ID FROM V_MV_CPTE c ORDER BY c.ID";
constexpr int kPagina = 2000;

double Mediana(int veces, const std::function<void()>& f) {
    std::vector<double> t;
    for (int i = 0; i < veces; ++i) {
        QElapsedTimer r;
        r.start();
        f();
        t.push_back(r.nsecsElapsed() / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// The bare page: the statement through Qt SQL, every value read.
void Bare(ConexionDatos& c, const QString& sql, const QVariantList& valores = {}) {
    QSqlQuery q(c.Base());
    q.setForwardOnly(true);
    q.prepare(c.AdaptarSQL(sql));
    for (int i = 0; i < valores.size(); ++i) q.bindValue(i, c.ValorParaEnlazar(valores[i]));
    if (!q.exec()) { std::printf("  error: %s\n", qPrintable(q.lastError().text())); return; }
    long n = 0;
    while (q.next())
        for (int i = 0; i < 6; ++i) n += q.value(i).isNull() ? 0 : 1;
    (void)n;
}

long RssKb() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:")) return l.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

void Fila(const char* que, double grilla, double piso) {
    std::printf("  %-34s grilla %9.1f ms   SQL de una pagina %9.1f ms   razon %5.2f\n", que, grilla, piso, grilla / piso);
}

void Medir(ConexionDatos& c, const char* motor) {
    std::printf("\n%s: %lld comprobantes en V_MV_CPTE, pagina de %d\n", motor,
                c.Escalar("SELECT COUNT(*) FROM V_MV_CPTE").toLongLong(), kPagina);
    const long rssAntes = RssKb();
    XqDbGrid grilla;
    grilla.setPrimaryKey("ID");
    grilla.setPageSize(kPagina);
    grilla.setAnchoColFijo(true);
    const int veces = 5;

    const double g1 = Mediana(veces, [&] {
        grilla.setSql(kSql);
        grilla.LoadXqDBGrid();
    });
    const double b1 = Mediana(veces, [&] { Bare(c, kSql + QString(" LIMIT %1").arg(kPagina)); });
    Fila("primera pagina (la cuenta sigue)", g1, b1);
    if (qEnvironmentVariable("BENCH_DETALLE") == "1") {
        ConsultaGrilla q(c);
        q.FijarSql(kSql, "ID");
        std::printf("    sondeo %.1f ms\n", Mediana(3, [&] { q.Sondear(); }));
        std::printf("    cuenta %.1f ms\n", Mediana(3, [&] { q.Contar({}); }));
        std::printf("    pagina %.1f ms\n", Mediana(3, [&] { q.Pagina({0, 1, 2, 3, 4, 5}, {}, {}, 0, kPagina, 0); }));
        QVariantList v;
        const QString sp = q.SentenciaPagina({0, 1, 2, 3, 4, 5}, {}, {}, 0, kPagina, v);
        std::printf("    sentencia de la grilla, bare %.1f ms\n", Mediana(3, [&] { Bare(c, sp); }));
        std::printf("    recordset sin formato %.1f ms\n", Mediana(3, [&] {
            auto rs = c.AbrirRecordset(sp);
            long n = 0;
            for (; !rs->Fin(); rs->Siguiente()) for (int i = 0; i < 6; ++i) n += rs->Valor(i).isNull() ? 0 : 1;
        }));
    }

    const int ultima = grilla.UltimaPagina();
    const qint64 total = grilla.CantidadRegistros();
    const double g2 = Mediana(veces, [&] {
        grilla.CargarPagina(1);
        grilla.CargarPagina(ultima);
    }) - Mediana(veces, [&] {
        grilla.CargarPagina(ultima);
        grilla.CargarPagina(1);
    }) / 2;
    const double b2 = Mediana(veces, [&] {
        Bare(c, kSql + QString(" LIMIT %1 OFFSET %2").arg(kPagina).arg(qint64(ultima - 1) * kPagina));
    });
    Fila("ultima pagina", g2, b2);
    std::printf("  (paginas %d, filas %lld, ultima pagina con %d filas)\n", ultima, total,
                grilla.MsFlexGrid->Rows() - 1);

    const QString buscado = "CLIENTE 12345";
    const double g3 = Mediana(veces, [&] {
        grilla.Actualizar();
        grilla.Buscar(buscado);
    }) - Mediana(veces, [&] { grilla.Actualizar(); });
    const FiltroGrilla& f = grilla.Filtro();
    QString filtrada = "SELECT c.FECHA, c.TC, c.IDCOMPROBANTE AS Comprobante, c.NOMBRE AS Cliente, c.IMPORTE, c.ID "
                       "FROM V_MV_CPTE c WHERE ";
    QStringList conds{"UPPER(CAST(c.FECHA AS VARCHAR(4000))) LIKE UPPER(?)", "UPPER(CAST(c.TC AS VARCHAR(4000))) LIKE UPPER(?)",
                      "UPPER(CAST(c.IDCOMPROBANTE AS VARCHAR(4000))) LIKE UPPER(?)",
                      "UPPER(CAST(c.NOMBRE AS VARCHAR(4000))) LIKE UPPER(?)",
                      "UPPER(CAST(c.IMPORTE AS VARCHAR(4000))) LIKE UPPER(?)", "UPPER(CAST(c.ID AS VARCHAR(4000))) LIKE UPPER(?)"};
    QVariantList vals;
    for (int i = 0; i < conds.size(); ++i) vals << "%" + buscado + "%";
    filtrada += "(" + conds.join(" OR ") + ") ORDER BY c.ID LIMIT " + QString::number(kPagina);
    const double b3 = Mediana(veces, [&] { Bare(c, filtrada, vals); });
    Fila("busqueda en todas las paginas", g3, b3);
    std::printf("  (encontradas %lld filas; filtro: %s)\n", grilla.CantidadRegistros(), qPrintable(f.Texto().left(60)));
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
    DemoBD::CargarGrande(c, 200000, 1000000, 500);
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
    std::printf("Grilla sobre 1.000.000 de comprobantes (mediana de 5)\n");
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
