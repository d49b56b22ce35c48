// Business unit and cash box choice, and the amount conversion.

#include "fixture_cobranzas.h"
#include "importe_moneda.h"
#include "unidad_caja.h"

// Adds to the base fixture's data the units and boxes these tests choose from, inserted out of
// code order so that the expected lists show the sorting. Codes are right-aligned to four
// characters, as in '   2'.
class UnidadCajaTest : public FixtureCobranzas {
protected:
    void SetUp() override {
        FixtureCobranzas::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so without
        // this check the inserts would still run on a fixture that was not set up.
        if (IsSkipped() || HasFatalFailure()) return;
        c().Ejecutar("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES ('   2', 'SUCURSAL NORTE')");
        c().Ejecutar("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES ('   0', 'DEPOSITO')");
        // Box 5 stores its unit as '2' while the unit itself is '   2'; the box is still expected
        // under that unit, so the match must not depend on the padding.
        c().Ejecutar("INSERT INTO admin.V_TA_CAJAS (IDCAJAS, DESCRIPCION, UNIDADNEGOCIO) VALUES "
                     "('   0', 'CAJA CERO', '   1'), ('   5', 'CAJA NORTE', '2'), ('   3', 'CAJA TRES', '   1')");
    }
};
RENDALIA_EN_AMBOS_MOTORES(UnidadCajaTest);

TEST_P(UnidadCajaTest, ElAdministradorVeSuUnidadPrimeroYLasCajasDeLaUnidad) {
    EleccionUnidadCaja admin(c(), "admin");
    EXPECT_TRUE(admin.EsAdministradorCentral());
    EXPECT_FALSE(EleccionUnidadCaja(c(), "CAJERO").EsAdministradorCentral());
    EXPECT_FALSE(EleccionUnidadCaja(c(), "NADIE").EsAdministradorCentral());

    // Starts as a value that is no unit, so the later check proves that the call wrote the first
    // unit's code here.
    QString unidad = "XX";
    const QStringList unidades = admin.UnidadesNegocio(true, unidad);
    EXPECT_EQ(unidades, (QStringList{"   1 CASA CENTRAL", "   0 DEPOSITO", "   2 SUCURSAL NORTE"}));
    EXPECT_EQ(unidad, "   1");
    // His own box first, then the unit's by code; with leading blanks trimmed.
    EXPECT_EQ(admin.Cajas(true, unidades[0]), (QStringList{"   1 CAJA 1", "   0 CAJA CERO", "   3 CAJA TRES"}));
    EXPECT_EQ(admin.Cajas(true, unidades[2]), (QStringList{"   5 CAJA NORTE"}));
    // The same unit gave three boxes above; with false as the first argument the list is empty
    // whatever the unit.
    EXPECT_TRUE(admin.Cajas(false, unidades[0]).isEmpty());

    // With no units to offer, the caller's unit must come back as it went in.
    QString sinUnidad = "CC";
    EXPECT_TRUE(EleccionUnidadCaja(c(), "NADIE").UnidadesNegocio(false, sinUnidad).isEmpty());
    EXPECT_EQ(sinUnidad, "CC");
}

TEST_P(UnidadCajaTest, LaEleccionVaciaSeRechaza) {
    QString unidad = "   1", caja = "   1";
    // Each code is the first four characters of its entry, blanks included: "   2 SUCURSAL NORTE"
    // gives "   2".
    EXPECT_TRUE(EleccionUnidadCaja::TomarEleccion("   2 SUCURSAL NORTE", "   5 CAJA NORTE", unidad, caja));
    EXPECT_EQ(unidad + "|" + caja, "   2|   5");
    // A valid unit with a blank box is refused as a pair. The two calls together show one box,
    // that of the refusal.
    EXPECT_FALSE(EleccionUnidadCaja::TomarEleccion("   2 SUCURSAL NORTE", "", unidad, caja));
    EXPECT_EQ(unidad + "|" + caja, "   2|   5") << "nothing blank replaces the choice in use";
    EXPECT_EQ(dialogos->mostrados.size(), 1);

    // The answer is queued before the call that asks. The checks use last() because the refusal's
    // box is still in the list.
    dialogos->respuestas << Respuesta::No;
    EXPECT_FALSE(EleccionUnidadCaja::ConfirmarCambio());
    EXPECT_EQ(dialogos->mostrados.last().titulo, "Aviso al Operador");
    EXPECT_EQ(dialogos->mostrados.last().estilo, Estilo::SiNo | Estilo::Pregunta | Estilo::SegundoBoton);
}

