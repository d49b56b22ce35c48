-- bloques separados por /
-- UPPER y LOWER de cada conexion cambian toda letra (n con tilde, vocales
-- acentuadas, dieresis ...), no solo de la A a la Z, como en PostgreSQL.
-- Lo que se guardo antes con el UPPER del motor se pone en linea: los
-- indices de expresiones en mayusculas se arman de nuevo, y los fragmentos
-- de los nombres y numeros que tienen otras letras que las ASCII se
-- escriben otra vez (los demas no cambian).
REINDEX IX_TA_CONFIGURACION_UCLAVE
/
REINDEX UQ_TA_USUARIOS
/
REINDEX IX_MA_CUENTAS_UCODIGO
/
REINDEX IX_MA_CUENTAS_USUARIOS_UGRUPO
/
REINDEX IX_TA_REPORTES_NOMBRE
/
REINDEX IX_V_TA_RUBROS_UDESC
/
REINDEX IX_V_TA_TIPOARTICULO_UDESC
/
REINDEX IX_V_TA_UNIDAD_UDESC
/
REINDEX IX_V_MA_ARTICULOS_UDESC
/
DELETE FROM NG_V_MV_CPTE_NOMBRE WHERE ID IN (SELECT ID FROM V_MV_CPTE_NOMBRES WHERE NOMBRE GLOB '*[^ -~]*')
/
INSERT OR IGNORE INTO NG_V_MV_CPTE_NOMBRE (NGRAMA, ID)
  SELECT substr(UPPER(v.NOMBRE), k.N, 2), v.ID FROM V_MV_CPTE_NOMBRES v JOIN NUMEROS_NGRAMAS k ON k.N <= length(v.NOMBRE)
  WHERE v.NOMBRE GLOB '*[^ -~]*'
  UNION ALL SELECT '', v.ID FROM V_MV_CPTE_NOMBRES v WHERE length(v.NOMBRE) > 4000 AND v.NOMBRE GLOB '*[^ -~]*'
/
DELETE FROM NG_V_MV_CPTE_IDCOMPROBANTE WHERE ID IN (SELECT ID FROM V_MV_CPTE WHERE IDCOMPROBANTE GLOB '*[^ -~]*')
/
INSERT OR IGNORE INTO NG_V_MV_CPTE_IDCOMPROBANTE (NGRAMA, ID)
  SELECT substr(UPPER(c.IDCOMPROBANTE), k.N, 2), c.ID FROM V_MV_CPTE c JOIN NUMEROS_NGRAMAS k
    ON k.N <= length(c.IDCOMPROBANTE)
  WHERE c.IDCOMPROBANTE GLOB '*[^ -~]*'
  UNION ALL SELECT '', c.ID FROM V_MV_CPTE c WHERE length(c.IDCOMPROBANTE) > 4000 AND c.IDCOMPROBANTE GLOB '*[^ -~]*'
