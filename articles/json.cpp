#include "json.h"

#include "cstringbuilder.h"

namespace {

const QString kFin = QStringLiteral("\r\n");
const QString kTipos = QStringLiteral("No coinciden los tipos");
const QString kClaveRepetida = QStringLiteral("Esta clave ya está asociada con un elemento de esta colección");
const QString kAnidamiento = QStringLiteral("Demasiados niveles de anidamiento");
const QString kOmitidos = QStringLiteral("(se omiten los errores siguientes)");
// Nesting deeper than this ends the whole parse with one entry, so that no
// reply can exhaust the stack nor add an entry per further bracket.
constexpr int kProfundidadMaxima = 256;
// The excerpts of "the rest of the text" in an entry are cut here, and only
// so many entries are kept: a long reply full of faults is read in linear
// time and its error text stays small.
constexpr qsizetype kExtractoMaximo = 1000;
constexpr int kEntradasMaximas = 50;

class Lector {
public:
    explicit Lector(const QString& t) : t_(t), n_(t.size()) {}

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
        JsonValor valor;
        QString falla;
        bool palabraMala = false;
    };

    std::shared_ptr<JsonObjeto> Objeto(int nivel) {
        auto obj = std::make_shared<JsonObjeto>();
        SaltarBlancos();
        if (Actual() != u'{') {
            if (Anota()) Anotar(QStringLiteral("Invalid Object at position ") + Posicion() + QStringLiteral(" : ") + Resto());
            return obj;
        }
        ++p_;
        while (!detenido_) {
            SaltarBlancos();
            if (Actual() == u'}' && !Fin()) {
                ++p_;
                return obj;
            }
            if (!Fin() && Actual() == u',') {
                ++p_;
                SaltarBlancos();
            } else if (Fin()) {
                if (Anota()) Anotar(QStringLiteral("Missing '}': ") + t_.right(20));
                return obj;
            }
            const QString clave = Clave();
            Lectura l = Valor(nivel);
            if (detenido_) break;
            if (l.falla.isEmpty() && !obj->Add(clave, l.valor)) l.falla = kClaveRepetida;
            if (!l.falla.isEmpty()) {
                if (Anota()) Anotar(l.falla + QStringLiteral(": ") + clave.left(kExtractoMaximo));
                return obj;
            }
        }
        return obj;
    }

    std::shared_ptr<JsonLista> Lista(int nivel) {
        auto lista = std::make_shared<JsonLista>();
        SaltarBlancos();
        if (Actual() != u'[' || Fin()) {
            if (Anota()) Anotar(QStringLiteral("Invalid Array at position ") + Posicion() + QStringLiteral(" : ") + t_.mid(p_, 20));
            return lista;
        }
        ++p_;
        while (!detenido_) {
            SaltarBlancos();
            if (!Fin() && Actual() == u']') {
                ++p_;
                return lista;
            }
            if (!Fin() && Actual() == u',') {
                ++p_;
                SaltarBlancos();
            } else if (Fin()) {
                if (Anota()) Anotar(QStringLiteral("Missing ']': ") + t_.right(20));
                return lista;
            }
            const Lectura l = Valor(nivel);
            if (detenido_) break;
            if (!l.falla.isEmpty()) {
                if (Anota()) Anotar(l.falla + QStringLiteral(": ") + t_.mid(p_, 20));
                return lista;
            }
            // A bad word does not move the position: reading on would meet it
            // again and again, so it ends the list, its entry already written.
            if (l.palabraMala) return lista;
            lista->Add(l.valor);
        }
        return lista;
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
            l.valor = c == u'{' ? JsonValor::Objeto(Objeto(nivel + 1)) : JsonValor::Lista(Lista(nivel + 1));
        } else if (!Fin() && (c == u'"' || c == u'\'')) {
            l.valor = JsonValor::Texto(Texto());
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

    QString Texto() {
        SaltarBlancos();
        const QChar comilla = t_[p_++];
        cStringBuilder sb;
        while (p_ < n_) {
            const QChar c = t_[p_];
            if (c == comilla) {
                ++p_;
                break;
            }
            if (c != u'\\') {
                sb.Append(c);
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
                sb.Append(e);
                p_ += 2;
                break;
            case u'b': sb.Append(QChar(8)); p_ += 2; break;
            case u'f': sb.Append(QChar(12)); p_ += 2; break;
            case u'n': sb.Append(QChar(10)); p_ += 2; break;
            case u'r': sb.Append(QChar(13)); p_ += 2; break;
            case u't': sb.Append(QChar(9)); p_ += 2; break;
            case u'u': {
                char16_t codigo = 0;
                for (qsizetype i = p_ + 2; i < std::min(p_ + 6, n_); ++i) {
                    const int d = QStringView(u"0123456789abcdef").indexOf(t_[i].toLower());
                    if (d < 0) break;
                    codigo = static_cast<char16_t>(codigo * 16 + d);
                }
                sb.Append(QChar(codigo));
                p_ = std::min(p_ + 6, n_);
                break;
            }
            default:
                ++p_;   // the backslash is dropped; the character is read again
                break;
            }
        }
        return sb.toString();
    }

    void Numero(Lectura& l) {
        SaltarBlancos();
        static const QString kCaracteres = QStringLiteral("+-0123456789.eE");
        const qsizetype inicio = p_;
        while (p_ < n_ && kCaracteres.contains(t_[p_])) ++p_;
        if (p_ >= n_) return;   // cut off by the end: the empty value, nothing recorded
        QString error;
        const auto d = JsonDecimal::DesdeTexto(QStringView(t_).mid(inicio, p_ - inicio), &error);
        if (d) l.valor = JsonValor::Numero(*d);
        else l.falla = error;
    }

    JsonValor Logico() {
        SaltarBlancos();
        if (QStringView(t_).mid(p_, 4) == u"true") {
            p_ += 4;
            return JsonValor::Logico(true);
        }
        if (QStringView(t_).mid(p_, 5) == u"false") {
            p_ += 5;
            return JsonValor::Logico(false);
        }
        if (Anota()) Anotar(QStringLiteral("Invalid Boolean at position ") + Posicion() + QStringLiteral(" : ") + Resto());
        return JsonValor::Logico(false);
    }

    JsonValor Nulo() {
        SaltarBlancos();
        if (QStringView(t_).mid(p_, 4) == u"null") {
            p_ += 4;
            return JsonValor::Nulo();
        }
        if (Anota()) Anotar(QStringLiteral("Invalid null value at position ") + Posicion() + QStringLiteral(" : ") + Resto());
        return JsonValor();
    }

    QString Clave() {
        bool enDobles = false, enSimples = false;
        QString clave;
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
                               clave.left(kExtractoMaximo));
                    return clave;
                }
            } else if (c == u':') {
                ++p_;
                if (!enDobles && !enSimples) return clave;
                clave += c;
            } else if (c == u'\r' || c == u'\n' || c == u'\t' || c == u' ') {
                ++p_;
            } else {
                clave += c;
                ++p_;
            }
        }
        return clave;
    }

