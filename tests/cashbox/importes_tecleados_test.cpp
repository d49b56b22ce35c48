// Amounts typed in the cash box's boxes, through their windows: a text is
// read the way the program writes amounts ("48.400,00" is forty-eight
// thousand four hundred), one that reads two ways ("48.400") is asked
// about, a sign the box cannot hold is refused with a message, and what the
// box shows once left is what the save stores.

#include "entradas_caja.h"
#include "fixture_caja.h"
#include "frmbilletes.h"
#include "frmdatosliva.h"
#include "frmsalidacaja.h"
#include "importe_tecleado.h"
#include "operador.h"
#include "utilidades.h"

#include "cajas_reales.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <optional>
#include "qstring_gtest.h"

using namespace caja;

namespace {

const QString kAmbiguo = QString::fromUtf8("¿cuál quiso decir?");
const QString kNegativo = QString::fromUtf8("es un importe negativo");
const QString kFraccion = QString::fromUtf8("tiene más decimales de los que admite este importe (dos decimales)");
const QString kRango = QString::fromUtf8("fuera del rango admitido (hasta 9.999.999.999.999,99)");

class ImportesTecleadosCaja : public FixtureCaja {
protected:
    void TearDown() override {
        MostrarModal() = [](QDialog& d) { d.exec(); };
        FixtureCaja::TearDown();
    }
    // The box's text replaced by what the operator types, then Return.
    static void Teclear(QWidget* caja, const QString& texto) {
        ClicEnVentana(caja);
        TeclaEnVentana(caja, Qt::Key_A, Qt::ControlModifier);
        TeclaEnVentana(caja, Qt::Key_Backspace);
        EscribirEnVentana(caja, texto);
        TeclaEnVentana(caja, Qt::Key_Return);
    }
    // An expense of 121 on the purchases' account, which asks for the VAT
    // book: "Comprobantes" opens it, then the form is left.
    static void GastoConLibroDeIva(FrmSalidaCaja& f) {
        Mostrar(f);
        Teclear(f.Campo("Importe"), "121");
        // The operator passes through the account, which names it.
        ClicEnVentana(f.Campo("CuentaContra"));
        TeclaEnVentana(f.Campo("CuentaContra"), Qt::Key_Return);
        ClicEnVentana(f.CmdComprobantes);
        CorrerBucle(20);
        f.EjecutarAccion("SALIR");
    }
    static void Mostrar(QDialog& d) {
        d.setWindowModality(Qt::ApplicationModal);
        d.show();
        QApplication::setActiveWindow(&d);
        ActivarVentana(&d);
    }
    // Texts of the messages shown since `desde`.
    QStringList Mensajes(int desde) const {
        QStringList l;
        for (int i = desde; i < dialogos->mostrados.size(); ++i) l << dialogos->mostrados[i].texto;
        return l;
    }
    // The amount of the last expense saved (its first line) and how many lines there are.
    Moneda UltimoGasto() {
        auto rs = c().AbrirRecordset("SELECT IMPORTE FROM MV_ASIENTOS WHERE TC = 'CC' AND SECUENCIA = 1 "
                                     "ORDER BY \"NUMERO ASIENTO\" DESC LIMIT 1");
        return rs->Fin() ? Moneda() : rs->Importe("IMPORTE");
    }
    int LineasGasto() { return Filas("MV_ASIENTOS", "TC = 'CC'"); }
};
RENDALIA_EN_AMBOS_MOTORES(ImportesTecleadosCaja);

// A typed text, what the box shows once left and what the save keeps
// (null: refused with a message holding `mensaje`, nothing saved).
struct CasoTecleado {
    const char* tecleado;
    const char* mostrado;
    const char* guardado;
    QString mensaje = {};
};

} // namespace

