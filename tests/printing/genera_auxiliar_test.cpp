// Print data of a voucher: the rows of the demo electronic invoice in the
// order they print, the texts every row repeats, the QR row, the workstation
// and instance keys, and a fill that fails half way.

#include "fixture_impresion.h"
#include "genera_auxiliar.h"
#include "imprimir_comprobante.h"
#include "configuracion.h"
#include "recordset.h"

#include "lector_qr.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

using namespace Impresion;

namespace {

// One expected row of AUX_MV_CPTE, each field paired with one column: tipo with TIPO, seccion with
// SECCION and colN with COLUMNAN. COLUMNA3 and COLUMNA7 have no field here, so the row-by-row
// comparison says nothing of them. The fields are bare pointers, so text that is not a literal
// must outlive the array that holds it.
struct FilaEsperada {
    const char* tipo;
    const char* seccion;
    const char* col1;
    const char* col2;
    const char* col4;
    const char* col5;
    const char* col6;
    const char* col8;
};

// The voucher id joins a four-digit point of sale, an eight-digit number and a letter: 0005,
// 00000001 and A. The inserts further down split their ids into SUCURSAL, NUMERO and LETRA in the
// same way.
const QString kFactura = "000500000001A";

} // namespace

class GeneraAuxiliar : public FixtureImpresion {
protected:
    // Builds the request for one voucher and then puts the caller's key in it, so a test can fill
    // as another workstation or instance. The result is returned unchecked because some tests
    // expect the fill to fail.
    ResultadoAuxiliar Llenar(const QString& tc, const QString& id, const ClaveImpresion& k) {
        PedidoAuxiliar p = PedidoDeComprobante(tc, id);
        p.clave = k;
        return GeneraAuxiliarComprobantes(c(), p);
    }
    // Counts the print rows of one key in AUX_MV_CPTE. The QR rows live in AUX_MV_CPTEQR and are
    // counted separately where they matter.
    int FilasDe(const ClaveImpresion& k) { return Filas("AUX_MV_CPTE", "USUARIO = ?", {k.Texto()}); }
};
RENDALIA_EN_AMBOS_MOTORES(GeneraAuxiliar);

