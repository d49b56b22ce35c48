// Popup menus: reply words, item arrays and the opener's helper.
#include "frm_menus.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// Makes Emergente choose an item by name (or nothing) instead of a person.
class EleccionGuionada {
public:
    // Saves the current menu function and installs one that triggers the named item and returns
    // it, as a click would. An empty or unknown name returns nullptr, like a menu closed without a
    // choice. The form is captured by reference, so it must outlive this object.
    explicit EleccionGuionada(FrmMenus& f, QString nombre = QString()) : previo_(FrmMenus::MostrarMenu()) {
        FrmMenus::MostrarMenu() = [&f, nombre](QMenu&, const QPoint&) -> QAction* {
            QAction* a = nombre.isEmpty() ? nullptr : f.Accion(nombre);
            if (a) a->trigger();
            return a;
        };
    }
    // The function is shared by all forms, so it is put back here. Objects that overlap must be
    // destroyed in reverse order, or an older replacement would be restored last.
    ~EleccionGuionada() { FrmMenus::MostrarMenu() = previo_; }

private:
    std::function<QAction*(QMenu&, const QPoint&)> previo_;
};

TEST(Menus, MenusEnElOrdenDelFormulario) {
    FrmMenus f;
    const QStringList menus = f.Menus();
    // The count is asserted because first() and last() below need a list that is not empty.
    ASSERT_EQ(menus.size(), 37);
    EXPECT_EQ(menus.first(), "mnu_Emergente");
    EXPECT_EQ(menus.last(), "MNU_EMERGENTE_COMANDA_RESERVAS");
    EXPECT_EQ(f.Menu("MNU_EMERGENTE_RENDALIA")->title(), "EMERGENTE_RENDALIA");
    EXPECT_EQ(f.Accion("EmergenteXII_CambiarFechas")->text(), "Cambiar Fechas  Cronograma");
    EXPECT_EQ(f.Accion("mnu_emergenteXXXIII_CambiarEstado")->text(), " Cambiar Estado");
    EXPECT_EQ(f.Accion("MNU_EMERGENTE_RENDALIA_AGREGAR_CUOTAS")->data().toString(), "INCREMENTAR_CUOTAS");
    // From here on, the states an item has before anyone uses it: hidden, checked or unchecked.
    EXPECT_FALSE(f.Accion("MNU_Emergente_XV_VerAsiento")->isVisible());
    EXPECT_TRUE(f.Accion("MNU_EmergenteVIAprobar")->isChecked());
    EXPECT_TRUE(f.Accion("MNU_EmergenteVII_Contratar")->isChecked());
    EXPECT_FALSE(f.Accion("MNU_CitarEvaluar")->isChecked());
    EXPECT_TRUE(f.PRespuesta.isEmpty());
}

TEST(Menus, PalabrasDeRespuesta) {
    const struct { QString item, esperada; bool oculta; } casos[] = {
        {"MNU_Emergente_Eliminar", "Eliminar", true},
        {"MNU_Emergente_Cancelar", "", true},
        {"MNU_EmergenteII_Cancelar", "previa", true},       // hides, word unchanged
        {"MNU_EmergenteIV_Cancelar", "previa", false},      // no action
        {"MNU_EmergenteXXXIAsiento", "previa", false},
        {"MNU_EmergenteXXVI_Cancelar", "Cancelar", false},
        {"mnu_EmergenteZ1_Cancelar", "Cancelar", false},
        {"mnu_emergenteXXXII_Cancelar", "NP_Cancelar", false},
        {"MNU_EmergenteVIIDescartarEsta", "AnularActual", false},
        {"MNU_View_Icono_Pequeno", QString::fromUtf8("IconosPequeños"), false},
        {"MENU_EMERGENTE_CONSULTA_SALDOS_DETALLE_CPTES", "ACCESO_A_COMPROBANTES", false},
        {"MNU_EMERGENTE_RENDALIA_ANULAR", "Rendalia_Anular", false},
        {"MNU_EMERGENTE_RENDALIA_Cancelar", "previa", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.item.toStdString());
        // A new form for each row keeps the hidden state and the word of one item from reaching
        // the next.
        FrmMenus f;
        f.show();
        // The starting word separates items that write an empty reply from items that leave it
        // alone: MNU_Emergente_Cancelar gives "" while MNU_EmergenteII_Cancelar keeps "previa".
        f.PRespuesta = "previa";
        ASSERT_NE(f.Accion(c.item), nullptr);
        f.Accion(c.item)->trigger();
        EXPECT_EQ(f.PRespuesta, c.esperada);
        EXPECT_EQ(f.isHidden(), c.oculta);
    }
}

