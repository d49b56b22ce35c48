/*
 * Turns the typed rows of a loaded route into the text of its lists and keeps the check marks that
 * decide what is collected. Celda gives the plain text of a cell, and CeldaMostrada builds on it
 * for display, isolating stored names and concepts. Cell text is also working data: Marcar copies
 * the Saldo text into cobrado, and Cobrado parses it back when DocumentosACobrar picks the rows to
 * collect. A change to the format of an amount, a concept or a key therefore reaches the code that
 * reads that text back.
 */
#include "filas_ruta.h"

#include "formatos.h"
#include "texto_aislado.h"
#include "texto_entero.h"
#include "utilidades.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString TextoFecha(const QDate& d) { return d.isValid() ? d.toString("dd/MM/yyyy") : QString(); }

// A column key as the lists name it, compared without copying (asked per cell).
struct Clave {
    // A view into the caller's string, so a Clave must not outlive the column name it was built
    // from.
    QStringView k;
    explicit Clave(const QString& columna) : k(QStringView(columna).trimmed()) {}
    bool operator==(QLatin1StringView nombre) const { return k.compare(nombre, Qt::CaseInsensitive) == 0; }
};

} // namespace

// Built once, on the first call, so the returned reference stays valid. Each key must be one that
// FilaDocumento::Celda knows, because an unknown key gives an empty cell.
const QList<ColumnaRuta>& ColumnasDocumentos() {
    static const QList<ColumnaRuta> c{
        {"Fecha", "Fecha", 13},          {"Cliente", "Cliente", 30},   {"TC_SNL", "Comprobante", 16},
        {"Importe", "Importe Original", 15}, {"Pagado", "Pagado", 15}, {"Saldo", "Saldo", 15},
        {"Cobrado", "Cobrado", 15},      {"Concepto", "Concepto", 15}, {"Guia", "Guia", 15},
        {"Cant_Bl", "Cant Bl", 15},      {"Cant_Kg", "Cant Kg", 15},
    };
    return c;
}

const QList<ColumnaRuta>& ColumnasMovimientos() {
    static const QList<ColumnaRuta> c{
        {"Fecha", "Fecha", 13},
        {"Concepto", "Concepto", 30},
        {"Importe", "Importe Original", 15},
        {"TC_SNL", "Comprobante", 17},
    };
    return c;
}

const QList<ColumnaResumen>& ColumnasRemitos() {
    static const QList<ColumnaResumen> c{
        {"Nombre", 3000}, {"Tc", 600},       {"Comprobante", 1500}, {"Fecha", 1100},
        {"Cant BL", 1500}, {"Cant Kg", 1500}, {"Importe", 1500},
    };
    return c;
}

QString TextoImporte(Moneda importe, int ancho) {
    return Utilidades::AlinearDerecha(FmtMoneda(importe, 2, true), ancho);
}

QString TextoCantidad(Cantidad cantidad, int ancho) {
    return Utilidades::AlinearDerecha(FmtMoneda(cantidad, 0, true), ancho);
}

QString TextoCobrado(Moneda importe) { return Utilidades::TextoNumeroGeneral(importe); }

Moneda ImporteDeGasto(const QString& lado, Moneda importe) {
    // The side overrides the stored sign: with "H" both 50 and -50 count as 50, with "D" both
    // count as -50. Any other side leaves the amount unchanged.
    const QString l = lado.trimmed().toUpper();
    if (l == "H") return importe.Abs();
    if (l == "D") return -importe.Abs();
    return importe;
}

QString TextoComprobante(const QString& tc, const QString& idComprobante) {
    return tc.trimmed() + " " + idComprobante;
}

// The type must have at most 4 characters: leftJustified pads a shorter one but does not cut a
// longer one, which would shift the id and the account away from where the readers look.
QString CuerpoClave(const QString& tc, const QString& idComprobante, const QString& cuenta, int contador) {
    // The readers cut the key at fixed places: the id always takes 13 characters.
    QString cuerpo = tc.leftJustified(4, ' ') + Utilidades::AjustarAncho(idComprobante, 13) + cuenta;
    // The counter keeps apart rows that share type, id and account. It goes last so that the fixed
    // places before it do not move.
    if (tc.trimmed().toUpper() == "RN") cuerpo += QString::number(contador);
    return cuerpo;
}

QDate FechaDeRuta(const QString& texto) {
    const QString t = texto.trimmed();
    // Both patterns need a four-digit year. An impossible day such as 31/02/2024 fails both, and
    // the caller gets an invalid date.
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy"}) {
        const QDate d = QDate::fromString(t, f);
        if (d.isValid()) return d;
    }
    return {};
}

// Index 0 is the list's letter, so the type starts at 1, the id at 5 (1 + 4) and the account at 18
// (5 + 13). In "dFC  000100000101A1234" these are "FC", "000100000101A" and "1234". The id is not
// trimmed.
QString TipoDeClave(const QString& clave) { return clave.mid(1, 4).trimmed(); }
QString ComprobanteDeClave(const QString& clave) { return clave.mid(5, 13); }
QString CuentaDeClave(const QString& clave) { return clave.mid(18); }

