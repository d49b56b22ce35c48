#include "base_prueba.h"
#include "carpetas.h"
#include "config_form.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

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

// The login takes a user name in any letter case and keeps it as typed:
// what the user left in a form comes back whatever case he types the next
// time, and his next save replaces it (no second set under another spelling).
TEST_P(ConfigForm, ElUsuarioSeHallaEnCualquierLetra) {
    const std::pair<QString, QString> casos[] = {{"cajero", "CAJERO"}, {QString::fromUtf8("Peña"), QString::fromUtf8("PEÑA")}};
    for (const auto& [antes, despues] : casos) {
        SCOPED_TRACE(antes.toStdString());
        gSesion().usuario = antes;
        {
            Formulario f;
            f.nombre->setText("lo de " + antes);
            GuardaConfigForm(&f);
        }
        gSesion().usuario = despues;
        Formulario f;
        CargaConfigForm(&f);
        EXPECT_EQ(f.nombre->text(), "lo de " + antes);
        f.nombre->setText("lo de " + despues);
        GuardaConfigForm(&f);
        EXPECT_EQ(Filas("TA_CONFIG_FORM", "NOMBRE = 'TxtNombre' AND USUARIO IN (?, ?)", {antes, despues}), 1);
        gSesion().usuario = antes;
        Formulario g;
        CargaConfigForm(&g);
        EXPECT_EQ(g.nombre->text(), "lo de " + despues);
    }
    gSesion().usuario = "OTRO";
    Formulario ajeno;
    CargaConfigForm(&ajeno);
    EXPECT_EQ(ajeno.nombre->text(), "") << "another user's layout stays his";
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

    // A fixed border gets its place back but keeps its designed size, held
    // to the same least size.
    Formulario fijo;
    fijo.setProperty("BorderStyle", 3);
    fijo.resize(150, 300);
    CargaConfigForm(&fijo);
    EXPECT_EQ(fijo.width(), 3500 / 15) << "the saved width is not taken, the least one is";
    EXPECT_EQ(fijo.height(), 300);
}

// An option button takes a truth value or a number; any other text leaves it.
TEST_P(ConfigForm, BotonDeOpcionSegunElTextoGuardado) {
    gSesion().usuario = "ANA";
    {
        Formulario f;
        GuardaConfigForm(&f);
    }
    const struct { const char* guardado; bool antes, despues; } casos[] = {
        {"True", false, true}, {"0", true, false}, {"2", false, true}, {" Falso ", true, false},
        {"quizas", true, true}, {"quizas", false, false},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.guardado);
        c().Ejecutar("UPDATE TA_CONFIG_FORM SET VALOR = ? WHERE NOMBRE = 'OptFecha'", {QString(k.guardado)});
        Formulario f;
        f.opcion->setChecked(k.antes);
        CargaConfigForm(&f);
        EXPECT_EQ(f.opcion->isChecked(), k.despues);
    }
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

// ---------------------------------------------------------------- the kept file

