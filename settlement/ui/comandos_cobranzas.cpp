// The save of collections and the route commands of the main form.

#include "frm_cobranzas_reparto.h"
#include "acceso.h"

#include "anulaciones.h"
#include "cobranzas_ruta.h"
#include "grabacion_cobranzas.h"
#include "lib_clscons3.h"
#include "menu_exes.h"
#include "frm_control_fenwald.h"
#include "frm_control_reparto.h"
#include "dialogos.h"
#include "estilo_form.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "texto_aislado.h"
#include "unidad_caja.h"
#include "utilidades.h"
#include "valor_guardado.h"
#include "texto_cortado.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

SeleccionRuta Seleccion(QTreeWidget* lista, bool esGasto = false) {
    SeleccionRuta s;
    s.esGasto = esGasto;
    QTreeWidgetItem* item = lista->currentItem();
    if (!item) return s;
    s.haySeleccion = true;
    s.clave = item->data(0, Qt::UserRole + 1).toString();
    s.comprobante = item->text(3);
    s.concepto = item->text(1);
    s.importe = item->text(2);
    return s;
}

// Executable names of the family's sibling programs (outside this system).
const QString kProgramaCobranzas = "Cobranzas";
const QString kProgramaVentas = "Ventas";
const QString kProgramaAnulaciones = "Anulaciones";
const QString kProgramaCrm = "Crm";

// Starts a sibling with the session string; it reports its own failure.
void Lanzar(const QString& comando, const QString& extra) {
    QString programa = "SHELL:" + comando;
    QString parametro = extra;
    long long tarea = 0;
    MenuExes(programa, parametro, tarea);
}

QString ExtraViaje(const FrmCobranzasReparto& f, const QString& cola) {
    return " ;@VIAJE=" + f.Fecha().trimmed() + "|;" + cola;
}

// "Carga de Nota de Crédito": the sales program for a credit note of the
// selected document.
void CargaNotaCredito(FrmCobranzasReparto& f) {
    const int fila = f.FilaDeItem(f.ListView1->currentItem());
    if (!f.ListView1->currentItem()) {
        MsgBox("Debe seleccionar un comprobante.", Estilo::Informacion, "Aviso");
        return;
    }
    const QString texto = fila >= 0 ? f.Planilla().documentos[fila].Comprobante() : QString();
    const QString id = texto.right(13);
    const QString tipo = QString(texto).remove(id, Qt::CaseInsensitive).trimmed();
    QString cuenta;
    if (!tipo.isEmpty()) {
        auto rs = gConexion().AbrirRecordset("SELECT CUENTA FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?",
                                             {tipo, id});
        if (!rs->Fin()) cuenta = rs->Texto("CUENTA").trimmed();
    }
    const QString clase = tipo.compare("FP", Qt::CaseInsensitive) == 0 ? "NCFP" : "NC";
    Lanzar(kProgramaVentas + " @ParametroAdicional=" + clase,
           ";@VIAJE=" + f.Fecha().trimmed() + "|@CPTE_AP:" + id + tipo + "|@Cliente=" + cuenta + "|;");
}

// Documents unchecked by a reading of the route because their balance
// changed since they were marked.
void AvisarDesmarcados(const QStringList& cambiados) {
    if (cambiados.isEmpty()) return;
    MsgBox(QString::fromUtf8("El saldo de estos comprobantes cambió desde que se marcaron; se desmarcaron "
                             "para que los vuelva a marcar con su saldo actual:\n  ") +
               cambiados.join("\n  "),
           Estilo::Informacion, "Aviso al operador!!!");
}

// What a save did, on the screen. The route is read again after every save
// that wrote something, a partial one too: what was saved shows as saved
// (its balance, the receipt among the collections) and the documents not
// saved keep their marks. Without a link to read it again, the saved rows
// are brought down by what their receipts applied.
void MostrarGrabado(FrmCobranzasReparto& f, const ResultadoGrabacion& r) {
    // A wait for another station stopped the command (Cancel, the bound):
    // nothing more runs, the route is not read again.
    if (gConexion().EsperaDetenida()) {
        DesmarcarGrabados(f.Planilla(), r);
        f.MostrarPlanilla();
        f.Totalizar();
        return;
    }
    if (!r.HayError()) {
        f.RecargarRuta();
        return;
    }
    if (GrabacionCambioLaRuta(r) && r.estado != ResultadoGrabacion::Estado::SinConexion) {
        const PlanillaRuta anterior = f.Planilla();
        QStringList cambiados;
        f.RecargarRuta([&](PlanillaRuta& nueva) { cambiados = ConservarMarcas(nueva, anterior, r); });
        AvisarDesmarcados(cambiados);
        return;
    }
    DesmarcarGrabados(f.Planilla(), r);
    f.MostrarPlanilla();
    f.Totalizar();
}

