#include "frm_control_fenwald.h"

#include "../grid/lector_xlsx.h"
#include "celda_importe.h"
#include "base_prueba.h"
#include "carga_ruta.h"
#include "demo_bd.h"
#include "dialogos_guion.h"
#include "exportar_excel_reportes.h"

#include "config_form.h"
#include "sesion.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QStatusBar>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QTest>
#include <gtest/gtest.h>
#include "qstring_gtest.h"

using namespace reports;

namespace {
class FormControlLiq : public BasePrueba {
protected:
    // One article and salesman 5's delivery note of 28/04/2026 carrying it.
    void UnRemitoDelVendedor5() {
        c().Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDRUBRO) VALUES ('A1', 'ARROZ', 'R1')", {});
        c().Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, IDVENDEDOR, FECHA) "
                     "VALUES ('RM', '000100000001R', 'C1', '   5', '2026-04-28')", {});
        c().Ejecutar("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, CANT_BL, CANT_KG, CANTIDAD) "
                     "VALUES ('RM', '000100000001R', 'A1', 4, 40, 4)", {});
    }
    // The form of salesman 5 on 28/04/2026, shown.
    void Mostrar(FrmControlFenwald& f) {
        f.txtfields[0]->setText("28/04/2026");
        f.txtfields[1]->setText("5");
        f.show();
        QTRY_VERIFY_WITH_TIMEOUT(f.windowHandle() && f.windowHandle()->isExposed(), 60000);
    }
};
} // namespace

// A credit note is matched to its voucher by type and number: an invoice
// and a proforma of two salesmen sharing the number each keep their own
// figures, whichever salesman the form shows.
TEST_P(FormControlLiq, NotaDeCreditoDeSuTipoDeComprobante) {
    c().Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDRUBRO) VALUES ('A1', 'ARROZ', 'R1')", {});
    for (const char* v : {"  12", "   7"})
        c().Ejecutar("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES (?, 'VENDEDOR')", {QString(v)});
    const struct { const char* tc; const char* id; const char* vend; int bl; const char* tcOrigen; } cptes[] = {
        {"FC", "000100000002A", "  12", 5, nullptr},
        {"FP", "000100000002A", "   7", 4, nullptr},
        {"NC", "000100000005A", "   7", 3, "FP"},
    };
    for (const auto& k : cptes) {
        c().Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, IDVENDEDOR, FECHA, TCORIGEN, COMPROBANTEORIGEN) "
                     "VALUES (?, ?, 'C1', ?, '2026-04-28', ?, ?)",
                     {k.tc, k.id, k.vend, k.tcOrigen ? QVariant(k.tcOrigen) : QVariant(),
                      k.tcOrigen ? QVariant("000100000002A") : QVariant()});
        c().Ejecutar("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, CANT_BL, CANT_KG, CANTIDAD) "
                     "VALUES (?, ?, 'A1', ?, ?, ?)",
                     {k.tc, k.id, k.bl, k.bl * 10, k.bl});
    }
    FrmControlFenwald f(c());
    Mostrar(f);
    const struct { const char* vendedor; int facturado; } casos[] = {{"12", 5}, {"7", 1}, {"12", 5}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.vendedor);
        f.txtfields[1]->setText(k.vendedor);
        QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, f.CmdBuscar->mapTo(&f, f.CmdBuscar->rect().center()));
        ASSERT_EQ(f.lstResumen->topLevelItemCount(), 3);
        EXPECT_EQ(f.lstResumen->headerItem()->text(5), "Cant Bl Facturado");
        EXPECT_EQ(f.lstResumen->topLevelItem(0)->text(5), CeldaNumero(Moneda::DesdeEntero(k.facturado)));
        EXPECT_EQ(f.lstResumen->topLevelItem(2)->text(5), CeldaNumero(Moneda::DesdeEntero(k.facturado)));
    }
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

namespace {
// The summary's rows as the list shows them.
QVector<QStringList> FilasResumenMostradas(const FrmControlFenwald& f) {
    QVector<QStringList> filas;
    for (int r = 0; r < f.lstResumen->topLevelItemCount(); ++r) {
        QStringList fila;
        for (int k = 0; k < f.lstResumen->columnCount(); ++k) fila << f.lstResumen->topLevelItem(r)->text(k);
        filas << fila;
    }
    return filas;
}
QString Bultos(int n) { return CeldaNumero(Moneda::DesdeEntero(n)); }
} // namespace

