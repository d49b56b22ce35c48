// Amount arithmetic of the totals record: VAT by rate and by letter,
// discounts, the VAT surcharge, the perception share per line, currency
// conversion and the removal of the card-surcharge line.

#include "totales.h"

#include "cotizaciones.h"
#include "conexiondatos.h"
#include "dialogos.h"
#include "errores.h"
#include "formatos.h"
#include "recordset.h"
#include "registro_errores.h"
#include "scripts_bd.h"
#include "utilidades.h"

#include <QDateTime>
#include <QLocale>
#include <mutex>
#include <stdexcept>

namespace {

// Surrounding spaces and letter case don't count, so " b" equals "B"; letters and account codes
// below are compared this way.
bool Igual(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// A function-local static is built on first call, so a factory can be installed even from another
// file's static initialiser.
FabricaDialogoTotales& Fabrica() {
    static FabricaDialogoTotales f;
    return f;
}

} // namespace

void InstalarFabricaDialogoTotales(FabricaDialogoTotales fabrica) { Fabrica() = std::move(fabrica); }

std::unique_ptr<DialogoTotales> CrearDialogoTotales() {
    if (Fabrica()) return Fabrica()();
    return std::make_unique<DialogoTotales>();
}

namespace Totales {

// Ties round to the even neighbour. Amounts worked out in double below come back to Moneda through
// here, which keeps their rounding alike.
Moneda ADinero(double d) { return Moneda::DesdeDouble(d, Redondeo::MitadPar); }

Moneda Producto(Moneda a, Moneda b) { return a.Multiplicar(b, Redondeo::MitadPar); }

// The value -3 is a marker, not a count of decimals: it bypasses FmtMoneda and its rounding.
QString Formato(Moneda m, int decimales) {
    if (decimales == -3) return TextoDinero(m); // the text as computed
    return FmtMoneda(m.TextoSql(), decimales, false);
}

// Rounds by way of text: the amount is formatted and parsed back, so the result is the very figure
// Formato would show.
Moneda Redondeado(Moneda m, int decimales) { return Utilidades::TextoAMoneda(Formato(m, decimales)); }

QString TextoDinero(Moneda m) {
    QString t = m.Texto(4);
    // Only a text with a decimal point loses zeros; without this test "100" would shrink to "1".
    // "12.5000" becomes "12.5", and "12.0000" becomes "12." and then "12".
    if (t.contains('.')) {
        while (t.endsWith('0')) t.chop(1);
        if (t.endsWith('.')) t.chop(1);
    }
    // A tiny negative amount can round to "-0.0000", which the trimming above leaves as "-0".
    if (t == "-0") t = "0";
    return t.replace('.', QLocale().decimalPoint());
}

// Fifteen significant digits hide binary noise: 0.1 + 0.2 reads 0.3, not 0.30000000000000004. From
// 1e15 up, the 'g' format switches to exponent notation.
QString TextoDoble(double d) { return QString::number(d, 'g', 15).replace('.', QLocale().decimalPoint()); }

QDate DiaDeTexto(const QString& texto) {
    const QString t = texto.trimmed();
    // Drops a time part after either a space or an ISO "T": "2026-03-07T10:00" leaves
    // "2026-03-07".
    const QString dia = t.section(' ', 0, 0).section('T', 0, 0);
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd", "dd/MM/yy", "d/M/yy", "dd-MM-yyyy"}) {
        QDate d = QDate::fromString(dia, f);
        if (d.isValid()) {
            // Qt reads a two-digit year as 19xx. Years below 1950 move up a century, so "07/03/26"
            // gives 2026 while "07/03/75" stays 1975. Formats with four-digit years don't end in
            // "/yy" and are left alone.
            if (QString(f).endsWith("/yy") && d.year() < 1950) d = d.addYears(100);
            return d;
        }
    }
    return QDate();
}

} // namespace Totales

using namespace Totales;

