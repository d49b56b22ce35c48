#pragma once
// Saving the collections of a route: every checked document with a collected
// amount becomes a receipt (CBCT, or CBFP for a proforma invoice) made of two
// entry lines, its application to the document and its header, each receipt
// in a transaction of its own.
//
// What every receipt's transaction holds, in this order:
//   - the locks, in the order every saver takes them: the voucher books of
//     the receipt type, read as they are locked, and a number proposed from
//     them (ast::ProponerNumeroBloqueado); the key of the entry number's
//     period, month and register (the register type was settled before the
//     save began); the document (row lock on PostgreSQL, the write lock on
//     SQLite);
//   - one read of all the receipt needs under those locks: whether the
//     proposed number is free, the last entry number, the document's unpaid
//     balance and the customer's data. Two stations never draw the same
//     number (a taken number sends the book through its full revision) and
//     never apply more than the document's amount: what is applied is at
//     most that balance, the rest stays an advance;
//   - the writes: the book's advance and the number's control row, the two
//     entry lines (line 1 the customer's, on the credit side with the amount
//     negative, as the family's collections program stores it and the route
//     load reads it; line 2 debits the cash account; both carry the route's
//     salesman and date), the application to the document, and the receipt
//     header. No link of the receipt to the route is written. On PostgreSQL
//     they go to the server as one statement.
// A receipt that rolls back advances nothing.
// A receipt that fails rolls back whole, its failed statement is written to
// AUX_ERR after the rollback, and the save goes on with the next document.
// A cash account, business unit or cash box that is blank refuses the save
// before anything is written; so does a document without an account (no
// entry is ever written with one line).
//
// GrabacionCobranzas never shows anything and uses only the connection it is
// given, so saves may run on several threads with a connection each.
// ActualizarDatos is the form's command: banner, messages, error flag.

#include "asientos.h"
#include "cobranza.h"
#include "conexiondatos.h"
#include "numeracion_segura.h"
#include "recordset.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>


// What the form hands to the save besides the documents.
struct DatosGrabacion {
    QString cuentaCaja;     // code part of the chosen cash-account item ("NO_SELECCIONADA": none)
    QString unidadNegocio;  // business unit in use (UNegocioActual)
    QString caja;           // cash box in use (gCaja)
    QString usuario;        // logged user (gUsuario); blank: USUARIO_LOGEADO null
    // The salesman and date the shown lists were loaded for (never the
    // fields' current text: see RutaDeLaPlanilla in cobranzas_ruta.h).
    QString vendedor;       // blank: no salesman (IDVENDEDOR null)
    QString fecha;          // "dd/mm/yyyy"; blank: the server's date
    QString textoFecha;     // the date field's text (entry lines' Cpte_Origen); null: `fecha`
    QString programa;       // process name of error rows; blank: the running program
};

// Outcome of one document.
struct ReciboGrabado {
    CobranzaAGrabar documento;
    bool grabado = false;
    // The receipt (valid when grabado).
    QString tc, sucursal, numero, letra;
    int asiento = 0;
    // A failure: the error and the statement that failed.
    ErrorApp error;
    QString sentencia;
    // The link was lost with the COMMIT and could not be asked again
    // whether it was done: the document may be collected already.
    bool incierto = false;
    // Refused: the balance read under the lock had fallen below the amount
    // collected since the operator saw it (another receipt took it), so
    // collecting it would make an advance nobody was told of. saldoActual
    // is that balance.
    bool saldoCambiado = false;
    Moneda saldoActual;
    // What the receipt applies to the document (at most its balance).
    Moneda aplicado;

    // Saved, perhaps saved, or found collected meanwhile: the screen's row
    // no longer is the database's, and is not to be collected from it again.
    bool Resuelto() const { return grabado || incierto || saldoCambiado; }

    QString IdComprobante() const { return sucursal + numero + letra; }
};

struct ResultadoGrabacion {
    enum class Estado {
        Completa,        // every document was attempted (some may have failed)
        SinCuenta,       // no cash account chosen: nothing attempted
        SinUnidad,       // blank business unit: nothing attempted
        SinCaja,         // blank cash box: nothing attempted
        FechaInvalida,   // the route date is not a date: nothing attempted
        SinTipoRegistro, // a register type could not be read: nothing attempted
        SinNumeracion,   // the voucher books refused a number: the save stopped there
        Interrumpida,    // a database error stopped the save before its first receipt
        VendedorInvalido,// the salesman is no salesman code: nothing attempted
        SinConexion,     // the link to the server was lost and not regained: the save stopped there
        BaseOcupada,     // another station held the database past the wait's bound, or the wait was
                         // cancelled: the save stopped there
    };
    Estado estado = Estado::Completa;
    QList<ReciboGrabado> recibos;   // documents attempted, in order
    CobranzasAGrabar sinIntentar;   // documents left when the save stopped early
    // Checked documents whose collected amount is not above zero: never
    // receipts, but the operator is told of each.
    CobranzasAGrabar sinImporte;
    std::optional<ast::ErrorNumeracion> errorNumeracion; // SinNumeracion
    QString mensaje;                // what refused the save (not Completa)
    // Values the form keeps in their stored form.
    QString unidadNegocio, caja;

    int Grabados() const;
    int Fallidos() const;
    // True when a document that should have become a receipt did not.
    bool HayError() const { return estado != Estado::Completa || Fallidos() > 0 || !sinImporte.isEmpty(); }
};

