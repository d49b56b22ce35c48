#include "inicio.h"

#include "acceso.h"
#include "ajustes.h"
#include "archivoini.h"
#include "auditoria.h"
#include "carga_configuracion.h"
#include "carpetas.h"
#include "configuracion.h"
#include "cartel.h"
#include "dialogos.h"
#include "estadisticas.h"
#include "infosistema.h"
#include "motorreportes.h"
#include "registro_errores.h"
#include "scripts_bd.h"
#include "sesion.h"
#include "sesion_parametros.h"
#include "soporte_sesion.h"
#include "token_sesion.h"
#include "utilidades.h"
#include "util_general.h"
#include "texto_cortado.h"

#include <cstdio>
#include <optional>
#include <QFileInfo>

namespace {

std::shared_ptr<DialogoAcceso>& Dialogo() {
    static std::shared_ptr<DialogoAcceso> d;
    return d;
}
PreparacionBase& PrepararBase() {
    static PreparacionBase p;
    return p;
}
PreparacionConsultas& PrepararConsultas() {
    static PreparacionConsultas p;
    return p;
}
// The user, database and server accepted through the launcher's token: the
// viewers' repeat start-ups accept the same session again without a token.
QString& SesionPorToken() {
    static QString u;
    return u;
}
QString ClaveSesion() {
    const ConexionDatos& c = gConexion();
    return gSesion().usuario.trimmed().toUpper() + '\x1f' + c.BaseDatos.trimmed().toUpper() + '\x1f' +
           c.Servidor.trimmed().toUpper();
}

constexpr const char* kRutina = "IniciaAplicacion";

// Ends start-up: says why (on screen unless the operator chose it; always on
// stderr, for whoever started the program from a terminal or a script), logs
// and asks the dialog service to end the process.
bool Terminar(const ErrorApp& e, bool mostrar = true, int estilo = Estilo::Critico) {
    gCartel().CartelCerrar();
    QString linea = e.descripcion;
    linea.replace("\r\n", " ").replace('\n', ' ');
    std::fprintf(stderr, "%s: %s\n", qPrintable(NombrePrograma()), linea.toLocal8Bit().constData());
    std::fflush(stderr);
    int respuesta = 0;
    OlvidarDetencionPorAnotar(); // its line is the one below
    if (mostrar) respuesta = MsgBox(e.descripcion, estilo, "Atencion!");
    AnotarError(e, respuesta, kRutina);
    Dialogos().TerminarPrograma(1);
    return false;
}

ErrorApp ErrorInicio(int numero, const QString& texto) { return ErrorApp{numero, texto, NombrePrograma()}; }

// A start-up that could not go on because of `e`: a wait the operator
// cancelled ends it the way Cancel in the connection dialog does (no box, the
// reason on stderr); its bound run out is told with the warning icon.
bool TerminarPor(const QString& queNoSeHizo, const ErrorApp& e) {
    switch (FinDeEspera(e)) {
    case FinEspera::Cancelada:
        return Terminar(ErrorInicio(e.numero, TextoEsperaDetenida(QString::fromUtf8("Inicio de sesión cancelado por el "
                                                                                 "operador: ") + queNoSeHizo, e)),
                        false);
    case FinEspera::Agotada:
        return Terminar(ErrorInicio(e.numero, TextoEsperaDetenida(QString::fromUtf8("No se abrió la sesión: ") +
                                                                      queNoSeHizo,
                                                                  e, QString::fromUtf8("Vuelva a abrir el programa "
                                                                                       "cuando la otra estación "
                                                                                       "termine."))),
                        true, Estilo::Exclamacion);
    case FinEspera::Ninguno:
        break;
    }
    return Terminar(ErrorInicio(e.numero, QString::fromUtf8("No se abrió la sesión: ") + queNoSeHizo + "\r\n" +
                                              e.descripcion));
}

// Steps 13 to 15: connect with the login that belongs to the database.
bool Conectar(const QString& servidorMostrado) {
    ConexionDatos& c = gConexion();
    c.Usuario = Ajustes::UsuarioBaseDatos(c.BaseDatos);
    c.Clave = Ajustes::ClaveBaseDatos(c.BaseDatos);
    // The link opens with the session's time-out as it stands (the default
    // until the statistics database says otherwise).
    c.FijarTiempoEspera(gSesion().timeOut);
    const QString texto = "No se pudo conectar a la base de datos \"" + c.BaseDatos + "\" del servidor \"" +
                          servidorMostrado + "\".";
    const bool sqlite = EsServidorSQLite(c.Servidor);
    QString motivo;
    // A session's file lives in the data folder: a name that leaves it is
    // refused before anything is opened.
    if (sqlite && !NombreBaseSesionValido(c.BaseDatos, &motivo)) {
        c.Desconectar();
        return Terminar(ErrorInicio(ErrorNativo::Conexion, texto + "\r\n" + motivo));
    }
    if (!ConectarExistente(c)) {
        const QString ruta = sqlite ? RutaBaseSQLite(c.BaseDatos) : QString();
        if (sqlite && !ruta.isEmpty() && !QFileInfo(ruta).exists()) motivo = "No existe el archivo " + ruta + ".";
        else motivo = c.UltimoErrorConexion().trimmed();
        return Terminar(ErrorInicio(ErrorNativo::Conexion, motivo.isEmpty() ? texto : texto + "\r\n" + motivo));
    }
    if (PrepararBase()) {
        try {
            PrepararBase()(c);
        } catch (const std::exception& e) {
            const ErrorApp err = ErrorDeExcepcion(e);
            if (FinDeEspera(err) != FinEspera::Ninguno)
                return TerminarPor("no se actualizó la base de datos \"" + c.BaseDatos + "\".", err);
            return Terminar(ErrorInicio(err.numero, "No se pudo actualizar la base de datos \"" + c.BaseDatos +
                                                        "\": " + err.descripcion));
        }
    }
    ConectaEstadisticas();
    c.FijarTiempoEspera(gSesion().timeOut);
    return true;
}

// Step 16. False when the start-up ended: a query-mask file that cannot be
// created ends it, as any error of the start-up does.
bool AjustesDeSesion(const QString& carpeta) {
    Sesion& s = gSesion();
    ConexionDatos& c = gConexion();
    if (c.BaseDatos.isEmpty()) return true;
    // The report connection text names the login but never its password.
    s.dsnReportes = "DSN=" + c.BaseDatos + "; UID=" + c.Usuario;
    gReporte().CarpetaReportes = carpeta;
    if (PrepararConsultas()) {
        const QString error = PrepararConsultas()(c);
        if (!error.trimmed().isEmpty())
            return Terminar(ErrorInicio(ErrorNativo::Otro, "No se pudo iniciar la sesion: " + error));
    }
    CargaConfiguracion(carpeta);
    return true;
}

enum class Intentos { Aceptado, OtraBase, Cancelado, Agotados };

// Step 19: at most three tries in the connection dialog.
Intentos PedirAcceso(DatosAcceso& elegido) {
    Sesion& s = gSesion();
    ConexionDatos& c = gConexion();
    MsgBox("El usuario o clave en la base de datos es incorrecto!\r\nIntentelo nuevamente", Estilo::Critico,
           "Atencion!");
    for (int intento = 1; intento <= 3; ++intento) {
        DatosAcceso d{c.BaseDatos, c.Servidor, s.usuario, s.password == kMarcaClave ? QString() : s.password};
        if (!Dialogo() || !Dialogo()->Mostrar(d)) return Intentos::Cancelado;
        s.usuario = d.usuario;
        s.password = d.password;
        // A dialog that closed the session's connection does not leave it so.
        if (!c.Conectado() && !ConectarExistente(c)) return Intentos::Cancelado;
        if (!ValidaUsuario(s.usuario, s.password)) {
            MsgBox("Usuario o Clave incorrecta", Estilo::Informacion, "Atencion");
            QString complemento = "0";
            GrabaAccionComprobante("", "", complemento, true, false, false, "Intento de inicio de sesion fallido", "",
                                   false);
            continue;
        }
        elegido = d;
        if (IgualSinMayusculas(d.baseDatos.trimmed(), c.BaseDatos.trimmed()) && IgualSinMayusculas(d.servidor.trimmed(), c.Servidor.trimmed()))
            return Intentos::Aceptado;
        return Intentos::OtraBase;
    }
    return Intentos::Agotados;
}

bool UsuarioAceptado() {
    Sesion& s = gSesion();
    ConexionDatos& c = gConexion();
    if (s.password == kMarcaClave) {
        if (!SesionPorToken().isEmpty() && SesionPorToken() == ClaveSesion())
            return ValidaUsuarioConfiable(s.usuario);
        const QString token = TokenSesion::Recibido();
        if (!token.isEmpty() && TokenSesion::Consumir(c, token, s.usuario, c.BaseDatos, c.Servidor)) {
            if (!ValidaUsuarioConfiable(s.usuario)) return false;
            SesionPorToken() = ClaveSesion();
            return true;
        }
        return false;
    }
    return ValidaUsuario(s.usuario, s.password);
}

void LeerParametros(const QString& texto, QString& servidor, QString& base, QString& usuario, QString& password) {
    Sesion& s = gSesion();
    if (LeerParametroSesion(texto, "@ParametroAdicional", s.parametroAdicional) == ParametroSesion::Ausente)
        s.parametroAdicional.clear();
    if (LeerParametroSesion(texto, "@Menu", s.menu) == ParametroSesion::Ausente) s.menu.clear();
    LeerParametroSesion(texto, "@Server", servidor);
    LeerParametroSesion(texto, "@DbName", base);
    LeerParametroSesion(texto, "@Usuario", usuario);
    if (LeerParametroSesion(texto, "@UsuarioLogeado", s.usuario) == ParametroSesion::Ausente ||
        RecortarBlancos(s.usuario).isEmpty())
        s.usuario = RecortarBlancos(usuario);
    if (LeerParametroSesion(texto, "@Password", password) != ParametroSesion::Ausente)
        s.password = IgualSinMayusculas(password, base) ? kMarcaClave : password;
    // "@Caja=7" closing the line without its ";": the value cannot be taken,
    // and the box keeps the one it held.
    // "@Caja=;" leaves it empty: the first status bar makes it box 1.
    if (LeerParametroSesion(texto, "@Caja", s.caja) == ParametroSesion::Ausente) s.caja = "1";
}

bool Iniciar(bool leerIni, QString& parametros, QString& cadenaConexion) {
    Sesion& s = gSesion();
    ConexionDatos& c = gConexion();
    // The start-up's waits for another station share one bound, and Cancel
    // stops the start-up. Opened before the link, so that on a server it
    // costs no statement: the writes bound their own lock waits.
    EsperaUnica espera(c);
    // The process's own start-up (no session open yet) ends the program when
    // its wait is cancelled; a start-up repeated inside a session (a
    // viewer's) leaves the program running, and its Cancel says the usual.
    std::optional<CancelarEsperaDice> cancelarDice;
    if (!c.Conectado()) cancelarDice.emplace(QString::fromUtf8("Cancelar: se cierra el programa"));
    bool cancelado = false;
    gCartel().CartelInicio("Conectando Base de Datos", 0);
    gCartel().CartelMostrar(cancelado, QVariant("Iniciando Aplicacion"), QVariant(NombrePrograma()),
                            QVariant("Espere por favor"));

    const QString carpeta = Utilidades::CarpetaConBarra(Carpetas::Programa());
    s.archivoAyuda = carpeta + "htmlhelp/orvenixum.chm";
    s.colorLetra = 0;
    s.colorFondo = ColorRGB(255, 255, 255);

    QString texto = parametros.isEmpty() ? LineaComando() : parametros;
    if (RecortarBlancos(texto).isEmpty() && leerIni) texto = ParametrosDesdeIni();

    s.pcUsuario = InfoSistema::NombrePC().toUpper() + "|" + InfoSistema::UsuarioWindows().toUpper();
    if (CaracteresDe(s.pcUsuario.trimmed()) > 50) s.pcUsuario = CortarTexto(s.pcUsuario, 50);
    s.flatToolbars = static_cast<int>(ValorNumerico(ArchivoIni::LeerValor("qt517kd.ini", s.pcUsuario, "FlatToolbars", "1")));

    if (!c.Conectado()) {
        // A proof accepted earlier belonged to the session that was open.
        SesionPorToken().clear();
        QString servidor, base, usuario, password;
        LeerParametros(texto, servidor, base, usuario, password);
        if (!servidor.trimmed().isEmpty() && servidor.startsWith(u'#')) servidor.remove(0, 1);
        // Kept for callers that read it back; this engine connects from the
        // properties, never from this text.
        if (cadenaConexion.isEmpty())
            cadenaConexion = "Provider=OraOLEDB.Oracle.1;Data Source=" + base + ";User Id=" + usuario +
                             ";Password=" + password + ";";
        c.BaseDatos = base;
        c.Servidor = ServidorConexion(servidor);
        if (!Conectar(servidor)) return false;
    }

    for (;;) {
        if (!AjustesDeSesion(carpeta)) return false;
        if (UsuarioAceptado()) break;
        DatosAcceso elegido;
        switch (PedirAcceso(elegido)) {
        case Intentos::Aceptado:
            break;
        case Intentos::Cancelado:
            // The operator chose it: no box, the reason on stderr and in the log.
            return Terminar(ErrorInicio(ErrorNativo::Otro, QString::fromUtf8("Inicio de sesión cancelado por el operador.")),
                            false);
        case Intentos::Agotados:
            return Terminar(ErrorInicio(ErrorNativo::Otro, QString::fromUtf8("Demasiados intentos para iniciar sesión!") +
                                                               "\r\nComuniquese con el administrador de sistemas"));
        case Intentos::OtraBase:
            c.Desconectar();
            c.BaseDatos = elegido.baseDatos.trimmed();
            c.Servidor = ServidorConexion(elegido.servidor.trimmed());
            if (!Conectar(elegido.servidor)) return false;
            continue;
        }
        break;
    }
    // An access row not written is told, kept in the error table and the
    // session goes on; Cancel on another station's wait ends the start-up,
    // as Cancel does everywhere in it.
    ErrorApp fallo;
    if (!RegistraAcceso(QString(), &fallo)) {
        if (FinDeEspera(fallo) == FinEspera::Cancelada)
            return TerminarPor(QString::fromUtf8("no se registró el ingreso."), fallo);
        AvisaFalloScript(fallo, fallo.descripcion);
    }
    gCartel().CartelCerrar();
    return true;
}

} // namespace

