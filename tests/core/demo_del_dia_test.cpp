// The demo generator as scripts/ejecutar runs it on a later day: a demo made
// yesterday is kept aside under its day and today's is made, so the main
// form finds today's routes; today's demo, a demo open in another program
// and a PostgreSQL database are left as they are.
#include "base_prueba.h"
#include "demo_bd.h"
#include "esquema_bd.h"

#include <QDir>
#include <QProcess>

namespace {

class DemoDelDia : public BasePrueba {
protected:
    // The generator's run; its standard output.
    QString Generar(const QStringList& argumentos) {
        QProcess g;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("RENDALIA_DATOS", dir.filePath("datos"));
        g.setProcessEnvironment(e);
        g.start(RENDALIA_GENERADOR_DEMO, argumentos);
        EXPECT_TRUE(g.waitForFinished(180000));
        EXPECT_EQ(g.exitCode(), 0) << g.readAllStandardError().toStdString();
        return QString::fromUtf8(g.readAllStandardOutput());
    }
    // A demo as the generator makes it, of the given day.
    static void HacerDemo(ConexionDatos& x, const QDate& dia) {
        EsquemaBD::Actualizar(x);
        DemoBD::Cargar(x, dia);
        DemoBD::CargarVisor(x, dia);
        DemoBD::CargarRecibos(x, dia);
        DemoBD::CargarDesglose(x, dia);
    }
    static int DocumentosDeRuta(ConexionDatos& x, const QDate& dia) {
        return x.Escalar("SELECT COUNT(*) FROM V_MV_CPTE WHERE IDVENDEDOR = '   1' AND FECHA = ?", {dia}).toInt();
    }
    const QDate hoy = QDate::currentDate(), ayer = hoy.addDays(-1);
};
RENDALIA_EN_AMBOS_MOTORES(DemoDelDia);

} // namespace

TEST_P(DemoDelDia, UnaDemoDeAyerQuedaAparteYSeHaceLaDeHoy) {
    if (GetParam() == Motor::PostgreSQL) {
        // Another engine: the database is the operator's to keep; nothing moves.
        HacerDemo(c(), ayer);
        const QString salida = Generar({"--servidor", c().Servidor, "--base", c().BaseDatos, "--usuario", c().Usuario,
                                        "--clave", c().Clave, "--del-dia"});
        EXPECT_FALSE(salida.contains("quedo en")) << salida.toStdString();
        EXPECT_EQ(DemoBD::DiaDeLaDemo(c()), ayer);
        return;
    }
    const QString ruta = dir.filePath("datos/rendalia_demo.db");
    {
        ConexionDatos x;
        x.BaseDatos = ruta;
        ASSERT_TRUE(x.Conectar()) << x.UltimoErrorConexion().toStdString();
        HacerDemo(x, ayer);
    }
    QString salida = Generar({"--base", "rendalia_demo", "--del-dia"});
    const QString guardada = dir.filePath("datos/rendalia_demo-" + ayer.toString("yyyyMMdd") + ".db");
    EXPECT_TRUE(salida.contains("La demo del " + ayer.toString("dd/MM/yyyy") + " quedo en " + guardada))
        << salida.toStdString();
    ASSERT_TRUE(QFileInfo::exists(guardada));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("datos/rendalia_demo-" + ayer.toString("yyyyMMdd") + "_admin.db")));
    {
        // Today's demo has today's routes; the kept one still opens, as it was.
        ConexionDatos nueva, vieja;
        nueva.BaseDatos = "rendalia_demo";
        vieja.BaseDatos = "rendalia_demo-" + ayer.toString("yyyyMMdd");
        ASSERT_TRUE(nueva.Conectar()) << nueva.UltimoErrorConexion().toStdString();
        ASSERT_TRUE(vieja.Conectar()) << vieja.UltimoErrorConexion().toStdString();
        // The generator's own day: this one, or the next when its run
        // crossed midnight.
        const QDate dia = DemoBD::DiaDeLaDemo(nueva);
        EXPECT_TRUE(dia == hoy || dia == hoy.addDays(1)) << dia.toString().toStdString();
        EXPECT_GT(DocumentosDeRuta(nueva, dia), 0);
        EXPECT_EQ(DemoBD::DiaDeLaDemo(vieja), ayer);
        EXPECT_GT(DocumentosDeRuta(vieja, ayer), 0);
        EXPECT_GT(vieja.Escalar("SELECT COUNT(*) FROM TA_USUARIOS").toInt(), 0);
    }

    // Today's demo stays as it is.
    salida = Generar({"--base", "rendalia_demo", "--del-dia"});
    EXPECT_FALSE(salida.contains("quedo en")) << salida.toStdString();
    EXPECT_EQ(QDir(dir.filePath("datos")).entryList({"rendalia_demo-*.db"}).size(), 2); // the kept file and its admin

    // A demo of yesterday that the program has open is not pulled away from it.
    ConexionDatos abierta;
    abierta.BaseDatos = "otra";
    ASSERT_TRUE(abierta.Conectar());
    HacerDemo(abierta, ayer);
    salida = Generar({"--base", "otra", "--del-dia"});
    EXPECT_TRUE(salida.contains("esta abierta en otro programa")) << salida.toStdString();
    EXPECT_TRUE(QDir(dir.filePath("datos")).entryList({"otra-*.db"}).isEmpty());
    EXPECT_EQ(DemoBD::DiaDeLaDemo(abierta), ayer);
}
