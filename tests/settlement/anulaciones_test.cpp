// Deleting a collection or an expense, annulling an expense, moving
// documents to another zone and finishing the route.

#include "anulaciones.h"
#include "fixture_cobranzas.h"

#include <QSqlQuery>

// Runs the route's deletions, expense annulment, zone moves and closing against SQLite and
// PostgreSQL, with the operator's answers queued beforehand in dialogos->respuestas. A test saves
// a receipt through Recibo, turns it into a selected row with Fila, calls the operation and then
// compares three things: the returned result, the rows left in the tables and the texts collected
// in dialogos->mostrados. EscrituraTrasCorte reuses these helpers and cuts the link around the
// COMMIT, so what the operator reads can be checked against what the server really did. Answers
// must be queued before the call that asks for them.
class AnulacionesTest : public FixtureCobranzas {
protected:
    // A receipt saved by the program for FC 0001-00000101 A.
    ReciboGrabado Recibo() {
        // Grabar's failure does not stop the helper: value(0) then hands back a default receipt.
        // That is why a test about to delete it first asserts that its rows exist.
        GrabacionCobranzas g(c(), Datos());
        const auto r = g.Grabar({Doc("FC", "00000101", "A", "1120100001", "500")});
        EXPECT_EQ(r.Grabados(), 1);
        return r.recibos.value(0);
    }
    // The key is "d", the type, the voucher's id and the account, which must be the account Recibo
    // saved with. The amount is text padded with blanks to 15 characters, and the confirmation
    // shows it with that padding.
    static SeleccionRuta Fila(const ReciboGrabado& r) {
        SeleccionRuta s;
        s.haySeleccion = true;
        s.clave = "d" + r.tc + r.IdComprobante() + "1120100001";
        s.comprobante = r.tc + " " + r.IdComprobante();
        s.importe = "         500,00";
        return s;
    }
    // Adds the receipt's ledger rows, its own applications, the 'VJ' applications that name it as
    // origin, and its header. A freshly saved receipt gives 4, so 0 means that no table kept
    // anything of it.
    int FilasDelRecibo(const ReciboGrabado& r) {
        return Filas("MV_ASIENTOS", "TC = ? AND NUMERO = ?", {r.tc, r.numero}) +
               Filas("MV_APLICACION", "TC = ? AND NUMERO = ?", {r.tc, r.numero}) +
               Filas("MV_APLICACION", "TC = 'VJ' AND TCO_ORIGEN = ? AND NUMERO_ORIGEN = ?", {r.tc, r.numero}) +
               Filas("V_MV_CPTE", "TC = ? AND IDCOMPROBANTE = ?", {r.tc, r.IdComprobante()});
    }
    // A negative index means the last dialog shown, and no dialog at all gives an empty text. With
    // a question and a notice shown, Mensaje(0) is the question and Mensaje() the notice.
    QString Mensaje(int i = -1) const {
        return dialogos->mostrados.isEmpty() ? QString()
                                             : dialogos->mostrados.value(i < 0 ? dialogos->mostrados.size() - 1 : i).texto;
    }
};
RENDALIA_EN_AMBOS_MOTORES(AnulacionesTest);

TEST_P(AnulacionesTest, BorrarUnaCobranzaQuitaSusFilasSinMarcaNiAuditoria) {
    const ReciboGrabado r = Recibo();
    // Without this the zero expected after the deletion would also hold for a receipt that was
    // never saved.
    ASSERT_EQ(FilasDelRecibo(r), 4);
    // Whatever saving the receipt showed must go, because the checks below count the dialogs and
    // read them by position.
    dialogos->mostrados.clear();
    dialogos->respuestas << Respuesta::Si;
    EXPECT_EQ(BorrarComprobanteDeRuta(c(), kFechaRuta, Fila(r)), ResultadoAnulacion::Anulado);
    EXPECT_EQ(FilasDelRecibo(r), 0);
    ASSERT_EQ(dialogos->mostrados.size(), 2);
    // Ten blanks stand before the amount: one from the sentence and nine from the padding that
    // Fila puts in importe.
    EXPECT_EQ(Mensaje(0), "Confirma la anulacion del comprobante CBCT 000100000001X importe          500,00");
    EXPECT_EQ(Mensaje(1), "Comprobante Anulado");
    EXPECT_EQ(dialogos->mostrados[1].titulo, "Aviso al operador");
    // The voucher is removed, not marked: no audit row and no error row.
    EXPECT_EQ(Filas("V_MV_CPTEACCIONES"), 0);
    EXPECT_EQ(Filas("AUX_ERR"), 0);
    EXPECT_FALSE(c().EnTransaccion());

    // The demo's CB receipt, a two-letter type, goes the same way.
    SeleccionRuta cb;
    // Neither clave nor importe is set, so the deletion has to find the voucher from comprobante
    // alone.
    cb.haySeleccion = true;
    cb.comprobante = "CB 000100000001X";
    dialogos->respuestas << Respuesta::Si;
    EXPECT_EQ(BorrarComprobanteDeRuta(c(), kFechaRuta, cb), ResultadoAnulacion::Anulado);
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CB'") + Filas("MV_APLICACION", "TC = 'CB'") + Filas("V_MV_CPTE", "TC = 'CB'"),
              0);
}

