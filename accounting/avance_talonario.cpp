// Book advance after a voucher was saved, with its control row.

#include "comun_p.h"
#include "dialogos.h"
#include "numeracion.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "talonarios_p.h"
#include "utilidades.h"

namespace ast {

using namespace detalle;

namespace {

// The control row stores the number before the one saved, padded with zeros to eight digits, and
// the branch as at least four: branch "3" with number 124 gives "0003" and "00000123".
Sentencia FilaControl(const QString& tipo, const QString& suc, qint64 numero, const QString& letra) {
    return Sentencia("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES (?, ?, ?, ?)",
                     {tipo, Cuatro(EnteroRedondeado(Utilidades::TextoAMoneda(suc).ADouble())), Ocho(numero - 1),
                      letra});
}

// Keeps the list ending in exactly one empty statement: trailing empty ones are dropped before the
// new one goes in, so A, empty plus B becomes A, B, empty. Empty statements further up stay where
// they are.
void Agregar(Sentencias& sql, const Sentencia& s) {
    while (!sql.isEmpty() && sql.last().Vacia()) sql.removeLast();
    sql << s << Sentencia();
}

} // namespace

// Looks for the book in V_TA_CPTE first, then in TA_COMPROBANTES, and either writes the advance
// itself or, with `modoSQL`, leaves the statements in `sql` for the caller to run. `tc` is swapped
// for its numbering type during the work; a blank `letra` becomes "X" in the caller's variable
// too.
void ConsultaComprobante(QString& tc, const QString& sistema, const QString& suc, const QString& num, QString& letra,
                         bool modoSQL, Sentencias& sql, bool conControl, bool sinAvance) {
    const QString rutina = "ConsultaComprobante";
    const QString pasado = tc;
    ConexionDatos& c = gConexion();
    bool avance = true;
    if (EjecutarPaso(rutina, [&] { tc = ObtieneTCNumeracion(tc); }) == Desenlace::Abandonado) return;
    if (EjecutarPaso(rutina, [&] {
            QString mensaje;
            ValidaNumeracion(tc, suc, num, letra, mensaje, QString());
        }) == Desenlace::Abandonado)
        return;
    if (letra.trimmed().isEmpty()) letra = "X";
    const QString tipo = TipoGuardado(tc);
    const qint64 numero = EnteroRedondeado(Utilidades::TextoAMoneda(num).ADouble());
    const double sucursal = Utilidades::TextoADoble(suc);

    // Control row due: an accounting type, the caller's wish, or a purchase order.
    auto controlDebido = [&](const QVariant& sistemaFila) {
        // The first test looks at the SISTEMA value of the row found, not at the `sistema`
        // argument.
        return Igual(Plano(sistemaFila), "Contable") || conControl || Igual(tc, "OC");
    };

    const Desenlace d = EjecutarPaso(rutina, [&] {
        const QString L = letra.trimmed().toUpper();
        // The letter becomes part of column names, which cannot be bound as parameters, so it is
        // checked before the first one is built.
        if (!LetraValida(L)) LetraNoValida(L);
        const QString columna = L + "_ULTIMO_NRO";
        auto rs = c.AbrirRecordset("SELECT * FROM V_TA_CPTE WHERE CODIGO = ? AND TALONARIO = ?", {tipo, gTalonario});
        if (!rs->Fin()) {
            // A book whose default branch for this letter is another one is left alone, and `sql`
            // stays as it came. The comparison is numeric, so "0003" and "3" are the same branch.
            if (Utilidades::TextoADoble(Plano(rs->Valor(L + "_SUC_DEFAULT"))) != sucursal) return;
            const QVariant ultimo = rs->Valor(columna);
            // With 120 stored, 121 advances the book (121 > 121 is false) and 120 does not (121 >
            // 120). A NULL last number lets any number in.
            if (!ultimo.isNull() && Utilidades::TextoAMoneda(Plano(ultimo)).ADouble() + 1 > double(numero))
                avance = false;
            const QVariant sistemaFila = rs->Valor("SISTEMA");
            rs.reset();
            if (modoSQL) {
                // The list is started afresh only when the book advances; otherwise a control row
                // that is due is added to whatever the caller passed.
                if (avance && !sinAvance) {
                    sql = NuevasSentencias();
                    Agregar(sql, Sentencia("UPDATE V_TA_CPTE SET " + columna + " = ? WHERE CODIGO = ? AND TALONARIO = ?",
                                           {numero, tipo, gTalonario}));
                }
                if (controlDebido(sistemaFila)) Agregar(sql, FilaControl(tipo, suc, numero, L));
                return;
            }
            if (!avance) return;
            // Forward only, decided by the row as it is at the update.
            Transaccion t(c);
            // The WHERE repeats the test made above: if another session has stored 125 since the
            // read, 126 <= 121 fails and no row changes.
            c.Ejecutar("UPDATE V_TA_CPTE SET " + columna + " = ?, FECHAHORA_MODIFICACION = " + c.SqlAhora() +
                           " WHERE CODIGO = ? AND TALONARIO = ? AND (" + columna + " IS NULL OR " + columna +
                           " + 1 <= ?)",
                       {numero, tipo, gTalonario, numero});
            t.Confirmar();
            return;
        }
        rs.reset();
        // Reached only when the type has no V_TA_CPTE row under this book; here the key also
        // includes the system.
        auto tabla = c.AbrirRecordset("SELECT * FROM TA_COMPROBANTES WHERE CODIGO = ? AND SISTEMA = ? AND TALONARIO = ?",
                                      {tipo, sistema.trimmed(), gTalonario});
        if (!tabla->Fin()) {
            if (Utilidades::TextoADoble(Plano(tabla->Valor(L + "_SUC_DEFAULT"))) != sucursal) return;
            const QVariant sistemaFila = tabla->Valor("SISTEMA");
            tabla.reset();
            if (modoSQL) {
                sql = NuevasSentencias();
                Agregar(sql, Sentencia("UPDATE V_TA_CPTE SET " + columna + " = ? WHERE CODIGO = ? AND TALONARIO = ?",
                                       {numero, tipo, gTalonario}));
                if (controlDebido(sistemaFila)) Agregar(sql, FilaControl(tipo, suc, numero, L));
                return;
            }
            // Forward only, as the book above: a number behind the stored one
            // would hand out again numbers already given.
            Transaccion t(c);
            c.Ejecutar("UPDATE TA_COMPROBANTES SET " + columna + " = ?, FECHAHORA_MODIFICACION = " + c.SqlAhora() +
                           " WHERE CODIGO = ? AND SISTEMA = ? AND TALONARIO = ? AND (" + columna + " IS NULL OR " +
                           columna + " + 1 <= ?)",
                       {numero, tipo, sistema.trimmed(), gTalonario, numero});
            t.Confirmar();
            return;
        }
        tabla.reset();
        // Neither table has the type under the current book, so it is sought under any book: none
        // gives the message, and an external type resets the list.
        auto cualquiera = c.AbrirRecordset("SELECT * FROM V_TA_CPTE WHERE CODIGO = ?", {tipo});
        if (cualquiera->Fin()) {
            MsgBox(MensajeSinTalonario(), Estilo::Critico | Estilo::SoloAceptar, "ATENCION");
            return;
        }
        if (Logico(cualquiera->Valor("EXTERNO"), false)) sql = NuevasSentencias();
    });
    if (d == Desenlace::Abandonado) return;
    // The returns inside the last step leave only its lambda, so each path that was not abandoned
    // gives the caller back the type it passed.
    tc = pasado;
}

} // namespace ast
