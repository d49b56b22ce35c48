#pragma once
// XqDbGrid: shows any SELECT of its host one page at a time, with search
// (the page on screen or every page), sort by the current column (one or
// several columns), ordinals, a totals row and an optional final total,
// a column chooser with per-user column sets and an Excel export.
//
// A host sets `sql`, `PrimaryKey`, `PageSize` and the display properties,
// then calls LoadXqDBGrid (again to show changed data), reads cells through
// `MsFlexGrid` and handles the signals. The form-layout saver finds the
// control by its class name and reads/sets `PageSize`, `CamposSel`, `Cols`
// and the column widths (`ColWidths`, or ColWidth/SetColWidth, in twips).

#include "columnas_grilla.h"
#include "consulta_grilla.h"
#include "contador_grilla.h"
#include "flexgrid.h"
#include "sql_grilla.h"

#include <QColor>
#include <QElapsedTimer>
#include <QVariantMap>
#include <QWidget>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class FrmCampos;

class XqDbGrid : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString ConString READ ConString WRITE setConString)
    Q_PROPERTY(QString sql READ sql WRITE setSql)
    Q_PROPERTY(QString PrimaryKey READ PrimaryKey WRITE setPrimaryKey)
    Q_PROPERTY(int Find READ Find WRITE setFind)
    Q_PROPERTY(int Order READ Order WRITE setOrder)
    Q_PROPERTY(int AlignCommandBar READ AlignCommandBar WRITE setAlignCommandBar)
    Q_PROPERTY(int AlignFilterBar READ AlignFilterBar WRITE setAlignFilterBar)
    Q_PROPERTY(int PageSize READ PageSize WRITE setPageSize)
    Q_PROPERTY(bool AnchoColFijo READ AnchoColFijo WRITE setAnchoColFijo)
    Q_PROPERTY(QString CamposSel READ CamposSel WRITE setCamposSel)
    Q_PROPERTY(QString Campos READ Campos WRITE setCampos)
    Q_PROPERTY(QString OrdinalSel READ OrdinalSel WRITE setOrdinalSel)
    Q_PROPERTY(bool Columnas READ Columnas WRITE setColumnas)
    Q_PROPERTY(bool OcultarOrdenar READ OcultarOrdenar WRITE setOcultarOrdenar)
    Q_PROPERTY(QString OrderBy READ OrderBy WRITE setOrderBy)
    Q_PROPERTY(int OrdenSent READ OrdenSent WRITE setOrdenSent)
    Q_PROPERTY(int PaginaActual READ PaginaActual)
    Q_PROPERTY(int UltimaPagina READ UltimaPagina)
    Q_PROPERTY(int FormatDate READ FormatDate WRITE setFormatDate)
    Q_PROPERTY(int Cols READ Cols)
    Q_PROPERTY(QVariantList ColWidths READ ColWidths WRITE setColWidths)

