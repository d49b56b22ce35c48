#pragma once
// What the article search needs beyond the session's configuration
// (gSesion(): lot assignment, kilogram unit, business-unit check...).

#include <QString>

struct ParametrosConsultas {
    // Weighed-barcode layout and its decimals: nothing sets them in this
    // program, so scale labels are only decoded when a caller does.
    QString formatoBalanza;
    QString decimalesBalanza;
    // Which family program is running: this one is neither.
    bool programaArticulos = false;
    bool programaVentas = false;
};

ParametrosConsultas& gParametrosConsultas();
