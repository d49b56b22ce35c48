#pragma once
// Whether a box of the program (a message or input box of DialogosQt) is on
// screen now. A box takes the keyboard: the field that loses it then is not
// being left by the operator, and checking it again would show its refusal
// a second time, or clear the refusal the box is telling.

bool CajaEnPantalla();

// Marks a box on screen while it lives.
class CajaMostrandose {
public:
    CajaMostrandose();
    ~CajaMostrandose();
    CajaMostrandose(const CajaMostrandose&) = delete;
    CajaMostrandose& operator=(const CajaMostrandose&) = delete;
};