// ---------------------------------------------------------------------------

bool FilaDocumento::Anulado() const { return tag.trimmed().compare("YA_ANULADA", Qt::CaseInsensitive) == 0; }

Moneda FilaDocumento::Cobrado() const { return Utilidades::TextoAMoneda(cobrado); }

// Parses the cell instead of using saldo, which holds four decimals: a balance of 10.0049 counts
// as 10.00, the amount the operator sees.
Moneda FilaDocumento::SaldoMostrado() const { return Utilidades::TextoAMoneda(Celda("Saldo")); }

// The Saldo text is what checking copies into Cobrado: a balance under half
// a cent shows, and would be collected, as zero.
bool FilaDocumento::TieneSaldo() const { return !EsTotales() && SaldoMostrado() > Moneda(); }

QString FilaDocumento::Cliente() const {
    if (EsTotales()) return "TOTALES ";
    return nombre + " (" + cuenta.right(4) + ")";
}

QString FilaDocumento::Comprobante() const {
    return EsTotales() ? QString() : TextoComprobante(tc, idComprobante);
}

// ConceptoMostrado recognises a generated concept by comparing it with this exact text, so both
// must keep ending in " Cob. " and the voucher.
QString FilaDocumento::ConceptoCompleto() const { return Cliente() + " Cob. " + Comprobante(); }

// The 30 characters include the account suffix: a 28-character name keeps just " (" of it, and a
// longer one can lose it altogether.
QString FilaDocumento::ConceptoCorto() const {
    return Utilidades::AjustarAncho(Cliente(), 30).trimmed() + " Cob. " + Comprobante();
}

QString FilaDocumento::Celda(const QString& columna) const {
    const Clave k(columna);
    if (k == "fecha"_L1) return TextoFecha(fecha);
    if (k == "cliente"_L1) return Cliente();
    if (k == "tc_snl"_L1) return Comprobante();
    if (k == "importe"_L1) return TextoImporte(importe);
    if (k == "pagado"_L1) return TextoImporte(pagado);
    if (k == "saldo"_L1) return TextoImporte(saldo);
    if (k == "cobrado"_L1) return cobrado;
    if (k == "concepto"_L1) return concepto;
    if (k == "guia"_L1) return guia;
    // A voucher without lines has no quantity and shows the same as a quantity of zero.
    if (k == "cant_bl"_L1) return TextoCantidad(cantBl.value_or(Cantidad()));
    if (k == "cant_kg"_L1) return TextoCantidad(cantKg.value_or(Cantidad()));
    return QString();
}

QString FilaDocumento::CeldaMostrada(const QString& columna) const {
    const Clave k(columna);
    // The totals row holds fixed text in place of a customer, so it needs no isolation.
    if (EsTotales() || !(k == "cliente"_L1 || k == "concepto"_L1)) return Celda(columna);
    // A cell is one line: a stored line break shows as a mark.
    if (k == "cliente"_L1) return TextoDeUnaLinea(TextoAislado(nombre) + " (" + cuenta.right(4) + ")");
    return TextoDeUnaLinea(ConceptoMostrado(concepto));
}

// The parameter hides the field of the same name, so the text tested is the one passed in, which
// need not be the stored concept.
QString FilaDocumento::ConceptoMostrado(const QString& concepto) const {
    if (!ReordenaTexto(concepto)) return concepto;
    // A concept the check mark wrote holds the customer: its name is
    // isolated apart from the rest; one typed is one text.
    if (concepto == ConceptoCompleto() || concepto == ConceptoCorto()) {
        // Both generated forms end in this text, so cutting its length off leaves exactly the
        // customer part.
        const QString cobro = " Cob. " + Comprobante();
        const QString cliente = concepto.chopped(cobro.size()); // the Cliente cell, or its first 30
        if (cliente.startsWith(nombre)) return TextoAislado(nombre) + cliente.mid(nombre.size()) + cobro;
        return TextoAislado(cliente) + cobro; // the name itself was cut
    }
    return TextoAislado(concepto);
}

QString FilaMovimiento::Comprobante() const { return TextoComprobante(tc, idComprobante); }

QString FilaMovimiento::Celda(const QString& columna) const {
    const Clave k(columna);
    if (k == "fecha"_L1) return TextoFecha(fecha);
    if (k == "concepto"_L1) return concepto;
    if (k == "importe"_L1) return TextoImporte(importe);
    if (k == "tc_snl"_L1) return Comprobante();
    return QString();
}

QString FilaMovimiento::CeldaMostrada(const QString& columna) const {
    if (!(Clave(columna) == "concepto"_L1)) return Celda(columna);
    return TextoDeUnaLinea(ConceptoMostrado());
}

