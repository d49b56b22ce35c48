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

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// What one parse built, shared by every value read from it: a value is a
// word of 8 bytes, a container's children lie side by side, and texts and
// keys share one buffer. A reply is held in a few times its own size,
// however it is made (many tiny members or elements included).
class JsonDocumento;
class JsonValor;

class JsonObjeto {
public:
    int Count() const;
    bool Exists(const QString& clave) const;
    // The value of a key; the empty value when the key is missing.
    JsonValor Item(const QString& clave) const;
    // The keys in the order read.
    QStringList Keys() const;

private:
    friend class JsonValor;
    // The position of the key's value among the nodes, or -1.
    qsizetype Buscar(const QString& clave) const;
    std::shared_ptr<const JsonDocumento> doc_;
    quint64 nodo_ = 0;
};

class JsonLista {
public:
    int Count() const;
    // From 1 to Count; throws ErrorConversionJson outside.
    JsonValor Item(int posicion) const;

private:
    friend class JsonValor;
    std::shared_ptr<const JsonDocumento> doc_;
    quint64 nodo_ = 0;
};

class JsonValor {
public:
    enum class Tipo { Vacio, Nulo, Logico, Numero, Texto, Objeto, Lista };

    JsonValor() = default;
    // A node of a parse (the reader's own use).
    JsonValor(std::shared_ptr<const JsonDocumento> doc, quint64 nodo);

    Tipo tipo() const;
    bool EsVacio() const { return tipo() == Tipo::Vacio; }
    bool EsNulo() const { return tipo() == Tipo::Nulo; }
    bool EsObjeto() const { return tipo() == Tipo::Objeto; }
    bool EsLista() const { return tipo() == Tipo::Lista; }

    bool logico() const;
    JsonDecimal numero() const;
    QString texto() const;
    // Null pointers when the value is not of that kind; valid while this value lives.
    const JsonObjeto* objeto() const { return EsObjeto() ? &objeto_ : nullptr; }
    const JsonLista* lista() const { return EsLista() ? &lista_ : nullptr; }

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
    std::shared_ptr<const JsonDocumento> doc_;
    quint64 nodo_ = 0;
    JsonObjeto objeto_;
    JsonLista lista_;
};

class ErrorConversionJson : public std::runtime_error {
public:
    explicit ErrorConversionJson(const QString& d) : std::runtime_error(d.toStdString()), descripcion(d) {}
    QString descripcion;
};

struct ResultadoJson {
    JsonValor valor;   // an object or a list; the empty value when the text gave nothing
    QString errores;   // one entry per fault, each ended by CR LF (except "Invalid JSON")
    qint64 pasos = 0;  // the reader's work (characters read, keys compared, nodes moved)
    bool HayResultado() const { return valor.EsObjeto() || valor.EsLista(); }
};

namespace JSON {
ResultadoJson ParseJson(const QString& texto);
}
