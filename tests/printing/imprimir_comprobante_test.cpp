// Voucher printing: selection terms by type, copies and their labels,
// destinations, the printer by name, the payment footer and the PDF of a
// reprint.

#include "carpetas.h"
#include "consultas_impresion.h"
#include "demo_bd.h"
#include "fixture_impresion.h"
#include "imprimir_comprobante.h"
#include "lector_qr.h"
#include "motor_reportes_qt.h"
#include "pintor.h"
#include "recordset.h"
#include "registro_errores.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

using namespace Impresion;

namespace {

// The text of a PDF as pdftotext -layout lays it out; empty without the tool.
QString TextoPdf(const QString& archivo) {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) return QString();
    QProcess p;
    p.start(pdftotext, {"-layout", archivo, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A printed amount ("1.234,50") as money.
Moneda Impreso(QString t) { return Moneda::DesdeTexto(t.remove('.').replace(',', '.')); }

// What a customer adds up on a printed voucher's first copy: the VAT
// breakdown (the last amount of every line that names a net, non-taxed or VAT
// amount, internal taxes or a perception) and its net lines; the body (the
// last amount of every line from the column titles to "SON:": items, tasks,
// other concepts); and the printed total.
struct Desglose {
    Moneda suma, total, neto, cuerpo, descuento;
    int renglones = 0, renglonesCuerpo = 0;
};
Desglose LeerDesglose(const QString& texto) {
    Desglose d;
    static const QRegularExpression linea(
        R"(^\s*((?:Neto gravado|No gravado|IVA) [0-9.,]+%|IVA Recargo|Descuento(?: [0-9.,]+%)?|Impuestos Internos|Percepción (?:IVA|Ingresos Brutos|Ganancias))\s+(-?[0-9.]+,\d\d)\s*$)");
    // "TOTAL $", or the name of the voucher's currency ("TOTAL EUROS").
    static const QRegularExpression total(R"(TOTAL (?:\$|[A-Z]+(?: [A-Z]+)*)\s+(-?[0-9.]+,\d\d))");
    static const QRegularExpression importe(R"(\s(-?[0-9.]+,\d\d)\s*$)");
    // A long currency name leaves the figure on the line below it.
    static const QRegularExpression totalSinCifra(R"(TOTAL [A-Z]+(?: [A-Z]+)*\s*$)");
    static const QRegularExpression soloCifra(R"(^\s*(-?[0-9.]+,\d\d)\s*$)");
    enum { Antes, Cuerpo, Pie } parte = Antes;
    bool cifraAbajo = false;
    for (const QString& l : texto.split('\n')) {
        if (cifraAbajo) {
            if (l.trimmed().isEmpty()) continue;
            const auto t = soloCifra.match(l);
            if (t.hasMatch()) d.total = Impreso(t.captured(1));
            break;
        }
        if (parte == Antes && l.contains("Descripcion")) {
            parte = Cuerpo;
            continue;
        }
        if (l.trimmed().startsWith("SON:")) parte = Pie;
        const auto i = importe.match(l);
        if (parte == Cuerpo && i.hasMatch()) {
            d.cuerpo += Impreso(i.captured(1));
            ++d.renglonesCuerpo;
        }
        const auto m = linea.match(l);
        if (m.hasMatch()) {
            // The discount tells how the lines became the nets below it: the
            // nets, VAT and taxes make the total.
            if (!m.captured(1).startsWith("Descuento")) d.suma += Impreso(m.captured(2));
            if (!m.captured(1).startsWith("IVA") && (m.captured(1).startsWith("Neto") || m.captured(1).startsWith("No ")))
                d.neto += Impreso(m.captured(2));
            if (m.captured(1).startsWith("Descuento")) d.descuento += Impreso(m.captured(2));
            ++d.renglones;
        }
        // The first copy's total ends its breakdown.
        const auto t = total.match(l);
        if (t.hasMatch()) {
            d.total = Impreso(t.captured(1));
            break;
        }
        if (parte == Pie && totalSinCifra.match(l).hasMatch()) cifraAbajo = true;
    }
    return d;
}

// A voucher of the demo as printed: what it must read and add up to.
struct CasoImpreso {
    QString tc, id, total;
    int renglones;
    QStringList esperados;
};

} // namespace

class ImprimirComprobante_ : public FixtureImpresion {
protected:
    PedidoImpresion Pedido(const QString& tc, const QString& id, int destino = 0) {
        PedidoImpresion p;
        p.tc = tc;
        p.idComprobante = id;
        p.reporte = tc;
        p.codigoDestino = destino;
        p.clave = clave;
        return p;
    }
    // A voucher the program saved, reprinted to PDF and read back as its customer reads it.
    QString TextoImpreso(MotorReportesQt& qt, const QString& tc, const QString& id) {
        qt.ArchivoPdf = dir.filePath(id + ".pdf");
        const ResultadoImpresion r = ReimprimirComprobanteVenta(c(), tc, id, MotorReportes::DestinoPdf, clave);
        EXPECT_TRUE(r.impreso) << r.motivo.toStdString();
        return TextoPdf(qt.ArchivoPdf);
    }
    // The tax QR of a voucher printed to PDF, read from its first page as a
    // phone would; empty when the page carries none. Without the tools, the
    // caller skips.
    QJsonObject QrImpreso(MotorReportesQt& qt, const QString& tc, const QString& id, QString& leido) {
        qt.ArchivoPdf = dir.filePath(id + ".pdf");
        QFile::remove(qt.ArchivoPdf);
        const ResultadoImpresion r = ReimprimirComprobanteVenta(c(), tc, id, MotorReportes::DestinoPdf, clave);
        EXPECT_TRUE(r.impreso) << r.motivo.toStdString();
        const QString pagina = dir.filePath(id + "-pagina");
        QFile::remove(pagina + "-1.png");
        EXPECT_EQ(QProcess::execute(QStandardPaths::findExecutable("pdftoppm"),
                                    {"-r", "200", "-f", "1", "-l", "1", "-png", qt.ArchivoPdf, pagina}),
                  0);
        return LeerQrAfip(pagina + "-1.png", leido);
    }
    static bool SinLectorQr() {
        return Zbarimg().isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty();
    }
    void Config(const QString& tc, const QString& letra, int copias, const QString& destino,
                const QString& impresora = QString()) {
        c().Ejecutar("DELETE FROM TA_CONFIG_IMP_CPTE WHERE TC = ? AND LETRA = ?", {tc, letra});
        c().Ejecutar("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, IMPRESORA, CANTCOPIAS, DESTINODEFAULT) "
                     "VALUES (?, ?, NULL, ?, ?, ?)",
                     {tc, letra, impresora, copias, destino});
    }
};
RENDALIA_EN_AMBOS_MOTORES(ImprimirComprobante_);

TEST_P(ImprimirComprobante_, TerminosDeSeleccionPorTipo) {
    const QString k = clave.Texto();
    struct Caso {
        QString tc, id;
        bool sinId;
        QString sql;
        QVariantList valores;
    };
    const QList<Caso> casos = {
        {"FC", "000500000001A", false,
         "V_MV_CPTE.TC = ? AND V_MV_CPTE.IDCOMPROBANTE = ? AND V_MV_CPTE.IDCOMPLEMENTO = ? AND AUX_MV_CPTE.USUARIO = ?",
         {"FC", "000500000001A", "0", k}},
        {"FC", "000500000001A", true, "V_MV_CPTE.TC = ?", {"FC"}},
        {"RM", "000500000004R", false,
         "V_MV_CPTE.TC = ? AND V_MV_CPTE.IDCOMPROBANTE = ? AND V_MV_CPTE.IDCOMPLEMENTO = ? AND AUX_MV_CPTE.USUARIO = ?",
         {"RM", "000500000004R", "0", k}},
        {"LQ", "000100000001X", false, "V_MV_CPTE.IDCOMPROBANTE = ? AND V_MV_CPTE.TC = ?", {"000100000001X", "OT"}},
        {"T3", "000100000001X", false, "V_MV_CPTE.TC = ? AND V_MV_CPTE.IDCOMPROBANTE = ?", {"OT", "000100000001X"}},
        {"IR", "000100000001X", false, "V_MV_STOCK.TC = ? AND V_MV_STOCK.IDCOMPROBANTE = ?", {"IR", "000100000001X"}},
        {"CBCT", "000100000001X", true,
         "AUX_MV_CPTE.TC = ? AND AUX_MV_CPTE.IDCOMPROBANTE = ? AND AUX_MV_CPTE.IDCOMPLEMENTO = ? AND AUX_MV_CPTE.USUARIO = ?",
         {"CBCT", "000100000001X", "0", k}},
        {"FCC", "000100000001A", false, "C_MV_CPTE.IDCOMPROBANTE = ? AND C_MV_CPTE.TC = ?", {"000100000001A", "FCC"}},
        {"autot", "000100000001X", false,
         "V_MV_CPTE.TC = ? AND V_MV_CPTE.IDCOMPROBANTE = ? AND V_MV_CPTE.IDCOMPLEMENTO = ? AND AUX_MV_CPTE.USUARIO = ?",
         {"OT", "000100000001X", "0", k}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tc.toStdString());
        PedidoImpresion p = Pedido(caso.tc, caso.id);
        p.sinIdComprobante = caso.sinId;
        p.unaSolaCopia = true;
        const ResultadoImpresion r = ImprimirComprobante(c(), p);
        EXPECT_EQ(r.seleccion, caso.sql) << r.motivo.toStdString();
        EXPECT_EQ(r.valoresSeleccion, caso.valores);
    }
    // A caller's first term stays first.
    PedidoImpresion p = Pedido("FCC", "000100000001A");
    p.seleccion.Agregar("C_MV_CPTE", "CUENTA", "2110100001");
    EXPECT_EQ(ImprimirComprobante(c(), p).seleccion,
              "C_MV_CPTE.CUENTA = ? AND C_MV_CPTE.IDCOMPROBANTE = ? AND C_MV_CPTE.TC = ?");
}

// The operator's answers to a failed print, the database mended before the
// first answer when `arreglar` is set.
class DialogosQueArreglan : public DialogosGuion {
public:
    std::function<void()> arreglar;
    int Mensaje(const QString& texto, int estilo, const QString& titulo) override {
        if (arreglar) std::exchange(arreglar, nullptr)();
        return DialogosGuion::Mensaje(texto, estilo, titulo);
    }
};

// A print that fails asks with Abort, Retry and Ignore and logs the error:
// Retry prints the voucher once, as a print that never failed; Abort and
// Ignore leave with nothing printed.
TEST_P(ImprimirComprobante_, UnaImpresionFallidaPreguntaYReintenta) {
    Config("FP", "X", 1, "Pantalla");
    const int bien = int(ImprimirComprobante(c(), Pedido("FP", "000500000005X")).archivos.size());
    ASSERT_GT(bien, 0);
    const struct { int respuesta; bool arregla; bool impreso; } casos[] = {
        {Respuesta::Reintentar, true, true},
        {Respuesta::Abortar, false, false},
        {Respuesta::Ignorar, false, false},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.respuesta);
        auto guion = std::make_shared<DialogosQueArreglan>();
        InstalarDialogos(guion);
        const auto restaurar = qScopeGuard([&] { InstalarDialogos(dialogos); });
        c().Ejecutar("ALTER TABLE V_TA_CPTE RENAME TO V_TA_CPTE_FUERA");
        const auto volver = qScopeGuard([&] {
            if (!k.arregla) c().Ejecutar("ALTER TABLE V_TA_CPTE_FUERA RENAME TO V_TA_CPTE");
        });
        if (k.arregla) guion->arreglar = [&] { c().Ejecutar("ALTER TABLE V_TA_CPTE_FUERA RENAME TO V_TA_CPTE"); };
        guion->respuestas.enqueue(k.respuesta);
        motor->impresiones.clear();
        const qint64 registrado = QFileInfo(RutaLogErrores()).size();
        const ResultadoImpresion r = ImprimirComprobante(c(), Pedido("FP", "000500000005X"));
        ASSERT_EQ(guion->mostrados.size(), 1);
        EXPECT_EQ(guion->mostrados[0].estilo & 0xF, Estilo::AbortarReintentarIgnorar);
        EXPECT_TRUE(guion->mostrados[0].titulo.contains("ImprimirComprobante"));
        EXPECT_EQ(r.impreso, k.impreso) << r.motivo.toStdString();
        EXPECT_EQ(int(motor->impresiones.size()), k.impreso ? bien : 0) << "each copy printed once";
        if (k.impreso) {
            EXPECT_EQ(r.seleccion.count("V_MV_CPTE.TC = ?"), 1) << "the selection of one try";
        }
        QFile log(RutaLogErrores());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        log.seek(registrado);
        EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("ImprimirComprobante"));
    }
}

