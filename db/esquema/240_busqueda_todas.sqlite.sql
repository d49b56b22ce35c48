-- La busqueda de la grilla en todas las columnas: en SQLite una columna
-- numerica puede guardar texto, asi que su termino no se descarta sin
-- saber si lo guarda. Este indice parcial tiene solo las filas cuyo
-- IMPORTE es texto (el texto se ordena despues de todo numero): vacio en
-- la practica, lo dice con una busqueda y no cuesta en las altas.
CREATE INDEX IX_V_MV_CPTE_IMPORTE_TEXTO ON V_MV_CPTE (IMPORTE) WHERE IMPORTE >= '';
