#pragma once
// Company identity for printed vouchers and the company's tax-agent flags.

#include <QString>

struct DatosEmpresa {
    QString nombre, cuit, inicioActividades, ingresosBrutos, condicionIva, puntoDeVenta, domicilio;
};

// Identity of a business unit that has a tax id of its own, else of the
// company (each empty output falls back to the company keys; the point of
// sale has no fallback). Outputs arrive as the caller set them. Sets
// gCondicionIvaEmpresaTexto, then gCondicionIvaEmpresa to its whole
// number; a text that is none throws ValorIlegible with every output and
// gCondicionIvaEmpresaTexto already set. Database errors throw.
void ObtieneDatosEmpresa(const QString& unidad, DatosEmpresa& datos);

// Whether the company acts as gross-income perception agent for the user's
// business unit (needs the company flag), and as income-tax withholding
// agent (a row of the unit is enough).
bool EsAgenteRetPerc();
bool EsAgenteRetGan();

// Whether the user is a central administrator (no row: false).
bool EsAdminCentral(const QString& usuario);
