#include "frm_control_reparto.h"

#include "anchos_columnas.h"
#include "dialogos.h"
#include "exportar_excel_reportes.h"
#include "filas_ruta.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "texto_aislado.h"
#include "valor_guardado.h"
#include "utilidades.h"

#include <QDate>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace reports {

namespace {
std::shared_ptr<VisorComprobante>& Visor() {
    static std::shared_ptr<VisorComprobante> v;
    return v;
}
} // namespace

void InstalarVisorComprobante(std::shared_ptr<VisorComprobante> visor) { Visor() = std::move(visor); }
std::shared_ptr<VisorComprobante> VisorInstalado() { return Visor(); }

FrmControlReparto::FrmControlReparto(ConexionDatos& c, QWidget* padre) : QDialog(padre), informe_(c) {
    setObjectName("FrmControlReparto");
    setWindowTitle("Informe Cierre de Reparto");
    setModal(true);
    resize(750, 605);
    Grid = new QTableWidget(this);
    Grid->setObjectName("Grid");
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    CmdDetallado = new QPushButton("Ver detallado", this);
    CmdDetallado->setObjectName("CmdDetallado");
    CmdDetallado->setDefault(true);
    CmdAceptar = new QPushButton("Aceptar", this);
    CmdAceptar->setObjectName("CmdAceptar");
    CmdExcel = new QPushButton("Exportar a Excel", this);
    CmdExcel->setObjectName("CmdExcel");
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdDetallado);
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdExcel);
    botones->addStretch();
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 6);
    l->addWidget(Grid, 1);
    l->addLayout(botones);

    // A detail the report cannot build (a value stored since the summary
    // that cannot be read) is told, and the report it would replace closes:
    // no window stays open over figures it refused, nor exports an empty grid.
    connect(CmdDetallado, &QPushButton::clicked, this, [this] {
        if (!CargarTotalReparto(true)) reject();
    });
    connect(CmdAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(CmdExcel, &QPushButton::clicked, this, [this] {
        ModExportarExcel::ExportaExcelHFlexGrid(ParaExportar(), true, QString(), QString());
    });
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int fila, int) { AbrirComprobante(fila); });
}

bool FrmControlReparto::Cargar() { return CargarTotalReparto(false); }

void FrmControlReparto::Encolumnar(bool detallado) {
    Grid->clear();
    Grid->setColumnCount(detallado ? 3 : 2);
    Grid->setRowCount(1);
    const QFontMetrics fm(font());
    Grid->setColumnWidth(0, fm.horizontalAdvance(QString(40, u'X')));
    Grid->setColumnWidth(1, fm.horizontalAdvance(QString(20, u'X')));
    if (detallado) Grid->setColumnWidth(2, fm.horizontalAdvance(QString(60, u'X')));
}

bool FrmControlReparto::CargarTotalReparto(bool detalle) {
    informe_.NroReparto = NroReparto;
    informe_.fhd = fhd;
    informe_.FHH = FHH;
    informe_.EsReparto = EsReparto;
    informe_.IdVendedor = IdVendedor;
    informe_.idCierre = idCierre;
    informe_.documentos = documentos;
    try {
        // Built whole before the grid changes: a refused build leaves the
        // grid as it was.
        const QVector<FilaInforme> filas = informe_.CargarTotalReparto(detalle);
        Encolumnar(detalle);
        Pintar(filas);
        IdVendedor = informe_.IdVendedor;
        return true;
    } catch (const FechaInvalida& e) {
        MsgBox(QString::fromUtf8(e.what()), Estilo::Exclamacion, "Informe Cierre de Reparto");
    } catch (const ValorIlegible& e) {
        MsgBox(QString::fromUtf8("No se puede mostrar el informe: %1.").arg(e.Texto()), Estilo::Critico,
               "Informe Cierre de Reparto");
    } catch (const InformeRehusado& e) {
        MsgBox(QString::fromUtf8("No se puede mostrar el informe: %1.").arg(e.Texto()), Estilo::Critico,
               "Informe Cierre de Reparto");
    } catch (const std::exception& e) {
        MuestraError(ErrorDeExcepcion(e), Estilo::SoloAceptar, "CargarTotalReparto");
    }
    return false;
}

