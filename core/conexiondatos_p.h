// Shared by the connection's source files; not part of its interface.
#pragma once

#include "conexiondatos.h"

#include <functional>
#include <optional>
#include <type_traits>

struct pg_conn;

namespace conexion_detalle {

extern const QString kTextoTransaccionPerdida;
extern const QString kTextoConfirmacionIncierta;

// The driver's libpq connection (PostgreSQL), or null.
pg_conn* EnlacePG(const QSqlDatabase& db);

// Kind of a column from the type of the values read from it.
TipoDato TipoDesdeMeta(QMetaType t);

// Runs f on the parts of the text that are outside string literals and
// quoted identifiers.
QString FueraDeLiterales(const QString& sql, const std::function<QString(const QString&)>& f);

} // namespace conexion_detalle

// Every command runs through it: a lost link is mended where that is safe.
template <typename F>
auto ConexionDatos::ConReconexion(F&& paso) -> decltype(paso()) {
    if (transaccionPerdida_ && nivelTransaccion_ > 0) {
        ErrorApp e{ErrorNativo::Conexion, conexion_detalle::kTextoTransaccionPerdida, "ConexionDatos"};
        errores_.append(e);
        throw ErrorBaseDatos(e);
    }
    // A command inside another (a script's BEGIN) is mended by the outer one.
    if (profundidad_ > 0) return paso();
    struct Nivel {
        int& n;
        explicit Nivel(int& p) : n(p) { ++n; }
        ~Nivel() { --n; }
    };
    hechas_ = 0;
    // SQLite outside a transaction: a statement that met another station's
    // lock, having done nothing, waits and runs again.
    if (motor_ == Motor::SQLite && nivelTransaccion_ == 0) {
        using R = decltype(paso());
        Nivel nivel(profundidad_);
        if constexpr (std::is_void_v<R>) {
            EsperarOtraEstacion([&] { hechas_ = 0; paso(); }, [this] { return hechas_ == 0; });
            return;
        } else {
            std::optional<R> r;
            EsperarOtraEstacion([&] { hechas_ = 0; r.emplace(paso()); }, [this] { return hechas_ == 0; });
            return std::move(*r);
        }
    }
    if (enlacePerdido_ && !Reconectar()) {
        ErrorApp f{ErrorNativo::Conexion, TextoSinEnlace(), "ConexionDatos"};
        errores_.append(f);
        throw ErrorBaseDatos(f);
    }
    auto conEnlace = [&]() -> decltype(paso()) {
        try {
            Nivel nivel(profundidad_);
            return paso();
        } catch (const ErrorBaseDatos& e) {
            // Only a link that was open and is now lost is mended; SQLite has none.
            if (motor_ != Motor::PostgreSQL || e.error().numero != ErrorNativo::Conexion || !conectado_ || SigueViva())
                throw;
            // A transaction whose BEGIN still waits has sent nothing yet.
            const bool enTransaccion = nivelTransaccion_ > 0 && !beginPendiente_;
            const int hechas = hechas_;
            if (!Reconectar()) {
                ErrorApp f{ErrorNativo::Conexion, TextoSinEnlace(), "ConexionDatos"};
                errores_.append(f);
                throw ErrorBaseDatos(f);
            }
            if (enTransaccion) {
                // What the lost transaction held is gone with it: every command
                // until it is closed fails, so nothing half of it is written.
                transaccionPerdida_ = true;
                transaccionFallida_ = true;
                ErrorApp f{ErrorNativo::Conexion, conexion_detalle::kTextoTransaccionPerdida, "ConexionDatos"};
                errores_.append(f);
                throw ErrorBaseDatos(f);
            }
            if (hechas > 0) {
                // A script that had run part-way is not run twice.
                ErrorApp f{ErrorNativo::Conexion,
                           QString::fromUtf8("Se perdió la conexión con la base de datos durante la operación; la conexión "
                                             "se restableció, pero la operación quedó incompleta."),
                           "ConexionDatos"};
                errores_.append(f);
                throw ErrorBaseDatos(f);
            }
            return paso();
        }
    };
    // PostgreSQL inside an EsperaUnica, outside a transaction: a statement
    // that met another station's lock (the short lock_timeout) did nothing;
    // it waits with the banner and runs again, within the bound.
    if (motor_ != Motor::PostgreSQL || !esperaUnica_ || nivelTransaccion_ > 0) return conEnlace();
    using R = decltype(paso());
    if constexpr (std::is_void_v<R>) {
        EsperarBloqueo([&] { hechas_ = 0; conEnlace(); }, [this] { return hechas_ == 0; });
        return;
    } else {
        std::optional<R> r;
        EsperarBloqueo([&] { hechas_ = 0; r.emplace(conEnlace()); }, [this] { return hechas_ == 0; });
        return std::move(*r);
    }
}
