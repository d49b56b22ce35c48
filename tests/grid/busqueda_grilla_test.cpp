// The grid's searches over every page against the plain scan they replace:
// the same rows in the same order for texts with wildcards, apostrophes and
// accented letters, on both engines; and the searches a column allows are
// read through its index, never by walking the vouchers.

#include "base_prueba.h"
#include "busqueda_contiene.h"
#include "consulta_grilla.h"
#include "esquema_bd.h"
#include "rangos_numero.h"
#include "recordset.h"
#include "sql_grilla.h"
#include "xqdbgrid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <functional>

namespace {

const QString kSql =
    "SELECT c.FECHA, c.TC, c.IDCOMPROBANTE AS Comprobante, c.NOMBRE AS Cliente, v.NOMBRE AS [Nombre Vendedor], "
    "c.IMPORTE, c.ID FROM V_MV_CPTE c LEFT JOIN V_TA_VENDEDORES v ON v.IDVENDEDOR = c.IDVENDEDOR ORDER BY c.ID";

// The host's output columns as the scan searched them.
struct ColumnaHost {
    const char* nombre;
    bool fecha;
};
const ColumnaHost kColumnas[] = {{"FECHA", true},    {"TC", false},     {"Comprobante", false},
                                 {"Cliente", false}, {"Nombre Vendedor", false}, {"IMPORTE", false},
                                 {"ID", false}};

const char* kNombres[] = {"JOSÉ PÉREZ",  "josé pérez",   "Jose Perez", "100% PURO SA", "100 PURO SA",
                          "A_B SRL",     "AXB SRL",      "O'HIGGINS",  "o'higgins bis", "ÑANDÚ HNOS",
                          "ñandú hnos",  "Ferreyra Hnos", "50% OFF",   "\"COMILLAS\"", "PEREZ_PEREZ",
                          "DISTRIBUIDORA LOS ALAMOS DEL SUR S.R.L.", "KIOSCO BELGRANO 1234 DE MARIA",
                          "KIOSCO BELGRANO 1243 DE MARIO"};

// The text each engine casts a number to: PostgreSQL always writes the
// column's decimals; SQLite writes a whole value as an integer and a
// fraction without its trailing zeros.
QString TextoComoMotor(qint64 unidades, const FormaNumero& forma) {
    QString t = TextoDeUnidades(unidades, forma.decimales);
    if (forma.decimalesFijos || forma.decimales == 0 || !t.contains('.')) return t;
    while (t.endsWith('0')) t.chop(1);
    if (t.endsWith('.')) t.chop(1);
    return t;
}

// Every value whose text holds the typed text lies in a range the search
// reads; a text that no value can hold gives none, and one that most
// values hold gives up (the column is read). Checked against every value
// of the bounds.
TEST(RangosNumero, CubrenCadaValorQueTieneElTexto) {
    struct Caso {
        FormaNumero forma;
        qint64 minimo, maximo;
    };
    const Caso casos[] = {
        {{0, true}, -1200, 13000},       // an integer key
        {{2, true}, -15000, 60000},      // NUMERIC(p,2) on PostgreSQL: -150.00 to 600.00
        {{4, false}, -20000, 150000},    // NUMERIC(19,4) on SQLite: -2 to 15
        {{4, true}, 1230000, 1300000},   // NUMERIC(19,4) on PostgreSQL: 123 to 130
    };
    const char* textos[] = {"5",   "12",  "0",    "-",    ".",    "-0",   "0.5",    "1.25", "30-7", "00990050",
                            "-1",  "0.0", "100",  "99.",  ".05",  "-.",   "5.5.5",  "--1",  "1-",   "2500",
                            "77.", "7.7", "-2.5", "0.00", "0000", "1299", "150.00", "13000"};
    for (const Caso& k : casos) {
        QVector<QString> valores;
        for (qint64 u = k.minimo; u <= k.maximo; ++u) valores << TextoComoMotor(u, k.forma);
        for (const char* t : textos) {
            const QString texto = QString::fromLatin1(t);
            SCOPED_TRACE(QString("%1 decimales %2 [%3, %4]: %5")
                             .arg(k.forma.decimales)
                             .arg(k.forma.decimalesFijos ? "fijos" : "hasta")
                             .arg(k.minimo)
                             .arg(k.maximo)
                             .arg(texto)
                             .toStdString());
            const auto rangos = RangosConTexto(texto, k.minimo, k.maximo, k.forma);
            int conTexto = 0;
            for (qint64 u = k.minimo; u <= k.maximo; ++u) {
                if (!valores[u - k.minimo].contains(texto)) continue;
                ++conTexto;
                if (!rangos) continue;
                const bool cubierto = std::any_of(rangos->cbegin(), rangos->cend(), [&](const RangoNumeros& r) {
                    return r.first <= u && u <= r.second;
                });
                ASSERT_TRUE(cubierto) << valores[u - k.minimo].toStdString();
            }
            if (!rangos) {
                // Only a text that too many values hold in too many places.
                EXPECT_GT(conTexto, 64);
                continue;
            }
            for (qsizetype i = 0; i < rangos->size(); ++i) {
                EXPECT_LE((*rangos)[i].first, (*rangos)[i].second);
                EXPECT_GE((*rangos)[i].first, k.minimo);
                EXPECT_LE((*rangos)[i].second, k.maximo);
                if (i > 0) {
                    EXPECT_GT((*rangos)[i].first, (*rangos)[i - 1].second + 1);
                }
            }
            // Where the text's shape is known to the digit (decimals
            // written always) a text no value holds needs no range.
            if (conTexto == 0 && k.forma.decimalesFijos) {
                EXPECT_TRUE(rangos->isEmpty());
            }
        }
    }
    // A separator no number writes there, and more digits than any value
    // has, need no range at all.
    EXPECT_TRUE(RangosConTexto("30-7", -99, 1000778, {0, true})->isEmpty());
    EXPECT_TRUE(RangosConTexto("00990050", 0, 777000000, {4, true})->isEmpty());
    EXPECT_TRUE(RangosConTexto("00990050", 0, 777000000, {4, false})->isEmpty());
    // Anything but digits, "-" and "." is not for the ranges to judge.
    EXPECT_FALSE(RangosConTexto("1e5", 0, 1000, {0, true}).has_value());
    EXPECT_FALSE(RangosConTexto("1%5", 0, 1000, {0, true}).has_value());
}

// Bounds read from the engines' text of a value: rounded outward.
TEST(RangosNumero, UnidadesDeTexto) {
    EXPECT_EQ(UnidadesDeTexto("12.5", 4, false), 125000);
    EXPECT_EQ(UnidadesDeTexto("-12.5000", 4, false), -125000);
    EXPECT_EQ(UnidadesDeTexto("0.30000000000000004", 4, false), 3000);
    EXPECT_EQ(UnidadesDeTexto("0.30000000000000004", 4, true), 3001);
    EXPECT_EQ(UnidadesDeTexto("-0.30000000000000004", 4, false), -3001);
    EXPECT_EQ(UnidadesDeTexto("-0.30000000000000004", 4, true), -3000);
    EXPECT_EQ(UnidadesDeTexto("1000778", 0, true), 1000778);
    EXPECT_FALSE(UnidadesDeTexto("1.0e+20", 4, true).has_value());
    EXPECT_FALSE(UnidadesDeTexto("NaN", 4, true).has_value());
    EXPECT_FALSE(UnidadesDeTexto("123456789012345", 4, true).has_value());
    EXPECT_EQ(TextoDeUnidades(-5, 4), "-0.0005");
    EXPECT_EQ(TextoDeUnidades(125000, 4), "12.5000");
    EXPECT_EQ(TextoDeUnidades(42, 0), "42");
}

class BusquedaGrilla : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        c().Ejecutar("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('   1', 'VENDEDOR NORTE')");
        int i = 0;
        for (const char* n : kNombres) {
            ++i;
            c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, NOMBRE, IMPORTE, "
                         "IDVENDEDOR) VALUES (?, ?, ?, '0001', ?, 'A', ?, ?, ?)",
                         {QDate(2026, 1, 1).addDays(i % 3), i % 2 ? "FC" : "NC",
                          QString("0001%1A").arg(i, 8, 10, QChar('0')), QString("%1").arg(i, 8, 10, QChar('0')),
                          QString::fromUtf8(n), QString("%1.50").arg(i * 12), i % 4 ? QVariant("   1") : QVariant()});
        }
        grilla = std::make_unique<XqDbGrid>();
        grilla->setSql(kSql);
        grilla->setPrimaryKey("ID");
        grilla->setPageSize(2000);
        grilla->LoadXqDBGrid();
    }
    void TearDown() override {
        grilla.reset();
        BasePrueba::TearDown();
    }

    // Keys the grid shows after the search; empty when it found nothing
    // (the grid then drops the search and shows every row again).
    QStringList Buscar(const QString& columna, const QString& texto) {
        grilla->Actualizar();
        grilla->findChild<QComboBox*>("CboFiltroCampo")->setCurrentText(columna);
        grilla->Buscar(texto);
        if (grilla->FiltroBusqueda().isEmpty()) return {};
        QStringList l;
        for (int r = 1; r < grilla->MsFlexGrid->Rows(); ++r)
            l << grilla->MsFlexGrid->TextMatrix(r, grilla->MsFlexGrid->Cols() - 1);
        return l;
    }

    // The scan: each column cast to text and compared with LIKE, upper
    // case on both sides; a date column equal to the date typed. Over the
    // host `sql` (its columns `columnas`), in key order.
    QStringList Recorrido(const QString& columna, const QString& texto, const QString& sql = kSql,
                          const QVector<ColumnaHost>& columnas = QVector<ColumnaHost>(std::begin(kColumnas),
                                                                                      std::end(kColumnas))) {
        const QDate fecha = ConsultaGrilla::LeerFecha(texto);
        QStringList partes;
        QVariantList valores;
        for (const ColumnaHost& h : columnas) {
            const QString nombre = QString::fromUtf8(h.nombre);
            if (columna != "Todos" && columna != nombre) continue;
            QString id = '"' + nombre + '"';
            if (c().motor() == Motor::PostgreSQL && !nombre.contains(' ')) id = id.toLower();
            if (h.fecha) {
                if (!fecha.isValid()) continue;
                partes << c().SqlAFecha(id) + " = ?";
                valores << fecha;
            } else {
                // An amount as SQLite writes it: without its fraction's trailing zeros.
                const bool importe = c().motor() == Motor::PostgreSQL && nombre == "IMPORTE";
                partes << (importe ? "UPPER(CAST(TRIM_SCALE(" + id + ") AS TEXT)) LIKE UPPER(?)"
                                   : "UPPER(CAST(" + id + " AS VARCHAR(4000))) LIKE UPPER(?)");
                valores << QString('%' + texto + '%');
            }
        }
        if (partes.isEmpty()) return {};
        QString host = sql;
        host.replace("[Nombre Vendedor]", "\"Nombre Vendedor\"");
        host.chop(QString(" ORDER BY c.ID").size());
        QStringList l;
        const QString clave = c().motor() == Motor::PostgreSQL ? "\"id\"" : "\"ID\"";
        for (auto rs = c().AbrirRecordset("SELECT " + clave + " FROM (" + host + ") x WHERE " + partes.join(" OR ") +
                                              " ORDER BY " + clave,
                                          valores);
             !rs->Fin(); rs->Siguiente())
            l << rs->Valor(0).toString();
        return l;
    }

    // The plan of the grid's last search, with its values written in.
    QString Plan() { return PlanDe(grilla->SqlConsulta(), grilla->ValoresConsulta()); }

    // `ajustes`: what the grid's read sets first (ConsultaGrilla::AjustesLectura),
    // in the same trip and transaction as the plan's statement.
    // `comoLoLee`: the plan the read gets, nothing else set.
    QString PlanDe(const QString& sql, const QVariantList& v, const Sentencia& ajustes = {}, bool comoLoLee = false) {
        QString con;
        int k = 0;
        for (const QChar ch : sql) {
            if (ch != '?' || k >= v.size()) { con += ch; continue; }
            const QVariant x = c().ValorParaEnlazar(v[k++]);
            con += "'" + x.toString().replace("'", "''") + "'";
        }
        QString plan;
        if (c().motor() == Motor::SQLite) {
            for (auto rs = c().AbrirRecordset("EXPLAIN QUERY PLAN " + con); !rs->Fin(); rs->Siguiente())
                plan += rs->Valor(3).toString() + "\n";
        } else {
            // Whatever an index can serve, it serves: a walk of the table is
            // then the only way left.
            if (!comoLoLee) c().Ejecutar("SET enable_seqscan = off");
            if (!comoLoLee) c().Ejecutar("SET enable_indexscan = off");
            for (auto rs = ajustes.Vacia() ? c().AbrirRecordset("EXPLAIN " + con)
                                           : c().AbrirRecordsetEntre(ajustes, "EXPLAIN " + con, {}, {});
                 !rs->Fin(); rs->Siguiente())
                plan += rs->Valor(0).toString() + "\n";
            c().Ejecutar("RESET enable_seqscan");
            c().Ejecutar("RESET enable_indexscan");
        }
        return plan;
    }

    std::unique_ptr<XqDbGrid> grilla;
};

