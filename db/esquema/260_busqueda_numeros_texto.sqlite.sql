-- bloques separados por /
-- La busqueda "contiene" de la grilla sobre el texto de un numero, cuando
-- los rangos de valores (255) serian demasiados: un numero corto ("1500")
-- lo tienen los decimales de cualquier importe y muchas claves. Una tabla
-- de trigramas por columna con el texto que le da SQLite (el mismo que
-- CAST(columna AS TEXT), un texto guardado tambien), filas por ID.
CREATE VIRTUAL TABLE TRI_V_MV_CPTE_IMPORTE USING fts5(IMPORTE, content='V_MV_CPTE', content_rowid='ID', tokenize='trigram')
/
INSERT INTO TRI_V_MV_CPTE_IMPORTE (TRI_V_MV_CPTE_IMPORTE) VALUES ('rebuild')
/
CREATE VIRTUAL TABLE TRI_V_MV_CPTE_ID USING fts5(ID, content='V_MV_CPTE', content_rowid='ID', tokenize='trigram')
/
INSERT INTO TRI_V_MV_CPTE_ID (TRI_V_MV_CPTE_ID) VALUES ('rebuild')
/
CREATE TRIGGER TRI_V_MV_CPTE_NUMEROS_AI AFTER INSERT ON V_MV_CPTE BEGIN
  INSERT INTO TRI_V_MV_CPTE_IMPORTE (rowid, IMPORTE) VALUES (new.ID, new.IMPORTE);
  INSERT INTO TRI_V_MV_CPTE_ID (rowid, ID) VALUES (new.ID, new.ID);
END
/
CREATE TRIGGER TRI_V_MV_CPTE_NUMEROS_AD AFTER DELETE ON V_MV_CPTE BEGIN
  INSERT INTO TRI_V_MV_CPTE_IMPORTE (TRI_V_MV_CPTE_IMPORTE, rowid, IMPORTE) VALUES ('delete', old.ID, old.IMPORTE);
  INSERT INTO TRI_V_MV_CPTE_ID (TRI_V_MV_CPTE_ID, rowid, ID) VALUES ('delete', old.ID, old.ID);
END
/
-- Una sola para las dos columnas: cada fila se borra y se escribe una vez.
CREATE TRIGGER TRI_V_MV_CPTE_NUMEROS_AU AFTER UPDATE OF IMPORTE, ID ON V_MV_CPTE BEGIN
  INSERT INTO TRI_V_MV_CPTE_IMPORTE (TRI_V_MV_CPTE_IMPORTE, rowid, IMPORTE) VALUES ('delete', old.ID, old.IMPORTE);
  INSERT INTO TRI_V_MV_CPTE_ID (TRI_V_MV_CPTE_ID, rowid, ID) VALUES ('delete', old.ID, old.ID);
  INSERT INTO TRI_V_MV_CPTE_IMPORTE (rowid, IMPORTE) VALUES (new.ID, new.IMPORTE);
  INSERT INTO TRI_V_MV_CPTE_ID (rowid, ID) VALUES (new.ID, new.ID);
END
