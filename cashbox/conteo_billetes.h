#pragma once
// The cash count of one cash box and operative date, and the closing and
// change-fund procedures around it: the rules under the form FrmBilletes.
//
// Closing header V_MV_CIERRECAJA: one per cash box and date (unique key);
// its IdCierre is taken under a lock row inside the transaction that
// inserts it, so two stations opening the same count get one header.
// Lines V_MV_CIERRECAJA00: the count of one account replaces that account's
// lines of the closing in one transaction (a failed save keeps the old
// lines). Change-fund lines carry the account mCuentaCambio, the empty
// text (a sibling stores '' there; lines of older versions hold NULL, and
// both are read as the change fund).
//
// Amounts and denominations are Moneda; quantities must read as numbers
// (an empty one is stored as NULL with Valor 0). Messages go through the
// dialog service with the form's texts.

#include "conexiondatos.h"
#include "moneda.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <stdexcept>
#include <functional>

namespace caja {

constexpr int kCasillas = 24;

// The denomination and quantity boxes of the form, as texts.
struct Casillas {
    std::array<QString, kCasillas> billetes;
    std::array<QString, kCasillas> cantidades;
    std::array<bool, kCasillas> habilitadas{};
    Casillas() { habilitadas.fill(true); }
};

struct ItemArqueo {
    QString cuenta;
    QString descripcion;
    Moneda contado;   // counted amount of the account in this closing
};

// A stored value of the count it cannot show (a denomination, a quantity
// out of the money range or no number, their product past it): the text
// names the account and the column.
struct ConteoIlegible : std::runtime_error {
    explicit ConteoIlegible(QString t) : std::runtime_error(t.toStdString()), texto(std::move(t)) {}
    QString texto;
};

// Screen text of a denomination ("100", "0,50").
QString TextoDenominacion(const Moneda& d);

class ConteoBilletes {
public:
    explicit ConteoBilletes(ConexionDatos& c);

    // Set by the opener.
    QString FechaOperativa;   // "dd/mm/yyyy"
    QString NroGuia;          // blank: count by cash box and date
    // Session values read at the opening.
    QString caja;             // gCaja (the salesman code during a route count)
    QString usuario;
    QString unidadNegocio;    // gUNegocio, from the start (empty: no unit, nothing written)

    // Form-level state.
    int mIdCierre = 0;
    bool mCampoInvalido = false;
    QString mCuentaCambio = QStringLiteral("");
    bool mCambioCargado = false;

    // The server's clock; tests replace it.
    std::function<QDateTime()> reloj;

    QString CajaFormateada() const;
    // Why nothing of the count may be written: the user has no business
    // unit (none in his row, or one V_TA_UNIDADNEGOCIO lacks), and the
    // closing's header is filed under it. Empty when there is one.
    QString MotivoSinUnidad() const;

    // The operative date; adds its V_MV_COMANDACAB row when missing. A text
    // that is no date shows "La Fecha Ingresada no es válida!!!" and gives
    // an invalid date (callers then write nothing).
    QDate UltimaFecha();
    // Finds the header of the cash box and date or creates it (under lock).
    // 0 when the date is invalid. Database errors reach the caller, in the
    // operator's words when the COMMIT's answer was lost.
    int BuscarOCrearCabecera(const QDate& fecha);
    // The header's number, or 0 when there is none.
    int BuscarCabecera(const QDate& fecha);

    // One item per cash account, with its counted amount. A stored value it
    // cannot read throws ConteoIlegible.
    QList<ItemArqueo> CargarArqueo();
    // Reads every line of the closing mIdCierre (none when 0): a stored
    // value the count cannot show throws ConteoIlegible. The opening reads
    // this and the list before it writes anything.
    void RevisarLineas();
    // Quantity of a saved line ("0" when none; Valor when Cantidad is 0).
    QString ObtieneCantidad(const Moneda& denominacion, const QString& cuenta);
    // What a saved line counts in the account list: its quantity times the
    // denomination, or its Valor when it has no count (Cantidad 0).
    Moneda ImporteContado(const Moneda& denominacion, const QString& cuenta);
    // The boxes of one account: its saved lines, else its denominations.
    // An empty account becomes the cash account (also for the caller).
    // Denominations past the 24th are reported.
    Casillas CargaBillCuenta(QString& cuenta);
    static Moneda Totaliza(const Casillas& c);
    // Why a count typed in a box cannot be taken (a whole number of notes,
    // none below zero, read by the one reader of typed amounts); empty when
    // it can.
    static QString MotivoCantidadTecleada(const QString& texto);
    // The total as "Total Efectivo" shows it: the configured decimals, not
    // grouped ("43000,00"); empty while a count is refused.
    static QString TextoTotal(const Casillas& c);
    // Final change fund: the quantity of the first box with the denomination.
    static QString ObtieneCambio2(const Casillas& c, const Moneda& denominacion);
    QString ObtieneInicial(const Moneda& denominacion);
    // Replaces the account's lines in one transaction. False (message shown,
    // previous lines kept) when a quantity is no number, the account has no
    // denomination (nothing would be written) or the save fails; while a
    // write of the session has an unknown outcome (SinDesenlace), always.
    bool GrabaBilletes(const QString& cuenta, const Casillas& c);

    // Closing and change fund.
    void ValidaFhOperativa(const QString& fecha);
    QDate UltimaFechaConMov();
    // Fills boxes with the change fund of the cash box and date, for the
    // cash account `cuenta` (the empty one, as nothing supplies it).
    Casillas CargarCierreCaja(const Casillas& actuales, QString* total, const QString& cuenta = QStringLiteral(""));
    QString ObtieneCambio(const Moneda& denominacion, const QString& cuenta);
    // Writes a new closing with its change-fund lines in one transaction;
    // nothing when the closing exists. A lost COMMIT goes through the outcome
    // check; refused while a write of the session has an unknown outcome.
    void GrabaCambio(const Casillas& c);
    // Mandatory cash settings; ends the program (through the dialog service)
    // when there is no cash account. False then.
    bool DatosObligatorios();

private:
    // The saved line of one denomination of an account (by guide when there is one).
    std::unique_ptr<Recordset> LineaDeDenominacion(const Moneda& denominacion, const QString& cuenta);
    // Creates the closing of `fecha` (the caller holds the transaction);
    // `hechas`, when given, receives the statements it ran.
    int CrearCabecera(const QDate& fecha, Sentencias* hechas = nullptr);
    // The statements that would create it now, with the number it would take.
    Sentencias CabeceraPrevista(const QDate& fecha, int& id);
    // The count's lines of `cuenta` in closing mIdCierre, with what they hold.
    Sentencias LineasConteo(const QString& cuenta, const Casillas& cas, int& lineas, Moneda& suma);
    // Runs `trabajo` in one transaction. A COMMIT whose answer was lost goes
    // through the outcome check (`estaHecho`): done is done; not done, or
    // not known, is thrown in the operator's words (`que` names the work;
    // `noGrabado`, when given, is the text of not done); not known also
    // stops every later write of the session (ConexionDatos::SinDesenlace).
    // Whatever did not go through (failed, stopped, not known) leaves one
    // AUX_ERR row: what was not saved, as the script of the statements the
    // work was to run with their values (`guion`: those it built under its
    // lock when it got that far, else as they would be now), whether the
    // lock stopped its BEGIN or a later statement.
    void Escribir(const QString& que, const std::function<void()>& trabajo, const std::function<bool()>& estaHecho,
                  const std::function<Sentencias()>& guion, const QString& noGrabado = QString());
    QDateTime Ahora() const;
    ConexionDatos& c_;
};

} // namespace caja
