// The money columns of the four lists and the totals line are written as
// money ("1.234,56", "0,00"). The collected amount is mixed by origin: "0"
// before a document is checked and after it is unchecked, the Saldo text
// when checked, and every cell reads back as the amount it shows.

#include "fixture_cobranzas.h"
#include "frm_cobranzas_reparto.h"
#include "ruta_en_formulario.h"
#include "utilidades.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTreeWidget>

namespace {

// Money as the program writes it: thousands grouped with ".", two decimals
// after ",".
bool EsDinero(const QString& texto) {
    static const QRegularExpression dinero(R"(^-?\d{1,3}(\.\d{3})*,\d{2}$)");
    return dinero.match(texto.trimmed()).hasMatch();
}

int Columna(const QTreeWidget* l, const QString& titulo) {
    for (int i = 0; i < l->columnCount(); ++i)
        if (l->headerItem()->text(i) == titulo) return i;
    return -1;
}

class ImportesEscritos : public FixtureCobranzas {
protected:
    // Every cell of the money columns of the four lists (the totals row has
    // no collected amount).
    static void TodoDinero(FrmCobranzasReparto& f, const QString& cuando) {
        struct Lista {
            QTreeWidget* lista;
            QStringList columnas;
        };
        const Lista listas[] = {
            {f.ListView1, {"Importe Original", "Pagado", "Saldo"}},
            {f.ListView2, {"Importe Original"}},
            {f.ListView3, {"Importe Original"}},
            {f.lstResumen, {"Importe"}},
        };
        int celdas = 0;
        for (const Lista& l : listas)
            for (const QString& titulo : l.columnas) {
                SCOPED_TRACE((cuando + " " + l.lista->objectName() + " " + titulo).toStdString());
                const int c = Columna(l.lista, titulo);
                ASSERT_GE(c, 0);
                for (int i = 0; i < l.lista->topLevelItemCount(); ++i) {
                    const QTreeWidgetItem* item = l.lista->topLevelItem(i);
                    ++celdas;
                    EXPECT_TRUE(EsDinero(item->text(c))) << "'" << item->text(c).toStdString() << "' on row " << i;
                }
            }
        EXPECT_GT(celdas, 15);
        // "TOTAL REPARTO: ... TOTAL COBRADO: ... TOTAL GASTOS: ...".
        const QStringList partes = f.LblTotal->text().split(':');
        ASSERT_EQ(partes.size(), 4) << f.LblTotal->text().toStdString();
        for (int i = 1; i < partes.size(); ++i) {
            const QString importe = partes[i].trimmed().section(' ', 0, 0);
            EXPECT_TRUE(EsDinero(importe)) << "'" << importe.toStdString() << "' in the totals line";
        }
    }
    // The collected amount of every document: checked, its Saldo text;
    // otherwise "0"; and what the save takes is the amount shown. The totals
    // row has no collected amount.
    static void CobradoDeCadaDocumento(FrmCobranzasReparto& f, const QString& cuando) {
        SCOPED_TRACE(cuando.toStdString());
        const int cobrado = Columna(f.ListView1, "Cobrado"), saldo = Columna(f.ListView1, "Saldo");
        int documentos = 0;
        for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = f.ListView1->topLevelItem(i);
            const FilaDocumento& d = f.Planilla().documentos[f.FilaDeItem(item)];
            if (d.EsTotales()) {
                EXPECT_EQ(item->text(cobrado), "");
                continue;
            }
            ++documentos;
            EXPECT_EQ(item->text(cobrado), d.marcado ? item->text(saldo) : QString("0")) << i;
            EXPECT_EQ(d.Cobrado(), Utilidades::TextoAMoneda(item->text(cobrado))) << i;
        }
        EXPECT_GT(documentos, 5);
    }
};
RENDALIA_EN_AMBOS_MOTORES(ImportesEscritos);

} // namespace

TEST_P(ImportesEscritos, LasListasEscribenDineroYCobradoSegunSuOrigen) {
    FrmCobranzasReparto f;
    f.resize(1366, 768);
    f.show();
    QApplication::processEvents();
    CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
    QApplication::processEvents();
    ASSERT_GT(f.ListView1->topLevelItemCount(), 5);
    const int cobrado = Columna(f.ListView1, "Cobrado");
    QTreeWidgetItem* primero = f.ListView1->topLevelItem(0);
    // Before anything is collected: "0".
    EXPECT_EQ(primero->text(cobrado), "0");
    TodoDinero(f, "cargada");
    CobradoDeCadaDocumento(f, "cargada");
    // Checked, the balance as its cell shows it; unchecked again, "0".
    f.CmdMarcarTodos->click();
    QApplication::processEvents();
    TodoDinero(f, "marcada");
    CobradoDeCadaDocumento(f, "marcada");
    f.MarcarDesmarcar(false);
    QApplication::processEvents();
    EXPECT_EQ(primero->text(cobrado), "0");
    TodoDinero(f, "desmarcada");
    CobradoDeCadaDocumento(f, "desmarcada");
    f.close();
}
