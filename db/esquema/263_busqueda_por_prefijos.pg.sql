-- La busqueda "contiene" de un numero de comprobante cuyos trigramas tiene
-- casi toda fila ("00990000": la sucursal y los primeros digitos del numero,
-- que comparten los otros comprobantes de la sucursal): el indice de
-- trigramas leeria la tabla entera. Este indice, en el orden de los bytes,
-- da con unas pocas busquedas los comienzos distintos del texto hasta donde
-- el numero puede empezar (el largo de la columna lo acota) y lee, para
-- cada uno, los valores que siguen con el numero. El LIKE decide.
CREATE INDEX IX_V_MV_CPTE_IDCPTE_PATRON ON V_MV_CPTE (UPPER(IDCOMPROBANTE) text_pattern_ops);
