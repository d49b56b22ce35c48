/*
 * Runs whole article saves, AltaArticulos for a creation and ActualizarDatos for a change or an
 * article with a given code, and checks the rows, the form, the messages, the pictures and the
 * notices to the group. A typical test fills a FormularioFalso, gets a save bound to it from the
 * fixture, runs it and reads the database back. Failures are provoked through antesDeEscribir,
 * which gets the table's name before a write and may throw to cut the save there. Tests of
 * ActualizarDatos first set IdArticulo and either mExiste or mNuevo, which tells a stored article
 * from a new one.
 */
#include "guardado_articulo.h"

#include "formulario_falso.h"

#include "base_prueba.h"
#include "demo_bd.h"
#include "conexiondatos.h"
#include "moneda.h"
#include "recordset.h"
#include "utilidades.h"
#include "almacen_imagenes_controles.h"
#include "shell_sqlite.h"
#include "espera_detenida.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using Utilidades::FormatoCodigo;

// The picture store and the list of notices last for the whole test. A test that saves several
// times sees them add up, and some of the expected counts rely on that.
class GuardadoPrueba : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        // A skip in the base SetUp only returns from that function. Without this check the insert
        // below would run with no usable database.
        if (IsSkipped()) return;
        almacen = std::make_shared<AlmacenFalso>();
        // The header of list 1, type V. Its name is what a price row of that list carries in
        // NOMBRE; lists without a header have a test of their own.
        c().Ejecutar("INSERT INTO V_MA_PRECIOSCAB (IDLISTA, TIPOLISTA, NOMBRE) VALUES ('   1', 'V', 'LISTA GENERAL')");
    }
    // The key is stored in upper case, so "Tavl_ListaPR" becomes TAVL_LISTAPR. It only inserts, so
    // a test that needs another value later updates the row itself.
    void Cfg(const QString& clave, const QString& valor) {
        c().Ejecutar("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', ?, ?)", {clave.toUpper(), valor});
    }
    std::unique_ptr<GuardadoArticulo> Guardado(FormularioFalso& f) {
        auto g = std::make_unique<GuardadoArticulo>(f, c());
        g->imagenes = almacen;
        g->replicar = [this](const QString& tabla, int operacion, const QVariantList& claves) {
            // The change is committed before it goes to the group.
            auto otra = OtraConexion();
            QStringList texto;
            for (const QVariant& v : claves) texto << v.toString();
            // A price row has a key of three parts. They are bound by position, so the save has to
            // pass them as list, type, article.
            const QString donde = tabla == "V_MA_PRECIOS" ? "IDLISTA = ? AND TIPOLISTA = ? AND IDARTICULO = ?"
                                                            : "IDARTICULO = ?";
            // An entry reads table, operation, keys joined by "/", and the rows a second
            // connection finds under those keys. For a new article the last number is 1 only if
            // the commit came before the notice; an early notice would show 0.
            replicadas << tabla + "|" + QString::number(operacion) + "|" + texto.join('/') + "|" +
                              QString::number(otra->Escalar("SELECT COUNT(*) FROM " + tabla + " WHERE " + donde, claves)
                                                  .toInt());
        };
        return g;
    }
    // A filled screen that names no article code, barcode or unit, so the save has to work those
    // out. "1.234,50" is 1234.50, with the point for thousands and the comma for decimals. The
    // apostrophes in the description and the brand would break a statement that joined the texts
    // into its SQL instead of binding them.
    static void Pantalla(FormularioFalso& f) {
        f.Fijar("Descripcion", "Gaseosa 'Cola' 2L");
        f.Fijar("Precio", "1.234,50");
        f.Fijar("Costo", "800");
        f.Fijar("TasaIVA", "21");
        f.Fijar("Utl_P1", "35");
        f.Caja("IdRubro", "Bebidas");
        f.Caja("idTipo", "Marca O'Brien");
    }
    QVariant Valor(const QString& sql, const QVariantList& v = {}) { return c().Escalar(sql, v); }
    // Amounts are compared as Moneda, so a check does not depend on the type in which an engine
    // returns a number.
    Moneda Importe(const QString& sql, const QVariantList& v = {}) { return Moneda::DesdeVariant(Valor(sql, v)); }
    // Stores the article alone. Its category, brand and unit codes get no row in their own tables,
    // so tests that count those tables start from zero.
    void ArticuloGuardado(const QString& codigo, const QString& barra, const QString& rubro = "  10") {
        c().Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CODIGOBARRA, IDRUBRO, IDTIPO, IDUNIDAD) "
                     "VALUES (?, 'VIEJA', ?, ?, '   1', 'UN')",
                     {FormatoCodigo(codigo, 25), FormatoCodigo(barra, 25), rubro});
    }

    std::shared_ptr<AlmacenFalso> almacen;
    QStringList replicadas;
};

TEST_P(GuardadoPrueba, AltaCreaArticuloCodigosYPrecioEnUnaTransaccion) {
    // The configured "1" is widened to the four characters of IDLISTA. The price row is therefore
    // looked for under "   1" and takes the name of that list's header.
    Cfg("Tavl_ListaPR", "1");
    FormularioFalso f;
    Pantalla(f);
    Guardado(f)->AltaArticulos();

    ASSERT_FALSE(f.miembros.mErrorValidacion) << dialogos->mostrados.value(0).texto.toStdString();
    // With no article stored the first code is 1. CodArtNuevo holds it right-aligned in 25
    // characters, while the form's box shows it without the blanks.
    const QString codigo = FormatoCodigo("1", 25);
    EXPECT_EQ(f.miembros.CodArtNuevo, codigo);
    EXPECT_EQ(f.Campo("IdArticulo"), "1");
    EXPECT_TRUE(f.miembros.mNuevo);
    auto rs = c().AbrirRecordset("SELECT * FROM V_MA_ARTICULOS WHERE IDARTICULO = ?", {codigo});
    ASSERT_FALSE(rs->Fin());
    EXPECT_EQ(rs->Texto("DESCRIPCION"), "Gaseosa 'Cola' 2L"); // apostrophes are kept: the value is bound
    EXPECT_EQ(rs->Importe("PRECIO1"), Moneda::DesdeTexto("1234.5"));
    EXPECT_EQ(rs->Importe("COSTO"), Moneda::DesdeEntero(800));
    EXPECT_EQ(rs->Importe("TASAIVA"), Moneda::DesdeEntero(21));
    EXPECT_EQ(rs->Texto("IDRUBRO"), "1000");
    // Category and brand are numbered each in its own table, so both start at 1000 and the equal
    // codes do not clash.
    EXPECT_EQ(rs->Texto("IDTIPO"), "1000");
    // No unit was typed, so the article gets "UD", and the row for that unit is created with the
    // description "UNIDAD".
    EXPECT_EQ(rs->Texto("IDUNIDAD").trimmed(), "UD");
    c().CerrarRecordset(rs);
    EXPECT_EQ(Valor("SELECT DESCRIPCION FROM V_TA_RUBROS WHERE IDRUBRO = '1000'").toString(), "Bebidas");
    EXPECT_EQ(Valor("SELECT DESCRIPCION FROM V_TA_TIPOARTICULO WHERE IDTIPO = '1000'").toString(), "Marca O'Brien");
    EXPECT_EQ(Valor("SELECT DESCRIPCION FROM V_TA_UNIDAD WHERE IDUNIDAD = 'UD'").toString(), "UNIDAD");

    auto p = c().AbrirRecordset("SELECT * FROM V_MA_PRECIOS WHERE IDARTICULO = ?", {codigo});
    ASSERT_FALSE(p->Fin());
    EXPECT_EQ(p->Texto("IDLISTA"), "   1");
    EXPECT_EQ(p->Texto("NOMBRE"), "LISTA GENERAL");
    EXPECT_EQ(p->Texto("TIPOLISTA"), "V");
    EXPECT_EQ(p->Importe("PRECIO1"), Moneda::DesdeTexto("1234.5"));
    EXPECT_EQ(p->Importe("COSTO"), Moneda::DesdeEntero(800));
    EXPECT_EQ(p->Importe("PRECIO"), Moneda::DesdeEntero(800)); // the cost class column outside retail mode
    EXPECT_EQ(p->Importe("UTILIDAD"), Moneda::DesdeEntero(35));
    EXPECT_EQ(p->Valor("CONIVA").toInt(), 1);
    EXPECT_EQ(p->Valor("DESDETRIGGER").toInt(), 0);
    EXPECT_EQ(p->Texto("DESCRIPCIONARTICULO"), "Gaseosa 'Cola' 2L");
    // The creation's row names no currency, category or unit.
    for (const char* columna : {"IDMONEDA", "RUBRO", "IDUNIDAD"}) EXPECT_TRUE(p->Valor(columna).isNull()) << columna;
    c().CerrarRecordset(p);
    EXPECT_EQ(Filas("V_MA_PRECIOS"), 1);
    // No picture, not weighed: the article and its price row still go to the group.
    EXPECT_EQ(replicadas, (QStringList{"V_MA_ARTICULOS|2|" + codigo + "|1", "V_MA_PRECIOS|2|   1/V/" + codigo + "|1"}));
}

