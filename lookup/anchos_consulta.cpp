/*
 * Keeps the column widths of each table in a text file and serves them from a parsed copy in
 * memory. Lineas fills that copy and reloads it when the file's path, time or size differs; Leer
 * and Aplicadas build on it, one taking the last line of a table, the other laying its lines over
 * one another. Grabar drops the copy and rewrites the file through an auxiliary one. The copy is
 * shared, so it is touched only under its mutex.
 */
#include "anchos_consulta.h"

#include "carpetas.h"
#include "utilidades.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>
#include <cerrno>
#include <cstdio>
#include <mutex>

namespace {

// One line: two quoted items separated by a comma.
bool PartirLinea(const QString& linea, QString* tabla, QString* anchos) {
    const QString l = linea.trimmed();
    // Only the table name must be quoted. The comma and the quotes around the widths may be
    // absent, and the outputs are set only on success.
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

// Nothing is escaped: a quote inside tabla would end the name early when PartirLinea reads the
// line back.
QString Linea(const QString& tabla, const QString& anchos) {
    return "\"" + tabla + "\",\"" + anchos + "\"\r\n";
}

} // namespace

namespace AnchosConsulta {

QString Ruta() { return Carpetas::ArchivoDatos("CONSULTASLEN.KZD"); }

namespace {

// Each opening reads its widths: the file is parsed once and kept while it
// keeps its size and time, every line of a table in file order.
struct CacheAnchos {
    QString ruta;
    QDateTime modificado;
    qint64 tamano = -1;
    QHash<QString, QList<QList<double>>> porTabla;
};
std::mutex mutexCache;
CacheAnchos cache;

// Takes the mutex itself, so it must not be called with it held: std::mutex is not recursive.
void OlvidarCache() {
    std::lock_guard<std::mutex> l(mutexCache);
    cache = CacheAnchos();
}

} // namespace

QList<QList<double>> Lineas(const QString& tabla) {
    const QString ruta = Ruta();
    const QFileInfo info(ruta);
    if (!info.exists()) return {};
    std::lock_guard<std::mutex> l(mutexCache);
    if (cache.ruta != ruta || cache.modificado != info.lastModified() || cache.tamano != info.size()) {
        // Emptied before the open, so a failure leaves no old widths behind and the next call
        // tries again.
        cache = CacheAnchos();
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
        // Time and size date from before the reading. If the file changes meanwhile, they no
        // longer match and the next call parses it again.
        CacheAnchos leido{ruta, info.lastModified(), info.size(), {}};
        QTextStream in(&f);
        while (!in.atEnd()) {
            QString t, a;
            if (!PartirLinea(in.readLine(), &t, &a)) continue;
            QList<double> r;
            for (const QString& pieza : a.split('|', Qt::SkipEmptyParts)) {
                const QString p = pieza.trimmed();
                // Both "1529.188" and "1529,188" are read.
                r << Utilidades::TextoADoble(QString(p).replace(',', '.'));
            }
            leido.porTabla[t.trimmed().toUpper()] << r;
        }
        cache = std::move(leido);
    }
    return cache.porTabla.value(tabla.trimmed().toUpper());
}

QList<double> Leer(const QString& tabla) {
    const QList<QList<double>> lineas = Lineas(tabla);
    return lineas.isEmpty() ? QList<double>() : lineas.last();
}

QList<double> Aplicadas(const QString& tabla, int columnas) {
    QList<double> r;
    for (const QList<double>& linea : Lineas(tabla)) {
        // Later lines overwrite earlier ones from the left. For 4 columns, 10|20|30|40 followed by
        // 50|60 gives 50, 60, 30, 40, and the short second line ends the search.
        for (int i = 0; i < columnas && i < linea.size(); ++i) {
            if (i < r.size()) r[i] = linea[i];
            else r << linea[i];
        }
        if (linea.size() < columnas) break;
    }
    return r;
}

bool Grabar(const QString& tabla, const QString& anchos, QString* causa) {
    // Without this, a rewrite that left the same size and time would keep the old widths in use.
    OlvidarCache();
    const QString ruta = Ruta();
    const QString aux = Carpetas::Datos() + "CONSULTASLEN.AUX";
    // What was not done, naming the file that failed.
    auto que = [&](const QString& archivo) {
        return "No se grabaron los anchos de las columnas de " + tabla.trimmed() + " en " + archivo;
    };
    QString contenido;
    QFile f(ruta);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString linea = in.readLine();
            QString t, a;
            // Every line of this table is dropped, so the one added below is its only one. Lines
            // that cannot be parsed are kept.
            if (PartirLinea(linea, &t, &a) && t.trimmed().compare(tabla.trimmed(), Qt::CaseInsensitive) == 0) continue;
            if (!linea.trimmed().isEmpty()) contenido += linea + "\r\n";
        }
        f.close();
    }
    contenido += Linea(tabla, anchos);
    QFile w(aux);
    // Opened without Text, so the "\r\n" endings are written as they stand.
    if (!w.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (causa) *causa = Carpetas::FalloDeArchivo(que(aux), w, Carpetas::Uso::Escribir, "GrabarAnchos");
        return false;
    }
    const QByteArray bytes = contenido.toLocal8Bit();
    // write() may only fill the buffer; flush() brings out a failure such as a full disk before
    // the old file is replaced.
    const bool ok = w.write(bytes) == bytes.size() && w.flush();
    if (!ok && causa) *causa = Carpetas::FalloDeArchivo(que(aux), w, Carpetas::Uso::Escribir, "GrabarAnchos");
    w.close();
    if (!ok) {
        QFile::remove(aux);
        return false;
    }
    // rename() replaces the old file in one step.
    if (std::rename(QFile::encodeName(aux).constData(), QFile::encodeName(ruta).constData()) == 0) return true;
    // Saved at once, since removing the file can change errno.
    const int numero = errno;
    QFile::remove(aux);
    if (causa)
        *causa = Carpetas::DichoAlOperador(que(ruta), Carpetas::CausaEnCastellano(numero), Carpetas::CausaDelSistema(numero),
                                           "GrabarAnchos");
    return false;
}

QString Texto(const QList<double>& anchos) {
    QString r;
    // Up to 10 significant digits, with a point and a closing bar: 1200 and 1529.188 give
    // "1200|1529.188|". Lineas skips the empty piece after the last bar.
    for (double w : anchos) r += QString::number(w, 'g', 10) + "|";
    return r;
}

} // namespace AnchosConsulta

// The result is dropped, so a caller that must know of a failure needs AnchosConsulta::Grabar.
void GrabaAnchosConsulta(const QString& tabla, const QString& anchos) { AnchosConsulta::Grabar(tabla, anchos); }
