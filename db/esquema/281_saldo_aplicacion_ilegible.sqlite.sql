-- bloques separados por /
-- El saldo abierto que imprimen los recibos y las ordenes de pago, como los
-- saldos de 280: un importe que no es numero (NULL, un texto que dejo otra
-- herramienta) en la cabecera del comprobante aplicado o en una de sus
-- aplicaciones ya no se toma como 0. El comprobante queda en la vista con
-- SALDO nulo e ILEGIBLE = 'columna|valor' (el valor como lo da quote()), y la
-- impresion lo nombra en vez de imprimir un saldo falso.
DROP VIEW IF EXISTS VE_SALDOAPLICACION
/
CREATE VIEW VE_SALDOAPLICACION AS
SELECT x.TCO_ORIGEN, x.SUCURSAL_ORIGEN, x.NUMERO_ORIGEN, x.LETRA_ORIGEN, x.CUENTA,
       CASE WHEN x.ILEGIBLE IS NULL THEN x.TOTAL - x.APLICADO END AS SALDO,
       x.ILEGIBLE
FROM (
    SELECT c.TC AS TCO_ORIGEN, c.SUCURSAL AS SUCURSAL_ORIGEN, c.NUMERO AS NUMERO_ORIGEN, c.LETRA AS LETRA_ORIGEN,
           c.CUENTA, c.IMPORTE AS TOTAL,
           COALESCE((SELECT SUM(a.IMPORTE) FROM MV_APLICACION a
                     WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL
                       AND a.NUMERO_ORIGEN = c.NUMERO AND a.LETRA_ORIGEN = c.LETRA
                       AND a.TC <> 'VJ'), 0) AS APLICADO,
           CASE WHEN typeof(c.IMPORTE) NOT IN ('integer', 'real')
                THEN 'IMPORTE de V_MV_CPTE|' || quote(c.IMPORTE)
                ELSE (SELECT 'IMPORTE de MV_APLICACION|' || quote(a.IMPORTE) FROM MV_APLICACION a
                      WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL
                        AND a.NUMERO_ORIGEN = c.NUMERO AND a.LETRA_ORIGEN = c.LETRA
                        AND a.TC <> 'VJ'
                        AND typeof(a.IMPORTE) NOT IN ('integer', 'real')
                      LIMIT 1)
           END AS ILEGIBLE
    FROM V_MV_CPTE c
    WHERE c.IDCOMPLEMENTO = '0' AND COALESCE(c.ANULADA, 0) = 0
    UNION ALL
    SELECT c.TC, c.SUCURSAL, c.NUMERO, c.LETRA,
           c.CUENTA, c.IMPORTE,
           COALESCE((SELECT SUM(a.IMPORTE) FROM MV_APLICACION a
                     WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL
                       AND a.NUMERO_ORIGEN = c.NUMERO AND a.LETRA_ORIGEN = c.LETRA
                       AND a.TC <> 'VJ'), 0),
           CASE WHEN typeof(c.IMPORTE) NOT IN ('integer', 'real')
                THEN 'IMPORTE de C_MV_CPTE|' || quote(c.IMPORTE)
                ELSE (SELECT 'IMPORTE de MV_APLICACION|' || quote(a.IMPORTE) FROM MV_APLICACION a
                      WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL
                        AND a.NUMERO_ORIGEN = c.NUMERO AND a.LETRA_ORIGEN = c.LETRA
                        AND a.TC <> 'VJ'
                        AND typeof(a.IMPORTE) NOT IN ('integer', 'real')
                      LIMIT 1)
           END
    FROM C_MV_CPTE c
    WHERE COALESCE(c.ANULADA, 0) = 0
) x
WHERE x.ILEGIBLE IS NOT NULL OR x.TOTAL <> x.APLICADO
