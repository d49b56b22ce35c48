// The benchmark data set names its customers and articles from lists of
// real-looking surnames, first names, trades, streets and products, so a
// "contains" search meets what users meet: the same rows on both engines,
// varied names, and each voucher carrying its customer's name.

#include "base_prueba.h"
#include "demo_bd.h"
#include "esquema_bd.h"

#include <QDate>

class ConjuntoGrande : public BasePrueba {};
RENDALIA_EN_AMBOS_MOTORES(ConjuntoGrande);

TEST_P(ConjuntoGrande, NombresVariadosYLosMismosEnAmbosMotores) {
    const QDate hoy(2026, 3, 10);
    EsquemaBD::Actualizar(c());
    DemoBD::Cargar(c(), hoy);
    DemoBD::CargarGrande(c(), 2000, 50, 20, hoy, 300);

    struct Caso {
        QString codigo, nombre, calle;
    };
    const Caso casos[] = {
        {"11201000001", "RODRIGUEZ GONZALEZ CARLOS", "SAN MARTIN"},
        {"11201000007", "RICARDO PEREZ GONZALEZ", "SAN MARTIN"},
        {"11201000014", "POLIRRUBRO RUIZ GONZALEZ", "SAN MARTIN"},
        {"11201000021", "COMERCIAL SAN MARTIN", "SAN MARTIN"},
        {"11201000028", "CASTRO Y GONZALEZ S.R.L.", "BELGRANO"},
        {"11201000035", "BAZAR DE LAURA RIOS", "BELGRANO"},
        {"11201001999", "COMERCIAL AVENIDA LOPEZ Y PLANES", "AVENIDA LOPEZ Y PLANES"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.codigo.toStdString());
        EXPECT_EQ(c().Escalar("SELECT RAZON_SOCIAL FROM VT_CLIENTES WHERE CODIGO = ?", {k.codigo}).toString(), k.nombre);
        EXPECT_EQ(c().Escalar("SELECT CALLE FROM VT_CLIENTES WHERE CODIGO = ?", {k.codigo}).toString(), k.calle);
        EXPECT_EQ(c().Escalar("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = ?", {k.codigo}).toString(), k.nombre);
    }
    const QString grandes = "CODIGO LIKE '11201%' AND LENGTH(CODIGO) = 11";
    EXPECT_EQ(Filas("VT_CLIENTES", grandes), 2000);
    EXPECT_EQ(Filas("VT_CLIENTES", grandes + " AND RAZON_SOCIAL LIKE 'CLIENTE %'"), 0);
    EXPECT_EQ(c().Escalar("SELECT COUNT(DISTINCT RAZON_SOCIAL) FROM VT_CLIENTES WHERE " + grandes).toInt(), 1887);

    // Past vouchers, today's route, its delivery notes and receipts: the customer's own name.
    EXPECT_GT(Filas("V_MV_CPTE", "SUCURSAL = '0099'"), 50);
    EXPECT_EQ(Filas("V_MV_CPTE v", "v.SUCURSAL = '0099' AND NOT EXISTS (SELECT 1 FROM VT_CLIENTES k "
                                   "WHERE k.CODIGO = v.CUENTA AND k.RAZON_SOCIAL = v.NOMBRE)"),
              0);

    EXPECT_EQ(Filas("V_MA_ARTICULOS", "IDARTICULO BETWEEN ? AND ?",
                    {QString(18, ' ') + "1000001", QString(18, ' ') + "1999999"}),
              300);
    EXPECT_EQ(c().Escalar("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE IDARTICULO = ?",
                          {QString(18, ' ') + "1000001"}).toString(),
              "AZUCAR LA SERENISIMA 250 G");
    EXPECT_EQ(c().Escalar("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE IDARTICULO = ?",
                          {QString(18, ' ') + "1000300"}).toString(),
              "GALLETITAS DULCES MATARAZZO 1,5 L");
}

