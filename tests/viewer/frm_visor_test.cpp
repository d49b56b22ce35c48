#include "base_prueba.h"
#include "disco_pequeno.h"
#include "datos_visor.h"
#include "enlaces.h"
#include "frm_cons_cpte_vtas_detalle.h"
#include "frm_control_reparto.h"
#include "operador.h"
#include "registro_errores.h"
#include "traducciones_qt.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScopeGuard>
#include <QScreen>
#include <QTranslator>
#include <QScrollBar>
#include <QAbstractTextDocumentLayout>
#include <QTextTable>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolBar>
#include <QWindow>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace visor;

namespace {

struct EnvioFalso : EnvioPagina {
    QStringList llamadas;
    void EnviarMail_Especial(const QString& cuenta, const QString& archivo) override {
        llamadas << "[" + cuenta + "] " + archivo;
    }
    void EnviarPaginaComprobante(const QString& tc, const QString& id, const QString& cuenta,
                                 const QString& archivo) override {
        llamadas << tc + " " + id + " [" + cuenta + "] " + archivo;
    }
};

struct AperturaFalsa : AperturaVisores {
    QStringList abiertos;
    void AbrirStock(const PartesEnlace& p, bool) override { abiertos << "STOCK " + p.tc; }
    void AbrirComprobante(const PartesEnlace& p, bool v, const QString&) override {
        abiertos << "CPTE " + p.tc + "|" + p.sucursal + "|" + p.numero + "|" + p.letra + (v ? " V" : " C");
    }
    void AbrirRecibo(const PartesEnlace& p, bool) override {
        abiertos << "RECIBO " + p.tc + "|" + p.sucursal + "|" + p.numero + "|" + p.letra;
    }
    void AbrirAsiento(const PartesEnlace& p, const QString&) override {
        abiertos << "ASIENTO " + p.tc + "|" + p.sucursal + "|" + p.numero + "|" + p.letra;
    }
};

// The anchors of the shown page, as the browser holds them.
QStringList Anclas(QTextBrowser* b) {
    QStringList r;
    for (QTextBlock bl = b->document()->begin(); bl.isValid(); bl = bl.next())
        for (auto it = bl.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor()) r << it.fragment().charFormat().anchorHref();
    r.removeDuplicates();
    return r;
}

void Tecla(QWidget* w, int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, tecla, mod);
    QApplication::sendEvent(w, &e);
}

class FrmVisor : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        CargarDatosVisor(c());
        f = std::make_unique<FrmConsCpteVtasDetalle>(c());
        f->carpeta = dir.filePath("tmp");
        QDir().mkpath(f->carpeta);
        f->hoy = QDate(2026, 3, 7);
    }
    void TearDown() override {
        f.reset();
        InstalarEnvioPagina(nullptr);
        InstalarAperturaVisores(nullptr);
        BasePrueba::TearDown();
    }
    std::unique_ptr<FrmConsCpteVtasDetalle> f;
};

} // namespace

TEST_P(FrmVisor, BarraPaginaYTitulo) {
    f->Mostrar("FC", "0001", "00001234", "A", true);
    EXPECT_EQ(f->windowTitle(), "Detalle del Comprobante FC 000100001234A");
    QStringList claves, textos;
    for (QAction* a : f->Toolbar1->actions()) {
        claves << a->objectName();
        textos << a->text();
    }
    EXPECT_EQ(claves, (QStringList{"BUSCAR_TEXTO", "VISTA_PRELIMINAR", "IMPRIMIR", "IMPR_CFG", "MAIL", "CONSULTAR", "SALIR"}));
    EXPECT_EQ(textos, (QStringList{"Buscar Texto", "Vista Preliminar", "Imprimir", "Configurar Impresora",
                                   "Enviar Via Mail", "Consultar", "Salir"}));
    EXPECT_FALSE(f->wbExplorer->openLinks());
    EXPECT_FALSE(f->wbExplorer->openExternalLinks());
    EXPECT_EQ(f->RutaPagina(), f->carpeta + "/FrmConsCpteVtasDetalle.htm");
    EXPECT_TRUE(QFile::exists(f->carpeta + "/Style.css"));
    const QString texto = f->wbExplorer->toPlainText();
    EXPECT_TRUE(texto.contains("ALMACEN LOS ANDES S.R.L."));
    EXPECT_TRUE(texto.contains("DISTRIBUIDORA <SUR> & CIA"));
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Matrícula:")));
    // A second voucher replaces the page.
    f->Mostrar("CB", "0001", "00000055", "X", true);
    EXPECT_TRUE(f->wbExplorer->toPlainText().contains("MEDIOS DE PAGOS"));
    EXPECT_FALSE(f->wbExplorer->toPlainText().contains("INSUMOS"));
}

