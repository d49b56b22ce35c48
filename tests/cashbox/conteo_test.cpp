// The cash count: header find-or-create, the count of one account, the
// route opener's gCaja, and the closing procedures.

#include "consultas_caja.h"
#include "entradas_caja.h"
#include "fixture_caja.h"
#include "frmbilletes.h"
#include "cajas_reales.h"
#include "operador.h"
#include "utilidades.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <atomic>
#include <thread>

using namespace caja;

// Checks the counting of cash by denomination at two levels: on ConteoBilletes directly, and
// through the FrmBilletes window that uses it. CargaBillCuenta fills a set of boxes for an
// account, GrabaBilletes stores them as lines under a closing header, and the tests read the
// header and line tables back. The box and the operating date must be set before loading or
// saving; the window takes its box from gSesion().caja. AbrirConteoBilletes shows the dialog
// through the replaceable MostrarModal hook, where several tests put their own steps in place of
// the operator.
class Conteo : public FixtureCaja {
protected:
    // The hook outlives a test, and some tests install lambdas that capture their locals by
    // reference. Putting the plain exec back keeps a later test from calling into variables that
    // are gone.
    void TearDown() override {
        MostrarModal() = [](QDialog& d) { d.exec(); };
        FixtureCaja::TearDown();
    }
    // The box is compared as stored, padded with spaces to four characters: a count opened for
    // "12" is found as "  12".
    int Cabeceras(const QString& caja) { return Filas("V_MV_CIERRECAJA", "IDCAJA = ?", {caja}); }
    // Selects the item whose first column is the account, then moves on as the Next button does,
    // which fills the boxes. With no match the current selection stays and the step is still
    // taken.
    static void ElegirCuenta(FrmBilletes& f, const QString& cuenta) {
        for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i)
            if (f.ListView1->topLevelItem(i)->text(0) == cuenta) f.ListView1->setCurrentItem(f.ListView1->topLevelItem(i));
        f.CmdSiguiente_Click();
    }
    // Finds a box by the denomination it shows, so callers need not know the order, but the text
    // must match exactly: "0,50", not "0.5". Returns -1 when there is none, which callers check
    // before using it as an index.
    static int Casilla(FrmBilletes& f, const QString& denominacion) {
        for (int i = 0; i < kCasillas; ++i)
            if (f.TxtBilletes[i]->text() == denominacion) return i;
        return -1;
    }
};
RENDALIA_EN_AMBOS_MOTORES(Conteo);

// Opens and cancels the same count twice. Opening already writes the header, so the second opening
// has to find the first one's; a second row would mean the look-up missed the padded box.
TEST_P(Conteo, CancelarDejaUnaCabeceraYLaCajaDelVendedor) {
    // Runs inside AbrirConteoBilletes, the one moment when the session's box is the salesman's;
    // after the call it must be "1" again.
    MostrarModal() = [](QDialog& d) {
        auto* f = dynamic_cast<FrmBilletes*>(&d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), "Conteo de Billetes");
        EXPECT_FALSE(f->Command1->isVisibleTo(f));
        EXPECT_EQ(gSesion().caja, "12") << "gCaja holds the salesman while the count is open";
        f->CmdCancelar_Click();
    };
    AbrirConteoBilletes(nullptr, "12", Hoy());
    AbrirConteoBilletes(nullptr, "12", Hoy());
    EXPECT_EQ(gSesion().caja, "1");
    EXPECT_EQ(Cabeceras("  12"), 1);
    EXPECT_EQ(Filas("V_MV_COMANDACAB", "FECHA = ?", {dia}), 1);
    EXPECT_EQ(Filas("admin.V_TA_CAJAS", "IDCAJAS = '  12'"), 1) << "the status bar creates the salesman's box";
}

// The exception leaves through AbrirConteoBilletes, so the session's box has to be put back while
// the stack unwinds, not just on the normal way out.
TEST_P(Conteo, LaCajaVuelveAunqueFalleElConteo) {
    MostrarModal() = [](QDialog&) { throw std::runtime_error("falla"); };
    EXPECT_THROW(AbrirConteoBilletes(nullptr, "7", Hoy()), std::runtime_error);
    EXPECT_EQ(gSesion().caja, "1");
}

