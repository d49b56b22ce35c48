#pragma once
// Field/value lists and the INSERT/UPDATE builders over them. The interface
// is the family's, but the statements carry "?" placeholders and the values
// are bound, so apostrophes in values are kept instead of stripped.

#include "sentencia.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Recordset;

struct CampoValor {
    QString Campo;       // column name as written in the statement
    QString Valor;       // the value's SQL form, for display and logs
    QVariant dato;       // the value that is bound (null for "Null")
    bool expresion = false; // Valor is an SQL expression of the program's own, not a value
};
using CamposValores = QList<CampoValor>;

// Appends a pair (restart: the list becomes just this pair). Delimiter "'"
// for texts and dates, "@" for numbers. "null" in any case is a real null.
void AgregaCampo(const QString& campo, QString& valor, const QString& delimitador, bool reiniciar,
                 CamposValores& lista);
void AgregaCampo(const QString& campo, QString& valor, const QString& delimitador, bool reiniciar);
// Same, for a literal value.
void AgregaCampo(const QString& campo, const QString& valor, const QString& delimitador, bool reiniciar);
// A text the operator typed (a concept, a comment, a description): bound as
// typed, so a typed "null" is the word, never the null marker above.
void AgregaCampoTecleado(const QString& campo, const QString& texto, bool reiniciar, CamposValores& lista);
void AgregaCampoTecleado(const QString& campo, const QString& texto, bool reiniciar);
// A value that is an SQL expression written by the program itself (never input).
void AgregaCampoExpresion(const QString& campo, const QString& expresion, bool reiniciar);
// Chooses delimiter and form from the column's type in an open recordset.
void AgregaCampoValor(const Recordset& rs, QString& campo, QString& valor, bool reiniciar, CamposValores& lista);
void AgregaCampoValor(const Recordset& rs, QString& campo, QString& valor, bool reiniciar);

// Appends an INSERT (actualizar false) or UPDATE to the statement array and
// leaves an empty element last. The condition of an UPDATE is the program's
// SQL with its own bound values.
void ArmaSentencia(CamposValores& lista, Sentencias& sentencias, const QString& tabla, bool actualizar,
                   QString& condicion, bool conservar, const QVariantList& valoresCondicion = {});
void ArmaSentencia(Sentencias& sentencias, const QString& tabla, bool actualizar, const QString& condicion = QString(),
                   const QVariantList& valoresCondicion = {});
// Appends "(cols) VALUES (?,..)" to a statement whose head the caller wrote.
void ArmaInsert(Sentencia& sentencia, CamposValores& lista, bool vaciar);

// "col op ? OR col op ? ..." with bound values; "1=1" when there is no value.
Sentencia ArmaCondicion(const QString& columna, const QString& operador, const QStringList& valores,
                        const QString& conector, bool incluirNulos, bool omitirVacios);
QString TopSegunMotor(const QString& sql);
bool ContieneApostrofe(const QString& texto);