// A company VAT condition that is no number asks once, in the print's own
// box: Retry reads the company again, Ignore prints with what was read,
// Abort leaves with nothing printed and nothing more said.
TEST_P(ImprimirComprobante_, CondicionIvaQueNoEsNumeroPreguntaEnLaImpresion) {
    Config("FP", "X", 1, "Pantalla");
    const int bien = int(ImprimirComprobante(c(), Pedido("FP", "000500000005X")).archivos.size());
    ASSERT_GT(bien, 0);
    auto condicion = [&](const QString& v) {
        c().Ejecutar("UPDATE TA_CONFIGURACION SET VALOR = ? WHERE UPPER(CLAVE) = 'CONDIVAEMPRESA'", {v});
    };
    const auto devolver = qScopeGuard([&] { condicion("1"); });
    const struct { int respuesta; bool arregla; bool impreso; } casos[] = {
        {Respuesta::Reintentar, true, true},
        {Respuesta::Ignorar, false, true},
        {Respuesta::Abortar, false, false},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.respuesta);
        condicion("Resp. Inscripto");
        auto guion = std::make_shared<DialogosQueArreglan>();
        InstalarDialogos(guion);
        const auto restaurar = qScopeGuard([&] { InstalarDialogos(dialogos); });
        if (k.arregla) guion->arreglar = [&] { condicion("1"); };
        guion->respuestas.enqueue(k.respuesta);
        motor->impresiones.clear();
        const ResultadoImpresion r = ImprimirComprobante(c(), Pedido("FP", "000500000005X"));
        ASSERT_EQ(guion->mostrados.size(), 1) << "one box for one refusal";
        EXPECT_EQ(guion->mostrados[0].estilo & 0xF, Estilo::AbortarReintentarIgnorar);
        EXPECT_TRUE(guion->mostrados[0].titulo.contains("ImprimirComprobante"));
        EXPECT_TRUE(guion->mostrados[0].texto.contains("Resp. Inscripto")) << guion->mostrados[0].texto.toStdString();
        EXPECT_EQ(r.impreso, k.impreso) << r.motivo.toStdString();
        EXPECT_EQ(int(motor->impresiones.size()), k.impreso ? bien : 0);
        EXPECT_EQ(gSesion().condicionIvaEmpresaTexto, k.arregla ? "1" : "Resp. Inscripto");
        if (k.impreso) {
            EXPECT_FALSE(r.formulas.filter(QRegularExpression("^CUIT = 'CUIT:.+'$")).isEmpty())
                << r.formulas.join('|').toStdString();
        }
    }
}

// The printer settings that cannot be read ask in their own box: Ignore
// goes on with the print's defaults, Retry reads them again, Abort leaves
// the look-up with what it read; the print goes on in every case.
TEST_P(ImprimirComprobante_, ImpresoraIlegibleTieneSuPropiaPregunta) {
    const struct {
        const char* caso;
        bool sinTabla;                 // the table gone, else a copy count out of range
        QList<int> respuestas;
        int copias;                    // the copies the look-up read
        QString destino;               // the look-up's destination read
    } casos[] = {
        {"copias fuera de rango, Ignorar", false, {Respuesta::Ignorar}, 0, "Pantalla"},
        {"copias fuera de rango, Reintentar", false, {Respuesta::Reintentar}, 2, "Pantalla"},
        {"copias fuera de rango, Abortar", false, {Respuesta::Abortar}, 0, ""},
        {"sin tabla, Ignorar", true, {Respuesta::Ignorar, Respuesta::Ignorar}, 0, ""},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        Config("FP", "X", 2, "Pantalla");
        auto guion = std::make_shared<DialogosQueArreglan>();
        InstalarDialogos(guion);
        const auto restaurar = qScopeGuard([&] { InstalarDialogos(dialogos); });
        if (k.sinTabla) c().Ejecutar("ALTER TABLE TA_CONFIG_IMP_CPTE RENAME TO TA_CONFIG_IMP_CPTE_FUERA");
        else c().Ejecutar("UPDATE TA_CONFIG_IMP_CPTE SET CANTCOPIAS = 99999");
        const auto volver = qScopeGuard([&] {
            if (k.sinTabla) c().Ejecutar("ALTER TABLE TA_CONFIG_IMP_CPTE_FUERA RENAME TO TA_CONFIG_IMP_CPTE");
        });
        if (k.respuestas.first() == Respuesta::Reintentar)
            guion->arreglar = [&] { c().Ejecutar("UPDATE TA_CONFIG_IMP_CPTE SET CANTCOPIAS = 2"); };
        for (int r : k.respuestas) guion->respuestas.enqueue(r);
        motor->impresiones.clear();
        const ResultadoImpresion r = ImprimirComprobante(c(), Pedido("FP", "000500000005X"));
        ASSERT_EQ(guion->mostrados.size(), k.respuestas.size());
        for (const auto& m : guion->mostrados) {
            EXPECT_EQ(m.estilo & 0xF, Estilo::AbortarReintentarIgnorar);
            EXPECT_TRUE(m.titulo.contains("ObtieneImpresoraComprobante")) << m.titulo.toStdString();
            EXPECT_FALSE(m.titulo.contains("ImprimirComprobante"));
        }
        EXPECT_TRUE(r.impreso) << r.motivo.toStdString();
        EXPECT_FALSE(motor->impresiones.isEmpty());
        // The look-up alone, answered the same way (Retry mended it above).
        if (k.respuestas.first() != Respuesta::Reintentar)
            for (int a : k.respuestas) guion->respuestas.enqueue(a);
        const ConfigImpresora cfg = ObtieneImpresoraComprobante(c(), "FP", "X");
        EXPECT_EQ(cfg.destinoDefault, k.destino);
        EXPECT_EQ(cfg.copias, k.copias);
    }
}

TEST_P(ImprimirComprobante_, UnTipoSinFormularioLoDiceYNoImprime) {
    // A type of no row has no layout: its copy says the layout is missing.
    const ResultadoImpresion r = ImprimirComprobante(c(), Pedido("VJ", "000100000001X"));
    EXPECT_FALSE(r.impreso);
    EXPECT_EQ(r.motivo, "No se encuentra el Formulario ");
    EXPECT_TRUE(motor->impresiones.isEmpty());
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, "No se encuentra el Formulario ");
    EXPECT_EQ(dialogos->mostrados[0].titulo, QString::fromUtf8("Atención"));
    // An empty sort list does not break a type that sets its sort field.
    PedidoImpresion p = Pedido("IR", "000100000001X");
    p.camposOrden.clear();
    EXPECT_EQ(ImprimirComprobante(c(), p).seleccion, "V_MV_STOCK.TC = ? AND V_MV_STOCK.IDCOMPROBANTE = ?");
}

TEST_P(ImprimirComprobante_, CopiasConSusFormulariosYLeyendas) {
    Escribir(CarpetaReportesUsuario() + "/C1.json", "{\"consulta\": \"SELECT 1 AS X WHERE {SELECCION}\"}");
    Escribir(CarpetaReportesUsuario() + "/C2.json", "{\"consulta\": \"SELECT 1 AS X WHERE {SELECCION}\"}");
    Escribir(CarpetaReportesUsuario() + "/C3.json", "{\"consulta\": \"SELECT 1 AS X WHERE {SELECCION}\"}");
    Escribir(CarpetaReportesUsuario() + "/C4.json", "{\"consulta\": \"SELECT 1 AS X WHERE {SELECCION}\"}");
    c().Ejecutar("DELETE FROM TA_REPORTES");
    c().Ejecutar("INSERT INTO TA_REPORTES (NOMBRE, ARCHIVO, ARCHIVO2, ARCHIVO3, ARCHIVO4) VALUES ('FP-X', 'C1', 'C2', 'C3', 'C4')");
    // The preview shows each layout once; a PDF or a printer gets every copy.
    const int pdf = MotorReportes::DestinoPdf, pantalla = MotorReportes::DestinoVentana;
    struct Caso {
        int copias;
        bool una;
        int destino;
        QStringList archivos, leyendas;
    } casos[] = {
        {3, false, pantalla, {"C1", "C2", "C3"}, {"ORIGINAL", "DUPLICADO", "TRIPLICADO"}},
        {5, false, pdf, {"C1", "C2", "C3", "C4", "C4"}, {"ORIGINAL", "DUPLICADO", "TRIPLICADO", "TRIPLICADO", "TRIPLICADO"}},
        {5, false, pantalla, {"C1", "C2", "C3", "C4"}, {"ORIGINAL", "DUPLICADO", "TRIPLICADO", "TRIPLICADO"}},
        {0, false, pantalla, {"C1"}, {"ORIGINAL"}},
        {3, true, pantalla, {"C1"}, {"ORIGINAL"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::to_string(k.copias) + " copias, destino " + std::to_string(k.destino));
        Config("FP", "X", k.copias, "Impresora");
        motor->impresiones.clear();
        PedidoImpresion p = Pedido("FP", "000500000005X", k.destino);
        p.unaSolaCopia = k.una;
        const ResultadoImpresion r = ImprimirComprobante(c(), p);
        ASSERT_TRUE(r.impreso) << r.motivo.toStdString();
        ASSERT_EQ(motor->impresiones.size(), k.archivos.size());
        for (int i = 0; i < k.archivos.size(); ++i) {
            EXPECT_EQ(QFileInfo(motor->impresiones[i].reporte).completeBaseName(), k.archivos[i]);
            EXPECT_EQ(motor->impresiones[i].Formula("Encabezado"), k.leyendas[i]);
        }
    }
}

// The copies as configured: an electronic voucher's "copias_efactura" (0
// counts as one) and a type's count; a negative count prints no copy.
TEST_P(ImprimirComprobante_, CopiasNegativasNoImprimenNinguna) {
    struct Caso {
        const char* tc;
        const char* id;
        const char* efactura; // nullptr: the type's count
        int tipo;
        int impresas;
    } casos[] = {
        {"FC", "000500000001A", "2", 3, 2},
        {"FC", "000500000001A", "0", 3, 1},
        {"FC", "000500000001A", "-1", 3, 0},
        {"FP", "000500000005X", nullptr, 0, 1},
        {"FP", "000500000005X", nullptr, -1, 0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.tc) + " " + (k.efactura ? k.efactura : "") + " " + std::to_string(k.tipo));
        if (k.efactura) {
            c().Ejecutar("DELETE FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = 'COPIAS_EFACTURA'");
            c().Ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'COPIAS_EFACTURA', ?)",
                         {QString(k.efactura)});
        }
        Config(k.tc, QString(k.id).right(1), k.tipo, "Impresora");
        motor->impresiones.clear();
        const ResultadoImpresion r = ImprimirComprobante(c(), Pedido(k.tc, k.id, MotorReportes::DestinoPdf));
        EXPECT_EQ(motor->impresiones.size(), k.impresas);
        EXPECT_EQ(r.impreso, k.impresas > 0) << r.motivo.toStdString();
    }
}

