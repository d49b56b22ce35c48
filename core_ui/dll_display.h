#pragma once
// The progress banner window: borderless, translucent, centred on the screen,
// three centred lines (a line longer than the banner widens it), a small
// animation and an optional Cancel button whose caption holds the cancel
// state ("&Cancelar" / "Abortado").

#include "cartel.h"
#include "puerta_eventos.h"
#include "ventana_del_operador.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;

class Lbf_CtrlDisplay : public QWidget {
    Q_OBJECT
public:
    Lbf_CtrlDisplay();

    QLabel* LblCtrol[3] = {};
    QLabel* Image1 = nullptr;
    QTimer* Timer1 = nullptr;
    QPushButton* CmdDisplayCancelar = nullptr;

    int Cuadro() const { return cuadro_; }
    // One of the twelve animation pictures (1 to 12).
    static QPixmap Imagen(int numero);
    // The timer's step: the next picture, 1 to 12 and round again.
    void AvanzarCuadro();
    // As loaded: centred, caption "Procesando Datos", lines empty, not
    // cancelled, picture 1, in the normal window order.
    void Cargar();
    // As wide as its longest line needs, never narrower than loaded nor
    // wider than its screen, about the same centre: each line reads whole.
    void AjustarAncho();
    // Hidden, and its window-system window destroyed: nothing of a closed
    // banner can stay on screen. The next show makes a new one.
    void Retirar();

protected:
    // The window manager's close (its button, Alt+F4) is the banner's
    // Cancel; the banner stays while its work runs.
    void closeEvent(QCloseEvent* evento) override;

private:
    // The banner `ancho` pixels wide, its controls in their places.
    void Colocar(int ancho);
    int cuadro_ = 0;
    EntradaPermitida cancelar_{this}; // its Cancel answers while a work lets events run
    std::unique_ptr<CancelarConEsc> esc_; // and Esc in any window presses it
};

class Dll_Display : public Cartel {
public:
    ~Dll_Display() override;
    void CartelInicio(const QString& titulo, int permiteCancelar) override;
    void CartelMostrar(bool& cancelado, const std::optional<QVariant>& l1 = std::nullopt,
                       const std::optional<QVariant>& l2 = std::nullopt,
                       const std::optional<QVariant>& l3 = std::nullopt) override;
    void CartelCerrar() override;
    void Siempre_Visible(bool valor) override;
    EstadoCartel Estado() const override;

    // The window, created (hidden) on first use.
    Lbf_CtrlDisplay* Ventana();
    bool TieneVentana() const { return ventana_ != nullptr; }

private:
    static QString TextoNoNulo(const QVariant& valor);
    QPointer<Lbf_CtrlDisplay> ventana_;
    QPointer<Lbf_CtrlDisplay> reserva_; // a closed banner's window, hidden and as loaded
    QElapsedTimer pintado_; // last repaint; invalid: the next call paints
    // The window the operator was in when the banner showed: the keyboard
    // goes back to it when the banner closes.
    std::unique_ptr<DevolverTeclado> devolver_;
};
