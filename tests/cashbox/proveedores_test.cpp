// Occasional suppliers: bound updates and deletes through the maintenance form.

#include "fixture_caja.h"
#include "frmmantprovevent.h"
#include "operador.h"
#include "proveedores_eventuales.h"
#include "xqdbgrid.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QTest>
#include <QWindow>

using namespace caja;

// Base for the supplier tests. Both helpers search by name, so the tests depend neither on the
// keys the database assigned nor on the order of the grid's rows and columns.
class Proveedores : public FixtureCaja {
protected:
    // The key is returned as text, the form in which IdSeleccionado and the update function handle
    // it; queries that bind it convert it with toLongLong().
    QString Id(const QString& nombre) {
        return Valor("SELECT ID FROM V_TA_PROVEVENTUALES WHERE NOMBRE = ?", {nombre}).toString();
    }
    // Row 0 holds the headings, so the search starts at 1 and -1 means not found. It needs NOMBRE
    // among the grid's columns. A row number is good only until the next reload, after which it
    // has to be looked up again.
    int FilaDe(FrmMantProvEvent& f, const QString& nombre) {
        FlexGrid* g = f.XqDbGrid1->MsFlexGrid;
        const int col = f.XqDbGrid1->IndexColGrid("NOMBRE", g);
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, col).trimmed() == nombre) return r;
        return -1;
    }
};
RENDALIA_EN_AMBOS_MOTORES(Proveedores);

TEST_P(Proveedores, NombresHostilesSeGuardanTalCual) {
    const QString id = Id("GOMERIA EL TANO");
    // The quote would close a literal if the name were pasted into the SQL. As a bound value it
    // has to come back letter by letter, with the table's three rows still there.
    const QString hostil = "O'Brien'; DELETE FROM V_TA_PROVEVENTUALES; --";
    ActualizarProveedor(c(), id, hostil, "1", "1' OR '1'='1");
    EXPECT_EQ(Filas("V_TA_PROVEVENTUALES"), 3);
    auto rs = c().AbrirRecordset("SELECT NOMBRE, CONDIVA, CUIT FROM V_TA_PROVEVENTUALES WHERE ID = ?", {id.toLongLong()});
    ASSERT_FALSE(rs->Fin());
    EXPECT_EQ(rs->Texto("NOMBRE"), hostil);
    // The condition is padded on saving: "1" is stored as "   1".
    EXPECT_EQ(rs->Texto("CONDIVA"), "   1");
    EXPECT_EQ(rs->Texto("CUIT"), "1' OR '1'='1");
    // A key that is not a plain number must be refused with an exception, before any row changes.
    EXPECT_THROW(ActualizarProveedor(c(), "1 OR 1=1", "x", "1", "y"), ErrorBaseDatos);
    EXPECT_THROW(EliminarProveedor(c(), "2; DROP TABLE X"), ErrorBaseDatos);
    EXPECT_EQ(Filas("V_TA_PROVEVENTUALES"), 3) << "a bad key deletes nothing";
}

TEST_P(Proveedores, ElFormularioEligeGuardaYBorraPorNombreDeColumna) {
    // One form lives through the whole test, so each step starts from the state that the previous
    // save or delete left in the grid and in the selection.
    FrmMantProvEvent f;
    // F2 with nothing chosen.
    f.Guardar();
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(dialogos->mostrados.last().texto, QString::fromUtf8("No se seleccionó ningún registro para modificar!!!"));

    // The operator's column set puts the key first and leaves CONDIVA out.
    f.XqDbGrid1->setCamposSel("ID, CUIT, NOMBRE");
    f.XqDbGrid1->LoadXqDBGrid();
    FlexGrid* g = f.XqDbGrid1->MsFlexGrid;
    const int fila = FilaDe(f, "PEAJES DEL LITORAL S.A.");
    ASSERT_GT(fila, 0);
    g->SetRow(fila);
    // Copies the current row into the fields and remembers its key, which Guardar() then uses.
    f.ElegirFila();
    EXPECT_EQ(f.IdSeleccionado, Id("PEAJES DEL LITORAL S.A."));
    EXPECT_EQ(f.Campo("CuentaDesc")->text(), "PEAJES DEL LITORAL S.A.");
    EXPECT_EQ(f.Campo("ivacuit")->text(), "30-70444555-1");
    f.Campo("CuentaDesc")->setText("PEAJES DEL LITORAL");
    // CONDIVA is not among the grid's columns, so this also shows that a hidden column can be
    // edited and saved, padded as "   3".
    f.Campo("CONDIVA")->setText("3");
    f.Guardar();
    EXPECT_EQ(Valor("SELECT CONDIVA FROM V_TA_PROVEVENTUALES WHERE NOMBRE = 'PEAJES DEL LITORAL'").toString(), "   3");
    // Saving drops the selection, so a second F2 cannot write to the same supplier by accident.
    EXPECT_TRUE(f.IdSeleccionado.isEmpty());

    // Deleting a selection made from the bottom up, after the reload.
    const int a = FilaDe(f, "PEAJES DEL LITORAL"), b = FilaDe(f, "GOMERIA EL TANO");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    // The anchor goes on the lower row and the other end on the upper one, so the range runs
    // backwards. The two rows are expected to be neighbours: another supplier listed between them
    // would fall inside the range.
    g->SetRow(std::max(a, b));
    g->SetRowSel(std::min(a, b));
    // The answer is queued before the call, because the question is put and answered inside
    // Eliminar().
    dialogos->respuestas.enqueue(Respuesta::Si);
    f.Eliminar();
    EXPECT_EQ(Filas("V_TA_PROVEVENTUALES"), 1);
    EXPECT_EQ(Filas("V_TA_PROVEVENTUALES", "NOMBRE = 'ESTACION DE SERVICIO RUTA 11'"), 1);

    // No: nothing is deleted and the fields are cleared.
    g->SetRow(1);
    f.ElegirFila();
    dialogos->respuestas.enqueue(Respuesta::No);
    f.Eliminar();
    EXPECT_EQ(Filas("V_TA_PROVEVENTUALES"), 1);
    EXPECT_TRUE(f.IdSeleccionado.isEmpty());
}

