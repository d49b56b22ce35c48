// Saving collections: the receipt's rows, the refusals before anything is
// written, and receipts that fail on their own without taking the others.

#include "fixture_cobranzas.h"

#include <QSqlQuery>

class GrabacionCobranzasTest : public FixtureCobranzas {
protected:
    ResultadoGrabacion Grabar(const CobranzasAGrabar& docs, DatosGrabacion d = Datos()) {
        log.clear();
        return ActualizarDatos(c(), d, docs, [this](const QString& l) { log << l; });
    }
    QString UltimoMensaje() const { return dialogos->mostrados.isEmpty() ? QString() : dialogos->mostrados.last().texto; }
    std::unique_ptr<Recordset> Renglones(const QString& tc, const QString& numero) {
        return c().AbrirRecordset("SELECT * FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = '0001' AND NUMERO = ? "
                                  "AND LETRA = 'X' ORDER BY SECUENCIA",
                                  {tc, numero});
    }
    QStringList log;
};
RENDALIA_EN_AMBOS_MOTORES(GrabacionCobranzasTest);

TEST_P(GrabacionCobranzasTest, UnReciboConSusCuatroFilasSinVinculoAlReparto) {
    const auto r = Grabar({Doc("FC", "00000101", "A", "1120100001", "229900")});
    ASSERT_EQ(r.Grabados(), 1) << r.recibos.value(0).error.descripcion.toStdString();
    EXPECT_FALSE(r.HayError());
    EXPECT_EQ(UltimoMensaje(), QString::fromUtf8("Comprobantes Aplicados con éxito!!!"));
    EXPECT_EQ(dialogos->mostrados.last().titulo, "Aviso al operador!!!");
    EXPECT_EQ(r.recibos[0].IdComprobante(), "000100000001X");
    EXPECT_EQ(r.recibos[0].asiento, 3) << "the demo's register CO holds entries 1 and 2 of the month";
    EXPECT_EQ(r.caja, "   1");
    EXPECT_EQ(r.unidadNegocio, "   1");

    // Line 1: the customer, credit, negative; line 2: the cash account.
    auto rs = Renglones("CBCT", "00000001");
    struct Linea {
        QString cuenta, dh, importe;
    };
    for (const Linea& l : {Linea{"1120100001", "H", "-229900.00"}, Linea{kCaja, "D", "229900.00"}}) {
        ASSERT_FALSE(rs->Fin());
        EXPECT_EQ(rs->Texto("CUENTA"), l.cuenta);
        EXPECT_EQ(rs->Texto("DEBE-HABER"), l.dh);
        EXPECT_EQ(rs->Importe("IMPORTE").Texto(2), l.importe);
        EXPECT_EQ(rs->Importe("CABIMPORTE").Texto(2), "229900.00");
        EXPECT_EQ(rs->Fecha("FECHA"), kDia);
        EXPECT_EQ(rs->Fecha("FECHASUBDIARIO"), kDia);
        EXPECT_EQ(rs->Entero("MES_OPERATIVO"), 3);
        EXPECT_EQ(rs->Entero("PERIODO"), 2026);
        EXPECT_EQ(rs->Entero("NUMERO ASIENTO"), 3);
        EXPECT_EQ(rs->Texto("TIPO_REG"), "CO");
        EXPECT_EQ(rs->Texto("IDVENDEDOR"), "   1");
        EXPECT_EQ(rs->Texto("IDCAJAS"), "   1");
        EXPECT_EQ(rs->Texto("UNEGOCIO"), "   1");
        EXPECT_EQ(rs->Texto("MONEDA"), "   1");
        EXPECT_EQ(rs->Texto("USUARIO_LOGEADO"), "CAJERO");
        EXPECT_EQ(rs->Texto("CPTE_ORIGEN"), kFechaRuta);
        EXPECT_EQ(rs->Texto("DETALLE"), "Cob. FC 000100000101A");
        EXPECT_EQ(rs->Texto("CABNOMBRE"), "ALMACEN LOS ANDES S.R.L.");
        rs->Siguiente();
    }
    EXPECT_TRUE(rs->Fin());

    auto ap = c().AbrirRecordset("SELECT * FROM MV_APLICACION WHERE TC = 'CBCT'");
    ASSERT_FALSE(ap->Fin());
    EXPECT_EQ(ap->Texto("CUENTA"), "1120100001");
    EXPECT_EQ(ap->Texto("TCO_ORIGEN") + ap->Texto("SUCURSAL_ORIGEN") + ap->Texto("NUMERO_ORIGEN") +
                  ap->Texto("LETRA_ORIGEN"),
              "FC000100000101A");
    EXPECT_EQ(ap->Importe("IMPORTE").Texto(2), "229900.00");
    EXPECT_EQ(ap->Texto("TC_PRINT") + ap->Texto("IDCOMPROBANTE_PRINT"), "CBCT000100000001X");

    ap->Siguiente();
    EXPECT_TRUE(ap->Fin()) << "one application per receipt";
    EXPECT_EQ(Filas("MV_APLICACION", "TC = 'VJ' AND TCO_ORIGEN = 'CBCT'"), 0) << "no link of the receipt to the route";

    auto h = c().AbrirRecordset("SELECT * FROM V_MV_CPTE WHERE TC = 'CBCT'");
    ASSERT_FALSE(h->Fin());
    EXPECT_EQ(h->Fecha("FECHA"), kDia);
    EXPECT_EQ(h->Texto("IDCOMPROBANTE"), "000100000001X");
    EXPECT_EQ(h->Texto("NOMBRE"), "ALMACEN LOS ANDES S.R.L.");
    EXPECT_EQ(h->Texto("DOMICILIO"), "Bv. Pellegrini 2450");
    EXPECT_EQ(h->Texto("IDPROVINCIA"), "  21");
    EXPECT_EQ(h->Texto("COMENTARIOS"), "Cob. FC 000100000101A");
    EXPECT_EQ(h->Importe("IMPORTE").Texto(2), "229900.00");
    EXPECT_EQ(h->Texto("IDVENDEDOR"), "   1");
    EXPECT_EQ(h->Texto("UNEGOCIO") + h->Texto("UNEGOCIO_DESTINO"), "   1   1");
    // The operator who saved it, not the database login (the file's name on
    // SQLite, the server login on PostgreSQL); the header names no zone.
    EXPECT_EQ(h->Texto("USUARIO"), "CAJERO");
    EXPECT_NE(h->Texto("USUARIO"), c().Usuario);
    EXPECT_TRUE(h->Valor("IDPALM").isNull());

    EXPECT_EQ(UltimoLibro("CBCT").toInt(), 2) << "the book points past the receipt";
    EXPECT_EQ(Filas("V_MV_CTROL_CPTE", "TC = 'CBCT'"), 1);
    EXPECT_EQ(log, (QStringList{"CBCT000100000001X   229900", "CBCT000100000001X   229900",
                                "CBCT000100000001X   229900"}))
        << "one line per entry line with the amount it carries, then the header's with the document's";
    EXPECT_EQ(RecibosIncompletos(c()), 0);
    EXPECT_EQ(AsientosDesbalanceados(c()), 0);
}

