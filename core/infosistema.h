#pragma once
// Facts of the workstation: computer and user names, the temporary folder,
// and opening a file or address with the desktop's associated program.

#include <QString>

namespace InfoSistema {
QString NombrePC();
QString UsuarioWindows();   // the login user of the desktop session
QString CarpetaTemporal();  // system temporary folder, ending in "/"
// Opens a file or address with its associated program (no shell). The verb
// "open" or empty opens; anything else is refused. Returns false when
// nothing started; a file that could not be opened is told to the operator
// once (AbrirConElEscritorio).
bool EjecutarShell(const QString& verbo, const QString& archivo, const QString& parametros = QString(),
                   const QString& carpeta = QString());
}
