/*
 * Exercises a text buffer that grows in whole chunks, 8192 characters unless changed. The tests
 * watch capacity and text together: appending, inserting and assigning add just the chunks needed,
 * removing keeps the capacity, and clearing or HeapMinimize gives memory back. Refused calls throw
 * and must leave the builder as it was.
 */
#include "cstringbuilder.h"

#include <gtest/gtest.h>

namespace {

TEST(CStringBuilder, NuevoVacio) {
    cStringBuilder sb;
    EXPECT_EQ(sb.Length(), 0);
    EXPECT_EQ(sb.Capacity(), 0);
    EXPECT_EQ(sb.ChunkSize(), 8192);
    EXPECT_EQ(sb.toString(), QString());
}

// Capacity is the length rounded up to whole chunks, reached in one step. 8193 characters at once
// need two chunks and one growth; 8192 single characters fill the first chunk exactly, and one
// more forces the second growth.
TEST(CStringBuilder, CreceSoloPorBloquesYCuandoNoEntra) {
    struct Caso {
        const char* nombre;
        QList<int> agregados;   // sizes of successive appends
        int capacidad;
        int crecimientos;
    };
    const QList<Caso> casos = {
        {"un caracter", {1}, 8192, 1},
        {"8193 de una vez", {8193}, 16384, 1},
        {"8192 de a uno", QList<int>(8192, 1), 8192, 1},
        {"8192 y uno mas", [] { auto l = QList<int>(8192, 1); l.append(1); return l; }(), 16384, 2},
        {"tres bloques de una vez", {3 * 8192 - 5}, 3 * 8192, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        cStringBuilder sb;
        int crecimientos = 0, total = 0;
        for (int n : c.agregados) {
            const int antes = sb.Capacity();
            sb.Append(QString(n, u'x'));
            // A growth is seen from outside as a change of capacity, so this counts the appends
            // that had to enlarge the buffer.
            if (sb.Capacity() != antes) ++crecimientos;
            total += n;
        }
        EXPECT_EQ(sb.Capacity(), c.capacidad);
        EXPECT_EQ(crecimientos, c.crecimientos);
        EXPECT_EQ(sb.Length(), total);
        EXPECT_EQ(sb.toString(), QString(total, u'x'));
    }
}

TEST(CStringBuilder, AppendNLAgregaFinDeLinea) {
    cStringBuilder sb;
    sb.AppendNL("ab");
    EXPECT_EQ(sb.toString(), QString("ab\r\n"));
    EXPECT_EQ(sb.Length(), 4);
}

// Insert accepts indexes from 0 up to the length, 3 here, which appends. Remove needs index plus
// count to stay within the text: 2 + 2 passes the end and throws, while 3 + 0 is allowed and does
// nothing. The checks come before the change, so a refused call leaves "abc" and the capacity
// untouched.
TEST(CStringBuilder, InsertarYQuitar) {
    struct Caso {
        const char* nombre;
        bool insertar;
        int indice;
        int largo;           // for Remove
        QString resultado;   // empty: fails with error 9
    };
    const QList<Caso> casos = {
        {"insertar al comienzo", true, 0, 0, "xabc"},
        {"insertar al final", true, 3, 0, "abcx"},
        {"insertar pasado el final", true, 4, 0, {}},
        {"insertar en negativo", true, -1, 0, {}},
        {"quitar uno del medio", false, 1, 1, "ac"},
        {"quitar pasado el final", false, 2, 2, {}},
        {"quitar cero al final", false, 3, 0, "abc"},
        {"quitar largo negativo", false, 0, -1, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        cStringBuilder sb;
        sb.Append("abc");
        const int capacidad = sb.Capacity();
        if (c.resultado.isEmpty()) {
            if (c.insertar) EXPECT_THROW(sb.Insert(c.indice, "x"), ErrorIndiceBuilder);
            else EXPECT_THROW(sb.Remove(c.indice, c.largo), ErrorIndiceBuilder);
            EXPECT_EQ(sb.toString(), QString("abc"));
        } else {
            if (c.insertar) sb.Insert(c.indice, "x");
            else sb.Remove(c.indice, c.largo);
            EXPECT_EQ(sb.toString(), c.resultado);
        }
        EXPECT_EQ(sb.Capacity(), capacidad);
    }
    EXPECT_EQ(ErrorIndiceBuilder::Numero, 9);
}

TEST(CStringBuilder, InsertarMasQueElEspacioLibreCreceLoNecesario) {
    cStringBuilder sb;
    sb.SetChunkSize(4);
    sb.Append("abc");   // capacity 4
    sb.Insert(1, QString(10, u'-'));   // 13 needed: three more chunks
    EXPECT_EQ(sb.Capacity(), 16);
    EXPECT_EQ(sb.toString(), QString("a----------bc"));
}

// Positions count from 1, and 0 means not found; a start of 0 works like 1. With comparison 1 case
// is ignored, with 0 it counts. "bc" starts at 2, so a search from 3 misses it, and a start past
// the end finds nothing instead of failing.
TEST(CStringBuilder, Buscar) {
    struct Caso {
        QString texto, buscado;
        int desde, comparar, esperado;
    };
    const QList<Caso> casos = {
        {"abcab", "b", 1, 1, 2},  {"abcab", "b", 3, 1, 5},  {"abcab", "c", 0, 1, 3},
        {"abcab", "B", 1, 1, 2},  {"abcab", "B", 1, 0, 0},  {"abc", "c", 1, 1, 3},
        {"abc", " ", 1, 1, 0},    {"abc", "bc", 3, 1, 0},   {"abc", "a", 9, 1, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE((c.texto + " / " + c.buscado).toStdString());
        cStringBuilder sb;
        sb.Append(c.texto);
        EXPECT_EQ(sb.Find(c.buscado, c.desde, c.comparar), c.esperado);
    }
}

// Assigning a shorter text reuses the 16384 already reserved for 9000 characters. An empty text
// releases the buffer, as Clear does.
TEST(CStringBuilder, AsignarTexto) {
    cStringBuilder sb;
    sb.SetTheString(QString(9000, u'a'));
    EXPECT_EQ(sb.Capacity(), 16384);
    sb.SetTheString("xy");
    EXPECT_EQ(sb.Capacity(), 16384);
    EXPECT_EQ(sb.toString(), QString("xy"));
    sb.SetTheString(QString());
    EXPECT_EQ(sb.Capacity(), 0);
    EXPECT_EQ(sb.Length(), 0);
    sb.Append("z");
    sb.Clear();
    EXPECT_EQ(sb.Capacity(), 0);
    EXPECT_EQ(sb.toString(), QString());
}

TEST(CStringBuilder, HeapMinimizeDejaUnBloqueLibreComoMucho) {
    cStringBuilder sb;
    // The text is 40963 characters long, so it takes six chunks. After the removal 20 characters
    // remain in that large buffer, which HeapMinimize must shrink. The second call has to find
    // nothing more to release.
    const QString largo = QString(5 * 8192, u'q') + "fin";
    sb.Append(largo);
    EXPECT_EQ(sb.Capacity(), 6 * 8192);
    sb.Remove(10, largo.size() - 20);
    sb.HeapMinimize();
    EXPECT_LE(sb.Capacity() - sb.Length(), sb.ChunkSize());
    EXPECT_EQ(sb.Capacity() % sb.ChunkSize(), 0);
    EXPECT_EQ(sb.toString(), largo.left(10) + largo.right(10));
    const int antes = sb.Capacity();
    sb.HeapMinimize();
    EXPECT_EQ(sb.Capacity(), antes);
}

TEST(CStringBuilder, RechazaBloqueDeCeroOMenos) {
    cStringBuilder sb;
    EXPECT_THROW(sb.SetChunkSize(0), std::invalid_argument);
    EXPECT_THROW(sb.SetChunkSize(-3), std::invalid_argument);
    EXPECT_EQ(sb.ChunkSize(), 8192);
    // With a chunk of one character the capacity equals the length. The refused sizes before it
    // must not have replaced the 8192.
    sb.SetChunkSize(1);
    sb.Append("abc");
    EXPECT_EQ(sb.Capacity(), 3);
}

} // namespace
