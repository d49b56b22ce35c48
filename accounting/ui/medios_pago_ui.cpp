/*
 * Lays out the payment grid from a table of columns and runs the exchange-rate prompt in a local
 * dialog. Both hand their fallible work to EjecutarPaso as lambdas, and a step that ends
 * Abandonado ends the function: the grid then stays as far as it got, and the prompt returns
 * false. The caller's four texts are written only after the dialog was accepted, so every earlier
 * return leaves them as they came.
 */
#include "medios_pago_ui.h"

#include "comun_p.h"
#include "cotizaciones.h"
#include "frmcotiz.h"
#include "importe_tecleado.h"
#include "registro_errores.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

namespace ast {

namespace {

// indice is the grid column a row fills, not its place in the table: the third row, "Serie", goes
// to column 4. A width of 0 hides the column.
struct ColumnaMP {
    int indice;
    const char* titulo;
    int ancha, angosta; // runs of "X"
};

// In the order the grid is laid out.
const ColumnaMP kColumnas[] = {
    {0, "Cpte", 6, 6},           {1, "Descripción", 23, 23}, {4, "Serie", 4, 4},
    {5, "Numero", 8, 5},         {6, "Vencimiento", 10, 7},  {7, "Importe", 14, 14},
    {2, "Cod.Bco.", 6, 4},       {3, "Banco", 16, 4},        {8, "Clearing", 6, 3},
    {9, "SocioNro", 0, 0},       {10, "CuponNro", 0, 0},     {11, "Cuotas", 0, 0},
    {12, "Autorizacion/Bco.Destino", 21, 21},                {13, "Observaciones", 0, 0},
    {14, "AuxCuentaOrigen", 0, 0}, {15, "AuxMedioDePago", 0, 0}, {16, "Moneda", 0, 0},
    {17, "Cotizacion", 0, 0},
};

} // namespace

void InicializaGridsMP(QTableWidget& grilla, const QWidget& formulario) {
    int paso = 0;
    // A lambda, not a string, so each step reports the value paso has at that moment.
    auto rutina = [&] { return "InicializaGridsMP NroErr% = " + QString::number(paso); };
    const int dpi = grilla.logicalDpiX() > 0 ? grilla.logicalDpiX() : 96;
    // Pixels are turned into twips, 1440 to the inch. At 96 dpi one pixel is 15 twips, so 533
    // pixels (7995) take the narrow widths and 534 (8010) the wide ones.
    const bool ancha = grilla.width() * 1440.0 / dpi > 8000;
    if (EjecutarPaso(rutina(), [&] {
            grilla.clear();
            // The columns must exist before the loop below, because QTableWidget ignores a header
            // item set on a column it does not have.
            grilla.setColumnCount(18);
            grilla.setRowCount(1);
        }) == Desenlace::Abandonado)
        return;
    paso = 1;
    const QFontMetrics fm(formulario.font());
    const int n = int(std::size(kColumnas));
    for (int i = 0; i < n; ++i) {
        const ColumnaMP& col = kColumnas[i];
        if (EjecutarPaso(rutina(), [&] {
                const int equis = ancha ? col.ancha : col.angosta;
                grilla.setHorizontalHeaderItem(col.indice, new QTableWidgetItem(QString::fromUtf8(col.titulo)));
                if (equis == 0) {
                    grilla.setColumnWidth(col.indice, 0);
                    grilla.setColumnHidden(col.indice, true);
                } else {
                    grilla.setColumnHidden(col.indice, false);
                    grilla.setColumnWidth(col.indice, fm.horizontalAdvance(QString(equis, 'X')));
                }
            }) == Desenlace::Abandonado)
            return;
        // Not raised after the last row, so paso runs from 1 to 18 over the columns, with 0 for
        // the clearing step.
        if (i < n - 1) ++paso;
    }
}

bool PideCotizacion(QString& moneda, QString& cotizacion, QString& cantidad, QString& importe,
                    const QString& fechaAsiento) {
    const QString rutina = "PideCotizacion";
    FrmCotiz dialogo;
    dialogo.TxtCantidad->setText(cantidad);
    dialogo.txtImporte->setText(importe);
    // Currency "2" selects entry 1. Text that is not a number converts to 0 and gives -1, which
    // leaves the combo with nothing selected.
    const int indice = moneda.trimmed().toInt() - 1;
    dialogo.CmbMoneda->setCurrentIndex(indice);
    if (EjecutarPaso(rutina, [&] {
            const QDate fecha = detalle::LeerFecha(fechaAsiento);
            if (!fecha.isValid())
                throw ErrorBaseDatos(ErrorApp{13, "No coinciden los tipos: " + fechaAsiento, rutina});
            dialogo.FechaAsiento = fecha;
        }) == Desenlace::Abandonado)
        return false;
    dialogo.CmbMoneda->setCurrentIndex(indice);
    dialogo.CmbMoneda->setEnabled(false);
    if (EjecutarPaso(rutina, [&] {
            // ObtieneCotizacion gets copies, so the caller's moneda stays untouched whatever it
            // does to its arguments.
            QString numero = moneda, fecha = fechaAsiento;
            QString tasa = detalle::Decimal(ObtieneCotizacion(numero, fecha).TextoSql());
            // Three decimals after a dot read two ways to the dialog's reading
            // of typed amounts ("1100.125"): written with the decimal comma.
            if (!NumeroAmbiguo(tasa).isEmpty()) tasa.replace('.', ',');
            dialogo.TxtCotiz->setText(tasa);
        }) == Desenlace::Abandonado)
        return false;
    dialogo.exec();
    // Cancel hands nothing back: a rate or amount typed and then cancelled
    // is no rate taken, and the row keeps what it held.
    if (dialogo.Cancelar || dialogo.result() != QDialog::Accepted) return false;
    cantidad = dialogo.TxtCantidad->text();
    cotizacion = dialogo.TxtCotiz->text();
    importe = dialogo.txtImporte->text();
    moneda = QString::number(dialogo.CmbMoneda->currentIndex() + 1);
    return true;
}

} // namespace ast
