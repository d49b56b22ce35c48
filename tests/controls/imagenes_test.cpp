// Image store: fitted sizes, path forms, stored names and the files written.
#include "carpetas.h"
#include "dialogos_guion.h"
#include "registro_errores.h"
#include "rt_imgthumbs.h"

#include <QDir>
#include <QRegularExpression>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Rt_ImgThumbs;

namespace {

// Checks the picture store in three layers: the size arithmetic, the path and name helpers, and
// the calls that copy a picture and draw its bitmaps on disk. The size and base-name cases are
// tables that need no folder. The other cases run in ImgArchivos, which points RENDALIA_DATOS at a
// temporary folder and installs scripted message boxes, so a case can compare the stored name, the
// files left behind and the messages shown. Source pictures are made in a second temporary folder,
// apart from the data.
struct CasoMedida {
    QSize imagen;
    QSize caja;
    QSize esperada;
};

// Each row is picture, box and expected size. The tighter of the two ratios rules: 750 x 1000 in
// 20 x 24 is held by its height, 24 / 1000, which gives 18 x 24. Fractions are rounded, so 3000 x
// 2000 in 100 x 120 gives 66.67 and then 67. The 10 x 10 rows show that a picture smaller than its
// box is not enlarged.
TEST(ImgMedidas, TamaniosAjustados) {
    const CasoMedida casos[] = {
        {{1000, 750}, {20, 24}, {20, 15}},     {{1000, 750}, {60, 80}, {60, 45}},
        {{1000, 750}, {100, 120}, {100, 75}},  {{1000, 750}, {200, 240}, {200, 150}},
        {{1000, 750}, {300, 360}, {300, 225}}, {{750, 1000}, {20, 24}, {18, 24}},
        {{750, 1000}, {60, 80}, {60, 80}},     {{750, 1000}, {100, 120}, {90, 120}},
        {{750, 1000}, {200, 240}, {180, 240}}, {{750, 1000}, {300, 360}, {270, 360}},
        {{750, 1000}, {1100, 950}, {712, 950}}, {{1024, 1024}, {20, 24}, {20, 20}},
        {{1024, 1024}, {1100, 950}, {950, 950}}, {{3000, 2000}, {20, 24}, {20, 13}},
        {{3000, 2000}, {100, 120}, {100, 67}}, {{10, 10}, {20, 24}, {10, 10}},
        {{10, 10}, {300, 360}, {10, 10}},      {{10, 10}, {1100, 950}, {10, 10}},
        // a side that would round to nothing keeps one pixel
        {{1, 1000}, {20, 24}, {1, 24}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QString("%1x%2 en %3x%4").arg(c.imagen.width()).arg(c.imagen.height())
                         .arg(c.caja.width()).arg(c.caja.height()).toStdString());
        EXPECT_EQ(MedidaMiniatura(c.imagen, c.caja), c.esperada);
    }
}

// AjustarMedidas keeps the fraction and MedidaMiniatura rounds it, an exact half going to the even
// neighbour. Half of 1425 is 712.5 and becomes 712, while half of 1427 is 713.5 and becomes 714;
// rounding halves up would give 713 for the first.
TEST(ImgMedidas, MitadesAlPar) {
    float w = 0, h = 0;
    AjustarMedidas(750, 1000, 1100, 950, w, h);
    EXPECT_FLOAT_EQ(w, 712.5f);
    AjustarMedidas(1427, 200, 1500, 100, w, h);
    EXPECT_FLOAT_EQ(w, 713.5f);
    EXPECT_EQ(MedidaMiniatura({1425, 200}, {1500, 100}), QSize(712, 100));
    EXPECT_EQ(MedidaMiniatura({1427, 200}, {1500, 100}), QSize(714, 100));
}

TEST(ImgMedidas, CajaSinMedidaSeRechazaSinColgarse) {
    for (QSize caja : {QSize(0, 24), QSize(20, 0), QSize(-5, 24), QSize(20, -1)}) {
        // Starting at -1 proves that the function writes the zeros itself; starting at 0 would
        // pass even if it left its outputs alone.
        float w = -1, h = -1;
        AjustarMedidas(1000, 750, caja.width(), caja.height(), w, h);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
        // QSize counts 0 x 0 as valid, so this asks for a negative side and not merely for the
        // zeros AjustarMedidas gives.
        EXPECT_FALSE(MedidaMiniatura({1000, 750}, caja).isValid());
    }
}

// GoogleTest builds a new fixture object for each case, so both folders start empty and no message
// is carried over from the case before. The folders are removed when the object is destroyed.
class ImgArchivos : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(datos.isValid());
        qputenv("RENDALIA_DATOS", datos.path().toUtf8());
        dialogos = std::make_shared<DialogosGuion>();
        InstalarDialogos(dialogos);
    }
    // The environment belongs to the whole process, so the variable must not outlive the temporary
    // folder it names.
    void TearDown() override {
        InstalarDialogos(nullptr);
        qunsetenv("RENDALIA_DATOS");
    }
    // Callers append to this directly, as in D() + "IMAGENES/", so they rely on the value ending
    // in a separator.
    QString D() const { return Carpetas::Datos(); }
    // A PNG picture of the given size outside the data folder.
    QString Foto(QSize medida, const QString& nombre = "p.png") {
        QImage img(medida, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        // Calls that keep the default name overwrite the same p.png; a case that needs two sources
        // at once has to name them.
        const QString ruta = fuera.path() + "/" + nombre;
        // An ASSERT cannot be used here, because it returns without a value and this function must
        // return a path.
        EXPECT_TRUE(img.save(ruta, "PNG"));
        return ruta;
    }
    // A file that cannot be opened gives an empty array, just like an empty file. Comparing two
    // results therefore means something only when one side is known to have content.
    static QByteArray Bytes(const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A missing file, or one not recognised as BMP, gives -1 x -1, so one comparison with an
    // expected size checks presence, format and size together.
    static QSize MedidaBmp(const QString& ruta) {
        QImageReader r(ruta);
        if (r.format() != "bmp") return QSize(-1, -1);
        return r.size();
    }
    QTemporaryDir datos, fuera;
    std::shared_ptr<DialogosGuion> dialogos;
};

// A relative path goes under the data folder with its backslashes turned, while a drive, server or
// rooted path keeps its own separators. A path that looks like a folder gains a closing separator.
// A dot inside a folder name is enough to prevent that, as in C:\Datos.2024\img, but the leading
// dot of .\img is not.
TEST_F(ImgArchivos, RutaAbsolutaCasos) {
    const struct { QString ruta, esperada; } casos[] = {
        {"ab", ""},
        {"IMAGENES", D() + "IMAGENES/"},
        {"IMAGENES\\", D() + "IMAGENES/"},
        {"fotos\\a.jpg", D() + "fotos/a.jpg"},
        {".\\img", D() + "./img/"},
        {"C:\\img", "C:\\img\\"},
        {"\\\\srv\\img", "\\\\srv\\img\\"},
        {"C:\\x\\a.jpg", "C:\\x\\a.jpg"},
        {"C:\\Datos.2024\\img", "C:\\Datos.2024\\img"},
        {"/srv/img", "/srv/img/"},
        {"/srv/img/a.jpg", "/srv/img/a.jpg"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ruta.toStdString());
        EXPECT_EQ(RutaAbsoluta(c.ruta), c.esperada);
    }
}

// A closing .jpg, .png, .gif or .bmp in lower case stays, a closing .jpeg is dropped, and other
// dots become underscores. The ending must match exactly: FOTO.JPG turns into FOTO_JPG, and the
// blank after "x.bmp " makes its dot change too.
TEST(ImgNombres, NombreBaseImagen) {
    const struct { QString nombre, esperado; } casos[] = {
        {"foto.jpg", "foto.jpg"}, {"mi.foto.png", "mi_foto.png"}, {"foto.jpeg", "foto"},
        {"123.45", "123_45"},     {"FOTO.JPG", "FOTO_JPG"},       {"a.b.gif", "a_b.gif"},
        {"x .bmp", "x .bmp"}, {"x.bmp ", "x_bmp "},      {"sinpunto", "sinpunto"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre.toStdString());
        EXPECT_EQ(NombreBaseImagen(c.nombre), c.esperado);
    }
}

TEST_F(ImgArchivos, NombresGuardadosYMiniaturas) {
    const QString png = Foto({1000, 750});
    // The number keeps a place for its sign: 2 adds "_ 2" with a blank, -1 adds "_-1" and 0 adds
    // nothing. With forzar the name ends in .jpg even for a PNG source, though the content is not
    // converted.
    const struct { qint16 numero; bool forzar; QString esperado; } casos[] = {
        {0, true, "IMAGENES\\123.jpg"},
        {0, false, "IMAGENES\\123.png"},
        {2, true, "IMAGENES\\123_ 2.jpg"},
        {-1, true, "IMAGENES\\123_-1.jpg"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado.toStdString());
        QString nombre;
        ASSERT_TRUE(GenerarMiniaturas("IMAGENES", png, " 123 ", c.numero, nombre, c.forzar));
        EXPECT_EQ(nombre, c.esperado);
        EXPECT_EQ(Bytes(D() + RutaLocal(nombre)), Bytes(png));   // bytes copied as they are
    }
    // These are the first five results of TamaniosAjustados; the index is also the number of the
    // thumbs folder.
    const QSize esperadas[] = {{20, 15}, {60, 45}, {100, 75}, {200, 150}, {300, 225}};
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(MedidaBmp(D() + "IMAGENES/thumbs" + QString::number(n) + "/123.bmp"), esperadas[n]) << n;
    EXPECT_TRUE(dialogos->mostrados.isEmpty());

    QString omitido;
    // Leaving out the last argument works like true, so the PNG is stored as 9.jpg.
    ASSERT_TRUE(GenerarMiniaturas("IMAGENES", png, "9", 0, omitido));
    EXPECT_EQ(omitido, "IMAGENES\\9.jpg");
}

TEST_F(ImgArchivos, MiniaturaDelEnvio) {
    QString nombre;
    // This call draws one bitmap in thumbs5, within the box given by the caller, and the name
    // keeps the source's .png. The height limits the picture: 750 x 0.95 is 712.5, rounded to the
    // even 712.
    ASSERT_TRUE(GenerarMiniatura("IMAGENES\\", Foto({750, 1000}), "20240110_101500", 0, nombre, 1100, 950));
    EXPECT_EQ(nombre, "IMAGENES\\20240110_101500.png");
    EXPECT_EQ(MedidaBmp(D() + "IMAGENES/thumbs5/20240110_101500.bmp"), QSize(712, 950));
    // the upload reads the file the viewer resolves
    EXPECT_TRUE(QFile::exists(RutaLocal(RutaAbsoluta("IMAGENES\\thumbs5\\20240110_101500.bmp"))));
}

TEST_F(ImgArchivos, MismoArchivoNoSeCopiaYRedibuja) {
    QString nombre;
    ASSERT_TRUE(GenerarMiniaturas("IMAGENES", Foto({100, 100}), "7", 0, nombre));
    // Removing one thumbnail first makes its return proof that the second call drew it again.
    QFile::remove(D() + "IMAGENES/thumbs2/7.bmp");
    // The source is the stored file itself, spelled with a backslash and other capitals. It has to
    // be recognised as IMAGENES/7.jpg, or the call would try to copy the file onto itself.
    ASSERT_TRUE(GenerarMiniaturas("IMAGENES", D() + "imagenes\\7.JPG", "7", 0, nombre));
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(MedidaBmp(D() + "IMAGENES/thumbs2/7.bmp"), QSize(100, 100));
}

TEST_F(ImgArchivos, CopiaFallidaAvisaYNoDibuja) {
    QString nombre;
    EXPECT_FALSE(GenerarMiniaturas("IMAGENES", "C:\\x.jpg", "123", 0, nombre));
    // The name is filled in even though the copy failed, and the message quotes the same name.
    EXPECT_EQ(nombre, "IMAGENES\\123.jpg");
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, "No se pudo cargar la imagen C:\\x.jpg\r\nen IMAGENES\\123.jpg");
    EXPECT_EQ(dialogos->mostrados[0].estilo, Estilo::SoloAceptar);
    EXPECT_FALSE(QFile::exists(D() + "IMAGENES/thumbs0/123.bmp"));

    // a folder whose parent is missing is not created: the copy fails
    dialogos->mostrados.clear();
    EXPECT_FALSE(GenerarMiniaturas("OTRAS\\FOTOS\\", Foto({10, 10}), "1", 0, nombre));
    EXPECT_FALSE(QDir(D() + "OTRAS").exists());
    EXPECT_EQ(dialogos->mostrados.size(), 1);
}

