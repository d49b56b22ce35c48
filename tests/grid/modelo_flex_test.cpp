// The flex grid's cells: a page loads in one block, and resizing keeps the
// cells that stay where they were.

#include "flexgrid.h"

#include <gtest/gtest.h>

namespace {

TEST(ModeloFlex, CargarYRedimensionarConservanLasCeldas) {
    ModeloFlex m;
    m.Cargar({"", "A", "B"}, {{"1", "x1", "y1"}, {"2", "x2", "y2"}, {"3", "x3"}});
    ASSERT_EQ(m.Filas(), 4);
    ASSERT_EQ(m.Columnas(), 3);
    EXPECT_EQ(m.Celda(0, 1).texto, "A");
    EXPECT_EQ(m.Celda(2, 2).texto, "y2");
    EXPECT_EQ(m.Celda(3, 2).texto, "") << "a short row leaves its last cells empty";
    m.CeldaEditable(1, 1).negrita = true;
    m.Dimensionar(5, 4);
    EXPECT_EQ(m.Celda(2, 2).texto, "y2");
    EXPECT_TRUE(m.Celda(1, 1).negrita);
    EXPECT_EQ(m.Celda(4, 3).texto, "");
    m.Dimensionar(2, 2);
    EXPECT_EQ(m.Celda(1, 1).texto, "x1");
    EXPECT_EQ(m.Celda(1, 2).texto, "") << "outside the grid";
    EXPECT_THROW(m.CeldaEditable(2, 0), std::out_of_range);
    // An empty page still has its header row and one row.
    m.Cargar({"", "A"}, {});
    EXPECT_EQ(m.Filas(), 2);
    EXPECT_EQ(m.Celda(1, 1).texto, "");
}

// A page loaded from one block takes its texts, and every text it replaces
// (data, a column before the data, rows the new page no longer has) comes
// back in the block: nothing is lost and the caller releases them.
TEST(ModeloFlex, UnaPaginaDevuelveLosTextosQueReemplaza) {
    ModeloFlex m;
    QVector<QString> primera{"a1", "b1", "a2", "b2", "a3", "b3"};
    m.Cargar({"", "A", "B"}, primera, 2, 1);
    for (int r = 1; r <= 3; ++r) m.CeldaEditable(r, 0).texto = QString::number(r);
    EXPECT_EQ(m.Celda(3, 2).texto, "b3");
    EXPECT_EQ(primera.size(), 6);
    QVector<QString> segunda{"c1", "d1"};
    m.Cargar({"", "C", "D"}, segunda, 2, 1);
    ASSERT_EQ(m.Filas(), 2);
    EXPECT_EQ(m.Celda(0, 1).texto, "C");
    EXPECT_EQ(m.Celda(1, 1).texto, "c1");
    EXPECT_EQ(m.Celda(1, 2).texto, "d1");
    EXPECT_EQ(m.Celda(1, 0).texto, "");
    // Row numbers are shown, not stored, and a new load drops them.
    m.Dimensionar(3, 3);
    m.Numerar(2001, 2);
    EXPECT_EQ(m.Texto(1, 0), "2001");
    EXPECT_EQ(m.data(m.index(1, 0), Qt::DisplayRole).toString(), "2002");
    EXPECT_EQ(m.Celda(2, 0).texto, "");
    m.Dimensionar(4, 3);
    EXPECT_EQ(m.Texto(3, 0), "") << "a row added after numbering, such as a totals row, has no number";
    m.CeldaEditable(1, 0).texto = "T";
    EXPECT_EQ(m.Texto(1, 0), "T");
    QVector<QString> tercera{"e1", "f1"};
    m.Cargar({"", "E", "F"}, tercera, 2, 1);
    EXPECT_EQ(m.Texto(1, 0), "");
    QStringList devueltos(segunda.begin(), segunda.end());
    devueltos.removeAll(QString());
    devueltos.sort();
    EXPECT_EQ(devueltos, QStringList({"1", "2", "3", "a1", "a2", "a3", "b1", "b2", "b3"}));
}

} // namespace
