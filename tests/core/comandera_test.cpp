/*
 * Checks the kitchen printer settings kept as fixed-length records: one test converts a record to
 * bytes and back, the other searches a file of them. The fixture points RENDALIA_DATOS at a
 * temporary folder and builds this machine's PC|user key, which decides the records a search may
 * match.
 */
#include "comandera.h"
#include "infosistema.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class Comandera : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("RENDALIA_DATOS", dir.path().toLocal8Bit());
        propio = InfoSistema::NombrePC() + "|" + InfoSistema::UsuarioWindows();
    }
    void TearDown() override { qunsetenv("RENDALIA_DATOS"); }
    ConfigComandera Registro(const QString& pc, const QString& impresora, const QString& puerto) {
        ConfigComandera c;
        c.PcUsuario = pc;
        c.Impresora = impresora;
        c.Puerto = puerto;
        c.ImprimeEncabezado = "s";
        c.Encabezado = QString::fromUtf8("Cocina Año");
        c.Pie = "Gracias";
        return c;
    }
    // Replaces the whole file; closing it on return flushes the bytes before a search reads them.
    void Escribir(const QByteArray& datos) {
        QFile f(RutaComanderas());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
    }
    QTemporaryDir dir;
    QString propio;
};

TEST_F(Comandera, RegistroDeLargoFijo) {
    const ConfigComandera c = Registro(propio, "COCINA", "COM3");
    const QByteArray r = c.ARegistro();
    ASSERT_EQ(r.size(), 910);
    EXPECT_EQ(r.mid(254, 6), QByteArray("COCINA"));
    EXPECT_EQ(r.mid(404, 5), QByteArray("COM3 "));
    EXPECT_EQ(r.at(411), 's');
    // Ten Latin-1 bytes plus one padding space; in UTF-8 the ñ would take two.
    EXPECT_EQ(r.mid(412, 11), QByteArray("Cocina A\xF1o", 10) + ' ') << "one byte per character";
    const ConfigComandera l = ConfigComandera::DeRegistro(r);
    EXPECT_EQ(l.Encabezado, c.Encabezado);
    EXPECT_EQ(l.NumeroPuerto(), "3");
    EXPECT_TRUE(ConfigComandera::Si(l.ImprimeEncabezado));
    EXPECT_FALSE(ConfigComandera::Si(l.ImprimePie));
}

TEST_F(Comandera, Busqueda) {
    bool hallada = false;
    ExisteComandera(hallada, "");
    EXPECT_FALSE(hallada);
    EXPECT_TRUE(QFile::exists(RutaComanderas())) << "created empty when missing";

    // Own records differ in case to show the key ignores it; the 90 trailing bytes are less than a
    // 910-byte record.
    Escribir(Registro("OTRA|PC", "COCINA", "COM1").ARegistro() + Registro(propio.toLower(), "", "COM2").ARegistro() +
             Registro(propio.toUpper(), "Cocina", "COM3").ARegistro() + Registro(propio, "BARRA", "COM4").ARegistro() +
             QByteArray(90, 'x'));
    struct Caso { const char* impresora; bool hallada; const char* puerto; };
    // An empty name skips COM2, whose printer is blank, and takes COM3; PATIO matches nothing, so
    // COM4 stays loaded although hallada is false.
    for (const Caso& caso : {Caso{"", true, "COM3"}, Caso{"barra", true, "COM4"}, Caso{"PATIO", false, "COM4"}}) {
        SCOPED_TRACE(caso.impresora);
        hallada = false;
        ExisteComandera(hallada, caso.impresora);
        EXPECT_EQ(hallada, caso.hallada);
        EXPECT_EQ(gComandera().Puerto, QString(caso.puerto)) << "after a miss: the file's last whole record";
    }
}
