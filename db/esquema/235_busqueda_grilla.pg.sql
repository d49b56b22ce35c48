-- requiere: pg_trgm
-- Las busquedas "contiene" de la grilla sobre los comprobantes y los
-- proveedores eventuales: la grilla lleva la columna de su consulta a la
-- de la tabla y busca UPPER(columna) LIKE '%texto%' con estos indices de
-- trigramas. La busqueda por fecha de la grilla (CAST(FECHA AS DATE) sobre
-- una columna DATE) ya la sirve IX_V_MV_CPTE_FECHA.
CREATE INDEX IX_V_MV_CPTE_NOMBRE_TRI ON V_MV_CPTE USING gin (UPPER(NOMBRE) gin_trgm_ops) WITH (fastupdate = off);
CREATE INDEX IX_V_MV_CPTE_IDCPTE_TRI ON V_MV_CPTE USING gin (UPPER(IDCOMPROBANTE) gin_trgm_ops) WITH (fastupdate = off);
CREATE INDEX IX_V_TA_PROVEVENTUALES_NOMBRE_TRI ON V_TA_PROVEVENTUALES USING gin (UPPER(NOMBRE) gin_trgm_ops) WITH (fastupdate = off);
CREATE INDEX IX_V_TA_PROVEVENTUALES_CUIT_TRI ON V_TA_PROVEVENTUALES USING gin (UPPER(CUIT) gin_trgm_ops) WITH (fastupdate = off);
