-- Circuito de cobranzas de reparto: maestros, comprobantes, asientos,
-- aplicaciones y talonarios que lee y escribe la pantalla principal.
-- Codigos de digitos guardados como los da FormatoCodigo ("   1");
-- tipos y letras en mayusculas; fechas ISO; importes {MONEDA}.

-- ---------------------------------------------------------------------
-- Usuarios, accesos y permisos
-- ---------------------------------------------------------------------

-- Un usuario por sistema de la familia (QT517KD, ORVE, BRISEL).
-- PASSWORD guarda el hash con sal, nunca la clave.
CREATE TABLE TA_USUARIOS (
    ID {AUTOINC},
    NOMBRE VARCHAR(50) NOT NULL,
    SISTEMA VARCHAR(20) NOT NULL,
    PASSWORD VARCHAR(255),
    ADMINISTRADOR {BOOL},
    ADMINCENTRAL {BOOL},
    UNEGOCIO VARCHAR(4),
    IDCAJA VARCHAR(4),
    VERPROFORMA {BOOL},
    CLASEPUSA VARCHAR(50),
    SUCOT VARCHAR(4),
    LETOT VARCHAR(1)
);

-- El nombre se compara sin distinguir mayusculas.
CREATE UNIQUE INDEX UQ_TA_USUARIOS ON TA_USUARIOS (UPPER(NOMBRE), UPPER(SISTEMA));

-- Una fila por apertura de sesion de cualquier programa de la familia.
CREATE TABLE CONTROL_ACCESO (
    ID {AUTOINC},
    MAQUINA VARCHAR(50),
    USUARIO VARCHAR(50),
    FORMULARIO VARCHAR(100),
    TAREA VARCHAR(100),
    INGRESO TIMESTAMP,
    NOMBREUSUARIO VARCHAR(50)
);

CREATE TABLE TA_MENU (
    ID {AUTOINC},
    MENU VARCHAR(20),
    CLAVE VARCHAR(20) NOT NULL,
    NOMBRE VARCHAR(100),
    PROCESO VARCHAR(100)
);

CREATE INDEX IX_TA_MENU_CLAVE ON TA_MENU (CLAVE);

CREATE TABLE TA_TAREAS (
    USUARIO VARCHAR(50) NOT NULL,
    SISTEMA VARCHAR(20) NOT NULL,
    TAREA VARCHAR(20) NOT NULL,
    CONSTRAINT PK_TA_TAREAS PRIMARY KEY (USUARIO, SISTEMA, TAREA)
);

-- Diseno guardado de cada formulario por usuario; la restauracion lee
-- por clave completa y ordena por ID.
CREATE TABLE TA_CONFIG_FORM (
    ID {AUTOINC},
    FORMULARIO VARCHAR(100) NOT NULL,
    USUARIO VARCHAR(50),
    TIPOOBJETO VARCHAR(50),
    NOMBRE VARCHAR(50),
    PROPIEDAD VARCHAR(50),
    DATAFIELD VARCHAR(50),
    VALOR TEXT
);

CREATE INDEX IX_TA_CONFIG_FORM ON TA_CONFIG_FORM (FORMULARIO, USUARIO, NOMBRE);

-- Terminales alcanzadas por la replicacion del grupo.
CREATE TABLE V_TA_TPV (
    CODIGO VARCHAR(4) NOT NULL,
    CONECTADO SMALLINT,
    ULTIMA_DETECCION TIMESTAMP,
    PEND_CLIENTES SMALLINT,
    PEND_PROVEEDORES SMALLINT,
    PEND_TABLAS SMALLINT,
    PEND_ARTICULOS SMALLINT,
    PEND_PRECIOS SMALLINT,
    CONSTRAINT PK_V_TA_TPV PRIMARY KEY (CODIGO)
);

-- ---------------------------------------------------------------------
-- Empresa: unidades de negocio, cajas, vendedores
-- ---------------------------------------------------------------------

