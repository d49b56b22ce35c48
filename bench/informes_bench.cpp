// The route closing report (by salesman and date, and by load guide; summary
// and detailed), the settlement control summary and a 100,000-row query
// export, against the same statements run bare through prepared Qt SQL
// queries (and the same cells written straight with libxlsxwriter). Prints,
// per engine, program / bare (at most 3), how much faster the small database
// is than the large one (at most 1.5), the export over the bare cells (at
// most 2) and how much resident memory each export adds. SQLite always;
// PostgreSQL when RENDALIA_PG names a server.

#include "configuracion.h"
#include "control_liquidacion.h"
#include "demo_bd.h"
#include "esquema_bd.h"
#include "exportar_excel_reportes.h"
#include "informe_cierre.h"
#include "mediana.h"
#include "sesion.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <xlsxwriter.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kRuta = 500;
const QString kVendedor = "   1";
const QString kGuia = "009900000190";
const QString kTipoGasto = "CC";

using Filas = std::vector<QVariantList>;

// "2.41 (tope 3)", or "... veces mas rapido (tope 1.5)", marked when over.
QString Tope(double cociente, double tope, const QString& unidad = {}) {
    return QString("%1%2 (tope %3)%4")
        .arg(cociente, 0, 'f', 2)
        .arg(unidad)
        .arg(tope)
        .arg(cociente > tope ? " SUPERA EL TOPE" : "");
}

// Resident memory of the process in kB, as the kernel counts it.
long RssKb() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (QByteArray l = f.readLine(); !l.isEmpty(); l = f.readLine())
        if (l.startsWith("VmRSS:")) return l.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Runs f while a thread samples VmRSS every 5 ms; returns the resident
