// Payment-means picker on both engines: classes, skipped rows, capitals and
// optional codes that differ only in letter case.
#include "base_prueba.h"
#include "frm_disp_medios_pago.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Fills MA_CUENTAS and checks the list that FrmDispMediosDePago builds from it, on both database
// engines. The form reads the accounts while it is constructed, so each case inserts its rows
// first and creates the form afterwards. Filas turns the tree into plain text for comparison, and
// the scripted dialogs answer and record the message boxes.
class MediosPagoPrueba : public BasePrueba {
protected:
    // Values are bound as parameters, so an empty QVariant() is stored as NULL; the cases use that
    // for an account without optional code or payment mean.
    void Cuenta(const QString& codigo, const QString& descripcion, const QVariant& opcional, const QVariant& medio) {
        c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CODIGOOPCIONAL, MEDIODEPAGO, TITULO, CAJAYBANCO) "
                     "VALUES (?, ?, ?, ?, 0, 0)",
                     {codigo, descripcion, opcional, medio});
    }
    // Ten accounts, of which six reach the list. The blank code, the null code and the account
    // without payment mean are left out, and the us/US pair gives a single row.
    void Cargar() {
        Cuenta("1110100001", "Caja pesos", "ef", "EF");
        Cuenta("1110100002", "Retencion IIBB", "RB1", "rb");
        Cuenta("1110200001", "Cheques en cartera", "CH", "CH");
        Cuenta("1110300001", "Tarjetas", "TJ", "tj");
        Cuenta("1110400001", "Transferencias", "DC", "DC");
        Cuenta("1110500001", "Sin codigo opcional", "   ", "EF");
        Cuenta("1110500002", "Sin codigo nulo", QVariant(), "EF");
        Cuenta("2110100001", "Proveedores", "PROV", QVariant());
        // a pair whose optional codes are equal in capitals
        Cuenta("1110600001", "Dolares", "us", "EF");
        Cuenta("1110600002", "Dolares bis", "US", "CH");
    }
    static QList<QStringList> Filas(const QTreeWidget* lista) {
        QList<QStringList> filas;
        for (int i = 0; i < lista->topLevelItemCount(); ++i) {
            const auto* it = lista->topLevelItem(i);
            // The fifth text is the class number, which the item carries as data on its first
            // column and not as a visible text.
            filas << QStringList{it->text(0), it->text(1), it->text(2), it->text(3),
                                 it->data(0, Qt::UserRole + 1).toString()};
        }
        return filas;
    }
};

TEST_P(MediosPagoPrueba, ClasesCapitalesYOmitidas) {
    Cargar();
    FrmDispMediosDePago f;
    // Rows are ordered by code, with codes and descriptions in capitals. The payment mean is also
    // matched without regard to case: "tj" gives class 3. US has class 1, from the EF of the first
    // account of the pair, and not the 2 that CH would give.
    const QList<QStringList> esperadas{
        {"CH", "CHEQUES EN CARTERA", "1110200001", "", "2"}, {"DC", "TRANSFERENCIAS", "1110400001", "", "4"},
        {"EF", "CAJA PESOS", "1110100001", "", "1"},         {"RB1", "RETENCION IIBB", "1110100002", "", "1"},
        {"TJ", "TARJETAS", "1110300001", "", "3"},           {"US", "DOLARES", "1110600001", "", "1"},
    };
    EXPECT_EQ(Filas(f.ListView1), esperadas);
    // The second optional code equal in capitals is a repeated key: one box,
    // and the row before keeps its own description and account.
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains("(35602)")) << dialogos->mostrados[0].texto.toStdString();
    EXPECT_TRUE(dialogos->mostrados[0].titulo.contains("CargarMPS"));
}

