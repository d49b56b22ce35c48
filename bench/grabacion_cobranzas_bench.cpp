// Saving a route's collections (GrabacionCobranzas: one transaction per
// receipt, numbers taken inside it) against the same statements run bare
// through prepared Qt SQL queries, one transaction per receipt: the books
// locked and read, the entry number's lock row, the document locked, one
// read of the number's freedom, the last entry number, the balance and the
// customer's row, then the book advanced, the control row, two entry lines,
// the application, the route link and the header (on PostgreSQL these
// writes are one statement, as the program sends them). Every receipt is for another
// customer of a database of BENCH_CLIENTES customers (200,000); the counts
// saved are BENCH_RECIBOS (50,200,800), so the cost per receipt shows how it
// grows; the two sides alternate run by run. SQLite always; PostgreSQL when
// RENDALIA_PG names a server. Each engine's durability is printed beside its
// figures (the tests' throw-away server commits without fsync).

#include "entorno_bench.h"
#include "durabilidad.h"
#include "conexiondatos.h"
#include "consultas_ruta.h"
#include "demo_bd.h"
#include "esquema_bd.h"
#include "grabacion_cobranzas.h"
#include "sesion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlRecord>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include "informe_cociente.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

const QDate kDia(2026, 3, 10);
QTemporaryDir* dirTemporal = nullptr;
int clientes = 200000;

// Each engine's database is built once (schema, demo, the customers) and
// every count then saves into it.
bool Preparar(ConexionDatos& c, Motor motor) {
    static std::map<Motor, bool> listo;
    c.Desconectar();
    if (motor == Motor::SQLite) {
        const QString archivo = dirTemporal->filePath("cobranzas.db");
        if (!listo[motor]) {
            QFile::remove(archivo);
            QFile::remove(dirTemporal->filePath("cobranzas_admin.db"));
        }
        c.Servidor.clear();
        c.BaseDatos = archivo;
    } else if (listo[motor]) {
        c.Servidor = qEnvironmentVariable("RENDALIA_PG");
        c.BaseDatos = "rendalia_bench_cobranzas";
        c.Usuario = qEnvironmentVariable("RENDALIA_PG_USUARIO", "postgres");
        c.Clave = qEnvironmentVariable("RENDALIA_PG_CLAVE");
    } else {
        const QString pg = qEnvironmentVariable("RENDALIA_PG");
        if (pg.isEmpty()) return false;
        ConexionDatos admin;
        admin.Servidor = pg;
        admin.BaseDatos = "postgres";
        admin.Usuario = qEnvironmentVariable("RENDALIA_PG_USUARIO", "postgres");
        admin.Clave = qEnvironmentVariable("RENDALIA_PG_CLAVE");
        if (!admin.Conectar()) return false;
        if (admin.Escalar("SELECT COUNT(*) FROM pg_database WHERE datname = 'rendalia_bench_cobranzas'").toInt() == 0)
            admin.Ejecutar("CREATE DATABASE rendalia_bench_cobranzas");
        admin.Desconectar();
        c.Servidor = pg;
        c.BaseDatos = "rendalia_bench_cobranzas";
        c.Usuario = admin.Usuario;
        c.Clave = admin.Clave;
        if (!c.Conectar()) return false;
        c.Ejecutar("DROP SCHEMA IF EXISTS admin CASCADE");
        c.Ejecutar("DROP SCHEMA IF EXISTS public CASCADE");
        c.Ejecutar("CREATE SCHEMA public");
        c.Desconectar();
    }
    if (!c.Conectar()) return false;
    if (!listo[motor]) {
        QElapsedTimer t;
        t.start();
        EsquemaBD::Actualizar(c);
        DemoBD::Cargar(c, kDia);
        // Vouchers of a real book (a tenth of BENCH_COMPROBANTES), so every
        // look-up by number reads an index of a real size.
        DemoBD::CargarGrande(c, clientes, std::max(5, EnteroDe("BENCH_COMPROBANTES", 1000000) / 10), 5, kDia);
        c.Ejecutar("ANALYZE");
        std::fprintf(stderr, "%s: %d clientes cargados en %.1f s (%s)\n", motor == Motor::SQLite ? "SQLite" : "PostgreSQL",
                     clientes, t.elapsed() / 1000.0, qPrintable(Durabilidad(c)));
        listo[motor] = true;
    }
    return true;
}

