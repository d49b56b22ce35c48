/*
 * Keeps the list of registered connections, tests and adds new ones, and writes desktop launchers.
 * A registration builds the NAME, looks it up in the file, tries the logins on a connection of its
 * own and only then appends the record. The list is read from the disk at each look-up, so no copy
 * in memory has to be kept in step. Launchers are independent of the list: they are built from the
 * arguments alone.
 */
#include "bases_registradas.h"

#include "ajustes.h"
#include "carpetas.h"
#include "conexiondatos.h"
#include "dialogos.h"
#include "sesion_parametros.h"
#include "soporte_sesion.h"
#include "utilidades.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Lines ended by CR LF or a lone CR; a lone LF is part of its line.
QStringList Lineas(const QByteArray& datos) {
    // Both line ends become a lone CR before the split, so "a", CR LF, "b", CR, "c" gives three
    // lines. A closing line end leaves an empty last piece, which the reader of the records skips.
    QString t = QString::fromUtf8(datos);
    t.replace("\r\n", "\r");
    return t.split('\r');
}

// Only leading blanks go; trailing ones stay in the field, so comparisons trim again.
QString SinBlancosIniciales(const QString& s) {
    int i = 0;
    while (i < s.size() && s[i] == u' ') ++i;
    return s.mid(i);
}

} // namespace

QString RutaBases() { return Carpetas::ArchivoDatos("BASES.TXT"); }

// Database "ventas" on "srv1:5432" gives "VENTAS / SRV1". The port is no part of the NAME, so the
// same database on two ports of one server counts as one connection.
QString NombreBaseRegistrada(const QString& baseDatos, const QString& servidor) {
    QString srv = servidor.trimmed().toUpper();
    const int dosPuntos = srv.indexOf(u':');
    if (dosPuntos >= 0) srv = srv.left(dosPuntos);
    return baseDatos.trimmed().toUpper() + " / " + srv;
}

QList<BaseRegistrada> LeerBasesRegistradas(bool* abierto) {
    QList<BaseRegistrada> lista;
    QFile f(RutaBases());
    if (!f.open(QIODevice::ReadOnly)) {
        if (abierto) *abierto = false;
        return lista;
    }
    if (abierto) *abierto = true;
    for (const QString& linea : Lineas(f.readAll())) {
        if (linea.trimmed().isEmpty()) continue;
        const QStringList c = linea.split(u',');
        BaseRegistrada b;
        // The order of these pointers is the order of the fields on the line and must match the
        // one AgregaBaseRegistrada writes. A short line leaves the remaining fields empty; fields
        // past the fifth are ignored.
        QString* destino[5] = {&b.nombre, &b.baseDatos, &b.usuario, &b.password, &b.servidor};
        for (int i = 0; i < 5 && i < c.size(); ++i) *destino[i] = SinBlancosIniciales(c[i]);
        lista << b;
    }
    return lista;
}

// When nothing matches, resultado is left as it was. A list that cannot be opened counts as empty.
bool DatosBase(const QString& nombre, BaseRegistrada& resultado) {
    for (const BaseRegistrada& b : LeerBasesRegistradas()) {
        if (b.nombre.trimmed() == nombre.trimmed()) {
            resultado = b;
            return true;
        }
    }
    return false;
}