TEST_P(GrabacionCobranzasTest, ProformaDaCBFPYLaAplicacionNoPasaElSaldo) {
    auto doc = Doc("FP", "00000021", "X", "1120100005", "70000", "63500", "Pago con anticipo d'Angelo");
    const auto r = Grabar({doc, Doc("FC", "00000103", "A", "1120100003", "1000", "72600")});
    ASSERT_EQ(r.Grabados(), 2);
    EXPECT_EQ(r.recibos[0].tc, "CBFP");
    EXPECT_EQ(r.recibos[0].numero, "00000002") << "the demo holds CBFP 00000001";
    EXPECT_EQ(r.recibos[1].tc, "CBCT");
    EXPECT_EQ(r.recibos[1].asiento, r.recibos[0].asiento + 1) << "both registers are CO";

    EXPECT_EQ(c().Escalar("SELECT IMPORTE FROM MV_APLICACION WHERE TC = 'CBFP'").toString().toDouble(), 63500);
    EXPECT_EQ(c().Escalar("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'CBFP' AND NUMERO = '00000002'")
                  .toString()
                  .toDouble(),
              70000);
    EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'CBFP' AND NUMERO = '00000002' AND "
                          "ABS(IMPORTE) = 70000")
                  .toInt(),
              2);
    // Values are bound: the concept keeps its apostrophe in the entry and the header.
    EXPECT_EQ(c().Escalar("SELECT DETALLE FROM MV_ASIENTOS WHERE TC = 'CBFP' AND NUMERO = '00000002' AND SECUENCIA = 1")
                  .toString(),
              "Pago con anticipo d'Angelo");
    EXPECT_EQ(c().Escalar("SELECT COMENTARIOS FROM V_MV_CPTE WHERE TC = 'CBFP' AND NUMERO = '00000002'").toString(),
              "Pago con anticipo d'Angelo");
    // The log has one line per entry line with the amount it carries as
    // plain text (70000 collected), then the header's with the document's
    // amount (63.500).
    const QString cbct = "CBCT" + r.recibos[1].sucursal + r.recibos[1].numero + r.recibos[1].letra + "   ";
    EXPECT_EQ(log, (QStringList{"CBFP000100000002X   70000", "CBFP000100000002X   70000", "CBFP000100000002X   63500",
                                cbct + "1000", cbct + "1000", cbct + "72600"}));
    EXPECT_EQ(UltimoLibro("CBFP").toInt(), 3);
}

