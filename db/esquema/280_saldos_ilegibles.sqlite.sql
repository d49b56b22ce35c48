-- bloques separados por /
-- Un importe que no es numero (NULL, un texto que dejo otra herramienta) en
-- la cabecera del comprobante o en una de sus aplicaciones ya no se toma
-- como 0: el documento queda en la vista con ILEGIBLE = 'columna|valor'
-- (el valor como lo da quote(): NULL, '') e IMPORTE nulo, y la carga lo
-- nombra en vez de darlo por pagado o por impago.
DROP VIEW IF EXISTS VE_CPTES_IMPAGOS
/
CREATE VIEW VE_CPTES_IMPAGOS AS
SELECT x.CUENTA, x.TC, x.SUCURSAL, x.NUMERO, x.LETRA, x.IDCOMPROBANTE,
       x.FECHA, x.IDVENDEDOR, x.UNEGOCIO,
       x.TOTAL, x.PAGO,
       CASE WHEN x.ILEGIBLE IS NULL THEN x.TOTAL - x.PAGO END AS IMPORTE,
       x.ILEGIBLE
FROM (
    SELECT c.CUENTA, c.TC, c.SUCURSAL, c.NUMERO, c.LETRA, c.IDCOMPROBANTE,
           c.FECHA, c.IDVENDEDOR, c.UNEGOCIO,
           c.IMPORTE AS TOTAL,
           COALESCE((SELECT SUM(a.IMPORTE) FROM MV_APLICACION a
                     WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL
                       AND a.NUMERO_ORIGEN = c.NUMERO AND a.LETRA_ORIGEN = c.LETRA
                       AND a.TC <> 'VJ'), 0) AS PAGO,
           CASE WHEN typeof(c.IMPORTE) NOT IN ('integer', 'real')
                THEN 'IMPORTE de V_MV_CPTE|' || quote(c.IMPORTE)
                ELSE (SELECT 'IMPORTE de MV_APLICACION|' || quote(a.IMPORTE) FROM MV_APLICACION a
                      WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL
                        AND a.NUMERO_ORIGEN = c.NUMERO AND a.LETRA_ORIGEN = c.LETRA
                        AND a.TC <> 'VJ' AND typeof(a.IMPORTE) NOT IN ('integer', 'real')
                      LIMIT 1)
           END AS ILEGIBLE
    FROM V_MV_CPTE c
    WHERE c.TC IN ('FC', 'ND', 'FP', 'TK', 'TKFC')
      AND COALESCE(c.ANULADA, 0) = 0
) x
WHERE x.ILEGIBLE IS NOT NULL OR x.TOTAL > x.PAGO
/
DROP VIEW IF EXISTS VE_CPTES_CREDITOS_PENDIENTES
/
CREATE VIEW VE_CPTES_CREDITOS_PENDIENTES AS
SELECT x.CUENTA, x.TC, x.SUCURSAL, x.NUMERO, x.LETRA, x.IDCOMPROBANTE,
       x.FECHA, x.IDVENDEDOR, x.UNEGOCIO,
       x.TOTAL, x.APLICADO,
       CASE WHEN x.ILEGIBLE IS NULL THEN x.TOTAL - x.APLICADO END AS IMPORTE,
       x.ILEGIBLE
FROM (
    SELECT c.CUENTA, c.TC, c.SUCURSAL, c.NUMERO, c.LETRA, c.IDCOMPROBANTE,
           c.FECHA, c.IDVENDEDOR, c.UNEGOCIO,
           c.IMPORTE AS TOTAL,
           COALESCE((SELECT SUM(a.IMPORTE) FROM MV_APLICACION a
                     WHERE a.TC = c.TC AND a.SUCURSAL = c.SUCURSAL
                       AND a.NUMERO = c.NUMERO AND a.LETRA = c.LETRA), 0) AS APLICADO,
           CASE WHEN typeof(c.IMPORTE) NOT IN ('integer', 'real')
                THEN 'IMPORTE de V_MV_CPTE|' || quote(c.IMPORTE)
                ELSE (SELECT 'IMPORTE de MV_APLICACION|' || quote(a.IMPORTE) FROM MV_APLICACION a
                      WHERE a.TC = c.TC AND a.SUCURSAL = c.SUCURSAL
                        AND a.NUMERO = c.NUMERO AND a.LETRA = c.LETRA
                        AND typeof(a.IMPORTE) NOT IN ('integer', 'real')
                      LIMIT 1)
           END AS ILEGIBLE
    FROM V_MV_CPTE c
    WHERE c.TC IN ('CB', 'CBCT', 'CBFP', 'NC', 'NCFP')
      AND COALESCE(c.ANULADA, 0) = 0
) x
WHERE x.ILEGIBLE IS NOT NULL OR x.TOTAL > x.APLICADO
