// The demo receipt and payment order sent as workbooks: every amount their
// footer prints is a number, also those printed after a caption in the same
// text ("TOTAL $ 100.000,00", "A cuenta 0,00"), with the caption in a cell
// of its own on the same row.

#include "base_prueba.h"
#include "configuracion.h"
#include "demo_bd.h"
#include "documentos_correo.h"
#include "../grid/lector_xlsx.h"
#include "motor_reportes_qt.h"
#include "sesion.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class AdjuntosLibro : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        DemoBD::Cargar(c(), QDate::currentDate());
        DemoBD::CargarRecibos(c(), QDate::currentDate());
        gSesion().pcUsuario = "PC1|OPERADOR";
        InstalarMotorReportesQt();
    }
    void TearDown() override {
        InstalarMotorReportes(nullptr);
        BasePrueba::TearDown();
    }
};

// Cells by row: "B12" goes to row 12 under "B".
QMap<int, QMap<QString, CeldaXlsx>> PorFila(const QHash<QString, CeldaXlsx>& celdas) {
    static const QRegularExpression re("^([A-Z]+)(\\d+)$");
    QMap<int, QMap<QString, CeldaXlsx>> filas;
    for (auto it = celdas.begin(); it != celdas.end(); ++it) {
        const auto m = re.match(it.key());
        if (m.hasMatch()) filas[m.captured(2).toInt()][m.captured(1)] = it.value();
    }
    return filas;
}

bool EsNumero(const CeldaXlsx& c) { return c.tipo.isEmpty() || c.tipo == "n"; }

TEST_P(AdjuntosLibro, TotalYACuentaSonNumerosJuntoASuRotulo) {
    GrabaDfg("eMail_formatoadjunto", "XLS");
    struct Caso {
        const char *tc, *id, *aCuenta;
    };
    for (const Caso& k : {Caso{"CB", "000100000050X", "A cuenta"}, Caso{"OPG", "000100000010X", "A cuenta (anticipo)"}}) {
        SCOPED_TRACE(k.tc);
        QString cuenta = "";
        const auto r = DocumentosCorreo::GeneraAdjuntosMail(c(), cuenta, k.tc, k.id, false);
        ASSERT_FALSE(r.adjuntos.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
        ASSERT_TRUE(r.adjuntos[0].endsWith(".XLSX")) << r.adjuntos[0].toStdString();
        const auto filas = PorFila(CeldasXlsx(r.adjuntos[0]));
        ASSERT_FALSE(filas.isEmpty());
        const double importe =
            c().Escalar("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?", {k.tc, k.id}).toDouble();
        // The number on the caption's row, right of it.
        auto numeroJunto = [&](const QString& rotulo) -> std::optional<double> {
            for (const auto& fila : filas) {
                QString columna;
                for (auto it = fila.begin(); it != fila.end(); ++it)
                    if (!EsNumero(it.value()) && it.value().valor.trimmed() == rotulo) columna = it.key();
                if (columna.isEmpty()) continue;
                for (auto it = fila.begin(); it != fila.end(); ++it)
                    if (EsNumero(it.value()) && (it.key().size() > columna.size() || it.key() > columna))
                        return it.value().valor.toDouble();
            }
            return std::nullopt;
        };
        const auto total = numeroJunto("TOTAL $");
        ASSERT_TRUE(total.has_value()) << "no \"TOTAL $\" cell beside a number";
        EXPECT_DOUBLE_EQ(*total, importe);
        const auto aCuenta = numeroJunto(k.aCuenta);
        ASSERT_TRUE(aCuenta.has_value()) << k.aCuenta;
        EXPECT_DOUBLE_EQ(*aCuenta, 0);
        // No caption keeps its amount as text.
        static const QRegularExpression conImporte(R"(\d,\d\d$)");
        for (const auto& fila : filas)
            for (const CeldaXlsx& celda : fila)
                if (celda.valor.startsWith("TOTAL") || celda.valor.startsWith("A cuenta"))
                    EXPECT_FALSE(conImporte.match(celda.valor).hasMatch()) << celda.valor.toStdString();
    }
}

RENDALIA_EN_AMBOS_MOTORES(AdjuntosLibro);

} // namespace