// The rows are compared by position, so a section that moves, a missing separator row or an extra
// one fails the test even when the texts are right.
TEST_P(GeneraAuxiliar, LaFacturaDemoEscribeSusFilasEnOrden) {
    const ResultadoAuxiliar r = Llenar("FC", kFactura, clave);
    ASSERT_TRUE(r.ok) << r.paso.toStdString() << ": " << r.error.toStdString();
    EXPECT_EQ(r.comprobantes, 1);

    // A task whose text is already RTF must reach COLUMNA2 with its markup and its accented letter
    // unchanged. The same text is the expected value of the third task row.
    const QString rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Carteler" + QString("í") +
                        "a de precios\\par Incluye {\\b dos} exhibidores}";
    // The UTF-8 bytes need a name of their own: the table below keeps only a pointer to them, and
    // the bytes of a temporary would be gone before the comparison.
    const QByteArray rtf8 = rtf.toUtf8();
    const FilaEsperada esperadas[] = {
        {"", "", "", "", "", "", "", ""},
        {"3", "", "", "", "", "", "", ""},
        {"M", "Detalles de Tareas Realizadas", "", "", "", "", "", ""},
        {"3", "", "", "", "", "", "", ""},
        // A task's rate and total as stored, with VAT, on every letter.
        {"TA", "", "1", "Armado de exhibidor en gondola", "01:30", "6050,00", "9075,00", ""},
        {"TA", "", "2", "Reposicion de carteleria", "00:30", "6050,00", "3025,00", ""},
        {"TA", "", "2", rtf8.constData(), "0", "0", "0", ""},
        {"3", "", "", "", "", "", "", ""},
        {"M", "Insumos - Materiales Utilizados - Productos", "", "", "", "", "", ""},
        {"3", "", "", "", "", "", "", ""},
        {"IN", "", "105", "Aceite de girasol 1,5 L x 12", "10", "12500,00", "125000,00", ""},
        // Apostrophes are removed from an item's description.
        {"IN", "", "111", "Galletitas OHara surtidas x 24", "5", "8000,00", "40000,00", "L2401 L2402"},
        {"IN", "", "310", "Vino tinto Malbec importado x 6", "2", "30000,00", "60000,00", "D-7781"},
        {"XX", "D-7781 - ADUANA ROSARIO Orig.CHILE", "", "", "", "", "", ""},
        {"IN", "", "112", "LENTEJAS 1KG", "40", "1500,00", "60000,00", ""},
        {"ZZ", "L2401 L2402", "", "", "", "", "", ""},
        {"3", "", "", "", "", "", "", ""},
        {"M", "Otros Conceptos - Observaciones - Comentarios", "", "", "", "", "", ""},
        {"3", "", "", "", "", "", "", ""},
        {"OC", "", "", "Flete a domicilio", "", "", "5000,00", ""},
        {"", "", "", "", "", "", "", ""},
    };
    // Sorting by ID reads the rows back in the order of their ids, which is the order the table
    // above sets down.
    auto rs = c().AbrirRecordset("SELECT * FROM AUX_MV_CPTE WHERE USUARIO = ? ORDER BY ID", {clave.Texto()});
    int i = 0;
    const int total = int(std::size(esperadas));
    for (; !rs->Fin(); rs->Siguiente(), ++i) {
        // This must stop the test before the array is indexed, or one row too many would read past
        // the end of esperadas. A missing row is caught by the count after the loop.
        ASSERT_LT(i, total) << "fila de mas: " << rs->Texto("TIPO").toStdString();
        const FilaEsperada& e = esperadas[i];
        SCOPED_TRACE("fila " + std::to_string(i + 1));
        EXPECT_EQ(rs->Texto("TIPO"), QString(e.tipo));
        EXPECT_EQ(rs->Texto("SECCION"), QString::fromUtf8(e.seccion));
        EXPECT_EQ(rs->Texto("COLUMNA1"), QString(e.col1));
        EXPECT_EQ(rs->Texto("COLUMNA2"), QString::fromUtf8(e.col2));
        EXPECT_EQ(rs->Texto("COLUMNA4"), QString(e.col4));
        EXPECT_EQ(rs->Texto("COLUMNA5"), QString(e.col5));
        EXPECT_EQ(rs->Texto("COLUMNA6"), QString(e.col6));
        EXPECT_EQ(rs->Texto("COLUMNA8"), QString(e.col8));
        // Texts every row repeats; the apostrophe arrives whole.
        EXPECT_EQ(rs->Texto("ENCABEZADO"), "Pedido 4471 - Entregar en el deposito de calle O'Brien");
        // The leading space is part of the stored text. The amount agrees with the rows: tasks
        // 10000, items 285000 and freight 5000 make 300000 net; VAT of 21% on 240000 is 50400 and
        // of 10.5% on the lentils' 60000 is 6300, which gives 356700.
        EXPECT_TRUE(rs->Texto("IMPORTEENLETRAS") == " trescientos cincuenta y seis mil setecientos Pesos con 00/100")
            << rs->Texto("IMPORTEENLETRAS").toStdString();
        EXPECT_EQ(rs->Texto("FORMADEPAGO"), "Contado o transferencia a 30 dias");
        EXPECT_EQ(rs->Texto("TC"), "FC");
        EXPECT_EQ(rs->Texto("IDCOMPROBANTE"), kFactura);
        // Only the IN rows are held to carry the article in IDARTICULO as well as in COLUMNA1.
        // Task rows also use COLUMNA1, with values such as 1 and 2 that are no article codes.
        if (QString(e.tipo) == "IN") {
            EXPECT_EQ(rs->Texto("IDARTICULO"), QString(e.col1));
        }
        // The supplier's code of a catalogue article; none for one without it.
        if (QString(e.col1) == "112") {
            EXPECT_EQ(rs->Texto("PIEDEPAGINA"), "P-112");
        }
        if (QString(e.col1) == "310") {
            EXPECT_EQ(rs->Texto("PIEDEPAGINA"), "");
        }
        // COLUMNA16 repeats the description without its apostrophe. It is trimmed before
        // comparing, so blanks around the text do not count.
        if (QString(e.col1) == "111") {
            EXPECT_EQ(rs->Texto("COLUMNA16").trimmed(), "Galletitas OHara surtidas x 24");
        }
    }
    // Catches a fill that ends early: the loop alone would pass with fewer rows, or with none.
    EXPECT_EQ(i, total);
    // The footer observation keeps its apostrophe.
    EXPECT_EQ(c().Escalar("SELECT PIEDEPAGINA FROM AUX_MV_CPTE WHERE USUARIO = ? AND TIPO = '' AND PIEDEPAGINA IS NOT NULL",
                          {clave.Texto()})
                  .toString(),
              "Consultas y reclamos: O'Higgins 1520, Santa Fe");
    // Layouts outside the program read a task's rate with VAT in COLUMNA5 and
    // its total in COLUMNA6; the rate without VAT stands in COLUMNA7.
    auto tareas = c().AbrirRecordset("SELECT COLUMNA5, COLUMNA6, COLUMNA7 FROM AUX_MV_CPTE WHERE USUARIO = ? AND "
                                     "TIPO = 'TA' AND COLUMNA4 <> '0' ORDER BY ID",
                                     {clave.Texto()});
    QStringList columnas;
    for (; !tareas->Fin(); tareas->Siguiente())
        columnas << tareas->Texto("COLUMNA5") + " " + tareas->Texto("COLUMNA6") + " " + tareas->Texto("COLUMNA7");
    // The rate without VAT, 5000, times 1.21 gives 6050. The totals are that rate by the time
    // worked: 01:30 gives 6050 x 1.5 = 9075 and 00:30 gives 3025. The query leaves out the RTF
    // task, whose COLUMNA4 is 0.
    EXPECT_EQ(columnas, QStringList({"6050,00 9075,00 5000,00", "6050,00 3025,00 5000,00"}));
    // The lentils' VAT rate of 10.5 and the other concept's amount without VAT.
    EXPECT_EQ(c().Escalar("SELECT COLUMNA17 FROM AUX_MV_CPTE WHERE USUARIO = ? AND COLUMNA1 = '112'", {clave.Texto()})
                  .toString(),
              "10,5");
}