TEST_P(GrabacionCobranzasTest, LoQueFaltaRechazaLaGrabacionAntesDeEscribir) {
    struct Caso {
        const char* nombre;
        std::function<void(DatosGrabacion&)> cambio;
        ResultadoGrabacion::Estado estado;
        QString mensaje;
    };
    const QString sinCuenta = "Atencion, no ha seleccionado una cuenta donde imputar las cobranzas!!!, Verifiquelo y "
                              "vuelva a Intentarlo!!!";
    const QList<Caso> casos{
        {"sin cuenta", [](DatosGrabacion& d) { d.cuentaCaja = "NO_SELECCIONADA"; }, ResultadoGrabacion::Estado::SinCuenta,
         sinCuenta},
        {"cuenta en blanco", [](DatosGrabacion& d) { d.cuentaCaja = "   "; }, ResultadoGrabacion::Estado::SinCuenta,
         sinCuenta},
        {"cuenta inexistente", [](DatosGrabacion& d) { d.cuentaCaja = "9999"; },
         ResultadoGrabacion::Estado::SinCuenta, "La cuenta 9999"},
        {"sin unidad", [](DatosGrabacion& d) { d.unidadNegocio = " "; }, ResultadoGrabacion::Estado::SinUnidad,
         "No se ha informado la unidad de negocio"},
        {"sin caja ni usuario", [](DatosGrabacion& d) { d.caja.clear(); d.usuario.clear(); },
         ResultadoGrabacion::Estado::SinCaja, "No se ha informado la caja"},
        {"fecha que no es fecha", [](DatosGrabacion& d) { d.fecha = "31/02/2026"; },
         ResultadoGrabacion::Estado::FechaInvalida, "La fecha del reparto (31/02/2026)"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        DatosGrabacion d = Datos();
        k.cambio(d);
        dialogos->mostrados.clear();
        const auto r = Grabar({Doc("FC", "00000101", "A", "1120100001", "100")}, d);
        EXPECT_EQ(r.estado, k.estado);
        EXPECT_TRUE(r.HayError());
        EXPECT_EQ(r.sinIntentar.size(), 1);
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_TRUE(UltimoMensaje().startsWith(k.mensaje)) << UltimoMensaje().toStdString();
        EXPECT_EQ(dialogos->mostrados.last().estilo & Estilo::Critico, Estilo::Critico);
    }
    EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT'"), 0);
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CBCT'"), 0);
    EXPECT_EQ(UltimoLibro("CBCT").toInt(), 1);

    // Nothing checked: nothing happens at all.
    dialogos->mostrados.clear();
    EXPECT_FALSE(Grabar({}).HayError());
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

TEST_P(GrabacionCobranzasTest, CajaDelUsuarioYUsuarioEnBlanco) {
    DatosGrabacion d = Datos();
    d.caja = "  ";
    auto r = Grabar({Doc("FC", "00000101", "A", "1120100001", "10")}, d);
    ASSERT_EQ(r.Grabados(), 1);
    EXPECT_EQ(r.caja, "   1") << "the cash box of the user's row";

    // A saved collection of a document without a customer row, by nobody.
    c().Ejecutar("UPDATE TA_USUARIOS SET IDCAJA = NULL");
    d = Datos();
    d.usuario.clear();
    d.caja = "7";
    r = Grabar({Doc("FC", "00000999", "A", "1120100013", "10")}, d);
    ASSERT_EQ(r.Grabados(), 1);
    EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'CBCT' AND NUMERO = '00000002' "
                          "AND USUARIO_LOGEADO IS NULL AND IDCAJAS = '   7'")
                  .toInt(),
              2);
    c().Ejecutar("DELETE FROM VT_CLIENTES WHERE CODIGO = '1120100014'");
    r = Grabar({Doc("FC", "00000050", "B", "1120100014", "10")}, d);
    ASSERT_EQ(r.Grabados(), 1);
    auto h = c().AbrirRecordset("SELECT * FROM V_MV_CPTE WHERE TC = 'CBCT' AND NUMERO = '00000003'");
    ASSERT_FALSE(h->Fin());
    EXPECT_EQ(h->Texto("NOMBRE"), "");
    EXPECT_TRUE(h->Valor("DOMICILIO").isNull());
    EXPECT_TRUE(h->Valor("CONDICIONIVA").isNull());
}

