// How a typed text is read, chosen from a sample of the searched values:
// which trigrams narrow it, and whether it is common enough to be walked
// in the statement's order instead.
#include "busqueda_contiene_p.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <iterator>
#include <optional>

using namespace busqueda_detalle;

namespace {

// Each trigram of a value, once.
QSet<QString> TrigramasDe(const QString& valor) {
    const QList<uint> u = valor.toUpper().toUcs4();
    QSet<QString> r;
    for (qsizetype i = 0; i + 3 <= u.size(); ++i)
        r.insert(QString::fromUcs4(reinterpret_cast<const char32_t*>(u.constData() + i), 3));
    return r;
}

// From this share of the sample on, a text is common: its rows are read in
// the statement's own order, not gathered through the trigram lists (a page
// of 2,000 of them is found within the first 50,000 rows of a million).
constexpr double kParteComun = 1.0 / 25;
// A common text is walked while the walk reads, before a page fills, at
// most this many times the share of the table that holds it (about what
// gathering its rows through their trigram lists reads): spread over the
// table its third sample value comes early; stored together late (a
// number's first digits) it does not.
constexpr double kRecorridoPorParte = 2;

QMutex mutexFrecuencias;
QHash<QString, std::shared_ptr<const FrecuenciaTrigramas>> frecuencias;

std::shared_ptr<const FrecuenciaTrigramas> FrecuenciasGuardadas(const QString& clave) {
    QMutexLocker l(&mutexFrecuencias);
    return frecuencias.value(clave);
}

QString Texto(const QList<uint>& trigrama) {
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(trigrama.constData()), trigrama.size());
}

// The sample values (ascending indexes) that hold every one of `trigramas`
// (upper case), or nothing without any.
std::optional<QVector<int>> ValoresConCada(const QStringList& trigramas, const FrecuenciaTrigramas* frecuencias) {
    std::optional<QVector<int>> quedan;
    for (const QString& t : trigramas) {
        const QVector<int> filas = frecuencias->valores.value(t);
        if (!quedan) {
            quedan = filas;
            continue;
        }
        QVector<int> ambas;
        std::set_intersection(quedan->cbegin(), quedan->cend(), filas.cbegin(), filas.cend(), std::back_inserter(ambas));
        *quedan = std::move(ambas);
    }
    return quedan;
}

} // namespace

namespace busqueda_detalle {

// Rows read by rowid at even steps over the trigram table: a common
// trigram shows up in many of them, a rare one in few or none. 15-20 ms
// over a million rows, once per connection and trigram table (every column
// at once); the values' own changes later shift the shares little, and the
// search's rows never depend on them.
std::shared_ptr<const FrecuenciaTrigramas> FrecuenciasDe(ConexionDatos& c, const QString& fts, const QString& columna) {
    const QString prefijo = ClaveConexion(c) + fts + u'\x1f';
    const QString clave = prefijo + columna.trimmed().toUpper();
    if (auto guardadas = FrecuenciasGuardadas(clave)) return guardadas;
    QHash<QString, std::shared_ptr<FrecuenciaTrigramas>> porColumna;
    QHash<QString, int> enTabla;
    int muestras = 0;
    QSqlQuery q(c.Base());
    q.setForwardOnly(true);
    c.ContarSentencias();
    if (q.exec(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < %1), "
                              "r(desde, hasta) AS (SELECT (SELECT rowid FROM %2 ORDER BY rowid LIMIT 1), "
                              "(SELECT rowid FROM %2 ORDER BY rowid DESC LIMIT 1)) "
                              "SELECT * FROM %2 WHERE rowid IN (SELECT (SELECT rowid FROM %2 WHERE rowid >= "
                              "r.desde + (r.hasta - r.desde + 1) * k.i / %3 ORDER BY rowid LIMIT 1) FROM k, r "
                              "WHERE r.desde IS NOT NULL) ORDER BY rowid")
                   .arg(kMuestras - 1)
                   .arg(fts)
                   .arg(kMuestras))) {
        const QSqlRecord campos = q.record();
        for (int i = 0; i < campos.count(); ++i)
            porColumna.insert(campos.fieldName(i).toUpper(), std::make_shared<FrecuenciaTrigramas>());
        while (q.next()) {
            ++muestras;
            QSet<QString> fila;
            for (int i = 0; i < campos.count(); ++i) {
                const QString valor = q.value(i).toString();
                const QSet<QString> t = TrigramasDe(valor);
                FrecuenciaTrigramas& f = *porColumna[campos.fieldName(i).toUpper()];
                f.textos << valor.toUpper();
                for (const QString& x : t) f.valores[x] << muestras - 1;
                fila.unite(t);
            }
            for (const QString& x : fila) ++enTabla[x];
        }
    }
    QMutexLocker l(&mutexFrecuencias);
    if (frecuencias.size() > 256) frecuencias.clear();
    for (auto it = porColumna.begin(); it != porColumna.end(); ++it) {
        it.value()->muestras = muestras;
        it.value()->enTabla = enTabla;
        frecuencias.insert(prefijo + it.key(), it.value());
    }
    // A column the table lacks (it was read by another name) still gets
    // its answer kept: no shares, the plain choice.
    if (!frecuencias.contains(clave)) frecuencias.insert(clave, std::make_shared<FrecuenciaTrigramas>());
    return frecuencias.value(clave);
}

