// The save of a cash movement: two entry lines, the voucher number and the
// book advance in one transaction.

#include "fixture_caja.h"
#include "movimiento_caja.h"
#include "utilidades.h"

#include <QSet>
#include <QSqlQuery>
#include <atomic>
#include <mutex>
#include <thread>

using namespace caja;

// Base for the cash-movement tests below: Gasto() supplies a valid movement, NotaCredito() the
// VAT-book data, and Ultimo() and Lineas() read back what a save left. A test usually takes a
// valid movement, spoils or changes one thing in it and compares the tables before and after.
class MovimientoCajaPrueba : public FixtureCaja {
protected:
    // Returned by value, so a test may alter its copy freely. The short codes are left unpadded on
    // purpose: idVendedor "12" has to reach the table as "  12", and caja "1" as "   1".
    MovimientoCaja Gasto() {
        MovimientoCaja m;
        m.tc = "CC";
        m.letra = "X";
        m.cuenta = "1110100001";
        m.cuentaContra = "5210100001";
        m.fecha = dia;
        m.importe = Moneda::DesdeTexto("150,75");
        m.tipoMovimiento = "Egresos";
        m.detalle = "Combustible";
        m.idVendedor = "12";
        m.caja = "1";
        // The code is four characters wide and followed by its description; the saved UNEGOCIO
        // must be just the first part, "   1".
        m.unidadNegocio = "   1 CASA CENTRAL";
        m.usuario = "ADMIN";
        return m;
    }
    // The parts add up to the total: 100,00 + 21,00 + 10,00 + 5,00 + 2,00 + 1,50 = 139,50. Change
    // one and TOTAL and TOTAL2 must follow. The amounts are positive here, while the saved line is
    // expected to hold them negated.
    static DatosLibroIva NotaCredito() {
        DatosLibroIva d;
        d.CuentaDesc = "GOMERIA EL TANO";
        d.CONDIVA = "5";
        d.ivacuit = "20-27333444-1";
        // The surrounding spaces must be trimmed on saving, but the lower case kept.
        d.LIVA_TC = " ncc ";
        d.LIVA_SUC = "3";
        d.LIVA_NRO = "77";
        d.LIVA_LET = "C";
        d.AlicIva = "21,00";
        d.ImporteIVA = "21,00";
        d.NetoGravado = "100,00";
        d.NetoNoGravado = "10,00";
        d.ImpuestoInt = "5,00";
        d.PercepIVA = "2,00";
        d.PercepIb = "1,50";
        d.TOTAL = "139,50";
        d.TOTAL2 = "139,50";
        return d;
    }
    Contabilidad Ct() { return ContabilidadDe("CC", dia); }
    // Despite its name the column holds the next number to hand out: the first save takes 00000002
    // and leaves 3. Comparing it before and after a save shows whether the book advanced.
    QVariant Ultimo() { return Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CC' AND TALONARIO = 1"); }
    // Ordering by SECUENCIA puts the cash account's line first and the counter account's second;
    // the tests rely on that when they step with Siguiente().
    std::unique_ptr<Recordset> Lineas(const QString& numero) {
        return c().AbrirRecordset("SELECT * FROM MV_ASIENTOS WHERE TC = 'CC' AND NUMERO = ? ORDER BY SECUENCIA", {numero});
    }
};
// The engine arrives as the test parameter; the trigger test further down reads it with GetParam()
// to pick its SQL dialect.
RENDALIA_EN_AMBOS_MOTORES(MovimientoCajaPrueba);

TEST_P(MovimientoCajaPrueba, IdaYVueltaConLibroDeIvaYLuegoSinEl) {
    MovimientoCaja m = Gasto();
    // Written in lower case, and still it must be taken as an income and debit the cash account.
    m.tipoMovimiento = "ingresos";
    // A negative income shows that the side comes from the type of movement and not from the sign:
    // the cash line stays "D".
    m.importe = -Moneda::DesdeTexto("139,50");
    // The word itself, which must be stored as four letters and not become an SQL NULL.
    m.detalle = "null";
    m.libroIva = NotaCredito();
    const QVariant antes = Ultimo();
    const ResultadoGrabacion r = GrabarMovimiento(c(), m, Ct());
    ASSERT_EQ(r.estado, ResultadoGrabacion::Grabado) << r.mensaje.toStdString();
    // A four-digit prefix, the number padded to eight digits and the letter, joined without
    // separators: 0001 + 00000002 + X.
    EXPECT_EQ(r.numero.IdComprobante(), "000100000002X");
    EXPECT_EQ(Ultimo().toInt(), antes.toInt() + 1);
    // One control row per voucher, although the entry has two lines.
    EXPECT_EQ(Filas("V_MV_CTROL_CPTE", "TC = 'CC' AND NUMERO = '00000002'"), 1);

    auto rs = Lineas("00000002");
    ASSERT_FALSE(rs->Fin());
    // Line 1: the cash account, debited by an income; it carries the VAT book.
    EXPECT_EQ(rs->Texto("CUENTA"), "1110100001");
    EXPECT_EQ(rs->Texto("DEBE-HABER"), "D");
    // CABIMPORTE keeps the sign of the movement, while IMPORTE holds the absolute value and leaves
    // the direction to DEBE-HABER.
    EXPECT_EQ(rs->Importe("CABIMPORTE"), -Moneda::DesdeTexto("139.5"));
    EXPECT_EQ(rs->Importe("IMPORTE"), Moneda::DesdeTexto("139.5"));
    EXPECT_EQ(rs->Texto("IDVENDEDOR"), "  12") << "the route's, VAT-book data or not";
    EXPECT_EQ(rs->Texto("DETALLE"), "null");
    EXPECT_EQ(rs->Fecha("FECHA"), dia);
    EXPECT_EQ(rs->Fecha("FECHASUBDIARIO"), dia);
    EXPECT_TRUE(rs->FechaHora("FECHAHORA_GRABACION").isValid());
    EXPECT_EQ(rs->Entero("MES_OPERATIVO"), dia.month());
    EXPECT_EQ(rs->Texto("TIPO_REG"), "CA");
    EXPECT_EQ(rs->Texto("IDCAJAS"), "   1");
    EXPECT_EQ(rs->Texto("UNEGOCIO"), "   1");
    EXPECT_EQ(rs->Texto("MONEDA"), "   1");
    EXPECT_EQ(rs->Texto("CABCUENTA"), "1110100001");
    EXPECT_EQ(rs->Texto("CABNOMBRE"), "GOMERIA EL TANO");
    EXPECT_EQ(rs->Texto("CABCONDIVA"), "5");
    // The branch is padded with zeros to four digits and the number to eight: "3" gives 0003 and
    // "77" gives 00000077.
    EXPECT_EQ(rs->Texto("LIVA_SUC"), "0003");
    EXPECT_EQ(rs->Texto("LIVA_NRO"), "00000077");
    EXPECT_EQ(rs->Texto("LIVA_TIPO"), "Compras");
    EXPECT_EQ(rs->Texto("LIVA_TC"), "ncc");
    EXPECT_EQ(rs->Importe("LIVA_TOTAL"), -Moneda::DesdeTexto("139.5"));
    EXPECT_EQ(rs->Importe("LIVA_IMPNETOGRAV"), -Moneda::DesdeEntero(100));
    // Internal taxes have no column of their own in these checks: they join the untaxed net, 10,00
    // + 5,00 = 15, negated like the other amounts.
    EXPECT_EQ(rs->Importe("LIVA_IMPNETONGRAV"), -Moneda::DesdeEntero(15));
    EXPECT_EQ(rs->Importe("LIVA_IMPIVA"), -Moneda::DesdeEntero(21));
    // The rate is a percentage, not an amount, so it keeps its positive sign.
    EXPECT_EQ(rs->Importe("LIVA_ALICIVA"), Moneda::DesdeEntero(21));
    EXPECT_EQ(rs->Importe("LIVA_RET_PERC"), -Moneda::DesdeEntero(2));
    EXPECT_EQ(rs->Importe("LIVA_RET_IBTOS"), -Moneda::DesdeTexto("1.5"));
    // Kept to prove that the second line shares the entry number and that the next save takes the
    // following one.
    const int asiento = int(rs->Entero("NUMERO ASIENTO"));
    rs->Siguiente();
    ASSERT_FALSE(rs->Fin());
    EXPECT_EQ(rs->Texto("CUENTA"), "5210100001");
    EXPECT_EQ(rs->Texto("DEBE-HABER"), "H");
    EXPECT_EQ(rs->Entero("NUMERO ASIENTO"), asiento);
    EXPECT_EQ(rs->Texto("IDVENDEDOR"), "  12");
    // The VAT-book columns are filled on the first line alone; a copy here would count the voucher
    // twice in any sum over the entry.
    EXPECT_TRUE(rs->Valor("CABCUENTA").isNull());
    EXPECT_TRUE(rs->Valor("LIVA_TOTAL").isNull());
    // Lets go of the open recordset before the same connection saves again.
    rs.reset();

    // The next save, without the dialog, belongs to the salesman as well.
    const ResultadoGrabacion r2 = GrabarMovimiento(c(), Gasto(), Ct());
    ASSERT_EQ(r2.estado, ResultadoGrabacion::Grabado);
    EXPECT_EQ(r2.asiento, asiento + 1);
    rs = Lineas("00000003");
    EXPECT_EQ(rs->Texto("DEBE-HABER"), "H") << "an outgoing credits the cash account";
    EXPECT_EQ(rs->Texto("IDVENDEDOR"), "  12");
    EXPECT_TRUE(rs->Valor("LIVA_TOTAL").isNull());
    EXPECT_TRUE(rs->Valor("CABCUENTA").isNull());
}

TEST_P(MovimientoCajaPrueba, UnTipoSinTalonarioSeRechazaSinGrabarNada) {
    MovimientoCaja m = Gasto();
    m.tc = "ZZ";
    // Counts the whole table, so a line written under any voucher type would show.
    const int lineas = Filas("MV_ASIENTOS");
    const ResultadoGrabacion r = GrabarMovimiento(c(), m, Ct());
    EXPECT_EQ(r.estado, ResultadoGrabacion::Rechazado);
    EXPECT_FALSE(r.mensaje.isEmpty());
    EXPECT_EQ(Filas("MV_ASIENTOS"), lineas);
}

TEST_P(MovimientoCajaPrueba, SinCuentasNoSeEnviaNada) {
    MovimientoCaja m = Gasto();
    // Spaces alone must count as a missing account, not as a code.
    m.cuentaContra = "  ";
    const QVariant antes = Ultimo();
    const ResultadoGrabacion r = GrabarMovimiento(c(), m, Ct());
    EXPECT_EQ(r.estado, ResultadoGrabacion::Rechazado);
    EXPECT_EQ(r.mensaje, "Faltan configurar las cuentas.\r\nImposible realizar el asiento.");
    // The refusal must not use up a voucher number.
    EXPECT_EQ(Ultimo(), antes);
}

// The trigger lets the first line in and rejects the second, so the failure comes halfway through
// the save. Everything already done in the transaction has to be undone: the first line, the
// control row and the advance of the book.
TEST_P(MovimientoCajaPrueba, UnaFallaEnElSegundoRenglonNoDejaNada) {
    // Straight to the driver: these bodies hold ";" of their own.
    auto crudo = [&](const QString& sql) { ASSERT_TRUE(QSqlQuery(c().Base()).exec(sql)) << sql.toStdString(); };
    if (GetParam() == Motor::SQLite) {
        crudo("CREATE TRIGGER T_FALLA BEFORE INSERT ON MV_ASIENTOS WHEN NEW.SECUENCIA = 2 "
                     "BEGIN SELECT RAISE(ABORT, 'renglon rechazado'); END");
    } else {
        // PostgreSQL needs the trigger body as a function, created before the trigger that names
        // it. RETURN NEW matters: a BEFORE trigger that returns null would silently skip the first
        // line instead of letting it in.
        crudo("CREATE FUNCTION F_FALLA() RETURNS trigger AS $$ BEGIN IF NEW.SECUENCIA = 2 THEN "
                     "RAISE EXCEPTION 'renglon rechazado'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        crudo("CREATE TRIGGER T_FALLA BEFORE INSERT ON MV_ASIENTOS FOR EACH ROW EXECUTE FUNCTION F_FALLA()");
    }
    const QVariant antes = Ultimo();
    const int lineas = Filas("MV_ASIENTOS"), controles = Filas("V_MV_CTROL_CPTE");
    const ResultadoGrabacion r = GrabarMovimiento(c(), Gasto(), Ct());
    EXPECT_EQ(r.estado, ResultadoGrabacion::Rechazado);
    // The engine's own text must reach the operator inside the message.
    EXPECT_TRUE(r.mensaje.contains("renglon rechazado")) << r.mensaje.toStdString();
    EXPECT_EQ(r.titulo, "XQ - Aviso al Usuario");
    EXPECT_EQ(Filas("MV_ASIENTOS"), lineas);
    EXPECT_EQ(Filas("V_MV_CTROL_CPTE"), controles);
    EXPECT_EQ(Ultimo(), antes);
}

// Two threads with a connection each save a hundred vouchers at the same time against the same
// book. Numbers and entries must come out without duplicates or gaps, and no save may fail because
// of the other thread.
TEST_P(MovimientoCajaPrueba, DosPuestosGrabanCienCadaUnoALaVez) {
    constexpr int kPorPuesto = 100;
    // Prepared once before the threads start and then only read by both. They are captured by
    // reference, which holds because the threads are joined before this scope ends.
    const Contabilidad ct = Ct();
    const MovimientoCaja m = Gasto();
    std::mutex mx;
    QList<QString> numeros;
    std::atomic<int> fallas{0};
    std::vector<std::thread> hilos;
    for (int p = 0; p < 2; ++p) {
        // Handed over unopened and connected inside the thread, since Qt ties a database
        // connection to the thread that uses it. It is moved into the lambda because this variable
        // ends with each turn of the loop.
        auto con = ConexionSinAbrir();
        hilos.emplace_back([&, con = std::move(con)]() mutable {
            if (!con->Conectar()) {
                ++fallas;
                return;
            }
            // Each thread gathers its numbers privately and merges them once at the end, so the
            // mutex never makes the saves themselves take turns.
            QList<QString> mios;
            for (int k = 0; k < kPorPuesto; ++k) {
                const ResultadoGrabacion r = GrabarMovimiento(*con, m, ct);
                if (r.estado != ResultadoGrabacion::Grabado) {
                    ++fallas;
                    break;
                }
                mios << r.numero.IdComprobante();
            }
            con->Desconectar();
            std::lock_guard<std::mutex> g(mx);
            numeros += mios;
        });
    }
    // Joined before any assertion: a failed ASSERT returns at once, and destroying a thread still
    // joinable ends the process.
    for (auto& h : hilos) h.join();
    ASSERT_EQ(fallas.load(), 0);
    ASSERT_EQ(numeros.size(), 2 * kPorPuesto);
    // A set drops repeats, so a size of 200 means that no number was given out twice.
    EXPECT_EQ(QSet<QString>(numeros.begin(), numeros.end()).size(), 2 * kPorPuesto);
    // Two hundred vouchers of two lines each make 400. Comparing NUMERO as text works because the
    // numbers are zero-padded to one width.
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC' AND NUMERO > '00000001'"), 4 * kPorPuesto);
    EXPECT_EQ(Valor("SELECT COUNT(DISTINCT \"NUMERO ASIENTO\") FROM MV_ASIENTOS WHERE TC = 'CC' AND NUMERO > '00000001'")
                  .toInt(),
              2 * kPorPuesto);
    // Every entry balances.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM (SELECT \"NUMERO ASIENTO\" FROM MV_ASIENTOS WHERE TC = 'CC' "
                    "GROUP BY \"NUMERO ASIENTO\" HAVING SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN ABS(IMPORTE) ELSE -ABS(IMPORTE) END) "
                    "<> 0) x")
                  .toInt(),
              0);
    const QString mayor = Valor("SELECT MAX(NUMERO) FROM MV_ASIENTOS WHERE TC = 'CC'").toString();
    // Starting at 2, two hundred saves end at 201, "00000201". With 200 different numbers this
    // also rules out gaps.
    EXPECT_EQ(mayor, Utilidades::AjustarAncho(QString::number(1 + 2 * kPorPuesto).rightJustified(8, '0'), 8));
    EXPECT_EQ(Ultimo().toInt(), mayor.toInt() + 1);
}

