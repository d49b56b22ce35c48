/*
 * Builds a plain main window; Cargar then starts the session and, only if that succeeds, applies
 * the look, the saved configuration and the status bar, and closing stores that configuration.
 */
#include "form_inicio.h"

#include "config_form.h"
#include "estilo_form.h"
#include "inicio.h"

#include <QCloseEvent>
#include <QStatusBar>

FormInicio::FormInicio() {
    setObjectName("frmInicio");
    setWindowTitle("Rendalia");
    setCentralWidget(new QWidget(this));
    resize(900, 600);
}

bool FormInicio::Cargar() {
    if (!IniciaAplicacion()) return false;
    AplicarEstiloForm(this, true);
    FormateaFormulario(this);
    CargaConfigForm(this);
    CargaBarraEstado(statusBar());
    return true;
}

void FormInicio::closeEvent(QCloseEvent* evento) {
    GuardaConfigForm(this);
    evento->accept();
}
