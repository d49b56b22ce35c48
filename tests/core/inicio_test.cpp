/*
 * Starts the program from session strings and checks the outcome: the fields of gSesion(), the
 * messages shown, the end codes in dialogos->finales and the rows written. The Inicio tests queue
 * the login dialog's answers in acceso->respuestas before calling Abrir, with nullopt standing for
 * Cancel. The plain TEST cases call IniciaAplicacion themselves, with their own scripted dialogs
 * and a temporary folder, and uninstall the dialogs at the end. The session is shared by the whole
 * process and the recorded messages and end codes pile up, so steps that reuse them disconnect or
 * clear first.
 */
#include "apoyo_sesion.h"
#include "carpetas.h"
#include "sesion_parametros.h"
#include "token_sesion.h"

#include <QCryptographicHash>
#include <QDir>
#include <QScopeGuard>

class Inicio : public PruebaSesion {};
RENDALIA_EN_AMBOS_MOTORES(Inicio);

TEST_P(Inicio, AbreLaSesionYRegistraElAcceso) {
    // The process path ends in this program's own name, which ties the menu entry to it: the
    // access row below must carry this entry's name in capitals as its TAREA.
    c().Ejecutar("INSERT INTO TA_MENU (MENU, CLAVE, NOMBRE, PROCESO) VALUES ('M', 'T1', 'Rendicion de repartos', ?)",
                 {"c:\\xq\\" + NombrePrograma().toLower() + ".exe"});
    c().Ejecutar("INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('admin', 'QT517KD', 'T1')");
    c().Ejecutar("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES ('   1', 'CASA CENTRAL')");
    ASSERT_TRUE(Abrir(Cadena("admin", "demo", "@Menu=Cobranzas; ")));
    Sesion& s = gSesion();
    EXPECT_TRUE(c().Conectado());
    EXPECT_EQ(s.usuario, "admin");
    EXPECT_EQ(s.caja, "2");
    EXPECT_EQ(s.menu, "Cobranzas");
    EXPECT_TRUE(s.administrador);
    EXPECT_EQ(s.unidadNegocio, "   1");
    // The connection text handed to the reports must not carry the password under any spelling of
    // PWD.
    EXPECT_FALSE(s.dsnReportes.contains("PWD", Qt::CaseInsensitive));
    EXPECT_TRUE(acceso->mostrados.isEmpty());
    EXPECT_TRUE(dialogos->finales.isEmpty());
    EXPECT_EQ(Filas("CONTROL_ACCESO", "USUARIO = 'ADMIN' AND NOMBREUSUARIO = 'admin' AND TAREA = 'RENDICION DE REPARTOS'"
                                      " AND FORMULARIO = ?", {NombrePrograma().toUpper()}),
              1);

    // A viewer's repeat start-up: no new connection, one more access row.
    ASSERT_TRUE(Iniciar(QString()));
    // The first start wrote one row and the repeat adds the second, although its session string
    // was empty.
    EXPECT_EQ(Filas("CONTROL_ACCESO"), 2);
    EXPECT_EQ(s.caja, "2") << "the repeat call keeps the session's parameters";
}

// The query-mask file that cannot be created ends the start-up with its
// reason, before the session is used.
TEST_P(Inicio, ArchivoDeConsultasQueNoSePuedeCrearTermina) {
    // The text returned is the reason for the failure, and start-up must show it before ending.
    InstalarPreparacionConsultas([](ConexionDatos&) { return QString("No se puede crear /sin/permiso/consultas.kzd"); });
    // The guard also runs when an ASSERT leaves the test early; otherwise the failing step would
    // stay installed for the tests that follow.
    const auto fin = qScopeGuard([] { InstalarPreparacionConsultas(nullptr); });
    EXPECT_FALSE(Abrir(Cadena("ADMIN", "demo")));
    EXPECT_EQ(dialogos->finales, QList<int>{1});
    const QStringList textos = TextosMostrados();
    ASSERT_EQ(textos.size(), 1);
    EXPECT_TRUE(textos[0].contains("No se puede crear /sin/permiso/consultas.kzd")) << textos[0].toStdString();
    EXPECT_EQ(FilasAbiertas("CONTROL_ACCESO"), 0);
}

