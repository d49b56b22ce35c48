#include "apertura_desglose.h"
#include "base_prueba.h"
#include "carpetas.h"
#include "datos_desglose.h"
#include "dialogos.h"
#include "disco_pequeno.h"
#include "frm_cons_cpte_vtas_detalle.h"
#include "frm_control_diferencias.h"
#include "imagenes_barra.h"
#include "registro_errores.h"
#include "asiento_impreso.h"
#include "texto_pdf.h"
#include "traducciones_qt.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTranslator>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace desglose;

namespace {

// The anchors of the shown page, as the browser holds them.
QStringList Anclas(QTextBrowser* b) {
    QStringList r;
    for (QTextBlock bl = b->document()->begin(); bl.isValid(); bl = bl.next())
        for (auto it = bl.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor()) r << it.fragment().charFormat().anchorHref();
    r.removeDuplicates();
    return r;
}

void Clic(QTextBrowser* b, const QString& empieza) {
    for (const QString& a : Anclas(b))
        if (a.startsWith(empieza)) {
            emit b->anchorClicked(QUrl(a));
            return;
        }
    ADD_FAILURE() << "no link " << empieza.toStdString();
}

void Tecla(QWidget* w, int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, tecla, mod);
    QApplication::sendEvent(w, &e);
}

class FrmDesglose : public BaseDesglose {};

} // namespace

