#pragma once
// The timed notice: one message with an icon and "&Aceptar" that hides
// itself after Espera seconds (a timer, so no busy wait and no midnight
// wrap). 0 or less, or a wait whose milliseconds do not fit 16 bits (33
// seconds or more), and it waits for the operator.

#include <QDialog>
#include <QList>

class QLabel;
class QTimer;

class FrmMsgBox : public QDialog {
    Q_OBJECT
public:
    explicit FrmMsgBox(QWidget* padre = nullptr);

    QString Titulo;
    QString Mensaje;
    int Espera = 0;

    // Shows the picture of a message-box style (16, 64, 32, 48, other).
    void ElegirImagen(int estilo);
    int ImagenVisible() const;   // index 0..4 of the picture shown
    void ActualizarLeyenda();

    QList<QLabel*> Image1;
    QLabel* LblMensaje = nullptr;
    QTimer* reloj = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};

// Fills a notice, shows it modally and lets it go.
void MostrarMensajeTemporal(const QString& mensaje, int estilo, const QString& titulo, int espera);
