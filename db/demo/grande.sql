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
-- clientes 20, 40, 60... ({RUTA_PASO} * k, k de 1 a {RUTA_CLIENTES}, y de
-- nuevo desde el primero si el reparto tiene mas documentos que clientes el
-- vendedor), con renglones, remitos y recibos a cuenta. Ningun comprobante
-- es de una cuenta que no se haya creado.
--
-- Los comprobantes y asientos pasados cruzan sus dias con AUX_FECHAS_GRANDE
-- y piden su orden (ORDER BY): PostgreSQL devuelve un cruce en el orden de
-- su plan (el de una tabla de hash) y les daba los ID en otro orden que
-- SQLite; asi los dos motores los numeran igual, en el orden de insercion,
-- y las mediciones buscan los mismos comprobantes.
--
-- Las fechas pasadas salen de AUX_FECHAS_GRANDE (dias atras, fecha, mes
-- operativo y periodo), que se llena primero con {FECHA_EXPR_I} y se
-- borra al final: cada comprobante solo busca su dia.
--
-- Los nombres no son "CLIENTE n": como en una cartera real, salen de
-- listas de apellidos, nombres, rubros y calles combinadas por el numero de
-- fila (AUX_CLIENTES_GRANDE, borrada al final), para que una busqueda por
-- "contiene" encuentre lo que encuentra un usuario. Apellido, segundo
-- apellido y nombre usan modulos coprimos (99, 97 y 61): las razones
-- sociales de tres partes no se repiten hasta 585.783 clientes. Con
-- {N_ARTICULOS} > 0 tambien se generan articulos (producto, marca y
-- presentacion).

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

CREATE TABLE AUX_APELLIDOS_GRANDE (
    N INTEGER NOT NULL,
    NOMBRE VARCHAR(40) NOT NULL,
    CONSTRAINT PK_AUX_APELLIDOS_GRANDE PRIMARY KEY (N)
);

INSERT INTO AUX_APELLIDOS_GRANDE (N, NOMBRE) VALUES
    (0, 'GONZALEZ'),
    (1, 'RODRIGUEZ'),
    (2, 'GOMEZ'),
    (3, 'FERNANDEZ'),
    (4, 'LOPEZ'),
    (5, 'DIAZ'),
    (6, 'MARTINEZ'),
    (7, 'PEREZ'),
    (8, 'GARCIA'),
    (9, 'SANCHEZ'),
    (10, 'ROMERO'),
    (11, 'SOSA'),
    (12, 'ALVAREZ'),
    (13, 'TORRES'),
    (14, 'RUIZ'),
    (15, 'RAMIREZ'),
    (16, 'FLORES'),
    (17, 'BENITEZ'),
    (18, 'ACOSTA'),
    (19, 'MEDINA'),
    (20, 'HERRERA'),
    (21, 'SUAREZ'),
    (22, 'AGUIRRE'),
    (23, 'GIMENEZ'),
    (24, 'GUTIERREZ'),
    (25, 'PEREYRA'),
    (26, 'ROJAS'),
    (27, 'MOLINA'),
    (28, 'CASTRO'),
    (29, 'ORTIZ'),
    (30, 'SILVA'),
    (31, 'NUNEZ'),
    (32, 'LUNA'),
    (33, 'JUAREZ'),
    (34, 'CABRERA'),
    (35, 'RIOS'),
    (36, 'FERREYRA'),
    (37, 'GODOY'),
    (38, 'MORALES'),
    (39, 'DOMINGUEZ'),
    (40, 'MORENO'),
    (41, 'PERALTA'),
    (42, 'VEGA'),
    (43, 'CARRIZO'),
    (44, 'QUIROGA'),
    (45, 'CASTILLO'),
    (46, 'LEDESMA'),
    (47, 'MUNOZ'),
    (48, 'OJEDA'),
    (49, 'PONCE'),
    (50, 'VERA'),
    (51, 'VAZQUEZ'),
    (52, 'VILLALBA'),
    (53, 'CARDOZO'),
    (54, 'NAVARRO'),
    (55, 'RAMOS'),
    (56, 'ARIAS'),
    (57, 'CORONEL'),
    (58, 'CORDOBA'),
    (59, 'FIGUEROA'),
    (60, 'CORREA'),
    (61, 'CACERES'),
    (62, 'VARGAS'),
    (63, 'MALDONADO'),
    (64, 'MANSILLA'),
    (65, 'FARIAS'),
    (66, 'RIVERO'),
    (67, 'PAZ'),
    (68, 'MIRANDA'),
    (69, 'ROLDAN'),
    (70, 'MENDEZ'),
    (71, 'LUCERO'),
    (72, 'CRUZ'),
    (73, 'HERNANDEZ'),
    (74, 'AGUERO'),
    (75, 'PAEZ'),
    (76, 'BLANCO'),
    (77, 'MENDOZA'),
    (78, 'BARRIOS'),
    (79, 'ESCOBAR'),
    (80, 'AVILA'),
    (81, 'SORIA'),
    (82, 'LEIVA'),
    (83, 'ACUNA'),
    (84, 'MARTIN'),
    (85, 'MAIDANA'),
    (86, 'BUSTOS'),
    (87, 'BRITO'),
    (88, 'VALDEZ'),
    (89, 'OVIEDO'),
    (90, 'BARRETO'),
    (91, 'CHAVEZ'),
    (92, 'BAZAN'),
    (93, 'IBARRA'),
    (94, 'ZARATE'),
    (95, 'FRANCO'),
    (96, 'BRAVO'),
    (97, 'LOBO'),
    (98, 'TOLEDO');

