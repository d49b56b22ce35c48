#include "guardado_articulo.h"

#include "formulario_falso.h"

#include "base_prueba.h"
#include "conexiondatos.h"

#include <QThread>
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

RENDALIA_EN_AMBOS_MOTORES(ConcurrenciaPrueba);
