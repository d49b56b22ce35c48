-- La base de administracion lleva su propia tabla de version: al abrir un
-- archivo _admin.db (SQLite) se reconoce como nuestro antes de escribirle.
CREATE TABLE admin.VERSION_ESQUEMA (
    Version INTEGER NOT NULL PRIMARY KEY,
    Aplicada TIMESTAMP
);

INSERT INTO admin.VERSION_ESQUEMA (Version, Aplicada) VALUES (110, CURRENT_TIMESTAMP);

-- Prueba de sesion que el lanzador entrega a un programa hermano: el hash
-- del token (nunca el token), para que usuario, base y servidor, y hasta
-- cuando vale. La escribe la conexion de la sesion que lanza; el hijo la
-- consume una vez dentro de una transaccion. Las vencidas se barren.
CREATE TABLE TA_TOKENS_SESION (
    HASH VARCHAR(64) NOT NULL,
    USUARIO VARCHAR(50) NOT NULL,
    BASEDATOS VARCHAR(254),
    SERVIDOR VARCHAR(254),
    VENCE TIMESTAMP NOT NULL,
    CONSTRAINT PK_TA_TOKENS_SESION PRIMARY KEY (HASH)
);
