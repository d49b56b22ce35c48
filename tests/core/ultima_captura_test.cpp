// The program's application object: an exception that leaves an event
// handler is shown and written to XQERR.LOG, and the program goes on.

#include "aplicacion.h"
#include "dialogos_guion.h"
#include "registro_errores.h"

#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A box whose F9 fails as a product out of range did.
class CajaQueFalla : public QLineEdit {
protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_F9) throw std::domain_error("Importe fuera de rango");
        QLineEdit::keyPressEvent(e);
    }
};

class UltimaCaptura : public ::testing::Test {
protected:
    void SetUp() override {
        dialogos = std::make_shared<DialogosGuion>();
        InstalarDialogos(dialogos);
        antes_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", dir.path().toLocal8Bit());
    }
    void TearDown() override {
        InstalarDialogos(nullptr);
        qputenv("TMPDIR", antes_);
    }
    static bool Tecla(QWidget& w, int tecla, const QString& texto = QString()) {
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
        return AplicacionRendalia::Entregar(*qApp, &w, &e);
    }
    std::shared_ptr<DialogosGuion> dialogos;
    QTemporaryDir dir;
    QByteArray antes_;
};

} // namespace

TEST_F(UltimaCaptura, ExcepcionDeUnEventoSeMuestraSeAnotaYSigue) {
    CajaQueFalla caja;
    caja.setObjectName("TxtCotiz");
    EXPECT_TRUE(Tecla(caja, Qt::Key_1, "1"));
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    EXPECT_FALSE(Tecla(caja, Qt::Key_F9)) << "the failed event is not done";
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains("Importe fuera de rango")) << dialogos->mostrados[0].texto.toStdString();
    EXPECT_EQ(dialogos->mostrados[0].estilo, Estilo::Critico | Estilo::SoloAceptar);
    QFile log(RutaLogErrores());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString lineas = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(lineas.contains("Importe fuera de rango")) << lineas.toStdString();
    EXPECT_TRUE(lineas.contains("TxtCotiz")) << lineas.toStdString();
    // The program goes on: the next key is typed as ever.
    EXPECT_TRUE(Tecla(caja, Qt::Key_2, "2"));
    EXPECT_EQ(caja.text(), "12");
    EXPECT_EQ(dialogos->mostrados.size(), 1);
}