CREATE TABLE AUX_NOMBRES_GRANDE (
    N INTEGER NOT NULL,
    NOMBRE VARCHAR(40) NOT NULL,
    CONSTRAINT PK_AUX_NOMBRES_GRANDE PRIMARY KEY (N)
);

INSERT INTO AUX_NOMBRES_GRANDE (N, NOMBRE) VALUES
    (0, 'JUAN'),
    (1, 'CARLOS'),
    (2, 'JOSE'),
    (3, 'LUIS'),
    (4, 'JORGE'),
    (5, 'MIGUEL'),
    (6, 'DANIEL'),
    (7, 'RICARDO'),
    (8, 'ROBERTO'),
    (9, 'MARIO'),
    (10, 'OSCAR'),
    (11, 'HECTOR'),
    (12, 'RAUL'),
    (13, 'SERGIO'),
    (14, 'ALBERTO'),
    (15, 'PABLO'),
    (16, 'DIEGO'),
    (17, 'MARCELO'),
    (18, 'GUSTAVO'),
    (19, 'CLAUDIO'),
    (20, 'EDUARDO'),
    (21, 'FERNANDO'),
    (22, 'RUBEN'),
    (23, 'ANGEL'),
    (24, 'RAMON'),
    (25, 'HUGO'),
    (26, 'WALTER'),
    (27, 'NESTOR'),
    (28, 'ALEJANDRO'),
    (29, 'MARTIN'),
    (30, 'MARIA'),
    (31, 'ANA'),
    (32, 'SILVIA'),
    (33, 'GRACIELA'),
    (34, 'PATRICIA'),
    (35, 'LAURA'),
    (36, 'ALICIA'),
    (37, 'MONICA'),
    (38, 'MARTA'),
    (39, 'NORMA'),
    (40, 'BEATRIZ'),
    (41, 'SUSANA'),
    (42, 'CLAUDIA'),
    (43, 'ROSA'),
    (44, 'ELENA'),
    (45, 'CRISTINA'),
    (46, 'MIRTA'),
    (47, 'LILIANA'),
    (48, 'ADRIANA'),
    (49, 'GABRIELA'),
    (50, 'VERONICA'),
    (51, 'SANDRA'),
    (52, 'LORENA'),
    (53, 'ROMINA'),
    (54, 'VALERIA'),
    (55, 'NATALIA'),
    (56, 'CAROLINA'),
    (57, 'SOLEDAD'),
    (58, 'ANDREA'),
    (59, 'LUCIA'),
    (60, 'ESTEBAN');

