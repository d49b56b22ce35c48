#include "anulaciones.h"

#include "auditoria.h"
#include "consultas_ruta.h"
#include "dialogos.h"
#include "recordset.h"
#include "registro_errores.h"
#include "scripts_bd.h"
#include "sesion.h"
#include "utilidades.h"

#include <QCoreApplication>
#include <QDate>

namespace {

const QString kCrLf = "\r\n";
// What the form does after a deletion of the expenses list, stopped or not.
const QString kSeLeenLosGastos =
    QString::fromUtf8("Se vuelven a leer los gastos del reparto: muestran lo que tiene la base de datos.");

Sentencia BorrarVinculosRuta(const ComprobanteRuta& v) {
    return Sentencia("DELETE FROM MV_APLICACION WHERE TCO_ORIGEN = ? AND SUCURSAL_ORIGEN = ? AND NUMERO_ORIGEN = ? "
                     "AND LETRA_ORIGEN = ? AND TC = 'VJ'",
                     {v.tc, v.sucursal, v.numero, v.letra});
}

Sentencia BorrarRenglones(const ComprobanteRuta& v) {
    return Sentencia("DELETE FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?",
                     {v.tc, v.sucursal, v.numero, v.letra});
}

// Runs the deletions of one voucher in one transaction, then tells the
// operator how it ended. A wait for another station stopped
// by Cancel or its bound is told as what was NOT done (`queNoSeHizo`), why,
// and what follows (`queSigue`: the lists read again).
ResultadoAnulacion Borrar(ConexionDatos& c, const QList<Sentencia>& sentencias, const ComprobanteRuta& v,
                          const QString& queNoSeHizo, const QString& queSigue) {
    const QString que = QString::fromUtf8("la anulación del comprobante ") + v.tc + " " + v.IdComprobante();
    EsperaUnica espera(c);
    try {
        c.ReintentarSiOcupada([&] {
            Transaccion t(c);
            for (const Sentencia& s : sentencias) c.Ejecutar(s);
            t.Confirmar();
        });
        c.LimpiarErrores();
    } catch (const std::exception& e) {
        const ErrorApp error = ErrorDeExcepcion(e);
        c.LimpiarErrores();
        // The deletion is done when every row it deletes is gone.
        const DesenlaceEscritura d = DesenlaceDeLaEscritura(c, error, [&] {
            for (Sentencia s : sentencias) {
                s.sql.replace("DELETE FROM", "SELECT COUNT(*) FROM");
                if (c.Escalar(s.sql, s.valores).toInt() != 0) return false;
            }
            return true;
        });
        // A deletion not done leaves the rows as they were: no error row is
        // written; the operator is told below.
        if (d == DesenlaceEscritura::Incierto || d == DesenlaceEscritura::NoGrabado) {
            MsgBox(TextoDesenlace(d, que), Estilo::Critico, "Atencion");
            return d == DesenlaceEscritura::Incierto ? ResultadoAnulacion::Incierto : ResultadoAnulacion::Fallo;
        }
        if (d == DesenlaceEscritura::Fallo && FinDeEspera(error) != FinEspera::Ninguno) {
            MsgBox(TextoEsperaDetenida(queNoSeHizo, error, queSigue), Estilo::Exclamacion, "Atencion");
            return ResultadoAnulacion::Fallo;
        }
        if (d == DesenlaceEscritura::Fallo) {
            MsgBox("Se produjo un error al anular el comprobante", Estilo::Informacion, "Atencion");
            return ResultadoAnulacion::Fallo;
        }
    }
    MsgBox("Comprobante Anulado", Estilo::Informacion, "Aviso al operador");
    return ResultadoAnulacion::Anulado;
}

} // namespace

namespace {

// A type and a 13-character id: branch, number, letter.
ComprobanteRuta DeTipoEId(const QString& tc, const QString& id) {
    if (id.size() != 13) return {};
    return {tc.toUpper(), id.left(4), id.mid(4, 8), id.mid(12, 1)};
}

} // namespace

ComprobanteRuta ComprobanteRuta::DesdeTexto(const QString& textoComprobante) {
    const QString t = textoComprobante.trimmed();
    const int blanco = t.indexOf(' ');
    if (blanco <= 0) return {};
    return DeTipoEId(t.left(blanco).trimmed(), t.mid(blanco + 1).trimmed());
}