TEST_P(Inicio, TresIntentosFallidosTerminan) {
    // The string's own login, with "mala", fails first and these three answers follow. DEMO
    // differs from the right password, demo, only in case.
    for (int i = 0; i < 3; ++i) acceso->respuestas.enqueue(DatosAcceso{base, servidor, "ADMIN", "DEMO"});
    EXPECT_FALSE(Abrir(Cadena("ADMIN", "mala")));
    const QStringList textos = TextosMostrados();
    // Five messages: one for the string's login, three for the dialog's answers and one for too
    // many attempts.
    ASSERT_EQ(textos.size(), 5);
    EXPECT_TRUE(textos[0].startsWith("El usuario o clave en la base de datos es incorrecto!"));
    EXPECT_EQ(textos.count("Usuario o Clave incorrecta"), 3) << "passwords compare exactly, not ignoring case";
    EXPECT_TRUE(textos[4].startsWith(QString::fromUtf8("Demasiados intentos para iniciar sesión!")));
    EXPECT_EQ(dialogos->finales, QList<int>{1});
    EXPECT_EQ(acceso->mostrados.size(), 3);
    EXPECT_EQ(acceso->mostrados[0].baseDatos, base);
    // The dialog opens with the data that has just failed, so the operator corrects it instead of
    // typing it all again.
    EXPECT_EQ(acceso->mostrados[0].password, "mala");
    // Four logins failed but three rows are expected: the dialog's attempts are recorded, the one
    // from the session string is not.
    EXPECT_EQ(FilasAbiertas("V_MV_CPTEACCIONES", "TIPO_ACCION = 'A' AND SYSTEMUSER = 'Intento de inicio de sesion fallido'"), 3);
    EXPECT_EQ(FilasAbiertas("CONTROL_ACCESO"), 0);
    EXPECT_TRUE(Log().contains("Demasiados intentos"));
}

TEST_P(Inicio, UnIntentoCorrectoEntraYCancelarTermina) {
    // The right password is Demo, so the string's demo fails, then x fails, and the second answer
    // gets in.
    acceso->respuestas.enqueue(DatosAcceso{base, servidor, "CAJERO", "x"});
    acceso->respuestas.enqueue(DatosAcceso{base, servidor, "cajero", "Demo"});
    ASSERT_TRUE(Abrir(Cadena("CAJERO", "demo")));
    EXPECT_EQ(gSesion().usuario, "cajero");
    EXPECT_FALSE(gSesion().administrador);
    // One row, for the answer x; the string's failed login adds none here either.
    EXPECT_EQ(Filas("V_MV_CPTEACCIONES", "TIPO_ACCION = 'A'"), 1);
    EXPECT_EQ(Filas("CONTROL_ACCESO"), 1);

    dialogos->mostrados.clear();
    // An empty answer is the operator pressing Cancel.
    acceso->respuestas.enqueue(std::nullopt);
    EXPECT_FALSE(Abrir(Cadena("CAJERO", "otra")));
    EXPECT_EQ(dialogos->finales, QList<int>{1});
    // The single message is the one for the string's wrong password.
    EXPECT_EQ(TextosMostrados().size(), 1) << "Cancel ends without another message";
}

