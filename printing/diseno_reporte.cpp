/*
 * Turns JSON report layouts into Diseno values and, separately, strips RTF markup from texts.
 * CargarDiseno resolves a report name to a file and CargarDisenoArchivo takes a path; both pass
 * the bytes to LeerDiseno, which fills page, query, bands and groups by way of LeerBanda and
 * LeerElemento. Absent members mostly take a default, while bad JSON, an unknown element type, an
 * empty query or a page without measures raises ErrorReporte. TextoDeRtf uses none of this, and
 * nothing is kept between calls.
 */
#include "diseno_reporte.h"

#include "carpetas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Reportes {

namespace {

Alineacion LeerAlineacion(const QString& s) {
    const QString a = s.trimmed().toLower();
    if (a == "derecha") return Alineacion::Derecha;
    if (a == "centro") return Alineacion::Centro;
    return Alineacion::Izquierda;
}

Elemento LeerElemento(const QJsonObject& o, const QString& nombre) {
    Elemento e;
    // An element without "tipo" is a text. An unknown type stops the whole layout instead of
    // dropping the element from the print.
    const QString tipo = o.value("tipo").toString("texto").toLower();
    if (tipo == "texto") e.tipo = Elemento::Tipo::Texto;
    else if (tipo == "linea") e.tipo = Elemento::Tipo::Linea;
    else if (tipo == "recuadro") e.tipo = Elemento::Tipo::Recuadro;
    else if (tipo == "suma") e.tipo = Elemento::Tipo::Suma;
    else if (tipo == "subreporte") e.tipo = Elemento::Tipo::Subreporte;
    else if (tipo == "imagen") e.tipo = Elemento::Tipo::Imagen;
    else throw ErrorReporte("El reporte " + nombre + " tiene un elemento de tipo desconocido: " + tipo);
    e.x = o.value("x").toDouble();
    e.y = o.value("y").toDouble();
    e.ancho = o.value("ancho").toDouble();
    // A line without a height stays at 0, so it is horizontal; other elements get a box 4 mm high.
    e.alto = o.value("alto").toDouble(e.tipo == Elemento::Tipo::Linea ? 0 : 4);
    e.texto = o.value("texto").toString();
    e.campo = o.value("campo").toString();
    e.formato = o.value("formato").toString();
    e.reporte = o.value("reporte").toString();
    for (const auto& p : o.value("parametros").toArray()) e.parametros << p.toString();
    e.alineacion = LeerAlineacion(o.value("alineacion").toString());
    e.estilo.puntos = o.value("puntos").toDouble(0);
    e.estilo.negrita = o.value("negrita").toBool(false);
    e.estilo.cursiva = o.value("cursiva").toBool(false);
    e.grosor = o.value("grosor").toDouble(0.2);
    e.ajustar = o.value("ajustar").toBool(false);
    e.si = o.value("si").toString();
    return e;
}

Banda LeerBanda(const QJsonValue& v, const QString& nombre) {
    Banda b;
    // An absent band arrives here as an undefined value and gives an empty band, so each band is
    // optional in the layout.
    if (!v.isObject()) return b;
    const QJsonObject o = v.toObject();
    b.alto = o.value("alto").toDouble();
    for (const auto& e : o.value("elementos").toArray()) b.elementos << LeerElemento(e.toObject(), nombre);
    return b;
}

QString SinExtension(QString nombre) {
    nombre = nombre.trimmed();
    // The endings are tried in this order, once each: "ventas.json.rpt" loses both, while
    // "ventas.rpt.json" becomes "ventas.rpt".
    for (const char* ext : {".rpt", ".json"})
        if (nombre.endsWith(ext, Qt::CaseInsensitive)) nombre.chop(int(qstrlen(ext)));
    return nombre;
}

QString BuscarEn(const QString& carpeta, const QString& archivo) {
    // QDir takes an empty path as the working directory, so without this check a blank folder
    // would search there.
    if (carpeta.isEmpty()) return QString();
    QDir dir(carpeta);
    if (!dir.exists()) return QString();
    // The folder is listed and compared name by name because opening the file directly would
    // depend on the case of the name on some file systems. The first match wins.
    for (const QString& f : dir.entryList({"*.json"}, QDir::Files))
        if (f.compare(archivo, Qt::CaseInsensitive) == 0) return dir.filePath(f);
    return QString();
}

} // namespace

