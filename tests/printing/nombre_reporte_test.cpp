// Layout choice: the report table (workstation row first), default layouts,
// shorter default names, missing files, paths and the electronic forms.

#include "fixture_impresion.h"
#include "infosistema.h"
#include "nombre_reporte.h"

using namespace Impresion;

class NombreReporte_ : public FixtureImpresion {
protected:
    void SetUp() override {
        FixtureImpresion::SetUp();
        if (IsSkipped()) return;
        c().Ejecutar("DELETE FROM TA_REPORTES");
        for (const char* n : {"ZZ", "Mio", "Uno", "Dos", "ZZ-A"}) Layout(CarpetaReportesUsuario() + "/" + n + ".json");
    }
    void Layout(const QString& ruta) { Escribir(ruta, "{\"consulta\": \"SELECT 1 AS X WHERE {SELECCION}\"}"); }
    QString Usuario(const QString& n) const { return QDir(CarpetaReportesUsuario()).filePath(n + ".json"); }
    void Fila(const QString& nombre, const QStringList& archivos) {
        QVariantList v{nombre};
        for (int i = 0; i < 4; ++i) v << (i < archivos.size() ? QVariant(archivos[i]) : QVariant());
        c().Ejecutar("INSERT INTO TA_REPORTES (NOMBRE, ARCHIVO, ARCHIVO2, ARCHIVO3, ARCHIVO4) VALUES (?, ?, ?, ?, ?)", v);
    }
    int Avisos() const { return int(dialogos->mostrados.size()); }
};
RENDALIA_EN_AMBOS_MOTORES(NombreReporte_);

TEST_P(NombreReporte_, Casos) {
    const QString estacion = InfoSistema::NombrePC() + "|" + InfoSistema::UsuarioWindows();
    struct Caso {
        QString titulo, nombre, clave;
        QList<QPair<QString, QStringList>> filas;
        QString esperado;
        QStringList copias;
        int avisos;
    };
    const QList<Caso> casos = {
        {"sin fila, el formulario por defecto", "ZZ-A", "", {}, Usuario("ZZ-A"), {}, 0},
        {"sin fila ni ZZ-B: el nombre corto", "ZZ-B", "", {}, Usuario("ZZ"), {}, 0},
        {"fila general con un archivo: todas las copias", "QQ-A", "", {{"QQ-A", {"mio.RPT"}}}, Usuario("Mio"),
         {Usuario("Mio"), Usuario("Mio"), Usuario("Mio"), Usuario("Mio")}, 0},
        {"copias propias", "QQ-A", "", {{"QQ-A", {"Uno", "Dos"}}}, Usuario("Uno"),
         {Usuario("Uno"), Usuario("Dos"), Usuario("Dos"), Usuario("Dos")}, 0},
        {"la fila de la estacion gana", "ZZ-A", "", {{"ZZ-A", {"Uno"}}, {estacion.toLower() + "|zz-a", {"Dos", "Dos"}}},
         Usuario("Dos"), {Usuario("Dos"), Usuario("Dos"), Usuario("ZZ-A"), Usuario("ZZ-A")}, 0},
        {"con clave de estacion solo la general", "QQ-A", "PC1|X", {{"QQ-A", {"Uno"}}, {estacion + "|QQ-A", {"Dos"}}},
         Usuario("Uno"), {}, 0},
        {"ruta de unidad de Windows: por su nombre", "QQ-A", "", {{"QQ-A", {"C:\\Formularios\\MIO.rpt"}}}, Usuario("Mio"), {}, 0},
        {"ruta absoluta tal cual", "QQ-A", "", {{"QQ-A", {"@ABS@"}}}, "@ABS@", {}, 0},
        {"archivo que falta: un aviso y el formulario del reporte", "ZZ-A", "", {{"ZZ-A", {"Falta.rpt", "Falta.rpt", "Falta.rpt", "Falta.rpt"}}},
         Usuario("ZZ-A"), {Usuario("ZZ-A"), Usuario("ZZ-A"), Usuario("ZZ-A"), Usuario("ZZ-A")}, 1},
    };
    const QString absoluta = dir.filePath("otra/Propio.json");
    Layout(absoluta);
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.titulo.toStdString());
        c().Ejecutar("DELETE FROM TA_REPORTES");
        for (const auto& [n, a] : k.filas) {
            QStringList archivos = a;
            for (QString& x : archivos) x.replace("@ABS@", absoluta);
            Fila(n, archivos);
        }
        const int antes = Avisos();
        const EleccionReporte e = NombreReporte(c(), k.nombre, k.clave, "000100000001A");
        QString esperado = k.esperado;
        esperado.replace("@ABS@", absoluta);
        EXPECT_EQ(e.nombre, esperado);
        for (int i = 0; i < k.copias.size(); ++i) EXPECT_EQ(e.copias[i], k.copias[i]) << "copia " << i + 1;
        EXPECT_EQ(Avisos() - antes, k.avisos);
    }
}

