// The grid over a join with aliases on both engines: paging, sorting,
// searching (hostile texts included), a column-set round trip, a failing
// load, and the export read back.

#include "base_prueba.h"
#include "columnas_grilla.h"
#include "delegado_texto.h"
#include "exportar_excel_reportes.h"
#include "frmcampos.h"
#include "lector_xlsx.h"
#include "operador.h"
#include "sesion.h"
#include "xqdbgrid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QSet>
#include <QStyledItemDelegate>

namespace {

const QString kSqlGrilla =
    "SELECT c.FECHA, c.TC, c.NOMBRE AS Cliente, v.NOMBRE AS [Nombre Vendedor], c.IMPORTE, c.ID "
    "FROM V_MV_CPTE c JOIN V_TA_VENDEDORES v ON v.IDVENDEDOR = c.IDVENDEDOR ORDER BY c.ID";

class Grilla : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (int v = 1; v <= 3; ++v)
            c().Ejecutar("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES (?, ?)",
                         {QString("   %1").arg(v), QString("VENDEDOR %1").arg(QChar('A' + v - 1))});
        for (int i = 1; i <= 45; ++i)
            c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, NOMBRE, IMPORTE, "
                         "IDVENDEDOR) VALUES (?, 'FC', ?, '0001', ?, 'A', ?, ?, ?)",
                         {QDate(2026, 1, 1).addDays(i % 5), QString("0001%1A").arg(i, 8, 10, QChar('0')),
                          QString("%1").arg(i, 8, 10, QChar('0')), QString("CLIENTE %1").arg(i, 2, 10, QChar('0')),
                          QString("%1.50").arg(i * 10), QString("   %1").arg(1 + i % 3)});
        grilla = std::make_unique<XqDbGrid>();
        grilla->abrirArchivo = [this](const QString& r) { abiertos << r; };
        ModExportarExcel::EstablecerAbridor([this](const QString& r) { abiertos << r; return true; });
    }
    void TearDown() override {
        ModExportarExcel::EstablecerAbridor([](const QString&) { return true; });
        grilla.reset();
        BasePrueba::TearDown();
    }
    void Cargar(const QString& sql = kSqlGrilla, int tam = 10) {
        grilla->setSql(sql);
        grilla->setPrimaryKey("ID");
        grilla->setPageSize(tam);
        grilla->LoadXqDBGrid();
    }
    // Keys of the page on screen (last column).
    QStringList Claves() {
        QStringList l;
        FlexGrid* g = grilla->MsFlexGrid;
        for (int r = 1; r < g->Rows(); ++r) l << g->TextMatrix(r, g->Cols() - 1);
        return l;
    }
    QString Celda(int r, const QString& titulo) {
        return grilla->MsFlexGrid->TextMatrix(r, grilla->IndexColGrid(titulo, grilla->MsFlexGrid));
    }
    QComboBox* Filtro() { return grilla->findChild<QComboBox*>("CboFiltroCampo"); }

    std::unique_ptr<XqDbGrid> grilla;
    QStringList abiertos;
};

TEST_P(Grilla, PaginaUnaJuntaConAlias) {
    Cargar();
    EXPECT_EQ(grilla->CantidadRegistros(), 45);
    EXPECT_EQ(grilla->UltimaPagina(), 5);
    EXPECT_EQ(grilla->MsFlexGrid->Cols(), 7);
    EXPECT_EQ(grilla->MsFlexGrid->TextMatrix(0, 3), "Cliente");
    EXPECT_EQ(grilla->MsFlexGrid->TextMatrix(0, 4), "Nombre Vendedor");
    EXPECT_EQ(grilla->MsFlexGrid->TextMatrix(1, 0), "1");
    EXPECT_EQ(Celda(1, "FECHA"), "02/01/2026");
    EXPECT_EQ(Celda(1, "IMPORTE"), "10,50");
    EXPECT_EQ(Celda(1, "Nombre Vendedor"), "VENDEDOR B");

    QSet<QString> vistas;
    for (int p = 1; p <= 5; ++p) {
        grilla->CargarPagina(p);
        const QStringList claves = Claves();
        EXPECT_EQ(claves.size(), p < 5 ? 10 : 5) << "pagina " << p;
        EXPECT_EQ(grilla->MsFlexGrid->TextMatrix(1, 0), QString::number((p - 1) * 10 + 1));
        for (const QString& k : claves) EXPECT_FALSE(vistas.contains(k)) << "repetida " << k.toStdString();
        vistas.unite(QSet<QString>(claves.begin(), claves.end()));
    }
    EXPECT_EQ(vistas.size(), 45);
    // Last page read from the other end keeps the host's order.
    grilla->CargarPagina(5);
    EXPECT_EQ(Claves(), (QStringList{"41", "42", "43", "44", "45"}));
    grilla->CargarPagina(9); // beyond the last page: nothing changes
    EXPECT_EQ(grilla->PaginaActual(), 5);
    grilla->PrimeraPagina();
    EXPECT_EQ(Claves().first(), "1");

    // Page size from the box: out of range texts are corrected with a message.
    grilla->ElegirTamanoPagina("0");
    EXPECT_EQ(grilla->PageSize(), 1);
    grilla->ElegirTamanoPagina("2500");
    EXPECT_EQ(grilla->PageSize(), 2000);
    ASSERT_EQ(dialogos->mostrados.size(), 2);
    EXPECT_EQ(dialogos->mostrados[1].texto, "El tamaño de la página en registros no puede superar los 2000 por página.");
    EXPECT_EQ(grilla->UltimaPagina(), 1);
    EXPECT_EQ(Claves().size(), 45);
}

