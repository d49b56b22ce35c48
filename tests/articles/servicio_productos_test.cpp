/*
 * Runs the product web-service client against a loopback HTTP stub over real sockets. A test
 * usually loads replies into the stub by path, calls the service, then checks the returned bool,
 * the error text, the parsed fields or the file written; the stub's record of request targets
 * shows what was really sent. Tests that need other time-outs or another size cap build their own
 * client, and copy the address and key when they also build a service. The last test covers
 * file-name cleaning and needs no server.
 */
#include "qstring_gtest.h"
#include "servicio_productos.h"
#include "servidor_prueba.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// gtest builds a new fixture for each test, so replies, modes and recorded requests do not carry
// over. Members are constructed in declaration order: http must stay above servicio, which is
// constructed from it.
class ServicioProductosTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The stub starts listening in its constructor on a port the system picks, so the service
        // address has to be built here from Base(). A fatal failure in SetUp keeps the test body
        // from running.
        ASSERT_TRUE(stub.isListening());
        servicio.URL_SERVICE = stub.Base() + "/api/v1";
        // The + and / make missing escaping visible, since the key must travel as cl%2Bave%2F1.
        // The letters ave are the same in both forms, which the test for a shown key relies on.
        servicio.API_KEY = "cl+ave/1";
    }
    ServidorPrueba stub;
    // Connect time-out first, then the total one, both in milliseconds.
    ClienteHttpQt http{EsperasHttp{2000, 4000}};
    ServicioProductos servicio{http};
};

// The null brand is accepted and read as an empty text, while a null description or currentPrice
// makes the call fail.
const QByteArray kDatos = R"({"data":{"description":"leche entera 1 l","imageLinkToDownload":"http://img/x",
 "imageName":"foto.png","descriptionBrand":null,"descriptionUnitOfMeasurement":"LITRO",
 "prices":[{"commerce":"Super Uno","priceDate":"2025-03-07T10:15:00","isAvailable":true,
 "availableQuantity":4,"currentPrice":1234.5,"url":"http://super/uno"}]}})";

