// The real executable, started as an operator starts it, offscreen, on a
// demo database made by the demo generator.
#include "base_prueba.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QString ServidorPg() { return qEnvironmentVariable("RENDALIA_PG").trimmed(); }

class Programa : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert("RENDALIA_DATOS", dir.filePath("datos"));
        entorno.insert("TMPDIR", dir.path());
        entorno.insert("TEMP", dir.path());
        entorno.insert("QT_QPA_PLATFORM", "offscreen");
        entorno.insert("RENDALIA_CONTROL_PRUEBA", "1");
        entorno.remove("RENDALIA_TOKEN_SESION");
        QDir().mkpath(dir.filePath("datos"));
        QStringList demo;
        if (GetParam() == Motor::PostgreSQL) {
            if (ServidorPg().isEmpty()) GTEST_SKIP() << "RENDALIA_PG no indica un servidor PostgreSQL";
            const QString usuario = qEnvironmentVariable("RENDALIA_PG_USUARIO", "postgres");
            ConexionDatos admin;
            admin.Servidor = ServidorPg();
            admin.Usuario = usuario;
            admin.Clave = qEnvironmentVariable("RENDALIA_PG_CLAVE");
            admin.BaseDatos = "postgres";
            ASSERT_TRUE(admin.Conectar()) << admin.UltimoErrorConexion().toStdString();
            admin.Ejecutar("DROP DATABASE IF EXISTS rendalia_t_programa");
            admin.Ejecutar("CREATE DATABASE rendalia_t_programa");
            servidor = ServidorPg();
            base = "rendalia_t_programa";
            entorno.insert("RENDALIA_USUARIO_BD", usuario);
            entorno.insert("RENDALIA_CLAVE_BD", qEnvironmentVariable("RENDALIA_PG_CLAVE", "x"));
            demo = {"--servidor", servidor, "--base", base, "--usuario", usuario, "--clave",
                    qEnvironmentVariable("RENDALIA_PG_CLAVE", "x")};
        } else {
            servidor = "sqlite";
            base = "rendalia_demo";
            demo = {"--base", base};
        }
        QProcess generador;
        generador.setProcessEnvironment(entorno);
        generador.start(RENDALIA_GENERADOR_DEMO, demo);
        ASSERT_TRUE(generador.waitForFinished(120000));
        ASSERT_EQ(generador.exitCode(), 0) << generador.readAllStandardError().toStdString();
    }

    // Starts the program and waits until its main window shows.
    bool Arrancar(QProcess& p, const QStringList& argumentos) {
        p.setProcessEnvironment(entorno);
        p.start(RENDALIA_PROGRAMA, argumentos);
        if (!p.waitForStarted(10000)) return false;
        QByteArray salida;
        while (!salida.contains("lista") && p.waitForReadyRead(60000)) salida += p.readAllStandardOutput();
        return salida.contains("lista");
    }

    // Closes the main window (as its close button does) and waits for the end.
    void Cerrar(QProcess& p) {
        p.write("cerrar\n");
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(60000));
    }

    QString Sesion(const QString& clave) const {
        return "orve@;@server=" + servidor + ";@dbname=" + base + ";@usuario=ADMIN;@Password=" + clave + ";@Caja=1;";
    }

    QTemporaryDir dir;
    QProcessEnvironment entorno;
    QString servidor, base;
};
RENDALIA_EN_AMBOS_MOTORES(Programa);

} // namespace

TEST_P(Programa, CerrarLaVentanaTerminaConEstadoCero) {
    QProcess p;
    ASSERT_TRUE(Arrancar(p, {Sesion("demo")})) << p.readAllStandardError().toStdString();
    Cerrar(p);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "no crash on the way out";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

TEST_P(Programa, LaClaveNoQuedaEnLaListaDeProcesos) {
    // The password split across words and written in another case, as a
    // shell may pass it; and its key spelt with a long s, which the reader
    // takes for "@Password" too.
    const QString largas = QString("@Pa") + QChar(0x17F) + QChar(0x17F) + "word=";
    for (const QString& clave : {QString("@Password="), largas}) {
        SCOPED_TRACE(clave.toStdString());
        QProcess p;
        const QString cadena = Sesion("demo").replace("@Password=", clave);
        const int corte = cadena.indexOf(clave) + clave.size();
        ASSERT_TRUE(Arrancar(p, {cadena.left(corte), cadena.mid(corte)})) << p.readAllStandardError().toStdString();
        QFile f(QString("/proc/%1/cmdline").arg(p.processId()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray linea = f.readAll();
        f.close();
        EXPECT_TRUE(linea.contains("@dbname=" + base.toUtf8())) << "the rest of the string stays";
        EXPECT_FALSE(linea.contains("=demo")) << linea.toStdString();
        const qsizetype inicio = linea.indexOf(clave.toUtf8());
        ASSERT_GE(inicio, 0) << "the key stays, its value blanked";
        const qsizetype desde = inicio + clave.toUtf8().size();
        const qsizetype fin = linea.indexOf(';', desde);
        ASSERT_GT(fin, desde);
        QByteArray valor = linea.mid(desde, fin - desde);
        valor.replace('\0', ' ');
        EXPECT_EQ(valor.trimmed(), QByteArray()) << "value in the process list: " << valor.toStdString();
        EXPECT_EQ(valor.size(), 5) << "the separator and four blanks where \"demo\" was";
        Cerrar(p);
        EXPECT_EQ(p.exitCode(), 0) << "the session opened with the password read before it was blanked";
    }
}
