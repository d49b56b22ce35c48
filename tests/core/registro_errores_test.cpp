/*
 * Checks how an error reaches the operator and the log. The fixture installs scripted dialogs,
 * which take their answers from a queue and keep each box shown, and points TMPDIR at a fresh
 * folder where the log is expected. MuestraError asks, logs the answer and returns it;
 * EjecutarPaso turns such answers into another attempt, a skipped step or an abandoned one. The
 * answers must be queued before the call that uses them.
 */
#include "carpetas.h"
#include "conexiondatos.h"
#include "dialogos_guion.h"
#include "registro_errores.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

// googletest builds a new fixture for each test, so queued answers, shown boxes and the folder do
// not pass from one test to the next.
class RegistroErrores : public ::testing::Test {
protected:
    void SetUp() override {
        dialogos = std::make_shared<DialogosGuion>();
        InstalarDialogos(dialogos);
        // All three variables are saved, though only TMPDIR changes here, because the test with
        // links sets the three of them. They are kept in this order, and TearDown pairs them by
        // index.
        for (const char* v : {"TMPDIR", "TEMP", "TMP"}) antes_ << qgetenv(v);
        qputenv("TMPDIR", dir.path().toLocal8Bit());
    }
    // Runs before the members are destroyed, so the environment no longer names the temporary
    // folder when QTemporaryDir deletes it.
    void TearDown() override {
        InstalarDialogos(nullptr);
        const char* nombres[] = {"TMPDIR", "TEMP", "TMP"};
        for (int i = 0; i < 3; ++i) qputenv(nombres[i], antes_[i]);
    }
    // Asks for the path at each call, so it follows the temporary folder in force at that moment.
    // A log that cannot be opened gives a marker text and not an empty one, which keeps a missing
    // file apart from an empty file.
    QString Log() {
        QFile f(RutaLogErrores());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("<sin archivo>");
    }
    std::shared_ptr<DialogosGuion> dialogos;
    QTemporaryDir dir;
    QList<QByteArray> antes_;
};

TEST_F(RegistroErrores, FormatoDeLaLinea) {
    // Day 24 shows that the month goes first, and 9:05:01 that each part is padded to two digits.
    const QDateTime m(QDate(2026, 12, 24), QTime(9, 5, 1));
    struct Caso { QString rutina; ErrorApp error; int respuesta; QString esperado; };
    // The cases cover a description with outer blanks, which are trimmed; an empty routine, which
    // loses its "- " and leaves two blanks; and an answer without a word of its own, which ends
    // the line after the colon.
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
    // A line break in the description is kept, so one entry may span several lines of the file;
    // the entry itself ends in CR LF, which LineaRegistroError does not include.
    EXPECT_TRUE(log.contains(QString::fromUtf8("linea uno\nlinea dos Respondió : Reintentar\r\n")));
    EXPECT_TRUE(log.contains("Rutina: - FormLoad Mensaje"));
}

// Number 0 means no error: no box and answer 0. The log is created all the same, since Log() gives
// an empty text and not its marker.
TEST_F(RegistroErrores, ErrorCeroNoMuestraNadaPeroCreaElArchivo) {
    EXPECT_EQ(MuestraError({0, "nada", "x"}), 0);
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(Log(), "");
}

TEST_F(RegistroErrores, ArchivoDeSoloLecturaNoImpideLaRespuesta) {
    QFile f(RutaLogErrores());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // An ordinary user can no longer write the log, yet the question must still be asked and
    // answered. Root ignores these permissions, so the test checks nothing about the content.
    f.setPermissions(QFile::ReadOwner);
    dialogos->respuestas << Respuesta::Ignorar;
    EXPECT_EQ(MuestraError({7, "x", "y"}, 5, "R"), Respuesta::Ignorar);
    EXPECT_EQ(dialogos->mostrados.size(), 1);
}

TEST_F(RegistroErrores, EjecutarPasoReintentaOmiteOAbandona) {
    int intentos = 0;
    // The counter goes up before it is compared: calls 1 and 2 throw, call 3 succeeds. Two
    // failures use up the two queued retries, hence 3 attempts.
    auto falla2Veces = [&] { if (++intentos <= 2) throw std::runtime_error("falla"); };
    dialogos->respuestas << Respuesta::Reintentar << Respuesta::Reintentar;
    EXPECT_EQ(EjecutarPaso("P", falla2Veces), Desenlace::Hecho);
    EXPECT_EQ(intentos, 3);

    dialogos->respuestas << Respuesta::Ignorar;
    EXPECT_EQ(EjecutarPaso("P", [] { throw std::runtime_error("x"); }), Desenlace::Omitido);
    dialogos->respuestas << Respuesta::Abortar;
    EXPECT_EQ(EjecutarPaso("P", [] { throw std::runtime_error("x"); }), Desenlace::Abandonado);
}

