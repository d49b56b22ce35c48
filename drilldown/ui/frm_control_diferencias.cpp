/*
 * Runs one drill-down viewer window from load to release. Form_Load comes first; Mostrar then
 * writes a document's page to disk and displays it. A clicked link goes through Despachar to the
 * program-wide opener, which may put another viewer on top. Hiding with Ctrl+Break and closing
 * both end in Descargado.
 */
#include "frm_control_diferencias.h"

#include "apertura_desglose.h"
#include "registro_errores.h"

#include <QCloseEvent>

namespace desglose {

FrmControlDiferencias::FrmControlDiferencias(ConexionDatos& c, Tipo tipo, QWidget* padre)
    : VentanaPagina(Datos(tipo).formulario, Datos(tipo).tituloInicial,
                    tipo == Tipo::Recibo ? QSize(586, 444) : QSize(593, 450), padre),
      c_(c), tipo_(tipo) {}

FrmControlDiferencias::~FrmControlDiferencias() = default;

void FrmControlDiferencias::Form_Load() {
    // The session first, then the form's presentation (its saved layout).
    RepetirInicio();
    AbrirVentana();
}

void FrmControlDiferencias::Mostrar(const QString& iTc, const QString& iSucursal, const QString& iNumero,
                                    const QString& iLetra, bool esVenta, const QString& cuenta) {
    setWindowTitle(TituloMostrar(tipo_, iTc, iSucursal, iNumero, iLetra));
    ArgsPagina a{iTc, iSucursal, iNumero, iLetra, esVenta, cuenta, FechaPagina()};
    const QString deQue = "de " + iTc + " " + iSucursal + iNumero + iLetra;
    try {
        const PaginaDesglose r = EscribirPaginaDesglose(c_, tipo_, a, carpeta);
        MostrarEscrita(r.ruta, r.escrita, deQue);
        return;
    } catch (const std::exception& e) {
        AnotarError(ErrorDeExcepcion(e), 0, "Mostrar");
    }
    // Reached only after an exception, since the normal path returns inside the try.
    AvisoNoEscrita(deQue);
}

void FrmControlDiferencias::Despachar(const QString& direccion) {
    AperturaPrograma().Abrir(InterpretarEnlace(direccion, Datos(tipo_).visor), this);
}

void FrmControlDiferencias::CtrlBreak() {
    hide();
    emit Descargado();
}

void FrmControlDiferencias::closeEvent(QCloseEvent* e) {
    QDialog::closeEvent(e);
    // A refused close leaves the event unaccepted; the viewer stays open and must not be dropped.
    if (e->isAccepted()) emit Descargado();
}

} // namespace desglose
