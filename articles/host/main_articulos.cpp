// Test host of the quick article form on demo articles, on SQLite.
//   rendalia-articulos [archivo.db]            the form over the demo database
//   rendalia-articulos --servicio-demo [...]   also a loopback product service
//                                              that knows every barcode (set as
//                                              the demo database's WSArticulos)
//   rendalia-articulos --probar CODIGO [...]   validates that barcode, prints
//                                              what the screen shows and ends
// The product service is otherwise the one configured (WS_PRODUCTINFO_URL,
// WS_PRODUCTINFO_API_KEY, in the database or as installation settings).

#include "demo_bd.h"
#include "dialogos_qt.h"
#include "esquema_bd.h"
#include "frmartalta.h"
#include "configuracion.h"
#include "sesion.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>

namespace {

// Answers product data, a picture and commerce icons for any barcode.
class ServicioDemo : public QTcpServer {
public:
    ServicioDemo() { listen(QHostAddress::LocalHost, 0); }

protected:
    void incomingConnection(qintptr d) override {
        auto* s = new QTcpSocket(this);
        s->setSocketDescriptor(d);
        connect(s, &QTcpSocket::readyRead, this, [s] {
            const QByteArray pedido = s->readAll();
            const QByteArray ruta = pedido.split(' ').value(1);
            QByteArray cuerpo;
            if (ruta.contains("/articulos/")) {
                cuerpo = R"([{"descripcion":" "}])";   // unknown to the older service: the product service answers
            } else if (ruta.contains("/ProductInfo/")) {
                const QByteArray ean = ruta.mid(ruta.indexOf("/ProductInfo/") + 13).split('?').value(0);
                cuerpo = R"({"data":{"description":"producto de demostracion )" + ean +
                         R"(","imageName":"demo.png","descriptionBrand":"marca demo","descriptionUnitOfMeasurement":"unidad",
"prices":[{"commerce":"Almacen Demo","priceDate":")" + QDate::currentDate().toString(Qt::ISODate).toUtf8() +
                         R"(","isAvailable":true,"availableQuantity":5,"currentPrice":1234.5,"url":"https://example.com/oferta"},
{"commerce":"Super Demo","priceDate":"2025-03-07","isAvailable":false,"availableQuantity":0,"currentPrice":999,"url":"https://example.com/otra"}]}})";
            } else {
                QImage img(64, 64, QImage::Format_RGB32);
                img.fill(ruta.contains("Icon") ? Qt::darkGreen : Qt::darkCyan);
                QBuffer b(&cuerpo);
                b.open(QIODevice::WriteOnly);
                img.save(&b, "PNG");
            }
            s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(cuerpo.size()) +
                     "\r\nConnection: close\r\n\r\n" + cuerpo);
            s->disconnectFromHost();
        });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstalarDialogos(std::make_shared<DialogosQt>());
    QStringList args = app.arguments().mid(1);
    const bool servicioDemo = args.removeAll("--servicio-demo") > 0;
    QString probar;
    if (const qsizetype i = args.indexOf("--probar"); i >= 0 && i + 1 < args.size()) {
        probar = args.at(i + 1);
        args.remove(i, 2);
    }
    Sesion sesion;
    sesion.usuario = "ADMIN";
    ConexionDatos& c = sesion.conexion;
    c.BaseDatos = args.value(0, "rendalia_articulos.db");
    if (!c.Conectar()) {
        MsgBox("No se pudo abrir la base: " + c.UltimoErrorConexion(), Estilo::Critico, "Rendalia");
        return 1;
    }
    try {
        EsquemaBD::Actualizar(c);
        DemoBD::Cargar(c);
    } catch (const std::exception& e) {
        MsgBox(QString("No se pudo preparar la base: ") + e.what(), Estilo::Critico, "Rendalia");
        return 1;
    }
    std::unique_ptr<ServicioDemo> demo;
    if (servicioDemo) {
        demo = std::make_unique<ServicioDemo>();
        qputenv("RENDALIA_WS_PRODUCTINFO_URL", QString("http://127.0.0.1:%1/api/v1").arg(demo->serverPort()).toUtf8());
        qputenv("RENDALIA_WS_PRODUCTINFO_API_KEY", "demo");
        GrabaDfg("WSArticulos", QString("http://127.0.0.1:%1/articulos/").arg(demo->serverPort()));
    }
    {
        FrmArtAlta f;
        if (probar.isEmpty()) {
            f.exec();
        } else {
            f.show();
            f.txtfields[8]->setText(probar);
            f.CampoValida(f.txtfields[8]);
            QTextStream salida(stdout);
            salida << "Descripcion: " << f.txtfields[1]->text() << "\n"
                   << "Precio: " << f.CampoPorDataField("Precio")->text() << "\n"
                   << "Estado: " << f.LblProceso->text() << "\n"
                   << "Precios de referencia: " << f.ListView1->topLevelItemCount() << "\n";
        }
    }
    c.Desconectar();
    return 0;
}