// A statement refused half-way (after both entry lines): that receipt rolls
// back whole, its number is free again, the others are saved, and the
// operator reads which document was not saved.
TEST_P(GrabacionCobranzasTest, UnaSentenciaRechazadaDeshaceSoloEseRecibo) {
    // The demo already applies a receipt to FC 0001-00000102: a second
    // application to it breaks this index.
    c().Ejecutar("CREATE UNIQUE INDEX UQ_PRUEBA_APLICACION ON MV_APLICACION (TCO_ORIGEN) "
                 "WHERE NUMERO_ORIGEN = '00000102'");
    const auto r = Grabar({Doc("FC", "00000101", "A", "1120100001", "100"),
                           Doc("FC", "00000102", "A", "1120100002", "200"),
                           Doc("FC", "00000103", "A", "1120100003", "300")});
    ASSERT_EQ(r.recibos.size(), 3);
    EXPECT_TRUE(r.recibos[0].grabado);
    EXPECT_FALSE(r.recibos[1].grabado);
    EXPECT_TRUE(r.recibos[2].grabado);
    EXPECT_TRUE(r.HayError());
    EXPECT_EQ(r.recibos[1].error.numero, ErrorNativo::ClaveDuplicada);
    EXPECT_EQ(r.recibos[2].numero, "00000002") << "the failed receipt's number was not kept";
    EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT'"), 2);
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CBCT'"), 4);
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CBCT' AND CUENTA = '1120100002'"), 0);
    EXPECT_EQ(UltimoLibro("CBCT").toInt(), 3);
    EXPECT_EQ(RecibosIncompletos(c()), 0);

    // The error row holds the statement that failed, not another one.
    const QString sql = c().Escalar("SELECT sql FROM AUX_ERR").toString();
    // (On PostgreSQL the receipt's writes are one statement, so the row
    // holds them all; the application is among them.)
    if (GetParam() == Motor::SQLite) EXPECT_TRUE(sql.startsWith("INSERT INTO MV_APLICACION")) << sql.toStdString();
    else EXPECT_TRUE(sql.contains("INSERT INTO MV_APLICACION")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("00000102"));

    const QString m = UltimoMensaje();
    EXPECT_FALSE(m.contains(QString::fromUtf8("éxito")));
    EXPECT_TRUE(m.contains("FC 0001-00000102 A")) << m.toStdString();
    EXPECT_FALSE(m.contains("FC 0001-00000101 A"));
    EXPECT_TRUE(m.contains("Se grabaron 2 cobranzas"));
    EXPECT_TRUE(log.contains(QString("NO GRABADO FC 0001-00000102 A: ") + r.recibos[1].error.descripcion));
}

