#include "apoyo_sesion.h"
#include "archivoini.h"
#include "estilo_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QApplication>
#include <QDate>
#include <QTimer>

TEST(EstiloForm, TemasDeSkin) {
    struct Caso { int skin, tema; };
    for (const Caso& c : {Caso{1, 2}, Caso{2, 3}, Caso{3, 4}, Caso{4, 5}, Caso{0, 1}, Caso{5, 2}, Caso{-3, 2}})
        EXPECT_EQ(EstiloSkin(c.skin), c.tema) << c.skin;
}

class EstiloDeForm : public PruebaSesion {};
RENDALIA_EN_AMBOS_MOTORES(EstiloDeForm);

TEST_P(EstiloDeForm, LetrasDelUsuarioYBarraDeEstado) {
    ArchivoIni::EscribirValor("qt517kd.ini", PrefijoSeccionEstilo() + "Font", "Font", "DejaVu Sans");
    ArchivoIni::EscribirValor("qt517kd.ini", PrefijoSeccionEstilo() + "FontSize", "FontSize", "10");
    ArchivoIni::EscribirValor("qt517kd.ini", PrefijoSeccionEstilo() + "Styles", "Styles", "x");
    QMainWindow f;
    f.setObjectName("frmPrueba");
    auto* centro = new QWidget(&f);
    f.setCentralWidget(centro);
    auto* texto = new QLineEdit(centro);
    auto* titulo = new QLabel(centro);
    QFont grande = titulo->font();
    grande.setPointSize(14);
    titulo->setFont(grande);
    auto* simbolo = new QPushButton(centro);
    simbolo->setFont(QFont("Marlett", 12));
    auto* barra = new QWidget(centro);
    barra->setProperty("TipoObjeto", "PluvexBar");
    // A read-only text standing in for a label takes the label's font.
    auto* registro = new QPlainTextEdit(centro);
    registro->setProperty("TipoObjeto", "Label");
    registro->setFont(QFont("Tahoma", 8));
    AplicarEstiloForm(&f, true);
    EXPECT_EQ(registro->font().family(), "DejaVu Sans");
    EXPECT_EQ(registro->font().pointSize(), 10);
    EXPECT_EQ(gSesion().estiloSkin, 0) << "a Styles value that is not a number";
    EXPECT_EQ(texto->font().pointSize(), 10);
    EXPECT_EQ(texto->font().family(), "DejaVu Sans");
    EXPECT_EQ(titulo->font().pointSize(), 14) << "titles keep their size";
    EXPECT_EQ(simbolo->font().family(), "Marlett");
    EXPECT_EQ(barra->property("Theme").toInt(), 1);

    Sesion& s = gSesion();
    s.usuario = "ANA";
    s.caja.clear();
    c().Ejecutar("INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES ('   1', 'Caja central')");
    CargaBarraEstado(f.statusBar());
    auto panel = [&](const char* n) { return f.statusBar()->findChild<QLabel*>(n)->text(); };
    EXPECT_EQ(s.caja, "1");
    // The box is looked up as the session holds it: "1" is not the stored "   1".
    EXPECT_EQ(panel("CAJA"), "1 ");
    EXPECT_EQ(panel("USUARIO"), "Uid: ANA");
    EXPECT_TRUE(panel("VERSION").startsWith("V."));
    EXPECT_EQ(Filas("@Admin_V_TA_Cajas", "IDCAJAS = '   1' AND DESCRIPCION = 'CAJA 1'"), 1);

    s.usuario = "OTRO";
    CargaBarraEstado(f.statusBar(), "Listo");
    EXPECT_EQ(panel("MENSAJE"), "Listo");
    EXPECT_EQ(panel("USUARIO"), "Uid: ANA") << "a bar filled before only takes the message";
    EXPECT_EQ(Filas("@Admin_V_TA_Cajas"), 1);
    {
        // Another form's bar: "1" again finds no row, its add is refused
        // (the stored box exists) and passed over. The stored form finds both.
        QMainWindow otra, tercera;
        CargaBarraEstado(otra.statusBar());
        EXPECT_EQ(otra.statusBar()->findChild<QLabel*>("CAJA")->text(), "1 ");
        EXPECT_EQ(Filas("@Admin_V_TA_Cajas"), 1);
        s.caja = "   1";
        CargaBarraEstado(tercera.statusBar());
        EXPECT_EQ(tercera.statusBar()->findChild<QLabel*>("CAJA")->text(), "   1 Caja central");
        EXPECT_EQ(Filas("@Admin_V_TA_Cajas"), 1);
    }

    // The date panel follows the clock: its timer puts the day's date back.
    QLabel* fecha = f.statusBar()->findChild<QLabel*>("FECHA");
    ASSERT_NE(fecha, nullptr);
    auto* reloj = fecha->findChild<QTimer*>("TimerFecha");
    ASSERT_NE(reloj, nullptr);
    EXPECT_TRUE(reloj->isActive());
    fecha->setText("01/01/2000");
    const QString antes = QDate::currentDate().toString("dd/MM/yyyy");
    ASSERT_TRUE(QMetaObject::invokeMethod(reloj, "timeout"));
    const QString despues = QDate::currentDate().toString("dd/MM/yyyy");
    EXPECT_TRUE(fecha->text() == antes || fecha->text() == despues) << fecha->text().toStdString();
}