// The dialog is created on first use and then kept by this record. The caller gets a borrowed
// pointer and must not delete it.
DialogoTotales* clsTotales::Dialogo() {
    if (!FrmMvVTotales) FrmMvVTotales = CrearDialogoTotales();
    return FrmMvVTotales.get();
}

// A rate of 0 means "use gAlicIVA", so a zero-rated amount can't be asked for here. The result is
// an unrounded double.
double clsTotales::ImporteIVA(Moneda Importe, double TasaIVA) const {
    const double tasa = TasaIVA != 0 ? TasaIVA : gAlicIVA;
    return Importe.ADouble() * tasa / 100;
}

Moneda clsTotales::ImporteConIva(Moneda Importe, double Alic) { return Importe + ADinero(Importe.ADouble() * Alic / 100); }

// Takes the VAT out of a final price: 1210 at 21 is 1210 / 1.21 = 1000. A zero rate returns the
// amount untouched, with no trip through double.
Moneda clsTotales::ImporteSinAlicIva(Moneda Importe, double Alic) {
    if (Alic == 0) return Importe;
    return ADinero(Importe.ADouble() / (Alic / 100 + 1));
}

// Only letter B gets VAT added; C, like the rest, comes back as given. A rate of 0 falls back to
// gAlicIVA.
Moneda clsTotales::ImporteConIvaSegunLetra(Moneda Importe, const QString& Letra, bool Exento,
                                           bool ClienteExentoIVA, double Alic) const {
    const double tasa = Alic != 0 ? Alic : gAlicIVA;
    // An exempt amount bears no VAT, as ImporteSinIvaSegunLetra takes none out of it.
    if (Igual(Letra, "B") && !Exento && !ClienteExentoIVA) return ImporteConIva(Importe, tasa);
    return Importe;
}

// Letra is also an output: with mPreciosFinales set, a letter other than B or C is rewritten to
// "B" for the caller. An "A" amount of 1210 at 21 then returns 1000, provided it is not exempt and
// mPreciosFinalesNeto is off.
Moneda clsTotales::ImporteSinIvaSegunLetra(Moneda Importe, QString& Letra, bool Exento, bool ClienteExento,
                                           double Alic) {
    // Must stay ahead of the read of gAlicIVA on the next line.
    VerAlicIVA();
    const double tasa = Alic != 0 ? Alic : gAlicIVA;
    const bool bc = Igual(Letra, "B") || Igual(Letra, "C");
    if (!bc && mPreciosFinales) Letra = "B";
    const bool bcAhora = Igual(Letra, "B") || Igual(Letra, "C");
    // An exempt customer keeps the full amount, unless mPreciosFinales is set; Exento and
    // mPreciosFinalesNeto each prevent the removal outright.
    if (bcAhora && !Exento && !mPreciosFinalesNeto && (!ClienteExento || mPreciosFinales))
        return ImporteSinAlicIva(Importe, tasa);
    return Importe;
}

Moneda clsTotales::ImportePorcentajeDto(Moneda Importe, double PorcDto) {
    if (PorcDto == 0 || Importe.EsCero()) return Moneda();
    return ADinero(Importe.ADouble() * PorcDto / 100);
}

// Subtracts the same rounded figure ImportePorcentajeDto returns, so discount and remainder add up
// exactly to Importe.
Moneda clsTotales::ImporteMenosPorcDto(Moneda Importe, double PorcDto) {
    if (PorcDto == 0 || Importe.EsCero()) return Importe;
    return Importe - ADinero(Importe.ADouble() * PorcDto / 100);
}

// Depends on pCondicionIVA having been set on the dialog: values other than exactly "2" or "6"
// give zero. A positive AlicuotaIREC wins over gAlicIvaRec.
Moneda clsTotales::ImporteIVAREC(Moneda Importe, Moneda AlicuotaIREC) {
    const QString condicion = Dialogo()->pCondicionIVA;
    if (condicion != "2" && condicion != "6") return Moneda();
    if (AlicuotaIREC > Moneda()) return ADinero(Producto(Importe, AlicuotaIREC).ADouble() / 100);
    return ADinero(Importe.ADouble() * gAlicIvaRec / 100);
}

