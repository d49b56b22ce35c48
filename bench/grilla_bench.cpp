// The grid over 1,000,000 vouchers (BENCH_COMPROBANTES), shown and active:
// the first page (probe and page; the count runs on the companion and is
// shown apart) and the last page, each against a bare page read from the same
// end (aim: 2 times), and each search the grid offers, rare texts and common
// words, a number, a CUIT's fragment, two letters, a whole voucher number
// with its letter, short numbers and texts of one and two characters found
// or not in every column, and searches of the view sorted by the
// customer's name, each line naming its text (from the Enter key, the text
// already typed, until the page is painted; aim: 50 ms), beside an
// index seek of the rows of its first page. Prints each figure beside its
// floor, the ratio, and the rows the grid holds. SQLite always, its
// database analysed as the program leaves its own; PostgreSQL when
// RENDALIA_PG names a server, analysed. BENCH_ESCRITURAS=1 measures instead
// what the short texts' fragments cost a write (escrituras_grilla.h).

#include "entorno_bench.h"
#include "escrituras_grilla.h"
#include "demo_bd.h"
#include "esquema_bd.h"
#include "mediana.h"
#include "recordset.h"
#include "sesion.h"
#include "xqdbgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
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
// What an operator waits for a search at most, from the Enter key until the
// page shows, whatever it finds: no "contains" index serves a common word as
// fast as a key read of the same rows, so the aim is a time, not a ratio.
constexpr double kObjetivoBusquedaMs = 50;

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

// Binds, runs and reads every value as text, as anything that shows it must.
void Leer(ConexionDatos& c, QSqlQuery& q, const QVariantList& valores) {
    for (int i = 0; i < valores.size(); ++i) q.bindValue(i, c.ValorParaEnlazar(valores[i]));
    if (!q.exec()) { std::printf("  error: %s\n", qPrintable(q.lastError().text())); return; }
    const int columnas = q.record().count();
    QString t;
    while (q.next())
        for (int i = 0; i < columnas; ++i) t = q.value(i).toString();
    q.finish();
}

