-- Los comprobantes los leen sentencias de la operacion: una pagina de la
-- grilla, una ruta, un documento. Con trabajadores en paralelo el
-- planificador reparte lecturas de milisegundos (los fragmentos de "A1":
-- 2,6 ms) y su arranque cuesta decenas de veces mas; sin ellos en esta tabla.
ALTER TABLE V_MV_CPTE SET (parallel_workers = 0);
