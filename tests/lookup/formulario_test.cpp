// The list look-up form driven offscreen: type, F5, sort, accept, cancel.
#include "anchos_consulta.h"
#include "lanzador.h"
#include "lib_frmcons3.h"
#include "prueba_consultas.h"
#include "sesion.h"

#include <QLineEdit>
#include <QHeaderView>
#include <QLineEdit>
#include "teclas.h"
#include <QTreeView>
#include "modelo_consulta.h"
#include "carpetas.h"
#include "operador.h"
#include "qstring_gtest.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Drives the look-up form as an operator would and checks what comes back. A test sets its options
// on the shared gConsulta(), such as CampoDevuelto or Checks, and then Consultar registers an
// action and calls ConsultaSearch, which runs the action on the form. The actions end by accepting
// or leaving, after which the test reads ValorDevuelto and Valores from gConsulta() and the
// messages from dialogos->mostrados. Options must be set before the call, since the look-up takes
// them at the start and clears some of them. One test builds the form itself and calls Form_Load
// directly.
class FormularioConsulta : public PruebaConsultas {
protected:
    // Runs the look-up with `accion` acting on the shown form.
    void Consultar(const QString& tabla, std::function<void(Lib_FrmCons3&)> accion, QStringList* cmps = nullptr,
                   const QString& clave = QString()) {
        // The hook must be in place before ConsultaSearch opens the form. The cast is not checked,
        // so the dialog that reaches it has to be a Lib_FrmCons3. The action is held by reference,
        // which is enough because it runs inside the call below.
        AlMostrar([&](QDialog& d) { accion(static_cast<Lib_FrmCons3&>(d)); });
        gConsulta().ConsultaSearch(tabla, cmps, clave);
    }
    // Texts of one column from top to bottom. The column counts from 0, as in ClickColumna and the
    // model, while TextoCelda counts from 1, hence the + 1. Texts are trimmed, so a padded code
    // such as "  12" reads "12".
    static QStringList Columna(Lib_FrmCons3& f, int col) {
        QStringList r;
        for (int i = 0; i < f.CantidadFilas(); ++i) r << f.TextoCelda(i, col + 1).trimmed();
        return r;
    }
};

TEST_P(FormularioConsulta, VendedorEscritoYAceptado) {
    Vendedores();
    // The name is matched to the column in any case: "idVendedor" finds IDVENDEDOR.
    gConsulta().CampoDevuelto = "idVendedor";
    QString sqlVisto;
    Consultar("V_TA_Vendedores", [&](Lib_FrmCons3& f) {
        // Kept outside the action because the form's query is checked after the look-up has ended.
        sqlVisto = f.sql.trimmed();
        EXPECT_EQ(f.CantidadFilas(), 4);
        EXPECT_EQ(f.Modelo()->Encabezado(0), "NOMBRE");
        EXPECT_EQ(f.Modelo()->Encabezado(1), "IDVENDEDOR");
        EXPECT_EQ(f.CmbSearch[1]->property("DataField").toString().toUpper(), "IDVENDEDOR");
        // Typing searches the loaded rows by the start of the column, any case.
        f.CmbSearch[0]->setFocus();
        Teclear(f.CmbSearch[0], "dis");
        // Stops the action if no row was found, before a negative row is read. An ASSERT inside a
        // lambda leaves only the lambda; the test itself goes on.
        ASSERT_GE(f.FilaActual(), 0);
        EXPECT_EQ(f.TextoCelda(f.FilaActual(), 1), "DISTRIBUIDORA SUR");
        // Down goes from the box to the list without losing the row found: the next row is GOMEZ
        // ANA, code "   2", but the value returned is "  12".
        Tecla(f.CmbSearch[0], Qt::Key_Down);
        Tecla(f.ListView1, Qt::Key_Return);
    });
    EXPECT_EQ(sqlVisto.toStdString(), "SELECT NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES ORDER BY NOMBRE LIMIT 1000");
    // The code comes back with its leading spaces, as stored.
    EXPECT_EQ(gConsulta().ValorDevuelto.toString(), "  12");
    // The look-up empties this option when it ends, so a caller has to set it again before the
    // next one.
    EXPECT_TRUE(gConsulta().CampoDevuelto.isEmpty());
}

TEST_P(FormularioConsulta, CancelarDejaVacio) {
    Vendedores();
    gConsulta().CampoDevuelto = "idVendedor";
    // An old value, to show that leaving without a choice clears it.
    gConsulta().ValorDevuelto = "viejo";
    Consultar("V_TA_Vendedores", [](Lib_FrmCons3& f) {
        // A row is selected on purpose: Escape must not return it.
        f.SeleccionarFila(0);
        Tecla(f.ListView1, Qt::Key_Escape);
    });
    EXPECT_TRUE(gConsulta().ValorDevuelto.toString().isEmpty());
    // Cancelling leaves no list at all, not an empty one, so a caller can tell it from an accepted
    // look-up.
    EXPECT_FALSE(gConsulta().Valores.has_value());
}