TEST_P(FrmDesglose, ApiladosDesdeElDetalleYCerradosAlReves) {
    AperturaDesglose& ap = AperturaPrograma();
    QStringList abiertos, cerrados;
    bool reusado = false, nuevoTrasCerrar = false;
    ap.mostrarModal = [&](FrmControlDiferencias& v) {
        abiertos << v.windowTitle();
        EXPECT_TRUE(v.PaginaEscrita());
        if (v.tipo() == Tipo::Recibo) {
            EXPECT_TRUE(v.wbExplorer->toPlainText().contains("TARJETA VISA"));
            Clic(v.wbExplorer, "_VER_ASIENTOTC_");
            // The entry viewer is still there (this script does not close
            // it): the next entry link reuses it.
            QPointer<FrmControlDiferencias> primero = ap.VisorAsiento();
            EXPECT_FALSE(primero.isNull());
            Clic(v.wbExplorer, "_VER_ASIENTOTC_");
            reusado = ap.VisorAsiento() == primero.data();
            // Closing it drops it; the next entry link makes a new one.
            primero->setProperty("marca", 1);
            primero->close();
            EXPECT_EQ(ap.VisorAsiento(), nullptr);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(primero.isNull());
            Clic(v.wbExplorer, "_VER_ASIENTOTC_");
            nuevoTrasCerrar = ap.VisorAsiento() && !ap.VisorAsiento()->property("marca").isValid();
        }
        if (v.tipo() == Tipo::Asiento) {
            EXPECT_EQ(&v, ap.VisorAsiento());
            if (v.windowTitle().contains(" CB ")) {
                // Over the receipt that opened it.
                EXPECT_TRUE(v.parentWidget() && v.parentWidget()->objectName() == "FrmControlDiferenciasRECIBODetalle");
                EXPECT_TRUE(v.wbExplorer->toPlainText().contains("CAJA PESOS"));
            }
        }
        cerrados << v.windowTitle();
    };
    visor::FrmConsCpteVtasDetalle detalle(c());
    detalle.carpeta = carpeta;
    detalle.hoy = QDate(2026, 3, 7);
    detalle.Mostrar("FC", "0001", "00001234", "A", true);
    Clic(detalle.wbExplorer, "_TC_CB_");
    const QString recibo = "Detalle de CB 000100000055X";
    const QString asiento = "Detalle del Comprobante Contable CB 000100000055X";
    EXPECT_EQ(abiertos, (QStringList{recibo, asiento, asiento, asiento}));
    EXPECT_EQ(cerrados, (QStringList{asiento, asiento, asiento, recibo}));
    EXPECT_TRUE(reusado);
    EXPECT_TRUE(nuevoTrasCerrar);
    // The receipt viewer is released when its display returns, and the entry
    // viewer over it with it.
    EXPECT_EQ(ap.VisorAsiento(), nullptr);
    Clic(detalle.wbExplorer, "_VER_ASIENTOTC_");
    EXPECT_EQ(abiertos.last(), "Detalle del Comprobante Contable FC 000100001234A");
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

TEST_P(FrmDesglose, CadaEnlaceDelDetalleAbreSuVisor) {
    AperturaDesglose& ap = AperturaPrograma();
    QStringList abiertos;
    ap.mostrarModal = [&](FrmControlDiferencias& v) {
        abiertos << v.objectName() + " " + v.windowTitle();
        EXPECT_TRUE(v.wbExplorer->toPlainText().contains(v.tipo() == Tipo::Recibo ? "CAJA PESOS" : "VENTAS"));
    };
    visor::FrmConsCpteVtasDetalle detalle(c());
    detalle.carpeta = carpeta;
    detalle.hoy = QDate(2026, 3, 7);
    detalle.Mostrar("FC", "0001", "00001234", "A", true);
    const QStringList anclas = Anclas(detalle.wbExplorer);
    for (const QString& a : anclas) emit detalle.wbExplorer->anchorClicked(QUrl(a));
    EXPECT_EQ(abiertos, (QStringList{"FrmControlDiferenciasRECIBODetalle Detalle de CB 000100000055X",
                                     "FrmControlDiferenciasCBTECTABLE Detalle del Comprobante Contable FC 000100001234A"}));
}

// A drill-down page on a disk that fills up, with Qt's Spanish catalogue
// loaded: one box with the system's reason, and no page shown (the older
// one stays whole on disk, never shown for this document).
TEST_P(FrmDesglose, PaginaSinLugarNoSeMuestra) {
    QTranslator* t = InstalarTraduccionesQt();
    ASSERT_NE(t, nullptr) << "Qt's Spanish catalogue (qt6-translations-l10n) is not installed";
    const auto quitar = qScopeGuard([t] {
        QCoreApplication::removeTranslator(t);
        delete t;
    });
    DiscoPequeno disco(carpeta);
    if (!disco.Montado()) GTEST_SKIP() << "no tiny file system can be mounted here (errno " << disco.Error() << ")";
    FrmControlDiferencias v(c(), Tipo::Recibo);
    v.carpeta = carpeta;
    v.hoy = QDate(2026, 3, 7);
    v.Mostrar("CB", "0001", "00000055", "X");
    ASSERT_TRUE(v.PaginaEscrita());
    QFile pagina(v.RutaPagina());
    ASSERT_TRUE(pagina.open(QIODevice::ReadOnly));
    const QByteArray vieja = pagina.readAll();
    pagina.close();
    ASSERT_TRUE(disco.Llenar(0));
    dialogos->mostrados.clear();
    dialogos->respuestas.enqueue(Respuesta::Abortar);
    v.Mostrar("OPG", "0001", "00000015", "X");
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, "Ha ocurrido el Siguiente Error (50000) No se pudo escribir el archivo " +
                                                v.RutaPagina() + ": no queda espacio en el disco");
    EXPECT_FALSE(v.PaginaEscrita());
    EXPECT_TRUE(v.wbExplorer->toPlainText().startsWith(QString::fromUtf8("No se pudo escribir la página")))
        << v.wbExplorer->toPlainText().toStdString();
    ASSERT_TRUE(pagina.open(QIODevice::ReadOnly));
    EXPECT_EQ(pagina.readAll(), vieja);
    // Logged once, in Spanish, with the answer.
    QFile log(RutaLogErrores());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString lineas = QString::fromUtf8(log.readAll());
    EXPECT_EQ(lineas.count("No se pudo escribir el archivo " + v.RutaPagina()), 1) << lineas.toStdString();
    EXPECT_TRUE(lineas.contains(QString::fromUtf8(": no queda espacio en el disco Respondió : Abortar")))
        << lineas.toStdString();
}

