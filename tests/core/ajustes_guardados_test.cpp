// A setting kept by the program: read from the INI file once, read again
// only after the program writes an INI file or the data folder changes;
// the environment still wins at every call.

#include "ajustes_guardados.h"
#include "archivoini.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void EscribirAMano(const QString& carpeta, const QByteArray& texto) {
    QFile f(carpeta + "/qt517kd.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto);
}

TEST(AjustesGuardados, UnaLecturaHastaQueElProgramaEscriba) {
    QTemporaryDir dir;
    const QByteArray antes = qgetenv("RENDALIA_DATOS");
    const QString a = dir.filePath("a"), b = dir.filePath("b");
    QDir().mkpath(a);
    QDir().mkpath(b);
    qunsetenv("RENDALIA_PRUEBA_GUARDADA");
    qputenv("RENDALIA_DATOS", a.toLocal8Bit());
    EscribirAMano(a, "[Rendalia]\nPRUEBA_GUARDADA=uno\n");
    EXPECT_EQ(Ajustes::ValorGuardado("PRUEBA_GUARDADA", "x"), "uno");
    // Changed behind the program's back: the kept value stands.
    EscribirAMano(a, "[Rendalia]\nPRUEBA_GUARDADA=dos\n");
    EXPECT_EQ(Ajustes::ValorGuardado("PRUEBA_GUARDADA", "x"), "uno");
    // Any write of the program reads it again.
    ASSERT_TRUE(ArchivoIni::EscribirValor("qt517kd.ini", "Otra", "CLAVE", "1"));
    EXPECT_EQ(Ajustes::ValorGuardado("PRUEBA_GUARDADA", "x"), "dos");
    ASSERT_TRUE(ArchivoIni::EscribirValor("qt517kd.ini", "Rendalia", "PRUEBA_GUARDADA", "tres"));
    EXPECT_EQ(Ajustes::ValorGuardado("PRUEBA_GUARDADA", "x"), "tres");
    // Another data folder, another file; another default, its own answer.
    qputenv("RENDALIA_DATOS", b.toLocal8Bit());
    EXPECT_EQ(Ajustes::ValorGuardado("PRUEBA_GUARDADA", "x"), "x");
    EXPECT_EQ(Ajustes::ValorGuardado("PRUEBA_GUARDADA", "y"), "y");
    // The environment wins at once, and stops winning at once.
    qputenv("RENDALIA_PRUEBA_GUARDADA", "entorno");
    EXPECT_EQ(Ajustes::ValorGuardado("PRUEBA_GUARDADA", "x"), "entorno");
    qunsetenv("RENDALIA_PRUEBA_GUARDADA");
    EXPECT_EQ(Ajustes::ValorGuardado("prueba_guardada", "x"), "x");
    if (antes.isNull()) qunsetenv("RENDALIA_DATOS");
    else qputenv("RENDALIA_DATOS", antes);
}

} // namespace
