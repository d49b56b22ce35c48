#pragma once
// Lays a report out: runs the layout's query with the bound selection and
// places the bands on pages. The result is a list of positioned texts and
// lines in millimetres, painted later on any device (PDF, printer, preview).

#include "diseno_reporte.h"

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

class ConexionDatos;

namespace Reportes {

struct Trazo {
    enum class Tipo { Texto, Linea, Recuadro, Imagen };
    Tipo tipo = Tipo::Texto;
    QRectF rect; // mm from the page's top-left corner; a line goes from topLeft to bottomRight
    QString texto;
    Alineacion alineacion = Alineacion::Izquierda;
    QString fuente;
    double puntos = 9;
    bool negrita = false, cursiva = false;
    double grosor = 0.2;
    bool ajustar = false;  // Texto: wrapped in its box
    // Texto that does not fit on one line: its lines as laid out, drawn from
    // the box's top one `interlinea` (mm) apart; empty for a single line.
    QStringList lineas;
    double interlinea = 0;
    QByteArray imagen;     // Imagen: the picture's bytes (PNG, JPEG ...)
};

struct Pagina {
    QSizeF tamano; // mm
    QList<Trazo> trazos;
};

struct Documento {
    QString nombre;
    QList<Pagina> paginas;
    int filas = 0; // rows of the main query
    // Every text, page by page and top to bottom, one per line.
    QString TextoPlano() const;
};

// Formulas are "NAME = 'text'" (doubled apostrophes inside); names compare
// without regard to case.
QHash<QString, QString> LeerFormulas(const QStringList& formulas);

// The font a text is measured and painted with, without ligature glyphs.
QFont FuenteDe(const Trazo& t);

// A value as printed: formats "moneda" (1.234,56), "importe" (the same, blank
// for zero), "fecha" (dd/mm/yyyy), "fechahora", "entero", a run of zeros
// ("000000": zero-filled), "rtf" (the plain text of a rich text) or none
// (the value as text).
QString Formatear(const QVariant& valor, const QString& formato);

class Maquetador {
public:
    Maquetador(ConexionDatos& c, QString carpetaReportes);
    Documento Armar(const Diseno& diseno, const QHash<QString, QString>& formulas, const QString& seleccion,
                    const QVariantList& valores);

private:
    ConexionDatos& c_;
    QString carpeta_;
};

} // namespace Reportes
