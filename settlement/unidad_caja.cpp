/*
 * Builds the item texts from which a business unit and a cash box are chosen, and turns the chosen
 * texts back into codes. Each list joins two separate reads, the user's own row and the full
 * table, so one can fail while the other still counts. The code's fixed place at the start of an
 * item is the only link between the two directions. The list reads absorb their failures, while
 * the membership check lets them reach the caller. The chosen unit and box are not kept here: the
 * caller holds them.
 */
#include "unidad_caja.h"
#include "acceso.h"

#include "conexiondatos.h"
#include "dialogos.h"
#include "empresa.h"
#include "recordset.h"
#include "sesion.h"
#include "util_general.h"
#include "utilidades.h"
#include "texto_cortado.h"

namespace {
// Codes compare as stored, letter case aside: trailing blanks never count,
// leading ones do ("   2" is not "2").
bool MismoCodigo(QString a, QString b) {
    while (a.endsWith(' ')) a.chop(1);
    while (b.endsWith(' ')) b.chop(1);
    return IgualSinMayusculas(a, b);
}
} // namespace

// The connection is held by reference, so it must outlive this object.
EleccionUnidadCaja::EleccionUnidadCaja(ConexionDatos& c, QString usuario) : c_(c), usuario_(std::move(usuario)) {}

bool EleccionUnidadCaja::EsAdministradorCentral() const { return EsAdminCentral(usuario_); }

QString EleccionUnidadCaja::Item(const QString& codigo, const QString& descripcion) {
    // The width has to equal the four characters CodigoDeItem cuts, or part of the description
    // would be taken as code.
    return Utilidades::AjustarAncho(codigo, 4) + " " + descripcion;
}

QStringList EleccionUnidadCaja::UnidadesNegocio(bool listaCompleta, QString& unidadActual) {
    QStringList items;
    QString propia;
    bool hayPropia = false;
    try {
        const Sentencia delUsuario = SqlEsUsuario(c_, "TA_USUARIOS", "NOMBRE", usuario_, "u.NOMBRE");
        // Only the first row is read, so the lowest ID wins if several match. The inner join gives
        // no row when the user's unit is absent from the view.
        auto rs = c_.AbrirRecordset("SELECT u.UNEGOCIO, n.DESCRIPCION FROM TA_USUARIOS u INNER JOIN "
                                    "V_TA_UNIDADNEGOCIO n ON UPPER(u.UNEGOCIO) = UPPER(n.CODIGO) "
                                    "WHERE " + delUsuario.sql + " ORDER BY u.ID",
                                    delUsuario.valores);
        if (!rs->Fin()) {
            const QString codigo = Utilidades::ValorNoNulo(rs->Valor(0));
            items << Item(codigo, Utilidades::ValorNoNulo(rs->Valor(1)));
            propia = Utilidades::FormatoCodigo(codigo, 4);
            unidadActual = propia;
            hayPropia = true;
        }
    } catch (const std::exception&) {
        // Ends the failure here, so the full list below is still attempted.
        c_.LimpiarErrores();
    }
    if (listaCompleta) {
        try {
            auto rs = c_.AbrirRecordset("SELECT CODIGO, DESCRIPCION FROM V_TA_UNIDADNEGOCIO ORDER BY CODIGO");
            for (; !rs->Fin(); rs->Siguiente()) {
                const QString codigo = Utilidades::ValorNoNulo(rs->Valor(0));
                // The user's unit already heads the list; without this it would appear twice.
                if (hayPropia && MismoCodigo(codigo, propia)) continue;
                items << Item(codigo, Utilidades::ValorNoNulo(rs->Valor(1)));
            }
        } catch (const std::exception&) {
            c_.LimpiarErrores();
        }
    }
    return items;
}

