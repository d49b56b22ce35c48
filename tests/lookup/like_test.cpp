// LIKE searches: the statement each table composes, bound text, returned values.
#include "consulta_like.h"
#include "lib_frmcons3.h"
#include "mascaras_consultas.h"
#include "parametros_consultas.h"
#include "prueba_consultas.h"
#include "sesion.h"

#include <QFile>
#include <QTreeView>
#include "modelo_consulta.h"

// The rows are chosen so that each rule of the search decides at least one of them. Every test
// goes through Buscar, which leaves in the members what the form held. Only mostrado is reset per
// search: when no form opens, sql, valores and filas still hold the previous search's data.
class BusquedaLike : public PruebaConsultas {
protected:
    void SetUp() override {
        PruebaConsultas::SetUp();
        // A skip raised in the base SetUp only returns from that call, so without this check the
        // inserts below would still run.
        if (IsSkipped()) return;
        // The settings are global and outlive a test, and some tests here change them.
        ParametrosDeBusquedaPorDefecto();
        // For "norte" the first row matches by name and the third only by its document number. The
        // second matches by name too, but is marked DADA_DE_BAJA.
        c().Ejecutar("INSERT INTO VT_CLIENTES (CODIGO, RAZON_SOCIAL, CONTACTO, NUMERO_DOCUMENTO, DADA_DE_BAJA) VALUES "
                     "('11201000001', 'ALMACEN DEL NORTE', 'ANA', '20111111112', 0), "
                     "('11201000002', 'NORTE VIEJO', 'LUIS', '20222222223', 1), "
                     "('11201000003', 'KIOSCO SUR', 'EVA', '27333NORTE', 0)");
        // Codes are stored with leading blanks, so a test that compares one has to trim it.
        c().Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO) VALUES "
                     "('                      101', 'TORNILLO ROSCA', 0), ('                      102', 'ABC TUERCA', 1)");
    }
    // Runs the search, records the statement and accepts the first row.
    QString Buscar(QString tabla, QString& texto, const QString& filtro = QString(), bool soloActivos = false,
                   QString* valor2 = nullptr, QString* valor3 = nullptr, QString* valor4 = nullptr) {
        mostrado = false;
        // The form is read inside the hook because the reference is good only during the call. The
        // cast is unchecked: a search driven through here must show a Lib_FrmCons3.
        AlMostrar([this](QDialog& d) {
            auto& f = static_cast<Lib_FrmCons3&>(d);
            mostrado = true;
            sql = f.sql.trimmed();
            valores = f.valores;
            filas.clear();
            // Column 1 shows the first selected field, such as RAZON_SOCIAL for customers.
            for (int i = 0; i < f.CantidadFilas(); ++i) filas << f.TextoCelda(i, 1);
            if (f.CantidadFilas() > 0) f.SeleccionarFila(0);
            // Accept is pressed even when the list is empty and no row was selected.
            f.CmdAceptar_Click();
        });
        // The marker tells a search that left the value alone from one that emptied it.
        QString valor = "sin tocar";
        // texto goes by reference, so a test can also check how the search rewrote it.
        SubConsultaLike(tabla, texto, valor, 0, soloActivos, filtro, valor2, valor3, valor4);
        return valor;
    }
    bool mostrado = false;
    QString sql;
    QVariantList valores;
    QStringList filas;
};

TEST_P(BusquedaLike, Clientes) {
    QString texto = "norte";
    EXPECT_EQ(Buscar("VT_CLIENTES", texto), "11201000001");
    // AND binds tighter than OR. Without the parentheses the active condition would cover only the
    // document number, and NORTE VIEJO would be listed.
    EXPECT_EQ(sql.toStdString(), "SELECT RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES WHERE (UPPER(RAZON_SOCIAL) LIKE UPPER(?) "
                                 "OR UPPER(NUMERO_DOCUMENTO) LIKE UPPER(?)) AND Dada_De_Baja = 0 LIMIT 1000");
    EXPECT_EQ(valores, (QVariantList{"%norte%", "%norte%"}));
    EXPECT_EQ(filas, (QStringList{"ALMACEN DEL NORTE", "KIOSCO SUR"}));
    // With no text there is no LIKE and nothing to bind, so the caller's filter opens the WHERE.
    texto.clear();
    Buscar("VT_CLIENTES", texto, "CONTACTO <> 'X'");
    EXPECT_EQ(sql.toStdString(),
              "SELECT RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES WHERE CONTACTO <> 'X' and Dada_De_Baja = 0 LIMIT 1000");
}

