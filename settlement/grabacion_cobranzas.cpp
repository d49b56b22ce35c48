#include "grabacion_cobranzas.h"
#include "acceso.h"

#include "auditoria.h"
#include "cartel.h"
#include "dialogos.h"
#include "consultas_ruta.h"
#include "filas_ruta.h"
#include "formatos.h"
#include "moneda_cuenta.h"
#include "infosistema.h"
#include "recordset.h"
#include "registro_errores.h"
#include "scripts_bd.h"
#include "sesion.h"
#include "texto_aislado.h"
#include "texto_entero.h"
#include "utilidades.h"
#include "valor_guardado.h"
#include "texto_cortado.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <utility>

namespace {

const QString kTituloAviso = "Aviso al operador!!!";
const QString kSinCuenta = "Atencion, no ha seleccionado una cuenta donde imputar las cobranzas!!!, Verifiquelo y "
                           "vuelva a Intentarlo!!!";
const QString kSinTipoRegistro = QString::fromUtf8(
    "No se ha informado El Tipo de Registro que generará el Asiento, corrija esto desde configuración y vuelva a "
    "intentarlo");
const QString kMonedaLocal = "   1";
const QString kSentenciaCommit = "COMMIT TRANSACTION";
const QString kSinImporte = "el importe cobrado no es mayor que cero";

QVariant Nulo() { return QVariant(QMetaType::fromType<QString>()); }

// A customer's stored value that reads NULL (any case) is the family's mark
// of no value: the receipt's header keeps it as none. What the operator
// typed (the concept) is stored as typed.
QVariant ValorDeFicha(const QString& valor) {
    return valor.compare("NULL", Qt::CaseInsensitive) == 0 ? Nulo() : QVariant(valor);
}
QVariant Importe(Moneda m) { return QVariant::fromValue(m); }
// An amount in messages, as the lists show amounts.
QString TextoLog(Moneda m) { return FmtMoneda(m.TextoSql(), 2, true); }

using Campos = QList<QPair<QString, QVariant>>;

// The customer's columns the receipt copies, read beside the rest.
const QString kColumnasCliente =
    "k.CODIGO AS CLI_CODIGO, k.RAZON_SOCIAL AS CLI_RAZON_SOCIAL, k.CALLE AS CLI_CALLE, k.NUMERO AS CLI_NUMERO, "
    "k.LOCALIDAD AS CLI_LOCALIDAD, k.CPOSTAL AS CLI_CPOSTAL, k.PROVINCIA AS CLI_PROVINCIA, "
    "k.TELEFONO AS CLI_TELEFONO, k.DOCUMENTO_TIPO AS CLI_DOCUMENTO_TIPO, "
    "k.NUMERO_DOCUMENTO AS CLI_NUMERO_DOCUMENTO, k.IVA AS CLI_IVA";

// "INSERT INTO tabla (a, b) VALUES (?, ?), (?, ?)" with the values bound:
// rows of the same columns (the first row's) go in one statement, one
// round trip to a server instead of one per row.
Sentencia Insertar(const QString& tabla, const QList<Campos>& filas) {
    QStringList columnas, marcas;
    for (const auto& campo : filas.first()) {
        columnas << campo.first;
        marcas << "?";
    }
    const QString fila = "(" + marcas.join(", ") + ")";
    QStringList grupos;
    QVariantList valores;
    for (const Campos& f : filas) {
        grupos << fila;
        for (const auto& campo : f) valores << campo.second;
    }
    return Sentencia("INSERT INTO " + tabla + " (" + columnas.join(", ") + ") VALUES " + grupos.join(", "), valores);
}
Sentencia Insertar(const QString& tabla, const Campos& campos) { return Insertar(tabla, QList<Campos>{campos}); }

// The route date as typed, or ISO.
QDate LeerFechaRuta(const QString& texto) {
    const QDate d = FechaDeRuta(texto);
    return d.isValid() ? d : QDate::fromString(texto.trimmed(), "yyyy-MM-dd");
}

QString MensajeSaldoCambiado(const CobranzaAGrabar& d, Moneda saldo) {
    const QString ahora = saldo > Moneda() ? QString::fromUtf8("su saldo bajó a %1").arg(TextoLog(saldo))
                                           : QString::fromUtf8("ya no tiene saldo");
    return QString::fromUtf8("%1 (en pantalla %2): otra cobranza lo cobró después de cargar la ruta. No se grabó y "
                             "se desmarcó; revise su saldo actual antes de cobrarlo otra vez.")
        .arg(ahora, TextoLog(d.saldo));
}

bool DocumentoBienFormado(const CobranzaAGrabar& d) {
    return d.sucursal.size() == 4 && d.numero.size() == 8 && d.letra.size() == 1 && !d.tc.trimmed().isEmpty() &&
           d.tc.trimmed().size() <= 4;
}

} // namespace

int ResultadoGrabacion::Grabados() const {
    int n = 0;
    for (const ReciboGrabado& r : recibos) n += r.grabado ? 1 : 0;
    return n;
}

int ResultadoGrabacion::Fallidos() const { return int(recibos.size()) - Grabados(); }

GrabacionCobranzas::GrabacionCobranzas(ConexionDatos& c, DatosGrabacion datos) : c_(c), d_(std::move(datos)) {}

