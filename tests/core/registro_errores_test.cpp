#include "dialogos_guion.h"
#include "registro_errores.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class RegistroErrores : public ::testing::Test {
protected:
    void SetUp() override {
        dialogos = std::make_shared<DialogosGuion>();
        InstalarDialogos(dialogos);
        qputenv("TEMP", dir.path().toLocal8Bit());
    }
    void TearDown() override { InstalarDialogos(nullptr); }
    QString Log() {
        QFile f(dir.filePath("XQERR.LOG"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("<sin archivo>");
    }
    std::shared_ptr<DialogosGuion> dialogos;
    QTemporaryDir dir;
};

TEST_F(RegistroErrores, FormatoDeLaLinea) {
    const QDateTime m(QDate(2026, 12, 24), QTime(9, 5, 1));
    struct Caso { QString rutina; ErrorApp error; int respuesta; QString esperado; };
    const Caso casos[] = {
        {"Cfg", {13, " Tipos no coinciden ", "x"}, Respuesta::Ignorar,
         QString::fromUtf8("12-24-2026 09:05:01 Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error (13) Tipos no coinciden Respondió : Ignorar")},
        {"", {-2147217900, "Fallo", "x"}, Respuesta::Reintentar,
         QString::fromUtf8("12-24-2026 09:05:01 Rutina:  Mensaje Ha ocurrido el Siguiente Error (-2147217900) Fallo Respondió : Reintentar")},
        {"X", {1, "d", "x"}, Respuesta::Aceptar,
         QString::fromUtf8("12-24-2026 09:05:01 Rutina: - X Mensaje Ha ocurrido el Siguiente Error (1) d Respondió : ")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado.toStdString());
        EXPECT_EQ(LineaRegistroError(m, c.rutina, c.error, c.respuesta), c.esperado);
    }
    EXPECT_EQ(PalabraRespuesta(Respuesta::Si), QString::fromUtf8("Sí"));
    EXPECT_EQ(PalabraRespuesta(99), "");
}

TEST_F(RegistroErrores, MuestraPreguntaYAnotaUnaLineaPorError) {
    dialogos->respuestas << Respuesta::Reintentar;
    EXPECT_EQ(MuestraError({5, "linea uno\nlinea dos", "Rendalia"}, 18, "FormLoad"), Respuesta::Reintentar);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].titulo, "Rendalia - FormLoad Aviso al operador!!! - 2 ");
    EXPECT_EQ(dialogos->mostrados[0].estilo, 18);
    const QString log = Log();
    EXPECT_TRUE(log.contains(QString::fromUtf8("linea uno\nlinea dos Respondió : Reintentar\r\n")));
    EXPECT_TRUE(log.contains("Rutina: - FormLoad Mensaje"));
}

TEST_F(RegistroErrores, ErrorCeroNoMuestraNadaPeroCreaElArchivo) {
    EXPECT_EQ(MuestraError({0, "nada", "x"}), 0);
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(Log(), "");
}

TEST_F(RegistroErrores, ArchivoDeSoloLecturaNoImpideLaRespuesta) {
    QFile f(dir.filePath("XQERR.LOG"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    f.setPermissions(QFile::ReadOwner);
    dialogos->respuestas << Respuesta::Ignorar;
    EXPECT_EQ(MuestraError({7, "x", "y"}, 5, "R"), Respuesta::Ignorar);
    EXPECT_EQ(dialogos->mostrados.size(), 1);
}

TEST_F(RegistroErrores, EjecutarPasoReintentaOmiteOAbandona) {
    int intentos = 0;
    auto falla2Veces = [&] { if (++intentos <= 2) throw std::runtime_error("falla"); };
    dialogos->respuestas << Respuesta::Reintentar << Respuesta::Reintentar;
    EXPECT_EQ(EjecutarPaso("P", falla2Veces), Desenlace::Hecho);
    EXPECT_EQ(intentos, 3);

    dialogos->respuestas << Respuesta::Ignorar;
    EXPECT_EQ(EjecutarPaso("P", [] { throw std::runtime_error("x"); }), Desenlace::Omitido);
    dialogos->respuestas << Respuesta::Abortar;
    EXPECT_EQ(EjecutarPaso("P", [] { throw std::runtime_error("x"); }), Desenlace::Abandonado);
}
