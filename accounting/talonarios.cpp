// Voucher books: choice of the book of a new voucher and validation of a
// number against the books of its type.

#include "comun_p.h"
#include "dialogos.h"
#include "numeracion.h"
#include "numeracion_segura.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "talonarios_p.h"
#include "utilidades.h"

#include <QStringList>

namespace ast {

int gTalonario = 0;

namespace detalle {

QString MensajeAgotados(const QString& tc) {
    return "Todos los talonarios del comprobante " + tc +
           " se encuentran utilizados, debe dar de alta un nuevo talonario para el comprobante " + tc;
}

QString MensajeSinTalonario() {
    return "Error en grabacion del Comprobante, no se ha encontrado el comprobante configurado";
}

void LetraNoValida(const QString&) {
    throw ErrorNumeracion(" La letra Informada no es Valida, la misma debe ser " + LetrasValidas(),
                          Estilo::Critico | Estilo::SoloAceptar, "Aviso al operador");
}

void SucursalDelUsuario(ConexionDatos& c, const QString& tc, QString& suc, QString& letra, const QString& usuario) {
    static const QStringList tipos{"OT", "FC", "NC", "ND"};
    if (!tipos.contains(tc.trimmed().toUpper()) || !suc.trimmed().isEmpty()) return;
    auto rs = c.AbrirRecordset("SELECT SUCOT, LETOT FROM TA_USUARIOS WHERE UPPER(NOMBRE) = UPPER(?)", {usuario});
    if (rs->Fin()) return;
    const QString sucot = Plano(rs->Valor("SUCOT"));
    if (sucot.isEmpty() || sucot == "0000") return;
    suc = "*" + sucot;
    const QString letot = Plano(rs->Valor("LETOT"));
    if (!letot.trimmed().isEmpty()) letra = letot;
}

EleccionTalonario ElegirTalonario(ConexionDatos& c, const QString& tcEntrada, const QString& sucEntrada,
                                  const QString& num, const QString& letraEntrada, const QString& fecha,
                                  const QString& unegocio, const QString& hastaEntrada) {
    EleccionTalonario r;
    QString suc = sucEntrada, letra = letraEntrada;
    r.hasta = hastaEntrada;
    const QString tipo = TipoGuardado(tcEntrada);
    const QString tc = tcEntrada.trimmed().toUpper();
    if (letra.trimmed().isEmpty()) letra = "X";

    QString extra;
    QVariantList valoresExtra;
    const QString letraRecortada = letra.trimmed();
    if (letraRecortada.size() > 1 && letraRecortada.startsWith('*')) {
        letra = letraRecortada.mid(1);
        extra = " AND (UPPER(LETRAS) LIKE ?) ";
        valoresExtra = {"%" + letra.trimmed().toUpper() + "%"};
    }
    const QString sucRecortada = suc.trimmed();
    if (sucRecortada.size() > 1 && sucRecortada.startsWith('*')) {
        suc = sucRecortada.mid(1);
        extra = " AND A_SUC_DEFAULT = ?";
        valoresExtra = {EnteroRedondeado(ValNumero(suc))};
        auto prueba = c.AbrirRecordset("SELECT TALONARIO FROM V_TA_CPTE WHERE CODIGO = ?" + extra,
                                       QVariantList{tipo} + valoresExtra);
        if (prueba->Fin()) {
            extra.clear();
            valoresExtra.clear();
        }
    }

    const QString unidad = unegocio.trimmed().isEmpty() ? QString() : Utilidades::FormatoCodigo(unegocio, 4);
    std::unique_ptr<Recordset> rs;
    if (unidad.isEmpty()) {
        rs = c.AbrirRecordset("SELECT * FROM V_TA_CPTE WHERE CODIGO = ?" + extra + " ORDER BY TALONARIO",
                              QVariantList{tipo} + valoresExtra);
    } else {
        // The unit's own books first, then the books of every unit.
        rs = c.AbrirRecordset("SELECT * FROM V_TA_CPTE WHERE CODIGO = ? AND (UNEGOCIO = ? OR UNEGOCIO = '' OR "
                              "UNEGOCIO IS NULL)" + extra + " ORDER BY COALESCE(UNEGOCIO, '') DESC, TALONARIO",
                              QVariantList{tipo, unidad} + valoresExtra);
        if (rs->Fin())
            rs = c.AbrirRecordset("SELECT * FROM V_TA_CPTE WHERE CODIGO = ? ORDER BY TALONARIO", {tipo});
    }
    if (rs->Fin()) {
        r.suc = "1";
        r.num = "1";
        r.letra = "X";
        return r;
    }
    r.hayTalonarios = true;

    static const QStringList conSucursal{"FP", "FC", "NC", "ND", "OT", "PR"};
    for (; !rs->Fin(); rs->Siguiente()) {
        const QVariant letras = rs->Valor("LETRAS");
        if (!letras.isNull() && !letras.toString().contains(letra, Qt::CaseInsensitive) && tc != "OT")
            letra = letras.toString().left(1);
        if (letra.trimmed().isEmpty()) letra = "X";
        const QString L = letra.trimmed().toUpper();
        if (!LetraValida(L)) LetraNoValida(L);

        const QVariant ultimo = rs->Valor(L + "_ULTIMO_NRO");
        const QVariant hasta = rs->Valor(L + "_NRO_HASTA");
        if (ultimo.isNull() || hasta.isNull() || !(ValNumero(Plano(ultimo)) < ValNumero(Plano(hasta)))) {
            r.agotados = true;
            continue;
        }
        if (!fecha.trimmed().isEmpty()) {
            const QDate vence = LeerFecha(Plano(rs->Valor(L + "VENCE")).trimmed());
            const QDate dia = LeerFecha(fecha);
            if (vence.isValid() && dia.isValid() && dia > vence) continue;
        }
        const qint64 proximo = EnteroRedondeado(ValNumero(Plano(ultimo)));
        const QVariant sucursal = rs->Valor(L + "_SUC_DEFAULT");
        const QString sucLibro = Cuatro(EnteroRedondeado(ValNumero(Plano(sucursal))));
        const QString numLibro = proximo == 0 ? "00000001" : Ocho(proximo);
        r.hayRespaldo = true;
        r.hastaRespaldo = ValNumero(Plano(hasta));
        r.sucRespaldo = sucLibro;
        r.numRespaldo = numLibro;
        r.talonarioRespaldo = int(rs->Entero("TALONARIO"));
        if (!suc.trimmed().isEmpty() && conSucursal.contains(tc) && !sucursal.isNull() &&
            ValNumero(Plano(sucursal)) != ValNumero(suc))
            continue;
        r.suc = sucLibro;
        r.num = numLibro;
        r.hasta = Ocho(EnteroRedondeado(ValNumero(Plano(hasta))));
        r.hastaElegido = ValNumero(Plano(hasta));
        r.talonario = int(rs->Entero("TALONARIO"));
        r.modifica = Logico(rs->Valor("MODIFICANUMERACION"), false);
        r.elegido = true;
        r.agotados = false;
        break;
    }
    r.letra = letra.trimmed();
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

bool ValidaNumeracion(const QString& tc, const QString& suc, const QString& num, QString& letra, QString& mensaje,
                      const QString& fecha) {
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
    auto rs = c.AbrirRecordset("SELECT * FROM V_TA_CPTE WHERE CODIGO = ? AND TALONARIO = ?", {tipo, gTalonario});
    if (rs->Fin()) {
        mensaje = "Debe configurar la numeracioN de Comprobantes";
        return false;
    }
    const QVariant desde = rs->Valor(L + "_NRO_DESDE"), hasta = rs->Valor(L + "_NRO_HASTA");
    if ((paro && paroExterno) ||
        (ValNumero(Plano(desde)) == 0 && ValNumero(Plano(hasta)) == 0 && Logico(rs->Valor("MODIFICANUMERACION"), false))) {
        mensaje.clear();
        return true;
    }
    bool valido = numero > 0;
    if (!fecha.trimmed().isEmpty()) {
        const QDate vence = LeerFecha(Plano(rs->Valor(L + "VENCE")).trimmed());
        const QDate dia = LeerFecha(fecha);
        if (vence.isValid() && dia.isValid() && vence < dia) {
            valido = false;
            mensaje = "El rango de numeracion del comprobante " + tc + " Control nro: " + QString::number(gTalonario) +
                      " se encuenta vencida...! Debe dar de alta un nuevo talonario para el comprobante " + tc;
        }
    }
    const QString numeroPlano = Decimal(num);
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
    mensaje += "\r\rVerifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo";
    if (valido) mensaje.clear();
    return valido;
}

} // namespace ast
