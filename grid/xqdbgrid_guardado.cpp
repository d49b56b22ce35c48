// What leaves the grid: the per-user column sets and the Excel export of
// the view.

#include "xqdbgrid.h"

#include "abrir.h"
#include "control_de_entrada.h"
#include "dialogos.h"
#include "exportar_excel.h"
#include "exportar_excel_reportes.h"
#include "frmcampos.h"
#include "puerta_eventos.h"
#include "registro_errores.h"
#include "sesion.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QPushButton>
#include <QCoreApplication>

// ---------------------------------------------------------------------------
// Column sets

ColumnasGrilla::ClaveConjunto XqDbGrid::ClaveConjunto() const {
    const QStringList args = QCoreApplication::instance() ? QCoreApplication::arguments().mid(1) : QStringList();
    return ColumnasGrilla::ArmarClave(ColumnasGrilla::ClaveFormulario(NombrePrograma(), args), gConexion().Usuario,
                                      pOnlyObjectName);
}

void XqDbGrid::LeerCampos() {
    std::optional<QString> guardado;
    try {
        guardado = ColumnasGrilla::Leer(gConexion(), ClaveConjunto());
    } catch (const std::exception&) {
        return; // no set: the columns stay as they are
    }
    if (!guardado) return;
    const QString antes = camposSel_;
    camposSel_ = guardado->trimmed();
    // Only the select list comes back: the chooser opens with nothing checked.
    if (camposSel_ != antes) CargarCampos();
}

// A set that cannot be saved is not shown to the operator; the old row
// stays (one transaction) and the log keeps why.
void XqDbGrid::GrabaCampos() {
    try {
        ColumnasGrilla::Grabar(gConexion(), ClaveConjunto(), camposSel_);
    } catch (const std::exception& e) {
        AnotarError(ErrorDeExcepcion(e), 0, "GrabaCampos");
    }
}

void XqDbGrid::AbrirSelectorColumnas() {
    FrmCampos dlg(this);
    const QString clave = ClaveGrilla();
    // Every column of the query, the key last.
    QString lista;
    for (int i = 0; i < consulta_.Columnas().size(); ++i)
        if (i != consulta_.IndiceClave()) lista += u'[' + consulta_.Columnas()[i].nombre + QStringLiteral("]|");
    lista += clave + u'|';
    dlg.gCampos = lista;
    dlg.gOrdinalSel = ordinalSel_;
    dlg.gCamposSel = nombresCamposSel_;
    if (mostrarSelector) mostrarSelector(dlg);
    else dlg.exec();
    if (dlg.Cancelar) return;
    if (dlg.gCamposSel.isEmpty()) {
        // Nothing checked: every column of the table but its last, then the key.
        SeleccionDeLaTabla(clave);
    } else {
        const QStringList nombres = ColumnasGrilla::NombresDeLista(dlg.gCamposSel);
        QVector<int> elegidas;
        for (const QString& n : nombres) {
            const int i = consulta_.IndiceColumna(n);
            if (i >= 0 && i != consulta_.IndiceClave() && !elegidas.contains(i)) elegidas << i;
        }
        camposSel_ = ColumnasGrilla::ArmarCamposSel(consulta_.Columnas(), elegidas, clave, formatDate_);
        nombresCamposSel_ = ColumnasGrilla::ArmarNombresSel(consulta_.Columnas(), elegidas, clave);
    }
    ordinalSel_ = dlg.gOrdinalSel;
    CargarCampos();
    campos_ = dlg.gCamposOrden;
    if (cmdColumnas->isVisible() || columnas_) GrabaCampos();
    ordenSent_ = 0;
    cuentaValida_ = true; // same rows, other columns
    CargarGrid();
}

// The probe of the whole table: its columns but the last (the chooser's key
// stands last), then the key. A failed probe is passed over without a word,
// leaving the key alone.
void XqDbGrid::SeleccionDeLaTabla(const QString& clave) {
    QVector<ColumnaGrilla> columnas;
    try {
        ConsultaGrilla sonda(gConexion());
        sonda.FijarSql(QStringLiteral("SELECT * FROM ") + tablaConsulta_ + u' ', clave);
        sonda.Sondear();
        columnas = sonda.Columnas();
    } catch (const std::exception&) {
    }
    QVector<int> todas;
    for (int i = 0; i + 1 < columnas.size(); ++i) todas << i;
    camposSel_ = ColumnasGrilla::ArmarCamposSel(columnas, todas, clave, formatDate_);
    nombresCamposSel_ = ColumnasGrilla::ArmarNombresSel(columnas, todas, clave);
}

// ---------------------------------------------------------------------------
// Export