// Customer of receipt k: spread over the whole table, never the same twice
// in a run (k < customers).
QString Cliente(qint64 k) {
    const qint64 i = 1 + (k * 7919) % clientes;
    return "11201" + QString::number(1000000 + i).mid(1);
}

DatosGrabacion Datos() {
    DatosGrabacion d;
    d.cuentaCaja = "1110100001";
    d.unidadNegocio = "1";
    d.caja = "1";
    d.usuario = "CAJERO";
    d.vendedor = "1";
    d.fecha = "10/03/2026";
    return d;
}

// The route's documents: one invoice of another customer each. `desde`
// numbers the documents (and picks the customers) apart from earlier runs.
CobranzasAGrabar Documentos(qint64 desde, int recibos) {
    CobranzasAGrabar docs;
    for (int i = 0; i < recibos; ++i) {
        CobranzaAGrabar d;
        d.tc = "FC";
        d.sucursal = "0003";
        d.numero = QString::number(desde + i + 1).rightJustified(8, '0');
        d.letra = "A";
        d.cuenta = Cliente(desde + i);
        d.clave = "dFC  " + d.IdComprobante() + d.cuenta;
        d.cobrado = Moneda::DesdeEntero(1000 + i);
        d.saldo = d.cobrado;
        d.importe = d.cobrado;
        docs << d;
    }
    return docs;
}

// Documents already numbered, per engine: each run saves new ones.
std::map<Motor, qint64> usados;

// The route's invoices exist, unpaid, before they are collected (untimed):
// both sides read a real balance and apply it.
void CrearDocumentos(ConexionDatos& c, const CobranzasAGrabar& docs) {
    Transaccion t(c);
    for (const CobranzaAGrabar& d : docs)
        c.Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, "
                   "NOMBRE, IMPORTE, IDVENDEDOR, ANULADA) VALUES (?, 'FC', ?, '0', ?, ?, ?, ?, 'CLIENTE', ?, '   1', 0)",
                   {kDia, d.IdComprobante(), d.sucursal, d.numero, d.letra, d.cuenta, QVariant::fromValue(d.importe)});
    t.Confirmar();
}

void PorElPrograma(benchmark::State& estado, Motor motor) {
    ConexionDatos& c = gConexion();
    if (!Preparar(c, motor)) {
        estado.SkipWithError("sin servidor PostgreSQL (RENDALIA_PG)");
        return;
    }
    const int recibos = int(estado.range(0));
    {
        // The bare side prepares its statements before timing; the program
        // prepares its own on first use: a few receipts first, untimed.
        GrabacionCobranzas g(c, Datos());
        const CobranzasAGrabar docs = Documentos(usados[motor], 5);
        CrearDocumentos(c, docs);
        g.Grabar(docs);
        usados[motor] += 5;
    }
    qint64 sentencias = 0, viajes = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        const CobranzasAGrabar docs = Documentos(usados[motor], recibos);
        usados[motor] += recibos;
        CrearDocumentos(c, docs);
        const qint64 antes = c.SentenciasEnviadas(), viajesAntes = c.ViajesAlServidor();
        estado.ResumeTiming();
        GrabacionCobranzas g(c, Datos());
        const ResultadoGrabacion r = g.Grabar(docs);
        sentencias = c.SentenciasEnviadas() - antes;
        viajes = c.ViajesAlServidor() - viajesAntes;
        if (r.Grabados() != recibos) {
            estado.SkipWithError("no se grabaron todos los recibos");
            break;
        }
    }
    // Round trips to the server on PostgreSQL (PREPARE and DEALLOCATE included).
    estado.counters["sentencias_por_recibo"] = double(sentencias) / recibos;
    // Statements that travel together make one round trip.
    estado.counters["viajes_por_recibo"] = double(viajes) / recibos;
    c.Desconectar();
}

struct Consulta {
    std::unique_ptr<QSqlQuery> q;
    void Preparar(QSqlDatabase& db, const QString& sql) {
        q = std::make_unique<QSqlQuery>(db);
        q->prepare(sql);
    }
    bool Correr(const QVariantList& v) {
        for (int i = 0; i < v.size(); ++i) q->bindValue(i, v[i]);
        const bool ok = q->exec();
        if (!ok) std::fprintf(stderr, "%s\n", qPrintable(q->lastError().text()));
        return ok;
    }
};

