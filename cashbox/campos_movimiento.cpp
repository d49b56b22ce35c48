/*
 * Checks the text of one movement field and returns a ResultadoCampo with the verdict, the text to
 * keep and, for accounts and types, a description. ValidarCampoMovimiento capitalises the field
 * name and hands the text to the check for that name. The two account checks share
 * ValidarCuentaCon and differ in the rule they pass to it. Nothing is kept between calls. An
 * exception derived from std::exception ends as a rejection carrying its text, so a check may
 * throw instead of building its own error result.
 */
#include "campos_movimiento.h"

#include <functional>

#include "comun_caja.h"
#include "cuentas.h"
#include "fechas_operativas.h"
#include "formatos.h"
#include "importe_tecleado.h"
#include "recordset.h"
#include "sesion.h"

#include <exception>
#include <optional>

namespace caja {

namespace {

// Leaves conDescripcion and proponerNumero false, so a plain rejection does not touch the
// description label. Checks that own a label set those members afterwards.
ResultadoCampo Rechazo(const QString& texto, const QString& mensaje) {
    ResultadoCampo r;
    r.valido = false;
    r.texto = texto;
    r.mensaje = mensaje;
    return r;
}

ResultadoCampo ValidarFecha(const QString& texto) {
    // A date keeps its time of day, if it has one, against the range's ends.
    const QDateTime f = LeerFechaHora(texto);
    // Empty text also ends here, because LeerFechaHora gives an invalid moment for it; the range
    // check below needs a valid one.
    if (!f.isValid()) return Rechazo(texto, QString::fromUtf8("Debe ingresar un formato de fecha válido."));
    if (!ast::ValidaFechaOperativa(f))
        return Rechazo(texto, QString::fromUtf8("La fecha ingresada no respeta los rangos informados en la configuración"));
    ResultadoCampo r;
    r.texto = texto;
    return r;
}

struct Cuenta {
    QString codigo;
    QString descripcion;
    QVariant medioDePago;
    QVariant titulo;
};

// The account of a code or optional code (the look-ups' ExisteCuenta).
std::optional<Cuenta> CuentaDe(const QString& texto) {
    QString codigo = texto.trimmed();
    bool porOpcional = false;
    std::unique_ptr<Recordset> rs;
    // A positive answer is not enough: without a recordset, or with one that has no row, there is
    // no account data to read, so the code counts as not found.
    if (!ExisteCuenta(codigo, &rs, true, porOpcional) || !rs || rs->Fin()) return std::nullopt;
    return Cuenta{rs->Texto("CODIGO"), rs->Texto("DESCRIPCION"), rs->Valor("MEDIODEPAGO"), rs->Valor("TITULO")};
}

// The account checks differ only in their messages and in what makes a found
// account unfit (an empty answer means it is fit).
ResultadoCampo ValidarCuentaCon(const QString& texto, const QString& siVacia, const QString& siNoExiste,
                                const std::function<QString(const Cuenta&)>& motivoRechazo) {
    // Starts out as a rejection with "..." as its description, so each early return only has to
    // set its message. The fields of a pass are filled in at the end, once the account is found
    // and fit.
    ResultadoCampo r = Rechazo(texto, {});
    r.conDescripcion = true;
    r.descripcion = "...";
    if (texto.trimmed().isEmpty()) {
        r.mensaje = siVacia;
        return r;
    }
    const auto cuenta = CuentaDe(texto);
    if (!cuenta) {
        r.mensaje = siNoExiste;
        return r;
    }
    const QString motivo = motivoRechazo(*cuenta);
    if (!motivo.isEmpty()) {
        r.mensaje = motivo;
        return r;
    }
    r.valido = true;
    r.mensaje.clear();
    // The account's own CODIGO replaces what was typed, so an account entered by its optional code
    // leaves the field holding the real code.
    r.texto = cuenta->codigo;
    r.descripcion = cuenta->descripcion;
    return r;
}

ResultadoCampo ValidarCuenta(const QString& texto) {
    return ValidarCuentaCon(texto, "Debe ingresar una cuenta", "La cuenta ingresada es incorrecta.",
                            [](const Cuenta& cuenta) {
                                // An account whose MEDIODEPAGO is null or blank is unfit here.
                                return cuenta.medioDePago.toString().trimmed().isEmpty()
                                           ? QString("La cuenta ingresada es incorrecta. Debe ser una cuenta "
                                                     "utilizada como Debitos/Creditos bancarios")
                                           : QString();
                            });
}

ResultadoCampo ValidarCuentaContra(const QString& texto) {
    return ValidarCuentaCon(
        texto, "Debe ingresar una cuenta de contra partida", QString::fromUtf8("La cuenta ingresada no es válida"),
        [](const Cuenta& cuenta) {
            // Only a title flag that reads false passes; a missing one does not.
            const QString t = cuenta.titulo.isNull() ? QString() : cuenta.titulo.toString().trimmed();
            // Both spellings of a false flag are accepted: "0" and "False" pass, while "1" or an
            // empty text are refused as title accounts.
            const bool esFalso = t == "0" || t.compare("false", Qt::CaseInsensitive) == 0;
            return esFalso ? QString()
                           : QString::fromUtf8("La cuenta ingresada no es válida, NO PUDE SER CUENTA TITULO");
        });
}

ResultadoCampo ValidarTipo(const QString& texto, const ContextoMovimiento& ctx) {
    ResultadoCampo r = Rechazo(texto, {});
    r.conDescripcion = true;
    r.descripcion = "...";
    const QString tc = texto.trimmed().toUpper();
    if (tc.isEmpty()) {
        r.mensaje = "Debe ingresar un tipo de comprobante";
        return r;
    }
    std::unique_ptr<Recordset> rs;
    if (!gConexion().BuscarRegistro("VT_TA_CPTE", tc, "CODIGO", &rs)) {
        r.mensaje = QString::fromUtf8("El TC ingresado no es válido");
        return r;
    }
    // The restriction applies only when recepcion is set. With tcDefault "FC", a typed " fc "
    // passes and so does "PGFP", but another type is refused even though it exists in VT_TA_CPTE.
    if (!ctx.recepcion.trimmed().isEmpty() && tc != ctx.tcDefault.trimmed().toUpper() && tc != "PGFP") {
        r.mensaje = "SOLO SE PERMITE " + ctx.tcDefault + " O " + "PGFP";
        return r;
    }
    r.valido = true;
    r.mensaje.clear();
    // The field keeps what was typed; the type is looked up, numbered and
    // stored in capitals.
    r.texto = texto;
    r.descripcion = rs->Texto("DESCRIPCION");
    r.proponerNumero = true;
    return r;
}

ResultadoCampo ValidarParteNumero(const QString& texto, int ancho) {
    if (texto.trimmed().isEmpty()) return Rechazo(texto, QString::fromUtf8("Debe ingresar un número de comprobante"));
    ResultadoCampo r;
    // Width 0 means no padding, as used for the letter. With width 4, "12" becomes "0012", and a
    // text that is no number comes back unchanged.
    r.texto = ancho > 0 ? FormatoCeros(texto, ancho) : texto;
    return r;
}

} // namespace

ResultadoCampo ValidarCampoMovimiento(const QString& dataField, const QString& texto, const ContextoMovimiento& ctx) {
    const QString campo = dataField.trimmed().toUpper();
    try {
        if (campo == "FECHA") return ValidarFecha(texto);
        if (campo == "CUENTA") return ValidarCuenta(texto);
        if (campo == "IMPORTE") {
            // The side of the movement is its type's: the amount holds no sign.
            const ImporteLeido leido = LeerImporteTecleado(texto, ReglaImporte{});
            // Empty text and text without a number share one message. Other refusals keep the
            // reason given by the reader, so this test has to come first.
            if (texto.trimmed().isEmpty() || leido.sinNumero) return Rechazo(texto, "Debe ingresar un valor numerico");
            if (!leido) return Rechazo(texto, leido.motivo);
            ResultadoCampo r;
            // The configured decimals, not grouped ("1234,56"); read back as written.
            r.texto = TextoImporteCaja(leido.importe);
            return r;
        }
        if (campo == "TC") return ValidarTipo(texto, ctx);
        if (campo == "SUCURSAL") return ValidarParteNumero(texto, 4);
        if (campo == "NUMERO") return ValidarParteNumero(texto, 8);
        if (campo == "LETRA") return ValidarParteNumero(texto, 0);
        if (campo == "CUENTACONTRA") return ValidarCuentaContra(texto);
    } catch (const std::exception& e) {
        return Rechazo(texto, QString::fromUtf8(e.what()));
    }
    ResultadoCampo r;
    r.texto = texto;
    return r;
}

} // namespace caja