// Blank boxes are written as texts, never NULL: barcode, supplier account
// and code, picture path, and (a change only) the family; the creation's row
// names no family. A code row a change creates takes the label's caption,
// then the box's description.
TEST_P(GuardadoPrueba, BlancosSeGuardanComoTextoVacio) {
    ArticuloGuardado("77", "7790001");
    // These columns start with a value, so finding them empty after the change proves that it
    // wrote the blanks instead of passing over them.
    c().Ejecutar("UPDATE V_MA_ARTICULOS SET IDFAMILIA = '01', CUENTAPROVEEDOR = 'P1', RUTAIMAGEN = 'x.jpg'");
    for (const bool alta : {false, true}) {
        SCOPED_TRACE(alta ? "alta" : "cambio");
        FormularioFalso f;
        Pantalla(f);
        f.Caja("IdRubro", "");
        if (!alta) {
            f.Fijar("IdArticulo", "77");
            // The change keeps "VIEJA" on purpose. Had it stored the description from Pantalla,
            // the creation in the next round would find article 77 by it and save a change instead
            // of making a new article.
            f.Fijar("Descripcion", "VIEJA");
            f.miembros.mExiste = true;
            f.etiquetas["IDRUBRO"] = "...";
        }
        auto g = Guardado(f);
        alta ? g->AltaArticulos() : g->ActualizarDatos();
        ASSERT_FALSE(f.miembros.mErrorValidacion) << dialogos->mostrados.value(0).texto.toStdString();
        const QString a = alta ? f.miembros.CodArtNuevo : FormatoCodigo("77", 25);
        auto rs = c().AbrirRecordset("SELECT * FROM V_MA_ARTICULOS WHERE IDARTICULO = ?", {a});
        ASSERT_FALSE(rs->Fin());
        for (const char* columna : {"CODIGOBARRA", "CODIGOARTPROVEEDOR", "CUENTAPROVEEDOR", "RUTAIMAGEN"}) {
            EXPECT_FALSE(rs->Valor(columna).isNull()) << columna;
            EXPECT_EQ(rs->Texto(columna).trimmed(), "") << columna;
        }
        // The flag is itself the expected value: null after the creation, which names no family,
        // and empty text after the change.
        EXPECT_EQ(rs->Valor("IDFAMILIA").isNull(), alta);
        if (!alta) {
            EXPECT_EQ(rs->Texto("IDFAMILIA"), "");
        }
        c().CerrarRecordset(rs);
    }
    // The blank category row the change made: the caption "...", then the empty box.
    EXPECT_EQ(Valor("SELECT DESCRIPCION FROM V_TA_RUBROS WHERE IDRUBRO = ?", {"    "}).toString(), "");
}

TEST_P(GuardadoPrueba, BarraGuardadaGuardaComoCambio) {
    ArticuloGuardado("77", "7790001");
    Cfg("Tavl_ListaPR", "1");
    FormularioFalso f;
    Pantalla(f);
    // This barcode belongs to article 77, so the creation turns into a change: mExiste is set,
    // mNuevo is not, the form receives the code 77 and the stored row is rewritten.
    f.Fijar("Codigo", "7790001");
    Guardado(f)->AltaArticulos();
    ASSERT_FALSE(f.miembros.mErrorValidacion);
    EXPECT_TRUE(f.miembros.mExiste);
    EXPECT_FALSE(f.miembros.mNuevo);
    EXPECT_EQ(f.Campo("IdArticulo"), "77");
    EXPECT_EQ(Filas("V_MA_ARTICULOS"), 1);
    EXPECT_EQ(Valor("SELECT DESCRIPCION FROM V_MA_ARTICULOS").toString(), "Gaseosa 'Cola' 2L");
    // The stored article's price row of the configured list is added.
    EXPECT_EQ(Filas("V_MA_PRECIOS", "IDARTICULO = ? AND IDLISTA = '   1'", {FormatoCodigo("77", 25)}), 1);
}

// A stored article is found whatever blanks its barcode or description was
// stored with (other programs of the family store a barcode left-aligned):
// the screen is saved as a change and no second article is made.
TEST_P(GuardadoPrueba, ArticuloGuardadoConBlancosSeHallaYNoSeDuplica) {
    struct Caso {
        const char* nombre;
        const char* alta; // the stored row, as the text is kept (a bound value loses its trailing blanks)
        QString barra, descripcion;
    };
    // The first two cases can be found by barcode alone, since "Otra" is not the stored
    // description. The last two have no barcode and are found by a description that also differs
    // in letter case.
    const Caso casos[] = {
        {"barra alineada a la izquierda",
         "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CODIGOBARRA, IDRUBRO, IDTIPO, IDUNIDAD) "
         "VALUES ('                       77', 'VIEJA', '00123', '  10', '   1', 'UN')",
         "00123", "Otra"},
        {"barra alineada a la derecha",
         "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CODIGOBARRA, IDRUBRO, IDTIPO, IDUNIDAD) "
         "VALUES ('                       77', 'VIEJA', '                    00123', '  10', '   1', 'UN')",
         "00123", "Otra"},
        {"descripcion con un blanco detras",
         "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDRUBRO, IDTIPO, IDUNIDAD) "
         "VALUES ('                       77', 'VIEJA ', '  10', '   1', 'UN')",
         "", "vieja"},
        {"descripcion con un blanco delante",
         "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDRUBRO, IDTIPO, IDUNIDAD) "
         "VALUES ('                       77', ' VIEJA', '  10', '   1', 'UN')",
         "", "Vieja"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        c().Ejecutar("DELETE FROM V_MA_ARTICULOS");
        c().Ejecutar(caso.alta);
        FormularioFalso f;
        Pantalla(f);
        f.Fijar("Codigo", caso.barra);
        f.Fijar("Descripcion", caso.descripcion);
        Guardado(f)->AltaArticulos();
        ASSERT_FALSE(f.miembros.mErrorValidacion) << dialogos->mostrados.value(0).texto.toStdString();
        EXPECT_TRUE(f.miembros.mExiste);
        EXPECT_FALSE(f.miembros.mNuevo);
        EXPECT_EQ(f.Campo("IdArticulo"), "77");
        EXPECT_EQ(Filas("V_MA_ARTICULOS"), 1);
        // The description is stored as typed, so the blanks and capitals of the old row are gone:
        // "VIEJA " becomes "vieja".
        EXPECT_EQ(Valor("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE IDARTICULO = ?", {FormatoCodigo("77", 25)})
                      .toString(),
                  caso.descripcion);
    }
}

// A description with letters beyond A-Z is found whatever their case, on
// both engines: SQLite's own UPPER changed A-Z alone and a second article
// was made.
TEST_P(GuardadoPrueba, DescripcionConOtrasLetrasSeHallaSinImportarMayusculas) {
    struct Caso {
        const char* guardada;
        const char* tecleada;
    };
    // The pairs go both ways, small letters stored and capitals typed and the reverse, so a search
    // that folded the case of one side only would fail.
    const Caso casos[] = {
        {"ñandú relleno ", "ÑANDÚ RELLENO"}, {"ÑANDÚ RELLENO", "ñandú relleno"},
        {"Pingüino Ártico", "PINGÜINO ÁRTICO"}, {"CAFÉ CON LECHE", "café con leche"},
        {"Açaí Orgânico", "AÇAÍ ORGÂNICO"},   {"Smørrebrød", "SMØRREBRØD"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tecleada);
        c().Ejecutar("DELETE FROM V_MA_ARTICULOS");
        c().Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDRUBRO, IDTIPO, IDUNIDAD) "
                     "VALUES ('                       77', ?, '  10', '   1', 'UN')",
                     {QString::fromUtf8(caso.guardada)});
        FormularioFalso f;
        Pantalla(f);
        // Without a barcode the description is the only thing left by which the article can be
        // found.
        f.Fijar("Codigo", "");
        f.Fijar("Descripcion", QString::fromUtf8(caso.tecleada));
        Guardado(f)->AltaArticulos();
        ASSERT_FALSE(f.miembros.mErrorValidacion) << dialogos->mostrados.value(0).texto.toStdString();
        EXPECT_TRUE(f.miembros.mExiste);
        EXPECT_FALSE(f.miembros.mNuevo);
        EXPECT_EQ(f.Campo("IdArticulo"), "77");
        EXPECT_EQ(Filas("V_MA_ARTICULOS"), 1) << "no second article";
    }
}

