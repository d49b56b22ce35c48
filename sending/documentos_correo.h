#pragma once
// The documents of an automatic voucher mail: the voucher printed into its
// attachment in the configured format ("eMail_formatoadjunto": PDF, HTML, RTF
// or XLS, the last an .xlsx workbook named so; the report file format itself,
// RPT, and unknown formats are reported and sent as PDF), in a work folder of
// its own per call. A payment order brings its withholding certificates.
//
// Receipts and payment orders get their print data from the receipt
// printing (receipts/), installed from the start and reached through
// ImpresionRecibos so tests can put their own in. A document that cannot be
// made (no print rows, no work folder, a failed print or file) ends the mail:
// none goes out without the documents it announces.

#include <QString>
#include <QStringList>
#include <memory>

class ConexionDatos;

class ImpresionRecibos {
public:
    virtual ~ImpresionRecibos() = default;
    // Fills the print rows of a receipt or payment order (empty account: no
    // account condition) and gives the report's formulas. False: nothing to print.
    virtual bool GeneraAuxiliarRecibo_PagoCobranza(ConexionDatos& c, const QString& tc, const QString& sucursal,
                                                   const QString& numero, const QString& letra, const QString& cuenta,
                                                   QStringList& formulas, int copiasPorPagina, int itemsPorPagina) = 0;
};
void InstalarImpresionRecibos(std::shared_ptr<ImpresionRecibos> r);
// The program's own (receipts/), installed from the start.
std::shared_ptr<ImpresionRecibos> ImpresionRecibosDelPrograma();
ImpresionRecibos* ImpresionRecibosInstalada();

namespace DocumentosCorreo {

enum class Familia { CierreCaja, Recibo, Pago, Otro };
Familia FamiliaDe(const QString& tc);

// The attachment format as configured: trimmed, empty as "PDF".
QString FormatoAdjunto();

struct Resultado {
    QStringList adjuntos;     // payment order first, then its certificates
    QString carpeta;          // this call's work folder
    bool enPantalla = false;  // printed on screen only: the mail ends here
    bool abandonado = false;  // Abort in a step, or a document not made: the mail ends here
};

// Prints one voucher's documents. cuenta takes the voucher id when blank.
// Files are named <cuenta>_<tc>1.<format>; a budget's link documents
// (conTipo false) <cuenta>1.<format>.
Resultado GeneraAdjuntosMail(ConexionDatos& c, QString& cuenta, const QString& tc, const QString& idComprobante,
                             bool porPantalla, bool conTipo = true);

// The attachment list text ("a;b;c").
QString Lista(const Resultado& r);

} // namespace DocumentosCorreo
