// The main form's four lists show every amount of a loaded route whole at the
// window's opening size: each amount's text fits its column, and the money
// columns lie within the list's view (nothing to scroll to see them).

#include "config_form.h"
#include "consultas_caja.h"
#include "frmsalidacaja.h"
#include "operador.h"
#include "fixture_cobranzas.h"
#include "frm_cobranzas_reparto.h"
#include "ruta_en_formulario.h"
#include "sesion.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QFontMetrics>
#include <QLabel>
#include <QHeaderView>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QThread>
#include <QTest>
#include <QWindow>
#include <QStyle>
#include <QTreeWidget>

// A rectangle as a trace reads it.
inline std::string VentanaAlAbrirTexto(const QRect& r) {
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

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

// After each save the lists read as at the opening: every value whole by
// nature whole, every column in view at 1366 pixels, on the demo route.
// The receipts' save reads the route again; "+ Gasto" (its window, the
// amount typed, "Guardar" clicked) reads the expenses again alone.
TEST_P(ColumnasEnteras, TrasGrabarComoAlAbrir) {
    FrmCobranzasReparto f;
    f.resize(f.TamanoInicial(QSize(1366, 768)));
    f.show();
    QApplication::processEvents();
    CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
    QApplication::processEvents();
    ASSERT_GT(f.ListView1->topLevelItemCount(), 1);
    Revisar(f, "al abrir", true);
    const int cobranzas = f.ListView3->topLevelItemCount();
    for (int i = 0; i < f.ListView1->topLevelItemCount() && i < 6; ++i)
        if (f.ListView1->topLevelItem(i)->flags() & Qt::ItemIsUserCheckable)
            f.ListView1->topLevelItem(i)->setCheckState(0, Qt::Checked);
    f.EjecutarComando("CmdCobrar");
    QApplication::processEvents();
    ASSERT_TRUE(GraboSinFallas(*dialogos));
    ASSERT_GT(f.ListView3->topLevelItemCount(), cobranzas) << "the receipts are listed";
    Revisar(f, "tras grabar cobranzas", true);
    const int gastos = f.ListView2->topLevelItemCount();
    caja::MostrarModal() = [](QDialog& d) {
        auto& s = dynamic_cast<FrmSalidaCaja&>(d);
        s.setWindowModality(Qt::ApplicationModal);
        s.show();
        ActivarVentana(&s);
        for (const char* importe : {"120", "35,50"}) {
            ClicEnVentana(s.Campo("Importe"));
            TeclaEnVentana(s.Campo("Importe"), Qt::Key_A, Qt::ControlModifier);
            EscribirEnVentana(s.Campo("Importe"), importe);
            TeclaEnVentana(s.Campo("Importe"), Qt::Key_Return);
            ClicEnVentana(s.cmdGuardar);
            CorrerBucle(20);
        }
        s.EjecutarAccion("SALIR");
    };
    const auto fin = qScopeGuard([] { caja::MostrarModal() = [](QDialog& d) { d.exec(); }; });
    f.EjecutarComando("CmdGasto");
    QApplication::processEvents();
    ASSERT_EQ(f.ListView2->topLevelItemCount(), gastos + 2) << "the expenses are listed";
    Revisar(f, "tras grabar gastos", true);
    f.close();
}

TEST_P(ColumnasEnteras, EnUnaRutaGrande) {
    DemoBD::CargarGrande(c(), 1200, 600, 300, kDia);
    Probar("grande");
}

// The window at the four screen widths it is run on (1024, 1280, 1366 and
// 1920 pixels), at the size it opens with and maximized, on both demo
// routes and a large one, the route loaded and "Marcar" pressed through the
// window: the window and its controls fit the screen; in every list every
// title reads whole and so does every value whole by nature; free texts
// read apart and show six letters at least; room left goes to the names,
// not to the last column; a list with no rows takes no more than its
// titles (nor its own scroll bar). From `enVistaDesde` pixels up every
// column is in view; narrower, a list that cannot show all scrolls sideways.
class ListasEnPantallas : public ColumnasEnteras {
protected:
    static QString Nombre(const QTreeWidget* l) {
        if (l->objectName() == "ListView1") return "Cliente";
        if (l->objectName() == "lstResumen") return "Nombre";
        return "Concepto";
    }

    // The cell's width its widest value takes as the lists draw it.
    static int AnchoDeValores(const QTreeWidget* l, int c) {
        const int margen = l->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, l) + 1;
        int ancho = 0;
        for (int i = 0; i < l->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = l->topLevelItem(i);
            const int marca = item->data(c, Qt::CheckStateRole).isValid()
                                  ? l->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, l) + 2 * margen
                                  : 0;
            ancho = std::max(ancho, QFontMetrics(item->font(c)).horizontalAdvance(Dibujado(item, c)) + 2 * margen + marca);
        }
        return ancho;
    }

    static int Letras(const QString& t) {
        int n = 0;
        for (const QChar ch : t) n += !ch.isLowSurrogate() && ch != QChar(0x2026);
        return n;
    }

    void RevisarPantalla(FrmCobranzasReparto& f, const QSize& pantalla, const QString& donde, bool enVista) {
        SCOPED_TRACE(donde.toStdString());
        EXPECT_LE(f.width(), pantalla.width()) << "the window wider than the screen";
        EXPECT_LE(f.height(), pantalla.height()) << "the window higher than the screen";
        EXPECT_LE(f.minimumSizeHint().width(), pantalla.width()) << "a window that cannot be as narrow as the screen";
        EXPECT_LE(f.minimumSizeHint().height(), pantalla.height()) << "a window that cannot be as low as the screen";
        for (QWidget* w : {static_cast<QWidget*>(f.CmdSalir), static_cast<QWidget*>(f.cmdControlLiquidacion),
                           static_cast<QWidget*>(f.CmdBorrar)})
            EXPECT_LE(w->mapTo(&f, QPoint(w->width(), 0)).x(), f.width()) << w->objectName().toStdString();
        // The titles over the lower lists read whole, clear of their buttons;
        // the three lists start at one height.
        const QList<QList<QWidget*>> botones = {{f.CmdGasto, f.CmdBorrarGastos}, {f.CmdCobranza, f.CmdBorrar},
                                                {f.cmdControlLiquidacion}};
        for (int i = 0; i < 3; ++i) {
            const QLabel* t = f.Label2[i];
            const QRect r(t->mapTo(&f, QPoint(0, 0)), t->size());
            EXPECT_GE(t->contentsRect().width(), QFontMetrics(t->font()).horizontalAdvance(t->text()))
                << "title '" << t->text().trimmed().toStdString() << "' cut";
            EXPECT_LE(r.right(), f.width()) << t->text().trimmed().toStdString();
            for (QWidget* b : botones[i])
                EXPECT_FALSE(r.intersects(QRect(b->mapTo(&f, QPoint(0, 0)), b->size())))
                    << t->text().trimmed().toStdString() << " under " << b->objectName().toStdString();
        }
        EXPECT_EQ(f.ListView2->mapTo(&f, QPoint(0, 0)).y(), f.ListView3->mapTo(&f, QPoint(0, 0)).y());
        EXPECT_EQ(f.ListView2->mapTo(&f, QPoint(0, 0)).y(), f.lstResumen->mapTo(&f, QPoint(0, 0)).y());
        Revisar(f, donde, enVista);
        for (QTreeWidget* l : {f.ListView1, f.ListView2, f.ListView3, f.lstResumen}) {
            SCOPED_TRACE(l->objectName().toStdString());
            const QHeaderView* h = l->header();
            int titulos = 0;
            bool todoEnVista = true;
            for (int c = 0; c < l->columnCount(); ++c) {
                const QString titulo = l->headerItem()->text(c);
                titulos += h->sectionSizeHint(c);
                EXPECT_LE(h->sectionSizeHint(c), l->columnWidth(c)) << "title '" << titulo.toStdString() << "' cut";
                todoEnVista = todoEnVista && h->sectionPosition(c) + l->columnWidth(c) <= l->viewport()->width();
                // Six letters of every free text at least.
                if (Libres(l).contains(titulo))
                    for (int i = 0; i < l->topLevelItemCount(); ++i) {
                        const QString texto = Dibujado(l->topLevelItem(i), c);
                        const QString visto = Mostrado(l, l->topLevelItem(i), c);
                        EXPECT_GE(Letras(visto), std::min(6, Letras(texto)))
                            << titulo.toStdString() << ": '" << texto.toStdString() << "' reads '" << visto.toStdString() << "'";
                    }
            }
            if (!todoEnVista) {
                EXPECT_GT(l->horizontalScrollBar()->maximum(), 0) << "columns beyond the view and no way to them";
            }
            if (l->topLevelItemCount() == 0) {
                EXPECT_EQ(l->horizontalScrollBar()->maximum(), 0) << "an empty list that scrolls";
                // No wider than its titles (or its buttons) while a list
                // with rows lacks room.
                bool otraFalta = false;
                for (QTreeWidget* otra : {f.ListView2, f.ListView3, f.lstResumen})
                    otraFalta = otraFalta || (otra->topLevelItemCount() > 0 && otra->horizontalScrollBar()->maximum() > 0);
                if (otraFalta) {
                    EXPECT_LE(l->width(), std::max(titulos + 2 * l->frameWidth() + 2, l->parentWidget()->minimumSizeHint().width()))
                        << "an empty list wider than its titles";
                }
                continue;
            }
            if (!todoEnVista) continue;
            // The room left went to the names. ("Cobrado" also holds room
            // for the balance a check writes there.)
            for (int c = 0; c < l->columnCount(); ++c) {
                const QString titulo = l->headerItem()->text(c);
                if (titulo == Nombre(l)) continue;
                int valores = AnchoDeValores(l, c);
                if (titulo == "Cobrado")
                    for (int s = 0; s < l->columnCount(); ++s)
                        if (l->headerItem()->text(s) == "Saldo") valores = std::max(valores, AnchoDeValores(l, s));
                EXPECT_LE(l->columnWidth(c), std::max(h->sectionSizeHint(c), valores) + 4)
                    << "'" << titulo.toStdString() << "' takes room its values and title do not need";
            }
        }
    }

    void ProbarEnPantallas(const QString& vendedor, const QString& ruta, int enVistaDesde) {
        for (const QSize& pantalla : {QSize(1024, 768), QSize(1280, 720), QSize(1366, 768), QSize(1920, 1080)}) {
            FrmCobranzasReparto f;
            const QSize inicial = f.TamanoInicial(pantalla);
            f.resize(inicial);
            f.show();
            for (int i = 0; i < 20 && !f.windowHandle()->isExposed(); ++i) QApplication::processEvents();
            ASSERT_TRUE(f.windowHandle()->isExposed());
            f.Inicializa();
            f.UNegocioActual = "1";
            gSesion().caja = "1";
            f.txtfields[1]->setText(vendedor);
            f.txtfields[0]->setText(kFechaRuta);
            Clic(f, f.CmdBuscar);
            QApplication::processEvents();
            ASSERT_TRUE(f.Planilla().rutaCargada) << vendedor.toStdString();
            ASSERT_GT(f.ListView1->topLevelItemCount(), 1);
            const bool enVista = pantalla.width() >= enVistaDesde;
            const QString donde = QString("%1 %2x%3").arg(ruta).arg(pantalla.width()).arg(pantalla.height());
            // It opens as high as the screen: the documents list shows what it can.
            EXPECT_EQ(inicial.height(), pantalla.height()) << donde.toStdString();
            if (pantalla.height() >= 1080 && f.ListView1->topLevelItemCount() > 30) {
                const int alto = f.ListView1->visualItemRect(f.ListView1->topLevelItem(0)).height();
                ASSERT_GT(alto, 0);
                EXPECT_GE(f.ListView1->viewport()->height() / alto, 25) << donde.toStdString() << ": documents in view";
            }
            RevisarPantalla(f, pantalla, donde + " opened", enVista);
            Clic(f, f.CmdMarcarTodos);
            QApplication::processEvents();
            RevisarPantalla(f, pantalla, donde + " opened, marked", enVista);
            // Maximized, as the program shows it.
            f.resize(pantalla);
            QApplication::processEvents();
            RevisarPantalla(f, pantalla, donde + " maximized, marked", enVista);
            // RENDALIA_CAPTURAS=folder keeps each window as painted, to look at.
            if (const QString carpeta = qEnvironmentVariable("RENDALIA_CAPTURAS"); !carpeta.isEmpty())
                f.grab().save(QString("%1/%2-%3-%4.png").arg(carpeta, ruta, QString::number(pantalla.width()),
                                                               GetParam() == Motor::SQLite ? "sqlite" : "pg"));
            f.close();
        }
    }

    // A click as the window system delivers it, to the top-level window.
    static void Clic(QWidget& ventana, QWidget* w) {
        QTest::mouseClick(ventana.windowHandle(), Qt::LeftButton, {}, w->mapTo(&ventana, w->rect().center()));
    }
};
RENDALIA_EN_AMBOS_MOTORES(ListasEnPantallas);

