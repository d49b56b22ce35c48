/*
 * Writes the HTML list of unreconciled NCPE lines to a file and checks the text read back. The
 * fixture seeds MV_ASIENTOS before each test, Lista turns a set of filters into a page, and
 * Numeros reduces the page to voucher numbers in the order they appear. One test goes further and
 * follows a link from the list through InterpretarEnlace to GenerarHTMLAsiento. Error dialogs are
 * answered from a queue in dialogos, so an answer must be queued before the call that raises the
 * dialog.
 */
#include "base_prueba.h"
#include "ctrl_diff_htm.h"
#include "enlaces_desglose.h"
#include "paginas_desglose.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace desglose;

namespace {

class ListaNcpe : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it is
        // tested again here before the inserts use the connection.
        if (IsSkipped() || HasFatalFailure()) return;
        // Unreconciled NCPE header lines (and what stays off the list).
        struct Fila { const char* fecha; const char* numero; int secuencia; const char* cab; const char* cuenta;
                      const char* nombre; const char* origen; QVariant estado; int conciliado; };
        // Date order differs from number order (00000003 is a day older than 00000002), so sorting
        // by number would show. 00000002 has a header account starting with 1 and its own account
        // starting with 4, which the account filters rely on. The last two rows must stay out, one
        // for CONCILIADO 1, the other for SECUENCIA 2.
        const Fila filas[] = {
            {"2026-03-01", "00000001", 1, "1120100001", "1120100001", "ALMACEN LOS ANDES", "000100001234A", QVariant(), 0},
            {"2026-03-03", "00000002", 1, "1120100002", "4110100001", "SUPER <SOL> & CIA", "000200000005B", 2, 0},
            {"2026-03-02", "00000003", 1, "2110100009", "2110100009", "O'BRIEN SA", "000100000009A", 1, 0},
            {"2026-03-04", "00000004", 1, "1120100001", "1120100001", "CONCILIADA", "000100000010A", QVariant(), 1},
            {"2026-03-04", "00000001", 2, "1120100001", "4110100001", "RENGLON 2", "000100001234A", QVariant(), 0},
        };
        for (const Fila& f : filas)
            c().Ejecutar("INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CABCUENTA, CUENTA, "
                         "CABNOMBRE, IMPORTE, TC_ORIGEN, CPTE_ORIGEN, ESTADO, CONCILIADO, \"DEBE-HABER\") VALUES "
                         "(?, 'NCPE', '0001', ?, 'X', ?, ?, ?, ?, 125.5, 'FC', ?, ?, ?, 'H')",
                         {f.fecha, f.numero, f.secuencia, f.cab, f.cuenta, f.nombre, f.origen, f.estado, f.conciliado});
    }
    // Omitted filters arrive empty and filter nothing. cHasta is taken by value because writeHTML
    // can write into that argument. An unreadable file gives an empty string.
    QString Lista(const QString& desde, const QString& hasta, const QString& cDesde, QString cHasta,
                  const QString& nombre = {}, const QString& tc = {}, const QString& suc = {}, const QString& num = {},
                  const QString& letra = {}, const QStringList& estados = {}) {
        clsCtrlDiff_HTM cls(c());
        cls.hoy = QDate(2026, 3, 7);
        const QString ruta = dir.filePath("lista.htm");
        cls.writeHTML(ruta, "Pendientes <NCPE>", "sin uso", desde, hasta, cDesde, cHasta, nombre, tc, suc, num, letra,
                      estados);
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    // Entry numbers listed, in page order.
    static QStringList Numeros(const QString& pagina) {
        // Each number found is stored with its offset in front, as in "5210:00000002", sorted on
        // the offset and then stripped of it. The search covers the four seeded numbers and their
        // first occurrence, so a voucher that a test adds has to be looked for separately.
        QStringList r;
        for (const char* n : {"00000001", "00000002", "00000003", "00000004"}) {
            const int p = pagina.indexOf(">0001-" + QString(n) + " X</TD>");
            if (p >= 0) r << QString::number(p) + ":" + QString(n);
        }
        // Offsets compare as numbers; as text "10200" would come before "9800".
        std::sort(r.begin(), r.end(), [](const QString& a, const QString& b) {
            return a.section(':', 0, 0).toInt() < b.section(':', 0, 0).toInt();
        });
        for (QString& x : r) x = x.section(':', 1);
        return r;
    }
};

} // namespace

