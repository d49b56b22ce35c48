-- requiere: pg_trgm
-- La busqueda "contiene" de la grilla sobre el texto de un numero, cuando
-- los rangos de valores (255) serian demasiados: un numero corto ("1500")
-- lo tienen los decimales de cualquier importe y muchas claves. Estos
-- indices de trigramas sirven UPPER(CAST(columna AS TEXT)) LIKE '%texto%'
-- desde tres caracteres; con uno o dos casi toda fila lo tiene, y la pagina
-- sale de recorrer el indice del orden (las estadisticas de estas
-- expresiones se lo dicen al planificador).
CREATE INDEX IX_V_MV_CPTE_IMPORTE_TRI ON V_MV_CPTE USING gin (UPPER(CAST(IMPORTE AS TEXT)) gin_trgm_ops) WITH (fastupdate = off);
CREATE INDEX IX_V_MV_CPTE_ID_TRI ON V_MV_CPTE USING gin (UPPER(CAST(ID AS TEXT)) gin_trgm_ops) WITH (fastupdate = off);