// memory before it and the peak during it, in MB. Free heap goes back to the
// system first, so that what f allocates shows instead of reusing what
// earlier work left behind.
std::pair<double, double> Memoria(const std::function<void()>& f) {
    malloc_trim(0);
    const long antes = RssKb();
    std::atomic<bool> fin{false};
    std::atomic<long> pico{antes};
    std::thread muestreo([&] {
        while (!fin.load()) {
            const long r = RssKb();
            if (r > pico.load()) pico.store(r);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    f();
    fin.store(true);
    muestreo.join();
    return {antes / 1024.0, std::max(pico.load(), RssKb()) / 1024.0};
}

void ServidorPg(ConexionDatos& c, const QString& base) {
    c.Servidor = qEnvironmentVariable("RENDALIA_PG");
    c.Usuario = qEnvironmentVariable("RENDALIA_PG_USUARIO", "postgres");
    c.Clave = qEnvironmentVariable("RENDALIA_PG_CLAVE");
    c.BaseDatos = base;
}

// Drops the benchmark database (and creates it anew when asked).
bool RehacerBasePg(const QString& base, bool crear) {
    ConexionDatos admin;
    ServidorPg(admin, "postgres");
    if (!admin.Conectar()) return false;
    admin.Ejecutar("DROP DATABASE IF EXISTS " + base);
    if (crear) admin.Ejecutar("CREATE DATABASE " + base);
    return true;
}

std::unique_ptr<ConexionDatos> Preparar(Motor motor, int comprobantes, const QString& dir) {
    auto c = std::make_unique<ConexionDatos>();
    const QString base = QString("rendalia_bench_informes_%1").arg(comprobantes);
    if (motor == Motor::SQLite) {
        c->BaseDatos = dir + "/" + base + ".db";
    } else {
        if (!RehacerBasePg(base, true)) return nullptr;
        ServidorPg(*c, base);
    }
    if (!c->Conectar()) return nullptr;
    EsquemaBD::Actualizar(*c);
    DemoBD::Cargar(*c);
    DemoBD::CargarGrande(*c, comprobantes >= 1000000 ? 200000 : 20 * kRuta, comprobantes, kRuta);
    return c;
}

// A route document of today's benchmark route, as a condition on the line
// table being updated.
const char* kLineaDeRuta =
    " EXISTS (SELECT 1 FROM V_MV_CPTE r WHERE r.TC = V_MV_CPTEINSUMOS.TC AND r.IDCOMPROBANTE = "
    "V_MV_CPTEINSUMOS.IDCOMPROBANTE AND r.IDVENDEDOR = ? AND r.FECHA = ? AND r.SUCURSAL = '0099')";

// What the generated route lacks for these reports: articles with category
// and type on every line (delivery notes included), returns on proformas,
// credit notes that name their invoice and give back its articles, route
// expenses, and the load guide with the documents, the receipts (a few
// annulled) and the expenses. Receipts of one invoice in ten stay off the
// guide, as collections of older debts. Ids 5001-5050, types 51-55 and
// entry numbers above 3100000 are clear of the generated data.
void CompletarRuta(ConexionDatos& c, const QDate& hoy) {
    const QVariantList ruta{kVendedor, hoy};
    const QString articulo = "'                     ' || CAST(%1 AS VARCHAR(4))";
    Transaccion t(c);
    c.Ejecutar("INSERT INTO V_TA_TIPOARTICULO (IDTIPO, DESCRIPCION) "
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) "
               "SELECT '  5' || CAST(i AS VARCHAR(1)), CASE i WHEN 1 THEN 'BEBIDAS' WHEN 2 THEN 'LACTEOS' "
               "WHEN 3 THEN 'LIMPIEZA' WHEN 4 THEN 'PERFUMERIA' ELSE 'CONGELADOS' END FROM n");
    // Two articles in ten of each type; the last of ten has a type the
    // table does not know.
    c.Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, IDFAMILIA, IDRUBRO, IDTIPO, SUSPENDIDO, "
               "PRECIO1) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
               "SELECT " + articulo.arg("5000 + i") + ", "
               "CASE i % 10 WHEN 0 THEN 'GASEOSA COLA 2.25L' WHEN 1 THEN 'AGUA MINERAL 1.5L' WHEN 2 THEN 'LECHE ENTERA 1L' "
               "WHEN 3 THEN 'YOGUR FRUTILLA 1KG' WHEN 4 THEN 'LAVANDINA 2L' WHEN 5 THEN 'DETERGENTE 750ML' "
               "WHEN 6 THEN 'SHAMPOO 400ML' WHEN 7 THEN 'JABON TOCADOR X3' WHEN 8 THEN 'HELADO 1KG' "
               "ELSE 'HAMBURGUESAS X4' END || ' L' || CAST(i AS VARCHAR(2)), 'UN', '05' || CAST(i % 5 AS VARCHAR(1)), "
               "'  2' || CAST((i % 10) / 2 AS VARCHAR(1)), "
               "CASE WHEN i % 10 = 9 THEN '  59' ELSE '  5' || CAST(1 + (i % 10) / 2 AS VARCHAR(1)) END, "
               "0, 1000 + i * 37 FROM n");
    c.Ejecutar("UPDATE V_MV_CPTEINSUMOS SET IDARTICULO = " + articulo.arg("5001 + ID % 48") +
                   ", CANTIDAD = CANT_BL WHERE TC IN ('FC', 'FP', 'NC', 'RM') AND" + kLineaDeRuta,
               ruta);
    // A delivery note loads the goods of several invoices.
    c.Ejecutar("UPDATE V_MV_CPTEINSUMOS SET CANT_BL = CANT_BL * 9, CANT_KG = CANT_KG * 9, CANTIDAD = CANT_BL * 9 "
               "WHERE TC = 'RM' AND" + QString(kLineaDeRuta),
               ruta);
    // Half the proformas bring one line of goods back.
    c.Ejecutar("UPDATE V_MV_CPTEINSUMOS SET IDARTICULO = " +
                   articulo.arg("5049 + CAST(substr(IDCOMPROBANTE, 5, 8) AS INTEGER) / 20 % 2") +
                   ", CANTIDAD = -CANT_BL WHERE TC = 'FP' AND ID % 2 = 0 AND "
                   "CAST(substr(IDCOMPROBANTE, 5, 8) AS INTEGER) % 20 = 17 AND" + kLineaDeRuta,
               ruta);
    // Credit note j names invoice j - 2 and gives back one or two packs of each of its articles.
    c.Ejecutar("UPDATE V_MV_CPTE SET TCORIGEN = 'FC', COMPROBANTEORIGEN = (SELECT f.IDCOMPROBANTE FROM V_MV_CPTE f WHERE f.TC = 'FC' "
               "AND f.SUCURSAL = '0099' AND f.NUMERO = substr(CAST(100000000 + CAST(V_MV_CPTE.NUMERO AS INTEGER) - 2 "
               "AS VARCHAR(9)), 2, 8)) WHERE TC = 'NC' AND IDVENDEDOR = ? AND FECHA = ? AND SUCURSAL = '0099'",
               ruta);
    const QString deLaFactura = "(SELECT %1(l.IDARTICULO) FROM V_MV_CPTEINSUMOS l INNER JOIN V_MV_CPTE n ON "
                                "l.IDCOMPROBANTE = n.COMPROBANTEORIGEN WHERE l.TC = 'FC' AND n.TC = 'NC' AND "
                                "n.IDCOMPROBANTE = V_MV_CPTEINSUMOS.IDCOMPROBANTE)";
    c.Ejecutar("UPDATE V_MV_CPTEINSUMOS SET IDARTICULO = CASE WHEN ID = (SELECT MIN(x.ID) FROM V_MV_CPTEINSUMOS x "
               "WHERE x.TC = 'NC' AND x.IDCOMPROBANTE = V_MV_CPTEINSUMOS.IDCOMPROBANTE) THEN " +
                   deLaFactura.arg("MIN") + " ELSE " + deLaFactura.arg("MAX") +
                   " END, CANTIDAD = 1 + ID % 2 WHERE TC = 'NC' AND" + kLineaDeRuta,
               ruta);
    c.Ejecutar("UPDATE V_MV_CPTEINSUMOS SET "
               "DESCRIPCION = (SELECT d.DESCRIPCION FROM V_MA_ARTICULOS d WHERE d.IDARTICULO = V_MV_CPTEINSUMOS.IDARTICULO), "
               "IDTIPO = (SELECT d.IDTIPO FROM V_MA_ARTICULOS d WHERE d.IDARTICULO = V_MV_CPTEINSUMOS.IDARTICULO) "
               "WHERE" + QString(kLineaDeRuta),
               ruta);

    // Ten expenses, beside receipts 1, 51, 101 ...: entries of the salesman
    // and date, and rows of the guide.
    const QString detalleGasto = "CASE CAST(%1 AS INTEGER) / 50 % 4 WHEN 0 THEN 'COMBUSTIBLE' WHEN 1 THEN 'PEAJE' "
                                 "WHEN 2 THEN 'ESTACIONAMIENTO' ELSE 'VIATICOS' END";
    const QString importeGasto = "800 + CAST(%1 AS INTEGER) / 50 % 7 * 350";
    c.Ejecutar("INSERT INTO MV_ASIENTOS (FECHA, FECHASUBDIARIO, MES_OPERATIVO, \"NUMERO ASIENTO\", CUENTA, SECUENCIA, "
               "CABIMPORTE, \"DEBE-HABER\", IMPORTE, PERIODO, TC, SUCURSAL, NUMERO, LETRA, TIPO_REG, DETALLE, MONEDA, "
               "COTIZACION, USUARIO_LOGEADO, IDCAJAS, UNEGOCIO, FECHAHORA_GRABACION, IDVENDEDOR) "
               "SELECT m.FECHA, m.FECHASUBDIARIO, m.MES_OPERATIVO, m.\"NUMERO ASIENTO\" + 100000, '5210100001', 1, " +
                   importeGasto.arg("m.NUMERO") + ", 'D', " + importeGasto.arg("m.NUMERO") +
                   ", m.PERIODO, ?, m.SUCURSAL, m.NUMERO, 'G', 'CA', " + detalleGasto.arg("m.NUMERO") +
                   ", m.MONEDA, m.COTIZACION, m.USUARIO_LOGEADO, m.IDCAJAS, m.UNEGOCIO, m.FECHAHORA_GRABACION, "
                   "m.IDVENDEDOR FROM MV_ASIENTOS m WHERE m.TC = 'CB' AND m.SECUENCIA = 1 AND m.IDVENDEDOR = ? "
                   "AND m.FECHA = ? AND m.SUCURSAL = '0099' AND CAST(m.NUMERO AS INTEGER) % 50 = 1",
               {kTipoGasto, kVendedor, hoy});

    c.Ejecutar("INSERT INTO VT_GUIADECARGA (NROGUIACARGAR, CUENTA, TC, SUCURSAL, NUMERO, LETRA, IMPORTE, ANULADA, "
               "CABNOMBRE, DETALLE) SELECT ?, CUENTA, TC, SUCURSAL, NUMERO, LETRA, IMPORTE, 0, NOMBRE, COMENTARIOS "
               "FROM V_MV_CPTE WHERE IDVENDEDOR = ? AND FECHA = ? AND SUCURSAL = '0099' "
               "AND TC IN ('FC', 'FP', 'NC', 'ND', 'RM') AND NOT (TC = 'FC' AND CAST(NUMERO AS INTEGER) % 10 = 3) "
               "ORDER BY ID",
               {kGuia, kVendedor, hoy});
    c.Ejecutar("INSERT INTO VT_GUIADECARGA (NROGUIACARGAR, CUENTA, TC, SUCURSAL, NUMERO, LETRA, IMPORTE, ANULADA, "
               "CABNOMBRE, DETALLE) SELECT ?, CUENTA, TC, SUCURSAL, NUMERO, LETRA, IMPORTE, "
               "CASE WHEN CAST(NUMERO AS INTEGER) % 100 = 2 THEN 1 ELSE 0 END, NOMBRE, COMENTARIOS "
               "FROM V_MV_CPTE WHERE TC = 'CB' AND IDVENDEDOR = ? AND FECHA = ? AND SUCURSAL = '0099' ORDER BY ID",
               {kGuia, kVendedor, hoy});
    c.Ejecutar("INSERT INTO VT_GUIADECARGA (NROGUIACARGAR, TC, IMPORTE, ANULADA, DETALLE) "
               "SELECT ?, ?, " + importeGasto.arg("NUMERO") + ", 0, " + detalleGasto.arg("NUMERO") +
                   " FROM V_MV_CPTE WHERE TC = 'CB' AND IDVENDEDOR = ? AND FECHA = ? AND SUCURSAL = '0099' "
                   "AND CAST(NUMERO AS INTEGER) % 50 = 1 ORDER BY ID",
               {kGuia, kTipoGasto, kVendedor, hoy});
    t.Confirmar();
}

// Prepared statements of the bare path, kept per connection as the
// program's connection keeps its own. Filas() always reads the result to
// its end: with PostgreSQL a forward-only query streams its rows, and
// running or preparing another statement before would discard them.
class Desnudas {
public:
    explicit Desnudas(QSqlDatabase db) : db_(std::move(db)) {}

    Filas operator()(const QString& sql, const QVariantList& valores) {
        auto& [q, columnas] = consultas_[sql];
        if (!q) {
            q = std::make_unique<QSqlQuery>(db_);
            q->setForwardOnly(true);
            columnas = -1;
            if (!q->prepare(sql)) std::fprintf(stderr, "%s\n", qPrintable(sql));
        }
        for (int i = 0; i < valores.size(); ++i) q->bindValue(i, valores[i]);
        Filas r;
        if (!q->exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(sql));
            return r;
        }
        if (columnas < 0) columnas = q->record().count();
        while (q->next()) {
            QVariantList f;
            f.reserve(columnas);
            for (int i = 0; i < columnas; ++i) f << q->value(i);
            r.push_back(std::move(f));
        }
        return r;
    }

private:
    QSqlDatabase db_;
    std::map<QString, std::pair<std::unique_ptr<QSqlQuery>, int>> consultas_;
};

