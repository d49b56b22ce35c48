/*
 * Prints one voucher as a single job of the report engine: the type code decides the selection,
 * formulas and layouts, the printer configuration decides destination and copies, and the copies
 * are then laid out and emitted together. ImprimirComprobante makes a fresh Impresor for each
 * attempt and repeats while the operator answers Retry. The steps pass their results on through
 * Impresor's members, so their order inside Imprimir() counts. The engine behind gReporte() is
 * shared state: its destination, printer name, gathering mode and PDF file are set along the way.
 * ReimprimirComprobanteVenta first fills the print work tables under the same key the selection
 * later filters on.
 */
#include "imprimir_comprobante.h"

#include "carpetas.h"
#include "conexiondatos.h"
#include "configuracion.h"
#include "consultas_impresion.h"
#include "dialogos.h"
#include "empresa.h"
#include "formatos.h"
#include "motor_reportes_qt.h"
#include "motorreportes.h"
#include "nombre_reporte.h"
#include "recordset.h"
#include "registro_errores.h"
#include "util_general.h"
#include "utilidades.h"
#include "valor_guardado.h"

#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace Impresion {

// Builds the WHERE text with placeholders, leaving the data to Valores(). Terms TC = "FC" and
// IDARTICULO = a list of two give "V_MV_CPTE.TC = ? AND AUX_MV_CPTE.IDARTICULO IN (?, ?)". No
// terms give an empty text.
QString Seleccion::Sql() const {
    QStringList partes;
    for (const Termino& t : terminos) {
        // Names go into the SQL as text because they cannot be bound as parameters, so each one is
        // checked first. The exception ends the attempt in Ejecutar like any other failure.
        if (!ConexionDatos::NombreValido(t.tabla) || !ConexionDatos::NombreValido(t.columna))
            throw std::invalid_argument("Nombre no valido en la seleccion: " + (t.tabla + "." + t.columna).toStdString());
        if (t.valor.typeId() == QMetaType::QVariantList) {
            QStringList marcas;
            for (int i = 0; i < t.valor.toList().size(); ++i) marcas << "?";
            // An empty list becomes IN (NULL), which matches no row, where "IN ()" would be a
            // syntax error in many databases.
            partes << t.tabla + "." + t.columna + " IN (" + (marcas.isEmpty() ? QString("NULL") : marcas.join(", ")) + ")";
        } else {
            partes << t.tabla + "." + t.columna + " = ?";
        }
    }
    return partes.join(" AND ");
}

// Must walk the terms in the same order as Sql() and flatten lists the same way, so that the nth
// value meets the nth placeholder. An empty list adds no value here and no placeholder there.
QVariantList Seleccion::Valores() const {
    QVariantList v;
    for (const Termino& t : terminos) {
        if (t.valor.typeId() == QMetaType::QVariantList) v += t.valor.toList();
        else v << t.valor;
    }
    return v;
}

namespace {

// The static lives inside the function, so it is built on first use and replaced through the
// returned reference. The default ignores its argument, the name that was not found, and returns
// an empty text when the dialog is cancelled.
std::function<QString(const QString&)>& Selector() {
    static std::function<QString(const QString&)> s = [](const QString&) -> QString {
        QPrinter p;
        QPrintDialog d(&p);
        d.setObjectName("DialogoImpresora");
        return d.exec() == QDialog::Accepted ? p.printerName() : QString();
    };
    return s;
}

// Holds an empty function until FijarImpresoraComandas sets one, so it has to be tested before it
// is called.
std::function<ResultadoComanda(const QString&, const QString&, const QString&)>& ImpresoraComandas() {
    static std::function<ResultadoComanda(const QString&, const QString&, const QString&)> f;
    return f;
}

// Quotes inside the value are doubled so that they do not close the literal early: CUIT with a'b
// gives CUIT = 'a''b'.
QString Formula(const QString& nombre, const QString& valor) {
    return nombre + " = '" + QString(valor).replace("'", "''") + "'";
}

// Only the first argument is trimmed; the second has to come without surrounding blanks or it will
// not match.
bool Igual(const QString& a, const QString& b) { return a.trimmed().compare(b, Qt::CaseInsensitive) == 0; }

bool EnLista(const QString& v, const QStringList& l) {
    for (const QString& x : l)
        if (Igual(v, x)) return true;
    return false;
}

// The report keys of a payment's withholding certificates.
bool EsCertificado(const QString& reporte) { return EnLista(reporte, {"RETIGAN", "RETIBR", "RETIVA", "RETSUSS"}); }

// A step's error already answered with "leave".
struct PasoAbandonado {
    // The error's description, which Ejecutar hands on as the result's reason.
    QString motivo;
};

// One attempt at printing one request. It keeps references, so connection and request must outlive
// it, and it writes into the request: selection, sort fields, accounting flag and, for one type,
// the destination.
class Impresor {
public:
    Impresor(ConexionDatos& c, PedidoImpresion& p) : c_(c), p_(p) {}

    // `reintentar`: the operator asked to run the print again after a failure.
    ResultadoImpresion Ejecutar(bool* reintentar) {
        // Null when another engine is installed; the gathering, PDF file and printer name steps
        // are then skipped throughout.
        auto* qt = dynamic_cast<MotorReportesQt*>(&gReporte());
        // Kept because Destino() may put the mail file's path in its place.
        const QString archivoPdf = qt ? qt->ArchivoPdf : QString();
        try {
            // PasoAbandonado does not derive from std::exception, so without its own handler it
            // would escape to the caller.
            Imprimir();
        } catch (const PasoAbandonado& a) {
            // Already shown and answered: nothing more to say.
            NoImpreso(a.motivo);
        } catch (const std::exception& e) {
            *reintentar = Falla(ErrorDeExcepcion(e));
        }
        // A failed job leaves nothing gathered; the mail file is this call's only.
        if (qt) {
            // A normal end and both handlers arrive here. An exception thrown after gathering was
            // switched on but before Emitir() would otherwise leave the engine gathering for the
            // next report.
            qt->Descartar();
            qt->Acumular = false;
            qt->ArchivoPdf = archivoPdf;
        }
        return r_;
    }

private:
    // Nothing printed, for a reason the operator has already been told.
    void NoImpreso(const QString& motivo) {
        // Needed although false is the starting value: a copy accepted before the failure has
        // already set it to true, yet its pages were never emitted.
        r_.impreso = false;
        r_.motivo = motivo;
        r_.avisado = true;
    }