// "Total Efectivo" has the configured decimals and no grouping, and looks
// as the form is drawn: bold green digits on black, also once the form's
// common look (the flat boxes) is applied.
TEST_P(Conteo, TotalEfectivoSinAgruparEnVerdeSobreNegro) {
    // The form is built here without AbrirConteoBilletes, so the test sets the session's box
    // itself.
    gSesion().caja = "12";
    FrmBilletes f;
    f.FechaOperativa = Hoy();
    f.Cargar();
    ElegirCuenta(f, "1110100003");
    const int cien = Casilla(f, "100");
    ASSERT_GE(cien, 0);
    // 430 notes of 100 make 43000, large enough for a thousands separator to show if the total
    // were grouped.
    f.TxtCantidad[cien]->setText("430");
    EXPECT_EQ(f.TxtTotal->text().toStdString(), "43000,00");
    f.resize(1000, 600);
    f.show();
    QApplication::processEvents();
    EXPECT_TRUE(f.TxtTotal->font().bold());
    // Reads the pixels actually drawn, since a style sheet can override the colours the widget's
    // palette reports.
    const QImage imagen = f.TxtTotal->grab().toImage();
    // Inside the frame: black, green digits and the shades between them only.
    int verdes = 0, otros = 0;
    // Three pixels are left out on each side to keep the frame out of the count.
    for (int y = 3; y < imagen.height() - 3; ++y)
        for (int x = 3; x < imagen.width() - 3; ++x) {
            // Red or blue above 60 counts as a foreign colour, green above 200 as a digit. A
            // smoothed edge such as (0, 120, 0) falls in neither count, so font smoothing does not
            // fail the test.
            const QColor c = imagen.pixelColor(x, y);
            if (c.red() > 60 || c.blue() > 60) ++otros;
            else if (c.green() > 200) ++verdes;
        }
    EXPECT_GT(verdes, 20) << "green digits";
    EXPECT_EQ(otros, 0) << "nothing but green on black";
    // A point near the left edge at mid height, expected to be background and not part of a digit.
    EXPECT_EQ(imagen.pixelColor(4, imagen.height() / 2), QColor(Qt::black));
    f.CmdCancelar_Click();
}

// Saves 3 coins of 0,50 and 2 notes of 100, then loads the count in a new form. The half peso
// shows whether the fraction survives the box text, the column and the way back.
TEST_P(Conteo, MedioPesoIdaYVuelta) {
    gSesion().caja = "12";
    {
        // The inner scope destroys this form before the second one is built, so what the second
        // shows has come from the database.
        FrmBilletes f;
        f.FechaOperativa = Hoy();
        f.Cargar();
        EXPECT_EQ(f.ListView1->topLevelItemCount(), 3) << "one item per cash account";
        ElegirCuenta(f, "1110100003");
        EXPECT_EQ(f.TxtTotal->text(), "") << "boxes filled from the denominations show no total";
        const int medio = Casilla(f, "0,50"), cien = Casilla(f, "100");
        ASSERT_GE(medio, 0);
        ASSERT_GE(cien, 0);
        // 3 x 0,50 + 2 x 100 = 201,50; the total follows each change of text without a further
        // step.
        f.TxtCantidad[medio]->setText("3");
        f.TxtCantidad[cien]->setText("2");
        EXPECT_EQ(f.TxtTotal->text(), "201,50");
        f.CmdAceptar_Click();
        EXPECT_FALSE(f.isVisible());
    }
    auto rs = c().AbrirRecordset("SELECT CANTIDAD, VALOR FROM V_MV_CIERRECAJA00 WHERE CUENTAMONEDA = '1110100003' "
                                 "AND DENOMINACION = 0.5");
    ASSERT_FALSE(rs->Fin());
    EXPECT_EQ(rs->Importe("CANTIDAD"), Moneda::DesdeEntero(3));
    EXPECT_EQ(rs->Importe("VALOR"), Moneda::DesdeTexto("1.5"));
    // Releases the recordset before the same connection runs the next queries.
    rs.reset();
    // Each of the 11 denominations gets a line: the two counted ones, and nine with a NULL
    // quantity and a value of 0.
    EXPECT_EQ(Filas("V_MV_CIERRECAJA00", "CUENTAMONEDA = '1110100003'"), 11);
    EXPECT_EQ(Filas("V_MV_CIERRECAJA00", "CUENTAMONEDA = '1110100003' AND CANTIDAD IS NULL AND VALOR = 0"), 9);

    FrmBilletes f;
    f.FechaOperativa = Hoy();
    f.Cargar();
    QString contado;
    for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i)
        if (f.ListView1->topLevelItem(i)->text(0) == "1110100003") contado = f.ListView1->topLevelItem(i)->text(2);
    EXPECT_EQ(contado, "201,5") << "a plain number, as the session writes it";
    ElegirCuenta(f, "1110100003");
    const int medio = Casilla(f, "0,50");
    ASSERT_GE(medio, 0);
    EXPECT_EQ(f.TxtCantidad[medio]->text(), "3");
    EXPECT_EQ(f.TxtTotal->text(), "201,50");
    // Loading again for the same box and date reuses the header.
    EXPECT_EQ(Cabeceras("  12"), 1);
}