TEST_P(ImprimirComprobante_, LaFacturaDemoSeVeConSusCopiasYSuQr) {
    // The demo's electronic invoice has two copies of one layout: the
    // preview shows it once, the PDF holds both.
    const ResultadoImpresion r = ReimprimirComprobanteVenta(c(), "FC", "000500000001A", 0, clave);
    ASSERT_TRUE(r.impreso) << r.motivo.toStdString();
    ASSERT_EQ(motor->impresiones.size(), 1);
    EXPECT_EQ(motor->impresiones[0].destino, MotorReportes::DestinoVentana);
    EXPECT_EQ(motor->impresiones[0].reporte, ":/formatos/eFC.json");
    EXPECT_EQ(motor->impresiones[0].Formula("CodigoPostal"), "ORIGINAL");
    motor->impresiones.clear();
    ASSERT_TRUE(ReimprimirComprobanteVenta(c(), "FC", "000500000001A", MotorReportes::DestinoPdf, clave).impreso);
    ASSERT_EQ(motor->impresiones.size(), 2);
    for (const auto& i : motor->impresiones) {
        EXPECT_EQ(i.destino, MotorReportes::DestinoPdf);
        EXPECT_EQ(i.reporte, ":/formatos/eFC.json");
    }
    EXPECT_EQ(motor->impresiones[0].Formula("CodigoPostal"), "ORIGINAL");
    EXPECT_EQ(motor->impresiones[1].Formula("CodigoPostal"), "DUPLICADO");
    EXPECT_EQ(motor->impresiones[0].Formula("NombreEmpresa"), "DISTRIBUIDORA DEL LITORAL S.A.");
    EXPECT_EQ(motor->impresiones[0].Formula("CUIT"), "CUIT:30-71234567-1");
    EXPECT_TRUE(c().Escalar("SELECT QR_AFIP FROM AUX_MV_CPTEQR WHERE USUARIO = ? AND IDCOMPROBANTE = '000500000001A'",
                            {clave.Texto()})
                    .toByteArray()
                    .startsWith("\x89PNG"));
    EXPECT_EQ(motor->finales, QList<int>({30, 30}));

    // The delivery note: its two configured copies with the general labels,
    // one layout: once on the preview, twice in the PDF.
    motor->impresiones.clear();
    ASSERT_TRUE(ReimprimirComprobanteVenta(c(), "RM", "000500000004R", 0, clave).impreso);
    ASSERT_EQ(motor->impresiones.size(), 1);
    motor->impresiones.clear();
    ASSERT_TRUE(ReimprimirComprobanteVenta(c(), "RM", "000500000004R", MotorReportes::DestinoPdf, clave).impreso);
    ASSERT_EQ(motor->impresiones.size(), 2);
    EXPECT_EQ(motor->impresiones[1].Formula("Encabezado"), "DUPLICADO");
}

TEST_P(ImprimirComprobante_, DestinosConfigurados) {
    struct Caso {
        QString destino;
        int codigo;       // -1: what the configuration says
        bool imprime;
        int destinoMotor; // engine destination of the print
        int resultado;
    } casos[] = {
        {"Pantalla", -1, true, MotorReportes::DestinoVentana, 0},
        {"Ninguno", -1, true, MotorReportes::DestinoVentana, 0},
        {"E-M@ail", -1, true, MotorReportes::DestinoPdf, DestinoCorreo},
        {"Otra cosa", -1, true, MotorReportes::DestinoVentana, 0},
        {"Pantalla", MotorReportes::DestinoPdf, true, MotorReportes::DestinoPdf, MotorReportes::DestinoPdf},
        {"Selectivo", -1, false, 0, 0},
        {"Controlador Fiscal:", -1, false, 0, 0},
        {"Comandera : COCINA", -1, false, 0, 0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.destino.toStdString());
        Config("FP", "X", 1, k.destino);
        motor->impresiones.clear();
        motor->finales.clear();
        const ResultadoImpresion r = ImprimirComprobante(c(), Pedido("FP", "000500000005X", k.codigo));
        EXPECT_EQ(r.impreso, k.imprime) << r.motivo.toStdString();
        EXPECT_EQ(motor->impresiones.size(), k.imprime ? 1 : 0);
        EXPECT_EQ(motor->finales, QList<int>({30}));
        if (k.imprime) {
            EXPECT_EQ(motor->impresiones[0].destino, k.destinoMotor);
            EXPECT_EQ(r.destino, k.resultado);
        } else {
            EXPECT_FALSE(r.motivo.isEmpty());
        }
    }
}

TEST_P(ImprimirComprobante_, ImpresoraDesconocidaSeAvisaYSeElige) {
    Config("FP", "X", 1, "Impresora", "NO_EXISTE_XYZ|LPT1");
    QString pedida;
    FijarSelectorImpresora([&](const QString& falta) {
        pedida = falta;
        return QString();
    });
    const ResultadoImpresion r = ImprimirComprobante(c(), Pedido("FP", "000500000005X", -1));
    EXPECT_FALSE(r.impreso);
    EXPECT_EQ(pedida, "NO_EXISTE_XYZ");
    EXPECT_TRUE(motor->impresiones.isEmpty());
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_TRUE(dialogos->mostrados.first().texto.contains("NO_EXISTE_XYZ"));
    FijarSelectorImpresora([](const QString&) { return QString("OTRA"); });
    EXPECT_TRUE(ImprimirComprobante(c(), Pedido("FP", "000500000005X", -1)).impreso);
}

TEST_P(ImprimirComprobante_, DetalleDePagosDelRecibo) {
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MEDIODEPAGO) VALUES "
                 "('9110001', 'CAJA CENTRAL', 'EF'), ('9110002', 'VISA', 'TJ'), ('9110003', 'MASTER', 'tj'), "
                 "('9110004', 'RETENCION IIBB', 'RB'), ('9110005', NULL, 'CH'), ('9110006', NULL, 'EF')");
    // Two receipts applied to the proforma: the first by key is detailed.
    c().Ejecutar("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN) VALUES "
                 "('CBFP', '0009', '00000002', 'X', '0005', '00000005', 'X'), "
                 "('CBFP', '0009', '00000001', 'X', '0005', '00000005', 'X')");
    auto linea = [&](const QString& numero, const QString& cuenta, const char* dh, int importe) {
        c().Ejecutar("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, \"DEBE-HABER\", IMPORTE, SECUENCIA, "
                     "PERIODO, MES_OPERATIVO, TIPO_REG, \"NUMERO ASIENTO\") VALUES ('CBFP', '0009', ?, 'X', ?, ?, ?, ?, 2026, 1, 'CO', ?)",
                     {numero, cuenta, dh, importe, importe, numero.toInt()});
    };
    // A cash account without a description first: the first description
    // met names the cash.
    linea("00000001", "9110006", "D", 5);
    linea("00000001", "9110001", "D", 100);
    linea("00000001", "9110001", "H", 30);
    linea("00000001", "9110002", "D", 50);
    linea("00000001", "9110003", "D", 25);
    linea("00000001", "9110004", "D", 10);
    linea("00000001", "9110005", "D", 40);
    linea("00000002", "9110001", "D", 999);
    const DetallePagos d = DetallePagosComprobante(c(), "FP", "000500000005X");
    EXPECT_EQ(d.efectivo, Moneda::DesdeEntero(75));
    EXPECT_EQ(d.descEfectivo, "CAJA CENTRAL");
    EXPECT_EQ(d.tarjeta, Moneda::DesdeEntero(75));
    EXPECT_EQ(d.descTarjeta, "TARJETA");
    EXPECT_EQ(d.otros, Moneda::DesdeEntero(10));
    EXPECT_EQ(d.descOtros, "RETENCION IIBB");
    EXPECT_EQ(d.cheque, Moneda::DesdeEntero(40));
    EXPECT_EQ(d.descCheque, "");
    // The footer formula of the proforma.
    Config("FP", "X", 1, "Pantalla");
    const ResultadoImpresion r = ImprimirComprobante(c(), Pedido("FP", "000500000005X"));
    ASSERT_FALSE(motor->impresiones.isEmpty());
    EXPECT_EQ(motor->impresiones[0].Formula("PieDePagina"),
              "Su pago: CAJA CENTRAL 75,00 TARJETA 75,00 RETENCION IIBB 10,00  40,00" + QString(22, ' ') +
                  "-> (Gracias por su compra)");
}

