/*
 * Runs the dialog that gathers a voucher's data for the VAT book, with modelo_ holding the values
 * and doing the checks and the arithmetic. The fields are created from the list in caja::LibroIva;
 * Leer copies them into modelo_ and Escribir brings back what it worked out. Enter checks a field,
 * recalculates and moves on, while leaving a field by other means is checked in the event filter,
 * with armado_ and avisando_ preventing repeated checks. Saving checks every field and then the
 * totals; the opener finds the outcome in aceptar and the values through Datos.
 */
#include "frmdatosliva.h"

#include "borde_fijo.h"

#include "consultas_caja.h"
#include "controles_formulario.h"
#include "dialogos.h"
#include "estilo_form.h"
#include "frmmantprovevent.h"
#include "limite_caracteres.h"
#include "registro_errores.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QColor kAmarillo(255, 255, 192);
const QColor kCian(0, 255, 255);

// Changes only the background role. The text colour that PintarTotales gives TOTAL2 is a different
// role and survives.
void Fondo(QLineEdit* l, const QColor& c) {
    QPalette p = l->palette();
    p.setColor(QPalette::Base, c);
    l->setPalette(p);
}

// Captions are found whatever the case of the name, so "ivacuit" finds "IVACUIT". A field without
// a caption of its own, such as "ImporteIVA", gives an empty string and not null. The bytes are
// UTF-8 and must be converted with fromUtf8, as the constructor does.
const char* Etiqueta(const QString& df) {
    static const QMap<QString, const char*> m{
        {"CUENTADESC", "Razón Social......:"}, {"CONDIVA", "Cond. de IVA......:"}, {"IVACUIT", "Nro.C.U.I.T........:"},
        {"ALICIVA", "Alicuota IVA %"}, {"ALICIVAREC", "Alicuota IVA Recargo (R.No Insc.)  % "},
        {"ALICIVA2", "Alicuota IVA Adicional%"}, {"ALICIVA3", "Alicuota IVA Adicional%"},
        {"IMPUESTOINT", "Impuestos Internos"}, {"NETOGRAVADO", "Neto Gravado"}, {"NETONOGRAVADO", "Neto No Gravado"},
        {"PERCEPIVA", "Percepción IVA"}, {"PERCEPIB", "Percepción Ingresos Brutos"}, {"TOTAL", "TOTAL"},
        {"LIVA_TC", "Comprobante"}, {"FECHASUBDIARIO", "Fecha"}};
    return m.value(df.toUpper(), "");
}

} // namespace

