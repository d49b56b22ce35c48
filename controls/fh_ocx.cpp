/*
 * Turns a named period or two typed dates into a from/to pair of texts. Choosing a period computes
 * Fh_Desde and Fh_Hasta from the clock's date and writes them to both boxes; typing goes the other
 * way, from the boxes to the two fields, when a box loses the focus or Enter accepts its date. The
 * fields and the boxes are thus two copies of the same pair, and a change to one side has to be
 * carried to the other. Dates travel as dd/MM/yyyy text and are parsed again by LeerFecha()
 * wherever they must be checked or compared.
 */
#include "fh_ocx.h"

#include "controles_formulario.h"
#include "dialogos.h"
#include "limite_caracteres.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {
const QString kTituloAviso = QStringLiteral("Aviso al Operador");

// Pads the month to two digits so that a day and a slash put in front give a full dd/MM/yyyy date:
// 7 and 2024 give "07/2024", and "01/" before it gives "01/07/2024".
QString MesAnio(int mes, int anio) {
    return QStringLiteral("%1/%2").arg(mes, 2, 10, QLatin1Char('0')).arg(anio);
}
}

const QStringList& FhOcx::Periodos() {
    static const QStringList p{"Fecha",      "Semana Actual", "Semana Proxima", "Semana Pasada", "Mes Actual",
                               QString::fromUtf8("Año Actual"), "Mes Pasado", QString::fromUtf8("Año pasado"),
                               "Todo"};
    return p;
}

QString FhOcx::Formato(const QDate& fecha) { return fecha.toString(QStringLiteral("dd/MM/yyyy")); }

// Tries the formats in order and takes the first that yields a real date, so 31/02/2024 fails them
// all and comes back invalid, as does a blank text. Day comes before month in the slash and dash
// forms; only the form that starts with the year reads month before day.
QDate FhOcx::LeerFecha(const QString& texto) {
    const QString t = texto.trimmed();
    for (const char* f : {"d/M/yyyy", "d-M-yyyy", "yyyy-MM-dd", "d/M/yy"}) {
        QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid()) {
            // Qt places a two-digit year in the 1900s. Years before 1930 are moved up a century,
            // so "5/3/24" is read as 1924 and becomes 2024, while "5/3/30" stays 1930. The test on
            // the format keeps a year typed in full, such as 1925, as it is.
            if (QLatin1String(f) == QLatin1String("d/M/yy") && d.year() < 1930) d = d.addYears(100);
            return d;
        }
    }
    return {};
}

// Builds the list and the two boxes, then selects "Fecha" and blanks the dates again. A new
// control therefore has PeriodoSeleccionado set to "Fecha" but both boxes and both fields empty,
// until a period is chosen or a date is entered.
FhOcx::FhOcx(QWidget* padre, std::function<QDate()> reloj) : QWidget(padre), reloj_(std::move(reloj)) {
    setProperty("Tag", "FECHA");
    setAutoFillBackground(true);
    QFont fuente("Calibri", 8);
    setFont(fuente);
    CmbComboFH = new QComboBox(this);
    CmbComboFH->setObjectName("CmbComboFH");
    CmbComboFH->setEditable(false);
    auto* hasta = new QLabel("Hasta", this);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addWidget(CmbComboFH);
    for (int i = 0; i < 2; ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName("txtFechas");
        box->setProperty("Indice", i);
        box->setProperty("Tag", "FECHA");
        LimitarCaracteres(box, 10);
        ControlesFormulario::AsignarDataField(box, i == 0 ? "FECHA_DESDE" : "FECHA_HASTA");
        txtFechas << box;
        if (i == 1) fila->addWidget(hasta);
        fila->addWidget(box);
        // One handler serves both boxes; i and box are captured by value because they end with the
        // loop pass, while the handler runs later.
        eventos_.Vigilar(box, {QEvent::KeyPress, QEvent::FocusIn, QEvent::FocusOut},
                         [this, i, box](QObject*, QEvent* e, bool& manejado) {
            if (e->type() == QEvent::FocusIn) {
                box->selectAll();
            } else if (e->type() == QEvent::FocusOut) {
                // A message box over the control is no leaving of the box.
                const auto r = static_cast<QFocusEvent*>(e)->reason();
                if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) txtFechas_LostFocus(i);
            } else {
                auto* k = static_cast<QKeyEvent*>(e);
                if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                    // The result is not used here: Enter counts as handled even when the date was
                    // refused, and the message has already been shown by then.
                    EnterEnFecha(i);
                    manejado = true;
                } else {
                    manejado = ControlesFormulario::FiltrarTeclaEvento(box, k);
                }
            }
        });
    }
    CmbComboFH->addItems(Periodos());
    // The activated signal comes from the user's choice and not from setCurrentIndex(), which is
    // why ComboText() calls the handler itself.
    connect(CmbComboFH, &QComboBox::activated, this, [this] { CmbComboFH_Click(); });
    // This fills the boxes with today's date; the lines below undo that part and keep the selected
    // period.
    ComboText("Fecha");
    txtFechas[0]->clear();
    txtFechas[1]->clear();
    Fh_Desde = txtFechas[0]->text();
    Fh_Hasta = txtFechas[1]->text();
}