-- Sin CUIT propio la unidad imprime los datos de la empresa.
CREATE TABLE V_TA_UNIDADNEGOCIO (
    CODIGO VARCHAR(4) NOT NULL,
    DESCRIPCION VARCHAR(50),
    RAZON_SOCIAL VARCHAR(100),
    CUIT VARCHAR(13),
    PDV VARCHAR(4),
    CONSTRAINT PK_V_TA_UNIDADNEGOCIO PRIMARY KEY (CODIGO)
);

-- Cajas de la base de la empresa.
CREATE TABLE V_TA_CAJAS (
    IDCAJAS VARCHAR(4) NOT NULL,
    DESCRIPCION VARCHAR(50),
    CONSTRAINT PK_V_TA_CAJAS PRIMARY KEY (IDCAJAS)
);

-- Cajas de la base de administracion: la barra de estado da de alta aqui
-- la caja en uso (tambien el vendedor mientras dura el conteo).
CREATE TABLE admin.V_TA_CAJAS (
    IDCAJAS VARCHAR(4) NOT NULL,
    DESCRIPCION VARCHAR(50),
    UNIDADNEGOCIO VARCHAR(4),
    CONSTRAINT PK_ADMIN_V_TA_CAJAS PRIMARY KEY (IDCAJAS)
);

-- El codigo del vendedor es tambien la caja de su reparto.
CREATE TABLE V_TA_VENDEDORES (
    IDVENDEDOR VARCHAR(4) NOT NULL,
    NOMBRE VARCHAR(50),
    CONSTRAINT PK_V_TA_VENDEDORES PRIMARY KEY (IDVENDEDOR)
);

-- ---------------------------------------------------------------------
-- Plan de cuentas y clientes
-- ---------------------------------------------------------------------

-- MEDIODEPAGO: EF caja; RI, RG, RB, RO retenciones; CH, TJ, DC, DB.
-- TITULO y CAJAYBANCO se comparan con 0 y 1 en el SQL: enteros.
CREATE TABLE MA_CUENTAS (
    CODIGO VARCHAR(20) NOT NULL,
    DESCRIPCION VARCHAR(100),
    CODIGOOPCIONAL VARCHAR(20),
    MEDIODEPAGO VARCHAR(2),
    TIPOVISTA VARCHAR(2),
    TITULO SMALLINT DEFAULT 0,
    CAJAYBANCO SMALLINT DEFAULT 0,
    CONSTRAINT PK_MA_CUENTAS PRIMARY KEY (CODIGO)
);

CREATE INDEX IX_MA_CUENTAS_OPCIONAL ON MA_CUENTAS (CODIGOOPCIONAL);

-- Datos adicionales de la cuenta del cliente: su vendedor y su zona.
CREATE TABLE MA_CUENTASADIC (
    CODIGO VARCHAR(20) NOT NULL,
    IDVENDEDOR VARCHAR(4),
    ZONA VARCHAR(20),
    CONSTRAINT PK_MA_CUENTASADIC PRIMARY KEY (CODIGO)
);

-- El codigo del cliente es su cuenta contable (11201...).
CREATE TABLE VT_CLIENTES (
    CODIGO VARCHAR(20) NOT NULL,
    RAZON_SOCIAL VARCHAR(100),
    CONTACTO VARCHAR(50),
    CALLE VARCHAR(50),
    NUMERO VARCHAR(10),
    LOCALIDAD VARCHAR(50),
    CPOSTAL VARCHAR(10),
    PROVINCIA VARCHAR(4),
    TELEFONO VARCHAR(50),
    DOCUMENTO_TIPO VARCHAR(4),
    NUMERO_DOCUMENTO VARCHAR(20),
    IVA VARCHAR(4),
    DADA_DE_BAJA SMALLINT DEFAULT 0,
    CONSTRAINT PK_VT_CLIENTES PRIMARY KEY (CODIGO)
);

-- ---------------------------------------------------------------------
-- Tipos de comprobante, talonarios y numeracion
-- ---------------------------------------------------------------------

