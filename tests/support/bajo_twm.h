#pragma once
// A window as a real window manager places and frames it: the running test
// again, in a child program on an X server of its own (Xvfb, 1366 x 768)
// under twm, which puts windows where the program asks and draws a title
// bar. The child sees RENDALIA_PRUEBA_PANTALLA set and does the checks.

#include <QString>

// Empty when the child ran (its failures are this test's); else why it
// could not (no Xvfb or twm), for the test to skip with.
QString CorrerBajoTwm(const QString& carpeta);

// In the child: true once the manager frames a window of its own (it may
// start after the child); false after 20 s without it.
bool GestorEnMarcha();
