// Text work of the grid: alias map, ORDER BY of the host, column-set texts,
// the stored key without credentials, the chooser's exchange.

#include "columnas_grilla.h"
#include "exportar_excel.h"
#include "frmcampos.h"
#include "operador.h"
#include "sql_grilla.h"

#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

TEST(MapaAlias, ParesYBusquedas) {
    MapaAlias m;
    m.Construir("SELECT Codigo as Cod, Nombre as [Razón Social], Fecha FROM T ");
    ASSERT_EQ(m.Registros().size(), 3);
    EXPECT_EQ(m.Registros()[0].Campo, "[Codigo]");
    EXPECT_EQ(m.Registros()[0].Valor, "[Cod]");
    EXPECT_EQ(m.Registros()[1].Valor, "[Razón Social]");
    // With false the lookup goes from alias to field, with true from field to alias. A column
    // without an alias, such as Fecha, answers with its own name.
    EXPECT_EQ(m.EquiCampo("[Razón Social]", false), "[Nombre]");
    // The alias is also found when its inner blanks have been lost.
    EXPECT_EQ(m.EquiCampo("[RazónSocial]", false), "[Nombre]");
    EXPECT_EQ(m.EquiCampo("[Codigo]", true), "[Cod]");
    EXPECT_EQ(m.EquiCampo("[Fecha]", false), "[Fecha]");
    QString lista = "[Codigo]|[Razón Social]";
    // Only names that are aliases are rewritten. [Codigo] is already a field, so it stays bare
    // although it has the alias Cod.
    EXPECT_EQ(m.RestaurarAlias(lista), "[Codigo]|[Nombre] as [Razón Social]");

    MapaAlias b;
    // The qualifier a. is dropped and existing brackets are not doubled. The comma inside
    // ISNULL(...) starts no new column, so the second pair is the one aliased NOM.
    b.Construir("select a.[Cod] AS Codigo, ISNULL(NOMBRE,'') AS NOM from t a ");
    EXPECT_EQ(b.Registros()[0].Campo, "[Cod]");
    EXPECT_EQ(b.Registros()[0].Valor, "[Codigo]");
    EXPECT_EQ(b.Registros()[1].Valor, "[NOM]");
}

TEST(MapaAlias, TerminaConBlancosDobles) {
    // "x  as  y" cannot be removed as one text: the scan must still end.
    MapaAlias m;
    m.Construir("SELECT x  as  y, z as w FROM t");
    // Just a lower bound: what matters is that the scan ends with both columns seen, not how the
    // doubled blanks are split.
    EXPECT_GE(m.Registros().size(), 2);
    MapaAlias sinFin;
    // Nothing follows the "as" and there is no FROM, yet the map must end up marked as built.
    sinFin.Construir("SELECT x as");
    EXPECT_TRUE(sinFin.Construido());
}

TEST(SqlGrilla, OrderByDeNivelSuperior) {
    // Three ORDER BY texts compete here: one inside a subquery, one inside a quoted literal and
    // the real one at the end. Only the last may be listed or cut off.
    const QString sql = "SELECT a, (SELECT MAX(b) FROM u ORDER BY b) AS m FROM t WHERE x = 'order by' ORDER BY c.a DESC, 2";
    EXPECT_EQ(SqlGrilla::ItemsOrderBy(sql), (QStringList{"c.a DESC", "2"}));
    EXPECT_EQ(SqlGrilla::SinOrderBy(sql), "SELECT a, (SELECT MAX(b) FROM u ORDER BY b) AS m FROM t WHERE x = 'order by'");
    EXPECT_TRUE(SqlGrilla::TieneLimite("SELECT a FROM t ORDER BY a LIMIT 10"));
    // "limite" begins with the keyword, so a plain substring search would wrongly report a limit.
    EXPECT_FALSE(SqlGrilla::TieneLimite("SELECT limite FROM t"));
    // The table text keeps its alias x and stops before WHERE or ORDER BY, without trailing
    // blanks.
    EXPECT_EQ(SqlGrilla::TablaConsulta("SELECT A FROM T x WHERE A = 1 "), "T x");
    EXPECT_EQ(SqlGrilla::TablaConsulta("SELECT A FROM T ORDER BY A "), "T");
    EXPECT_TRUE(SqlGrilla::EsConsulta("  with x as (select 1) select * from x"));
    EXPECT_FALSE(SqlGrilla::EsConsulta("exec SP_X"));
}

