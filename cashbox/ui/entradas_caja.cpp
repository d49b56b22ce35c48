#include "entradas_caja.h"

#include "comun_caja.h"
#include "configuracion.h"
#include "consultas_caja.h"
#include "espera_detenida.h"
#include "frmbilletes.h"
#include "frmsalidacaja.h"
#include "registro_errores.h"
#include "sesion.h"

#include <QPushButton>
#include <optional>

namespace caja {

GuardaCaja::GuardaCaja(const QString& caja) : previa_(gSesion().caja) { gSesion().caja = caja; }
GuardaCaja::~GuardaCaja() { gSesion().caja = previa_; }

int CargarGasto(QWidget*, const QString& vendedor, const QString& fecha) {
    // Its opening's reads stopped at a wait say first what was not done.
    std::optional<SiSeDetiene> siSeDetiene(std::in_place, QString::fromUtf8("El formulario de gastos NO se abrió."));
    FrmSalidaCaja& f = FrmSalidaCaja::Predeterminada();
    const int antes = f.Grabados;
    f.IdVendedor = vendedor.trimmed();
    f.TC_DEFAULT = Cfg("EQU_CYB_CreditoCaja").trimmed();
    f.CUENTA_DEFAULT.clear();
    // Abort in the look-up ends the command: the form does not open.
    if (EjecutarPaso("CargarGasto", [&] { f.CUENTA_DEFAULT = CuentaContado(gConexion()); }) == Desenlace::Abandonado)
        return 0;
    f.Importe.clear();
    QWidget* campoFecha = f.txtfields(5); // the first access loads the form
    f.FijarTexto(campoFecha, fecha.trimmed());
    campoFecha->setEnabled(false);
    f.FijarTexto(f.Campo("Observaciones"), "Gastos Reparto Vendedor " + vendedor.trimmed());
    // Its reads (the next voucher number) met another station and the wait
    // was cancelled or ran out, said once: the command stops, the form does
    // not open.
    if (gConexion().EsperaDetenida()) {
        f.Descargar();
        return 0;
    }
    siSeDetiene.reset(); // the form's own save says its own
    MostrarModal()(f);
    f.Descargar();
    return f.Grabados - antes;
}

void AbrirConteoBilletes(QWidget* padre, const QString& vendedor, const QString& fecha) {
    GuardaCaja guarda(vendedor);
    FrmBilletes f(padre);
    f.FechaOperativa = fecha;
    f.NroGuia.clear();
    f.setWindowTitle("Conteo de Billetes");
    // The opening's writes (the operating date, the closing's header) share
    // one bound; a wait stopped by Cancel or the bound, said once, leaves the
    // count unopened.
    EsperaUnica espera(gConexion());
    if (!f.Cargar()) return;
    f.Command1->setVisible(false);
    MostrarModal()(f);
}

} // namespace caja
