-- Las cuentas de caja del formulario de cobranzas (MEDIODEPAGO = 'EF', por
-- codigo) se leen al abrirlo: con este indice se leen solo ellas, no todo el
-- plan de cuentas con sus clientes.
CREATE INDEX IX_MA_CUENTAS_MEDIODEPAGO ON MA_CUENTAS (MEDIODEPAGO, CODIGO);
