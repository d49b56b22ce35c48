/*
 * Counts the notes and coins of the cash accounts by denomination and keeps them as lines of the
 * closing of a cash box and operating day. Boxes on screen travel as a Casillas: the load methods
 * fill it from stored lines or from the denominations table, and the save methods turn it into
 * inserts. The closing's id is held in mIdCierre, which most line reads and inserts use as their
 * key, so the header must be found or created first. Saves go through Escribir, which runs the
 * work in a transaction, settles doubtful outcomes and records failures.
 */
#include "conteo_billetes.h"

#include "auditoria.h"
#include "cantidad_tecleada.h"
#include "comun_caja.h"
#include "configuracion.h"
#include "dialogos.h"
#include "formatos.h"
#include "importe_tecleado.h"
#include "recordset.h"
#include "registro_errores.h"
#include "scripts_bd.h"
#include "sesion.h"
#include "utilidades.h"
#include "valor_guardado.h"

#include <QLocale>
#include <QScopeGuard>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

namespace caja {

namespace {

// One key serves all cash boxes and days, because IDCIERRE is numbered over the whole table and
// not per box.
const QString kClaveBloqueo = QStringLiteral("CIERRECAJA");

// SUM over no rows gives NULL; read as zero, it matches a count that wrote no lines.
Moneda Numero(const QVariant& v) { return v.isNull() ? Moneda() : Moneda::DesdeVariant(v); }

// How many of a denomination: whole notes, no sign.
const ReglaImporte kReglaCantidad{false, 0};

// A quantity or change text as a bound value: empty is NULL. The texts
// were checked (MotivoCantidad) before anything is written.
QVariant Cantidad(const QString& texto) {
    const QString t = texto.trimmed();
    // An empty box is kept apart from a typed 0: its line is stored with a NULL quantity and is
    // worth zero without being multiplied.
    if (t.isEmpty()) return QVariant();
    return LeerImporteTecleado(t, kReglaCantidad).importe.TextoSql();
}

// How many notes a box may hold: whole, none below zero, no more than the
// money range's pesos.
constexpr qint64 kMaximoBilletes = 9'999'999'999'999;

// The total in view and the refusal before saving both read through here, so they agree on which
// quantities are acceptable.
CantidadLeida CantidadLeidaDe(const QString& texto) { return LeerCantidadTecleada(texto, 0, kMaximoBilletes); }

// A quantity typed in a box, for the total in view: a refused one is none
// (the total is then not shown at all, TextoTotal).
Moneda CantidadTecleada(const QString& texto) {
    const CantidadLeida leida = CantidadLeidaDe(texto);
    return leida ? Moneda::DesdeEntero(leida.cantidad) : Moneda();
}

// Why a typed quantity cannot be saved; empty when it can.
QString MotivoCantidad(const QString& texto) {
    const CantidadLeida leida = CantidadLeidaDe(texto);
    if (leida) return QString();
    if (leida.sinNumero) return "La cantidad ingresada no es un numero: " + texto.trimmed();
    // The case is recognised by comparing the reason with the message built for the same text, so
    // this works only while both come from the same wording.
    if (leida.motivo == MensajeCantidadNoEntera(texto))
        return QString::fromUtf8("La cantidad ingresada no es un número entero de billetes: ") + texto.trimmed();
    return leida.motivo;
}

// What a line of the count is worth; a count whose value no amount of the
// money range holds stops the save with a message that says so.
Moneda ValorDeLinea(const QString& tecleado, Moneda cantidad, Moneda denominacion) {
    // There are two ways out of range: the product may not fit a Moneda, which throws and leaves
    // valor empty, or it may fit and still exceed the admitted amounts. For instance,
    // 9999999999999 notes of 100 are an admissible quantity but not an admissible value. Both
    // cases end in the same message.
    std::optional<Moneda> valor;
    try {
        valor = cantidad.Multiplicar(denominacion, Redondeo::MitadPar);
    } catch (const std::domain_error&) {
    }
    if (!valor || !ImporteEnRango(*valor))
        throw std::domain_error(QString::fromUtf8("%1 billetes de %2 dan un importe fuera del rango admitido (hasta "
                                                  "9.999.999.999.999,99). Corrija la cantidad.")
                                    .arg(tecleado.trimmed(), TextoDenominacion(denominacion))
                                    .toStdString());
    return *valor;
}

QString TextoNumero(const QVariant& v) {
    if (v.isNull()) return QString();
    return TextoDenominacion(Moneda::DesdeVariant(v));
}

// Hour boundaries crossed from a to b, as the closing warning counts them.
qint64 HorasCruzadas(const QDateTime& a, const QDateTime& b) {
    // Counts clock hours and not elapsed time: from 10:59 to 11:01 is 1, from 10:01 to 10:59 is 0.
    auto horas = [](const QDateTime& t) { return t.date().toJulianDay() * 24 + t.time().hour(); };
    return horas(b) - horas(a);
}

} // namespace

QString TextoDenominacion(const Moneda& d) {
    const QLocale loc;
    // Whole denominations are written without decimals, others with two, or with four when two
    // would lose part of the value: 100 gives "100", 0.5 gives "0.50" and 0.125 gives "0.1250",
    // with the point then changed to the locale's decimal sign.
    if (d.Diezmilesimos() % Moneda::Escala == 0) return QString::number(d.Diezmilesimos() / Moneda::Escala);
    QString t = d.Texto(d.Diezmilesimos() % 100 == 0 ? 2 : 4);
    return t.replace('.', loc.decimalPoint());
}

ConteoBilletes::ConteoBilletes(ConexionDatos& c) : c_(c) {
    reloj = [] { return FechaServidor(); };
    unidadNegocio = gSesion().unidadNegocio;
}

// The clock can be replaced through reloj. When it is left empty, the time comes from this
// computer instead of the server.
QDateTime ConteoBilletes::Ahora() const { return reloj ? reloj() : QDateTime::currentDateTime(); }

// Header searches and header inserts both use this form of the box number, so a header created
// under it is found again.
QString ConteoBilletes::CajaFormateada() const { return Utilidades::FormatoCodigo(caja.trimmed(), 4); }

// An empty answer means the closing may be written. It is asked before a header is created, since
// the header stores the business unit.
QString ConteoBilletes::MotivoSinUnidad() const {
    if (!unidadNegocio.trimmed().isEmpty()) return QString();
    return QString::fromUtf8("No se ha informado la unidad de negocio del usuario %1 (no tiene una, o no está entre "
                             "las unidades de negocio): el conteo de billetes NO se abre ni se graba.")
        .arg(usuario.trimmed());
}

// Besides reading FechaOperativa, this makes sure the day has a row in V_MV_COMANDACAB, so a call
// may write. An unreadable date has already been reported to the operator when the invalid QDate
// comes back; callers need only stop.
QDate ConteoBilletes::UltimaFecha() {
    const QDate f = LeerFecha(FechaOperativa);
    if (!f.isValid()) {
        MsgBox(QString::fromUtf8("La Fecha Ingresada no es válida!!!"), Estilo::Critico, "Aviso al operador...");
        return {};
    }
    const QString hayFecha = "SELECT COUNT(*) FROM V_MV_COMANDACAB WHERE FECHA = ?";
    const Sentencia nuevaFecha("INSERT INTO V_MV_COMANDACAB (FECHA) VALUES (?)", {f});
    // Usually there: no write, so no wait for another station's lock.
    if (c_.Escalar(hayFecha, {f}).toInt() > 0) return f;
    // The count is repeated inside the transaction because another station may have added the day
    // since the first look. The same query then tells Escribir whether the row got in if the
    // outcome is in doubt.
    Escribir("la fecha operativa " + f.toString("dd/MM/yyyy"), [&] {
        if (c_.Escalar(hayFecha, {f}).toInt() == 0) c_.Ejecutar(nuevaFecha);
    }, [&] { return c_.Escalar(hayFecha, {f}).toInt() > 0; }, [&] { return Sentencias{nuevaFecha}; });
    return f;
}

// trabajo may run more than once, as a busy database makes the whole transaction start again, so
// it must reset whatever it collects. estaHecho is asked after a database error whether the data
// is stored after all, and guion gives the statements for the error row. Returning normally means
// the data is saved; otherwise an exception leaves after the attempt to record the failure.
void ConteoBilletes::Escribir(const QString& que, const std::function<void()>& trabajo,
                              const std::function<bool()>& estaHecho, const std::function<Sentencias()>& guion,
                              const QString& noGrabado) {
    // The row's script and what it says was not saved.
    auto fila = [&](const Sentencias& enviadas, const ErrorApp& error, const QString& texto) {
        QString sql;
        // guion may query the database to build its statements, and so can fail for the same
        // reason as the write did.
        try {
            sql = TextoScript(guion());
        } catch (const std::exception&) {
            sql = TextoUnidad(enviadas); // what was sent, at least
        }
        c_.LimpiarErrores();
        QString proceso;
        // The text gets the name of what was being saved in front only if it does not already
        // contain it.
        GrabaErrorAux(sql, proceso, error.numero,
                      texto.contains(que) ? texto : QString::fromUtf8("No se grabó %1: %2").arg(que, texto), c_);
    };
    try {
        // A try that met another station's lock rolled back before it waits.
        c_.ReintentarSiOcupada([&] {
            Transaccion t(c_);
            trabajo();
            t.Confirmar();
        });
    } catch (const ErrorBaseDatos& e) {
        const ErrorApp error = e.error();
        // What was sent, up to the statement that failed or was stopped,
        // before the outcome check sends anything of its own.
        const Sentencias enviadas = c_.SentenciasDeLaUnidad();
        c_.LimpiarErrores();
        const DesenlaceEscritura d = DesenlaceDeLaEscritura(c_, error, estaHecho);
        // The data is in the database in spite of the error, so the write counts as done: no error
        // row and no exception.
        if (d == DesenlaceEscritura::Grabado) return;
        // A plain failure keeps the database's own description. When the data is known not to be
        // stored, the caller's noGrabado is used if there is one; the remaining cases get the
        // general text for that outcome.
        const QString texto = d == DesenlaceEscritura::Fallo                               ? error.descripcion
                              : d == DesenlaceEscritura::NoGrabado && !noGrabado.isEmpty() ? noGrabado
                                                                                           : TextoDesenlace(d, que);
        // Every write of the count that did not go through leaves its row
        // (the opening's too), written once the database is free: now,
        // unless the lock or link that stopped it still keeps it out.
        fila(enviadas, error, texto);
        // A plain failure leaves as the original exception. The other outcomes leave as a new one
        // with the same error number and the text chosen above.
        if (d == DesenlaceEscritura::Fallo) throw;
        throw ErrorBaseDatos(ErrorApp{error.numero, texto, "ConteoBilletes"});
    } catch (const std::exception& e) {
        // Not the database's (an amount out of range): rolled back all the same.
        const ErrorApp error = ErrorDeExcepcion(e);
        const Sentencias enviadas = c_.SentenciasDeLaUnidad();
        c_.LimpiarErrores();
        fila(enviadas, error, error.descripcion);
        throw;
    }
}

int ConteoBilletes::BuscarCabecera(const QDate& fecha) {
    auto rs = c_.AbrirRecordset("SELECT IDCIERRE FROM V_MV_CIERRECAJA WHERE IDCAJA = ? AND FECHAOPERATIVA = ?",
                                {CajaFormateada(), fecha});
    // 0 can stand for "no header" because numbering starts at 1.
    return rs->Fin() ? 0 : int(rs->Entero("IDCIERRE"));
}

namespace {

Sentencia FilaDeBloqueo() {
    // The conflict clause makes the insert harmless when the row is already there, so the select
    // that follows in CrearCabecera finds a row to lock even the first time.
    return Sentencia("INSERT INTO TA_NUMERACION_BLOQUEO (CLAVE) VALUES (?) ON CONFLICT DO NOTHING", {kClaveBloqueo});
}

} // namespace

// Builds the statements without running them. The id is one more than the highest stored, 42 after
// 41, and it is reliable only while the lock row is held; in a script for an error row it is a
// forecast. The header insert must stay last, because CrearCabecera takes it with last().
Sentencias ConteoBilletes::CabeceraPrevista(const QDate& fecha, int& id) {
    id = c_.Escalar("SELECT COALESCE(MAX(IDCIERRE), 0) + 1 FROM V_MV_CIERRECAJA").toInt();
    return {FilaDeBloqueo(),
            Sentencia("INSERT INTO V_MV_CIERRECAJA (IDCIERRE, FECHAOPERATIVA, USUARIO, UNEGOCIO, IDCAJA, FECHAAPERTURA) "
                      "VALUES (?, ?, ?, ?, ?, ?)",
                      {id, fecha, usuario, unidadNegocio, CajaFormateada(), Ahora()})};
}

int ConteoBilletes::CrearCabecera(const QDate& fecha, Sentencias* hechas) {
    // Caller holds the transaction. The lock row orders the stations that
    // create headers; the unique key (cash box, date) backs it.
    const Sentencia bloqueo = FilaDeBloqueo();
    c_.Ejecutar(bloqueo);
    if (hechas) *hechas << bloqueo;
    // Reading the row with the lock clause makes this station wait until another one creating a
    // header has finished its transaction.
    c_.AbrirRecordset("SELECT CLAVE FROM TA_NUMERACION_BLOQUEO WHERE CLAVE = ?" + c_.SqlBloqueo(), {kClaveBloqueo});
    // The search is repeated under the lock, since the header may have been created while waiting.
    // In that case hechas holds just the lock statement, and the existing id is used.
    if (const int id = BuscarCabecera(fecha)) return id;
    int id = 0;
    const Sentencia cabecera = CabeceraPrevista(fecha, id).last();
    c_.Ejecutar(cabecera);
    if (hechas) *hechas << cabecera;
    return id;
}

// An invalid date gives 0 and leaves mIdCierre as it was. An existing header is returned before
// the business unit is examined, so a user without a unit is stopped only when a closing would
// have to be created.
int ConteoBilletes::BuscarOCrearCabecera(const QDate& fecha) {
    if (!fecha.isValid()) return 0;
    if (const int id = BuscarCabecera(fecha)) return mIdCierre = id;
    if (const QString motivo = MotivoSinUnidad(); !motivo.isEmpty()) throw std::runtime_error(motivo.toStdString());
    int id = 0;
    Sentencias hechas;
    // Nothing typed yet: known not done, there is nothing to save again.
    // Its row names the day it was to open, as the count's names its amount.
    Escribir("la apertura del cierre de caja del " + fecha.toString("dd/MM/yyyy"), [&] {
        // Emptied at the start of the work so that a repeated try does not list its statements
        // twice.
        hechas.clear();
        id = CrearCabecera(fecha, &hechas);
    }, [&] { return BuscarCabecera(fecha) != 0; },
             [&] {
                 int nuevo = 0;
                 // Two statements mean that both the lock row and the header were sent, so the
                 // script is what really ran. With fewer, the header never went out and the script
                 // is built as it would be now.
                 return hechas.size() == 2 ? hechas : CabeceraPrevista(fecha, nuevo);
             },
             QString::fromUtf8("Se perdió la conexión con la base de datos al confirmar la apertura del cierre de "
                               "caja y la base de datos no la tiene: no quedó nada grabado."));
    return mIdCierre = id;
}

namespace {

// A stored amount of the count, or ConteoIlegible naming its account.
Moneda Guardado(const QVariant& v, const QString& columna, const QString& cuenta) {
    try {
        return ImporteGuardado(v, columna);
    } catch (const ValorIlegible& e) {
        throw ConteoIlegible(QString::fromUtf8("la cuenta %1 tiene %2").arg(cuenta.trimmed(), e.Texto()));
    }
}

} // namespace

// Gives one total per cash account, adding the counted amount of each of its denominations. Unless
// NroGuia is set, the amounts come from the closing in mIdCierre, which must therefore be known
// beforehand.
QList<ItemArqueo> ConteoBilletes::CargarArqueo() {
    QList<ItemArqueo> items;
    struct Fila {
        QString cuenta, descripcion;
        Moneda denominacion;
    };
    // The rows are gathered first and their recordset closed, because ImporteContado opens a query
    // of its own for each of them.
    QList<Fila> filas;
    {
        auto rs = c_.AbrirRecordset(
            "SELECT a.CUENTA, a.DENOMINACION, b.DESCRIPCION FROM TA_MONEDAS_BILLETE a "
            "INNER JOIN MA_CUENTAS b ON UPPER(a.CUENTA) = UPPER(b.CODIGO) "
            "WHERE b.MEDIODEPAGO = 'EF' ORDER BY a.CUENTA, a.DENOMINACION DESC");
        for (; !rs->Fin(); rs->Siguiente())
            filas.append({rs->Texto("CUENTA"), rs->Texto("DESCRIPCION").trimmed(),
                          Guardado(rs->Valor("DENOMINACION"), "DENOMINACION de TA_MONEDAS_BILLETE", rs->Texto("CUENTA"))});
    }
    for (const Fila& f : filas) {
        // The rows arrive ordered by account, so a change of account starts a new item. Case is
        // ignored here just as in the join.
        if (items.isEmpty() || items.last().cuenta.compare(f.cuenta, Qt::CaseInsensitive) != 0)
            items.append({f.cuenta, f.descripcion, Moneda()});
        try {
            items.last().contado += ImporteContado(f.denominacion, f.cuenta);
            // Thrown to reach the handler below, so a sum beyond the admitted range and a
            // multiplication that overflows give the same message.
            if (!ImporteEnRango(items.last().contado)) throw std::domain_error("fuera de rango");
        } catch (const std::domain_error&) {
            throw ConteoIlegible(QString::fromUtf8("el conteo guardado de la cuenta %1 suma un importe fuera del "
                                                   "rango admitido (hasta 9.999.999.999.999,99)")
                                     .arg(f.cuenta.trimmed()));
        }
    }
    return items;
}

// Reads the stored amounts of the current closing only for the check that Guardado makes: nothing
// is returned, and the first unreadable column throws ConteoIlegible with its account. Without a
// closing there is nothing to examine.
void ConteoBilletes::RevisarLineas() {
    if (mIdCierre == 0) return;
    auto rs = c_.AbrirRecordset("SELECT CUENTAMONEDA, DENOMINACION, CANTIDAD, VALOR, CAMBIOFINAL, CAMBIOINICIAL FROM "
                                "V_MV_CIERRECAJA00 WHERE IDCIERRE = ? ORDER BY ID",
                                {mIdCierre});
    for (; !rs->Fin(); rs->Siguiente())
        for (const char* columna : {"DENOMINACION", "CANTIDAD", "VALOR", "CAMBIOFINAL", "CAMBIOINICIAL"})
            Guardado(rs->Valor(columna), QString(columna) + " de V_MV_CIERRECAJA00", rs->Texto("CUENTAMONEDA"));
}

// A guide number, when set, replaces the closing as the key of the line. The order by ID matters
// to the callers, which read just the first row if a denomination is stored twice.
std::unique_ptr<Recordset> ConteoBilletes::LineaDeDenominacion(const Moneda& denominacion, const QString& cuenta) {
    if (NroGuia.trimmed().isEmpty())
        return c_.AbrirRecordset("SELECT CANTIDAD, VALOR FROM V_MV_CIERRECAJA00 WHERE IDCIERRE = ? AND CUENTAMONEDA = ? "
                                 "AND DENOMINACION = ? ORDER BY ID",
                                 {mIdCierre, cuenta, denominacion.TextoSql()});
    return c_.AbrirRecordset("SELECT CANTIDAD, VALOR FROM V_MV_CIERRECAJA00 WHERE NROGUIACARGA = ? AND CUENTAMONEDA = ? "
                             "AND DENOMINACION = ? ORDER BY ID",
                             {NroGuia.trimmed(), cuenta, denominacion.TextoSql()});
}

// The answer may be a count or an amount: a line with CANTIDAD 0 and VALOR 350 gives 350. It must
// not be multiplied by the denomination without knowing which one it is; ImporteContado gives
// money in both cases.
QString ConteoBilletes::ObtieneCantidad(const Moneda& denominacion, const QString& cuenta) {
    const auto rs = LineaDeDenominacion(denominacion, cuenta);
    if (rs->Fin()) return "0";
    const Moneda cantidad = Guardado(rs->Valor("CANTIDAD"), "CANTIDAD de V_MV_CIERRECAJA00", cuenta);
    return cantidad.EsCero() ? Guardado(rs->Valor("VALOR"), "VALOR de V_MV_CIERRECAJA00", cuenta).TextoSql()
                             : cantidad.TextoSql();
}

Moneda ConteoBilletes::ImporteContado(const Moneda& denominacion, const QString& cuenta) {
    const auto rs = LineaDeDenominacion(denominacion, cuenta);
    if (rs->Fin()) return Moneda();
    const Moneda cantidad = Guardado(rs->Valor("CANTIDAD"), "CANTIDAD de V_MV_CIERRECAJA00", cuenta);
    // A line without a count holds its amount in Valor, as the closing
    // report sums it: that amount, never Valor notes of the denomination.
    if (cantidad.EsCero()) return Guardado(rs->Valor("VALOR"), "VALOR de V_MV_CIERRECAJA00", cuenta);
    // With a real count the amount is worked out afresh and VALOR is not read: 12 notes of 50 give
    // 600.
    return cantidad.Multiplicar(denominacion, Redondeo::MitadPar);
}

// An empty cuenta is replaced in the caller's variable by the configured cash account. Loading can
// write too, since the day's closing is created if it does not exist.
Casillas ConteoBilletes::CargaBillCuenta(QString& cuenta) {
    if (cuenta.trimmed().isEmpty()) cuenta = CuentaContado(c_);
    Casillas cas;
    mCambioCargado = false;
    BuscarOCrearCabecera(UltimaFecha());

    std::unique_ptr<Recordset> rs;
    if (NroGuia.trimmed().isEmpty())
        rs = c_.AbrirRecordset("SELECT DENOMINACION, CANTIDAD FROM V_MV_CIERRECAJA00 WHERE IDCIERRE = ? AND CUENTAMONEDA = ? "
                               "ORDER BY ID",
                               {mIdCierre, cuenta});
    else
        rs = c_.AbrirRecordset("SELECT DENOMINACION, CANTIDAD FROM V_MV_CIERRECAJA00 WHERE NROGUIACARGA = ? ORDER BY ID",
                               {NroGuia});
    int k = 0;
    for (; !rs->Fin(); rs->Siguiente(), ++k) {
        // Rows beyond the boxes are passed over but still counted.
        if (k >= kCasillas) continue;
        cas.billetes[k] = TextoNumero(rs->Valor("DENOMINACION"));
        cas.cantidades[k] = TextoNumero(rs->Valor("CANTIDAD"));
    }
    rs.reset();
    // Stored lines win. The denominations table is used only when nothing has been saved, and then
    // the quantities stay empty.
    if (k > 0) return cas;

    auto den = c_.AbrirRecordset("SELECT DENOMINACION FROM TA_MONEDAS_BILLETE WHERE CUENTA = ? ORDER BY DENOMINACION DESC",
                                 {cuenta});
    int n = 0;
    for (; !den->Fin(); den->Siguiente(), ++n)
        if (n < kCasillas) cas.billetes[n] = TextoNumero(den->Valor("DENOMINACION"));
    // n counts the denominations that found no box as well, so the message can give the full
    // number. The descending order means the smallest ones are left out.
    if (n > kCasillas)
        MsgBox(QString("La cuenta %1 tiene %2 denominaciones: solo se cuentan las %3 mayores.")
                   .arg(cuenta.trimmed())
                   .arg(n)
                   .arg(kCasillas),
               Estilo::Exclamacion, "Aviso al operador");
    return cas;
}

// Empty and refused quantities add zero: 3 notes of 100, 2 of 50 and an empty box give 400. The
// multiplication can throw std::domain_error, which TextoTotal turns into an empty text.
Moneda ConteoBilletes::Totaliza(const Casillas& c) {
    Moneda total;
    for (int i = 0; i < kCasillas; ++i)
        total += CantidadTecleada(c.cantidades[i]).Multiplicar(Utilidades::TextoAMoneda(c.billetes[i]), Redondeo::MitadPar);
    return total;
}

QString ConteoBilletes::MotivoCantidadTecleada(const QString& texto) { return MotivoCantidad(texto); }

QString ConteoBilletes::TextoTotal(const Casillas& c) {
    // Counts whose value no amount holds, or a count refused, show no total;
    // saving them is refused.
    for (const QString& cantidad : c.cantidades)
        if (!MotivoCantidad(cantidad).isEmpty()) return QString();
    // Totaliza would take a refused quantity as zero and show a total that looks complete, which
    // is why the loop above has to come first.
    try {
        const Moneda total = Totaliza(c);
        return ImporteEnRango(total) ? FmtMoneda(total.TextoSql(), -1, false) : QString();
    } catch (const std::domain_error&) {
        return QString();
    }
}

// Denominations are compared as amounts and not as text, and the first match wins. A matching box
// with no quantity returns an empty text, later stored as NULL, whereas a denomination without a
// box gives "0".
QString ConteoBilletes::ObtieneCambio2(const Casillas& c, const Moneda& denominacion) {
    for (int i = 0; i < kCasillas; ++i)
        if (!c.billetes[i].trimmed().isEmpty() && Utilidades::TextoAMoneda(c.billetes[i]) == denominacion)
            return c.cantidades[i];
    return "0";
}

// Looks under mCuentaCambio, the account the change fund is stored with, and not under the account
// being counted. COALESCE lets an empty mCuentaCambio match lines whose account is NULL. A missing
// line or a NULL value gives "0".
QString ConteoBilletes::ObtieneInicial(const Moneda& denominacion) {
    std::unique_ptr<Recordset> rs;
    if (NroGuia.trimmed().isEmpty())
        rs = c_.AbrirRecordset("SELECT CAMBIOINICIAL FROM V_MV_CIERRECAJA00 WHERE IDCIERRE = ? AND "
                               "COALESCE(CUENTAMONEDA, '') = ? AND DENOMINACION = ? ORDER BY ID",
                               {mIdCierre, mCuentaCambio.trimmed(), denominacion.TextoSql()});
    else
        rs = c_.AbrirRecordset("SELECT CAMBIOINICIAL FROM V_MV_CIERRECAJA00 WHERE NROGUIACARGA = ? AND "
                               "COALESCE(CUENTAMONEDA, '') = ? AND DENOMINACION = ? ORDER BY ID",
                               {NroGuia, mCuentaCambio.trimmed(), denominacion.TextoSql()});
    if (rs->Fin() || rs->Valor("CAMBIOINICIAL").isNull()) return "0";
    return TextoNumero(rs->Valor("CAMBIOINICIAL"));
}

// Builds one insert for each box that has a denomination, including those without a quantity, and
// runs none of them. mIdCierre must already be that of the closing. A 3 against 100 gives CANTIDAD
// 3 and VALOR 300; lineas and suma gather what the outcome check later looks for in the database.
Sentencias ConteoBilletes::LineasConteo(const QString& cuenta, const Casillas& cas, int& lineas, Moneda& suma) {
    Sentencias s;
    lineas = 0;
    suma = Moneda();
    for (int i = 0; i < kCasillas; ++i) {
        if (cas.billetes[i].trimmed().isEmpty()) continue;
        const Moneda d = Utilidades::TextoAMoneda(cas.billetes[i]);
        const QVariant q = Cantidad(cas.cantidades[i]);
        const Moneda valor = q.isNull() ? Moneda() : ValorDeLinea(cas.cantidades[i], Moneda::DesdeVariant(q), d);
        s << Sentencia("INSERT INTO V_MV_CIERRECAJA00 (IDCIERRE, CUENTAMONEDA, DENOMINACION, CANTIDAD, VALOR, "
                       "CAMBIOFINAL, CAMBIOINICIAL, NROGUIACARGA) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                       {mIdCierre, cuenta.trimmed(), d.TextoSql(), q, valor.TextoSql(), Cantidad(ObtieneCambio2(cas, d)),
                        Cantidad(ObtieneInicial(d)), QVariant()});
        ++lineas;
        suma += valor;
    }
    return s;
}

