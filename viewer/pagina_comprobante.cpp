/*
 * Builds the HTML page of one sales or purchase voucher and writes it line by line to a file. The
 * free function at the end creates a generator, which opens the output, reads the header recordset
 * and then runs its sections in page order; most of them are a query, an opening line and one
 * table row per record. The sections share the writer, the canonical key and the header recordset,
 * so the writer must be open before anything is written and the header must have a row before the
 * sections that read it run. Work goes through a step runner, whose abandoned state ends the row
 * loops early.
 */
#include "pagina_comprobante.h"

#include "bloques_comprobante.h"
#include "cons_cptes_vtas.h"
#include "enlaces.h"
#include "moneda.h"
#include "pagina_html.h"
#include "recordset.h"
#include "utilidades.h"
#include "valor_guardado.h"

#include <QLocale>
#include <memory>

namespace visor {

namespace {

using Rs = std::unique_ptr<Recordset>;

// A section stands on its own below the previous one, as a browser shows it.
const QString kH = "<br>";
// Apertura and the hand-built headings append this right after the title and follow it with a
// header row, so whoever writes it must also see that a closing "</TABLE>" is written.
const QString kT = "<TABLE ALIGN=BLEEDLEFT WIDTH=100% CELLSPACING=0 CELLPADDING=0 BORDER=0>";
const QString kDerecha = "<TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>";
// The kCab pieces make one header row between them: this one opens the row and kCabImporte closes
// it. A header built from them therefore starts here and ends there, with the other cells in the
// same order as the cells of the data rows.
const QString kCabTC = "<TR VALIGN=TOP BGCOLOR=#E0EFE0><TD CLASS=TableCABDetalle>TC</TD>";
const QString kCabCpte = "<TD CLASS=TableCABDetalle>COMPROBANTE</TD>";
const QString kCabFecha = "<TD CLASS=TableCABDetalle>FECHA</TD>";
const QString kCabRecibo = "<TD CLASS=TableCABDetalle>RECIBO</TD>";
const QString kCabImporte = "<TD CLASS=TableCABDetalle ALIGN =RIGHT >IMPORTE</TD></TR>";

// A section's title in small type. The font ends with the title: the table
// below it keeps the reader's own size (a browser's tables do not take it
// either), so its text stays readable in the program's viewer.
QString Fuente(const QString& titulo) { return "<FONT SIZE=1 FACE=' Times New Roman '><B>" + titulo + "</B></FONT>"; }

// Text from the database or the parameters goes through here before it is joined to markup;
// otherwise a description holding "<" or "&" would be read as HTML.
QString E(const QString& t) { return EscaparHtml(t); }

// Link cell of the related documents.
QString CeldaEnlace(const QString& tc, const QString& s, const QString& n, const QString& l, const QString& texto) {
    // The texto argument is inserted as it comes, so callers escape it first. The key parts go to
    // DestinoComprobante raw, since they form the link's target and not visible text.
    return "<TD CLASS=TableRowdETALLE>" + Ancla(DestinoComprobante(tc, s, n, l)) + texto + "</TD>";
}

// Ignores case and surrounding blanks, so a stored " rm " matches "RM".
bool IgualTexto(const QString& a, const char* b) { return a.trimmed().compare(b, Qt::CaseInsensitive) == 0; }

// A value a line's figure is made from; a null reads 0.
QVariant SinNulo(const Recordset& r, const char* campo) {
    const QVariant v = r.Valor(campo);
    return v.isNull() ? QVariant(0) : v;
}

// Holds the state of one page while it is written. It keeps a reference to the connection, which
// must outlive it, and its own copy of the parameters. Two forms of the voucher's key live side by
// side: k_ is the canonical one, used for queries and for tests on the voucher type, while p_
// keeps the parts as they were passed, for titles and for the link to the entry.
class Generador {
public:
    // The key is canonicalised once here, so the queries below all compare against the same form
    // however the caller wrote the number.
    Generador(ConexionDatos& c, const ParametrosPagina& p)
        : c_(c), p_(p), k_(ClaveCanonica(p.tc, p.sucursal, p.numero, p.letra)), cls_(c) {
        cls_.hoy = p.hoy;
    }

