// The article form offscreen on both engines, its web look-ups against the
// loopback stub and the save through a fake of the article save.
#include "qstring_gtest.h"
#include "articulos.h"
#include "base_prueba.h"
#include "carpetas.h"
#include "configuracion.h"
#include "cajas_reales.h"
#include "frmartalta.h"
#include "lib_clscons3.h"
#include "lib_frmcons3.h"
#include "limite_caracteres.h"
#include "operador.h"
#include "parametros_consultas.h"
#include "servicio_productos.h"
#include "servidor_prueba.h"
#include "sesion.h"
#include "utilidades.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>
#include <QWindow>

namespace {

// Stands in for the article save and reports through the form's own public members, where the form
// looks for the outcome: a refusal sets mErrorValidacion and empties CodArtNuevo, a success puts
// the new code there. It keeps a plain reference to the form, so it must be replaced whenever the
// form is.
class GuardadoFalso : public GuardadoArticulos {
public:
    explicit GuardadoFalso(FrmArtAlta& f) : f_(f) {}
    void AltaArticulos() override {
        ++altas;
        // Keeps the description as it is at the moment of saving, since the form may clear its
        // boxes afterwards.
        descripcionVista = f_.txtfields[1]->text();
        if (rechazar) {
            f_.mErrorValidacion = true;
            f_.CodArtNuevo.clear();
        } else {
            f_.CodArtNuevo = "    00042";
        }
    }
    void ActualizarDatos() override {}
    // Cleans quotes and commas out of the caller's own string, notes table and value, and answers
    // 1, 2, 3 in order of request. The code that ends up in a box therefore tells which request
    // filled it.
    QString ElCodigo(const QString& tabla, QString& valor) override {
        valor.remove('\'').remove('"').remove(',');
        pedidos << tabla + "=" + valor;
        return QString::number(pedidos.size());
    }
    int altas = 0;
    bool rechazar = false;
    QString descripcionVista;
    QStringList pedidos;

private:
    FrmArtAlta& f_;
};

// Encodes a plain 40 by 20 picture in memory, so the stub can serve bytes that really decode as an
// image.
QByteArray Png(QColor color = Qt::red) {
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(color);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// Product reply built to reach several rules at once: the image name climbs out of its folder,
// both prices come from the same commerce, so its icon is wanted twice, and the second offer's
// address is not a web address.
const QByteArray kProducto = R"j({"data":{"description":"leche entera 1 l","imageLinkToDownload":"x",
 "imageName":"../../fuera.png","descriptionBrand":"la vaca","descriptionUnitOfMeasurement":"litro",
 "prices":[{"commerce":"Super Uno","priceDate":"2025-03-07T10:15:00","isAvailable":true,"availableQuantity":4,
 "currentPrice":1234.5,"url":"http://super/uno"},
 {"commerce":"Super Uno","priceDate":"2025-03-08","isAvailable":false,"availableQuantity":0,
 "currentPrice":1300,"url":"javascript:alert(1)"}]}})j";

// Runs the article form against a test database, a local web stub and a fake save. Dialogs are
// answered from a queue and recorded, and addresses to be opened are collected in `abiertas`.
// Tests either call the form's handlers directly through Validar, or type and click through the
// window when focus and key handling matter.
class FormularioArticulos : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        // A skip or a fatal failure in the base set-up only leaves the base function. Going on
        // would use a database that may not be there.
        if (IsSkipped() || HasFatalFailure()) return;
        // The old value has to be read before the next line replaces it, because TearDown puts it
        // back. The form's temporary pictures then land in the test's own folder.
        tmpdir = qgetenv("TMPDIR");
        qputenv("TMPDIR", dir.path().toLocal8Bit());
        // General rate 21 and reduced rate 10.5 are the rates the form knows here, and prices
        // include VAT. The sums in the tests below rest on these settings.
        GrabaDfg("PIVA", "21");
        GrabaDfg("PIVAREC", "10.5");
        GrabaDfg("MaestroArticuloConIva", "SI");
        GrabaDfg("WS_PRODUCTINFO_URL", stub.Base() + "/api/v1");
        GrabaDfg("WS_PRODUCTINFO_API_KEY", "clave");
        c().Ejecutar("INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD')");
        // Category codes are stored right-aligned in four places, as "  10". The weighable flag is
        // bound as a parameter rather than written into the text, so the same statement serves
        // both engines.
        c().Ejecutar("INSERT INTO V_TA_RUBROS (IDRUBRO, DESCRIPCION, PESABLE) VALUES ('  10', 'ALMACEN', ?)", {false});
        c().Ejecutar("INSERT INTO V_TA_RUBROS (IDRUBRO, DESCRIPCION, PESABLE) VALUES ('  20', 'FIAMBRES', ?)", {true});
        c().Ejecutar("INSERT INTO V_TA_TIPOARTICULO (IDTIPO, DESCRIPCION) VALUES ('   1', 'MARCA UNO')");
        c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CODIGOOPCIONAL, TIPOVISTA) VALUES "
                     "('2110500001', 'PROVEEDOR SA', 'P1', 'PR'), ('1120100001', 'CLIENTE SA', 'C1', 'CL'), "
                     "('3000000001', 'VENTAS', 'V1', 'RE')");
        // The article that the look-ups find. Its codes are right-aligned in 25 places, its VAT
        // rate is 0, which the form shows as the general rate, and its supplier and supplier code
        // serve the duplicate check.
        c().Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, CODIGOBARRA, IDRUBRO, IDTIPO, "
                     "COSTO, PRECIO1, TASAIVA, CUENTAPROVEEDOR, CODIGOARTPROVEEDOR) VALUES (?, 'YERBA SUAVE', 'UN', ?, "
                     "'  10', '   1', 80, 100, 0, '2110500001', ?)",
                     {Utilidades::FormatoCodigo("101", 25), Utilidades::FormatoCodigo("7790387000101", 25),
                      Utilidades::FormatoCodigo("P-101", 25)});
        SetUpFormulario();
    }
    // Kept apart from SetUp so that a test can change the configuration first and then build a new
    // form that reads it. The form has to exist before the fake save, which refers to it. The last
    // line replaces the opening of a browser with a note in the list.
    void SetUpFormulario() {
        f = std::make_unique<FrmArtAlta>();
        f->FijarClienteHttp(std::make_shared<ClienteHttpQt>(EsperasHttp{2000, 4000}));
        guardado = std::make_shared<GuardadoFalso>(*f);
        f->FijarGuardado(guardado);
        f->abrirDireccion = [this](const QUrl& u) { abiertas << u.toString(QUrl::FullyEncoded); };
    }
    void TearDown() override {
        // The form goes first, while the database and the dialogs it may still use are alive; the
        // base class takes those down last.
        f.reset();
        qputenv("TMPDIR", tmpdir);
        BasePrueba::TearDown();
    }
    QByteArray tmpdir;
    // Focus checks need a shown and active window, and the pending events must run before a test
    // looks at the focus.
    void Mostrar() {
        f->show();
        QApplication::setActiveWindow(f.get());
        QApplication::processEvents();
    }
    QLineEdit* Campo(const char* df) { return f->CampoPorDataField(df); }
    // Writes the text and runs the field's check directly. No focus event or key is involved, so
    // the check runs once and the cursor's place plays no part.
    void Validar(const char* df, const QString& texto) {
        Campo(df)->setText(texto);
        f->CampoValida(Campo(df));
    }

    ServidorPrueba stub;
    std::unique_ptr<FrmArtAlta> f;
    std::shared_ptr<GuardadoFalso> guardado;
    QStringList abiertas;
};

TEST_P(FormularioArticulos, AlicuotasDeIva) {
    struct Caso {
        QString tasa;
        QString mensaje;   // empty: accepted
    };
    // Empty, 0 and the two configured rates pass, the reduced one typed with a comma. 15 lies
    // within 0 to 100 but is not a configured rate, so it gets a different message from 101 and
    // -1.
    const QList<Caso> casos = {
        {"", ""},
        {"0", ""},
        {"21", ""},
        {"10,5", ""},
        {"101", "Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100"},
        {"-1", "Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100"},
        {"15", "Alicuota de IVA no habilitada en configuración"},
    };
    f->Form_Load();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.tasa.toStdString());
        dialogos->mostrados.clear();
        Validar("TasaIVA", caso.tasa);
        EXPECT_EQ(f->mErrorValidacion, !caso.mensaje.isEmpty());
        if (caso.mensaje.isEmpty()) {
            EXPECT_TRUE(dialogos->mostrados.isEmpty());
        } else {
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_EQ(dialogos->mostrados[0].texto, caso.mensaje);
            EXPECT_EQ(dialogos->mostrados[0].titulo, "Aviso al operador...");
            // The refused text stays in the box for the operator to correct.
            EXPECT_EQ(Campo("TasaIVA")->text(), caso.tasa);
        }
    }
}

// A cost longer than ten characters still gives the price, then is refused.
TEST_P(FormularioArticulos, CostoYPrecioRecalculanUnaVezYRechazanLoLargoDespuesDeCalcular) {
    f->Form_Load();
    Campo("Utl_P1")->setText("30");
    // Eleven digits: the price is worked out first, 12345678901 x 1.30 x 1.21 = 19419752911.273,
    // shown with two decimals, and only then is the length refused. The VAT box is empty, so the
    // general rate applies.
    Validar("Costo", "12345678901");
    EXPECT_TRUE(f->mErrorValidacion);
    EXPECT_EQ(Campo("Precio")->text(), "19419752911,27");
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, "Verifique el campo COSTO, limite 10 caracteres");
    dialogos->mostrados.clear();
    Validar("Precio", "19419752911,27");   // the same amount: nothing recomputed, still refused
    EXPECT_TRUE(f->mErrorValidacion);
    EXPECT_EQ(Campo("Utl_P1")->text(), "30");
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, "Verifique el campo precio, limite 10 caracteres");

    // Cost 100 with margin 30 gives 130, and VAT brings it to 157.30. The computed price is also
    // remembered in mUltimoPrecio, the amount that a later check of the price box is compared
    // with.
    Validar("Costo", "100");
    EXPECT_FALSE(f->mErrorValidacion);
    EXPECT_EQ(Campo("Precio")->text(), "157,30");
    EXPECT_EQ(f->mUltimoPrecio, Moneda::DesdeTexto("157.3"));

    // The price is overwritten by hand to make a recomputation visible: if the unchanged cost were
    // worked through again, the 1 would turn back into 157,30.
    Campo("Precio")->setText("1");
    Validar("Costo", "100");   // the same cost: nothing recomputed
    EXPECT_EQ(Campo("Precio")->text(), "1");

    Validar("Precio", "121");   // net 100 over a cost of 100
    EXPECT_EQ(Campo("Utl_P1")->text(), "0");
    // The cost is set without its check, so the margin still belongs to the old cost. Typing the
    // same price as 121,00 must not refresh it, because amounts are compared and not texts. One
    // cent more does: 121.01 / 1.21 is 100.008, which is 25.01 percent over 80.
    Campo("Costo")->setText("80");
    Validar("Precio", "121,00");   // the same amount: nothing recomputed
    EXPECT_EQ(Campo("Utl_P1")->text(), "0");
    Validar("Precio", "121,01");
    EXPECT_EQ(Campo("Utl_P1")->text(), "25,01");

    // While a save is under way nothing is recomputed.
    f->mGrabando = true;
    Validar("Costo", "50");
    EXPECT_EQ(Campo("Precio")->text(), "121,01");
    // The remembered cost is still 100, the last one that went through the check. Neither the 80
    // set by hand nor the 50 typed during the save replaced it.
    EXPECT_EQ(f->mUltimoCosto, Moneda::DesdeEntero(100));
}

