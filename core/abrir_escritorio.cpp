#include "abrir_escritorio.h"

#include "dialogos.h"
#include "puerta_eventos.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

namespace {

// xdg-open's answer when no method of the desk opens the type.
constexpr int kSinProgramaParaElTipo = 3;

// A box never opens inside a work that lets events through: it waits for
// the work to end.
void AvisarCuandoSePueda(const QString& texto, const QString& titulo) {
    if (DejandoPasarEventos()) {
        QTimer::singleShot(200, QCoreApplication::instance(), [texto, titulo] { AvisarCuandoSePueda(texto, titulo); });
        return;
    }
    MsgBox(texto, Estilo::Exclamacion, titulo);
}

} // namespace

bool AbrirConElEscritorio(const QString& ruta, const QString& titulo) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || ruta.trimmed().isEmpty()) return false;
    auto* abridor = new QProcess(app);
    abridor->setProgram("xdg-open");
    abridor->setArguments({ruta});
    abridor->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(abridor, &QProcess::finished, abridor, [abridor, ruta, titulo](int codigo, QProcess::ExitStatus como) {
        abridor->deleteLater();
        if (como == QProcess::NormalExit && codigo == 0) return;
        const QString dijo = QString::fromLocal8Bit(abridor->readAllStandardError()).trimmed();
        const QString porque = como == QProcess::NormalExit && codigo == kSinProgramaParaElTipo
                                   ? QString::fromUtf8("No hay en este equipo un programa que abra este tipo de archivo.")
                                   : QString::fromUtf8("El programa que debía abrirlo terminó con un error.");
        AvisarCuandoSePueda(QString::fromUtf8("No se pudo abrir el archivo:\n%1\n%2").arg(ruta, porque) +
                                (dijo.isEmpty() ? QString() : "\n(" + dijo + ")"),
                            titulo);
    });
    abridor->start();
    if (!abridor->waitForStarted()) {
        delete abridor;
        return false;
    }
    return true;
}