TEST_F(ServicioProductosTest, TablaDeRespuestas) {
    struct Caso {
        const char* nombre;
        int estado;
        QByteArray cuerpo;
        bool ok;
        QString error;   // "*" : the whole reply text
        // Expected size of mPrices after the call; -1 leaves it unchecked.
        int precios;
    };
    // The data mark is matched as text before any parsing: {"data" : with a blank is valid JSON,
    // yet the whole reply comes back as the error, while x {"data":{}} is taken as data and then
    // fails to parse. A blank error message also falls back to the whole reply.
    const QList<Caso> casos = {
        {"404", 404, "no", false, "HTTP Status = 404", -1},
        {"no encontrado en minusculas", 200, R"({"error":{"message":"barcode not found"}})", false,
         ServicioProductos::TextoNoEncontrado(), -1},
        {"mensaje en blanco", 200, R"({"error":{"message":"  "}})", false, "*", -1},
        {"mensaje propio", 200, R"({"error":{"message":"cuota excedida"}})", false, "cuota excedida", -1},
        {"data con blanco antes de los dos puntos", 200, R"({"data" :{"description":"x"}})", false, "*", -1},
        {"marca de datos sin objeto", 200, R"(x {"data":{}})", false, "Error parsing JSON", -1},
        {"descripcion nula", 200, R"({"data":{"description":null,"prices":[]}})", false, "Uso no válido de Null", -1},
        {"precio nulo", 200,
         R"({"data":{"description":"x","prices":[{"commerce":"a","priceDate":"2025-01-01","currentPrice":null}]}})",
         false, "Uso no válido de Null", 0},
        {"sin precios", 200, R"({"data":{"description":"x","prices":[]}})", true, "", 0},
        {"datos completos", 200, kDatos, true, "", 1},
        // Of a reply's own text only its first line reaches the status line.
        {"pagina html", 200, "\r\n  <html><body>\r\n" + QByteArray(100000, 'x') + "\r\n</body></html>", false,
         "<html><body>", -1},
        {"una sola linea enorme", 200, QByteArray(300000, 'y'), false, QString(200, u'y') + "...", -1},
        {"mensaje de varias lineas", 200, R"({"error":{"message":"cuota excedida\nreintente en 1 h"}})", false,
         "cuota excedida", -1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        stub.Responder("/api/v1/ProductInfo/779", c.estado, c.cuerpo);
        // One leftover price shows that the list is replaced: the row without prices must end at
        // 0, and the full reply at 1 rather than 2.
        servicio.mPrices = {ProductPrice{}};
        EXPECT_EQ(servicio.GetProductInfo("779"), c.ok);
        EXPECT_EQ(servicio.ErrMessage, c.error == "*" ? QString::fromUtf8(c.cuerpo) : c.error);
        if (c.precios >= 0) {
            EXPECT_EQ(servicio.mPrices.size(), c.precios);
        }
    }
}

TEST_F(ServicioProductosTest, LeeLosDatosDelProducto) {
    stub.Responder("/api/v1/ProductInfo/779", 200, kDatos);
    ASSERT_TRUE(servicio.GetProductInfo("779"));
    EXPECT_EQ(servicio.Description, QString("leche entera 1 l"));
    EXPECT_EQ(servicio.DescriptionBrand, QString());
    EXPECT_EQ(servicio.DescriptionUnitOfMeasurement, QString("LITRO"));
    EXPECT_EQ(servicio.ImageName, QString("foto.png"));
    ASSERT_EQ(servicio.mPrices.size(), 1);
    const ProductPrice& p = servicio.mPrices[0];
    EXPECT_EQ(p.commerce, QString("Super Uno"));
    EXPECT_EQ(p.priceDate, QDate(2025, 3, 7));
    EXPECT_EQ(p.currentPrice, Moneda::DesdeTexto("1234.5"));
    EXPECT_TRUE(p.isAvailable);
    EXPECT_EQ(p.availableQuantity, 4);
    EXPECT_EQ(p.url, QString("http://super/uno"));
}

TEST_F(ServicioProductosTest, CodificaLoQueVieneDeAfuera) {
    stub.Responder("/api/v1/ProductInfo/77 9", 200, kDatos);
    // The return values do not matter here. The stub matches paths as they arrive, still escaped,
    // so these calls get its 404, but it records the target before looking for a reply.
    servicio.GetProductInfo("77 9/../x?y#z");
    QTemporaryDir dir;
    QString err;
    servicio.DownloadCommerceFavIcon("Super Uno", dir.filePath("i.ico"), err, "ICO");
    servicio.DownloadProductImage("779", dir.filePath("f.jpg"), err, "PNG");
    servicio.DownloadProductImage("779", dir.filePath("f.jpg"), err);
    ASSERT_EQ(stub.Pedidos().size(), 4);
    // Escaping /, ? and # keeps the whole code in one path segment; left bare, the ? would start
    // the query and the # would cut off the rest, key included.
    EXPECT_EQ(stub.Pedidos()[0], QByteArray("/api/v1/ProductInfo/77%209%2F..%2Fx%3Fy%23z?ApiKey=cl%2Bave%2F1"));
    EXPECT_EQ(stub.Pedidos()[1], QByteArray("/api/v1/CommerceFavIcon/Super%20Uno?ApiKey=cl%2Bave%2F1&format=ICO"));
    // PNG was passed for this one, yet the request says format=JPG; the call without a format
    // sends no such parameter.
    EXPECT_EQ(stub.Pedidos()[2], QByteArray("/api/v1/ProductImage/779?ApiKey=cl%2Bave%2F1&format=JPG"));
    EXPECT_EQ(stub.Pedidos()[3], QByteArray("/api/v1/ProductImage/779?ApiKey=cl%2Bave%2F1"));
}

// Past 2048 characters the icon's address is not asked for: False, the
// limit's own text, no request and no file.
TEST_F(ServicioProductosTest, DireccionDelIconoDemasiadoLargaNoSePide) {
    QTemporaryDir dir;
    const QString archivo = dir.filePath("i.ico");
    QString err;
    // Length of everything but the name, with the key unescaped, as the limit counts the address
    // before escaping. With a five-digit port this is 73, so a name of 1975 characters is accepted
    // and one of 1976 refused. The port's digits can vary, hence the sum at run time.
    const int fijo = (stub.Base() + "/api/v1/CommerceFavIcon/?ApiKey=cl+ave/1&format=ICO").size();
    stub.Responder("/api/v1/CommerceFavIcon/" + QByteArray(2048 - fijo, 'x'), 200, "ico");
    EXPECT_FALSE(servicio.DownloadCommerceFavIcon(QString(2049 - fijo, u'x'), archivo, err, "ICO"));
    EXPECT_EQ(err, QString("URL parameter too long"));
    EXPECT_TRUE(stub.Pedidos().isEmpty());
    EXPECT_FALSE(QFile::exists(archivo));
    EXPECT_TRUE(servicio.DownloadCommerceFavIcon(QString(2048 - fijo, u'x'), archivo, err, "ICO")) << err.toStdString();
    EXPECT_EQ(stub.Pedidos().size(), 1);
}

TEST_F(ServicioProductosTest, DescargasEscribenElArchivoOFallanConElEstado) {
    QTemporaryDir dir;
    const QString archivo = dir.filePath("f.jpg");
    QString err;
    EXPECT_FALSE(servicio.DownloadProductImage("779", archivo, err, "JPG"));
    EXPECT_EQ(err, QString("HTTP Status: 404"));
    EXPECT_FALSE(QFile::exists(archivo));
    stub.Responder("/api/v1/ProductImage/779", 200, "bytes");
    EXPECT_TRUE(servicio.DownloadProductImage("779", archivo, err, "JPG"));
    // err still held the 404 text, so a success has to clear it.
    EXPECT_TRUE(err.isEmpty());
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("bytes"));
}

