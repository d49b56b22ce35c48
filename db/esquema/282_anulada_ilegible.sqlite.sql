-- bloques separados por /
-- Una marca de anulado que no es numero (un texto como '' o 'abc' que dejo
-- otra herramienta; NULL sigue siendo no anulado, como lo lee la familia) ya
-- no se toma por anulado: el comprobante queda en las vistas de saldos con
-- ILEGIBLE = 'ANULADA de V_MV_CPTE|valor' y su saldo nulo, y quien lo lee
-- lo nombra en vez de darlo por pagado. VE_CPTES_SALDOS_TODOS y VE_CTACTE (la deuda
-- del visor) tampoco toma un importe que no es numero como 0: lo marca igual.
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
           CASE WHEN typeof(c.ANULADA) NOT IN ('integer', 'real', 'null')
                THEN 'ANULADA de V_MV_CPTE|' || quote(c.ANULADA)
                WHEN typeof(c.IMPORTE) NOT IN ('integer', 'real')
                THEN 'IMPORTE de V_MV_CPTE|' || quote(c.IMPORTE)
                ELSE (SELECT 'IMPORTE de MV_APLICACION|' || quote(a.IMPORTE) FROM MV_APLICACION a
                      WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL
                        AND a.NUMERO_ORIGEN = c.NUMERO AND a.LETRA_ORIGEN = c.LETRA
                        AND a.TC <> 'VJ' AND typeof(a.IMPORTE) NOT IN ('integer', 'real')
                      LIMIT 1)
           END AS ILEGIBLE
    FROM V_MV_CPTE c
    WHERE c.TC IN ('FC', 'ND', 'FP', 'TK', 'TKFC')
      AND (COALESCE(c.ANULADA, 0) = 0 OR typeof(c.ANULADA) NOT IN ('integer', 'real', 'null'))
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
           CASE WHEN typeof(c.ANULADA) NOT IN ('integer', 'real', 'null')
                THEN 'ANULADA de V_MV_CPTE|' || quote(c.ANULADA)
                WHEN typeof(c.IMPORTE) NOT IN ('integer', 'real')
                THEN 'IMPORTE de V_MV_CPTE|' || quote(c.IMPORTE)
                ELSE (SELECT 'IMPORTE de MV_APLICACION|' || quote(a.IMPORTE) FROM MV_APLICACION a
                      WHERE a.TC = c.TC AND a.SUCURSAL = c.SUCURSAL
                        AND a.NUMERO = c.NUMERO AND a.LETRA = c.LETRA
                        AND typeof(a.IMPORTE) NOT IN ('integer', 'real')
                      LIMIT 1)
           END AS ILEGIBLE
    FROM V_MV_CPTE c
    WHERE c.TC IN ('CB', 'CBCT', 'CBFP', 'NC', 'NCFP')
      AND (COALESCE(c.ANULADA, 0) = 0 OR typeof(c.ANULADA) NOT IN ('integer', 'real', 'null'))
) x
WHERE x.ILEGIBLE IS NOT NULL OR x.TOTAL > x.APLICADO

/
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
           CASE WHEN typeof(c.ANULADA) NOT IN ('integer', 'real', 'null')
                THEN 'ANULADA de V_MV_CPTE|' || quote(c.ANULADA)
                WHEN typeof(c.IMPORTE) NOT IN ('integer', 'real')
                THEN 'IMPORTE de V_MV_CPTE|' || quote(c.IMPORTE)
                ELSE (SELECT 'IMPORTE de MV_APLICACION|' || quote(a.IMPORTE) FROM MV_APLICACION a
                      WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL
                        AND a.NUMERO_ORIGEN = c.NUMERO AND a.LETRA_ORIGEN = c.LETRA
                        AND a.TC <> 'VJ'
                        AND typeof(a.IMPORTE) NOT IN ('integer', 'real')
                      LIMIT 1)
           END AS ILEGIBLE
    FROM V_MV_CPTE c
    WHERE c.IDCOMPLEMENTO = '0' AND (COALESCE(c.ANULADA, 0) = 0 OR typeof(c.ANULADA) NOT IN ('integer', 'real', 'null'))
    UNION ALL
    SELECT c.TC, c.SUCURSAL, c.NUMERO, c.LETRA,
           c.CUENTA, c.IMPORTE,
           COALESCE((SELECT SUM(a.IMPORTE) FROM MV_APLICACION a
                     WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL
                       AND a.NUMERO_ORIGEN = c.NUMERO AND a.LETRA_ORIGEN = c.LETRA
                       AND a.TC <> 'VJ'), 0),
           CASE WHEN typeof(c.ANULADA) NOT IN ('integer', 'real', 'null')
                THEN 'ANULADA de C_MV_CPTE|' || quote(c.ANULADA)
                WHEN typeof(c.IMPORTE) NOT IN ('integer', 'real')
                THEN 'IMPORTE de C_MV_CPTE|' || quote(c.IMPORTE)
                ELSE (SELECT 'IMPORTE de MV_APLICACION|' || quote(a.IMPORTE) FROM MV_APLICACION a
                      WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL
                        AND a.NUMERO_ORIGEN = c.NUMERO AND a.LETRA_ORIGEN = c.LETRA
                        AND a.TC <> 'VJ'
                        AND typeof(a.IMPORTE) NOT IN ('integer', 'real')
                      LIMIT 1)
           END
    FROM C_MV_CPTE c
    WHERE (COALESCE(c.ANULADA, 0) = 0 OR typeof(c.ANULADA) NOT IN ('integer', 'real', 'null'))
) x
WHERE x.ILEGIBLE IS NOT NULL OR x.TOTAL <> x.APLICADO
/
DROP VIEW IF EXISTS VE_CPTES_SALDOS_TODOS
/
CREATE VIEW VE_CPTES_SALDOS_TODOS AS
SELECT x.FECHA, x.TC, x.COMPROBANTE,
       CASE WHEN x.ILEGIBLE IS NULL THEN x.SIGNO * (x.TOTAL - x.APLICADO) END AS SALDO,
       x.DETALLE, x.VENCIMIENTO, x.IDVENDEDOR, x.CUENTA, x.ILEGIBLE
