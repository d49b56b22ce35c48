-- Datos grandes para mediciones. Corre despues del esquema y de los datos
-- de demostracion (toma de ellos configuracion, cuentas de caja y ventas,
-- talonarios y ejercicios) y no choca con ellos: sucursal 0099, cuentas de
-- cliente de 11 caracteres, numeros de asiento desde 1000001.
--
-- {N_CLIENTES} clientes repartidos entre 20 vendedores (cliente c: vendedor
-- 1 + c % 20). {N_COMPROBANTES} comprobantes en grupos de cinco del mismo
-- cliente y dia, del mas viejo (364 dias atras) a ayer, en el orden en que
-- se insertan para que los indices crezcan por el final: tres facturas, una proforma,
-- nota de credito o nota de debito, y un recibo que cancela las tres
-- facturas. Hoy, el reparto del vendedor 1: {N_RUTA} documentos de los
-- clientes 20, 40, 60..., con renglones, remitos y recibos a cuenta.
--
-- Las fechas pasadas salen de AUX_FECHAS_GRANDE (dias atras, fecha, mes
-- operativo y periodo), que se llena primero con {FECHA_EXPR_I} y se
-- borra al final: cada comprobante solo busca su dia.

CREATE TABLE AUX_FECHAS_GRANDE (
    DIAS INTEGER NOT NULL,
    FECHA DATE,
    MES SMALLINT,
    PERIODO SMALLINT,
    CONSTRAINT PK_AUX_FECHAS_GRANDE PRIMARY KEY (DIAS)
);

INSERT INTO AUX_FECHAS_GRANDE (DIAS, FECHA, MES, PERIODO)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 364)
SELECT i, {FECHA_EXPR_I}, NULL, NULL
FROM n;

UPDATE AUX_FECHAS_GRANDE SET MES = CAST(substr(CAST(FECHA AS VARCHAR(10)), 6, 2) AS INTEGER),
    PERIODO = COALESCE((SELECT e.PERIODO FROM MV_EJERCICIOS e
                        WHERE e."FECHA DESDE" <= AUX_FECHAS_GRANDE.FECHA AND e."FECHA HASTA" >= AUX_FECHAS_GRANDE.FECHA), 1);

-- ---------------------------------------------------------------------
-- Vendedores y clientes
-- ---------------------------------------------------------------------

INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20)
SELECT CASE WHEN i < 10 THEN '   ' ELSE '  ' END || CAST(i AS VARCHAR(2)),
       'VENDEDOR ' || CAST(i AS VARCHAR(2))
FROM n
WHERE NOT EXISTS (SELECT 1 FROM V_TA_VENDEDORES v
                  WHERE v.IDVENDEDOR = CASE WHEN i < 10 THEN '   ' ELSE '  ' END || CAST(i AS VARCHAR(2)));

INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CODIGOOPCIONAL, MEDIODEPAGO, TIPOVISTA, TITULO, CAJAYBANCO)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {N_CLIENTES})
SELECT '11201' || substr(CAST(1000000 + i AS VARCHAR(7)), 2, 6),
       'CLIENTE ' || CAST(i AS VARCHAR(7)),
       NULL, NULL, NULL, 0, 0
FROM n;

INSERT INTO MA_CUENTASADIC (CODIGO, IDVENDEDOR, ZONA)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {N_CLIENTES})
SELECT '11201' || substr(CAST(1000000 + i AS VARCHAR(7)), 2, 6),
       CASE WHEN 1 + i % 20 < 10 THEN '   ' ELSE '  ' END || CAST(1 + i % 20 AS VARCHAR(2)),
       'ZONA ' || CAST(i % 10 AS VARCHAR(2))
FROM n;

-- CUIT 30-7nnnnnnn-d con su digito verificador; cuando el 30 daria
-- digito 10 se usa el prefijo 33 (digito 9), como hace AFIP.
INSERT INTO VT_CLIENTES (CODIGO, RAZON_SOCIAL, CONTACTO, CALLE, NUMERO, LOCALIDAD, CPOSTAL, PROVINCIA, TELEFONO, DOCUMENTO_TIPO, NUMERO_DOCUMENTO, IVA, DADA_DE_BAJA)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {N_CLIENTES})
SELECT '11201' || substr(CAST(1000000 + c.i AS VARCHAR(7)), 2, 6),
       'CLIENTE ' || CAST(c.i AS VARCHAR(7)),
       NULL,
       'CALLE ' || CAST(c.i % 500 AS VARCHAR(4)),
       CAST(100 + c.i % 9000 AS VARCHAR(10)),
       'SANTA FE', '3000', '  21', NULL, '   1',
       CASE WHEN c.s % 11 = 1 THEN '33' ELSE '30' END || '-' || CAST(c.d AS VARCHAR(8)) || '-'
       || CAST(CASE WHEN c.s % 11 = 1 THEN 9 WHEN c.s % 11 = 0 THEN 0 ELSE 11 - c.s % 11 END AS VARCHAR(1)),
       CASE WHEN c.i % 3 = 0 THEN '   4' ELSE '   1' END,
       0