TEST_P(GeneraAuxiliar, UnComprobanteElectronicoLlevaSuQrYUnoSinCaeNo) {
    ASSERT_TRUE(Llenar("FC", kFactura, clave).ok);
    auto rs = c().AbrirRecordset("SELECT * FROM AUX_MV_CPTEQR WHERE USUARIO = ? AND IDCOMPROBANTE = ?",
                                 {clave.Texto(), kFactura});
    ASSERT_FALSE(rs->Vacio());
    const QByteArray qr = rs->Valor("QR_AFIP").toByteArray();
    // These are the first four bytes of the PNG signature. The hex escape ends after 89 because P
    // is not a hexadecimal digit, so the literal can be written in one piece.
    EXPECT_TRUE(qr.startsWith("\x89PNG")) << qr.left(8).toHex().toStdString();
    EXPECT_EQ(rs->Texto("MUESTRA_LOGO"), "NO");
    // Lets go of the recordset, so that no read of AUX_MV_CPTEQR is still open when the next fill
    // writes to that table.
    rs.reset();

    // The delivery note has no CAE: the QR drawing gives it no picture, and
    // both pictures are written empty.
    ASSERT_TRUE(Llenar("RM", "000500000004R", clave).ok);
    // This count has to go with the length check below: a NULL or a missing row would also turn
    // into an empty byte array, and only the count shows that the row exists with both values
    // written.
    EXPECT_EQ(Filas("AUX_MV_CPTEQR", "IDCOMPROBANTE = '000500000004R' AND QR_AFIP IS NOT NULL AND IMG_AFIP IS NOT NULL"),
              1);
    EXPECT_TRUE(c().Escalar("SELECT QR_AFIP FROM AUX_MV_CPTEQR WHERE IDCOMPROBANTE = '000500000004R'")
                    .toByteArray()
                    .isEmpty());
    // Printing the invoice again leaves one QR row for it and this key.
    ASSERT_TRUE(Llenar("FC", kFactura, clave).ok);
    EXPECT_EQ(Filas("AUX_MV_CPTEQR", "IDCOMPROBANTE = ? AND USUARIO = ?", {kFactura, clave.Texto()}), 1);
}

// A dollar invoice's QR, read back from its stored picture as a phone would:
// the rate the voucher stores, not the day's last one; without a stored rate,
// the day's last.
TEST_P(GeneraAuxiliar, ElQrLlevaLaCotizacionDelComprobante) {
    if (Zbarimg().isEmpty()) GTEST_SKIP() << "falta zbarimg (zbar-tools)";
    const QDate fecha = c().Escalar("SELECT FECHA FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = ?", {kFactura}).toDate();
    // Two rates on the voucher's own day, 900 at 9:00 and 1000 at 15:00, so the day's last is
    // 1000. A QR that carries 900 can then only have taken it from the voucher.
    c().Ejecutar("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2) VALUES (?, 900), (?, 1000)",
                 {QDateTime(fecha, QTime(9, 0)), QDateTime(fecha, QTime(15, 0))});
    struct Caso {
        QVariant guardada;
        double ctz;
    };
    // The second case is a null double, which is bound as NULL. A stored 0 counts as no rate just
    // as NULL does, so both fall back to 1000.
    const Caso casos[] = {{QVariant(900), 900}, {QVariant(QMetaType::fromType<double>()), 1000}, {QVariant(0), 1000}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.guardada.toString().toStdString());
        // The currency code is stored with blanks before it, and must still come out as DOL in the
        // QR.
        c().Ejecutar("UPDATE V_MV_CPTE SET MONEDA = '   2', COTIZACION = ? WHERE TC = 'FC' AND IDCOMPROBANTE = ?",
                     {k.guardada, kFactura});
        ASSERT_TRUE(Llenar("FC", kFactura, clave).ok);
        const QString png = dir.filePath("qr.png");
        Escribir(png, c().Escalar("SELECT QR_AFIP FROM AUX_MV_CPTEQR WHERE USUARIO = ? AND IDCOMPROBANTE = ?",
                                  {clave.Texto(), kFactura})
                          .toByteArray());
        QString leido;
        const QJsonObject qr = LeerQrAfip(png, leido);
        ASSERT_FALSE(qr.isEmpty()) << leido.toStdString();
        EXPECT_EQ(qr["moneda"].toString(), "DOL");
        EXPECT_DOUBLE_EQ(qr["ctz"].toDouble(), k.ctz);
        // The authorization number has 14 digits and does not fit in 32 bits, so it is read as a
        // 64-bit integer. Going through QVariant accepts it whether the JSON holds it as a number
        // or as a text.
        EXPECT_EQ(qr["codAut"].toVariant().toLongLong(), 74512369875412LL);
    }
}

