// A streamed read whose link is lost halfway is an error, never an end: the
// caller would otherwise take the rows that came as all there are.
#include "base_prueba.h"
#include "intermediario_tcp.h"
#include "recordset.h"

class LecturaCortada : public BasePrueba {};
RENDALIA_EN_AMBOS_MOTORES(LecturaCortada);

TEST_P(LecturaCortada, UnEnlacePerdidoAMitadDeLaLecturaNoEsElFinDeLasFilas) {
    if (GetParam() == Motor::SQLite) GTEST_SKIP() << "an embedded file has no link to cut";
    IntermediarioTcp relevo(c().Servidor);
    c().Servidor = relevo.Servidor();
    ASSERT_TRUE(c().Conectar()) << c().UltimoErrorConexion().toStdString();
    // Far more rows than the socket's buffers hold, so most are still on the
    // server when the link goes.
    const int total = 2000000;
    for (const bool cortar : {false, true}) {
        SCOPED_TRACE(cortar ? "cut" : "whole");
        if (cortar) {
            ASSERT_TRUE(c().Conectar()) << c().UltimoErrorConexion().toStdString();
        }
        auto rs = c().AbrirRecordset(QStringLiteral("SELECT g FROM generate_series(1, %1) g").arg(total), {},
                                     Cursor::Flujo);
        int leidas = 0;
        bool error = false;
        try {
            while (!rs->Fin()) {
                if (++leidas == 10 && cortar) relevo.Apagar();
                rs->Siguiente();
            }
        } catch (const ErrorBaseDatos&) {
            error = true;
        }
        if (cortar) {
            EXPECT_TRUE(error) << "read " << leidas << " of " << total << " rows and took them as all";
            EXPECT_LT(leidas, total);
        } else {
            EXPECT_FALSE(error);
            EXPECT_EQ(leidas, total);
        }
        rs.reset();
    }
}
