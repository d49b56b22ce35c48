// The documents of an automatic mail printed from the demo database: the
// voucher in the configured format, in a work folder of each call's own.

#include "base_prueba.h"
#include "configuracion.h"
#include "demo_bd.h"
#include "documentos_correo.h"
#include "motor_reportes_qt.h"
#include "sesion.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class DocumentosCorreoPrueba : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        DemoBD::Cargar(c(), QDate::currentDate());
        gSesion().pcUsuario = "PC1|OPERADOR";
        InstalarMotorReportesQt();
    }
    void TearDown() override {
        InstalarMotorReportes(nullptr);
        BasePrueba::TearDown();
    }
};

TEST_P(DocumentosCorreoPrueba, ComprobanteEnPdfYHtmlEnCarpetasPropias) {
    struct Caso {
        QString formato, extension, comienzo;
    };
    const Caso casos[] = {{"", "PDF", "%PDF"}, {"pdf", "pdf", "%PDF"}, {"html", "html", "<!DOCTYPE html>"}};
    QStringList carpetas;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.formato.toStdString());
        GrabaDfg("eMail_formatoadjunto", k.formato.isEmpty() ? QString(" ") : k.formato);
        QString cuenta = "";
        const auto r = DocumentosCorreo::GeneraAdjuntosMail(c(), cuenta, "FC", "000500000001A", false);
        EXPECT_EQ(cuenta, "000500000001A");
        ASSERT_EQ(r.adjuntos.size(), 1) << dialogos->mostrados.value(0).texto.toStdString();
        EXPECT_TRUE(r.adjuntos[0].endsWith("/000500000001A_FC1." + k.extension)) << r.adjuntos[0].toStdString();
        QFile f(r.adjuntos[0]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray datos = f.readAll();
        EXPECT_TRUE(datos.startsWith(k.comienzo.toLatin1()));
        if (k.extension == "html") {
            EXPECT_TRUE(datos.contains("FACTURA"));
        }
        EXPECT_TRUE(QFileInfo(r.carpeta).isWritable());
        carpetas << r.carpeta;
    }
    carpetas.removeDuplicates();
    EXPECT_EQ(carpetas.size(), 3); // calls in the same second never share a folder
    GrabaDfg("eMail_formatoadjunto", "XLS");
    QString cuenta = "X";
    const auto r = DocumentosCorreo::GeneraAdjuntosMail(c(), cuenta, "FC", "000500000001A", false);
    ASSERT_EQ(r.adjuntos.size(), 1);
    EXPECT_TRUE(r.adjuntos[0].endsWith("/X_FC1.PDF"));
    EXPECT_TRUE(dialogos->mostrados.last().texto.contains("XLS"));
}

TEST_P(DocumentosCorreoPrueba, FamiliasDeTipos) {
    using DocumentosCorreo::Familia;
    const std::pair<const char*, Familia> tipos[] = {{"cb", Familia::Recibo}, {"CBFP", Familia::Recibo}, {"OPG", Familia::Pago},
                                                     {"gan", Familia::Pago},  {"@cja", Familia::CierreCaja}, {"FC", Familia::Otro}};
    for (auto [t, f] : tipos) EXPECT_EQ(DocumentosCorreo::FamiliaDe(t), f) << t;
    // Without the receipt printing installed a receipt travels without attachment.
    InstalarImpresionRecibos(nullptr);
    QString cuenta = "1";
    EXPECT_TRUE(DocumentosCorreo::GeneraAdjuntosMail(c(), cuenta, "CB", "000100000005X", false).adjuntos.isEmpty());
    InstalarImpresionRecibos(ImpresionRecibosDelPrograma());
}

// The demo receipt and payment order travel as PDFs printed from their own
// print rows (the program's receipt printing, as installed from the start).
TEST_P(DocumentosCorreoPrueba, ReciboYOrdenDePagoDeLaDemoConAdjunto) {
    DemoBD::CargarRecibos(c(), QDate::currentDate());
    struct Caso {
        const char *tc, *id;
    };
    for (const Caso& k : {Caso{"CB", "000100000050X"}, Caso{"OPG", "000100000010X"}}) {
        SCOPED_TRACE(k.tc);
        QString cuenta = "";
        const auto r = DocumentosCorreo::GeneraAdjuntosMail(c(), cuenta, k.tc, k.id, false);
        ASSERT_FALSE(r.adjuntos.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
        QFile f(r.adjuntos[0]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    }
}

RENDALIA_EN_AMBOS_MOTORES(DocumentosCorreoPrueba);

} // namespace