    // Writes the whole page in its final order. It returns false at once when the output can't be
    // opened; after that the result is whatever Cerrar reports, so a section that produced nothing
    // doesn't by itself make the page fail.
    bool Generar(const QString& ruta) {
        // Calls pasos_ directly because the outcome matters here: each later step dereferences f_,
        // so nothing may run without a writer.
        if (!pasos_.Paso([&] { f_ = std::make_unique<EscritorPagina>(ruta); }) || !f_) return false;
        Paso([&] { f_->Linea(cls_.getCabeceraHTML("BSC001CBTEdetalle", false)); });
        Paso([&] { f_->Linea(LineaEmpresa(NombreEmpresa(c_), p_.hoy)); });
        Titulo();
        Paso([&] { AbrirCabecera(); });
        // cab_ is still null if the header query did not complete, and at its end if the voucher
        // has no header row. In both cases the sections inside are skipped, because several of
        // them read columns of the current header row.
        if (cab_ && !cab_->Fin()) {
            BloqueCabecera();
            Insumos();
            Tareas();
            Observaciones();
            MediosDePago();
            Pie();
            AplicadosPor();
            QueAplican();
            OrdenDeTrabajo();
            Recepciones();
            Historial();
            Paso([&] {
                f_->Linea("<br> <HR NOSHADE> <font size=2 FACE=' Tahoma ' color=#ff000e><b>  Unidad de negocio:  " +
                          Txt(*cab_, "UNEGOCIO") + " - " + Txt(*cab_, "UNEGOCIODESCRIPCION") + "</b></font>");
            });
        }
        // Stays outside the header check because it works from the key alone. The link to the
        // entry and the closing tags also follow in both cases, so a page without a header still
        // ends as a complete document.
        Preparacion();
        Paso([&] {
            f_->Linea("<br> <HR NOSHADE> " + Ancla(DestinoAsiento(p_.tc, p_.sucursal, p_.numero, p_.letra)) +
                      " [VER ASIENTO] <HR NOSHADE>");
        });
        Paso([&] { f_->Linea("</body></html>"); });
        return f_->Cerrar();
    }

private:
    // For steps whose outcome doesn't change what comes next. Code that must know whether the step
    // worked calls pasos_.Paso and tests its result.
    void Paso(const std::function<void()>& paso) { pasos_.Paso(paso); }
    Rs Abrir(const QString& sql, const QVariantList& v) { return c_.AbrirRecordset(sql, v); }

    // Parameters as written on the page (escaped).
    QString Tc() const { return E(p_.tc); }
    // Branch and number only; the section titles add the letter separately through Letra.
    QString Id() const { return E(p_.sucursal) + E(p_.numero); }
    QString Letra() const { return E(p_.letra); }

    // Complement condition of the sales line queries: a null complement
    // selects the rows of a null complement.
    QString CondComplemento(QVariantList& v, const QString& columna = "IDCOMPLEMENTO") const {
        // Needs cab_ on a row, so it may be called only from the sections inside the header check
        // of Generar. It returns the SQL text and, when there is a complement, also appends its
        // value to v. The caller must therefore already have put TC and IDCOMPROBANTE in v and
        // must place the condition after those two placeholders: with complement 7, v becomes {tc,
        // id, "7"} for three question marks.
        const QVariant comp = cab_->Valor("IDCOMPLEMENTO");
        // In SQL "= NULL" matches no row, so a null complement needs its own condition, which
        // takes no value and leaves v as it was.
        if (comp.isNull()) return " AND " + columna + " IS NULL";
        v << comp.toString();
        return " AND " + columna + " = ?";
    }

    void Titulo() {
        Paso([&] { f_->Linea(LineaTitulo(c_, p_.tc, p_.sucursal, p_.numero, p_.letra, true)); });
    }

    void AbrirCabecera() {
        // Sales and purchases have different header queries but bind the same two values in the
        // same order, type first and joined number second. The recordset stays in cab_ for the
        // rest of the page, and this class never moves it on, so the sections all read its first
        // row.
        if (p_.esVenta)
            cab_ = Abrir(
                SqlCabeceraVenta(),
                {k_.tc, k_.IdComprobante()});
        else
            cab_ = Abrir(SqlCabeceraCompra(), {k_.tc, k_.IdComprobante()});
    }

    void BloqueCabecera() {
        const Recordset& h = *cab_;
        Paso([&] {
            for (const QString& l : LineasCabecera(h, ClaveTexto{p_.tc, p_.sucursal, p_.numero, p_.letra}, p_.esVenta))
                f_->Linea(l);
        });
        // The salesperson's line belongs to sales only, and it is a step of its own, apart from
        // the header lines.
        if (p_.esVenta) Paso([&] { f_->Linea(LineaVendedor(c_, h)); });
    }

    // A section whose query has rows: opening line, one line per row, "</TABLE>".
    void Seccion(const std::function<Rs()>& consulta, const QString& apertura,
                 const std::function<QString(const Recordset&)>& fila, const QString& cierre = "</TABLE>") {
        // The recordset is declared outside the step so that it outlives the lambda that fills it.
        // The query runs before anything is written, which is why a section without rows leaves no
        // title or empty table behind.
        Rs rs;
        // Three cases end the section silently: the query step failed, the query chose to return
        // null (OrdenDeTrabajo does this) or there are no rows. The null test must come before
        // Fin.
        if (!pasos_.Paso([&] { rs = consulta(); }) || !rs || rs->Fin()) return;
        Paso([&] { f_->Linea(apertura); });
        // Each row is its own step, and the advance sits in the loop header outside it, so the
        // cursor moves on even when a row's step reports failure. Testing Abandonado keeps a long
        // recordset from being walked once the page has been given up.
        for (; !rs->Fin() && !pasos_.Abandonado(); rs->Siguiente()) Paso([&] { f_->Linea(fila(*rs)); });
        // An empty cierre leaves the table open for a caller that wants to go on writing in it.
        if (!cierre.isEmpty()) Paso([&] { f_->Linea(cierre); });
    }

    QString Apertura(const QString& titulo, const QString& cabeza) const { return kH + Fuente(titulo) + kT + cabeza; }

