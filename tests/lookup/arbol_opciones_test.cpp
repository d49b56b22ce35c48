// Tree look-up, option lists, file pick list and the search-as-you-type popup.
#include "buscador_codigos.h"
#include "busqueda_al_tipear.h"
#include "lib_frmcons3.h"
#include "lib_frmcons3tree.h"
#include "prueba_consultas.h"
#include "teclas.h"

#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include "modelo_consulta.h"
#include "operador.h"

#include <QTest>
#include <QVBoxLayout>

// Exercises the tree look-up, the option lists and the popup that searches while a field is being
// typed in, mostly against rows the tests insert first. A dialog is either driven directly,
// through Form_Load and its click methods, or opened by gConsulta. In the second case AlMostrar
// must be given its handler before the call, because the answer is read as soon as the call
// returns. Answers come back in ValorDevuelto and Valores, and a cancelled tree leaves Valores
// without a value. The popup test reuses one field and one popup, so its steps depend on each
// other's order.
class ArbolYOpciones : public PruebaConsultas {
protected:
    // Node keys are "A" plus the code, and the root's key is plain "A". A missing node or one
    // without a parent gives "?", so the comparison fails instead of following a null pointer.
    static QString Padre(Lib_FrmCons3Tree& f, const QString& codigo) {
        QTreeWidgetItem* n = f.Nodo("A" + codigo);
        return n && n->parent() ? f.Clave(n->parent()) : QString("?");
    }
};

