-- requiere: pg_trgm
-- La busqueda "contiene" lee un importe por el texto sin los ceros finales
-- de sus decimales (12.5, no 12.5000), el mismo que escribe SQLite: con
-- cuatro decimales fijos "000" estaba en casi todo importe. El indice de
-- trigramas pasa a ser de ese texto.
DROP INDEX IF EXISTS IX_V_MV_CPTE_IMPORTE_TRI;
CREATE INDEX IX_V_MV_CPTE_IMPORTE_TRI ON V_MV_CPTE USING gin (UPPER(CAST(TRIM_SCALE(CAST(IMPORTE AS NUMERIC)) AS TEXT)) gin_trgm_ops) WITH (fastupdate = off);
