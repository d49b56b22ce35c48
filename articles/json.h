#pragma once
// A tolerant JSON reader of our own for the replies of the product web
// services: quotes of both kinds, bare keys, missing commas, blanks,
// parentheses and comments between tokens. It does not stop at the first
// fault: each fault adds an entry to the error text of that parse and the
// reader hands back what it has built. Only a text that does not begin with
// an object or an array gives no result.
//
// Objects are ordered dictionaries with case-sensitive keys (the empty key
// too); lists are addressed from 1; numbers are JsonDecimal; "nothing
// readable" (a number cut off by the end of the text, a bad null) is the
// empty value, distinct from null.

#include "json_decimal.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

class JsonObjeto;
class JsonLista;

class JsonValor {
public:
    enum class Tipo { Vacio, Nulo, Logico, Numero, Texto, Objeto, Lista };

    JsonValor() = default;
    static JsonValor Nulo();
    static JsonValor Logico(bool b);
    static JsonValor Numero(const JsonDecimal& d);
    static JsonValor Texto(const QString& s);
    static JsonValor Objeto(std::shared_ptr<JsonObjeto> o);
    static JsonValor Lista(std::shared_ptr<JsonLista> l);

    Tipo tipo() const { return tipo_; }
    bool EsVacio() const { return tipo_ == Tipo::Vacio; }
    bool EsNulo() const { return tipo_ == Tipo::Nulo; }
    bool EsObjeto() const { return tipo_ == Tipo::Objeto; }
    bool EsLista() const { return tipo_ == Tipo::Lista; }

    bool logico() const { return logico_; }
    const JsonDecimal& numero() const { return numero_; }
    const QString& texto() const { return texto_; }
    // Null pointers when the value is not of that kind.
    const JsonObjeto* objeto() const { return objeto_.get(); }
    const JsonLista* lista() const { return lista_.get(); }

    // The runtime's conversions, strict: they throw ErrorConversionJson.
    // ComoTexto: empty gives "", null fails, numbers with ".", booleans
    // "Verdadero"/"Falso". ComoLogico: booleans, numbers (not 0) and the
    // texts "true"/"false"/"verdadero"/"falso". ComoMoneda and ComoEntero32
    // take numbers and number texts, rounding half to even.
    QString ComoTexto() const;
    bool ComoLogico() const;
    Moneda ComoMoneda() const;
    qint32 ComoEntero32() const;

private:
    Tipo tipo_ = Tipo::Vacio;
    bool logico_ = false;
    JsonDecimal numero_;
    QString texto_;
    std::shared_ptr<JsonObjeto> objeto_;
    std::shared_ptr<JsonLista> lista_;
};

class ErrorConversionJson : public std::runtime_error {
public:
    explicit ErrorConversionJson(const QString& d) : std::runtime_error(d.toStdString()), descripcion(d) {}
    QString descripcion;
};

class JsonObjeto {
public:
    int Count() const { return static_cast<int>(claves_.size()); }
    bool Exists(const QString& clave) const { return valores_.contains(clave); }
    // The value of a key; the empty value when the key is missing.
    JsonValor Item(const QString& clave) const { return valores_.value(clave); }
    const QList<QString>& Keys() const { return claves_; }
    // False when the key is already present (nothing is added).
    bool Add(const QString& clave, const JsonValor& valor);

private:
    QList<QString> claves_;
    QHash<QString, JsonValor> valores_;
};

class JsonLista {
public:
    int Count() const { return static_cast<int>(elementos_.size()); }
    // From 1 to Count; throws ErrorConversionJson outside.
    const JsonValor& Item(int posicion) const;
    void Add(const JsonValor& valor) { elementos_.append(valor); }

private:
    QList<JsonValor> elementos_;
};

struct ResultadoJson {
    JsonValor valor;   // an object or a list; the empty value when the text gave nothing
    QString errores;   // one entry per fault, each ended by CR LF (except "Invalid JSON")
    bool HayResultado() const { return valor.EsObjeto() || valor.EsLista(); }
};

namespace JSON {
ResultadoJson ParseJson(const QString& texto);
}