// "+ Gasto": each text typed in "Importe", left with Return, then
// "Guardar" clicked.
TEST_P(ImportesTecleadosCaja, GastoGuardaLoQueMuestraLaCaja) {
    const CasoTecleado casos[] = {
        {"48.400,00", "48400,00", "48400"},
        {"48400", "48400,00", "48400"},
        {"48,40", "48,40", "48.40"},
        {"12.5", "12,50", "12.5"},
        {"1.234.567,5", "1234567,50", "1234567.5"},
        {"48.400", "48.400", nullptr, kAmbiguo},
        {"1.234.567", "1.234.567", nullptr, kAmbiguo},
        {"1,000.50", "1,000.50", nullptr, kAmbiguo},
        {"-5", "-5", nullptr, kNegativo},
        {"-48,40", "-48,40", nullptr, kNegativo},
        {"0,001", "0,001", nullptr, kFraccion},
        {"0,005", "0,005", nullptr, kFraccion},
        {"48.400,5", "48400,50", "48400.5"},
        {"1 000,50", "1000,50", "1000.5"},
        {"abc", "abc", nullptr, "Debe ingresar un valor numerico"},
        {"1e3", "1e3", nullptr, "Debe ingresar un valor numerico"},
        {"+5", "5,00", "5"},
        // An expense of 0,00 is saved as any other.
        {"0", "0,00", "0"},
        {"99.999.999.999.999,99", "99.999.999.999.999,99", nullptr, kRango},
        {"100000000000000", "100000000000000", nullptr, kRango},
        {"9.999.999.999.999,99", "9999999999999,99", "9999999999999.99"},
    };
    int guardados = 0;
    MostrarModal() = [&](QDialog& d) {
        auto& f = dynamic_cast<FrmSalidaCaja&>(d);
        Mostrar(f);
        QWidget* importe = f.Campo("Importe");
        for (const CasoTecleado& k : casos) {
            SCOPED_TRACE(k.tecleado);
            const int mensajes = dialogos->mostrados.size();
            const int lineas = LineasGasto();
            Teclear(importe, k.tecleado);
            EXPECT_EQ(f.TextoCampo("Importe"), QString::fromUtf8(k.mostrado));
            const QString visto = f.TextoCampo("Importe");
            ClicEnVentana(f.cmdGuardar);
            CorrerBucle(20);
            const QStringList dichos = Mensajes(mensajes);
            if (!k.guardado) {
                ASSERT_FALSE(dichos.isEmpty());
                for (const QString& m : dichos) EXPECT_TRUE(m.contains(k.mensaje)) << m.toStdString();
                EXPECT_EQ(LineasGasto(), lineas) << "nothing saved";
                EXPECT_EQ(f.TextoCampo("Importe"), QString::fromUtf8(k.mostrado)) << "the text stays to correct";
                continue;
            }
            EXPECT_TRUE(dichos.isEmpty()) << dichos.join(" | ").toStdString();
            ASSERT_EQ(LineasGasto(), lineas + 2);
            ++guardados;
            EXPECT_EQ(UltimoGasto(), Moneda::DesdeTexto(k.guardado));
            // What the box showed is what was stored.
            EXPECT_EQ(UltimoGasto(), LeerImporteTecleado(visto, ReglaImporte{}).importe);
        }
        f.EjecutarAccion("SALIR");
    };
    EXPECT_EQ(CargarGasto(nullptr, "   1", Hoy()), guardados);
    EXPECT_EQ(guardados, 10);
}