// The bare page: the statement through Qt SQL, prepared for this read.
void Bare(ConexionDatos& c, const QString& sql, const QVariantList& valores = {}) {
    QSqlQuery q(c.Base());
    q.setForwardOnly(true);
    q.prepare(c.AdaptarSQL(sql));
    Leer(c, q, valores);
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

struct Caso {
    QByteArray que;
    QString columna, texto;
    QString ordenPor = {}; // sorted by this column, descending, before the search ("" the host's order)
};

Caso Todas(const QString& texto) { return {"todas las columnas", "Todos", texto}; }

// Texts of the view's middle voucher, so that each search finds rows at any
// size; then the common words an operator types, each filling a page of
// thousands of rows, the first digits of a number (its branch and the
// number's start), which thousands of vouchers share, and a digit in every
// column: a voucher number as typed (branch and the number's first digits),
// a CUIT's fragment, a two-letter text, a whole voucher number with its
// letter, and a short number (four digits, one) that amounts, keys and
// voucher numbers hold alike; then texts of one and two characters, which
// hold no trigram: two that no row holds ("A1" and "ZQ": a letter and a
// digit, two letters), one character no row holds ("#"), and a two-digit
// number that most rows hold ("15"). Each line names its text.
std::vector<Caso> Casos(ConexionDatos& c, qint64 filas) {
    const auto medio = c.AbrirRecordset("SELECT c.NOMBRE, c.IDCOMPROBANTE, c.FECHA FROM V_MV_CPTE c ORDER BY c.ID "
                                        "LIMIT 1 OFFSET ?", {filas / 2});
    const QString fechaMedia = FechaHoraDeVariant(medio->Valor(2)).date().toString("dd/MM/yyyy");
    const QString nombre = medio->Valor(0).toString(), numero = medio->Valor(1).toString();
    // A whole number with the letter "A" (the one "NaN" holds), from the middle on.
    const QString conLetraA = c.Escalar("SELECT c.IDCOMPROBANTE FROM V_MV_CPTE c WHERE c.ID >= (SELECT d.ID FROM "
                                        "V_MV_CPTE d ORDER BY d.ID LIMIT 1 OFFSET ?) AND c.LETRA = 'A' ORDER BY c.ID "
                                        "LIMIT 1",
                                        {filas / 2})
                                  .toString();
    return {{"cliente contiene su nombre", "Cliente", nombre},
            {"comprobante contiene su numero", "Comprobante", numero.mid(4, 8)},
            {"fecha igual", "FECHA", fechaMedia},
            Todas(nombre),
            {"cliente contiene RUIZ", "Cliente", "RUIZ"},
            {"cliente contiene COMERCIAL", "Cliente", "COMERCIAL"},
            {"cliente contiene PARRILLA", "Cliente", "PARRILLA"},
            Todas("RUIZ"),
            {"comprobante, prefijo del numero", "Comprobante", numero.left(7)},
            Todas(numero.left(8)),
            Todas("30-7"),
            Todas("LA"),
            Todas(conLetraA.isEmpty() ? numero : conLetraA),
            Todas("1500"),
            // Three zeros: in the amounts' text (10000, 2000), the keys and
            // the branch's first numbers, one voucher in eight.
            Todas("000"),
            {"importe contiene", "IMPORTE", "000"},
            Todas("7"),
            Todas("A1"),
            Todas("ZQ"),
            Todas("#"),
            Todas("15"),
            {"cliente contiene", "Cliente", "ZQ"},
            // The branch's first numbers (its keys from a tenth of the table
            // on), and the same and a common word sorted by the customer's name.
            {"comprobante, prefijo del numero", "Comprobante", "0099000"},
            Todas("00990000"),
            {"comprobante, prefijo, por Cliente", "Comprobante", "0099000", "Cliente"},
            {"comprobante, prefijo del medio, por Cliente", "Comprobante", numero.left(7), "Cliente"},
            {"todas las columnas, por Cliente", "Todos", "00990000", "Cliente"},
            {"cliente contiene RUIZ, por Cliente", "Cliente", "RUIZ", "Cliente"}};
}

// The view sorted by `columna`, descending, as the operator sorts it: a cell
// of that column made current, then the descending image.
void Ordenar(XqDbGrid& g, const QString& columna) {
    const int col = g.IndexColGrid(columna, g.MsFlexGrid);
    if (g.MsFlexGrid->Rows() > 1) g.MsFlexGrid->SetRow(1);
    g.MsFlexGrid->SetCol(col);
    g.ImgOrdenDesc_Click();
}

void Medir(ConexionDatos& c, const char* motor) {
    const qint64 filas = c.Escalar("SELECT COUNT(*) FROM V_MV_CPTE").toLongLong();
    std::printf("\n%s: %lld comprobantes en V_MV_CPTE, pagina de %d\n", motor, filas, kPagina);
    const long rssAntes = RssKb();
    XqDbGrid grilla;
    grilla.setPrimaryKey("ID");
    grilla.setPageSize(kPagina);
    grilla.setAnchoColFijo(true);
    // Shown and active, as the operator meets it: what paints or moves the
    // focus while a page loads costs here as it does on a desk.
    grilla.resize(1000, 700);
    grilla.show();
    QApplication::setActiveWindow(&grilla);
    QCoreApplication::processEvents();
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

    // The whole view sorted by the customer's name, from the click on the
    // descending image until the page is painted, and back to the host's order.
    {
        std::vector<double> orden;
        for (int i = 0; i < 7; ++i) {
            grilla.CargarPagina(1);
            grilla.ImgOrdenN_Click();
            EsperarCuenta(grilla);
            Sosegar();
            QElapsedTimer r;
            r.start();
            Ordenar(grilla, "Cliente");
            grilla.repaint();
            orden.push_back(r.nsecsElapsed() / 1e6);
        }
        std::printf("  orden de toda la vista por Cliente, descendente: %.1f ms hasta la pagina pintada\n", Mediana(orden));
        grilla.ImgOrdenN_Click();
    }

    // The searches the grid offers, each against an index seek of the rows
    // its first page shows (same columns and order, read by key): what a
    // search served by an index costs at least.
    const std::vector<Caso> casos = Casos(c, filas);
    double peor = 0, masLenta = 0;
    QByteArray cualMasLenta;
    auto* filtro = grilla.findChild<QComboBox*>("CboFiltroCampo");
    auto* campo = grilla.findChild<QLineEdit*>("txtBuscar");
    // BENCH_BUSQUEDAS="0099000|RUIZ": only the searches of those texts.
    const QStringList soloTextos = qEnvironmentVariable("BENCH_BUSQUEDAS").split(u'|', Qt::SkipEmptyParts);
    for (const Caso& caso : casos) {
        if (!soloTextos.isEmpty() && !soloTextos.contains(caso.texto)) continue;
        grilla.Actualizar(); // each search on its own, not narrowing the last
        EsperarCuenta(grilla);
        if (!caso.ordenPor.isEmpty()) Ordenar(grilla, caso.ordenPor);
        filtro->setCurrentText(caso.columna);
        grilla.Buscar(caso.texto); // once before, so neither side reads cold pages
        EsperarCuenta(grilla);
        // The floor: the first page's keys sought by the key's index.
        QVariantList claves;
        {
            QSqlQuery q(c.Base());
            q.setForwardOnly(true);
            q.prepare(c.AdaptarSQL(grilla.SqlConsulta() + QString(" LIMIT %1").arg(kPagina)));
            for (int i = 0; i < grilla.ValoresConsulta().size(); ++i)
                q.bindValue(i, c.ValorParaEnlazar(grilla.ValoresConsulta()[i]));
            if (q.exec()) {
                const int id = q.record().indexOf(c.motor() == Motor::PostgreSQL ? "id" : "ID");
                while (id >= 0 && q.next()) claves << q.value(id);
            }
        }
        const qint64 encontradas = grilla.CantidadRegistros();
        if (qEnvironmentVariable("BENCH_DETALLE") == "1") {
            QStringList v;
            for (const QVariant& x : grilla.ValoresConsulta()) v << x.toString();
            std::printf("    %s\n      valores: %s\n", qPrintable(grilla.SqlConsulta()), qPrintable(v.join(" | ")));
        }
        QString seek;
        QVariantList valoresSeek;
        if (c.motor() == Motor::PostgreSQL) {
            // One list bound, each key sought through the key's index (a
            // list of thousands of parameters costs more to plan than to
            // read, and "= ANY(array)" of thousands is read by a walk).
            QStringList t;
            for (const QVariant& k : claves) t << k.toString();
            seek = "WHERE c.ID IN (SELECT CAST(unnest(string_to_array(?, ',')) AS BIGINT))";
            valoresSeek << t.join(u',');
        } else {
            // Likewise one bound list: binding thousands of values one by
            // one costs more than reading their rows.
            QStringList t;
            for (const QVariant& k : claves) t << k.toString();
            seek = "WHERE c.ID IN (SELECT value FROM json_each(?))";
            valoresSeek << QString(u'[' + t.join(u',') + u']');
        }
        seek = "SELECT c.FECHA, c.TC, c.IDCOMPROBANTE AS Comprobante, c.NOMBRE AS Cliente, c.IMPORTE, c.ID "
               "FROM V_MV_CPTE c " + seek + " ORDER BY c.ID";
        // The grid's own page statement run bare: the share of the search
        // that is the database's.
        QVariantList valoresPagina;
        const QString pagina = grilla.SentenciaPrimeraPagina(valoresPagina);
        // The same two reads through queries prepared once, as the grid keeps
        // its own: what the index costs apart from parsing the statement.
        std::vector<double> g, cargada, p, r, sola, pagPrep, seekPrep, rPrep;
        QSqlQuery qPagina(c.Base()), qSeek(c.Base());
        qPagina.setForwardOnly(true);
        qSeek.setForwardOnly(true);
        qPagina.prepare(c.AdaptarSQL(pagina));
        qSeek.prepare(c.AdaptarSQL(seek));
        for (int i = 0; i < 7; ++i) {
            grilla.Actualizar();
            EsperarCuenta(grilla);
            Sosegar();
            filtro->setCurrentText(caso.columna);
            // The operator types the text in the box, then waits from the Enter key.
            campo->setFocus();
            campo->setText(caso.texto);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QElapsedTimer t;
            t.start();
            QCoreApplication::sendEvent(campo, &enter);
            cargada.push_back(t.nsecsElapsed() / 1e6);
            grilla.repaint(); // the page as the operator sees it
            g.push_back(t.nsecsElapsed() / 1e6);
            EsperarCuenta(grilla);
            Sosegar();
            p.push_back(Mediana(1, [&] { Bare(c, seek, valoresSeek); }));
            r.push_back(g.back() / p.back());
            sola.push_back(Mediana(1, [&] { Bare(c, pagina, valoresPagina); }));
            pagPrep.push_back(Mediana(1, [&] { Leer(c, qPagina, valoresPagina); }));
            seekPrep.push_back(Mediana(1, [&] { Leer(c, qSeek, valoresSeek); }));
            rPrep.push_back(pagPrep.back() / seekPrep.back());
        }
        if (!caso.ordenPor.isEmpty()) {
            grilla.ImgOrdenN_Click(); // the next case in the host's order
            EsperarCuenta(grilla);
        }
        const double razon = Mediana(r), tiempo = Mediana(g);
        peor = std::max(peor, razon);
        // Every line names the text it searches.
        const QByteArray linea = caso.que + ": \"" + caso.texto.toUtf8() + '"';
        if (tiempo > masLenta) masLenta = tiempo, cualMasLenta = linea;
        std::printf("  busqueda %-52s grilla %8.1f ms pintada (objetivo <= %.0f ms; cargada %.1f ms)   sus %4lld filas por "
                    "indice %6.2f ms   razon %6.2f   (%lld filas; su sentencia sola %.2f ms)\n",
                    linea.constData(), tiempo, kObjetivoBusquedaMs, Mediana(cargada), static_cast<long long>(claves.size()),
                    Mediana(p), razon, static_cast<long long>(encontradas), Mediana(sola));
        std::printf("    preparadas una vez: su sentencia %.3f ms, la lectura por indice %.3f ms, razon %.2f\n",
                    Mediana(pagPrep), Mediana(seekPrep), Mediana(rPrep));
    }
    filtro->setCurrentText("Todos");
    std::printf("Busqueda %s: la mas lenta %.1f ms, %s (objetivo <= %.0f ms); peor razon contra la lectura por indice "
                "de su primera pagina %.2f\n",
                motor, masLenta, cualMasLenta.constData(), kObjetivoBusquedaMs, peor);
    std::printf("Cociente %s grilla: primera pagina %.2f, ultima pagina %.2f (objetivo <= 2.00)\n", motor, r1, r2);
    std::printf("  memoria: la grilla tiene %d filas; RSS +%ld KB sobre el comienzo\n", grilla.MsFlexGrid->Rows() - 1,
                RssKb() - rssAntes);
}

// With RENDALIA_BENCH_CONSERVAR set, the databases of an earlier run are
// used again (SQLite's in BENCH_CARPETA, else the run's temporary folder),
// brought up to the schema: generating a million vouchers takes far longer
// than measuring them. The searches leave them as they were.
bool Preparar(ConexionDatos& c, bool pg, const QString& carpeta) {
    c.Desconectar();
    const bool conservar = !qEnvironmentVariableIsEmpty("RENDALIA_BENCH_CONSERVAR");
    const auto conservada = [&] {
        if (!conservar || !c.Conectar() || !c.ExisteTabla("V_MV_CPTE")) return false;
        c.FijarTiempoEspera(0);
        EsquemaBD::Actualizar(c);
        if (pg) c.Ejecutar("VACUUM ANALYZE");
        std::printf("(base conservada: %s)\n", qPrintable(c.BaseDatos));
        return true;
    };
    if (!pg) {
        c.Servidor.clear();
        c.BaseDatos = QDir(qEnvironmentVariable("BENCH_CARPETA", carpeta)).filePath("grilla_bench.db");
        if (QFile::exists(c.BaseDatos) && conservada()) return true;
        c.Desconectar();
        QFile::remove(c.BaseDatos);
        QFile::remove(QString(c.BaseDatos).replace(".db", "_admin.db"));
    } else {
        const QString servidor = qEnvironmentVariable("RENDALIA_PG");
        if (servidor.isEmpty()) return false;
        ConexionDatos admin;
        admin.Servidor = servidor;
        admin.Usuario = qEnvironmentVariable("RENDALIA_PG_USUARIO", "postgres");
        admin.Clave = qEnvironmentVariable("RENDALIA_PG_CLAVE");
        admin.BaseDatos = "postgres";
        if (!admin.Conectar()) return false;
        c.Servidor = servidor;
        c.Usuario = qEnvironmentVariable("RENDALIA_PG_USUARIO", "postgres");
        c.Clave = qEnvironmentVariable("RENDALIA_PG_CLAVE");
        c.BaseDatos = "rendalia_bench_grilla";
        if (admin.Escalar("SELECT COUNT(*) FROM pg_database WHERE datname = 'rendalia_bench_grilla'").toInt() > 0 &&
            conservada())
            return true;
        c.Desconectar();
        admin.Ejecutar("DROP DATABASE IF EXISTS rendalia_bench_grilla");
        admin.Ejecutar("CREATE DATABASE rendalia_bench_grilla");
        admin.Desconectar();
    }
    if (!c.Conectar()) return false;
    c.FijarTiempoEspera(0); // generating a million rows takes longer than a command
    EsquemaBD::Actualizar(c);
    DemoBD::Cargar(c);
    QElapsedTimer r;
    r.start();
    DemoBD::CargarGrande(c, EnteroDe("BENCH_CLIENTES", 200000), EnteroDe("BENCH_COMPROBANTES", 1000000), 500);
    // As autovacuum leaves a loaded table: its statistics, and its pages
    // marked all visible (what a walk of an index alone needs).
    if (pg) c.Ejecutar("VACUUM ANALYZE");
    std::printf("(datos generados en %.1f s)\n", r.elapsed() / 1000.0);
    return true;
}

// SQLite keeps planner statistics only when asked; the program asks as it
// disconnects (PRAGMA optimize within analysis_limit, for the tables its
// statements used), so a database the program has used has them. The same
// here: one session that opens the grid and runs each search once, then a
// new connection. A plan is not judged on statistics no program database
// lacks.
void AnalizarComoElPrograma(ConexionDatos& c) {
    const qint64 filas = c.Escalar("SELECT COUNT(*) FROM V_MV_CPTE").toLongLong();
    {
        XqDbGrid grilla;
        grilla.setPrimaryKey("ID");
        grilla.setPageSize(kPagina);
        grilla.setSql(kSql);
        grilla.LoadXqDBGrid();
        EsperarCuenta(grilla);
        auto* filtro = grilla.findChild<QComboBox*>("CboFiltroCampo");
        for (const Caso& caso : Casos(c, filas)) {
            grilla.Actualizar();
            EsperarCuenta(grilla);
            filtro->setCurrentText(caso.columna);
            grilla.Buscar(caso.texto);
            EsperarCuenta(grilla);
        }
        Sosegar();
    }
    c.Desconectar(); // PRAGMA analysis_limit=400; PRAGMA optimize
    c.Conectar();
    QStringList tablas;
    if (c.Escalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_stat1'").toInt() > 0)
        for (auto rs = c.AbrirRecordset("SELECT DISTINCT tbl FROM sqlite_stat1 ORDER BY tbl"); !rs->Fin();
             rs->Siguiente())
            tablas << rs->Valor(0).toString();
    std::printf("(estadisticas de SQLite, como las deja el programa: %s)\n",
                tablas.isEmpty() ? "ninguna" : qPrintable(tablas.join(", ")));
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
    // BENCH_MOTOR=PostgreSQL (or SQLite) measures one engine only.
    const QString solo = qEnvironmentVariable("BENCH_MOTOR");
    const auto mide = [&](const char* motor) { return solo.isEmpty() || solo.compare(motor, Qt::CaseInsensitive) == 0; };
    // BENCH_ESCRITURAS=1: what the fragments cost a write, instead of the searches.
    const bool escrituras = !qEnvironmentVariableIsEmpty("BENCH_ESCRITURAS");
    if (mide("SQLite") && Preparar(c, false, dir.path())) {
        if (escrituras) {
            escrituras::Medir(c, false, "SQLite");
        } else {
            AnalizarComoElPrograma(c);
            Medir(c, "SQLite");
        }
    }
    bool pg = false;
    try {
        pg = mide("PostgreSQL") && Preparar(c, true, dir.path());
    } catch (const std::exception& e) {
        std::printf("\nPostgreSQL: %s\n", e.what());
    }
    if (pg && escrituras) escrituras::Medir(c, true, "PostgreSQL");
    else if (pg) Medir(c, "PostgreSQL");
    else if (mide("PostgreSQL") && qEnvironmentVariable("RENDALIA_PG").isEmpty())
        std::printf("\nPostgreSQL: sin servidor (RENDALIA_PG)\n");
    c.Desconectar();
    return 0;
}
