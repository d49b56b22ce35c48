/*
 * Multiplies a quantity of currency by an exchange rate in a modal dialog and hands the opener the
 * rate and the currency's list position. Nothing computes on raw text: MotivoCaja first says
 * whether a box can be read, ImporteALaVista then refreshes the product, and ObtieneTxtImporte
 * adds the out-of-range warning on top of it. Aceptar repeats the checks and fills Moneda and
 * Cotizacion only once they pass. The boxes and the on-screen keypad mirror each other, and
 * mCampoTeclado, set when a box gains focus, decides where keypad text lands.
 */
#include "frmcotiz.h"

#include "configuracion.h"
#include "controles_formulario.h"
#include "dialogos.h"
#include "estilo_form.h"
#include "formatos.h"
#include "importe_tecleado.h"
#include "recordset.h"
#include "sesion.h"
#include "teclado_numerico.h"
#include "utilidades.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

void Colores(QLineEdit* caja, const QColor& fondo, const QColor& letra) {
    QPalette p = caja->palette();
    p.setColor(QPalette::Base, fondo);
    p.setColor(QPalette::Text, letra);
    caja->setPalette(p);
}

} // namespace

FrmCotiz::FrmCotiz(QWidget* parent) : QDialog(parent) {
    setObjectName("FrmCotiz");
    setWindowTitle(QString::fromUtf8("Ingrese Moneda y Cotización"));
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    Frame1 = new QFrame(this);
    Frame1->setObjectName("Frame1");
    Frame1->setFrameShape(QFrame::StyledPanel);
    auto* grilla = new QGridLayout(Frame1);
    const char* textos[4] = {"Moneda:", "Cotización:", "Cantidad", "Importe"};
    for (int i = 0; i < 4; ++i) {
        Label1[i] = new QLabel(QString::fromUtf8(textos[i]), Frame1);
        Label1[i]->setObjectName(QString("Label1_%1").arg(i));
        grilla->addWidget(Label1[i], i, 0);
    }
    CmbMoneda = new QComboBox(Frame1);
    CmbMoneda->setObjectName("CmbMoneda");
    TxtCotiz = new QLineEdit(Frame1);
    TxtCotiz->setObjectName("TxtCotiz");
    TxtCantidad = new QLineEdit(Frame1);
    TxtCantidad->setObjectName("TxtCantidad");
    txtImporte = new QLineEdit(Frame1);
    txtImporte->setObjectName("txtImporte");
    Colores(txtImporte, QColor(224, 255, 255), Qt::black);
    for (QLineEdit* caja : {TxtCotiz, TxtCantidad, txtImporte}) caja->setAlignment(Qt::AlignRight);
    grilla->addWidget(CmbMoneda, 0, 1);
    grilla->addWidget(TxtCotiz, 1, 1);
    grilla->addWidget(TxtCantidad, 2, 1);
    grilla->addWidget(txtImporte, 3, 1);

    Numvex1 = new TecladoNumerico(this);
    Numvex1->setObjectName("Numvex1");

    CmdOK = new QPushButton("&Aceptar", this);
    CmdOK->setObjectName("CmdOK");
    // QDialog makes its push buttons auto-default, so Enter in a box would press one. Here Enter
    // has to move on to the next box, so both buttons give that up.
    CmdOK->setDefault(false);
    CmdOK->setAutoDefault(false);
    CmdCancelar = new QPushButton("&Cancelar", this);
    CmdCancelar->setObjectName("CmdCancelar");
    CmdCancelar->setAutoDefault(false);

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(Frame1, 1);
    arriba->addWidget(Numvex1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdOK);
    botones->addWidget(CmdCancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(arriba);
    todo->addLayout(botones);
    setTabOrder(CmbMoneda, TxtCotiz);
    setTabOrder(TxtCotiz, TxtCantidad);
    setTabOrder(TxtCantidad, txtImporte);
    setTabOrder(txtImporte, CmdOK);
    setTabOrder(CmdOK, CmdCancelar);

    for (QWidget* w : {static_cast<QWidget*>(CmbMoneda), static_cast<QWidget*>(TxtCotiz),
                       static_cast<QWidget*>(TxtCantidad), static_cast<QWidget*>(txtImporte)})
        w->installEventFilter(this);
    // The combo counts from 0 and positions from 1, so index 0 is passed on as 1 and an emptied
    // list (-1) as 0. The local variable is there because the method takes its argument by
    // reference.
    connect(CmbMoneda, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        int posicion = i + 1;
        CargarCotizacionMoneda(posicion);
    });
    // Typing in a box updates the keypad and the keypad writes back into the box. The echo dies
    // out because a QLineEdit emits textChanged only when its text really changes.
    connect(TxtCotiz, &QLineEdit::textChanged, Numvex1, &TecladoNumerico::setTexto);
    connect(TxtCantidad, &QLineEdit::textChanged, Numvex1, &TecladoNumerico::setTexto);
    // The text must reach its box before the amount is worked out from it. Text sent to the amount
    // box itself is replaced at once by the computed product.
    connect(Numvex1, &TecladoNumerico::TextoCambiado, this, [this](const QString& t) {
        EscribirDesdeTeclado(t);
        ObtieneTxtImporte();
    });
    // The keypad's accept acts as Enter in the focused control, or in the rate box when none has
    // focus.
    connect(Numvex1, &TecladoNumerico::Aceptado, this, [this] {
        ControlesFormulario::AvanzarFoco(focusWidget() ? focusWidget() : TxtCotiz, Qt::Key_Return);
        ObtieneTxtImporte();
    });
    connect(CmdOK, &QPushButton::clicked, this, &FrmCotiz::Aceptar);
    // The flag is set before reject(), so whatever reacts to the rejection already finds it true.
    connect(CmdCancelar, &QPushButton::clicked, this, [this] {
        Cancelar = true;
        reject();
    });


    // Filled after the connections, so the index change that comes with the first entry already
    // reaches the handler above.
    CargarMonedas();
    Cancelar = false;
    TxtCotiz->setFocus();
}

