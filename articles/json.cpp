#include "json.h"
#include "texto_cortado.h"

#include <algorithm>
#include <vector>

// The storage of one parse. A node is one 64-bit word: its kind in the low
// four bits and, above them, the value itself (a boolean, a number whose
// magnitude fits in 54 bits) or two 30-bit fields: where its text starts in
// `textos` and its length, or where a container's children start in `nodos`
// and how many there are (an object's children are key and value pairs).
class JsonDocumento {
public:
    enum Clase : quint64 { Vacio, Nulo, Logico, NumeroCorto, NumeroLargo, Texto, Objeto, Lista };
    static constexpr quint64 kCampo = (quint64(1) << 30) - 1;
    static constexpr quint64 kMagnitudCorta = (quint64(1) << 54) - 1;

    QList<quint64> nodos;
    QString textos;
    QList<JsonDecimal> grandes;

    static Clase ClaseDe(quint64 n) { return static_cast<Clase>(n & 15); }
    static quint64 Con(Clase c, quint64 a, quint64 b) { return quint64(c) | (a << 4) | (b << 34); }
    static qsizetype A(quint64 n) { return static_cast<qsizetype>((n >> 4) & kCampo); }
    static qsizetype B(quint64 n) { return static_cast<qsizetype>(n >> 34); }
    QStringView TextoDe(quint64 n) const { return QStringView(textos).mid(A(n), B(n)); }
};

namespace {

using Doc = JsonDocumento;

const QString kFin = QStringLiteral("\r\n");
const QString kTipos = QStringLiteral("No coinciden los tipos");
const QString kClaveRepetida = QStringLiteral("Esta clave ya está asociada con un elemento de esta colección");
const QString kAnidamiento = QStringLiteral("Demasiados niveles de anidamiento");
const QString kOmitidos = QStringLiteral("(se omiten los errores siguientes)");
const QString kDemasiadoLargo = QStringLiteral("El texto es demasiado largo para leerlo");
// Nesting deeper than this ends the whole parse with one entry, so that no
// reply can exhaust the stack nor add an entry per further bracket.
constexpr int kProfundidadMaxima = 256;
// The excerpts of "the rest of the text" in an entry are cut here, and only
// so many entries are kept: a long reply full of faults is read in linear
// time and its error text stays small.
constexpr qsizetype kExtractoMaximo = 1000;
constexpr int kEntradasMaximas = 50;
// Texts, keys and nodes never outgrow the 30-bit fields below this length.
constexpr qsizetype kLargoMaximo = qsizetype(1) << 28;
// Objects with more members than this find a repeated key through a table.
constexpr qsizetype kMiembrosSinTabla = 8;

// The keys of the object being read, for the repeated-key test: a table of
// open addressing over their positions, made only for large objects and
// dropped when the object ends.
class IndiceClaves {
public:
    // Whether `clave` is among the keys so far; when not, it is added.
    // claveDe(i) gives key i of the object; every key compared is a step.
    template <typename F>
    bool Repetida(QStringView clave, qsizetype cantidad, const F& claveDe, qint64& pasos) {
        pasos_ = &pasos;
        if (cantidad <= kMiembrosSinTabla) {
            pasos += cantidad;
            for (qsizetype i = 0; i < cantidad; ++i)
                if (claveDe(i) == clave) return true;
            if (cantidad == kMiembrosSinTabla) {
                Crecer(64);
                for (qsizetype i = 0; i < cantidad; ++i) Poner(claveDe(i), quint32(i), claveDe);
                Poner(clave, quint32(cantidad), claveDe);
            }
            return false;
        }
        if ((cantidad + 1) * 2 > qsizetype(tabla_.size())) {
            Crecer(tabla_.size() * 2);
            for (qsizetype i = 0; i < cantidad; ++i) Poner(claveDe(i), quint32(i), claveDe);
        }
        return !Poner(clave, quint32(cantidad), claveDe);
    }

private:
    void Crecer(size_t n) { tabla_.assign(n, 0); }
    // False when the key is already there.
    template <typename F>
    bool Poner(QStringView clave, quint32 posicion, const F& claveDe) {
        const size_t mascara = tabla_.size() - 1;
        for (size_t i = qHash(clave) & mascara;; i = (i + 1) & mascara) {
            ++*pasos_;
            if (tabla_[i] == 0) {
                tabla_[i] = posicion + 1;
                return true;
            }
            if (claveDe(tabla_[i] - 1) == clave) return false;
        }
    }
    std::vector<quint32> tabla_;   // position + 1; 0 is free
    qint64* pasos_ = nullptr;
};

class Lector {
public:
    Lector(const QString& t, Doc& doc) : t_(t), n_(t.size()), doc_(doc) {}