    // Shown and logged with Abort, Retry and Ignore. Nothing has reached the
    // printer yet (the pages go out together at the end), so Retry runs the
    // whole print again; Ignore cannot go on past a failed step and leaves.
    bool Falla(ErrorApp error) {
        NoImpreso(error.descripcion);
        if (error.numero == 0) error.numero = ErrorNativo::Otro; // never a silent failure
        return MuestraError(error, Estilo::AbortarReintentarIgnorar | Estilo::Critico, "ImprimirComprobante") ==
               Respuesta::Reintentar;
    }

    // The code is compared in upper case on both sides, but the system only on the column's side,
    // so the argument has to be given in upper case.
    bool Sistema(const QString& sistema) {
        return c_.Escalar("SELECT COUNT(*) FROM V_TA_CPTE WHERE UPPER(TRIM(CODIGO)) = UPPER(?) AND "
                          "UPPER(TRIM(SISTEMA)) = ?",
                          {tc_, sistema})
                   .toInt() > 0;
    }

    // The whole sequence of one attempt. Type and id come first because the queries read them,
    // then company data, printer configuration, selection, destination and finally the layouts. An
    // early return leaves the reason in r_.
    void Imprimir() {
        tc_ = p_.tc.trimmed();
        id_ = p_.idComprobante.trimmed();
        // Without a named report the type code serves as one, so later tests on reporte_ can meet
        // either a layout key or a type.
        reporte_ = p_.reporte.trimmed().isEmpty() ? tc_ : p_.reporte.trimmed();
        reporteActual_ = reporte_;
        // Guarantees an element 0, which several branches of SeleccionPorTipo() write without
        // checking.
        if (p_.camposOrden.isEmpty()) p_.camposOrden << QString();

        // Accounting vouchers print their entries instead.
        if (Sistema("CONTABLE") || EnLista(tc_, {"NCPE", "RN"})) p_.esContable = true;
        r_.esContable = p_.esContable;
        // The entries have their own printing routine, so this path ends before any layout, copy
        // count or destination is worked out.
        if (p_.esContable) {
            const int n = ImprimeAsientosComprobante(c_, tc_, p_.idComprobante, p_.fecha,
                                                     Igual(p_.formulario, "Asientos con Centro de Costo"));
            r_.impreso = n > 0;
            // No entry on that date prints nothing, and nothing is said.
            r_.avisado = true;
            return;
        }
        esStock_ = Sistema("STOCK");

        DatosEmpresaYFormulas();
        // The letter is the 13th character: "000100000123A" gives "A", and a shorter id gives an
        // empty letter. The id is read as it came, because trimming leading blanks would shift the
        // position.
        letra_ = p_.idComprobante.mid(12, 1);
        const ConfigImpresora cfg = ObtieneImpresoraComprobante(c_, tc_, letra_);
        impresora_ = cfg.impresora;
        copias_ = cfg.copias;
        destinoDefault_ = cfg.destinoDefault;
        if (c_.Escalar("SELECT COUNT(*) FROM V_MV_CPTE_ELECTRONICOS WHERE TC = ? AND IDCOMPROBANTE = ?", {tc_, id_})
                .toInt() > 0) {
            // The setting is rounded to a whole number with halves going to the even side, then
            // scaled down to an int: 2.5 gives 2 copies and 3.5 gives 4. It replaces the count
            // from the printer configuration.
            copias_ = int(Utilidades::TextoAMoneda(Cfg("copias_efactura")).Redondear(0, Redondeo::MitadPar).Diezmilesimos() /
                          Moneda::Escala);
            // A setting of 0, or one such as 0.5 that rounds to it, still prints one copy.
            if (copias_ == 0) copias_ = 1;
            esElectronico_ = true;
        }
        // Comes after both sources of the count so that the caller's wish for one copy wins over
        // either.
        if (p_.unaSolaCopia) copias_ = 1;

        // Has to run after the printer configuration is read, since one branch looks at
        // destinoDefault_, and before Destino(), since that same branch may set the destination
        // code.
        SeleccionPorTipo();
        // Recorded now so that a job that stops below still reports its selection; each layout
        // printed later overwrites it with the one it used.
        r_.seleccion = p_.seleccion.Sql();
        r_.valoresSeleccion = p_.seleccion.Valores();
        // Adds a formula, so it must come before the formulas are copied into the result and
        // before any layout prints.
        if (EnLista(tc_, {"FC", "FP"})) PieDePagos();
        r_.formulas = formulas_;

        // False means no printer was chosen; the reason is already in r_.
        if (!Destino()) return;
        // A negative count prints no copy.
        if (copias_ == 0) copias_ = 1;

        // This and the two tests after it read the configured text, not the destination code, so
        // they stop the job even when the caller asked for a destination explicitly.
        if (Igual(destinoDefault_, "Selectivo")) {
            gReporte().Finalizar(30);
            r_.motivo = "El destino configurado es Selectivo: no se imprime";
            return;
        }
        if (Igual(destinoDefault_, "Controlador Fiscal:")) {
            gReporte().Finalizar(30);
            r_.motivo = "El comprobante se imprime en el controlador fiscal";
            return;
        }
        // Matches any text containing the word, because the configured text can say more than
        // that; the hook receives it whole.
        if (destinoDefault_.contains("Comandera", Qt::CaseInsensitive)) {
            gReporte().Finalizar(30);
            // With no hook installed the job ends with a reason instead of calling an empty
            // function, which would throw.
            if (ImpresoraComandas()) {
                const ResultadoComanda rc = ImpresoraComandas()(tc_, p_.idComprobante, destinoDefault_);
                r_.impreso = rc.impreso;
                r_.motivo = rc.motivo;
                return;
            }
            r_.motivo = "La impresion en comandera no esta disponible: " + destinoDefault_.trimmed();
            return;
        }
        auto* qt = dynamic_cast<MotorReportesQt*>(&gReporte());
        // From here each layout adds its pages to one job, and Emitir() sends them together. This
        // is what lets a failure midway be retried without duplicate pages on paper.
        if (qt) qt->Acumular = true;
        if (p_.formulario.trimmed().isEmpty() || Igual(p_.formulario, "Todos")) Copias();
        else UnSoloFormulario();
        // Stays true with another engine, where there is no separate emission to judge.
        bool emitido = true;
        if (qt) {
            emitido = qt->Emitir();
            qt->Acumular = false;
            // Tested on r_.destino, not on the engine's destination, because a mail job runs in
            // the engine as a plain PDF.
            if (r_.destino == MotorReportes::DestinoPdf || r_.destino == DestinoCorreo) r_.archivoPdf = qt->UltimoArchivo();
        }
        gReporte().Finalizar(30);
        // Copies accepted while gathering have set impreso, so a failed emission has to take it
        // back. An earlier reason, such as a missing layout, is kept because it tells more.
        if (!emitido) {
            r_.impreso = false;
            if (r_.motivo.isEmpty()) r_.motivo = "No se pudo emitir el comprobante";
        }
    }