Diseno LeerDiseno(const QByteArray& json, const QString& nombre) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // Broken JSON gives a null document; a valid array gives a document that is no object. Both
    // stop here, each with its own technical cause.
    if (doc.isNull() || !doc.isObject())
        throw ErrorReporte(Carpetas::DichoAlOperador(
            "El reporte " + nombre + " no se puede leer",
            QString::fromUtf8("su diseño no está bien escrito (posición %1)").arg(error.offset),
            doc.isNull() ? error.errorString() : QStringLiteral("not a JSON object"), "LeerDiseno"));
    const QJsonObject o = doc.object();
    Diseno d;
    d.nombre = o.value("nombre").toString(nombre);
    const QJsonObject pagina = o.value("pagina").toObject();
    d.ancho = pagina.value("ancho").toDouble(210);
    d.alto = pagina.value("alto").toDouble(297);
    const QJsonArray m = pagina.value("margenes").toArray();
    // The order is top, right, bottom, left: [5, 10, 15, 20] gives a left margin of 20 mm. With
    // any other count the defaults of Diseno stay.
    if (m.size() == 4) {
        d.margenSuperior = m[0].toDouble();
        d.margenDerecho = m[1].toDouble();
        d.margenInferior = m[2].toDouble();
        d.margenIzquierdo = m[3].toDouble();
    }
    d.fuente = o.value("fuente").toString("DejaVu Sans");
    d.puntos = o.value("puntos").toDouble(9);
    d.consulta = o.value("consulta").toString();
    // A long query may be written as an array of strings. They are joined with a space, so words
    // at the end of one piece and the start of the next do not run together.
    if (o.value("consulta").isArray()) {
        QStringList partes;
        for (const auto& p : o.value("consulta").toArray()) partes << p.toString();
        d.consulta = partes.join(' ');
    }
    if (d.consulta.trimmed().isEmpty()) throw ErrorReporte("El reporte " + nombre + " no tiene consulta");
    d.sinDatos = o.value("sinDatos").toString();
    const QJsonObject bandas = o.value("bandas").toObject();
    d.encabezado = LeerBanda(bandas.value("encabezado"), nombre);
    d.encabezadoPagina = LeerBanda(bandas.value("encabezadoPagina"), nombre);
    d.detalle = LeerBanda(bandas.value("detalle"), nombre);
    d.pie = LeerBanda(bandas.value("pie"), nombre);
    d.piePagina = LeerBanda(bandas.value("piePagina"), nombre);
    const QJsonObject porValor = o.value("detallePor").toObject();
    if (!porValor.isEmpty()) {
        d.campoDetalle = porValor.value("campo").toString().trimmed();
        const QJsonObject bs = porValor.value("bandas").toObject();
        // Keys are trimmed and upper-cased just as DetallePara does with the value it looks up;
        // change one and the other must follow. Keys that become equal this way keep only the last
        // band read.
        for (auto it = bs.begin(); it != bs.end(); ++it)
            d.detallesPorValor.insert(it.key().trimmed().toUpper(), LeerBanda(it.value(), nombre));
    }
    for (const auto& g : o.value("grupos").toArray()) {
        const QJsonObject go = g.toObject();
        Grupo grupo;
        grupo.campo = go.value("campo").toString();
        grupo.encabezado = LeerBanda(go.value("encabezado"), nombre);
        grupo.pie = LeerBanda(go.value("pie"), nombre);
        grupo.juntos = go.value("juntos").toBool(false);
        // The default passed is the group's own initial text, so an absent member leaves it as it
        // was.
        grupo.continuacion = go.value("continuacion").toString(grupo.continuacion);
        d.grupos << grupo;
    }
    // A height of 0 passes, since it means a roll; the width has no such meaning and must be
    // positive.
    if (d.ancho <= 0 || d.alto < 0) throw ErrorReporte("El reporte " + nombre + " tiene una pagina sin medidas");
    return d;
}

