#include "consultas_caja.h"

#include "conexiondatos.h"
#include "recordset.h"
#include "sesion.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace caja {

namespace {

// A small list of the table's rows with a filter box; Enter or double-click
// chooses. The table name is checked against the catalogue.
QString ListaSimple(const QString& tabla, const QString& campoDevuelto, const QString& where) {
    ConexionDatos& c = gConexion();
    const bool esSelect = tabla.trimmed().startsWith("SELECT", Qt::CaseInsensitive);
    if (!esSelect && !ConexionDatos::NombreValido(tabla.trimmed())) return {};
    QString sql = esSelect ? tabla : "SELECT * FROM " + tabla.trimmed();
    if (!where.trimmed().isEmpty()) sql = "SELECT * FROM (" + sql + ") q WHERE " + where;
    QDialog d;
    d.setWindowTitle(tabla.trimmed());
    auto* filtro = new QLineEdit(&d);
    filtro->setObjectName("txtBuscar");
    auto* lista = new QTableWidget(&d);
    lista->setObjectName("lstConsulta");
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    int columnaDevuelta = 0;
    try {
        auto rs = c.AbrirRecordset(sql);
        lista->setColumnCount(rs->CantidadCampos());
        QStringList titulos;
        for (int i = 0; i < rs->CantidadCampos(); ++i) {
            titulos << rs->Campo(i).nombre;
            if (rs->Campo(i).nombre.compare(campoDevuelto, Qt::CaseInsensitive) == 0) columnaDevuelta = i;
        }
        lista->setHorizontalHeaderLabels(titulos);
        for (; !rs->Fin(); rs->Siguiente()) {
            const int f = lista->rowCount();
            lista->insertRow(f);
            for (int i = 0; i < rs->CantidadCampos(); ++i)
                lista->setItem(f, i, new QTableWidgetItem(rs->Valor(i).toString()));
        }
    } catch (const std::exception&) {
        return {};
    }
    lista->horizontalHeader()->setStretchLastSection(true);
    QObject::connect(filtro, &QLineEdit::textChanged, &d, [lista](const QString& t) {
        for (int f = 0; f < lista->rowCount(); ++f) {
            bool ve = t.isEmpty();
            for (int i = 0; !ve && i < lista->columnCount(); ++i)
                ve = lista->item(f, i)->text().contains(t, Qt::CaseInsensitive);
            lista->setRowHidden(f, !ve);
        }
    });
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(botones, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(lista, &QTableWidget::cellDoubleClicked, &d, &QDialog::accept);
    auto* l = new QVBoxLayout(&d);
    l->addWidget(filtro);
    l->addWidget(lista);
    l->addWidget(botones);
    d.resize(640, 420);
    if (lista->rowCount() > 0) lista->selectRow(0);
    MostrarModal()(d);
    if (d.result() != QDialog::Accepted || lista->currentRow() < 0) return {};
    return lista->item(lista->currentRow(), columnaDevuelta)->text().trimmed();
}

QString Calendario(const QString& actual) {
    QDialog d;
    d.setWindowTitle("Fecha");
    auto* cal = new QCalendarWidget(&d);
    cal->setObjectName("calendario");
    const QDate f = QDate::fromString(actual.trimmed(), "dd/MM/yyyy");
    if (f.isValid()) cal->setSelectedDate(f);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(botones, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(cal, &QCalendarWidget::activated, &d, &QDialog::accept);
    auto* l = new QVBoxLayout(&d);
    l->addWidget(cal);
    l->addWidget(botones);
    MostrarModal()(d);
    return d.result() == QDialog::Accepted ? cal->selectedDate().toString("dd/MM/yyyy") : actual;
}

} // namespace

ServicioConsultas& Consultas() {
    static ServicioConsultas s = [] {
        ServicioConsultas x;
        x.Buscar = ListaSimple;
        x.ElegirFecha = Calendario;
        return x;
    }();
    return s;
}

std::function<void(QDialog&)>& MostrarModal() {
    static std::function<void(QDialog&)> f = [](QDialog& d) { d.exec(); };
    return f;
}

} // namespace caja