TEST_P(ListaNcpe, PaginaSinFiltros) {
    // With a company name stored, its absence below shows that the list leaves it out, not that
    // there was none.
    c().Ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'NOMBRE', 'DISTRIBUIDORA DEMO SA')");
    const QString p = Lista({}, {}, {}, {});
    EXPECT_TRUE(p.startsWith("<HTML><HEAD>"));
    // The head is followed by the title bar: the list has no company line.
    const QStringList lineas = p.split("\r\n");
    ASSERT_GE(lineas.size(), 3);
    EXPECT_TRUE(lineas[0].startsWith("<HTML><HEAD>"));
    EXPECT_TRUE(lineas[1].startsWith("<TABLE Border=0 CellPadding=3 CellSpacing=0 WIDTH=100%><TR CLASS=TableTitulo>"))
        << lineas[1].toStdString();
    EXPECT_FALSE(p.contains("DISTRIBUIDORA DEMO SA"));
    EXPECT_FALSE(p.contains("<I>Fecha</I>"));
    EXPECT_TRUE(p.contains("<TITLE> CtrlDiff</TITLE>"));
    EXPECT_TRUE(p.contains("<td ALIGN=center >Pendientes &lt;NCPE&gt;</td>"));
    EXPECT_TRUE(p.contains("SUPER &lt;SOL&gt; &amp; CIA"));
    EXPECT_EQ(Numeros(p), (QStringList{"00000002", "00000003", "00000001"})) << "newest first, reconciled and line 2 out";
    EXPECT_TRUE(p.endsWith("</TABLE>\r\n</body></html>\r\n"));
    // A line whose reconciliation is unknown (null) is not listed as unreconciled.
    c().Ejecutar("INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CABCUENTA, CUENTA, CABNOMBRE, "
                 "IMPORTE, TC_ORIGEN, CPTE_ORIGEN, CONCILIADO, \"DEBE-HABER\") VALUES ('2026-03-06', 'NCPE', '0001', "
                 "'00000005', 'X', 1, '1120100001', '1120100001', 'NULA', 10, 'FC', '000100000011A', NULL, 'H')");
    // Numeros does not look for 00000005, so the page is searched directly. CONCILIADO is what
    // keeps this row out, as its type and SECUENCIA 1 would qualify.
    EXPECT_FALSE(Lista({}, {}, {}, {}).contains("0001-00000005 X"));
    // No rows: head, title bar and the caption row of an open table.
    const QString vacia = Lista("01/01/2030", {}, {}, {});
    EXPECT_TRUE(vacia.endsWith("<TD CLASS=TableCaption>  </TD>\r\n</TR>\r\n</body></html>\r\n"));
}