FROM (
    SELECT i, 70000000 + i AS d,
           15 + 3 * ((70000000 + i) / 10000000 % 10) + 2 * ((70000000 + i) / 1000000 % 10)
              + 7 * ((70000000 + i) / 100000 % 10) + 6 * ((70000000 + i) / 10000 % 10)
              + 5 * ((70000000 + i) / 1000 % 10) + 4 * ((70000000 + i) / 100 % 10)
              + 3 * ((70000000 + i) / 10 % 10) + 2 * ((70000000 + i) % 10) AS s
    FROM n
) c;

-- ---------------------------------------------------------------------
-- Comprobantes pasados
-- ---------------------------------------------------------------------

-- Posicion en el grupo (o): 0 a 2 factura, 3 proforma / credito / debito
-- segun el grupo, 4 recibo. Letra A o B segun el cliente; X en proformas
-- y recibos.
INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, COMENTARIOS, IMPORTE, IMPDESCUENTO1, IDREPARTO, IDVENDEDOR, UNEGOCIO, UNEGOCIO_DESTINO, USUARIO, FINALIZADA, ANULADA)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {N_COMPROBANTES})
SELECT f.FECHA, x.tc, '0099' || x.nro || x.letra, '0', '0099', x.nro, x.letra,
       '11201' || substr(CAST(1000000 + x.c AS VARCHAR(7)), 2, 6),
       'CLIENTE ' || CAST(x.c AS VARCHAR(7)),
       x.tc || ' ' || x.nro,
       x.imp, 0, 0,
       CASE WHEN 1 + x.c % 20 < 10 THEN '   ' ELSE '  ' END || CAST(1 + x.c % 20 AS VARCHAR(2)),
       '   1', '   1', 'ADMIN', 0, 0
FROM (
    SELECT y.k, y.c, y.dias, y.tc, substr(CAST(100000000 + y.k AS VARCHAR(9)), 2, 8) AS nro,
           CASE WHEN y.tc IN ('FP', 'CB') THEN 'X' WHEN y.c % 3 = 0 THEN 'B' ELSE 'A' END AS letra,
           CASE WHEN y.tc = 'CB'
                THEN 3000 + ((y.k - 4) % 997 + (y.k - 3) % 997 + (y.k - 2) % 997) * 25
                ELSE 1000 + (y.k % 997) * 25 END AS imp
    FROM (
        SELECT i AS k, 1 + ((i - 1) / 5) % {N_CLIENTES} AS c, 364 - (((i - 1) / 5) * 364) / ({N_COMPROBANTES} / 5 + 1) AS dias,
               CASE (i - 1) % 5 WHEN 4 THEN 'CB'
                    WHEN 3 THEN CASE ((i - 1) / 5) % 3 WHEN 0 THEN 'FP' WHEN 1 THEN 'NC' ELSE 'ND' END
                    ELSE 'FC' END AS tc
        FROM n
    ) y
) x
CROSS JOIN AUX_FECHAS_GRANDE f
WHERE f.DIAS = x.dias;

-- De los comprobantes pasados solo se genera el renglon 1 del asiento,
-- el que leen la carga del reparto y la numeracion: la cuenta del
-- cliente, con el signo de su efecto sobre la deuda.
INSERT INTO MV_ASIENTOS (FECHA, FECHASUBDIARIO, MES_OPERATIVO, "NUMERO ASIENTO", CUENTA, SECUENCIA, CABIMPORTE, "DEBE-HABER", IMPORTE, PERIODO, TC, SUCURSAL, NUMERO, LETRA, TIPO_REG, DETALLE, MONEDA, COTIZACION, USUARIO_LOGEADO, IDCAJAS, UNEGOCIO, FECHAHORA_GRABACION, IDVENDEDOR)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {N_COMPROBANTES})
SELECT f.FECHA, f.FECHA, f.MES, 1000000 + x.k,
       '11201' || substr(CAST(1000000 + x.c AS VARCHAR(7)), 2, 6),
       1, x.imp,
       CASE WHEN x.tc IN ('NC', 'CB') THEN 'H' ELSE 'D' END,
       CASE WHEN x.tc IN ('NC', 'CB') THEN -x.imp ELSE x.imp END,
       f.PERIODO, x.tc, '0099', x.nro, x.letra,
       CASE WHEN x.tc = 'CB' THEN 'CO' ELSE 'VT' END,
       x.tc || ' ' || x.nro,
       '   1', 1, 'ADMIN', '   1', '   1', f.FECHA,
       CASE WHEN 1 + x.c % 20 < 10 THEN '   ' ELSE '  ' END || CAST(1 + x.c % 20 AS VARCHAR(2))
