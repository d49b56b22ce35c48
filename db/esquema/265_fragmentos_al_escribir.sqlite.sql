-- bloques separados por /
-- Un cambio del numero de un comprobante (o de un nombre) toca en las
-- tablas de fragmentos de 262 solo los fragmentos que cambian: los del
-- texto viejo que el nuevo no tiene se borran y los del nuevo que el viejo
-- no tenia se agregan (un numero que cambia sus ultimos digitos: dos o
-- tres de trece). Cada fragmento leido es una pagina de la tabla, que no
-- cabe en memoria; el texto igual y el mismo ID no tocan ninguno. Un
-- fragmento que ya estuviera (una tabla desparejada a mano) no hace fallar
-- la escritura del comprobante.
DROP TRIGGER IF EXISTS NG_V_MV_CPTE_NOMBRE_AU
/
DROP TRIGGER IF EXISTS NG_V_MV_CPTE_IDCOMPROBANTE_AU
/
CREATE TRIGGER NG_V_MV_CPTE_NOMBRE_AU AFTER UPDATE OF NOMBRE, ID ON V_MV_CPTE_NOMBRES
  WHEN old.NOMBRE IS NOT new.NOMBRE OR old.ID IS NOT new.ID BEGIN
  DELETE FROM NG_V_MV_CPTE_NOMBRE WHERE ID = old.ID AND NGRAMA IN
    (SELECT substr(UPPER(old.NOMBRE), N, 2) FROM NUMEROS_NGRAMAS WHERE N <= length(old.NOMBRE) UNION SELECT ''
     EXCEPT SELECT substr(UPPER(new.NOMBRE), N, 2) FROM NUMEROS_NGRAMAS WHERE N <= length(new.NOMBRE) AND old.ID IS new.ID
     EXCEPT SELECT '' WHERE length(new.NOMBRE) > 4000 AND old.ID IS new.ID);
  INSERT OR IGNORE INTO NG_V_MV_CPTE_NOMBRE (NGRAMA, ID)
    SELECT x, new.ID FROM (SELECT substr(UPPER(new.NOMBRE), N, 2) AS x FROM NUMEROS_NGRAMAS WHERE N <= length(new.NOMBRE)
      UNION SELECT '' WHERE length(new.NOMBRE) > 4000
      EXCEPT SELECT substr(UPPER(old.NOMBRE), N, 2) FROM NUMEROS_NGRAMAS WHERE N <= length(old.NOMBRE) AND old.ID IS new.ID
      EXCEPT SELECT '' WHERE length(old.NOMBRE) > 4000 AND old.ID IS new.ID);
END
/
CREATE TRIGGER NG_V_MV_CPTE_IDCOMPROBANTE_AU AFTER UPDATE OF IDCOMPROBANTE, ID ON V_MV_CPTE
  WHEN old.IDCOMPROBANTE IS NOT new.IDCOMPROBANTE OR old.ID IS NOT new.ID BEGIN
  DELETE FROM NG_V_MV_CPTE_IDCOMPROBANTE WHERE ID = old.ID AND NGRAMA IN
    (SELECT substr(UPPER(old.IDCOMPROBANTE), N, 2) FROM NUMEROS_NGRAMAS WHERE N <= length(old.IDCOMPROBANTE) UNION SELECT ''
     EXCEPT SELECT substr(UPPER(new.IDCOMPROBANTE), N, 2) FROM NUMEROS_NGRAMAS
       WHERE N <= length(new.IDCOMPROBANTE) AND old.ID IS new.ID
     EXCEPT SELECT '' WHERE length(new.IDCOMPROBANTE) > 4000 AND old.ID IS new.ID);
  INSERT OR IGNORE INTO NG_V_MV_CPTE_IDCOMPROBANTE (NGRAMA, ID)
    SELECT x, new.ID FROM (SELECT substr(UPPER(new.IDCOMPROBANTE), N, 2) AS x FROM NUMEROS_NGRAMAS
        WHERE N <= length(new.IDCOMPROBANTE)
      UNION SELECT '' WHERE length(new.IDCOMPROBANTE) > 4000
      EXCEPT SELECT substr(UPPER(old.IDCOMPROBANTE), N, 2) FROM NUMEROS_NGRAMAS
        WHERE N <= length(old.IDCOMPROBANTE) AND old.ID IS new.ID
      EXCEPT SELECT '' WHERE length(old.IDCOMPROBANTE) > 4000 AND old.ID IS new.ID);
END
