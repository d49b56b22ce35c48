/*
 * Asks for the details of a card payment in a modal dialog and passes them back through the
 * caller's own variables. PideDatosTarjetaCredito copies the values into the dialog's members, the
 * first show moves them into the widgets, and Aceptar moves them back, while a rejection empties
 * them. Widgets are reached by their data field name through txtfields, which lets line edits and
 * the multi-line remarks share the same get and set path. The event filter turns advance keys into
 * focus moves and has a card reader's text split into number and remarks.
 */
#include "frmdatostarjeta.h"

#include "controles_formulario.h"
#include "dialogos.h"
#include "estilo_form.h"
#include "limite_caracteres.h"
#include "registro_errores.h"
#include "utilidades.h"
#include "texto_cortado.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Lets callers ignore which kind of editor a field is. Another kind of widget, or a null pointer,
// gives an empty string.
QString Texto(QWidget* w) {
    if (auto* l = qobject_cast<QLineEdit*>(w)) return l->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
    return QString();
}

void PonerTexto(QWidget* w, const QString& t) {
    // Only the remarks are cut here, to the same 254 characters allowed when typing; a line edit
    // relies on AsignarCampo having made room first.
    if (auto* l = qobject_cast<QLineEdit*>(w)) l->setText(t);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setPlainText(CortarTexto(t, 254));
}

} // namespace

FrmDatosTarjeta::FrmDatosTarjeta(QWidget* parent) : QDialog(parent) {
    setObjectName("FrmDatosTarjeta");
    setWindowTitle(QString::fromUtf8("Datos Tarjeta de Crédito"));
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    lblTarjeta = new QLabel(this);
    lblTarjeta->setTextFormat(Qt::PlainText);
    lblTarjeta->setObjectName("lblTarjeta");
    lblTarjeta->setAlignment(Qt::AlignCenter);
    lblTarjeta->setAutoFillBackground(true);
    QPalette pal = lblTarjeta->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 255));
    lblTarjeta->setPalette(pal);
    QFont f("Times New Roman");
    f.setPointSizeF(8.25);
    f.setBold(true);
    f.setItalic(true);
    lblTarjeta->setFont(f);

    Frame1 = new QFrame(this);
    Frame1->setObjectName("Frame1");
    Frame1->setFrameShape(QFrame::StyledPanel);

    // Builds a line edit that can be found later: the data field name is what Campo searches by,
    // and the Indice property repeats its place in txtfields.
    auto linea = [&](const QString& dataField, int indice, int largo) {
        auto* l = new QLineEdit(Frame1);
        LimitarCaracteres(l, largo);
        l->setObjectName(QString("txtfields_%1").arg(indice));
        ControlesFormulario::AsignarDataField(l, dataField);
        l->setProperty("Indice", indice);
        return l;
    };
    QLineEdit* cupon = linea("CUPONNRO", 0, 20);
    QLineEdit* socio = linea("SOCIO", 1, 20);
    QLineEdit* autorizacion = linea("AUTORIZACION", 2, 20);
    auto* observaciones = new QPlainTextEdit(Frame1);
    observaciones->setObjectName("txtfields_3");
    ControlesFormulario::AsignarDataField(observaciones, "OBSERVACIONES");
    observaciones->setProperty("Indice", 3);
    observaciones->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this Tab would insert a tab character into the remarks and the keyboard could not
    // leave them that way.
    observaciones->setTabChangesFocus(true);
    LimitarCaracteres(observaciones, 254); // the card's remarks column
    QLineEdit* cuotas = linea("CUOTAS", 4, 0);
    // The order must match the Indice values 0 to 4 given above. It is not the screen order, which
    // starts with the card number.
    txtfields = {cupon, socio, autorizacion, observaciones, cuotas};

    auto* grilla = new QGridLayout(Frame1);
    auto etiqueta = [&](const char* texto) { return new QLabel(QString::fromUtf8(texto), Frame1); };
    grilla->addWidget(etiqueta("Tarjeta Nº"), 0, 0);
    grilla->addWidget(socio, 0, 1);
    grilla->addWidget(etiqueta("Observaciones"), 1, 0, Qt::AlignTop);
    grilla->addWidget(observaciones, 1, 1, 1, 3);
    grilla->addWidget(etiqueta("Cupón Nº"), 2, 0);
    grilla->addWidget(cupon, 2, 1);
    auto* lblCuotas = etiqueta("Cuotas");
    lblCuotas->setAlignment(Qt::AlignCenter);
    grilla->addWidget(lblCuotas, 2, 2);
    grilla->addWidget(cuotas, 2, 3);
    grilla->addWidget(etiqueta("Autorización"), 3, 0);
    grilla->addWidget(autorizacion, 3, 1);

    CmdAceptar = new QPushButton("&Aceptar", this);
    CmdAceptar->setObjectName("CmdAceptar");
    // Enter is used to go from field to field, so neither button may be pressed by it from inside
    // a field.
    CmdAceptar->setAutoDefault(false);
    CmdCancelar = new QPushButton("[ESC] &Cancelar", this);
    CmdCancelar->setObjectName("CmdCancelar");
    CmdCancelar->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancelar);
    botones->addStretch();

    auto* todo = new QVBoxLayout(this);
    todo->addWidget(lblTarjeta);
    todo->addWidget(Frame1);
    todo->addLayout(botones);

    // Follows the grid as it is read, row by row, and not the order of txtfields.
    setTabOrder(socio, observaciones);
    setTabOrder(observaciones, cupon);
    setTabOrder(cupon, cuotas);
    setTabOrder(cuotas, autorizacion);
    setTabOrder(autorizacion, CmdAceptar);
    for (QWidget* w : txtfields) w->installEventFilter(this);
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmDatosTarjeta::Aceptar);
    // Esc rejects the dialog through the same path.
    connect(CmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The Cancel button, Esc and the title bar's close button all end in rejected(), so this one
    // connection clears the members in each case, before exec() returns to the caller.
    connect(this, &QDialog::rejected, this, [this] { InicializaDatos(); });
}

