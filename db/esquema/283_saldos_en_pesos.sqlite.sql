-- bloques separados por /
-- Un comprobante en otra moneda guarda su cabecera en esa moneda (IMPORTE en
-- dolares, MONEDA y COTIZACION) y su asiento en pesos; las aplicaciones se
-- escriben en pesos. El total de cada comprobante en estas vistas es el de
-- pesos: el IMPORTE de la cabecera cuando MONEDA es de pesos (nula, vacia,
-- 0 o 1), y si no el que su asiento lleva a la cuenta de la cabecera (el
-- renglon de esa cuenta de menor SECUENCIA, el 1 en las ventas, en valor
-- absoluto). Ese renglon ausente o que no es numero se marca en ILEGIBLE
-- ('IMPORTE de MV_ASIENTOS|falta' o '|valor'), nunca se cuenta.
-- Cada saldo se redondea al centavo (mitad lejos de cero) antes de
-- compararlo o mostrarlo: SQLite suma en coma flotante binaria y un
-- documento pagado quedaba con 1.455e-11. El redondeo pasa por diezmilesimos
-- enteros, exacto para importes de cuatro decimales. VE_CTACTE (la deuda
-- detallada del visor) nombra tambien una marca ANULADA que no es numero en
-- la cabecera del comprobante, como VE_CPTES_SALDOS_TODOS.
DROP VIEW IF EXISTS VE_CPTES_IMPAGOS
/
CREATE VIEW VE_CPTES_IMPAGOS AS
SELECT x.CUENTA, x.TC, x.SUCURSAL, x.NUMERO, x.LETRA, x.IDCOMPROBANTE,
       x.FECHA, x.IDVENDEDOR, x.UNEGOCIO,
       x.TOTAL, x.PAGO,
       CASE WHEN x.ILEGIBLE IS NULL THEN ROUND(ROUND((x.TOTAL - x.PAGO) * 10000) / 100) / 100 END AS IMPORTE,
       x.ILEGIBLE
FROM (
    SELECT c.CUENTA, c.TC, c.SUCURSAL, c.NUMERO, c.LETRA, c.IDCOMPROBANTE,
           c.FECHA, c.IDVENDEDOR, c.UNEGOCIO,
           CASE WHEN LTRIM(COALESCE(TRIM(c.MONEDA), ''), '0') IN ('', '1') THEN c.IMPORTE ELSE ABS((SELECT e.IMPORTE FROM MV_ASIENTOS e WHERE e.TC = c.TC AND e.SUCURSAL = c.SUCURSAL AND e.NUMERO = c.NUMERO AND e.LETRA = c.LETRA AND e.CUENTA = c.CUENTA ORDER BY e.SECUENCIA, e.ID LIMIT 1)) END AS TOTAL,
           COALESCE((SELECT SUM(a.IMPORTE) FROM MV_APLICACION a
                     WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL
                        AND a.NUMERO_ORIGEN = c.NUMERO AND a.LETRA_ORIGEN = c.LETRA
                        AND a.TC <> 'VJ'), 0) AS PAGO,
           CASE WHEN typeof(c.ANULADA) NOT IN ('integer', 'real', 'null')
                THEN 'ANULADA de V_MV_CPTE|' || quote(c.ANULADA)
                WHEN typeof(c.IMPORTE) NOT IN ('integer', 'real')
                THEN 'IMPORTE de V_MV_CPTE|' || quote(c.IMPORTE)
                WHEN NOT (LTRIM(COALESCE(TRIM(c.MONEDA), ''), '0') IN ('', '1'))
                     AND COALESCE((SELECT typeof(e.IMPORTE) FROM MV_ASIENTOS e WHERE e.TC = c.TC AND e.SUCURSAL = c.SUCURSAL AND e.NUMERO = c.NUMERO AND e.LETRA = c.LETRA AND e.CUENTA = c.CUENTA ORDER BY e.SECUENCIA, e.ID LIMIT 1), 'falta') NOT IN ('integer', 'real')
                THEN 'IMPORTE de MV_ASIENTOS|' || COALESCE((SELECT quote(e.IMPORTE) FROM MV_ASIENTOS e WHERE e.TC = c.TC AND e.SUCURSAL = c.SUCURSAL AND e.NUMERO = c.NUMERO AND e.LETRA = c.LETRA AND e.CUENTA = c.CUENTA ORDER BY e.SECUENCIA, e.ID LIMIT 1), 'falta')
                ELSE (SELECT 'IMPORTE de MV_APLICACION|' || quote(a.IMPORTE) FROM MV_APLICACION a
                      WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL
                        AND a.NUMERO_ORIGEN = c.NUMERO AND a.LETRA_ORIGEN = c.LETRA
                        AND a.TC <> 'VJ'
                        AND typeof(a.IMPORTE) NOT IN ('integer', 'real')
                      LIMIT 1)
           END AS ILEGIBLE
    FROM V_MV_CPTE c
    WHERE c.TC IN ('FC', 'ND', 'FP', 'TK', 'TKFC')
      AND (COALESCE(c.ANULADA, 0) = 0 OR typeof(c.ANULADA) NOT IN ('integer', 'real', 'null'))
) x
WHERE x.ILEGIBLE IS NOT NULL OR ROUND(ROUND((x.TOTAL - x.PAGO) * 10000) / 100) / 100 > 0
/
DROP VIEW IF EXISTS VE_CPTES_CREDITOS_PENDIENTES
/
CREATE VIEW VE_CPTES_CREDITOS_PENDIENTES AS
SELECT x.CUENTA, x.TC, x.SUCURSAL, x.NUMERO, x.LETRA, x.IDCOMPROBANTE,
       x.FECHA, x.IDVENDEDOR, x.UNEGOCIO,
       x.TOTAL, x.APLICADO,
       CASE WHEN x.ILEGIBLE IS NULL THEN ROUND(ROUND((x.TOTAL - x.APLICADO) * 10000) / 100) / 100 END AS IMPORTE,
       x.ILEGIBLE
