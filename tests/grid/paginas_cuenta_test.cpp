// The grid's paging of hosts ordered by what is no output column (an
// expression, NULLS FIRST/LAST): every row once, in the host's order, from
// both ends. The count that runs on the counting companion: it arrives
// after the first page, a search cancels the one no longer wanted, and a
// long one is stopped. A visible top-level grid destroyed with its focus
// inside.

#include "base_prueba.h"
#include "contador_grilla.h"
#include "recordset.h"
#include "sesion.h"
#include "xqdbgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

namespace {

class PaginasCuenta : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // 47 vouchers, few distinct names and amounts (ties), some without amount.
        for (int i = 1; i <= 47; ++i)
            c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, NOMBRE, IMPORTE) "
                         "VALUES (?, 'FC', ?, '0001', ?, 'A', ?, ?)",
                         {QDate(2026, 1, 1).addDays(i % 4), QString("0001%1A").arg(i, 8, 10, QChar('0')),
                          QString("%1").arg(i, 8, 10, QChar('0')), QString("Cliente %1").arg(QChar('a' + i % 3)),
                          i % 5 == 0 ? QVariant() : QVariant(QString("%1.00").arg(i % 4 * 10))});
    }
};

// Reads every page of the view through ConsultaGrilla, as the grid does.
QStringList Recorrer(ConsultaGrilla& q, int tam, qint64 total) {
    QStringList claves;
    const QVector<int> cols{0, 1, 2};
    for (qint64 desde = 0; desde < total; desde += tam) {
        const PaginaGrilla p = q.Pagina(cols, {}, {}, desde, tam, total);
        for (int r = 0; r < p.Filas(); ++r) claves << p.Celda(r, 2);
    }
    return claves;
}

TEST_P(PaginasCuenta, OrdenPorExpresionONulosPaginaCadaFilaUnaVez) {
    struct Caso {
        QString sql;
        QString ordenEsperado; // the same order written over the whole table
    };
    const Caso casos[] = {
        {"SELECT c.NOMBRE, c.IMPORTE, c.ID FROM V_MV_CPTE c ORDER BY UPPER(c.NOMBRE) DESC",
         "SELECT ID FROM V_MV_CPTE ORDER BY UPPER(NOMBRE) DESC, ID"},
        {"SELECT c.NOMBRE, c.IMPORTE, c.ID FROM V_MV_CPTE c ORDER BY COALESCE(c.IMPORTE, 0) + 1, c.NOMBRE",
         "SELECT ID FROM V_MV_CPTE ORDER BY COALESCE(IMPORTE, 0) + 1, NOMBRE, ID"},
        {"SELECT c.NOMBRE, c.IMPORTE, c.ID FROM V_MV_CPTE c ORDER BY c.IMPORTE DESC NULLS LAST",
         "SELECT ID FROM V_MV_CPTE ORDER BY IMPORTE DESC NULLS LAST, ID"},
        {"SELECT c.NOMBRE, c.IMPORTE, c.ID FROM V_MV_CPTE c ORDER BY c.IMPORTE NULLS FIRST, c.NOMBRE DESC",
         "SELECT ID FROM V_MV_CPTE ORDER BY IMPORTE NULLS FIRST, NOMBRE DESC, ID"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.sql.toStdString());
        ConsultaGrilla q(c());
        q.FijarSql(caso.sql, "ID");
        q.Sondear();
        ASSERT_EQ(q.Columnas().size(), 3) << "the hidden order columns never show";
        // The page statement orders outside, the key last.
        QVariantList v;
        const QString pagina = q.SentenciaPagina({0, 1, 2}, {}, {}, 10, 10, v);
        EXPECT_TRUE(pagina.contains(QRegularExpression(R"(\) Paginacion ORDER BY .*"ID" ASC LIMIT)", QRegularExpression::CaseInsensitiveOption))) << pagina.toStdString();

        QStringList esperado;
        for (auto rs = c().AbrirRecordset(caso.ordenEsperado); !rs->Fin(); rs->Siguiente())
            esperado << rs->Valor(0).toString();
        const qint64 total = q.Contar({});
        ASSERT_EQ(total, 47);
        for (int tam : {5, 7, 47}) {
            const QStringList vistas = Recorrer(q, tam, total);
            EXPECT_EQ(vistas, esperado) << "page size " << tam;
            EXPECT_EQ(QSet<QString>(vistas.begin(), vistas.end()).size(), 47);
        }
    }
}