// A column set without NOMBRE (or CONDIVA): the fields still show the stored
// row, and F2 without changes keeps every value as it was.
TEST_P(Proveedores, ColumnasOcultasNoBorranLosDatosAlGuardar) {
    const QString id = Id("PEAJES DEL LITORAL S.A.");
    const auto antes = c().AbrirRecordset("SELECT NOMBRE, CONDIVA, CUIT FROM V_TA_PROVEVENTUALES WHERE ID = ?",
                                          {id.toLongLong()});
    ASSERT_FALSE(antes->Fin());
    // The stored values serve as reference in each pass of the loop, which must end with the row
    // exactly as it began.
    const QString nombre = antes->Texto("NOMBRE"), cond = antes->Texto("CONDIVA"), cuit = antes->Texto("CUIT");
    // None of the three sets has NOMBRE, the second has CONDIVA, and the first does not even name
    // the key. Each pass builds a new form, so no selection carries over.
    for (const QString& conjunto : {QString("CUIT"), QString("CONDIVA, ID"), QString("ID")}) {
        SCOPED_TRACE(conjunto.toStdString());
        FrmMantProvEvent f;
        f.XqDbGrid1->setCamposSel(conjunto);
        f.XqDbGrid1->LoadXqDBGrid();
        FlexGrid* g = f.XqDbGrid1->MsFlexGrid;
        const int colId = f.XqDbGrid1->IndexColGrid("ID", g);
        ASSERT_GT(colId, 0) << "the key is always in the grid";
        // A column that is not in the grid yields an index at or past Cols() rather than -1, hence
        // this comparison.
        EXPECT_GE(f.XqDbGrid1->IndexColGrid("NOMBRE", g), g->Cols()) << "NOMBRE hidden";
        // The row is found by its key, since FilaDe() needs the NOMBRE column that is hidden here.
        int fila = -1;
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, colId).trimmed() == id) fila = r;
        ASSERT_GT(fila, 0);
        g->SetRow(fila);
        f.ElegirFila();
        EXPECT_EQ(f.IdSeleccionado, id);
        EXPECT_EQ(f.Campo("CuentaDesc")->text(), nombre);
        // The field shows the condition without padding; saving has to restore it, as the
        // comparison with cond below checks.
        EXPECT_EQ(f.Campo("CONDIVA")->text(), cond.trimmed());
        EXPECT_EQ(f.Campo("ivacuit")->text(), cuit);
        // The key is sent to an edit field and not to the form, as it would be while the operator
        // types. sendEvent() returns after it has been handled, so the result can be checked at
        // once.
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QCoreApplication::sendEvent(f.Campo("CuentaDesc"), &f2);
        EXPECT_TRUE(f.IdSeleccionado.isEmpty()) << "saved";
        auto rs = c().AbrirRecordset("SELECT NOMBRE, CONDIVA, CUIT FROM V_TA_PROVEVENTUALES WHERE ID = ?",
                                     {id.toLongLong()});
        ASSERT_FALSE(rs->Fin());
        EXPECT_EQ(rs->Texto("NOMBRE"), nombre);
        EXPECT_EQ(rs->Texto("CONDIVA"), cond);
        EXPECT_EQ(rs->Texto("CUIT"), cuit);
    }
}

