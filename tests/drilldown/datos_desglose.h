#pragma once
// Documents stored as the program and its demo store them (type codes upper
// case, branch and number with their zeros, a receipt's line 1 negative and
// on the credit side, a payment order's line 1 on the debit side), for the
// drill-down page tests.

class ConexionDatos;

void CargarDatosDesglose(ConexionDatos& c);
