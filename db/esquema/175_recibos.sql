-- Impresion de recibos y ordenes de pago, y tickets de comandera: datos de
-- los medios de pago del asiento, retencion SUSS de la cabecera, mesa del
-- pedido, cantidades preparadas y estaciones de los articulos, y el saldo
-- abierto de cada comprobante aplicable.

-- Renglones de asiento de los medios de pago: cheque propio, CUIT del
-- librador (en TJ_OBSERVACIONES, como lo guarda la familia), cupon y socio
-- de la tarjeta.
ALTER TABLE MV_ASIENTOS ADD COLUMN IF NOT EXISTS CHPROPIO {BOOL};
ALTER TABLE MV_ASIENTOS ADD COLUMN IF NOT EXISTS TJ_OBSERVACIONES VARCHAR(254);
ALTER TABLE MV_ASIENTOS ADD COLUMN IF NOT EXISTS TJ_NROCUPON VARCHAR(20);
ALTER TABLE MV_ASIENTOS ADD COLUMN IF NOT EXISTS TJ_NROSOCIO VARCHAR(30);

ALTER TABLE V_MV_CPTE ADD COLUMN IF NOT EXISTS RETSUSS_IMPORTE {MONEDA};
-- Numero de mesa de un pedido de salon.
ALTER TABLE V_MV_CPTE ADD COLUMN IF NOT EXISTS TRANSPORTE VARCHAR(50);

ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN IF NOT EXISTS CANTIDADPREPARADA {CANTIDAD};
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN IF NOT EXISTS CANTIDADAFACTURAR {CANTIDAD};

-- PESABLE: articulo pesable. TALLEDEFAULT: estaciones del articulo, "C"
-- cocina y "B" barra (en cualquier posicion y letra).
ALTER TABLE V_MA_ARTICULOS ADD COLUMN IF NOT EXISTS PESABLE {BOOL};
ALTER TABLE V_MA_ARTICULOS ADD COLUMN IF NOT EXISTS TALLEDEFAULT VARCHAR(10);

-- Saldo abierto de cada comprobante de venta o de compra: su importe menos
-- lo aplicado (las filas 'VJ' no son pagos). Un comprobante sin saldo no
-- aparece.
CREATE VIEW VE_SALDOAPLICACION AS
SELECT x.TCO_ORIGEN, x.SUCURSAL_ORIGEN, x.NUMERO_ORIGEN, x.LETRA_ORIGEN, x.CUENTA, x.SALDO
FROM (
    SELECT c.TC AS TCO_ORIGEN, c.SUCURSAL AS SUCURSAL_ORIGEN, c.NUMERO AS NUMERO_ORIGEN, c.LETRA AS LETRA_ORIGEN,
           c.CUENTA,
           COALESCE(c.IMPORTE, 0) - COALESCE((SELECT SUM(a.IMPORTE) FROM MV_APLICACION a
                     WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL
                       AND a.NUMERO_ORIGEN = c.NUMERO AND a.LETRA_ORIGEN = c.LETRA
                       AND a.TC <> 'VJ'), 0) AS SALDO
    FROM V_MV_CPTE c
    WHERE c.IDCOMPLEMENTO = '0' AND COALESCE(c.ANULADA, 0) = 0
    UNION ALL
    SELECT c.TC, c.SUCURSAL, c.NUMERO, c.LETRA, c.CUENTA,
           COALESCE(c.IMPORTE, 0) - COALESCE((SELECT SUM(a.IMPORTE) FROM MV_APLICACION a
                     WHERE a.TCO_ORIGEN = c.TC AND a.SUCURSAL_ORIGEN = c.SUCURSAL
                       AND a.NUMERO_ORIGEN = c.NUMERO AND a.LETRA_ORIGEN = c.LETRA
                       AND a.TC <> 'VJ'), 0)
    FROM C_MV_CPTE c
    WHERE COALESCE(c.ANULADA, 0) = 0
) x
WHERE x.SALDO <> 0;
