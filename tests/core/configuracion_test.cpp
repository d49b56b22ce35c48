/*
 * Exercises the settings readers `Cfg`, `CfgAux` and `CfgXQ` and the writer `GrabaDfg` against
 * real rows, with each test run per database engine through the parameterised fixture. Tests seed
 * rows with `Fila`, call the functions and compare the returned text, the auxiliary value or the
 * row counts. The table read is the one named in the session global, which some tests change on
 * purpose. Failures are watched through `dialogos`: answers are queued in `respuestas` before the
 * call and the boxes shown are counted in `mostrados` after it.
 */
#include "base_prueba.h"
#include "configuracion.h"
#include "sesion.h"

#include <optional>

class Configuracion : public BasePrueba {
protected:
    // Inserts directly, without `GrabaDfg`, so a test controls the exact group, key and null
    // values. The table name is fixed here, so changing the one in the session does not affect
    // seeding.
    void Fila(const QString& grupo, const QString& clave, const QVariant& valor, const QVariant& aux = QVariant()) {
        c().Ejecutar("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, valoraux) VALUES (?,?,?,?)",
                     {grupo, clave, valor, aux});
    }
};
RENDALIA_EN_AMBOS_MOTORES(Configuracion);

TEST_P(Configuracion, LecturasDeClaves) {
    Fila("DATOS", "NOMBRE", "Distribuidora", "aux");
    Fila("DATOS", "VACIA", QVariant());
    Fila("OTRO", "SOLOOTRO", "x");
    Fila("OTRO", "DOBLE", "de otro");
    Fila("DATOS", "DOBLE", "de datos");
    struct Caso { QString clave, grupo, esperado, aux; };
    // An absent key gives one space, while a row with a null value gives "". Key and group match
    // whatever their case and outer blanks. A key missing from DATOS is still found in OTRO
    // ("SOLOOTRO" gives "x"), but one asked for in OTRO is not looked up in DATOS ("NOMBRE" gives
    // " "). THEME without a row gives "1".
    const Caso casos[] = {
        {"NOMBRE", "DATOS", "Distribuidora", "aux"},
        {" nombre ", "datos", "Distribuidora", "aux"},
        {"NoExiste", "DATOS", " ", ""},
        {"VACIA", "DATOS", "", ""},
        {"SOLOOTRO", "DATOS", "x", ""},
        {"SOLOOTRO", "otro", "x", ""},
        {"NOMBRE", "OTRO", " ", ""},
        {"THEME", "DATOS", "1", ""},
        {"DOBLE", "DATOS", "de datos", ""},
        {"doble", " Otro ", "de otro", ""},
    };
    {
        for (const auto& caso : casos) {
            SCOPED_TRACE((caso.clave + "/" + caso.grupo).toStdString());
            // Starts non-empty so that a call leaving the auxiliary untouched fails the cases
            // expecting "".
            QString aux = "previo";
            EXPECT_EQ(Cfg(caso.clave, &aux, caso.grupo), caso.esperado);
            EXPECT_EQ(aux, caso.aux);
        }
        EXPECT_EQ(CfgAux("nombre"), "aux");
        // The second argument is compared with the stored value, not the group; a mismatch gives
        // one space.
        EXPECT_EQ(CfgAux("NOMBRE", "Distribuidora"), "aux");
        EXPECT_EQ(CfgAux("NOMBRE", "otro valor"), " ");
    }
}

// Nothing is cached: every Cfg is one read of the database, so a value
// another station changes is read at once, also during a start-up.
TEST_P(Configuracion, CadaLecturaLeeLaBase) {
    Fila("DATOS", "CLETRA", "100");
    ConexionDatos& con = c();
    // CLETRA comes twice so that a remembered value would show as zero statements sent; NOEXISTE
    // does the same for a remembered miss.
    for (const char* clave : {"CLETRA", "NOEXISTE", "PERIODO", "CLETRA"}) {
        const qint64 antes = con.SentenciasEnviadas();
        Cfg(clave);
        EXPECT_GE(con.SentenciasEnviadas() - antes, 1) << clave << ": read from the database";
    }
    auto otra = OtraConexion();
    otra->Ejecutar("UPDATE TA_CONFIGURACION SET Valor = '300' WHERE Clave = 'CLETRA'");
    EXPECT_EQ(Cfg("CLETRA"), "300");
    GrabaDfg("CLETRA", 200);
    EXPECT_EQ(Cfg("CLETRA"), "200");
}

TEST_P(Configuracion, SinConexionDevuelveVacioSinTocarElAuxiliar) {
    c().Desconectar();
    QString aux = "previo";
    // Even THEME loses its "1" default here.
    EXPECT_EQ(Cfg("THEME", &aux), "");
    EXPECT_EQ(aux, "previo");
}