// A search text the database cannot take (a NUL) or too long a pattern is
// refused with a message; nothing is sent and the grid stays unfiltered.
TEST_P(BusquedaGrilla, TextoQueNoSePuedeBuscarSeRechaza) {
    QString comodines;
    for (int i = 0; i < 5000; ++i) comodines += "%_";
    const QList<std::pair<QString, QString>> casos{
        {QString("HIGG") + QChar(0) + "INS", "caracteres de control"},
        {comodines, "demasiado largo (10000 caracteres; hasta 200)"},
    };
    for (const QString columna : {"Todos", "Cliente"}) {
        for (const auto& [texto, mensaje] : casos) {
            SCOPED_TRACE(columna.toStdString() + " " + mensaje.toStdString());
            grilla->Actualizar();
            grilla->findChild<QComboBox*>("CboFiltroCampo")->setCurrentText(columna);
            dialogos->mostrados.clear();
            const qint64 antes = c().SentenciasEnviadas();
            grilla->Buscar(texto);
            EXPECT_EQ(c().SentenciasEnviadas(), antes);
            EXPECT_TRUE(grilla->FiltroBusqueda().isEmpty());
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_TRUE(dialogos->mostrados[0].texto.contains(mensaje)) << dialogos->mostrados[0].texto.toStdString();
        }
    }
}

TEST_P(BusquedaGrilla, MismasFilasQueElRecorrido) {
    const char* casos[][2] = {
        {"Cliente", "pérez"},   {"Cliente", "PÉREZ"},     {"Cliente", "perez"},    {"Cliente", "100%"},
        {"Cliente", "% PURO"},  {"Cliente", "A_B"},       {"Cliente", "PEREZ_"},   {"Cliente", "o'hig"},
        {"Cliente", "ñandú"},   {"Cliente", "ÑANDÚ HN"},  {"Cliente", "pe"},       {"Cliente", "\"COMI"},
        {"Cliente", "jose p"},  {"Cliente", "nadie tal"}, {"Comprobante", "0001"}, {"Comprobante", "00012A"},
        {"TC", "FC"},           {"TC", "FACTURA A"},      {"IMPORTE", "50"},       {"IMPORTE", "PEREZ"},
        {"ID", "1"},            {"Nombre Vendedor", "norte"}, {"FECHA", "03/01/2026"}, {"Todos", "perez"},
        {"Todos", "12"},        {"Todos", "O'HIGGINS"},   {"Todos", "02/01/2026"}, {"Todos", "100%"},
        {"Todos", "_"},
        // Whole long names: the search narrows by their rarest trigrams.
        {"Cliente", "DISTRIBUIDORA LOS ALAMOS DEL SUR S.R.L."}, {"Cliente", "kiosco belgrano 1234 de maria"},
        {"Cliente", "LOS ALAMOS%SUR"}, {"Comprobante", "00000017A"}, {"Comprobante", "0001000000"},
        // A type code: its few values walked through its index.
        {"TC", "C"}, {"TC", "fc"}, {"TC", "%"}, {"TC", "N_"},
        {"Todos", "KIOSCO BELGRANO"}, {"Todos", "FC"}, {"Todos", "ALAMOS DEL"},
        // One or two letters of other alphabets in any case: every spelling of the fragment.
        {"Cliente", "ñ"}, {"Cliente", "Ña"}, {"Cliente", "dú"}, {"Todos", "Ú"},
    };
    for (const auto& caso : casos) {
        const QString columna = QString::fromUtf8(caso[0]), texto = QString::fromUtf8(caso[1]);
        SCOPED_TRACE(columna.toStdString() + ": " + texto.toStdString());
        EXPECT_EQ(Buscar(columna, texto), Recorrido(columna, texto));
    }
    EXPECT_TRUE(dialogos->mostrados.isEmpty()) << (dialogos->mostrados.isEmpty() ? std::string() : dialogos->mostrados[0].texto.toStdString());
    EXPECT_FALSE(Recorrido("Cliente", "pérez").isEmpty());
    EXPECT_FALSE(Recorrido("Todos", "12").isEmpty());
}

TEST_P(BusquedaGrilla, LaColumnaConIndiceNoRecorreLaTabla) {
    const bool lite = c().motor() == Motor::SQLite;
    // Column, text, what must serve it (empty: no index can).
    const char* casos[][3] = {
        {"Cliente", "pérez", lite ? "TRI_V_MV_CPTE_NOMBRE" : "ix_v_mv_cpte_nombre_tri"},
        {"Comprobante", "00012", lite ? "TRI_V_MV_CPTE_IDCOMPROBANTE" : "ix_v_mv_cpte_idcpte_tri"},
        {"FECHA", "03/01/2026", lite ? "IX_V_MV_CPTE_DFECHA" : "ix_v_mv_cpte_fecha"},
        // Every column: the vendor's name is another table's, and no index
        // serves "this table's column or that one's".
        {"Todos", "HIGGINS", ""},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso[0]) + ": " + caso[1]);
        ASSERT_FALSE(Buscar(QString::fromUtf8(caso[0]), QString::fromUtf8(caso[1])).isEmpty());
        const QString plan = Plan();
        const QString indice = caso[2];
        if (indice.isEmpty()) continue;
        EXPECT_TRUE(plan.contains(indice, Qt::CaseInsensitive)) << plan.toStdString();
        EXPECT_FALSE(plan.contains(lite ? "SCAN c" : "Seq Scan on v_mv_cpte")) << plan.toStdString();
    }
    // Two characters hold no trigram: that search reads the column's
    // fragments of one and two characters instead, no trigram index.
    ASSERT_FALSE(Buscar("Cliente", "pe").isEmpty());
    EXPECT_FALSE(grilla->SqlConsulta().contains("TRI_")) << grilla->SqlConsulta().toStdString();
    EXPECT_TRUE(grilla->SqlConsulta().contains(lite ? "NG_V_MV_CPTE_NOMBRE" : "NGRAMAS_BUSQUEDA"))
        << grilla->SqlConsulta().toStdString();
    EXPECT_FALSE(Plan().contains(lite ? "SCAN c" : "Seq Scan on v_mv_cpte")) << Plan().toStdString();

    // Over the vouchers alone every column is searched through an index:
    // PostgreSQL knows the numbers; SQLite's indexes say that they hold no
    // text now. The type code's few values, walked through its index, hold
    // no name: its term leaves the OR too.
    grilla->setSql("SELECT c.FECHA, c.TC, c.IDCOMPROBANTE AS Comprobante, c.NOMBRE AS Cliente, c.IMPORTE, c.ID "
                   "FROM V_MV_CPTE c ORDER BY c.ID");
    grilla->LoadXqDBGrid();
    ASSERT_EQ(Buscar("Todos", "HIGGINS").size(), 2);
    const QString plan = Plan();
    EXPECT_TRUE(plan.contains(lite ? "TRI_V_MV_CPTE_NOMBRE" : "ix_v_mv_cpte_nombre_tri")) << plan.toStdString();
    EXPECT_FALSE(grilla->FiltroBusqueda().contains(lite ? R"("TC")" : R"("tc")")) << grilla->FiltroBusqueda().toStdString();
    if (lite) {
        EXPECT_FALSE(plan.contains("SCAN c")) << plan.toStdString();
        EXPECT_FALSE(grilla->SqlConsulta().contains(R"(CAST("IMPORTE")")) << grilla->SqlConsulta().toStdString();
        EXPECT_FALSE(grilla->SqlConsulta().contains(R"(CAST("ID")")) << grilla->SqlConsulta().toStdString();
    } else {
        EXPECT_FALSE(plan.contains("Seq Scan on v_mv_cpte")) << plan.toStdString();
    }
    EXPECT_EQ(Buscar("Todos", "HIGGINS"), Recorrido("Todos", "HIGGINS"));
}