// PostgreSQL: about as many values of one column, the first row of pages
// at even steps over the table (rows stored together are often alike: a
// customer's vouchers, numbers in sequence). Once per connection and column.
std::shared_ptr<const FrecuenciaTrigramas> FrecuenciasPG(ConexionDatos& c, const QString& tabla, const QString& columna) {
    const QString clave = ClaveColumna(c, tabla, columna);
    if (auto guardadas = FrecuenciasGuardadas(clave)) return guardadas;
    auto f = std::make_shared<FrecuenciaTrigramas>();
    qint64 paginas = 0;
    {
        QSqlQuery q(c.Base());
        q.prepare("SELECT relpages FROM pg_class WHERE oid = to_regclass(?)");
        q.addBindValue(tabla.trimmed().toLower());
        c.ContarSentencias(1 + 2 * c.CosteLiberar());
        if (q.exec() && q.next()) paginas = q.value(0).toLongLong();
    }
    QSqlQuery q(c.Base());
    q.setForwardOnly(true);
    c.ContarSentencias(1 + 2 * c.CosteLiberar());
    const QString decimal = QStringLiteral("pg_typeof(%1) = CAST('numeric' AS regtype)").arg(columna);
    if (paginas > kMuestras) {
        QStringList filas;
        for (qint64 i = 0; i < kMuestras; ++i) filas << QStringLiteral("\"(%1,1)\"").arg(i * paginas / kMuestras);
        q.prepare(QStringLiteral("SELECT CAST(%1 AS TEXT), %3 FROM %2 WHERE ctid = ANY (CAST(? AS tid[]))")
                      .arg(columna, tabla, decimal));
        q.addBindValue(u'{' + filas.join(u',') + u'}');
    } else {
        // A small or never analysed table: its first rows.
        q.prepare(QStringLiteral("SELECT CAST(%1 AS TEXT), %3 FROM %2 LIMIT %4").arg(columna, tabla, decimal).arg(kMuestras));
    }
    if (q.exec())
        while (q.next()) {
            QString texto = q.value(0).toString();
            // An amount is searched without its fraction's trailing zeros
            // (TextoDecimalPG): its sample is of that text too.
            if (q.value(1).toBool() && texto.contains(u'.')) {
                while (texto.endsWith(u'0')) texto.chop(1);
                if (texto.endsWith(u'.')) texto.chop(1);
            }
            f->Agregar(texto);
        }
    QMutexLocker l(&mutexFrecuencias);
    if (frecuencias.size() > 256) frecuencias.clear();
    frecuencias.insert(clave, f);
    return f;
}