namespace {

std::string Texto(const QRect& r) { return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString(); }

QString ArchivoDisenos() { return Carpetas::Datos() + "disenos_pendientes.json"; }

void Escribir(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(datos);
}

QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A kept layout of the test's form for the session's database and user.
QByteArray Guardado(const QList<QStringList>& filas, const QString& usuario = "ANA") {
    QJsonArray f;
    for (const QStringList& fila : filas) f << QJsonArray::fromStringList(fila);
    const ConexionDatos& c = gConexion();
    return QJsonDocument(QJsonArray{QJsonObject{{"base", c.Servidor.trimmed() + "/" + c.BaseDatos.trimmed()},
                                                {"formulario", "frmPrueba"},
                                                {"usuario", usuario},
                                                {"control", ""},
                                                {"filas", f}}})
        .toJson();
}

int LineasDelRegistro(const QString& texto) {
    int n = 0;
    for (const QByteArray& l : Leer(RutaLogErrores()).split('\n')) n += QString::fromUtf8(l).contains(texto);
    return n;
}

bool EsEnlace(const QString& ruta) {
    struct stat st {};
    return ::lstat(QFile::encodeName(ruta).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

class DisenosGuardados : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        gSesion().usuario = "ANA";
        QFile::remove(ArchivoDisenos());
    }
    void TearDown() override {
        QFile::remove(ArchivoDisenos());
        BasePrueba::TearDown();
    }
    // Another station holds the database for longer than a layout waits.
    void Retener() {
        c().FijarEsperaOcupada(60000);
        otra_ = OtraConexion();
        otra_->IniciarTransaccion(); // SQLite: the write lock
        // PostgreSQL: the whole table, rows or none.
        if (GetParam() == Motor::PostgreSQL) otra_->Ejecutar("LOCK TABLE TA_CONFIG_FORM IN EXCLUSIVE MODE");
    }
    void Soltar() {
        if (otra_) otra_->DeshacerTransaccion();
        otra_.reset();
        c().FijarEsperaOcupada(ConexionDatos::kEsperaOcupadaSegundos * 1000);
    }
    std::unique_ptr<ConexionDatos> otra_;
};
RENDALIA_EN_AMBOS_MOTORES(DisenosGuardados);

// The kept file is a link to a file outside the data folder: it is not read
// through the link, and a layout kept later replaces the link with a file of
// the data folder; the file it named keeps what it held.
TEST_P(DisenosGuardados, UnEnlaceNoSeLeeNiSeSigue) {
    const QString fuera = dir.filePath("fuera.json");
    // What the link names reads as a layout: it must not be taken as one.
    Escribir(fuera, Guardado({{"TextBox", "TxtNombre", "Text", "Nombre", "del enlace"}}));
    const QByteArray antes = Leer(fuera);
    ASSERT_EQ(::symlink(QFile::encodeName(fuera).constData(), QFile::encodeName(ArchivoDisenos()).constData()), 0);
    {
        Formulario f;
        CargaConfigForm(&f);
        EXPECT_EQ(f.nombre->text(), "");
    }
    Retener();
    Formulario f;
    f.nombre->setText("kept");
    GuardaConfigForm(&f);
    Soltar();
    EXPECT_EQ(Leer(fuera), antes) << "the file the link named was written";
    EXPECT_FALSE(EsEnlace(ArchivoDisenos()));
    EXPECT_TRUE(Leer(ArchivoDisenos()).contains("kept"));
    EXPECT_FALSE(QFileInfo(ArchivoDisenos()).permissions().testAnyFlags(QFile::ReadGroup | QFile::ReadOther));
    // And it is written to the database at the next load.
    Formulario g;
    CargaConfigForm(&g);
    EXPECT_EQ(g.nombre->text(), "kept");
    EXPECT_EQ(Filas("TA_CONFIG_FORM", "NOMBRE = 'TxtNombre' AND VALOR = 'kept'"), 1);
    EXPECT_FALSE(QFileInfo::exists(ArchivoDisenos()));
    EXPECT_TRUE(QFileInfo::exists(fuera));
}

// Places, sizes and widths out of all reason, from the kept file or from
// TA_CONFIG_FORM (a layout saved on a larger screen, or written by hand): the
// window comes back wholly on an available screen and no larger than it, its
// columns no wider than the screen, and no negative or huge value reaches
// the database.
TEST_P(DisenosGuardados, LosValoresSeAcotanAlPantallazo) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Origen {
        const char* nombre;
        bool archivo;
    };
    for (const Origen o : {Origen{"kept file", true}, Origen{"TA_CONFIG_FORM", false}}) {
        SCOPED_TRACE(o.nombre);
        c().Ejecutar("DELETE FROM TA_CONFIG_FORM");
        const QList<QStringList> filas = {
            {"frmPrueba", "frmPrueba", "Top", "", "-3000"},
            {"frmPrueba", "frmPrueba", "Left", "", "150000000"},
            {"frmPrueba", "frmPrueba", "Width", "", "1e12"},
            {"frmPrueba", "frmPrueba", "Height", "", "15000000000"},
            {"ListView", "LvDocumentos", "ColWidth", "Fecha", "-450"},
            {"ListView", "LvDocumentos", "ColWidth", "Importe", "1e15"},
            {"ListView", "LvDocumentos", "ColWidth", "Cliente", "nan"},
            {"XqDbGrid", "Grilla", "PageSize", "", "1000000000"},
            {"XqDbGrid", "Grilla", "ColWidth", "", "99999999999"},
            {"XqDbGrid", "Grilla", "ColWidth", "", "-15"},
            {"XqDbGrid", "Grilla", "ColWidth", "", "0"},
        };
        if (o.archivo) {
            Escribir(ArchivoDisenos(), Guardado(filas));
        } else {
            for (const QStringList& f : filas)
                c().Ejecutar("INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO, TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD, "
                             "VALOR) VALUES ('frmPrueba', 'ANA', ?, ?, ?, ?, ?)",
                             {f[0], f[1], f[2], f[3], f[4]});
        }
        Formulario f;
        CargaConfigForm(&f);
        f.show();
        QApplication::processEvents();
        EXPECT_TRUE(area.contains(f.frameGeometry())) << "the window leaves the screen " << Texto(f.frameGeometry()) << " " << Texto(f.geometry()) << " " << Texto(area);
        EXPECT_LE(f.width(), area.width());
        EXPECT_LE(f.height(), area.height());
        EXPECT_GE(f.width(), std::min(3500 / 15, area.width()));
        for (int i = 0; i < f.lista->columnCount(); ++i) {
            EXPECT_LE(f.lista->columnWidth(i), area.width()) << i;
            EXPECT_GE(f.lista->columnWidth(i), f.lista->header()->minimumSectionSize()) << i;
        }
        EXPECT_GE(f.grilla->pageSize(), 1);
        EXPECT_LE(f.grilla->pageSize(), 100000);
        for (const QVariant& a : f.grilla->anchos()) {
            EXPECT_GE(a.toInt(), 0);
            EXPECT_LE(a.toInt(), area.width() * 15);
        }
        if (o.archivo) {
            // Written to the database from the file: within bounds, no negative value.
            EXPECT_FALSE(QFileInfo::exists(ArchivoDisenos()));
            EXPECT_GT(Filas("TA_CONFIG_FORM"), 0);
            EXPECT_EQ(Filas("TA_CONFIG_FORM", "VALOR LIKE '-%'"), 0);
            EXPECT_EQ(Filas("TA_CONFIG_FORM", "PROPIEDAD = 'ColWidth' AND DATAFIELD = 'Cliente'"), 0)
                << "a width that is no number is dropped";
            auto rs = c().AbrirRecordset("SELECT PROPIEDAD, VALOR FROM TA_CONFIG_FORM");
            for (; !rs->Fin(); rs->Siguiente()) {
                bool ok = false;
                const double v = rs->Texto("VALOR").toDouble(&ok);
                ASSERT_TRUE(ok) << rs->Texto("VALOR").toStdString();
                EXPECT_LE(v, 16384.0 * 15) << rs->Texto("PROPIEDAD").toStdString();
            }
        }
        // Saved again as it shows: no negative value, nothing past the screen.
        f.move(-40, -30);
        GuardaConfigForm(&f);
        EXPECT_EQ(Filas("TA_CONFIG_FORM", "VALOR LIKE '-%'"), 0);
        f.close();
    }

