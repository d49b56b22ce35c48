#pragma once
// Errors as the rest of the program handles them: a number, a description
// and the component that raised it. Database errors carry the SQL Server
// number the callers test (2627, 547, 515, 1010), whatever the engine.

#include <QString>
#include <stdexcept>

struct ErrorApp {
    int numero = 0;
    QString descripcion;
    QString origen;
};

// Portable kinds of the native errors callers look at.
namespace ErrorNativo {
constexpr int ClaveDuplicada = 2627;
constexpr int ClaveForanea = 547;
constexpr int NuloNoPermitido = 515;
constexpr int Conversion = 1010;
constexpr int Conexion = -2147467259; // the provider's generic failure
constexpr int Bloqueo = 1222;         // another session holds the lock asked for
constexpr int DiscoLleno = 1105;      // no room left for the database
constexpr int TiempoAgotado = -2147217871; // the command's time-out ran out
constexpr int Otro = 50000;
}

class ErrorBaseDatos : public std::runtime_error {
public:
    explicit ErrorBaseDatos(ErrorApp e)
        : std::runtime_error(e.descripcion.toStdString()), error_(std::move(e)) {}
    const ErrorApp& error() const { return error_; }
    int nativo() const { return error_.numero; }

private:
    ErrorApp error_;
};
