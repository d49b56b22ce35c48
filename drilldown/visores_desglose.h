#pragma once
// The four drill-down viewers without their window: per kind the initial
// title, the page file name, the title `Mostrar` sets and the builder; and
// writing the style sheet and the page of one document.

#include "enlaces_desglose.h"
#include "paginas_desglose.h"

#include <QString>

class ConexionDatos;

namespace desglose {

enum class Tipo { Stock, Asiento, Comprobante, Recibo };

struct DatosTipo {
    const char* formulario;     // objectName of the window
    const char* tituloInicial;
    const char* archivo;        // page file in the temporary folder
    Visor visor;                // whose link table its page uses
};
const DatosTipo& Datos(Tipo t);

// The title `Mostrar` sets: "Detalle del Comprobante FC 000100001234A", the
// receipt's "Detalle de CB 000100000055X".
QString TituloMostrar(Tipo t, const QString& tc, const QString& sucursal, const QString& numero, const QString& letra);

struct PaginaDesglose {
    QString carpeta;   // the temporary folder, ending in "/"
    QString ruta;      // the page file
    bool escrita = false;
};

// Writes "Style_CtrlDIFF.css" and the page of kind `t` into `carpeta` (the
// private temporary folder when empty). A style sheet that cannot be
// written is noted and leaves the page without styles; the old page is
// removed first, so a failed page never shows an older document.
PaginaDesglose EscribirPaginaDesglose(ConexionDatos& c, Tipo t, const ArgsPagina& a,
                                      const QString& carpeta = QString());

} // namespace desglose
