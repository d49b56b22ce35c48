// The look-ups' "contains" search through each engine's trigram index: the
// rows are those of the plain scan (accents, case, % and _ as typed), the
// index serves it, and the SQLite index follows every change of the table.

#include "base_prueba.h"
#include "busqueda_contiene.h"
#include "esquema_bd.h"
#include "recordset.h"
#include "sql_consulta.h"

#include <QSet>

namespace {

class BusquedaContiene : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const QStringList nombres = {"ÑANDÚ S.A.", "ñandú srl", "NANDU HNOS", "Café 50% OFF", "CAFE 5000",
                                     "50_50 SRL", "5050 SA", "Almacén Don Luis", "ALMACEN DON LUIS",
                                     "almacen don luis", "CLIENTE 1999", "CLIENTE 19990", "CLIENTE 1899",
                                     "El Sol de Mayo", "SOLAR", "x%y", "ab", "Kiosco 😀 Sol", "Don\"Luis"};
        int i = 0;
        for (const QString& n : nombres)
            c().Ejecutar("INSERT INTO VT_CLIENTES (CODIGO, RAZON_SOCIAL, CONTACTO, DADA_DE_BAJA) VALUES (?, ?, ?, 0)",
                         {QString("112010%1").arg(++i, 5, 10, QChar('0')), n, QString("Contacto %1").arg(i)});
    }

    QSet<QString> Filas(const Sentencia& condicion) {
        QSet<QString> r;
        for (auto rs = c().AbrirRecordset("SELECT CODIGO FROM VT_CLIENTES WHERE " + condicion.sql, condicion.valores);
             !rs->Fin(); rs->Siguiente())
            r << rs->Valor(0).toString();
        return r;
    }
};

TEST_P(BusquedaContiene, MismasFilasQueElRecorrido) {
    const QString patrones[] = {"%ñandú%", "%ÑANDÚ%", "%nandu%", "%NANDU%", "%ALMACÉN%", "%almacen%", "%Don%Luis%",
                                "%50%%", "%50_5%", "%5_5%", "%café 5%", "%CLIENTE%1999%", "%1999%", "%sol%",
                                "%x%y%", "%ab%", "%", "%zzz%", "CLIENTE%", "%SRL", "%\"Don%", "%Don\" Luis%",
                                "%o 😀 S%", "%😀%", "% 😀%", "%n\"Lu%", "%ALM%DON%LUIS%", "%Café%OFF%", "%DON%LUIS ALMACEN%"};
    for (const QString& p : patrones) {
        SCOPED_TRACE(p.toStdString());
        for (const char* columna : {"RAZON_SOCIAL", "CONTACTO"}) {
            const Sentencia plana{QString("UPPER(%1) LIKE UPPER(?)").arg(columna), {p}};
            const Sentencia indexada = SqlContiene(c(), columna, "VT_CLIENTES", columna, p);
            EXPECT_EQ(Filas(indexada), Filas(plana)) << columna;
            // Named through its table: the trigram rows are joined by rowid.
            const QString calificada = QString("VT_CLIENTES.") + columna;
            EXPECT_EQ(Filas(SqlContiene(c(), calificada, "VT_CLIENTES", columna, p)), Filas(plana)) << calificada.toStdString();
            if (GetParam() == Motor::SQLite) {
                // Three literal characters (code points, not UTF-16 units) in
                // a row: the trigram table narrows.
                int seguidos = 0, mejor = 0;
                for (const uint ch : p.toUcs4()) mejor = std::max(mejor, seguidos = (ch == u'%' || ch == u'_') ? 0 : seguidos + 1);
                EXPECT_EQ(indexada.sql.contains("TRI_VT_CLIENTES"), mejor >= 3) << indexada.sql.toStdString();
            }
        }
    }
    // The articles' view reads its table whole: searched through that table's trigrams.
    c().Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO) VALUES ('1', 'Azúcar común', 0), "
                 "('2', 'AZUCAR NEGRA', 0), ('3', 'Yerba 50% palo', 0)");
    for (const QString& p : {QString("%AZUC%"), QString("%azúcar%"), QString("%50%%"), QString("YERBA%")}) {
        const Sentencia plana{"UPPER(DESCRIPCION) LIKE UPPER(?)", {p}};
        const Sentencia vista = SqlContiene(c(), "DESCRIPCION", "VT_MA_ARTICULOS", "DESCRIPCION", p);
        QSet<QString> a, b;
        for (auto rs = c().AbrirRecordset("SELECT IDARTICULO FROM VT_MA_ARTICULOS WHERE " + plana.sql, plana.valores); !rs->Fin(); rs->Siguiente())
            a << rs->Valor(0).toString();
        for (auto rs = c().AbrirRecordset("SELECT IDARTICULO FROM VT_MA_ARTICULOS WHERE " + vista.sql, vista.valores); !rs->Fin(); rs->Siguiente())
            b << rs->Valor(0).toString();
        EXPECT_EQ(a, b) << p.toStdString();
        if (GetParam() == Motor::SQLite && p != "%50%%") { // "50": too short for trigrams
            EXPECT_TRUE(vista.sql.contains("TRI_V_MA_ARTICULOS")) << vista.sql.toStdString();
        }
    }
    // A table without a trigram index keeps the plain form.
    EXPECT_EQ(SqlContiene(c(), "NOMBRE", "V_TA_VENDEDORES", "NOMBRE", "%distri%").sql, "UPPER(NOMBRE) LIKE UPPER(?)");
    EXPECT_EQ(SqlContiene(c(), "NOMBRE", "", "NOMBRE", "%distri%").sql, "UPPER(NOMBRE) LIKE UPPER(?)");
}