TEST_P(ArbolYOpciones, ArbolAutomaticoPorPrefijo) {
    c().Ejecutar("CREATE TABLE T_ARBOL (ORDEN INTEGER, CODIGO VARCHAR(10), DESCRIPCION VARCHAR(20))");
    c().Ejecutar("INSERT INTO T_ARBOL VALUES (1, '1', 'UNO'), (2, '10', 'DIEZ'), (3, '100', 'CIEN'), (4, '11', 'ONCE'), "
                 "(5, '2', 'DOS')");
    Lib_FrmCons3Tree f;
    // Ordering by ORDEN brings each prefix before the longer codes that hang from it: 1, then 10,
    // then 100.
    f.sql = "SELECT CODIGO, DESCRIPCION FROM T_ARBOL ORDER BY ORDEN";
    f.Form_Load();
    // Five rows plus the root.
    ASSERT_EQ(f.Nodos().size(), 6);
    EXPECT_EQ(f.Nodos().first()->text(0), "Consulta...");
    EXPECT_TRUE(f.Nodos().first()->isExpanded());
    EXPECT_EQ(Padre(f, "10"), "A1");
    EXPECT_EQ(Padre(f, "11"), "A1");
    // The longest existing prefix wins: 100 hangs from 10, not from 1. A code with no prefix in
    // the table, such as 2, hangs from the root.
    EXPECT_EQ(Padre(f, "100"), "A10");
    EXPECT_EQ(Padre(f, "2"), "A");
    EXPECT_EQ(f.Nodo("A100")->text(0), "100 - CIEN");
    // No description contains "con", but the root's "Consulta..." does: the local search covers
    // the root and ignores case.
    f.BusquedaLocal("con");
    EXPECT_EQ(f.TreeV->currentItem(), f.Nodos().first());
    f.BusquedaLocal("dos");
    EXPECT_EQ(f.TreeV->currentItem(), f.Nodo("A2"));
    // F5 filters by description, bound.
    f.CmbSearch->setEditText("i' OR '1'='1");
    // Taken as a value, the quoted text matches no description and only the root remains. Were it
    // pasted into the statement, its quotes would change the condition or raise an error, which
    // the dialog check would show.
    f.BusquedaServidor();
    EXPECT_EQ(f.Nodos().size(), 1);
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

TEST_P(ArbolYOpciones, FamiliasYCascada) {
    c().Ejecutar("INSERT INTO @Admin_V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ('01', 'ALMACEN'), ('0101', 'YERBAS'), "
                 "('0102', 'AZUCAR'), ('010101', 'YERBA SUAVE'), ('02', 'LIMPIEZA')");
    Lib_FrmCons3Tree f;
    // This test creates no table called algo; the nodes come from the families, chosen because the
    // text mentions v_ta_familias.
    f.sql = "select * from algo where x in (select 1 from v_ta_familias)";
    f.CheckBoxes = true;
    f.CampoDevuelto = "IdFamilia";
    f.Form_Load();
    ASSERT_EQ(f.Nodos().size(), 6);
    EXPECT_EQ(Padre(f, "0101"), "A01");
    EXPECT_EQ(Padre(f, "0102"), "A01");
    EXPECT_EQ(Padre(f, "010101"), "A0101");
    EXPECT_EQ(Padre(f, "02"), "A");
    // Checking a node checks its descendants at every depth, here 0101 and then 010101, and leaves
    // its sibling 02 alone.
    f.Nodo("A01")->setCheckState(0, Qt::Checked);
    EXPECT_EQ(f.Nodo("A010101")->checkState(0), Qt::Checked);
    EXPECT_EQ(f.Nodo("A02")->checkState(0), Qt::Unchecked);
    f.CmdAceptar_Click();
    ASSERT_TRUE(f.Valores.has_value());
    // Codes are collected depth first and without the "A" of the keys, so 010101 comes before 0102
    // although it was inserted after it.
    EXPECT_EQ(*f.Valores, (QStringList{"01", "0101", "010101", "0102"}));
}

TEST_P(ArbolYOpciones, ArbolDesdeElServicio) {
    c().Ejecutar("INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION) VALUES ('11', 'CENTRO')");
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('11', 'CUENTA'), ('12', 'OTRA')");
    AlMostrar([](QDialog& d) {
        auto& f = static_cast<Lib_FrmCons3Tree&>(d);
        f.TreeV->setCurrentItem(f.Nodo("A11"));
        f.CmdAceptar_Click();
    });
    Lib_ClsCons3& g = gConsulta();
    g.CampoDevuelto = "CODIGO";
    // The final true asks for the tree form, which is what makes the handler's cast to
    // Lib_FrmCons3Tree valid.
    g.ConsultaSearch("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO", nullptr, QString(), nullptr, nullptr,
                     QString(), true);
    EXPECT_EQ(g.ValorDevuelto.toString(), "11");
    AlMostrar([](QDialog& d) { static_cast<Lib_FrmCons3Tree&>(d).CmdCancelar_Click(); });
    g.CampoDevuelto = "CODIGO";
    g.ConsultaSearch("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS", nullptr, QString(), nullptr, nullptr, QString(), true);
    // The cancelled search must not leave the "11" of the one before.
    EXPECT_EQ(g.ValorDevuelto.toString(), "");
    EXPECT_FALSE(g.Valores.has_value());
}

// Enter through the tree's window: on the tree it accepts; on "&Cancelar"
// with the focus it cancels.
TEST_P(ArbolYOpciones, EnterEnCancelarDelArbolCancela) {
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('11', 'CUENTA'), ('12', 'OTRA')");
    Lib_ClsCons3& g = gConsulta();
    for (const bool enCancelar : {true, false}) {
        SCOPED_TRACE(enCancelar);
        AlMostrar([&](QDialog& d) {
            auto& f = static_cast<Lib_FrmCons3Tree&>(d);
            f.show();
            ActivarVentana(&f);
            // A failed ASSERT leaves only this handler, not the whole test.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
            // The same node is current in both passes, so the focus alone decides the outcome.
            // Using 12, the second row, also tells the chosen node from the first one.
            f.TreeV->setCurrentItem(f.Nodo("A12"));
            (enCancelar ? static_cast<QWidget*>(f.CmdCancelar) : f.TreeV)->setFocus();
            TeclaEnVentana(&f, Qt::Key_Return);
            EXPECT_FALSE(f.isVisible());
            // A form that ignored Enter is closed by hand, so that the failure is reported and the
            // search can return.
            if (f.isVisible()) f.CmdCancelar_Click();
        });
        g.CampoDevuelto = "CODIGO";
        g.ConsultaSearch("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO", nullptr, QString(), nullptr,
                         nullptr, QString(), true);
        EXPECT_EQ(g.ValorDevuelto.toString(), enCancelar ? "" : "12");
        EXPECT_EQ(g.Valores.has_value(), !enCancelar);
    }
}

TEST_P(ArbolYOpciones, ListasDeOpciones) {
    Lib_ClsCons3& g = gConsulta();
    QStringList vistas;
    // One handler serves all the list calls below, so it empties vistas first; otherwise rows of
    // an earlier dialog would mix with the new ones.
    AlMostrar([&](QDialog& d) {
        auto& f = static_cast<Lib_FrmCons3&>(d);
        vistas.clear();
        for (int i = 0; i < f.CantidadFilas(); ++i) {
            vistas << f.TextoCelda(i, 1) + (f.Marcada(i) ? "+" : "");
        }
        EXPECT_FALSE(f.CmdNueva->isVisibleTo(&f));
        // "&Cancelar" moves to the right, where the hidden "&Nueva Busqueda" stands.
        f.show();
        EXPECT_GT(f.CmdCancelar->geometry().center().x(),
                  f.CmdCancelar->parentWidget()->width() / 2 + f.CmdCancelar->width() / 4)
            << "not in the middle";
        f.SeleccionarFila(0);
        f.CmdAceptar_Click();
    });
    // The first character of each option is its mark and is not shown: "1" checks the row, while
    // "0" and "x" leave it unchecked. The call itself returns an empty text, and the checked rows
    // arrive in Valores.
    EXPECT_EQ(g.CheckOpciones("Medios", {"1Efectivo", "0Cheques", "xTarjeta"}), "");
    EXPECT_EQ(vistas, (QStringList{"Efectivo+", "Cheques", "Tarjeta"}));
    ASSERT_TRUE(g.Valores.has_value());
    EXPECT_EQ(*g.Valores, (QStringList{"Efectivo"}));
    // One option alone, as none, leaves the list empty.
    EXPECT_EQ(g.MenuOpciones("Elegir", {"Unica"}), "");
    EXPECT_TRUE(vistas.isEmpty());
    EXPECT_EQ(g.CheckOpciones("Medios", {"1Efectivo"}), "");
    EXPECT_TRUE(vistas.isEmpty());
    // The list was accepted with no rows: Valores holds an empty list, which is not the same as
    // holding no value.
    ASSERT_TRUE(g.Valores.has_value());
    EXPECT_TRUE(g.Valores->isEmpty());
    EXPECT_EQ(g.MenuOpciones("Elegir", {"a", "b"}), "a");
    // Without a title the result is empty, even with the two options that gave "a" just above.
    EXPECT_EQ(g.MenuOpciones("", {"a", "b"}), "");

    const QString ruta = dir.filePath("lista.txt");
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Mixes CR LF, a lone CR, a lone LF and a last line with no ending. The file is opened without
    // text mode, so these bytes reach the disk unchanged.
    f.write("uno;1\r\ndos;2\rcua\ntro\r\ntres");
    // Closing flushes the buffered text; the list reads the file by its path.
    f.close();
    // The whole chosen line comes back, not just the part before the separator.
    EXPECT_EQ(g.ConsultaDesdeArchivo("Archivo", ruta, ";"), "uno;1");
    // A line ends at CR or CR LF: a lone LF stays in its line.
    EXPECT_EQ(vistas, (QStringList{"uno;1", "dos;2", "cua\ntro", "tres"}));
    EXPECT_EQ(g.ConsultaDesdeArchivo("Archivo", dir.filePath("no_hay.txt")), "");
    EXPECT_TRUE(dialogos->mostrados.last().texto.startsWith("No existe el archivo "));
}

TEST_P(ArbolYOpciones, BuscadorAlTipearLlevaElCodigoAlCampo) {
    Vendedores();
    QWidget forma;
    auto* l = new QVBoxLayout(&forma);
    auto* otro = new QLineEdit(&forma);
    auto* campo = new QLineEdit(&forma);
    l->addWidget(otro);
    l->addWidget(campo);
    campo->setFixedWidth(100);
    // The field's Tag tells the popup which table to search.
    campo->setProperty("Tag", "V_TA_VENDEDORES");
    auto* buscador = new BuscadorCodigos(&forma);
    // The slot does the closing as well as the copying, and with campo as its context the
    // connection ends when the field is destroyed.
    QObject::connect(buscador, &BuscadorCodigos::CodigoElegido, campo, [&](const QString& c) {
        campo->setText(c.trimmed());
        buscador->hide();
    });
    forma.resize(400, 300);
    forma.show();
    // The text is set before the call because the search filters by what the field holds; the key
    // only decides whether to search.
    campo->setText("g");
    BusquedaAlTipear(buscador, campo, Qt::Key_G, "0");
    ASSERT_TRUE(buscador->isVisible());
    EXPECT_EQ(buscador->Tabla, "V_TA_VENDEDORES");
    EXPECT_EQ(buscador->width(), 260);
    EXPECT_EQ(buscador->Lista()->topLevelItemCount(), 1);
    // With the popup open a key only refreshes the list.
    campo->setText("");
    BusquedaAlTipear(buscador, campo, Qt::Key_Backspace, "0");
    // An empty field filters nothing, so all four rows are listed.
    EXPECT_EQ(buscador->Lista()->topLevelItemCount(), 4);
    campo->setText("dis");
    BusquedaAlTipear(buscador, campo, Qt::Key_S, "0");
    ASSERT_EQ(buscador->Lista()->topLevelItemCount(), 2);
    // Typing in the open list narrows it further.
    Teclear(buscador->Lista(), "tribuidora s");
    ASSERT_EQ(buscador->Lista()->topLevelItemCount(), 1);
    Tecla(buscador->Lista(), Qt::Key_Return);
    EXPECT_EQ(campo->text(), "12");
    EXPECT_FALSE(buscador->isVisible());
    EXPECT_EQ(campo->property("Tag").toString(), "V_TA_VENDEDORES");

    // Excluded tags and keys touch nothing.
    campo->setProperty("Tag", "zona  ");
    BusquedaAlTipear(buscador, campo, Qt::Key_A, "0");
    EXPECT_FALSE(buscador->isVisible());
    campo->setProperty("Tag", "V_TA_VENDEDORES");
    BusquedaAlTipear(buscador, campo, Qt::Key_F12, "0");
    EXPECT_FALSE(buscador->isVisible());
    // A sign of the main keyboard is typing; the keypad's key searches.
    BusquedaAlTipear(buscador, campo, Qt::Key_Plus, "0");
    EXPECT_FALSE(buscador->isVisible());
    // Both plus keys share one key code, so the modifier has to travel in the same integer.
    BusquedaAlTipear(buscador, campo, int(Qt::Key_Plus) | int(Qt::KeypadModifier), "0");
    EXPECT_TRUE(buscador->isVisible());
    buscador->hide();
    // A tag the popup does not know is left alone, and restored.
    campo->setProperty("Tag", "Vt_TA_Cpte");
    // Emptied so that the next check sees the table set by this call and not an earlier one.
    buscador->Tabla.clear();
    BusquedaAlTipear(buscador, campo, Qt::Key_A, "0");
    // The popup gets the name without its "t", while the field ends with the tag it had.
    EXPECT_EQ(buscador->Tabla, "V_TA_Cpte");
    EXPECT_EQ(campo->property("Tag").toString(), "Vt_TA_Cpte");

    // A date field's narrower popup only for the tag as it stands.
    struct Caso {
        const char* tag;
        int ancho;
    } casos[] = {{"fecha", 153}, {"FECHA ", 260}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tag);
        // Hidden before each case, so that the popup opens anew and its width is worked out for
        // this tag.
        buscador->hide();
        buscador->Tabla.clear();
        campo->setProperty("Tag", k.tag);
        campo->setText("01/02/2026");
        BusquedaAlTipear(buscador, campo, Qt::Key_1, "0");
        ASSERT_TRUE(buscador->isVisible());
        // Only the exact "fecha" gives 153; "FECHA ", with capitals and a trailing blank, gets the
        // same 260 as the sellers' field.
        EXPECT_EQ(buscador->width(), k.ancho);
        EXPECT_EQ(campo->text(), "01/02/2026");
    }
    buscador->hide();
}