QWidget* FrmDatosTarjeta::Campo(const QString& dataField) const {
    return ControlesFormulario::BuscarControl(dataField, txtfields);
}
QString FrmDatosTarjeta::TextoCampo(const QString& dataField) const { return Texto(Campo(dataField)); }
void FrmDatosTarjeta::AsignarCampo(const QString& dataField, const QString& texto) {
    QWidget* campo = Campo(dataField);
    // A line's limit is for what the operator types: a value the program
    // puts in (the card number he typed the last time) is shown and handed
    // back whole, never cut by the way.
    const int limite = LimiteDeCaracteres(campo);
    // The limit grows before the text goes in, otherwise the text would meet the old one. A stored
    // authorisation of 24 characters raises the limit from 20 to 24, and it stays there for the
    // life of the dialog. The remarks are left out, since PonerTexto cuts them.
    if (qobject_cast<QLineEdit*>(campo) && limite > 0 && CaracteresDe(texto) > limite)
        LimitarCaracteres(campo, int(CaracteresDe(texto)));
    PonerTexto(campo, texto);
}

void FrmDatosTarjeta::Cargar() {
    EjecutarPaso("Form_Load", [this] {
        AplicarEstiloForm(this, true);
        FormateaFormulario(this);
    });
    lblTarjeta->setText(pCodigoCta + " - " + pDescripcionCta);
    AsignarDatos();
    cargado_ = true;
}

// Loading waits for the first show because the members are filled in after construction. The flag
// keeps a later show from overwriting what was typed with the old values.
void FrmDatosTarjeta::showEvent(QShowEvent* e) {
    if (!cargado_) Cargar();
    QDialog::showEvent(e);
}

void FrmDatosTarjeta::AsignarDatos() {
    AsignarCampo("SOCIO", SocioNro.trimmed());
    AsignarCampo("CUPONNRO", CuponNro.trimmed());
    AsignarCampo("CUOTAS", Cuotas.trimmed());
    AsignarCampo("AUTORIZACION", Autorizacion.trimmed());
    AsignarCampo("OBSERVACIONES", Observaciones.trimmed());
    // A reader types its whole text into this box before AvanceEnSocio splits it, so the 20
    // characters given at creation are not enough. std::max keeps a limit that AsignarCampo has
    // already raised beyond 200.
    LimitarCaracteres(Campo("SOCIO"), std::max(200, LimiteDeCaracteres(Campo("SOCIO"))));
}

// Trimming makes a field holding only spaces empty, so Aceptar counts it as missing.
void FrmDatosTarjeta::TomarDatos() {
    SocioNro = TextoCampo("SOCIO").trimmed();
    CuponNro = TextoCampo("CUPONNRO").trimmed();
    Cuotas = TextoCampo("CUOTAS").trimmed();
    Autorizacion = TextoCampo("AUTORIZACION").trimmed();
    Observaciones = TextoCampo("OBSERVACIONES").trimmed();
}

// Touches only the five typed values; the account code and description survive a cancel.
void FrmDatosTarjeta::InicializaDatos() {
    SocioNro.clear();
    CuponNro.clear();
    Cuotas.clear();
    Autorizacion.clear();
    Observaciones.clear();
}

bool FrmDatosTarjeta::CampoValida(QWidget*) { return true; }

