/*
 * Runs the access dialog over a list of registered connections and checks what its boxes, list and
 * buttons do. One test goes through DialogoAccesoQt::Mostrar, which blocks until the dialog
 * closes, while the others build a frmAcceso and drive its widgets directly. The tests delete the
 * file at RutaBases() before they build a form, then register the connections they need, because
 * the list must be in place when the form is built. Message boxes land in dialogos->mostrados,
 * which is emptied just before the step whose boxes are counted.
 */
#include "apoyo_sesion.h"
#include "bases_registradas.h"
#include "frm_acceso.h"
#include "operador.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

class FrmAcceso : public PruebaSesion {
protected:
    // Mostrar keeps its form to itself, so the test finds it among the application's top-level
    // windows. Null means that no visible one is there.
    static frmAcceso* Abierto() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmAcceso*>(w); f && f->isVisible()) return f;
        return nullptr;
    }
};
RENDALIA_EN_AMBOS_MOTORES(FrmAcceso);

TEST_P(FrmAcceso, ConectarDevuelveLoTipeadoYRegistraLaPrimeraVez) {
    QFile::remove(RutaBases());
    DialogoAccesoQt dialogo;
    DatosAcceso datos{base, servidor, "ADMIN", ""};
    bool visto = false;
    // Queued before Mostrar because that call returns only once the dialog closes; the timer then
    // fires inside the dialog's own event loop. A failed ASSERT leaves just the lambda, so visto
    // tells the test body whether the form was really reached.
    QTimer::singleShot(0, [&] {
        frmAcceso* f = Abierto();
        ASSERT_NE(f, nullptr);
        visto = true;
        EXPECT_EQ(f->TxtDbName->text(), base);
        EXPECT_EQ(f->TxtUserId->text(), "ADMIN");
        EXPECT_EQ(f->TxtServidor->placeholderText(), "ingrese el nombre del servidor e instancia");
        f->TxtUserId->setText("cajero");
        f->TxtUserPassword->setText("Demo");
        f->bcAceptar->click();
    });
    // datos works both ways: its values fill the boxes, and on acceptance it holds what was typed,
    // here cajero in place of ADMIN.
    ASSERT_TRUE(dialogo.Mostrar(datos));
    EXPECT_TRUE(visto);
    EXPECT_EQ(datos.usuario, "cajero") << "the registration that refills the boxes does not lose the typed login";
    EXPECT_EQ(datos.password, "Demo");
    EXPECT_EQ(datos.baseDatos, base);
    ASSERT_EQ(LeerBasesRegistradas().size(), 1) << "the first Conectar registers the connection";

    QTimer::singleShot(0, [&] {
        frmAcceso* f = Abierto();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->lstBases->count(), 1);
        f->bcCancelar->click();
    });
    EXPECT_FALSE(dialogo.Mostrar(datos));
}

TEST_P(FrmAcceso, SeleccionDeUnaConexionRegistrada) {
    if (GetParam() == Motor::PostgreSQL) GTEST_SKIP() << "file only";
    QFile::remove(RutaBases());
    ASSERT_TRUE(AgregaBaseRegistrada(NombreBaseRegistrada("gestion", "srv9:5433"), "gestion", "gestion", "gestion",
                                     "srv9:5433"));
    frmAcceso f;
    ASSERT_EQ(f.lstBases->count(), 1);
    // The registered "srv9:5433" is split: SRV9 goes to the server box and 5433 to the port box,
    // the list leaves the port out, and ServidorElegido joins both again.
    EXPECT_EQ(f.lstBases->item(0)->text(), "GESTION / SRV9");
    EXPECT_EQ(f.TxtServidor->text(), "SRV9");
    EXPECT_EQ(f.TxtPuerto->text(), "5433");
    EXPECT_EQ(f.TxtDbName->text(), "gestion");
    EXPECT_EQ(f.TxtUserPassword->text(), "") << "the registered login never reaches the boxes";
    EXPECT_EQ(f.ServidorElegido(), "SRV9:5433");
}

