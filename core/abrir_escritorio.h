#pragma once
// Opening a file with the desktop's program for its type (xdg-open).
//
// The opener runs apart and may stay running as long as the program it
// starts does. Every way it can fail is told to the operator once, naming
// the file by its kind ("el PDF", "el libro de Excel") with its path and
// why: the opener missing from the PATH or unable to start (at once), or
// ending saying it could not open the file (no program for the type, as on
// a desk without a PDF viewer, or a program that failed). The box says why
// in Spanish; the opener's own words (xdg-open's are English, often many
// lines) go to XQERR.LOG. A box never opens inside another command's wait:
// it waits for the work to end. Nothing goes only to stderr.
//
// When the application's loop ends, an opener still running is left to run
// (it may be showing the file) and tells nothing more: no box is made once
// the program is ending.

#include <QString>

// Starts the opener on `ruta`; a failure is told under `titulo`. False: the
// opener could not even start (already told; the caller says nothing more).
bool AbrirConElEscritorio(const QString& ruta, const QString& titulo);

// A file as the operator is told about it, by its kind: "el PDF", "el libro
// de Excel", "la página", "la imagen", else "el archivo".
QString NombreDeArchivo(const QString& ruta);

// "No se pudo abrir <NombreDeArchivo>:\n<ruta>\n<porque>": what every opener
// tells, once no work is letting events through.
void AvisarNoSeAbrio(const QString& ruta, const QString& porque, const QString& titulo);

// While one lives, the files opened (a workbook and its print preview) are
// told together: what could not be opened, in one box under `titulo`, once
// their openers have ended. Nested ones join the outer one.
class AperturasJuntas {
public:
    explicit AperturasJuntas(const QString& titulo);
    ~AperturasJuntas();
    AperturasJuntas(const AperturasJuntas&) = delete;
    AperturasJuntas& operator=(const AperturasJuntas&) = delete;

private:
    bool propio_ = false;
};
