#include "frm_modifica_importe.h"

#include "controles_formulario.h"
#include "errores.h"
#include "estilo_form.h"
#include "formatos.h"
#include "formulas.h"
#include "dialogos.h"
#include "importe_escrito.h"
#include "limite_caracteres.h"
#include "registro_errores.h"
#include "texto_aislado.h"
#include "utilidades.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {
std::function<FrmModificaImporte::Calculadora()>& Fabrica() {
    static std::function<FrmModificaImporte::Calculadora()> f;
    return f;
}
} // namespace

void FrmModificaImporte::InstalarCalculadora(std::function<Calculadora()> fabrica) { Fabrica() = std::move(fabrica); }

FrmModificaImporte::FrmModificaImporte(QWidget* padre) : QDialog(padre) {
    setObjectName("FrmModificaImporte");
    setWindowTitle("Modificar Valores");
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    Label3_ = new QLabel("Modificar importe cobrado", this);
    Label3_->setTextFormat(Qt::PlainText);
    Label3_->setObjectName("Label3");
    QFont negrita = Label3_->font();
    negrita.setBold(true);
    negrita.setPointSizeF(9.75);
    Label3_->setFont(negrita);

    auto* lblImporte = new QLabel("Importe:", this);
    lblImporte->setObjectName("lblImporte");
    QFont bold = lblImporte->font();
    bold.setBold(true);
    lblImporte->setFont(bold);
    txtImporte = new QLineEdit(this);
    txtImporte->setObjectName("txtImporte");
    LimitarCaracteres(txtImporte, 100);
    txtImporte->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* PicCalc = new QLabel("=", this);
    PicCalc->setObjectName("PicCalc");
    PicCalc->setAlignment(Qt::AlignCenter);
    PicCalc->setFixedSize(22, 22);
    PicCalc->setStyleSheet("background-color: #E0FFFF; border: 1px solid #80A0A0;");
    PicCalc->setCursor(Qt::PointingHandCursor);
    PicCalc->setToolTip("Este campo permite realizar calculos (EJ: 7+3 * 5 )");

    auto* Label1 = new QLabel("Observaciones", this);
    Label1->setObjectName("Label1");
    Label1->setFont(bold);
    TxtObservaciones = new QLineEdit(this);
    TxtObservaciones->setObjectName("TxtObservaciones");
    // The note is the receipt's concept, which keeps its first 100 characters.
    LimitarCaracteres(TxtObservaciones, kLargoConcepto);

    CmdAceptar_ = new QPushButton("&Aceptar", this);
    CmdAceptar_->setObjectName("CmdAceptar");
    CmdAceptar_->setDefault(true);
    CmdAceptar_->setAutoDefault(true);
    CmdCancelar_ = new QPushButton("&Cancelar", this);
    CmdCancelar_->setObjectName("CmdCancelar");
    // Enter on "&Cancelar" with the focus cancels; elsewhere it accepts.
    CmdCancelar_->setAutoDefault(true);

    auto* grilla = new QGridLayout(this);
    grilla->addWidget(Image1, 0, 0, 2, 1, Qt::AlignTop);
    grilla->addWidget(Label3_, 0, 1, 1, 3);
    grilla->addWidget(lblImporte, 1, 1);
    auto* filaImporte = new QHBoxLayout;
    filaImporte->addWidget(txtImporte, 1);
    filaImporte->addWidget(PicCalc);
    grilla->addLayout(filaImporte, 1, 2, 1, 2);
    grilla->addWidget(Label1, 2, 1);
    grilla->addWidget(TxtObservaciones, 2, 2, 1, 2);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(CmdAceptar_);
    botones->addWidget(CmdCancelar_);
    grilla->addLayout(botones, 3, 0, 1, 4);
    grilla->setColumnStretch(2, 1);
    resize(430, 155);

    txtImporte->installEventFilter(this);
    connect(CmdAceptar_, &QPushButton::clicked, this, &FrmModificaImporte::Aceptar);
    connect(CmdCancelar_, &QPushButton::clicked, this, &FrmModificaImporte::Cancelar);
}

FrmModificaImporte::~FrmModificaImporte() = default;

void FrmModificaImporte::Cargar() {
    if (cargado_) return;
    cargado_ = true;
    AplicarEstiloForm(this, true);
    Label3_->setText(pTipo);
    QString texto;
    try {
        // Proposed without grouping ("1234,50"), wholly selected.
        texto = FmtMoneda(pImporte.TextoSql(), -1, false);
    } catch (const std::exception&) {
        texto = pImporte.Texto(2);
    }
    txtImporte->setText(texto);
    txtImporte->setFocus();
    txtImporte->setSelection(0, texto.length());
}

void FrmModificaImporte::PonerObservaciones(const QString& valor, const QString& mostrado) {
    observaciones_ = valor;
    TxtObservaciones->setText(mostrado);
    // As the box shows it (held to its limit): left so, the note is the value.
    observacionesMostradas_ = TxtObservaciones->text();
}

QString FrmModificaImporte::Observaciones() const {
    const QString t = TxtObservaciones->text();
    if (observaciones_ && t == *observacionesMostradas_) return *observaciones_;
    return observaciones_ ? SinControlesDeDireccion(t) : t;
}

int FrmModificaImporte::exec() {
    Cargar();
    return QDialog::exec();
}

