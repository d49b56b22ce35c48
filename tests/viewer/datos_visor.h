#pragma once
// Vouchers stored as the program and its demo store them (type codes upper
// case, branch and number with their zeros, receipts' line 1 negative), for
// the viewer's page tests.

class ConexionDatos;

void CargarDatosVisor(ConexionDatos& c);
