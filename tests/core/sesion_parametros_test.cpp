/*
 * Pins how LeerParametroSesion takes one value out of a session text made of "@key=value;" pieces,
 * and holds the functions that write or blank such texts to the same rules. One table fixes the
 * reading itself. The text that ArmaSesionParametros builds is then read back key by key, and
 * LineaSinClaves runs on raw bytes whose password, where the reader finds one, must read as empty
 * afterwards.
 */
#include "sesion_parametros.h"

#include <QList>

#include <gtest/gtest.h>

TEST(SesionParametros, ReglasDeLectura) {
    struct Caso {
        const char* texto;
        const char* clave;
        ParametroSesion resultado;
        const char* valor;
    };
    // A key matches where its letters first appear, case ignored, and the value runs to the next
    // ';' with each '=' dropped and the ends trimmed. So "@Usuario" also matches the start of
    // "@UsuarioLogeado = luis;" and yields "Logeado  luis", two blanks left around the lost '='.
    // Without a closing ';' @Caja is refused, while @ParametroAdicional is taken, cut to 18
    // characters.
    const Caso casos[] = {
        {"@server=srv;@dbname=db;", "@Server", ParametroSesion::Tomado, "srv"},
        {"@SERVER= srv ;", "@server", ParametroSesion::Tomado, "srv"},
        {"@usuario=ana; @UsuarioLogeado = luis;", "@Usuario", ParametroSesion::Tomado, "ana"},
        {"@UsuarioLogeado = luis; @usuario=ana;", "@Usuario", ParametroSesion::Tomado, "Logeado  luis"},
        {"@Password=a=b=c;", "@Password", ParametroSesion::Tomado, "abc"},
        {"@Password=clave;con;puntos;", "@Password", ParametroSesion::Tomado, "clave"},
        {"@Caja=;", "@Caja", ParametroSesion::Tomado, ""},
        {"@Pa\u017F\u017Fword=demo;", "@Password", ParametroSesion::Tomado, "demo"},
        {"@Caja=7", "@Caja", ParametroSesion::SinFin, "previo"},
        {"@dbname=db;", "@Menu", ParametroSesion::Ausente, "previo"},
        {"x @ParametroAdicional=V ; @ParametroAdicional=;", "@ParametroAdicional", ParametroSesion::Tomado, "V"},
        {"@ParametroAdicional=1234567890123456789012345", "@ParametroAdicional", ParametroSesion::Tomado,
         "123456789012345678"},
        {"@ParametroAdicional=abc", "@ParametroAdicional", ParametroSesion::Tomado, "abc"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.texto) + " / " + c.clave);
        // A mark that must survive SinFin and Ausente, and that even an empty value must replace.
        QString valor = "previo";
        EXPECT_EQ(LeerParametroSesion(c.texto, c.clave, valor), c.resultado);
        EXPECT_EQ(valor, QString(c.valor));
    }
}

TEST(SesionParametros, LoQueSeEscribeSeLeeIgual) {
    const QString s = ArmaSesionParametros("srv01", "Gestion", "ANA", "* *", "NPA", "3");
    // @usuario has to come before @UsuarioLogeado, since a search for "@Usuario" stops at
    // whichever is first.
    EXPECT_EQ(s, " ; @server=srv01; @dbname=Gestion; @usuario=ANA; @Password=* *; @ParametroAdicional=NPA; orve@ ; "
                 "@UsuarioLogeado = ANA; @Caja=3;");
    struct Par { const char* clave; const char* valor; };
    for (const Par& p : {Par{"@Server", "srv01"}, Par{"@DbName", "Gestion"}, Par{"@Usuario", "ANA"},
                         Par{"@Password", "* *"}, Par{"@ParametroAdicional", "NPA"}, Par{"@UsuarioLogeado", "ANA"},
                         Par{"@Caja", "3"}}) {
        QString v;
        EXPECT_EQ(LeerParametroSesion(s, p.clave, v), ParametroSesion::Tomado);
        EXPECT_EQ(v, QString(p.valor)) << p.clave;
    }
    EXPECT_EQ(ArgumentosAccesoDirecto("srv", "db", "ana"),
              " ; @server=srv; @dbname=db; @usuario=ana; @Password=; @ParametroAdicional=; orve@ ; @UsuarioLogeado = ; "
              "@Caja=;");
}

// Every key the reader takes as "@Password" is blanked in the process list,
// whatever its case or spelling; the blanks cover each byte of the value,
// the rest of the line stays byte for byte.
TEST(SesionParametros, LaClaveSeBorraComoSeLee) {
    struct Caso {
        QByteArray linea, esperada;
    };
    // Blanks are counted in bytes: ñ takes two and u one, so "ñu=" becomes three blanks and its
    // '=' stays. U+017F, the bytes C5 BF, matches s once case is ignored.
    const QList<Caso> casos{
        {"@Password=demo;@Caja=1;", "@Password=    ;@Caja=1;"},
        {"@PASSWORD = demo;", "@PASSWORD =     ;"},
        {"@Pa\xC5\xBF\xC5\xBFword=demo;@dbname=x;", "@Pa\xC5\xBF\xC5\xBFword=    ;@dbname=x;"},
        {"\xC3\xB1 @password=\xC3\xB1u=;x", "\xC3\xB1 @password=   =;x"},
        {"@Password=a;@password=b", "@Password= ;@password= "},
        {"\xFF@Password=\xFFz;", "\xFF@Password=  ;"},
        {"@Passwor=demo;", "@Passwor=demo;"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.linea.toStdString());
        EXPECT_EQ(LineaSinClaves(k.linea), k.esperada);
        // The reader finds the same key, so what is blanked is what it reads.
        QString valor;
        if (LeerParametroSesion(QString::fromUtf8(k.linea), "@Password", valor) == ParametroSesion::Tomado) {
            QString queda;
            LeerParametroSesion(QString::fromUtf8(k.esperada), "@Password", queda);
            EXPECT_FALSE(valor.isEmpty());
            EXPECT_TRUE(queda.isEmpty());
        }
    }
}