    void Agregar(const QString& f) { formulas_ << f; }

    // Fills the company data, the one-line address, the formulas every layout receives and the
    // heading formulas. For types outside the list the business unit stays empty.
    void DatosEmpresaYFormulas() {
        QString unegocio;
        if (EnLista(tc_, {"OT", "PR", "RM", "FC", "FCE", "NC", "NCFP", "ND", "FP", "NP", "GF", "TK", "TKFC", "CB", "CBFP",
                          "CBCT", "OPG", "PG", "REC"}))
            unegocio = c_.Escalar("SELECT UNEGOCIO FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?", {tc_, id_})
                           .toString()
                           .trimmed();
        // A company VAT condition that is no number: Retry asks again, Ignore
        // prints with the data already read, any other answer leaves.
        for (;;) {
            try {
                ObtieneDatosEmpresa(unegocio, empresa_);
                break;
            } catch (const ValorIlegible& e) {
                const ErrorApp error = ErrorDeExcepcion(e);
                const int respuesta =
                    MuestraError(error, Estilo::AbortarReintentarIgnorar | Estilo::Critico, "ImprimirComprobante");
                // Goes round the loop and reads the company again, which helps when the setting
                // was corrected while the message was open.
                if (respuesta == Respuesta::Reintentar) continue;
                if (respuesta == Respuesta::Ignorar) break;
                // Thrown as its own type because the operator has already answered; an ordinary
                // exception would make Ejecutar show a second message for the same error.
                throw PasoAbandonado{error.descripcion};
            }
        }
        auto cfgT = [](const char* k) { return QString(Cfg(k)).trimmed(); };
        // Separators are fixed, so blank settings leave them standing: with nothing configured the
        // text is "  ()  -  Tel:".
        domicilio_ = cfgT("CALLE") + " " + cfgT("NUMERO") + " (" + cfgT("CPOSTAL") + ") " + cfgT("Localidad") + " - " +
                     cfgT("PROVINCIA") + " Tel:" + cfgT("TELEFONO");
        if (!Igual(tc_, "IR") && !esStock_) {
            Agregar(Formula("NombreEmpresa", empresa_.nombre));
            Agregar(Formula("Direccion", domicilio_));
            Agregar(Formula("Localidad", Cfg("LOCALIDAD")));
            Agregar(Formula("CodigoPostal", Cfg("CPOSTAL")));
            Agregar(Formula("Telefono", "Telefono:" + cfgT("TELEFONO")));
        }
        // These headings are handed only to the T3 and LQ layouts, through FormulasCabecera();
        // they are kept apart from formulas_, which go to every print.
        if (!esStock_) {
            encabezados_ = {Formula("Direccion", domicilio_), Formula("Localidad", Cfg("LOCALIDAD")),
                            Formula("CodigoPostal", Cfg("CPOSTAL")), Formula("Telefono", "Telefono:" + cfgT("TELEFONO"))};
        } else {
            // The four blanks keep the list's shape and are dropped when the formulas are gathered
            // for a print.
            encabezados_ = {QString(), QString(), QString(), QString()};
        }
        if (!EnLista(reporte_, {"STK5", "STK7", "RMC", "STK5CLIENTE"}) && !EnLista(tc_, {"T3", "IR"}) && !esStock_) {
            const QString iva = c_.BuscarValor("TA_CONDIVA", Utilidades::FormatoCodigo(empresa_.condicionIva, 4),
                                               "DESCRIPCION", "CODIGO")
                                    .toString()
                                    .trimmed();
            Agregar(Formula("Condicion IVA", "IVA:" + iva));
            Agregar(Formula("CUIT", "CUIT:" + empresa_.cuit));
        }
        // The caller's formulas are added as they stand, without quoting, so they must already
        // read name = 'value' with inner quotes doubled.
        if (!esStock_)
            for (const QString& f : p_.formulasExtra)
                if (!f.trimmed().isEmpty()) Agregar(f);
    }

