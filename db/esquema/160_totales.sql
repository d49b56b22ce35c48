-- Motor de totales: la tarea dice si esta exenta de IVA.
ALTER TABLE V_TA_TAREAS ADD COLUMN EXENTO {BOOL};
