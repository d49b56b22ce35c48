/*
 * Builds the instalments dialog, loads the tiers of the card account and turns a typed count and
 * amount into a surcharge. Cargar fills the boxes once; after that CampoValida does the checking,
 * called by eventFilter when a field is left or an advance key is pressed, and again by Aceptar.
 * It reports through error_, which its callers read. The count has to be validated before the
 * amount, because CuotaValida sets the percent in pRecargoTjt that RecargoDelTotal applies and
 * rewrites RECARGO and IMPORTE.
 */
#include "frm_cuotas.h"

#include "cantidad_tecleada.h"
#include "cierre_totales.h"
#include "configuracion.h"
#include "conexiondatos.h"
#include "controles_formulario.h"
#include "dialogos.h"
#include "estilo_form.h"
#include "formatos.h"
#include "importe_tecleado.h"
#include "limite_caracteres.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "utilidades.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <limits>
#include <optional>

using Utilidades::TextoAMoneda;

namespace {
// The position here is the index in txtfields: the constructor and Campo both walk the eight names
// by number, so a new or moved name changes every numeric test on the index.
const char* kCampos[] = {"CUOTAS", "IMPORTE", "RECARGO", "TOTAL", "SOCIO", "CUPONNRO", "AUTORIZACION", "PERCEPCIONES"};

// The instalments a card payment takes: a whole number the row's 16-bit
// count holds.
constexpr qint64 kMaximoCuotas = 32767;

// The count typed in CUOTAS: whole, read by the one reader; `mensaje`
// says why it is refused (the form's own words for none or less).
std::optional<qint64> CuotasTecleadas(const QString& texto, QString& mensaje) {
    // Read first over the whole 64-bit range, so that empty, non-numeric and non-positive texts
    // share the form's message. A count such as 40000 passes this reading and is refused by the
    // next one, with the reader's own reason.
    const CantidadLeida amplia =
        LeerCantidadTecleada(texto, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    if (amplia.vacia || amplia.sinNumero || (amplia && amplia.cantidad <= 0)) {
        mensaje = "Debe ingresar un valor mayor a cero!!!";
        return std::nullopt;
    }
    const CantidadLeida leida = LeerCantidadTecleada(texto, 1, kMaximoCuotas);
    if (!leida) {
        mensaje = leida.motivo;
        return std::nullopt;
    }
    return leida.cantidad;
}
} // namespace

FrmCuotas::FrmCuotas(QWidget* parent) : QDialog(parent) {
    setObjectName("FrmCuotas");
    setWindowTitle(QString::fromUtf8("Cobranzas con Tarjetas de Crédito. "));
    auto* grid = new QGridLayout(this);
    // txtfields and pendiente_ grow together, one entry per field, because eventFilter uses the
    // same index for both.
    for (int i = 0; i < 8; ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString("txtfields_%1").arg(i));
        ControlesFormulario::AsignarDataField(e, kCampos[i]);
        if (i <= 3 || i == 7) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (i >= 4 && i <= 6) LimitarCaracteres(e, 20);
        // The count and the amount take digits and separators alone.
        if (i <= 1) e->setProperty("Numerico", true);
        // The computed fields (surcharge, total, perceptions) are only written by code, and
        // without focus they never go through the focus checks of eventFilter.
        if (i == 2 || i == 3 || i == 7) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        e->installEventFilter(this);
        txtfields << e;
        pendiente_ << false;
    }
    // Rows in display order; the number is the index in txtfields, not the row, so the total (3)
    // comes first on screen while the count keeps index 0.
    const QList<QPair<int, const char*>> filas{{3, "Importe Total Comprobante   "}, {7, "Percepciones"},
                                               {0, "INGRESE LA CANTIDAD DE CUOTAS   "}, {1, "IMPORTE A PAGAR   "},
                                               {2, "IMPORTE RECARGO   "}, {4, "Tarjeta Nº"}, {5, "Cupón Nº"},
                                               {6, "Autorización"}};
    int r = 0;
    for (const auto& [i, t] : filas) {
        auto* l = new QLabel(QString::fromUtf8(t), this);
        l->setTextFormat(Qt::PlainText);
        if (i <= 3 || i == 7) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        grid->addWidget(l, r, 0, 1, 4);
        grid->addWidget(txtfields[i], r, 4, 1, 4);
        ++r;
    }
    LBLTARJETA = new QLabel("TARJETA DE CREDITO", this);
    LBLTARJETA->setObjectName("LBLTARJETA");
    LBLTARJETA->setTextFormat(Qt::PlainText);
    grid->addWidget(LBLTARJETA, r++, 0, 1, 13);
    // Two bands of twelve columns hold the 24 slots: band 1, column 3 is slot 1 * 12 + 3 = 15.
    // Appending in this order keeps slot numbers equal to list positions, which CargarCuotas and
    // CuotaValida rely on.
    for (int banda = 0; banda < 2; ++banda) {
        grid->addWidget(new QLabel("CUOTAS", this), r, 0);
        grid->addWidget(new QLabel("RECARGO", this), r + 1, 0);
        for (int k = 0; k < 12; ++k) {
            auto* b = new QLineEdit(this);
            auto* c = new QLineEdit(this);
            b->setObjectName(QString("TxtBilletes_%1").arg(banda * 12 + k));
            c->setObjectName(QString("TxtCantidad_%1").arg(banda * 12 + k));
            ControlesFormulario::AsignarDataField(b, "Denominacion");
            ControlesFormulario::AsignarDataField(c, "Cantidad");
            for (auto* x : {b, c}) {
                x->setReadOnly(true);
                x->setFocusPolicy(Qt::NoFocus);
            }
            grid->addWidget(b, r, k + 1);
            grid->addWidget(c, r + 1, k + 1);
            TxtBilletes << b;
            TxtCantidad << c;
        }
        r += 2;
    }
    CmdAceptar = new QPushButton("Aceptar", this);
    CmdAceptar->setObjectName("CmdAceptar");
    CmdCancelar = new QPushButton("[ESC] Cancelar", this);
    CmdCancelar->setObjectName("CmdCancelar");
    CmdCancelar->setToolTip("Cancelar");
    // QDialog presses an auto-default button on Enter; turning that off keeps Enter from accepting
    // or cancelling by accident.
    for (auto* b : {CmdAceptar, CmdCancelar}) b->setAutoDefault(false);
    grid->addWidget(CmdAceptar, r, 8, 1, 2);
    grid->addWidget(CmdCancelar, r, 10, 1, 3);
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmCuotas::Aceptar);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmCuotas::Cancelar);
    setTabOrder(txtfields[0], txtfields[1]);
    setTabOrder(txtfields[1], txtfields[4]);
    setTabOrder(txtfields[4], txtfields[5]);
    setTabOrder(txtfields[5], txtfields[6]);
    setTabOrder(txtfields[6], CmdAceptar);
    setTabOrder(CmdAceptar, CmdCancelar);
}

