#include "consulta_grilla.h"

#include "busqueda_contiene.h"
#include "formatos.h"
#include "moneda.h"
#include "recordset.h"
#include "sql_grilla.h"

#include <QLocale>
#include <QSqlQuery>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace SqlGrilla;

QString FiltroGrilla::Texto() const { return condiciones.join(QStringLiteral(" AND ")); }

FiltroGrilla FiltroGrilla::Dicho() const {
    FiltroGrilla f = *this;
    if (dichas.isEmpty()) return f;
    f.condiciones = dichas;
    f.valores = valoresDichos;
    f.dichas.clear();
    f.valoresDichos.clear();
    f.columnasDichas.clear();
    return f;
}

// Below this |correlation| of an order's column with the table's storage, a
// page in that order reads by the told ranges (FiltroPagina).
constexpr double kCorrelacionDicha = 0.3;

namespace {

QString SinCorchetes(QString t) {
    t = t.trimmed();
    if ((t.startsWith(u'[') && t.endsWith(u']')) || (t.startsWith(u'"') && t.endsWith(u'"')))
        t = t.mid(1, t.size() - 2);
    return t;
}

bool PareceFechaIso(const QString& t) {
    static const QRegularExpression re(R"(^\d{4}-\d{2}-\d{2}([ T]\d{2}:\d{2}(:\d{2}(\.\d+)?)?)?$)");
    return re.match(t.trimmed()).hasMatch();
}

TipoColumna TipoDe(const InfoColumna& info, const QVariant& muestra) {
    if (muestra.typeId() == QMetaType::QByteArray) return TipoColumna::Binario;
    switch (info.tipo) {
    case TipoDato::Numerico: return TipoColumna::Entero;
    case TipoDato::Decimal: return TipoColumna::Decimal;
    case TipoDato::Fecha: return TipoColumna::Fecha;
    case TipoDato::Logico: return TipoColumna::Logico;
    default: break;
    }
    if (muestra.typeId() == QMetaType::QDate || muestra.typeId() == QMetaType::QDateTime) return TipoColumna::Fecha;
    if (muestra.typeId() == QMetaType::QString && PareceFechaIso(muestra.toString())) return TipoColumna::Fecha;
    return TipoColumna::Texto;
}

} // namespace

void ConsultaGrilla::FijarSql(const QString& sql, const QString& clave) {
    sql_ = sql;
    clave_ = clave.trimmed().isEmpty() ? QStringLiteral("ID") : SinCorchetes(clave);
    adaptado_ = c_.AdaptarSQL(sql.trimmed());
    while (adaptado_.endsWith(u';')) adaptado_.chop(1);
    // Every page and search wraps the host without its order: cut it once.
    // A host that limits its own rows keeps its order: the limit depends on it.
    limitada_ = TieneLimite(adaptado_);
    sinOrden_ = SinOrderBy(adaptado_);
    paginable_ = EsConsulta(adaptado_);
    columnas_.clear();
    origenes_.clear();
    desordenadas_.clear();
    ordenHost_.clear();
    ordenHostResuelto_ = false;
}

QString ConsultaGrilla::Base(bool conOrden) const { return conOrden || limitada_ ? adaptado_ : sinOrden_; }

void ConsultaGrilla::Sondear() {
    columnas_.clear();
    origenes_.clear();
    desordenadas_.clear();
    if (paginable_) {
        auto rs = c_.AbrirRecordset(QStringLiteral("SELECT * FROM (") + Base(false) + QStringLiteral(") Paginacion LIMIT 1"));
        for (int i = 0; i < rs->CantidadCampos(); ++i) {
            ColumnaGrilla col;
            col.nombreSql = rs->Campo(i).nombre;
            col.nombre = NombreComoEscrito(sql_, col.nombreSql, c_.motor() == Motor::PostgreSQL);
            col.tipo = TipoDe(rs->Campo(i), rs->Fin() ? QVariant() : rs->Valor(i));
            col.tamano = rs->Campo(i).tamano;
            if (col.tipo != TipoColumna::Binario) columnas_ << col;
        }
    } else {
        auto rs = c_.AbrirRecordset(sql_);
        for (int i = 0; i < rs->CantidadCampos(); ++i) {
            ColumnaGrilla col;
            col.nombreSql = col.nombre = rs->Campo(i).nombre;
            col.tipo = TipoDe(rs->Campo(i), rs->Fin() ? QVariant() : rs->Valor(i));
            columnas_ << col;
        }
    }
    ResolverOrdenHost();
}

