/*
 * Finds recipients by address and stores them as contacts. Contact details and the test for a
 * known address come from VT_E_MAIL, while ids and writes use MA_CONTACTOS, with account links in
 * MA_CONTACTOS_CUENTAS. GrabarContacto runs the steps in order: existence, id, update or insert,
 * and last the link, which needs the contact's id.
 */
#include "contactos.h"

#include "conexiondatos.h"
#include "dialogos.h"
#include "recordset.h"
#include "registro_errores.h"

namespace Contactos {

// The whole text must equal the placeholder, ignoring case: "ingrese el cargo" gives an empty
// string, while "Ingrese el Cargo 2" comes back unchanged.
QString SinMarcador(const QString& texto, const QString& marcador) {
    return texto.compare(marcador, Qt::CaseInsensitive) == 0 ? QString() : texto;
}

std::optional<DatosContacto> BuscarContacto(ConexionDatos& c, const QString& email) {
    const QString e = email.trimmed();
    if (e.isEmpty()) return std::nullopt;
    auto rs = c.AbrirRecordset("SELECT CONTACTO AS NOMBRE_Y_APELLIDO, CARGO, TELEFONO, EMAIL FROM VT_E_MAIL WHERE EMAIL = ?",
                               {e});
    if (rs->Fin()) return std::nullopt;
    return DatosContacto{rs->Texto("NOMBRE_Y_APELLIDO"), rs->Texto("CARGO"), rs->Texto("TELEFONO"), rs->Texto("EMAIL")};
}

// A row matching either address counts, and the lowest IDCONTACTO wins when several do. Blank
// addresses are dropped first; with none left the answer is 0 without a query.
qint64 ObtenerIdContacto(ConexionDatos& c, const QString& para, const QString& email) {
    QStringList direcciones;
    if (!para.trimmed().isEmpty()) direcciones << para.trimmed();
    if (!email.trimmed().isEmpty()) direcciones << email.trimmed();
    if (direcciones.isEmpty()) return 0;
    // The number of ? marks must equal the number of values bound below, hence one text per count.
    const QString sql = direcciones.size() == 1
                            ? "SELECT IDCONTACTO FROM MA_CONTACTOS WHERE EMAIL = ? ORDER BY IDCONTACTO LIMIT 1"
                            : "SELECT IDCONTACTO FROM MA_CONTACTOS WHERE EMAIL = ? OR EMAIL = ? ORDER BY IDCONTACTO LIMIT 1";
    QVariantList v;
    for (const QString& d : direcciones) v << d;
    const QVariant id = c.Escalar(sql, v);
    return id.isValid() && !id.isNull() ? id.toLongLong() : 0;
}

namespace {
// One statement as one transaction; a failure is shown and logged.
void EnTransaccion(ConexionDatos& c, const QString& sql, const QVariantList& v) {
    try {
        Transaccion t(c);
        c.Ejecutar(sql, v);
        // Reached only when the statement did not throw. A failure ends in the catch below, so the
        // caller sees a normal return and goes on.
        t.Confirmar();
    } catch (const std::exception& e) {
        const ErrorApp err = ErrorDeExcepcion(e);
        AnotarError(err, 5, "GrabarContacto");
        MsgBox(err.descripcion, Estilo::Critico, "Aviso al Operador!");
    }
}
} // namespace

void GrabarContacto(ConexionDatos& c, const QString& para, const CamposContacto& campos, QString email,
                    const QString& cuenta, const QString& nombreCuenta) {
    if (para.trimmed().compare(kSeleccionMultiple, Qt::CaseInsensitive) == 0) return;
    bool existe = false;
    qint64 id = 0;
    // Abort in any step leaves at once: nothing is written on a guess.
    if (EjecutarPaso("GrabarContacto", [&] {
        QStringList dirs;
        if (!para.trimmed().isEmpty()) dirs << para.trimmed();
        if (!email.trimmed().isEmpty()) dirs << email.trimmed();
        if (dirs.isEmpty()) return;
        QVariantList v;
        for (const QString& d : dirs) v << d;
        auto rs = c.AbrirRecordset(dirs.size() == 1 ? "SELECT EMAIL FROM VT_E_MAIL WHERE EMAIL = ?"
                                                    : "SELECT EMAIL FROM VT_E_MAIL WHERE EMAIL = ? OR EMAIL = ?",
                                   v);
        existe = !rs->Fin();
    }) == Desenlace::Abandonado)
        return;
    if (existe) {
        if (EjecutarPaso("GrabarContacto", [&] { id = ObtenerIdContacto(c, para, email); }) == Desenlace::Abandonado)
            return;
        // A known contact without nombreCuenta ends the whole call here, so the account link below
        // is not reached either.
        if (nombreCuenta.isEmpty()) return;
    }
    QString nombre = SinMarcador(campos.nombre, kNombre);
    const QString cargo = SinMarcador(campos.cargo, kCargo);
    const QString celular = SinMarcador(campos.telefono, kCelular);
    if (email.isEmpty()) email = para.trimmed();
    // While the name field is empty or shows its placeholder, the account's name is stored
    // instead.
    if (nombre.isEmpty()) nombre = nombreCuenta;
    if (email.trimmed().isEmpty()) return; // nothing to store for no address
    if (existe)
        EnTransaccion(c, "UPDATE MA_CONTACTOS SET NOMBRE_Y_APELLIDO = ?, CARGO = ?, CELULAR = ?, EMAIL = ? WHERE IDCONTACTO = ?",
                      {nombre, cargo, celular, email, id});
    else
        EnTransaccion(c, "INSERT INTO MA_CONTACTOS (NOMBRE_Y_APELLIDO, CARGO, CELULAR, EMAIL) VALUES (?, ?, ?, ?)",
                      {nombre, cargo, celular, email});
    if (cuenta.trimmed().isEmpty()) return;
    EjecutarPaso("GrabarContacto", [&] {
        // Read again because a contact inserted above has an id not known here yet. With 0, as
        // when that insert failed, there is nothing to link.
        id = ObtenerIdContacto(c, para, email);
        if (id == 0) return;
        const QVariant hay = c.Escalar("SELECT COUNT(*) FROM MA_CONTACTOS_CUENTAS WHERE IDCONTACTO = ? AND CUENTA = ?",
                                       {id, cuenta.trimmed()});
        // The pair is added only when absent, so saving the same recipient twice does not repeat
        // the link.
        if (hay.toInt() == 0)
            EnTransaccion(c, "INSERT INTO MA_CONTACTOS_CUENTAS (IDCONTACTO, CUENTA) VALUES (?, ?)", {id, cuenta.trimmed()});
    });
}

} // namespace Contactos
