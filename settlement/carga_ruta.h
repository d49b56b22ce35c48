#pragma once
// Loading one salesman's route for one date into a PlanillaRuta: what
// "&Cargar Datos >>>" does below the form. In order: the parameters are
// checked, the lists emptied, missing salesmen assigned and pending receipts
// applied to the day's proforma invoices (VerificaVendedor), the route's
// entries read into the documents, expenses and collections lists
// (CargarDetallePlanilla) and the delivery-note summary filled
// (CargarDetalle).
//
// The salesman code and the date are checked first and only ever reach SQL
// as bound values. Each automatic application is its own transaction that
// locks the two vouchers and re-reads what is still pending, so two
// operators loading the same date never apply a receipt twice; a proforma
// invoice gets at most one receipt per load. The load itself only reads.
//
// Progress goes to the callbacks (the form shows them on its banner); the
// operator's Cancel reaches the load through Cancelar() or the callback's
// answer and stops it between rows, leaving what was read so far.

#include "cartel.h"
#include "conexiondatos.h"
#include "filas_ruta.h"
#include "registro_errores.h"

#include <QDate>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

// What the load shows while it runs. Any member may be empty. By default
// the load uses the session's banner (gCartel).
struct AvisosCarga {
    // Opens the banner with a title and its Cancel button.
    std::function<void(const QString& titulo)> abrir;
    // Shows a line and lets pending window events run; returns true once
    // the operator pressed Cancel.
    std::function<bool(const QString& linea)> mostrar;
    std::function<void()> cerrar;
};

class CargaRuta {
public:
    enum class Resultado {
        Completa,
        Cancelada,       // the operator pressed Cancel
        Abandonada,      // an error was answered with Abort
        DatosInvalidos,  // salesman or date refused before anything ran
        NoCargada,       // its writes or its reads did not complete (another station's lock, a lost link)
    };

    CargaRuta(ConexionDatos& c, PlanillaRuta& planilla);

    // Texts of the two parameter fields, as typed. The load writes the
    // server's date into `fecha` when it is empty, before reading anything
    // (the form copies it back): the lists are always of one date.
    QString vendedor;
    QString fecha;
    // The route expense type (EQU_CYB_CreditoCaja, trimmed).
    QString tcGasto;
    AvisosCarga avisos;

    static QString TipoGastoConfigurado();
    // The session's banner (gCartel) as the load's callbacks.
    static AvisosCarga AvisosDelCartel();

    // The whole command: check, empty the lists, VerificaVendedor,
    // CargarDetallePlanilla with all lists, CargarDetalle. A route whose
    // salesman assignment or automatic applications did not complete, or
    // whose reading lost the link or waited out another station's lock, is
    // not shown at all (NoCargada): the lists and the summary are left
    // empty and the operator is told that the route was not loaded and why.
    Resultado CargarDatos();

    // Salesman and date as the statements take them. A wrong one is told to
    // the operator ("XQ - Aviso al Usuario") and nothing runs.
    bool ValidarParametros();

    // Salesman assignment and automatic application for the date (every
    // salesman); nothing without a date. The first statement that fails
    // stops it (Falla() then says what and why; CargarDatos tells it).
    // Returns the number of applications written.
    int VerificaVendedor();

    // Adds the route's rows to the lists the flags allow; never empties a
    // list. Errors go to the error dialog under "CargarPlanillas": retry,
    // ignore (skip the row) or abort (end the load with what was read).
    Resultado CargarDetallePlanilla(bool cobranzas = true, bool gastos = true, bool reparto = true);

    // Fills the delivery-note summary. With no salesman or no date it says so
    // and keeps what the summary showed.
    bool CargarDetalle();

    // Bulks (bl) or kilograms (kg) of a voucher given as "type id"; none when
    // it has no lines. The argument is left holding the id alone.
    std::optional<Cantidad> ObtenerCantBlYkG(QString& idComprobante, bool bl = false, bool kg = false);

    // A route is read-only when MV_VIAJES has no row for the date text or
    // its row is finished (the form then locks marking and saving).
    bool RutaSoloLectura();

    // Why the load did not complete (NoCargada), in the operator's words
    // first and the engine's text after (none after a wait for another
    // station stopped by Cancel or its bound); empty when it did.
    QString Falla() const { return falla_; }

    // Cooperative cancel: the running load stops at its next step.
    void Cancelar() { cancelado_ = true; }
    bool Cancelado() const { return cancelado_; }

    // The checked parameters (valid after ValidarParametros).
    QString VendedorFormateado() const { return vendedorFmt_; }
    QDate Fecha() const { return fechaValor_; }

private:
    struct Cantidades {
        bool hayRenglones = false;
        Cantidad bl, kg;
    };
    struct Pendiente {
        QString cuenta, tc, sucursal, numero, letra, idComprobante;
        Moneda importe;
    };
    enum class Aplicacion { Hecha, Cambio };

    Resultado CargarPlanilla(bool cobranzas, bool gastos, bool reparto);
    // Reads the route as the load will, with the lines the salesman
    // assignment would add, before anything is written: false (falla_ says
    // why) when a value would refuse the load or the read failed.
    bool RutaLegible();
    Cantidades LeerCantidades(const QString& tc, const QString& idComprobante);
    // The delivery-note summary's rows, each value read or refused by name.
    QVector<FilaRemito> LeerRemitos();
    // The receipt to apply to an invoice: from `leidos` (the account's
    // pending receipts read with the day's) when given, else read now. Only
    // one of exactly its balance when soloExacto.
    std::optional<Pendiente> BuscarRecibo(const Pendiente& factura, const QVector<Pendiente>* leidos = nullptr,
                                          bool soloExacto = false);
    Aplicacion Aplicar(const Pendiente& factura, const Pendiente& recibo);
    // What is pending (to the cent); exacto, when given, gets it as stored.
    std::optional<Moneda> PendienteDe(const QString& sql, const Pendiente& p, Moneda* exacto = nullptr);

    // A step of the load that must not go on without the database: a lost
    // link or another station's lock ends the load (falla_), other errors
    // go to the error dialog as before.
    Desenlace PasoConBase(const QString& rutina, const QString& queSeHacia, const std::function<void()>& paso);
    void AnotarFalla(const std::exception& e, const QString& queSeHacia);
    // A stored value the load cannot read (ValorIlegible, said with its
    // document): the route is not shown, the box and the error log say which.
    void AnotarIlegible(const QString& texto);

    void FechaVaciaEsHoy();
    bool Mostrar(const QString& linea);
    void AbrirAviso();
    void CerrarAviso();

    ConexionDatos& c_;
    PlanillaRuta& p_;
    QString vendedorFmt_;
    QDate fechaValor_;
    std::atomic<bool> cancelado_{false};
    int avisoAbierto_ = 0;
    // A load saves nothing: Cancel in its waits leaves the route unloaded.
    const CancelarEsperaDice cancelarDice_{QString::fromUtf8("Cancelar: no se carga la ruta")};
    QString falla_;
    bool ilegible_ = false; // a stored value could not be read: nothing of the route is shown
    // A stop by Cancel or the bound of a wait is a warning, not a failure.
    bool fallaPorEspera_ = false;
};
