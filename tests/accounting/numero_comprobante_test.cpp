// Proposal of the next voucher number and the book advance.

#include "fixture_contable.h"
#include "numeracion.h"
#include "numeracion_segura.h"

using namespace ast;

// Fixture around Obtener_Nro_Comprobante, which hands its results back through the strings it is
// given. A Clave gathers the four in one value, so a test can also check that the voucher type
// came back as it was asked, even when the number comes from another type's book.
class NumeroDelLibro : public FixtureContable {
protected:
    struct Clave {
        QString tc, suc, num, letra;
    };
    // Starts from an empty branch and number and the letter X, and drops the editable flag. With
    // `chequear` false the proposal is the book's own number, without looking at the vouchers
    // already stored. With `propia` true the type uses its own book even if the configuration
    // sends it to a shared series.
    Clave Proponer(const QString& tc, bool chequear = true, bool propia = false) {
        Clave k{tc, "", "", "X"};
        bool editable = false;
        Obtener_Nro_Comprobante(k.tc, k.suc, k.num, k.letra, editable, chequear, "", "", propia);
        return k;
    }
};
RENDALIA_EN_AMBOS_MOTORES(NumeroDelLibro);

// An empty type ends the call before any output is written. The three strings are seeded with s, n
// and l, so one comparison with "snl" shows that none of them was cleared or padded.
TEST_P(NumeroDelLibro, TipoVacioNoTocaNada) {
    QString tc, suc = "s", num = "n", letra = "l";
    bool editable = true;
    Obtener_Nro_Comprobante(tc, suc, num, letra, editable, true, "", "", false);
    EXPECT_EQ(suc + num + letra, "snl");
    EXPECT_TRUE(editable);
}

// A number recorded as taken without entry lines (another station's save in
// flight, a sibling's voucher) is passed over as the save passes over it,
// and its control row stays where its writer left it.
TEST_P(NumeroDelLibro, ReciboPasaLosNumerosTomadosYElUsadoPasaAlMayor) {
    // The book's number is the next one to hand out, not the last one used: with 100 stored, 100
    // itself would be proposed. Here 100 and 101 have control rows and no entry lines, so the
    // proposal steps over both and gives 102.
    AltaLibro({.codigo = "CBCT", .ultimo = 100});
    Control("CBCT", "0001", "00000100", "X");
    Control("CBCT", "0001", "00000101", "X");
    auto k = Proponer("CBCT");
    EXPECT_EQ(k.suc + k.num + k.letra, "000100000102X");
    EXPECT_EQ(Filas("V_MV_CTROL_CPTE"), 2) << "no control row is deleted";
    {
        // The proposal writes nothing, so the real save has to reach 102 by itself from the same
        // rows. The transaction ends without a commit, which puts the book back at 100 for the
        // checks that follow.
        Transaccion t(c());
        EXPECT_EQ(TomarNumeroYAvanzar(c(), "CBCT", "").numero, k.num) << "the save takes the number proposed";
    }
    EXPECT_EQ(Filas("V_MV_CTROL_CPTE"), 2) << "the save rolled back";
    // The proposed voucher has entry lines: highest entry number plus one,
    // also when the book is behind.
    Renglon("CBCT", "0001", "00000100", "X");
    // Now the book's number 100 belongs to a voucher with entry lines, and the proposal jumps
    // instead of stepping: the highest number with lines is 250, so 251 comes out. Numbers 101 to
    // 249 are not filled in, although most of them are free.
    Renglon("CBCT", "0001", "00000250", "X", 2);
    EXPECT_EQ(Proponer("CBCT").num, "00000251");
    EXPECT_EQ(Proponer("CBCT", false).num, "00000100") << "sin chequeo queda la propuesta del talonario";
}

// A shared series records its numbers under the book's type.
TEST_P(NumeroDelLibro, SerieCompartidaPasaLosTomadosDeSuLibro) {
    // NUM_CBCT sends the receipts to the series of CB, so the taken number has to be looked up
    // under CB as well. A search under CBCT would find nothing and propose 12 again. The save must
    // agree with the proposal, and both give 13.
    Config("NUM_CBCT", "CB");
    AltaLibro({.codigo = "CB", .ultimo = 12});
    Control("CB", "0001", "00000012", "X");
    EXPECT_EQ(Proponer("CBCT").num, "00000013");
    Transaccion t(c());
    EXPECT_EQ(TomarNumeroYAvanzar(c(), "CBCT", "").numero, "00000013");
}

