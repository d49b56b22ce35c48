// The column the operator sorts by, through the window the grid lives in:
// a cell clicked, the descending image clicked, then every way to another
// page (the page buttons, a page picked from the list, Page Down, a new page
// size, "Actualizar"), each delivered to the top-level window. Every page
// must be the slice of one plain ORDER BY of that column, and the order
// must stay on the column the operator chose.

#include "base_prueba.h"
#include "operador.h"
#include "recordset.h"
#include "xqdbgrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// A host and the column the operator sorts it by.
struct Anfitrion {
    const char* nombre;
    QString sql;
    QString columna;     // the grid's header of the sorted column
    QString expresion;   // what the query writes for it, as the status bar names it
    QString ordenPlano;  // the same order over the whole table, key last
};

const Anfitrion kAnfitriones[] = {
    // Vouchers ordered by date (a join would get no sort controls).
    {"comprobantes",
     "SELECT c.FECHA, c.TC, c.IDCOMPROBANTE AS Comprobante, c.NOMBRE AS Cliente, c.IMPORTE, c.ID "
     "FROM V_MV_CPTE c ORDER BY c.FECHA",
     "Cliente", "[c.NOMBRE]", "SELECT ID FROM V_MV_CPTE ORDER BY NOMBRE DESC, ID"},
    // The occasional suppliers' list, ordered by name.
    {"proveedores", "SELECT NOMBRE,  CONDIVA,CUIT, ID FROM V_TA_PROVEVENTUALES ORDER BY NOMBRE", "CUIT", "[CUIT]",
     "SELECT ID FROM V_TA_PROVEVENTUALES ORDER BY CUIT DESC, ID"},
};

// Vouchers with their salesman: a join, whose page a search still marks.
const Anfitrion kConVendedor = {
    "comprobantes con vendedor",
    "SELECT c.FECHA, c.TC, c.IDCOMPROBANTE AS Comprobante, c.NOMBRE AS Cliente, v.NOMBRE AS Vendedor, c.IMPORTE, c.ID "
    "FROM V_MV_CPTE c LEFT JOIN V_TA_VENDEDORES v ON v.IDVENDEDOR = c.IDVENDEDOR ORDER BY c.FECHA",
    "Cliente", "[c.NOMBRE]", "SELECT ID FROM V_MV_CPTE ORDER BY NOMBRE DESC, ID"};

