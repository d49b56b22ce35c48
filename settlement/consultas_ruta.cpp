#include "consultas_ruta.h"

#include "conexiondatos.h"
#include "recordset.h"
#include "valor_guardado.h"

#include <QDate>
#include <QSqlQuery>
#include <functional>
#include <iterator>

namespace SqlRuta {

const QString kCantBl = "CANT_BL de V_MV_CPTEINSUMOS";
const QString kCantKg = "CANT_KG de V_MV_CPTEINSUMOS";

// Only accounts whose salesman is known are touched, so a second load of the
// same date writes nothing and locks nothing.
const QString AsignarVendedorAsientos =
    "UPDATE MV_ASIENTOS SET IDVENDEDOR = (SELECT a.IDVENDEDOR FROM MA_CUENTASADIC a WHERE a.CODIGO = MV_ASIENTOS.CUENTA)"
    " WHERE FECHA = ? AND (IDVENDEDOR = '' OR IDVENDEDOR IS NULL) AND CUENTA LIKE '11201%'"
    " AND EXISTS (SELECT 1 FROM MA_CUENTASADIC a WHERE a.CODIGO = MV_ASIENTOS.CUENTA AND a.IDVENDEDOR <> '')";

const QString AsignarVendedorComprobantes =
    "UPDATE V_MV_CPTE SET IDVENDEDOR = (SELECT a.IDVENDEDOR FROM MA_CUENTASADIC a WHERE a.CODIGO = V_MV_CPTE.CUENTA)"
    " WHERE FECHA = ? AND (IDVENDEDOR = '' OR IDVENDEDOR IS NULL) AND CUENTA LIKE '11201%'"
    " AND EXISTS (SELECT 1 FROM MA_CUENTASADIC a WHERE a.CODIGO = V_MV_CPTE.CUENTA AND a.IDVENDEDOR <> '')";

// What the two assignments above would still assign (their own conditions).
// Bound: the date, twice.
const QString PorAsignar =
    "SELECT (SELECT COUNT(*) FROM MV_ASIENTOS" + AsignarVendedorAsientos.mid(AsignarVendedorAsientos.indexOf(" WHERE FECHA = ?")) +
    ") + (SELECT COUNT(*) FROM V_MV_CPTE" +
    AsignarVendedorComprobantes.mid(AsignarVendedorComprobantes.indexOf(" WHERE FECHA = ?")) + ")";

const QString ProformasImpagas =
    "SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, IDCOMPROBANTE, IMPORTE, ILEGIBLE FROM VE_CPTES_IMPAGOS"
    " WHERE TC = 'FP' AND FECHA = ? ORDER BY NUMERO, SUCURSAL, LETRA, CUENTA";

const QString RecibosPendientes =
    "SELECT TC, SUCURSAL, NUMERO, LETRA, IDCOMPROBANTE, IMPORTE, ILEGIBLE FROM VE_CPTES_CREDITOS_PENDIENTES"
    " WHERE TC IN ('CB', 'CBFP') AND CUENTA = ? AND FECHA = ? ORDER BY NUMERO, SUCURSAL, LETRA, TC";

const QString RecibosPendientesDelDia =
    "SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, IDCOMPROBANTE, IMPORTE, ILEGIBLE FROM VE_CPTES_CREDITOS_PENDIENTES"
    " WHERE TC IN ('CB', 'CBFP') AND FECHA = ?"
    " AND CUENTA IN (SELECT CUENTA FROM VE_CPTES_IMPAGOS WHERE TC = 'FP' AND FECHA = ?)"
    " ORDER BY CUENTA, NUMERO, SUCURSAL, LETRA, TC";

QString BloquearComprobante(const QString& sqlBloqueo) {
    return "SELECT ID FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?" + sqlBloqueo;
}

const QString PendienteDocumento =
    "SELECT IMPORTE FROM VE_CPTES_IMPAGOS WHERE TC = ? AND IDCOMPROBANTE = ? AND CUENTA = ?";

// The balance as stored, before it is rounded to the cent.
const QString PendienteExactoDocumento =
    "SELECT TOTAL - PAGO FROM VE_CPTES_IMPAGOS WHERE TC = ? AND IDCOMPROBANTE = ? AND CUENTA = ?";

const QString IlegibleDocumento =
    "SELECT ILEGIBLE FROM VE_CPTES_IMPAGOS WHERE TC = ? AND IDCOMPROBANTE = ? AND CUENTA = ? AND ILEGIBLE IS NOT NULL";

const QString PendienteDocumentoLegible =
    "SELECT IMPORTE, ILEGIBLE, TOTAL - PAGO FROM VE_CPTES_IMPAGOS WHERE TC = ? AND IDCOMPROBANTE = ? AND CUENTA = ?";

const QString PendienteCreditoLegible =
    "SELECT IMPORTE, ILEGIBLE, TOTAL - APLICADO FROM VE_CPTES_CREDITOS_PENDIENTES WHERE TC = ? AND IDCOMPROBANTE = ?"
    " AND CUENTA = ?";

const QString InsertarAplicacion =
    "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN,"
    " LETRA_ORIGEN, IMPORTE, IDCOMPROBANTE_PRINT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'AutoConc')";

QString Ruta(const ConexionDatos& c, bool conVendedor, bool conFecha, bool conPorAsignar) {
    QString sql =
        "SELECT a.CUENTA, a.FECHA, a.TC, a.SUCURSAL, a.NUMERO, a.LETRA, a.DETALLE, a.IMPORTE, a.\"DEBE-HABER\" AS DH,"
        " a.SUCURSAL || a.NUMERO || a.LETRA AS IDCOMPROBANTE,"
        // The name on the entry, else the account's; a document whose
        // account is not in the master is listed all the same (the closing
        // report counts it), with the name on its voucher.
        " COALESCE(a.CABNOMBRE, m.DESCRIPCION, (SELECT v.NOMBRE FROM V_MV_CPTE v WHERE v.TC = a.TC"
        "  AND v.SUCURSAL = a.SUCURSAL AND v.NUMERO = a.NUMERO AND v.LETRA = a.LETRA ORDER BY v.ID LIMIT 1)) AS NOMBRE,"
        // What each document has paid and its lines, read with the route
        // in one statement instead of two more per document; ILEGIBLE names
        // a total or an application that is no number.
        " (SELECT i.PAGO FROM VE_CPTES_IMPAGOS i WHERE i.CUENTA = a.CUENTA AND i.TC = a.TC"
        "  AND i.SUCURSAL = a.SUCURSAL AND i.NUMERO = a.NUMERO AND i.LETRA = a.LETRA LIMIT 1) AS PAGO,"
        // A credit note is read through the pending credits' view, with the
        // same mark.
        " CASE WHEN a.TC IN ('NC', 'NCFP') THEN"
        " (SELECT p.ILEGIBLE FROM VE_CPTES_CREDITOS_PENDIENTES p WHERE p.CUENTA = a.CUENTA AND p.TC = a.TC"
        "  AND p.SUCURSAL = a.SUCURSAL AND p.NUMERO = a.NUMERO AND p.LETRA = a.LETRA"
        "  AND p.ILEGIBLE IS NOT NULL LIMIT 1) ELSE"
        " (SELECT i.ILEGIBLE FROM VE_CPTES_IMPAGOS i WHERE i.CUENTA = a.CUENTA AND i.TC = a.TC"
        "  AND i.SUCURSAL = a.SUCURSAL AND i.NUMERO = a.NUMERO AND i.LETRA = a.LETRA"
        "  AND i.ILEGIBLE IS NOT NULL LIMIT 1) END AS ILEGIBLE,"
        // Absent from the unpaid view is paid only when the view had its
        // header to read (same key as the view's).
        " CASE WHEN EXISTS (SELECT 1 FROM V_MV_CPTE h WHERE h.CUENTA = a.CUENTA AND h.TC = a.TC"
        "  AND h.SUCURSAL = a.SUCURSAL AND h.NUMERO = a.NUMERO AND h.LETRA = a.LETRA) THEN 1 ELSE 0 END AS CABECERA,"
        " (SELECT COUNT(*) FROM V_MV_CPTEINSUMOS c WHERE c.TC = a.TC"
        "  AND c.IDCOMPROBANTE = a.SUCURSAL || a.NUMERO || a.LETRA) AS CANT_RENGLONES,"
        // The sums, or the mark of a quantity that is no number.
        " (SELECT " + c.SqlSumaLegible("c.CANT_BL", kCantBl) + " FROM V_MV_CPTEINSUMOS c WHERE c.TC = a.TC"
        "  AND c.IDCOMPROBANTE = a.SUCURSAL || a.NUMERO || a.LETRA) AS CANT_BL,"
        " (SELECT " + c.SqlSumaLegible("c.CANT_KG", kCantKg) + " FROM V_MV_CPTEINSUMOS c WHERE c.TC = a.TC"
        "  AND c.IDCOMPROBANTE = a.SUCURSAL || a.NUMERO || a.LETRA) AS CANT_KG"
        " FROM MV_ASIENTOS a LEFT JOIN MA_CUENTAS m ON a.CUENTA = m.CODIGO"
        " WHERE a.SECUENCIA = 1 AND (a.TC = UPPER(?) OR a.TC IN"
        " ('FC', 'ND', 'FP', 'NC', 'NCFP', 'TK', 'TKFC', 'CB', 'CBFP', 'CBCT'))";
    // With what the assignment would give the salesman: the lines without
    // one whose account is his (the assignment's own condition).
    if (conVendedor && conPorAsignar)
        sql += " AND (a.IDVENDEDOR = ? OR ((a.IDVENDEDOR = '' OR a.IDVENDEDOR IS NULL) AND a.CUENTA LIKE '11201%'"
               " AND EXISTS (SELECT 1 FROM MA_CUENTASADIC x WHERE x.CODIGO = a.CUENTA AND x.IDVENDEDOR = ?)))";
    else if (conVendedor)
        sql += " AND a.IDVENDEDOR = ?";
    if (conFecha) sql += " AND a.FECHA = ?";
    // Insertion order, the same on both engines (the totals row's key
    // depends on the last row read).
    return sql + " ORDER BY a.ID";
}

QString CantidadesComprobante(const ConexionDatos& c) {
    return "SELECT COUNT(*), " + c.SqlSumaLegible("CANT_BL", kCantBl) + ", " + c.SqlSumaLegible("CANT_KG", kCantKg) +
           " FROM V_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = ? AND TC = ?";
}

// One row per note and line amount: the lines of that amount summed, the
// amount itself shown.
QString ResumenRemitos(const ConexionDatos& c) {
    return "SELECT a.NOMBRE, a.TC, a.IDCOMPROBANTE, a.FECHA, " + c.SqlSumaLegible("c.CANT_BL", kCantBl) +
           " AS CANT_BL, " + c.SqlSumaLegible("c.CANT_KG", kCantKg) +
           " AS CANT_KG,"
           " c.IMPORTE AS IMPORTE"
           " FROM V_MV_CPTE a INNER JOIN V_MV_CPTEINSUMOS c ON a.TC = c.TC AND a.IDCOMPROBANTE = c.IDCOMPROBANTE"
           " WHERE a.TC = 'RM' AND a.IDVENDEDOR = ? AND a.FECHA = ?"
           " GROUP BY a.IDVENDEDOR, a.NOMBRE, a.TC, a.IDCOMPROBANTE, a.FECHA, c.IMPORTE";
}

const QString FinalizacionViaje = "SELECT FECHA_FINALIZACION FROM MV_VIAJES WHERE IDCOMPROBANTE = ?";
EstadoViaje LeerViaje(ConexionDatos& c, const QString& clave, bool bloquear) {
    EstadoViaje e;
    auto rs = c.AbrirRecordset(FinalizacionViaje + (bloquear ? c.SqlBloqueo() : QString()), {clave});
    if (rs->Fin()) return e;
    e.existe = true;
    const QVariant v = rs->Valor("FECHA_FINALIZACION");
    if (v.isNull()) return e;
    e.finalizada = FechaDeVariant(v);
    if (!e.finalizada.isValid())
        e.ilegible = ValorIlegible(QString::fromUtf8("FECHA_FINALIZACION de MV_VIAJES del reparto %1").arg(clave.trimmed()),
                                   "'" + v.toString() + "'", QString::fromUtf8("no es una fecha"))
                         .Texto();
    return e;
}

const QString UltimaGuia = "SELECT MAX(IDCOMPROBANTE) AS NRO FROM MV_VIAJES";
const QString LineasDeConteoDeGuia = "SELECT COUNT(*) FROM V_MV_CIERRECAJA00 WHERE NROGUIACARGA = ?";

bool PrepararCarga(ConexionDatos& c, int paso) {
    const QVariant nunca = QDate(1, 1, 1);
    // A value, not NULL: a comparison with NULL is planned as false, so the
    // server would neither read the tables' statistics nor open their
    // indexes, and a new session's first load would still pay for both.
    const QVariant ninguno = QString("");
    // Each run as the load runs it: through the same kept statements.
    auto leer = [&](const QString& sql, const QVariantList& valores) {
        QSqlQuery& q = c.Preparada(c.AdaptarSQL(sql), valores);
        q.finish();
    };
    const bool postgres = c.motor() == Motor::PostgreSQL;
    const std::function<void()> pasos[] = {
        [&] { if (postgres) c.Ejecutar(AsignarVendedorAsientos, {nunca}); },
        [&] { if (postgres) c.Ejecutar(AsignarVendedorComprobantes, {nunca}); },
        [&] { c.Escalar(PorAsignar, {nunca, nunca}); },
        [&] { leer(ProformasImpagas, {nunca}); },
        [&] { leer(RecibosPendientesDelDia, {nunca, nunca}); },
        [&] {
            auto rs = c.AbrirRecordset(Ruta(c, true, true), {ninguno, ninguno, nunca});
            while (!rs->Fin()) rs->Siguiente();
        },
        [&] { leer(ResumenRemitos(c), {ninguno, nunca}); },
    };
    constexpr int kPasos = int(std::size(pasos));
    if (paso < 0 || paso >= kPasos || !c.Conectado() || c.EnTransaccion()) return false;
    try {
        pasos[paso]();
    } catch (const std::exception&) {
        // the load prepares it itself
    }
    return paso + 1 < kPasos;
}

} // namespace SqlRuta
