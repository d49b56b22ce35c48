#pragma once
// Qt's own texts in Spanish: the dialogs Qt draws itself (print, print
// preview, page setup, file and message boxes) read as the rest of the
// program does.

class QTranslator;

// Loads Qt's Spanish catalogue (qtbase_es, from Qt's translations folder)
// into the application; returns the translator installed, owned by the
// application, or nullptr (said on stderr) where the catalogue is not
// installed: the dialogs then stay in English.
QTranslator* InstalarTraduccionesQt();
