#include "frm_control_reparto.h"

#include "../grid/lector_xlsx.h"
#include "base_prueba.h"
#include "texto_pdf.h"
#include "dialogos_guion.h"
#include "exportar_excel_reportes.h"

#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace reports;

namespace {
struct VisorFalso : VisorComprobante {
    QStringList abiertos;
    void Mostrar(const QString& tc, const QString& s, const QString& n, const QString& l, bool venta, QWidget*) override {
        abiertos << tc + "|" + s + "|" + n + "|" + l + (venta ? "|V" : "|C");
    }
};

class FormCierre : public BasePrueba {};
} // namespace

TEST_P(FormCierre, ResumenDetalleDobleClicYExcel) {
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('CLI1', 'Cliente')", {});
    c().Ejecutar("INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, \"DEBE-HABER\", "
                 "IMPORTE, IDVENDEDOR, DETALLE) VALUES ('2026-05-10', 'CB', '0001', '00001234', 'A', 1, 'CLI1', 'H', "
                 "-250, '  12', 'Cobro')",
                 {});
    auto visor = std::make_shared<VisorFalso>();
    InstalarVisorComprobante(visor);
    QStringList abiertos, vistas;
    ModExportarExcel::EstablecerAbridor([&](const QString& a) {
        (a.endsWith(".pdf") ? vistas : abiertos) << a;
        return true;
    });

    FrmControlReparto f(c());
    f.fhd = "10/05/2026";
    f.IdVendedor = "12";
    ASSERT_TRUE(f.Cargar());
    EXPECT_EQ(f.windowTitle(), "Informe Cierre de Reparto");
    EXPECT_EQ(f.Grid->columnCount(), 2);
    EXPECT_TRUE(f.Grid->font().bold());
    EXPECT_EQ(f.Grid->font().pointSize(), 10);
    EXPECT_EQ(f.Grid->item(0, 0)->text(), "RENDALIA");

    f.CmdDetallado->click();
    EXPECT_EQ(f.Grid->columnCount(), 3);
    int linea = -1;
    for (int r = 0; r < f.Grid->rowCount(); ++r)
        if (f.Grid->item(r, 0) && f.Grid->item(r, 0)->text() == "CB_000100001234A") linea = r;
    ASSERT_GE(linea, 0);
    EXPECT_EQ(f.ElCliente2(linea), "Cobro - ");
    EXPECT_FALSE(f.AbrirComprobante(0)); // a heading names no voucher
    EXPECT_TRUE(f.AbrirComprobante(linea));
    EXPECT_EQ(visor->abiertos, QStringList{"CB|0001|00001234|A|V"});

    f.CmdExcel->click();
    ASSERT_EQ(abiertos.size(), 1);
    // The report's export asks for the preview: the sheet as it prints.
    ASSERT_EQ(vistas.size(), 1);
    if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
        EXPECT_TRUE(TextoPdfLayout(vistas[0]).contains("TOTAL COBRANZAS"));
    }
    QFile::remove(vistas[0]);
    const auto celdas = CeldasXlsx(abiertos[0]);
    EXPECT_EQ(celdas["A1"].valor, "RENDALIA");
    // Amounts go out as numbers with the amount format, negatives and zero too.
    QHash<QString, QString> fila; // label -> its amount cell
    for (auto it = celdas.cbegin(); it != celdas.cend(); ++it)
        if (it.key().startsWith('A')) fila[it.value().valor] = "B" + it.key().mid(1);
    const struct { const char* rotulo; double valor; } importes[] = {
        {"TOTAL COBRANZAS", 250}, {"TOTAL A RENDIR", -250}, {"DIFERENCIA", -250}, {"BILLETES", 0}};
    for (const auto& k : importes) {
        SCOPED_TRACE(k.rotulo);
        ASSERT_TRUE(fila.contains(k.rotulo));
        const CeldaXlsx x = celdas.value(fila[k.rotulo]);
        EXPECT_EQ(x.tipo, "");
        EXPECT_DOUBLE_EQ(x.valor.toDouble(), k.valor);
        EXPECT_EQ(FormatoEstilo(abiertos[0], x.estilo), "#,##0.00");
    }
    QFile::remove(abiertos[0]);

    // A date that is no date is told before any query; the form stays usable.
    f.fhd = "31/02/2026";
    EXPECT_FALSE(f.CargarTotalReparto(false));
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(dialogos->mostrados.last().texto, "La Fecha Ingresada no es válida!!!");
    InstalarVisorComprobante(nullptr);
    ModExportarExcel::EstablecerAbridor(nullptr);
}

TEST_P(FormCierre, CierreDeLaRuta) {
    EXPECT_EQ(IdCierreDeRuta(c(), "12", "10/05/2026"), "0");
    c().Ejecutar("INSERT INTO V_MV_CIERRECAJA (IDCIERRE, FECHAOPERATIVA, IDCAJA) VALUES (7, '2026-05-10', '  12')", {});
    EXPECT_EQ(IdCierreDeRuta(c(), "12", "10/05/2026"), "7");
    EXPECT_EQ(IdCierreDeRuta(c(), "12' OR '1'='1", "10/05/2026"), "0");
}

RENDALIA_EN_AMBOS_MOTORES(FormCierre);
