// A route collection's receipt on the detail page: the invoice it pays shows
// it among the vouchers that apply, and the route link the save writes beside
// the application (a 'VJ' row naming the receipt) is no voucher applying to
// the receipt.

#include "base_prueba.h"
#include "demo_bd.h"
#include "pagina_comprobante.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace visor;

namespace {
class EnlaceRuta : public BasePrueba {
protected:
    QString Pagina(const char* tc, const char* s, const char* n, const char* l) {
        const QString ruta = dir.filePath("detalle.htm");
        EXPECT_TRUE(GenerarHTMLComprobante(c(), ruta, ParametrosPagina{tc, s, n, l, true, QDate(2026, 3, 10)}));
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromLatin1(f.readAll());
    }
};
} // namespace

TEST_P(EnlaceRuta, ElEnlaceDeRutaNoApareceComoAplicacion) {
    DemoBD::Cargar(c(), QDate(2026, 3, 10));
    // As the route save writes them: the receipt, its application to FC 101
    // and the route link keyed by the route's date text, both under the receipt.
    c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, "
                 "NOMBRE, IMPORTE) VALUES ('2026-03-10', 'CBCT', '000100000001X', '0', '0001', '00000001', 'X', "
                 "'1120100001', 'ALMACEN LOS ANDES S.R.L.', 100000.50)");
    const QString columnas = "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                             "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, UNEGOCIO, TC_PRINT, IDCOMPROBANTE_PRINT) VALUES ";
    c().Ejecutar(columnas + "('1120100001', 'CBCT', '0001', '00000001', 'X', 'FC', '0001', '00000101', 'A', 100000.50, "
                            "'   1', 'CBCT', '000100000001X')");
    c().Ejecutar(columnas + "('1120100001', 'VJ', '10/0', '3/2026', '', 'CBCT', '0001', '00000001', 'X', 100000.50, "
                            "'   1', 'CBCT', '000100000001X')");

    const QString recibo = Pagina("CBCT", "0001", "00000001", "X");
    EXPECT_FALSE(recibo.contains("_TC_VJ_")) << recibo.toStdString();
    EXPECT_FALSE(recibo.contains(">VJ<")) << recibo.toStdString();
    const QString factura = Pagina("FC", "0001", "00000101", "A");
    EXPECT_TRUE(factura.contains("_TC_CBCT_SUCURSAL_0001_NUMERO_00000001_LETRA_X")) << factura.toStdString();
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

RENDALIA_EN_AMBOS_MOTORES(EnlaceRuta);
