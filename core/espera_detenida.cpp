#include "espera_detenida.h"

#include <QList>
#include <utility>

namespace {

const QString kOrigenCancelada = QStringLiteral("EsperaCancelada");
const QString kOrigenAgotada = QStringLiteral("EsperaAgotada");

// What a stop means where nobody says more (the error log, a script's box).
QString NoSeGuardo() { return QString::fromUtf8(" Lo que se estaba grabando NO se guardó."); }

QList<std::pair<const SiSeDetiene*, QString>>& Alrededor() {
    thread_local QList<std::pair<const SiSeDetiene*, QString>> lineas;
    return lineas;
}

} // namespace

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
    if (FinDeEspera(e) != FinEspera::Ninguno && d.endsWith(NoSeGuardo().trimmed()))
        d.chop(NoSeGuardo().trimmed().size());
    return d.trimmed();
}

QString LoQueNoSeHaceAlrededor() {
    QStringList lineas;
    for (const auto& l : Alrededor())
        if (!lineas.contains(l.second)) lineas << l.second;
    return lineas.join('\n');
}

QString TextoEsperaDetenida(const QString& queNoSeHizo, const ErrorApp& e, const QString& queSeHizo) {
    QStringList lineas = LoQueNoSeHaceAlrededor().split('\n', Qt::SkipEmptyParts);
    if (!queNoSeHizo.trimmed().isEmpty() && !lineas.contains(queNoSeHizo.trimmed())) lineas << queNoSeHizo.trimmed();
    lineas << MotivoEsperaDetenida(e);
    if (!queSeHizo.trimmed().isEmpty()) lineas << queSeHizo.trimmed();
    return lineas.join('\n');
}

SiSeDetiene::SiSeDetiene(const QString& queNoSeHara) { Alrededor().append({this, queNoSeHara.trimmed()}); }

SiSeDetiene::~SiSeDetiene() {
    Alrededor().removeIf([this](const auto& l) { return l.first == this; });
}
