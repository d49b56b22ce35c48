#include "sesion_parametros.h"

#include <QCoreApplication>
#include <QStringList>

QString RecortarBlancos(const QString& texto) {
    int i = 0, f = texto.size();
    while (i < f && texto[i] == u' ') ++i;
    while (f > i && texto[f - 1] == u' ') --f;
    return texto.mid(i, f - i);
}

namespace {
QString Limpiar(QString v) { return RecortarBlancos(v.remove(u'=')); }
}

ParametroSesion LeerParametroSesion(const QString& texto, const QString& clave, QString& valor) {
    const int pos = texto.indexOf(clave, 0, Qt::CaseInsensitive);
    if (clave.isEmpty() || pos < 0) return ParametroSesion::Ausente;
    const int inicio = pos + clave.size();
    const int fin = texto.indexOf(u';', pos);
    if (fin < 0) {
        if (clave.compare(QLatin1String("@ParametroAdicional"), Qt::CaseInsensitive) == 0) {
            valor = Limpiar(texto.mid(inicio, 19));
            return ParametroSesion::Tomado;
        }
        valor = Limpiar(valor);
        return ParametroSesion::SinFin;
    }
    // A ";" inside the key itself (never in the keys we read) leaves nothing.
    valor = Limpiar(fin >= inicio ? texto.mid(inicio, fin - inicio) : QString());
    return ParametroSesion::Tomado;
}

QString ArmaSesionParametros(const QString& servidor, const QString& baseDatos, const QString& usuario,
                             const QString& password, const QString& parametroAdicional, const QString& caja) {
    return " ; @server=" + servidor + "; @dbname=" + baseDatos + "; @usuario=" + usuario + "; @Password=" +
           password + "; @ParametroAdicional=" + parametroAdicional + "; orve@ ; @UsuarioLogeado = " + usuario +
           "; @Caja=" + caja + ";";
}

QString ArgumentosAccesoDirecto(const QString& servidor, const QString& baseDatos, const QString& usuario) {
    return " ; @server=" + servidor + "; @dbname=" + baseDatos + "; @usuario=" + usuario +
           "; @Password=; @ParametroAdicional=; orve@ ; @UsuarioLogeado = ; @Caja=;";
}

QString LineaComando() {
    if (!QCoreApplication::instance()) return QString();
    return QCoreApplication::arguments().mid(1).join(u' ');
}