    // Sets the current report and the four copy layouts together, so a second call replaces the
    // first one's choice completely.
    void Elegir(const QString& clave, const QString& estacion, const QString& id) {
        const EleccionReporte e = NombreReporte(c_, clave, estacion, id);
        reporteActual_ = e.nombre;
        for (int k = 0; k < 4; ++k) reportes_[k] = e.copias[k];
    }

    // Selection terms, sort field and layouts by type. A type of no row keeps
    // the caller's selection and no layout: each copy then says it is missing.
    void SeleccionPorTipo() {
        // A reference into the request: terms are added to the caller's own, except in the
        // branches that empty the selection first.
        Seleccion& s = p_.seleccion;
        const QString tc4 = Utilidades::FormatoCodigo(tc_, 4).trimmed();
        const QString tcl = tc_ + "-" + letra_;
        const QString pcu = p_.clave.Texto();
        // There is no return here. A stock type whose code also matches a branch below goes
        // through that one too, and its layouts replace the STK5 ones.
        if (esStock_) {
            s.Agregar("V_MV_STOCK", "TC", tc_);
            if (!p_.sinIdComprobante) s.Agregar("V_MV_STOCK", "IDCOMPROBANTE", id_);
            p_.camposOrden[0].clear();
            Elegir("STK5", "", "");
        }
        const QString t = tc_.toUpper();
        if (EnLista(t, {"OT", "PR", "RM", "FC", "FCE", "NC", "NCFP", "ND", "FP", "NP", "GF", "TK", "TKFC", "REC", "EEFC",
                        "EENC", "EEND"})) {
            s.Agregar("V_MV_CPTE", "TC", tc4);
            if (!p_.sinIdComprobante) {
                s.Agregar("V_MV_CPTE", "IDCOMPROBANTE", id_);
                s.Agregar("V_MV_CPTE", "IDCOMPLEMENTO", p_.idComplemento.trimmed());
                // The work table holds rows of several workstations and program instances. Without
                // this term a copy of the voucher prepared elsewhere could appear among the
                // printed rows, and with a key other than the fill's none would be found.
                s.Agregar("AUX_MV_CPTE", "USUARIO", pcu);
            }
            Elegir(tcl, "", id_);
            // Looks for a variant of each chosen layout whose name ends in 2: "Orden.rpt" is
            // looked up as "Orden2". Where none is found the layout already chosen stays.
            if (Igual(reporte_, "OT2")) {
                auto segundo = [](const QString& f) {
                    const QString base = QFileInfo(f).completeBaseName();
                    // An unset layout stays unset; otherwise the lookup would be for a form called
                    // just "2".
                    if (base.isEmpty()) return f;
                    const QString otro = ResolverFormulario(base + "2");
                    return otro.isEmpty() ? f : otro;
                };
                reporteActual_ = segundo(reporteActual_);
                for (auto& k : reportes_) k = segundo(k);
            }
        } else if (t == "OP") {
            s.Agregar("V_MV_CPTE", "TC", tc4);
            if (!p_.sinIdComprobante) s.Agregar("V_MV_CPTE", "IDCOMPROBANTE", id_);
            p_.camposOrden[0] = "+{V_Mv_CpteInsumos.Id}";
            Elegir(tcl, "", "");
        } else if (t == "PE") {
            p_.camposOrden[0].clear();
            Elegir("ParteConsumoPE", "", "");
        } else if (t == "IR") {
            s.Agregar("V_MV_STOCK", "TC", "IR");
            if (!p_.sinIdComprobante) s.Agregar("V_MV_STOCK", "IDCOMPROBANTE", id_);
            p_.camposOrden[0].clear();
            Elegir("IR-OC", "", "");
        } else if (EnLista(t, {"PEC", "PECO", "PEBA", "PEBR"})) {
            // Overrides whatever destination the caller gave, and Destino() then takes the code as
            // explicit.
            if (t == "PEC" && Igual(destinoDefault_, "Impresora")) p_.codigoDestino = MotorReportes::DestinoImpresora;
            s.Agregar("V_MV_CPTE", "IDCOMPROBANTE", id_);
            // These types are not stored under their own code: each one is another layout of a PE
            // voucher, so the rows are looked up as PE.
            s.Agregar("V_MV_CPTE", "TC", "PE");
            Elegir(t == "PEC" ? "COMANDA" : t == "PECO" ? "COMANDA_COCINA" : t == "PEBA" ? "COMANDA_BAR" : "COMANDA_BAR2", "", "");
        } else if (t == "T3") {
            if (!p_.sinIdComprobante) {
                // Only emptied when the id is to be used; with sinIdComprobante the caller's
                // selection is all there is.
                s.Vaciar();
                s.Agregar("V_MV_CPTE", "TC", "OT");
                s.Agregar("V_MV_CPTE", "IDCOMPROBANTE", id_);
            }
            Elegir("RP_MV_3ros", p_.clave.pcUsuario, "");
        } else if (t == "LQ") {
            // Replaces the caller's selection in every case; the id belongs to an OT voucher,
            // whose rows this layout prints.
            s.Vaciar();
            s.Agregar("V_MV_CPTE", "IDCOMPROBANTE", id_);
            s.Agregar("V_MV_CPTE", "TC", "OT");
            Elegir("RP_Liq_Com", p_.clave.pcUsuario, "");
        } else if (EnLista(t, {"STK5", "STK7"})) {
            if (!Igual(reporteActual_, "STK5CLIENTE")) Elegir(tcl, "", "");
        } else if (t == "OPG") {
            s.Vaciar();
            s.Agregar("V_MV_CPTE", "TC", tc4);
            // Read before Elegir() runs, because reporteActual_ still holds the report that was
            // asked for and Elegir() overwrites it.
            if (!EsCertificado(reporteActual_)) {
                Elegir(tcl, "", "");
                if (!p_.sinIdComprobante) {
                    s.Agregar("V_MV_CPTE", "IDCOMPROBANTE", id_);
                    s.Agregar("AUX_MV_CPTE", "USUARIO", pcu);
                }
            } else {
                // A withholding certificate prints with its own layout.
                if (!p_.sinIdComprobante) s.Agregar("V_MV_CPTE", "IDCOMPROBANTE", id_);
                Elegir(reporteActual_, "", "");
            }
        } else if (EnLista(t, {"PG", "PGFP"})) {
            s.Vaciar();
            // The payment layout selects from the work table alone, while a certificate selects
            // the stored voucher and needs no prepared rows.
            if (!EsCertificado(reporteActual_)) {
                s.Agregar("AUX_MV_CPTE", "TC", tc4);
                s.Agregar("AUX_MV_CPTE", "USUARIO", pcu);
                if (!p_.sinIdComprobante) {
                    s.Agregar("AUX_MV_CPTE", "IDCOMPROBANTE", id_);
                    s.Agregar("AUX_MV_CPTE", "IDCOMPLEMENTO", p_.idComplemento.trimmed());
                }
                Elegir("LiqOPG", "", "");
            } else {
                s.Agregar("V_MV_CPTE", "TC", tc4);
                if (!p_.sinIdComprobante) s.Agregar("V_MV_CPTE", "IDCOMPROBANTE", id_);
                Elegir(reporteActual_, "", "");
            }
        } else if (EnLista(t, {"CB", "CBCT", "CBFP"})) {
            // Throws away the caller's sort fields, not just the first one, and leaves a single
            // empty entry.
            p_.camposOrden = QStringList{QString()};
            s.Agregar("AUX_MV_CPTE", "TC", tc4);
            s.Agregar("AUX_MV_CPTE", "IDCOMPROBANTE", id_);
            s.Agregar("AUX_MV_CPTE", "IDCOMPLEMENTO", p_.idComplemento.trimmed());
            s.Agregar("AUX_MV_CPTE", "USUARIO", pcu);
            Elegir(tcl, "", "");
        } else if (t == "AUTOT") {
            s.Agregar("V_MV_CPTE", "TC", "OT");
            if (!p_.sinIdComprobante) {
                s.Agregar("V_MV_CPTE", "IDCOMPROBANTE", id_);
                s.Agregar("V_MV_CPTE", "IDCOMPLEMENTO", p_.idComplemento.trimmed());
                s.Agregar("AUX_MV_CPTE", "USUARIO", pcu);
            }
            p_.camposOrden[0] = "+{Aux_Mv_Cpte.ID}";
            Elegir("AutOT", "", "");
            // All copies use the one chosen layout, whatever NombreReporte gave for each copy.
            for (auto& k : reportes_) k = reporteActual_;
        } else if (EnLista(t, {"RMC", "OC", "FCC", "NCC", "LNCC", "NCCP", "NDC", "LNDC", "FPC", "LQCO"})) {
            // Purchase vouchers live in C_MV_CPTE and are matched by the plain type code, not by
            // the four-position form used for sales.
            Elegir(tcl, "", "");
            s.Agregar("C_MV_CPTE", "IDCOMPROBANTE", id_);
            s.Agregar("C_MV_CPTE", "TC", tc_);
        }
    }