Diseno CargarDiseno(const QString& nombreDado, const QString& carpeta) {
    const QString nombre = SinExtension(nombreDado);
    // Checked after the ending is dropped, so ".json" alone counts as empty. Refusing separators
    // and ".." keeps the look-up to names directly inside the two places searched below.
    if (nombre.isEmpty() || nombre.contains('/') || nombre.contains('\\') || nombre.contains(".."))
        throw ErrorReporte("Nombre de reporte no valido: " + nombreDado);
    const QString archivo = nombre + ".json";
    QString ruta = BuscarEn(carpeta, archivo);
    // The given folder goes first, so a layout there replaces the built-in one of the same name.
    if (ruta.isEmpty()) ruta = BuscarEn(":/formatos", archivo);
    if (ruta.isEmpty()) throw ErrorReporte("No se encuentra el reporte " + nombre);
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) throw ErrorReporte("No se puede abrir el reporte " + ruta);
    return LeerDiseno(f.readAll(), nombre);
}

Diseno CargarDisenoArchivo(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) throw ErrorReporte("No se puede abrir el reporte " + ruta);
    // Only the last suffix goes: "factura.a.json" is named "factura.a".
    QString nombre = QFileInfo(ruta).completeBaseName();
    return LeerDiseno(f.readAll(), nombre);
}

// Reads the text in one pass, tracking the depth of braces and whether the current group is
// hidden. Text without the RTF opening returns as given, with its outer blanks.
QString TextoDeRtf(const QString& texto) {
    const QString t = texto.trimmed();
    if (!t.startsWith("{\\rtf", Qt::CaseInsensitive)) return texto;
    QString r;
    int nivel = 0;
    int saltarDesde = -1; // level of a group whose text is not shown (font table, colours ...)
    for (int i = 0; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch == '{') {
            ++nivel;
            // Only looked at while nothing is hidden, so groups nested in a hidden one cannot
            // overwrite the level at which it ends.
            if (saltarDesde < 0 && i + 1 < t.size() && t[i + 1] == '\\') {
                static const char* destinos[] = {"\\fonttbl", "\\colortbl", "\\stylesheet", "\\info", "\\*", "\\pict"};
                for (const char* dst : destinos)
                    if (t.mid(i + 1, int(qstrlen(dst))) == QLatin1String(dst)) saltarDesde = nivel;
            }
            continue;
        }
        if (ch == '}') {
            // Compared before the level drops, because the group was marked with its level after
            // opening. In {\rtf1{\fonttbl{\f0 Arial;}}Hola} hiding starts at level 2, the font's
            // brace closes level 3 without effect, the next closes 2, and "Hola" is kept.
            if (saltarDesde == nivel) saltarDesde = -1;
            --nivel;
            continue;
        }
        if (ch == '\\') {
            if (i + 1 >= t.size()) break;
            const QChar sig = t[i + 1];
            if (sig == '\\' || sig == '{' || sig == '}') {
                if (saltarDesde < 0) r += sig;
                ++i;
                continue;
            }
            if (sig == '\'') {
                // Two hexadecimal digits give one Latin-1 character: \'e9 is 233, "é". Adding 3
                // here and 1 in the loop passes the four characters of the escape.
                const int codigo = t.mid(i + 2, 2).toInt(nullptr, 16);
                if (saltarDesde < 0) r += QString::fromLatin1(QByteArray(1, char(codigo)));
                i += 3;
                continue;
            }
            int j = i + 1;
            while (j < t.size() && t[j].isLetter()) ++j;
            const QString palabra = t.mid(i + 1, j - i - 1);
            if (palabra.isEmpty()) { // a control symbol such as \~ or \-
                ++i;
                continue;
            }
            while (j < t.size() && (t[j].isDigit() || t[j] == '-')) ++j;
            // One space after a control word only ends it and is not text; a second one would be
            // kept.
            if (j < t.size() && t[j] == ' ') ++j;
            if (saltarDesde < 0) {
                if (palabra == "par" || palabra == "line") r += '\n';
                else if (palabra == "tab") r += '\t';
            }
            // The loop adds 1, so reading resumes at j.
            i = j - 1;
            continue;
        }
        // Line breaks in the RTF source are not text; those shown come from \par and \line.
        if (ch == '\r' || ch == '\n') continue;
        if (saltarDesde < 0) r += ch;
    }
    return r.trimmed();
}

} // namespace Reportes
