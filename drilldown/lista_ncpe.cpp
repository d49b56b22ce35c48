/*
 * Writes the page of unreconciled NCPE entries from MV_ASIENTOS. A MarcoPagina opens the file and
 * runs the work in steps: title bar and column heads first, then one query built from the filters
 * that are not empty, then one table row per record with its links, and at last the closing. The
 * clauses and their bound values grow side by side in w and v, so each clause must add its values
 * in the order of its question marks.
 */
#include "ctrl_diff_htm.h"
#include "enlaces_desglose.h"
#include "enlaces.h"
#include "errores.h"
#include "marco_desglose.h"

namespace desglose {

using visor::EscaparHtml;
using visor::Num;
using visor::Txt;

void clsCtrlDiff_HTM::writeHTML(const QString& archivo, const QString& titulo, const QString&,
                                const QString& fechaDesde, const QString& fechaHasta, const QString& cuentaDesde,
                                QString& cuentaHasta, const QString& nombreLike, const QString& tcOrigen,
                                const QString& sucOrigen, const QString& numeroOrigen, const QString& letraOrigen,
                                const QStringList& estados) {
    MarcoPagina m(c_, hoy);
    // The list has no company line: the head is followed by the title bar.
    if (!m.Abrir(archivo, "CtrlDiff", false)) return;
    m.Paso([&] {
        m.Linea("<TABLE Border=0 CellPadding=3 CellSpacing=0 WIDTH=100%><TR CLASS=TableTitulo><td ALIGN=center >" +
                EscaparHtml(titulo) + "</td><TD ALIGN=right ></td></TR></TABLE>&nbsp;");
        for (const char* l : {"<TABLE CLASS=TableDetalles WIDTH=100%>", "<TR> ", "<TD CLASS=TableCaption> Fecha </TD>",
                              "<TD CLASS=TableCaption> Tc Orig </TD>", "<TD CLASS=TableCaption> Numero Orig </TD>",
                              "<TD CLASS=TableCaption> Cuenta </TD>", "<TD CLASS=TableCaption> Nombre </TD>",
                              "<TD CLASS=TableCaption align=right> Importe </TD>", "<TD CLASS=TableCaption> Cpte </TD>",
                              "<TD CLASS=TableCaption> Numero </TD>", "<TD CLASS=TableCaption> Estado </TD>",
                              "<TD CLASS=TableCaption>  </TD>", "<TD CLASS=TableCaption>  </TD>", "</TR>"})
            m.Linea(l);
    });
    // Declared outside the step so the rows can use it; if the step fails before the query
    // returns, as on a refused date, it stays null and the page is closed without rows.
    Rs rs;
    m.Paso([&] {
        QString w = " WHERE m.TC = 'NCPE' AND m.SECUENCIA = 1 AND (m.CONCILIADO = 0)";
        QVariantList v;
        if (!fechaDesde.isEmpty()) {
            w += " AND m.FECHA >= ?";
            v << visor::FechaDeFiltro(fechaDesde);
        }
        if (!fechaHasta.isEmpty()) {
            w += " AND m.FECHA <= ?";
            v << visor::FechaDeFiltro(fechaHasta);
        }
        // Both bounds are ignored when the lower one is empty. A line matches by its head account
        // or by its own, so the pair is bound twice.
        if (!cuentaDesde.isEmpty()) {
            if (cuentaHasta.isEmpty()) cuentaHasta = "999999999999999";
            w += " AND ((m.CABCUENTA >= ? AND m.CABCUENTA <= ?) OR (m.CUENTA >= ? AND m.CUENTA <= ?))";
            v << cuentaDesde << cuentaHasta << cuentaDesde << cuentaHasta;
        }
        if (!nombreLike.isEmpty()) {
            // "GAR*" is searched as "GAR%"; a text with neither sign must equal the whole name.
            if (nombreLike.contains('*') || nombreLike.contains('%')) {
                // A pattern is typed text: without regard to case, every letter, both engines.
                w += " AND UPPER(m.CABNOMBRE) LIKE UPPER(?)";
                v << QString(nombreLike).replace('*', '%');
            } else {
                w += " AND m.CABNOMBRE = ?";
                v << nombreLike;
            }
        }
        if (!tcOrigen.isEmpty()) {
            w += " AND m.TC_ORIGEN = ?";
            v << tcOrigen;
        }
        // CPTE_ORIGEN is cut by position: "000100000012A" gives branch "0001", number "00000012"
        // and letter "A". The filters are compared as given, so "12" does not find number
        // "00000012".
        if (!sucOrigen.isEmpty()) {
            w += " AND SUBSTR(m.CPTE_ORIGEN, 1, 4) = ?";
            v << sucOrigen;
        }
        if (!numeroOrigen.isEmpty()) {
            w += " AND SUBSTR(m.CPTE_ORIGEN, 5, 8) = ?";
            v << numeroOrigen;
        }
        if (!letraOrigen.isEmpty()) {
            w += " AND SUBSTR(m.CPTE_ORIGEN, 13, 1) = ?";
            v << letraOrigen;
        }
        if (!estados.isEmpty()) {
            // States are whole numbers, bound as a list; any other text
            // matches no row. A line without a state is listed as the page
            // shows it, state 0.
            QStringList marcas;
            for (const QString& e : estados) {
                bool ok = false;
                const qlonglong n = e.trimmed().toLongLong(&ok);
                if (!ok) continue;
                marcas << "?";
                v << n;
            }
            // {"1", "x"} binds 1 under IN (?); {"x"} alone leaves no marks and gives 1 = 0, since
            // an empty IN () is not valid in every engine and dropping the clause would list every
            // state.
            w += marcas.isEmpty() ? " AND 1 = 0" : " AND COALESCE(m.ESTADO, 0) IN (" + marcas.join(", ") + ")";
        }
        rs = m.Consulta("SELECT m.FECHA, m.TC_ORIGEN, m.CPTE_ORIGEN, m.CABCUENTA, m.CABNOMBRE, m.IMPORTE, m.TC, "
                        "m.SUCURSAL, m.NUMERO, m.LETRA, COALESCE(m.ESTADO, 0) AS ESTADO FROM MV_ASIENTOS m" + w +
                            " ORDER BY m.FECHA DESC, m.ID DESC",
                        v);
    });
    if (rs && !rs->Fin()) {
        // Each row is its own step and the advance stands outside it, so a row that fails is
        // passed over instead of read again; Abandonado ends the loop before the next row.
        for (; !rs->Fin() && !m.Abandonado(); rs->Siguiente())
            m.Paso([&] {
                const Recordset& r = *rs;
                const QString tc = r.Texto("TC"), s = r.Texto("SUCURSAL"), n = r.Texto("NUMERO"), l = r.Texto("LETRA");
                const QString origen = r.Texto("TC_ORIGEN"), cpte = r.Texto("CPTE_ORIGEN"), cab = r.Texto("CABCUENTA");
                const QString estado = visor::TextoPlano(r.Valor("ESTADO"));
                // Marker and value pairs shared by both action links. The pair put in front of
                // them below keeps the even and odd places DestinoLibre relies on.
                const QStringList fila{"_TC_", tc, "_SUCURSAL_", s, "_NUMERO_", n, "_LETRA_", l, "_TIPOORIGEN_", origen,
                                       "_CPTE-ORIGEN_", cpte, "_Cabcuenta_", cab, "_CabNombre_", r.Texto("CABNOMBRE")};
                const QString d = "<TD CLASS=TableRow>";
                m.Linea("<TR>");
                // The entry link ends with the letter, so the account is added behind it under
                // "_Cuenta_", encoded here because this text does not pass through DestinoLibre.
                m.Linea(d + visor::Fec(r, "FECHA") + "</TD>" + d + Txt(r, "TC_ORIGEN") + "</TD>" + d +
                        Ancla(DestinoLibre({"_TCorigen_", origen, "_CpteOrigen_", cpte, "_Cuenta_", cab})) +
                        Txt(r, "CPTE_ORIGEN") + "</TD>" + d + Txt(r, "CABCUENTA") + "</TD>" + d + Txt(r, "CABNOMBRE") +
                        "</TD><TD CLASS=TableRow align=right> " + Num(r, "IMPORTE") + "</TD>" + d + Txt(r, "TC") + "</TD>" +
                        d + Ancla(DestinoAsiento(tc, s, n, l) + "_Cuenta_" + visor::ParteEnlace(cab)) + EscaparHtml(s) +
                        "-" + EscaparHtml(n) + " " + EscaparHtml(l) + "</TD><TD CLASS=TableRow> " + EscaparHtml(estado) + "</TD>" + d +
                        Ancla(DestinoLibre(QStringList{"_CambioEstado_", estado} + fila)) +
                        "<font color=white><U><B>Cambiar Estado</B></U></font></TD>" + d +
                        Ancla(DestinoLibre(QStringList{"_Modificar_", estado} + fila)) +
                        "<font color=white><U><B>Modificar</B></U></font></TD></TR>");
            });
        m.Paso([&] { m.Linea("</TABLE>"); });
    }
    m.Cerrar();
}

} // namespace desglose