TEST_P(FrmVisor, BuscarImprimirVistaYConfiguracion) {
    f->Mostrar("FC", "0001", "00001234", "A", true);
    f->Boton("BUSCAR_TEXTO");
    EXPECT_FALSE(f->BarraBuscar->isHidden());
    EXPECT_TRUE(f->Buscar("YERBA"));
    EXPECT_EQ(f->wbExplorer->textCursor().selectedText(), "YERBA");
    EXPECT_TRUE(f->Buscar("yerba")); // wraps round to the same one
    EXPECT_FALSE(f->Buscar("NO ESTA EN LA PAGINA"));

    const QString pdf = dir.filePath("pagina.pdf");
    f->elegirImpresora = [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        return true;
    };
    f->Boton("IMPRIMIR");
    QFile salida(pdf);
    ASSERT_TRUE(salida.open(QIODevice::ReadOnly));
    EXPECT_TRUE(salida.read(4) == "%PDF");
    EXPECT_GT(salida.size(), 1000);

    int paginas = 0;
    f->mostrarVistaPrevia = [&](QPrintPreviewDialog& d) {
        auto* w = d.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(w, nullptr);
        w->updatePreview();
        paginas = w->pageCount();
    };
    f->Boton("VISTA_PRELIMINAR");
    EXPECT_GE(paginas, 1);

    bool configurada = false;
    f->mostrarConfiguracion = [&](QPageSetupDialog&) { configurada = true; };
    f->Boton("impr_cfg");
    EXPECT_TRUE(configurada);
    f->Boton("CONSULTAR"); // does nothing
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

TEST_P(FrmVisor, TeclasYSalir) {
    f->Mostrar("FC", "0001", "00001234", "A", true);
    f->show();
    Tecla(f.get(), Qt::Key_Escape);
    EXPECT_TRUE(f->isVisible());
    Tecla(f.get(), Qt::Key_Pause, Qt::ControlModifier); // Ctrl+Break
    EXPECT_FALSE(f->isVisible());
    f->show();
    Tecla(f.get(), Qt::Key_Cancel);
    EXPECT_FALSE(f->isVisible());
    // Ctrl+Pause as X11 delivers it: the Break keysym, without a Qt key code.
    f->show();
    QKeyEvent ctrlBreak(QEvent::KeyPress, 0, Qt::ControlModifier, 127, 0xff6b, 0x4);
    QApplication::sendEvent(f.get(), &ctrlBreak);
    EXPECT_FALSE(f->isVisible());
    f->show();
    QKeyEvent pausa(QEvent::KeyPress, Qt::Key_Pause, Qt::NoModifier, 127, 0xff13, 0);
    QApplication::sendEvent(f.get(), &pausa);
    EXPECT_TRUE(f->isVisible()) << "Pause alone is no Ctrl+Break";
    f->Boton("SALIR");
    EXPECT_FALSE(f->isVisible());
}

TEST_P(FrmVisor, MailEntregaLaRutaDeLaPagina) {
    f->Mostrar("FC", "0001", "00001234", "A", true);
    f->Boton("MAIL");
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, QString::fromUtf8("El formulario de envío no está disponible."));
    auto envio = std::make_shared<EnvioFalso>();
    InstalarEnvioPagina(envio);
    f->Boton("MAIL");
    // The page goes with no recipient: the operator writes it.
    EXPECT_EQ(envio->llamadas, QStringList{"[] " + f->RutaPagina()});
}