// The closing report's statements, bare: documents by type, the receipts
// (entries of the salesman and date, or rows of the guide), per receipt its
// first application, whether that document is on the guide and its non-cash
// part, then the expenses. In detail, each current-account receipt reads its
// customer (from the guide, or its entry and voucher).
void CierreDesnudo(Desnudas& d, const QDate& dia, const QString& guia, bool detalle) {
    const QString fecha = dia.toString("yyyy-MM-dd");
    d("SELECT TC, SUM(IMPORTE) AS IMPORTE FROM (SELECT MV_ASIENTOS.TC, CASE WHEN MV_ASIENTOS.\"DEBE-HABER\" = 'D' "
      "THEN ABS(MV_ASIENTOS.IMPORTE) ELSE -ABS(MV_ASIENTOS.IMPORTE) END AS IMPORTE FROM MV_ASIENTOS WHERE "
      "MV_ASIENTOS.TC IN ('FC','NC','ND','FP','NCFP','TK','TKFC') AND SECUENCIA = 1 AND "
      "MV_ASIENTOS.IDVENDEDOR = ? AND MV_ASIENTOS.FECHA = ?) a GROUP BY TC ORDER BY TC",
      {kVendedor, fecha});
    const Filas recibos =
        guia.isEmpty()
            ? d("SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, IMPORTE, '' AS ANULADA, CABNOMBRE FROM MV_ASIENTOS "
                "LEFT JOIN MA_CUENTAS ON CUENTA = CODIGO WHERE SECUENCIA = 1 AND TC IN ('CB','CBFP','CBCT') AND "
                "IDVENDEDOR = ? AND FECHA = ? ORDER BY MV_ASIENTOS.ID",
                {kVendedor, fecha})
            : d("SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, IMPORTE, ANULADA, CABNOMBRE FROM VT_GUIADECARGA "
                "WHERE NROGUIACARGAR = ? AND TC IN ('CB','CBFP','CBCT') ORDER BY ID",
                {guia});
    std::vector<QVariantList> ctaCte;
    for (const QVariantList& r : recibos) {
        const QVariantList clave{r[1], r[2], r[3], r[4]};
        const Filas ap = d("SELECT TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN FROM MV_APLICACION "
                           "WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ? ORDER BY ID",
                           clave);
        bool delReparto = false;
        if (!ap.empty()) {
            const Filas n = d("SELECT COUNT(*) FROM VT_GUIADECARGA WHERE NROGUIACARGAR = ? AND TC = ? AND SUCURSAL = ? "
                              "AND NUMERO = ? AND LETRA = ?",
                              {guia, ap[0][0], ap[0][1], ap[0][2], ap[0][3]});
            delReparto = !n.empty() && n[0][0].toLongLong() > 0;
        }
        if (!delReparto) ctaCte.push_back(clave);
        d("SELECT SUM(CASE WHEN MV_ASIENTOS.\"DEBE-HABER\" = 'D' THEN ABS(MV_ASIENTOS.IMPORTE) "
          "ELSE -ABS(MV_ASIENTOS.IMPORTE) END) AS TOTALCH FROM MV_ASIENTOS INNER JOIN MA_CUENTAS "
          "ON MV_ASIENTOS.CUENTA = MA_CUENTAS.CODIGO WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ? "
          "AND MA_CUENTAS.MEDIODEPAGO <> 'EF'",
          clave);
    }
    if (detalle) {
        for (const QVariantList& k : ctaCte) {
            if (!guia.isEmpty()) {
                d("SELECT CABNOMBRE FROM VT_GUIADECARGA WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ? "
                  "ORDER BY ID",
                  k);
                continue;
            }
            const Filas a = d("SELECT DETALLE, TC FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? "
                              "AND LETRA = ? ORDER BY ID",
                              k);
            if (a.empty()) continue;
            d("SELECT NOMBRE FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ? ORDER BY ID",
              {a[0][1], k[1].toString() + k[2].toString() + k[3].toString()});
        }
    }
    if (guia.isEmpty())
        d("SELECT COALESCE(DETALLE, '') || ' ' || COALESCE(MA_CUENTAS.DESCRIPCION, '') AS DETALLE, ABS(IMPORTE) AS IMPORTE "
          "FROM MV_ASIENTOS LEFT JOIN MA_CUENTAS ON CUENTA = CODIGO WHERE SECUENCIA = 1 AND TC = ? AND "
          "MV_ASIENTOS.IDVENDEDOR = ? AND MV_ASIENTOS.FECHA = ? ORDER BY MV_ASIENTOS.ID",
          {kTipoGasto, kVendedor, fecha});
    else
        d("SELECT DETALLE, IMPORTE FROM VT_GUIADECARGA WHERE NROGUIACARGAR = ? AND TC = ? ORDER BY ID",
          {guia, kTipoGasto});
}

