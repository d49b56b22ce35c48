#include "scripts_bd.h"

#include "auditoria.h"
#include "configuracion.h"
#include "dialogos.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "util_general.h"

#include <cmath>

QString TextoScript(const Sentencias& sentencias) {
    QString unidas;
    for (const Sentencia& s : sentencias)
        if (!s.Vacia()) unidas += "\r" + s.TextoParaRegistro();
    return "BEGIN TRANSACTION \r\r" + unidas + "\r";
}

QString TextoUnidad(const Sentencias& enviadas) {
    QString texto;
    for (const Sentencia& s : enviadas)
        if (!s.Vacia()) texto += s.TextoParaRegistro() + "\r";
    return texto;
}

void AvisaFalloScript(const ErrorApp& primero, const QString& textoError) {
    // A wait stopped by Cancel or its bound is told in words, not by a number.
    if (FinDeEspera(primero) != FinEspera::Ninguno)
        MsgBox(TextoEsperaDetenida(QString::fromUtf8("Lo que se estaba grabando NO se guardó."), primero),
               Estilo::Exclamacion | Estilo::SoloAceptar, "Aviso al Operador!");
    else if (!textoError.trimmed().isEmpty())
        MsgBox(textoError, Estilo::Critico | Estilo::SoloAceptar, "Aviso al Operador!");
}

void GActualizarDatoScript(const Sentencias& sentencias, bool& error, int& nativo, bool toleraDuplicado,
                           bool toleraForanea, QString& script, QString& mensaje, bool mostrarMensaje,
                           ConexionDatos& c) {
    error = false;
    bool hay = false;
    for (const Sentencia& s : sentencias) hay |= !s.Vacia();
    if (!hay) return;

    script = TextoScript(sentencias);
    c.LimpiarErrores();
    QList<ErrorApp> errores;
    try {
        // Inside a command (EsperaUnica) another station's lock is waited for
        // with the banner and its Cancel, each try rolled back before it
        // waits. The BEGIN travels with the first statement (on a server, in
        // its round trip), the unit's own lock bound between them when the
        // session has none; the COMMIT goes alone, so that a link lost before
        // it is mended and the unit sent again, never one that may be done.
        c.ReintentarSiOcupada([&] {
            Transaccion t(c, true);
            if (const QString tope = c.SqlTopeDeEspera(); !tope.isEmpty()) c.Encolar(Sentencia(tope));
            for (const Sentencia& s : sentencias)
                if (!s.Vacia()) c.Ejecutar(s);
            t.Confirmar();
        });
    } catch (const std::exception& e) {
        error = true;
        errores = c.Errores();
        // A failure the driver did not list still counts as one.
        if (errores.isEmpty()) errores << ErrorDeExcepcion(e);
    }
    QString textoError;
    if (error) {
        nativo = errores[0].numero;
        const int hasta = errores.size() == 1 ? 1 : int(errores.size()) - 1;
        for (int i = 0; i < hasta; ++i)
            textoError += QString::number(errores[i].numero) + " : " + errores[i].descripcion + "\r\n";
        mensaje = textoError;
        if ((toleraDuplicado && nativo == ErrorNativo::ClaveDuplicada) ||
            (toleraForanea && nativo == ErrorNativo::ClaveForanea)) {
            mensaje = errores[0].descripcion;
            textoError.clear();
        }
        c.LimpiarErrores();
    }
    if (error) {
        QString proceso = NombrePrograma();
        GrabaErrorAux(script, proceso, nativo, textoError, c);
        if (mostrarMensaje) AvisaFalloScript(errores[0], textoError);
    } else {
        nativo = 0;
    }
}

void GActualizarDatoScript(const Sentencias& sentencias, bool& error, int& nativo, bool toleraDuplicado,
                           bool toleraForanea, QString& script, QString& mensaje, bool mostrarMensaje) {
    GActualizarDatoScript(sentencias, error, nativo, toleraDuplicado, toleraForanea, script, mensaje,
                          mostrarMensaje, gConexion());
}

