-- Modulo contable: bloqueos de numeracion, cuentas de impuestos, chequeras
-- y cheques, y el centro de costo de los asientos por centro.

-- Una fila por clave de numeracion (por ejemplo el numero de asiento de un
-- periodo, mes y registro). La grabacion la bloquea dentro de su
-- transaccion antes de leer el ultimo numero: dos grabaciones no toman el
-- mismo. No guarda numeros; los numeros salen de las tablas.
CREATE TABLE TA_NUMERACION_BLOQUEO (
    CLAVE VARCHAR(100) NOT NULL,
    CONSTRAINT PK_TA_NUMERACION_BLOQUEO PRIMARY KEY (CLAVE)
);

-- Cuentas de retenciones, percepciones y descuentos: una sola fila.
-- CB_ lado ventas (cobranzas), PG_ lado compras (pagos), CFI_ comunes.
CREATE TABLE TA_CUENTASIVA (
    ID {AUTOINC},
    CB_RETIVA VARCHAR(20),
    PG_RETIVA VARCHAR(20),
    CFI_RETPERC VARCHAR(20),
    CB_RETIB VARCHAR(20),
    PG_RETIB VARCHAR(20),
    CFI_RETIBTOS VARCHAR(20),
    CB_RETGAN VARCHAR(20),
    PG_RETGAN VARCHAR(20),
    CFI_RETIGAN VARCHAR(20),
    CB_DESCUENTO VARCHAR(20),
    PG_DESCUENTO VARCHAR(20)
);

-- Chequeras habilitadas por banco y serie. IDBANCO como lo da
-- FormatoCodigo ("   7").
CREATE TABLE V_TA_CTRL_CHEQUERAS (
    ID {AUTOINC},
    IDBANCO VARCHAR(4) NOT NULL,
    SERIE VARCHAR(10) NOT NULL,
    NUMERO_DESDE INTEGER NOT NULL,
    NUMERO_HASTA INTEGER NOT NULL,
    CUENTABANCO VARCHAR(20),
    CUENTABANCODIFERIDO VARCHAR(20)
);

CREATE INDEX IX_V_TA_CTRL_CHEQUERAS ON V_TA_CTRL_CHEQUERAS (IDBANCO, SERIE);

-- Cheques de terceros en cartera. NROCOMPROBANTEBANCARIO = serie "-" numero.
CREATE TABLE V_CHEQUESENCARTERA (
    ID {AUTOINC},
    IDBANCO VARCHAR(4) NOT NULL,
    NROCOMPROBANTEBANCARIO VARCHAR(30) NOT NULL,
    SERIE VARCHAR(10),
    NUMERO VARCHAR(20),
    IMPORTE {MONEDA},
    FECHAEMISION DATE,
    FECHAVENCIMIENTO DATE,
    CLEARING SMALLINT,
    LIBRADOR VARCHAR(100),
    CUIT VARCHAR(13),
    CUENTA VARCHAR(20),
    TC VARCHAR(4),
    IDCOMPROBANTE VARCHAR(13)
);

CREATE INDEX IX_V_CHEQUESENCARTERA ON V_CHEQUESENCARTERA (IDBANCO, NROCOMPROBANTEBANCARIO);

-- Cheques propios emitidos, por cuenta bancaria.
CREATE TABLE V_CHEQUESFIRMADOS (
    ID {AUTOINC},
    CUENTA VARCHAR(20) NOT NULL,
    NROCOMPROBANTEBANCARIO VARCHAR(30) NOT NULL,
    IMPORTE {MONEDA},
    FECHAVENCIMIENTO DATE,
    TC VARCHAR(4),
    IDCOMPROBANTE VARCHAR(13)
);

CREATE INDEX IX_V_CHEQUESFIRMADOS ON V_CHEQUESFIRMADOS (CUENTA, NROCOMPROBANTEBANCARIO);

-- Centro de costo de cada renglon de los asientos por centro.
ALTER TABLE admin.MV_ASIENTOSCCOSTO ADD COLUMN CCOSTO VARCHAR(10);

ALTER TABLE admin.MV_ASIENTOSCCOSTO ADD COLUMN DETALLE VARCHAR(254);