int ConsultaGrilla::IndiceColumna(const QString& nombre) const {
    const QString n = SinCorchetes(nombre);
    for (int i = 0; i < columnas_.size(); ++i)
        if (columnas_[i].nombre.compare(n, Qt::CaseInsensitive) == 0 ||
            columnas_[i].nombreSql.compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {

QString OrdenOculto(int i) { return QStringLiteral("ORDEN_GRILLA_%1").arg(i + 1); }

// Position of the main SELECT's top-level FROM, -1 when none.
int PosicionFrom(const QString& sql) {
    int p = -1;
    RecorrerNivelCero(sql, [&](int i) {
        if ((i == 0 || !sql[i - 1].isLetterOrNumber()) && sql.mid(i, 4).compare(QLatin1String("from"), Qt::CaseInsensitive) == 0 &&
            (i + 4 >= sql.size() || !(sql[i + 4].isLetterOrNumber() || sql[i + 4] == u'_'))) {
            p = i;
            return false;
        }
        return true;
    });
    return p;
}

// A set operation or DISTINCT at top level: extra columns would change the rows.
bool AdmiteColumnasOcultas(const QString& sql) {
    static const QRegularExpression distinto(R"(^\s*select\s+distinct\b)", QRegularExpression::CaseInsensitiveOption);
    if (distinto.match(sql).hasMatch()) return false;
    bool admite = true;
    RecorrerNivelCero(sql, [&](int i) {
        for (const char* k : {"union", "intersect", "except"}) {
            const QString w = QString::fromLatin1(k);
            if ((i == 0 || !sql[i - 1].isLetterOrNumber()) && sql.mid(i, w.size()).compare(w, Qt::CaseInsensitive) == 0 &&
                (i + w.size() >= sql.size() || !sql[i + w.size()].isLetterOrNumber())) {
                admite = false;
                return false;
            }
        }
        return true;
    });
    return admite && PosicionFrom(sql) > 0;
}

} // namespace

void ConsultaGrilla::ResolverOrdenHost() {
    ordenHost_.clear();
    expresionesOrden_.clear();
    ordenHostResuelto_ = false;
    if (!paginable_ || limitada_) return;
    const QStringList items = ItemsOrderBy(adaptado_);
    if (items.isEmpty()) { ordenHostResuelto_ = true; return; }
    static const QRegularExpression nulls(R"(\s+nulls\s+(first|last)\s*$)", QRegularExpression::CaseInsensitiveOption);
    const bool ocultas = AdmiteColumnasOcultas(sinOrden_);
    for (QString item : items) {
        OrdenColumna o;
        const auto mn = nulls.match(item);
        if (mn.hasMatch()) {
            o.nulos = mn.captured(1).toUpper();
            item = item.left(mn.capturedStart());
        }
        item = QuitarDireccion(item, &o.descendente);
        int idx = -1;
        bool esNumero = false;
        const int n = item.toInt(&esNumero);
        if (esNumero) {
            idx = n - 1;
        } else {
            // "c.FECHA" or "c.[Fecha]": the column after the qualifier.
            QString nombre = item;
            static const QRegularExpression calificado(R"(^(?:[A-Za-z_][\w]*|"[^"]+")\.(.+)$)");
            const auto q = calificado.match(nombre);
            if (q.hasMatch()) nombre = q.captured(1);
            idx = IndiceColumna(nombre);
        }
        if (idx >= 0 && idx < columnas_.size()) {
            o.nombreSql = columnas_[idx].nombreSql;
        } else if (!esNumero && ocultas) {
            // An expression: the outer query orders by it as a hidden column,
            // so pages keep the host's order with the key breaking ties.
            o.nombreSql = OrdenOculto(int(expresionesOrden_.size()));
            expresionesOrden_ << item;
        } else {
            ordenHost_.clear();
            expresionesOrden_.clear();
            return;
        }
        ordenHost_ << o;
    }
    ordenHostResuelto_ = true;
}

QString ConsultaGrilla::BaseConOrdenOculto() const {
    if (expresionesOrden_.isEmpty() || limitada_) return Base(false);
    const QString& base = sinOrden_;
    const int p = PosicionFrom(base);
    if (p < 0) return base;
    QString extra;
    for (int i = 0; i < expresionesOrden_.size(); ++i)
        extra += QStringLiteral(", ") + expresionesOrden_[i] + QStringLiteral(" AS ") + Identificador(OrdenOculto(i));
    QString cabeza = base.left(p);
    while (cabeza.endsWith(u' ') || cabeza.endsWith(u'\n') || cabeza.endsWith(u'\t')) cabeza.chop(1);
    return cabeza + extra + u' ' + base.mid(p);
}

QString ConsultaGrilla::TextoOrdenHost() const {
    const int p = sql_.indexOf(QLatin1String(" Order by"), 0, Qt::CaseInsensitive);
    return p < 0 ? QString() : sql_.mid(p);
}

QVector<OrdenColumna> ConsultaGrilla::OrdenEfectivo(const QVector<OrdenColumna>& orden, bool* interno) const {
    *interno = false;
    QVector<OrdenColumna> o = orden;
    if (o.isEmpty()) {
        if (!ordenHostResuelto_) { *interno = true; return {}; }
        o = ordenHost_;
    }
    // The key breaks ties, so pages neither overlap nor skip rows.
    const int k = IndiceClave();
    if (k >= 0) {
        const QString clave = columnas_[k].nombreSql;
        const bool esta = std::any_of(o.begin(), o.end(), [&](const OrdenColumna& x) { return x.nombreSql == clave; });
        if (!esta) o << OrdenColumna{clave, false, QString()};
    }
    return o;
}

QString ConsultaGrilla::ListaColumnas(const QVector<int>& columnas) const {
    QStringList l;
    for (int i : columnas)
        if (i >= 0 && i < columnas_.size()) l << Identificador(columnas_[i].nombreSql);
    if (l.isEmpty() && !expresionesOrden_.isEmpty())
        for (const auto& c : columnas_) l << Identificador(c.nombreSql); // never the hidden ones
    return l.isEmpty() ? QStringLiteral("*") : l.join(QStringLiteral(", "));
}

static QString ClausulaOrden(const QVector<OrdenColumna>& o, bool invertir) {
    if (o.isEmpty()) return QString();
    QStringList l;
    for (const auto& x : o) {
        QString t = Identificador(x.nombreSql) + ((x.descendente != invertir) ? " DESC" : " ASC");
        if (!x.nulos.isEmpty())
            t += (x.nulos == QLatin1String("FIRST")) != invertir ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
        l << t;
    }
    return QStringLiteral(" ORDER BY ") + l.join(QStringLiteral(", "));
}

QString ConsultaGrilla::Seleccion(const QVector<int>& columnas, const FiltroGrilla& filtro,
                                  const QVector<OrdenColumna>& orden, bool interno, bool invertir) const {
    QString s = QStringLiteral("SELECT ") + ListaColumnas(columnas) + QStringLiteral(" FROM (") +
                (interno ? Base(true) : BaseConOrdenOculto()) + QStringLiteral(") Paginacion");
    if (!filtro.Vacio()) s += QStringLiteral(" WHERE ") + filtro.Texto();
    return s + ClausulaOrden(orden, invertir);
}

QString ConsultaGrilla::SeleccionPagina(const QVector<int>& columnas, const FiltroGrilla& filtro,
                                        const QVector<OrdenColumna>& orden, bool interno, bool invertir,
                                        qint64 desde, qint64 cantidad) const {
    const QString limite = QStringLiteral(" LIMIT %1 OFFSET %2").arg(cantidad).arg(desde);
    if (!PaginaPorClaves(filtro, orden, interno)) return Seleccion(columnas, filtro, orden, interno, invertir) + limite;
    // A common word finds some 20,000 rows to sort for a page of 2,000: the
    // sort carries only their keys and the order's values, and the page's
    // rows are then read by key, in the same order.
    const QString clave = Identificador(columnas_[IndiceClave()].nombreSql);
    const QString base = BaseConOrdenOculto();
    const QString ordenar = ClausulaOrden(orden, invertir);
    return QStringLiteral("SELECT ") + ListaColumnas(columnas) + QStringLiteral(" FROM (") + base +
           QStringLiteral(") Paginacion WHERE ") + clave + QStringLiteral(" IN (SELECT ") + clave +
           QStringLiteral(" FROM (") + base + QStringLiteral(") Paginacion WHERE ") + filtro.Texto() + ordenar + limite +
           QStringLiteral(")") + ordenar;
}

QString ConsultaGrilla::Sentencia(const QVector<int>& columnas, const FiltroGrilla& filtro,
                                  const QVector<OrdenColumna>& orden, QVariantList& valores) const {
    if (!paginable_) { valores.clear(); return sql_; }
    bool interno = false;
    const auto o = OrdenEfectivo(orden, &interno);
    valores = filtro.valores;
    return Seleccion(columnas, filtro, o, interno, false);
}

QString ConsultaGrilla::SentenciaPagina(const QVector<int>& columnas, const FiltroGrilla& filtro,
                                        const QVector<OrdenColumna>& orden, qint64 desde, int cantidad,
                                        QVariantList& valores) const {
    if (!paginable_) return Sentencia(columnas, filtro, orden, valores);
    bool interno = false;
    const auto o = OrdenEfectivo(orden, &interno);
    const FiltroGrilla f = FiltroPagina(filtro, o, interno);
    valores = f.valores;
    return SeleccionPagina(columnas, f, o, interno, false, desde, cantidad);
}

qint64 ConsultaGrilla::Contar(const FiltroGrilla& filtro) {
    if (!paginable_) {
        auto rs = c_.AbrirRecordset(sql_);
        qint64 n = 0;
        for (; !rs->Fin(); rs->Siguiente()) ++n;
        return n;
    }
    const ::Sentencia ajustes = AjustesLectura(filtro);
    if (ajustes.Vacia() || c_.EnTransaccion()) return c_.Escalar(SentenciaCuenta(filtro), filtro.valores).toLongLong();
    const auto rs = c_.AbrirRecordsetEntre(ajustes, SentenciaCuenta(filtro), filtro.valores, {});
    return rs->Fin() ? 0 : rs->Valor(0).toLongLong();
}

::Sentencia ConsultaGrilla::AjustesLectura(const FiltroGrilla& filtro) const {
    // A search is one prepared statement the connection keeps; from its
    // sixth run PostgreSQL would switch it to a generic plan that ignores
    // the searched text (twice as slow over a large table). A page of a
    // search is read in milliseconds to tens of them: the start of parallel
    // workers costs more (a short text's fragments, 2–3 ms, took 300 ms; a
    // branch's number walked in key order, 17 ms alone, took 180–250 ms
    // with two workers on a busy machine). Both only for this read: every
    // other statement of the program (and of the family's other programs)
    // keeps the server's plans.
    if (c_.motor() != Motor::PostgreSQL || filtro.valores.isEmpty()) return {};
    return ::Sentencia(QStringLiteral("SELECT set_config('plan_cache_mode', 'force_custom_plan', true), "
                                      "set_config('max_parallel_workers_per_gather', '0', true)"));
}

::Sentencia ConsultaGrilla::AjustesPagina(const FiltroGrilla& filtro, const QVector<OrdenColumna>& orden) const {
    ::Sentencia s = AjustesLectura(filtro);
    if (s.Vacia() || !filtro.porClaveCubierta || !paginable_) return s;
    bool interno = false;
    const auto o = OrdenEfectivo(orden, &interno);
    if (!PaginaPorClaves(filtro, o, interno)) return s;
    // Told from a sample that few rows hold a common text ("000" in the
    // amounts: 3,758 of 25,237 after an upgrade's ANALYZE), the planner read
    // every match through the trigram index and sorted them all for the
    // page. The text's own B-tree, walked in the key's order, stops at the
    // page whatever the estimate: the other ways to the rows are shut, for
    // this read alone.
    s.sql += QStringLiteral(", set_config('enable_bitmapscan', 'off', true), set_config('enable_seqscan', 'off', true)");
    return s;
}

QString ConsultaGrilla::SentenciaCuenta(const FiltroGrilla& filtro) const {
    QString s = QStringLiteral("SELECT COUNT(*) FROM (") + Base(false) + QStringLiteral(") Paginacion");
    if (!filtro.Vacio()) s += QStringLiteral(" WHERE ") + filtro.Texto();
    return s;
}

PaginaGrilla ConsultaGrilla::Pagina(const QVector<int>& columnas, const FiltroGrilla& filtro,
                                    const QVector<OrdenColumna>& orden, qint64 desde, int cantidad, qint64 total,
                                    int formatoFecha) {
    PaginaGrilla p;
    QVector<TipoColumna> tipos;
    for (int i : columnas) tipos << (i >= 0 && i < columnas_.size() ? columnas_[i].tipo : TipoColumna::Texto);
    QString s;
    QVariantList valores;
    bool invertida = false;
    if (!paginable_) {
        s = sql_;
    } else {
        bool interno = false;
        const auto o = OrdenEfectivo(orden, &interno);
        // Late pages of a fully ordered view are read from the other end,
        // so the engine never walks the rows before them.
        const bool ordenTotal = !interno && IndiceClave() >= 0;
        if (ordenTotal && total > 0 && desde < total && desde > total / 2) {
            const qint64 n = std::min<qint64>(cantidad, total - desde);
            const qint64 desdeFin = total - desde - n;
            const FiltroGrilla f = FiltroPagina(filtro, o, false);
            s = SeleccionPagina(columnas, f, o, false, true, desdeFin, n);
            valores = f.valores;
            invertida = true;
        } else {
            s = SentenciaPagina(columnas, filtro, orden, desde, cantidad, valores);
        }
    }
    // The read's own settings and the read travel in one round trip, one
    // implicit transaction that ends with the read.
    const ::Sentencia ajustes = paginable_ ? AjustesPagina(filtro, orden) : ::Sentencia();
    std::unique_ptr<Recordset> rs = !ajustes.Vacia() && !valores.isEmpty() && !c_.EnTransaccion()
                                        ? c_.AbrirRecordsetEntre(ajustes, s, valores, {})
                                        : c_.AbrirRecordset(s, valores);
    const int n = columnas.isEmpty() ? rs->CantidadCampos() : int(columnas.size());
    while (tipos.size() < n) tipos << TipoColumna::Texto;
    const int leidas = std::min(n, rs->CantidadCampos());
    p.columnas = n;
    if (paginable_) p.celdas.reserve(qsizetype(std::max(cantidad, 0)) * n);
    for (; !rs->Fin(); rs->Siguiente()) {
        for (int i = 0; i < leidas; ++i) p.celdas.append(TextoCelda(rs->Valor(i), tipos[i], formatoFecha));
        for (int i = leidas; i < n; ++i) p.celdas.append(QString());
    }
    if (invertida) {
        const int filas = p.Filas();
        for (int a = 0, b = filas - 1; a < b; ++a, --b)
            std::swap_ranges(p.celdas.begin() + qsizetype(a) * n, p.celdas.begin() + qsizetype(a + 1) * n,
                             p.celdas.begin() + qsizetype(b) * n);
    }
    return p;
}

namespace {

// The FROM text of a plain SELECT up to its WHERE, GROUP BY or ORDER BY;
// empty when it reads a derived table or a set operation follows.
QString TextoFrom(const QString& base, int desde) {
    QString from = base.mid(desde + 4);
    int corte = -1;
    bool compuesto = false;
    const auto letra = [&](int i) { return i >= 0 && i < from.size() && (from[i].isLetterOrNumber() || from[i] == u'_'); };
    const auto palabra = [&](int i, QLatin1String k) {
        return !letra(i - 1) && !letra(i + int(k.size())) && QStringView(from).mid(i, k.size()).compare(k, Qt::CaseInsensitive) == 0;
    };
    RecorrerNivelCero(from, [&](int i) {
        for (const char* k : {"where", "group", "having", "order", "limit", "window"})
            if (palabra(i, QLatin1String(k))) {
                corte = i;
                return false;
            }
        for (const char* k : {"union", "intersect", "except"})
            if (palabra(i, QLatin1String(k))) {
                compuesto = true;
                return false;
            }
        return true;
    });
    if (compuesto) return {};
    if (corte >= 0) from = from.left(corte);
    return from.contains(u'(') ? QString() : from.trimmed();
}

// Pairs (table, alias) of a FROM text of plain tables and joins.
QVector<QPair<QString, QString>> TablasFrom(const QString& from) {
    static const QRegularExpression tabla(
        R"((?:^|,|\bjoin)\s*(\w+)(?=\s|,|$)(?:\s+(?:as\s+)?(?!(?:on|left|right|inner|outer|full|cross|join|natural|using)\b)(\w+))?)",
        QRegularExpression::CaseInsensitiveOption);
    QVector<QPair<QString, QString>> r;
    for (auto it = tabla.globalMatch(from); it.hasNext();) {
        const auto m = it.next();
        r << qMakePair(m.captured(1), m.captured(2));
    }
    return r;
}

// The condition of a term that can match no row (it carries no value).
constexpr const char* kNunca = "1 = 0";

// Pattern characters that the text of a number (or a truth value) cannot
// hold: such a pattern finds no row there. LIKE's escape keeps its meaning
// unknown, so a pattern with one is never judged.
bool AjenoA(const QString& patron, QStringView alfabeto) {
    if (patron.contains(u'\\')) return false;
    for (const QChar ch : patron.toUpper())
        if (ch != u'%' && ch != u'_' && !alfabeto.contains(ch)) return true;
    return false;
}

// LIKE's own match of an upper-case pattern ("%" any run, "_" one
// character) on an upper-case text.
bool CoincideLike(QStringView patron, QStringView texto) {
    qsizetype p = 0, t = 0, estrella = -1, desde = 0;
    while (t < texto.size()) {
        if (p < patron.size() && patron[p] == u'%') {
            estrella = p++;
            desde = t;
        } else if (p < patron.size() && (patron[p] == u'_' || patron[p] == texto[t])) {
            ++p;
            ++t;
        } else if (estrella >= 0) {
            p = estrella + 1;
            t = ++desde;
        } else {
            return false;
        }
    }
    while (p < patron.size() && patron[p] == u'%') ++p;
    return p == patron.size();
}

// Whether a pattern can find nothing in a column whose text is either of
// the characters of `alfabeto` alone (a number's digits, sign, point and
// exponent) or one of `palabras` (what the engine writes for a value that
// is no number: "NaN", "Infinity"). Each character being possible is not
// enough: "009900499973A" holds only characters of "NaN" and of numbers,
// and no text of either kind.
bool NuncaEn(const QString& patron, QStringView alfabeto, std::initializer_list<const char16_t*> palabras) {
    if (!AjenoA(patron, alfabeto)) return false;
    const QString p = patron.toUpper();
    return std::none_of(palabras.begin(), palabras.end(),
                        [&](const char16_t* w) { return CoincideLike(p, QStringView(w)); });
}

} // namespace

OrigenColumna ConsultaGrilla::Origen(int columna) const {
    if (!paginable_ || columna < 0 || columna >= columnas_.size()) return {};
    // Traced once per query: the host's text does not change between searches.
    const auto it = origenes_.constFind(columna);
    if (it != origenes_.cend()) return *it;
    return origenes_[columna] = TrazarOrigen(columna);
}

OrigenColumna ConsultaGrilla::TrazarOrigen(int columna) const {
    const QString& base = sinOrden_;
    static const QRegularExpression inicio(R"(^\s*select\s+(?!distinct\b|all\b|top\b))",
                                           QRegularExpression::CaseInsensitiveOption);
    const auto mi = inicio.match(base);
    const int desde = PosicionFrom(base);
    if (!mi.hasMatch() || desde < mi.capturedEnd()) return {};
    const QString from = TextoFrom(base, desde);
    if (from.isEmpty()) return {};
    static const QRegularExpression item(R"(^(?:(\w+)\.)?(\w+)(?:\s+(?:as\s+)?(\w+|"[^"]+"|\[[^\]]+\]))?$)",
                                         QRegularExpression::CaseInsensitiveOption);
    const ColumnaGrilla& buscada = columnas_[columna];
    for (const QString& t : DividirLista(base.mid(mi.capturedEnd(), desde - mi.capturedEnd()))) {
        const auto m = item.match(t);
        if (!m.hasMatch()) continue;
        const QString salida = m.captured(3).isEmpty() ? m.captured(2) : SinCorchetes(m.captured(3));
        if (salida.compare(buscada.nombre, Qt::CaseInsensitive) != 0 &&
            salida.compare(buscada.nombreSql, Qt::CaseInsensitive) != 0)
            continue;
        const auto tablas = TablasFrom(from);
        const QString calificador = m.captured(1);
        if (calificador.isEmpty()) {
            if (tablas.size() != 1) return {};
            const auto& [nombre, alias] = tablas[0];
            return {nombre, m.captured(2), (alias.isEmpty() ? nombre : alias).toUpper()};
        }
        for (const auto& [nombre, alias] : tablas)
            if ((alias.isEmpty() ? nombre : alias).compare(calificador, Qt::CaseInsensitive) == 0)
                return {nombre, m.captured(2), calificador.toUpper()};
        return {};
    }
    return {};
}

