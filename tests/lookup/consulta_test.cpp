// The query each way of the look-up service builds.
#include "dialogos_guion.h"
#include "mascaras_consultas.h"
#include "prueba_consultas.h"
#include "sesion.h"

#include <QFile>

// Checks the text of the query that ArmarConsulta builds from a table name or a SELECT, with the
// search column and condition it hands back. The tests go through the shared gConsulta(), whose
// answer depends on the mask file at gRutaMascaraConsultas, on the tables in the database and on
// TA_CONFIGURACION. A test that needs other masks or settings therefore changes them before it
// calls. The last test goes one step further and runs ConsultaSearch, to see that an unusable mask
// stops the look-up before its form is shown.
class ArmadoConsulta : public PruebaConsultas {};

TEST_P(ArmadoConsulta, TablaDeCasos) {
    // The T_PRUEBA case reads its columns from the database, so the table must exist before the
    // loop. Of ID, CODIGO, DESCRIPCION and FECHAHORA_GRABACION the query keeps the middle two in
    // reverse order: DESCRIPCION,CODIGO.
    c().Ejecutar("CREATE TABLE T_PRUEBA (ID INTEGER, CODIGO VARCHAR(4), DESCRIPCION VARCHAR(20), FECHAHORA_GRABACION TIMESTAMP)");
    struct Caso {
        const char* nombre;
        QString sql, campo, where, opcional;
        // whereEsperado is what the call leaves in the caller's condition, compared space by
        // space. It can differ from the part in the query: "ZONA = 3" comes back as " WHERE  (ZONA
        // = 3) ", while the SELECT, which already has a WHERE, gets "AND (ZONA = 3)".
        std::string esperado, campoEsperado, whereEsperado;
        // True in the cases whose finished query has no ORDER BY, which leaves the sorting to the
        // list; false where the query already orders the rows.
        bool ordenarPorLwv;
    } casos[] = {
        {"mascara, el nombre en cualquier caso", "V_TA_Vendedores", "", "", "",
         "SELECT NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES ORDER BY NOMBRE LIMIT 1000", "NOMBRE", "", false},
        {"articulos: vista de consulta y no suspendidos", "V_MA_ARTICULOS", "", "", "",
         "SELECT DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS WHERE SUSPENDIDO = 0 ORDER BY DESCRIPCION LIMIT 1000",
         "DESCRIPCION", "", false},
        {"condicion entre parentesis queda igual", "MA_CUENTAS", "",
         "(MEDIODEPAGO='' or MEDIODEPAGO IS NULL) and titulo = 0 AND CAJAYBANCO = 1", "",
         "SELECT DESCRIPCION,CODIGO FROM MA_CUENTAS WHERE (MEDIODEPAGO='' or MEDIODEPAGO IS NULL) and titulo = 0 "
         "AND CAJAYBANCO = 1 ORDER BY DESCRIPCION LIMIT 1000",
         "DESCRIPCION", "(MEDIODEPAGO='' or MEDIODEPAGO IS NULL) and titulo = 0 AND CAJAYBANCO = 1", false},
        {"condicion simple se envuelve", "MA_CUENTAS", "", "TITULO = 0", "",
         "SELECT DESCRIPCION,CODIGO FROM MA_CUENTAS WHERE (TITULO = 0) ORDER BY DESCRIPCION LIMIT 1000", "DESCRIPCION",
         " (TITULO = 0) ", false},
        {"clientes sin filtro: los activos", "VT_CLIENTES", "", "", "",
         "SELECT RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES WHERE Dada_De_Baja = 0 ORDER BY RAZON_SOCIAL LIMIT 1000",
         "RAZON_SOCIAL", "", false},
        {"columna de busqueda del llamador", "V_TA_VENDEDORES", "IDVENDEDOR", "", "",
         "SELECT NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES ORDER BY IDVENDEDOR LIMIT 1000", "IDVENDEDOR", "", false},
        {"mascara gana a la sentencia opcional", "V_TA_VENDEDORES", "", "", "SELECT 1",
         "SELECT NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES ORDER BY NOMBRE LIMIT 1000", "NOMBRE", "", false},
        {"SELECT: condicion antes de GROUP BY", "select zona from ma_cuentasadic group by zona", "", "ZONA <> ''", "",
         "select zona from ma_cuentasadic WHERE (ZONA <> '') group by zona", "", " WHERE  (ZONA <> '') ", true},
        {"SELECT: condicion con WHERE antes de ORDER BY", "SELECT * FROM VT_CLIENTES ORDER BY RAZON_SOCIAL", "",
         "WHERE DADA_DE_BAJA = 0", "", "SELECT * FROM VT_CLIENTES WHERE (DADA_DE_BAJA = 0) ORDER BY RAZON_SOCIAL", "",
         " (WHERE DADA_DE_BAJA = 0) ", false},
        {"SELECT: se suma al WHERE que tiene", "SELECT * FROM VT_CLIENTES WHERE DADA_DE_BAJA = 0", "", "ZONA = 3", "",
         "SELECT * FROM VT_CLIENTES WHERE DADA_DE_BAJA = 0 AND (ZONA = 3)", "", " WHERE  (ZONA = 3) ", true},
        {"SELECT: articulos de consulta", "select descripcion from V_MA_ARTICULOS", "", "", "",
         "select descripcion from VT_MA_ARTICULOS", "", "", true},
        {"tabla: columnas al reves, sin ID ni fechas", "T_PRUEBA", "", "", "",
         "SELECT DESCRIPCION,CODIGO FROM T_PRUEBA ORDER BY DESCRIPCION LIMIT 1000", "DESCRIPCION", "", false},
        {"tabla: sentencia opcional sin mascara", "V_TA_RUBROS", "", "", "select DESCRIPCION from V_TA_RUBROS",
         "select DESCRIPCION from V_TA_RUBROS", "", "", true},
        {"tabla fija pisa la columna del llamador", "V_TA_Unidad", "OTRA", "", "",
         "SELECT Descripcion,IdUnidad FROM V_TA_Unidad ORDER BY IdUnidad LIMIT 1000", "IdUnidad", "", false},
        {"tabla fija con condicion", "V_TA_STATUS", "", "TIPO = 'A'", "",
         "SELECT Descripcion,Tipo,CodigoEstado FROM V_TA_STATUS WHERE (TIPO = 'A') ORDER BY CodigoEstado LIMIT 1000",
         "CodigoEstado", " (TIPO = 'A') ", false},
        {"tabla que no existe", "NO_EXISTE", "", "", "", "SELECT * FROM NO_EXISTE LIMIT 1000", "", "", true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // The call writes to its condition argument, so it gets a copy and the case stays
        // constant.
        QString where = k.where;
        const ConsultaArmada a = gConsulta().ArmarConsulta(k.sql, k.campo, where, k.opcional);
        // Holds for NO_EXISTE too: an unknown table with no mask gives a plain SELECT * and no
        // search column, not an error.
        EXPECT_TRUE(a.error.isEmpty()) << a.error.toStdString();
        EXPECT_EQ(a.sql.toStdString(), k.esperado);
        EXPECT_EQ(a.campoBusqueda.toStdString(), k.campoEsperado);
        EXPECT_EQ(where.toStdString(), k.whereEsperado);
        EXPECT_EQ(a.ordenarPorLwv, k.ordenarPorLwv);
    }
}

TEST_P(ArmadoConsulta, LimiteConfigurado) {
    // Without this row the limit is 1000, as in the other tests; with it the same query ends in
    // LIMIT 250.
    c().Ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'TOPCONSART', '250')");
    QString w;
    EXPECT_EQ(gConsulta().ArmarConsulta("V_TA_VENDEDORES", "", w, "").sql.toStdString(),
              "SELECT NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES ORDER BY NOMBRE LIMIT 250");
}

