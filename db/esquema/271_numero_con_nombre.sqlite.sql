-- El indice del numero de comprobante lleva tambien el nombre del cliente.
-- Una busqueda por los primeros digitos de una sucursal (100.000
-- comprobantes en un millon) ordenada por cliente leia cada una de esas
-- filas de la tabla para conocer su nombre (unos 45 ms); con el nombre en
-- el indice las lee del indice solo (unos 30 ms). Sigue encabezado por el
-- numero: la busqueda por comienzos (270) y el orden por numero lo usan
-- como antes.
DROP INDEX IF EXISTS IX_V_MV_CPTE_IDCPTE;
CREATE INDEX IX_V_MV_CPTE_IDCPTE ON V_MV_CPTE (IDCOMPROBANTE, NOMBRE);