    void Insumos() {
        QVariantList v{k_.tc, k_.IdComprobante()};
        if (p_.esVenta) {
            // Has to run before the query lambda is called, since that lambda captures v by
            // reference and expects the complement's value, if any, to be in it already.
            const QString cond = CondComplemento(v);
            Seccion([&] {
                return Abrir("SELECT IDARTICULO, DESCRIPCION, ALICIVA, IMPORTE_S_IVA, IDUNIDAD, CANTIDAD, IMPORTE, TOTAL, "
                             "IMPORTEDTO FROM V_MV_CPTEINSUMOS WHERE TC = ? AND IDCOMPROBANTE = ?" + cond + " ORDER BY ID", v);
            },
                    Apertura("INSUMOS",
                             "<TR VALIGN=TOP BGCOLOR=#aeaaea><TD CLASS=TableCABDetalle>CODIGO</TD>"
                             "<TD CLASS=TableCABDetalle>DESCRIPCION</TD><TD CLASS=TableCABDetalle>ALICUOTA</TD>"
                             "<TD CLASS=TableCABDetalle>NETO</TD><TD CLASS=TableCABDetalle >UNIDAD</TD>"
                             "<TD CLASS=TableCABDetalle ALIGN=right >CANTIDAD</TD><TD CLASS=TableCABDetalle ALIGN=RIGHT >IMPORTE</TD>"
                             "<TD CLASS=TableCABDetalle ALIGN=RIGHT >DTO</TD><TD CLASS=TableCABDetalle ALIGN=RIGHT >TOTAL</TD></TR>"),
                    [&](const Recordset& r) {
                        // Net of the line: unit net times quantity, each read as
                        // an amount (a null reads 0, what is no number is named).
                        auto monto = [&](const char* campo) {
                            // The column name travels with the value so that a message about a
                            // value that is no number can say where it came from.
                            return ImporteGuardado(SinNulo(r, campo), QString(campo) + " de V_MV_CPTEINSUMOS");
                        };
                        // The net isn't a stored column but is worked out per line: a unit net of
                        // 12.5 and a quantity of 4 give 50, and a null in either gives 0.
                        // Half-even rounding applies if the product needs it. IMPORTE and TOTAL,
                        // by contrast, are shown as stored and aren't recalculated from this
                        // figure.
                        const QString neto = TextoNumero(QVariant::fromValue(
                            monto("IMPORTE_S_IVA").Multiplicar(monto("CANTIDAD"), Redondeo::MitadPar)));
                        return "<TR VALIGN=TOP><TD CLASS=TableROWDetalle>   <font color=BLACK>" +
                               E(r.Texto("IDARTICULO").trimmed()) + "</TD><TD CLASS=TableROWDetalle> <font color=BLACK>" +
                               E(r.Texto("DESCRIPCION").trimmed()) + " </TD><TD CLASS=TableROWDetalle>" + Num(r, "ALICIVA") +
                               "</TD><TD CLASS=TableROWDetalle>" + E(neto) +
                               "</TD><TD CLASS=TableROWDetalle>" + Txt(r, "IDUNIDAD") + "</TD>" + kDerecha +
                               Num(r, "CANTIDAD") + "</TD>" + kDerecha + Num(r, "IMPORTE") + "</TD>" + kDerecha +
                               Num(r, "IMPORTEDTO") + "</TD>" + kDerecha + Num(r, "TOTAL") + "</TD></TR>";
                    });
        } else {
            // Purchase lines carry no complement condition, so v keeps its two values. The query
            // leaves out the tax rate, the net and the discount, so header and rows have six cells
            // instead of nine; a column added to one must be added to the query and to the other
            // as well.
            Seccion([&] {
                return Abrir("SELECT IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, IMPORTE, TOTAL FROM C_MV_CPTEINSUMOS "
                             "WHERE TC = ? AND IDCOMPROBANTE = ? ORDER BY ID", v);
            },
                    Apertura("INSUMOS",
                             "<TR VALIGN=TOP BGCOLOR=#aeaaea><TD CLASS=TableCABDetalle>CODIGO</TD>"
                             "<TD CLASS=TableCABDetalle>DESCRIPCION</TD><TD CLASS=TableCABDetalle >UNIDAD</TD>"
                             "<TD CLASS=TableCABDetalle ALIGN=right >CANTIDAD</TD><TD CLASS=TableCABDetalle ALIGN=RIGHT >IMPORTE</TD>"
                             "<TD CLASS=TableCABDetalle ALIGN=RIGHT >TOTAL</TD></TR>"),
                    [&](const Recordset& r) {
                        return "<TR VALIGN=TOP><TD CLASS=TableROWDetalle>  <font color=BLACK>" +
                               E(r.Texto("IDARTICULO").trimmed()) + " </TD><TD CLASS=TableROWDetalle> <font color=BLACK>" +
                               E(r.Texto("DESCRIPCION").trimmed()) + " </TD><TD CLASS=TableROWDetalle>" + Txt(r, "IDUNIDAD") +
                               "</TD>" + kDerecha + Num(r, "CANTIDAD") + "</TD>" + kDerecha + Num(r, "IMPORTE") + "</TD>" +
                               kDerecha + Num(r, "TOTAL") + "</TD></TR>";
                    });
        }
    }