// A proforma given back (a return row) with a credit note giving back one
// more, beside an invoice with its credit note: each note's packages come
// off its row once, and the subtotal and total carry both; the export
// writes the negative cell as a number.
TEST_P(FormControlLiq, NotaDeCreditoSobreUnaFilaDeDevolucion) {
    c().Ejecutar("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('  77', 'VENDEDOR')", {});
    for (const char* a : {"DRVX1|VINO", "DRVX2|VINO BLANCO"})
        c().Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDRUBRO) VALUES (?, ?, 'DRV')",
                     {QString(a).section('|', 0, 0), QString(a).section('|', 1)});
    const struct { const char* tc; const char* id; const char* art; int bl; int cant; const char* tcOrigen;
                   const char* origen; } lineas[] = {
        {"FP", "000199990001A", "DRVX1", 2, -2, nullptr, nullptr},
        {"NCFP", "000199990002A", "DRVX1", 1, 1, "FP", "000199990001A"},
        {"FC", "000199990003A", "DRVX2", 5, 5, nullptr, nullptr},
        {"NC", "000199990004A", "DRVX2", 2, 2, "FC", "000199990003A"},
    };
    for (const auto& k : lineas) {
        c().Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, IDVENDEDOR, FECHA, TCORIGEN, COMPROBANTEORIGEN) "
                     "VALUES (?, ?, 'C1', '  77', '2026-04-28', ?, ?)",
                     {k.tc, k.id, k.tcOrigen ? QVariant(k.tcOrigen) : QVariant(),
                      k.origen ? QVariant(k.origen) : QVariant()});
        c().Ejecutar("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, CANT_BL, CANT_KG, CANTIDAD) "
                     "VALUES (?, ?, ?, ?, 0, ?)",
                     {k.tc, k.id, k.art, k.bl, k.cant});
    }
    QStringList abiertos;
    ModExportarExcel::EstablecerAbridor([&](const QString& a) {
        if (a.endsWith(".xlsx")) abiertos << a;
        return true;
    });
    FrmControlFenwald f(c());
    ASSERT_NO_FATAL_FAILURE(Mostrar(f));
    f.txtfields[1]->setText("77");
    QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, f.CmdBuscar->mapTo(&f, f.CmdBuscar->rect().center()));
    const QVector<QStringList> filas = FilasResumenMostradas(f);
    ASSERT_EQ(filas.size(), 4);
    // Cells 2, 5 (invoiced) and 6 (returned) of each row.
    const struct { const char* desc; int facturado, devuelto; } esperado[] = {
        {"VINO", -1, 2}, {"VINO BLANCO", 3, 0}, {"TOTALES   77", 2, 2}, {"TOTALES ", 2, 2}};
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(filas[r][2], esperado[r].desc);
        EXPECT_EQ(filas[r][5], Bultos(esperado[r].facturado));
        EXPECT_EQ(filas[r][6], Bultos(esperado[r].devuelto));
    }
    EXPECT_TRUE(dialogos->mostrados.isEmpty());

    QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, f.CmdExcel->mapTo(&f, f.CmdExcel->rect().center()));
    ASSERT_EQ(abiertos.size(), 1);
    const auto celdas = CeldasXlsx(abiertos[0]);
    const struct { const char* ref; double valor; } importes[] = {{"F3", -1}, {"G3", 2}, {"F4", 3}, {"G4", 0},
                                                                  {"F5", 2}, {"I5", -7}, {"F6", 2}};
    for (const auto& k : importes) {
        SCOPED_TRACE(k.ref);
        EsperarImporteCelda(abiertos[0], celdas.value(k.ref), k.valor);
    }
    QFile::remove(abiertos[0]);
    ModExportarExcel::EstablecerAbridor(nullptr);
}