// Every voucher, entry line and application the data set makes is of an
// account it made, whatever the sizes: a route longer than salesman 1's
// customers takes them again, and one with fewer customers than twenty
// takes them all. The route keeps its size.
class RutaGrande : public BasePrueba {
protected:
    void SinComprobantesHuerfanos(int clientes) {
        const QDate hoy(2026, 3, 10);
        EsquemaBD::Actualizar(c());
        DemoBD::Cargar(c(), hoy);
        DemoBD::CargarGrande(c(), clientes, 40, 30, hoy, 0);

        const QString sinCuenta = " AND NOT EXISTS (SELECT 1 FROM MA_CUENTAS m WHERE m.CODIGO = x.CUENTA)";
        EXPECT_EQ(Filas("V_MV_CPTE x", "x.SUCURSAL = '0099'" + sinCuenta), 0);
        EXPECT_EQ(Filas("MV_ASIENTOS x", "x.SUCURSAL = '0099'" + sinCuenta), 0);
        EXPECT_EQ(Filas("MV_APLICACION x", "x.SUCURSAL = '0099'" + sinCuenta), 0);
        EXPECT_EQ(Filas("V_MV_CPTE x", "x.SUCURSAL = '0099' AND NOT EXISTS (SELECT 1 FROM VT_CLIENTES k "
                                       "WHERE k.CODIGO = x.CUENTA AND k.RAZON_SOCIAL = x.NOMBRE)"),
                  0);
        // Today's route: its 30 documents, of salesman 1's customers when there are some.
        const QString ruta = "x.SUCURSAL = '0099' AND x.FECHA = ? AND x.TC IN ('FC', 'NC', 'ND', 'FP')";
        EXPECT_EQ(Filas("V_MV_CPTE x", ruta, {hoy}), 30);
        EXPECT_EQ(Filas("MV_ASIENTOS x", ruta + " AND x.SECUENCIA = 1 AND x.IDVENDEDOR = '   1'", {hoy}), 30);
        if (clientes >= 20) {
            EXPECT_EQ(Filas("V_MV_CPTE x", ruta + " AND NOT EXISTS (SELECT 1 FROM MA_CUENTASADIC a "
                                                  "WHERE a.CODIGO = x.CUENTA AND a.IDVENDEDOR = '   1')",
                            {hoy}),
                      0);
        }
        EXPECT_EQ(c().Escalar("SELECT COUNT(DISTINCT CUENTA) FROM V_MV_CPTE x WHERE " + ruta, {hoy}).toInt(),
                  clientes >= 20 ? clientes / 20 : clientes);
    }
};
RENDALIA_EN_AMBOS_MOTORES(RutaGrande);

TEST_P(RutaGrande, MasDocumentosQueClientesDelVendedor) { SinComprobantesHuerfanos(150); }
TEST_P(RutaGrande, MenosDeVeinteClientes) { SinComprobantesHuerfanos(12); }

// No customers, no vouchers: refused, nothing half made.
TEST_P(RutaGrande, SinClientesNoHayComprobantes) {
    EsquemaBD::Actualizar(c());
    DemoBD::Cargar(c(), QDate(2026, 3, 10));
    const int antes = Filas("V_MV_CPTE");
    EXPECT_THROW(DemoBD::CargarGrande(c(), 0, 10, 5, QDate(2026, 3, 10), 0), std::invalid_argument);
    EXPECT_EQ(Filas("V_MV_CPTE"), antes);
}

// The vouchers and entry lines of the past get their keys in the order they
// are generated, on both engines alike: a voucher's key follows its number
// and an entry line's its entry number, so the benchmarks' "middle voucher"
// (by key) is the same voucher on SQLite and on PostgreSQL.
TEST_P(ConjuntoGrande, LasClavesSiguenElOrdenDeInsercion) {
    const QDate hoy(2026, 3, 10);
    EsquemaBD::Actualizar(c());
    DemoBD::Cargar(c(), hoy);
    const int comprobantes = 600;
    DemoBD::CargarGrande(c(), 150, comprobantes, 20, hoy, 0);

    // Today's route is numbered from 90000001 on.
    ASSERT_EQ(Filas("V_MV_CPTE", "SUCURSAL = '0099' AND NUMERO < '90000000'"), comprobantes);
    EXPECT_EQ(Filas("V_MV_CPTE v", "v.SUCURSAL = '0099' AND v.NUMERO < '90000000' AND v.ID - (SELECT MIN(w.ID) FROM "
                                   "V_MV_CPTE w WHERE w.SUCURSAL = '0099') + 1 <> CAST(v.NUMERO AS INTEGER)"),
              0);
    const QString lineas = "\"NUMERO ASIENTO\" BETWEEN 1000001 AND 1999999";
    ASSERT_EQ(Filas("MV_ASIENTOS", lineas), comprobantes);
    EXPECT_EQ(Filas("MV_ASIENTOS a", "a." + lineas +
                                         " AND a.ID - (SELECT MIN(b.ID) FROM MV_ASIENTOS b WHERE b." + lineas +
                                         ") + 1000001 <> a.\"NUMERO ASIENTO\""),
              0);
}