// Vouchers written, renamed, renumbered and deleted are searched at once as
// they now stand; a customer's name is kept once however many vouchers hold it.
TEST_P(BusquedaGrilla, LosCambiosSeBuscanAlInstante) {
    c().Ejecutar("UPDATE V_MV_CPTE SET NOMBRE = 'ZAPATERIA RENOMBRADA' WHERE NOMBRE = 'AXB SRL'");
    c().Ejecutar("UPDATE V_MV_CPTE SET IDCOMPROBANTE = '000100000099Z' WHERE IDCOMPROBANTE = '000100000003A'");
    c().Ejecutar("DELETE FROM V_MV_CPTE WHERE NOMBRE = ?", {QString::fromUtf8("O'HIGGINS")});
    int numero = 0;
    for (const char* n : {"JOSÉ PÉREZ", "ZAPATERIA NUEVA", "TALLER SIN NOMBRE PREVIO"}) {
        ++numero;
        c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, NOMBRE, IMPORTE) "
                     "VALUES (?, 'FC', ?, '0002', ?, 'A', ?, 10)",
                     {QDate(2026, 1, 2), QString("0002%1A").arg(numero, 8, 10, QChar('0')),
                      QString("%1").arg(numero, 8, 10, QChar('0')), QString::fromUtf8(n)});
    }
    const char* casos[][2] = {{"Cliente", "ZAPATERIA"},      {"Cliente", "RENOMBRADA"}, {"Cliente", "AXB"},
                              {"Cliente", "HIGGINS"},        {"Cliente", "jose p"},     {"Cliente", "SIN NOMBRE P"},
                              {"Comprobante", "099Z"},       {"Comprobante", "100000003A"},
                              {"Todos", "ZAPATERIA"},        {"Todos", "HIGGINS"},      {"Todos", "099Z"}};
    for (const auto& caso : casos) {
        const QString columna = QString::fromUtf8(caso[0]), texto = QString::fromUtf8(caso[1]);
        SCOPED_TRACE(columna.toStdString() + ": " + texto.toStdString());
        EXPECT_EQ(Buscar(columna, texto), Recorrido(columna, texto));
    }
    EXPECT_EQ(Recorrido("Cliente", "ZAPATERIA").size(), 2);
    EXPECT_TRUE(Recorrido("Comprobante", "100000003A").isEmpty());
    if (c().motor() == Motor::SQLite) {
        EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM V_MV_CPTE_NOMBRES WHERE NOMBRE = ?", {QString::fromUtf8("JOSÉ PÉREZ")})
                      .toInt(),
                  1);
        EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM V_MV_CPTE_NOMBRES WHERE NOMBRE = 'ZAPATERIA NUEVA'").toInt(), 1);
    }
}

// SQLite keeps what it is given: a number column may hold text, and then
// its term stays in the search, read through the trigrams of its text.
TEST_P(BusquedaGrilla, TextoEnUnaColumnaNumerica) {
    if (c().motor() != Motor::SQLite) GTEST_SKIP() << "PostgreSQL keeps numbers to their type";
    grilla->setSql("SELECT c.FECHA, c.TC, c.IDCOMPROBANTE AS Comprobante, c.NOMBRE AS Cliente, c.IMPORTE, c.ID "
                   "FROM V_MV_CPTE c ORDER BY c.ID");
    grilla->LoadXqDBGrid();
    const QStringList antes = Buscar("Todos", "HIGGINS");
    ASSERT_EQ(antes.size(), 2);
    c().Ejecutar("UPDATE V_MV_CPTE SET IMPORTE = 'SIN HIGGINS' WHERE NOMBRE = ?", {QString::fromUtf8("ÑANDÚ HNOS")});
    const QStringList despues = Buscar("Todos", "HIGGINS");
    EXPECT_TRUE(grilla->SqlConsulta().contains("TRI_V_MV_CPTE_IMPORTE")) << grilla->SqlConsulta().toStdString();
    EXPECT_FALSE(Plan().contains("SCAN c")) << Plan().toStdString();
    EXPECT_EQ(despues.size(), 3);
    EXPECT_EQ(despues, Recorrido("Todos", "HIGGINS"));
    EXPECT_EQ(Buscar("IMPORTE", "HIGG"), Recorrido("IMPORTE", "HIGG"));
    EXPECT_EQ(Buscar("IMPORTE", "HIGG").size(), 1);
    // And it drops out again once the text is gone.
    c().Ejecutar("UPDATE V_MV_CPTE SET IMPORTE = 10 WHERE IMPORTE = 'SIN HIGGINS'");
    EXPECT_EQ(Buscar("Todos", "HIGGINS"), antes);
    EXPECT_FALSE(grilla->FiltroBusqueda().contains("IMPORTE")) << grilla->FiltroBusqueda().toStdString();
}

// A common word and a number's first digits over enough vouchers for the
// sample to judge them: the word, spread over the table, is read in key
// order and stops at the page; the digits, stored together late (numbers
// are given in sequence), are gathered through the number's trigrams (on
// SQLite, whose sample finds one value in a hundred or more holding them,
// from the number's beginnings, each range told its share) rather than
// walked to. Either way the page, its rows' order and the count shown are
// the plain scan's.
TEST_P(BusquedaGrilla, PalabraComunYPrimerosDigitos) {
    const bool lite = c().motor() == Motor::SQLite;
    // 1,200 vouchers in key order: one in ten a "PARRILLA", the last quarter
    // of branch 0077.
    constexpr int kFilas = 1200, kTanda = 100;
    for (int desde = 1; desde <= kFilas; desde += kTanda) {
        QStringList filas;
        QVariantList v;
        for (int i = desde; i < desde + kTanda; ++i) {
            filas << "(?, 'FC', ?, ?, ?, 'A', ?, ?)";
            const QString sucursal = i > kFilas * 3 / 4 ? "0077" : "0001";
            const QString numero = QString("%1").arg(1000 + i, 8, 10, QChar('0')); // after the fixture's own
            v << QDate(2026, 2, 1).addDays(i % 28) << sucursal + numero + 'A' << sucursal << numero
              << (i % 10 == 3 ? QString("PARRILLA %1").arg(i) : QString("CLIENTE %1").arg(i)) << QString("%1.25").arg(i);
        }
        c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, NOMBRE, IMPORTE) VALUES " +
                         filas.join(", "),
                     v);
    }
    if (!lite) c().Ejecutar("ANALYZE V_MV_CPTE");
    OlvidarIndicesDeBusqueda(); // the samples are read again over these rows
    grilla->setSql("SELECT c.FECHA, c.TC, c.IDCOMPROBANTE AS Comprobante, c.NOMBRE AS Cliente, c.IMPORTE, c.ID "
                   "FROM V_MV_CPTE c ORDER BY c.ID");
    constexpr int kPagina = 50;
    grilla->setPageSize(kPagina);
    grilla->LoadXqDBGrid();
    enum Camino { Recorre, PorTrigramas };
    struct Caso {
        const char* columna;
        const char* texto;
        Camino camino;
    };
    const Caso casos[] = {
        {"Cliente", "PARRILLA", Recorre},
        {"Cliente", "rrilla", Recorre},
        {"Todos", "PARRILLA", Recorre},
        {"Comprobante", "0077000", PorTrigramas},
        {"Comprobante", "077000", PorTrigramas},
    };
    for (const Caso& k : casos) {
        const QString columna = QString::fromUtf8(k.columna), texto = QString::fromUtf8(k.texto);
        SCOPED_TRACE(columna.toStdString() + ": " + texto.toStdString());
        const QStringList todas = Recorrido(columna, texto);
        ASSERT_GT(todas.size(), kPagina);
        EXPECT_EQ(Buscar(columna, texto), todas.mid(0, kPagina));
        for (int espera = 0; grilla->CuentaPendiente() && espera < 2000; ++espera)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(grilla->CantidadRegistros(), todas.size());
        const QString sql = grilla->SqlConsulta(), plan = Plan();
        if (k.camino == Recorre) {
            if (lite) {
                // The table in key order, no sort of every match: the
                // walk stops once the page is full.
                EXPECT_TRUE(plan.contains("SCAN c")) << plan.toStdString();
                EXPECT_FALSE(plan.contains("TEMP B-TREE")) << plan.toStdString();
            } else {
                // The one LIKE the planner can weigh with the index's
                // statistics, not a form that hides them.
                EXPECT_TRUE(sql.contains(R"(UPPER("cliente") LIKE UPPER(?))")) << sql.toStdString();
                EXPECT_FALSE(sql.contains(R"(UPPER("cliente") || '')")) << sql.toStdString();
            }
            if (columna == "Todos") {
                // The other terms keep their indexes (the numbers cannot hold
                // the word and leave the OR) instead of every column cast.
                EXPECT_FALSE(sql.contains(lite ? R"(CAST("IMPORTE")" : R"(CAST("importe")")) << sql.toStdString();
                EXPECT_FALSE(sql.contains(lite ? R"(CAST("Cliente")" : R"(CAST("cliente")")) << sql.toStdString();
            }
        } else if (lite) {
            // The number's own index, a range from each beginning: no walk
            // of the rows before the branch.
            EXPECT_TRUE(sql.contains(R"(likelihood("Comprobante" BETWEEN ? AND ?, )")) << sql.toStdString();
            EXPECT_FALSE(plan.contains("SCAN c")) << plan.toStdString();
        } else {
            // The byte-ordered index, a range from each beginning; the rows
            // hidden from the planner by the whole-number key's guard, not by
            // a LIKE compared on each of them.
            EXPECT_TRUE(sql.contains(R"(UPPER("comprobante") ~>=~ ?)")) << sql.toStdString();
            EXPECT_TRUE(sql.contains(R"((CAST("id" AS BIGINT) + 0) BETWEEN)")) << sql.toStdString();
            EXPECT_FALSE(sql.contains(R"((UPPER("comprobante") || '') LIKE)")) << sql.toStdString();
            EXPECT_GT(grilla->ValoresConsulta().size(), 1) << sql.toStdString();
        }
    }
    // Two letters that one name in ten holds, spread, beside a column that
    // holds none: the names are walked in key order, and the number's term
    // decides by its LIKE alone (its fragments are not computed on each row).
    const QStringList conRR = Recorrido("Todos", "RR");
    ASSERT_GT(conRR.size(), kPagina);
    EXPECT_EQ(Buscar("Todos", "RR"), conRR.mid(0, kPagina));
    EXPECT_FALSE(grilla->SqlConsulta().contains("NGRAMAS_BUSQUEDA")) << grilla->SqlConsulta().toStdString();
    if (lite) {
        EXPECT_TRUE(Plan().contains("SCAN c")) << Plan().toStdString();
        EXPECT_FALSE(Plan().contains("TEMP B-TREE")) << Plan().toStdString();
    }
}

