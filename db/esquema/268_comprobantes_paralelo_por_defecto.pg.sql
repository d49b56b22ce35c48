-- Los comprobantes vuelven a los trabajadores en paralelo del servidor: la
-- tabla la comparten los otros programas de la familia y sus informes, que
-- los pierden con 264. Solo la busqueda corta de la grilla de este programa
-- (uno o dos caracteres) los deja, en la transaccion de su lectura.
ALTER TABLE V_MV_CPTE RESET (parallel_workers);