CREATE TABLE AUX_RUBROS_GRANDE (
    N INTEGER NOT NULL,
    NOMBRE VARCHAR(40) NOT NULL,
    CONSTRAINT PK_AUX_RUBROS_GRANDE PRIMARY KEY (N)
);

INSERT INTO AUX_RUBROS_GRANDE (N, NOMBRE) VALUES
    (0, 'ALMACEN'),
    (1, 'AUTOSERVICIO'),
    (2, 'KIOSCO'),
    (3, 'DISTRIBUIDORA'),
    (4, 'MINIMERCADO'),
    (5, 'SUPERMERCADO'),
    (6, 'DESPENSA'),
    (7, 'FIAMBRERIA'),
    (8, 'VERDULERIA'),
    (9, 'CARNICERIA'),
    (10, 'PANADERIA'),
    (11, 'FORRAJERIA'),
    (12, 'BAZAR'),
    (13, 'MAYORISTA'),
    (14, 'POLIRRUBRO'),
    (15, 'LIBRERIA'),
    (16, 'FARMACIA'),
    (17, 'PARRILLA'),
    (18, 'BAR'),
    (19, 'CONFITERIA'),
    (20, 'ROTISERIA'),
    (21, 'COMERCIAL'),
    (22, 'FERRETERIA');

CREATE TABLE AUX_CALLES_GRANDE (
    N INTEGER NOT NULL,
    NOMBRE VARCHAR(40) NOT NULL,
    CONSTRAINT PK_AUX_CALLES_GRANDE PRIMARY KEY (N)
);

INSERT INTO AUX_CALLES_GRANDE (N, NOMBRE) VALUES
    (0, 'SAN MARTIN'),
    (1, 'BELGRANO'),
    (2, 'RIVADAVIA'),
    (3, 'SARMIENTO'),
    (4, 'MITRE'),
    (5, 'MORENO'),
    (6, 'URQUIZA'),
    (7, 'ALVEAR'),
    (8, 'LAVALLE'),
    (9, 'PELLEGRINI'),
    (10, 'ROCA'),
    (11, 'AVELLANEDA'),
    (12, 'ALBERDI'),
    (13, 'ITUZAINGO'),
    (14, 'MAIPU'),
    (15, 'CHACABUCO'),
    (16, 'TUCUMAN'),
    (17, 'CORRIENTES'),
    (18, 'ENTRE RIOS'),
    (19, 'SALTA'),
    (20, 'JUJUY'),
    (21, 'MENDOZA'),
    (22, 'CATAMARCA'),
    (23, 'LA RIOJA'),
    (24, 'SAN LUIS'),
    (25, 'SAN JUAN'),
    (26, 'CORDOBA'),
    (27, 'SANTIAGO DEL ESTERO'),
    (28, 'BOULEVARD GALVEZ'),
    (29, 'BOULEVARD PELLEGRINI'),
    (30, 'AVENIDA FREYRE'),
    (31, 'AVENIDA ARISTOBULO DEL VALLE'),
    (32, 'AVENIDA BLAS PARERA'),
    (33, 'AVENIDA LOPEZ Y PLANES'),
    (34, 'AVENIDA PEREZ'),
    (35, 'DEFENSA'),
    (36, 'FRENCH'),
    (37, 'SUIPACHA'),
    (38, 'JUNIN'),
    (39, 'LAS HERAS'),
    (40, 'GUEMES'),
    (41, 'PASO'),
    (42, 'DORREGO'),
    (43, 'LAPRIDA'),
    (44, 'BROWN'),
    (45, 'COLON'),
    (46, 'ESTANISLAO ZEBALLOS'),
    (47, 'CASTELLI'),
    (48, 'CANDIOTI'),
    (49, 'VELEZ SARSFIELD'),
    (50, 'CRESPO'),
    (51, 'LA PAMPA'),
    (52, 'IRIGOYEN FREYRE');

CREATE TABLE AUX_PRODUCTOS_GRANDE (
    N INTEGER NOT NULL,
    NOMBRE VARCHAR(40) NOT NULL,
    CONSTRAINT PK_AUX_PRODUCTOS_GRANDE PRIMARY KEY (N)
);

