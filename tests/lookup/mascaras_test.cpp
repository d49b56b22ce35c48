// Byte layout of the query-mask file and of the column-widths file.
#include "anchos_consulta.h"
#include "lib_clscons3.h"
#include "mascaras_consultas.h"
#include "conexiondatos.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Opened without text translation, so the CR LF pairs arrive as stored. A file that cannot be
// opened reads as empty.
QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
}

// Each test gets its own temporary folder, deleted with the fixture. The environment variable and
// the global path outlive the test, so SetUp sets both again every time.
class ArchivoMascaras : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The "datos" folder is only named here, not created.
        qputenv("RENDALIA_DATOS", dir.filePath("datos").toLocal8Bit());
        ruta = dir.filePath("consultas.kzd");
        // CreaMascarasConsultas and MascaraConsultaTropa take no path, so they are pointed at the
        // test's file through this global.
        gConsulta().gRutaMascaraConsultas = ruta;
    }
    QTemporaryDir dir;
    QString ruta;
};

// A record is 100 bytes of title, 100 of table name, two blocks of 500 and CR LF, 1202 in all.
// Eleven of them make 13222, and fields are padded with blanks, not zeros.
TEST_F(ArchivoMascaras, CreadoConLasOnceMascaras) {
    CreaMascarasConsultas();
    const QByteArray b = Leer(ruta);
    ASSERT_EQ(b.size(), 13222);
    EXPECT_EQ(b.left(100), QByteArray("ARTICULOS").leftJustified(100, ' '));
    EXPECT_EQ(b.mid(100, 100), QByteArray("V_MA_ARTICULOS").leftJustified(100, ' '));
    EXPECT_EQ(b.mid(200, 500), QByteArray("|DESCRIPCION|IDARTICULO|").leftJustified(500, ' '));
    EXPECT_EQ(b.mid(700, 500), QByteArray(500, ' '));
    // Record k ends at k * 1202, so its CR LF sits two bytes earlier: at 1200 for the first.
    for (int k = 1; k <= 11; ++k) EXPECT_EQ(b.mid(k * 1202 - 2, 2), QByteArray("\r\n")) << k;
    // Table name of the ninth record, kept in mixed case as written.
    EXPECT_EQ(b.mid(8 * 1202 + 100, 11), QByteArray("V_TA_Tareas"));
}

// Letter case and outer blanks in the name are ignored. An unknown table and a missing file both
// give no value instead of an error.
TEST_F(ArchivoMascaras, BuscaSinDistinguirMayusculas) {
    CreaMascarasConsultas();
    for (const char* t : {"V_TA_Tareas", "V_TA_TAREAS", "v_ta_tareas", "  v_ta_tareas "}) {
        SCOPED_TRACE(t);
        const auto m = MascarasConsultas::Buscar(ruta, t);
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->Titulo.trimmed(), "TAREAS");
        EXPECT_TRUE(m->Campos.trimmed().startsWith("|Descripcion|"));
    }
    EXPECT_FALSE(MascarasConsultas::Buscar(ruta, "V_TA_OTRA").has_value());
    EXPECT_FALSE(MascarasConsultas::Buscar(dir.filePath("no_hay.kzd"), "V_TA_Tareas").has_value());
}

TEST_F(ArchivoMascaras, AgregarPisaElRegistroIncompleto) {
    CreaMascarasConsultas();
    {
        // The inner block closes the file, so the stray bytes are on disk before Agregar opens it.
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(500, 'x'));
    }
    // The 500 stray bytes leave 13722, which is no multiple of 1202. The new record starts at
    // 13222, over them; appended after them, it would be out of step with the record size.
    MascarasConsultas::Agregar(ruta, {"T", "V_NUEVA", "|A|B|", ""});
    const QByteArray b = Leer(ruta);
    ASSERT_EQ(b.size(), 12 * 1202);
    EXPECT_EQ(b.mid(11 * 1202 + 100, 7), QByteArray("V_NUEVA"));
}

