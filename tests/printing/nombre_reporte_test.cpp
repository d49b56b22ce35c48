// Layout choice: the report table (workstation row first), default layouts,
// shorter default names, missing files, paths and the electronic forms.

#include "fixture_impresion.h"
#include "infosistema.h"
#include "nombre_reporte.h"

using namespace Impresion;

// Gives each test an empty report table and five small layouts in the user's folder, so the choice
// under test depends on the rows and files the test adds. Neither ZZ-B nor QQ-A is among the five:
// the cases lean on that to reach a shorter name or a notice.
class NombreReporte_ : public FixtureImpresion {
protected:
    void SetUp() override {
        FixtureImpresion::SetUp();
        // GTEST_SKIP in the base leaves just the base's SetUp, so it is checked again here before
        // the database is touched.
        if (IsSkipped()) return;
        c().Ejecutar("DELETE FROM TA_REPORTES");
        for (const char* n : {"ZZ", "Mio", "Uno", "Dos", "ZZ-A"}) Layout(CarpetaReportesUsuario() + "/" + n + ".json");
    }
    void Layout(const QString& ruta) { Escribir(ruta, "{\"consulta\": \"SELECT 1 AS X WHERE {SELECCION}\"}"); }
    QString Usuario(const QString& n) const { return QDir(CarpetaReportesUsuario()).filePath(n + ".json"); }
    void Fila(const QString& nombre, const QStringList& archivos) {
        QVariantList v{nombre};
        // Files not given are bound as NULL, so the five placeholders are filled whatever the
        // list's length: {"Uno"} stores Uno and three NULLs. A fifth file would be dropped.
        for (int i = 0; i < 4; ++i) v << (i < archivos.size() ? QVariant(archivos[i]) : QVariant());
        c().Ejecutar("INSERT INTO TA_REPORTES (NOMBRE, ARCHIVO, ARCHIVO2, ARCHIVO3, ARCHIVO4) VALUES (?, ?, ?, ?, ?)", v);
    }
    int Avisos() const { return int(dialogos->mostrados.size()); }
};
RENDALIA_EN_AMBOS_MOTORES(NombreReporte_);

TEST_P(NombreReporte_, Casos) {
    // First part of a workstation row's name, stored as PC|user|report. One case stores it in
    // lower case and the row still wins, so the match must ignore case.
    const QString estacion = InfoSistema::NombrePC() + "|" + InfoSistema::UsuarioWindows();
    struct Caso {
        QString titulo, nombre, clave;
        QList<QPair<QString, QStringList>> filas;
        QString esperado;
        QStringList copias;
        int avisos;
    };
    // Copies that a row leaves open depend on the report. QQ-A has no layout of its own, and Uno,
    // Dos gives Uno, Dos, Dos, Dos; ZZ-A has one, and Dos, Dos gives Dos, Dos, ZZ-A, ZZ-A. An
    // explicit key, PC1|X, goes past this station's row and ends at the general one.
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
        // A row names its file: one per letter that is missing is told, as
        // any missing file, and the report's own layout (its type's) prints.
        {"fila con un archivo de letra que falta: un aviso", "ZZ-B", "", {{"ZZ-B", {"ZZ-B.rpt"}}}, Usuario("ZZ"),
         {Usuario("ZZ"), Usuario("ZZ"), Usuario("ZZ"), Usuario("ZZ")}, 1},
        {"archivo que falta: un aviso y el formulario del reporte", "ZZ-A", "", {{"ZZ-A", {"Falta.rpt", "Falta.rpt", "Falta.rpt", "Falta.rpt"}}},
         Usuario("ZZ-A"), {Usuario("ZZ-A"), Usuario("ZZ-A"), Usuario("ZZ-A"), Usuario("ZZ-A")}, 1},
    };
    // The temporary folder is known only at run time, so the table carries @ABS@ and the loop puts
    // this path in both the row and the expected name.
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
        // The dialogs pile up over the cases, so the notices of this one are the difference. Four
        // copies that miss the same file count as one notice.
        const int antes = Avisos();
        const EleccionReporte e = NombreReporte(c(), k.nombre, k.clave, "000100000001A");
        QString esperado = k.esperado;
        esperado.replace("@ABS@", absoluta);
        EXPECT_EQ(e.nombre, esperado);
        // An empty list of copies means that the case checks just the main name.
        for (int i = 0; i < k.copias.size(); ++i) EXPECT_EQ(e.copias[i], k.copias[i]) << "copia " << i + 1;
        EXPECT_EQ(Avisos() - antes, k.avisos);
    }
}