bool FrmModificaImporte::Calcular() {
    if (calculando_) return false;
    calculando_ = true;
    struct Fin {
        bool& b;
        ~Fin() { b = false; }
    } fin{calculando_};
    try {
        if (!calcular_) {
            if (Fabrica()) calcular_ = Fabrica()();
            if (!calcular_) {
                // One evaluator for the life of the dialog.
                auto f = std::make_shared<cFormulas>();
                calcular_ = [f](const QString& t) { return f->CalcularImporte(t); };
            }
        }
        redondeado_ = false;
        noPositivo_ = false;
        auto rechazar = [this](const QString& motivo) {
            // Refused, not read as zero: what the operator typed stays in
            // the box for correcting.
            MsgBox(motivo, Estilo::Critico, "Modificar Valores");
            txtImporte->setFocus();
            txtImporte->selectAll();
            return false;
        };
        const QString texto = txtImporte->text();
        // A number alone is read as the "Cobrado" editor reads it; "48.400"
        // and "1,000.50" read two ways, in a formula too: asked, never guessed.
        if (EsNumeroTecleado(texto)) {
            const ImporteLeido leido = LeerImporteTecleado(texto);
            if (leido.estado == ImporteLeido::Estado::Rechazado) return rechazar(leido.motivo);
            // Zero and below are handed back (the save names a document
            // checked with nothing to collect). Above zero and under one
            // cent: accepting refuses it with the text in view.
            noPositivo_ = leido.estado == ImporteLeido::Estado::MenorQueUnCentavo;
            importeNoPositivo_ = leido.importe;
            return true;
        }
        const QString ambiguo = NumeroAmbiguo(texto);
        if (!ambiguo.isEmpty()) return rechazar(MensajeNumeroAmbiguo(ambiguo));
        const QString resultado = calcular_(texto);
        if (!ImporteEscrito(resultado)) return rechazar(MensajeImporteInvalido(resultado));
        const Moneda importe = *ImporteEscrito(resultado);
        noPositivo_ = importe > Moneda() && !ImporteCobrable(importe);
        if (noPositivo_) {
            importeNoPositivo_ = importe;
            return true;
        }
        // A collection is whole cents: the result rounded, shown before it
        // can be accepted.
        const std::optional<Moneda> centavos = AlCentavo(resultado);
        if (!centavos) return rechazar(MensajeImporteInvalido(resultado));
        redondeado_ = TieneFraccionDeCentavo(resultado);
        // Shown as the proposal is, without grouping ("1960,00"); read back whole.
        txtImporte->setText(FmtMoneda(*centavos, 2, false));
        return true;
    } catch (const std::domain_error& e) {
        // A formula that gives no amount: told as such, the text kept.
        MsgBox(MensajeFormulaInvalida(txtImporte->text(), QString::fromUtf8(e.what())), Estilo::Critico,
               "Modificar Valores");
        txtImporte->setFocus();
        txtImporte->selectAll();
        return false;
    } catch (const std::exception& e) {
        MuestraError(ErrorDeExcepcion(e), 0, "FrmModificaImporte.Calcular");
    } catch (...) {
        MuestraError(ErrorApp{5, "Error inesperado al calcular el importe", {}}, 0, "FrmModificaImporte.Calcular");
    }
    txtImporte->setFocus();
    return false;
}

void FrmModificaImporte::Aceptar() {
    if (!Calcular()) return;
    if (redondeado_) {
        // The rounded amount is in view: accepting it is the operator's.
        txtImporte->setFocus();
        txtImporte->selectAll();
        return;
    }
    if (noPositivo_) {
        MsgBox(MensajeImporteNoPositivo(txtImporte->text(), importeNoPositivo_), Estilo::Critico, "Modificar Valores");
        txtImporte->setFocus();
        txtImporte->selectAll();
        return;
    }
    const std::optional<Moneda> importe = ImporteEscrito(txtImporte->text());
    if (!importe) return; // Calcular has refused it already
    pImporte = *importe;
    pAcepto = true;
    hide();
    done(QDialog::Accepted);
}

void FrmModificaImporte::Cancelar() {
    pAcepto = false;
    hide();
    done(QDialog::Rejected);
}

void FrmModificaImporte::reject() {
    pAcepto = false;
    QDialog::reject();
}

bool FrmModificaImporte::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == txtImporte) {
        if (evento->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(evento);
            if (!k->text().isEmpty() && k->text().at(0).isPrint()) {
                const QChar c = ControlesFormulario::FiltrarTecla(txtImporte, k->text().at(0));
                if (c.isNull()) return true;
                if (c != k->text().at(0)) {
                    txtImporte->insert(QString(c));
                    return true;
                }
            }
            // Enter works the formula out; the default button then accepts.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (!Calcular() || redondeado_))
                return true;
        } else if (evento->type() == QEvent::FocusOut && isVisible() &&
                   static_cast<QFocusEvent*>(evento)->reason() != Qt::ActiveWindowFocusReason &&
                   static_cast<QFocusEvent*>(evento)->reason() != Qt::PopupFocusReason &&
                   QApplication::focusWidget() != CmdCancelar_) {
            // Leaving for "Cancelar" does not ask the evaluator first.
            Calcular();
        }
    }
    return QDialog::eventFilter(objeto, evento);
}