// The settlement control summary's statements, bare: the invoiced lines,
// each invoice's credit note once, each credit note's article once, then
// loaded against invoiced.
void ControlDesnudo(Desnudas& d, const QDate& dia) {
    const QString filtro = " AND a.IDVENDEDOR = ? AND a.FECHA = ?";
    const QVariantList valores{kVendedor, dia.toString("yyyy-MM-dd")};
    const QString lineas = " FROM V_MV_CPTE a"
                           " INNER JOIN V_MV_CPTEINSUMOS c ON a.TC = c.TC AND a.IDCOMPROBANTE = c.IDCOMPROBANTE"
                           " INNER JOIN V_MA_ARTICULOS d ON c.IDARTICULO = d.IDARTICULO"
                           " LEFT OUTER JOIN V_TA_TIPOARTICULO e ON d.IDTIPO = e.IDTIPO";
    const Filas facturado = d("SELECT a.TC, a.IDCOMPROBANTE, c.IDARTICULO, COALESCE(d.IDRUBRO, '') AS IDRUBRO, "
                              "COALESCE(e.DESCRIPCION, '') AS TIPO, COALESCE(d.DESCRIPCION, '') AS DESCRIPCION, "
                              "COALESCE(a.IDVENDEDOR, '') AS IDVENDEDOR" +
                                  lineas + " WHERE a.TC IN ('FC', 'FP')" + filtro + " ORDER BY a.ID, c.ID",
                              valores);
    QHash<QString, QString> notaDe;
    QSet<QString> tomadas;
    for (const QVariantList& l : facturado) {
        const QString tc = l[0].toString().trimmed(), factura = l[1].toString();
        if (!notaDe.contains(tc + factura)) {
            const Filas nc = d("SELECT TC, IDCOMPROBANTE FROM V_MV_CPTE WHERE COMPROBANTEORIGEN = ? "
                               "AND TCORIGEN = ? AND TC IN ('NC', 'NCFP') ORDER BY ID",
                               {factura, tc});
            notaDe.insert(tc + factura, nc.empty() ? QString()
                                                   : nc[0][0].toString().trimmed() + QChar(0x1F) +
                                                         nc[0][1].toString().trimmed());
        }
        const QString nota = notaDe.value(tc + factura);
        if (nota.isEmpty()) continue;
        const QString articulo = l[2].toString();
        const QString clave = nota + QChar(0x1F) + articulo;
        if (tomadas.contains(clave)) continue;
        tomadas.insert(clave);
        d("SELECT CANTIDAD FROM V_MV_CPTEINSUMOS WHERE TC = ? AND IDCOMPROBANTE = ? AND IDARTICULO = ? ORDER BY ID",
          {nota.section(QChar(0x1F), 0, 0), nota.section(QChar(0x1F), 1), articulo});
    }
    const QString mitad = "SELECT COALESCE(d.IDRUBRO, '') AS IDRUBRO, COALESCE(e.DESCRIPCION, '') AS TIPO, "
                          "COALESCE(d.DESCRIPCION, '') AS DESCRIPCION, %1, COALESCE(a.IDVENDEDOR, '') AS IDVENDEDOR, "
                          "COALESCE(c.CANTIDAD, 0) AS CANTIDAD";
    const QString sql =
        "SELECT IDVENDEDOR, IDRUBRO, TIPO, DESCRIPCION, SUM(CANT_BL_RM) AS CANT_BL_RM, SUM(CANT_KG_RM) AS CANT_KG_RM, "
        "SUM(CANT_BL) AS CANT_BL, SUM(CANT_KG) AS CANT_KG, SUM(CANTIDAD) AS CANTIDAD FROM (" +
        mitad.arg("COALESCE(c.CANT_BL, 0) AS CANT_BL_RM, COALESCE(c.CANT_KG, 0) AS CANT_KG_RM, 0 AS CANT_BL, 0 AS CANT_KG") +
        lineas + " WHERE UPPER(a.TC) = 'RM'" + filtro + " UNION ALL " +
        mitad.arg("0 AS CANT_BL_RM, 0 AS CANT_KG_RM, COALESCE(c.CANT_BL, 0) AS CANT_BL, COALESCE(c.CANT_KG, 0) AS CANT_KG") +
        lineas + " WHERE a.TC IN ('FC', 'FP')" + filtro +
        ") x GROUP BY IDVENDEDOR, IDRUBRO, TIPO, DESCRIPCION ORDER BY IDVENDEDOR, IDRUBRO, TIPO, DESCRIPCION";
    d(sql, valores + valores);
}

