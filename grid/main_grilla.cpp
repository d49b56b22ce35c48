// Test host of the grid: a window that shows XqDbGrid over demo vouchers
// (a join with aliases), on SQLite by default or on the PostgreSQL server
// of the session string.
//   rendalia-grilla [archivo.db]          SQLite file (created with demo data)
//   rendalia-grilla --grande [archivo.db] also 1,000,000 generated vouchers

#include "demo_bd.h"
#include "dialogos_qt.h"
#include "esquema_bd.h"
#include "sesion.h"
#include "traducciones_qt.h"
#include "xqdbgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QVBoxLayout>

namespace {

const char* kConsultas[][2] = {
    {"Comprobantes con su vendedor",
     "SELECT c.FECHA, c.TC, c.IDCOMPROBANTE AS Comprobante, c.NOMBRE AS Cliente, v.NOMBRE AS Vendedor, "
     "c.IMPORTE, c.ID FROM V_MV_CPTE c LEFT JOIN V_TA_VENDEDORES v ON v.IDVENDEDOR = c.IDVENDEDOR ORDER BY c.FECHA"},
    {"Comprobantes", "SELECT FECHA, TC, IDCOMPROBANTE, NOMBRE, IMPORTE, ID FROM V_MV_CPTE ORDER BY ID"},
    {"Clientes", "SELECT CODIGO, RAZON_SOCIAL AS [Razón Social], LOCALIDAD, NUMERO_DOCUMENTO AS CUIT, IVA FROM VT_CLIENTES"},
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Amounts and dates as the program writes them ("1.234,56"), Qt's own
    // dialogs in Spanish, whatever the machine's language.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    InstalarTraduccionesQt();
    InstalarDialogos(std::make_shared<DialogosQt>());
    QStringList args = app.arguments().mid(1);
    const bool grande = args.removeAll("--grande") > 0;
    ConexionDatos& c = gConexion();
    c.BaseDatos = args.value(0, "rendalia_grilla.db");
    if (!c.Conectar()) {
        MsgBox("No se pudo abrir la base: " + c.UltimoErrorConexion(), Estilo::Critico, "Rendalia");
        return 1;
    }
    try {
        EsquemaBD::Actualizar(c);
        DemoBD::Cargar(c);
        if (grande && c.Escalar("SELECT COUNT(*) FROM V_MV_CPTE").toInt() < 1000000)
            DemoBD::CargarGrande(c, 200000, 1000000, 500);
    } catch (const std::exception& e) {
        MsgBox(QString("No se pudo preparar la base: ") + e.what(), Estilo::Critico, "Rendalia");
        return 1;
    }

    QMainWindow ventana;
    ventana.setWindowTitle("Rendalia - Grilla");
    auto* central = new QWidget;
    auto* v = new QVBoxLayout(central);
    auto* consultas = new QComboBox;
    for (const auto& q : kConsultas) consultas->addItem(q[0], QString::fromUtf8(q[1]));
    v->addWidget(consultas);
    auto* grilla = new XqDbGrid;
    grilla->setPrimaryKey("ID");
    grilla->setPageSize(2000);
    grilla->setColumnas(true);
    grilla->pColorIntercalado = true;
    grilla->pCamposTotalizar = "IMPORTE";
    v->addWidget(grilla, 1);
    auto cargar = [grilla, consultas] {
        grilla->setSql(consultas->currentData().toString());
        grilla->setPrimaryKey(consultas->currentIndex() == 2 ? "CODIGO" : "ID");
        grilla->LoadXqDBGrid();
    };
    QObject::connect(consultas, &QComboBox::currentIndexChanged, grilla, cargar);
    ventana.setCentralWidget(central);
    ventana.resize(1100, 700);
    ventana.show();
    cargar();
    return app.exec();
}