ResultadoGrabacion::Estado GrabacionCobranzas::Preparar() {
    using E = ResultadoGrabacion::Estado;
    preparada_ = false;
    unidad_ = Utilidades::FormatoCodigo(d_.unidadNegocio, 4);
    caja_ = Utilidades::FormatoCodigo(d_.caja, 4);

    cuentaCaja_ = d_.cuentaCaja.trimmed();
    if (cuentaCaja_.isEmpty() || cuentaCaja_.compare("NO_SELECCIONADA", Qt::CaseInsensitive) == 0) {
        mensaje_ = kSinCuenta;
        return E::SinCuenta;
    }
    if (c_.Escalar("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = ?", {cuentaCaja_}).toInt() == 0) {
        mensaje_ = "La cuenta " + cuentaCaja_ + " donde se imputan las cobranzas no existe en el plan de cuentas, "
                   "Verifiquelo y vuelva a Intentarlo!!!";
        return E::SinCuenta;
    }
    if (unidad_.trimmed().isEmpty()) {
        mensaje_ = "No se ha informado la unidad de negocio de las cobranzas, elijala y vuelva a intentarlo";
        return E::SinUnidad;
    }
    usuarioLogeado_ = d_.usuario.trimmed();
    if (caja_.trimmed().isEmpty() && !usuarioLogeado_.isEmpty()) {
        const Sentencia porNombre = SqlEsUsuario(c_, "TA_USUARIOS", "NOMBRE", usuarioLogeado_);
        const QVariant v = c_.Escalar("SELECT IDCAJA FROM TA_USUARIOS WHERE " + porNombre.sql +
                                          " AND UPPER(SISTEMA) = 'QT517KD'",
                                      porNombre.valores);
        caja_ = Utilidades::FormatoCodigo(Utilidades::ValorNoNulo(v), 4);
    }
    if (caja_.trimmed().isEmpty()) {
        mensaje_ = "No se ha informado la caja de las cobranzas, elijala y vuelva a intentarlo";
        return E::SinCaja;
    }
    caja_ = caja_.trimmed().rightJustified(4, ' ');

    if (d_.fecha.trimmed().isEmpty()) {
        fecha_ = FechaHoraDeVariant(c_.Escalar("SELECT " + c_.SqlAhora())).date();
        if (!fecha_.isValid()) fecha_ = QDate::currentDate();
    } else {
        fecha_ = LeerFechaRuta(d_.fecha);
    }
    if (!fecha_.isValid()) {
        mensaje_ = "La fecha del reparto (" + d_.fecha.trimmed() + ") no es valida, corrijala y vuelva a intentarlo";
        return E::FechaInvalida;
    }
    claveRuta_ = fecha_.toString("dd/MM/yyyy");
    {
        // A cash account in another currency: its line carries that currency
        // and the rate in force when the receipt is made (never one loaded
        // after the route's day); its amount stays in pesos, as every line.
        const QDateTime ahora = QDateTime::currentDateTime();
        const QDateTime finDelDia = fecha_.addDays(1).startOfDay().addSecs(-1);
        QString motivo;
        const auto moneda = ast::MonedaDeCuenta(c_, cuentaCaja_, std::min(ahora, finDelDia), &motivo);
        if (!moneda) {
            mensaje_ = motivo + QString::fromUtf8(": no se graba ninguna cobranza en ella.");
            return E::SinCuenta;
        }
        monedaCaja_ = moneda->moneda;
        cotizacionCaja_ = moneda->cotizacion;
    }
    // The entry lines name their origin by the date field's text, as shown.
    textoFecha_ = (d_.textoFecha.isNull() ? d_.fecha : d_.textoFecha).trimmed();
    {
        auto rs = c_.AbrirRecordset("SELECT PERIODO FROM MV_EJERCICIOS WHERE \"FECHA DESDE\" <= ? AND "
                                    "\"FECHA HASTA\" >= ?",
                                    {fecha_, fecha_});
        periodo_ = rs->Fin() ? 1 : int(rs->Entero("PERIODO"));
    }

    vendedor_ = d_.vendedor.trimmed().isEmpty() ? QString() : Utilidades::FormatoCodigo(d_.vendedor, 4);
    if (vendedor_.size() > 4) {
        mensaje_ = "El codigo de vendedor no es valido: tiene hasta 4 caracteres.";
        return E::VendedorInvalido;
    }
    // The header names the operator, as the family's receipts do; the
    // database login (the file's name, a server login every station
    // shares) names no one. Without a logged user, that login.
    usuarioConexion_ = usuarioLogeado_.isEmpty() ? c_.Usuario.trimmed() : usuarioLogeado_;
    programa_ = d_.programa.trimmed().isEmpty() ? NombrePrograma() : d_.programa.trimmed();
    mensaje_.clear();
    preparada_ = true;
    return E::Completa;
}

QString GrabacionCobranzas::TipoRegistro(const QString& tipoRecibo) {
    const QString tipo = Utilidades::FormatoCodigo(tipoRecibo.trimmed().toUpper(), 4);
    auto it = tiposRegistro_.constFind(tipo);
    if (it != tiposRegistro_.constEnd()) return *it;
    QString registro = "    ";
    const QVariant subdiario =
        c_.Escalar("SELECT SUBDIARIO FROM MA_SUBDIARIOSCOMPROBANTES WHERE TC = ?", {tipo});
    const QString codigo = Utilidades::ValorNoNulo(subdiario);
    if (!codigo.trimmed().isEmpty() &&
        c_.Escalar("SELECT COUNT(*) FROM MA_SUBDIARIOS WHERE CODIGO = ?", {codigo}).toInt() > 0)
        registro = codigo;
    tiposRegistro_.insert(tipo, registro);
    return registro;
}

QString GrabacionCobranzas::TipoNumeracion(const QString& tipoRecibo) {
    const QString tipo = tipoRecibo.trimmed().toUpper();
    auto it = numeraciones_.constFind(tipo);
    if (it != numeraciones_.constEnd()) return *it;
    return *numeraciones_.insert(tipo, ast::TipoDeNumeracion(c_, tipo));
}

GrabacionCobranzas::Cliente GrabacionCobranzas::ClienteDe(const Recordset& rs) {
    Cliente k;
    if (rs.Valor("CLI_CODIGO").isNull()) return k;
    auto t = [&](const QString& campo) { return Utilidades::ValorNoNulo(rs.Valor("CLI_" + campo)); };
    k.existe = true;
    k.razonSocial = t("RAZON_SOCIAL");
    k.domicilio = CortarTexto(t("CALLE") + " " + t("NUMERO"), 50);
    k.localidad = t("LOCALIDAD");
    k.codigoPostal = CortarTexto(t("CPOSTAL").trimmed(), 7);
    k.provincia = Utilidades::FormatoCodigo(t("PROVINCIA").trimmed(), 4);
    k.telefono = t("TELEFONO");
    k.documentoTipo = Utilidades::FormatoCodigo(t("DOCUMENTO_TIPO").trimmed(), 4);
    k.documentoNumero = t("NUMERO_DOCUMENTO").trimmed();
    k.iva = Utilidades::FormatoCodigo(t("IVA"), 4);
    return k;
}

void GrabacionCobranzas::BloquearDocumento(const CobranzaAGrabar& doc) {
    const QString bloqueo = c_.SqlBloqueo();
    if (bloqueo.isEmpty()) return; // SQLite: the receipt's transaction already holds the write lock
    actual_ = Sentencia(SqlRuta::BloquearComprobante(bloqueo), {doc.tc.trimmed().toUpper(), doc.IdComprobante()});
    c_.Encolar(actual_); // travels with the read that follows it
}

