#include "abrir_escritorio.h"

#include "carpetas.h"
#include "dialogos.h"
#include "puerta_eventos.h"
#include "registro_errores.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTemporaryFile>
#include <QTimer>
#include <memory>

namespace {

// xdg-open's answers: the file is missing, no method of the desk opens the
// type.
constexpr int kArchivoInexistente = 2;
constexpr int kSinProgramaParaElTipo = 3;
// What is kept of the opener's own words for the log.
constexpr qint64 kMaximoDicho = 16 * 1024;
// Where an opener keeps the name of the file its words go to.
constexpr char kArchivoDicho[] = "rendaliaArchivoDicho";

// Set once the application's loop has ended: from then on nothing is shown.
bool gTerminando = false;

void Anotar(const QString& texto) {
    QString linea = texto;
    linea.replace("\r\n", " / ").replace('\n', " / ").replace('\r', " / ");
    AnotarError(ErrorApp{ErrorNativo::Otro, linea, QStringLiteral("AbrirConElEscritorio")}, 0,
                QStringLiteral("AbrirConElEscritorio"));
}

// A box never opens inside a work that lets events through: it waits for
// the work to end. Once the program is ending it goes to the log only.
void AvisarCuandoSePueda(const QString& texto, const QString& titulo) {
    if (gTerminando || !QCoreApplication::instance() || QCoreApplication::closingDown()) {
        Anotar(texto);
        return;
    }
    if (DejandoPasarEventos()) {
        QTimer::singleShot(200, QCoreApplication::instance(), [texto, titulo] { AvisarCuandoSePueda(texto, titulo); });
        return;
    }
    MsgBox(texto, Estilo::Exclamacion, titulo);
}

// The openers started while an AperturasJuntas lives: what they could not
// open is told in one box, once each of them has ended (or, when one is
// still running, as the program it runs may be, a moment after the first
// failure: what fails after that is told on its own).
struct Grupo : std::enable_shared_from_this<Grupo> {
    int pendientes = 1; // the AperturasJuntas itself, until it ends
    QStringList fallos;
    QString titulo;
    bool esperando = false;
    void Decir() {
        if (fallos.isEmpty()) return;
        const QString texto = fallos.join("\n\n");
        fallos.clear();
        AvisarCuandoSePueda(texto, titulo);
    }
    void Termino(const QString& fallo) {
        --pendientes;
        if (!fallo.isEmpty()) fallos << fallo;
        if (pendientes <= 0) {
            Decir();
            return;
        }
        if (fallos.isEmpty() || esperando || !QCoreApplication::instance()) return;
        esperando = true;
        QTimer::singleShot(2000, QCoreApplication::instance(), [yo = shared_from_this()] {
            yo->esperando = false;
            if (yo->pendientes > 0) yo->Decir();
        });
    }
};
std::shared_ptr<Grupo> gGrupo;

QString TextoNoSeAbrio(const QString& ruta, const QString& porque) {
    return QString::fromUtf8("No se pudo abrir %1:\n%2\n%3").arg(NombreDeArchivo(ruta), ruta, porque);
}

// A failure (empty: the opener did its work) of an opener of `grupo`, or
// of one of its own.
void Fin(const std::shared_ptr<Grupo>& grupo, const QString& ruta, const QString& porque, const QString& titulo) {
    if (grupo) grupo->Termino(porque.isEmpty() ? QString() : TextoNoSeAbrio(ruta, porque));
    else if (!porque.isEmpty()) AvisarNoSeAbrio(ruta, porque, titulo);
}

// Owner of the openers, a child of the application. When its loop ends (or
// the application goes without one), an opener still running is left to run
// on its own, like the viewer it started: it tells nothing more and is never
// destroyed, since QProcess ends its process when destroyed.
class Abridores : public QObject {
public:
    static Abridores* De(QCoreApplication* app) {
        static QPointer<Abridores> a;
        if (!a || a->parent() != app) {
            a = new Abridores(app);
            QObject::connect(app, &QCoreApplication::aboutToQuit, a, &Abridores::Soltar);
        }
        return a;
    }
    ~Abridores() override { Soltar(); }