// This type is checked against two tables. Number 40 has an entry line, which gives 41; then 41
// exists as a header in V_MV_CPTE without entry lines, and the proposal moves on to 42. A check on
// the entry lines alone would repeat 41.
TEST_P(NumeroDelLibro, ReciboDeProformaMiraTambienLasCabeceras) {
    AltaLibro({.codigo = "CBFP", .ultimo = 40});
    Renglon("CBFP", "0001", "00000040", "X");
    EXPECT_EQ(Proponer("CBFP").num, "00000041");
    c().Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA) VALUES "
                 "('CBFP', '000100000041X', '0001', '00000041', 'X')");
    EXPECT_EQ(Proponer("CBFP").num, "00000042");
}

// Each type here looks at its own table to decide whether the book's number is used. An invoice
// with a mere control row keeps its number, 7, unlike the receipts above.
TEST_P(NumeroDelLibro, FacturasViajesYOrdenesDeCompra) {
    AltaLibro({.codigo = "FC", .ultimo = 7});
    Control("FC", "0001", "00000007", "X");
    EXPECT_EQ(Proponer("FC").num, "00000007");
    EXPECT_EQ(Filas("V_MV_CTROL_CPTE"), 1) << "FC no borra controles";

    AltaLibro({.codigo = "VJ", .ultimo = 5});
    // Trip 9 does not disturb the proposal of 5, since only the proposed number is looked up
    // first. Once trip 5 exists too, the proposal becomes the highest trip plus one: 9 + 1 = 10.
    c().Ejecutar("INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE) VALUES ('VJ', '000100000009X')");
    EXPECT_EQ(Proponer("VJ").num, "00000005") << "el viaje propuesto no existe";
    c().Ejecutar("INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE) VALUES ('VJ', '000100000005X')");
    EXPECT_EQ(Proponer("VJ").num, "00000010");

    AltaLibro({.codigo = "OC", .ultimo = 3});
    // Purchase order 3, the book's number, is already stored, so the highest order decides: 77 + 1
    // = 78.
    c().Ejecutar("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA) VALUES "
                 "('OC', '000100000003X', '0001', '00000003', 'X'), ('OC', '000100000077X', '0001', '00000077', 'X')");
    EXPECT_EQ(Proponer("OC").num, "00000078");
}

// Both types have a book, with numbers far apart (12 and 500), so the number itself tells which
// book was read. The shared series changes the number but not the type handed back.
// ObtieneTCNumeracion returns the type it was given when no NUM_ setting exists for it.
TEST_P(NumeroDelLibro, SerieCompartidaPorConfiguracion) {
    Config("NUM_CBCT", "CB");
    AltaLibro({.codigo = "CB", .ultimo = 12});
    AltaLibro({.codigo = "CBCT", .ultimo = 500});
    auto k = Proponer("CBCT");
    EXPECT_EQ(k.tc, "CBCT");
    EXPECT_EQ(k.num, "00000012");
    EXPECT_EQ(Proponer("CBCT", true, true).num, "00000500") << "serie propia";
    EXPECT_EQ(ObtieneTCNumeracion("CBCT"), "CB");
    EXPECT_EQ(ObtieneTCNumeracion("CBFP"), "CBFP");
}

// The month and entry text is written only when the voucher is found, so a caller must not read it
// after a false result. The row has entry 125 of month 3, which is shown padded to two and six
// digits: "03 - 000125". With "9999" as the extra last argument, the same voucher no longer counts
// as found.
TEST_P(NumeroDelLibro, ExisteComprobanteContableDaMesYAsiento) {
    Renglon("CC", "0001", "00000004", "X", 125, 3);
    QString mesAsiento = "sin tocar";
    EXPECT_FALSE(ExisteComprobanteContable("CC", "0001", "00000005", "X", mesAsiento));
    EXPECT_EQ(mesAsiento, "sin tocar");
    EXPECT_TRUE(ExisteComprobanteContable("CC", "0001", "00000004", "X", mesAsiento));
    EXPECT_EQ(mesAsiento, "03 - 000125");
    EXPECT_FALSE(ExisteComprobanteContable("CC", "0001", "00000004", "X", mesAsiento, "9999"));
}