// The page on a disk that fills up, with Qt's Spanish catalogue loaded: the
// box says why, in the system's words; whatever the answer, no page is shown
// (neither a cut one nor the older one, which stays whole on disk) and
// "Enviar Via Mail" clicked in the window sends nothing. With room again the
// page is written, shown and sent.
TEST_P(FrmVisor, PaginaSinLugarNiSeMuestraNiSeEnvia) {
    QTranslator* t = InstalarTraduccionesQt();
    ASSERT_NE(t, nullptr) << "Qt's Spanish catalogue (qt6-translations-l10n) is not installed";
    const auto quitar = qScopeGuard([t] {
        QCoreApplication::removeTranslator(t);
        delete t;
    });
    DiscoPequeno disco(f->carpeta);
    if (!disco.Montado()) GTEST_SKIP() << "no tiny file system can be mounted here (errno " << disco.Error() << ")";
    auto envio = std::make_shared<EnvioFalso>();
    InstalarEnvioPagina(envio);
    auto leer = [](const QString& ruta) {
        QFile a(ruta);
        return a.open(QIODevice::ReadOnly) ? a.readAll() : QByteArray();
    };
    f->Mostrar("FC", "0001", "00001234", "A", true);
    ASSERT_TRUE(f->PaginaEscrita());
    const QString ruta = f->RutaPagina();
    const QByteArray vieja = leer(ruta);
    ASSERT_TRUE(vieja.endsWith("</body></html>\r\n"));
    ASSERT_TRUE(disco.Llenar(0));
    MostrarActiva(f.get());
    QAction* mail = nullptr;
    for (QAction* a : f->Toolbar1->actions())
        if (a->objectName() == "MAIL") mail = a;
    ASSERT_NE(mail, nullptr);
    for (const int respuesta : {Respuesta::Abortar, Respuesta::Ignorar}) {
        SCOPED_TRACE(respuesta);
        dialogos->mostrados.clear();
        dialogos->respuestas.enqueue(respuesta);
        f->Mostrar("CB", "0001", "00000055", "X", true);
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_EQ(dialogos->mostrados[0].texto, "Ha ocurrido el Siguiente Error (50000) No se pudo escribir el archivo " +
                                                    ruta + ": no queda espacio en el disco");
        EXPECT_FALSE(f->PaginaEscrita());
        const QString mostrado = f->wbExplorer->toPlainText();
        EXPECT_TRUE(mostrado.startsWith(QString::fromUtf8("No se pudo escribir la página"))) << mostrado.toStdString();
        EXPECT_FALSE(mostrado.contains("ALMACEN LOS ANDES"));
        EXPECT_EQ(leer(ruta), vieja);
        dialogos->mostrados.clear();
        ClicEnVentana(f->Toolbar1->widgetForAction(mail));
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_EQ(dialogos->mostrados[0].texto,
                  QString::fromUtf8("La página del comprobante no se pudo escribir; no se envía."));
        EXPECT_TRUE(envio->llamadas.isEmpty());
    }
    // Each failed write logged once, in Spanish, with the answer given.
    QFile log(RutaLogErrores());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString lineas = QString::fromUtf8(log.readAll());
    EXPECT_EQ(lineas.count("No se pudo escribir el archivo " + ruta), 2) << lineas.toStdString();
    for (const char* respondio : {"Abortar", "Ignorar"})
        EXPECT_TRUE(lineas.contains(QString::fromUtf8(": no queda espacio en el disco Respondió : ") + respondio))
            << respondio << lineas.toStdString();
    disco.Vaciar();
    dialogos->mostrados.clear();
    f->Mostrar("CB", "0001", "00000055", "X", true);
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    EXPECT_TRUE(f->PaginaEscrita());
    EXPECT_TRUE(f->wbExplorer->toPlainText().contains("MEDIOS DE PAGOS"));
    ClicEnVentana(f->Toolbar1->widgetForAction(mail));
    EXPECT_EQ(envio->llamadas, QStringList{"[] " + ruta});
}