RENDALIA_EN_AMBOS_MOTORES(ArbolYOpciones);

// The keys that open or refresh the code search: letters, digits (either
// keyboard's), Backspace, Space, Delete, F1 to F11 and the keypad's signs;
// the same signs of the main keyboard, Enter, Tab, arrows and F12 do not.
TEST(TeclaDeBusqueda, ElTecladoNumericoSeDistingue) {
    // A digit has the same key code on both keyboards. Holding the modifier as an int lets it be
    // combined with the code into the single number the function receives.
    const int kp = Qt::KeypadModifier;
    const std::pair<int, bool> casos[] = {
        {Qt::Key_A, true},           {Qt::Key_Z, true},           {Qt::Key_5, true},
        {Qt::Key_5 | kp, true},      {Qt::Key_Backspace, true},   {Qt::Key_Space, true},
        {Qt::Key_Delete, true},      {Qt::Key_F1, true},          {Qt::Key_F5, true},
        {Qt::Key_F11, true},         {Qt::Key_F12, false},        {Qt::Key_Return, false},
        {Qt::Key_Enter | kp, false}, {Qt::Key_Tab, false},        {Qt::Key_Left, false},
        {Qt::Key_Shift, false},      {Qt::Key_Asterisk | kp, true}, {Qt::Key_Plus | kp, true},
        {Qt::Key_Minus | kp, true},  {Qt::Key_Slash | kp, true},  {Qt::Key_Period | kp, true},
        {Qt::Key_Comma | kp, true},  {Qt::Key_Asterisk, false},   {Qt::Key_Plus, false},
        {Qt::Key_Minus, false},      {Qt::Key_Slash, false},      {Qt::Key_Period, false},
        {Qt::Key_Comma, false},
    };
    // The hexadecimal output only serves the failure message, where key and modifier bits are
    // easier to tell apart.
    for (const auto& [tecla, busca] : casos) EXPECT_EQ(TeclaDeBusqueda(tecla), busca) << std::hex << tecla;
}