// The checked documents in the order the list shows them (the operator may
// have sorted it): the receipts are numbered in that order.
CobranzasAGrabar CobranzasEnOrdenDeLaLista(FrmCobranzasReparto& f) {
    CobranzasAGrabar r;
    int filas = 0;
    for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i) {
        const int fila = f.FilaDeItem(f.ListView1->topLevelItem(i));
        if (fila < 0 || fila >= f.Planilla().documentos.size()) continue;
        ++filas;
        const FilaDocumento& d = f.Planilla().documentos[fila];
        if (d.marcado && !d.EsTotales()) r << CobranzaDeFila(d);
    }
    // A list that does not show the route's rows: their own order.
    return filas == f.Planilla().documentos.size() ? r : CobranzasAGrabarDe(f.Planilla());
}

// "  Grabar Cobranzas" (F2): saves, then shows what was saved.
bool Grabar(FrmCobranzasReparto& f) {
    if (!f.RutaEntera()) return false;
    const CobranzasAGrabar documentos = CobranzasEnOrdenDeLaLista(f);
    // Nothing checked: the save does nothing and leaves the error flag as it
    // was; the route is read again only while no error is pending.
    if (documentos.isEmpty()) {
        if (!f.HayError) f.RecargarRuta();
        return true;
    }
    // The receipts belong to the route the lists were loaded for: fields
    // changed since then would file them under another salesman or date.
    if (!CamposDeLaRuta(f.Planilla(), f.Vendedor(), f.Fecha())) {
        MsgBox(MensajeRutaCambiada(f.Planilla()), Estilo::Critico, "Aviso al operador!!!");
        f.HayError = true;
        return false;
    }
    DatosGrabacion d;
    d.cuentaCaja = f.CuentaSeleccionada();
    d.unidadNegocio = f.UNegocioActual;
    d.caja = gSesion().caja;
    d.usuario = gSesion().usuario;
    d.vendedor = f.Planilla().vendedorRuta;
    d.fecha = f.Planilla().fechaRuta;
    d.textoFecha = f.Fecha().trimmed();
    ResultadoGrabacion r;
    f.EnGrabacion([&] {
        r = ActualizarDatos(
            gConexion(), d, documentos, [&f](const QString& linea) { f.AgregaDetalleRecepcion(linea); },
            [&f] { f.VolcarDetalleRecepcion(); });
        if (!r.unidadNegocio.isEmpty()) f.UNegocioActual = r.unidadNegocio;
        // A save that took a receipt in hand keeps the box in its stored form.
        if (!r.recibos.isEmpty()) gSesion().caja = Utilidades::FormatoCodigo(gSesion().caja, 4);
        // The save's outcome first: the reload that follows a good save sets
        // the flag again, as every load does.
        f.HayError = r.HayError();
        MostrarGrabado(f, r);
    });
    return !r.HayError();
}

} // namespace

bool FrmCobranzasReparto::RutaEntera() {
    if (planilla_.rutaCargada) return true;
    // The load says why when it shows no route; a Cancel needs no word.
    CargarRutaConservandoMarcas();
    return !gConexion().EsperaDetenida() && cargaCompleta_ && planilla_.rutaCargada;
}

void FrmCobranzasReparto::CargarRutaConservandoMarcas() {
    const PlanillaRuta anterior = planilla_;
    QStringList cambiados, fuera;
    CargarRuta(Vendedor(), Fecha(), [&](PlanillaRuta& nueva) {
        cambiados = ConservarMarcas(nueva, anterior, ResultadoGrabacion());
        for (const FilaDocumento& d : anterior.documentos)
            if (d.marcado && !d.EsTotales() && nueva.BuscarDocumento(d.clave) < 0)
                fuera << CobranzaAGrabar::DesdeClave(d.clave).Descripcion();
    });
    AvisarDesmarcados(cambiados);
    if (!fuera.isEmpty())
        MsgBox(QString::fromUtf8("Estos comprobantes marcados ya no están en la ruta cargada; no se cobran:\n  ") +
                   fuera.join("\n  "),
               Estilo::Informacion, "Aviso al operador!!!");
}

