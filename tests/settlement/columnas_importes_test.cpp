// The main form's four lists show every amount of a loaded route whole at the
// window's opening size: each amount's text fits its column, and the money
// columns lie within the list's view (nothing to scroll to see them).

#include "fixture_cobranzas.h"
#include "frm_cobranzas_reparto.h"
#include "ruta_en_formulario.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

class ColumnasImportes : public FixtureCobranzas {
protected:
    // Titles of a list's amount columns: those that must also be in view.
    struct Lista {
        QTreeWidget* lista;
        QStringList importes, enVista;
    };

    static int Columna(const QTreeWidget* l, const QString& titulo) {
        for (int i = 0; i < l->columnCount(); ++i)
            if (l->headerItem()->text(i) == titulo) return i;
        return -1;
    }

    // Every amount shows whole: its text within its column as the lists draw
    // it (inside the focus margins); the money columns end inside the view.
    static void ImportesEnteros(FrmCobranzasReparto& f, const QString& donde) {
        const QList<Lista> listas = {
            {f.ListView1,
             {"Importe Original", "Pagado", "Saldo", "Cobrado", "Cant Bl", "Cant Kg"},
             {"Importe Original", "Pagado", "Saldo", "Cobrado"}},
            {f.ListView2, {"Importe Original"}, {"Importe Original"}},
            {f.ListView3, {"Importe Original"}, {"Importe Original"}},
            {f.lstResumen, {"Cant BL", "Cant Kg", "Importe"}, {"Importe"}},
        };
        for (const Lista& l : listas) {
            SCOPED_TRACE((l.lista->objectName() + " " + donde).toStdString());
            ASSERT_GT(l.lista->topLevelItemCount(), 0);
            const int margen = l.lista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, l.lista) + 1;
            for (const QString& titulo : l.importes) {
                const int c = Columna(l.lista, titulo);
                ASSERT_GE(c, 0) << titulo.toStdString();
                for (int i = 0; i < l.lista->topLevelItemCount(); ++i) {
                    const QTreeWidgetItem* item = l.lista->topLevelItem(i);
                    const int texto = QFontMetrics(item->font(c)).horizontalAdvance(item->text(c));
                    EXPECT_LE(texto + 2 * margen, l.lista->columnWidth(c))
                        << titulo.toStdString() << ": '" << item->text(c).toStdString() << "'";
                }
                if (!l.enVista.contains(titulo)) continue;
                EXPECT_LE(l.lista->header()->sectionPosition(c) + l.lista->columnWidth(c), l.lista->viewport()->width())
                    << titulo.toStdString() << " beyond the list's view";
            }
        }
    }
};
RENDALIA_EN_AMBOS_MOTORES(ColumnasImportes);

TEST_P(ColumnasImportes, LasListasMuestranSusImportesEnterosAlAbrir) {
    // A route expense larger than the list's designed width foresaw.
    c().Ejecutar("INSERT INTO MV_ASIENTOS (FECHA, FECHASUBDIARIO, \"NUMERO ASIENTO\", CUENTA, SECUENCIA, CABIMPORTE, "
                 "\"DEBE-HABER\", IMPORTE, TC, SUCURSAL, NUMERO, LETRA, TIPO_REG, DETALLE, MONEDA, COTIZACION, "
                 "USUARIO_LOGEADO, IDCAJAS, UNEGOCIO, FECHAHORA_GRABACION, IDVENDEDOR, MES_OPERATIVO, PERIODO) "
                 "SELECT FECHA, FECHASUBDIARIO, \"NUMERO ASIENTO\" + 1, CUENTA, SECUENCIA, 12345678.90, \"DEBE-HABER\", "
                 "12345678.90, TC, SUCURSAL, '00000002', LETRA, TIPO_REG, 'Reparacion del camion', MONEDA, COTIZACION, "
                 "USUARIO_LOGEADO, IDCAJAS, UNEGOCIO, FECHAHORA_GRABACION, IDVENDEDOR, MES_OPERATIVO, PERIODO "
                 "FROM MV_ASIENTOS WHERE TC = 'CC' AND NUMERO = '00000001'");
    for (const QSize& pantalla : {QSize(1366, 768), QSize(1920, 1080)}) {
        const QString donde = QString("%1x%2").arg(pantalla.width()).arg(pantalla.height());
        FrmCobranzasReparto f;
        const QSize tam = f.TamanoInicial(pantalla);
        EXPECT_LE(tam.width(), pantalla.width());
        f.resize(tam);
        f.show();
        QApplication::processEvents();
        CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
        QApplication::processEvents();
        ASSERT_EQ(f.ListView2->topLevelItemCount(), 2);
        ImportesEnteros(f, donde);
        // Checking every document writes its balance as collected.
        f.CmdMarcarTodos->click();
        QApplication::processEvents();
        ImportesEnteros(f, donde + " marcados");
        f.close();
    }
}
