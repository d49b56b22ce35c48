// Validation of typed fields: the totals tab's ranges and messages, and the
// payment cells with their look-ups of accounts, banks and cheques.

#include "ayuda_cierre.h"
#include "cheques.h"
#include "recordset.h"

namespace {

// One row of the table in CamposDeTotales. The message is compared whole, so rewording a message
// in the dialog means changing its row here.
struct CasoCampo {
    const char* campo;
    const char* texto;
    const char* mensaje; // "" when accepted
};

} // namespace

// Each test builds its own dialog, loads it, puts text in a field and calls the validation. The
// refusal shows in two places, CampoInvalido of the dialog and the messages collected in dialogos,
// and the tests check both.
class ValidacionCampos : public CierreBase {
protected:
    // A sale whose dialog is loaded on the totals tab.
    void Cargar(CierreMemoria& m) {
        // The amounts are set before the load, which works out the total from them: 1000 net plus
        // 210 of VAT gives the 1210 that the discount test relies on.
        m.d.pParcial = M("1000");
        m.d.pNetoGravado = M("1000");
        // No amount is given for articles, which is why the table below sees the discount on
        // articles refused for an amount of 0.00.
        m.d.pServiciosSinIVA = M("1000");
        m.d.pNoHabilitarMediosDePago = true;
        m.d.Cargar();
    }
    // With no message shown it gives an empty string, which compares equal to the "" of an
    // accepted case and avoids calling last() on an empty list.
    QString UltimoMensaje() const { return dialogos->mostrados.isEmpty() ? QString() : dialogos->mostrados.last().texto; }
};
RENDALIA_EN_AMBOS_MOTORES(ValidacionCampos);

TEST_P(ValidacionCampos, CamposDeTotales) {
    // The session's limit is what separates 10, accepted, from 10.01, refused. A discount of
    // exactly 100 is accepted in spite of the limit, while 101 fails the range check with another
    // message.
    gSesion().maxDto = Moneda::DesdeEntero(10);
    // Text that is not a number gets the range message in the rate fields, but a message about
    // numbers in ImporteIVA, PorcentDescuento and TOTAL. An empty ImpDescuento passes, and
    // SubTOTAL takes any text tried here.
    const QList<CasoCampo> casos{
        {"AlicIva", "100", ""},
        {"AlicIva", "0", ""},
        {"AlicIva", "100.01", "La Alicuota de Iva debe ser mayor a cero y menor o igual a 100"},
        {"AlicIva", "-1", "La Alicuota de Iva debe ser mayor a cero y menor o igual a 100"},
        {"AlicIVA2", "100,5", "La Alicuota de Iva debe ser mayor a cero y menor o igual a 100"},
        {"AlicIva", "abc", "La Alicuota de Iva debe ser mayor a cero y menor o igual a 100"},
        {"AlicIva", "1e3", "La Alicuota de Iva debe ser mayor a cero y menor o igual a 100"},
        {"ImporteIVA", "abc", "El campo debe ser numerico!!!"},
        {"PorcentDescuento", "x", "El Campo debe ser numerico"},
        {"PorcentDescuento", "101", "El Porcentaje debe ser >= 0 y <= 100"},
        {"PorcentDescuento", "10", ""},
        {"PorcentDescuento", "10.01", "* No se puede ingresar un descuento mayor al  10 %"},
        {"PorcentDescuento", "100", ""},
        {"PorcentDescuento2", "5", "No puede descontar Articulos porque el Importe es 0.00"},
        {"PorcentDescuento1", "5", ""},
        {"TOTAL", "abc", "Debe Ingresar un valor numérico."},
        {"ImpDescuento", "", ""},
        {"SubTOTAL", "cualquier cosa", ""},
    };
    for (const CasoCampo& caso : casos) {
        SCOPED_TRACE(std::string(caso.campo) + " = " + caso.texto);
        // A new dialog for each case keeps a refusal or a stored discount from carrying over into
        // the next one.
        CierreMemoria m;
        Cargar(m);
        // The list of messages belongs to the fixture and outlives the dialog, so without this an
        // accepted case would find the message of the case before it.
        dialogos->mostrados.clear();
        m.v.PonerTexto(caso.campo, QString::fromUtf8(caso.texto));
        m.d.CampoValida(caso.campo);
        const QString mensaje = QString::fromUtf8(caso.mensaje);
        EXPECT_EQ(m.d.CampoInvalido(), !mensaje.isEmpty());
        EXPECT_EQ(UltimoMensaje(), mensaje);
        // The title is read only after a refusal, because an accepted case leaves the list empty
        // and last() needs an element.
        if (!mensaje.isEmpty()) {
            EXPECT_EQ(dialogos->mostrados.last().titulo, "Aviso al operador!!");
        }
    }
}