void FrmControlReparto::Pintar(const QVector<FilaInforme>& filas) {
    Grid->setRowCount(filas.size());
    for (int r = 0; r < filas.size(); ++r) {
        for (int c = 0; c < Grid->columnCount(); ++c) {
            const CeldaInforme& celda = filas[r].celdas[c];
            // Names and details as stored, in their own order and on the
            // row's one line; the cell keeps the text itself for reading back
            // and exporting.
            auto* item = new QTableWidgetItem(TextoDeUnaLinea(TextoAislado(celda.texto)));
            item->setData(Qt::UserRole, celda.texto);
            item->setTextAlignment((celda.derecha ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
            if (celda.fondo) item->setBackground(QColor::fromRgb(*celda.fondo));
            item->setForeground(Qt::black);
            Grid->setItem(r, c, item);
        }
    }
    // The last style applied is the difference's: the whole report is bold 10 pt.
    QFont f = Grid->font();
    f.setBold(true);
    f.setPointSize(10);
    Grid->setFont(f);
    // The widths were measured in the form's font: in the report's own, an
    // amount, a label or a name may need more. Each column holds its values
    // whole, and the window opens as wide as its columns (within the screen),
    // so nothing hides behind a sideways scroll.
    EnsancharColumnas(Grid);
    resize(TamanoParaColumnas(this, Grid, PantallaDisponible(this)));
}

QString FrmControlReparto::Texto(int fila, int col) const {
    const QTableWidgetItem* i = Grid->item(fila, col);
    return i ? i->data(Qt::UserRole).toString() : QString();
}

QString FrmControlReparto::ElCliente(int fila) {
    try {
        return informe_.ElCliente(Texto(fila, 0));
    } catch (const std::exception& e) {
        MuestraError(ErrorDeExcepcion(e), Estilo::SoloAceptar, "ElCliente");
        return {};
    }
}

QString FrmControlReparto::ElCliente2(int fila) {
    try {
        return informe_.ElCliente2(Texto(fila, 0));
    } catch (const std::exception& e) {
        MuestraError(ErrorDeExcepcion(e), Estilo::SoloAceptar, "ElCliente2");
        return {};
    }
}

bool FrmControlReparto::AbrirComprobante(int fila) {
    const auto k = LeerClaveLinea(Texto(fila, 0));
    if (!k) return false;
    if (auto v = VisorInstalado()) v->Mostrar(k->tc, k->sucursal, k->numero, k->letra, true, this);
    return true;
}

ModExportarExcel::GrillaExportar FrmControlReparto::ParaExportar() const {
    ModExportarExcel::GrillaExportar g;
    for (int c = 0; c < Grid->columnCount(); ++c) g.anchos << Grid->columnWidth(c);
    for (int r = 0; r < Grid->rowCount(); ++r) {
        QStringList fila;
        for (int c = 0; c < Grid->columnCount(); ++c) fila << Texto(r, c);
        g.filas << fila;
    }
    return g;
}

QString IdCierreDeRuta(ConexionDatos& c, const QString& vendedor, const QString& fecha) {
    const QDate d = QDate::fromString(fecha.trimmed(), "dd/MM/yyyy");
    if (!d.isValid()) return "0";
    auto rs = c.AbrirRecordset("SELECT IDCIERRE FROM V_MV_CIERRECAJA WHERE IDCAJA = ? AND FECHAOPERATIVA = ?",
                               {Utilidades::FormatoCodigo(vendedor, 4), d});
    return rs->Fin() ? QString("0") : rs->Texto("IDCIERRE");
}

void MostrarCierreReparto(QWidget* padre, const QString& vendedor, const QString& fecha,
                          const QVector<FilaDocumento>& documentos) {
    ConexionDatos& c = gConexion();
    FrmControlReparto f(c, padre);
    try {
        f.idCierre = IdCierreDeRuta(c, vendedor, fecha);
    } catch (const std::exception& e) {
        MuestraError(ErrorDeExcepcion(e), Estilo::SoloAceptar, "CmdReporte");
        return;
    }
    f.EsReparto = false;
    f.fhd = fecha;
    f.FHH = fecha;
    f.NroReparto = QString();
    f.IdVendedor = vendedor;
    f.documentos = DocumentosDeRuta(documentos);
    // A report refused (a date that is no date, a value it cannot read, a
    // failed query) has been told: no window opens over it.
    if (!f.Cargar()) return;
    f.exec();
}

} // namespace reports