// Fixture for ConsultaComprobante, which moves a book forward. It starts from one CBCT book of
// letter A at number 125. The book to move is not a parameter: it is taken from the global
// gTalonario, so a test that changes the type has to set the global to match.
class AvanceTalonario : public FixtureContable {
protected:
    void SetUp() override {
        FixtureContable::SetUp();
        // A skip raised in the base SetUp returns from that function only. Without this check the
        // set-up would go on to insert a book for an engine the base class has just skipped.
        if (IsSkipped()) return;
        AltaLibro({.codigo = "CBCT", .letras = "A", .letra = "A", .ultimo = 125});
        gTalonario = 1;
    }
    // `num` is the number the book should hold next, so the voucher just used is one less. The
    // letter and the type are taken by value because ConsultaComprobante can change the variables
    // it receives. The statement list is filled when modoSQL is true; otherwise the database is
    // written directly and the list stays empty.
    Sentencias Avanzar(const QString& num, bool modoSQL, bool conControl = false, bool sinAvance = false,
                       QString letra = "A", QString tc = "CBCT", const QString& suc = "0001") {
        Sentencias s = NuevasSentencias();
        ConsultaComprobante(tc, "VENTAS", suc, num, letra, modoSQL, s, conControl, sinAvance);
        return s;
    }
    // Slots without a statement are left out, so the size of the result counts the statements that
    // would really run.
    static QStringList Textos(const Sentencias& s) {
        QStringList t;
        for (const auto& x : s)
            if (!x.Vacia()) t << x.TextoParaRegistro();
        return t;
    }
};
RENDALIA_EN_AMBOS_MOTORES(AvanceTalonario);

TEST_P(AvanceTalonario, InmediatoSoloHaciaAdelante) {
    // The number is compared with the book's 125 before anything is written. Equal leaves the book
    // alone, and one more moves it, even typed with a leading blank. The moved row also gets its
    // modification time. A branch other than the book's is ignored without a message.
    Avanzar("125", false);
    EXPECT_EQ(Ultimo("CBCT", 1, "A").toInt(), 125);
    Avanzar(" 126", false);
    EXPECT_EQ(Ultimo("CBCT", 1, "A").toInt(), 126);
    EXPECT_FALSE(c().Escalar("SELECT FECHAHORA_MODIFICACION FROM V_TA_CPTE").isNull());
    Avanzar("127", false, false, false, "A", "CBCT", "0002");
    EXPECT_EQ(Ultimo("CBCT", 1, "A").toInt(), 126) << "sucursal distinta: nada";
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

TEST_P(AvanceTalonario, InmediatoDentroDeUnaGrabacionDeshechaNoAvanza) {
    {
        // The immediate write belongs to whatever transaction is open around it. Inside, the book
        // reads 300; when the transaction is destroyed without a commit it is back at 125, so an
        // undone save does not burn numbers.
        Transaccion t(c());
        Avanzar("300", false);
        EXPECT_EQ(Ultimo("CBCT", 1, "A").toInt(), 300);
    } // no commit
    EXPECT_EQ(Ultimo("CBCT", 1, "A").toInt(), 125);
}

TEST_P(AvanceTalonario, ModoSentenciasConControl) {
    // The control row records the voucher just used, the number given minus one. For 125 the book
    // is already there, so no UPDATE is built and only control 124 comes out.
    EXPECT_TRUE(Textos(Avanzar("125", true, true)) ==
                QStringList{"INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('CBCT', '0001', '00000124', 'A')"});
    // For 126 both statements are returned, and the order matters to this check: first the book
    // goes to 126, then control 125 is recorded. The control number is padded to eight digits,
    // while the book's number goes in as a plain integer.
    const QStringList t = Textos(Avanzar("126", true, true));
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t[0], "UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 126 WHERE CODIGO = 'CBCT' AND TALONARIO = 1");
    EXPECT_EQ(t[1], "INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('CBCT', '0001', '00000125', 'A')");
    EXPECT_EQ(Textos(Avanzar("126", true, false)).size(), 1) << "VENTAS sin conControl: solo el UPDATE";
    EXPECT_EQ(Textos(Avanzar("126", true, true, true)).size(), 1) << "sinAvance: solo el control";
    // Several advances to 126 were asked for above, yet the book still reads 125, because
    // statement mode leaves the writing to whoever runs the list.
    EXPECT_EQ(Ultimo("CBCT", 1, "A").toInt(), 125) << "el modo sentencias no escribe";
}