    void Tareas() {
        QVariantList v{k_.tc, k_.IdComprobante()};
        const QString tabla = p_.esVenta ? "V_MV_CPTETAREAS" : "C_MV_CPTETAREAS";
        // Only the sales tables are filtered by complement. For purchases the condition is empty
        // and v holds just the two key values, so placeholders and values still match. The table
        // name can be joined to the SQL because it is one of two literals and a table name can't
        // be bound.
        const QString cond = p_.esVenta ? CondComplemento(v) : QString();
        Seccion([&] {
            return Abrir("SELECT IDTAREA, DESCRIPCION, HORAS, VALORHORA, TOTAL FROM " + tabla +
                         " WHERE TC = ? AND IDCOMPROBANTE = ?" + cond + " ORDER BY ID", v);
        },
                Apertura("TAREAS",
                         "<TR VALIGN=TOP BGCOLOR=#aeaaea><TD CLASS=TableCABDetalle>CODIGO</TD>"
                         "<TD CLASS=TableCABDetalle>DESCRIPCION</TD><TD CLASS=TableCABDetalle ALIGN=RIGHT >HORAS</TD>"
                         "<TD CLASS=TableCABDetalle ALIGN=RIGHT >VALOR</TD><TD CLASS=TableCABDetalle ALIGN=RIGHT >TOTAL</TD></TR>"),
                [&](const Recordset& r) {
                    // Stored in minutes; shown in hours with two decimals.
                    const Moneda horas = ImporteGuardado(SinNulo(r, "HORAS"), "HORAS de " + tabla)
                                             .Dividir(Moneda::DesdeEntero(60), Redondeo::MitadArriba)
                                             .Redondear(2, Redondeo::MitadArriba);
                    // Texto writes a point as decimal sign, which is then changed to the locale's:
                    // 90 minutes become 1.50 hours, shown as 1,50 where the locale uses a comma,
                    // and 100 minutes become 1.67.
                    return "<TR VALIGN=TOP><TD CLASS=TableROWDetalle>   " + E(r.Texto("IDTAREA").trimmed()) +
                           " </TD><TD CLASS=TableROWDetalle> " + E(r.Texto("DESCRIPCION").trimmed()) + " </TD>" + kDerecha +
                           horas.Texto(2).replace('.', QLocale().decimalPoint()) + "</TD>" + kDerecha +
                           Num(r, "VALORHORA") + "</TD>" + kDerecha + Num(r, "TOTAL") + "</TD></TR>";
                });
    }

    void Observaciones() {
        QVariantList v{k_.tc, k_.IdComprobante()};
        const QString tabla = p_.esVenta ? "V_MV_CPTE_OBSERV" : "C_MV_CPTE_OBSERV";
        // Same rule as in Tareas: this must come before Seccion, because for sales it may add the
        // third value to v.
        const QString cond = p_.esVenta ? CondComplemento(v) : QString();
        Seccion([&] {
            return Abrir("SELECT TIPO_OBS, OBSERVACION, IMPORTE FROM " + tabla +
                         " WHERE TC = ? AND IDCOMPROBANTE = ?" + cond + " ORDER BY ID", v);
        },
                Apertura("OBSERVACIONES",
                         "<TR VALIGN=TOP BGCOLOR=#aeaaea><TD CLASS=TableCABDetalle>TIPO</TD>"
                         "<TD CLASS=TableCABDetalle>OBSERVACIONES</TD><TD CLASS=TableCABDetalle ALIGN =RIGHT >IMPORTE</TD></TR>"),
                [&](const Recordset& r) {
                    return "<TR VALIGN=TOP><TD CLASS=TableROWDetalle>  " + E(r.Texto("TIPO_OBS").trimmed()) +
                           " </TD><TD CLASS=TableROWDetalle>" + Txt(r, "OBSERVACION") + "</TD>" + kDerecha +
                           Num(r, "IMPORTE") + "</TD></TR>";
                });
    }

