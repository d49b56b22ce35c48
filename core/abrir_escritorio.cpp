#include "abrir_escritorio.h"

#include "dialogos.h"
#include "puerta_eventos.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace {

// xdg-open's answers: the file is missing, no method of the desk opens the
// type.
constexpr int kArchivoInexistente = 2;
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

QString NombreDeArchivo(const QString& ruta) {
    const QString ext = QFileInfo(ruta).suffix().toLower();
    if (ext == "pdf") return "el PDF";
    if (ext == "xlsx" || ext == "xls" || ext == "xlsm" || ext == "ods" || ext == "csv") return "el libro de Excel";
    if (ext == "htm" || ext == "html") return QString::fromUtf8("la página");
    if (ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "bmp" || ext == "gif") return "la imagen";
    return "el archivo";
}

void AvisarNoSeAbrio(const QString& ruta, const QString& porque, const QString& titulo) {
    AvisarCuandoSePueda(QString::fromUtf8("No se pudo abrir %1:\n%2\n%3").arg(NombreDeArchivo(ruta), ruta, porque), titulo);
}

bool AbrirConElEscritorio(const QString& ruta, const QString& titulo) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    if (ruta.trimmed().isEmpty()) {
        AvisarNoSeAbrio(ruta, QString::fromUtf8("No se indicó qué archivo abrir."), titulo);
        return false;
    }
    auto* abridor = new QProcess(app);
    abridor->setProgram("xdg-open");
    abridor->setArguments({ruta});
    abridor->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(abridor, &QProcess::finished, abridor, [abridor, ruta, titulo](int codigo, QProcess::ExitStatus como) {
        abridor->deleteLater();
        if (como == QProcess::NormalExit && codigo == 0) return;
        const QString dijo = QString::fromLocal8Bit(abridor->readAllStandardError()).trimmed();
        QString porque = QString::fromUtf8("El programa que debía abrirlo terminó con un error.");
        if (como == QProcess::NormalExit && codigo == kSinProgramaParaElTipo)
            porque = QString::fromUtf8("No hay en este equipo un programa que abra este tipo de archivo.");
        else if (como == QProcess::NormalExit && codigo == kArchivoInexistente)
            porque = QString::fromUtf8("El archivo no existe.");
        AvisarNoSeAbrio(ruta, porque + (dijo.isEmpty() ? QString() : "\n(" + dijo + ")"), titulo);
    });
    abridor->start();
    if (!abridor->waitForStarted()) {
        const QString motivo = abridor->errorString();
        delete abridor;
        AvisarNoSeAbrio(ruta,
                        QString::fromUtf8("No se pudo iniciar xdg-open, el programa que abre cada archivo con el del "
                                          "escritorio: no está en este equipo o no se puede ejecutar.\n(") +
                            motivo + ")",
                        titulo);
        return false;
    }
    return true;
}
