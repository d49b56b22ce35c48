// The balance a receipt or payment order prints beside each applied
// document: a total or an application that is no number (NULL, or on
// SQLite a text another tool left) stops the print with one box naming the
// document and the column, and nothing is printed, where it printed the
// balance as if the amount were 0.

#include "fixture_recibos.h"
#include "motor_reportes_qt.h"
#include "motorreportes.h"
#include "reimprimir.h"

#include <QFile>
#include <QStandardPaths>

using namespace recibos;

namespace {

class SaldoIlegible : public FixtureRecibos {
protected:
    // The voucher reprinted to a PDF of its own: whether it printed, and the
    // PDF as pdftotext reads it (empty when none was written).
    std::pair<bool, QString> Reimpreso(const QString& tc, const QString& id, const QString& cuenta, const QString& archivo) {
        // The path kept apart: the engine goes once uninstalled.
        const QString pdf = dir.filePath(archivo);
        InstalarMotorReportesQt().ArchivoPdf = pdf;
        PedidoReimpresion p{tc, id, cuenta, "", MotorReportes::DestinoPdf, clave};
        const Impresion::ResultadoImpresion r = ReimprimirComprobante(c(), p);
        InstalarMotorReportes(nullptr);
        return {r.impreso, QFile::exists(pdf) ? TextoPdfLayout(pdf) : QString()};
    }
};
RENDALIA_EN_AMBOS_MOTORES(SaldoIlegible);

} // namespace

TEST_P(SaldoIlegible, UnImporteQueNoSeLeeNoImprimeUnSaldoFalso) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    // A readable total still prints its balance: the receipt applies 100.000
    // to an invoice of 150.000.
    c().Ejecutar("UPDATE V_MV_CPTE SET IMPORTE = 150000 WHERE TC = 'FC' AND IDCOMPROBANTE = '000500000001A'");
    const auto [impreso, texto] = Reimpreso("CB", "000100000050X", "", "parcial.pdf");
    ASSERT_TRUE(impreso);
    static const QRegularExpression fila(R"(FC-000500000001A\s+\S+\s+150\.000,00\s+100\.000,00\s+50\.000,00\s)");
    EXPECT_TRUE(fila.match(texto).hasMatch()) << texto.toStdString();

    const bool sqlite = GetParam() == Motor::SQLite;
    struct Caso {
        const char* que;
        QString tc, id, cuenta, cambio, deshacer, motivo;
    };
    QList<Caso> casos = {
        {"total de la factura nulo", "CB", "000100000050X", "",
         "UPDATE V_MV_CPTE SET IMPORTE = NULL WHERE TC = 'FC' AND IDCOMPROBANTE = '000500000001A'",
         "UPDATE V_MV_CPTE SET IMPORTE = 150000 WHERE TC = 'FC' AND IDCOMPROBANTE = '000500000001A'",
         "FC 0005-00000001 A: el valor guardado en IMPORTE de V_MV_CPTE (NULL)"},
        {"la aplicacion del recibo nula", "CB", "000100000050X", "",
         "UPDATE MV_APLICACION SET IMPORTE = NULL WHERE TC_PRINT = 'CB' AND IDCOMPROBANTE_PRINT = '000100000050X'",
         "UPDATE MV_APLICACION SET IMPORTE = 100000 WHERE TC_PRINT = 'CB' AND IDCOMPROBANTE_PRINT = '000100000050X'",
         "FC 0005-00000001 A: el valor guardado en IMPORTE de MV_APLICACION (NULL)"},
        // Another receipt's payment of the same invoice, which this one does
        // not print but its balance counts.
        {"la aplicacion de otro recibo sin numero", "CB", "000100000050X", "",
         sqlite ? "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                  "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) VALUES ('1120100001', 'CB', "
                  "'0001', '00000060', 'X', 'FC', '0005', '00000001', 'A', '', 'CB', '000100000060X')"
                : "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                  "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) VALUES ('1120100001', 'CB', "
                  "'0001', '00000060', 'X', 'FC', '0005', '00000001', 'A', NULL, 'CB', '000100000060X')",
         "DELETE FROM MV_APLICACION WHERE IDCOMPROBANTE_PRINT = '000100000060X'",
         sqlite ? "FC 0005-00000001 A: el valor guardado en IMPORTE de MV_APLICACION ('')"
                : "FC 0005-00000001 A: el valor guardado en IMPORTE de MV_APLICACION (NULL)"},
        {"total de la factura de compra nulo", "OPG", "000100000010X", "2130100001",
         "UPDATE C_MV_CPTE SET IMPORTE = NULL WHERE TC = 'FCC' AND IDCOMPROBANTE = '000100001234A'",
         "UPDATE C_MV_CPTE SET IMPORTE = 80000 WHERE TC = 'FCC' AND IDCOMPROBANTE = '000100001234A'",
         "FCC 0001-00001234 A: el valor guardado en IMPORTE de C_MV_CPTE (NULL)"},
    };
    // An annulment mark that is no number (a server's SMALLINT holds none):
    // neither annulled (no balance) nor read as 0.
    if (sqlite)
        for (const char* marca : {"''", "'abc'"}) {
            casos.append({"marca de anulada que no es numero en la factura", "CB", "000100000050X", "",
                          QString("UPDATE V_MV_CPTE SET ANULADA = %1 WHERE TC = 'FC' AND IDCOMPROBANTE = "
                                  "'000500000001A'").arg(marca),
                          "UPDATE V_MV_CPTE SET ANULADA = 0 WHERE TC = 'FC' AND IDCOMPROBANTE = '000500000001A'",
                          QString("FC 0005-00000001 A: el valor guardado en ANULADA de V_MV_CPTE (%1)").arg(marca)});
            casos.append({"marca de anulada que no es numero en la factura de compra", "OPG", "000100000010X",
                          "2130100001",
                          QString("UPDATE C_MV_CPTE SET ANULADA = %1 WHERE TC = 'FCC' AND IDCOMPROBANTE = "
                                  "'000100001234A'").arg(marca),
                          "UPDATE C_MV_CPTE SET ANULADA = 0 WHERE TC = 'FCC' AND IDCOMPROBANTE = '000100001234A'",
                          QString("FCC 0001-00001234 A: el valor guardado en ANULADA de C_MV_CPTE (%1)").arg(marca)});
        }
    int n = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.que);
        c().Ejecutar(k.cambio);
        dialogos->mostrados.clear();
        dialogos->respuestas << Respuesta::Abortar;
        const auto [impresoMal, textoMal] = Reimpreso(k.tc, k.id, k.cuenta, QString("ilegible%1.pdf").arg(++n));
        EXPECT_FALSE(impresoMal);
        EXPECT_TRUE(textoMal.isEmpty()) << textoMal.toStdString();
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        const MensajeMostrado& m = dialogos->mostrados[0];
        EXPECT_EQ(m.estilo & 7, Estilo::AbortarReintentarIgnorar);
        EXPECT_TRUE(m.texto.contains(k.tc + " " + k.id + " (Filas del comprobante): no se puede leer el saldo del "
                                                         "comprobante " + k.motivo + QString::fromUtf8(" no es un número")))
            << m.texto.toStdString();
        // Put right, the same voucher prints again.
        c().Ejecutar(k.deshacer);
        dialogos->mostrados.clear();
        EXPECT_TRUE(Reimpreso(k.tc, k.id, k.cuenta, QString("arreglado%1.pdf").arg(n)).first);
        EXPECT_TRUE(dialogos->mostrados.isEmpty());
    }
}
