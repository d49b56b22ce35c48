#include "base_prueba.h"
#include "celdas_visor.h"
#include "demo_bd.h"
#include "moneda.h"
#include "recordset.h"
#include "visor.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace visor;

namespace {

class PaginasEnVisor : public BasePrueba {};

// Every demo voucher's detail page, as the viewer shows it: no row comes out
// black, no colour is one the viewer cannot read, and the head rows keep the
// light colours the page asks for.
TEST_P(PaginasEnVisor, PaginasDeLaDemoSinFilasNegras) {
    DemoBD::Cargar(c());
    DemoBD::CargarVisor(c());
    struct Cpte { QString tc, id; bool venta; };
    QList<Cpte> cptes;
    for (const auto& [tabla, venta] : {std::pair{"V_MV_CPTE", true}, std::pair{"C_MV_CPTE", false}}) {
        auto rs = c().AbrirRecordset(QString("SELECT DISTINCT TC, IDCOMPROBANTE FROM ") + tabla +
                                     " ORDER BY TC, IDCOMPROBANTE");
        for (; !rs->Fin(); rs->Siguiente()) cptes << Cpte{rs->Texto("TC").trimmed(), rs->Texto("IDCOMPROBANTE"), venta};
    }
    ASSERT_GT(cptes.size(), 10);
    int conFondo = 0;
    for (const Cpte& k : cptes) {
        SCOPED_TRACE((k.tc + " " + k.id).toStdString());
        const PaginaEscrita p = EscribirPaginaComprobante(
            c(), ParametrosPagina{k.tc, k.id.left(4), k.id.mid(4, 8), k.id.mid(12), k.venta, QDate(2026, 3, 7)},
            false, dir.path());
        ASSERT_TRUE(p.escrita);
        EXPECT_EQ(celdas_visor::Fallas(p.ruta).join("\n").toStdString(), "");
        EXPECT_EQ(celdas_visor::TablasMalFormadasEn(p.ruta).join("\n").toStdString(), "");
        conFondo += int(celdas_visor::Mostrar(p.ruta).fondos.size());
    }
    EXPECT_GT(conFondo, 0);

    // The invoice of the demo: article head in light grey, totals head in
    // silver, history head in light green.
    const PaginaEscrita p = EscribirPaginaComprobante(
        c(), ParametrosPagina{"FC", "0001", "00000102", "A", true, QDate(2026, 3, 7)}, false, dir.path());
    const celdas_visor::Pagina pagina = celdas_visor::Mostrar(p.ruta);
    EXPECT_EQ(celdas_visor::FondoDe(pagina, "CODIGO"), QColor("#aeaaea"));
    EXPECT_EQ(celdas_visor::FondoDe(pagina, "SUBTOTAL:"), QColor("#C0C0C0"));
    EXPECT_EQ(celdas_visor::FondoDe(pagina, "TIPO ACCION"), QColor("#E0EFE0"));
    EXPECT_EQ(celdas_visor::FondoDe(pagina, "(Detallado)"), QColor("#E8E8E8"));
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

// A voucher stored as the program stores its lines (IMPORTE the unit price,
// IMPORTE_S_IVA the unit net, ALICIVA the rate, TOTAL the line's net): the
// page shows each line's rate, net and total, and what a reader adds up on
// the page adds up to the voucher's total.
TEST_P(PaginasEnVisor, RenglonesConSuAlicuotaYSuTotal) {
    c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, "
                 "NOMBRE, IMPORTE, IMPORTE_S_IVA, ALICIVA, IMPORTEIVA, ALICIVA2, IMPORTEIVA2, PORCDESCUENTO1, "
                 "IMPDESCUENTO1, IMPORTEIMPUESTOSINTERNOS, ALICIVAREC, IMPORTEIVAREC) VALUES ('2026-03-02', 'FC', "
                 "'000100000900A', '0', '0001', '00000900', 'A', '1120100002', 'SUPERMERCADO EL SOL S.A.', 23150, "
                 "20000, 21, 2100, 10.5, 1050, 0, 0, 0, 0, 0)",
                 {});
    const char* renglon = "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, "
                          "ALICIVA, IMPORTE_S_IVA, IDUNIDAD, CANTIDAD, IMPORTE, TOTAL, IMPORTEDTO) VALUES "
                          "('FC', '000100000900A', '0', ?, ?, ?, ?, 'KG', ?, ?, ?, 0)";
    c().Ejecutar(renglon, {"                      101", "YERBA X KG", 21, 1000, 10, 1210, 10000});
    c().Ejecutar(renglon, {"                      102", "AZUCAR X KG", 10.5, 2500, 4, 2762.5, 10000});
    const PaginaEscrita p = EscribirPaginaComprobante(
        c(), ParametrosPagina{"FC", "0001", "00000900", "A", true, QDate(2026, 3, 7)}, false, dir.path());
    ASSERT_TRUE(p.escrita);
    const celdas_visor::Pagina pagina = celdas_visor::Mostrar(p.ruta);
    const QList<QStringList> filas =
        celdas_visor::FilasDe(pagina, {"CODIGO", "DESCRIPCION", "ALICUOTA", "NETO", "UNIDAD", "CANTIDAD"});
    ASSERT_EQ(filas.size(), 2);
    const QLocale l;
    double sumaTotales = 0;
    const QStringList alicuotas{"21", l.toString(10.5)};
    for (int i = 0; i < filas.size(); ++i) {
        const QStringList& f = filas[i];
        SCOPED_TRACE(f.join(" | ").toStdString());
        ASSERT_EQ(f.size(), 9);
        EXPECT_EQ(f[2], alicuotas[i]);                          // the rate
        EXPECT_DOUBLE_EQ(l.toDouble(f[3]), l.toDouble(f[8]));   // net = the line's total
        EXPECT_DOUBLE_EQ(l.toDouble(f[3]), 10000);
        sumaTotales += l.toDouble(f[8]);
    }
    const QList<QStringList> pie = celdas_visor::FilasDe(pagina, {"SUBTOTAL:", "DESCUENTOS:", "IMPUESTOS:", "IVA:"});
    ASSERT_GE(pie.size(), 2);
    EXPECT_DOUBLE_EQ(l.toDouble(pie[0][0]), sumaTotales); // the lines add up to the subtotal
    auto iva = [&](const QString& celda) { return l.toDouble(celda.section(' ', 1, 1)); };
    EXPECT_DOUBLE_EQ(sumaTotales + iva(pie[0][3]) + iva(pie[1][3]), l.toDouble(pie[0][5]));
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

// The demo's A invoice as the viewer shows it: its items are stored net,
// its tasks and freight with VAT beside their net. The page shows each row
// as stored (the tasks' rate and total, the freight's amount, with VAT);
// every amount reads as its plain figure (no grouping, its significant
// decimals).
TEST_P(PaginasEnVisor, FacturaADeLaDemoConSusRenglonesGuardados) {
    DemoBD::Cargar(c());
    const PaginaEscrita p = EscribirPaginaComprobante(
        c(), ParametrosPagina{"FC", "0005", "00000001", "A", true, QDate(2026, 3, 7)}, false, dir.path());
    ASSERT_TRUE(p.escrita);
    const celdas_visor::Pagina pagina = celdas_visor::Mostrar(p.ruta);
    static const QRegularExpression cifra(R"(^-?\d+(,\d*[1-9])?$)");
    auto importe = [&](const QString& celda) {
        EXPECT_TRUE(cifra.match(celda).hasMatch()) << celda.toStdString();
        return Moneda::DesdeTexto(QString(celda).replace(',', '.'));
    };
    Moneda suma;
    int renglones = 0;
    const QList<std::pair<QStringList, int>> secciones{
        {{"CODIGO", "DESCRIPCION", "ALICUOTA", "NETO"}, 8},
        {{"CODIGO", "DESCRIPCION", "HORAS", "VALOR"}, 4},
        {{"TIPO", "OBSERVACIONES", "IMPORTE"}, 2},
    };
    for (const auto& [cabeza, columna] : secciones) {
        const QList<QStringList> filas = celdas_visor::FilasDe(pagina, cabeza);
        ASSERT_FALSE(filas.isEmpty()) << cabeza.join(" ").toStdString();
        for (const QStringList& f : filas) {
            SCOPED_TRACE(f.join(" | ").toStdString());
            if (f.value(columna).isEmpty()) continue; // a note without an amount
            suma += importe(f.value(columna));
            ++renglones;
            // The other amounts of the row read as plain figures too.
            if (columna == 8) {
                importe(f[3]);
                importe(f[6]);
            }
            if (columna == 4) importe(f[3]);
        }
    }
    EXPECT_EQ(renglones, 7); // four items, two tasks, the freight
    const QString clave = "TC = 'FC' AND IDCOMPROBANTE = '000500000001A' AND IDCOMPLEMENTO = '0'";
    auto suma_ = [&](const char* sql) { return Moneda::DesdeVariant(c().Escalar(sql + clave)); };
    EXPECT_EQ(suma, suma_("SELECT SUM(TOTAL) FROM V_MV_CPTEINSUMOS WHERE ") +
                        suma_("SELECT SUM(TOTAL) FROM V_MV_CPTETAREAS WHERE ") +
                        suma_("SELECT SUM(IMPORTE) FROM V_MV_CPTE_OBSERV WHERE "));
    const QList<QStringList> tareas = celdas_visor::FilasDe(pagina, {"CODIGO", "DESCRIPCION", "HORAS", "VALOR"});
    ASSERT_EQ(tareas.size(), 2);
    EXPECT_EQ(tareas[0].mid(3), (QStringList{"6050", "9075"}));
    EXPECT_EQ(tareas[1].mid(3), (QStringList{"6050", "3025"}));
    QStringList flete;
    for (const QStringList& f : celdas_visor::FilasDe(pagina, {"TIPO", "OBSERVACIONES", "IMPORTE"}))
        if (f.value(0) == "OC") flete = f;
    EXPECT_EQ(flete.value(2), "6050") << flete.join(" | ").toStdString();
    const QList<QStringList> pie = celdas_visor::FilasDe(pagina, {"SUBTOTAL:", "DESCUENTOS:", "IMPUESTOS:", "IVA:"});
    ASSERT_GE(pie.size(), 4);
    const Moneda subtotal = importe(pie[0][0]);
    EXPECT_EQ(subtotal, Moneda::DesdeVariant(c().Escalar(
                            "SELECT IMPORTE_S_IVA FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = '000500000001A'")));
    EXPECT_EQ(importe(pie[0][5]), Moneda::DesdeTexto("356700"));
    EXPECT_EQ(pie[0][3], "21% 50400");
    EXPECT_EQ(pie[1][3], "10,5% 6300");
    // Every discount row is written, as the voucher holds it.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(pie[i][1].startsWith(QString::number(i + 1) + " (")) << pie[i][1].toStdString();
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

RENDALIA_EN_AMBOS_MOTORES(PaginasEnVisor);

// Every page the builders' tests keep (detail pages and the report
// generators' lists) reads whole in the viewer too.
TEST(PaginasGuardadas, SeLeenEnElVisor) {
    int paginas = 0;
    EXPECT_EQ(celdas_visor::FallasDeCarpeta(PAGINAS_DIR, paginas).join("\n").toStdString(), "");
    EXPECT_GT(paginas, 10);
    // The voucher pages nest their tables as written: a browser and the
    // viewer read the same page.
    for (const char* pagina : {"factura.htm", "compra.htm", "recibo.htm", "nota_pedido.htm", "presupuesto.htm",
                               "remito.htm", "sin_cabecera.htm", "sin_cabecera_np.htm", "tipo_desconocido.htm"}) {
        SCOPED_TRACE(pagina);
        EXPECT_EQ(celdas_visor::TablasMalFormadasEn(QString(PAGINAS_DIR) + "/" + pagina).join("\n").toStdString(), "");
    }
}

} // namespace