// A number the book would give that is already taken (a control row left
// by another program, entry lines of the receipt type) is passed over; the
// book ends past the number used.
TEST_P(GrabacionCobranzasTest, ElNumeroYaTomadoSeSalta) {
    c().Ejecutar("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('CBCT', '0001', '00000001', 'X')");
    c().Ejecutar("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('CBCT', '0001', '00000002', 'X')");
    const auto r = Grabar({Doc("FC", "00000101", "A", "1120100001", "100"), Doc("FC", "00000103", "A", "1120100003", "300")});
    ASSERT_EQ(r.Grabados(), 2) << r.recibos.value(0).error.descripcion.toStdString();
    EXPECT_EQ(r.recibos[0].numero, "00000003");
    EXPECT_EQ(r.recibos[1].numero, "00000004");
    EXPECT_EQ(UltimoLibro("CBCT").toInt(), 5);
    EXPECT_EQ(Filas("V_MV_CTROL_CPTE", "TC = 'CBCT'"), 4);
    EXPECT_EQ(RecibosIncompletos(c()), 0);
}

// A commit that fails is a failure: nothing of the receipt stays, the book
// is not advanced, and the error row names the commit.
TEST_P(GrabacionCobranzasTest, UnCommitFallidoNoAvanzaElTalonario) {
    QSqlQuery q(c().Base());
    ASSERT_TRUE(q.exec("CREATE TABLE AUX_PADRE (ID INTEGER PRIMARY KEY)"));
    ASSERT_TRUE(q.exec("CREATE TABLE AUX_HIJO (ID INTEGER REFERENCES AUX_PADRE (ID) DEFERRABLE INITIALLY DEFERRED)"));
    if (GetParam() == Motor::SQLite) {
        ASSERT_TRUE(q.exec("CREATE TRIGGER TR_PRUEBA AFTER INSERT ON V_MV_CPTE WHEN NEW.CUENTA = '1120100003' "
                           "BEGIN INSERT INTO AUX_HIJO (ID) VALUES (99); END"));
    } else {
        ASSERT_TRUE(q.exec("CREATE FUNCTION F_PRUEBA() RETURNS trigger AS $$ BEGIN INSERT INTO AUX_HIJO (ID) "
                           "VALUES (99); RETURN NEW; END $$ LANGUAGE plpgsql"));
        ASSERT_TRUE(q.exec("CREATE TRIGGER TR_PRUEBA AFTER INSERT ON V_MV_CPTE FOR EACH ROW WHEN "
                           "(NEW.CUENTA = '1120100003') EXECUTE FUNCTION F_PRUEBA()"));
    }
    const auto r = Grabar({Doc("FC", "00000103", "A", "1120100003", "300")});
    ASSERT_EQ(r.recibos.size(), 1);
    EXPECT_FALSE(r.recibos[0].grabado);
    EXPECT_EQ(r.recibos[0].sentencia, "COMMIT TRANSACTION");
    EXPECT_EQ(c().Escalar("SELECT sql FROM AUX_ERR").toString(), "COMMIT TRANSACTION");
    EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT'"), 0);
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CBCT'"), 0);
    EXPECT_EQ(Filas("V_MV_CTROL_CPTE", "TC = 'CBCT'"), 0);
    EXPECT_EQ(UltimoLibro("CBCT").toInt(), 1);
    EXPECT_FALSE(UltimoMensaje().contains(QString::fromUtf8("éxito")));
    EXPECT_FALSE(c().EnTransaccion());
}