// The demo's credit note on its invoice gives back one package of rice (5
// kilograms, the article's unit): the summary takes the package off the
// invoiced packages, never the kilograms, in the row, the salesman's
// subtotal and the total.
TEST_P(FormControlLiq, NotaDeCreditoDeLaDemoDescuentaBultos) {
    const QDate dia(2026, 5, 11);
    DemoBD::Cargar(c(), dia);
    {
        // The route loaded, as the main form does: the invoice without a
        // salesman becomes salesman 1's.
        PlanillaRuta planilla;
        CargaRuta carga(c(), planilla);
        carga.vendedor = "1";
        carga.fecha = dia.toString("dd/MM/yyyy");
        carga.tcGasto = "CC";
        ASSERT_EQ(carga.CargarDatos(), CargaRuta::Resultado::Completa);
    }
    c().Ejecutar("UPDATE V_MV_CPTE SET TCORIGEN = 'FC', COMPROBANTEORIGEN = '000100000101A' "
                 "WHERE TC = 'NC' AND IDCOMPROBANTE = '000100000011A'", {});
    const QString arroz = "ARROZ LARGO FINO 1KG";
    {
        auto nc = c().AbrirRecordset("SELECT CANT_BL, CANTIDAD FROM V_MV_CPTEINSUMOS WHERE TC = 'NC' "
                                     "AND IDCOMPROBANTE = '000100000011A' AND DESCRIPCION = ?", {arroz});
        ASSERT_FALSE(nc->Fin());
        ASSERT_EQ(nc->Importe("CANT_BL"), Moneda::DesdeEntero(1));
        ASSERT_EQ(nc->Importe("CANTIDAD"), Moneda::DesdeEntero(5));
    }
    // Packages invoiced per description, as stored.
    QHash<QString, Moneda> facturado;
    auto rs = c().AbrirRecordset("SELECT d.DESCRIPCION, SUM(c.CANT_BL) AS BL, SUM(c.CANTIDAD) AS CANT FROM V_MV_CPTE a "
                                 "INNER JOIN V_MV_CPTEINSUMOS c ON a.TC = c.TC AND a.IDCOMPROBANTE = c.IDCOMPROBANTE "
                                 "INNER JOIN V_MA_ARTICULOS d ON c.IDARTICULO = d.IDARTICULO "
                                 "WHERE a.TC IN ('FC', 'FP') AND a.IDVENDEDOR = '   1' AND a.FECHA = ? "
                                 "GROUP BY d.DESCRIPCION",
                                 {dia});
    for (; !rs->Fin(); rs->Siguiente()) {
        ASSERT_GE(rs->Importe("CANT"), Moneda()) << "a return row in the demo";
        facturado[rs->Texto("DESCRIPCION")] = rs->Importe("BL");
    }
    ASSERT_EQ(facturado.value(arroz), Moneda::DesdeEntero(17));
    facturado[arroz] -= Moneda::DesdeEntero(1);

    FrmControlFenwald f(c());
    f.txtfields[0]->setText(dia.toString("dd/MM/yyyy"));
    f.txtfields[1]->setText("1");
    f.show();
    QTRY_VERIFY_WITH_TIMEOUT(f.windowHandle() && f.windowHandle()->isExposed(), 60000);
    QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, f.CmdBuscar->mapTo(&f, f.CmdBuscar->rect().center()));
    const QVector<QStringList> filas = FilasResumenMostradas(f);
    ASSERT_GE(filas.size(), 3);
    Moneda suma;
    bool vioArroz = false;
    for (int r = 0; r + 2 < filas.size(); ++r) {
        SCOPED_TRACE(filas[r][2].toStdString());
        ASSERT_TRUE(facturado.contains(filas[r][2]) || filas[r][5] == Bultos(0));
        EXPECT_EQ(filas[r][5], CeldaNumero(facturado.value(filas[r][2])));
        suma += facturado.value(filas[r][2]);
        vioArroz = vioArroz || filas[r][2] == arroz;
    }
    EXPECT_TRUE(vioArroz);
    EXPECT_EQ(filas[filas.size() - 2][2], "TOTALES    1");
    EXPECT_EQ(filas[filas.size() - 2][5], CeldaNumero(suma));
    EXPECT_EQ(filas.last()[0], "Total");
    EXPECT_EQ(filas.last()[5], CeldaNumero(suma));
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

TEST_P(FormControlLiq, ValidacionesYMensajes) {
    c().Ejecutar("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('   5', ' Juan Perez ')", {});
    FrmControlFenwald f(c());
    EXPECT_EQ(f.windowTitle(), "Control Liquidacion");
    const struct { int campo; const char* texto; bool valido; const char* mensaje; } casos[] = {
        {0, "", false, "Debe informar la fecha!!!"},
        {0, "31/02/2026", false, "La Fecha Ingresada no es válida!!!"},
        {0, "28/04/2026", true, ""},
        {1, "", false, "Debe informar un vendedor"},
        {1, "9", false, "El vendedor informado no existe!!!"},
        {1, "5' OR '1'='1", false, "El vendedor informado no existe!!!"},
        {1, "5", true, ""},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.texto);
        dialogos->mostrados.clear();
        f.txtfields[k.campo]->setText(k.texto);
        EXPECT_EQ(f.CampoValida(k.campo), k.valido);
        EXPECT_EQ(f.ErrorValidacion(), !k.valido);
        if (k.valido) {
            EXPECT_TRUE(dialogos->mostrados.isEmpty());
        } else {
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_EQ(dialogos->mostrados[0].texto, k.mensaje);
            EXPECT_EQ(dialogos->mostrados[0].titulo, "Aviso al operador...");
        }
    }
    EXPECT_EQ(f.lblDescVendedor->text(), "Juan Perez");
}