// Covers two refusals at different depths: a quantity that is not a number stops before any write,
// while an overflowing one fails after the old lines have been deleted and depends on the
// rollback.
TEST_P(Conteo, UnaGrabacionFallidaConservaLasLineasAnteriores) {
    ConteoBilletes cb(c());
    cb.caja = "12";
    cb.FechaOperativa = Hoy();
    QString cuenta = "1110100001";
    Casillas cas = cb.CargaBillCuenta(cuenta);
    cas.cantidades[0] = "2";
    // This first save is the state that both failures below must leave as it was.
    ASSERT_TRUE(cb.GrabaBilletes(cuenta, cas));
    const int lineas = Filas("V_MV_CIERRECAJA00", "CUENTAMONEDA = ?", {cuenta});
    ASSERT_EQ(lineas, 10);

    cas.cantidades[0] = "dos";
    EXPECT_FALSE(cb.GrabaBilletes(cuenta, cas));
    EXPECT_EQ(Filas("AUX_ERR"), 0) << "a refused quantity writes nothing";
    // Box 0 is made valid again, so this time the failure comes from box 1 and from inside the
    // transaction.
    cas.cantidades[0] = "2";
    cas.cantidades[1] = "9999999999999"; // its amount overflows: the insert fails mid-way
    dialogos->mostrados.clear();
    EXPECT_FALSE(cb.GrabaBilletes(cuenta, cas));
    // The same number of lines, and the one with quantity 2, show that the delete was undone along
    // with the inserts.
    EXPECT_EQ(Filas("V_MV_CIERRECAJA00", "CUENTAMONEDA = ?", {cuenta}), lineas);
    EXPECT_EQ(Filas("V_MV_CIERRECAJA00", "CUENTAMONEDA = ? AND CANTIDAD = 2", {cuenta}), 1);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    // The failure is recorded as a failed script is: one error row, with
    // the text the operator was shown, written after the rollback.
    ASSERT_EQ(Filas("AUX_ERR"), 1);
    // The description is compared through its first 250 characters and trimmed on both sides, so a
    // long database message or padding in the column does not matter.
    auto rs = c().AbrirRecordset("SELECT Descripcion, Usuario, sql FROM AUX_ERR");
    ASSERT_FALSE(rs->Fin());
    // What was not saved, then what the operator was shown.
    EXPECT_EQ(rs->Texto("Descripcion").trimmed(),
              QString::fromUtf8("No se grabó el conteo de la cuenta %1: %2").arg(cuenta, dialogos->mostrados[0].texto).left(250).trimmed());
    EXPECT_EQ(rs->Texto("Usuario"), gSesion().usuario);
    // A line whose amount cannot be made leaves no script to write: the
    // unit as it was sent, its BEGIN and the old lines' removal.
    EXPECT_TRUE(rs->Texto("sql").startsWith("BEGIN")) << rs->Texto("sql").toStdString();
    EXPECT_TRUE(rs->Texto("sql").contains("DELETE FROM V_MV_CIERRECAJA00")) << rs->Texto("sql").toStdString();
}