void OlvidarMuestras() {
    QMutexLocker l(&mutexFrecuencias);
    frecuencias.clear();
}

} // namespace busqueda_detalle

QStringList TrigramasDePatron(const QString& patron, const FrecuenciaTrigramas* frecuencias, bool soloPalabras) {
    // Code points, not UTF-16 units: the tokenizer counts characters.
    QList<QList<uint>> tramos{{}};
    for (const uint u : patron.toUcs4()) {
        if (u == u'%' || u == u'_') tramos.append(QList<uint>());
        else tramos.last().append(u);
    }
    tramos.erase(std::remove_if(tramos.begin(), tramos.end(), [](const QList<uint>& t) { return t.size() < 3; }),
                 tramos.end());
    // Longer runs are rarer: the ends of the longest and the start of the
    // next narrow enough for the LIKE to decide. Each term read costs its
    // whole row list, so a fourth one (often a common word's) costs more
    // than the rows it would spare.
    std::stable_sort(tramos.begin(), tramos.end(),
                     [](const QList<uint>& a, const QList<uint>& b) { return a.size() > b.size(); });
    QStringList trigramas;
    for (int i = 0; i < tramos.size() && i < 2; ++i) {
        const QList<uint>& t = tramos[i];
        const QString primero = Texto(t.mid(0, 3)), ultimo = Texto(t.mid(t.size() - 3));
        if (!trigramas.contains(primero)) trigramas << primero;
        if (i == 0 && !trigramas.contains(ultimo)) trigramas << ultimo;
    }
    if (trigramas.isEmpty() || !frecuencias || frecuencias->muestras == 0) return trigramas;
    // A common trigram's row list costs its whole length even when the
    // others are rare (a voucher number's "005" is in one row of nine): the
    // rare ones narrow as much for a fraction of the reading.
    // Each candidate's key and counts are looked up once: the sort and the
    // narrowing below compare them many times, on every search.
    struct Candidato {
        QString trigrama;
        int enColumna = 0, enTabla = 0;
        QVector<int> filas;
    };
    QList<QString> textos = trigramas;
    for (const QList<uint>& t : tramos)
        for (qsizetype i = 0; i + 3 <= t.size(); ++i) textos << Texto(t.mid(i, 3));
    QVector<Candidato> elegidos;
    QSet<QString> vistos;
    const auto palabra = [](const QString& t) {
        return std::all_of(t.cbegin(), t.cend(), [](QChar ch) { return ch.isLetterOrNumber(); });
    };
    for (const QString& t : textos) {
        const QString clave = t.toUpper();
        if (vistos.contains(clave) || (soloPalabras && !palabra(t))) continue;
        vistos.insert(clave);
        const QVector<int> filas = frecuencias->valores.value(clave);
        elegidos.append({t, int(filas.size()), frecuencias->enTabla.value(clave), filas});
    }
    if (elegidos.isEmpty()) return trigramas;
    // Rarest in the column first; of those as rare there, the rarest in the
    // whole trigram table, whose lists are shared by its columns.
    std::stable_sort(elegidos.begin(), elegidos.end(), [](const Candidato& a, const Candidato& b) {
        return a.enColumna != b.enColumna ? a.enColumna < b.enColumna : a.enTabla < b.enTabla;
    });
    // The trigrams of one word go together: what narrows is a trigram that
    // the sample values holding the chosen ones lack. Each one more costs
    // its list, so the choice stops once at most one sample value (about one
    // row in a thousand) is left for the LIKE, or nothing narrows.
    QStringList r{elegidos.first().trigrama};
    QVector<int> quedan = elegidos.takeFirst().filas;
    const int maximo = soloPalabras ? 2 : 4;
    // Counted without building each intersection: only the best one is kept.
    const auto enAmbas = [](const QVector<int>& a, const QVector<int>& b) {
        qsizetype n = 0;
        for (auto i = a.cbegin(), j = b.cbegin(); i != a.cend() && j != b.cend();) {
            if (*i < *j) ++i;
            else if (*j < *i) ++j;
            else { ++n; ++i; ++j; }
        }
        return n;
    };
    while (!elegidos.isEmpty() && r.size() < maximo && (r.size() < 2 || quedan.size() > 1)) {
        qsizetype mejor = -1, menos = 0;
        for (qsizetype i = 0; i < elegidos.size(); ++i) {
            const qsizetype n = enAmbas(quedan, elegidos[i].filas);
            if (mejor < 0 || n < menos) {
                mejor = i;
                menos = n;
            }
        }
        // Two at least, unless the first leaves many values and the next
        // narrows none of them: a common text's other trigrams (a number's
        // "099" beside its "005", a word's "IAL" beside its "COM") are long
        // lists that spare nothing, and on PostgreSQL one more LIKE on each
        // row found.
        const bool sinSegunda = quedan.size() >= kMuestras / 100;
        if ((r.size() >= 2 || sinSegunda) && menos == quedan.size()) break;
        const Candidato elegido = elegidos.takeAt(mejor);
        QVector<int> ambas;
        ambas.reserve(menos);
        std::set_intersection(quedan.cbegin(), quedan.cend(), elegido.filas.cbegin(), elegido.filas.cend(),
                              std::back_inserter(ambas));
        r << elegido.trigrama;
        quedan = std::move(ambas);
    }
    return r;
}

