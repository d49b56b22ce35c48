/*
 * Checks the file of registered databases, from its raw bytes up to the registration of a live
 * connection, and the desktop launcher that opens one of them. The file holds comma-separated
 * records; the tests write odd ones by hand, read them through LeerBasesRegistradas and look at
 * what AgregaBaseRegistrada appends. RegistraConexion is then driven through each of its results,
 * with the message boxes captured in dialogos. The database tests share the path RutaBases(), so
 * each removes the file before it starts. The launcher test needs no database and works in a
 * temporary folder.
 */
#include "apoyo_sesion.h"
#include "bases_registradas.h"
#include "sesion_parametros.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

class Bases : public PruebaSesion {
protected:
    // Gives the bytes as they lie on disk, so line ends and the password field can be checked
    // without the parser. A file that cannot be opened reads as empty, which would also satisfy a
    // check that some text is absent; callers therefore first prove that the record is there.
    QByteArray Archivo() {
        QFile f(RutaBases());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
RENDALIA_EN_AMBOS_MOTORES(Bases);

TEST_P(Bases, LecturaYEscritura) {
    if (GetParam() == Motor::PostgreSQL) GTEST_SKIP() << "file only";
    QFile::remove(RutaBases());
    EXPECT_TRUE(LeerBasesRegistradas().isEmpty());
    {
        QFile f(RutaBases());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("A / S1,a,a,x,s1\r  ,b,b,x,s2\rC / S3, c,c,x,s3:5433"); // lone CRs, a blank name, no last line end
    }
    const auto leidas = LeerBasesRegistradas();
    ASSERT_EQ(leidas.size(), 3);
    EXPECT_EQ(leidas[2].baseDatos, "c") << "blanks before a field are ignored";
    EXPECT_EQ(leidas[2].servidor, "s3:5433");
    {
        // A lone LF ends no record: it stays inside its line's last field.
        QFile f(RutaBases());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("A / S1,a,a,x,s1\nB / S2,b,b,x,s2\r\n");
    }
    // Split at the commas, the fifth field runs from "s1" through the LF to "B / S2", and the
    // fields after it are dropped. The closing CR LF ends the record without adding an empty one.
    ASSERT_EQ(LeerBasesRegistradas().size(), 1);
    EXPECT_EQ(LeerBasesRegistradas()[0].servidor, "s1\nB / S2");
    QFile::remove(RutaBases());
    {
        QFile f(RutaBases());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("A / S1,a,a,x,s1\r  ,b,b,x,s2\rC / S3, c,c,x,s3:5433");
    }

    // The registered name is trimmed, put in upper case and loses the port: " Gestion " on
    // "srv01\sql2019:1433" becomes "GESTION / SRV01\SQL2019", the key DatosBase is asked for
    // below.
    ASSERT_TRUE(AgregaBaseRegistrada(NombreBaseRegistrada(" Gestion ", "srv01\\sql2019:1433"), "Gestion", "Gestion",
                                     "Gestion", "srv01\\sql2019"));
    const QByteArray texto = Archivo();
    EXPECT_TRUE(texto.contains("s3:5433\rGESTION / SRV01\\SQL2019,Gestion,Gestion,")) << "the last line is ended first";
    EXPECT_TRUE(texto.endsWith(",srv01\\sql2019\r\n"));
    // The password is the field just before the server, so this text could appear only if it had
    // been written as typed.
    EXPECT_FALSE(texto.contains(",Gestion,srv01")) << "the password is stored hashed";
    BaseRegistrada b;
    ASSERT_TRUE(DatosBase("GESTION / SRV01\\SQL2019", b));
    EXPECT_TRUE(Utilidades::ClaveCoincide("Gestion", b.password));
}

TEST_P(Bases, RegistroDeUnaConexion) {
    QFile::remove(RutaBases());
    // Unreachable: told, nothing written.
    const QString lejos = GetParam() == Motor::SQLite ? QString("sqlite") : QString("127.0.0.1:1");
    // The connection is tried before the list is touched: a failure shows one box and does not
    // even create the file.
    EXPECT_EQ(RegistraConexion(dir.filePath("no_hay"), lejos, "u", "p"), ResultadoRegistro::SinConexion);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.startsWith("NO SE PUDO CONECTAR AL SERVIDOR "));
    EXPECT_FALSE(QFile::exists(RutaBases()));

    // The test database, reached with the typed login. A SQLite file takes
    // any password: the test types its own, one that base64 text (the stored
    // hash) cannot hold by chance, whatever an earlier test left in the session.
    // The server's own is looked for only where chance cannot put it there.
    const QString srv = servidor.isEmpty() ? "sqlite" : servidor;
    const QString clave = GetParam() == Motor::SQLite ? QString("clave-tecleada-en-la-prueba") : c().Clave;
    static const QRegularExpression base64("^[A-Za-z0-9+/=]*$");
    // A short password made only of base64 characters could turn up inside the stored hash by
    // accident and fail the test for nothing. It is searched for when it has at least 12
    // characters or one outside that alphabet, such as the hyphens of the SQLite one.
    const bool buscable = clave.size() >= 12 || !base64.match(clave).hasMatch();
    EXPECT_EQ(RegistraConexion(base, srv, c().Usuario, clave), ResultadoRegistro::Registrada);
    EXPECT_TRUE(c().Conectado()) << "the session connection is left alone";
    ASSERT_EQ(LeerBasesRegistradas().size(), 1);
    EXPECT_EQ(LeerBasesRegistradas()[0].nombre, NombreBaseRegistrada(base, srv));
    if (buscable) {
        EXPECT_FALSE(Archivo().contains(clave.toUtf8())) << "the typed password is never stored";
    }

    // A list that cannot be read or written: the registration's own box,
    // nothing written.
    {
        const QByteArray antes = Archivo();
        ASSERT_TRUE(QFile::remove(RutaBases()));
        // A folder with the file's name makes opening it fail for reading and writing alike,
        // without depending on the permissions of the user who runs the tests.
        ASSERT_TRUE(QDir().mkdir(RutaBases()));
        dialogos->mostrados.clear();
        EXPECT_EQ(RegistraConexion(base, srv, c().Usuario, clave), ResultadoRegistro::SinArchivo);
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_TRUE(dialogos->mostrados[0].texto.startsWith("SQL Server start failed.  \rSQL-DMO error:   "))
            << dialogos->mostrados[0].texto.toStdString();
        ASSERT_TRUE(QDir().rmdir(RutaBases()));
        // The saved records go back because the duplicate check below needs the earlier
        // registration. The block closes the file, so its content is on disk before it is read
        // again.
        QFile f(RutaBases());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(antes);
    }

    dialogos->mostrados.clear();
    // Names are compared in upper case, so another spelling of the same base and server is still a
    // duplicate. The answer is Duplicada although "u" and "p" are not the login registered above.
    EXPECT_EQ(RegistraConexion(base.toLower(), srv.toUpper(), "u", "p"), ResultadoRegistro::Duplicada);
    EXPECT_EQ(dialogos->mostrados[0].texto, "La conexion que intenta registrar ya existe ");
    EXPECT_EQ(LeerBasesRegistradas().size(), 1);
}

TEST(AccesoDirecto, LanzadorSinClave) {
    QTemporaryDir dir;
    const QString escritorio = dir.filePath("Escritorio");
    // The desktop folder does not exist yet, so the call has to create it as well as the launcher.
    EXPECT_EQ(CreaAccesoDirecto(escritorio, "Rendalia", "/opt/rendalia/rendalia", "srv:5433", "gestion", "ana"),
              ResultadoAcceso::Creado);
    QFile f(escritorio + "/Rendalia.desktop");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(texto.contains("Exec=\"/opt/rendalia/rendalia\" \" ; @server=srv:5433; @dbname=gestion; @usuario=ana; "
                               "@Password=; @ParametroAdicional=; orve@ ; @UsuarioLogeado = ; @Caja=;\""))
        << texto.toStdString();
    // Some desktops refuse to start a launcher that lacks the execute permission.
    EXPECT_TRUE(f.permissions() & QFile::ExeOwner);
    // The launcher's name alone decides: server, base and user all differ here, and the existing
    // file is still reported.
    EXPECT_EQ(CreaAccesoDirecto(escritorio, "Rendalia", "/opt/rendalia/rendalia", "x", "y", "z"), ResultadoAcceso::Existe);
}
