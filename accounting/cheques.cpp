/*
 * Answers whether a cheque number is known or allowed, and translates between bank ids and ledger
 * accounts. V_TA_CTRL_CHEQUERAS, the table of cheque books, serves both the range check and the
 * two translations, while received and issued cheques have tables of their own. Bank ids pass
 * through Banco4 before they are compared. The width of a bank's number within its account comes
 * from the chart of accounts' global digit settings, which AnchoNumeroBanco loads before using
 * them. Nothing here writes to the database.
 */
#include "cheques.h"

#include "comun_p.h"
#include "configuracion.h"
#include "dialogos.h"
#include "plan_cuentas.h"
#include "recordset.h"
#include "sesion.h"
#include "utilidades.h"

namespace ast {

using namespace detalle;

namespace {

// Lookups by IDBANCO must use this width-4 form, as the comparison in SQL is an exact one.
QString Banco4(const QString& banco) { return Utilidades::FormatoCodigo(banco.trimmed(), 4); }

// Digits of the level right below a title account, found from the length of
// the title's code.
int AnchoNumeroBanco(const QString& titulo) {
    CargaDigitosPlanCuentas();
    CargaPosicionesPlanCuentas();
    const int largo = titulo.size();
    // The title's length tells its level, and the next level's digits are the answer: with
    // gPosRubro at 4 and gDigitosSubRubro at 2, a title of four characters gives 2. Blanks in the
    // title count towards its length.
    if (largo == gPosCapitulo) return gDigitosSubCapitulo;
    if (largo == gPosSubCapitulo) return gDigitosRubro;
    if (largo == gPosRubro) return gDigitosSubRubro;
    if (largo == gPosSubRubro) return gDigitosCuenta;
    if (largo == gPosCuenta) return gDigitosSubCuenta;
    MsgBox("Incoherencia en la configuracion del Total de Digitos del Plan de Cuentas!, detectado al intentar asignar "
           "la cuenta Banco",
           Estilo::Critico | Estilo::SoloAceptar, "Atencion");
    // Callers go on with width 0 after the message: ObtieneBancoDeCuenta then queries whatever the
    // code's length, and ObtieneCuentaBanco pads a numeric bank to an empty text.
    return 0;
}

QString TextoNumero(const QVariant& v) { return Plano(v).trimmed(); }

} // namespace

bool ExisteChequeEnCartera(const QString& idBanco, const QVariant& nroComprobante, std::unique_ptr<Recordset>& rs,
                           const Moneda& importe) {
    // The caller's recordset is replaced even when nothing matches; it then stands at its end.
    rs = gConexion().AbrirRecordset(
        "SELECT * FROM V_CHEQUESENCARTERA WHERE IDBANCO = ? AND NROCOMPROBANTEBANCARIO = ? ORDER BY ID",
        {Banco4(idBanco), TextoNumero(nroComprobante)}, Cursor::Dinamico);
    if (rs->Fin()) return false;
    // The amount only chooses among several rows, it never rejects a cheque. With rows of 500 and
    // 800, an amount of 800 stops on the second, while 900 rewinds to the first and still gives
    // true. A single row is accepted whatever its amount.
    if (importe > Moneda() && rs->CantidadFilas() > 1) {
        for (; !rs->Fin(); rs->Siguiente())
            if (rs->Importe("IMPORTE") == importe) return true;
        rs->Primero();
    }
    return true;
}

bool ExisteChequeFirmado(const QString& cuenta, const QVariant& nroComprobante) {
    auto rs = gConexion().AbrirRecordset("SELECT 1 FROM V_CHEQUESFIRMADOS WHERE CUENTA = ? AND NROCOMPROBANTEBANCARIO = ?",
                                         {cuenta.trimmed(), TextoNumero(nroComprobante)});
    return !rs->Fin();
}

bool ValidaNumeroChequera(const QString& idBanco, const QString& serie, double numero, bool mostrar) {
    ConexionDatos& c = gConexion();
    const QString banco = Banco4(idBanco);
    auto rs = c.AbrirRecordset("SELECT * FROM V_TA_CTRL_CHEQUERAS WHERE IDBANCO = ? AND SERIE = ? ORDER BY NUMERO_DESDE",
                               {banco, serie.trimmed()});
    if (rs->Fin()) {
        rs.reset();
        auto todas = c.AbrirRecordset("SELECT * FROM V_TA_CTRL_CHEQUERAS WHERE IDBANCO = ? ORDER BY SERIE, NUMERO_DESDE",
                                      {banco});
        if (todas->Fin()) {
            MsgBox("No hay Chequeras Habilitadas ", Estilo::Informacion | Estilo::SoloAceptar, "Atencion!");
        } else {
            QString lista;
            // Each line goes in front of the earlier ones, so the box lists the books in the
            // reverse of the query's order.
            for (; !todas->Fin(); todas->Siguiente())
                lista = "Serie: " + Plano(todas->Valor("SERIE")) + " Desde: " + Plano(todas->Valor("NUMERO_DESDE")) +
                        " Hasta: " + Plano(todas->Valor("NUMERO_HASTA")) + "\r\n" + lista;
            MsgBox("Chequeras Habilitadas:\r\n" + lista, Estilo::Informacion | Estilo::SoloAceptar, "Atencion!");
        }
        return false;
    }
    QString desde, hasta;
    for (; !rs->Fin(); rs->Siguiente()) {
        const double d = ValNumero(Plano(rs->Valor("NUMERO_DESDE"))), h = ValNumero(Plano(rs->Valor("NUMERO_HASTA")));
        // Both ends belong to the range. With books 1 to 50 and 101 to 150, number 120 passes on
        // the second; 75 fails both, and the message then names 101 to 150.
        if (d <= numero && numero <= h) return true;
        desde = Plano(rs->Valor("NUMERO_DESDE"));
        hasta = Plano(rs->Valor("NUMERO_HASTA"));
    }
    if (mostrar)
        MsgBox("Rangos Habilitados: \r\nSerie: " + serie + " Desde: " + desde + " Hasta: " + hasta,
               Estilo::Informacion | Estilo::SoloAceptar, "Atencion!");
    return false;
}

QString ObtieneBancoDeCuenta(const QVariant& cuentaValor) {
    const QString cuenta = Plano(cuentaValor);
    const int ancho = AnchoNumeroBanco(Cfg("TituloBancos", nullptr, "DATOS"));
    // A code shorter than the bank number's width is handed back without a query.
    if (cuenta.trimmed().size() < ancho) return cuenta;
    auto rs = gConexion().AbrirRecordset(
        "SELECT IDBANCO FROM V_TA_CTRL_CHEQUERAS WHERE CUENTABANCO = ? OR CUENTABANCODIFERIDO = ? ORDER BY IDBANCO",
        {cuenta, cuenta});
    // If books of several banks name the account, the lowest IDBANCO wins.
    return rs->Fin() ? cuenta : Plano(rs->Valor(0));
}

QString ObtieneCuentaBanco(const QString& banco, bool diferido, bool verificar) {
    ConexionDatos& c = gConexion();
    QString titulo = Cfg("TituloBancos", nullptr, "DATOS");
    // With title "1102", the text "11020007" is longer and is taken for an account to be checked,
    // while "7" goes on as a bank id.
    if (verificar || banco.trimmed().size() > titulo.trimmed().size()) {
        auto rs = c.AbrirRecordset("SELECT 1 FROM V_TA_CTRL_CHEQUERAS WHERE CUENTABANCO = ? OR CUENTABANCODIFERIDO = ?",
                                   {banco, banco});
        return rs->Fin() ? QString() : banco;
    }
    // Replaced only now, so the length test above measures against TituloBancos for deferred
    // cheques too.
    if (diferido) titulo = Cfg("TITULOBANCOSDIFERIDO", nullptr, "DATOS");
    const int ancho = AnchoNumeroBanco(titulo);
    QString numero;
    // With width 4, bank "7" becomes "0007"; a longer number keeps its last four digits.
    if (Utilidades::PruebaTexto(banco)) numero = (QString(ancho, '0') + banco.trimmed()).right(ancho);
    else numero = banco; // a number format leaves a text that is no number as it is
    auto rs = c.AbrirRecordset("SELECT CUENTABANCO, CUENTABANCODIFERIDO FROM V_TA_CTRL_CHEQUERAS WHERE IDBANCO = ? "
                               "ORDER BY SERIE, NUMERO_DESDE",
                               {Banco4(banco)});
    // The bank's first book by series and starting number decides the account, even if its column
    // is empty.
    if (!rs->Fin()) return Plano(rs->Valor(diferido ? "CUENTABANCODIFERIDO" : "CUENTABANCO"));
    // With no book for the bank the account is composed, not looked up: title "1102" and "0007"
    // give "11020007".
    return titulo + numero;
}

} // namespace ast