// An account whose boxes hold no denomination (its saved lines carry none)
// is saved as any other: its old lines of the closing go, none are
// written, and "Aceptar" closes the count. The other accounts stay.
TEST_P(Conteo, SinDenominacionesLaGrabacionBorraLasLineasDeLaCuentaYCierra) {
    ConteoBilletes cb(c());
    cb.caja = "12";
    cb.FechaOperativa = Hoy();
    // Two accounts are saved so that the later removal can be shown to touch one of them alone.
    // The loop variable is a modifiable copy because CargaBillCuenta takes the account by
    // reference and may replace it.
    for (QString cuenta : {QString("1110100001"), QString("1110100003")}) {
        Casillas cas = cb.CargaBillCuenta(cuenta);
        cas.cantidades[0] = "2";
        ASSERT_TRUE(cb.GrabaBilletes(cuenta, cas));
    }
    const int otras = Filas("V_MV_CIERRECAJA00", "CUENTAMONEDA = '1110100003'");
    ASSERT_GT(otras, 0);
    // The account keeps its saved lines but they lose their denominations, which is what leaves
    // its boxes empty.
    c().Ejecutar("UPDATE V_MV_CIERRECAJA00 SET DENOMINACION = NULL WHERE CUENTAMONEDA = '1110100001'");
    const int cabeceras = Cabeceras("  12");
    dialogos->mostrados.clear();
    bool cerrado = false;
    MostrarModal() = [&](QDialog& d) {
        auto& f = dynamic_cast<FrmBilletes&>(d);
        MostrarActiva(&f);
        ElegirCuenta(f, "1110100001");
        // An ASSERT in a lambda returns from the lambda alone. cerrado then stays false, and the
        // check after the call fails as well.
        for (int i = 0; i < kCasillas; ++i) ASSERT_TRUE(f.TxtBilletes[i]->text().isEmpty()) << i;
        ClicEnVentana(f.CmdAceptar);
        // Visibility and result are read while the dialog still exists and kept in a local for the
        // checks after the call.
        cerrado = !f.isVisible() && f.result() == QDialog::Accepted;
    };
    AbrirConteoBilletes(nullptr, "12", Hoy());
    EXPECT_TRUE(cerrado);
    EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
    EXPECT_EQ(Filas("V_MV_CIERRECAJA00", "CUENTAMONEDA = '1110100001'"), 0);
    EXPECT_EQ(Filas("V_MV_CIERRECAJA00", "CUENTAMONEDA = '1110100003'"), otras);
    EXPECT_EQ(Cabeceras("  12"), cabeceras);
}

// A saved line without a count (Cantidad 0) and a Valor of 500 adds 500 to
// its account in the list, as the closing report's "BILLETES" adds it, not
// 500 notes of its denomination; a counted line adds its notes' worth.
TEST_P(Conteo, UnaLineaSinCantidadSumaSuValorEnLaLista) {
    ConteoBilletes cb(c());
    cb.caja = "12";
    cb.FechaOperativa = Hoy();
    // Creates the header first, because the lines inserted below need its id.
    const int id = cb.BuscarOCrearCabecera(dia);
    ASSERT_GT(id, 0);
    c().Ejecutar("INSERT INTO V_MV_CIERRECAJA00 (IDCIERRE, CUENTAMONEDA, DENOMINACION, CANTIDAD, VALOR) "
                 "VALUES (?, '1110100001', 100, 0, 500)",
                 {id});
    c().Ejecutar("INSERT INTO V_MV_CIERRECAJA00 (IDCIERRE, CUENTAMONEDA, DENOMINACION, CANTIDAD, VALOR) "
                 "VALUES (?, '1110100001', 50, 3, 150)",
                 {id});
    // A starting text that no total can equal tells a missing account from a wrong sum.
    QString visto = "(sin la cuenta)";
    MostrarModal() = [&](QDialog& d) {
        auto& f = dynamic_cast<FrmBilletes&>(d);
        for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i)
            if (f.ListView1->topLevelItem(i)->text(0) == "1110100001") visto = f.ListView1->topLevelItem(i)->text(2);
        f.CmdCancelar_Click();
    };
    AbrirConteoBilletes(nullptr, "12", Hoy());
    // 500 from the line without a count plus 3 x 50 from the counted one.
    EXPECT_EQ(visto, "650");
}