// Splits the perceptions and the withholding evenly per line, whatever each line's amount. A sum
// of 300 over two lines in the first grid and one in the second gives 100.
Moneda clsTotales::ImporteProporcionalPercep(const GrillaLineas& MSFlexGrid1, const GrillaLineas& MSFlexGrid2,
                                             const GrillaLineas& MSFlexGrid3) const {
    Moneda suma = mPercepcionOTRAS;
    suma += mPercepcionIVA;
    suma += mPercepcionIBrutos;
    suma += mRetencionGanancias;
    suma += mPercepcionGanancias;
    if (suma.EsCero()) return Moneda();
    float lineas = 0;
    auto contar = [&](const GrillaLineas& g, int columna) {
        // Row 0 is skipped, and only rows with a positive amount count, so blanked rows take no
        // share.
        for (int f = 1; f < g.Rows(); ++f)
            if (Utilidades::TextoAMoneda(g.TextMatrix(f, columna)) > Moneda()) lineas += 1;
    };
    contar(MSFlexGrid1, 4);
    contar(MSFlexGrid2, 18);
    contar(MSFlexGrid3, 2);
    // Guards the division below when no line carries an amount.
    if (lineas == 0) return Moneda();
    return ADinero(suma.ADouble() / lineas);
}

// The -1 asks the full overload to look the rate up; the rate, id and date it finds are discarded.
Moneda clsTotales::ImporteMoneda(Moneda Importe, bool& lHayError, const QString& Moneda_) {
    Moneda cotizacion = Moneda::DesdeEntero(-1);
    int id = 0;
    QString fecha;
    return ImporteMoneda(Importe, lHayError, Moneda_, cotizacion, id, fecha);
}

void clsTotales::AvisoSinCotizacion(const QString& moneda, const QString& fecha) {
    const QString descripcion = Utilidades::ValorNoNulo(c_.Escalar(
        "SELECT DESCRIPCION FROM TA_MONEDAS WHERE CODIGO = ?", {Utilidades::FormatoCodigo(moneda.trimmed(), 4)}));
    MsgBox(QString::fromUtf8("No se ha informado la cotización de ") + descripcion + ", para el dia " + fecha +
               " por favor carguelo y vuelvalo a intentar!!!",
           Estilo::Critico, "Aviso al operador!!!");
}

// Returns nullopt for a recorded rate of zero or less as well as for a missing one, so callers
// must test the result before pricing. With callar set, no message is shown.
std::optional<Moneda> clsTotales::CotizacionDePrecio(const QString& moneda, QString& fecha, bool callar) {
    QString codigo = moneda;
    // No row up to the moment is no rate here: the look-up's 1 is a preset
    // for the operator to correct, not a rate to price with (pesos are 1).
    const std::optional<Moneda> registrada = ast::CotizacionRegistrada(codigo, fecha);
    const Moneda cotizacion = registrada ? *registrada : codigo == "1" ? Moneda::DesdeEntero(1) : Moneda();
    if (cotizacion > Moneda()) return cotizacion;
    if (!callar) AvisoSinCotizacion(codigo, fecha);
    return std::nullopt;
}