void Directo(benchmark::State& estado, Motor motor) {
    ConexionDatos& c = gConexion();
    if (!Preparar(c, motor)) {
        estado.SkipWithError("sin servidor PostgreSQL (RENDALIA_PG)");
        return;
    }
    QSqlDatabase& db = c.Base();
    const bool pg = motor == Motor::PostgreSQL;
    const QString bloqueo = pg ? " FOR UPDATE" : "";
    const QString ahora = pg ? "LOCALTIMESTAMP(0)" : "datetime('now','localtime')";
    Consulta libros, clave, documento, lectura, avanzar, control, linea, aplicacion, cabecera, escritura;
    // The books of the type locked and read in one statement.
    libros.Preparar(db, "SELECT * FROM V_TA_CPTE WHERE CODIGO = ? ORDER BY TALONARIO" + bloqueo);
    // The entry key's row made or updated: its lock in one statement.
    clave.Preparar(db, "INSERT INTO TA_NUMERACION_BLOQUEO (CLAVE) VALUES (?) ON CONFLICT (CLAVE) DO " +
                           QString(pg ? "UPDATE SET CLAVE = EXCLUDED.CLAVE" : "NOTHING"));
    documento.Preparar(db, SqlRuta::BloquearComprobante(bloqueo));
    // Under the locks, one read: the number's freedom, the last entry number
    // (and whether the cost-centre entries use the next one), the balance
    // and the customer's row.
    const QString ultimo = "(SELECT MAX(\"NUMERO ASIENTO\") FROM MV_ASIENTOS WHERE MES_OPERATIVO = ? AND TIPO_REG = ? "
                           "AND PERIODO = ?)";
    lectura.Preparar(db, "SELECT CASE WHEN EXISTS (SELECT 1 FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND "
                         "NUMERO = ? AND LETRA = ?) OR EXISTS (SELECT 1 FROM " + c.SqlPorClave("V_MV_CTROL_CPTE") +
                             " WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?) THEN 1 ELSE 0 END, " +
                             ultimo + ", (SELECT COUNT(*) FROM admin.MV_ASIENTOSCCOSTO WHERE MES_OPERATIVO = ? "
                             "AND TIPO_REG = ? AND PERIODO = ? AND \"NUMERO ASIENTO\" IS NOT NULL AND \"NUMERO "
                             "ASIENTO\" = COALESCE(" + ultimo + ", 0) + 1), (" + SqlRuta::PendienteDocumento +
                             " LIMIT 1), k.RAZON_SOCIAL, k.CALLE, k.NUMERO, k.LOCALIDAD, k.CPOSTAL, k.PROVINCIA, "
                             "k.TELEFONO, k.DOCUMENTO_TIPO, k.NUMERO_DOCUMENTO, k.IVA FROM (SELECT 1 AS UNO) u "
                             "LEFT JOIN VT_CLIENTES k ON TRIM(k.CODIGO) = ?");
    const QString sqlAvanzar = "UPDATE V_TA_CPTE SET X_ULTIMO_NRO = ?, FECHAHORA_MODIFICACION = " + ahora +
                               " WHERE CODIGO = ? AND TALONARIO = ? AND (X_ULTIMO_NRO IS NULL OR X_ULTIMO_NRO < ?)";
    const QString sqlControl = "INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES (?, ?, ?, ?)";
    // Both entry lines in one statement, the application and the route link in another.
    const QString renglonLinea = "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const QString sqlLinea = "INSERT INTO MV_ASIENTOS (FECHA, FECHASUBDIARIO, MES_OPERATIVO, \"NUMERO ASIENTO\", "
                             "CUENTA, SECUENCIA, CABIMPORTE, \"DEBE-HABER\", IMPORTE, PERIODO, TC, SUCURSAL, NUMERO, "
                             "LETRA, TIPO_REG, DETALLE, MONEDA, COTIZACION, USUARIO_LOGEADO, IDCAJAS, UNEGOCIO, "
                             "CPTE_ORIGEN, FECHAHORA_GRABACION, IDVENDEDOR, CABCUENTA, CABNOMBRE) VALUES " +
                             renglonLinea + ", " + renglonLinea;
    const QString renglonAplicacion = "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const QString sqlAplicacion = "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, "
                                  "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, UNEGOCIO, TC_PRINT, "
                                  "IDCOMPROBANTE_PRINT) VALUES " +
                                  renglonAplicacion + ", " + renglonAplicacion;
    const QString sqlCabecera = "INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, "
                                "DOMICILIO, LOCALIDAD, CODIGOPOSTAL, IDPROVINCIA, TELEFONO, DOCUMENTOTIPO, "
                                "DOCUMENTONUMERO, CONDICIONIVA, COMENTARIOS, IMPORTE, IMPDESCUENTO1, IDREPARTO, "
                                "SUCURSAL, NUMERO, LETRA, UNEGOCIO, UNEGOCIO_DESTINO, USUARIO, IDVENDEDOR) VALUES "
                                "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // The writes: on PostgreSQL one statement, on SQLite one each.
    if (pg) {
        escritura.Preparar(db, "WITH e1 AS (" + sqlAvanzar + "), e2 AS (" + sqlControl + "), e3 AS (" + sqlLinea +
                                   "), e4 AS (" + sqlAplicacion + ") " + sqlCabecera);
    } else {
        avanzar.Preparar(db, sqlAvanzar);
        control.Preparar(db, sqlControl);
        linea.Preparar(db, sqlLinea);
        aplicacion.Preparar(db, sqlAplicacion);
        cabecera.Preparar(db, sqlCabecera);
    }
    const QString dia = kDia.toString("yyyy-MM-dd");
    const QString inicio = pg ? "BEGIN" : "BEGIN IMMEDIATE";
    const int recibos = int(estado.range(0));
    for (auto _ : estado) {
        estado.PauseTiming();
        const CobranzasAGrabar docs = Documentos(usados[motor], recibos);
        usados[motor] += recibos;
        CrearDocumentos(c, docs);
        estado.ResumeTiming();
        for (const CobranzaAGrabar& d : docs) {
            QSqlQuery(inicio, db);
            bool ok = libros.Correr({"CBCT"}) && libros.q->next();
            const int n = ok ? libros.q->value("X_ULTIMO_NRO").toInt() : 0;
            while (ok && libros.q->next()) {}
            libros.q->finish();
            const QString numero = QString::number(n).rightJustified(8, '0');
            const QString id = "0001" + numero + "X";
            ok = ok && clave.Correr({"ASIENTO|2026|3|CO"});
            // The document locked (SQLite: the write lock is held already).
            if (pg) {
                ok = ok && documento.Correr({"FC", d.IdComprobante()});
                documento.q->finish();
            }
            ok = ok && lectura.Correr({"CBCT", "0001", numero, "X", "CBCT", "0001", numero, "X", 3, "CO", 2026, 3,
                                       "CO", 2026, 3, "CO", 2026, "FC", d.IdComprobante(), d.cuenta, d.cuenta}) &&
                 lectura.q->next() && lectura.q->value(0).toInt() == 0 && lectura.q->value(2).toInt() == 0;
            const int nro = ok ? lectura.q->value(1).toInt() + 1 : 0;
            const QString aplicado = ok && !lectura.q->value(3).isNull() ? lectura.q->value(3).toString() : "0";
            const QString nombre = ok ? lectura.q->value(4).toString() : QString();
            lectura.q->finish();
            const QString importe = d.cobrado.TextoSql(), negativo = (-d.cobrado).TextoSql();
            auto valoresLinea = [&](int sec, const QString& cuenta, const QString& dh, const QString& monto) {
                return QVariantList{dia,     dia,    3,       nro,         cuenta,        sec,          importe,
                                    dh,      monto,  2026,    "CBCT",      "0001",        numero,       "X",
                                    "CO",    "Cob.", "   1",  "1.0000",    "CAJERO",      "   1",       "   1",
                                    "10/03/2026", "2026-03-10 10:00:00", "   1", d.cuenta, nombre};
            };
            const QVariantList vAvanzar{n + 1, "CBCT", 1, n + 1}, vControl{"CBCT", "0001", numero, "X"};
            const QVariantList vLinea =
                valoresLinea(1, d.cuenta, "H", negativo) + valoresLinea(2, "1110100001", "D", importe);
            const QVariantList vAplicacion =
                QVariantList{d.cuenta, "CBCT", "0001", numero, "X", "FC", d.sucursal, d.numero,
                             d.letra, aplicado, "   1", "CBCT", id} +
                QVariantList{d.cuenta, "VJ", "10/0", "3/2026", "", "CBCT", "0001", numero, "X",
                             importe, "   1", "CBCT", id};
            const QVariantList vCabecera{dia, "CBCT", id, "0", d.cuenta, nombre, "Calle 1", "Santa Fe", "3000", "  21",
                                         "0342", "   1", "30-1", "   1", "Cob.", importe, "0.0000", 0, "0001", numero,
                                         "X", "   1", "   1", "CAJERO", "   1"};
            if (pg)
                ok = ok && escritura.Correr(vAvanzar + vControl + vLinea + vAplicacion + vCabecera);
            else
                ok = ok && avanzar.Correr(vAvanzar) && control.Correr(vControl) && linea.Correr(vLinea) &&
                     aplicacion.Correr(vAplicacion) && cabecera.Correr(vCabecera);
            QSqlQuery(ok ? "COMMIT" : "ROLLBACK", db);
            if (!ok) {
                estado.SkipWithError("fallo directo");
                return;
            }
        }
    }
    c.Desconectar();
}

// The ratio per engine and count, and the cost per receipt as the count grows.
class InformeRecibos : public InformeCociente {
public:
    InformeRecibos() : InformeCociente("Directo", "programa", 1.5, "ms", " por recibos") {}
    void ReportRuns(const std::vector<Run>& runs) override {
        InformeCociente::ReportRuns(runs);
        for (const Run& r : runs) {
            const auto k = r.counters.find("sentencias_por_recibo");
            if (r.error_occurred || k == r.counters.end()) continue;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            std::string nombre = r.run_name.str(); // "PorElPrograma/SQLite/200/iterations:1/repeats:5"
            nombre = nombre.substr(0, nombre.find("/iterations:"));
            const auto v = r.counters.find("viajes_por_recibo");
            sentencias_[nombre.substr(nombre.find('/') + 1)] = {k->second, v == r.counters.end() ? 0.0 : double(v->second)};
        }
    }
    void Finalize() override {
        for (const auto& [clave, n] : sentencias_)
            std::printf("Sentencias %s: %.1f por recibo en %.1f viajes al servidor\n", clave.c_str(), n.first, n.second);
        InformeCociente::Finalize();
        for (const auto& [clave, t] : Programa()) {
            const auto barra = clave.rfind('/');
            if (barra == std::string::npos) continue;
            const double n = std::atof(clave.substr(barra + 1).c_str());
            if (n > 0)
                std::printf("Crecimiento %s: %.3f ms por recibo (programa), %.3f ms (directo)\n", clave.c_str(), t / n,
                            Directo().count(clave) ? Directo().at(clave) / n : 0.0);
        }
    }

private:
    std::map<std::string, std::pair<double, double>> sentencias_; // statements and round trips per receipt
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    dirTemporal = &dir;
    clientes = EnteroDe("BENCH_CLIENTES", 200000);
    QList<int> cantidades;
    for (const QString& t : qEnvironmentVariable("BENCH_RECIBOS", "50,200,800").split(u',', Qt::SkipEmptyParts))
        if (t.trimmed().toInt() > 0) cantidades << std::min(t.trimmed().toInt(), clientes);
    // Each count saved several times; the median of each side is compared.
    const int veces = EnteroDe("BENCH_VECES", 5);
    // The bare side and the program alternate, run by run, on the same
    // database (each pair in the other order than the last), so that the
    // machine's drift and the database's growth fall on both sides alike.
    for (const auto& [nombre, motor] : {std::pair{"SQLite", Motor::SQLite}, std::pair{"PostgreSQL", Motor::PostgreSQL}})
        for (int n : cantidades)
            for (int i = 0; i < veces; ++i)
                for (int lado = 0; lado < 2; ++lado) {
                    const bool directo = (lado == 0) == (i % 2 == 0);
                    benchmark::RegisterBenchmark((std::string(directo ? "Directo/" : "PorElPrograma/") + nombre).c_str(),
                                                 directo ? Directo : PorElPrograma, motor)
                        ->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(1);
                }
    benchmark::Initialize(&argc, argv);
    InformeRecibos informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    benchmark::Shutdown();
    gConexion().Desconectar();
    return 0;
}