// "+ Gasto" down its rows as they stand: from "Importe", Enter and Tab go
// to "Tipo de Movimiento", then "Imputacion" and "Concepto"; from "Medio de
// Pago" to "Importe" (the date is not typed). Shift+Tab goes back up.
TEST_P(ImportesTecleadosCaja, EnterYTabBajanPorLasFilasDelGasto) {
    struct Paso {
        const char* desde;
        int tecla;
        Qt::KeyboardModifiers mods;
        const char* hasta;
    };
    QStringList recorrido;
    MostrarModal() = [&](QDialog& d) {
        auto& f = dynamic_cast<FrmSalidaCaja&>(d);
        Mostrar(f);
        const auto nombre = [&f](QWidget* w) -> QString {
            if (!w) return "(nada)";
            if (w == f.CmbTipo || f.CmbTipo->isAncestorOf(w)) return "Tipo de Movimiento";
            for (const char* campo : {"TC", "Cuenta", "Importe", "CuentaContra", "Observaciones"})
                if (f.Campo(campo) == w) return campo;
            return w->objectName();
        };
        const auto foco = [&] { return nombre(QApplication::focusWidget()); };
        // An amount typed and Enter, then down every row.
        Teclear(f.Campo("Importe"), "121");
        recorrido << foco();
        for (int i = 0; i < 2; ++i) {
            TeclaEnVentana(QApplication::focusWidget(), Qt::Key_Return);
            recorrido << foco();
        }
        // Enter from "Medio de Pago".
        ClicEnVentana(f.Campo("Cuenta"));
        TeclaEnVentana(f.Campo("Cuenta"), Qt::Key_Return);
        recorrido << foco();
        // Tab from the amount, and back.
        ClicEnVentana(f.Campo("Importe"));
        TeclaEnVentana(f.Campo("Importe"), Qt::Key_Tab);
        recorrido << foco();
        TeclaEnVentana(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        recorrido << foco();
        f.EjecutarAccion("SALIR");
    };
    CargarGasto(nullptr, "   1", Hoy());
    EXPECT_EQ(recorrido, (QStringList{"Tipo de Movimiento", "CuentaContra", "Observaciones", "Importe",
                                      "Tipo de Movimiento", "Importe"}));
    EXPECT_EQ(dialogos->mostrados.size(), 0) << "every field took what it held";
}

// "+ Gasto": Tab and Shift+Tab leave "Importe" as Enter does, through the
// real boxes. "48.400" is asked about once and the keyboard stays in its box
// with the text as typed; "48400" is taken, written back, and Tab moves on.
TEST_P(ImportesTecleadosCaja, TabYShiftTabCompruebanElImporteComoEnter) {
    struct Tecla {
        const char* nombre;
        int tecla;
        Qt::KeyboardModifiers mods;
    };
    const Tecla teclas[] = {{"Tab", Qt::Key_Tab, Qt::NoModifier}, {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier}};
    bool visto = false;
    MostrarModal() = [&](QDialog& d) {
        auto& f = dynamic_cast<FrmSalidaCaja&>(d);
        MostrarActiva(&f);
        CajasReales cajas(dialogos);
        QWidget* importe = f.Campo("Importe");
        auto escribir = [&](const QString& texto) {
            ClicEnVentana(importe);
            TeclaEnVentana(importe, Qt::Key_A, Qt::ControlModifier);
            TeclaEnVentana(importe, Qt::Key_Backspace);
            EscribirEnVentana(importe, texto);
        };
        for (const Tecla& t : teclas) {
            SCOPED_TRACE(t.nombre);
            const int antes = cajas.textos.size();
            escribir("48.400");
            ASSERT_TRUE(TeclaAlTeclado(t.tecla, t.mods));
            ASSERT_EQ(cajas.textos.size(), antes + 1) << "one box";
            EXPECT_TRUE(cajas.textos.last().contains(kAmbiguo)) << cajas.textos.last().toStdString();
            EXPECT_EQ(QApplication::focusWidget(), importe) << "the keyboard stays in the refused box";
            EXPECT_EQ(f.TextoCampo("Importe"), "48.400");
            escribir("48400");
            ASSERT_TRUE(TeclaAlTeclado(t.tecla, t.mods));
            EXPECT_EQ(cajas.textos.size(), antes + 1) << cajas.textos.join(" | ").toStdString();
            EXPECT_EQ(f.TextoCampo("Importe"), "48400,00");
            EXPECT_NE(QApplication::focusWidget(), importe) << "taken, it moves on";
        }
        EXPECT_EQ(cajas.maximoApiladas, 1);
        visto = true;
        f.EjecutarAccion("SALIR");
    };
    const int lineas = LineasGasto();
    EXPECT_EQ(CargarGasto(nullptr, "   1", Hoy()), 0);
    EXPECT_TRUE(visto);
    EXPECT_EQ(LineasGasto(), lineas);
}

// "Datos para el Libro de Iva" of an expense of 121: an "A" invoice at
// 21 %, then a perception typed in its box and left with Return (the split
// follows it). Accepted with F2, the expense keeps what the boxes show.
TEST_P(ImportesTecleadosCaja, LibroDeIvaGuardaLoQueMuestranSusCajas) {
    const CasoTecleado casos[] = {
        {"1.000", "1.000", nullptr, kAmbiguo},
        {"2.500", "2.500", nullptr, kAmbiguo},
        {"99.999.999.999.999,99", "99.999.999.999.999,99", nullptr, kRango},
        // A sign and a third decimal are the book's: shown as it keeps them.
        {"-5", "-5,00", "-5"},
        {"0,001", "0,00", "0"},
        {"5", "5,00", "5"},
        {"2.5", "2,50", "2.5"},
    };
    QString perc, neto;
    bool aceptado = false;
    MostrarModal() = [&](QDialog& d) {
        if (auto* l = dynamic_cast<frmDatosLIVA*>(&d)) {
            Mostrar(*l);
            l->FijarCampo("CONDIVA", "1");
            l->FijarCampo("ivacuit", "30-71555666-5");
            l->FijarCampo("LIVA_SUC", "1");
            l->FijarCampo("LIVA_NRO", "5");
            l->FijarCampo("LIVA_LET", "A");
            Teclear(l->Campo("AlicIva"), "21");
            EXPECT_EQ(l->Campo("NetoGravado")->text(), "100,00");
            QLineEdit* percepcion = l->Campo("PercepIVA");
            for (const CasoTecleado& k : casos) {
                SCOPED_TRACE(k.tecleado);
                const int mensajes = dialogos->mostrados.size();
                const QString netoAntes = l->Campo("NetoGravado")->text();
                Teclear(percepcion, k.tecleado);
                EXPECT_EQ(percepcion->text(), QString::fromUtf8(k.mostrado));
                const QStringList dichos = Mensajes(mensajes);
                if (!k.guardado) {
                    ASSERT_EQ(dichos.size(), 1);
                    EXPECT_TRUE(dichos[0].contains(k.mensaje)) << dichos[0].toStdString();
                    // Enter still splits: a text that is no amount counts
                    // for nothing.
                    EXPECT_EQ(l->Campo("NetoGravado")->text(), "100,00") << "the split follows what the boxes read";
                    Q_UNUSED(netoAntes);
                } else {
                    EXPECT_TRUE(dichos.isEmpty()) << dichos.join(" | ").toStdString();
                }
            }
            perc = percepcion->text();
            neto = l->Campo("NetoGravado")->text();
            TeclaEnVentana(percepcion, Qt::Key_F2);
            aceptado = l->aceptar;
            return;
        }
        GastoConLibroDeIva(dynamic_cast<FrmSalidaCaja&>(d));
    };
    EXPECT_EQ(CargarGasto(nullptr, "4", Hoy()), 1);
    EXPECT_TRUE(aceptado);
    EXPECT_EQ(perc, "2,50");
    EXPECT_EQ(neto, "97,93");
    auto rs = c().AbrirRecordset("SELECT LIVA_RET_PERC, LIVA_IMPNETOGRAV, LIVA_IMPIVA, LIVA_TOTAL FROM MV_ASIENTOS "
                                 "WHERE TC = 'CC' AND LIVA_TOTAL IS NOT NULL");
    ASSERT_FALSE(rs->Fin());
    EXPECT_EQ(rs->Importe("LIVA_RET_PERC"), LeerImporteTecleado(perc, ReglaImporte{}).importe);
    EXPECT_EQ(rs->Importe("LIVA_RET_PERC"), Moneda::DesdeTexto("2.5"));
    EXPECT_EQ(rs->Importe("LIVA_IMPNETOGRAV"), Moneda::DesdeTexto("97.93"));
    EXPECT_EQ(rs->Importe("LIVA_IMPIVA"), Moneda::DesdeTexto("20.57"));
    EXPECT_EQ(rs->Importe("LIVA_TOTAL"), Moneda::DesdeEntero(121));
}

// "Datos para el Libro de Iva": Down moves to the next field and Up back, as
// Enter moves on; a field whose value was refused keeps the focus.
TEST_P(ImportesTecleadosCaja, LibroDeIvaArribaYAbajoMuevenElFoco) {
    bool visto = false;
    MostrarModal() = [&](QDialog& d) {
        if (auto* l = dynamic_cast<frmDatosLIVA*>(&d)) {
            visto = true;
            Mostrar(*l);
            l->FijarCampo("CONDIVA", "1");
            l->FijarCampo("ivacuit", "30-71555666-5");
            l->FijarCampo("LIVA_SUC", "1");
            l->FijarCampo("LIVA_NRO", "5");
            l->FijarCampo("LIVA_LET", "A");
            QLineEdit* sucursal = l->Campo("LIVA_SUC");
            ClicEnVentana(sucursal);
            ASSERT_TRUE(sucursal->hasFocus());
            TeclaEnVentana(sucursal, Qt::Key_Down);
            QWidget* siguiente = QApplication::focusWidget();
            EXPECT_NE(siguiente, sucursal);
            EXPECT_EQ(siguiente, sucursal->nextInFocusChain());
            TeclaEnVentana(sucursal, Qt::Key_Up);
            EXPECT_TRUE(sucursal->hasFocus());
            Teclear(l->Campo("PercepIVA"), "1.000");
            ASSERT_EQ(QApplication::focusWidget(), l->Campo("PercepIVA")) << "refused: the focus stays";
            TeclaEnVentana(l->Campo("PercepIVA"), Qt::Key_Down);
            EXPECT_EQ(QApplication::focusWidget(), l->Campo("PercepIVA"));
            TeclaEnVentana(l->Campo("PercepIVA"), Qt::Key_Escape);
            return;
        }
        GastoConLibroDeIva(dynamic_cast<FrmSalidaCaja&>(d));
    };
    CargarGasto(nullptr, "4", Hoy());
    EXPECT_TRUE(visto);
}

// "Billetes": a count of notes of 100 typed in its box, then F2. A
// refused count keeps the form open with the text and saves nothing.
TEST_P(ImportesTecleadosCaja, ConteoGuardaLaCantidadQueMuestraLaCaja) {
    gSesion().caja = "12";
    const QString cuenta = "1110100003";
    const CasoTecleado casos[] = {
        // Read two ways: the count's own reading is the one suggested, and taken.
        {"1.000", "1.000", nullptr, QString::fromUtf8("¿cuál quiso decir? Una cantidad va entera y sin separar los "
                                                      "miles: escriba 1000 y vuelva a aceptar.")},
        {"1000", "1000", "1000"},
        {"-3", "-3", nullptr, QString::fromUtf8("La cantidad -3 está fuera del rango admitido (de 0 a ")},
        {"48.400,5", "48.400,5", nullptr, QString::fromUtf8("no es un número entero de billetes")},
        {"0,5", "0,5", nullptr, QString::fromUtf8("no es un número entero de billetes")},
        {"99999999999999", "99999999999999", nullptr,
         QString::fromUtf8("fuera del rango admitido (de 0 a 9.999.999.999.999)")},
        // A count the box takes, whose value no amount holds.
        {"1000000000000", "1000000000000", nullptr, QString::fromUtf8("dan un importe fuera del rango admitido")},
        {"1.000,00", "1.000,00", "1000"},
        {"12", "12", "12"},
    };
    auto guardada = [&]() -> std::optional<Moneda> {
        auto rs = c().AbrirRecordset("SELECT CANTIDAD FROM V_MV_CIERRECAJA00 WHERE CUENTAMONEDA = ? AND DENOMINACION = 100",
                                     {cuenta});
        if (rs->Fin() || rs->Valor("CANTIDAD").isNull()) return std::nullopt;
        return rs->Importe("CANTIDAD");
    };
    for (const CasoTecleado& k : casos) {
        SCOPED_TRACE(k.tecleado);
        const std::optional<Moneda> antes = guardada();
        const int mensajes = dialogos->mostrados.size();
        FrmBilletes f;
        f.FechaOperativa = Hoy();
        f.Cargar();
        Mostrar(f);
        for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i)
            if (f.ListView1->topLevelItem(i)->text(0) == cuenta) f.ListView1->setCurrentItem(f.ListView1->topLevelItem(i));
        f.CmdSiguiente_Click();
        QLineEdit* cien = nullptr;
        for (int i = 0; i < kCasillas; ++i)
            if (f.TxtBilletes[i]->text() == "100") cien = f.TxtCantidad[i];
        ASSERT_TRUE(cien);
        ClicEnVentana(cien);
        TeclaEnVentana(cien, Qt::Key_A, Qt::ControlModifier);
        TeclaEnVentana(cien, Qt::Key_Backspace);
        EscribirEnVentana(cien, k.tecleado);
        const QString visto = cien->text();
        EXPECT_EQ(visto, QString::fromUtf8(k.mostrado));
        TeclaEnVentana(cien, Qt::Key_F2);
        CorrerBucle(20);
        const QStringList dichos = Mensajes(mensajes);
        if (!k.guardado) {
            ASSERT_EQ(dichos.size(), 1);
            EXPECT_TRUE(dichos[0].contains(k.mensaje)) << dichos[0].toStdString();
            EXPECT_TRUE(f.isVisible()) << "the form stays open with what was typed";
            EXPECT_EQ(cien->text(), visto);
            EXPECT_EQ(guardada(), antes) << "nothing saved";
            f.CmdCancelar_Click();
            continue;
        }
        EXPECT_TRUE(dichos.isEmpty()) << dichos.join(" | ").toStdString();
        EXPECT_FALSE(f.isVisible()) << "saved and closed";
        ASSERT_TRUE(guardada().has_value());
        EXPECT_EQ(*guardada(), Moneda::DesdeTexto(k.guardado));
        EXPECT_EQ(*guardada(), LeerImporteTecleado(visto, ReglaImporte{}).importe) << "what the box showed";
    }
}