bool AgregaBaseRegistrada(const QString& nombre, const QString& baseDatos, const QString& usuario,
                          const QString& password, const QString& servidor, const QString& sufijo, bool marca,
                          const QString& puerto, int* numeroError, QString* causa) {
    // Builds the SERVER field: "srv1" with port "5432" gives "srv1:5432", with suffix "X" as well
    // "srv1/X:5432", and the mark turns that into "#srv1/X:5432".
    QString campoServidor = servidor.trimmed();
    if (!sufijo.isEmpty()) campoServidor += "/" + sufijo + ":" + puerto;
    else if (!puerto.isEmpty()) campoServidor += ":" + puerto;
    if (marca) campoServidor = "#" + campoServidor;

    const QString ruta = RutaBases();
    QByteArray actual;
    {
        // A list that is there but cannot be read is not written over.
        QFile f(ruta);
        if (f.exists()) {
            if (f.open(QIODevice::ReadOnly)) actual = f.readAll();
            // Catches both a failed open and a read that broke off. A missing file is no error:
            // actual stays empty and the list starts with this record.
            if (f.error() != QFileDevice::NoError) {
                if (numeroError) *numeroError = int(f.error());
                if (causa) *causa = Carpetas::CausaDeArchivo(f, Carpetas::Uso::Leer);
                return false;
            }
        }
    }
    const QStringList piezas = QString::fromUtf8(actual).split("\r\n");
    // True when text follows the last CR LF; the new record would otherwise run on from that line.
    // After a lone CR at the end one more CR is added too, which only makes an empty line that the
    // reader skips. An empty file gives one empty piece, hence false.
    const bool sinFinDeLinea = !piezas.isEmpty() && !piezas.last().trimmed().isEmpty();

    QByteArray linea;
    if (sinFinDeLinea) linea += '\r';
    linea += (nombre.trimmed() + "," + baseDatos.trimmed() + "," + usuario.trimmed() + "," +
              Utilidades::CodificarTexto(password.trimmed()).trimmed() + "," + campoServidor)
                 .toUtf8();
    linea += "\r\n";
    // The whole list written anew: a line the disk cut short never ends it.
    const int numero = Carpetas::EscribirArchivo(ruta, actual + linea);
    if (numero == 0) return true;
    // The number and the cause are set only on failure, so callers must look at the result first.
    if (numeroError) *numeroError = numero;
    if (causa) *causa = Carpetas::CausaEnCastellano(numero);
    return false;
}

bool ExisteBaseDeDatos(const QString& servidor, const QString& baseDatos, const QString& usuario,
                       const QString& password) {
    ConexionDatos prueba;
    prueba.Servidor = servidor.trimmed();
    prueba.BaseDatos = baseDatos.trimmed();
    prueba.Usuario = usuario;
    prueba.Clave = password;
    const bool ok = ConectarExistente(prueba);
    // Closed after either outcome, so a trial leaves no connection open.
    prueba.Desconectar();
    return ok;
}

// The typed login is tried only when the database's own one fails. Every step that stops the
// registration returns before the file is touched.
ResultadoRegistro RegistraConexion(const QString& baseDatosTipeada, const QString& servidorTipeado,
                                   const QString& usuarioTipeado, const QString& passwordTipeada) {
    const QString baseDatos = baseDatosTipeada.trimmed();
    const QString servidor = servidorTipeado.trimmed();
    const QString nombre = NombreBaseRegistrada(baseDatos, servidor);
    BaseRegistrada existente;
    // A record found with a blank SERVER does not count as a duplicate.
    if (DatosBase(nombre, existente) && !existente.servidor.trimmed().isEmpty()) {
        MsgBox("La conexion que intenta registrar ya existe ", Estilo::Informacion, "Atencion");
        return ResultadoRegistro::Duplicada;
    }
    // First the database's own login, then the one the operator typed. The
    // name as typed: both engines tell letter case apart in names.
    if (!ExisteBaseDeDatos(servidor, baseDatos, Ajustes::UsuarioBaseDatos(baseDatos), Ajustes::ClaveBaseDatos(baseDatos)) &&
        !ExisteBaseDeDatos(servidor, baseDatos, usuarioTipeado.trimmed(), passwordTipeada.trimmed())) {
        MsgBox("NO SE PUDO CONECTAR AL SERVIDOR " + servidor + " VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO",
               Estilo::Informacion, "AVISO AL OPERADOR");
        return ResultadoRegistro::SinConexion;
    }
    // The login of a registered connection is the database's own name; the
    // typed user and password are never stored. A record that cannot be
    // written is told, and the helper still runs.
    ResultadoRegistro resultado = ResultadoRegistro::Registrada;
    int numero = 0;
    QString causa;
    // The server goes in as typed, so the record keeps a port that its NAME leaves out.
    if (!AgregaBaseRegistrada(nombre, baseDatos, baseDatos, baseDatos, servidor, QString(), false, QString(), &numero,
                              &causa)) {
        // A blank stands where a minus sign would be: 5 is shown as " 5" and -5 as "-5".
        MsgBox("SQL Server start failed.  \rSQL-DMO error:  " + QString(numero < 0 ? "" : " ") +
                   QString::number(numero) + " " + causa,
               Estilo::SoloAceptar);
        resultado = ResultadoRegistro::SinArchivo;
    }
    for (const QString& ayudante : {QStringLiteral("ODBC"), QStringLiteral("ODBC.exe")}) {
        // Joined without a separator, so the program folder's path has to end in one.
        const QString programa = Carpetas::Programa() + ayudante;
        const QFileInfo info(programa);
        if (info.isFile() && info.isExecutable()) {
            QProcess::startDetached(programa, {"Server=" + servidor + ";DB=" + baseDatos + ";"});
            // At most one helper is started: the first name that is an executable file.
            break;
        }
    }
    return resultado;
}