TEST_P(GrabacionCobranzasTest, SinCuentaDelDocumentoNoHayAsientoDeUnRenglon) {
    auto sinCuenta = Doc("FC", "00000101", "A", "1120100001", "100");
    sinCuenta.cuenta = "  ";
    const auto r = Grabar({sinCuenta, Doc("FC", "00000103", "A", "1120100003", "300")});
    ASSERT_EQ(r.recibos.size(), 2);
    EXPECT_FALSE(r.recibos[0].grabado);
    EXPECT_TRUE(r.recibos[1].grabado);
    EXPECT_EQ(r.recibos[1].numero, "00000001");
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CBCT'"), 2);
    EXPECT_EQ(AsientosDesbalanceados(c()), 0);
    EXPECT_TRUE(UltimoMensaje().contains("FC 0001-00000101 A"));
    // An account missing from the chart likewise: that document alone.
    c().Ejecutar("DELETE FROM MA_CUENTAS WHERE CODIGO = '1120100001'");
    const auto s = Grabar({Doc("FC", "00000101", "A", "1120100001", "100"), Doc("FC", "00000103", "A", "1120100003", "300")});
    ASSERT_EQ(s.recibos.size(), 2);
    EXPECT_FALSE(s.recibos[0].grabado);
    EXPECT_EQ(s.recibos[0].error.descripcion,
              QString::fromUtf8("La cuenta 1120100001 del comprobante no existe en el plan de cuentas: no se le imputa "
                                "la cobranza"));
    EXPECT_TRUE(s.recibos[1].grabado);
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CBCT' AND CUENTA = '1120100001'"), 0);
    EXPECT_EQ(AsientosDesbalanceados(c()), 0);
}

TEST_P(GrabacionCobranzasTest, SinTalonarioSeDetieneYDiceQueQuedo) {
    c().Ejecutar("DELETE FROM V_TA_CPTE WHERE CODIGO = 'CBCT'");
    const auto r = Grabar({Doc("FC", "00000101", "A", "1120100001", "100"),
                           Doc("FC", "00000103", "A", "1120100003", "300"), Doc("FC", "00000104", "A", "1120100009", "0")});
    EXPECT_EQ(r.estado, ResultadoGrabacion::Estado::SinNumeracion);
    EXPECT_EQ(r.sinIntentar.size(), 2) << "the document at zero is not one to save";
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CBCT'"), 0);
    ASSERT_EQ(dialogos->mostrados.size(), 2);
    EXPECT_EQ(dialogos->mostrados[0].texto,
              "Error en grabacion del Comprobante, no se ha encontrado el comprobante configurado");
    EXPECT_TRUE(dialogos->mostrados[1].texto.contains("FC 0001-00000103 A"));
}

// The receipts appear in the route load: line 1 of the salesman and date,
// with the customer's account and the sign of a collection.
TEST_P(GrabacionCobranzasTest, LaCargaDelRepartoMuestraLosRecibos) {
    const auto r = Grabar({Doc("FC", "00000101", "A", "1120100001", "1000"), Doc("FP", "00000021", "X", "1120100005", "500")});
    ASSERT_EQ(r.Grabados(), 2);
    auto rs = c().AbrirRecordset("SELECT a.TC, a.CUENTA, a.IMPORTE, COALESCE(a.CABNOMBRE, m.DESCRIPCION) AS NOMBRE "
                                 "FROM MV_ASIENTOS a INNER JOIN MA_CUENTAS m ON a.CUENTA = m.CODIGO "
                                 "WHERE a.SECUENCIA = 1 AND a.TC IN ('CBCT', 'CBFP') AND a.IDVENDEDOR = ? "
                                 "AND a.FECHA = ? ORDER BY a.ID",
                                 {"   1", kDia});
    QStringList vistos;
    Moneda cobrado;
    for (; !rs->Fin(); rs->Siguiente()) {
        vistos << rs->Texto("TC") + " " + rs->Texto("CUENTA") + " " + rs->Texto("NOMBRE");
        cobrado -= rs->Importe("IMPORTE");
    }
    EXPECT_EQ(vistos, (QStringList{"CBCT 1120100001 ALMACEN LOS ANDES S.R.L.", "CBFP 1120100005 MARTINEZ JORGE ALBERTO"}));
    EXPECT_EQ(cobrado.Texto(2), "1500.00");
}