FiltroGrilla ConsultaGrilla::FiltroPagina(const FiltroGrilla& filtro, const QVector<OrdenColumna>& orden,
                                          bool interno) const {
    if (filtro.dichas.isEmpty() || interno || orden.isEmpty() || c_.motor() != Motor::PostgreSQL) return filtro;
    int i = -1;
    for (int j = 0; j < columnas_.size() && i < 0; ++j)
        if (columnas_[j].nombreSql == orden.first().nombreSql) i = j;
    if (i < 0 || i == IndiceClave() || columnas_[i].nombreSql.contains(u'.') ||
        filtro.columnasDichas.contains(columnas_[i].nombreSql))
        return filtro;
    // Told the rows, the planner walks the order's index when it expects
    // the page's rows soon: so they are when the order's values lie anywhere
    // in the table (a customer's name: |correlation| 0.01 at a million
    // vouchers; the page 20 ms against 42 under the guard), not when they
    // follow the storage (the key: a branch's numbers stored late, walked
    // from the table's start, took 200 ms), nor in the searched column's own
    // order (its rows lie together in it). Unknown (no statistics): kept.
    auto hallada = desordenadas_.constFind(i);
    if (hallada == desordenadas_.constEnd()) {
        bool desordenada = false;
        if (const OrigenColumna o = Origen(i); !o.Vacio()) {
            QSqlQuery q(c_.Base());
            q.setForwardOnly(true);
            q.prepare(QStringLiteral("SELECT correlation FROM pg_stats WHERE schemaname = current_schema() AND "
                                     "tablename = ? AND attname = ?"));
            q.addBindValue(o.tabla.trimmed().toLower());
            q.addBindValue(o.columna.trimmed().toLower());
            c_.ContarSentencias(1 + 2 * c_.CosteLiberar());
            if (q.exec()) {
                desordenada = q.next() && !q.value(0).isNull() && std::abs(q.value(0).toDouble()) < kCorrelacionDicha;
            } else {
                c_.LimpiarErrores();
            }
        }
        hallada = desordenadas_.insert(i, desordenada);
    }
    return *hallada ? filtro.Dicho() : filtro;
}