frmDatosLIVA::frmDatosLIVA(QWidget* padre) : QDialog(padre) {
    setObjectName("frmDatosLIVA");
    setWindowTitle("Datos para el Libro de Iva");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    const QStringList& nombres = caja::LibroIva::Campos();
    // The position in this list is the field's index everywhere: in its object name, in its Indice
    // property, in campos_ and in armado_. The last two must grow together, because the event
    // filter uses one index for both.
    for (int i = 0; i < nombres.size(); ++i) {
        auto* l = new QLineEdit(this);
        const QString df = nombres[i];
        l->setObjectName(QString("txtFields_%1").arg(i));
        l->setProperty("NombreArreglo", "txtFields");
        l->setProperty("Indice", i);
        l->setProperty("Tag", caja::LibroIva::Tag(df));
        ControlesFormulario::AsignarDataField(l, df);
        l->setText(caja::LibroIva::TextoInicial(df));
        const QString tag = caja::LibroIva::Tag(df);
        if (tag == "Totalizadores" || tag == "Alicuotas") l->setAlignment(Qt::AlignRight);
        const QString u = df.toUpper();
        // Counted as their columns count, cut between whole characters.
        if (u == "CUENTADESC") LimitarCaracteres(l, 50);
        if (u == "CONDIVA" || u == "LIVA_TC" || u == "LIVA_SUC") LimitarCaracteres(l, 4);
        if (u == "IVACUIT") LimitarCaracteres(l, 13);
        if (u == "LIVA_NRO") LimitarCaracteres(l, 8);
        if (u == "LIVA_LET") LimitarCaracteres(l, 1);
        if (u == "FECHASUBDIARIO") LimitarCaracteres(l, 10);
        // These two are shown but cannot be typed into; their values come from the code, through
        // setText.
        if (u == "ALICIVAREC" || u == "IMPIVAREC") l->setEnabled(false);
        if (u == "TOTAL" || u == "TOTAL2" || u == "LIVA_TC") {
            l->setReadOnly(true);
            Fondo(l, kAmarillo);
            if (u != "LIVA_TC") {
                QFont f = l->font();
                f.setBold(true);
                l->setFont(f);
                l->setAlignment(Qt::AlignRight);
            }
        }
        l->installEventFilter(this);
        campos_ << l;
        armado_ << true;
    }
    cboTC = new QComboBox(this);
    cboTC->setObjectName("cboTC");
    cmdMantenimiento = new QPushButton("Mantenimiento de Prov. Event.", this);
    cmdMantenimiento->setObjectName("cmdMantenimiento");
    cmdMantenimiento->setAutoDefault(false);
    lblDesc = new QLabel("...", this);
    lblDesc->setTextFormat(Qt::PlainText);
    lblDesc->setObjectName("lblDesc");
    Pluvex1 = new QToolBar(this);
    Pluvex1->setObjectName("Pluvex1");
    Pluvex1->setOrientation(Qt::Vertical);
    for (const char* b : {"Consultar", "Grabar", "Cerrar"}) {
        QAction* a = Pluvex1->addAction(b);
        // The object name is needed later: the event filter finds the "Consultar" action by it to
        // enable or disable it.
        a->setObjectName(b);
        const QString boton = b;
        connect(a, &QAction::triggered, this, [this, boton] { Comando(boton); });
    }

    auto* g = new QGridLayout;
    int fila = 0;
    auto etiqueta = [&](const QString& df) {
        auto* e = new QLabel(QString::fromUtf8(Etiqueta(df)), this);
        return e;
    };
    auto* filaCpte = new QHBoxLayout;
    filaCpte->addWidget(etiqueta("FechaSubDiario"));
    filaCpte->addWidget(Campo("FechaSubDiario"));
    filaCpte->addWidget(etiqueta("LIVA_TC"));
    filaCpte->addWidget(Campo("LIVA_TC"));
    filaCpte->addWidget(cboTC);
    filaCpte->addWidget(Campo("LIVA_SUC"));
    filaCpte->addWidget(Campo("LIVA_NRO"));
    filaCpte->addWidget(Campo("LIVA_LET"));
    g->addLayout(filaCpte, fila++, 0, 1, 3);
    g->addWidget(etiqueta("CuentaDesc"), fila, 0);
    g->addWidget(Campo("CuentaDesc"), fila++, 1, 1, 2);
    g->addWidget(etiqueta("CONDIVA"), fila, 0);
    g->addWidget(Campo("CONDIVA"), fila, 1);
    g->addWidget(lblDesc, fila++, 2);
    g->addWidget(etiqueta("ivacuit"), fila, 0);
    g->addWidget(Campo("ivacuit"), fila, 1);
    g->addWidget(cmdMantenimiento, fila++, 2);
    // Each row pairs a rate with its amount: the rate in column 1, the amount in column 2. Only
    // the rate gives the row its caption.
    for (const auto& [tasa, importe] : {std::pair{"AlicIva", "ImporteIVA"}, std::pair{"AlicIVARec", "ImpIVARec"},
                                        std::pair{"AlicIVA2", "ImpIVA2"}, std::pair{"AlicIVA3", "ImpIVA3"}}) {
        g->addWidget(etiqueta(tasa), fila, 0);
        g->addWidget(Campo(tasa), fila, 1);
        g->addWidget(Campo(importe), fila++, 2);
    }
    // These amounts have no rate, so column 1 stays empty and they line up under the amounts
    // above.
    for (const char* df : {"NetoGravado", "ImpuestoInt", "NetoNoGravado", "PercepIVA", "PercepIb"}) {
        g->addWidget(etiqueta(df), fila, 0);
        g->addWidget(Campo(df), fila++, 2);
    }
    g->addWidget(etiqueta("TOTAL"), fila, 0);
    g->addWidget(Campo("TOTAL"), fila, 1);
    g->addWidget(Campo("TOTAL2"), fila++, 2);
    auto* todo = new QHBoxLayout(this);
    todo->addWidget(Pluvex1);
    todo->addLayout(g, 1);
    BordeFijo(this);

    // activated fires only when the user picks an entry, not when code sets the index. That is why
    // AgregarTipo copies the text into the field itself.
    connect(cboTC, qOverload<int>(&QComboBox::activated), this, [this](int) { Campo("LIVA_TC")->setText(cboTC->currentText()); });
    connect(cmdMantenimiento, &QPushButton::clicked, this, [this] {
        FrmMantProvEvent f(this);
        caja::MostrarModal()(f);
    });

    EjecutarPaso("Form_Load", [&] { FormateaFormulario(this); });
    // A starting voucher type, set after the formatting step. Adding a type through AgregarTipo or
    // choosing one in the combo replaces it.
    Campo("LIVA_TC")->setText("FCC");
    aceptar = false;
}

