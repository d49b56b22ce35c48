// What the loaded page shows beyond its cells: widths, ordinals and the
// totals rows.

#include "xqdbgrid.h"

#include "formatos.h"
#include "moneda.h"
#include "registro_errores.h"
#include "utilidades.h"
#include "xqdbgrid_comun.h"

#include <QComboBox>
#include <QLabel>

using namespace GrillaComun;

// ---------------------------------------------------------------------------
// Ordinals, totals, widths

void XqDbGrid::AjustarColumnas() {
    // Column 0, the row numbers, keeps its width. The others are measured as a run of X's as long
    // as their longest text, header included; from 20 characters on the width is cut by 600, below
    // that it gains 500.
    for (int c = 1; c < MsFlexGrid->Cols(); ++c) {
        int l = MsFlexGrid->TextMatrix(0, c).size();
        for (int r = 0; r < MsFlexGrid->Rows(); ++r) l = std::max<int>(l, MsFlexGrid->TextMatrix(r, c).size());
        const int ancho = MsFlexGrid->AnchoTexto(QString(l, u'X'));
        MsFlexGrid->SetColWidth(c, l >= 20 ? ancho - 600 : ancho + 500);
    }
}

void XqDbGrid::SincronizarControles() {
    // setCurrentIndex() emits its signals at once, so sincronizando_ goes up before it and comes
    // down only when pageSize_ holds its starting value of 5.
    if (CboRegistros->currentText().isEmpty() && pageSize_ == 0) {
        sincronizando_ = true;
        CboRegistros->setCurrentIndex(0);
        pageSize_ = 5;
        sincronizando_ = false;
    } else {
        CboRegistros->setEditText(QString::number(pageSize_));
    }
    // Pages count from 1 and combo entries from 0. On page 5 of 3 the index becomes 2; with no
    // pages the -1 is clamped to 0. The count check keeps the clamp's upper bound from falling
    // below 0.
    if (cboPagSelect->currentIndex() < 0 && cboPagSelect->count() > 0)
        cboPagSelect->setCurrentIndex(std::clamp(ultimaPagina_ < paginaActual_ ? ultimaPagina_ - 1 : paginaActual_ - 1, 0,
                                                 cboPagSelect->count() - 1));
    if (CboFiltroCampo->currentIndex() < 0) CboFiltroCampo->setCurrentIndex(0);
    if (columnaOrden_ < MsFlexGrid->Cols()) {
        CeldaFlex& h = MsFlexGrid->Modelo()->CeldaEditable(0, columnaOrden_);
        if (ordenSent_ == 1) h.fondo = QColor(217, 246, 210);
        else if (ordenSent_ == 2) h.fondo = QColor(238, 214, 238);
        MsFlexGrid->Modelo()->Cambiada(0, columnaOrden_);
    }
    // A column of width 0 cannot be seen, so it gets room for twice its header's length: 14 X's
    // for a header of 7 letters.
    for (int i = 0; i < MsFlexGrid->Cols(); ++i)
        if (MsFlexGrid->ColWidth(i) == 0)
            MsFlexGrid->SetColWidth(i, MsFlexGrid->AnchoTexto(QString(2 * MsFlexGrid->TextMatrix(0, i).size(), u'X')));
}