bool ConsultaGrilla::PaginaPorClaves(const FiltroGrilla& filtro, const QVector<OrdenColumna>& orden,
                                     bool interno) const {
    if (filtro.Vacio() || interno || limitada_ || !paginable_) return false;
    const int k = IndiceClave();
    if (k < 0 || columnas_[k].nombreSql.contains(u'.') || Origen(k).Vacio()) return false;
    // PostgreSQL reads each match's row to check it anyway (the trigram
    // index is lossy): reading the page's rows again by key only adds. Not
    // so for a B-tree's ranges in key order: a branch's 100,000 numbers were
    // sorted as whole rows for a page of 2,000 (a third of the read); nor
    // for a walk in key order that a B-tree of the key and the text serves
    // alone (an amount's "000": 80,000 rows read from the table for 2,000,
    // against that index and 2,000 rows by key). By another column the sort
    // carries that column's values all the same.
    if (c_.motor() != Motor::SQLite &&
        !((filtro.porRangos || filtro.porClaveCubierta) && !orden.isEmpty() &&
          orden.first().nombreSql == columnas_[k].nombreSql))
        return false;
    // One table's rows as they stand, so the key names one row of it and
    // reads it by its index: a join could repeat it, a grouping or DISTINCT
    // would be computed twice.
    static const QRegularExpression agrupa(R"(\bgroup\s+by\b|\bhaving\b)", QRegularExpression::CaseInsensitiveOption);
    const int desde = PosicionFrom(sinOrden_);
    return desde > 0 && AdmiteColumnasOcultas(sinOrden_) && !agrupa.match(sinOrden_).hasMatch() &&
           TablasFrom(TextoFrom(sinOrden_, desde)).size() == 1;
}

