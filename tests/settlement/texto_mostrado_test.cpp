// Stored texts as the main form shows them: a customer name that holds
// directional controls is isolated in the lists and the banner, so that it
// reorders nothing around it; what is kept and saved is the name itself.

#include "cartel.h"
#include "fixture_cobranzas.h"
#include "frm_cobranzas_reparto.h"
#include "frm_modifica_importe.h"
#include "ruta_en_formulario.h"
#include "texto_aislado.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTextLayout>
#include <QTreeWidget>
#include <QWindow>
#include "qstring_gtest.h"

namespace {

const QChar kFsi(0x2068), kPdi(0x2069), kRlo(0x202E);

// Where the characters of `texto` from `desde` on are drawn, left to right
// on a line of `letra`.
QList<qreal> Posiciones(const QString& texto, qsizetype desde, const QFont& letra) {
    QTextLayout capa(texto, letra);
    capa.beginLayout();
    QTextLine linea = capa.createLine();
    capa.endLayout();
    QList<qreal> x;
    for (qsizetype i = desde; i < texto.size(); ++i) x << linea.cursorToX(int(i));
    return x;
}

// The suffix is drawn in its own order, after everything before it.
bool SufijoEnOrden(const QString& texto, const QString& sufijo, const QFont& letra) {
    const qsizetype desde = texto.size() - sufijo.size();
    const QList<qreal> antes = Posiciones(texto.left(desde), 0, letra);
    const QList<qreal> x = Posiciones(texto, 0, letra);
    for (qsizetype i = desde + 1; i < texto.size(); ++i)
        if (x[i] <= x[i - 1]) return false;
    for (qsizetype i = 0; i < desde; ++i)
        if (x[i] > x[desde]) return false;
    return !antes.isEmpty();
}

class CartelLineas : public Cartel {
public:
    QStringList lineas;
    void CartelInicio(const QString&, int) override {}
    void CartelMostrar(bool& cancelado, const std::optional<QVariant>& l1, const std::optional<QVariant>&,
                       const std::optional<QVariant>&) override {
        cancelado = false;
        if (l1) lineas << l1->toString();
    }
    void CartelCerrar() override {}
    void Siempre_Visible(bool) override {}
};

class TextoMostrado : public FixtureCobranzas {
protected:
    void TearDown() override {
        InstalarCartel(nullptr);
        FixtureCobranzas::TearDown();
    }
    // The customer's account of the demo route's invoice A 0001-00000101.
    QString CuentaDelFc101() {
        return c().Escalar("SELECT CUENTA FROM MV_ASIENTOS WHERE TC = 'FC' AND SUCURSAL = '0001' AND NUMERO = "
                           "'00000101' AND LETRA = 'A' AND SECUENCIA = 1")
            .toString();
    }
    QTreeWidgetItem* Item(QTreeWidget* lista, int columna, const QString& texto) {
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            if (lista->topLevelItem(i)->text(columna) == texto) return lista->topLevelItem(i);
        return nullptr;
    }
};
RENDALIA_EN_AMBOS_MOTORES(TextoMostrado);

// Drawn on a line of `letra`, every character of `texto` but the isolates
// stands right of the one before: the text reads in its stored order.
bool EnOrdenGuardado(const QString& texto, const QFont& letra) {
    const QList<qreal> x = Posiciones(texto, 0, letra);
    qreal antes = -1;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i] == kFsi || texto[i] == kPdi) continue;
        if (x[i] <= antes) return false;
        antes = x[i];
    }
    return true;
}

// "Modificar Valores" as the operator meets it: the note noted as shown,
// then accepted as it came.
class DialogoNota : public FrmModificaImporte {
public:
    DialogoNota(QWidget* padre, QString* nota, QFont* letra) : FrmModificaImporte(padre), nota_(nota), letra_(letra) {}
    int exec() override {
        Cargar();
        *nota_ = TxtObservaciones->text();
        *letra_ = TxtObservaciones->font();
        Aceptar();
        return pAcepto;
    }

private:
    QString* nota_;
    QFont* letra_;
};

