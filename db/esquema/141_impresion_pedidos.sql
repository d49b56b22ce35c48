-- Remitos hechos de una nota de pedido: tipo del comprobante de origen, y
-- los renglones de notas de pedido que ningun remito de ellas entrego.
ALTER TABLE V_MV_CPTE ADD COLUMN TCORIGEN VARCHAR(4);

CREATE VIEW VT_V_MV_INSUMOS_NPPENDIENTE AS
SELECT i.TC, i.IDCOMPROBANTE, i.IDARTICULO, i.DESCRIPCION, i.CANTIDAD
FROM V_MV_CPTEINSUMOS i
WHERE i.TC = 'NP'
  AND NOT EXISTS (SELECT 1 FROM V_MV_CPTE r
                  JOIN V_MV_CPTEINSUMOS ri ON ri.TC = r.TC AND ri.IDCOMPROBANTE = r.IDCOMPROBANTE
                  WHERE r.TC = 'RM' AND r.TCORIGEN = 'NP' AND r.COMPROBANTEORIGEN = i.IDCOMPROBANTE
                    AND ri.IDARTICULO = i.IDARTICULO);