// Replaces the account's lines of the day as a whole: old lines go and new ones come in a single
// transaction, so a failure leaves the earlier count in place. Quantities and business unit are
// examined before anything is written. True is returned only once Escribir has accepted the save.
bool ConteoBilletes::GrabaBilletes(const QString& cuenta, const Casillas& cas) {
    if (cuenta.trimmed().isEmpty()) {
        MsgBox("No hay una cuenta de caja elegida para grabar el conteo.", Estilo::Exclamacion, "Aviso al operador");
        return false;
    }
    for (int i = 0; i < kCasillas; ++i) {
        const QString motivo = MotivoCantidad(cas.cantidades[i]);
        // A bad quantity beside an empty denomination does not stop the save, because LineasConteo
        // skips that box.
        if (!cas.billetes[i].trimmed().isEmpty() && !motivo.isEmpty()) {
            MsgBox(motivo, Estilo::Critico, "Aviso al Operador!");
            return false;
        }
    }
    if (const QString motivo = MotivoSinUnidad(); !motivo.isEmpty()) {
        MsgBox(motivo, Estilo::Critico, "Aviso al Operador!");
        return false;
    }
    // A write of the session whose outcome could not be learnt: nothing is
    // saved until the route is read again and shows what the database holds.
    if (RehusadaSinDesenlace(c_, "Aviso al Operador!")) return false;
    // Each save waits for another station within a bound of its own.
    EsperaUnica espera(c_, true);
    try {
        const QDate fecha = UltimaFecha();
        // UltimaFecha has already told the operator why.
        if (!fecha.isValid()) return false;
        // What the account's lines hold once saved: how many and their sum.
        int lineas = 0;
        Moneda suma;
        // The statements of the save once built under its lock.
        Sentencias guion;
        // The total the box showed, written as every error row writes an
        // amount ("140.000,00"), so that its row says what was not saved.
        const QString total = TextoTotal(cas);
        // Totaliza is called only if TextoTotal could show a total. Otherwise its exception would
        // leave before Escribir starts, with no error row and without the message that names the
        // line out of range.
        Escribir("el conteo de la cuenta " + cuenta.trimmed() +
                     (total.isEmpty() ? QString() : " por " + FmtMoneda(Totaliza(cas), 2, true)),
                 [&] {
            guion.clear();
            Sentencias s;
            // The closing made, or its old lines of the account gone, before
            // the new lines read the change fund.
            mIdCierre = BuscarCabecera(fecha);
            if (mIdCierre == 0) {
                mIdCierre = CrearCabecera(fecha, &s);
            } else {
                s << Sentencia("DELETE FROM V_MV_CIERRECAJA00 WHERE CUENTAMONEDA = ? AND IDCIERRE = ?",
                               {cuenta.trimmed(), mIdCierre});
                c_.Ejecutar(s.last());
            }
            // Marks how many statements have already run, the new header or the delete, so the
            // loop below executes just the inserts while guion keeps the full list.
            const qsizetype hechas = s.size();
            s += LineasConteo(cuenta, cas, lineas, suma);
            // Assigned only when the list is complete, so an empty guion means the work stopped
            // before its lines were built.
            guion = s;
            for (qsizetype i = hechas; i < s.size(); ++i) c_.Ejecutar(s[i]);
        }, [&] {
            const int id = BuscarCabecera(fecha);
            if (id == 0) return false;
            mIdCierre = id;
            auto rs = c_.AbrirRecordset("SELECT COUNT(*) AS N, SUM(VALOR) AS S FROM V_MV_CIERRECAJA00 WHERE "
                                        "CUENTAMONEDA = ? AND IDCIERRE = ?",
                                        {cuenta.trimmed(), id});
            // The save counts as done if the database holds as many lines as were built and they
            // add up to the same value.
            return rs->Entero("N") == lineas && Numero(rs->Valor("S")) == suma;
        }, [&] {
            if (!guion.isEmpty()) return guion;
            // Stopped before (its BEGIN, the closing's lock): as it would be now.
            Sentencias s;
            int id = BuscarCabecera(fecha);
            if (id == 0) s = CabeceraPrevista(fecha, id);
            else s << Sentencia("DELETE FROM V_MV_CIERRECAJA00 WHERE CUENTAMONEDA = ? AND IDCIERRE = ?",
                                {cuenta.trimmed(), id});
            // LineasConteo takes the closing from mIdCierre, so the forecast id is lent to it
            // here. The guard puts the old one back even if building the lines throws.
            const int antes = std::exchange(mIdCierre, id);
            const auto deVuelta = qScopeGuard([&] { mIdCierre = antes; });
            int n = 0;
            Moneda total;
            return s + LineasConteo(cuenta, cas, n, total);
        });
        return true;
    } catch (const std::exception& e) {
        c_.LimpiarErrores();
        const ErrorApp error = ErrorDeExcepcion(e); // its row is written (Escribir)
        // A wait that was cut short is a milder message that says the count is still in the form;
        // other errors show their own description.
        if (FinDeEspera(error) != FinEspera::Ninguno)
            MsgBox(TextoEsperaDetenida(QString::fromUtf8("El conteo de la cuenta %1 NO se grabó.").arg(cuenta.trimmed()),
                                       error, QString::fromUtf8("Lo contado sigue en el formulario.")),
                   Estilo::Exclamacion, "Aviso al Operador!");
        else
            MsgBox(error.descripcion, Estilo::Critico, "Aviso al Operador!");
        return false;
    }
}