// The title is compared without regard to case: "CLIENTES" equals "Clientes", so the text is
// emptied and nothing is bound.
TEST_P(BusquedaLike, TituloDeClientesEsTextoVacio) {
    gSesion().tituloClientes = "Clientes";
    QString texto = "CLIENTES";
    Buscar("VT_CLIENTES", texto);
    EXPECT_TRUE(texto.isEmpty());
    EXPECT_TRUE(valores.isEmpty());
    // Only the title as it stands: with a blank after it, it is searched.
    texto = "Clientes ";
    Buscar("VT_CLIENTES", texto);
    EXPECT_EQ(texto, "Clientes ");
    // The blank stays in texto, but the bound pattern is built from the trimmed text.
    EXPECT_EQ(valores, (QVariantList{"%Clientes%", "%Clientes%"}));
}

// Without the USACONSULTALIKE row the text is a prefix, "ABC%". With it, blanks turn into
// wildcards and both ends are open, so "tor ros" becomes "%tor%ros%" and finds TORNILLO ROSCA.
TEST_P(BusquedaLike, Articulos) {
    QString texto = "ABC";
    Buscar("V_MA_Articulos", texto);
    EXPECT_EQ(sql.toStdString(), "SELECT VT_MA_ARTICULOS.DESCRIPCION,VT_MA_ARTICULOS.IDARTICULO FROM VT_MA_ARTICULOS "
                                 "WHERE UPPER(VT_MA_ARTICULOS.DESCRIPCION) LIKE UPPER(?) LIMIT 1000");
    EXPECT_EQ(valores, (QVariantList{"ABC%"}));

    c().Ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'USACONSULTALIKE', 'SI')");
    texto = "tor ros";
    EXPECT_EQ(Buscar("V_MA_ARTICULOS", texto).trimmed(), "101");
    EXPECT_EQ(texto, "tor%ros");
    EXPECT_EQ(valores, (QVariantList{"%tor%ros%"}));

    // Digits are searched in IdArticulo instead of the description. soloActivos adds the
    // SUSPENDIDO condition, and the filter passed in does not appear in the statement.
    texto = "10";
    Buscar("V_MA_ARTICULOS", texto, "DESCRIPCION <> ''", true);
    EXPECT_EQ(sql.toStdString(), "SELECT VT_MA_ARTICULOS.DESCRIPCION,VT_MA_ARTICULOS.IDARTICULO FROM VT_MA_ARTICULOS "
                                 "WHERE UPPER(IdArticulo) LIKE UPPER(?) AND SUSPENDIDO = 0 LIMIT 1000");
    EXPECT_EQ(texto, "10");

    // When a key is demanded, an empty text stops the search before the form: the operator gets a
    // message and the value keeps its marker.
    gSesion().exigeClaveConsultaLike = true;
    texto.clear();
    EXPECT_EQ(Buscar("V_MA_ARTICULOS", texto), "sin tocar");
    EXPECT_FALSE(mostrado);
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_TRUE(dialogos->mostrados.last().texto.startsWith("Atención, por la gran cantidad"));
}

TEST_P(BusquedaLike, ColumnasDeArticulosConStock) {
    QString campos, primero;
    CamposConsultaArticulos("STK_MA_ARTICULOS", campos, primero);
    EXPECT_EQ(campos, "STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito");
    EXPECT_EQ(primero, "STK_MA_ARTICULOS.DESCRIPCION");
    gSesion().mostrarStockEnConsultas = true;
    // Emptied before each call, so that the expectation sees only what this call wrote.
    campos.clear();
    CamposConsultaArticulos("STK_MA_ARTICULOS", campos, primero);
    EXPECT_EQ(campos, "STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito,Stock,PuntoPedido");
    campos.clear();
    CamposConsultaArticulos("VT_CLIENTES", campos, primero);
    EXPECT_EQ(campos, "RAZON_SOCIAL,CODIGO,CONTACTO");
    campos.clear();
    // A table with no mask falls back to all columns.
    CamposConsultaArticulos("NINGUNA", campos, primero);
    EXPECT_EQ(campos, "*");
    // The articles' record comes first in the file: it serves the stock view
    // although a record of its own follows.
    MascarasConsultas::Agregar(gConsulta().gRutaMascaraConsultas, {"STOCK", "STK_MA_ARTICULOS", "|IDARTICULO|", ""});
    campos.clear();
    CamposConsultaArticulos("STK_MA_ARTICULOS", campos, primero);
    EXPECT_EQ(campos, "STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito,Stock,PuntoPedido");
}

