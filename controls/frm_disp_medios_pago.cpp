/*
 * Lists the payment accounts, marks each with an icon for its class and hands the chosen code to
 * the opener. The constructor fills the list through CargarMPS(), which reads the accounts with
 * Leer() and classifies them one by one with EsDeClase(). Database work and the check for repeated
 * codes run inside EjecutarPaso(), whose outcome decides whether loading goes on, skips a row or
 * stops. Each row stores a key, and Aceptar() derives pValorRetorno from that key rather than from
 * the visible text.
 */
#include "frm_disp_medios_pago.h"

#include "borde_fijo.h"

#include "errores.h"
#include "medios_pago.h"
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

// The query drops accounts without a payment mean; codes that are null or only blanks are dropped
// here. Ordering by CODIGO after the capitalised code gives repeated codes a fixed order, so the
// account with the lowest CODIGO is the one that CargarMPS() meets first and keeps.
QList<Fila> Leer() {
    QList<Fila> filas;
    auto rs = gConexion().AbrirRecordset(
        "SELECT CODIGO, CODIGOOPCIONAL, DESCRIPCION FROM MA_CUENTAS "
        "WHERE MEDIODEPAGO IS NOT NULL ORDER BY UPPER(CODIGOOPCIONAL), CODIGO");
    for (; !rs->Fin(); rs->Siguiente()) {
        const QString opcional = Utilidades::ValorNoNulo(rs->Valor("CODIGOOPCIONAL"));
        if (opcional.trimmed().isEmpty()) continue;
        filas << Fila{opcional, Utilidades::ValorNoNulo(rs->Valor("DESCRIPCION")).toUpper(),
                      Utilidades::ValorNoNulo(rs->Valor("CODIGO"))};
    }
    return filas;
}

// Just the yes or no of the look-up is used; the description it fills in is discarded. A class
// outside 1 to 3 is false without any look-up.
bool EsDeClase(int clase, const QString& opcional) {
    QString descripcion;
    switch (clase) {
    case 1: return ast::CuentaMedioPagoEfectivo(opcional, descripcion, QString());
    case 2: return ast::CuentaMedioPagoCheque(opcional, descripcion, QString());
    case 3: return ast::CuentaMedioPagoTarjeta(opcional, descripcion, QString());
    default: return false;
    }
}

} // namespace mediospago

// Loads the list as its last step, once the widgets exist, so the rows are already there when the
// opener shows the dialog.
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
    // Sorting stays off until a heading is clicked, which keeps the order of the query at first.
    // Every click asks for ascending order.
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
    // Esc ends in reject() without passing through Cancelar(), so the value is cleared on the
    // signal as well.
    connect(this, &QDialog::rejected, this, [this] { pValorRetorno.clear(); });   // Esc

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancelar);
    auto* v = new QVBoxLayout(this);
    v->addWidget(ListView1);
    v->addLayout(botones);
    BordeFijo(this, QSize(560, 360));
    CargarMPS();
}

// Can be called again to reload: it empties the list first. When a step is abandoned it returns at
// once, and the rows added up to then remain.
void FrmDispMediosDePago::CargarMPS() {
    // With sorting on, rows would be moved as they are added; a reload therefore goes back to the
    // query's order.
    ListView1->setSortingEnabled(false);
    ListView1->clear();
    // Icons by class: 1 cash, 2 cheque, 3 card, 4 other.
    const QIcon iconos[4] = {style()->standardIcon(QStyle::SP_DialogApplyButton),
                             style()->standardIcon(QStyle::SP_FileIcon),
                             style()->standardIcon(QStyle::SP_DriveCDIcon),
                             style()->standardIcon(QStyle::SP_MessageBoxQuestion)};
    QList<mediospago::Fila> filas;
    if (EjecutarPaso("CargarMPS", [&] { filas = mediospago::Leer(); }) == Desenlace::Abandonado) return;
    QSet<QString> claves;
    for (const auto& f : filas) {
        // The class: the first of the three look-ups that finds the account.
        int clase = 4;
        // Each look-up is a step of its own. If one fails and is ignored, es is still false and
        // the next class is tried, so a failure on cash can still end as cheque. When none answers
        // yes the class stays 4.
        for (int k = 1; k <= 3; ++k) {
            bool es = false;
            if (EjecutarPaso("CargarMPS", [&] { es = mediospago::EsDeClase(k, f.opcional.trimmed()); }) ==
                Desenlace::Abandonado)
                return;
            if (es) {
                clase = k;
                break;
            }
        }
        // The row's key is its optional code in capitals: a second one equal
        // in capitals is refused as the list refuses a repeated key, and
        // Ignore leaves it out.
        const QString clave = "D" + f.opcional.toUpper();
        // The error is thrown inside the step so that a repeated code gets the same treatment as a
        // database failure, with the same choices for the operator.
        const Desenlace d = EjecutarPaso("CargarMPS", [&] {
            if (claves.contains(clave))
                throw ErrorBaseDatos(ErrorApp{35602, QStringLiteral("La clave no es única en la colección"),
                                              QStringLiteral("CargarMPS")});
        });
        if (d == Desenlace::Abandonado) return;
        if (d == Desenlace::Omitido) continue;
        // Recorded only once the row is accepted, so a skipped row leaves no trace in the set.
        claves.insert(clave);
        auto* it = new QTreeWidgetItem(ListView1, {f.opcional.toUpper(), f.descripcion, f.cuenta, QString()});
        // Classes count from 1 and the icons from 0: class 2, cheque, takes iconos[1].
        it->setIcon(0, iconos[clase - 1]);
        it->setData(0, Qt::UserRole, clave);
        it->setData(0, Qt::UserRole + 1, clase);
    }
}

// The current row counts only if it is also selected. Otherwise the value is empty and the dialog
// still ends as Accepted, so the opener must look at pValorRetorno and not just at the dialog's
// result.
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