// A failing look-up asks Abort, Retry or Ignore: Retry runs the check again,
// Ignore goes on, any other answer leaves it without a refusal.
TEST_P(FormularioArticulos, ErrorDeUnaValidacionReintentaOIgnora) {
    f->Form_Load();
    // With the table away the unit look-up fails each time it runs, so each Retry brings one more
    // box.
    c().Ejecutar("ALTER TABLE V_TA_UNIDAD RENAME TO V_TA_UNIDAD_FUERA");
    // The number of boxes equals the number of answers: two for Retry and Abort, three for two
    // Retries and an Ignore. The answer queue must end up empty, which shows that no answer was
    // left unused. None of the three endings marks the field as refused.
    const struct {
        QList<int> respuestas;
        int cajas;
    } casos[] = {
        {{Respuesta::Reintentar, Respuesta::Abortar}, 2},
        {{Respuesta::Reintentar, Respuesta::Reintentar, Respuesta::Ignorar}, 3},
        {{Respuesta::Abortar}, 1},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.cajas);
        dialogos->mostrados.clear();
        for (int r : k.respuestas) dialogos->respuestas.enqueue(r);
        Validar("IdUnidad", "UN");
        EXPECT_EQ(dialogos->mostrados.size(), k.cajas);
        EXPECT_TRUE(dialogos->respuestas.isEmpty());
        EXPECT_FALSE(f->mErrorValidacion);
    }
    c().Ejecutar("ALTER TABLE V_TA_UNIDAD_FUERA RENAME TO V_TA_UNIDAD");
}

// A cost or price refused and left in its box is not read again, another
// way, by the price computation of the other box.
TEST_P(FormularioArticulos, PrecioNoSeCalculaConUnCostoRechazado) {
    f->Form_Load();
    Campo("Utl_P1")->setText("30");
    Validar("Costo", "100");
    EXPECT_EQ(Campo("Precio")->text(), "157,30");
    dialogos->mostrados.clear();
    // A point followed by three digits can mean 48.4 or 48400, so the form asks instead of
    // choosing. The text stays in the box, and the price check that follows must not take a cost
    // from it.
    Validar("Costo", "48.400");
    EXPECT_TRUE(f->mErrorValidacion);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains(QString::fromUtf8("¿cuál quiso decir?")));
    Validar("Precio", "121,01");
    EXPECT_EQ(Campo("Utl_P1")->text(), "30") << "no margin from a cost of 48,40";
    // Once the box holds a readable cost, the price check uses it, even though the cost's own
    // check has not run: 121.02 / 1.21 = 100.0165, which over 80 is 25.02 percent.
    Campo("Costo")->setText("80");
    Validar("Precio", "121,02");
    EXPECT_EQ(Campo("Utl_P1")->text(), "25,02");
}

TEST_P(FormularioArticulos, CodigoExistenteLlenaLaPantalla) {
    // The price comes from the configured list. The list row has 0 in PRECIO and 121 in PRECIO1,
    // and the article itself has 100, so the 121 on the screen shows which of the three was read.
    GrabaDfg("Tavl_ListaPR", "1");
    c().Ejecutar("INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, PRECIO, PRECIO1) VALUES ('1', 'V', ?, 0, 121)",
                 {Utilidades::FormatoCodigo("101", 25)});
    // The form must be shown before the look-up, because the last check is about the focus, which
    // a found article moves to the price.
    Mostrar();
    Validar("Codigo", "7790387000101");
    EXPECT_FALSE(f->mErrorValidacion);
    EXPECT_TRUE(f->mExiste);
    EXPECT_FALSE(f->mNuevo);
    EXPECT_EQ(Campo("Descripcion")->text(), "YERBA SUAVE");
    // Codes as stored: the right-aligned ones with their leading blanks.
    EXPECT_EQ(Campo("IdArticulo")->text(), Utilidades::FormatoCodigo("101", 25));
    EXPECT_EQ(f->CodArtNuevo, Utilidades::FormatoCodigo("101", 25));
    EXPECT_EQ(Campo("IdRubro")->text(), "  10");
    EXPECT_EQ(Campo("IdTipo")->text(), "   1");
    EXPECT_EQ(Campo("IdUnidad")->text(), "UN");
    EXPECT_EQ(Campo("CuentaProveedor")->text(), "2110500001");
    EXPECT_EQ(Campo("Precio")->text(), "121");
    EXPECT_EQ(Campo("TasaIVA")->text(), "21");   // stored 0: the general rate
    EXPECT_EQ(Campo("Costo")->text(), "80");
    // The margin is not stored but worked out: 121 without VAT is 100, and that is 25 percent over
    // the cost of 80.
    EXPECT_EQ(Campo("Utl_P1")->text(), "25");
    EXPECT_EQ(f->TxtDesc[0]->text(), "ALMACEN");
    EXPECT_EQ(f->TxtDesc[1]->text(), "MARCA UNO");
    EXPECT_EQ(f->TxtDesc[2]->text(), "UNIDAD");
    EXPECT_EQ(f->lblDesc[4]->text(), "PROVEEDOR SA");
    EXPECT_EQ(QApplication::focusWidget(), Campo("Precio"));
}

// An article without a price in the configured list shows its own sale
// price, never the one the box held for the article shown before (which F2
// would have saved as this one's).
TEST_P(FormularioArticulos, SinPrecioEnLaListaMuestraElSuyo) {
    // Three articles are looked up one after another in the same form: one with a list price, one
    // with a price of its own only, and one with no price. What the previous article left in the
    // price box is the thing under test.
    GrabaDfg("Tavl_ListaPR", "1");
    c().Ejecutar("INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, PRECIO, PRECIO1) VALUES ('1', 'V', ?, 0, 121)",
                 {Utilidades::FormatoCodigo("101", 25)});
    c().Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, CODIGOBARRA, IDRUBRO, IDTIPO, COSTO, "
                 "PRECIO1, TASAIVA) VALUES (?, 'YERBA FUERTE', 'UN', '7790387000102', '  10', '   1', 40, 60.5, 21)",
                 {Utilidades::FormatoCodigo("102", 25)});
    c().Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, CODIGOBARRA, IDRUBRO, IDTIPO, COSTO, "
                 "TASAIVA) VALUES (?, 'YERBA SIN PRECIO', 'UN', '7790387000103', '  10', '   1', 40, 21)",
                 {Utilidades::FormatoCodigo("103", 25)});
    Mostrar();
    Validar("Codigo", "7790387000101");
    EXPECT_EQ(Campo("Precio")->text(), "121");
    // Stored as typed, found all the same.
    Validar("Codigo", "7790387000102");
    EXPECT_TRUE(f->mExiste);
    EXPECT_EQ(Campo("Descripcion")->text(), "YERBA FUERTE");
    EXPECT_EQ(Campo("Precio")->text(), "60,5");
    // The article's own price goes through the same margin sum: 60.50 without VAT is 50, which is
    // 25 percent over the cost of 40.
    EXPECT_EQ(Campo("Utl_P1")->text(), "25");
    Validar("Codigo", "7790387000103");
    // Without a price in either place the box is emptied. Keeping the 60,5 would show the previous
    // article's price under this one.
    EXPECT_EQ(Campo("Precio")->text(), "");
}

TEST_P(FormularioArticulos, ClaseDePrecioSoloUnDigito) {
    // The configured price class must be a single digit. With other text the price box stays
    // empty, the article is still found, and the 121 of the list is not shown.
    GrabaDfg("Tavl_ListaPR", "1");
    GrabaDfg("ClasePrecioVenta", "1 FROM V_MA_PRECIOS; --");
    c().Ejecutar("INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, PRECIO, PRECIO1) VALUES ('1', 'V', ?, 0, 121)",
                 {Utilidades::FormatoCodigo("101", 25)});
    Mostrar();
    Validar("Codigo", "7790387000101");
    EXPECT_TRUE(f->mExiste);
    EXPECT_EQ(Campo("Precio")->text(), "");
    // Turns each error that the connection recorded into a failure, so a statement broken by the
    // setting is noticed even if the form said nothing.
    for (const auto& e : c().Errores()) ADD_FAILURE() << e.descripcion.toStdString();
}

TEST_P(FormularioArticulos, ServicioDeArticulosCodificaRubroMarcaYUnidad) {
    // Setting this address also ticks ChkBaseMaestra when the form loads, which the check after
    // Mostrar relies on.
    GrabaDfg("WSArticulos", stub.Base() + "/art/");
    // The reply carries characters that the form has to clean: brackets in the description, a
    // comma in the category and a quote in the brand. The family is sent as well, but no code is
    // asked for it.
    stub.Responder("/art/779", 200, R"([{"descripcion":"ACEITE [OLIVA]","descRubro":"ALMACEN, SECO","descMarca":"LA O'LIVA",
        "descFamilia":"x","descUnidad":"LITRO"}])");
    Mostrar();
    ASSERT_TRUE(f->ChkBaseMaestra->isChecked());
    Validar("Codigo", " 779 ");
    EXPECT_TRUE(f->mNuevo);
    EXPECT_FALSE(f->mExiste);
    EXPECT_EQ(Campo("Descripcion")->text(), "ACEITE OLIVA");
    // The fake answers 1, 2 and 3 in the order of these requests, so the three boxes below show
    // that category, brand and unit each received their own code.
    EXPECT_EQ(guardado->pedidos, QStringList({"v_ta_rubros=ALMACEN SECO", "V_TA_TipoArticulo=LA OLIVA", "v_ta_unidad=LITRO"}));
    EXPECT_EQ(Campo("idRubro")->text(), "1");
    EXPECT_EQ(Campo("idTipo")->text(), "2");
    EXPECT_EQ(Campo("idUnidad")->text(), "3");
    ASSERT_GE(stub.Pedidos().size(), 2);
    // The typed code has a blank on each side. The article service is asked with the trimmed code,
    // while the product service gets the text as typed, with the blanks encoded as %20.
    EXPECT_EQ(stub.Pedidos()[0], QByteArray("/art/779"));
    EXPECT_EQ(stub.Pedidos()[1], QByteArray("/api/v1/ProductInfo/%20779%20?ApiKey=clave"));
}