void FrecuenciaTrigramas::Agregar(const QString& valor) {
    textos << valor.toUpper();
    for (const QString& t : TrigramasDe(valor)) {
        valores[t] << muestras;
        ++enTabla[t];
    }
    ++muestras;
}

namespace {

std::optional<QVector<int>> ValoresConTrigramas(const QString& patron, const FrecuenciaTrigramas* frecuencias);

// LIKE's match of `patron` as a regular expression on an upper-case text.
QRegularExpression ComoRegex(const QString& patron) {
    QString re;
    for (const QChar ch : patron.toUpper())
        re += ch == u'%' ? QStringLiteral(".*") : ch == u'_' ? QStringLiteral(".") : QRegularExpression::escape(ch);
    return QRegularExpression(QRegularExpression::anchoredPattern(re), QRegularExpression::DotMatchesEverythingOption);
}

// The sample values (ascending indexes) that hold every trigram of
// `patron`'s literal runs; nothing without a run of three or with a sample
// of a table smaller than the sample's full size (read whole by either way).
std::optional<QVector<int>> ValoresConTodos(const QString& patron, const FrecuenciaTrigramas* frecuencias) {
    if (!frecuencias || frecuencias->muestras < kMuestras / 2) return std::nullopt;
    std::optional<QVector<int>> quedan = ValoresConTrigramas(patron, frecuencias);
    // Of those, the ones the pattern itself matches: a number's first digits
    // share their trigrams with every number that holds "005" somewhere.
    if (!quedan || frecuencias->textos.size() != frecuencias->muestras) return quedan;
    const QRegularExpression como = ComoRegex(patron);
    quedan->removeIf([&](int i) { return !como.match(frecuencias->textos[i]).hasMatch(); });
    return quedan;
}

// The sample values (ascending indexes) that `patron` itself matches, for a
// pattern too short for trigrams; nothing with a sample of a table smaller
// than the sample's full size.
std::optional<QVector<int>> ValoresConPatron(const QString& patron, const FrecuenciaTrigramas* frecuencias) {
    if (!frecuencias || frecuencias->muestras < kMuestras / 2 || frecuencias->textos.size() != frecuencias->muestras)
        return std::nullopt;
    const QRegularExpression como = ComoRegex(patron);
    QVector<int> r;
    for (int i = 0; i < frecuencias->textos.size(); ++i)
        if (como.match(frecuencias->textos[i]).hasMatch()) r << i;
    return r;
}

// The sample values that hold every trigram of `patron`'s literal runs.
std::optional<QVector<int>> ValoresConTrigramas(const QString& patron, const FrecuenciaTrigramas* frecuencias) {
    QStringList trigramas;
    for (const QString& tramo : patron.toUpper().split(QRegularExpression("[%_]"), Qt::SkipEmptyParts))
        for (const QString& t : TrigramasDe(tramo)) trigramas << t;
    return ValoresConCada(trigramas, frecuencias);
}

double Parte(const std::optional<QVector<int>>& quedan, const FrecuenciaTrigramas* frecuencias) {
    return quedan ? double(quedan->size()) / frecuencias->muestras : -1;
}

double Recorrida(const std::optional<QVector<int>>& quedan, const FrecuenciaTrigramas* frecuencias) {
    if (!quedan) return -1;
    // The third: at a million rows a sample value stands for a thousand,
    // more than a page of 2,000 needs.
    constexpr int kTercero = 3;
    return quedan->size() < kTercero ? 1.0 : double((*quedan)[kTercero - 1] + 1) / frecuencias->muestras;
}

} // namespace