// The printed footer as the customer reads it: each means with its own
// amount as money, the other means' amount apart from the cheques' word;
// under a total in another currency each amount says it is in pesos.
TEST_P(ImprimirComprobante_, SuPagoImpresoSeparaCadaMedio) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MEDIODEPAGO) VALUES "
                 "('9120001', 'CAJA CENTRAL', 'EF'), ('9120002', 'RETENCION IIBB', 'RB'), "
                 "('9120003', 'RETENCION GANANCIAS', 'RG'), ('9120004', 'CHEQUES DE TERCEROS', 'CH'), "
                 "('9120005', 'CHEQUES DIFERIDOS', 'CH')");
    c().Ejecutar("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN) "
                 "VALUES ('CBFP', '0009', '00000001', 'X', '0005', '00000005', 'X')");
    int secuencia = 0;
    for (const auto& [cuenta, importe] : QList<QPair<QString, double>>{
             {"9120001", 12345.67}, {"9120002", 30}, {"9120003", 20}, {"9120004", 15}, {"9120005", 5}}) {
        ++secuencia;
        c().Ejecutar("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, \"DEBE-HABER\", IMPORTE, SECUENCIA, "
                     "PERIODO, MES_OPERATIVO, TIPO_REG, \"NUMERO ASIENTO\") "
                     "VALUES ('CBFP', '0009', '00000001', 'X', ?, 'D', ?, ?, 2026, 1, 'CO', 1)",
                     {cuenta, importe, secuencia});
    }
    MotorReportesQt& qt = InstalarMotorReportesQt();
    struct Caso {
        QVariant moneda;
        QString pie;
    };
    const Caso casos[] = {
        {"   1", R"(Su pago: CAJA CENTRAL 12\.345,67 +OTROS 50,00 +CHEQUE 20,00\b)"},
        {QVariant(QMetaType::fromType<QString>()), R"(Su pago: CAJA CENTRAL 12\.345,67 +OTROS 50,00 +CHEQUE 20,00\b)"},
        // A dollar proforma: its total in dollars, what was paid in pesos.
        {"   2", R"(Su pago: CAJA CENTRAL \$ 12\.345,67 +OTROS \$ 50,00 +CHEQUE \$ 20,00\b)"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.moneda.toString().toStdString());
        c().Ejecutar("UPDATE V_MV_CPTE SET MONEDA = ?, COTIZACION = 1475.5 WHERE TC = 'FP' AND IDCOMPROBANTE = '000500000005X'",
                     {k.moneda});
        const QString texto = TextoImpreso(qt, "FP", "000500000005X");
        const QRegularExpression pie(k.pie);
        EXPECT_TRUE(pie.match(texto).hasMatch()) << texto.toStdString();
        EXPECT_FALSE(texto.contains("12345,67")) << texto.toStdString();
        EXPECT_FALSE(texto.contains("50CHEQUE")) << texto.toStdString();
    }
}

TEST_P(ImprimirComprobante_, ReimpresionEnPdfConCopiasYLetras) {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    MotorReportesQt& qt = InstalarMotorReportesQt();
    qt.ArchivoPdf = dir.filePath("factura.pdf");
    const ResultadoImpresion r = ReimprimirComprobanteVenta(c(), "FC", "000500000001A", MotorReportes::DestinoPdf, clave);
    ASSERT_TRUE(r.impreso) << r.motivo.toStdString();
    EXPECT_EQ(r.archivoPdf, qt.ArchivoPdf);
    QProcess p;
    p.start(pdftotext, {"-layout", qt.ArchivoPdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* esperado : {"ORIGINAL", "DUPLICADO", "FACTURA", "Galletitas OHara surtidas x 24",
                                 "Vino tinto Malbec importado x 6",
                                 "trescientos cincuenta y seis mil setecientos Pesos con 00/100",
                                 "74512369875412", "ALMACEN LOS ANDES S.R.L.", "Flete a domicilio", "O'Higgins 1520",
                                 "Lote: L2401 L2402", "Despacho: D-7781 - ADUANA ROSARIO Orig.CHILE", "356.700,00",
                                 "Cartelería de precios"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    EXPECT_FALSE(texto.contains("\\rtf"));
    // Each batch text once per copy: no summary row repeats it.
    EXPECT_EQ(texto.count("L2401"), 2) << texto.toStdString();
    EXPECT_EQ(texto.count("ADUANA ROSARIO"), 2) << texto.toStdString();

}

// The payment print's subreport follows the flag as it stands: "SI" in any
// case turns it on, a flag with a blank before it does not.
TEST_P(ImprimirComprobante_, SubreporteDePagosSegunLaBandera) {
    DemoBD::CargarRecibos(c(), dia);
    for (const auto& [valor, subreportes] :
         QList<QPair<QString, QString>>{{"SI", "OPGSR"}, {"si", "OPGSR"}, {" SI", ""}, {"NO", ""}}) {
        SCOPED_TRACE(valor.toStdString());
        c().Ejecutar("DELETE FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = 'IMPRESIONPAGOSCONSUBREPORTE'");
        c().Ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'ImpresionPagosConSubReporte', ?)",
                     {valor});
        const ResultadoImpresion r = ImprimirComprobante(c(), Pedido("OPG", "000100000010X"));
        ASSERT_TRUE(r.impreso) << r.motivo.toStdString();
        EXPECT_EQ(r.subreportes, subreportes);
    }
}

// A payment order's withholding certificates: each with its own layout, no
// payment subreport, printed to PDF with the amount the order withheld (its
// header, its supplier line and its withholding line agree).
TEST_P(ImprimirComprobante_, CertificadosDeRetencionDeLasOrdenesDePagoDeLaDemo) {
    DemoBD::CargarRecibos(c(), dia);
    c().Ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX, POLITICANEGOCIO, DESCRIPCION) "
                 "VALUES ('DATOS', 'ImpresionPagosConSubReporte', 'SI', '', FALSE, '')");
    struct Caso {
        const char *id, *reporte, *titulo, *cabecera, *renglon, *medio;
    } casos[] = {
        {"000100000010X", "RETIGAN", "IMPUESTO A LAS GANANCIAS", "RETGAN_IMPORTE", "LIVA_RET_GANANCIAS", "RG"},
        {"000100000011X", "RETIBR", "INGRESOS BRUTOS", "RETIBR_IMPORTE", "LIVA_RET_IBTOS", "RB"},
        {"000100000011X", "RETIVA", "IMPUESTO AL VALOR AGREGADO", "RETIVA_IMPORTE", "LIVA_RET_PERC", "RI"},
    };
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.reporte);
        InstalarMotorReportes(motor);
        motor->impresiones.clear();
        PedidoImpresion p = Pedido("OPG", k.id);
        p.reporte = k.reporte;
        ResultadoImpresion r = ImprimirComprobante(c(), p);
        ASSERT_TRUE(r.impreso) << r.motivo.toStdString();
        ASSERT_EQ(motor->impresiones.size(), 1);
        EXPECT_EQ(motor->impresiones[0].reporte, QString(":/formatos/") + k.reporte + ".json");
        EXPECT_EQ(r.subreportes, "");
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();

        const Moneda cabecera = Moneda::DesdeVariant(
            c().Escalar(QString("SELECT %1 FROM V_MV_CPTE WHERE TC = 'OPG' AND IDCOMPROBANTE = ?").arg(k.cabecera), {k.id}));
        const Moneda proveedor = Moneda::DesdeVariant(
            c().Escalar(QString("SELECT SUM(%1) FROM MV_ASIENTOS WHERE TC = 'OPG' AND SUCURSAL || NUMERO || LETRA = ?")
                            .arg(k.renglon),
                        {k.id}));
        const Moneda retenido = Moneda::DesdeVariant(
            c().Escalar("SELECT SUM(a.IMPORTE) FROM MV_ASIENTOS a INNER JOIN MA_CUENTAS m ON m.CODIGO = a.CUENTA "
                        "WHERE a.TC = 'OPG' AND a.SUCURSAL || a.NUMERO || a.LETRA = ? AND m.MEDIODEPAGO = ?",
                        {k.id, k.medio}));
        ASSERT_FALSE(cabecera.EsCero());
        EXPECT_EQ(proveedor, cabecera);
        EXPECT_EQ(retenido, cabecera);

        if (pdftotext.isEmpty()) continue;
        MotorReportesQt& qt = InstalarMotorReportesQt();
        qt.ArchivoPdf = dir.filePath(QString(k.reporte) + ".pdf");
        p.codigoDestino = MotorReportes::DestinoPdf;
        r = ImprimirComprobante(c(), p);
        ASSERT_TRUE(r.impreso) << r.motivo.toStdString();
        const QString texto = TextoPdf(qt.ArchivoPdf);
        EXPECT_TRUE(texto.contains(QString("CERTIFICADO DE RETENCION - ") + k.titulo)) << texto.toStdString();
        EXPECT_TRUE(texto.contains("MOLINOS DEL LITORAL S.A.")) << texto.toStdString();
        static const QRegularExpression importe(R"(Importe retenido:\s+([0-9.]+,\d\d))");
        const auto m = importe.match(texto);
        ASSERT_TRUE(m.hasMatch()) << texto.toStdString();
        EXPECT_EQ(Impreso(m.captured(1)), cabecera);
        EXPECT_FALSE(texto.contains("ORDEN DE PAGO")) << texto.toStdString();
    }
}

TEST_P(ImprimirComprobante_, CadaFormularioIncluidoSeArmaSobreLaDemo) {
    ASSERT_TRUE(ReimprimirComprobanteVenta(c(), "FC", "000500000001A", 0, clave).impreso);
    MotorReportesQt& qt = InstalarMotorReportesQt();
    const QStringList archivos = QDir(":/formatos").entryList({"*.json"}, QDir::Files);
    ASSERT_GE(archivos.size(), 50);
    for (const QString& a : archivos) {
        SCOPED_TRACE(a.toStdString());
        const Reportes::Diseno d = Reportes::CargarDisenoArchivo(":/formatos/" + a);
        if (d.consulta.contains('?')) continue; // a subreport: its parent binds it
        try {
            const Reportes::Documento doc = qt.Armar(":/formatos/" + a, {"NombreEmpresa = 'X'"}, QString(), {});
            EXPECT_FALSE(doc.paginas.isEmpty());
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST_P(ImprimirComprobante_, NotaDePedidoOtraVezPorRubro) {
    c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, UNEGOCIO) "
                 "VALUES ('2026-01-10', 'NP', '000500000011X', '0', '0005', '00000011', 'X', '1120100001', 'ALMACEN', '   1')");
    c().Ejecutar("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, CANTIDAD) VALUES "
                 "('NP', '000500000011X', '0', '                      101', 'Yerba', 2), "
                 "('NP', '000500000011X', '0', '                      107', 'Lavandina', 1), "
                 "('NP', '000500000011X', '1', '                      105', 'Aceite', 1)");
    // 105's line belongs to another complement of the same number: not this note's.
    c().Ejecutar("UPDATE V_MA_ARTICULOS SET IDRUBRO = '   3' WHERE IDARTICULO IN ('                      101', "
                 "'                      105')");
    // Group 3 in any unit; a rule without "|" and one with an unknown group print nothing.
    c().Ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES "
                 "('DATOS', 'NPS_IMPRESION_1', 'COCINA|LPT1', '3|'), ('DATOS', 'NPS_IMPRESION_2', 'BAR|LPT2', '3'), "
                 "('DATOS', 'NPS_IMPRESION_3', 'BAR|LPT2', '44|'), ('DATOS', 'NPSXIMPRESION_4', 'X|Y', '3|')");
    Config("NP", "X", 1, "Pantalla");
    const ResultadoImpresion r = ReimprimirComprobanteVenta(c(), "NP", "000500000011X", 0, clave);
    ASSERT_TRUE(r.impreso) << r.motivo.toStdString();
    ASSERT_EQ(motor->impresiones.size(), 2);
    const ImpresionGrabada& extra = motor->impresiones[1];
    EXPECT_TRUE(extra.seleccion.endsWith("AUX_MV_CPTE.IDARTICULO IN (?)")) << extra.seleccion.toStdString();
    EXPECT_EQ(extra.valores.last(), QVariant("101"));
    EXPECT_EQ(extra.Formula("Encabezado"), "ORIGINAL");

    // On the printer each rule's print is a job of its own on the rule's
    // printer, and every copy goes to the type's printer again.
    struct MotorTrabajos : MotorReportesQt {
        QList<QPair<QString, int>> trabajos;
        bool Salida(const Reportes::Documento& d) override {
            trabajos << qMakePair(NombreImpresora, int(d.paginas.size()));
            return true;
        }
    };
    auto trabajos = std::make_shared<MotorTrabajos>();
    trabajos->CarpetaReportes = gReporte().CarpetaReportes;
    InstalarMotorReportes(trabajos);
    Config("NP", "X", 2, "Impresora");
    const ResultadoImpresion enImpresora = ImprimirComprobante(c(), Pedido("NP", "000500000011X", -1));
    InstalarMotorReportes(nullptr);
    ASSERT_TRUE(enImpresora.impreso) << enImpresora.motivo.toStdString();
    QStringList impresoras;
    for (const auto& [nombre, paginas] : trabajos->trabajos) {
        impresoras << nombre;
        EXPECT_GT(paginas, 0);
    }
    EXPECT_EQ(impresoras, QStringList({"", "COCINA", "", "COCINA"}));
}

