-- Inicio de sesion: la entrada de menu de este programa y las tareas de
-- los usuarios de demostracion, para que el registro de accesos nombre la
-- tarea con la que cada uno entro.

INSERT INTO TA_MENU (MENU, CLAVE, NOMBRE, PROCESO) VALUES ('COBRANZAS', 'RENDREP', 'Rendicion de repartos', 'rendalia');

INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('ADMIN', 'QT517KD', 'RENDREP');

INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('CAJERO', 'QT517KD', 'RENDREP');