TEST_P(FormularioConsulta, ClaveInicialSeleccionaYColumnasExtra) {
    Vendedores();
    // Names of further columns wanted from the chosen row. Their values come back in Valores in
    // this same order, so an unknown name must keep its place.
    QStringList cmps{"IDVENDEDOR", "NO_HAY", "NOMBRE"};
    gConsulta().CampoDevuelto = "NOMBRE";
    // The key "gom" selects GOMEZ ANA on opening, by the start of the first column and in any
    // case; accepting at once returns that row.
    Consultar("V_TA_Vendedores", [](Lib_FrmCons3& f) { f.CmdAceptar_Click(); }, &cmps, "gom");
    EXPECT_EQ(gConsulta().ValorDevuelto.toString(), "GOMEZ ANA");
    ASSERT_TRUE(gConsulta().Valores.has_value());
    // A name that matches no column gives an empty value, not the previous one.
    EXPECT_EQ(*gConsulta().Valores, (QStringList{"   2", "", "GOMEZ ANA"}));
    // The caller's own list is emptied by the look-up and must be filled again before it is
    // reused.
    EXPECT_TRUE(cmps.isEmpty());
}

TEST_P(FormularioConsulta, F5AcotaEnElServidorYNuevaBusquedaVuelve) {
    Vendedores();
    gConsulta().CampoDevuelto = "idVendedor";
    Consultar("V_TA_Vendedores", [](Lib_FrmCons3& f) {
        f.CmbSearch[0]->setText("distri");
        Tecla(f.CmbSearch[0], Qt::Key_F5);
        EXPECT_EQ(f.sql.trimmed().toStdString(),
                  "SELECT NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES WHERE UPPER(NOMBRE) LIKE UPPER(?) ORDER BY NOMBRE LIMIT 1000");
        // The text travels as a parameter, not inside the statement. The pattern is open only at
        // its end, so "distri%" finds DISTRIBUIDORA SUR but not LA DISTRIBUIDORA.
        EXPECT_EQ(f.valores, (QVariantList{"distri%"}));
        EXPECT_EQ(Columna(f, 0), (QStringList{"DISTRIBUIDORA SUR"}));
        EXPECT_TRUE(f.CmbSearch[0]->text().isEmpty());
        // A second F5 narrows further.
        f.CmbSearch[1]->setText("13");
        f.BusquedaServidor(1);
        // The condition on the code is added to the one on the name: the only row left has code
        // 12, so nothing remains. If the second replaced the first, the name condition would be
        // lost.
        EXPECT_EQ(f.CantidadFilas(), 0);
        // Drops both conditions together and reads the four rows again.
        f.CmdNueva_Click();
        EXPECT_EQ(f.CantidadFilas(), 4);
        f.SeleccionarFila(0);
        f.CmdAceptar_Click();
    });
    EXPECT_FALSE(gConsulta().ValorDevuelto.toString().isEmpty());
}