    QString errores;

    bool Fin() const { return p_ >= n_; }
    QChar Actual() const { return p_ < n_ ? t_[p_] : QChar(); }

    void SaltarBlancos() {
        bool marca = false, enComentario = false, enBloque = false;
        while (p_ < n_) {
            const QChar c = t_[p_];
            if (c == u'\r' || c == u'\n') {
                if (!enBloque) {
                    marca = false;
                    enComentario = false;
                }
            } else if (c == u'\t' || c == u' ' || c == u'(' || c == u')') {
            } else if (c == u'/') {
                if (!enBloque) {
                    enComentario = marca;
                    marca = !marca;
                } else if (marca) {
                    enBloque = enComentario = marca = false;
                }
            } else if (c == u'*') {
                if (marca) {
                    marca = false;
                    enBloque = enComentario = true;
                } else {
                    marca = true;
                }
            } else if (!enComentario) {
                return;
            }
            ++p_;
        }
    }

    // Outcome of a value: either a value, or a failure description that the
    // enclosing reader records and that ends it. "palabraMala" marks a bad
    // true/false/null, which leaves the position on the word.
    struct Lectura {
        quint64 valor = Doc::Vacio;
        QString falla;
        bool palabraMala = false;
    };

    quint64 Objeto(int nivel) {
        const qsizetype base = pila_.size();
        SaltarBlancos();
        if (Actual() != u'{') {
            if (Anota()) Anotar(QStringLiteral("Invalid Object at position ") + Posicion() + QStringLiteral(" : ") + Resto());
            return Cerrar(Doc::Objeto, base);
        }
        ++p_;
        IndiceClaves indice;
        const auto claveDe = [&](qsizetype i) { return doc_.TextoDe(pila_[base + 2 * i]); };
        while (!detenido_) {
            SaltarBlancos();
            if (Actual() == u'}' && !Fin()) {
                ++p_;
                return Cerrar(Doc::Objeto, base);
            }
            if (!Fin() && Actual() == u',') {
                ++p_;
                SaltarBlancos();
            } else if (Fin()) {
                if (Anota()) Anotar(QStringLiteral("Missing '}': ") + SinSurrogadosSueltos(QStringView(t_).right(20)));
                return Cerrar(Doc::Objeto, base);
            }
            const quint64 clave = Clave();
            Lectura l = Valor(nivel);
            if (detenido_) break;
            if (l.falla.isEmpty() &&
                indice.Repetida(doc_.TextoDe(clave), (pila_.size() - base) / 2, claveDe, pasos_))
                l.falla = kClaveRepetida;
            if (!l.falla.isEmpty()) {
                if (Anota())
                    Anotar(l.falla + QStringLiteral(": ") + CortarTexto(doc_.TextoDe(clave), kExtractoMaximo));
                return Cerrar(Doc::Objeto, base);
            }
            pila_.append(clave);
            pila_.append(l.valor);
        }
        return Cerrar(Doc::Objeto, base);
    }