QStringList EleccionUnidadCaja::Cajas(bool listaCompleta, const QString& textoUnidad) {
    QStringList items;
    // Held aside rather than listed at once: whether the box belongs to the chosen unit is known
    // only when the unit's boxes are read.
    QString itemPropio, cajaPropia;
    try {
        const Sentencia delUsuario = SqlEsUsuario(c_, "TA_USUARIOS", "NOMBRE", usuario_, "u.NOMBRE");
        auto rs = c_.AbrirRecordset("SELECT u.IDCAJA, c.DESCRIPCION FROM TA_USUARIOS u INNER JOIN V_TA_CAJAS c "
                                    "ON u.IDCAJA = c.IDCAJAS WHERE " + delUsuario.sql + " ORDER BY u.ID",
                                    delUsuario.valores);
        if (!rs->Fin()) {
            const QString codigo = Utilidades::ValorNoNulo(rs->Valor(0));
            itemPropio = Item(codigo, Utilidades::ValorNoNulo(rs->Valor(1)));
            cajaPropia = Utilidades::FormatoCodigo(codigo, 4);
        }
    } catch (const std::exception&) {
        c_.LimpiarErrores();
    }
    if (listaCompleta) {
        // Trimmed to match the LTRIM in the query: "   2 NORTE" is cut to "   2" and searched as
        // "2".
        const QString unidad = CortarTexto(textoUnidad, 4).trimmed();
        try {
            auto rs = c_.AbrirRecordset("SELECT IDCAJAS, DESCRIPCION FROM @ADMIN_V_TA_CAJAS "
                                        "WHERE LTRIM(UNIDADNEGOCIO) = ? ORDER BY IDCAJAS",
                                        {unidad});
            for (; !rs->Fin(); rs->Siguiente()) {
                const QString codigo = Utilidades::ValorNoNulo(rs->Valor(0));
                // With boxes 1, 2 and 3 and own box 2, the result is 2, 1, 3.
                if (!cajaPropia.isEmpty() && MismoCodigo(codigo, cajaPropia))
                    items.prepend(itemPropio);
                else
                    items << Item(codigo, Utilidades::ValorNoNulo(rs->Valor(1)));
            }
        } catch (const std::exception&) {
            c_.LimpiarErrores();
        }
    }
    return items;
}

bool EleccionUnidadCaja::CajaDeLaUnidad(const QString& caja, const QString& unidad) const {
    const QString codigo = caja.trimmed();
    // An unusable code answers false without touching the database.
    if (codigo.isEmpty() || codigo.size() > 4) return false;
    for (QChar ch : codigo)
        if (!ch.isLetterOrNumber()) return false;
    return c_.Escalar("SELECT COUNT(*) FROM @ADMIN_V_TA_CAJAS WHERE IDCAJAS = ? AND LTRIM(UNIDADNEGOCIO) = ?",
                      {Utilidades::FormatoCodigo(codigo, 4), unidad.trimmed()})
               .toInt() > 0;
}

bool EleccionUnidadCaja::TomarEleccion(const QString& itemUnidad, const QString& itemCaja, QString& unidad,
                                       QString& caja) {
    const QString u = CodigoDeItem(itemUnidad), k = CodigoDeItem(itemCaja);
    // Trimming serves the test only; the codes handed out keep their blanks, as in "   2".
    if (u.trimmed().isEmpty() || k.trimmed().isEmpty()) {
        MsgBox("Debe elegir una unidad de negocio y una caja para continuar", Estilo::Exclamacion,
               "Aviso al Operador");
        return false;
    }
    // Written only once both codes pass, so a refusal leaves the caller's values as they were.
    unidad = u;
    caja = k;
    return true;
}

bool EleccionUnidadCaja::ConfirmarCambio() {
    return MsgBox(QString::fromUtf8("¿Realmente desea abandonar la carga de datos y cambiar la unidad de negocio...?"),
                  Estilo::SiNo | Estilo::Pregunta | Estilo::SegundoBoton, "Aviso al Operador") == Respuesta::Si;
}