TEST_P(ListasEnPantallas, RutaDemoDelVendedor1) { ProbarEnPantallas("1", "demo 1", 1366); }

TEST_P(ListasEnPantallas, RutaDemoDelVendedor2) { ProbarEnPantallas("2", "demo 2", 1366); }

TEST_P(ListasEnPantallas, RutaGrande) {
    DemoBD::CargarGrande(c(), 1200, 600, 300, kDia);
    ProbarEnPantallas("1", "grande", 1920);
}

// The window as the program opens it (its size for the room its screen has,
// the layout the user left, then shown) on screens 1024, 1280, 1366 and 1920
// pixels wide: the window lies on the screen with its frame, as high as the
// room; a layout the user left comes back as it was, one saved on a larger
// screen comes back within this one. Each screen is a test program of its
// own (the offscreen platform's screen is set when a program starts).
class VentanaAlAbrir : public FixtureCobranzas {
protected:
    static std::string Texto(const QRect& r) {
        return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    }
    static void Mostrar(QWidget& w) {
        w.show();
        for (int i = 0; i < 20 && !w.windowHandle()->isExposed(); ++i) QApplication::processEvents();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    void EnEstaPantalla() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        SCOPED_TRACE(Texto(area));
        QRect dejada;
        {
            FrmCobranzasReparto f;
            CargaConfigForm(&f);
            Mostrar(f);
            EXPECT_TRUE(area.contains(f.frameGeometry())) << Texto(f.frameGeometry()) << ": off the screen";
            EXPECT_EQ(f.frameGeometry().height(), area.height()) << "not as high as the screen";
            for (int i = 0; i < 3; ++i)
                EXPECT_GE(f.Label2[i]->contentsRect().width(),
                          QFontMetrics(f.Label2[i]->font()).horizontalAdvance(f.Label2[i]->text()))
                    << f.Label2[i]->text().trimmed().toStdString();
            // The operator leaves it smaller, elsewhere, and closes it.
            f.setGeometry(f.geometry().adjusted(30, 20, -10, -90));
            QApplication::processEvents();
            dejada = f.geometry();
            f.close();
        }
        {
            FrmCobranzasReparto g;
            CargaConfigForm(&g);
            Mostrar(g);
            EXPECT_EQ(g.geometry(), dejada) << Texto(g.geometry()) << " instead of " << Texto(dejada);
            g.close();
        }
        // Saved on a screen twice as large, at its far end.
        c().Ejecutar("UPDATE TA_CONFIG_FORM SET VALOR = ? WHERE FORMULARIO = 'FrmCobranzasReparto' AND "
                     "PROPIEDAD IN ('Left', 'Width')",
                     {QString::number(area.width() * 15 * 2 - 1500)});
        c().Ejecutar("UPDATE TA_CONFIG_FORM SET VALOR = ? WHERE FORMULARIO = 'FrmCobranzasReparto' AND "
                     "PROPIEDAD IN ('Top', 'Height')",
                     {QString::number(area.height() * 15 * 2 - 1500)});
        FrmCobranzasReparto h;
        CargaConfigForm(&h);
        Mostrar(h);
        EXPECT_TRUE(area.contains(h.frameGeometry())) << Texto(h.frameGeometry()) << ": off the screen";
        EXPECT_EQ(h.frameGeometry(), area) << "as large as the screen lets it";
        h.close();
    }
};
RENDALIA_EN_AMBOS_MOTORES(VentanaAlAbrir);

