/*
 * Stores look-up masks as fixed-size records in one file and finds them again by table name.
 * Registro and DesdeRegistro turn a mask into bytes and back; a search loads the records through
 * the latter into a cache guarded by a mutex, then compares cleaned table names. Writers drop that
 * cache first and hand the complete new contents to Guardar, so adding one record rewrites the
 * file. The last two functions supply the default masks and those of two views.
 */
#include "mascaras_consultas.h"

#include "anchos_consulta.h"
#include "carpetas.h"
#include "lib_clscons3.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <mutex>
#include <QStringDecoder>
#include <QStringEncoder>
#include <stdexcept>

namespace {

// Field widths in bytes: 100 + 100 + 500 + 500 = 1200, and the CR LF brings the record to
// LargoMascaraConsulta.
constexpr int kTitulo = 100, kTabla = 100, kCampos = 500, kFiltro = 500;

// Gives exactly ancho bytes whatever the text, since the fields after it are found by offset.
// "ARTICULOS" in a field of 100 becomes 9 bytes and 91 blanks; a longer text is cut. Latin-1
// stands in when the codec is not available.
QByteArray Campo(const QString& texto, int ancho) {
    QStringEncoder enc("windows-1252");
    QByteArray b = enc.isValid() ? QByteArray(enc(texto)) : texto.toLatin1();
    if (b.size() > ancho) b.truncate(ancho);
    return b + QByteArray(ancho - b.size(), ' ');
}

QString Texto(const QByteArray& b) {
    QStringDecoder dec("windows-1252");
    return dec.isValid() ? QString(dec(b)) : QString::fromLatin1(b);
}

// Byte 0xFF decodes to U+00FF, which is why that character is removed. The removal comes before
// the trim, so blanks that stood before the padding go too.
QString SinRelleno(const QString& s) {
    QString r = s;
    r.remove(QChar(0)).remove(QChar(0xFF));
    return r.trimmed();
}

[[noreturn]] void Falla(const QString& que, const QString& ruta, const QString& detalle) {
    throw std::runtime_error((que + " " + ruta + ": " + detalle).toStdString());
}

// The file's own (English) words go to the log; the error says why in Spanish.
[[noreturn]] void Falla(const QString& que, const QFileDevice& f, Carpetas::Uso uso) {
    throw std::runtime_error(Carpetas::FalloDeArchivo(que + " " + f.fileName(), f, uso, "MascarasConsultas").toStdString());
}

// The whole file written, or the old one kept and the reason thrown.
void Guardar(const QString& ruta, const QByteArray& datos, const QString& que) {
    QString dicho;
    if (!Carpetas::GuardarArchivo(ruta, datos, que + " " + ruta, "MascarasConsultas", &dicho))
        throw std::runtime_error(dicho.toStdString());
}

} // namespace

QByteArray MascaraConsulta::Registro() const {
    QByteArray r;
    r.reserve(LargoMascaraConsulta);
    r += Campo(Titulo, kTitulo);
    r += Campo(Tabla, kTabla);
    r += Campo(Campos, kCampos);
    r += Campo(Filtro, kFiltro);
    r += "\r\n";
    return r;
}

// The texts keep their padding, so compare through TablaLimpia. A short record is accepted: mid()
// past the end gives an empty field.
MascaraConsulta MascaraConsulta::DesdeRegistro(const QByteArray& b) {
    MascaraConsulta m;
    m.Titulo = Texto(b.mid(0, kTitulo));
    m.Tabla = Texto(b.mid(kTitulo, kTabla));
    m.Campos = Texto(b.mid(kTitulo + kTabla, kCampos));
    m.Filtro = Texto(b.mid(kTitulo + kTabla + kCampos, kFiltro));
    return m;
}

QString MascaraConsulta::TablaLimpia() const { return SinRelleno(Tabla); }
QString MascaraConsulta::FiltroLimpio() const { return SinRelleno(Filtro); }