// "Billetes" with the program's real boxes: a count typed in the box of
// the notes of 100, then Return, then a click on the next box. A count is a
// whole number of notes read by the one reader: a fraction, a sign, a
// figure beyond the range or one that reads two ways is refused in a
// count's words when the box is left (one box each way out), the box keeps
// it, and "Total Efectivo" shows no total while it stands; a count taken
// shows its total.
TEST_P(ImportesTecleadosCaja, ConteoTecleadoSeRechazaAlSalirDeLaCaja) {
    gSesion().caja = "12";
    const QString cuenta = "1110100003";
    const struct {
        const char* tecleado;
        const char* total; // null: refused with a message holding `mensaje`
        const char* mensaje;
    } casos[] = {
        {"3,5", nullptr, "no es un número entero de billetes"},
        {"-600", nullptr, "fuera del rango admitido (de 0 a"},
        {"48.400", nullptr, "puede ser 48400 o 48,400: ¿cuál quiso decir? Una cantidad va entera y sin separar "
                            "los miles: escriba 48400 y vuelva a aceptar."},
        {"48400", "4840000,00", nullptr}, // what the refusal suggests is taken
        {"9680100", nullptr, nullptr}, // taken: its own total below
        {"12", "1200,00", nullptr},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.tecleado);
        FrmBilletes f;
        f.FechaOperativa = Hoy();
        f.Cargar();
        Mostrar(f);
        for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i)
            if (f.ListView1->topLevelItem(i)->text(0) == cuenta) f.ListView1->setCurrentItem(f.ListView1->topLevelItem(i));
        f.CmdSiguiente_Click();
        int cien = -1;
        for (int i = 0; i < kCasillas; ++i)
            if (f.TxtBilletes[i]->text() == "100") cien = i;
        ASSERT_GE(cien, 0);
        QLineEdit* caja = f.TxtCantidad[cien];
        QLineEdit* otra = nullptr;
        for (int i = 0; i < kCasillas && !otra; ++i)
            if (i != cien && f.TxtCantidad[i]->isEnabled() && !f.TxtBilletes[i]->text().trimmed().isEmpty())
                otra = f.TxtCantidad[i];
        ASSERT_TRUE(otra);
        CajasReales cajas(dialogos);
        ClicEnVentana(caja);
        TeclaEnVentana(caja, Qt::Key_A, Qt::ControlModifier);
        TeclaEnVentana(caja, Qt::Key_Backspace);
        EscribirEnVentana(caja, k.tecleado);
        TeclaEnVentana(caja, Qt::Key_Return);
        if (!k.mensaje) {
            EXPECT_TRUE(cajas.textos.isEmpty()) << cajas.textos.join(" | ").toStdString();
            const Moneda esperado = Moneda::DesdeTexto(QString::fromUtf8(k.tecleado)).Multiplicar(
                Moneda::DesdeEntero(100), Redondeo::MitadPar);
            EXPECT_EQ(Utilidades::TextoAMoneda(f.TxtTotal->text()), esperado) << f.TxtTotal->text().toStdString();
            if (k.total) {
                EXPECT_EQ(f.TxtTotal->text(), QString::fromUtf8(k.total));
            }
            f.CmdCancelar_Click();
            continue;
        }
        ASSERT_EQ(cajas.textos.size(), 1) << cajas.textos.join(" | ").toStdString();
        EXPECT_TRUE(caja->hasFocus()) << "the refused count keeps its box";
        EXPECT_TRUE(f.TxtTotal->text().isEmpty()) << "no total while a count is refused: " << f.TxtTotal->text().toStdString();
        ClicEnVentana(otra);
        ASSERT_EQ(cajas.textos.size(), 2) << "told again when left: " << cajas.textos.join(" | ").toStdString();
        for (const QString& t : cajas.textos) EXPECT_TRUE(t.contains(QString::fromUtf8(k.mensaje))) << t.toStdString();
        EXPECT_EQ(cajas.maximoApiladas, 1);
        EXPECT_EQ(caja->text(), QString::fromUtf8(k.tecleado));
        f.CmdCancelar_Click();
    }
}

