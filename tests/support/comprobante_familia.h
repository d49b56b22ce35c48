#pragma once
// A voucher stored as the family's sales program stores one: its header
// (V_MV_CPTE) with its total in its own currency, MONEDA and COTIZACION,
// and its entry in pesos (MV_ASIENTOS): line 1 the customer's, its amount
// signed by its effect on the debt, the other lines by side, each with the
// voucher's MONEDA and COTIZACION.

#include "conexiondatos.h"
#include "moneda.h"

#include <QDate>
#include <QList>
#include <QString>

struct RenglonFamilia {
    QString cuenta;
    QString debeHaber; // "D" or "H"
    QString pesos;     // the line's size in pesos
};

struct ComprobanteFamilia {
    QString tc, sucursal = "0001", numero, letra, cuenta, nombre = "CLIENTE";
    QString vendedor = "   1";
    QDate fecha;
    QString moneda = "   1";
    QString cotizacion = "1";
    QString importe;                 // the header's total, in its currency
    QList<RenglonFamilia> renglones; // line 1 (the customer's) first
    int asiento = 0;                 // its entry number (unique per register)

    QString Id() const { return sucursal + numero + letra; }

    void Grabar(ConexionDatos& c) const {
        c.Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, "
                   "NOMBRE, COMENTARIOS, IMPORTE, IMPDESCUENTO1, IDREPARTO, IDVENDEDOR, UNEGOCIO, UNEGOCIO_DESTINO, "
                   "USUARIO, FINALIZADA, ANULADA, MONEDA, COTIZACION) "
                   "VALUES (?, ?, ?, '0', ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, '   1', '   1', 'ADMIN', 0, 0, ?, ?)",
                   {fecha, tc, Id(), sucursal, numero, letra, cuenta, nombre, tc + " " + Id(),
                    QVariant::fromValue(Moneda::DesdeTexto(importe)), vendedor, moneda, QVariant::fromValue(Moneda::DesdeTexto(cotizacion))});
        int secuencia = 0;
        for (const RenglonFamilia& r : renglones) {
            ++secuencia;
            const Moneda tamano = Moneda::DesdeTexto(r.pesos);
            // Line 1 carries its effect on the customer's debt: negative on his credit side.
            const Moneda importeLinea = secuencia == 1 && r.debeHaber == "H" ? -tamano : tamano;
            c.Ejecutar("INSERT INTO MV_ASIENTOS (FECHA, FECHASUBDIARIO, \"NUMERO ASIENTO\", CUENTA, SECUENCIA, "
                       "CABIMPORTE, \"DEBE-HABER\", IMPORTE, TC, SUCURSAL, NUMERO, LETRA, TIPO_REG, DETALLE, MONEDA, "
                       "COTIZACION, USUARIO_LOGEADO, IDCAJAS, UNEGOCIO, FECHAHORA_GRABACION, IDVENDEDOR) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'VT', ?, ?, ?, 'ADMIN', '   1', '   1', ?, ?)",
                       {fecha, fecha, asiento, r.cuenta, secuencia,
                        QVariant::fromValue(Moneda::DesdeTexto(renglones.first().pesos)), r.debeHaber, QVariant::fromValue(importeLinea), tc,
                        sucursal, numero, letra, tc + " " + Id(), moneda, QVariant::fromValue(Moneda::DesdeTexto(cotizacion)),
                        fecha.startOfDay(), vendedor});
        }
    }
};
