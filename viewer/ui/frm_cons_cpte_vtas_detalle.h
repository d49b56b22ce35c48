#pragma once
// "Detalle del Comprobante": the voucher page in the page window, whose
// "MAIL" hands the page to the send form with no recipient. Ctrl+Break
// closes it.

#include "pagina_comprobante.h"
#include "ventana_pagina.h"

#include <functional>
#include <memory>

class ConexionDatos;
class ServicioDialogos;

namespace visor {

// The send form as the mail button uses it; the sending subsystem installs
// it. Until then "MAIL" tells the operator the send form is missing.
class EnvioPagina {
public:
    virtual ~EnvioPagina() = default;
    virtual void EnviarMail_Especial(const QString& cuenta, const QString& archivo) = 0;
    // The page of a voucher (type, 13-character id, its customer's account).
    virtual void EnviarPaginaComprobante(const QString& tc, const QString& idComprobante, const QString& cuenta,
                                         const QString& archivo) {
        (void)tc;
        (void)idComprobante;
        EnviarMail_Especial(cuenta, archivo);
    }
};
void InstalarEnvioPagina(std::shared_ptr<EnvioPagina> envio);

// The session start-up the viewer repeats on load. The service given is the
// program's dialog service: during the repeat a request to end the program
// is turned into a message, so the viewer still opens.
void FijarInicioRepetido(std::function<bool()> inicio, std::shared_ptr<ServicioDialogos> dialogos);
// Runs such a repeated start-up (the drill-down viewers repeat it too): a
// failure is noted and an end of the program it asks for is recorded, not
// carried out. True when the start-up went through.
bool CorrerInicioRepetido(const std::function<bool()>& inicio, const std::shared_ptr<ServicioDialogos>& dialogos);

class FrmConsCpteVtasDetalle : public VentanaPagina {
    Q_OBJECT
public:
    explicit FrmConsCpteVtasDetalle(ConexionDatos& c, QWidget* padre = nullptr);
    ~FrmConsCpteVtasDetalle() override;

    // The load step: the window's opening size, then the session start-up
    // repeated (never ends the program).
    void Form_Load();
    // Writes and shows the page of a voucher.
    void Mostrar(const QString& iTc, const QString& iSucursal, const QString& iNumero, const QString& iLetra,
                 bool EsVenta);
    bool EsSPNL = false;

    // The voucher shown (its key as Mostrar got it) and whether it is a sale.
    const ParametrosPagina& Pagina() const { return pagina_; }

private:
    // Links go to the installed opener of vouchers and viewers.
    void Despachar(const QString& direccion) override;
    // The page goes to the send form, the recipient left for the operator.
    void Mail() override;

    ConexionDatos& c_;
    ParametrosPagina pagina_;
};

// Installs this viewer as the one the route closing report opens.
void InstalarVisorDetalle(std::shared_ptr<ServicioDialogos> dialogos);

} // namespace visor