void FrmCobranzasReparto::MuestraCambioUnidad(bool inicio) {
    EleccionUnidadCaja eleccion(gConexion(), gSesion().usuario);
    const bool admin = EsAdministradorCentral();
    if (admin && !inicio) {
        cboUNegocio->clear();
        cboUNegocio->addItems(eleccion.UnidadesNegocio(true, UNegocioActual));
        FrmParametros->hide();
        FrmChange->show();
        cboUNegocio->setFocus();
    } else {
        // The user's own unit, or none: a user without a unit works under
        // none (the save refuses), never under another. The chooser stays
        // hidden at start-up.
        eleccion.UnidadesNegocio(false, UNegocioActual);
        FrmChange->hide();
        FrmParametros->show();
    }
    MostrarUnidadYCaja(admin);
}

bool FrmCobranzasReparto::EsAdministradorCentral() {
    // An ADMINCENTRAL that is no truth value is reported (box and log line)
    // and counts as no administrator.
    bool admin = false;
    Proteger("MuestraCambioUnidad", [&] {
        try {
            admin = EleccionUnidadCaja(gConexion(), gSesion().usuario).EsAdministradorCentral();
        } catch (const ValorIlegible& e) {
            throw std::runtime_error(QString::fromUtf8("No se puede saber si el usuario %1 es administrador central: "
                                                       "%2. No podrá cambiar la unidad de negocio.")
                                         .arg(Abreviar(gSesion().usuario, 40), e.Texto())
                                         .toStdString());
        }
    });
    return admin;
}

bool FrmCobranzasReparto::CajaDeSesionValida() {
    // "@Caja=;" (the desktop shortcut's) is box 1, as the status bar has it.
    if (gSesion().caja.trimmed().isEmpty()) {
        gSesion().caja = "1";
        LblCaja->setText("Caja 1"); // the label beside "Cargar Datos" says which
    }
    const QString caja = gSesion().caja;
    // Without a unit the save refuses every receipt: no box to hold to one.
    if (UNegocioActual.trimmed().isEmpty()) return true;
    QString motivo;
    try {
        if (EleccionUnidadCaja(gConexion(), gSesion().usuario).CajaDeLaUnidad(caja, UNegocioActual)) return true;
    } catch (const std::exception& e) {
        motivo = "\r\n" + ErrorDeExcepcion(e).descripcion;
    }
    // Never another box in its place: receipts would be filed under it.
    const QString mostrada = Abreviar(caja, 40);
    MsgBox(QString::fromUtf8("La caja \"%1\" con la que se abrió el programa (@Caja) no es una caja de la unidad "
                             "de negocio %2.%3\r\nEl programa se cerrará: ábralo con una caja válida.")
               .arg(mostrada, UNegocioActual.trimmed(), motivo),
           Estilo::Critico, "Atencion!");
    AnotarError(ErrorApp{ErrorNativo::Otro, "Caja de la sesion no valida", {}}, 0, "CajaDeSesionValida");
    Dialogos().TerminarPrograma(1);
    return false;
}

void FrmCobranzasReparto::MostrarUnidadYCaja(bool administrador) {
    // The codes as held (a chosen item's first four characters, blanks too).
    LBLUNEG->setText(TextoAislado(UNegocioActual));
    LblCaja->setText("Caja " + TextoAislado(gSesion().caja));
    cmdChange->setEnabled(administrador);
}