// Enter in the VAT condition, through the window: a known code shows its
// description, an unknown one says so, and a look-up that fails shows the
// error box, never "does not exist".
TEST_P(Proveedores, LaCondicionDeIvaConEnterDiceLoQuePaso) {
    FrmMantProvEvent f;
    // Key presses need an active window to reach the focused field; if the form cannot be shown,
    // the test stops here.
    ASSERT_NO_FATAL_FAILURE(MostrarActiva(&f));
    QLineEdit* condicion = f.Campo("CONDIVA");
    // Empties the list of dialogs first, so the sizes checked afterwards belong to this code
    // alone. The keys go to the window, which passes them to the field in focus.
    auto enter = [&](const QString& codigo) {
        dialogos->mostrados.clear();
        condicion->setFocus();
        condicion->clear();
        for (const QChar ch : codigo) QTest::keyClick(f.windowHandle(), ch.toLatin1());
        QTest::keyClick(f.windowHandle(), Qt::Key_Return);
    };
    const QString descripcion = Valor("SELECT DESCRIPCION FROM TA_CONDIVA WHERE CODIGO = '   1'").toString();
    // An empty description would make the comparison with the label below prove nothing.
    ASSERT_FALSE(descripcion.isEmpty());
    enter("1");
    EXPECT_EQ(condicion->text(), "1");
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(f.lblDesc->text(), descripcion);

    enter("99");
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, "El valor ingresado es inexistente!!!");
    // An unknown code replaces the old description with dots, so the label never describes a code
    // that was refused.
    EXPECT_EQ(f.lblDesc->text(), "...");

    // Puts a real description back in the label; otherwise the next check could not tell "kept"
    // from "reset to dots".
    enter("1");
    // With the table renamed the query itself fails, which is different from finding no row.
    c().Ejecutar("ALTER TABLE TA_CONDIVA RENAME TO TA_CONDIVA_APARTE");
    enter("2");
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_NE(dialogos->mostrados[0].texto, "El valor ingresado es inexistente!!!");
    // The mask keeps the low three bits of the style, where the choice of buttons is compared, and
    // ignores the rest.
    EXPECT_EQ(dialogos->mostrados[0].estilo & 7, Estilo::AbortarReintentarIgnorar);
    EXPECT_EQ(f.lblDesc->text(), descripcion) << "the label keeps what it showed";
    EXPECT_EQ(condicion->text(), "2") << "the typed code stays";
    c().Ejecutar("ALTER TABLE TA_CONDIVA_APARTE RENAME TO TA_CONDIVA");
    f.hide();
}

// A supplier chosen by a double click in the list, through the window: its
// name, condition and CUIT fill the fields, and the condition's description
// beside them stays what it showed until the condition is checked.
TEST_P(Proveedores, ElDobleClicNoTocaLaDescripcionDeLaCondicion) {
    FrmMantProvEvent f;
    ASSERT_NO_FATAL_FAILURE(MostrarActiva(&f));
    QLineEdit* condicion = f.Campo("CONDIVA");
    condicion->setFocus();
    // Checks a condition first, so the label holds a real description that an unwanted refresh
    // could change.
    QTest::keyClick(f.windowHandle(), '1');
    QTest::keyClick(f.windowHandle(), Qt::Key_Return);
    const QString descripcion = Valor("SELECT DESCRIPCION FROM TA_CONDIVA WHERE CODIGO = '   1'").toString();
    ASSERT_EQ(f.lblDesc->text(), descripcion);
    FlexGrid* g = f.XqDbGrid1->MsFlexGrid;
    const int fila = FilaDe(f, "PEAJES DEL LITORAL S.A.");
    ASSERT_GT(fila, 0);
    g->SetRow(fila);
    g->SetCol(1);
    // The cell has to be in view, or its rectangle would lie outside the visible area and the
    // click would miss it.
    g->scrollTo(g->currentIndex());
    // visualRect() answers in the viewport's coordinates, while a click on the window handle
    // expects the form's, so the centre of the cell is mapped from one to the other.
    const QPoint punto = g->viewport()->mapTo(&f, g->visualRect(g->currentIndex()).center());
    QTest::mouseDClick(f.windowHandle(), Qt::LeftButton, Qt::NoModifier, punto);
    // The double click alone must make the choice; ElegirFila() is not called here.
    EXPECT_EQ(f.IdSeleccionado, Id("PEAJES DEL LITORAL S.A."));
    EXPECT_EQ(f.Campo("CuentaDesc")->text(), "PEAJES DEL LITORAL S.A.");
    EXPECT_EQ(f.lblDesc->text(), descripcion) << "not refreshed by the choice";
    f.hide();
}
