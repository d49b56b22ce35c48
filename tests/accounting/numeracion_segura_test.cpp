// Numbers taken inside the saving transaction: no two sessions get the same
// number, and a save that rolls back advances nothing.

#include "asientos.h"
#include "dialogos.h"
#include "fixture_contable.h"
#include "numeracion_segura.h"

#include <QSet>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

using namespace ast;

class NumeracionSegura : public FixtureContable {
protected:
    // Runs `paso` `veces` times on each of `sesiones` threads, each thread with
    // its own connection (opened and used on that thread only) and one
    // transaction per call; a session that meets another's lock waits for it
    // as the program's save does. Returns how many sessions failed.
    int EnSesiones(int sesiones, int veces, const std::function<void(ConexionDatos&)>& paso) {
        // Several threads may add to it at once, hence atomic. Each thread adds at most one, as a
        // failure ends its loop.
        std::atomic<int> fallas{0};
        std::vector<std::thread> hilos;
        for (int i = 0; i < sesiones; ++i) {
            // Created here but left closed; the thread takes ownership and opens it.
            auto con = ConexionSinAbrir();
            hilos.emplace_back([&, con = std::move(con)]() mutable {
                if (!con->Conectar()) {
                    ++fallas;
                    return;
                }
                for (int k = 0; k < veces; ++k) {
                    try {
                        // If paso throws, t is destroyed without Confirmar and its work is undone.
                        // The exception is caught inside the thread because one that escaped would
                        // end the whole program.
                        Transaccion t(*con);
                        paso(*con);
                        t.Confirmar();
                    } catch (const std::exception& e) {
                        ++fallas;
                        ADD_FAILURE() << e.what();
                        break;
                    }
                }
                con->Desconectar();
            });
        }
        // The threads use this function's locals by reference, so all must finish before it
        // returns.
        for (auto& h : hilos) h.join();
        return fallas.load();
    }
};
RENDALIA_EN_AMBOS_MOTORES(NumeracionSegura);

TEST_P(NumeracionSegura, OchoSesionesTomanMilSeiscientosNumerosDistintos) {
    // ultimo holds the next number to hand out, not the last one used: with 1, the first voucher
    // is number 1.
    AltaLibro({.codigo = "CBCT", .ultimo = 1});
    constexpr int kSesiones = 8, kPorSesion = 200;
    std::mutex m;
    QList<QString> numeros;
    const int fallas = EnSesiones(kSesiones, kPorSesion, [&](ConexionDatos& con) {
        const QString n = TomarNumeroYAvanzar(con, "CBCT", "   1").IdComprobante();
        // The list is shared by the eight threads, so additions take turns. The number is added
        // before its transaction is confirmed, which is why the test first requires zero failures.
        std::lock_guard<std::mutex> g(m);
        numeros << n;
    });
    ASSERT_EQ(fallas, 0);
    ASSERT_EQ(numeros.size(), kSesiones * kPorSesion);
    const QSet<QString> distintos(numeros.begin(), numeros.end());
    EXPECT_EQ(distintos.size(), kSesiones * kPorSesion);
    QString mayor;
    // Comparing as text works because branch and number are padded to fixed widths.
    for (const QString& n : numeros) mayor = std::max(mayor, n);
    // 8 x 200 = 1600 distinct numbers with 1600 as the highest also means that none was skipped.
    EXPECT_EQ(mayor, "000100001600X");
    EXPECT_EQ(Ultimo("CBCT", 1).toInt(), 1601) << "el talonario queda en el mayor mas uno";
    EXPECT_EQ(Filas("V_MV_CTROL_CPTE"), kSesiones * kPorSesion);
}

TEST_P(NumeracionSegura, GrabacionDeshechaDejaElTalonarioComoEstaba) {
    AltaLibro({.codigo = "CBCT", .ultimo = 40});
    {
        // The inner block makes t end unconfirmed, which undoes both the counter and the control
        // row.
        Transaccion t(c());
        const auto n = TomarNumeroYAvanzar(c(), "CBCT", "");
        EXPECT_EQ(n.IdComprobante(), "000100000040X");
        // Inside the transaction the advance is already visible; the check after the block shows
        // it gone.
        EXPECT_EQ(Ultimo("CBCT", 1).toInt(), 41);
        // the save fails here: no Confirmar
    }
    EXPECT_EQ(Ultimo("CBCT", 1).toInt(), 40);
    EXPECT_EQ(Filas("V_MV_CTROL_CPTE"), 0);
    Transaccion t(c());
    EXPECT_EQ(TomarNumeroYAvanzar(c(), "CBCT", "").numero, "00000040") << "el numero vuelve a estar libre";
    t.Confirmar();
}

