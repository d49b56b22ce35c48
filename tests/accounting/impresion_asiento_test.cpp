// Entry printing: the layout chosen, the bound selection and the formulas;
// and the entry rendered for real to PDF and to the preview.

#include "fixture_contable.h"
#include "impresion_asiento.h"
#include "motor_reportes_qt.h"

#include <QApplication>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

using namespace ast;

namespace {

struct Llamada {
    int destino;
    bool opcion;
    QString reporte, seleccion, subreporte;
    QStringList formulas;
    QVariantList valores;
};

class MotorGrabador : public MotorReportes {
public:
    QList<Llamada> llamadas;
    QList<int> finales;
    bool Imprimir(const QString& reporte, const QStringList& formulas, const QString& seleccion,
                  const QVariantList& valores, const QString& subreporte) override {
        llamadas << Llamada{Destino, OpcionImpresion, reporte, seleccion, subreporte, formulas, valores};
        return true;
    }
    void Finalizar(int codigo) override { finales << codigo; }
};

} // namespace

class ImpresionAsiento : public FixtureContable {
protected:
    void TearDown() override {
        InstalarMotorReportes(nullptr);
        FixtureContable::TearDown();
    }
    void AsientoDeEjemplo() {
        c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1110100001', 'CAJA PESOS'), "
                     "('1120100002', 'SUPERMERCADO EL SOL S.A.')");
        const QString sql = "INSERT INTO MV_ASIENTOS (FECHA, MES_OPERATIVO, \"NUMERO ASIENTO\", CUENTA, SECUENCIA, "
                            "\"DEBE-HABER\", IMPORTE, PERIODO, TC, SUCURSAL, NUMERO, LETRA, TIPO_REG, DETALLE) "
                            "VALUES ('2024-03-15', 3, 125, ?, ?, ?, ?, 2024, 'CBCT', '0001', '00000077', 'X', 'CO', ?)";
        c().Ejecutar(sql, {"1110100001", 1, "D", QVariant::fromValue(Moneda::DesdeTexto("150000.50")), "Cobranza reparto PEREZ"});
        c().Ejecutar(sql, {"1120100002", 2, "H", QVariant::fromValue(Moneda::DesdeTexto("-150000.50")), "Cobranza FC A 0001-00000102"});
        Config("NOMBRE", "DISTRIBUIDORA DEL LITORAL S.A.");
    }
};
RENDALIA_EN_AMBOS_MOTORES(ImpresionAsiento);

TEST_P(ImpresionAsiento, ReporteSeleccionYFormulas) {
    auto motor = std::make_shared<MotorGrabador>();
    InstalarMotorReportes(motor);
    Config("NOMBRE", "O'HIGGINS SRL");
    ImprimeAsiento("CBCT  ", " 0001", "00000077", "X", "3", "125", 2024, false, true, false);
    ImprimeAsiento("CC", "0001", "00000001", "X", "3", "9", 0, true, false, true);
    ImprimeAsiento("CC", "0001", "00000001", "X", "", "", QVariant(), false, false, true);
    ASSERT_EQ(motor->llamadas.size(), 3);
    const Llamada& a = motor->llamadas[0];
    EXPECT_EQ(a.reporte, "Asientos");
    EXPECT_EQ(a.destino, MotorReportes::DestinoVentana);
    EXPECT_TRUE(a.opcion);
    EXPECT_EQ(a.seleccion,
              "MV_ASIENTOS.PERIODO = ? AND MV_ASIENTOS.TC = ? AND MV_ASIENTOS.SUCURSAL = ? AND MV_ASIENTOS.NUMERO = ? "
              "AND MV_ASIENTOS.LETRA = ? AND MV_ASIENTOS.MES_OPERATIVO = ? AND MV_ASIENTOS.\"NUMERO ASIENTO\" = ?");
    EXPECT_EQ(a.valores, (QVariantList{2024, "CBCT", "0001", "00000077", "X", 3, 125}));
    EXPECT_EQ(a.formulas, (QStringList{"EMPRESA = 'O''HIGGINS SRL'", "ENQUEMONEDA = '1'"}));
    const Llamada& b = motor->llamadas[1];
    EXPECT_EQ(b.reporte, "AsientoCCosto") << "centro de costo antes que 80 mm";
    EXPECT_EQ(b.subreporte, "AsientoSueldosCC");
    EXPECT_EQ(b.destino, MotorReportes::DestinoImpresora);
    EXPECT_EQ(b.valores.size(), 4) << "periodo 0: solo la clave del comprobante";
    EXPECT_EQ(motor->llamadas[2].reporte, "Asientos_80mm");
    EXPECT_EQ(motor->finales, (QList<int>{10, 10, 10}));
    c().Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'NOMBRE'");
    ImprimeAsiento("CC", "0001", "00000001", "X", "", "", 0, false, true, false);
    EXPECT_EQ(motor->llamadas.last().formulas[0], "EMPRESA = ' '") << "clave que falta: un blanco";
}

