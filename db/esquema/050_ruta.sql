-- Carga del reparto: el saldo de cada documento se busca en VE_CPTES_IMPAGOS
-- por tipo, sucursal, numero y letra (y cuenta). Con este indice cada
-- busqueda lee solo su cabecera, tenga la cuenta los comprobantes que tenga.
CREATE INDEX IX_V_MV_CPTE_NUMERO ON V_MV_CPTE (TC, SUCURSAL, NUMERO, LETRA);