void ExportarDirecto(ConexionDatos& c, const QString& sql, const QString& destino) {
    lxw_workbook_options o{};
    o.constant_memory = LXW_TRUE;
    const QByteArray ruta = QFile::encodeName(destino);
    lxw_workbook* wb = workbook_new_opt(ruta.constData(), &o);
    lxw_worksheet* h = workbook_add_worksheet(wb, nullptr);
    QSqlQuery q(c.Base());
    q.setForwardOnly(true);
    q.exec(sql);
    int r = 1;
    while (q.next()) {
        worksheet_write_number(h, r, 0, q.value(0).toDouble(), nullptr);
        worksheet_write_string(h, r, 1, q.value(1).toString().toUtf8().constData(), nullptr);
        worksheet_write_string(h, r, 2, q.value(2).toString().toUtf8().constData(), nullptr);
        lxw_datetime d{};
        const QDate f = q.value(3).toDate();
        d.year = f.year();
        d.month = f.month();
        d.day = f.day();
        worksheet_write_datetime(h, r, 3, &d, nullptr);
        worksheet_write_number(h, r, 4, q.value(4).toDouble(), nullptr);
        ++r;
    }
    workbook_close(wb);
}

// Runs each function once to warm up, then `veces` rounds taking each in
// turn, and returns each one's median in ms. Taking them in turn spreads
// whatever else the machine does over all of them alike.
std::vector<double> Alternadas(const std::vector<std::function<void()>>& fs, int veces = 7) {
    for (const auto& f : fs) f();
    std::vector<std::vector<double>> t(fs.size());
    for (int i = 0; i < veces; ++i)
        for (size_t j = 0; j < fs.size(); ++j) {
            QElapsedTimer r;
            r.start();
            fs[j]();
            t[j].push_back(r.nsecsElapsed() / 1e6);
        }
    std::vector<double> medianas;
    for (auto& v : t) medianas.push_back(Mediana(std::move(v)));
    return medianas;
}