private:
    QString Posicion() const { return QString::number(p_ + 1); }
    // The rest of the text from the position, cut without copying it whole.
    QString Resto() const { return t_.mid(p_, kExtractoMaximo); }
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
};

} // namespace

JsonValor JsonValor::Nulo() { JsonValor v; v.tipo_ = Tipo::Nulo; return v; }
JsonValor JsonValor::Logico(bool b) { JsonValor v; v.tipo_ = Tipo::Logico; v.logico_ = b; return v; }
JsonValor JsonValor::Numero(const JsonDecimal& d) { JsonValor v; v.tipo_ = Tipo::Numero; v.numero_ = d; return v; }
JsonValor JsonValor::Texto(const QString& s) { JsonValor v; v.tipo_ = Tipo::Texto; v.texto_ = s; return v; }
JsonValor JsonValor::Objeto(std::shared_ptr<JsonObjeto> o) { JsonValor v; v.tipo_ = Tipo::Objeto; v.objeto_ = std::move(o); return v; }
JsonValor JsonValor::Lista(std::shared_ptr<JsonLista> l) { JsonValor v; v.tipo_ = Tipo::Lista; v.lista_ = std::move(l); return v; }

QString JsonValor::ComoTexto() const {
    switch (tipo_) {
    case Tipo::Vacio: return QString();
    case Tipo::Texto: return texto_;
    case Tipo::Numero: return numero_.Texto();
    case Tipo::Logico: return logico_ ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    case Tipo::Nulo: throw ErrorConversionJson(QStringLiteral("Uso no válido de Null"));
    default: throw ErrorConversionJson(kTipos);
    }
}

bool JsonValor::ComoLogico() const {
    switch (tipo_) {
    case Tipo::Logico: return logico_;
    case Tipo::Vacio: return false;
    case Tipo::Numero: return !(numero_ == JsonDecimal());
    case Tipo::Texto: {
        const QString t = texto_.trimmed().toLower();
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

bool JsonObjeto::Add(const QString& clave, const JsonValor& valor) {
    if (valores_.contains(clave)) return false;
    claves_.append(clave);
    valores_.insert(clave, valor);
    return true;
}

const JsonValor& JsonLista::Item(int posicion) const {
    if (posicion < 1 || posicion > elementos_.size()) throw ErrorConversionJson(QStringLiteral("Subíndice fuera del intervalo"));
    return elementos_[posicion - 1];
}

ResultadoJson JSON::ParseJson(const QString& texto) {
    ResultadoJson r;
    Lector l(texto);
    l.SaltarBlancos();
    if (!l.Fin() && l.Actual() == u'{') r.valor = JsonValor::Objeto(l.Objeto(1));
    else if (!l.Fin() && l.Actual() == u'[') r.valor = JsonValor::Lista(l.Lista(1));
    else l.errores = QStringLiteral("Invalid JSON");
    r.errores = l.errores;
    return r;
}