namespace {

// Message boxes that take the focus, as the real ones do: a window shown
// and activated over the dialog, then closed when answered.
class DialogosQueTomanElFoco : public DialogosGuion {
public:
    int Mensaje(const QString& texto, int estilo, const QString& titulo) override {
        QWidget caja;
        caja.setWindowTitle(titulo);
        auto* boton = new QPushButton("Aceptar", &caja);
        caja.show();
        QApplication::setActiveWindow(&caja);
        ActivarVentana(&caja);
        boton->setFocus();
        CorrerBucle(10);
        const int r = DialogosGuion::Mensaje(texto, estilo, titulo);
        caja.close();
        return r;
    }
};

} // namespace

// "Datos para el Libro de Iva": one Return on a refused amount shows its
// refusal once, though the box takes the focus from the field.
TEST_P(ImportesTecleadosCaja, LibroDeIvaRechazaUnaSolaVezPorEnter) {
    auto conFoco = std::make_shared<DialogosQueTomanElFoco>();
    InstalarDialogos(conFoco);
    frmDatosLIVA l;
    l.FijarCampo("TOTAL", "121,00");
    Mostrar(l);
    for (const char* texto : {"48.400", "1.234.567", "99.999.999.999.999,99"}) {
        SCOPED_TRACE(texto);
        conFoco->mostrados.clear();
        Teclear(l.Campo("PercepIVA"), QString::fromUtf8(texto));
        CorrerBucle(20);
        EXPECT_EQ(conFoco->mostrados.size(), 1);
        EXPECT_EQ(l.Campo("PercepIVA")->text(), QString::fromUtf8(texto)) << "the text stays to correct";
    }
    l.hide();
    InstalarDialogos(dialogos);
}