TEST_P(GeneraAuxiliar, EstacionesEInstanciasTienenCadaUnaSusFilas) {
    // The first two keys share the workstation and differ in the instance; the third shares the
    // instance number of the first and differs in the workstation. Either half of the key must be
    // enough to keep the rows apart.
    const ClaveImpresion a{"PC1|OPERADOR", "1"}, b{"PC1|OPERADOR", "2"}, otra{"PC2|CAJERO", "1"};
    // Interleaved fills of one voucher, then another voucher by the first key.
    ASSERT_TRUE(Llenar("FC", kFactura, a).ok);
    ASSERT_TRUE(Llenar("FC", kFactura, b).ok);
    ASSERT_TRUE(Llenar("FC", kFactura, otra).ok);
    const int filas = FilasDe(a);
    // Without this floor the two comparisons that follow would also hold if every fill had written
    // nothing.
    EXPECT_GT(filas, 10);
    EXPECT_EQ(FilasDe(b), filas);
    EXPECT_EQ(FilasDe(otra), filas);
    EXPECT_EQ(Filas("AUX_MV_CPTEQR", "IDCOMPROBANTE = ?", {kFactura}), 3);

    // A new fill by the first key replaces its own print rows, whatever voucher they were for, and
    // must not touch those of the other two keys.
    ASSERT_TRUE(Llenar("NC", "000500000003A", a).ok);
    EXPECT_EQ(Filas("AUX_MV_CPTE", "USUARIO = ? AND IDCOMPROBANTE = ?", {a.Texto(), kFactura}), 0);
    EXPECT_EQ(FilasDe(b), filas);
    EXPECT_EQ(FilasDe(otra), filas);
    // Still three: the first key's QR row for the invoice outlives its print rows, which the
    // credit note has just replaced.
    EXPECT_EQ(Filas("AUX_MV_CPTEQR", "IDCOMPROBANTE = ?", {kFactura}), 3);

    // Each print selects its own key's rows.
    ResultadoImpresion r1 = ReimprimirComprobanteVenta(c(), "FC", kFactura, 0, b);
    ASSERT_TRUE(r1.impreso) << r1.motivo.toStdString();
    // The report must be given the key of this print and not that of the last fill, which was made
    // with the first key.
    EXPECT_TRUE(motor->impresiones.last().valores.contains(b.Texto()));
    EXPECT_FALSE(motor->impresiones.last().valores.contains(a.Texto()));
}

TEST_P(GeneraAuxiliar, LasFilasDeUnaInstanciaTerminadaSeBorran) {
    // Both keys have the same instance number and differ only in the workstation, so the
    // workstation alone explains why one set of rows goes and the other stays.
    const ClaveImpresion muerta{"PC1|OPERADOR", "999999999"}, ajena{"PC2|CAJERO", "999999999"};
    ASSERT_TRUE(Llenar("FC", kFactura, muerta).ok);
    ASSERT_TRUE(Llenar("FC", kFactura, ajena).ok);
    // Makes sure there was something to delete; otherwise the zero expected after the next fill
    // would prove nothing.
    ASSERT_GT(FilasDe(muerta), 0);
    ASSERT_TRUE(Llenar("RM", "000500000004R", clave).ok);
    EXPECT_EQ(FilasDe(muerta), 0);
    EXPECT_EQ(Filas("AUX_MV_CPTEQR", "USUARIO = ?", {muerta.Texto()}), 0);
    // Another workstation's rows are not this one's to judge.
    EXPECT_GT(FilasDe(ajena), 0);
}

