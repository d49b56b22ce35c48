#pragma once
// What the cash box forms ask of the look-ups: the list look-up of a table
// (the value of one column of the chosen row, "" when cancelled), the date
// picker, and the search-as-you-type popup of code fields. Every look-up
// runs on the session connection; no connection text reaches a control.
// Forms are shown modally through MostrarModal, which tests replace.

#include <QString>
#include <functional>

class QDialog;
class QLineEdit;
class QWidget;

namespace caja {

struct ServicioConsultas {
    // tabla: a table name or a SELECT; where: the program's own condition.
    std::function<QString(const QString& tabla, const QString& campoDevuelto, const QString& where)> Buscar;
    std::function<QString(const QString& fechaActual)> ElegirFecha;
    // The code-search popup of a form (hidden until a search starts), and the
    // hook that drives it on a key release in a code field.
    std::function<QWidget*(QWidget* formulario)> CrearBuscador;
    std::function<void(QWidget* buscador, QLineEdit* campo, int tecla)> BusquedaAlTipear;
    // The popup's current text, and the signal-free wiring of a chosen code.
    std::function<QString(QWidget* buscador)> TextoBuscador;
    std::function<void(QWidget* buscador, std::function<void(const QString&)> alElegir)> AlElegirCodigo;
};

// The session's service: the look-up service gConsulta(), the code-search
// popup BuscadorCodigos with BusquedaAlTipear, and a calendar.
ServicioConsultas& Consultas();

// How the cash box shows its dialogs modally.
std::function<void(QDialog&)>& MostrarModal();

} // namespace caja
