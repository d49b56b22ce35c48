// The user's commands: page buttons and keys, page size, search,
// refresh and sort.

#include "xqdbgrid.h"

#include "busqueda_contiene.h"
#include "dialogos.h"
#include "formatos.h"
#include "registro_errores.h"
#include "xqdbgrid_comun.h"

#include <QComboBox>
#include <QLineEdit>

using namespace GrillaComun;

// ---------------------------------------------------------------------------
// Commands

void XqDbGrid::PrimeraPagina() {
    // The page moves only set paginaActual_. MostrarPagina then moves cboPagSelect, and the index
    // change runs AlElegirPagina, which reads the page through CargarGrid.
    if (paginaActual_ > 1) { paginaActual_ = 1; MostrarPagina(); }
}
void XqDbGrid::PaginaAnterior() {
    if (paginaActual_ > 1) { --paginaActual_; MostrarPagina(); }
}
void XqDbGrid::PaginaSiguiente() {
    // A pending count is settled first: until it is, ultimaPagina_ equals the page on screen, so
    // on page 1 the test would be 1 < 1 and the button would do nothing.
    CompletarCuenta();
    if (paginaActual_ < ultimaPagina_) { ++paginaActual_; MostrarPagina(); }
}
void XqDbGrid::UltimaPaginaCmd() {
    CompletarCuenta();
    if (paginaActual_ < ultimaPagina_) { paginaActual_ = ultimaPagina_; MostrarPagina(); }
}

bool XqDbGrid::TeclaGrilla(int& codigo, int& shift) {
    // The host hears the key before it is handled. The tests below use the code it leaves behind,
    // and a zero ends in case 0 as a key already dealt with.
    emit MSFlexGridKeyDown(codigo, shift);
    if (codigo == 39 || codigo == 37) {
        // The arrow starts from a column that can be seen: a narrow one
        // (20 twips or less) gives way to the next wider one that way.
        const int paso = codigo == 39 ? 1 : -1;
        const int actual = MsFlexGrid->Col();
        // The scan begins at the current column, so a wide one stops it at once and nothing moves.
        // With widths 10, 0 and 900 from column 2 rightwards, column 4 is chosen; if no wider
        // column lies that way, the selection stays.
        for (int c = actual; c >= 0 && c < MsFlexGrid->Cols(); c += paso)
            if (MsFlexGrid->ColWidth(c) > 20) {
                if (c != actual) MsFlexGrid->SetCol(c);
                break;
            }
        PintarCeldaActual(true);
        emit MsFlexGridEnterCell();
        return false;
    }
    switch (codigo) {
    case 0: return true;
    case 34: PaginaSiguiente(); return true;
    case 33: PaginaAnterior(); return true;
    case 40:
        pulsacionesArriba_ = 0;
        // Turning the page takes two presses on the last row: the first sets the counter to 1 and
        // the second calls PaginaSiguiente. Rows() includes the header, so with 21 rows the last
        // one is 20. The opposite arrow clears the counter.
        if (MsFlexGrid->Rows() == MsFlexGrid->Row() + 1) {
            if (pulsacionesAbajo_ == 1) { PaginaSiguiente(); pulsacionesAbajo_ = 0; return true; }
            ++pulsacionesAbajo_;
        }
        return false;
    case 38:
        pulsacionesAbajo_ = 0;
        // Row 0 is the header, so row 1 is the top of the page; the same two presses lead to the
        // previous page.
        if (MsFlexGrid->Row() == 1) {
            if (pulsacionesArriba_ == 1) { PaginaAnterior(); pulsacionesArriba_ = 0; return true; }
            ++pulsacionesArriba_;
        }
        return false;
    default: return false;
    }
}

// Highlights the current cell on entering and puts it back to plain white on leaving. It works on
// whichever cell is current at the time of the call, and a failure to paint is swallowed so that
// navigation goes on.
void XqDbGrid::PintarCeldaActual(bool entrar) {
    if (!pPintaFilaSel || MsFlexGrid->Row() < 1) return;
    try {
        MsFlexGrid->SetCellBackColor(entrar ? QColor(0, 255, 255) : QColor(255, 255, 255));
        MsFlexGrid->SetCellFontBold(entrar);
    } catch (const std::exception&) {
    }
}

void XqDbGrid::ElegirTamanoPagina(const QString& texto) {
    // Leading zeros hold no value: "0007" is 7, however many zeros come first.
    static const QRegularExpression digitos(R"(^\s*0*(\d+))");
    const auto m = digitos.match(texto);
    // Nine digits at most are converted, so the number cannot overflow: "12345678901" is read as
    // 123456789 and then limited to 2000. Text without leading digits gives 0 and ends as 1.
    const qint64 v = m.hasMatch() ? m.captured(1).left(9).toLongLong() : 0;
    if (v < 1) {
        MsgBox("El tamaño de la página en registos no puede ser menor a 1 por página.", Estilo::Informacion, kTitulo);
        pageSize_ = 1;
    } else if (v > 2000) {
        MsgBox("El tamaño de la página en registros no puede superar los 2000 por página.", Estilo::Informacion, kTitulo);
        pageSize_ = 2000;
    } else {
        pageSize_ = int(v);
    }
    cancelarCarga_ = false;
    // A valid count is kept and only the pages are worked out again: 95 rows at 20 per page make
    // (95 + 19) / 20 = 5 pages, so a user on page 8 lands on page 5.
    CargarPaginas();
    MsFlexGrid->setFocus();
}

