-- Las tablas de trigramas que los disparadores fueron llenando quedan en
-- muchos segmentos, y cada busqueda los recorre todos: se funden en uno
-- (como quedan tras el 'rebuild' de 131). Las altas siguientes las ordena
-- la fusion automatica de FTS5.
INSERT INTO TRI_VT_CLIENTES (TRI_VT_CLIENTES) VALUES ('optimize');
INSERT INTO TRI_VT_PROVEEDORES (TRI_VT_PROVEEDORES) VALUES ('optimize');
INSERT INTO TRI_V_MA_ARTICULOS (TRI_V_MA_ARTICULOS) VALUES ('optimize');