// A stored name and remarks that hold a right-to-left override: the page
// shows each as stored, isolated, and no control of theirs reaches the page
// to reorder what stands beside it (the amount, the invoice number).
TEST_P(FrmVisor, TextoGuardadoNoReordenaLaPagina) {
    const QString rlo = QString(QChar(0x202E));
    c().Ejecutar("UPDATE V_MV_CPTE SET NOMBRE = ?, OBSERVACIONES = ? WHERE TC = 'FC' AND IDCOMPROBANTE = '000100001234A'",
                 {"PEREZ " + rlo + "00,005 $", "FACTURA " + rlo + "A 1234"});
    f->Mostrar("FC", "0001", "00001234", "A", true);
    MostrarActiva(f.get());
    const QString t = f->wbExplorer->toPlainText();
    const QString fsi = QString(QChar(0x2068)), pdi = QString(QChar(0x2069));
    EXPECT_TRUE(t.contains(fsi + "PEREZ 00,005 $" + pdi)) << t.toStdString();
    EXPECT_FALSE(t.contains(rlo));
    EXPECT_EQ(t.count(fsi), t.count(pdi));
    QFile pagina(f->RutaPagina());
    ASSERT_TRUE(pagina.open(QIODevice::ReadOnly));
    const QByteArray bytes = pagina.readAll();
    EXPECT_FALSE(bytes.contains("&#8238;"));
    EXPECT_TRUE(bytes.contains("&#8296;PEREZ 00,005 $&#8297;"));
}

// The viewer opens large enough for the page, with every toolbar button in
// sight, and reopens at the size the operator left it.
// Most of the screen, every button in sight; sized by the operator and
// closed with "Salir", it keeps nothing: the next one opens as it did.
TEST_P(FrmVisor, AbreGrandeYNoGuardaSuTamano) {
    f->Form_Load();
    f->Mostrar("FC", "0001", "00001234", "A", true);
    MostrarActiva(f.get());
    const QSize inicial = f->size();
    const QRect pantalla = f->screen()->availableGeometry();
    EXPECT_GE(f->width(), pantalla.width() * 8 / 10);
    EXPECT_GE(f->height(), pantalla.height() * 8 / 10);
    for (QAction* a : f->Toolbar1->actions()) {
        SCOPED_TRACE(a->objectName().toStdString());
        QWidget* boton = f->Toolbar1->widgetForAction(a);
        ASSERT_NE(boton, nullptr);
        EXPECT_TRUE(boton->isVisible());
        EXPECT_TRUE(f->Toolbar1->rect().contains(boton->geometry()));
    }
    // The page's tables keep their columns: no cell is squeezed to a letter.
    EXPECT_GE(f->wbExplorer->viewport()->width(), 500);

    f->resize(f->minimumWidth() + 40, 420);
    QAction* salir = nullptr;
    for (QAction* a : f->Toolbar1->actions())
        if (a->objectName() == "SALIR") salir = a;
    ASSERT_NE(salir, nullptr);
    ClicEnVentana(f->Toolbar1->widgetForAction(salir));
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(Filas("TA_CONFIG_FORM"), 0);
    FrmConsCpteVtasDetalle otra(c());
    otra.Form_Load();
    EXPECT_EQ(otra.size(), inicial);
}