bool GrabacionCobranzas::ReciboEnLaBase(const CobranzaAGrabar& doc, const QString& tipo,
                                        const ast::NumeroComprobante& n) {
    const Sentencia actual = actual_;
    // The document's lock waits for a transaction of the lost link that
    // still holds it.
    BloquearDocumento(doc);
    // The application to this document under the receipt's number, with
    // its header: another station may have taken the number since.
    const bool hay =
        c_.Escalar("SELECT COUNT(*) FROM MV_APLICACION a JOIN V_MV_CPTE h ON h.TC = ? AND h.IDCOMPROBANTE = ? "
                   "AND TRIM(h.CUENTA) = ? WHERE a.TC = ? AND a.SUCURSAL = ? AND a.NUMERO = ? AND a.LETRA = ? "
                   "AND a.TCO_ORIGEN = ? AND a.SUCURSAL_ORIGEN = ? AND a.NUMERO_ORIGEN = ? "
                   "AND a.LETRA_ORIGEN = ?",
                   {Utilidades::FormatoCodigo(tipo, 4), n.IdComprobante(), doc.cuenta.trimmed(), tipo, n.sucursal,
                    n.numero, n.letra, doc.tc.trimmed(), doc.sucursal, doc.numero, doc.letra})
            .toInt() > 0;
    actual_ = actual;
    return hay;
}

bool GrabacionCobranzas::EnlaceDisponible(QString* motivo) {
    try {
        c_.Escalar("SELECT 1");
        return true;
    } catch (const std::exception& e) {
        if (motivo) *motivo = ErrorDeExcepcion(e).descripcion;
        c_.LimpiarErrores();
        return false;
    }
}

void GrabacionCobranzas::Escribir(const Sentencias& escrituras) {
    QList<Sentencia> todas;
    for (const Sentencia& s : escrituras)
        if (!s.Vacia()) todas << s;
    if (c_.motor() != Motor::PostgreSQL) {
        for (const Sentencia& s : todas) {
            actual_ = s;
            c_.Ejecutar(s);
        }
        return;
    }
    // On a server each statement is a round trip: the receipt's writes go
    // as one statement, each of them a step of a WITH (they touch different
    // rows and none reads another's), with the values bound in order, and
    // travel with the COMMIT.
    QStringList pasos;
    QVariantList valores;
    for (int i = 0; i + 1 < todas.size(); ++i) {
        pasos << QString("e%1 AS (%2)").arg(i + 1).arg(todas[i].sql);
        valores += todas[i].valores;
    }
    valores += todas.last().valores;
    actual_ = Sentencia((pasos.isEmpty() ? QString() : "WITH " + pasos.join(", ") + " ") + todas.last().sql, valores);
    c_.Encolar(actual_);
}

