#include "base_prueba.h"
#include "datos_desglose.h"
#include "enlaces_desglose.h"
#include "paginas_desglose.h"
#include "visores_desglose.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace desglose;

namespace {

QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class PaginasDesglose : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        CargarDatosDesglose(c());
    }
    QString Pagina(Tipo t, const QString& tc, const QString& s, const QString& n, const QString& l, bool venta = true,
                   const QString& cuenta = QString()) {
        const PaginaDesglose p = EscribirPaginaDesglose(c(), t, ArgsPagina{tc, s, n, l, venta, cuenta, QDate(2026, 3, 7)},
                                                        dir.path());
        EXPECT_TRUE(p.escrita);
        return QString::fromLatin1(Leer(p.ruta));
    }
    // Compares with the stored page; RENDALIA_REGENERAR_PAGINAS=1 rewrites it.
    void Comparar(const QString& pagina, const QString& nombre) {
        const QString ruta = QString(PAGINAS_DIR) + "/" + nombre;
        if (qEnvironmentVariableIsSet("RENDALIA_REGENERAR_PAGINAS") && GetParam() == Motor::SQLite) {
            QFile f(ruta);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(pagina.toLatin1());
        }
        EXPECT_EQ(pagina.toStdString(), QString::fromLatin1(Leer(ruta)).toStdString()) << nombre.toStdString();
    }
};

} // namespace