// The verdict is left in mCampoInvalido, which is set for a date not after the sales closing and
// for a day already closed. The two later messages are warnings and leave the flag alone, and this
// method does not clear it.
void ConteoBilletes::ValidaFhOperativa(const QString& texto) {
    const QDate fecha = LeerFecha(texto);
    const QString cierre = Cfg("CIERREVENTAS");
    const QDate fechaCierre = LeerFecha(cierre);
    // With a sales closing of 31/03/2026, that same day is refused and 01/04/2026 goes on. If the
    // setting holds no readable date, the check is skipped.
    if (fechaCierre.isValid() && fecha <= fechaCierre) {
        MsgBox("La fecha operativa ingresada debe ser mayor al cierre de ventas: " + cierre, Estilo::Informacion,
               "Aviso al Usuario");
        mCampoInvalido = true;
        return;
    }
    {
        auto rs = c_.AbrirRecordset("SELECT USUARIO, FECHAHORA FROM V_MV_COMANDACAB WHERE FECHA = ? AND CERRADA = 1", {fecha});
        if (!rs->Fin()) {
            const QDateTime cuando = rs->FechaHora("FECHAHORA");
            MsgBox("La fecha operativa ingresada se encuentra cerrada!!!\r\n\r\nDatos de Cierre:\r\nUsuario: " +
                       rs->Texto("USUARIO") + "\r\nFecha: " +
                       (cuando.isValid() ? cuando.toString("dd/MM/yyyy HH:mm:ss") : QString()),
                   Estilo::Critico, QString::fromUtf8("Atención"));
            mCampoInvalido = true;
            return;
        }
    }
    QDate abierto;
    {
        auto rs = c_.AbrirRecordset(
            "SELECT MAX(FECHA) AS FHOPERATIVA FROM V_MV_COMANDACAB WHERE (CERRADA IS NULL OR CERRADA = 0) AND FECHA <> ?",
            {fecha});
        if (!rs->Fin()) abierto = rs->Fecha("FHOPERATIVA");
    }
    const QDateTime ahora = Ahora();
    // MAX returns a row with NULL when no other day is open, so the date itself is tested. Today
    // then takes its place, and the warning below appears for a future date.
    if (!abierto.isValid()) abierto = ahora.date();
    if (fecha > abierto)
        MsgBox("Antes de abrir una nueva fecha operativa debe cerrar el dia " + abierto.toString("dd/MM/yyyy") +
                   "!!!\r\n\r\n",
               Estilo::Critico, "AVISO AL OPERADOR");
    QDateTime ultimo;
    {
        auto rs = c_.AbrirRecordset("SELECT MAX(FECHAHORA) AS FECHAHORA FROM V_MV_COMANDACAB");
        if (!rs->Fin()) ultimo = rs->FechaHora("FECHAHORA");
    }
    // Since clock hours are counted, a closing at 10:00 gives no warning at 10:59 the next day
    // (24), but one at 10:59 does at 11:00 (25).
    if (ultimo.isValid() && HorasCruzadas(ultimo, ahora) > 24)
        MsgBox(" El ultimo cierre de caja se realizo hace mas de 24 horas,  se recomienda realizar el cierre de caja "
               "\r\n\r\n Ultimo cierre: " +
                   ultimo.toString("dd/MM/yyyy HH:mm:ss") + "\r\n Dato Actual: " + ahora.toString("dd/MM/yyyy HH:mm:ss"),
               Estilo::Critico, "AVISO AL OPERADOR");
}