// An access row the server refuses is rolled back, kept in the error table
// and told in the script's box (its error lines), and the session opens.
TEST_P(Inicio, SinSuFilaDeAccesoLaSesionSigueYLoDice) {
    // A trigger makes the server itself refuse the row. PostgreSQL needs a function for the
    // trigger to run, SQLite takes the statement inline, and both raise the same text so the
    // checks below serve for either.
    if (GetParam() == Motor::SQLite) {
        c().EjecutarEntero("CREATE TRIGGER TR_ACCESO BEFORE INSERT ON CONTROL_ACCESO BEGIN SELECT RAISE(ABORT, "
                           "'acceso rechazado'); END");
    } else {
        c().EjecutarEntero("CREATE FUNCTION F_ACCESO() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'acceso rechazado'; "
                           "END $$ LANGUAGE plpgsql");
        c().EjecutarEntero("CREATE TRIGGER TR_ACCESO BEFORE INSERT ON CONTROL_ACCESO FOR EACH ROW EXECUTE FUNCTION "
                           "F_ACCESO()");
    }
    // Counted beforehand, so that the check at the end measures what this start-up adds and not
    // rows already there.
    const int errores = Filas("AUX_ERR");
    EXPECT_TRUE(Abrir(Cadena("admin", "demo")));
    EXPECT_TRUE(dialogos->finales.isEmpty()) << "the program goes on";
    ASSERT_EQ(dialogos->mostrados.size(), 1) << TextosMostrados().join(" | ").toStdString();
    const QString m = dialogos->mostrados[0].texto;
    EXPECT_TRUE(m.contains("acceso rechazado")) << m.toStdString();
    EXPECT_TRUE(m.contains(" : ")) << "the script's error line, with its number: " << m.toStdString();
    EXPECT_EQ(dialogos->mostrados[0].titulo, "Aviso al Operador!");
    // The mask keeps only the bits compared with Estilo::Critico, so the rest of the style does
    // not matter here.
    EXPECT_EQ(dialogos->mostrados[0].estilo & 0x70, Estilo::Critico);
    EXPECT_EQ(FilasAbiertas("CONTROL_ACCESO"), 0);
    // With no access row and one more error row, the rollback undid the insert without taking the
    // record of its failure along.
    EXPECT_EQ(FilasAbiertas("AUX_ERR"), errores + 1);
}

TEST_P(Inicio, LaClaveIgualALaBaseYaNoAbreSinElTokenDelLanzador) {
    // The family's old hand-off: the database name as password.
    acceso->respuestas.enqueue(std::nullopt);
    EXPECT_FALSE(Abrir(Cadena("ADMIN", base.toUpper())));
    // The password given equals the database name in capitals, so the session holds the marker in
    // its place, not the name.
    EXPECT_EQ(gSesion().password, kMarcaClave);
    EXPECT_EQ(acceso->mostrados.size(), 1);
    EXPECT_EQ(acceso->mostrados[0].password, "") << "the marker is never offered as a password";

    // The launcher's token opens once, for that user and database only.
    dialogos->finales.clear();
    const QString srv = servidor;
    const QString token = TokenSesion::Emitir(c(), "ADMIN", base, srv);
    ASSERT_EQ(token.size(), 64);
    EXPECT_EQ(Filas("TA_TOKENS_SESION"), 1);
    // Searching by the token as handed over finds nothing, so reading the table does not give a
    // token that can be used.
    EXPECT_EQ(Filas("TA_TOKENS_SESION", "HASH = ?", {token}), 0) << "only the hash is stored";
    // The token travels in the environment, while the session string carries only "* *" where the
    // password would be.
    qputenv(TokenSesion::kVariable, token.toLatin1());
    ASSERT_TRUE(Abrir(Cadena("ADMIN", "* *")));
    EXPECT_TRUE(qgetenv(TokenSesion::kVariable).isEmpty()) << "nothing started later inherits it";
    // Still the one showing from the refused start: the token opened the session without asking.
    EXPECT_EQ(acceso->mostrados.size(), 1);
    EXPECT_EQ(Filas("TA_TOKENS_SESION"), 0) << "consumed";
    ASSERT_TRUE(Iniciar(QString())) << "a viewer's repeat start-up accepts the same user";

    qputenv(TokenSesion::kVariable, token.toLatin1());
    acceso->respuestas.enqueue(std::nullopt);
    EXPECT_FALSE(Abrir(Cadena("CAJERO", "* *"))) << "a used token, and another user";
    qunsetenv(TokenSesion::kVariable);
}