class OrdenPorVentana : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (int v = 1; v <= 3; ++v)
            c().Ejecutar("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES (?, ?)",
                         {QString("   %1").arg(v), QString("VENDEDOR %1").arg(QChar('A' + v - 1))});
        // 47 rows whose name order is neither the date's nor the key's, with
        // repeated names (ties the key breaks).
        for (int i = 1; i <= 47; ++i) {
            const QString nombre = QString("CLIENTE %1").arg(QChar('A' + (i * 7) % 13));
            c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, NOMBRE, IMPORTE, "
                         "IDVENDEDOR) VALUES (?, 'FC', ?, '0001', ?, 'A', ?, ?, ?)",
                         {QDate(2026, 1, 1).addDays(i % 9), QString("0001%1A").arg(i, 8, 10, QChar('0')),
                          QString("%1").arg(i, 8, 10, QChar('0')), nombre, QString("%1.50").arg(i * 10),
                          QString("   %1").arg(1 + i % 3)});
            c().Ejecutar("INSERT INTO V_TA_PROVEVENTUALES (NOMBRE, CONDIVA, CUIT) VALUES (?, 'RI', ?)",
                         {QString("PROVEEDOR %1").arg(i, 2, 10, QChar('0')),
                          QString("30%1").arg((i * 11) % 17, 9, 10, QChar('0'))});
        }
    }

    // The host window: the grid laid out in a top-level window, shown and
    // active, as a form shows it.
    void Mostrar(const Anfitrion& a) {
        ventana = std::make_unique<QWidget>();
        auto* l = new QVBoxLayout(ventana.get());
        grilla = new XqDbGrid;
        l->addWidget(grilla);
        grilla->setPrimaryKey("ID");
        grilla->setPageSize(10);
        grilla->setSql(a.sql);
        ventana->resize(1000, 600);
        ventana->show();
        ActivarVentana(ventana.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana.get()));
        grilla->LoadXqDBGrid();
        EsperarCuenta();
    }

    void EsperarCuenta() {
        QDeadlineTimer fin(60000);
        while (grilla->CuentaPendiente() && !fin.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(1);
        }
        ASSERT_FALSE(grilla->CuentaPendiente());
    }

    // The operator's click on a data cell (row from 1, grid column).
    void ClicEnCelda(int fila, int col) {
        FlexGrid* g = grilla->MsFlexGrid;
        const QModelIndex i = g->model()->index(fila - 1, col);
        g->scrollTo(i);
        const QPoint p = g->viewport()->mapTo(ventana.get(), g->visualRect(i).center());
        QTest::mouseClick(ventana->windowHandle(), Qt::LeftButton, Qt::NoModifier, p);
    }

    // A page picked from the page list: the list opened with a click, the
    // entry clicked in the list's own window.
    void ElegirPaginaDeLaLista(int pagina) {
        auto* lista = grilla->findChild<QComboBox*>("cboPagSelect");
        ClicEnVentana(lista);
        QWidget* emergente = QApplication::activePopupWidget();
        ASSERT_TRUE(emergente) << "the list opened";
        auto* vista = emergente->findChild<QAbstractItemView*>();
        ASSERT_TRUE(vista);
        const QModelIndex i = vista->model()->index(pagina - 1, 0);
        vista->scrollTo(i);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(emergente->window()));
        const QPoint p = vista->viewport()->mapTo(emergente->window(), vista->visualRect(i).center());
        QTest::mouseClick(emergente->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, p);
        CorrerBucle(50);
    }

    // A page size typed in its box and Enter.
    void EscribirTamanoPagina(const QString& tam) {
        auto* caja = grilla->findChild<QComboBox*>("CboRegistros");
        ClicEnVentana(caja);
        TeclaEnVentana(caja, Qt::Key_A, Qt::ControlModifier);
        for (const QChar ch : tam) TeclaEnVentana(caja, Qt::Key_0 + ch.digitValue());
        TeclaEnVentana(caja, Qt::Key_Return);
    }

    // Keys of the page on screen (the last column) against the slice of the
    // plain order.
    void CompararPagina(const Anfitrion& a, int tam, const char* paso) {
        SCOPED_TRACE(paso);
        EsperarCuenta();
        const int pagina = grilla->PaginaActual();
        QStringList esperadas;
        for (auto rs = c().AbrirRecordset(a.ordenPlano + QString(" LIMIT %1 OFFSET %2").arg(tam).arg((pagina - 1) * tam));
             !rs->Fin(); rs->Siguiente())
            esperadas << rs->Valor(0).toString();
        QStringList vistas;
        FlexGrid* g = grilla->MsFlexGrid;
        for (int r = 1; r < g->Rows(); ++r) vistas << g->TextMatrix(r, g->Cols() - 1);
        EXPECT_EQ(vistas, esperadas) << "page " << pagina;
        EXPECT_EQ(grilla->findChild<QLabel*>("StatusBar1")->text(), " Orden:  Order by " + a.expresion + " Desc ");
        EXPECT_EQ(g->Col(), grilla->IndexColGrid(a.columna, g)) << "the operator's column stays current";
        vistasPorPagina[pagina] = vistas;
    }

    std::unique_ptr<QWidget> ventana;
    XqDbGrid* grilla = nullptr;
    QMap<int, QStringList> vistasPorPagina;
};
RENDALIA_EN_AMBOS_MOTORES(OrdenPorVentana);

} // namespace

