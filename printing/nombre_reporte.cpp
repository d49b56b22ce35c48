/*
 * Chooses the layout file for a voucher and its four copies. NombreReporte runs the choice in
 * NombreReporteEn, which starts from a row of TA_REPORTES or the default layout and then lets the
 * delivery-note and electronic rules replace that result, so the order of the blocks decides who
 * wins. Each candidate goes through VerificaReporte, which warns about missing files and falls
 * back, or straight through ResolverFormulario, which only searches. The result is filled in
 * place, so a choice abandoned half way keeps what was already set.
 */
#include "nombre_reporte.h"

#include "carpetas.h"
#include "conexiondatos.h"
#include "configuracion.h"
#include "dialogos.h"
#include "fechas_operativas.h"
#include "infosistema.h"
#include "motorreportes.h"
#include "recordset.h"
#include "registro_errores.h"
#include "util_general.h"
#include "utilidades.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>

namespace Impresion {

namespace {

// The extensions are tried once each, in this order: "X.json.rpt" becomes "X", but "X.rpt.json"
// becomes "X.rpt".
QString SinExtension(QString n) {
    n = n.trimmed();
    for (const char* ext : {".rpt", ".json"})
        if (n.endsWith(ext, Qt::CaseInsensitive)) n.chop(int(qstrlen(ext)));
    return n;
}

// Compares the names itself, so the case of a file does not matter even on a file system that
// tells cases apart. QDir lists by name, so where both X.json and X.rpt exist the .json one is
// returned.
QString BuscarEnCarpeta(const QString& carpeta, const QString& base) {
    // QDir takes an empty path as the current directory, which must not be searched by accident.
    if (carpeta.isEmpty()) return QString();
    QDir d(carpeta);
    if (!d.exists()) return QString();
    for (const QString& f : d.entryList(QDir::Files)) {
        const QFileInfo fi(f);
        if (fi.completeBaseName().compare(base, Qt::CaseInsensitive) == 0 &&
            (fi.suffix().compare("json", Qt::CaseInsensitive) == 0 || fi.suffix().compare("rpt", Qt::CaseInsensitive) == 0))
            return d.filePath(f);
    }
    return QString();
}

QString BuscarPorNombre(const QString& base) {
    for (const QString& carpeta : {Carpetas::Datos() + "reportes", gReporte().CarpetaReportes, QString(":/formatos")}) {
        const QString r = BuscarEnCarpeta(carpeta, base);
        if (!r.isEmpty()) return r;
    }
    return QString();
}

// TYPE-L -> TYPE, TYPE-L_SINQR -> TYPE_SINQR.
QString SinLetra(const QString& base) {
    // The first group is greedy, so only the last letter goes: "A-B-C" gives "A-B". Two letters
    // after the hyphen, as in "FC-AB", do not match and give an empty text, which callers read as
    // no type to try.
    static const QRegularExpression re(R"(^(.+)-[A-Za-z](_SINQR)?$)", QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(base);
    return m.hasMatch() ? m.captured(1) + m.captured(2) : QString();
}

// Any backslash is enough, and so is a colon in second place: "C:form.rpt" counts as a Windows
// path too.
bool EsRutaWindows(const QString& r) {
    return r.startsWith("\\\\") || (r.size() >= 2 && r[1] == ':') || r.contains('\\');
}

// The separator follows the style of the path: "C:\Forms" gets a backslash and "/srv/forms" a
// slash. An empty folder stays empty instead of turning into the root.
QString CarpetaConBarra(const QString& carpeta) {
    const QString c = carpeta.trimmed();
    if (c.isEmpty()) return c;
    if (EsRutaWindows(c)) return c.endsWith('\\') ? c : c + "\\";
    return c.endsWith('/') ? c : c + "/";
}

// The operator's own layouts, the first folder searched: the warnings name
// files there.
QString CarpetaPropia() { return Carpetas::Datos() + "reportes/"; }

// The text before the first hyphen, "FC" for "FC-A"; without a hyphen it is empty, which callers
// take as no type.
QString TipoDe(const QString& nombre) {
    const int p = int(nombre.indexOf('-'));
    return p >= 0 ? nombre.left(p) : QString();
}

} // namespace

// Works by the form of the name: a built-in path must exist as written, an absolute path is
// searched only in its own folder, and the rest is cut down to a bare name and searched in the
// layout folders. An empty result means not found; nothing is reported here.
QString ResolverFormulario(const QString& archivoDado, bool delTipo) {
    QString archivo = archivoDado.trimmed();
    if (archivo.isEmpty()) return QString();
    if (archivo.startsWith(":/")) return QFileInfo::exists(archivo) ? archivo : QString();
    if (archivo.startsWith('/')) {
        // An absolute path as is; its folder is searched without regard to case.
        if (QFileInfo(archivo).isFile()) return archivo;
        const QFileInfo fi(archivo);
        QString r = BuscarEnCarpeta(fi.absolutePath(), SinExtension(fi.fileName()));
        if (r.isEmpty() && delTipo) {
            const QString sin = SinLetra(SinExtension(fi.fileName()));
            if (!sin.isEmpty()) r = BuscarEnCarpeta(fi.absolutePath(), sin);
        }
        return r;
    }
    // Both separators are cut in turn, so a mixed path such as "C:\Forms/FC-A.rpt" also ends as
    // "FC-A.rpt".
    if (EsRutaWindows(archivo)) archivo = archivo.mid(archivo.lastIndexOf('\\') + 1);
    if (archivo.contains('/')) archivo = archivo.mid(archivo.lastIndexOf('/') + 1);
    const QString base = SinExtension(archivo);
    if (base.isEmpty() || base.contains("..")) return QString();
    QString r = BuscarPorNombre(base);
    // The type is tried only after the full name has failed in all the folders, so a built-in FC-A
    // is taken before the operator's own FC.
    if (r.isEmpty() && delTipo) {
        const QString sin = SinLetra(base);
        if (!sin.isEmpty()) r = BuscarPorNombre(sin);
    }
    return r;
}

// An empty candidate goes through the defaults: the report's name, its type, then the purchases
// layout. A named candidate is only resolved. Either one, if not found, is reported and replaced,
// and the result is never empty.
QString VerificaReporte(ConexionDatos& c, const QString& archivoDado, const QString& nombre, QStringList* avisados,
                        bool delTipo) {
    QString archivo = archivoDado.trimmed();
    QString resuelto;
    if (archivo.isEmpty()) {
        resuelto = ResolverFormulario(nombre);
        if (resuelto.isEmpty()) {
            const QString tipo = TipoDe(nombre);
            // Reaches names SinLetra does not shorten: "FC-AB" has two letters after the hyphen,
            // so its type "FC" is tried here. Types outside two to four characters are not.
            if (!tipo.isEmpty() && tipo.size() >= 2 && tipo.size() <= 4) resuelto = ResolverFormulario(tipo);
        }
        if (resuelto.isEmpty()) {
            // Asks for the full name first and then its type; the first one found under "Compras"
            // ends the search.
            for (const QString& t : {nombre, TipoDe(nombre).isEmpty() ? nombre : TipoDe(nombre)}) {
                // A look-up that fails is skipped: the type is then no purchase.
                QString sistema;
                try {
                    sistema = c.BuscarValor("V_TA_CPTE", t.trimmed(), "SISTEMA", "CODIGO").toString().trimmed();
                } catch (const std::exception&) {
                }
                if (sistema.compare("Compras", Qt::CaseInsensitive) == 0) {
                    archivo = "CpteCompras.RPT";
                    resuelto = ResolverFormulario(archivo);
                    break;
                }
            }
        }
        if (!resuelto.isEmpty()) return resuelto;
        // The default layout looked for, not the bare ".rpt" nothing is called.
        archivo = CarpetaPropia() + (archivo.isEmpty() ? nombre + ".rpt" : archivo);
    } else {
        resuelto = ResolverFormulario(archivo, delTipo);
        if (!resuelto.isEmpty()) return resuelto;
        // A name without its extension is a file of the layouts' folder.
        if (!archivo.endsWith(".rpt", Qt::CaseInsensitive) && !archivo.endsWith(".json", Qt::CaseInsensitive))
            archivo = CarpetaPropia() + archivo + ".rpt";
    }
    // Reported once per file in one choice; the layout named after the report instead.
    if (!avisados || !avisados->contains(archivo, Qt::CaseInsensitive)) {
        // The caller passes the same list to the calls of one choice, which is what keeps a file
        // from being reported twice; without a list the message is shown on each call.
        if (avisados) *avisados << archivo;
        MsgBox("No se encuentra el Archivo " + archivo + " (" + nombre + ")" +
                   " por favor verifique la configuración de Reportes\n Se tomara en su lugar el formulario " +
                   CarpetaPropia() + nombre + ".rpt",
               Estilo::Critico | Estilo::SoloAceptar, "Aviso al Operador");
    }
    // When the default is missing too, the bare "NAME.rpt" is returned, so the caller still has a
    // name to show or to fail on.
    const QString defecto = ResolverFormulario(nombre);
    return defecto.isEmpty() ? nombre + ".rpt" : defecto;
}

namespace {
// Leaves the choice with what it holds, as the operator asked.
struct EleccionAbandonada {};
} // namespace

// Writes into r as it goes, so that what was chosen before an abandoned look-up survives the
// exception.
static void NombreReporteEn(ConexionDatos& c, const QString& nombreDado, const QString& claveEstacion,
                            const QString& idComprobanteDado, EleccionReporte& r) {
    // A failed look-up asks: Retry runs it again, Ignore goes on with the
    // next one, anything else leaves with the files chosen so far.
    auto paso = [](const std::function<void()>& f) {
        // An exception leaves from any depth, including the lambdas below; NombreReporte catches
        // it.
        if (EjecutarPaso("NombreReporte$", f) == Desenlace::Abandonado) throw EleccionAbandonada{};
    };
    QStringList avisados;
    const QString idComprobante = idComprobanteDado.trimmed();
    const QString tipo = TipoDe(nombreDado);

    bool electronico = false;
    QDate fechaCpte;
    if (!tipo.isEmpty()) {
        std::unique_ptr<Recordset> rs;
        paso([&] {
            rs = c.AbrirRecordset("SELECT FECHA_CPTE FROM V_MV_CPTE_ELECTRONICOS WHERE TC = ? AND IDCOMPROBANTE = ?",
                                  {tipo, idComprobante});
        });
        // The recordset is null when the operator ignored the failed look-up; the voucher is then
        // handled as not electronic.
        if (rs && !rs->Vacio()) {
            electronico = true;
            fechaCpte = rs->Fecha("FECHA_CPTE");
        }
    }
    QString nombre = nombreDado.trimmed();
    // "EEFC-E" is searched as "FC-E" from here on, while tipo keeps the "EEFC" taken from the name
    // as given.
    if (Utilidades::EstaEnLista(nombre.toUpper(), {"EEFC-E", "EENC-E", "EEND-E"})) nombre = nombre.mid(2);

    // The rows come in ID order and callers read only the first, so the lowest ID wins among
    // duplicates. The result may be null after an ignored failure.
    auto filaReportes = [&](const QString& n) {
        const Sentencia porNombre = c.SqlIgualSinMayusculas("NOMBRE", n.trimmed());
        std::unique_ptr<Recordset> rs;
        paso([&] {
            rs = c.AbrirRecordset("SELECT * FROM TA_REPORTES WHERE " + porNombre.sql + " ORDER BY ID", porNombre.valores);
        });
        return rs;
    };
    bool primera = false;
    bool hallado = false;
    if (claveEstacion.trimmed().isEmpty()) {
        auto rs = filaReportes(InfoSistema::NombrePC() + "|" + InfoSistema::UsuarioWindows() + "|" + nombre);
        if (rs && !rs->Vacio()) {
            // Remembered for the electronic forms: a workstation's row is kept there when the
            // voucher's point of sale has no business unit.
            primera = hallado = true;
            r.nombre = VerificaReporte(c, rs->Texto("ARCHIVO"), nombre, &avisados);
            const char* cols[] = {"ARCHIVO", "ARCHIVO2", "ARCHIVO3", "ARCHIVO4"};
            // A blank column here goes to VerificaReporte as an empty candidate and takes the
            // default layout, unlike the general row below.
            for (int k = 0; k < 4; ++k) r.copias[k] = VerificaReporte(c, rs->Texto(cols[k]), nombre, &avisados);
        }
    }
    if (!hallado) {
        auto rs = filaReportes(nombre);
        if (rs && !rs->Vacio()) {
            hallado = true;
            r.nombre = VerificaReporte(c, rs->Texto("ARCHIVO"), nombre, &avisados);
            r.copias[0] = r.nombre;
            const char* cols[] = {"ARCHIVO2", "ARCHIVO3", "ARCHIVO4"};
            // A blank copy repeats the one before it: files A, blank, B, blank give the copies A,
            // A, B, B.
            for (int k = 1; k < 4; ++k) {
                const QString a = rs->Texto(cols[k - 1]).trimmed();
                r.copias[k] = a.isEmpty() ? r.copias[k - 1] : VerificaReporte(c, a, nombre, &avisados);
            }
        }
    }
    // This report may have no row under its own name; it then borrows the first row of either of
    // these two.
    if (!hallado && nombre.compare("LiqOpg", Qt::CaseInsensitive) == 0) {
        std::unique_ptr<Recordset> rs;
        paso([&] { rs = c.AbrirRecordset("SELECT * FROM TA_REPORTES WHERE UPPER(NOMBRE) IN ('OPG-X', 'PG-X') ORDER BY ID"); });
        if (rs && !rs->Vacio()) {
            hallado = true;
            r.nombre = VerificaReporte(c, rs->Texto("ARCHIVO"), nombre, &avisados);
            const char* cols[] = {"ARCHIVO", "ARCHIVO2", "ARCHIVO3", "ARCHIVO4"};
            for (int k = 0; k < 4; ++k) r.copias[k] = VerificaReporte(c, rs->Texto(cols[k]), nombre, &avisados);
        }
    }
    if (!hallado) {
        r.nombre = VerificaReporte(c, QString(), nombre, &avisados);
        for (auto& k : r.copias) k = r.nombre;
    }

    // Delivery notes of letter R: the unit's own form.
    if (tipo.trimmed().compare("RM", Qt::CaseInsensitive) == 0 && idComprobante.endsWith('R', Qt::CaseInsensitive)) {
        QString unidad;
        paso([&] {
            unidad = c.Escalar("SELECT UNEGOCIO FROM V_MV_CPTE WHERE TC = 'RM' AND IDCOMPROBANTE = ?", {idComprobante})
                         .toString()
                         .trimmed();
        });
        // Tells a blank path that was read from a look-up that was skipped: the first goes on to
        // the configured folder, the second changes nothing.
        bool leida = false;
        QString ruta;
        if (!unidad.isEmpty())
            paso([&] {
                ruta = c.Escalar("SELECT RUTA_REPORTE FROM V_TA_UNIDADNEGOCIO WHERE CODIGO = ?",
                                 {Utilidades::FormatoCodigo(unidad, 4)})
                           .toString()
                           .trimmed();
                leida = true;
            });
        if (leida) {
            // The unit's own form replaces only the copies and leaves r.nombre as it was; the form
            // from the configured folder replaces both.
            if (!ruta.isEmpty()) {
                const QString f = ResolverFormulario(CarpetaConBarra(ruta) + "RM-R.rpt");
                if (!f.isEmpty())
                    for (auto& k : r.copias) k = f;
            } else {
                const QString carpeta = QString(Cfg("RUTA_FORMULARIOS_EFACTURA")).trimmed();
                if (!carpeta.isEmpty()) {
                    const QString f = ResolverFormulario(CarpetaConBarra(carpeta) + "RM-R.rpt");
                    if (!f.isEmpty()) {
                        r.nombre = f;
                        for (auto& k : r.copias) k = f;
                    }
                }
            }
        }
    }

    // Electronic vouchers: the electronic form, with or without QR by date.
    if (electronico) {
        // The setting that starts with this computer's name comes before the general one; both may
        // be blank.
        auto carpetaConfigurada = [] {
            const QString propia =
                QString(Cfg(InfoSistema::NombrePC().trimmed().toUpper() + "_RUTA_FORMULARIOS_EFACTURA")).trimmed();
            return propia.isEmpty() ? QString(Cfg("RUTA_FORMULARIOS_EFACTURA")).trimmed() : propia;
        };
        // Left blank, it means that no electronic form applies and the files chosen above stay.
        QString carpeta;
        if (idComprobante.isEmpty()) {
            carpeta = carpetaConfigurada();
        } else {
            std::unique_ptr<Recordset> rs;
            // The unit is found by the first four characters of the voucher, both as written and
            // as a number: "0003" matches a PDV stored as "0003" or as "3".
            paso([&] {
                rs = c.AbrirRecordset("SELECT USAEFC, RUTA_REPORTE FROM V_TA_UNIDADNEGOCIO WHERE "
                                      "TRIM(PDV) IN (?, ?) ORDER BY CODIGO",
                                      {idComprobante.left(4).trimmed(),
                                       QString::number(idComprobante.left(4).trimmed().toInt())});
            });
            if (!rs) {
                // The unit could not be read: the files chosen so far stay.
            } else if (rs->Vacio()) {
                if (!primera) carpeta = carpetaConfigurada();
            } else if (rs->Entero("USAEFC") != 0 && !rs->Texto("RUTA_REPORTE").trimmed().isEmpty()) {
                carpeta = rs->Texto("RUTA_REPORTE").trimmed();
            } else {
                carpeta = carpetaConfigurada();
            }
        }
        if (!carpeta.isEmpty()) {
            QString archivo = CarpetaConBarra(carpeta) + "e" + nombre + ".RPT";
            // Read as every date setting; one that is no date is told once in
            // the choice, and the forms with QR are used.
            const QDate inicio = ast::FechaConfigurada(
                "FechaInicioeFacQR",
                "La fecha de inicio de los formularios con QR (FechaInicioeFacQR) \"%1\" no es una fecha: se usan "
                "los formularios con QR. Corríjala en la configuración.",
                "01/03/2021");
            // The start day itself already uses QR: with 01/03/2021, a voucher of 28/02/2021 takes
            // "eFC-A_SINQR.RPT" and one of 01/03/2021 takes "eFC-A.RPT". A voucher without a valid
            // date keeps the QR form.
            if (fechaCpte.isValid() && inicio.isValid() && fechaCpte < inicio)
                archivo.replace(".RPT", "_SINQR.RPT", Qt::CaseInsensitive);
            // The program ships one electronic layout per type (eFC): the
            // name it builds per letter takes its type's.
            r.nombre = VerificaReporte(c, archivo, nombre, &avisados, true);
            // The electronic form serves the document and its copies alike, over whatever the
            // earlier blocks chose.
            for (auto& k : r.copias) k = r.nombre;
        }
    }
}

EleccionReporte NombreReporte(ConexionDatos& c, const QString& nombreDado, const QString& claveEstacion,
                              const QString& idComprobanteDado) {
    EleccionReporte r;
    // Only the operator's decision to leave is caught; other exceptions go on to the caller.
    // Entries not reached stay empty.
    try {
        NombreReporteEn(c, nombreDado, claveEstacion, idComprobanteDado, r);
    } catch (const EleccionAbandonada&) {
    }
    return r;
}

} // namespace Impresion