TEST_P(FormControlLiq, BusquedaPestanasYExcel) {
    UnRemitoDelVendedor5();
    QStringList abiertos;
    // The workbooks; the print preview beside each is the exports' own test's.
    ModExportarExcel::EstablecerAbridor([&](const QString& a) {
        if (a.endsWith(".xlsx")) abiertos << a;
        return true;
    });

    FrmControlFenwald f(c());
    f.elegirFecha = [] { return QString("28/04/2026"); };
    f.elegirVendedor = [] { return QString(" 5 "); };
    EXPECT_EQ(f.IndiceCampo(), 0);
    f.ConsultarCampo();  // the date field, before any field had the focus
    EXPECT_EQ(f.txtfields[0]->text(), "28/04/2026");
    EXPECT_EQ(f.lstResumen->topLevelItemCount(), 0);  // nothing loaded yet
    f.txtfields[1]->setText("5");

    f.CmdBuscar->click();
    EXPECT_EQ(f.SSTab1->currentIndex(), 0);
    ASSERT_EQ(f.lstResumen->topLevelItemCount(), 3);  // detail, subtotal, total
    EXPECT_EQ(f.lstResumen->headerItem()->text(6), "Cant Bl Deduelto");
    EXPECT_EQ(f.lstResumen->topLevelItem(2)->text(0), "Total");
    // The summary's export: amounts are numbers, the salesman code stays the code.
    f.CmdExcel->click();
    ASSERT_EQ(abiertos.size(), 1);
    {
        const auto resumen = CeldasXlsx(abiertos.takeFirst());
        EXPECT_EQ(resumen["K1"].valor, "Vendedor");
        EXPECT_EQ(resumen["K3"].tipo, "s");
        EXPECT_EQ(resumen["K3"].valor, "5");
        EXPECT_TRUE(resumen["D3"].tipo.isEmpty() || resumen["D3"].tipo == "n");
        EXPECT_DOUBLE_EQ(resumen["D3"].valor.toDouble(), 4);
    }

    f.CargarDetalleCliente();
    EXPECT_EQ(f.lstResumen->columnCount(), 12);
    EXPECT_EQ(f.lstResumen->topLevelItem(0)->text(2), "RM");

    f.CmdExcel->click();
    ASSERT_EQ(abiertos.size(), 1);
    const auto celdas = CeldasXlsx(abiertos[0]);
    EXPECT_EQ(celdas["A1"].valor, "Cuenta");
    EXPECT_EQ(celdas["A3"].valor, "C1");
    EXPECT_DOUBLE_EQ(celdas["I3"].valor.toDouble(), 4);
    QFile::remove(abiertos[0]);

    ModExportarExcel::EstablecerAbridor(nullptr);
}

// A date that is no date, typed after a route was loaded, then "&Cargar
// Datos >>>" clicked: the summary loads anyway with the fields as they
// stand, its failure is asked about once (Abort leaves), and the list shows
// the summary's columns with none of the earlier route's rows under them.
TEST_P(FormControlLiq, FechaQueNoEsFechaNoDejaLaRutaAnterior) {
    UnRemitoDelVendedor5();
    FrmControlFenwald f(c());
    ASSERT_NO_FATAL_FAILURE(Mostrar(f));
    auto clic = [&](QWidget* w) {
        QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, w->mapTo(&f, w->rect().center()));
    };
    f.CargarDetalleCliente();
    ASSERT_GT(f.lstResumen->topLevelItemCount(), 0);
    f.txtfields[0]->setText("99/99/2026");
    dialogos->mostrados.clear();
    dialogos->respuestas.enqueue(Respuesta::Abortar);
    clic(f.CmdBuscar);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains(QString::fromUtf8("La Fecha Ingresada no es válida!!!")))
        << dialogos->mostrados[0].texto.toStdString();
    EXPECT_EQ(f.SSTab1->currentIndex(), 0);
    EXPECT_EQ(f.lstResumen->topLevelItemCount(), 0);
    ASSERT_EQ(f.lstResumen->columnCount(), 11);
    EXPECT_EQ(f.lstResumen->headerItem()->text(6), "Cant Bl Deduelto");
}

