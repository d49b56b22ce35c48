-- Los indices de trigramas de 131 se crearon con la lista de pendientes
-- de GIN: las altas esperan en una lista que cada busqueda "contiene" lee
-- entera (hasta 4 MB) hasta que un VACUUM la vuelca. Con ella apagada cada
-- alta actualiza el indice al momento y la busqueda cuesta lo mismo siempre.
-- Sin pg_trgm los indices no existen todavia: 131 los creara asi.
ALTER INDEX IF EXISTS IX_VT_CLIENTES_RAZON_TRI SET (fastupdate = off);
ALTER INDEX IF EXISTS IX_VT_CLIENTES_CODIGO_TRI SET (fastupdate = off);
ALTER INDEX IF EXISTS IX_VT_CLIENTES_CONTACTO_TRI SET (fastupdate = off);
ALTER INDEX IF EXISTS IX_VT_PROVEEDORES_RAZON_TRI SET (fastupdate = off);
ALTER INDEX IF EXISTS IX_V_MA_ARTICULOS_DESC_TRI SET (fastupdate = off);
ALTER INDEX IF EXISTS IX_V_MA_ARTICULOS_ID_TRI SET (fastupdate = off);
-- Lo que ya esperaba en la lista pasa al indice ahora.
SELECT gin_clean_pending_list(c.oid) FROM pg_class c
 WHERE c.relkind = 'i' AND c.relname IN ('ix_vt_clientes_razon_tri', 'ix_vt_clientes_codigo_tri',
       'ix_vt_clientes_contacto_tri', 'ix_vt_proveedores_razon_tri', 'ix_v_ma_articulos_desc_tri',
       'ix_v_ma_articulos_id_tri');