TEST_P(ImpresionAsiento, AsientoEnPdfConSusRenglones) {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    AsientoDeEjemplo();
    MotorReportesQt& motor = InstalarMotorReportesQt();
    motor.ArchivoPdf = dir.filePath("asiento.pdf");
    // Printing goes to the destination the flag names; PDF is asked here.
    MotorReportes& m = gReporte();
    m.Destino = MotorReportes::DestinoPdf;
    ASSERT_TRUE(m.Imprimir("Asientos", {"EMPRESA = 'DISTRIBUIDORA DEL LITORAL S.A.'", "ENQUEMONEDA = '1'"},
                           "MV_ASIENTOS.TC = ? AND MV_ASIENTOS.NUMERO = ?", {"CBCT", "00000077"}));
    ASSERT_TRUE(QFile::exists(motor.ArchivoPdf));
    QProcess p;
    p.start(pdftotext, {"-layout", motor.ArchivoPdf, "-"});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString esperado :
         {"DISTRIBUIDORA DEL LITORAL S.A.", "CAJA PESOS", "SUPERMERCADO EL SOL S.A.", "Cobranza reparto PEREZ",
          "150.000,50", "000125", "CBCT 0001-00000077 X"})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
}

TEST_P(ImpresionAsiento, AsientoEnVistaPrevia) {
    AsientoDeEjemplo();
    MotorReportesQt& motor = InstalarMotorReportesQt();
    bool vista = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        vista = d != nullptr;
        if (d) d->reject();
    });
    EXPECT_TRUE(ImprimeAsiento("CBCT", "0001", "00000077", "X", "3", "125", 2024, false, true, false));
    EXPECT_TRUE(vista);
    EXPECT_EQ(motor.UltimoDocumento().filas, 2);
    EXPECT_EQ(motor.UltimoDocumento().paginas.size(), 1);
    EXPECT_TRUE(motor.UltimoDocumento().TextoPlano().contains("Totales del asiento"));
    // Another month: nothing selected, the layout says so.
    QTimer::singleShot(0, [] {
        if (auto* d = QApplication::activeModalWidget()) d->close();
    });
    ImprimeAsiento("CBCT", "0001", "00000077", "X", "4", "125", 2024, false, true, false);
    EXPECT_EQ(motor.UltimoDocumento().filas, 0);
    EXPECT_TRUE(motor.UltimoDocumento().TextoPlano().contains("No hay renglones"));
}

TEST_P(ImpresionAsiento, AsientoPorCentroDeCostoConSubreporte) {
    AsientoDeEjemplo();
    for (const auto& [cc, imp] : QList<QPair<QString, QString>>{{"ADM", "100000.50"}, {"VTA", "50000"}})
        c().Ejecutar("INSERT INTO @ADMIN_MV_ASIENTOSCCOSTO (MES_OPERATIVO, \"NUMERO ASIENTO\", PERIODO, TIPO_REG, "
                     "CUENTA, SECUENCIA, IMPORTE, CCOSTO) VALUES (3, 125, 2024, 'CO', '1110100001', 1, ?, ?)",
                     {QVariant::fromValue(Moneda::DesdeTexto(imp)), cc});
    MotorReportesQt& motor = InstalarMotorReportesQt();
    motor.Destino = MotorReportes::DestinoPdf;
    motor.ArchivoPdf = dir.filePath("cc.pdf");
    const auto doc = motor.Armar("AsientoCCosto", {"EMPRESA = 'X'"}, "MV_ASIENTOS.\"NUMERO ASIENTO\" = ?", {125});
    const QString texto = doc.TextoPlano();
    EXPECT_TRUE(texto.contains("ADM")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("VTA"));
    EXPECT_TRUE(texto.contains("150.000,50")) << "total de los centros";
}
