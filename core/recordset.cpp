#include "recordset.h"
#include "conexiondatos_p.h"
#include "valor_guardado.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace {

QString TablaDeSelect(const QString& sql) {
    static const QRegularExpression re(R"(\bFROM\s+((?:"[^"]+"|[A-Za-z_][A-Za-z0-9_]*)(?:\.(?:"[^"]+"|[A-Za-z_][A-Za-z0-9_]*))?))",
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

ErrorApp ErrorRecordset(const QString& texto) {
    return ErrorApp{ErrorNativo::Otro, texto, "Recordset"};
}

// The row read is no longer there: nothing was written, and saying nothing
// would pass the lost change for a saved one.
ErrorApp FilaQueNoEsta(const char* que) {
    return ErrorRecordset(QString::fromUtf8("No se pudo %1 la fila: otra estación la borró o cambió su clave desde "
                                            "que se leyó.")
                              .arg(QLatin1String(que)));
}

} // namespace

namespace conexion_detalle {

TipoDato TipoDesdeMeta(QMetaType t) {
    switch (t.id()) {
    case QMetaType::QString: case QMetaType::QByteArray: case QMetaType::QChar: return TipoDato::Texto;
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: return TipoDato::Numerico;
    case QMetaType::Bool: return TipoDato::Logico;
    case QMetaType::Double: case QMetaType::Float: return TipoDato::Decimal;
    case QMetaType::QDate: case QMetaType::QDateTime: case QMetaType::QTime: return TipoDato::Fecha;
    default: return TipoDato::Otro;
    }
}

} // namespace conexion_detalle

QDate FechaDeVariant(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    QDate d = QDate::fromString(s.left(10), "yyyy-MM-dd");
    if (!d.isValid()) d = QDate::fromString(s.left(10), "dd/MM/yyyy");
    return d;
}

QDateTime FechaHoraDeVariant(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    QString s = v.toString().trimmed();
    s.replace('T', ' ');
    for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd",
                          "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy"}) {
        QDateTime d = QDateTime::fromString(s.left(QString(f).size()), f);
        if (d.isValid()) return d;
    }
    return {};
}

Recordset::Recordset(ConexionDatos& c, const QString& sql, const QVariantList& valores, Cursor cursor)
    : c_(c), cursor_(cursor), actualizable_(cursor == Cursor::Dinamico),
      consulta_(valores.isEmpty() || cursor == Cursor::Flujo ? std::make_shared<QSqlQuery>(c.Base())
                                                             : c.TomarConsulta(sql, &generacion_)),
      q_(*consulta_) {
    // PostgreSQL reads whole results, so nested recordsets on one connection
    // work; a stream is forward-only there too.
    q_.setForwardOnly(c.motor() == Motor::SQLite || cursor == Cursor::Flujo);
    tabla_ = TablaDeSelect(sql);
    // A stream holds its connection until read to the end, and an updatable
    // recordset finds its rows by the key: both take the catalogue first.
    QList<InfoColumna> catalogo;
    if (!tabla_.isEmpty() && cursor != Cursor::Adelante) catalogo = c_.Columnas(tabla_);
    catalogoPendiente_ = !tabla_.isEmpty() && cursor == Cursor::Adelante;
    c_.ContarSentencias();
    bool ok = valores.isEmpty() ? q_.exec(sql) : false;
    if (!valores.isEmpty()) {
        if (cursor == Cursor::Flujo) {
            // Prepared for this read alone: the driver drops it when it closes.
            c_.ContarSentencias(2 * c_.CosteLiberar());
            if (!q_.prepare(sql)) throw ErrorBaseDatos(c_.RegistrarError(q_.lastError(), sql));
            preparadaAparte_ = true;
        }
        for (int i = 0; i < valores.size(); ++i) q_.bindValue(i, c_.ValorParaEnlazar(valores[i]));
        ok = q_.exec();
        if (ok && cursor != Cursor::Flujo) sqlReutilizable_ = sql;
    }
    if (!ok) {
        const ErrorApp e = c_.RegistrarError(q_.lastError(), sql);
        // A prepared read stays the connection's: dropped here, in the
        // transaction the failure aborted, the driver could not free it.
        if (!valores.isEmpty() && cursor != Cursor::Flujo) c_.DevolverConsulta(sql, consulta_, generacion_);
        else if (!valores.isEmpty()) c_.SoltarConsulta(consulta_);
        throw ErrorBaseDatos(e);
    }
    // Asked of a result it keeps whole, the PostgreSQL driver looks up each
    // column's table name with a statement of its own (once per table and
    // connection); nothing here uses that name, and as forward-only it is
    // not looked up.
    const bool adelante = q_.isForwardOnly();
    if (!adelante) q_.setForwardOnly(true);
    const QSqlRecord rec = q_.record();
    if (!adelante) q_.setForwardOnly(false);
    for (int i = 0; i < rec.count(); ++i) {
        InfoColumna info;
        info.nombre = rec.fieldName(i);
        info.tipo = conexion_detalle::TipoDesdeMeta(rec.field(i).metaType());
        info.tamano = rec.field(i).length();
        for (const InfoColumna& col : catalogo)
            if (col.nombre.compare(info.nombre, Qt::CaseInsensitive) == 0) {
                info = col;
                info.nombre = rec.fieldName(i);
                break;
            }
        campos_ << info;
    }
    if (cursor_ == Cursor::Dinamico) {
        while (q_.next()) {
            QVector<QVariant> fila(campos_.size());
            for (int i = 0; i < campos_.size(); ++i) fila[i] = q_.value(i);
            filas_ << fila;
        }
        ExigirLecturaEntera();
        q_.finish();
        filaActual_ = filas_.isEmpty() ? -1 : 0;
        fin_ = filas_.isEmpty();
    } else {
        Siguiente();
        if (fin_) filaActual_ = -1;
    }
}