TEST_P(UnidadCajaTest, ImporteMonedaPorCotizacionDelDia) {
    // The route day's last rate of currency 3 is 0, and the next day's of
    // currency 2 NULL: neither is a rate.
    c().Ejecutar("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2, MONEDA3) VALUES (?, 1500, 0), (?, NULL, 1700)",
                 {QDateTime(kDia, QTime(18, 0)), QDateTime(kDia.addDays(2), QTime(9, 0))});
    struct Caso {
        const char* nombre;
        QString moneda;
        QString cotizacion; // "-1": none handed in
        QString fecha;
        QString operador;
        QString esperado;
        bool error;
    };
    // With 100 as the amount, a rate of 1500 gives 150000.0000 by "*" and 100 / 1500 = 0.0667 by
    // "/", rounded to four decimals. The row of two days later has NULL for currency 2 and 1700
    // for currency 3, so the same date fails for one and gives 170000.0000 for the other.
    const QList<Caso> casos{
        {"moneda local", "   1", "-1", kFechaRuta, "*", "100.0000", false},
        {"ultima cotizacion del dia", "2", "-1", kFechaRuta, "*", "150000.0000", false},
        {"dividir", "2", "-1", kFechaRuta, "/", "0.0667", false},
        // A later row of the day whose rate is 0 hides not the one in force.
        {"cotizacion cero no tapa la vigente", "3", "-1", kFechaRuta, "*", "171025.0000", false},
        {"cotizacion nula es ninguna", "2", "-1", kDia.addDays(2).toString("dd/MM/yyyy"), "*", "0.0000", true},
        {"otra moneda de esa fila", "3", "-1", kDia.addDays(2).toString("dd/MM/yyyy"), "*", "170000.0000", false},
        {"cotizacion dada", "2", "2.5", "", "*", "250.0000", false},
        {"sin cotizacion ese dia", "2", "-1", "11/03/2026", "*", "0.0000", true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        bool error = false;
        Moneda cot = Moneda::DesdeTexto(k.cotizacion);
        // A start value that is not 0, so that the check for 0 in the failing cases proves the
        // call wrote it.
        int id = -5;
        // A copy, because the call fills in an empty date and the case is const.
        QString fecha = k.fecha;
        dialogos->mostrados.clear();
        // An empty date is the PC's day when asked: the clock is read on both
        // sides of the call, which may cross midnight.
        const QString antes = QDate::currentDate().toString("dd/MM/yyyy");
        const Moneda r = ImporteMoneda(c(), Moneda::DesdeEntero(100), error, k.moneda, cot, id, fecha, k.operador);
        const QString despues = QDate::currentDate().toString("dd/MM/yyyy");
        EXPECT_EQ(r.TextoSql(), k.esperado);
        EXPECT_EQ(error, k.error);
        EXPECT_EQ(dialogos->mostrados.size(), k.error ? 1 : 0);
        if (k.error) {
            EXPECT_EQ(id, 0);
            // value(0) yields an empty entry when no box was shown, so the check fails instead of
            // reading past the list.
            EXPECT_TRUE(dialogos->mostrados.value(0).texto.startsWith(
                QString::fromUtf8("No se ha informado la cotización")));
        }
        if (QString(k.nombre) == "ultima cotizacion del dia") {
            EXPECT_GT(id, 1) << "the higher id of the day";
        }
        if (k.fecha.isEmpty()) {
            EXPECT_TRUE(fecha == antes || fecha == despues) << fecha.toStdString();
        }
    }
    EXPECT_TRUE(dialogos->mostrados.isEmpty() ||
                dialogos->mostrados.last().texto.startsWith(QString::fromUtf8("No se ha informado la cotización")));

    // A currency without its rate column raises to the caller: no box, no flag.
    {
        // Here id must stay at 7, unlike the missing rate above, which sets it to 0 and raises the
        // flag.
        bool error = false;
        Moneda cot = Moneda::DesdeEntero(-1);
        int id = 7;
        QString fecha = kFechaRuta;
        dialogos->mostrados.clear();
        EXPECT_THROW(ImporteMoneda(c(), Moneda::DesdeEntero(100), error, "9", cot, id, fecha, "*"), std::exception);
        EXPECT_FALSE(error);
        EXPECT_EQ(id, 7);
        EXPECT_TRUE(dialogos->mostrados.isEmpty());
    }

    // Without a message when asked to ignore it.
    bool error = false;
    Moneda cot = Moneda::DesdeEntero(-1);
    int id = 7;
    QString fecha = "11/03/2026";
    dialogos->mostrados.clear();
    // The same currency and date failed in the table above with a box, the flag and id 0. With the
    // last argument true only the zero amount tells the caller, as flag and id stay as they were.
    EXPECT_TRUE(ImporteMoneda(c(), Moneda::DesdeEntero(5), error, "2", cot, id, fecha, "*", true).EsCero());
    EXPECT_FALSE(error);
    EXPECT_EQ(id, 7);
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

// The next number comes from the entries stored for the voucher type, branch and letter: none
// gives 00000001, and a stored 00000124 gives 00000125, padded to eight digits.
TEST_P(UnidadCajaTest, NumeroCBCTDesdeLosAsientos) {
    QString numero;
    ObtenerNumeroComprobanteCBCT(c(), "0001", numero, "X");
    EXPECT_EQ(numero, "00000001");
    c().Ejecutar("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA) VALUES ('CBCT', '0001', "
                 "'00000124', 'X', 1)");
    ObtenerNumeroComprobanteCBCT(c(), "0001", numero, "X");
    EXPECT_EQ(numero, "00000125");
}