TEST_P(Grilla, OrdenaPorColumnaUnaYVarias) {
    Cargar();
    grilla->MsFlexGrid->SetCol(3); // Cliente
    grilla->ImgOrdenDesc_Click();
    EXPECT_EQ(Celda(1, "Cliente"), "CLIENTE 45");
    // The text names the expression behind each alias.
    EXPECT_EQ(grilla->OrderBy(), " Order by [c.NOMBRE] Desc ");
    EXPECT_EQ(grilla->findChild<QLabel*>("StatusBar1")->text(), " Orden:  Order by [c.NOMBRE] Desc ");
    grilla->PaginaSiguiente();
    EXPECT_EQ(Celda(1, "Cliente"), "CLIENTE 35"); // the sort holds across pages
    grilla->setOrder(2);
    grilla->MsFlexGrid->SetCol(4); // Nombre Vendedor
    grilla->ImgOrdenAsc_Click();
    EXPECT_EQ(grilla->OrderBy(), " Order by [c.NOMBRE] Desc , [v.NOMBRE] Asc ");
    grilla->MsFlexGrid->SetCol(3);
    grilla->ImgOrdenAsc_Click(); // Cliente moves last, ascending; its entry leaves two blanks
    EXPECT_EQ(grilla->OrderBy(), " Order by  [v.NOMBRE] Asc , [c.NOMBRE] Asc ");
    EXPECT_EQ(grilla->findChild<QLabel*>("StatusBar1")->text(), " Orden:  Order by  [v.NOMBRE] Asc , [c.NOMBRE] Asc ");
    grilla->CargarPagina(1);
    EXPECT_EQ(Celda(1, "Nombre Vendedor"), "VENDEDOR A");
    EXPECT_EQ(Celda(1, "Cliente"), "CLIENTE 03");
    grilla->ImgOrdenN_Click();
    EXPECT_EQ(Claves().first(), "1");
}

TEST_P(Grilla, BuscaEnTodasLasPaginasYAcotando) {
    Cargar();
    grilla->Buscar("cliente 1"); // 10 to 19
    EXPECT_EQ(grilla->CantidadRegistros(), 10);
    EXPECT_EQ(grilla->UltimaPagina(), 1);
    Filtro()->setCurrentText("Nombre Vendedor");
    grilla->Buscar("vendedor c");
    EXPECT_EQ(grilla->CantidadRegistros(), 3); // 11, 14 and 17
    for (int r = 1; r < grilla->MsFlexGrid->Rows(); ++r) EXPECT_EQ(Celda(r, "Nombre Vendedor"), "VENDEDOR C");
    // A date column takes a date.
    Filtro()->setCurrentText("FECHA");
    grilla->Buscar("no es fecha");
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, "Debe Ingresar un Formato de Fecha Válido.");
    EXPECT_EQ(grilla->CantidadRegistros(), 3);
    grilla->Actualizar();
    EXPECT_EQ(grilla->CantidadRegistros(), 45);
    Filtro()->setCurrentText("FECHA");
    grilla->Buscar("03/01/2026");
    EXPECT_EQ(grilla->CantidadRegistros(), 9);
    // Searching the page on screen paints and keeps the rows.
    grilla->setFind(1);
    Filtro()->setCurrentText("Todos");
    grilla->Buscar("CLIENTE 07");
    EXPECT_EQ(grilla->CantidadRegistros(), 9);
    EXPECT_EQ(grilla->MsFlexGrid->CellBackColor(), QColor(192, 232, 232));
}

