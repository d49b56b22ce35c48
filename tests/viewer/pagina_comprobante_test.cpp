#include "base_prueba.h"
#include "datos_visor.h"
#include "enlaces.h"
#include "pagina_comprobante.h"
#include "visor.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace visor;

namespace {

QByteArray LeerPagina(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class PaginaComprobante : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        CargarDatosVisor(c());
    }
    QByteArray Pagina(const QString& tc, const QString& s, const QString& n, const QString& l, bool venta = true) {
        const QString ruta = dir.filePath("pagina.htm");
        EXPECT_TRUE(GenerarHTMLComprobante(c(), ruta, ParametrosPagina{tc, s, n, l, venta, QDate(2026, 3, 7)}));
        return LeerPagina(ruta);
    }
    // Compares with the stored page; RENDALIA_REGENERAR_PAGINAS=1 rewrites it.
    void Comparar(const QByteArray& pagina, const QString& nombre) {
        const QString ruta = QString(PAGINAS_DIR) + "/" + nombre;
        if (qEnvironmentVariableIsSet("RENDALIA_REGENERAR_PAGINAS") && GetParam() == Motor::SQLite) {
            QFile f(ruta);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(pagina);
        }
        EXPECT_EQ(pagina.toStdString(), LeerPagina(ruta).toStdString()) << nombre.toStdString();
    }
};

} // namespace

TEST_P(PaginaComprobante, PaginasGuardadas) {
    struct Caso { const char* tc; const char* s; const char* n; const char* l; const char* archivo; };
    const Caso casos[] = {
        {"FC", "0001", "00001234", "A", "factura.htm"},     // items, tasks, notes, applications both ways, history
        {"CB", "0001", "00000055", "X", "recibo.htm"},      // MEDIOS DE PAGOS
        {"NP", "0001", "00000020", "X", "nota_pedido.htm"}, // its preparation
        {"PR", "0001", "00000030", "X", "presupuesto.htm"}, // its work order
        {"RM", "0001", "00000007", "R", "remito.htm"},      // stock receptions
        {"ZZ", "0001", "00000001", "A", "tipo_desconocido.htm"},
        {"FC", "0009", "99999999", "A", "sin_cabecera.htm"},
        {"NP", "0009", "99999999", "X", "sin_cabecera_np.htm"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.archivo);
        Comparar(Pagina(k.tc, k.s, k.n, k.l), k.archivo);
    }
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

TEST_P(PaginaComprobante, ClaveCanonicaYComplemento) {
    // Lower case and blanks around the key parts read the same voucher.
    const QByteArray a = Pagina("FC", "0001", "00001234", "A");
    const QByteArray b = Pagina(" fc ", "0001", "00001234", "a ");
    EXPECT_TRUE(b.contains("ALMACEN LOS ANDES S.R.L."));
    EXPECT_TRUE(b.contains("YERBA 1KG"));
    EXPECT_FALSE(a.contains("OTRO COMPLEMENTO"));
    EXPECT_FALSE(a.contains("otro complemento"));
    // A purchase page reads the purchase tables, with no complement.
    c().Ejecutar("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, IMPORTE) "
                 "VALUES ('FCC', '000300000077B', '0003', '00000077', 'B', '2110100009', 'PROVEEDOR SA', 10)", {});
    c().Ejecutar("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, IMPORTE, TOTAL) "
                 "VALUES ('FCC', '000300000077B', ' 5 ', 'TORNILLO', 'UN', 2.5, 4, 10)", {});
    const QByteArray compra = Pagina("FCC", "0003", "00000077", "B", false);
    Comparar(compra, "compra.htm");
}

TEST_P(PaginaComprobante, TextoHostilEscapadoYEnlaceQueDespacha) {
    c().Ejecutar("UPDATE V_MV_CPTE SET NOMBRE = '<b>Juan</b> & </TD>', COMENTARIOS = '<script>x</script>' "
                 "WHERE TC = 'FC'", {});
    c().Ejecutar("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
                 "LETRA_ORIGEN, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) VALUES ('NC', '00 1', '_LETRA_0', '\"', 'FC', "
                 "'0001', '00001234', 'A', 5, '<i>', '&')", {});
    const QString pagina = QString::fromLatin1(Pagina("FC", "0001", "00001234", "A"));
    EXPECT_TRUE(pagina.contains("&lt;b&gt;Juan&lt;/b&gt; &amp; &lt;/TD&gt;"));
    EXPECT_TRUE(pagina.contains("&lt;script&gt;x&lt;/script&gt;"));
    EXPECT_FALSE(pagina.contains("<b>Juan"));
    EXPECT_FALSE(pagina.contains("<script>"));
    EXPECT_TRUE(pagina.contains("&lt;i&gt; &amp;"));
    // The hostile key's link is quoted, its parts encoded, and it dispatches
    // to the right voucher.
    const QRegularExpression re("<A HREF=\"(_TC_NC_[^\"]*)\">");
    const auto m = re.match(pagina);
    ASSERT_TRUE(m.hasMatch());
    const Despacho d = ClasificarEnlace(m.captured(1));
    EXPECT_EQ(d.destino, Destino::Venta);
    EXPECT_EQ(d.partes.sucursal, "00 1");
    EXPECT_EQ(d.partes.numero, "_LETRA_0");
    EXPECT_EQ(d.partes.letra, "\"");
}

TEST_P(PaginaComprobante, ArchivoQueNoSePuedeEscribir) {
    // The folder is missing: the operator is told, nothing is left behind.
    dialogos->respuestas.enqueue(3); // Abortar
    const QString ruta = dir.filePath("no/existe/pagina.htm");
    EXPECT_FALSE(GenerarHTMLComprobante(c(), ruta, ParametrosPagina{"FC", "0001", "00001234", "A", true, QDate(2026, 3, 7)}));
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains("No se pudo escribir"));
}