void FrmCobranzasReparto::InstalarComandosCobranzas() {
    connect(cboUNegocio, &QComboBox::currentTextChanged, this, [this](const QString& unidad) {
        Proteger("cboUNegocio_Click", [&] {
            cboCaja->clear();
            cboCaja->addItems(EleccionUnidadCaja(gConexion(), gSesion().usuario).Cajas(true, unidad));
        });
    });
    connect(cmdSiguiente, &QPushButton::clicked, this, [this] {
        Proteger("cmdSiguiente_Click", [this] {
            QString unidad, caja;
            if (!EleccionUnidadCaja::TomarEleccion(cboUNegocio->currentText(), cboCaja->currentText(), unidad, caja))
                return;
            // The operator's choice stands: the start-up path would put the
            // user's own unit back.
            UNegocioActual = unidad;
            gSesion().caja = caja;
            FrmChange->hide();
            FrmParametros->show();
            // The label beside "Cargar Datos" names the box in use; the
            // status bar keeps the one the program was opened with.
            MostrarUnidadYCaja(EsAdministradorCentral());
        });
    });
    FijarComando("cmdChange", [](FrmCobranzasReparto& f) {
        if (EleccionUnidadCaja::ConfirmarCambio()) f.MuestraCambioUnidad(false);
    });
    FijarComando("CmdCobrar", [](FrmCobranzasReparto& f) { Grabar(f); });
    // The route finished is the loaded one, never a date typed since.
    // With no route on screen (none loaded yet, or a load that did not
    // complete) it is the fields': asked, loaded first (marks kept), its
    // collections saved and finished as a loaded one would be.
    FijarComando("CmdFinaliza", [](FrmCobranzasReparto& f) {
        const bool cargada = f.Planilla().rutaCargada;
        if (!cargada || f.RutaCargadaEnCampos(QString::fromUtf8("No se finalizó el reparto"), false)) {
            const QString fechaRuta = cargada ? f.Planilla().fechaRuta : f.Fecha().trimmed();
            // The route's row is the day's, shared by every salesman: one
            // with nothing on it does not finish the others' route.
            auto sinComprobantes = [&f] {
                const QString vendedor = f.Planilla().vendedorRuta.trimmed();
                if (vendedor.isEmpty() || !f.Planilla().RutaVacia()) return false;
                MsgBox(QString::fromUtf8("No se finalizó el reparto: el vendedor %1 no tiene comprobantes en el "
                                         "reparto del %2.")
                           .arg(vendedor, f.Planilla().fechaRuta),
                       Estilo::Critico, "Aviso al operador!!!");
                return true;
            };
            if (cargada && sinComprobantes()) {
                f.txtfields[0]->setFocus();
                return;
            }
            // A save that left collections unsaved keeps the route open,
            // and says so after its own message.
            bool noConfirmado = false;
            FinalizarReparto(
                gConexion(), fechaRuta,
                [&f, cargada, sinComprobantes] {
                    if (!cargada) {
                        if (!f.RutaEntera()) {
                            if (gConexion().EsperaDetenida()) return false;
                            MsgBox(QString::fromUtf8("El reparto NO se finalizó: no se pudo cargar la ruta del %1.")
                                       .arg(FechaDeRuta(f.Fecha()).isValid()
                                                ? FechaDeRuta(f.Fecha()).toString("dd/MM/yyyy")
                                                : f.Fecha().trimmed()),
                                   Estilo::Critico, "Aviso al operador!!!");
                            return false;
                        }
                        if (sinComprobantes()) return false;
                    }
                    if (Grabar(f)) return true;
                    // The save's own message said it: a stopped wait stops the command.
                    if (gConexion().EsperaDetenida()) return false;
                    MsgBox(QString::fromUtf8("No se finalizó el reparto: quedaron cobranzas sin grabar. Corríjalas "
                                             "o desmárquelas y vuelva a finalizar el reparto."),
                           Estilo::Critico, "Aviso al operador!!!");
                    return false;
                },
                &noConfirmado);
            // Answered No: nothing was done, the keyboard stays where it was.
            if (noConfirmado) return;
        }
        f.txtfields[0]->setFocus();
    });
    // After a deletion the list it worked on and the totals are read again
    // (without the load's automatic applications). A deleted receipt gives
    // its document its balance back, so the documents are read too, the
    // operator's marks and amounts kept where the balance did not change.
    FijarComando("CmdBorrar", [](FrmCobranzasReparto& f) {
        if (BorrarComprobanteDeRuta(gConexion(), f.Fecha(), Seleccion(f.ListView3)) != ResultadoAnulacion::NadaHecho)
            AvisarDesmarcados(f.RecargarMovimientos(true, false, true));
    });
    FijarComando("CmdBorrarGastos", [](FrmCobranzasReparto& f) {
        if (BorrarComprobanteDeRuta(gConexion(), f.Fecha(), Seleccion(f.ListView2, true)) != ResultadoAnulacion::NadaHecho)
            f.RecargarMovimientos(false, true);
    });
    // The annulled expense stays in view until the next load.
    FijarComando("MnuAnulaGasto", [](FrmCobranzasReparto& f) { AnularGasto(gConexion(), Seleccion(f.ListView2, true)); });
    FijarComando("CmdCobranza", [](FrmCobranzasReparto& f) { Lanzar(kProgramaCobranzas, ExtraViaje(f, "")); });
    FijarComando("MnuCobranzaProforma",
                 [](FrmCobranzasReparto& f) { Lanzar(kProgramaCobranzas, ExtraViaje(f, "@CBFP")); });
    FijarComando("MnuFactura",
                 [](FrmCobranzasReparto& f) { Lanzar(kProgramaVentas + " @ParametroAdicional=", ExtraViaje(f, "")); });
    FijarComando("mnuCargaNC", [](FrmCobranzasReparto& f) { CargaNotaCredito(f); });
    // The customer's account in the family's CRM program.
    FijarComando("CmdCtaCte", [](FrmCobranzasReparto& f) {
        const QString cuenta = f.CmdCtaCte->property("Tag").toString();
        if (cuenta.isEmpty()) {
            MsgBox("seleccione una cuenta", Estilo::SoloAceptar);
            return;
        }
        Lanzar(kProgramaCrm, cuenta);
    });
    // Route closing report (also F4) and settlement control.
    // The report heads the fields' salesman and date and sums the loaded
    // list's balances: fields changed since the load would put another
    // route's balance under this route's heading. Before any load the
    // fields' route is loaded first, so its balance is not shown as 0; so
    // is it after a load that did not complete (a part of the route).
    FijarComando("CmdReporte", [](FrmCobranzasReparto& f) {
        if (!f.RutaEntera()) return;
        if (!f.RutaCargadaEnCampos(QString::fromUtf8("No se abrió el reporte"), false)) return;
        reports::MostrarCierreReparto(&f, f.Vendedor(), f.Fecha(), f.Planilla().documentos);
    });
    FijarComando("cmdControlLiquidacion",
                 [](FrmCobranzasReparto& f) { reports::MostrarControlLiquidacion(&f, f.Vendedor(), f.Fecha()); });
    FijarComando("MnuAnular", [](FrmCobranzasReparto&) { Lanzar(kProgramaAnulaciones + "  @ParametroAdicional=V", ""); });
    FijarComando("MnuMover", [](FrmCobranzasReparto& f) {
        if (!f.RutaEntera()) return;
        Lib_ClsCons3& consulta = gConsulta();
        consulta.CampoDevuelto = "zona";
        consulta.ConsultaSearch(SqlZonasReparto());
        QStringList comprobantes;
        for (const FilaDocumento& d : f.Planilla().documentos)
            if (d.marcado && !d.EsTotales()) comprobantes << d.Comprobante();
        MoverComprobantesAZona(gConexion(), consulta.ValorDevuelto.toString().trimmed(), comprobantes);
    });
}