// Letters beyond A-Z compare without regard to case as A-Z do, on both
// engines and in every form the search takes (trigrams, the one- and
// two-character fragments, the walk): SQLite's own UPPER and LIKE changed
// A-Z alone, so "ñandú" missed "ÑANDÚ S.A." there.
TEST_P(BusquedaContiene, OtrasLetrasSinImportarMayusculas) {
    const QSet<QString> nandu = Filas({"RAZON_SOCIAL IN (?, ?)", {QString::fromUtf8("ÑANDÚ S.A."), QString::fromUtf8("ñandú srl")}});
    ASSERT_EQ(nandu.size(), 2);
    // Three letters or more narrow through the trigrams; fewer have no
    // index of their fragments on this table and read it.
    const std::pair<const char*, FormaContiene> casos[] = {
        {"%ñandú%", FormaContiene::Indice}, {"%ÑANDÚ%", FormaContiene::Indice}, {"%Ñandú S%", FormaContiene::Indice},
        {"%ÑAN%", FormaContiene::Indice},   {"%ñ%", FormaContiene::Plana},     {"%Ú%", FormaContiene::Plana},
        {"%dú%", FormaContiene::Plana}};
    for (const auto& [p, esperada] : casos) {
        const QString patron = QString::fromUtf8(p);
        SCOPED_TRACE(p);
        EXPECT_EQ(Filas({"UPPER(RAZON_SOCIAL) LIKE UPPER(?)", {patron}}), nandu);
        FormaContiene forma = FormaContiene::Plana;
        EXPECT_EQ(Filas(SqlContiene(c(), "RAZON_SOCIAL", "VT_CLIENTES", "RAZON_SOCIAL", patron, false, {}, &forma)), nandu);
        EXPECT_EQ(Filas(SqlContiene(c(), "VT_CLIENTES.RAZON_SOCIAL", "VT_CLIENTES", "RAZON_SOCIAL", patron)), nandu);
        EXPECT_EQ(int(forma), int(esperada));
    }
}

// A text that many rows hold is read walking the table (its sample says
// so): the walk compares the other letters in upper case on both sides too.
TEST_P(BusquedaContiene, ElRecorridoTambienSinImportarMayusculas) {
    {
        Transaccion t(c());
        for (int i = 1; i <= 600; ++i) {
            const QString nombre = i % 10 ? QString("Cliente %1").arg(i)
                                          : QString::fromUtf8(i % 20 ? "ÑANDÚ %1" : "ñandú %1").arg(i);
            c().Ejecutar("INSERT INTO VT_CLIENTES (CODIGO, RAZON_SOCIAL, CONTACTO, DADA_DE_BAJA) VALUES (?, ?, '', 0)",
                         {QString("113%1").arg(i, 7, 10, QChar('0')), nombre});
        }
        t.Confirmar();
    }
    for (const char* p : {"%ñandú%", "%ÑANDÚ%", "%Ñandú %"}) {
        const QString patron = QString::fromUtf8(p);
        SCOPED_TRACE(p);
        const QSet<QString> plana = Filas({"UPPER(RAZON_SOCIAL) LIKE UPPER(?)", {patron}});
        EXPECT_GE(plana.size(), 61); // the 60 added and the fixture's
        FormaContiene forma = FormaContiene::Plana;
        const Sentencia s = SqlContiene(c(), "RAZON_SOCIAL", "VT_CLIENTES", "RAZON_SOCIAL", patron, false, {}, &forma);
        EXPECT_EQ(Filas(s), plana) << s.sql.toStdString();
        EXPECT_EQ(int(forma), int(FormaContiene::Recorrido));
    }
}