// The refusal also undoes the entry: the 5 typed is replaced by zero in the box, and pDescuento3
// stays at zero, so no later calculation can pick it up.
TEST_P(ValidacionCampos, DescuentoDeSolapaSinImporteQuedaEnCero) {
    CierreMemoria m;
    Cargar(m);
    m.v.PonerTexto("PorcentDescuento3", "5");
    m.d.CampoValida("PorcentDescuento3");
    EXPECT_TRUE(m.d.CampoInvalido());
    EXPECT_EQ(Utilidades::TextoAMoneda(m.v.Texto("PorcentDescuento3")), M("0"));
    EXPECT_EQ(m.d.pDescuento3, 0.0);
}

// A typed discount amount against a zero total is refused with a message,
// not a division fault, and nothing is stored.
TEST_P(ValidacionCampos, ImporteDeDescuentoConTotalCero) {
    CierreMemoria m;
    // The fixture's Cargar is not used because it would load 1000; with no amounts set the total
    // comes out as zero, which the assertion below confirms before the discount is tried.
    m.d.pNoHabilitarMediosDePago = true;
    m.d.Cargar();
    ASSERT_TRUE(m.d.pTotal.EsCero());
    m.v.PonerTexto("ImpDescuento", "50");
    m.d.CampoValida("ImpDescuento");
    EXPECT_TRUE(m.d.CampoInvalido());
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains("TOTAL es cero"));
    EXPECT_EQ(m.d.pDescuento, 0.0);
}

TEST_P(ValidacionCampos, ImporteDeDescuentoPasaAPorcentaje) {
    CierreMemoria m;
    Cargar(m);
    // The total is 1210, so 121 is 121 / 1210 = 10 %. Applied to the net of 1000, that leaves the
    // 900 checked at the end.
    m.v.PonerTexto("ImpDescuento", L("121.00"));
    m.d.CampoValida("ImpDescuento");
    EXPECT_FALSE(m.d.CampoInvalido());
    EXPECT_EQ(m.d.pDescuento, 10.0);
    EXPECT_EQ(Utilidades::TextoAMoneda(m.v.Texto("NetoGravado")), M("900"));
}

TEST_P(ValidacionCampos, TotalTipeadoDaElNetoGravado) {
    CierreMemoria m;
    Cargar(m);
    m.v.Bloquear("TOTAL", false);
    m.v.PonerTexto("TOTAL", "605");
    // Enter goes through the key handler, which both validates the field and recalculates the net.
    // The VAT already worked out is subtracted as it stands: 605 - 210 = 395, not the 500 that
    // dividing by 1.21 would give.
    m.d.txtFields_KeyDown(CierreTotales::IndiceCampo("TOTAL"), 13);
    EXPECT_EQ(Utilidades::TextoAMoneda(m.v.Texto("NetoGravado")), M("395")) << "605 - 210 of VAT";
    // A total that reads two ways is asked about; the net is not read from it.
    m.v.PonerTexto("TOTAL", "1.210");
    m.d.txtFields_KeyDown(CierreTotales::IndiceCampo("TOTAL"), 13);
    EXPECT_TRUE(m.d.CampoInvalido());
    // Either reading would have moved the net: 1210 would give 1000, and 1.21 would give a
    // negative figure. The 395 left by the first Enter shows that neither was used.
    EXPECT_EQ(Utilidades::TextoAMoneda(m.v.Texto("NetoGravado")), M("395"));
}