// A fill is all or nothing: when one insert is refused, the rows already written go too, the
// report engine is never called, and the operator is told which section failed.
TEST_P(GeneraAuxiliar, UnLlenadoQueFallaNoDejaFilasNiImprime) {
    // The fourth row written fails.
    // Straight through the driver: the trigger bodies hold ";".
    auto directo = [&](const QString& sql) {
        QSqlQuery q(c().Base());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    };
    if (GetParam() == Motor::SQLite) {
        // The count is taken before the new row goes in: with 0, 1 or 2 rows of the key the insert
        // passes, and with 3 it is refused.
        directo("CREATE TRIGGER FALLA_CUARTA BEFORE INSERT ON AUX_MV_CPTE "
                     "WHEN (SELECT COUNT(*) FROM AUX_MV_CPTE WHERE USUARIO = NEW.USUARIO) >= 3 "
                     "BEGIN SELECT RAISE(ABORT, 'cuarta fila rechazada'); END");
    } else {
        // PostgreSQL needs the trigger's body as a function. It applies the same limit of three
        // rows and has to return NEW, because a BEFORE row trigger that returns NULL would
        // silently drop the insert.
        directo("CREATE FUNCTION FALLA_CUARTA() RETURNS trigger AS $$ BEGIN "
                     "IF (SELECT COUNT(*) FROM AUX_MV_CPTE WHERE USUARIO = NEW.USUARIO) >= 3 THEN "
                     "RAISE EXCEPTION 'cuarta fila rechazada'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        directo("CREATE TRIGGER FALLA_CUARTA BEFORE INSERT ON AUX_MV_CPTE FOR EACH ROW EXECUTE FUNCTION FALLA_CUARTA()");
    }
    // An earlier print's rows of this key stay as they were.
    c().Ejecutar("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, TIPO) VALUES (?, 'FC', '000100000100A', 'IN')",
                 {clave.Texto()});
    const ResultadoImpresion r = ReimprimirComprobanteVenta(c(), "FC", kFactura, 0, clave);
    EXPECT_FALSE(r.impreso);
    EXPECT_TRUE(r.motivo.contains("Tareas")) << r.motivo.toStdString();
    EXPECT_TRUE(motor->impresiones.isEmpty());
    EXPECT_EQ(Filas("AUX_MV_CPTE", "USUARIO = ? AND IDCOMPROBANTE = ?", {clave.Texto(), kFactura}), 0);
    // The one row left is the earlier print's, inserted above. Whatever the failed fill cleared or
    // wrote has to be undone together: a lost clearing would give 0 here, and leftover rows more
    // than 1.
    EXPECT_EQ(Filas("AUX_MV_CPTE", "USUARIO = ?", {clave.Texto()}), 1);
    EXPECT_EQ(Filas("AUX_MV_CPTEQR", "USUARIO = ?", {clave.Texto()}), 0);
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_TRUE(dialogos->mostrados.last().texto.contains("Tareas"));
}

// With idTarea set, the request prints one task's diary instead of the whole voucher: only the
// task section is written, and no row carries the heading.
TEST_P(GeneraAuxiliar, UnaTareaSolaImprimeSuDiarioSinEncabezadoNiRenglones) {
    c().Ejecutar("INSERT INTO V_MV_DIARIOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, DESCRIPCION, OBSERVACIONES, MINUTOS) "
                 "VALUES ('FC', ?, '0', '9', 'Visita', 'Cliente O''Neil ausente', 45)",
                 {kFactura});
    PedidoAuxiliar p = PedidoDeComprobante("FC", kFactura);
    p.clave = clave;
    p.idTarea = "9";
    ASSERT_TRUE(GeneraAuxiliarComprobantes(c(), p).ok);
    auto rs = c().AbrirRecordset("SELECT TIPO, COLUMNA2, COLUMNA4, ENCABEZADO FROM AUX_MV_CPTE WHERE USUARIO = ? ORDER BY ID",
                                 {clave.Texto()});
    QStringList tipos;
    QString diario;
    for (; !rs->Fin(); rs->Siguiente()) {
        tipos << rs->Texto("TIPO");
        if (rs->Texto("TIPO") == "TA") diario = rs->Texto("COLUMNA2");
        EXPECT_TRUE(rs->Texto("ENCABEZADO").isEmpty());
    }
    EXPECT_EQ(tipos, QStringList({"3", "M", "3", "TA"}));
    // The description and the remarks are joined by a line break and a space behind an RTF
    // opening. The apostrophe stays here, unlike in the descriptions of items and other concepts.
    EXPECT_EQ(diario, "{\\rtf1\\ansi Visita\r\n Cliente O'Neil ausente");
}

// In these cases VAT is added on FC and NC of letter B when the price equals the price without VAT
// and the rate is not 0; 121 against 100 already includes it. FP adds it only with roba set and
// condition 1. ND and letter A add nothing.
TEST(ReglaIva, PrecioConIvaSegunLetraYTipo) {
    struct Caso {
        const char* tc;
        const char* id;
        const char* condIva;
        int importe, sinIva;
        const char* alic;
        bool roba;
        bool agrega;
    } casos[] = {
        {"FC", "000100000001B", "4", 100, 100, "21", false, true},
        {"NC", "000100000001B", "4", 100, 100, "21", false, true},
        {"ND", "000100000001B", "4", 100, 100, "21", false, false},
        {"FC", "000100000001A", "1", 100, 100, "21", false, false},
        {"FC", "000100000001B", "4", 121, 100, "21", false, false},
        {"FC", "000100000001B", "4", 100, 100, "0", false, false},
        {"FP", "000100000001X", "1", 100, 100, "10.5", true, true},
        {"FP", "000100000001X", "4", 100, 100, "10.5", true, false},
        {"FP", "000100000001X", "1", 100, 100, "10.5", false, false},
    };
    for (const Caso& k : casos) {
        // The rate is built from text because 10.5 is no whole number, while the two prices are
        // whole and go in as integers.
        RenglonIva r{k.tc, k.id, k.condIva, Moneda::DesdeEntero(k.importe), Moneda::DesdeEntero(k.sinIva),
                     Moneda::DesdeTexto(k.alic)};
        EXPECT_EQ(AgregaIva(r, k.roba), k.agrega) << k.tc << " " << k.id << " " << k.alic;
    }
}

// Letter B shows prices with VAT: 12500 x 1.21 = 15125 in COLUMNA5, and two units make 30250 in
// COLUMNA6. COLUMNA7 keeps the price without VAT.
TEST_P(GeneraAuxiliar, FacturaBMuestraPreciosConIva) {
    ASSERT_TRUE(Llenar("FC", "000500000002B", clave).ok);
    auto rs = c().AbrirRecordset("SELECT COLUMNA5, COLUMNA6, COLUMNA7 FROM AUX_MV_CPTE WHERE USUARIO = ? AND TIPO = 'IN' "
                                 "ORDER BY ID",
                                 {clave.Texto()});
    ASSERT_FALSE(rs->Vacio());
    EXPECT_EQ(rs->Texto("COLUMNA5"), "15125,00");
    EXPECT_EQ(rs->Texto("COLUMNA6"), "30250,00");
    EXPECT_EQ(rs->Texto("COLUMNA7"), "12500,00");
    rs->Siguiente();
    EXPECT_EQ(rs->Texto("COLUMNA5"), "5000,00"); // VAT rate 0: as it is
}

TEST_P(GeneraAuxiliar, RemitoDeNotaDePedidoListaLoPendienteConRetail) {
    c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE) "
                 "VALUES ('2026-01-10', 'NP', '000500000010X', '0', '0005', '00000010', 'X', '1120100001', 'ALMACEN')");
    // The order note asks for two articles. Its code for 105 has leading blanks and must still
    // match the 105 already delivered; if it did not, two lines would be pending instead of one.
    c().Ejecutar("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, "
                 "IMPORTE, TOTAL) VALUES ('NP', '000500000010X', '0', '                      105', 'Aceite', 'CJ', 10, 100, 1000), "
                 "('NP', '000500000010X', '0', '999', 'Fideos de O''Neil', 'PQ', 3, 50, 150)");
    // This pair of fields ties the delivery note to its order note. Without it there would be no
    // order whose pending lines could be listed.
    c().Ejecutar("UPDATE V_MV_CPTE SET COMPROBANTEORIGEN = '000500000010X', TCORIGEN = 'NP' WHERE TC = 'RM' AND "
                 "IDCOMPROBANTE = '000500000004R'");
    // A pending line is an item row with quantity 0 in COLUMNA4. The filter on TIPO is needed
    // because a task row can hold 0 in that column too.
    auto pendientes = [&] {
        return c().Escalar("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE USUARIO = ? AND TIPO = 'IN' AND COLUMNA4 = '0'",
                           {clave.Texto()}).toInt();
    };
    ASSERT_TRUE(Llenar("RM", "000500000004R", clave).ok);
    EXPECT_EQ(pendientes(), 0); // RETAIL off
    // The setting is written in lower case and must still count as on.
    c().Ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'RETAIL', 'si')");
    ASSERT_TRUE(Llenar("RM", "000500000004R", clave).ok);
    // Article 105 went on the delivery note; 999 is still pending.
    EXPECT_EQ(pendientes(), 1);
    EXPECT_EQ(c().Escalar("SELECT COLUMNA2 FROM AUX_MV_CPTE WHERE USUARIO = ? AND COLUMNA4 = '0'", {clave.Texto()}).toString(),
              "Fideos de ONeil");
    EXPECT_EQ(Filas("AUX_MV_CPTE", "USUARIO = ? AND SECCION = ?",
                    {clave.Texto(), QString("Insumos - Materiales Utilizados - Productos (Sin Preparación)")}),
              1);
}