// A size that is not a number: the font's name still applies, its size stays.
TEST_P(EstiloDeForm, TamanoQueNoEsNumeroSoloCambiaElNombre) {
    ArchivoIni::EscribirValor("qt517kd.ini", PrefijoSeccionEstilo() + "Font", "Font", "DejaVu Sans");
    ArchivoIni::EscribirValor("qt517kd.ini", PrefijoSeccionEstilo() + "FontSize", "FontSize", "grande");
    QWidget f;
    auto* texto = new QLineEdit(&f);
    QFont letra("Tahoma");
    letra.setPointSize(11);
    texto->setFont(letra);
    AplicarEstiloForm(&f, true);
    EXPECT_EQ(texto->font().family(), "DejaVu Sans");
    EXPECT_EQ(texto->font().pointSize(), 11);
    ArchivoIni::EscribirValor("qt517kd.ini", PrefijoSeccionEstilo() + "FontSize", "FontSize", "9");
}

// Only a form of the MDI type keeps its toolbars as they are; a form merely
// named so is formatted like any other.
TEST_P(EstiloDeForm, SoloElTipoMdiQuedaSinEstiloDeBarras) {
    gSesion().flatToolbars = 1;
    QWidget f;
    f.setObjectName("FRMMDI");
    auto* barra = new QWidget(&f);
    barra->setObjectName("Pluvex1");
    FormateaFormulario(&f);
    EXPECT_EQ(barra->property("StyleBar").toInt(), 1);
    EXPECT_FALSE(f.windowIcon().isNull());
}

// The "Styles" value: its leading number to the nearest whole (halves to the
// even one); a number beyond 16 bits leaves the former skin in place.
TEST_P(EstiloDeForm, NumeroDeSkinAlEnteroMasCercano) {
    struct Caso {
        const char* valor;
        int skin;
    };
    constexpr int kAnterior = 1;
    const Caso casos[] = {{"3.6", 4},       {"3.4", 3},          {"2.5", 2},     {"3.5", 4},
                          {"-2.5", -2},     {"1.5abc", 2},       {" 4 ", 4},     {"x", 0},
                          {"40000", kAnterior}, {"32767.5", kAnterior}, {"-32769", kAnterior},
                          {"32767.4", 32767},   {"-32768.5", -32768}};
    for (const Caso& k : casos) {
        ArchivoIni::EscribirValor("qt517kd.ini", PrefijoSeccionEstilo() + "Styles", "Styles", k.valor);
        gSesion().estiloSkin = kAnterior;
        QWidget f;
        auto* barra = new QWidget(&f);
        barra->setProperty("TipoObjeto", "PluvexBar");
        AplicarEstiloForm(&f, true);
        EXPECT_EQ(gSesion().estiloSkin, k.skin) << k.valor;
        EXPECT_EQ(barra->property("Theme").toInt(), EstiloSkin(k.skin)) << k.valor;
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), PaletaSkin(k.skin).color(QPalette::Window))
            << k.valor;
    }
    gSesion().estiloSkin = 4;
}