void FhOcx::FijarReloj(std::function<QDate()> reloj) { reloj_ = std::move(reloj); }

// An empty clock function means the system date, so the control works without one being passed.
QDate FhOcx::Hoy() const { return reloj_ ? reloj_() : QDate::currentDate(); }

// Works out the range for the period shown in the list, then writes it to the fields, the boxes
// and PeriodoSeleccionado. Dates typed earlier are replaced, even when the same period is picked
// again.
void FhOcx::CmbComboFH_Click() {
    const QString p = CmbComboFH->currentText().trimmed();
    // Case has to be ignored: the list spells "Año pasado" with a small p, while the branch below
    // compares with "Año Pasado".
    auto es = [&p](const QString& nombre) { return p.compare(nombre, Qt::CaseInsensitive) == 0; };
    const QDate hoy = Hoy();
    // Weeks run from Sunday (1) to Saturday (7), so going back dia - 1 days lands on this week's
    // Sunday. On Wednesday 10/07/2024 dia is 4: the current week is 07/07 to 13/07, the next one
    // 14/07 to 20/07, and the past one 30/06 to 06/07.
    const int dia = fDiaSem(Formato(hoy)).toInt();
    if (es("Fecha")) {
        Fh_Desde = Fh_Hasta = Formato(hoy);
    } else if (es("Semana Actual")) {
        Fh_Desde = Formato(hoy.addDays(-(dia - 1)));
        Fh_Hasta = Formato(hoy.addDays(-(dia - 1) + 6));
    } else if (es("Semana Proxima")) {
        Fh_Desde = Formato(hoy.addDays(-(dia - 1) + 7));
        Fh_Hasta = Formato(hoy.addDays(-(dia - 1) + 13));
    } else if (es("Semana Pasada")) {
        Fh_Hasta = Formato(hoy.addDays(-dia));
        Fh_Desde = Formato(hoy.addDays(-dia - 6));
    } else if (es("Mes Actual") || es("Mes Pasado")) {
        // addMonths() shortens the day when the target month lacks it: 31/03/2024 gives
        // 29/02/2024, still the month wanted. From January it goes back to December of the year
        // before, so month and year must both be taken from ref.
        const QDate ref = es("Mes Actual") ? hoy : hoy.addMonths(-1);
        const QString ma = MesAnio(ref.month(), ref.year());
        Fh_Desde = "01/" + ma;
        Fh_Hasta = QString::number(fUltimoDiaDelMes(QString::number(ref.month()), QString::number(ref.year()))) + "/" + ma;
    } else if (es(QString::fromUtf8("Año Actual"))) {
        Fh_Desde = "01/01/" + QString::number(hoy.year());
        Fh_Hasta = "31/12/" + QString::number(hoy.year());
    } else if (es(QString::fromUtf8("Año Pasado"))) {
        Fh_Desde = "01/01/" + QString::number(hoy.year() - 1);
        Fh_Hasta = "31/12/" + QString::number(hoy.year() - 1);
    } else if (es("Todo")) {
        Fh_Desde = "01/01/1980";
        Fh_Hasta = "31/12/2220";
    }
    txtFechas[0]->setText(Fh_Desde);
    txtFechas[1]->setText(Fh_Hasta);
    PeriodoSeleccionado = p;
}