// An article saved with accented texts (its description, category, brand
// and unit): the stock sqlite3 shell finds the file sound and can delete the
// rows, and a second save by the same description in other letter case
// finds the article instead of adding one.
TEST_P(GuardadoPrueba, AltaConAcentosDejaLaBaseSanaParaElShell) {
    FormularioFalso f;
    Pantalla(f);
    f.Fijar("Descripcion", QString::fromUtf8("ñandú relleno "));
    f.Caja("IdRubro", QString::fromUtf8("Ñoquis"));
    f.Caja("idTipo", QString::fromUtf8("über"));
    f.Caja("IdUnidad", QString::fromUtf8("Paquete ñ"));
    Guardado(f)->AltaArticulos();
    ASSERT_FALSE(f.miembros.mErrorValidacion) << dialogos->mostrados.value(0).texto.toStdString();
    ASSERT_TRUE(f.miembros.mNuevo);
    // Each spelling is one more creation. If the description, the category or the brand were not
    // recognised, the counts after the loop would be above 1.
    for (const char* otra : {"ÑANDÚ RELLENO", "Ñandú Relleno"}) {
        SCOPED_TRACE(otra);
        FormularioFalso g;
        Pantalla(g);
        g.Fijar("Descripcion", QString::fromUtf8(otra));
        g.Caja("IdRubro", QString::fromUtf8("ÑOQUIS"));
        g.Caja("idTipo", QString::fromUtf8("ÜBER"));
        g.Caja("IdUnidad", QString::fromUtf8("PAQUETE Ñ"));
        Guardado(g)->AltaArticulos();
        ASSERT_FALSE(g.miembros.mErrorValidacion) << dialogos->mostrados.value(0).texto.toStdString();
        EXPECT_TRUE(g.miembros.mExiste);
        EXPECT_EQ(g.Campo("IdArticulo"), f.Campo("IdArticulo"));
    }
    EXPECT_EQ(Filas("V_MA_ARTICULOS"), 1);
    EXPECT_EQ(Filas("V_TA_RUBROS"), 1) << "the category found by its description";
    EXPECT_EQ(Filas("V_TA_TIPOARTICULO"), 1);
    // What follows opens the SQLite file with an outside program, so there is nothing more to
    // check on the other engine.
    if (GetParam() != Motor::SQLite) return;
    const QString archivo = c().Base().databaseName();
    // The shell is a separate process and has none of the functions or collations a program
    // registers on its own connection. An index or trigger that depended on one would show here as
    // an error.
    const SalidaShellSqlite sana = ShellSqlite(archivo, "PRAGMA integrity_check");
    ASSERT_TRUE(sana.hallado) << "sqlite3 is installed by scripts/instalar-dependencias";
    EXPECT_EQ(sana.salida, "ok");
    // A single run writes an accented description, deletes the article by that description,
    // empties the code tables and checks the file again. Only the check prints anything, so the
    // whole output has to be "ok".
    const SalidaShellSqlite borrada =
        ShellSqlite(archivo, QString::fromUtf8("UPDATE V_MA_ARTICULOS SET DESCRIPCION = 'über ñandú';"
                                               "DELETE FROM V_MA_ARTICULOS WHERE DESCRIPCION = 'über ñandú';"
                                               "DELETE FROM V_TA_RUBROS; DELETE FROM V_TA_TIPOARTICULO;"
                                               "DELETE FROM V_TA_UNIDAD; PRAGMA integrity_check;"));
    EXPECT_EQ(borrada.codigo, 0) << borrada.salida.toStdString();
    EXPECT_EQ(borrada.salida, "ok");
    EXPECT_EQ(Filas("V_MA_ARTICULOS"), 0);
}

TEST_P(GuardadoPrueba, ImporteMalEscritoNoGrabaNada) {
    FormularioFalso f;
    Pantalla(f);
    // The amount is not cut at the first bad character. The text stays in the box for the operator
    // to correct, the box gets the focus, and no row is left behind, not even the category's.
    f.Fijar("Precio", "12,3,4abc");
    Guardado(f)->AltaArticulos();
    EXPECT_TRUE(f.miembros.mErrorValidacion);
    EXPECT_EQ(f.enfocado, "Precio");
    EXPECT_EQ(f.Campo("Precio"), "12,3,4abc");
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains("12,3,4abc"));
    EXPECT_EQ(Filas("V_MA_ARTICULOS"), 0);
    EXPECT_EQ(Filas("V_TA_RUBROS"), 0);
}

TEST_P(GuardadoPrueba, DescripcionMasLargaQueLaColumnaSeRechaza) {
    FormularioFalso f;
    Pantalla(f);
    // The save itself has to refuse the 160 characters, because SQLite would store them whatever
    // the declared length. That way the result is the same on both engines and the focus goes to
    // the right box.
    f.Fijar("Descripcion", QString(160, 'x'));
    Guardado(f)->AltaArticulos();
    EXPECT_TRUE(f.miembros.mErrorValidacion);
    EXPECT_EQ(f.enfocado, "Descripcion");
    EXPECT_EQ(Filas("V_MA_ARTICULOS"), 0);
    EXPECT_EQ(Filas("V_TA_RUBROS"), 0);
}

TEST_P(GuardadoPrueba, ClaseDePrecioQueNoEsColumnaSeRechaza) {
    // The class becomes part of a column name: class 1 is written to PRECIO1. A column name cannot
    // be bound as a value, so a text that does not form a real column has to be refused before it
    // reaches a statement.
    Cfg("ClasePrecioVenta", "1, COSTO");
    FormularioFalso f;
    Pantalla(f);
    Guardado(f)->AltaArticulos();
    EXPECT_TRUE(f.miembros.mErrorValidacion);
    EXPECT_EQ(Filas("V_MA_ARTICULOS"), 0);
}

// Whatever statement fails, the creation leaves nothing behind and the
// screen as typed; once nothing fails the article is whole.
TEST_P(GuardadoPrueba, AltaInterrumpidaEntreSentenciasNoDejaMedioArticulo) {
    Cfg("Tavl_ListaPR", "1");
    // Cuts the save at its first write, then at its second, and so on, until a run has fewer
    // writes than corte and ends whole. Nothing is cleaned between rounds, so anything a failed
    // round left behind would make its own checks fail.
    for (int corte = 1;; ++corte) {
        SCOPED_TRACE(corte);
        FormularioFalso f;
        Pantalla(f);
        // Weighed and with a picture, so that the barcode made from the code and the stored
        // picture path also take part in the cuts.
        f.marcas["PESABLE"] = true;
        f.imagen = true;
        f.Fijar("RutaImagen", "/tmp/foto.jpg");
        auto g = Guardado(f);
        int escrituras = 0;
        g->antesDeEscribir = [&](const QString& tabla) {
            // The hook runs before the write, so write number corte never happens, while the ones
            // before it did and have to be undone.
            if (++escrituras == corte) throw ErrorBaseDatos(ErrorApp{ErrorNativo::Otro, "corte en " + tabla, "prueba"});
        };
        g->AltaArticulos();
        // Fewer writes than corte means that nothing was thrown and this save is whole. Its code
        // is still 1, so the failed rounds used none up; from it come the barcode "00001" and the
        // picture name 1.jpg.
        if (escrituras < corte) {
            EXPECT_FALSE(f.miembros.mErrorValidacion);
            EXPECT_EQ(Filas("V_MA_ARTICULOS"), 1);
            EXPECT_EQ(Filas("V_MA_PRECIOS"), 1);
            EXPECT_EQ(Filas("V_TA_RUBROS"), 1);
            EXPECT_EQ(Valor("SELECT CODIGOBARRA FROM V_MA_ARTICULOS").toString().trimmed(), "00001");
            EXPECT_EQ(Valor("SELECT RUTAIMAGEN FROM V_MA_ARTICULOS").toString(), "IMAGENES\\1.jpg");
            EXPECT_EQ(replicadas, (QStringList{"V_MA_ARTICULOS|2|" + FormatoCodigo("1", 25) + "|1",
                                               "V_MA_PRECIOS|2|   1/V/" + FormatoCodigo("1", 25) + "|1"}));
            EXPECT_EQ(almacen->colocadas, QStringList{"1"});
            // Keeps the loop from passing by ending too soon: with corte at 5 or more, at least
            // four different writes have been cut.
            EXPECT_GE(corte, 5);
            break;
        }
        EXPECT_TRUE(almacen->colocadas.isEmpty());
        // The store is shared by all rounds and each failed one drops its single pending picture,
        // so the total equals the number of failed rounds.
        EXPECT_EQ(almacen->descartadas.size(), corte);
        EXPECT_TRUE(f.miembros.mErrorValidacion);
        EXPECT_EQ(Filas("V_MA_ARTICULOS"), 0);
        EXPECT_EQ(Filas("V_MA_PRECIOS"), 0);
        EXPECT_EQ(Filas("V_TA_RUBROS"), 0);
        EXPECT_EQ(Filas("V_TA_TIPOARTICULO"), 0);
        EXPECT_EQ(f.Campo("IdArticulo"), "");
        EXPECT_EQ(f.Campo("IdRubro"), "");
        EXPECT_EQ(f.Campo("Codigo"), "");
        EXPECT_EQ(f.miembros.CodArtNuevo, "");
        EXPECT_TRUE(replicadas.isEmpty());
        // The logged errors survive the rollback of the save they belong to, one more in each
        // round.
        EXPECT_EQ(Filas("AUX_ERR", "Descripcion LIKE 'corte en%'"), corte);
        // Ends the test if the save never gets through, where the loop would otherwise go on for
        // ever.
        ASSERT_LT(corte, 30);
    }
}