void XqDbGrid::AsignarOrdinal() {
    ModeloFlex* m = MsFlexGrid->Modelo();
    const QStringList nombres = pCamposTotalizar.split(u',');
    const bool totalizar = !pCamposTotalizar.trimmed().isEmpty() || nombres.size() > 1;
    // 0 means that no header matched. The search below starts at column 1, so 0 is free for that
    // use. If two headers carry the same name, the later column is the one totalled.
    QVector<int> col(nombres.size(), 0);
    QVector<Moneda> suma(nombres.size());
    if (totalizar)
        for (int i = 1; i < m->Columnas(); ++i)
            for (int k = 0; k < nombres.size(); ++k)
                if (m->Celda(0, i).texto.compare(nombres[k], Qt::CaseInsensitive) == 0) col[k] = i;
    // Taken before the totals rows are added, with the header counted. The numbering, the row loop
    // and the record count below rely on it leaving those rows out.
    const int filas = m->Filas();
    const QColor boton = palette().color(QPalette::Button);
    bool pintar = false;
    // The row numbers are shown by the model, not written into each row.
    m->Numerar(1 + qint64(paginaActual_ - 1) * pageSize_, filas - 1);
    for (int r = 1; r < filas && (totalizar || pColorIntercalado); ++r) {
        if (totalizar)
            for (int k = 0; k < nombres.size(); ++k) {
                // A name no header carries totals nothing: not the row numbers.
                if (col[k] == 0) continue;
                CeldaFlex& c = m->CeldaEditable(r, col[k]);
                c.texto = Utilidades::AlinearDerecha(FmtMoneda(c.texto, 2, true), 15);
                // The sum reads back the text just formatted, so the total adds the amounts as the
                // cells show them.
                suma[k] += Utilidades::TextoAMoneda(c.texto);
            }
        // pintar starts false, so row 1 stays plain and rows 2, 4, 6 are painted.
        if (pColorIntercalado) {
            if (pintar) {
                for (int c = 1; c < m->Columnas(); ++c) m->CeldaEditable(r, c).fondo = boton;
                pintar = false;
            } else {
                pintar = true;
            }
        }
    }
    if (totalizar) {
        const int nueva = m->Filas();
        MsFlexGrid->SetRows(nueva + 1);
        for (int k = 0; k < nombres.size(); ++k) {
            if (col[k] == 0) continue;
            CeldaFlex& c = m->CeldaEditable(nueva, col[k]);
            c.texto = Utilidades::AlinearDerecha(FmtMoneda(suma[k].TextoSql(), 2, true), 15);
            c.fondo = QColor(255, 255, 0);
        }
        for (int c : col)
            if (c > 0) m->FijarAlineacion(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    // This comes after the totals row is in place, because TotalizadorFinal takes its amounts from
    // whatever row is last in the grid.
    if (gTotalFinal) TotalizadorFinal();
    // One past the last row number shown. Page 5 with 20 rows to a page shows 81 to 100; filas is
    // 21, so this gives 101 and column 0 gets room for 4 X's.
    const qint64 siguiente = qint64(filas) + qint64(paginaActual_ - 1) * pageSize_;
    MsFlexGrid->SetColWidth(0, MsFlexGrid->AnchoTexto(QString(QString::number(siguiente).size() + 1, u'X')));
    emit m->layoutChanged();
    if (MsFlexGrid->Row() == 0 && MsFlexGrid->Rows() > 1) MsFlexGrid->SetRow(1);
    if (isVisible()) MsFlexGrid->setFocus();
    // The page's records: neither the totals rows nor the empty row of an
    // empty result count.
    const int registros = filasPagina_ == 0 && filas == 2 ? 0 : filas - 1;
    LblTotalReg->setText(QStringLiteral("Total Reg: %1").arg(registros));
}

// Returns the first column whose header matches, ignoring case and outer spaces. No match gives
// Cols(), one past the last column, while a null grid gives 0, which is also a real column.
int XqDbGrid::IndexColGrid(const QString& titulo, FlexGrid* grid) const {
    if (!grid) return 0;
    for (int c = 0; c < grid->Cols(); ++c)
        if (grid->TextMatrix(0, c).trimmed().compare(titulo.trimmed(), Qt::CaseInsensitive) == 0) return c;
    return grid->Cols();
}

void XqDbGrid::TotalizadorFinal() {
    ModeloFlex* m = MsFlexGrid->Modelo();
    QStringList nombres;
    QStringList valores;
    int n = 0, nueva = 0;
    const QString rutina; // its failures are asked under no routine's name
    // False only when the step ends as Abandonado; after any other outcome the work goes on. A
    // return halfway leaves in the grid whatever the earlier steps wrote.
    auto paso = [&](const std::function<void()>& f) { return EjecutarPaso(rutina, f) != Desenlace::Abandonado; };
    if (!paso([&] {
            nombres = !gCamposSum.isEmpty() ? gCamposSum.split(u',')
                      : !pCamposTotalizar.isEmpty() ? pCamposTotalizar.split(u',')
                                                    : QStringList{QStringLiteral("Importe")};
            // In the order the names are given: "A,B" with "-" is A - B
            // wherever the columns stand.
            for (const QString& nom : nombres)
                for (int c = 0; c < m->Columnas(); ++c)
                    if (nom.compare(m->Celda(0, c).texto, Qt::CaseInsensitive) == 0)
                        valores << Utilidades::TextoAMoneda(m->Celda(m->Filas() - 1, c).texto).TextoSql();
            if (valores.isEmpty()) throw std::runtime_error("Ninguna columna para totalizar");
        }))
        return;
    // These defaults are stored in the fields themselves, so they still hold at the next load. A
    // colour of 0 counts as not set.
    if (gColorTot == 0) gColorTot = 0xFFFF00;
    if (gOperacion.isEmpty()) gOperacion = QStringLiteral("+");
    if (gColumnaTotalF.isEmpty() && m->Columnas() > 2) gColumnaTotalF = m->Celda(0, 2).texto;
    n = IndexColGrid(gColumnaTotalF, MsFlexGrid);
    nueva = m->Filas();
    MsFlexGrid->SetRows(nueva + 1);
    if (!paso([&] {
            CeldaFlex& c = m->CeldaEditable(nueva, n);
            c.fondo = ColorVb(gColorTot);
        }))
        return;
    // The cell itself holds the running result: the first value fills it and each later one is
    // applied to it. With "-", the values 100, 30 and 20 leave 100, then 70, then 50. An unknown
    // operation leaves the first value standing.
    for (const QString& v : valores) {
        if (!paso([&] {
                CeldaFlex& c = m->CeldaEditable(nueva, n);
                if (c.texto.isEmpty()) {
                    c.texto = Utilidades::TextoAMoneda(v).TextoSql();
                    return;
                }
                const Moneda t = Utilidades::TextoAMoneda(c.texto), w = Utilidades::TextoAMoneda(v);
                if (gOperacion == "+") c.texto = (t + w).TextoSql();
                else if (gOperacion == "-") c.texto = (t - w).TextoSql();
                else if (gOperacion == "*") c.texto = t.Multiplicar(w, Redondeo::MitadPar).TextoSql();
                else if (gOperacion == "/") {
                    // Tested by hand because dividing doubles by zero raises no exception; it
                    // would write an infinity or a NaN as text.
                    if (w.EsCero()) throw std::runtime_error("División por cero");
                    c.texto = QString::number(t.ADouble() / w.ADouble(), 'f', 4);
                }
            }))
            return;
    }
    // Formatted only after the last operation, so the loop above reads back plain amounts.
    paso([&] {
        CeldaFlex& c = m->CeldaEditable(nueva, n);
        c.texto = FmtMoneda(c.texto, -1, false);
    });
    if (gLeyendaTot.isEmpty()) gLeyendaTot = QStringLiteral("Saldo");
    paso([&] {
        // The legend goes to the left of the total (column 3 for a total in column 4), but to the
        // right when the total is in column 0 or 1, which keeps it off the row numbers.
        CeldaFlex& c = m->CeldaEditable(nueva, n <= 1 ? n + 1 : n - 1);
        c.texto = gLeyendaTot;
        c.fondo = ColorVb(gColorTot);
    });
    if (gPintarFila)
        for (int c = 0; c < m->Columnas(); ++c) m->CeldaEditable(nueva, c).fondo = ColorVb(gColorTot);
    emit m->layoutChanged();
}