namespace {

const char kSqlComprobantes[] = "SELECT c.FECHA, c.TC, c.IDCOMPROBANTE AS Comprobante, c.NOMBRE AS Cliente, "
                                "c.IMPORTE, c.ID FROM V_MV_CPTE c ORDER BY c.ID";
const QVector<ColumnaHost> kColumnasComprobantes{{"FECHA", true},     {"TC", false},      {"Comprobante", false},
                                                 {"Cliente", false},  {"IMPORTE", false}, {"ID", false}};

// The terms of a "Todos" condition that cast a column and compare it on
// every row: an OR term that is the plain LIKE alone, with nothing an index
// reads beside it.
QStringList TerminosPlanos(const FiltroGrilla& f) {
    QStringList planos;
    for (QString condicion : f.condiciones) {
        condicion = condicion.trimmed();
        if (condicion.startsWith('(') && condicion.endsWith(')')) condicion = condicion.mid(1, condicion.size() - 2);
        int desde = 0;
        QStringList terminos;
        SqlGrilla::RecorrerNivelCero(condicion, [&](int i) {
            if (condicion.mid(i, 4) == " OR ") {
                terminos << condicion.mid(desde, i - desde).trimmed();
                desde = i + 4;
            }
            return true;
        });
        terminos << condicion.mid(desde).trimmed();
        for (const QString& t : std::as_const(terminos))
            if (t.startsWith("UPPER(CAST(")) planos << t;
    }
    return planos;
}

// Every key range of a SQLite plan is sought between both its ends: one
// sought from its lower end alone is read on to the end of the table.
bool RangosAcotados(const QString& plan) {
    for (const QString& paso : plan.split('\n'))
        if (paso.contains("rowid>?") && !paso.contains("rowid<?")) return false;
    return true;
}

// Vouchers 1 to `cantidad` (`valores(i)`: the values of `fila`, each row
// of `columnas`), inserted `tanda` to a statement; analysed, and the
// samples read again.
void CargarEnTandas(ConexionDatos& c, int cantidad, int tanda, const QString& columnas, const QString& fila,
                    const std::function<QVariantList(int)>& valores) {
    for (int desde = 1; desde <= cantidad; desde += tanda) {
        QStringList filas;
        QVariantList v;
        for (int i = desde; i < desde + tanda && i <= cantidad; ++i) {
            filas << fila;
            v << valores(i);
        }
        c.Ejecutar("INSERT INTO V_MV_CPTE (" + columnas + ") VALUES " + filas.join(", "), v);
    }
    if (c.motor() == Motor::PostgreSQL) c.Ejecutar("ANALYZE V_MV_CPTE");
    OlvidarIndicesDeBusqueda();
}

// 1,200 vouchers more: one amount in thirty a whole thousand ("1000" to
// "9000"), spread over the table; the others below 1,000 with a quarter,
// which hold no "000". Analysed, and the samples read again.
void CargarEnTandasDeImportes(ConexionDatos& c) {
    CargarEnTandas(c, 1200, 100, "FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, NOMBRE, IMPORTE",
                   "(?, 'FC', ?, '0003', ?, 'A', ?, ?)", [](int i) {
            const QString numero = QString("%1").arg(50000 + i, 8, 10, QChar('0'));
            const QString importe =
                i % 30 == 7 ? QString::number(1000 * (1 + i / 30 % 9)) : QString("%1.25").arg(i * 13 % 997);
            return QVariantList{QDate(2026, 4, 1).addDays(i % 28), "0003" + numero + 'A', numero,
                                QString("KIOSCO %1").arg(i), importe};
        });
}

// 240 vouchers more, keys of six digits: numbers 000200100001 on, one
// customer in five with a CUIT in the name, amounts with quarters, one in
// six a credit of -120 to -126. Analysed, and the samples read again.
void CargarComprobantesNumerados(ConexionDatos& c) {
    CargarEnTandas(c, 240, 60, "ID, FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, NOMBRE, IMPORTE",
                   "(?, ?, ?, ?, '0002', ?, 'A', ?, ?)", [](int i) {
            const QString numero = QString("%1").arg(100000 + i, 8, 10, QChar('0'));
            const QString nombre = i % 5 == 0 ? QString("PANADERIA CUIT 30-7%1-%2").arg(i * 7919 % 10000000, 7, 10, QChar('0')).arg(i % 10)
                                              : QString("ALMACEN %1").arg(i);
            const QString importe = QString("%1.%2")
                                        .arg(i % 6 == 0 ? -(120 + i % 7) : i * 7 % 500)
                                        .arg(25 * (i % 4), 2, 10, QChar('0'));
            return QVariantList{100000 + i, QDate(2026, 3, 1).addDays(i % 20), i % 3 ? "FC" : "NC", "0002" + numero + 'A',
                                numero, nombre, importe};
        });
}

} // namespace

// Three zeros in one amount of thirty, spread over the table ("1000" to
// "9000"; the others below 1,000 with a quarter, "123.25"): a text that is
// one trigram is asked as the index's own LIKE, which the planner weighs
// by the index's statistics (on PostgreSQL the form that decides after the
// index hid them, and every match was read and sorted for a page). The
// page, its order and the count are the plain scan's, in the amount's
// column and in "Todos".
TEST_P(BusquedaGrilla, TresCerosDelImporteComoLaSentenciaLlana) {
    const bool lite = c().motor() == Motor::SQLite;
    CargarEnTandasDeImportes(c());
    grilla->setSql("SELECT c.FECHA, c.TC, c.IDCOMPROBANTE AS Comprobante, c.NOMBRE AS Cliente, c.IMPORTE, c.ID "
                   "FROM V_MV_CPTE c ORDER BY c.ID");
    constexpr int kPagina = 20;
    grilla->setPageSize(kPagina);
    grilla->LoadXqDBGrid();
    for (const QString columna : {"IMPORTE", "Todos"}) {
        SCOPED_TRACE(columna.toStdString());
        const QStringList todas = Recorrido(columna, "000");
        ASSERT_GT(todas.size(), kPagina);
        EXPECT_EQ(Buscar(columna, "000"), todas.mid(0, kPagina));
        for (int espera = 0; grilla->CuentaPendiente() && espera < 2000; ++espera)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(grilla->CantidadRegistros(), todas.size());
        const QString sql = grilla->SqlConsulta();
        if (!lite) {
            EXPECT_TRUE(sql.contains(R"(UPPER(CAST(TRIM_SCALE(CAST("importe" AS NUMERIC)) AS TEXT)) LIKE UPPER(?))"))
                << sql.toStdString();
            EXPECT_FALSE(sql.contains(R"(UPPER(CAST(TRIM_SCALE(CAST("importe" AS NUMERIC)) AS TEXT)) || '')"))
                << sql.toStdString();
        }
    }
    // The amount's walk in key order, either way, is read as its keys first
    // where a B-tree of the key and the amount's text serves it (on
    // PostgreSQL; SQLite's keys come from its trigram table): the first,
    // second and last page are the plain scan's.
    ConsultaGrilla consulta(c());
    consulta.FijarSql("SELECT c.FECHA, c.TC, c.IDCOMPROBANTE AS Comprobante, c.NOMBRE AS Cliente, c.IMPORTE, c.ID "
                      "FROM V_MV_CPTE c ORDER BY c.ID",
                      "ID");
    consulta.Sondear();
    const int importe = consulta.IndiceColumna("IMPORTE"), clave = consulta.IndiceClave();
    ASSERT_GE(importe, 0);
    ASSERT_GE(clave, 0);
    const FiltroGrilla f = consulta.CondicionTexto(importe, "000");
    const QStringList enOrden = Recorrido("IMPORTE", "000");
    const qint64 total = consulta.Contar(f);
    ASSERT_EQ(total, enOrden.size());
    for (const bool descendente : {false, true}) {
        SCOPED_TRACE(descendente ? "key descending" : "key ascending");
        QStringList llana = enOrden;
        if (descendente) std::reverse(llana.begin(), llana.end());
        const QVector<OrdenColumna> orden{{consulta.Columnas()[clave].nombreSql, descendente, QString()}};
        QVariantList valores;
        const QString pagina = consulta.SentenciaPagina({importe, clave}, f, orden, 0, kPagina, valores);
        if (!lite) {
            EXPECT_TRUE(pagina.contains(" IN (SELECT " + SqlGrilla::Identificador(consulta.Columnas()[clave].nombreSql)))
                << pagina.toStdString();
            // Whatever the planner makes of the text's share, the page's keys
            // come from walking an index in the key's order to the page: no
            // bitmap of every match, no sort of them under the LIMIT.
            const QString plan = PlanDe(pagina, valores, consulta.AjustesPagina(f, orden), true);
            EXPECT_FALSE(plan.contains("Bitmap")) << plan.toStdString();
            const QStringList lineas = plan.split('\n', Qt::SkipEmptyParts);
            int limite = -1;
            for (int i = 0; i < lineas.size() && limite < 0; ++i)
                if (lineas[i].contains("Limit")) limite = i;
            ASSERT_GE(limite, 0) << plan.toStdString();
            int bajo = limite + 1;
            while (bajo < lineas.size() && !lineas[bajo].contains("->")) ++bajo;
            ASSERT_LT(bajo, lineas.size()) << plan.toStdString();
            EXPECT_TRUE(lineas[bajo].contains("Index Only Scan") || lineas[bajo].contains("Index Scan"))
                << plan.toStdString();
        }
        for (const qint64 desde : {qint64(0), qint64(kPagina), (total - 1) / kPagina * kPagina}) {
            SCOPED_TRACE("from row " + std::to_string(desde));
            const PaginaGrilla p = consulta.Pagina({importe, clave}, f, orden, desde, kPagina, total);
            QStringList claves;
            for (int r = 0; r < p.Filas(); ++r) claves << p.Celda(r, 1);
            EXPECT_EQ(claves, llana.mid(desde, kPagina));
        }
    }
}

// A common word's page (on SQLite read as its keys first, then their
// rows): the same rows in the same order as the plain statement, in key order and in
// the name's order (names repeat: the key breaks the ties), on a first,
// middle and last page (read from the other end), and the same count.
TEST_P(BusquedaGrilla, PaginaDePalabraComunComoLaSentenciaLlana) {
    CargarEnTandas(c(), 1200, 100, "FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, NOMBRE, IMPORTE",
                   "(?, 'FC', ?, '0001', ?, 'A', ?, ?)", [](int i) {
                       const QString numero = QString("%1").arg(1000 + i, 8, 10, QChar('0'));
                       const QString nombre = i % 10 == 3  ? QString("PARRILLA DON %1").arg(i % 7)
                                              : i % 7 == 2 ? QString("COMERCIAL SUR %1").arg(i % 5)
                                                           : QString("CLIENTE %1").arg(i);
                       return QVariantList{QDate(2026, 2, 1).addDays(i % 28), "0001" + numero + 'A', numero, nombre,
                                           QString("%1.25").arg(i)};
                   });
    ConsultaGrilla consulta(c());
    consulta.FijarSql(kSqlComprobantes, "ID");
    consulta.Sondear();
    const int cliente = consulta.IndiceColumna("Cliente"), clave = consulta.IndiceClave();
    ASSERT_GE(cliente, 0);
    ASSERT_GE(clave, 0);
    const QVector<int> columnas{cliente, clave};
    constexpr int kPagina = 25;
    for (const char* t : {"PARRILLA", "comercial", "SUR"}) {
        const QString texto = QString::fromUtf8(t);
        const FiltroGrilla f = consulta.CondicionTexto(cliente, texto);
        for (const bool porNombre : {false, true}) {
            SCOPED_TRACE(texto.toStdString() + (porNombre ? ", by name descending" : ", by key"));
            const QVector<OrdenColumna> orden =
                porNombre ? QVector<OrdenColumna>{{consulta.Columnas()[cliente].nombreSql, true, QString()}}
                          : QVector<OrdenColumna>{};
            QStringList llana;
            for (auto rs = c().AbrirRecordset(QString("SELECT c.ID FROM V_MV_CPTE c WHERE UPPER(c.NOMBRE) LIKE UPPER(?) "
                                                      "ORDER BY ") +
                                                  (porNombre ? "c.NOMBRE DESC, c.ID" : "c.ID"),
                                              {'%' + texto + '%'});
                 !rs->Fin(); rs->Siguiente())
                llana << rs->Valor(0).toString();
            ASSERT_GT(llana.size(), 2 * kPagina);
            const qint64 total = consulta.Contar(f);
            EXPECT_EQ(total, llana.size());
            if (c().motor() == Motor::SQLite) {
                QVariantList valores;
                EXPECT_TRUE(consulta.SentenciaPagina(columnas, f, orden, 0, kPagina, valores)
                                .contains(" IN (SELECT " + SqlGrilla::Identificador(consulta.Columnas()[clave].nombreSql)));
            }
            const qint64 ultima = (total - 1) / kPagina * kPagina;
            for (const qint64 desde : {qint64(0), qint64(kPagina), ultima}) {
                SCOPED_TRACE("from row " + std::to_string(desde));
                const PaginaGrilla p = consulta.Pagina(columnas, f, orden, desde, kPagina, total);
                QStringList claves;
                for (int r = 0; r < p.Filas(); ++r) claves << p.Celda(r, 1);
                EXPECT_EQ(claves, llana.mid(desde, kPagina));
            }
        }
    }
    // A host that joins or groups keeps the one statement: its key could
    // name several rows, or its groups be made twice.
    for (const QString& host : {kSql, QString("SELECT c.NOMBRE AS Cliente, COUNT(*) AS Cuantos, MAX(c.ID) AS ID "
                                             "FROM V_MV_CPTE c GROUP BY c.NOMBRE ORDER BY 3")}) {
        ConsultaGrilla otra(c());
        otra.FijarSql(host, "ID");
        otra.Sondear();
        QVariantList valores;
        const QString pagina =
            otra.SentenciaPagina({}, otra.CondicionTexto(otra.IndiceColumna("Cliente"), "PARRILLA"), {}, 0, kPagina, valores);
        EXPECT_FALSE(pagina.contains(" IN (SELECT \"ID\"", Qt::CaseInsensitive)) << pagina.toStdString();
    }
    // Through the grid: the first page and the count of the plain scan.
    grilla->setSql(kSqlComprobantes);
    grilla->setPageSize(kPagina);
    grilla->LoadXqDBGrid();
    for (const QString columna : {"Cliente", "Todos"}) {
        SCOPED_TRACE(columna.toStdString());
        const QStringList todas = Recorrido(columna, "PARRILLA", QString::fromLatin1(kSqlComprobantes), kColumnasComprobantes);
        ASSERT_GT(todas.size(), kPagina);
        EXPECT_EQ(Buscar(columna, "PARRILLA"), todas.mid(0, kPagina));
        for (int espera = 0; grilla->CuentaPendiente() && espera < 2000; ++espera)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(grilla->CantidadRegistros(), todas.size());
    }
}