TEST_P(BusquedaContiene, ElIndiceSirveLaBusqueda) {
    const Sentencia s = SqlContiene(c(), "RAZON_SOCIAL", "VT_CLIENTES", "RAZON_SOCIAL", "%ALMAC%");
    QString plan;
    if (GetParam() == Motor::SQLite) {
        for (auto rs = c().AbrirRecordset("EXPLAIN QUERY PLAN SELECT CODIGO FROM VT_CLIENTES WHERE " + s.sql, s.valores);
             !rs->Fin(); rs->Siguiente())
            plan += rs->Valor("detail").toString() + "\n";
        EXPECT_TRUE(plan.contains("VIRTUAL TABLE INDEX")) << plan.toStdString();
        EXPECT_FALSE(plan.contains("SCAN VT_CLIENTES")) << plan.toStdString();
        // Each narrowed row is read once, by its rowid.
        EXPECT_TRUE(plan.contains("INTEGER PRIMARY KEY")) << plan.toStdString();
    } else {
        // Few rows: the plan is asked with the table scan priced out.
        c().Ejecutar("SET enable_seqscan = off");
        QString sql = "EXPLAIN SELECT CODIGO FROM VT_CLIENTES WHERE " + s.sql;
        for (const QVariant& v : s.valores) sql.replace(sql.indexOf(u'?'), 1, LiteralParaRegistro(v)); // no EXPLAIN prepared
        for (auto rs = c().AbrirRecordset(sql); !rs->Fin(); rs->Siguiente())
            plan += rs->Valor(0).toString() + "\n";
        c().Ejecutar("RESET enable_seqscan");
        EXPECT_TRUE(plan.contains("ix_vt_clientes_razon_tri", Qt::CaseInsensitive)) << plan.toStdString();
        // The index is asked for "ALM" and "MAC"; the whole pattern decides apart.
        EXPECT_EQ(s.valores, (QVariantList{"%ALM%", "%MAC%", "%ALMAC%"}));
        // Searches by the start keep the one condition the prefix index serves.
        EXPECT_EQ(SqlContiene(c(), "RAZON_SOCIAL", "VT_CLIENTES", "RAZON_SOCIAL", "ALMAC%").valores.size(), 1);
        EXPECT_EQ(SqlContiene(c(), "RAZON_SOCIAL", "VT_CLIENTES", "RAZON_SOCIAL", "%AL\\MAC%").valores.size(), 1);
    }
}

TEST_P(BusquedaContiene, ElIndiceSigueLosCambiosDeLaTabla) {
    auto buscar = [&](const QString& p) {
        return Filas(SqlContiene(c(), "RAZON_SOCIAL", "VT_CLIENTES", "RAZON_SOCIAL", p)).size();
    };
    EXPECT_EQ(buscar("%SOLAR%"), 1);
    c().Ejecutar("UPDATE VT_CLIENTES SET RAZON_SOCIAL = 'LUNAR' WHERE RAZON_SOCIAL = 'SOLAR'");
    EXPECT_EQ(buscar("%SOLAR%"), 0);
    EXPECT_EQ(buscar("%LUNAR%"), 1);
    c().Ejecutar("DELETE FROM VT_CLIENTES WHERE RAZON_SOCIAL = 'LUNAR'");
    EXPECT_EQ(buscar("%LUNAR%"), 0);
    c().Ejecutar("INSERT INTO VT_CLIENTES (CODIGO, RAZON_SOCIAL, DADA_DE_BAJA) VALUES ('11201099999', 'NUEVO LUNAR', 0)");
    EXPECT_EQ(buscar("%LUNAR%"), 1);
    // A change that does not touch the searched columns leaves them found.
    c().Ejecutar("UPDATE VT_CLIENTES SET TELEFONO = '1' WHERE CODIGO = '11201099999'");
    EXPECT_EQ(buscar("%LUNAR%"), 1);
}

