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

    // The last entry number and whether the cost-centre entries already use
    // the next one, in one statement.
    int siguiente = 1;
    bool ocupado = false;
    {
        auto rs = c.AbrirRecordset("SELECT m.NRO_ASIENTO, (SELECT COUNT(*) FROM @ADMIN_MV_ASIENTOSCCOSTO" + condicion +
                                       " AND \"NUMERO ASIENTO\" IS NOT NULL AND \"NUMERO ASIENTO\" = "
                                       "COALESCE(m.NRO_ASIENTO, 0) + 1) AS USADO"
                                       " FROM (SELECT MAX(\"NUMERO ASIENTO\") AS NRO_ASIENTO FROM @ADMIN_MV_ASIENTOS" +
                                       condicion + ") m",
                                   valores + valores);
        if (!rs->Fin() && !rs->Valor(0).isNull()) siguiente = int(rs->Entero("NRO_ASIENTO")) + 1;
        ocupado = !rs->Fin() && rs->Entero("USADO") > 0;
    }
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