QDate ConteoBilletes::UltimaFechaConMov() {
    auto rs = c_.AbrirRecordset("SELECT MAX(FECHA) AS FH FROM V_MV_CPTE WHERE TC IN ('TK', 'TKFC', 'FP', 'FC')");
    QDate f;
    if (!rs->Fin()) f = rs->Fecha("FH");
    // Without vouchers of these types MAX gives NULL, and today is used instead.
    return f.isValid() ? f : Ahora().date();
}

// Fills the boxes of the change fund, starting from a copy of actuales. Given an account, it first
// tries stored closings; if none has a total above zero, it takes the denominations table and
// finds a quantity for each box.
Casillas ConteoBilletes::CargarCierreCaja(const Casillas& actuales, QString* textoTotal, const QString& cuenta) {
    Casillas cas = actuales;
    Moneda total;
    auto escribirTotal = [&] {
        if (textoTotal) *textoTotal = FmtMoneda(total.TextoSql(), -1, false);
    };
    const QDate fecha = UltimaFecha();

    if (!cuenta.trimmed().isEmpty()) {
        // A closing of the day already counted, else the final change of the
        // last day with sales.
        const std::pair<QDate, const char*> fuentes[2] = {{fecha, "CAMBIOINICIAL"}, {UltimaFechaConMov(), "CAMBIOFINAL"}};
        for (const auto& [dia, columna] : fuentes) {
            const int id = dia.isValid() ? BuscarCabecera(dia) : 0;
            if (id == 0) continue;
            auto rs = c_.AbrirRecordset(QString("SELECT DENOMINACION, ") + columna +
                                            " AS CANT FROM V_MV_CIERRECAJA00 WHERE IDCIERRE = ? ORDER BY DENOMINACION DESC",
                                        {id});
            total = Moneda();
            for (int k = 0; !rs->Fin() && k < kCasillas; rs->Siguiente(), ++k) {
                cas.billetes[k] = TextoNumero(rs->Valor("DENOMINACION"));
                cas.cantidades[k] = TextoNumero(rs->Valor("CANT"));
                cas.habilitadas[k] = false;
                total += Utilidades::TextoAMoneda(cas.cantidades[k])
                             .Multiplicar(Utilidades::TextoAMoneda(cas.billetes[k]), Redondeo::MitadPar);
            }
            escribirTotal();
            // A source that adds up to zero is not accepted and the next one is tried. The boxes
            // it disabled are set again by the fill below.
            if (total > Moneda()) return cas;
        }
    }

    const int id = fecha.isValid() ? BuscarCabecera(fecha) : 0;
    // Boxes can be edited only while the day has no closing, which agrees with GrabaCambio, where
    // an existing closing is left as it is.
    cas.habilitadas.fill(id == 0);
    if (id != 0) mIdCierre = id;

    auto rs = c_.AbrirRecordset("SELECT DENOMINACION FROM TA_MONEDAS_BILLETE WHERE CUENTA = ? ORDER BY DENOMINACION DESC",
                                {cuenta});
    // With no denominations for the account, the total text is not written again and keeps
    // whatever a source above left in it.
    if (rs->Fin()) return cas;
    for (int k = 0; !rs->Fin() && k < kCasillas; rs->Siguiente(), ++k) cas.billetes[k] = TextoNumero(rs->Valor("DENOMINACION"));
    rs.reset();

    total = Moneda();
    for (int j = 0; j < kCasillas; ++j) {
        // With a closing known, the quantity is its stored initial change. Without one it comes
        // from settings numbered by box position, starting at Cantidad_0.
        cas.cantidades[j] = mIdCierre != 0 ? ObtieneCambio(Utilidades::TextoAMoneda(cas.billetes[j]), cuenta)
                                           : Cfg("Cantidad_" + QString::number(j));
        total += Utilidades::TextoAMoneda(cas.billetes[j])
                     .Multiplicar(Utilidades::TextoAMoneda(cas.cantidades[j]), Redondeo::MitadPar);
    }
    escribirTotal();
    return cas;
}

