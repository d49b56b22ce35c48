#include "base_prueba.h"
#include "config_form.h"
#include "recordset.h"
#include "sesion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The grid as this layout code sees it: its kind and three properties.
struct XqDbGrid : QWidget {
    explicit XqDbGrid(QWidget* padre) : QWidget(padre) {
        setProperty("TipoObjeto", "XqDbGrid");
        setProperty("PageSize", 50);
    }
    int pageSize() const { return property("PageSize").toInt(); }
    QString camposSel() const { return property("CamposSel").toString(); }
    QVariantList anchos() const { return property("ColWidths").toList(); }
};

struct Formulario : QDialog {
    Formulario() {
        setObjectName("frmPrueba");
        auto* l = new QVBoxLayout(this);
        nombre = new QLineEdit(this);
        nombre->setObjectName("TxtNombre");
        nombre->setProperty("DataField", "Nombre");
        codigo = new QLineEdit(this);
        codigo->setObjectName("Txtfields_0");
        codigo->setProperty("Indice", 0);
        codigo->setProperty("DataField", "IdVendedor");
        marca = new QCheckBox(this);
        marca->setObjectName("ChkTodos");
        marca->setProperty("DataField", "Todos");
        opcion = new QRadioButton(this);
        opcion->setObjectName("OptFecha");
        combo = new QComboBox(this);
        combo->setObjectName("CboCuenta");
        combo->addItems({"a", "b", "c"});
        lista = new QTreeWidget(this);
        lista->setObjectName("LvDocumentos");
        lista->setHeaderLabels({"Fecha", "Importe", "Cliente"});
        grilla = new XqDbGrid(this);
        grilla->setObjectName("Grilla");
        auto* interno = new QLineEdit(grilla); // the grid's own search box is not the form's
        interno->setObjectName("TxtBuscar");
        for (QWidget* w : std::initializer_list<QWidget*>{nombre, codigo, marca, opcion, combo, lista, grilla}) l->addWidget(w);
        setGeometry(40, 30, 500, 400);
    }
    QLineEdit *nombre, *codigo;
    QCheckBox* marca;
    QRadioButton* opcion;
    QComboBox* combo;
    QTreeWidget* lista;
    XqDbGrid* grilla;
};

} // namespace

class ConfigForm : public BasePrueba {};
RENDALIA_EN_AMBOS_MOTORES(ConfigForm);

TEST_P(ConfigForm, IdaYVuelta) {
    gSesion().usuario = "ANA";
    {
        Formulario f;
        f.nombre->setText("  Perez's  ");
        f.codigo->setText("12");
        f.marca->setChecked(true);
        f.opcion->setChecked(true);
        f.combo->setCurrentIndex(2);
        f.lista->setColumnWidth(1, 120);
        f.lista->header()->moveSection(2, 0);
        f.grilla->setProperty("PageSize", 25);
        f.grilla->setProperty("CamposSel", "|FECHA|IMPORTE|");
        f.grilla->setProperty("ColWidths", QVariantList{1200, 900, 1500, 800});
        GuardaConfigForm(&f);
    }
    EXPECT_EQ(Filas("TA_CONFIG_FORM", "NOMBRE = 'Txtfields'"), 0) << "the code field of the main array is not kept";
    EXPECT_EQ(Filas("TA_CONFIG_FORM", "NOMBRE = 'TxtBuscar'"), 0);
    EXPECT_EQ(Filas("TA_CONFIG_FORM", "NOMBRE = 'Grilla' AND PROPIEDAD = 'ColWidth'"), 4);
    EXPECT_EQ(Filas("TA_CONFIG_FORM", "PROPIEDAD = 'ColWidth' AND VALOR = '0'"), 1) << "the grid's last column";
    Formulario f;
    f.codigo->setText("keep");
    CargaConfigForm(&f);
    EXPECT_EQ(f.nombre->text(), "Perez's") << "blanks trimmed, apostrophe kept";
    EXPECT_EQ(f.codigo->text(), "keep");
    EXPECT_TRUE(f.marca->isChecked());
    EXPECT_TRUE(f.opcion->isChecked());
    EXPECT_EQ(f.combo->currentIndex(), 2);
    EXPECT_EQ(f.lista->columnWidth(1), 120);
    EXPECT_EQ(f.lista->header()->visualIndex(2), 0);
    EXPECT_EQ(f.grilla->pageSize(), 25);
    EXPECT_EQ(f.grilla->camposSel(), "|FECHA|IMPORTE|");
    EXPECT_EQ(f.grilla->anchos(), (QVariantList{1200, 900, 1500, 0}));
    EXPECT_EQ(f.geometry().topLeft(), QPoint(40, 30));
    EXPECT_EQ(f.size(), QSize(500, 400));

    // Another user sees nothing of it; a shared layout ("@") is everyone's.
    gSesion().usuario = "LUIS";
    Formulario otro;
    CargaConfigForm(&otro);
    EXPECT_EQ(otro.nombre->text(), "");
    otro.nombre->setText("compartido");
    GuardaConfigForm(&otro, "@General");
    gSesion().usuario = "ANA";
    Formulario tercero;
    CargaConfigForm(&tercero, "@General");
    EXPECT_EQ(tercero.nombre->text(), "compartido");
}

