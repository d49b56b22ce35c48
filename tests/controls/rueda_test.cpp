// Wheel scrolling: one line per wheel event, whatever its size, then consumed.
#include "cls_mw.h"
#include "dialogos_guion.h"
#include "vigilante_eventos.h"

#include <QApplication>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

namespace {

void Rueda(QWidget* w, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier, int deLado = 0) {
    const QPointF p(5, 5);
    QWheelEvent e(p, w->mapToGlobal(p), QPoint(), QPoint(deLado, delta), Qt::NoButton, mods, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(w, &e);
}

struct Tabla {
    QStandardItemModel modelo{200, 3};
    QTableView vista;
    Tabla() {
        vista.setModel(&modelo);
        vista.resize(300, 200);
        vista.show();
        vista.verticalScrollBar()->setValue(50);
    }
    int Fila() const { return vista.verticalScrollBar()->value(); }
};

TEST(Rueda, UnaFilaPorEvento) {
    const struct { int delta; Qt::KeyboardModifiers mods; int paso; } casos[] = {
        {-120, Qt::NoModifier, +1}, {-240, Qt::NoModifier, +1}, {0, Qt::NoModifier, -1},
        {+120, Qt::NoModifier, -1}, {-120, Qt::ControlModifier, +1}, {+120, Qt::ShiftModifier, -1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.delta);
        Tabla t;
        ClsMW mw;
        ASSERT_TRUE(mw.InitMouseWheel(&t.vista));
        Rueda(t.vista.viewport(), c.delta, c.mods);
        EXPECT_EQ(t.Fila(), 50 + c.paso);
    }
}

TEST(Rueda, SinInitLaVistaAvanzaMasDeUnaFila) {
    Tabla t;
    Rueda(t.vista.viewport(), -120);
    EXPECT_GT(t.Fila(), 51);   // what the one-line rule replaces
}

TEST(Rueda, SegundoInitNoSuma) {
    Tabla t;
    ClsMW mw;
    ASSERT_TRUE(mw.InitMouseWheel(&t.vista));
    EXPECT_FALSE(mw.InitMouseWheel(&t.vista));
    Rueda(t.vista.viewport(), -120);
    EXPECT_EQ(t.Fila(), 51);
}

TEST(Rueda, BarraYVariasVistasYLiberacion) {
    Tabla a, b;
    QScrollBar barra(Qt::Horizontal);
    barra.setRange(0, 100);
    barra.setValue(10);
    {
        ClsMW mw;
        EXPECT_FALSE(mw.InitMouseWheel(nullptr));
        ASSERT_TRUE(mw.InitMouseWheel(&a.vista));
        ASSERT_TRUE(mw.InitMouseWheel(&b.vista));
        ASSERT_TRUE(mw.InitMouseWheel(&barra));
        Rueda(a.vista.viewport(), -120);
        Rueda(b.vista.viewport(), 120);
        Rueda(&barra, -360);
        EXPECT_EQ(a.Fila(), 51);
        EXPECT_EQ(b.Fila(), 49);
        EXPECT_EQ(barra.value(), 11);
    }
    // the object is gone: the view scrolls by its own rule again
    Rueda(a.vista.viewport(), -120);
    EXPECT_GT(a.Fila(), 52);
}

TEST(Rueda, VistaDestruidaAntesQueElObjeto) {
    ClsMW mw;
    {
        Tabla t;
        ASSERT_TRUE(mw.InitMouseWheel(&t.vista));
    }
    Tabla otra;
    EXPECT_TRUE(mw.InitMouseWheel(&otra.vista));
}

// A widget that cannot be set up is told in the report's box, and the one
// already set up keeps scrolling one line.
TEST(Rueda, FallosSeInformanEnSuCaja) {
    auto guion = std::make_shared<DialogosGuion>();
    InstalarDialogos(guion);
    Tabla t;
    ClsMW mw;
    ASSERT_TRUE(mw.InitMouseWheel(&t.vista));
    ASSERT_TRUE(guion->mostrados.isEmpty());
    const struct { QWidget* widget; const char* texto; } casos[] = {
        {nullptr, "Invalid window handle."},
        {&t.vista, "Window handle is already subclassed."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        guion->mostrados.clear();
        EXPECT_FALSE(mw.InitMouseWheel(c.widget));
        ASSERT_EQ(guion->mostrados.size(), 1);
        EXPECT_EQ(guion->mostrados[0].texto, QString(c.texto));
        EXPECT_EQ(guion->mostrados[0].titulo, QString("Error in clsMW.ssc_Subclass"));
        EXPECT_EQ(guion->mostrados[0].estilo, Estilo::Exclamacion | Estilo::SoloAceptar);
    }
    InstalarDialogos(nullptr);
    Rueda(t.vista.viewport(), -120);
    EXPECT_EQ(t.Fila(), 51);
}

// A sideways turn is no wheel turn of the list: it reaches the view as it
// came and moves no row.
TEST(Rueda, GiroDeLadoLlegaALaVista) {
    Tabla t;
    t.modelo.setColumnCount(40);
    ClsMW mw;
    ASSERT_TRUE(mw.InitMouseWheel(&t.vista));
    const int columna = t.vista.horizontalScrollBar()->value();
    Rueda(t.vista.viewport(), 0, Qt::NoModifier, -120);
    EXPECT_EQ(t.Fila(), 50);
    EXPECT_GT(t.vista.horizontalScrollBar()->value(), columna);
}

// A widget that is neither a list nor a scroll bar is taken, and its wheel
// turns reach it unchanged.
TEST(Rueda, OtroControlSeTomaYRecibeLaRueda) {
    struct Contador : QWidget {
        int ruedas = 0;
        void wheelEvent(QWheelEvent* e) override {
            ++ruedas;
            e->accept();
        }
    } w;
    w.resize(50, 50);
    w.show();
    ClsMW mw;
    EXPECT_TRUE(mw.InitMouseWheel(&w));
    Rueda(&w, -120);
    EXPECT_EQ(w.ruedas, 1);
    EXPECT_FALSE(mw.InitMouseWheel(&w));
}

TEST(Vigilante, ManejadoConsumeYErroresNoRompen) {
    QWidget w;
    VigilanteEventos v;
    int vistos = 0;
    ASSERT_TRUE(v.Vigilar(&w, {QEvent::Wheel}, [&](QObject*, QEvent*, bool& manejado) {
        ++vistos;
        manejado = vistos == 1;
        if (vistos == 3) throw std::runtime_error("falla");
    }));
    EXPECT_FALSE(v.Vigilar(&w, {QEvent::Wheel}, {}));
    QWheelEvent e(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    EXPECT_TRUE(v.eventFilter(&w, &e));
    EXPECT_FALSE(v.eventFilter(&w, &e));
    EXPECT_FALSE(v.eventFilter(&w, &e));   // the exception is logged, the event goes on
    QEvent otro(QEvent::Show);
    EXPECT_FALSE(v.eventFilter(&w, &otro));
    EXPECT_EQ(vistos, 3);
    v.Dejar(&w);
    EXPECT_FALSE(v.Vigila(&w));
}

// The table of an object's event types: 32 at most (a full table refuses
// even a type it holds), freed slots reused below that, every type or one,
// and a type taken off that is not there told in its box.
TEST(Vigilante, TablaDeTipos) {
    auto guion = std::make_shared<DialogosGuion>();
    InstalarDialogos(guion);
    QWidget w;
    VigilanteEventos v;
    ASSERT_TRUE(v.Vigilar(&w, {}, [](QObject*, QEvent*, bool&) {}));
    constexpr int kBase = QEvent::User;
    auto cajas = [&] {
        QStringList r;
        for (const auto& m : guion->mostrados) r << m.titulo + "|" + m.texto;
        guion->mostrados.clear();
        return r;
    };
    EXPECT_FALSE(v.VeTipo(&w, kBase));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(v.AgregarTipo(&w, kBase + i));
    EXPECT_TRUE(v.QuitarTipo(&w, kBase + 1));
    EXPECT_FALSE(v.VeTipo(&w, kBase + 1));
    EXPECT_TRUE(v.AgregarTipo(&w, kBase + 100));   // into the freed slot
    for (int i = 3; i < 32; ++i) EXPECT_TRUE(v.AgregarTipo(&w, kBase + i)) << i;
    EXPECT_TRUE(cajas().isEmpty());
    const QString desborde = "Error in clsMW.zAddMsg|Message table overflow. Either increase the value of Const "
                             "MSG_ENTRIES or use ALL_MESSAGES instead of specific message values.";
    EXPECT_FALSE(v.AgregarTipo(&w, kBase + 200));
    EXPECT_FALSE(v.AgregarTipo(&w, kBase));        // full: refused even when held
    EXPECT_EQ(cajas(), QStringList({desborde, desborde}));
    EXPECT_TRUE(v.QuitarTipo(&w, kBase + 2));
    EXPECT_FALSE(v.AgregarTipo(&w, kBase + 201));  // the count stays at 32
    cajas();

    EXPECT_TRUE(v.AgregarTipo(&w, VigilanteEventos::kTodos));
    EXPECT_TRUE(v.VeTipo(&w, QEvent::Show));
    EXPECT_FALSE(v.QuitarTipo(&w, QEvent::Wheel));
    EXPECT_TRUE(v.VeTipo(&w, QEvent::Wheel)) << "still every type";
    EXPECT_EQ(cajas(), QStringList{"Error in clsMW.zDelMsg|Message &H1F not found in table."});
    EXPECT_TRUE(v.AgregarTipo(&w, QEvent::Wheel));
    EXPECT_TRUE(v.VeTipo(&w, QEvent::Wheel));
    EXPECT_FALSE(v.VeTipo(&w, QEvent::Show)) << "one type replaces every type";
    EXPECT_FALSE(v.QuitarTipo(&w, 522));
    EXPECT_EQ(cajas(), QStringList{"Error in clsMW.zDelMsg|Message &H20A not found in table."});
    EXPECT_TRUE(v.QuitarTipo(&w, VigilanteEventos::kTodos));
    EXPECT_FALSE(v.VeTipo(&w, QEvent::Wheel));
    // The caller's number kept with the object.
    EXPECT_EQ(v.ValorUsuario(&w), 0);
    v.FijarValorUsuario(&w, -7);
    EXPECT_EQ(v.ValorUsuario(&w), -7);
    // An object not watched is told, and keeps nothing.
    QWidget otro;
    const QString noEsta = "Error in clsMW.zMap_VFunction|Thunk type for ID of " +
                           QString::number(quintptr(&otro)) + " does not exist.";
    v.FijarValorUsuario(&otro, 3);
    EXPECT_EQ(v.ValorUsuario(&otro), 0);
    EXPECT_FALSE(v.AgregarTipo(&otro, QEvent::Wheel));
    EXPECT_EQ(cajas(), QStringList({noEsta, noEsta, noEsta}));
    VigilanteEventos nuevo;
    EXPECT_FALSE(nuevo.QuitarTipo(&w, QEvent::Wheel));
    EXPECT_EQ(cajas(), QStringList{"Error in clsMW.zMap_VFunction|Thunk hasn't been initialized."});
    InstalarDialogos(nullptr);
}

} // namespace