// What a token proves: a row the launching session wrote, once, for its
// own user, database and server, before it expires. Nothing else opens.
TEST_P(Inicio, ElTokenSoloValeComoLoEscribioLaSesion) {
    // Puts the token in the environment, starts, and tells whether a session opened. A refused
    // token leads to the login dialog, so a Cancel is queued to end that start. If the token was
    // accepted, the Cancel is left over and must be cleared, or the next call would find two. The
    // variable is unset for the same reason.
    auto abreCon = [&](const QString& token, const QString& usuario) {
        qputenv(TokenSesion::kVariable, token.toLatin1());
        acceso->respuestas.enqueue(std::nullopt);
        const bool abierto = Abrir(Cadena(usuario, "* *"));
        acceso->respuestas.clear();
        qunsetenv(TokenSesion::kVariable);
        return abierto;
    };
    // A forged proof: the old record file named by the token's hash.
    const QString falso = QString(64, u'a');
    const QString carpeta = Carpetas::TemporalPrivada() + "sesiones/";
    QDir().mkpath(carpeta);
    // The file is named by the SHA-256 of the made-up token, in hexadecimal.
    QFile f(carpeta + QCryptographicHash::hash(falso.toLatin1(), QCryptographicHash::Sha256).toHex());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // User, database and server are the ones asked for and the expiry is far off, so the one thing
    // lacking is a row in TA_TOKENS_SESION.
    f.write(("ADMIN\n" + base.toUpper() + "\n" + servidor.toUpper() + "\n9999999999\n").toUtf8());
    f.close();
    EXPECT_FALSE(abreCon(falso, "ADMIN")) << "a file written by hand";

    // Replayed: the first start uses it, the second does not.
    QString t = TokenSesion::Emitir(c(), "ADMIN", base, servidor);
    ASSERT_TRUE(abreCon(t, "ADMIN"));
    EXPECT_FALSE(abreCon(t, "ADMIN")) << "replayed";

    // Expired.
    t = TokenSesion::Emitir(c(), "ADMIN", base, servidor);
    // The expiry is moved five seconds into the past, which spares the test a wait.
    c().Ejecutar("UPDATE TA_TOKENS_SESION SET VENCE = ?", {QDateTime::currentDateTime().addSecs(-5)});
    EXPECT_FALSE(abreCon(t, "ADMIN")) << "expired";

    // For another user, another database or another server.
    t = TokenSesion::Emitir(c(), "CAJERO", base, servidor);
    // In this step and the next two a single detail differs from the start-up's own, so the
    // refusal can only come from that detail.
    EXPECT_FALSE(abreCon(t, "ADMIN")) << "another user";
    EXPECT_EQ(Filas("TA_TOKENS_SESION"), 0) << "a token that does not match is consumed all the same";
    t = TokenSesion::Emitir(c(), "ADMIN", "otra_base", servidor);
    EXPECT_FALSE(abreCon(t, "ADMIN")) << "another database";
    t = TokenSesion::Emitir(c(), "ADMIN", base, "otro:5432");
    EXPECT_FALSE(abreCon(t, "ADMIN")) << "another server";

    // Expired rows are swept by the next one written.
    TokenSesion::Emitir(c(), "ADMIN", base, servidor);
    // The tokens above are used up, so this leaves one expired row. The next Emitir must delete it
    // as it writes its own: the count would be 2 if it stayed.
    c().Ejecutar("UPDATE TA_TOKENS_SESION SET VENCE = ?", {QDateTime::currentDateTime().addSecs(-5)});
    TokenSesion::Emitir(c(), "ADMIN", base, servidor);
    EXPECT_EQ(Filas("TA_TOKENS_SESION"), 1);
    EXPECT_EQ(Filas("CONTROL_ACCESO"), 1) << "only the one real hand-off opened a session";
}