    quint64 Lista(int nivel) {
        const qsizetype base = pila_.size();
        SaltarBlancos();
        if (Actual() != u'[' || Fin()) {
            if (Anota()) Anotar(QStringLiteral("Invalid Array at position ") + Posicion() + QStringLiteral(" : ") + CortarTexto(QStringView(t_).mid(p_), 20));
            return Cerrar(Doc::Lista, base);
        }
        ++p_;
        while (!detenido_) {
            SaltarBlancos();
            if (!Fin() && Actual() == u']') {
                ++p_;
                return Cerrar(Doc::Lista, base);
            }
            if (!Fin() && Actual() == u',') {
                ++p_;
                SaltarBlancos();
            } else if (Fin()) {
                if (Anota()) Anotar(QStringLiteral("Missing ']': ") + SinSurrogadosSueltos(QStringView(t_).right(20)));
                return Cerrar(Doc::Lista, base);
            }
            const Lectura l = Valor(nivel);
            if (detenido_) break;
            if (!l.falla.isEmpty()) {
                if (Anota()) Anotar(l.falla + QStringLiteral(": ") + CortarTexto(QStringView(t_).mid(p_), 20));
                return Cerrar(Doc::Lista, base);
            }
            // A bad word does not move the position: reading on would meet it
            // again and again, so it ends the list, its entry already written.
            if (l.palabraMala) return Cerrar(Doc::Lista, base);
            pila_.append(l.valor);
        }
        return Cerrar(Doc::Lista, base);
    }

    Lectura Valor(int nivel) {
        SaltarBlancos();
        Lectura l;
        const QChar c = Actual();
        if (!Fin() && (c == u'{' || c == u'[')) {
            if (nivel >= kProfundidadMaxima) {
                // One entry, and every reader ends with what it has.
                if (Anota()) Anotar(kAnidamiento + QStringLiteral(" en la posición ") + Posicion());
                detenido_ = true;
                return l;
            }
            l.valor = c == u'{' ? Objeto(nivel + 1) : Lista(nivel + 1);
        } else if (!Fin() && (c == u'"' || c == u'\'')) {
            l.valor = Texto();
        } else if (!Fin() && (c == u't' || c == u'f')) {
            const qsizetype antes = p_;
            l.valor = Logico();
            l.palabraMala = p_ == antes;
        } else if (!Fin() && c == u'n') {
            const qsizetype antes = p_;
            l.valor = Nulo();
            l.palabraMala = p_ == antes;
        } else {
            Numero(l);
        }
        return l;
    }

    // Characters are appended one by one to the parse's text buffer.
    quint64 Texto() {
        SaltarBlancos();
        const QChar comilla = t_[p_++];
        QString& sb = doc_.textos;
        const qsizetype inicio = sb.size();
        while (p_ < n_) {
            const QChar c = t_[p_];
            if (c == comilla) {
                ++p_;
                break;
            }
            if (c != u'\\') {
                sb.append(c);
                ++p_;
                continue;
            }
            if (p_ + 1 >= n_) {   // a backslash that ends the text adds nothing
                ++p_;
                break;
            }
            const QChar e = t_[p_ + 1];
            switch (e.unicode()) {
            case u'"': case u'\\': case u'/': case u'\'':
                sb.append(e);
                p_ += 2;
                break;
            case u'b': sb.append(QChar(8)); p_ += 2; break;
            case u'f': sb.append(QChar(12)); p_ += 2; break;
            case u'n': sb.append(QChar(10)); p_ += 2; break;
            case u'r': sb.append(QChar(13)); p_ += 2; break;
            case u't': sb.append(QChar(9)); p_ += 2; break;
            case u'u': {
                char16_t codigo = 0;
                for (qsizetype i = p_ + 2; i < std::min(p_ + 6, n_); ++i) {
                    const int d = QStringView(u"0123456789abcdef").indexOf(t_[i].toLower());
                    if (d < 0) break;
                    codigo = static_cast<char16_t>(codigo * 16 + d);
                }
                sb.append(QChar(codigo));
                p_ = std::min(p_ + 6, n_);
                break;
            }
            default:
                ++p_;   // the backslash is dropped; the character is read again
                break;
            }
        }
        return Doc::Con(Doc::Texto, quint64(inicio), quint64(sb.size() - inicio));
    }

