#include "acceso.h"

#include "ajustes.h"
#include "infosistema.h"
#include "recordset.h"
#include "scripts_bd.h"
#include "sentencias_sql.h"
#include "sesion.h"
#include "utilidades.h"
#include "util_general.h"
#include "valor_guardado.h"
#include "texto_cortado.h"

#include <QDateTime>
#include <QTime>

namespace {

// Editions of sibling programs logged under their main program's name.
struct Alias {
    const char* programa;
    const char* registrado;
};
constexpr Alias kAlias[] = {
    {"VENTASPOS", "VENTAS"},     {"VENTASFISCAL", "VENTAS"},   {"VENTASFISCAL2", "VENTAS"},
    {"PLANILLA2", "PLANILLA"},   {"MAESTROS2", "MAESTROS"},    {"CLIPROV", "CLIPRO"},
};
// The family's utility programs: logged without a task; the backup utility
// is not logged at all.
constexpr const char* kUtilidades[] = {"RESPALDO", "ACTUALIZADOR", "CONFIGURADOR", "ODBC"};
constexpr const char* kRespaldo = "RESPALDO";
constexpr const char* kProgramaMenu = "QT517KD";

QStringList SistemasDelPrograma() {
    if (IgualSinMayusculas(NombrePrograma(), "BRISEL")) return {"BRISEL"};
    return {"QT517KD", "ORVE"};
}

// Upper case as the engines' UPPER() gives it everywhere: ASCII letters only.
QString MayusculasAscii(const QString& s) {
    QString r = s;
    for (QChar& ch : r)
        if (ch >= u'a' && ch <= u'z') ch = QChar(ch.unicode() - 32);
    return r;
}

// The user's row, the name compared without regard to case in C++: SQLite's
// UPPER() (and PostgreSQL's under the C locale) leaves "ñ" and "ú" alone, so
// "ñANDÚ" would not find "Ñandú". The table holds few rows.
std::unique_ptr<Recordset> FilaUsuario(const QString& nombre) {
    const QStringList sistemas = SistemasDelPrograma();
    QString sql = "SELECT * FROM TA_USUARIOS WHERE UPPER(SISTEMA) IN (";
    QVariantList v;
    for (int i = 0; i < sistemas.size(); ++i) {
        sql += i ? ",?" : "?";
        v << sistemas[i];
    }
    auto rs = gConexion().AbrirRecordset(sql + ")", v);
    while (!rs->Fin() && !MismoUsuario(rs->Texto("NOMBRE"), nombre)) rs->Siguiente();
    return rs;
}

// The user's row; when found, the session takes the name as passed and the
// row's administrator flag.
// A name that differs from the row's beyond ASCII case takes the row's
// spelling.
std::unique_ptr<Recordset> TomarUsuario(const QString& nombre) {
    auto rs = FilaUsuario(nombre);
    if (rs->Fin()) return nullptr;
    const QString guardado = rs->Texto("NOMBRE").trimmed();
    gSesion().usuario = MayusculasAscii(nombre.trimmed()) == MayusculasAscii(guardado) ? nombre : guardado;
    // A Null flag (read as an empty text) or any text that is no truth value
    // is a conversion error, which ends the start-up.
    const bool admin = LogicoGuardado(rs->Valor("ADMINISTRADOR"), "ADMINISTRADOR de TA_USUARIOS (" + guardado + ")");
    gSesion().administrador = admin;
    gConexion().Administrador = admin;
    return rs;
}

} // namespace

bool MismoUsuario(const QString& a, const QString& b) {
    return a.trimmed().toCaseFolded() == b.trimmed().toCaseFolded();
}

Sentencia SqlEsUsuario(ConexionDatos& c, const QString& tabla, const QString& columna, const QString& usuario,
                       const QString& expr) {
    const QString e = expr.isEmpty() ? columna : expr;
    if (usuario.trimmed().isEmpty()) return Sentencia("1 = 0");
    // The names are few (users, their tasks): read them and compare here.
    QVariantList grafias;
    auto rs = c.AbrirRecordset("SELECT DISTINCT " + columna + " FROM " + tabla + " WHERE " + columna + " IS NOT NULL");
    for (; !rs->Fin(); rs->Siguiente()) {
        const QString guardado = Utilidades::ValorNoNulo(rs->Valor(0)).trimmed();
        if (MismoUsuario(guardado, usuario) && !grafias.contains(guardado)) grafias << guardado;
    }
    if (grafias.isEmpty()) return Sentencia("1 = 0");
    return Sentencia("TRIM(" + e + ") IN (" + QStringList(grafias.size(), "?").join(", ") + ")", grafias);
}

