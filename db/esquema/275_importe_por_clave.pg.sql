-- Un texto comun en el importe ("000": 2,5 % de un millon de comprobantes,
-- repartidos) se lee recorriendo la clave hasta llenar la pagina: unas
-- 80.000 filas para 2.000, cada una leida de la tabla y su importe pasado a
-- texto otra vez. Este indice lleva la clave y ese mismo texto (y el
-- importe, para que el planificador lo lea sin ir a la tabla): el recorrido
-- lee solo el indice, y las filas de la pagina se leen despues por clave.
DROP INDEX IF EXISTS IX_V_MV_CPTE_ID_IMPORTE;
CREATE INDEX IX_V_MV_CPTE_ID_IMPORTE ON V_MV_CPTE (ID, (UPPER(CAST(TRIM_SCALE(CAST(IMPORTE AS NUMERIC)) AS TEXT)))) INCLUDE (IMPORTE);