TEST_F(ArchivoMascaras, RellenoDeCerosEnLaTabla) {
    QByteArray registro = MascaraConsulta{"X", "V_CERO", "|A|B|", ""}.Registro();
    // V_CERO takes bytes 100 to 105. The rest of the table field is filled with 0xFF at even
    // positions and zero at odd ones, and the name must still be found.
    for (int i = 106; i < 200; ++i) registro[i] = (i % 2) ? '\0' : char(0xFF);
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(registro);
    // Closed first, so that buffered bytes reach the file before the search reads it.
    f.close();
    EXPECT_TRUE(MascarasConsultas::Buscar(ruta, "v_cero").has_value());
}

// The two troop names each add one record after the eleven defaults, and "OTRA" adds none, which
// gives 13. The widths are then found under the name in lower case.
TEST_F(ArchivoMascaras, MascarasDeTropa) {
    CreaMascarasConsultas();
    MascaraConsultaTropa("V_MV_TROPA");
    MascaraConsultaTropa("V_MV_TROPA_STOCK");
    MascaraConsultaTropa("OTRA");
    const QByteArray b = Leer(ruta);
    ASSERT_EQ(b.size(), 13 * 1202);
    EXPECT_EQ(b.mid(11 * 1202, 100).trimmed(), "TROPA");
    EXPECT_EQ(b.mid(11 * 1202 + 100, 100).trimmed(), "V_MV_TROPA");
    EXPECT_EQ(b.mid(12 * 1202 + 100, 100).trimmed(), "V_MV_TROPA_STOCK");
    const QList<double> anchos = AnchosConsulta::Leer("v_mv_tropa");
    ASSERT_EQ(anchos.size(), 7);
    EXPECT_DOUBLE_EQ(anchos[0], 1529.188);
}

TEST_F(ArchivoMascaras, CarpetaQueNoSePuedeEscribirDiceElMotivo) {
    // A data folder under a file cannot be created, not even by root.
    qputenv("RENDALIA_DATOS", "/dev/null/rendalia");
    ConexionDatos sinConectar;
    // An empty text means success, as the look-up fixture relies on, so a failure has to come back
    // as its reason.
    const QString error = PreparaConsultas(sinConectar);
    EXPECT_FALSE(error.isEmpty());
    // The failure does not turn the use of masks off.
    EXPECT_TRUE(gConsulta().gUsarMascarasConsultas);
    EXPECT_FALSE(QFile::exists(gConsulta().gRutaMascaraConsultas));
}

// The third save matches TABLA_B without regard to case, replaces its line and takes over the new
// spelling, leaving TABLA_A alone. Each width ends in a bar, and "4,5" is read as 4.5.
TEST_F(ArchivoMascaras, AnchosReemplazanSoloSuTabla) {
    ASSERT_TRUE(AnchosConsulta::Grabar("TABLA_A", "100|200|"));
    ASSERT_TRUE(AnchosConsulta::Grabar("TABLA_B", "1|2|3|"));
    ASSERT_TRUE(AnchosConsulta::Grabar("tabla_b", "4,5|6|"));
    const QByteArray b = Leer(AnchosConsulta::Ruta());
    EXPECT_EQ(b, QByteArray("\"TABLA_A\",\"100|200|\"\r\n\"tabla_b\",\"4,5|6|\"\r\n"));
    EXPECT_EQ(AnchosConsulta::Leer("TABLA_B"), (QList<double>{4.5, 6}));
    // The work copy must not remain after a successful save.
    EXPECT_FALSE(QFile::exists(dir.filePath("datos/CONSULTASLEN.AUX")));
}