TEST_P(GuardadoPrueba, CambioConListaSinBlancosEncuentraYCambiaSuRenglon) {
    ArticuloGuardado("77", "7790001");
    c().Ejecutar("INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, COSTO) VALUES ('   3', 'V', ?, 1)",
                 {FormatoCodigo("77", 25)});
    // The row is stored under "   3" and the setting says "3". pIdLista keeps the setting as it
    // is, while the search has to widen it; a search for the bare "3" would miss the row and add a
    // second one.
    Cfg("Tavl_ListaPR", "3");
    FormularioFalso f;
    Pantalla(f);
    f.Fijar("IdArticulo", "77");
    f.Fijar("Costo", "1.500,25");
    f.miembros.mExiste = true;
    Guardado(f)->ActualizarDatos();
    ASSERT_FALSE(f.miembros.mErrorValidacion);
    EXPECT_EQ(f.miembros.pIdLista, "3");
    EXPECT_EQ(Filas("V_MA_PRECIOS"), 1);
    EXPECT_EQ(Importe("SELECT COSTO FROM V_MA_PRECIOS"), Moneda::DesdeTexto("1500.25"));
    EXPECT_EQ(Importe("SELECT UTILIDAD FROM V_MA_PRECIOS"), Moneda::DesdeEntero(35));
    EXPECT_EQ(Importe("SELECT PRECIO1 FROM V_MA_PRECIOS"), Moneda::DesdeTexto("1234.5"));
}

// A list without its header row still gets the article's row, its name
// written empty (not unknown), on both engines.
TEST_P(GuardadoPrueba, ListaSinCabeceraEscribeElNombreVacio) {
    ArticuloGuardado("77", "7790001");
    // The fixture makes a header for list 1 only, so list 3 has no name that could be copied.
    Cfg("Tavl_ListaPR", "   3");
    FormularioFalso f;
    Pantalla(f);
    f.Fijar("IdArticulo", "77");
    f.miembros.mExiste = true;
    Guardado(f)->ActualizarDatos();
    ASSERT_FALSE(f.miembros.mErrorValidacion);
    ASSERT_EQ(Filas("V_MA_PRECIOS"), 1);
    // The null test is done in SQL because toString() gives empty text for a null as well, so the
    // next check alone could not tell the two apart.
    EXPECT_EQ(Filas("V_MA_PRECIOS", "IDLISTA = '   3' AND NOMBRE IS NOT NULL"), 1);
    EXPECT_EQ(Valor("SELECT NOMBRE FROM V_MA_PRECIOS").toString(), "");
    EXPECT_EQ(Importe("SELECT UTILIDAD FROM V_MA_PRECIOS"), Moneda::DesdeEntero(35));
}

TEST_P(GuardadoPrueba, ListaNoConfiguradaNoEscribeRenglon) {
    ArticuloGuardado("77", "7790001");
    FormularioFalso f;
    Pantalla(f);
    f.Fijar("IdArticulo", "77");
    f.miembros.mExiste = true;
    Guardado(f)->ActualizarDatos();
    ASSERT_FALSE(f.miembros.mErrorValidacion);
    // Without the setting the list reads as a single blank, and a change then writes no price row.
    // A creation behaves otherwise: it writes its row under the blank list, as
    // PesableSinBarraTomaElCodigoConCeros checks.
    EXPECT_EQ(f.miembros.pIdLista, " ");
    EXPECT_EQ(Filas("V_MA_PRECIOS"), 0);
}

TEST_P(GuardadoPrueba, CajasVaciasNoBorranCodigosNiDescripciones) {
    ArticuloGuardado("77", "7790001", "  10");
    c().Ejecutar("INSERT INTO V_TA_RUBROS (IDRUBRO, DESCRIPCION) VALUES ('  10', 'ALMACEN')");
    FormularioFalso f;
    f.Fijar("IdArticulo", "77");
    f.Fijar("Descripcion", "VIEJA");
    // Only the code is given; the description box stays empty. The save has to keep the code and
    // must not write the empty text over "ALMACEN".
    f.Fijar("IdRubro", "  10");
    f.miembros.mExiste = true;
    Guardado(f)->ActualizarDatos();
    ASSERT_FALSE(f.miembros.mErrorValidacion);
    EXPECT_EQ(Valor("SELECT IDRUBRO FROM V_MA_ARTICULOS").toString(), "  10");
    EXPECT_EQ(Valor("SELECT DESCRIPCION FROM V_TA_RUBROS WHERE IDRUBRO = '  10'").toString(), "ALMACEN");
    EXPECT_EQ(Filas("V_TA_RUBROS"), 1);
    // A blank brand code gets its row (empty description) when missing.
    EXPECT_EQ(Filas("V_TA_TIPOARTICULO"), 1);
    EXPECT_EQ(Valor("SELECT DESCRIPCION FROM V_TA_TIPOARTICULO").toString(), "");
    // The stored article had the unit "UN". The form names none, so the change replaces it with
    // the default "UD".
    EXPECT_EQ(Valor("SELECT IDUNIDAD FROM V_MA_ARTICULOS").toString().trimmed(), "UD");
}

TEST_P(GuardadoPrueba, ClasesDeCostoEnModoRetail) {
    struct Caso {
        const char* venta;
        const char* costo;
        const char* columnaCosto; // "" when the cost class is the sale class
    };
    // With classes 1 and 2 the price goes to PRECIO1 and the cost to PRECIO2. When both are 2 they
    // meet in one column, and the price of 1234.5 has to be what PRECIO2 holds, not the cost of
    // 800.
    const Caso casos[] = {{"1", "2", "PRECIO2"}, {"2", "2", ""}};
    // Both keys are inserted empty first because the loop sets them with UPDATE, which changes
    // nothing when the row is missing.
    Cfg("ClasePrecioVenta", "");
    Cfg("ClasePrecioListaProv", "");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.venta) + "/" + caso.costo);
        c().Ejecutar("DELETE FROM V_MA_ARTICULOS");
        c().Ejecutar("UPDATE TA_CONFIGURACION SET Valor = ? WHERE Clave = 'CLASEPRECIOVENTA'", {caso.venta});
        c().Ejecutar("UPDATE TA_CONFIGURACION SET Valor = ? WHERE Clave = 'CLASEPRECIOLISTAPROV'", {caso.costo});
        ArticuloGuardado("77", "7790001");
        FormularioFalso f;
        Pantalla(f);
        f.Fijar("IdArticulo", "77");
        f.miembros.mExiste = true;
        f.miembros.mRetail = true;
        Guardado(f)->ActualizarDatos();
        ASSERT_FALSE(f.miembros.mErrorValidacion) << dialogos->mostrados.value(0).texto.toStdString();
        EXPECT_EQ(Importe(QString("SELECT PRECIO") + caso.venta + " FROM V_MA_ARTICULOS"), Moneda::DesdeTexto("1234.5"));
        if (*caso.columnaCosto) {
            EXPECT_EQ(Importe(QString("SELECT ") + caso.columnaCosto + " FROM V_MA_ARTICULOS"), Moneda::DesdeEntero(800));
        }
    }
}

