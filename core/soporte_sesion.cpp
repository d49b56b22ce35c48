#include "soporte_sesion.h"

#include "carpetas.h"
#include "conexiondatos.h"

#include <QFileInfo>

bool EsServidorSQLite(const QString& servidor) {
    const QString s = servidor.trimmed().toLower();
    return s.isEmpty() || s == "sqlite" || s == "(local)";
}

QString RutaBaseSQLite(const QString& baseDatos) {
    QString archivo = baseDatos.trimmed();
    if (archivo.isEmpty()) return archivo;
    if (QFileInfo(archivo).suffix().isEmpty()) archivo += ".db";
    if (!archivo.contains(u'/')) archivo = Carpetas::Datos() + archivo;
    return archivo;
}

bool ConectarExistente(ConexionDatos& c) {
    if (EsServidorSQLite(c.Servidor)) {
        const QString ruta = RutaBaseSQLite(c.BaseDatos);
        if (ruta.isEmpty() || !QFileInfo(ruta).isFile()) {
            c.Desconectar();
            return false;
        }
    }
    return c.Conectar();
}
