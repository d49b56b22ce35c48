#pragma once
// Every message box, question, input box and process end goes through here.
// The program installs the Qt implementation; tests install a scripted one,
// so no test ever blocks on a window.

#include <QString>
#include <QStringList>
#include <memory>

namespace Estilo {
// Button sets, icons and default-button bits as the message-box codes use them.
constexpr int SoloAceptar = 0;
constexpr int AceptarCancelar = 1;
constexpr int AbortarReintentarIgnorar = 2;
constexpr int SiNoCancelar = 3;
constexpr int SiNo = 4;
constexpr int ReintentarCancelar = 5;
constexpr int Critico = 16;
constexpr int Pregunta = 32;
constexpr int Exclamacion = 48;
constexpr int Informacion = 64;
constexpr int SegundoBoton = 256;
constexpr int TercerBoton = 512;
}

namespace Respuesta {
constexpr int Ninguna = 0;
constexpr int Aceptar = 1;
constexpr int Cancelar = 2;
constexpr int Abortar = 3;
constexpr int Reintentar = 4;
constexpr int Ignorar = 5;
constexpr int Si = 6;
constexpr int No = 7;
}

class ServicioDialogos {
public:
    virtual ~ServicioDialogos() = default;
    // Modal message box; returns one of the Respuesta codes.
    virtual int Mensaje(const QString& texto, int estilo, const QString& titulo) = 0;
    // Input box; ok is false when the operator cancelled.
    virtual QString Entrada(const QString& texto, const QString& titulo,
                            const QString& inicial, bool* ok) = 0;
    // File chooser; empty when cancelled.
    virtual QString ElegirArchivo(const QString& titulo, const QString& carpeta,
                                  const QString& filtro, bool guardar) = 0;
    // Several files chosen at once, in the order the chooser returns them;
    // empty when cancelled. A service that picks one file at a time gives one.
    virtual QStringList ElegirArchivos(const QString& titulo, const QString& carpeta, const QString& filtro) {
        const QString uno = ElegirArchivo(titulo, carpeta, filtro, false);
        return uno.isEmpty() ? QStringList() : QStringList{uno};
    }
    // Ends the process (the program's "End"); tests record it instead.
    virtual void TerminarPrograma(int codigo) = 0;
};

// The installed service. Without one, a silent service answers the default
// button of every box, so library code never crashes for lack of a window.
ServicioDialogos& Dialogos();
void InstalarDialogos(std::shared_ptr<ServicioDialogos> servicio);

// Short form of a message box.
int MsgBox(const QString& texto, int estilo = Estilo::SoloAceptar,
           const QString& titulo = QString());

class ConexionDatos;
// A write of the session whose outcome could not be learnt leaves every
// window's screen possibly stale (ConexionDatos::SinDesenlace): says so under
// `titulo` and answers true, and the caller writes nothing.
bool RehusadaSinDesenlace(ConexionDatos& c, const QString& titulo);