TEST_P(GuardadoPrueba, ArticuloNuevoTomaLasEquivalenciasCompartidasEnOrdenFijo) {
    // The columns are article, unit, equivalent unit, coefficient and the shared flag. The new
    // article is to receive the KG row of A1 (0.5, not the 0.25 of A2) and the CJ row of A3 (12,
    // not the 6 of A5). A4 is not shared and stays out, which leaves two rows.
    const char* filas[][5] = {
        {"A1", "KG", "UN", "0.5", "1"}, {"A2", "KG", "UN", "0.25", "1"}, {"A3", "CJ", "KG", "12", "1"},
        {"A4", "KG", "LT", "2", "0"},   {"A5", "CJ", "UN", "6", "1"},
    };
    for (const auto& r : filas)
        c().Ejecutar("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE, PARATODOS) "
                     "VALUES (?, ?, ?, ?, ?)",
                     {FormatoCodigo(r[0], 25), r[1], r[2], r[3], QString(r[4]).toInt()});
    FormularioFalso f;
    Pantalla(f);
    f.Fijar("IdArticulo", "500");
    f.Fijar("IdUnidad", "KG");
    f.miembros.mNuevo = true;
    // No list is configured in this test. A new article takes its list from pIdLista, and the
    // price row is written under "   1".
    f.miembros.pIdLista = "1";
    Guardado(f)->ActualizarDatos();
    ASSERT_FALSE(f.miembros.mErrorValidacion) << dialogos->mostrados.value(0).texto.toStdString();
    const QString a = FormatoCodigo("500", 25);
    EXPECT_EQ(Filas("S_TA_EQUIV", "IDARTICULO = ?", {a}), 2);
    EXPECT_EQ(Importe("SELECT COEFICIENTE FROM S_TA_EQUIV WHERE IDARTICULO = ? AND IDUNIDAD = 'KG'", {a}),
              Moneda::DesdeTexto("0.5"));
    EXPECT_EQ(Importe("SELECT COEFICIENTE FROM S_TA_EQUIV WHERE IDARTICULO = ? AND IDUNIDAD = 'CJ'", {a}),
              Moneda::DesdeEntero(12));
    EXPECT_EQ(Filas("V_MA_PRECIOS", "IDARTICULO = ? AND IDLISTA = '   1'", {a}), 1);
}

TEST_P(GuardadoPrueba, PesableSinBarraTomaElCodigoConCeros) {
    // The highest code is 122, so the new article is 123. Being weighed and without a barcode, it
    // takes its own code filled with zeros to five digits, "00123".
    c().Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES (?, 'X')", {FormatoCodigo("122", 25)});
    FormularioFalso f;
    Pantalla(f);
    f.marcas["PESABLE"] = true;
    Guardado(f)->AltaArticulos();
    ASSERT_FALSE(f.miembros.mErrorValidacion);
    EXPECT_EQ(f.Campo("Codigo"), "00123");
    const QString a = FormatoCodigo("123", 25);
    // Stored as the field shows it, not right-aligned.
    EXPECT_EQ(Valor("SELECT CODIGOBARRA FROM V_MA_ARTICULOS WHERE IDARTICULO = ?", {a}).toString(), "00123");
    EXPECT_EQ(replicadas, (QStringList{"V_MA_ARTICULOS|2|" + a + "|1", "V_MA_PRECIOS|2|    /V/" + a + "|1"}));
    // No list configured: the key reads as one blank, and the row goes under that list.
    EXPECT_EQ(Filas("V_MA_PRECIOS", "IDARTICULO = ? AND TRIM(IDLISTA) = ''", {a}), 1);
}

TEST_P(GuardadoPrueba, ImagenVaciaSeBorraDespuesDeConfirmar) {
    ArticuloGuardado("77", "7790001");
    FormularioFalso f;
    Pantalla(f);
    f.Fijar("IdArticulo", "77");
    f.miembros.mExiste = true;
    // The form reports a picture while RutaImagen stays empty, and this pair makes the save delete
    // the picture kept for article 77. The key reaches the store without its leading blanks.
    f.imagen = true;
    Guardado(f)->ActualizarDatos();
    ASSERT_FALSE(f.miembros.mErrorValidacion);
    EXPECT_EQ(almacen->borradas, QStringList{"77"});
    // No list is configured, so the change writes no price row and the article is the only thing
    // announced.
    EXPECT_EQ(replicadas.size(), 1);
}

// With the program's image store: while the transaction is open no picture
// file is in place; a rolled-back save leaves the folder as it was (nothing
// new, the stored picture untouched) and a committed one puts the picture and
// its thumbnails in place.
TEST_P(GuardadoPrueba, ArchivosDeImagenSoloTrasConfirmar) {
    Cfg("Tavl_ListaPR", "1");
    const QString carpeta = dir.filePath("IMAGENES") + "/";
    // Writes a picture of one colour next to the image folder, not inside it, so the sources do
    // not show up in archivos().
    auto foto = [&](const QString& nombre, QColor color) {
        QImage img(400, 300, QImage::Format_RGB32);
        img.fill(color);
        EXPECT_TRUE(img.save(dir.filePath(nombre), "JPG"));
        return dir.filePath(nombre);
    };
    // Files under the folder; the prepared ones have hidden names.
    auto archivos = [&](bool ocultos = true) {
        QStringList r;
        QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString ruta = it.next();
            if (ocultos || !it.fileName().startsWith('.')) r << QDir(carpeta).relativeFilePath(ruta);
        }
        // The iterator promises no order, and the lists are compared element by element.
        r.sort();
        return r;
    };
    // A file that cannot be opened gives an empty array, so two missing files would compare as
    // equal. The file list is therefore checked beside the contents.
    auto contenido = [](const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Runs one save with the program's own picture store and cuts it at write number corte. It
    // returns true when the save had fewer writes than that, which means it ran to its end without
    // being cut.
    auto guardar = [&](FormularioFalso& f, int corte, bool alta) {
        f.imagen = true;
        f.miembros.mRutaImagenes = carpeta;
        auto g = Guardado(f);
        g->imagenes = AlmacenImagenesDelPrograma();
        int escrituras = 0;
        // Taken with the hidden names included, while the hook compares without them. A prepared
        // file left over from an earlier round would be in this list only, and the comparison
        // would fail.
        const QStringList antes = archivos();
        g->antesDeEscribir = [&](const QString&) {
            // The picture stays where it was while the transaction is open.
            EXPECT_EQ(archivos(false), antes);
            if (++escrituras == corte) throw ErrorBaseDatos(ErrorApp{ErrorNativo::Otro, "corte", "prueba"});
        };
        alta ? g->AltaArticulos() : g->ActualizarDatos();
        return escrituras < corte;
    };
    // One stored picture is six files: the copy named after the article's code and one thumbnail
    // in each of five folders, listed in the sorted order that archivos() returns.
    const QStringList completos{"1.jpg", "thumbs0/1.bmp", "thumbs1/1.bmp", "thumbs2/1.bmp", "thumbs3/1.bmp",
                                "thumbs4/1.bmp"};
    const QString roja = foto("roja.jpg", Qt::red);
    for (int corte = 1;; ++corte) {
        SCOPED_TRACE(corte);
        FormularioFalso f;
        Pantalla(f);
        f.Fijar("RutaImagen", roja);
        if (guardar(f, corte, true)) {
            EXPECT_EQ(archivos(), completos);
            EXPECT_EQ(Valor("SELECT RUTAIMAGEN FROM V_MA_ARTICULOS").toString(), carpeta + "1.jpg");
            // The picture is expected byte for byte. Encoding the image again would normally
            // change the bytes.
            EXPECT_EQ(contenido(carpeta + "1.jpg"), contenido(roja));
            break;
        }
        // Hidden names are included here, so a rolled-back save has to remove its prepared files
        // too, not merely refrain from placing them.
        EXPECT_EQ(archivos(), QStringList());
        ASSERT_LT(corte, 30);
    }
    // The stored article 1 gets another picture: the old one stays until the commit.
    const QString verde = foto("verde.jpg", Qt::green);
    // The new picture takes the same names as the old one, so the list of files cannot tell them
    // apart. The old bytes are kept to show which of the two is in place.
    const QByteArray vieja = contenido(carpeta + "1.jpg"), miniaturaVieja = contenido(carpeta + "thumbs4/1.bmp");
    for (int corte = 1;; ++corte) {
        SCOPED_TRACE(corte);
        FormularioFalso f;
        Pantalla(f);
        f.Fijar("IdArticulo", "1");
        f.Fijar("RutaImagen", verde);
        f.miembros.mExiste = true;
        if (guardar(f, corte, false)) {
            EXPECT_EQ(archivos(), completos);
            EXPECT_EQ(contenido(carpeta + "1.jpg"), contenido(verde));
            EXPECT_NE(contenido(carpeta + "thumbs4/1.bmp"), miniaturaVieja);
            break;
        }
        EXPECT_EQ(archivos(), completos);
        EXPECT_EQ(contenido(carpeta + "1.jpg"), vieja);
        EXPECT_EQ(contenido(carpeta + "thumbs4/1.bmp"), miniaturaVieja);
        ASSERT_LT(corte, 30);
    }
    // A picture that cannot be copied is told once, with the name it was to be
    // stored under; the article is saved and the stored picture stays.
    dialogos->mostrados.clear();
    FormularioFalso f;
    Pantalla(f);
    f.Fijar("IdArticulo", "1");
    f.Fijar("RutaImagen", dir.filePath("no-existe.jpg"));
    f.miembros.mExiste = true;
    // The save never reaches a thousandth write, so this one runs without a cut.
    ASSERT_TRUE(guardar(f, 1000, false));
    EXPECT_FALSE(f.miembros.mErrorValidacion);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto,
              "No se pudo cargar la imagen " + dir.filePath("no-existe.jpg") + "\r\nen " + carpeta + "1.jpg");
    EXPECT_EQ(archivos(), completos);
    EXPECT_EQ(contenido(carpeta + "1.jpg"), contenido(verde));
}