// The opener gets back a place in this list, not CODIGO itself, so changing the ORDER BY changes
// what a selection means.
void FrmCotiz::CargarMonedas() {
    CmbMoneda->clear();
    try {
        auto rs = gConexion().AbrirRecordset("SELECT * FROM TA_MONEDAS ORDER BY CODIGO");
        for (; !rs->Fin(); rs->Siguiente()) CmbMoneda->addItem(Utilidades::ValorNoNulo(rs->Valor("DESCRIPCION")).trimmed());
    } catch (const std::exception&) {
        // The list stays as far as it was filled.
    }
    if (CmbMoneda->count() > 0) CmbMoneda->setCurrentIndex(0);
}

void FrmCotiz::CargarCotizacionMoneda(int&) {}

namespace {
// Both texts go in through a single arg() call, so a "%2" typed in the quantity is not taken for
// the second placeholder.
QString MensajeProductoFueraDeRango(const QString& cantidad, const QString& cotizacion) {
    return QString::fromUtf8("La cantidad %1 por la cotización %2 da un importe fuera del rango admitido (hasta "
                             "9.999.999.999.999,99). Corrija la cantidad o la cotización.")
        .arg(cantidad.trimmed(), cotizacion.trimmed());
}

// A quantity of the currency may be given back (negative); so may a rate.
ReglaImporte ReglaCantidad() { return ReglaImporte{true, 4}; }
// A negative rate reads, and so do four decimals: 1,2345 is taken, 1,23456 is refused as a
// fraction.
ReglaImporte ReglaCotizacion() { return ReglaImporte{true, 4}; }

// A refused number in the words of its own box ("la cantidad", "la
// cotización"), never an amount's.
QString MotivoPropio(const ImporteLeido& l, const QString& texto, const QString& campo) {
    const QString t = texto.trimmed();
    // The order of these tests picks the message: text that is no number at all comes first, and
    // each later test may assume the earlier ones did not apply.
    if (l.sinNumero) return QString::fromUtf8("El campo %1 debe ser numérico").arg(campo);
    const QString digito = DigitoAjeno(t);
    if (!digito.isEmpty())
        return QString::fromUtf8("La %1 \"%2\" tiene un dígito que no es 0–9: «%3». Escríbala con las cifras 0 a "
                                 "9 y vuelva a aceptar.")
            .arg(campo, t, digito);
    if (!NumeroAmbiguo(t).isEmpty()) return l.motivo; // asks which number was meant, naming none
    if (l.fraccion)
        return QString::fromUtf8("La %1 \"%2\" tiene más de cuatro decimales. Corríjala y vuelva a aceptar.")
            .arg(campo, t);
    // Reached by elimination: the text is a number, in plain digits, unambiguous and short enough
    // in decimals, so only its size is left to blame.
    return QString::fromUtf8("La %1 %2 está fuera del rango admitido (hasta 9.999.999.999.999,99). Corríjala y "
                             "vuelva a aceptar.")
        .arg(campo, t);
}
} // namespace