// An order note's pending line whose stored total or price is no number
// (SQLite keeps the text a tool wrote) is named in the fill's box, never
// printed as 0; the delivery note is not printed half. Mended, it prints.
TEST_P(GeneraAuxiliar, UnInsumoPendienteIlegibleSeNombraNoSeImprimeCero) {
    if (GetParam() != Motor::SQLite) GTEST_SKIP() << "PostgreSQL keeps only numbers in a NUMERIC column";
    c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE) "
                 "VALUES ('2026-01-10', 'NP', '000500000010X', '0', '0005', '00000010', 'X', '1120100001', 'ALMACEN')");
    c().Ejecutar("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, "
                 "IMPORTE, TOTAL) VALUES ('NP', '000500000010X', '0', '999', 'Fideos', 'PQ', 3, 50, 150)");
    c().Ejecutar("UPDATE V_MV_CPTE SET COMPROBANTEORIGEN = '000500000010X', TCORIGEN = 'NP' WHERE TC = 'RM' AND "
                 "IDCOMPROBANTE = '000500000004R'");
    c().Ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'RETAIL', 'SI')");
    // One column at a time is spoiled and then mended, so the box in each pass can only be about
    // the column under test.
    for (const char* columna : {"TOTAL", "IMPORTE"}) {
        SCOPED_TRACE(columna);
        c().Ejecutar(QString("UPDATE V_MV_CPTEINSUMOS SET %1 = 'abc' WHERE TC = 'NP' AND IDCOMPROBANTE = '000500000010X'")
                         .arg(columna));
        dialogos->mostrados.clear();
        dialogos->respuestas.clear();
        // The answer to the box has to be queued before the fill, since the box opens while the
        // fill is running.
        dialogos->respuestas << Respuesta::Abortar;
        const ResultadoAuxiliar r = Llenar("RM", "000500000004R", clave);
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_TRUE(dialogos->mostrados[0].texto.contains(QString(columna) + " de V_MV_CPTEINSUMOS"))
            << dialogos->mostrados[0].texto.toStdString();
        EXPECT_EQ(FilasDe(clave), 0);
        // Mending writes 150 in whichever column was spoiled, so the line's price ends as 150 and
        // no longer as the 50 it was inserted with.
        c().Ejecutar(QString("UPDATE V_MV_CPTEINSUMOS SET %1 = 150 WHERE TC = 'NP' AND IDCOMPROBANTE = '000500000010X'")
                         .arg(columna));
    }
    dialogos->mostrados.clear();
    ASSERT_TRUE(Llenar("RM", "000500000004R", clave).ok);
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    EXPECT_TRUE(c().Escalar("SELECT COLUMNA6 FROM AUX_MV_CPTE WHERE USUARIO = ? AND COLUMNA4 = '0'", {clave.Texto()})
                    .toString()
                    .startsWith("150"));
}