TEST_P(Inicio, UsuarioConElNombreDeLaBaseYAdministradorNulo) {
    // The empty QVariant is stored as a Null administrator flag.
    Usuario("SINFLAG", "demo", QVariant());
    // A user named like the database is a user like any other.
    acceso->respuestas.enqueue(std::nullopt);
    EXPECT_FALSE(Abrir(Cadena(base, "cualquiera")));
    // A Null administrator flag is no Boolean: the conversion error ends the start-up.
    dialogos->finales.clear();
    // The password is right, so the start gets past the login and it is the flag that stops it.
    EXPECT_FALSE(Abrir(Cadena("SINFLAG", "demo")));
    EXPECT_EQ(dialogos->finales, QList<int>{1});
    EXPECT_EQ(Filas("CONTROL_ACCESO"), 0) << "no session opened";
}

TEST_P(Inicio, SinBaseDeDatosDiceElMotivoYTermina) {
    // The connection must be closed first, so that start-up has to open the missing database
    // itself.
    c().Desconectar();
    const bool sqlite = GetParam() == Motor::SQLite;
    QString p = "orve@;@server=" + QString(sqlite ? "" : servidor) + ";@dbname=" +
                (sqlite ? QString("no_existe") : "rendalia_no_existe") + ";@usuario=ADMIN;@Password=demo;";
    QString conexion;
    EXPECT_FALSE(IniciaAplicacion(false, p, conexion, 3));
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.startsWith("No se pudo conectar a la base de datos"));
    if (sqlite) {
        // The message gives the full path, built from the data folder, the name in the string and
        // the .db ending.
        EXPECT_TRUE(dialogos->mostrados[0].texto.contains("No existe el archivo " + dir.filePath("datos/no_existe.db")))
            << dialogos->mostrados[0].texto.toStdString();
    }
    // SQLite by default creates a file it is asked to open and does not find, so both the data
    // folder and the folder above it are checked for one.
    EXPECT_FALSE(QFile::exists(dir.filePath("datos/no_existe.db")));
    EXPECT_EQ(dialogos->finales, QList<int>{1});
    EXPECT_TRUE(Log().contains("IniciaAplicacion"));
    EXPECT_FALSE(QFile::exists(dir.filePath("no_existe.db"))) << "a missing database is not created empty";
    // The connection text is handed back to the caller even though the connection failed.
    EXPECT_TRUE(conexion.startsWith("Provider=OraOLEDB.Oracle.1;Data Source="));
}

TEST_P(Inicio, ElDialogoCambiaDeBaseYReconectaConSuPropioAcceso) {
    if (GetParam() == Motor::PostgreSQL) GTEST_SKIP() << "a second database is a second file here";
    const QString otra = "otra"; // typed: a file of the data folder
    {
        // Its own block, so this connection is gone before start-up opens the same file.
        ConexionDatos o;
        o.BaseDatos = dir.filePath("datos/otra.db");
        ASSERT_TRUE(o.Conectar());
        o.Ejecutar("CREATE TABLE VERSION_ESQUEMA (Version INTEGER NOT NULL PRIMARY KEY, Aplicada TIMESTAMP)");
        o.Ejecutar("CREATE TABLE TA_USUARIOS (NOMBRE VARCHAR(50), SISTEMA VARCHAR(20), PASSWORD VARCHAR(255),"
                   " ADMINISTRADOR BOOLEAN, UNEGOCIO VARCHAR(4))");
        // The password is stored encoded, as the login check expects it. The unit '   2' exists to
        // show later that the user was read from this database.
        o.Ejecutar("INSERT INTO TA_USUARIOS VALUES ('ADMIN', 'ORVE', ?, 0, '   2')", {Utilidades::CodificarTexto("demo")});
        o.Ejecutar("CREATE TABLE CONTROL_ACCESO (ID INTEGER PRIMARY KEY, MAQUINA TEXT, USUARIO TEXT, FORMULARIO TEXT,"
                   " TAREA TEXT, INGRESO TIMESTAMP, NOMBREUSUARIO TEXT)");
    }
    // The operator types just "otra"; it must lead to datos/otra.db, the file made above.
    acceso->respuestas.enqueue(DatosAcceso{otra, "sqlite", "ADMIN", "demo"});
    // The wrong password is what brings up the dialog where the database is changed.
    ASSERT_TRUE(Abrir(Cadena("ADMIN", "mala")));
    EXPECT_EQ(c().BaseDatos, otra);
    EXPECT_EQ(c().Usuario, otra) << "the login of the database chosen, not of the first one";
    EXPECT_EQ(gSesion().unidadNegocio, "   2");
    EXPECT_EQ(Filas("CONTROL_ACCESO"), 1);
}