    void Numero(Lectura& l) {
        SaltarBlancos();
        static const QString kCaracteres = QStringLiteral("+-0123456789.eE");
        const qsizetype inicio = p_;
        while (p_ < n_ && kCaracteres.contains(t_[p_])) ++p_;
        if (p_ >= n_) return;   // cut off by the end: the empty value, nothing recorded
        QString error;
        const auto d = JsonDecimal::DesdeTexto(QStringView(t_).mid(inicio, p_ - inicio), &error);
        if (!d) {
            l.falla = error;
        } else if (d->MagnitudLeida() <= Doc::kMagnitudCorta) {
            l.valor = Doc::NumeroCorto | (quint64(d->SignoNegativo()) << 4) | (quint64(d->Escala()) << 5) |
                      (quint64(d->MagnitudLeida()) << 10);
        } else {
            l.valor = Doc::NumeroLargo | (quint64(doc_.grandes.size()) << 4);
            doc_.grandes.append(*d);
        }
    }

    quint64 Logico() {
        SaltarBlancos();
        if (QStringView(t_).mid(p_, 4) == u"true") {
            p_ += 4;
            return Doc::Logico | 16;
        }
        if (QStringView(t_).mid(p_, 5) == u"false") {
            p_ += 5;
            return Doc::Logico;
        }
        if (Anota()) Anotar(QStringLiteral("Invalid Boolean at position ") + Posicion() + QStringLiteral(" : ") + Resto());
        return Doc::Logico;
    }

    quint64 Nulo() {
        SaltarBlancos();
        if (QStringView(t_).mid(p_, 4) == u"null") {
            p_ += 4;
            return Doc::Nulo;
        }
        if (Anota()) Anotar(QStringLiteral("Invalid null value at position ") + Posicion() + QStringLiteral(" : ") + Resto());
        return Doc::Vacio;
    }

    // Keys are built in the parse's text buffer too.
    quint64 Clave() {
        bool enDobles = false, enSimples = false;
        QString& clave = doc_.textos;
        const qsizetype inicio = clave.size();
        const auto nodo = [&] { return Doc::Con(Doc::Texto, quint64(inicio), quint64(clave.size() - inicio)); };
        SaltarBlancos();
        while (p_ < n_) {
            const QChar c = t_[p_];
            if (c == u'"' || c == u'\'') {
                ++p_;
                bool& bandera = c == u'"' ? enDobles : enSimples;
                bandera = !bandera;
                if (bandera) continue;
                SaltarBlancos();
                if (Actual() != u':' || Fin()) {
                    if (Anota())
                        Anotar(QStringLiteral("Invalid Key at position ") + Posicion() + QStringLiteral(" : ") +
                               CortarTexto(QStringView(clave).mid(inicio), kExtractoMaximo));
                    return nodo();
                }
            } else if (c == u':') {
                ++p_;
                if (!enDobles && !enSimples) return nodo();
                clave += c;
            } else if (c == u'\r' || c == u'\n' || c == u'\t' || c == u' ') {
                ++p_;
            } else {
                clave += c;
                ++p_;
            }
        }
        return nodo();
    }

    // The work done: characters read, keys compared, nodes moved, characters
    // written to the error text. A reply of any shape costs a few steps per
    // character.
    qint64 Pasos() const { return pasos_ + p_ + errores.size(); }

