#pragma once
// A wait for another station's lock that ended without the work done: the
// operator pressed Cancel, or the bound ran out. Every wait of the program
// (a save, a deletion, the route's finish, the zone move, the route load,
// the expense, the count, the start-up's access row) tells it with the same
// words, and none of the engine's: the engine's text of the busy try ("lock
// timeout", "database is locked") says nothing the operator can act on. A
// box after such a stop says what was NOT done first, then why, then what
// was done (TextoEsperaDetenida).

#include "errores.h"

#include <QString>
#include <optional>

enum class FinEspera {
    Ninguno,   // not a stopped wait
    Cancelada, // the operator pressed Cancel
    Agotada,   // the bound ran out
};

// The error a stopped wait throws (ErrorNativo::Bloqueo); `segundos` is the
// bound the other station held the data past.
ErrorApp ErrorEsperaDetenida(FinEspera fin, int segundos);
// How the wait behind an error ended; Ninguno for any other error.
FinEspera FinDeEspera(const ErrorApp& e);
// Why it stopped, in Spanish alone ("Se canceló la espera: ...", "Otra
// estación tuvo ocupados los datos durante N s ..."); the error's own
// description for any other error.
QString MotivoEsperaDetenida(const ErrorApp& e);

// The text of a box after a work stopped by a wait: what the commands around
// it will not have done (SiSeDetiene), `queNoSeHizo`, the reason, then
// `queSeHizo` (empty: nothing to add), one per line.
QString TextoEsperaDetenida(const QString& queNoSeHizo, const ErrorApp& e, const QString& queSeHizo = QString());
// Those lines of the commands around alone (outermost first), or empty.
QString LoQueNoSeHaceAlrededor();

// A stop's line in the error log is written once the box that tells it is
// answered, whichever box that is (MsgBox): the wait that stopped notes it,
// the box whose text gives its reason takes it. A caller that writes the
// stop's line itself forgets it first.
void NotarDetencionPorAnotar(const ErrorApp& e);
std::optional<ErrorApp> TomarDetencionDicha(const QString& textoDelAviso);
void OlvidarDetencionPorAnotar();

// While it lives, a box of a stop (TextoEsperaDetenida) inside the command
// first says what this command will not have done ("El reparto NO se
// finalizó."): the save or the route load that a finish runs tells its stop
// for both. Per thread.
class SiSeDetiene {
public:
    explicit SiSeDetiene(const QString& queNoSeHara);
    ~SiSeDetiene();
    SiSeDetiene(const SiSeDetiene&) = delete;
    SiSeDetiene& operator=(const SiSeDetiene&) = delete;
};