// The family's customer and supplier master ("clipro") and its schedule
// program ("agenda") keep the grid's own export with its progress bar; every
// other program uses the reports' export with the banner.
static bool ExportacionPropia() {
    const QString p = NombrePrograma();
    return p.compare("clipro", Qt::CaseInsensitive) == 0 || p.compare("agenda", Qt::CaseInsensitive) == 0;
}

void XqDbGrid::ExportarVista() {
    if (sqlConsulta_.isEmpty()) return;
    // The view's fields are the grid's columns from 1 on: the workbook takes
    // the widths the operator sees.
    QVector<int> anchos;
    for (int k = 0; k < vista_.size(); ++k) anchos << MsFlexGrid->columnWidth(k + 1);
    if (ExportacionPropia()) {
        for (int i : vista_) encabezadosExportar_ << consulta_.Columnas()[i].nombre;
        anchosExportar_ = anchos;
        ExportarExcelPorRsOSCX(sqlConsulta_, true, QString(), QString(), QString(), PicMsg, 0, QString(), valoresConsulta_);
        return;
    }
    // The grid's query with its bound values: a search is among them, never pasted in.
    const QString libro = ModExportarExcel::ExportarExcelPorRS(gConexion(), sqlConsulta_, valoresConsulta_, true, {}, {},
                                                               {}, {}, {}, anchos);
    if (!libro.isEmpty()) ultimoLibro_ = libro;
}

void XqDbGrid::ProgressBar(QLabel* picture, double Percent, const QColor& Color, const QString& Mensaje) {
    if (!picture) return;
    DibujaProgreso(picture, Percent, Color, Mensaje);
}

void XqDbGrid::ExportarExcelPorRsOSCX(const QString& sql, bool Preview, const QString& ElTitulo,
                                      const QString& ElTitulo1, const QString& ElNombre, QLabel* picMsg,
                                      int cantHojas, const QString& CamposTotaliza, const QVariantList& valores) {
    Q_UNUSED(cantHojas);
    if (exportando_) return; // one export at a time
    exportando_ = true;
    btnExcel_->setEnabled(false);
    cancelarCarga_ = false;
    const EntradaPermitida cancelar(CmdCancel); // the export's own Cancel answers; nothing else does
    const CancelarConEsc esc(CmdCancel);        // and Esc, in any window, presses it
    InstalarControlQueRecibe(); // through the window the operator clicks in
    ExportadorExcel exp(gConexion());
    qint64 dibujado = Ahora();
    double porcentaje = 0;
    bool mostrado = false;
    exp.progreso = [&](qint64 leidos, qint64 total) {
        if (!mostrado) {
            CmdCancel->show();
            Pbar->hide();
            if (picMsg) picMsg->show();
            mostrado = true;
        }
        if (Ahora() - dibujado < 100 && leidos != total) return;
        dibujado = Ahora();
        porcentaje = total > 0 ? leidos * 100.0 / total : 0;
        ProgressBar(picMsg, porcentaje, QColor(255, 0, 0),
                    ElTitulo + QStringLiteral(" Leidos: %1 DE %2 Avance: ").arg(leidos).arg(total));
        DejarPasarEventos();
    };
    exp.cancelar = [&] { return cancelarCarga_; };
    OpcionesExportacion o;
    o.preview = Preview;
    o.titulo = ElTitulo;
    o.subtitulo = ElTitulo1;
    o.nombre = ElNombre;
    o.camposTotaliza = CamposTotaliza;
    o.totalesSinMayusculas = true;
    o.encabezados = encabezadosExportar_;
    o.anchos = anchosExportar_;
    encabezadosExportar_.clear();
    anchosExportar_.clear();
    QString libro;
    try {
        libro = exp.Exportar(sql, valores, o);
    } catch (const ErrorBaseDatos& e) {
        MuestraError(e.error(), Estilo::SoloAceptar | Estilo::Critico, "ExportarExcelPorRsOSCX");
    } catch (const std::exception& e) {
        MuestraError(ErrorApp{ErrorNativo::Otro, QString::fromStdString(e.what()), "XqDbGrid"},
                     Estilo::SoloAceptar | Estilo::Critico, "ExportarExcelPorRsOSCX");
    }
    ultimoLibro_ = libro;
    if (exp.FueCancelado())
        ProgressBar(picMsg, porcentaje, QColor(255, 0, 0), ElTitulo + QStringLiteral(" *** CANCELADO *** "));
    else if (picMsg)
        picMsg->hide();
    if (!libro.isEmpty() && (Preview || ElNombre.trimmed().isEmpty()) && abrirArchivo) abrirArchivo(libro);
    CmdCancel->hide();
    btnExcel_->setEnabled(true);
    exportando_ = false;
}