// A search on every page with nothing to look for (a blank box, the input
// box answered blank or cancelled) adds no condition but counts the rows
// and reads the page again: rows another station saved meanwhile show.
TEST_P(Grilla, BusquedaEnBlancoCuentaYLeeDeNuevo) {
    Cargar();
    grilla->Buscar("cliente 1");
    ASSERT_EQ(grilla->CantidadRegistros(), 10);
    const QString filtro = grilla->FiltroBusqueda();
    c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, NOMBRE, IMPORTE, "
                 "IDVENDEDOR) VALUES (?, 'FC', '000100000046A', '0001', '00000046', 'A', 'CLIENTE 1X', 1, '   1')",
                 {QDate(2026, 1, 1)});
    struct Caso {
        const char* nombre;
        const char* caja;
        QString respuesta;
    };
    const Caso casos[] = {{"caja en blanco, respuesta en blanco", "   ", QString("")},
                          {"el aviso, respuesta de blancos", "Ingrese el texto a buscar...", QString("  ")}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        dialogos->entradas.enqueue(k.respuesta);
        grilla->Buscar(k.caja);
        EXPECT_EQ(grilla->FiltroBusqueda(), filtro) << "no condition added";
        EXPECT_EQ(grilla->CantidadRegistros(), 11);
        EXPECT_EQ(grilla->findChild<QLineEdit*>("txtBuscar")->text(), "Ingrese el texto a buscar...");
        EXPECT_EQ(grilla->UltimaPagina(), 2);
    }
}

TEST_P(Grilla, TextoHostilNoTocaLaSentencia) {
    Cargar();
    for (const QString& hostil : {QString("x' OR '1'='1"), QString("%'; DROP TABLE V_MV_CPTE; --"),
                                  QString("\") OR 1=1 --"), QString("CLIENTE 0' UNION SELECT 1 --")}) {
        SCOPED_TRACE(hostil.toStdString());
        grilla->Buscar(hostil);
        EXPECT_TRUE(grilla->FiltroBusqueda().isEmpty()); // found nothing: dropped, rows counted again
        EXPECT_EQ(grilla->CantidadRegistros(), 45);
    }
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(Filas("V_MV_CPTE"), 45);
    // The text is bound: an apostrophe is just a character to look for.
    c().Ejecutar("UPDATE V_MV_CPTE SET NOMBRE = ? WHERE ID = 7", {"O'HIGGINS"});
    grilla->Actualizar();
    grilla->Buscar("o'hig");
    EXPECT_EQ(grilla->CantidadRegistros(), 1);
    EXPECT_EQ(Celda(1, "Cliente"), "O'HIGGINS");
}

// A host without a join: a join gets neither the chooser nor the sort controls.
const QString kSqlUnaTabla = "SELECT c.FECHA, c.TC, c.NOMBRE AS Cliente, c.IMPORTE, c.ID FROM V_MV_CPTE c ORDER BY c.ID";