TEST_P(FrmDesglose, EnlaceMalFormadoNoAbreNada) {
    AperturaDesglose& ap = AperturaPrograma();
    int modales = 0;
    ap.mostrarModal = [&](FrmControlDiferencias&) { ++modales; };
    FrmControlDiferencias v(c(), Tipo::Recibo);
    v.carpeta = carpeta;
    v.hoy = QDate(2026, 3, 7);
    v.Mostrar("CB", "0001", "00000055", "X");
    const QString antes = v.wbExplorer->toPlainText();
    for (const QString& d : {QString("_TC_FC_SUCURSAL_0001"), QString("_TC_FC_NUMERO_1_SUCURSAL_2_LETRA_A"),
                             QString("_VER_ASIENTOTC_CB"), QString("_TC_AJP_SUCURSAL_1_NUMERO_2_LETRA_A"),
                             QString("ARTICULO_"), QString("_TC_FC_SUCURSAL_0009_NUMERO_%27%3B--_LETRA_A")})
        v.AbrirEnlace(d);
    EXPECT_EQ(modales, 1) << "only the well-formed hostile key opens, on an empty page";
    EXPECT_EQ(v.wbExplorer->toPlainText(), antes);
}

// A purchase voucher is its account's: the receipt and stock pages list
// ACOPIO SUR's purchase order (the application's account) and their link
// opens that one, not MOLINOS DEL LITORAL's of the same type and number.
TEST_P(FrmDesglose, EnlaceACompraAbreLaDeSuCuenta) {
    const struct { Tipo tipo; const char* tc; const char* s; const char* n; const char* l; } paginas[] = {
        {Tipo::Recibo, "OPG", "0001", "00000015", "X"},
        {Tipo::Stock, "IR", "0003", "00000009", "A"},
    };
    c().Ejecutar("UPDATE MV_APLICACION SET CUENTA = '2110200002' WHERE TCO_ORIGEN = 'OC'", {});
    for (const auto& k : paginas) {
        SCOPED_TRACE(k.tc);
        AperturaDesglose& ap = AperturaPrograma();
        QStringList abiertos;
        ap.mostrarModal = [&](FrmControlDiferencias& v) { abiertos << v.wbExplorer->toPlainText(); };
        FrmControlDiferencias v(c(), k.tipo);
        v.carpeta = carpeta;
        v.hoy = QDate(2026, 3, 7);
        v.Mostrar(k.tc, k.s, k.n, k.l);
        if (k.tipo == Tipo::Recibo) EXPECT_TRUE(v.wbExplorer->toPlainText().contains("999"));
        Clic(v.wbExplorer, "_TC_OC_");
        ASSERT_EQ(abiertos.size(), 1);
        EXPECT_TRUE(abiertos[0].contains("ACOPIO SUR S.A.")) << abiertos[0].toStdString();
        EXPECT_TRUE(abiertos[0].contains("HARINA DE ACOPIO SUR S.A."));
        EXPECT_FALSE(abiertos[0].contains("MOLINOS DEL LITORAL"));
        // Its receptions are the other supplier's: not listed.
        EXPECT_FALSE(abiertos[0].contains("INFORMES DE RECEPCION"));
    }
    // A link without the account names both: neither opens, the page says so.
    QString pagina;
    AperturaPrograma().mostrarModal = [&](FrmControlDiferencias& v) { pagina = v.wbExplorer->toPlainText(); };
    Enlace e;
    e.accion = Accion::Compra;
    e.tc = "OC";
    e.sucursal = "0002";
    e.numero = "00000077";
    e.letra = "X";
    AperturaPrograma().Abrir(e, nullptr);
    EXPECT_TRUE(pagina.contains("El enlace no indica la cuenta y hay 2 comprobantes OC 000200000077X de distintas "
                                "cuentas: no se muestra ninguno.")) << pagina.toStdString();
    EXPECT_FALSE(pagina.contains("ACOPIO SUR"));
    EXPECT_FALSE(pagina.contains("MOLINOS"));
    EXPECT_FALSE(pagina.contains("VER ASIENTO"));
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

// IR 0003-00000009 A of two suppliers, each with its entry (100 and 700).
// From MOLINOS DEL LITORAL's purchase order the reception link opens its
// stock voucher alone, and that page's "[VER ASIENTO]" its entry alone.
TEST_P(FrmDesglose, RecepcionYAsientoDeSuProveedor) {
    c().Ejecutar("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, FECHA, TC_ORIGEN, IDCOMPROBANTE_ORIGEN, SECUENCIA, "
                 "CUENTAPROVEEDOR, IDCOMPLEMENTO, UNEGOCIO, IDDEPOSITO, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, "
                 "COSTO, PRECIOVENTA, ANULADO) VALUES ('IR', '000300000009A', '2026-03-02', 'OC', '000200000077X', 1, "
                 "'2110200002', 0, '   1', '   1', 'AJENO', 'AZUCAR DE ACOPIO', 'BU', 1, 100, 121, 0)",
                 {});
    for (const char* e : {"2110200001|501|100", "2110200002|502|700"}) {
        const QStringList v = QString(e).split('|');
        int secuencia = 1;
        for (const QString& lado : {QString("D"), QString("H")})
            c().Ejecutar("INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, TIPO_REG, MES_OPERATIVO, "
                         "\"NUMERO ASIENTO\", SECUENCIA, CUENTA, \"DEBE-HABER\", IMPORTE, DETALLE, PERIODO) VALUES "
                         "('2026-03-02', 'IR', '0003', '00000009', 'A', 'CM', 3, ?, ?, ?, ?, ?, 'RECEPCION', 2026)",
                         {v[1].toInt(), secuencia++, lado == "H" ? v[0] : QString("1150100009"), lado, v[2]});
    }
    AperturaDesglose& ap = AperturaPrograma();
    QString stock, asiento;
    ap.mostrarModal = [&](FrmControlDiferencias& w) {
        if (w.tipo() == Tipo::Stock) {
            stock = w.wbExplorer->toPlainText();
            Clic(w.wbExplorer, "_VER_ASIENTOTC_");
        } else if (w.tipo() == Tipo::Asiento) {
            asiento = w.wbExplorer->toPlainText();
        }
    };
    FrmControlDiferencias v(c(), Tipo::Comprobante);
    v.carpeta = carpeta;
    v.hoy = QDate(2026, 3, 7);
    v.Mostrar("OC", "0002", "00000077", "X", false, "2110200001");
    Clic(v.wbExplorer, "_TC_IR_");
    EXPECT_TRUE(stock.contains("HARINA 000")) << stock.toStdString();
    EXPECT_FALSE(stock.contains("AZUCAR DE ACOPIO")) << stock.toStdString();
    EXPECT_TRUE(asiento.contains("100")) << asiento.toStdString();
    EXPECT_FALSE(asiento.contains("700")) << asiento.toStdString();
    EXPECT_FALSE(asiento.contains("800")) << asiento.toStdString();
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

// A voucher's remark with a right-to-left override, opened in the voucher
// viewer: shown as stored, isolated; no control of its own reaches the page.
TEST_P(FrmDesglose, TextoGuardadoNoReordenaLaPagina) {
    const QString rlo = QString(QChar(0x202E));
    c().Ejecutar("UPDATE V_MV_CPTE_OBSERV SET OBSERVACION = ? WHERE TC = 'FC'", {"Ver factura " + rlo + "A 1234"});
    FrmControlDiferencias v(c(), Tipo::Comprobante);
    v.carpeta = carpeta;
    v.hoy = QDate(2026, 3, 7);
    v.Mostrar("FC", "0001", "00001234", "A");
    const QString t = v.wbExplorer->toPlainText();
    EXPECT_TRUE(t.contains(QString(QChar(0x2068)) + "Ver factura A 1234" + QChar(0x2069))) << t.toStdString();
    EXPECT_FALSE(t.contains(rlo));
}

TEST_P(FrmDesglose, BarraYTeclas) {
    FrmControlDiferencias v(c(), Tipo::Stock);
    v.carpeta = carpeta;
    v.hoy = QDate(2026, 3, 7);
    EXPECT_EQ(v.windowTitle(), "Detalle del Comprobante");
    const QStringList claves{"BUSCAR_TEXTO", "VISTA_PRELIMINAR", "IMPRIMIR", "IMPR_CFG", "MAIL", "CONSULTAR", "SALIR"};
    QStringList vistas;
    for (QAction* a : v.Toolbar1->actions()) vistas << a->objectName();
    EXPECT_EQ(vistas, claves);
    // Each button shows its picture of the image list, its text as the tip.
    const QStringList imagenes{"IMG1", "IMG2", "IMG3", "IMG4", "IMG7", "IMG5", "IMG6"};
    const QStringList tips{"Buscar Texto", "Vista Preliminar", "Imprimir", "Configurar Impresora", "Enviar Via Mail",
                           "Consultar", "Salir"};
    EXPECT_EQ(visor::ImageList2().size(), 9);
    EXPECT_EQ(v.Toolbar1->toolButtonStyle(), Qt::ToolButtonIconOnly);
    for (int i = 0; i < claves.size(); ++i) {
        SCOPED_TRACE(claves[i].toStdString());
        QAction* a = v.Toolbar1->actions().at(i);
        EXPECT_EQ(a->toolTip(), tips[i]);
        ASSERT_FALSE(a->icon().isNull());
        EXPECT_EQ(a->icon().pixmap(24).toImage(), visor::ImageList2().value(imagenes[i]).pixmap(24).toImage());
    }
    v.Mostrar("IR", "0003", "00000009", "A");
    EXPECT_EQ(v.windowTitle(), "Detalle del Comprobante IR 000300000009A");
    EXPECT_TRUE(QFile::exists(carpeta + "/Style_CtrlDIFF.css"));
    EXPECT_TRUE(QFile::exists(carpeta + "/FrmControlDiferenciasTCSTOCK.htm"));
    EXPECT_TRUE(v.Buscar("HARINA"));
    // Escape stays, MAIL and CONSULTAR do nothing, Ctrl+Break hides and ends
    // the modal display.
    bool escapeQueda = false;
    QTimer::singleShot(0, &v, [&] {
        Tecla(&v, Qt::Key_Escape);
        v.Boton("MAIL");
        v.Boton("consultar");
        escapeQueda = v.isVisible();
        // Ctrl+Pause as X11 delivers it: the Break keysym, without a Qt key code.
        QKeyEvent ctrlBreak(QEvent::KeyPress, 0, Qt::ControlModifier, 127, 0xff6b, 0x4);
        QApplication::sendEvent(&v, &ctrlBreak);
    });
    v.exec();
    EXPECT_TRUE(escapeQueda);
    EXPECT_FALSE(v.isVisible());
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    QTimer::singleShot(0, &v, [&] { v.Boton("SALIR"); });
    v.exec();
    EXPECT_FALSE(v.isVisible());
}

// Each drill-down viewer opens large, every toolbar button in sight ("Salir"
// too), and reopens at the size it was left, per kind of viewer.
// Most of the screen, every button in sight; sized and closed, a viewer
// keeps nothing: the next one of its kind opens as it did.
TEST_P(FrmDesglose, AbreGrandeYNoGuardaSuTamano) {
    QSize dejado, inicial;
    for (Tipo t : {Tipo::Stock, Tipo::Recibo}) {
        FrmControlDiferencias v(c(), t);
        v.carpeta = carpeta;
        v.Form_Load();
        v.show();
        QApplication::processEvents();
        const QRect pantalla = v.screen()->availableGeometry();
        EXPECT_GE(v.width(), pantalla.width() * 8 / 10);
        for (QAction* a : v.Toolbar1->actions()) {
            SCOPED_TRACE(a->objectName().toStdString());
            QWidget* boton = v.Toolbar1->widgetForAction(a);
            ASSERT_NE(boton, nullptr);
            EXPECT_TRUE(boton->isVisible());
        }
        if (t == Tipo::Stock) {
            inicial = v.size();
            dejado = QSize(v.minimumWidth() + 10, 400);
            v.resize(dejado);
        }
        v.Boton("SALIR");
    }
    EXPECT_EQ(Filas("TA_CONFIG_FORM"), 0);
    FrmControlDiferencias otra(c(), Tipo::Stock);
    otra.Form_Load();
    EXPECT_EQ(otra.size(), inicial);
    EXPECT_NE(otra.size(), dejado);
}

TEST_P(FrmDesglose, InicioRepetidoNuncaTerminaElPrograma) {
    int llamadas = 0;
    FrmControlDiferencias v(c(), Tipo::Asiento);
    int anchoMinimoAlIniciar = -1;
    InstalarDesglose(
        [&] {
            ++llamadas;
            // The start-up runs before the window takes its opening size.
            anchoMinimoAlIniciar = v.minimumWidth();
            Dialogos().TerminarPrograma(1);
            return false;
        },
        dialogos);
    v.Form_Load();
    EXPECT_EQ(anchoMinimoAlIniciar, 0);
    EXPECT_GT(v.minimumWidth(), 0);
    EXPECT_EQ(llamadas, 1);
    EXPECT_TRUE(dialogos->finales.isEmpty());
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains("se abre igual"));
    EXPECT_EQ(&Dialogos(), dialogos.get());
}

TEST_P(FrmDesglose, PaginaFallidaQuedaAbierta) {
    // The folder is a file: the viewer says so and stays usable.
    const QString archivo = dir.filePath("archivo");
    {
        QFile a(archivo);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    }
    FrmControlDiferencias v(c(), Tipo::Comprobante);
    v.carpeta = archivo;
    dialogos->respuestas.enqueue(3);
    v.Mostrar("FC", "0001", "00001234", "A");
    EXPECT_FALSE(v.PaginaEscrita());
    EXPECT_TRUE(v.wbExplorer->toPlainText().contains(QString::fromUtf8("No se pudo escribir la página")));
}

TEST(ArticuloDesglose, ComandoDelPrograma) {
    QTemporaryDir dir;
    {
        QFile f(dir.filePath("abmarticulos"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Caso { const char* nombre; const char* programa; const char* id; QString esperado; };
    const Caso casos[] = {
        {"digitos a 25", "ABMArticulos", "101", "shell:ABMArticulos @idarticulo=                      101"},
        {"codigo con letras", "abmarticulos", "AB-1", "shell:abmarticulos @idarticulo=AB-1                     "},
        {"falta el programa", "OTRO", "101", ""},
        {"id vacio", "ABMArticulos", "  ", ""},
        {"id que agrega claves", "ABMArticulos", "1;@server=otro", ""},
        {"id con comillas", "ABMArticulos", "1\" x", ""},
        {"nombre con camino", "../abmarticulos", "1", ""},
        {"nombre con blanco", "abmarticulos x", "1", ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        EXPECT_EQ(AperturaDesglose::ComandoArticulo(k.programa, k.id, dir.path()), k.esperado);
    }
}

TEST_P(FrmDesglose, ArticuloLanzaElProgramaConUnArgumento) {
    if (GetParam() != Motor::SQLite) GTEST_SKIP() << "the launch does not depend on the engine";
    // A stand-in for the article program, in the program folder, records
    // its arguments.
    const QString programa = Carpetas::Programa() + "articulos_prueba_desglose";
    const QString salida = dir.filePath("salida");
    {
        QFile f(programa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"" +
                salida.toUtf8() + ".tmp\"\nmv \"" + salida.toUtf8() + ".tmp\" \"" + salida.toUtf8() + "\"\n");
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    }
    qputenv("RENDALIA_PROGRAMA_ARTICULOS", "articulos_prueba_desglose");
    FrmControlDiferencias v(c(), Tipo::Asiento);
    v.AbrirEnlace("file:///tmp/x/%5CARTICULO_101");
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(salida) && t.elapsed() < 10000) QThread::msleep(20);
    QFile f(salida);
    const bool leido = f.open(QIODevice::ReadOnly);
    const QStringList l = leido ? QString::fromUtf8(f.readAll()).split('\n') : QStringList();
    QFile::remove(programa);
    qunsetenv("RENDALIA_PROGRAMA_ARTICULOS");
    ASSERT_TRUE(leido);
    ASSERT_GE(l.size(), 2);
    EXPECT_EQ(l[0], "1") << "one argument";
    EXPECT_TRUE(l[1].startsWith("@idarticulo=                      101 ; @server=")) << l[1].toStdString();
    EXPECT_TRUE(l[1].contains("@Password=* *;")) << "the session string follows, without the password";
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

RENDALIA_EN_AMBOS_MOTORES(FrmDesglose);

// The height of every printed word's box as pdftotext -bbox reads the PDF
// (about 1.16 times the letters' size in points), by the word.
static QMultiHash<QString, double> AltosDePalabras(const QString& pdf) {
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdftotext"), {"-bbox", pdf, "-"});
    p.waitForFinished(30000);
    static const QRegularExpression palabra(
        R"re(<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>)re");
    QMultiHash<QString, double> altos;
    for (auto it = palabra.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
        const auto m = it.next();
        altos.insert(m.captured(3), m.captured(2).toDouble() - m.captured(1).toDouble());
    }
    return altos;
}

// "IMPRIMIR" as the operator presses it, on the entry viewer and on the
// voucher detail viewer: the entry's lines and history print at the page's
// reading size (9 points, as the detail viewer's lines), not in the small
// type of their section's legend, and its amounts and sums print as stored.
TEST_P(FrmDesglose, ImpresoLegibleConSusImportes) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    FrmControlDiferencias asiento(c(), Tipo::Asiento);
    visor::FrmConsCpteVtasDetalle detalle(c());
    asiento.carpeta = carpeta;
    asiento.hoy = QDate(2026, 3, 7);
    asiento.Mostrar("FC", "0001", "00001234", "A");
    detalle.carpeta = carpeta;
    detalle.hoy = QDate(2026, 3, 7);
    detalle.Mostrar("FC", "0001", "00001234", "A", true);
    struct Caso {
        visor::VentanaPagina* ventana;
        QStringList legibles, importes;
    };
    const Caso casos[] = {
        {&asiento, {"1120100001", "ALMACEN", "1210,5", "1000,4", "210,1", "800", "ALTA", "02/03/2026"},
         {"1210,5", "1000,4", "210,1", "800", "2010,5"}},
        {&detalle, {"YERBA"}, {}},
    };
    for (const Caso& k : casos) {
        visor::VentanaPagina& v = *k.ventana;
        SCOPED_TRACE(v.objectName().toStdString());
        const QString pdf = dir.filePath(v.objectName() + ".pdf");
        v.elegirImpresora = [&](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            return true;
        };
        v.resize(900, 600);
        v.show();
        for (int i = 0; i < 20 && !v.windowHandle()->isExposed(); ++i) QApplication::processEvents();
        QAction* imprimir = v.Toolbar1->findChild<QAction*>("IMPRIMIR");
        ASSERT_NE(imprimir, nullptr);
        QWidget* boton = v.Toolbar1->widgetForAction(imprimir);
        ASSERT_NE(boton, nullptr);
        QTest::mouseClick(v.windowHandle(), Qt::LeftButton, {}, boton->mapTo(&v, boton->rect().center()));
        QApplication::processEvents();
        ASSERT_TRUE(QFile::exists(pdf));
        const QMultiHash<QString, double> altos = AltosDePalabras(pdf);
        for (const QString& palabra : k.legibles) {
            const QList<double> suyos = altos.values(palabra);
            EXPECT_FALSE(suyos.isEmpty()) << palabra.toStdString() << " not printed";
            for (double alto : suyos) EXPECT_GE(alto, 9 * 1.1) << palabra.toStdString() << " printed small";
        }
        // Nothing on the paper under 9 points: the legends, the date and
        // "(Detallado)" of every page's head too.
        EXPECT_GE(AltoMinimoPalabrasPdf(pdf), 9 * 1.1);
        const QString texto = TextoPdfLayout(pdf);
        for (const QString& importe : k.importes)
            EXPECT_TRUE(texto.contains(importe)) << importe.toStdString() << "\n" << texto.toStdString();
        v.hide();
    }
}

// The printed entry at real amounts: a collection of 9.999.999.999,99 with
// a cheque, its due date and instalments, and the fixture's sale. Every
// column stands apart from the next (the header's titles, a line's cells,
// the sums), every amount prints whole inside the page, every word at 9
// points or more.
TEST_P(FrmDesglose, AsientoImpresoConColumnasAparteYEnteras) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1120100006', 'AUTOSERVICIO LA ESQUINA S.R.L.')",
                 {});
    c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, "
                 "IMPORTE, UNEGOCIO) VALUES ('2026-03-06', 'CB', '000100000056X', '0', '0001', '00000056', 'X', "
                 "'1120100006', 'AUTOSERVICIO LA ESQUINA S.R.L.', 9999999999.99, '   1')",
                 {});
    const QString linea = "INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, TIPO_REG, MES_OPERATIVO, "
                          "\"NUMERO ASIENTO\", SECUENCIA, CUENTA, \"DEBE-HABER\", IMPORTE, DETALLE, UNEGOCIO, IDBANCO, "
                          "NROCOMPROBANTEBANCARIO, VENCIMIENTO, TJ_CUOTAS, PERIODO) VALUES ('2026-03-06', 'CB', '0001', "
                          "'00000056', 'X', 'CO', 3, 10, ?, ?, ?, ?, 'CHEQUE VENCIMIENTO CUOTAS', '   1', ?, ?, ?, ?, 2026)";
    c().Ejecutar(linea, {1, "1120100006", "H", "-9999999999.99", QVariant(), QVariant(), QVariant(), QVariant()});
    c().Ejecutar(linea, {2, "1110200001", "D", "9999999999.99", "  11", "00012345", QDate(2026, 4, 30), 12});

    const AsientoEsperado casos[] = {
        {"venta", {"FC", "0001", "00001234", "A"}, {"1120100001", "ALMACEN", "1210,5"}, "2010,5", "2010,5"},
        {"cobranza de 13 cifras", {"CB", "0001", "00000056", "X"},
         {"1110200001", "CHEQUES", "00012345", "30/04/2026", "12", "9999999999,99"}, "9999999999,99",
         "9999999999,99"},
    };
    for (const AsientoEsperado& k : casos) {
        SCOPED_TRACE(k.nombre);
        FrmControlDiferencias v(c(), Tipo::Asiento);
        v.carpeta = carpeta;
        v.hoy = QDate(2026, 3, 7);
        ComprobarAsientoImpreso(ImprimirAsiento(v, k.clave, dir.filePath(k.clave[0] + ".pdf")), k);
        // A cheque line shows its number and its bank apart.
        if (k.clave[0] == "CB") {
            EXPECT_TRUE(v.wbExplorer->toPlainText().contains("00012345 BANCO NACION"));
        }
    }
}

// The receipt's total in words and the figure beside them, shown in the
// receipt viewer: the figure is the amount the words say, to the cent. A
// total that cannot be read says nothing: never a receipt of zero.
TEST_P(FrmDesglose, TotalEnLetrasYSuCifraDicenLoMismo) {
    const struct {
        const char* importe;
        const char* total;
    } casos[] = {
        {nullptr, ""},
        {"120.506", "ciento veinte con 51/100 (120,51)"},
        {"0.999", "un con 00/100 (1)"},
        {"1234.5678", "mil doscientos treinta y cuatro con 57/100 (1234,57)"},
        {"100", "cien con 00/100 (100)"},
        {"1500000000000", "un billón quinientos mil millones con 00/100 (1500000000000)"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.importe ? k.importe : "NULL");
        c().Ejecutar("UPDATE V_MV_CPTE SET IMPORTE = ? WHERE TC = 'CB' AND IDCOMPROBANTE = '000100000055X'",
                     {k.importe ? QVariant(QString(k.importe)) : QVariant()});
        FrmControlDiferencias v(c(), Tipo::Recibo);
        v.carpeta = carpeta;
        v.hoy = QDate(2026, 3, 7);
        v.Mostrar("CB", "0001", "00000055", "X");
        const QString texto = v.wbExplorer->toPlainText();
        EXPECT_TRUE(texto.contains("TOTAL: \n  " + QString::fromUtf8(k.total) + "\n"))
            << texto.toStdString();
    }
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}
