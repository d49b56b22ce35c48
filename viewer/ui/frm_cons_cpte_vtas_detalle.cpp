/*
 * Shows a voucher's page in a modal window, after running the session start-up once more. The send
 * form, the start-up and its dialog service are kept in function-local statics that the install
 * functions fill and the window reads later. Form_Load is meant to come before Mostrar, which
 * writes the page and shows it; links and mail then act from that window. The route report reaches
 * all this through a small adapter that builds a new window for each voucher.
 */
#include "frm_cons_cpte_vtas_detalle.h"

#include "acciones_pagina.h"
#include "dialogos.h"
#include "enlaces.h"
#include "frm_control_reparto.h"
#include "inicio.h"
#include "pagina_html.h"
#include "registro_errores.h"
#include "sesion.h"
#include "visor.h"

namespace visor {

namespace {

// Holds null until a send form is installed, which Mail tests for. Being local to the function, it
// is built on first use.
std::shared_ptr<EnvioPagina>& Envio() {
    static std::shared_ptr<EnvioPagina> e;
    return e;
}

// The two are kept together because the start-up has to run with this service wrapped, and the
// service put back afterwards.
struct InicioRepetido {
    std::function<bool()> inicio;
    std::shared_ptr<ServicioDialogos> dialogos;
};
InicioRepetido& Inicio() {
    static InicioRepetido i;
    return i;
}

// Forwards every box to the program's service, but records an end of the
// program instead of ending it.
class SinTerminar : public ServicioDialogos {
public:
    explicit SinTerminar(std::shared_ptr<ServicioDialogos> base) : base_(std::move(base)) {}
    int Mensaje(const QString& t, int e, const QString& ti) override { return base_->Mensaje(t, e, ti); }
    QString Entrada(const QString& t, const QString& ti, const QString& i, bool* ok) override {
        return base_->Entrada(t, ti, i, ok);
    }
    QString ElegirArchivo(const QString& t, const QString& c, const QString& f, bool g) override {
        return base_->ElegirArchivo(t, c, f, g);
    }
    // Returns to the start-up code instead of ending the process, so that code runs on past its
    // own request. The exit code is dropped; only the fact of the request is kept.
    void TerminarPrograma(int) override { pidioFin = true; }
    bool pidioFin = false;

private:
    std::shared_ptr<ServicioDialogos> base_;
};

} // namespace

void InstalarEnvioPagina(std::shared_ptr<EnvioPagina> envio) { Envio() = std::move(envio); }

void FijarInicioRepetido(std::function<bool()> inicio, std::shared_ptr<ServicioDialogos> dialogos) {
    Inicio() = InicioRepetido{std::move(inicio), std::move(dialogos)};
}

// The connection is kept by reference, so it must outlive the window.
FrmConsCpteVtasDetalle::FrmConsCpteVtasDetalle(ConexionDatos& c, QWidget* padre)
    : VentanaPagina("FrmConsCpteVtasDetalle", "Detalle del Comprobante", QSize(640, 450), padre), c_(c) {}

FrmConsCpteVtasDetalle::~FrmConsCpteVtasDetalle() = default;

bool CorrerInicioRepetido(const std::function<bool()>& inicio, const std::shared_ptr<ServicioDialogos>& dialogos) {
    bool ok = false;
    auto correr = [&] {
        try {
            ok = inicio();
        } catch (const std::exception& e) {
            // The failure goes to the error log and ok stays false; the exception does not reach
            // the window that is loading.
            AnotarError(ErrorDeExcepcion(e), 0, "IniciaAplicacion");
        }
    };
    // Without a service there is nothing to wrap, so the start-up runs under whatever dialogs are
    // installed.
    if (!dialogos) {
        correr();
        return ok;
    }
    // Held here as well as by the installed dialogs, so the flag can still be read after the swap
    // back.
    auto guarda = std::make_shared<SinTerminar>(dialogos);
    InstalarDialogos(guarda);
    correr();
    // Puts back the service that was passed in, not one read beforehand, so callers must pass the
    // one the program uses.
    InstalarDialogos(dialogos);
    // A start-up that returns true but asked to end the program still counts as failed.
    return ok && !guarda->pidioFin;
}

void FrmConsCpteVtasDetalle::Form_Load() {
    // The session first, then the form's presentation (its saved layout).
    InicioRepetido& i = Inicio();
    // An empty start-up is skipped without a notice. The box comes after the swap back, so it goes
    // to the program's own service.
    if (i.inicio && !CorrerInicioRepetido(i.inicio, i.dialogos))
        MsgBox(QString::fromUtf8("No se pudo repetir el inicio de la sesión; el detalle del comprobante se abre igual."),
               Estilo::Exclamacion, "Aviso al operador");
    AbrirVentana();
}

void FrmConsCpteVtasDetalle::Mostrar(const QString& iTc, const QString& iSucursal, const QString& iNumero,
                                     const QString& iLetra, bool EsVenta) {
    setWindowTitle(TituloVisor(iTc, iSucursal, iNumero, iLetra));
    ParametrosPagina p{iTc, iSucursal, iNumero, iLetra, EsVenta, FechaPagina()};
    // Stored before the page is written, so Pagina() names the requested voucher even when the
    // writing fails.
    pagina_ = p;
    // Qualified because the bare name would find the inherited PaginaEscrita() that Mail calls.
    // EsSPNL and carpeta are read here, so they must be set before Mostrar.
    const visor::PaginaEscrita r = EscribirPaginaComprobante(c_, p, EsSPNL, carpeta);
    MostrarEscrita(r.ruta, r.escrita, "del comprobante " + iTc + " " + iSucursal + iNumero + iLetra);
}

void FrmConsCpteVtasDetalle::Despachar(const QString& direccion) {
    DespacharEnlace(direccion, AperturaInstalada().get());
}

void FrmConsCpteVtasDetalle::Mail() {
    // A page that is not on disk whole is never sent, nor an older one.
    if (!PaginaEscrita()) {
        MsgBox(QString::fromUtf8("La página del comprobante no se pudo escribir; no se envía."), Estilo::Exclamacion,
               "Aviso al operador");
        return;
    }
    try {
        // The local copy shares ownership, so the form lives through the call even if another one
        // is installed meanwhile. The account is passed empty.
        if (auto e = Envio()) e->EnviarMail_Especial(QString(), RutaPagina());
        else MsgBox(QString::fromUtf8("El formulario de envío no está disponible."), Estilo::Exclamacion,
                    "Aviso al operador");
    } catch (const std::exception& e) {
        visor::AvisoErrorPagina("enviar la página", e);
    }
}

namespace {

class VisorDetalle : public reports::VisorComprobante {
public:
    void Mostrar(const QString& iTc, const QString& iSucursal, const QString& iNumero, const QString& iLetra,
                 bool EsVenta, QWidget* padre) override {
        // The window lives on the stack: exec returns once it is closed, and it is destroyed with
        // this call. EsSPNL keeps its default of false on this route.
        FrmConsCpteVtasDetalle f(gConexion(), padre);
        f.Form_Load();
        f.Mostrar(iTc, iSucursal, iNumero, iLetra, EsVenta);
        f.exec();
    }
};

} // namespace

void InstalarVisorDetalle(std::shared_ptr<ServicioDialogos> dialogos) {
    // The start-up is set before the viewer is installed, so the first window opened through it
    // already finds one to repeat.
    FijarInicioRepetido([] { return IniciaAplicacion(); }, std::move(dialogos));
    reports::InstalarVisorComprobante(std::make_shared<VisorDetalle>());
}

} // namespace visor
