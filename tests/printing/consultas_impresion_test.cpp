// Print-time look-ups: printer settings per type and workstation, the
// accounting entries of a voucher, mail addresses and the mail footer.

#include "consultas_impresion.h"
#include "configuracion.h"
#include "fixture_impresion.h"
#include "imprimir_comprobante.h"
#include "carpetas.h"
#include "infosistema.h"
#include "registro_errores.h"

#include <QDir>

using namespace Impresion;

namespace {
// The operator answers the footer's error box; on Retry the folder in the
// file's way is gone first, as the operator would clear it.
class DialogosPie : public DialogosGuion {
public:
    QString estorbo;
    int Mensaje(const QString& texto, int estilo, const QString& titulo) override {
        const int r = DialogosGuion::Mensaje(texto, estilo, titulo);
        if (r == Respuesta::Reintentar) QDir(estorbo).removeRecursively();
        return r;
    }
};
} // namespace

class ConsultasImpresion : public FixtureImpresion {};
RENDALIA_EN_AMBOS_MOTORES(ConsultasImpresion);

TEST_P(ConsultasImpresion, ImpresoraDeLaEstacionAntesQueLaGeneral) {
    const QString estacion = InfoSistema::NombrePC() + "|" + InfoSistema::UsuarioWindows();
    c().Ejecutar("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, IMPRESORA, CANTCOPIAS, CANTLINEAS, DESTINODEFAULT) VALUES "
                 "('ND', 'A', NULL, 'GENERAL|LPT1', 3, 10, 'Impresora'), ('ND', 'A', ?, NULL, NULL, 20, 'Pantalla'), "
                 "('PE', 'X', NULL, 'COCINA|COM1', 1, 0, 'Impresora')",
                 {estacion.toUpper()});
    // The workstation's row, its key in other letter case, even with an empty printer.
    ConfigImpresora k = ObtieneImpresoraComprobante(c(), "ND", "A");
    EXPECT_TRUE(k.encontrada);
    EXPECT_EQ(k.impresora, "");
    EXPECT_EQ(k.copias, 0);
    EXPECT_EQ(k.destinoDefault, "Pantalla");
    // Another workstation takes the general row.
    k = ObtieneImpresoraComprobante(c(), "ND", "A", "OTRA|PERSONA");
    EXPECT_EQ(k.impresora, "GENERAL|LPT1");
    EXPECT_EQ(k.copias, 3);
    EXPECT_EQ(k.destinoDefault, "Impresora");
    // PEC reads the settings of PE; no row at all gives no printer and no copies.
    EXPECT_EQ(ObtieneImpresoraComprobante(c(), "pec", "X").impresora, "COCINA|COM1");
    k = ObtieneImpresoraComprobante(c(), "ND", "B");
    EXPECT_FALSE(k.encontrada);
    EXPECT_EQ(k.copias, 0);
}

TEST_P(ConsultasImpresion, AsientosDelComprobanteUnoPorNumero) {
    auto linea = [&](int asiento, int secuencia, int periodo) {
        c().Ejecutar("INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, CUENTA, \"DEBE-HABER\", IMPORTE, SECUENCIA, "
                     "PERIODO, MES_OPERATIVO, TIPO_REG, \"NUMERO ASIENTO\") VALUES ('2026-03-02', 'NCPE', '0001', '00000077', "
                     "'X', '1110100001', 'D', 10, ?, ?, 3, 'DI', ?)",
                     {secuencia, periodo, asiento});
    };
    linea(500, 1, 2026);
    linea(500, 2, 2026);
    linea(501, 1, 0);
    const auto asientos = AsientosComprobante(c(), "NCPE", "000100000077X", "02/03/2026");
    ASSERT_EQ(asientos.size(), 2);
    EXPECT_EQ(ImprimeAsientosComprobante(c(), "NCPE", "000100000077X", "02/03/2026", false), 2);
    ASSERT_EQ(motor->impresiones.size(), 2);
    // Period 0 selects by the voucher alone; otherwise by period, month and number too.
    QStringList selecciones{motor->impresiones[0].seleccion, motor->impresiones[1].seleccion};
    EXPECT_TRUE(selecciones.contains("MV_ASIENTOS.TC = ? AND MV_ASIENTOS.SUCURSAL = ? AND MV_ASIENTOS.NUMERO = ? AND "
                                     "MV_ASIENTOS.LETRA = ?"));
    EXPECT_EQ(motor->impresiones[0].reporte, "Asientos");
    EXPECT_EQ(ImprimeAsientosComprobante(c(), "NCPE", "000100000077X", "03/03/2026", true), 0);
    // An accounting voucher prints its entries instead of the voucher.
    motor->impresiones.clear();
    PedidoImpresion p;
    p.tc = "NCPE";
    p.idComprobante = "000100000077X";
    p.fecha = "02/03/2026";
    p.formulario = "asientos con centro de costo";
    const ResultadoImpresion r = ImprimirComprobante(c(), p);
    EXPECT_TRUE(r.esContable);
    ASSERT_EQ(motor->impresiones.size(), 2);
    EXPECT_EQ(motor->impresiones[0].reporte, "AsientoCCosto");
}

