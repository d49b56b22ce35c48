-- ---------------------------------------------------------------------
-- Envio de comprobantes por correo: la direccion desde la que responde la
-- empresa y la de cada cliente, que el formulario de envio propone.
-- Dominios reservados para ejemplos: nada sale de la demostracion.
-- ---------------------------------------------------------------------

INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX, POLITICANEGOCIO, DESCRIPCION)
SELECT 'DATOS', 'EMAIL_DE', 'cobranzas@distribuidoradellitoral.example', '', FALSE, 'Direccion de respuesta de los correos'
WHERE NOT EXISTS (SELECT 1 FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = 'EMAIL_DE');

UPDATE MA_CUENTASADIC SET MAIL = 'compras@almacenlosandes.example' WHERE CODIGO = '1120100001' AND (MAIL IS NULL OR MAIL = '');
UPDATE MA_CUENTASADIC SET MAIL = 'proveedores@supermercadoelsol.example' WHERE CODIGO = '1120100002' AND (MAIL IS NULL OR MAIL = '');
UPDATE MA_CUENTASADIC SET MAIL = 'robertogarcia@correo.example' WHERE CODIGO = '1120100003' AND (MAIL IS NULL OR MAIL = '');
UPDATE MA_CUENTASADIC SET MAIL = 'laurafernandez@correo.example' WHERE CODIGO = '1120100004' AND (MAIL IS NULL OR MAIL = '');
UPDATE MA_CUENTASADIC SET MAIL = 'jorgemartinez@correo.example' WHERE CODIGO = '1120100005' AND (MAIL IS NULL OR MAIL = '');
UPDATE MA_CUENTASADIC SET MAIL = 'administracion@autoserviciolaesquina.example' WHERE CODIGO = '1120100006' AND (MAIL IS NULL OR MAIL = '');
UPDATE MA_CUENTASADIC SET MAIL = 'anarodriguez@correo.example' WHERE CODIGO = '1120100007' AND (MAIL IS NULL OR MAIL = '');
UPDATE MA_CUENTASADIC SET MAIL = 'pablososa@correo.example' WHERE CODIGO = '1120100008' AND (MAIL IS NULL OR MAIL = '');
UPDATE MA_CUENTASADIC SET MAIL = 'pagos@distribuidoranorte.example' WHERE CODIGO = '1120100009' AND (MAIL IS NULL OR MAIL = '');
UPDATE MA_CUENTASADIC SET MAIL = 'kioscoelpaso@correo.example' WHERE CODIGO = '1120100010' AND (MAIL IS NULL OR MAIL = '');
UPDATE MA_CUENTASADIC SET MAIL = 'silvialopez@correo.example' WHERE CODIGO = '1120100011' AND (MAIL IS NULL OR MAIL = '');
UPDATE MA_CUENTASADIC SET MAIL = 'compras@minimercadosanmartin.example' WHERE CODIGO = '1120100012' AND (MAIL IS NULL OR MAIL = '');
UPDATE MA_CUENTASADIC SET MAIL = 'almacendonpedro@correo.example' WHERE CODIGO = '1120100013' AND (MAIL IS NULL OR MAIL = '');
UPDATE MA_CUENTASADIC SET MAIL = 'marceloaguirre@correo.example' WHERE CODIGO = '1120100014' AND (MAIL IS NULL OR MAIL = '');