TEST_P(Grilla, ConjuntoDeColumnasIdaYVuelta) {
    grilla->setColumnas(true);
    Cargar(kSqlUnaTabla);
    grilla->mostrarSelector = [](FrmCampos& f) {
        f.Cargar();
        QListWidget* l = f.Lista();
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setCheckState(l->item(i)->text() == "Cliente" || l->item(i)->text() == "IMPORTE" ? Qt::Checked
                                                                                                        : Qt::Unchecked);
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text() == "IMPORTE") l->setCurrentRow(i);
        while (l->currentRow() > 0) f.Subir();
        f.Aplicar();
    };
    grilla->AbrirSelectorColumnas();
    EXPECT_EQ(grilla->CamposSel(), "[IMPORTE], [Cliente], ID");
    EXPECT_EQ(grilla->MsFlexGrid->Cols(), 4);
    EXPECT_EQ(grilla->MsFlexGrid->TextMatrix(0, 1), "IMPORTE");
    EXPECT_EQ(Filas("TA_CONFIG_FORM"), 1);
    EXPECT_EQ(c().Escalar("SELECT VALOR FROM TA_CONFIG_FORM").toString(), "[IMPORTE]|[Cliente]|ID");
    grilla->GrabaCampos(); // replaces, never doubles
    EXPECT_EQ(Filas("TA_CONFIG_FORM"), 1);

    // Another grid of the same program and user gets the select list back,
    // and only that: the chooser opens with nothing checked.
    XqDbGrid otra;
    otra.setColumnas(true);
    otra.setSql(kSqlUnaTabla);
    otra.setPageSize(10);
    otra.LoadXqDBGrid();
    EXPECT_EQ(otra.CamposSel(), "[IMPORTE],[Cliente],ID");
    EXPECT_EQ(otra.MsFlexGrid->Cols(), 4);
    EXPECT_EQ(otra.NombresCamposSel(), "");
    EXPECT_EQ(otra.OrdinalSel(), "");
    QStringList marcados;
    int listados = 0;
    otra.mostrarSelector = [&](FrmCampos& f) {
        f.Cargar();
        listados = f.Lista()->count();
        for (int i = 0; i < f.Lista()->count(); ++i)
            if (f.Lista()->item(i)->checkState() == Qt::Checked) marcados << f.Lista()->item(i)->text();
        f.Cerrar();
    };
    otra.AbrirSelectorColumnas();
    EXPECT_EQ(listados, 4);
    EXPECT_TRUE(marcados.isEmpty());
    EXPECT_EQ(otra.CamposSel(), "[IMPORTE],[Cliente],ID"); // closing changes nothing

    // A set under another name is another row.
    otra.pOnlyObjectName = "OTRA";
    otra.LeerCampos();
    EXPECT_EQ(otra.CamposSel(), "[IMPORTE],[Cliente],ID");
    otra.GrabaCampos();
    EXPECT_EQ(Filas("TA_CONFIG_FORM"), 2);

    // What the form-layout saver reads and sets.
    EXPECT_STREQ(otra.metaObject()->className(), "XqDbGrid");
    EXPECT_EQ(otra.property("PageSize").toInt(), 10);
    EXPECT_EQ(otra.property("Cols").toInt(), 4);
    EXPECT_EQ(otra.property("ColWidths").toList().size(), 4);
    otra.setProperty("ColWidths", QVariantList{300, 1500, 2000, 900});
    EXPECT_NEAR(otra.ColWidth(1), 1500, 15);
    // The setter keeps the text as given; the blanks choose nothing.
    otra.setProperty("CamposSel", " [Cliente], ID ");
    EXPECT_EQ(otra.CamposSel(), " [Cliente], ID ");
    otra.CargarCampos();
    EXPECT_EQ(otra.findChild<QComboBox*>("CboFiltroCampo")->count(), 2) << "Todos and Cliente";

    // A set that cannot be saved is not shown to the operator.
    c().Ejecutar("ALTER TABLE TA_CONFIG_FORM RENAME TO TA_CONFIG_FORM_X");
    otra.GrabaCampos();
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    c().Ejecutar("ALTER TABLE TA_CONFIG_FORM_X RENAME TO TA_CONFIG_FORM");
}

// Applied with nothing checked, the set is the table's columns but its last,
// then the key: the occasional suppliers (ID, NOMBRE, CONDIVA, CUIT) lose CUIT.
// The chooser's second set of buttons, out of sight, applies such an empty
// choice when reached with the keyboard.
TEST_P(Grilla, NadaMarcadoTomaLaTablaMenosSuUltimaColumna) {
    for (const char* n : {"ACME", "BETA"})
        c().Ejecutar("INSERT INTO V_TA_PROVEVENTUALES (NOMBRE, CONDIVA, CUIT) VALUES (?, 'RI', '20123456786')", {n});
    for (bool porTecla : {false, true}) {
        SCOPED_TRACE(porTecla ? "Tab to the button out of sight" : "Aplicar");
        c().Ejecutar("DELETE FROM TA_CONFIG_FORM");
        XqDbGrid g;
        g.setColumnas(true);
        g.setSql("SELECT NOMBRE,  CONDIVA,CUIT, ID FROM V_TA_PROVEVENTUALES ORDER BY NOMBRE");
        g.setPrimaryKey("ID");
        g.setPageSize(10);
        g.LoadXqDBGrid();
        ASSERT_EQ(g.MsFlexGrid->Cols(), 5);
        QString orden;
        g.mostrarSelector = [&](FrmCampos& f) {
            if (!porTecla) {
                f.Cargar();
                f.Aplicar();
            } else {
                // Tabbing on from the list reaches the button out of sight.
                MostrarActiva(&f);
                for (int i = 0; i < 20 && QApplication::focusWidget() != f.findChild<QWidget*>("cmdAplicar"); ++i)
                    TeclaEnVentana(&f, Qt::Key_Tab);
                TeclaEnVentana(&f, Qt::Key_Space);
            }
            orden = f.gCamposOrden;
            EXPECT_FALSE(f.Cancelar);
        };
        g.AbrirSelectorColumnas();
        EXPECT_EQ(orden, porTecla ? "[ID]" : "[NOMBRE], [CONDIVA], [CUIT], [ID]");
        EXPECT_EQ(c().Escalar("SELECT VALOR FROM TA_CONFIG_FORM").toString(), "[ID]|[NOMBRE]|[CONDIVA]|ID");
        QStringList encabezados;
        for (int col = 1; col < g.MsFlexGrid->Cols(); ++col) encabezados << g.MsFlexGrid->TextMatrix(0, col);
        EXPECT_EQ(encabezados, (QStringList{"NOMBRE", "CONDIVA", "ID"}));
    }
}

