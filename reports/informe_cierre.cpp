#include "informe_cierre.h"

#include "configuracion.h"
#include "filas_ruta.h"
#include "formatos.h"
#include "moneda_cuenta.h"
#include "recordset.h"
#include "texto_entero.h"
#include "utilidades.h"
#include "valor_guardado.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QLocale>

namespace reports {

QString TextoLlano(Moneda m) {
    QString t = m.Texto(4);
    if (t.contains(u'.')) {
        while (t.endsWith(u'0')) t.chop(1);
        if (t.endsWith(u'.')) t.chop(1);
    }
    return t.replace(u'.', QLocale().decimalPoint());
}

QString Formateado(Moneda m) { return FmtMoneda(m.TextoSql(), 2, true); }

QVector<DocumentoCtaCte> DocumentosDeRuta(const QVector<FilaDocumento>& filas) {
    QVector<DocumentoCtaCte> r;
    for (const auto& f : filas)
        if (!f.EsTotales()) r.append({f.Cliente(), f.Comprobante(), f.Celda("Saldo")});
    return r;
}

std::optional<ClaveLinea> LeerClaveLinea(const QString& texto) {
    const int p = texto.indexOf(u'_');
    if (p < 0) return std::nullopt;
    const QString resto = texto.mid(p + 1);
    return ClaveLinea{texto.left(p), resto.left(4), resto.mid(4, 8), resto.right(1)};
}

QString ClaveDeLinea(const QString& tc, const QString& idComprobante) {
    return tc.trimmed() + u'_' + idComprobante.trimmed();
}

QDate LeerFechaInforme(const QString& texto) {
    const QString t = texto.trimmed();
    QDate d = QDate::fromString(t, "dd/MM/yyyy");
    if (!d.isValid()) d = QDate::fromString(t, "d/M/yyyy");
    if (!d.isValid()) throw FechaInvalida();
    return d;
}

namespace {

// The report grid while it is built: a style applies to the last row, which
// becomes current; closing a row adds the next empty one.
class Constructor {
public:
    QVector<FilaInforme> filas{FilaInforme{}};
    int actual = 0;