bool ValidaUsuario(const QString& nombre, const QString& password) {
    const auto rs = TomarUsuario(nombre);
    return rs && Utilidades::ClaveCoincide(password, Utilidades::ValorNoNulo(rs->Valor("PASSWORD")));
}

bool ValidaUsuarioConfiable(const QString& nombre) { return TomarUsuario(nombre) != nullptr; }

bool RegistraAcceso(const QString& formularioPedido, ErrorApp* fallo) {
    Sesion& ses = gSesion();
    ConexionDatos& c = gConexion();
    const QString programa = NombrePrograma();
    QString formulario = formularioPedido.isEmpty() ? programa : formularioPedido;
    if (ses.usuario.isEmpty()) ses.usuario = c.Usuario;

    bool buscarTarea = true;
    bool esAlias = false;
    for (const Alias& a : kAlias) {
        if (IgualSinMayusculas(formulario, a.programa)) {
            formulario = a.registrado;
            esAlias = true;
            break;
        }
    }
    if (!esAlias) {
        if (IgualSinMayusculas(formulario, kRespaldo)) return true;
        for (const char* u : kUtilidades)
            if (IgualSinMayusculas(formulario, u)) buscarTarea = false;
    }

    QString tarea;
    if (buscarTarea) {
        try {
            // The program's tasks, the user's picked here by the login's rule.
            auto rs = c.AbrirRecordset("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave, TA_MENU.Nombre"
                                       " FROM TA_TAREAS INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave"
                                       " WHERE UPPER(TA_MENU.Proceso) LIKE UPPER(?)",
                                       {"%" + formulario + "%"});
            while (!rs->Fin() && !MismoUsuario(rs->Texto("USUARIO"), ses.usuario)) rs->Siguiente();
            if (!rs->Fin() && !ses.usuario.trimmed().isEmpty()) tarea = Utilidades::ValorNoNulo(rs->Valor("Nombre"));
            else if (IgualSinMayusculas(programa, kProgramaMenu)) tarea = "Menu Principal";
            else if (IgualSinMayusculas(c.Usuario, c.BaseDatos) || IgualSinMayusculas(c.Usuario, Ajustes::UsuarioSupervisor())) tarea = programa;
        } catch (const std::exception&) {
            tarea.clear(); // a failed look-up leaves the task empty
        }
    }
    if (IgualSinMayusculas(programa, kProgramaMenu)) return true;

    // The entry time to the minute, as the log has always kept it.
    QDateTime ingreso = QDateTime::currentDateTime();
    ingreso.setTime(QTime(ingreso.time().hour(), ingreso.time().minute()));
    CamposValores lista{
        {"Maquina", {}, CortarTexto(InfoSistema::NombrePC().trimmed().toUpper(), 50)},
        {"Usuario", {}, CortarTexto(ses.usuario.trimmed().toUpper(), 50)},
        {"Formulario", {}, CortarTexto(formulario.trimmed().toUpper(), 100)},
        {"Tarea", {}, CortarTexto(tarea.trimmed().toUpper(), 100)},
        {"Ingreso", {}, ingreso},
        {"NombreUsuario", {}, CortarTexto(ses.usuario, 50)},
    };
    Sentencias sentencias = NuevasSentencias();
    QString condicion;
    ArmaSentencia(lista, sentencias, "Control_Acceso", false, condicion, false);
    bool error = false;
    int nativo = 0;
    QString script, mensaje;
    GActualizarDatoScript(sentencias, error, nativo, false, false, script, mensaje, fallo == nullptr, c);
    if (!error) return true;
    if (!fallo) return false;
    // The script's error lines as its box shows them.
    *fallo = c.EsperaDetenida() ? c.ErrorQueDetuvo() : ErrorApp{nativo, mensaje, "RegistraAcceso"};
    return false;
}

QString NombreServidor(const QString& servidor) {
    QString r = servidor;
    const int barra = r.indexOf(u'/');
    if (barra >= 0) r = r.mid(barra + 1);
    const int dosPuntos = r.indexOf(u':');
    if (dosPuntos >= 0) r = r.left(dosPuntos);
    return r;
}

QString ServidorConexion(const QString& servidor) {
    const int barra = servidor.indexOf(u'/');
    return barra >= 0 ? servidor.mid(barra + 1) : servidor;
}