// A digit, a separator or an amount typed in "Todos" over the vouchers:
// each column's term is read through what serves that column's own search
// (its trigram table or index, the type code's few values, a number's
// ranges through its index) and the terms that no value can match are left
// out. The first page, its order and the count are the plain scan's, and
// no column is cast and compared on every row.
TEST_P(BusquedaGrilla, TodosConDigitosPorLosIndices) {
    const bool lite = c().motor() == Motor::SQLite;
    CargarComprobantesNumerados(c());
    constexpr int kPagina = 10;
    grilla->setSql(kSqlComprobantes);
    grilla->setPageSize(kPagina);
    grilla->LoadXqDBGrid();
    ConsultaGrilla consulta(c());
    consulta.FijarSql(kSqlComprobantes, "ID");
    consulta.Sondear();
    const QVector<int> columnas{0, 1, 2, 3, 4, 5};
    const QString importe = lite ? R"("IMPORTE" BETWEEN)" : R"("importe" BETWEEN)";
    const QString clave = lite ? R"("ID" BETWEEN)" : R"("id" BETWEEN)";
    struct Caso {
        QString texto;
        QString rangos; // the number whose ranges serve it, if any
        bool halla;     // rows hold it
    };
    const Caso casos[] = {
        {"0002001000", "", true},       // a voucher number as typed: branch and first digits
        {"00050", "", true},            // a zero first: no key or amount is that long
        {"10012", clave, true},         // digits of the key
        {"30-7", "", true},             // a CUIT's fragment: no number writes "-" there
        {"30/7", "", false},            // a separator no number writes
        {"-12", importe, true},         // a credit's first digits
        {"1.75", importe, true},        // a text only the amount holds
        {QString(120, '7'), "", false}, // a number longer than any column
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.texto.toStdString());
        const QStringList todas =
            Recorrido("Todos", k.texto, QString::fromLatin1(kSqlComprobantes), kColumnasComprobantes);
        EXPECT_EQ(!todas.isEmpty(), k.halla);
        EXPECT_EQ(Buscar("Todos", k.texto), todas.mid(0, kPagina));
        for (int espera = 0; grilla->CuentaPendiente() && espera < 2000; ++espera)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!todas.isEmpty()) {
            EXPECT_EQ(grilla->CantidadRegistros(), todas.size());
        }
        // The search's own condition and page, apart from the grid (which
        // drops a search that finds nothing).
        const FiltroGrilla f = consulta.CondicionTodas(columnas, k.texto);
        EXPECT_EQ(TerminosPlanos(f), QStringList()) << f.Texto().toStdString();
        if (!k.rangos.isEmpty()) {
            EXPECT_TRUE(f.Texto().contains(k.rangos)) << f.Texto().toStdString();
        }
        QVariantList valores;
        const QString pagina = consulta.SentenciaPagina(columnas, f, {}, 0, kPagina, valores);
        const QString plan = PlanDe(pagina, valores);
        EXPECT_FALSE(plan.contains(lite ? "SCAN c" : "Seq Scan on v_mv_cpte")) << plan.toStdString();
        EXPECT_TRUE(RangosAcotados(plan)) << plan.toStdString();
    }

    // A text no index serves (two letters) reads the table, every term
    // plain: those that cannot match still leave the OR.
    for (const QString texto : {"LA", "5"}) {
        SCOPED_TRACE(texto.toStdString());
        EXPECT_EQ(Buscar("Todos", texto), Recorrido("Todos", texto, QString::fromLatin1(kSqlComprobantes),
                                                    kColumnasComprobantes).mid(0, kPagina));
    }
    // The same ranges serve a number column's own search.
    const std::pair<const char*, const char*> propias[] = {{"IMPORTE", "1.75"}, {"IMPORTE", "-12"}, {"ID", "10012"}};
    for (const auto& [columna, texto] : propias) {
        SCOPED_TRACE(std::string(columna) + ": " + texto);
        const QStringList todas = Recorrido(columna, texto, QString::fromLatin1(kSqlComprobantes), kColumnasComprobantes);
        ASSERT_FALSE(todas.isEmpty());
        EXPECT_EQ(Buscar(columna, texto), todas.mid(0, kPagina));
        EXPECT_TRUE(grilla->FiltroBusqueda().contains(" BETWEEN ")) << grilla->FiltroBusqueda().toStdString();
        EXPECT_FALSE(Plan().contains(lite ? "SCAN c" : "Seq Scan on v_mv_cpte")) << Plan().toStdString();
        EXPECT_TRUE(RangosAcotados(Plan())) << Plan().toStdString();
    }
    const FiltroGrilla f = consulta.CondicionTodas(columnas, "LA");
    EXPECT_FALSE(f.Texto().contains(lite ? R"(CAST("IMPORTE")" : R"(CAST("importe")")) << f.Texto().toStdString();
    EXPECT_FALSE(f.Texto().contains(lite ? R"(CAST("ID")" : R"(CAST("id")")) << f.Texto().toStdString();
}

// The key's ranges over keys given in sequence, the table analysed as the
// program leaves it: SQLite, told a range holds a row or two, sought it
// from its lower end alone and read every row after it. Each range is now
// sought between both its ends (one value as that value).
TEST_P(BusquedaGrilla, LosRangosDeLaClaveSeLeenEntreSusDosExtremos) {
    const bool lite = c().motor() == Motor::SQLite;
    for (int desde = 1; desde <= 1200; desde += 100) {
        QStringList filas;
        QVariantList v;
        for (int i = desde; i < desde + 100; ++i) {
            filas << "(?, 'FC', ?, '0003', ?, 'A', ?, ?)";
            const QString numero = QString("%1").arg(i, 8, 10, QChar('0'));
            v << QDate(2026, 4, 1).addDays(i % 28) << "0003" + numero + 'A' << numero << QString("CLIENTE %1").arg(i)
              << QString("%1.10").arg(i % 90);
        }
        c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, NOMBRE, IMPORTE) VALUES " +
                         filas.join(", "),
                     v);
    }
    c().Ejecutar("ANALYZE");
    OlvidarIndicesDeBusqueda();
    grilla->setSql(kSqlComprobantes);
    grilla->setPageSize(50);
    grilla->LoadXqDBGrid();
    for (const QString texto : {"104", "21", "1107"}) {
        SCOPED_TRACE(texto.toStdString());
        const QStringList todas = Recorrido("ID", texto, QString::fromLatin1(kSqlComprobantes), kColumnasComprobantes);
        ASSERT_FALSE(todas.isEmpty());
        EXPECT_EQ(Buscar("ID", texto), todas.mid(0, 50));
        EXPECT_TRUE(grilla->FiltroBusqueda().contains(lite ? R"("ID" = ?)" : R"("id" = ?)"))
            << grilla->FiltroBusqueda().toStdString();
        if (lite) {
            const QString plan = Plan();
            EXPECT_FALSE(plan.contains("SCAN c")) << plan.toStdString();
            EXPECT_TRUE(RangosAcotados(plan)) << plan.toStdString();
        }
    }
}