    // Builds the footer line that tells how the customer paid, followed by the configured legend.
    void PieDePagos() {
        const DetallePagos d = DetallePagosComprobante(c_, tc_, p_.idComprobante);
        QString suPago = "Su pago: ";
        // With no description for any means of payment there is nothing for the label to
        // introduce.
        if ((d.descEfectivo.trimmed() + d.descTarjeta.trimmed() + d.descOtros.trimmed() + d.descCheque.trimmed()).isEmpty())
            suPago.clear();
        QString leyenda = QString(Cfg("LEYENDACOMPROBANTES")).trimmed();
        if (!leyenda.isEmpty()) {
            // When the amounts add up to zero the label goes and the legend prints bare. Otherwise
            // it is set apart behind the payments: "Gracias" becomes 22 blanks and "-> (Gracias)".
            if ((d.efectivo + d.tarjeta + d.otros + d.cheque).EsCero()) suPago.clear();
            else leyenda = QString(22, ' ') + "-> (" + leyenda + ")";
        }
        // As money, as every amount the customer reads ("12.345,67"). The
        // means are paid in pesos: beside a total in another currency each
        // amount names its own ("$ 100,00").
        const QString moneda =
            c_.Escalar("SELECT MONEDA FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?", {tc_, id_}).toString().trimmed();
        // An empty currency, "0" and "1" print amounts without a sign, so 100 reads "100,00"; any
        // other code gives "$ 100,00".
        const QString signo = moneda.isEmpty() || moneda == "0" || moneda == "1" ? QString() : QString("$ ");
        auto A = [&](const Moneda& m) -> QString {
            // A means that was not used prints nothing instead of "0,00".
            if (m.EsCero()) return QString();
            return signo + FmtMoneda(m.TextoSql(), 2, true);
        };
        // A blank after every amount: the other means' amount never runs
        // into the cheques' description ("OTROS 50 CHEQUE 20").
        Agregar(Formula("PieDePagina", suPago + d.descEfectivo + " " + A(d.efectivo) + " " + d.descTarjeta + " " +
                                           A(d.tarjeta) + " " + d.descOtros + " " + A(d.otros) + " " + d.descCheque +
                                           " " + A(d.cheque) + leyenda));
    }