ReciboGrabado GrabacionCobranzas::GrabarRecibo(const CobranzaAGrabar& doc) {
    ReciboGrabado r;
    r.documento = doc;
    auto fallar = [&](const QString& texto) {
        r.error = ErrorApp{ErrorNativo::Otro, texto, "ActualizarDatos"};
        if (registro) registro("NO GRABADO " + doc.Descripcion() + ": " + texto);
        return r;
    };
    if (!preparada_) return fallar("La grabacion no fue preparada");
    if (!DocumentoBienFormado(doc)) return fallar("El comprobante no tiene un tipo y numero validos");
    if (doc.cuenta.trimmed().isEmpty())
        return fallar("El comprobante no tiene cuenta: el asiento quedaria con un solo renglon");
    if (doc.cobrado <= Moneda()) return fallar("El importe cobrado debe ser mayor que cero");

    const QString tipo = doc.TipoRecibo();
    // The receipt's number and entry once taken: a lost COMMIT asks for them.
    std::optional<ast::NumeroComprobante> tomado;
    // Its writes once built under the locks (the error row's script), or as
    // they would be when a lock stopped it before; the statement stopped.
    Sentencias guion, previsto;
    std::optional<QString> detenida;
    int asientoTomado = 0;
    Moneda importeLinea; // each entry line's amount, once converted
    auto grabado = [&](const ast::NumeroComprobante& n, int asiento) {
        r.grabado = true;
        r.tc = tipo;
        r.sucursal = n.sucursal;
        r.numero = n.numero;
        r.letra = n.letra;
        r.asiento = asiento;
        // One line per entry line written, with the amount both lines carry
        // as plain text ("150,5", whatever side each is stored on), then the
        // header's: the receipt with the document's amount (the list's Importe).
        if (registro) {
            const QString linea = tipo + n.IdComprobante() + "   " + Utilidades::TextoNumeroGeneral(importeLinea);
            registro(linea);
            registro(linea);
            registro(Utilidades::FormatoCodigo(tipo, 4) + n.IdComprobante() + "   " +
                     Utilidades::TextoNumeroGeneral(doc.importe));
        }
    };
    try {
        actual_ = Sentencia("lectura de los datos del recibo " + tipo);
        const QString tipoReg = TipoRegistro(tipo);
        const QString numeracion = TipoNumeracion(tipo);

        QString concepto = Utilidades::AjustarAncho(doc.concepto, 100);
        if (concepto.trimmed().isEmpty()) concepto = "Cob. " + doc.tc.trimmed() + " " + doc.IdComprobante();
        const QString comentarios = concepto;
        const QVariant usuarioLogeado =
            usuarioLogeado_.isEmpty() ? Nulo() : QVariant(Utilidades::FormatoCodigo(usuarioLogeado_, 50));
        const QVariant vendedor = vendedor_.isEmpty() ? Nulo() : QVariant(vendedor_);
        const QDateTime ahora = QDateTime::currentDateTime();
        const QDateTime grabacion(ahora.date(), QTime(ahora.time().hour(), ahora.time().minute(), ahora.time().second()));
        const int mes = fecha_.month();

        // The receipt's writes, with their values: run by the save once its
        // number, entry and the document's balance are read under the locks,
        // and the script of its error row when it does not go through.
        // saldo is the balance as shown (to the cent), exacto the one stored:
        // the balance collected whole is stored and applied as it stands, so
        // neither the document nor the receipt keeps a fraction of a cent.
        auto armar = [&](const ast::NumeroComprobante& n, int asiento, Moneda saldo, Moneda exacto,
                         const Cliente& cliente) {
            const Moneda importe = saldo > Moneda() && doc.cobrado == saldo ? exacto : doc.cobrado;
            importeLinea = importe;
            Sentencias escrituras;
            const QString idRecibo = n.IdComprobante();
            QString detalle = CortarTexto(concepto, 200);
            if (detalle.trimmed().isEmpty())
                detalle = QString::fromUtf8("Carga Automática de Cobranzas : ") + idRecibo;

            auto linea = [&](int secuencia, const QString& cuenta, const QString& debeHaber, Moneda monto,
                             const QString& moneda, Moneda cotizacion) {
                return Campos{{"FECHA", fecha_},
                              {"FECHASUBDIARIO", fecha_},
                              {"MES_OPERATIVO", mes},
                              {"\"NUMERO ASIENTO\"", asiento},
                              {"CUENTA", cuenta},
                              {"SECUENCIA", secuencia},
                              {"CABIMPORTE", Importe(importe)},
                              {"\"DEBE-HABER\"", debeHaber},
                              {"IMPORTE", Importe(monto)},
                              {"PERIODO", periodo_},
                              {"TC", tipo},
                              {"SUCURSAL", n.sucursal},
                              {"NUMERO", n.numero},
                              {"LETRA", n.letra},
                              {"TIPO_REG", tipoReg},
                              {"DETALLE", detalle},
                              {"MONEDA", moneda},
                              {"COTIZACION", Importe(cotizacion)},
                              {"USUARIO_LOGEADO", usuarioLogeado},
                              {"IDCAJAS", caja_},
                              {"UNEGOCIO", unidad_},
                              {"CPTE_ORIGEN", textoFecha_},
                              {"FECHAHORA_GRABACION", grabacion},
                              {"IDVENDEDOR", vendedor},
                              {"CABCUENTA", doc.cuenta.trimmed()},
                              {"CABNOMBRE", cliente.existe ? QVariant(cliente.razonSocial) : Nulo()}};
            };
            // Line 1 is the customer's, read by the route load; line 2 the cash.
            escrituras << Insertar("MV_ASIENTOS",
                                   {linea(1, doc.cuenta, "H", -importe, kMonedaLocal, Moneda::DesdeEntero(1)),
                                    linea(2, cuentaCaja_, "D", importe, monedaCaja_, cotizacionCaja_)});

            auto aplicacion = [&](const QString& tc, const QString& suc, const QString& num, const QString& let,
                                  const QString& tcOrigen, const QString& sucOrigen, const QString& numOrigen,
                                  const QString& letOrigen, Moneda monto) {
                return Campos{{"CUENTA", doc.cuenta},
                              {"TC", tc},
                              {"SUCURSAL", suc},
                              {"NUMERO", num},
                              {"LETRA", let},
                              {"TCO_ORIGEN", tcOrigen},
                              {"SUCURSAL_ORIGEN", sucOrigen},
                              {"NUMERO_ORIGEN", numOrigen},
                              {"LETRA_ORIGEN", letOrigen},
                              {"IMPORTE", Importe(monto)},
                              {"UNEGOCIO", unidad_},
                              {"TC_PRINT", tipo},
                              {"IDCOMPROBANTE_PRINT", idRecibo}};
            };
            // At most the balance read under the lock is applied; the rest of the
            // receipt stays an advance. No link of the receipt to the route is
            // written: its entry lines carry the route's salesman and date.
            const Moneda aplicado = std::max(Moneda(), std::min(importe, exacto));
            r.aplicado = aplicado;
            escrituras << Insertar("MV_APLICACION", aplicacion(tipo, n.sucursal, n.numero, n.letra, doc.tc.trimmed(),
                                                               doc.sucursal, doc.numero, doc.letra, aplicado));

            Campos cabecera{{"FECHA", fecha_},
                            {"TC", Utilidades::FormatoCodigo(tipo, 4)},
                            {"IDCOMPROBANTE", idRecibo},
                            {"IDCOMPLEMENTO", "0"},
                            {"CUENTA", doc.cuenta.trimmed()},
                            {"NOMBRE", ValorDeFicha(cliente.razonSocial)}};
            if (cliente.existe)
                cabecera += QList<QPair<QString, QVariant>>{{"DOMICILIO", ValorDeFicha(cliente.domicilio)},
                                                            {"LOCALIDAD", ValorDeFicha(cliente.localidad)},
                                                            {"CODIGOPOSTAL", ValorDeFicha(cliente.codigoPostal)},
                                                            {"IDPROVINCIA", ValorDeFicha(cliente.provincia)},
                                                            {"TELEFONO", ValorDeFicha(cliente.telefono)},
                                                            {"DOCUMENTOTIPO", ValorDeFicha(cliente.documentoTipo)},
                                                            {"DOCUMENTONUMERO", ValorDeFicha(cliente.documentoNumero)},
                                                            {"CONDICIONIVA", ValorDeFicha(cliente.iva)}};
            cabecera += QList<QPair<QString, QVariant>>{{"COMENTARIOS", comentarios},
                                                        {"IMPORTE", Importe(importe)},
                                                        {"IMPDESCUENTO1", Importe(Moneda())},
                                                        {"IDREPARTO", 0},
                                                        {"SUCURSAL", n.sucursal},
                                                        {"NUMERO", n.numero},
                                                        {"LETRA", n.letra},
                                                        {"UNEGOCIO", unidad_},
                                                        {"UNEGOCIO_DESTINO", unidad_},
                                                        {"USUARIO", usuarioConexion_},
                                                        {"IDVENDEDOR", vendedor}};
            escrituras << Insertar("V_MV_CPTE", cabecera);
            return escrituras;
        };

        // The receipt's transaction, from the start each time: on a server
        // another session's lock met on the way rolls it back (nothing is
        // taken before its writes) and the save waits, with the banner and
        // its Cancel, before it runs again.
        auto intento = [&] {
            tomado.reset();
            asientoTomado = 0;
            guion.clear();
            // On a server the BEGIN goes with the books' lock, the other two
            // locks with the read, and the writes with the COMMIT: three round
            // trips, each statement still run after the one before it.
            Transaccion t(c_, true);
            // The locks first, in the order every saver takes them: the voucher
            // books, the entry number's key, the document.
            const Sentencia numeroRecibo("TomarNumeroYAvanzar " + tipo + " unidad " + unidad_);
            actual_ = numeroRecibo;
            const ast::NumeroPropuesto propuesto =
                ast::ProponerNumeroBloqueado(c_, tipo, unidad_, "X", QString(), false, numeracion);
            const Sentencia numeroAsiento(
                QString("TomarNumeroAsiento mes %1 periodo %2 registro %3").arg(mes).arg(periodo_).arg(tipoReg));
            actual_ = numeroAsiento;
            ast::BloquearNumeroAsiento(c_, mes, periodo_, tipoReg);
            BloquearDocumento(doc);

            // Then all the receipt reads, in one statement: whether the book's
            // number is free, the last entry number, the document's balance
            // (read with the document locked: another station may have collected
            // it since the route was loaded) and the customer's data.
            const Sentencia ocupado = ast::ColumnaNumeroOcupado(c_, propuesto);
            const Sentencia ultimoAsiento = ast::ColumnasSiguienteAsiento(mes, periodo_, tipoReg);
            const QVariantList claveDocumento{doc.tc.trimmed().toUpper(), doc.IdComprobante(), doc.cuenta.trimmed()};
            actual_ = Sentencia("SELECT " + ocupado.sql + ", " + ultimoAsiento.sql + ", (" + SqlRuta::PendienteDocumento +
                                    " LIMIT 1) AS SALDO_DOCUMENTO, (" + SqlRuta::PendienteExactoDocumento +
                                    " LIMIT 1) AS SALDO_EXACTO, (" + SqlRuta::IlegibleDocumento +
                                    " LIMIT 1) AS SALDO_ILEGIBLE, (SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = ?)"
                                    " AS CUENTA_EXISTE, " + kColumnasCliente +
                                    " FROM (SELECT 1 AS UNO) u LEFT JOIN VT_CLIENTES k ON TRIM(k.CODIGO) = ?",
                                ocupado.valores + ultimoAsiento.valores + claveDocumento + claveDocumento + claveDocumento +
                                    QVariantList{doc.cuenta, doc.cuenta.trimmed()});
            auto lectura = c_.AbrirRecordset(actual_.sql, actual_.valores);
            const bool numeroOcupado = lectura->Entero("CPTE_OCUPADO") != 0;
            // Not among the unpaid documents: nothing is left to apply.
            const Moneda saldo =
                lectura->Valor("SALDO_DOCUMENTO").isNull() ? Moneda() : lectura->Importe("SALDO_DOCUMENTO");
            const Moneda exacto = lectura->Valor("SALDO_EXACTO").isNull() ? Moneda() : lectura->Importe("SALDO_EXACTO");
            // A balance the view cannot read (its total, an application or
            // its annulment mark) is neither paid nor owed: named, not saved.
            // A receipt is filed under its document's account: one missing
            // from the chart of accounts is named, never collected into an
            // account no ledger shows.
            if (lectura->Entero("CUENTA_EXISTE") == 0) {
                r.error = ErrorApp{ErrorNativo::Otro,
                                   QString::fromUtf8("La cuenta %1 del comprobante no existe en el plan de cuentas: no "
                                                     "se le imputa la cobranza")
                                       .arg(doc.cuenta.trimmed()),
                                   "ActualizarDatos"};
                if (registro) registro("NO GRABADO " + doc.Descripcion() + ": " + r.error.descripcion);
                return;
            }
            if (const auto e = MarcaIlegible(lectura->Valor("SALDO_ILEGIBLE"))) {
                r.error = ErrorApp{ErrorNativo::Otro,
                                   QString::fromUtf8("no se puede leer el saldo del comprobante %1: %2")
                                       .arg(doc.Descripcion(), e->Texto()),
                                   "ActualizarDatos"};
                if (registro) registro("NO GRABADO " + doc.Descripcion() + ": " + r.error.descripcion);
                return;
            }
            const Cliente cliente = ClienteDe(*lectura);
            actual_ = numeroAsiento;
            const int asiento = ast::SiguienteAsientoDe(c_, *lectura, mes, periodo_, tipoReg);
            lectura.reset();
            if (saldo < doc.saldo && doc.cobrado > saldo) {
                // Collected since the operator saw its balance (a stale screen,
                // another station): what was meant for the balance would go in
                // whole as an advance. Refused and rolled back, nothing taken.
                r.saldoCambiado = true;
                r.saldoActual = saldo;
                r.error = ErrorApp{ErrorNativo::Otro, MensajeSaldoCambiado(doc, saldo), "ActualizarDatos"};
                if (registro) registro("NO GRABADO " + doc.Descripcion() + ": " + r.error.descripcion);
                return;
            }
            actual_ = numeroRecibo;
            Sentencias escrituras;
            const ast::NumeroComprobante n = ast::ConfirmarNumero(c_, propuesto, numeroOcupado, escrituras);
            tomado = n;
            asientoTomado = asiento;
            escrituras += armar(n, asiento, saldo, exacto, cliente);
            guion = escrituras;
            Escribir(escrituras);

            actual_ = Sentencia(kSentenciaCommit);
            t.Confirmar();
            grabado(n, asiento);
        };
        try {
            // Not tried: the lock that stopped the one before would only stop it too.
            if (sinIntentar_) throw ErrorBaseDatos(*sinIntentar_);
            c_.ReintentarSiOcupada(intento);
        } catch (const ErrorBaseDatos& e) {
            // Stopped by another station's lock before its writes were built
            // (its BEGIN, the books' lock): the row's script is the receipt as
            // it would be now, its number, entry and balance read without locks.
            if (e.nativo() != ErrorNativo::Bloqueo || !guion.isEmpty() || dynamic_cast<const ast::ErrorNumeracion*>(&e))
                throw;
            detenida = (c_.FallidaEnCola().Vacia() ? actual_ : c_.FallidaEnCola()).TextoParaRegistro();
            const Moneda aplicado = r.aplicado;
            try {
                const ast::NumeroPropuesto p =
                    ast::ProponerNumeroSinBloqueo(c_, tipo, unidad_, "X", QString(), false, numeracion);
                const Sentencia ultimoAsiento = ast::ColumnasSiguienteAsiento(mes, periodo_, tipoReg);
                auto lectura = c_.AbrirRecordset(
                    "SELECT " + ultimoAsiento.sql + ", (" + SqlRuta::PendienteDocumento + " LIMIT 1) AS SALDO_DOCUMENTO, (" +
                        SqlRuta::PendienteExactoDocumento + " LIMIT 1) AS SALDO_EXACTO, " + kColumnasCliente +
                        " FROM (SELECT 1 AS UNO) u LEFT JOIN VT_CLIENTES k ON TRIM(k.CODIGO) = ?",
                    ultimoAsiento.valores + QVariantList{doc.tc.trimmed().toUpper(), doc.IdComprobante(),
                                                         doc.cuenta.trimmed(), doc.tc.trimmed().toUpper(),
                                                         doc.IdComprobante(), doc.cuenta.trimmed(),
                                                         doc.cuenta.trimmed()});
                const Moneda saldo =
                    lectura->Valor("SALDO_DOCUMENTO").isNull() ? Moneda() : lectura->Importe("SALDO_DOCUMENTO");
                const Moneda exacto =
                    lectura->Valor("SALDO_EXACTO").isNull() ? Moneda() : lectura->Importe("SALDO_EXACTO");
                const Cliente cliente = ClienteDe(*lectura);
                int asiento = ast::SiguienteAsientoDe(c_, *lectura, mes, periodo_, tipoReg);
                lectura.reset();
                ast::NumeroComprobante n = p.numero;
                NumeroDelGuion(n, asiento, mes, tipoReg);
                previsto = ast::EscriturasDelNumero(c_, n) + armar(n, asiento, saldo, exacto, cliente);
            } catch (const std::exception&) {
                previsto.clear(); // the statement that was stopped, at least
            }
            r.aplicado = aplicado;
            throw;
        }
        if (r.saldoCambiado) return r;
    } catch (const ast::ErrorNumeracion&) {
        c_.LimpiarErrores();
        throw; // rolled back: the books refuse this type, the save stops
    } catch (const std::exception& e) {
        // The guard has rolled the receipt back; the error row is written
        // after it, so it is not lost with the receipt.
        r.error = ErrorDeExcepcion(e);
        // The link went once the trip with the COMMIT had been sent, whatever
        // statement of the trip the failure is pinned on.
        const bool commitIncierto = c_.ConfirmacionIncierta() && r.error.numero == ErrorNativo::Conexion;
        // A statement that travelled with a later one failed there.
        r.sentencia = detenida ? *detenida
                               : (commitIncierto           ? Sentencia(kSentenciaCommit)
                                  : c_.FallidaEnCola().Vacia() ? actual_
                                                               : c_.FallidaEnCola())
                                     .TextoParaRegistro();
        c_.LimpiarErrores();
        if (tomado) {
            // The server may have done it: the database, asked once the link
            // is back, says. A receipt that is there is saved, never made twice.
            const DesenlaceEscritura hecho =
                DesenlaceDeLaEscritura(c_, r.error, [&] { return ReciboEnLaBase(doc, tipo, *tomado); });
            if (hecho == DesenlaceEscritura::Grabado) {
                grabado(*tomado, asientoTomado);
                r.error = ErrorApp();
                r.sentencia.clear();
                return r;
            }
            if (hecho == DesenlaceEscritura::NoGrabado) {
                r.error.descripcion = QString::fromUtf8(
                    "No se grabó: se perdió la conexión al confirmar el recibo y la base de datos no lo tiene.");
            } else if (hecho == DesenlaceEscritura::Incierto) {
                r.incierto = true;
                r.error.descripcion =
                    QString::fromUtf8("No se sabe si se grabó el recibo %1 %2: se perdió la conexión al confirmarlo y "
                                      "no se pudo preguntar a la base de datos. Vuelva a cargar la ruta para verlo "
                                      "antes de cobrarlo otra vez.")
                        .arg(tipo, tomado->IdComprobante());
            }
        }
        // Another station's lock held past the bound: on a server a
        // receipt's statements are key reads and writes, and what makes one
        // run out its time-out (57014) is waiting for a lock (the books, the
        // document). Spanish first, the engine's text after.
        if (r.error.numero == ErrorNativo::TiempoAgotado) {
            r.error.numero = ErrorNativo::Bloqueo;
            r.error.descripcion = QString::fromUtf8("Otra estación tiene ocupados los comprobantes y se esperó lo "
                                                    "previsto: lo que estaba grabando NO se guardó. Vuelva a "
                                                    "intentarlo. (") +
                                  r.error.descripcion.trimmed() + ")";
        }
        // Written once the database is free (now, unless the lock or link
        // that stopped the receipt still keeps it).
        // Stopped by another station's lock: the row says what was not saved,
        // the receipt's whole writes with their values, however far it got.
        // Any other failure: the statement that failed, as ever.
        const Sentencias& script = guion.isEmpty() ? previsto : guion;
        const bool detenido = r.error.numero == ErrorNativo::Bloqueo && !script.isEmpty();
        // The receipts after it take their numbers after the ones it holds.
        if (detenido && !guion.isEmpty() && tomado) {
            ast::NumeroComprobante n = *tomado;
            int asiento = asientoTomado;
            NumeroDelGuion(n, asiento, int(fecha_.month()), TipoRegistro(tipo));
        }
        QString proceso = programa_;
        GrabaErrorAux(detenido ? TextoScript(script) : r.sentencia, proceso, r.error.numero,
                      QString::fromUtf8("No se grabó el recibo de %1 por %2: %3")
                          .arg(doc.Descripcion(), TextoLog(doc.cobrado), r.error.descripcion),
                      c_);
        c_.LimpiarErrores();
        if (registro) registro("NO GRABADO " + doc.Descripcion() + ": " + r.error.descripcion);
        return r;
    }
    c_.LimpiarErrores();
    return r;
}