bool FrmCobranzasReparto::RutaCargadaEnCampos(const QString& queNoSeHizo, bool conVendedor) {
    const bool cargada = planilla_.rutaCargada && (!conVendedor || !planilla_.vendedorRuta.trimmed().isEmpty());
    if (cargada && CamposDeLaRuta(planilla_, Vendedor(), Fecha())) return true;
    const QString cargar = QString::fromUtf8(": vuelva a cargar la ruta con \"Cargar Datos >>>\".");
    MsgBox(cargada ? MensajeRutaCambiada(planilla_, queNoSeHizo + cargar)
                   : queNoSeHizo + QString::fromUtf8(": primero cargue la ruta") +
                         (conVendedor ? QString(" de un vendedor") : QString()) +
                         QString::fromUtf8(" con \"Cargar Datos >>>\"."),
           Estilo::Critico, "Aviso al operador!!!");
    return false;
}

bool FrmCobranzasReparto::TareaMenuAutorizada(const QString& titulo) const {
    static const QString kSistema = "QT517KD";
    bool autorizada = false;
    const auto paso = EjecutarPaso("TareaMenuAutorizada", [&] {
        ConexionDatos& c = gConexion();
        // A system with a single user allows every task.
        if (c.Escalar("SELECT COUNT(*) FROM TA_USUARIOS WHERE UPPER(SISTEMA) = ?", {kSistema}).toInt() == 1) {
            autorizada = true;
            return;
        }
        const QVariant tarea =
            c.Escalar("SELECT CLAVE FROM TA_MENU WHERE UPPER(MENU) = 'ORVE' AND NOMBRE = ?", {titulo});
        if (!tarea.isValid()) return;
        const Sentencia delUsuario = SqlEsUsuario(c, "TA_TAREAS", "USUARIO", gSesion().usuario);
        autorizada = c.Escalar("SELECT COUNT(*) FROM TA_TAREAS WHERE " + delUsuario.sql +
                                   " AND UPPER(SISTEMA) = ? AND TAREA = ?",
                               delUsuario.valores + QVariantList{kSistema, tarea.toString()})
                         .toInt() > 0;
    });
    return paso == Desenlace::Hecho && autorizada;
}