INSERT INTO AUX_PRODUCTOS_GRANDE (N, NOMBRE) VALUES
    (0, 'YERBA MATE'),
    (1, 'AZUCAR'),
    (2, 'ACEITE GIRASOL'),
    (3, 'FIDEOS SPAGHETTI'),
    (4, 'FIDEOS TIRABUZON'),
    (5, 'ARROZ LARGO FINO'),
    (6, 'HARINA 000'),
    (7, 'HARINA 0000'),
    (8, 'LECHE ENTERA'),
    (9, 'LECHE DESCREMADA'),
    (10, 'YOGUR FRUTILLA'),
    (11, 'DULCE DE LECHE'),
    (12, 'GALLETITAS DE AGUA'),
    (13, 'GALLETITAS DULCES'),
    (14, 'TOMATE TRITURADO'),
    (15, 'PURE DE TOMATE'),
    (16, 'ARVEJAS'),
    (17, 'CHOCLO CREMOSO'),
    (18, 'ATUN EN ACEITE'),
    (19, 'MAYONESA'),
    (20, 'MOSTAZA'),
    (21, 'KETCHUP'),
    (22, 'VINAGRE DE ALCOHOL'),
    (23, 'SAL FINA'),
    (24, 'CAFE MOLIDO'),
    (25, 'TE EN SAQUITOS'),
    (26, 'MATE COCIDO'),
    (27, 'CACAO EN POLVO'),
    (28, 'GASEOSA COLA'),
    (29, 'GASEOSA LIMA LIMON'),
    (30, 'AGUA MINERAL'),
    (31, 'JUGO EN POLVO'),
    (32, 'CERVEZA RUBIA'),
    (33, 'VINO TINTO'),
    (34, 'LAVANDINA'),
    (35, 'DETERGENTE'),
    (36, 'JABON EN POLVO'),
    (37, 'SUAVIZANTE'),
    (38, 'PAPEL HIGIENICO'),
    (39, 'ROLLO DE COCINA'),
    (40, 'SHAMPOO');

CREATE TABLE AUX_MARCAS_GRANDE (
    N INTEGER NOT NULL,
    NOMBRE VARCHAR(40) NOT NULL,
    CONSTRAINT PK_AUX_MARCAS_GRANDE PRIMARY KEY (N)
);

INSERT INTO AUX_MARCAS_GRANDE (N, NOMBRE) VALUES
    (0, 'LA SERENISIMA'),
    (1, 'ARCOR'),
    (2, 'MOLINOS'),
    (3, 'LEDESMA'),
    (4, 'NATURA'),
    (5, 'COCINERO'),
    (6, 'LUCCHETTI'),
    (7, 'MATARAZZO'),
    (8, 'GALLO'),
    (9, 'BLANCAFLOR'),
    (10, 'SANCOR'),
    (11, 'TREGAR'),
    (12, 'BAGLEY'),
    (13, 'TERRABUSI'),
    (14, 'LA CAMPAGNOLA'),
    (15, 'CANUELAS'),
    (16, 'MARINERA'),
    (17, 'HELLMANNS'),
    (18, 'SAVORA'),
    (19, 'DANICA'),
    (20, 'TAREFA'),
    (21, 'PLAYADITO'),
    (22, 'ROSAMONTE'),
    (23, 'TARAGUI'),
    (24, 'LA VIRGINIA'),
    (25, 'CABRALES'),
    (26, 'NESQUIK'),
    (27, 'MANAOS'),
    (28, 'VILLAVICENCIO'),
    (29, 'QUILMES'),
    (30, 'TOLEDO'),
    (31, 'AYUDIN'),
    (32, 'MAGISTRAL'),
    (33, 'ALA'),
    (34, 'VIVERE'),
    (35, 'ELEGANTE');

CREATE TABLE AUX_PRESENTACIONES_GRANDE (
    N INTEGER NOT NULL,
    NOMBRE VARCHAR(40) NOT NULL,
    CONSTRAINT PK_AUX_PRESENTACIONES_GRANDE PRIMARY KEY (N)
);

