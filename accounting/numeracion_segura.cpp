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

ErrorNumeracion::ErrorNumeracion(const QString& texto, int estilo, const QString& titulo)
    : ErrorBaseDatos(ErrorApp{ErrorNativo::Otro, texto, "Numeracion"}), estilo_(estilo), titulo_(titulo) {}

void ErrorNumeracion::Mostrar() const { MsgBox(error().descripcion, estilo_, titulo_); }

namespace {

void ExigirTransaccion(ConexionDatos& c) {
    if (!c.EnTransaccion())
        throw ErrorBaseDatos(ErrorApp{ErrorNativo::Otro,
                                      "El numero se toma dentro de la transaccion que graba el comprobante",
                                      "Numeracion"});
}

[[noreturn]] void SinTalonario() {
    throw ErrorNumeracion(MensajeSinTalonario(), Estilo::Critico | Estilo::SoloAceptar, "ATENCION");
}

[[noreturn]] void Agotados(const QString& tc) {
    throw ErrorNumeracion(MensajeAgotados(tc), Estilo::SoloAceptar, QString());
}

QString LetraComprobada(const QString& letra) {
    const QString L = letra.trimmed().isEmpty() ? QString("X") : letra.trimmed().toUpper();
    if (!LetraValida(L)) LetraNoValida(L);
    return L;
}

// Locks every book of the numbering type, in book order so that two savers
// never wait for each other crosswise. SQLite needs nothing: the saving
// transaction (BEGIN IMMEDIATE) already holds the database's write lock.
// Returns whether the type has books.
bool BloquearTalonarios(ConexionDatos& c, const QString& tipo) {
    if (c.SqlBloqueo().isEmpty())
        return !c.AbrirRecordset("SELECT 1 FROM V_TA_CPTE WHERE CODIGO = ?", {tipo})->Fin();
    auto rs = c.AbrirRecordset("SELECT TALONARIO FROM V_TA_CPTE WHERE CODIGO = ? ORDER BY TALONARIO" + c.SqlBloqueo(),
                               {tipo});
    bool hay = false;
    for (; !rs->Fin(); rs->Siguiente()) hay = true;
    return hay;
}

bool ExisteControl(ConexionDatos& c, const QString& tipo, const QString& suc, const QString& num, const QString& L) {
    auto rs = c.AbrirRecordset("SELECT 1 FROM V_MV_CTROL_CPTE WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?",
                               {tipo, suc, num, L});
    return !rs->Fin();
}

void Avanzar(ConexionDatos& c, const QString& tipo, int talonario, const QString& L, qint64 siguiente) {
    const QString col = L + "_ULTIMO_NRO";
    c.Ejecutar("UPDATE V_TA_CPTE SET " + col + " = ?, FECHAHORA_MODIFICACION = " + c.SqlAhora() +
                   " WHERE CODIGO = ? AND TALONARIO = ? AND (" + col + " IS NULL OR " + col + " < ?)",
               {siguiente, tipo, talonario, siguiente});
}

void EscribirControl(ConexionDatos& c, const QString& tipo, const QString& suc, const QString& num, const QString& L) {
    c.Ejecutar("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES (?, ?, ?, ?)", {tipo, suc, num, L});
}

} // namespace

NumeroComprobante TomarNumeroYAvanzar(ConexionDatos& c, const QString& tc, const QString& unidadNegocio,
                                      const QString& letra, const QString& sucursal, bool propiaSerie) {
    ExigirTransaccion(c);
    NumeroComprobante r;
    r.tc = tc.trimmed().toUpper();
    if (r.tc.isEmpty()) SinTalonario();
    r.tcNumeracion = (propiaSerie ? r.tc : TCNumeracionEn(c, r.tc)).trimmed().toUpper();
    const QString tipo = TipoGuardado(r.tcNumeracion);
    if (!BloquearTalonarios(c, tipo)) SinTalonario();

    QString letraPedida = letra.trimmed();
    if (!letraPedida.startsWith('*')) letraPedida = LetraComprobada(letraPedida);
    const EleccionTalonario e =
        ElegirTalonario(c, r.tcNumeracion, sucursal, QString(), letraPedida, QString(), unidadNegocio, "99999999");
    double hasta = 0;
    if (e.elegido) {
        r.talonario = e.talonario;
        r.sucursal = e.suc;
        r.numero = e.num;
        hasta = e.hastaElegido;
    } else if (e.hayRespaldo) {
        r.talonario = e.talonarioRespaldo;
        r.sucursal = e.sucRespaldo;
        r.numero = e.numRespaldo;
        hasta = e.hastaRespaldo;
    } else {
        Agotados(r.tcNumeracion);
    }
    r.letra = LetraComprobada(e.letra);

    // Past the vouchers already stored (the proposal's rules), then past any
    // number recorded as taken: a control row is never deleted or reused here.
    const NumeroRevisado rev = RevisarNumero(c, r.tc, r.sucursal, r.numero, r.letra);
    const qint64 revisado = EnteroRedondeado(ValNumero(rev.num));
    qint64 n = revisado;
    QString descarte;
    while (n <= 99999999 && (ExisteControl(c, tipo, r.sucursal, Ocho(n), r.letra) ||
                             (n != revisado &&
                              ExisteComprobanteContableEn(c, r.tc, r.sucursal, Ocho(n), r.letra, descarte, QString()))))
        ++n;
    if (n < 1 || n > 99999999 || (hasta > 0 && double(n) > hasta)) Agotados(r.tcNumeracion);
    r.numero = Ocho(n);

    Avanzar(c, tipo, r.talonario, r.letra, n + 1);
    EscribirControl(c, tipo, r.sucursal, r.numero, r.letra);
    return r;
}