    void Soltar() {
        gTerminando = true;
        for (QProcess* p : findChildren<QProcess*>(QString(), Qt::FindDirectChildrenOnly)) {
            QObject::disconnect(p, nullptr, nullptr, nullptr);
            if (p->state() == QProcess::NotRunning) continue;
            // Its words were for a box no one will see; it keeps writing to
            // the unlinked file, never to a pipe closed with this program.
            QFile::remove(p->property(kArchivoDicho).toString());
            p->setParent(nullptr);
        }
    }

private:
    explicit Abridores(QObject* padre) : QObject(padre) {}
};

// A file of the private temporary folder for the opener's stderr. A file,
// not a pipe: an opener (and the viewer it runs) left running when the
// program ends would be killed writing to a pipe no one reads.
QString ArchivoParaLoQueDiga() {
    QTemporaryFile f(Carpetas::TemporalPrivada() + "abridor-XXXXXX.txt");
    f.setAutoRemove(false);
    if (!f.open()) return QString();
    return f.fileName();
}

QString LeerYBorrar(const QString& ruta) {
    if (ruta.isEmpty()) return QString();
    QByteArray datos;
    QFile f(ruta);
    if (f.open(QIODevice::ReadOnly)) datos = f.read(kMaximoDicho);
    f.close();
    QFile::remove(ruta);
    return QString::fromLocal8Bit(datos).trimmed();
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
    AvisarCuandoSePueda(TextoNoSeAbrio(ruta, porque), titulo);
}

AperturasJuntas::AperturasJuntas(const QString& titulo) {
    if (gGrupo) return;
    gGrupo = std::make_shared<Grupo>();
    gGrupo->titulo = titulo;
    propio_ = true;
}

AperturasJuntas::~AperturasJuntas() {
    if (!propio_) return;
    // The group lives on in its openers; with none left running it is told now.
    const std::shared_ptr<Grupo> g = std::move(gGrupo);
    g->Termino(QString());
}

bool AbrirConElEscritorio(const QString& ruta, const QString& titulo) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    if (ruta.trimmed().isEmpty()) {
        AvisarNoSeAbrio(ruta, QString::fromUtf8("No se indicó qué archivo abrir."), titulo);
        return false;
    }
    const std::shared_ptr<Grupo> grupo = gGrupo;
    auto* abridor = new QProcess(Abridores::De(app));
    abridor->setProgram("xdg-open");
    abridor->setArguments({ruta});
    abridor->setStandardOutputFile(QProcess::nullDevice());
    const QString dicho = ArchivoParaLoQueDiga();
    abridor->setStandardErrorFile(dicho.isEmpty() ? QProcess::nullDevice() : dicho);
    abridor->setProperty(kArchivoDicho, dicho);
    // The box says why in Spanish; the opener's own words go to the log.
    QObject::connect(abridor, &QProcess::finished, abridor, [abridor, ruta, titulo, dicho, grupo](int codigo, QProcess::ExitStatus como) {
        abridor->deleteLater();
        const QString dijo = LeerYBorrar(dicho);
        if (como == QProcess::NormalExit && codigo == 0) {
            Fin(grupo, ruta, QString(), titulo);
            return;
        }
        QString porque = QString::fromUtf8("El programa que debía abrirlo terminó con un error.");
        if (como == QProcess::NormalExit && codigo == kSinProgramaParaElTipo)
            porque = QString::fromUtf8("No hay en este equipo un programa que abra este tipo de archivo.");
        else if (como == QProcess::NormalExit && codigo == kArchivoInexistente)
            porque = QString::fromUtf8("El archivo no existe.");
        Anotar(QString::fromUtf8("No se pudo abrir %1: xdg-open %2%3")
                   .arg(ruta,
                        como == QProcess::NormalExit ? QString::fromUtf8("terminó con el código %1").arg(codigo)
                                                     : QString::fromUtf8("se interrumpió"),
                        dijo.isEmpty() ? QString() : ": " + dijo));
        Fin(grupo, ruta, porque, titulo);
    });
    if (grupo) ++grupo->pendientes;
    abridor->start();
    if (!abridor->waitForStarted()) {
        const QString motivo = abridor->errorString();
        delete abridor;
        LeerYBorrar(dicho);
        Anotar(QString::fromUtf8("No se pudo iniciar xdg-open para abrir %1: %2").arg(ruta, motivo));
        Fin(grupo, ruta,
            QString::fromUtf8("No se pudo iniciar xdg-open, el programa que abre cada archivo con el del "
                              "escritorio: no está en este equipo o no se puede ejecutar."),
            titulo);
        return false;
    }
    return true;
}
