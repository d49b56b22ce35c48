#pragma once
// Loads the settings every form needs from TA_CONFIGURACION (and the user's
// business unit and price classes from TA_USUARIOS) into the session. The
// unit is empty when the user has none or V_TA_UNIDADNEGOCIO lacks it. Runs at
// every start-up, also the viewers' repeat one, and overwrites each time.
// Errors are ignored step by step: a failed step leaves its globals alone.

#include <QString>

void CargaConfiguracion(const QString& carpetaPrograma);

// Whether a VAT rate is one of the company's configured rates.
bool EsAlicuotaIVA(double alicuota);

// Colours as the settings store them: RGB(r,g,b) = r + g*256 + b*65536.
constexpr long long ColorRGB(int r, int g, int b) { return r + g * 256LL + b * 65536LL; }
