// The route closing report (summary and detailed), the settlement control
// summary and a 100,000-row query export, against the same statements run
// bare through prepared Qt SQL queries (and the same cells written straight
// with libxlsxwriter). Prints, per engine, report / bare (floor: at most 3),
// the small database's speed-up over the large one (at most 1.5) and the
// export over the bare cells (at most 2). SQLite always; PostgreSQL when
// RENDALIA_PG names a server.

#include "control_liquidacion.h"
#include "demo_bd.h"
#include "esquema_bd.h"
#include "exportar_excel_reportes.h"
#include "informe_cierre.h"
#include "sesion.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <xlsxwriter.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kRuta = 500;

double Mediana(const std::function<void()>& f, int veces = 5) {
    std::vector<double> t;
    for (int i = 0; i < veces; ++i) {
        QElapsedTimer r;
        r.start();
        f();
        t.push_back(r.nsecsElapsed() / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

std::unique_ptr<ConexionDatos> Preparar(Motor motor, int comprobantes, const QString& dir) {
    auto c = std::make_unique<ConexionDatos>();
    const QString base = QString("rendalia_bench_informes_%1").arg(comprobantes);
    if (motor == Motor::SQLite) {
        c->BaseDatos = dir + "/" + base + ".db";
    } else {
        ConexionDatos admin;
        admin.Servidor = c->Servidor = qEnvironmentVariable("RENDALIA_PG");
        admin.Usuario = c->Usuario = qEnvironmentVariable("RENDALIA_PG_USUARIO", "postgres");
        admin.Clave = c->Clave = qEnvironmentVariable("RENDALIA_PG_CLAVE");
        admin.BaseDatos = "postgres";
        if (!admin.Conectar()) return nullptr;
        admin.Ejecutar("DROP DATABASE IF EXISTS " + base);
        admin.Ejecutar("CREATE DATABASE " + base);
        c->BaseDatos = base;
    }
    if (!c->Conectar()) return nullptr;
    EsquemaBD::Actualizar(*c);
    DemoBD::Cargar(*c);
    DemoBD::CargarGrande(*c, comprobantes >= 1000000 ? 200000 : 20 * kRuta, comprobantes, kRuta);
    if (motor == Motor::PostgreSQL) c->Ejecutar("ANALYZE");
    return c;
}

// The report's statements, bare: documents, receipts and, per receipt, its
// application, guide and non-cash look-ups, the expenses and the count.
// In detail, each current-account receipt also reads its entry and customer.
void Desnudo(ConexionDatos& c, const QDate& dia, bool detalle) {
    QSqlDatabase& db = c.Base();
    auto q = [&](const QString& sql) {
        auto x = std::make_unique<QSqlQuery>(db);
        x->setForwardOnly(true);
        x->prepare(sql);
        return x;
    };
    auto docs = q("SELECT TC, SUM(IMPORTE) FROM (SELECT MV_ASIENTOS.TC, CASE WHEN MV_ASIENTOS.\"DEBE-HABER\" = 'D' "
                  "THEN MV_ASIENTOS.IMPORTE ELSE MV_ASIENTOS.IMPORTE * -1 END AS IMPORTE FROM MV_ASIENTOS WHERE "
                  "MV_ASIENTOS.TC IN ('FC','NC','ND','FP','NCFP','TK','TKFC') AND SECUENCIA = 1 AND "
                  "MV_ASIENTOS.IDVENDEDOR = ? AND MV_ASIENTOS.FECHA = ?) a GROUP BY TC ORDER BY TC");
    docs->addBindValue("   1");
    docs->addBindValue(dia);
    docs->exec();
    while (docs->next()) {}
    auto rec = q("SELECT TC, SUCURSAL, NUMERO, LETRA, IMPORTE FROM MV_ASIENTOS INNER JOIN MA_CUENTAS ON CUENTA = CODIGO "
                 "WHERE SECUENCIA = 1 AND TC IN ('CB','CBFP','CBCT') AND IDVENDEDOR = ? AND FECHA = ? ORDER BY MV_ASIENTOS.ID");
    rec->addBindValue("   1");
    rec->addBindValue(dia);
    rec->exec();
    // Read whole first: PostgreSQL keeps one active result per connection,
    // and preparing the next statements would discard it.
    std::vector<QVariantList> recibos;
    while (rec->next()) recibos.push_back({rec->value(0), rec->value(1), rec->value(2), rec->value(3)});
    auto ap = q("SELECT TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN FROM MV_APLICACION WHERE TC = ? AND "
                "SUCURSAL = ? AND NUMERO = ? AND LETRA = ? ORDER BY ID");
    auto guia = q("SELECT COUNT(*) FROM VT_GUIADECARGA WHERE NROGUIACARGAR = ? AND TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?");
    auto ch = q("SELECT SUM(MV_ASIENTOS.IMPORTE) FROM MV_ASIENTOS INNER JOIN MA_CUENTAS ON MV_ASIENTOS.CUENTA = "
                "MA_CUENTAS.CODIGO WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ? AND MA_CUENTAS.MEDIODEPAGO <> 'EF'");
    auto asiento = q("SELECT DETALLE, TC FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ? ORDER BY ID");
    auto cliente = q("SELECT NOMBRE FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ? ORDER BY ID");
    for (const QVariantList& r : recibos) {
        if (detalle) {
            for (int i = 0; i < 4; ++i) asiento->bindValue(i, r[i]);
            asiento->exec();
            while (asiento->next()) {}
            cliente->bindValue(0, r[0]);
            cliente->bindValue(1, r[1].toString() + r[2].toString() + r[3].toString());
            cliente->exec();
            while (cliente->next()) {}
        }
        for (int i = 0; i < 4; ++i) { ap->bindValue(i, r[i]); ch->bindValue(i, r[i]); }
        ap->exec();
        const bool hay = ap->next();
        if (hay) {
            QVariantList origen{ap->value(0), ap->value(1), ap->value(2), ap->value(3)};
            while (ap->next()) {}
            guia->bindValue(0, QString(""));
            for (int i = 0; i < 4; ++i) guia->bindValue(i + 1, origen[i]);
            guia->exec();
            while (guia->next()) {}
        }
        ch->exec();
        while (ch->next()) {}
    }
    auto gas = q("SELECT COALESCE(DETALLE, '') || ' ' || COALESCE(MA_CUENTAS.DESCRIPCION, ''), IMPORTE FROM MV_ASIENTOS "
                 "INNER JOIN MA_CUENTAS ON CUENTA = CODIGO WHERE SECUENCIA = 1 AND TC = ? AND MV_ASIENTOS.IDVENDEDOR = ? "
                 "AND MV_ASIENTOS.FECHA = ? ORDER BY MV_ASIENTOS.ID");
    gas->addBindValue("CC");
    gas->addBindValue("   1");
    gas->addBindValue(dia);
    gas->exec();
    while (gas->next()) {}
}

void Medir(Motor motor, const QString& dir) {
    const char* nombre = motor == Motor::SQLite ? "SQLite" : "PostgreSQL";
    const QDate hoy = QDate::currentDate();
    double resumen[2] = {0, 0}, detalle[2] = {0, 0}, control[2] = {0, 0};
    const int tamanos[2] = {1000000, 10000};
    for (int k = 0; k < 2; ++k) {
        auto c = Preparar(motor, tamanos[k], dir);
        if (!c) { std::printf("%s: sin base\n", nombre); return; }
        gSesion().conexion.BaseDatos = c->BaseDatos; // Cfg reads the session's connection
        gSesion().conexion.Servidor = c->Servidor;
        gSesion().conexion.Usuario = c->Usuario;
        gSesion().conexion.Clave = c->Clave;
        gSesion().conexion.Conectar();
        auto informe = [&](bool d) {
            reports::InformeCierreReparto i(*c);
            i.IdVendedor = "1";
            i.fhd = hoy.toString("dd/MM/yyyy");
            i.CargarTotalReparto(d);
        };
        const double desnudo = Mediana([&] { Desnudo(*c, hoy, false); });
        const double desnudoDetalle = Mediana([&] { Desnudo(*c, hoy, true); });
        resumen[k] = Mediana([&] { informe(false); });
        detalle[k] = Mediana([&] { informe(true); });
        reports::ControlLiquidacion cl(*c);
        cl.vendedor = "1";
        cl.fecha = hoy.toString("dd/MM/yyyy");
        control[k] = Mediana([&] { cl.CargarResumen(); });
        std::printf("%s %d comprobantes: informe %.1f ms, detallado %.1f ms, sentencias %.1f ms: "
                    "%.2f / %.2f (tope 3); control %.1f ms\n",
                    nombre, tamanos[k], resumen[k], detalle[k], desnudo, resumen[k] / desnudo, detalle[k] / desnudoDetalle,
                    control[k]);
        if (k == 1) {
            // 100,000 rows exported against the same cells written straight.
            const QString sql = "SELECT ID, TC, NUMERO, FECHA, IMPORTE FROM MV_ASIENTOS ORDER BY ID LIMIT 100000";
            const QString destino = dir + "/export.xlsx";
            const double exporta = Mediana([&] { ModExportarExcel::ExportarExcelPorRS(*c, sql, {}, false, "", "", destino); }, 3);
            const double directo = Mediana([&] {
                lxw_workbook_options o{};
                o.constant_memory = LXW_TRUE;
                const QByteArray ruta = QFile::encodeName(dir + "/directo.xlsx");
                lxw_workbook* wb = workbook_new_opt(ruta.constData(), &o);
                lxw_worksheet* h = workbook_add_worksheet(wb, nullptr);
                QSqlQuery q(c->Base());
                q.setForwardOnly(true);
                q.exec(sql);
                int r = 1;
                while (q.next()) {
                    worksheet_write_number(h, r, 0, q.value(0).toDouble(), nullptr);
                    worksheet_write_string(h, r, 1, q.value(1).toString().toUtf8().constData(), nullptr);
                    worksheet_write_string(h, r, 2, q.value(2).toString().toUtf8().constData(), nullptr);
                    lxw_datetime d{};
                    const QDate f = q.value(3).toDate();
                    d.year = f.year(); d.month = f.month(); d.day = f.day();
                    worksheet_write_datetime(h, r, 3, &d, nullptr);
                    worksheet_write_number(h, r, 4, q.value(4).toDouble(), nullptr);
                    ++r;
                }
                workbook_close(wb);
            }, 3);
            std::printf("%s exportacion 100000 filas: %.0f ms, celdas directas %.0f ms: %.2f (tope 2)\n", nombre,
                        exporta, directo, exporta / directo);
        }
    }
    std::printf("%s 10000 frente a 1000000: informe %.2f, detallado %.2f, control %.2f veces mas rapido (tope 1.5)\n",
                nombre, resumen[0] / resumen[1], detalle[0] / detalle[1], control[0] / control[1]);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Medir(Motor::SQLite, dir.path());
    if (!qEnvironmentVariableIsEmpty("RENDALIA_PG")) Medir(Motor::PostgreSQL, dir.path());
    return 0;
}
