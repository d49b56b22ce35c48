-- La busqueda "contiene" de digitos en el numero de comprobante lee, como
-- en PostgreSQL (263), los comienzos distintos de los numeros hasta donde
-- el texto puede empezar y, para cada uno, los numeros que siguen con el
-- texto (IX_V_MV_CPTE_IDCPTE, 235). Eso vale si cada numero es un texto de
-- 13 caracteres a lo sumo, lo que SQLite no hace cumplir: este indice
-- parcial de las filas que no lo son (vacio en la practica) lo dice con una
-- sola lectura.
CREATE INDEX IX_V_MV_CPTE_IDCPTE_FUERA ON V_MV_CPTE (ID) WHERE typeof(IDCOMPROBANTE) <> 'text' OR length(IDCOMPROBANTE) > 13;
