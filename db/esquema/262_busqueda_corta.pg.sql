-- bloques separados por /
-- La busqueda "contiene" de uno o dos caracteres, que no tienen trigrama:
-- sin esto cada fila compara sus nombres y numeros, y una pagina de un
-- texto que ninguna tiene recorre la tabla entera. NGRAMAS_BUSQUEDA da los
-- fragmentos de uno y de dos caracteres de un texto (el indice guarda cada
-- uno una vez; plpgsql, cuatro veces mas rapida aqui que SQL); un indice
-- GIN de los del texto en mayusculas de cada columna dice con una lectura
-- que filas tienen el fragmento buscado (ninguna, si nadie lo tiene), y el
-- LIKE decide. Sin pg_trgm tambien: es el operador de arreglos de GIN.
CREATE FUNCTION NGRAMAS_BUSQUEDA(texto TEXT) RETURNS TEXT[] LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  r TEXT[] := string_to_array(texto, NULL);
BEGIN
  FOR i IN 1 .. length(texto) - 1 LOOP
    r := r || substr(texto, i, 2);
  END LOOP;
  RETURN r;
END
$$
/
CREATE INDEX IX_V_MV_CPTE_NOMBRE_NG ON V_MV_CPTE USING gin (NGRAMAS_BUSQUEDA(UPPER(NOMBRE))) WITH (fastupdate = off)
/
CREATE INDEX IX_V_MV_CPTE_IDCPTE_NG ON V_MV_CPTE USING gin (NGRAMAS_BUSQUEDA(UPPER(IDCOMPROBANTE))) WITH (fastupdate = off)
