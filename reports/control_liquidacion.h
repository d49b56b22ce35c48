#pragma once
// The settlement control's three lists as plain rows: goods loaded on the
// route's delivery notes against goods invoiced and returned, as a summary
// by category, type and description, and in detail by voucher and by
// customer. Each cell carries its colour and weight; the form only paints.

#include "conexiondatos.h"
#include "moneda.h"

#include <QString>
#include <QVector>
#include <optional>

namespace reports {

constexpr quint32 kAzulTexto = 0x0000FF, kRojoTexto = 0xFF0000;

struct CeldaLista {
    QString texto;
    std::optional<quint32> color;  // foreground; none: the list's own
    bool negrita = false;
};
struct ColumnaLista {
    QString titulo;
    int twips;
    bool codigos = false; // codes ("   1", "000100000012A"): text, never an amount
};
struct ListaControl {
    QVector<ColumnaLista> columnas;
    QVector<QVector<CeldaLista>> filas;
    QString Texto(int fila, int celda) const { return filas.value(fila).value(celda).texto; }
};

class ControlLiquidacion {
public:
    explicit ControlLiquidacion(ConexionDatos& c) : c_(c) {}

    // As typed in the form; blank means no condition. A date text that is
    // no date throws FechaInvalida, as the database refuses it.
    QString vendedor;
    QString fecha;

    ListaControl CargarResumen();
    ListaControl CargarDetalle();
    ListaControl CargarDetalleCliente();

    // The columns each list sets before it reads anything.
    static QVector<ColumnaLista> ColumnasResumen();
    static QVector<ColumnaLista> ColumnasDetalle(bool porCliente);

private:
    struct Filtro { QString sql; QVariantList valores; };
    Filtro ArmarFiltro() const;
    // A quantity of the summary's lines that cannot be read throws
    // ValorIlegible naming it and its voucher.
    void ExigirCantidadesLegibles(const Filtro& filtro);
    ListaControl Detalle(bool porCliente);
    ConexionDatos& c_;
};

// A number cell: FmtMoneda with the given decimals and grouping, right-aligned to 12.
QString CeldaNumero(Moneda m, int decimales = 0);

} // namespace reports