void XqDbGrid::Buscar(const QString& texto) {
    txtBuscar->setText(texto);
    BuscarTexto();
}

void XqDbGrid::BuscarTexto() {
    QString s = txtBuscar->text().trimmed();
    if (s.isEmpty() || s == kPrompt) {
        bool ok = false;
        s = Dialogos().Entrada(QStringLiteral("Campo seleccionado: ") + CboFiltroCampo->currentText() +
                                   QStringLiteral("\r\nIngrese el texto que desea buscar para el campo seleccionado: "),
                               kTitulo, QString(), &ok);
        if (!ok) s.clear();
    }
    const bool todos = CboFiltroCampo->currentText().compare(QLatin1String("Todos"), Qt::CaseInsensitive) == 0 ||
                       CboFiltroCampo->currentIndex() < 0;
    // This search stays within the loaded page and does not query the database. It does not stop
    // at the first hit: matching cells are coloured and the selection ends on the last one.
    if (find_ == 1) {
        ModeloFlex* m = MsFlexGrid->Modelo();
        QVector<int> columnas;
        if (todos) {
            for (int c = 1; c < m->Columnas(); ++c) columnas << c;
        } else {
            for (int c = 1; c < m->Columnas(); ++c)
                if (m->Celda(0, c).texto.compare(CboFiltroCampo->currentText(), Qt::CaseInsensitive) == 0) {
                    columnas << c;
                    break;
                }
        }
        // An empty cell holds no text to find, not even an empty answer.
        for (int r = 1; r < m->Filas(); ++r)
            for (int c : columnas)
                if (!m->Celda(r, c).texto.isEmpty() && m->Celda(r, c).texto.contains(s, Qt::CaseInsensitive)) {
                    m->CeldaEditable(r, c).fondo = QColor(192, 232, 232);
                    m->Cambiada(r, c);
                    MsFlexGrid->SetRow(r);
                    MsFlexGrid->SetCol(c);
                }
    } else if (!s.trimmed().isEmpty()) {
        // A text the database cannot take, or too costly a pattern, is refused here.
        const QString motivo = TextoBuscadoNoValido(s);
        if (!motivo.isEmpty()) {
            MsgBox(motivo, Estilo::Informacion, kTitulo);
            txtBuscar->setText(kPrompt);
            return;
        }
        const QDate fecha = ConsultaGrilla::LeerFecha(s);
        FiltroGrilla condicion;
        if (!todos) {
            const int i = consulta_.IndiceColumna(CboFiltroCampo->currentText());
            if (i < 0) return;
            if (consulta_.Columnas()[i].tipo == TipoColumna::Fecha) {
                if (!fecha.isValid()) {
                    MsgBox("Debe Ingresar un Formato de Fecha Válido.", Estilo::Informacion, kTitulo);
                    return;
                }
                condicion = consulta_.CondicionFecha(i, fecha);
            } else {
                condicion = consulta_.CondicionTexto(i, s);
            }
        } else {
            QVector<int> columnas;
            // Grid columns are translated to query indexes, so the search covers the columns on
            // view and not the ones the user left out; column 0, the row number, is skipped.
            for (int c = 1; c < MsFlexGrid->Cols(); ++c) columnas << IndiceConsulta(c);
            condicion = consulta_.CondicionTodas(columnas, s);
        }
        // The new condition joins the earlier ones instead of replacing them, so the old filter is
        // copied first to be restored if the load fails. Finding no rows is not a failure:
        // CargarPaginas then drops the whole filter itself.
        const FiltroGrilla anterior = filtro_;
        filtro_.Agregar(condicion);
        cuentaValida_ = false;
        cancelarCarga_ = false;
        CargarPaginas();
        if (cargaFallida_) {
            // A search the database refused leaves the grid as it was.
            filtro_ = anterior;
            cuentaValida_ = false;
            CargarPaginas();
        }
    } else {
        // Nothing to look for: the rows are counted and the page read again.
        cuentaValida_ = false;
        cancelarCarga_ = false;
        CargarPaginas();
    }
    txtBuscar->setText(kPrompt);
}

// Drops the accumulated searches and recounts, but keeps the order and the page number, which
// CargarPaginas clamps if the view has shrunk.
void XqDbGrid::Actualizar() {
    filtro_ = FiltroGrilla();
    cuentaValida_ = false;
    cantidadRegistros_ = 0;
    cancelarCarga_ = false;
    CargarPaginas();
}

// Sorting changes neither the count nor the page list, so CargarGrid is called directly and
// rereads the same page; ArmarOrderBy takes the column from the grid's current cell.
void XqDbGrid::ImgOrdenAsc_Click() {
    ordenSent_ = 1;
    CargarGrid();
}

void XqDbGrid::ImgOrdenDesc_Click() {
    ordenSent_ = 2;
    CargarGrid();
}

void XqDbGrid::ImgOrdenN_Click() {
    // Zero makes OrdenParaCarga return an empty list, and ArmarOrderBy forgets the columns chosen
    // so far.
    ordenSent_ = 0;
    CargarGrid();
}
