#include "anchos_consulta.h"

#include "carpetas.h"
#include "utilidades.h"

#include <QFile>
#include <QTextStream>
#include <cstdio>

namespace {

// One line: two quoted items separated by a comma.
bool PartirLinea(const QString& linea, QString* tabla, QString* anchos) {
    const QString l = linea.trimmed();
    if (!l.startsWith('"')) return false;
    const int cierre = l.indexOf('"', 1);
    if (cierre < 0) return false;
    *tabla = l.mid(1, cierre - 1);
    QString resto = l.mid(cierre + 1).trimmed();
    if (resto.startsWith(',')) resto = resto.mid(1).trimmed();
    if (resto.startsWith('"')) resto = resto.mid(1);
    if (resto.endsWith('"')) resto.chop(1);
    *anchos = resto;
    return true;
}

QString Linea(const QString& tabla, const QString& anchos) {
    return "\"" + tabla + "\",\"" + anchos + "\"\r\n";
}

} // namespace

namespace AnchosConsulta {

QString Ruta() { return Carpetas::ArchivoDatos("CONSULTASLEN.KZD"); }

QList<double> Leer(const QString& tabla) {
    QList<double> r;
    QFile f(Ruta());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return r;
    QTextStream in(&f);
    while (!in.atEnd()) {
        QString t, a;
        if (!PartirLinea(in.readLine(), &t, &a)) continue;
        if (t.trimmed().compare(tabla.trimmed(), Qt::CaseInsensitive) != 0) continue;
        r.clear();
        for (const QString& pieza : a.split('|', Qt::SkipEmptyParts)) {
            const QString p = pieza.trimmed();
            // Both "1529.188" and "1529,188" are read.
            r << Utilidades::TextoADoble(QString(p).replace(',', '.'));
        }
    }
    return r;
}

bool Grabar(const QString& tabla, const QString& anchos) {
    const QString ruta = Ruta();
    const QString aux = Carpetas::Datos() + "CONSULTASLEN.AUX";
    QString contenido;
    int iguales = 0, propias = 0;
    QFile f(ruta);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString linea = in.readLine();
            QString t, a;
            if (PartirLinea(linea, &t, &a) && t.trimmed().compare(tabla.trimmed(), Qt::CaseInsensitive) == 0) {
                ++propias;
                if (a == anchos) ++iguales;
                continue;
            }
            if (!linea.trimmed().isEmpty()) contenido += linea + "\r\n";
        }
        f.close();
    }
    // Closing a look-up whose widths did not change writes nothing.
    if (propias == 1 && iguales == 1) return true;
    contenido += Linea(tabla, anchos);
    QFile w(aux);
    if (!w.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray bytes = contenido.toLocal8Bit();
    const bool ok = w.write(bytes) == bytes.size() && w.flush();
    w.close();
    if (!ok) {
        QFile::remove(aux);
        return false;
    }
    // rename() replaces the old file in one step.
    return std::rename(QFile::encodeName(aux).constData(), QFile::encodeName(ruta).constData()) == 0;
}

QString Texto(const QList<double>& anchos) {
    QString r;
    for (double w : anchos) r += QString::number(w, 'g', 10) + "|";
    return r;
}

} // namespace AnchosConsulta

void GrabaAnchosConsulta(const QString& tabla, const QString& anchos) { AnchosConsulta::Grabar(tabla, anchos); }