// In the purchases program a new article's price row is of list type "C".
TEST_P(GuardadoPrueba, ArticuloNuevoDeComprasTomaSuRenglonDeTipoC) {
    c().Ejecutar("INSERT INTO V_MA_PRECIOSCAB (IDLISTA, TIPOLISTA, NOMBRE) VALUES ('   2', 'C', 'LISTA COMPRAS')");
    FormularioFalso f;
    Pantalla(f);
    f.Fijar("IdArticulo", "500");
    f.miembros.mNuevo = true;
    f.miembros.pIdLista = "2";
    auto g = Guardado(f);
    // Has to be set before the save runs. The header of list 2 above is of type C, and the price
    // row is expected to take both its type and its name.
    g->programaCompras = true;
    g->ActualizarDatos();
    ASSERT_FALSE(f.miembros.mErrorValidacion) << dialogos->mostrados.value(0).texto.toStdString();
    auto p = c().AbrirRecordset("SELECT * FROM V_MA_PRECIOS WHERE IDARTICULO = ?", {FormatoCodigo("500", 25)});
    ASSERT_FALSE(p->Fin());
    EXPECT_EQ(p->Texto("IDLISTA"), "   2");
    EXPECT_EQ(p->Texto("TIPOLISTA"), "C");
    EXPECT_EQ(p->Texto("NOMBRE"), "LISTA COMPRAS");
    EXPECT_EQ(p->Importe("PRECIO1"), Moneda::DesdeTexto("1234.5"));
    EXPECT_EQ(p->Importe("COSTO"), Moneda::DesdeEntero(800));
    c().CerrarRecordset(p);
    EXPECT_EQ(Filas("V_MA_PRECIOS"), 1);
}

// The new code must answer to no article by any of the codes an article is
// found by: main barcode, box barcode and the four alternative ones, stored
// right-aligned or as typed.
TEST_P(GuardadoPrueba, CodigoNuevoQueYaAlcanzaAUnArticuloNoSeGraba) {
    // Twelve cases: six columns, each holding the code in two forms. Article 5 is the highest, so
    // the next code is 6, and in each case 6 is already a barcode of article 5.
    for (const bool alineada : {true, false})
    for (const char* columna : {"CODIGOBARRA", "CODIGOBARRADUN", "CODIGOBARRA1", "CODIGOBARRA2", "CODIGOBARRA3",
                                "CODIGOBARRA4"}) {
        SCOPED_TRACE(std::string(columna) + (alineada ? " alineada" : " como se teclea"));
        c().Ejecutar("DELETE FROM V_MA_ARTICULOS");
        dialogos->mostrados.clear();
        // A column name cannot be bound, so it is joined into the text; it comes from the fixed
        // list above. The values are still bound.
        c().Ejecutar(QString("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, ") + columna +
                         ") VALUES (?, 'CINCO', ?)",
                     {FormatoCodigo("5", 25), alineada ? FormatoCodigo("6", 25) : QString("6")});
        FormularioFalso f;
        Pantalla(f);
        Guardado(f)->AltaArticulos();
        EXPECT_TRUE(f.miembros.mErrorValidacion);
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        // The creation does not move on to code 7. It stops and names the code it had worked out,
        // padded to 25 characters.
        EXPECT_EQ(dialogos->mostrados[0].texto,
                  "No se pudo dar de alta automaticamente\r\nError al obtener el nuevo codigo " + FormatoCodigo("6", 25));
        EXPECT_EQ(Filas("V_MA_ARTICULOS"), 1);
        EXPECT_EQ(Filas("V_TA_RUBROS"), 0);
        // The refused code must not stay in the form or in CodArtNuevo, where it would pass for
        // the code of a saved article.
        EXPECT_EQ(f.Campo("IdArticulo"), "");
        EXPECT_EQ(f.miembros.CodArtNuevo, "");
    }
}

// The creation reads an empty unit box as "UNIDAD", for the row it creates
// and for a stored one; a typed description is written as typed.
TEST_P(GuardadoPrueba, UnidadSinDescripcionEsUnidad) {
    struct Caso {
        const char* codigo;
        const char* caja;
        const char* guardada;   // description stored before, nullptr: no row
        const char* esperada;
    };
    // An empty code stands for "UD". An empty box gives "UNIDAD" even over a stored "KILOGRAMO",
    // while a typed "Kilos" replaces it, so the row is rewritten in both cases and never doubled.
    const Caso casos[] = {
        {"", "", nullptr, "UNIDAD"},
        {"CJ", "", nullptr, "UNIDAD"},
        {"KG", "", "KILOGRAMO", "UNIDAD"},
        {"KG", "Kilos", "KILOGRAMO", "Kilos"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.codigo) + "/" + caso.caja);
        c().Ejecutar("DELETE FROM V_MA_ARTICULOS");
        c().Ejecutar("DELETE FROM V_TA_UNIDAD");
        // A null guardada means that the unit has no row yet, which is not the same as a row with
        // an empty description.
        if (caso.guardada)
            c().Ejecutar("INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES (?, ?)",
                         {FormatoCodigo(caso.codigo, 4), caso.guardada});
        FormularioFalso f;
        Pantalla(f);
        f.Fijar("IdUnidad", caso.codigo);
        f.Caja("IdUnidad", caso.caja);
        Guardado(f)->AltaArticulos();
        ASSERT_FALSE(f.miembros.mErrorValidacion) << dialogos->mostrados.value(0).texto.toStdString();
        const QString unidad = *caso.codigo ? caso.codigo : "UD";
        EXPECT_EQ(Valor("SELECT IDUNIDAD FROM V_MA_ARTICULOS").toString().trimmed(), unidad);
        EXPECT_EQ(Valor("SELECT DESCRIPCION FROM V_TA_UNIDAD WHERE IDUNIDAD = ?", {unidad}).toString(), caso.esperada);
        EXPECT_EQ(Filas("V_TA_UNIDAD"), 1);
    }
}

// A configured list code longer than its four-character column goes to the
// database as configured, and the database judges it: SQLite keeps it;
// PostgreSQL refuses the save, which is rolled back whole and told once.
TEST_P(GuardadoPrueba, ListaDePreciosDeMasDeCuatroCaracteresLaJuzgaLaBase) {
    Cfg("Tavl_ListaPR", "12345");
    ArticuloGuardado("77", "7790001");
    // The order counts: the value of each path is used below to work out how many price rows there
    // should be.
    enum Camino { Alta, Cambio, Nuevo };
    for (const Camino camino : {Alta, Cambio, Nuevo}) {
        SCOPED_TRACE(int(camino));
        dialogos->mostrados.clear();
        FormularioFalso f;
        Pantalla(f);
        if (camino == Cambio) {
            f.Fijar("IdArticulo", "77");
            f.miembros.mExiste = true;
        } else if (camino == Nuevo) {
            f.Fijar("IdArticulo", "500");
            f.miembros.mNuevo = true;
            f.miembros.pIdLista = "12345";
        }
        auto g = Guardado(f);
        camino == Alta ? g->AltaArticulos() : g->ActualizarDatos();
        if (GetParam() == Motor::SQLite) {
            EXPECT_FALSE(f.miembros.mErrorValidacion) << dialogos->mostrados.value(0).texto.toStdString();
            EXPECT_TRUE(dialogos->mostrados.isEmpty());
            // The table is not emptied between rounds and each path adds one row for a different
            // article, so the counts are 1, 2 and 3.
            EXPECT_EQ(Filas("V_MA_PRECIOS", "IDLISTA = '12345'"), int(camino) + 1);
            continue;
        }
        EXPECT_TRUE(f.miembros.mErrorValidacion);
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        // The refused saves leave article 77 as the only row and its description untouched,
        // whichever of the three paths was taken.
        EXPECT_EQ(Filas("V_MA_ARTICULOS"), 1);
        EXPECT_EQ(Valor("SELECT DESCRIPCION FROM V_MA_ARTICULOS").toString(), "VIEJA");
        EXPECT_EQ(Filas("V_MA_PRECIOS"), 0);
        EXPECT_EQ(Filas("V_TA_RUBROS"), 0);
    }
}