TEST_P(ImprimirComprobante_, CorreoEnPdfPrivadoYUnFormularioRotoNoDejaNadaPendiente) {
    MotorReportesQt& qt = InstalarMotorReportesQt();
    Config("FP", "X", 1, "E-M@ail");
    ResultadoImpresion r = ImprimirComprobante(c(), Pedido("FP", "000500000005X", -1));
    ASSERT_TRUE(r.impreso) << r.motivo.toStdString();
    EXPECT_EQ(r.destino, DestinoCorreo);
    EXPECT_TRUE(QFileInfo::exists(r.archivoPdf));
    EXPECT_TRUE(r.archivoPdf.startsWith(Carpetas::TemporalPrivada()));
    EXPECT_TRUE(qt.ArchivoPdf.isEmpty());

    // A layout that cannot be read: reported, nothing printed, nothing left for the next print.
    Escribir(CarpetaReportesUsuario() + "/Roto.json", "{");
    c().Ejecutar("DELETE FROM TA_REPORTES WHERE NOMBRE = 'FP-X'");
    c().Ejecutar("INSERT INTO TA_REPORTES (NOMBRE, ARCHIVO, ARCHIVO2) VALUES ('FP-X', 'FP', 'Roto')");
    Config("FP", "X", 2, "Pantalla");
    qt.ArchivoPdf = dir.filePath("proforma.pdf");
    r = ImprimirComprobante(c(), Pedido("FP", "000500000005X", MotorReportes::DestinoPdf));
    EXPECT_FALSE(r.impreso);
    EXPECT_TRUE(r.motivo.contains("Roto")) << r.motivo.toStdString();
    c().Ejecutar("DELETE FROM TA_REPORTES WHERE NOMBRE = 'FP-X'");
    r = ImprimirComprobante(c(), Pedido("FP", "000500000005X", MotorReportes::DestinoPdf));
    ASSERT_TRUE(r.impreso) << r.motivo.toStdString();
    EXPECT_EQ(qt.UltimoDocumento().paginas.size(), 2); // its two copies, nothing of the failed job
}

// What a customer adds up: the printed breakdown (items, tasks and freight by
// rate, internal taxes, perceptions) makes the printed total; item and task amounts carry thousands
// separators; a whole amount reads "con 00/100"; the credit note names the
// invoice it credits; a route invoice prints its lines' amounts and rates.
// The mail's PDF of a voucher goes to the user's private temporary folder
// even when "rendalia-<uid>" of the temporary folder was made first by
// another user, or is a link there: a folder of the user's, mode 0700; the
// other's folder gets nothing.
TEST_P(ImprimirComprobante_, ElPdfDelCorreoNoVaAUnaCarpetaAjena) {
    if (::geteuid() != 0) GTEST_SKIP() << "a folder of another user needs root";
    MotorReportesQt& qt = InstalarMotorReportesQt();
    Config("FP", "X", 1, "E-M@ail");
    const QByteArray antes = qgetenv("TMPDIR");
    const auto fin = qScopeGuard([&] { qputenv("TMPDIR", antes); });
    for (const bool enlace : {false, true}) {
        SCOPED_TRACE(enlace ? "a link to another's folder" : "another user's folder");
        const QString sistema = dir.filePath(enlace ? "tmp-enlace" : "tmp-ajena");
        const QString ajena = dir.filePath(enlace ? "del-otro-enlace" : "del-otro");
        ASSERT_TRUE(QDir().mkpath(sistema) && QDir().mkpath(ajena));
        ::chmod(QFile::encodeName(sistema).constData(), 01777);
        const QByteArray fija = QFile::encodeName(sistema + QString("/rendalia-%1").arg(::getuid()));
        if (enlace) ASSERT_EQ(::symlink(QFile::encodeName(ajena).constData(), fija.constData()), 0);
        else ASSERT_EQ(::mkdir(fija.constData(), 0777), 0);
        const QByteArray otro = enlace ? QFile::encodeName(ajena) : fija;
        ASSERT_EQ(::chown(otro.constData(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(otro.constData(), 0777), 0);
        qputenv("TMPDIR", QFile::encodeName(sistema));

        const ResultadoImpresion r = ImprimirComprobante(c(), Pedido("FP", "000500000005X", -1));
        ASSERT_TRUE(r.impreso) << r.motivo.toStdString();
        ASSERT_TRUE(QFileInfo::exists(r.archivoPdf));
        const QString carpeta = QFileInfo(r.archivoPdf).absolutePath();
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(carpeta).constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << carpeta.toStdString();
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(st.st_mode & 07777, mode_t(0700));
        EXPECT_NE(QFile::encodeName(carpeta), fija);
        EXPECT_TRUE(QDir(QFile::decodeName(enlace ? QFile::encodeName(ajena) : fija)).isEmpty())
            << "a document written into another user's folder";
        EXPECT_TRUE(qt.ArchivoPdf.isEmpty());
    }
}

TEST_P(ImprimirComprobante_, LoImpresoSumaSuTotal) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    MotorReportesQt& qt = InstalarMotorReportesQt();
    const QList<CasoImpreso> casos = {
        // Its tasks and freight net as its items (no 6.050, 9.075 or 3.025 with VAT).
        {"FC", "000500000001A", "356.700,00", 4,
         {"125.000,00", "12.500,00", "60.000,00", "5.000,00", "7.500,00", "2.500,00", "Tel", "0342-4550000",
          "Neto gravado 10,50%", "6.300,00", "Neto gravado 21,00%", "240.000,00", "50.400,00",
          "con 00/100", "Domicilio: Bv. Pellegrini 2450 - Santa Fe (3000)"}},
        // A debit note prints what it charges, net, and its VAT.
        {"ND", "000100000007A", "6.050,00", 2,
         {"Intereses por pago en cuotas de la factura A 0001-00000105", "5.000,00", "Neto gravado 21,00%", "1.050,00"}},
        {"NC", "000500000003A", "15.125,00", 2, {"Comprobante asociado: FC 000500000001A", "12.500,00", "2.625,00"}},
        {"FC", "000100000101A", "229.900,00", 2, {"120.000,00", "2.000,00", "190.000,00", "39.900,00", "KG"}},
        {"FC", "000100000100A", "128.260,00", 2, {"77.000,00", "1.400,00", "29.000,00", "1.450,00"}},
        {"FC", "000500000007A", "261.750,00", 5,
         {"Neto gravado 21,00%", "180.000,00", "37.800,00", "3.150,00", "Impuestos Internos", "10.800,00"}},
        {"FC", "000500000008A", "196.100,00", 6,
         {"Neto gravado 10,50%", "60.000,00", "6.300,00", "21.000,00", "Percepción IVA", "4.800,00",
          "Percepción Ingresos Brutos", "4.000,00"}},
    };
    for (const CasoImpreso& k : casos) {
        SCOPED_TRACE((k.tc + " " + k.id).toStdString());
        const QString texto = TextoImpreso(qt, k.tc, k.id);
        const Desglose d = LeerDesglose(texto);
        EXPECT_EQ(d.total, Impreso(k.total)) << texto.toStdString();
        EXPECT_EQ(d.renglones, k.renglones) << texto.toStdString();
        EXPECT_EQ(d.suma, d.total) << texto.toStdString();
        // An A voucher prints every line net: its lines make its printed net.
        EXPECT_GT(d.renglonesCuerpo, 0) << texto.toStdString();
        EXPECT_EQ(d.cuerpo, d.neto) << texto.toStdString();
        for (const QString& e : k.esperados) EXPECT_TRUE(texto.contains(e)) << e.toStdString() << "\n" << texto.toStdString();
        for (const char* conIva : {"6.050,00", "9.075,00", "3.025,00"}) {
            if (k.id == "000500000001A") {
                EXPECT_FALSE(texto.contains(conIva)) << conIva << "\n" << texto.toStdString();
            }
        }
        EXPECT_FALSE(texto.contains(QString::fromUtf8("…"))) << texto.toStdString();
    }
    InstalarMotorReportes(nullptr);
}

// Vouchers without a VAT breakdown (letter X) print what makes their total:
// the order note its lines, the budget its tasks; the delivery note its
// lines; each with its customer's address, CUIT and VAT condition as billing
// stores them. Where a voucher stores no address, no empty "Domicilio: - ()".
TEST_P(ImprimirComprobante_, SinDesgloseSusRenglonesHacenElTotal) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    DemoBD::CargarVisor(c(), dia);
    MotorReportesQt& qt = InstalarMotorReportesQt();
    const QStringList elSol{"Domicilio: Av. Aristobulo del Valle 6780 - Santa Fe (3000)", "CUIT / Documento: 30-69112233-2",
                            "Condicion frente al IVA: RESPONSABLE INSCRIPTO"};
    const QList<CasoImpreso> casos = {
        {"NP", "000100000040X", "338.800,00", 2,
         QStringList{"YERBA MATE SUAVE 1KG", "266.200,00", "ARROZ LARGO FINO 1KG", "72.600,00"} + elSol},
        {"PR", "000100000012X", "95.000,00", 2,
         QStringList{"Detalles de Tareas a Realizar", "Armado e instalacion de gondolas", "16:00 hs", "80.000,00",
                     "15.000,00"} + elSol},
        {"RM", "000100000900R", "", 2,
         {"YERBA MATE SUAVE 1KG", "ARROZ LARGO FINO 1KG", "Domicilio: Bv. Pellegrini 2450 - Santa Fe (3000)",
          "CUIT / Documento: 30-70998877-4", "Condicion frente al IVA: RESPONSABLE INSCRIPTO"}},
    };
    for (const CasoImpreso& k : casos) {
        SCOPED_TRACE((k.tc + " " + k.id).toStdString());
        const QString texto = TextoImpreso(qt, k.tc, k.id);
        const Desglose d = LeerDesglose(texto);
        if (!k.total.isEmpty()) {
            EXPECT_EQ(d.total, Impreso(k.total)) << texto.toStdString();
            EXPECT_EQ(d.renglonesCuerpo, k.renglones) << texto.toStdString();
            EXPECT_EQ(d.cuerpo, d.total) << texto.toStdString();
        }
        for (const QString& e : k.esperados) EXPECT_TRUE(texto.contains(e)) << e.toStdString() << "\n" << texto.toStdString();
        EXPECT_FALSE(texto.contains("- ()")) << texto.toStdString();
    }
    // A budget stored without an address prints no address line at all.
    c().Ejecutar("UPDATE V_MV_CPTE SET DOMICILIO = NULL, LOCALIDAD = NULL, CODIGOPOSTAL = NULL "
                 "WHERE TC = 'PR' AND IDCOMPROBANTE = '000100000012X'");
    const QString sinDomicilio = TextoImpreso(qt, "PR", "000100000012X");
    EXPECT_FALSE(sinDomicilio.contains("Domicilio")) << sinDomicilio.toStdString();
    EXPECT_FALSE(sinDomicilio.contains("- ()")) << sinDomicilio.toStdString();
    InstalarMotorReportes(nullptr);
}

