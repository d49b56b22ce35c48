// The send form as the voucher viewer's "MAIL" opens it: the preview of the
// page it attaches reads its words whole at the form's opening size, as the
// detail viewer shows them (a cell too narrow for a word widens the page,
// which then scrolls), and the subject it proposes holds the customer's
// name as the screen shows it.

#include "base_prueba.h"
#include "demo_bd.h"
#include "frm_enviar.h"
#include "pagina_comprobante.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// Line breaks the browser laid out inside a word: a letter or digit each
// side of the break.
QStringList PalabrasPartidas(QTextBrowser& b) {
    QStringList r;
    b.document()->documentLayout()->documentSize(); // laid out
    for (QTextBlock bl = b.document()->begin(); bl.isValid(); bl = bl.next()) {
        const QTextLayout* l = bl.layout();
        if (!l) continue;
        const QString t = bl.text();
        for (int i = 0; i + 1 < l->lineCount(); ++i) {
            const int fin = l->lineAt(i).textStart() + l->lineAt(i).textLength();
            if (fin <= 0 || fin >= t.size()) continue;
            if (t[fin - 1].isLetterOrNumber() && t[fin].isLetterOrNumber())
                r << t.left(fin).section(' ', -1) + " / " + t.mid(fin).section(' ', 0, 0);
        }
    }
    return r;
}

} // namespace

class VistaAdjunto : public BasePrueba {};
RENDALIA_EN_AMBOS_MOTORES(VistaAdjunto);

TEST_P(VistaAdjunto, LaPaginaAdjuntaNoPartePalabras) {
    DemoBD::Cargar(c());
    DemoBD::CargarVisor(c());
    const QString pagina = dir.filePath("detalle.htm");
    ASSERT_TRUE(visor::GenerarHTMLComprobante(c(), pagina, visor::ParametrosPagina{"FC", "0001", "00000102", "A", true,
                                                                                    QDate(2026, 3, 7)}));
    FrmEnviar form(c());
    form.mostrarAviso = [](const QString&, int, const QString&, int) {};
    bool mostrado = false;
    form.mostrarModal = [&](FrmEnviar& f) {
        mostrado = true;
        f.w()->show();
        QApplication::processEvents();
        QTextBrowser* b = f.w()->WebBrowser1;
        ASSERT_TRUE(b->isVisible());
        ASSERT_TRUE(b->toPlainText().contains("Contacto:"));
        const QStringList partidas = PalabrasPartidas(*b);
        EXPECT_TRUE(partidas.isEmpty()) << partidas.join(", ").toStdString();
        f.cmdSalir_Click();
    };
    form.EnviarPaginaComprobante("FC", "000100000102A", "1120100002", pagina);
    EXPECT_TRUE(mostrado);
}

// The subject proposed for a voucher ends with the account's description as
// stored, a direction override or a line break included: nothing follows it.
TEST_P(VistaAdjunto, ElAsuntoLlevaLaDescripcionComoEstaGuardada) {
    const QString nombre = "ANA" + QString(QChar(0x202E)) + "PEREZ\n123 SRL";
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1120100077', ?)", {nombre});
    const QString pagina = dir.filePath("pagina.htm");
    QFile f(pagina);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><body>Hola</body></html>");
    f.close();
    FrmEnviar form(c());
    form.mostrarAviso = [](const QString&, int, const QString&, int) {};
    QString asunto;
    form.mostrarModal = [&](FrmEnviar& e) {
        asunto = e.w()->Linea("Asunto")->text();
        e.cmdSalir_Click();
    };
    form.EnviarPaginaComprobante("FC", "000100000102A", "1120100077", pagina);
    EXPECT_EQ(asunto, "FC 000100000102A " + nombre);
}
