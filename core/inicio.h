#pragma once
// Session start-up: the first statement of the main form's load (and of each
// viewer's). The first call parses the session string, connects, checks the
// user (offering the connection dialog up to three times) and writes the
// access-log row; a later call, with the session open, reloads the settings,
// re-checks the user and logs once more.

#include <QString>
#include <functional>
#include <memory>

class ConexionDatos;

// What the connection dialog hands back to start-up.
struct DatosAcceso {
    QString baseDatos, servidor, usuario, password;
};

// The connection dialog as start-up uses it (core_ui's frmAcceso implements
// it): shown modally, filled with the data; true with the typed values when
// the operator pressed Conectar, false on Cancelar.
class DialogoAcceso {
public:
    virtual ~DialogoAcceso() = default;
    virtual bool Mostrar(DatosAcceso& datos) = 0;
};
// Until one is installed, the dialog counts as cancelled.
void InstalarDialogoAcceso(std::shared_ptr<DialogoAcceso> dialogo);

// Hooks the program installs: the schema upgrade of a newly opened database
// (throws on failure), and the look-up service's preparation (points it at
// the session and creates the query-mask file when missing; returns why
// the file could not be made, which ends the start-up, empty when all went
// well).
using PreparacionBase = std::function<void(ConexionDatos&)>;
void InstalarPreparacionBase(PreparacionBase preparar);
using PreparacionConsultas = std::function<QString(ConexionDatos&)>;
void InstalarPreparacionConsultas(PreparacionConsultas preparar);

// Returns true with the session open and its user accepted. Otherwise the
// operator has been told why (except on Cancel), the reason is in XQERR.LOG,
// the process end has been asked of the dialog service, and it returns false.
// parametros empty: the command line. cadenaConexion empty: receives the
// connection text. plataforma: the family's platform code (3).
bool IniciaAplicacion(bool leerIni, QString& parametros, QString& cadenaConexion, int plataforma = 3);
// The same with the command line, as the forms call it.
bool IniciaAplicacion();

// The INI branch's session text (section "<PC>|<USER>BaseDeDatos").
QString ParametrosDesdeIni();
