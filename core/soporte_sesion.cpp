#include "soporte_sesion.h"

#include "carpetas.h"
#include "conexiondatos.h"

#include <QFileInfo>

double ValorNumerico(const QString& texto) {
    const QString t = texto.trimmed();
    int i = 0;
    QString n;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) n += t[i++];
    bool punto = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') n += c;
        else if (c == u'.' && !punto) { punto = true; n += c; }
        else break;
    }
    bool ok = false;
    const double v = n.toDouble(&ok);
    return ok ? v : 0.0;
}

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
