#pragma once
// The two module-wide values of the send form that other code reads.

#include <QStringList>

// Addresses chosen in the recipient look-up: element 0 empty, 1..n the n chosen.
QStringList& gDestinatarios();
// 1: the last send had "ENVIO AUTOMATICO" ticked; 0: it had not; 2: the
// e-mail panel was left with its exit.
int& gModoEnvio();
