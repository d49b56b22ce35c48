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

// A cell's text as the lists draw it: right-aligned values without the blanks
// they came padded with (in a right-aligned cell they show nothing).
inline QString Dibujado(const QTreeWidgetItem* item, int c) {
    QString t = item->text(c);
    if (Qt::Alignment(item->textAlignment(c)) & Qt::AlignRight)
        while (t.startsWith(u' ')) t.remove(0, 1);
    return t;
}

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
                    const int texto = QFontMetrics(item->font(c)).horizontalAdvance(Dibujado(item, c));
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

// Every column of the four lists at the opening size of a 1366 and a 1920
// pixels wide screen, on the demo route and on a large one: a value whole by
// its nature (a date, a voucher, an amount, a quantity) reads whole as the
// list draws it; free text (names, concepts) may be elided, but two distinct
// values never read alike. At 1366 pixels the demo's lists show every column
// without scrolling, and so do both routes' at 1920. Checking every document
// writes its concept: the lists are fitted again.
class ColumnasEnteras : public FixtureCobranzas {
protected:
    // Titles of the columns of free text; every other column is whole.
    static QStringList Libres(const QTreeWidget* l) {
        if (l->objectName() == "ListView1") return {"Cliente", "Concepto"};
        if (l->objectName() == "lstResumen") return {"Nombre"};
        return {"Concepto"};
    }

    // The cell's text as the lists' delegate draws it in its column, elided
    // in the list's own way (the collections' concepts in the middle).
    static QString Mostrado(const QTreeWidget* l, const QTreeWidgetItem* item, int c) {
        const int margen = l->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, l) + 1;
        // A cell with a check box draws the box and its margins before the text.
        const int marca = item->data(c, Qt::CheckStateRole).isValid()
                              ? l->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, l) + 2 * margen
                              : 0;
        const int ancho = l->columnWidth(c) - 2 * margen - marca;
        const QFontMetrics m(item->font(c));
        const QString texto = Dibujado(item, c);
        if (m.horizontalAdvance(texto) <= ancho) return texto;
        return m.elidedText(texto, l->textElideMode(), ancho);
    }

    void Revisar(FrmCobranzasReparto& f, const QString& donde, bool todoEnVista) {
        for (QTreeWidget* l : {f.ListView1, f.ListView2, f.ListView3, f.lstResumen}) {
            SCOPED_TRACE((l->objectName() + " " + donde).toStdString());
            const QStringList libres = Libres(l);
            for (int c = 0; c < l->columnCount(); ++c) {
                const QString titulo = l->headerItem()->text(c);
                QHash<QString, QString> leido; // shown text -> value
                int cortados = 0;
                for (int i = 0; i < l->topLevelItemCount(); ++i) {
                    const QTreeWidgetItem* item = l->topLevelItem(i);
                    const QString texto = Dibujado(item, c), mostrado = Mostrado(l, item, c);
                    if (!libres.contains(titulo)) {
                        if (mostrado != texto && ++cortados <= 3)
                            ADD_FAILURE() << titulo.toStdString() << ": '" << texto.toStdString() << "' reads '"
                                          << mostrado.toStdString() << "'";
                        continue;
                    }
                    const auto otro = leido.constFind(mostrado);
                    if (otro != leido.constEnd() && *otro != texto && ++cortados <= 3)
                        ADD_FAILURE() << titulo.toStdString() << ": '" << otro->toStdString() << "' and '"
                                      << texto.toStdString() << "' both read '" << mostrado.toStdString() << "'";
                    leido.insert(mostrado, texto);
                }
                if (todoEnVista) {
                    EXPECT_LE(l->header()->sectionPosition(c) + l->columnWidth(c), l->viewport()->width())
                        << titulo.toStdString() << " beyond the list's view";
                }
            }
        }
    }

    void Probar(const QString& ruta) {
        for (const QSize& pantalla : {QSize(1366, 768), QSize(1920, 1080)}) {
            const QString donde = QString("%1 %2x%3").arg(ruta).arg(pantalla.width()).arg(pantalla.height());
            FrmCobranzasReparto f;
            f.resize(f.TamanoInicial(pantalla));
            f.show();
            QApplication::processEvents();
            CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
            QApplication::processEvents();
            ASSERT_GT(f.ListView1->topLevelItemCount(), 1);
            ASSERT_GT(f.lstResumen->topLevelItemCount(), 1);
            // A large route's lower lists need more than 1366 pixels: they scroll
            // sideways rather than cut a number.
            const bool todoEnVista = pantalla.width() > 1366 || ruta == "demo";
            Revisar(f, donde, todoEnVista);
            f.CmdMarcarTodos->click();
            QApplication::processEvents();
            Revisar(f, donde + " marcados", todoEnVista);
            f.close();
        }
    }
};
RENDALIA_EN_AMBOS_MOTORES(ColumnasEnteras);

TEST_P(ColumnasEnteras, EnLaRutaDemo) { Probar("demo"); }

TEST_P(ColumnasEnteras, EnUnaRutaGrande) {
    DemoBD::CargarGrande(c(), 1200, 600, 300, kDia);
    Probar("grande");
}