QString ConsultaGrilla::ExpresionTexto(int columna) const {
    const ColumnaGrilla& col = columnas_[columna];
    const QString id = Identificador(col.nombreSql);
    if (c_.motor() != Motor::PostgreSQL) return id;
    if (col.tipo == TipoColumna::Entero) return QStringLiteral("CAST(%1 AS TEXT)").arg(id);
    if (col.tipo == TipoColumna::Decimal) return TextoDecimalPG(id);
    return id;
}

FiltroGrilla ConsultaGrilla::CondicionPlana(int columna, const QString& patron) const {
    FiltroGrilla f;
    const ColumnaGrilla& col = columnas_[columna];
    // PostgreSQL writes a number's text as its index of it does (no text of
    // a number is cut at 4,000; an amount without its fraction's trailing
    // zeros, as SQLite writes it): the planner then knows from that index's
    // statistics how many rows hold a short number, and reads the page in
    // the order's index when nearly all do instead of every row to sort.
    const bool numero = col.tipo == TipoColumna::Entero || col.tipo == TipoColumna::Decimal;
    if (numero && c_.motor() == Motor::PostgreSQL)
        f.condiciones << QStringLiteral("UPPER(%1) LIKE UPPER(?)").arg(ExpresionTexto(columna));
    else
        f.condiciones << QStringLiteral("UPPER(CAST(%1 AS VARCHAR(4000))) LIKE UPPER(?)").arg(Identificador(col.nombreSql));
    f.valores << patron;
    return f;
}

