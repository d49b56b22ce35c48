#include "carga_ruta.h"

#include "auditoria.h"
#include "cartel.h"
#include "configuracion.h"
#include "consultas_ruta.h"
#include "dialogos.h"
#include "recordset.h"
#include "registro_errores.h"
#include "scripts_bd.h"
#include "texto_aislado.h"
#include "utilidades.h"
#include "valor_guardado.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <stdexcept>

namespace {

const QString kTituloAviso = "XQ - Aviso al Usuario";
// Another operator changing the same vouchers between our search and our
// transaction makes us search again; this many times at most per invoice.
constexpr int kIntentosAplicacion = 5;

// Runs a cached prepared statement and hands each row to the reader. The
// statement is finished afterwards, so no read stays open on the connection.
template <class F>
void Leer(ConexionDatos& c, const QString& sql, const QVariantList& valores, F&& fila) {
    QSqlQuery& q = c.Preparada(c.AdaptarSQL(sql), valores);
    struct Terminar {
        QSqlQuery& q;
        ~Terminar() { q.finish(); }
    } terminar{q};
    while (q.next()) fila(q);
}

QString Texto(const QSqlQuery& q, int i) {
    const QVariant v = q.value(i);
    return v.isNull() ? QString() : v.toString();
}

// Why a route was not loaded, as the operator reads it: what happened in
// his words first, the engine's text after. A wait for another station
// stopped by Cancel or its bound is told in his words alone.
QString MotivoNoCargada(const ErrorApp& e, const QString& queSeHacia) {
    if (FinDeEspera(e) != FinEspera::Ninguno)
        return TextoEsperaDetenida(
            QString::fromUtf8("No se cargó la ruta: se esperaba a otra estación mientras %1.").arg(queSeHacia), e,
            QString::fromUtf8("Vuelva a cargarla cuando la otra estación termine de grabar."));
    const QString motor = e.descripcion.trimmed();
    QString que;
    switch (e.numero) {
    case ErrorNativo::Bloqueo:
        que = QString::fromUtf8("otra estación tenía ocupada la base de datos y no se siguió esperando");
        break;
    case ErrorNativo::Conexion: que = QString::fromUtf8("se perdió la conexión con la base de datos"); break;
    case ErrorNativo::TiempoAgotado:
        que = QString::fromUtf8("la base de datos no respondió a tiempo (otra estación puede tenerla ocupada)");
        break;
    case ErrorNativo::DiscoLleno: que = QString::fromUtf8("no hay espacio en el disco de la base de datos"); break;
    default: que = QString::fromUtf8("la base de datos respondió con un error"); break;
    }
    return QString::fromUtf8("No se cargó la ruta: %1 mientras %2. Vuelva a cargarla.").arg(que, queSeHacia) +
           (motor.isEmpty() ? QString() : "\n(" + motor + ")");
}

// A stored amount of a document the load cannot read: its text names the
// document and the column, for the one box that says the route was not loaded.
struct DocumentoIlegible : std::runtime_error {
    explicit DocumentoIlegible(QString t) : std::runtime_error(t.toStdString()), texto(std::move(t)) {}
    QString texto;
};

// "FC 0001-00000101 A (cuenta 112010001)"
QString NombreDocumento(const QString& tc, const QString& id, const QString& cuenta) {
    QString t = tc.trimmed().toUpper() + " " + (id.size() == 13 ? id.left(4) + "-" + id.mid(4, 8) + " " + id.mid(12) : id);
    if (!cuenta.trimmed().isEmpty()) t += " (cuenta " + cuenta.trimmed() + ")";
    return t;
}

Moneda ImporteDe(const QVariant& v, const QString& columna, const QString& documento) {
    try {
        return ImporteGuardado(v, columna);
    } catch (const ValorIlegible& e) {
        throw DocumentoIlegible(QString::fromUtf8("no se puede leer el comprobante %1: %2").arg(documento, e.Texto()));
    }
}

// An entry's own amount is never missing: a NULL or blank one is told as an
// unreadable value, never listed (and summed) as 0.
Moneda ImporteDeAsiento(const QVariant& v, const QString& documento) {
    const bool nulo = !v.isValid() || v.isNull();
    if (nulo || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
        throw DocumentoIlegible(QString::fromUtf8("no se puede leer el comprobante %1: %2")
                                    .arg(documento, ValorIlegible("IMPORTE de MV_ASIENTOS", nulo ? "NULL" : "'" + v.toString() + "'",
                                                                  QString::fromUtf8("no es un número"))
                                                        .Texto()));
    return ImporteDe(v, "IMPORTE de MV_ASIENTOS", documento);
}

// The balance views name a document's total or application that is no
// number ("IMPORTE de MV_APLICACION|''") instead of counting it as 0: such
// a document is neither paid nor unpaid, and the load says so.
void ExigirSaldoLegible(const QVariant& ilegible, const QString& documento) {
    if (const auto e = MarcaIlegible(ilegible))
        throw DocumentoIlegible(QString::fromUtf8("no se puede leer el comprobante %1: %2").arg(documento, e->Texto()));
}

// A route sum of quantities, or the mark SqlSumaLegible leaves in its place
// when one of them is stored as text: that quantity is named, never summed
// as 0.
Cantidad CantidadDe(const QVariant& v, const QString& columna, const QString& documento) {
    if (v.typeId() == QMetaType::QString && v.toString().startsWith(columna + "|"))
        ExigirSaldoLegible(v, documento);
    return ImporteDe(v, columna, documento);
}

// A document with entry lines and no header in V_MV_CPTE has no total to
// read: missing from the unpaid view, it would look paid.
void ExigirCabecera(const QVariant& cabecera, const QString& documento) {
    if (cabecera.toInt() != 0) return;
    throw DocumentoIlegible(QString::fromUtf8("no se puede leer el comprobante %1: %2")
                                .arg(documento, ValorIlegible("IMPORTE de V_MV_CPTE", "falta",
                                                              QString::fromUtf8("no existe: el comprobante no tiene "
                                                                                "cabecera con esa cuenta"))
                                                    .Texto()));
}

// What a route document row holds beyond its amount, each value read as the
// load reads it or refused by name.
struct LecturaDocumento {
    Moneda pagado;
    // What is left, to the cent (half away from zero) as the balance views
    // round it: the figure shown, proposed and collected.
    Moneda saldo;
    bool hayRenglones = false;
    Cantidad bl, kg;
};

LecturaDocumento LeerDocumento(const Recordset& rs, const QString& documento, const Moneda& importe) {
    // Not in the unpaid view: fully paid, once its header is there and its
    // total, applications and annulment mark are what they must be.
    ExigirCabecera(rs.Valor("CABECERA"), documento);
    ExigirSaldoLegible(rs.Valor("ILEGIBLE"), documento);
    LecturaDocumento l;
    const QVariant pago = rs.Valor("PAGO");
    l.pagado = pago.isNull() ? importe : ImporteDe(pago, "PAGO de VE_CPTES_IMPAGOS", documento);
    l.saldo = (importe - l.pagado).Redondear(2, Redondeo::MitadArriba);
    l.hayRenglones = rs.Valor("CANT_RENGLONES").toLongLong() > 0;
    l.bl = CantidadDe(rs.Valor("CANT_BL"), SqlRuta::kCantBl, documento);
    l.kg = CantidadDe(rs.Valor("CANT_KG"), SqlRuta::kCantKg, documento);
    return l;
}

enum class ClaseFila { Gasto, Cobranza, Documento };

ClaseFila ClaseDe(const QString& tcMay, const QString& tipoGasto) {
    if ((!tipoGasto.isEmpty() && tcMay == tipoGasto) || tcMay == "RN" || tcMay == "PGFP") return ClaseFila::Gasto;
    if (tcMay == "CBCT" || tcMay == "CBFP" || tcMay == "CB") return ClaseFila::Cobranza;
    return ClaseFila::Documento;
}

QString TextoSumaExcedida(const QString& documento) {
    return QString::fromUtf8("los importes de la ruta suman más de lo que el programa puede mostrar (al sumar el "
                             "comprobante %1)")
        .arg(documento);
}

} // namespace

CargaRuta::CargaRuta(ConexionDatos& c, PlanillaRuta& planilla)
    : avisos(AvisosDelCartel()), c_(c), p_(planilla) {}

AvisosCarga CargaRuta::AvisosDelCartel() {
    AvisosCarga a;
    a.abrir = [](const QString& titulo) { gCartel().CartelInicio(titulo, true); };
    a.mostrar = [](const QString& linea) {
        bool cancelado = false;
        gCartel().CartelMostrar(cancelado, QVariant(linea));
        return cancelado;
    };
    a.cerrar = [] { gCartel().CartelCerrar(); };
    return a;
}

QString CargaRuta::TipoGastoConfigurado() { return Cfg("EQU_CYB_CreditoCaja").trimmed(); }

bool CargaRuta::ValidarParametros() {
    // A code that belongs to no salesman is an empty route; only a NUL,
    // which the server cannot take in a text, is refused.
    const QString v = vendedor.trimmed();
    if (v.contains(QChar(0))) {
        MsgBox("El codigo de vendedor no es valido: tiene un caracter nulo.", Estilo::Critico, kTituloAviso);
        return false;
    }
    const QString f = fecha.trimmed();
    QDate d;
    if (!f.isEmpty()) {
        d = FechaDeRuta(f);
        if (!d.isValid()) {
            MsgBox(QString::fromUtf8("Debe ingresar un formato de fecha válido."), Estilo::Critico, kTituloAviso);
            return false;
        }
    }
    vendedorFmt_ = v.isEmpty() ? QString() : Utilidades::FormatoCodigo(v, 4);
    fechaValor_ = d;
    return true;
}

void CargaRuta::FechaVaciaEsHoy() {
    if (!fecha.trimmed().isEmpty()) return;
    // The lists hold the date the field shows: an empty one becomes the
    // server's today before anything is read, never "every date".
    QDate hoy;
    try {
        hoy = FechaDeVariant(c_.Escalar("SELECT " + c_.SqlHoy()));
    } catch (const std::exception&) {
        // the server's clock through the session below
    }
    if (!hoy.isValid()) hoy = FechaServidor().date();
    fecha = hoy.toString("dd/MM/yyyy");
}

CargaRuta::Resultado CargaRuta::CargarDatos() {
    cancelado_ = false;
    ilegible_ = false;
    falla_.clear();
    fallaPorEspera_ = false;
    FechaVaciaEsHoy();
    if (!ValidarParametros()) return Resultado::DatosInvalidos;
    p_.VaciarListas();
    p_.totalReparto = p_.totalCobrado = p_.totalGastos = Moneda();
    // The load's waits for another station share one bound (a command's,
    // when a command reloads the route).
    EsperaUnica espera(c_);
    AbrirAviso();
    VerificaVendedor();
    Resultado r = Resultado::Cancelada;
    if (falla_.isEmpty() && !cancelado_) r = CargarPlanilla(true, true, true);
    CerrarAviso();
    // The summary follows the chosen route even after a cancelled load.
    if (falla_.isEmpty()) CargarDetalle();
    if (falla_.isEmpty()) return r;
    // A route without the salesmen or applications it was to get, or read
    // half, would show documents missing or unpaid as if it were whole.
    p_.VaciarListas();
    p_.remitos.clear();
    p_.totalReparto = p_.totalCobrado = p_.totalGastos = Moneda();
    MsgBox(falla_, fallaPorEspera_ ? Estilo::Exclamacion : Estilo::Critico, kTituloAviso);
    return Resultado::NoCargada;
}

void CargaRuta::AnotarIlegible(const QString& texto) {
    if (!falla_.isEmpty()) return;
    falla_ = QString::fromUtf8("No se cargó la ruta: %1. Corríjalo y vuelva a cargarla.").arg(texto);
    fallaPorEspera_ = false;
    AnotarError(ErrorApp{ErrorNativo::Otro, falla_, "CargarPlanillas"}, 0, "CargarPlanillas");
}

void CargaRuta::AnotarFalla(const std::exception& e, const QString& queSeHacia) {
    if (!falla_.isEmpty()) return;
    const ErrorApp error = ErrorDeExcepcion(e);
    falla_ = MotivoNoCargada(error, queSeHacia);
    fallaPorEspera_ = FinDeEspera(error) != FinEspera::Ninguno;
}

Desenlace CargaRuta::PasoConBase(const QString& rutina, const QString& queSeHacia, const std::function<void()>& paso) {
    bool sinBase = false;
    const Desenlace d = EjecutarPaso(rutina, [&] {
        try {
            paso();
        } catch (const ErrorBaseDatos& e) {
            // Retry or ignore would only meet the same dead link or lock.
            if (e.nativo() == ErrorNativo::Conexion || e.nativo() == ErrorNativo::Bloqueo ||
                e.nativo() == ErrorNativo::TiempoAgotado) {
                AnotarFalla(e, queSeHacia);
                sinBase = true;
                return;
            }
            // Any other refusal of the server: what was being
            // done first, the engine's text after.
            ErrorApp dicho = e.error();
            dicho.descripcion = QString::fromUtf8("La base de datos respondió con un error mientras %1: %2")
                                    .arg(queSeHacia, e.error().descripcion.trimmed());
            throw ErrorBaseDatos(dicho);
        }
    });
    return sinBase ? Desenlace::Abandonado : d;
}

// ---------------------------------------------------------------------------
// Salesman assignment and automatic application

int CargaRuta::VerificaVendedor() {
    if (!ValidarParametros() || !fechaValor_.isValid()) return 0; // no date: no day is touched
    Mostrar("Asignando vendedores");
    const QString leyendo = QString::fromUtf8("se buscaban las cobranzas pendientes de las facturas proforma");
    const QString asignando = "se asignaban los vendedores a los comprobantes del " + fechaValor_.toString("dd/MM/yyyy");
    auto porAsignar = [&] { return c_.Escalar(SqlRuta::PorAsignar, {fechaValor_, fechaValor_}).toInt(); };
    // Whether the load is to write (the day's lines without their salesman;
    // the receipts below), known before anything is written.
    bool escribira = false;
    try {
        escribira = porAsignar() > 0;
    } catch (const std::exception& e) {
        AnotarFalla(e, asignando);
        return 0;
    }
    QVector<Pendiente> facturas;
    try {
        Leer(c_, SqlRuta::ProformasImpagas, {fechaValor_}, [&](const QSqlQuery& q) {
            ExigirSaldoLegible(q.value(7), NombreDocumento(Texto(q, 1), Texto(q, 5), Texto(q, 0)));
            facturas.append({Texto(q, 0), Texto(q, 1).toUpper(), Texto(q, 2), Texto(q, 3), Texto(q, 4), Texto(q, 5),
                             ImporteDe(q.value(6), "IMPORTE de VE_CPTES_IMPAGOS",
                                       NombreDocumento(Texto(q, 1), Texto(q, 5), Texto(q, 0)))});
        });
    } catch (const DocumentoIlegible& e) {
        AnotarIlegible(e.texto);
        return 0;
    } catch (const std::exception& e) {
        AnotarFalla(e, leyendo);
        return 0;
    }

    // The pending receipts of every account with an unpaid proforma, in one
    // read instead of one per invoice; an applied receipt leaves the list.
    QHash<QString, QVector<Pendiente>> recibos;
    if (!facturas.isEmpty()) {
        try {
            Leer(c_, SqlRuta::RecibosPendientesDelDia, {fechaValor_, fechaValor_}, [&](const QSqlQuery& q) {
                ExigirSaldoLegible(q.value(7), NombreDocumento(Texto(q, 1), Texto(q, 5), Texto(q, 0)));
                recibos[Texto(q, 0)].append({Texto(q, 0), Texto(q, 1).toUpper(), Texto(q, 2), Texto(q, 3), Texto(q, 4),
                                             Texto(q, 5),
                                             ImporteDe(q.value(6), "IMPORTE de VE_CPTES_CREDITOS_PENDIENTES",
                                                       NombreDocumento(Texto(q, 1), Texto(q, 5), Texto(q, 0)))});
            });
        } catch (const DocumentoIlegible& e) {
            AnotarIlegible(e.texto);
            return 0;
        } catch (const std::exception& e) {
            AnotarFalla(e, leyendo);
            return 0;
        }
    }

    // After the reads that may refuse the load (they do not depend on the
    // salesman). Both assignments are one unit of work: done when no line or header of
    // the day is left that they would assign.
    const QString* asignaciones[] = {&SqlRuta::AsignarVendedorAsientos, &SqlRuta::AsignarVendedorComprobantes};
    // A load that will refuse what it reads writes nothing: when it is to
    // assign or apply, every value it reads is checked first.
    for (auto it = recibos.cbegin(); it != recibos.cend() && !escribira; ++it) escribira = !it->isEmpty();
    if (escribira && !RutaLegible()) return 0;
    try {
        c_.ReintentarSiOcupada([&] {
            Transaccion t(c_);
            for (const QString* sql : asignaciones) c_.Ejecutar(*sql, {fechaValor_});
            t.Confirmar();
        });
    } catch (const std::exception& e) {
        const ErrorApp error = ErrorDeExcepcion(e);
        c_.LimpiarErrores();
        const DesenlaceEscritura d = DesenlaceDeLaEscritura(c_, error, [&] { return porAsignar() == 0; });
        // Not done, or not known to be: the box says so. No error row: the
        // next load assigns whatever is still without its salesman.
        const QString que = QString::fromUtf8("la asignación de vendedores del día");
        if (d == DesenlaceEscritura::Fallo) {
            AnotarFalla(e, asignando);
            return 0;
        }
        if (d != DesenlaceEscritura::Grabado) {
            AnotarFalla(ErrorBaseDatos(ErrorApp{error.numero, TextoDesenlace(d, que), "CargaRuta"}), asignando);
            return 0;
        }
    }

    int hechas = 0;
    // A receipt of exactly a proforma's balance goes to that proforma, over
    // every proforma of the day, before any receipt is applied in part: a
    // receipt for the day's second proforma is not split onto the first.
    QSet<int> servidas;
    for (int pasada = 0; pasada < 2; ++pasada) {
        for (int k = 0; k < facturas.size(); ++k) {
            if (cancelado_ || !falla_.isEmpty()) break;
            if (servidas.contains(k)) continue;
            Pendiente f = facturas[k];
            try {
                QVector<Pendiente>& deLaCuenta = recibos[f.cuenta];
                for (int intento = 0; intento < kIntentosAplicacion; ++intento) {
                    if (intento > 0) { // something changed: start from what is pending now
                        const auto resto = PendienteDe(SqlRuta::PendienteDocumentoLegible, f);
                        if (!resto) break;
                        f.importe = *resto;
                    }
                    const auto recibo = BuscarRecibo(f, intento == 0 ? &deLaCuenta : nullptr, pasada == 0);
                    if (!recibo) break;
                    if (Mostrar("Aplicando " + recibo->tc + " " + recibo->idComprobante + " a " + f.tc + " " +
                                f.idComprobante))
                        break;
                    // Each application is a unit of its own: one that met another
                    // station's lock rolls back and waits, within the load's bound.
                    Aplicacion hecha = Aplicacion::Cambio;
                    // Not applied: the load stops and says so; the receipt stays
                    // pending for the next load (no error row).
                    c_.ReintentarSiOcupada([&] { hecha = Aplicar(f, *recibo); });
                    if (hecha == Aplicacion::Hecha) {
                        ++hechas;
                        servidas.insert(k);
                        deLaCuenta.removeIf([&](const Pendiente& r) {
                            return r.tc == recibo->tc && r.idComprobante == recibo->idComprobante;
                        });
                        break;
                    }
                }
            } catch (const DocumentoIlegible& e) {
                AnotarIlegible(e.texto);
                break;
            } catch (const std::exception& e) {
                AnotarFalla(e, QString::fromUtf8("se aplicaban las cobranzas pendientes a las facturas proforma"));
                break;
            }
        }
    }
    return hechas;
}

std::optional<CargaRuta::Pendiente> CargaRuta::BuscarRecibo(const Pendiente& factura,
                                                            const QVector<Pendiente>* leidos, bool soloExacto) {
    QVector<Pendiente> recibos;
    if (leidos)
        recibos = *leidos;
    else
        Leer(c_, SqlRuta::RecibosPendientes, {factura.cuenta, fechaValor_}, [&](const QSqlQuery& q) {
            ExigirSaldoLegible(q.value(6), NombreDocumento(Texto(q, 0), Texto(q, 4), factura.cuenta));
            recibos.append({factura.cuenta, Texto(q, 0).toUpper(), Texto(q, 1), Texto(q, 2), Texto(q, 3), Texto(q, 4),
                            ImporteDe(q.value(5), "IMPORTE de VE_CPTES_CREDITOS_PENDIENTES",
                                      NombreDocumento(Texto(q, 0), Texto(q, 4), factura.cuenta))});
        });
    // A receipt of exactly the invoice's balance first; only when there is
    // none, the first one that fits inside it. Never one larger than it.
    for (const Pendiente& r : recibos)
        if (r.importe == factura.importe) return r;
    if (soloExacto) return std::nullopt;
    for (const Pendiente& r : recibos)
        if (r.importe > Moneda() && r.importe <= factura.importe) return r;
    return std::nullopt;
}

std::optional<Moneda> CargaRuta::PendienteDe(const QString& sql, const Pendiente& p, Moneda* exacto) {
    std::optional<Moneda> r;
    Leer(c_, sql, {p.tc, p.idComprobante, p.cuenta}, [&](const QSqlQuery& q) {
        if (r) return;
        ExigirSaldoLegible(q.value(1), NombreDocumento(p.tc, p.idComprobante, p.cuenta));
        const QString vista = sql.section("FROM ", 1, 1).section(' ', 0, 0);
        r = ImporteDe(q.value(0), "IMPORTE de " + vista, NombreDocumento(p.tc, p.idComprobante, p.cuenta));
        if (exacto) *exacto = ImporteDe(q.value(2), "TOTAL de " + vista, NombreDocumento(p.tc, p.idComprobante, p.cuenta));
    });
    return r;
}

CargaRuta::Aplicacion CargaRuta::Aplicar(const Pendiente& factura, const Pendiente& recibo) {
    Transaccion t(c_);
    const QString bloqueo = c_.SqlBloqueo();
    if (!bloqueo.isEmpty()) {
        // Invoice first, then receipt: every operator locks in this order.
        const QString sql = SqlRuta::BloquearComprobante(bloqueo);
        Leer(c_, sql, {factura.tc, factura.idComprobante}, [](const QSqlQuery&) {});
        Leer(c_, sql, {recibo.tc, recibo.idComprobante}, [](const QSqlQuery&) {});
    }
    // Under the locks: both must still be pending as they were found.
    Moneda restoExacto, disponibleExacto;
    const auto resto = PendienteDe(SqlRuta::PendienteDocumentoLegible, factura, &restoExacto);
    const auto disponible = PendienteDe(SqlRuta::PendienteCreditoLegible, recibo, &disponibleExacto);
    if (!resto || !disponible || *resto != factura.importe || *disponible != recibo.importe ||
        recibo.importe > *resto)
        return Aplicacion::Cambio;
    // The balances as stored, not rounded to the cent: the receipt's whole
    // remainder is applied as it stands, never more than the invoice's, so
    // neither keeps a fraction of a cent.
    const Moneda aplicado = std::min(restoExacto, disponibleExacto);
    c_.Ejecutar(SqlRuta::InsertarAplicacion,
                {factura.cuenta, recibo.tc, recibo.sucursal, recibo.numero, recibo.letra, factura.tc,
                 factura.sucursal, factura.numero, factura.letra, QVariant::fromValue(aplicado)});
    try {
        t.Confirmar();
    } catch (const ErrorBaseDatos& e) {
        const ErrorApp error = e.error();
        c_.LimpiarErrores();
        const DesenlaceEscritura d = DesenlaceDeLaEscritura(c_, error, [&] {
            if (!bloqueo.isEmpty())
                Leer(c_, SqlRuta::BloquearComprobante(bloqueo), {factura.tc, factura.idComprobante},
                     [](const QSqlQuery&) {});
            return c_.Escalar("SELECT COUNT(*) FROM MV_APLICACION WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND "
                              "LETRA = ? AND TCO_ORIGEN = ? AND SUCURSAL_ORIGEN = ? AND NUMERO_ORIGEN = ? AND "
                              "LETRA_ORIGEN = ? AND IDCOMPROBANTE_PRINT = 'AutoConc'",
                              {recibo.tc, recibo.sucursal, recibo.numero, recibo.letra, factura.tc, factura.sucursal,
                               factura.numero, factura.letra})
                       .toInt() > 0;
        });
        if (d == DesenlaceEscritura::Grabado) return Aplicacion::Hecha;
        if (d == DesenlaceEscritura::Fallo) throw;
        throw ErrorBaseDatos(ErrorApp{error.numero,
                                      TextoDesenlace(d, QString::fromUtf8("la aplicación de ") + recibo.tc + " " +
                                                            recibo.idComprobante + " a " + factura.tc + " " +
                                                            factura.idComprobante),
                                      "CargaRuta"});
    }
    return Aplicacion::Hecha;
}

bool CargaRuta::RutaLegible() {
    const bool conVendedor = !vendedorFmt_.isEmpty();
    QVariantList valores{tcGasto.trimmed().toUpper()};
    if (conVendedor) valores << vendedorFmt_ << vendedorFmt_;
    valores << fechaValor_;
    const QString tipoGasto = tcGasto.trimmed().toUpper();
    QString documento;
    try {
        // The sums the list will make, so that one past what an amount
        // holds is told here too.
        Moneda reparto, cobrado, gastos, pagado, saldo;
        Cantidad bl, kg;
        auto rs = c_.AbrirRecordset(SqlRuta::Ruta(c_, conVendedor, true, true), valores);
        for (int n = 1; !rs->Fin(); rs->Siguiente(), ++n) {
            if (n % 256 == 0 && Mostrar("Asignando vendedores")) return false;
            const QString tc = rs->Texto("TC");
            documento = NombreDocumento(tc, rs->Texto("IDCOMPROBANTE"), rs->Texto("CUENTA"));
            const Moneda importe = ImporteDeAsiento(rs->Valor("IMPORTE"), documento);
            switch (ClaseDe(tc.trimmed().toUpper(), tipoGasto)) {
            case ClaseFila::Gasto: gastos += ImporteDeGasto(rs->Texto("DH"), importe); break;
            case ClaseFila::Cobranza: cobrado += -importe; break;
            case ClaseFila::Documento: {
                const LecturaDocumento l = LeerDocumento(*rs, documento, importe);
                reparto += importe;
                pagado += l.pagado;
                saldo += l.saldo;
                bl += l.bl;
                kg += l.kg;
                break;
            }
            }
        }
        // The delivery-note summary read after the writes, read before them.
        if (conVendedor && fechaValor_.isValid()) {
            documento.clear();
            LeerRemitos();
        }
    } catch (const DocumentoIlegible& e) {
        AnotarIlegible(e.texto);
        ilegible_ = true;
        return false;
    } catch (const std::domain_error&) {
        AnotarIlegible(TextoSumaExcedida(documento));
        ilegible_ = true;
        return false;
    } catch (const std::exception& e) {
        AnotarFalla(e, QString::fromUtf8("se leían los comprobantes de la ruta"));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Route load

CargaRuta::Resultado CargaRuta::CargarDetallePlanilla(bool cobranzas, bool gastos, bool reparto) {
    cancelado_ = false;
    ilegible_ = false;
    falla_.clear();
    fallaPorEspera_ = false;
    FechaVaciaEsHoy();
    if (!ValidarParametros()) return Resultado::DatosInvalidos;
    const Resultado r = CargarPlanilla(cobranzas, gastos, reparto);
    if (falla_.isEmpty()) return r;
    // A route read half would show totals of part of it as if whole.
    if (ilegible_) {
        p_.VaciarListas();
        p_.remitos.clear();
        p_.totalReparto = p_.totalCobrado = p_.totalGastos = Moneda();
    }
    MsgBox(falla_, fallaPorEspera_ ? Estilo::Exclamacion : Estilo::Critico, kTituloAviso);
    return Resultado::NoCargada;
}

CargaRuta::Resultado CargaRuta::CargarPlanilla(bool cobranzas, bool gastos, bool reparto) {
    const bool conVendedor = !vendedorFmt_.isEmpty();
    const bool conFecha = fechaValor_.isValid();

    // Loaded only once read whole: a list cut short is no route.
    p_.rutaCargada = false;
    p_.vendedorRuta = vendedorFmt_;
    p_.fechaRuta = fecha.trimmed();
    p_.totalReparto = p_.totalCobrado = p_.totalGastos = Moneda();
    Moneda sumaImporte, sumaPagado, sumaSaldo;
    Cantidad sumaBl, sumaKg;

    QSet<QString> clavesDoc, clavesGasto, clavesCobranza;
    for (const auto& f : p_.documentos) clavesDoc.insert(f.clave);
    for (const auto& f : p_.gastos) clavesGasto.insert(f.clave);
    for (const auto& f : p_.cobranzas) clavesCobranza.insert(f.clave);
    auto exigirNueva = [](QSet<QString>& claves, const QString& clave) {
        if (claves.contains(clave)) throw std::runtime_error(("La clave " + clave + " ya esta en la lista").toStdString());
    };

    const QString tipoGasto = tcGasto.trimmed().toUpper();
    QVariantList valores{tipoGasto};
    if (conVendedor) valores << vendedorFmt_;
    if (conFecha) valores << fechaValor_;

    AbrirAviso();
    Resultado resultado = Mostrar("Obteniendo datos") ? Resultado::Cancelada : Resultado::Completa;
    std::unique_ptr<Recordset> rs;
    const QString leyendo = QString::fromUtf8("se leían los comprobantes de la ruta");
    if (resultado == Resultado::Completa && PasoConBase("CargarPlanillas", leyendo, [&] {
            rs = c_.AbrirRecordset(SqlRuta::Ruta(c_, conVendedor, conFecha), valores);
        }) == Desenlace::Abandonado)
        resultado = Resultado::Abandonada;

    int contador = 0;
    QString ultimoCuerpo;
    while (resultado == Resultado::Completa && rs && !rs->Fin()) {
        ++contador;
        const QString tc = rs->Texto("TC");
        const QString tcMay = tc.trimmed().toUpper();
        const QString id = rs->Texto("IDCOMPROBANTE");
        const QString cuenta = rs->Texto("CUENTA");
        const QString nombre = rs->Texto("NOMBRE");
        const QString cuerpo = CuerpoClave(tc, id, cuenta, contador);
        ultimoCuerpo = cuerpo;
        if (Mostrar(cuenta + " - " + TextoDeUnaLinea(TextoAislado(nombre)))) {
            resultado = Resultado::Cancelada;
            break;
        }
        const QString documento = NombreDocumento(tc, id, cuenta);
        bool ilegible = false;
        const Desenlace d = PasoConBase("CargarPlanillas", leyendo, [&] {
          try {
            const QDate fechaFila = rs->Fecha("FECHA");
            const Moneda importe = ImporteDeAsiento(rs->Valor("IMPORTE"), documento);
            const QString detalle = rs->Texto("DETALLE");
            const QString clave = "d" + cuerpo;
            const ClaseFila clase = ClaseDe(tcMay, tipoGasto);
            if (clase == ClaseFila::Gasto) {
                // An income through the expense form comes off the expenses.
                const Moneda gasto = ImporteDeGasto(rs->Texto("DH"), importe);
                if (gastos) {
                    exigirNueva(clavesGasto, clave);
                    p_.gastos.append({clave, tc, id, cuenta, nombre, detalle, fechaFila, gasto, detalle});
                    clavesGasto.insert(clave);
                }
                p_.totalGastos += gasto;
            } else if (clase == ClaseFila::Cobranza) {
                if (cobranzas) {
                    exigirNueva(clavesCobranza, clave);
                    p_.cobranzas.append({clave, tc, id, cuenta, nombre, detalle, fechaFila, importe.Abs(),
                                         nombre.trimmed() + " / " + detalle});
                    clavesCobranza.insert(clave);
                }
                p_.totalCobrado += -importe;
            } else {
                if (reparto) {
                    exigirNueva(clavesDoc, clave);
                    const LecturaDocumento cant = LeerDocumento(*rs, documento, importe);
                    const Moneda pagado = cant.pagado;
                    FilaDocumento fila;
                    fila.clave = clave;
                    fila.tc = tc;
                    fila.idComprobante = id;
                    fila.cuenta = cuenta;
                    fila.nombre = nombre;
                    fila.fecha = fechaFila;
                    fila.importe = importe;
                    fila.pagado = pagado;
                    fila.saldo = cant.saldo;
                    if (cant.hayRenglones) {
                        fila.cantBl = cant.bl;
                        fila.cantKg = cant.kg;
                    }
                    p_.documentos.append(fila);
                    clavesDoc.insert(clave);
                    sumaImporte += fila.importe;
                    sumaPagado += fila.pagado;
                    sumaSaldo += fila.saldo;
                    sumaBl += cant.bl;
                    sumaKg += cant.kg;
                }
                p_.totalReparto += importe;
            }
          } catch (const DocumentoIlegible& e) {
            AnotarIlegible(e.texto);
            ilegible = true;
          } catch (const std::domain_error&) {
            // Each amount in range, their sum past what an amount holds.
            AnotarIlegible(TextoSumaExcedida(documento));
            ilegible = true;
          }
        });
        if (ilegible) {
            ilegible_ = true;
            resultado = Resultado::Abandonada;
            break;
        }
        if (d == Desenlace::Abandonado) {
            resultado = Resultado::Abandonada;
            break;
        }
        rs->Siguiente();
    }
    rs.reset();

    if (resultado == Resultado::Completa && reparto) {
        FilaDocumento t;
        t.tipo = TipoFila::Totales;
        t.clave = "m" + ultimoCuerpo;
        t.importe = sumaImporte;
        t.pagado = sumaPagado;
        t.saldo = sumaSaldo;
        t.cantBl = sumaBl;
        t.cantKg = sumaKg;
        t.cobrado.clear();
        t.guia.clear();
        p_.documentos.append(t);
    }
    p_.rutaCargada = resultado == Resultado::Completa;
    CerrarAviso();
    return resultado;
}

CargaRuta::Cantidades CargaRuta::LeerCantidades(const QString& tc, const QString& idComprobante) {
    Cantidades r;
    const QString documento = NombreDocumento(tc, idComprobante, QString());
    Leer(c_, SqlRuta::CantidadesComprobante(c_), {idComprobante, tc.trimmed().toUpper()}, [&](const QSqlQuery& q) {
        r.hayRenglones = q.value(0).toLongLong() > 0;
        r.bl = CantidadDe(q.value(1), SqlRuta::kCantBl, documento);
        r.kg = CantidadDe(q.value(2), SqlRuta::kCantKg, documento);
    });
    return r;
}

std::optional<Cantidad> CargaRuta::ObtenerCantBlYkG(QString& idComprobante, bool bl, bool kg) {
    const int blanco = idComprobante.indexOf(' ');
    const QString tipo = (blanco < 0 ? idComprobante : idComprobante.left(blanco)).trimmed();
    idComprobante = blanco < 0 ? QString() : idComprobante.mid(blanco).trimmed();
    Cantidades q;
    try {
        q = LeerCantidades(tipo, idComprobante);
    } catch (const std::exception&) {
        return std::nullopt; // errors here are ignored
    }
    if (!q.hayRenglones) return std::nullopt;
    if (bl) return q.bl;
    if (kg) return q.kg;
    return Cantidad();
}

// ---------------------------------------------------------------------------
// Delivery-note summary

QVector<FilaRemito> CargaRuta::LeerRemitos() {
    QVector<FilaRemito> filas;
    Leer(c_, SqlRuta::ResumenRemitos(c_), {vendedorFmt_, fechaValor_}, [&](const QSqlQuery& q) {
        FilaRemito f;
        f.nombre = Texto(q, 0);
        f.tc = Texto(q, 1);
        f.idComprobante = Texto(q, 2);
        f.fecha = FechaDeVariant(q.value(3));
        const QString documento = NombreDocumento(f.tc, f.idComprobante, QString());
        f.cantBl = CantidadDe(q.value(4), SqlRuta::kCantBl, documento);
        f.cantKg = CantidadDe(q.value(5), SqlRuta::kCantKg, documento);
        f.importe = ImporteDe(q.value(6), "IMPORTE de V_MV_CPTEINSUMOS", documento);
        filas.append(f);
    });
    return filas;
}

bool CargaRuta::CargarDetalle() {
    if (vendedor.trimmed().isEmpty()) {
        MsgBox("Debe informar el vendedor", Estilo::Informacion, "Atencion");
        return false;
    }
    if (fecha.trimmed().isEmpty()) {
        MsgBox("Debe informar la Fecha", Estilo::Informacion, "Atencion");
        return false;
    }
    if (!ValidarParametros()) return false;
    p_.remitos.clear();
    QVector<FilaRemito> filas;
    auto leer = [&] { filas = LeerRemitos(); };
    bool ilegible = false;
    const Desenlace d = PasoConBase("CargarDetalle", QString::fromUtf8("se leía el detalle de remitos"), [&] {
        try {
            leer();
        } catch (const DocumentoIlegible& e) {
            AnotarIlegible(e.texto);
            ilegible = true;
        }
    });
    if (ilegible) {
        ilegible_ = true;
        return false;
    }
    if (d != Desenlace::Hecho) return false;
    p_.remitos = filas;
    return true;
}

bool CargaRuta::RutaSoloLectura() {
    try {
        // A finishing date that cannot be read is no open route.
        return !SqlRuta::LeerViaje(c_, fecha.trimmed()).Abierto();
    } catch (const std::exception&) {
        return true; // unknown: nothing may be changed
    }
}

// ---------------------------------------------------------------------------

bool CargaRuta::Mostrar(const QString& linea) {
    if (avisos.mostrar && avisos.mostrar(linea)) cancelado_ = true;
    return cancelado_;
}

void CargaRuta::AbrirAviso() {
    if (avisoAbierto_++ == 0 && avisos.abrir) avisos.abrir("Cargando Datos");
}

void CargaRuta::CerrarAviso() {
    if (avisoAbierto_ > 0 && --avisoAbierto_ == 0 && avisos.cerrar) avisos.cerrar();
}