// Retry asks again; Ignore leaves the repeated row out and goes on.
TEST_P(MediosPagoPrueba, ClaveRepetidaReintentarEIgnorar) {
    Cargar();
    // ZZ sorts after the repeated US, so finding it in the list proves that loading went on past
    // the ignored row.
    Cuenta("1110700001", "Zeta", "ZZ", "EF");
    // Answers are used in order: 4 is Retry, which meets the same repeated key and opens a second
    // box, and 5 is Ignore. That makes two boxes for one row.
    dialogos->respuestas.enqueue(4);
    dialogos->respuestas.enqueue(5);
    FrmDispMediosDePago f;
    EXPECT_EQ(dialogos->mostrados.size(), 2);
    const QList<QStringList> filas = Filas(f.ListView1);
    ASSERT_EQ(filas.size(), 7);
    EXPECT_EQ(filas[5], (QStringList{"US", "DOLARES", "1110600001", "", "1"}));
    EXPECT_EQ(filas[6], (QStringList{"ZZ", "ZETA", "1110700001", "", "1"}));
}

TEST_P(MediosPagoPrueba, AceptarCancelarYDobleClic) {
    Cargar();
    FrmDispMediosDePago f;
    f.CmdAceptar->click();
    EXPECT_EQ(f.pValorRetorno, "");   // nothing selected
    // Positions follow the code order CH, DC, EF, RB1, TJ, US, so 2 is EF and, further down, 4 is
    // TJ.
    f.ListView1->setCurrentItem(f.ListView1->topLevelItem(2));
    f.CmdAceptar->click();
    EXPECT_EQ(f.pValorRetorno, "EF");
    // Cancel has to erase the value that Accept left, or the caller would still read EF.
    f.CmdCancelar->click();
    EXPECT_EQ(f.pValorRetorno, "");
    auto* tj = f.ListView1->topLevelItem(4);
    f.ListView1->setCurrentItem(tj);
    emit f.ListView1->itemDoubleClicked(tj, 0);
    EXPECT_EQ(f.pValorRetorno, "TJ");
}

TEST_P(MediosPagoPrueba, OrdenPorColumnaComoTexto) {
    // By code the accounts start as 9, 10, 100, which is also their numeric order. Only a sort by
    // text gives 10, 100, 9, so the click must have changed the order.
    Cuenta("9", "Nueve", "A", "EF");
    Cuenta("10", "Diez", "B", "EF");
    Cuenta("100", "Cien", "C", "EF");
    FrmDispMediosDePago f;
    emit f.ListView1->header()->sectionClicked(2);
    QStringList cuentas;
    for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i) cuentas << f.ListView1->topLevelItem(i)->text(2);
    EXPECT_EQ(cuentas, (QStringList{"10", "100", "9"}));
}

TEST_P(MediosPagoPrueba, SinCuentasListaVacia) {
    FrmDispMediosDePago f;
    EXPECT_EQ(f.ListView1->topLevelItemCount(), 0);
    // Accept with no row to select must cope with the missing current item and leave the value
    // empty.
    f.CmdAceptar->click();
    EXPECT_EQ(f.pValorRetorno, "");
}

// The class each look-up finds, by the account's payment mean.
TEST_P(MediosPagoPrueba, ReglasDeLasTresBusquedas) {
    const struct { QString medio; int clase; } casos[] = {
        {"EF", 1}, {"RI", 1}, {"RG", 1}, {"RB", 1}, {"RO", 1}, {"CH", 2}, {"TJ", 3}, {"DC", 4}, {"DB", 4}, {"XX", 4},
    };
    int i = 0;
    // The zeros in K01 to K10 keep the list in the order of the table, so row k can be compared
    // with casos[k]; without them K10 would come before K2.
    for (const auto& c : casos) Cuenta(QString("11109%1").arg(++i, 5, 10, QChar('0')), "Cuenta", QString("K%1").arg(i, 2, 10, QChar('0')), c.medio);
    FrmDispMediosDePago f;
    // This stops the case when a row is missing, because topLevelItem would return null in the
    // loop below.
    ASSERT_EQ(f.ListView1->topLevelItemCount(), i);
    for (int k = 0; k < i; ++k)
        EXPECT_EQ(f.ListView1->topLevelItem(k)->data(0, Qt::UserRole + 1).toInt(), casos[k].clase)
            << casos[k].medio.toStdString();
}

// TEST_P cases run only once their suite is instantiated, which this does for both engines.
RENDALIA_EN_AMBOS_MOTORES(MediosPagoPrueba);

} // namespace
