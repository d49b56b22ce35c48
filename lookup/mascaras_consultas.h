#pragma once
// The query-mask file "consultas.kzd": fixed records of 1202 bytes that
// other programs of the family read too, so the layout never changes:
//   Titulo 100 | Tabla 100 | Campos 500 | Filtro 500 | CR LF
// Texts are one byte per character (Windows-1252 for plain names), padded
// with blanks; readers treat NUL and 0xFF in Tabla and Filtro as padding.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

constexpr int LargoMascaraConsulta = 1202;

struct MascaraConsulta {
    QString Titulo;
    QString Tabla;
    QString Campos;
    QString Filtro;

    QByteArray Registro() const;                        // 1202 bytes
    static MascaraConsulta DesdeRegistro(const QByteArray& bytes);
    // Tabla and Filtro without NUL/0xFF padding, trimmed.
    QString TablaLimpia() const;
    QString FiltroLimpio() const;
};

namespace MascarasConsultas {

// The first record whose table is the name (trimmed, any case). Throws
// std::runtime_error when the file exists and cannot be read.
std::optional<MascaraConsulta> Buscar(const QString& ruta, const QString& tabla);
// The first record whose table is any of the names (trimmed, any case).
std::optional<MascaraConsulta> BuscarPrimera(const QString& ruta, const QStringList& tablas);

// Appends at record (length / 1202) + 1: a trailing partial record is
// overwritten from its start. Throws std::runtime_error on failure.
void Agregar(const QString& ruta, const MascaraConsulta& m);

// The eleven masks a new file starts with.
QList<MascaraConsulta> PorDefecto();

// Writes a new file with the defaults (atomically: a failed write leaves no
// partial file). Throws std::runtime_error when it cannot be written.
void Crear(const QString& ruta);

} // namespace MascarasConsultas

// Creates the file named by gConsulta().gRutaMascaraConsultas with the
// default masks. Throws std::runtime_error when it cannot be written.
void CreaMascarasConsultas();

// Appends the mask of the two cattle-consignment views ("v_mv_tropa",
// "V_MV_TROPA_STOCK") and seeds their column widths; other names: nothing.
// Errors are swallowed.
void MascaraConsultaTropa(const QString& tabla);
