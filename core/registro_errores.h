#pragma once
// The common error handler: shows the error, appends one line to XQERR.LOG
// and returns the operator's answer (4 retry, 5 go on, anything else leave).

#include "errores.h"

#include <QDateTime>
#include <QString>
#include <functional>

// The log: XQERR.LOG of the private temporary folder (Carpetas::TemporalPrivada).
QString RutaLogErrores();

// The log line for one answered error (no line end).
QString LineaRegistroError(const QDateTime& momento, const QString& rutina,
                           const ErrorApp& error, int respuesta);

// Word written for an answer code ("" outside the table).
QString PalabraRespuesta(int respuesta);

// Appends the line of an error to the log without showing anything.
void AnotarError(const ErrorApp& error, int respuesta, const QString& rutina = QString());

// Tells a wait for another station stopped by Cancel or its bound
// (FinDeEspera) as every wait tells it: a warning with the program's words
// (TextoEsperaDetenida), no error number, no Retry/Ignore/Abort; once per
// stop of the session's command (the steps the stop fails afterwards say
// nothing). False, showing nothing, for any other error.
bool AvisaEsperaDetenida(const ErrorApp& error, const QString& queNoSeHizo = QString(),
                         const QString& titulo = QStringLiteral("Aviso al Operador!"));

// Returns 0 for error number 0 (nothing shown or written), else the answer.
// A stopped wait is told by AvisaEsperaDetenida, a warning answered with
// OK (1, logged with its empty word once answered): the caller leaves, as
// the command does.
int MuestraError(const ErrorApp& error, int botones = 18, const QString& rutina = QString());

// The "On Error" pattern in one place: runs a step; on failure shows it
// through MuestraError and retries on 4, skips on 5, leaves otherwise.
enum class Desenlace { Hecho, Omitido, Abandonado };
Desenlace EjecutarPaso(const QString& rutina, const std::function<void()>& paso);

// The error held by an exception thrown from a step.
ErrorApp ErrorDeExcepcion(const std::exception& e);