-- Talonario: una fila por tipo y numero de talonario, columnas por letra
-- (A, B, C, E, R, X, M). <L>_ULTIMO_NRO es el proximo numero a dar.
CREATE TABLE V_TA_CPTE (
    CODIGO VARCHAR(4) NOT NULL,
    TALONARIO INTEGER NOT NULL,
    SISTEMA VARCHAR(20),
    DESCRIPCION VARCHAR(50),
    LETRAS VARCHAR(7),
    UNEGOCIO VARCHAR(4),
    EXTERNO {BOOL},
    MODIFICANUMERACION {BOOL},
    A_SUC_DEFAULT INTEGER,
    A_NRO_DESDE INTEGER,
    A_NRO_HASTA INTEGER,
    A_ULTIMO_NRO INTEGER,
    AVENCE DATE,
    B_SUC_DEFAULT INTEGER,
    B_NRO_DESDE INTEGER,
    B_NRO_HASTA INTEGER,
    B_ULTIMO_NRO INTEGER,
    BVENCE DATE,
    C_SUC_DEFAULT INTEGER,
    C_NRO_DESDE INTEGER,
    C_NRO_HASTA INTEGER,
    C_ULTIMO_NRO INTEGER,
    CVENCE DATE,
    E_SUC_DEFAULT INTEGER,
    E_NRO_DESDE INTEGER,
    E_NRO_HASTA INTEGER,
    E_ULTIMO_NRO INTEGER,
    EVENCE DATE,
    R_SUC_DEFAULT INTEGER,
    R_NRO_DESDE INTEGER,
    R_NRO_HASTA INTEGER,
    R_ULTIMO_NRO INTEGER,
    RVENCE DATE,
    X_SUC_DEFAULT INTEGER,
    X_NRO_DESDE INTEGER,
    X_NRO_HASTA INTEGER,
    X_ULTIMO_NRO INTEGER,
    XVENCE DATE,
    M_SUC_DEFAULT INTEGER,
    M_NRO_DESDE INTEGER,
    M_NRO_HASTA INTEGER,
    M_ULTIMO_NRO INTEGER,
    MVENCE DATE,
    FECHAHORA_MODIFICACION TIMESTAMP,
    CONSTRAINT PK_V_TA_CPTE PRIMARY KEY (CODIGO, TALONARIO)
);

-- Tabla de tipos por sistema; el avance del talonario recurre a ella
-- cuando el talonario en uso no esta en V_TA_CPTE.
CREATE TABLE TA_COMPROBANTES (
    CODIGO VARCHAR(4) NOT NULL,
    SISTEMA VARCHAR(20) NOT NULL,
    TALONARIO INTEGER NOT NULL,
    DESCRIPCION VARCHAR(50),
    LETRAS VARCHAR(7),
    UNEGOCIO VARCHAR(4),
    EXTERNO {BOOL},
    MODIFICANUMERACION {BOOL},
    A_SUC_DEFAULT INTEGER,
    A_NRO_DESDE INTEGER,
    A_NRO_HASTA INTEGER,
    A_ULTIMO_NRO INTEGER,
    AVENCE DATE,
    B_SUC_DEFAULT INTEGER,
    B_NRO_DESDE INTEGER,
    B_NRO_HASTA INTEGER,
    B_ULTIMO_NRO INTEGER,
    BVENCE DATE,
    C_SUC_DEFAULT INTEGER,
    C_NRO_DESDE INTEGER,
    C_NRO_HASTA INTEGER,
    C_ULTIMO_NRO INTEGER,
    CVENCE DATE,
    E_SUC_DEFAULT INTEGER,
    E_NRO_DESDE INTEGER,
    E_NRO_HASTA INTEGER,
    E_ULTIMO_NRO INTEGER,
    EVENCE DATE,
    R_SUC_DEFAULT INTEGER,
    R_NRO_DESDE INTEGER,
    R_NRO_HASTA INTEGER,
    R_ULTIMO_NRO INTEGER,
    RVENCE DATE,
    X_SUC_DEFAULT INTEGER,
    X_NRO_DESDE INTEGER,
    X_NRO_HASTA INTEGER,
    X_ULTIMO_NRO INTEGER,
    XVENCE DATE,
    M_SUC_DEFAULT INTEGER,
    M_NRO_DESDE INTEGER,
    M_NRO_HASTA INTEGER,
    M_ULTIMO_NRO INTEGER,
    MVENCE DATE,
    FECHAHORA_MODIFICACION TIMESTAMP,
    CONSTRAINT PK_TA_COMPROBANTES PRIMARY KEY (CODIGO, SISTEMA, TALONARIO)
);

