-- La grilla ordena los comprobantes por cualquiera de sus columnas. Por
-- nombre o por numero, una pagina recorria y ordenaba cada fila (un millon
-- por el nombre: mas de un segundo); con estos indices lee la pagina en su
-- orden, como SQLite con los suyos (235). El ID desempata, como en la grilla.
CREATE INDEX IX_V_MV_CPTE_NOMBRE ON V_MV_CPTE (NOMBRE, ID);
CREATE INDEX IX_V_MV_CPTE_IDCPTE ON V_MV_CPTE (IDCOMPROBANTE, ID);