// A whole voucher number with its letter, and numbers short enough that
// the amounts' decimals and many keys hold them, in "Todos". The letter
// leaves the numbers out of the OR on both engines (PostgreSQL's "NaN"
// holds an "A", but no number's text holds "12A"). A number of three
// characters or more is read through the trigrams of each number's text
// where its ranges would be too many; one of one or two characters, which
// nearly every row holds, walks the rows in the order's index and stops at
// the page (PostgreSQL weighs each number's term with its index's
// statistics). The page, its order and the count are the plain scan's.
TEST_P(BusquedaGrilla, TodosConNumeroConLetraYNumerosCortos) {
    const bool lite = c().motor() == Motor::SQLite;
    CargarComprobantesNumerados(c());
    constexpr int kPagina = 10;
    grilla->setSql(kSqlComprobantes);
    grilla->setPageSize(kPagina);
    grilla->LoadXqDBGrid();
    ConsultaGrilla consulta(c());
    consulta.FijarSql(kSqlComprobantes, "ID");
    consulta.Sondear();
    const QVector<int> columnas{0, 1, 2, 3, 4, 5};
    // What each number column's term reads, in any of its forms.
    const QStringList importe = lite ? QStringList{R"(UPPER("IMPORTE"))", R"("IMPORTE" BETWEEN)", R"(CAST("IMPORTE")"}
                                     : QStringList{R"(CAST("importe")", R"("importe" BETWEEN)", R"("importe" = ANY)"};
    const QStringList clave = lite ? QStringList{R"(UPPER("ID"))", R"("ID" BETWEEN)", R"(CAST("ID")"}
                                   : QStringList{R"(CAST("id")", R"("id" BETWEEN)", R"("id" = ANY)"};
    const auto lee = [](const QString& sql, const QStringList& formas) {
        return std::any_of(formas.cbegin(), formas.cend(), [&](const QString& f) { return sql.contains(f); });
    };
    enum Forma { SinNumeros, PorIndices, EnOrden };
    struct Caso {
        QString texto;
        Forma forma;
    };
    const Caso casos[] = {
        {"000200100012A", SinNumeros}, // the whole number with its letter
        {"200100012A", SinNumeros},
        {"2A", SinNumeros},            // two characters, a letter
        {"175", PorIndices},           // amounts and keys: over 64 key ranges
        {"350", PorIndices},
        {"1002", PorIndices},
        {".75", PorIndices},           // an amount's decimals (no key holds a point)
        {"7", EnOrden},
        {"25", EnOrden},
        // Two characters only credits hold: the amounts' ranges, and the
        // names' and numbers' fragments, which hold no "-".
        {"-1", PorIndices},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.texto.toStdString());
        const QStringList todas =
            Recorrido("Todos", k.texto, QString::fromLatin1(kSqlComprobantes), kColumnasComprobantes);
        ASSERT_FALSE(todas.isEmpty());
        EXPECT_EQ(Buscar("Todos", k.texto), todas.mid(0, kPagina));
        for (int espera = 0; grilla->CuentaPendiente() && espera < 2000; ++espera)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(grilla->CantidadRegistros(), todas.size());
        const FiltroGrilla f = consulta.CondicionTodas(columnas, k.texto);
        QVariantList valores;
        const QString pagina = consulta.SentenciaPagina(columnas, f, {}, 0, kPagina, valores);
        const QString plan = PlanDe(pagina, valores);
        switch (k.forma) {
        case SinNumeros:
            EXPECT_FALSE(lee(f.Texto(), importe)) << f.Texto().toStdString();
            EXPECT_FALSE(lee(f.Texto(), clave)) << f.Texto().toStdString();
            if (k.texto.size() > 2) {
                EXPECT_FALSE(plan.contains(lite ? "SCAN c" : "Seq Scan on v_mv_cpte")) << plan.toStdString();
            }
            break;
        case PorIndices:
            // Every term through an index: none cast and compared on each row.
            EXPECT_EQ(TerminosPlanos(f), QStringList()) << f.Texto().toStdString();
            EXPECT_FALSE(plan.contains(lite ? "SCAN c" : "Seq Scan on v_mv_cpte")) << plan.toStdString();
            EXPECT_TRUE(lee(f.Texto(), importe)) << f.Texto().toStdString();
            break;
        case EnOrden:
            if (lite) {
                EXPECT_TRUE(plan.contains("SCAN c")) << plan.toStdString();
                EXPECT_FALSE(plan.contains("TEMP B-TREE")) << plan.toStdString();
            } else {
                // Each number as its trigram index's expression, whose
                // statistics tell the planner how many rows hold the text.
                EXPECT_TRUE(f.Texto().contains(R"(UPPER(CAST(TRIM_SCALE(CAST("importe" AS NUMERIC)) AS TEXT)) LIKE UPPER(?))")) << f.Texto().toStdString();
                EXPECT_FALSE(f.Texto().contains(R"(CAST("importe" AS VARCHAR)")) << f.Texto().toStdString();
                EXPECT_FALSE(f.Texto().contains(R"(CAST("id" AS VARCHAR)")) << f.Texto().toStdString();
            }
            break;
        }
    }
    // The trigrams of the numbers' text follow their changes at once.
    c().Ejecutar("UPDATE V_MV_CPTE SET IMPORTE = 917.5 WHERE ID = 100003");
    c().Ejecutar("DELETE FROM V_MV_CPTE WHERE ID = 100175");
    for (const QString texto : {"917", "175", "021"}) {
        SCOPED_TRACE(texto.toStdString());
        EXPECT_EQ(Buscar("Todos", texto), Recorrido("Todos", texto, QString::fromLatin1(kSqlComprobantes),
                                                    kColumnasComprobantes).mid(0, kPagina));
    }
    EXPECT_FALSE(Buscar("Todos", "917").isEmpty());
}

// One or two characters hold no trigram: each is read through its column's
// fragments of one and two characters, so a text that no row holds costs
// an index read, never a walk of the vouchers. Found or not, at a value's
// start, end or middle, with a wildcard, accented, in either case: the
// page, its order and the count are the plain scan's.
TEST_P(BusquedaGrilla, UnoODosCaracteres) {
    const bool lite = c().motor() == Motor::SQLite;
    CargarComprobantesNumerados(c());
    constexpr int kPagina = 10;
    grilla->setSql(kSqlComprobantes);
    grilla->setPageSize(kPagina);
    grilla->LoadXqDBGrid();
    const char* textos[] = {"A1", "15", "ZQ", "Ñ",  "ñ", "é", "É", "#",  "Q",  "7",  "2A", "0A", "A_",
                            "_1", "S.", ".",  "-",  "'", "PA", "pa", "K", "Z", "J", "HN", "\"C", "1%",
                            // A piece that ends in a blank is sought with it.
                            "N %", "T %", "% %"};
    // Rows hold none of these in a voucher's number or name.
    const QStringList enNinguna{"A1", "ZQ", "#", "Q"};
    for (const QString columna : {"Todos", "Cliente", "Comprobante"}) {
        for (const char* t : textos) {
            const QString texto = QString::fromUtf8(t);
            SCOPED_TRACE(columna.toStdString() + ": " + texto.toStdString());
            const QStringList todas =
                Recorrido(columna, texto, QString::fromLatin1(kSqlComprobantes), kColumnasComprobantes);
            EXPECT_EQ(Buscar(columna, texto), todas.mid(0, kPagina));
            for (int espera = 0; grilla->CuentaPendiente() && espera < 2000; ++espera)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (!todas.isEmpty()) {
                EXPECT_EQ(grilla->CantidadRegistros(), todas.size());
            }
            if (!enNinguna.contains(texto)) continue;
            EXPECT_TRUE(todas.isEmpty());
            // Not found: the fragments said so, no row was compared.
            ConsultaGrilla consulta(c());
            consulta.FijarSql(kSqlComprobantes, "ID");
            consulta.Sondear();
            const FiltroGrilla f = columna == "Todos" ? consulta.CondicionTodas({0, 1, 2, 3, 4, 5}, texto)
                                                      : consulta.CondicionTexto(consulta.IndiceColumna(columna), texto);
            EXPECT_TRUE(f.Texto().contains(lite ? "NG_V_MV_CPTE_" : "NGRAMAS_BUSQUEDA")) << f.Texto().toStdString();
            QVariantList valores;
            const QString plan = PlanDe(consulta.SentenciaPagina({0, 1, 2, 3, 4, 5}, f, {}, 0, kPagina, valores), valores);
            EXPECT_FALSE(plan.contains(lite ? "SCAN c" : "Seq Scan on v_mv_cpte")) << plan.toStdString();
            if (!lite) {
                // The LIKEs decide alone on what the indexes found: the
                // fragments are not computed again on each row.
                EXPECT_EQ(f.Texto().count("NGRAMAS_BUSQUEDA"), columna == "Todos" ? 2 : 1) << f.Texto().toStdString();
            }
        }
    }
    // The fragments follow writes, renames, renumbering and deletions at once.
    c().Ejecutar("UPDATE V_MV_CPTE SET NOMBRE = 'ZQ BAZAR' WHERE ID = 100003");
    c().Ejecutar("UPDATE V_MV_CPTE SET IDCOMPROBANTE = '0002000999#Q' WHERE ID = 100004");
    c().Ejecutar("DELETE FROM V_MV_CPTE WHERE ID = 100005");
    c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, NOMBRE, IMPORTE) "
                 "VALUES (?, 'FC', '0009000000A1', '0009', '00000001', 'A', ?, 5)",
                 {QDate(2026, 3, 2), QString::fromUtf8("ÑOQUI A1")});
    for (const QString columna : {"Todos", "Cliente", "Comprobante"})
        for (const char* t : {"ZQ", "#", "Q", "A1", "Ñ", "#Q", "5"}) {
            const QString texto = QString::fromUtf8(t);
            SCOPED_TRACE("tras los cambios " + columna.toStdString() + ": " + texto.toStdString());
            EXPECT_EQ(Buscar(columna, texto), Recorrido(columna, texto, QString::fromLatin1(kSqlComprobantes),
                                                        kColumnasComprobantes).mid(0, kPagina));
        }
    EXPECT_EQ(Buscar("Todos", "A1").size(), 1);
    EXPECT_EQ(Buscar("Todos", "ZQ").size(), 1);
    EXPECT_EQ(Buscar("Comprobante", "#").size(), 1);
}

// The vouchers table keeps the server's parallel plans: the family's other
// programs and reports read it too. Only the grid's read of a search (its
// page, in milliseconds, and its count) goes without parallel workers, set
// in that read's own transaction, even where the planner would find them
// cheaper; nothing after it.
TEST_P(BusquedaGrilla, SinTrabajadoresEnParaleloSoloLaBusqueda) {
    if (c().motor() != Motor::PostgreSQL) GTEST_SKIP() << "SQLite reads on one thread";
    CargarComprobantesNumerados(c());
    EXPECT_TRUE(c().Escalar("SELECT reloptions FROM pg_class WHERE relname = 'v_mv_cpte'").isNull())
        << "the table has the server's defaults";
    const QString trabajadores = c().Escalar("SELECT current_setting('max_parallel_workers_per_gather')").toString();
    const QString planes = c().Escalar("SELECT current_setting('plan_cache_mode')").toString();
    ASSERT_NE(trabajadores, "0");
    const QStringList ajustes{"parallel_setup_cost", "parallel_tuple_cost", "min_parallel_table_scan_size",
                              "min_parallel_index_scan_size"};
    for (const QString& a : ajustes) c().Ejecutar("SET " + a + " = 0");
    ConsultaGrilla consulta(c());
    consulta.FijarSql(kSqlComprobantes, "ID");
    consulta.Sondear();
    int enParaleloFuera = 0;
    for (const QString columna : {"Todos", "Cliente", "Comprobante"})
        for (const char* t : {"A1", "ZQ", "N %", "7", "ALMACEN 1", "0002000"}) {
            const QString texto = QString::fromUtf8(t);
            SCOPED_TRACE(columna.toStdString() + ": " + texto.toStdString());
            const FiltroGrilla f = columna == "Todos" ? consulta.CondicionTodas({0, 1, 2, 3, 4, 5}, texto)
                                                      : consulta.CondicionTexto(consulta.IndiceColumna(columna), texto);
            const Sentencia lectura = consulta.AjustesLectura(f);
            EXPECT_TRUE(lectura.sql.contains("max_parallel_workers_per_gather")) << lectura.sql.toStdString();
            QVariantList valores;
            const QString pagina = consulta.SentenciaPagina({0, 1, 2, 3, 4, 5}, f, {}, 0, 10, valores);
            EXPECT_FALSE(PlanDe(pagina, valores, lectura).contains("Gather")) << "the grid's read";
            EXPECT_FALSE(PlanDe(consulta.SentenciaCuenta(f), f.valores, lectura).contains("Gather")) << "its count";
            if (PlanDe(pagina, valores).contains("Gather")) ++enParaleloFuera;
        }
    EXPECT_GT(enParaleloFuera, 0) << "the same statements read by anything else keep parallel plans";
    // A search through the grid leaves the session as it found it.
    grilla->setPageSize(10);
    grilla->LoadXqDBGrid();
    for (const char* t : {"A1", "7", "ZQ", "ALMACEN 1"}) {
        Buscar("Todos", QString::fromUtf8(t));
        for (int espera = 0; grilla->CuentaPendiente() && espera < 2000; ++espera)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(c().Escalar("SELECT current_setting('max_parallel_workers_per_gather')").toString(), trabajadores);
        EXPECT_EQ(c().Escalar("SELECT current_setting('plan_cache_mode')").toString(), planes);
    }
    for (const QString& a : ajustes) c().Ejecutar("RESET " + a);
}