-- Tipos de comprobante: uno por codigo, tomado de sus talonarios.
CREATE VIEW VT_TA_CPTE AS
SELECT CODIGO, MAX(DESCRIPCION) AS DESCRIPCION, MAX(SISTEMA) AS SISTEMA
FROM V_TA_CPTE
GROUP BY CODIGO;

-- Numeros tomados; la clave unica hace fallar al segundo que graba el
-- mismo numero dentro de su transaccion.
CREATE TABLE V_MV_CTROL_CPTE (
    TC VARCHAR(4) NOT NULL,
    SUCURSAL VARCHAR(4) NOT NULL,
    NUMERO VARCHAR(8) NOT NULL,
    LETRA VARCHAR(1) NOT NULL,
    CONSTRAINT PK_V_MV_CTROL_CPTE PRIMARY KEY (TC, SUCURSAL, NUMERO, LETRA)
);

-- Subdiarios y el subdiario de cada tipo: dan el TIPO_REG del asiento.
CREATE TABLE MA_SUBDIARIOS (
    CODIGO VARCHAR(4) NOT NULL,
    DESCRIPCION VARCHAR(50),
    CONSTRAINT PK_MA_SUBDIARIOS PRIMARY KEY (CODIGO)
);

CREATE TABLE MA_SUBDIARIOSCOMPROBANTES (
    TC VARCHAR(4) NOT NULL,
    SUBDIARIO VARCHAR(4),
    CONSTRAINT PK_MA_SUBDIARIOSCOMPROBANTES PRIMARY KEY (TC)
);

-- ---------------------------------------------------------------------
-- Comprobantes de venta, cobranza y reparto
-- ---------------------------------------------------------------------

-- Cabeceras: facturas, notas, proformas, remitos, recibos, notas de
-- pedido. IDCOMPROBANTE = sucursal(4) + numero(8) + letra(1).
-- FINALIZADA y ANULADA se comparan con 0 en el SQL: enteros.
CREATE TABLE V_MV_CPTE (
    ID {AUTOINC},
    FECHA DATE,
    TC VARCHAR(4) NOT NULL,
    IDCOMPROBANTE VARCHAR(13) NOT NULL,
    IDCOMPLEMENTO VARCHAR(4) NOT NULL DEFAULT '0',
    SUCURSAL VARCHAR(4),
    NUMERO VARCHAR(8),
    LETRA VARCHAR(1),
    CUENTA VARCHAR(20),
    NOMBRE VARCHAR(100),
    DOMICILIO VARCHAR(50),
    LOCALIDAD VARCHAR(50),
    CODIGOPOSTAL VARCHAR(7),
    IDPROVINCIA VARCHAR(4),
    TELEFONO VARCHAR(50),
    DOCUMENTOTIPO VARCHAR(4),
    DOCUMENTONUMERO VARCHAR(20),
    CONDICIONIVA VARCHAR(4),
    COMENTARIOS VARCHAR(254),
    IMPORTE {MONEDA},
    IMPDESCUENTO1 {MONEDA},
    IDREPARTO INTEGER,
    IDVENDEDOR VARCHAR(4),
    IDPALM VARCHAR(20),
    UNEGOCIO VARCHAR(4),
    UNEGOCIO_DESTINO VARCHAR(4),
    USUARIO VARCHAR(50),
    FINALIZADA SMALLINT DEFAULT 0,
    ANULADA SMALLINT DEFAULT 0,
    CONSTRAINT UQ_V_MV_CPTE UNIQUE (TC, IDCOMPROBANTE, IDCOMPLEMENTO)
);