ComprobanteRuta ComprobanteRuta::DesdeClave(const QString& clave) {
    return DeTipoEId(TipoDeClave(clave), ComprobanteDeClave(clave));
}

ResultadoAnulacion BorrarComprobanteDeRuta(ConexionDatos& c, const QString& fechaRuta, const SeleccionRuta& fila) {
    if (!FechaDeRuta(fechaRuta).isValid()) {
        MsgBox("NUMERO DE REPARTO INCORRECTO", Estilo::Informacion, "Aviso al operador!");
        return ResultadoAnulacion::NadaHecho;
    }
    if (!fila.haySeleccion) return ResultadoAnulacion::NadaHecho;
    if (RehusadaSinDesenlace(c, "Atencion")) return ResultadoAnulacion::NadaHecho;
    const ComprobanteRuta v = ComprobanteRuta::DesdeTexto(fila.comprobante);
    if (fila.comprobante.trimmed().isEmpty() || !v.Valido()) {
        MsgBox("Debe seleccionar un comprobante", Estilo::Informacion, "Atencion");
        return ResultadoAnulacion::NadaHecho;
    }
    if (MsgBox("Confirma la anulacion del comprobante " + fila.comprobante.trimmed() + " importe " + fila.importe,
               Estilo::SiNo | Estilo::Pregunta, "Aviso al operador") != Respuesta::Si)
        return ResultadoAnulacion::NadaHecho;

    const QList<Sentencia> sentencias{
        BorrarRenglones(v),
        Sentencia("DELETE FROM MV_APLICACION WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?",
                  {v.tc, v.sucursal, v.numero, v.letra}),
        Sentencia("DELETE FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?", {v.tc, v.IdComprobante()}),
        BorrarVinculosRuta(v),
    };
    return Borrar(c, sentencias, v,
                  fila.esGasto ? QString::fromUtf8("El gasto NO se borró.")
                               : QString::fromUtf8("La cobranza NO se borró."),
                  fila.esGasto ? kSeLeenLosGastos
                               : QString::fromUtf8("Se vuelven a leer las cobranzas del reparto: muestran lo que "
                                                   "tiene la base de datos."));
}

ResultadoAnulacion AnularGasto(ConexionDatos& c, const SeleccionRuta& fila) {
    if (!fila.haySeleccion) {
        MsgBox("Debe seleccionar un cliente!!!", Estilo::Pregunta, "Aviso al operador!!!");
        return ResultadoAnulacion::NadaHecho;
    }
    if (RehusadaSinDesenlace(c, "Atencion")) return ResultadoAnulacion::NadaHecho;
    const QString k = fila.clave.mid(1);
    const ComprobanteRuta v = ComprobanteRuta::DesdeClave(fila.clave);
    if (!v.Valido()) {
        MsgBox("Debe seleccionar un cliente!!!", Estilo::Pregunta, "Aviso al operador!!!");
        return ResultadoAnulacion::NadaHecho;
    }
    if (MsgBox("Esta seguro que desea anular el gasto " + k.left(16) + kCrLf + fila.concepto + kCrLf +
                   "Importe: " + fila.importe,
               Estilo::SiNo | Estilo::Pregunta, "Atencion") != Respuesta::Si)
        return ResultadoAnulacion::NadaHecho;

    return Borrar(c, {BorrarRenglones(v), BorrarVinculosRuta(v)}, v, QString::fromUtf8("El gasto NO se anuló."),
                  QString());
}

QString SqlZonasReparto() { return "select zona from ma_cuentasadic group by zona"; }

