#pragma once
// The purchase VAT-book data of an expense: the fields of the dialog by
// DataField, their checks, the split of the total into net and VAT, the
// balancing net and the totals check. The form only forwards input and
// paints; the accepted data leave as a DatosLibroIva value.
//
// Amounts are Moneda all the way: the split divides the total by
// 1 + rates/100 exactly (rounded once, to four decimals); each VAT amount is
// rounded to the configured decimals as its box shows it, and the net is
// what they leave of the total, so the split always adds up.

#include "movimiento_caja.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace caja {

// An amount as the dialog writes it: the configured decimals, not grouped
// ("1234,56", "0,00"; TextoImporteCaja).
QString TextoImporteLibro(const Moneda& m);

class LibroIva {
public:
    LibroIva();

    // DataFields in the dialog's order (the full check walks them so).
    static const QStringList& Campos();
    static QString Tag(const QString& campo);  // "Totalizadores", "Alicuotas", "TA_CONDIVA" ...
    static QString TextoInicial(const QString& campo);

    QString Texto(const QString& campo) const;
    void Fijar(const QString& campo, const QString& texto);

    struct Verificacion {
        bool ok = true;
        QString mensaje;   // shown critical, "Atención"
        QString descripcionCondicion; // the VAT condition's description when found
        bool conDescripcion = false;
    };
    // Checks one field (reformatting amounts, branch and number).
    Verificacion ValidaCampo(const QString& campo);
    // First field that fails, in order; empty when all pass.
    std::optional<std::pair<QString, Verificacion>> DatosValidos();

    // Enter in a rate field: the total less the taxes and untaxed amounts
    // split into net and VAT; nothing while a rate is refused.
    void CalcularNetoDesdeTotal();
    // Enter in an amount field: a tax or untaxed amount splits again under
    // the rates in force; any other (or with no rate) balances the net.
    void ImporteCambiado(const QString& campo);
    void NetoComoSaldo();
    // Every rate box holds a rate the book takes (0 or a configured one).
    bool AlicuotasAdmitidas() const;
    // Sum of the amounts into TOTAL2; true when it equals TOTAL.
    bool VerificarTotales();
    // TOTAL2 painted blue (equal texts) or red, once totals were checked.
    bool TotalesIguales() const;
    bool TotalesVerificados() const { return verificados_; }

    DatosLibroIva Datos() const;

    // The occasional supplier of an ID (name, condition, CUIT), or none.
    struct Proveedor {
        QString nombre, condIva, cuit;
    };
    static std::optional<Proveedor> BuscarProveedor(const QString& id);
    // Description of a VAT condition code (compared in its stored 4-character form).
    static std::optional<QString> DescripcionCondicion(const QString& codigo);

private:
    static bool EsAlicuota(const QString& campo);
    // The refusal of a rate, empty when the book takes it.
    static QString FallaAlicuota(const Moneda& tasa);
    Moneda Valor(const QString& campo) const;
    QString Formato(const Moneda& m) const;
    QMap<QString, QString> textos_; // by DataField in upper case
    bool verificados_ = false;
};

} // namespace caja