TEST_P(FormularioArticulos, ServicioDeArticulosCaidoPreguntaAlDeProductos) {
    // The address points to a loopback port where a connection is expected to be refused, so the
    // failure comes at once and the product service is asked instead. Its description is returned
    // in capitals, and no codes are requested for category, brand or unit.
    GrabaDfg("WSArticulos", "http://127.0.0.1:1/art/");
    stub.Responder("/api/v1/ProductInfo/779", 200, kProducto);
    Mostrar();
    const QString d = f->ObtenerDescMaestra("779");
    EXPECT_EQ(d, "LECHE ENTERA 1 L");
    EXPECT_TRUE(guardado->pedidos.isEmpty());
}

TEST_P(FormularioArticulos, DescripcionDelServicioDeProductosQueda) {
    GrabaDfg("WSArticulos", stub.Base() + "/art/");
    // The article service does answer, but with a blank description, which counts as not found
    // there. The status line still says so, although the product service then supplies the text.
    stub.Responder("/art/779", 200, R"([{"descripcion":"  "}])");
    stub.Responder("/api/v1/ProductInfo/779", 200, kProducto);
    Mostrar();
    // With this box off, an unknown code empties the form's boxes. The description brought by the
    // look-up has to survive that.
    f->ChkLimpiar->setChecked(false);
    Validar("Codigo", "779");
    EXPECT_EQ(Campo("Descripcion")->text(), "LECHE ENTERA 1 L");
    EXPECT_EQ(f->LblProceso->text(), "Actualmente el codigo informado no existe en la base maestra");
    EXPECT_EQ(f->ListView1->topLevelItemCount(), 2);
    EXPECT_TRUE(f->mNuevo);
}

TEST_P(FormularioArticulos, ServicioDeArticulosConErrorHttpNoLeeDatos) {
    GrabaDfg("WSArticulos", stub.Base() + "/art/");
    // The body looks like a good reply, so only the status code can tell that it must not be read.
    // The error goes to a box, and Ignore lets the look-up finish with an empty description and
    // both output arguments filled.
    stub.Responder("/art/779", 500, R"([{"descripcion":"NO DEBE LEERSE"}])");
    Mostrar();
    dialogos->respuestas.enqueue(Respuesta::Ignorar);
    bool error = false;
    QString mensaje;
    EXPECT_EQ(f->ObtenerDescMaestra("779", &error, &mensaje), "");
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains("HTTP Status = 500"));
    EXPECT_TRUE(error);
    EXPECT_EQ(mensaje, "Actualmente el codigo informado no existe en la base maestra");
    EXPECT_TRUE(guardado->pedidos.isEmpty());
}

TEST_P(FormularioArticulos, BaseMaestraDeProductos) {
    GrabaDfg("WSArticulos", stub.Base() + "/art/");
    // Three replies make up a full look-up: the product, its picture and the icon of the commerce.
    // The commerce name has a blank, so its address is requested with %20.
    stub.Responder("/api/v1/ProductInfo/779", 200, kProducto);
    stub.Responder("/api/v1/ProductImage/779", 200, Png());
    stub.Responder("/api/v1/CommerceFavIcon/Super%20Uno", 200, Png(Qt::blue));
    Mostrar();
    // Needed for the look-up to fill the boxes; it is ticked here because the article service has
    // an address.
    ASSERT_TRUE(f->ChkBaseMaestra->isChecked());
    // The second price of a commerce: its icon refused as a repeated key; Ignore goes on.
    dialogos->respuestas << Respuesta::Ignorar;
    EXPECT_EQ(f->ObtenerDescMaestra2025("779"), "LECHE ENTERA 1 L");
    EXPECT_EQ(Campo("Descripcion")->text(), "LECHE ENTERA 1 L");
    EXPECT_EQ(f->DescPorDataField("idtipo")->text(), "LA VACA");
    EXPECT_EQ(f->DescPorDataField("IdUnidad")->text(), "LITRO");
    EXPECT_EQ(f->Label9->property("Tag").toString(), "779");
    // The picture stays in the cache folder whatever name the reply gives.
    const QString ruta = Campo("RutaImagen")->text();
    // The reply asks for "../../fuera.png". Comparing absolute folders shows that the file was
    // written directly in the cache folder and that the climbing part of the name had no effect.
    EXPECT_EQ(QFileInfo(ruta).absolutePath(), QFileInfo(f->CarpetaTemporal()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo::exists(ruta));
    EXPECT_FALSE(f->ImagenLogo().isNull());
    // Two prices of the same commerce: one icon, both rows.
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    // The low three bits of the style hold the set of buttons; the rest of the style is masked out
    // before the comparison.
    EXPECT_EQ(dialogos->mostrados[0].estilo & 7, Estilo::AbortarReintentarIgnorar);
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains("(35602)")) << dialogos->mostrados[0].texto.toStdString();
    ASSERT_EQ(f->ListView1->topLevelItemCount(), 2);
    const QTreeWidgetItem* fila = f->ListView1->topLevelItem(0);
    EXPECT_EQ(fila->text(0), "Super Uno");
    // The first price shows how the reply is turned into columns: the time is dropped from the
    // date, the amount gets two decimals with a comma, and the availability becomes SI.
    EXPECT_EQ(fila->text(1), "07/03/25");
    EXPECT_EQ(fila->text(2), "$ 1234,50");
    EXPECT_EQ(fila->text(3), "4");
    EXPECT_EQ(fila->text(4), "SI");
    EXPECT_FALSE(fila->icon(0).isNull());
    EXPECT_FALSE(f->ListView1->topLevelItem(1)->icon(0).isNull());
    // Product, picture and icon make three requests. Both rows have an icon although it was
    // fetched once, so the second price reuses the stored one.
    EXPECT_EQ(stub.Pedidos().size(), 3);
    EXPECT_EQ(stub.Pedidos().count("/api/v1/CommerceFavIcon/Super%20Uno?ApiKey=clave&format=ICO"), 1);

    // A second look-up asks only for the product data; Abort at the
    // repeated icon ends it with nothing listed.
    stub.OlvidarPedidos();
    dialogos->mostrados.clear();
    dialogos->respuestas << Respuesta::Abortar;
    EXPECT_EQ(f->ObtenerDescMaestra2025("779"), "");
    EXPECT_EQ(stub.Pedidos(), QList<QByteArray>({"/api/v1/ProductInfo/779?ApiKey=clave"}));
    EXPECT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(f->ListView1->topLevelItemCount(), 0);
    // After the aborted run the list is empty; answering Ignore once more restores both rows,
    // which the double-click checks need.
    dialogos->respuestas << Respuesta::Ignorar;
    f->ObtenerDescMaestra2025("779");
    ASSERT_EQ(f->ListView1->topLevelItemCount(), 2);

    // Offers open only when they are web addresses.
    f->ListView1->setCurrentItem(f->ListView1->topLevelItem(1));
    f->ListView1_DblClick();
    EXPECT_TRUE(abiertas.isEmpty());
    f->ListView1->setCurrentItem(f->ListView1->topLevelItem(0));
    f->ListView1_DblClick();
    EXPECT_EQ(abiertas, QStringList({"http://super/uno"}));
}

TEST_P(FormularioArticulos, NombreDeImagenHostilEnModoLista) {
    stub.Responder("/api/v1/ProductInfo/779", 200, kProducto);
    stub.Responder("/api/v1/ProductImage/779", 200, Png());
    Mostrar();
    // No article service is configured in this test, so the box is not ticked by loading and has
    // to be set by hand.
    f->ChkBaseMaestra->setChecked(true);
    // The second argument asks for the list mode: the picture is stored and its path shown, but
    // the description box stays empty. The path rule is the same as in the full look-up.
    f->ObtenerDescMaestra2025("779", true);
    const QString ruta = Campo("RutaImagen")->text();
    EXPECT_EQ(QFileInfo(ruta).absolutePath(), QFileInfo(f->CarpetaTemporal()).absoluteFilePath());
    EXPECT_FALSE(QFileInfo::exists(QDir(f->CarpetaTemporal()).filePath("../../fuera.png")));
    EXPECT_EQ(Campo("Descripcion")->text(), "");
}

