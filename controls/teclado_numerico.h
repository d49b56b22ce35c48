#pragma once
// On-screen numeric keypad for touch entry: shows the text of the box it
// serves, reports every edit and its OK key.

#include <QWidget>

class QLineEdit;

class TecladoNumerico : public QWidget {
    Q_OBJECT
public:
    explicit TecladoNumerico(QWidget* parent = nullptr);
    QString Texto() const;
    void setTexto(const QString& texto); // shows the text; reports nothing

signals:
    void TextoCambiado(const QString& texto);
    void Aceptado();

private:
    void Tecla(const QString& tecla);
    QLineEdit* visor_;
};
