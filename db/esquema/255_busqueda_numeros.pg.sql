-- La busqueda "contiene" de la grilla sobre un numero (en "Todos" tambien):
-- el menor y el mayor IMPORTE (dos lecturas del indice) acotan los rangos
-- de valores cuyo texto puede tener lo buscado, y el indice lee cada rango.
-- ID ya tiene el de su clave.
CREATE INDEX IX_V_MV_CPTE_IMPORTE ON V_MV_CPTE (IMPORTE);