FiltroGrilla ConsultaGrilla::CondicionTodas(const QVector<int>& columnas, const QString& texto) const {
    const QDate fecha = LeerFecha(texto);
    // Each column's term through what serves its own search. One that no
    // index serves makes the OR read the table, and then every term is
    // plain (cheaper on each row than the indexed forms). Either way a term
    // that can match nothing leaves the OR: SQLite reads the whole table for
    // an OR with a term no index serves, a constant one too, and a cast
    // compared on every row costs as much as a column that can match.
    // On PostgreSQL a term read through the fragments' index is asked apart:
    // the OR of what the indexes read is the bitmap, and only the LIKEs are
    // left to decide on its rows (in one OR with the index's condition the
    // fragments would be computed again on each of them).
    // When a common text's term walks the rows in order, the page comes
    // from that walk: the fragments' terms then decide by their LIKE alone.
    FiltroGrilla servidas, planas, indices, deciden;
    bool todas = true, alguno = false, aparte = false, recorre = false;
    for (int i : columnas) {
        if (i < 0 || i >= columnas_.size()) continue;
        if (columnas_[i].tipo == TipoColumna::Fecha) {
            if (!fecha.isValid()) continue;
            const FiltroGrilla f = CondicionFecha(i, fecha);
            servidas.Agregar(f);
            planas.Agregar(f);
            indices.Agregar(f);
            deciden.Agregar(f);
            alguno = true;
            continue;
        }
        alguno = true;
        bool servida = false;
        PartesContiene partes;
        bool recorrida = false;
        const FiltroGrilla t = CondicionTextoAparte(i, texto, &servida, &partes, &recorrida);
        if (t.condiciones.size() == 1 && t.condiciones.first() == QLatin1String(kNunca)) continue;
        recorre = recorre || recorrida;
        servidas.Agregar(t);
        if (partes.indice.Vacia()) {
            indices.Agregar(t);
            deciden.Agregar(t);
        } else {
            aparte = true;
            indices.Agregar(FiltroGrilla{{partes.indice.sql}, partes.indice.valores});
            deciden.Agregar(FiltroGrilla{{partes.decide.sql}, partes.decide.valores});
        }
        planas.Agregar(CondicionPlana(i, u'%' + texto + u'%'));
        todas = todas && servida;
    }
    const FiltroGrilla& partes = todas ? servidas : planas;
    FiltroGrilla f;
    if (partes.Vacio()) {
        if (alguno) f.condiciones << QLatin1String(kNunca);
        return f;
    }
    if (todas && aparte && recorre) {
        f.condiciones << u'(' + deciden.condiciones.join(QStringLiteral(" OR ")) + u')';
        f.valores = deciden.valores;
        return f;
    }
    if (todas && aparte) {
        // Every row a LIKE keeps holds its fragment: the second OR changes no row.
        f.condiciones << QStringLiteral("((") + deciden.condiciones.join(QStringLiteral(" OR ")) +
                             QStringLiteral(") AND (") + indices.condiciones.join(QStringLiteral(" OR ")) +
                             QStringLiteral("))");
        f.valores = deciden.valores + indices.valores;
        return f;
    }
    f.condiciones << u'(' + partes.condiciones.join(QStringLiteral(" OR ")) + u')';
    f.valores = partes.valores;
    return f;
}