// Two connections look for the same missing header at the same moment. Both must come back with
// one id and leave one row, whichever of them creates it.
TEST_P(Conteo, DosPuestosAbrenElMismoConteoALaVez) {
    const QDate hoy = dia;
    std::atomic<int> listos{0};
    std::atomic<int> fallas{0};
    // Each thread writes its own element and the test reads them after the joins, so they need no
    // lock.
    int ids[2] = {0, 0};
    std::vector<std::thread> hilos;
    for (int p = 0; p < 2; ++p) {
        auto con = OtraConexion();
        // Closed here and opened again inside the thread, so that the session is used by the
        // thread that opened it.
        con->Desconectar();
        hilos.emplace_back([&, p, con = std::move(con)]() mutable {
            if (!con->Conectar()) {
                ++fallas;
                return;
            }
            ConteoBilletes cb(*con);
            cb.caja = "12";
            cb.reloj = [] { return QDateTime::currentDateTime(); };
            // Each thread reports itself ready and waits for the count to reach 2, so the two
            // searches start nearly together and not one after the other.
            ++listos;
            while (listos.load() < 2) std::this_thread::yield();
            // An exception that left the thread's function would end the whole program, so it is
            // turned into a test failure here.
            try {
                ids[p] = cb.BuscarOCrearCabecera(hoy);
            } catch (const std::exception& e) {
                ++fallas;
                ADD_FAILURE() << e.what();
            }
            con->Desconectar();
        });
    }
    for (auto& h : hilos) h.join();
    EXPECT_EQ(fallas.load(), 0);
    EXPECT_EQ(Cabeceras("  12"), 1);
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_GT(ids[0], 0);
}

// 19 added denominations and the account's 11 make 30, six more than the 24 boxes. The highest are
// kept: 1019 down to 1001 fill boxes 0 to 18, and the next five end with 5 in box 23. The message
// gives the full number, 30.
TEST_P(Conteo, MasDeVeinticuatroDenominacionesSeInforman) {
    for (int i = 1; i <= 19; ++i)
        c().Ejecutar("INSERT INTO TA_MONEDAS_BILLETE (CUENTA, DENOMINACION) VALUES ('1110100003', ?)", {1000 + i});
    ConteoBilletes cb(c());
    cb.caja = "12";
    cb.FechaOperativa = Hoy();
    QString cuenta = "1110100003";
    const Casillas cas = cb.CargaBillCuenta(cuenta);
    EXPECT_EQ(cas.billetes[0], "1019");
    EXPECT_EQ(cas.billetes[23], "5");
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_TRUE(dialogos->mostrados.last().texto.contains("30 denominaciones"));
    // An empty account is the cash account of MedioDePagoContado.
    QString vacia;
    // The account goes by reference, so the code chosen for an empty one is written back to the
    // caller's variable.
    cb.CargaBillCuenta(vacia);
    EXPECT_EQ(vacia, "1110100001");
}