int Contar(ConexionDatos& c, const QString& sql, const QVariantList& valores) {
    return c.Escalar(sql, valores).toInt();
}

// What the route holds, so that no figure is taken over empty lists.
void DescribirRuta(ConexionDatos& c, const QString& prefijo, const QDate& hoy) {
    const QVariantList ruta{kVendedor, hoy};
    const QString deRuta = "SELECT COUNT(*) FROM V_MV_CPTE WHERE IDVENDEDOR = ? AND FECHA = ? AND SUCURSAL = '0099' AND ";
    const QString lineas = "SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE %1 AND" + QString(kLineaDeRuta);
    std::printf("%s: ruta de %d documentos, %d recibos, %d renglones con articulo (%d devueltos), %d notas de "
                "credito con su factura, guia %s de %d filas\n",
                qPrintable(prefijo), Contar(c, deRuta + "TC IN ('FC', 'FP', 'NC', 'ND')", ruta),
                Contar(c, deRuta + "TC = 'CB'", ruta),
                Contar(c, lineas.arg("IDARTICULO IS NOT NULL AND CANTIDAD <> 0"), ruta),
                Contar(c, lineas.arg("CANTIDAD < 0"), ruta),
                Contar(c, "SELECT COUNT(*) FROM V_MV_CPTE n INNER JOIN V_MV_CPTE f ON f.TC = 'FC' AND f.IDCOMPROBANTE = "
                          "n.COMPROBANTEORIGEN WHERE n.TC = 'NC' AND n.IDVENDEDOR = ? AND n.FECHA = ?",
                       ruta),
                qPrintable(kGuia), Contar(c, "SELECT COUNT(*) FROM VT_GUIADECARGA WHERE NROGUIACARGAR = ?", {kGuia}));
}