// The QR's voucher type and the code the layouts print read one table: the
// authority's codes of TA_CODIGOS_AFIP are the QR's, row by row.
TEST_P(GeneraAuxiliar, ElCodigoDelQrEsElDeLaTablaDeLaAutoridad) {
    int filas = 0;
    for (auto rs = c().AbrirRecordset("SELECT CLASE, CLAVE, CODIGO FROM TA_CODIGOS_AFIP WHERE CLASE IN ('CPTE', 'FCE')", {});
         !rs->Fin(); rs->Siguiente(), ++filas) {
        // The key must split into exactly two parts, the voucher type and the letter, which are
        // the two first arguments of the lookup. This local clave hides the fixture's key of the
        // same name.
        const QStringList clave = rs->Texto("CLAVE").split('-');
        ASSERT_EQ(clave.size(), 2);
        EXPECT_EQ(CodigoTipoCpteAfip(clave[0], clave[1], rs->Texto("CLASE").trimmed() == "FCE"), rs->Entero("CODIGO"))
            << rs->Texto("CLASE").toStdString() << " " << rs->Texto("CLAVE").toStdString();
    }
    // A table that is empty or nearly so would pass the loop without comparing much, so more than
    // 20 rows are required.
    EXPECT_GT(filas, 20);
}

TEST_P(GeneraAuxiliar, OtrosConceptosSinApostrofosYControladoPorComoNumero) {
    c().Ejecutar("INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_OBS, OBSERVACION, IMPORTE, "
                 "IMPORTE_S_IVA) VALUES ('FC', ?, '0', 'OC', ' Flete a O''Higgins ', 121, 100)",
                 {kFactura});
    c().Ejecutar("UPDATE V_MV_CPTEINSUMOS SET CONTROLADOPOR = '12,50' WHERE TC = 'FC' AND IDCOMPROBANTE = ? AND "
                 "TRIM(IDARTICULO) = '105'",
                 {kFactura});
    ASSERT_TRUE(Llenar("FC", kFactura, clave).ok);
    QStringList conceptos;
    for (auto rs = c().AbrirRecordset("SELECT COLUMNA2 FROM AUX_MV_CPTE WHERE USUARIO = ? AND TIPO = 'OC' ORDER BY ID",
                                      {clave.Texto()});
         !rs->Fin(); rs->Siguiente())
        conceptos << rs->Texto("COLUMNA2");
    // The added concept is stored with blanks at both ends and an apostrophe, and prints with
    // neither.
    EXPECT_EQ(conceptos, QStringList({"Flete a domicilio", "Flete a OHiggins"}));
    // The stored text 12,50 is read as a number and written again, which drops the final zero.
    EXPECT_EQ(c().Escalar("SELECT COLUMNA12 FROM AUX_MV_CPTE WHERE USUARIO = ? AND TIPO = 'IN' AND COLUMNA1 = '105'",
                          {clave.Texto()})
                  .toString(),
              "12,5");
}

