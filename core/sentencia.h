#pragma once
// One SQL statement with its bound values. Values never enter the text:
// the text carries "?" placeholders and the values travel beside it.

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct Sentencia {
    QString sql;
    QVariantList valores;

    Sentencia() = default;
    Sentencia(QString texto, QVariantList v = {}) : sql(std::move(texto)), valores(std::move(v)) {}
    bool Vacia() const { return sql.trimmed().isEmpty(); }
    // The text with its values written in as they are bound (a text
    // without its trailing blanks), for logs and error rows: run again, it
    // does what the statement did.
    QString TextoParaRegistro() const;
};

// A statement array: callers create it with one empty element, and the
// builders keep an empty element last. Consumers skip blank elements.
using Sentencias = QList<Sentencia>;
inline Sentencias NuevasSentencias() { return Sentencias{Sentencia()}; }

// A value written as an SQL literal, for display and logs only.
QString LiteralParaRegistro(const QVariant& v);
