-- bloques separados por /
-- La descripcion del articulo lleva hasta 150 caracteres (la otra mitad de
-- este cambio). SQLite no limita el largo de un texto: solo cambia el tipo
-- declarado, que el catalogo informa, sin tocar las filas (el mismo tipo
-- TEXT), como lo admite SQLite para un cambio que no altera el archivo.
PRAGMA writable_schema = ON
/
UPDATE sqlite_master SET sql = replace(sql, 'DESCRIPCION VARCHAR(100)', 'DESCRIPCION VARCHAR(150)')
WHERE type = 'table' AND name = 'V_MA_ARTICULOS'
/
PRAGMA writable_schema = RESET
/