// The operator changed the boxes after picking a connection; touching the
// selected entry again, by a click or a key, brings its connection back.
TEST_P(FrmAcceso, ElegidaDeNuevoDevuelveSusDatos) {
    if (GetParam() == Motor::PostgreSQL) GTEST_SKIP() << "file only";
    QFile::remove(RutaBases());
    ASSERT_TRUE(AgregaBaseRegistrada(NombreBaseRegistrada("gestion", "srv9"), "gestion", "gestion", "gestion", "srv9"));
    ASSERT_TRUE(AgregaBaseRegistrada(NombreBaseRegistrada("ventas", "srv7"), "ventas", "ventas", "ventas", "srv7"));
    for (const bool conClic : {true, false}) {
        SCOPED_TRACE(conClic ? "click" : "key");
        // A fresh form for each way, so the key pass does not start from what the click pass left.
        frmAcceso f;
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        ASSERT_EQ(f.lstBases->count(), 2);
        EXPECT_EQ(f.TxtPuerto->text(), "") << "no port remembered yet";
        // Row 1 is ventas, registered second. Editing the boxes leaves it current, so the click or
        // key below changes no row, and a reload tied only to a row change would not happen.
        f.lstBases->setCurrentRow(1);
        ASSERT_EQ(f.TxtDbName->text(), "ventas");
        f.TxtDbName->setText("otra");
        f.TxtServidor->setText("lejano");
        if (conClic) {
            QListWidgetItem* item = f.lstBases->item(1);
            // The event goes to the window, so the entry's centre is mapped from the list's
            // viewport to the form's coordinates.
            QTest::mouseClick(f.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              f.lstBases->viewport()->mapTo(&f, f.lstBases->visualItemRect(item).center()));
        } else {
            f.lstBases->setFocus();
            TeclaEnVentana(f.lstBases, Qt::Key_End); // already on the last entry
        }
        EXPECT_EQ(f.lstBases->currentRow(), 1);
        EXPECT_EQ(f.TxtDbName->text(), "ventas");
        EXPECT_EQ(f.TxtServidor->text(), "srv7");
        // Tab out of the list keeps the login typed meanwhile.
        f.TxtUserId->setText("cajero");
        f.lstBases->setFocus();
        TeclaEnVentana(f.lstBases, Qt::Key_Tab);
        EXPECT_NE(f.focusWidget(), f.lstBases);
        EXPECT_EQ(f.TxtUserId->text(), "cajero");
    }
}

// The dialog's texts as the family's dialog has them, and a connection
// already registered: told, and the boxes keep what the operator typed.
TEST_P(FrmAcceso, RegistrarUnaConexionYaRegistradaSoloLoDice) {
    if (GetParam() == Motor::PostgreSQL) GTEST_SKIP() << "file only";
    QFile::remove(RutaBases());
    ASSERT_TRUE(AgregaBaseRegistrada(NombreBaseRegistrada("gestion", "srv9"), "gestion", "gestion", "gestion", "srv9"));
    ASSERT_TRUE(AgregaBaseRegistrada(NombreBaseRegistrada("ventas", "srv7"), "ventas", "ventas", "ventas", "srv7"));
    frmAcceso f;
    EXPECT_EQ(f.bcAceptar->text(), "Conectar");
    EXPECT_EQ(f.bcCancelar->text(), "Cancelar");
    EXPECT_EQ(f.CmdRegistrar->text(), "Registrar");
    EXPECT_EQ(f.CmdLineaComando->text(), "Crear Acceso Directo");
    // The hint is asked for this very widget, so a style set on the box or its form counts.
    EXPECT_EQ(f.TxtUserPassword->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, f.TxtUserPassword),
              int(u'*'));
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // "Ventas" and " srv7 " differ from the registered pair only in case and outer spaces, and
    // still count as the same connection.
    f.TxtDbName->setText("Ventas");
    f.TxtServidor->setText(" srv7 ");
    f.TxtUserId->setText("cajero");
    f.TxtUserPassword->setText("clave");
    dialogos->mostrados.clear();
    QTest::mouseClick(f.windowHandle(), Qt::LeftButton, Qt::NoModifier, f.CmdRegistrar->mapTo(&f, f.CmdRegistrar->rect().center()));
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, "La conexion que intenta registrar ya existe ");
    EXPECT_EQ(f.TxtUserId->text(), "cajero");
    EXPECT_EQ(f.TxtUserPassword->text(), "clave");
    EXPECT_EQ(f.TxtServidor->text(), " srv7 ");
    // The selection stays on gestion, although the connection found is the entry in row 1.
    EXPECT_EQ(f.lstBases->currentRow(), 0);
    EXPECT_EQ(LeerBasesRegistradas().size(), 2);
}

// A list that is there but cannot be opened is registered again on
// Conectar; its write fails with the registration's own box.
TEST_P(FrmAcceso, ConectarConLaListaQueNoSeAbreRegistra) {
    QFile::remove(RutaBases());
    // A folder under the list's own name exists but cannot be opened as a file, neither to read
    // nor to write.
    ASSERT_TRUE(QDir().mkdir(RutaBases()));
    frmAcceso f;
    EXPECT_EQ(f.lstBases->count(), 0);
    f.TxtDbName->setText(base);
    f.PonerServidor(servidor);
    f.TxtUserId->setText("ADMIN");
    f.TxtUserPassword->setText("demo");
    dialogos->mostrados.clear();
    f.Conectar();
    // The failed registration does not hold back the login: the form is accepted all the same.
    EXPECT_TRUE(f.aceptar);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.startsWith("SQL Server start failed.")) << dialogos->mostrados[0].texto.toStdString();
    // QFile::remove does not delete a folder, so the test takes its own away.
    ASSERT_TRUE(QDir().rmdir(RutaBases()));
}