TEST_P(ListaNcpe, TablaDeFiltros) {
    // esperado is in page order, newest first. An empty string is no filter, but blanks are a
    // value: as desde they let the three vouchers through, as hasta none. An account range reaches
    // a row by its own account: from 2 upwards it lists 00000002 through 4110100001, although its
    // header account starts with 1. The hostile account is a lower bound compared as text, and its
    // quote sorts before the digits, so the three rows lie above it.
    struct Caso { const char* nombre; QStringList args; QStringList estados; QStringList esperado; };
    // args: desde, hasta, cuenta desde, cuenta hasta, nombre, tc, suc, numero, letra
    const Caso casos[] = {
        {"desde", {"02/03/2026", "", "", "", "", "", "", "", ""}, {}, {"00000002", "00000003"}},
        {"hasta ISO", {"", "2026-03-02", "", "", "", "", "", "", ""}, {}, {"00000003", "00000001"}},
        // A bound of blanks is the first day the original server made of it.
        {"desde en blanco", {"  ", "", "", "", "", "", "", "", ""}, {}, {"00000002", "00000003", "00000001"}},
        {"hasta en blanco", {"", "   ", "", "", "", "", "", "", ""}, {}, {}},
        {"desde con hora", {"2/3/2026 08:00", "", "", "", "", "", "", "", ""}, {}, {"00000002", "00000003"}},
        {"cuenta sin tope", {"", "", "2", "", "", "", "", "", ""}, {}, {"00000002", "00000003"}},
        {"cuenta propia en rango", {"", "", "4", "5", "", "", "", "", ""}, {}, {"00000002"}},
        {"solo hasta no filtra", {"", "", "", "1", "", "", "", "", ""}, {}, {"00000002", "00000003", "00000001"}},
        {"nombre exacto", {"", "", "", "", "O'BRIEN SA", "", "", "", ""}, {}, {"00000003"}},
        {"nombre con asterisco", {"", "", "", "", "ALMACEN*", "", "", "", ""}, {}, {"00000001"}},
        {"nombre con porcentaje", {"", "", "", "", "%SOL%", "", "", "", ""}, {}, {"00000002"}},
        // A pattern compares without regard to case on both engines.
        {"patron en minusculas", {"", "", "", "", "almacen*", "", "", "", ""}, {}, {"00000001"}},
        {"patron mezclado", {"", "", "", "", "%Sol%", "", "", "", ""}, {}, {"00000002"}},
        {"origen", {"", "", "", "", "", "FC", "0001", "00000009", "A"}, {}, {"00000003"}},
        // A line without a state is shown as state 0 and listed under it.
        {"estados", {"", "", "", "", "", "", "", "", ""}, {"0", "2"}, {"00000002", "00000001"}},
        {"estado cero", {"", "", "", "", "", "", "", "", ""}, {"0"}, {"00000001"}},
        // Hostile values are values: they match nothing and break nothing.
        {"nombre hostil", {"", "", "", "", "x' OR '1'='1", "", "", "", ""}, {}, {}},
        {"cuenta hostil", {"", "", "' OR 1=1 --", "", "", "", "", "", ""}, {}, {"00000002", "00000003", "00000001"}},
        {"estado hostil", {"", "", "", "", "", "", "", "", ""}, {"1 OR 1=1"}, {}},
        {"letra hostil", {"", "", "", "", "", "", "", "", "A' OR 'x'='x"}, {}, {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const QStringList& a = k.args;
        EXPECT_EQ(Numeros(Lista(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], k.estados)), k.esperado);
    }
    // Checked once after the loop: no case raised a dialog, and the five seeded rows show that no
    // filter text changed the data.
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(Filas("MV_ASIENTOS"), 5);
}

TEST_P(ListaNcpe, TopeDeCuentaYFechaInvalida) {
    clsCtrlDiff_HTM cls(c());
    // This must be a variable: given a lower bound without an upper one, writeHTML stores in it
    // the open end it used, fifteen nines.
    QString hasta;
    cls.writeHTML(dir.filePath("l.htm"), "t", "", "", "", "1", hasta, "", "", "", "", "", {});
    EXPECT_EQ(hasta, "999999999999999");
    // A date that is no date is refused through the handler; the page keeps
    // its head and caption row.
    dialogos->respuestas.enqueue(3);
    const QString p = Lista("31/02/2026", {}, {}, {});
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(p.contains("Numero Orig"));
}

// The list's entry link names the header account after "_Cuenta_"; a
// drill-down viewer that reads accounts takes it from there and opens the
// entry that holds that account, not the voucher's other entry.
TEST_P(ListaNcpe, ElEnlaceAlAsientoAbreElAsientoDeSuCuenta) {
    // Both lines of voucher 00000001 match, so together they become entry 41 of month 3. The row
    // inserted next shares the voucher key but belongs to entry 42. Being reconciled and SECUENCIA
    // 3, it stays off the list, which keeps a single link for the voucher.
    c().Ejecutar("UPDATE MV_ASIENTOS SET TIPO_REG = 'NC', MES_OPERATIVO = 3, \"NUMERO ASIENTO\" = 41, "
                 "DETALLE = 'PENDIENTE DE CONCILIAR' WHERE TC = 'NCPE' AND NUMERO = '00000001'");
    c().Ejecutar("INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CABCUENTA, CUENTA, CABNOMBRE, "
                 "IMPORTE, CONCILIADO, \"DEBE-HABER\", TIPO_REG, MES_OPERATIVO, \"NUMERO ASIENTO\", DETALLE) VALUES "
                 "('2026-03-05', 'NCPE', '0001', '00000001', 'X', 3, '5110100009', '5110100009', 'OTRO', 7, 1, 'D', "
                 "'NC', 3, 42, 'OTRO ASIENTO')");
    const QString p = Lista({}, {}, {}, {});
    // The delimiter re is needed because the pattern contains a parenthesis followed by a quote,
    // which would end a plain raw string.
    static const QRegularExpression ancla(R"re(<A HREF="([^"]*)">0001-00000001 X</TD>)re");
    const QString destino = ancla.match(p).captured(1);
    EXPECT_EQ(destino, "_VER_ASIENTOTC_NCPE_SUCURSAL_0001_NUMERO_00000001_LETRA_X_Cuenta_1120100001") << p.toStdString();
    const Enlace e = InterpretarEnlace("file:///tmp/rendalia/lista.htm" + destino, Visor::Comprobante);
    ASSERT_EQ(e.accion, Accion::Asiento);
    EXPECT_EQ(QStringList({e.tc, e.sucursal, e.numero, e.letra, e.cuenta}),
              QStringList({"NCPE", "0001", "00000001", "X", "1120100001"}));
    const QString ruta = dir.filePath("asiento.htm");
    // Type, branch, number and letter are the same for entries 41 and 42, so the account taken
    // from the link is what separates them.
    ASSERT_TRUE(GenerarHTMLAsiento(c(), ruta, ArgsPagina{e.tc, e.sucursal, e.numero, e.letra, true, e.cuenta,
                                                         QDate(2026, 3, 7)}));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString asiento = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(asiento.contains(">03-00000041</TD>")) << asiento.toStdString();
    EXPECT_TRUE(asiento.contains("PENDIENTE DE CONCILIAR"));
    // This account is not the one in the link: the account picks the entry but does not filter its
    // lines.
    EXPECT_TRUE(asiento.contains(">4110100001</TD>")) << "the entry's second line";
    EXPECT_FALSE(asiento.contains("5110100009")) << "the voucher's other entry";
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

// A plain TEST is enough, since these static functions are called without a connection.
TEST(ColoresNivel, MismasFuncionesQueLaConsulta) {
    // With no chart-of-accounts keys every position is 0.
    EXPECT_EQ(clsCtrlDiff_HTM::ObtenerColorNivel(""), "#f9aba9");
    EXPECT_EQ(clsCtrlDiff_HTM::ObtenerProximaCuenta(""), 0);
    EXPECT_EQ(clsCtrlDiff_HTM::ObtenerAnteriorCuenta("11"), 0);
}

RENDALIA_EN_AMBOS_MOTORES(ListaNcpe);