int MoverComprobantesAZona(ConexionDatos& c, const QString& zona, const QStringList& comprobantes) {
    if (zona.trimmed().isEmpty()) return 0;
    QList<ComprobanteRuta> vouchers;
    for (const QString& texto : comprobantes) {
        const ComprobanteRuta v = ComprobanteRuta::DesdeTexto(texto);
        if (v.Valido()) vouchers << v;
    }
    if (RehusadaSinDesenlace(c, "Atencion")) return -1;
    int cambiados = 0;
    QList<Sentencia> cambios;
    for (const ComprobanteRuta& v : vouchers)
        cambios << Sentencia("UPDATE V_MV_CPTE SET IDPALM = ? WHERE IDCOMPROBANTE = ? AND TC = ?",
                             {zona, v.IdComprobante(), v.tc});
    EsperaUnica espera(c);
    try {
        c.ReintentarSiOcupada([&] {
            cambiados = 0;
            Transaccion t(c);
            for (const Sentencia& s : cambios) cambiados += c.Ejecutar(s);
            t.Confirmar();
        });
    } catch (const std::exception& e) {
        const ErrorApp error = ErrorDeExcepcion(e);
        c.LimpiarErrores();
        // Moved when every voucher names the zone (their rows locked: a
        // transaction of the lost link still holding them has ended).
        int enLaZona = 0;
        const DesenlaceEscritura d = DesenlaceDeLaEscritura(c, error, [&] {
            enLaZona = 0;
            for (const ComprobanteRuta& v : vouchers) {
                auto rs = c.AbrirRecordset("SELECT IDPALM FROM V_MV_CPTE WHERE IDCOMPROBANTE = ? AND TC = ?" +
                                               c.SqlBloqueo(),
                                           {v.IdComprobante(), v.tc});
                for (; !rs->Fin(); rs->Siguiente())
                    if (rs->Texto("IDPALM").trimmed() != zona.trimmed()) return false;
                ++enLaZona;
            }
            return true;
        });
        c.LimpiarErrores();
        // A move not done (or not known) leaves no error row, as a deletion:
        // the documents stay checked and the operator is told.
        const QString que = "el cambio de zona de los comprobantes marcados";
        if (d == DesenlaceEscritura::Fallo && FinDeEspera(error) != FinEspera::Ninguno) {
            MsgBox(TextoEsperaDetenida(QString::fromUtf8("Los comprobantes marcados NO se movieron a la zona %1.")
                                           .arg(zona.trimmed()),
                                       error,
                                       QString::fromUtf8("Siguen marcados: vuelva a moverlos cuando la otra estación "
                                                         "termine.")),
                   Estilo::Exclamacion, QCoreApplication::applicationName());
            return -1;
        }
        if (d == DesenlaceEscritura::Fallo) {
            MsgBox(error.descripcion, Estilo::SoloAceptar, QCoreApplication::applicationName());
            return -1;
        }
        if (d != DesenlaceEscritura::Grabado) {
            MsgBox(TextoDesenlace(d, que), Estilo::Critico, "Atencion");
            return -1;
        }
        cambiados = enLaZona;
    }
    // Both boxes carry the program's own title.
    MsgBox("Proceso Finalizado", Estilo::SoloAceptar, QCoreApplication::applicationName());
    return cambiados;
}

namespace {

// The route of that date as its MV_VIAJES row stands; a query that fails
// reads as a missing row (the finish then meets the same and says so).
SqlRuta::EstadoViaje EstadoDeRuta(ConexionDatos& c, const QString& fechaRuta) {
    const QDate fecha = FechaDeRuta(fechaRuta);
    if (!fecha.isValid()) return {};
    try {
        return SqlRuta::LeerViaje(c, fecha.toString("dd/MM/yyyy"));
    } catch (const std::exception&) {
        c.LimpiarErrores();
        return {};
    }
}

} // namespace

