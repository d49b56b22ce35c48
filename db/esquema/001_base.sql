-- Settings, audit and error rows, fiscal years and document types.

CREATE TABLE TA_CONFIGURACION (
    Grupo VARCHAR(50) NOT NULL,
    Clave VARCHAR(100) NOT NULL,
    Valor VARCHAR(1000),
    valoraux VARCHAR(1000),
    PoliticaNegocio {BOOL} DEFAULT FALSE,
    Descripcion VARCHAR(255)
);
-- Keys are stored upper case; lookups compare upper case on both sides.
CREATE UNIQUE INDEX IX_TA_CONFIGURACION_CLAVE ON TA_CONFIGURACION (Grupo, Clave);
CREATE INDEX IX_TA_CONFIGURACION_UCLAVE ON TA_CONFIGURACION (UPPER(Clave));

CREATE TABLE AUX_ERR (
    Id {AUTOINC},
    Proceso VARCHAR(255),
    Fecha TIMESTAMP,
    Error INTEGER,
    Descripcion VARCHAR(250),
    sql TEXT,
    PC VARCHAR(100),
    Usuario VARCHAR(50)
);

CREATE TABLE V_MV_CPTEACCIONES (
    Id {AUTOINC},
    TC VARCHAR(4),
    IdComprobante VARCHAR(13),
    IdComplemento INTEGER DEFAULT 0,
    Tipo_accion VARCHAR(2),
    FECHAHORA TIMESTAMP,
    Usuario VARCHAR(50),
    PC VARCHAR(100),
    SYSTEMUSER VARCHAR(255),
    Proceso VARCHAR(255),
    ProcesoLote VARCHAR(25),
    Cuenta VARCHAR(15)
);
CREATE INDEX IX_V_MV_CPTEACCIONES_CPTE ON V_MV_CPTEACCIONES (TC, IdComprobante);

CREATE TABLE MV_EJERCICIOS (
    Periodo INTEGER NOT NULL PRIMARY KEY,
    "FECHA DESDE" DATE NOT NULL,
    "FECHA HASTA" DATE NOT NULL
);

CREATE TABLE TA_TIPODOCUMENTO (
    Codigo VARCHAR(4) NOT NULL PRIMARY KEY,
    Descripcion VARCHAR(50)
);