// An account with more than twelve denominations: boxes 12 to 23 show in a
// second row and are typed as the first twelve; Return in box 11 goes on to
// box 12, whose count the total adds and the save keeps.
TEST_P(Conteo, LasDenominacionesTrasLaDuodecimaSeVenYSeCuentan) {
    // 3 added and 11 existing denominations make 14, which fill boxes 0 to 13; 12 and 13 are the
    // ones past the first row.
    for (int i = 1; i <= 3; ++i)
        c().Ejecutar("INSERT INTO TA_MONEDAS_BILLETE (CUENTA, DENOMINACION) VALUES ('1110100003', ?)", {1000 + i});
    const QString cuenta = "1110100003";
    FrmBilletes f;
    f.FechaOperativa = Hoy();
    f.Cargar();
    f.setWindowModality(Qt::ApplicationModal);
    f.show();
    QApplication::setActiveWindow(&f);
    ActivarVentana(&f);
    ElegirCuenta(f, cuenta);
    // Denominations are read from the boxes, so the test does not depend on which values fall in
    // 11 and 12.
    const QString once = f.TxtBilletes[11]->text(), doce = f.TxtBilletes[12]->text();
    ASSERT_FALSE(doce.isEmpty()) << "the account has more than twelve denominations";
    for (int i : {12, 13}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(f.TxtBilletes[i]->isVisible());
        EXPECT_TRUE(f.TxtCantidad[i]->isVisible());
        EXPECT_TRUE(f.TxtCantidad[i]->isEnabled());
    }
    // The box shows the denomination with a decimal comma, so it is converted to an amount and
    // then to SQL text before it is compared with the column.
    const auto guardadas = [&](const QString& denominacion, int cantidad) {
        return Filas("V_MV_CIERRECAJA00", "CUENTAMONEDA = ? AND DENOMINACION = ? AND CANTIDAD = ?",
                     {cuenta, Utilidades::TextoAMoneda(denominacion).TextoSql(), cantidad});
    };
    // Nothing matches beforehand, so the line found at the end was written by this save.
    ASSERT_EQ(guardadas(doce, 2), 0);
    CajasReales cajas(dialogos);
    ClicEnVentana(f.TxtCantidad[11]);
    EscribirEnVentana(f.TxtCantidad[11], "1");
    TeclaEnVentana(f.TxtCantidad[11], Qt::Key_Return);
    ASSERT_TRUE(f.TxtCantidad[12]->hasFocus()) << "Return goes on to box 12";
    EscribirEnVentana(f.TxtCantidad[12], "2");
    // One of box 11 plus two of box 12, worked out apart from the form.
    const Moneda esperado = Utilidades::TextoAMoneda(once) + Utilidades::TextoAMoneda(doce).Multiplicar(Moneda::DesdeEntero(2), Redondeo::MitadPar);
    EXPECT_EQ(Moneda::DesdeTexto(f.TxtTotal->text()), esperado) << f.TxtTotal->text().toStdString();
    // F2 accepts the count from the keyboard; the event loop then runs briefly so that the closing
    // is done before the checks.
    TeclaEnVentana(f.TxtCantidad[12], Qt::Key_F2);
    CorrerBucle(20);
    EXPECT_TRUE(cajas.textos.isEmpty()) << cajas.textos.join(" | ").toStdString();
    EXPECT_FALSE(f.isVisible()) << "saved and closed";
    EXPECT_EQ(guardadas(once, 1), 1);
    EXPECT_EQ(guardadas(doce, 2), 1);
}

// 31 February has the right shape but is no date. The boxes still load, and the save refuses
// before it creates either the closing header or the day's row.
TEST_P(Conteo, UnaFechaQueNoEsFechaNoEscribeNada) {
    ConteoBilletes cb(c());
    cb.caja = "12";
    cb.FechaOperativa = "31/02/2026";
    QString cuenta = "1110100001";
    Casillas cas = cb.CargaBillCuenta(cuenta);
    cas.cantidades[0] = "1";
    EXPECT_FALSE(cb.GrabaBilletes(cuenta, cas));
    EXPECT_EQ(Filas("V_MV_CIERRECAJA"), 0);
    EXPECT_EQ(Filas("V_MV_COMANDACAB"), 0);
    EXPECT_EQ(dialogos->mostrados.last().texto, QString::fromUtf8("La Fecha Ingresada no es válida!!!"));
}