// The branch goes by the name as given: padded, the customers' table is
// searched as any other, by its mask's first column and with no condition
// of its own.
TEST_P(BusquedaLike, NombreConBlancosVaPorLaRamaGeneral) {
    QString texto = "viejo";
    // This branch hands back the mask's first column, so the result is the name, where the
    // customers' branch gives the code.
    EXPECT_EQ(Buscar(" VT_CLIENTES", texto), "NORTE VIEJO") << "one no longer active too";
    EXPECT_EQ(sql.toStdString(),
              "SELECT RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES WHERE UPPER(RAZON_SOCIAL) LIKE UPPER(?) LIMIT 1000");
}

// The text travels as a bound value, so its quotes and semicolons never become part of the
// statement: the form opens with no rows, the three customers remain and no message box appears.
TEST_P(BusquedaLike, TextoHostil) {
    for (const char* t : {"x' OR '1'='1", "'; DELETE FROM VT_CLIENTES; --", "%'--"}) {
        SCOPED_TRACE(t);
        QString texto = t;
        Buscar("VT_CLIENTES", texto);
        EXPECT_TRUE(mostrado);
        EXPECT_TRUE(filas.isEmpty());
        // Set again because the search may rewrite the text it is given.
        texto = t;
        Buscar("V_MA_ARTICULOS", texto);
        EXPECT_TRUE(filas.isEmpty());
    }
    EXPECT_EQ(Filas("VT_CLIENTES"), 3);
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

TEST_P(BusquedaLike, Destinatarios) {
    c().Ejecutar("INSERT INTO MA_DESTINATARIOS (CLIENTE, CODIGO, SUCURSAL, NOMBRE, DOMICILIO) VALUES "
                 "('C001', 'DESTINO0000000A1', 'SUC001', 'DEPOSITO CENTRAL', 'RUTA 3')");
    // The extra values start as "x", so the empty v3 proves that the search wrote it.
    QString texto = "central", v2 = "x", v3 = "x", v4 = "x";
    EXPECT_EQ(Buscar("MA_DESTINATARIOS", texto, QString(), false, &v2, &v3, &v4), "DESTINO0000000A1");
    EXPECT_EQ(v2, "SUC001");
    EXPECT_EQ(v3, "");
    EXPECT_EQ(v4, "C001");
}

TEST_P(BusquedaLike, TropaSinTablaNoDejaColumnasPendientes) {
    QString texto;
    Buscar("V_MV_TROPA", texto);
    EXPECT_FALSE(mostrado);
    // The list lives in the global gConsulta(), so a search that shows no form must not leave
    // columns in it.
    EXPECT_TRUE(gConsulta().CmpsDevueltos.isEmpty());
    // The default mask was appended on the first miss.
    EXPECT_TRUE(MascarasConsultas::Buscar(gConsulta().gRutaMascaraConsultas, "V_MV_TROPA").has_value());
}

// The mask decides everything for a table without a branch of its own: its fields are selected in
// order, and the first one is both searched and returned.
TEST_P(BusquedaLike, OtraTablaPorSuMascara) {
    MascarasConsultas::Agregar(gConsulta().gRutaMascaraConsultas, {"RUBROS", "V_TA_RUBROS", "|DESCRIPCION|IDRUBRO|", ""});
    c().Ejecutar("INSERT INTO V_TA_RUBROS (IDRUBRO, DESCRIPCION) VALUES ('  10', 'BEBIDAS'), ('  11', 'LIMPIEZA')");
    QString texto = "limp";
    EXPECT_EQ(Buscar("V_TA_RUBROS", texto), "LIMPIEZA");
    EXPECT_EQ(sql.toStdString(), "SELECT DESCRIPCION,IDRUBRO FROM V_TA_RUBROS WHERE UPPER(DESCRIPCION) LIKE UPPER(?) LIMIT 1000");
    texto = "x";
    // Cancelled: empty value.
    AlMostrar([](QDialog& d) { static_cast<Lib_FrmCons3&>(d).CmdCancelar_Click(); });
    // Called directly, because Buscar would replace the cancelling hook with its own accepting
    // one.
    QString tabla = "V_TA_RUBROS", valor = "x";
    SubConsultaLike(tabla, texto, valor);
    EXPECT_EQ(valor, "");
}

// TEST_P cases run only once their suite is instantiated with parameters.
RENDALIA_EN_AMBOS_MOTORES(BusquedaLike);
