#pragma once
// The family's input boxes: a header band with a picture and a text, one
// text box, "&Aceptar" (default) and "&Cancelar" (Esc).
// clsInputBox asks a question and returns the typed text (empty when
// cancelled); FrmQvInputBox is driven by its opener and can limit typing to
// a signed decimal number.

#include "vigilante_eventos.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// Base of both windows: header band, text box and the two buttons.
class FrmCajaEntrada : public QDialog {
public:
    explicit FrmCajaEntrada(QWidget* padre = nullptr);
    bool pAcepto = false;

    QLabel* ImgPrincipal;
    QLabel* lblDescripcion;
    QLineEdit* txtfields;
    QPushButton* CmdAceptar;
    QPushButton* CmdCancelar;

    // Pictures by holder name: "ImgCortaplumas", "ImgConfiguracion",
    // "ImgCandado", "Imgusuarios", "imgLibro", "ImgAfip" or "" for the default.
    void MostrarImagen(const QString& nombre);
    QString ImagenMostrada() const { return imagen_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString imagen_;
};

class FrmInputBox : public FrmCajaEntrada {
public:
    explicit FrmInputBox(QWidget* padre = nullptr);
};

class FrmQvInputBox : public FrmCajaEntrada {
public:
    explicit FrmQvInputBox(QWidget* padre = nullptr);
    int pLimiteIngreso = 0;   // 1: only digits, "-", separators and backspace
    static QString SeparadorDecimal();

private:
    VigilanteEventos teclas_;
};

class clsInputBox {
public:
    qint16 Icono = 0;
    QString Titulo;
    QString TextoDetalle;
    QString PassWordChar;
    QString RespuestaDefault;

    QString Abrir() const;
    // Holder name of the picture an Icono value chooses ("" the default).
    static QString ImagenDeIcono(int icono);
};