// Names and addresses with apostrophes are stored as they are, in the
// header and in the entry lines.
TEST_P(GrabacionCobranzasTest, LosApostrofesSeGuardanTalCual) {
    const QString nombre = QString::fromUtf8("PEÑA O'HIGGINS");
    c().Ejecutar("UPDATE VT_CLIENTES SET RAZON_SOCIAL = ?, CALLE = ?, LOCALIDAD = ? WHERE CODIGO = '1120100001'",
                 {nombre, "Av. O'Higgins", "Villa D'Agostino"});
    const auto r = Grabar({Doc("FC", "00000101", "A", "1120100001", "1000", "229900", "Cobro de O'Higgins")});
    ASSERT_EQ(r.Grabados(), 1) << r.recibos.value(0).error.descripcion.toStdString();
    auto h = c().AbrirRecordset("SELECT * FROM V_MV_CPTE WHERE TC = 'CBCT'");
    ASSERT_FALSE(h->Fin());
    EXPECT_EQ(h->Texto("NOMBRE"), nombre);
    EXPECT_TRUE(h->Texto("DOMICILIO").startsWith("Av. O'Higgins")) << h->Texto("DOMICILIO").toStdString();
    EXPECT_EQ(h->Texto("LOCALIDAD"), "Villa D'Agostino");
    EXPECT_EQ(h->Texto("COMENTARIOS"), "Cobro de O'Higgins");
    auto a = Renglones("CBCT", "00000001");
    for (; !a->Fin(); a->Siguiente()) {
        EXPECT_EQ(a->Texto("CABNOMBRE"), nombre);
        EXPECT_EQ(a->Texto("DETALLE"), "Cobro de O'Higgins");
    }
}

// A salesman that is no salesman code never reaches the database (on
// PostgreSQL it was the raw "value too long" error).
TEST_P(GrabacionCobranzasTest, UnVendedorQueNoEsCodigoSeRechazaAntesDeEscribir) {
    for (const QString& vendedor : {QString(300, '9'), QString("1' OR '1'='1")}) {
        SCOPED_TRACE(vendedor.left(20).toStdString());
        DatosGrabacion d = Datos();
        d.vendedor = vendedor;
        dialogos->mostrados.clear();
        const auto r = Grabar({Doc("FC", "00000101", "A", "1120100001", "100")}, d);
        EXPECT_EQ(r.estado, ResultadoGrabacion::Estado::VendedorInvalido);
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_TRUE(UltimoMensaje().startsWith("El codigo de vendedor no es valido")) << UltimoMensaje().toStdString();
    }
    EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT'"), 0);
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CBCT'"), 0);
    EXPECT_EQ(UltimoLibro("CBCT").toInt(), 1);
}