FROM (
    SELECT y.k, y.c, y.dias, y.tc, substr(CAST(100000000 + y.k AS VARCHAR(9)), 2, 8) AS nro,
           CASE WHEN y.tc IN ('FP', 'CB') THEN 'X' WHEN y.c % 3 = 0 THEN 'B' ELSE 'A' END AS letra,
           CASE WHEN y.tc = 'CB'
                THEN 3000 + ((y.k - 4) % 997 + (y.k - 3) % 997 + (y.k - 2) % 997) * 25
                ELSE 1000 + (y.k % 997) * 25 END AS imp
    FROM (
        SELECT i AS k, 1 + ((i - 1) / 5) % {N_CLIENTES} AS c,
               364 - (((i - 1) / 5) * 364) / ({N_COMPROBANTES} / 5 + 1) AS dias,
               CASE (i - 1) % 5 WHEN 4 THEN 'CB'
                    WHEN 3 THEN CASE ((i - 1) / 5) % 3 WHEN 0 THEN 'FP' WHEN 1 THEN 'NC' ELSE 'ND' END
                    ELSE 'FC' END AS tc
        FROM n
    ) y
) x
CROSS JOIN AUX_FECHAS_GRANDE f
WHERE f.DIAS = x.dias;

-- El recibo de cada grupo cancela sus tres facturas.
INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, UNEGOCIO, TC_PRINT, IDCOMPROBANTE_PRINT)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {N_COMPROBANTES})
SELECT '11201' || substr(CAST(1000000 + x.c AS VARCHAR(7)), 2, 6),
       'CB', '0099', substr(CAST(100000000 + x.kcb AS VARCHAR(9)), 2, 8), 'X',
       'FC', '0099', substr(CAST(100000000 + x.k AS VARCHAR(9)), 2, 8),
       CASE WHEN x.c % 3 = 0 THEN 'B' ELSE 'A' END,
       1000 + (x.k % 997) * 25,
       '   1', 'CB', '0099' || substr(CAST(100000000 + x.kcb AS VARCHAR(9)), 2, 8) || 'X'
FROM (
    SELECT i AS k, i + 4 - (i - 1) % 5 AS kcb, 1 + ((i - 1) / 5) % {N_CLIENTES} AS c
    FROM n
    WHERE (i - 1) % 5 < 3
) x
WHERE x.kcb <= {N_COMPROBANTES};

-- ---------------------------------------------------------------------
-- Reparto de hoy del vendedor 1
-- ---------------------------------------------------------------------

-- Documento j: cliente 20 * j; tipo segun j % 10: 0 a 6 factura,
-- 7 proforma, 8 nota de credito, 9 nota de debito.
INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, COMENTARIOS, IMPORTE, IMPDESCUENTO1, IDREPARTO, IDVENDEDOR, UNEGOCIO, UNEGOCIO_DESTINO, USUARIO, FINALIZADA, ANULADA)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {N_RUTA})
SELECT {HOY}, x.tc, '0099' || x.nro || x.letra, '0', '0099', x.nro, x.letra,
       '11201' || substr(CAST(1000000 + 20 * x.j AS VARCHAR(7)), 2, 6),
       'CLIENTE ' || CAST(20 * x.j AS VARCHAR(7)),
       x.tc || ' ' || x.nro, x.imp, 0, 0, '   1', '   1', '   1', 'ADMIN', 0, 0
FROM (
    SELECT y.j, y.tc, y.imp, substr(CAST(190000000 + y.j AS VARCHAR(9)), 2, 8) AS nro,
           CASE WHEN y.tc = 'FP' THEN 'X' WHEN y.j % 3 = 0 THEN 'B' ELSE 'A' END AS letra
    FROM (
        SELECT i AS j, 5000 + (i % 50) * 1500 AS imp,
               CASE i % 10 WHEN 7 THEN 'FP' WHEN 8 THEN 'NC' WHEN 9 THEN 'ND' ELSE 'FC' END AS tc
        FROM n
    ) y
) x;