// A name written to pass for another customer's: ")2000( ZEREP" after the
// override reads "PEREZ (0002)", and the real suffix would be drawn before
// it. Wherever the operator reads it, it reads as stored, isolated and
// without its override; what is kept and saved is the name itself.
TEST_P(TextoMostrado, NombreConControlesDeDireccionSeAislaAlMostrarseYSeGuardaTalCual) {
    const QString cuenta = CuentaDelFc101();
    ASSERT_FALSE(cuenta.isEmpty());
    const QString nombre = "ANA" + QString(kRlo) + ")2000( ZEREP";
    const QString visto = kFsi + QString("ANA)2000( ZEREP") + kPdi; // as shown
    c().Ejecutar("UPDATE @Admin_MA_CUENTAS SET DESCRIPCION = ? WHERE CODIGO = ?", {nombre, cuenta});
    c().Ejecutar("UPDATE MV_ASIENTOS SET CABNOMBRE = ? WHERE CUENTA = ?", {nombre, cuenta});
    const QString sufijo = " (" + cuenta.right(4) + ")";
    auto cartel = std::make_shared<CartelLineas>();
    InstalarCartel(cartel);

    FrmCobranzasReparto f;
    CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
    if (HasFatalFailure()) return;

    // The banner of the load names the customer isolated.
    EXPECT_TRUE(cartel->lineas.contains(cuenta + " - " + visto)) << cartel->lineas.join('|').toStdString();

    QTreeWidgetItem* fc101 = Item(f.ListView1, 2, "FC 000100000101A");
    ASSERT_TRUE(fc101);
    const QString cliente = fc101->text(1);
    EXPECT_EQ(cliente, visto + sufijo);
    EXPECT_TRUE(SufijoEnOrden(cliente, sufijo, f.ListView1->font())) << "the account suffix drawn after the name";
    EXPECT_TRUE(EnOrdenGuardado(cliente, f.ListView1->font())) << "the name drawn as stored";
    // Shown bare, the override would carry the suffix along: the fault the isolate mends.
    EXPECT_FALSE(SufijoEnOrden(nombre + sufijo, sufijo, f.ListView1->font()));
    EXPECT_FALSE(EnOrdenGuardado(kFsi + nombre + kPdi + sufijo, f.ListView1->font()));
    // The row keeps the name as read; the search still finds it.
    const int fila = f.FilaDeItem(fc101);
    ASSERT_GE(fila, 0);
    EXPECT_EQ(f.Planilla().documentos[fila].nombre, nombre);
    f.txtBusqueda->setText("ANA");
    f.txtBusqueda_Change();
    EXPECT_EQ(f.ListView1->currentItem(), fc101);

    // Checked: the concept shows the name isolated and holds it bare.
    fc101->setCheckState(0, Qt::Checked);
    const QString cobro = " Cob. FC 000100000101A";
    EXPECT_EQ(f.Planilla().documentos[fila].concepto, nombre + sufijo + cobro);
    EXPECT_EQ(fc101->text(7), visto + sufijo + cobro);
    EXPECT_TRUE(SufijoEnOrden(fc101->text(7), sufijo + cobro, f.ListView1->font()));

    // Double-clicked: "Observaciones" shows the note as stored, and the
    // note comes back as it was when left alone.
    QString nota;
    QFont letraNota;
    f.crearDialogoImporte = [&](QWidget* p) { return std::make_unique<DialogoNota>(p, &nota, &letraNota); };
    f.ListView1->setCurrentItem(fc101);
    f.ListView1_DblClick(0);
    EXPECT_EQ(nota, visto + sufijo + cobro);
    EXPECT_TRUE(EnOrdenGuardado(nota, letraNota));
    EXPECT_TRUE(SufijoEnOrden(nota, sufijo + cobro, letraNota));
    EXPECT_EQ(f.Planilla().documentos[fila].concepto, nombre + sufijo + cobro);
    EXPECT_EQ(fc101->checkState(0), Qt::Checked);

    // Another station collects it first: the failure box names the
    // customer as stored.
    {
        FrmCobranzasReparto otra;
        CargarRutaEnFormulario(otra, "1", kFechaRuta, kCaja);
        if (HasFatalFailure()) return;
        QTreeWidgetItem* suyo = Item(otra.ListView1, 2, "FC 000100000101A");
        ASSERT_TRUE(suyo);
        suyo->setCheckState(0, Qt::Checked);
        dialogos->mostrados.clear();
        otra.CmdCobrar->click();
        ASSERT_FALSE(dialogos->mostrados.isEmpty());
        EXPECT_EQ(dialogos->mostrados.last().texto, QString::fromUtf8("Comprobantes Aplicados con éxito!!!"));
    }
    dialogos->mostrados.clear();
    ASSERT_TRUE(f.CmdCobrar->isEnabled());
    f.CmdCobrar->click();
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    const QString caja = dialogos->mostrados.first().texto;
    QString linea;
    for (const QString& l : caja.split('\n'))
        if (l.contains("0001-00000101")) linea = l;
    ASSERT_FALSE(linea.isEmpty()) << caja.toStdString();
    EXPECT_TRUE(linea.contains("(" + visto + ")")) << linea.toStdString();
    EXPECT_FALSE(caja.contains(kRlo));
    EXPECT_TRUE(EnOrdenGuardado(linea, QFont()));
    EXPECT_FALSE(EnOrdenGuardado(QString(linea).replace(visto, nombre), QFont())); // as it was shown before

    // Saved: the receipt keeps the name as it was stored, without marks.
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CBCT' AND DETALLE = ?", {nombre + sufijo + cobro}), 2);
    for (const QString& marca : {QString(kFsi), QString(kPdi)}) {
        EXPECT_EQ(Filas("MV_ASIENTOS", "DETALLE LIKE ?", {"%" + marca + "%"}), 0);
        EXPECT_EQ(Filas("V_MV_CPTE", "COMENTARIOS LIKE ?", {"%" + marca + "%"}), 0);
    }
    // Reloaded, the collections list shows the receipt's name and detail
    // as stored: the suffix and the voucher after the name, in order.
    f.CmdBuscar_Click();
    QTreeWidgetItem* recibo = nullptr;
    for (int i = 0; i < f.ListView3->topLevelItemCount(); ++i)
        if (f.ListView3->topLevelItem(i)->text(1).contains("ZEREP")) recibo = f.ListView3->topLevelItem(i);
    ASSERT_TRUE(recibo);
    // (the receipt's own name is the account's: its detail is one text)
    EXPECT_TRUE(recibo->text(1).endsWith(" / " + visto.chopped(1) + sufijo + cobro + kPdi)) << recibo->text(1).toStdString();
    EXPECT_TRUE(SufijoEnOrden(recibo->text(1), sufijo + cobro, f.ListView3->font()));
    EXPECT_TRUE(EnOrdenGuardado(recibo->text(1), f.ListView3->font()));
}