// Nothing stored is cut: a customer's name as long as its column and a long
// comment wrap in the header, and what follows moves down; the entries print
// shows whole account names and details.
TEST_P(ImprimirComprobante_, NadaGuardadoSeCorta) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    DemoBD::CargarRecibos(c(), dia);
    MotorReportesQt& qt = InstalarMotorReportesQt();
    const QString nombre = "ALMACEN MAYORISTA Y DISTRIBUIDORA LOS ANDES DE SAN JERONIMO NORTE";
    const QString largo = nombre + " SOCIEDAD DE RESPONSABILIDAD LIMITADA UNIPERSONAL";
    for (const QString& n : {nombre, largo.left(100)}) {
        SCOPED_TRACE(n.size());
        c().Ejecutar("UPDATE V_MV_CPTE SET NOMBRE = ? WHERE TC = 'FC' AND IDCOMPROBANTE = '000500000001A'", {n});
        const QString texto = TextoImpreso(qt, "FC", "000500000001A");
        EXPECT_FALSE(texto.contains(QString::fromUtf8("…"))) << texto.toStdString();
        // Every word of the name, in order, before the address, which keeps its own line.
        int desde = 0;
        for (const QString& palabra : n.split(' ')) {
            const int i = int(texto.indexOf(QRegularExpression("\\b" + QRegularExpression::escape(palabra) + "\\b"), desde));
            ASSERT_GE(i, 0) << palabra.toStdString() << "\n" << texto.toStdString();
            desde = i + int(palabra.size());
        }
        const int domicilio = int(texto.indexOf("Domicilio: Bv. Pellegrini 2450 - Santa Fe (3000)"));
        EXPECT_GT(domicilio, desde) << texto.toStdString();
        for (const QString& l : texto.split('\n')) {
            if (l.contains("Domicilio:")) {
                EXPECT_FALSE(l.contains("NORTE")) << l.toStdString();
            }
        }
    }

    // The entries print: the account name and the detail whole, and its two
    // columns add up the same.
    struct Caso {
        QString tc, sucursal, numero, letra;
        QStringList esperados;
    };
    const QList<Caso> casos = {
        {"OPG", "0001", "00000010", "X", {"RETENCIONES GANANCIAS A DEPOSITAR"}},
        {"CB", "0001", "00000001", "X", {"Cobranza a cuenta Factura A 0001-00000102"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tc.toStdString());
        const Reportes::Documento doc =
            qt.Armar("Asientos", {"EMPRESA = 'X'", "ENQUEMONEDA = '1'"},
                     "MV_ASIENTOS.TC = ? AND MV_ASIENTOS.SUCURSAL = ? AND MV_ASIENTOS.NUMERO = ? AND MV_ASIENTOS.LETRA = ?",
                     {k.tc, k.sucursal, k.numero, k.letra});
        const QString pdf = dir.filePath(k.tc + "-asientos.pdf");
        ASSERT_TRUE(Reportes::ExportarPdf(doc, pdf));
        const QString texto = TextoPdf(pdf);
        EXPECT_FALSE(texto.contains(QString::fromUtf8("…"))) << texto.toStdString();
        // Wrapped words stay whole and in order.
        const QString corrido = texto.simplified();
        for (const QString& e : k.esperados) {
            int desde = 0;
            for (const QString& palabra : e.split(' ')) {
                const int i = int(corrido.indexOf(palabra, desde));
                ASSERT_GE(i, 0) << palabra.toStdString() << "\n" << texto.toStdString();
                desde = i + int(palabra.size());
            }
        }
    }
    InstalarMotorReportes(nullptr);
}

// The electronic invoice's QR as the customer's phone and the tax authority
// read it on the printed page: the voucher type the voucher was authorised
// with (else its type's and letter's) and the customer's document type by its
// description.
TEST_P(ImprimirComprobante_, ElQrImpresoLlevaLosCodigosDelComprobanteYDelDocumento) {
    if (SinLectorQr()) GTEST_SKIP() << "falta zbarimg (zbar-tools) o pdftoppm (poppler-utils)";
    const QString id = "000500000009A";
    c().Ejecutar("INSERT INTO TA_TIPODOCUMENTO (CODIGO, DESCRIPCION) VALUES ('   7', 'C.U.I.L.'), ('   8', 'CEDULA')");
    struct Caso {
        const char* titulo;
        QVariant codigo, tipoDocumento;
        int tipoCmp, tipoDocRec;
    };
    const QVariant nulo(QMetaType::fromType<int>());
    const Caso casos[] = {
        {"la demo: un CUIT y el codigo guardado", 1, "   1", 1, 80},
        {"sin codigo guardado, un DNI", nulo, "   2", 1, 96},
        {"codigo 0 y un CUIL", 0, "   7", 1, 86},
        {"el codigo guardado manda", 201, "   1", 201, 80},
        {"un tipo que la autoridad no numera", nulo, "   8", 1, 99},
        {"sin tipo de documento", nulo, QVariant(QMetaType::fromType<QString>()), 1, 99},
    };
    MotorReportesQt& qt = InstalarMotorReportesQt();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.titulo);
        c().Ejecutar("UPDATE V_MV_CPTE SET CODCPTEAFIP = ?, DOCUMENTOTIPO = ? WHERE TC = 'FC' AND IDCOMPROBANTE = ?",
                     {k.codigo, k.tipoDocumento, id});
        QString leido;
        const QJsonObject qr = QrImpreso(qt, "FC", id, leido);
        ASSERT_FALSE(qr.isEmpty()) << leido.toStdString();
        EXPECT_EQ(qr["tipoCmp"].toInt(), k.tipoCmp);
        EXPECT_EQ(qr["tipoDocRec"].toInt(), k.tipoDocRec);
        EXPECT_EQ(qr["nroCmp"].toInt(), 9);
        EXPECT_EQ(qr["nroDocRec"].toVariant().toLongLong(), 30715001000LL);
        // The page prints the code the QR carries, and its name.
        const QString pagina = TextoPdf(qt.ArchivoPdf).simplified();
        EXPECT_TRUE(pagina.contains(QString("COD. %1").arg(k.tipoCmp, 3, 10, QChar('0')))) << pagina.toStdString();
        if (k.tipoCmp == 201) {
            EXPECT_TRUE(pagina.contains("FACTURA DE CREDITO ELECTRONICA MiPyMEs (FCE)")) << pagina.toStdString();
            EXPECT_FALSE(pagina.contains("COD. 001")) << pagina.toStdString();
        }
    }
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

// A dollar invoice without a rate of its own carries the rate in force at its
// date (the last loaded at or before it); with no rate at all the operator is
// told before it prints, and the page carries no QR rather than a rate of 1.
TEST_P(ImprimirComprobante_, ElQrImpresoDeUnaFacturaEnDolaresLlevaLaCotizacionVigente) {
    if (SinLectorQr()) GTEST_SKIP() << "falta zbarimg (zbar-tools) o pdftoppm (poppler-utils)";
    const QString id = "000500000009A";
    c().Ejecutar("UPDATE V_MV_CPTE SET MONEDA = '2', COTIZACION = NULL, FECHA = ? WHERE TC = 'FC' AND IDCOMPROBANTE = ?",
                 {QDate(2026, 3, 10), id});
    struct Fila {
        QDateTime momento;
        QVariant moneda2, moneda3 = QVariant(QMetaType::fromType<double>());
    };
    struct Caso {
        const char* titulo;
        QList<Fila> filas;
        QVariant guardada;
        double ctz; // 0: no rate, no QR
    };
    const QVariant nulo(QMetaType::fromType<double>());
    const QDateTime nueveDiez(QDate(2026, 3, 9), QTime(10, 0));
    const Caso casos[] = {
        {"solo una cotizacion del dia anterior", {{nueveDiez, 950}}, nulo, 950},
        {"la del dia gana a la anterior", {{nueveDiez, 950}, {QDateTime(QDate(2026, 3, 10), QTime(18, 0)), 960}}, nulo, 960},
        {"la de un dia posterior no rige", {{QDateTime(QDate(2026, 3, 11), QTime(9, 0)), 970}}, nulo, 0},
        {"la guardada en el comprobante manda", {{nueveDiez, 950}}, 940, 940},
        {"una cotizacion 0 no es cotizacion", {{nueveDiez, 0}}, nulo, 0},
        {"una cotizacion nula tampoco", {{nueveDiez, nulo}}, 0, 0},
        {"sin ninguna cotizacion", {}, nulo, 0},
        // A row of the voucher's day that carries other currencies only does
        // not hide the rate in force.
        {"una fila del dia sin dolar", {{nueveDiez, 950}, {QDateTime(QDate(2026, 3, 10), QTime(9, 0)), nulo, 1100}}, nulo, 950},
        {"una fila del dia con dolar 0", {{nueveDiez, 950}, {QDateTime(QDate(2026, 3, 10), QTime(9, 0)), 0, 1100}}, nulo, 950},
    };
    MotorReportesQt& qt = InstalarMotorReportesQt();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.titulo);
        c().Ejecutar("DELETE FROM TA_COTIZACION");
        for (const Fila& f : k.filas)
            c().Ejecutar("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2, MONEDA3) VALUES (?, ?, ?)",
                         {f.momento, f.moneda2, f.moneda3});
        c().Ejecutar("UPDATE V_MV_CPTE SET COTIZACION = ? WHERE TC = 'FC' AND IDCOMPROBANTE = ?", {k.guardada, id});
        dialogos->mostrados.clear();
        QString leido;
        const QJsonObject qr = QrImpreso(qt, "FC", id, leido);
        if (k.ctz > 0) {
            ASSERT_FALSE(qr.isEmpty()) << leido.toStdString();
            EXPECT_EQ(qr["moneda"].toString(), "DOL");
            EXPECT_DOUBLE_EQ(qr["ctz"].toDouble(), k.ctz);
            EXPECT_TRUE(dialogos->mostrados.isEmpty());
        } else {
            EXPECT_TRUE(qr.isEmpty()) << "no QR with a rate of 1: " << leido.toStdString();
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_EQ(dialogos->mostrados[0].texto,
                      QString::fromUtf8("No hay cotización de la moneda 2 al 10/03/2026 ni antes para el comprobante "
                                        "FC 0005-00000009 A: se imprime sin el código QR de AFIP. Cargue la "
                                        "cotización y vuelva a imprimirlo."));
            EXPECT_TRUE(c().Escalar("SELECT QR_AFIP FROM AUX_MV_CPTEQR WHERE USUARIO = ? AND IDCOMPROBANTE = ?",
                                    {clave.Texto(), id})
                            .toByteArray()
                            .isEmpty());
            // The voucher itself still prints, its CAE on the page.
            EXPECT_TRUE(TextoPdf(qt.ArchivoPdf).contains("74512369875417"));
        }
    }
}

