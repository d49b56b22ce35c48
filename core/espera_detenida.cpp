/*
 * Builds, recognises and words the error of a wait for another station's lock that was stopped.
 * The number and origin set by ErrorEsperaDetenida are what FinDeEspera later reads to tell a
 * cancelled wait from an expired one. TextoEsperaDetenida joins that reason with the lines
 * SiSeDetiene objects have registered on the current thread. Apart from this, one process-wide
 * slot under a mutex holds the last stop until a box tells it or a caller forgets it.
 */
#include "espera_detenida.h"

#include <QList>
#include <mutex>
#include <utility>

namespace {

const QString kOrigenCancelada = QStringLiteral("EsperaCancelada");
const QString kOrigenAgotada = QStringLiteral("EsperaAgotada");

// What a stop means where nobody says more (the error log, a script's box).
QString NoSeGuardo() { return QString::fromUtf8(" Lo que se estaba grabando NO se guardó."); }

// The pointer identifies the SiSeDetiene that added the line. The list is per thread, so each
// object must be destroyed on the thread that built it.
QList<std::pair<const SiSeDetiene*, QString>>& Alrededor() {
    thread_local QList<std::pair<const SiSeDetiene*, QString>> lineas;
    return lineas;
}

// A wait may stop on any thread; its box is answered on the window's.
std::mutex& CerrojoPorAnotar() {
    static std::mutex m;
    return m;
}
std::optional<ErrorApp>& PorAnotar() {
    static std::optional<ErrorApp> e;
    return e;
}

} // namespace

// There is a single slot: a newer stop replaces one not yet taken.
void NotarDetencionPorAnotar(const ErrorApp& e) {
    std::lock_guard l(CerrojoPorAnotar());
    PorAnotar() = e;
}

std::optional<ErrorApp> TomarDetencionDicha(const QString& textoDelAviso) {
    std::lock_guard l(CerrojoPorAnotar());
    std::optional<ErrorApp>& e = PorAnotar();
    // The reason is looked for inside the box's text, so an unrelated box leaves the note waiting
    // for its own.
    if (!e || !textoDelAviso.contains(MotivoEsperaDetenida(*e))) return std::nullopt;
    // Empties the slot while returning it, so one stop gives one log line.
    return std::exchange(e, std::nullopt);
}

void OlvidarDetencionPorAnotar() {
    std::lock_guard l(CerrojoPorAnotar());
    PorAnotar().reset();
}

ErrorApp ErrorEsperaDetenida(FinEspera fin, int segundos) {
    const QString motivo =
        fin == FinEspera::Cancelada
            ? QString::fromUtf8("Se canceló la espera: otra estación tenía ocupados los datos.")
            : QString::fromUtf8("Otra estación tuvo ocupados los datos durante %1 s y no se siguió esperando.")
                  .arg(segundos);
    return ErrorApp{ErrorNativo::Bloqueo, motivo + NoSeGuardo(),
                    fin == FinEspera::Cancelada ? kOrigenCancelada : kOrigenAgotada};
}

FinEspera FinDeEspera(const ErrorApp& e) {
    if (e.numero != ErrorNativo::Bloqueo) return FinEspera::Ninguno;
    if (e.origen == kOrigenCancelada) return FinEspera::Cancelada;
    if (e.origen == kOrigenAgotada) return FinEspera::Agotada;
    return FinEspera::Ninguno;
}

QString MotivoEsperaDetenida(const ErrorApp& e) {
    QString d = e.descripcion.trimmed();
    // Cuts off the general "NO se guardó" sentence, because a box says in its own lines what was
    // not done. Errors of other kinds keep their description whole.
    if (FinDeEspera(e) != FinEspera::Ninguno && d.endsWith(NoSeGuardo().trimmed()))
        d.chop(NoSeGuardo().trimmed().size());
    return d.trimmed();
}

QString LoQueNoSeHaceAlrededor() {
    QStringList lineas;
    // Nested commands may register the same sentence; it is told once, at its outermost place.
    for (const auto& l : Alrededor())
        if (!lineas.contains(l.second)) lineas << l.second;
    return lineas.join('\n');
}

QString TextoEsperaDetenida(const QString& queNoSeHizo, const ErrorApp& e, const QString& queSeHizo) {
    QStringList lineas = LoQueNoSeHaceAlrededor().split('\n', Qt::SkipEmptyParts);
    // Skipped when a surrounding command already says the same: with "El reparto NO se finalizó."
    // registered and passed here too, the box shows it once.
    if (!queNoSeHizo.trimmed().isEmpty() && !lineas.contains(queNoSeHizo.trimmed())) lineas << queNoSeHizo.trimmed();
    lineas << MotivoEsperaDetenida(e);
    if (!queSeHizo.trimmed().isEmpty()) lineas << queSeHizo.trimmed();
    return lineas.join('\n');
}

SiSeDetiene::SiSeDetiene(const QString& queNoSeHara) { Alrededor().append({this, queNoSeHara.trimmed()}); }

SiSeDetiene::~SiSeDetiene() {
    // Removes by owner and not by position, so equal texts of other objects stay.
    Alrededor().removeIf([this](const auto& l) { return l.first == this; });
}
