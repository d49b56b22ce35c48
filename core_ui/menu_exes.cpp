/*
 * Launches another program, or opens a local web address, on behalf of the current session. A
 * request holding the web prefix and no backslash goes to the browser, pointed at the database
 * server's host. Any other is split into program and argument, looked up on disk and started
 * detached with a session token in its environment. The connection and session are the global
 * ones, read at the moment of the call.
 */
#include "menu_exes.h"

#include "abrir.h"
#include "carpetas.h"
#include "dialogos.h"
#include "errores.h"
#include "registro_errores.h"
#include "sesion.h"
#include "sesion_parametros.h"
#include "soporte_sesion.h"
#include "token_sesion.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

const QString kWeb = QStringLiteral("http://localhost:5055/");

QString SesionActual(const QString& parametro) {
    Sesion& s = gSesion();
    ConexionDatos& c = gConexion();
    return ArmaSesionParametros(c.Servidor, c.BaseDatos, s.usuario, kMarcaClave, parametro, s.caja);
}

// The web service runs on the database server (or here, for the embedded engine).
QString HostDelServidor() {
    const QString servidor = gConexion().Servidor.trimmed();
    if (EsServidorSQLite(servidor)) return "localhost";
    QString h = servidor;
    for (QChar corte : {u'/', u'\\', u':'}) {
        const int i = h.indexOf(corte);
        if (i >= 0) h = h.left(i);
    }
    return h.isEmpty() ? QStringLiteral("localhost") : h;
}

// The executable for a name written for the family's platform.
QString Resolver(const QString& ruta) {
    // The name as written wins; "Ventas.exe" is then tried as "Ventas", "ventas" and "ventas.exe".
    // Only the file name is lowercased, never its folder, and an empty result means no candidate
    // was an executable file.
    const QFileInfo info(ruta);
    QStringList candidatos{ruta};
    if (info.suffix().compare("exe", Qt::CaseInsensitive) == 0) {
        const QString sin = info.path() + "/" + info.completeBaseName();
        candidatos << sin << info.path() + "/" + info.completeBaseName().toLower();
    }
    candidatos << info.path() + "/" + info.fileName().toLower();
    for (const QString& c : candidatos) {
        const QFileInfo f(c);
        if (f.isFile() && f.isExecutable()) return f.absoluteFilePath();
    }
    return QString();
}

struct Comando {
    QString programa, argumentos;
};

// Program and its one argument: the name runs to the first blank; the
// caller's own arguments and the session string follow as they are.
Comando Armar(const QString& programa, const QString& parametro) {
    // "SHELL:Ventas.exe /x " gives the program folder plus "Ventas.exe", and "/x " followed by the
    // session string. No separator is added at either join, so the caller's arguments must bring
    // their own trailing blank. A name holding a slash or backslash gets no folder in front.
    QString texto;
    QString carpeta;
    if (programa.contains(u'\\') || programa.contains(u'/')) {
        texto = programa.mid(6);
    } else {
        carpeta = Carpetas::Programa();
        texto = programa.contains("SHELL", Qt::CaseInsensitive) ? programa.mid(6) : programa;
    }
    const int blanco = texto.indexOf(u' ');
    const QString nombre = blanco < 0 ? texto : texto.left(blanco);
    const QString resto = blanco < 0 ? QString() : texto.mid(blanco + 1);
    return {carpeta + nombre, resto + SesionActual(parametro)};
}

// Only the text after the parameter's first blank is passed on.
QString TrasPrimerBlanco(const QString& parametro) {
    const int blanco = parametro.indexOf(u' ');
    return blanco >= 0 ? parametro.mid(blanco + 1) : parametro;
}

ErrorApp ErrorLanzamiento(const QString& texto) { return ErrorApp{53, texto, "MenuExes"}; }

} // namespace

QString ComandoMenuExes(const QString& programa, const QString& parametro) {
    const Comando c = Armar(programa, TrasPrimerBlanco(parametro));
    return c.programa + " " + c.argumentos;
}

void MenuExes(QString& programa, QString& parametro, long long& resultado) {
    // Written back to the caller: "uno dos tres" becomes "dos tres", and a second call with the
    // same variable would pass only "tres".
    parametro = TrasPrimerBlanco(parametro);

    // A path of the family's platform ("\\") goes before the address test.
    if (programa.contains(kWeb, Qt::CaseInsensitive) && !programa.contains(u'\\')) {
        QString direccion = programa;
        direccion.remove("shell:", Qt::CaseInsensitive);
        direccion.replace("localhost", HostDelServidor(), Qt::CaseInsensitive);
        AbreURL(direccion);
        resultado = 1;
        return;
    }

    const Comando cmd = Armar(programa, parametro);
    const Desenlace d = EjecutarPaso("MenuExes", [&] {
        const QString ejecutable = Resolver(cmd.programa);
        if (ejecutable.isEmpty()) throw ErrorBaseDatos(ErrorLanzamiento("No se encuentra el programa " + cmd.programa));
        ConexionDatos& c = gConexion();
        // No token (no connection): the sibling asks for the login itself.
        const QString token = TokenSesion::Emitir(c, gSesion().usuario, c.BaseDatos, c.Servidor);
        QProcess proceso;
        proceso.setProgram(ejecutable);
        proceso.setArguments({cmd.argumentos});
        proceso.setWorkingDirectory(QFileInfo(ejecutable).absolutePath());
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        // The child's environment starts as a copy of this process's, so without a new token an
        // inherited one must be taken out.
        if (!token.isEmpty()) entorno.insert(TokenSesion::kVariable, token);
        else entorno.remove(TokenSesion::kVariable);
        proceso.setProcessEnvironment(entorno);
        qint64 pid = 0;
        if (!proceso.startDetached(&pid)) {
            TokenSesion::Consumir(c, token, gSesion().usuario, c.BaseDatos, c.Servidor); // never used
            throw ErrorBaseDatos(
                ErrorLanzamiento(Carpetas::FalloDeProceso("No se pudo iniciar " + ejecutable, proceso, "MenuExes")));
        }
        resultado = pid;
    });
    if (d == Desenlace::Abandonado) return;
    // A failed start leaves resultado untouched, so this message depends on the caller having
    // passed in zero.
    if (resultado == 0)
        MsgBox("Opcion no Implementada!\rComuniquese con su proveedor de sistemas", Estilo::Critico,
               QString::fromUtf8("Atención"));
}