// A dollar invoice's total box names its currency, as its amount in words
// does; a peso invoice's reads "TOTAL $".
TEST_P(ImprimirComprobante_, ElTotalImpresoLlevaElSignoDeLaMonedaDelComprobante) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    const QString id = "000500000009A";
    c().Ejecutar("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2) VALUES (?, 950)",
                 {QDateTime(QDate(2020, 1, 1), QTime(10, 0))});
    struct Caso {
        QVariant moneda;
        QString signo, palabra;
    };
    const Caso casos[] = {{QVariant(QMetaType::fromType<QString>()), "TOTAL $", "Pesos"},
                          {"   1", "TOTAL $", "Pesos"},
                          {"2", "TOTAL DOLARES ESTADOUNIDENSES", "DOLARES ESTADOUNIDENSES"},
                          {"   3", "TOTAL EUROS", "EUROS"}};
    MotorReportesQt& qt = InstalarMotorReportesQt();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.signo.toStdString());
        c().Ejecutar("UPDATE V_MV_CPTE SET MONEDA = ?, COTIZACION = 950 WHERE TC = 'FC' AND IDCOMPROBANTE = ?",
                     {k.moneda, id});
        const QString texto = TextoImpreso(qt, "FC", id).simplified();
        EXPECT_TRUE(texto.contains(k.signo + " 98.490,00")) << texto.toStdString();
        EXPECT_TRUE(texto.contains("noventa y ocho mil cuatrocientos noventa " + k.palabra)) << texto.toStdString();
        if (k.signo != "TOTAL $") {
            EXPECT_FALSE(texto.contains("TOTAL $")) << texto.toStdString();
        }
    }
}

// The company's VAT condition prints with its description however the
// setting writes the code: the table keeps its codes in the 4-character form.
TEST_P(ImprimirComprobante_, LaCondicionDeIvaDeLaEmpresaSeImprimeConSuDescripcion) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    const auto devolver = qScopeGuard(
        [&] { c().Ejecutar("UPDATE TA_CONFIGURACION SET VALOR = '1' WHERE UPPER(CLAVE) = 'CONDIVAEMPRESA'"); });
    const struct { const char* codigo; const char* impreso; } casos[] = {
        {"1", "IVA:RESPONSABLE INSCRIPTO"}, {"   1", "IVA:RESPONSABLE INSCRIPTO"}, {"3", "IVA:EXENTO"}};
    MotorReportesQt& qt = InstalarMotorReportesQt();
    for (const auto& k : casos) {
        SCOPED_TRACE(k.codigo);
        c().Ejecutar("UPDATE TA_CONFIGURACION SET VALOR = ? WHERE UPPER(CLAVE) = 'CONDIVAEMPRESA'", {k.codigo});
        const QString texto = TextoImpreso(qt, "FP", "000500000005X");
        EXPECT_TRUE(texto.contains(k.impreso)) << texto.toStdString();
    }
}

// The QR names the voucher's own currency by the authority's code, found
// from its description: the euro "060" at its rate, the dollar "DOL", pesos
// "PES". A currency the authority's table does not name, a company without
// its CUIT, a type the authority does not number (a letter X invoice with a
// CAE): the operator is told before it prints, and the page carries no QR
// naming another currency, a CUIT 0 or a type 0. A ticket-invoice with its
// CAE carries its QR (81) beside "CAE N°".
TEST_P(ImprimirComprobante_, ElQrImpresoNombraLaMonedaYElTipoDelComprobante) {
    if (SinLectorQr()) GTEST_SKIP() << "falta zbarimg (zbar-tools) o pdftoppm (poppler-utils)";
    const QString id = "000500000009A";
    c().Ejecutar("INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION) VALUES ('   4', 'PATACONES'), ('   5', 'Reales')");
    const auto cuit = qScopeGuard([&] {
        c().Ejecutar("UPDATE TA_CONFIGURACION SET VALOR = '30-71234567-1' WHERE UPPER(CLAVE) = 'CUIT'");
    });
    struct Caso {
        const char* titulo;
        QVariant moneda, cotizacion;
        QString cuit;
        QString codigo;  // empty: no QR, one box
        double ctz;
        QString aviso;   // the start of the box
    };
    const QVariant nula(QMetaType::fromType<double>());
    const Caso casos[] = {
        {"euros", "   3", 1710.25, "30-71234567-1", "060", 1710.25, ""},
        {"dolares", "   2", 1475.5, "30-71234567-1", "DOL", 1475.5, ""},
        {"reales", "   5", 250, "30-71234567-1", "012", 250, ""},
        {"pesos", "   1", nula, "30-71234567-1", "PES", 1, ""},
        {"una moneda sin codigo de AFIP", "   4", 10, "30-71234567-1", "", 0,
         "La moneda 4 (PATACONES) del comprobante FC 0005-00000009 A no tiene código de moneda de AFIP conocido"},
        {"sin CUIT de la empresa", "   1", nula, "", "", 0,
         "No está cargada la CUIT de la empresa (clave CUIT de la configuración): el comprobante FC 0005-00000009 A"},
        {"una CUIT de blancos", "   1", nula, "  -  ", "", 0, "No está cargada la CUIT de la empresa"},
    };
    MotorReportesQt& qt = InstalarMotorReportesQt();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.titulo);
        c().Ejecutar("UPDATE V_MV_CPTE SET MONEDA = ?, COTIZACION = ? WHERE TC = 'FC' AND IDCOMPROBANTE = ?",
                     {k.moneda, k.cotizacion, id});
        c().Ejecutar("UPDATE TA_CONFIGURACION SET VALOR = ? WHERE UPPER(CLAVE) = 'CUIT'", {k.cuit});
        dialogos->mostrados.clear();
        QString leido;
        const QJsonObject qr = QrImpreso(qt, "FC", id, leido);
        if (!k.codigo.isEmpty()) {
            ASSERT_FALSE(qr.isEmpty()) << leido.toStdString();
            EXPECT_EQ(qr["moneda"].toString(), k.codigo);
            EXPECT_DOUBLE_EQ(qr["ctz"].toDouble(), k.ctz);
            EXPECT_EQ(qr["cuit"].toVariant().toLongLong(), 30712345671LL);
            EXPECT_TRUE(dialogos->mostrados.isEmpty());
        } else {
            EXPECT_TRUE(qr.isEmpty()) << leido.toStdString();
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_TRUE(dialogos->mostrados[0].texto.startsWith(QString::fromUtf8(k.aviso.toUtf8())))
                << dialogos->mostrados[0].texto.toStdString();
            EXPECT_TRUE(dialogos->mostrados[0].texto.contains(QString::fromUtf8("se imprime sin el código QR de AFIP")));
            // The voucher still prints, authorised, its CAE on the page.
            EXPECT_TRUE(TextoPdf(qt.ArchivoPdf).contains("74512369875417"));
        }
    }

    // A letter X invoice with a CAE: the authority numbers no such type.
    c().Ejecutar("UPDATE V_MV_CPTE SET MONEDA = '   1', COTIZACION = NULL WHERE TC = 'FC' AND IDCOMPROBANTE = ?", {id});
    c().Ejecutar("UPDATE TA_CONFIGURACION SET VALOR = '30-71234567-1' WHERE UPPER(CLAVE) = 'CUIT'");
    for (const char* tabla : {"V_MV_CPTE", "V_MV_CPTEINSUMOS", "V_MV_CPTE_ELECTRONICOS"})
        c().Ejecutar(QString("UPDATE %1 SET IDCOMPROBANTE = '000500000009X' WHERE TC = 'FC' AND IDCOMPROBANTE = ?").arg(tabla),
                     {id});
    c().Ejecutar("UPDATE V_MV_CPTE SET LETRA = 'X', CODCPTEAFIP = NULL WHERE TC = 'FC' AND IDCOMPROBANTE = '000500000009X'");
    dialogos->mostrados.clear();
    QString leido;
    EXPECT_TRUE(QrImpreso(qt, "FC", "000500000009X", leido).isEmpty()) << leido.toStdString();
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto,
              QString::fromUtf8("AFIP no tiene código de comprobante para FC 0005-00000009 X: se imprime sin el código "
                                "QR de AFIP y sin su CAE."));
    const QString sinTipo = TextoPdf(qt.ArchivoPdf);
    EXPECT_FALSE(sinTipo.contains("74512369875417")) << sinTipo.toStdString();
    EXPECT_FALSE(sinTipo.contains("Comprobante Autorizado")) << sinTipo.toStdString();

    // The same voucher as a ticket-invoice A with its CAE: type 81 on the QR and the page.
    for (const char* tabla : {"V_MV_CPTE", "V_MV_CPTEINSUMOS", "V_MV_CPTE_ELECTRONICOS"})
        c().Ejecutar(QString("UPDATE %1 SET TC = 'TKFC', IDCOMPROBANTE = ? WHERE TC = 'FC' AND IDCOMPROBANTE = "
                             "'000500000009X'").arg(tabla),
                     {id});
    c().Ejecutar("UPDATE V_MV_CPTE SET LETRA = 'A' WHERE TC = 'TKFC' AND IDCOMPROBANTE = ?", {id});
    dialogos->mostrados.clear();
    const QJsonObject tique = QrImpreso(qt, "TKFC", id, leido);
    ASSERT_FALSE(tique.isEmpty()) << leido.toStdString();
    EXPECT_EQ(tique["tipoCmp"].toInt(), 81);
    EXPECT_EQ(tique["codAut"].toVariant().toLongLong(), 74512369875417LL);
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    const QString pagina = TextoPdf(qt.ArchivoPdf).simplified();
    EXPECT_TRUE(pagina.contains(QString::fromUtf8("CAE N°: 74512369875417"))) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("COD. 081")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("TIQUE FACTURA")) << pagina.toStdString();
}