Recordset::Recordset(ConexionDatos& c, QVector<InfoColumna> campos, QVector<QVector<QVariant>> filas,
                     const QString& sqlAdaptado, Cursor pedido)
    : c_(c), cursor_(Cursor::Dinamico), actualizable_(pedido == Cursor::Dinamico),
      consulta_(std::make_shared<QSqlQuery>(c.Base())), q_(*consulta_), campos_(std::move(campos)),
      filas_(std::move(filas)) {
    // An updatable one learns its table's key from the catalogue when it
    // first needs it; a read-only one never asks.
    if (actualizable_) tabla_ = TablaDeSelect(sqlAdaptado);
    catalogoPendiente_ = !tabla_.isEmpty();
    filaActual_ = filas_.isEmpty() ? -1 : 0;
    fin_ = filas_.isEmpty();
}

Recordset::~Recordset() {
    if (sqlReutilizable_.isEmpty()) {
        if (preparadaAparte_) c_.SoltarConsulta(consulta_);
        return;
    }
    q_.finish();
    c_.DevolverConsulta(sqlReutilizable_, consulta_, generacion_);
}

bool Recordset::Fin() const { return fin_; }
bool Recordset::Inicio() const { return filaActual_ < 0; }

void Recordset::Siguiente() {
    if (cursor_ == Cursor::Dinamico) {
        if (filaActual_ < filas_.size()) ++filaActual_;
        fin_ = filaActual_ >= filas_.size();
        return;
    }
    // A streamed row's values stay in the driver until the next row: each
    // is read from there when asked for, not copied ahead.
    if (q_.isActive() && q_.next()) {
        ++filaActual_;
        fin_ = false;
    } else {
        fin_ = true;
        if (q_.isActive()) ExigirLecturaEntera();
        q_.finish(); // releases the engine's read statement
    }
}

void Recordset::ExigirLecturaEntera() {
    // A read that stops on an error (a link lost mid-stream, a disk error)
    // is no end of the rows: the caller would take what came as all there is.
    const QSqlError e = q_.lastError();
    if (e.type() == QSqlError::NoError) return;
    const QString sql = q_.lastQuery();
    q_.finish();
    fin_ = true;
    throw ErrorBaseDatos(c_.RegistrarError(e, sql));
}

void Recordset::Primero() {
    if (cursor_ != Cursor::Dinamico) throw ErrorBaseDatos(ErrorRecordset("El recordset es de solo avance"));
    filaActual_ = filas_.isEmpty() ? -1 : 0;
    fin_ = filas_.isEmpty();
}