// The load: the form look, the user's saved layout and the status bar.
TEST_P(FormControlLiq, AlCargarAspectoDisenoYBarraDeEstado) {
    gSesion().usuario = "ANA";
    {
        FrmControlFenwald guardado(c());
        guardado.setGeometry(40, 30, 700, 420);
        GuardaConfigForm(&guardado);
    }
    FrmControlFenwald f(c());
    EXPECT_EQ(f.size(), QSize(700, 420)) << "the saved layout is restored";
    EXPECT_EQ(f.geometry().topLeft(), QPoint(40, 30));
    for (QLineEdit* campo : f.txtfields) EXPECT_TRUE(campo->property("plano").toBool());
    auto* base = f.sbStatusBar->findChild<QLabel*>("BASEDEDATOS");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->text(), "Db: " + c().BaseDatos);
    ASSERT_NE(f.sbStatusBar->findChild<QLabel*>("MENSAJE"), nullptr);
    EXPECT_EQ(f.SSTab1->currentIndex(), 0);
    EXPECT_EQ(f.lstResumen->topLevelItemCount(), 0) << "no list is loaded on load";
}

// A salesman look-up that fails asks with the error box: Retry runs it again,
// Ignore goes on without the name and lets the focus move on, Abort leaves
// the field where it is; no operator notice follows an error box.
TEST_P(FormControlLiq, BusquedaDeVendedorFallidaPreguntaYReintenta) {
    c().Ejecutar("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('   5', 'Juan Perez')", {});
    c().Ejecutar("ALTER TABLE V_TA_VENDEDORES RENAME TO V_TA_VEND_FUERA", {});
    const struct { QList<int> respuestas; int cajas; bool avanza; } casos[] = {
        {{Respuesta::Reintentar, Respuesta::Ignorar}, 2, true},
        {{Respuesta::Abortar}, 1, false},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.cajas);
        FrmControlFenwald f(c());
        f.txtfields[0]->setText("28/04/2026");
        f.show();
        f.activateWindow();
        f.txtfields[1]->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(f.txtfields[1]->hasFocus(), 60000);
        // The earlier field was left with an error: the flag stands at Abort.
        f.txtfields[1]->clear();
        ASSERT_FALSE(f.CampoValida(1));
        dialogos->mostrados.clear();
        QTest::keyClick(f.windowHandle(), '5');
        for (int r : k.respuestas) dialogos->respuestas.enqueue(r);
        QTest::keyClick(f.windowHandle(), Qt::Key_Return);
        ASSERT_EQ(dialogos->mostrados.size(), k.cajas);
        for (const MensajeMostrado& m : dialogos->mostrados) {
            EXPECT_EQ(m.estilo & 0xF, Estilo::AbortarReintentarIgnorar);
            EXPECT_NE(m.titulo, "Aviso al operador...");
        }
        EXPECT_TRUE(dialogos->respuestas.isEmpty());
        EXPECT_EQ(f.txtfields[1]->text(), "5");
        EXPECT_EQ(f.txtfields[1]->hasFocus(), !k.avanza);
        EXPECT_EQ(f.lblDescVendedor->text(), "...");
    }
}

// A summary whose query fails asks with the error box, and Retry loads it
// again; the rows of the list loaded before are not left under the new
// request. The detail lists tell their failure once.
TEST_P(FormControlLiq, ResumenFallidoPreguntaYNoDejaLaListaAnterior) {
    UnRemitoDelVendedor5();
    FrmControlFenwald f(c());
    ASSERT_NO_FATAL_FAILURE(Mostrar(f));
    auto clic = [&](QWidget* w) {
        QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, w->mapTo(&f, w->rect().center()));
    };
    clic(f.CmdBuscar);
    ASSERT_EQ(f.lstResumen->topLevelItemCount(), 3);
    c().Ejecutar("ALTER TABLE V_MA_ARTICULOS RENAME TO V_MA_ART_FUERA", {});
    f.txtfields[1]->setText("6");
    dialogos->mostrados.clear();
    dialogos->respuestas.enqueue(Respuesta::Reintentar);
    dialogos->respuestas.enqueue(Respuesta::Abortar);
    clic(f.CmdBuscar);
    ASSERT_EQ(dialogos->mostrados.size(), 2) << "asked, tried again, asked";
    for (const MensajeMostrado& m : dialogos->mostrados)
        EXPECT_EQ(m.estilo & 0xF, Estilo::AbortarReintentarIgnorar);
    EXPECT_TRUE(dialogos->respuestas.isEmpty());
    EXPECT_EQ(f.lstResumen->topLevelItemCount(), 0);

    c().Ejecutar("ALTER TABLE V_MA_ART_FUERA RENAME TO V_MA_ARTICULOS", {});
    f.txtfields[1]->setText("5");
    clic(f.CmdBuscar);
    ASSERT_EQ(f.lstResumen->topLevelItemCount(), 3);
    c().Ejecutar("ALTER TABLE V_MA_ARTICULOS RENAME TO V_MA_ART_FUERA", {});
    dialogos->mostrados.clear();
    f.CargarDetalle();
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(f.lstResumen->topLevelItemCount(), 0);
}