// A header discount: the breakdown prints it, nets each rate after it and
// carries the stored VAT, so the page adds up to the voucher's total and its
// lines less the discount make its net.
TEST_P(ImprimirComprobante_, ElDescuentoDelEncabezadoEntraEnElDesglose) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    const QString id = "000500000009A";
    struct Renglon {
        const char* articulo;
        int cantidad, precio;
        double alicuota;
    };
    struct Caso {
        const char* titulo;
        QList<Renglon> renglones;
        double neto, iva, total;
        QStringList esperados;
        double recargo = 0; // the VAT surcharge of an unregistered buyer
    };
    const QList<Caso> casos = {
        {"40.000 al 21 y 10.000 exento, 10 % menos", {{"103", 1, 40000, 21}, {"112", 1, 10000, 0}}, 45000, 7560, 52560,
         {"Descuento 10,00% -5.000,00", "No gravado 0,00% 9.000,00", "Neto gravado 21,00% 36.000,00",
          "IVA 21,00% 7.560,00", "TOTAL $ 52.560,00"}},
        {"10 x 1.000 al 21 y 5 x 2.000 exento, 10 % menos", {{"103", 10, 1000, 21}, {"112", 5, 2000, 0}}, 18000, 1890, 19890,
         {"Descuento 10,00% -2.000,00", "No gravado 0,00% 9.000,00", "Neto gravado 21,00% 9.000,00",
          "IVA 21,00% 1.890,00", "TOTAL $ 19.890,00"}},
        {"40.000 al 21 con recargo de 10,5", {{"103", 1, 40000, 21}}, 40000, 8400, 52600,
         {"Neto gravado 21,00% 40.000,00", "IVA 21,00% 8.400,00", "IVA Recargo 4.200,00", "TOTAL $ 52.600,00"}, 4200},
    };
    MotorReportesQt& qt = InstalarMotorReportesQt();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.titulo);
        c().Ejecutar("DELETE FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' AND IDCOMPROBANTE = ?", {id});
        Moneda lineas;
        for (const Renglon& r : k.renglones) {
            const int total = r.cantidad * r.precio;
            lineas += Moneda::DesdeEntero(total);
            c().Ejecutar("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, IDUNIDAD, "
                         "CANTIDAD, IMPORTE, IMPORTE_S_IVA, ALICIVA, TOTAL, PORCDTO, IMPUESTOS) "
                         "VALUES ('FC', ?, '0', ?, ?, 'UN', ?, ?, ?, ?, ?, 0, 0)",
                         {id, r.articulo, QString("Articulo %1").arg(r.articulo), r.cantidad, r.precio, r.precio,
                          r.alicuota, total});
        }
        const Moneda descuento = lineas - Moneda::DesdeDouble(k.neto, Redondeo::MitadPar);
        c().Ejecutar("UPDATE V_MV_CPTE SET IMPORTE = ?, IMPORTE_S_IVA = ?, PORCDESCUENTO1 = 10, IMPDESCUENTO1 = ?, "
                     "ALICIVA = 21, IMPORTEIVA = ?, ALICIVA2 = 0, IMPORTEIVA2 = 0, ALICIVAREC = ?, IMPORTEIVAREC = ? "
                     "WHERE TC = 'FC' AND IDCOMPROBANTE = ?",
                     {k.total, k.neto, QVariant::fromValue(descuento), k.iva, k.recargo ? 10.5 : 0.0, k.recargo, id});
        const QString texto = TextoImpreso(qt, "FC", id);
        const Desglose d = LeerDesglose(texto);
        EXPECT_EQ(d.total, Moneda::DesdeDouble(k.total, Redondeo::MitadPar)) << texto.toStdString();
        EXPECT_EQ(d.suma, d.total) << texto.toStdString();
        EXPECT_EQ(d.descuento, -descuento) << texto.toStdString();
        EXPECT_EQ(d.cuerpo + d.descuento, d.neto) << texto.toStdString();
        const QString llano = texto.simplified();
        for (const QString& e : k.esperados) EXPECT_TRUE(llano.contains(e)) << e.toStdString() << "\n" << texto.toStdString();
    }
}

// Salesman 5's route of the demo as its customers get it printed: each
// voucher's QR carries its own currency's code and rate, its type's code and
// its total in that currency; the page prints the same code and its name, its
// total named by its currency (never "TOTAL $" beside dollars or euros), and
// its breakdown adds up to that total, the header discount included.
TEST_P(ImprimirComprobante_, LosComprobantesDelRepartoEnOtrasMonedasSeImprimenConSuQr) {
    if (SinLectorQr() || QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "falta zbarimg (zbar-tools), pdftoppm o pdftotext (poppler-utils)";
    DemoBD::CargarDivisas(c(), dia);
    struct Caso {
        QString tc, id;
        QString moneda;
        double ctz;
        int tipoCmp, tipoDocRec;
        qlonglong nroDocRec;
        double importe;
        QString titulo, total;
        int renglones; // of the breakdown
        QStringList esperados;
    };
    const QList<Caso> casos = {
        {"FC", "000600000001A", "DOL", 1475.5, 1, 80, 30712345019LL, 121, "FACTURA",
         "TOTAL DOLARES ESTADOUNIDENSES 121,00", 2,
         {"Neto gravado 21,00% 100,00", "IVA 21,00% 21,00", "Su pago: CAJA PESOS $ 178.535,50"}},
        {"ND", "000600000002A", "DOL", 1475.5, 2, 80, 30712345019LL, 12.1, "NOTA DE DEBITO",
         "TOTAL DOLARES ESTADOUNIDENSES 12,10", 2,
         {"Intereses por pago fuera de termino de la factura A 0006-00000001", "IVA 21,00% 2,10"}},
        {"NC", "000600000003A", "DOL", 1475.5, 3, 80, 30712345019LL, 60.5, "NOTA DE CREDITO",
         "TOTAL DOLARES ESTADOUNIDENSES 60,50", 2, {"Neto gravado 21,00% 50,00", "IVA 21,00% 10,50"}},
        {"FC", "000600000004A", "060", 1710.25, 1, 80, 30708765437LL, 242, "FACTURA", "TOTAL EUROS 242,00", 2,
         {"Neto gravado 21,00% 200,00", "IVA 21,00% 42,00", "Su pago: CAJA PESOS $ 200.000,00"}},
        {"NC", "000600000006A", "060", 1710.25, 3, 80, 30708765437LL, 48.4, "NOTA DE CREDITO", "TOTAL EUROS 48,40", 2,
         {"Neto gravado 21,00% 40,00", "IVA 21,00% 8,40"}},
        {"FC", "000600000007A", "PES", 1, 201, 80, 33701122335LL, 1210000, "FACTURA DE CREDITO ELECTRONICA MiPyMEs (FCE)",
         "TOTAL $ 1.210.000,00", 2, {"Neto gravado 21,00% 1.000.000,00", "IVA 21,00% 210.000,00"}},
        {"FC", "000600000008A", "PES", 1, 1, 80, 33701122335LL, 52560, "FACTURA", "TOTAL $ 52.560,00", 4,
         {"Descuento 10,00% -5.000,00", "No gravado 0,00% 9.000,00", "Neto gravado 21,00% 36.000,00",
          "IVA 21,00% 7.560,00"}},
        {"TKFC", "000600000009B", "PES", 1, 82, 96, 29876543LL, 30250, "TIQUE FACTURA", "TOTAL $ 30.250,00", -1, {}},
    };
    MotorReportesQt& qt = InstalarMotorReportesQt();
    for (const Caso& k : casos) {
        SCOPED_TRACE((k.tc + " " + k.id).toStdString());
        QString leido;
        const QJsonObject qr = QrImpreso(qt, k.tc, k.id, leido);
        ASSERT_FALSE(qr.isEmpty()) << leido.toStdString();
        EXPECT_EQ(qr["moneda"].toString(), k.moneda);
        EXPECT_DOUBLE_EQ(qr["ctz"].toDouble(), k.ctz);
        EXPECT_EQ(qr["tipoCmp"].toInt(), k.tipoCmp);
        EXPECT_DOUBLE_EQ(qr["importe"].toDouble(), k.importe);
        EXPECT_EQ(qr["ptoVta"].toInt(), 6);
        EXPECT_EQ(qr["nroCmp"].toInt(), k.id.mid(4, 8).toInt());
        EXPECT_EQ(qr["fecha"].toString(), dia.toString("yyyy-MM-dd"));
        EXPECT_EQ(qr["tipoDocRec"].toInt(), k.tipoDocRec);
        EXPECT_EQ(qr["nroDocRec"].toVariant().toLongLong(), k.nroDocRec);
        const QString cae = "745123698755" + k.id.mid(10, 2);
        EXPECT_EQ(qr["codAut"].toVariant().toLongLong(), cae.toLongLong());

        const QString texto = TextoPdf(qt.ArchivoPdf);
        const QString llano = texto.simplified();
        EXPECT_TRUE(llano.contains(QString("COD. %1").arg(k.tipoCmp, 3, 10, QChar('0')))) << texto.toStdString();
        EXPECT_TRUE(llano.contains(k.titulo)) << texto.toStdString();
        EXPECT_TRUE(llano.contains(k.total)) << texto.toStdString();
        EXPECT_TRUE(llano.contains(QString::fromUtf8("CAE N°: ") + cae)) << texto.toStdString();
        if (k.moneda != "PES") {
            EXPECT_FALSE(llano.contains("TOTAL $")) << texto.toStdString();
        }
        if (k.renglones >= 0) {
            const Desglose d = LeerDesglose(texto);
            EXPECT_EQ(d.total, Impreso(k.total.section(' ', -1))) << texto.toStdString();
            EXPECT_EQ(d.renglones, k.renglones) << texto.toStdString();
            EXPECT_EQ(d.suma, d.total) << texto.toStdString();
            EXPECT_EQ(d.cuerpo + d.descuento, d.neto) << texto.toStdString();
        }
        for (const QString& e : k.esperados) EXPECT_TRUE(llano.contains(e)) << e.toStdString() << "\n" << texto.toStdString();
    }
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    InstalarMotorReportes(nullptr);
}