// Two vouchers a day apart, 28 February and 1 March 2021, fall on either side of the QR start
// date: the first takes the _SINQR form, the second the plain one. The voucher's number leads to
// its date.
TEST_P(NombreReporte_, FormularioElectronicoConYSinQr) {
    c().Ejecutar("UPDATE TA_CONFIGURACION SET VALOR = ? WHERE UPPER(CLAVE) = 'RUTA_FORMULARIOS_EFACTURA'",
                 {dir.filePath("efc")});
    Layout(dir.filePath("efc/eFC-A.json"));
    Layout(dir.filePath("efc/eFC-A_SINQR.json"));
    c().Ejecutar("INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, CAE, FECHA_CPTE) VALUES "
                 "('FC', '000900000001A', '1', '2021-02-28'), ('FC', '000900000002A', '2', '2021-03-01')");
    EXPECT_EQ(NombreReporte(c(), "FC-A", "", "000900000001A").nombre, dir.filePath("efc/eFC-A_SINQR.json"));
    // Looks at the fourth copy instead of the main name, to show that the electronic form replaces
    // the copies too.
    EXPECT_EQ(NombreReporte(c(), "FC-A", "", "000900000002A").copias[3], dir.filePath("efc/eFC-A.json"));
    // The demo's folder is a Windows path: the shipped electronic form by its name.
    c().Ejecutar("UPDATE TA_CONFIGURACION SET VALOR = 'C:\\Rendalia\\Formularios\\' WHERE UPPER(CLAVE) = 'RUTA_FORMULARIOS_EFACTURA'");
    EXPECT_EQ(NombreReporte(c(), "FC-A", "", "000500000001A").nombre, ":/formatos/eFC.json");
    // Dropping the letter keeps the suffix: efc-b_sinqr becomes eFC_SINQR, with case and extension
    // ignored.
    EXPECT_EQ(ResolverFormulario("efc-b_sinqr.rpt"), ":/formatos/eFC_SINQR.json");
}

// The QR start date read as every date setting is: "1/3/2021" is the first
// of March, as "01/03/2021" and "2021-03-01" are; one that is no date is told
// once and the forms with QR print.
TEST_P(NombreReporte_, FechaDeInicioDelQrComoCadaFechaConfigurada) {
    c().Ejecutar("UPDATE TA_CONFIGURACION SET VALOR = ? WHERE UPPER(CLAVE) = 'RUTA_FORMULARIOS_EFACTURA'",
                 {dir.filePath("efc")});
    Layout(dir.filePath("efc/eFC-A.json"));
    Layout(dir.filePath("efc/eFC-A_SINQR.json"));
    c().Ejecutar("INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, CAE, FECHA_CPTE) VALUES "
                 "('FC', '000900000001A', '1', '2021-02-28'), ('FC', '000900000002A', '2', '2021-03-01')");
    const QString conQr = dir.filePath("efc/eFC-A.json"), sinQr = dir.filePath("efc/eFC-A_SINQR.json");
    struct Caso {
        QVariant valor;
        QString del28, del1;
        int avisos;
    };
    // A wrong order of day and month shows up here: 1/3/2021 read as 3 January would give both
    // vouchers the QR form. With 2/3/2021 the start is 2 March, so both come before it and print
    // without QR. An empty value acts as 1 March 2021, and 31/02/2021 counts as no date since
    // February has no such day.
    const Caso casos[] = {{"1/3/2021", sinQr, conQr, 0},      {"01/03/2021", sinQr, conQr, 0},
                          {" 1/3/2021 ", sinQr, conQr, 0},    {"2021-03-01", sinQr, conQr, 0},
                          {"2/3/2021", sinQr, sinQr, 0},      {"", sinQr, conQr, 0},
                          {"no es fecha", conQr, conQr, 1},   {"31/02/2021", conQr, conQr, 1}};
    c().Ejecutar("DELETE FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = 'FECHAINICIOEFACQR'");
    // The loop sets the value with UPDATE, which changes nothing without a row; deleting first
    // leaves exactly one.
    c().Ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'FECHAINICIOEFACQR', '')");
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.valor.toString().toStdString());
        c().Ejecutar("UPDATE TA_CONFIGURACION SET VALOR = ? WHERE UPPER(CLAVE) = 'FECHAINICIOEFACQR'", {k.valor});
        dialogos->mostrados.clear();
        EXPECT_EQ(NombreReporte(c(), "FC-A", "", "000900000001A").nombre, k.del28);
        EXPECT_EQ(NombreReporte(c(), "FC-A", "", "000900000002A").copias[3], k.del1);
        // Once per choice, naming the setting and what it holds.
        ASSERT_EQ(Avisos(), 2 * k.avisos);
        if (k.avisos) {
            EXPECT_EQ(dialogos->mostrados[0].texto,
                      QString::fromUtf8("La fecha de inicio de los formularios con QR (FechaInicioeFacQR) \"") +
                          k.valor.toString() +
                          QString::fromUtf8("\" no es una fecha: se usan los formularios con QR. Corríjala en la "
                                            "configuración."));
        }
    }
}

