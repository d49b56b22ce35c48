#include "frm_disp_medios_pago.h"

#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "utilidades.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mediospago {

int ClaseMedioPago(const QString& medioDePago) {
    const QString m = medioDePago.trimmed().toUpper();
    static const QStringList efectivo{"EF", "RI", "RG", "RB", "RO"};
    if (efectivo.contains(m)) return 1;
    if (m == QLatin1String("CH")) return 2;
    if (m == QLatin1String("TJ")) return 3;
    return 4;
}

QList<Fila> Leer() {
    QList<Fila> filas;
    QSet<QString> vistos;
    // The class comes from the same row: no look-up per account.
    auto rs = gConexion().AbrirRecordset(
        "SELECT CODIGO, CODIGOOPCIONAL, DESCRIPCION, MEDIODEPAGO FROM MA_CUENTAS "
        "WHERE MEDIODEPAGO IS NOT NULL ORDER BY UPPER(CODIGOOPCIONAL), CODIGO");
    for (; !rs->Fin(); rs->Siguiente()) {
        const QString opcional = Utilidades::ValorNoNulo(rs->Valor("CODIGOOPCIONAL"));
        if (opcional.trimmed().isEmpty()) continue;
        const QString clave = opcional.toUpper();
        if (vistos.contains(clave)) continue;
        vistos.insert(clave);
        filas << Fila{clave, Utilidades::ValorNoNulo(rs->Valor("DESCRIPCION")).toUpper(),
                      Utilidades::ValorNoNulo(rs->Valor("CODIGO")),
                      ClaseMedioPago(Utilidades::ValorNoNulo(rs->Valor("MEDIODEPAGO")))};
    }
    return filas;
}

} // namespace mediospago

FrmDispMediosDePago::FrmDispMediosDePago(QWidget* padre) : QDialog(padre) {
    setObjectName("FrmDispMediosDePago");
    setWindowTitle("Medios de Pago disponibles");
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName("ListView1");
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({"Cod.", "Descripcion", "Cuenta", "Observaciones"});
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->header()->setSectionsClickable(true);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int columna) {
        ListView1->setSortingEnabled(true);
        ListView1->sortByColumn(columna, Qt::AscendingOrder);
    });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { Aceptar(); });

    CmdAceptar = new QPushButton("Aceptar", this);
    CmdAceptar->setObjectName("CmdAceptar");
    CmdAceptar->setDefault(true);
    CmdCancelar = new QPushButton("Cancelar", this);
    CmdCancelar->setObjectName("CmdCancelar");
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { Cancelar(); });
    connect(this, &QDialog::rejected, this, [this] { pValorRetorno.clear(); });   // Esc

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancelar);
    auto* v = new QVBoxLayout(this);
    v->addWidget(ListView1);
    v->addLayout(botones);
    resize(560, 360);
    CargarMPS();
}

void FrmDispMediosDePago::CargarMPS() {
    ListView1->setSortingEnabled(false);
    ListView1->clear();
    // Icons by class: 1 cash, 2 cheque, 3 card, 4 other.
    const QIcon iconos[4] = {style()->standardIcon(QStyle::SP_DialogApplyButton),
                             style()->standardIcon(QStyle::SP_FileIcon),
                             style()->standardIcon(QStyle::SP_DriveCDIcon),
                             style()->standardIcon(QStyle::SP_MessageBoxQuestion)};
    QList<mediospago::Fila> filas;
    EjecutarPaso("CargarMPS", [&] { filas = mediospago::Leer(); });
    for (const auto& f : filas) {
        auto* it = new QTreeWidgetItem(ListView1, {f.opcional, f.descripcion, f.cuenta, QString()});
        it->setIcon(0, iconos[f.clase - 1]);
        it->setData(0, Qt::UserRole, "D" + f.opcional);
        it->setData(0, Qt::UserRole + 1, f.clase);
    }
}

void FrmDispMediosDePago::Aceptar() {
    QTreeWidgetItem* it = ListView1->currentItem();
    pValorRetorno = it && it->isSelected() ? it->data(0, Qt::UserRole).toString().mid(1) : QString();
    hide();
    done(Accepted);
}

void FrmDispMediosDePago::Cancelar() {
    pValorRetorno.clear();
    hide();
    done(Rejected);
}