-- Por fecha: proformas del dia, asignacion de vendedores, remitos del
-- reparto, notas de pedido. Por cuenta: saldo de un comprobante (la
-- cuenta tiene pocos) y recibos pendientes del cliente en el dia.
CREATE INDEX IX_V_MV_CPTE_FECHA ON V_MV_CPTE (FECHA, TC);

CREATE INDEX IX_V_MV_CPTE_CUENTA ON V_MV_CPTE (CUENTA, FECHA);

-- Renglones de los comprobantes: bultos, kilos e importe por renglon.
CREATE TABLE V_MV_CPTEINSUMOS (
    ID {AUTOINC},
    TC VARCHAR(4) NOT NULL,
    IDCOMPROBANTE VARCHAR(13) NOT NULL,
    CANT_BL {CANTIDAD},
    CANT_KG {CANTIDAD},
    IMPORTE {MONEDA}
);

CREATE INDEX IX_V_MV_CPTEINSUMOS ON V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE);

-- Comprobantes de stock y de compra: la numeracion solo busca si existen.
CREATE TABLE V_MV_STOCK (
    ID {AUTOINC},
    TC VARCHAR(4) NOT NULL,
    IDCOMPROBANTE VARCHAR(13) NOT NULL
);

CREATE INDEX IX_V_MV_STOCK ON V_MV_STOCK (TC, IDCOMPROBANTE);

CREATE TABLE C_MV_CPTE (
    ID {AUTOINC},
    TC VARCHAR(4) NOT NULL,
    IDCOMPROBANTE VARCHAR(13) NOT NULL,
    SUCURSAL VARCHAR(4),
    NUMERO VARCHAR(8),
    LETRA VARCHAR(1),
    CUENTA VARCHAR(20)
);

CREATE INDEX IX_C_MV_CPTE ON C_MV_CPTE (TC, IDCOMPROBANTE);

-- Repartos. La clave del reparto es el texto del campo fecha de la
-- pantalla (dd/mm/aaaa); un reparto con fecha de finalizacion no se toca.
CREATE TABLE MV_VIAJES (
    ID {AUTOINC},
    TC VARCHAR(4) NOT NULL DEFAULT 'VJ',
    IDCOMPROBANTE VARCHAR(13) NOT NULL,
    FECHA_FINALIZACION DATE,
    CONSTRAINT UQ_MV_VIAJES UNIQUE (TC, IDCOMPROBANTE)
);

-- ---------------------------------------------------------------------
-- Asientos y aplicaciones
-- ---------------------------------------------------------------------

-- Renglones de asiento de cada comprobante. La carga del reparto lee el
-- renglon SECUENCIA = 1 por vendedor y fecha. Los gastos de caja llevan
-- ademas los datos del libro de IVA compras en el renglon 1.
CREATE TABLE MV_ASIENTOS (
    ID {AUTOINC},
    FECHA DATE,
    FECHASUBDIARIO DATE,
    MES_OPERATIVO SMALLINT,
    "NUMERO ASIENTO" INTEGER,
    CUENTA VARCHAR(20),
    SECUENCIA INTEGER,
    CABIMPORTE {MONEDA},
    "DEBE-HABER" VARCHAR(1),
    IMPORTE {MONEDA},
    PERIODO SMALLINT,
    TC VARCHAR(4),
    SUCURSAL VARCHAR(4),
    NUMERO VARCHAR(8),
    LETRA VARCHAR(1),
    TIPO_REG VARCHAR(4),
    DETALLE VARCHAR(254),
    MONEDA VARCHAR(4),
    COTIZACION {MONEDA},
    USUARIO_LOGEADO VARCHAR(50),
    IDCAJAS VARCHAR(4),
    UNEGOCIO VARCHAR(4),
    CPTE_ORIGEN VARCHAR(20),
    FECHAHORA_GRABACION TIMESTAMP,
    IDVENDEDOR VARCHAR(4),
    CABCUENTA VARCHAR(20),
    CABNOMBRE VARCHAR(100),
    CABCUIT VARCHAR(13),
    CABCONDIVA VARCHAR(4),
    LIVA_SUC VARCHAR(4),
    LIVA_NRO VARCHAR(8),
    LIVA_LET VARCHAR(1),
    LIVA_TIPO VARCHAR(10),
    LIVA_TC VARCHAR(4),
    LIVA_TOTAL {MONEDA},
    LIVA_IMPNETOGRAV {MONEDA},
    LIVA_IMPNETONGRAV {MONEDA},
    LIVA_IMPIVA {MONEDA},
    LIVA_IMPIVA2 {MONEDA},
    LIVA_IMPIVA3 {MONEDA},
    LIVA_ALICIVA {MONEDA},
    LIVA_ALICIVA2 {MONEDA},
    LIVA_ALICIVA3 {MONEDA},
    LIVA_IMPIVAREC {MONEDA},
    LIVA_ALICIVAREC {MONEDA},
    LIVA_RET_IBTOS {MONEDA},
    LIVA_RET_PERC {MONEDA}
);