// A join or a grouping hides the chooser and the sort controls, whatever the host set.
TEST_P(Grilla, UnaJuntaNoOfreceSelectorNiOrden) {
    for (const QString& sql : {kSqlGrilla, QString("SELECT TC, COUNT(*) AS Cantidad, MIN(ID) AS ID FROM V_MV_CPTE "
                                                   "GROUP BY TC")}) {
        XqDbGrid g;
        g.setColumnas(true);
        g.setOcultarOrdenar(false);
        g.setSql(sql);
        g.setPrimaryKey("ID");
        g.setPageSize(10);
        g.LoadXqDBGrid();
        EXPECT_FALSE(g.Columnas());
        EXPECT_TRUE(g.OcultarOrdenar());
        for (const char* n : {"cmdColumnas", "ImgOrdenN", "ImgOrdenDesc", "ImgOrdenAsc", "Orden"})
            if (QWidget* w = g.findChild<QWidget*>(n)) EXPECT_TRUE(w->isHidden()) << n;
            else ADD_FAILURE() << n;
    }
    XqDbGrid g;
    g.setColumnas(true);
    g.setSql(kSqlUnaTabla);
    g.setPageSize(10);
    g.LoadXqDBGrid();
    EXPECT_FALSE(g.findChild<QWidget*>("cmdColumnas")->isHidden());
    EXPECT_FALSE(g.findChild<QWidget*>("ImgOrdenDesc")->isHidden());
}

// A statement that ends with an alias asks about it, as any failing step of
// the map does; Ignore takes the alias whole and the grid loads.
TEST_P(Grilla, AliasAlFinalPreguntaYIgnorarSigue) {
    const QString sql = "SELECT NOMBRE AS Cliente, ID FROM V_MV_CPTE AS c";
    dialogos->respuestas.enqueue(5);
    Cargar(sql);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].titulo.contains("Equias")) << dialogos->mostrados[0].titulo.toStdString();
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains("(5)")) << dialogos->mostrados[0].texto.toStdString();
    EXPECT_EQ(grilla->CantidadRegistros(), 45);
    // Retry asks again; any other answer leaves the map where it got, and the grid still loads.
    dialogos->mostrados.clear();
    dialogos->respuestas.enqueue(4);
    dialogos->respuestas.enqueue(3);
    Cargar(sql);
    EXPECT_EQ(dialogos->mostrados.size(), 2);
    EXPECT_EQ(grilla->CantidadRegistros(), 45);
}

// Paint events a widget receives.
class Pintadas : public QObject {
public:
    int veces = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++veces;
        return false;
    }
};

// A quick load on a shown grid does not draw its progress bar step by step:
// each synchronous repaint flushed the window and cost more than the page.
// Before a read that may be slow (the first one, or one after a slow read)
// the bar is drawn once. The grid's clock is driven, so what is quick or
// slow does not depend on the machine: each reading advances it by `paso`.
TEST_P(Grilla, UnaCargaRapidaNoPintaLaBarraDeAvance) {
    qint64 ahora = 0, paso = 0;
    auto* barra = grilla->findChild<QProgressBar*>("Pbar");
    auto* cancelar = grilla->findChild<QPushButton*>("CmdCancel");
    ASSERT_NE(barra, nullptr);
    ASSERT_NE(cancelar, nullptr);
    // Shown (not drawn) while the load runs, with its Cancel: the clock is
    // read inside the load.
    bool vistaDurante = false;
    grilla->reloj = [&] {
        vistaDurante = vistaDurante || (barra->isVisible() && cancelar->isVisible());
        return ahora += paso;
    };
    grilla->resize(900, 600);
    grilla->show();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    Pintadas pintadas;
    barra->installEventFilter(&pintadas);
    auto despuesDeCargar = [&] {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        pintadas.veces = 0;
    };
    Cargar();
    EXPECT_EQ(pintadas.veces, 1) << "no read timed yet";
    despuesDeCargar();
    vistaDurante = false;
    grilla->Buscar("cliente 1");
    grilla->Actualizar();
    grilla->CargarPagina(3);
    EXPECT_EQ(pintadas.veces, 0) << "quick reads";
    EXPECT_EQ(grilla->PaginaActual(), 3);
    EXPECT_TRUE(barra->isHidden());
    EXPECT_TRUE(cancelar->isHidden());
    EXPECT_TRUE(vistaDurante);

    // Every step slow: the bar is drawn as the load goes.
    despuesDeCargar();
    paso = 150;
    grilla->Actualizar();
    EXPECT_GT(pintadas.veces, 0);
    // Quick again: drawn once before the read that follows a slow one, then not.
    paso = 0;
    despuesDeCargar();
    grilla->Actualizar();
    EXPECT_EQ(pintadas.veces, 1);
    despuesDeCargar();
    grilla->Actualizar();
    EXPECT_EQ(pintadas.veces, 0);
    barra->removeEventFilter(&pintadas);
    grilla->reloj = nullptr;
}

