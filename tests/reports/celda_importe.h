#pragma once
// An amount cell of an exported workbook as the forms' exports write it:
// above zero a number with the amount format, zero and below the text the
// form showed (which reads as the same amount).

#include "../grid/lector_xlsx.h"
#include "exportar_excel_reportes.h"

#include <gtest/gtest.h>

inline void EsperarImporteCelda(const QString& libro, const CeldaXlsx& x, double valor) {
    if (valor > 0) {
        EXPECT_EQ(x.tipo, "");
        EXPECT_DOUBLE_EQ(x.valor.toDouble(), valor);
        EXPECT_EQ(FormatoEstilo(libro, x.estilo), "#,##0.00");
        return;
    }
    EXPECT_NE(x.tipo, "");
    Moneda m;
    ASSERT_TRUE(ModExportarExcel::LeerImporteCelda(x.valor, m)) << x.valor.toStdString();
    EXPECT_DOUBLE_EQ(m.ADouble(), valor);
}
