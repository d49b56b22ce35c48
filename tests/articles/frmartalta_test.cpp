// The article form offscreen on both engines, its web look-ups against the
// loopback stub and the save through a fake of the article save.
#include "base_prueba.h"
#include "configuracion.h"
#include "frmartalta.h"
#include "servidor_prueba.h"
#include "sesion.h"
#include "utilidades.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTreeWidget>

namespace {

class GuardadoFalso : public GuardadoArticulos {
public:
    explicit GuardadoFalso(FrmArtAlta& f) : f_(f) {}
    void AltaArticulos() override {
        ++altas;
        descripcionVista = f_.txtfields[1]->text();
        if (rechazar) {
            f_.mErrorValidacion = true;
            f_.CodArtNuevo.clear();
        } else {
            f_.CodArtNuevo = "    00042";
        }
    }
    void ActualizarDatos() override {}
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

QByteArray Png(QColor color = Qt::red) {
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(color);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

const QByteArray kProducto = R"j({"data":{"description":"leche entera 1 l","imageLinkToDownload":"x",
 "imageName":"../../fuera.png","descriptionBrand":"la vaca","descriptionUnitOfMeasurement":"litro",
 "prices":[{"commerce":"Super Uno","priceDate":"2025-03-07T10:15:00","isAvailable":true,"availableQuantity":4,
 "currentPrice":1234.5,"url":"http://super/uno"},
 {"commerce":"Super Uno","priceDate":"2025-03-08","isAvailable":false,"availableQuantity":0,
 "currentPrice":1300,"url":"javascript:alert(1)"}]}})j";

class FormularioArticulos : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        qputenv("TMPDIR", dir.path().toLocal8Bit());
        GrabaDfg("PIVA", "21");
        GrabaDfg("PIVAREC", "10.5");
        GrabaDfg("MaestroArticuloConIva", "SI");
        GrabaDfg("WS_PRODUCTINFO_URL", stub.Base() + "/api/v1");
        GrabaDfg("WS_PRODUCTINFO_API_KEY", "clave");
        c().Ejecutar("INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD')");
        c().Ejecutar("INSERT INTO V_TA_RUBROS (IDRUBRO, DESCRIPCION, PESABLE) VALUES ('  10', 'ALMACEN', 0)");
        c().Ejecutar("INSERT INTO V_TA_RUBROS (IDRUBRO, DESCRIPCION, PESABLE) VALUES ('  20', 'FIAMBRES', 1)");
        c().Ejecutar("INSERT INTO V_TA_TIPOARTICULO (IDTIPO, DESCRIPCION) VALUES ('   1', 'MARCA UNO')");
        c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CODIGOOPCIONAL, TIPOVISTA) VALUES "
                     "('2110500001', 'PROVEEDOR SA', 'P1', 'PR'), ('1120100001', 'CLIENTE SA', 'C1', 'CL'), "
                     "('3000000001', 'VENTAS', 'V1', 'RE')");
        c().Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, CODIGOBARRA, IDRUBRO, IDTIPO, "
                     "COSTO, PRECIO1, TASAIVA, CUENTAPROVEEDOR, CODIGOARTPROVEEDOR) VALUES (?, 'YERBA SUAVE', 'UN', ?, "
                     "'  10', '   1', 80, 100, 0, '2110500001', ?)",
                     {Utilidades::FormatoCodigo("101", 25), Utilidades::FormatoCodigo("7790387000101", 25),
                      Utilidades::FormatoCodigo("P-101", 25)});
        f = std::make_unique<FrmArtAlta>();
        f->FijarClienteHttp(std::make_shared<ClienteHttpQt>(EsperasHttp{2000, 4000}));
        guardado = std::make_shared<GuardadoFalso>(*f);
        f->FijarGuardado(guardado);
        f->abrirDireccion = [this](const QUrl& u) { abiertas << u.toString(QUrl::FullyEncoded); };
    }
    void TearDown() override {
        f.reset();
        BasePrueba::TearDown();
    }
    void Mostrar() {
        f->show();
        QApplication::setActiveWindow(f.get());
        QApplication::processEvents();
    }
    QLineEdit* Campo(const char* df) { return f->CampoPorDataField(df); }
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
            EXPECT_EQ(Campo("TasaIVA")->text(), caso.tasa);
        }
    }
}

TEST_P(FormularioArticulos, CostoYPrecioRecalculanUnaVezYRechazanLoLargoSinCalcular) {
    f->Form_Load();
    Campo("Utl_P1")->setText("30");
    Validar("Costo", "12345678901");
    EXPECT_TRUE(f->mErrorValidacion);
    EXPECT_EQ(Campo("Precio")->text(), "");
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, "Verifique el campo COSTO, limite 10 caracteres");

    Validar("Costo", "100");
    EXPECT_FALSE(f->mErrorValidacion);
    EXPECT_EQ(Campo("Precio")->text(), "157,30");
    EXPECT_EQ(f->mUltimoPrecio, Moneda::DesdeTexto("157.3"));

    Campo("Precio")->setText("1");
    Validar("Costo", "100");   // the same cost: nothing recomputed
    EXPECT_EQ(Campo("Precio")->text(), "1");

    Validar("Precio", "121");   // net 100 over a cost of 100
    EXPECT_EQ(Campo("Utl_P1")->text(), "0");
    Campo("Costo")->setText("80");
    Validar("Precio", "121,00");   // the same amount: nothing recomputed
    EXPECT_EQ(Campo("Utl_P1")->text(), "0");
    Validar("Precio", "121,01");
    EXPECT_EQ(Campo("Utl_P1")->text(), "25,01");

    // While a save is under way nothing is recomputed.
    f->mGrabando = true;
    Validar("Costo", "50");
    EXPECT_EQ(Campo("Precio")->text(), "121,01");
    EXPECT_EQ(f->mUltimoCosto, Moneda::DesdeEntero(100));
}

INSTANTIATE_TEST_SUITE_P(Motores, FormularioArticulos, ::testing::Values(Motor::SQLite, Motor::PostgreSQL), NombreMotor);

} // namespace