// The comparison ignores case, as the callers write the names in different ways. An unknown name
// gives null, and apart from FijarCampo the callers use the pointer without testing it, so the
// names written in this class must exist in LibroIva::Campos.
QLineEdit* frmDatosLIVA::Campo(const QString& dataField) const {
    for (QLineEdit* l : campos_)
        if (ControlesFormulario::DataField(l).compare(dataField, Qt::CaseInsensitive) == 0) return l;
    return nullptr;
}

void frmDatosLIVA::FijarCampo(const QString& dataField, const QString& texto) {
    if (QLineEdit* l = Campo(dataField)) l->setText(texto);
}

// The index goes back to the first entry on every call, so the first type added stays the chosen
// one: after adding "A" and then "B", the field shows "A".
void frmDatosLIVA::AgregarTipo(const QString& tc) {
    cboTC->addItem(tc);
    cboTC->setCurrentIndex(0);
    Campo("LIVA_TC")->setText(cboTC->currentText());
}

// Must come before any calculation in modelo_ that is followed by Escribir. Without it, Escribir
// would put the older values back over what the user has just typed.
void frmDatosLIVA::Leer() {
    for (QLineEdit* l : campos_) modelo_.Fijar(ControlesFormulario::DataField(l), l->text());
}

void frmDatosLIVA::Escribir() {
    for (QLineEdit* l : campos_) {
        const QString t = modelo_.Texto(ControlesFormulario::DataField(l));
        // Only a text that differs is set. setText moves the cursor and drops the selection, which
        // would disturb the field in use on each check.
        if (l->text() != t) l->setText(t);
    }
    PintarTotales();
}

// Blue when the two totals agree, red when they do not. Until the totals have been verified, the
// colour is left alone.
void frmDatosLIVA::PintarTotales() {
    if (!modelo_.TotalesVerificados()) return;
    QLineEdit* t2 = Campo("TOTAL2");
    QPalette p = t2->palette();
    p.setColor(QPalette::Text, modelo_.TotalesIguales() ? Qt::blue : Qt::red);
    t2->setPalette(p);
}

// Checks one field, but passes the whole form through modelo_, since a check may depend on or
// change other fields. The outcome is also kept in ErrorCampo, which Enter and the arrow keys
// consult before moving the focus.
bool frmDatosLIVA::ValidaCampo(QLineEdit* campo) {
    ErrorCampo = false;
    Leer();
    const auto v = modelo_.ValidaCampo(ControlesFormulario::DataField(campo));
    Escribir();
    // The description beside the VAT condition changes only when the answer carries one; checking
    // other fields leaves it standing.
    if (v.conDescripcion) lblDesc->setText(v.descripcionCondicion);
    if (!v.ok) {
        ErrorCampo = true;
        // The box takes the focus from the field: that leaving is no new check.
        avisando_ = true;
        MsgBox(v.mensaje, Estilo::Critico, QString::fromUtf8("Atención"));
        avisando_ = false;
        // The focus returns to the refused field, and entering it again arms it for another check.
        campo->setFocus();
    }
    return v.ok;
}

