#pragma once
// The route closing report as rows: documents by type, collections of the
// route and of current accounts, expenses, the cash count, the amount to
// render, the difference and the documents still owing. The form paints the
// rows; nothing here touches a widget or writes to the database.

#include "conexiondatos.h"
#include "moneda.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

struct FilaDocumento;

namespace reports {

// Backgrounds as 0xRRGGBB.
constexpr quint32 kVerde = 0x00FF00, kRojo = 0xFF0000, kBlanco = 0xFFFFFF, kCian = 0x00FFFF;

// The style a row was written with ("Ninguno": the grid's default look).
enum class EstiloFila { Ninguno, Titulo, Normal, Total, TotalNegativo };

struct CeldaInforme {
    QString texto;
    std::optional<quint32> fondo;  // none: the grid's default
    bool derecha = false;          // right and top; else left and top
};

struct FilaInforme {
    EstiloFila estilo = EstiloFila::Ninguno;
    std::array<CeldaInforme, 3> celdas;
    const QString& Texto(int c) const { return celdas[c].texto; }
};

// A document of the main form's list as the report reads it.
struct DocumentoCtaCte {
    QString cliente;      // "Cliente"
    QString comprobante;  // "Comprobante": type right-aligned to 4, a blank, the 13-character id
    QString saldo;        // "Saldo" as shown
};
// The main form's document rows, the totals row left out by its kind.
QVector<DocumentoCtaCte> DocumentosDeRuta(const QVector<FilaDocumento>& filas);

// A voucher named by a line key: "CB_000100001234A".
struct ClaveLinea {
    QString tc, sucursal, numero, letra;
    QString Id() const { return sucursal + numero + letra; }
};
// Column-0 text to a voucher; none when the text has no "_".
std::optional<ClaveLinea> LeerClaveLinea(const QString& texto);
// The line key of a voucher: bare type, "_", branch, number and letter.
QString ClaveDeLinea(const QString& tc, const QString& idComprobante);

// "La Fecha Ingresada no es válida!!!" when a date text is given and is no date.
class FechaInvalida : public std::runtime_error {
public:
    FechaInvalida() : std::runtime_error("La Fecha Ingresada no es válida!!!") {}
};

// A figure the report cannot give in pesos (a count in another currency
// without its rate): the report is not shown; the text says why.
class InformeRehusado : public std::runtime_error {
public:
    explicit InformeRehusado(QString texto) : std::runtime_error(texto.toStdString()), texto_(std::move(texto)) {}
    const QString& Texto() const { return texto_; }

private:
    QString texto_;
};

// A report's date as typed, "dd/mm/yyyy" or "d/m/yyyy"; FechaInvalida when it is none.
QDate LeerFechaInforme(const QString& texto);

class InformeCierreReparto {
public:
    explicit InformeCierreReparto(ConexionDatos& c) : c_(c) {}

    // The form's parameters, as the opener sets them.
    QString NroReparto;
    QString fhd;           // "dd/mm/yyyy"
    QString FHH;
    bool EsReparto = false;
    QString IdVendedor;
    QString idCierre = "0";
    QVector<DocumentoCtaCte> documentos;

    // The whole grid, top to bottom; the last row is the empty row that would
    // be filled next (in the detailed report the "TOTAL CTA CTE" row is last).
    // Throws FechaInvalida before any query; database errors throw.
    QVector<FilaInforme> CargarTotalReparto(bool detalle);

    // Customer of the voucher a line names: from the load guide (route-guide
    // mode), or the entry detail, " - " and the customer name.
    QString ElCliente(const QString& textoCol0);
    QString ElCliente2(const QString& textoCol0);

    // Running totals of the last build.
    Moneda totalCobranzasReparto, totalCobranzasCtaCte, totalNoEfectivo, totalGastos, totalBilletes, diferencia,
        totalCtaCte;

private:
    ConexionDatos& c_;
};

// "1234,5": an amount as stored, without grouping or trailing zeros.
QString TextoLlano(Moneda m);
// FmtMoneda with two decimals and grouping.
QString Formateado(Moneda m);

} // namespace reports