void GrabacionCobranzas::NumeroDelGuion(ast::NumeroComprobante& n, int& asiento, int mes, const QString& tipoReg) {
    const QString libro = n.tcNumeracion + "|" + QString::number(n.talonario) + "|" + n.sucursal + "|" + n.letra;
    qint64 numero = n.numero.toLongLong();
    if (auto it = numerosDeGuiones_.constFind(libro); it != numerosDeGuiones_.constEnd())
        numero = std::max(numero, *it + 1);
    n.numero = QString::number(numero).rightJustified(8, '0');
    numerosDeGuiones_.insert(libro, numero);
    const QString clave = QString("%1|%2|%3").arg(mes).arg(periodo_).arg(tipoReg);
    if (auto it = asientosDeGuiones_.constFind(clave); it != asientosDeGuiones_.constEnd())
        asiento = std::max(asiento, *it + 1);
    asientosDeGuiones_.insert(clave, asiento);
}

void GrabacionCobranzas::FilaSinIntentar(const CobranzaAGrabar& doc, const ErrorApp& motivo) {
    // Its line of the save's log is written by the caller.
    auto anotar = std::exchange(registro, nullptr);
    sinIntentar_ = motivo;
    const auto fin = qScopeGuard([&] {
        sinIntentar_.reset();
        registro = std::move(anotar);
    });
    try {
        GrabarRecibo(doc);
    } catch (const std::exception&) {
        // the books refuse its type: its row says so no better than the save's box
    }
    c_.LimpiarErrores();
}

