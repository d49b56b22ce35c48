#include "guardado_articulo.h"

#include "formulario_falso.h"

#include "base_prueba.h"
#include "conexiondatos.h"

#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include "utilidades.h"
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

class ConcurrenciaPrueba : public BasePrueba {};

// Four operators create 50 articles each at the same time: every article gets
// its own code and its price row, and the shared category is created once.
TEST_P(ConcurrenciaPrueba, CuatroConexionesCreanDoscientosArticulos) {
    c().Ejecutar("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'TAVL_LISTAPR', '1')");
    constexpr int kOperadores = 4, kArticulos = 50;
    std::atomic<int> fallidos{0};
    std::vector<std::thread> hilos;
    std::vector<QString> errores(kOperadores);
    for (int o = 0; o < kOperadores; ++o) {
        auto conexion = ConexionSinAbrir();
        hilos.emplace_back([&, o, con = std::shared_ptr<ConexionDatos>(std::move(conexion))] {
            if (!con->Conectar()) {
                errores[o] = con->UltimoErrorConexion();
                fallidos += kArticulos;
                return;
            }
            auto almacen = std::make_shared<AlmacenFalso>();
            for (int i = 0; i < kArticulos; ++i) {
                FormularioFalso f;
                f.Fijar("Descripcion", QString("ARTICULO %1-%2").arg(o).arg(i));
                f.Fijar("Precio", "100");
                f.Fijar("Costo", "60");
                f.Caja("IdRubro", "BEBIDAS");
                GuardadoArticulo g(f, *con);
                g.imagenes = almacen;
                g.replicar = [](const QString&, int, const QVariantList&) {};
                g.AltaArticulos();
                if (f.miembros.mErrorValidacion || f.miembros.CodArtNuevo.trimmed().isEmpty()) ++fallidos;
            }
            con->Desconectar();
        });
    }
    for (auto& h : hilos) h.join();
    for (const QString& e : errores) EXPECT_TRUE(e.isEmpty()) << e.toStdString();
    EXPECT_EQ(fallidos.load(), 0);
    EXPECT_EQ(Filas("V_MA_ARTICULOS"), kOperadores * kArticulos);
    EXPECT_EQ(c().Escalar("SELECT COUNT(DISTINCT IDARTICULO) FROM V_MA_ARTICULOS").toInt(), kOperadores * kArticulos);
    EXPECT_EQ(c().Escalar("SELECT COUNT(DISTINCT IDARTICULO) FROM V_MA_PRECIOS WHERE IDLISTA = '   1'").toInt(),
              kOperadores * kArticulos);
    EXPECT_EQ(Filas("V_MA_PRECIOS"), kOperadores * kArticulos);
    EXPECT_EQ(Filas("V_TA_RUBROS"), 1);
    EXPECT_EQ(Filas("V_MA_ARTICULOS", "IDRUBRO = '1000'"), kOperadores * kArticulos);
    // Codes 1..200 with no gap and no repeat.
    EXPECT_EQ(c().Escalar("SELECT MAX(CAST(TRIM(IDARTICULO) AS INTEGER)) FROM V_MA_ARTICULOS").toInt(),
              kOperadores * kArticulos);
}

namespace {

// While the first operator's box is up, a second operator saves on his own
// connection; the box is answered once that save is over.
class DialogosConOtroOperador : public DialogosGuion {
public:
    std::function<void()> mientrasSeMuestra;

    int Mensaje(const QString& texto, int estilo, const QString& titulo) override {
        if (mientrasSeMuestra && std::this_thread::get_id() == principal_) std::exchange(mientrasSeMuestra, nullptr)();
        return DialogosGuion::Mensaje(texto, estilo, titulo);
    }

private:
    std::thread::id principal_ = std::this_thread::get_id();
};

} // namespace

