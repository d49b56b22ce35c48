-- La busqueda "contiene" de la grilla sobre un numero (en "Todos" tambien):
-- el menor y el mayor IMPORTE (dos lecturas del indice) acotan los rangos
-- de valores cuyo texto puede tener lo buscado, y el indice lee cada rango.
-- SQLite guarda lo que le dan: el indice parcial tiene solo las filas cuyo
-- IMPORTE no es un numero de cuatro decimales a lo sumo (un texto, o una
-- fraccion mas larga, cuyo texto no se acota asi). Vacio en la practica; con
-- una busqueda dice que no hay ninguna. ID es el rowid: siempre un entero.
CREATE INDEX IX_V_MV_CPTE_IMPORTE ON V_MV_CPTE (IMPORTE);
CREATE INDEX IX_V_MV_CPTE_IMPORTE_DECIMALES ON V_MV_CPTE (IMPORTE) WHERE IMPORTE <> ROUND(IMPORTE, 4);
-- El indice completo ya dice con una busqueda si la columna guarda texto
-- (IMPORTE >= ''), como el parcial de 240.
DROP INDEX IF EXISTS IX_V_MV_CPTE_IMPORTE_TEXTO;