// An expense paid from a cash account kept in dollars: both lines in pesos,
// as every entry line; the cash line carries the dollar and the rate in
// force on the movement's day (the day's last row that has one), the
// counter line stays in pesos. Without a dollar rate up to that day nothing
// is written, and the operator is told why.
TEST_P(MovimientoCajaPrueba, UnaCuentaEnOtraMonedaLlevaSuMonedaYCotizacion) {
    // The currency code is stored right-aligned in four characters, "   2".
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MEDIODEPAGO, MONEDA) VALUES "
                 "('1110100009', 'CAJA DOLARES', 'EF', '   2')");
    c().Ejecutar("DELETE FROM TA_COTIZACION");
    // Three traps around the right rate: the 18:00 row is later but has no MONEDA2, the next day's
    // 2000 is out of reach, and MONEDA3 belongs to another currency. That leaves 1475.5 from 9:00.
    c().Ejecutar("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2, MONEDA3) VALUES (?, 1475.5, 1700), (?, NULL, 1710), "
                 "(?, 2000, 2100)",
                 {QDateTime(dia, QTime(9, 0)), QDateTime(dia, QTime(18, 0)), QDateTime(dia.addDays(1), QTime(9, 0))});
    MovimientoCaja m = Gasto();
    m.cuenta = "1110100009";
    // Equal to 100 × 1475.5, but given in pesos: IMPORTE must keep 147550 and not be converted.
    m.importe = Moneda::DesdeEntero(147550);
    const ResultadoGrabacion r = GrabarMovimiento(c(), m, Ct());
    ASSERT_EQ(r.estado, ResultadoGrabacion::Grabado) << r.mensaje.toStdString();
    auto rs = Lineas(r.numero.numero);
    ASSERT_FALSE(rs->Fin());
    EXPECT_EQ(rs->Texto("CUENTA"), "1110100009");
    EXPECT_EQ(rs->Importe("IMPORTE"), Moneda::DesdeEntero(147550));
    EXPECT_EQ(rs->Texto("MONEDA"), "   2");
    EXPECT_EQ(rs->Importe("COTIZACION"), Moneda::DesdeTexto("1475.5"));
    rs->Siguiente();
    ASSERT_FALSE(rs->Fin());
    EXPECT_EQ(rs->Texto("CUENTA"), "5210100001");
    EXPECT_EQ(rs->Importe("IMPORTE"), Moneda::DesdeEntero(147550));
    EXPECT_EQ(rs->Texto("MONEDA"), "   1");
    // Pesos carry a rate of 1.
    EXPECT_EQ(rs->Importe("COTIZACION"), Moneda::DesdeEntero(1));
    rs.reset();

    // Blanks the rates up to the end of the day and leaves the next day's 2000, which must not be
    // used as a substitute.
    c().Ejecutar("UPDATE TA_COTIZACION SET MONEDA2 = NULL WHERE FECHA_HORA < ?", {dia.addDays(1).startOfDay()});
    const int lineas = Filas("MV_ASIENTOS", "TC = 'CC'");
    const QVariant antes = Ultimo();
    const ResultadoGrabacion sin = GrabarMovimiento(c(), m, Ct());
    EXPECT_EQ(sin.estado, ResultadoGrabacion::Rechazado);
    EXPECT_EQ(sin.mensaje, QString::fromUtf8("No se grabó el gasto: La cuenta 1110100009 está en la moneda 2. No hay "
                                             "cotización de la moneda 2 al %1 23:59 ni antes: cárguela en la tabla de "
                                             "cotizaciones y vuelva a intentarlo.")
                               .arg(Hoy()));
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC'"), lineas);
    EXPECT_EQ(Ultimo(), antes);
}