public:
    explicit XqDbGrid(QWidget* padre = nullptr);
    ~XqDbGrid() override;

    // Properties.
    QString ConString() const { return pConnString; }
    void setConString(const QString& cadena);
    QString sql() const { return sql_; }
    void setSql(const QString& s) { sql_ = s + QLatin1Char(' '); }
    QString PrimaryKey() const { return primaryKey_; }
    void setPrimaryKey(const QString& k) { primaryKey_ = k; }
    int Find() const { return find_; }
    void setFind(int v);
    int Order() const { return order_; }
    void setOrder(int v);
    int AlignCommandBar() const { return alignCommandBar_; }
    void setAlignCommandBar(int v);
    int AlignFilterBar() const { return alignFilterBar_; }
    void setAlignFilterBar(int v);
    int PageSize() const { return pageSize_; }
    void setPageSize(int v) { pageSize_ = v; }
    bool AnchoColFijo() const { return anchoColFijo_; }
    void setAnchoColFijo(bool v) { anchoColFijo_ = v; }
    QString CamposSel() const { return camposSel_; }
    void setCamposSel(const QString& v) { camposSel_ = v; }
    QString Campos() const { return campos_; }
    void setCampos(const QString& v) { campos_ = v; }
    QString OrdinalSel() const { return ordinalSel_; }
    void setOrdinalSel(const QString& v) { ordinalSel_ = v; }
    bool Columnas() const { return columnas_; }
    void setColumnas(bool v) { columnas_ = v; }
    bool OcultarOrdenar() const { return ocultarOrdenar_; }
    void setOcultarOrdenar(bool v) { ocultarOrdenar_ = v; }
    QString OrderBy() const { return orderBy_; }
    void setOrderBy(const QString& v);
    int OrdenSent() const { return ordenSent_; }
    void setOrdenSent(int v) { ordenSent_ = v; }
    int PaginaActual() const { return paginaActual_; }
    // The count may still be due right after a load (the first page shows
    // before the rows are counted); reading these completes it.
    int UltimaPagina() const {
        const_cast<XqDbGrid*>(this)->CompletarCuenta();
        return ultimaPagina_;
    }
    int FormatDate() const { return formatDate_; }
    void setFormatDate(int v) { formatDate_ = v; }
    int Cols() const { return MsFlexGrid->Cols(); }
    QVariantList ColWidths() const;
    void setColWidths(const QVariantList& anchos);
    Q_INVOKABLE int ColWidth(int col) const { return MsFlexGrid->ColWidth(col); }
    Q_INVOKABLE void SetColWidth(int col, int twips) { MsFlexGrid->SetColWidth(col, twips); }

    // Saved design properties of a host: read with the defaults of a
    // missing name, written with all sixteen names.
    void LeerPropiedades(const QVariantMap& guardadas);
    QVariantMap GrabarPropiedades() const;

    // Public variables.
    FlexGrid* MsFlexGrid = nullptr;
    QLineEdit* txtEdit = nullptr;
    QString pConnString;
    bool pColorIntercalado = false;
    bool pPintaFilaSel = false;
    QString pCamposTotalizar;
    QString gCamposSum, gOperacion, gColumnaTotalF, gLeyendaTot;
    bool gTotalFinal = false;
    quint32 gColorTot = 0;   // &HBBGGRR
    bool gPintarFila = false;
    QString pOnlyObjectName;
    int prevRow = 0;

    // Operations.
    void LoadXqDBGrid();
    void CargarGrid();
    void Inicializa();
    void CargarCampos();
    void LeerCampos();
    void GrabaCampos();
    void CargarPaginas();
    void CargarPagina(int cual);
    void AsignarOrdinal();
    void AjustarColumnas();
    void TotalizadorFinal();
    int IndexColGrid(const QString& titulo, FlexGrid* grid) const;
    QString EquiCampo(const QString& campo, bool equivalencia) const { return mapaAlias_.EquiCampo(campo, equivalencia); }
    void ImgOrdenAsc_Click();
    void ImgOrdenDesc_Click();
    void ImgOrdenN_Click();
    void ConfigurarFlexGridModern();
    void ExportarExcelPorRsOSCX(const QString& sql, bool Preview = true, const QString& ElTitulo = {},
                                const QString& ElTitulo1 = {}, const QString& ElNombre = {}, QLabel* PicMsg = nullptr,
                                int cantHojas = 0, const QString& CamposTotaliza = {},
                                const QVariantList& valores = {});
    void ProgressBar(QLabel* picture, double Percent, const QColor& Color = QColor(0, 0, 255),
                     const QString& Mensaje = {});

    // Commands of the bars, callable by hosts and tests.
    void Buscar(const QString& texto);   // as typed in the search box and Enter
    void BuscarTexto();
    void Actualizar();                   // "ACTUALIZAR"
    void ExportarVista();                // "Excel"
    void PrimeraPagina();
    void PaginaAnterior();
    void PaginaSiguiente();
    void UltimaPaginaCmd();
    void ElegirTamanoPagina(const QString& texto); // Enter in the page-size box
    void AbrirSelectorColumnas();                  // "Columnas"

    // State shared by the control's parts, for hosts that inspect it.
    QString FiltroBusqueda() const { return filtro_.Texto(); }
    const FiltroGrilla& Filtro() const { return filtro_; }
    qint64 CantidadRegistros() const {
        const_cast<XqDbGrid*>(this)->CompletarCuenta();
        return cantidadRegistros_;
    }
    // Counts now when the count of the view is still due.
    void CompletarCuenta();
    bool CuentaPendiente() const { return cuentaPendiente_; }
    // false: count before the first page, as a blocking step.
    bool contarDespues = true;
    QString SqlConsulta() const { return sqlConsulta_; }
    const QVariantList& ValoresConsulta() const { return valoresConsulta_; }
    QString NombresCampos() const { return nombresCampos_; }
    QString NombresCamposSel() const { return nombresCamposSel_; }
    QString CamposFecha() const { return camposFecha_; }
    QString TablaConsulta() const { return tablaConsulta_; }
    const ConsultaGrilla& Consulta() const { return consulta_; }
    // The statement that reads the first page as the grid does (its view,
    // filter and order), with its values.
    QString SentenciaPrimeraPagina(QVariantList& valores) const {
        return consulta_.SentenciaPagina(vista_, filtro_, OrdenParaCarga(), 0, std::max(1, pageSize_), valores);
    }
    bool Cancelado() const { return cancelarCarga_; }
    void CancelarCarga() { cancelarCarga_ = true; }

    // Hooks: how the chooser is shown and how a finished workbook is opened
    // (the desktop's default program unless replaced).
    std::function<void(FrmCampos&)> mostrarSelector;
    std::function<void(const QString&)> abrirArchivo;
    // Milliseconds of a steady clock: what a slow read is and how often the
    // progress is drawn go by it (a steady system clock unless replaced).
    std::function<qint64()> reloj;
    // Workbook of the last export ("" none).
    QString UltimoLibro() const { return ultimoLibro_; }