// The balance shown when the route was loaded is stale once another station
// collected the document. The application takes the balance read under the
// document's lock; the rest of a receipt stays an advance only when the
// operator was shown it would: collected against a balance that has fallen
// since, the receipt is refused, told, and nothing of it is written.
TEST_P(GrabacionCobranzasTest, LaAplicacionTomaElSaldoDelMomento) {
    ASSERT_EQ(Grabar({Doc("FC", "00000101", "A", "1120100001", "200000", "229900")}).Grabados(), 1);
    auto aplicado = [&](const char* numero) {
        return Moneda::DesdeVariant(
            c().Escalar("SELECT IMPORTE FROM MV_APLICACION WHERE TC = 'CBCT' AND NUMERO = ?", {QString(numero)}));
    };
    const int recibos = Filas("V_MV_CPTE", "TC = 'CBCT'");
    const int libro = UltimoLibro("CBCT").toInt();
    struct Caso {
        QString cobrado, saldoEnPantalla, ahora; // the balance read under the lock
    };
    // A second station with the balance it read before that save, and a
    // collection on the paid document shown with its old balance.
    for (const Caso& k : {Caso{"229900", "229900", "29.900,00"}, Caso{"30000", "229900", "29.900,00"},
                          Caso{"29901", "29901", "29.900,00"}}) {
        SCOPED_TRACE(k.cobrado.toStdString());
        const auto r = Grabar({Doc("FC", "00000101", "A", "1120100001", k.cobrado, k.saldoEnPantalla)});
        ASSERT_EQ(r.recibos.size(), 1);
        EXPECT_FALSE(r.recibos[0].grabado);
        EXPECT_TRUE(r.recibos[0].saldoCambiado);
        EXPECT_EQ(r.recibos[0].saldoActual, Moneda::DesdeEntero(29900));
        EXPECT_TRUE(r.HayError());
        EXPECT_TRUE(UltimoMensaje().contains("FC 0001-00000101 A")) << UltimoMensaje().toStdString();
        EXPECT_TRUE(UltimoMensaje().contains(QString::fromUtf8("su saldo bajó a ") + k.ahora)) << UltimoMensaje().toStdString();
        EXPECT_TRUE(UltimoMensaje().contains("Comprobantes ya cobrados por otra cobranza: 1; se desmarcaron."));
        EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT'"), recibos);
        EXPECT_EQ(UltimoLibro("CBCT").toInt(), libro) << "nothing taken";
    }
    EXPECT_EQ(Filas("AUX_ERR"), 0) << "a refusal, not a failure of the database";

    // A collection that still fits the balance left is made, whatever the
    // screen showed.
    const auto q = Grabar({Doc("FC", "00000101", "A", "1120100001", "20000", "229900")});
    ASSERT_EQ(q.Grabados(), 1);
    EXPECT_EQ(aplicado("00000002"), Moneda::DesdeEntero(20000));
    // Shown the balance left, what is collected above it is an advance.
    const auto r = Grabar({Doc("FC", "00000101", "A", "1120100001", "30000")});
    ASSERT_EQ(r.Grabados(), 1);
    EXPECT_EQ(r.recibos[0].aplicado, Moneda::DesdeEntero(9900));
    EXPECT_EQ(aplicado("00000003"), Moneda::DesdeEntero(9900));
    EXPECT_EQ(c().Escalar("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'CBCT' AND NUMERO = '00000003'").toString().toDouble(),
              30000)
        << "the receipt keeps the amount collected";

    // Fully paid now. Shown with its old balance it is not collected again;
    // shown paid, what is collected on it is all advance.
    const auto u = Grabar({Doc("FC", "00000101", "A", "1120100001", "500", "229900")});
    ASSERT_EQ(u.recibos.size(), 1);
    EXPECT_TRUE(u.recibos[0].saldoCambiado);
    EXPECT_TRUE(u.recibos[0].saldoActual.EsCero());
    EXPECT_TRUE(UltimoMensaje().contains("ya no tiene saldo (en pantalla 229.900,00)")) << UltimoMensaje().toStdString();
    const auto t = Grabar({Doc("FC", "00000101", "A", "1120100001", "500")});
    ASSERT_EQ(t.Grabados(), 1);
    EXPECT_TRUE(aplicado("00000004").EsCero());
    EXPECT_EQ(c().Escalar("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TCO_ORIGEN = 'FC' AND NUMERO_ORIGEN = '00000101' "
                          "AND TC <> 'VJ'")
                  .toString()
                  .toDouble(),
              229900);
    EXPECT_EQ(RecibosIncompletos(c()), 0);
    EXPECT_EQ(AsientosDesbalanceados(c()), 0);
}