INSERT INTO AUX_PRESENTACIONES_GRANDE (N, NOMBRE) VALUES
    (0, '100 G'),
    (1, '250 G'),
    (2, '500 G'),
    (3, '1 KG'),
    (4, '2 KG'),
    (5, '5 KG'),
    (6, '200 CC'),
    (7, '500 CC'),
    (8, '900 CC'),
    (9, '1 L'),
    (10, '1,5 L'),
    (11, '2,25 L'),
    (12, '3 L'),
    (13, 'X 4 UN'),
    (14, 'X 6 UN'),
    (15, 'X 12 UN'),
    (16, 'X 24 UN'),
    (17, 'SACHET'),
    (18, 'BOTELLA'),
    (19, 'LATA'),
    (20, 'CAJA'),
    (21, 'PACK'),
    (22, 'DOYPACK'),
    (23, 'BIDON'),
    (24, 'DISPLAY'),
    (25, 'FRASCO'),
    (26, 'POTE'),
    (27, 'BOLSA'),
    (28, 'PAQUETE');

CREATE TABLE AUX_CLIENTES_GRANDE (
    I INTEGER NOT NULL,
    NOMBRE VARCHAR(60) NOT NULL,
    CALLE VARCHAR(40) NOT NULL,
    CONSTRAINT PK_AUX_CLIENTES_GRANDE PRIMARY KEY (I)
);

INSERT INTO AUX_CLIENTES_GRANDE (I, NOMBRE, CALLE)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {N_CLIENTES})
SELECT n.i,
       CASE (n.i / 7) % 6
            WHEN 0 THEN a.NOMBRE || ' ' || b.NOMBRE || ' ' || p.NOMBRE
            WHEN 1 THEN p.NOMBRE || ' ' || a.NOMBRE || ' ' || b.NOMBRE
            WHEN 2 THEN r.NOMBRE || ' ' || a.NOMBRE || ' ' || b.NOMBRE
            WHEN 3 THEN r.NOMBRE || ' ' || k.NOMBRE
            WHEN 4 THEN a.NOMBRE || ' Y ' || b.NOMBRE || ' S.R.L.'
            ELSE r.NOMBRE || ' DE ' || p.NOMBRE || ' ' || a.NOMBRE END,
       k.NOMBRE
FROM n
INNER JOIN AUX_APELLIDOS_GRANDE a ON a.N = n.i % 99
INNER JOIN AUX_APELLIDOS_GRANDE b ON b.N = (n.i / 99) % 97
INNER JOIN AUX_NOMBRES_GRANDE p ON p.N = n.i % 61
INNER JOIN AUX_RUBROS_GRANDE r ON r.N = n.i % 23
INNER JOIN AUX_CALLES_GRANDE k ON k.N = (n.i / 23) % 53;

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
       (SELECT g.NOMBRE FROM AUX_CLIENTES_GRANDE g WHERE g.I = n.i),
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
       (SELECT g.NOMBRE FROM AUX_CLIENTES_GRANDE g WHERE g.I = c.i),
       NULL,
       (SELECT g.CALLE FROM AUX_CLIENTES_GRANDE g WHERE g.I = c.i),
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
       (SELECT g.NOMBRE FROM AUX_CLIENTES_GRANDE g WHERE g.I = x.c),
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
WHERE f.DIAS = x.dias
ORDER BY x.k;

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
WHERE f.DIAS = x.dias
ORDER BY x.k;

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

-- Documento j: cliente {RUTA_PASO} * (1 + (j - 1) % {RUTA_CLIENTES}); tipo segun j % 10: 0 a 6 factura,
-- 7 proforma, 8 nota de credito, 9 nota de debito.
INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, COMENTARIOS, IMPORTE, IMPDESCUENTO1, IDREPARTO, IDVENDEDOR, UNEGOCIO, UNEGOCIO_DESTINO, USUARIO, FINALIZADA, ANULADA)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {N_RUTA})
SELECT {HOY}, x.tc, '0099' || x.nro || x.letra, '0', '0099', x.nro, x.letra,
       '11201' || substr(CAST(1000000 + {RUTA_PASO} * (1 + (x.j - 1) % {RUTA_CLIENTES}) AS VARCHAR(7)), 2, 6),
       (SELECT g.NOMBRE FROM AUX_CLIENTES_GRANDE g WHERE g.I = {RUTA_PASO} * (1 + (x.j - 1) % {RUTA_CLIENTES})),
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
       CASE WHEN x.r = 1 THEN '11201' || substr(CAST(1000000 + {RUTA_PASO} * (1 + (x.j - 1) % {RUTA_CLIENTES}) AS VARCHAR(7)), 2, 6) ELSE '4110100001' END,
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