// The connection's error box asks as the error handler does and hands back
// the answer: 4 retry, 5 ignore, anything else leave.
TEST_F(RegistroErrores, MostrarErrorDeLaConexionDevuelveLaRespuesta) {
    ConexionDatos conexion;
    const int respuestas[] = {Respuesta::Reintentar, Respuesta::Ignorar, Respuesta::Abortar};
    for (int r : respuestas) dialogos->respuestas << r;
    // The answers leave the queue in the order they were put in, so call n must return answer n.
    // The connection is not opened here.
    for (int r : respuestas)
        EXPECT_EQ(conexion.MostrarError({547, "conflicto de clave", "ConexionDatos"}, "CuentaIVADF"), r);
    ASSERT_EQ(dialogos->mostrados.size(), 3);
    EXPECT_EQ(dialogos->mostrados[0].estilo, Estilo::AbortarReintentarIgnorar | Estilo::Critico);
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains("conflicto de clave"));
    EXPECT_TRUE(dialogos->mostrados[0].titulo.contains("CuentaIVADF"));
    EXPECT_EQ(Log().count("Rutina: - CuentaIVADF"), 3);
}

// The shared temporary folder (TMPDIR, TEMP and TMP all naming it) holds an
// XQERR.LOG that another user left: a link to a file of theirs, or a file of
// theirs open to all. A logged error writes nothing through either; its line
// is in the log of the user's private folder.
TEST_F(RegistroErrores, NiEnlaceNiArchivoAjenoRecibenLasLineas) {
    constexpr uid_t kNadie = 65534; // "nobody"
    const bool root = ::geteuid() == 0;
    enum class Hallado { EnlacePropio, EnlaceAjeno, ArchivoAjeno };
    for (const Hallado hallado : {Hallado::EnlacePropio, Hallado::EnlaceAjeno, Hallado::ArchivoAjeno}) {
        SCOPED_TRACE(int(hallado));
        // Giving a file to another user needs root, so under an ordinary user just the first case
        // runs.
        if (hallado != Hallado::EnlacePropio && !root) continue; // files of another user need root
        QTemporaryDir base;
        const QString compartida = base.filePath("tmp");
        ASSERT_TRUE(QDir().mkpath(compartida));
        // Open to all with the sticky bit, as /tmp usually is.
        ASSERT_EQ(::chmod(QFile::encodeName(compartida).constData(), 01777), 0);
        for (const char* v : {"TMPDIR", "TEMP", "TMP"}) qputenv(v, QFile::encodeName(compartida));
        const QString plantado = compartida + "/XQERR.LOG";
        const QString destino = base.filePath("del-otro.txt");
        {
            // For ArchivoAjeno the foreign file takes the log's own name; for the two links it is
            // the target, outside the shared folder. The block closes the file, so its text is on
            // disk before the log is used.
            QFile f(hallado == Hallado::ArchivoAjeno ? plantado : destino);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("ajeno\n");
        }
        if (hallado == Hallado::ArchivoAjeno) {
            ASSERT_EQ(::chown(QFile::encodeName(plantado).constData(), kNadie, kNadie), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(plantado).constData(), 0666), 0);
        } else {
            ASSERT_EQ(::symlink(QFile::encodeName(destino).constData(), QFile::encodeName(plantado).constData()), 0);
            if (hallado == Hallado::EnlaceAjeno) {
                ASSERT_EQ(::chown(QFile::encodeName(destino).constData(), kNadie, kNadie), 0);
                ASSERT_EQ(::chmod(QFile::encodeName(destino).constData(), 0666), 0);
                // lchown changes the owner of the link itself; chown would follow it to the
                // target.
                ASSERT_EQ(::lchown(QFile::encodeName(plantado).constData(), kNadie, kNadie), 0);
            }
        }

        dialogos->respuestas << Respuesta::Ignorar;
        EXPECT_EQ(MuestraError({9, "servidor db1 ruta /srv/x", "Rendalia"}, 18, "Mostrada"), Respuesta::Ignorar);
        AnotarError({10, "solo anotada", "Rendalia"}, 0, "Anotada");

        QFile f(hallado == Hallado::ArchivoAjeno ? plantado : destino);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "ajeno\n") << "nothing written through what another user left";
        // The log moves to the private folder, which lies inside the shared one under a name that
        // begins with "rendalia-".
        EXPECT_EQ(RutaLogErrores(), Carpetas::TemporalPrivada() + "XQERR.LOG");
        EXPECT_TRUE(RutaLogErrores().startsWith(compartida + "/rendalia-")) << RutaLogErrores().toStdString();
        const QString log = Log();
        EXPECT_TRUE(log.contains("Rutina: - Mostrada Mensaje Ha ocurrido el Siguiente Error (9) servidor db1"))
            << log.toStdString();
        EXPECT_TRUE(log.contains("Rutina: - Anotada Mensaje Ha ocurrido el Siguiente Error (10) solo anotada"))
            << log.toStdString();
        struct stat st {};
        // lstat does not follow links, so a link in the log's place would fail the regular file
        // check below.
        ASSERT_EQ(::lstat(QFile::encodeName(RutaLogErrores()).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_uid, ::geteuid());
        // 077 covers the bits of group and others: mode 0600 leaves 0, while 0640 would leave 040
        // and fail.
        EXPECT_EQ(st.st_mode & 077, 0u) << "only the user reads it";
    }
}