// ---------------------------------------------------------------------------

class ValidacionPagos : public CierreBase {
protected:
    // A skip or a fatal failure in the base SetUp returns only from that function, so it is
    // checked here before the connection is used.
    void SetUp() override {
        CierreBase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        MediosBasicos();
        // The bank code is stored padded on the left to four characters, while the tests type "7";
        // the look-up has to match the two.
        c().Ejecutar("INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES ('   7', 'Banco Siete')");
    }
    // A loaded sale; the payment row being edited is row 1.
    void Cargar(CierreMemoria& m, bool proveedor = false) {
        m.d.pParcial = M("1000");
        m.d.pNetoGravado = M("1000");
        m.d.pEsProveedores = proveedor;
        // The voucher date is the lower limit for a cheque's due date in TablaDeCeldas.
        m.d.pFechaCpte = "15/03/2024";
        m.d.Cargar();
        m.g.Row = 1;
    }
    // Validates text in the grid editor as the column's cell.
    bool Validar(CierreMemoria& m, int columna, const QString& texto) {
        // CampoValida receives only the editor's name, so the editor has to be set up for the
        // column first; otherwise the text would not be judged by that cell's rules.
        m.d.TextPropiedades("txtEdit2", columna);
        m.v.PonerTexto("txtEdit2", texto);
        // An amount is not copied to the grid here, so a value found in column 7 afterwards was
        // written by the validation itself.
        if (columna != 7) m.g.SetTextMatrix(m.g.Row, columna, texto);
        // Cleared just before validating, so that Mensaje reports this call and nothing left by
        // loading or by an earlier check.
        dialogos->mostrados.clear();
        m.d.CampoValida("txtEdit2");
        return !m.d.CampoInvalido();
    }
    QString Mensaje() const { return dialogos->mostrados.isEmpty() ? QString() : dialogos->mostrados.last().texto; }
};
RENDALIA_EN_AMBOS_MOTORES(ValidacionPagos);

