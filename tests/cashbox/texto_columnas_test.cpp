// The cash box forms' boxes whose text goes to a column of fixed width take
// no more than the column holds, counted as the column counts (an emoji is
// one character) and cut between whole characters: what the operator sees
// is what is saved. Driven as the operator drives them, through the
// top-level windows.

#include "consultas_caja.h"
#include "entradas_caja.h"
#include "fixture_caja.h"
#include "frmdatosliva.h"
#include "frmmantprovevent.h"
#include "frmsalidacaja.h"
#include "limite_caracteres.h"
#include "operador.h"
#include "texto_cortado.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include "qstring_gtest.h"

using namespace caja;

namespace {

class TextoColumnasCaja : public FixtureCaja {
protected:
    void TearDown() override {
        MostrarModal() = [](QDialog& d) { d.exec(); };
        FixtureCaja::TearDown();
    }
    // The defined size of a text column, as the database says it.
    int Tamano(const QString& tabla, const QString& columna) {
        for (const InfoColumna& col : c().Columnas(tabla))
            if (col.nombre.compare(columna, Qt::CaseInsensitive) == 0) return col.tamano;
        return -1;
    }
    struct Caja {
        const char* dataField;
        const char* tabla;
        const char* columna;
    };
    // Each box's limit: set, and no more than its column's size.
    void LimitesSegunColumnas(const std::function<QWidget*(const QString&)>& campo, std::initializer_list<Caja> cajas) {
        for (const Caja& k : cajas) {
            SCOPED_TRACE(k.dataField);
            QWidget* w = campo(k.dataField);
            ASSERT_TRUE(w);
            const int tamano = Tamano(k.tabla, k.columna);
            ASSERT_GT(tamano, 0) << k.tabla << "." << k.columna;
            EXPECT_GT(LimiteDeCaracteres(w), 0);
            EXPECT_LE(LimiteDeCaracteres(w), tamano);
        }
    }
};
RENDALIA_EN_AMBOS_MOTORES(TextoColumnasCaja);

} // namespace

// "+ Gasto": a 5,000-character concept pasted into "Observaciones" keeps the
// 254 the entry's detail holds; a key typed past them adds nothing; saved,
// both entry lines keep what the box showed. The other boxes take what
// their columns hold.
TEST_P(TextoColumnasCaja, ObservacionLargaSeLimitaALaColumna) {
    const QString largo = QString::fromUtf8("Gasto de reparto ñandú 😀 ").repeated(200);
    QString enCaja, trasTecla;
    bool conPortapapeles = true;
    MostrarModal() = [&](QDialog& d) {
        auto& f = dynamic_cast<FrmSalidaCaja&>(d);
        f.setWindowModality(Qt::ApplicationModal);
        f.show();
        QApplication::setActiveWindow(&f);
        LimitesSegunColumnas([&](const QString& df) { return f.Campo(df); },
                             {{"TC", "MV_ASIENTOS", "TC"},
                              {"SUCURSAL", "MV_ASIENTOS", "SUCURSAL"},
                              {"NUMERO", "MV_ASIENTOS", "NUMERO"},
                              {"LETRA", "MV_ASIENTOS", "LETRA"},
                              {"Cuenta", "MV_ASIENTOS", "CUENTA"},
                              {"CuentaContra", "MV_ASIENTOS", "CUENTA"},
                              {"Observaciones", "MV_ASIENTOS", "DETALLE"}});
        f.FijarTexto(f.Campo("Importe"), "4321");
        QWidget* obs = f.Campo("Observaciones");
        ActivarVentana(&f);
        ClicEnVentana(obs);
        TeclaEnVentana(obs, Qt::Key_A, Qt::ControlModifier);
        QApplication::clipboard()->setText(largo);
        conPortapapeles = QApplication::clipboard()->text() == largo;
        TeclaEnVentana(obs, Qt::Key_V, Qt::ControlModifier);
        enCaja = f.TextoCampo("Observaciones");
        TeclaEnVentana(obs, Qt::Key_End, Qt::ControlModifier);
        TeclaEnVentana(obs, Qt::Key_Z);
        trasTecla = f.TextoCampo("Observaciones");
        ClicEnVentana(f.cmdGuardar);
        CorrerBucle(100);
        if (f.isVisible()) f.EjecutarAccion("SALIR");
    };
    EXPECT_EQ(CargarGasto(nullptr, "   1", Hoy()), 1);
    if (!conPortapapeles) GTEST_SKIP() << "no clipboard on this platform";
    EXPECT_EQ(CaracteresDe(enCaja), 254);
    EXPECT_EQ(enCaja, CortarTexto(largo, 254));
    EXPECT_EQ(trasTecla, enCaja) << "typed past the limit, nothing is added";
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC' AND DETALLE = ?", {enCaja}), 2);
}

// The VAT-book data and the occasional suppliers: each box no wider than its column.
TEST_P(TextoColumnasCaja, LibroIvaYProveedoresSegunSusColumnas) {
    frmDatosLIVA liva;
    LimitesSegunColumnas([&](const QString& df) { return liva.Campo(df); },
                         {{"CuentaDesc", "V_TA_PROVEVENTUALES", "NOMBRE"},
                          {"CuentaDesc", "MV_ASIENTOS", "CABNOMBRE"},
                          {"CONDIVA", "MV_ASIENTOS", "CABCONDIVA"},
                          {"ivacuit", "MV_ASIENTOS", "CABCUIT"},
                          {"LIVA_TC", "MV_ASIENTOS", "LIVA_TC"},
                          {"LIVA_SUC", "MV_ASIENTOS", "LIVA_SUC"},
                          {"LIVA_NRO", "MV_ASIENTOS", "LIVA_NRO"},
                          {"LIVA_LET", "MV_ASIENTOS", "LIVA_LET"}});
    FrmMantProvEvent proveedores;
    LimitesSegunColumnas([&](const QString& df) { return proveedores.Campo(df); },
                         {{"CuentaDesc", "V_TA_PROVEVENTUALES", "NOMBRE"},
                          {"CONDIVA", "V_TA_PROVEVENTUALES", "CONDIVA"},
                          {"ivacuit", "V_TA_PROVEVENTUALES", "CUIT"}});
    // A name pasted whole keeps the 50 characters its column holds, the
    // emoji at the edge whole.
    QLineEdit* nombre = proveedores.Campo("CuentaDesc");
    nombre->setText(QString(49, u'N') + QString::fromUtf8("😀") + "Z");
    EXPECT_EQ(nombre->text(), QString(49, u'N') + QString::fromUtf8("😀"));
}
