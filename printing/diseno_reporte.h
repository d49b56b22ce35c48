#pragma once
// Report layouts: our own small JSON format (see reports/formatos/FORMATO.md).
// A layout names a query, its bands (report header, page header, groups,
// detail, report footer, page footer) and the elements each band prints.
// Measures are millimetres from the band's top-left corner.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace Reportes {

// Raised for a layout that cannot be found or read, and for a report that
// cannot be produced.
class ErrorReporte : public std::runtime_error {
public:
    explicit ErrorReporte(const QString& texto) : std::runtime_error(texto.toStdString()) {}
};

enum class Alineacion { Izquierda, Centro, Derecha };

struct EstiloTexto {
    double puntos = 0; // 0: the layout's size
    bool negrita = false;
    bool cursiva = false;
};

struct Elemento {
    enum class Tipo { Texto, Linea, Recuadro, Suma, Subreporte, Imagen };
    Tipo tipo = Tipo::Texto;
    double x = 0, y = 0, ancho = 0, alto = 0;
    QString texto;          // Texto: with {FIELD}, {FIELD:format}, {@FORMULA}, {#PAGINA}, {#PAGINAS}, {#HOY}
    QString campo;          // Suma: the field summed
    QString formato;        // Suma: format of the total
    QString reporte;        // Subreporte: layout name
    QStringList parametros; // Subreporte: fields of the current row bound to its query, in order
    Alineacion alineacion = Alineacion::Izquierda;
    EstiloTexto estilo;
    double grosor = 0.2;    // Linea, Recuadro: pen width in mm
    bool ajustar = false;   // Texto: wraps in its box instead of cutting
    QString si;             // printed only when: "FIELD" not empty, "FIELD=A|B", "FIELD!=A|B"
};

struct Banda {
    double alto = 0;
    QList<Elemento> elementos;
    bool Vacia() const { return alto <= 0 && elementos.isEmpty(); }
};

struct Grupo {
    QString campo;
    Banda encabezado, pie;
    // Keep together: a group that fits on a page starts on a new page rather
    // than being cut; one that does not fit repeats its header, marked with
    // `continuacion`, at the top of every page it runs on to.
    bool juntos = false;
    QString continuacion = QString::fromUtf8("(continuación)");
};

struct Diseno {
    QString nombre;
    double ancho = 210, alto = 297; // page in mm; alto 0: a roll as long as the content
    double margenIzquierdo = 10, margenDerecho = 10, margenSuperior = 10, margenInferior = 10;
    QString fuente = "DejaVu Sans";
    double puntos = 9;
    QString consulta;               // SELECT with {SELECCION} where the bound filter goes
    Banda encabezado, encabezadoPagina, detalle, pie, piePagina;
    QList<Grupo> grupos;            // outermost first
    QString sinDatos;               // printed in place of the detail when there are no rows
    // Detail band by the value of a field (trimmed, any case); "*" is the
    // band of the other values; without a band for a value, `detalle`.
    QString campoDetalle;
    QHash<QString, Banda> detallesPorValor;
    const Banda& DetallePara(const QString& valor) const {
        if (campoDetalle.isEmpty()) return detalle;
        auto it = detallesPorValor.constFind(valor.trimmed().toUpper());
        if (it != detallesPorValor.constEnd()) return *it;
        it = detallesPorValor.constFind("*");
        return it != detallesPorValor.constEnd() ? *it : detalle;
    }
};

Diseno LeerDiseno(const QByteArray& json, const QString& nombre);
// Finds "<nombre>.json" (any case; a ".rpt" or ".json" ending is dropped) in
// the folder, else among the layouts built into the program. A name with a
// path in it is refused.
Diseno CargarDiseno(const QString& nombre, const QString& carpeta);
// A layout file named by its path (a file of a folder or a built-in ":/..." one).
Diseno CargarDisenoArchivo(const QString& ruta);
// Plain text of a rich text (RTF); any other text comes back unchanged.
QString TextoDeRtf(const QString& texto);

} // namespace Reportes