// An empty result means the box is accepted. Any box other than the quantity is judged as the
// rate, which is stricter: blank and zero are refused there, while a blank quantity counts as 0.
QString FrmCotiz::MotivoCaja(const QLineEdit* caja) const {
    const QString texto = caja->text().trimmed();
    if (caja == TxtCantidad) {
        // A blank quantity is an amount of 0.
        const ImporteLeido l = LeerImporteTecleado(texto, ReglaCantidad());
        return l ? QString() : MotivoPropio(l, texto, "cantidad");
    }
    const ImporteLeido l = LeerImporteTecleado(texto, ReglaCotizacion());
    // Blank is tested by hand because the reader takes it as 0; without this the operator would be
    // told about a zero never typed.
    if (texto.isEmpty() || l.sinNumero) return QString::fromUtf8("El campo cotización debe ser numérico");
    if (!l) return MotivoPropio(l, texto, QString::fromUtf8("cotización"));
    if (l.importe.EsCero()) return QString::fromUtf8("La cotización no puede ser un Cero (0)");
    return QString();
}

// True means there is no range problem to report, not that an amount is shown: a refused box also
// gives true, with the amount emptied. Callers warn only on false.
bool FrmCotiz::ImporteALaVista() {
    // No amount is shown until both boxes read: a refused text is never
    // worth 0,00 on screen.
    // A rate of 0 reads, but is refused: no amount either.
    if (!MotivoCaja(TxtCantidad).isEmpty() || !MotivoCaja(TxtCotiz).isEmpty()) {
        txtImporte->clear();
        return true;
    }
    // Read a second time because MotivoCaja returns only a reason, not the value.
    const ImporteLeido cantidad = LeerImporteTecleado(TxtCantidad->text(), ReglaCantidad());
    const ImporteLeido cotizacion = LeerImporteTecleado(TxtCotiz->text(), ReglaCotizacion());
    try {
        // Excess shows in two ways, a product ImporteEnRango refuses or a domain_error, and both
        // end in the emptied box and false. For example, 10.000.000 by 10.000.000 is
        // 100.000.000.000.000, above 9.999.999.999.999,99.
        const ::Moneda importe = cantidad.importe.Multiplicar(cotizacion.importe, Redondeo::MitadPar);
        if (ImporteEnRango(importe)) {
            txtImporte->setText(FmtMoneda(importe.TextoSql(), -1, false));
            return true;
        }
    } catch (const std::domain_error&) {
        // beyond what an amount holds at all: as beyond the range
    }
    txtImporte->clear();
    return false;
}

// A good pair clears the memory, so returning later to the same bad pair warns again.
void FrmCotiz::ObtieneTxtImporte() {
    if (ImporteALaVista()) {
        fueraDeRangoAvisado_.clear();
        return;
    }
    // Told once for the same pair: Tab and the focus leaving both come here.
    const QString par = TxtCantidad->text() + '\n' + TxtCotiz->text();
    if (par == fueraDeRangoAvisado_) return;
    // Stored before the message opens: if a focus change caused by the message leads back here,
    // the pair already counts as told.
    fueraDeRangoAvisado_ = par;
    MsgBox(MensajeProductoFueraDeRango(TxtCantidad->text(), TxtCotiz->text()), Estilo::Critico | Estilo::SoloAceptar,
           "Aviso al operador");
}

