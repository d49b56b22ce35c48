// The main form's route-guide operations: clearing the form, the next guide
// number and the last route, and whether the route can still be changed.

#include "frm_cobranzas_reparto.h"

#include "carga_ruta.h"
#include "configuracion.h"
#include "consultas_ruta.h"
#include "controles_formulario.h"
#include "conexiondatos.h"
#include "recordset.h"
#include "sesion.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

void FrmCobranzasReparto::LimpiarGuia() {
    Inicializa();
    // A negative index means neither field matched, so nothing is cleared.
    const int i = ControlesFormulario::IndiceControl("GuiaDeCarga", {txtfields[0], txtfields[1]});
    if (i >= 0) txtfields[i]->clear();
}

QString FrmCobranzasReparto::UltimaRendalia() {
    // The number as the text starts (a missing key: 1), in eight digits.
    const QString texto = Cfg("UltimaRendalia").trimmed();
    static const QRegularExpression inicio(R"(^[+-]?\d+)");
    const auto m = inicio.match(texto);
    // Only the leading digits count: "125abc" gives 125, while text with no leading number gives
    // 0, as does one too long for 64 bits.
    qint64 numero = texto.isEmpty() ? 1 : m.hasMatch() ? m.captured().toLongLong() : 0;
    // Captures the number by reference, so the call after the increment builds the new guide: 125
    // gives "999900000125X", -5 gives "9999-00000005X".
    auto guia = [&numero] {
        const QString digitos = QString::number(qAbs(numero)).rightJustified(8, u'0');
        return "9999" + (numero < 0 ? "-" + digitos : digitos) + "X";
    };
    // The number is kept until its guide has lines; then it moves on by one and is stored, so the
    // next call starts from there.
    if (gConexion().Escalar(SqlRuta::LineasDeConteoDeGuia, {guia()}).toInt() > 0) {
        ++numero;
        GrabaDfg("UltimaRendalia", QString::number(numero));
    }
    return guia();
}

QString FrmCobranzasReparto::UltimaGuia() {
    auto rs = gConexion().AbrirRecordset(SqlRuta::UltimaGuia);
    // An empty result gives an empty string; the text is taken before the recordset is closed.
    const QString nro = rs->Fin() ? QString() : rs->Texto("NRO");
    gConexion().CerrarRecordset(rs);
    return nro;
}

void FrmCobranzasReparto::validaviaje() {
    auto habilitar = [this](bool si) {
        CmdMarcarTodos->setEnabled(si);
        CmdDesmarcarTodos->setEnabled(si);
        CmdFinaliza->setEnabled(si && comandos_.contains("CmdFinaliza"));
        for (QTreeWidget* lista : {ListView1, ListView2, ListView3}) lista->setEnabled(si);
        // Unlocking does not enable CmdCobrar outright: Totalizar still requires a marked document
        // and the command in comandos_.
        if (si) Totalizar();
        else CmdCobrar->setEnabled(false);
    };
    habilitar(true);
    SoloLectura = false;
    // The check gets its own empty sheet, not the form's planilla_.
    PlanillaRuta sinUso;
    CargaRuta ruta(gConexion(), sinUso);
    ruta.fecha = Fecha();
    if (ruta.RutaSoloLectura()) {
        SoloLectura = true;
        habilitar(false);
    }
}