TEST_P(VentanaAlAbrir, EnCadaPantalla) {
    if (qEnvironmentVariableIsSet("RENDALIA_PRUEBA_PANTALLA")) return EnEstaPantalla();
    const std::string nombre = std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name()) + "." +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (const QSize& pantalla : {QSize(1024, 768), QSize(1280, 720), QSize(1366, 768), QSize(1920, 1080)}) {
        const QString donde = QString("%1x%2").arg(pantalla.width()).arg(pantalla.height());
        SCOPED_TRACE(donde.toStdString());
        QFile config(dir.filePath("pantalla-" + donde + ".json"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(QString(R"({"screens": [{"name": "prueba", "x": 0, "y": 0, "width": %1, "height": %2,
                                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                         .arg(pantalla.width())
                         .arg(pantalla.height())
                         .toUtf8());
        config.close();
        QProcess hijo;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName());
        entorno.insert("RENDALIA_PRUEBA_PANTALLA", "1");
        hijo.setProcessEnvironment(entorno);
        hijo.setProcessChannelMode(QProcess::MergedChannels);
        hijo.start(QCoreApplication::applicationFilePath(), {QString::fromStdString("--gtest_filter=" + nombre)});
        ASSERT_TRUE(hijo.waitForFinished(300000));
        const QString salida = QString::fromUtf8(hijo.readAll());
        EXPECT_EQ(hijo.exitCode(), 0) << salida.toStdString();
        EXPECT_TRUE(salida.contains("[  PASSED  ] 1 test")) << salida.toStdString();
    }
}

// Under a window manager that ignores the request to maximise (twm), the
// main window opened maximised, as the program opens it, stays within the
// screen's available area with the frame the manager drew (title bar
// included): its status bar is seen. Runs on Xvfb at 1366x768.
class VentanaBajoTwm : public FixtureCobranzas {
protected:
    void EnEstaPantalla() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        SCOPED_TRACE(VentanaAlAbrirTexto(area));
        QElapsedTimer reloj;
        reloj.start();
        {
            // The manager is at work once it frames a window of its own.
            QWidget sonda;
            sonda.resize(100, 100);
            sonda.show();
            while (sonda.frameGeometry() == sonda.geometry() && reloj.elapsed() < 20000) QTest::qWait(50);
            ASSERT_NE(sonda.frameGeometry(), sonda.geometry()) << "no window manager";
        }
        FrmCobranzasReparto f;
        CargaConfigForm(&f);
        f.showMaximized();
        // The manager frames and moves the window in its own time: waited
        // for, with a way out.
        reloj.restart();
        auto enmarcada = [&] { return f.frameGeometry() != f.geometry() && area.contains(f.frameGeometry()); };
        while (!enmarcada() && reloj.elapsed() < 20000) QTest::qWait(50);
        for (int i = 0; i < 10; ++i) QTest::qWait(20); // what the manager still does after
        EXPECT_GT(f.geometry().top() - f.frameGeometry().top(), 0) << "the window manager drew no title bar";
        EXPECT_TRUE(area.contains(f.frameGeometry())) << VentanaAlAbrirTexto(f.frameGeometry()) << ": off the screen";
        const QRect barra(f.statusBar()->mapToGlobal(QPoint(0, 0)), f.statusBar()->size());
        EXPECT_TRUE(area.contains(barra)) << VentanaAlAbrirTexto(barra) << ": the status bar is not seen";
        f.close();
    }
};
RENDALIA_EN_AMBOS_MOTORES(VentanaBajoTwm);