TEST_P(ConsultasImpresion, CorreosDelComprobante) {
    c().Ejecutar("INSERT INTO MA_CONTACTOS (NOMBRE_Y_APELLIDO, EMAIL, CUENTAREL, MAILPGCB, MAILOT, MAILOC) VALUES "
                 "('A', 'a@x.com', '1120100099', 1, NULL, 1), ('B', 'b@x.com', '1120100099', 0, 1, 1), "
                 "('C', 'c@x.com', '1120100099', 1, 0, 0), ('D', '', '1120100099', 1, 1, 1), "
                 "('E', '   ', '1120100096', 1, 1, 1), ('F', '   ', '1120100095', 1, 1, 1)");
    c().Ejecutar("INSERT INTO MA_CUENTASADIC (CODIGO, MAIL) VALUES ('1120100099', 'cuenta@x.com;'), ('1120100098', 'sola@x.com'), "
                 "('1120100096', 'recibos@x.com'), ('1120100095', '   ')");
    struct Caso {
        const char* tc;
        const char* cuenta;
        const char* esperado;
    } casos[] = {
        {"CB", "1120100099", "a@x.com;c@x.com"},
        {"FC", "1120100099", "a@x.com;c@x.com"},
        {"OT", "1120100099", "cuenta@x.com"},
        {"oc", "1120100099", "a@x.com"},
        {"FC", "1120100098", "sola@x.com"},
        {"FC", "1120100097", ""},
        // A contact whose address is only blanks is no recipient: the account's address stands in.
        {"CB", "1120100096", "recibos@x.com"},
        {"FC", "1120100096", "recibos@x.com"},
        {"CB", "1120100095", ""},
    };
    for (const Caso& k : casos) EXPECT_EQ(ObtieneMailsComprobante(c(), k.tc, k.cuenta), QString(k.esperado)) << k.tc << k.cuenta;
}

// A footer that cannot be written is told with the error box: Abort or
// Ignore hand back no path (nothing is there to send), Retry writes it.
TEST_P(ConsultasImpresion, PieQueNoSeEscribeSeAvisaConSuReintento) {
    auto guion = std::make_shared<DialogosPie>();
    InstalarDialogos(guion);
    const QString ruta = Carpetas::TemporalPrivada() + "PiePag.htm";
    guion->estorbo = ruta;
    for (const int respuesta : {Respuesta::Abortar, Respuesta::Ignorar, Respuesta::Reintentar}) {
        SCOPED_TRACE(respuesta);
        ASSERT_TRUE(QDir().mkpath(ruta));
        guion->mostrados.clear();
        guion->respuestas.clear();
        guion->respuestas.enqueue(respuesta);
        const QString devuelta = GeneraArchivoPie();
        ASSERT_GE(guion->mostrados.size(), 1);
        // Why, from the system's error number: a folder stands there.
        EXPECT_TRUE(guion->mostrados[0].texto.contains("No se pudo escribir el archivo " + ruta +
                                                       ": en su lugar hay una carpeta"))
            << guion->mostrados[0].texto.toStdString();
        EXPECT_EQ(guion->mostrados[0].estilo & 7, Estilo::AbortarReintentarIgnorar);
        if (respuesta != Respuesta::Reintentar) {
            EXPECT_EQ(devuelta, QString());
            EXPECT_EQ(guion->mostrados.size(), 1);
            continue;
        }
        EXPECT_EQ(guion->mostrados.size(), 1) << "the retry wrote it";
        ASSERT_EQ(devuelta, ruta);
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().contains("<BODY>"));
    }
    QFile log(RutaLogErrores());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString lineas = QString::fromUtf8(log.readAll());
    // One line per box, in Spanish, with the answer, under the routine's name.
    EXPECT_EQ(lineas.count("Rutina: - GeneraArchivoPie"), 3) << lineas.toStdString();
    for (const char* respondio : {"Abortar", "Ignorar", "Reintentar"})
        EXPECT_TRUE(lineas.contains("No se pudo escribir el archivo " + ruta + QString::fromUtf8(
                                        ": en su lugar hay una carpeta Respondió : ") + respondio))
            << respondio << lineas.toStdString();
    EXPECT_FALSE(lineas.contains("errno")) << lineas.toStdString();
    InstalarDialogos(dialogos);
}

TEST_P(ConsultasImpresion, PieDelCorreoEscapaElNombre) {
    GrabaDfg("NOMBRE", "Pérez & <Hijos>", QString(), false, "DATOS");
    const QString ruta = GeneraArchivoPie();
    ASSERT_FALSE(ruta.isEmpty());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(html.contains("<B>Pérez &amp; &lt;Hijos&gt;</B>")) << html.toStdString();
    EXPECT_EQ(QFileInfo(ruta).fileName(), "PiePag.htm");
    EXPECT_EQ(QFileInfo(QFileInfo(ruta).absolutePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}
