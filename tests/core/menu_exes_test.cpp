/*
 * Checks how MenuExes launches a program named with the SHELL: prefix, using a shell script in the
 * place of the launched program. SetUp connects the global session to a temporary database,
 * Hermano writes the script, MenuExes starts it, and Salida waits for the file in which the script
 * notes what it received. Dialogs go to a scripted service, which takes its answers from a queue
 * and keeps what was shown for the tests to inspect.
 */
#include "carpetas.h"
#include "dialogos_guion.h"
#include "esquema_bd.h"
#include "menu_exes.h"
#include "sesion.h"
#include "sesion_parametros.h"
#include "token_sesion.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

// A stand-in for a sibling program: it writes its arguments, the token it
// was handed and its own process id.
class MenuExesPrueba : public ::testing::Test {
protected:
    void SetUp() override {
        dialogos = std::make_shared<DialogosGuion>();
        InstalarDialogos(dialogos);
        qputenv("TEMP", dir.path().toLocal8Bit());
        qputenv("RENDALIA_DATOS", dir.filePath("datos").toLocal8Bit());
        Sesion& s = gSesion();
        s.conexion.Desconectar();
        // The token's record goes to the session's database; the names the
        // session string carries are then those of the session.
        s.conexion.Servidor.clear();
        s.conexion.BaseDatos = dir.filePath("gestion.db");
        ASSERT_TRUE(s.conexion.Conectar()) << s.conexion.UltimoErrorConexion().toStdString();
        EsquemaBD::Actualizar(s.conexion);
        s.conexion.Servidor = "srv01";
        s.conexion.BaseDatos = "gestion";
        s.usuario = "ANA";
        s.password = "secreta";
        s.caja = "3";
    }
    void TearDown() override {
        gSesion().conexion.Desconectar();
        for (const QString& f : borrar) QFile::remove(f);
        InstalarDialogos(nullptr);
    }
    // The script writes under a .tmp name and renames it at the end, so Salida never reads a
    // half-written file. With one argument the lines are the count, the argument, the token and
    // the process id, l[0] to l[3].
    QString Hermano(const QString& ruta) {
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n"
                "out=\"" + dir.filePath("salida").toUtf8() + "\"\n"
                "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done;"
                " printf '%s\\n' \"$RENDALIA_TOKEN_SESION\"; echo $$; } > \"$out.tmp\"\n"
                "mv \"$out.tmp\" \"$out\"\n");
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        // A script may lie outside the temporary folder, which removes only its own contents, so
        // TearDown deletes each path noted here.
        borrar << ruta;
        return ruta;
    }
    // Waits up to ten seconds because the script runs as a separate process. The list is empty if
    // no file came, so callers assert its size before indexing. Removing the file keeps a later
    // call from reading an old run.
    QStringList Salida() {
        QElapsedTimer t;
        t.start();
        QFile f(dir.filePath("salida"));
        while (!f.exists() && t.elapsed() < 10000) QThread::msleep(20);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList l = QString::fromUtf8(f.readAll()).split('\n');
        f.close();
        f.remove();
        return l;
    }
    std::shared_ptr<DialogosGuion> dialogos;
    QTemporaryDir dir;
    QStringList borrar;
};

TEST_F(MenuExesPrueba, LaCadenaLlegaEnteraYVuelveElPid) {
    const QString ruta = Hermano(dir.filePath("hermano.sh"));
    QString programa = "SHELL:" + ruta + " @ParametroAdicional=V";
    QString parametro = " NPA";
    long long pid = 0;
    MenuExes(programa, parametro, pid);
    EXPECT_EQ(parametro, "NPA") << "the caller's variable keeps what follows the first blank";
    const QStringList l = Salida();
    ASSERT_GE(l.size(), 4);
    EXPECT_EQ(l[0], "1") << "one argument";
    // The text after the blank in programa comes first, joined to the session string with no
    // separator.
    EXPECT_EQ(l[1], "@ParametroAdicional=V" + ArmaSesionParametros("srv01", "gestion", "ANA", kMarcaClave, "NPA", "3"));
    EXPECT_FALSE(l[1].contains("secreta")) << "the password never goes on a command line";
    EXPECT_EQ(QString::number(pid), l[3]);
    EXPECT_TRUE(TokenSesion::Consumir(gConexion(), l[2], "ANA", "gestion", "srv01")) << "the proof of the session";
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

TEST_F(MenuExesPrueba, HermanoEnLaCarpetaDelPrograma) {
    Hermano(Carpetas::Programa() + "hermano_prueba");
    // The file on disk is hermano_prueba, so the name must be found despite its upper case and its
    // .EXE ending.
    QString programa = "SHELL:HERMANO_PRUEBA.EXE";
    QString parametro;
    long long pid = 0;
    MenuExes(programa, parametro, pid);
    const QStringList l = Salida();
    ASSERT_GE(l.size(), 2);
    EXPECT_EQ(l[1], ArmaSesionParametros("srv01", "gestion", "ANA", kMarcaClave, "", "3"));
    EXPECT_GT(pid, 0);
}

TEST_F(MenuExesPrueba, ProgramaQueNoExiste) {
    struct Caso { int respuesta; int mensajes; };
    for (const Caso& caso : {Caso{Respuesta::Abortar, 1}, Caso{Respuesta::Ignorar, 2}}) {
        dialogos->mostrados.clear();
        // One answer is queued for the first dialog: Abortar ends there, while Ignorar goes on to
        // a second message.
        dialogos->respuestas.enqueue(caso.respuesta);
        QString programa = "SHELL:no_existe_xq";
        QString parametro;
        long long resultado = 0;
        MenuExes(programa, parametro, resultado);
        EXPECT_EQ(resultado, 0);
        ASSERT_EQ(dialogos->mostrados.size(), caso.mensajes);
        if (caso.mensajes == 2) {
            EXPECT_TRUE(dialogos->mostrados[1].texto.startsWith("Opcion no Implementada!"));
        }
    }
}