INSERT INTO MV_ASIENTOS (FECHA, FECHASUBDIARIO, MES_OPERATIVO, "NUMERO ASIENTO", CUENTA, SECUENCIA, CABIMPORTE, "DEBE-HABER", IMPORTE, PERIODO, TC, SUCURSAL, NUMERO, LETRA, TIPO_REG, DETALLE, MONEDA, COTIZACION, USUARIO_LOGEADO, IDCAJAS, UNEGOCIO, FECHAHORA_GRABACION, IDVENDEDOR)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2 * {N_RUTA})
SELECT {HOY}, {HOY}, CAST(substr({HOY}, 6, 2) AS INTEGER), 3000000 + x.j,
       CASE WHEN x.r = 1 THEN '11201' || substr(CAST(1000000 + 20 * x.j AS VARCHAR(7)), 2, 6) ELSE '4110100001' END,
       x.r, x.imp,
       CASE WHEN (x.r = 1) = (x.tc = 'NC') THEN 'H' ELSE 'D' END,
       CASE WHEN x.r = 1 AND x.tc = 'NC' THEN -x.imp ELSE x.imp END,
       COALESCE((SELECT e.PERIODO FROM MV_EJERCICIOS e WHERE e."FECHA DESDE" <= {HOY} AND e."FECHA HASTA" >= {HOY}), 1),
       x.tc, '0099', substr(CAST(190000000 + x.j AS VARCHAR(9)), 2, 8),
       CASE WHEN x.tc = 'FP' THEN 'X' WHEN x.j % 3 = 0 THEN 'B' ELSE 'A' END,
       'VT', x.tc || ' ' || substr(CAST(190000000 + x.j AS VARCHAR(9)), 2, 8),
       '   1', 1, 'ADMIN', '   1', '   1', {HOY}, '   1'
FROM (
    SELECT (i + 1) / 2 AS j, 2 - i % 2 AS r, 5000 + (((i + 1) / 2) % 50) * 1500 AS imp,
           CASE ((i + 1) / 2) % 10 WHEN 7 THEN 'FP' WHEN 8 THEN 'NC' WHEN 9 THEN 'ND' ELSE 'FC' END AS tc
    FROM n
) x;

-- Dos renglones por documento (las notas de debito no llevan). IMPORTE es
-- el precio por kilo, en pesos enteros: cada renglon vale la mitad del
-- documento, redondeada hacia abajo.
INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, CANT_BL, CANT_KG, IMPORTE)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2 * {N_RUTA})
SELECT x.tc, '0099' || substr(CAST(190000000 + x.j AS VARCHAR(9)), 2, 8)
       || CASE WHEN x.tc = 'FP' THEN 'X' WHEN x.j % 3 = 0 THEN 'B' ELSE 'A' END,
       1 + (x.j + x.r) % 7, 5 * (1 + (x.j + x.r) % 7), (x.imp / 2) / (5 * (1 + (x.j + x.r) % 7))
FROM (
    SELECT (i + 1) / 2 AS j, 2 - i % 2 AS r, 5000 + (((i + 1) / 2) % 50) * 1500 AS imp,
           CASE ((i + 1) / 2) % 10 WHEN 7 THEN 'FP' WHEN 8 THEN 'NC' WHEN 9 THEN 'ND' ELSE 'FC' END AS tc
    FROM n
) x
WHERE x.tc <> 'ND';

-- Un remito cada diez documentos, con dos renglones.
INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, COMENTARIOS, IMPORTE, IMPDESCUENTO1, IDREPARTO, IDVENDEDOR, UNEGOCIO, UNEGOCIO_DESTINO, USUARIO, FINALIZADA, ANULADA)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {N_RUTA})
SELECT {HOY}, 'RM', '0099' || substr(CAST(190000000 + i AS VARCHAR(9)), 2, 8) || 'R', '0', '0099',
       substr(CAST(190000000 + i AS VARCHAR(9)), 2, 8), 'R',
       '11201' || substr(CAST(1000000 + 20 * i AS VARCHAR(7)), 2, 6),
       'CLIENTE ' || CAST(20 * i AS VARCHAR(7)),
       'RM ' || substr(CAST(190000000 + i AS VARCHAR(9)), 2, 8),
       4000 + (i % 50) * 1200, 0, 0, '   1', '   1', '   1', 'ADMIN', 0, 0
