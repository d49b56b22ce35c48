-- El indice de trigramas que 273 rehace nace sin estadisticas, y el
-- autovacuum no las toma mientras la tabla no se escriba: el planificador
-- adivinaba cuantas filas tienen un texto en el importe y leia y ordenaba
-- todas las de un texto comun ("000") en vez de recorrer el orden de la
-- pagina. ANALYZE le da las de su expresion (y las de la tabla).
ANALYZE V_MV_CPTE;