// What one operator's save has to tell (a picture that cannot be stored, a
// code another article answers to) is told after his transaction is over: a
// second operator creating an article meanwhile neither waits nor fails.
TEST_P(ConcurrenciaPrueba, OtraAltaNoEsperaAlMensajeDeUnGuardado) {
    c().Ejecutar("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'TAVL_LISTAPR', '1')");
    auto d = std::make_shared<DialogosConOtroOperador>();
    InstalarDialogos(d);
    dialogos = d;
    struct Caso {
        const char* nombre;
        const char* mensaje;      // start of the first operator's box
        bool otroGraba;           // the second operator's article is created
    };
    const Caso casos[] = {
        {"imagen que no se puede copiar", "No se pudo cargar la imagen", true},
        {"codigo de imagen rechazado", "El código A/B no puede usarse como nombre de imagen", true},
        {"codigo nuevo que ya es un codigo de barras", "No se pudo dar de alta automaticamente", false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        c().Ejecutar("DELETE FROM V_MA_PRECIOS");
        c().Ejecutar("DELETE FROM V_MA_ARTICULOS");
        c().Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CODIGOBARRA2) VALUES (?, 'A/B', ?)",
                     {Utilidades::FormatoCodigo("A/B", 25),
                      caso.otroGraba ? QVariant() : QVariant(Utilidades::FormatoCodigo("1", 25))});
        d->mostrados.clear();
        FormularioFalso f;
        f.Fijar("Descripcion", "PRIMERO");
        f.Fijar("Precio", "100");
        f.imagen = true;
        f.Fijar("RutaImagen", dir.filePath("no-existe.jpg"));
        f.miembros.mRutaImagenes = dir.filePath("IMAGENES") + "/";
        const bool cambio = QString(caso.nombre).startsWith("codigo de imagen");
        if (cambio) {
            f.Fijar("IdArticulo", "A/B");
            f.Fijar("Descripcion", "A/B");
            f.Fijar("RutaImagen", dir.filePath("foto.png"));
            QImage img(20, 20, QImage::Format_RGB32);
            img.fill(Qt::blue);
            ASSERT_TRUE(img.save(dir.filePath("foto.png")));
            f.miembros.mExiste = true;
        }

        qint64 espera = -1;
        bool otroFallo = true, primeroConfirmado = false;
        QString otroCodigo;
        d->mientrasSeMuestra = [&] {
            // The first save is over: its article is there or not, never half.
            primeroConfirmado = OtraConexion()->Escalar("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE DESCRIPCION = "
                                                        "'PRIMERO'").toInt() == 1;
            std::thread otro([&] {
                auto con = ConexionSinAbrir();
                ASSERT_TRUE(con->Conectar());
                FormularioFalso g;
                g.Fijar("Descripcion", "SEGUNDO");
                g.Fijar("Precio", "50");
                GuardadoArticulo guardado(g, *con);
                guardado.imagenes = std::make_shared<AlmacenFalso>();
                guardado.replicar = [](const QString&, int, const QVariantList&) {};
                QElapsedTimer reloj;
                reloj.start();
                guardado.AltaArticulos();
                espera = reloj.elapsed();
                otroFallo = g.miembros.mErrorValidacion;
                otroCodigo = g.miembros.CodArtNuevo.trimmed();
                con->Desconectar();
            });
            otro.join();
        };
        GuardadoArticulo g(f, c());
        g.replicar = [](const QString&, int, const QVariantList&) {};
        cambio ? g.ActualizarDatos() : g.AltaArticulos();

        ASSERT_FALSE(d->mostrados.isEmpty());
        EXPECT_TRUE(d->mostrados[0].texto.startsWith(caso.mensaje)) << d->mostrados[0].texto.toStdString();
        // A picture not copied is told with the name it was to be stored as.
        if (caso.otroGraba && !cambio)
            EXPECT_EQ(d->mostrados[0].texto, "No se pudo cargar la imagen " + dir.filePath("no-existe.jpg") + "\r\nen " +
                                                 f.miembros.mRutaImagenes + f.miembros.CodArtNuevo.trimmed() + ".jpg");
        ASSERT_GE(espera, 0) << "el segundo guardado no corrio mientras se mostraba el mensaje";
        // The second save never waited on the first one's locks: it ended with
        // its own outcome, not with a lock time-out.
        if (caso.otroGraba) {
            EXPECT_FALSE(otroFallo) << d->mostrados.value(1).texto.toStdString();
            EXPECT_FALSE(otroCodigo.isEmpty());
            EXPECT_EQ(Filas("V_MA_ARTICULOS", "DESCRIPCION = 'SEGUNDO'"), 1);
            // The first save committed before telling its picture's outcome.
            EXPECT_TRUE(cambio || primeroConfirmado);
            EXPECT_FALSE(f.miembros.mErrorValidacion);
        } else {
            // Code 1 answers to a barcode for both; each is told so at once.
            EXPECT_TRUE(otroFallo);
            EXPECT_TRUE(d->mostrados.value(1).texto.startsWith(caso.mensaje)) << d->mostrados.value(1).texto.toStdString();
            EXPECT_TRUE(f.miembros.mErrorValidacion);
            EXPECT_FALSE(primeroConfirmado);
            EXPECT_EQ(Filas("V_MA_ARTICULOS"), 1);
        }
    }
}

RENDALIA_EN_AMBOS_MOTORES(ConcurrenciaPrueba);