bool FinalizarReparto(ConexionDatos& c, const QString& fechaRuta, const std::function<bool()>& grabar,
                      bool* noConfirmado) {
    if (noConfirmado) *noConfirmado = false;
    if (RehusadaSinDesenlace(c, "Atencion")) return false;
    // A finished route is not finished again, nor saved into: "finished"
    // said once more would tell the operator something was done.
    const SqlRuta::EstadoViaje antes = EstadoDeRuta(c, fechaRuta);
    // A finishing date that cannot be read is neither open nor missing: told,
    // and nothing saved or finished over it.
    if (!antes.ilegible.isEmpty()) {
        MsgBox("ERROR AL FINALIZAR EL REPARTO" + kCrLf +
                   QString::fromUtf8("No se puede leer el reparto del %1: %2. No se grabó ni se finalizó nada.")
                       .arg(FechaDeRuta(fechaRuta).toString("dd/MM/yyyy"), antes.ilegible),
               Estilo::Critico, "ATENCION");
        return false;
    }
    if (antes.finalizada.isValid()) {
        MsgBox(QString::fromUtf8("EL REPARTO YA ESTABA FINALIZADO") + kCrLf +
                   QString::fromUtf8("El reparto del %1 se finalizó antes: no se grabó ni se finalizó nada.")
                       .arg(FechaDeRuta(fechaRuta).toString("dd/MM/yyyy")),
               Estilo::Critico, "ATENCION");
        return false;
    }
    if (MsgBox(QString::fromUtf8("Este proceso Finaliza el reparto, ya no será posible modificarlo") + kCrLf +
                   "Desea finalizar el reparto?",
               Estilo::SiNo | Estilo::Pregunta, "Atencion") != Respuesta::Si) {
        if (noConfirmado) *noConfirmado = true;
        return false;
    }
    // The save, the reload after it and the finish share one bound; a wait
    // stopped by Cancel or the bound stops the finish too, and the box of
    // that stop, whichever step shows it, says first that the route was not
    // finished.
    EsperaUnica espera(c);
    SiSeDetiene siSeDetiene(QString::fromUtf8("El reparto NO se finalizó."));
    // The route is finished only over a clean save: a save that left
    // collections unsaved keeps the route open.
    if (grabar && !grabar()) return false;
    if (c.EsperaDetenida()) return false;
    // The save's own reading of the route may have left a write unknown.
    if (RehusadaSinDesenlace(c, "Atencion")) return false;
    const QDate fecha = FechaDeRuta(fechaRuta);
    bool ok = fecha.isValid();
    QString motivo;
    if (ok) {
        // No route row changed is no route finished; one another station
        // finished meanwhile is not finished twice.
        const Sentencia finalizar("UPDATE MV_VIAJES SET FECHA_FINALIZACION = ? WHERE IDCOMPROBANTE = ? AND "
                                  "FECHA_FINALIZACION IS NULL",
                                  {fecha, fecha.toString("dd/MM/yyyy")});
        try {
            c.ReintentarSiOcupada([&] {
                Transaccion t(c);
                ok = c.Ejecutar(finalizar) > 0;
                if (ok) t.Confirmar();
                else if (const SqlRuta::EstadoViaje e = EstadoDeRuta(c, fechaRuta); e.finalizada.isValid())
                    motivo = QString::fromUtf8("Otra estación ya lo había finalizado.");
                else if (!e.ilegible.isEmpty())
                    motivo = QString::fromUtf8("No se puede leer el reparto del %1: %2.")
                                 .arg(fecha.toString("dd/MM/yyyy"), e.ilegible);
                else motivo = "No existe el reparto del " + fecha.toString("dd/MM/yyyy") + ".";
            });
        } catch (const std::exception& e) {
            ok = false;
            const ErrorApp error = ErrorDeExcepcion(e);
            c.LimpiarErrores();
            if (FinDeEspera(error) != FinEspera::Ninguno) {
                MsgBox(TextoEsperaDetenida(QString(), error,
                                           QString::fromUtf8("La grabación de las cobranzas terminó y la ruta se "
                                                             "volvió a leer; vuelva a finalizar el reparto cuando "
                                                             "la otra estación termine.")),
                       Estilo::Exclamacion, "ATENCION");
                return false;
            }
            const DesenlaceEscritura d = DesenlaceDeLaEscritura(c, error, [&] {
                // The route's row locked: a transaction of the lost link that
                // still holds it has ended.
                return FechaDeVariant(c.Escalar("SELECT FECHA_FINALIZACION FROM MV_VIAJES WHERE IDCOMPROBANTE = ?" +
                                                    c.SqlBloqueo(),
                                                {fecha.toString("dd/MM/yyyy")})) == fecha;
            });
            ok = d == DesenlaceEscritura::Grabado;
            const QString que = QString::fromUtf8("la finalización del reparto");
            motivo = d == DesenlaceEscritura::Fallo ? error.descripcion : TextoDesenlace(d, que);
            if (d == DesenlaceEscritura::Incierto) {
                c.LimpiarErrores();
                MsgBox(motivo, Estilo::Critico, "ATENCION");
                return false;
            }
        }
        c.LimpiarErrores();
    }
    MsgBox(ok ? QString("EL REPARTO HA SIDO FINALIZADO")
              : "ERROR AL FINALIZAR EL REPARTO" + (motivo.isEmpty() ? QString() : kCrLf + motivo),
           Estilo::Critico, "ATENCION");
    return ok;
}
