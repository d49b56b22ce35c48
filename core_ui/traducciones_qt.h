#pragma once
// Qt's own texts in Spanish: the dialogs Qt draws itself (print, print
// preview, page setup, file and message boxes) read as the rest of the
// program does.

class QTranslator;

// Loads Qt's Spanish catalogue (qtbase_es, from Qt's translations folder)
// into the application, with the program's own Spanish for what that
// catalogue leaves in English (the print dialog's "Pages", the tool tip of
// its page range and its double sided printing); returns Qt's translator, owned by the application (the
// program's own go with it when it is deleted), or nullptr (said on stderr)
// where the catalogue is not installed: Qt's dialogs then stay in English
// but for the program's own texts.
QTranslator* InstalarTraduccionesQt();