    // Turns the requested or configured destination into the engine's. Returns false only when the
    // job needs a printer and the operator chose none.
    bool Destino() {
        int codigo = p_.codigoDestino;
        // -1 leaves the choice to the configuration. Texts not listed here, such as "Selectivo",
        // give 0, and Imprimir() deals with some of them afterwards.
        if (codigo == -1) {
            if (Igual(destinoDefault_, "Pantalla") || Igual(destinoDefault_, "Ninguno")) codigo = MotorReportes::DestinoVentana;
            else if (Igual(destinoDefault_, "Impresora")) codigo = MotorReportes::DestinoImpresora;
            else if (Igual(destinoDefault_, "E-M@ail")) codigo = DestinoCorreo;
            else codigo = 0;
        }
        // Keeps the code as asked, so that mail can still be told from PDF once the engine has
        // been set to PDF for both.
        r_.destino = codigo;
        auto* qt = dynamic_cast<MotorReportesQt*>(&gReporte());
        if (codigo == DestinoCorreo || codigo == MotorReportes::DestinoPdf) {
            gReporte().Destino = MotorReportes::DestinoPdf;
            // A mail job gets a private temporary file named by type and id, such as
            // FC_000100000123A.pdf. A plain PDF job keeps the file name the engine already had.
            if (qt && codigo == DestinoCorreo)
                qt->ArchivoPdf = Carpetas::TemporalPrivada() + tc_ + "_" + id_ + ".pdf";
        } else {
            gReporte().Destino = codigo;
        }
        if (gReporte().Destino == MotorReportes::DestinoImpresora) return FijarImpresora(impresora_);
        return true;
    }

    // The printer text "name|port" as the engine's printer; an unknown name is
    // reported and another one asked for.
    bool FijarImpresora(const QString& texto) {
        QString nombre = texto.trimmed();
        // "Caja|LPT1" gives "Caja"; a text without a bar is taken whole.
        const int p = int(nombre.indexOf('|'));
        if (p >= 0) nombre = nombre.left(p).trimmed();
        // The match is exact, upper and lower case included. An empty name skips the check and
        // goes to the engine as it is.
        if (!nombre.isEmpty() && !QPrinterInfo::availablePrinterNames().contains(nombre)) {
            MsgBox("La impresora " + nombre + " no está instalada en este equipo. Elija la impresora.",
                   Estilo::Exclamacion | Estilo::SoloAceptar, "Atención");
            nombre = Selector()(nombre);
            if (nombre.isEmpty()) {
                r_.motivo = "No se eligio impresora";
                return false;
            }
        }
        // Remembered because ImpresorasPorRubro() changes the engine's printer and Copias() has to
        // bring this one back.
        impresoraElegida_ = nombre;
        if (auto* qt = dynamic_cast<MotorReportesQt*>(&gReporte())) qt->NombreImpresora = nombre;
        return true;
    }

    // Resource and absolute paths are tested directly; any other name counts as present when
    // ResolverFormulario can find it.
    bool Existe(const QString& archivo) const {
        if (archivo.isEmpty()) return false;
        if (archivo.startsWith(":/") || archivo.startsWith('/')) return QFileInfo::exists(archivo);
        return !ResolverFormulario(archivo).isEmpty();
    }

    // Tells the operator and marks the result as told. It does not stop the job: the remaining
    // copies are still tried, and the last missing name is the one kept.
    void FaltaFormulario(const QString& archivo) {
        MsgBox("No se encuentra el Formulario " + archivo, Estilo::Informacion | Estilo::SoloAceptar, "Atención");
        r_.motivo = "No se encuentra el Formulario " + archivo;
        r_.avisado = true;
    }

    // The subreports a kind of print hands the engine, "S1|S2|S3".
    // One named layout prints purchases (NCCP aside) with theirs, and nothing
    // else with any.
    QString Subreportes() {
        // The middle place is left empty on purpose: the bars hold the position, so the second
        // name stays in third place. This test precedes the single-layout one because these types
        // keep their subreports there too.
        if (EnLista(tc_, {"RMC", "OC", "FCC", "NCC", "LNCC", "NDC", "LNDC", "FPC"}) || (!unSoloFormulario_ && Igual(tc_, "NCCP")))
            return "RP_CPTESER||RP_CpteObs";
        if (unSoloFormulario_ || EsCertificado(reporte_)) return QString();
        if (EnLista(tc_, {"OPG", "PG"}))
            return Cfg("ImpresionPagosConSubReporte").compare("SI", Qt::CaseInsensitive) == 0 ? "OPGSR" : "";
        if (Igual(tc_, "OP")) return "opSub";
        return QString();
    }

    // Hands one layout to the engine with the common formulas plus this copy's own. impreso is
    // only ever raised here, so one accepted layout is enough and a later refusal does not lower
    // it.
    bool Imprimir(const QString& archivo, const QStringList& extra, const Seleccion& sel) {
        QStringList f = formulas_;
        for (const QString& x : extra)
            if (!x.isEmpty()) f << x;
        r_.seleccion = sel.Sql();
        r_.valoresSeleccion = sel.Valores();
        r_.subreportes = Subreportes();
        const bool ok = gReporte().Imprimir(archivo, f, r_.seleccion, r_.valoresSeleccion, r_.subreportes);
        if (ok) r_.impreso = true;
        return ok;
    }

    // Electronic layouts reuse the usual formula names for other contents: Localidad carries the
    // gross income registration, Direccion the start of activities, Encabezado the address and
    // CodigoPostal the copy legend. With a single layout that legend is empty, since only Copias()
    // sets it.
    QStringList FormulasElectronicas(bool blancoFinal) const {
        return {"NombreEmpresa='" + QString(empresa_.nombre).replace("'", "''") + "'",
                "Localidad='Ingresos Brutos: " + QString(empresa_.ingresosBrutos).replace("'", "''") + "'",
                "Direccion='Inicio de Actividades: " + QString(empresa_.inicioActividades).replace("'", "''") + "'",
                "Encabezado='" + QString(domicilio_).replace("'", "''") + "'",
                "CodigoPostal='" + leyenda_ + "'" + (blancoFinal ? " " : "")};
    }