int ErrorActualizarDatos(const ErrorApp& error, const QString& campo, ConexionDatos& c) {
    const QString dosLineas = "\r\n\r\n";
    const QString conversion = "Verifique las siguientes opciones: " + dosLineas +
                               "1) Ha ingresado letras donde debe ingresar numeros" + dosLineas +
                               "2) Debe ingresar una fecha y el formato es incorrecto" + dosLineas +
                               "En el campo: " + campo;
    const int estilo = Estilo::Critico | Estilo::SoloAceptar;
    if (error.numero == 3421) {
        MsgBox(conversion, estilo, "Error en conversion de datos");
        return 0;
    }
    // The connection's first error, else the error itself (one raised
    // inside a transaction that was rolled back before it is explained).
    {
        const ErrorApp primero = c.Errores().isEmpty() ? error : c.Errores()[0];
        const QString descripcion =
            "Descripcion del Error: " + QString::number(primero.numero) + " - " + primero.descripcion;
        switch (primero.numero) {
        case ErrorNativo::Conversion:
            MsgBox(conversion, estilo, "Error en conversion de datos ");
            c.LimpiarErrores();
            return 0;
        case ErrorNativo::NuloNoPermitido:
            MsgBox(descripcion, estilo, "Error en conversion de datos - NULOS NO PERMITIDO");
            c.LimpiarErrores();
            return 0;
        case ErrorNativo::ClaveDuplicada:
            MsgBox(descripcion + dosLineas +
                       "La grabacion se ha cancelado... Cambie el campo principal e intente grabar nuevamente",
                   estilo, "Clave Duplicada");
            c.LimpiarErrores();
            return 0;
        default: break;
        }
    }
    const int r = MuestraError(error, 18, "Actualizar Datos");
    return (r == 3 || r == 4 || r == 5) ? r : 0;
}

bool BuscaRegistro(const QString& tabla, const QString& valorClave, const QString& campoClave,
                   std::unique_ptr<Recordset>* rs, int tipoClave, const QString& condicion, bool soloLectura,
                   const QVariantList& valoresCondicion) {
    ConexionDatos& c = gConexion();
    for (;;) {
        try {
            if (!condicion.trimmed().isEmpty() || tipoClave == TipoClave::Texto) {
                // A condition gets its WHERE unless it holds " WHERE " itself.
                QString donde = condicion;
                if (!donde.trimmed().isEmpty() && !donde.contains(" WHERE ", Qt::CaseInsensitive))
                    donde = " WHERE " + donde;
                // Read-only False: the same statement, opened updatable for the caller.
                return c.BuscarRegistro(tabla, valorClave, campoClave, rs, donde, valoresCondicion,
                                        soloLectura || !rs ? Cursor::Adelante : Cursor::Dinamico);
            }
            if (!ConexionDatos::NombreValido(tabla) || !ConexionDatos::NombreValido(campoClave))
                throw ErrorBaseDatos(ErrorApp{ErrorNativo::Otro, "Nombre de objeto no valido", "BuscaRegistro"});
            c.ExigirColumna(tabla, campoClave);
            QVariant clave;
            if (tipoClave == TipoClave::Fecha) {
                clave = FechaHoraDeVariant(valorClave.trimmed());
            } else if (tipoClave == TipoClave::Entero || tipoClave == TipoClave::Simple ||
                       tipoClave == TipoClave::Doble) {
                // The number the key text starts with ("12 bis" is 12), as the family reads one.
                const double n = ValorNumerico(valorClave);
                if (n == std::trunc(n) && std::abs(n) < 9e15) clave = qlonglong(n);
                else clave = n;
            } else {
                clave = valorClave;
            }
            auto r = c.AbrirRecordset("SELECT * FROM " + tabla + " WHERE " + campoClave + " = ?", {clave},
                                      soloLectura ? Cursor::Adelante : Cursor::Dinamico);
            const bool hallado = !r->Fin();
            if (rs) *rs = std::move(r);
            return hallado;
        } catch (const std::exception& e) {
            const int resp = Dialogos().Mensaje(ErrorDeExcepcion(e).descripcion,
                                                Estilo::AbortarReintentarIgnorar | Estilo::Critico,
                                                "Aviso al Operador");
            if (resp != Respuesta::Reintentar) return false;
        }
    }
}

bool ExisteProcedimiento(const QString& nombre) { return gConexion().ExisteProcedimiento(nombre); }

int ObtienePeriodo(const QDate& fecha) {
    auto rs = gConexion().AbrirRecordset(
        "SELECT Periodo FROM MV_EJERCICIOS WHERE \"FECHA DESDE\" <= ? AND \"FECHA HASTA\" >= ?", {fecha, fecha});
    if (rs->Fin()) return 1;
    return int(std::nearbyint(rs->Valor(0).toDouble())); // halves to even, as the period is read
}

QDateTime FechaServidor() {
    const QDateTime pc = QDateTime::currentDateTime();
    QDateTime r;
    ConexionDatos& c = gConexion();
    if (c.Conectado()) {
        try {
            auto rs = c.AbrirRecordset("SELECT " + c.SqlAhora() + " AS fecha");
            if (!rs->Fin()) r = FechaHoraDeVariant(rs->Valor(0));
        } catch (const std::exception&) {
            // the PC's clock below
        }
    }
    if (!r.isValid() && c.Conectado() && gSesion().utilizarFechaDia) {
        const QDateTime d = FechaHoraDeVariant(Cfg("FECHAOPERHASTA").trimmed());
        if (d.isValid()) r = d;
    }
    if (!r.isValid()) r = pc;
    const QTime t = r.time();
    return QDateTime(r.date(), QTime(t.hour(), t.minute(), t.second()));
}