// Ignores case and gives null for an unknown name; Texto then answers an empty string and
// PonerTexto does nothing.
QLineEdit* FrmCuotas::Campo(const QString& dataField) const {
    for (int i = 0; i < 8; ++i)
        if (dataField.compare(kCampos[i], Qt::CaseInsensitive) == 0) return txtfields[i];
    return nullptr;
}

QString FrmCuotas::Texto(const QString& dataField) const {
    auto* c = Campo(dataField);
    return c ? c->text() : QString();
}

void FrmCuotas::PonerTexto(const QString& dataField, const QString& texto) {
    if (auto* c = Campo(dataField)) c->setText(texto);
}

// The opener's values must be set before the first call: cargado_ makes later calls on the same
// object return at once, totals included.
void FrmCuotas::Cargar() {
    if (cargado_) return;
    cargado_ = true;
    EjecutarPaso("Form_Load", [&] { LBLTARJETA->setText("TARJETA DE CREDITO " + pCuenta); });
    EjecutarPaso("Form_Load", [&] { CargarCuotas(); });
    PonerTexto("TOTAL", cierre::TextoPlano(pTotalTjt));
    PonerTexto("PERCEPCIONES", cierre::TextoPlano(pTotalPer));
    EjecutarPaso("Form_Load", [&] {
        percepcionesExcluidas_ = Cfg("NoIncluirPercepcionEnCoefTJT").compare("SI", Qt::CaseInsensitive) == 0;
    });
    txtfields[0]->setFocus();
}

// The ascending order is what lets CuotaValida stop at the first tier that is large enough. Rows
// after the 24th are not read, and an account with no rows leaves every slot blank.
void FrmCuotas::CargarCuotas() {
    auto rs = gConexion().AbrirRecordset(
        "SELECT DENOMINACION, RECARGO FROM TA_MONEDAS_BILLETE WHERE CUENTA = ? ORDER BY DENOMINACION", {pCuenta});
    if (rs->Fin()) {
        for (int i = 0; i < 24; ++i) {
            TxtBilletes[i]->clear();
            TxtCantidad[i]->clear();
        }
        return;
    }
    // A null shows as nothing.
    auto texto = [&](const char* columna) {
        return rs->Valor(columna).isNull() ? QString() : cierre::TextoPlano(TextoAMoneda(rs->Texto(columna)));
    };
    for (int i = 0; i < 24 && !rs->Fin(); ++i, rs->Siguiente()) {
        TxtBilletes[i]->setText(texto("DENOMINACION"));
        TxtCantidad[i]->setText(texto("RECARGO"));
    }
}

