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

namespace {

// Width of TIPO_REG in both entries tables.
constexpr int AnchoTipoReg = 4;

// A register as other programs of the family may have stored it: trailing
// blanks never count, so its bare form and each one padded up to the
// column's width. The connection trims what it binds, so the blanks are
// literals appended in SQL; the comparison stays on the bare column, which
// the entries' indexes serve.
void FormasGuardadas(const QString& registro, QString& sql, QVariantList& valores) {
    for (int ancho = int(registro.size()); ancho <= qMax(AnchoTipoReg, int(registro.size())); ++ancho) {
        if (ancho > registro.size()) sql += ", ";
        const QString blancos = "'" + QString(ancho - registro.size(), u' ') + "'";
        if (registro.isEmpty()) {
            sql += blancos;
        } else {
            sql += ancho == registro.size() ? QStringLiteral("?") : "CAST(? AS TEXT) || " + blancos;
            valores << registro;
        }
    }
}

// The entries of a month, period and register (blank: the default register).
Sentencia CondicionAsientos(int mes, int periodo, const QString& tipoReg) {
    const QString registro = tipoReg.trimmed();
    QString condicion = " WHERE MES_OPERATIVO = ? AND TIPO_REG IN (";
    QVariantList valores{mes};
    if (registro.isEmpty()) {
        FormasGuardadas(RegistroPorDefecto(), condicion, valores);
        condicion += ", ";
    }
    FormasGuardadas(registro, condicion, valores);
    condicion += ") AND PERIODO = ?";
    valores << periodo;
    return Sentencia(condicion, valores);
}

} // namespace

int SiguienteAsientoEn(ConexionDatos& c, int mes, int periodo, const QString& tipoReg) {
    const Sentencia columnas = ColumnasSiguienteAsiento(mes, periodo, tipoReg);
    auto rs = c.AbrirRecordset("SELECT " + columnas.sql, columnas.valores);
    return SiguienteAsientoDe(c, *rs, mes, periodo, tipoReg);
}

} // namespace detalle

Sentencia ColumnasSiguienteAsiento(int mes, int periodo, const QString& tipoReg) {
    // The last entry number and whether the cost-centre entries already use
    // the next one.
    const Sentencia donde = CondicionAsientos(mes, periodo, tipoReg);
    const QString ultimo = "(SELECT MAX(\"NUMERO ASIENTO\") FROM @ADMIN_MV_ASIENTOS" + donde.sql + ")";
    return Sentencia(ultimo + " AS NRO_ASIENTO, (SELECT COUNT(*) FROM @ADMIN_MV_ASIENTOSCCOSTO" + donde.sql +
                         " AND \"NUMERO ASIENTO\" IS NOT NULL AND \"NUMERO ASIENTO\" = COALESCE(" + ultimo +
                         ", 0) + 1) AS USADO_CCOSTO",
                     donde.valores + donde.valores + donde.valores);
}

int SiguienteAsientoDe(ConexionDatos& c, const Recordset& rs, int mes, int periodo, const QString& tipoReg) {
    int siguiente = 1;
    if (!rs.Fin() && !rs.Valor("NRO_ASIENTO").isNull()) siguiente = int(rs.Entero("NRO_ASIENTO")) + 1;
    if (!rs.Fin() && rs.Entero("USADO_CCOSTO") > 0) {
        const Sentencia donde = CondicionAsientos(mes, periodo, tipoReg);
        auto otra = c.AbrirRecordset("SELECT MAX(\"NUMERO ASIENTO\") AS NRO_ASIENTO FROM @ADMIN_MV_ASIENTOSCCOSTO" +
                                         donde.sql,
                                     donde.valores);
        if (!otra->Fin() && !otra->Valor(0).isNull()) siguiente = int(otra->Entero("NRO_ASIENTO")) + 1;
    }
    return siguiente;
}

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