// A column's name as the statement's author wrote it: whole words only
// (not inside another name or a @variable), the author's spelling before a
// lower-case repetition PostgreSQL's folding would match.
TEST(SqlGrilla, NombreComoEscrito) {
    struct Caso { const char* sql; const char* nombre; bool plegado; const char* esperado; };
    // When plegado is true the name is a folded one, so "fecha" prefers the inner "Fecha" and
    // becomes "FECHA" if the statement lacks it. When it is false, a name not found comes back
    // unchanged.
    const Caso casos[] = {
        {"SELECT c.Fecha, c.Importe FROM V c", "FECHA", false, "Fecha"},
        {"SELECT c.FechaAlta, c.Fecha FROM V c", "fecha", false, "Fecha"},
        {"SELECT @fecha, x.FECHA FROM V x", "fecha", false, "FECHA"},
        {"SELECT Fecha_2, Fecha FROM V", "FECHA", false, "Fecha"},
        {"SELECT * FROM (SELECT fecha FROM (SELECT Fecha FROM V) a) b", "fecha", true, "Fecha"},
        {"SELECT * FROM (SELECT fecha FROM V) b", "fecha", true, "fecha"},
        {"SELECT x FROM V", "fecha", true, "FECHA"},
        {"SELECT x FROM V", "Fecha", false, "Fecha"},
        {"SELECT Año FROM V", "AÑO", false, "Año"},
        {"SELECT AñoFiscal FROM V", "AÑO", false, "AÑO"},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(SqlGrilla::NombreComoEscrito(QString::fromUtf8(k.sql), QString::fromUtf8(k.nombre), k.plegado),
                  QString::fromUtf8(k.esperado))
            << k.sql << " / " << k.nombre;
}

TEST(ColumnasGrilla, TextosDelConjunto) {
    QVector<ColumnaGrilla> cols{{"NOMBRE", "NOMBRE", TipoColumna::Texto, 100},
                                {"FECHA", "FECHA", TipoColumna::Fecha, -1},
                                {"Razón Social", "Razón Social", TipoColumna::Texto, 50},
                                {"ID", "ID", TipoColumna::Entero, -1}};
    // ID is not among the chosen indexes 0, 1 and 2: it comes from the key argument and goes last,
    // without brackets. The date column is wrapped in CONVERT with the style passed in, then
    // aliased back to its own name.
    const QString sel = ColumnasGrilla::ArmarCamposSel(cols, {0, 1, 2}, "ID", 103);
    EXPECT_EQ(sel, "[NOMBRE], CONVERT(NVARCHAR,[FECHA],103) AS [FECHA], [Razón Social], ID");
    EXPECT_EQ(ColumnasGrilla::ArmarNombresSel(cols, {0, 1, 2}, "ID"), "[NOMBRE],[FECHA], [Razón Social], ID");
    // Every comma becomes a bar, even those inside CONVERT, and blanks outside brackets go. The
    // blank in [Razón Social] is part of the name and must survive.
    const QString valor = ColumnasGrilla::ValorGuardado(sel);
    EXPECT_EQ(valor, "[NOMBRE]|CONVERT(NVARCHAR|[FECHA]|103)AS[FECHA]|[Razón Social]|ID");
    // The way back restores the commas but not the dropped blanks, so the text differs from sel in
    // spacing alone.
    const QString vuelta = ColumnasGrilla::CamposSelDeValor(valor);
    EXPECT_EQ(vuelta, "[NOMBRE],CONVERT(NVARCHAR,[FECHA],103)AS[FECHA],[Razón Social],ID");
    // Both spellings must give the same names. The commas inside CONVERT separate no columns, and
    // the converted date counts under its alias.
    EXPECT_EQ(ColumnasGrilla::NombresDeLista(vuelta), (QStringList{"NOMBRE", "FECHA", "Razón Social", "ID"}));
    EXPECT_EQ(ColumnasGrilla::NombresDeLista(sel), (QStringList{"NOMBRE", "FECHA", "Razón Social", "ID"}));
}

TEST(ColumnasGrilla, ClaveSinCredenciales) {
    const QString k = ColumnasGrilla::ClaveFormulario(
        "rendalia", {"@server=db1;@dbname=empresa;@usuario=caja;@Password=s3creto;@Caja=1;orve@"});
    // The key has a fixed length: the text kept here takes 63 characters and the other 37 are
    // padding.
    EXPECT_EQ(k.size(), 100);
    EXPECT_FALSE(k.contains("s3creto"));
    EXPECT_FALSE(k.contains("Password", Qt::CaseInsensitive));
    EXPECT_TRUE(k.startsWith("rendalia@server=db1;@dbname=empresa;@usuario=caja;@Caja=1;orve@"));
    // Another start string is another key.
    EXPECT_NE(k, ColumnasGrilla::ClaveFormulario("rendalia", {"@server=db2;@dbname=empresa"}));
}

TEST(ColumnasGrilla, ClaveSinClaveEnNingunaForma) {
    struct Caso {
        const char* nombre;
        QStringList argumentos;
        const char* secreto;
        const char* queda; // what the key keeps of the line
    };
    // Arguments are joined with a blank before the password entry is removed, and its value runs
    // to the next ';' or to the end. So "@Password=mi" and "secreto3;" vanish together, while the
    // blank before @Caja stays.
    const QList<Caso> casos = {
        {"valor en la palabra siguiente", {";@server=s;@dbname=d;@Password=", "demo;@Caja=1;"}, "demo", ";@server=s;@dbname=d;@Caja=1;"},
        {"valor con blancos", {"@usuario=u;@Password=mi", "secreto3;", "@Caja=1;"}, "secreto3", "@usuario=u; @Caja=1;"},
        {"tras una clave sin ';'", {"@UsuarioLogeado=ADMIN@Password=x"}, "=x", "@UsuarioLogeado=ADMIN"},
        {"mayusculas y blancos", {" ; @server=s; @PASSWORD = Zeta9; @Caja=1;"}, "Zeta9", " ; @server=s; @Caja=1;"},
        {"dos veces", {"@Password=uno;@x=1;@password=dos;"}, "dos", "@x=1;"},
        {"otra clave al inicio de una entrada", {"@server=s;pwd=oculta;@Caja=1"}, "oculta", "@server=s;@Caja=1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString k = ColumnasGrilla::ClaveFormulario("rendalia", c.argumentos);
        EXPECT_FALSE(k.contains(QString::fromUtf8(c.secreto))) << k.toStdString();
        EXPECT_FALSE(k.contains("password", Qt::CaseInsensitive)) << k.toStdString();
        // Trimming takes off the padding, so that only the kept text is compared.
        EXPECT_EQ(k.trimmed(), ("rendalia" + QString::fromUtf8(c.queda)).trimmed());
    }
}

// Indexes start at 0 and the letters have no zero digit, so each further letter takes one off the
// quotient. For 52, 52 / 26 = 2 gives B after the subtraction and the remainder 0 gives A. XFD is
// the last column of an Excel sheet.
TEST(ExportadorExcel, LetrasDeColumna) {
    EXPECT_EQ(ExportadorExcel::LetraColumna(0), "A");
    EXPECT_EQ(ExportadorExcel::LetraColumna(25), "Z");
    EXPECT_EQ(ExportadorExcel::LetraColumna(26), "AA");
    EXPECT_EQ(ExportadorExcel::LetraColumna(51), "AZ");
    EXPECT_EQ(ExportadorExcel::LetraColumna(52), "BA");
    EXPECT_EQ(ExportadorExcel::LetraColumna(16383), "XFD");
}

namespace {
// Writes each entry in list order with a star when it is checked, so one comparison covers both
// order and marks.
QStringList Textos(FrmCampos& f) {
    QStringList l;
    for (int i = 0; i < f.Lista()->count(); ++i)
        l << f.Lista()->item(i)->text() + (f.Lista()->item(i)->checkState() == Qt::Checked ? "*" : "");
    return l;
}
} // namespace

TEST(FrmCampos, CargaAplicaYMueve) {
    {
        SCOPED_TRACE("primer uso");
        FrmCampos f;
        // The last entry is the key: it goes to CampoClave and is not offered in the list.
        f.gCampos = "[a]|[b]|[c]|ID|";
        f.Cargar();
        EXPECT_EQ(Textos(f), (QStringList{"a", "b", "c"}));
        EXPECT_EQ(f.CampoClave, "ID");
        // With nothing checked the selection and its ordinals stay empty, but the order still
        // names every column, key last.
        f.Aplicar();
        EXPECT_EQ(f.gCamposSel, "");
        EXPECT_EQ(f.gOrdinalSel, "");
        EXPECT_EQ(f.gCamposOrden, "[a], [b], [c], [ID]");
        EXPECT_FALSE(f.Cancelar);
    }
    {
        SCOPED_TRACE("seleccion guardada");
        FrmCampos f;
        f.gCampos = "[a]|[b]|[c]|ID|";
        f.gCamposSel = "[b], [a], ID";
        f.gOrdinalSel = "1|2|";
        // Saved columns come first, checked and in their saved order; the remaining ones follow
        // unchecked.
        f.Cargar();
        EXPECT_EQ(Textos(f), (QStringList{"b*", "a*", "c"}));
        f.Aplicar();
        EXPECT_EQ(f.gCamposSel, "[b], [a], [ID]");
        EXPECT_EQ(f.gOrdinalSel, "1|2|");
        EXPECT_EQ(f.gCamposOrden, "[b], [a], [c], [ID]");
    }
    {
        SCOPED_TRACE("subir, bordes y Todos");
        FrmCampos f;
        f.gCampos = "[a]|[b]|[c]|ID|";
        f.gCamposSel = "[b], [a], ID";
        f.gOrdinalSel = "1|2|";
        f.Cargar();
        f.Lista()->setCurrentRow(0);
        // The first row cannot go up, nor the last one down: both calls leave the list as it was.
        f.Subir();
        EXPECT_EQ(Textos(f), (QStringList{"b*", "a*", "c"}));
        f.Lista()->setCurrentRow(2);
        f.Bajar();
        EXPECT_EQ(Textos(f), (QStringList{"b*", "a*", "c"}));
        f.Subir();
        f.Lista()->item(1)->setCheckState(Qt::Checked);
        EXPECT_EQ(Textos(f), (QStringList{"b*", "c*", "a*"}));
        f.Todos();
        EXPECT_EQ(f.gCamposSel, "[b], [c], [a], [ID]");
        EXPECT_EQ(f.gOrdinalSel, "1|2|3|");
    }
    {
        SCOPED_TRACE("entradas mal formadas terminan");
        FrmCampos f;
        f.gCampos = "[a]|[b]";
        f.gCamposSel = "[a], [b], ID, extra";
        f.gOrdinalSel = "1|2|3";
        // The lists disagree in length and lack the closing bar; all that is required is that
        // loading returns.
        f.Cargar();
        f.Cerrar();
        EXPECT_TRUE(f.Cancelar);
    }
}

// The chooser as the user meets it: no entry is selected when it opens, so
// the arrows move nothing until one is picked; Esc leaves it open (only the
// close image cancels).
TEST(FrmCampos, AbreSinEntradaElegidaYEscNoLoCierra) {
    FrmCampos f;
    f.gCampos = "[a]|[b]|[c]|ID|";
    f.gCamposSel = "[b], [a], ID";
    f.gOrdinalSel = "1|2|";
    MostrarActiva(&f);
    EXPECT_TRUE(f.Lista()->selectedItems().isEmpty());
    auto* sube = f.findChild<QToolButton*>("ImgSube");
    auto* baja = f.findChild<QToolButton*>("ImgBaja");
    ASSERT_TRUE(sube && baja);
    ClicEnVentana(baja);
    ClicEnVentana(sube);
    EXPECT_EQ(Textos(f), (QStringList{"b*", "a*", "c"})) << "nothing selected: nothing moved";
    TeclaEnVentana(f.Lista(), Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.Cancelar);
    // Picked with a click, the entry moves down.
    QListWidget* lista = f.Lista();
    // The click is sent to the window, so the entry's centre must be translated from viewport to
    // form coordinates.
    const QPoint b = lista->viewport()->mapTo(&f, lista->visualItemRect(lista->item(0)).center());
    QTest::mouseClick(f.windowHandle(), Qt::LeftButton, Qt::NoModifier, b);
    // The arrow acts on the selected entry, so going on without one would say nothing about the
    // move.
    ASSERT_TRUE(lista->item(0)->isSelected());
    ClicEnVentana(baja);
    EXPECT_EQ(Textos(f), (QStringList{"a*", "b*", "c"}));
    ClicEnVentana(f.findChild<QToolButton*>("ImgCancelar"));
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(f.Cancelar);
}