QString FilaMovimiento::ConceptoMostrado() const {
    if (!ReordenaTexto(concepto)) return concepto;
    // A receipt's concept is its customer's name and its detail.
    // A detail the save wrote begins with the same name: isolated apart
    // from the account suffix and voucher after it.
    const QString n = nombre.trimmed();
    // Rebuilds the form a receipt's concept has, to tell it from an expense, whose concept is the
    // detail alone and is isolated as one text.
    const QString nombreDetalle = n + " / " + detalle;
    auto detalleMostrado = [&] {
        if (!n.isEmpty() && detalle.startsWith(n)) return TextoAislado(n) + TextoAislado(detalle.mid(n.size()));
        return TextoAislado(detalle);
    };
    if (concepto != detalle && concepto == nombreDetalle) return TextoAislado(n) + " / " + detalleMostrado();
    return TextoAislado(concepto);
}

QString FilaRemito::CeldaMostrada(int posicion) const {
    return posicion == 0 ? TextoDeUnaLinea(TextoAislado(nombre)) : Celda(posicion);
}

QString FilaRemito::Celda(int posicion) const {
    switch (posicion) {
    case 0: return nombre;
    case 1: return tc;
    case 2: return idComprobante;
    case 3: return TextoFecha(fecha);
    case 4: return TextoCantidad(cantBl);
    case 5: return TextoCantidad(cantKg);
    // Narrower than the default 15 that the other lists use for money.
    case 6: return TextoImporte(importe, 12);
    default: return QString();
    }
}

// ---------------------------------------------------------------------------

void PlanillaRuta::VaciarListas() {
    // The delivery notes and the three totals keep their values here.
    documentos.clear();
    gastos.clear();
    cobranzas.clear();
    rutaCargada = false;
    vendedorRuta.clear();
    fechaRuta.clear();
}

QString PlanillaRuta::TextoTotales() const {
    return "    TOTAL REPARTO: " + TextoImporte(totalReparto) + "      TOTAL COBRADO: " + TextoImporte(totalCobrado) +
           "      TOTAL GASTOS: " + TextoImporte(totalGastos);
}

bool PlanillaRuta::RutaVacia() const {
    // The totals row does not count, so a route holding nothing else is still empty.
    for (const FilaDocumento& d : documentos)
        if (!d.EsTotales()) return false;
    return gastos.isEmpty() && cobranzas.isEmpty() && remitos.isEmpty();
}

int PlanillaRuta::BuscarDocumento(const QString& clave) const {
    for (int i = 0; i < documentos.size(); ++i)
        if (documentos[i].clave == clave) return i;
    return -1;
}

ResultadoMarca PlanillaRuta::Marcar(int fila, bool marca, bool conceptoCorto) {
    // The row must be a valid index, because it is not checked here; BuscarDocumento's -1 has to
    // be ruled out first.
    FilaDocumento& d = documentos[fila];
    if (d.EsTotales()) {
        d.marcado = false;
        return ResultadoMarca::Totales;
    }
    ResultadoMarca r = ResultadoMarca::Hecho;
    // Annulment is tested first, so an annulled document without balance reports Anulado. A
    // refused mark becomes an uncheck and goes through the branch below, which also resets an
    // amount typed earlier.
    if (marca && d.Anulado()) {
        marca = false;
        r = ResultadoMarca::Anulado;
    } else if (marca && !d.TieneSaldo()) {
        marca = false;
        r = ResultadoMarca::SinSaldo;
    }
    d.marcado = marca;
    if (marca) {
        // Takes the displayed text, so Cobrado later gives the same two-decimal amount as
        // SaldoMostrado.
        d.cobrado = d.Celda("Saldo");
        d.concepto = conceptoCorto ? d.ConceptoCorto() : d.ConceptoCompleto();
    } else {
        d.cobrado = kCobradoSinCobrar;
        d.concepto.clear();
    }
    return r;
}

void PlanillaRuta::MarcarDesmarcar(bool marca) {
    for (int i = 0; i < documentos.size(); ++i) {
        const FilaDocumento& d = documentos[i];
        // Rows that cannot be checked are skipped before calling Marcar, which would refuse them
        // and reset their cobrado and concept; an amount typed for them survives marking all.
        if (d.EsTotales() || (marca && (d.Anulado() || !d.TieneSaldo()))) continue;
        Marcar(i, marca, true);
    }
}

bool PlanillaRuta::HayMarcados() const {
    // Looks at the mark alone: a checked row whose amount was changed to zero counts here but is
    // left out of DocumentosACobrar.
    for (const FilaDocumento& d : documentos)
        if (d.marcado && !d.EsTotales()) return true;
    return false;
}

QVector<int> PlanillaRuta::DocumentosACobrar() const {
    QVector<int> r;
    for (int i = 0; i < documentos.size(); ++i) {
        const FilaDocumento& d = documentos[i];
        if (d.EsTotales() || !d.marcado) continue;
        // The result holds positions in documentos, not keys, so it is valid only until that list
        // is reloaded or reordered.
        if (d.Cobrado() > Moneda()) r << i;
    }
    return r;
}