// The tab chosen, by a click or by the keys on the tab strip, is the list
// shown; a click on the tab already shown loads it again.
TEST_P(FormControlLiq, LaPestanaElegidaEsLaListaMostrada) {
    UnRemitoDelVendedor5();
    FrmControlFenwald f(c());
    ASSERT_NO_FATAL_FAILURE(Mostrar(f));
    auto primerTitulo = [&] { return f.lstResumen->headerItem()->text(0); };
    auto clicPestana = [&](int i) {
        const QPoint p = f.SSTab1->tabRect(i).center();
        QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, f.SSTab1->mapTo(&f, p));
    };
    clicPestana(2);
    EXPECT_EQ(f.SSTab1->currentIndex(), 2);
    EXPECT_EQ(f.lstResumen->columnCount(), 12) << "the detail by customer";
    f.lstResumen->clear();
    clicPestana(2);
    EXPECT_EQ(f.lstResumen->topLevelItemCount(), 3) << "loaded again";
    f.activateWindow();
    f.SSTab1->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(f.SSTab1->hasFocus(), 60000);
    QTest::keyClick(f.windowHandle(), Qt::Key_Left);
    EXPECT_EQ(f.SSTab1->currentIndex(), 1);
    EXPECT_EQ(f.lstResumen->columnCount(), 13) << "the detail by voucher";
    QTest::keyClick(f.windowHandle(), Qt::Key_Left);
    EXPECT_EQ(f.SSTab1->currentIndex(), 0);
    EXPECT_EQ(primerTitulo(), "id Rubro") << "the summary";
    // A click on another tab loads its list once.
    int cargas = 0;
    QObject::connect(f.lstResumen->model(), &QAbstractItemModel::rowsInserted, &f, [&] { ++cargas; });
    clicPestana(1);
    EXPECT_EQ(f.SSTab1->currentIndex(), 1);
    EXPECT_EQ(cargas, 1);
}