// The warning goes by hour marks crossed, not by elapsed time. From 10:30 to 10:59 the next day 24
// marks are passed and nothing is said; at 11:00 the 25th is passed and the warning comes, after
// 24 and a half hours.
TEST_P(Conteo, AvisoDeVeinticuatroContraVeinticincoHoras) {
    const QDateTime ultimo(QDate(2026, 5, 10), QTime(10, 30));
    c().Ejecutar("INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA, USUARIO, FECHAHORA) VALUES (?, 1, 'ADMIN', ?)",
                 {ultimo.date(), ultimo});
    ConteoBilletes cb(c());
    // Sets the clock, validates that clock's own day and counts the boxes carrying the warning, so
    // other messages do not disturb the result.
    auto avisos = [&](const QDateTime& ahora) {
        dialogos->mostrados.clear();
        cb.reloj = [ahora] { return ahora; };
        cb.mCampoInvalido = false;
        cb.ValidaFhOperativa(ahora.date().toString("dd/MM/yyyy"));
        int n = 0;
        for (const auto& m : dialogos->mostrados) n += m.texto.contains("hace mas de 24 horas") ? 1 : 0;
        return n;
    };
    EXPECT_EQ(avisos(QDateTime(QDate(2026, 5, 11), QTime(10, 59))), 0) << "24 hour boundaries";
    EXPECT_EQ(avisos(QDateTime(QDate(2026, 5, 11), QTime(11, 0))), 1) << "25 hour boundaries";
    EXPECT_FALSE(cb.mCampoInvalido) << "only a warning";

    // A closed day is refused, also when later than CIERREVENTAS.
    Config("CIERREVENTAS", "01/05/2026");
    dialogos->mostrados.clear();
    // 10 May is later than the closing of 1 May, so the refusal can come only from the day's own
    // row, stored with CERRADA = 1.
    cb.ValidaFhOperativa("10/05/2026");
    EXPECT_TRUE(cb.mCampoInvalido);
    EXPECT_TRUE(dialogos->mostrados.first().texto.startsWith("La fecha operativa ingresada se encuentra cerrada!!!"));
    // The sales closing itself is refused.
    cb.mCampoInvalido = false;
    // The limit is exclusive: a date equal to CIERREVENTAS is refused too.
    cb.ValidaFhOperativa("01/05/2026");
    EXPECT_TRUE(cb.mCampoInvalido);
    EXPECT_EQ(dialogos->mostrados.last().texto,
              "La fecha operativa ingresada debe ser mayor al cierre de ventas: 01/05/2026");
}

TEST_P(Conteo, FondoDeCambioYDatosObligatorios) {
    ConteoBilletes cb(c());
    cb.caja = "3";
    cb.FechaOperativa = Hoy();
    // The change fund: header and lines together, once per box and date.
    Casillas cas;
    cas.billetes[0] = "100";
    cas.cantidades[0] = "2";
    cas.billetes[1] = "0,50";
    cas.cantidades[1] = "4";
    // Writes the fund's lines with an empty account and the quantity in CAMBIOINICIAL, and leaves
    // the header's id in mIdCierre for the queries below.
    cb.GrabaCambio(cas);
    EXPECT_EQ(Cabeceras("   3"), 1);
    EXPECT_EQ(Filas("V_MV_CIERRECAJA00", "IDCIERRE = ? AND COALESCE(CUENTAMONEDA, '') = '' AND CAMBIOINICIAL = 4", {cb.mIdCierre}), 1);
    // A changed quantity for the same box and date makes a second write visible, if there were
    // one.
    cas.cantidades[0] = "9";
    cb.GrabaCambio(cas);
    EXPECT_EQ(Filas("V_MV_CIERRECAJA00", "IDCIERRE = ?", {cb.mIdCierre}), 2) << "an existing closing is not written";
    EXPECT_EQ(cb.ObtieneCambio(Moneda::DesdeTexto("0.5"), ""), "4");
    // A denomination the fund does not hold gives "0", not an empty text.
    EXPECT_EQ(cb.ObtieneCambio(Moneda::DesdeEntero(20), ""), "0");

    // Denominations are seeded once, highest first.
    c().Ejecutar("DELETE FROM TA_MONEDAS_BILLETE WHERE CUENTA = '1110100001'");
    EXPECT_TRUE(cb.DatosObligatorios());
    // The second call finds the denominations in place; had it seeded again, the count below would
    // exceed 11.
    EXPECT_TRUE(cb.DatosObligatorios());
    EXPECT_EQ(Filas("TA_MONEDAS_BILLETE", "CUENTA = '1110100001'"), 11);
    EXPECT_EQ(Filas("TA_MONEDAS_BILLETE", "CUENTA = '1110100001' AND DENOMINACION = 0.05"), 1);
    EXPECT_TRUE(dialogos->finales.isEmpty());
    // No cash account: the program ends through the dialog service.
    Config("MedioDePagoContado", "NOEXISTE");
    EXPECT_FALSE(cb.DatosObligatorios());
    EXPECT_EQ(dialogos->finales.size(), 1);
}