    // The nodes kept, with their room trimmed.
    void Terminar() {
        doc_.nodos.squeeze();
        doc_.textos.squeeze();
        doc_.grandes.squeeze();
    }

private:
    // Ends a container: its children, read onto the stack, move side by side
    // to the kept nodes.
    quint64 Cerrar(Doc::Clase clase, qsizetype base) {
        const qsizetype primero = doc_.nodos.size();
        const qsizetype hijos = pila_.size() - base;
        pasos_ += hijos;
        doc_.nodos.resize(primero + hijos);
        std::copy(pila_.cbegin() + base, pila_.cend(), doc_.nodos.begin() + primero);
        pila_.resize(base);
        return Doc::Con(clase, quint64(primero), quint64(clase == Doc::Objeto ? hijos / 2 : hijos));
    }
    QString Posicion() const { return QString::number(p_ + 1); }
    // The rest of the text from the position, cut without copying it whole.
    QString Resto() const { return CortarTexto(QStringView(t_).mid(p_), kExtractoMaximo); }
    // Whether another entry is kept; callers build an entry only then, so a
    // reply full of faults costs no more than one that has a few.
    bool Anota() {
        if (entradas_ < kEntradasMaximas) return true;
        if (entradas_ == kEntradasMaximas) {
            errores += kOmitidos + kFin;
            ++entradas_;
        }
        return false;
    }
    void Anotar(const QString& entrada) {
        errores += entrada + kFin;
        ++entradas_;
    }

    const QString& t_;
    const qsizetype n_;
    qsizetype p_ = 0;
    int entradas_ = 0;
    bool detenido_ = false;   // the depth cap was met: every reader ends
    Doc& doc_;
    QList<quint64> pila_;     // children of the containers still open
    qint64 pasos_ = 0;
};

} // namespace

JsonValor::JsonValor(std::shared_ptr<const JsonDocumento> doc, quint64 nodo) : doc_(std::move(doc)), nodo_(nodo) {
    const auto clase = Doc::ClaseDe(nodo_);
    if (clase == Doc::Objeto) {
        objeto_.doc_ = doc_;
        objeto_.nodo_ = nodo_;
    } else if (clase == Doc::Lista) {
        lista_.doc_ = doc_;
        lista_.nodo_ = nodo_;
    }
}

JsonValor::Tipo JsonValor::tipo() const {
    switch (Doc::ClaseDe(nodo_)) {
    case Doc::Nulo: return Tipo::Nulo;
    case Doc::Logico: return Tipo::Logico;
    case Doc::NumeroCorto:
    case Doc::NumeroLargo: return Tipo::Numero;
    case Doc::Texto: return Tipo::Texto;
    case Doc::Objeto: return Tipo::Objeto;
    case Doc::Lista: return Tipo::Lista;
    default: return Tipo::Vacio;
    }
}

bool JsonValor::logico() const { return Doc::ClaseDe(nodo_) == Doc::Logico && (nodo_ & 16); }

JsonDecimal JsonValor::numero() const {
    if (Doc::ClaseDe(nodo_) == Doc::NumeroCorto)
        return JsonDecimal::DesdePartes(nodo_ >> 10, int((nodo_ >> 5) & 31), (nodo_ >> 4) & 1);
    if (Doc::ClaseDe(nodo_) == Doc::NumeroLargo) return doc_->grandes.at(qsizetype(nodo_ >> 4));
    return JsonDecimal();
}

QString JsonValor::texto() const {
    return Doc::ClaseDe(nodo_) == Doc::Texto ? doc_->TextoDe(nodo_).toString() : QString();
}

int JsonObjeto::Count() const { return doc_ ? int(Doc::B(nodo_)) : 0; }

qsizetype JsonObjeto::Buscar(const QString& clave) const {
    if (!doc_) return -1;
    const qsizetype primero = Doc::A(nodo_), fin = primero + 2 * Doc::B(nodo_);
    for (qsizetype i = primero; i < fin; i += 2)
        if (doc_->TextoDe(doc_->nodos[i]) == clave) return i + 1;
    return -1;
}

bool JsonObjeto::Exists(const QString& clave) const { return Buscar(clave) >= 0; }

JsonValor JsonObjeto::Item(const QString& clave) const {
    const qsizetype i = Buscar(clave);
    return i < 0 ? JsonValor() : JsonValor(doc_, doc_->nodos[i]);
}