TEST(InicioParametros, CasosDeLaCadenaDeSesion) {
    // Start-up against a database that does not exist: the session globals
    // are parsed before the connection fails.
    auto guion = std::make_shared<DialogosGuion>();
    // These tests have no fixture, so the scripted dialogs are installed here and taken out at the
    // end; without them the messages would go to real boxes.
    InstalarDialogos(guion);
    QTemporaryDir dir;
    qputenv("TEMP", dir.path().toLocal8Bit());
    qputenv("RENDALIA_DATOS", dir.filePath("datos").toLocal8Bit());
    // texto is the session string; the other fields are what the session must hold after it is
    // read.
    struct Caso {
        QString texto;
        QString usuario, password, caja, adicional, servidor, base;
    };
    // An absolute path inside the temporary folder where nothing was created.
    const QString b = dir.filePath("nada");
    // Outer spaces are dropped, so " ana " gives ana, and a filled @UsuarioLogeado wins over
    // @usuario, so luis replaces ana while a blank one changes nothing. The password key is found
    // even when its two s are the long s, U+017F. "#srv" becomes srv and "tcp/srv:5433" becomes
    // srv:5433. Of two @ParametroAdicional the first one, V, counts. A password equal to the
    // database name in capitals turns into "* *".
    const Caso casos[] = {
        {"", "", "", "1", "", "", ""},
        // "@Caja=;" leaves the box empty (the status bar's load makes it 1)
        {"@dbname=" + b + ";@usuario= ana ;@UsuarioLogeado = ;@Caja=;", "ana", "", "", "", "", b},
        {"@dbname=" + b + ";@usuario=ana;@Pa" + QString(QChar(0x17F)) + QChar(0x17F) + "word=demo;@Caja= ;", "ana",
         "demo", "", "", "", b},
        {"@dbname=" + b + ";@usuario=ana;@UsuarioLogeado = luis;@Password=" + b.toUpper() + ";", "luis", "* *", "1",
         "", "", b},
        {"@server=#srv;@dbname=" + b + ";@usuario=ana;@Password=clave;@Caja=4;", "ana", "clave", "4", "", "srv", b},
        {"@server=tcp/srv:5433;@dbname=" + b + ";@usuario=ana;", "ana", "", "1", "", "srv:5433", b},
        {"@ParametroAdicional=V ; @dbname=" + b + ";@ParametroAdicional=X;@usuario=ana;@Caja=9", "ana", "", "9", "V",
         "", b},
        // no ";" closing the box: its value cannot be taken, the box held stays
        {"@dbname=" + b + ";@usuario=ana;@Caja=7", "ana", "", "9", "", "", b},
        {"@dbname=" + b + ";@usuario=ana;@Caja= 7 orve@", "ana", "", "9", "", "", b},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.texto.toStdString());
        Sesion& s = gSesion();
        s.conexion.Desconectar();
        // Values left on purpose from an earlier session. They tell a default from a value kept: a
        // string with no @Caja gives 1, one whose @Caja lacks its closing ";" keeps this 9, and
        // the empty string clears even the user.
        s.usuario = "previo";
        s.password.clear();
        s.caja = "9";
        QString p = caso.texto, conexion;
        EXPECT_FALSE(IniciaAplicacion(false, p, conexion, 3));
        EXPECT_EQ(s.usuario, caso.usuario);
        EXPECT_EQ(s.password, caso.password);
        EXPECT_EQ(s.caja, caso.caja);
        EXPECT_EQ(s.parametroAdicional, caso.adicional);
        EXPECT_EQ(s.conexion.Servidor, caso.servidor);
        EXPECT_EQ(s.conexion.BaseDatos, caso.base);
    }
    // One ending for each of the nine cases: none is skipped and none ends twice.
    EXPECT_EQ(guion->finales.size(), 9);
    InstalarDialogos(nullptr);
}