TEST_P(VentanaBajoTwm, ElMarcoQuedaEnLaPantalla) {
    if (qEnvironmentVariableIsSet("RENDALIA_PRUEBA_PANTALLA")) return EnEstaPantalla();
    if (GetParam() != Motor::SQLite) GTEST_SKIP() << "the same window on either engine";
    const QString xvfb = QStandardPaths::findExecutable("Xvfb"), twm = QStandardPaths::findExecutable("twm");
    if (xvfb.isEmpty() || twm.isEmpty()) GTEST_SKIP() << "sin Xvfb o twm (scripts/instalar-dependencias los instala)";
    int numero = 500 + QCoreApplication::applicationPid() % 400;
    while (QFile::exists(QString("/tmp/.X%1-lock").arg(numero))) ++numero;
    const QString pantalla = QString(":%1").arg(numero);
    QProcess servidorX, gestor;
    auto terminar = qScopeGuard([&] {
        for (QProcess* p : {&gestor, &servidorX}) {
            p->terminate();
            if (!p->waitForFinished(10000)) p->kill();
        }
    });
    servidorX.start(xvfb, {pantalla, "-screen", "0", "1366x768x24", "-nolisten", "tcp"});
    ASSERT_TRUE(servidorX.waitForStarted(10000));
    QElapsedTimer reloj;
    reloj.start();
    while (!QFile::exists(QString("/tmp/.X11-unix/X%1").arg(numero)) && reloj.elapsed() < 20000) QThread::msleep(50);
    // Windows placed where the program puts them, never by hand.
    QFile twmrc(dir.filePath("twmrc"));
    ASSERT_TRUE(twmrc.open(QIODevice::WriteOnly));
    twmrc.write("RandomPlacement\nUsePPosition \"on\"\nNoGrabServer\n"
                "TitleFont \"fixed\"\nResizeFont \"fixed\"\nMenuFont \"fixed\"\nIconFont \"fixed\"\n"
                "IconManagerFont \"fixed\"\n"); // the one font every X server has
    twmrc.close();
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert("DISPLAY", pantalla);
    QProcessEnvironment entornoGestor = entorno;
    entornoGestor.insert("LC_ALL", "C");
    gestor.setProcessEnvironment(entornoGestor);
    gestor.start(twm, {"-f", twmrc.fileName()});
    ASSERT_TRUE(gestor.waitForStarted(10000));
    QDir().mkpath(dir.filePath("run"));
    QFile(dir.filePath("run")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    entorno.insert("QT_QPA_PLATFORM", "xcb");
    entorno.insert("XDG_RUNTIME_DIR", dir.filePath("run"));
    entorno.insert("RENDALIA_PRUEBA_PANTALLA", "1");
    entorno.remove("DBUS_SESSION_BUS_ADDRESS");
    const std::string nombre = std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name()) + "." +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    QProcess hijo;
    hijo.setProcessEnvironment(entorno);
    hijo.setProcessChannelMode(QProcess::MergedChannels);
    hijo.start(QCoreApplication::applicationFilePath(), {QString::fromStdString("--gtest_filter=" + nombre)});
    ASSERT_TRUE(hijo.waitForFinished(300000));
    const QString salida = QString::fromUtf8(hijo.readAll());
    EXPECT_EQ(hijo.exitCode(), 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains("[  PASSED  ] 1 test")) << salida.toStdString();
}