// F5 typed in a text box does not open the search; the form's own F5 does.
TEST_P(FormControlLiq, F5EnUnCampoNoAbreLaBusqueda) {
    FrmControlFenwald f(c());
    int busquedas = 0;
    f.elegirFecha = [&] { ++busquedas; return QString(); };
    f.elegirVendedor = [&] { ++busquedas; return QString(); };
    auto f5 = [](QWidget* w) {
        QKeyEvent pulsada(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        QApplication::sendEvent(w, &pulsada);
    };
    for (QLineEdit* campo : f.txtfields) f5(campo);
    EXPECT_EQ(busquedas, 0);
    f5(&f);
    EXPECT_EQ(busquedas, 1);
}

// The detail by voucher exports every column the operator sees under its
// own header, and every amount as a number, negatives and zero included.
TEST_P(FormControlLiq, DetalleEnExcelConTodasSusColumnas) {
    c().Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDRUBRO) VALUES ('A1', 'ARROZ', 'R1')", {});
    c().Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, NOMBRE, IDVENDEDOR, FECHA) "
                 "VALUES ('FC', '000100000001A', 'C1', 'ACME', '   5', '2026-04-28')", {});
    c().Ejecutar("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, CANT_BL, CANT_KG, CANTIDAD, IMPORTE) "
                 "VALUES ('FC', '000100000001A', 'A1', 4, 40, 4, 2420)", {});
    c().Ejecutar("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, CANT_BL, CANT_KG, CANTIDAD, IMPORTE) "
                 "VALUES ('FC', '000100000001A', 'A1', -1, -10, -1, 2420)", {});
    c().Ejecutar("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, CANT_BL, CANT_KG, CANTIDAD, IMPORTE) "
                 "VALUES ('FC', '000100000001A', 'A1', 0, 0, 0, 0)", {});
    QStringList abiertos;
    // The workbooks; the print preview beside each is the exports' own test's.
    ModExportarExcel::EstablecerAbridor([&](const QString& a) {
        if (a.endsWith(".xlsx")) abiertos << a;
        return true;
    });
    FrmControlFenwald f(c());
    f.txtfields[0]->setText("28/04/2026");
    f.txtfields[1]->setText("5");
    f.CargarDetalle();
    ASSERT_EQ(f.lstResumen->columnCount(), 13);
    ASSERT_EQ(f.lstResumen->topLevelItemCount(), 5); // three lines, the subtotal and the total
    f.CmdExcel->click();
    ASSERT_EQ(abiertos.size(), 1);
    const auto celdas = CeldasXlsx(abiertos[0]);
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(celdas.value(ModExportarExcel::LetraColumna(i) + "1").valor, f.lstResumen->headerItem()->text(i));
    }
    EXPECT_EQ(celdas.value("L1").valor, "Total");
    EXPECT_EQ(celdas.value("C3").valor, "FC");
    EXPECT_EQ(celdas.value("F3").valor, "R1");
    // Rows 3, 4, 5: the lines; the Total column is Importe x kilograms.
    // Every amount is a number, zero and negative ones too.
    const struct { const char* ref; double valor; } importes[] = {
        {"L3", 96800}, {"L4", -24200}, {"L5", 0}, {"J4", -10}, {"I5", 0}, {"K5", 0}, {"L7", 72600}};
    for (const auto& k : importes) {
        SCOPED_TRACE(k.ref);
        const CeldaXlsx x = celdas.value(k.ref);
        EsperarImporteCelda(abiertos[0], x, k.valor);
    }
    QFile::remove(abiertos[0]);

    // By customer: twelve columns, each under its own header, "Total" last.
    f.CargarDetalleCliente();
    ASSERT_EQ(f.lstResumen->columnCount(), 12);
    f.CmdExcel->click();
    ASSERT_EQ(abiertos.size(), 2);
    const auto cliente = CeldasXlsx(abiertos[1]);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(cliente.value(ModExportarExcel::LetraColumna(i) + "1").valor, f.lstResumen->headerItem()->text(i));
    EXPECT_EQ(cliente.value("L1").valor, "Total");
    EsperarImporteCelda(abiertos[1], cliente.value("L4"), -24200); // a negative amount, a number too
    QFile::remove(abiertos[1]);
    ModExportarExcel::EstablecerAbridor(nullptr);
}

RENDALIA_EN_AMBOS_MOTORES(FormControlLiq);

// A load defines the list's columns and leaves the window as it is: only
// the operator resizes it, and the list follows.
TEST_P(FormControlLiq, CargarNoCambiaElTamanoDeLaVentana) {
    UnRemitoDelVendedor5();
    FrmControlFenwald f(c());
    ASSERT_NO_FATAL_FAILURE(Mostrar(f));
    const QSize tamano = f.size();
    QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, f.CmdBuscar->mapTo(&f, f.CmdBuscar->rect().center()));
    ASSERT_GT(f.lstResumen->topLevelItemCount(), 0);
    EXPECT_EQ(f.size(), tamano);
    for (int i : {2, 1}) {
        QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, f.SSTab1->mapTo(&f, f.SSTab1->tabRect(i).center()));
        ASSERT_EQ(f.SSTab1->currentIndex(), i);
        EXPECT_EQ(f.size(), tamano) << "tab " << i;
    }
}

