/*
 * Builds the drill-down page of one accounting voucher from MV_ASIENTOS: a header box, the debit
 * and credit lines, their two sums, the history and the business unit. When the caller gives an
 * account, a probe finds the first line of the voucher with that account, and the register type,
 * month and entry number of that line then narrow the header, the lines and the history alike. The
 * lines section adds up both sums while it writes its rows, so the sums band has to come after it.
 * Everything between the title and the closing line depends on a header row; without one the page
 * is just its frame.
 */
#include "marco_desglose.h"
#include "moneda.h"
#include "paginas_desglose.h"
#include "utilidades.h"
#include "valor_guardado.h"

#include <QVariant>

namespace desglose {

using visor::EscaparHtml;
using visor::Fec;
using visor::Num;
using visor::TextoNumero;
using visor::Txt;

namespace {

// The entry an account picks: register type, month and entry number of the
// first line of the voucher with that account.
struct Entrada {
    // Stays false without an account, or when the probe finds no line for it; the three values
    // below have a meaning when it is true.
    bool conocida = false;
    QVariant tipoReg, mes, numero;
};

// Puts the filler in front and keeps as many characters from the right as the filler has: "00"
// with "5" gives "005" and then "05". An empty value gives the filler itself, and a longer one
// loses its leading characters ("00" with "123" gives "23").
QString Ultimos(const QString& relleno, const QString& valor) {
    const QString t = relleno + valor;
    return t.right(relleno.size());
}

// The value of a line cell as text, null as "".
QString Celda(const Recordset& r, const QString& campo) { return EscaparHtml(Utilidades::ValorNoNulo(r.Valor(campo))); }

// A cheque's number and its bank, a blank between them so they read (and
// wrap) as two words; either alone as it is.
QString ChequeYBanco(const Recordset& r) {
    const QString cheque = Celda(r, "NROCOMPROBANTEBANCARIO"), banco = Celda(r, "DESCRIPCIONBANCO");
    return cheque.isEmpty() || banco.isEmpty() ? cheque + banco : cheque + " " + banco;
}

} // namespace

// Returns false in two cases: the page could not be opened, and then no query has run, or Cerrar
// could not put it on disk. A voucher without rows is no failure.
bool GenerarHTMLAsiento(ConexionDatos& c, const QString& ruta, const ArgsPagina& a) {
    MarcoPagina m(c, a.hoy);
    if (!m.Abrir(ruta, "ControlDiferenciasCBTEctable")) return false;
    m.Titulo("TA_COMPROBANTES", a.tc, a.sucursal, a.numero, a.letra);
    const Clave k = ClaveDesglose(a.tc, a.sucursal, a.numero, a.letra);
    const QString cuenta = a.cuenta.trimmed();
    // Each MV_ASIENTOS query below appends this clause, so each must name that table m and bind
    // valoresClave first; further terms and their values go after these four, in the same order.
    const QString clave = " WHERE m.TC = ? AND m.SUCURSAL = ? AND m.NUMERO = ? AND m.LETRA = ?";
    const QVariantList valoresClave{k.tc, k.sucursal, k.numero, k.letra};

    // Both live outside the step because the lambda fills them and the later sections read them.
    Entrada entrada;
    Rs cab;
    m.Paso([&] {
        const QString columnas = "SELECT m.FECHA, m.DETALLE, m.\"NUMERO ASIENTO\", m.MES_OPERATIVO, m.UNEGOCIO, "
                                 "u.DESCRIPCION AS UNEGOCIODESCRIPCION FROM MV_ASIENTOS m "
                                 "LEFT OUTER JOIN V_TA_UNIDADNEGOCIO u ON m.UNEGOCIO = u.CODIGO" + clave;
        QVariantList v = valoresClave;
        // Without an account the header is the voucher's first row by ID, and entrada stays
        // unknown, so lines and history cover every entry of the voucher.
        if (!cuenta.isEmpty()) {
            Rs sonda = m.Consulta("SELECT m.TIPO_REG, m.MES_OPERATIVO, m.\"NUMERO ASIENTO\" FROM MV_ASIENTOS m" + clave +
                                      " AND m.CUENTA = ? ORDER BY m.ID",
                                  v + QVariantList{cuenta});
            if (!sonda->Fin()) {
                entrada = {true, sonda->Valor("TIPO_REG"), sonda->Valor("MES_OPERATIVO"), sonda->Valor("NUMERO ASIENTO")};
                // The account is left out here on purpose of the result: the header is the first
                // row of the whole entry, which may be a line of another account.
                cab = m.Consulta(columnas + " AND m.TIPO_REG = ? AND m.MES_OPERATIVO = ? AND m.\"NUMERO ASIENTO\" = ? "
                                            "ORDER BY m.ID",
                                 v + QVariantList{entrada.tipoReg, entrada.mes, entrada.numero});
            } else {
                // The probe has just found no line for this account, so the same filter leaves cab
                // at its end and the body of the page is skipped.
                cab = m.Consulta(columnas + " AND m.CUENTA = ? ORDER BY m.ID", v + QVariantList{cuenta});
            }
        } else {
            cab = m.Consulta(columnas + " ORDER BY m.ID", v);
        }
    });
    // cab is still null when the step above ended before assigning it, so the pointer is tested
    // before the row.
    if (cab && !cab->Fin()) {
        const Recordset& h = *cab;
        m.Paso([&] {
            // Month 5 and entry 123 read "05-00000123"; a null month reads "00".
            const QString mes = Ultimos("00", Utilidades::ValorNoNulo(h.Valor("MES_OPERATIVO")));
            const QString numero = Ultimos("00000000", Utilidades::ValorNoNulo(h.Valor("NUMERO ASIENTO")));
            m.Linea("<TABLE><TR VALIGN=TOP><TD class=TableCabeceraCaption >" + QString::fromUtf8("<B>Asiento N°:</B></TD>") +
                    "<TD class=TableCabeceraValor>" + EscaparHtml(mes) + "-" + EscaparHtml(numero) + "</TD></tr><tr>"
                    "<TD class=TableCabeceracaption><B>Fecha:</B></TD><TD class=TableCabeceraValor>&nbsp;" + Fec(h, "FECHA") +
                    "</TD></tr><tr><TD class=TableCabeceraCaption ><B> Comprobante: </TD><TD class=TableCabeceraValor>&nbsp;" +
                    EscaparHtml(a.tc) + " " + EscaparHtml(a.sucursal) + EscaparHtml(a.numero) + EscaparHtml(a.letra) +
                    "</TD></tr><tr><TD class=TableCabeceraCaption ><B> Concepto: </TD><TD class=TableCabeceraValor>&nbsp;" +
                    Txt(h, "DETALLE") + "</TD></tr>");
            m.Linea("</TABLE>");
        });

        // Lines: the side from DEBE-HABER, the size from ABS(IMPORTE); a line
        // marked neither way shows and counts nowhere.
        Moneda debe, haber;
        // Set by the row lambda below and read by the sums band, to tell an entry without lines
        // from one whose debits add up to zero.
        bool hayLineas = false;
        m.Seccion(
            [&] {
                // The list is built anew on each call, so running the query again does not bind
                // the entry values twice.
                QVariantList v = valoresClave;
                QString filtro;
                if (entrada.conocida) {
                    filtro = " AND m.TIPO_REG = ? AND m.MES_OPERATIVO = ? AND m.\"NUMERO ASIENTO\" = ?";
                    v << entrada.tipoReg << entrada.mes << entrada.numero;
                }
                return m.Consulta("SELECT m.CUENTA, c.DESCRIPCION, m.NROCOMPROBANTEBANCARIO, b.IDBANCO, m.TJ_CUOTAS, "
                                  "b.DESCRIPCION AS DESCRIPCIONBANCO, m.VENCIMIENTO, m.\"DEBE-HABER\" AS DH, "
                                  "ABS(m.IMPORTE) AS IMPORTE FROM MV_ASIENTOS m "
                                  "LEFT JOIN MA_CUENTAS c ON c.CODIGO = m.CUENTA "
                                  "LEFT JOIN V_TA_BANCOS b ON b.IDBANCO = m.IDBANCO" + clave + filtro +
                                      " ORDER BY m.ID",
                                  v);
            },
            kAperturaSeccion + Leyenda("ASIENTOS ") + kTablaSeccion +
                "<TR VALIGN=TOP BGCOLOR=#aeaaea><TD CLASS=TableCABDetalle>CUENTA</TD><TD CLASS=TableCABDetalle>DESCRIPCION</TD>"
                "<TD CLASS=TableCABDetalle>CHEQUE</TD><TD CLASS=TableCABDetalle >VENCIMIENTO</TD>"
                "<TD CLASS=TableCABDetalle >CUOTAS</TD><TD CLASS=TableCABDetalle ALIGN =RIGHT >DEBE</TD>"
                "<TD CLASS=TableCABDetalle ALIGN =RIGHT >HABER</TD></TR>",
            [&](const Recordset& r) {
                // Trimmed and upper-cased, so a stored "d " counts as a debit.
                const QString lado = r.Texto("DH").trimmed().toUpper();
                const Moneda importe = ImporteGuardado(r.Valor("IMPORTE"), "IMPORTE de MV_ASIENTOS");
                hayLineas = true;
                // With lines D 100, H 60 and an unmarked 40, debe ends at 100 and haber at 60; the
                // row of 40 is written with both amount cells empty.
                if (lado == "D") debe += importe;
                else if (lado == "H") haber += importe;
                const QString d = "<TD CLASS=TableRowdETALLE>";
                return "<TR VALIGN=TOP>" + d + Celda(r, "CUENTA") + "</TD>" + d + Celda(r, "DESCRIPCION") + "</TD>" + d +
                       ChequeYBanco(r) + "</TD>" + d +
                       EscaparHtml(visor::TextoFecha(r.Valor("VENCIMIENTO"))) + "</TD>" + d + Celda(r, "TJ_CUOTAS") +
                       "</TD><TD CLASS=TableRowdETALLE ALIGN=RIGHT>" + (lado == "D" ? Num(r, "IMPORTE") : QString()) +
                       "</TD><TD CLASS=TableROWDetalle ALIGN=RIGHT  >" + (lado == "H" ? Num(r, "IMPORTE") : QString()) +
                       "</TD></TR>";
            });
        m.Paso([&] {
            QString nbsp;
            // Non-breaking spaces, because a browser would collapse a run of ordinary blanks into
            // one and the gap after the caption would be lost.
            for (int i = 0; i < 72; ++i) nbsp += "&nbsp;";
            m.Linea("<br><hr HEIGHT=3 NOSHADE><table width=100% NOSHADE BORDER=0  CELLSPACING=0 "
                    "CELLPADDING=0><tr BGCOLOR=#FFFFFF><td class=TableCABpIE ><B> Suma de Debitos y Creditos: " + nbsp +
                    " </B></td><td></td> <td></td> <td></td> <td></td> <td class=TableCABpIE align=right>" +
                    // Both sums start at zero with the first line; an entry
                    // without lines leaves the debit sum blank.
                    (hayLineas ? TextoNumero(debe.TextoSql()) : QString()) + "</td><td class=TableCABpIE align=right>" + TextoNumero(haber.TextoSql()) +
                    "</td></TR></TABLE> <hr HEIGHT=3 NOSHADE>");
        });

        // History: with a known entry, that entry's rows only.
        m.Seccion(
            [&] {
                // The history spells the column NUMEROASIENTO, in one word, while MV_ASIENTOS has
                // "NUMERO ASIENTO" with a blank and needs quotes; the two filters are not
                // interchangeable.
                if (!entrada.conocida) return ConsultaHistorial(m, k);
                return ConsultaHistorial(m, k, " AND TIPO_REG = ? AND MES_OPERATIVO = ? AND NUMEROASIENTO = ?",
                                         {entrada.tipoReg, entrada.mes, entrada.numero});
            },
            AperturaHistorial(), [&](const Recordset& r) { return FilaHistorial(r, "BAJA/MODIFIC"); });
        // h still reads the first header row, since nothing above moves cab.
        m.Paso([&] { m.Linea(LineaUnidadNegocio(h)); });
    }
    // Reached with or without a header row, so the page gets its closing tags either way.
    return m.Cerrar();
}

} // namespace desglose