// Trigram tables come with a schema update: the searches after it use
// the new one at once, and stop using one it drops.
TEST_P(BusquedaContiene, UnIndiceDeUnaActualizacionSirveDesdeYa) {
    if (GetParam() != Motor::SQLite) GTEST_SKIP() << "the trigram tables are SQLite's";
    c().Ejecutar("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('9', 'Distribuidora Sur')");
    const Sentencia antes = SqlContiene(c(), "NOMBRE", "V_TA_VENDEDORES", "NOMBRE", "%distri%");
    EXPECT_EQ(antes.sql, "UPPER(NOMBRE) LIKE UPPER(?)");
    c().Ejecutar("CREATE VIRTUAL TABLE TRI_V_TA_VENDEDORES USING fts5(NOMBRE, content='V_TA_VENDEDORES', "
                 "content_rowid='rowid', tokenize='trigram')");
    c().Ejecutar("INSERT INTO TRI_V_TA_VENDEDORES (TRI_V_TA_VENDEDORES) VALUES ('rebuild')");
    EsquemaBD::Actualizar(c());
    const Sentencia despues = SqlContiene(c(), "NOMBRE", "V_TA_VENDEDORES", "NOMBRE", "%distri%");
    EXPECT_TRUE(despues.sql.contains("TRI_V_TA_VENDEDORES")) << despues.sql.toStdString();
    auto rs = c().AbrirRecordset("SELECT COUNT(*) FROM V_TA_VENDEDORES WHERE " + despues.sql, despues.valores);
    EXPECT_EQ(rs->Valor(0).toInt(), 1);
    rs.reset();
    c().Ejecutar("DROP TABLE TRI_V_TA_VENDEDORES");
    EsquemaBD::Actualizar(c());
    EXPECT_EQ(SqlContiene(c(), "NOMBRE", "V_TA_VENDEDORES", "NOMBRE", "%distri%").sql, "UPPER(NOMBRE) LIKE UPPER(?)");
}

// A bulk load between the two calls: the rows it adds are found, and the
// indexes are left as every search expects them (PostgreSQL: no pending
// list to read; SQLite: one segment per trigram table).
TEST_P(BusquedaContiene, CargaMasivaDejaLosIndicesComoLosLeeLaBusqueda) {
    EmpezarCargaMasiva(c());
    for (int i = 0; i < 300; ++i)
        c().Ejecutar("INSERT INTO VT_CLIENTES (CODIGO, RAZON_SOCIAL, DADA_DE_BAJA) VALUES (?, ?, 0)",
                     {QString("11202%1").arg(i, 6, 10, QChar('0')), QString("MASIVO %1 BELGRANO").arg(i)});
    TerminarCargaMasiva(c());
    EXPECT_EQ(Filas(SqlContiene(c(), "RAZON_SOCIAL", "VT_CLIENTES", "RAZON_SOCIAL", "%masivo%12%belgrano%")).size(), 13u);
    if (GetParam() == Motor::PostgreSQL) {
        auto rs = c().AbrirRecordset("SELECT COUNT(*) FROM pg_class WHERE relkind = 'i' AND relname LIKE 'ix\\_%\\_tri' "
                                     "AND NOT ('fastupdate=off' = ANY (COALESCE(reloptions, '{}')))");
        EXPECT_EQ(rs->Valor(0).toInt(), 0) << "a trigram index keeps a pending list";
        // The look-ups' six; the grid's own are held to the check above too.
        rs = c().AbrirRecordset("SELECT COUNT(*) FROM pg_class WHERE relkind = 'i' AND relname LIKE 'ix\\_%\\_tri' "
                                "AND (relname LIKE 'ix\\_vt\\_%' OR relname LIKE 'ix\\_v\\_ma\\_articulos\\_%')");
        EXPECT_EQ(rs->Valor(0).toInt(), 6);
    } else {
        // One segment: the structure record lists a single one (a fresh
        // rebuild's shape); a later 'optimize' has nothing left to fold.
        const qint64 antes = c().Escalar("SELECT COUNT(*) FROM TRI_VT_CLIENTES_data").toLongLong();
        c().Ejecutar("INSERT INTO TRI_VT_CLIENTES (TRI_VT_CLIENTES) VALUES ('optimize')");
        EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM TRI_VT_CLIENTES_data").toLongLong(), antes);
    }
}

