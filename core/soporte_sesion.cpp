/*
 * Turns a session's database name into a SQLite file, refuses names that leave the data folder,
 * and opens a connection only when its file already exists. It also turns the engine's error text
 * into a cause the user can read. The path is resolved in one function, which the connecting
 * routine uses for its existence check.
 */
#include "soporte_sesion.h"

#include "carpetas.h"
#include "conexiondatos.h"

#include <QFileInfo>

// An empty server also means SQLite.
bool EsServidorSQLite(const QString& servidor) {
    const QString s = servidor.trimmed().toLower();
    return s.isEmpty() || s == "sqlite" || s == "(local)";
}

namespace {
// ".." is refused anywhere in the name, even inside it as in "a..b".
bool SaleDeLaCarpeta(const QString& nombre) {
    return nombre.contains(u'/') || nombre.contains(u'\\') || nombre.contains(QLatin1String(".."));
}
QString MotivoNombre(const QString& nombre) {
    return QString::fromUtf8("El nombre de base de datos \"%1\" no es válido: debe ser un nombre de archivo de la "
                             "carpeta de datos, sin separadores de carpeta ni \"..\".")
        .arg(nombre);
}
} // namespace

// An empty name gives an empty path without touching *motivo; only a refused name fills it.
QString RutaBaseSQLite(const QString& baseDatos, QString* motivo) {
    QString archivo = baseDatos.trimmed();
    if (archivo.isEmpty()) return archivo;
    if (!QFileInfo(archivo).isAbsolute()) {
        if (SaleDeLaCarpeta(archivo)) {
            if (motivo) *motivo = MotivoNombre(archivo);
            return QString();
        }
        // Joined without a separator, so the folder text has to end in one.
        archivo = Carpetas::Datos() + archivo;
    }
    // "ventas" becomes "ventas.db", while "ventas.2024" already counts as having an extension and
    // stays.
    if (QFileInfo(archivo).suffix().isEmpty()) archivo += ".db";
    return archivo;
}

// Stricter than RutaBaseSQLite: an absolute path holds a separator and is refused here. An empty
// name passes.
bool NombreBaseSesionValido(const QString& baseDatos, QString* motivo) {
    const QString nombre = baseDatos.trimmed();
    if (!SaleDeLaCarpeta(nombre)) return true;
    if (motivo) *motivo = MotivoNombre(nombre);
    return false;
}

// The first matching test decides, on lower-cased text; an unrecognised message is passed on in
// the engine's own words.
QString CausaErrorSQLite(const QString& textoMotor) {
    const QString t = textoMotor.toLower();
    if (t.contains("readonly") || t.contains("read-only") || t.contains("read only"))
        return QString::fromUtf8("el archivo o su carpeta son de solo lectura");
    if (t.contains("locked") || t.contains("busy"))
        return QString::fromUtf8("el archivo está bloqueado por otro programa");
    if (t.contains("not a database") || t.contains("malformed") || t.contains("corrupt"))
        return QString::fromUtf8("el archivo está dañado o no es una base de datos SQLite");
    if (t.contains("unable to open") || t.contains("cannot open"))
        return QString::fromUtf8("no se puede abrir el archivo (la carpeta no existe o no hay permiso)");
    if (t.contains("disk") && (t.contains("full") || t.contains("i/o")))
        return QString::fromUtf8("error de lectura o escritura del disco");
    return QString::fromUtf8("error de SQLite: ") + textoMotor.trimmed();
}

bool ConectarExistente(ConexionDatos& c) {
    if (EsServidorSQLite(c.Servidor)) {
        const QString ruta = RutaBaseSQLite(c.BaseDatos);
        // An empty path skips this check and is left to Conectar. Disconnecting first keeps an
        // earlier connection from staying open behind a false result.
        if (!ruta.isEmpty() && !QFileInfo(ruta).isFile()) {
            c.Desconectar();
            return false;
        }
    }
    return c.Conectar();
}