    QStringList FormulasCabecera() const {
        QStringList f{Formula("Empresa", Cfg("Nombre"))};
        f += encabezados_;
        return f;
    }

    // Prints copy by copy. A missing layout costs its own copy only, and a zero or negative count
    // never enters the loop.
    void Copias() {
        int indice = 0;
        QString ultimo;
        for (int copia = 1; copia <= copias_; ++copia) {
            // Each copy goes to the voucher type's printer again (an order
            // note's rule may have named another).
            if (gReporte().Destino == MotorReportes::DestinoImpresora)
                if (auto* qt = dynamic_cast<MotorReportesQt*>(&gReporte())) qt->NombreImpresora = impresoraElegida_;
            // There are four layouts, so later copies stay on the last one: six copies use 1, 2,
            // 3, 4, 4, 4.
            indice = std::min(indice + 1, 4);
            const QString archivo = reportes_[indice - 1];
            // The preview shows each layout once, however many copies use it.
            const bool repetida = !EnLista(tc_, {"T3", "LQ"}) && gReporte().Destino == MotorReportes::DestinoVentana &&
                                  !ultimo.isEmpty() && archivo == ultimo;
            // Updated before any continue, so the next copy is always compared with the one just
            // before it.
            ultimo = archivo;
            if (!Existe(archivo)) {
                FaltaFormulario(archivo);
                continue;
            }
            if (repetida) continue;
            if (EnLista(tc_, {"T3", "LQ"})) {
                Imprimir(archivo, FormulasCabecera(), p_.seleccion);
            } else if (EnLista(tc_, {"RMC", "OC", "FCC", "NCCP", "NCC", "LNCC", "NDC", "LNDC", "FPC"})) {
                Imprimir(archivo, {}, p_.seleccion);
            } else if (EsCertificado(reporte_) || Igual(reporte_, "STK5CLIENTE")) {
                // Uses the layout chosen by the report's own name, not the one assigned to this
                // copy.
                Imprimir(reporteActual_, {}, p_.seleccion);
            } else if (EnLista(tc_, {"OPG", "PG", "OP"})) {
                Imprimir(archivo, {}, p_.seleccion);
            } else {
                // No branch changes the legend after the third copy, so a fourth and later ones
                // are also marked TRIPLICADO.
                if (copia == 1) leyenda_ = "ORIGINAL";
                else if (copia == 2) leyenda_ = "DUPLICADO";
                else if (copia == 3) leyenda_ = "TRIPLICADO";
                r_.leyendas << leyenda_;
                if (esElectronico_) {
                    Imprimir(archivo, FormulasElectronicas(true), p_.seleccion);
                } else {
                    Imprimir(archivo, {Formula("Encabezado", leyenda_)}, p_.seleccion);
                    // Runs inside the copy loop, so the rule prints are repeated for each copy and
                    // carry that copy's legend.
                    if (Igual(tc_, "NP")) ImpresorasPorRubro(archivo);
                }
            }
            // Noted whether or not the engine accepted the layout: the list shows what was sent,
            // while impreso tells the outcome.
            r_.archivos << archivo;
        }
    }

    // Prints the named layout once, whatever the copy count says.
    void UnSoloFormulario() {
        // Has to be set before printing, because Subreportes() depends on it.
        unSoloFormulario_ = true;
        // When the name cannot be resolved it is kept as given, so Existe() can still accept a
        // resource or absolute path.
        const QString archivo = ResolverFormulario(p_.formulario).isEmpty() ? p_.formulario.trimmed()
                                                                            : ResolverFormulario(p_.formulario);
        if (!Existe(archivo)) {
            FaltaFormulario(p_.formulario.trimmed());
            return;
        }
        if (EnLista(tc_, {"T3", "LQ"})) Imprimir(archivo, FormulasCabecera(), p_.seleccion);
        else if (EnLista(tc_, {"RMC", "OC", "FCC", "NCC", "LNCC", "LNDC", "NDC", "FPC"})) Imprimir(archivo, {}, p_.seleccion);
        else if (EnLista(reporteActual_, {"RETIGAN", "RETIBR", "RETIVA", "STK5CLIENTE"})) Imprimir(reporteActual_, {}, p_.seleccion);
        else if (esElectronico_) Imprimir(archivo, FormulasElectronicas(false), p_.seleccion);
        else Imprimir(archivo, {}, p_.seleccion);
        r_.archivos << archivo;
    }

