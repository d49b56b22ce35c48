-- requiere: pg_trgm
-- Las busquedas "contiene" de las consultas (UPPER(columna) LIKE '%texto%')
-- leen un indice de trigramas de la misma expresion en lugar de la tabla.
-- Sin la extension la migracion espera: se aplica al actualizar cuando la
-- extension exista. Sin lista de pendientes (fastupdate): cada busqueda
-- leeria entera la lista de altas aun no volcadas al indice (ver 205).
CREATE INDEX IX_VT_CLIENTES_RAZON_TRI ON VT_CLIENTES USING gin (UPPER(RAZON_SOCIAL) gin_trgm_ops) WITH (fastupdate = off);
CREATE INDEX IX_VT_CLIENTES_CODIGO_TRI ON VT_CLIENTES USING gin (UPPER(CODIGO) gin_trgm_ops) WITH (fastupdate = off);
CREATE INDEX IX_VT_CLIENTES_CONTACTO_TRI ON VT_CLIENTES USING gin (UPPER(CONTACTO) gin_trgm_ops) WITH (fastupdate = off);
CREATE INDEX IX_VT_PROVEEDORES_RAZON_TRI ON VT_PROVEEDORES USING gin (UPPER(RAZON_SOCIAL) gin_trgm_ops) WITH (fastupdate = off);
CREATE INDEX IX_V_MA_ARTICULOS_DESC_TRI ON V_MA_ARTICULOS USING gin (UPPER(DESCRIPCION) gin_trgm_ops) WITH (fastupdate = off);
CREATE INDEX IX_V_MA_ARTICULOS_ID_TRI ON V_MA_ARTICULOS USING gin (UPPER(IDARTICULO) gin_trgm_ops) WITH (fastupdate = off);
