// Salesman 5's route of the demo on the receipt's drill-down page: the route
// receipts that collected a dollar invoice and a euro one, and the dollar
// proforma receipt, each amount naming its currency where pesos meet another.

#include "base_prueba.h"
#include "demo_bd.h"
#include "visores_desglose.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace desglose;

namespace {

class ReciboEnOtrasMonedas : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        DemoBD::Cargar(c());
        dia = DemoBD::DiaDeLaDemo(c());
        DemoBD::CargarDivisas(c(), dia);
    }
    QString Pagina(const QString& tc, const QString& s, const QString& n, const QString& l) {
        const PaginaDesglose p =
            EscribirPaginaDesglose(c(), Tipo::Recibo, ArgsPagina{tc, s, n, l, true, QString(), dia}, dir.path());
        EXPECT_TRUE(p.escrita);
        QFile f(p.ruta);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    QDate dia;
};
RENDALIA_EN_AMBOS_MOTORES(ReciboEnOtrasMonedas);

} // namespace

// The applied document's total in its own currency, named; what the receipt
// applied to it, in pesos, marked "$"; the receipt's total in pesos. A
// receipt in dollars names them beside its total and marks its pesos.
TEST_P(ReciboEnOtrasMonedas, LoAplicadoEnPesosYElOriginalEnSuMoneda) {
    struct Caso {
        const char *tc, *s, *n, *l;
        QStringList esperados;
    };
    const Caso casos[] = {
        {"CBCT", "0002", "00000001", "X",
         {"FC 000600000001A", "DOLARES ESTADOUNIDENSES 121</TD>", "$ 178535,5</TD>", "(178535,5)",
          // its cash line, in pesos as the receipt
          ">D</TD><TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>178535,5</TD>"}},
        {"CBCT", "0002", "00000002", "X",
         {"FC 000600000004A", "EUROS 242</TD>", "$ 200000</TD>", "(200000)",
          ">D</TD><TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>200000</TD>"}},
        // A dollar proforma receipt: its total in dollars, named; its cash line in pesos.
        {"CBFP", "0006", "00000001", "X",
         {"DOLARES ESTADOUNIDENSES cuarenta con 00/100 (40)", "CAJA DOLARES",
          ">D</TD><TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>$ 59020</TD>"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.n);
        const QString p = Pagina(k.tc, k.s, k.n, k.l);
        for (const QString& e : k.esperados) EXPECT_TRUE(p.contains(e)) << e.toStdString() << "\n" << p.toStdString();
    }
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}
