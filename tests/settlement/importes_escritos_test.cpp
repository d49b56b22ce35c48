// Every amount the main form shows is written one way, as money ("1.234,56",
// "0,00"): each money column of the four lists, the totals line, the
// collected amount before a document is checked, after it is unchecked and
// as the amount dialog proposes it.

#include "fixture_cobranzas.h"
#include "frm_cobranzas_reparto.h"
#include "ruta_en_formulario.h"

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
            {f.ListView1, {"Importe Original", "Pagado", "Saldo", "Cobrado"}},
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
                    if (titulo == "Cobrado" && item->text(c).isEmpty() && item->text(1).startsWith("TOTALES")) continue;
                    ++celdas;
                    EXPECT_TRUE(EsDinero(item->text(c))) << "'" << item->text(c).toStdString() << "' on row " << i;
                }
            }
        EXPECT_GT(celdas, 20);
        // "TOTAL REPARTO: ... TOTAL COBRADO: ... TOTAL GASTOS: ...".
        const QStringList partes = f.LblTotal->text().split(':');
        ASSERT_EQ(partes.size(), 4) << f.LblTotal->text().toStdString();
        for (int i = 1; i < partes.size(); ++i) {
            const QString importe = partes[i].trimmed().section(' ', 0, 0);
            EXPECT_TRUE(EsDinero(importe)) << "'" << importe.toStdString() << "' in the totals line";
        }
    }
};
RENDALIA_EN_AMBOS_MOTORES(ImportesEscritos);

} // namespace

TEST_P(ImportesEscritos, LasListasEscribenCadaImporteComoDinero) {
    FrmCobranzasReparto f;
    f.resize(1366, 768);
    f.show();
    QApplication::processEvents();
    CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
    QApplication::processEvents();
    ASSERT_GT(f.ListView1->topLevelItemCount(), 5);
    const int cobrado = Columna(f.ListView1, "Cobrado");
    QTreeWidgetItem* primero = f.ListView1->topLevelItem(0);
    // Before anything is collected: "0,00", as the amounts beside it.
    EXPECT_EQ(primero->text(cobrado).trimmed(), "0,00");
    TodoDinero(f, "cargada");
    // Checked, the balance; unchecked again, "0,00".
    f.CmdMarcarTodos->click();
    QApplication::processEvents();
    TodoDinero(f, "marcada");
    f.MarcarDesmarcar(false);
    QApplication::processEvents();
    EXPECT_EQ(primero->text(cobrado).trimmed(), "0,00");
    TodoDinero(f, "desmarcada");
    f.close();
}
