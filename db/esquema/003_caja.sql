-- Cierre de caja: cabecera por caja y fecha operativa, renglones de
-- conteo por cuenta y denominacion, denominaciones de cada cuenta de caja
-- y dias operativos. Para un reparto la caja es el vendedor ("  12").

-- IDCIERRE es el maximo mas uno; la clave unica (caja, fecha) sostiene el
-- "buscar o crear" cuando dos puestos abren el conteo a la vez.
CREATE TABLE V_MV_CIERRECAJA (
    IDCIERRE INTEGER NOT NULL,
    FECHAOPERATIVA DATE NOT NULL,
    USUARIO VARCHAR(50),
    UNEGOCIO VARCHAR(4),
    IDCAJA VARCHAR(4) NOT NULL,
    FECHAAPERTURA TIMESTAMP,
    CONSTRAINT PK_V_MV_CIERRECAJA PRIMARY KEY (IDCIERRE),
    CONSTRAINT UQ_V_MV_CIERRECAJA UNIQUE (IDCAJA, FECHAOPERATIVA)
);

-- Renglones del conteo. Los del fondo de cambio llevan CUENTAMONEDA
-- vacia. Una denominacion puede repetirse, por eso no hay clave natural.
CREATE TABLE V_MV_CIERRECAJA00 (
    ID {AUTOINC},
    IDCIERRE INTEGER NOT NULL,
    CUENTAMONEDA VARCHAR(20),
    DENOMINACION {MONEDA},
    CANTIDAD {CANTIDAD},
    VALOR {MONEDA},
    CAMBIOFINAL {CANTIDAD},
    CAMBIOINICIAL {CANTIDAD},
    NROGUIACARGA VARCHAR(13),
    COTIZACION {MONEDA}
);

CREATE INDEX IX_V_MV_CIERRECAJA00 ON V_MV_CIERRECAJA00 (IDCIERRE, CUENTAMONEDA, DENOMINACION);

CREATE INDEX IX_V_MV_CIERRECAJA00_GUIA ON V_MV_CIERRECAJA00 (NROGUIACARGA);

-- Billetes y monedas de cada cuenta de caja.
CREATE TABLE TA_MONEDAS_BILLETE (
    CUENTA VARCHAR(20) NOT NULL,
    DENOMINACION {MONEDA} NOT NULL,
    CONSTRAINT PK_TA_MONEDAS_BILLETE PRIMARY KEY (CUENTA, DENOMINACION)
);

-- Dias operativos; CERRADA = 1 marca un dia cerrado (NULL o 0, abierto).
CREATE TABLE V_MV_COMANDACAB (
    ID {AUTOINC},
    FECHA DATE NOT NULL,
    CERRADA SMALLINT,
    USUARIO VARCHAR(50),
    FECHAHORA TIMESTAMP
);

CREATE INDEX IX_V_MV_COMANDACAB ON V_MV_COMANDACAB (FECHA);