    // Order notes: one more print per item-group rule, on the rule's printer,
    // limited to the rule's articles. The rule's printer stays set until a
    // copy sets its own.
    void ImpresorasPorRubro(const QString& archivo) {
        // aux holds "item groups|business units", each side a comma-separated list; valor holds
        // the printer.
        struct Regla {
            QString aux, valor;
        };
        QList<Regla> reglas;
        for (auto rs = c_.AbrirRecordset("SELECT VALOR, VALORAUX FROM TA_CONFIGURACION WHERE "
                                         "SUBSTR(UPPER(CLAVE), 1, 14) = 'NPS_IMPRESION_' ORDER BY CLAVE");
             !rs->Fin(); rs->Siguiente())
            reglas << Regla{rs->Texto("VALORAUX").trimmed(), rs->Texto("VALOR").trimmed()};
        auto* qt = dynamic_cast<MotorReportesQt*>(&gReporte());
        for (const Regla& regla : reglas) {
            const int p = int(regla.aux.indexOf('|'));
            // A rule without a bar is skipped. "12,15|3" gives two groups and one unit, and "|3"
            // gives a unit alone.
            if (regla.aux.isEmpty() || p < 0) continue;
            QVariantList rubros, unidades;
            for (const QString& g : regla.aux.left(p).split(','))
                if (!g.trimmed().isEmpty()) rubros << Utilidades::FormatoCodigo(g.trimmed(), 4);
            for (const QString& u : regla.aux.mid(p + 1).split(','))
                if (!u.trimmed().isEmpty()) unidades << Utilidades::FormatoCodigo(u.trimmed(), 4);
            // With both lists empty the query would have no limit and the rule would reprint every
            // article of the note.
            if (rubros.isEmpty() && unidades.isEmpty()) continue;
            QString sql = "SELECT DISTINCT b.IDARTICULO FROM V_MV_CPTE a LEFT JOIN V_MV_CPTEINSUMOS b ON a.TC = b.TC "
                          "AND a.IDCOMPROBANTE = b.IDCOMPROBANTE AND a.IDCOMPLEMENTO = b.IDCOMPLEMENTO "
                          "LEFT JOIN V_MA_ARTICULOS c ON b.IDARTICULO = "
                          "c.IDARTICULO WHERE a.TC = ? AND a.IDCOMPROBANTE = ?";
            // Values must stay in the order of the placeholders: type and id first, then each list
            // as its condition is appended to the text.
            QVariantList valores{tc_, id_};
            auto en = [&](const QString& col, const QVariantList& lista) {
                QStringList m;
                for (const QVariant& v : lista) {
                    m << "?";
                    valores << v;
                }
                sql += " AND " + col + " IN (" + m.join(", ") + ")";
            };
            // With both lists filled both conditions apply, so an article must be in one of the
            // groups and the note in one of the units.
            if (!rubros.isEmpty()) en("c.IDRUBRO", rubros);
            if (!unidades.isEmpty()) en("a.UNEGOCIO", unidades);
            QVariantList articulos;
            // The left join gives an empty article for a note without items, and that must not
            // become a search value.
            for (auto rs = c_.AbrirRecordset(sql, valores); !rs->Fin(); rs->Siguiente())
                if (!rs->Texto("IDARTICULO").trimmed().isEmpty()) articulos << rs->Texto("IDARTICULO").trimmed();
            // No article falls under this rule, so its printer gets nothing, not even an empty
            // page.
            if (articulos.isEmpty()) continue;
            QString nombre = regla.valor;
            if (nombre.contains('|')) nombre = nombre.left(nombre.indexOf('|')).trimmed();
            if (qt) qt->NombreImpresora = nombre;
            // A copy, so one rule's articles do not narrow the next rule's print or the next
            // copy's.
            Seleccion sel = p_.seleccion;
            sel.Agregar("AUX_MV_CPTE", "IDARTICULO", articulos);
            Imprimir(archivo, {Formula("Encabezado", leyenda_)}, sel);
        }
    }

    ConexionDatos& c_;
    // Not const: it is this attempt's own copy of the request, and the steps write into it.
    PedidoImpresion& p_;
    ResultadoImpresion r_;
    // reporte_ keeps what was asked for, while reporteActual_ follows the layout chosen by
    // Elegir().
    QString tc_, id_, reporte_, reporteActual_, letra_, impresora_, impresoraElegida_, destinoDefault_, domicilio_,
        leyenda_;
    // Layouts for the first to the fourth copy; they stay empty when the type has no branch, and
    // an empty name counts as a missing form.
    QString reportes_[4];
    QStringList formulas_, encabezados_;
    DatosEmpresa empresa_;
    int copias_ = 0;
    bool esStock_ = false, esElectronico_ = false, unSoloFormulario_ = false;
};

} // namespace

// Repeats for as long as the operator answers Retry; there is no limit on attempts.
ResultadoImpresion ImprimirComprobante(ConexionDatos& c, PedidoImpresion pedido) {
    for (;;) {
        // Each try starts from the caller's request: a failed one may have
        // added selection terms to its copy.
        PedidoImpresion intento = pedido;
        // A new object for each try, because formulas collected by a failed one would otherwise be
        // added twice.
        Impresor i(c, intento);
        bool reintentar = false;
        ResultadoImpresion r = i.Ejecutar(&reintentar);
        if (!reintentar) return r;
    }
}

// Prepares the print rows and then prints them. If the fill fails nothing is printed, and the
// result carries the failed step, its message and whether the operator has already seen it.
ResultadoImpresion ReimprimirComprobanteVenta(ConexionDatos& c, const QString& tc, const QString& idComprobante,
                                              int codigoDestino, const ClaveImpresion& clave) {
    PedidoAuxiliar pa = PedidoDeComprobante(tc, idComprobante);
    // The same key must go to the fill and to the print, because the selection looks for rows
    // under it.
    pa.clave = clave;
    const ResultadoAuxiliar ra = GeneraAuxiliarComprobantes(c, pa);
    if (!ra.ok) {
        ResultadoImpresion r;
        r.motivo = "No se pudieron preparar los datos de impresion (" + ra.paso + "): " + ra.error;
        r.avisado = ra.avisado;
        return r;
    }
    PedidoImpresion pi;
    pi.tc = tc.trimmed();
    // Passed untrimmed, since the letter is taken by its position in the id.
    pi.idComprobante = idComprobante;
    pi.reporte = tc.trimmed();
    pi.codigoDestino = codigoDestino;
    pi.clave = clave;
    return ImprimirComprobante(c, pi);
}

// Replaces the hook for the whole process. Passing an empty function takes it away, and such jobs
// then end with the reason that the printer is not available.
void FijarImpresoraComandas(std::function<ResultadoComanda(const QString&, const QString&, const QString&)> impresora) {
    ImpresoraComandas() = std::move(impresora);
}

void FijarSelectorImpresora(std::function<QString(const QString&)> selector) {
    // An empty selector is ignored and the current one stays, because FijarImpresora() calls it
    // without testing it first.
    if (selector) Selector() = std::move(selector);
}

} // namespace Impresion