TEST_P(PaginasDesglose, PaginasGuardadas) {
    struct Caso {
        Tipo tipo; const char* tc; const char* s; const char* n; const char* l; bool venta; const char* cuenta;
        const char* archivo;
    };
    const Caso casos[] = {
        // An entry with and without an account, on a voucher with two entries.
        {Tipo::Asiento, "FC", "0001", "00001234", "A", true, "", "asiento_todo.htm"},
        {Tipo::Asiento, "FC", "0001", "00001234", "A", true, "1150100001", "asiento_cuenta.htm"},
        {Tipo::Asiento, "FC", "0001", "00001234", "A", true, "9999999999", "asiento_cuenta_ajena.htm"},
        // A stock voucher with applications and history.
        {Tipo::Stock, "IR", "0003", "00000009", "A", true, "", "stock.htm"},
        {Tipo::Stock, "IR", "0009", "99999999", "A", true, "", "stock_sin_cabecera.htm"},
        // Sales with complement; purchase OC with receptions (no account:
        // the first supplier by account); no header row.
        {Tipo::Comprobante, "FC", "0001", "00001234", "A", true, "", "venta.htm"},
        {Tipo::Comprobante, "OC", "0002", "00000077", "X", false, "", "compra_oc.htm"},
        {Tipo::Comprobante, "OC", "0002", "00000077", "X", false, "2110200002", "compra_oc_cuenta.htm"},
        {Tipo::Comprobante, "FC", "0009", "99999999", "A", true, "", "venta_sin_cabecera.htm"},
        // Receipts: CB through the sales headers, "opg" through the purchase ones.
        {Tipo::Recibo, "CB", "0001", "00000055", "X", true, "", "recibo_cb.htm"},
        {Tipo::Recibo, "opg", "0001", "00000015", "X", true, "", "recibo_opg.htm"},
        {Tipo::Recibo, "OPG", "0001", "00000015", "X", false, "", "recibo_opg_compras.htm"},
        {Tipo::Recibo, "CB", "0009", "99999999", "X", true, "", "recibo_sin_cabecera.htm"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.archivo);
        Comparar(Pagina(k.tipo, k.tc, k.s, k.n, k.l, k.venta, k.cuenta), k.archivo);
    }
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

TEST_P(PaginasDesglose, ClaveCanonicaEncuentraLasFilas) {
    // Lower case and blanks around the parts read the same rows as the stored
    // form: the padded letter (width 4) and type code compare as stored.
    struct Caso { Tipo tipo; const char* tc; const char* l; const char* texto; };
    const Caso casos[] = {
        {Tipo::Asiento, " fc ", "a ", "VENTAS"},
        {Tipo::Stock, "ir", " a", "HARINA 000"},
        {Tipo::Stock, "ir", " a", "COMPROBANTES APLICADOS POR"},
        {Tipo::Comprobante, "fc", "a", "YERBA 1KG"},
        {Tipo::Recibo, "cb ", "x", "TARJETA VISA"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.texto);
        const bool stock = k.tipo == Tipo::Stock;
        const QString p = Pagina(k.tipo, k.tc, stock ? "0003" : (k.tipo == Tipo::Recibo ? "0001" : "0001"),
                                 stock ? "00000009" : (k.tipo == Tipo::Recibo ? "00000055" : "00001234"), k.l);
        EXPECT_TRUE(p.contains(k.texto));
    }
}

TEST_P(PaginasDesglose, SumasDelAsientoPorLado) {
    // The line marked "X" shows in neither column and counts in neither sum.
    const QString todo = Pagina(Tipo::Asiento, "FC", "0001", "00001234", "A");
    EXPECT_TRUE(todo.contains("<td class=TableCABpIE align=right>2010,5</td><td class=TableCABpIE align=right>2010,5</td>"));
    // An entry whose only line is a credit: the debit sum reads zero.
    c().Ejecutar("DELETE FROM MV_ASIENTOS WHERE TC = 'CB'", {});
    c().Ejecutar("INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, \"DEBE-HABER\", IMPORTE) "
                 "VALUES ('2026-03-04', 'CB', '0001', '00000055', 'X', 1, '1120100001', 'H', -50)", {});
    const QString credito = Pagina(Tipo::Asiento, "CB", "0001", "00000055", "X");
    EXPECT_TRUE(credito.contains("<td class=TableCABpIE align=right>0</td><td class=TableCABpIE align=right>50</td>"))
        << credito.toStdString();
}

// The voucher page's header: the comments alone under "Observaciones:" and no
// annulled mark (the detail page has both).
TEST_P(PaginasDesglose, CabeceraDelComprobanteSinAnuladoNiObservaciones) {
    c().Ejecutar("UPDATE V_MV_CPTE SET ANULADA = 1, COMENTARIOS = 'COMENTARIO', OBSERVACIONES = 'OBSERVACION' "
                 "WHERE TC = 'FC'", {});
    const QString p = Pagina(Tipo::Comprobante, "FC", "0001", "00001234", "A");
    EXPECT_TRUE(p.contains("<TD class=TableCabeceraValor COLSPAN=1><B>COMENTARIO</B></TD></TR>")) << p.toStdString();
    EXPECT_FALSE(p.contains("OBSERVACION<"));
    EXPECT_FALSE(p.contains("Comprobante ANULADO"));
}

TEST_P(PaginasDesglose, HorasComoNumeroYNulos) {
    const QString p = Pagina(Tipo::Comprobante, "FC", "0001", "00001234", "A");
    EXPECT_TRUE(p.contains("   T1 </TD><TD CLASS=TableROWDetalle> ARMADO </TD><TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>1,50<"));
    EXPECT_TRUE(p.contains(" CONTROL </TD><TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>1,51<"));
    EXPECT_TRUE(p.contains(" SIN HORAS </TD><TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>0,00</TD>"));
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

TEST_P(PaginasDesglose, DescuentoNuloCuentaCero) {
    // CB: discounts 5, NULL (and two never set): DESCUENTOS 5, withholdings 0.
    const QString p = Pagina(Tipo::Recibo, "CB", "0001", "00000055", "X");
    EXPECT_TRUE(p.contains("DESCUENTOS OTORGADOS &nbsp;</B></td><td class=TableCABpIE>&nbsp;5</td>"));
    EXPECT_TRUE(p.contains("RETENCION GANACIAS   </B></td><td class=TableCABpIE>&nbsp;0</td>"));
    // The total in words beside its figure.
    EXPECT_TRUE(p.contains("<B> TOTAL:   </B></td><td class=TableCABpIE>&nbsp;&nbsp;cien con 00/100 (100)</td>"));
}

TEST_P(PaginasDesglose, CuentaVaciaEnCompras) {
    // Opened without an account, a purchase voucher two suppliers share is
    // not shown; one that only one supplier has is, with its applications.
    const QString ambos = Pagina(Tipo::Comprobante, "OC", "0002", "00000077", "X", false);
    EXPECT_FALSE(ambos.contains("MOLINOS DEL LITORAL S.A."));
    EXPECT_FALSE(ambos.contains("ACOPIO SUR S.A."));
    EXPECT_TRUE(ambos.contains("no se muestra ninguno"));
    c().Ejecutar("DELETE FROM C_MV_CPTE WHERE CUENTA = '2110200002'", {});
    const QString p = Pagina(Tipo::Comprobante, "OC", "0002", "00000077", "X", false);
    EXPECT_TRUE(p.contains("MOLINOS DEL LITORAL S.A."));
    EXPECT_TRUE(p.contains("COMPROBANTES QUE APLICAN A"));
    EXPECT_TRUE(p.contains("INFORMES DE RECEPCION"));
    EXPECT_TRUE(p.contains("_CABCUENTA_2110200001"));
    c().Ejecutar("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, FECHA, IMPORTE) "
                 "VALUES ('OC', '000200000077X', '0002', '00000077', 'X', '2110200002', 'ACOPIO SUR S.A.', "
                 "'2026-03-01', 999)", {});
    // With the other supplier's account, its own voucher, no applications.
    const QString otro = Pagina(Tipo::Comprobante, "OC", "0002", "00000077", "X", false, "2110200002");
    EXPECT_TRUE(otro.contains("ACOPIO SUR S.A."));
    EXPECT_FALSE(otro.contains("COMPROBANTES QUE APLICAN A"));
}

// A purchase voucher's lines are those of its account: a line stored
// without one is no supplier's and shows on neither page.
TEST_P(PaginasDesglose, LineasDeCompraSoloDeSuCuenta) {
    c().Ejecutar("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, "
                 "IMPORTE, TOTAL) VALUES ('OC', '000200000077X', NULL, ' 9 ', 'CLAVOS SIN CUENTA', 'UN', 1, 5, 5)", {});
    c().Ejecutar("INSERT INTO C_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, CUENTA, TIPO_OBS, OBSERVACION, IMPORTE) "
                 "VALUES ('OC', '000200000077X', NULL, 'N', 'NOTA SIN CUENTA', 0)", {});
    for (const char* cuenta : {"2110200001", "2110200002"}) {
        SCOPED_TRACE(cuenta);
        const QString p = Pagina(Tipo::Comprobante, "OC", "0002", "00000077", "X", false, cuenta);
        EXPECT_EQ(p.count("HARINA DE "), 1);
        EXPECT_FALSE(p.contains("CLAVOS SIN CUENTA"));
        EXPECT_FALSE(p.contains("NOTA SIN CUENTA"));
    }
    const QString molinos = Pagina(Tipo::Comprobante, "OC", "0002", "00000077", "X", false, "2110200001");
    EXPECT_TRUE(molinos.contains("HARINA DE MOLINOS DEL LITORAL S.A."));
    EXPECT_TRUE(molinos.contains("FLETE"));
}

// The voucher page's totals: internal taxes alone under IMPUESTOS (a
// withholding is not a tax of the voucher), "TOTAL $:" whatever the
// currency, and every discount row written.
TEST_P(PaginasDesglose, PieDelComprobanteConSusImpuestosInternos) {
    c().Ejecutar("UPDATE V_MV_CPTE SET IMPORTEIMPUESTOSINTERNOS = NULL, RETIVA_IMPORTE = 30, MONEDA = 'US' "
                 "WHERE TC = 'FC'", {});
    const QString sinInternos = Pagina(Tipo::Comprobante, "FC", "0001", "00001234", "A");
    EXPECT_TRUE(sinInternos.contains("<td class=TableCABpIE ALIGN=right> <B> TOTAL $:   </B></td>"));
    EXPECT_TRUE(sinInternos.contains("100,05 $</td><td class=TableCABpIE ALIGN=CENTER ></td><td class=TableCABpIE "
                                     "ALIGN=CENTER>21% 210,1</td>"))
        << sinInternos.toStdString();
    EXPECT_FALSE(sinInternos.contains(">30<"));
    EXPECT_TRUE(sinInternos.contains("<td class=TableCABpIE >2 () %  $</td>"));
    EXPECT_TRUE(sinInternos.contains("<td class=TableCABpIE >4 () %  $</td>"));
    c().Ejecutar("UPDATE V_MV_CPTE SET IMPORTEIMPUESTOSINTERNOS = 12.5 WHERE TC = 'FC'", {});
    const QString conInternos = Pagina(Tipo::Comprobante, "FC", "0001", "00001234", "A");
    EXPECT_TRUE(conInternos.contains("<td class=TableCABpIE ALIGN=CENTER >12,5</td>"));
    // A purchase: two VAT rates, the third and fourth cells empty.
    const QString compra = Pagina(Tipo::Comprobante, "OC", "0002", "00000077", "X", false, "2110200001");
    EXPECT_TRUE(compra.contains("<td class=TableCABpIE >3 () %  $</td><td class=TableCABpIE ></td>"
                                "<td class=TableCABpIE ALIGN=CENTER></td>"));
}

TEST_P(PaginasDesglose, ValoresHostilesEscapadosYEnlacesQueVuelven) {
    // Stored values shape neither the markup nor the links.
    c().Ejecutar("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                 "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('1120100001', 'NC', '00 1', '_LETRA_0', '\"', 'FC', "
                 "'0001', '00001234', 'A', 5)", {});
    c().Ejecutar("UPDATE V_MV_CPTE SET NOMBRE = '<b>Juan</b> & </TD>' WHERE TC = 'FC'", {});
    const QString p = Pagina(Tipo::Comprobante, "FC", "0001", "00001234", "A", true, "1120100001");
    EXPECT_TRUE(p.contains("&lt;b&gt;Juan&lt;/b&gt; &amp; &lt;/TD&gt;"));
    EXPECT_FALSE(p.contains("<b>Juan"));
    const QRegularExpression re("<A HREF=\"(_TC_NC_[^\"]*)\">");
    const auto m = re.match(p);
    ASSERT_TRUE(m.hasMatch());
    const Enlace e = InterpretarEnlace(m.captured(1), Visor::Comprobante);
    EXPECT_EQ(e.accion, Accion::Venta);
    EXPECT_EQ(e.sucursal, "00 1");
    EXPECT_EQ(e.numero, "_LETRA_0");
    EXPECT_EQ(e.letra, "\"");
    EXPECT_EQ(e.cuenta, "1120100001");
    // The entry link carries the page's account after "_CABCUENTA_".
    const QRegularExpression ra("<A HREF=\"(_VER_ASIENTOTC_[^\"]*)\">");
    const auto ma = ra.match(p);
    ASSERT_TRUE(ma.hasMatch());
    const Enlace ea = InterpretarEnlace(ma.captured(1), Visor::Comprobante);
    EXPECT_EQ(ea.accion, Accion::Asiento);
    EXPECT_EQ(ea.cuenta, "1120100001");
    EXPECT_EQ(ea.letra, "A");
}

TEST_P(PaginasDesglose, FallaAMitadPreguntaYDejaLoEscrito) {
    // A table gone fails its section: Ignorar goes on (the file stays open,
    // so the rest is still written).
    c().Ejecutar("ALTER TABLE V_MV_CPTETAREAS RENAME TO V_MV_CPTETAREAS_X", {});
    dialogos->respuestas.enqueue(5); // Ignorar
    const QString p = Pagina(Tipo::Comprobante, "FC", "0001", "00001234", "A");
    EXPECT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_FALSE(p.contains("TAREAS"));
    EXPECT_TRUE(p.contains("OBSERVACIONES"));
    EXPECT_TRUE(p.endsWith("</body></html>\r\n"));
    // Abortar: the page keeps what was written and nothing after.
    dialogos->respuestas.enqueue(3);
    const QString corta = Pagina(Tipo::Comprobante, "FC", "0001", "00001234", "A");
    EXPECT_TRUE(corta.contains("INSUMOS"));
    EXPECT_FALSE(corta.contains("OBSERVACIONES"));
    EXPECT_FALSE(corta.contains("</body></html>"));
}

TEST_P(PaginasDesglose, ArchivoQueNoSePuedeEscribir) {
    dialogos->respuestas.enqueue(3);
    const PaginaDesglose p = EscribirPaginaDesglose(c(), Tipo::Recibo, ArgsPagina{"CB", "0001", "00000055", "X", true, QString(), QDate(2026, 3, 7)},
                                                    dir.filePath("no/existe"));
    EXPECT_FALSE(p.escrita);
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_TRUE(dialogos->mostrados.last().texto.contains("No se pudo escribir"));
}

RENDALIA_EN_AMBOS_MOTORES(PaginasDesglose);

// A receipt applied to a dollar invoice: the invoice's total is in dollars,
// the application in pesos; each names its currency, a peso one neither.
TEST_P(PaginasDesglose, ImporteOriginalYAplicadoNombranSuMoneda) {
    const QString pesos = Pagina(Tipo::Recibo, "CB", "0001", "00000055", "X");
    EXPECT_FALSE(pesos.contains("DOLARES")) << pesos.toStdString();
    EXPECT_FALSE(pesos.contains("$ 100")) << pesos.toStdString();
    c().Ejecutar("INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION) VALUES ('   2', 'DOLARES')", {});
    c().Ejecutar("UPDATE V_MV_CPTE SET MONEDA = '2', COTIZACION = 1475.5 WHERE TC = 'FC' AND IDCOMPROBANTE = '000100001234A'",
                 {});
    const QString dolares = Pagina(Tipo::Recibo, "CB", "0001", "00000055", "X");
    EXPECT_TRUE(dolares.contains("NOWRAP>DOLARES ")) << dolares.toStdString();
    EXPECT_TRUE(dolares.contains(">$ 100</TD>")) << dolares.toStdString();
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}