void FrmDatosTarjeta::Aceptar() {
    TomarDatos();
    // Remarks are the one optional field, so they are not tested. Quantities and numbers are
    // checked only for being present, not for their content.
    if (CuponNro.isEmpty() || SocioNro.isEmpty() || Cuotas.isEmpty() || Autorizacion.isEmpty()) {
        const int r = MsgBox(QString::fromUtf8("Los Campos Nº de Socio, Nº de Cupón, Cantidad de Cuotas y Autorización son "
                                               "Obligatorios, deberá completarlos antes de iniciar la grabación en caso "
                                               "contrario se abortará la misma. ¿Desea completarlos ahora?"),
                             Estilo::Pregunta | Estilo::SiNo, QString::fromUtf8("Confirmación"));
        // Yes goes back to the dialog with the typed text still in its fields. Any other answer
        // accepts with the gaps, so acceptance does not promise that the four fields are filled.
        if (r == Respuesta::Si) return;
    }
    accept();
}

// Leaves the card number field, splitting the text first if it came from a reader.
// "%B1234567&NOMBRE&99" puts 1234567 in the card number and NOMBRE in the remarks, replacing what
// they held, and drops the 99. Text without the "%b" start, in either case, is treated as typed by
// hand.
void FrmDatosTarjeta::AvanceEnSocio(int tecla) {
    QWidget* socio = Campo("SOCIO");
    const QString texto = TextoCampo("SOCIO").trimmed();
    if (texto.left(2).compare("%b", Qt::CaseInsensitive) == 0) {
        QString resto = texto.mid(2);
        const int n = resto.indexOf('&');
        // With no separator (-1), or fewer than two characters before it, the read is unusable:
        // the text stays as it is and the focus does not move.
        if (n <= 1) return;
        AsignarCampo("SOCIO", resto.left(n));
        resto = resto.mid(n + 1);
        const int m = resto.indexOf('&');
        // A name not closed by a second separator runs to the end of the read.
        AsignarCampo("OBSERVACIONES", (m < 0 ? resto : resto.left(m)).trimmed());
        // The remarks come next in tab order but have just been filled, so the focus jumps over
        // them to the coupon.
        Campo("CUPONNRO")->setFocus();
        return;
    }
    // A typed number is cleaned of reader marks but kept whole.
    if (texto.size() > 10) AsignarCampo("SOCIO", Utilidades::LimpiarTexto(texto));
    CampoValida(socio);
    ControlesFormulario::AvanzarFoco(socio, tecla);
}

bool FrmDatosTarjeta::eventFilter(QObject* objeto, QEvent* evento) {
    auto* campo = qobject_cast<QWidget*>(objeto);
    // Events of other objects go straight to the base class; below this point campo is one of the
    // five fields.
    if (!campo || !txtfields.contains(campo)) return QDialog::eventFilter(objeto, evento);
    if (evento->type() == QEvent::FocusOut) {
        QPalette p = campo->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        campo->setPalette(p);
    } else if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (ControlesFormulario::EsTeclaAvance(k->key())) {
            const QString df = ControlesFormulario::DataField(campo).toUpper();
            // The card number is handled apart because its text may be a reader's, and
            // AvanceEnSocio then chooses the next field itself.
            if (df == "SOCIO") {
                AvanceEnSocio(k->key());
                return true;
            }
            CampoValida(campo);
            // The key stays in the notes, never as a line break of them.
            if (df == "OBSERVACIONES") return true;
            ControlesFormulario::AvanzarFoco(campo, k->key());
            return true;
        }
        // A true result means the key was dealt with there, so it must not reach the editor as
        // well.
        if (ControlesFormulario::FiltrarTeclaEvento(campo, k)) return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

namespace ModMediosDePago {

// The arguments are both input and output. The result tells acceptance from cancelling, and the
// caller must check it before using the values: after a cancel the five card fields come back
// empty instead of keeping what was passed in.
bool PideDatosTarjetaCredito(QString& codigoCta, QString& descripcionCta, QString& socioNro, QString& cuponNro,
                             QString& cuotas, QString& autorizacion, QString& observaciones) {
    FrmDatosTarjeta dialogo;
    dialogo.pCodigoCta = codigoCta;
    dialogo.pDescripcionCta = descripcionCta;
    dialogo.SocioNro = socioNro;
    dialogo.CuponNro = cuponNro;
    dialogo.Cuotas = cuotas;
    dialogo.Autorizacion = autorizacion;
    dialogo.Observaciones = observaciones;
    const bool acepto = dialogo.exec() == QDialog::Accepted;
    // Copied back whatever the outcome; this is how the emptied values of a cancel reach the
    // caller.
    codigoCta = dialogo.pCodigoCta;
    descripcionCta = dialogo.pDescripcionCta;
    socioNro = dialogo.SocioNro;
    cuponNro = dialogo.CuponNro;
    cuotas = dialogo.Cuotas;
    autorizacion = dialogo.Autorizacion;
    observaciones = dialogo.Observaciones;
    return acepto;
}

} // namespace ModMediosDePago