NumeroComprobante TomarNumeroIndicado(ConexionDatos& c, const QString& tc, const QString& sucursal,
                                      const QString& numero, const QString& letra, bool propiaSerie) {
    ExigirTransaccion(c);
    NumeroComprobante r;
    r.tc = tc.trimmed().toUpper();
    if (r.tc.isEmpty()) SinTalonario();
    r.tcNumeracion = (propiaSerie ? r.tc : TCNumeracionEn(c, r.tc)).trimmed().toUpper();
    r.letra = LetraComprobada(letra);
    const QString tipo = TipoGuardado(r.tcNumeracion);
    if (!BloquearTalonarios(c, tipo)) SinTalonario();

    const qint64 suc = EnteroRedondeado(Utilidades::TextoAMoneda(sucursal).ADouble());
    const qint64 n = EnteroRedondeado(Utilidades::TextoAMoneda(numero).ADouble());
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
        auto rs = c.AbrirRecordset("SELECT * FROM V_TA_CPTE WHERE CODIGO = ? AND " + r.letra +
                                       "_SUC_DEFAULT = ? ORDER BY TALONARIO",
                                   {tipo, suc});
        for (; !rs->Fin() && talonario == 0; rs->Siguiente()) {
            const double desde = ValNumero(Plano(rs->Valor(r.letra + "_NRO_DESDE")));
            const double hasta = ValNumero(Plano(rs->Valor(r.letra + "_NRO_HASTA")));
            const bool externo = Logico(rs->Valor("EXTERNO"), false);
            const bool libre = desde == 0 && hasta == 0 && Logico(rs->Valor("MODIFICANUMERACION"), false);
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

    QString descarte;
    if (ExisteComprobanteContableEn(c, r.tc, r.sucursal, r.numero, r.letra, descarte, QString()))
        throw ErrorNumeracion("El comprobante " + r.tc + " " + r.sucursal + "-" + r.numero + " " + r.letra +
                                  " ya se encuentra registrado",
                              Estilo::Critico | Estilo::SoloAceptar, "Aviso al operador");
    if (avanzar) Avanzar(c, tipo, talonario, r.letra, n + 1);
    EscribirControl(c, tipo, r.sucursal, r.numero, r.letra);
    return r;
}

int TomarNumeroAsiento(ConexionDatos& c, int mesOperativo, int periodo, const QString& tipoReg) {
    ExigirTransaccion(c);
    const QString registro = tipoReg.trimmed().isEmpty() ? RegistroPorDefecto() : tipoReg.trimmed();
    const QString clave = QString("ASIENTO|%1|%2|%3").arg(periodo).arg(mesOperativo).arg(registro);
    // The key's row is made or, when it exists, updated: either way this
    // transaction holds its lock until it ends, in one statement. (SQLite's
    // saving transaction already holds the database's write lock.)
    c.Ejecutar("INSERT INTO TA_NUMERACION_BLOQUEO (CLAVE) VALUES (?) ON CONFLICT (CLAVE) DO " +
                   QString(c.SqlBloqueo().isEmpty() ? "NOTHING" : "UPDATE SET CLAVE = EXCLUDED.CLAVE"),
               {clave});
    return SiguienteAsientoEn(c, mesOperativo, periodo, tipoReg);
}

} // namespace ast
