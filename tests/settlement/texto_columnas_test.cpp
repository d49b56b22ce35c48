// Texts that go to columns of fixed width, through the main form as the
// operator drives it (keys and clicks delivered to the top-level windows):
// a receipt's concept is cut between whole characters, never inside an
// emoji (bytes that are no UTF-8), and the note of "Modificar Valores"
// takes no more than the concept keeps, so what the operator sees is what
// is saved.

#include "fixture_cobranzas.h"
#include "frm_cobranzas_reparto.h"
#include "frm_modifica_importe.h"
#include "limite_caracteres.h"
#include "operador.h"
#include "ruta_en_formulario.h"
#include "texto_cortado.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include "qstring_gtest.h"

namespace {

const QString kCara = QString::fromUtf8("😀");

class TextoColumnas : public FixtureCobranzas {
protected:
    QString CuentaDelFc101() {
        return c().Escalar("SELECT CUENTA FROM MV_ASIENTOS WHERE TC = 'FC' AND SUCURSAL = '0001' AND NUMERO = "
                           "'00000101' AND LETRA = 'A' AND SECUENCIA = 1")
            .toString();
    }
    static QTreeWidgetItem* Item(QTreeWidget* lista, const QString& clave) {
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            if (lista->topLevelItem(i)->text(2) == clave) return lista->topLevelItem(i);
        return nullptr;
    }
    // The form shown, its window exposed, the route loaded.
    void Abrir(FrmCobranzasReparto& f) {
        f.resize(1366, 700);
        f.show();
        for (int i = 0; i < 20 && !f.windowHandle()->isExposed(); ++i) QApplication::processEvents();
        ASSERT_TRUE(f.windowHandle()->isExposed());
        CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
    }
    // The stored bytes of the receipt's detail, in hexadecimal.
    QString BytesDelDetalle() {
        const QString hex = GetParam() == Motor::SQLite ? "hex(DETALLE)" : "upper(encode(convert_to(DETALLE, 'UTF8'), 'hex'))";
        return c().Escalar("SELECT " + hex + " FROM MV_ASIENTOS WHERE TC = 'CBCT' AND SECUENCIA = 1").toString();
    }
};
RENDALIA_EN_AMBOS_MOTORES(TextoColumnas);

} // namespace

// An account described as 99 × "G" and an emoji: its concept (the name,
// its account, the voucher) is held to 100 characters, and the 100th is the
// emoji. F2 stores it whole (the
// emoji's four bytes, never half of it: ED A0 BD, which is no UTF-8 and
// which the server refuses), and the collections list shows it back.
TEST_P(TextoColumnas, ConceptoConUnEmojiEnElBordeSeGuardaEntero) {
    const QString cuenta = CuentaDelFc101();
    ASSERT_FALSE(cuenta.isEmpty());
    const QString nombre = QString(99, u'G') + kCara;
    c().Ejecutar("UPDATE @Admin_MA_CUENTAS SET DESCRIPCION = ? WHERE CODIGO = ?", {nombre, cuenta});
    c().Ejecutar("UPDATE MV_ASIENTOS SET CABNOMBRE = ? WHERE CUENTA = ?", {nombre, cuenta});
    FrmCobranzasReparto f;
    Abrir(f);
    if (HasFatalFailure()) return;
    QTreeWidgetItem* fc101 = Item(f.ListView1, "FC 000100000101A");
    ASSERT_TRUE(fc101);
    fc101->setCheckState(0, Qt::Checked);

    dialogos->mostrados.clear();
    ActivarVentana(f.ListView1);
    CorrerBucle(50); // the window manager's activation reaches the window
    TeclaEnVentana(f.ListView1, Qt::Key_F2);
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(dialogos->mostrados.last().texto, QString::fromUtf8("Comprobantes Aplicados con éxito!!!"));

    const QString guardado = QString(99, u'G') + kCara;
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CBCT' AND DETALLE = ?", {guardado}), 2);
    EXPECT_EQ(BytesDelDetalle(), QString("47").repeated(99) + "F09F9880") << "the emoji's four bytes";
    EXPECT_FALSE(BytesDelDetalle().contains("EDA0BD"));
    EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT' AND COMENTARIOS = ?", {guardado}), 1);

    // Reloaded, the receipt's line shows the emoji, no replacement mark.
    QTreeWidgetItem* recibo = nullptr;
    for (int i = 0; i < f.ListView3->topLevelItemCount(); ++i)
        if (f.ListView3->topLevelItem(i)->text(1).contains(QString(20, u'G'))) recibo = f.ListView3->topLevelItem(i);
    ASSERT_TRUE(recibo);
    EXPECT_TRUE(recibo->text(1).contains(QString(20, u'G') + kCara)) << recibo->text(1).toStdString();
    EXPECT_FALSE(recibo->text(1).contains(QChar(0xFFFD)));
    f.close();
}