// Five ways to stop before any row is touched, all tried on the same receipt, so the four rows
// counted at the end cover the whole table of cases.
TEST_P(AnulacionesTest, LoQueNoLlegaABorrar) {
    const ReciboGrabado r = Recibo();
    struct Caso {
        const char* nombre;
        QString fecha;
        SeleccionRuta fila;
        QList<int> respuestas;
        QString mensaje;
    };
    SeleccionRuta vacia = Fila(r);
    // Still a selected row, but with no voucher in it: this one gets a message, while "ninguna",
    // with nothing selected, ends in silence.
    vacia.comprobante.clear();
    SeleccionRuta ninguna;
    const QList<Caso> casos{
        {"fecha vacia", "", Fila(r), {}, "NUMERO DE REPARTO INCORRECTO"},
        {"fecha que no es fecha", "32/01/2026", Fila(r), {}, "NUMERO DE REPARTO INCORRECTO"},
        {"sin seleccion", kFechaRuta, ninguna, {}, QString()},
        {"fila sin comprobante", kFechaRuta, vacia, {}, "Debe seleccionar un comprobante"},
        {"responde No", kFechaRuta, Fila(r), {Respuesta::No}, "Confirma la anulacion del comprobante CBCT 000100000001X "
                                                              "importe          500,00"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        dialogos->mostrados.clear();
        // An answer is queued just for the case that reaches the question. One queued for a case
        // that stops earlier would stay in the list and answer a later question.
        for (int x : k.respuestas) dialogos->respuestas << x;
        EXPECT_EQ(BorrarComprobanteDeRuta(c(), k.fecha, k.fila), ResultadoAnulacion::NadaHecho);
        // For the operator's No, the last text is the question itself, since nothing is shown
        // after it.
        EXPECT_EQ(Mensaje(), k.mensaje);
        EXPECT_LE(dialogos->mostrados.size(), 1);
    }
    EXPECT_EQ(FilasDelRecibo(r), 4);
    EXPECT_EQ(Filas("V_MV_CPTEACCIONES"), 0);
}

// A statement the database refuses leaves every row and no audit row, and
// "Comprobante Anulado" is not shown.
TEST_P(AnulacionesTest, UnaBajaRechazadaNoBorraNada) {
    // The trigger refuses the delete of the header alone. The four rows found afterwards therefore
    // also prove that anything deleted from the other tables in the same operation came back.
    const ReciboGrabado r = Recibo();
    QSqlQuery q(c().Base());
    if (GetParam() == Motor::SQLite) {
        ASSERT_TRUE(q.exec("CREATE TRIGGER TR_PRUEBA BEFORE DELETE ON V_MV_CPTE BEGIN SELECT RAISE(ABORT, "
                           "'cabecera protegida'); END"));
    } else {
        // PostgreSQL needs the trigger's body as a separate function, whereas SQLite takes it
        // inside the trigger.
        ASSERT_TRUE(q.exec("CREATE FUNCTION F_PRUEBA() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                           "'cabecera protegida'; END $$ LANGUAGE plpgsql"));
        ASSERT_TRUE(q.exec("CREATE TRIGGER TR_PRUEBA BEFORE DELETE ON V_MV_CPTE FOR EACH ROW EXECUTE FUNCTION "
                           "F_PRUEBA()"));
    }
    dialogos->mostrados.clear();
    dialogos->respuestas << Respuesta::Si;
    EXPECT_EQ(BorrarComprobanteDeRuta(c(), kFechaRuta, Fila(r)), ResultadoAnulacion::Fallo);
    EXPECT_EQ(FilasDelRecibo(r), 4);
    EXPECT_EQ(Filas("V_MV_CPTEACCIONES"), 0);
    EXPECT_EQ(Mensaje(), "Se produjo un error al anular el comprobante");
    EXPECT_EQ(Filas("AUX_ERR"), 0) << "a deletion writes no error row";
    for (const auto& m : dialogos->mostrados) EXPECT_NE(m.texto, "Comprobante Anulado");
    // A transaction left open here would swallow the next save. The trigger is still in place
    // during that save, but it fires on DELETE and so does not disturb the inserts.
    EXPECT_FALSE(c().EnTransaccion());
    // The next save commits normally.
    GrabacionCobranzas g(c(), Datos());
    EXPECT_EQ(g.Grabar({Doc("FC", "00000103", "A", "1120100003", "5")}).Grabados(), 1);
}

TEST_P(AnulacionesTest, AnularGastoQuitaSuAsientoYSusVinculos) {
    // The demo's expense CC 0001-00000001 X, with a route link added here.
    c().Ejecutar("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                 "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('1110100001', 'VJ', '', '', '', 'CC', '0001', "
                 "'00000001', 'X', 18500)");
    SeleccionRuta gasto;
    gasto.haySeleccion = true;
    // An expense is identified by clave, and comprobante stays empty. The type is padded to four
    // characters, so "dCC  000100000001X1110100001" reads as "d", "CC  ", branch 0001, number
    // 00000001, letter X and the account. The question shows the type and number from it, without
    // the letter.
    gasto.clave = "dCC  000100000001X1110100001";
    gasto.concepto = "Combustible reparto";
    gasto.importe = "      18.500,00";

    // The No comes first on purpose: the expense's two ledger rows must survive it, which leaves
    // the Yes below something to remove.
    dialogos->respuestas << Respuesta::No;
    EXPECT_EQ(AnularGasto(c(), gasto), ResultadoAnulacion::NadaHecho);
    EXPECT_EQ(Mensaje(), "Esta seguro que desea anular el gasto CC  000100000001\r\nCombustible reparto\r\nImporte: "
                         "      18.500,00");
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC'"), 2);

    dialogos->respuestas << Respuesta::Si;
    EXPECT_EQ(AnularGasto(c(), gasto), ResultadoAnulacion::Anulado);
    EXPECT_EQ(Mensaje(), "Comprobante Anulado");
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC'"), 0);
    EXPECT_EQ(Filas("MV_APLICACION", "TC = 'VJ' AND TCO_ORIGEN = 'CC'"), 0);
    EXPECT_EQ(Filas("V_MV_CPTEACCIONES"), 0);

    dialogos->mostrados.clear();
    // With nothing selected the annulment of an expense does speak, unlike the deletion of a
    // collection, which returns without a message.
    EXPECT_EQ(AnularGasto(c(), SeleccionRuta{}), ResultadoAnulacion::NadaHecho);
    EXPECT_EQ(Mensaje(), "Debe seleccionar un cliente!!!");
}

TEST_P(AnulacionesTest, MoverAZonaEnUnaSolaTransaccion) {
    const QStringList marcados{"FC 000100000101A", "FP 000100000021X", "" /* totals row */};
    // An empty zone gives 0 and no dialog, which keeps it apart from the -1 of a move that failed.
    EXPECT_EQ(MoverComprobantesAZona(c(), "", marcados), 0) << "look-up cancelled";
    EXPECT_TRUE(dialogos->mostrados.isEmpty());

    // The result counts the vouchers moved: three entries are marked, the blank one is passed
    // over, and 2 comes back. The move asks no question, so no answer is queued.
    EXPECT_EQ(MoverComprobantesAZona(c(), "SUR", marcados), 2);
    EXPECT_EQ(Mensaje(), "Proceso Finalizado");
    EXPECT_EQ(Filas("V_MV_CPTE", "IDPALM = 'SUR' AND IDCOMPROBANTE IN ('000100000101A', '000100000021X')"), 2);

    // One refused update leaves every header as it was.
    c().Ejecutar("CREATE UNIQUE INDEX UQ_PRUEBA_ZONA ON V_MV_CPTE (IDPALM) WHERE IDPALM = 'PRUEBA'");
    // The partial unique index admits a single header in zone PRUEBA. Of the two marked, the first
    // update fits and the second is refused, so finding none in PRUEBA and both still in SUR shows
    // that the first was undone too.
    EXPECT_EQ(MoverComprobantesAZona(c(), "PRUEBA", marcados), -1);
    EXPECT_NE(Mensaje(), "Proceso Finalizado");
    EXPECT_EQ(Filas("V_MV_CPTE", "IDPALM = 'PRUEBA'"), 0);
    EXPECT_EQ(Filas("AUX_ERR"), 0) << "a move not done writes no error row";
    EXPECT_EQ(Filas("V_MV_CPTE", "IDPALM = 'SUR' AND IDCOMPROBANTE IN ('000100000101A', '000100000021X')"), 2);
    EXPECT_EQ(SqlZonasReparto(), "select zona from ma_cuentasadic group by zona");
}

TEST_P(AnulacionesTest, FinalizarSoloDespuesDeUnaGrabacionSinErrores) {
    ASSERT_EQ(Filas("MV_VIAJES", "IDCOMPROBANTE = ? AND FECHA_FINALIZACION IS NULL", {kFechaRuta}), 1)
        << "the demo's route of the day";
    dialogos->respuestas << Respuesta::Si;
    // The callback is the save that must precede the finish. When it returns false the route stays
    // open, although the operator said Yes.
    EXPECT_FALSE(FinalizarReparto(c(), kFechaRuta, [] { return false; }));
    EXPECT_TRUE(c().Escalar("SELECT FECHA_FINALIZACION FROM MV_VIAJES").isNull());

    dialogos->respuestas << Respuesta::No;
    bool grabo = false;
    // The assignment inside the lambda both records that the save was called and returns true as
    // its success. After a No, grabo must still be false: the question comes before the save.
    EXPECT_FALSE(FinalizarReparto(c(), kFechaRuta, [&] { return grabo = true; }));
    EXPECT_FALSE(grabo);

    dialogos->respuestas << Respuesta::Si;
    EXPECT_TRUE(FinalizarReparto(c(), kFechaRuta, [&] { return grabo = true; }));
    EXPECT_TRUE(grabo);
    EXPECT_EQ(FechaDeVariant(c().Escalar("SELECT FECHA_FINALIZACION FROM MV_VIAJES")), kDia);
    EXPECT_EQ(Mensaje(), "EL REPARTO HA SIDO FINALIZADO");
}

// The link goes once the COMMIT of a deletion or of the route's finish was
// sent (a proxy between program and server): the database, asked once the
// link is back, says what was done, and what the operator reads agrees with
// it. When it cannot be asked, the operator is told so.
class EscrituraTrasCorte : public AnulacionesTest {
protected:
    struct Caso {
        const char* nombre;
        ProxyCorte::Corte corte;
        int rechazoMs;       // new links refused after the cut: the database cannot be asked
        bool hechoEnLaBase;  // what the server did
    };
    // The order matters: the case that cannot ask the database goes last, because it leaves the
    // connection marked as having an unknown outcome, and the operations tested here are then
    // refused before they write.
    static constexpr Caso kCasos[] = {
        {"respuesta tragada", ProxyCorte::Corte::RespuestaTragada, 0, true},
        {"viaje sin su COMMIT", ProxyCorte::Corte::ViajeAMedias, 0, false},
        {"no se puede preguntar", ProxyCorte::Corte::RespuestaTragada, 2000, true},
    };
    // Call it right before the operation under test and after any preparation on c(), such as
    // Recibo, whose own COMMIT would otherwise meet the armed cut.
    void Armar(const Caso& caso) {
        dialogos->mostrados.clear();
        Proxy().RechazarTrasCorte(caso.rechazoMs);
        Proxy().Armar(caso.corte);
    }
};
RENDALIA_EN_AMBOS_MOTORES(EscrituraTrasCorte);

TEST_P(EscrituraTrasCorte, LaBajaDeUnaCobranzaDiceLoQueLaBaseTiene) {
    if (!PorProxy()) GTEST_SKIP() << "an embedded file has no link to cut";
    for (const Caso& caso : kCasos) {
        SCOPED_TRACE(caso.nombre);
        // A new receipt for every round, since the round before may have deleted its own.
        const ReciboGrabado r = Recibo();
        ASSERT_EQ(FilasDelRecibo(r), 4);
        const int auditadas = Filas("V_MV_CPTEACCIONES");
        dialogos->respuestas << Respuesta::Si;
        Armar(caso);
        const ResultadoAnulacion resultado = BorrarComprobanteDeRuta(c(), kFechaRuta, Fila(r));
        // The proxy's count accumulates over the rounds, so it must be 1, 2 and 3. The pointer
        // difference gives the case's index, which works because the loop takes the cases by
        // reference and not by copy.
        EXPECT_EQ(Proxy().Cortes(), &caso - kCasos + 1);
        const QString m = Mensaje();
        if (caso.rechazoMs > 0) {
            // The server did delete the receipt in this case, but the program could not find out,
            // so it must claim neither success nor failure.
            EXPECT_EQ(resultado, ResultadoAnulacion::Incierto);
            EXPECT_TRUE(m.startsWith(QString::fromUtf8("No se sabe si se grabó la anulación del comprobante CBCT"))) << m.toStdString();
            EsperarEnlace();
            // Asked again, the link back: refused before its question, until the route is read again.
            const ReciboGrabado otro = Recibo();
            dialogos->mostrados.clear();
            EXPECT_EQ(BorrarComprobanteDeRuta(c(), kFechaRuta, Fila(otro)), ResultadoAnulacion::NadaHecho);
            EXPECT_EQ(AnularGasto(c(), Fila(otro)), ResultadoAnulacion::NadaHecho);
            // One refusal from each of the two calls and no question, which is also why no answer
            // was queued. Saving the second receipt did not lift the mark on the connection.
            EXPECT_EQ(dialogos->mostrados.size(), 2);
            EXPECT_EQ(Mensaje(), ConexionDatos::TextoSinDesenlace());
            EXPECT_EQ(FilasDelRecibo(otro), 4);
            EXPECT_TRUE(c().SinDesenlace());
        } else if (caso.hechoEnLaBase) {
            EXPECT_EQ(resultado, ResultadoAnulacion::Anulado);
            EXPECT_EQ(m, "Comprobante Anulado");
        } else {
            EXPECT_EQ(resultado, ResultadoAnulacion::Fallo);
            EXPECT_TRUE(m.startsWith(QString::fromUtf8("No se grabó la anulación del comprobante CBCT"))) << m.toStdString();
        }
        // Checked for the uncertain case as well: the rows are gone although the operator was told
        // that the outcome is unknown.
        EXPECT_EQ(FilasDelRecibo(r), caso.hechoEnLaBase ? 0 : 4);
        EXPECT_EQ(Filas("V_MV_CPTEACCIONES"), auditadas) << "a deletion writes no audit row";
        EXPECT_FALSE(c().EnTransaccion());
    }
}

TEST_P(EscrituraTrasCorte, FinalizarRepartoDiceLoQueLaBaseTiene) {
    if (!PorProxy()) GTEST_SKIP() << "an embedded file has no link to cut";
    // A second connection resets and reads the finish date, so the check does not depend on the
    // connection whose link is being cut.
    auto otra = OtraConexion();
    for (const Caso& caso : kCasos) {
        SCOPED_TRACE(caso.nombre);
        // An earlier round may have set the date, and a date left over would pass for one written
        // in this round.
        otra->Ejecutar("UPDATE MV_VIAJES SET FECHA_FINALIZACION = NULL");
        dialogos->respuestas << Respuesta::Si;
        Armar(caso);
        // With no save callback, the finish is the one write of the call, so the cut falls on its
        // COMMIT.
        const bool finalizado = FinalizarReparto(c(), kFechaRuta, nullptr);
        EXPECT_EQ(Proxy().Cortes(), &caso - kCasos + 1);
        const QString m = Mensaje();
        const bool fijada =
            !otra->Escalar("SELECT FECHA_FINALIZACION FROM MV_VIAJES WHERE IDCOMPROBANTE = ?", {kFechaRuta}).isNull();
        EXPECT_EQ(fijada, caso.hechoEnLaBase);
        if (caso.rechazoMs > 0) {
            EXPECT_FALSE(finalizado);
            EXPECT_TRUE(m.startsWith(QString::fromUtf8("No se sabe si se grabó la finalización del reparto")))
                << m.toStdString();
            EsperarEnlace();
            // Pressed again: refused before its question, nothing written.
            otra->Ejecutar("UPDATE MV_VIAJES SET FECHA_FINALIZACION = NULL");
            dialogos->mostrados.clear();
            bool grabo = false;
            EXPECT_FALSE(FinalizarReparto(c(), kFechaRuta, [&] { return grabo = true; }));
            EXPECT_FALSE(grabo);
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_EQ(Mensaje(), ConexionDatos::TextoSinDesenlace());
            EXPECT_TRUE(otra->Escalar("SELECT FECHA_FINALIZACION FROM MV_VIAJES WHERE IDCOMPROBANTE = ?", {kFechaRuta})
                            .isNull());
        } else {
            EXPECT_EQ(finalizado, fijada) << "the message and the database agree";
            if (fijada) {
                EXPECT_EQ(m, "EL REPARTO HA SIDO FINALIZADO");
            } else {
                // The failure text joins the general heading with the detail of what was not
                // saved, hence one check on its start and another on its content.
                EXPECT_TRUE(m.startsWith("ERROR AL FINALIZAR EL REPARTO")) << m.toStdString();
                EXPECT_TRUE(m.contains(QString::fromUtf8("No se grabó la finalización del reparto"))) << m.toStdString();
            }
        }
    }
}

TEST_P(EscrituraTrasCorte, ElCambioDeZonaDiceLoQueLaBaseTiene) {
    if (!PorProxy()) GTEST_SKIP() << "an embedded file has no link to cut";
    const QStringList marcados{"FC 000100000101A", "FP 000100000021X"};
    auto enLaZona = [&](const QString& zona) {
        return Filas("V_MV_CPTE", "IDPALM = ? AND IDCOMPROBANTE IN ('000100000101A', '000100000021X')", {zona});
    };
    int n = 0;
    for (const Caso& caso : kCasos) {
        SCOPED_TRACE(caso.nombre);
        // A zone of its own for each round, Z1 to Z3, keeps vouchers moved earlier out of the
        // count. The same n is also the number of cuts expected so far.
        const QString zona = "Z" + QString::number(++n);
        Armar(caso);
        const int movidos = MoverComprobantesAZona(c(), zona, marcados);
        EXPECT_EQ(Proxy().Cortes(), n);
        // New links are refused for 2000 ms in this case, so the rows are counted after the link
        // is back.
        if (caso.rechazoMs > 0) EsperarEnlace();
        EXPECT_EQ(enLaZona(zona), caso.hechoEnLaBase ? 2 : 0);
        const QString m = Mensaje();
        if (caso.rechazoMs > 0) {
            // A move returns -1 both when it was not done and when its outcome is unknown; the
            // text is what tells the two apart. Here both headers did reach the new zone.
            EXPECT_EQ(movidos, -1);
            EXPECT_TRUE(m.startsWith(QString::fromUtf8("No se sabe si se grabó el cambio de zona"))) << m.toStdString();
            // Asked again: refused, nothing written.
            dialogos->mostrados.clear();
            EXPECT_EQ(MoverComprobantesAZona(c(), "OTRA", marcados), -1);
            EXPECT_EQ(Mensaje(), ConexionDatos::TextoSinDesenlace());
            EXPECT_EQ(enLaZona("OTRA"), 0);
        } else if (caso.hechoEnLaBase) {
            EXPECT_EQ(movidos, 2);
            EXPECT_EQ(m, "Proceso Finalizado");
        } else {
            EXPECT_EQ(movidos, -1);
            EXPECT_TRUE(m.startsWith(QString::fromUtf8("No se grabó el cambio de zona"))) << m.toStdString();
        }
    }
}
