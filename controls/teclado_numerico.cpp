/*
 * Lays out a read-only display over a grid of buttons that edit one string. A click hands the
 * button's label to Tecla, which edits the display's text and emits it. The display holds the only
 * copy, so setTexto also sets what the next key works on.
 */
#include "teclado_numerico.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QToolButton>

TecladoNumerico::TecladoNumerico(QWidget* parent) : QWidget(parent) {
    auto* grilla = new QGridLayout(this);
    grilla->setContentsMargins(0, 0, 0, 0);
    grilla->setSpacing(2);
    visor_ = new QLineEdit(this);
    visor_->setObjectName("visor");
    visor_->setReadOnly(true);
    visor_->setFocusPolicy(Qt::NoFocus);
    visor_->setAlignment(Qt::AlignRight);
    grilla->addWidget(visor_, 0, 0, 1, 3);
    const QStringList teclas{"7", "8", "9", "4", "5", "6", "1", "2", "3", "0", ",", "<", "C", "OK"};
    int i = 0;
    for (const QString& t : teclas) {
        auto* b = new QToolButton(this);
        b->setText(t);
        b->setObjectName("tecla_" + QString(t == "<" ? "borrar" : t == "," ? "coma" : t));
        b->setFocusPolicy(Qt::NoFocus); // the box being edited keeps the focus
        b->setMinimumSize(32, 28);
        connect(b, &QToolButton::clicked, this, [this, t] { Tecla(t); });
        // Keys fill rows of three below the display: "C" is i = 12, so row 5, column 0; "OK" is i
        // = 13, so column 1, widened over column 2.
        const int fila = 1 + i / 3, col = i % 3;
        if (t == "OK") grilla->addWidget(b, fila, col, 1, 2);
        else grilla->addWidget(b, fila, col);
        ++i;
    }
}

QString TecladoNumerico::Texto() const { return visor_->text(); }
void TecladoNumerico::setTexto(const QString& texto) { visor_->setText(texto); }

void TecladoNumerico::Tecla(const QString& tecla) {
    QString t = visor_->text();
    if (tecla == "OK") {
        emit Aceptado();
        return;
    }
    if (tecla == "C") t.clear();
    else if (tecla == "<") t.chop(1);
    else t += tecla;
    // TextoCambiado goes out even when the text stays the same, as with "<" on an empty display.
    visor_->setText(t);
    emit TextoCambiado(t);
}