int Recordset::Indice(const QString& nombre) const {
    const QString n = QString(nombre).remove('[').remove(']').remove('"').trimmed();
    for (int i = 0; i < campos_.size(); ++i)
        if (campos_[i].nombre.compare(n, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void Recordset::CompletarCatalogo() const {
    if (!catalogoPendiente_) return;
    catalogoPendiente_ = false;
    const QList<InfoColumna> catalogo = c_.Columnas(tabla_);
    for (InfoColumna& info : campos_)
        for (const InfoColumna& col : catalogo)
            if (col.nombre.compare(info.nombre, Qt::CaseInsensitive) == 0) {
                const QString nombre = info.nombre;
                info = col;
                info.nombre = nombre;
                break;
            }
}

const InfoColumna& Recordset::Campo(int i) const {
    CompletarCatalogo();
    return campos_[i];
}

const InfoColumna* Recordset::Campo(const QString& nombre) const {
    const int i = Indice(nombre);
    if (i < 0) return nullptr;
    CompletarCatalogo();
    return &campos_[i];
}

QVariant Recordset::Valor(int i) const {
    if (i < 0 || i >= campos_.size()) throw ErrorBaseDatos(ErrorRecordset("Campo inexistente"));
    if (editando_) return edicion_[i];
    if (fin_) throw ErrorBaseDatos(ErrorRecordset("No hay fila actual (EOF)"));
    return cursor_ == Cursor::Dinamico ? filas_[filaActual_][i] : q_.value(i);
}

QVariant Recordset::Valor(const QString& campo) const {
    const int i = Indice(campo);
    if (i < 0) throw ErrorBaseDatos(ErrorRecordset("El campo " + campo + " no existe en el recordset"));
    return Valor(i);
}

QString Recordset::Texto(const QString& campo) const {
    const QVariant v = Valor(campo);
    return v.isNull() ? QString() : v.toString();
}
// As every stored amount is read: NULL and a blank are none; a text that is
// no number, or one past the money range, is refused by name, never 0.
Moneda Recordset::Importe(const QString& campo) const { return ImporteGuardado(Valor(campo), campo); }
qint64 Recordset::Entero(const QString& campo) const { return Valor(campo).toLongLong(); }
QDate Recordset::Fecha(const QString& campo) const { return FechaDeVariant(Valor(campo)); }
QDateTime Recordset::FechaHora(const QString& campo) const { return FechaHoraDeVariant(Valor(campo)); }
bool Recordset::Logico(const QString& campo) const {
    const QVariant v = Valor(campo);
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toUpper();
        return s == "1" || s == "T" || s == "TRUE" || s == "-1" || s == "SI";
    }
    return v.toBool();
}

void Recordset::AgregarNuevo() {
    if (!actualizable_) throw ErrorBaseDatos(ErrorRecordset("El recordset no es actualizable"));
    editando_ = true;
    nueva_ = true;
    edicion_ = QVector<QVariant>(campos_.size());
    cambiado_ = QVector<bool>(campos_.size(), false);
}

void Recordset::Asignar(const QString& campo, const QVariant& valor) {
    if (!actualizable_) throw ErrorBaseDatos(ErrorRecordset("El recordset no es actualizable"));
    const int i = Indice(campo);
    if (i < 0) throw ErrorBaseDatos(ErrorRecordset("El campo " + campo + " no existe en el recordset"));
    if (!editando_) {
        if (fin_) throw ErrorBaseDatos(ErrorRecordset("No hay fila actual (EOF)"));
        editando_ = true;
        nueva_ = false;
        edicion_ = filas_[filaActual_];
        cambiado_ = QVector<bool>(campos_.size(), false);
    }
    edicion_[i] = valor;
    cambiado_[i] = true;
}

static QString Ident(const QString& n) {
    return ConexionDatos::NombreValido(n) && !n.contains(' ') ? n : "\"" + QString(n).remove('"') + "\"";
}

// WHERE clause that finds the current row: its primary key, else all its values.
static QString CondicionFila(const QVector<InfoColumna>& campos, const QVector<QVariant>& fila, QVariantList& valores) {
    QStringList partes;
    bool hayClave = false;
    for (const auto& c : campos) hayClave |= c.clave;
    for (int i = 0; i < campos.size(); ++i) {
        if (hayClave && !campos[i].clave) continue;
        if (fila[i].isNull()) {
            partes << Ident(campos[i].nombre) + " IS NULL";
        } else {
            partes << Ident(campos[i].nombre) + " = ?";
            valores << fila[i];
        }
    }
    return partes.join(" AND ");
}

void Recordset::Actualizar() {
    if (!editando_) return;
    if (tabla_.isEmpty()) throw ErrorBaseDatos(ErrorRecordset("El recordset no tiene una tabla actualizable"));
    QStringList columnas, marcas;
    QVariantList valores;
    for (int i = 0; i < campos_.size(); ++i) {
        if (!cambiado_[i]) continue;
        columnas << Ident(campos_[i].nombre);
        marcas << "?";
        valores << edicion_[i];
    }
    if (nueva_) {
        if (!columnas.isEmpty())
            c_.Ejecutar("INSERT INTO " + tabla_ + " (" + columnas.join(",") + ") VALUES (" + marcas.join(",") + ")",
                        valores);
        filas_ << edicion_;
        filaActual_ = filas_.size() - 1;
        fin_ = false;
    } else if (!columnas.isEmpty()) {
        QStringList asignaciones;
        for (const QString& col : columnas) asignaciones << col + " = ?";
        CompletarCatalogo();
        QVariantList condicion;
        const QString donde = CondicionFila(campos_, filas_[filaActual_], condicion);
        if (c_.Ejecutar("UPDATE " + tabla_ + " SET " + asignaciones.join(",") + " WHERE " + donde,
                        valores + condicion) == 0)
            throw ErrorBaseDatos(FilaQueNoEsta("modificar"));
        filas_[filaActual_] = edicion_;
    }
    editando_ = nueva_ = false;
}

void Recordset::Eliminar() {
    if (!actualizable_ || fin_) throw ErrorBaseDatos(ErrorRecordset("No hay fila para eliminar"));
    if (tabla_.isEmpty()) throw ErrorBaseDatos(ErrorRecordset("El recordset no tiene una tabla actualizable"));
    CompletarCatalogo();
    QVariantList condicion;
    const QString donde = CondicionFila(campos_, filas_[filaActual_], condicion);
    if (c_.Ejecutar("DELETE FROM " + tabla_ + " WHERE " + donde, condicion) == 0)
        throw ErrorBaseDatos(FilaQueNoEsta("eliminar"));
    filas_.removeAt(filaActual_);
    fin_ = filaActual_ >= filas_.size();
    editando_ = nueva_ = false;
}
