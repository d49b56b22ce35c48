-- Cada recibo pregunta si los asientos por centro de costo ya usan el
-- proximo numero de asiento (y, si lo usan, su ultimo numero): sin indice
-- esa pregunta lee la tabla entera de la base de administracion.
CREATE INDEX IX_MV_ASIENTOSCCOSTO_NRO ON admin.MV_ASIENTOSCCOSTO (PERIODO, MES_OPERATIVO, TIPO_REG, "NUMERO ASIENTO");
