/*
 * Keeps the last answer of Valor for each key in a table shared by all threads under a mutex. An
 * entry serves only while the data folder, the write count and the default equal those stored with
 * it.
 */
#include "ajustes_guardados.h"

#include "ajustes.h"
#include "archivoini.h"

#include <QHash>
#include <QMutex>

namespace Ajustes {

QString ValorGuardado(const QString& clave, const QString& defecto) {
    const QByteArray variable = "RENDALIA_" + clave.toUpper().toLatin1();
    if (qEnvironmentVariableIsSet(variable.constData())) return qEnvironmentVariable(variable.constData());
    struct Guardado {
        QString datos;
        quint64 escrituras = 0;
        QString defecto;
        QString valor;
    };
    static QMutex mutex;
    static QHash<QString, Guardado> guardados;
    const QString datos = qEnvironmentVariable("RENDALIA_DATOS");
    // Taken before the file is read: a write in between leaves the entry with the older count, and
    // the next call reads again.
    const quint64 escrituras = ArchivoIni::Escrituras();
    const QString k = clave.trimmed().toUpper();
    {
        QMutexLocker l(&mutex);
        const auto it = guardados.constFind(k);
        if (it != guardados.cend() && it->datos == datos && it->escrituras == escrituras && it->defecto == defecto)
            return it->valor;
    }
    const QString valor = Valor(clave, defecto);
    QMutexLocker l(&mutex);
    guardados.insert(k, Guardado{datos, escrituras, defecto, valor});
    return valor;
}

} // namespace Ajustes