reports::ListaControl Control(ConexionDatos& c, const QDate& hoy) {
    reports::ControlLiquidacion cl(c);
    cl.vendedor = "1";
    cl.fecha = hoy.toString("dd/MM/yyyy");
    return cl.CargarResumen();
}

QVector<reports::FilaInforme> Cierre(ConexionDatos& c, const QDate& hoy, const QString& guia, bool detalle) {
    reports::InformeCierreReparto i(c);
    i.IdVendedor = "1";
    i.fhd = hoy.toString("dd/MM/yyyy");
    i.EsReparto = !guia.isEmpty();
    i.NroReparto = guia;
    return i.CargarTotalReparto(detalle);
}

// 100,000 rows of the large database exported against the same cells written straight; the first
// run of each also samples the resident memory.
void MedirExportacion(ConexionDatos& c, const char* motor, const QString& dir) {
    const QString sql = "SELECT ID, TC, NUMERO, FECHA, IMPORTE FROM MV_ASIENTOS ORDER BY ID LIMIT 100000";
    const QString destino = dir + "/export.xlsx", directo = dir + "/directo.xlsx";
    auto exportar = [&] { ModExportarExcel::ExportarExcelPorRS(c, sql, {}, false, "", "", destino); };
    auto celdas = [&] { ExportarDirecto(c, sql, directo); };
    const auto [antesExp, picoExp] = Memoria(exportar);
    const auto [antesDir, picoDir] = Memoria(celdas);
    const std::vector<double> t = Alternadas({exportar, celdas}, 3);
    // The rows the statement really gives, not the ones it asks for.
    const qlonglong filas = c.Escalar("SELECT COUNT(*) FROM (" + sql + ") x").toLongLong();
    std::printf("%s exportacion de %lld filas: %.0f ms, celdas directas %.0f ms: %s\n", motor, filas, t[0], t[1],
                qPrintable(Tope(t[0] / t[1], 2)));
    std::printf("%s memoria de la exportacion: crece %.1f MB (de %.1f a %.1f MB); celdas directas: crece %.1f MB "
                "(de %.1f a %.1f MB)\n",
                motor, picoExp - antesExp, antesExp, picoExp, picoDir - antesDir, antesDir, picoDir);
}

void ConfigurarSesion(const ConexionDatos& c) {
    gSesion().conexion.BaseDatos = c.BaseDatos;
    gSesion().conexion.Servidor = c.Servidor;
    gSesion().conexion.Usuario = c.Usuario;
    gSesion().conexion.Clave = c.Clave;
    gSesion().conexion.Conectar();
}