TEST(Menus, MarcasQueNoSeQuitan) {
    FrmMenus f;
    for (int i = 0; i < 2; ++i) f.Accion("MNU_EmergenteVIAprobar")->trigger();
    EXPECT_TRUE(f.Accion("MNU_EmergenteVIAprobar")->isChecked());
    EXPECT_EQ(f.PRespuesta, "Aprobar");
}

TEST(Menus, ArreglosResponden) {
    FrmMenus f;
    QAction* a = f.AgregarElemento("MNU_EmergenteXIMenu", "Ventas", "MENU_VENTAS");
    QAction* b = f.AgregarElemento("MNU_EmergenteXIMenu", "Caja", "MENU_CAJA");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(f.Menu("MNU_EmergenteXIEliminarMenu")->actions().indexOf(b), 2);
    b->trigger();
    // This array replies with the tag, MENU_CAJA, and not with the text Caja that the user sees.
    EXPECT_EQ(f.PRespuesta, "MENU_CAJA");
    f.Elementos("MNU_EmergenteXIMenu").first()->trigger();   // placeholder without tag
    EXPECT_EQ(f.PRespuesta, "");

    QAction* t = f.AgregarElemento("MNU_EmergenteIII_Tecnicos", "  Perez Juan  ", "T01");
    ASSERT_TRUE(t);
    f.show();
    t->trigger();
    // The technicians' array does the opposite: it replies with the item's text, trimmed, and not
    // with the tag T01. It also hides the form.
    EXPECT_EQ(f.PRespuesta, "Perez Juan");
    EXPECT_TRUE(f.isHidden());
    // the added technician sits before the separator and "Cancelar"
    EXPECT_EQ(f.Menu("MNU_EmergenteIII")->actions().indexOf(t), 1);

    f.AgregarElemento("Mnu_Campo", "Cliente", "CLIENTE")->trigger();
    EXPECT_EQ(f.PRespuesta, "CLIENTE");
    f.QuitarElementos("Mnu_Campo");
    // Only the added item goes; the one the form starts with remains, so the array is never left
    // empty here.
    EXPECT_EQ(f.Elementos("Mnu_Campo").size(), 1);
    // An unknown array name gives nullptr, which callers must check before they trigger the
    // result.
    EXPECT_EQ(f.AgregarElemento("NoExiste", "x"), nullptr);
}

TEST(Menus, ElAyudanteLimpiaLaPalabraVieja) {
    FrmMenus f;
    f.PRespuesta = "Eliminar";   // left by an earlier popup
    {
        EleccionGuionada nada(f);
        // With no item triggered, the empty reply can only come from Emergente clearing the word
        // before it shows the menu.
        EXPECT_EQ(f.Emergente("mnu_EmergenteX", {}), "");
    }
    // The word is set again because the call above has just cleared it.
    f.PRespuesta = "Eliminar";
    {
        // Here an item is chosen, but triggering it writes no word. A choice alone must not bring
        // back "Eliminar" either.
        EleccionGuionada sinAccion(f, "MNU_EmergenteX_Cancelar");
        EXPECT_EQ(f.Emergente("mnu_EmergenteX", {}), "");
    }
    // The earlier replacements ended with their blocks, so this one is alone and lasts until the
    // case ends. It shows that clearing does not lose the word of an item that does reply.
    EleccionGuionada eleccion(f, "MNU_EmergenteXXV_Depositar");
    EXPECT_EQ(f.Emergente("MNU_EmergenteXXV", {}), "Depositar");
}

} // namespace
