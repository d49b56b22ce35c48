// Register type of a voucher type and next accounting-entry number.

#include "asientos.h"

#include "comun_p.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "utilidades.h"

namespace ast {

using namespace detalle;

QString RegistroPorDefecto() { return QString(QChar(0x00FF)) + "RS"; }

QString ObtieneTipoRegCont(const QString& tc) {
    ConexionDatos& c = gConexion();
    QVariant subdiario;
    bool hay = false;
    if (EjecutarPaso("ObtieneTipoRegCont$", [&] {
            auto rs = c.AbrirRecordset("SELECT SUBDIARIO FROM MA_SUBDIARIOSCOMPROBANTES WHERE TC = ?",
                                       {Utilidades::FormatoCodigo(tc.trimmed().toUpper())});
            hay = !rs->Fin();
            if (hay) subdiario = rs->Valor(0);
        }) == Desenlace::Abandonado)
        return QString();
    if (!hay) return "    ";
    bool existe = false;
    if (EjecutarPaso("ObtieneTipoRegCont$", [&] {
            if (subdiario.isNull())
                throw ErrorBaseDatos(ErrorApp{94, QString::fromUtf8("Uso no válido de Null"), "ObtieneTipoRegCont"});
            auto rs = c.AbrirRecordset("SELECT CODIGO FROM MA_SUBDIARIOS WHERE CODIGO = ?", {subdiario});
            existe = !rs->Fin();
        }) == Desenlace::Abandonado)
        return QString();
    if (!existe) return "    ";
    return Plano(subdiario);
}

namespace detalle {

int SiguienteAsientoEn(ConexionDatos& c, int mes, int periodo, const QString& tipoReg) {
    const QString registro = tipoReg.trimmed();
    QString condicion = " WHERE MES_OPERATIVO = ?";
    QVariantList valores{mes};
    if (registro.isEmpty()) {
        condicion += " AND (TIPO_REG = ? OR TIPO_REG = '')";
        valores << RegistroPorDefecto();
    } else {
        condicion += " AND TIPO_REG = ?";
        valores << registro;
    }
    condicion += " AND PERIODO = ?";
    valores << periodo;

    int siguiente = 1;
    {
        auto rs = c.AbrirRecordset("SELECT MAX(\"NUMERO ASIENTO\") AS NRO_ASIENTO FROM @ADMIN_MV_ASIENTOS" + condicion, valores);
        if (!rs->Fin() && !rs->Valor(0).isNull()) siguiente = int(rs->Entero("NRO_ASIENTO")) + 1;
    }
    auto usado = c.AbrirRecordset("SELECT \"NUMERO ASIENTO\" AS NRO_ASIENTO FROM @ADMIN_MV_ASIENTOSCCOSTO" + condicion +
                                      " AND \"NUMERO ASIENTO\" = ?",
                                  valores + QVariantList{siguiente});
    const bool ocupado = !usado->Fin() && !usado->Valor(0).isNull();
    usado.reset();
    if (ocupado) {
        auto rs = c.AbrirRecordset("SELECT MAX(\"NUMERO ASIENTO\") AS NRO_ASIENTO FROM @ADMIN_MV_ASIENTOSCCOSTO" +
                                       condicion,
                                   valores);
        if (!rs->Fin() && !rs->Valor(0).isNull()) siguiente = int(rs->Entero("NRO_ASIENTO")) + 1;
    }
    return siguiente;
}

} // namespace detalle

int ValidaTCRegistraciones(const QVariant& mes, const QVariant& periodo, const QVariant& tipoReg) {
    int resultado = 0;
    EjecutarPaso("ValidaTCRegistraciones", [&] {
        bool ok = false;
        const int m = Plano(mes).trimmed().toInt(&ok);
        if (!ok)
            throw ErrorBaseDatos(ErrorApp{ErrorNativo::Conversion, "Mes operativo no valido: " + Plano(mes),
                                          "ValidaTCRegistraciones"});
        const int p = int(EnteroRedondeado(ValNumero(Plano(periodo))));
        resultado = SiguienteAsientoEn(gConexion(), m, p, Plano(tipoReg));
    });
    return resultado;
}

} // namespace ast