TEST(ConsultaTrigramas, ExtremosDelTramoMasLargoYComienzoDelSiguiente) {
    struct Caso { const char* patron; const char* consulta; };
    const Caso casos[] = {
        {"%KIOSCO%BELGRANO%", R"(C : ("BEL" AND "ANO" AND "KIO"))"},
        {"%FERREYRA%", R"(C : ("FER" AND "YRA"))"},
        {"%FER%", R"(C : ("FER"))"},
        {"%BBBBB%AAAA%CCC%", R"(C : ("BBB" AND "AAA"))"},
        {"%DULCE%DE%LECHE%", R"(C : ("DUL" AND "LCE" AND "LEC"))"},
        {"%ÑANDÚ%", R"(C : ("ÑAN" AND "NDÚ"))"},
        {"%a\"bc%", R"(C : ("a""b" AND """bc"))"},
        {"%a😀bc%", R"(C : ("a😀b" AND "😀bc"))"},
        {"CLIENTE%", R"(C : ("CLI" AND "NTE"))"},
        {"%ab%", ""},
        {"%50_5%", ""},
        {"%", ""},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(ConsultaTrigramas("C", QString::fromUtf8(k.patron)), QString::fromUtf8(k.consulta)) << k.patron;
}

// From a sample of a column's values, the trigrams that narrow a search
// most: rare ones, and of a common word's, those the others' values lack.
TEST(ConsultaTrigramas, LasQueMasAcotanEnLaMuestra) {
    FrecuenciaTrigramas numeros;
    // Voucher numbers: "0099" and runs of zeros in every one.
    for (int i = 0; i < 1000; ++i) numeros.Agregar(QString("0099%1A").arg(i * 997 % 1000000, 8, 10, QChar('0')));
    FrecuenciaTrigramas nombres;
    const char* rubros[] = {"KIOSCO", "ALMACEN", "DESPENSA", "MAXIKIOSCO"};
    const char* calles[] = {"BELGRANO", "SAN MARTIN", "RIVADAVIA", "MITRE", "SARMIENTO"};
    for (int i = 0; i < 1000; ++i)
        nombres.Agregar(QString("%1 %2 %3").arg(rubros[i % 4], calles[i % 5]).arg(i % 7));
    struct Caso {
        const FrecuenciaTrigramas& f;
        const char* patron;
        const char* consulta;
    };
    const Caso casos[] = {
        // The number's own digits, not the zeros every number holds.
        {numeros, "%00500357%", R"(C : ("357" AND "500"))"},
        // Unseen in the sample: rarer than any seen, in the plain order.
        {numeros, "%77777%", R"(C : ("777"))"},
        // Every trigram common: those across words narrow most, and none
        // joins that every value left holds (a rubro's own trigrams).
        {nombres, "%kiosco belgrano 3%", R"(C : ("o 3" AND "o b"))"},
        {nombres, "%ALMACEN%MITRE%", R"(C : ("MIT" AND "ALM"))"},
        {nombres, "%ab%", ""},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(ConsultaTrigramas("C", QString::fromUtf8(k.patron), &k.f), QString::fromUtf8(k.consulta)) << k.patron;
    // For PostgreSQL's index only trigrams of letters and digits are chosen.
    EXPECT_EQ(TrigramasDePatron("%kiosco belgrano 3%", &nombres, true), (QStringList{"bel", "kio"}));
    EXPECT_EQ(TrigramasDePatron("%. .%", &nombres, true), (QStringList{". ."})) << "none of letters: the plain choice";
    // How many values hold the whole text: a number's first digits and a
    // common word are in many (the rows are then read in the statement's
    // order), a number or a street with its number in few.
    EXPECT_DOUBLE_EQ(ParteConTodos("%0099%", &numeros), 1.0);
    EXPECT_DOUBLE_EQ(ParteConTodos("%kiosco%", &nombres), 0.5) << "KIOSCO and MAXIKIOSCO";
    EXPECT_LT(ParteConTodos("%00500357%", &numeros), 0.01);
    EXPECT_LT(ParteConTodos("%kiosco belgrano 3%", &nombres), 0.04) << "the words together, not each";
    EXPECT_EQ(ParteConTodos("%ab%", &nombres), -1) << "no trigram";
    FrecuenciaTrigramas pocos;
    for (int i = 0; i < 20; ++i) pocos.Agregar("KIOSCO");
    EXPECT_EQ(ParteConTodos("%kiosco%", &pocos), -1) << "a small table keeps its index";
}

// Where a walk in key order meets a common text: spread, early; stored
// together late (a branch's numbers in sequence), late. The text's own
// match decides, not its trigrams: every number holds "0099" and most a
// "005" somewhere. A common text's trigram that narrows nothing is no
// second list to read.
TEST(ConsultaTrigramas, DondeEmpiezaUnTextoComun) {
    FrecuenciaTrigramas numeros;
    for (int i = 0; i < 1000; ++i) numeros.Agregar(QString("0099%1A").arg(i * 1000 + 7, 8, 10, QChar('0')));
    FrecuenciaTrigramas nombres;
    for (int i = 0; i < 1000; ++i) nombres.Agregar(i % 10 == 4 ? QString("PARRILLA %1").arg(i) : QString("CLIENTE %1").arg(i));
    struct Caso {
        const FrecuenciaTrigramas& f;
        const char* patron;
        double parte, desde, hasta; // share holding it; where the walk meets its third
    };
    const Caso casos[] = {
        {numeros, "%0099005%", 0.1, 0.5, 0.6},   // 00500007 .. 00599007: the middle tenth
        {numeros, "%0099000%", 0.101, 0.0, 0.01}, // the first tenth, and 00990007
        {nombres, "%parrilla%", 0.1, 0.02, 0.03}, // spread: the 24th value of a thousand
        {numeros, "%0099%", 1.0, 0.0, 0.01},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.patron);
        EXPECT_DOUBLE_EQ(ParteConTodos(k.patron, &k.f), k.parte);
        EXPECT_GE(ParteRecorrida(k.patron, &k.f), k.desde);
        EXPECT_LE(ParteRecorrida(k.patron, &k.f), k.hasta);
    }
    EXPECT_EQ(ParteRecorrida("%0099999%", &numeros), 1.0) << "fewer than three: the whole table";
    EXPECT_EQ(ParteRecorrida("%ab%", &nombres), -1) << "no trigram";
    EXPECT_EQ(TrigramasDePatron("%0099005%", &numeros), QStringList{"005"});
}

// PostgreSQL picks the trigrams it asks its index for from a sample of the
// column, as SQLite does: not the zeros every number holds.
TEST_P(BusquedaContiene, LosTrigramasRarosDeLaColumnaEnPostgreSQL) {
    if (GetParam() != Motor::PostgreSQL) GTEST_SKIP() << "SQLite's choice is held above";
    for (int i = 1; i <= 300; ++i)
        c().Ejecutar("INSERT INTO VT_CLIENTES (CODIGO, RAZON_SOCIAL, DADA_DE_BAJA) VALUES (?, ?, 0)",
                     {QString("113010%1").arg(i, 5, 10, QChar('0')), QString("NUMERO %1").arg(i, 8, 10, QChar('0'))});
    c().Ejecutar("ANALYZE VT_CLIENTES");
    OlvidarIndicesDeBusqueda();
    const Sentencia s = SqlContiene(c(), "RAZON_SOCIAL", "VT_CLIENTES", "RAZON_SOCIAL", "%00000150%");
    EXPECT_FALSE(s.valores.contains("%000%")) << s.sql.toStdString();
    EXPECT_TRUE(s.valores.contains("%150%")) << s.sql.toStdString();
    EXPECT_EQ(s.valores.last(), "%00000150%") << "the whole pattern still decides";
    EXPECT_EQ(Filas(s), Filas(Sentencia{"UPPER(RAZON_SOCIAL) LIKE UPPER(?)", {"%00000150%"}}));
    EXPECT_EQ(Filas(s).size(), 1);
}

TEST(TablaDeColumna, SoloCuandoElTextoLaDice) {
    struct Caso { const char* sql; const char* columna; const char* tabla; };
    const Caso casos[] = {
        {"SELECT RAZON_SOCIAL, CODIGO FROM VT_CLIENTES WHERE DADA_DE_BAJA = 0 ORDER BY RAZON_SOCIAL", "RAZON_SOCIAL", "VT_CLIENTES"},
        {"SELECT a.X FROM V_MA_ARTICULOS a ORDER BY 1", "DESCRIPCION", "V_MA_ARTICULOS"},
        {"SELECT * FROM V_MA_ARTICULOS INNER JOIN STK s ON s.ID = V_MA_ARTICULOS.ID", "v_ma_articulos.DESCRIPCION", "v_ma_articulos"},
        {"SELECT * FROM V_MA_ARTICULOS INNER JOIN STK s ON s.ID = V_MA_ARTICULOS.ID", "DESCRIPCION", ""},
        {"SELECT * FROM A, B", "X", ""},
        {"SELECT * FROM (SELECT * FROM A) t", "X", ""},
        {"SELECT 1", "X", ""},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(SqlConsulta::TablaDeColumna(k.sql, k.columna), QString(k.tabla)) << k.sql;
}

RENDALIA_EN_AMBOS_MOTORES(BusquedaContiene);

} // namespace