TEST_P(OrdenPorVentana, LaColumnaElegidaOrdenaCadaPagina) {
    for (const Anfitrion& a : kAnfitriones) {
        SCOPED_TRACE(a.nombre);
        vistasPorPagina.clear();
        Mostrar(a);
        if (HasFatalFailure()) return;
        const int col = grilla->IndexColGrid(a.columna, grilla->MsFlexGrid);
        ASSERT_LT(col, grilla->MsFlexGrid->Cols());
        ClicEnCelda(2, col);
        ClicEnVentana(grilla->findChild<QToolButton*>("ImgOrdenDesc"));
        CompararPagina(a, 10, "descending image");
        ASSERT_EQ(grilla->UltimaPagina(), 5);

        ClicEnVentana(grilla->findChild<QPushButton*>("cmdSiguiente"));
        CompararPagina(a, 10, "next page");
        ClicEnVentana(grilla->findChild<QPushButton*>("cmdUltimo"));
        CompararPagina(a, 10, "last page");
        ClicEnVentana(grilla->findChild<QPushButton*>("cmdAnterior"));
        CompararPagina(a, 10, "previous page");
        ClicEnVentana(grilla->findChild<QPushButton*>("cmdPrimero"));
        CompararPagina(a, 10, "first page");
        ElegirPaginaDeLaLista(3);
        EXPECT_EQ(grilla->PaginaActual(), 3);
        CompararPagina(a, 10, "page 3 from the list");
        TeclaEnVentana(grilla->MsFlexGrid, Qt::Key_PageDown);
        EXPECT_EQ(grilla->PaginaActual(), 4);
        CompararPagina(a, 10, "Page Down");
        ClicEnVentana(grilla->findChild<QToolButton*>("ACTUALIZAR"));
        CompararPagina(a, 10, "Actualizar");
        // Every row once across the pages, in the plain order.
        QStringList todas;
        for (int p = 1; p <= 5; ++p) {
            ElegirPaginaDeLaLista(p);
            CompararPagina(a, 10, "each page from the list");
            todas += vistasPorPagina.value(p);
        }
        QStringList esperadas;
        for (auto rs = c().AbrirRecordset(a.ordenPlano); !rs->Fin(); rs->Siguiente()) esperadas << rs->Valor(0).toString();
        EXPECT_EQ(todas, esperadas);

        EscribirTamanoPagina("7");
        ASSERT_EQ(grilla->PageSize(), 7);
        CompararPagina(a, 7, "page size 7");
        ClicEnVentana(grilla->findChild<QPushButton*>("cmdUltimo"));
        EXPECT_EQ(grilla->PaginaActual(), 7);
        CompararPagina(a, 7, "last page of 7");
        ventana.reset();
    }
}

// The search of the page on screen with nothing typed: Enter in the empty
// search box asks for the text, and an empty answer paints every cell of the
// chosen column that holds something, never an empty one.
TEST_P(OrdenPorVentana, BusquedaVaciaEnLaPaginaPintaLasCeldasConTexto) {
    // Two vouchers first by date without a salesman: empty cells on page 1.
    for (int i = 1; i <= 2; ++i)
        c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, NOMBRE, IMPORTE, "
                     "IDVENDEDOR) VALUES (?, 'FC', ?, '0001', ?, 'A', 'SIN VENDEDOR', 1, NULL)",
                     {QDate(2025, 12, 28 + i), QString("0001%1A").arg(900 + i, 8, 10, QChar('0')),
                      QString("%1").arg(900 + i, 8, 10, QChar('0'))});
    Mostrar(kConVendedor);
    if (HasFatalFailure()) return;
    grilla->setFind(1);
    grilla->findChild<QComboBox*>("CboFiltroCampo")->setCurrentText("Vendedor");
    dialogos->entradas.enqueue(QString());
    auto* caja = grilla->findChild<QLineEdit*>("txtBuscar");
    ClicEnVentana(caja);
    TeclaEnVentana(caja, Qt::Key_Return);
    EXPECT_TRUE(dialogos->entradas.isEmpty()) << "the input box asked for the text";
    FlexGrid* g = grilla->MsFlexGrid;
    const int col = grilla->IndexColGrid("Vendedor", g);
    const QColor marcada(192, 232, 232);
    int vacias = 0, conTexto = 0;
    for (int r = 1; r < g->Rows(); ++r) {
        const CeldaFlex& celda = g->Modelo()->Celda(r, col);
        SCOPED_TRACE(r);
        if (celda.texto.isEmpty()) {
            ++vacias;
            EXPECT_NE(celda.fondo, marcada);
        } else {
            ++conTexto;
            EXPECT_EQ(celda.fondo, marcada);
        }
        EXPECT_NE(g->Modelo()->Celda(r, grilla->IndexColGrid("Cliente", g)).fondo, marcada) << "other columns untouched";
    }
    EXPECT_EQ(vacias, 2);
    EXPECT_GT(conTexto, 0);
    EXPECT_EQ(grilla->CantidadRegistros(), 49) << "nothing reloaded";
    EXPECT_EQ(caja->text(), "Ingrese el texto a buscar...");
    ventana.reset();
}