-- Carga del reparto: renglones del vendedor en la fecha. Tambien la
-- asignacion de vendedores del dia (vendedor vacio o nulo, y fecha).
CREATE INDEX IX_MV_ASIENTOS_RUTA ON MV_ASIENTOS (IDVENDEDOR, FECHA);

-- Ultimo numero por tipo, sucursal y letra; borrado de un comprobante.
CREATE INDEX IX_MV_ASIENTOS_CPTE ON MV_ASIENTOS (TC, SUCURSAL, LETRA, NUMERO);

-- Ultimo numero de asiento por periodo, mes y registro.
CREATE INDEX IX_MV_ASIENTOS_NRO ON MV_ASIENTOS (PERIODO, MES_OPERATIVO, TIPO_REG, "NUMERO ASIENTO");

-- Dos grabaciones que toman el mismo numero de asiento chocan en el
-- renglon 1. Los RN de la familia repiten el renglon 1 por cuenta, por eso
-- quedan fuera. El numero de comprobante lo cuidan la cabecera
-- (V_MV_CPTE) y el control de numeros (V_MV_CTROL_CPTE).
CREATE UNIQUE INDEX UQ_MV_ASIENTOS_NRO ON MV_ASIENTOS (PERIODO, MES_OPERATIVO, TIPO_REG, "NUMERO ASIENTO", SECUENCIA) WHERE TC <> 'RN';

-- Asientos por centro de costo de la base de administracion: la
-- numeracion de asientos los consulta; este sistema no los escribe.
CREATE TABLE admin.MV_ASIENTOSCCOSTO (
    ID {AUTOINC},
    FECHA DATE,
    MES_OPERATIVO SMALLINT,
    "NUMERO ASIENTO" INTEGER,
    PERIODO SMALLINT,
    TIPO_REG VARCHAR(4),
    CUENTA VARCHAR(20),
    SECUENCIA INTEGER,
    IMPORTE {MONEDA}
);

-- Aplicaciones: el comprobante TC/SUCURSAL/NUMERO/LETRA cancela al de
-- origen. Las filas TC 'VJ' no son pagos: vinculan un comprobante
-- (el de origen) con un reparto.
CREATE TABLE MV_APLICACION (
    ID {AUTOINC},
    CUENTA VARCHAR(20),
    TC VARCHAR(4),
    SUCURSAL VARCHAR(4),
    NUMERO VARCHAR(8),
    LETRA VARCHAR(1),
    TCO_ORIGEN VARCHAR(4),
    SUCURSAL_ORIGEN VARCHAR(4),
    NUMERO_ORIGEN VARCHAR(8),
    LETRA_ORIGEN VARCHAR(1),
    IMPORTE {MONEDA},
    UNEGOCIO VARCHAR(4),
    TC_PRINT VARCHAR(4),
    IDCOMPROBANTE_PRINT VARCHAR(13)
);