// A save stopped at another station's lock (Cancel, or the bound run out) is
// told as every stopped wait is: once, what was not saved first, then why;
// nothing is written and the screen stays as typed.
TEST_P(GuardadoPrueba, EsperaDetenidaDiceQueElArticuloNoSeGuardo) {
    ArticuloGuardado("77", "7790001");
    for (const FinEspera fin : {FinEspera::Cancelada, FinEspera::Agotada})
        for (const bool alta : {true, false}) {
            SCOPED_TRACE(std::string(alta ? "alta " : "cambio ") + (fin == FinEspera::Cancelada ? "cancelada" : "agotada"));
            dialogos->mostrados.clear();
            FormularioFalso f;
            Pantalla(f);
            if (!alta) {
                f.Fijar("IdArticulo", "77");
                f.miembros.mExiste = true;
            }
            auto g = Guardado(f);
            // Thrown at the first write, where a wait for a lock would end. The expected text
            // below is built from an error with the same two arguments, so both give the same
            // reason.
            g->antesDeEscribir = [fin](const QString&) { throw ErrorBaseDatos(ErrorEsperaDetenida(fin, 120)); };
            alta ? g->AltaArticulos() : g->ActualizarDatos();
            EXPECT_TRUE(f.miembros.mErrorValidacion);
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            const MensajeMostrado& m = dialogos->mostrados[0];
            EXPECT_EQ(m.texto, QString::fromUtf8("El artículo NO se guardó.\n") +
                                   MotivoEsperaDetenida(ErrorEsperaDetenida(fin, 120)));
            EXPECT_EQ(m.estilo, Estilo::Exclamacion | Estilo::SoloAceptar);
            EXPECT_EQ(m.titulo, "Aviso al Operador!");
            EXPECT_EQ(Filas("V_MA_ARTICULOS"), 1);
            EXPECT_EQ(Valor("SELECT DESCRIPCION FROM V_MA_ARTICULOS").toString(), "VIEJA");
            EXPECT_EQ(Filas("V_TA_RUBROS"), 0);
            // The category code the save assigns is not left in its box, since the row it would
            // name was never kept.
            EXPECT_EQ(f.Campo("IdRubro"), "");
        }
}

// A failed save of the screen is explained after its rollback by the kind
// of error: its own message naming the field of the failing statement, which
// gets the focus; any other error asks Abort, Retry or Ignore, and Retry runs
// the whole save again.
TEST_P(GuardadoPrueba, FalloDelGuardadoDiceSuClaseYEnfocaSuCampo) {
    // The focus follows the table that failed: V_MA_ARTICULOS leads to IdArticulo, V_TA_RUBROS to
    // IdRubro and V_MA_PRECIOS to Precio. An error of the general kind focuses nothing.
    const struct {
        const char* caso;
        int numero;
        const char* tabla;       // the statement that fails
        int respuesta;
        const char* titulo;
        const char* texto;       // part of the message
        const char* enfocado;
        bool guardado;           // saved in the end (Retry)
    } casos[] = {
        {"clave duplicada", ErrorNativo::ClaveDuplicada, "V_MA_ARTICULOS", Respuesta::Aceptar, "Clave Duplicada",
         "Cambie el campo principal e intente grabar nuevamente", "IdArticulo", false},
        {"nulo", ErrorNativo::NuloNoPermitido, "V_TA_RUBROS", Respuesta::Aceptar,
         "Error en conversion de datos - NULOS NO PERMITIDO", "Descripcion del Error: 515 - ", "IdRubro", false},
        {"conversion", ErrorNativo::Conversion, "V_MA_PRECIOS", Respuesta::Aceptar, "Error en conversion de datos ",
         "En el campo: Precio", "Precio", false},
        {"conversion 3421", 3421, "V_MA_ARTICULOS", Respuesta::Aceptar, "Error en conversion de datos",
         "En el campo: IdArticulo", "IdArticulo", false},
        {"otro, ignorar", ErrorNativo::Otro, "V_TA_TIPOARTICULO", Respuesta::Ignorar, "Actualizar Datos", "corte en",
         "", false},
        {"otro, reintentar", ErrorNativo::Otro, "V_MA_ARTICULOS", Respuesta::Reintentar, "Actualizar Datos", "corte en",
         "", true},
    };
    Cfg("Tavl_ListaPR", "1");
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        c().Ejecutar("DELETE FROM V_MA_ARTICULOS");
        c().Ejecutar("DELETE FROM V_MA_PRECIOS");
        c().Ejecutar("DELETE FROM V_TA_RUBROS");
        c().Ejecutar("DELETE FROM V_TA_TIPOARTICULO");
        dialogos->mostrados.clear();
        dialogos->respuestas.clear();
        // The answer is queued beforehand because the box is shown and answered inside
        // ActualizarDatos.
        dialogos->respuestas.enqueue(k.respuesta);
        FormularioFalso f;
        Pantalla(f);
        f.Fijar("IdArticulo", "500");
        f.miembros.mNuevo = true;
        f.miembros.pIdLista = "1";
        auto g = Guardado(f);
        int fallas = 0;
        // With Retry the hook fails only the first time. If it failed again, the second run would
        // ask once more, with no answer left in the queue.
        const bool unaVez = k.respuesta == Respuesta::Reintentar;
        g->antesDeEscribir = [&](const QString& tabla) {
            if (tabla.compare(k.tabla, Qt::CaseInsensitive) != 0 || (unaVez && fallas > 0)) return;
            ++fallas;
            // Nothing is asked while the transaction is open.
            EXPECT_TRUE(dialogos->mostrados.isEmpty());
            throw ErrorBaseDatos(ErrorApp{k.numero, "corte en " + tabla, "prueba"});
        };
        g->ActualizarDatos();
        // One box is expected with Retry as well, because the second run succeeds and has nothing
        // to tell.
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        const MensajeMostrado& m = dialogos->mostrados[0];
        EXPECT_TRUE(m.titulo.contains(k.titulo)) << m.titulo.toStdString();
        EXPECT_TRUE(m.texto.contains(k.texto)) << m.texto.toStdString();
        // The low four bits of the style hold the set of buttons, so the mask leaves the icon out
        // of the comparison.
        EXPECT_EQ(m.estilo & 0xF, k.numero == ErrorNativo::Otro ? Estilo::AbortarReintentarIgnorar : Estilo::SoloAceptar);
        EXPECT_EQ(f.enfocado, k.enfocado);
        EXPECT_EQ(f.miembros.mErrorValidacion, !k.guardado);
        EXPECT_EQ(Filas("V_MA_ARTICULOS"), k.guardado ? 1 : 0);
        EXPECT_EQ(Filas("V_MA_PRECIOS"), k.guardado ? 1 : 0);
        EXPECT_EQ(Filas("V_TA_RUBROS"), k.guardado ? 1 : 0);
        if (!k.guardado) {
            // The rollback removed the new category, so its code has to leave the box too;
            // otherwise a later save would start from a code that has no row.
            EXPECT_EQ(f.Campo("IdRubro"), "");
        }
    }
}