// A page size typed with leading zeros is the number it shows, however many
// zeros come first; all zeros is still below one.
TEST_P(OrdenPorVentana, TamanoDePaginaConCerosALaIzquierda) {
    Mostrar(kAnfitriones[1]);
    if (HasFatalFailure()) return;
    const struct {
        const char* tecleado;
        int tam;
        int avisos;
    } casos[] = {{"0000000000007", 7, 0}, {"000000000000", 1, 1}, {"0000000000002500", 2000, 1}, {"012", 12, 0}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.tecleado);
        dialogos->mostrados.clear();
        EscribirTamanoPagina(caso.tecleado);
        EsperarCuenta();
        EXPECT_EQ(grilla->PageSize(), caso.tam);
        EXPECT_EQ(dialogos->mostrados.size(), caso.avisos);
        EXPECT_EQ(grilla->MsFlexGrid->Rows() - 1, std::min(caso.tam, 47));
        EXPECT_EQ(grilla->findChild<QComboBox*>("CboRegistros")->currentText(), QString::number(caso.tam));
    }
    // Only digits reach the box: Backspace is discarded like a letter.
    auto* caja = grilla->findChild<QComboBox*>("CboRegistros");
    ClicEnVentana(caja);
    TeclaEnVentana(caja, Qt::Key_End);
    for (int tecla : {int(Qt::Key_Backspace), int(Qt::Key_X), int(Qt::Key_5)}) TeclaEnVentana(caja, tecla);
    EXPECT_EQ(caja->currentText(), "125");
    ventana.reset();
}

// A search typed while the grid stands on a later page keeps that page
// when the result still has it, else shows the result's last page: counted
// first, the page is read once, where it is. It costs the window's
// connection what the same search from page 1 costs (the count runs on the
// companion either way), and no page past the result's end is read.
TEST_P(OrdenPorVentana, UnaBusquedaDesdeUnaPaginaTardiaLeeSoloLaPaginaQueMuestra) {
    Mostrar(kAnfitriones[0]);
    if (HasFatalFailure()) return;
    QList<int> leidas;
    QObject::connect(grilla, &XqDbGrid::PageLoaded, grilla, [&leidas](int& p) { leidas << p; });
    auto* filtro = grilla->findChild<QComboBox*>("CboFiltroCampo");
    auto* caja = grilla->findChild<QLineEdit*>("txtBuscar");
    const auto buscar = [&](const QString& texto) {
        filtro->setCurrentText("Cliente");
        ClicEnVentana(caja);
        TeclaEnVentana(caja, Qt::Key_A, Qt::ControlModifier);
        EscribirEnVentana(caja, texto);
        leidas.clear();
        const qint64 antes = c().SentenciasEnviadas();
        TeclaEnVentana(caja, Qt::Key_Return);
        return c().SentenciasEnviadas() - antes;
    };
    const auto irAPagina = [&](int pagina) {
        ClicEnVentana(grilla->findChild<QToolButton*>("ACTUALIZAR"));
        EsperarCuenta();
        ClicEnVentana(grilla->findChild<QPushButton*>("cmdUltimo"));
        while (grilla->PaginaActual() > pagina) ClicEnVentana(grilla->findChild<QPushButton*>("cmdAnterior"));
        ASSERT_EQ(grilla->PaginaActual(), pagina);
    };
    struct Caso {
        const char* texto;
        int desde, pagina, filas;
    } const casos[] = {
        {"CLIENTE", 5, 5, 47}, // every row: page 5 of 5 stays
        {"CLIENTE", 3, 3, 47},
        {"CLIENTE A", 5, 1, 3}, // one page now: its last
        {"CLIENTE B", 4, 1, 4},
    };
    // A first search on the connection reads what later ones reuse.
    irAPagina(1);
    buscar("CLIENTE C");
    EsperarCuenta();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.texto) + " from page " + std::to_string(caso.desde));
        irAPagina(1);
        const qint64 desdeLaPrimera = buscar(caso.texto);
        EsperarCuenta();
        // Once before, so that its statements are prepared as the first
        // page's were (a new text is prepared once per connection).
        irAPagina(caso.desde);
        buscar(caso.texto);
        EsperarCuenta();
        irAPagina(caso.desde);
        const qint64 desdeLaTardia = buscar(caso.texto);
        EXPECT_FALSE(grilla->CuentaPendiente()) << "counted before the page";
        EXPECT_EQ(leidas, QList<int>{caso.pagina}) << "one page read, the one shown";
        EXPECT_EQ(desdeLaTardia, desdeLaPrimera);
        EXPECT_EQ(grilla->PaginaActual(), caso.pagina);
        EXPECT_EQ(grilla->CantidadRegistros(), caso.filas);
        const int paginas = (caso.filas + 9) / 10;
        EXPECT_EQ(grilla->findChild<QLabel*>("lblPaginas")->text(),
                  QString(" Página %1 de %2").arg(caso.pagina).arg(paginas));
        QStringList esperadas;
        for (auto rs = c().AbrirRecordset("SELECT ID FROM V_MV_CPTE WHERE NOMBRE LIKE ? ORDER BY FECHA, ID LIMIT 10 OFFSET ?",
                                          {QString("%%1%").arg(caso.texto), (caso.pagina - 1) * 10});
             !rs->Fin(); rs->Siguiente())
            esperadas << rs->Valor(0).toString();
        QStringList vistas;
        FlexGrid* g = grilla->MsFlexGrid;
        for (int r = 1; r < g->Rows(); ++r) vistas << g->TextMatrix(r, g->Cols() - 1);
        EXPECT_EQ(vistas, esperadas);
    }
    ventana.reset();
}