TEST_P(NombreReporte_, FormularioElectronicoConYSinQr) {
    c().Ejecutar("UPDATE TA_CONFIGURACION SET VALOR = ? WHERE UPPER(CLAVE) = 'RUTA_FORMULARIOS_EFACTURA'",
                 {dir.filePath("efc")});
    Layout(dir.filePath("efc/eFC-A.json"));
    Layout(dir.filePath("efc/eFC-A_SINQR.json"));
    c().Ejecutar("INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, CAE, FECHA_CPTE) VALUES "
                 "('FC', '000900000001A', '1', '2021-02-28'), ('FC', '000900000002A', '2', '2021-03-01')");
    EXPECT_EQ(NombreReporte(c(), "FC-A", "", "000900000001A").nombre, dir.filePath("efc/eFC-A_SINQR.json"));
    EXPECT_EQ(NombreReporte(c(), "FC-A", "", "000900000002A").copias[3], dir.filePath("efc/eFC-A.json"));
    // The demo's folder is a Windows path: the shipped electronic form by its name.
    c().Ejecutar("UPDATE TA_CONFIGURACION SET VALOR = 'C:\\Rendalia\\Formularios\\' WHERE UPPER(CLAVE) = 'RUTA_FORMULARIOS_EFACTURA'");
    EXPECT_EQ(NombreReporte(c(), "FC-A", "", "000500000001A").nombre, ":/formatos/eFC.json");
    EXPECT_EQ(ResolverFormulario("efc-b_sinqr.rpt"), ":/formatos/eFC_SINQR.json");
}

namespace {
// Answers the error box of a failed read; first, when told, puts the
// report table back, so that a retry finds it.
class DialogosQueDevuelvenLaTabla : public DialogosGuion {
public:
    std::function<void()> devolver;
    int Mensaje(const QString& texto, int estilo, const QString& titulo) override {
        if (devolver) std::exchange(devolver, nullptr)();
        return DialogosGuion::Mensaje(texto, estilo, titulo);
    }
};
} // namespace

// A read of the report table that fails shows the error with Abort, Retry
// and Ignore: Retry reads again and takes the row; Ignore goes on as if no
// row were there (each read that fails asks once), ending in the report's
// own layout; Abort leaves with nothing chosen.
TEST_P(NombreReporte_, LecturaQueFallaSeReintentaSeSaltaOSeDeja) {
    struct Caso {
        int respuesta;
        bool devolver;
        QString nombre;
        int cajas;
    };
    const Caso casos[] = {{Respuesta::Reintentar, true, Usuario("Uno"), 1},
                          {Respuesta::Ignorar, false, Usuario("ZZ-A"), 2},
                          {Respuesta::Abortar, false, QString(), 1}};
    auto guion = std::make_shared<DialogosQueDevuelvenLaTabla>();
    InstalarDialogos(guion);
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.respuesta);
        Fila("ZZ-A", {"Uno"});
        c().Ejecutar("ALTER TABLE TA_REPORTES RENAME TO TA_REPORTES_APARTE");
        if (k.devolver) guion->devolver = [&] { c().Ejecutar("ALTER TABLE TA_REPORTES_APARTE RENAME TO TA_REPORTES"); };
        guion->mostrados.clear();
        for (int i = 0; i < k.cajas; ++i) guion->respuestas.enqueue(k.respuesta);
        const EleccionReporte e = NombreReporte(c(), "ZZ-A", "", "000100000001A");
        EXPECT_EQ(e.nombre, k.nombre);
        ASSERT_EQ(guion->mostrados.size(), k.cajas);
        for (const MensajeMostrado& m : guion->mostrados)
            EXPECT_TRUE(m.estilo & Estilo::AbortarReintentarIgnorar) << m.texto.toStdString();
        if (!k.devolver) c().Ejecutar("ALTER TABLE TA_REPORTES_APARTE RENAME TO TA_REPORTES");
        c().Ejecutar("DELETE FROM TA_REPORTES");
    }
    InstalarDialogos(dialogos);
}
