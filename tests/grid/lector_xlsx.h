/*
 * Each reader opens the .xlsx again through EntradaZip, which finds one part in the zip's central
 * directory and unpacks it in memory, and then streams that part as XML. Nothing is kept between
 * calls, so the readers can run in any order. A style index taken from a cell becomes a format
 * code through FormatoEstilo. A file that cannot be opened or a part that is absent yields empty
 * bytes, and so an empty result instead of an error.
 */
#pragma once
// Reads back what the export wrote: the cells of the first sheet of an
// .xlsx (a zip of XML parts), keyed by reference ("B3").

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QXmlStreamReader>
#include <zlib.h>

struct CeldaXlsx {
    QString tipo;     // "n" number, "s" shared, "inlineStr", "str" ...
    QString valor;    // <v> or the inline text
    QString formula;  // <f>
    // Position in the cellXfs list, not a number format id; 0 also when the cell has no "s"
    // attribute.
    int estilo = 0;
};

inline QByteArray EntradaZip(const QString& ruta, const QString& nombre) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray z = f.readAll();
    // Zip integers are little-endian: bytes 34 12 give 0x1234. The uchar cast stops bytes above 7F
    // from being sign-extended.
    auto u16 = [&](qsizetype p) { return quint16(uchar(z[p]) | uchar(z[p + 1]) << 8); };
    auto u32 = [&](qsizetype p) { return quint32(u16(p)) | quint32(u16(p + 2)) << 16; };
    // The end record follows the entries, so the search runs backwards; it holds the entry count
    // and where the central directory starts.
    qsizetype fin = z.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (fin < 0) return {};
    const int n = u16(fin + 10);
    qsizetype p = u32(fin + 16);
    for (int i = 0; i < n; ++i) {
        const quint16 metodo = u16(p + 10);
        const quint32 comprimido = u32(p + 20), tamano = u32(p + 24);
        const int largoNombre = u16(p + 28), extra = u16(p + 30), comentario = u16(p + 32);
        const quint32 local = u32(p + 42);
        const QString n2 = QString::fromUtf8(z.mid(p + 46, largoNombre));
        if (n2 == nombre) {
            // The local header has its own name and extra lengths, and its extra may differ from
            // the central one. With local 100, a 20-byte name and no extra, the data starts at
            // 150.
            const qsizetype datos = local + 30 + u16(local + 26) + u16(local + 28);
            const QByteArray crudo = z.mid(datos, comprimido);
            if (metodo == 0) return crudo;
            QByteArray salida(int(tamano), '\0');
            z_stream s{};
            // Negative window bits mean raw deflate, since zip entries carry no zlib header.
            inflateInit2(&s, -MAX_WBITS);
            s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(crudo.data()));
            s.avail_in = uInt(crudo.size());
            s.next_out = reinterpret_cast<Bytef*>(salida.data());
            s.avail_out = uInt(salida.size());
            inflate(&s, Z_FINISH);
            inflateEnd(&s);
            return salida;
        }
        p += 46 + largoNombre + extra + comentario;
    }
    return {};
}

inline QHash<QString, CeldaXlsx> CeldasXlsx(const QString& ruta) {
    QHash<QString, CeldaXlsx> celdas;
    QStringList compartidas;
    {
        QXmlStreamReader x(EntradaZip(ruta, "xl/sharedStrings.xml"));
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"t") compartidas << x.readElementText();
    }
    QXmlStreamReader x(EntradaZip(ruta, "xl/worksheets/sheet1.xml"));
    QString ref;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == u"c") {
            ref = x.attributes().value("r").toString();
            // A cell without "t" leaves tipo empty, not "n".
            celdas[ref].tipo = x.attributes().value("t").toString();
            celdas[ref].estilo = x.attributes().value("s").toInt();
        } else if (x.name() == u"v") {
            QString v = x.readElementText();
            // A shared cell stores a 0-based index: "2" takes the third string.
            if (celdas[ref].tipo == "s") v = compartidas.value(v.toInt());
            celdas[ref].valor = v;
        } else if (x.name() == u"f") {
            celdas[ref].formula = x.readElementText();
        } else if (x.name() == u"t") {
            celdas[ref].valor = x.readElementText();
        }
    }
    return celdas;
}

// The number format of a style index, from styles.xml ("" general).
inline QString FormatoEstilo(const QString& ruta, int estilo) {
    QXmlStreamReader x(EntradaZip(ruta, "xl/styles.xml"));
    // Format 14 is built in, so styles.xml need not declare it.
    QHash<int, QString> formatos{{14, "m/d/yyyy"}};
    QList<int> xfs;
    // cellStyleXfs also contains xf elements; counting them would shift every style index.
    bool enCellXfs = false;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (x.name() == u"numFmt")
                formatos[x.attributes().value("numFmtId").toInt()] = x.attributes().value("formatCode").toString();
            else if (x.name() == u"cellXfs") enCellXfs = true;
            else if (enCellXfs && x.name() == u"xf") xfs << x.attributes().value("numFmtId").toInt();
        } else if (t == QXmlStreamReader::EndElement && x.name() == u"cellXfs") {
            enCellXfs = false;
        }
    }
    return formatos.value(xfs.value(estilo));
}

// Column widths of the first sheet (characters) by 0-based column; columns
// without a <col> entry are missing.
inline QHash<int, double> AnchosXlsx(const QString& ruta) {
    QHash<int, double> anchos;
    QXmlStreamReader x(EntradaZip(ruta, "xl/worksheets/sheet1.xml"));
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement || x.name() != u"col") continue;
        const int desde = x.attributes().value("min").toInt(), hasta = x.attributes().value("max").toInt();
        // min and max are 1-based and inclusive: 2 to 4 fills keys 1, 2 and 3.
        for (int c = desde; c <= hasta; ++c) anchos[c - 1] = x.attributes().value("width").toDouble();
    }
    return anchos;
}