// The books cannot be read: the failed read is told and, answered Ignore,
// ends the advance with nothing written or returned (no statement built on
// a row that was never read), in both modes.
TEST_P(AvanceTalonario, LibrosIlegiblesIgnoradosNoAvanzanNada) {
    // Renaming the table makes each read of the books fail in the same way on both engines,
    // without damaging the row that the last check needs.
    c().Ejecutar("ALTER TABLE V_TA_CPTE RENAME TO V_TA_CPTE_APARTE");
    for (const bool modoSQL : {true, false}) {
        SCOPED_TRACE(modoSQL);
        dialogos->mostrados.clear();
        dialogos->respuestas.clear();
        // More answers are queued than the two boxes expected, so an extra read would show up in
        // the count below instead of running out of answers. Both lists are cleared on each pass
        // to keep the first mode's leftovers out of the second.
        for (int i = 0; i < 6; ++i) dialogos->respuestas << Respuesta::Ignorar;
        QString tc = "CBCT", letra = "A";
        Sentencias s = NuevasSentencias();
        ConsultaComprobante(tc, "VENTAS", "0001", "200", letra, modoSQL, s, true, false);
        EXPECT_TRUE(Textos(s).isEmpty()) << Textos(s).join(" | ").toStdString();
        EXPECT_EQ(tc, "CBCT");
        EXPECT_EQ(dialogos->mostrados.size(), 2) << "the book check's read and the advance's, once each";
    }
    c().Ejecutar("ALTER TABLE V_TA_CPTE_APARTE RENAME TO V_TA_CPTE");
    EXPECT_EQ(Ultimo("CBCT", 1, "A").toInt(), 125);
}

TEST_P(AvanceTalonario, RespaldoEnTiposDeComprobanteYSinTalonario) {
    // OC has no book in V_TA_CPTE, so its number is kept in TA_COMPROBANTES, in the column of its
    // letter. The empty letter becomes X, hence X_ULTIMO_NRO. The same forward-only rule holds
    // there: 50 and 90 leave 90 as it is, and 91 moves it.
    c().Ejecutar("INSERT INTO TA_COMPROBANTES (CODIGO, SISTEMA, TALONARIO, X_SUC_DEFAULT, X_ULTIMO_NRO) "
                 "VALUES ('OC', 'COMPRAS', 4, 1, 90)");
    gTalonario = 4;
    QString tc = "OC", letra = "";
    Sentencias s = NuevasSentencias();
    ConsultaComprobante(tc, "COMPRAS", "1", "50", letra, false, s, false, false);
    EXPECT_EQ(letra, "X");
    EXPECT_EQ(c().Escalar("SELECT X_ULTIMO_NRO FROM TA_COMPROBANTES").toInt(), 90)
        << "a number behind the book does not take it back";
    ConsultaComprobante(tc, "COMPRAS", "1", "90", letra, false, s, false, false);
    EXPECT_EQ(c().Escalar("SELECT X_ULTIMO_NRO FROM TA_COMPROBANTES").toInt(), 90);
    ConsultaComprobante(tc, "COMPRAS", "1", "91", letra, false, s, false, false);
    EXPECT_EQ(c().Escalar("SELECT X_ULTIMO_NRO FROM TA_COMPROBANTES").toInt(), 91);
    // A null number has nothing to compare with, so even 50, refused a moment ago, is accepted and
    // becomes the book's number.
    c().Ejecutar("UPDATE TA_COMPROBANTES SET X_ULTIMO_NRO = NULL");
    ConsultaComprobante(tc, "COMPRAS", "1", "50", letra, false, s, false, false);
    EXPECT_EQ(c().Escalar("SELECT X_ULTIMO_NRO FROM TA_COMPROBANTES").toInt(), 50) << "a book with no number takes any";
    // The two statements are the book's UPDATE and the control row. The control flag is false
    // here, so the type alone asks for the control row, unlike the VENTAS case above.
    ConsultaComprobante(tc, "COMPRAS", "1", "51", letra, true, s, false, false);
    EXPECT_EQ(Textos(s).size(), 2) << "OC lleva control siempre";

    gTalonario = 1;
    tc = "ZZ";
    // A fresh list is needed, since the previous one still holds the two statements for OC and
    // would hide whether ZZ added something. A type found in neither table gets one message, and
    // nothing is built for it.
    s = NuevasSentencias();
    ConsultaComprobante(tc, "VENTAS", "1", "2", letra, true, s, false, false);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto,
              "Error en grabacion del Comprobante, no se ha encontrado el comprobante configurado");
    EXPECT_EQ(dialogos->mostrados[0].titulo, "ATENCION");
    EXPECT_TRUE(Textos(s).isEmpty());
    EXPECT_EQ(tc, "ZZ");
}
