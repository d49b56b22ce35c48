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

} // namespace
