-- ---------------------------------------------------------------------
-- Neto e IVA de las cabeceras de venta, como los graba la facturacion:
-- neto, IVA por tasa, impuestos internos y percepciones suman el importe
-- del comprobante. Se carga despues de los demas demo_*.sql.
-- ---------------------------------------------------------------------

-- Factura A 0005-00000001: articulos 225.000 al 21 % y 60.000 al 10,5 %,
-- tareas 10.000 y flete 5.000 al 21 %.
UPDATE V_MV_CPTE SET IMPORTE_S_IVA = 300000.00, ALICIVA = 21, IMPORTEIVA = 50400.00, ALICIVA2 = 10.5, IMPORTEIVA2 = 6300.00
WHERE TC = 'FC' AND IDCOMPROBANTE = '000500000001A' AND IMPORTE_S_IVA IS NULL;

-- Factura B 0005-00000002: 25.000 al 21 % y 5.000 exentos.
UPDATE V_MV_CPTE SET IMPORTE_S_IVA = 30000.00, ALICIVA = 21, IMPORTEIVA = 5250.00, ALICIVA2 = 0, IMPORTEIVA2 = 0
WHERE TC = 'FC' AND IDCOMPROBANTE = '000500000002B' AND IMPORTE_S_IVA IS NULL;

-- El ticket lleva el IVA en el precio de sus renglones: su neto es el del
-- articulo sin IVA.
UPDATE V_MV_CPTE SET IMPORTE_S_IVA = 12500.00, ALICIVA = 21, IMPORTEIVA = 2625.00
WHERE TC = 'TK' AND IDCOMPROBANTE = '000500000006B' AND IMPORTE_S_IVA IS NULL;

-- La nota de debito A 0001-00000007 no tiene renglones: su neto y su IVA
-- son los de su asiento.
UPDATE V_MV_CPTE SET IMPORTE_S_IVA = 5000.00, ALICIVA = 21, IMPORTEIVA = 1050.00
WHERE TC = 'ND' AND IDCOMPROBANTE = '000100000007A' AND IMPORTE_S_IVA IS NULL;

-- Los demas tienen renglones de articulos de una sola tasa: su neto es la
-- suma de los netos de sus renglones y su IVA el de cada renglon a esa tasa
-- (proformas y remitos, tasa 0).
UPDATE V_MV_CPTE SET
    IMPORTE_S_IVA = (SELECT SUM(i.TOTAL) FROM V_MV_CPTEINSUMOS i
                     WHERE i.TC = V_MV_CPTE.TC AND i.IDCOMPROBANTE = V_MV_CPTE.IDCOMPROBANTE),
    ALICIVA = (SELECT MAX(i.ALICIVA) FROM V_MV_CPTEINSUMOS i
               WHERE i.TC = V_MV_CPTE.TC AND i.IDCOMPROBANTE = V_MV_CPTE.IDCOMPROBANTE),
    IMPORTEIVA = (SELECT SUM(ROUND(i.TOTAL * i.ALICIVA / 100, 2)) FROM V_MV_CPTEINSUMOS i
                  WHERE i.TC = V_MV_CPTE.TC AND i.IDCOMPROBANTE = V_MV_CPTE.IDCOMPROBANTE)
WHERE IMPORTE_S_IVA IS NULL AND TC IN ('FC', 'NC', 'ND', 'FP', 'RM')
  AND EXISTS (SELECT 1 FROM V_MV_CPTEINSUMOS i WHERE i.TC = V_MV_CPTE.TC AND i.IDCOMPROBANTE = V_MV_CPTE.IDCOMPROBANTE)
  AND NOT EXISTS (SELECT 1 FROM V_MV_CPTETAREAS t WHERE t.TC = V_MV_CPTE.TC AND t.IDCOMPROBANTE = V_MV_CPTE.IDCOMPROBANTE)
  AND (SELECT COUNT(DISTINCT i.ALICIVA) FROM V_MV_CPTEINSUMOS i
       WHERE i.TC = V_MV_CPTE.TC AND i.IDCOMPROBANTE = V_MV_CPTE.IDCOMPROBANTE) = 1;

-- El remito R 0005-00000004 salio sin renglones ni importe.
UPDATE V_MV_CPTE SET IMPORTE_S_IVA = 0, ALICIVA = 0, IMPORTEIVA = 0
WHERE TC = 'RM' AND IDCOMPROBANTE = '000500000004R' AND IMPORTE_S_IVA IS NULL;