// With tiers 1, 3, 6 and 12, a count of 4 takes the tier of 6, a count of 3 takes its own, and 13
// finds none and gives false. A match also stores the percent and rewrites RECARGO and IMPORTE, so
// an amount typed earlier is replaced.
bool FrmCuotas::CuotaValida() {
    QString mensaje;
    const std::optional<qint64> cuotas = CuotasTecleadas(Texto("CUOTAS"), mensaje);
    if (!cuotas) return false;
    const Moneda n = Moneda::DesdeEntero(*cuotas);
    for (int i = 0; i < 24; ++i) {
        // Wipes the highlight of the previous choice, so at most one tier is yellow even when the
        // new count matches none.
        TxtBilletes[i]->setStyleSheet("background-color: white;");
        TxtCantidad[i]->setStyleSheet("background-color: white;");
    }
    for (int i = 0; i < 24; ++i) {
        if (!TxtBilletes[i]->text().trimmed().isEmpty() && TextoAMoneda(TxtBilletes[i]->text()) >= n) {
            TxtBilletes[i]->setStyleSheet("background-color: yellow;");
            TxtCantidad[i]->setStyleSheet("background-color: yellow;");
            // A surcharge that is no number (an empty tier) is an error of
            // the validation: Ignore goes on with the one held before.
            const QString recargo = TxtCantidad[i]->text();
            if (EjecutarPaso("CAMPO_VALIDA", [&] { pRecargoTjt = Moneda::DesdeTexto(recargo); }) ==
                Desenlace::Abandonado) {
                validacionAbandonada_ = true;
                return false;
            }
            CalculaRecargo();
            return true;
        }
    }
    return false;
}

// Needs pRecargoTjt to be still the percent, not the amount Aceptar leaves there. With a total of
// 1000, perceptions of 100 left out and 10 percent: 900 * 10 / 100 = 90. The trip through
// FmtMoneda cuts the result to the decimals shown, so later sums agree with the screen.
Moneda FrmCuotas::RecargoDelTotal() const {
    const Moneda base = percepcionesExcluidas_ ? pTotalTjt - pTotalPer : pTotalTjt;
    const double recargo = base.Multiplicar(pRecargoTjt, Redondeo::MitadPar).ADouble() / 100.0;
    return TextoAMoneda(FmtMoneda(Moneda::DesdeDouble(recargo, Redondeo::MitadPar).TextoSql(), -1, false));
}

// The surcharge is read back from its box so that IMPORTE adds exactly what is displayed.
// Perceptions may be left out of the base but are still paid: 1000 + 90 = 1090 in the example
// above.
void FrmCuotas::CalculaRecargo() {
    PonerTexto("RECARGO", FmtMoneda(RecargoDelTotal(), -1, false));
    PonerTexto("IMPORTE", cierre::TextoPlano(pTotalTjt + TextoAMoneda(Texto("RECARGO"))));
}

// The data field decides the check; the card number, coupon and authorization pass with no
// message. The outcome stays in error_ until the next call.
void FrmCuotas::CampoValida(QLineEdit* Texto) {
    error_ = false;
    const QString df = ControlesFormulario::DataField(Texto);
    // Typed: read as the program writes amounts; "48.400" is asked, never
    // taken as 48,40. The sign has this form's own message.
    const bool tecleado =
        df.compare("IMPORTE", Qt::CaseInsensitive) == 0 || df.compare("CUOTAS", Qt::CaseInsensitive) == 0;
    // Whole instalments (a count, read by the one reader), and an amount to
    // as many decimals as the dialog shows amounts with (the surcharge and
    // the amount it computes): a finer fraction is refused, never rounded away.
    const bool esCuotas = df.compare("CUOTAS", Qt::CaseInsensitive) == 0;
    const ImporteLeido leido = LeerImporteTecleado(Texto->text(), ReglaImporte{true, DecimalesConfigurados()});
    const Moneda v = tecleado ? leido.importe : TextoAMoneda(Texto->text());
    QString mensaje;
    EjecutarPaso("CAMPO_VALIDA", [&] {
        mensaje.clear();
        if (esCuotas) {
            if (!CuotasTecleadas(Texto->text(), mensaje)) return;
            // Cleared before each attempt, so the test after CuotaValida sees only what this
            // attempt did.
            validacionAbandonada_ = false;
            if (CuotaValida()) cuotasValidadas_ = Texto->text();
            else if (!validacionAbandonada_) mensaje = "Cantidad de Cuotas incorrecto";
        } else if (tecleado && !leido && !leido.sinNumero) {
            mensaje = leido.motivo;
        } else if (df.compare("IMPORTE", Qt::CaseInsensitive) == 0) {
            if (v <= Moneda()) mensaje = "Debe ingresar un valor mayor a cero!!!";
            else if (v > TextoAMoneda(this->Texto("RECARGO")) + pTotalTjt)
                mensaje = "Importe Incorrecto, no puede superar el total mas recargos";
            else {
                // A part of the whole amount carries its share of the whole
                // surcharge: the amount typed already holds it, so paying
                // less never costs more surcharge than paying it all.
                const Moneda recargo = RecargoDelTotal();
                // Worked out again from the whole total, not from the RECARGO box, so checking the
                // same amount twice gives the same share.
                const Moneda entero = pTotalTjt + recargo;
                // Compared at two decimals: a difference that vanishes in that rounding counts as
                // paying the whole, and RECARGO stays as it is.
                if (v.Redondear(2, Redondeo::MitadPar) < entero.Redondear(2, Redondeo::MitadPar)) {
                    // For 545 out of 1090 with a surcharge of 90, the share is 90 * 545 / 1090 =
                    // 45. Both factors are in ten-thousandths, so the product is held in 128 bits
                    // to keep it from overflowing 64. The divisor is positive here, since it
                    // exceeds an amount already above zero.
                    const Moneda parte = Moneda::DesdeDiezmilesimos(DividirRedondeando(
                        __int128(recargo.Diezmilesimos()) * v.Diezmilesimos(), entero.Diezmilesimos(),
                        Redondeo::MitadPar));
                    PonerTexto("RECARGO", FmtMoneda(parte, -1, false));
                }
            }
        }
    });
    if (mensaje.isEmpty()) return;
    error_ = true;
    MsgBox(mensaje, Estilo::Critico | Estilo::SoloAceptar, "Aviso al operador...");
}