// "Modificar Valores" as the operator meets it: a 5,000-character text
// pasted into "Observaciones" keeps the 100 the receipt's concept holds (the
// emoji at the edge whole); a key typed past them adds nothing. Accepted and
// saved with F2, the receipt keeps exactly what the box showed.
TEST_P(TextoColumnas, NotaLargaSeLimitaALoQueGuardaElRecibo) {
    FrmCobranzasReparto f;
    Abrir(f);
    if (HasFatalFailure()) return;
    QTreeWidgetItem* fc101 = Item(f.ListView1, "FC 000100000101A");
    ASSERT_TRUE(fc101);
    f.ListView1->setCurrentItem(fc101);

    struct Caso {
        const char* nombre;
        QString pegado, visto;
    };
    const QString largo = QString("0123456789").repeated(500);
    const Caso casos[] = {
        {"cinco mil caracteres", largo, largo.left(100)},
        {"el emoji en el borde", QString(99, u'G') + kCara + "X", QString(99, u'G') + kCara},
        {"el emoji pasado el borde", QString(100, u'G') + kCara, QString(100, u'G')},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QString enCaja, trasTecla;
        int limite = 0;
        bool abierto = false;
        // The dialog is the program's own, shown modal; the operator works in
        // it once it is up.
        QTimer reloj;
        reloj.setInterval(10);
        QObject::connect(&reloj, &QTimer::timeout, [&] {
            auto* d = qobject_cast<FrmModificaImporte*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            reloj.stop();
            abierto = true;
            limite = LimiteDeCaracteres(d->TxtObservaciones);
            ActivarVentana(d);
            ClicEnVentana(d->TxtObservaciones);
            TeclaEnVentana(d->TxtObservaciones, Qt::Key_A, Qt::ControlModifier);
            QApplication::clipboard()->setText(caso.pegado);
            TeclaEnVentana(d->TxtObservaciones, Qt::Key_V, Qt::ControlModifier);
            enCaja = d->TxtObservaciones->text();
            TeclaEnVentana(d->TxtObservaciones, Qt::Key_End);
            TeclaEnVentana(d->TxtObservaciones, Qt::Key_Z);
            trasTecla = d->TxtObservaciones->text();
            TeclaEnVentana(d->TxtObservaciones, Qt::Key_Return); // the default button: "&Aceptar"
        });
        reloj.start();
        f.ListView1_DblClick(1);
        reloj.stop();
        ASSERT_TRUE(abierto);
        if (QApplication::clipboard()->text() != caso.pegado) GTEST_SKIP() << "no clipboard on this platform";
        EXPECT_EQ(limite, FrmModificaImporte::kLargoConcepto);
        EXPECT_EQ(enCaja, caso.visto);
        EXPECT_LE(CaracteresDe(enCaja), 100);
        EXPECT_EQ(trasTecla, caso.visto) << "typed past the limit, nothing is added";
        ASSERT_EQ(fc101->checkState(0), Qt::Checked);
        EXPECT_EQ(f.Planilla().documentos[f.FilaDeItem(fc101)].concepto, caso.visto);
    }

    // The last note saved: the receipt keeps what the box showed.
    dialogos->mostrados.clear();
    ActivarVentana(f.ListView1);
    CorrerBucle(50); // the window manager's activation reaches the window
    TeclaEnVentana(f.ListView1, Qt::Key_F2);
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(dialogos->mostrados.last().texto, QString::fromUtf8("Comprobantes Aplicados con éxito!!!"));
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CBCT' AND DETALLE = ?", {QString(100, u'G')}), 2);
    f.close();
}

// Every box of the main form and of "Modificar Valores" whose text goes to
// a column takes no more than that column holds. (The salesman's code is a
// filter: one that belongs to no salesman loads an empty route, and nothing
// is written with it.)
TEST_P(TextoColumnas, CadaCajaTomaLoQueGuardaSuColumna) {
    FrmCobranzasReparto f;
    FrmModificaImporte d;
    struct Caso {
        const char* nombre;
        QWidget* caja;
        const char* tabla;
        const char* columna;
    };
    const Caso casos[] = {
        {"fecha", f.txtfields[0], "MV_ASIENTOS", "CPTE_ORIGEN"},
        {"observaciones", d.TxtObservaciones, "MV_ASIENTOS", "DETALLE"},
        {"observaciones (comentarios)", d.TxtObservaciones, "V_MV_CPTE", "COMENTARIOS"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        int tamano = -1;
        for (const InfoColumna& col : c().Columnas(caso.tabla))
            if (col.nombre.compare(caso.columna, Qt::CaseInsensitive) == 0) tamano = col.tamano;
        ASSERT_GT(tamano, 0);
        EXPECT_GT(LimiteDeCaracteres(caso.caja), 0);
        EXPECT_LE(LimiteDeCaracteres(caso.caja), tamano);
    }
}