// Stops at the first refused field, so the user gets a single message and the focus stays where
// the correction is needed.
bool frmDatosLIVA::DatosValidos() {
    for (QLineEdit* l : campos_)
        if (!ValidaCampo(l)) return false;
    return true;
}

// Reads the fields again first, so the result includes anything set since the last check.
caja::DatosLibroIva frmDatosLIVA::Datos() {
    Leer();
    return modelo_.Datos();
}

// Ends the dialog either way, except when the totals do not agree: then it returns before hide and
// the form stays open for correction. Comando calls it with true only after DatosValidos has
// passed; this method itself checks only the totals.
void frmDatosLIVA::AceptarDatos(bool aceptarDatos) {
    Leer();
    if (aceptarDatos) {
        const bool balancea = modelo_.VerificarTotales();
        // Written back before the message, so that the user already sees TOTAL2 in the colour of
        // the result.
        Escribir();
        if (!balancea) {
            MsgBox("El Asiento no balancea.\r\nCorrija los datos ingresados y vuelva a intentarlo.", Estilo::Critico,
                   QString::fromUtf8("Atención"));
            return;
        }
        aceptar = true;
        done(QDialog::Accepted);
    } else {
        MsgBox("No se pueden omitir los datos para el libro de iva.\r\n"
               "En caso de querer omitirlos debe usar la columna s/comprobantes.",
               Estilo::Informacion, "Aviso al usuario");
        aceptar = false;
        done(QDialog::Rejected);
    }
    hide();
}

void frmDatosLIVA::Comando(const QString& boton) {
    const QString b = boton.trimmed().toUpper();
    if (b == "CONSULTAR") ConsultarCampo();
    else if (b == "GRABAR") {
        if (DatosValidos()) AceptarDatos(true);
    } else if (b == "CERRAR") AceptarDatos(false);
}

// Looks up a value for the last field entered, which is null until some field has had the focus.
// The field's Tag decides which search opens, and other tags do nothing.
void frmDatosLIVA::ConsultarCampo() {
    QLineEdit* campo = CampoActual;
    if (!campo) return;
    const QString tag = campo->property("Tag").toString().toUpper();
    if (tag == "TA_CONDIVA") {
        campo->setText(caja::Consultas().Buscar("TA_CONDIVA", "Codigo", QString()).trimmed());
        // The code found is treated as if it had been typed and confirmed: it is checked, its
        // description is shown, and the focus moves on if it is accepted.
        Enter(campo);
    } else if (tag == "V_TA_PROVEVENTUALES") {
        const QString id =
            caja::Consultas().Buscar("SELECT NOMBRE, CUIT, CONDIVA, ID FROM V_TA_PROVEVENTUALES ORDER BY NOMBRE", "ID", QString());
        try {
            // No supplier for the id leaves the three fields as they were. When there is one, they
            // are filled without a check here; the save checks them.
            if (const auto p = caja::LibroIva::BuscarProveedor(id)) {
                Campo("CuentaDesc")->setText(p->nombre);
                Campo("CONDIVA")->setText(p->condIva);
                Campo("ivacuit")->setText(p->cuit);
            }
        } catch (const std::exception&) {
            // nothing changes
        }
    }
}