QStringList JsonObjeto::Keys() const {
    QStringList r;
    if (!doc_) return r;
    const qsizetype primero = Doc::A(nodo_);
    r.reserve(Count());
    for (qsizetype i = 0; i < Count(); ++i) r << doc_->TextoDe(doc_->nodos[primero + 2 * i]).toString();
    return r;
}

int JsonLista::Count() const { return doc_ ? int(Doc::B(nodo_)) : 0; }

JsonValor JsonLista::Item(int posicion) const {
    if (posicion < 1 || posicion > Count()) throw ErrorConversionJson(QStringLiteral("Subíndice fuera del intervalo"));
    return JsonValor(doc_, doc_->nodos[Doc::A(nodo_) + posicion - 1]);
}

QString JsonValor::ComoTexto() const {
    switch (tipo()) {
    case Tipo::Vacio: return QString();
    case Tipo::Texto: return texto();
    case Tipo::Numero: return numero().Texto();
    case Tipo::Logico: return logico() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    case Tipo::Nulo: throw ErrorConversionJson(QStringLiteral("Uso no válido de Null"));
    default: throw ErrorConversionJson(kTipos);
    }
}

bool JsonValor::ComoLogico() const {
    switch (tipo()) {
    case Tipo::Logico: return logico();
    case Tipo::Vacio: return false;
    case Tipo::Numero: return !(numero() == JsonDecimal());
    case Tipo::Texto: {
        const QString t = texto().trimmed().toLower();
        if (t == u"true" || t == u"verdadero") return true;
        if (t == u"false" || t == u"falso") return false;
        if (auto d = JsonDecimal::DesdeTexto(t)) return !(*d == JsonDecimal());
        throw ErrorConversionJson(kTipos);
    }
    case Tipo::Nulo: throw ErrorConversionJson(QStringLiteral("Uso no válido de Null"));
    default: throw ErrorConversionJson(kTipos);
    }
}

namespace {
JsonDecimal NumeroDe(const JsonValor& v) {
    switch (v.tipo()) {
    case JsonValor::Tipo::Numero: return v.numero();
    case JsonValor::Tipo::Vacio: return JsonDecimal();
    case JsonValor::Tipo::Logico: return JsonDecimal::DesdeEntero(v.logico() ? -1 : 0);
    case JsonValor::Tipo::Texto: {
        QString error;
        if (auto d = JsonDecimal::DesdeTexto(v.texto().trimmed(), &error)) return *d;
        throw ErrorConversionJson(error);
    }
    case JsonValor::Tipo::Nulo: throw ErrorConversionJson(QStringLiteral("Uso no válido de Null"));
    default: throw ErrorConversionJson(kTipos);
    }
}
} // namespace

Moneda JsonValor::ComoMoneda() const {
    try {
        return NumeroDe(*this).AMoneda();
    } catch (const std::domain_error& e) {
        throw ErrorConversionJson(QString::fromStdString(e.what()));
    }
}

qint32 JsonValor::ComoEntero32() const {
    try {
        return NumeroDe(*this).AEntero32();
    } catch (const std::domain_error& e) {
        throw ErrorConversionJson(QString::fromStdString(e.what()));
    }
}

ResultadoJson JSON::ParseJson(const QString& texto) {
    ResultadoJson r;
    auto doc = std::make_shared<JsonDocumento>();
    Lector l(texto, *doc);
    l.SaltarBlancos();
    if (texto.size() >= kLargoMaximo) {
        l.errores = kDemasiadoLargo;
    } else if (!l.Fin() && (l.Actual() == u'{' || l.Actual() == u'[')) {
        const quint64 raiz = l.Actual() == u'{' ? l.Objeto(1) : l.Lista(1);
        l.Terminar();
        r.valor = JsonValor(std::move(doc), raiz);
    } else {
        l.errores = QStringLiteral("Invalid JSON");
    }
    r.errores = l.errores;
    r.pasos = l.Pasos();
    return r;
}