// "Detallado por comprobante" with a dollar invoice beside a peso one (the
// family writes a dollar invoice's lines in dollars and its entry in pesos,
// at the voucher's COTIZACION): the dollar line reads in pesos, 25 × 1475,50
// and times its 72 kilograms, so the subtotals and the total add one
// currency, on screen and in the workbook. A dollar voucher without its
// rate is named in one box, and no list stands.
TEST_P(FormControlLiq, FacturaEnDolaresSeMuestraEnPesos) {
    c().Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDRUBRO) VALUES ('A1', 'ARROZ', 'R1')");
    c().Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, NOMBRE, IDVENDEDOR, FECHA, MONEDA, COTIZACION) VALUES "
                 "('FC', '000100000110A', 'C1', 'ACME', '   5', '2026-04-28', '   2', 1475.5), "
                 "('FC', '000100000111A', 'C1', 'ACME', '   5', '2026-04-28', '   1', 1)");
    c().Ejecutar("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, CANT_BL, CANT_KG, CANTIDAD, IMPORTE) VALUES "
                 "('FC', '000100000110A', 'A1', 3, 72, 72, 25), ('FC', '000100000111A', 'A1', 1, 10, 10, 100)");
    QStringList abiertos;
    ModExportarExcel::EstablecerAbridor([&](const QString& a) {
        if (a.endsWith(".xlsx")) abiertos << a;
        else QFile::remove(a);
        return true;
    });
    FrmControlFenwald f(c());
    ASSERT_NO_FATAL_FAILURE(Mostrar(f));
    QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {},
                      f.SSTab1->mapTo(&f, f.SSTab1->tabRect(1).center()));
    ASSERT_EQ(f.SSTab1->currentIndex(), 1);
    // Two lines, each with its subtotal, and the total.
    ASSERT_EQ(f.lstResumen->topLevelItemCount(), 5);
    auto celda = [&](int fila, int col) { return f.lstResumen->topLevelItem(fila)->text(col).trimmed(); };
    EXPECT_EQ(celda(0, 3), "000100000110A");
    EXPECT_EQ(celda(0, 10), "36.887,50");
    EXPECT_EQ(celda(0, 11), "2.655.900,00");
    EXPECT_EQ(celda(1, 11), "2.655.900,00");
    EXPECT_EQ(celda(2, 10), "100,00");
    EXPECT_EQ(celda(3, 11), "1.000,00");
    EXPECT_EQ(celda(4, 11), "2.656.900,00");
    f.CmdExcel->click();
    ASSERT_EQ(abiertos.size(), 1);
    const auto celdas = CeldasXlsx(abiertos[0]);
    EsperarImporteCelda(abiertos[0], celdas.value("K3"), 36887.5);
    EsperarImporteCelda(abiertos[0], celdas.value("L3"), 2655900);
    QFile::remove(abiertos[0]);
    ModExportarExcel::EstablecerAbridor(nullptr);

    c().Ejecutar("UPDATE V_MV_CPTE SET COTIZACION = NULL WHERE IDCOMPROBANTE = '000100000110A'");
    dialogos->mostrados.clear();
    QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, f.SSTab1->mapTo(&f, f.SSTab1->tabRect(1).center()));
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto,
              QString::fromUtf8("No se puede mostrar el informe: el valor guardado en COTIZACION de V_MV_CPTE del "
                                "comprobante FC 0001-00000110 A (NULL) no es la cotización de la moneda 2 del "
                                "comprobante."))
        << dialogos->mostrados[0].texto.toStdString();
    EXPECT_EQ(f.lstResumen->topLevelItemCount(), 0);
}

// A package count stored as text (SQLite keeps 'x' in a numeric column) is
// named with its voucher in one box, as the route load names it, never
// summed as 0: neither the summary nor the detail shows a list.
TEST_P(FormControlLiq, CantidadQueNoSeLeeSeNombra) {
    if (GetParam() != Motor::SQLite) GTEST_SKIP() << "a numeric column of PostgreSQL holds no text";
    UnRemitoDelVendedor5();
    c().Ejecutar("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, CANT_BL, CANT_KG, CANTIDAD) "
                 "VALUES ('RM', '000100000001R', 'A1', 'x', 50, 5)");
    FrmControlFenwald f(c());
    ASSERT_NO_FATAL_FAILURE(Mostrar(f));
    const QString esperado = QString::fromUtf8(
        "No se puede mostrar el informe: el valor guardado en CANT_BL de V_MV_CPTEINSUMOS del comprobante RM "
        "0001-00000001 R ('x') no es un número.");
    dialogos->mostrados.clear();
    QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, f.CmdBuscar->mapTo(&f, f.CmdBuscar->rect().center()));
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, esperado) << dialogos->mostrados[0].texto.toStdString();
    EXPECT_EQ(f.lstResumen->topLevelItemCount(), 0);
    dialogos->mostrados.clear();
    QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, f.SSTab1->mapTo(&f, f.SSTab1->tabRect(1).center()));
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, esperado) << dialogos->mostrados[0].texto.toStdString();
    EXPECT_EQ(f.lstResumen->topLevelItemCount(), 0);
    // Mended, the summary counts its 8 packages.
    c().Ejecutar("UPDATE V_MV_CPTEINSUMOS SET CANT_BL = 4 WHERE CANT_BL = 'x'");
    dialogos->mostrados.clear();
    QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, f.CmdBuscar->mapTo(&f, f.CmdBuscar->rect().center()));
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    ASSERT_GE(f.lstResumen->topLevelItemCount(), 1);
    EXPECT_EQ(f.lstResumen->topLevelItem(0)->text(3).trimmed(), "8,00");
}