FROM (
    SELECT c.CUENTA, c.TC, c.SUCURSAL, c.NUMERO, c.LETRA, c.IDCOMPROBANTE,
           c.FECHA, c.IDVENDEDOR, c.UNEGOCIO,
           CASE WHEN LTRIM(COALESCE(TRIM(c.MONEDA), ''), '0') IN ('', '1') THEN c.IMPORTE ELSE ABS((SELECT e.IMPORTE FROM MV_ASIENTOS e WHERE e.TC = c.TC AND e.SUCURSAL = c.SUCURSAL AND e.NUMERO = c.NUMERO AND e.LETRA = c.LETRA AND e.CUENTA = c.CUENTA ORDER BY e.SECUENCIA, e.ID LIMIT 1)) END AS TOTAL,
           COALESCE((SELECT SUM(a.IMPORTE) FROM MV_APLICACION a
                     WHERE a.TC = c.TC AND a.SUCURSAL = c.SUCURSAL
                        AND a.NUMERO = c.NUMERO AND a.LETRA = c.LETRA), 0) AS APLICADO,
           CASE WHEN typeof(c.ANULADA) NOT IN ('integer', 'real', 'null')
                THEN 'ANULADA de V_MV_CPTE|' || quote(c.ANULADA)
                WHEN typeof(c.IMPORTE) NOT IN ('integer', 'real')
                THEN 'IMPORTE de V_MV_CPTE|' || quote(c.IMPORTE)
                WHEN NOT (LTRIM(COALESCE(TRIM(c.MONEDA), ''), '0') IN ('', '1'))
                     AND COALESCE((SELECT typeof(e.IMPORTE) FROM MV_ASIENTOS e WHERE e.TC = c.TC AND e.SUCURSAL = c.SUCURSAL AND e.NUMERO = c.NUMERO AND e.LETRA = c.LETRA AND e.CUENTA = c.CUENTA ORDER BY e.SECUENCIA, e.ID LIMIT 1), 'falta') NOT IN ('integer', 'real')
                THEN 'IMPORTE de MV_ASIENTOS|' || COALESCE((SELECT quote(e.IMPORTE) FROM MV_ASIENTOS e WHERE e.TC = c.TC AND e.SUCURSAL = c.SUCURSAL AND e.NUMERO = c.NUMERO AND e.LETRA = c.LETRA AND e.CUENTA = c.CUENTA ORDER BY e.SECUENCIA, e.ID LIMIT 1), 'falta')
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
WHERE x.ILEGIBLE IS NOT NULL OR ROUND(ROUND((x.TOTAL - x.APLICADO) * 10000) / 100) / 100 > 0
/
DROP VIEW IF EXISTS VE_SALDOAPLICACION
/
CREATE VIEW VE_SALDOAPLICACION AS
SELECT x.TCO_ORIGEN, x.SUCURSAL_ORIGEN, x.NUMERO_ORIGEN, x.LETRA_ORIGEN, x.CUENTA,
       CASE WHEN x.ILEGIBLE IS NULL THEN ROUND(ROUND((x.TOTAL - x.APLICADO) * 10000) / 100) / 100 END AS SALDO,
       x.ILEGIBLE
FROM (
    SELECT c.TC AS TCO_ORIGEN, c.SUCURSAL AS SUCURSAL_ORIGEN, c.NUMERO AS NUMERO_ORIGEN, c.LETRA AS LETRA_ORIGEN,
           c.CUENTA,
           CASE WHEN LTRIM(COALESCE(TRIM(c.MONEDA), ''), '0') IN ('', '1') THEN c.IMPORTE ELSE ABS((SELECT e.IMPORTE FROM MV_ASIENTOS e WHERE e.TC = c.TC AND e.SUCURSAL = c.SUCURSAL AND e.NUMERO = c.NUMERO AND e.LETRA = c.LETRA AND e.CUENTA = c.CUENTA ORDER BY e.SECUENCIA, e.ID LIMIT 1)) END AS TOTAL,
           COALESCE((SELECT SUM(a.IMPORTE) FROM MV_APLICACION a
                     WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL
                        AND a.NUMERO_ORIGEN = c.NUMERO AND a.LETRA_ORIGEN = c.LETRA
                        AND a.TC <> 'VJ'), 0) AS APLICADO,
           CASE WHEN typeof(c.ANULADA) NOT IN ('integer', 'real', 'null')
                THEN 'ANULADA de V_MV_CPTE|' || quote(c.ANULADA)
                WHEN typeof(c.IMPORTE) NOT IN ('integer', 'real')
                THEN 'IMPORTE de V_MV_CPTE|' || quote(c.IMPORTE)
                WHEN NOT (LTRIM(COALESCE(TRIM(c.MONEDA), ''), '0') IN ('', '1'))
                     AND COALESCE((SELECT typeof(e.IMPORTE) FROM MV_ASIENTOS e WHERE e.TC = c.TC AND e.SUCURSAL = c.SUCURSAL AND e.NUMERO = c.NUMERO AND e.LETRA = c.LETRA AND e.CUENTA = c.CUENTA ORDER BY e.SECUENCIA, e.ID LIMIT 1), 'falta') NOT IN ('integer', 'real')
                THEN 'IMPORTE de MV_ASIENTOS|' || COALESCE((SELECT quote(e.IMPORTE) FROM MV_ASIENTOS e WHERE e.TC = c.TC AND e.SUCURSAL = c.SUCURSAL AND e.NUMERO = c.NUMERO AND e.LETRA = c.LETRA AND e.CUENTA = c.CUENTA ORDER BY e.SECUENCIA, e.ID LIMIT 1), 'falta')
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
           c.CUENTA,
           CASE WHEN LTRIM(COALESCE(TRIM(c.MONEDA), ''), '0') IN ('', '1') THEN c.IMPORTE ELSE ABS((SELECT e.IMPORTE FROM MV_ASIENTOS e WHERE e.TC = c.TC AND e.SUCURSAL = c.SUCURSAL AND e.NUMERO = c.NUMERO AND e.LETRA = c.LETRA AND e.CUENTA = c.CUENTA ORDER BY e.SECUENCIA, e.ID LIMIT 1)) END,
           COALESCE((SELECT SUM(a.IMPORTE) FROM MV_APLICACION a
                     WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL
                        AND a.NUMERO_ORIGEN = c.NUMERO AND a.LETRA_ORIGEN = c.LETRA
                        AND a.TC <> 'VJ'), 0),
           CASE WHEN typeof(c.ANULADA) NOT IN ('integer', 'real', 'null')
                THEN 'ANULADA de C_MV_CPTE|' || quote(c.ANULADA)
                WHEN typeof(c.IMPORTE) NOT IN ('integer', 'real')
                THEN 'IMPORTE de C_MV_CPTE|' || quote(c.IMPORTE)
                WHEN NOT (LTRIM(COALESCE(TRIM(c.MONEDA), ''), '0') IN ('', '1'))
                     AND COALESCE((SELECT typeof(e.IMPORTE) FROM MV_ASIENTOS e WHERE e.TC = c.TC AND e.SUCURSAL = c.SUCURSAL AND e.NUMERO = c.NUMERO AND e.LETRA = c.LETRA AND e.CUENTA = c.CUENTA ORDER BY e.SECUENCIA, e.ID LIMIT 1), 'falta') NOT IN ('integer', 'real')
                THEN 'IMPORTE de MV_ASIENTOS|' || COALESCE((SELECT quote(e.IMPORTE) FROM MV_ASIENTOS e WHERE e.TC = c.TC AND e.SUCURSAL = c.SUCURSAL AND e.NUMERO = c.NUMERO AND e.LETRA = c.LETRA AND e.CUENTA = c.CUENTA ORDER BY e.SECUENCIA, e.ID LIMIT 1), 'falta')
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
WHERE x.ILEGIBLE IS NOT NULL OR ROUND(ROUND((x.TOTAL - x.APLICADO) * 10000) / 100) / 100 <> 0
/
DROP VIEW IF EXISTS VE_CPTES_SALDOS_TODOS
/
CREATE VIEW VE_CPTES_SALDOS_TODOS AS
SELECT x.FECHA, x.TC, x.COMPROBANTE,
       CASE WHEN x.ILEGIBLE IS NULL THEN x.SIGNO * ROUND(ROUND((x.TOTAL - x.APLICADO) * 10000) / 100) / 100 END AS SALDO,
       x.DETALLE, x.VENCIMIENTO, x.IDVENDEDOR, x.CUENTA, x.ILEGIBLE
FROM (
    SELECT c.FECHA, c.TC, c.IDCOMPROBANTE AS COMPROBANTE, 1 AS SIGNO,
           CASE WHEN LTRIM(COALESCE(TRIM(c.MONEDA), ''), '0') IN ('', '1') THEN c.IMPORTE ELSE ABS((SELECT e.IMPORTE FROM MV_ASIENTOS e WHERE e.TC = c.TC AND e.SUCURSAL = c.SUCURSAL AND e.NUMERO = c.NUMERO AND e.LETRA = c.LETRA AND e.CUENTA = c.CUENTA ORDER BY e.SECUENCIA, e.ID LIMIT 1)) END AS TOTAL,
           COALESCE((SELECT SUM(a.IMPORTE) FROM MV_APLICACION a
                     WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL
                        AND a.NUMERO_ORIGEN = c.NUMERO AND a.LETRA_ORIGEN = c.LETRA
                        AND a.TC <> 'VJ'), 0) AS APLICADO,
           c.COMENTARIOS AS DETALLE, COALESCE(c.VENCIMIENTO, c.FECHA) AS VENCIMIENTO, c.IDVENDEDOR, c.CUENTA,
           CASE WHEN typeof(c.ANULADA) NOT IN ('integer', 'real', 'null')
                THEN 'ANULADA de V_MV_CPTE|' || quote(c.ANULADA)
                WHEN typeof(c.IMPORTE) NOT IN ('integer', 'real')
                THEN 'IMPORTE de V_MV_CPTE|' || quote(c.IMPORTE)
                WHEN NOT (LTRIM(COALESCE(TRIM(c.MONEDA), ''), '0') IN ('', '1'))
                     AND COALESCE((SELECT typeof(e.IMPORTE) FROM MV_ASIENTOS e WHERE e.TC = c.TC AND e.SUCURSAL = c.SUCURSAL AND e.NUMERO = c.NUMERO AND e.LETRA = c.LETRA AND e.CUENTA = c.CUENTA ORDER BY e.SECUENCIA, e.ID LIMIT 1), 'falta') NOT IN ('integer', 'real')
                THEN 'IMPORTE de MV_ASIENTOS|' || COALESCE((SELECT quote(e.IMPORTE) FROM MV_ASIENTOS e WHERE e.TC = c.TC AND e.SUCURSAL = c.SUCURSAL AND e.NUMERO = c.NUMERO AND e.LETRA = c.LETRA AND e.CUENTA = c.CUENTA ORDER BY e.SECUENCIA, e.ID LIMIT 1), 'falta')
                ELSE (SELECT 'IMPORTE de MV_APLICACION|' || quote(a.IMPORTE) FROM MV_APLICACION a
                      WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL
                        AND a.NUMERO_ORIGEN = c.NUMERO AND a.LETRA_ORIGEN = c.LETRA
                        AND a.TC <> 'VJ'
                        AND typeof(a.IMPORTE) NOT IN ('integer', 'real')
                      LIMIT 1)
           END AS ILEGIBLE
    FROM V_MV_CPTE c
    WHERE c.TC IN ('FC', 'ND', 'FP', 'TK', 'TKFC', 'DBC')
      AND (COALESCE(c.ANULADA, 0) = 0 OR typeof(c.ANULADA) NOT IN ('integer', 'real', 'null'))
    UNION ALL
    SELECT c.FECHA, c.TC, c.IDCOMPROBANTE, -1,
           CASE WHEN LTRIM(COALESCE(TRIM(c.MONEDA), ''), '0') IN ('', '1') THEN c.IMPORTE ELSE ABS((SELECT e.IMPORTE FROM MV_ASIENTOS e WHERE e.TC = c.TC AND e.SUCURSAL = c.SUCURSAL AND e.NUMERO = c.NUMERO AND e.LETRA = c.LETRA AND e.CUENTA = c.CUENTA ORDER BY e.SECUENCIA, e.ID LIMIT 1)) END,
           COALESCE((SELECT SUM(a.IMPORTE) FROM MV_APLICACION a
                     WHERE a.TC = c.TC AND a.SUCURSAL = c.SUCURSAL
                        AND a.NUMERO = c.NUMERO AND a.LETRA = c.LETRA), 0),
           c.COMENTARIOS, COALESCE(c.VENCIMIENTO, c.FECHA), c.IDVENDEDOR, c.CUENTA,
           CASE WHEN typeof(c.ANULADA) NOT IN ('integer', 'real', 'null')
                THEN 'ANULADA de V_MV_CPTE|' || quote(c.ANULADA)
                WHEN typeof(c.IMPORTE) NOT IN ('integer', 'real')
                THEN 'IMPORTE de V_MV_CPTE|' || quote(c.IMPORTE)
                WHEN NOT (LTRIM(COALESCE(TRIM(c.MONEDA), ''), '0') IN ('', '1'))
                     AND COALESCE((SELECT typeof(e.IMPORTE) FROM MV_ASIENTOS e WHERE e.TC = c.TC AND e.SUCURSAL = c.SUCURSAL AND e.NUMERO = c.NUMERO AND e.LETRA = c.LETRA AND e.CUENTA = c.CUENTA ORDER BY e.SECUENCIA, e.ID LIMIT 1), 'falta') NOT IN ('integer', 'real')
                THEN 'IMPORTE de MV_ASIENTOS|' || COALESCE((SELECT quote(e.IMPORTE) FROM MV_ASIENTOS e WHERE e.TC = c.TC AND e.SUCURSAL = c.SUCURSAL AND e.NUMERO = c.NUMERO AND e.LETRA = c.LETRA AND e.CUENTA = c.CUENTA ORDER BY e.SECUENCIA, e.ID LIMIT 1), 'falta')
                ELSE (SELECT 'IMPORTE de MV_APLICACION|' || quote(a.IMPORTE) FROM MV_APLICACION a
                      WHERE a.TC = c.TC AND a.SUCURSAL = c.SUCURSAL
                        AND a.NUMERO = c.NUMERO AND a.LETRA = c.LETRA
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
SELECT x.FECHA, x.TC, x.COMPROBANTE,
       CASE WHEN x.ILEGIBLE IS NULL THEN x.IMPORTE END AS IMPORTE,
       x.DETALLE, x.VENCIMIENTO, x.IDVENDEDOR, x.CUENTA, x.ILEGIBLE
FROM (
    SELECT a.FECHA, a.TC, a.SUCURSAL || a.NUMERO || a.LETRA AS COMPROBANTE,
           CASE WHEN typeof(a.IMPORTE) NOT IN ('integer', 'real') THEN NULL
                WHEN a."DEBE-HABER" = 'H' THEN -ABS(a.IMPORTE) ELSE ABS(a.IMPORTE) END AS IMPORTE,
           a.DETALLE, COALESCE(a.VENCIMIENTO, a.FECHA) AS VENCIMIENTO, a.IDVENDEDOR, a.CUENTA,
           CASE WHEN typeof(a.IMPORTE) NOT IN ('integer', 'real') THEN 'IMPORTE de MV_ASIENTOS|' || quote(a.IMPORTE)
                ELSE (SELECT 'ANULADA de V_MV_CPTE|' || quote(h.ANULADA) FROM V_MV_CPTE h
                      WHERE h.TC = a.TC AND h.SUCURSAL = a.SUCURSAL AND h.NUMERO = a.NUMERO AND h.LETRA = a.LETRA
                        AND h.CUENTA = a.CUENTA AND typeof(h.ANULADA) NOT IN ('integer', 'real', 'null')
                      LIMIT 1)
           END AS ILEGIBLE
    FROM MV_ASIENTOS a
    WHERE a.SECUENCIA = 1
) x
