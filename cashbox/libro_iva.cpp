/*
 * Keeps the boxes of one VAT-book voucher as texts, checks what was typed in them and makes net,
 * VAT and total agree. A single field table gives names, initial texts and tags, and the tags
 * decide which boxes are read as amounts and which are summed. Texts live in one map under
 * upper-case names, and sums parse them again on each use, so rounding done when a box is written
 * carries into later results. A changed amount leads either to a new split of the total or to the
 * net taken as balance; both finish by refreshing TOTAL2. Supplier and VAT-condition lookups go to
 * the database.
 */
#include "libro_iva.h"

#include "carga_configuracion.h"
#include "comun_caja.h"
#include "formatos.h"
#include "importe_tecleado.h"
#include "recordset.h"
#include "sesion.h"
#include "utilidades.h"

namespace caja {

namespace {

// The tag "Alicuotas" marks a rate and "Totalizadores" an amount that enters the sum; the other
// tags have no effect on the calculations here.
struct DefCampo {
    const char* campo;
    const char* tag;
    const char* inicial;
};

// The order matters: DatosValidos checks in this sequence and reports the first refusal. TOTAL and
// TOTAL2 carry no tag, which keeps them out of the sum they are compared with.
const DefCampo kCampos[] = {
    {"CuentaDesc", "V_TA_PROVEVENTUALES", ""},  {"CONDIVA", "TA_CONDIVA", ""},
    {"ivacuit", "", ""},                        {"AlicIva", "Alicuotas", "0"},
    {"ImporteIVA", "Totalizadores", "0"},       {"AlicIVARec", "Alicuotas", "0"},
    {"ImpIVARec", "Totalizadores", "0"},        {"AlicIVA2", "Alicuotas", "0"},
    {"ImpIVA2", "Totalizadores", "0"},          {"AlicIVA3", "Alicuotas", "0"},
    {"ImpIVA3", "Totalizadores", "0"},          {"ImpuestoInt", "Totalizadores", "0"},
    {"NetoGravado", "Totalizadores", "0"},      {"NetoNoGravado", "Totalizadores", "0"},
    {"PercepIVA", "Totalizadores", "0"},        {"PercepIb", "Totalizadores", "0"},
    {"TOTAL", "", "0"},                         {"TOTAL2", "", "0"},
    {"LIVA_TC", "", "FCC"},                     {"LIVA_SUC", "", ""},
    {"LIVA_NRO", "", ""},                       {"LIVA_LET", "", ""},
    {"FechaSubDiario", "FECHA", ""},
};

// An amount field starts as the dialog was designed, "0.00"; its check
// writes it again as the form writes every amount ("0,00").
QString Inicial(const DefCampo& d) {
    const QString t = QString::fromUtf8(d.inicial);
    return t == u"0" ? QStringLiteral("0.00") : t;
}

// Ignores case, as the text map does. Null for a name outside the table, so callers test it before
// use.
const DefCampo* Def(const QString& campo) {
    for (const DefCampo& d : kCampos)
        if (campo.compare(QLatin1String(d.campo), Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

// EsAlicuota repeats these four names in upper case, and CalcularNetoDesdeTotal pairs each with
// its VAT amount; a new rate has to be added in the three places.
const char* const kAlicuotas[] = {"AlicIva", "AlicIVARec", "AlicIVA2", "AlicIVA3"};
// The amounts beside the taxed net and its VAT.
const char* const kAjenos[] = {"ImpuestoInt", "NetoNoGravado", "PercepIVA", "PercepIb"};

LibroIva::Verificacion Falla(const QString& mensaje) {
    LibroIva::Verificacion v;
    v.ok = false;
    v.mensaje = mensaje;
    return v;
}

} // namespace

LibroIva::LibroIva() {
    for (const DefCampo& d : kCampos) textos_[QString(d.campo).toUpper()] = Inicial(d);
}

// Built once from the table and kept for the life of the program, so the returned reference stays
// valid.
const QStringList& LibroIva::Campos() {
    static const QStringList lista = [] {
        QStringList l;
        for (const DefCampo& d : kCampos) l << QString::fromUtf8(d.campo);
        return l;
    }();
    return lista;
}

QString LibroIva::Tag(const QString& campo) {
    const DefCampo* d = Def(campo);
    return d ? QString::fromUtf8(d->tag) : QString();
}

QString LibroIva::TextoInicial(const QString& campo) {
    const DefCampo* d = Def(campo);
    return d ? Inicial(*d) : QString();
}

// A name that was never set reads as an empty text.
QString LibroIva::Texto(const QString& campo) const { return textos_.value(campo.toUpper()); }
void LibroIva::Fijar(const QString& campo, const QString& texto) { textos_[campo.toUpper()] = texto; }

// Every amount box is checked (and rewritten) before a sum or a save uses
// it; a text still refused counts for nothing until it is corrected.
Moneda LibroIva::Valor(const QString& campo) const {
    return LeerImporteTecleado(Texto(campo), ReglaImporte{true, 4}).importe;
}
QString LibroIva::Formato(const Moneda& m) const { return TextoImporteLibro(m); }

QString TextoImporteLibro(const Moneda& m) { return TextoImporteCaja(m); }

// Amount boxes are parsed and rewritten first, then the checks by field name run. A text that
// cannot be read as an amount stays as typed, but a rate refused for its value has already been
// rewritten. Fields without a branch, such as LIVA_TC, pass as they are.
LibroIva::Verificacion LibroIva::ValidaCampo(const QString& campo) {
    const QString tag = Tag(campo);
    if (tag.compare("Alicuotas", Qt::CaseInsensitive) == 0 || tag.compare("Totalizadores", Qt::CaseInsensitive) == 0) {
        // Any sign (a rate's has its own message below) and up to four
        // decimals, written back with the configured ones: the box shows
        // the amount the book keeps.
        const ImporteLeido leido = LeerImporteTecleado(Texto(campo), ReglaImporte{true, 4});
        if (!leido) return Falla(leido.motivo);
        Fijar(campo, Formato(leido.importe));
    }
    const QString c = campo.toUpper();
    const QString t = Texto(campo);
    if (c == "FECHASUBDIARIO") {
        if (t.trimmed().isEmpty()) return Falla("Debe informar la fecha de Factura");
    } else if (c == "LIVA_SUC") {
        if (t.trimmed().isEmpty() || !EsNumero(t)) return Falla("Debe informar la sucursal del comprobante");
        Fijar(campo, FormatoCeros(t, 4));
    } else if (c == "LIVA_NRO") {
        if (t.trimmed().isEmpty()) return Falla("Debe informar el Numero del comprobante");
        if (!EsNumero(t)) return Falla("Debe informar un numero de comprobante");
        Fijar(campo, FormatoCeros(t, 8));
    } else if (c == "LIVA_LET") {
        if (t.isEmpty()) return Falla("Debe informar la letra del comprobante");
        // The length test is needed because contains() also accepts a run such as "BC" or an empty
        // text. Lower case passes and is kept: "a" stays "a".
        if (t.trimmed().size() != 1 || !QString("ABCEXRM").contains(t.trimmed(), Qt::CaseInsensitive))
            return Falla("La letra informada no es correcta!!! debe ser A,B,C,E,R,X o M");
    } else if (c == "CONDIVA") {
        if (t.trimmed().isEmpty()) return Falla(QString::fromUtf8("Debe ingresar una condición de iva."));
        // A failure of the lookup becomes a refusal with its text, so the form handles it like any
        // other invalid field.
        try {
            const auto d = DescripcionCondicion(t);
            if (!d) return Falla(QString::fromUtf8("La condición ingresada no es válida."));
            Verificacion v;
            v.conDescripcion = true;
            v.descripcionCondicion = *d;
            return v;
        } catch (const std::exception& e) {
            return Falla(QString::fromUtf8(e.what()));
        }
    } else if (EsAlicuota(campo)) {
        // Reads the box after the rewrite above, so the rate judged is the one now shown.
        const QString falla = FallaAlicuota(Valor(campo));
        if (!falla.isEmpty()) return Falla(falla);
    } else if (c == "IVACUIT") {
        if (t.trimmed().isEmpty()) return Falla("Debe ingresar un C.U.I.T.");
        try {
            if (!ValidaCuit(t, "   1")) return Falla("C.U.I.T. incorrecto.");
        } catch (const std::exception& e) {
            return Falla(QString::fromUtf8(e.what()));
        }
    } else if (c == "TOTAL2") {
        // TOTAL2 has no amount tag, so the rewrite at the top passes it by and it is formatted
        // here.
        Fijar(campo, Formato(Valor(campo)));
    }
    return {};
}

// An empty result means every field passed. Otherwise it gives the first refused field with its
// reason; fields before it may already have been rewritten, later ones are untouched. It does not
// compare the totals.
std::optional<std::pair<QString, LibroIva::Verificacion>> LibroIva::DatosValidos() {
    for (const QString& campo : Campos()) {
        const Verificacion v = ValidaCampo(campo);
        if (!v.ok) return std::make_pair(campo, v);
    }
    return std::nullopt;
}

bool LibroIva::EsAlicuota(const QString& campo) {
    const QString c = campo.toUpper();
    return c == "ALICIVA" || c == "ALICIVAREC" || c == "ALICIVA2" || c == "ALICIVA3";
}

// Returns the reason for a refusal, empty when the rate is admitted. Both 0 and 100 are within the
// range.
QString LibroIva::FallaAlicuota(const Moneda& v) {
    if (v < Moneda() || v > Moneda::DesdeEntero(100))
        return "Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100";
    // Zero skips the check against the configured rates, so a rate box not in use is accepted.
    if (!v.EsCero() && !EsAlicuotaIVA(v.ADouble())) return QString::fromUtf8("Alicuota de IVA no habilitada en configuración");
    return {};
}

// Parses the texts directly instead of calling Valor, which would turn an unreadable rate into
// zero and let it pass as unused. Nothing is rewritten.
bool LibroIva::AlicuotasAdmitidas() const {
    for (const char* a : kAlicuotas) {
        const ImporteLeido leido = LeerImporteTecleado(Texto(a), ReglaImporte{true, 4});
        if (!leido || !FallaAlicuota(leido.importe).isEmpty()) return false;
    }
    return true;
}

// Example: TOTAL 1310, PercepIb 100 and AlicIva 21 leave 1210 to split; 1210 / 1,21 gives a net of
// 1000 and a VAT of 210.
void LibroIva::CalcularNetoDesdeTotal() {
    // A rate the book refuses splits nothing: what the boxes show stays.
    if (!AlicuotasAdmitidas()) return;
    // What the VAT is charged on is the total less the taxes and untaxed
    // amounts beside it, so the perceptions never hide in the net. It is
    // divided by 1 plus the rates' hundredth part exactly (10,5 % is
    // 1,105). Each VAT amount is written as its box shows it and the net
    // takes what they leave, so the boxes add up to the total at any rate.
    Moneda ajenos;
    for (const char* a : kAjenos) ajenos += Valor(a);
    // Formatting and reading back brings the total to the decimals the boxes show, the same
    // precision VerificarTotales compares at.
    const Moneda total = LeerImporteTecleado(Formato(Valor("TOTAL")), ReglaImporte{true, 4}).importe - ajenos;
    Moneda tasas;
    for (const char* a : kAlicuotas) tasas += Valor(a);
    const Moneda cien = Moneda::DesdeEntero(100);
    // The rates are added because they all apply to the same net: 21 and 10,5 give 1,315. The
    // check at the start excludes negative rates, so the divisor is never below 1.
    const Moneda factor = Moneda::DesdeEntero(1) + tasas.Dividir(cien, Redondeo::MitadPar);
    const Moneda neto = total.Dividir(factor, Redondeo::MitadPar);
    const std::pair<const char*, const char*> pares[] = {
        {"AlicIva", "ImporteIVA"}, {"AlicIVARec", "ImpIVARec"}, {"AlicIVA2", "ImpIVA2"}, {"AlicIVA3", "ImpIVA3"}};
    Moneda ivas;
    for (const auto& [tasa, importe] : pares) {
        Fijar(importe, Formato(neto.Multiplicar(Valor(tasa), Redondeo::MitadPar).Dividir(cien, Redondeo::MitadPar)));
        // Adds the amount as read back from the box, not the unrounded product. With two decimals,
        // a total of 100 at 21 % has a VAT of about 17,3554, shown as 17,36, and the net becomes
        // 82,64 rather than a separately rounded figure.
        ivas += Valor(importe);
    }
    Fijar("NetoGravado", Formato(total - ivas));
    VerificarTotales();
}

void LibroIva::ImporteCambiado(const QString& campo) {
    // A tax or untaxed amount changed under a split in force: split again,
    // so the VAT stays its rate of the net. A VAT amount or a net typed by
    // hand is the operator's own: the net balances it.
    bool ajeno = false;
    for (const char* a : kAjenos) ajeno = ajeno || campo.compare(QLatin1String(a), Qt::CaseInsensitive) == 0;
    Moneda tasas;
    for (const char* a : kAlicuotas) tasas += Valor(a);
    // The rates are tested here as well because CalcularNetoDesdeTotal returns without touching
    // anything when one is refused; the net then still has to absorb the change as balance.
    if (ajeno && !tasas.EsCero() && AlicuotasAdmitidas()) CalcularNetoDesdeTotal();
    else NetoComoSaldo();
}

// Takes the net as TOTAL less the other summed amounts: 1310 with a VAT of 210 and a perception of
// 100 leaves 1000. It goes negative when those amounts exceed the total. The old net is skipped,
// or it would be subtracted from its own replacement.
void LibroIva::NetoComoSaldo() {
    Moneda otros;
    for (const QString& campo : Campos())
        if (Tag(campo) == "Totalizadores" && campo.compare("NetoGravado", Qt::CaseInsensitive) != 0) otros += Valor(campo);
    Fijar("NetoGravado", Formato(Valor("TOTAL") - otros));
    VerificarTotales();
}

// Rewrites TOTAL2 with the sum and compares both amounts as formatted, so a difference beyond the
// shown decimals does not count. verificados_ records that the check ran, not that the totals
// matched.
bool LibroIva::VerificarTotales() {
    Moneda suma;
    for (const QString& campo : Campos())
        if (Tag(campo) == "Totalizadores") suma += Valor(campo);
    Fijar("TOTAL2", Formato(suma));
    verificados_ = true;
    return Formato(Valor("TOTAL")) == Formato(suma);
}

// Compares the texts of the boxes, not their amounts: "100" and "100,00" are different here.
bool LibroIva::TotalesIguales() const { return Texto("TOTAL").compare(Texto("TOTAL2"), Qt::CaseInsensitive) == 0; }

// Copies the texts as they stand, with no check or conversion, so what is handed over is whatever
// the earlier checks and calculations left in the boxes.
DatosLibroIva LibroIva::Datos() const {
    DatosLibroIva d;
    d.CuentaDesc = Texto("CuentaDesc");
    d.CONDIVA = Texto("CONDIVA");
    d.ivacuit = Texto("ivacuit");
    d.LIVA_TC = Texto("LIVA_TC");
    d.LIVA_SUC = Texto("LIVA_SUC");
    d.LIVA_NRO = Texto("LIVA_NRO");
    d.LIVA_LET = Texto("LIVA_LET");
    d.FechaSubDiario = Texto("FechaSubDiario");
    d.AlicIva = Texto("AlicIva");
    d.ImporteIVA = Texto("ImporteIVA");
    d.AlicIVARec = Texto("AlicIVARec");
    d.ImpIVARec = Texto("ImpIVARec");
    d.AlicIVA2 = Texto("AlicIVA2");
    d.ImpIVA2 = Texto("ImpIVA2");
    d.AlicIVA3 = Texto("AlicIVA3");
    d.ImpIVA3 = Texto("ImpIVA3");
    d.ImpuestoInt = Texto("ImpuestoInt");
    d.NetoGravado = Texto("NetoGravado");
    d.NetoNoGravado = Texto("NetoNoGravado");
    d.PercepIVA = Texto("PercepIVA");
    d.PercepIb = Texto("PercepIb");
    d.TOTAL = Texto("TOTAL");
    d.TOTAL2 = Texto("TOTAL2");
    return d;
}

// An id that is not a whole number gives no supplier without querying. The boxes are not filled
// here; that is left to the caller.
std::optional<LibroIva::Proveedor> LibroIva::BuscarProveedor(const QString& id) {
    bool ok = false;
    const qlonglong n = id.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    auto rs = gConexion().AbrirRecordset("SELECT NOMBRE, CONDIVA, CUIT FROM V_TA_PROVEVENTUALES WHERE ID = ?", {n});
    if (rs->Fin()) return std::nullopt;
    return Proveedor{rs->Texto("NOMBRE"), rs->Texto("CONDIVA").trimmed(), rs->Texto("CUIT").trimmed()};
}

// The code is formatted only for the query; the CONDIVA box keeps what was typed. Blank and
// unknown codes both give no value, which differs from a row whose description is empty.
std::optional<QString> LibroIva::DescripcionCondicion(const QString& codigo) {
    if (codigo.trimmed().isEmpty()) return std::nullopt;
    auto rs = gConexion().AbrirRecordset("SELECT DESCRIPCION FROM TA_CONDIVA WHERE CODIGO = ?",
                                         {Utilidades::FormatoCodigo(codigo.trimmed(), 4)});
    if (rs->Fin()) return std::nullopt;
    return rs->Texto("DESCRIPCION");
}

} // namespace caja