-- Dos renglones por documento (las notas de debito no llevan), cada uno de
-- la mitad del documento: TOTAL es el neto del renglon, CANTIDAD los kilos e
-- IMPORTE el precio por kilo. Sus asientos no llevan IVA, sus renglones
-- tampoco (ALICIVA 0): los renglones suman el importe del comprobante.
INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, CANT_BL, CANT_KG, IDUNIDAD, CANTIDAD, IMPORTE, IMPORTE_S_IVA, ALICIVA, TOTAL)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2 * {N_RUTA})
SELECT x.tc, '0099' || substr(CAST(190000000 + x.j AS VARCHAR(9)), 2, 8)
       || CASE WHEN x.tc = 'FP' THEN 'X' WHEN x.j % 3 = 0 THEN 'B' ELSE 'A' END,
       1 + (x.j + x.r) % 7, 5 * (1 + (x.j + x.r) % 7), 'KG', 5 * (1 + (x.j + x.r) % 7),
       ROUND((x.imp / 2) * 1.0 / (5 * (1 + (x.j + x.r) % 7)), 4),
       ROUND((x.imp / 2) * 1.0 / (5 * (1 + (x.j + x.r) % 7)), 4), 0, x.imp / 2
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
       '11201' || substr(CAST(1000000 + {RUTA_PASO} * (1 + (i - 1) % {RUTA_CLIENTES}) AS VARCHAR(7)), 2, 6),
       (SELECT g.NOMBRE FROM AUX_CLIENTES_GRANDE g WHERE g.I = {RUTA_PASO} * (1 + (n.i - 1) % {RUTA_CLIENTES})),
       'RM ' || substr(CAST(190000000 + i AS VARCHAR(9)), 2, 8),
       4000 + (i % 50) * 1200, 0, 0, '   1', '   1', '   1', 'ADMIN', 0, 0
FROM n
WHERE i % 10 = 0;

INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, CANT_BL, CANT_KG, IDUNIDAD, CANTIDAD, IMPORTE, IMPORTE_S_IVA, ALICIVA, TOTAL)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2 * {N_RUTA})
SELECT 'RM', '0099' || substr(CAST(190000000 + (i + 1) / 2 AS VARCHAR(9)), 2, 8) || 'R',
       2 + i % 5, 10 * (2 + i % 5), 'KG', 10 * (2 + i % 5),
       ROUND(((4000 + (((i + 1) / 2) % 50) * 1200) / 2) * 1.0 / (10 * (2 + i % 5)), 4),
       ROUND(((4000 + (((i + 1) / 2) % 50) * 1200) / 2) * 1.0 / (10 * (2 + i % 5)), 4), 0,
       (4000 + (((i + 1) / 2) % 50) * 1200) / 2
FROM n
WHERE ((i + 1) / 2) % 10 = 0;