FiltroGrilla ConsultaGrilla::CondicionTexto(int columna, const QString& texto, bool* servida) const {
    return CondicionTextoAparte(columna, texto, servida, nullptr);
}

FiltroGrilla ConsultaGrilla::CondicionTextoAparte(int columna, const QString& texto, bool* servida,
                                                  PartesContiene* aparte, bool* recorrida) const {
    FiltroGrilla f;
    if (recorrida) *recorrida = false;
    if (servida) *servida = false;
    if (columna < 0 || columna >= columnas_.size()) return f;
    const ColumnaGrilla& col = columnas_[columna];
    const QString patron = u'%' + texto + u'%';
    const bool pg = c_.motor() == Motor::PostgreSQL;
    // PostgreSQL keeps each column to its type and size: a text longer than
    // the column, or letters in a number, find nothing there. A search of
    // every column then reads only the indexes of those that can match.
    bool nunca = false;
    const bool numero = col.tipo == TipoColumna::Entero || col.tipo == TipoColumna::Decimal;
    if (pg) {
        // An integer writes digits and a "-"; NUMERIC also "NaN" and
        // "Infinity", a float an exponent too.
        if (col.tipo == TipoColumna::Entero)
            nunca = NuncaEn(patron, u"0123456789-", {});
        else if (numero)
            nunca = NuncaEn(patron, u"0123456789.-+E", {u"NAN", u"INFINITY", u"-INFINITY"});
        else if (col.tipo == TipoColumna::Logico)
            nunca = NuncaEn(patron, u"", {u"TRUE", u"FALSE"});
        else if (col.tipo == TipoColumna::Texto && col.tamano > 0 && !patron.contains(u'\\'))
            nunca = QString(patron).remove(u'%').toUcs4().size() > col.tamano;
    } else if ((numero || col.tipo == TipoColumna::Logico) &&
               NuncaEn(patron, u"0123456789.-+E", {u"INF", u"-INF"})) {
        // SQLite keeps text in a number column too: the term drops out only
        // when an index says the table column holds none now.
        const OrigenColumna o = col.nombreSql.contains(u'.') ? OrigenColumna{} : Origen(columna);
        nunca = !o.Vacio() && SinTextoSQLite(c_, o.tabla, o.columna);
    }
    if (nunca) {
        f.condiciones << QLatin1String(kNunca);
        if (servida) *servida = true;
        return f;
    }
    // A number column traced to its table column: the ranges of values whose
    // text can hold the text, each read through that column's own index.
    if (numero && !col.nombreSql.contains(u'.')) {
        if (const OrigenColumna o = Origen(columna); !o.Vacio()) {
            const ::Sentencia s = SqlContieneNumero(c_, Identificador(col.nombreSql), o.tabla, o.columna, patron);
            if (!s.sql.isEmpty()) {
                f.condiciones << s.sql;
                f.valores << s.valores;
                if (servida) *servida = true;
                return f;
            }
        }
    }
    // Traced to its table column, the text column is searched through that
    // column's trigram index. UPPER(x) is UPPER(CAST(x AS VARCHAR(4000))) for
    // a text of at most 4,000 characters (SQLite never cuts). So is a number
    // the ranges do not serve (a short one, which any amount's decimals can
    // hold), through the trigrams of its text: SQLite's UPPER writes a number
    // as its cast does, and PostgreSQL's index is of UPPER(CAST(x AS TEXT)) (of an
    // amount, of its text without trailing zeros).
    const bool comoTexto = col.tipo == TipoColumna::Texto && (!pg || (col.tamano > 0 && col.tamano <= 4000));
    const OrigenColumna o = (comoTexto || numero) && !col.nombreSql.contains(u'.') ? Origen(columna) : OrigenColumna{};
    if (!o.Vacio()) {
        const QString expresion = ExpresionTexto(columna);
        // The key read from the same table (same alias): a trigram table of
        // that table's rows by key is read back through it.
        ClaveFila clave;
        const int k = IndiceClave();
        if (const OrigenColumna ok = k >= 0 && !columnas_[k].nombreSql.contains(u'.') ? Origen(k) : OrigenColumna{};
            !ok.Vacio() && ok.tabla.compare(o.tabla, Qt::CaseInsensitive) == 0 && ok.calificador == o.calificador)
            clave = {Identificador(columnas_[k].nombreSql), ok.columna, columnas_[k].tipo == TipoColumna::Entero};
        FormaContiene forma = FormaContiene::Plana;
        PartesContiene partes;
        ::Sentencia s = SqlContiene(c_, expresion, o.tabla, o.columna, patron, true, clave, &forma, &partes);
        if (aparte) *aparte = partes;
        if (forma == FormaContiene::Plana) {
            const ::Sentencia porValores = SqlContienePorValores(c_, Identificador(col.nombreSql), o.tabla, o.columna, patron,
                                                                   col.tipo == TipoColumna::Decimal);
            if (!porValores.sql.isEmpty()) {
                s = porValores;
                forma = FormaContiene::Indice;
            }
        }
        f.condiciones << s.sql;
        f.valores << s.valores;
        f.porRangos = forma == FormaContiene::Rangos;
        f.porClaveCubierta = partes.claveCubre;
        if (f.porRangos && !partes.dicha.sql.isEmpty()) {
            f.dichas << partes.dicha.sql;
            f.valoresDichos << partes.dicha.valores;
            f.columnasDichas << col.nombreSql;
        }
        if (recorrida) *recorrida = forma == FormaContiene::Recorrido;
        // A common text read in key order serves too: the page stops the
        // walk, and the other terms of an OR keep their indexed forms.
        if (servida) *servida = forma != FormaContiene::Plana;
        return f;
    }
    return CondicionPlana(columna, patron);
}