signals:
    void PageLoaded(int& PageNumber);
    void ColumnsAdjusted();
    void MsFlexGridClick();
    void MsFlexGridDblClick();
    void MsFlexGridGotFocus();
    void MsFlexGridLostFocus();
    void MsFlexGridEnterCell();
    void MSFlexGridKeyDown(int& KeyCode, int& Shift);
    void MSFlexGridKeyPress(int& KeyAscii);
    void MSFlexGridLeaveCell();
    void MSFlexGridMouseDown(int& Button, int& Shift, float& X, float& Y);
    void MSFlexGridRowColChange();
    void MSFlexGridKeyUp(int& KeyCode, int& Shift);
    void txtEditChange();
    void txtEditClick();
    void txtEditDblClick();
    void txtEditGotFocus();
    void txtEditLostFocus();
    void txtEditKeyDown(int& KeyCode, int& Shift);
    void txtEditKeyPress(int& KeyAscii);
    void txtEditMouseDown(int& Button, int& Shift, float& X, float& Y);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ConstruirControles();
    void Disponer();
    void MostrarPagina();
    void AlElegirPagina(int indice);
    void ArmarOrderBy();
    void SincronizarControles();
    void MarcarMenu(QMenu* menu, int valor);
    void ElegirEntradaMenu(QMenu* menu, int indice);
    bool TeclaGrilla(int& codigo, int& shift);
    void PintarCeldaActual(bool entrar);
    void ResolverOrderByGuardado();
    QVector<OrdenColumna> OrdenDelTexto(const QString& texto) const;
    QVector<OrdenColumna> OrdenParaCarga() const;
    QString NombreColumnaGrid(int col) const;
    int IndiceConsulta(int colGrid) const;
    ColumnasGrilla::ClaveConjunto ClaveConjunto() const;
    void ConstruirMapaAlias();
    void SeleccionDeLaTabla(const QString& clave);
    // The key column as the column-set texts write it ("ID" when none).
    QString ClaveGrilla() const;

    // Properties.
    QString sql_, primaryKey_ = QStringLiteral("ID");
    int find_ = 2, order_ = 1, alignCommandBar_ = 2, alignFilterBar_ = 1, pageSize_ = 4000;
    bool anchoColFijo_ = false, columnas_ = false, ocultarOrdenar_ = false;
    QString camposSel_, campos_, ordinalSel_, orderBy_;
    int ordenSent_ = 0, formatDate_ = 103;
    int paginaActual_ = 1, ultimaPagina_ = 0;

    // Private state.
    ConsultaGrilla consulta_;
    MapaAlias mapaAlias_;
    QVector<int> vista_;            // probe columns shown, in grid order from column 1
    FiltroGrilla filtro_;
    QVector<OrdenColumna> orden_;
    QString nombresCampos_, nombresCamposSel_, camposFecha_, tablaConsulta_, sqlConsulta_;
    QVariantList valoresConsulta_;
    qint64 cantidadRegistros_ = 0;
    bool cuentaValida_ = false, cuentaPendiente_ = false;
    int filasPagina_ = 0;
    void ArmarListaPaginas(qint64 paginas);
    // The progress bar's steps: shown and drawn once a load has taken long
    // enough to be seen, then at most every 100 ms (from `avanceDesde_`);
    // `barraPedida_` while a load of pages would show it.
    void EmpezarAvance(int valor);
    void Avance(int valor);
    void MostrarAvance();
    void PintarAvance();
    void OcultarAvance();
    qint64 Ahora() const;
    qint64 avanceDesde_ = 0;
    bool barraPedida_ = false;
    bool lecturaLenta_ = true; // the last page read took 100 ms or more
    bool Contar();
    // Contar on the counting companion, waited for (the view's own count
    // as a first page's search gets it); on the main connection without one.
    bool ContarEnCompania();
    // The count after the first page runs on the counting companion; its
    // result lands in AlContar. A new view cancels the one still running.
    void IniciarCuenta();
    void CancelarCuenta();
    void AlContar(quint64 pedido, qint64 filas, bool ok, const QString& error);
    void AplicarCuenta();
    ContadorGrilla* Contador();
    std::unique_ptr<ContadorGrilla> contador_;
    QString conexionContador_;
    quint64 pedidoCuenta_ = 0;
    bool sincronizando_ = false, cancelarCarga_ = false, exportando_ = false, cargaFallida_ = false;
    int columnaOrden_ = 0;
    int pulsacionesArriba_ = 0, pulsacionesAbajo_ = 0;
    QString ultimoLibro_;
    QStringList encabezadosExportar_;
    QVector<int> anchosExportar_;   // pixels by field, for the next export

    // Parts.
    QVBoxLayout* disposicion_ = nullptr;
    QFrame* FrmFiltros = nullptr;
    QFrame* FrmComandos = nullptr;
    QLabel* StatusBar1 = nullptr;
    QComboBox* CboRegistros = nullptr;
    QLineEdit* txtBuscar = nullptr;
    QComboBox* CboFiltroCampo = nullptr;
    QToolButton* btnBuscar_ = nullptr;
    QMenu* menuBuscar_ = nullptr;
    QMenu* menuOrden_ = nullptr;
    QPushButton* CmdCancel = nullptr;
    QLabel* PicMsg = nullptr;
    QProgressBar* Pbar = nullptr;
    QPushButton *cmdPrimero = nullptr, *cmdAnterior = nullptr, *cmdSiguiente = nullptr, *cmdUltimo = nullptr;
    QLabel* lblPaginas = nullptr;
    QComboBox* cboPagSelect = nullptr;
    QToolButton* Toolbar2 = nullptr;
    QToolButton *ImgOrdenAsc = nullptr, *ImgOrdenDesc = nullptr, *ImgOrdenN = nullptr;
    QPushButton* cmdColumnas = nullptr;
    QLabel* LblTotalReg = nullptr;
    QToolButton* btnExcel_ = nullptr;
};