// A database of the version before: its vouchers table planned no parallel
// workers for anyone. The upgrade gives the table its defaults back.
TEST_P(BusquedaGrilla, LaActualizacionDevuelveLosTrabajadoresEnParalelo) {
    if (c().motor() != Motor::PostgreSQL) GTEST_SKIP() << "SQLite reads on one thread";
    c().Ejecutar("ALTER TABLE V_MV_CPTE SET (parallel_workers = 0)");
    c().Ejecutar("DELETE FROM VERSION_ESQUEMA WHERE Version = 268");
    ASSERT_FALSE(c().Escalar("SELECT reloptions FROM pg_class WHERE relname = 'v_mv_cpte'").isNull());
    EsquemaBD::Actualizar(c());
    EXPECT_EQ(EsquemaBD::VersionActual(c()), EsquemaBD::VersionDisponible());
    EXPECT_TRUE(c().Escalar("SELECT reloptions FROM pg_class WHERE relname = 'v_mv_cpte'").isNull());
}

// A database upgraded past the amount's text index (rebuilt by the upgrade)
// leaves it with its statistics: the planner weighs an amount's text by
// them, not by a guess, even when the table is not written afterwards (no
// autovacuum comes then).
TEST_P(BusquedaGrilla, LaActualizacionDaEstadisticasAlIndiceDelImporte) {
    if (c().motor() != Motor::PostgreSQL) GTEST_SKIP() << "SQLite's trigram tables carry no planner statistics";
    c().Ejecutar("ALTER TABLE V_MV_CPTE SET (autovacuum_enabled = false)");
    c().Ejecutar("DELETE FROM VERSION_ESQUEMA WHERE Version >= 273");
    EsquemaBD::Actualizar(c());
    EXPECT_EQ(EsquemaBD::VersionActual(c()), EsquemaBD::VersionDisponible());
    EXPECT_GT(c().Escalar("SELECT COUNT(*) FROM pg_stats WHERE schemaname = current_schema() AND tablename = "
                          "'ix_v_mv_cpte_importe_tri'")
                  .toInt(),
              0);
}

// A branch's number whose trigrams the branch's other vouchers hold
// ("00990000": they share "009", "099", "990", "900" and "000"), stored
// late: each engine reads the values that go on with it from each of their
// few beginnings (PostgreSQL a byte-ordered index of the number in upper
// case, SQLite the number's own index, its digits holding no case), not the
// trigrams' list of every voucher of the branch, whether the branch holds
// nearly every voucher or one in ten, stored last or first. The page, its
// order and the count are the plain scan's.
TEST_P(BusquedaGrilla, NumeroDeTrigramasComunesPorSusComienzos) {
    const bool lite = c().motor() == Motor::SQLite;
    // 1,200 vouchers of branch 0099: 1,080 numbered 0001xxxx and 120
    // 0000xxxx, those the last stored (or, `primeros`, the first); with
    // `otras`, each beside nine of branches 0001 to 0009, numbered 0001xxxx.
    const auto cargar = [&](int otras, bool primeros) {
        constexpr int kFilas = 1200, kTanda = 50;
        for (int desde = 1; desde <= kFilas; desde += kTanda) {
            QStringList filas;
            QVariantList v;
            for (int i = desde; i < desde + kTanda; ++i)
                for (int sucursal = 0; sucursal <= otras; ++sucursal) {
                    filas << "(?, 'FC', ?, ?, ?, 'A', ?, ?)";
                    const QString rama = QString("%1").arg(sucursal == 0 ? 99 : sucursal, 4, 10, QChar('0'));
                    const QString numero =
                        QString("%1").arg(sucursal == 0 && (primeros ? i <= 120 : i > 1080) ? i : 10000 + i, 8, 10,
                                          QChar('0'));
                    v << QDate(2026, 5, 1).addDays(i % 28) << rama + numero + 'A' << rama << numero
                      << QString("CLIENTE %1").arg(i) << QString("%1.40").arg(i % 70);
                }
            c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, NOMBRE, IMPORTE) "
                         "VALUES " + filas.join(", "),
                         v);
        }
    };
    const auto buscarPorComienzos = [&](bool primeros) {
        c().Ejecutar("ANALYZE V_MV_CPTE");
        OlvidarIndicesDeBusqueda();
        grilla->setSql(kSqlComprobantes);
        grilla->setPageSize(50);
        grilla->LoadXqDBGrid();
        for (const QString columna : {"Todos", "Comprobante"})
            for (const QString texto : {"00990000", "0990000"}) {
                SCOPED_TRACE(columna.toStdString() + ": " + texto.toStdString());
                const QStringList todas = Recorrido(columna, texto, QString::fromLatin1(kSqlComprobantes), kColumnasComprobantes);
                ASSERT_FALSE(todas.isEmpty());
                EXPECT_EQ(Buscar(columna, texto), todas.mid(0, 50));
                for (int espera = 0; grilla->CuentaPendiente() && espera < 2000; ++espera)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                EXPECT_EQ(grilla->CantidadRegistros(), todas.size());
                if (!primeros) {
                    // Stored first, a walk in key order serves them; stored last,
                    // the ranges of the beginnings.
                    EXPECT_TRUE(grilla->FiltroBusqueda().contains(lite ? R"("Comprobante" BETWEEN ?)"
                                                                       : R"(UPPER("comprobante") ~>=~ ?)"))
                        << grilla->FiltroBusqueda().toStdString();
                    const QString plan = Plan();
                    EXPECT_TRUE(plan.contains(lite ? "IX_V_MV_CPTE_IDCPTE " : "ix_v_mv_cpte_idcpte_patron"))
                        << plan.toStdString();
                    EXPECT_FALSE(plan.contains(lite ? "TRI_V_MV_CPTE_IDCOMPROBANTE" : "ix_v_mv_cpte_idcpte_tri"))
                        << plan.toStdString();
                    EXPECT_FALSE(plan.contains(lite ? "SCAN c" : "Seq Scan on v_mv_cpte")) << plan.toStdString();
                }
            }
        // A number written since is found at once, a new beginning too.
        c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, NOMBRE, IMPORTE) "
                     "VALUES (?, 'FC', '7700990000001', '7700', '99000000', 'B', 'NUEVO', 1)",
                     {QDate(2026, 5, 2)});
        EXPECT_EQ(Buscar("Todos", "00990000"), Recorrido("Todos", "00990000", QString::fromLatin1(kSqlComprobantes),
                                                         kColumnasComprobantes).mid(0, 50));
        EXPECT_EQ(grilla->CantidadRegistros(), 121);
        if (lite) {
            // SQLite keeps a number longer than its column too, the text where
            // no beginning reaches: the search goes back to the trigrams, and
            // finds it.
            c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, NOMBRE, IMPORTE) "
                         "VALUES (?, 'FC', '77777700990000X', '7777', '77009900', 'X', 'LARGO', 1)",
                         {QDate(2026, 5, 3)});
            EXPECT_EQ(Buscar("Comprobante", "00990000"),
                      Recorrido("Comprobante", "00990000", QString::fromLatin1(kSqlComprobantes), kColumnasComprobantes)
                          .mid(0, 50));
            EXPECT_EQ(grilla->CantidadRegistros(), 122);
            EXPECT_FALSE(grilla->FiltroBusqueda().contains(R"("Comprobante" BETWEEN ?)"));
            c().Ejecutar("DELETE FROM V_MV_CPTE WHERE IDCOMPROBANTE = '77777700990000X'");
        }
    };
    bool primera = true;
    for (const int otras : {0, 9})
        for (const bool primeros : {false, true}) {
            SCOPED_TRACE(otras ? "one voucher in ten of the branch" : "nearly every voucher of the branch");
            SCOPED_TRACE(primeros ? "the number's vouchers stored first" : "the number's vouchers stored last");
            // PostgreSQL stores new rows where a vacuum freed room, so rows
            // deleted before (by this loop or an earlier test) would mix
            // the number's vouchers in, as and when autovacuum ran: an
            // emptied table stores them in the order given.
            if (!lite)
                c().Ejecutar("TRUNCATE V_MV_CPTE");
            else if (!primera)
                c().Ejecutar("DELETE FROM V_MV_CPTE");
            primera = false;
            cargar(otras, primeros);
            buscarPorComienzos(primeros);
        }
}

