/*
 * Keeps the one service that every message box, input box, file choice and process end goes
 * through. A silent service is created on first use and stands until the program installs another.
 * MsgBox shows its text through the current service, then logs a stopped wait if that text told
 * one.
 */
#include "dialogos.h"

#include "conexiondatos.h"
#include "espera_detenida.h"
#include "registro_errores.h"

#include <cstdlib>

namespace {

// Answers the default button; used until the program installs its own.
class DialogosSilenciosos : public ServicioDialogos {
public:
    int Mensaje(const QString&, int estilo, const QString&) override {
        const int botones = estilo & 7;
        // Works out the default button's column. Style 4 + 256 gives botones 4 and defecto 1, so
        // the answer is No; the third-button bit wins when both are set.
        const int defecto = (estilo & Estilo::TercerBoton) ? 2 : (estilo & Estilo::SegundoBoton) ? 1 : 0;
        // Sets of fewer than three buttons repeat their last answer, so defecto 2 still finds a
        // valid code.
        static const int tabla[6][3] = {
            {Respuesta::Aceptar, Respuesta::Aceptar, Respuesta::Aceptar},
            {Respuesta::Aceptar, Respuesta::Cancelar, Respuesta::Cancelar},
            {Respuesta::Abortar, Respuesta::Reintentar, Respuesta::Ignorar},
            {Respuesta::Si, Respuesta::No, Respuesta::Cancelar},
            {Respuesta::Si, Respuesta::No, Respuesta::No},
            {Respuesta::Reintentar, Respuesta::Cancelar, Respuesta::Cancelar},
        };
        // The mask can also give 6 or 7, which have no row in the table.
        return botones < 6 ? tabla[botones][defecto] : Respuesta::Aceptar;
    }
    QString Entrada(const QString&, const QString&, const QString& inicial, bool* ok) override {
        // Counts as cancelled, yet hands the initial text back to callers that pass no ok.
        if (ok) *ok = false;
        return inicial;
    }
    QString ElegirArchivo(const QString&, const QString&, const QString&, bool) override { return {}; }
    void TerminarPrograma(int codigo) override { std::exit(codigo); }
};

std::shared_ptr<ServicioDialogos>& Instalado() {
    static std::shared_ptr<ServicioDialogos> servicio = std::make_shared<DialogosSilenciosos>();
    return servicio;
}

} // namespace

ServicioDialogos& Dialogos() { return *Instalado(); }

void InstalarDialogos(std::shared_ptr<ServicioDialogos> servicio) {
    // A null service puts the silent one back, so the pointer Dialogos() dereferences is never
    // empty.
    Instalado() = servicio ? std::move(servicio) : std::make_shared<DialogosSilenciosos>();
}

int MsgBox(const QString& texto, int estilo, const QString& titulo) {
    const int respuesta = Dialogos().Mensaje(texto, estilo, titulo);
    // The box that told a stopped wait: its line, with the answer given.
    if (const auto detencion = TomarDetencionDicha(texto)) AnotarError(*detencion, respuesta);
    return respuesta;
}

bool RehusadaSinDesenlace(ConexionDatos& c, const QString& titulo) {
    if (!c.SinDesenlace()) return false;
    MsgBox(ConexionDatos::TextoSinDesenlace(), Estilo::Critico, titulo);
    return true;
}
