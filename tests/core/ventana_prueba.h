#pragma once
// A program window of the event tests: a field, a button and F2, shown
// active with its field focused; it counts the clicks and the shortcuts.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

struct VentanaPrueba : QWidget {
    QLineEdit* campo = new QLineEdit(this);
    QPushButton* boton = new QPushButton("Otro", this);
    QAction* grabar = new QAction("Grabar", this);
    int clics = 0, atajos = 0;
    VentanaPrueba() {
        auto* capa = new QVBoxLayout(this);
        capa->addWidget(campo);
        capa->addWidget(boton);
        grabar->setShortcut(Qt::Key_F2);
        addAction(grabar);
        connect(boton, &QPushButton::clicked, this, [this] { ++clics; });
        connect(grabar, &QAction::triggered, this, [this] { ++atajos; });
        show();
        Enfocar();
    }
    // The operator's window is the active one, its field focused.
    void Enfocar() {
        QApplication::setActiveWindow(this);
        campo->setFocus();
    }
};