// A branch's number stored late, read from its beginnings: on every page,
// in key order and by the customer's name (names repeat: the key breaks the
// ties), the rows of the plain statement in its order, and its count; with
// the whole-number key and with a text one (whose guard cannot be the key's:
// PostgreSQL keeps the LIKE there).
TEST_P(BusquedaGrilla, NumeroPorSusComienzosPaginaComoLaSentenciaLlana) {
    const bool lite = c().motor() == Motor::SQLite;
    // 1,200 vouchers of branch 0099, the last 120 numbered 0000xxxx, each
    // beside nine of branches 0001 to 0009.
    CargarEnTandas(c(), 1200, 50, "FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, NOMBRE, IMPORTE",
                   "(?, 'FC', ?, ?, ?, 'A', ?, ?), (?, 'FC', ?, ?, ?, 'A', ?, ?), (?, 'FC', ?, ?, ?, 'A', ?, ?), "
                   "(?, 'FC', ?, ?, ?, 'A', ?, ?), (?, 'FC', ?, ?, ?, 'A', ?, ?), (?, 'FC', ?, ?, ?, 'A', ?, ?), "
                   "(?, 'FC', ?, ?, ?, 'A', ?, ?), (?, 'FC', ?, ?, ?, 'A', ?, ?), (?, 'FC', ?, ?, ?, 'A', ?, ?), "
                   "(?, 'FC', ?, ?, ?, 'A', ?, ?)",
                   [](int i) {
                       QVariantList v;
                       for (int sucursal = 0; sucursal <= 9; ++sucursal) {
                           const QString rama = QString("%1").arg(sucursal == 0 ? 99 : sucursal, 4, 10, QChar('0'));
                           const QString numero =
                               QString("%1").arg(sucursal == 0 && i > 1080 ? i : 10000 + i, 8, 10, QChar('0'));
                           v << QDate(2026, 5, 1).addDays(i % 28) << rama + numero + 'A' << rama << numero
                             << QString("CLIENTE %1").arg(i % 37) << QString("%1.40").arg(i % 70);
                       }
                       return v;
                   });
    // The statistics a program database has (the names, repeating in a
    // cycle, lie anywhere in the table; the ID follows its storage).
    if (!lite) c().Ejecutar("ANALYZE V_MV_CPTE");
    const QString texto = "00990000";
    for (const char* clave : {"ID", "Comprobante"}) {
        ConsultaGrilla consulta(c());
        consulta.FijarSql(kSqlComprobantes, clave);
        consulta.Sondear();
        const int cliente = consulta.IndiceColumna("Cliente"), k = consulta.IndiceClave(),
                  comprobante = consulta.IndiceColumna("Comprobante");
        ASSERT_GE(cliente, 0);
        ASSERT_GE(k, 0);
        const FiltroGrilla f = consulta.CondicionTexto(comprobante, texto);
        ASSERT_EQ(f.condiciones.size(), 1);
        SCOPED_TRACE(std::string("key ") + clave + ": " + f.condiciones.first().toStdString());
        EXPECT_TRUE(f.condiciones.first().contains(lite ? R"("Comprobante" BETWEEN ?)" : R"(UPPER("comprobante") ~>=~ ?)"));
        if (!lite) {
            EXPECT_EQ(f.condiciones.first().contains(R"((CAST("id" AS BIGINT) + 0) BETWEEN)"), QString(clave) == "ID");
            EXPECT_EQ(f.condiciones.first().contains(R"((UPPER("comprobante") || '') LIKE)"), QString(clave) != "ID");
        }
        const QString columnaClave = QString(clave) == "ID" ? "c.ID" : "c.IDCOMPROBANTE";
        const QString guarda = R"((CAST("id" AS BIGINT) + 0) BETWEEN)";
        enum class Orden { Clave, Nombre, Numero };
        for (const Orden porOrden : {Orden::Clave, Orden::Nombre, Orden::Numero}) {
            const bool porNombre = porOrden == Orden::Nombre;
            SCOPED_TRACE(porNombre ? "by name descending" : porOrden == Orden::Numero ? "by number" : "by key");
            const QVector<OrdenColumna> orden =
                porNombre ? QVector<OrdenColumna>{{consulta.Columnas()[cliente].nombreSql, true, QString()}}
                : porOrden == Orden::Numero ? QVector<OrdenColumna>{{consulta.Columnas()[comprobante].nombreSql, false, QString()}}
                                            : QVector<OrdenColumna>{};
            QStringList llana;
            for (auto rs = c().AbrirRecordset("SELECT " + columnaClave + " FROM V_MV_CPTE c WHERE UPPER(c.IDCOMPROBANTE) "
                                              "LIKE UPPER(?) ORDER BY " +
                                                  (porNombre                  ? "c.NOMBRE DESC, " + columnaClave
                                                   : porOrden == Orden::Numero ? "c.IDCOMPROBANTE, " + columnaClave
                                                                               : columnaClave),
                                              {'%' + texto + '%'});
                 !rs->Fin(); rs->Siguiente())
                llana << rs->Valor(0).toString();
            constexpr int kPagina = 25;
            ASSERT_GT(llana.size(), 2 * kPagina);
            const qint64 total = consulta.Contar(f);
            EXPECT_EQ(total, llana.size());
            // The keys first (SQLite always; PostgreSQL when the page is in
            // the key's order, the ranges reading no row they do not keep;
            // the number is the key in the second round),
            // then their rows.
            QVariantList valores;
            EXPECT_EQ(consulta.SentenciaPagina({cliente, k}, f, orden, 0, kPagina, valores)
                          .contains(" IN (SELECT " + SqlGrilla::Identificador(consulta.Columnas()[k].nombreSql)),
                      lite || (porOrden == Orden::Clave && QString(clave) == "ID") ||
                          (porOrden == Orden::Numero && QString(clave) == "Comprobante"))
                << consulta.SentenciaPagina({cliente, k}, f, orden, 0, kPagina, valores).toStdString();
            if (!lite) {
                // By the name, whose values lie anywhere in the table, the
                // page tells the planner the ranges' rows (the name's index
                // walked, the LIKE ahead of the other ranges); in the key's
                // order, or the number's own, they stay under the key's
                // guard. The count keeps it.
                const QString pagina = consulta.SentenciaPagina({cliente, k}, f, orden, 0, kPagina, valores);
                const bool dicha = porNombre && QString(clave) == "ID";
                EXPECT_EQ(pagina.contains(guarda), QString(clave) == "ID" && !dicha) << pagina.toStdString();
                EXPECT_EQ(pagina.contains(R"((UPPER("comprobante") || '') LIKE)"), QString(clave) != "ID" || dicha)
                    << pagina.toStdString();
                EXPECT_EQ(valores.size(), pagina.count(u'?'));
                EXPECT_EQ(consulta.SentenciaCuenta(f).contains(guarda), QString(clave) == "ID");
            }
            for (const qint64 desde : {qint64(0), qint64(kPagina), (total - 1) / kPagina * kPagina}) {
                SCOPED_TRACE("from row " + std::to_string(desde));
                const PaginaGrilla p = consulta.Pagina({cliente, k}, f, orden, desde, kPagina, total);
                QStringList claves;
                for (int r = 0; r < p.Filas(); ++r) claves << p.Celda(r, 1);
                EXPECT_EQ(claves, llana.mid(desde, kPagina));
            }
        }
    }
}

// A database made before the fragments existed: its upgrade builds them
// from the rows it holds, and the short searches find those rows.
TEST_P(BusquedaGrilla, LaActualizacionLlenaLosFragmentos) {
    const bool lite = c().motor() == Motor::SQLite;
    if (lite) {
        for (const char* t : {"NG_V_MV_CPTE_NOMBRE_AI", "NG_V_MV_CPTE_NOMBRE_AD", "NG_V_MV_CPTE_NOMBRE_AU",
                              "NG_V_MV_CPTE_IDCOMPROBANTE_AI", "NG_V_MV_CPTE_IDCOMPROBANTE_AD",
                              "NG_V_MV_CPTE_IDCOMPROBANTE_AU"})
            c().Ejecutar(QString("DROP TRIGGER ") + t);
        c().Ejecutar("DROP TABLE NG_V_MV_CPTE_NOMBRE");
        c().Ejecutar("DROP TABLE NG_V_MV_CPTE_IDCOMPROBANTE");
        c().Ejecutar("DROP TABLE NUMEROS_NGRAMAS");
    } else {
        c().Ejecutar("DROP INDEX IX_V_MV_CPTE_NOMBRE_NG");
        c().Ejecutar("DROP INDEX IX_V_MV_CPTE_IDCPTE_NG");
        c().Ejecutar("DROP FUNCTION NGRAMAS_BUSQUEDA(TEXT)");
    }
    c().Ejecutar("DELETE FROM VERSION_ESQUEMA WHERE Version = 262");
    OlvidarIndicesDeBusqueda();
    // Written before the upgrade, searched as they stand.
    c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, NOMBRE, IMPORTE) "
                 "VALUES (?, 'FC', '000900000001Q', '0009', '00000001', 'Q', 'ZQ VIEJO', 5)",
                 {QDate(2026, 3, 2)});
    EXPECT_EQ(Buscar("Todos", "ZQ"), Recorrido("Todos", "ZQ"));
    EsquemaBD::Actualizar(c());
    EXPECT_EQ(EsquemaBD::VersionActual(c()), EsquemaBD::VersionDisponible());
    for (const QString columna : {"Todos", "Cliente", "Comprobante"})
        for (const char* t : {"ZQ", "1Q", "Q", "é", "PE"}) {
            const QString texto = QString::fromUtf8(t);
            SCOPED_TRACE(columna.toStdString() + ": " + texto.toStdString());
            EXPECT_EQ(Buscar(columna, texto), Recorrido(columna, texto));
        }
    ASSERT_EQ(Buscar("Cliente", "ZQ").size(), 1);
    EXPECT_TRUE(grilla->SqlConsulta().contains(lite ? "NG_V_MV_CPTE_NOMBRE" : "NGRAMAS_BUSQUEDA"))
        << grilla->SqlConsulta().toStdString();
    EXPECT_FALSE(Plan().contains(lite ? "SCAN c" : "Seq Scan on v_mv_cpte")) << Plan().toStdString();
}

// An amount is found by the text it reads as on either engine, without its
// fraction's trailing zeros ("12.5", "1000"): "000" is only in the amounts
// that write it, not in every one stored with four decimals. The rows are
// the ones the values' own texts hold, the same on both engines, and the
// plain scan's, in "Todos" and in the amount's own search.
TEST_P(BusquedaGrilla, ImporteComoSeLeeEnAmbosMotores) {
    const bool lite = c().motor() == Motor::SQLite;
    c().Ejecutar("DELETE FROM V_MV_CPTE");
    struct Fila {
        int id;
        const char* importe; // as bound
        const char* leido;   // as it reads
    };
    const Fila filas[] = {{201, "1000.00", "1000"},  {202, "12.50", "12.5"},   {203, "2000.5", "2000.5"},
                          {204, "0.0001", "0.0001"}, {205, "5.00", "5"},       {206, "7.25", "7.25"},
                          {207, "-102.50", "-102.5"}, {208, "5.0005", "5.0005"}, {209, "33", "33"},
                          {211, "150.75", "150.75"}};
    for (const Fila& r : filas)
        c().Ejecutar("INSERT INTO V_MV_CPTE (ID, FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, NOMBRE, IMPORTE) "
                     "VALUES (?, ?, 'FC', ?, '0003', ?, 'A', 'CLIENTE', ?)",
                     {r.id, QDate(2026, 4, 1), QString("0003%1A").arg(r.id, 8, 10, QChar('1')),
                      QString("%1").arg(r.id, 8, 10, QChar('1')), QString::fromLatin1(r.importe)});
    OlvidarIndicesDeBusqueda();
    const QString sql = "SELECT c.NOMBRE AS Cliente, c.IMPORTE, c.ID FROM V_MV_CPTE c ORDER BY c.ID";
    const QVector<ColumnaHost> columnas{{"Cliente", false}, {"IMPORTE", false}, {"ID", false}};
    grilla->setSql(sql);
    grilla->LoadXqDBGrid();
    for (const char* t : {"000", "50", "2.5", "5.0", "-10", "0.00"}) {
        const QString texto = QString::fromLatin1(t);
        SCOPED_TRACE(texto.toStdString());
        QStringList esperadas;
        for (const Fila& r : filas)
            if (QString::fromLatin1(r.leido).contains(texto) || QString::number(r.id).contains(texto))
                esperadas << QString::number(r.id);
        for (const QString columna : {"Todos", "IMPORTE"}) {
            SCOPED_TRACE(columna.toStdString());
            const QStringList todas = Recorrido(columna, texto, sql, columnas);
            EXPECT_EQ(todas, esperadas);
            EXPECT_EQ(Buscar(columna, texto), esperadas);
            for (int espera = 0; grilla->CuentaPendiente() && espera < 2000; ++espera)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (!esperadas.isEmpty()) {
                EXPECT_EQ(grilla->CantidadRegistros(), esperadas.size());
            }
        }
    }
    if (!lite) {
        // The amount's trigram index is of the text searched, and is found.
        FormaContiene forma = FormaContiene::Plana;
        SqlContiene(c(), TextoDecimalPG("IMPORTE"), "V_MV_CPTE", "IMPORTE", "%2.5%", true, {}, &forma);
        EXPECT_NE(forma, FormaContiene::Plana);
    }
}

RENDALIA_EN_AMBOS_MOTORES(BusquedaGrilla);

} // namespace
