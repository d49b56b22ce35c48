#pragma once
// A fixed border on every platform (Qt's fixed-size hint holds only on
// Windows): the operator cannot resize the window. Without a size, the
// window takes the size its layout asks for, wrapped texts at their full
// height, and follows its contents when the program shows or hides a part
// of it; with one, it keeps that size (never below what its layout needs).

#include <QSize>

class QWidget;

void BordeFijo(QWidget* formulario, QSize tamano = QSize());
