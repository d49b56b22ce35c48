// A payment in a foreign currency is made now: the currency dialog offers the
// rate recorded today, not the one in force at the day's midnight.

#include "ayuda_cierre.h"
#include "frmcotiz.h"
#include "scripts_bd.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class CotizacionDelPago : public CierreBase {};
RENDALIA_EN_AMBOS_MOTORES(CotizacionDelPago);

TEST_P(CotizacionDelPago, ElDialogoOfreceLaCotizacionDeAhora) {
    MediosBasicos();
    Cuenta("1110500001", "US", "Dolares", "EF", QVariant(), "2");
    c().Ejecutar("INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION) VALUES ('   1', 'PESOS'), ('   2', 'DOLARES')");
    // Yesterday's rate at 10:00 and today's, recorded a second after midnight.
    QDateTime ahora = FechaServidor();
    if (ahora.time() < QTime(0, 0, 2)) {
        QTest::qWait(2500);
        ahora = FechaServidor();
    }
    const QDate hoy = ahora.date();
    c().Ejecutar("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2) VALUES (?, 100), (?, 200)",
                 {QDateTime(hoy.addDays(-1), QTime(10, 0)), QDateTime(hoy, QTime(0, 0, 1))});
    CierreMemoria m;
    m.d.pNoHabilitarMediosDePago = true;
    m.d.Cargar();
    m.g.Row = 1;
    QString ofrecida;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<FrmCotiz*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        ofrecida = d->TxtCotiz->text();
        d->TxtCantidad->setText("10");
        d->CmdOK->click();
    });
    m.d.TextPropiedades("txtEdit2", 0);
    m.v.PonerTexto("txtEdit2", "US");
    m.g.SetTextMatrix(1, 0, "US");
    m.d.CampoValida("txtEdit2");
    // Past midnight since, today's rate is still the latest recorded.
    EXPECT_EQ(ofrecida, "200");
    EXPECT_EQ(m.g.TextMatrix(1, 17), "200");
    EXPECT_EQ(Utilidades::TextoAMoneda(m.g.TextMatrix(1, 7)), M("2000"));
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}
