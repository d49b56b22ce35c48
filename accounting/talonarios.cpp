// Voucher books: choice of the book of a new voucher and validation of a
// number against the books of its type.

#include "comun_p.h"
#include "acceso.h"
#include "dialogos.h"
#include "numeracion.h"
#include "numeracion_segura.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "talonarios_p.h"
#include "utilidades.h"

#include <QStringList>
#include <algorithm>
#include <functional>

namespace ast {

// The book last chosen by Obtener_Nro_Comprobante_Contable or matched by ValidaNumeracion, which
// also falls back on the value left here.
int gTalonario = 0;

namespace detalle {

QString MensajeAgotados(const QString& tc) {
    return "Todos los talonarios del comprobante " + tc +
           " se encuentran utilizados, debe dar de alta un nuevo talonario para el comprobante " + tc;
}

QString MensajeSinTalonario() {
    return "Error en grabacion del Comprobante, no se ha encontrado el comprobante configurado";
}

// Does not return, so code after a failed LetraValida check can rely on the letter being a valid
// column prefix.
void LetraNoValida(const QString&) {
    throw ErrorNumeracion(" La letra Informada no es Valida, la misma debe ser " + LetrasValidas(),
                          Estilo::Critico | Estilo::SoloAceptar, "Aviso al operador");
}

// Fills in the user's own branch, only for these four types and only when no branch was given. The
// result carries an asterisk, so SUCOT "0003" becomes "*0003", which ElegirTalonarioEntre reads as
// a filter on the books. An empty or "0000" SUCOT means the user has no branch, and then the
// letter is left alone too.
void SucursalDelUsuario(ConexionDatos& c, const QString& tc, QString& suc, QString& letra, const QString& usuario) {
    static const QStringList tipos{"OT", "FC", "NC", "ND"};
    if (!tipos.contains(tc.trimmed().toUpper()) || !suc.trimmed().isEmpty()) return;
    const Sentencia delUsuario = SqlEsUsuario(c, "TA_USUARIOS", "NOMBRE", usuario);
    auto rs = c.AbrirRecordset("SELECT SUCOT, LETOT FROM TA_USUARIOS WHERE " + delUsuario.sql,
                               delUsuario.valores);
    if (rs->Fin()) return;
    const QString sucot = Plano(rs->Valor("SUCOT"));
    if (sucot.isEmpty() || sucot == "0000") return;
    suc = "*" + sucot;
    const QString letot = Plano(rs->Valor("LETOT"));
    if (!letot.trimmed().isEmpty()) letra = letot;
}

// Copies whole rows, so the choice can be made after the recordset is gone. The TALONARIO order is
// also the order of preference, since the first book that fits is taken. Column names are stored
// in upper case because the lookups by name use upper case.
QList<LibroTalonario> LeerTalonarios(ConexionDatos& c, const QString& tipo, bool bloquear) {
    auto rs = c.AbrirRecordset("SELECT * FROM V_TA_CPTE WHERE CODIGO = ? ORDER BY TALONARIO" +
                                   (bloquear ? c.SqlBloqueo() : QString()),
                               {TipoGuardado(tipo)});
    QList<LibroTalonario> libros;
    for (; !rs->Fin(); rs->Siguiente()) {
        LibroTalonario l;
        for (int i = 0; i < rs->CantidadCampos(); ++i) l.valores.insert(rs->Campo(i).nombre.toUpper(), rs->Valor(i));
        libros << l;
    }
    return libros;
}

EleccionTalonario ElegirTalonario(ConexionDatos& c, const QString& tcEntrada, const QString& sucEntrada,
                                  const QString& num, const QString& letraEntrada, const QString& fecha,
                                  const QString& unegocio, const QString& hastaEntrada) {
    return ElegirTalonarioEntre(LeerTalonarios(c, tcEntrada, false), tcEntrada, sucEntrada, num, letraEntrada, fecha,
                                unegocio, hastaEntrada);
}

// Works only on the rows it is given, with no reads: it filters them by letter, branch and unit,
// then walks them and takes the first usable book. The result tells apart no books at all
// (hayTalonarios false), a book found (elegido), and none found, where agotados says that at least
// one was used up.
EleccionTalonario ElegirTalonarioEntre(const QList<LibroTalonario>& todos, const QString& tcEntrada,
                                       const QString& sucEntrada, const QString& num, const QString& letraEntrada,
                                       const QString& fecha, const QString& unegocio, const QString& hastaEntrada) {
    EleccionTalonario r;
    QString suc = sucEntrada, letra = letraEntrada;
    r.hasta = hastaEntrada;
    const QString tc = tcEntrada.trimmed().toUpper();
    if (letra.trimmed().isEmpty()) letra = "X";

    // The books are filtered and ordered here as the stored rows compare
    // (text keys without trailing blanks, numbers as numbers), so a saver
    // may choose among the rows it has just locked.
    auto sinFinales = [](QString s) {
        while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
        return s;
    };
    std::function<bool(const LibroTalonario&)> extra = [](const LibroTalonario&) { return true; };
    const QString letraRecortada = letra.trimmed();
    // "*A" asks for books whose LETRAS contains A; without the asterisk the letter is only a
    // preference that a book may replace further down.
    if (letraRecortada.size() > 1 && letraRecortada.startsWith('*')) {
        letra = letraRecortada.mid(1);
        const QString buscada = letra.trimmed().toUpper();
        extra = [buscada](const LibroTalonario& l) {
            const QVariant letras = l.Valor("LETRAS");
            return !letras.isNull() && letras.toString().toUpper().contains(buscada);
        };
    }
    // "*0003" becomes branch 3 and is compared as a number with A_SUC_DEFAULT, whatever letter is
    // wanted. If no book has that branch, the branch does not narrow the list; the loop below may
    // still reject books of other branches for the types in conSucursal.
    const QString sucRecortada = suc.trimmed();
    if (sucRecortada.size() > 1 && sucRecortada.startsWith('*')) {
        suc = sucRecortada.mid(1);
        const qint64 pedida = EnteroRedondeado(ValNumero(suc));
        auto deLaSucursal = [pedida](const LibroTalonario& l) {
            const QVariant v = l.Valor("A_SUC_DEFAULT");
            return !v.isNull() && ValNumero(Plano(v)) == double(pedida);
        };
        extra = std::any_of(todos.begin(), todos.end(), deLaSucursal)
                    ? std::function<bool(const LibroTalonario&)>(deLaSucursal)
                    : [](const LibroTalonario&) { return true; };
    }

    const QString unidad =
        unegocio.trimmed().isEmpty() ? QString() : sinFinales(Utilidades::FormatoCodigo(unegocio, 4));
    QList<LibroTalonario> libros;
    if (unidad.isEmpty()) {
        for (const LibroTalonario& l : todos)
            if (extra(l)) libros << l;
    } else {
        // The unit's own books first, then the books of every unit.
        QList<LibroTalonario> comunes;
        for (const LibroTalonario& l : todos) {
            if (!extra(l)) continue;
            // Blanks, '' and NULL all mean a book for every unit.
            const QString u = sinFinales(l.Valor("UNEGOCIO").toString());
            if (u == unidad) libros << l;
            else if (u.isEmpty()) comunes << l;
        }
        libros += comunes;
        // With a unit given, an empty selection falls back on the full list, so the early return
        // below is then reached only when the type has no books.
        if (libros.isEmpty()) libros = todos;
    }
    // The caller still gets something to show, number 1 of branch 1 with letter X, and
    // hayTalonarios stays false to mark that it comes from no book.
    if (libros.isEmpty()) {
        r.suc = "1";
        r.num = "1";
        r.letra = "X";
        return r;
    }
    r.hayTalonarios = true;

    static const QStringList conSucursal{"FP", "FC", "NC", "ND", "OT", "PR"};
    for (const LibroTalonario& libro : libros) {
        // A book that does not issue the letter imposes its first one: LETRAS "AB" with letter X
        // gives A. OT keeps the letter it was asked for. The change carries over to the books that
        // follow in the loop.
        const QVariant letras = libro.Valor("LETRAS");
        if (!letras.isNull() && !letras.toString().contains(letra, Qt::CaseInsensitive) && tc != "OT")
            letra = letras.toString().left(1);
        if (letra.trimmed().isEmpty()) letra = "X";
        const QString L = letra.trimmed().toUpper();
        // L becomes the prefix of the column names below, such as A_ULTIMO_NRO, so it must be
        // checked first.
        if (!LetraValida(L)) LetraNoValida(L);

        const QVariant ultimo = libro.Valor(L + "_ULTIMO_NRO");
        const QVariant hasta = libro.Valor(L + "_NRO_HASTA");
        // ULTIMO_NRO holds the number to give next, and it must be below NRO_HASTA: 99 with a
        // limit of 100 gives 99, while 100 with a limit of 100 counts as used up. A NULL in either
        // column counts as used up too.
        if (ultimo.isNull() || hasta.isNull() || !(ValNumero(Plano(ultimo)) < ValNumero(Plano(hasta)))) {
            r.agotados = true;
            continue;
        }
        if (!fecha.trimmed().isEmpty()) {
            // This column has no underscore, unlike its neighbours: AVENCE beside A_ULTIMO_NRO. A
            // voucher dated on the expiry day is still accepted, and a date that cannot be read on
            // either side skips the check. An expired book is passed over without setting
            // agotados.
            const QDate vence = LeerFecha(Plano(libro.Valor(L + "VENCE")).trimmed());
            const QDate dia = LeerFecha(fecha);
            if (vence.isValid() && dia.isValid() && dia > vence) continue;
        }
        const qint64 proximo = EnteroRedondeado(ValNumero(Plano(ultimo)));
        const QVariant sucursal = libro.Valor(L + "_SUC_DEFAULT");
        const QString sucLibro = Cuatro(EnteroRedondeado(ValNumero(Plano(sucursal))));
        // A book that has issued nothing may hold 0, and its first number is 1.
        const QString numLibro = proximo == 0 ? "00000001" : Ocho(proximo);
        // Remembered before the branch is compared, so a book with numbers left but of another
        // branch can still serve as a fallback. Each such book overwrites the one before, so the
        // last one stays.
        r.hayRespaldo = true;
        r.hastaRespaldo = ValNumero(Plano(hasta));
        r.sucRespaldo = sucLibro;
        r.numRespaldo = numLibro;
        r.talonarioRespaldo = int(libro.Valor("TALONARIO").toLongLong());
        // Only the types in conSucursal insist on the requested branch. A book with a NULL branch
        // accepts any request.
        if (!suc.trimmed().isEmpty() && conSucursal.contains(tc) && !sucursal.isNull() &&
            ValNumero(Plano(sucursal)) != ValNumero(suc))
            continue;
        r.suc = sucLibro;
        r.num = numLibro;
        r.hasta = Ocho(EnteroRedondeado(ValNumero(Plano(hasta))));
        r.hastaElegido = ValNumero(Plano(hasta));
        r.talonario = int(libro.Valor("TALONARIO").toLongLong());
        r.modifica = Logico(libro.Valor("MODIFICANUMERACION"), false);
        r.elegido = true;
        // Used-up books met earlier no longer matter once one has been chosen.
        r.agotados = false;
        break;
    }
    r.letra = letra.trimmed();
    // Without a chosen book the caller's own branch and number are kept. Only when there was no
    // number does the fallback book fill both, or they are left empty if there is none.
    if (!r.elegido) {
        r.suc = suc;
        r.num = num;
        if (num.isEmpty()) {
            r.suc = r.hayRespaldo ? r.sucRespaldo : QString();
            r.num = r.hayRespaldo ? r.numRespaldo : QString();
        }
    }
    return r;
}

// The table name cannot be a bound parameter, so it is checked with NombreValido and replaced by
// TA_CONFIGURACION when it does not pass. A row of group DATOS goes before the same key in other
// groups. Only the first row is read, so a blank value there means the type itself, even if
// another group has one.
QString TCNumeracionEn(ConexionDatos& c, const QString& tc) {
    QString tabla = gSesion().tablaConfiguracion.trimmed();
    if (tabla.isEmpty() || !ConexionDatos::NombreValido(tabla)) tabla = "TA_CONFIGURACION";
    auto rs = c.AbrirRecordset("SELECT Valor FROM " + tabla + " WHERE UPPER(Clave) = UPPER(?) "
                               "ORDER BY CASE WHEN UPPER(Grupo) = 'DATOS' THEN 0 ELSE 1 END",
                               {"NUM_" + tc.trimmed()});
    const QString v = rs->Fin() ? QString() : Plano(rs->Valor(0)).trimmed();
    return v.isEmpty() ? tc : v;
}

} // namespace detalle

using namespace detalle;

// Screen version of the choice: it reads without locks, reports through EjecutarPaso and MsgBox,
// and returns its results in the reference arguments. suc, num and letra are replaced even when no
// book was chosen; hasta, modifica and gTalonario change only when one was.
void Obtener_Nro_Comprobante_Contable(const QString& tc, QString& suc, QString& num, QString& letra, bool& modifica,
                                      const QString& fecha, const QString& unegocio, QString& hasta) {
    const QString rutina = "Obtener_Nro_Comprobante_Contable";
    ConexionDatos& c = gConexion();
    if (EjecutarPaso(rutina, [&] { SucursalDelUsuario(c, tc, suc, letra, gSesion().usuario); }) ==
        Desenlace::Abandonado)
        return;
    EleccionTalonario r;
    bool hecho = false;
    if (EjecutarPaso(rutina, [&] {
            r = ElegirTalonario(c, tc, suc, num, letra, fecha, unegocio, hasta);
            hecho = true;
        }) == Desenlace::Abandonado)
        return;
    // Covers a step that ended without being abandoned but also without a result; copying the
    // empty r would wipe the caller's branch, number and letter.
    if (!hecho) return;
    suc = r.suc;
    num = r.num;
    letra = r.letra;
    if (r.elegido) {
        hasta = r.hasta;
        modifica = r.modifica;
        gTalonario = r.talonario;
    } else if (r.agotados) {
        MsgBox(MensajeAgotados(tc), Estilo::SoloAceptar);
    }
}

// Checks a number in stages: the letter, types numbered outside, the books of the branch to find
// the one that holds the number, and finally that book's expiry and range. A blank letter is
// returned to the caller as X. gTalonario may change as a side effect.
bool ValidaNumeracion(const QString& tc, const QString& suc, const QString& num, QString& letra, QString& mensaje,
                      const QString& fecha) {
    // Must come before the queries, because the letter becomes part of column names in the SQL
    // text.
    if (!letra.trimmed().isEmpty() && !LetraValida(letra)) {
        mensaje = " La letra Informada no es Valida, la misma debe ser " + LetrasValidas();
        return false;
    }
    if (letra.trimmed().isEmpty()) letra = "X";
    const QString L = letra.trimmed().toUpper();
    ConexionDatos& c = gConexion();
    const QString tipo = TipoGuardado(tc);
    const double numero = Utilidades::TextoAMoneda(num).ADouble();

    const QString externo = Plano(c.BuscarValor("V_TA_CPTE", tipo, "EXTERNO", "CODIGO")).trimmed();
    // A type marked EXTERNO accepts any number, without looking at its ranges. The exceptions are
    // FCC, NDC and NCC with letter R or X, which are refused with mensaje left as it came.
    if (!externo.isEmpty() && Logico(externo)) {
        static const QStringList propios{"FCC", "NDC", "NCC"};
        if (propios.contains(tc.trimmed().toUpper()) && (L == "R" || L == "X")) return false;
        mensaje.clear();
        return true;
    }

    const qint64 sucursal = EnteroRedondeado(Utilidades::TextoAMoneda(suc).ADouble());
    bool paroExterno = false, paro = false;
    {
        auto rs = c.AbrirRecordset("SELECT * FROM V_TA_CPTE WHERE CODIGO = ? AND " + L + "_SUC_DEFAULT = ?",
                                   {tipo, sucursal});
        // Looks for the book whose range holds the number: with ranges 1-100 and 101-200, number
        // 150 selects the second. The scan stops at an external book or an open one (range 0 to 0
        // with MODIFICANUMERACION set), without making it the current book.
        for (; !rs->Fin(); rs->Siguiente()) {
            const bool esExterno = Logico(rs->Valor("EXTERNO"), false);
            const QVariant desde = rs->Valor(L + "_NRO_DESDE"), hasta = rs->Valor(L + "_NRO_HASTA");
            if (esExterno || (ValNumero(Plano(desde)) == 0 && ValNumero(Plano(hasta)) == 0 &&
                              Logico(rs->Valor("MODIFICANUMERACION"), false))) {
                paro = true;
                paroExterno = esExterno;
                break;
            }
            if (!desde.isNull() && !hasta.isNull() && numero >= ValNumero(Plano(desde)) &&
                numero <= ValNumero(Plano(hasta)))
                gTalonario = int(rs->Entero("TALONARIO"));
        }
    }
    // Reads the book matched above or, if none matched, the one gTalonario already held. A number
    // outside every range is therefore measured against that earlier book, and the messages below
    // quote its limits.
    auto rs = c.AbrirRecordset("SELECT * FROM V_TA_CPTE WHERE CODIGO = ? AND TALONARIO = ?", {tipo, gTalonario});
    if (rs->Fin()) {
        mensaje = "Debe configurar la numeracioN de Comprobantes";
        return false;
    }
    const QVariant desde = rs->Valor(L + "_NRO_DESDE"), hasta = rs->Valor(L + "_NRO_HASTA");
    // An external book of the branch, or a current book with an open range, accepts the number
    // without range or expiry checks.
    if ((paro && paroExterno) ||
        (ValNumero(Plano(desde)) == 0 && ValNumero(Plano(hasta)) == 0 && Logico(rs->Valor("MODIFICANUMERACION"), false))) {
        mensaje.clear();
        return true;
    }
    bool valido = numero > 0;
    if (!fecha.trimmed().isEmpty()) {
        const QDate vence = LeerFecha(Plano(rs->Valor(L + "VENCE")).trimmed());
        const QDate dia = LeerFecha(fecha);
        // The expiry day itself is still valid. This assigns mensaje, while the range checks below
        // append to it.
        if (vence.isValid() && dia.isValid() && vence < dia) {
            valido = false;
            mensaje = "El rango de numeracion del comprobante " + tc + " Control nro: " + QString::number(gTalonario) +
                      " se encuenta vencida...! Debe dar de alta un nuevo talonario para el comprobante " + tc;
        }
    }
    const QString numeroPlano = Decimal(num);
    // Each range check runs only while the number is still valid, so one failure is explained at a
    // time. A NULL limit counts as a failure, not as an absent limit.
    if (valido && (desde.isNull() || !(numero >= ValNumero(Plano(desde))))) {
        mensaje += "\r" + QString("El Nomero de comprobante (") + numeroPlano +
                   ") no respeta el parametro NRO DESDE del comprobante (" + Plano(desde) +
                   ") , Nro de Control: " + QString::number(gTalonario);
        valido = false;
    }
    if (valido && (hasta.isNull() || !(numero <= ValNumero(Plano(hasta))))) {
        mensaje += "\r" + QString("El Nomero de comprobante (") + numeroPlano +
                   ") no respeta el parametro NRO HASTA del comprobante (" + Plano(hasta) +
                   ") , Nro de Control: " + QString::number(gTalonario);
        valido = false;
    }
    // The closing advice is added in all cases and wiped on the next line when the number is
    // valid, so a number of zero or less gets the advice with no specific reason before it.
    mensaje += "\r\rVerifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo";
    if (valido) mensaje.clear();
    return valido;
}

} // namespace ast