// Accepting checks the count and the amount first: a refused value is never
// taken as the operator's choice.
void FrmCuotas::Aceptar() {
    // The count is checked again only if its text changed since it was validated: CuotaValida
    // would reset IMPORTE to the full amount and lose a lower one typed by the operator.
    if (Texto("CUOTAS") != cuotasValidadas_ || cuotasValidadas_.isEmpty()) {
        CampoValida(txtfields[0]);
        // The second test catches an abandoned validation, which shows no message and leaves
        // error_ false.
        if (error_ || Texto("CUOTAS") != cuotasValidadas_) return;
    }
    CampoValida(txtfields[1]);
    if (error_) return;
    pAceptar = true;
    // From here the member holds an amount instead of a percent, so this must come after
    // CampoValida, which still needs the percent.
    pRecargoTjt = TextoAMoneda(Texto("RECARGO"));
    hide();
    accept();
}

// Zeroes the surcharge, so an opener that reads it after a cancel adds nothing.
void FrmCuotas::Cancelar() {
    pRecargoTjt = Moneda();
    pAceptar = false;
    hide();
    reject();
}

// The close box does not go through Cancelar, so the same reset is made here.
void FrmCuotas::closeEvent(QCloseEvent* e) {
    pRecargoTjt = Moneda();
    pAceptar = false;
    QDialog::closeEvent(e);
}

// Escape goes to Cancelar because QDialog's own handling would only reject, leaving the surcharge
// and pAceptar as they were.
void FrmCuotas::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F2) Aceptar();
    else if (e->key() == Qt::Key_Escape) Cancelar();
    else QDialog::keyPressEvent(e);
}

bool FrmCuotas::eventFilter(QObject* objeto, QEvent* evento) {
    auto* campo = qobject_cast<QLineEdit*>(objeto);
    const int i = txtfields.indexOf(campo);
    // Objects that are not one of the eight fields give -1, a failed cast included.
    if (i < 0) return QDialog::eventFilter(objeto, evento);
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F2) {
        Aceptar();
        return true;
    }
    if (evento->type() == QEvent::FocusIn) {
        // Marks the field as entered and not yet checked; leaving it or an advance key clears the
        // mark.
        pendiente_[i] = true;
        ControlesFormulario::ColoresEntrada(campo);
    } else if (evento->type() == QEvent::FocusOut) {
        // A box taking the keyboard leaves the field where it was.
        if (!ControlesFormulario::SaleDelCampo(evento)) return QDialog::eventFilter(objeto, evento);
        ControlesFormulario::ColoresSalida(campo);
        // Leaving through another control validates; the focus still moves.
        if (pendiente_[i] && i != 1) CampoValida(campo);
        // The amount (index 1) is not checked on this path; an advance key or Aceptar does it.
        pendiente_[i] = false;
    } else if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (ControlesFormulario::EsTeclaAvance(k->key())) {
            CampoValida(campo);
            // Cleared before the focus moves, otherwise the focus-out caused by AvanzarFoco would
            // validate the field a second time.
            pendiente_[i] = false;
            if (!error_) ControlesFormulario::AvanzarFoco(campo, k->key());
            return true;
        }
        if (ControlesFormulario::FiltrarTeclaEvento(campo, k)) return true;
    }
    return QDialog::eventFilter(objeto, evento);
}