TEST_P(Grilla, CargaFallidaAvisaYLaGrillaSigue) {
    Cargar();
    grilla->setSql("SELECT NO_EXISTE, ID FROM V_MV_CPTE");
    grilla->LoadXqDBGrid();
    EXPECT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_TRUE(grilla->isEnabled());
    grilla->setSql(kSqlGrilla);
    grilla->LoadXqDBGrid();
    EXPECT_EQ(grilla->CantidadRegistros(), 45);
    EXPECT_EQ(Claves().size(), 10);
    // A saved set naming a column the query no longer has shows every column.
    grilla->setCamposSel("[YA_NO_ESTA], ID");
    grilla->LoadXqDBGrid();
    EXPECT_EQ(grilla->MsFlexGrid->Cols(), 7);
}

// Inicializa empties and disables the control until the next load, and
// leaves the sort text as it stands (direction 3).
TEST_P(Grilla, InicializaVaciaYDeshabilita) {
    Cargar(kSqlGrilla);
    grilla->txtEdit->setText("x");
    grilla->txtEdit->show();
    grilla->Inicializa();
    EXPECT_FALSE(grilla->isEnabled());
    EXPECT_TRUE(grilla->txtEdit->text().isEmpty());
    EXPECT_TRUE(grilla->txtEdit->isHidden());
    EXPECT_EQ(grilla->OrdenSent(), 3);
    EXPECT_TRUE(grilla->MsFlexGrid->TextMatrix(1, grilla->MsFlexGrid->Cols() - 1).isEmpty());
    grilla->LoadXqDBGrid();
    EXPECT_TRUE(grilla->isEnabled());
    EXPECT_EQ(Claves().size(), 10);
}

// An empty key is "ID" once a page of a statement without a join or a
// grouping was read; such a statement keeps it empty.
TEST_P(Grilla, ClaveVaciaSeVuelveIdAlPaginar) {
    struct Caso {
        const char* nombre;
        QString sql;
        QString clave;
    };
    const Caso casos[] = {{"una tabla", kSqlUnaTabla, "ID"}, {"una junta", kSqlGrilla, ""}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        XqDbGrid g;
        g.setSql(k.sql);
        g.setPrimaryKey("");
        g.setPageSize(10);
        g.LoadXqDBGrid();
        EXPECT_EQ(g.PrimaryKey(), k.clave);
        EXPECT_EQ(g.CantidadRegistros(), 45);
    }
}

