#pragma once
// Plain helpers the sending code shares: temporary names, the control style
// sheet, text to HTML, stored colours to HTML, and the export of a report to
// a file. Line breaks are CR LF in every text built here.

#include <QString>

class ConexionDatos;
namespace Reportes {
struct Documento;
}

namespace EnvioAux {

inline const QString kCrLf = QStringLiteral("\r\n");

// Work folder of the sending code: the private per-user temporary folder
// (never the shared one: pages and exports may hold customer data). Ends in "/".
QString CarpetaTemporal();

// A path in that folder: name + extension, or HHMMSS + extension when the name
// is empty; a dot is put in front of the extension (the caller's variable is
// changed in place). An existing file of that path is deleted.
QString ArchivoTemporal(const QString& nombre, QString& extension);

// Export formats as the family numbers them.
constexpr int FormatoRpt = 7;
constexpr int FormatoRtf = 15;
constexpr int FormatoHtml = 22;
constexpr int FormatoXls = 25;
constexpr int FormatoPdf = 31;
// File type of an attachment format text ("PDF", "HTML" ...); 0 when unknown.
int TipoDeFormato(const QString& formato);

// Renders a report layout (a name or a layout file path) to a file: PDF (31),
// HTML (22), RTF (15) and XLS (25, an .xlsx workbook); the report file format
// itself (7) and unknown codes are refused with a message. A report that does
// not exist gives "No se encontró el Reporte: ". ExportarReporte is silent on
// render failures; ExportarArchivo reports them. True when the file was written.
bool ExportarReporte(const QString& reporte, const QString& destino, int formato);
bool ExportarArchivo(const QString& reporte, const QString& destino, int formato);
// Writes a laid-out document in one of those formats; false for any other
// code or a file that cannot be written, told in `fallo` with why.
bool EscribirDocumento(const Reportes::Documento& doc, const QString& ruta, int formato, QString* fallo = nullptr);
// The same, telling a file that cannot be written as ExportarArchivo tells a
// failure ("Ha ocurrido el siguiente error al intentar exportar el Archivo ",
// Abort, Retry, Ignore), with why: Retry writes it again. True when the file
// was written; else the last answer in `respuesta`.
bool EscribirDocumentoConAviso(const Reportes::Documento& doc, const QString& ruta, int formato,
                               int* respuesta = nullptr);

// Writes "Style_CtrlDIFF.css" into the folder (colour rows of
// TA_CLASIFICACIONES included); a file that cannot be replaced is written as
// "Style_CtrlDIFF_yyyymmdd_hhnnss.css". Returns the path written, empty on failure.
QString CrearEstiloCtrlDiff(ConexionDatos& c, const QString& carpeta);
// The sheet's text.
QString TextoEstiloCtrlDiff(ConexionDatos& c);

// "<HTML><BODY>" + text with every CR turned into "<BR>" + "</BODY></HTML>".
QString TextoAHtml(const QString& texto);

// "#RRGGBB" of a colour stored blue-green-red; ok false for a text that is
// not a number.
QString ColorHTML(const QString& color, bool* ok = nullptr);

// The folder of one send's printed documents: temporary folder, "E-MAILS",
// "ENVIOS", the date and the time, plus a counter so two calls never share it.
// Created private (0700); empty when it cannot be made, with the folder and
// the system's reason in `causa`.
QString CarpetaTrabajoUnica(QString* causa = nullptr);

} // namespace EnvioAux
