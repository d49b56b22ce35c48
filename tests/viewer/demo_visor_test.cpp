/*
 * Loads the demo database, adds the viewer's data, then generates the detail page of five
 * vouchers, one of each type, and searches the written HTML for expected texts. The searches run
 * on raw markup, so they cover link targets and cell classes as well as visible words.
 */
#include "base_prueba.h"
#include "demo_bd.h"
#include "pagina_comprobante.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace visor;

namespace {
class DemoVisor : public BasePrueba {};
} // namespace

// The demo database holds what the detail page reads, on both engines.
TEST_P(DemoVisor, PaginasDeLaDemo) {
    DemoBD::Cargar(c());
    // Counted before CargarVisor because the base demo may already hold tasks. The difference must
    // stay at 3 after two calls; a load that repeated itself would give 6.
    const int tareas = Filas("V_MV_CPTETAREAS");
    DemoBD::CargarVisor(c());
    DemoBD::CargarVisor(c()); // once only
    EXPECT_EQ(Filas("V_MV_CPTETAREAS"), tareas + 3); // the invoice's task, the budget's two
    struct Caso { const char* tc; const char* s; const char* n; const char* l; QStringList textos; };
    const Caso casos[] = {
        {"FC", "0001", "00000102", "A",
         {"FACTURA - 000100000102 A", "INSUMOS", "TAREAS", "DESCARGA EN DEPOSITO DEL CLIENTE", "OBSERVACIONES",
          "COMPROBANTES APLICADOS POR", "_TC_RM_SUCURSAL_0001_NUMERO_00000303_LETRA_R", "COMPROBANTES QUE APLICAN A",
          "_TC_CB_SUCURSAL_0001_NUMERO_00000001_LETRA_X", "HISTORIAL DE ACCIONES", "Cambio de condicion de venta",
          "CUENTA CORRIENTE 30 DIAS", "Sr. Hugo Benitez"}},
        {"CB", "0001", "00000001", "X", {"MEDIOS DE PAGOS", "COMPROBANTES APLICADOS POR"}},
        {"NP", "0001", "00000040", "X", {"PREPARACION DE PEDIDO NRO: 1", "<TD CLASS=TableRow2>", "YERBA MATE SUAVE 1KG"}},
        {"PR", "0001", "00000012", "X", {"_TC_OT_SUCURSAL_0001_NUMERO_00000013_LETRA_X", "Armado e instalacion de gondolas"}},
        {"RM", "0001", "00000303", "R", {"INFORMES DE RECEPCION", "_TC_IR_SUCURSAL_0001_NUMERO_00000045_LETRA_A"}},
    };
    // Each voucher is written to the same path, so a page must be read before the next one
    // replaces it.
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tc);
        const QString ruta = dir.filePath("demo.htm");
        ASSERT_TRUE(GenerarHTMLComprobante(c(), ruta, ParametrosPagina{k.tc, k.s, k.n, k.l, true, QDate(2026, 3, 7)}));
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString p = QString::fromLatin1(f.readAll());
        for (const QString& t : k.textos) EXPECT_TRUE(p.contains(t)) << t.toStdString();
    }
    // Generating the pages must not have raised a message to the user.
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

RENDALIA_EN_AMBOS_MOTORES(DemoVisor);