// The rate recorded at the moment the date text names (the server's date and
// time when it came empty).
Moneda clsTotales::ImporteMoneda(Moneda Importe, bool& lHayError, const QString& Moneda_, Moneda& Cotizacion,
                                 int& IdCotizacion, QString& Fecha) {
    // Fecha is passed by reference, so the caller also receives the moment used.
    if (Fecha.trimmed().isEmpty()) Fecha = FechaServidor().toString("dd/MM/yyyy HH:mm:ss");
    const QString moneda = Moneda_.trimmed();
    if (moneda == "1") Cotizacion = Moneda::DesdeEntero(1);
    // Only -1 with a currency other than "1" triggers a look-up. With a rate of 1200 handed in, 10
    // becomes 12000 without touching the database, and IdCotizacion keeps its earlier value.
    if (!(Cotizacion == Moneda::DesdeEntero(-1) && moneda != "1")) return Producto(Importe, Cotizacion);

    // A text that names no moment fails the look-up, as the server's
    // conversion would: the caller's handler hears of it.
    const QDateTime momento = ast::MomentoCotizacion(Fecha);
    if (!momento.isValid()) throw ErrorBaseDatos(ErrorApp{13, "No coinciden los tipos: " + Fecha, "ImporteMoneda"});
    auto rs = ast::LeerFilaCotizacion(c_, momento, ast::FilaCotizacion::DelMomento, moneda);
    // A currency without its rate column has no rate at all: the failed
    // read reaches the caller. A row whose rate is 0 or NULL holds no rate
    // of that currency: told as a missing row is, never converted at 1.
    QVariant tasa;
    if (!rs->Fin()) tasa = ast::ColumnaCotizacion(*rs, moneda);
    // Covers both no row and a null rate. Cotizacion stays at -1, so a retry with the same
    // variables looks it up again. lHayError is only ever set to true, so the caller must clear it
    // beforehand.
    if (tasa.isNull()) {
        IdCotizacion = 0;
        AvisoSinCotizacion(moneda, Fecha);
        lHayError = true;
        return Moneda();
    }
    Cotizacion = Moneda::DesdeVariant(tasa);
    IdCotizacion = int(Utilidades::TextoADoble(Utilidades::ValorNoNulo(rs->Valor("ID"))));
    return Producto(Importe, Cotizacion);
}

// Works on the grid it is given (the sales form's grid is only one caller).
void clsTotales::EliminaRecargoTjt(GrillaLineas* MSFlexGrid3) {
    if (!MSFlexGrid3) return;
    // Stands when the CtaRecargo setting is blank or reading it throws.
    QString cuenta = "43101";
    try {
        const QString leida = Cfg("CtaRecargo").trimmed();
        if (!leida.isEmpty()) cuenta = leida;
    } catch (const std::exception&) {
    }
    const int filas = MSFlexGrid3->Rows();
    for (int f = 1; f < filas; ++f) {
        try {
            if (!Igual(MSFlexGrid3->TextMatrix(f, 3), cuenta)) continue;
            // Matching rows are blanked, not removed, so the row count and the other rows' indexes
            // hold during the loop.
            for (int col = 0; col < MSFlexGrid3->Cols(); ++col) MSFlexGrid3->SetTextMatrix(f, col, QString());
        } catch (const std::exception&) {
        }
    }
}

void clsTotales::MuestraImporte(const QString& Importe, PanelesImporte* StatB, EtiquetaImporte* LblBlack,
                                const QString& neto) const {
    if (StatB && StatB->Cantidad() > 0) {
        const int n = StatB->Cantidad();
        // The total goes in the last panel, or the one before it when a net is given: with four
        // panels, index 3 or 2. The max keeps a single panel at index 0.
        const int total = neto.trimmed().isEmpty() ? n - 1 : std::max(0, n - 2);
        const QString texto = FmtMoneda(Importe, -1, false);
        StatB->PonerTexto(total, texto);
        for (int i = 0; i < n; ++i) {
            const QString clave = StatB->Clave(i);
            if (Igual(clave, "M3")) StatB->PonerTexto(i, "M3: " + Formato(mTotalM3));
            else if (Igual(clave, "BL")) StatB->PonerTexto(i, "BL: " + Formato(mTotalBL));
            else if (Igual(clave, "KG")) StatB->PonerTexto(i, "KG: " + Formato(mTotalKG));
            else if (Igual(clave, "NETO")) StatB->PonerTexto(i, "NETO: " + FmtMoneda(neto, -1, false));
        }
        // Written again because the loop overwrites this panel if its key is one of those handled
        // there; the total must win.
        StatB->PonerTexto(total, texto);
    }
    if (LblBlack) LblBlack->PonerTexto(FmtMoneda(Importe, 2, true));
}