// An unexpected page from the service: the status line shows its first line only.
TEST_P(FormularioArticulos, RespuestaInesperadaMuestraUnaSolaLinea) {
    // The page has a short first line, then a very long one and thousands of line ends. Shown
    // whole it would flood the status line, so the expected text stops after "<html>". The failure
    // is told there and not in a box.
    stub.Responder("/api/v1/ProductInfo/779", 200,
                   "<html>\r\n<body>" + QByteArray(200000, 'x') + "\r\n" + QByteArray(5000, '\n') + "</body></html>");
    Mostrar();
    EXPECT_EQ(f->ObtenerDescMaestra2025("779"), "");
    EXPECT_EQ(f->LblProceso->text(),
              "No se ha podido consultar el EAN en el webservice, ha ocurrido el siguiente error: \r\n\r\n<html>");
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

TEST_P(FormularioArticulos, CodigoDesconocidoEnTodasPartes) {
    // The service answers with status 200 but an error object, which means an unknown code and not
    // a failure. The article counts as new, the old description is emptied because ChkLimpiar is
    // off, and no box appears.
    stub.Responder("/api/v1/ProductInfo/555", 200, R"({"error":{"message":"barcode not found"}})");
    Mostrar();
    f->ChkLimpiar->setChecked(false);
    Campo("Descripcion")->setText("algo");
    Validar("Codigo", "555");
    EXPECT_TRUE(f->mNuevo);
    EXPECT_EQ(Campo("Descripcion")->text(), "");
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

TEST_P(FormularioArticulos, GrabarSoloConDescripcionYCamposValidos) {
    struct Caso {
        const char* nombre;
        QString descripcion, tasa;
        bool rechazar;
        int altas;
        bool acepta;
    };
    // The expected count of saves separates two kinds of refusal: a blank description or a bad
    // rate stops before the save is called, while the third case reaches the save and is refused
    // by it.
    const QList<Caso> casos = {
        {"sin descripcion", "  ", "21", false, 0, false},
        {"alicuota invalida", "ARROZ", "15", false, 0, false},
        {"grabacion rechazada", "ARROZ", "21", true, 1, false},
        {"grabado", "ARROZ", "21", false, 1, true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // A new form for each case, since an accepted save hides the form and clears boxes that
        // the next case would otherwise start with.
        f.reset();
        SetUpFormulario();
        Mostrar();
        // The tag holds the code of the last look-up. After a save CodArtNuevo must be this code
        // without its blanks, 779, and not the 00042 that the save produced, which appears in the
        // status line.
        f->Label9->setProperty("Tag", " 779 ");
        Campo("Codigo")->setText("779");
        Campo("Descripcion")->setText(caso.descripcion);
        Campo("TasaIVA")->setText(caso.tasa);
        guardado->rechazar = caso.rechazar;
        f->CmdAlta_Click();
        EXPECT_EQ(guardado->altas, caso.altas);
        EXPECT_EQ(f->pAceptar, caso.acepta);
        EXPECT_EQ(f->isVisible(), !caso.acepta);
        EXPECT_FALSE(f->mGrabando && !caso.acepta);
        if (caso.acepta) {
            EXPECT_EQ(f->CodArtNuevo, "779");
            EXPECT_EQ(f->LblProceso->text(), "Se ha grabado correctamente el articulo     00042");
            EXPECT_EQ(Campo("IdArticulo")->text(), "");
        } else {
            // After a refusal the operator's entries stay, so that they can be corrected and saved
            // again.
            EXPECT_EQ(Campo("Descripcion")->text(), caso.descripcion);
            EXPECT_EQ(Campo("Codigo")->text(), "779");
            EXPECT_FALSE(dialogos->mostrados.isEmpty() && caso.altas == 0);
        }
        dialogos->mostrados.clear();
    }
}

// The form as the program opens it saves through the program's article
// saving: the article, its code rows and its code land in the database, the
// barcode right-aligned in 25 as articles are searched by it; the form finds
// the article again by it, and so does the article search.
TEST_P(FormularioArticulos, GrabaConElGuardadoDelPrograma) {
    // Replaces the form without handing it the fake, so the form saves through what it sets up by
    // itself. The HTTP client is still replaced, with the same waits as in the fixture.
    f = std::make_unique<FrmArtAlta>();
    f->FijarClienteHttp(std::make_shared<ClienteHttpQt>(EsperasHttp{2000, 4000}));
    Mostrar();
    // The barcode is entered with blanks around it. They must be gone before it is aligned, or the
    // search below would not match.
    Campo("Codigo")->setText(" 7790000000017 ");
    Campo("Descripcion")->setText("ARROZ LARGO FINO");
    Campo("TasaIVA")->setText("21");
    Campo("IdRubro")->setText("10");
    f->CmdAlta_Click();
    ASSERT_TRUE(f->pAceptar);
    auto r = c().AbrirRecordset("SELECT IDARTICULO, DESCRIPCION FROM V_MA_ARTICULOS WHERE CODIGOBARRA = ?",
                                {Utilidades::FormatoCodigo("7790000000017", 25)});
    ASSERT_FALSE(r->Fin());
    EXPECT_EQ(r->Texto("DESCRIPCION").trimmed(), "ARROZ LARGO FINO");
    const QString codigo = r->Texto("IDARTICULO").trimmed();
    EXPECT_TRUE(f->LblProceso->text().endsWith(codigo)) << f->LblProceso->text().toStdString();
    c().CerrarRecordset(r);

    // The second form only looks up, so it may use the fake save again. Being new, it can show
    // nothing that was left over from saving.
    SetUpFormulario();
    Mostrar();
    Validar("Codigo", "7790000000017");
    EXPECT_TRUE(f->mExiste);
    EXPECT_EQ(Campo("Descripcion")->text(), "ARROZ LARGO FINO");
    EXPECT_EQ(Campo("IdArticulo")->text().trimmed(), codigo);

    // ExisteArticulo replaces the searched text with the article's own code, which is why the
    // barcode goes in and `codigo` is compared afterwards.
    QString buscado = "7790000000017", descripcion, udBase, lote;
    std::unique_ptr<Recordset> hallado;
    bool talCual = true;
    double cantidad = 0;
    Moneda precio;
    int aviso = 0;
    EXPECT_TRUE(ExisteArticulo(buscado, hallado, true, talCual, descripcion, QString(), udBase, QString(), cantidad,
                               precio, lote, QString(), aviso));
    EXPECT_EQ(buscado.trimmed(), codigo);
}

// Each box whose text goes to a column takes no more than that column
// holds, counted as the column counts (an emoji is one character): a
// description pasted longer than the article row's 150 keeps those 150, the
// emoji at the edge whole, and F2 saves exactly what the box showed.
TEST_P(FormularioArticulos, CadaCajaTomaLoQueGuardaSuColumna) {
    f = std::make_unique<FrmArtAlta>();
    f->FijarClienteHttp(std::make_shared<ClienteHttpQt>(EsperasHttp{2000, 4000}));
    Mostrar();
    struct Caja {
        QLineEdit* caja;
        const char* tabla;
        const char* columna;
    };
    // Pairs each text box with the column that receives its text. The three description boxes
    // belong to the category, brand and unit tables and not to the article.
    const Caja cajas[] = {
        {Campo("Codigo"), "V_MA_ARTICULOS", "CODIGOBARRA"},
        {Campo("IdArticulo"), "V_MA_ARTICULOS", "IDARTICULO"},
        {Campo("Descripcion"), "V_MA_ARTICULOS", "DESCRIPCION"},
        {Campo("IdUnidad"), "V_MA_ARTICULOS", "IDUNIDAD"},
        {Campo("IdRubro"), "V_MA_ARTICULOS", "IDRUBRO"},
        {Campo("IdTipo"), "V_MA_ARTICULOS", "IDTIPO"},
        {Campo("CodigoArtProveedor"), "V_MA_ARTICULOS", "CODIGOARTPROVEEDOR"},
        {Campo("CuentaProveedor"), "V_MA_ARTICULOS", "CUENTAPROVEEDOR"},
        {Campo("RutaImagen"), "V_MA_ARTICULOS", "RUTAIMAGEN"},
        {f->DescPorDataField("IdRubro"), "V_TA_RUBROS", "DESCRIPCION"},
        {f->DescPorDataField("idTipo"), "V_TA_TIPOARTICULO", "DESCRIPCION"},
        {f->DescPorDataField("IdUnidad"), "V_TA_UNIDAD", "DESCRIPCION"},
    };
    for (const Caja& k : cajas) {
        SCOPED_TRACE(std::string(k.tabla) + "." + k.columna);
        ASSERT_TRUE(k.caja);
        // The size is read from the database itself, so a change of the schema is followed without
        // editing a number here. It starts at -1, and a misspelt column then fails the next check
        // instead of passing quietly.
        int tamano = -1;
        for (const InfoColumna& col : c().Columnas(k.tabla))
            if (col.nombre.compare(k.columna, Qt::CaseInsensitive) == 0) tamano = col.tamano;
        ASSERT_GT(tamano, 0);
        EXPECT_GT(LimiteDeCaracteres(k.caja), 0);
        EXPECT_LE(LimiteDeCaracteres(k.caja), tamano);
    }
    EXPECT_EQ(LimiteDeCaracteres(Campo("Descripcion")), 150);

    QLineEdit* descripcion = Campo("Descripcion");
    // An emoji takes two QChar units, so the 150 characters that fit are 151 units long. Cutting
    // by units would leave half of the emoji at the end; the 50 letters after it must all go.
    const QString pegada = QString(149, u'D') + QString::fromUtf8("😀") + QString(50, u'E');
    QApplication::clipboard()->setText(pegada);
    // The paste is the point of the test, and without a working clipboard it would prove nothing.
    if (QApplication::clipboard()->text() != pegada) GTEST_SKIP() << "no clipboard on this platform";
    ActivarVentana(descripcion);
    CorrerBucle(50); // the window manager's activation reaches the window
    // Leaving the barcode takes the form on to the price: a second click
    // puts the operator in the description.
    ClicEnVentana(descripcion);
    ClicEnVentana(descripcion);
    ASSERT_EQ(QApplication::focusWidget(), descripcion);
    // Selected whole and pasted over (Shift+Insert: the form's key filter
    // lets no control character through).
    TeclaEnVentana(descripcion, Qt::Key_Home);
    TeclaEnVentana(descripcion, Qt::Key_End, Qt::ShiftModifier);
    TeclaEnVentana(descripcion, Qt::Key_Insert, Qt::ShiftModifier);
    const QString vista = QString(149, u'D') + QString::fromUtf8("😀");
    EXPECT_EQ(descripcion->text(), vista);
    // These boxes are filled after the clicks, because leaving the barcode runs its check, which
    // changes other boxes.
    Campo("Codigo")->setText("7790000000024");
    Campo("TasaIVA")->setText("21");
    Campo("IdRubro")->setText("10");
    TeclaEnVentana(descripcion, Qt::Key_F2);
    ASSERT_TRUE(f->pAceptar) << dialogos->mostrados.value(0).texto.toStdString();
    // Reads the stored text back and compares it with the screen, so a cut made by the database or
    // by the save would also be seen.
    EXPECT_EQ(c().Escalar("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE CODIGOBARRA = ?",
                          {Utilidades::FormatoCodigo("7790000000024", 25)})
                  .toString(),
              vista);
}

TEST_P(FormularioArticulos, GrabarDesdeConsultaQuedaAbierto) {
    // Opened from a query, the form accepts the save but stays on the screen, where the plain form
    // hides itself. Label1 is hidden in this mode. The key goes straight to the form's handler,
    // without a focused box.
    f->DesdeConsulta = true;
    Mostrar();
    EXPECT_FALSE(f->Label1->isVisible());
    Campo("Descripcion")->setText("ARROZ");
    f->Form_KeyDown(Qt::Key_F2);
    EXPECT_TRUE(f->pAceptar);
    EXPECT_TRUE(f->isVisible());
}

TEST_P(FormularioArticulos, InicializaConservaValoresSiSePide) {
    Mostrar();
    // Ticked, this box keeps the typed values for the next article. The article code, the
    // description of the category and the check boxes are reset all the same; the description and
    // the category code stay. The second half repeats the call with it off, and the description
    // goes too.
    f->ChkLimpiar->setChecked(true);
    Campo("IdArticulo")->setText("101");
    Campo("Descripcion")->setText("ARROZ");
    Campo("idRubro")->setText("10");
    f->TxtDesc[0]->setText("ALMACEN");
    f->ChkFields[1]->setChecked(true);
    f->Inicializa();
    EXPECT_EQ(Campo("IdArticulo")->text(), "");
    EXPECT_EQ(Campo("Descripcion")->text(), "ARROZ");
    EXPECT_EQ(Campo("idRubro")->text(), "10");
    EXPECT_EQ(f->TxtDesc[0]->text(), "");
    EXPECT_FALSE(f->ChkFields[1]->isChecked());
    EXPECT_TRUE(f->lblPreciosIva->isVisible());
    f->ChkLimpiar->setChecked(false);
    f->Inicializa();
    EXPECT_EQ(Campo("Descripcion")->text(), "");
}

TEST_P(FormularioArticulos, BusquedaWebCodificaLaDescripcion) {
    Mostrar();
    struct Caso { QString descripcion, direccion; };
    // Blanks become plus signs, and & and # are encoded, since they would otherwise end the search
    // text within the address. The blanks around the description are dropped.
    const QList<Caso> casos = {
        {"ACEITE DE OLIVA", "https://www.google.com/search?q=ACEITE+DE+OLIVA"},
        {" A&B #1 ", "https://www.google.com/search?q=A%26B+%231"},
    };
    for (const auto& caso : casos) {
        abiertas.clear();
        Campo("Descripcion")->setText(caso.descripcion);
        f->CmdGoogle_Click();
        EXPECT_EQ(abiertas, QStringList({caso.direccion}));
    }
}

TEST_P(FormularioArticulos, DescargaDeImagenBorraElArchivoViejo) {
    // Sends the picture download to the stub. The variable belongs to the whole process, so it is
    // removed at the end for the tests that follow.
    qputenv("RENDALIA_SERVIDOR_IMAGENES", stub.Base().toUtf8());
    Mostrar();
    Campo("IdArticulo")->setText("1.5");
    Campo("Codigo")->setText(" 779 ");
    // The file name comes from the article code with the point turned into an underscore: 1.5
    // gives TMP_1_5.jpg.
    const QString tmp = Carpetas::TemporalPrivada() + "TMP_1_5.jpg";
    QFile viejo(tmp);
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    // A valid green picture is left over from before. The stub has no reply yet, so the download
    // fails, and the old file must be deleted and not shown as if it were this article's.
    viejo.write(Png(Qt::green));
    viejo.close();
    f->DescargarImagen();
    EXPECT_EQ(f->LblMensaje->text(), "No se encontro la imagen para el Codigo 779");
    EXPECT_FALSE(QFile::exists(tmp));
    EXPECT_TRUE(f->PicLogo->pixmap().isNull());
    // With a reply in place the picture is shown and the temporary file is removed again. The path
    // box stays empty, because the file it would name is gone. The barcode box has lost its blanks
    // by then.
    stub.Responder("/UPC/779.png", 200, Png());
    f->DescargarImagen();
    EXPECT_EQ(f->LblMensaje->text(), "Imagen descargada con exito...");
    EXPECT_FALSE(f->PicLogo->pixmap().isNull());
    EXPECT_FALSE(QFile::exists(tmp));
    EXPECT_EQ(Campo("Codigo")->text(), "779");
    EXPECT_EQ(Campo("RutaImagen")->text(), "");

    // Data that is no picture: the barcode's check reports the error (Abort,
    // Retry, Ignore); Ignore goes on to the price with no picture.
    f->PicLogo->clear();
    // Makes the barcode's own check fetch the picture, so the unreadable data is met inside a
    // field check and reported by that check's error box.
    f->ChkBuscarImagen->setChecked(true);
    stub.Responder("/UPC/779.png", 200, "no soy una imagen");
    dialogos->respuestas.enqueue(Respuesta::Ignorar);
    Validar("Codigo", "779");
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains("No se pudo leer la imagen descargada para el Codigo 779"))
        << dialogos->mostrados[0].texto.toStdString();
    EXPECT_TRUE(f->PicLogo->pixmap().isNull());
    EXPECT_FALSE(QFile::exists(tmp));
    EXPECT_EQ(QApplication::focusWidget(), Campo("Precio"));
    qunsetenv("RENDALIA_SERVIDOR_IMAGENES");
}

TEST_P(FormularioArticulos, CargaLeeDigitosYOpciones) {
    struct Caso { QString tipoEan; int digitos; };
    // The length is taken from a setting written as a row of C letters, in either case: thirteen
    // of them give 13. Empty or other text falls back to 5.
    const QList<Caso> casos = {{"CCCCCCCCCCCCC", 13}, {"ccc", 3}, {"", 5}, {"XX99", 5}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.tipoEan.toStdString());
        GrabaDfg("TIPOEAN", caso.tipoEan);
        // A separate form is loaded without being shown, since loading is what reads the settings.
        // The service box follows the article service address: not set in the loop, set after it.
        FrmArtAlta otro;
        otro.Form_Load();
        EXPECT_EQ(otro.mDigitosCodigo, caso.digitos);
        EXPECT_FALSE(otro.ChkBaseMaestra->isChecked());
    }
    GrabaDfg("WSArticulos", stub.Base());
    FrmArtAlta conServicio;
    conServicio.Form_Load();
    EXPECT_TRUE(conServicio.ChkBaseMaestra->isChecked());
}

TEST_P(FormularioArticulos, CuentaDeProveedor) {
    struct Caso { QString tipeado, queda, mensaje; };
    // The operator types the short code and the box receives the account number. A customer
    // account is accepted as well as a supplier. V1 is found, so it is replaced by its number, and
    // is then refused for its kind; ZZ is not found and stays as typed.
    const QList<Caso> casos = {
        {"P1", "2110500001", ""},
        {"C1", "1120100001", ""},
        {"V1", "3000000001", "El Codigo Ingresado no Corresponde a un Proveedor "},
        {"ZZ", "ZZ", "El Codigo Ingresado es inexistente!!!"},
        {"", "", ""},
    };
    Mostrar();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.tipeado.toStdString());
        dialogos->mostrados.clear();
        Validar("CuentaProveedor", caso.tipeado);
        EXPECT_EQ(Campo("CuentaProveedor")->text(), caso.queda);
        EXPECT_EQ(f->mErrorValidacion, !caso.mensaje.isEmpty());
        if (!caso.mensaje.isEmpty()) {
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_EQ(dialogos->mostrados[0].texto, caso.mensaje);
        }
    }
    Validar("CuentaProveedor", "P1");
    EXPECT_EQ(f->lblDesc[4]->text(), "PROVEEDOR SA");
    dialogos->mostrados.clear();
    // The stored article already uses P-101 with this supplier. For a new article that brings a
    // notice but no refusal, so the field may be left. With mExiste true the form is showing a
    // stored article, and the code raises no notice.
    f->mExiste = false;
    Validar("CodigoArtProveedor", "P-101");
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].titulo, "Atencion");
    EXPECT_FALSE(f->mErrorValidacion);
    dialogos->mostrados.clear();
    f->mExiste = true;
    Validar("CodigoArtProveedor", "P-101");
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

