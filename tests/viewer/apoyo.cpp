#include "cons_cptes_vtas.h"
#include "sesion.h"

// The style sheet through the class, as the viewer writes it.
void EscribirEstilo(const QString& carpeta) {
    visor::clsConsCptesVtas cls(gConexion());
    cls.writeStyleCSS(carpeta);
}
