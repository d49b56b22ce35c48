/*
 * Reads and changes INI files as plain lines, going to the disk at every call. A write loads all
 * the lines, replaces or adds one and saves the whole text, so comments and the order of the other
 * lines survive. Each write also raises a shared counter, by which kept copies of values are found
 * stale.
 */
#include "archivoini.h"

#include "carpetas.h"
#include "dialogos.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>
#include <atomic>

namespace {

QString Ruta(const QString& archivo) {
    return QFileInfo(archivo).isAbsolute() ? archivo : Carpetas::ArchivoDatos(archivo);
}

QStringList Lineas(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QStringList l;
    QTextStream in(&f);
    while (!in.atEnd()) l << in.readLine();
    return l;
}

std::atomic<quint64> escrituras{0};

// Gives the name between the brackets. A null result marks a line that is no header, which is what
// both callers test.
QString Seccion(const QString& linea) {
    const QString t = linea.trimmed();
    if (t.startsWith('[') && t.endsWith(']')) return t.mid(1, t.size() - 2).trimmed();
    return QString();
}

} // namespace

namespace ArchivoIni {

QString LeerValor(const QString& archivo, const QString& seccion, const QString& clave, const QString& defecto) {
    bool dentro = false;
    for (const QString& linea : Lineas(Ruta(archivo))) {
        const QString s = Seccion(linea);
        // Judged anew at each header, so a section that appears twice is searched in both places.
        if (!s.isNull()) { dentro = s.compare(seccion.trimmed(), Qt::CaseInsensitive) == 0; continue; }
        if (!dentro) continue;
        const int igual = linea.indexOf('=');
        // Only the first equals sign divides the line: "a=b=c" gives "b=c". A line that starts
        // with one has no key and is passed over.
        if (igual > 0 && linea.left(igual).trimmed().compare(clave.trimmed(), Qt::CaseInsensitive) == 0)
            return linea.mid(igual + 1).trimmed();
    }
    return defecto;
}

bool EscribirValor(const QString& archivo, const QString& seccion, const QString& clave, const QString& valor) {
    const QString ruta = Ruta(archivo);
    QStringList lineas = Lineas(ruta);
    // The section's keys lie after inicio and before fin, which is the next header or, for the
    // last section, the end of the file.
    int inicio = -1, fin = lineas.size();
    for (int i = 0; i < lineas.size(); ++i) {
        const QString s = Seccion(lineas[i]);
        if (s.isNull()) continue;
        if (inicio >= 0) { fin = i; break; }
        if (s.compare(seccion.trimmed(), Qt::CaseInsensitive) == 0) inicio = i;
    }
    const QString nueva = clave.trimmed() + "=" + valor;
    if (inicio < 0) {
        lineas << "[" + seccion.trimmed() + "]" << nueva;
    } else {
        bool hecho = false;
        for (int i = inicio + 1; i < fin; ++i) {
            const int igual = lineas[i].indexOf('=');
            if (igual > 0 && lineas[i].left(igual).trimmed().compare(clave.trimmed(), Qt::CaseInsensitive) == 0) {
                lineas[i] = nueva;
                hecho = true;
                break;
            }
        }
        if (!hecho) {
            // A new key goes before the blank lines that close the section: with the header at 0,
            // a key at 1, a blank at 2 and the next header at 3, it is inserted at 2.
            int donde = fin;
            while (donde > inicio + 1 && lineas[donde - 1].trimmed().isEmpty()) --donde;
            lineas.insert(donde, nueva);
        }
    }
    QString texto;
    QTextStream out(&texto);
    for (const QString& l : lineas) out << l << "\n";
    out.flush();
    // A file the disk cut short is not put in place of the old one, and the
    // operator learns that his setting was not kept.
    QString dicho;
    const bool hecho = Carpetas::GuardarArchivo(ruta, texto.toUtf8(), "No se pudo guardar el valor " + clave.trimmed() +
                                                    " en el archivo " + ruta, "EscribirValor", &dicho);
    // Raised after the save, whether or not it succeeded; after a failure a kept copy is merely
    // read once more.
    ++escrituras;
    if (!hecho) MsgBox(dicho, Estilo::Exclamacion, "Atencion");
    return hecho;
}

quint64 Escrituras() { return escrituras.load(); }

} // namespace ArchivoIni