// Every field entered in cyan leaves in white, the read-only voucher type
// too; TOTAL keeps its yellow.
TEST_P(ImportesTecleadosCaja, LibroDeIvaCadaCampoSaleEnBlanco) {
    frmDatosLIVA l;
    l.FijarCampo("TOTAL", "121,00");
    Mostrar(l);
    const auto fondo = [](QLineEdit* c) { return c->palette().color(QPalette::Base); };
    const QColor amarillo = fondo(l.Campo("TOTAL"));
    QLineEdit* tipo = l.Campo("LIVA_TC");
    QLineEdit* nombre = l.Campo("CuentaDesc");
    ClicEnVentana(tipo);
    ASSERT_TRUE(tipo->hasFocus());
    EXPECT_EQ(fondo(tipo), QColor(0, 255, 255));
    ClicEnVentana(nombre);
    ASSERT_TRUE(nombre->hasFocus());
    EXPECT_EQ(fondo(tipo), QColor(Qt::white));
    EXPECT_EQ(fondo(nombre), QColor(0, 255, 255));
    ClicEnVentana(l.Campo("TOTAL"));
    EXPECT_EQ(fondo(nombre), QColor(Qt::white));
    EXPECT_EQ(fondo(l.Campo("TOTAL")), amarillo);
    l.hide();
}

// Rates left in the other fields that add up to -100 % give no split: Enter
// in a rate changes no amount, ends nothing and still moves on.
TEST_P(ImportesTecleadosCaja, LibroDeIvaUnRepartoImposibleNoDetieneElEnter) {
    frmDatosLIVA l;
    l.FijarCampo("TOTAL", "121,00");
    l.FijarCampo("AlicIva", "-100");
    Mostrar(l);
    QLineEdit* tasa = l.Campo("AlicIVA2");
    const int mensajes = dialogos->mostrados.size();
    Teclear(tasa, "0");
    EXPECT_EQ(dialogos->mostrados.size(), mensajes) << "a rate of 0 passes";
    EXPECT_NE(QApplication::focusWidget(), tasa);
    // No split: the amounts keep the text they opened with.
    EXPECT_EQ(l.Campo("NetoGravado")->text(), "0.00");
    EXPECT_EQ(l.Campo("ImpIVA2")->text(), "0.00");
    l.hide();
}