TEST_P(ValidacionPagos, TablaDeCeldas) {
    struct Caso {
        const char* codigo;
        int columna;
        const char* texto;
        const char* mensaje;
    };
    // The payment code decides the rule of a cell: an empty number passes for EF and is refused
    // for CH. A due date equal to the voucher date passes and the day before does not. A negative
    // amount is valid, since change is kept as a negative cash line, but the minus sign may appear
    // only once and in front.
    const QList<Caso> casos{
        {"EF", 8, "48", ""},
        {"EF", 8, "168", ""},
        {"EF", 8, "36", "Campo Clearing: Valor incorrecto"},
        {"EF", 8, "x", "Campo Clearing: Se requiere un valor numerico"},
        {"CH", 5, "12A", "Numero Comprobante: Se requiere un valor numerico"},
        {"CH", 5, "", "Numero Comprobante: Se requiere un valor"},
        {"EF", 5, "", ""},
        {"CH", 2, "99", "Codigo de Banco Inexistente!!1"},
        {"CH", 2, "7", ""},
        {"CH", 2, "", "Codigo de Banco: Se requiere un valor"},
        {"CH", 6, "15/03/2024", ""},
        {"CH", 6, "14/03/2024", "Campo Vencimiento: La fecha no puede ser menor a la fecha del Comprobante (15/03/2024)"},
        {"CH", 6, "31/02/2024", "Campo Vencimiento: Se requiere una Fecha"},
        {"CH", 6, "", "Campo Vencimiento: Se requiere una Fecha"},
        {"EF", 7, "", "Debe informar el Importe"},
        {"EF", 7, "abc", "Campo Importe: Se requiere un valor numerico"},
        {"EF", 7, "-50", ""},
        {"EF", 7, "5-0", "Campo Importe: Se requiere un valor numerico"},
        {"EF", 7, "--5", "Campo Importe: Se requiere un valor numerico"},
        {"EF", 4, "cualquiera", ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(QString("%1 col %2 '%3'").arg(caso.codigo).arg(caso.columna).arg(caso.texto).toStdString());
        CierreMemoria m;
        Cargar(m);
        // The code goes in padded to four characters, as the grid may hold it, and the validation
        // must still recognise it.
        m.g.SetTextMatrix(1, 0, QString("  ") + caso.codigo);
        const QString mensaje = QString::fromUtf8(caso.mensaje);
        EXPECT_EQ(Validar(m, caso.columna, QString::fromUtf8(caso.texto)), mensaje.isEmpty());
        EXPECT_EQ(Mensaje(), mensaje);
    }
}

// An empty clearing is valid either way, but it is filled with 48 only when the row has a bank in
// column 2; without one the cell stays empty.
TEST_P(ValidacionPagos, ClearingVacioConBancoEs48) {
    CierreMemoria m;
    Cargar(m);
    m.g.SetTextMatrix(1, 0, "  CH");
    m.g.SetTextMatrix(1, 2, "7");
    EXPECT_TRUE(Validar(m, 8, ""));
    EXPECT_EQ(m.g.TextMatrix(1, 8), "48");
    m.g.SetTextMatrix(1, 2, "");
    m.g.SetTextMatrix(1, 8, "");
    EXPECT_TRUE(Validar(m, 8, ""));
    EXPECT_EQ(m.g.TextMatrix(1, 8), "");
}

TEST_P(ValidacionPagos, CodigoDeMedioDePago) {
    CierreMemoria m;
    Cargar(m);
    EXPECT_FALSE(Validar(m, 0, "ZZ"));
    // Only the start is compared, because the list that follows is built from the accounts that
    // have a payment code.
    EXPECT_TRUE(Mensaje().startsWith("Tipo de Movimiento Incorrecto!!!\r\rPosibles Valores:\r"));
    EXPECT_TRUE(Mensaje().contains("EF: Efectivo")) << Mensaje().toStdString();
    EXPECT_FALSE(Validar(m, 0, ""));
    EXPECT_TRUE(Mensaje().startsWith("Debe informar el Medio de Pago\r"));
    EXPECT_TRUE(Validar(m, 0, "EF"));
    EXPECT_EQ(m.g.TextMatrix(1, 1), "Efectivo");
    EXPECT_EQ(m.g.TextMatrix(1, 15), "EF");
    EXPECT_EQ(m.g.TextMatrix(1, 17), "1");
    // An account the user's group may not use.
    c().Ejecutar("INSERT INTO MA_CUENTAS_USUARIOS (GRUPOUSER, CUENTA) VALUES ('CAJERO', '1110200001')");
    // The same code was accepted a moment ago in this dialog, so the permission is read again at
    // each validation. A row in MA_CUENTAS_USUARIOS bars the group from the account; it does not
    // grant access.
    EXPECT_FALSE(Validar(m, 0, "EF"));
    EXPECT_EQ(Mensaje(), "No esta Autorizado para utilizar este Medio de Pago");
}

TEST_P(ValidacionPagos, SinMediosDePagoDefinidos) {
    // With no account carrying a payment code there are no possible values to list, so a wrong
    // code gets this message instead of the usual one.
    c().Ejecutar("UPDATE MA_CUENTAS SET MEDIODEPAGO = NULL");
    CierreMemoria m;
    Cargar(m);
    EXPECT_FALSE(Validar(m, 0, "ZZ"));
    EXPECT_EQ(Mensaje(), "No se ha definido las cuentas a utilizar para medios de Pago");
}

TEST_P(ValidacionPagos, TarjetaDuranteLaAceptacionCompletaUnos) {
    CierreMemoria m;
    Cargar(m);
    // Filled beforehand to show that the completion touches only empty card cells: the 3 survives
    // while columns 9, 10, 12 and 13 become 1.
    m.g.SetTextMatrix(1, 11, "3");
    m.d.mAceptando = true;
    EXPECT_TRUE(Validar(m, 0, "TJ"));
    for (int col : {9, 10, 12, 13}) EXPECT_EQ(m.g.TextMatrix(1, col), "1") << col;
    EXPECT_EQ(m.g.TextMatrix(1, 11), "3");
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

// Entering the amount of a card row completes the card cells too, here without mAceptando: the
// 4545 already in column 9 stays and the four empty cells get a 1.
TEST_P(ValidacionPagos, ImporteDeTarjetaSinPedirDatos) {
    CierreMemoria m;
    Cargar(m);
    m.g.SetTextMatrix(1, 0, "  TJ");
    m.g.SetTextMatrix(1, 9, "4545");
    EXPECT_TRUE(Validar(m, 7, "500"));
    EXPECT_EQ(m.g.TextMatrix(1, 7), "500");
    const QStringList datos{m.g.TextMatrix(1, 9), m.g.TextMatrix(1, 10), m.g.TextMatrix(1, 11), m.g.TextMatrix(1, 12),
                            m.g.TextMatrix(1, 13)};
    EXPECT_EQ(datos, (QStringList{"4545", "1", "1", "1", "1"}));
}

// Bank, series and number are compared apart: bank 1, series 23, number 4
// is not bank 12, series 3, number 4.
TEST_P(ValidacionPagos, ChequeDuplicadoComparaLasTresPartes) {
    CierreMemoria m;
    Cargar(m);
    // Row 0 is the heading. Cheques go in rows 1 and 3, and row 2 is left empty as the current
    // one, so that both are compared.
    m.g.SetRows(4);
    auto fila = [&](int f, const char* banco, const char* serie, const char* numero) {
        m.g.SetTextMatrix(f, 0, "  CH");
        m.g.SetTextMatrix(f, 2, banco);
        m.g.SetTextMatrix(f, 4, serie);
        m.g.SetTextMatrix(f, 5, numero);
    };
    fila(1, "12", "3", "4");
    fila(3, "011", "A", "123");
    m.g.Row = 2;
    int n = -1;
    // Joined together, both cheques would read "1234", so a comparison of the joined text would
    // report a false duplicate. The -1 checked next shows that n is left alone when nothing
    // matches.
    EXPECT_FALSE(m.d.PagoCpteMPDuplicado("CH", "1", "23", "4", n));
    EXPECT_EQ(n, -1);
    EXPECT_TRUE(m.d.PagoCpteMPDuplicado("CH", "12", "3", "4", n));
    EXPECT_EQ(n, 1);
    // The series matches regardless of case: "a" finds the "A" of row 3.
    EXPECT_TRUE(m.d.PagoCpteMPDuplicado("CH", "011", "a", "123", n));
    EXPECT_EQ(n, 3);
    m.g.Row = 3;
    // Reset because n still holds the 3 of the previous match.
    n = -1;
    EXPECT_FALSE(m.d.PagoCpteMPDuplicado("CH", "011", "A", "123", n)) << "the current row is not compared";
}

// Two portfolio cheques of one bank and number: the row takes the first
// loaded, the one the portfolio check stands on, whatever order the engine
// keeps its rows in (an update moves a row to the end of the table).
TEST_P(ValidacionPagos, ChequesDeUnMismoNumeroLaFilaTomaElPrimero) {
    c().Ejecutar("INSERT INTO V_CHEQUESENCARTERA (IDBANCO, NROCOMPROBANTEBANCARIO, IMPORTE, FECHAVENCIMIENTO, CLEARING, "
                 "CUENTA) VALUES ('   7', '12-345', 300, '2024-04-01', 48, '1110200001')");
    c().Ejecutar("INSERT INTO V_CHEQUESENCARTERA (IDBANCO, NROCOMPROBANTEBANCARIO, IMPORTE, FECHAVENCIMIENTO, CLEARING, "
                 "CUENTA) VALUES ('   7', '12-345', 100, '2024-05-01', 24, '1110200001')");
    c().Ejecutar("UPDATE V_CHEQUESENCARTERA SET CLEARING = 72 WHERE IMPORTE = 300");
    std::unique_ptr<Recordset> cartera;
    // The zero amount passed does not narrow the search: the cheque of 300 is found all the same.
    ASSERT_TRUE(ast::ExisteChequeEnCartera("7", "12-345", cartera, Moneda()));
    EXPECT_EQ(cartera->Importe("IMPORTE"), M("300"));
    CierreMemoria m;
    Cargar(m, true);
    m.g.Row = 1;
    m.d.AgregaCheque("7", "12-345");
    EXPECT_EQ(Utilidades::TextoAMoneda(m.g.TextMatrix(1, 7)), M("300"));
    EXPECT_EQ(m.g.TextMatrix(1, 6), "01/04/2024");
    // The 72 comes from the update, so the row took the current data of the first cheque loaded,
    // not the 24 of the second.
    EXPECT_EQ(m.g.TextMatrix(1, 8), "72");
}

TEST_P(ValidacionPagos, ChequeDeCarteraRepetidoQuedaEnLaFilaNueva) {
    c().Ejecutar("INSERT INTO V_CHEQUESENCARTERA (IDBANCO, NROCOMPROBANTEBANCARIO, IMPORTE, FECHAVENCIMIENTO, CLEARING, "
                 "CUENTA) VALUES ('   7', '12-345', 250, '2024-04-01', 48, '1110200001')");
    CierreMemoria m;
    Cargar(m, true);
    m.g.Row = 1;
    // The portfolio keeps series and number in one text, "12-345"; the row receives them apart, 12
    // in column 4 and 345 in column 5, with the bank's name looked up for column 3.
    m.d.AgregaCheque("7", "12-345");
    EXPECT_EQ(QStringList({m.g.TextMatrix(1, 2), m.g.TextMatrix(1, 4), m.g.TextMatrix(1, 5), m.g.TextMatrix(1, 3)}),
              QStringList({"7", "12", "345", "Banco Siete"}));
    EXPECT_EQ(m.g.TextMatrix(1, 0), "CH");
    EXPECT_EQ(m.g.TextMatrix(1, 6), "01/04/2024");
    EXPECT_EQ(Utilidades::TextoAMoneda(m.g.TextMatrix(1, 7)), M("250"));
    ASSERT_EQ(m.g.Rows(), 3);
    m.g.Row = 2;
    // The cheque is loaded in row 2 and the earlier copy in row 1 is removed, so the new one moves
    // up to row 1. The count is still 3 because an empty row follows it again.
    m.d.AgregaCheque("7", "12-345");
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, "El Cheque Informado Ya fue Cargado en la Fila 1");
    EXPECT_EQ(m.g.TextMatrix(1, 5), "345") << "the new row keeps the cheque";
    EXPECT_EQ(m.g.Rows(), 3) << "the other row was removed";
    // Typed on a supplier payment: one not in the portfolio is refused.
    m.g.Row = 2;
    // The number is looked up together with the bank and series of its row, so both cells are
    // filled before column 5 is validated; bank 7 has 12-345 but no 12-999.
    m.g.SetTextMatrix(2, 0, "  CH");
    m.g.SetTextMatrix(2, 2, "7");
    m.g.SetTextMatrix(2, 4, "12");
    EXPECT_FALSE(Validar(m, 5, "999"));
    EXPECT_EQ(Mensaje(), "El Cheque Informado es Inexistente!!");
}
