#pragma once
// Which layout prints a voucher and each of its copies: the report table
// TA_REPORTES (this workstation's row before the general one), the business
// unit's delivery-note form, the electronic forms with or without QR, and the
// default layout named after the report.
//
// Layout names resolve without regard to case: the per-user data folder
// ("reportes" inside it), the installation's report folder, then the layouts
// built into the program. An absolute POSIX path is used as is; a drive or
// UNC path (C:\..., \\server\...) by its file name. A name TYPE-L (or
// TYPE-L_SINQR) with no layout of its own takes the layout TYPE (TYPE_SINQR)
// where the program names it (the default layout, the electronic forms); a
// file a row of TA_REPORTES names is taken as named, and told when missing.

#include <QString>
#include <QStringList>

class ConexionDatos;

namespace Impresion {

// The layout file a name stands for, or empty when there is none; `delTipo`:
// a name TYPE-L without a layout of its own stands for its type's.
QString ResolverFormulario(const QString& archivo, bool delTipo = true);

struct EleccionReporte {
    QString nombre;      // the document's layout (a resolved path, or the name when missing)
    QString copias[4];   // copies 1 to 4
};

// Chooses the layout files. claveEstacion blank: this workstation's row
// ("PC|USUARIO|NOMBRE") is looked for first. Every missing file is reported
// once per choice and replaced by the layout named after the report. A
// look-up that fails asks (Retry, Ignore: the next look-up, Abort: the
// files chosen so far).
EleccionReporte NombreReporte(ConexionDatos& c, const QString& nombre, const QString& claveEstacion,
                              const QString& idComprobante);

// A candidate turned into a layout that exists (see NombreReporte); `avisados`
// keeps the files already reported in one choice; `delTipo` as for
// ResolverFormulario (an empty candidate always takes its type's default).
QString VerificaReporte(ConexionDatos& c, const QString& archivo, const QString& nombre,
                        QStringList* avisados = nullptr, bool delTipo = false);

} // namespace Impresion