TEST_P(Grilla, OrdinalesYTotales) {
    grilla->pCamposTotalizar = "IMPORTE";
    grilla->gTotalFinal = true;
    grilla->gColumnaTotalF = "IMPORTE";
    Cargar();
    grilla->CargarPagina(3);
    FlexGrid* g = grilla->MsFlexGrid;
    EXPECT_EQ(g->TextMatrix(1, 0), "21");
    EXPECT_EQ(g->Rows(), 13); // header, 10 rows, totals, final total
    const int imp = grilla->IndexColGrid("IMPORTE", g);
    EXPECT_EQ(g->TextMatrix(11, imp).trimmed(), "2.555,00"); // 210.5 + ... + 300.5
    EXPECT_EQ(g->TextMatrix(12, imp), "2555,00"); // the configured decimals, no grouping
    EXPECT_EQ(g->TextMatrix(12, imp - 1), "Saldo");
    // The label counts the page's records, not the totals rows under them.
    EXPECT_EQ(grilla->findChild<QLabel*>("LblTotalReg")->text(), "Total Reg: 10");
    // A name no header carries totals nothing (not the row numbers); the
    // final total combines in the order of its names, wherever the columns
    // stand: ID (right of IMPORTE) minus IMPORTE.
    grilla->pCamposTotalizar = "IMPORTE,NO_EXISTE,ID";
    grilla->gCamposSum = "ID,IMPORTE";
    grilla->gOperacion = "-";
    grilla->gColumnaTotalF = "IMPORTE";
    Cargar();
    grilla->CargarPagina(3);
    const int id = grilla->IndexColGrid("ID", g);
    ASSERT_GT(id, imp);
    EXPECT_EQ(g->TextMatrix(11, 0), "");
    EXPECT_EQ(g->TextMatrix(11, imp).trimmed(), "2.555,00");
    EXPECT_EQ(g->TextMatrix(11, id).trimmed(), "255,00"); // 21 + ... + 30
    EXPECT_EQ(g->TextMatrix(12, imp), "-2300,00");
    grilla->gCamposSum.clear();
    grilla->gOperacion.clear();
    // An empty result: its one empty row is no record.
    Cargar("SELECT c.FECHA, c.IMPORTE, c.ID FROM V_MV_CPTE c WHERE c.ID < 0");
    EXPECT_EQ(grilla->findChild<QLabel*>("LblTotalReg")->text(), "Total Reg: 0");
    // A decimal column the grid does not total shows its plain figure.
    grilla->pCamposTotalizar.clear();
    grilla->gTotalFinal = false;
    c().Ejecutar("UPDATE V_MV_CPTE SET IMPORTE = 1234.5 WHERE ID = 2");
    Cargar();
    const int col = grilla->IndexColGrid("IMPORTE", g);
    ASSERT_LT(col, g->Cols());
    ASSERT_GE(g->Rows(), 3);
    EXPECT_EQ(g->TextMatrix(1, col), "10,50");
    EXPECT_EQ(g->TextMatrix(2, col), "1234,50");
}

// The cells are drawn from layouts kept per text, not by the style's item:
// every pixel must stay the style's. The page holds a plain cell, a bold
// totals row with its padded amounts, a text too long for its column
// (elided), the current cell and a selection, drawn again from the kept
// layouts (a second paint) and compared with the style's own drawing.
TEST_P(Grilla, LasCeldasSePintanComoLasPintaElEstilo) {
    grilla->pCamposTotalizar = "IMPORTE";
    grilla->gTotalFinal = true;
    grilla->gColumnaTotalF = "IMPORTE";
    grilla->resize(900, 500);
    grilla->show();
    Cargar();
    FlexGrid* g = grilla->MsFlexGrid;
    ASSERT_NE(dynamic_cast<DelegadoTexto*>(g->itemDelegate()), nullptr);
    g->setColumnWidth(grilla->IndexColGrid("Cliente", g), 40);
    g->SetRow(2);
    g->SetCol(grilla->IndexColGrid("IMPORTE", g));
    g->selectionModel()->select(g->Modelo()->index(4, 1), QItemSelectionModel::Select);
    QCoreApplication::processEvents();
    const auto pintura = [&] { return g->viewport()->grab().toImage(); };
    const QImage propia = pintura();
    const QImage otraVez = pintura();
    QAbstractItemDelegate* delegado = g->itemDelegate();
    // The style's drawing of a grid that shows no focus rectangle.
    struct DelEstiloSinFoco : QStyledItemDelegate {
        void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
            QStyleOptionViewItem sinFoco = o;
            sinFoco.state &= ~QStyle::State_HasFocus;
            QStyledItemDelegate::paint(p, sinFoco, i);
        }
    } delEstilo;
    g->setItemDelegate(&delEstilo);
    const QImage delEstiloImagen = pintura();
    g->setItemDelegate(delegado);
    ASSERT_FALSE(propia.isNull());
    EXPECT_TRUE(propia == delEstiloImagen) << "the cells differ from the style's drawing";
    EXPECT_TRUE(otraVez == delEstiloImagen) << "the kept layouts draw differently the second time";
    // The page did show its texts, so the comparison compared something.
    QImage llana(propia.size(), propia.format());
    llana.fill(propia.pixel(propia.width() - 1, propia.height() - 1));
    EXPECT_NE(propia, llana);
}