// Reads the change stored for the given account in the closing of mIdCierre. Unlike
// ObtieneInicial, it takes no notice of NroGuia or mCuentaCambio.
QString ConteoBilletes::ObtieneCambio(const Moneda& denominacion, const QString& cuenta) {
    auto rs = c_.AbrirRecordset("SELECT CAMBIOINICIAL FROM V_MV_CIERRECAJA00 WHERE IDCIERRE = ? AND "
                                "COALESCE(CUENTAMONEDA, '') = ? AND DENOMINACION = ? ORDER BY ID",
                                {mIdCierre, cuenta.trimmed(), denominacion.TextoSql()});
    if (rs->Fin() || rs->Valor("CAMBIOINICIAL").isNull()) return "0";
    return TextoNumero(rs->Valor("CAMBIOINICIAL"));
}

// Writes the change fund once, together with the header it creates. If the day already has a
// closing, nothing is changed and no message appears. There is no return value: failures are told
// to the operator here.
void ConteoBilletes::GrabaCambio(const Casillas& cas) {
    for (int u = 0; u < kCasillas; ++u) {
        const QString motivo = MotivoCantidad(cas.cantidades[u]);
        if (!cas.billetes[u].trimmed().isEmpty() && !motivo.isEmpty()) {
            MsgBox(motivo, Estilo::Critico, "XQ - Aviso al Usuario");
            return;
        }
    }
    if (const QString motivo = MotivoSinUnidad(); !motivo.isEmpty()) {
        MsgBox(motivo, Estilo::Critico, "XQ - Aviso al Usuario");
        return;
    }
    if (RehusadaSinDesenlace(c_, "XQ - Aviso al Usuario")) return;
    EsperaUnica espera(c_, true);
    try {
        const QDate fecha = UltimaFecha();
        if (!fecha.isValid()) return;
        int lineas = 0;
        bool existia = false;
        // The change-fund lines of closing `id`.
        auto lineasCambio = [&](int id) {
            Sentencias s;
            for (int u = 0; u < kCasillas; ++u) {
                if (cas.billetes[u].trimmed().isEmpty()) continue;
                // An empty quantity is stored as 0, unlike in a count, where it is NULL. CANTIDAD
                // and VALOR are 0 as well, so the line holds the fund without adding to the
                // counted amount.
                const QVariant inicial = Cantidad(cas.cantidades[u]);
                s << Sentencia("INSERT INTO V_MV_CIERRECAJA00 (IDCIERRE, CUENTAMONEDA, DENOMINACION, CANTIDAD, VALOR, "
                               "CAMBIOINICIAL, CAMBIOFINAL, COTIZACION) VALUES (?, ?, ?, 0, 0, ?, 0, 1)",
                               {id, mCuentaCambio.trimmed(), Utilidades::TextoAMoneda(cas.billetes[u]).TextoSql(),
                                inicial.isNull() ? QVariant(0) : inicial});
            }
            return s;
        };
        Sentencias guion;
        Escribir("el fondo de cambio", [&] {
            // Reset because a busy database makes this work run again from the start.
            lineas = 0;
            existia = false;
            guion.clear();
            if (const int id = BuscarCabecera(fecha)) {
                mIdCierre = id;
                existia = true;
                return; // a closing that exists is never written again
            }
            Sentencias s;
            mIdCierre = CrearCabecera(fecha, &s);
            const Sentencias nuevas = lineasCambio(mIdCierre);
            // Set before the inserts run, so if one of them fails the error row still has the
            // complete script.
            guion = s + nuevas;
            for (const Sentencia& linea : nuevas) {
                c_.Ejecutar(linea);
                ++lineas;
            }
        }, [&] {
            // The closing is there with its change-fund lines.
            const int id = BuscarCabecera(fecha);
            if (id == 0) return false;
            mIdCierre = id;
            // The closing has just been created with these lines alone, so counting them without
            // an account filter is enough. If it existed before, its number of lines says nothing
            // about this save and is not compared.
            return existia ||
                   c_.Escalar("SELECT COUNT(*) FROM V_MV_CIERRECAJA00 WHERE IDCIERRE = ?", {id}).toInt() == lineas;
        }, [&] {
            // An empty guion means the work stopped before its statements were ready, so they are
            // built with a forecast id.
            if (!guion.isEmpty()) return guion;
            int id = 0;
            const Sentencias cabecera = CabeceraPrevista(fecha, id);
            return cabecera + lineasCambio(id);
        });
    } catch (const std::exception& e) {
        c_.LimpiarErrores();
        const ErrorApp error = ErrorDeExcepcion(e);
        if (FinDeEspera(error) != FinEspera::Ninguno)
            MsgBox(TextoEsperaDetenida(QString::fromUtf8("El fondo de cambio NO se grabó."), error), Estilo::Exclamacion,
                   "XQ - Aviso al Usuario");
        else
            MsgBox(error.descripcion, Estilo::Critico, "XQ - Aviso al Usuario");
    }
}