// A report table that cannot be read asks at each look-up (the workstation's
// row, then the general one): Ignore goes on to the layout named after the
// report, Abort leaves with nothing chosen. A purchase look-up that fails in
// the default names is passed over without a word.
TEST_P(NombreReporte_, UnaConsultaFallidaPreguntaYSigue) {
    c().Ejecutar("ALTER TABLE TA_REPORTES RENAME TO TA_REPORTES_FUERA");
    // Puts the table back even if an ASSERT leaves the test early.
    const auto volver = qScopeGuard([&] { c().Ejecutar("ALTER TABLE TA_REPORTES_FUERA RENAME TO TA_REPORTES"); });
    // Two Ignores answer the two look-ups; one Abort ends at the first, so no second question
    // comes and the name stays empty.
    const struct { QList<int> respuestas; QString esperado; } casos[] = {
        {{Respuesta::Ignorar, Respuesta::Ignorar}, Usuario("ZZ-A")},
        {{Respuesta::Abortar}, QString()},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.respuestas.size());
        dialogos->mostrados.clear();
        // One answer is queued for each dialog expected. An extra dialog breaks the size check
        // below, an unused answer the check that the queue is empty.
        for (int r : k.respuestas) dialogos->respuestas.enqueue(r);
        const EleccionReporte e = NombreReporte(c(), "ZZ-A", "", "000100000001A");
        EXPECT_EQ(e.nombre, k.esperado);
        for (const QString& copia : e.copias) EXPECT_EQ(copia, k.esperado);
        ASSERT_EQ(dialogos->mostrados.size(), k.respuestas.size());
        for (const MensajeMostrado& m : dialogos->mostrados) {
            EXPECT_EQ(m.estilo & 0xF, Estilo::AbortarReintentarIgnorar);
            EXPECT_TRUE(m.titulo.contains("NombreReporte$")) << m.titulo.toStdString();
        }
        EXPECT_TRUE(dialogos->respuestas.isEmpty());
    }
    // TA_REPORTES is still renamed at this point, as its guard runs at the end of the test;
    // VerificaReporte is expected not to ask about it.
    c().Ejecutar("ALTER TABLE V_TA_CPTE RENAME TO V_TA_CPTE_FUERA");
    const auto volverCpte = qScopeGuard([&] { c().Ejecutar("ALTER TABLE V_TA_CPTE_FUERA RENAME TO V_TA_CPTE"); });
    dialogos->mostrados.clear();
    const QString f = VerificaReporte(c(), QString(), "QQQ");
    ASSERT_EQ(dialogos->mostrados.size(), 1) << "only the missing file is told";
    EXPECT_TRUE(dialogos->mostrados[0].texto.startsWith("No se encuentra el Archivo " + CarpetaReportesUsuario() +
                                                        "/QQQ.rpt (QQQ)"))
        << dialogos->mostrados[0].texto.toStdString();
    // The name comes back even though the file was not found: the report's name plus .rpt, without
    // the folder that the notice shows.
    EXPECT_EQ(f, "QQQ.rpt");
}

// The warning names the file looked for: a name with its extension as
// configured, one without it (or none) in the layouts' folder, and the
// layout taken instead in that folder too.
TEST_P(NombreReporte_, ElAvisoNombraElArchivoConSuCarpeta) {
    const QString carpeta = CarpetaReportesUsuario() + "/";
    const QString cola = " por favor verifique la configuración de Reportes\n Se tomara en su lugar el formulario " +
                         carpeta + "QQ-A.rpt";
    const struct { QString archivo, nombrado; } casos[] = {
        {"Falta.rpt", "Falta.rpt"},
        {"C:\\Formularios\\FALTA.RPT", "C:\\Formularios\\FALTA.RPT"},
        {"Falta", carpeta + "Falta.rpt"},
        {"", carpeta + "QQ-A.rpt"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.archivo.toStdString());
        dialogos->mostrados.clear();
        VerificaReporte(c(), k.archivo, "QQ-A");
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_EQ(dialogos->mostrados[0].texto, "No se encuentra el Archivo " + k.nombrado + " (QQ-A)" + cola);
        EXPECT_EQ(dialogos->mostrados[0].titulo, "Aviso al Operador");
    }
}