namespace busqueda_detalle {

// Whether a walk in the statement's order serves a common text: it holds
// many rows, spread so that a page fills early. `enOrden`: the sample was
// read in the table's key order (else its positions say nothing).
bool RecorridoConviene(const QString& patron, const FrecuenciaTrigramas* muestra, bool enOrden) {
    // The sample's values are matched once for both questions. A text too
    // short for trigrams is matched whole.
    const auto quedan =
        TrigramasDePatron(patron).isEmpty() ? ValoresConPatron(patron, muestra) : ValoresConTodos(patron, muestra);
    const double parte = Parte(quedan, muestra);
    if (parte < kParteComun) return false;
    return !enOrden || Recorrida(quedan, muestra) <= kRecorridoPorParte * parte;
}

bool Repartido(const QString& patron, const FrecuenciaTrigramas* muestra) {
    const auto quedan =
        TrigramasDePatron(patron).isEmpty() ? ValoresConPatron(patron, muestra) : ValoresConTodos(patron, muestra);
    // The third value within twice where rows spread evenly would put it.
    constexpr int kTercero = 3;
    return quedan && quedan->size() >= kTercero &&
           Recorrida(quedan, muestra) <= kRecorridoPorParte * kTercero / double(quedan->size());
}

double RecorridaConPatron(const QString& patron, const FrecuenciaTrigramas* muestra) {
    return Recorrida(ValoresConPatron(patron, muestra), muestra);
}

// The share of a sample's values that hold every one of `trigramas`
// (upper case), -1 with a sample of a table smaller than its full size.
double ParteConTrigramas(const QStringList& trigramas, const FrecuenciaTrigramas* muestra) {
    if (!muestra || muestra->muestras < kMuestras / 2 || trigramas.isEmpty()) return -1;
    QStringList mayusculas;
    for (const QString& t : trigramas) mayusculas << t.toUpper();
    return double(ValoresConCada(mayusculas, muestra)->size()) / muestra->muestras;
}

} // namespace busqueda_detalle

double ParteConTodos(const QString& patron, const FrecuenciaTrigramas* frecuencias) {
    return Parte(ValoresConTodos(patron, frecuencias), frecuencias);
}

double ParteRecorrida(const QString& patron, const FrecuenciaTrigramas* frecuencias) {
    return Recorrida(ValoresConTodos(patron, frecuencias), frecuencias);
}

QString ConsultaTrigramas(const QString& columna, const QString& patron, const FrecuenciaTrigramas* frecuencias) {
    QStringList terminos = TrigramasDePatron(patron, frecuencias);
    if (terminos.isEmpty()) return {};
    for (QString& t : terminos) t = u'"' + t.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return columna + " : (" + terminos.join(" AND ") + ")";
}
