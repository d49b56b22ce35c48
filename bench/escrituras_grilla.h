#pragma once
// What the short texts' fragments cost a write (bench_grilla with
// BENCH_ESCRITURAS=1): two copies of the grid's database, one as the
// schema leaves it and one without what keeps the fragments (SQLite: the
// NG_ triggers; PostgreSQL: the two GIN indexes of the fragments), the
// same statements on both, each committed alone, the copies taking turns
// round by round (which goes first alternates): a voucher inserted, a
// voucher's number changed in its last digits, a voucher's customer name
// changed to one no voucher had. Prints the medians of the rounds' time per
// statement and each ratio against its aim (an insert within 1.2 times, a
// change within 1.5). The copies are dropped at the end.

#include "conexiondatos.h"
#include "entorno_bench.h"
#include "mediana.h"
#include "recordset.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <array>
#include <cstdio>
#include <utility>
#include <vector>

namespace escrituras {

struct Copia {
    ConexionDatos c;
    QString nombre; // PostgreSQL's database, SQLite's file
};

// A connection to the server's own database, as c's user.
inline bool ConectarAdmin(ConexionDatos& admin, const ConexionDatos& c) {
    admin.Servidor = c.Servidor;
    admin.Usuario = c.Usuario;
    admin.Clave = c.Clave;
    admin.BaseDatos = "postgres";
    return admin.Conectar();
}

// The copy `sufijo` of c's database (c disconnected), connected.
inline bool Copiar(ConexionDatos& c, bool pg, const QString& sufijo, Copia& copia) {
    copia.c.Servidor = c.Servidor;
    copia.c.Usuario = c.Usuario;
    copia.c.Clave = c.Clave;
    if (pg) {
        ConexionDatos admin;
        if (!ConectarAdmin(admin, c)) return false;
        admin.FijarTiempoEspera(0);
        copia.nombre = c.BaseDatos + "_" + sufijo;
        admin.Ejecutar("DROP DATABASE IF EXISTS " + copia.nombre);
        admin.Ejecutar("CREATE DATABASE " + copia.nombre + " TEMPLATE " + c.BaseDatos);
    } else {
        copia.nombre = QString(c.BaseDatos).replace(".db", "_" + sufijo + ".db");
        const QString admin = QString(c.BaseDatos).replace(".db", "_admin.db");
        // A log the last connection left beside the file goes with it.
        for (const auto& [de, a] : {std::pair{c.BaseDatos, copia.nombre},
                                    std::pair{c.BaseDatos + "-wal", copia.nombre + "-wal"},
                                    std::pair{admin, QString(copia.nombre).replace(".db", "_admin.db")}}) {
            QFile::remove(a);
            if (QFile::exists(de) && !QFile::copy(de, a)) return false;
        }
    }
    copia.c.BaseDatos = copia.nombre;
    if (!copia.c.Conectar()) return false;
    copia.c.FijarTiempoEspera(0);
    return true;
}

inline void Borrar(ConexionDatos& c, bool pg, Copia& copia) {
    copia.c.Desconectar();
    if (!pg) {
        QFile::remove(copia.nombre);
        QFile::remove(copia.nombre + "-wal");
        QFile::remove(copia.nombre + "-shm");
        QFile::remove(QString(copia.nombre).replace(".db", "_admin.db"));
        return;
    }
    ConexionDatos admin;
    if (ConectarAdmin(admin, c)) admin.Ejecutar("DROP DATABASE IF EXISTS " + copia.nombre);
}

// Leaves the copy without what keeps the fragments; says what it dropped.
inline QStringList SinFragmentos(ConexionDatos& c, bool pg) {
    QStringList quitado;
    if (pg) {
        for (const char* i : {"IX_V_MV_CPTE_NOMBRE_NG", "IX_V_MV_CPTE_IDCPTE_NG"}) {
            c.Ejecutar(QString("DROP INDEX IF EXISTS ") + i);
            quitado << i;
        }
        return quitado;
    }
    for (auto rs = c.AbrirRecordset(
             "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'NG\\_%' ESCAPE '\\' ORDER BY name");
         !rs->Fin(); rs->Siguiente())
        quitado << rs->Valor(0).toString();
    for (const QString& t : quitado) c.Ejecutar("DROP TRIGGER " + t);
    return quitado;
}

struct Voucher {
    qint64 id;
    QString numero;
};

// Vouchers spread over the table, `n` for each of `rondas` rounds, none twice.
inline std::vector<std::vector<Voucher>> Elegir(ConexionDatos& c, int rondas, int n) {
    const qint64 desde = c.Escalar("SELECT MIN(ID) FROM V_MV_CPTE").toLongLong();
    const qint64 hasta = c.Escalar("SELECT MAX(ID) FROM V_MV_CPTE").toLongLong();
    const qint64 paso = std::max<qint64>(1, (hasta - desde) / (qint64(rondas) * n + 1));
    std::vector<std::vector<Voucher>> r(rondas);
    for (int k = 0; k < rondas; ++k)
        for (int j = 0; j < n; ++j) {
            auto rs = c.AbrirRecordset("SELECT ID, IDCOMPROBANTE FROM V_MV_CPTE WHERE ID >= ? ORDER BY ID LIMIT 1",
                                       {desde + (qint64(j) * rondas + k) * paso});
            if (!rs->Fin()) r[k].push_back({rs->Valor(0).toLongLong(), rs->Valor(1).toString()});
        }
    return r;
}

// One round on one copy: ms per statement of each kind.
inline std::array<double, 3> Ronda(ConexionDatos& c, const QString& columnas, int k, const std::vector<Voucher>& v) {
    std::array<double, 3> ms{};
    QElapsedTimer t;
    QString lista = columnas;
    const QString seleccion = QString(columnas).replace(QRegularExpression(R"(\bIDCOMPROBANTE\b)"), "?");
    t.start();
    for (size_t j = 0; j < v.size(); ++j)
        c.Ejecutar("INSERT INTO V_MV_CPTE (" + lista + ") SELECT " + seleccion + " FROM V_MV_CPTE WHERE ID = ?",
                   {QString("9%1%2Z").arg(k, 3, 10, QChar('0')).arg(j, 8, 10, QChar('0')), v[j].id});
    ms[0] = t.nsecsElapsed() / 1e6 / double(v.size());
    // The last three digits and the letter: a letter no voucher of the
    // demo has, another each round, so no number is taken twice (five rounds).
    t.restart();
    for (size_t j = 0; j < v.size(); ++j) {
        const QString& n = v[j].numero;
        c.Ejecutar("UPDATE V_MV_CPTE SET IDCOMPROBANTE = ? WHERE ID = ?",
                   {n.left(n.size() - 4) + QString("%1").arg(j % 1000, 3, 10, QChar('0')) + QChar('Q' + k % 5), v[j].id});
    }
    ms[1] = t.nsecsElapsed() / 1e6 / double(v.size());
    t.restart();
    for (size_t j = 0; j < v.size(); ++j)
        c.Ejecutar("UPDATE V_MV_CPTE SET NOMBRE = ? WHERE ID = ?",
                   {QString("CLIENTE RENOMBRADO %1 %2").arg(k).arg(j), v[j].id});
    ms[2] = t.nsecsElapsed() / 1e6 / double(v.size());
    return ms;
}

// c connected to the grid's database; it is disconnected meanwhile and
// connected again at the end.
inline void Medir(ConexionDatos& c, bool pg, const char* motor) {
    const int rondas = EnteroDe("BENCH_VECES", 5), n = EnteroDe("BENCH_ESCRITURAS_FILAS", 200);
    QStringList cols;
    {
        auto rs = c.AbrirRecordset("SELECT * FROM V_MV_CPTE WHERE 1 = 0");
        for (int i = 0; i < rs->CantidadCampos(); ++i)
            if (rs->Campo(i).nombre.compare("ID", Qt::CaseInsensitive) != 0) cols << rs->Campo(i).nombre.toUpper();
    }
    const auto elegidos = Elegir(c, rondas, n);
    c.Desconectar();
    Copia con, sin;
    QElapsedTimer copiado;
    copiado.start();
    if (!Copiar(c, pg, "con", con) || !Copiar(c, pg, "sin", sin)) {
        std::printf("%s: no se pudo copiar la base\n", motor);
        c.Conectar();
        return;
    }
    const QStringList quitado = SinFragmentos(sin.c, pg);
    std::printf("\n%s: escrituras, %d rondas de %d por copia (copias en %.1f s); sin: %s\n", motor, rondas, n,
                copiado.elapsed() / 1000.0, qPrintable(quitado.join(", ")));
    const char* que[] = {"alta de un comprobante", "cambio del numero", "cambio del nombre del cliente"};
    const double objetivo[] = {1.2, 1.5, 1.5};
    std::vector<double> t[2][3];
    for (int k = 0; k < rondas; ++k) {
        for (int lado : {k % 2, 1 - k % 2}) {
            const auto ms = Ronda(lado == 0 ? con.c : sin.c, cols.join(", "), k, elegidos[k]);
            for (int i = 0; i < 3; ++i) t[lado][i].push_back(ms[i]);
        }
    }
    for (int i = 0; i < 3; ++i) {
        const double a = Mediana(t[0][i]), b = Mediana(t[1][i]);
        std::printf("  %-30s con fragmentos %7.3f ms   sin %7.3f ms   razon %5.2f (objetivo <= %.1f)\n", que[i], a, b,
                    b > 0 ? a / b : 0.0, objetivo[i]);
    }
    Borrar(c, pg, con);
    Borrar(c, pg, sin);
    c.Conectar();
}

} // namespace escrituras
