#include "base_prueba.h"
#include "configuracion.h"
#include "sesion.h"

#include <optional>

class Configuracion : public BasePrueba {
protected:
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
    // Read key by key, and from the table read at once: the same answers.
    for (const bool deUnaVez : {false, true}) {
        SCOPED_TRACE(deUnaVez ? "de una vez" : "clave por clave");
        std::optional<LecturaConfiguracion> lectura;
        if (deUnaVez) lectura.emplace();
        for (const auto& caso : casos) {
            SCOPED_TRACE((caso.clave + "/" + caso.grupo).toStdString());
            QString aux = "previo";
            EXPECT_EQ(Cfg(caso.clave, &aux, caso.grupo), caso.esperado);
            EXPECT_EQ(aux, caso.aux);
        }
        EXPECT_EQ(CfgAux("nombre"), "aux");
        EXPECT_EQ(CfgAux("NOMBRE", "Distribuidora"), "aux");
        EXPECT_EQ(CfgAux("NOMBRE", "otro valor"), " ");
    }
}

// A start-up reads the whole table once, whatever the keys it asks for;
// what it writes itself is read back; once it ends, a value another station
// changed is read again.
TEST_P(Configuracion, UnaLecturaPorArranque) {
    Fila("DATOS", "CFONDO", "100");
    Fila("DATOS", "CLETRA", "100");
    ConexionDatos& con = c();
    {
        LecturaConfiguracion lectura;
        const qint64 antes = con.SentenciasEnviadas();
        for (int i = 0; i < 3; ++i)
            for (const char* clave : {"CFONDO", "CLETRA", "NOEXISTE", "PERIODO", "MAXDTO"}) Cfg(clave);
        EXPECT_EQ(con.SentenciasEnviadas() - antes, 1);
        GrabaDfg("CFONDO", 200);
        EXPECT_EQ(Cfg("CFONDO"), "200") << "its own write is seen at once";
        EXPECT_EQ(Cfg("CLETRA"), "100");
        {
            LecturaConfiguracion anidada;
            EXPECT_EQ(Cfg("CFONDO"), "200");
        }
        const qint64 despues = con.SentenciasEnviadas();
        EXPECT_EQ(Cfg("CLETRA"), "100") << "the inner one's end keeps the outer's read";
        EXPECT_EQ(con.SentenciasEnviadas(), despues);
    }
    auto otra = OtraConexion();
    otra->Ejecutar("UPDATE TA_CONFIGURACION SET Valor = '300' WHERE Clave = 'CLETRA'");
    EXPECT_EQ(Cfg("CLETRA"), "300");
}

TEST_P(Configuracion, SinConexionDevuelveVacioSinTocarElAuxiliar) {
    c().Desconectar();
    QString aux = "previo";
    EXPECT_EQ(Cfg("THEME", &aux), "");
    EXPECT_EQ(aux, "previo");
}

TEST_P(Configuracion, GrabaDfgInsertaActualizaYRespetaOtrosGrupos) {
    Fila("OTRO", "CFONDO", "viejo");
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

    GrabaDfg("CFONDO", "", "", false, "DATOS", true, true);
    EXPECT_EQ(Filas("TA_CONFIGURACION", "Grupo = 'DATOS' AND Clave = 'CFONDO'"), 0);
}

TEST_P(Configuracion, GrabaDfgSinConexionNoAvisaNada) {
    c().Desconectar();
    GrabaDfg("X", "1");
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

TEST_P(Configuracion, LaTablaVaciaEnElGlobalSeCompleta) {
    gSesion().tablaConfiguracion = "  ";
    Fila("DATOS", "K", "v");
    EXPECT_EQ(Cfg("K"), "v");
    EXPECT_EQ(gSesion().tablaConfiguracion, "TA_CONFIGURACION");
}