FROM (
    SELECT c.FECHA, c.TC, c.IDCOMPROBANTE AS COMPROBANTE, 1 AS SIGNO, c.IMPORTE AS TOTAL,
           COALESCE((SELECT SUM(a.IMPORTE) FROM MV_APLICACION a
                     WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL AND a.NUMERO_ORIGEN = c.NUMERO
                       AND a.LETRA_ORIGEN = c.LETRA AND a.TC <> 'VJ'), 0) AS APLICADO,
           c.COMENTARIOS AS DETALLE, COALESCE(c.VENCIMIENTO, c.FECHA) AS VENCIMIENTO, c.IDVENDEDOR, c.CUENTA,
           CASE WHEN typeof(c.ANULADA) NOT IN ('integer', 'real', 'null')
                THEN 'ANULADA de V_MV_CPTE|' || quote(c.ANULADA)
                WHEN typeof(c.IMPORTE) NOT IN ('integer', 'real')
                THEN 'IMPORTE de V_MV_CPTE|' || quote(c.IMPORTE)
                ELSE (SELECT 'IMPORTE de MV_APLICACION|' || quote(a.IMPORTE) FROM MV_APLICACION a
                      WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL
                        AND a.NUMERO_ORIGEN = c.NUMERO AND a.LETRA_ORIGEN = c.LETRA
                        AND a.TC <> 'VJ' AND typeof(a.IMPORTE) NOT IN ('integer', 'real')
                      LIMIT 1)
           END AS ILEGIBLE
    FROM V_MV_CPTE c
    WHERE c.TC IN ('FC', 'ND', 'FP', 'TK', 'TKFC', 'DBC')
      AND (COALESCE(c.ANULADA, 0) = 0 OR typeof(c.ANULADA) NOT IN ('integer', 'real', 'null'))
    UNION ALL
    SELECT c.FECHA, c.TC, c.IDCOMPROBANTE, -1, c.IMPORTE,
           COALESCE((SELECT SUM(a.IMPORTE) FROM MV_APLICACION a
                     WHERE a.TC = c.TC AND a.SUCURSAL = c.SUCURSAL AND a.NUMERO = c.NUMERO AND a.LETRA = c.LETRA), 0),
           c.COMENTARIOS, COALESCE(c.VENCIMIENTO, c.FECHA), c.IDVENDEDOR, c.CUENTA,
           CASE WHEN typeof(c.ANULADA) NOT IN ('integer', 'real', 'null')
                THEN 'ANULADA de V_MV_CPTE|' || quote(c.ANULADA)
                WHEN typeof(c.IMPORTE) NOT IN ('integer', 'real')
                THEN 'IMPORTE de V_MV_CPTE|' || quote(c.IMPORTE)
                ELSE (SELECT 'IMPORTE de MV_APLICACION|' || quote(a.IMPORTE) FROM MV_APLICACION a
                      WHERE a.TC = c.TC AND a.SUCURSAL = c.SUCURSAL AND a.NUMERO = c.NUMERO AND a.LETRA = c.LETRA
                        AND typeof(a.IMPORTE) NOT IN ('integer', 'real')
                      LIMIT 1)
           END
    FROM V_MV_CPTE c
    WHERE c.TC IN ('NC', 'NCFP', 'CB', 'CBCT', 'CBFP')
      AND (COALESCE(c.ANULADA, 0) = 0 OR typeof(c.ANULADA) NOT IN ('integer', 'real', 'null'))
) x
/
DROP VIEW IF EXISTS VE_CTACTE
/
CREATE VIEW VE_CTACTE AS
SELECT a.FECHA, a.TC, a.SUCURSAL || a.NUMERO || a.LETRA AS COMPROBANTE,
       CASE WHEN typeof(a.IMPORTE) NOT IN ('integer', 'real') THEN NULL
            WHEN a."DEBE-HABER" = 'H' THEN -ABS(a.IMPORTE) ELSE ABS(a.IMPORTE) END AS IMPORTE,
       a.DETALLE, COALESCE(a.VENCIMIENTO, a.FECHA) AS VENCIMIENTO, a.IDVENDEDOR, a.CUENTA,
       CASE WHEN typeof(a.IMPORTE) NOT IN ('integer', 'real') THEN 'IMPORTE de MV_ASIENTOS|' || quote(a.IMPORTE) END AS ILEGIBLE
FROM MV_ASIENTOS a
WHERE a.SECUENCIA = 1