CREATE INDEX IX_MV_APLICACION_ORIGEN ON MV_APLICACION (TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN);

CREATE INDEX IX_MV_APLICACION_CPTE ON MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA);

-- Comprobantes que deben dinero y todavia tienen saldo. IMPORTE es lo
-- que falta cobrar (lo que la aplicacion automatica puede cancelar),
-- PAGO lo ya aplicado y TOTAL el importe del comprobante. Un comprobante
-- cancelado del todo no aparece.
CREATE VIEW VE_CPTES_IMPAGOS AS
SELECT x.CUENTA, x.TC, x.SUCURSAL, x.NUMERO, x.LETRA, x.IDCOMPROBANTE,
       x.FECHA, x.IDVENDEDOR, x.UNEGOCIO,
       x.TOTAL, x.PAGO, x.TOTAL - x.PAGO AS IMPORTE
FROM (
    SELECT c.CUENTA, c.TC, c.SUCURSAL, c.NUMERO, c.LETRA, c.IDCOMPROBANTE,
           c.FECHA, c.IDVENDEDOR, c.UNEGOCIO,
           COALESCE(c.IMPORTE, 0) AS TOTAL,
           COALESCE((SELECT SUM(a.IMPORTE) FROM MV_APLICACION a
                     WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL
                       AND a.NUMERO_ORIGEN = c.NUMERO AND a.LETRA_ORIGEN = c.LETRA
                       AND a.TC <> 'VJ'), 0) AS PAGO
    FROM V_MV_CPTE c
    WHERE c.TC IN ('FC', 'ND', 'FP', 'TK', 'TKFC')
      AND COALESCE(c.ANULADA, 0) = 0
) x
WHERE x.TOTAL > x.PAGO;

-- Recibos y notas de credito con parte sin aplicar. IMPORTE es lo que
-- queda por aplicar; TOTAL el importe del comprobante.
CREATE VIEW VE_CPTES_CREDITOS_PENDIENTES AS
SELECT x.CUENTA, x.TC, x.SUCURSAL, x.NUMERO, x.LETRA, x.IDCOMPROBANTE,
       x.FECHA, x.IDVENDEDOR, x.UNEGOCIO,
       x.TOTAL, x.APLICADO, x.TOTAL - x.APLICADO AS IMPORTE
FROM (
    SELECT c.CUENTA, c.TC, c.SUCURSAL, c.NUMERO, c.LETRA, c.IDCOMPROBANTE,
           c.FECHA, c.IDVENDEDOR, c.UNEGOCIO,
           COALESCE(c.IMPORTE, 0) AS TOTAL,
           COALESCE((SELECT SUM(a.IMPORTE) FROM MV_APLICACION a
                     WHERE a.TC = c.TC AND a.SUCURSAL = c.SUCURSAL
                       AND a.NUMERO = c.NUMERO AND a.LETRA = c.LETRA), 0) AS APLICADO
    FROM V_MV_CPTE c
    WHERE c.TC IN ('CB', 'CBCT', 'CBFP', 'NC', 'NCFP')
      AND COALESCE(c.ANULADA, 0) = 0
) x
WHERE x.TOTAL > x.APLICADO;

-- ---------------------------------------------------------------------
-- Monedas y cotizaciones
-- ---------------------------------------------------------------------

CREATE TABLE TA_MONEDAS (
    CODIGO VARCHAR(4) NOT NULL,
    DESCRIPCION VARCHAR(50),
    CONSTRAINT PK_TA_MONEDAS PRIMARY KEY (CODIGO)
);

-- Una columna MONEDA<codigo> por moneda extranjera; gana el ID mayor
-- del dia.
CREATE TABLE TA_COTIZACION (
    ID {AUTOINC},
    FECHA_HORA TIMESTAMP,
    MONEDA2 {MONEDA},
    MONEDA3 {MONEDA}
);

CREATE INDEX IX_TA_COTIZACION ON TA_COTIZACION (FECHA_HORA);