// Until a box has had focus mCampoTeclado is 0 and keypad text is dropped.
void FrmCotiz::EscribirDesdeTeclado(const QString& texto) {
    QLineEdit* destino = mCampoTeclado == 1 ? TxtCotiz : mCampoTeclado == 2 ? TxtCantidad
                         : mCampoTeclado == 3 ? txtImporte : nullptr;
    if (destino) destino->setText(texto);
}

void FrmCotiz::Aceptar() {
    // Each box read as the program writes amounts ("1.050" is asked), in
    // their order on screen; each refusal once, its box to correct with the
    // refused text selected: what is typed next replaces it.
    auto rechazar = [this](QLineEdit* caja, const QString& motivo) {
        MsgBox(motivo, Estilo::Critico | Estilo::SoloAceptar, "Aviso al operador");
        caja->setFocus();
        caja->selectAll();
    };
    for (QLineEdit* caja : {TxtCotiz, TxtCantidad}) {
        const QString motivo = MotivoCaja(caja);
        if (!motivo.isEmpty()) return rechazar(caja, motivo);
    }
    // Asked directly instead of through ObtieneTxtImporte, which stays silent on a pair already
    // told; pressing OK must always explain why the dialog stays open.
    if (!ImporteALaVista()) {
        fueraDeRangoAvisado_ = TxtCantidad->text() + '\n' + TxtCotiz->text();
        return rechazar(TxtCantidad, MensajeProductoFueraDeRango(TxtCantidad->text(), TxtCotiz->text()));
    }
    // The first entry gives "1"; with an empty list the index is -1 and this gives "0".
    Moneda = QString::number(CmbMoneda->currentIndex() + 1).trimmed();
    Cotizacion = LeerImporteTecleado(TxtCotiz->text().trimmed(), ReglaCotizacion()).importe;
    accept();
}

// For the combo the cast gives null, so the comparisons with caja fail and only the objeto test
// matches it.
bool FrmCotiz::eventFilter(QObject* objeto, QEvent* evento) {
    auto* caja = qobject_cast<QLineEdit*>(objeto);
    if (evento->type() == QEvent::FocusIn) {
        if (caja == TxtCotiz || caja == TxtCantidad) {
            ControlesFormulario::ColoresEntrada(caja);
            // The target is switched before the keypad is loaded, so anything it sends back lands
            // in this box and not in the one just left.
            mCampoTeclado = caja == TxtCotiz ? 1 : 2;
            Numvex1->setTexto(caja->text());
        } else if (caja == txtImporte) {
            mCampoTeclado = 3;
            Numvex1->setTexto(caja->text());
        }
    } else if (evento->type() == QEvent::FocusOut) {
        if (caja == TxtCotiz || caja == TxtCantidad) {
            ControlesFormulario::ColoresSalida(caja);
            // The amount follows; what is wrong is told at "OK", once, and
            // "Cancelar" checks nothing. A box taking the keyboard is no leaving.
            QWidget* destino = QApplication::focusWidget();
            // Qt has already moved the focus when FocusOut arrives, so destino is the control
            // being entered. Both branches refresh the amount; only the second may open a message.
            if (!ControlesFormulario::SaleDelCampo(evento) || destino == CmdOK || destino == CmdCancelar)
                ImporteALaVista();
            else ObtieneTxtImporte();
        }
    } else if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        const bool avance = ControlesFormulario::EsTeclaAvance(tecla);
        if (objeto == CmbMoneda) {
            if (avance) ControlesFormulario::AvanzarFoco(CmbMoneda, Qt::Key_Return);
            // With the list closed every key except Tab and Backtab is swallowed, arrows and Esc
            // included.
            return tecla != Qt::Key_Tab && tecla != Qt::Key_Backtab; // the list is not typed into
        }
        if (avance && (caja == TxtCotiz || caja == TxtCantidad)) {
            // Any warning comes before the focus moves; the FocusOut that follows then finds the
            // pair already told.
            if (caja == TxtCantidad) ObtieneTxtImporte();
            ControlesFormulario::AvanzarFoco(caja, tecla);
            // Consumed, so the dialog does not act on the same key a second time.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}