ResultadoGrabacion GrabacionCobranzas::Grabar(const CobranzasAGrabar& documentos) {
    using E = ResultadoGrabacion::Estado;
    ResultadoGrabacion res;
    numerosDeGuiones_.clear();
    asientosDeGuiones_.clear();
    if (!preparada_) res.estado = Preparar();
    res.unidadNegocio = unidad_;
    res.caja = caja_;
    if (res.estado != E::Completa) {
        res.mensaje = mensaje_;
        for (const CobranzaAGrabar& d : documentos)
            if (d.cobrado > Moneda()) res.sinIntentar << d;
            else res.sinImporte << d;
        return res;
    }

    // One bound for every wait of the save for another station's lock.
    // Error rows that could not be written meanwhile go in as soon as the
    // database is free (ConexionDatos::AplazarFila).
    EsperaUnica espera(c_);

    CobranzasAGrabar aGrabar;
    for (const CobranzaAGrabar& d : documentos) {
        if (d.cobrado > Moneda()) aGrabar << d;
        else res.sinImporte << d;
    }
    if (registro)
        for (const CobranzaAGrabar& d : res.sinImporte) registro("NO GRABADO " + d.Descripcion() + ": " + kSinImporte);

    // Every register type is known before the first entry number is asked.
    try {
        for (const CobranzaAGrabar& d : aGrabar) TipoRegistro(d.TipoRecibo());
    } catch (const std::exception& e) {
        c_.LimpiarErrores();
        res.estado = E::SinTipoRegistro;
        res.mensaje = kSinTipoRegistro + "\n" + ErrorDeExcepcion(e).descripcion;
        res.sinIntentar = aGrabar;
        return res;
    }

    for (int i = 0; i < aGrabar.size(); ++i) {
        if (avance) avance(aGrabar[i]);
        try {
            res.recibos << GrabarRecibo(aGrabar[i]);
            // A link that does not come back stops the save here: the rest
            // would only meet the same dead server one by one. So does
            // another station's lock that outlasted the wait: each next
            // document would wait as long again.
            const ReciboGrabado& ultimo = res.recibos.last();
            QString motivo;
            if (!ultimo.grabado && ultimo.error.numero == ErrorNativo::Conexion && !EnlaceDisponible(&motivo)) {
                res.estado = E::SinConexion;
                res.mensaje = motivo;
            } else if (!ultimo.grabado && ultimo.error.numero == ErrorNativo::Bloqueo) {
                res.estado = E::BaseOcupada;
                res.mensaje = ultimo.error.descripcion;
            }
            if (res.estado != E::Completa) {
                res.sinIntentar = aGrabar.mid(i + 1);
                const QString porque = res.estado == E::SinConexion ? "sin conexion con la base de datos"
                                                                    : "otra estacion tiene ocupada la base de datos";
                if (registro)
                    for (const CobranzaAGrabar& d : res.sinIntentar)
                        registro("NO GRABADO " + d.Descripcion() + ": no se intento, " + porque);
                // Each receipt the lock kept from being saved has its row, its
                // script the one it would have run after the one stopped.
                if (res.estado == E::BaseOcupada) {
                    ErrorApp motivo = ultimo.error;
                    motivo.descripcion = QString::fromUtf8("no se intentó grabarlo: ") + ultimo.error.descripcion;
                    for (const CobranzaAGrabar& d : res.sinIntentar) FilaSinIntentar(d, motivo);
                }
                break;
            }
        } catch (const ast::ErrorNumeracion& e) {
            res.estado = E::SinNumeracion;
            res.errorNumeracion = e;
            res.mensaje = e.error().descripcion;
            res.sinIntentar = aGrabar.mid(i);
            if (registro) registro("NO GRABADO " + aGrabar[i].Descripcion() + ": " + res.mensaje);
            break;
        }
    }
    return res;
}

