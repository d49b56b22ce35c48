-- bloques separados por /
-- La descripcion del articulo lleva hasta 150 caracteres, como la toma el
-- formulario de articulos de la familia. Las vistas que leen a.* de la
-- tabla se rehacen iguales alrededor del cambio.
DROP VIEW IF EXISTS STK_MA_ARTICULOS
/
DROP VIEW IF EXISTS VT_MA_ARTICULOS
/
ALTER TABLE V_MA_ARTICULOS ALTER COLUMN DESCRIPCION TYPE VARCHAR(150)
/
CREATE VIEW VT_MA_ARTICULOS AS
SELECT a.*, COALESCE((SELECT SUM(s.STOCK) FROM V_MA_STOCK s WHERE s.IDARTICULO = a.IDARTICULO), 0) AS STOCK
FROM V_MA_ARTICULOS a
/
CREATE VIEW STK_MA_ARTICULOS AS
SELECT a.*, s.DEPOSITO, s.STOCK
FROM V_MA_ARTICULOS a JOIN V_MA_STOCK s ON s.IDARTICULO = a.IDARTICULO
/