    void MediosDePago() {
        // Only these three voucher types have this section. The comparison is exact, which relies
        // on k_ holding the canonical type.
        if (!(k_.tc == "CBCT" || k_.tc == "CB" || k_.tc == "CBFP")) return;
        // Doesn't use Seccion: the heading is written before the query and the closing tag after
        // it regardless, so these vouchers show the table even when no payment line is found.
        Paso([&] {
            f_->Linea(Apertura("MEDIOS DE PAGOS",
                               "<TR VALIGN=TOP BGCOLOR=#aeaaea><TD CLASS=TableCABDetalle>TIPO</TD>"
                               "<TD CLASS=TableCABDetalle>DETALLE</TD><TD CLASS=TableCABDetalle ALIGN =RIGHT >IMPORTE</TD></TR>"));
        });
        Rs rs;
        Paso([&] {
            // The entry is looked up by the four separate key parts and not by the joined number.
            // SECUENCIA > 1 leaves the first line of the entry out. A null or zero TJ_CUOTAS falls
            // to the ELSE branch and shows the bank document number, while 3 gives "Cuotas: 3".
            // The inner join drops a line whose account is not in MA_CUENTAS.
            rs = Abrir("SELECT a.\"DEBE-HABER\" AS DH, a.VENCIMIENTO, a.CUENTA, b.DESCRIPCION, ABS(a.IMPORTE) AS IMPORTE, "
                       "CASE WHEN a.TJ_CUOTAS >= 1 THEN 'Cuotas: ' || CAST(a.TJ_CUOTAS AS VARCHAR(20)) "
                       "ELSE a.NROCOMPROBANTEBANCARIO END AS OBSERVACIONES "
                       "FROM MV_ASIENTOS a INNER JOIN MA_CUENTAS b ON a.CUENTA = b.CODIGO "
                       "WHERE a.TC = ? AND a.SUCURSAL = ? AND a.NUMERO = ? AND a.LETRA = ? AND a.SECUENCIA > 1 "
                       "ORDER BY a.SECUENCIA",
                       {k_.tc, k_.sucursal, k_.numero, k_.letra});
        });
        // rs is null when the query step failed, so it is tested first; the table is then closed
        // without rows.
        for (; rs && !rs->Fin() && !pasos_.Abandonado(); rs->Siguiente())
            Paso([&] {
                const Recordset& r = *rs;
                // The side comes from DEBE-HABER, the size from the absolute amount.
                const QString signo = IgualTexto(r.Texto("DH"), "H") ? "-" : "";
                f_->Linea("<TR VALIGN=TOP><TD CLASS=TableROWDetalle>  " + E(r.Texto("DESCRIPCION").trimmed()) +
                          " </TD><TD CLASS=TableROWDetalle>" + Txt(r, "OBSERVACIONES") + " " + Fec(r, "VENCIMIENTO") +
                          "</TD>" + kDerecha + signo + Num(r, "IMPORTE") + "</TD></TR>");
            });
        Paso([&] { f_->Linea("</TABLE>"); });
    }

    void Pie() {
        Paso([&] {
            for (const QString& l : LineasPie(c_, *cab_, p_.esVenta)) f_->Linea(l);
        });
    }

    // The printable type and number of the receipt, already escaped for use as link text; shared
    // by the two application sections, whose queries must both select these columns.
    QString Recibo(const Recordset& r) const { return Txt(r, "TC_PRINT") + " " + Txt(r, "IDCOMPROBANTE_PRINT"); }

    void AplicadosPor() {
        Seccion([&] {
            // Looks at the applications from the applied side: this voucher is the target (TC,
            // SUCURSAL, ...) and the rows give the origin of each one. QueAplican asks the same
            // table the other way round, so the two key column groups must not be mixed up.
            return Abrir("SELECT TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, "
                         "SUCURSAL_ORIGEN || NUMERO_ORIGEN || LETRA_ORIGEN AS IDCOMPROBANTE_ORIGEN, IMPORTE, TC_PRINT, "
                         "IDCOMPROBANTE_PRINT FROM MV_APLICACION WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ? "
                         "ORDER BY ID",
                         {k_.tc, k_.sucursal, k_.numero, k_.letra});
        },
                Apertura("COMPROBANTES APLICADOS POR " + Tc() + " " + Id() + " " + Letra(),
                         kCabTC + kCabCpte + kCabRecibo + kCabImporte),
                [&](const Recordset& r) {
                    const QString tc = r.Texto("TCO_ORIGEN"), s = r.Texto("SUCURSAL_ORIGEN"),
                                  n = r.Texto("NUMERO_ORIGEN"), l = r.Texto("LETRA_ORIGEN");
                    // A row whose origin is an RM shows dashes in place of its amount. The cell is
                    // still written so that the row keeps its four columns.
                    const QString importe = IgualTexto(tc, "RM") ? "<TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP> -- </TD>"
                                                                 : kDerecha + Num(r, "IMPORTE") + "</TD>";
                    return "<TR VALIGN=TOP>" + CeldaEnlace(tc, s, n, l, E(tc)) +
                           CeldaEnlace(tc, s, n, l, Txt(r, "IDCOMPROBANTE_ORIGEN")) + CeldaEnlace(tc, s, n, l, Recibo(r)) +
                           importe + "</TR>";
                });
    }