// Confirms a field: check, recalculate, advance. Amounts and rates take different routes, chosen
// by Tag; the remaining fields are only checked.
void frmDatosLIVA::Enter(QLineEdit* campo) {
    const int i = campos_.indexOf(campo);
    ValidaCampo(campo);
    // Already checked, so it is disarmed before the focus moves. Otherwise the FocusOut caused by
    // AvanzarFoco would check it again.
    if (i >= 0) armado_[i] = false;
    const QString tag = campo->property("Tag").toString();
    // A refused amount counts for nothing in the split, which runs all the
    // same; a refused rate splits nothing. The refused field keeps the focus.
    // A split that cannot be made changes nothing; the focus still moves on.
    try {
        if (tag == "Totalizadores") {
            Leer();
            modelo_.ImporteCambiado(ControlesFormulario::DataField(campo));
            Escribir();
        } else if (tag == "Alicuotas") {
            Leer();
            modelo_.CalcularNetoDesdeTotal();
            Escribir();
        }
    } catch (const std::exception& e) {
        AnotarError(ErrorDeExcepcion(e), 0, "frmDatosLIVA.Enter");
    }
    if (!ErrorCampo) ControlesFormulario::AvanzarFoco(campo, Qt::Key_Return);
}

bool frmDatosLIVA::eventFilter(QObject* objeto, QEvent* evento) {
    auto* campo = qobject_cast<QLineEdit*>(objeto);
    const int i = campos_.indexOf(campo);
    // Other widgets, and objects that are not line edits, give -1 and go straight to QDialog. This
    // also protects the armado_[i] accesses below.
    if (i < 0) return QDialog::eventFilter(objeto, evento);
    const QString df = ControlesFormulario::DataField(campo).toUpper();
    const bool total = df == "TOTAL" || df == "TOTAL2";
    switch (evento->type()) {
    case QEvent::FocusIn:
        CampoActual = campo;
        // Entering a field arms it, so that leaving it will check it.
        armado_[i] = true;
        if (QAction* a = Pluvex1->findChild<QAction*>("Consultar"))
            a->setEnabled(!campo->property("Tag").toString().isEmpty());
        campo->selectAll();
        if (!total) Fondo(campo, kCian);
        break;
    case QEvent::FocusOut: {
        // Every field entered in cyan leaves in white, the read-only voucher type too.
        if (!total) Fondo(campo, Qt::white);
        // The check on leaving runs only between armed fields.
        QWidget* destino = QApplication::focusWidget();
        // Qt has already moved the focus when FocusOut arrives, so this is the field being
        // entered, or -1 for a button or nothing, which counts as armed. Take A and B, both armed:
        // going from A to B checks and disarms A; going back from B to A finds A disarmed, so B is
        // not checked then.
        const int j = campos_.indexOf(qobject_cast<QLineEdit*>(destino));
        const bool destinoArmado = j < 0 || armado_[j];
        if (armado_[i] && destinoArmado && isVisible() && !avisando_) {
            // Disarmed before the check on purpose. If the value is refused, ValidaCampo sends the
            // focus back here, and the field just reached sees a disarmed destination and does not
            // raise a message of its own.
            armado_[i] = false;
            ValidaCampo(campo);
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(evento);
        // The form's own keys come first, so that they work inside a field too and do not reach
        // its key filter.
        if (TeclaFormulario(e->key())) return true;
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            Enter(campo);
            return true;
        }
        // Up and Down move to the field before and after, unless the last
        // check refused a value.
        if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) {
            if (!ErrorCampo) ControlesFormulario::AvanzarFoco(campo, e->key());
            return true;
        }
        if (ControlesFormulario::FiltrarTeclaEvento(campo, e)) return true;
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(objeto, evento);
}

// Shared by the event filter and keyPressEvent, so the keys act the same whether a field or
// another widget has the focus. True means the key was used. Escape follows the "Cerrar" command
// with its notice, not QDialog's own reject.
bool frmDatosLIVA::TeclaFormulario(int tecla) {
    switch (tecla) {
    case Qt::Key_F2: Comando("GRABAR"); return true;
    case Qt::Key_F5: ConsultarCampo(); return true;
    case Qt::Key_Escape: Comando("CERRAR"); return true;
    default: return false;
    }
}

void frmDatosLIVA::keyPressEvent(QKeyEvent* e) {
    if (!TeclaFormulario(e->key())) QDialog::keyPressEvent(e);
}

// AceptarDatos ends through done and does not pass here, so lowering aceptar in this method cannot
// undo an accepted form.
void frmDatosLIVA::reject() {
    // Closing the window through its frame ends it without accepting.
    aceptar = false;
    QDialog::reject();
}