QString CarpetaEscritorio() {
    const QString propia = qEnvironmentVariable("RENDALIA_ESCRITORIO").trimmed();
    if (!propia.isEmpty()) return propia;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + "/Desktop";
    return dir;
}

namespace {
// An argument of a desktop entry's Exec key, quoted as freedesktop launchers read it.
QString ArgumentoExec(const QString& a) {
    // Two layers of escaping, in this order: the loop escapes for the quoted argument and doubles
    // the percent sign, which would otherwise begin a field code; the replacement then also
    // doubles the backslashes the loop put in. So a$b% becomes "a\\$b%%".
    QString r;
    for (QChar c : a) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') r += u'\\';
        if (c == u'%') r += u'%';
        r += c;
    }
    // The key's value itself escapes backslashes once more.
    return "\"" + r.replace("\\", "\\\\") + "\"";
}
}

ResultadoAcceso CreaAccesoDirecto(const QString& carpeta, const QString& titulo, const QString& programa,
                                  const QString& servidor, const QString& baseDatos, const QString& usuario,
                                  QString* error) {
    QString nombre = titulo.trimmed();
    // Without a title the program's file name serves, less its last extension: "/opt/app.bin"
    // gives "app".
    if (nombre.isEmpty()) nombre = QFileInfo(programa).completeBaseName();
    const QString archivo = QDir(carpeta).filePath(nombre + ".desktop");
    // A launcher already there is never overwritten, and error is left untouched.
    if (QFileInfo::exists(archivo)) return ResultadoAcceso::Existe;
    QDir().mkpath(carpeta);
    // The whole session string is quoted as one argument of the Exec line, so blanks inside it do
    // not split it.
    const QString argumentos = ArgumentosAccesoDirecto(servidor, baseDatos, usuario);
    const QString texto = "[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.0\n"
                          "Name=" + nombre + "\n"
                          "Comment=" + baseDatos.trimmed() + " / " + servidor.trimmed() + "\n"
                          "Exec=" + ArgumentoExec(programa) + " " + ArgumentoExec(argumentos) + "\n"
                          "Icon=" + programa + "\n"
                          "Terminal=false\n";
    if (!Carpetas::GuardarArchivo(archivo, texto.toUtf8(), "No se pudo crear el acceso directo " + archivo,
                                  "CreaAccesoDirecto", error))
        return ResultadoAcceso::Error;
    // Adds the owner's execute permission to those the file has; many desktops start a launcher
    // only when it is executable.
    QFile::setPermissions(archivo, QFile::permissions(archivo) | QFile::ExeOwner);
    return ResultadoAcceso::Creado;
}
