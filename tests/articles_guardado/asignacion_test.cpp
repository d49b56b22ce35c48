#include "asignacion_codigo.h"
#include "codigos_articulo.h"

#include "base_prueba.h"
#include "conexiondatos.h"
#include "utilidades.h"

#include <gtest/gtest.h>

using Utilidades::FormatoCodigo;

class AsignacionPrueba : public BasePrueba {
protected:
    void Articulo(const QString& codigoAlmacenado, const QString& barra = QString()) {
        c().Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CODIGOBARRA) VALUES (?, 'x', ?)",
                     {codigoAlmacenado, barra.isEmpty() ? QVariant() : QVariant(barra)});
    }
    QString Nuevo() {
        Transaccion t(c());
        CodigosArticulo::BloquearCodigos(c(), "V_MA_ARTICULOS");
        const QString r = CodigosArticulo::NuevoCodigoArticulo(c(), [this](const QString& p) { pasos << p; });
        t.Confirmar();
        return r;
    }
    QStringList pasos;
};

TEST_P(AsignacionPrueba, CasosDeCodigoNuevo) {
    struct Caso {
        const char* nombre;
        QStringList almacenados; // stored forms
        QString esperado;        // trimmed
    };
    QStringList uno41;
    for (int i = 1; i <= 41; ++i) uno41 << FormatoCodigo(QString::number(i), 25);
    const Caso casos[] = {
        {"sin codigos numericos", {}, "1"},
        {"solo codigos con letras", {"ABC"}, "1"},
        {"del 1 al 41", uno41, "42"},
        {"ceros a la izquierda conservan el ancho", {FormatoCodigo("0099", 25)}, "0100"},
        {"un codigo con e no cuenta", {FormatoCodigo("5", 25), QString(20, ' ') + "1e+10"}, "6"},
        {"el mayor es numerico, no de texto", {FormatoCodigo("9", 25), FormatoCodigo("10", 25)}, "11"},
        // 42 is stored without its blanks: the first gap of the numbering is taken.
        {"42 guardado sin blancos toma el hueco",
         {FormatoCodigo("2", 25), FormatoCodigo("3", 25), FormatoCodigo("5", 25), FormatoCodigo("41", 25), "42"},
         "4"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        c().Ejecutar("DELETE FROM V_MA_ARTICULOS");
        for (const QString& a : caso.almacenados) Articulo(a);
        EXPECT_EQ(Nuevo(), FormatoCodigo(caso.esperado, 25));
    }
}

TEST_P(AsignacionPrueba, SinHuecoTomaElPrimeroQueNoRespondeAUnArticulo) {
    // 2..4 without gap, and 5 written without blanks: 5 follows the walk and
    // so does the highest numeric code + 1, but an article answers to it.
    for (const char* n : {"2", "3", "4"}) Articulo(FormatoCodigo(n, 25));
    Articulo("5");
    EXPECT_EQ(CodigosArticulo::BuscaCodigoLibre(c(), "5"), "6");
    Articulo("6");
    EXPECT_EQ(CodigosArticulo::BuscaCodigoLibre(c(), "5"), "7");
    // A barcode answers as well.
    c().Ejecutar("DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO IN ('5', '6')");
    Articulo("ZZ", FormatoCodigo("5", 25));
    EXPECT_EQ(CodigosArticulo::BuscaCodigoLibre(c(), "9"), "6");
    // ... stored as typed too, as older rows and other programs hold it.
    Articulo("YY", "6");
    EXPECT_EQ(CodigosArticulo::BuscaCodigoLibre(c(), "9"), "7");
    c().Ejecutar("DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO = 'YY'");
    // The whole allocation: 5 is taken without blanks, so 6 is stored.
    c().Ejecutar("DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO = 'ZZ'");
    Articulo(FormatoCodigo("1", 25));
    Articulo("5");
    EXPECT_EQ(Nuevo(), FormatoCodigo("6", 25));
}

RENDALIA_EN_AMBOS_MOTORES(AsignacionPrueba);