TEST_P(Configuracion, GrabaDfgInsertaActualizaYRespetaOtrosGrupos) {
    Fila("OTRO", "CFONDO", "viejo");
    // Reading would fall back to the OTRO row, but saving must not update it: a separate DATOS row
    // is inserted, its key trimmed and in capitals.
    GrabaDfg("cfondo ", 16777215);
    EXPECT_EQ(Filas("TA_CONFIGURACION", "Grupo = 'OTRO' AND Valor = 'viejo'"), 1) << "la fila de otro grupo no se mueve";
    EXPECT_EQ(Filas("TA_CONFIGURACION", "Grupo = 'DATOS' AND Clave = 'CFONDO'"), 1);
    EXPECT_EQ(Cfg("CFONDO"), "16777215");

    GrabaDfg("CFONDO", "  azul  ", "con aux");
    GrabaDfg("Cfondo", "verde");
    QString aux;
    EXPECT_EQ(Cfg("cfondo", &aux), "verde");
    EXPECT_EQ(aux, "con aux") << "un auxiliar vacio conserva el guardado";
    EXPECT_EQ(Filas("TA_CONFIGURACION", "Grupo = 'DATOS' AND Clave = 'CFONDO'"), 1);

    // An empty value with both last flags set removes the row instead of blanking it.
    GrabaDfg("CFONDO", "", "", false, "DATOS", true, true);
    EXPECT_EQ(Filas("TA_CONFIGURACION", "Grupo = 'DATOS' AND Clave = 'CFONDO'"), 0);
}

TEST_P(Configuracion, GrabaDfgSinConexionNoAvisaNada) {
    c().Desconectar();
    GrabaDfg("X", "1");
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

TEST_P(Configuracion, LaTablaVaciaEnElGlobalSeCompleta) {
    // Blanks count as empty, and the read itself writes the default name back to the session.
    gSesion().tablaConfiguracion = "  ";
    Fila("DATOS", "K", "v");
    EXPECT_EQ(Cfg("K"), "v");
    EXPECT_EQ(gSesion().tablaConfiguracion, "TA_CONFIGURACION");
}

// A read of the settings that fails (here a settings table the database
// does not have) is shown once through the error handler: Ignore goes on
// to the THEME rule with nothing read ("1" for THEME, "" otherwise), any
// other answer leaves with "". `CfgAux` gives "" after its one box.
TEST_P(Configuracion, UnaLecturaFallidaSeMuestraUnaVezYSeOmiteOSeAbandona) {
    // Kept to restore the session global before the `CfgXQ` cases.
    const QString tabla = gSesion().tablaConfiguracion;
    gSesion().tablaConfiguracion = "TA_CONFIGURACION_NO_ESTA";
    const struct {
        int respuesta;
        const char *clave, *esperado;
    } casos[] = {{Respuesta::Ignorar, "THEME", "1"},
                 {Respuesta::Ignorar, "NOMBRE", ""},
                 {Respuesta::Abortar, "THEME", ""},
                 {Respuesta::Reintentar, "THEME", ""}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.clave) + " " + std::to_string(caso.respuesta));
        dialogos->mostrados.clear();
        dialogos->respuestas.clear();
        dialogos->respuestas << caso.respuesta;
        EXPECT_EQ(Cfg(caso.clave), caso.esperado);
        EXPECT_EQ(dialogos->mostrados.size(), 1);
    }
    // The auxiliary value's reader: one box too, and "" whatever the answer.
    for (const int respuesta : {Respuesta::Ignorar, Respuesta::Abortar, Respuesta::Reintentar}) {
        SCOPED_TRACE(std::string("CfgAux ") + std::to_string(respuesta));
        dialogos->mostrados.clear();
        dialogos->respuestas.clear();
        // The spare Abort would answer a second box, so a retry would show as a count of 2 below.
        dialogos->respuestas << respuesta << Respuesta::Abortar;
        EXPECT_EQ(CfgAux("NOMBRE"), "");
        EXPECT_EQ(dialogos->mostrados.size(), 1);
    }
    gSesion().tablaConfiguracion = tabla;
    // The statistics database's reader alike (here no statistics connection is open).
    gSesion().conexionEstadisticas.Desconectar();
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string("CfgXQ ") + caso.clave + " " + std::to_string(caso.respuesta));
        dialogos->mostrados.clear();
        dialogos->respuestas.clear();
        // Unlike `Cfg`, `CfgXQ` does read again on Retry: that read fails too, and its second box
        // takes the queued Abort, giving "" after 2 boxes.
        dialogos->respuestas << caso.respuesta << Respuesta::Abortar;
        EXPECT_EQ(CfgXQ(caso.clave), caso.esperado);
        EXPECT_EQ(dialogos->mostrados.size(), caso.respuesta == Respuesta::Reintentar ? 2 : 1);
    }
}