namespace {

// Documents a message box names; the save's log names every one.
constexpr int kDocumentosEnMensaje = 10;

// A reason in one line of a box: a driver's text runs to several.
QString Resumido(const QString& texto) {
    const QString t = texto.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    return CaracteresDe(t) > 220 ? CortarTexto(t, 217) + "..." : t;
}

QString LineaNoGrabado(const CobranzaAGrabar& d, const QString& motivo) {
    QString t = "  " + d.Descripcion();
    if (!d.cliente.trimmed().isEmpty()) t += " (" + TextoDeUnaLinea(TextoAislado(d.cliente.trimmed())) + ")";
    else if (!d.cuenta.trimmed().isEmpty()) t += " (" + d.cuenta.trimmed() + ")";
    return motivo.isEmpty() ? t : t + ": " + Resumido(motivo);
}

// What the operator reads when documents were not saved: the reason that
// stopped the save said once, a count and the first documents, and what
// stays marked. It fits a screen whatever the number of documents.
QString MensajeNoGrabados(const ResultadoGrabacion& res, const QString& motivo) {
    QList<QPair<CobranzaAGrabar, QString>> faltan, dudosos;
    int cambiados = 0;
    for (const ReciboGrabado& r : res.recibos) {
        if (r.grabado) continue;
        (r.incierto ? dudosos : faltan) << qMakePair(r.documento, r.error.descripcion);
        cambiados += r.saldoCambiado ? 1 : 0;
    }
    const int inciertos = int(dudosos.size());
    for (const CobranzaAGrabar& d : res.sinImporte)
        faltan << qMakePair(d, QString::fromUtf8("el importe cobrado no es mayor que cero; corríjalo o desmárquelo"));
    const QString noIntentado = motivo.isEmpty() ? QString::fromUtf8("no se intentó grabarlo") : QString();
    for (const CobranzaAGrabar& d : res.sinIntentar) faltan << qMakePair(d, noIntentado);

    // The headline counts what was saved, what was not and what is not known.
    QStringList lineas;
    const int noGrabadas = int(faltan.size());
    if (res.Grabados() == 0 && inciertos == 0) {
        lineas << QString::fromUtf8("No se grabó ninguna cobranza.");
    } else {
        QStringList partes;
        partes << (res.Grabados() == 1 ? QString::fromUtf8("Se grabó 1 cobranza")
                                       : QString::fromUtf8("Se grabaron %1 cobranzas").arg(res.Grabados()));
        if (noGrabadas > 0)
            partes << (noGrabadas == 1 ? QString::fromUtf8("1 no se grabó")
                                       : QString::fromUtf8("%1 no se grabaron").arg(noGrabadas));
        if (inciertos > 0)
            partes << (inciertos == 1 ? QString::fromUtf8("de 1 no se sabe si se grabó")
                                      : QString::fromUtf8("de %1 no se sabe si se grabaron").arg(inciertos));
        lineas << partes.join("; ") + ".";
    }
    if (!motivo.isEmpty()) lineas << Resumido(motivo) << QString();
    // Each list under its own heading: a document that may be saved is never
    // listed among those that were not.
    auto lista = [&](const QList<QPair<CobranzaAGrabar, QString>>& docs, const QString& encabezado,
                     const QString& encabezadoLargo) {
        if (docs.isEmpty()) return;
        lineas << (docs.size() <= kDocumentosEnMensaje ? encabezado : encabezadoLargo.arg(docs.size()));
        // The reason already said is not said again beside a document.
        for (int i = 0; i < docs.size() && i < kDocumentosEnMensaje; ++i)
            lineas << LineaNoGrabado(docs[i].first,
                                     Resumido(docs[i].second) == Resumido(motivo) ? QString() : docs[i].second);
        if (docs.size() > kDocumentosEnMensaje)
            lineas << QString::fromUtf8("  ... y %1 más: la lista completa está en el detalle de la grabación.")
                          .arg(docs.size() - kDocumentosEnMensaje);
        lineas << QString();
    };
    lista(faltan, QString("No se grabaron las cobranzas de estos comprobantes:"),
          QString("No se grabaron las cobranzas de %1 comprobantes; los primeros son:"));
    lista(dudosos, QString::fromUtf8("No se sabe si se grabaron las cobranzas de estos comprobantes:"),
          QString::fromUtf8("No se sabe si se grabaron las cobranzas de %1 comprobantes; los primeros son:"));
    const int marcados = int(faltan.size()) - cambiados;
    if (res.Grabados() > 0)
        lineas << QString("Se grabaron %1 cobranzas; comprobantes no grabados que siguen marcados: %2.")
                      .arg(res.Grabados())
                      .arg(marcados);
    else
        lineas << QString("Comprobantes que siguen marcados: %1.").arg(marcados);
    if (inciertos > 0)
        lineas << QString::fromUtf8("Comprobantes de los que no se sabe si se grabaron: %1; se desmarcaron. No se "
                                    "graba nada hasta volver a cargar la ruta, que se vuelve a cargar sola en "
                                    "cuanto vuelva la conexión.")
                      .arg(inciertos);
    if (cambiados > 0)
        lineas << QString::fromUtf8("Comprobantes ya cobrados por otra cobranza: %1; se desmarcaron.").arg(cambiados);
    return lineas.join("\n");
}

} // namespace

