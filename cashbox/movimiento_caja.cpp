#include "movimiento_caja.h"

#include "asientos.h"
#include "auditoria.h"
#include "comun_caja.h"
#include "dialogos.h"
#include "formatos.h"
#include "importe_tecleado.h"
#include "numeracion.h"
#include "registro_errores.h"
#include "scripts_bd.h"
#include "sentencias_sql.h"
#include "utilidades.h"
#include "texto_cortado.h"

namespace caja {

namespace {

void Par(CamposValores& l, const QString& campo, const QVariant& valor) {
    CampoValor cv;
    cv.Campo = campo;
    cv.dato = valor;
    cv.Valor = LiteralParaRegistro(valor);
    l.append(cv);
}

QVariant Importe(const Moneda& m) { return m.TextoSql(); }

// The VAT-book boxes hold what the dialog's check wrote back: read with the
// reader that wrote them, never a second way.
Moneda Valor(const QString& texto) { return LeerImporteTecleado(texto, ReglaImporte{true, 4}).importe; }

void ColumnasLibroIva(CamposValores& l, const DatosLibroIva& d, const QString& cuenta) {
    const bool nota = d.LIVA_TC.trimmed().compare("NCC", Qt::CaseInsensitive) == 0;
    auto conSigno = [&](const QString& texto) { return Importe(nota ? -Valor(texto) : Valor(texto)); };
    Par(l, "CabCuenta", cuenta.trimmed());
    AgregaCampoTecleado("CabNombre", d.CuentaDesc.trimmed(), false, l);
    AgregaCampoTecleado("CabCUIT", d.ivacuit.trimmed(), false, l);
    Par(l, "CabCondIVA", d.CONDIVA.trimmed());
    Par(l, "LIVA_SUC", FormatoCeros(d.LIVA_SUC.trimmed(), 4));
    Par(l, "LIVA_NRO", FormatoCeros(d.LIVA_NRO.trimmed(), 8));
    Par(l, "LIVA_LET", d.LIVA_LET.trimmed());
    Par(l, "LIVA_TIPO", "Compras");
    Par(l, "LIVA_TC", d.LIVA_TC.trimmed());
    Par(l, "LIVA_TOTAL", conSigno(d.TOTAL2));
    Par(l, "LIVA_IMPNETOGRAV", conSigno(d.NetoGravado));
    Par(l, "LIVA_IMPNETONGRAV",
        Importe(nota ? -(Valor(d.NetoNoGravado) + Valor(d.ImpuestoInt)) : Valor(d.NetoNoGravado) + Valor(d.ImpuestoInt)));
    Par(l, "LIVA_ImpIVA", conSigno(d.ImporteIVA));
    Par(l, "LIVA_ImpIVA2", conSigno(d.ImpIVA2));
    Par(l, "LIVA_ImpIVA3", conSigno(d.ImpIVA3));
    Par(l, "LIVA_ALICIVA", Importe(Valor(d.AlicIva)));
    Par(l, "LIVA_ALICIVA2", Importe(Valor(d.AlicIVA2)));
    Par(l, "LIVA_ALICIVA3", Importe(Valor(d.AlicIVA3)));
    Par(l, "LIVA_IMPIVAREC", conSigno(d.ImpIVARec));
    Par(l, "LIVA_ALICIVAREC", Importe(Valor(d.AlicIVARec)));
    Par(l, "LIVA_RET_IBTOS", conSigno(d.PercepIb));
    Par(l, "LIVA_RET_PERC", conSigno(d.PercepIVA));
}

} // namespace

QString LadoCuenta(const QString& tipoMovimiento) {
    return tipoMovimiento.trimmed().compare("INGRESOS", Qt::CaseInsensitive) == 0 ? "D" : "H";
}

Sentencias LineasAsiento(const MovimientoCaja& m, const ast::NumeroComprobante& n, int asiento,
                         const Contabilidad& ct, const QDateTime& grabacion, const ast::MonedaCuenta* monedas) {
    Sentencias lista;
    const QString lado1 = LadoCuenta(m.tipoMovimiento);
    const QString lados[2] = {lado1, lado1 == "H" ? "D" : "H"};
    const QString cuentas[2] = {m.cuenta.trimmed(), m.cuentaContra.trimmed()};
    for (int i = 0; i < 2; ++i) {
        CamposValores l;
        Par(l, "Fecha", m.fecha);
        Par(l, "MES_OPERATIVO", m.fecha.month());
        Par(l, "\"NUMERO ASIENTO\"", asiento);
        Par(l, "CUENTA", cuentas[i]);
        Par(l, "Secuencia", i + 1);
        Par(l, "CabImporte", Importe(m.importe));
        Par(l, "FechaSubdiario", m.fecha);
        Par(l, "\"DEBE-HABER\"", lados[i]);
        Par(l, "Importe", Importe(m.importe.Abs()));
        Par(l, "Periodo", ct.periodo);
        Par(l, "TC", n.tc.isEmpty() ? m.tc.trimmed().toUpper() : n.tc);
        Par(l, "Sucursal", n.sucursal);
        Par(l, "Numero", n.numero);
        Par(l, "Letra", n.letra);
        Par(l, "Tipo_Reg", ct.tipoReg);
        // A route's expense is the route's, with VAT-book data or without:
        // the route's lists, the closing report and its export read it by salesman.
        Par(l, "idvendedor", Utilidades::FormatoCodigo(m.idVendedor.trimmed(), 4));
        // Typed by the operator: bound as typed, "null" is a concept like any other.
        AgregaCampoTecleado("Detalle", m.detalle, false, l);
        // In pesos, as every entry line; a line on an account in another
        // currency carries that currency and the rate it was converted at.
        Par(l, "Moneda", monedas ? monedas[i].moneda : QStringLiteral("   1"));
        Par(l, "Cotizacion", monedas ? Importe(monedas[i].cotizacion) : QVariant(1));
        Par(l, "Cpte_Origen", m.recepcion);
        Par(l, "IdCajas", Utilidades::FormatoCodigo(m.caja.trimmed(), 4));
        Par(l, "UNegocio", Utilidades::FormatoCodigo(CortarTexto(m.unidadNegocio, 4).trimmed(), 4));
        Par(l, "USUARIO_LOGEADO", m.usuario);
        Par(l, "Fechahora_Grabacion", grabacion);
        if (m.libroIva && i == 0) ColumnasLibroIva(l, *m.libroIva, cuentas[i]);
        QString sinCondicion;
        ArmaSentencia(l, lista, "MV_ASIENTOS", false, sinCondicion, false);
    }
    lista.removeIf([](const Sentencia& s) { return s.Vacia(); });
    return lista;
}

ResultadoGrabacion GrabarMovimiento(ConexionDatos& c, const MovimientoCaja& m, const Contabilidad& ct) {
    ResultadoGrabacion r;
    if (m.cuenta.trimmed().isEmpty() || m.cuentaContra.trimmed().isEmpty()) {
        r.mensaje = "Faltan configurar las cuentas.\r\nImposible realizar el asiento.";
        r.estilo = Estilo::Critico;
        r.titulo = QString::fromUtf8("Atención");
        return r;
    }
    // Never filed under a unit that is not the user's: without one, nothing.
    if (CortarTexto(m.unidadNegocio, 4).trimmed().isEmpty()) {
        r.mensaje = kSinUnidadGasto;
        r.estilo = Estilo::Critico;
        r.titulo = "XQ - Aviso al Usuario";
        return r;
    }
    // An entry of more than the columns keep to the cent is no movement.
    if (!ImporteEnRango(m.importe)) {
        r.mensaje = MensajeFueraDeRango(m.importe.Texto(4)) + " No se grabó el comprobante.";
        r.estilo = Estilo::Critico;
        r.titulo = "XQ - Aviso al Usuario";
        return r;
    }
    const QString unidad = CortarTexto(m.unidadNegocio, 4).trimmed();
    // Each account's currency and the rate in force on the movement's day,
    // read before anything is locked.
    ast::MonedaCuenta monedas[2];
    try {
        const QDateTime momento(m.fecha, QTime(23, 59, 59, 999));
        const QString cuentas[2] = {m.cuenta.trimmed(), m.cuentaContra.trimmed()};
        for (int i = 0; i < 2; ++i) {
            QString motivo;
            const auto leida = ast::MonedaDeCuenta(c, cuentas[i], momento, &motivo);
            if (!leida) {
                r.mensaje = QString::fromUtf8("No se grabó el gasto: %1.").arg(motivo);
                r.estilo = Estilo::Critico;
                r.titulo = "XQ - Aviso al Usuario";
                return r;
            }
            monedas[i] = *leida;
        }
    } catch (const std::exception& e) {
        c.LimpiarErrores();
        r.mensaje = ErrorDeExcepcion(e).descripcion;
        r.estilo = Estilo::Critico;
        r.titulo = "XQ - Aviso al Usuario";
        return r;
    }
    bool numerado = false;
    // What the save was to run, once built under its locks.
    Sentencias guion;
    // Each save waits for another station within a bound of its own, even
    // inside a command; a try that met a lock rolled back before it waits,
    // so no voucher book stays advanced.
    EsperaUnica espera(c, true);
    try {
        c.ReintentarSiOcupada([&] {
            numerado = false;
            guion.clear();
            r.numero = ast::NumeroComprobante();
            r.asiento = 0;
            Transaccion t(c);
            r.numero = m.numeroEditable
                           ? ast::TomarNumeroIndicado(c, m.tc, m.sucursal, m.numero, m.letra)
                           : ast::TomarNumeroYAvanzar(c, m.tc, unidad, m.letra.trimmed().isEmpty() ? "X" : m.letra);
            r.asiento = ast::TomarNumeroAsiento(c, m.fecha.month(), ct.periodo, ct.tipoReg);
            numerado = true;
            const Sentencias lineas = LineasAsiento(m, r.numero, r.asiento, ct, QDateTime::currentDateTime(), monedas);
            guion = ast::EscriturasDelNumero(c, r.numero) + lineas;
            for (const Sentencia& s : lineas) c.Ejecutar(s);
            t.Confirmar();
        });
        r.estado = ResultadoGrabacion::Grabado;
    } catch (const ast::ErrorNumeracion& e) {
        r.mensaje = e.error().descripcion;
        r.estilo = e.estilo();
        r.titulo = e.titulo();
    } catch (const ErrorBaseDatos& e) {
        const ErrorApp error = e.error();
        // The unit as sent (the numbering's reads and locks included), up to
        // the statement that failed or was stopped, before the outcome check
        // sends its own.
        const Sentencias enviadas = c.SentenciasDeLaUnidad();
        c.LimpiarErrores();
        const DesenlaceEscritura d = numerado ? DesenlaceDeLaEscritura(c, error, [&] {
            // The entry number's lock waits for a transaction of the lost
            // link that still holds it.
            ast::BloquearNumeroAsiento(c, m.fecha.month(), ct.periodo, ct.tipoReg);
            return c.Escalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND "
                             "LETRA = ? AND \"NUMERO ASIENTO\" = ? AND PERIODO = ?",
                             {r.numero.tc.isEmpty() ? m.tc.trimmed().toUpper() : r.numero.tc, r.numero.sucursal,
                              r.numero.numero, r.numero.letra, r.asiento, ct.periodo})
                       .toInt() == 2;
        })
                                     : DesenlaceEscritura::Fallo;
        const QString que = "el gasto " + r.numero.sucursal + "-" + r.numero.numero + r.numero.letra;
        switch (d) {
        case DesenlaceEscritura::Grabado:
            r.estado = ResultadoGrabacion::Grabado;
            break;
        case DesenlaceEscritura::NoGrabado:
        case DesenlaceEscritura::Incierto:
            r.estado = d == DesenlaceEscritura::Incierto ? ResultadoGrabacion::Incierto : ResultadoGrabacion::Rechazado;
            r.mensaje = TextoDesenlace(d, que);
            r.estilo = Estilo::Critico;
            r.titulo = "XQ - Aviso al Usuario";
            break;
        case DesenlaceEscritura::Fallo:
            if (error.numero == ErrorNativo::ClaveDuplicada) {
                r.estado = ResultadoGrabacion::Duplicado;
            } else if (FinDeEspera(error) != FinEspera::Ninguno) {
                // Stopped by Cancel or the bound: what was not done, why, what stays.
                r.mensaje = TextoEsperaDetenida(QString::fromUtf8("El gasto NO se grabó."), error,
                                                QString::fromUtf8("Lo cargado sigue en el formulario: vuelva a "
                                                                  "grabarlo cuando la otra estación termine."));
                r.estilo = Estilo::Exclamacion;
                r.titulo = "XQ - Aviso al Usuario";
            } else {
                r.mensaje = error.descripcion;
                r.estilo = Estilo::Critico;
                r.titulo = "XQ - Aviso al Usuario";
            }
            break;
        }
        // Not saved: the error row, as every failed write leaves one. A
        // number already taken is no failure: the form takes the next one.
        if (r.estado != ResultadoGrabacion::Grabado && r.estado != ResultadoGrabacion::Duplicado) {
            // The row holds the save's whole script, with its values, however
            // far it got: stopped at its BEGIN, the number the form showed and
            // the entry number as they would be taken now.
            QString sql;
            try {
                if (guion.isEmpty()) {
                    ast::NumeroComprobante n = r.numero;
                    if (n.numero.isEmpty()) {
                        n.tc = m.tc.trimmed().toUpper();
                        n.sucursal = m.sucursal.trimmed();
                        n.numero = m.numero.trimmed();
                        n.letra = m.letra.trimmed().isEmpty() ? QString("X") : m.letra.trimmed();
                        n.talonario = ast::gTalonario;
                    }
                    const int asiento = r.asiento > 0 ? r.asiento
                                                      : ast::detalle::SiguienteAsientoEn(c, m.fecha.month(), ct.periodo,
                                                                                          ct.tipoReg);
                    guion = ast::EscriturasDelNumero(c, n) +
                            LineasAsiento(m, n, asiento, ct, QDateTime::currentDateTime(), monedas);
                }
                sql = TextoScript(guion);
            } catch (const std::exception&) {
                sql = TextoUnidad(enviadas);
            }
            c.LimpiarErrores();
            const QString gasto = "el gasto " + (r.numero.numero.isEmpty() ? m.sucursal.trimmed() + "-" + m.numero.trimmed() +
                                                                              m.letra.trimmed()
                                                                        : r.numero.sucursal + "-" + r.numero.numero +
                                                                              r.numero.letra) +
                                " de " + FmtMoneda(m.importe.TextoSql(), 2, true);
            QString proceso;
            GrabaErrorAux(sql, proceso, error.numero, QString::fromUtf8("No se grabó %1: %2").arg(gasto, r.mensaje), c);
        }
    } catch (const std::exception& e) {
        r.mensaje = QString::fromUtf8(e.what());
        r.estilo = Estilo::Critico;
        r.titulo = "XQ - Aviso al Usuario";
    }
    return r;
}

Contabilidad ContabilidadDe(const QString& tc, const QDate& fecha) {
    Contabilidad ct;
    ct.periodo = ObtienePeriodo(fecha);
    ct.tipoReg = ast::ObtieneTipoRegCont(tc.trimmed().toUpper());
    return ct;
}

} // namespace caja
