/*
 * Fills the table of look-up functions the cash box forms call, and holds the function that shows
 * their dialogs. Both are built on first use and handed out by reference, so a replacement set by
 * one caller serves the later ones. The popup travels as a plain QWidget and is cast back here.
 */
#include "consultas_caja.h"

#include "buscador_codigos.h"
#include "busqueda_al_tipear.h"
#include "conexiondatos.h"
#include "lib_clscons3.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace caja {

namespace {

// The list look-up of the session (Lib_ClsCons3).
QString ListaConsulta(const QString& tabla, const QString& campoDevuelto, const QString& where) {
    Lib_ClsCons3& consulta = gConsulta();
    consulta.CampoDevuelto = campoDevuelto;
    QStringList extras;
    // ConsultaSearch takes the condition by pointer, so the const parameter is copied first.
    QString campoBusqueda, donde = where;
    consulta.ConsultaSearch(tabla, &extras, QString(), &campoBusqueda, &donde, QString(), false, QString());
    return consulta.ValorDevuelto.toString().trimmed();
}

QString Calendario(const QString& actual) {
    QDialog d;
    d.setWindowTitle("Fecha");
    auto* cal = new QCalendarWidget(&d);
    cal->setObjectName("calendario");
    // A text that is no dd/MM/yyyy date leaves the calendar on today.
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
    // The outcome is read from the dialog because MostrarModal returns nothing; unless accepted,
    // the text goes back as it came.
    return d.result() == QDialog::Accepted ? cal->selectedDate().toString("dd/MM/yyyy") : actual;
}

} // namespace

ServicioConsultas& Consultas() {
    static ServicioConsultas s = [] {
        ServicioConsultas x;
        x.Buscar = ListaConsulta;
        x.CrearBuscador = [](QWidget* formulario) -> QWidget* { return new BuscadorCodigos(formulario); };
        x.BusquedaAlTipear = [](QWidget* buscador, QLineEdit* campo, int tecla) {
            // The cast is unchecked: the widget must be one CrearBuscador made.
            BusquedaAlTipear(static_cast<BuscadorCodigos*>(buscador), campo, tecla, "0");
        };
        x.TextoBuscador = [](QWidget* buscador) { return static_cast<BuscadorCodigos*>(buscador)->Buscar; };
        x.AlElegirCodigo = [](QWidget* buscador, std::function<void(const QString&)> alElegir) {
            // The connection lives as long as the popup, and each call adds another: wired twice,
            // one choice runs both callbacks.
            QObject::connect(static_cast<BuscadorCodigos*>(buscador), &BuscadorCodigos::CodigoElegido, buscador,
                             [alElegir](const QString& codigo) { alElegir(codigo); });
        };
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