TEST_P(GeneraAuxiliar, PosicionDelLogoEImagenDeLaAutoridad) {
    // Removes the setting under any mix of upper and lower case before inserting it, so a second
    // call replaces the value instead of leaving two rows for one key.
    auto cfg = [&](const QString& k, const QString& v) {
        c().Ejecutar("DELETE FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = UPPER(?)", {k});
        c().Ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', UPPER(?), ?)", {k, v});
    };
    // The settings made by cfg add up from here on, so the order of these checks matters: this one
    // needs the logo still unset for invoices.
    EXPECT_EQ(PosicionLogo(c(), "FC"), "NO");
    cfg("PrintLogo_FC_NC_ND", "si");
    EXPECT_EQ(PosicionLogo(c(), "FC"), "CE");
    EXPECT_EQ(PosicionLogo(c(), "FCE"), "CE");
    EXPECT_EQ(PosicionLogo(c(), "RM"), "NO");
    cfg("PrintLogo_Otros", "SI");
    cfg("FORMULARIOS_LOGO_IZQUIERDA", " SI ");
    // Two settings act together: PrintLogo_Otros turns the logo on for the delivery note, and
    // FORMULARIOS_LOGO_IZQUIERDA changes CE into IZ. The blanks around SI must not matter.
    EXPECT_EQ(PosicionLogo(c(), "RM"), "IZ");
    EXPECT_EQ(PosicionLogo(c(), "todo"), "NO");
    const qint64 idFp = c().Escalar("SELECT ID FROM V_MV_CPTE WHERE TC = 'FP' AND IDCOMPROBANTE = '000500000005X'").toLongLong();
    EXPECT_EQ(PosicionLogo(c(), "Todo", {idFp}), "NO"); // the proforma key is not set

    // No logo file: "NO" and no picture. With the file and the authority's images in the data folder:
    ASSERT_TRUE(Llenar("FC", kFactura, clave).ok);
    EXPECT_EQ(c().Escalar("SELECT MUESTRA_LOGO FROM AUX_MV_CPTEQR WHERE USUARIO = ?", {clave.Texto()}).toString(), "NO");
    // The default start of the ARCA picture is written back.
    EXPECT_EQ(QString(Cfg("cfgFechaInicioeFacARCA")).trimmed(), "01/12/2024");
    // The contents are plain words and not images, which is enough to tell by the stored bytes
    // which file was taken.
    Escribir(dir.filePath("datos/logo.jpg"), "LOGO");
    Escribir(dir.filePath("datos/afip.png"), "AFIP");
    Escribir(dir.filePath("datos/ARCA.PNG"), "ARCA");
    // The folder is taken as configured: without its final separator the
    // logo is looked for as "datoslogo.jpg", and there is none.
    cfg("RutaImagenes", dir.filePath("datos"));
    ASSERT_TRUE(Llenar("FC", kFactura, clave).ok);
    EXPECT_EQ(c().Escalar("SELECT MUESTRA_LOGO FROM AUX_MV_CPTEQR WHERE USUARIO = ?", {clave.Texto()}).toString(), "NO");
    cfg("RutaImagenes", dir.filePath("datos") + "/");
    ASSERT_TRUE(Llenar("FC", kFactura, clave).ok);
    auto rs = c().AbrirRecordset("SELECT * FROM AUX_MV_CPTEQR WHERE USUARIO = ?", {clave.Texto()});
    EXPECT_EQ(rs->Texto("MUESTRA_LOGO"), "IZ");
    EXPECT_EQ(rs->Valor("LOGO_EMPRESA").toByteArray(), QByteArray("LOGO"));
    EXPECT_EQ(rs->Valor("IMG_AFIP").toByteArray(), QByteArray("ARCA"));
    rs.reset();
    // A voucher dated before the ARCA start takes the AFIP picture.
    c().Ejecutar("UPDATE V_MV_CPTE SET FECHA = '2024-11-30' WHERE TC = 'FC' AND IDCOMPROBANTE = ?", {kFactura});
    ASSERT_TRUE(Llenar("FC", kFactura, clave).ok);
    // 30 November 2024 is one day before the start date of 01/12/2024 checked above, so this tests
    // the near edge of the change.
    EXPECT_EQ(c().Escalar("SELECT IMG_AFIP FROM AUX_MV_CPTEQR WHERE USUARIO = ?", {clave.Texto()}).toByteArray(),
              QByteArray("AFIP"));
}

TEST_P(GeneraAuxiliar, ListasRangosTodoYAcumular) {
    auto comprobantes = [&] {
        QStringList r;
        for (auto rs = c().AbrirRecordset("SELECT DISTINCT IDCOMPROBANTE FROM AUX_MV_CPTE WHERE USUARIO = ? ORDER BY IDCOMPROBANTE",
                                          {clave.Texto()});
             !rs->Fin(); rs->Siguiente())
            r << rs->Texto("IDCOMPROBANTE");
        return r;
    };
    // A range of invoices of point of sale 0005.
    PedidoAuxiliar p = PedidoDeComprobante("FC", "000500000001A");
    p.clave = clave;
    // The request already holds the lower end, 0005 00000001 A; these fields set the upper end,
    // 0005 00000002 B. Two invoices lie between them.
    p.sucursalHasta = "0005";
    p.numeroHasta = "00000002";
    p.letraHasta = "B";
    p.complementoHasta = "0";
    ResultadoAuxiliar r = GeneraAuxiliarComprobantes(c(), p);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.comprobantes, 2);
    EXPECT_EQ(comprobantes(), QStringList({"000500000001A", "000500000002B"}));
    // A typed list of vouchers wins over the range.
    p.listaComprobantes = QStringList{"000500000002B"};
    ASSERT_TRUE(GeneraAuxiliarComprobantes(c(), p).ok);
    EXPECT_EQ(comprobantes(), QStringList({"000500000002B"}));
    // "Todo" with ids: the type comes from the first listed voucher; acumular keeps the rows before.
    PedidoAuxiliar todo;
    todo.tc = "todo";
    todo.clave = clave;
    todo.acumular = true;
    todo.listaIds = {c().Escalar("SELECT ID FROM V_MV_CPTE WHERE TC = 'NC' AND IDCOMPROBANTE = '000500000003A'").toLongLong()};
    r = GeneraAuxiliarComprobantes(c(), todo);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.tc, "NC");
    EXPECT_EQ(comprobantes(), QStringList({"000500000002B", "000500000003A"}));
    // No voucher found: the key's rows are cleared and nothing is written.
    PedidoAuxiliar nada = PedidoDeComprobante("FC", "000599999999A");
    nada.clave = clave;
    r = GeneraAuxiliarComprobantes(c(), nada);
    // Finding no voucher is not a failure: ok stays true, and the caller has to look at
    // comprobantes to learn that there is nothing to print.
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.comprobantes, 0);
    EXPECT_TRUE(comprobantes().isEmpty());
}
