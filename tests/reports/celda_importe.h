#pragma once
// An amount cell of an exported workbook as the forms' exports write it: a
// number with the amount format, zero and negative amounts too.

#include "../grid/lector_xlsx.h"
#include "exportar_excel_reportes.h"

#include <gtest/gtest.h>

inline void EsperarImporteCelda(const QString& libro, const CeldaXlsx& x, double valor) {
    EXPECT_TRUE(x.tipo.isEmpty() || x.tipo == "n") << x.tipo.toStdString() << " " << x.valor.toStdString();
    EXPECT_DOUBLE_EQ(x.valor.toDouble(), valor) << x.valor.toStdString();
    EXPECT_EQ(FormatoEstilo(libro, x.estilo), "#,##0.00");
}
