#pragma once
// The shared dialogs are shown modally through this hook: the program runs
// QDialog::exec, tests replace it with a script that fills and presses the
// dialog's controls, so no test blocks on a window.

#include <functional>

class QDialog;

namespace controles {
std::function<void(QDialog&)>& MostrarModal();
}