-- Recibos de hoy a cuenta de cuatro de cada diez documentos (todas
-- facturas): 200 en un reparto de 500, la mitad de cada factura.
INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, COMENTARIOS, IMPORTE, IMPDESCUENTO1, IDREPARTO, IDVENDEDOR, UNEGOCIO, UNEGOCIO_DESTINO, USUARIO, FINALIZADA, ANULADA)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {N_RUTA})
SELECT {HOY}, 'CB', '0099' || substr(CAST(190000000 + i AS VARCHAR(9)), 2, 8) || 'X', '0', '0099',
       substr(CAST(190000000 + i AS VARCHAR(9)), 2, 8), 'X',
       '11201' || substr(CAST(1000000 + {RUTA_PASO} * (1 + (i - 1) % {RUTA_CLIENTES}) AS VARCHAR(7)), 2, 6),
       (SELECT g.NOMBRE FROM AUX_CLIENTES_GRANDE g WHERE g.I = {RUTA_PASO} * (1 + (n.i - 1) % {RUTA_CLIENTES})),
       'Cobranza a cuenta FC ' || substr(CAST(190000000 + i AS VARCHAR(9)), 2, 8),
       (5000 + (i % 50) * 1500) / 2, 0, 0, '   1', '   1', '   1', 'ADMIN', 0, 0
FROM n
WHERE i % 10 < 4;

INSERT INTO MV_ASIENTOS (FECHA, FECHASUBDIARIO, MES_OPERATIVO, "NUMERO ASIENTO", CUENTA, SECUENCIA, CABIMPORTE, "DEBE-HABER", IMPORTE, PERIODO, TC, SUCURSAL, NUMERO, LETRA, TIPO_REG, DETALLE, MONEDA, COTIZACION, USUARIO_LOGEADO, IDCAJAS, UNEGOCIO, FECHAHORA_GRABACION, IDVENDEDOR)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2 * {N_RUTA})
SELECT {HOY}, {HOY}, CAST(substr({HOY}, 6, 2) AS INTEGER), 3000000 + x.j,
       CASE WHEN x.r = 1 THEN '11201' || substr(CAST(1000000 + {RUTA_PASO} * (1 + (x.j - 1) % {RUTA_CLIENTES}) AS VARCHAR(7)), 2, 6) ELSE '1110100001' END,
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
SELECT '11201' || substr(CAST(1000000 + {RUTA_PASO} * (1 + (i - 1) % {RUTA_CLIENTES}) AS VARCHAR(7)), 2, 6),
       'CB', '0099', substr(CAST(190000000 + i AS VARCHAR(9)), 2, 8), 'X',
       'FC', '0099', substr(CAST(190000000 + i AS VARCHAR(9)), 2, 8),
       CASE WHEN i % 3 = 0 THEN 'B' ELSE 'A' END,
       (5000 + (i % 50) * 1500) / 2,
       '   1', 'CB', '0099' || substr(CAST(190000000 + i AS VARCHAR(9)), 2, 8) || 'X'
FROM n
WHERE i % 10 < 4;

-- ---------------------------------------------------------------------
-- Articulos
-- ---------------------------------------------------------------------

-- Producto, marca y presentacion (41, 36 y 29: 42.804 descripciones
-- distintas; despues se repiten con otro codigo, como en un maestro real).
INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, CODIGOBARRA, SUSPENDIDO, PUNTOPEDIDO)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {N_ARTICULOS})
SELECT '                  ' || CAST(1000000 + n.i AS VARCHAR(7)),
       p.NOMBRE || ' ' || m.NOMBRE || ' ' || e.NOMBRE, 'UN',
       '            ' || CAST(7790000000000 + n.i AS VARCHAR(13)),
       CASE WHEN n.i % 50 = 0 THEN 1 ELSE 0 END, n.i % 7
FROM n
INNER JOIN AUX_PRODUCTOS_GRANDE p ON p.N = n.i % 41
INNER JOIN AUX_MARCAS_GRANDE m ON m.N = (n.i / 41) % 36
INNER JOIN AUX_PRESENTACIONES_GRANDE e ON e.N = n.i % 29
WHERE n.i <= {N_ARTICULOS};

DROP TABLE AUX_CLIENTES_GRANDE;
DROP TABLE AUX_APELLIDOS_GRANDE;
DROP TABLE AUX_NOMBRES_GRANDE;
DROP TABLE AUX_RUBROS_GRANDE;
DROP TABLE AUX_CALLES_GRANDE;
DROP TABLE AUX_PRODUCTOS_GRANDE;
DROP TABLE AUX_MARCAS_GRANDE;
DROP TABLE AUX_PRESENTACIONES_GRANDE;
DROP TABLE AUX_FECHAS_GRANDE;