    void Estilo(EstiloFila e) {
        actual = filas.size() - 1;
        FilaInforme& f = filas[actual];
        f.estilo = e;
        quint32 c0 = kBlanco, c1 = kBlanco;
        switch (e) {
        case EstiloFila::Titulo: c0 = c1 = kVerde; break;
        case EstiloFila::Total: c1 = kVerde; break;
        case EstiloFila::TotalNegativo: c1 = kRojo; break;
        default: break;
        }
        f.celdas[0].fondo = c0;
        f.celdas[1].fondo = c1;
        f.celdas[0].derecha = f.celdas[1].derecha = false;
    }
    void Celda(int c, const QString& t) { filas[actual].celdas[c].texto = t; }
    void Derecha() { filas[actual].celdas[1].derecha = true; }
    void Fondo(int c, quint32 color) { filas[actual].celdas[c].fondo = color; }
    void Cerrar() { filas.append(FilaInforme{}); }
    void Fila(EstiloFila e, const QString& c0, const QString& c1, bool derecha = false) {
        Estilo(e);
        Celda(0, c0);
        Celda(1, c1);
        if (derecha) Derecha();
        Cerrar();
    }
    // A line written straight into the empty last row, then a new row. Its
    // amount stands right, as every amount of the report.
    // A collection line: no row style and no alignment of its own.
    void Linea(const QString& c0, const QString& c1, const QString& c2) {
        actual = filas.size() - 1;
        Celda(0, c0);
        Celda(1, c1);
        Celda(2, c2);
        Cerrar();
        actual = filas.size() - 1;
    }
};

// An amount the report adds: NULL, a blank or a text that is no number is
// refused by name (ValorIlegible), never added as 0.
Moneda ImporteLeido(const Recordset& rs, const QString& campo, const QString& columna) {
    const QVariant v = rs.Valor(campo);
    if (!v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
        throw ValorIlegible(columna, v.isNull() || !v.isValid() ? QString("NULL") : "'" + v.toString() + "'",
                            QString::fromUtf8("no es un número"));
    return ImporteGuardado(v, columna);
}

// "IMPORTE de MV_ASIENTOS del comprobante CB 0001-00000002 A": the column and the row.
QString ColumnaDe(const QString& columna, const QString& tc, const QString& id) {
    return columna + " del comprobante " + tc.trimmed() + " " +
           (id.size() == 13 ? id.left(4) + "-" + id.mid(4, 8) + " " + id.mid(12) : id);
}

const char* kTiposDocumento = "('FC','NC','ND','FP','NCFP','TK','TKFC')";
const char* kTiposRecibo = "('CB','CBFP','CBCT')";

} // namespace

QVector<FilaInforme> InformeCierreReparto::CargarTotalReparto(bool detalle) {
    // Checks first, before any query.
    QDate fecha;
    if (!fhd.trimmed().isEmpty()) fecha = LeerFechaInforme(fhd);
    if (!IdVendedor.trimmed().isEmpty()) IdVendedor = Utilidades::FormatoCodigo(IdVendedor, 4);
    const QString tipoGasto = Utilidades::FormatoCodigo(Cfg("EQU_CYB_CreditoCaja").trimmed(), 4);
    // The load by salesman and date has the empty guide: an empty text, which
    // the guide's rows carry, never a null that matches no row.
    const QString guia = NroReparto.isEmpty() ? QStringLiteral("") : NroReparto;

    QString filtro;
    QVariantList valoresFiltro;
    if (!IdVendedor.isEmpty()) { filtro += " AND MV_ASIENTOS.IDVENDEDOR = ?"; valoresFiltro << IdVendedor; }
    if (fecha.isValid()) { filtro += " AND MV_ASIENTOS.FECHA = ?"; valoresFiltro << fecha; }

    totalCobranzasReparto = totalCobranzasCtaCte = totalNoEfectivo = totalGastos = totalBilletes = diferencia =
        totalCtaCte = Moneda();
    Constructor g;

    // Title rows.
    g.Fila(EstiloFila::Titulo, "RENDALIA", "Vendedor " + IdVendedor);
    g.Fila(EstiloFila::Total, fhd, QString());
    g.Cerrar();
    g.Fila(EstiloFila::Titulo, "COMPROBANTE", "IMPORTE");

    // Documents by type.
    Moneda totalDocumentos;
    {
        // The side comes from DEBE-HABER and the size from the absolute
        // amount: line 1 of a credit note is already stored negative. Each
        // line read here, so that one without a number is named, not summed
        // as 0 by the engine.
        const QString sql = QString("SELECT TC, SUCURSAL, NUMERO, LETRA, \"DEBE-HABER\" AS DH, IMPORTE FROM MV_ASIENTOS "
                                    "WHERE MV_ASIENTOS.TC IN %1 AND SECUENCIA = 1%2")
                                .arg(kTiposDocumento, filtro);
        QMap<QString, Moneda> porTipo;
        auto rs = c_.AbrirRecordset(sql, valoresFiltro);
        for (; !rs->Fin(); rs->Siguiente()) {
            const QString tc = rs->Texto("TC");
            const Moneda m = ImporteLeido(*rs, "IMPORTE",
                                          ColumnaDe("IMPORTE de MV_ASIENTOS", tc,
                                                    rs->Texto("SUCURSAL") + rs->Texto("NUMERO") + rs->Texto("LETRA")))
                                 .Abs();
            porTipo[tc] += rs->Texto("DH") == "D" ? m : -m;
        }
        for (auto it = porTipo.cbegin(); it != porTipo.cend(); ++it) {
            g.Fila(EstiloFila::Normal, it.key(), Formateado(it.value()), true);
            totalDocumentos += it.value();
        }
    }
    g.Fila(EstiloFila::Total, EsReparto ? "TOTAL REPARTO" : "TOTAL COMPROBANTES", Formateado(totalDocumentos), true);

    // Collections.
    g.Estilo(EstiloFila::Normal);
    g.Cerrar();
    g.Fila(EstiloFila::Titulo, "COBRANZAS", "IMPORTE");
    struct EntradaCtaCte { QString clave, importe; };
    QVector<EntradaCtaCte> ctaCte;
    {
        std::unique_ptr<Recordset> rs;
        if (EsReparto) {
            rs = c_.AbrirRecordset(QString("SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, IMPORTE, ANULADA, CABNOMBRE "
                                           "FROM VT_GUIADECARGA WHERE NROGUIACARGAR = ? AND TC IN %1 ORDER BY ID")
                                       .arg(kTiposRecibo),
                                   {guia});
        } else {
            // A receipt's line 1 names its customer (CABNOMBRE). One whose
            // account is missing counts all the same.
            rs = c_.AbrirRecordset(QString("SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, IMPORTE, NULL AS ANULADA, "
                                           "CABNOMBRE FROM MV_ASIENTOS LEFT JOIN MA_CUENTAS ON CUENTA = CODIGO "
                                           "WHERE SECUENCIA = 1 AND TC IN %1 AND IDVENDEDOR = ? AND FECHA = ? "
                                           "ORDER BY MV_ASIENTOS.ID")
                                       .arg(kTiposRecibo),
                                   {IdVendedor, fecha.isValid() ? QVariant(fecha) : QVariant()});
        }
        for (; !rs->Fin(); rs->Siguiente()) {
            const QString tc = rs->Texto("TC"), suc = rs->Texto("SUCURSAL"), num = rs->Texto("NUMERO"),
                          let = rs->Texto("LETRA");
            const QVariantList clave{tc, suc, num, let};
            const QString origen = EsReparto ? "VT_GUIADECARGA" : "MV_ASIENTOS";
            const Moneda importe =
                ImporteLeido(*rs, "IMPORTE", ColumnaDe("IMPORTE de " + origen, tc, suc + num + let)).Abs();
            const bool anulada = AnuladaGuardada(rs->Valor("ANULADA"), ColumnaDe("ANULADA de " + origen, tc, suc + num + let));
            const QString claveLinea = tc + u'_' + suc + num + let;

            // The first application, in a fixed order, names the document paid.
            bool delReparto = false;
            auto ap = c_.AbrirRecordset("SELECT TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN FROM MV_APLICACION "
                                        "WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ? ORDER BY ID",
                                        clave);
            if (!ap->Fin()) {
                const QVariant hay = c_.Escalar(
                    "SELECT COUNT(*) FROM VT_GUIADECARGA WHERE NROGUIACARGAR = ? AND TC = ? AND SUCURSAL = ? "
                    "AND NUMERO = ? AND LETRA = ?",
                    {guia, ap->Texto("TCO_ORIGEN"), ap->Texto("SUCURSAL_ORIGEN"), ap->Texto("NUMERO_ORIGEN"),
                     ap->Texto("LETRA_ORIGEN")});
                delReparto = hay.toLongLong() > 0;
            }

            if (delReparto) {
                if (!anulada) totalCobranzasReparto += importe;
                if (detalle) {
                    // The amount to the cent, written as a plain number ("1234,5").
                    const QString monto = Utilidades::TextoNumeroGeneral(importe.Redondear(2, Redondeo::MitadPar));
                    g.Linea(claveLinea, anulada ? "**ANULADA**" + monto : monto, rs->Texto("CABNOMBRE"));
                }
            } else {
                // As stored, a plain number; "0" when annulled.
                ctaCte.append({claveLinea, anulada ? QStringLiteral("0") : Utilidades::TextoNumeroGeneral(importe)});
                if (!anulada) totalCobranzasCtaCte += importe;
            }

            auto ch = c_.AbrirRecordset(
                "SELECT MV_ASIENTOS.\"DEBE-HABER\" AS DH, MV_ASIENTOS.IMPORTE FROM MV_ASIENTOS INNER JOIN MA_CUENTAS "
                "ON MV_ASIENTOS.CUENTA = MA_CUENTAS.CODIGO WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ? "
                "AND MA_CUENTAS.MEDIODEPAGO <> 'EF'",
                clave);
            for (; !ch->Fin(); ch->Siguiente()) {
                const Moneda m = ImporteLeido(*ch, "IMPORTE", ColumnaDe("IMPORTE de MV_ASIENTOS", tc, suc + num + let)).Abs();
                totalNoEfectivo += ch->Texto("DH") == "D" ? m : -m;
            }
        }
    }
    // A collections subtotal: cyan under its detail lines, plain in the summary.
    auto subtotalCobranzas = [&](const QString& enDetalle, const QString& enResumen, Moneda importe) {
        g.Estilo(EstiloFila::Normal);
        g.Celda(0, detalle ? enDetalle : enResumen);
        if (detalle) {
            g.Fondo(0, kCian);
            g.Fondo(1, kCian);
        }
        g.Derecha();
        g.Celda(1, Formateado(importe));
        g.Cerrar();
    };
    subtotalCobranzas("TOTAL CB DEL REPARTO", "COBRANZAS DEL REPARTO", totalCobranzasReparto);
    if (detalle)
        for (const auto& e : ctaCte)
            g.Linea(e.clave, e.importe, EsReparto ? ElCliente(e.clave) : ElCliente2(e.clave));
    // Only a guide's report has the current-account subtotal; by salesman and
    // date its collections stand in "TOTAL COBRANZAS" alone.
    if (EsReparto) subtotalCobranzas("TOTAL CB CTA.CTE", "COBRANZAS CTA.CTE", totalCobranzasCtaCte);
    const Moneda aRendir = totalCobranzasReparto + totalCobranzasCtaCte;
    g.Fila(EstiloFila::Total, "TOTAL COBRANZAS", Formateado(aRendir), true);

    // Expenses.
    g.Estilo(EstiloFila::Normal);
    g.Cerrar();
    g.Fila(EstiloFila::Titulo, "GASTOS", "IMPORTE");
    {
        std::unique_ptr<Recordset> rs;
        if (EsReparto) {
            rs = c_.AbrirRecordset("SELECT DETALLE, IMPORTE FROM VT_GUIADECARGA WHERE NROGUIACARGAR = ? AND TC = ? ORDER BY ID",
                                   {guia, tipoGasto});
        } else {
            QVariantList v{tipoGasto};
            v += valoresFiltro;
            // An expense whose account is missing is listed and added all
            // the same (its description blank); a NULL detail leaves the
            // line's text NULL, shown blank.
            // The side of the cash line says what the movement is: an
            // income comes off the expenses, as the route's list counts it.
            rs = c_.AbrirRecordset("SELECT DETALLE || ' ' || COALESCE(MA_CUENTAS.DESCRIPCION, '') AS DETALLE, "
                                   "IMPORTE, \"DEBE-HABER\" AS DH FROM MV_ASIENTOS LEFT JOIN MA_CUENTAS ON CUENTA = CODIGO "
                                   "WHERE SECUENCIA = 1 AND TC = ?" + filtro + " ORDER BY MV_ASIENTOS.ID",
                                   v);
        }
        for (; !rs->Fin(); rs->Siguiente()) {
            Moneda m = ImporteLeido(*rs, "IMPORTE",
                                    QString::fromUtf8("IMPORTE de %1 del gasto %2")
                                              .arg(EsReparto ? "VT_GUIADECARGA" : "MV_ASIENTOS", rs->Texto("DETALLE").trimmed()));
            if (!EsReparto) m = ImporteDeGasto(rs->Texto("DH"), m);
            // Each expense as stored: no fixed decimals, no grouping, left
            // as written; only its total is formatted.
            g.Fila(EstiloFila::Normal, rs->Texto("DETALLE"), Utilidades::TextoNumeroGeneral(m));
            totalGastos += m;
        }
    }
    g.Fila(EstiloFila::Total, "TOTAL GASTOS", Formateado(totalGastos), true);
    g.Cerrar();

    // Balance.
    g.Fila(EstiloFila::Titulo, "TOTALES", QString());
    g.Estilo(EstiloFila::Normal);
    g.Derecha();
    g.Cerrar();
    bool ok = false;
    const int cierre = idCierre.trimmed().toInt(&ok);
    if (ok && cierre != 0) {
        // A line counts notes of its cash account's currency: one in another
        // currency is added in pesos, at the rate in force on the count's
        // day (its closing's; the report's date when that cannot be read).
        QDate dia;
        {
            auto cab = c_.AbrirRecordset("SELECT FECHAOPERATIVA FROM V_MV_CIERRECAJA WHERE IDCIERRE = ?", {cierre});
            if (!cab->Fin()) dia = FechaDeVariant(cab->Valor("FECHAOPERATIVA"));
        }
        if (!dia.isValid()) dia = fecha;
        const QDateTime momento = QDateTime(dia.isValid() ? dia : QDate::currentDate(), QTime(23, 59, 59, 999));
        QHash<QString, ast::MonedaCuenta> monedas;
        auto rs = c_.AbrirRecordset("SELECT VALOR, CUENTAMONEDA FROM V_MV_CIERRECAJA00 WHERE IDCIERRE = ? ORDER BY ID",
                                    {cierre});
        for (; !rs->Fin(); rs->Siguiente()) {
            // A count line whose value cannot be read is named, never counted as 0.
            const Moneda valor =
                ImporteLeido(*rs, "VALOR", QString::fromUtf8("VALOR de V_MV_CIERRECAJA00 del cierre %1").arg(cierre));
            const QString cuenta = rs->Texto("CUENTAMONEDA").trimmed();
            if (cuenta.isEmpty()) {
                totalBilletes += valor;
                continue;
            }
            if (!monedas.contains(cuenta)) {
                QString motivo;
                const auto m = ast::MonedaDeCuenta(c_, cuenta, momento, &motivo, true);
                if (!m) throw InformeRehusado(motivo);
                monedas.insert(cuenta, *m);
            }
            const ast::MonedaCuenta& m = monedas[cuenta];
            totalBilletes += m.extranjera ? valor.Multiplicar(m.cotizacion, Redondeo::MitadPar) : valor;
        }
    }
    g.Fila(EstiloFila::Normal, "BILLETES", Formateado(totalBilletes), true);
    g.Fila(EstiloFila::Normal, "TOTAL A CHEQUES/TRANSF/OTROS", Formateado(totalNoEfectivo), true);
    g.Fila(EstiloFila::Normal, "TOTAL A GASTOS", Formateado(totalGastos), true);
    // A minus sign before the amount to render ("-0,00" when there is
    // none); a negative amount keeps its own sign alone, never two.
    g.Fila(EstiloFila::Normal, "TOTAL A RENDIR", aRendir < Moneda() ? Formateado(-aRendir) : "-" + Formateado(aRendir),
           true);
    diferencia = (totalBilletes + totalNoEfectivo) - (aRendir - totalGastos);
    g.Fila(diferencia < Moneda() ? EstiloFila::TotalNegativo : EstiloFila::Total, "DIFERENCIA", Formateado(diferencia),
           true);

    // Current account: the main list's documents that still owe.
    if (!detalle) {
        g.actual = g.filas.size() - 1;
        g.Celda(0, "TOTAL CTA CTE");
        for (const auto& d : documentos) {
            const Moneda s = Utilidades::TextoAMoneda(d.saldo);
            if (s > Moneda()) totalCtaCte += s;
        }
        g.Celda(1, Formateado(totalCtaCte));
        g.Derecha();
        g.Cerrar();
    } else {
        g.Cerrar();
        g.actual = g.filas.size() - 1;
        g.Fondo(1, kVerde);
        g.Fondo(0, kVerde);
        g.Celda(0, "CTA CTE");
        g.Cerrar();
        g.actual = g.filas.size() - 1;
        for (const auto& d : documentos) {
            const Moneda s = Utilidades::TextoAMoneda(d.saldo);
            if (!(s > Moneda())) continue;
            const QString cpte = d.comprobante.trimmed();
            g.Celda(1, d.saldo);
            g.Derecha();
            g.Celda(0, ClaveDeLinea(cpte.left(cpte.size() - 13), cpte.right(13)));
            g.Celda(2, d.cliente);
            totalCtaCte += s;
            g.Cerrar();
            g.actual = g.filas.size() - 1;
        }
        // The detailed total keeps the grid's default alignment.
        g.Celda(0, "TOTAL CTA CTE");
        g.Celda(1, Formateado(totalCtaCte));
        g.Fondo(1, kCian);
        g.Fondo(0, kCian);
    }
    return g.filas;
}

QString InformeCierreReparto::ElCliente(const QString& textoCol0) {
    const auto k = LeerClaveLinea(textoCol0);
    if (!k) return {};
    auto rs = c_.AbrirRecordset("SELECT CABNOMBRE FROM VT_GUIADECARGA WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? "
                                "AND LETRA = ? ORDER BY ID",
                                {k->tc, k->sucursal, k->numero, k->letra});
    return rs->Fin() ? QString() : rs->Texto("CABNOMBRE");
}

QString InformeCierreReparto::ElCliente2(const QString& textoCol0) {
    const auto k = LeerClaveLinea(textoCol0);
    if (!k) return {};
    auto rs = c_.AbrirRecordset("SELECT DETALLE, TC FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? "
                                "AND LETRA = ? ORDER BY ID",
                                {k->tc, k->sucursal, k->numero, k->letra});
    if (rs->Fin()) return {};
    const QString detalle = rs->Texto("DETALLE").trimmed();
    const QString id = textoCol0.mid(textoCol0.indexOf(u'_') + 1, 13);
    auto cp = c_.AbrirRecordset("SELECT NOMBRE FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ? ORDER BY ID",
                                {rs->Texto("TC"), id});
    const QString nombre = cp->Fin() ? QString() : cp->Texto("NOMBRE").trimmed();
    return detalle + " - " + nombre;
}

} // namespace reports
