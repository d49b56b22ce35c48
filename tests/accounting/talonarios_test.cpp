// Book choice and number validation.

#include "fixture_contable.h"
#include "numeracion.h"
#include "numeracion_segura.h"

using namespace ast;

// Fixture for Obtener_Nro_Comprobante_Contable, which picks one of a type's books and proposes its
// number. Besides the values gathered in Salida, the choice leaves the book's number in the global
// gTalonario, which the tests set beforehand when they need to see it unchanged.
class Talonarios : public FixtureContable {
protected:
    struct Salida {
        QString suc, num, letra;
        bool modifica = false;
    };
    // The branch and the letter go in as wishes and come back as the chosen book has them, so a
    // result can differ from what was asked. An empty unit or date leaves that condition out of
    // the choice.
    Salida Elegir(const QString& tc, QString suc = "", QString letra = "X", const QString& unidad = "",
                  const QString& fecha = "") {
        Salida s{suc, "", letra, false};
        QString hasta = "99999999";
        Obtener_Nro_Comprobante_Contable(tc, s.suc, s.num, s.letra, s.modifica, fecha, unidad, hasta);
        return s;
    }
};
RENDALIA_EN_AMBOS_MOTORES(Talonarios);

TEST_P(Talonarios, TipoSinTalonarioDaUnoUnoXSinMensaje) {
    // A type without books is no error: branch and number come back as a bare 1, without the zero
    // padding that a real book gives. The odd value 77 shows that the global is left alone when no
    // book was chosen.
    gTalonario = 77;
    const auto s = Elegir("CBCT");
    EXPECT_EQ(s.suc, "1");
    EXPECT_EQ(s.num, "1");
    EXPECT_EQ(s.letra, "X");
    EXPECT_EQ(gTalonario, 77);
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

TEST_P(Talonarios, LaUnidadPrimeroYLuegoElMenorTalonario) {
    // Three books that pull in different directions: book 1 has the lowest number but belongs to
    // no unit, and unit 2's books are inserted with 5 before 3. Asking for unit 2 must give book
    // 3, so the unit weighs more than the number, and the number more than the insertion order.
    AltaLibro({.codigo = "CBCT", .talonario = 1, .unegocio = "", .sucursal = 1, .ultimo = 10});
    AltaLibro({.codigo = "CBCT", .talonario = 5, .unegocio = "   2", .sucursal = 5, .ultimo = 50});
    AltaLibro({.codigo = "CBCT", .talonario = 3, .unegocio = "   2", .sucursal = 3, .ultimo = 30});
    // The unit is typed as 2 and stored right-aligned in four places; the two have to be matched.
    auto s = Elegir("CBCT", "", "X", "2");
    EXPECT_EQ(s.suc, "0003");
    EXPECT_EQ(s.num, "00000030");
    EXPECT_EQ(gTalonario, 3);
    s = Elegir("CBCT");
    EXPECT_EQ(s.suc, "0001") << "sin unidad: orden de talonario";
    // A unit with no book of its own nor a book for every unit: all books.
    c().Ejecutar("DELETE FROM V_TA_CPTE WHERE TALONARIO = 1");
    // With the common book gone, unit 9 has neither a book of its own nor a shared one. The choice
    // then falls back to the books that remain, 3 and 5, and the lower one wins.
    s = Elegir("CBCT", "", "X", "9");
    EXPECT_EQ(s.suc, "0003");
}

// A book whose unit is blanks, '' or NULL serves every unit: unit 2's own
// book is used up, so its vouchers take the common book, never unit 3's.
TEST_P(Talonarios, UnidadEnBlancoEsDeTodasLasUnidades) {
    for (const char* unidad : {"'   '", "''", "NULL"}) {
        SCOPED_TRACE(unidad);
        // Each pass commits a save that moves book 7 and may leave a control row, so both tables
        // are emptied. Otherwise the second pass would not propose 70 again.
        c().Ejecutar("DELETE FROM V_TA_CPTE");
        c().Ejecutar("DELETE FROM V_MV_CTROL_CPTE");
        // The next number equals the upper limit, 500, and that counts as used up. This takes unit
        // 2's own book out of the choice.
        AltaLibro({.codigo = "CBCT", .talonario = 1, .unegocio = "   2", .sucursal = 1, .hasta = 500, .ultimo = 500});
        AltaLibro({.codigo = "CBCT", .talonario = 2, .unegocio = "   3", .sucursal = 2, .ultimo = 20});
        AltaLibro({.codigo = "CBCT", .talonario = 7, .sucursal = 7, .ultimo = 70});
        // Stored as another program may have left it (a bound value loses its blanks).
        c().Ejecutar(QString("UPDATE V_TA_CPTE SET UNEGOCIO = %1 WHERE TALONARIO = 7").arg(unidad));
        const auto s = Elegir("CBCT", "", "X", "2");
        EXPECT_EQ(s.suc, "0007");
        EXPECT_EQ(s.num, "00000070");
        {
            // The save has to choose the same book as the proposal. It is committed so that the
            // check below reads the final state: book 2, of unit 3, still at 20.
            Transaccion t(c());
            EXPECT_EQ(TomarNumeroYAvanzar(c(), "CBCT", "   2").IdComprobante(), "000700000070X") << "the save's choice";
            t.Confirmar();
        }
        EXPECT_EQ(Ultimo("CBCT", 2).toInt(), 20);
    }
}

TEST_P(Talonarios, TalonariosVencidosYAgotados) {
    // Book 1 used up (next number equals the last one), book 2 expired,
    // book 3 with a null next number: all unusable for 15/03/2024.
    AltaLibro({.codigo = "CC", .talonario = 1, .hasta = 500, .ultimo = 500});
    AltaLibro({.codigo = "CC", .talonario = 2, .sucursal = 2, .ultimo = 7, .vence = "2024-03-10"});
    AltaLibro({.codigo = "CC", .talonario = 3, .ultimo = QVariant()});
    gTalonario = 0;
    // When books exist but none can be used, branch and number stay empty and a message is shown.
    // This differs from a type without books, which silently gets 1 and 1. The global keeps its 0,
    // so no unusable book is left selected.
    auto s = Elegir("CC", "", "X", "", "15/03/2024");
    EXPECT_TRUE(s.suc.isEmpty());
    EXPECT_TRUE(s.num.isEmpty());
    EXPECT_EQ(gTalonario, 0);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto,
              "Todos los talonarios del comprobante CC se encuentran utilizados, debe dar de alta un nuevo "
              "talonario para el comprobante CC");
    // Before its expiry the second book is chosen; without a date too.
    dialogos->mostrados.clear();
    // The expiry day itself still counts: book 2 expires on 10/03/2024 and is accepted with that
    // date, but not with 15/03. Without a date the expiry is not looked at.
    s = Elegir("CC", "", "X", "", "10/03/2024");
    EXPECT_EQ(s.suc, "0002");
    EXPECT_EQ(s.num, "00000007");
    EXPECT_EQ(Elegir("CC").suc, "0002");
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

TEST_P(Talonarios, ProximoCeroLetrasVaciasYLetraDelTalonario) {
    // A stored next number of 0 is proposed as 1. The empty letter list overrides the B that was
    // asked and gives X.
    AltaLibro({.codigo = "CB", .letras = "", .ultimo = 0});
    auto s = Elegir("CB", "", "B");
    EXPECT_EQ(s.letra, "X") << "LETRAS vacio lleva a X";
    EXPECT_EQ(s.num, "00000001");
    AltaLibro({.codigo = "FC", .talonario = 1, .letras = "AC", .letra = "A", .ultimo = 41});
    AltaLibro({.codigo = "FC", .talonario = 2, .letras = "B", .letra = "B", .sucursal = 4, .ultimo = 9});
    // Asking for a plain B does not look for a book that has it: book 1 comes first by number, and
    // the letter becomes the first of its list "AC". With the asterisk, B is a condition, so book
    // 2 is chosen, the one whose list holds it.
    s = Elegir("FC", "", "B");
    EXPECT_EQ(s.letra, "A") << "la letra pasa a la primera del talonario";
    EXPECT_EQ(s.num, "00000041");
    s = Elegir("FC", "", "*B");
    EXPECT_EQ(s.letra, "B");
    EXPECT_EQ(s.suc, "0004");
    // OT keeps its letter.
    AltaLibro({.codigo = "OT", .letras = "A", .letra = "X", .ultimo = 3});
    EXPECT_EQ(Elegir("OT", "", "X").letra, "X");
}

TEST_P(Talonarios, SucursalYLetraDelUsuarioParaFacturas) {
    // The user's row carries branch 0002 and letter B for invoices. They replace the X and the
    // empty branch of the call, so book 2 is proposed with its number 8 although book 1 has the
    // lower book number.
    c().Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, SUCOT, LETOT) VALUES ('PRUEBA', 'QT517KD', '0002', 'B')");
    AltaLibro({.codigo = "FC", .talonario = 1, .letras = "AB", .letra = "B", .sucursal = 1, .ultimo = 5});
    c().Ejecutar("UPDATE V_TA_CPTE SET A_SUC_DEFAULT = 1 WHERE TALONARIO = 1");
    AltaLibro({.codigo = "FC", .talonario = 2, .letras = "AB", .letra = "B", .sucursal = 2, .ultimo = 8});
    c().Ejecutar("UPDATE V_TA_CPTE SET A_SUC_DEFAULT = 2 WHERE TALONARIO = 2");
    auto s = Elegir("FC");
    EXPECT_EQ(s.letra, "B");
    EXPECT_EQ(s.suc, "0002");
    EXPECT_EQ(s.num, "00000008");
    // CBCT is not bound to a branch: a given branch excludes no book.
    AltaLibro({.codigo = "CBCT", .talonario = 1, .sucursal = 1, .ultimo = 4});
    EXPECT_EQ(Elegir("CBCT", "7").suc, "0001");
}

