/*
 * Turns report layouts and laid-out documents into files, and supplies the temporary paths,
 * folders, style sheet and colour conversions that go with them. ExportarReporte and
 * ExportarArchivo share one routine that checks the report and the format, lays the report out and
 * hands it to EscribirDocumento, which picks the exporter. The two differ in whether a failure
 * opens the Abort, Retry, Ignore box. The style sheet is built as text first and written
 * afterwards, so a second file name can be tried with the same content. Work folders are made
 * level by level, each private to the user.
 */
#include "envio_aux.h"

#include "carpetas.h"
#include "conexiondatos.h"
#include "dialogos.h"
#include "estilo_paginas.h"
#include "exportar_html.h"
#include "exportar_rtf.h"
#include "exportar_xlsx.h"
#include "motor_reportes_qt.h"
#include "pintor.h"
#include "recordset.h"
#include "registro_errores.h"
#include "utilidades.h"

#include <QCoreApplication>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <sys/stat.h>

namespace EnvioAux {

QString CarpetaTemporal() { return Carpetas::TemporalPrivada(); }

QString ArchivoTemporal(const QString& nombre, QString& extension) {
    if (!extension.startsWith('.')) extension.prepend('.');
    // The clock gives the name only when the caller has none: at 14:07:09 it is "140709".
    const QString base = nombre.isEmpty() ? QTime::currentTime().toString("HHmmss") : nombre;
    const QString ruta = CarpetaTemporal() + base + extension;
    if (QFileInfo::exists(ruta)) QFile::remove(ruta);
    return ruta;
}

int TipoDeFormato(const QString& formato) {
    const QString f = formato.trimmed().toUpper();
    if (f == "HTML" || f == "HTM") return FormatoHtml;
    if (f == "RTF") return FormatoRtf;
    if (f == "XLS") return FormatoXls;
    if (f == "PDF") return FormatoPdf;
    if (f == "RPT") return FormatoRpt;
    // No export format has the number 0, so an unknown text that reaches Exportar is refused there
    // with a message.
    return 0;
}

namespace {

// A path from the root or from the program's resources is checked as it stands. Any other name
// loses its extension and is looked for in the report folder, then among the built-in layouts:
// "ventas.rpt" is found as "ventas.json" in either place.
bool ExisteReporte(const QString& reporte, const QString& carpeta) {
    if (reporte.startsWith('/') || reporte.startsWith(":/")) return QFileInfo::exists(reporte);
    QString nombre = reporte;
    if (nombre.endsWith(".rpt", Qt::CaseInsensitive) || nombre.endsWith(".json", Qt::CaseInsensitive))
        nombre = QFileInfo(nombre).completeBaseName();
    return QFileInfo::exists(carpeta + nombre + ".json") || QFileInfo::exists(":/formatos/" + nombre + ".json");
}

// ExportarArchivo's answer to a failure: the box with Abort, Retry and
// Ignore; true when the operator asks to try again.
// The log keeps the answer given, so it is written once the box is answered.
// Every failure is told the one way: the error's number, then its words.
bool Reintentar(const ErrorApp& error, const QString& rutina, int* dada = nullptr) {
    const int respuesta = MsgBox("Ha ocurrido el siguiente error al intentar exportar el Archivo " +
                                     QString::number(error.numero) + " " + error.descripcion,
                                 Estilo::Pregunta | Estilo::AbortarReintentarIgnorar, "ExportarArchivo");
    AnotarError(error, respuesta, rutina);
    if (dada) *dada = respuesta;
    return respuesta == Respuesta::Reintentar;
}

// The refusals for a missing report or an unavailable format show their message whatever `avisar`
// says; `avisar` governs only what happens once the layout has begun.
bool Exportar(const QString& reporte, const QString& destino, int formato, bool avisar) {
    MotorReportesQt motor;
    motor.CarpetaReportes = gReporte().CarpetaReportes;
    if (!ExisteReporte(reporte, motor.CarpetaReportes)) {
        MsgBox(QString::fromUtf8("No se encontró el Reporte: ") + kCrLf + reporte, Estilo::Informacion,
               "Aviso al Operador!!!");
        return false;
    }
    if (formato != FormatoPdf && formato != FormatoHtml && formato != FormatoRtf && formato != FormatoXls) {
        MsgBox("Formato de exportacion no disponible (" + QString::number(formato) + "): solo PDF, HTML, RTF y XLS",
               Estilo::Informacion, "Aviso al Operador!!!");
        return false;
    }
    // Only a Retry after an exception comes round again, and it lays the report out anew. With
    // `avisar`, a file that cannot be written has its own retry inside EscribirDocumentoConAviso,
    // which keeps the layout already made.
    for (;;) {
        try {
            QString nombre = reporte;
            if (nombre.endsWith(".rpt", Qt::CaseInsensitive)) nombre = QFileInfo(nombre).completeBaseName();
            const Reportes::Documento doc = motor.Armar(nombre, {}, {}, {});
            return avisar ? EscribirDocumentoConAviso(doc, destino, formato) : EscribirDocumento(doc, destino, formato);
        } catch (const std::exception& e) {
            const ErrorApp error = ErrorDeExcepcion(e);
            if (!avisar) {
                AnotarError(error, 5, "ExportarReporte");
                return false;
            }
            if (!Reintentar(error, "ExportarArchivo")) return false;
        }
    }
}

} // namespace

bool EscribirDocumento(const Reportes::Documento& doc, const QString& ruta, int formato, QString* fallo) {
    switch (formato) {
    case FormatoPdf: return Reportes::ExportarPdf(doc, ruta, fallo);
    case FormatoHtml: return Reportes::ExportarHtml(doc, ruta, fallo);
    case FormatoRtf: return Reportes::ExportarRtf(doc, ruta, fallo);
    case FormatoXls: return Reportes::ExportarXlsx(doc, ruta, fallo);
    // `fallo` stays untouched for an unknown code, which is why EscribirDocumentoConAviso has
    // words of its own for an empty reason.
    default: return false;
    }
}

bool EscribirDocumentoConAviso(const Reportes::Documento& doc, const QString& ruta, int formato, int* respuesta) {
    QString fallo;
    // Abort and Ignore both end the loop with false; a caller that must tell them apart reads
    // `respuesta`, which is set only when the box was shown.
    while (!EscribirDocumento(doc, ruta, formato, &fallo))
        if (!Reintentar(ErrorApp{ErrorNativo::Otro, fallo.isEmpty() ? "No se pudo escribir " + ruta : fallo,
                                 QCoreApplication::applicationName()},
                        "ExportarArchivo", respuesta))
            return false;
    return true;
}

bool ExportarReporte(const QString& reporte, const QString& destino, int formato) {
    return Exportar(reporte, destino, formato, false);
}
bool ExportarArchivo(const QString& reporte, const QString& destino, int formato) {
    return Exportar(reporte, destino, formato, true);
}

QString ColorHTML(const QString& color, bool* ok) {
    bool bien = false;
    const qlonglong n = color.trimmed().toLongLong(&bien);
    if (ok) *ok = bien;
    if (!bien) return QString();
    // The cast to 32 bits lets a negative number through as its bit pattern: -1 becomes FFFFFFFF,
    // and the last six digits give FFFFFF.
    QString hex = QString::number(static_cast<quint32>(n), 16).toUpper();
    hex = hex.rightJustified(6, '0').right(6);
    // The stored number has red in its lowest byte, so the pairs are taken in reverse: 255 is
    // "0000FF" in hex and comes out as "#FF0000".
    return "#" + hex.mid(4, 2) + hex.mid(2, 2) + hex.left(2);
}

QString TextoEstiloCtrlDiff(ConexionDatos& c) {
    QStringList filas{
        ".TableRow{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
        ".TableRow2{ background: #f0dab9; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
        ".TableRowPar{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
        ".TableRowImpar{ background: white; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
        ".TableNormal{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"};
    // Without the table's rows (no connection, a failed read, a bad colour)
    // the sheet ends at the last line written.
    bool cortada = !c.Conectado();
    if (!cortada) {
        try {
            auto rs = c.AbrirRecordset("SELECT CODIGO, COLOR FROM TA_CLASIFICACIONES");
            for (; !rs->Fin(); rs->Siguiente()) {
                const QString color = rs->Texto("COLOR").trimmed();
                // A classification without a colour gets no class and does not cut the sheet,
                // unlike one whose colour is not a number.
                if (color.isEmpty()) continue;
                bool ok = false;
                const QString html = ColorHTML(color, &ok);
                if (!ok) {
                    cortada = true; // a colour that is not a number ends the writing at its row
                    break;
                }
                filas << ".TableRowClasificacion" + rs->Texto("CODIGO").trimmed() + "{ background: " + html +
                             "; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}";
            }
        } catch (const std::exception& e) {
            AnotarError(ErrorDeExcepcion(e), 5, "CrearEstiloCtrlDiff");
            cortada = true;
        }
    }
    QStringList lineas = EstiloPaginas::Lineas("/* Control de Diferencias: style sheet */", filas);
    // Counting from the first row's place keeps what Lineas put before the rows and the rows
    // themselves, and drops what it put after them. Rows added before a failure stay.
    if (cortada) lineas = lineas.mid(0, lineas.indexOf(filas.first()) + filas.size());
    return lineas.join(kCrLf) + kCrLf;
}

namespace {
bool EscribirLatin1(const QString& ruta, const QString& texto) {
    // A sheet the disk cut short is no sheet written (the reason logged).
    return Carpetas::GuardarArchivo(ruta, texto.toLatin1(), "No se pudo escribir la hoja de estilo " + ruta,
                                    "CrearEstiloCtrlDiff");
}
} // namespace

// The text is built once, before any file is touched, so both names get the same sheet and a
// failed read of the table still writes the fixed rows.
QString CrearEstiloCtrlDiff(ConexionDatos& c, const QString& carpeta) {
    const QString texto = TextoEstiloCtrlDiff(c);
    const QString base = Utilidades::CarpetaConBarra(carpeta);
    QString ruta = base + "Style_CtrlDIFF.css";
    if (EscribirLatin1(ruta, texto)) return ruta;
    ruta = base + "Style_CtrlDIFF_" + QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss") + ".css";
    return EscribirLatin1(ruta, texto) ? ruta : QString();
}

QString TextoAHtml(const QString& texto) {
    QString t = texto;
    // Only the CR is replaced, so a CR LF leaves its LF behind the tag: "a", CR, LF, "b" becomes
    // "a<BR>", LF, "b".
    t.replace(QChar('\r'), "<BR>");
    return "<HTML><BODY>" + t + "</BODY></HTML>";
}

namespace {
// Makes the folder `ruta` (0700) unless it is one already; the system's
// reason in `causa` when it cannot (a file in its place among them).
bool CrearNivel(const QString& ruta, QString* causa) {
    const QByteArray nativa = QFile::encodeName(ruta);
    // Making the folder first and asking about it only on failure leaves no gap in which another
    // process could create it between a check and the call.
    if (::mkdir(nativa.constData(), 0700) == 0) return true;
    // Kept at once, since the stat call below may overwrite errno.
    int numero = errno;
    struct stat st {};
    if (numero == EEXIST) {
        if (::stat(nativa.constData(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
        numero = ENOTDIR;
    }
    if (causa) *causa = ruta + ": " + Carpetas::CausaEnCastellano(numero);
    return false;
}
} // namespace

// mkdir makes one level at a time, so each parent must exist before its child; the first level
// that fails ends the call with its reason in `causa`.
QString CarpetaTrabajoUnica(QString* causa) {
    static int contador = 0;
    const QDateTime ahora = QDateTime::currentDateTime();
    QString base = CarpetaTemporal();
    if (base.endsWith('/')) base.chop(1);
    for (const QString& nivel : {QStringLiteral("E-MAILS"), QStringLiteral("ENVIOS"), ahora.toString("dd-MM-yyyy")}) {
        base += "/" + nivel;
        if (!CrearNivel(base, causa)) return QString();
    }
    base += "/" + ahora.toString("HH.mm.ss");
    for (int intento = 0; intento < 1000; ++intento) {
        // The process id keeps two running programs apart and the counter two calls in the same
        // second: "14.07.09_4321_1", then "14.07.09_4321_2".
        const QString ruta = base + "_" + QString::number(QCoreApplication::applicationPid()) + "_" + QString::number(++contador);
        // CrearNivel accepts a folder that is already there, so an existing one has to be skipped
        // here or two sends could share it.
        if (QFileInfo::exists(ruta)) continue;
        if (!CrearNivel(ruta, causa)) return QString();
        return ruta;
    }
    if (causa) *causa = base + ": " + Carpetas::CausaEnCastellano(EEXIST);
    return QString();
}

} // namespace EnvioAux