TEST_P(NumeracionSegura, FueraDeUnaTransaccionNoTocaNada) {
    AltaLibro({.codigo = "CBCT", .ultimo = 40});
    // Both functions need an open transaction and throw before changing the counter.
    EXPECT_THROW(TomarNumeroYAvanzar(c(), "CBCT", ""), ErrorBaseDatos);
    EXPECT_THROW(TomarNumeroAsiento(c(), 3, 5, "CO"), ErrorBaseDatos);
    EXPECT_EQ(Ultimo("CBCT", 1).toInt(), 40);
}

TEST_P(NumeracionSegura, ClavesMalFormadasDetienenLaGrabacion) {
    struct Caso {
        const char* nombre;
        Libro libro;
        QString letra;
        QString mensaje;
    };
    // In the first case no book is stored at all. In the second the counter has reached hasta, and
    // 500 of 500 already counts as used up. In the third the letter is not one of those accepted.
    const QList<Caso> casos{
        {"sin talonario", {.codigo = "CC"}, "X",
         "Error en grabacion del Comprobante, no se ha encontrado el comprobante configurado"},
        {"agotado", {.codigo = "CBCT", .hasta = 500, .ultimo = 500}, "X",
         "Todos los talonarios del comprobante CBCT se encuentran utilizados, debe dar de alta un nuevo talonario "
         "para el comprobante CBCT"},
        {"letra de columna", {.codigo = "CBCT", .letras = QString(), .ultimo = 3}, "X) = 1; --",
         " La letra Informada no es Valida, la misma debe ser A,B,C,E,R,X,M"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        c().Ejecutar("DELETE FROM V_TA_CPTE");
        if (QString(k.nombre) != "sin talonario") AltaLibro(k.libro);
        // The first case asks for CBCT, so the message is about a type with no book.
        const QString tc = k.libro.codigo == "CC" ? "CBCT" : k.libro.codigo;
        // Left unconfirmed in every case, so it is undone before the next one empties the book
        // table.
        Transaccion t(c());
        try {
            TomarNumeroYAvanzar(c(), tc, "", k.letra);
            ADD_FAILURE() << "no se detuvo";
        } catch (const ErrorNumeracion& e) {
            EXPECT_EQ(e.error().descripcion, k.mensaje);
            // Shows the error as the program would; the count after the loop expects one dialog
            // per case.
            e.Mostrar();
        }
    }
    EXPECT_EQ(dialogos->mostrados.size(), casos.size());
    EXPECT_EQ(dialogos->mostrados[0].titulo, "ATENCION");
    EXPECT_EQ(Filas("V_MV_CTROL_CPTE"), 0);
}

TEST_P(NumeracionSegura, PasaPorEncimaDeLoYaGrabado) {
    // The book is behind: vouchers 40 (with entry lines) and 41..250 exist.
    AltaLibro({.codigo = "CBCT", .ultimo = 40});
    Renglon("CBCT", "0001", "00000040", "X");
    Renglon("CBCT", "0001", "00000250", "X", 2);
    Transaccion t(c());
    // Lines exist for 40 and 250, and the answer is 251: the number goes past the highest one
    // recorded and leaves the gap between them unfilled.
    EXPECT_EQ(TomarNumeroYAvanzar(c(), "CBCT", "").numero, "00000251");
    t.Confirmar();
    EXPECT_EQ(Ultimo("CBCT", 1).toInt(), 252);
    // A number recorded as taken is not reused, not even without entry lines.
    Control("CBCT", "0001", "00000252", "X");
    {
        Transaccion t1(c());
        // The counter stood at 252, but the control row added above holds that number, so 253
        // comes next.
        EXPECT_EQ(TomarNumeroYAvanzar(c(), "CBCT", "").numero, "00000253");
        t1.Confirmar();
    }
    // Rows 251 and 253 come from the two saves and 252 from the test itself.
    EXPECT_EQ(Filas("V_MV_CTROL_CPTE", "TC = 'CBCT'"), 3);
    // A type that keeps control rows skips the numbers already taken.
    AltaLibro({.codigo = "FC", .ultimo = 7});
    Control("FC", "0001", "00000007", "X");
    Control("FC", "0001", "00000008", "X");
    Transaccion t2(c());
    EXPECT_EQ(TomarNumeroYAvanzar(c(), "FC", "").numero, "00000009");
    t2.Confirmar();
}

TEST_P(NumeracionSegura, SerieCompartidaYNumeroIndicado) {
    // Makes CBCT take its numbers from the book of CB. The result keeps both types: tc is the
    // voucher's own, tcNumeracion the one whose counter and control rows are used.
    Config("NUM_CBCT", "CB");
    AltaLibro({.codigo = "CB", .ultimo = 12, .sistema = "Contable", .modifica = true});
    {
        Transaccion t(c());
        const auto n = TomarNumeroYAvanzar(c(), "CBCT", "");
        EXPECT_EQ(n.tc, "CBCT");
        EXPECT_EQ(n.tcNumeracion, "CB");
        EXPECT_EQ(n.numero, "00000012");
        t.Confirmar();
    }
    EXPECT_EQ(Filas("V_MV_CTROL_CPTE", "TC = 'CB' AND NUMERO = '00000012'"), 1);
    {
        Transaccion t(c());
        // "1" and "20" are padded to 0001 and 00000020. The counter was at 13 and must jump to 21,
        // past the number given.
        const auto n = TomarNumeroIndicado(c(), "CB", "1", "20", "X");
        EXPECT_EQ(n.IdComprobante(), "000100000020X");
        t.Confirmar();
    }
    EXPECT_EQ(Ultimo("CB", 1).toInt(), 21);
    Transaccion t(c());
    // Number 20 already has its control row, so taking it again must throw.
    EXPECT_THROW(TomarNumeroIndicado(c(), "CB", "1", "20", "X"), ErrorBaseDatos) << "el mismo numero dos veces";
}

TEST_P(NumeracionSegura, NumerosDeAsientoSinRepetirEntreSesiones) {
    constexpr int kSesiones = 4, kPorSesion = 25;
    const int fallas = EnSesiones(kSesiones, kPorSesion, [](ConexionDatos& con) {
        // The number and the lines that use it are saved in one transaction, so another session
        // can't take the same number in between.
        const int n = TomarNumeroAsiento(con, 3, 5, "");
        for (int sec = 1; sec <= 2; ++sec)
            con.Ejecutar("INSERT INTO MV_ASIENTOS (MES_OPERATIVO, \"NUMERO ASIENTO\", SECUENCIA, PERIODO, "
                         "TC, TIPO_REG) VALUES (3, ?, ?, 5, 'CBCT', ?)",
                         {n, sec, RegistroPorDefecto()});
    });
    EXPECT_EQ(fallas, 0);
    // Both lines of an entry share its number, hence DISTINCT. 4 x 25 = 100 different numbers with
    // 100 as the highest leaves no repeats and no gaps.
    EXPECT_EQ(c().Escalar("SELECT COUNT(DISTINCT \"NUMERO ASIENTO\") FROM MV_ASIENTOS").toInt(), kSesiones * kPorSesion);
    EXPECT_EQ(c().Escalar("SELECT MAX(\"NUMERO ASIENTO\") FROM MV_ASIENTOS").toInt(), kSesiones * kPorSesion);
}

// The control table gains a row with every number taken. Analysed while it
// held one row, SQLite would scan it for each number tested, and its
// optimize never analyses it again: each save would cost more than the last.
TEST_P(NumeracionSegura, ElControlSeLeePorSuClaveAunAnalizadoConUnaFila) {
    AltaLibro({.codigo = "CBCT", .ultimo = 7});
    Control("CC", "0001", "00000001", "X");
    // Must run while the table holds its single row, so that the stored statistics describe it as
    // tiny.
    c().Ejecutar("ANALYZE");
    Transaccion t(c());
    const NumeroPropuesto p = ProponerNumeroBloqueado(c(), "CBCT", "");
    // The expression is kept with its values so that the same SQL is both executed and explained
    // below.
    const Sentencia ocupado = ColumnaNumeroOcupado(c(), p);
    auto tomado = [&] { return c().Escalar("SELECT " + ocupado.sql, ocupado.valores).toInt() != 0; };
    EXPECT_FALSE(tomado());
    Control("CBCT", "0001", "00000007", "X");
    EXPECT_TRUE(tomado()) << "un numero con fila de control esta tomado";
    // The query plan is specific to SQLite; the other engine ends here with the two results
    // already checked.
    if (GetParam() != Motor::SQLite) return;
    // The first figure of stat is the row count. It must still be 1, or the plan below would not
    // be the case this test is about.
    ASSERT_TRUE(c().Escalar("SELECT stat FROM sqlite_stat1 WHERE tbl = 'V_MV_CTROL_CPTE'").toString().startsWith("1 "));
    QStringList plan;
    // Column 3 of the plan holds the text of each step.
    for (auto rs = c().AbrirRecordset("EXPLAIN QUERY PLAN SELECT " + ocupado.sql, ocupado.valores); !rs->Fin();
         rs->Siguiente())
        plan << rs->Valor(3).toString();
    // SEARCH means the rows are reached through a key or index, SCAN that the whole table is read.
    EXPECT_TRUE(plan.filter("SEARCH V_MV_CTROL_CPTE").size() == 1) << plan.join("\n").toStdString();
    EXPECT_TRUE(plan.filter("SCAN V_MV_CTROL_CPTE").isEmpty()) << plan.join("\n").toStdString();
}