namespace {

// The arrows through the window: a column 20 twips wide or less (a hidden
// one, as a host or a saved layout leaves it) is not where an arrow starts
// from; the next wider one that way is, and the arrow then moves on from
// it. Every arrow raises the enter-cell event, also where nothing moves.
TEST_P(OrdenPorVentana, LasFlechasPartenDeUnaColumnaQueSeVe) {
    Mostrar(kAnfitriones[1]); // NOMBRE, CONDIVA, CUIT, ID
    FlexGrid* g = grilla->MsFlexGrid;
    ASSERT_EQ(g->Cols(), 5);
    ClicEnCelda(1, 1);
    ASSERT_EQ(g->Col(), 1);
    int entradas = 0;
    QObject::connect(grilla, &XqDbGrid::MsFlexGridEnterCell, grilla, [&] { ++entradas; });
    struct Paso {
        const char* nombre;
        QVector<int> ocultas; // columns 0 twips wide
        int desde;            // the current column the host left
        Qt::Key tecla;
        int columna;          // where the arrow ends
    };
    const Paso pasos[] = {
        {"derecha desde una columna que se ve", {}, 1, Qt::Key_Right, 2},
        {"derecha desde una oculta: parte de la siguiente", {2}, 2, Qt::Key_Right, 4},
        {"izquierda desde dos ocultas: parte de NOMBRE", {2, 3}, 3, Qt::Key_Left, 0},
        {"derecha en la ultima: nada se mueve", {}, 4, Qt::Key_Right, 4},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.nombre);
        for (int c = 1; c < g->Cols(); ++c) g->SetColWidth(c, p.ocultas.contains(c) ? 0 : 1200);
        for (int c : p.ocultas) ASSERT_LE(g->ColWidth(c), 20);
        g->SetCol(p.desde);
        const int antes = entradas;
        QTest::keyClick(ventana->windowHandle(), p.tecla);
        EXPECT_EQ(g->Col(), p.columna);
        EXPECT_GT(entradas, antes);
    }
}

// The current cell looks the same whether the grid has the focus or not:
// no focus rectangle, and the selection shown all the time.
TEST_P(OrdenPorVentana, LaCeldaActualSinMarcoDeFoco) {
    Mostrar(kAnfitriones[1]);
    FlexGrid* g = grilla->MsFlexGrid;
    ClicEnCelda(2, 1);
    ASSERT_EQ(g->Row(), 2);
    ASSERT_TRUE(g->hasFocus());
    CorrerBucle(20);
    const QImage conFoco = g->viewport()->grab().toImage();
    ClicEnVentana(grilla->findChild<QLineEdit*>("txtBuscar"));
    ASSERT_FALSE(g->hasFocus());
    CorrerBucle(20);
    const QImage sinFoco = g->viewport()->grab().toImage();
    ASSERT_FALSE(conFoco.isNull());
    EXPECT_TRUE(conFoco == sinFoco) << "the current cell changes with the focus";
}

} // namespace
