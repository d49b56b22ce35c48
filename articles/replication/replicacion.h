#pragma once
// Carries a master-data change to the other databases of the company group:
// every reachable point of sale of V_TA_TPV (INTERNET = 0, BAJA = 0) that the
// table's exception flag does not exclude, in ascending code, then the
// company-group database when TablaReplicable says so. Each target makes its
// row equal to the local one (insert where missing, update the differing
// columns) or deletes it.
//
// Runs after the local commit, synchronously, behind the progress banner.
// There is no transaction across targets: each target's statement stands
// alone, and a target that refuses or cannot be reached changes nothing at the
// others. Every value is bound; table and column names come from the
// targets' catalogue. A refused statement is reported (a refused UPDATE or
// DELETE also written to AUX_ERR) and the next target is served. A point of
// sale whose connection test fails is told in a box and skipped. A target
// that cannot be opened, a link lost on the way and any raised error go to
// the error box: Retry, Ignore (that target goes without) or Abort (the
// targets not yet served go without).

#include "sentencia.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

class ConexionDatos;
class Recordset;

namespace Replicacion {

enum Operacion { Insertar = 1, Actualizar = 2, Borrar = 3 };

// One target: server (host, host:port, "sqlite" or empty for SQLite files),
// database, the user value of V_TA_TPV (not a login), the operation mask and,
// for a point of sale, its code and name.
struct Destino {
    QString servidor, base, usuario, mascara;
    QString codigoTpv, descripcion;
};

class ReplicadorGrupo {
public:
    // local: the database the change was written to. parametroAdicional: the
    // session's additional parameter (GRP_CHECKS).
    explicit ReplicadorGrupo(ConexionDatos& local, QString parametroAdicional = QString());
    ~ReplicadorGrupo();

    // valores: the key values in the order of CamposClave (at most six; null
    // or empty ones are left out). condicion: an extra row condition with its
    // own bound values ("WHERE" optional). A call with neither a key value nor
    // a condition is refused (it would touch every row of every target):
    // false and a message. Any other call returns true, whatever the targets
    // answered.
    bool ActualizaGEmpresas(const QString& tabla, int operacion, const QVariantList& valores,
                            const Sentencia& condicion = Sentencia());

    // The row condition: " WHERE k1 = ? AND k2 = ?", after the
    // extra condition when there is one. Throws when a value has no key.
    static Sentencia ArmaCondicion(const QStringList& claves, const QVariantList& valores,
                                   const Sentencia& condicion);

    // Brings one target into line (used for each target; public for tests).
    void ReplicaEnDestino(const QString& tabla, int operacion, const Sentencia& condicion, Destino destino);

private:
    bool ConectaGrupo(Destino& destino);
    // `comprobada`: where the existence check reads; `tabla`: where the row is written.
    void InsertaOActualiza(const QString& comprobada, const QString& tabla, const QStringList& columnas,
                           const Sentencia& condicion, const QString& mascara);
    void InsertaEnDestino(const QString& tabla, const QStringList& columnas, const Sentencia& condicion,
                          const QString& mascara);
    void ActualizaEnDestino(const QString& comprobada, const QString& tabla, const Sentencia& condicion,
                            const QString& mascara);
    void BorraEnDestino(const QString& tabla, const Sentencia& condicion, const QString& mascara);
    // Runs a statement on the target; a refusal is reported and recorded.
    void Ejecutar(const Sentencia& s, bool insercion);
    void InformaErrorDestino(const Sentencia& s, int nativo, const QString& descripcion, bool insercion);
    // A target that cannot be opened, and why: raises to the error box.
    [[noreturn]] void SinConexion(const Destino& d, const QString& motivo);

    ConexionDatos& local_;
    QString parametroAdicional_;
    std::unique_ptr<ConexionDatos> grupo_; // gConexionGrupo: the target being served
    // A read that records its text (values written in) when it raises.
    std::unique_ptr<Recordset> Abrir(ConexionDatos& c, const QString& sql, const QVariantList& valores);

};

// Where a table is read and written in a database: its plain name; the
// five tables the family keeps in the administration database go through
// "@Admin_" only where this schema has no plain table of that name
// (V_TA_FAMILIAS).
QString TablaEnDestino(const QString& tabla, ConexionDatos& c);
// Where the existence check reads: "@Admin_" for those five where the
// database has it, else as TablaEnDestino.
QString TablaComprobada(const QString& tabla, ConexionDatos& c);

} // namespace Replicacion