TEST_F(ServicioProductosTest, UnServidorQueNoContestaTerminaEnElTiempoDeEspera) {
    stub.Mudo(true);
    // The connect time-out ends the wait, not the total one: a time-out three
    // times as long makes the wait clearly longer.
    qint64 tiempos[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const int conexion = i == 0 ? 400 : 1200;
        ClienteHttpQt cliente{EsperasHttp{conexion, 120000}};
        ServicioProductos s{cliente};
        s.URL_SERVICE = servicio.URL_SERVICE;
        s.API_KEY = servicio.API_KEY;
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(s.GetProductInfo("779"));
        tiempos[i] = t.elapsed();
        EXPECT_GE(tiempos[i], conexion * 9 / 10);   // a coarse timer may fire 5% early
        EXPECT_EQ(s.ErrMessage, QString("Se agotó el tiempo de espera del servidor"));
    }
    // A ratio of 1.5 instead of 3 leaves room for overhead: with the same extra o in both runs,
    // 1200 + o stays above 1.5 * (400 + o) as long as o is below 1200 ms.
    EXPECT_GT(tiempos[1], tiempos[0] * 3 / 2) << tiempos[0] << " ms, " << tiempos[1] << " ms";
}

// A reply past the client's cap is cut off with a clear text and nothing is
// written, whether the server announces its length or only closes.
TEST_F(ServicioProductosTest, RespuestaMayorQueElTopeSeCortaConUnTextoClaro) {
    constexpr qint64 kTope = 64 * 1024;
    ClienteHttpQt chico{EsperasHttp{2000, 4000}, kTope};
    ServicioProductos acotado{chico};
    acotado.URL_SERVICE = servicio.URL_SERVICE;
    acotado.API_KEY = servicio.API_KEY;
    QTemporaryDir dir;
    for (const bool sinLargo : {false, true}) {
        SCOPED_TRACE(sinLargo ? "sin largo" : "con largo");
        stub.SinLargo(sinLargo);
        // The JSON around the filler adds 27 bytes, so this body is 65563 bytes against a cap of
        // 65536.
        stub.Responder("/api/v1/ProductInfo/779", 200, "{\"data\":{\"description\":\"" + QByteArray(kTope, 'x') + "\"}}");
        stub.Responder("/api/v1/ProductImage/779", 200, QByteArray(8 * kTope, 'j'));
        EXPECT_FALSE(acotado.GetProductInfo("779"));
        EXPECT_EQ(acotado.ErrMessage, ClienteHttpQt::TextoRespuestaExcesiva(kTope));
        EXPECT_EQ(acotado.ErrMessage, QString("La respuesta del servidor supera el tope de 65536 bytes y no se leyó"));
        QString err;
        const QString archivo = dir.filePath("f.jpg");
        EXPECT_FALSE(acotado.DownloadProductImage("779", archivo, err, "JPG"));
        EXPECT_EQ(err, ClienteHttpQt::TextoRespuestaExcesiva(kTope));
        EXPECT_FALSE(QFile::exists(archivo));
        // Exactly the cap is still read.
        stub.Responder("/api/v1/ProductImage/779", 200, QByteArray(kTope, 'j'));
        EXPECT_TRUE(acotado.DownloadProductImage("779", archivo, err, "JPG")) << err.toStdString();
        EXPECT_EQ(QFileInfo(archivo).size(), kTope);
        // Removed so that the next pass starts without the file; otherwise its check that nothing
        // was written would fail.
        QFile::remove(archivo);
    }
    EXPECT_EQ(ClienteHttpQt::TextoRespuestaExcesiva(ClienteHttpQt::kTopeRespuesta),
              QString("La respuesta del servidor supera el tope de 16 MB y no se leyó"));
}

// Without a length, a reply past the cap stops being read at the cap and one
// piece: the rest never leaves the server's side of the connection.
TEST_F(ServicioProductosTest, RespuestaSinLargoSeDejaDeLeerAlPasarElTope) {
    constexpr qint64 kTope = 1024 * 1024;
    constexpr qint64 kChorro = 256 * 1024 * 1024;
    stub.Chorro(kChorro);
    ClienteHttpQt chico{EsperasHttp{2000, 120000}, kTope};
    const RespuestaHttp r = chico.Get(QUrl(stub.Base() + "/api/v1/ProductInfo/779"));
    EXPECT_EQ(r.error, ClienteHttpQt::TextoRespuestaExcesiva(kTope));
    EXPECT_TRUE(r.datos.isEmpty());
    EXPECT_GT(r.leidos, kTope);
    EXPECT_LE(r.leidos, kTope + ClienteHttpQt::kTrozo);
    // Beyond what was read, only what the system's socket buffers hold.
    EXPECT_LT(stub.Enviados(), kChorro / 8) << stub.Enviados();
}