void InstalarDialogoAcceso(std::shared_ptr<DialogoAcceso> dialogo) { Dialogo() = std::move(dialogo); }

void InstalarPreparacionBase(PreparacionBase preparar) { PrepararBase() = std::move(preparar); }
void InstalarPreparacionConsultas(PreparacionConsultas preparar) { PrepararConsultas() = std::move(preparar); }

QString ParametrosDesdeIni() {
    const QString seccion = InfoSistema::NombrePC().toUpper() + "|" + InfoSistema::UsuarioWindows().toUpper() +
                            "BaseDeDatos";
    auto leer = [&](const char* clave, const QString& defecto) {
        return Utilidades::QuitarCaracteres(ArchivoIni::LeerValor("qt517kd.ini", seccion, clave, defecto), "|");
    };
    return "@server=" + leer("Servidor", "") + "; @dbname= " + leer("DbName", "") + "; @usuario= " +
           leer("Usuario", Ajustes::UsuarioIni()) + "; @Password= " + leer("UserPassWord", Ajustes::ClaveIni()) +
           "; @ParametroAdicional=; @Caja=1;orve@";
}

bool IniciaAplicacion(bool leerIni, QString& parametros, QString& cadenaConexion, int plataforma) {
    Q_UNUSED(plataforma); // both engines of this program are reached the same way
    LecturasDeUnViaje unViaje(gConexion());
    try {
        return Iniciar(leerIni, parametros, cadenaConexion);
    } catch (const std::exception& e) {
        const ErrorApp err = ErrorDeExcepcion(e);
        if (FinDeEspera(err) != FinEspera::Ninguno)
            return TerminarPor(QString::fromUtf8("no se completó el inicio."), err);
        return Terminar(ErrorInicio(err.numero, "No se pudo iniciar la sesion: " + err.descripcion));
    }
}

bool IniciaAplicacion() {
    QString parametros, cadena;
    return IniciaAplicacion(false, parametros, cadena, 3);
}