// A failed creation says what the database said of the refused statement
// (its first error) in a plain box with the program's title, whatever the
// error's kind; nothing is written and no box takes the focus. Any other
// error asks Abort, Retry or Ignore under "AltaArticulos", and Retry runs the
// whole creation again.
TEST_P(GuardadoPrueba, FalloDeLaAltaMuestraElPrimerError) {
    // The number 0 makes the hook throw a plain runtime_error instead of a database error. That is
    // what separates the box that shows the database's words from the one that asks what to do.
    const struct {
        const char* caso;
        int numero;              // 0: not a refused statement
        const char* tabla;       // the statement that fails
        int respuesta;
        bool guardado;           // saved in the end (Retry)
    } casos[] = {
        {"clave duplicada", ErrorNativo::ClaveDuplicada, "V_MA_ARTICULOS", Respuesta::Aceptar, false},
        {"nulo", ErrorNativo::NuloNoPermitido, "V_TA_RUBROS", Respuesta::Aceptar, false},
        {"conversion", ErrorNativo::Conversion, "V_MA_PRECIOS", Respuesta::Aceptar, false},
        {"otro", ErrorNativo::Otro, "V_TA_TIPOARTICULO", Respuesta::Aceptar, false},
        {"no sentencia, abortar", 0, "V_MA_ARTICULOS", Respuesta::Abortar, false},
        {"no sentencia, reintentar", 0, "V_MA_ARTICULOS", Respuesta::Reintentar, true},
    };
    Cfg("Tavl_ListaPR", "1");
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        c().Ejecutar("DELETE FROM V_MA_ARTICULOS");
        c().Ejecutar("DELETE FROM V_MA_PRECIOS");
        c().Ejecutar("DELETE FROM V_TA_RUBROS");
        c().Ejecutar("DELETE FROM V_TA_TIPOARTICULO");
        // The rollback of a save does not remove its logged error, so the table is emptied by hand
        // for the count of one at the end of each round.
        c().Ejecutar("DELETE FROM AUX_ERR");
        dialogos->mostrados.clear();
        dialogos->respuestas.clear();
        dialogos->respuestas.enqueue(k.respuesta);
        FormularioFalso f;
        Pantalla(f);
        auto g = Guardado(f);
        int fallas = 0;
        // As in the test of the screen's save, a retried run must not fail again, because a single
        // answer is queued.
        const bool unaVez = k.respuesta == Respuesta::Reintentar;
        g->antesDeEscribir = [&](const QString& tabla) {
            if (tabla.compare(k.tabla, Qt::CaseInsensitive) != 0 || (unaVez && fallas > 0)) return;
            ++fallas;
            EXPECT_TRUE(dialogos->mostrados.isEmpty());
            if (k.numero == 0) throw std::runtime_error(("fallo en " + tabla).toStdString());
            throw ErrorBaseDatos(ErrorApp{k.numero, "corte en " + tabla, "prueba"});
        };
        g->AltaArticulos();
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        const MensajeMostrado& m = dialogos->mostrados[0];
        if (k.numero != 0) {
            EXPECT_EQ(m.texto, QString("corte en ") + k.tabla);
            EXPECT_EQ(m.estilo, Estilo::SoloAceptar);
            EXPECT_EQ(m.titulo, "");
        } else {
            EXPECT_TRUE(m.texto.contains(QString("fallo en ") + k.tabla)) << m.texto.toStdString();
            EXPECT_EQ(m.estilo & 0xF, Estilo::AbortarReintentarIgnorar);
            EXPECT_TRUE(m.titulo.contains("AltaArticulos")) << m.titulo.toStdString();
        }
        EXPECT_EQ(f.enfocado, "");
        EXPECT_EQ(f.miembros.mErrorValidacion, !k.guardado);
        EXPECT_EQ(Filas("V_MA_ARTICULOS"), k.guardado ? 1 : 0);
        EXPECT_EQ(Filas("V_MA_PRECIOS"), k.guardado ? 1 : 0);
        EXPECT_EQ(Filas("V_TA_RUBROS"), k.guardado ? 1 : 0);
        // The case that is saved in the end has its row as well: the failed first run was logged
        // before the second one succeeded.
        EXPECT_EQ(Filas("AUX_ERR"), 1);
        // After Retry the code is still 1, so the run that failed used none up. The other cases
        // leave the box empty, as it was typed.
        EXPECT_EQ(f.Campo("IdArticulo"), k.guardado ? "1" : "");
    }
}

// What the operator typed is stored as typed, the word "null" in any case
// included, by the creation, the change with and without its list row and
// the save of a new article, in the article row and its price row.
TEST_P(GuardadoPrueba, NullTecleadoSeGuardaComoTexto) {
    Cfg("Tavl_ListaPR", "1");
    // Article 78 gets a price row in list 1 just below and article 77 has none, so one change has
    // to add the row and the other has to update it.
    ArticuloGuardado("77", "7790001");
    ArticuloGuardado("78", "7790002");
    c().Ejecutar("INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, COSTO) VALUES ('   1', 'V', ?, 1)",
                 {FormatoCodigo("78", 25)});
    enum Camino { Alta, CambioSinRenglon, CambioConRenglon, Nuevo };
    for (const Camino camino : {Alta, CambioSinRenglon, CambioConRenglon, Nuevo}) {
        SCOPED_TRACE(int(camino));
        // The path's value picks the spelling, so this list needs one entry for each path, in the
        // order of the enum.
        const QString descripcion = QStringList{"null", "NULL", "Null", "nUlL"}[int(camino)];
        FormularioFalso f;
        Pantalla(f);
        f.Fijar("Descripcion", descripcion);
        f.Fijar("CuentaProveedor", "null");
        f.Fijar("RutaImagen", "NULL");
        QString articulo;
        if (camino == CambioSinRenglon || camino == CambioConRenglon) {
            articulo = camino == CambioSinRenglon ? "77" : "78";
            f.Fijar("IdArticulo", articulo);
            // Set for the two changes only, because a creation writes no family and there would be
            // nothing to compare.
            f.Fijar("IdFamilia", "null");
            f.miembros.mExiste = true;
        } else if (camino == Nuevo) {
            articulo = "500";
            f.Fijar("IdArticulo", articulo);
            f.miembros.mNuevo = true;
            f.miembros.pIdLista = "1";
        }
        auto g = Guardado(f);
        camino == Alta ? g->AltaArticulos() : g->ActualizarDatos();
        ASSERT_FALSE(f.miembros.mErrorValidacion) << dialogos->mostrados.value(0).texto.toStdString();
        // The creation chooses its own code and leaves it in CodArtNuevo; in the other paths the
        // test chose it and only has to pad it as it is stored.
        const QString a = camino == Alta ? f.miembros.CodArtNuevo : FormatoCodigo(articulo, 25);
        auto rs = c().AbrirRecordset("SELECT * FROM V_MA_ARTICULOS WHERE IDARTICULO = ?", {a});
        ASSERT_FALSE(rs->Fin());
        EXPECT_EQ(rs->Texto("DESCRIPCION"), descripcion);
        EXPECT_EQ(rs->Texto("CUENTAPROVEEDOR"), "null");
        EXPECT_EQ(rs->Texto("RUTAIMAGEN"), "NULL");
        if (camino == CambioSinRenglon || camino == CambioConRenglon) {
            EXPECT_EQ(rs->Texto("IDFAMILIA"), "null");
        }
        c().CerrarRecordset(rs);
        const QVariant precio =
            Valor("SELECT DESCRIPCIONARTICULO FROM V_MA_PRECIOS WHERE IDARTICULO = ? AND IDLISTA = '   1'", {a});
        EXPECT_FALSE(precio.isNull());
        EXPECT_EQ(precio.toString(), descripcion);
    }
}

RENDALIA_EN_AMBOS_MOTORES(GuardadoPrueba);

// Kept apart from GuardadoPrueba so that the list header its SetUp inserts is not mixed with the
// demo company's own rows.
class GuardadoDemoPrueba : public BasePrueba {};

// On the demo company the form's list and class are configured; the new code
// follows the highest numeric one (01234, written with a leading zero).
TEST_P(GuardadoDemoPrueba, AltaSobreLaDemo) {
    DemoBD::Cargar(c());
    FormularioFalso f;
    f.Fijar("Descripcion", "YERBA MATE CON HIERBAS 500G");
    f.Fijar("Precio", "950");
    f.Fijar("Costo", "700");
    f.Fijar("IdUnidad", "CJ");
    f.Caja("IdRubro", "almacen");
    GuardadoArticulo g(f, c());
    // Nothing is to be recorded here, so the notices to the group are simply swallowed.
    g.replicar = [](const QString&, int, const QVariantList&) {};
    g.AltaArticulos();
    ASSERT_FALSE(f.miembros.mErrorValidacion) << dialogos->mostrados.value(0).texto.toStdString();
    const QString a = FormatoCodigo("01235", 25);
    EXPECT_EQ(f.miembros.CodArtNuevo, a);
    // The category was typed as "almacen" in small letters and is found among the demo's rows, so
    // the article takes the stored code "  10" and not a newly assigned one.
    EXPECT_EQ(c().Escalar("SELECT IDRUBRO FROM V_MA_ARTICULOS WHERE IDARTICULO = ?", {a}).toString(), "  10");
    EXPECT_EQ(c().Escalar("SELECT NOMBRE FROM V_MA_PRECIOS WHERE IDARTICULO = ?", {a}).toString(), "LISTA GENERAL");
}

RENDALIA_EN_AMBOS_MOTORES(GuardadoDemoPrueba);
