#pragma once
// The drill-down page class: the style sheet "Style_CtrlDIFF.css" every
// drill-down page links to, the page head, the unreconciled-entries list
// and the account level functions.

#include <QDate>
#include <QString>
#include <QStringList>

class ConexionDatos;

namespace desglose {

// The 29 lines of "Style_CtrlDIFF.css", byte for byte.
const QStringList& LineasEstiloCtrlDiff();
inline constexpr const char* kArchivoEstilo = "Style_CtrlDIFF.css";

// The page head as one text without line breaks; ends with "<BODY>" unless
// conFrames. The title is escaped; the date is the "dd-mm-yyyy" stamp.
QString CabeceraCtrlDiff(const QString& titulo, bool conFrames = false, const QDate& fecha = QDate::currentDate());

class clsCtrlDiff_HTM {
public:
    explicit clsCtrlDiff_HTM(ConexionDatos& c) : c_(c) {}

    // Writes the style sheet into the folder (created or replaced); throws on failure.
    void writeStyleCSS(const QString& carpeta) const;
    QString getCabeceraHTML(const QString& titulo, bool conFrames = false) const {
        return CabeceraCtrlDiff(titulo, conFrames, hoy);
    }

    // The list of unreconciled NCPE header lines. Every filter is bound;
    // dates "dd/mm/yyyy" or ISO (anything else is refused through the
    // step handler); an empty `estados` lists every state. An empty upper
    // account bound becomes fifteen nines, written back.
    void writeHTML(const QString& archivo, const QString& titulo, const QString& subtitulo, const QString& fechaDesde,
                   const QString& fechaHasta, const QString& cuentaDesde, QString& cuentaHasta,
                   const QString& nombreLike, const QString& tcOrigen, const QString& sucOrigen,
                   const QString& numeroOrigen, const QString& letraOrigen, const QStringList& estados);

    static QString ObtenerColorNivel(const QString& cuenta);
    static int ObtenerProximaCuenta(const QString& cuenta);
    static int ObtenerAnteriorCuenta(const QString& cuenta);

    // The date the pages print as today (tests fix it).
    QDate hoy = QDate::currentDate();

private:
    ConexionDatos& c_;
};

} // namespace desglose