// The account look-up raises its failure to the field check's handler: one
// box of that handler, no "inexistente" refusal; Retry runs the check again.
TEST_P(FormularioArticulos, CuentaDeProveedorIlegibleVaAlManejadorDelCampo) {
    Mostrar();
    c().Ejecutar("ALTER TABLE MA_CUENTAS RENAME TO MA_CUENTAS_FUERA");
    dialogos->mostrados.clear();
    // Two answers for two runs of the check: Retry repeats it and fails again, and the second
    // answer ends it. A third box would mean that the look-up had also reported the failure
    // itself.
    dialogos->respuestas.enqueue(Respuesta::Reintentar);
    dialogos->respuestas.enqueue(Respuesta::Cancelar);
    Validar("CuentaProveedor", "P1");
    ASSERT_EQ(dialogos->mostrados.size(), 2);
    for (const auto& m : dialogos->mostrados) {
        EXPECT_TRUE(m.titulo.contains("CAMPO_VALIDA")) << m.titulo.toStdString();
        EXPECT_FALSE(m.texto.contains("inexistente"));
    }
    // A failed read says nothing about the account, so the typed text is kept. Once the table is
    // back, the same text is accepted.
    EXPECT_EQ(Campo("CuentaProveedor")->text(), "P1");
    c().Ejecutar("ALTER TABLE MA_CUENTAS_FUERA RENAME TO MA_CUENTAS");
    dialogos->mostrados.clear();
    Validar("CuentaProveedor", "P1");
    EXPECT_EQ(Campo("CuentaProveedor")->text(), "2110500001");
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

TEST_P(FormularioArticulos, RubroYUnidad) {
    Mostrar();
    // The category's weighable flag sets the Pesable box in both directions: 20 ticks it and 10
    // clears it. The typed code is matched with the one stored with leading blanks.
    Validar("idRubro", "20");
    EXPECT_TRUE(f->ChkPorDataField("Pesable")->isChecked());
    EXPECT_EQ(f->TxtDesc[0]->text(), "FIAMBRES");
    Validar("idRubro", "10");
    EXPECT_FALSE(f->ChkPorDataField("Pesable")->isChecked());
    Validar("IdUnidad", "UN");
    EXPECT_EQ(f->TxtDesc[2]->text(), "UNIDAD");
    Validar("IdUnidad", "XX");
    EXPECT_EQ(f->lblDesc[2]->text(), "UNIDAD");
    // An unknown unit is no mistake here: the focus moves to its description box, and the field is
    // not marked as refused.
    EXPECT_EQ(QApplication::focusWidget(), f->TxtDesc[2]);
    EXPECT_FALSE(f->mErrorValidacion);
}

TEST_P(FormularioArticulos, TeclasYFoco) {
    Mostrar();
    // Delivers the key straight to the given widget and returns after it was handled, so the
    // checks can follow without running the event loop.
    auto tecla = [&](QWidget* w, int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    // An empty barcode is a new article and sends the focus to the price.
    tecla(Campo("Codigo"), Qt::Key_Return);
    EXPECT_TRUE(f->mNuevo);
    EXPECT_EQ(QApplication::focusWidget(), Campo("Precio"));
    // Enter validates and keeps the focus on a rejected value.
    Campo("TasaIVA")->setFocus();
    Campo("TasaIVA")->setText("15");
    tecla(Campo("TasaIVA"), Qt::Key_Return);
    EXPECT_TRUE(f->mErrorValidacion);
    EXPECT_EQ(QApplication::focusWidget(), Campo("TasaIVA"));
    EXPECT_EQ(dialogos->mostrados.size(), 1);
    // Description and price order.
    f->ChkOrdenDP->setChecked(true);
    Campo("Descripcion")->setFocus();
    tecla(Campo("Descripcion"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), Campo("Precio"));
    // Price-control mode sends every box back to the barcode.
    f->ChkControlPrecios->setChecked(true);
    // Merely entering the box is enough to be sent back. The option is switched off afterwards, or
    // the next step could not put the focus in the cost box.
    Campo("Descripcion")->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), Campo("Codigo"));
    f->ChkControlPrecios->setChecked(false);
    // F5 in a box without a table does nothing; Esc cancels.
    Campo("Costo")->setFocus();
    tecla(Campo("Costo"), Qt::Key_F5);
    EXPECT_TRUE(f->isVisible());
    tecla(Campo("Costo"), Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(f->pAceptar);
}

TEST_P(FormularioArticulos, ImagenDelArticuloPorSuCodigo) {
    GrabaDfg("RutaImagenes", "IMAGENES");
    const QString carpeta = dir.filePath("datos/IMAGENES");
    QDir().mkpath(carpeta + "/thumbs4");
    // Two pictures are stored under the same article code with different sizes, so the size on the
    // screen tells which file was taken. The .bmp is preferred to the .jpg.
    QImage(30, 30, QImage::Format_RGB32).save(carpeta + "/101.jpg", "JPG");
    QImage(20, 10, QImage::Format_RGB32).save(carpeta + "/101.bmp", "BMP");
    Mostrar();
    Validar("Codigo", "7790387000101");
    EXPECT_TRUE(Campo("RutaImagen")->text().endsWith("IMAGENES/101.bmp"));
    EXPECT_EQ(f->ImagenLogo().size(), QSize(20, 10));
    EXPECT_FALSE(f->PicLogo->pixmap().isNull());

    // A file that is no picture: the error box, and no picture.
    QFile texto(carpeta + "/falso.jpg");
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("no soy una imagen");
    texto.close();
    dialogos->mostrados.clear();
    // A file that cannot be decoded brings one box and clears the picture of the previous article.
    // A missing file is milder: only the tool tip says so, and the picture is cleared as well.
    f->AsignarFoto(carpeta + "/falso.jpg");
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].titulo, "Aviso al operador!!!");
    EXPECT_TRUE(f->ImagenLogo().isNull());
    f->AsignarFoto(carpeta + "/no_existe.jpg");
    EXPECT_EQ(f->imglogo->toolTip(), "No existe el archivo...");
    EXPECT_TRUE(f->PicLogo->pixmap().isNull());
}

