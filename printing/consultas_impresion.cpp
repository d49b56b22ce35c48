/*
 * Gathers what printing or sending a voucher needs: printer settings, payment details, accounting
 * entries, mail addresses and an HTML footer. Most functions query the connection they are given
 * and return plain values, with empty results when nothing is found. Where a voucher id is taken,
 * it is cut by position into branch (4), number (8) and letter (1): "000100001234A" is 0001,
 * 00001234 and A. The printer settings and the footer deal with their own failures by asking the
 * user, while the other queries let exceptions reach the caller.
 */
#include "consultas_impresion.h"

#include "carpetas.h"
#include "conexiondatos.h"
#include "dialogos.h"
#include "configuracion.h"
#include "impresion_asiento.h"
#include "infosistema.h"
#include "motorreportes.h"
#include "recordset.h"
#include "registro_errores.h"
#include "utilidades.h"

#include <QFile>
#include <functional>
#include <memory>
#include <stdexcept>

namespace Impresion {

ConfigImpresora ObtieneImpresoraComprobante(ConexionDatos& c, const QString& tcDado, const QString& letra,
                                            QString usuario) {
    // Without a user, the settings are looked up under machine name, bar and Windows user.
    if (usuario.trimmed().isEmpty()) usuario = InfoSistema::NombrePC() + "|" + InfoSistema::UsuarioWindows();
    // PEC has no settings of its own here: it uses those of PE.
    const QString tc = tcDado.trimmed().compare("PEC", Qt::CaseInsensitive) == 0 ? QString("PE") : tcDado.trimmed();
    const QString base = "SELECT * FROM TA_CONFIG_IMP_CPTE WHERE UPPER(TC) = UPPER(?) AND UPPER(LETRA) = UPPER(?) ";
    // Its own handler: Retry reads the settings again (a row already read
    // would fail the same way), Ignore goes on with the next step, anything
    // else leaves with what was read so far; the print goes on with the
    // settings it got (its defaults where none).
    for (;;) {
        // Declared inside the loop, so a retry starts with clean settings and keeps nothing of the
        // failed round.
        ConfigImpresora r;
        bool reintentar = false;
        // Runs one step and tells whether to go on: true when it worked or the user chose Ignore,
        // false for the other answers. Retry also sets the flag that repeats the outer loop.
        auto paso = [&](const std::function<void()>& hacer) {
            try {
                hacer();
                return true;
            } catch (const std::exception& e) {
                const int respuesta = MuestraError(ErrorDeExcepcion(e), Estilo::AbortarReintentarIgnorar | Estilo::Critico,
                                                   "ObtieneImpresoraComprobante");
                reintentar = respuesta == Respuesta::Reintentar;
                return respuesta == Respuesta::Ignorar;
            }
        };
        std::unique_ptr<Recordset> rs;
        bool sigue = paso([&] {
            rs = c.AbrirRecordset(base + "AND UPPER(USUARIO) = UPPER(?) ORDER BY ID", {tc, letra.trimmed(), usuario});
        });
        // rs is still null here when the first query failed and was ignored; the general row, the
        // one without a user, is then tried as well.
        if (sigue && (!rs || rs->Vacio())) {
            rs.reset();
            sigue = paso([&] { rs = c.AbrirRecordset(base + "AND USUARIO IS NULL ORDER BY ID", {tc, letra.trimmed()}); });
        }
        // A count beyond the 16-bit range the family stores is an error.
        auto cantidad = [&](const char* campo) {
            // Thrown inside a step, so the user gets the same question as for a failed query. A
            // value of 40000 would end up here.
            const long long n = rs->Entero(campo);
            if (n < -32768 || n > 32767)
                throw std::runtime_error(QString::fromUtf8("El valor %1 de %2 está fuera del rango admitido")
                                             .arg(n)
                                             .arg(QString::fromLatin1(campo))
                                             .toStdString());
            return int(n);
        };
        // Only the first row is read, the one with the lowest ID.
        if (sigue && rs && !rs->Vacio()) {
            r.encontrada = true;
            // One step per field, so that Ignore costs just the field that failed and the
            // following ones are still read.
            const std::function<void()> pasos[] = {
                [&] { r.impresora = rs->Texto("IMPRESORA").trimmed(); },
                [&] { r.copias = cantidad("CANTCOPIAS"); },
                [&] { r.lineas = cantidad("CANTLINEAS"); },
                [&] { r.destinoDefault = rs->Texto("DESTINODEFAULT").trimmed(); },
            };
            for (const auto& p : pasos)
                if (!paso(p)) break;
        }
        // Also reached when the user gave up: r then holds the fields read before that.
        if (!reintentar) return r;
    }
}

DetallePagos DetallePagosComprobante(ConexionDatos& c, const QString& tc, const QString& id) {
    DetallePagos r;
    const QString tipoRecibo = tc.trimmed().compare("FP", Qt::CaseInsensitive) == 0 ? "CBFP" : "CBCT";
    auto ap = c.AbrirRecordset("SELECT SUCURSAL, NUMERO, LETRA FROM MV_APLICACION WHERE TC = ? AND "
                               "SUCURSAL_ORIGEN = ? AND NUMERO_ORIGEN = ? AND LETRA_ORIGEN = ? "
                               "ORDER BY SUCURSAL, NUMERO, LETRA, ID",
                               {tipoRecibo, id.mid(0, 4), id.mid(4, 8), id.mid(12, 1)});
    // No receipt applied to the voucher: the result goes back as it was built, without
    // descriptions.
    if (ap->Vacio()) return r;
    // Only the first receipt in branch, number and letter order counts. Its texts are copied here,
    // before the recordset is released.
    const QVariantList recibo{tipoRecibo, ap->Texto("SUCURSAL"), ap->Texto("NUMERO"), ap->Texto("LETRA")};
    ap.reset();
    // Running state for one kind of payment: its total, and what is needed to choose its
    // description.
    struct Medio {
        Moneda total;
        bool distintas = false;
        QString recordada, descripcion;
    } efectivo, tarjeta, cheque, otros;
    auto rs = c.AbrirRecordset("SELECT a.IMPORTE, m.MEDIODEPAGO, a.\"DEBE-HABER\" AS DH, m.DESCRIPCION "
                               "FROM MV_ASIENTOS a INNER JOIN MA_CUENTAS m ON a.CUENTA = m.CODIGO "
                               "WHERE a.TC = ? AND a.SUCURSAL = ? AND a.NUMERO = ? AND a.LETRA = ? "
                               "AND m.MEDIODEPAGO IS NOT NULL ORDER BY a.ID",
                               recibo);
    for (; !rs->Fin(); rs->Siguiente()) {
        const QString medio = rs->Texto("MEDIODEPAGO").trimmed().toUpper();
        // A reference, so the updates below land in the chosen kind. Any code other than EF, TJ or
        // CH goes to otros.
        Medio& m = medio == "EF" ? efectivo : medio == "TJ" ? tarjeta : medio == "CH" ? cheque : otros;
        const QString generica = medio == "EF" ? "EFECTIVO" : medio == "TJ" ? "TARJETA" : medio == "CH" ? "CHEQUE" : "OTROS";
        const QString desc = rs->Texto("DESCRIPCION").trimmed();
        // The first account description the kind meets names it while its
        // lines agree; once one differs the generic word stays.
        if (m.recordada.isEmpty()) m.recordada = desc;
        // Never set back: "Caja" and "CAJA" agree, but after one "Banco" the cash kind stays
        // EFECTIVO even if "Caja" returns.
        if (desc.compare(m.recordada, Qt::CaseInsensitive) != 0) m.distintas = true;
        m.descripcion = m.distintas ? generica : desc;
        // The side comes from DEBE-HABER, the size from the absolute amount.
        const Moneda importe = rs->Importe("IMPORTE").Abs();
        // A debit adds and anything else subtracts: 100 on D and 30 on the other side leave 70,
        // and an amount stored as -100 on D still adds 100.
        if (rs->Texto("DH").trimmed().compare("D", Qt::CaseInsensitive) == 0) m.total += importe;
        else m.total -= importe;
    }
    r.efectivo = efectivo.total;
    r.tarjeta = tarjeta.total;
    r.cheque = cheque.total;
    r.otros = otros.total;
    r.descEfectivo = efectivo.descripcion;
    r.descTarjeta = tarjeta.descripcion;
    r.descCheque = cheque.descripcion;
    r.descOtros = otros.descripcion;
    return r;
}

QList<AsientoComprobante> AsientosComprobante(ConexionDatos& c, const QString& tc, const QString& id,
                                              const QString& fecha) {
    // Day-first format is tried before ISO, so 05/03/2024 is the fifth of March. If neither fits,
    // the list is empty and no query is run.
    QDate d = QDate::fromString(fecha.trimmed(), "dd/MM/yyyy");
    if (!d.isValid()) d = QDate::fromString(fecha.trimmed(), Qt::ISODate);
    QList<AsientoComprobante> r;
    if (!d.isValid()) return r;
    // An entry has several lines; the grouping returns each combination of number, month and
    // period once.
    auto rs = c.AbrirRecordset("SELECT \"NUMERO ASIENTO\" AS NRO, MES_OPERATIVO, PERIODO FROM @ADMIN_MV_ASIENTOS "
                               "WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ? AND FECHA = ? "
                               "GROUP BY \"NUMERO ASIENTO\", MES_OPERATIVO, PERIODO "
                               "ORDER BY PERIODO, MES_OPERATIVO, \"NUMERO ASIENTO\"",
                               {tc.trimmed(), id.mid(0, 4), id.mid(4, 8), id.mid(12, 1), d});
    for (; !rs->Fin(); rs->Siguiente())
        r << AsientoComprobante{rs->Texto("NRO"), rs->Texto("MES_OPERATIVO"), rs->Texto("PERIODO")};
    return r;
}

int ImprimeAsientosComprobante(ConexionDatos& c, const QString& tc, const QString& id, const QString& fecha,
                               bool centroDeCosto) {
    // Each entry through the accounting module's entry printer, to the preview.
    int impresos = 0;
    // Counts the entries whose printing reports success, so the result can be lower than the
    // number found.
    for (const auto& a : AsientosComprobante(c, tc, id, fecha))
        if (ast::ImprimeAsiento(tc, id.mid(0, 4), id.mid(4, 8), id.mid(12, 1), a.mesOperativo, a.numeroAsiento,
                                a.periodo, centroDeCosto, true, false))
            ++impresos;
    return impresos;
}

QString ObtieneMailsComprobante(ConexionDatos& c, const QString& tc, const QString& cuenta) {
    const QString t = tc.trimmed().toUpper();
    QString r;
    // An address of blanks is none: both engines keep '   ' apart from ''.
    auto rs = c.AbrirRecordset("SELECT EMAIL, MAILPGCB, MAILOT, MAILOC FROM MA_CONTACTOS WHERE MAILPGCB = 1 "
                               "AND CUENTAREL = ? AND TRIM(EMAIL) <> '' ORDER BY IDCONTACTO",
                               {cuenta});
    for (; !rs->Fin(); rs->Siguiente()) {
        bool toma;
        if (Utilidades::EstaEnLista(t, {"PG", "OPG", "PGFP", "CB", "CBFP", "CBCT"})) toma = rs->Entero("MAILPGCB") != 0;
        else if (t == "OT") toma = rs->Entero("MAILOT") != 0;
        else if (t == "OC") toma = rs->Entero("MAILOC") != 0;
        else toma = !rs->Texto("EMAIL").trimmed().isEmpty();
        if (toma) r += rs->Texto("EMAIL") + ";";
    }
    rs.reset();
    // With no contact chosen, the address kept with the account itself is used.
    if (r.trimmed().isEmpty()) r = c.BuscarValor("MA_CUENTASADIC", cuenta, "MAIL", "CODIGO").toString();
    if (r.trimmed().isEmpty()) return QString();
    // Each contact added a separator after its address, so the last one is taken off: "A;B;"
    // becomes "A;B".
    if (!r.trimmed().isEmpty() && r.endsWith(';')) {
        r = r.trimmed();
        r.chop(1);
    }
    return r;
}

QString GeneraArchivoPie() {
    // The name is fixed, so each call writes over the footer of the one before.
    const QString ruta = Carpetas::TemporalPrivada() + "PiePag.htm";
    // Escaped so that a name with an ampersand or an angle bracket does not break the markup.
    const QString nombre = QString(Cfg("NOMBRE")).trimmed().toHtmlEscaped();
    const QByteArray texto = QString("<HTML>\r\n<HEAD>\r\n<meta charset=\"utf-8\">\r\n</HEAD>\r\n<BODY>\r\n<BR>\r\n<B>" + nombre +
                                     "</B><BR>\r\n<BR>\r\n<BR>\r\n</BODY>\r\n</HTML>\r\n")
                                 .toUtf8();
    // A footer that cannot be written is told, with its retry. The send form
    // relies on the file being at the path handed back: after Ignore or
    // leaving there is none, so no path.
    // Told in Spanish and logged once, with the answer, by the step's handler.
    const Desenlace d = EjecutarPaso("GeneraArchivoPie", [&] {
        const int numero = Carpetas::EscribirArchivo(ruta, texto);
        // EscribirArchivo reports failure by number; it is turned into an exception because that
        // is how a step tells EjecutarPaso it failed.
        if (numero != 0)
            throw std::runtime_error(("No se pudo escribir el archivo " + ruta + ": " +
                                      Carpetas::CausaEnCastellano(numero)).toStdString());
    });
    return d == Desenlace::Hecho ? ruta : QString();
}

} // namespace Impresion