FiltroGrilla ConsultaGrilla::CondicionFecha(int columna, const QDate& fecha) const {
    FiltroGrilla f;
    if (columna < 0 || columna >= columnas_.size() || !fecha.isValid()) return f;
    f.condiciones << c_.SqlAFecha(Identificador(columnas_[columna].nombreSql)) + QStringLiteral(" = ?");
    f.valores << fecha;
    return f;
}

QString ConsultaGrilla::PatronFecha(int formatoFecha) {
    switch (formatoFecha) {
    case 101: return QStringLiteral("MM/dd/yyyy");
    case 102: return QStringLiteral("yyyy.MM.dd");
    case 104: return QStringLiteral("dd.MM.yyyy");
    case 105: return QStringLiteral("dd-MM-yyyy");
    case 111: return QStringLiteral("yyyy/MM/dd");
    case 112: return QStringLiteral("yyyyMMdd");
    case 23: case 120: case 121: return QStringLiteral("yyyy-MM-dd");
    case 3: return QStringLiteral("dd/MM/yy");
    default: return QStringLiteral("dd/MM/yyyy");
    }
}

namespace {

// An integer as the grid shows it (no grouping), without the locale's machinery.
QString TextoEntero(qint64 n) {
    char b[24];
    char* p = b + sizeof b;
    std::uint64_t a = n < 0 ? std::uint64_t(0) - std::uint64_t(n) : std::uint64_t(n);
    do {
        *--p = char('0' + a % 10);
        a /= 10;
    } while (a);
    if (n < 0) *--p = '-';
    return QString::fromLatin1(p, b + sizeof b - p);
}

} // namespace

QString ConsultaGrilla::TextoCelda(const QVariant& v, TipoColumna tipo, int formatoFecha) {
    if (!v.isValid() || v.isNull()) return QString();
    // Whole numbers are most of a page's cells; a generic conversion costs
    // several times the digits.
    const bool entero = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
    if (entero && tipo != TipoColumna::Decimal && tipo != TipoColumna::Fecha && tipo != TipoColumna::Logico)
        return TextoEntero(v.toLongLong());
    switch (tipo) {
    case TipoColumna::Fecha: {
        if (v.typeId() == QMetaType::QString) {
            // ISO text as SQLite keeps it: read the digits directly.
            const QString t = v.toString();
            if (t.size() >= 10 && t[4] == u'-' && t[7] == u'-') {
                if (formatoFecha == 103) {
                    // dd/mm/yyyy from the ISO digits, the common case.
                    QString r(10, u'/');
                    r[0] = t[8]; r[1] = t[9]; r[3] = t[5]; r[4] = t[6];
                    r[6] = t[0]; r[7] = t[1]; r[8] = t[2]; r[9] = t[3];
                    return r;
                }
                const QDate d(t.left(4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt());
                if (d.isValid()) return d.toString(PatronFecha(formatoFecha));
            }
        }
        // A date the driver typed is read as it is: a full date-time
        // conversion asks the time zone for every cell.
        QDate d;
        if (v.typeId() == QMetaType::QDate) d = v.toDate();
        else if (v.typeId() == QMetaType::QDateTime) d = v.toDateTime().date();
        else d = FechaHoraDeVariant(v).date();
        if (!d.isValid()) return v.toString();
        if (formatoFecha == 103) {
            char b[10] = {char('0' + d.day() / 10), char('0' + d.day() % 10), '/', char('0' + d.month() / 10),
                          char('0' + d.month() % 10), '/'};
            const int y = d.year();
            if (y < 1000 || y > 9999) return d.toString(PatronFecha(formatoFecha));
            b[6] = char('0' + y / 1000); b[7] = char('0' + y / 100 % 10); b[8] = char('0' + y / 10 % 10);
            b[9] = char('0' + y % 10);
            return QString::fromLatin1(b, 10);
        }
        return d.toString(PatronFecha(formatoFecha));
    }
    case TipoColumna::Decimal: {
        // The decimal(14,2) the page reads, as its plain text ("1234,56");
        // the columns the grid totals are grouped by the totals pass.
        try {
            return FmtMoneda(Moneda::DesdeVariant(v), 2, false);
        } catch (const std::exception&) {
            return v.toString();
        }
    }
    case TipoColumna::Logico: return v.toBool() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    default: return v.toString();
    }
}

QDate ConsultaGrilla::LeerFecha(const QString& texto) {
    const QString t = texto.trimmed();
    // Every form is digits and separators; a name is no date, and trying
    // each form on it costs more than the rest of a search's set-up.
    for (const QChar ch : t)
        if (!ch.isDigit() && ch != u'/' && ch != u'-') return {};
    if (!t.contains(u'/') && !t.contains(u'-')) return {};
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "d/M/yy", "yyyy-MM-dd", "dd-MM-yyyy"}) {
        QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) {
            if (QString::fromLatin1(f).endsWith(QLatin1String("/yy")) && d.year() < 1950) d = d.addYears(100);
            return d;
        }
    }
    return {};
}
