/*
 * Ties the form's reprint button to the reprint dispatcher, reading the chosen document from the
 * button's Tag at each click.
 */
#include "ver_comprobante.h"

#include "dialogos.h"
#include "frm_cobranzas_reparto.h"
#include "reimprimir.h"
#include "sesion.h"

#include <QPushButton>

namespace recibos {

void InstalarVerComprobante(FrmCobranzasReparto& forma, int codigoDestino) {
    forma.FijarComando("CmdReimprimir", [codigoDestino](FrmCobranzasReparto& f) {
        const QString tag = f.CmdReimprimir->property("Tag").toString();
        if (tag.trimmed().isEmpty()) return;
        PedidoReimpresion p;
        // The Tag's first four characters are the type, kept with its padding; the rest is the
        // number.
        p.tc = tag.left(4);
        p.idComprobante = tag.mid(4).trimmed();
        p.codigoDestino = codigoDestino;
        // The printing tells its own failures; the outcome adds no box.
        ReimprimirComprobante(gConexion(), p);
    });
}

} // namespace recibos