// "Buscar" takes a chosen picture as the article's picture; a chosen file that
// is no picture says why and leaves the picture and the stored path as they were.
TEST_P(FormularioArticulos, BuscarImagenQueNoEsImagenNoCambiaLaRuta) {
    const QString buena = dir.filePath("buena.png");
    QImage(16, 12, QImage::Format_RGB32).save(buena, "PNG");
    const QString falsa = dir.filePath("falsa.jpg");
    QFile texto(falsa);
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("no soy una imagen");
    texto.close();
    Mostrar();
    ASSERT_TRUE(f->windowHandle());
    // Clicks through the window at the centre of the button, translated to window coordinates, so
    // the click takes the path of a real one.
    auto clicBuscar = [&] {
        QTest::mouseClick(f->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          f->CmdBuscar1->mapTo(f.get(), f->CmdBuscar1->rect().center()));
        QApplication::processEvents();
    };
    // Stands for the operator's choice in the file dialog. Each click takes one name from this
    // queue.
    dialogos->archivos.enqueue(buena);
    clicBuscar();
    EXPECT_EQ(Campo("RutaImagen")->text(), buena);
    EXPECT_EQ(f->ImagenLogo().size(), QSize(16, 12));
    EXPECT_TRUE(dialogos->mostrados.isEmpty());

    // The bad file comes after a good one, so that there is something to lose: path and picture
    // must still be those of the first choice.
    dialogos->archivos.enqueue(falsa);
    clicBuscar();
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].titulo, "Aviso al operador!!!");
    EXPECT_EQ(Campo("RutaImagen")->text(), buena);
    EXPECT_EQ(f->ImagenLogo().size(), QSize(16, 12));
    EXPECT_FALSE(f->PicLogo->pixmap().isNull());

    // Cancelled: nothing changes, nothing is said.
    clicBuscar();
    EXPECT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(Campo("RutaImagen")->text(), buena);
}

TEST_P(FormularioArticulos, OpcionesGuardadasPorUsuario) {
    Mostrar();
    f->ChkOrdenDP->setChecked(true);
    f->ChkLimpiar->setChecked(false);
    // Leaving through Cancel stores the options, which a second form then reads when it opens.
    // Both boxes are set to known values first, so the comparison covers one that is on and one
    // that is off.
    f->CmdCancelar_Click();
    EXPECT_GE(Filas("TA_CONFIG_FORM", "UPPER(NOMBRE) = 'CHKORDENDP'"), 1);
    FrmArtAlta otro;
    otro.show();
    QApplication::processEvents();
    EXPECT_TRUE(otro.ChkOrdenDP->isChecked());
    EXPECT_FALSE(otro.ChkLimpiar->isChecked());
    // The second form is neither cancelled nor closed before the third one loads, so the change
    // has to be stored as soon as the box is ticked.
    otro.ChkLimpiar->setChecked(true);
    FrmArtAlta tercero;
    tercero.Form_Load();
    EXPECT_TRUE(tercero.ChkLimpiar->isChecked());
}

TEST_P(FormularioArticulos, PegarImagenUsaUnNombreSeguro) {
    Mostrar();
    QImage img(12, 8, QImage::Format_RGB32);
    img.fill(Qt::yellow);
    QApplication::clipboard()->setImage(img);
    // Skips where the platform gives no image back from the clipboard, since the button would have
    // nothing to paste.
    if (QApplication::clipboard()->image().isNull()) GTEST_SKIP() << "sin portapapeles en esta plataforma";
    // A code that reads like a path. The two points, the slash and the inner point each become an
    // underscore, which gives TMP____1_5.jpg inside the private temporary folder.
    Campo("IdArticulo")->setText("../1.5");
    f->CmdPegar_Click();
    const QString ruta = Campo("RutaImagen")->text();
    EXPECT_EQ(QFileInfo(ruta).fileName(), "TMP____1_5.jpg");
    EXPECT_EQ(QFileInfo(ruta).absolutePath() + "/", Carpetas::TemporalPrivada());
    EXPECT_EQ(f->ImagenLogo().size(), QSize(12, 8));
}

TEST_P(FormularioArticulos, ConsultaF5) {
    // Prepares the definitions behind the query windows; an empty result means that it went
    // without errors.
    ASSERT_TRUE(PreparaConsultas(c()).isEmpty());
    // The way modal windows are shown is shared by the whole process. The destructor puts the real
    // one back on every way out, including a failed ASSERT; otherwise later tests would call a
    // lambda that refers to variables that no longer exist.
    struct Restaurar {
        ~Restaurar() { Lib_ClsCons3::MostrarModal() = [](QDialog& d) { d.exec(); }; }
    } restaurar;
    bool elegir = true;
    int mostradas = 0;
    // Takes the operator's place: instead of waiting in a modal loop it picks the first row or
    // cancels, depending on `elegir`, and counts how often a window was asked for.
    Lib_ClsCons3::MostrarModal() = [&](QDialog& d) {
        ++mostradas;
        auto& lista = static_cast<Lib_FrmCons3&>(d);
        if (elegir && lista.CantidadFilas() > 0) {
            lista.SeleccionarFila(0);
            lista.CmdAceptar_Click();
        } else {
            lista.CmdCancelar_Click();
        }
    };
    Mostrar();
    // Cancelled: nothing changes.
    elegir = false;
    // Consultar has no argument for the field. It works on the box that has the focus, so the
    // focus is set before each call.
    Campo("Codigo")->setFocus();
    f->Consultar();
    EXPECT_EQ(mostradas, 1);
    EXPECT_EQ(Campo("Descripcion")->text(), "");
    // An article picked in the barcode box fills the screen; the focus stays.
    elegir = true;
    Campo("Codigo")->setFocus();
    f->Consultar();
    EXPECT_EQ(Campo("Codigo")->text(), "7790387000101");
    EXPECT_EQ(Campo("Descripcion")->text(), "YERBA SUAVE");
    EXPECT_EQ(f->TxtDesc[2]->text(), "UNIDAD");
    EXPECT_TRUE(f->mExiste);
    EXPECT_EQ(QApplication::focusWidget(), Campo("Codigo"));
    // A unit picked in its table is written and validated as if typed (the
    // barcode box is left with Enter first, so leaving it validates nothing).
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(Campo("Codigo"), &enter);
    Campo("IdUnidad")->setFocus();
    // The box and its description are emptied first, so that both texts can only come from the
    // picked row.
    Campo("IdUnidad")->clear();
    f->TxtDesc[2]->clear();
    f->Consultar();
    EXPECT_EQ(Campo("IdUnidad")->text(), "UN");
    EXPECT_EQ(f->TxtDesc[2]->text(), "UNIDAD");
    // Reports each recorded dialog with its text, which tells more than a failed count would.
    for (const auto& m : dialogos->mostrados) ADD_FAILURE() << m.texto.toStdString();
    EXPECT_EQ(f->mCampoActual, 3);
}