    // Saved on a larger screen, in its far corner: restored on this one, whole.
    {
        Formulario f;
        f.setGeometry(area.width() + 500, area.height() + 300, area.width() + 400, area.height() + 200);
        GuardaConfigForm(&f);
    }
    Formulario g;
    CargaConfigForm(&g);
    g.show();
    QApplication::processEvents();
    EXPECT_TRUE(area.contains(g.frameGeometry())) << Texto(g.frameGeometry());
    EXPECT_EQ(g.frameGeometry().size(), area.size()) << "as large as the screen allows, its frame included";
}

// A kept file past the bound is refused unread, said once in XQERR.LOG, and
// the database's layout is shown; the file is read once a session however
// many loads and saves, again only when another program changed it.
TEST_P(DisenosGuardados, UnArchivoGrandeSeRehusaYSeLeeUnaVez) {
    {
        Formulario f;
        f.nombre->setText("de la base");
        GuardaConfigForm(&f);
    }
    QByteArray grande = Guardado({{"TextBox", "TxtNombre", "Text", "Nombre", "del archivo"}});
    grande.chop(grande.size() - grande.lastIndexOf(']'));
    grande += QByteArray(2 * 1024 * 1024, ' ') + "]";
    Escribir(ArchivoDisenos(), grande);
    const int lineas = LineasDelRegistro("disenos_pendientes");
    const int lecturas = LecturasDeDisenosAplazados();
    for (int i = 0; i < 3; ++i) {
        Formulario f;
        CargaConfigForm(&f);
        EXPECT_EQ(f.nombre->text(), "de la base");
        GuardaConfigForm(&f);
    }
    EXPECT_EQ(LineasDelRegistro("disenos_pendientes"), lineas + 1) << "said once";
    EXPECT_EQ(LecturasDeDisenosAplazados(), lecturas + 1);
    EXPECT_EQ(Leer(ArchivoDisenos()).size(), grande.size()) << "left as it was";

    // A file of the right size, changed by another program: read again, once.
    Escribir(ArchivoDisenos(), Guardado({{"TextBox", "TxtNombre", "Text", "Nombre", "otro programa"}}, "LUIS"));
    for (int i = 0; i < 3; ++i) {
        Formulario f;
        CargaConfigForm(&f);
        GuardaConfigForm(&f);
    }
    EXPECT_EQ(LecturasDeDisenosAplazados(), lecturas + 2);
    EXPECT_TRUE(Leer(ArchivoDisenos()).contains("otro programa")) << "another user's kept layout stays";
}