    void QueAplican() {
        // Each applying voucher's own date (one row per application). The
        // route link naming a receipt ('VJ') applies nothing to it.
        const QString fecha = p_.esVenta ? "(SELECT MIN(h.FECHA) FROM V_MV_CPTE h WHERE h.TC = a.TC AND "
                                           "h.IDCOMPROBANTE = a.SUCURSAL || a.NUMERO || a.LETRA) AS FECHA, "
                                         : QString();
        Seccion([&] {
            // The date subquery takes a minimum so that it gives a single value even if several
            // header rows share a key; a join could repeat the application and its amount.
            // COALESCE keeps rows with a null type, because NULL <> 'VJ' is not true in SQL and
            // would drop them.
            return Abrir("SELECT " + fecha + "a.TC, a.SUCURSAL, a.NUMERO, a.LETRA, "
                         "a.SUCURSAL || a.NUMERO || a.LETRA AS IDCOMPROBANTE, a.IMPORTE, a.TC_PRINT, a.IDCOMPROBANTE_PRINT "
                         "FROM MV_APLICACION a WHERE a.TCO_ORIGEN = ? AND a.SUCURSAL_ORIGEN = ? AND a.NUMERO_ORIGEN = ? "
                         "AND a.LETRA_ORIGEN = ? AND COALESCE(a.TC, '') <> 'VJ' ORDER BY a.ID",
                         {k_.tc, k_.sucursal, k_.numero, k_.letra});
        },
                Apertura("COMPROBANTES QUE APLICAN A " + Tc() + " " + Id() + " " + Letra(),
                         kCabTC + kCabCpte + (p_.esVenta ? kCabFecha : QString()) + kCabRecibo + kCabImporte),
                [&](const Recordset& r) {
                    // FECHA exists in the result only for sales. The query, the heading and the
                    // row all depend on the same p_.esVenta test, and changing just one would
                    // shift the columns or ask for a field that wasn't selected.
                    const QString tc = r.Texto("TC"), s = r.Texto("SUCURSAL"), n = r.Texto("NUMERO"), l = r.Texto("LETRA");
                    // Applications are in pesos: under a total in another
                    // currency each says so.
                    const QString pesos = p_.esVenta && !EnPesos(cab_->Valor("MONEDA")) ? QString("$ ") : QString();
                    return "<TR VALIGN=TOP>" + CeldaEnlace(tc, s, n, l, E(tc)) +
                           CeldaEnlace(tc, s, n, l, Txt(r, "IDCOMPROBANTE")) +
                           (p_.esVenta ? CeldaEnlace(tc, s, n, l, Fec(r, "FECHA")) : QString()) +
                           CeldaEnlace(tc, s, n, l, Recibo(r)) + kDerecha + pesos + Num(r, "IMPORTE") + "</TD></TR>";
                });
    }

    void OrdenDeTrabajo() {
        // Only a PR voucher can show its work order here.
        if (k_.tc != "PR") return;
        Seccion([&] {
            // The budget's first header row: no work order there, no table.
            Rs rs = Abrir("SELECT NROORDENDETRABAJO, IMPORTE FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ? "
                          "ORDER BY ID LIMIT 1",
                          {k_.tc, k_.IdComprobante()});
            // Dropping the recordset makes Seccion treat this as a section without rows. The
            // header row does exist, so without this a table with an empty order number would
            // appear.
            if (!rs->Fin() && rs->Valor("NROORDENDETRABAJO").isNull()) rs.reset();
            return rs;
        },
                Apertura("COMPROBANTES QUE APLICAN A " + Tc() + " " + Id() + " " + Letra(),
                         kCabTC + kCabCpte + kCabRecibo + kCabImporte),
                [&](const Recordset& r) {
                    const QString ot = r.Texto("NROORDENDETRABAJO");
                    // The order number is stored joined and is cut by position into 4 characters
                    // of branch, 8 of number and 1 of letter: "000100001234A" gives "0001",
                    // "00001234" and "A". If it is shorter, mid returns what is there or an empty
                    // string.
                    const QString s = ot.mid(0, 4), n = ot.mid(4, 8), l = ot.mid(12, 1);
                    return "<TR VALIGN=TOP>" + CeldaEnlace("OT", s, n, l, "OT") + CeldaEnlace("OT", s, n, l, E(ot)) +
                           CeldaEnlace("OT", s, n, l, "OT " + E(ot)) + kDerecha + Num(r, "IMPORTE") + "</TD></TR>";
                });
    }

    void Recepciones() {
        if (k_.tc != "OC" && k_.tc != "RM") return;
        Seccion([&] {
            // Finds the stock documents that name this voucher as their origin. SECUENCIA = 1
            // keeps the further sequence rows of the same document from repeating its link.
            return Abrir("SELECT FECHA, TC, IDCOMPROBANTE FROM V_MV_STOCK WHERE TC_ORIGEN = ? AND IDCOMPROBANTE_ORIGEN = ? "
                         "AND SECUENCIA = 1 ORDER BY ID",
                         {k_.tc, k_.IdComprobante()});
        },
                kH + Fuente("INFORMES DE RECEPCION") + kT +
                    "<TR VALIGN=TOP BGCOLOR=#E0EFE0><TD CLASS=TableCABDetalle>FECHA</TD>" + kCabCpte +
                    "<TD CLASS=TableCABDetalle ALIGN =RIGHT>IMPORTE</TD></TR>",
                [&](const Recordset& r) {
                    // IDCOMPROBANTE is joined like the work order number, so it is split at the
                    // same positions 0, 4 and 12 to build the link, while the visible text keeps
                    // it whole.
                    const QString tc = r.Texto("TC"), id = r.Texto("IDCOMPROBANTE");
                    return "<TR VALIGN=TOP><TD CLASS=TableRowdETALLE>" + Fec(r, "FECHA") + "</TD>" +
                           CeldaEnlace(tc, id.mid(0, 4), id.mid(4, 8), id.mid(12, 1), E(tc + " " + id)) + "</TR>";
                });
    }

