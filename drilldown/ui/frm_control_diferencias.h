#pragma once
// The drill-down viewer window, one class set up per kind (stock voucher,
// accounting entry, voucher with account, receipt): the page in the page
// window, its links read by the kind's own link table. "MAIL" and
// "CONSULTAR" do nothing here. Ctrl+Break hides the viewer (ending its
// modal display).

#include "ventana_pagina.h"
#include "visores_desglose.h"

class ConexionDatos;

namespace desglose {

class FrmControlDiferencias : public visor::VentanaPagina {
    Q_OBJECT
public:
    FrmControlDiferencias(ConexionDatos& c, Tipo tipo, QWidget* padre = nullptr);
    ~FrmControlDiferencias() override;

    Tipo tipo() const { return tipo_; }

    // The load step: the session start-up repeated (never ends the
    // program), then the window's opening size.
    void Form_Load();
    // Writes and shows the page of a document. `esVenta` and `cuenta` go to
    // the builder (the entry viewer reads only the account, the stock and
    // receipt viewers only esVenta).
    void Mostrar(const QString& iTc, const QString& iSucursal, const QString& iNumero, const QString& iLetra,
                 bool esVenta = true, const QString& cuenta = QString());

signals:
    // Hidden or closed: the shared entry viewer drops itself.
    void Descargado();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // Opens the viewer a link names, over this one.
    void Despachar(const QString& direccion) override;
    // Hides the viewer and lets the shared entry viewer drop itself.
    void CtrlBreak() override;

    ConexionDatos& c_;
    Tipo tipo_;
};

} // namespace desglose