ResultadoGrabacion ActualizarDatos(ConexionDatos& c, const DatosGrabacion& datos, const CobranzasAGrabar& documentos,
                                   const std::function<void(const QString&)>& registro,
                                   const std::function<void()>& registroCompleto) {
    using E = ResultadoGrabacion::Estado;
    ResultadoGrabacion res;
    if (documentos.isEmpty()) return res; // nothing checked: the button is off
    // A write of the session whose outcome is not known: the balances on
    // the screen may be stale, and a document may be collected already.
    if (c.SinDesenlace()) {
        res.estado = E::Interrumpida;
        res.mensaje = ConexionDatos::TextoSinDesenlace();
        for (const CobranzaAGrabar& d : documentos)
            if (d.cobrado > Moneda()) res.sinIntentar << d;
            else res.sinImporte << d;
        MsgBox(res.mensaje, Estilo::Critico, kTituloAviso);
        return res;
    }

    EsperaUnica espera(c); // the save's waits share one bound
    GrabacionCobranzas g(c, datos);
    g.registro = registro;
    bool bannerAbierto = false;
    g.avance = [&](const CobranzaAGrabar& d) {
        bool cancelado = false;
        gCartel().CartelMostrar(cancelado, QVariant(d.cuenta), QVariant(d.tc.trimmed() + d.IdComprobante()),
                                QVariant(QString()));
    };
    try {
        if (g.Preparar() == E::Completa) {
            gCartel().CartelInicio("Aplicando Cobranzas", false);
            bannerAbierto = true;
        }
        res = g.Grabar(documentos);
    } catch (const std::exception& e) {
        // Before the first receipt (a server already down, a read that
        // failed): nothing was saved and every document stays marked.
        c.LimpiarErrores();
        res = ResultadoGrabacion();
        res.estado = E::Interrumpida;
        res.mensaje = ErrorDeExcepcion(e).descripcion;
        for (const CobranzaAGrabar& d : documentos)
            if (d.cobrado > Moneda()) res.sinIntentar << d;
            else res.sinImporte << d;
        if (registro)
            for (const CobranzaAGrabar& d : documentos) registro("NO GRABADO " + d.Descripcion() + ": " + Resumido(res.mensaje));
        if (registroCompleto) registroCompleto();
        if (bannerAbierto) gCartel().CartelCerrar();
        MsgBox(MensajeNoGrabados(res, res.mensaje), Estilo::Critico, kTituloAviso);
        return res;
    }
    if (registroCompleto) registroCompleto();
    if (bannerAbierto) gCartel().CartelCerrar();

    switch (res.estado) {
    case E::SinCuenta:
    case E::SinUnidad:
    case E::SinCaja:
    case E::FechaInvalida:
    case E::VendedorInvalido:
        MsgBox(res.mensaje, Estilo::Critico, kTituloAviso);
        return res;
    case E::SinTipoRegistro:
        MsgBox(kSinTipoRegistro, Estilo::Critico, "Aviso al operador");
        return res;
    case E::SinNumeracion:
        res.errorNumeracion->Mostrar();
        break;
    case E::Interrumpida:
        return res;
    case E::SinConexion:
    case E::BaseOcupada:
    case E::Completa:
        break;
    }

    if (!res.HayError()) {
        MsgBox(QString::fromUtf8("Comprobantes Aplicados con éxito!!!"), Estilo::Pregunta, kTituloAviso);
        return res;
    }
    const bool detenida = res.estado == E::SinConexion || res.estado == E::BaseOcupada;
    // A wait stopped by Cancel or its bound: a warning, what the command
    // around it will not do first (a finish), its reason in words alone.
    if (res.estado == E::BaseOcupada && c.EsperaDetenidaPor() != FinEspera::Ninguno) {
        const QString alrededor = LoQueNoSeHaceAlrededor();
        const QString motivo = MotivoEsperaDetenida(c.ErrorQueDetuvo());
        // The stopped receipt's reason is the one said once at the top.
        ResultadoGrabacion dicho = res;
        for (ReciboGrabado& r : dicho.recibos)
            if (FinDeEspera(r.error) != FinEspera::Ninguno) r.error.descripcion = motivo;
        const QString texto = MensajeNoGrabados(dicho, motivo);
        MsgBox(alrededor.isEmpty() ? texto : alrededor + "\n" + texto, Estilo::Exclamacion, kTituloAviso);
        return res;
    }
    MsgBox(MensajeNoGrabados(res, detenida ? res.mensaje : QString()), Estilo::Critico, kTituloAviso);
    return res;
}