TEST_P(PaginaComprobante, ErrorAMitadPreguntaUnaVezPorPaso) {
    // A table gone fails one section: Ignorar goes on and the rest of the
    // page is still written, with one question only.
    c().Ejecutar("ALTER TABLE V_MV_CPTETAREAS RENAME TO V_MV_CPTETAREAS_X", {});
    dialogos->respuestas.enqueue(5); // Ignorar
    const QByteArray pagina = Pagina("FC", "0001", "00001234", "A");
    EXPECT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(pagina.contains("OBSERVACIONES"));
    EXPECT_TRUE(pagina.contains("HISTORIAL DE ACCIONES"));
    EXPECT_TRUE(pagina.endsWith("</body></html>\r\n"));
    EXPECT_FALSE(pagina.contains("TAREAS"));
    // Abortar leaves the builder: the page keeps what was written before.
    dialogos->mostrados.clear();
    dialogos->respuestas.enqueue(3);
    const QByteArray corta = Pagina("FC", "0001", "00001234", "A");
    EXPECT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(corta.contains("INSUMOS"));
    EXPECT_FALSE(corta.contains("OBSERVACIONES"));
}

TEST_P(PaginaComprobante, EscribirPaginaNoMuestraUnaVieja) {
    const ParametrosPagina p{"FC", "0001", "00001234", "A", true, QDate(2026, 3, 7)};
    const QString carpeta = dir.filePath("tmp");
    QDir().mkpath(carpeta);
    PaginaEscrita r = EscribirPaginaComprobante(c(), p, false, carpeta);
    EXPECT_TRUE(r.escrita);
    EXPECT_EQ(r.ruta, carpeta + "/FrmConsCpteVtasDetalle.htm");
    EXPECT_TRUE(QFile::exists(carpeta + "/Style.css"));
    // A folder that is a file: nothing can be written there, and the result
    // says so (the window then shows an error, never an older page).
    const QString archivo = dir.filePath("archivo");
    {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    dialogos->respuestas.enqueue(3);
    r = EscribirPaginaComprobante(c(), ParametrosPagina{"CB", "0001", "00000055", "X", true, QDate(2026, 3, 7)}, false,
                                  archivo);
    EXPECT_FALSE(r.escrita);
    EXPECT_EQ(dialogos->mostrados.size(), 1);
}

TEST_P(PaginaComprobante, SolicitudDeCompra) {
    c().Ejecutar("INSERT INTO SOLICITUDPNL (NROSOLICITUD, FECHACARGA, FECHACOMPROMETIDO, USUARIO, COMENTARIO, PROVEEDORSUG, "
                 "FINALIZADA) VALUES ('000100000005X', '2026-03-01', '2026-03-10', 'COMPRAS', 'Urgente <hoy>', '2110100009', 1)",
                 {});
    c().Ejecutar("INSERT INTO SOLICITUDPNLDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, PRECIO) "
                 "VALUES ('000100000005X', '   77 ', ' CAJA CARTON ', 'UN', 2.5, 100)", {});
    const QString carpeta = dir.filePath("spnl");
    QDir().mkpath(carpeta);
    const PaginaEscrita r =
        EscribirPaginaComprobante(c(), ParametrosPagina{"SP", "0001", "00000005", "X", true, QDate(2026, 3, 7)}, true, carpeta);
    ASSERT_TRUE(r.escrita);
    Comparar(LeerPagina(r.ruta), "solicitud.htm");
    // Without a request the page has its frame only.
    const PaginaEscrita vacia =
        EscribirPaginaComprobante(c(), ParametrosPagina{"SP", "0001", "00000006", "X", true, QDate(2026, 3, 7)}, true, carpeta);
    EXPECT_FALSE(LeerPagina(vacia.ruta).contains("Sr/s."));
    EXPECT_TRUE(LeerPagina(vacia.ruta).endsWith("</body></html>\r\n"));
}

// A budget's work order is read from its first header row only: a first
// row without one shows no work-order table, whatever a later row holds.
TEST_P(PaginaComprobante, OrdenDeTrabajoDeLaPrimeraFila) {
    const char* alta = "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, "
                       "IMPORTE, NROORDENDETRABAJO) VALUES ('PR', ?, ?, '0001', ?, 'X', '1120100001', 'CLIENTE', ?, ?)";
    c().Ejecutar(alta, {"000100000041X", "0", "00000041", 100, QVariant()});
    c().Ejecutar(alta, {"000100000041X", "1", "00000041", 100, "000200000005A"});
    c().Ejecutar(alta, {"000100000042X", "0", "00000042", 250, "000200000006A"});
    c().Ejecutar(alta, {"000100000042X", "1", "00000042", 250, QVariant()});
    const QByteArray sinOt = Pagina("PR", "0001", "00000041", "X");
    EXPECT_FALSE(sinOt.contains("_TC_OT_")) << sinOt.toStdString();
    EXPECT_FALSE(sinOt.contains("COMPROBANTES QUE APLICAN A"));
    const QByteArray conOt = Pagina("PR", "0001", "00000042", "X");
    EXPECT_EQ(conOt.count("COMPROBANTES QUE APLICAN A"), 1);
    EXPECT_EQ(conOt.count(">OT</TD>"), 1);
    EXPECT_TRUE(conOt.contains(">000200000006A</TD>"));
}

RENDALIA_EN_AMBOS_MOTORES(PaginaComprobante);

// A dollar invoice's page totals in dollars; the receipt that applies to it
// applied pesos: where the two meet each amount names its currency.
TEST_P(PaginaComprobante, LoAplicadoAUnaFacturaEnDolaresDiceQueEsEnPesos) {
    c().Ejecutar("INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION) VALUES ('   2', 'DOLARES')", {});
    const QString pesos = QString::fromLatin1(Pagina("FC", "0001", "00001234", "A"));
    EXPECT_FALSE(pesos.contains("$ 100")) << pesos.toStdString();
    c().Ejecutar("UPDATE V_MV_CPTE SET MONEDA = '   2', COTIZACION = 1475.5 WHERE TC = 'FC' AND "
                 "IDCOMPROBANTE = '000100001234A'", {});
    const QString dolares = QString::fromLatin1(Pagina("FC", "0001", "00001234", "A"));
    EXPECT_TRUE(dolares.contains("TOTAL DOLARES")) << dolares.toStdString();
    EXPECT_TRUE(dolares.contains("$ 100</TD>")) << dolares.toStdString();
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

// A line's stored amount that is no number (SQLite keeps the text a tool
// wrote) is named in the step's box, never written as 0.
TEST_P(PaginaComprobante, UnImporteIlegibleDeUnRenglonSeNombra) {
    if (GetParam() != Motor::SQLite) GTEST_SKIP() << "PostgreSQL keeps only numbers in a NUMERIC column";
    for (const auto& [columna, guardado] : {std::pair<const char*, int>{"TOTAL", 1800}, {"IMPORTE", 900}}) {
        SCOPED_TRACE(columna);
        c().Ejecutar(QString("UPDATE V_MV_CPTEINSUMOS SET %1 = 'abc' WHERE TC = 'FC' AND IDCOMPROBANTE = '000100001234A' "
                             "AND DESCRIPCION = 'AZUCAR 1KG'").arg(columna), {});
        dialogos->mostrados.clear();
        dialogos->respuestas.enqueue(5); // Ignorar
        const QString pagina = QString::fromLatin1(Pagina("FC", "0001", "00001234", "A"));
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_TRUE(dialogos->mostrados[0].texto.contains(columna)) << dialogos->mostrados[0].texto.toStdString();
        EXPECT_TRUE(dialogos->mostrados[0].texto.contains("abc")) << dialogos->mostrados[0].texto.toStdString();
        EXPECT_FALSE(pagina.contains("AZUCAR 1KG")) << "no line of 0: " << pagina.toStdString();
        EXPECT_TRUE(pagina.contains("YERBA 1KG"));
        c().Ejecutar(QString("UPDATE V_MV_CPTEINSUMOS SET %1 = ? WHERE TC = 'FC' AND IDCOMPROBANTE = '000100001234A' "
                             "AND DESCRIPCION = 'AZUCAR 1KG'").arg(columna), {guardado});
    }
}
