#pragma once
// Replaces the modal hook for one test: the script acts on the dialog
// instead of a person, and the hook is put back afterwards.
#include "modal.h"

#include <QDialog>
#include <functional>

class GuionModal {
public:
    explicit GuionModal(std::function<void(QDialog&)> guion) : previo_(controles::MostrarModal()) {
        controles::MostrarModal() = [this, guion](QDialog& d) {
            ++veces;
            guion(d);
        };
    }
    ~GuionModal() { controles::MostrarModal() = previo_; }
    int veces = 0;

private:
    std::function<void(QDialog&)> previo_;
};
