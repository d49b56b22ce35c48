-- Caja: condiciones de IVA, proveedores eventuales del libro de IVA
-- compras de los gastos, y la clave del fondo de cambio.

-- Condiciones de IVA ("   1" responsable inscripto ...).
CREATE TABLE TA_CONDIVA (
    CODIGO VARCHAR(4) NOT NULL,
    DESCRIPCION VARCHAR(50),
    CONSTRAINT PK_TA_CONDIVA PRIMARY KEY (CODIGO)
);

-- Proveedores eventuales: los ofrece la busqueda del libro de IVA de un
-- gasto; este sistema los corrige y borra, nunca los da de alta.
-- CONDIVA como la da FormatoCodigo ("   1").
CREATE TABLE V_TA_PROVEVENTUALES (
    ID {AUTOINC},
    NOMBRE VARCHAR(50),
    CONDIVA VARCHAR(4),
    CUIT VARCHAR(13)
);

CREATE INDEX IX_V_TA_PROVEVENTUALES_NOMBRE ON V_TA_PROVEVENTUALES (NOMBRE);
