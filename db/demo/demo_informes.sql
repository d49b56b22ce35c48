-- Datos del control de liquidacion: tipos de articulo, el articulo de cada
-- renglon de las facturas de ejemplo y un remito de carga del reparto del
-- vendedor 1 de ayer, con los precios por kilo de sus articulos (CANTIDAD son
-- los kilos, como en los renglones de las facturas). Corre
-- despues de demo_consultas.sql.

INSERT INTO V_TA_TIPOARTICULO (IDTIPO, DESCRIPCION) VALUES ('   1', 'ALMACEN');

UPDATE V_MV_CPTEINSUMOS SET IDARTICULO = '                      101', DESCRIPCION = 'YERBA MATE SUAVE 1KG'
WHERE IDARTICULO IS NULL AND CANT_BL >= 6;

UPDATE V_MV_CPTEINSUMOS SET IDARTICULO = '                      104', DESCRIPCION = 'ARROZ LARGO FINO 1KG'
WHERE IDARTICULO IS NULL;

INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, DOMICILIO, LOCALIDAD, CODIGOPOSTAL, IDPROVINCIA, TELEFONO, DOCUMENTOTIPO, DOCUMENTONUMERO, CONDICIONIVA, IDVENDEDOR, UNEGOCIO, USUARIO, IMPORTE)
VALUES ({AYER}, 'RM', '000100000900R', '0', '0001', '00000900', 'R', '1120100001', 'ALMACEN LOS ANDES S.R.L.', 'Bv. Pellegrini 2450', 'Santa Fe', '3000', '  21', '0342-4561234', '   1', '30-70998877-4', '   1', '   1', '   1', 'ADMIN', 622380.00);

INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, DESCRIPCION, CANT_BL, CANT_KG, IDUNIDAD, CANTIDAD, IMPORTE, IMPORTE_S_IVA, ALICIVA, TOTAL)
VALUES ('RM', '000100000900R', '                      101', 'YERBA MATE SUAVE 1KG', 60, 300, 'KG', 300, 1760, 1760, 0, 528000);

INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, DESCRIPCION, CANT_BL, CANT_KG, IDUNIDAD, CANTIDAD, IMPORTE, IMPORTE_S_IVA, ALICIVA, TOTAL)
VALUES ('RM', '000100000900R', '                      104', 'ARROZ LARGO FINO 1KG', 12, 60, 'KG', 60, 1573, 1573, 0, 94380);

-- Guia de carga de los repartos: cada comprobante y cobranza de un vendedor
-- (tambien la factura sin vendedor que la carga del reparto le asigna) va en
-- la guia vacia de la carga por vendedor y fecha, con su cliente, importe y
-- anulacion. El informe de cierre la lee para separar las cobranzas del
-- reparto de las de cuenta corriente.
INSERT INTO VT_GUIADECARGA (NROGUIACARGAR, CUENTA, TC, SUCURSAL, NUMERO, LETRA, IMPORTE, ANULADA, CABNOMBRE, DETALLE)
SELECT '', CUENTA, TC, SUCURSAL, NUMERO, LETRA, IMPORTE, ANULADA, NOMBRE, COMENTARIOS FROM V_MV_CPTE
WHERE IDVENDEDOR IS NOT NULL
  AND TC IN ('FC', 'NC', 'ND', 'FP', 'NCFP', 'TK', 'TKFC', 'RM', 'CB', 'CBFP', 'CBCT')
ORDER BY ID;