    // Compares without blanks or case, so " b " gives "BAJA/MODIF". A code it doesn't know is
    // returned as stored, so the history still shows it.
    static QString TextoAccion(const QString& codigo) {
        const QString c = codigo.trimmed().toUpper();
        if (c == "A") return "ALTA";
        if (c == "B") return "BAJA/MODIF";
        if (c == "M") return "MODIFICACION";
        return codigo;
    }

    void Historial() {
        QVariantList v{k_.tc, k_.IdComprobante()};
        QString cond;
        if (p_.esVenta) {
            // Follows the null rule of CondComplemento but binds the value differently: text that
            // reads as a whole number is bound as an integer, so "12" goes in as 12, and other
            // text is bound in its original form. CondComplemento binds text in each case, so
            // swapping one for the other changes the type the database compares.
            const QVariant comp = cab_->Valor("IDCOMPLEMENTO");
            if (comp.isNull()) cond = " AND IDCOMPLEMENTO IS NULL";
            else {
                cond = " AND IDCOMPLEMENTO = ?";
                bool entero = false;
                const qlonglong n = comp.toString().trimmed().toLongLong(&entero);
                v << (entero ? QVariant(n) : comp);
            }
        }
        Seccion([&] {
            return Abrir("SELECT TIPO_ACCION, FECHAHORA, USUARIO, PC, SYSTEMUSER FROM V_MV_CPTEACCIONES "
                         "WHERE TC = ? AND IDCOMPROBANTE = ?" + cond + " ORDER BY ID", v);
        },
                "<br>" + Fuente("HISTORIAL DE ACCIONES") + kT + "<TR VALIGN=TOP BGCOLOR=#E0EFE0>"
                "<TD CLASS=TableCABDetalle>TIPO ACCION</TD><TD CLASS=TableCABDetalle>COMENTARIO</TD>"
                "<TD CLASS=TableCABDetalle>FECHA HORA</TD><TD CLASS=TableCABDetalle>USUARIO</TD>"
                "<TD CLASS=TableCABDetalle>PC</TD></TR>",
                [&](const Recordset& r) {
                    const QString c = "<TD CLASS=TableRowDetalle>";
                    return "<TR VALIGN=TOP>" + c + E(TextoAccion(r.Texto("TIPO_ACCION"))) + "</TD>" + c +
                           Txt(r, "SYSTEMUSER") + "</TD>" + c + Fec(r, "FECHAHORA") + "</TD>" + c + Txt(r, "USUARIO") +
                           "</TD>" + c + Txt(r, "PC") + "</TD></TR>";
                });
    }

    void Preparacion() {
        // Only NP vouchers have a preparation. This method mustn't touch cab_, because Generar
        // also calls it when the header is missing or empty.
        if (k_.tc != "NP") return;
        Rs rs;
        if (!pasos_.Paso([&] {
                // The outer join keeps a prepared item whose code is not in the article table;
                // only its description is then null. The inner join ties each detail to its
                // preparation, whose dates and user are repeated in each row.
                rs = Abrir("SELECT a.IDARTICULO, c.DESCRIPCION, a.IDUNIDAD, a.CANTIDAD, a.CANTIDADPREPARADA, "
                           "b.IDPREPARACION, b.FECHA_INICIO, b.FECHA_FINALIZACION, b.USUARIO "
                           "FROM MV_PREPARACION_DETALLES a INNER JOIN MV_PREPARACION b ON a.IDPREPARACION = b.IDPREPARACION "
                           "LEFT OUTER JOIN V_MA_ARTICULOS c ON a.IDARTICULO = c.IDARTICULO "
                           "WHERE b.TC = 'NP' AND b.IDCOMPROBANTE = ? ORDER BY a.ID",
                           {k_.IdComprobante()});
            }) || !rs || rs->Fin())
            return;
        // The heading is taken from the first row without moving the cursor, so the loop below
        // starts on that same row and still lists its item. If the voucher has several
        // preparations, their items all appear under the first one's number and dates.
        Paso([&] {
            const Recordset& r = *rs;
            f_->Linea("<br><FONT SIZE=2 FACE=' Times New Roman '>"
                      "<B>PREPARACION DE PEDIDO NRO: " + Txt(r, "IDPREPARACION") + " inicio: " + Fec(r, "FECHA_INICIO") +
                      " Fin: " + Fec(r, "FECHA_FINALIZACION") + " Usuario " + Txt(r, "USUARIO") + "</B></FONT>" + kT +
                      "<TR VALIGN=TOP BGCOLOR=#E0EFE0><TD CLASS=TableCABDetalle>Articulo</TD>"
                      "<TD CLASS=TableCABDetalle>Descripcion</TD><TD CLASS=TableCABDetalle>IdUnidad</TD>"
                      "<TD CLASS=TableCABDetalle>Cantidad</TD><TD CLASS=TableCABDetalle>Preparado</TD></TR>");
        });
        for (; !rs->Fin() && !pasos_.Abandonado(); rs->Siguiente())
            Paso([&] {
                const Recordset& r = *rs;
                const QVariant pedida = r.Valor("CANTIDAD"), preparada = r.Valor("CANTIDADPREPARADA");
                // A row is highlighted only when both quantities are known and differ: 10 ordered
                // and 8 prepared gets the TableRow2 class, while 10 and 10, or a null on either
                // side, keeps the normal one. They are compared as amounts and not as the text
                // shown.
                const bool difiere = !pedida.isNull() && !preparada.isNull() &&
                                     Moneda::DesdeVariant(pedida) != Moneda::DesdeVariant(preparada);
                const QString c = difiere ? "<TD CLASS=TableRow2>" : "<TD CLASS=TableRowDetalle>";
                f_->Linea("<TR VALIGN=TOP>" + c + Txt(r, "IDARTICULO") + "</TD>" + c + Txt(r, "DESCRIPCION") + "</TD>" + c +
                          Txt(r, "IDUNIDAD") + "</TD>" + c + Num(r, "CANTIDAD") + "</TD>" + c +
                          Num(r, "CANTIDADPREPARADA") + "</TD></TR>");
            });
        Paso([&] { f_->Linea("</TABLE>"); });
    }

