/*
 * Sends one mail by running an external helper program and turning its exit code into a Resultado.
 * Ejecutar checks the helper's path, writes the body file, logs and builds the arguments, then
 * runs the child and waits for it. The same Resultado passes through these steps: the paths set
 * while writing the body feed the argument list, which the run then hands to the process, so the
 * order is fixed.
 */
#include "ayudante_outlook.h"

#include "ajustes.h"
#include "carpetas.h"
#include "envio_aux.h"
#include "puerta_eventos.h"
#include "texto_correo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

namespace AyudanteOutlook {

QString RutaAyudante() { return Ajustes::Valor("AYUDANTE_OUTLOOK", QString()).trimmed(); }

// Builds only a name and creates nothing. The random part, 0 to 1000000, keeps apart two names
// made within the same second.
QString TempFilePath(const QString& prefijo, QString ext) {
    if (!ext.startsWith('.')) ext.prepend('.');
    return EnvioAux::CarpetaTemporal() + prefijo + "_" + QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss") + "_" +
           QString::number(QRandomGenerator::global()->bounded(1000001)) + ext;
}

bool SaveUtf8(const QString& ruta, const QString& texto, QString* dicho) {
    // A body the disk cut short is no body written.
    return Carpetas::GuardarArchivo(ruta, texto.toUtf8(), "No se pudo escribir el cuerpo del correo " + ruta,
                                    "EnviarPorOutlook", dicho);
}

void AppendLogFile(const QString& ruta, const QString& texto) {
    QFile f(ruta);
    // A log that cannot be opened is skipped silently, so logging trouble does not stop a send.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    f.write((QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss") + " | " + texto + "\r\n").toUtf8());
}

// "PAGO De Mayo" becomes "Pago de mayo"; an empty subject stays empty.
QString AsuntoAyudante(const QString& asunto) {
    QString s = asunto.toLower();
    if (!s.isEmpty()) s[0] = s[0].toUpper();
    return s;
}

QStringList Argumentos(const QString& para, const QString& asunto, const QString& rutaCuerpo, const QString& rutaLog,
                       const QString& adjunto) {
    // LineaDeOrden relies on --html being the one option without a value.
    QStringList a{"--to", para, "--subject", asunto.trimmed(), "--body-file", rutaCuerpo, "--log-file", rutaLog, "--html"};
    if (!adjunto.isEmpty()) a << "--attach" << adjunto;
    return a;
}

QString Comillas(const QString& texto) { return '"' + QString(texto).replace('"', "\"\"") + '"'; }

QString LineaDeOrden(const QString& ayudante, const QStringList& argumentos) {
    QString r = Comillas(ayudante) + " ";
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        r += " " + argumentos[i];
        // The increment consumes the value along with its option, so a subject of "--html" is
        // quoted as a value and not taken for the flag.
        if (argumentos[i] != "--html" && i + 1 < argumentos.size()) r += " " + Comillas(argumentos[++i]);
    }
    return r;
}

bool EscribirCuerpo(const Pedido& p, Resultado& r) {
    // A second call with the same Resultado rewrites the same body file and keeps appending to the
    // same log.
    if (r.rutaCuerpo.isEmpty()) {
        r.rutaCuerpo = TempFilePath("orvenix_mail_body", "html");
        r.rutaLog = TempFilePath("orvenix_outlook_send", "log");
    }
    r.dicho.clear();
    // The typed line breaks become <BR> first; only then is stored text
    // isolated, as the mail-client road does: the other way round every
    // break between words would already be a mark and the lines run together.
    return SaveUtf8(r.rutaCuerpo, TextoCorreo::AislarHtml(EnvioAux::TextoAHtml(p.mensaje)), &r.dicho);
}

void Iniciar(const Pedido& p, Resultado& r) {
    AppendLogFile(r.rutaLog, "INICIO - bodyFile=" + r.rutaCuerpo);
    r.argumentos = Argumentos(p.para.trimmed(), AsuntoAyudante(p.asunto), r.rutaCuerpo, r.rutaLog, p.adjunto.trimmed());
    AppendLogFile(r.rutaLog, "CMD=" + LineaDeOrden(p.ayudante, r.argumentos));
}

void Correr(const Pedido& p, Resultado& r) {
    QProcess proceso;
    proceso.setProgram(p.ayudante);
    proceso.setArguments(r.argumentos);
    proceso.start();
    if (!proceso.waitForStarted(10000)) {
        r.estado = Resultado::Estado::NoInicio;
        return;
    }
    QElapsedTimer reloj;
    reloj.start();
    // Kept as bytes until the end, since a read may split a multi-byte UTF-8 character.
    QByteArray salida, errores;
    while (proceso.state() != QProcess::NotRunning) {
        DejarPasarEventos();
        salida += proceso.readAllStandardOutput();
        errores += proceso.readAllStandardError();
        // Waits at most 50 ms per pass, so window events keep being served. Being tested before
        // the clock, a child that ends right at the limit still counts as finished.
        if (proceso.waitForFinished(50)) break;
        if (reloj.elapsed() > p.msEspera) {
            AppendLogFile(r.rutaLog, "TIMEOUT esperando EXE. Se detiene el proceso iniciado.");
            proceso.kill();
            proceso.waitForFinished(5000);
            r.estado = Resultado::Estado::TiempoAgotado;
            r.salida = QString::fromUtf8(salida + proceso.readAllStandardOutput());
            r.errores = QString::fromUtf8(errores + proceso.readAllStandardError());
            return;
        }
    }
    // Picks up what the child wrote between the loop's last read and its end.
    salida += proceso.readAllStandardOutput();
    errores += proceso.readAllStandardError();
    r.salida = QString::fromUtf8(salida);
    r.errores = QString::fromUtf8(errores);
    // A crashed child has no meaningful exit code; -1 makes it a Fallo.
    r.codigoSalida = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
    AppendLogFile(r.rutaLog, "ExitCode=" + QString::number(r.codigoSalida));
    if (!r.salida.isEmpty()) AppendLogFile(r.rutaLog, "STDOUT:\r\n" + r.salida);
    if (!r.errores.isEmpty()) AppendLogFile(r.rutaLog, "STDERR:\r\n" + r.errores);
    r.estado = r.codigoSalida == 0 ? Resultado::Estado::Enviado : Resultado::Estado::Fallo;
    // Only a send is logged as one; a failure the operator lets go is not.
    if (r.estado == Resultado::Estado::Enviado) AppendLogFile(r.rutaLog, "OK - enviado.");
}

Resultado Ejecutar(const Pedido& p) {
    Resultado r;
    // A bare program name is looked up in the current folder, not in PATH.
    const QFileInfo fi(p.ayudante);
    // A file that is there but cannot be run fails at its start (NoInicio).
    if (p.ayudante.isEmpty() || !fi.isFile()) {
        r.estado = Resultado::Estado::NoEncontrado;
        return r;
    }
    if (!EscribirCuerpo(p, r)) {
        r.estado = Resultado::Estado::SinCuerpo;
        return r;
    }
    Iniciar(p, r);
    Correr(p, r);
    return r;
}

} // namespace AyudanteOutlook