// Both databases are built first and every figure is taken on both in
// turn, so that the large one's and the small one's times see the same
// machine.
void Medir(Motor motor, const QString& dir) {
    const char* motorNombre = motor == Motor::SQLite ? "SQLite" : "PostgreSQL";
    const QDate hoy = QDate::currentDate();
    // The large database's size from BENCH_COMPROBANTES (1,000,000), the small one 10,000.
    bool ok = false;
    const int grande = qEnvironmentVariable("BENCH_COMPROBANTES").toInt(&ok);
    const int tamanos[2] = {ok && grande > 10000 ? grande : 1000000, 10000};
    std::unique_ptr<ConexionDatos> bases[2];
    QString prefijos[2];
    for (int k = 0; k < 2; ++k) {
        bases[k] = Preparar(motor, tamanos[k], dir);
        if (!bases[k]) { std::printf("%s: sin base\n", motorNombre); return; }
        CompletarRuta(*bases[k], hoy);
        // Statistics as a database in use has them (autovacuum on PostgreSQL,
        // the optimize run at each disconnect on SQLite).
        bases[k]->Ejecutar("ANALYZE");
        // The report reads the expense type through the session's
        // connection; it stays on the small database, whose setting is the
        // same, so that both figures pay the same for it.
        ConfigurarSesion(*bases[k]);
        GrabaDfg("EQU_CYB_CreditoCaja", kTipoGasto);
        prefijos[k] = QString("%1 %2 comprobantes").arg(motorNombre).arg(tamanos[k]);
        DescribirRuta(*bases[k], prefijos[k], hoy);
    }
    {
        Desnudas d[2] = {Desnudas(bases[0]->Base()), Desnudas(bases[1]->Base())};
        struct Figura {
            const char* nombre;
            std::function<void(int)> programa, desnudo;
        };
        std::vector<Figura> figuras;
        for (int m = 0; m < 4; ++m) {
            const QString guia = m < 2 ? QString() : kGuia;
            const bool detalle = m % 2 == 1;
            static const char* nombres[4] = {"cierre por vendedor y fecha, resumen", "cierre por vendedor y fecha, detallado",
                                             "cierre por guia, resumen", "cierre por guia, detallado"};
            figuras.push_back({nombres[m], [&, guia, detalle](int k) { Cierre(*bases[k], hoy, guia, detalle); },
                               [&, guia, detalle](int k) { CierreDesnudo(d[k], hoy, guia, detalle); }});
        }
        figuras.push_back({"control de liquidacion, resumen", [&](int k) { Control(*bases[k], hoy); },
                           [&](int k) { ControlDesnudo(d[k], hoy); }});

        for (int k = 0; k < 2; ++k) {
            const reports::ListaControl resumen = Control(*bases[k], hoy);
            int devueltas = 0;
            for (const auto& f : resumen.filas)
                if (f.value(6).texto != reports::CeldaNumero(Moneda()) && !f.value(2).texto.startsWith("TOTALES "))
                    ++devueltas;
            std::printf("%s: cierre por guia detallado de %d filas; control de %d filas (%d con devolucion)\n",
                        qPrintable(prefijos[k]), int(Cierre(*bases[k], hoy, kGuia, true).size()),
                        int(resumen.filas.size()), devueltas);
        }
        std::vector<std::vector<double>> t; // per figure: program 1M, bare 1M, program 10k, bare 10k
        for (const Figura& f : figuras)
            t.push_back(Alternadas({[&] { f.programa(0); }, [&] { f.desnudo(0); }, [&] { f.programa(1); },
                                    [&] { f.desnudo(1); }}));
        for (int k = 0; k < 2; ++k)
            for (size_t m = 0; m < figuras.size(); ++m)
                std::printf("%s, %s: %.1f ms, sentencias solas %.1f ms: %s\n", qPrintable(prefijos[k]),
                            figuras[m].nombre, t[m][2 * k], t[m][2 * k + 1],
                            qPrintable(Tope(t[m][2 * k] / t[m][2 * k + 1], 3)));
        for (size_t m = 0; m < figuras.size(); ++m)
            std::printf("%s 10000 frente a %d, %s: %s\n", motorNombre, tamanos[0], figuras[m].nombre,
                        qPrintable(Tope(t[m][0] / t[m][2], 1.5, " veces mas rapido")));
    }
    // On the large database: the small one has fewer lines than the export reads.
    MedirExportacion(*bases[0], motorNombre, dir);

    gSesion().conexion.Desconectar();
    for (int k = 0; k < 2; ++k) {
        const QString base = bases[k]->BaseDatos;
        bases[k].reset();
        if (motor == Motor::PostgreSQL) RehacerBasePg(base, false);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Medir(Motor::SQLite, dir.path());
    if (!qEnvironmentVariableIsEmpty("RENDALIA_PG")) Medir(Motor::PostgreSQL, dir.path());
    return 0;
}
