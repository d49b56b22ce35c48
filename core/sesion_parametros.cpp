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

namespace {
// The command line as given, once its passwords are blanked in memory.
QString& LineaGuardada() {
    static QString linea;
    return linea;
}
bool& LineaProtegida() {
    static bool protegida = false;
    return protegida;
}
} // namespace

QString LineaComando() {
    if (LineaProtegida()) return LineaGuardada();
    if (!QCoreApplication::instance()) return QString();
    return QCoreApplication::arguments().mid(1).join(u' ');
}

QByteArray LineaSinClaves(const QByteArray& linea) {
    static const QByteArray clave = "@password";
    QByteArray r = linea;
    const QByteArray minusculas = linea.toLower(); // ASCII only: byte positions stay
    for (qsizetype pos = minusculas.indexOf(clave); pos >= 0; pos = minusculas.indexOf(clave, pos + 1)) {
        qsizetype fin = minusculas.indexOf(';', pos + clave.size());
        if (fin < 0) fin = r.size();
        for (qsizetype i = pos + clave.size(); i < fin; ++i)
            if (r[i] != '=') r[i] = ' ';
    }
    return r;
}

void ProtegerLineaComando(int argc, char** argv) {
    QStringList palabras;
    for (int i = 1; i < argc; ++i) palabras << QString::fromLocal8Bit(argv[i]);
    LineaGuardada() = palabras.join(u' ');
    LineaProtegida() = true;
    // The words joined as the session string reads them: a value may run
    // across words ("@Password=mi" "secreto;").
    QByteArray junta;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) junta += ' ';
        junta += argv[i];
    }
    const QByteArray limpia = LineaSinClaves(junta);
    qsizetype k = 0;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) ++k; // the separator
        for (char* p = argv[i]; *p; ++p, ++k) *p = limpia[k];
    }
}