// The page as a browser lays it out, in the window as it opens: the line
// sections stand one below the other across the page, each column where a
// browser puts it (the first at the left edge, the amounts at the right
// edge), nothing past the right edge, and no caption of the header broken
// into pieces.
TEST_P(FrmVisor, SeccionesApiladasComoEnUnNavegador) {
    f->Form_Load();
    f->Mostrar("FC", "0001", "00001234", "A", true);
    f->show();
    QApplication::processEvents();
    QTextDocument* d = f->wbExplorer->document();
    QAbstractTextDocumentLayout* disposicion = d->documentLayout();
    // A full-width table comes out of the layout a few pixels wider at most
    // (the layout rounds each column), its text still in sight: a scroll
    // reaches no further than the page's own margin.
    const qreal ancho = f->wbExplorer->viewport()->width();
    EXPECT_LE(d->size().width(), ancho + d->documentMargin());
    EXPECT_LE(f->wbExplorer->horizontalScrollBar()->maximum(), d->documentMargin());

    // Where the text of a cell starts and ends across the page.
    auto bordes = [&](const QTextTableCell& celda) {
        const QTextBlock b = celda.firstCursorPosition().block();
        const QRectF r = disposicion->blockBoundingRect(b);
        const QRectF t = b.layout()->lineAt(0).naturalTextRect();
        return std::pair{r.left() + t.left(), r.left() + t.right()};
    };
    auto tablaDe = [&](const QStringList& cabeza) -> QTextTable* {
        std::function<QTextTable*(QTextFrame*)> buscar = [&](QTextFrame* marco) -> QTextTable* {
            for (QTextFrame* hijo : marco->childFrames()) {
                if (auto* t = qobject_cast<QTextTable*>(hijo)) {
                    QStringList fila;
                    for (int c = 0; c < t->columns(); ++c) {
                        QTextCursor cur = t->cellAt(0, c).firstCursorPosition();
                        cur.setPosition(t->cellAt(0, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
                        fila << cur.selectedText().trimmed();
                    }
                    if (fila == cabeza) return t;
                }
                if (QTextTable* t = buscar(hijo)) return t;
            }
            return nullptr;
        };
        return buscar(d->rootFrame());
    };
    const QList<std::pair<const char*, QStringList>> secciones{
        {"INSUMOS", {"CODIGO", "DESCRIPCION", "ALICUOTA", "NETO", "UNIDAD", "CANTIDAD", "IMPORTE", "DTO", "TOTAL"}},
        {"TAREAS", {"CODIGO", "DESCRIPCION", "HORAS", "VALOR", "TOTAL"}},
        {"OBSERVACIONES", {"TIPO", "OBSERVACIONES", "IMPORTE"}},
    };
    qreal abajo = 0;
    for (const auto& [nombre, cabeza] : secciones) {
        SCOPED_TRACE(nombre);
        QTextTable* t = tablaDe(cabeza);
        ASSERT_NE(t, nullptr);
        const QRectF r = disposicion->frameBoundingRect(t);
        EXPECT_GE(r.top(), abajo);                // below the previous section
        EXPECT_GE(r.width(), ancho * 0.9);        // across the page
        EXPECT_LE(r.right(), ancho);
        abajo = r.bottom();
        const auto [izq, izqFin] = bordes(t->cellAt(0, 0));
        EXPECT_LT(izq, r.left() + 12) << izqFin;  // the first column at the left edge
        const auto [derInicio, der] = bordes(t->cellAt(0, t->columns() - 1));
        EXPECT_GT(der, r.right() - 12) << derInicio; // the amounts at the right edge
        EXPECT_LE(der, ancho);
    }
    for (const char* rotulo : {"Vendedor:", "Cond. Venta:", "Sr/s.:", "Domicilio:", "Fecha:"}) {
        SCOPED_TRACE(rotulo);
        const QTextCursor c = d->find(rotulo);
        ASSERT_FALSE(c.isNull());
        EXPECT_EQ(c.block().layout()->lineCount(), 1);
    }
}

// In the window as it opens, the text of the page's tables (lines, notes,
// totals, history) is as large as the viewer's own text; only the section
// titles keep their small type.
TEST_P(FrmVisor, TablasSeLeenAlTamanoDelVisor) {
    f->Form_Load();
    f->Mostrar("FC", "0001", "00001234", "A", true);
    f->show();
    QApplication::processEvents();
    QTextDocument* d = f->wbExplorer->document();
    const int normal = QFontInfo(f->wbExplorer->font()).pixelSize();
    ASSERT_GE(normal, 10);
    auto alto = [&](const char* texto) {
        const QTextCursor c = d->find(texto);
        EXPECT_FALSE(c.isNull()) << texto;
        return QFontInfo(c.charFormat().font()).pixelSize();
    };
    for (const char* texto : {"YERBA 1KG", "DESCRIPCION", "ARMADO", "Flete a cargo del cliente", "SUBTOTAL:", "TOTAL PESOS",
                              "alta desde reparto", "CB 000100000055X"}) {
        SCOPED_TRACE(texto);
        EXPECT_GE(alto(texto), normal);
    }
    EXPECT_LT(alto("INSUMOS"), normal);
}

TEST_P(FrmVisor, EnlacesDeLaPaginaLleganAlDespacho) {
    c().Ejecutar("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
                 "LETRA_ORIGEN, IMPORTE) VALUES ('NC', '00 1', '_LETRA_0', '<', 'FC', '0001', '00001234', 'A', 5)", {});
    f->Mostrar("FC", "0001", "00001234", "A", true);
    auto apertura = std::make_shared<AperturaFalsa>();
    const QStringList anclas = Anclas(f->wbExplorer);
    // Without the drill-down viewers a link opens nothing.
    for (const QString& a : anclas) emit f->wbExplorer->anchorClicked(QUrl(a));
    InstalarAperturaVisores(apertura);
    for (const QString& a : anclas) emit f->wbExplorer->anchorClicked(QUrl(a));
    EXPECT_EQ(apertura->abiertos, (QStringList{"CPTE RM|0001|00000007|R V", "RECIBO CB|0001|00000055|X",
                                              "CPTE NC|00 1|_LETRA_0|< V", "ASIENTO FC|0001|00001234|A"}));
}

TEST_P(FrmVisor, PaginaQueNoSeEscribeMuestraUnError) {
    f->Mostrar("FC", "0001", "00001234", "A", true);
    ASSERT_TRUE(f->PaginaEscrita());
    const QString archivo = dir.filePath("archivo");
    {
        QFile a(archivo);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    }
    f->carpeta = archivo;
    dialogos->respuestas.enqueue(3);
    f->Mostrar("CB", "0001", "00000055", "X", true);
    EXPECT_FALSE(f->PaginaEscrita());
    EXPECT_TRUE(f->wbExplorer->toPlainText().contains(QString::fromUtf8("No se pudo escribir la página")));
    EXPECT_FALSE(f->wbExplorer->toPlainText().contains("ALMACEN"));
}

TEST_P(FrmVisor, InicioRepetidoNuncaTerminaElPrograma) {
    int llamadas = 0;
    int anchoMinimoAlIniciar = -1;
    FijarInicioRepetido(
        [&] {
            ++llamadas;
            // The start-up runs before the window takes its opening size.
            anchoMinimoAlIniciar = f->minimumWidth();
            Dialogos().TerminarPrograma(1);
            return false;
        },
        dialogos);
    f->Form_Load();
    EXPECT_EQ(anchoMinimoAlIniciar, 0);
    EXPECT_GT(f->minimumWidth(), 0);
    EXPECT_EQ(llamadas, 1);
    EXPECT_TRUE(dialogos->finales.isEmpty());
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains("se abre igual"));
    EXPECT_EQ(&Dialogos(), dialogos.get()); // the program's service is back
    FijarInicioRepetido(nullptr, nullptr);
}

TEST_P(FrmVisor, InstaladoEnElInformeDeCierre) {
    reports::InstalarVisorComprobante(nullptr);
    InstalarVisorDetalle(dialogos);
    EXPECT_NE(reports::VisorInstalado(), nullptr);
    reports::InstalarVisorComprobante(nullptr);
    FijarInicioRepetido(nullptr, nullptr);
}

RENDALIA_EN_AMBOS_MOTORES(FrmVisor);

// The keys as the window system delivers them, wherever the focus is: the
// form sees them first. Escape leaves the viewer open; Return in the search
// box searches and never closes it; Ctrl+Break closes it.
TEST_P(FrmVisor, TeclasDesdeLaVentanaConElFocoEnCualquierControl) {
    f->Mostrar("FC", "0001", "00001234", "A", true);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    QWindow* w = f->windowHandle();
    ASSERT_NE(w, nullptr);
    f->Boton("BUSCAR_TEXTO");
    for (QWidget* foco : {static_cast<QWidget*>(f->wbExplorer), static_cast<QWidget*>(f->TxtBuscar)}) {
        SCOPED_TRACE(foco->objectName().toStdString());
        foco->setFocus();
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_TRUE(f->isVisible());
        QTest::keyClick(w, Qt::Key_Return);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->result(), 0);
    }
    f->TxtBuscar->setFocus();
    for (const char ch : QByteArray("YERBA")) QTest::keyClick(w, ch);
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_EQ(f->wbExplorer->textCursor().selectedText(), "YERBA");
    EXPECT_TRUE(f->isVisible());
    f->wbExplorer->setFocus();
    QTest::keyClick(w, Qt::Key_Pause, Qt::ControlModifier);
    EXPECT_FALSE(f->isVisible());
}
