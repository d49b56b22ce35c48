// The report generators of the voucher-query class. Nothing in this program
// calls them; they keep the pages' literals and bind every value.

#include "cons_cptes_vtas.h"

#include "carpetas.h"
#include "conexiondatos.h"
#include "enlaces.h"
#include "moneda.h"
#include "plan_cuentas.h"
#include "puerta_eventos.h"
#include "recordset.h"
#include "scripts_bd.h"
#include "utilidades.h"
#include "valor_guardado.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <memory>

namespace visor {

namespace {

using Rs = std::unique_ptr<Recordset>;

// Refusals raised with this are thrown inside a page step, so they end the query step before any
// SQL is run and leave the generator's recordset null.
ErrorApp ErrorFiltro(const QString& texto) { return ErrorApp{ErrorNativo::Otro, texto, "Generar"}; }

// Names and texts as the pages write them.
QString E(const QString& t) { return EscaparHtml(t); }
// Formats from the amount's own SQL text, so no conversion to floating point is made here on the
// way to the page.
QString M(const Moneda& m) { return E(TextoNumero(m.TextoSql())); }

// The frame every generator shares: the file, the head and the title line.
class Marco {
public:
    // Opening the file is the first step. If it fails, the writer is dropped and Abierto gives
    // false, which is why each generator tests Abierto before it touches the writer. The head is a
    // second step, run only with an open file.
    Marco(const QString& archivo, const QString& tituloPagina, const QDate& hoy) {
        if (!pasos.Paso([&] { f = std::make_unique<EscritorPagina>(archivo); })) f.reset();
        if (f) Paso([&] { f->Linea(CabeceraHTML(tituloPagina, false, hoy)); });
    }
    bool Abierto() const { return f != nullptr; }
    // All steps of a page go through the same PasosPagina object, so the row loops can ask it
    // whether the page has been abandoned.
    void Paso(const std::function<void()>& p) { pasos.Paso(p); }
    // Runs a step of its own for one line. Code that is already inside a step writes through
    // f->Linea instead, so that an error there ends the whole step rather than a single line.
    void Linea(const QString& t) { Paso([&] { f->Linea(t); }); }
    void Titulo(const QString& titulo) {
        Linea("<TABLE Border=0 CellPadding=3 CellSpacing=0 WIDTH=100%><TR CLASS=TableTitulo><td ALIGN=center >" +
              E(titulo) + "</td><TD ALIGN=right ></td></TR></TABLE>&nbsp;");
    }
    // Gives false when no file was opened, without touching the null writer.
    bool Cerrar() { return f && f->Cerrar(); }
    PasosPagina pasos;
    std::unique_ptr<EscritorPagina> f;
};

// A list filter of bound terms on the columns of `tabla`; an unknown column
// or operator is refused before any query.
FiltroRango FiltroDeTerminos(ConexionDatos& c, const QString& tabla, const QList<Termino>& donde) {
    // The operator goes into the SQL as text, since it can't be bound like a value. This list is
    // therefore the only set of operators that can reach the query.
    static const QStringList operadores = {"=", "<>", "<", "<=", ">", ">=", "LIKE"};
    FiltroRango r;
    // No terms means an empty filter, and the catalogue is not read.
    if (donde.isEmpty()) return r;
    const QList<InfoColumna> columnas = c.Columnas(tabla);
    for (const Termino& t : donde) {
        const QString op = t.operador.trimmed().toUpper();
        bool existe = false;
        for (const InfoColumna& col : columnas)
            if (col.nombre.compare(t.columna.trimmed(), Qt::CaseInsensitive) == 0) existe = true;
        // The column name is also joined into the SQL as text, so it must both belong to the table
        // and pass the name check. Blanks around it are ignored, as is case.
        if (!existe || !ConexionDatos::NombreValido(t.columna.trimmed()))
            throw ErrorBaseDatos(ErrorFiltro("La columna '" + t.columna + "' no pertenece a " + tabla));
        if (!operadores.contains(op)) throw ErrorBaseDatos(ErrorFiltro("Operador no admitido: " + t.operador));
        // A term with column " cuenta ", operator ">=" and value 112010001 becomes " WHERE CUENTA
        // >= ?", with the value left to be bound.
        r.Agregar(t.columna.trimmed().toUpper() + " " + op + " ?", t.valor);
    }
    return r;
}

// " ORDER BY" and the caller's columns of `tabla`, each checked against the
// catalogue; "" when none is asked.
QString OrdenDeColumnas(ConexionDatos& c, const QString& tabla, const QStringList& columnas) {
    if (columnas.isEmpty()) return {};
    const QList<InfoColumna> todas = c.Columnas(tabla);
    QStringList r;
    for (const QString& col : columnas) {
        bool existe = false;
        for (const InfoColumna& i : todas)
            if (i.nombre.compare(col.trimmed(), Qt::CaseInsensitive) == 0) existe = true;
        // The whole text has to equal a column name, so a caller can't add a direction: "fechahora
        // desc" is refused, and the order is ascending.
        if (!existe || !ConexionDatos::NombreValido(col.trimmed()))
            throw ErrorBaseDatos(ErrorFiltro("La columna '" + col + "' no pertenece a " + tabla));
        r << col.trimmed().toUpper();
    }
    // The columns keep the caller's order: "fechahora" and "id" give " ORDER BY FECHAHORA, ID".
    return " ORDER BY " + r.join(", ");
}

// Whole days from one date to another (time of day ignored).
QString Dias(const QVariant& desde, const QDate& hasta) {
    const QDate d = FechaDeVariant(desde);
    // A missing or unreadable date gives an empty cell rather than a false count. Otherwise the
    // result is signed: from 1 March to 5 March is "4", and the reverse is "-4".
    if (!d.isValid() || !hasta.isValid()) return {};
    return QString::number(d.daysTo(hasta));
}

// The detail under a voucher row: the entry of a payment or receipt, the
// item lines of anything else.
void DetalleComprobante(ConexionDatos& c_, Marco& m, const QString& t, const QString& tc, const QString& id) {
    // This flag picks the query here and the cells further down. The captions and the cells of
    // each branch must stay in the same order, seven of each.
    const bool asiento = tc == "PG" || tc == "OPG" || tc == "CB" || tc == "CBCT";
    Rs d;
    QStringList cab;
    if (asiento) {
        // The entry table keeps the key in separate columns, so the voucher id is cut by position:
        // "000100000123A" gives branch 0001, number 00000123 and letter A. The inner join leaves
        // out entry lines whose account is not in MA_CUENTAS. DEBE-HABER has to be quoted because
        // of its hyphen, and gets the alias DH so the cells can read it by a plain name.
        d = c_.AbrirRecordset("SELECT a.CUENTA, m.DESCRIPCION, m.MEDIODEPAGO, a.NROCOMPROBANTEBANCARIO, a.FECHA, "
                              "a.IMPORTE, a.\"DEBE-HABER\" AS DH, a.MONEDA, a.COTIZACION "
                              "FROM MV_ASIENTOS a INNER JOIN MA_CUENTAS m ON a.CUENTA = m.CODIGO "
                              "WHERE a.TC = ? AND a.SUCURSAL = ? AND a.NUMERO = ? AND a.LETRA = ? ORDER BY a.SECUENCIA",
                              {tc, id.mid(0, 4), id.mid(4, 8), id.mid(12, 1)});
        cab = {"Cuenta", "Descripcion", "Comprobante", "Importe", "D/H", "Moneda", "Cotiza"};
    } else {
        // The table name is the list's own source plus a suffix. writeHTML passes one of two fixed
        // names, so no caller text enters the SQL here; type and id are bound.
        d = c_.AbrirRecordset("SELECT TIPO, CODIGO, DESCRIPCION, IDUNIDAD, CANTIDAD, IMPORTE, TOTAL FROM " + t +
                                  "_DETALLE WHERE TC = ? AND IDCOMPROBANTE = ? ORDER BY TIPO",
                              {tc, id});
        cab = {"Tipo", "Articulo", "Descripcion", "Unidad", "Cantidad", "Importe", "Total"};
    }
    // Must come before the first tag: a voucher without detail writes nothing, and the next
    // voucher row goes on in the list's table.
    if (d->Fin()) return;
    m.f->Linea("<TABLE WIDTH= 100%>");
    m.f->Linea("<TR>");
    for (const QString& c : cab) m.f->Linea("<TD CLASS=TableCaption> " + c + " </TD>");
    m.f->Linea("</TR>");
    for (; !d->Fin(); d->Siguiente()) {
        const Recordset& r = *d;
        const QStringList celdas =
            asiento ? QStringList{Txt(r, "CUENTA"), Txt(r, "DESCRIPCION"), Txt(r, "NROCOMPROBANTEBANCARIO"),
                                  Num(r, "IMPORTE"), Txt(r, "DH"), Txt(r, "MONEDA"), Num(r, "COTIZACION")}
                    : QStringList{Txt(r, "TIPO"), Txt(r, "CODIGO"), Txt(r, "DESCRIPCION"), Txt(r, "IDUNIDAD"),
                                  Num(r, "CANTIDAD"), Num(r, "IMPORTE"), Num(r, "TOTAL")};
        m.f->Linea("<TR>");
        for (const QString& c : celdas) m.f->Linea("<TD CLASS=TableRow3>" + c + "</TD>");
        m.f->Linea("</TR>");
    }
    m.f->Linea("</TABLE>");
    // Opens a table for the voucher rows that follow, since those rows don't open one themselves.
    m.f->Linea("<TABLE WIDTH=100%>");
}

} // namespace

void FiltroRango::Agregar(const QString& condicion, const QVariant& valor) {
    // The first condition opens the clause and later ones join it: two calls give " WHERE FECHA >=
    // ? AND CUENTA <= ?". Values are bound by position, so conditions have to be added in the
    // order their placeholders stand in the final SQL.
    sql += sql.trimmed().isEmpty() ? " WHERE " : " AND ";
    sql += condicion;
    // An invalid QVariant marks a condition without a placeholder, such as a comparison with a
    // literal. Adding it to the list would shift the values after it onto the wrong placeholders.
    if (valor.isValid()) valores << valor;
}

FiltroRango ArmarFiltroRango(const QString& fechaDesde, const QString& fechaHasta, const QString& cuentaDesde,
                             const QString& cuentaHasta) {
    FiltroRango f;
    // Each bound is optional and both ends are inclusive. A date that can't be read is refused by
    // FechaDeFiltro, so callers build the filter inside a step. The column names carry no alias;
    // writeHTML6 writes its own conditions because its query names its tables a and b.
    if (!fechaDesde.isEmpty()) f.Agregar("FECHA >= ?", FechaDeFiltro(fechaDesde));
    if (!fechaHasta.isEmpty()) f.Agregar("FECHA <= ?", FechaDeFiltro(fechaHasta));
    if (!cuentaDesde.isEmpty()) f.Agregar("CUENTA >= ?", cuentaDesde);
    if (!cuentaHasta.isEmpty()) f.Agregar("CUENTA <= ?", cuentaHasta);
    return f;
}

// ---------------------------------------------------------------------------
// Voucher list.

void clsConsCptesVtas::writeHTML(const QString& archivo, const QString& titulo, const QString&,
                                 const QString& fechaDesde, const QString& fechaHasta, const QString& cuentaDesde,
                                 const QString& cuentaHasta, const QString& nombreLike, const QString& tcOrigen,
                                 const QString& sucOrigen, const QString& numeroOrigen, const QString& letraOrigen,
                                 const QStringList&, const QString& usuario, bool, bool conDetalleCpte) {
    Marco m(archivo, "Consulta Comprobantes", hoy);
    if (!m.Abierto()) return;
    // Payments (PG, OPG) are read from V_MV_CPTE even when the class is set to suppliers. The name
    // is also used to build the detail table's name and the error texts below.
    const QString t = pClientes || tcOrigen == "PG" || tcOrigen == "OPG" ? "V_MV_CPTE" : "C_MV_CPTE";
    // For this type the captions, the query's extra columns and the row cells all change. The
    // three places must agree: three date and delay columns here replace the single currency
    // column of the other types.
    const bool oc = tcOrigen == "OC";
    m.Titulo(titulo);
    m.Linea("<TABLE CLASS=TableDetalles WIDTH=100%>");
    m.Linea("<TR> ");
    QStringList cab = {"<TD CLASS=TableCaption> Fecha </TD>", "<TD CLASS=TableCaption> Tc</TD>",
                       "<TD CLASS=TableCaption> Numero</TD>", "<TD CLASS=TableCaption> Cuenta </TD>",
                       "<TD CLASS=TableCaption> Nombre </TD>", "<TD CLASS=TableCaption align=right> Importe </TD>"};
    if (oc)
        cab << "<TD CLASS=TableCaption align=right> Fh.Pactada </TD>" << "<TD CLASS=TableCaption align=right> Entrega </TD>"
            << "<TD CLASS=TableCaption align=right> Atraso </TD>";
    else
        cab << "<TD CLASS=TableCaption> Moneda </TD>";
    cab << "<TD CLASS=TableCaption> Usuario </TD>" << "<TD CLASS=TableCaption> Anul </TD>";
    for (const QString& l : cab) m.Linea(l);
    m.Linea("</TR>");

    Rs rs;
    m.Paso([&] {
        // Filter and query share one step. If a date is refused or the query fails, rs stays null,
        // the rows and totals are skipped, and the closing line is still written.
        FiltroRango w = ArmarFiltroRango(fechaDesde, fechaHasta, cuentaDesde, cuentaHasta);
        // Either sign makes the text a pattern, and "*" is turned into "%" for SQL: "perez*" is
        // searched as "perez%". Without one of them the value has to match exactly, including its
        // case.
        auto patron = [](const QString& v) { return v.contains('*') || v.contains('%'); };
        if (!nombreLike.isEmpty()) {
            // A pattern is typed text: without regard to case, every letter, both engines.
            if (patron(nombreLike)) w.Agregar("UPPER(NOMBRE) LIKE UPPER(?)", QString(nombreLike).replace('*', '%'));
            else w.Agregar("NOMBRE = ?", nombreLike);
        }
        if (!tcOrigen.isEmpty()) {
            // Two values here are not plain type codes: CB also brings the CBFP vouchers, and
            // CPTES takes any voucher whose type is not empty. Both conditions are literals, hence
            // the empty QVariant that binds nothing.
            if (tcOrigen == "CB") w.Agregar("(" + t + ".TC = 'CB' OR " + t + ".TC = 'CBFP')", QVariant());
            else if (tcOrigen == "CPTES") w.Agregar(t + ".TC <> ''", QVariant());
            else w.Agregar(t + ".TC = ?", tcOrigen);
        }
        // Branch and number are stored with leading zeros inside the id, so a typed "1" must
        // become "0001" to match. Text that is not a number is compared as typed, and a number
        // already longer than the width is not cut.
        auto ceros = [](const QString& v, int n) {
            bool ok = false;
            const qlonglong x = v.trimmed().toLongLong(&ok);
            return ok ? QString::number(x).rightJustified(n, '0') : v;
        };
        // SQL counts characters from 1: the branch is at 1 to 4, the number at 5 to 12 and the
        // letter at 13. These are the same pieces that DetalleComprobante cuts with positions
        // counted from 0.
        if (!sucOrigen.isEmpty()) w.Agregar("SUBSTR(" + t + ".IDCOMPROBANTE, 1, 4) = ?", ceros(sucOrigen, 4));
        if (!numeroOrigen.isEmpty()) w.Agregar("SUBSTR(" + t + ".IDCOMPROBANTE, 5, 8) = ?", ceros(numeroOrigen, 8));
        if (!letraOrigen.isEmpty()) w.Agregar("SUBSTR(" + t + ".IDCOMPROBANTE, 13, 1) = ?", letraOrigen);
        if (!usuario.isEmpty()) {
            if (patron(usuario)) w.Agregar("UPPER(USUARIO) LIKE UPPER(?)", QString(usuario).replace('*', '%'));
            else w.Agregar("USUARIO = ?", usuario);
        }
        // Credit notes of type NC count against the total, so their sign is turned here and both
        // the printed cell and the sum see a negative amount. The expression is repeated in the
        // GROUP BY, and sharing one string keeps the two alike.
        const QString importe = "CASE WHEN TC = 'NC' THEN IMPORTE * -1 ELSE IMPORTE END";
        // As stored: a mark that is no number is named below, never read as 0.
        const QString anulada = t + ".ANULADA";
        const QString extra = oc ? "FECHAENTREGA, FECHARECEPCION" : "MONEDA";
        // There is no aggregate: the grouping lists the selected columns, so rows that agree in
        // all of them collapse into one. A column added to the SELECT has to be added to the GROUP
        // BY as well.
        rs = c_.AbrirRecordset("SELECT FECHA, TC, IDCOMPROBANTE, CUENTA, NOMBRE, " + importe + " AS IMPORTE, " + extra +
                                   ", USUARIO, " + anulada + " AS ANULADA FROM " + t + w.sql + " GROUP BY FECHA, TC, "
                                   "IDCOMPROBANTE, CUENTA, NOMBRE, " + importe + ", " + extra + ", USUARIO, " + anulada +
                                   " ORDER BY FECHA, TC, IDCOMPROBANTE, CUENTA, NOMBRE, USUARIO DESC",
                               w.valores);
    });
    if (rs && !rs->Fin()) {
        // The amount leaves out annulled vouchers but the voucher count includes them. For an FC
        // of 100, an NC of 30 and an annulled FC of 50, the page shows a total of 70, 3 vouchers
        // and 1 annulled.
        Moneda total;
        int cantidad = 0, anulados = 0;
        for (; !rs->Fin() && !m.pasos.Abandonado(); rs->Siguiente()) {
            // Lets pending events run between rows, as a long list would otherwise hold them up
            // until the page is finished.
            DejarPasarEventos();
            // One step per voucher. The line is put together and the amount checked before
            // anything is written, so a voucher with an unreadable value leaves no half row and is
            // not counted.
            m.Paso([&] {
                const Recordset& r = *rs;
                // A null ANULADA is a voucher not annulled: a plain row, and
                // in the total it stands above. A blank or a word is neither:
                // the step's box names it.
                const bool anulada = AnuladaGuardada(r.Valor("ANULADA"), "ANULADA de " + t);
                const QString k = anulada ? "TableRow2" : "TableRow";
                const QString tc = r.Texto("TC"), id = r.Texto("IDCOMPROBANTE");
                // DestinoOrigen has already percent-encoded the parts, so the address needs no
                // HTML escaping, while the visible type and id still do.
                const QString ancla = "<TD CLASS=" + k + "><B>" + Ancla(DestinoOrigen(tc, id));
                QString linea = "<TD CLASS=" + k + ">" + Fec(r, "FECHA") + "</TD>" + ancla + E(tc) + "</TD></B>" + ancla +
                                E(id) + "</TD></B><TD CLASS=" + k + ">" + Txt(r, "CUENTA") + "</TD><TD CLASS=" + k + ">" +
                                Txt(r, "NOMBRE") + "</TD><TD CLASS=" + k + " align=right> " + Num(r, "IMPORTE") + "</TD>";
                // The delay runs from the agreed date to the reception: agreed on 10 March and
                // received on 13 March gives 3, and an early delivery gives a negative number. An
                // order not yet received has an empty cell.
                if (oc)
                    linea += "<TD CLASS=" + k + "> " + Fec(r, "FECHAENTREGA") + "</TD><TD CLASS=" + k + "> " +
                             Fec(r, "FECHARECEPCION") + "</TD><TD CLASS=" + k + "> " +
                             (r.Valor("FECHARECEPCION").isNull() ? QString()
                                                                  : Dias(r.Valor("FECHAENTREGA"), FechaDeVariant(r.Valor("FECHARECEPCION")))) +
                             "</TD>";
                else
                    linea += "<TD CLASS=" + k + "> " +
                             E(Utilidades::ValorNoNulo(c_.BuscarValor("TA_MONEDAS", r.Texto("MONEDA"), "DESCRIPCION", "CODIGO"))) +
                             "</TD>";
                linea += "<TD CLASS=" + k + "> " + Txt(r, "USUARIO") + "</TD><TD CLASS=" + k + "> " + Txt(r, "ANULADA") +
                         "</TD></TR>";
                // Checked only for vouchers that enter the total. A null amount stops the row with
                // an error that names the column, so that it can't pass as zero and make the total
                // look complete.
                if (!anulada) {
                    if (r.Valor("IMPORTE").isNull())
                        throw ValorIlegible("IMPORTE de " + t, "NULL", QString::fromUtf8("no es un número"));
                    total += ImporteGuardado(r.Valor("IMPORTE"), "IMPORTE de " + t);
                }
                ++cantidad;
                if (anulada) ++anulados;
                m.f->Linea(linea);
                // Comes after the voucher's line so that the detail stands beneath it, and inside
                // the same step, so an error in the detail query is reported for this voucher.
                if (conDetalleCpte) DetalleComprobante(c_, m, t, tc, id);
            });
        }
        m.Linea("<TD CLASS=TableRow3>----</TD><TD CLASS=TableRow3>----</TD><TD CLASS=TableRow3>----</TD>"
                "<TD CLASS=TableRow3>----</TD><TD CLASS=TableRow3> TOTAL </TD><TD CLASS=TableRow3 align=right> " +
                M(total) + "</TD><TD CLASS=TableRow3> ----</TD><TD CLASS=TableRow3> ----</TD></TR>");
        // Both count rows use one template, with the number under the amount column.
        for (const auto& [texto, n] : {std::pair<QString, int>{" COMPROBANTES ", cantidad}, {" ANULADOS ", anulados}})
            m.Linea("<TD CLASS=TableRow3></TD><TD CLASS=TableRow3></TD><TD CLASS=TableRow3></TD><TD CLASS=TableRow3></TD>"
                    "<TD CLASS=TableRow3>" + texto + "</TD><TD CLASS=TableRow3 align=right> " + QString::number(n) +
                    "</TD><TD CLASS=TableRow3> </TD><TD CLASS=TableRow3> </TD></TR>");
        m.Linea("</TABLE>");
    }
    // Outside the condition, so an empty or failed list still ends with the closing tags.
    m.Linea("<BR>Se resaltan los comprobantes anulado<BR></body></html>");
    m.Cerrar();
}

// ---------------------------------------------------------------------------
// CRM news list.

void clsConsCptesVtas::writeHTML2(const QString& archivo, const QString& titulo, const QString&,
                                  const QList<Termino>& donde, const QStringList& ordenarPor) {
    Marco m(archivo, "C.R.M.", hoy);
    if (!m.Abierto()) return;
    m.Titulo(titulo);
    m.Linea("<TABLE CLASS=TableDetalles WIDTH=100%>");
    // This address holds none of the voucher markers, so ClasificarEnlace leaves it alone and the
    // page's host has to act on it.
    m.Linea("<TD CLASS=TableRow2><B><A HREF=INSERTAR>  INSERTAR</TD></B>");
    m.Linea("<TR> ");
    for (const char* c : {" Fecha </TD>", " Asignado a</TD>", " Cuenta</TD>", " Novedad </TD>", " Detalle </TD>",
                          " Usuario </TD>", " Numero </TD>", " Estado </TD>", " ID </TD>"})
        m.Linea(QString("<TD CLASS=TableCaption>") + c);
    m.Linea("</TR>");
    Rs rs;
    m.Paso([&] {
        // Filter and order are both checked against the catalogue before the query is opened. One
        // unknown column or operator therefore means no rows are read, and the page keeps its
        // captions only.
        const FiltroRango w = FiltroDeTerminos(c_, "MV_AGENDANOVEDADES", donde);
        rs = c_.AbrirRecordset("SELECT * FROM MV_AGENDANOVEDADES" + w.sql +
                                   OrdenDeColumnas(c_, "MV_AGENDANOVEDADES", ordenarPor),
                               w.valores);
    });
    if (rs && !rs->Fin()) {
        for (; !rs->Fin() && !m.pasos.Abandonado(); rs->Siguiente()) {
            DejarPasarEventos();
            m.Paso([&] {
                const Recordset& r = *rs;
                // Fetches the description for a code and escapes it, ready to be placed in a cell.
                // It is called three times for each row, for account, task and status, so the
                // lookups grow with the length of the list.
                auto buscar = [&](const char* tabla, const char* campo, const QString& clave) {
                    return E(Utilidades::ValorNoNulo(c_.BuscarValor(tabla, clave, "DESCRIPCION", campo)));
                };
                const QString d = "<TD CLASS=TableRow> ";
                // The news' time is always written, a midnight one too.
                m.f->Linea("<TD CLASS=TableRow>" + FecHora(r, "FECHAHORA") + "</TD><TD CLASS=TableRow>" + Txt(r, "PARA") +
                           "</TD><TD CLASS=TableRow>" + buscar("MA_CUENTAS", "CODIGO", r.Texto("CUENTA")) + "</TD>" + d +
                           buscar("V_TA_TAREAS", "IDTAREA", r.Texto("IDTAREA")) + "</TD>" + d + Txt(r, "DETALLE") +
                           "</TD>" + d + Txt(r, "USUARIO") + "</TD>" + d + Txt(r, "NUMERO") + "</TD>" + d +
                           Txt(r, "CODIGOESTADO") + " " + buscar("V_TA_STATUS", "CODIGOESTADO", r.Texto("CODIGOESTADO")) +
                           "</TD>" + d + Txt(r, "ID") + "</TD></TR>");
            });
        }
        m.Linea("</TABLE>");
    }
    m.Cerrar();
}

// ---------------------------------------------------------------------------
// Cheque list.

void clsConsCptesVtas::writeHTML3(const QString& archivo, const QString& titulo, const QString&,
                                  const QList<Termino>& donde) {
    Marco m(archivo, "C.R.M.", hoy);
    if (!m.Abierto()) return;
    // The chosen view also decides which columns the caller's terms may use, as they are checked
    // against this same name below.
    const QString v = pClientes ? "V_CHEQUESRECIBIDOS" : "V_CHEQUESENTREGADOS";
    m.Titulo(titulo);
    m.Linea("<TABLE CLASS=TableDetalles WIDTH=100%>");
    m.Linea("<TR> ");
    for (const char* c : {" Fecha </TD>", " Vencimiento </TD>", " Banco</TD>", " Nro.Cheque</TD>", " Importe </TD>",
                          " Clr </TD>", " Tipo </TD>", " Comprobante </TD>", " Detalle </TD>", " Cuenta </TD>",
                          " U.Neg </TD>"})
        m.Linea(QString("<TD CLASS=TableCaption>") + c);
    m.Linea("</TR>");
    Rs rs;
    m.Paso([&] {
        const FiltroRango w = FiltroDeTerminos(c_, v, donde);
        // The bank name comes from a subquery rather than a join, so a cheque whose bank is not in
        // V_TA_BANCOS still appears, with no name. The voucher id is put together from its three
        // parts because the link and the cell need it whole. ID settles the order of cheques with
        // the same date.
        rs = c_.AbrirRecordset("SELECT FECHA, IDBANCO, (SELECT DESCRIPCION FROM V_TA_BANCOS WHERE V_TA_BANCOS.IDBANCO = " +
                                   v + ".IDBANCO) AS DESCR_BANCO, NROCOMPROBANTEBANCARIO, IMPORTE, TC, "
                                   "SUCURSAL || NUMERO || LETRA AS IDCOMPROBANTE, DETALLE AS COMENTARIOS, VENCIMIENTO, "
                                   "CUENTAORIGEN, UNEGOCIO, CLEARING FROM " + v + w.sql + " ORDER BY FECHA DESC, ID",
                               w.valores);
    });
    if (rs && !rs->Fin()) {
        for (; !rs->Fin() && !m.pasos.Abandonado(); rs->Siguiente()) {
            DejarPasarEventos();
            m.Paso([&] {
                const Recordset& r = *rs;
                const QString k = "<TD CLASS=TableRow>", d = "<TD CLASS=TableRow> ";
                const QString tc = r.Texto("TC"), id = r.Texto("IDCOMPROBANTE");
                const QString ancla = "<TD CLASS=TableRow><B>" + Ancla(DestinoOrigen(tc, id));
                // The cells follow the order of the eleven captions above, not that of the SELECT;
                // a new column has to be placed in both lists.
                m.f->Linea(k + Fec(r, "FECHA") + "</TD>" + k + Fec(r, "VENCIMIENTO") + "</TD>" + k +
                           Txt(r, "DESCR_BANCO") + "</TD>" + k + Txt(r, "NROCOMPROBANTEBANCARIO") + "</TD>" + d +
                           Num(r, "IMPORTE") + "</TD>" + d + Txt(r, "CLEARING") + "</TD>" + ancla + E(tc) + "</TD></B>" +
                           ancla + E(id) + "</TD></B>" + d + Txt(r, "COMENTARIOS") + "</TD>" + d + Txt(r, "CUENTAORIGEN") +
                           "</TD>" + d + Txt(r, "UNEGOCIO") + "</TD></TR>");
            });
        }
        m.Linea("</TABLE>");
    }
    m.Cerrar();
}

// ---------------------------------------------------------------------------
// Consumption ranking.

void clsConsCptesVtas::writeHTML4(const QString& archivo, const QString& titulo, const QString&,
                                  const QString& fechaDesde, const QString& fechaHasta, const QString& cuentaDesde,
                                  const QString& cuentaHasta) {
    Marco m(archivo, "C.R.M.", hoy);
    if (!m.Abierto()) return;
    m.Titulo(titulo);
    m.Linea("<TABLE CLASS=TableDetalles WIDTH=100%>");
    m.Linea("<TR> ");
    for (const char* c : {" Articulo </TD>", " Descripcion </TD>", " Cantidad </TD>", " Cuenta </TD>"})
        m.Linea(QString("<TD CLASS=TableCaption>") + c);
    m.Linea("</TR>");
    Rs rs;
    m.Paso([&] {
        const FiltroRango w = ArmarFiltroRango(fechaDesde, fechaHasta, cuentaDesde, cuentaHasta);
        const QString v = pClientes ? "VT_RANKINGCONSUMO_CLIENTE" : "VT_RANKINGCONSUMOCPRA";
        // The customer view's sum has its sign turned: a stored sum of -5 is printed as 5. The
        // purchase view's sum is taken as it comes.
        const QString signo = pClientes ? " * -1" : "";
        // One line for each pair of article and account, so an article consumed by two accounts
        // appears twice. The inner join drops consumption of articles that are missing from
        // V_MA_ARTICULOS.
        rs = c_.AbrirRecordset("SELECT r.IDARTICULO, a.DESCRIPCION, SUM(r.CONSUMO)" + signo + " AS CANTIDAD, r.CUENTA "
                                   "FROM " + v + " r INNER JOIN V_MA_ARTICULOS a ON r.IDARTICULO = a.IDARTICULO" + w.sql +
                                   " GROUP BY r.IDARTICULO, a.DESCRIPCION, r.CUENTA ORDER BY r.IDARTICULO, r.CUENTA",
                               w.valores);
    });
    if (rs && !rs->Fin()) {
        for (; !rs->Fin() && !m.pasos.Abandonado(); rs->Siguiente()) {
            DejarPasarEventos();
            m.Paso([&] {
                const Recordset& r = *rs;
                // The code is trimmed for the address only, so that padding blanks are not encoded
                // into the link.
                m.f->Linea("<TD CLASS=TableRow2><B>" + Ancla(DestinoArticulo(r.Texto("IDARTICULO").trimmed())) +
                           Txt(r, "IDARTICULO") + "</TD></B><TD CLASS=TableRow2>" + Txt(r, "DESCRIPCION") +
                           "</TD><TD CLASS=TableRow2 align=right>" + Num(r, "CANTIDAD") + "</TD><TD CLASS=TableRow2>" +
                           Txt(r, "CUENTA") + "</TD></TR>");
            });
        }
        m.Linea("</TABLE>");
    }
    m.Cerrar();
}

// ---------------------------------------------------------------------------
// Totals by voucher type: sides from DEBE-HABER, sizes from ABS(IMPORTE).

void clsConsCptesVtas::writeHTML5(const QString& archivo, const QString& titulo, const QString&,
                                  const QString& fechaDesde, const QString& fechaHasta, const QString& cuentaDesde,
                                  const QString& cuentaHasta) {
    Marco m(archivo, "C.R.M.", hoy);
    if (!m.Abierto()) return;
    m.Titulo(titulo);
    for (const char* l : {"<TABLE WIDTH=100%>", "<TR> ", "<TD CLASS=TableCaption> TOTAL POR COMPROBANTES </TD>", "</TR> ",
                          "</TABLE>", "<TABLE WIDTH=100%>"})
        m.Linea(l);
    Rs rs;
    m.Paso([&] {
        const FiltroRango w = ArmarFiltroRango(fechaDesde, fechaHasta, cuentaDesde, cuentaHasta);
        // The same filter stands in both halves of the union, so its values are needed twice and
        // in the same order. With two dates there are two placeholders in each half and four
        // values in the list.
        QVariantList v = w.valores;
        v += w.valores;
        // Builds the query for one side, with a zero in the other side's column so that both
        // halves have the same shape. The side condition has to open the WHERE itself when the
        // caller gave no bounds. ABS takes the sign out of the amount, leaving the side to be
        // decided by DEBE-HABER alone.
        auto mitad = [&](const char* lado, bool debe) {
            const QString cond = QString(w.sql.isEmpty() ? " WHERE " : " AND ") + "\"DEBE-HABER\" = '" + lado + "'";
            return QString("SELECT TC, ") + (debe ? "SUM(ABS(IMPORTE)) AS TOTDEBE, 0 AS TOTHABER"
                                                  : "0 AS TOTDEBE, SUM(ABS(IMPORTE)) AS TOTHABER") +
                   " FROM MV_ASIENTOS" + w.sql + cond + " GROUP BY TC";
        };
        // The outer sum brings the halves together: rows FC 100, 0 and FC 0, 80 become one row of
        // 100 and 80. A type found on one side only keeps a zero on the other. Types that are
        // missing from VT_TA_CPTE fall out in the inner join.
        rs = c_.AbrirRecordset("SELECT a.TC, t.DESCRIPCION, SUM(a.TOTDEBE) AS TOTDEBE, SUM(a.TOTHABER) AS TOTHABER FROM (" +
                                   mitad("D", true) + " UNION ALL " + mitad("H", false) +
                                   ") a INNER JOIN VT_TA_CPTE t ON a.TC = t.CODIGO GROUP BY a.TC, t.DESCRIPCION ORDER BY a.TC",
                               v);
    });
    // A failed query leaves rs null and gets the same text as an empty result; only the step tells
    // the two apart.
    if (!rs || rs->Fin()) {
        for (const char* l : {"<TR> ", "<TD CLASS=TableCaption> TOTAL COMPROBANTES </TD>", "</TR> ",
                              "<TD CLASS=TableRow2> NO REGISTRA </TD>"})
            m.Linea(l);
    } else {
        for (const char* c : {"<TR> ", "<TD CLASS=TableCaption> TC </TD>", "<TD CLASS=TableCaption> Comprobante </TD>",
                              "<TD CLASS=TableCaption> Debe </TD>", "<TD CLASS=TableCaption> Haber </TD>",
                              "<TD CLASS=TableCaption> Saldo </TD>", "</TR> "})
            m.Linea(c);
        Moneda debe, haber;
        // Each type is one step, and the totals grow after its lines are written. If a row fails
        // on the way, it is missing from the totals too, which stay equal to the rows completed.
        for (; !rs->Fin() && !m.pasos.Abandonado(); rs->Siguiente())
            m.Paso([&] {
                const Recordset& r = *rs;
                const Moneda d = Moneda::DesdeVariant(r.Valor("TOTDEBE")), h = Moneda::DesdeVariant(r.Valor("TOTHABER"));
                for (const QString& l : {QString("<TR> "), "<TD CLASS=TableRow>" + Txt(r, "TC") + "</TD>",
                                         "<TD CLASS=TableRow>" + Txt(r, "DESCRIPCION") + "</TD>",
                                         "<TD CLASS=TableRow align=right>" + M(d) + "</TD>",
                                         "<TD CLASS=TableRow align=right>" + M(h) + "</TD>",
                                         "<TD CLASS=TableRow align=right>" + M(d - h) + "</TD>", QString("</TR> ")})
                    m.f->Linea(l);
                debe += d;
                haber += h;
            });
        // The last figure is the difference of the two totals and so equals the sum of the
        // balances above: 100 and 80 in one row and 50 and 70 in the next give 150, 150 and 0.
        for (const QString& l : {QString("<TR> "), QString("<TD CLASS=TableRow3>----</TD>"),
                                 QString("<TD CLASS=TableRow3>Totales</TD>"),
                                 "<TD CLASS=TableRow3 align=right>" + M(debe) + "</TD>",
                                 "<TD CLASS=TableRow3 align=right>" + M(haber) + "</TD>",
                                 "<TD CLASS=TableRow3 align=right>" + M(debe - haber) + "</TD>", QString("</TR> ")})
            m.Linea(l);
    }
    m.Linea("</TABLE>");
    m.Linea("<BR> ");
    m.Cerrar();
}

// ---------------------------------------------------------------------------
// Customer debt detail.

void clsConsCptesVtas::writeHTML6(const QString& archivo, const QString& titulo, const QString&,
                                  const QString& fechaDesde, const QString& fechaHasta, QString& cuentaDesde,
                                  QString& cuentaHasta, const QString& tipo) {
    Marco m(archivo, "C.R.M.", hoy);
    if (!m.Abierto()) return;
    // The bounds are references, so the caller gets back the range that was really used. From here
    // on neither is blank, which the query below depends on.
    if (cuentaDesde.trimmed().isEmpty()) cuentaDesde = "112010001";
    if (cuentaHasta.trimmed().isEmpty()) cuentaHasta = "112019999";
    m.Titulo(titulo);
    for (const char* l : {"<TABLE WIDTH=100%>", "<TR> ", "<TD CLASS=TableCaption> Detalle de Deuda </TD>", "</TR> ",
                          "</TABLE>", "<TABLE WIDTH=100%>"})
        m.Linea(l);
    Rs rs;
    // A balance the view could not read (its mark, "columna|valor") is named
    // in the step's box and leaves the page without its table: never listed
    // as a credit or left out of a total.
    bool saldoIlegible = false;
    if (tipo == "CCRES" || tipo == "CCDET")
        m.Paso([&] {
            // Built here with the alias "a" on each column because both queries below join a
            // second table. The account conditions are added in all cases, so the SQL is never
            // empty and text starting with " AND" can follow it.
            FiltroRango w;
            if (!fechaDesde.isEmpty()) w.Agregar("a.FECHA >= ?", FechaDeFiltro(fechaDesde));
            if (!fechaHasta.isEmpty()) w.Agregar("a.FECHA <= ?", FechaDeFiltro(fechaHasta));
            w.Agregar("a.CUENTA >= ?", cuentaDesde);
            w.Agregar("a.CUENTA <= ?", cuentaHasta);
            // Ordered by account in both modes, so an account's rows form one group.
            if (tipo == "CCRES") w.Agregar("(a.SALDO <> 0 OR a.ILEGIBLE IS NOT NULL)", QVariant());
            {
                saldoIlegible = false;
                // The check has to read the same view as the list that follows, or it would
                // approve rows other than those shown.
                const QString vista = tipo == "CCRES" ? "VE_CPTES_SALDOS_TODOS" : "VE_CTACTE";
                // Looks for unreadable balances within the same filter before the list is read.
                // The summary filter above lets marked rows through for this purpose, as a test on
                // SALDO alone could hide them.
                auto il = c_.AbrirRecordset("SELECT a.TC, a.COMPROBANTE, a.CUENTA, a.ILEGIBLE FROM " + vista + " a "
                                            "INNER JOIN VT_CLIENTES b ON a.CUENTA = b.CODIGO" + w.sql +
                                                " AND a.ILEGIBLE IS NOT NULL ORDER BY a.CUENTA, a.FECHA, a.TC, a.COMPROBANTE",
                                            w.valores);
                // One marked row is enough to stop. The flag is set before the throw because the
                // exception leaves this step at once, with rs still null, and the code after it
                // must know that this is not an empty result.
                if (!il->Fin()) {
                    saldoIlegible = true;
                    const auto e = MarcaIlegible(il->Valor("ILEGIBLE"));
                    throw ErrorBaseDatos(ErrorApp{
                        ErrorNativo::Otro,
                        QString::fromUtf8("No se puede mostrar la deuda: en el comprobante %1 %2 (cuenta %3) %4.")
                            .arg(il->Texto("TC").trimmed(), il->Texto("COMPROBANTE").trimmed(),
                                 il->Texto("CUENTA").trimmed(), e ? e->Texto() : QString()),
                        "Generar"});
                }
            }
            // The summary reads SALDO under the name IMPORTE, so the rows and totals below work
            // the same way in both modes. The join keeps the list to accounts found in
            // VT_CLIENTES.
            if (tipo == "CCRES") {
                rs = c_.AbrirRecordset("SELECT a.FECHA, a.TC, a.COMPROBANTE, a.SALDO AS IMPORTE, a.DETALLE, a.VENCIMIENTO, "
                                       "a.IDVENDEDOR, a.CUENTA FROM VE_CPTES_SALDOS_TODOS a INNER JOIN VT_CLIENTES b "
                                       "ON a.CUENTA = b.CODIGO" + w.sql + " ORDER BY a.CUENTA, a.FECHA, a.TC, a.COMPROBANTE",
                                       w.valores);
            } else {
                rs = c_.AbrirRecordset("SELECT a.FECHA, a.TC, a.COMPROBANTE, a.IMPORTE, a.DETALLE, a.VENCIMIENTO, "
                                       "a.IDVENDEDOR, a.CUENTA FROM VE_CTACTE a INNER JOIN VT_CLIENTES b "
                                       "ON a.CUENTA = b.CODIGO" + w.sql + " ORDER BY a.CUENTA, a.FECHA, a.TC, a.COMPROBANTE",
                                       w.valores);
            }
        });
    if (saldoIlegible) {
        // named in the box; no table of a debt that cannot be read
    } else if (!rs || rs->Fin()) {
        for (const char* l : {"<TR> ", "<TD CLASS=TableCaption> Detalle de Deuda </TD>", "</TR> ",
                              "<TD CLASS=TableRow2> NO REGISTRA </TD>"})
            m.Linea(l);
    } else {
        // Nine captions; the rows and the total lines below have to keep the same number of cells.
        for (const QString& c : {QString("<TR> "), QString("<TD CLASS=TableCaption> Fecha </TD>"),
                                 QString("<TD CLASS=TableCaption> Tc </TD>"),
                                 QString("<TD CLASS=TableCaption> Comprobante </TD>"),
                                 QString(tipo == "CCRES" ? "<TD CLASS=TableCaption> Saldo Cpte </TD>"
                                                         : "<TD CLASS=TableCaption> Importe </TD>"),
                                 QString("<TD CLASS=TableCaption> Detalle </TD>"),
                                 QString("<TD CLASS=TableCaption> Vencimiento </TD>"),
                                 QString("<TD CLASS=TableCaption> Atraso </TD>"),
                                 QString("<TD CLASS=TableCaption> Vendedor </TD>"),
                                 QString("<TD CLASS=TableCaption> Cuenta </TD>"), QString("</TR> ")})
            m.Linea(c);
        QString anterior, actual;
        Moneda subtotal, general;
        // Writes a total line that fits the nine columns: two dashes, the text under the voucher,
        // the amount under its own column and five more dashes. It runs steps of its own, so it is
        // called outside the row's step.
        auto bloque = [&](const QString& texto, const Moneda& importe) {
            const QString raya = "<TD CLASS=TableRow3>----</TD>";
            QStringList l = {"<TR> ", raya, raya, "<TD CLASS=TableRow3>" + texto + "</TD>",
                             "<TD CLASS=TableRow3 align=right>" + M(importe) + "</TD>"};
            for (int i = 0; i < 5; ++i) l << raya;
            l << "</TR> ";
            for (const QString& x : l) m.Linea(x);
        };
        // The order matters: the subtotal is printed, then added to the general total, and only
        // then cleared for the next account.
        auto cierreCuenta = [&] {
            bloque("TOTAL", subtotal);
            general += subtotal;
            subtotal = Moneda();
        };
        for (; !rs->Fin() && !m.pasos.Abandonado(); rs->Siguiente()) {
            const Recordset& r = *rs;
            // Detects the change of account by comparing each row with the one before, which works
            // because the query orders by account. With rows of 100 and 50 for one account and 30
            // for the next, the first change prints no total, the second prints 150, and the end
            // of the loop prints 30 and then 180.
            anterior = actual;
            actual = r.Texto("CUENTA");
            if (actual != anterior) {
                if (!anterior.isEmpty()) cierreCuenta();
                // The account's heading is a separate step from the row's, so if the name lookup
                // fails the row beneath is still attempted.
                m.Paso([&] {
                    const QString nombre =
                        Utilidades::ValorNoNulo(c_.BuscarValor("MA_CUENTAS", actual, "DESCRIPCION", "CODIGO"));
                    m.f->Linea("<TR>");
                    m.f->Linea("<TD CLASS=TableCaption><B>" + E(actual) + " " + E(nombre) + "</B> </TD>");
                    m.f->Linea("</TR>");
                });
            }
            m.Paso([&] {
                // Days from the due date to the server's date: due on 1 March with the server at
                // 11 March gives 10, and a debt not yet due gives a negative number. The date is
                // asked for again at each row, through the caller's function when one is set.
                const QString hoyServidor =
                    Dias(r.Valor("VENCIMIENTO"), fechaServidor ? fechaServidor() : FechaServidor().date());
                const QString tc = r.Texto("TC"), cpte = r.Texto("COMPROBANTE");
                for (const QString& l :
                     {QString("<TR> "), "<TD CLASS=TableRow>" + Fec(r, "FECHA") + "</TD>",
                      "<TD CLASS=TableRow>" + E(tc) + "</TD>",
                      "<TD CLASS=TableRow><B>" + Ancla(DestinoOrigen(tc, cpte)) + E(cpte) + "</B></TD>",
                      "<TD CLASS=TableRow align=right>" + Num(r, "IMPORTE") + "</TD>",
                      "<TD CLASS=TableRow>" + Txt(r, "DETALLE") + "</TD>",
                      "<TD CLASS=TableRow>" + Fec(r, "VENCIMIENTO") + "</TD>", "<TD CLASS=TableRow>" + hoyServidor + "</TD>",
                      "<TD CLASS=TableRow>" + Txt(r, "IDVENDEDOR") + "</TD>", "<TD CLASS=TableRow>" + E(actual) + "</TD>",
                      QString("</TR> ")})
                    m.f->Linea(l);
                // Added after the lines are written, so a row that fails before this point does
                // not count in its account's total.
                subtotal += Moneda::DesdeVariant(r.Valor("IMPORTE"));
            });
        }
        // The loop closes an account only when another one begins, so the last account is closed
        // here. It has to happen before the general total is printed, which would otherwise lack
        // it.
        cierreCuenta();
        bloque("TOTAL GENERAL", general);
    }
    m.Linea("</TABLE>");
    m.Linea("<BR> ");
    m.Cerrar();
}

// ---------------------------------------------------------------------------
// CRM start page.

void clsConsCptesVtas::writeHTMLInicio(const QString& archivo, const QString& cual, const QString& carpetaPrograma) {
    Marco m(archivo, "C.R.M.", hoy);
    if (!m.Abierto()) return;
    for (int i = 0; i < 4; ++i) m.Linea("<p>&nbsp;</p>");
    for (const char* l : {"<table border=0 width=100% id=table1>", "<tr>", "<td>",
                          "<p align=center><b><font size=5 color=#FF0000>ORVEMARK</font></b></td>", "</tr>", "<tr>",
                          "<td>", "<p align=center>Analisis de Ventas</td>", "</tr>", "</table>"})
        m.Linea(l);
    m.Paso([&] {
        // These three codes choose both the picture and its place at the right; any other value,
        // the empty default included, gives the centred one.
        const bool derecha = cual == "PE" || cual == "GV" || cual == "GC";
        const QString nombre = derecha ? "crm.jpg" : "CTRLVENTAS.jpg";
        const QDir programa(carpetaPrograma.isEmpty() ? Carpetas::Programa() : carpetaPrograma);
        // The "imagenes" folder and the picture, matched without regard to case.
        QString ruta;
        // The search goes through the folder listing because a fixed path would fail on a file
        // system that tells upper from lower case. There is no early exit, so if several names
        // match, the last one is used.
        for (const QString& d : programa.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (d.compare("imagenes", Qt::CaseInsensitive) == 0)
                for (const QString& a : QDir(programa.filePath(d)).entryList(QDir::Files))
                    if (a.compare(nombre, Qt::CaseInsensitive) == 0) ruta = QDir(programa.filePath(d)).filePath(a);
        // Leaves this step only: without a readable picture the page is still finished and closed
        // below.
        if (ruta.isEmpty() || !QFileInfo(ruta).isReadable()) return;
        // Encoding as a file address takes care of blanks and accents in the path, and the
        // escaping then makes the result fit to stand in the quoted attribute.
        const QString src = E(QUrl::fromLocalFile(QFileInfo(ruta).absoluteFilePath()).toString(QUrl::FullyEncoded));
        if (derecha) m.f->Linea("<P><img border=0 src=\"" + src + "\" align=right></p>");
        else {
            m.f->Linea("<P align=center>&nbsp;</p>");
            m.f->Linea("<P align=center><img border=0 src=\"" + src + "\" align=center></p>");
        }
    });
    m.Linea("</BODY>");
    m.Linea("</HTML>");
    m.Cerrar();
}

// ---------------------------------------------------------------------------
// Account levels.

namespace {
using namespace ast;

int Nivel(const QString& cuenta) {
    // Both loads come before the array below is filled, because it copies the global positions at
    // that moment.
    CargaDigitosPlanCuentas();
    CargaPosicionesPlanCuentas();
    const int l = cuenta.size();
    const int p[6] = {gPosCapitulo, gPosSubCapitulo, gPosRubro, gPosSubRubro, gPosCuenta, gPosSubCuenta};
    if (l == 0) return 0;
    // The positions are the lengths at which each level ends. If they were 1, 2, 4, 6, 9 and 12, a
    // code of 1 character would be level 1, one of 3 level 3, one of 9 level 5 and one of 13 level
    // 7. An empty code is level 0. The first level asks for the exact length, while the others
    // take any length up to their end.
    if (l == p[0]) return 1;
    for (int i = 1; i < 6; ++i)
        if (l <= p[i]) return i + 1;
    return 7;
}
} // namespace

using namespace ast;

QString ObtenerColorNivel(const QString& cuenta) {
    // One colour for each result of Nivel, 0 to 7; the array must grow if Nivel ever gives more
    // levels.
    static const char* colores[8] = {"#f9aba9", "#f9aba9", "#f0aaa8", "#f0bab7", "#f0cac6", "#ffcac4", "#ffcac3", "#f0cac0"};
    return colores[Nivel(cuenta)];
}

int ObtenerProximaCuenta(const QString& cuenta) {
    // Nivel has to be called before the array is filled, since it is the call that loads the
    // positions.
    const int n = Nivel(cuenta);
    const int p[6] = {gPosCapitulo, gPosSubCapitulo, gPosRubro, gPosSubRubro, gPosCuenta, gPosSubCuenta};
    // As levels count from 1 and the array from 0, p[n] is already the next deeper level: level 2
    // gives p[2], the end of the third. From level 5 on, the limit of 5 keeps the answer at the
    // last position.
    return n == 0 ? p[0] : p[std::min(n, 5)];
}

int ObtenerAnteriorCuenta(const QString& cuenta) {
    const int n = Nivel(cuenta);
    const int p[6] = {gPosCapitulo, gPosSubCapitulo, gPosRubro, gPosSubRubro, gPosCuenta, gPosSubCuenta};
    // Empty and first-level codes have nothing above them and give 0. This also keeps the index
    // below from going negative: level 2 reads p[0], and level 7 reads p[5], the last entry.
    if (n <= 1) return 0;
    return p[n - 2];
}

} // namespace visor
