-- Cada fila de error que el programa guarda en disco antes de escribirla
-- lleva una identidad propia, la misma en el archivo y en la fila: un
-- proceso que volvio a empezar sabe si su fila ya esta en la tabla sin
-- compararla con otras del mismo segundo. Las filas de otros programas y
-- las anteriores la dejan nula (el indice unico admite varias nulas).
ALTER TABLE AUX_ERR ADD COLUMN IF NOT EXISTS IdFila VARCHAR(36);
CREATE UNIQUE INDEX IF NOT EXISTS UQ_AUX_ERR_IDFILA ON AUX_ERR (IdFila);