// Prepares the settings the cash box needs, giving defaults to some that are empty. A missing
// difference account or voucher type only brings a message; a missing cash account ends the
// program and returns false.
bool ConteoBilletes::DatosObligatorios() {
    if (Cfg("TPV_CAJADESTINO").isEmpty()) GrabaDfg("TPV_CAJADESTINO", "1");
    if (Cfg("TPV_CUENTADIF").trimmed().isEmpty())
        MsgBox("Debe configurar una cuenta contable con el codigo para diferencias de Balanceo \r\n"
               "Desde Utilidades, Configuracion del Sistema, Solapa Caja y Bancos",
               Estilo::Pregunta, "Aviso al operador!");
    // Must come before CuentaContado, which reads this setting and would find no account while it
    // is empty.
    if (Cfg("MedioDePagoContado").isEmpty()) GrabaDfg("MedioDePagoContado", "EF");
    const QString medio = Cfg("MedioDePagoContado");
    const QString cuenta = CuentaContado(c_);
    if (cuenta.isEmpty()) {
        MsgBox("Debe configurar una cuenta contable con el codigo opcional " + medio +
                   "\r\nNo podra continuar hasta realizar esta configuracion",
               Estilo::SoloAceptar);
        Dialogos().TerminarPrograma(0);
        return false;
    }
    QString tipo = Cfg("EQU_CYB_CreditoCaja");
    if (tipo.trimmed().isEmpty()) {
        GrabaDfg("EQU_CYB_CreditoCaja", "CC");
        tipo = Cfg("EQU_CYB_CreditoCaja");
    }
    if (c_.AbrirRecordset("SELECT 1 FROM V_TA_CPTE WHERE CODIGO = ?", {Utilidades::FormatoCodigo(tipo.trimmed(), 4)})->Fin())
        MsgBox("Error, Comprobante " + tipo.trimmed() + " , no se ha encontrado el comprobante configurado",
               Estilo::Critico, "ATENCION");
    // The standard series is added only when the account has no denominations, so a list that was
    // changed by hand is left alone.
    if (!c_.BuscarRegistro("TA_MONEDAS_BILLETE", cuenta.trimmed(), "CUENTA")) {
        static const char* const kSerie[] = {"100", "50", "20", "10", "5", "2", "1", "0.50", "0.25", "0.10", "0.05"};
        c_.ReintentarSiOcupada([&] {
            // The eleven rows go in together. A series cut off halfway would pass the check above
            // on the next run and stay incomplete.
            Transaccion t(c_);
            for (const char* d : kSerie)
                c_.Ejecutar("INSERT INTO TA_MONEDAS_BILLETE (CUENTA, DENOMINACION) VALUES (?, ?)",
                            {cuenta, Moneda::DesdeTexto(d).TextoSql()});
            t.Confirmar();
        });
    }
    return true;
}

} // namespace caja