FROM n
WHERE i % 10 = 0;

INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, CANT_BL, CANT_KG, IMPORTE)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2 * {N_RUTA})
SELECT 'RM', '0099' || substr(CAST(190000000 + (i + 1) / 2 AS VARCHAR(9)), 2, 8) || 'R',
       2 + i % 5, 10 * (2 + i % 5), ((4000 + (((i + 1) / 2) % 50) * 1200) / 2) / (10 * (2 + i % 5))
FROM n
WHERE ((i + 1) / 2) % 10 = 0;

-- Recibos de hoy a cuenta de cuatro de cada diez documentos (todas
-- facturas): 200 en un reparto de 500, la mitad de cada factura.
INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, COMENTARIOS, IMPORTE, IMPDESCUENTO1, IDREPARTO, IDVENDEDOR, UNEGOCIO, UNEGOCIO_DESTINO, USUARIO, FINALIZADA, ANULADA)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {N_RUTA})
SELECT {HOY}, 'CB', '0099' || substr(CAST(190000000 + i AS VARCHAR(9)), 2, 8) || 'X', '0', '0099',
       substr(CAST(190000000 + i AS VARCHAR(9)), 2, 8), 'X',
       '11201' || substr(CAST(1000000 + 20 * i AS VARCHAR(7)), 2, 6),
       'CLIENTE ' || CAST(20 * i AS VARCHAR(7)),
       'Cobranza a cuenta FC ' || substr(CAST(190000000 + i AS VARCHAR(9)), 2, 8),
       (5000 + (i % 50) * 1500) / 2, 0, 0, '   1', '   1', '   1', 'ADMIN', 0, 0
FROM n
WHERE i % 10 < 4;

INSERT INTO MV_ASIENTOS (FECHA, FECHASUBDIARIO, MES_OPERATIVO, "NUMERO ASIENTO", CUENTA, SECUENCIA, CABIMPORTE, "DEBE-HABER", IMPORTE, PERIODO, TC, SUCURSAL, NUMERO, LETRA, TIPO_REG, DETALLE, MONEDA, COTIZACION, USUARIO_LOGEADO, IDCAJAS, UNEGOCIO, FECHAHORA_GRABACION, IDVENDEDOR)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2 * {N_RUTA})
SELECT {HOY}, {HOY}, CAST(substr({HOY}, 6, 2) AS INTEGER), 3000000 + x.j,
       CASE WHEN x.r = 1 THEN '11201' || substr(CAST(1000000 + 20 * x.j AS VARCHAR(7)), 2, 6) ELSE '1110100001' END,
       x.r, x.imp,
       CASE WHEN x.r = 1 THEN 'H' ELSE 'D' END,
       CASE WHEN x.r = 1 THEN -x.imp ELSE x.imp END,
       COALESCE((SELECT e.PERIODO FROM MV_EJERCICIOS e WHERE e."FECHA DESDE" <= {HOY} AND e."FECHA HASTA" >= {HOY}), 1),
       'CB', '0099', substr(CAST(190000000 + x.j AS VARCHAR(9)), 2, 8), 'X',
       'CO', 'Cobranza a cuenta FC ' || substr(CAST(190000000 + x.j AS VARCHAR(9)), 2, 8),
       '   1', 1, 'ADMIN', '   1', '   1', {HOY}, '   1'
FROM (
    SELECT (i + 1) / 2 AS j, 2 - i % 2 AS r, (5000 + (((i + 1) / 2) % 50) * 1500) / 2 AS imp
    FROM n
) x
WHERE x.j % 10 < 4;

INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, UNEGOCIO, TC_PRINT, IDCOMPROBANTE_PRINT)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {N_RUTA})
SELECT '11201' || substr(CAST(1000000 + 20 * i AS VARCHAR(7)), 2, 6),
       'CB', '0099', substr(CAST(190000000 + i AS VARCHAR(9)), 2, 8), 'X',
       'FC', '0099', substr(CAST(190000000 + i AS VARCHAR(9)), 2, 8),
       CASE WHEN i % 3 = 0 THEN 'B' ELSE 'A' END,
       (5000 + (i % 50) * 1500) / 2,
       '   1', 'CB', '0099' || substr(CAST(190000000 + i AS VARCHAR(9)), 2, 8) || 'X'
FROM n
WHERE i % 10 < 4;

DROP TABLE AUX_FECHAS_GRANDE;