// The change fund reaches the count: a count of 100 x 5 saved through the
// window (Spanish boxes) carries in each line the quantity of the change
// fund of its denomination, whether the change-fund lines were stored by
// this program (their account the empty text), by a sibling ('') or by an
// older version of it (NULL).
TEST_P(Conteo, ElFondoDeCambioLlegaACadaLineaDelConteo) {
    // nula takes precedence; otherwise a null cuentaGuardada leaves the lines untouched, and an
    // empty one rewrites them as ''.
    const struct {
        const char* nombre;
        const char* cuentaGuardada; // null: stored as this program stores it
        bool nula;
    } casos[] = {{"de este programa", nullptr, false}, {"de un programa hermano", "", false}, {"de una version anterior", nullptr, true}};
    const QString cuenta = "1110100001";
    int caja = 20;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Each case takes a new box number, 21 to 23, so it gets its own closing and does not meet
        // the lines of the case before.
        gSesion().caja = QString::number(++caja);
        ConteoBilletes cambio(c());
        cambio.caja = gSesion().caja;
        cambio.FechaOperativa = Hoy();
        Casillas cas;
        cas.billetes[0] = "100";
        cas.cantidades[0] = "2";
        cas.billetes[1] = "50";
        cas.cantidades[1] = "4";
        cambio.GrabaCambio(cas);
        const int id = cambio.mIdCierre;
        ASSERT_NE(id, 0);
        EXPECT_EQ(Filas("V_MV_CIERRECAJA00", "IDCIERRE = ? AND CUENTAMONEDA = ''", {id}), 2) << "stored as the empty text";
        // The account is rewritten before the form loads, so the form meets the fund's lines as
        // that case stores them.
        if (k.nula) c().Ejecutar("UPDATE V_MV_CIERRECAJA00 SET CUENTAMONEDA = NULL WHERE IDCIERRE = ?", {id});
        else if (k.cuentaGuardada) c().Ejecutar("UPDATE V_MV_CIERRECAJA00 SET CUENTAMONEDA = ? WHERE IDCIERRE = ?",
                                                {QVariant(QString::fromUtf8(k.cuentaGuardada)), id});
        {
            // The form finds the fund's closing by the same box and date, so the count's lines go
            // under the same id.
            FrmBilletes f;
            f.FechaOperativa = Hoy();
            f.Cargar();
            f.setWindowModality(Qt::ApplicationModal);
            f.show();
            QApplication::setActiveWindow(&f);
            ActivarVentana(&f);
            ElegirCuenta(f, cuenta);
            const int cien = Casilla(f, "100");
            ASSERT_GE(cien, 0);
            CajasReales cajas(dialogos);
            ClicEnVentana(f.TxtCantidad[cien]);
            EscribirEnVentana(f.TxtCantidad[cien], "5");
            TeclaEnVentana(f.TxtCantidad[cien], Qt::Key_F2);
            CorrerBucle(20);
            EXPECT_TRUE(cajas.textos.isEmpty()) << cajas.textos.join(" | ").toStdString();
            EXPECT_FALSE(f.isVisible()) << "saved and closed";
            EXPECT_EQ(f.Conteo().ObtieneInicial(Moneda::DesdeEntero(100)), "2");
        }
        // Reads the fund's quantity from the count's own line, which carries the account, not from
        // the fund's line with the empty one.
        auto inicial = [&](const char* denominacion) {
            return c().Escalar("SELECT CAMBIOINICIAL FROM V_MV_CIERRECAJA00 WHERE IDCIERRE = ? AND CUENTAMONEDA = ? "
                               "AND DENOMINACION = ?",
                               {id, cuenta, Moneda::DesdeTexto(denominacion).TextoSql()});
        };
        EXPECT_EQ(Moneda::DesdeVariant(inicial("100")), Moneda::DesdeEntero(2));
        // 50 was not counted, yet its line carries the fund's 4; 20 is not in the fund and carries
        // zero.
        EXPECT_EQ(Moneda::DesdeVariant(inicial("50")), Moneda::DesdeEntero(4));
        EXPECT_EQ(Moneda::DesdeVariant(inicial("20")), Moneda());
        EXPECT_EQ(Filas("V_MV_CIERRECAJA00", "IDCIERRE = ? AND CUENTAMONEDA = ? AND DENOMINACION = 100 AND CANTIDAD = 5",
                        {id, cuenta}),
                  1);
    }
}