// The caption under the form names the configured price list by its header.
TEST_P(FormularioArticulos, TituloDeLaListaDePrecios) {
    GrabaDfg("Tavl_ListaPR", "2");
    // The header row is stored with the list code right-aligned in four places, while the setting
    // holds a bare 2. The caption shows the bare code, so the form has to align it for the search
    // and not for the text.
    c().Ejecutar("INSERT INTO V_MA_PRECIOSCAB (IDLISTA, TIPOLISTA, NOMBRE) VALUES (?, 'V', 'MAYORISTA')",
                 {Utilidades::FormatoCodigo("2", 4)});
    // The form built in SetUp belongs to the time before this setting, so a new one is made.
    SetUpFormulario();
    Mostrar();
    auto* lista = f->findChild<QLabel*>("LblLista");
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->text(), "Lista: 2 MAYORISTA");
}

// Runs the suite once per engine. GoogleTest also applies it to the TEST_P cases defined further
// down, as they are registered before the program starts running tests.
INSTANTIATE_TEST_SUITE_P(Motores, FormularioArticulos, ::testing::Values(Motor::SQLite, Motor::PostgreSQL), NombreMotor);

} // namespace

// The price and cost typed through the window and saved with F2: the row
// keeps what the box read the way the program writes amounts; a number
// that reads two ways, or text that is no amount, is refused and nothing
// is saved.
TEST_P(FormularioArticulos, PrecioYCostoTecleadosSeGrabanComoSeLeen) {
    // A row with `tomado` is expected to be saved with that amount, and one without it to be
    // refused. A comma settles the reading: 48.400,00 is 48400 and 1.500,25 is 1500.25, while
    // 48.400 or 1.500 alone can be read in two ways. 1,000.50 has its separators the other way
    // round and is refused too.
    const struct {
        const char* campo;
        const char* tecleado;
        const char* tomado; // null: refused with a message holding `mensaje`
        const char* mensaje;
    } casos[] = {
        {"Precio", "48.400", nullptr, "¿cuál quiso decir?"},
        {"Precio", "1.234.567", nullptr, "¿cuál quiso decir?"},
        {"Precio", "1,000.50", nullptr, "¿cuál quiso decir?"},
        {"Precio", "12a", nullptr, "no es un numero valido"},
        {"Precio", "48.400,00", "48400", nullptr},
        {"Precio", "1234,5", "1234.5", nullptr},
        {"Costo", "1.500", nullptr, "¿cuál quiso decir?"},
        {"Costo", "1.500,25", "1500.25", nullptr},
        {"Precio", "-5", nullptr, "es un importe negativo"},
        {"Costo", "-5", nullptr, "es un importe negativo"},
    };
    int n = 0;
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.campo) + " " + k.tecleado);
        // Built without the fake, so F2 goes through the program's own save and the row can be
        // read back.
        f = std::make_unique<FrmArtAlta>();
        f->FijarClienteHttp(std::make_shared<ClienteHttpQt>(EsperasHttp{2000, 4000}));
        Mostrar();
        // All the cases share one database. A barcode of its own for each keeps a saved row from
        // being taken for the result of a later, refused case.
        const QString codigo = QString::number(7790000001000LL + ++n);
        Campo("Codigo")->setText(codigo);
        Campo("TasaIVA")->setText("21");
        Campo("IdRubro")->setText("10");
        QLineEdit* caja = Campo(k.campo);
        ActivarVentana(caja);
        // Leaving the barcode takes the form on to the price: a second
        // click reaches the box.
        ClicEnVentana(caja);
        ClicEnVentana(caja);
        ASSERT_EQ(QApplication::focusWidget(), caja);
        caja->clear();
        EscribirEnVentana(caja, QString::fromUtf8(k.tecleado));
        // Makes sure that the keys arrived unchanged, before the outcome is put down to the
        // reading of the amount.
        ASSERT_EQ(caja->text(), QString::fromUtf8(k.tecleado));
        // After the barcode was left (an unknown one clears the description).
        Campo("Descripcion")->setText("ARTICULO TECLEADO");
        dialogos->mostrados.clear();
        TeclaEnVentana(caja, Qt::Key_F2);
        // The price is stored in PRECIO1 and the cost in COSTO. The query runs before the outcome
        // is judged, because a refused case has to show that no row exists.
        const QString columna = QString(k.campo) == "Precio" ? "PRECIO1" : "COSTO";
        auto r = c().AbrirRecordset("SELECT " + columna + " FROM V_MA_ARTICULOS WHERE CODIGOBARRA = ?",
                                    {Utilidades::FormatoCodigo(codigo, 25)});
        if (!k.tomado) {
            EXPECT_FALSE(f->pAceptar);
            EXPECT_TRUE(r->Fin()) << "nothing saved";
            ASSERT_FALSE(dialogos->mostrados.isEmpty());
            EXPECT_TRUE(dialogos->mostrados[0].texto.contains(QString::fromUtf8(k.mensaje)))
                << dialogos->mostrados[0].texto.toStdString();
            continue;
        }
        ASSERT_TRUE(f->pAceptar) << dialogos->mostrados.value(0).texto.toStdString();
        ASSERT_FALSE(r->Fin());
        // Compared as amounts, so the number of decimals that the engine returns makes no
        // difference.
        EXPECT_EQ(r->Importe(columna), Moneda::DesdeTexto(k.tomado));
    }
}

// The margin and the VAT rate typed through the window, with the program's
// real boxes: read by the one reader of typed amounts, each refusal told
// once as the box is left with Return, the price unchanged; a margin taken
// gives the price it shows.
TEST_P(FormularioArticulos, UtilidadYAlicuotaTecleadasSeLeenComoLosImportes) {
    const struct {
        const char* campo;
        const char* tecleado;
        const char* precio; // null: refused with a message holding `mensaje`
        const char* mensaje;
    } casos[] = {
        {"Utl_P1", "48.400", nullptr, "¿cuál quiso decir?"},
        {"Utl_P1", "1e3", nullptr, "no es un numero valido"},
        {"Utl_P1", "-5", nullptr, "no puede ser negativa"},
        {"Utl_P1", "999999999999999", nullptr, "fuera del rango admitido"},
        {"TasaIVA", "1e3", nullptr, "no es un numero valido"},
        {"TasaIVA", "10.500", nullptr, "¿cuál quiso decir?"},
        {"Utl_P1", "48,4", "179,56", nullptr},
        {"Utl_P1", "30", "157,30", nullptr},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.campo) + " " + k.tecleado);
        SetUpFormulario();
        Mostrar();
        // Starting point for each case: cost 100 with margin 10 and VAT 21 gives 133.10. A refused
        // text must leave that price, and a taken one must change it: margin 48.4 gives 148.40,
        // which with VAT is 179.564, shown as 179,56.
        Campo("TasaIVA")->setText("21");
        Campo("Utl_P1")->setText("10");
        Validar("Costo", "100");
        const QString antes = Campo("Precio")->text();
        ASSERT_EQ(antes, "133,10");
        QLineEdit* caja = Campo(k.campo);
        ActivarVentana(caja);
        ClicEnVentana(caja);
        ClicEnVentana(caja);
        ASSERT_EQ(QApplication::focusWidget(), caja);
        // Created after the preparation, so it collects only the boxes that the typed text brings
        // up.
        CajasReales cajas(dialogos);
        // Selects the old content and deletes it by keys, as the operator would, before the new
        // text is typed.
        TeclaEnVentana(caja, Qt::Key_A, Qt::ControlModifier);
        TeclaEnVentana(caja, Qt::Key_Backspace);
        EscribirEnVentana(caja, QString::fromUtf8(k.tecleado));
        TeclaEnVentana(caja, Qt::Key_Return);
        if (!k.precio) {
            ASSERT_EQ(cajas.textos.size(), 1) << cajas.textos.join(" | ").toStdString();
            EXPECT_TRUE(cajas.textos[0].contains(QString::fromUtf8(k.mensaje))) << cajas.textos[0].toStdString();
            // The highest number of boxes open at the same time. More than one would mean that
            // moving the focus had run the check again while the first message was still open.
            EXPECT_EQ(cajas.maximoApiladas, 1);
            EXPECT_EQ(Campo("Precio")->text(), antes) << "the price stays";
            EXPECT_EQ(caja->text(), QString::fromUtf8(k.tecleado)) << "the text stays to correct";
            continue;
        }
        EXPECT_TRUE(cajas.textos.isEmpty()) << cajas.textos.join(" | ").toStdString();
        EXPECT_EQ(Campo("Precio")->text(), k.precio);
    }
}

// A margin refused and left in its box stops F2: nothing is saved (no price
// of 0 under it), the form stays, and each F2 says why once. Typed through
// the window with the program's real boxes and save; a margin taken is
// saved with the price it gave.
TEST_P(FormularioArticulos, F2NoGrabaConUnaUtilidadRechazada) {
    // Leaving the box with Tab tells the refusal once and F2 tells it again, hence two boxes; with
    // F2 alone there is one. The accepted margin shows none and gives 100 x 1.30 x 1.21 = 157.30.
    const struct {
        const char* tecleado;
        bool tab;            // the box left with Tab before F2
        int cajas;           // boxes shown in all
        const char* precio;  // null: refused, nothing saved
        const char* mensaje;
    } casos[] = {
        {"48.400", true, 2, nullptr, "¿cuál quiso decir?"},
        {"48.400", false, 1, nullptr, "¿cuál quiso decir?"},
        {"-5", false, 1, nullptr, "no puede ser negativa"},
        {"-5", true, 2, nullptr, "no puede ser negativa"},
        {"30", true, 0, "157.3", nullptr},
    };
    int n = 0;
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.tecleado) + (k.tab ? " Tab" : ""));
        f = std::make_unique<FrmArtAlta>();
        f->FijarClienteHttp(std::make_shared<ClienteHttpQt>(EsperasHttp{2000, 4000}));
        Mostrar();
        const QString codigo = QString::number(7790000002000LL + ++n);
        Campo("Codigo")->setText(codigo);
        Campo("TasaIVA")->setText("21");
        Campo("IdRubro")->setText("10");
        QLineEdit* margen = Campo("Utl_P1");
        ActivarVentana(margen);
        ClicEnVentana(margen);
        ClicEnVentana(margen);
        ASSERT_EQ(QApplication::focusWidget(), margen);
        // Written after the clicks, because leaving the unknown barcode empties the description,
        // and F2 would then stop for the missing description and not for the margin.
        Campo("Descripcion")->setText("ARTICULO CON MARGEN");
        // The margin box is still empty here, so the cost alone gives no price. That is why the
        // price box is expected to be empty after a refused margin.
        Validar("Costo", "100");
        margen->setFocus();
        CajasReales cajas(dialogos);
        TeclaEnVentana(margen, Qt::Key_A, Qt::ControlModifier);
        TeclaEnVentana(margen, Qt::Key_Backspace);
        EscribirEnVentana(margen, QString::fromUtf8(k.tecleado));
        if (k.tab) TeclaEnVentana(margen, Qt::Key_Tab);
        if (k.tab && !k.precio) {
            ASSERT_EQ(cajas.textos.size(), 1);
            EXPECT_EQ(Campo("Precio")->text(), "");
        }
        // The key goes to the description box, so the margin must be refused although F2 did not
        // come from its own box.
        TeclaEnVentana(f->txtfields[1], Qt::Key_F2);
        ASSERT_EQ(cajas.textos.size(), k.cajas) << cajas.textos.join(" | ").toStdString();
        EXPECT_EQ(cajas.maximoApiladas, k.cajas ? 1 : 0);
        for (const QString& t : cajas.textos) EXPECT_TRUE(t.contains(QString::fromUtf8(k.mensaje))) << t.toStdString();
        auto r = c().AbrirRecordset("SELECT PRECIO1 FROM V_MA_ARTICULOS WHERE CODIGOBARRA = ?",
                                    {Utilidades::FormatoCodigo(codigo, 25)});
        if (!k.precio) {
            EXPECT_FALSE(f->pAceptar);
            EXPECT_TRUE(f->isVisible());
            EXPECT_TRUE(r->Fin()) << "nothing saved";
            EXPECT_EQ(margen->text(), QString::fromUtf8(k.tecleado));
            // The focus is put on the box that stopped the save, with its text still there to
            // correct.
            EXPECT_EQ(QApplication::focusWidget(), margen);
            continue;
        }
        ASSERT_TRUE(f->pAceptar);
        ASSERT_FALSE(r->Fin());
        EXPECT_EQ(r->Importe("PRECIO1"), Moneda::DesdeTexto(k.precio));
    }
}

