-- La busqueda de las consultas sin "LIKE" (USACONSULTALIKE apagado) es por
-- el comienzo del texto (UPPER(columna) LIKE 'TEXTO%'): un indice de la
-- misma expresion con text_pattern_ops la sirve en PostgreSQL. En SQLite
-- la sirve la tabla de trigramas.
CREATE INDEX IX_VT_CLIENTES_RAZON_PREF ON VT_CLIENTES ((UPPER(RAZON_SOCIAL)) text_pattern_ops);
CREATE INDEX IX_VT_CLIENTES_CODIGO_PREF ON VT_CLIENTES ((UPPER(CODIGO)) text_pattern_ops);
CREATE INDEX IX_VT_CLIENTES_CONTACTO_PREF ON VT_CLIENTES ((UPPER(CONTACTO)) text_pattern_ops);
CREATE INDEX IX_VT_PROVEEDORES_RAZON_PREF ON VT_PROVEEDORES ((UPPER(RAZON_SOCIAL)) text_pattern_ops);
CREATE INDEX IX_V_MA_ARTICULOS_DESC_PREF ON V_MA_ARTICULOS ((UPPER(DESCRIPCION)) text_pattern_ops);
CREATE INDEX IX_V_MA_ARTICULOS_ID_PREF ON V_MA_ARTICULOS ((UPPER(IDARTICULO)) text_pattern_ops);