TEST_P(FormularioConsulta, TextoHostilEsSoloTexto) {
    Vendedores();
    const char* hostiles[] = {"x' OR '1'='1", "'; DELETE FROM V_TA_VENDEDORES; --", "%' OR 1=1 --", "\\' OR 1=1"};
    for (const char* h : hostiles) {
        SCOPED_TRACE(h);
        // The two settings build the pattern in different ways, so the texts are tried with both.
        for (bool like : {false, true}) {
            Consultar("V_TA_Vendedores", [&](Lib_FrmCons3& f) {
                f.CfgUsaConsultaLIKE = like;
                f.CmbSearch[0]->setText(h);
                f.BusquedaServidor(0);
                // No name contains these texts, so zero rows shows that they were compared as
                // data; an OR that took effect would have brought rows back.
                EXPECT_EQ(f.CantidadFilas(), 0);
                f.CmdCancelar_Click();
            });
        }
    }
    EXPECT_EQ(Filas("V_TA_VENDEDORES"), 4);
    // The quotes and the backslash must not cause a database error either, which would show as a
    // message.
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

// F5 with a text the database cannot take (a NUL) or a pattern longer than
// a search may be is refused with a message before any statement is sent;
// the text stays for correcting. A run of "%" counts as one.
TEST_P(FormularioConsulta, TextoQueNoSePuedeBuscarSeRechaza) {
    Vendedores();
    QString comodines;
    // Signs are alternated so that no run of "%" can be shortened: 5000 pairs stay 10000
    // characters.
    for (int i = 0; i < 5000; ++i) comodines += "%_";
    const QList<std::pair<QString, QString>> casos{
        {QString("dis") + QChar(0) + "tri", "caracteres de control"},
        {comodines, "demasiado largo (10000 caracteres; hasta 200)"},
        {comodines.left(202), "demasiado largo (202 caracteres; hasta 200)"},
    };
    for (bool like : {false, true}) {
        for (const auto& [texto, mensaje] : casos) {
            SCOPED_TRACE(mensaje.toStdString());
            // Messages pile up from one round to the next; without this the count of one below
            // would fail from the second round on.
            dialogos->mostrados.clear();
            // texto is a structured binding, which a lambda cannot portably capture by reference
            // before C++20, so it is copied under the same name.
            Consultar("V_TA_Vendedores", [&, texto = texto](Lib_FrmCons3& f) {
                f.CfgUsaConsultaLIKE = like;
                const QString sqlAntes = f.sql;
                // Statements may go out on either connection, so both counts are added. They are
                // taken with the form already open, which keeps its own loading out of the
                // comparison.
                const qint64 antes = gConexion().SentenciasEnviadas() + gSesion().conexionConsulta.SentenciasEnviadas();
                f.CmbSearch[0]->setText(texto);
                Tecla(f.CmbSearch[0], Qt::Key_F5);
                EXPECT_EQ(gConexion().SentenciasEnviadas() + gSesion().conexionConsulta.SentenciasEnviadas(), antes);
                EXPECT_EQ(f.sql, sqlAntes);
                EXPECT_EQ(f.CantidadFilas(), 4);
                EXPECT_EQ(f.CmbSearch[0]->text(), texto);
                f.CmdCancelar_Click();
            });
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_TRUE(dialogos->mostrados[0].texto.contains(mensaje))
                << dialogos->mostrados[0].texto.toStdString();
        }
    }
    // 300 "%" and a word: one "%", searched.
    Consultar("V_TA_Vendedores", [](Lib_FrmCons3& f) {
        // 306 characters as typed, over the limit, but the run counts as one and the pattern is
        // short. The "%" that stays in front lets LA DISTRIBUIDORA match too, so the check asks
        // for fewer than four rows and not for exactly one.
        f.CmbSearch[0]->setText(QString(300, u'%') + "distri");
        f.BusquedaServidor(0);
        EXPECT_TRUE(Columna(f, 0).contains("DISTRIBUIDORA SUR"));
        EXPECT_LT(f.CantidadFilas(), 4);
        f.CmdCancelar_Click();
    });
}

TEST_P(FormularioConsulta, CondicionLikeSegunConfiguracion) {
    Vendedores();
    Consultar("V_TA_Vendedores", [](Lib_FrmCons3& f) {
        // In this mode spaces become "%" and the pattern is open at both ends: "la dis" gives
        // "%la%dis%". That finds LA DISTRIBUIDORA but not DISTRIBUIDORA SUR, which has no "dis"
        // after a "la".
        f.CfgUsaConsultaLIKE = true;
        f.CmbSearch[0]->setText("la dis");
        f.BusquedaServidor(0);
        EXPECT_EQ(f.valores, (QVariantList{"%la%dis%"}));
        EXPECT_EQ(Columna(f, 0), (QStringList{"LA DISTRIBUIDORA"}));
        // Needed before the second search, which would otherwise narrow the single row found by
        // the first.
        f.CmdNueva_Click();
        f.CfgUsaConsultaLIKE = false;
        // In the other mode "*" is the wildcard and only the end is open: "pe*ju" gives "pe%ju%",
        // which must match from the start of the name.
        f.CmbSearch[0]->setText("pe*ju");
        f.BusquedaServidor(0);
        EXPECT_EQ(f.valores, (QVariantList{"pe%ju%"}));
        EXPECT_EQ(Columna(f, 0), (QStringList{"PEREZ JUAN"}));
        f.CmdCancelar_Click();
    });
}

TEST_P(FormularioConsulta, OrdenPorFechaYLuegoF5SigueValido) {
    c().Ejecutar("CREATE TABLE T_FECHAS (CODIGO VARCHAR(4), DESCRIPCION VARCHAR(20), FECHA DATE)");
    c().Ejecutar("INSERT INTO T_FECHAS VALUES ('1', 'UNO', '2026-01-03'), ('2', 'DOS', '2026-01-01'), "
                 "('3', 'TRES', '2026-01-02')");
    Consultar("SELECT CODIGO, DESCRIPCION, FECHA FROM T_FECHAS", [](Lib_FrmCons3& f) {
        // The SELECT has no ORDER BY, so the form may sort the loaded rows itself when a header is
        // clicked.
        EXPECT_TRUE(f.OrdenarPorLwv);
        // The first click on a column sorts it descending, the next ascending.
        f.ClickColumna(1);
        EXPECT_EQ(Columna(f, 1), (QStringList{"UNO", "TRES", "DOS"}));
        f.ClickColumna(1);
        EXPECT_EQ(Columna(f, 1), (QStringList{"DOS", "TRES", "UNO"}));
        // A date header reloads the query ordered on the server.
        f.ClickColumna(2);
        EXPECT_EQ(f.SqlBase().trimmed().toStdString(), "SELECT CODIGO, DESCRIPCION, FECHA FROM T_FECHAS ORDER BY FECHA");
        EXPECT_EQ(Columna(f, 0), (QStringList{"2", "3", "1"}));
        f.CmbSearch[1]->setText("t");
        // The base query now ends in ORDER BY FECHA, so the search has to put its WHERE before it;
        // added at the end it would not be valid SQL.
        f.BusquedaServidor(1);
        EXPECT_EQ(f.sql.trimmed().toStdString(),
                  "SELECT CODIGO, DESCRIPCION, FECHA FROM T_FECHAS WHERE UPPER(DESCRIPCION) LIKE UPPER(?) ORDER BY FECHA");
        EXPECT_EQ(Columna(f, 1), (QStringList{"TRES"}));
        f.CmdCancelar_Click();
    });
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

// A date header that is no plain name orders the reload by its column's
// place: the dates in order of time, not as the texts "dd/mm/yyyy" sort.
TEST_P(FormularioConsulta, OrdenPorFechaConEncabezadoCompuesto) {
    c().Ejecutar("CREATE TABLE T_ALTAS (CODIGO VARCHAR(4), FECHA DATE)");
    // Chosen so that the two orders differ. By time the codes run 2, 1, 3; as texts "01/12/2025",
    // "02/02/2026", "03/01/2026" they would run 2, 3, 1.
    c().Ejecutar("INSERT INTO T_ALTAS VALUES ('1', '2026-01-03'), ('2', '2025-12-01'), ('3', '2026-02-02')");
    Consultar("SELECT CODIGO, FECHA AS \"Fecha Alta\" FROM T_ALTAS", [](Lib_FrmCons3& f) {
        // IndiceColumna counts from 1, like the place in ORDER BY 2, while ClickColumna below
        // counts from 0: the same column is 2 here and 1 there.
        ASSERT_EQ(f.IndiceColumna("Fecha Alta"), 2);
        f.ClickColumna(1);
        EXPECT_EQ(f.SqlBase().trimmed().toStdString(), "SELECT CODIGO, FECHA AS \"Fecha Alta\" FROM T_ALTAS ORDER BY 2");
        EXPECT_EQ(Columna(f, 0), (QStringList{"2", "1", "3"}));
        f.CmdCancelar_Click();
    });
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

TEST_P(FormularioConsulta, ModoMarcas) {
    Vendedores();
    Lib_ClsCons3& g = gConsulta();
    // Must be set before the look-up opens, and the look-up turns it off again when it ends.
    g.Checks = true;
    Consultar("V_TA_Vendedores", [](Lib_FrmCons3& f) {
        for (int i = 0; i < f.CantidadFilas(); ++i)
            EXPECT_FALSE(f.Marcada(i));
        f.cmdTodos_Click();
        // Rows are in order of name, so row 1 is GOMEZ ANA, the one missing from the result.
        f.Marcar(1, false);
        f.CmdAceptar_Click();
    });
    EXPECT_FALSE(g.Checks);
    // With check boxes the answer is in Valores alone; the single value stays empty.
    EXPECT_TRUE(g.ValorDevuelto.toString().isEmpty());
    ASSERT_TRUE(g.Valores.has_value());
    // No CampoDevuelto was given, so the ticked rows return their first column, NOMBRE, in list
    // order.
    EXPECT_EQ(*g.Valores, (QStringList{"DISTRIBUIDORA SUR", "LA DISTRIBUIDORA", "PEREZ JUAN"}));
}

TEST_P(FormularioConsulta, AceptarSinFilasNoDevuelveNada) {
    gConsulta().CampoDevuelto = "idVendedor";
    Consultar("V_TA_Vendedores", [](Lib_FrmCons3& f) {
        // Vendedores() is not called, so the list is empty; its two columns are still set up, and
        // accepting with no row returns an empty value.
        EXPECT_EQ(f.Modelo()->columnCount(), 2);
        f.CmdAceptar_Click();
    });
    EXPECT_TRUE(gConsulta().ValorDevuelto.toString().isEmpty());
}

TEST_P(FormularioConsulta, AnchosGuardadosPorTabla) {
    Vendedores();
    AnchosConsulta::Grabar("V_TA_VENDEDORES", "3000|1500|");
    Consultar("V_TA_Vendedores", [](Lib_FrmCons3& f) {
        // The name used to find the widths is the one in the query, in capitals, not the caller's
        // "V_TA_Vendedores". A line saved under another spelling is outside what this test covers.
        EXPECT_EQ(f.TablaConsulta(), "V_TA_VENDEDORES");
        // Saved widths are 15 to the pixel: 3000 / 15 = 200, and 1500 / 15 = 100 for the next
        // column.
        EXPECT_EQ(f.ListView1->columnWidth(0), 200);
        EXPECT_EQ(f.ListView1->columnWidth(1), 100);
        f.CmdCancelar_Click();
    });
}

// Widths kept on leaving the look-up: a file that cannot be written is
// told (why, in Spanish) when the operator leaves, and the old line stays.
TEST_P(FormularioConsulta, AnchosQueNoSeGrabanSeDicenAlSalir) {
    Vendedores();
    // Saved before the folder is put in the way, so that there is an old line whose survival can
    // be checked.
    ASSERT_TRUE(AnchosConsulta::Grabar("V_TA_VENDEDORES", "3000|1500|"));
    // The work copy's name taken by a folder: the rewrite cannot write it.
    const QString aux = Carpetas::Datos() + "CONSULTASLEN.AUX";
    ASSERT_TRUE(QDir().mkpath(aux));
    // Changes a width and leaves with Escape through the real window. It is used twice, with the
    // folder in place and without it; in both cases the form must close.
    auto salir = [](Lib_FrmCons3& f) {
        // Makes the form save its widths on leaving.
        f.GrabarCfg = true;
        f.show();
        ActivarVentana(&f);
        // Keys sent through the window need it to be exposed and active, so the test waits for
        // that first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        f.ListView1->setColumnWidth(0, 300);
        TeclaEnVentana(&f, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
    };
    AlMostrar([&](QDialog& d) { salir(static_cast<Lib_FrmCons3&>(d)); });
    gConsulta().ConsultaSearch("V_TA_Vendedores");
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    const MensajeMostrado& m = dialogos->mostrados[0];
    EXPECT_EQ(m.titulo, "Aviso al Operador");
    // Only the bits under 0x70 are compared, so whatever else estilo carries does not matter.
    EXPECT_EQ(m.estilo & 0x70, Estilo::Critico);
    EXPECT_TRUE(m.texto.startsWith("No se grabaron los anchos de las columnas de V_TA_VENDEDORES en ")) << m.texto.toStdString();
    // The file that failed, and why in Spanish (the system's own words go to the log).
    EXPECT_TRUE(m.texto.endsWith(aux + ": en su lugar hay una carpeta")) << m.texto.toStdString();
    // The failed rewrite leaves the earlier line whole: still 3000, not the 4500 of the new width.
    EXPECT_EQ(AnchosConsulta::Leer("V_TA_VENDEDORES"), (QList<double>{3000, 1500}));
    // Writable again: the same exit keeps the widths without a word.
    ASSERT_TRUE(QDir(aux).removeRecursively());
    // The message of the first exit must go, or the check for silence below would see it.
    dialogos->mostrados.clear();
    AlMostrar([&](QDialog& d) { salir(static_cast<Lib_FrmCons3&>(d)); });
    gConsulta().ConsultaSearch("V_TA_Vendedores");
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    // The 300 pixels set before leaving, at 15 each: 4500.
    EXPECT_EQ(AnchosConsulta::Leer("V_TA_VENDEDORES").value(0), 4500);
    // A successful save leaves no work copy behind.
    EXPECT_FALSE(QFile::exists(aux));
}

// Enter through the window: in a search box or the list it is "&Aceptar";
// on another button with the focus it presses that button.
TEST_P(FormularioConsulta, EnterPulsaElBotonQueTieneElFoco) {
    Vendedores();
    // Focus and keys go through the real window here, so the form must be shown, active and
    // exposed before a key is sent.
    auto mostrar = [](Lib_FrmCons3& f) {
        f.show();
        ActivarVentana(&f);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    };
    // "&Nueva Busqueda" reads the list again and the look-up goes on;
    // "&Cancelar" then leaves without a choice.
    gConsulta().CampoDevuelto = "idVendedor";
    gConsulta().ValorDevuelto = "viejo";
    // Starts false and is set inside the action, so the check after the look-up also fails if the
    // action never got that far.
    bool sigueAbierta = false;
    AlMostrar([&](QDialog& d) {
        auto& f = static_cast<Lib_FrmCons3&>(d);
        mostrar(f);
        f.SeleccionarFila(1);
        f.CmdNueva->setFocus();
        TeclaEnVentana(&f, Qt::Key_Return);
        sigueAbierta = f.isVisible();
        // After reading the list again the focus goes back to the first search box, ready to type;
        // Enter there would accept.
        EXPECT_EQ(QApplication::focusWidget(), f.CmbSearch[0]);
        EXPECT_EQ(f.CantidadFilas(), 4);
        // A row is selected again, so that an Enter wrongly taken as accept would return a value
        // and be noticed.
        f.SeleccionarFila(1);
        f.CmdCancelar->setFocus();
        TeclaEnVentana(&f, Qt::Key_Return);
        EXPECT_FALSE(f.isVisible());
    });
    gConsulta().ConsultaSearch("V_TA_Vendedores");
    EXPECT_TRUE(sigueAbierta);
    EXPECT_TRUE(gConsulta().ValorDevuelto.toString().isEmpty());
    EXPECT_FALSE(gConsulta().Valores.has_value());
    // Typed in the search box, Enter takes the row found.
    gConsulta().CampoDevuelto = "idVendedor";
    AlMostrar([&](QDialog& d) {
        auto& f = static_cast<Lib_FrmCons3&>(d);
        mostrar(f);
        // The letters go to whatever has the focus in the window, so the box is clicked first.
        ClicEnVentana(f.CmbSearch[0]);
        EscribirEnVentana(&f, "gom");
        TeclaEnVentana(&f, Qt::Key_Return);
        EXPECT_FALSE(f.isVisible());
    });
    gConsulta().ConsultaSearch("V_TA_Vendedores");
    EXPECT_EQ(gConsulta().ValorDevuelto.toString(), "   2");
}

TEST_P(FormularioConsulta, NuevoLanzaElProgramaDeLaTabla) {
    Vendedores();
    QString comando, parametro;
    // Stands in for starting a program: it keeps the command and parameter in local variables for
    // the checks below.
    FijarLanzadorProgramas([&](QString& c, QString& p, long long& t) {
        comando = c;
        parametro = p;
        t = 1;
    });
    Consultar("V_TA_Vendedores", [](Lib_FrmCons3& f) {
        f.CmdNuevo_Click();
        f.CmdCancelar_Click();
    });
    // Sellers have a program of their own, which is started without a parameter.
    EXPECT_EQ(comando, ProgramasFamilia::Vendedores);
    EXPECT_TRUE(parametro.isEmpty());
    Consultar("select zona from ma_cuentasadic group by zona", [](Lib_FrmCons3& f) {
        f.CmdNuevo_Click();
        f.CmdCancelar_Click();
    });
    // A table with no program of its own goes to the general one, with its name, taken from the
    // FROM of the SELECT, as parameter.
    EXPECT_EQ(comando, ProgramasFamilia::Tablas);
    EXPECT_EQ(parametro, "ma_cuentasadic");
    // The launcher holds references to this test's local variables, so it must be removed before
    // they go out of scope.
    FijarLanzadorProgramas(nullptr);
}

TEST_P(FormularioConsulta, FaltanteDeStockConF12) {
    // The code is stored padded with spaces on the left, and the description has a quote; both go
    // in as parameters.
    c().Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO) VALUES (?, ?, 0)",
                 {"                      123", "YERBA O'HIGGINS"});
    gConsulta().CampoDevuelto = "IDARTICULO";
    Consultar("V_MA_ARTICULOS", [](Lib_FrmCons3& f) {
        EXPECT_TRUE(f.EsArticulos());
        f.SeleccionarFila(0);
        // F12 on the selected article asks first and then adds the row; the look-up stays open
        // until it is cancelled.
        Tecla(f.ListView1, Qt::Key_F12);
        f.CmdCancelar_Click();
    });
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, "Desea informar el articulo 123 YERBA O'HIGGINS\r\ncomo un faltante de stock?");
    // The question shows the code trimmed, "123", but the row saved keeps the padded code, which
    // is what matches V_MA_ARTICULOS.
    EXPECT_EQ(Filas("V_MV_FALTANTES", "IDARTICULO = ? AND DESCRIPCION = ? AND USUARIO = 'PRUEBA'",
                    {"                      123", "YERBA O'HIGGINS"}), 1);
}

// Check-box mode: a row is ticked when its value occurs in the default
// values (a plain substring: "12" in "123", an empty value in any text);
// with no default values no row is, an empty value's included.
TEST_P(FormularioConsulta, ValoresPorDefectoMarcanPorSubcadena) {
    c().Ejecutar("CREATE TABLE T_MARCAS (CODIGO VARCHAR(4), NOMBRE VARCHAR(10))");
    // The NULL row tells a missing code from an empty one: with "123" the empty code is ticked and
    // NULL is not. Code 7 does not occur in "123" and stays unticked.
    c().Ejecutar("INSERT INTO T_MARCAS VALUES ('12', 'DOCE'), ('', 'VACIO'), ('7', 'SIETE'), (NULL, 'NULO')");
    struct Caso {
        QString valores;
        QStringList marcadas;
    };
    for (const Caso& caso : {Caso{"123", {"DOCE", "VACIO"}}, Caso{"", {}}}) {
        SCOPED_TRACE(caso.valores.toStdString());
        // Built directly, without gConsulta(). The fields have to be filled before Form_Load,
        // which reads the rows and ticks them.
        Lib_FrmCons3 f;
        f.sql = "SELECT NOMBRE, CODIGO FROM T_MARCAS ORDER BY NOMBRE";
        f.CheckBoxes = true;
        f.CampoDevuelto = "CODIGO";
        f.ValoresDefault = caso.valores;
        f.Form_Load();
        ASSERT_EQ(f.CantidadFilas(), 4);
        QStringList marcadas;
        for (int i = 0; i < f.CantidadFilas(); ++i)
            if (f.Marcada(i)) marcadas << f.TextoCelda(i, 1);
        // The order of the names is put beyond doubt, so the comparison does not hang on how a
        // database sorts them.
        marcadas.sort();
        EXPECT_EQ(marcadas, caso.marcadas);
    }
}

TEST_P(FormularioConsulta, CantidadesConInsertYDelete) {
    c().Ejecutar("CREATE TABLE T_CANT (CODIGO VARCHAR(4), CANT VARCHAR(10))");
    c().Ejecutar("INSERT INTO T_CANT VALUES ('A', '1'), ('B', ''), ('C', '3')");
    // This option stays on the shared object, so the test turns it off itself at the end; Checks
    // is turned off by the look-up.
    gConsulta().UsaCantidades = true;
    gConsulta().Checks = true;
    // The last column, under this header, is the one whose quantity Insert and Delete change.
    Consultar("SELECT CODIGO, CANT AS \"**Cantidad**\" FROM T_CANT", [this](Lib_FrmCons3& f) {
        f.SeleccionarFila(0);
        Tecla(f.ListView1, Qt::Key_Delete);
        // Delete takes one away: 1 becomes 0, and reaching zero unticks the row.
        EXPECT_FALSE(f.Marcada(0));
        EXPECT_EQ(f.TextoCelda(0, 2), "0.00");
        // Insert reads it back as zero.
        Tecla(f.ListView1, Qt::Key_Insert);
        // 0 + 1 = 1, written with one decimal in the locale's format, and the row is ticked again.
        EXPECT_EQ(f.TextoCelda(0, 2), QLocale().toString(1.0, 'f', 1));
        EXPECT_TRUE(f.Marcada(0));
        // Delete above zero leaves the mark as it was.
        f.SeleccionarFila(2);
        Tecla(f.ListView1, Qt::Key_Delete);
        // 3 - 1 = 2. The row was never ticked and stays so, though its quantity is above zero.
        EXPECT_EQ(f.TextoCelda(2, 2), QLocale().toString(2.0, 'f', 1));
        EXPECT_FALSE(f.Marcada(2));
        // Shift+Insert writes the answer, a negative one too, and checks the row.
        dialogos->entradas.enqueue("-5");
        Tecla(f.ListView1, Qt::Key_Insert, QString(), Qt::ShiftModifier);
        // A typed quantity is shown with two decimals, unlike the single one after Insert or
        // Delete.
        EXPECT_EQ(f.TextoCelda(2, 2), QLocale().toString(-5.0, 'f', 2));
        EXPECT_TRUE(f.Marcada(2));
        f.SeleccionarFila(1);
        // The quantity of this row is an empty text, which counts as zero, so one Insert gives 1.
        Tecla(f.ListView1, Qt::Key_Insert);
        EXPECT_EQ(f.TextoCelda(1, 2), QLocale().toString(1.0, 'f', 1));
        EXPECT_TRUE(f.Marcada(1));
        // Space ticks and unticks in check mode.
        Tecla(f.ListView1, Qt::Key_Space, " ");
        EXPECT_FALSE(f.Marcada(1));
        f.CmdCancelar_Click();
    });
    gConsulta().UsaCantidades = false;
}

// Keys typed in the list go to the last search box: digits and letters as
// the character of their key code, Ñ as typed, other signs nowhere.
TEST_P(FormularioConsulta, TeclasDeLaListaVanALaBusqueda) {
    Vendedores();
    Consultar("V_TA_Vendedores", [](Lib_FrmCons3& f) {
        f.ListView1->setFocus();
        Tecla(f.ListView1, Qt::Key_P, "p");
        Tecla(f.ListView1, Qt::Key_Period, ".");
        Tecla(f.ListView1, Qt::Key_Minus, "-");
        Tecla(f.ListView1, Qt::Key_Ntilde, QString::fromUtf8("ñ"));
        Tecla(f.ListView1, Qt::Key_1, "1");
        Tecla(f.ListView1, Qt::Key_Space, " ");
        // "p" arrives as "P" because it is taken from the key code, while "ñ" keeps the case
        // typed; the period and the minus are dropped. The space is kept because there are no
        // check boxes here; with them it ticks the row.
        EXPECT_EQ(f.CmbSearch[0]->text(), QString::fromUtf8("Pñ1 "));
        f.CmdCancelar_Click();
    });
}

TEST_P(FormularioConsulta, TablaDelFromYColores) {
    // The name runs from after "from " to the next space. With two spaces after FROM, as in the
    // third case, it is therefore empty.
    EXPECT_EQ(Lib_FrmCons3::TablaDeConsulta("select zona from ma_cuentasadic group by zona "), "ma_cuentasadic");
    EXPECT_EQ(Lib_FrmCons3::TablaDeConsulta("select * from tabla "), "tabla");
    EXPECT_EQ(Lib_FrmCons3::TablaDeConsulta("select * from  tabla "), "");
    EXPECT_EQ(Lib_FrmCons3::NivelStock("0", "5"), 1);
    // With 10 first, a second value of 3, 10 or 11 gives 3, 4 or 2. The first value's sign counts
    // as well: -1 with 50 gives 4, not the 2 that the higher second value would suggest.
    EXPECT_EQ(Lib_FrmCons3::NivelStock("10", "10"), 4);
    EXPECT_EQ(Lib_FrmCons3::NivelStock("10", "3"), 3);
    EXPECT_EQ(Lib_FrmCons3::NivelStock("10", "11"), 2);
    EXPECT_EQ(Lib_FrmCons3::NivelStock("-1", "50"), 4);
}

// The session reuses one form: every opening starts as a new form would,
// and a look-up opened from inside another gets a form of its own.
TEST_P(FormularioConsulta, CadaAperturaEmpiezaDeCero) {
    Vendedores();
    c().Ejecutar("INSERT INTO VT_CLIENTES (CODIGO, RAZON_SOCIAL, CONTACTO, DADA_DE_BAJA) VALUES "
                 "('112010001', 'ALMACEN SOL', 'ANA', 0), ('112010002', 'KIOSCO LUNA', 'LUIS', 0)");
    Lib_FrmCons3* primero = nullptr;
    Lib_FrmCons3* anidado = nullptr;
    gConsulta().CampoDevuelto = "CODIGO";
    Consultar("VT_CLIENTES", [&](Lib_FrmCons3& f) {
        primero = &f;
        ASSERT_EQ(f.Modelo()->columnCount(), 3);
        // Leaves traces for the second opening to get rid of: a sorted column, text in a third
        // search box and a list narrowed to one row.
        f.ClickColumna(2);
        f.CmbSearch[2]->setText("LU");
        f.CmbSearch[0]->setText("kiosco");
        f.BusquedaServidor(0);
        ASSERT_EQ(f.CantidadFilas(), 1);
        // A look-up from inside this one.
        gConsulta().CampoDevuelto = "idVendedor";
        AlMostrar([&](QDialog& d) {
            anidado = &static_cast<Lib_FrmCons3&>(d);
            static_cast<Lib_FrmCons3&>(d).CmdCancelar_Click();
        });
        gConsulta().ConsultaSearch("V_TA_Vendedores");
        EXPECT_EQ(f.CantidadFilas(), 1) << "the outer list is left as it was";
        f.SeleccionarFila(0);
        f.CmdAceptar_Click();
    });
    // Only the addresses are compared: the outer form was in use, so the inner look-up could not
    // be given the same one.
    EXPECT_NE(anidado, primero);
    gConsulta().CampoDevuelto = "idVendedor";
    Consultar("V_TA_Vendedores", [&](Lib_FrmCons3& f) {
        // With the first look-up over, its form is free and is used again, so the checks that
        // follow are about a used form.
        EXPECT_EQ(&f, primero);
        EXPECT_EQ(f.sql.trimmed(), "SELECT NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES ORDER BY NOMBRE LIMIT 1000");
        EXPECT_EQ(f.CantidadFilas(), 4);
        EXPECT_EQ(f.Modelo()->columnCount(), 2);
        EXPECT_FALSE(f.ListView1->header()->isSortIndicatorShown());
        EXPECT_EQ(Columna(f, 0), (QStringList{"DISTRIBUIDORA SUR", "GOMEZ ANA", "LA DISTRIBUIDORA", "PEREZ JUAN"}));
        for (int k = 0; k < f.CmbSearch.size(); ++k) {
            EXPECT_TRUE(f.CmbSearch[k]->text().isEmpty()) << k;
            // The form may hold more boxes than this table has columns, such as the third one from
            // VT_CLIENTES; those beyond the two columns must be hidden as well as empty.
            EXPECT_EQ(f.CmbSearch[k]->isVisibleTo(&f), k < 2) << k;
        }
        EXPECT_FALSE(f.ValorDevuelto.isValid());
        // "Nueva Busqueda" goes back to this opening's query, not the last one's.
        f.CmdNueva_Click();
        // A base query left from the first opening would bring back the clients, of which there
        // are two.
        EXPECT_EQ(f.CantidadFilas(), 4);
        f.SeleccionarFila(1);
        f.CmdAceptar_Click();
    });
    // Row 1 in order of name is GOMEZ ANA, so the reused form returns this opening's row and
    // column.
    EXPECT_EQ(gConsulta().ValorDevuelto.toString(), "   2");
}

RENDALIA_EN_AMBOS_MOTORES(FormularioConsulta);