// Waits, serving the window's events, until the grid's count arrives (a
// generous limit: it only keeps a broken count from hanging the run).
bool EsperarCuenta(XqDbGrid& g, int ms = 60000) {
    QDeadlineTimer fin(ms);
    while (g.CuentaPendiente() && !fin.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return !g.CuentaPendiente();
}

TEST_P(PaginasCuenta, LaCuentaLlegaDespuesDeLaPrimeraPaginaYUnaBusquedaLaReemplaza) {
    XqDbGrid g;
    g.setSql("SELECT c.NOMBRE, c.IMPORTE, c.ID FROM V_MV_CPTE c ORDER BY c.ID");
    g.setPrimaryKey("ID");
    g.setPageSize(10);
    g.LoadXqDBGrid();
    // The page is on screen; its count is still on its way.
    EXPECT_EQ(g.MsFlexGrid->Rows(), 11);
    EXPECT_TRUE(g.CuentaPendiente());
    EXPECT_TRUE(g.findChild<QLabel*>("lblPaginas")->text().contains("..."));
    ASSERT_TRUE(EsperarCuenta(g));
    EXPECT_EQ(g.UltimaPagina(), 5);
    EXPECT_EQ(g.findChild<QLabel*>("lblPaginas")->text(), " Página 1 de 5");

    // A search while the count runs: only the search's own count lands.
    g.Actualizar();
    EXPECT_TRUE(g.CuentaPendiente());
    g.Buscar("Cliente b");
    ASSERT_TRUE(EsperarCuenta(g));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(); // a late unwanted result would land here
    EXPECT_EQ(g.CantidadRegistros(), 16); // i % 3 == 1 for i in 1..47
    EXPECT_EQ(g.UltimaPagina(), 2);
}

TEST_P(PaginasCuenta, ElContadorEsOtraConexionYSeCancela) {
    ContadorGrilla k(c());
    QList<std::pair<quint64, qint64>> senal;
    QObject::connect(&k, &ContadorGrilla::Contado, &k,
                     [&](quint64 p, qint64 n, bool, const QString&) { senal.append({p, n}); });
    // Counted while the window's connection holds a write transaction of
    // rows the companion does not see yet: another connection counts.
    c().IniciarTransaccion();
    c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA) "
                 "VALUES ('2026-02-01', 'FC', 'X1', '0001', '99999999', 'A')");
    const quint64 p = k.Pedir("SELECT COUNT(*) FROM V_MV_CPTE", {});
    qint64 n = -1;
    ASSERT_TRUE(k.Esperar(p, &n));
    EXPECT_EQ(n, 47);
    c().DeshacerTransaccion();
    ASSERT_TRUE(k.Disponible());

    // A replaced request never reports; the last one does, once.
    const quint64 a = k.Pedir("SELECT COUNT(*) FROM V_MV_CPTE WHERE IMPORTE > ?", {5});
    const quint64 b = k.Pedir("SELECT COUNT(*) FROM V_MV_CPTE WHERE NOMBRE = ?", {"Cliente a"});
    EXPECT_GT(b, a);
    QDeadlineTimer fin(60000);
    while (senal.isEmpty() && !fin.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    ASSERT_EQ(senal.size(), 1);
    EXPECT_EQ(senal[0].first, b);
    EXPECT_EQ(senal[0].second, 15);

    if (GetParam() == Motor::PostgreSQL) {
        // A long count is stopped by the server when no longer wanted.
        // A cancel that waited for the count's own end would hang here for an hour.
        const quint64 largo = k.Pedir("SELECT COUNT(*) FROM (SELECT pg_sleep(3600)) x", {});
        QThread::msleep(300);
        k.Cancelar();
        EXPECT_FALSE(k.Esperar(largo, &n));
        const quint64 otro = k.Pedir("SELECT COUNT(*) FROM V_MV_CPTE", {});
        ASSERT_TRUE(k.Esperar(otro, &n)) << "the companion goes on after a cancel";
        EXPECT_EQ(n, 47);
        // The long count was stopped on the server, not left running there.
        EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM pg_stat_activity WHERE state = 'active' AND pid <> pg_backend_pid() "
                              "AND query LIKE ?",
                              {"%pg_sleep(3600)%"})
                      .toInt(),
                  0);
    }
}

TEST_P(PaginasCuenta, GrillaVisibleDestruidaConElFocoAdentro) {
    for (QWidget* (*foco)(XqDbGrid&) :
         {+[](XqDbGrid& g) -> QWidget* { return g.findChild<QComboBox*>("CboRegistros")->lineEdit(); },
          +[](XqDbGrid& g) -> QWidget* { return g.MsFlexGrid; }}) {
        auto* g = new XqDbGrid;
        g->setSql("SELECT c.NOMBRE, c.ID FROM V_MV_CPTE c ORDER BY c.ID");
        g->setPrimaryKey("ID");
        g->setPageSize(10);
        g->show();
        g->LoadXqDBGrid();
        g->activateWindow();
        QWidget* w = foco(*g);
        w->setFocus();
        QApplication::setActiveWindow(g);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        // Losing the focus while the children are destroyed must reach nothing of the grid.
        delete g;
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    SUCCEED();
}

RENDALIA_EN_AMBOS_MOTORES(PaginasCuenta);

} // namespace
