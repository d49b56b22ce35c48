#pragma once
// Where MuestraImporte writes: the panels of a status bar, found by their
// key, and a label. The widget adapters (QStatusBar with named QLabel
// panels, a QLabel) live with the forms; the engine needs no window.

#include <QString>

class PanelesImporte {
public:
    virtual ~PanelesImporte() = default;
    virtual int Cantidad() const = 0;
    virtual QString Clave(int panel) const = 0;
    virtual void PonerTexto(int panel, const QString& texto) = 0;
};

class EtiquetaImporte {
public:
    virtual ~EtiquetaImporte() = default;
    virtual void PonerTexto(const QString& texto) = 0;
};
