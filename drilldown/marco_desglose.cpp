/*
 * Holds what the drill-down pages share: the canonical voucher key, the page frame that writes a
 * file line by line, and the HTML and queries of the action history. Abrir must succeed before
 * other MarcoPagina methods write, since their lines go through the f_ it creates; Cerrar ends the
 * page. Work runs in steps of pasos_, which reports whether a step succeeded and whether the page
 * was abandoned.
 */
#include "marco_desglose.h"

#include "cons_cptes_vtas.h"
#include "ctrl_diff_htm.h"
#include "utilidades.h"

namespace desglose {

// A section stands on its own below the previous one, as a browser shows it.
const QString kAperturaSeccion = "<br>";
const QString kTablaSeccion = "<TABLE ALIGN=BLEEDLEFT WIDTH=100% CELLSPACING=0 CELLPADDING=0 BORDER=0>";
const QString kCeldaDerecha = "<TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>";

// The legend alone is in small type: the table under it reads, and prints,
// at the page's own size.
QString Leyenda(const QString& titulo) {
    return "<FONT SIZE=1 FACE=' Times New Roman '><B>" + titulo + "</B></FONT>";
}

// The parts are joined without a separator: "0001", "00000012" and "A" give "000100000012A".
// ConsultaHistorial compares this with IDCOMPROBANTE, so the key should come from ClaveDesglose.
QString Clave::Id() const { return sucursal + numero + letra; }

Clave ClaveDesglose(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra) {
    const visor::ClaveComprobante k = visor::ClaveCanonica(tc, sucursal, numero, letra);
    // Bound values lose their trailing blanks, so the padded type and letter
    // compare as stored; digit branches and numbers keep their zeros.
    auto sinCola = [](const QString& t) {
        QString r = t;
        while (r.endsWith(' ')) r.chop(1);
        return r;
    };
    return Clave{sinCola(Utilidades::FormatoCodigo(k.tc, 4)), sinCola(Utilidades::FormatoCodigo(k.sucursal, 4)),
                 sinCola(Utilidades::FormatoCodigo(k.numero, 8)), sinCola(Utilidades::FormatoCodigo(k.letra, 4))};
}

// A, B and M match in either case; any other code comes back as it was read, not escaped.
QString TextoAccion(const QString& tipo, const QString& textoBaja) {
    const QString t = tipo.toUpper();
    if (t == "A") return "ALTA";
    if (t == "B") return textoBaja;
    if (t == "M") return "MODIFICACION";
    return tipo;
}

bool MarcoPagina::Abrir(const QString& ruta, const QString& tituloPagina, bool lineaEmpresa) {
    // False means there is no writer, so the caller must stop. Once it exists the result is true
    // even if the head or company line fails, as those steps are not checked.
    if (!pasos_.Paso([&] { f_ = std::make_unique<visor::EscritorPagina>(ruta); }) || !f_) return false;
    Paso([&] { f_->Linea(CabeceraCtrlDiff(tituloPagina, false, hoy_)); });
    if (lineaEmpresa) Paso([&] { f_->Linea(visor::LineaEmpresa(visor::NombreEmpresa(c_), hoy_)); });
    return true;
}

void MarcoPagina::Titulo(const QString& tabla, const QString& tc, const QString& sucursal, const QString& numero,
                         const QString& letra, bool abierta) {
    Paso([&] {
        // A table name cannot be bound, so tabla enters the SQL as text and must be a fixed name
        // from the code. Only TA_COMPROBANTES is also sorted by SISTEMA.
        const QString orden = tabla.compare("TA_COMPROBANTES", Qt::CaseInsensitive) == 0 ? "SISTEMA, TALONARIO" : "TALONARIO";
        Rs rs = Consulta("SELECT DESCRIPCION FROM " + tabla + " WHERE CODIGO = ? ORDER BY " + orden,
                         {ClaveDesglose(tc, "", "", "").tc});
        f_->Linea(abierta ? visor::TituloComprobante(*rs, tc, sucursal, numero, letra, true)
                          : visor::TituloComprobanteCerrado(*rs, tc, sucursal, numero, letra));
    });
}

bool MarcoPagina::Cerrar() {
    Paso([&] { f_->Linea("</body></html>"); });
    return f_ && f_->Cerrar();
}

// Runs no step of its own, so callers wrap it in Paso to have a failure handled there.
void MarcoPagina::Linea(const QString& texto) { f_->Linea(texto); }

Rs MarcoPagina::Consulta(const QString& sql, const QVariantList& valores) { return c_.AbrirRecordset(sql, valores); }

void MarcoPagina::Seccion(const std::function<Rs()>& consulta, const QString& apertura,
                          const std::function<QString(const Recordset&)>& fila, const QString& cierre) {
    Rs rs;
    // The query runs before the opening is written, so a failed or empty one leaves no heading on
    // the page.
    if (!pasos_.Paso([&] { rs = consulta(); }) || !rs || rs->Fin()) return;
    Paso([&] { f_->Linea(apertura); });
    for (; !rs->Fin() && !pasos_.Abandonado(); rs->Siguiente()) Paso([&] { f_->Linea(fila(*rs)); });
    if (!cierre.isEmpty()) Paso([&] { f_->Linea(cierre); });
}

// Leaves the table open, so the section's closing text must end it; the five heads must keep the
// cell order of FilaHistorial.
QString AperturaHistorial() {
    return kAperturaSeccion + Leyenda("HISTORIAL DE ACCIONES") + kTablaSeccion + "<TR VALIGN=TOP BGCOLOR=#E0EFE0>"
           "<TD CLASS=TableCABDetalle>TIPO ACCION</TD><TD CLASS=TableCABDetalle>COMENTARIO</TD>"
           "<TD CLASS=TableCABDetalle>FECHA HORA</TD><TD CLASS=TableCABDetalle>USUARIO</TD>"
           "<TD CLASS=TableCABDetalle>PC</TD></TR>";
}

QString FilaHistorial(const Recordset& r, const QString& textoBaja) {
    const QString c = "<TD CLASS=TableRowDetalle>";
    return "<TR VALIGN=TOP>" + c + visor::EscaparHtml(TextoAccion(r.Texto("TIPO_ACCION"), textoBaja)) + "</TD>" + c +
           visor::Txt(r, "SYSTEMUSER") + "</TD>" + c + visor::Fec(r, "FECHAHORA") + "</TD>" + c +
           visor::Txt(r, "USUARIO") + "</TD>" + c + visor::Txt(r, "PC") + "</TD></TR>";
}

QString LineaUnidadNegocio(const Recordset& h) {
    return "<br> <HR NOSHADE> <font size=2 FACE=' Tahoma ' color=#ff000e><b>  Unidad de negocio:  " +
           visor::Txt(h, "UNEGOCIO") + " - " + visor::Txt(h, "UNEGOCIODESCRIPCION") + "</b></font>";
}

// filtro must start with " AND", and its marks come after the two of the key, so valores are
// appended last.
Rs ConsultaHistorial(MarcoPagina& m, const Clave& k, const QString& filtro, const QVariantList& valores) {
    return m.Consulta("SELECT TIPO_ACCION, FECHAHORA, USUARIO, PC, SYSTEMUSER FROM V_MV_CPTEACCIONES "
                      "WHERE TC = ? AND IDCOMPROBANTE = ?" + filtro + " ORDER BY ID",
                      QVariantList{k.tc, k.Id()} + valores);
}

Rs ConsultaHistorialVenta(MarcoPagina& m, const Clave& k, const Recordset& cabecera, bool venta,
                          const QString& cuenta) {
    QString filtro;
    QVariantList valores;
    if (venta) {
        const QVariant comp = cabecera.Valor("IDCOMPLEMENTO");
        // "= ?" with a null matches no row, hence IS NULL. With complement 7 and account "1101"
        // the filter is " AND IDCOMPLEMENTO = ? AND CUENTA = ?" and the values are 7 and "1101".
        if (comp.isNull()) {
            filtro = " AND IDCOMPLEMENTO IS NULL";
        } else {
            filtro = " AND IDCOMPLEMENTO = ?";
            valores << comp.toLongLong();
        }
    }
    if (!cuenta.trimmed().isEmpty()) {
        filtro += " AND CUENTA = ?";
        valores << cuenta.trimmed();
    }
    return ConsultaHistorial(m, k, filtro, valores);
}

} // namespace desglose