// Neither the database (held) nor the data folder (none can be made) takes
// the layout: the operator is told once, a line goes to XQERR.LOG once; the
// layout is kept for the session and written once the database is free.
TEST_P(DisenosGuardados, UnDisenoQueNadieTomaSeAvisaUnaVez) {
    const QByteArray datosAntes = qgetenv("RENDALIA_DATOS");
    const QString archivo = dir.filePath("un-archivo");
    Escribir(archivo, "x");
    qputenv("RENDALIA_DATOS", QFile::encodeName(archivo + "/datos"));
    const auto fin = qScopeGuard([&] { qputenv("RENDALIA_DATOS", datosAntes); });
    const int lineas = LineasDelRegistro("no pudo guardarse");
    const int delSistema = LineasDelRegistro(Carpetas::CausaDelSistema(ENOTDIR));
    Retener();
    Formulario f;
    f.nombre->setText("uno");
    GuardaConfigForm(&f);
    f.nombre->setText("dos");
    GuardaConfigForm(&f);
    int avisos = 0;
    const QString ingles = QString::fromLocal8Bit(std::strerror(ENOTDIR));
    for (const MensajeMostrado& m : dialogos->mostrados) {
        if (!m.texto.contains("no pudo guardarse")) continue;
        ++avisos;
        // Why, in Spanish; the system's English goes to the log only.
        EXPECT_TRUE(m.texto.contains("(" + Carpetas::CausaEnCastellano(ENOTDIR) + ")")) << m.texto.toStdString();
        EXPECT_FALSE(m.texto.contains(ingles)) << m.texto.toStdString();
    }
    EXPECT_EQ(avisos, 1) << "said once";
    EXPECT_EQ(LineasDelRegistro("no pudo guardarse"), lineas + 1);
    EXPECT_EQ(LineasDelRegistro(Carpetas::CausaDelSistema(ENOTDIR)), delSistema + 1);
    {
        Formulario g;
        CargaConfigForm(&g);
        EXPECT_EQ(g.nombre->text(), "dos") << "kept for the session";
    }
    Soltar();
    Formulario h;
    CargaConfigForm(&h);
    EXPECT_EQ(h.nombre->text(), "dos");
    EXPECT_EQ(Filas("TA_CONFIG_FORM", "NOMBRE = 'TxtNombre' AND VALOR = 'dos'"), 1);
}
