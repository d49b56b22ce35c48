#include "base_prueba.h"
#include "esquema_bd.h"

class Esquema : public BasePrueba {};
RENDALIA_EN_AMBOS_MOTORES(Esquema);

TEST_P(Esquema, UnaMigracionFaltanteSeAplicaAunqueHayaOtrasMasNuevas) {
    const int total = Filas("VERSION_ESQUEMA");
    ASSERT_GT(total, 1);
    // As if migration 3 had been merged after later ones were applied.
    c().Ejecutar("DROP TABLE TA_MONEDAS_BILLETE");
    c().Ejecutar("DELETE FROM VERSION_ESQUEMA WHERE Version = 3");
    c().Ejecutar("DROP TABLE V_MV_CIERRECAJA");
    c().Ejecutar("DROP TABLE V_MV_CIERRECAJA00");
    c().Ejecutar("DROP TABLE V_MV_COMANDACAB");
    EsquemaBD::Actualizar(c());
    EXPECT_EQ(Filas("VERSION_ESQUEMA"), total);
    EXPECT_TRUE(c().ExisteTabla("TA_MONEDAS_BILLETE"));
    // Applying again changes nothing.
    EsquemaBD::Actualizar(c());
    EXPECT_EQ(Filas("VERSION_ESQUEMA"), total);
    EXPECT_EQ(EsquemaBD::VersionActual(c()), EsquemaBD::VersionDisponible());
}