// Lines of one table apply in file order; a line shorter than the list's
// columns ends the reading. Every save rewrites the file, unchanged widths too.
TEST_F(ArchivoMascaras, AnchosEnOrdenYCadaGrabacionReescribe) {
    // This save creates the data folder, which the direct open below could not do.
    ASSERT_TRUE(AnchosConsulta::Grabar("OTRA", "9|"));
    {
        QFile f(AnchosConsulta::Ruta());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("\"TABLA\",\"1|2|\"\r\n\"TABLA\",\"5|6|7|\"\r\n");
    }
    // For two columns both lines are long enough: 1 and 2 are set, then overwritten by 5 and 6,
    // and the 7 is left out.
    EXPECT_EQ(AnchosConsulta::Aplicadas("tabla", 2), (QList<double>{5, 6}));
    // For three columns the first line is too short. Its 1 and 2 are applied, reading ends there
    // and the second line is never reached.
    EXPECT_EQ(AnchosConsulta::Aplicadas("tabla", 3), (QList<double>{1, 2}));
    EXPECT_TRUE(AnchosConsulta::Aplicadas("NINGUNA", 3).isEmpty());

    ASSERT_TRUE(AnchosConsulta::Grabar("TABLA", "5|6|7|"));
    // Saving leaves one line where the table had two.
    EXPECT_EQ(AnchosConsulta::Lineas("TABLA").size(), 1);
    // The work copy's name taken by a folder: the same widths are written
    // again, and that write fails.
    const QString aux = dir.filePath("datos/CONSULTASLEN.AUX");
    ASSERT_TRUE(QDir().mkpath(aux));
    EXPECT_FALSE(AnchosConsulta::Grabar("TABLA", "5|6|7|"));
    ASSERT_TRUE(QDir(aux).removeRecursively());
    // The failed save left the earlier file whole.
    EXPECT_EQ(AnchosConsulta::Leer("TABLA"), (QList<double>{5, 6, 7}));
}

// Both files are read once per change, not per opening: a file edited
// outside the program (or replaced, or removed) is read again.
TEST_F(ArchivoMascaras, ArchivosEditadosAfueraSeLeenDeNuevo) {
    MascarasConsultas::Crear(ruta);
    ASSERT_TRUE(MascarasConsultas::Buscar(ruta, "VT_CLIENTES").has_value());
    // A miss must not be remembered past a change of the file: the same name is found once the
    // file is replaced below.
    EXPECT_FALSE(MascarasConsultas::Buscar(ruta, "V_AFUERA").has_value());
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(MascaraConsulta{"AFUERA", "V_AFUERA", "|X|Y|", ""}.Registro());
    }
    EXPECT_TRUE(MascarasConsultas::Buscar(ruta, "V_AFUERA").has_value());
    // The old records must be gone too, not merged with the new ones.
    EXPECT_FALSE(MascarasConsultas::Buscar(ruta, "VT_CLIENTES").has_value());
    QFile::remove(ruta);
    EXPECT_FALSE(MascarasConsultas::Buscar(ruta, "V_AFUERA").has_value());

    ASSERT_TRUE(AnchosConsulta::Grabar("TABLA_A", "100|200|"));
    EXPECT_EQ(AnchosConsulta::Leer("TABLA_A"), (QList<double>{100, 200}));
    {
        QFile f(AnchosConsulta::Ruta());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("\"TABLA_A\",\"7|8|9|\"\r\n\"TABLA_C\",\"5|\"\r\n");
    }
    EXPECT_EQ(AnchosConsulta::Leer("tabla_a"), (QList<double>{7, 8, 9}));
    EXPECT_EQ(AnchosConsulta::Leer("TABLA_C"), (QList<double>{5}));
    // A save made after an outside edit must show up in the next read as well.
    ASSERT_TRUE(AnchosConsulta::Grabar("TABLA_C", "6|"));
    EXPECT_EQ(AnchosConsulta::Leer("TABLA_C"), (QList<double>{6}));
    QFile::remove(AnchosConsulta::Ruta());
    EXPECT_TRUE(AnchosConsulta::Leer("TABLA_A").isEmpty());
}