class GrabacionCobranzas {
public:
    GrabacionCobranzas(ConexionDatos& c, DatosGrabacion datos);

    // Lines of the save's log, as the form shows them (AgregaDetalleRecepcion):
    // each entry line written (the receipt and the line's amount as plain
    // text), and each document not saved.
    std::function<void(const QString&)> registro;
    // Called before each document is attempted (the banner's lines).
    std::function<void(const CobranzaAGrabar&)> avance;

    // Checks and settles what every receipt shares: the cash account, the
    // business unit, the cash box, the salesman, the route date and period. Completa when
    // the save may go on; otherwise mensaje() says why. Reads only.
    ResultadoGrabacion::Estado Preparar();
    QString mensaje() const { return mensaje_; }

    // Saves every document with a collected amount above zero, each in its
    // own transaction; documents at zero or below are set apart in
    // sinImporte. A link to the server that is lost and cannot be opened
    // again stops the save there (SinConexion): the rest are not tried. So
    // does a document that waited for another station's lock as long as the
    // connection waits (or whose wait was cancelled), BaseOcupada: each next
    // document would only wait as long again.
    ResultadoGrabacion Grabar(const CobranzasAGrabar& documentos);

    // One receipt in one transaction. Preparar must have succeeded.
    // Throws ast::ErrorNumeracion when the books refuse a number.
    ReciboGrabado GrabarRecibo(const CobranzaAGrabar& documento);

    // Register type of a receipt type: the sub-journal of its
    // MA_SUBDIARIOSCOMPROBANTES row when MA_SUBDIARIOS has it, else four
    // blanks. Read once per save and type. Throws on a database error.
    QString TipoRegistro(const QString& tipoRecibo);

    // The settled values (after Preparar).
    QDate FechaRuta() const { return fecha_; }
    QString ClaveRuta() const { return claveRuta_; }   // "dd/mm/yyyy"
    int Periodo() const { return periodo_; }
    QString Caja() const { return caja_; }
    QString UnidadNegocio() const { return unidad_; }

private:
    struct Cliente {
        bool existe = false;
        QString razonSocial, domicilio, localidad, codigoPostal, provincia, telefono, documentoTipo,
            documentoNumero, iva;
    };
    static Cliente ClienteDe(const Recordset& rs); // the CLI_ columns of the receipt's read
    // The type whose books number a receipt type (NUM_<type>), read once
    // per save and type: a setting, not something a running save changes.
    QString TipoNumeracion(const QString& tipoRecibo);
    // Locks the document inside the receipt's transaction (PostgreSQL; on
    // SQLite the transaction holds the write lock already).
    void BloquearDocumento(const CobranzaAGrabar& doc);
    // The receipt's writes, in this order, in its transaction.
    void Escribir(const Sentencias& escrituras);
    // Whether the link answers (reconnecting when it must); otherwise why not.
    bool EnlaceDisponible(QString* motivo);
    // After the link was lost with the COMMIT, inside the outcome check's
    // transaction: whether the receipt applied to the document is in the
    // database (the document locked first, so a transaction of the lost
    // link that still holds it has ended).
    bool ReciboEnLaBase(const CobranzaAGrabar& doc, const QString& tipo, const ast::NumeroComprobante& n);
    // A receipt the save stops before (another station's lock held the one
    // before it): not tried, its error row written with its whole script as
    // it would have run after the scripts of the rows before it.
    void FilaSinIntentar(const CobranzaAGrabar& doc, const ErrorApp& motivo);
    // The number and entry of a stopped receipt's script: after those the
    // scripts before it took, as one save after another would take them.
    void NumeroDelGuion(ast::NumeroComprobante& n, int& asiento, int mes, const QString& tipoReg);

    ConexionDatos& c_;
    DatosGrabacion d_;
    bool preparada_ = false;
    QString mensaje_;
    QString cuentaCaja_, unidad_, caja_, vendedor_, usuarioLogeado_, usuarioConexion_, programa_;
    // The cash account's currency and its rate in force: what its line carries.
    QString monedaCaja_;
    Moneda cotizacionCaja_;
    QDate fecha_;
    QString claveRuta_;
    QString textoFecha_;
    int periodo_ = 1;
    QHash<QString, QString> tiposRegistro_;
    QHash<QString, QString> numeraciones_;
    Sentencia actual_; // the statement running, for the error row
    // Set while FilaSinIntentar builds a row: why the receipt was not tried.
    std::optional<ErrorApp> sinIntentar_;
    // The last voucher number (by book) and entry number (by month, period
    // and register) the scripts of the save's stopped receipts hold.
    QHash<QString, qint64> numerosDeGuiones_;
    QHash<QString, int> asientosDeGuiones_;
};

// The form's save ("  Grabar Cobranzas", F2): refuses a missing account,
// business unit, cash box or date, or a salesman that is no code, with the
// operator's message, saves under
// the banner "Aplicando Cobranzas", and ends with "Comprobantes Aplicados con
// éxito!!!" only when every receipt was saved; otherwise the operator reads
// which documents were not saved and why. registro receives the log lines;
// registroCompleto is called once the last of them is given, before any
// message. The form keeps result.unidadNegocio and result.caja, reloads the route only
// when !HayError(), and unchecks the documents that were saved.
ResultadoGrabacion ActualizarDatos(ConexionDatos& c, const DatosGrabacion& datos, const CobranzasAGrabar& documentos,
                                   const std::function<void(const QString&)>& registro = {},
                                   const std::function<void()>& registroCompleto = {});