TEST_P(Grilla, ExportaYSeLeeDeVuelta) {
    const QString ruta = dir.filePath("libro.xlsx");
    Cargar();
    grilla->ExportarExcelPorRsOSCX(
        "SELECT ID, FECHA, NOMBRE, IMPORTE, IDCOMPROBANTE FROM V_MV_CPTE WHERE ID <= 3 ORDER BY ID", false, "Titulo", "",
        ruta, nullptr, 0, "importe, ID");
    ASSERT_EQ(grilla->UltimoLibro(), ruta);
    EXPECT_TRUE(abiertos.isEmpty());
    auto celdas = CeldasXlsx(ruta);
    EXPECT_EQ(celdas["B1"].valor, "Titulo");
    // Every column carries its label, the key "ID" too.
    EXPECT_EQ(celdas["A2"].valor, "ID");
    EXPECT_EQ(celdas["B2"].valor, "FECHA");
    EXPECT_EQ(celdas["C2"].valor, "NOMBRE");
    EXPECT_EQ(celdas["D2"].valor, "IMPORTE");
    EXPECT_EQ(celdas["A3"].valor, "1");
    EXPECT_EQ(celdas["A3"].tipo, "");
    EXPECT_EQ(celdas["B3"].valor.toInt(), QDate(1899, 12, 30).daysTo(QDate(2026, 1, 2)));
    EXPECT_EQ(FormatoEstilo(ruta, celdas["B3"].estilo), "dd/mm/yyyy");
    EXPECT_EQ(celdas["C3"].valor, "CLIENTE 01");
    EXPECT_DOUBLE_EQ(celdas["D3"].valor.toDouble(), 10.5);
    EXPECT_EQ(FormatoEstilo(ruta, celdas["D3"].estilo), "#,##0.00");
    EXPECT_EQ(celdas["E3"].valor, "000100000001A"); // digits of a text field stay text
    EXPECT_EQ(celdas["D6"].formula, "SUM(D3:D5)");
    EXPECT_DOUBLE_EQ(celdas["D6"].valor.toDouble(), 10.5 + 20.5 + 30.5);
    EXPECT_FALSE(celdas.contains("A6")); // " ID" with its blank names no field

    // Date-time values keep their date.
    c().Ejecutar("INSERT INTO CONTROL_ACCESO (MAQUINA, INGRESO) VALUES ('PC1', ?)",
                 {QDateTime(QDate(2026, 3, 4), QTime(10, 30, 0))});
    const QString ruta2 = dir.filePath("ingresos.xlsx");
    grilla->ExportarExcelPorRsOSCX("SELECT MAQUINA, INGRESO FROM CONTROL_ACCESO", false, "", "", ruta2);
    auto c2 = CeldasXlsx(ruta2);
    EXPECT_EQ(c2["A1"].valor, "MAQUINA");
    EXPECT_NEAR(c2["B2"].valor.toDouble(), QDate(1899, 12, 30).daysTo(QDate(2026, 3, 4)) + 10.5 / 24, 1e-6);

    // No rows: the existing file is left alone.
    const QByteArray antes = EntradaZip(ruta, "xl/worksheets/sheet1.xml");
    grilla->ExportarExcelPorRsOSCX("SELECT ID FROM V_MV_CPTE WHERE ID < 0", false, "", "", ruta);
    EXPECT_EQ(EntradaZip(ruta, "xl/worksheets/sheet1.xml"), antes);

    // The toolbar's export (the reports' one in this program): the view's
    // query with its search, opened for preview.
    grilla->Buscar("cliente 2");
    grilla->ExportarVista();
    ASSERT_EQ(abiertos.size(), 1);
    auto c3 = CeldasXlsx(abiertos[0]);
    EXPECT_EQ(c3["C1"].valor, "Cliente");
    EXPECT_EQ(c3["C2"].valor, "CLIENTE 20");
    EXPECT_EQ(c3["C11"].valor, "CLIENTE 29");
    EXPECT_FALSE(c3.contains("C12"));
    // Each column as wide as on the screen, every one with its label.
    const FlexGrid* g = grilla->MsFlexGrid;
    const auto anchos = AnchosXlsx(abiertos[0]);
    for (int col = 0; col < g->Cols() - 1; ++col) {
        SCOPED_TRACE(col);
        EXPECT_FALSE(c3[ModExportarExcel::LetraColumna(col) + "1"].valor.isEmpty());
        EXPECT_NEAR(anchos.value(col), g->columnWidth(col + 1) / 6.0, 1); // the writer adds its padding
    }
}

RENDALIA_EN_AMBOS_MOTORES(Grilla);

} // namespace
