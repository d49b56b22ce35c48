// The card dialog's typed amount, through its window: read as the program
// writes amounts ("1.000" asked, never taken as 1,00), the box showing the
// amount it takes, which is what its opener reads.

#include "ayuda_cierre.h"
#include "frm_cuotas.h"
#include "importe_tecleado.h"
#include "operador.h"

#include <QApplication>
#include <QLineEdit>

namespace {

class TecleoTarjeta : public CierreBase {
protected:
    // The box's text replaced by what the operator types, then Return.
    static void Teclear(QLineEdit* caja, const QString& texto) {
        ClicEnVentana(caja);
        TeclaEnVentana(caja, Qt::Key_A, Qt::ControlModifier);
        TeclaEnVentana(caja, Qt::Key_Backspace);
        EscribirEnVentana(caja, texto);
        TeclaEnVentana(caja, Qt::Key_Return);
    }
};
RENDALIA_EN_AMBOS_MOTORES(TecleoTarjeta);

} // namespace

// A payment of 1.000 in 3 instalments (10 % surcharge): amounts typed in
// "IMPORTE A PAGAR", each left with Return, then F2.
TEST_P(TecleoTarjeta, ImporteAPagarTecleadoEnLaVentana) {
    c().Ejecutar("INSERT INTO TA_MONEDAS_BILLETE (CUENTA, DENOMINACION, RECARGO) VALUES ('1110300001', 1, 0), "
                 "('1110300001', 3, 10)");
    FrmCuotas f;
    f.pCuenta = "1110300001";
    f.pTotalTjt = M("1000");
    f.Cargar();
    f.show();
    QApplication::setActiveWindow(&f);
    ActivarVentana(&f);
    Teclear(f.Campo("CUOTAS"), "3");
    ASSERT_FALSE(f.ErrorValidacion());
    EXPECT_EQ(Utilidades::TextoAMoneda(f.Texto("IMPORTE")), M("1100"));
    const struct {
        const char* tecleado;
        const char* tomado; // null: refused with a message holding `mensaje`
        QString mensaje;
    } casos[] = {
        {"1.000", nullptr, QString::fromUtf8("¿cuál quiso decir?")},
        {"1,000.50", nullptr, QString::fromUtf8("¿cuál quiso decir?")},
        {"-5", nullptr, "Debe ingresar un valor mayor a cero!!!"},
        {"1.100,00", "1100", {}},
        {"600", "600", {}},
    };
    QLineEdit* importe = f.Campo("IMPORTE");
    for (const auto& k : casos) {
        SCOPED_TRACE(k.tecleado);
        dialogos->mostrados.clear();
        Teclear(importe, k.tecleado);
        if (!k.tomado) {
            EXPECT_TRUE(f.ErrorValidacion());
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_TRUE(dialogos->mostrados[0].texto.contains(k.mensaje)) << dialogos->mostrados[0].texto.toStdString();
            EXPECT_EQ(importe->text(), QString::fromUtf8(k.tecleado)) << "the text stays to correct";
            continue;
        }
        EXPECT_FALSE(f.ErrorValidacion());
        EXPECT_TRUE(dialogos->mostrados.isEmpty());
        // What the opener reads is what the box shows.
        EXPECT_EQ(Utilidades::TextoAMoneda(importe->text()), M(k.tomado));
        EXPECT_EQ(LeerImporteTecleado(importe->text(), ReglaImporte{}).importe, M(k.tomado));
    }
    TeclaEnVentana(importe, Qt::Key_F2);
    EXPECT_TRUE(f.pAceptar);
    EXPECT_EQ(Utilidades::TextoAMoneda(f.Texto("IMPORTE")), M("600"));
    EXPECT_EQ(f.pRecargoTjt, M("60"));
}
