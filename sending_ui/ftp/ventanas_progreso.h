#pragma once
// The two small progress windows of FTP transfers. They are never shown or
// hidden by the client: a transfer only sets their bars (and, for
// FrmNotificacionRecepcioon, the megabyte text), which creates them hidden
// on first use. One instance of each for the session.

#include <QDialog>
#include <optional>

class ClienteFtp;
class QLabel;
class QProgressBar;

class FrmMsg : public QDialog {
    Q_OBJECT
public:
    explicit FrmMsg(QWidget* padre = nullptr);
    QLabel *lbllinea1, *Label1;
    QProgressBar* pb;
};

class FrmNotificacionRecepcioon : public QDialog {
    Q_OBJECT
public:
    explicit FrmNotificacionRecepcioon(QWidget* padre = nullptr);
    QLabel *LblTitulo, *LblInfo, *LblProgreso;
    QProgressBar* pb;
    // The user's style number from "qt517kd.ini" (section <USER>_<DB>Styles,
    // key "Styles", default 4) becomes the session's, and its skin is applied.
    void CargarSkin();
};

FrmMsg& VentanaFrmMsg();
FrmNotificacionRecepcioon& VentanaRecepcion();
// Makes the client drive the window its OcultarMsg chooses, and write a
// refusal's reply in FrmMsg's second line.
void ConectarVentanasProgreso(ClienteFtp& cliente);
// A transfer's bar: from 0 to its size (bytes, or KiB beyond what a bar
// holds), at `valor` when given.
void BarraDeBytes(QProgressBar* pb, qint64 total, std::optional<qint64> valor = std::nullopt);
// Drops the windows (before the application ends).
void LiberarVentanasProgreso();