TEST_P(ConfigForm, UnControlPorNombreYPosicionEnPantalla) {
    gSesion().usuario = "ANA";
    Formulario f;
    f.nombre->setText("uno");
    f.marca->setChecked(true);
    GuardaConfigForm(&f);
    const int antes = Filas("TA_CONFIG_FORM");
    f.nombre->setText("dos");
    f.marca->setChecked(false);
    GuardaConfigForm(&f, "", "txtnombre");
    EXPECT_EQ(Filas("TA_CONFIG_FORM"), antes) << "only that control's row is replaced";
    Formulario g;
    CargaConfigForm(&g);
    EXPECT_EQ(g.nombre->text(), "dos");
    EXPECT_TRUE(g.marca->isChecked());

    c().Ejecutar("UPDATE TA_CONFIG_FORM SET VALOR = '-500' WHERE PROPIEDAD = 'Left'");
    c().Ejecutar("UPDATE TA_CONFIG_FORM SET VALOR = '1000' WHERE PROPIEDAD = 'Width'");
    Formulario h;
    CargaConfigForm(&h);
    EXPECT_EQ(h.x(), 0);
    EXPECT_EQ(h.width(), 3500 / 15) << "never narrower than 3500 twips";
}

TEST_P(ConfigForm, UnaInsercionFallidaConservaElDisenoGuardado) {
    gSesion().usuario = "ANA";
    Formulario f;
    f.nombre->setText("bueno");
    GuardaConfigForm(&f);
    const int antes = Filas("TA_CONFIG_FORM");
    // Straight to the driver: the statements carry their own ";".
    QSqlQuery q(c().Base());
    if (GetParam() == Motor::SQLite) {
        ASSERT_TRUE(q.exec("CREATE TRIGGER falla BEFORE INSERT ON TA_CONFIG_FORM WHEN NEW.NOMBRE = 'ChkTodos'"
                     " BEGIN SELECT RAISE(ABORT, 'falla'); END"));
    } else {
        ASSERT_TRUE(q.exec("CREATE FUNCTION falla() RETURNS trigger AS $$ BEGIN IF NEW.NOMBRE = 'ChkTodos' THEN"
                     " RAISE EXCEPTION 'falla'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        ASSERT_TRUE(q.exec("CREATE TRIGGER falla BEFORE INSERT ON TA_CONFIG_FORM FOR EACH ROW EXECUTE FUNCTION falla()"));
    }
    f.nombre->setText("perdido");
    GuardaConfigForm(&f);
    EXPECT_EQ(Filas("TA_CONFIG_FORM"), antes);
    Formulario g;
    CargaConfigForm(&g);
    EXPECT_EQ(g.nombre->text(), "bueno");
}


// The layout leaves in one transaction whatever its size: its deletion and
// its rows by the hundred in a statement, all in one round trip on
// PostgreSQL; the rows come back in the order they were written.
TEST_P(ConfigForm, ElDisenoSaleEnUnViajeYVuelveEnSuOrden) {
    gSesion().usuario = "ANA";
    Formulario f;
    auto* lista = new QListWidget(&f);
    lista->setObjectName("LstItems");
    for (int i = 0; i < 80; ++i) lista->addItem(QString("item %1").arg(i, 2, 10, QChar('0')));
    GuardaConfigForm(&f); // an earlier layout, replaced below
    ConexionDatos& con = c();
    const qint64 antes = con.SentenciasEnviadas(), viajes = con.ViajesAlServidor();
    f.nombre->setText("nuevo");
    GuardaConfigForm(&f, QString(), QString(), true); // with the list: over a hundred rows
    // BEGIN, the deletion, two inserts, COMMIT; on PostgreSQL with their
    // preparations and the bound of the transaction's lock wait, in one trip.
    EXPECT_LE(con.SentenciasEnviadas() - antes, GetParam() == Motor::PostgreSQL ? 8 : 5);
    EXPECT_EQ(con.ViajesAlServidor() - viajes, GetParam() == Motor::PostgreSQL ? 1 : con.SentenciasEnviadas() - antes);
    EXPECT_EQ(Filas("TA_CONFIG_FORM", "NOMBRE = 'LstItems'"), 160);
    EXPECT_EQ(Filas("TA_CONFIG_FORM", "NOMBRE = 'TxtNombre'"), 1) << "the earlier layout's rows are gone";
    auto rs = con.AbrirRecordset("SELECT VALOR FROM TA_CONFIG_FORM WHERE NOMBRE = 'LstItems' AND PROPIEDAD = 'List' ORDER BY ID");
    QStringList leidos;
    for (; !rs->Fin(); rs->Siguiente()) leidos << rs->Texto("VALOR");
    ASSERT_EQ(leidos.size(), 80);
    EXPECT_EQ(leidos.first(), "item 00");
    EXPECT_EQ(leidos.last(), "item 79");
    EXPECT_TRUE(std::is_sorted(leidos.begin(), leidos.end()));
    Formulario g;
    CargaConfigForm(&g);
    EXPECT_EQ(g.nombre->text(), "nuevo");
}

// Another station holds the database while layouts are saved: each save
// waits only briefly and keeps what it could not write; a load meanwhile
// shows what was kept all the same; once the database is free, the next
// load writes what was kept, in its order (the whole layout, then one
// control's), and nothing stays kept.
TEST_P(ConfigForm, LoQueNoPudoGrabarseSeConservaYSeEscribeDespues) {
    gSesion().usuario = "ANA";
    const auto guardado = [&](const QString& nombre, const QString& propiedad) {
        return c().Escalar("SELECT VALOR FROM TA_CONFIG_FORM WHERE FORMULARIO = 'frmPrueba' AND NOMBRE = ? AND "
                           "PROPIEDAD = ?",
                           {nombre, propiedad})
            .toString();
    };
    Formulario f;
    f.nombre->setText("uno");
    GuardaConfigForm(&f);
    ASSERT_EQ(guardado("TxtNombre", "Text"), "uno");

    // Held for longer than a save would wait: the layout must not wait it.
    c().FijarEsperaOcupada(60000);
    const auto fin = qScopeGuard([this] { c().FijarEsperaOcupada(ConexionDatos::kEsperaOcupadaSegundos * 1000); });
    auto otra = OtraConexion();
    otra->IniciarTransaccion(); // SQLite: the write lock
    if (GetParam() == Motor::PostgreSQL)
        otra->AbrirRecordset("SELECT ID FROM TA_CONFIG_FORM WHERE FORMULARIO = 'frmPrueba'" + otra->SqlBloqueo());
    f.nombre->setText("dos");
    f.marca->setChecked(false);
    GuardaConfigForm(&f);
    f.marca->setChecked(true);
    GuardaConfigForm(&f, QString(), "ChkTodos");
    {
        Formulario g;
        CargaConfigForm(&g);
        EXPECT_EQ(g.nombre->text(), "dos") << "what was kept, shown while the database is held";
        EXPECT_TRUE(g.marca->isChecked());
    }
    otra->DeshacerTransaccion();
    EXPECT_EQ(guardado("TxtNombre", "Text"), "uno") << "nothing written while held";

    Formulario h;
    CargaConfigForm(&h);
    EXPECT_EQ(h.nombre->text(), "dos");
    EXPECT_TRUE(h.marca->isChecked());
    EXPECT_EQ(guardado("TxtNombre", "Text"), "dos");
    EXPECT_EQ(guardado("ChkTodos", "Value"), "1") << "the control's save came after the whole layout's";
    // Written once: the database now answers alone.
    c().Ejecutar("UPDATE TA_CONFIG_FORM SET VALOR = 'tres' WHERE NOMBRE = 'TxtNombre'");
    Formulario i;
    CargaConfigForm(&i);
    EXPECT_EQ(i.nombre->text(), "tres");
}