// A customer name stored with a line break: each list cell and the load's
// banner show it on one line, the break a visible mark.
// The rows keep one line's height (as many documents in view as before),
// the collections list keeps the voucher at the end of the receipt's
// concept in view, and what is kept and saved is the name itself.
TEST_P(TextoMostrado, NombreConSaltoDeLineaEnUnaLinea) {
    const QString cuenta = CuentaDelFc101();
    ASSERT_FALSE(cuenta.isEmpty());
    auto cartel = std::make_shared<CartelLineas>();
    InstalarCartel(cartel);
    FrmCobranzasReparto f;
    f.resize(1366, 700);
    f.show();
    for (int i = 0; i < 20 && !f.windowHandle()->isExposed(); ++i) QApplication::processEvents();
    ASSERT_TRUE(f.windowHandle()->isExposed());
    auto clic = [&](QWidget* w) {
        QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, w->mapTo(&f, w->rect().center()));
        QApplication::processEvents();
    };
    // Row heights with the names as they were.
    CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
    if (HasFatalFailure()) return;
    QApplication::processEvents();
    const int alto = f.ListView1->visualItemRect(f.ListView1->topLevelItem(0)).height();
    ASSERT_GT(alto, 0);

    const QString nombre = "ALMACEN TAB\nSUCURSAL NORTE";
    const QString visto = QString::fromUtf8("ALMACEN TAB\u21b5SUCURSAL NORTE");
    c().Ejecutar("UPDATE @Admin_MA_CUENTAS SET DESCRIPCION = ? WHERE CODIGO = ?", {nombre, cuenta});
    c().Ejecutar("UPDATE MV_ASIENTOS SET CABNOMBRE = ? WHERE CUENTA = ?", {nombre, cuenta});
    cartel->lineas.clear();
    clic(f.CmdBuscar);
    EXPECT_TRUE(cartel->lineas.contains(cuenta + " - " + visto)) << cartel->lineas.join('|').toStdString();

    const QString sufijo = " (" + cuenta.right(4) + ")";
    auto sinSalto = [](const QString& t) {
        for (const QChar ch : t)
            if (ch == u'\n' || ch == u'\r' || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator) return false;
        return true;
    };
    QTreeWidgetItem* fc101 = Item(f.ListView1, 2, "FC 000100000101A");
    ASSERT_TRUE(fc101);
    EXPECT_EQ(fc101->text(1), visto + sufijo);
    for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = f.ListView1->topLevelItem(i);
        EXPECT_EQ(f.ListView1->visualItemRect(it).height(), alto) << it->text(2).toStdString();
        for (int c = 0; c < f.ListView1->columnCount(); ++c) EXPECT_TRUE(sinSalto(it->text(c)));
    }
    const int fila = f.FilaDeItem(fc101);
    ASSERT_GE(fila, 0);
    EXPECT_EQ(f.Planilla().documentos[fila].nombre, nombre) << "the row keeps the name as read";

    // Checked and saved: the concept shows the mark, the receipt keeps the name.
    fc101->setCheckState(0, Qt::Checked);
    const QString cobro = " Cob. FC 000100000101A";
    EXPECT_EQ(fc101->text(7), visto + sufijo + cobro);
    dialogos->mostrados.clear();
    clic(f.CmdCobrar);
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(dialogos->mostrados.last().texto, QString::fromUtf8("Comprobantes Aplicados con éxito!!!"));
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CBCT' AND DETALLE = ?", {nombre + sufijo + cobro}), 2);

    // The reloaded collections list: the receipt on one line, its voucher
    // at the end of what the cell shows.
    QTreeWidgetItem* recibo = nullptr;
    for (int i = 0; i < f.ListView3->topLevelItemCount(); ++i)
        if (f.ListView3->topLevelItem(i)->text(1).contains("SUCURSAL NORTE")) recibo = f.ListView3->topLevelItem(i);
    ASSERT_TRUE(recibo);
    EXPECT_TRUE(sinSalto(recibo->text(1))) << recibo->text(1).toStdString();
    const int margen = f.ListView3->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, f.ListView3) + 1;
    const QString mostrado = QFontMetrics(f.ListView3->font())
                                 .elidedText(recibo->text(1), f.ListView3->textElideMode(),
                                             f.ListView3->columnWidth(1) - 2 * margen);
    // Shown before as its first line and an ellipsis.
    EXPECT_TRUE(mostrado.endsWith("01A")) << mostrado.toStdString();
    EXPECT_EQ(f.ListView3->visualItemRect(recibo).height(), f.ListView3->visualItemRect(f.ListView3->topLevelItem(0)).height());
    EXPECT_LE(f.ListView3->visualItemRect(recibo).height(), alto);
    f.close();
}

} // namespace