// A reply that ends before the length it announced (the server closed
// mid-way) is a failure, never the part that arrived: the service does not
// read it as the service's own message, and no cut picture is written.
TEST_F(ServicioProductosTest, RespuestaMasCortaQueSuLargoEsUnError) {
    stub.LargoAnunciado(10000);
    // The text is 25 bytes and the line end 2, so with 4973 of filler both bodies are 5000 of the
    // 10000 announced. If the cut reply were accepted, its first line would become ErrMessage.
    stub.Responder("/api/v1/ProductInfo/779", 200, "Servicio en mantenimiento\r\n" + QByteArray(4973, 'x'));
    stub.Responder("/api/v1/ProductImage/779", 200, QByteArray(5000, 'j'));
    const RespuestaHttp r = http.Get(QUrl(stub.Base() + "/api/v1/ProductImage/779?ApiKey=x"));
    EXPECT_FALSE(r.Llego());
    EXPECT_EQ(r.error, ClienteHttpQt::TextoRespuestaIncompleta(5000, 10000));
    EXPECT_TRUE(r.datos.isEmpty());
    EXPECT_EQ(r.estado, 0);

    EXPECT_FALSE(servicio.GetProductInfo("779"));
    EXPECT_EQ(servicio.ErrMessage, ClienteHttpQt::TextoRespuestaIncompleta(5000, 10000));
    EXPECT_EQ(servicio.ErrMessage, QString::fromUtf8("La respuesta del servidor llegó incompleta: 5000 de 10000 bytes"));
    QTemporaryDir dir;
    const QString archivo = dir.filePath("f.jpg");
    QString err;
    EXPECT_FALSE(servicio.DownloadProductImage("779", archivo, err, "JPG"));
    EXPECT_EQ(err, ClienteHttpQt::TextoRespuestaIncompleta(5000, 10000));
    EXPECT_FALSE(QFile::exists(archivo));
    // A picture already there is left as it was.
    {
        // The block closes the file, so the old content is written out before the download is
        // tried.
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    EXPECT_FALSE(servicio.DownloadProductImage("779", archivo, err, "JPG"));
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("anterior"));

    // The whole announced body is read as before.
    stub.LargoAnunciado(5000);
    EXPECT_TRUE(servicio.DownloadProductImage("779", dir.filePath("g.jpg"), err, "JPG")) << err.toStdString();
    EXPECT_EQ(QFileInfo(dir.filePath("g.jpg")).size(), 5000);
}

TEST_F(ServicioProductosTest, SinConfigurarFallaComoElServicioSinPedirNada) {
    servicio.URL_SERVICE.clear();
    EXPECT_FALSE(servicio.GetProductInfo("779"));
    EXPECT_EQ(servicio.ErrMessage, ServicioProductos::TextoSinConfigurar());
    EXPECT_TRUE(stub.Pedidos().isEmpty());
}

TEST_F(ServicioProductosTest, ErrorDeConexionNoMuestraLaClave) {
    servicio.URL_SERVICE = "http://127.0.0.1:1/api/v1";
    EXPECT_FALSE(servicio.GetProductInfo("779"));
    EXPECT_FALSE(servicio.ErrMessage.isEmpty());
    // Looking for ave catches the key both bare and escaped, as + and / are the characters that
    // change.
    EXPECT_FALSE(servicio.ErrMessage.contains("ave"));
    EXPECT_FALSE(servicio.ErrMessage.contains("ApiKey"));
}

TEST(NombreArchivoSeguro, QuedaDentroDeLaCarpeta) {
    struct Caso { QString entrada, salida; };
    // Each separator and each pair of dots becomes one underscore: ../../etc/passwd starts with
    // two of each, hence four underscores before etc. An empty name gives _, so the caller does
    // not get an empty file name.
    const QList<Caso> casos = {
        {"foto.jpg", "foto.jpg"}, {"../../etc/passwd", "____etc_passwd"}, {"..\\x.ico", "__x.ico"},
        {"c:evil", "c_evil"},     {"", "_"},                           {"..", "_"},
        {"a..b", "a_b"},          {"Super Uno", "Super Uno"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada.toStdString());
        const QString r = NombreArchivoSeguro(c.entrada);
        EXPECT_EQ(r, c.salida);
        EXPECT_FALSE(r.contains('/'));
        EXPECT_FALSE(r.contains('\\'));
        EXPECT_FALSE(r.contains(".."));
    }
}

} // namespace