// A barcode keeps one stored form through every save: the quick form's
// creation and the save of the same article found again by its barcode, its
// price changed, both store it right-aligned in 25, and the article search
// finds it either way (tried as typed first, or by code first).
TEST_P(FormularioArticulos, LaBarraGuardaUnaSolaFormaEnCadaGrabado) {
    const QString barra = "7790000000099";
    // Thirteen digits and twelve leading blanks make the 25 places of the column. The next line
    // checks this literal against the function that the program uses, so the later comparisons
    // rest on a known text.
    const QString guardada = QString(12, u' ') + barra;
    ASSERT_EQ(Utilidades::FormatoCodigo(barra, 25), guardada);
    // Searches by the trimmed barcode so that a second row stored in another form would show up as
    // well. The barcode itself is returned untrimmed, because its blanks are what is being
    // checked.
    auto filas = [&] {
        QList<QStringList> r;
        auto rs = c().AbrirRecordset("SELECT IDARTICULO, CODIGOBARRA, DESCRIPCION, PRECIO1 FROM V_MA_ARTICULOS "
                                     "WHERE TRIM(CODIGOBARRA) = ?",
                                     {barra});
        for (; !rs->Fin(); rs->Siguiente())
            r << QStringList{rs->Texto("IDARTICULO").trimmed(), rs->Texto("CODIGOBARRA"), rs->Texto("DESCRIPCION"),
                             rs->Importe("PRECIO1").Texto(2)};
        c().CerrarRecordset(rs);
        return r;
    };
    // Runs the article search in both orders. The variables are made anew each time, since the
    // call writes the found code over the searched text.
    auto buscada = [&](const QString& codigo) {
        for (const bool talCual : {true, false}) {
            SCOPED_TRACE(talCual ? "tal cual" : "por codigo");
            QString buscado = barra, descripcion, udBase, lote;
            std::unique_ptr<Recordset> hallado;
            bool tal = talCual;
            double cantidad = 0;
            Moneda precio;
            int aviso = 0;
            EXPECT_TRUE(ExisteArticulo(buscado, hallado, true, tal, descripcion, QString(), udBase, QString(), cantidad,
                                       precio, lote, QString(), aviso));
            EXPECT_EQ(buscado.trimmed(), codigo);
        }
    };
    // The real form with the program's own save, the barcode typed and left.
    auto abrir = [&] {
        f = std::make_unique<FrmArtAlta>();
        f->FijarClienteHttp(std::make_shared<ClienteHttpQt>(EsperasHttp{2000, 4000}));
        Mostrar();
        QLineEdit* codigo = Campo("Codigo");
        ActivarVentana(codigo);
        CorrerBucle(50);
        ClicEnVentana(codigo);
        ASSERT_EQ(QApplication::focusWidget(), codigo);
        EscribirEnVentana(codigo, barra);
        TeclaEnVentana(codigo, Qt::Key_Tab);
    };
    auto precio = [&](const QString& tecleado) {
        QLineEdit* caja = Campo("Precio");
        ClicEnVentana(caja);
        ClicEnVentana(caja);
        ASSERT_EQ(QApplication::focusWidget(), caja);
        TeclaEnVentana(caja, Qt::Key_A, Qt::ControlModifier);
        TeclaEnVentana(caja, Qt::Key_Backspace);
        EscribirEnVentana(caja, tecleado);
    };

    abrir();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(f->mExiste);
    // An unknown barcode clears the description: it is typed after.
    Campo("Descripcion")->setText("ARTICULO DE PRUEBA");
    Campo("TasaIVA")->setText("21");
    Campo("IdRubro")->setText("10");
    precio("150");
    if (HasFatalFailure()) return;
    dialogos->mostrados.clear();
    TeclaEnVentana(Campo("Precio"), Qt::Key_F2);
    ASSERT_TRUE(f->pAceptar) << dialogos->mostrados.value(0).texto.toStdString();
    auto r = filas();
    ASSERT_EQ(r.size(), 1);
    const QString codigo = r[0][0];
    EXPECT_EQ(r[0][1], guardada);
    EXPECT_EQ(r[0][3], "150.00");
    EXPECT_TRUE(f->LblProceso->text().endsWith(codigo)) << f->LblProceso->text().toStdString();
    buscada(codigo);

    // Found again by its barcode: the screen shows what is stored.
    abrir();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(f->mExiste);
    EXPECT_EQ(Campo("Codigo")->text(), barra);
    EXPECT_EQ(Campo("IdArticulo")->text().trimmed(), codigo);
    EXPECT_EQ(Campo("Descripcion")->text(), "ARTICULO DE PRUEBA");
    // The box writes the decimal comma, which is turned into a point before parsing. Comparing
    // amounts accepts 150 and 150,00 alike.
    EXPECT_EQ(Moneda::DesdeTexto(Campo("Precio")->text().replace(',', '.')), Moneda::DesdeEntero(150))
        << Campo("Precio")->text().toStdString();
    precio("175");
    if (HasFatalFailure()) return;
    dialogos->mostrados.clear();
    TeclaEnVentana(Campo("Precio"), Qt::Key_F2);
    ASSERT_TRUE(f->pAceptar) << dialogos->mostrados.value(0).texto.toStdString();
    r = filas();
    // Still one row with the same article code: the second save changed the stored article and did
    // not create another under the same barcode.
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0][0], codigo);
    EXPECT_EQ(r[0][1], guardada);
    EXPECT_EQ(r[0][3], "175.00");
    // Counts by the exact stored form, with its blanks, while filas counts by the trimmed one. One
    // row in both means that no other form is left.
    EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE CODIGOBARRA = ?", {guardada}).toInt(), 1);
    buscada(codigo);
}

// The form as the operator sees it in either mode: the descriptions of unit,
// category and brand wide enough to read, the instructions and the status
// line whole, "Utilidad" beside its box, and a fixed border.
TEST_P(FormularioArticulos, ElFormularioSeLeeEnteroEnAmbosModos) {
    for (const char* conIva : {"NO", "SI"}) {
        SCOPED_TRACE(conIva);
        GrabaDfg("MaestroArticuloConIva", conIva);
        // Without an address the product service cannot be asked, which gives a long reason for
        // the status line to show. The form is built after both settings, because it reads them
        // when it loads.
        GrabaDfg("WS_PRODUCTINFO_URL", "");
        SetUpFormulario();
        Mostrar();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        EXPECT_EQ(f->lblPreciosIva->isVisible(), QString(conIva) == "SI");
        for (QLineEdit* d : {f->TxtDesc_0, f->TxtDesc_1, f->TxtDesc_2}) {
            SCOPED_TRACE(d->objectName().toStdString());
            EXPECT_TRUE(d->isVisible());
            // The room is measured with the form's own font and a sample text, so the check holds
            // whatever font the platform supplies.
            EXPECT_GE(d->width(), d->fontMetrics().horizontalAdvance(QStringLiteral("ALMACEN Y BEBIDAS SA")));
        }
        EXPECT_TRUE(f->lbRubro_4->isVisible());
        EXPECT_EQ(f->lbRubro_4->text(), "Utilidad");
        EXPECT_TRUE(Campo("Utl_P1")->isVisible());
        // Compares the label's height with the height its wrapped text needs at the present width;
        // a smaller value would cut the last lines.
        EXPECT_GE(f->Label2->height(), f->Label2->heightForWidth(f->Label2->width()))
            << "every line of the instructions";

        // A look-up the service cannot answer says why, whole.
        f->ObtenerDescMaestra2025("7790000000999");
        QApplication::processEvents();
        EXPECT_TRUE(f->LblProceso->text().endsWith(ServicioProductos::TextoSinConfigurar()))
            << f->LblProceso->text().toStdString();
        // The height that the text needs is counted with the frame, and the contents area is
        // without it, so the frame is taken off on both edges before comparing.
        EXPECT_GE(f->LblProceso->contentsRect().height(), f->LblProceso->heightForWidth(f->LblProceso->width()) -
                                                             2 * f->LblProceso->frameWidth())
            << "the reason under the first line";

        // The border is fixed: the window system is told the one size it
        // may have, and a resize changes nothing.
        const QSize tamano = f->size();
        // Minimum and maximum are asked of the native window and not of the widget, since that is
        // where the window system learns that the size is fixed.
        ASSERT_TRUE(f->windowHandle());
        EXPECT_EQ(f->windowHandle()->minimumSize(), tamano);
        EXPECT_EQ(f->windowHandle()->maximumSize(), tamano);
        f->resize(tamano + QSize(200, 150));
        QApplication::processEvents();
        EXPECT_EQ(f->size(), tamano);
        f->hide();
    }
}
