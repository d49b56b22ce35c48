/*
 * Checks the two audit writers, GrabaAccionComprobante and GrabaErrorAux, by calling them on a
 * real database and reading back the rows left in V_MV_CPTEACCIONES and AUX_ERR. A row mixes the
 * caller's arguments with session data such as the user, so a test that cares about the user sets
 * gSesion() before the call. Long texts must be cut to their column and apostrophes must survive
 * unchanged. For the error row, the log file is read as well, since it keeps what the table cuts.
 */
#include "auditoria.h"
#include "base_prueba.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sentencias_sql.h"
#include "sesion.h"

#include <QFile>

class Auditoria : public BasePrueba {};
RENDALIA_EN_AMBOS_MOTORES(Auditoria);

TEST_P(Auditoria, IntentoDeInicioFallidoDejaUnaFila) {
    QString complemento, previo = "x";
    AgregaCampo("Otro", previo, "'", true);
    GrabaAccionComprobante("", "", complemento, true, false, false, "Intento de inicio de sesion fallido", "", false);
    // The complement is passed in empty and comes back as "0", so the caller's own variable is
    // written, and the row below holds the same 0.
    EXPECT_EQ(complemento, "0");
    EXPECT_TRUE(gSesion().camposValores.isEmpty()) << "the shared list is used and left empty";
    auto rs = c().AbrirRecordset("SELECT * FROM V_MV_CPTEACCIONES");
    ASSERT_FALSE(rs->Fin());
    EXPECT_EQ(rs->Texto("Tipo_accion"), "A");
    EXPECT_EQ(rs->Texto("TC").trimmed(), "");
    EXPECT_EQ(rs->Entero("IdComplemento"), 0);
    EXPECT_EQ(rs->Texto("Usuario"), "PRUEBA");
    EXPECT_EQ(rs->Texto("SYSTEMUSER"), "Intento de inicio de sesion fallido");
    EXPECT_TRUE(rs->Texto("Proceso").startsWith(NombrePrograma()));
    EXPECT_EQ(rs->Texto("ProcesoLote"), "");
    EXPECT_TRUE(rs->FechaHora("FECHAHORA").isValid());
}

TEST_P(Auditoria, AccionesYRecortes) {
    struct Caso { bool creacion, modificacion, error; const char* accion; };
    // The error flag outranks creation: both together give ER, while creation alone gives A in the
    // test above. With no flag set the action is B.
    const Caso casos[] = {{true, false, true, "ER"}, {false, true, false, "M"}, {false, false, false, "B"}};
    for (const auto& caso : casos) {
        QString comp = "5";
        // The text of 300 characters is stored as 255, and the account of 17 characters keeps its
        // first 15, losing the last "99".
        GrabaAccionComprobante("fc", "000100000001A", comp, caso.creacion, caso.modificacion, false,
                               QString(300, 'x'), QString("1.01.001.0001.999"), caso.error);
    }
    // The rows are matched to the cases by position, so they must come back in the order they were
    // inserted.
    auto rs = c().AbrirRecordset("SELECT * FROM V_MV_CPTEACCIONES ORDER BY Id");
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.accion);
        ASSERT_FALSE(rs->Fin());
        EXPECT_EQ(rs->Texto("Tipo_accion"), caso.accion);
        EXPECT_EQ(rs->Texto("TC"), "fc");
        EXPECT_EQ(rs->Texto("SYSTEMUSER").size(), 255);
        EXPECT_EQ(rs->Texto("Cuenta"), "1.01.001.0001.9");
        rs->Siguiente();
    }
}

TEST_P(Auditoria, ApostrofosNoPierdenFilas) {
    gSesion().usuario = "D'Angelo";
    gSesion().parametroAdicional = "caja 'norte'";
    QString comp;
    GrabaAccionComprobante("CB'", "1'", comp, true, false, false, "texto 'libre'", "cta'", false);
    QString proceso = "proc'eso";
    GrabaErrorAux("INSERT 'x'", proceso, 547, "desc 'con' comillas");
    // The counts compare against bound values, so a quote that was doubled or dropped on the way
    // in would give 0 here instead of 1.
    EXPECT_EQ(Filas("V_MV_CPTEACCIONES", "Usuario = ?", {"D'Angelo"}), 1);
    EXPECT_EQ(Filas("AUX_ERR", "Proceso = ? AND Usuario = ?", {"proc'eso", "D'Angelo"}), 1);
}

TEST_P(Auditoria, ErrorAuxConProcesoVacioLlevaElNombreDelPrograma) {
    QString proceso;
    GrabaErrorAux("SELECT 1", proceso, 1, QString(300, 'd'));
    EXPECT_EQ(proceso, NombrePrograma());
    auto rs = c().AbrirRecordset("SELECT * FROM AUX_ERR");
    // The mark counts towards the limit: 247 letters and the three characters of the mark make
    // 250.
    EXPECT_EQ(rs->Texto("Descripcion").size(), 250);
    // Held to the column with a mark where it was cut; the whole of it in the log.
    EXPECT_EQ(rs->Texto("Descripcion"), QString(247, 'd') + QString::fromUtf8("[…]"));
    EXPECT_EQ(rs->Entero("Error"), 1);
    EXPECT_EQ(rs->FechaHora("Fecha").time().second(), 0) << "the PC's time to the minute";
    // The stored time has lost its seconds, so it can lie almost a minute behind the clock even in
    // a fast run; 180 seconds leaves room for that.
    EXPECT_LT(std::abs(rs->FechaHora("Fecha").secsTo(QDateTime::currentDateTime())), 180);
    QFile log(RutaLogErrores());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString escrito = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(escrito.contains("'" + QString(300, 'd') + "'")) << escrito.toStdString();
    EXPECT_TRUE(escrito.contains("Descripcion: 300 caracteres de 250")) << escrito.toStdString();
}