// Looks for the whole name, ignoring case, and then computes the range as if the user had picked
// it. A name not in the list changes nothing.
bool FhOcx::ComboText(const QString& periodo) {
    const int i = CmbComboFH->findText(periodo, Qt::MatchFixedString);
    if (i < 0) return false;
    CmbComboFH->setCurrentIndex(i);
    CmbComboFH_Click();
    return true;
}

// Applies the period first, so that readable dates given by the caller replace the ones it
// computed; the other order would lose them. A blank or unreadable date leaves its box as it was,
// and an empty period name skips the selection. An unlisted name stops before either box is
// touched.
bool FhOcx::CargarPeriodo(const QString& periodo, const QString& fechaD, const QString& fechaH) {
    if (!periodo.isEmpty() && !ComboText(periodo)) return false;
    if (LeerFecha(fechaD).isValid()) txtFechas[0]->setText(fechaD);
    if (LeerFecha(fechaH).isValid()) txtFechas[1]->setText(fechaH);
    return true;
}

// Copies the fields to the boxes, for a host that has set Fh_Desde and Fh_Hasta directly;
// txtFechas_LostFocus() copies the opposite way.
void FhOcx::MostrarFechas() {
    txtFechas[0]->setText(Fh_Desde);
    txtFechas[1]->setText(Fh_Hasta);
}

// Takes both texts as typed, with no check of format or order, whichever box lost the focus. The
// checks belong to EnterEnFecha().
void FhOcx::txtFechas_LostFocus(int) {
    Fh_Desde = txtFechas[0]->text();
    Fh_Hasta = txtFechas[1]->text();
}

// Checks in turn that the box has text, that it is a date, and, for the to box, that it is not
// before the from date: with 10/07/2024 as from, 05/07/2024 is refused and 10/07/2024 is accepted.
// Only after passing do the focus move on and the fields take both texts. An index without a box
// returns false with no message.
bool FhOcx::EnterEnFecha(int indice) {
    QLineEdit* box = txtFechas.value(indice);
    if (!box) return false;
    const int estilo = Estilo::SoloAceptar | Estilo::Critico;
    if (box->text().trimmed().isEmpty()) {
        MsgBox("Debe ingresar una fecha!!!", estilo, kTituloAviso);
        return false;
    }
    const QDate fecha = LeerFecha(box->text());
    if (!fecha.isValid()) {
        MsgBox(QString::fromUtf8("Debe ingresar un formato de fecha válido!!!"), estilo, kTituloAviso);
        return false;
    }
    if (indice == 1) {
        // Without a valid from-date there is nothing to compare: the to-date stands.
        const QDate desde = LeerFecha(txtFechas[0]->text());
        if (desde.isValid() && desde > fecha) {
            MsgBox("La fecha hasta no puede ser menor a la fecha desde", estilo, kTituloAviso);
            return false;
        }
    }
    ControlesFormulario::AvanzarFoco(box, Qt::Key_Return);
    Fh_Desde = txtFechas[0]->text();
    Fh_Hasta = txtFechas[1]->text();
    return true;
}

QString FhOcx::fDiaSem(const QString& fecha) {
    const QDate d = LeerFecha(fecha);
    if (!d.isValid()) return QString();
    // Qt counts Monday 1 to Sunday 7; the remainder turns Sunday into 0 before adding 1, so Sunday
    // gives 1, Monday 2 and Saturday 7.
    return QString::number(d.dayOfWeek() % 7 + 1);
}

// Steps to the first of the next month and back one day, which leaves leap years to QDate: "2" and
// "2024" go from 01/02 to 01/03 and back to 29/02, giving 29. Text that is no number reads as 0,
// makes the date invalid and returns 0.
qint16 FhOcx::fUltimoDiaDelMes(const QString& mes, const QString& anio) {
    const QDate primero(anio.trimmed().toInt(), mes.trimmed().toInt(), 1);
    return primero.isValid() ? static_cast<qint16>(primero.addMonths(1).addDays(-1).day()) : 0;
}

// Paints through the palette's Window role, which shows because the constructor turned on
// automatic background filling. Since 0 stands for the default colour, pure zero cannot be asked
// for, and the caller's variable is overwritten in that case.
void FhOcx::DefineColorFondo(QRgb& color) {
    if (color == 0) color = palette().color(QPalette::Button).rgb();
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor::fromRgb(color));
    setPalette(p);
}
