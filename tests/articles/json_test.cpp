/*
 * Pins down how JSON::ParseJson reads good, broken and oversized text, and what its result holds
 * afterwards. Describir flattens a value tree into one string, so a table of input, expected
 * picture and exact error text covers most of the reader's leniency. Malformed input is expected
 * to keep whatever was read before the fault, with the errors carried in the same result. The
 * later tests bound nesting depth, steps, error text and heap use on very large replies, then
 * check indexing and the conversions of single values.
 */
#include "json.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <malloc.h>

namespace {

// A canonical picture of a value: {k:v,...}, [v,...], "text", numbers as
// read, true/false, null, and ~ for the empty value.
QString Describir(const JsonValor& v) {
    switch (v.tipo()) {
    case JsonValor::Tipo::Vacio: return "~";
    case JsonValor::Tipo::Nulo: return "null";
    case JsonValor::Tipo::Logico: return v.logico() ? "true" : "false";
    case JsonValor::Tipo::Numero: return v.numero().Texto();
    // The text goes in raw, without escaping, so quotes and newlines inside a value show up as
    // themselves in the expected pictures.
    case JsonValor::Tipo::Texto: return '"' + v.texto() + '"';
    case JsonValor::Tipo::Objeto: {
        QStringList partes;
        // Members come out in the order Keys() gives them, so the expected pictures depend on that
        // order too. Each member prints its own colon, which helps to tell a comma inside a key
        // from one between members.
        for (const auto& k : v.objeto()->Keys()) partes << k + ':' + Describir(v.objeto()->Item(k));
        return '{' + partes.join(',') + '}';
    }
    case JsonValor::Tipo::Lista: {
        QStringList partes;
        // Lists count from 1, so the loop runs up to and including Count(); starting at 0 would
        // make Item throw.
        for (int i = 1; i <= v.lista()->Count(); ++i) partes << Describir(v.lista()->Item(i));
        return '[' + partes.join(',') + ']';
    }
    }
    return {};
}

// Rows fill these fields by position, and the last three share a type, so swapping two of them
// would still compile and only show up as failing cases.
struct Caso {
    const char* nombre;
    QString texto;
    QString valor;     // Describir of the result; "~" when there is none
    QString errores;   // exact error text
};

// Line end that closes each collected error entry. The plain "Invalid JSON" of a text with no
// value at all comes without it.
const QString F = "\r\n";

TEST(Json, CasosDelLector) {
    // Positions in the messages count from 1: in {"a":nul, "b":1} the n is the sixth character.
    // After that bad null, a stays empty and reading resumes at the same spot, so nul, "b" becomes
    // a single key with its quotes and blank dropped. The picture {a:~,nul,b:1} therefore holds
    // two members, a and "nul,b", not three. The failed inner list further down leaves the key
    // "],b" in the same way.
    const QList<Caso> casos = {
        {"texto vacio", "", "~", "Invalid JSON"},
        {"empieza con letra", "hola", "~", "Invalid JSON"},
        {"blancos, parentesis y comentarios antes", " \r\n( // nota\n /* otra */ {\"a\":1})", "{a:1}", ""},
        {"objeto simple", "{\"a\":1}", "{a:1}", ""},
        {"comillas simples", "{'a':'x'}", "{a:\"x\"}", ""},
        {"clave sin comillas", "{a:'x'}", "{a:\"x\"}", ""},
        {"sin coma", "{\"a\":1 \"b\":2}", "{a:1,b:2}", ""},
        {"falta llave", "{\"a\":\"x\"", "{a:\"x\"}", "Missing '}': {\"a\":\"x\"" + F},
        {"lista cortada", "[1,2", "[1,~]", "Missing ']': [1,2" + F},
        {"clave repetida", "{\"a\":1,\"a\":2}", "{a:1}",
         "Esta clave ya está asociada con un elemento de esta colección: a" + F},
        {"blanco en clave con comillas", "{\"a b\":1}", "{ab:1}", ""},
        {"escape u", "{\"a\":\"\\u00e9\"}", "{a:\"é\"}", ""},
        {"escape desconocido", "{\"a\":\"\\x\"}", "{a:\"x\"}", ""},
        {"escapes", R"({"a":"\"\\\/\'\n\t"})", "{a:\"\"\\/'\n\t\"}", ""},
        {"escape u corto", "{\"a\":\"\\u4g__\"}", QString("{a:\"") + QChar(4) + "\"}", ""},
        {"null", "{\"a\":null}", "{a:null}", ""},
        {"nul malo", "{\"a\":nul, \"b\":1}", "{a:~,nul,b:1}",
         "Invalid null value at position 6 : nul, \"b\":1}" + F},
        {"sobra texto", "{\"a\":1}xyz", "{a:1}", ""},
        {"coma final en lista", "[1,]", "[1]", "No coinciden los tipos: ]" + F},
        {"mayusculas distinguen claves", "{\"a\":1,\"A\":2}", "{a:1,A:2}", ""},
        {"booleanos", "[true,false]", "[true,false]", ""},
        {"booleano malo en lista termina la lista", "[1,tru,2]", "[1]",
         "Invalid Boolean at position 4 : tru,2]" + F},
        {"null malo en lista termina la lista", "[nada]", "[]", "Invalid null value at position 2 : nada]" + F},
        {"punto decimal siempre", "[1234.5, -0.25, 1e3, .5]", "[1234.5,-0.25,1000,0.5]", ""},
        {"numero malo", "{\"a\":1-2}", "{}", "No coinciden los tipos: a" + F},
        {"numero demasiado grande", "[1e40]", "[]", "Desbordamiento: ]" + F},
        {"numero redondeado a 28 decimales", "[0.12345678901234567890123456789]",
         "[0.1234567890123456789012345679]", ""},
        {"cadena sin cerrar", "{\"a\":\"abc", "{a:\"abc\"}", "Missing '}': {\"a\":\"abc" + F},
        {"barra final", "[\"ab\\", "[\"ab\"]", "Missing ']': [\"ab\\" + F},
        {"clave con comillas sin dos puntos", "{\"a\" 1}", "{a:1}", "Invalid Key at position 6 : a" + F},
        {"anidados", "{\"d\":{\"p\":[{\"c\":\"x\"}]}}", "{d:{p:[{c:\"x\"}]}}", ""},
        {"falla interna solo corta la interna", "{\"a\":[1,],\"b\":2}", "{a:[1],],b:2}",
         "No coinciden los tipos: ],\"b\":2}" + F},
        {"comentario de bloque con asterisco", "/** x **/[1]", "[1]", ""},
        {"clave vacia", "{\"\":1}", "{:1}", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const ResultadoJson r = JSON::ParseJson(c.texto);
        EXPECT_EQ(Describir(r.valor), c.valor);
        EXPECT_EQ(r.errores, c.errores);
        // A text with errors still counts as having a result as long as some value was built; only
        // the empty value means none.
        EXPECT_EQ(r.HayResultado(), c.valor != "~");
    }
}

// Both results are kept alive and checked after the second parse, so errors leaking forward into
// buena or being wiped from mala would both be noticed.
TEST(Json, ElErrorEsDeCadaLecturaNoGlobal) {
    const auto mala = JSON::ParseJson("x");
    const auto buena = JSON::ParseJson("[1]");
    EXPECT_EQ(mala.errores, QString("Invalid JSON"));
    EXPECT_TRUE(buena.errores.isEmpty());
}

TEST(Json, NumerosConPuntoAunConLocaleArgentino) {
    const QLocale anterior;
    // This locale writes decimals with a comma and groups thousands with a dot, so a reader that
    // followed the default locale would misread 1234.5.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    const auto r = JSON::ParseJson("[1234.5]");
    // Restored before the assertions, because a failing ASSERT_TRUE leaves the function at once
    // and later tests would run under the changed locale.
    QLocale::setDefault(anterior);
    ASSERT_TRUE(r.HayResultado());
    EXPECT_EQ(r.valor.lista()->Item(1).ComoMoneda(), Moneda::DesdeTexto("1234.5"));
}

TEST(Json, ListaDesdeUno) {
    const auto r = JSON::ParseJson("[\"a\",\"b\"]");
    ASSERT_TRUE(r.valor.EsLista());
    EXPECT_EQ(r.valor.lista()->Item(1).texto(), QString("a"));
    EXPECT_EQ(r.valor.lista()->Item(2).texto(), QString("b"));
    // With two elements, 0 and 3 are the nearest indices outside each end; both must throw instead
    // of giving an empty value.
    EXPECT_THROW(r.valor.lista()->Item(0), ErrorConversionJson);
    EXPECT_THROW(r.valor.lista()->Item(3), ErrorConversionJson);
}

TEST(Json, AnidamientoProfundoTerminaSinDesbordarLaPila) {
    const QString texto = QString(100000, u'[') + QString(100000, u']');
    const auto r = JSON::ParseJson(texto);
    EXPECT_TRUE(r.HayResultado());
    EXPECT_TRUE(r.errores.contains("Demasiados niveles de anidamiento"));
}

// Replies made to hurt (a broken or hostile service): each is read in linear
// time, and the error text keeps a bounded number of short entries.
// n members with distinct keys whose values are the given bad word.
QString Miembros(int n, const QString& palabra) {
    // The closing brace is left to the caller, so a test can also send the object unfinished.
    // Miembros(2, "nul") gives "{a0:nul a1:nul ".
    QString t = "{";
    for (int i = 0; i < n; ++i) t += "a" + QString::number(i) + ":" + palabra + " ";
    return t;
}

TEST(Json, RespuestasHostilesSeLeenEnTiempoLinealConErroresAcotados) {
    struct Caso {
        const char* nombre;
        QString texto;
        int entradas;   // exact count, or -1: at most the cap and its closing line
    };
    const QList<Caso> casos = {
        // Each bad null leaves an entry and is then read as the next key.
        {"1,4 MB de miembros malos", Miembros(120000, "nul") + "}", -1},
        {"3,8 MB de miembros malos", Miembros(300000, "nul"), -1},
        {"booleanos malos", Miembros(120000, "tru") + "}", -1},
        // Past the depth cap the parse ends: one entry, not one per bracket.
        {"10 MB de corchetes", QString(10000000, u'['), 1},
        {"objetos y listas alternados", QString("{a:[").repeated(2000000), 1},
        {"clave enorme sin dos puntos", "{\"" + QString(3000000, u'k') + "\" x}", -1},
        // Many distinct keys: each is checked against the others in constant time.
        {"muchas claves distintas", [] {
             QString t = "{";
             for (int i = 0; i < 200000; ++i) t += "'k" + QString::number(i) + "':1,";
             return t + "'fin':1}";
         }(), 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto r = JSON::ParseJson(c.texto);
        EXPECT_TRUE(r.HayResultado());
        // The work is a few steps per character, whatever the shape.
        EXPECT_LE(r.pasos, 4 * c.texto.size()) << r.pasos << " steps for " << c.texto.size() << " characters";
        // Entries are counted by their line ends, since each entry closes with one.
        const int entradas = int(r.errores.count("\r\n"));
        if (c.entradas >= 0) {
            EXPECT_EQ(entradas, c.entradas) << r.errores.left(300).toStdString();
        } else {
            EXPECT_GE(entradas, 1);
            // Fifty entries plus the closing notice that the rest are omitted.
            EXPECT_LE(entradas, 51);
        }
        // Entries quote the text that follows the fault, so a cap on their number is not enough:
        // fifty uncut quotes from a reply of over a million characters would run to tens of
        // millions.
        EXPECT_LT(r.errores.size(), 60000);
    }
}

// Bytes the heap holds now, small blocks and mapped ones.
qint64 EnUso() {
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
}

// What a parse keeps is a few times the reply, whatever it is made of: many
// bad members, tiny elements, tiny objects, a long list of prices.
TEST(Json, LoLeidoOcupaPocasVecesLaRespuesta) {
    const QString precio = R"({"commerce":"Super Uno","priceDate":"2025-03-07T10:15:00","isAvailable":true,)"
                           R"("availableQuantity":4,"currentPrice":1234.5,"url":"http://super/uno"},)";
    // Each repeated piece ends in a comma, so every list closes with one more element; a comma
    // right before the bracket would add an error.
    const QList<std::pair<const char*, QString>> casos = {
        {"miembros malos", Miembros(300000, "nul") + "}"},
        {"numeros", "[" + QString("1,").repeated(1000000) + "1]"},
        {"objetos chicos", "[" + QString("{a:1},").repeated(400000) + "{}]"},
        {"textos cortos", "[" + QString("'ab',").repeated(500000) + "'']"},
        {"listas vacias", "[" + QString("[],").repeated(800000) + "[]]"},
        {"precios", R"({"data":{"description":"x","prices":[)" + precio.repeated(20000) + "{}]}}"},
    };
    for (const auto& [nombre, texto] : casos) {
        SCOPED_TRACE(nombre);
        const qint64 bytes = texto.toUtf8().size();
        // Taken once texto exists and the UTF-8 copy is gone, so the difference measures the parse
        // alone.
        const qint64 antes = EnUso();
        qint64 retenido = 0;
        {
            const ResultadoJson r = JSON::ParseJson(texto);
            // Must be read while r is alive, because leaving the block releases the tree.
            retenido = EnUso() - antes;
            EXPECT_TRUE(r.HayResultado());
        }
        // For the list of numbers, about 2,000,000 bytes holding 1,000,001 elements, this allows
        // roughly ten bytes per element.
        EXPECT_LT(retenido, 5 * bytes) << retenido << " bytes kept for a reply of " << bytes;
    }
}

TEST(Json, TopeDeAnidamientoConservaLoLeido) {
    // The first bracket is character 12, so position 267 is the 256th bracket. Counting the outer
    // object, 256 levels fit and the next one ends the whole parse: a survives, while b and c are
    // missing from the result.
    const QString texto = "{\"a\":1,\"b\":" + QString(300, u'[') + QString(300, u']') + ",\"c\":2}";
    const auto r = JSON::ParseJson(texto);
    ASSERT_TRUE(r.valor.EsObjeto());
    EXPECT_EQ(Describir(r.valor), QString("{a:1}"));
    EXPECT_EQ(r.errores, QString("Demasiados niveles de anidamiento en la posición 267\r\n"));
}

TEST(Json, ErroresAcotadosTerminanConUnAviso) {
    const auto r = JSON::ParseJson(Miembros(60, "nul") + "}");
    // The last entry also ends in a line break, which would otherwise add an empty piece to the
    // count.
    const QStringList lineas = r.errores.split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 51);
    EXPECT_TRUE(lineas[0].startsWith("Invalid null value at position 5 : nul a1:nul")) << lineas[0].toStdString();
    EXPECT_EQ(lineas.last(), QString("(se omiten los errores siguientes)"));
}

TEST(Json, Conversiones) {
    const auto r = JSON::ParseJson(
        "{\"t\":\"x\",\"n\":null,\"p\":1234.56785,\"q\":\"7\",\"b\":true,\"e\":2147483648,\"s\":2.5}");
    const JsonObjeto& o = *r.valor.objeto();
    EXPECT_EQ(o.Item("t").ComoTexto(), QString("x"));
    // A missing key reads as empty text, while a null that is present throws.
    EXPECT_EQ(o.Item("falta").ComoTexto(), QString());
    EXPECT_THROW(o.Item("n").ComoTexto(), ErrorConversionJson);
    EXPECT_THROW(o.Item("n").ComoMoneda(), ErrorConversionJson);
    // Four decimals are kept, and the tie in 1234.56785 must not round up to 1234.5679.
    EXPECT_EQ(o.Item("p").ComoMoneda(), Moneda::DesdeTexto("1234.5678"));
    EXPECT_EQ(o.Item("q").ComoEntero32(), 7);
    EXPECT_TRUE(o.Item("b").ComoLogico());
    // 2147483648 is one more than the largest signed 32-bit integer, so it must throw instead of
    // wrapping.
    EXPECT_THROW(o.Item("e").ComoEntero32(), ErrorConversionJson);
    // The half in 2.5 must not round up to 3.
    EXPECT_EQ(o.Item("s").ComoEntero32(), 2);
}

} // namespace