TEST(InicioArchivos, NombreFueraDeLaCarpetaArchivoAjenoYArchivoRoto) {
    auto guion = std::make_shared<DialogosGuion>();
    InstalarDialogos(guion);
    QTemporaryDir dir;
    qputenv("TEMP", dir.path().toLocal8Bit());
    qputenv("RENDALIA_DATOS", dir.filePath("datos/").toLocal8Bit());
    QDir().mkpath(dir.filePath("datos"));
    // A foreign database beside the data folder, and a broken file inside it.
    {
        // The block closes this connection before the file's bytes are read below.
        ConexionDatos a;
        a.BaseDatos = dir.filePath("ajena.db");
        ASSERT_TRUE(a.Conectar());
        a.Ejecutar("CREATE TABLE datos (x INTEGER)");
        // Out of write-ahead mode, the whole content lies in the one file, so comparing its bytes
        // compares the database.
        a.Ejecutar("PRAGMA journal_mode = DELETE");
    }
    // Removed now, so that finding it at the end would mean the start-up had created it.
    QFile::remove(dir.filePath("ajena_admin.db"));
    QFile roto(dir.filePath("datos/rota.db"));
    ASSERT_TRUE(roto.open(QIODevice::WriteOnly));
    // A SQLite file begins with a fixed header text, which a run of z cannot match, so the engine
    // rejects the file.
    roto.write(QByteArray(4096, 'z'));
    roto.close();
    QFile ajena(dir.filePath("ajena.db"));
    ASSERT_TRUE(ajena.open(QIODevice::ReadOnly));
    const QByteArray antes = ajena.readAll();
    ajena.close();

    // base is the name as given in the session string; causa and ruta are pieces that the message
    // must contain.
    struct Caso { QString base; QString causa; QString ruta; };
    // The first two names lead out of the data folder, one by a relative path and one by an
    // absolute path, and are refused as names, so the message repeats them as typed. The third is
    // a plain name: it resolves to datos/rota.db and fails only when that file is opened.
    const Caso casos[] = {
        {"../ajena", QString::fromUtf8("no es válido"), "../ajena"},
        {dir.filePath("ajena"), QString::fromUtf8("no es válido"), dir.filePath("ajena")},
        {"rota", QString::fromUtf8("dañado"), dir.filePath("datos/rota.db")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.base.toStdString());
        // Each case starts with the connection closed and no messages, so the one box counted
        // below is its own.
        gSesion().conexion.Desconectar();
        guion->mostrados.clear();
        QString p = "orve@;@server=sqlite;@dbname=" + caso.base + ";@usuario=ADMIN;@Password=demo;", conexion;
        EXPECT_FALSE(IniciaAplicacion(false, p, conexion, 3));
        ASSERT_EQ(guion->mostrados.size(), 1);
        const QString texto = guion->mostrados[0].texto;
        EXPECT_TRUE(texto.contains(caso.causa)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(caso.ruta)) << texto.toStdString();
        EXPECT_FALSE(texto.contains("No existe el archivo")) << "the real cause, not a missing file";
        // The cause must also reach the error log, not just the operator's screen.
        QFile log(RutaLogErrores());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(caso.causa));
    }
    ASSERT_TRUE(ajena.open(QIODevice::ReadOnly));
    // Compared byte for byte with the copy taken before the start-ups, so even a changed header
    // would show.
    EXPECT_EQ(ajena.readAll(), antes) << "the foreign file is untouched";
    EXPECT_FALSE(QFile::exists(dir.filePath("ajena_admin.db")));
    EXPECT_FALSE(gSesion().conexion.Conectado());
    InstalarDialogos(nullptr);
}
