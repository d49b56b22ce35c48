// Voucher and entry numbers taken inside the saving transaction.

#include "numeracion_segura.h"

#include "asientos.h"
#include "comun_p.h"
#include "dialogos.h"
#include "recordset.h"
#include "talonarios_p.h"
#include "utilidades.h"

namespace ast {

using namespace detalle;

// Carries the style and title of the message box along with the text. Throwing shows nothing: the
// catcher calls Mostrar, so it can end the transaction, and release the book locks, before waiting
// for the operator.
ErrorNumeracion::ErrorNumeracion(const QString& texto, int estilo, const QString& titulo)
    : ErrorBaseDatos(ErrorApp{ErrorNativo::Otro, texto, "Numeracion"}), estilo_(estilo), titulo_(titulo) {}

void ErrorNumeracion::Mostrar() const { MsgBox(error().descripcion, estilo_, titulo_); }

namespace {

// Outside a transaction a row lock would end with its own statement, and the number could be taken
// by another saver before the voucher is stored.
void ExigirTransaccion(ConexionDatos& c) {
    if (!c.EnTransaccion())
        throw ErrorBaseDatos(ErrorApp{ErrorNativo::Otro,
                                      "El numero se toma dentro de la transaccion que graba el comprobante",
                                      "Numeracion"});
}

// Raised when the type is blank or has no books; Agotados is for books that exist but have no
// number left.
[[noreturn]] void SinTalonario() {
    throw ErrorNumeracion(MensajeSinTalonario(), Estilo::Critico | Estilo::SoloAceptar, "ATENCION");
}

[[noreturn]] void Agotados(const QString& tc) {
    throw ErrorNumeracion(MensajeAgotados(tc), Estilo::SoloAceptar, QString());
}

// A blank letter becomes X and "b" becomes B. The letter is later joined into column names such as
// B_ULTIMO_NRO, where it cannot be bound, so it must pass this check before any SQL is built with
// it.
QString LetraComprobada(const QString& letra) {
    const QString L = letra.trimmed().isEmpty() ? QString("X") : letra.trimmed().toUpper();
    if (!LetraValida(L)) LetraNoValida(L);
    return L;
}

// Every book of the numbering type, locked in book order so that two savers
// never wait for each other crosswise, and read in the same statement. SQLite
// needs no lock: the saving transaction (BEGIN IMMEDIATE) already holds the
// database's write lock.
QList<LibroTalonario> BloquearTalonarios(ConexionDatos& c, const QString& tipo) {
    return LeerTalonarios(c, tipo, true);
}

// What makes a number taken, besides its book: entry lines of the voucher or
// a control row (the same test the full revision starts with). The control
// table gains a row with every number taken: it is read by its key alone.
QString NumeroOcupado(ConexionDatos& c) {
    // The text has eight placeholders, four for the entry lines and four for the control row;
    // ValoresOcupado supplies them in that order.
    return "EXISTS (SELECT 1 FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?) OR EXISTS "
           "(SELECT 1 FROM " + c.SqlPorClave("V_MV_CTROL_CPTE") + " WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND "
           "LETRA = ?)";
}

// The book's own number, when the quick test may settle it: in range and of
// a type whose numbers only entry lines and control rows take. 0 otherwise.
qint64 NumeroDirecto(const NumeroPropuesto& p) {
    const qint64 n = EnteroRedondeado(ValNumero(p.numero.numero));
    // A hasta of 0 means no upper limit. Number 123 with hasta 500 gives 123; with hasta 100 it
    // gives 0, which sends the caller to the full revision.
    if (RevisionPropia(p.numero.tc) || n < 1 || n > 99999999 || (p.hasta > 0 && double(n) > p.hasta)) return 0;
    return n;
}

// The two halves use different types: entry lines are searched by the voucher's own type, control
// rows by the numbering type. They differ when a type borrows another's book.
QVariantList ValoresOcupado(const NumeroPropuesto& p, qint64 n) {
    const NumeroComprobante& r = p.numero;
    return {TipoGuardado(r.tc), r.sucursal, Ocho(n), r.letra, p.tipo, r.sucursal, Ocho(n), r.letra};
}

// The condition lets the book move only forward: with 124 stored, a siguiente of 51 changes no
// row, and 125 does. A NULL counts as not started. L is part of the column name, so it must
// already have been checked.
Sentencia SentenciaAvance(ConexionDatos& c, const QString& tipo, int talonario, const QString& L, qint64 siguiente) {
    const QString col = L + "_ULTIMO_NRO";
    return Sentencia("UPDATE V_TA_CPTE SET " + col + " = ?, FECHAHORA_MODIFICACION = " + c.SqlAhora() +
                         " WHERE CODIGO = ? AND TALONARIO = ? AND (" + col + " IS NULL OR " + col + " < ?)",
                     {siguiente, tipo, talonario, siguiente});
}

// Unlike the insert in TomarNumeroYAvanzar, this one has no ON CONFLICT clause, so a clash with a
// unique key raises an error instead of passing unnoticed.
Sentencia SentenciaControl(const QString& tipo, const QString& suc, const QString& num, const QString& L) {
    return Sentencia("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES (?, ?, ?, ?)",
                     {tipo, suc, num, L});
}

// siguiente is the number just taken plus one, not the number itself.
void Avanzar(ConexionDatos& c, const QString& tipo, int talonario, const QString& L, qint64 siguiente) {
    c.Ejecutar(SentenciaAvance(c, tipo, talonario, L, siguiente));
}

void EscribirControl(ConexionDatos& c, const QString& tipo, const QString& suc, const QString& num, const QString& L) {
    c.Ejecutar(SentenciaControl(tipo, suc, num, L));
}

// The full revision: past the vouchers already stored (the proposal's
// rules), then past any number recorded as taken; a control row is never
// deleted or reused here.
NumeroComprobante NumeroRevisadoDe(ConexionDatos& c, const NumeroPropuesto& p) {
    NumeroComprobante r = p.numero;
    const NumeroRevisado rev = RevisarNumero(c, r.tc, r.sucursal, r.numero, r.letra);
    // This pass starts from the number the first revision reached, so the result has gone through
    // both.
    const qint64 n =
        PasarNumerosTomados(c, p.tipo, r.tc, r.sucursal, EnteroRedondeado(ValNumero(rev.num)), r.letra);
    // The limits are tested again because the revision may have moved the number beyond its book:
    // with hasta 500, reaching 501 is reported as used up.
    if (n < 1 || n > 99999999 || (p.hasta > 0 && double(n) > p.hasta)) Agotados(r.tcNumeracion);
    r.numero = Ocho(n);
    return r;
}

} // namespace

namespace {

// The common body of both proposals; bloquear alone decides whether the books are read under lock.
// It writes nothing, and throws when there is no book or no number left.
NumeroPropuesto Proponer(ConexionDatos& c, const QString& tc, const QString& unidadNegocio, const QString& letra,
                         const QString& sucursal, bool propiaSerie, const QString& tcNumeracion, bool bloquear) {
    NumeroPropuesto p;
    NumeroComprobante& r = p.numero;
    r.tc = tc.trimmed().toUpper();
    if (r.tc.isEmpty()) SinTalonario();
    // The type's own series comes first, then a numbering type given by the caller, and only then
    // the stored setting, which costs a read.
    r.tcNumeracion = (propiaSerie                    ? r.tc
                      : !tcNumeracion.trimmed().isEmpty() ? tcNumeracion
                                                          : TCNumeracionEn(c, r.tc))
                         .trimmed()
                         .toUpper();
    p.tipo = TipoGuardado(r.tcNumeracion);
    const QList<LibroTalonario> libros = bloquear ? BloquearTalonarios(c, p.tipo) : LeerTalonarios(c, p.tipo, false);
    if (libros.isEmpty()) SinTalonario();

    QString letraPedida = letra.trimmed();
    // A letter starting with * is a filter on the books and not yet a letter, so it skips the
    // check here; the letter finally chosen is checked below in either case.
    if (!letraPedida.startsWith('*')) letraPedida = LetraComprobada(letraPedida);
    const EleccionTalonario e = ElegirTalonarioEntre(libros, r.tcNumeracion, sucursal, QString(), letraPedida,
                                                     QString(), unidadNegocio, "99999999");
    // Book, branch, number and upper limit must come from the same choice, since p.hasta is later
    // compared with that number. The fallback book is used only when no book was chosen outright.
    if (e.elegido) {
        r.talonario = e.talonario;
        r.sucursal = e.suc;
        r.numero = e.num;
        p.hasta = e.hastaElegido;
    } else if (e.hayRespaldo) {
        r.talonario = e.talonarioRespaldo;
        r.sucursal = e.sucRespaldo;
        r.numero = e.numRespaldo;
        p.hasta = e.hastaRespaldo;
    } else {
        Agotados(r.tcNumeracion);
    }
    r.letra = LetraComprobada(e.letra);
    return p;
}

} // namespace

// The locks last until the transaction ends, so another saver of the same numbering type waits
// until this number is stored or rolled back.
NumeroPropuesto ProponerNumeroBloqueado(ConexionDatos& c, const QString& tc, const QString& unidadNegocio,
                                        const QString& letra, const QString& sucursal, bool propiaSerie,
                                        const QString& tcNumeracion) {
    ExigirTransaccion(c);
    return Proponer(c, tc, unidadNegocio, letra, sucursal, propiaSerie, tcNumeracion, true);
}

// Needs no transaction and reserves nothing: another saver may take the number before it is used.
NumeroPropuesto ProponerNumeroSinBloqueo(ConexionDatos& c, const QString& tc, const QString& unidadNegocio,
                                         const QString& letra, const QString& sucursal, bool propiaSerie,
                                         const QString& tcNumeracion) {
    return Proponer(c, tc, unidadNegocio, letra, sucursal, propiaSerie, tcNumeracion, false);
}

// Gives a column for the caller's own query, which spares a separate round trip for the test. The
// value read from CPTE_OCUPADO is meant for ConfirmarNumero, together with the same p.
Sentencia ColumnaNumeroOcupado(ConexionDatos& c, const NumeroPropuesto& p) {
    const qint64 n = NumeroDirecto(p);
    // The constant 1 reports the number as taken, which leads ConfirmarNumero to the full
    // revision. It carries no values, so the caller's placeholders do not shift.
    if (n == 0) return Sentencia("1 AS CPTE_OCUPADO");
    return Sentencia("CASE WHEN " + NumeroOcupado(c) + " THEN 1 ELSE 0 END AS CPTE_OCUPADO", ValoresOcupado(p, n));
}

// Settles the number but runs neither write: they are appended to escrituras, and the caller must
// execute them in this same transaction, or the book stays where it was.
NumeroComprobante ConfirmarNumero(ConexionDatos& c, const NumeroPropuesto& p, bool ocupado, Sentencias& escrituras) {
    ExigirTransaccion(c);
    // Worked out again here, so a number out of range goes to the revision even if ocupado is
    // false.
    const qint64 directo = NumeroDirecto(p);
    NumeroComprobante r = p.numero;
    if (directo > 0 && !ocupado) r.numero = Ocho(directo);
    else r = NumeroRevisadoDe(c, p);
    const qint64 n = EnteroRedondeado(ValNumero(r.numero));
    // Taking 00000123 moves the book to 124 and leaves a control row for 123.
    escrituras << SentenciaAvance(c, p.tipo, r.talonario, r.letra, n + 1)
               << SentenciaControl(p.tipo, r.sucursal, r.numero, r.letra);
    return r;
}

NumeroComprobante TomarNumeroYAvanzar(ConexionDatos& c, const QString& tc, const QString& unidadNegocio,
                                      const QString& letra, const QString& sucursal, bool propiaSerie) {
    // This call also checks that a transaction is open.
    const NumeroPropuesto p = ProponerNumeroBloqueado(c, tc, unidadNegocio, letra, sucursal, propiaSerie);
    // Usually the book's number is free: its control row is written at
    // once, in the statement that tests it.
    if (const qint64 n = NumeroDirecto(p)) {
        // One inserted row means the number was free and is now taken. No row means it was
        // occupied or clashed with an existing key; ON CONFLICT keeps that from being an error in
        // the saving transaction, and the revision below looks for another number. The first four
        // values fill the new row and the other eight the test.
        if (c.Ejecutar("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) SELECT ?, ?, ?, ? WHERE NOT (" +
                           NumeroOcupado(c) + ") ON CONFLICT DO NOTHING",
                       QVariantList{p.tipo, p.numero.sucursal, Ocho(n), p.numero.letra} + ValoresOcupado(p, n)) == 1) {
            Avanzar(c, p.tipo, p.numero.talonario, p.numero.letra, n + 1);
            NumeroComprobante r = p.numero;
            r.numero = Ocho(n);
            return r;
        }
    }
    const NumeroComprobante r = NumeroRevisadoDe(c, p);
    const qint64 n = EnteroRedondeado(ValNumero(r.numero));
    Avanzar(c, p.tipo, r.talonario, r.letra, n + 1);
    EscribirControl(c, p.tipo, r.sucursal, r.numero, r.letra);
    return r;
}

// Takes a number given by the operator instead of the book's next one. The checks go from lock to
// range, book and stored voucher, and both writes come after the last check, so a refused number
// leaves no trace.
NumeroComprobante TomarNumeroIndicado(ConexionDatos& c, const QString& tc, const QString& sucursal,
                                      const QString& numero, const QString& letra, bool propiaSerie) {
    ExigirTransaccion(c);
    NumeroComprobante r;
    r.tc = tc.trimmed().toUpper();
    if (r.tc.isEmpty()) SinTalonario();
    r.tcNumeracion = (propiaSerie ? r.tc : TCNumeracionEn(c, r.tc)).trimmed().toUpper();
    r.letra = LetraComprobada(letra);
    const QString tipo = TipoGuardado(r.tcNumeracion);
    // The lock comes before any test, so two savers giving the same number go one after the other.
    if (BloquearTalonarios(c, tipo).isEmpty()) SinTalonario();

    const qint64 suc = EnteroRedondeado(Utilidades::TextoAMoneda(sucursal).ADouble());
    const qint64 n = EnteroRedondeado(Utilidades::TextoAMoneda(numero).ADouble());
    // Branch and number are stored in fixed width: "1" and "123" become "0001" and "00000123".
    r.sucursal = Cuatro(suc);
    r.numero = Ocho(n);
    const QString fin = "\r\rVerifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo";
    if (suc < 0 || suc > 9999 || n < 1 || n > 99999999)
        throw ErrorNumeracion("El Nomero de comprobante (" + Decimal(numero) + ") no es valido" + fin,
                              Estilo::Critico | Estilo::SoloAceptar, "Aviso al operador");

    // The book of that branch whose range holds the number, or one without a
    // range that lets the operator number, or an externally numbered one.
    int talonario = 0;
    bool avanzar = false;
    {
        // The recordset lives in its own block so that it is closed before the queries and writes
        // that follow.
        auto rs = c.AbrirRecordset("SELECT * FROM V_TA_CPTE WHERE CODIGO = ? AND " + r.letra +
                                       "_SUC_DEFAULT = ? ORDER BY TALONARIO",
                                   {tipo, suc});
        // The first match in TALONARIO order wins; 0 means that none has been found yet.
        for (; !rs->Fin() && talonario == 0; rs->Siguiente()) {
            const double desde = ValNumero(Plano(rs->Valor(r.letra + "_NRO_DESDE")));
            const double hasta = ValNumero(Plano(rs->Valor(r.letra + "_NRO_HASTA")));
            const bool externo = Logico(rs->Valor("EXTERNO"), false);
            // An empty range counts as open only when the book also lets the operator change the
            // number.
            const bool libre = desde == 0 && hasta == 0 && Logico(rs->Valor("MODIFICANUMERACION"), false);
            // External and open books leave avanzar false, so their last number stays as it is. A
            // book with range 1 to 500 accepts 123 and is advanced to 124.
            if (externo || libre) talonario = int(rs->Entero("TALONARIO"));
            else if (double(n) >= desde && double(n) <= hasta) {
                talonario = int(rs->Entero("TALONARIO"));
                avanzar = true;
            }
        }
    }
    if (talonario == 0)
        throw ErrorNumeracion("El Nomero de comprobante (" + Decimal(numero) +
                                  ") no respeta los talonarios del comprobante " + r.tcNumeracion + fin,
                              Estilo::Critico | Estilo::SoloAceptar, "Aviso al operador");
    r.talonario = talonario;

    // Receives the month and entry number of the lines found, which are not used here.
    QString descarte;
    if (ExisteComprobanteContableEn(c, r.tc, r.sucursal, r.numero, r.letra, descarte, QString()))
        throw ErrorNumeracion("El comprobante " + r.tc + " " + r.sucursal + "-" + r.numero + " " + r.letra +
                                  " ya se encuentra registrado",
                              Estilo::Critico | Estilo::SoloAceptar, "Aviso al operador");
    // The advance only goes forward, so taking 50 from a book already at 124 leaves it at 124. The
    // control row is written for every kind of book.
    if (avanzar) Avanzar(c, tipo, talonario, r.letra, n + 1);
    EscribirControl(c, tipo, r.sucursal, r.numero, r.letra);
    return r;
}

// Builds, without running them, the two writes for a number that is already settled. n must carry
// its book and a checked letter, since the letter is only trimmed and put in upper case before it
// joins a column name.
Sentencias EscriturasDelNumero(ConexionDatos& c, const NumeroComprobante& n) {
    const QString numeracion = n.tcNumeracion.isEmpty() ? TCNumeracionEn(c, n.tc.trimmed().toUpper()) : n.tcNumeracion;
    const QString tipo = TipoGuardado(numeracion.trimmed().toUpper());
    const QString letra = n.letra.trimmed().isEmpty() ? QString("X") : n.letra.trimmed().toUpper();
    const qint64 numero = EnteroRedondeado(ValNumero(n.numero));
    return {SentenciaControl(tipo, n.sucursal, n.numero, letra), SentenciaAvance(c, tipo, n.talonario, letra, numero + 1)};
}

// The lock covers one combination of period, month and register, so entries of other months do not
// wait. Period 7, month 5 and register D give the key ASIENTO|7|5|D; a blank register uses the
// default one.
void BloquearNumeroAsiento(ConexionDatos& c, int mesOperativo, int periodo, const QString& tipoReg) {
    ExigirTransaccion(c);
    const QString registro = tipoReg.trimmed().isEmpty() ? RegistroPorDefecto() : tipoReg.trimmed();
    const QString clave = QString("ASIENTO|%1|%2|%3").arg(periodo).arg(mesOperativo).arg(registro);
    // The key's row is made or, when it exists, updated: either way this
    // transaction holds its lock until it ends, in one statement. (SQLite's
    // saving transaction already holds the database's write lock.) It goes
    // with the read of the number that always follows it.
    c.Encolar(Sentencia("INSERT INTO TA_NUMERACION_BLOQUEO (CLAVE) VALUES (?) ON CONFLICT (CLAVE) DO " +
                   QString(c.SqlBloqueo().isEmpty() ? "NOTHING" : "UPDATE SET CLAVE = EXCLUDED.CLAVE"),
               {clave}));
}

// The lock is queued before the read, so two savers of the same key cannot both read the same last
// number.
int TomarNumeroAsiento(ConexionDatos& c, int mesOperativo, int periodo, const QString& tipoReg) {
    BloquearNumeroAsiento(c, mesOperativo, periodo, tipoReg);
    return SiguienteAsientoEn(c, mesOperativo, periodo, tipoReg);
}

// The result can be handed to the proposals as tcNumeracion, which then skip reading the setting.
QString TipoDeNumeracion(ConexionDatos& c, const QString& tc) {
    return TCNumeracionEn(c, tc.trimmed().toUpper()).trimmed().toUpper();
}

} // namespace ast