// The copy alone decides the result. Text under a .jpg name is copied and the call returns true;
// only the drawing is left out.
TEST_F(ImgArchivos, ImagenIlegibleQuedaCopiadaSinMiniatura) {
    const QString falsa = fuera.path() + "/roto.jpg";
    QFile f(falsa);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no es una imagen");
    // Closing writes out the buffered text, so the copy finds the whole content.
    f.close();
    QString nombre;
    EXPECT_TRUE(GenerarMiniaturas("IMAGENES", falsa, "5", 0, nombre));
    EXPECT_TRUE(QFile::exists(D() + "IMAGENES/5.jpg"));
    EXPECT_FALSE(QFile::exists(D() + "IMAGENES/thumbs0/5.bmp"));
}

// Skipped steps leave a line in the error log; the result stays as it was.
TEST_F(ImgArchivos, PasosOmitidosQuedanEnElRegistro) {
    QTemporaryDir registro;
    const QByteArray previo = qgetenv("TMPDIR");
    qputenv("TMPDIR", registro.path().toUtf8());
    // The log path is taken while TMPDIR points at the empty folder, and kept, because the
    // variable is put back before the log is read.
    const QString ruta = RutaLogErrores();
    const QString falsa = fuera.path() + "/roto.bmp";
    QFile f(falsa);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BM no es un bitmap");
    f.close();
    QString nombre;
    EXPECT_TRUE(GenerarMiniaturas("IMAGENES", falsa, "6", 0, nombre));
    // A box with width 0 stops the drawing but not the copy, so the call still returns true.
    EXPECT_TRUE(GenerarMiniatura("IMAGENES\\", Foto({50, 50}), "6", 0, nombre, 0, 950));
    EXPECT_FALSE(QFile::exists(D() + "IMAGENES/thumbs5/6.bmp"));
    // A null array means the variable was not set before, so it is removed instead of being left
    // empty.
    if (previo.isNull()) qunsetenv("TMPDIR"); else qputenv("TMPDIR", previo);
    const QString log = QString::fromUtf8(Bytes(ruta));
    EXPECT_TRUE(log.contains("No se pudo leer la imagen")) << log.toStdString();
    EXPECT_TRUE(log.contains(QString::fromUtf8("Medidas de miniatura no válidas 0 x 950"))) << log.toStdString();
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

TEST_F(ImgArchivos, CarpetaAbsolutaSeCreaDondeSeUsa) {
    const QString abs = fuera.path() + "/fotos";
    QString nombre;
    ASSERT_TRUE(GenerarMiniaturas(abs, Foto({40, 40}), "8", 0, nombre));
    // With an absolute folder the stored name is the full path with slashes, unlike the
    // "IMAGENES\\8.jpg" form of a relative one.
    EXPECT_EQ(nombre, abs + "/8.jpg");
    EXPECT_TRUE(QFile::exists(abs + "/8.jpg"));
    EXPECT_EQ(MedidaBmp(abs + "/thumbs4/8.bmp"), QSize(40, 40));
}

TEST_F(ImgArchivos, ClaveHostilSeRechaza) {
    const QString png = Foto({10, 10});
    // The key becomes part of a file name, so a separator or ".." in it could lead to another
    // folder.
    for (const QString clave : {"../fuera", "a/b", "a\\b", ".."}) {
        SCOPED_TRACE(clave.toStdString());
        dialogos->mostrados.clear();
        // The old value shows that a refused key empties the name and does not just leave it
        // untouched.
        QString nombre = "previo";
        EXPECT_FALSE(GenerarMiniaturas("IMAGENES", png, clave, 0, nombre));
        EXPECT_FALSE(GenerarMiniatura("IMAGENES\\", png, clave, 0, nombre, 100, 100));
        EXPECT_TRUE(nombre.isEmpty());
        EXPECT_EQ(dialogos->mostrados.size(), 2);
    }
    // This is where the key ../fuera would have landed, starting from IMAGENES.
    EXPECT_FALSE(QFile::exists(D() + "fuera.jpg"));
    EXPECT_FALSE(QDir(D() + "IMAGENES/a").exists());
}

// Prepared files have hidden names until placed; placing keeps the stored
// names GenerarMiniaturas gives; a refused key or a dropped preparation
// leaves nothing; no case shows a message.
TEST_F(ImgArchivos, MiniaturasPendientesSeColocanOSeDescartan) {
    // Hidden files are listed too, in spite of the name. Paths are relative to IMAGENES and
    // sorted, so two lists can be compared directly.
    auto visibles = [&] {
        QStringList r;
        QDirIterator it(D() + "IMAGENES", QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) r << QDir(D() + "IMAGENES").relativeFilePath(it.next());
        r.sort();
        return r;
    };
    QString aviso;
    {
        MiniaturasPendientes p;
        ASSERT_TRUE(p.Preparar("IMAGENES", Foto({40, 30}), 0, true, aviso));
        // The pattern picks paths whose last part does not begin with a dot; an empty result means
        // that every prepared file is still hidden.
        EXPECT_EQ(visibles().filter(QRegularExpression("(^|/)[^.][^/]*$")), QStringList());
        // Six files are the copied picture and its five thumbnails.
        EXPECT_EQ(visibles().size(), 6);
        EXPECT_EQ(p.NombreGuardado(" 9 "), "IMAGENES\\9.jpg");
        ASSERT_TRUE(p.Colocar(" 9 ", aviso));
    }
    EXPECT_EQ(visibles(), (QStringList{"9.jpg", "thumbs0/9.bmp", "thumbs1/9.bmp", "thumbs2/9.bmp", "thumbs3/9.bmp",
                                       "thumbs4/9.bmp"}));
    EXPECT_EQ(MedidaBmp(D() + "IMAGENES/thumbs4/9.bmp"), QSize(40, 30));
    {
        MiniaturasPendientes p;
        ASSERT_TRUE(p.Preparar("IMAGENES", Foto({10, 10}, "otra.png"), 0, true, aviso));
        // The refused files go when p leaves this block, and the next block drops a preparation
        // without placing it. The count of six after both blocks shows that neither left anything.
        EXPECT_FALSE(p.Colocar("../fuera", aviso));
        EXPECT_EQ(aviso, "El código ../fuera no puede usarse como nombre de imagen");
    }
    {
        MiniaturasPendientes p;
        ASSERT_TRUE(p.Preparar("IMAGENES", Foto({10, 10}, "otra.png"), 0, true, aviso));
    }
    EXPECT_EQ(visibles().size(), 6);
    // Still 40 x 30, so the 10 x 10 pictures never replaced the one already placed.
    EXPECT_EQ(MedidaBmp(D() + "IMAGENES/thumbs4/9.bmp"), QSize(40, 30));
    MiniaturasPendientes p;
    EXPECT_FALSE(p.Preparar("IMAGENES", fuera.path() + "/no-existe.png", 0, true, aviso));
    EXPECT_TRUE(aviso.startsWith("No se pudo cargar la imagen ")) << aviso.toStdString();
    EXPECT_EQ(visibles().size(), 6);
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

TEST_F(ImgArchivos, BorrarImagenNumeroDos) {
    const QString png = Foto({30, 30});
    QString nombre;
    ASSERT_TRUE(GenerarMiniaturas("IMAGENES", png, "123", 2, nombre));
    ASSERT_TRUE(GenerarMiniaturas("IMAGENES", png, "123", 0, nombre));
    // A second file of the same key and number with another extension, to show that deletion is
    // not limited to .jpg.
    QFile::copy(png, D() + "IMAGENES/123_ 2.gif");
    QString envio;
    ASSERT_TRUE(GenerarMiniatura("IMAGENES\\", png, "123", 0, envio, 50, 50));
    // Deleting number 2 spares the main 123.jpg but takes the key's bitmaps in thumbs0 to thumbs4,
    // whose names carry no number. The one in thumbs5 stays.
    BorrarImagen("IMAGENES", "123", 2);
    EXPECT_FALSE(QFile::exists(D() + "IMAGENES/123_ 2.jpg"));
    EXPECT_FALSE(QFile::exists(D() + "IMAGENES/123_ 2.gif"));
    EXPECT_TRUE(QFile::exists(D() + "IMAGENES/123.jpg"));
    for (int n = 0; n < 5; ++n) EXPECT_FALSE(QFile::exists(D() + "IMAGENES/thumbs" + QString::number(n) + "/123.bmp"));
    EXPECT_TRUE(QFile::exists(D() + "IMAGENES/thumbs5/123.bmp"));
    // nothing to delete, or no folder: silent
    BorrarImagen("IMAGENES", "999", 0);
    BorrarImagen("NOEXISTE", "1", 0);
    BorrarImagen("IMAGENES", "../123", 0);
    EXPECT_TRUE(QFile::exists(D() + "IMAGENES/123.jpg"));
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

} // namespace