TEST_P(ArmadoConsulta, FiltroDeLaMascaraReemplazaAlDelLlamador) {
    const QString ruta = gConsulta().gRutaMascaraConsultas;
    // Agregar adds to the file, and the one in place already has a mask for V_TA_VENDEDORES; it is
    // removed so that the mask below is the one found.
    QFile::remove(ruta);
    // The column list is split at the bars: "|NOMBRE|IDVENDEDOR|" gives NOMBRE,IDVENDEDOR, and the
    // first one orders the query. The last field is the mask's own filter, which goes in as
    // written, with no parentheses added.
    MascarasConsultas::Agregar(ruta, {"VEND", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|", "IDVENDEDOR <> ''"});
    // This condition must not reach the query: the mask's filter takes its place and is not joined
    // to it.
    QString w = "NOMBRE = 'X'";
    EXPECT_EQ(gConsulta().ArmarConsulta("V_TA_VENDEDORES", "", w, "").sql.toStdString(),
              "SELECT NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES WHERE IDVENDEDOR <> '' ORDER BY NOMBRE LIMIT 1000");
}

TEST_P(ArmadoConsulta, SinArchivoDeMascarasLaTablaSola) {
    // With no mask there are no chosen columns, and so no ORDER BY either: just SELECT * and the
    // limit.
    QFile::remove(gConsulta().gRutaMascaraConsultas);
    QString w;
    EXPECT_EQ(gConsulta().ArmarConsulta("V_TA_VENDEDORES", "", w, "").sql.toStdString(),
              "SELECT * FROM V_TA_VENDEDORES LIMIT 1000");
}

// The mask file can be edited outside the program: names are checked against the catalogue.
TEST_P(ArmadoConsulta, MascaraConNombresAjenosNoArmaConsulta) {
    const QString ruta = gConsulta().gRutaMascaraConsultas;
    QFile::remove(ruta);
    // DESCRIPCION alone would pass; one unknown column is enough to refuse the whole mask.
    MascarasConsultas::Agregar(ruta, {"A", "V_TA_RUBROS", "|DESCRIPCION|NOEXISTE|", ""});
    // There is no bar inside the second entry, so "1;DELETE FROM TA_USUARIOS" is taken as one
    // column name and looked up as such.
    MascarasConsultas::Agregar(ruta, {"B", "V_TA_TAREAS", "|DESCRIPCION|1;DELETE FROM TA_USUARIOS|", ""});
    MascarasConsultas::Agregar(ruta, {"C", "V_TA_UNIDAD", "|DESCRIPCION|IDUNIDAD|", ""});
    MascarasConsultas::Agregar(ruta, {"D", "TA_USUARIOS;--", "|NOMBRE|ID|", ""});
    for (const char* t : {"V_TA_RUBROS", "V_TA_TAREAS", "TA_USUARIOS;--"}) {
        SCOPED_TRACE(t);
        QString w;
        const ConsultaArmada a = gConsulta().ArmarConsulta(t, "", w, "");
        EXPECT_FALSE(a.error.isEmpty());
        // The query must be empty as well as the error set, so that a caller has nothing to run.
        EXPECT_TRUE(a.sql.isEmpty());
    }
    QString w;
    // The valid mask stands in the same file, between the refused ones: a bad entry stops its own
    // table and not the others.
    EXPECT_TRUE(gConsulta().ArmarConsulta("V_TA_UNIDAD", "", w, "").error.isEmpty());
}

TEST_P(ArmadoConsulta, MascaraDeUnaColumnaPideConfigurarYLimpiaElResultado) {
    const QString ruta = gConsulta().gRutaMascaraConsultas;
    QFile::remove(ruta);
    MascarasConsultas::Agregar(ruta, {"A", "V_TA_RUBROS", "|DESCRIPCION|", ""});
    Lib_ClsCons3& g = gConsulta();
    // Left over from a supposed earlier look-up, so that the checks at the end show they were
    // cleared and not merely never set.
    g.ValorDevuelto = "anterior";
    g.Valores = QStringList{"anterior"};
    bool mostrado = false;
    // The hook runs if a form is shown; the flag staying false proves that the look-up ended at
    // the message.
    AlMostrar([&](QDialog&) { mostrado = true; });
    g.CampoDevuelto = "DESCRIPCION";
    g.ConsultaSearch("V_TA_RUBROS");
    EXPECT_FALSE(mostrado);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, "Debe configurar la consulta para esta tabla");
    EXPECT_EQ(dialogos->mostrados[0].titulo, "Aviso al operador");
    EXPECT_TRUE(g.ValorDevuelto.toString().isEmpty());
    // The list is present but empty here, which is not the same as the missing list that
    // cancelling the form leaves.
    ASSERT_TRUE(g.Valores.has_value());
    EXPECT_TRUE(g.Valores->isEmpty());
}

// The bodies of TEST_P run only once their suite is instantiated, so a new fixture in this file
// needs such a line too.
RENDALIA_EN_AMBOS_MOTORES(ArmadoConsulta);
