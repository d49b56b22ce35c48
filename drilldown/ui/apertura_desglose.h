#pragma once
// How the drill-down viewers open: a fresh viewer per voucher link, modal
// over the one below and released when it closes; one shared entry viewer
// for entry links and NCPE vouchers, reused while it exists and dropped when
// it closes; article links start the article program. The same object
// serves the detail page's dispatch (the viewer's AperturaVisores).

#include "enlaces.h"
#include "enlaces_desglose.h"
#include "frm_control_diferencias.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class ConexionDatos;
class ServicioDialogos;
class QWidget;

namespace desglose {

class AperturaDesglose : public visor::AperturaVisores {
public:
    explicit AperturaDesglose(ConexionDatos& c) : c_(c) {}
    ~AperturaDesglose() override;

    // The detail page's dispatch, over the active modal window.
    void AbrirStock(const visor::PartesEnlace& p, bool esVenta) override;
    void AbrirComprobante(const visor::PartesEnlace& p, bool esVenta, const QString& cuenta) override;
    void AbrirRecibo(const visor::PartesEnlace& p, bool esVenta) override;
    void AbrirAsiento(const visor::PartesEnlace& p, const QString& cuenta) override;

    // Acts on an interpreted link clicked in `padre`; returns when the viewer
    // it opened closes.
    void Abrir(const Enlace& e, QWidget* padre);

    // The shared entry viewer while it exists (null after it closed).
    FrmControlDiferencias* VisorAsiento() const { return asiento_; }

    // Shows a viewer modally; tests replace it (no test blocks on a window).
    std::function<void(FrmControlDiferencias&)> mostrarModal;
    // Starts the article program (MenuExes by default); tests replace it.
    std::function<void(QString& programa, QString& parametro, long long& resultado)> lanzar;
    // Tests fix the folder and the date the pages print.
    QString carpeta;
    QDate hoy;

    // The article program for an id: "shell:" name " @idarticulo=" id in 25
    // characters, or empty when the program is not in `carpetaPrograma` or
    // the id or the name could reach beyond their one argument.
    static QString ComandoArticulo(const QString& nombrePrograma, const QString& idArticulo,
                                   const QString& carpetaPrograma);

private:
    void Nuevo(int tipo, const Enlace& e, bool esVenta, QWidget* padre);
    void Asiento(const Enlace& e, QWidget* padre);
    void Articulo(const QString& id);
    void Modal(FrmControlDiferencias& f);

    ConexionDatos& c_;
    QPointer<FrmControlDiferencias> asiento_;
};

// The program-wide opener (on the session's connection).
AperturaDesglose& AperturaPrograma();
// Installs it as the detail page's dispatch and sets the start-up each
// viewer repeats on load; `dialogos` is the program's dialog service.
void InstalarDesglose(std::function<bool()> inicio, std::shared_ptr<ServicioDialogos> dialogos);
// Drops the program-wide opener and its shared viewer (before the session ends).
void LiberarDesglose();
// The repeated start-up of a viewer's load step: a request to end the
// program becomes a message, and the viewer opens all the same.
void RepetirInicio();

} // namespace desglose
