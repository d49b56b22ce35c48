-- Datos de demostracion de la grabacion de articulos: nombres de las listas
-- de precios, equivalencias de unidades compartidas, la lista y la clase de
-- precio que usa el formulario rapido, la replicacion al grupo apagada y un
-- punto de venta por internet (la replicacion no lo alcanza).
INSERT INTO V_MA_PRECIOSCAB (IDLISTA, TIPOLISTA, NOMBRE)
SELECT '   1', 'V', 'LISTA GENERAL'
WHERE NOT EXISTS (SELECT 1 FROM V_MA_PRECIOSCAB WHERE IDLISTA = '   1' AND TIPOLISTA = 'V');
INSERT INTO V_MA_PRECIOSCAB (IDLISTA, TIPOLISTA, NOMBRE)
SELECT '   9', 'C', 'COSTOS DE PROVEEDORES'
WHERE NOT EXISTS (SELECT 1 FROM V_MA_PRECIOSCAB WHERE IDLISTA = '   9' AND TIPOLISTA = 'C');
INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE, PARATODOS) VALUES ('                      102', 'CJ', 'UN', 12, 1);
INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE, PARATODOS) VALUES ('                      110', 'KG', 'UN', 1, 0);
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, valoraux, Descripcion)
SELECT 'DATOS', 'TAVL_LISTAPR', '   1', NULL, 'Lista de precios del formulario rapido de articulos'
WHERE NOT EXISTS (SELECT 1 FROM TA_CONFIGURACION WHERE UPPER(Clave) = 'TAVL_LISTAPR');
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, valoraux, Descripcion)
SELECT 'DATOS', 'CLASEPRECIOVENTA', '1', NULL, 'Clase de precio de venta'
WHERE NOT EXISTS (SELECT 1 FROM TA_CONFIGURACION WHERE UPPER(Clave) = 'CLASEPRECIOVENTA');
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, valoraux, Descripcion)
SELECT 'DATOS', 'GRP_DESHABILITADO', '1', NULL, 'Replicacion a la base del grupo apagada'
WHERE NOT EXISTS (SELECT 1 FROM TA_CONFIGURACION WHERE UPPER(Clave) = 'GRP_DESHABILITADO');
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, valoraux, Descripcion)
SELECT 'DATOS', 'GRP_TABLAS', ' ', '|V_MA_ARTICULOS|V_MA_PRECIOS|', 'Tablas que se replican a la base del grupo'
WHERE NOT EXISTS (SELECT 1 FROM TA_CONFIGURACION WHERE UPPER(Clave) = 'GRP_TABLAS');
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, valoraux, Descripcion)
SELECT 'DATOS', 'GRP_TIPOS', '111', NULL, 'Altas, cambios y bajas en la base del grupo'
WHERE NOT EXISTS (SELECT 1 FROM TA_CONFIGURACION WHERE UPPER(Clave) = 'GRP_TIPOS');
INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SERVER, DBNAME, USUARIO, INTERNET, BAJA, OL_EXCEPTOARTICULOS, OL_EXCEPTOPRECIOS, OL_EXCEPTOCUENTAS, OL_EXCEPTOTABLAS) VALUES ('   1', 'SUCURSAL RIO CUARTO', 'sqlite', 'rendalia_sucursal', 'SUCURSAL', 1, 0, 0, 0, 1, 0);
