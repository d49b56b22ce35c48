// Operative date range and invoice letter.

#include "fechas_operativas.h"
#include "fixture_contable.h"

using namespace ast;

class FechasOperativas : public FixtureContable {};
RENDALIA_EN_AMBOS_MOTORES(FechasOperativas);

// The four dates sit on both edges of March 2024 and one day outside each, so a limit treated as
// exclusive, or a range one day too wide, fails here.
TEST_P(FechasOperativas, LimitesIncluidos) {
    Config("FECHAOPERDESDE", "01/03/2024");
    Config("FECHAOPERHASTA", "31/03/2024");
    const QList<QPair<QDate, bool>> casos{{QDate(2024, 3, 1), true},
                                          {QDate(2024, 3, 31), true},
                                          {QDate(2024, 2, 29), false},
                                          {QDate(2024, 4, 1), false}};
    for (const auto& [fecha, esperado] : casos) {
        SCOPED_TRACE(fecha.toString().toStdString());
        EXPECT_EQ(ValidaFechaOperativa(fecha), esperado);
    }
    // The time of day counts against the midnight of the last day.
    EXPECT_FALSE(ValidaFechaOperativa(QDateTime(QDate(2024, 3, 31), QTime(10, 0))));
    // A date out of range is refused silently; the dialogs belong to limits that can't be read as
    // dates.
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

TEST_P(FechasOperativas, ConfiguracionQueNoEsFecha) {
    Config("FECHAOPERDESDE", "");
    Config("FECHAOPERHASTA", "31/12/2030");
    // An empty lower limit warns but does not block: even 1950 passes, since it lies below the
    // upper limit.
    EXPECT_TRUE(ValidaFechaOperativa(QDate(1950, 1, 1)));
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, "Verifique la configuracion FECHA DESDE en Fechas Operativas Posibles");
    EXPECT_EQ(dialogos->mostrados[0].titulo, "AVISO AL OPERADOR");
    // Cleared so that the size checked below counts the second call's dialogs alone.
    dialogos->mostrados.clear();
    c().Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'FECHAOPERHASTA'");
    // With the lower limit still empty and the upper row gone, both warnings appear, DESDE first,
    // and today is refused. A missing upper limit therefore blocks, unlike a missing lower one.
    EXPECT_FALSE(ValidaFechaOperativa(QDate::currentDate()));
    EXPECT_EQ(dialogos->mostrados.size(), 2);
    EXPECT_EQ(dialogos->mostrados[1].texto, "Verifique la configuracion FECHA HASTA en Fechas Operativas Posibles");
}

TEST(LetraComprobante, SegunCondicionesDeIva) {
    // The server date is today, after 01/07/2021.
    struct Caso {
        QString empresa, cliente, letra;
    };
    // The last pair has leading blanks in both codes and must still give B.
    for (const Caso& k : QList<Caso>{{"1", "1", "A"}, {"1", "5", "A"}, {"1", "7", "B"}, {"1", "", "B"},
                                      {"6", "1", "C"}, {"  1", "   4", "B"}}) {
        SCOPED_TRACE((k.empresa + "/" + k.cliente).toStdString());
        EXPECT_EQ(ObtieneLetraComprobante(k.empresa, k.cliente), k.letra);
    }
}
