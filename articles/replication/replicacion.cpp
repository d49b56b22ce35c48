#include "replicacion.h"

#include "acceso.h"
#include "auditoria.h"
#include "cartel.h"
#include "claves_replicacion.h"
#include "conexiondatos.h"
#include "configuracion_grupo.h"
#include "dialogos.h"
#include "estadisticas.h"
#include "moneda.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "soporte_sesion.h"
#include "texto_aislado.h"
#include "util_general.h"
#include "utilidades.h"

#include <QRegularExpression>
#include <functional>
#include <QSet>

namespace Replicacion {

namespace {

const QSet<QString> kOmitidasInsercion = {"ID", "IMAGEN", "TRANSMISION", "RECEPCION", "OBSERVACIONES"};
const QSet<QString> kOmitidasActualizacion = {"ID", "IMAGE", "OBSERVACIONES", "DESCRIPCIONADICIONAL"};

// A catalogue name as it goes into SQL: plain when it is a plain identifier,
// quoted otherwise ("NUMERO ASIENTO").
QString NombreSql(const QString& nombre) {
    static const QRegularExpression simple(R"(^[A-Za-z_][A-Za-z0-9_]*$)");
    if (simple.match(nombre).hasMatch()) return nombre;
    if (nombre.contains('"') || nombre.contains(';'))
        throw ErrorBaseDatos(ErrorApp{ErrorNativo::Otro, "Nombre de columna no valido: " + nombre, "Replicacion"});
    return '"' + nombre + '"';
}

// A key column as the condition names it: a bracketed name ("[NUMERO
// ASIENTO]") becomes the double-quoted identifier both engines read, spelt in
// upper case as the schema stores it; a plain name stays as it is.
QString NombreClave(const QString& clave) {
    const QString t = clave.trimmed();
    if (t.startsWith(u'[') && t.endsWith(u']')) {
        const QString nombre = t.mid(1, t.size() - 2).trimmed().toUpper();
        if (nombre.isEmpty() || nombre.contains('"') || nombre.contains('[') || nombre.contains(']'))
            throw ErrorBaseDatos(ErrorApp{ErrorNativo::Otro, "Nombre de columna no valido: " + clave, "ArmaCondicion"});
        return '"' + nombre + '"';
    }
    return NombreSql(t);
}

bool ValorVacio(const QVariant& v) {
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// Boolean columns take 1 or 0 from the lenient reading of the text
// (false only for FALSE, FALSO, 0, NO, N); an empty text is false.
bool Logico(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    QString t = Utilidades::ValorNoNulo(v).trimmed();
    if (t.isEmpty()) return false;
    return ValorLogico(t, true);
}

// The local value in the class of the target column; NULL stays NULL.
QVariant ParaDestino(const QVariant& v, TipoDato tipo) {
    if (v.isNull()) return QVariant();
    if (tipo == TipoDato::Logico) return Logico(v);
    return v;
}

// ... as the UPDATE writes it, which never writes NULL: a null text is the
// empty text and a null flag is false. A number, a date or a binary value
// has no empty literal on either engine: it stays NULL.
QVariant ParaActualizar(const QVariant& v, TipoDato tipo) {
    if (!v.isNull()) return ParaDestino(v, tipo);
    if (tipo == TipoDato::Logico) return false;
    if (tipo == TipoDato::Texto) return QStringLiteral("");
    return QVariant();
}

QString TextoComparable(const QVariant& v) {
    QString t = Utilidades::ValorNoNulo(v);
    // Trailing blanks never count (the binding layer trims them too).
    while (!t.isEmpty() && t.back().isSpace()) t.chop(1);
    return t;
}

// Whether the target already holds the local value. Texts compare ignoring
// letter case: a value that differs only in case is not written.
bool Iguales(const QVariant& destino, const QVariant& local, TipoDato tipo) {
    // As texts, a null is the empty text: a target '' already holds a local null.
    if (destino.isNull() || local.isNull())
        return TextoComparable(destino).isEmpty() && TextoComparable(local).isEmpty();
    if (destino.typeId() == QMetaType::QByteArray || local.typeId() == QMetaType::QByteArray)
        return destino.toByteArray() == local.toByteArray();
    switch (tipo) {
    case TipoDato::Logico:
        return Logico(destino) == Logico(local);
    case TipoDato::Numerico:
    case TipoDato::Decimal:
        try {
            return Moneda::DesdeVariant(destino) == Moneda::DesdeVariant(local);
        } catch (const std::exception&) {
            break;
        }
        break;
    case TipoDato::Fecha:
        return FechaHoraDeVariant(destino) == FechaHoraDeVariant(local);
    default:
        break;
    }
    return TextoComparable(destino).compare(TextoComparable(local), Qt::CaseInsensitive) == 0;
}

} // namespace

std::unique_ptr<Recordset> ReplicadorGrupo::Abrir(ConexionDatos& c, const QString& sql, const QVariantList& valores) {
    return c.AbrirRecordset(sql, valores);
}

namespace {
bool TablaDeAdministracion(const QString& tabla) {
    static const QStringList administracion = {"MA_CUENTAS", "V_TA_DEPOSITO", "MV_ASIENTOS", "V_TA_FAMILIAS",
                                               "V_TA_CAJAS"};
    return administracion.contains(tabla, Qt::CaseInsensitive);
}
} // namespace

QString TablaEnDestino(const QString& tabla, ConexionDatos& c) {
    if (!TablaDeAdministracion(tabla) || !c.Columnas(tabla).isEmpty()) return tabla;
    return "@Admin_" + tabla;
}

QString TablaComprobada(const QString& tabla, ConexionDatos& c) {
    if (TablaDeAdministracion(tabla) && !c.Columnas("@Admin_" + tabla).isEmpty()) return "@Admin_" + tabla;
    return TablaEnDestino(tabla, c);
}

ReplicadorGrupo::ReplicadorGrupo(ConexionDatos& local, QString parametroAdicional)
    : local_(local), parametroAdicional_(std::move(parametroAdicional)) {}

ReplicadorGrupo::~ReplicadorGrupo() = default;

Sentencia ReplicadorGrupo::ArmaCondicion(const QStringList& claves, const QVariantList& valores,
                                         const Sentencia& condicion) {
    Sentencia r;
    if (!condicion.Vacia()) {
        static const QRegularExpression where(R"(^\s*WHERE\s+)", QRegularExpression::CaseInsensitiveOption);
        QString texto = condicion.sql;
        texto.remove(where);
        r.sql = " WHERE (" + texto.trimmed() + ")";
        r.valores = condicion.valores;
    }
    for (int i = 0; i < valores.size() && i < 6; ++i) {
        if (ValorVacio(valores[i])) continue;
        if (i >= claves.size() || claves[i].isEmpty())
            throw ErrorBaseDatos(ErrorApp{ErrorNativo::Otro,
                                          QString("La tabla no tiene columna para la clave %1").arg(i + 1),
                                          "ArmaCondicion"});
        r.sql += (r.sql.isEmpty() ? " WHERE " : " AND ") + NombreClave(claves[i]) + " = ?";
        r.valores << valores[i];
    }
    return r;
}

bool ReplicadorGrupo::ActualizaGEmpresas(const QString& tablaDada, int operacion, const QVariantList& valores,
                                         const Sentencia& condicion) {
    const QString tabla = QString(tablaDada).remove("@ADMIN_", Qt::CaseInsensitive).trimmed();
    if (!ConexionDatos::NombreValido(tabla) || tabla.contains('.')) {
        MsgBox("Nombre de tabla no valido para replicar: " + tabla, Estilo::Critico, "Atención");
        return false;
    }
    bool hayValor = false;
    for (int i = 0; i < valores.size() && i < 6; ++i) hayValor = hayValor || !ValorVacio(valores[i]);
    if (!hayValor && condicion.Vacia()) {
        MsgBox("No se replica un cambio de " + tabla +
                   " sin valores de clave ni condicion: alcanzaria todas las filas de cada base del grupo.",
               Estilo::Exclamacion, "Aviso al operador");
        return false;
    }
    Sentencia cond;
    try {
        cond = ArmaCondicion(CamposClave(tabla), valores, condicion);
    } catch (const ErrorBaseDatos& e) {
        MsgBox(e.error().descripcion + " (" + tabla + ")", Estilo::Critico, "Atención");
        return false;
    }
    if (operacion < Insertar || operacion > Borrar) return true;

    struct Tpv {
        QString codigo, descripcion, servidor, base, usuario;
        bool exceptuado = false;
    };
    // Any error raised at a step goes to the error box: Retry repeats the
    // step, Ignore goes on with the next target, Abort ends the replication
    // and the targets not yet served get nothing.
    const auto paso = [&](const std::function<void()>& f) { return EjecutarPaso("ActualizaGEmpresas", f); };

    QList<Tpv> puntos;
    const QString columnaExcepcion = ColumnaExcepcion(tabla);
    if (!columnaExcepcion.isNull()) {
        const Desenlace d = paso([&] {
            puntos.clear();
            auto rs = local_.AbrirRecordset("SELECT * FROM V_TA_TPV WHERE INTERNET = 0 AND BAJA = 0 ORDER BY CODIGO");
            for (; !rs->Fin(); rs->Siguiente()) {
                Tpv p;
                p.codigo = rs->Texto("CODIGO");
                p.descripcion = rs->Texto("DESCRIPCION");
                p.servidor = rs->Texto("SERVER").trimmed();
                // No server names a SQLite file, as for the session; the
                // connection test would take the remote-server keys instead.
                if (p.servidor.isEmpty()) p.servidor = "sqlite";
                p.base = rs->Texto("DBNAME").trimmed();
                p.usuario = rs->Texto("USUARIO");
                if (!columnaExcepcion.isEmpty()) {
                    const QVariant v = rs->Valor(columnaExcepcion);
                    p.exceptuado = !v.isNull() && Logico(v);
                }
                puntos << p;
            }
        });
        if (d == Desenlace::Abandonado) return true;
    }

    Cartel& cartel = gCartel();
    cartel.CartelInicio("Actualizando las bases del grupo", 0);
    bool cancelado = false;
    for (const Tpv& p : puntos) {
        if (p.exceptuado) continue;
        cartel.CartelMostrar(cancelado, QVariant("Tabla " + tabla),
                             QVariant("Punto de venta " + TextoAislado(p.descripcion)), QVariant(QString()));
        bool alcanzable = true;
        const Desenlace d = paso([&] {
            const Destino destino{p.servidor, p.base, p.usuario, "111", p.codigo, p.descripcion};
            ConexionDatos& remota = gSesion().conexionRemota;
            alcanzable = ConexionBaseRemota(p.servidor, p.base, UsuarioDestino(p.codigo, p.base),
                                            ClaveDestino(p.codigo, p.base), p.codigo, QString());
            remota.Desconectar();
            if (alcanzable) ReplicaEnDestino(tabla, operacion, cond, destino);
        });
        if (d == Desenlace::Abandonado) {
            cartel.CartelCerrar();
            return true;
        }
        // A point of sale that cannot be reached is told, and the others are served.
        if (d == Desenlace::Hecho && !alcanzable) {
            cartel.CartelCerrar();
            MsgBox("No se pudo conectar al Punto de ventas " + p.descripcion, Estilo::Informacion | Estilo::SoloAceptar,
                   "Aviso al operador");
        }
    }

    paso([&] {
        if (!TablaReplicable(local_, tabla, parametroAdicional_)) return;
        Destino grupo;
        grupo.mascara = CfgEn(local_, "GRP_Tipos");
        grupo.servidor = CfgEn(local_, "GRP_Server");
        grupo.base = CfgEn(local_, "GRP_Base");
        grupo.usuario = CfgEn(local_, "GRP_User");
        cartel.CartelMostrar(cancelado, QVariant("Tabla " + tabla),
                             QVariant("Base del grupo " + TextoAislado(grupo.base.trimmed())), QVariant(QString()));
        ReplicaEnDestino(tabla, operacion, cond, grupo);
    });
    cartel.CartelCerrar();
    return true;
}

bool ReplicadorGrupo::ConectaGrupo(Destino& d) {
    if (d.servidor.isEmpty()) d.servidor = CfgEn(local_, "GRP_Server");
    if (d.base.isEmpty()) d.base = CfgEn(local_, "GRP_Base");
    if (d.usuario.isEmpty()) d.usuario = CfgEn(local_, "GRP_User");
    if (grupo_) grupo_->Desconectar();
    grupo_ = std::make_unique<ConexionDatos>();
    grupo_->Proveedor = local_.ProveedorActivo();
    // The port after ":" stays: servers are reached as host:port.
    grupo_->Servidor = ServidorConexion(d.servidor.trimmed());
    grupo_->BaseDatos = d.base.trimmed();
    grupo_->Usuario = UsuarioDestino(d.codigoTpv, grupo_->BaseDatos);
    grupo_->Clave = ClaveDestino(d.codigoTpv, grupo_->BaseDatos);
    if (grupo_->BaseDatos.isEmpty()) return false;
    return ConectarExistente(*grupo_);
}

void ReplicadorGrupo::SinConexion(const Destino& d, const QString& motivoDado) {
    gCartel().CartelCerrar();
    const QString motivo = motivoDado.trimmed();
    const QString texto = !d.codigoTpv.isEmpty()
                              ? "No se pudo conectar al Punto de ventas " + d.descripcion
                              : "No se pudo conectar a la base de datos del grupo " + d.base.trimmed() + " Server: " +
                                    d.servidor.trimmed();
    throw ErrorBaseDatos(
        ErrorApp{ErrorNativo::Conexion, texto + (motivo.isEmpty() ? QString() : "\r\n" + motivo), "ConectaGrupo"});
}

void ReplicadorGrupo::Ejecutar(const Sentencia& s, bool insercion) {
    try {
        grupo_->Ejecutar(s);
    } catch (const ErrorBaseDatos& e) {
        // A link lost on the way is no answer of the target: the operator
        // chooses. Anything else is the target refusing the statement.
        if (e.nativo() == ErrorNativo::Conexion) throw;
        InformaErrorDestino(s, e.nativo(), e.error().descripcion, insercion);
    }
}

void ReplicadorGrupo::ReplicaEnDestino(const QString& tabla, int operacion, const Sentencia& condicion,
                                       Destino destino) {
    if (!ConectaGrupo(destino)) SinConexion(destino, grupo_ ? grupo_->UltimoErrorConexion() : QString());
    const QString enDestino = TablaEnDestino(tabla, *grupo_);
    QStringList columnas;
    for (const InfoColumna& col : grupo_->Columnas(enDestino))
        if (!kOmitidasInsercion.contains(col.nombre.toUpper())) columnas << col.nombre;
    if (operacion == Insertar || operacion == Actualizar)
        InsertaOActualiza(TablaComprobada(tabla, *grupo_), enDestino, columnas, condicion, destino.mascara);
    else if (operacion == Borrar)
        BorraEnDestino(enDestino, condicion, destino.mascara);
}

void ReplicadorGrupo::InsertaOActualiza(const QString& comprobada, const QString& tabla, const QStringList& columnas,
                                        const Sentencia& condicion, const QString& mascara) {
    bool existe = false;
    {
        auto rs = Abrir(*grupo_, "SELECT * FROM " + comprobada + condicion.sql, condicion.valores);
        existe = !rs->Fin();
        grupo_->CerrarRecordset(rs);
    }
    if (existe) ActualizaEnDestino(comprobada, tabla, condicion, mascara);
    else InsertaEnDestino(tabla, columnas, condicion, mascara);
}

void ReplicadorGrupo::InsertaEnDestino(const QString& tabla, const QStringList& columnas, const Sentencia& condicion,
                                       const QString& mascara) {
    if (mascara.left(1) != "1") return;
    QHash<QString, TipoDato> tipos;
    for (const InfoColumna& col : grupo_->Columnas(tabla)) tipos.insert(col.nombre.toUpper(), col.tipo);
    QStringList nombres;
    for (const QString& n : columnas) nombres << NombreSql(n);

    QVariantList valores;
    {
        auto rs = Abrir(local_, "SELECT " + nombres.join(',') + " FROM " + TablaEnDestino(tabla, local_) + condicion.sql,
                        condicion.valores);
        // With a non-unique condition the last row is the one written.
        for (; !rs->Fin(); rs->Siguiente()) {
            valores.clear();
            for (int i = 0; i < columnas.size(); ++i)
                valores << ParaDestino(rs->Valor(i), tipos.value(columnas[i].toUpper(), TipoDato::Otro));
        }
        local_.CerrarRecordset(rs);
    }
    // No local row: the INSERT goes with no values, the target refuses it
    // and the refusal is told as every refused INSERT.
    QStringList marcas;
    for (int i = 0; i < valores.size(); ++i) marcas << "?";
    const Sentencia s("INSERT INTO " + tabla + " (" + nombres.join(',') + ") VALUES (" + marcas.join(',') + ")",
                      valores);
    Ejecutar(s, true);
}

void ReplicadorGrupo::ActualizaEnDestino(const QString& comprobada, const QString& tabla, const Sentencia& condicion,
                                         const QString& mascara) {
    if (mascara.mid(1, 1) != "1") return;
    struct Campo {
        QString nombre;
        QVariant valor;
        TipoDato tipo;
    };
    QList<Campo> destino;
    {
        QHash<QString, TipoDato> tipos;
        for (const InfoColumna& col : grupo_->Columnas(comprobada)) tipos.insert(col.nombre.toUpper(), col.tipo);
        // The target row is the one the existence check found.
        auto rs = Abrir(*grupo_, "SELECT * FROM " + comprobada + condicion.sql, condicion.valores);
        if (!rs->Fin())
            for (int i = 0; i < rs->CantidadCampos(); ++i) {
                const QString n = rs->Campo(i).nombre;
                destino << Campo{n, rs->Valor(i), tipos.value(n.toUpper(), rs->Campo(i).tipo)};
            }
        grupo_->CerrarRecordset(rs);
    }

    QStringList asignaciones;
    QVariantList valores;
    {
        auto rs = Abrir(local_, "SELECT * FROM " + TablaEnDestino(tabla, local_) + condicion.sql, condicion.valores);
        if (!rs->Fin()) {
            for (const Campo& c : destino) {
                if (kOmitidasActualizacion.contains(c.nombre.toUpper())) continue;
                if (!rs->TieneCampo(c.nombre)) {
                    throw ErrorBaseDatos(ErrorApp{ErrorNativo::Otro,
                                                  "La columna " + c.nombre + " de " + tabla +
                                                      " no existe en la base local",
                                                  "ActualizaEnDestino"});
                }
                const QVariant local = rs->Valor(c.nombre);
                if (Iguales(c.valor, local, c.tipo)) continue;
                asignaciones << NombreSql(c.nombre) + " = ?";
                valores << ParaActualizar(local, c.tipo);
            }
        }
        local_.CerrarRecordset(rs);
    }
    if (asignaciones.isEmpty()) return;
    const Sentencia s("UPDATE " + tabla + " SET " + asignaciones.join(", ") + condicion.sql,
                      valores + condicion.valores);
    Ejecutar(s, false);
}

void ReplicadorGrupo::BorraEnDestino(const QString& tabla, const Sentencia& condicion, const QString& mascara) {
    if (mascara.mid(2, 1) != "1") return;
    const Sentencia s("DELETE FROM " + tabla + condicion.sql, condicion.valores);
    Ejecutar(s, false);
}

void ReplicadorGrupo::InformaErrorDestino(const Sentencia& s, int nativo, const QString& descripcion,
                                          bool insercion) {
    const QString servidor = grupo_ ? grupo_->Servidor : QString();
    const QString base = grupo_ ? grupo_->BaseDatos : QString();
    QString proceso = NombrePrograma() + "/" + servidor;
    // A refused UPDATE or DELETE leaves its error row; a refused INSERT is told only.
    if (!insercion) GrabaErrorAux(s.TextoParaRegistro(), proceso, nativo, descripcion, local_);
    gCartel().CartelCerrar();
    if (insercion)
        MsgBox("Error en base de datos " + descripcion, Estilo::Informacion, "Atencion");
    else
        MsgBox(descripcion + "\r\n" + "No se pudo actualizar la base de datos " + base + " Server: " + servidor,
               Estilo::Critico, "Atención");
}

} // namespace Replicacion