TEST_P(Talonarios, LetraQueNoEsDeComprobanteNoLlegaAlSql) {
    // With a null letter list the caller's letter is kept, unlike the empty list, which turns it
    // into X. The letter is part of the column name, as in A_ULTIMO_NRO, so Q has to be refused
    // before a statement is built. After Abort no number is returned.
    AltaLibro({.codigo = "CB", .letras = QString(), .ultimo = 3});
    dialogos->respuestas.enqueue(Respuesta::Abortar);
    auto s = Elegir("CB", "", "Q");
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains("La letra Informada no es Valida")) << dialogos->mostrados[0].texto.toStdString();
    EXPECT_TRUE(s.num.isEmpty());
}

TEST_P(Talonarios, ValidaNumeracion) {
    // One book with numbers from 100 to 200 that expires at the end of March, and one marked as
    // external. The expiry case uses 150, well inside the range, so that the date alone can refuse
    // it.
    AltaLibro({.codigo = "CC", .talonario = 1, .sucursal = 1, .desde = 100, .hasta = 200, .ultimo = 150,
               .vence = "2024-03-31"});
    AltaLibro({.codigo = "FCC", .talonario = 1, .externo = true});
    struct Caso {
        const char* nombre;
        QString tc, suc, num, letra, fecha;
        bool esperado;
        QString mensaje; // expected start of the message
        int talonario;
    };
    const QString fin = "\r\rVerifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo";
    // The message goes in as "previo" to show what the function does with it. An accepted number
    // clears it; the external type with X leaves it as it was; zero and a number below the range
    // add to it; a wrong letter or an expired book replaces it. The last column presets
    // gTalonario, the book under check. The upper limit belongs to the range, since 200 is
    // accepted.
    const QList<Caso> casos{
        {"letra invalida", "CC", "1", "120", "Q", "", false, " La letra Informada no es Valida, la misma debe ser A,B,C,E,R,X,M", 0},
        {"letra vacia es X", "CC", "1", "120", "", "", true, "", 1},
        {"en rango", "CC", "0001", "00000200", "X", "", true, "", 1},
        {"externo X", "FCC", "1", "5", "X", "", false, "previo", 0},
        {"externo A", "FCC", "1", "5", "A", "", true, "", 0},
        {"numero cero", "CC", "1", "0", "X", "", false, "previo" + fin, 1},
        {"debajo del rango", "CC", "1", "99", "X", "", false,
         "previo\rEl Nomero de comprobante (99) no respeta el parametro NRO DESDE del comprobante (100) , Nro de Control: 1" + fin, 1},
        {"vencido", "CC", "1", "150", "X", "01/04/2024", false,
         "El rango de numeracion del comprobante CC Control nro: 1 se encuenta vencida...! Debe dar de alta un nuevo "
         "talonario para el comprobante CC" + fin, 1},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        gTalonario = k.talonario;
        QString letra = k.letra, mensaje = "previo";
        EXPECT_EQ(ValidaNumeracion(k.tc, k.suc, k.num, letra, mensaje, k.fecha), k.esperado);
        EXPECT_EQ(mensaje, k.mensaje);
        // The letter is also an output: an empty one is handed back as X, so the caller goes on
        // with a usable letter.
        if (k.letra.isEmpty()) {
            EXPECT_EQ(letra, "X");
        }
    }
    // No book of the branch holds the number: the previous book decides.
    gTalonario = 9;
    // Number 500 lies outside the book's range and gTalonario names a book 9 that does not exist,
    // so there is nothing to check against. The answer is then a request to configure the
    // numbering, not a range message.
    QString letra = "X", mensaje;
    EXPECT_FALSE(ValidaNumeracion("CC", "1", "500", letra, mensaje, ""));
    EXPECT_EQ(mensaje, "Debe configurar la numeracioN de Comprobantes");
}