namespace MascarasConsultas {

namespace {

// Every look-up opening searches the mask file: its records are read once
// and kept while the file keeps its size and time (written here or outside).
struct CacheMascaras {
    QString ruta;
    QDateTime modificado;
    // No file has size -1, so an empty cache cannot pass for a loaded one.
    qint64 tamano = -1;
    QList<MascaraConsulta> registros;
};
std::mutex mutexCache;
CacheMascaras cache;

void OlvidarCache() {
    std::lock_guard<std::mutex> l(mutexCache);
    cache = CacheMascaras();
}

} // namespace

std::optional<MascaraConsulta> Buscar(const QString& ruta, const QString& tabla) {
    return BuscarPrimera(ruta, {tabla});
}

std::optional<MascaraConsulta> BuscarPrimera(const QString& ruta, const QStringList& tablas) {
    const QFileInfo info(ruta);
    // A missing file means no mask, not an error.
    if (!info.exists()) return std::nullopt;
    QStringList buscadas;
    for (const QString& t : tablas) buscadas << t.trimmed();
    // Held until the return, because the loop below walks the shared list while another thread
    // could replace it.
    std::lock_guard<std::mutex> l(mutexCache);
    if (cache.ruta != ruta || cache.modificado != info.lastModified() || cache.tamano != info.size()) {
        // Emptied before the open, so a failed read does not leave the old records behind.
        cache = CacheMascaras();
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) Falla("No se puede leer", f, Carpetas::Uso::Leer);
        // Size and time are those seen before reading: if the file changes meanwhile, the next
        // search finds a different key and loads it again.
        CacheMascaras leido{ruta, info.lastModified(), info.size(), {}};
        for (;;) {
            const QByteArray b = f.read(LargoMascaraConsulta);
            // A tail under 200 bytes lacks a whole Tabla and is ignored. From 200 to 1201 bytes it
            // still counts as a last record, with Campos or Filtro cut or empty.
            if (b.size() < kTitulo + kTabla) break;
            leido.registros << MascaraConsulta::DesdeRegistro(b);
            if (b.size() < LargoMascaraConsulta) break;
        }
        cache = std::move(leido);
    }
    // File order decides, not the order of the names. With two records for one table the earlier
    // wins, so appending does not override an existing mask.
    for (const MascaraConsulta& m : cache.registros)
        if (buscadas.contains(m.TablaLimpia(), Qt::CaseInsensitive)) return m;
    return std::nullopt;
}

void Agregar(const QString& ruta, const MascaraConsulta& m) {
    OlvidarCache();
    // A file not there yet is created with this one record, as an append would.
    QByteArray antes;
    if (QFileInfo::exists(ruta)) {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) Falla("No se puede leer", f, Carpetas::Uso::Leer);
        antes = f.readAll();
        // readAll hands back what it got before an error; writing that out again would lose the
        // remaining records.
        if (f.error() != QFileDevice::NoError) Falla("No se puede leer", f, Carpetas::Uso::Leer);
    }
    // Whole records plus one: 2404 bytes give number 3, and so do 2500, whose 96 extra bytes are
    // left out below.
    const qint64 numero = antes.size() / LargoMascaraConsulta + 1;
    if (numero > 32767) Falla("No se puede escribir", ruta, "el archivo no admite mas registros");
    // A stray partial record beyond the new one is dropped with the rest; the
    // whole file is written anew, so a full disk leaves the old one.
    Guardar(ruta, antes.left((numero - 1) * LargoMascaraConsulta) + m.Registro(), "No se puede escribir");
}

QList<MascaraConsulta> PorDefecto() {
    return {
        {"ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|", ""},
        {"CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|", ""},
        {"PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|", ""},
        {"CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|", ""},
        {"VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|", ""},
        {"TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|", ""},
        {"MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|", ""},
        {"CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|", ""},
        {"TAREAS", "V_TA_Tareas", "|Descripcion|IdTarea|", ""},
        {"UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|", ""},
        {"DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|", ""},
    };
}

// Replaces whatever the file held, in one write of all the default records.
void Crear(const QString& ruta) {
    OlvidarCache();
    QByteArray datos;
    for (const MascaraConsulta& m : PorDefecto()) datos += m.Registro();
    // A file the disk cut short would be read as fewer masks.
    Guardar(ruta, datos, "No se puede crear");
}

} // namespace MascarasConsultas

void CreaMascarasConsultas() {
    const QString ruta = gConsulta().gRutaMascaraConsultas;
    if (QFileInfo::exists(ruta)) {
        // An existing file keeps its records and gets the defaults after them, one rewrite per
        // mask; a failure midway leaves those already added.
        for (const MascaraConsulta& m : MascarasConsultas::PorDefecto()) MascarasConsultas::Agregar(ruta, m);
    } else {
        MascarasConsultas::Crear(ruta);
    }
}

void MascaraConsultaTropa(const QString& tabla) {
    MascaraConsulta m;
    QString anchos;
    const QString t = tabla.trimmed();
    if (t.compare("v_mv_tropa", Qt::CaseInsensitive) == 0) {
        m = {"TROPA", tabla, "|FechaDte|Dte|IdTropa|Patente|Chofer|NroGuia|CuitVendedor|", ""};
        // One width per field of the mask above: seven here, nine in the other branch. Keep both
        // lists the same length when changing a field.
        anchos = "1529.188|1575.081|1139.384|1304.258|3058.377|2908.234|1933.724|";
    } else if (t.compare("V_MV_TROPA_STOCK", Qt::CaseInsensitive) == 0) {
        m = {"TROPA_STOCK", tabla, "|idTropa|categoria|secuencia|lado|kg|comprador|fecha|idPlanilla|id|", ""};
        anchos = "1354.115|1079.327|1004.539|659.4944|1603.976|1575.081|1679.898|419.8328|419.8328|";
    } else {
        return;
    }
    // The widths are saved only after the mask went in, as a throw from Agregar skips them.
    try {
        MascarasConsultas::Agregar(gConsulta().gRutaMascaraConsultas, m);
        GrabaAnchosConsulta(tabla, anchos);
    } catch (const std::exception&) {
    }
}