    ConexionDatos& c_;
    ParametrosPagina p_;
    // Canonical key, fixed at construction. IdComprobante gives the joined number that most
    // voucher tables are searched by, and the application and entry tables use its separate parts.
    ClaveComprobante k_;
    clsConsCptesVtas cls_;
    PasosPagina pasos_;
    // Null until the first step of Generar opens it; the section methods use it without checking.
    std::unique_ptr<EscritorPagina> f_;
    // Header of the voucher, kept open on its first row while the page is written. It may stay
    // null after AbrirCabecera, so only code inside the check in Generar may dereference it.
    Rs cab_;
};

} // namespace

// The text is built once, on the first call, and the returned reference stays valid for the
// program's life. Both joins are outer so that a voucher whose account has no additional data, or
// whose business unit is not in its table, still has a header. Columns are read by name elsewhere,
// among them IDCOMPLEMENTO, MONEDA and the alias UNEGOCIODESCRIPCION, so renaming or dropping one
// affects the sections that use it. It expects the type and then the joined number as parameters.
const QString& SqlCabeceraVenta() {
    static const QString sql =
        "SELECT h.NOMBRE, h.DOMICILIO, h.LOCALIDAD, h.CUENTA, h.IDCOMPLEMENTO, h.CODIGOPOSTAL, h.FECHA, "
        "h.OBSERVACIONES, h.COMENTARIOS, h.TELEFONO, h.MATRICULA, h.MODELO, h.SERIE, h.FECHAESTINICIO, "
        "h.FECHAESTFIN, a.CONTACTO, h.UNEGOCIO, u.DESCRIPCION AS UNEGOCIODESCRIPCION, h.ANULADA, h.IDVENDEDOR, "
        "h.IDCOND_CPRA_VTA, h.IMPORTE, h.COTIZACION, h.IMPORTE_S_IVA, h.PORCDESCUENTO1, h.IMPDESCUENTO1, "
        "h.PORCDESCUENTO2, h.IMPDESCUENTO2, h.PORCDESCUENTO3, h.IMPDESCUENTO3, h.PORCDESCUENTO4, "
        "h.IMPDESCUENTO4, h.IMPORTEIMPUESTOSINTERNOS, h.ALICIVA, h.ALICIVA2, h.ALICIVA3, h.ALICIVA4, "
        "h.IMPORTEIVA, h.ALICIVAREC, h.IMPORTEIVAREC, h.IMPORTEIVA2, h.IMPIVA3, h.IMPIVA4, h.MONEDA, "
        "h.RETIVA_IMPORTE, h.RETGAN_IMPORTE, h.RETIBR_IMPORTE "
        "FROM V_MV_CPTE h LEFT OUTER JOIN MA_CUENTASADIC a ON h.CUENTA = a.CODIGO "
        "LEFT OUTER JOIN V_TA_UNIDADNEGOCIO u ON h.UNEGOCIO = u.CODIGO "
        "WHERE h.TC = ? AND h.IDCOMPROBANTE = ? ORDER BY h.ID";
    return sql;
}

// Finds the account without building a page, using the same canonical key as the generator and the
// first row by ID. The result is empty when the voucher doesn't exist and also when its account is
// blank, so a caller can't tell the two apart.
QString CuentaComprobante(ConexionDatos& c, const ParametrosPagina& p) {
    const ClaveComprobante k = ClaveCanonica(p.tc, p.sucursal, p.numero, p.letra);
    auto rs = c.AbrirRecordset(QString("SELECT CUENTA FROM ") + (p.esVenta ? "V_MV_CPTE" : "C_MV_CPTE") +
                                   " WHERE TC = ? AND IDCOMPROBANTE = ? ORDER BY ID",
                               {k.tc, k.IdComprobante()});
    return rs->Fin() ? QString() : rs->Texto("CUENTA").trimmed();
}

// Uses a new generator per call, so no recordset, writer or step state passes from one page to the
// next. The result is false if the file can't be opened, and otherwise what closing it reports.
bool GenerarHTMLComprobante(ConexionDatos& c, const QString& ruta, const ParametrosPagina& p) {
    Generador g(c, p);
    return g.Generar(ruta);
}

} // namespace visor
