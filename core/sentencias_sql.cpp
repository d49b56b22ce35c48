/*
 * Builds INSERT and UPDATE statements, and simple conditions, from a list of column and value
 * pairs. The adding functions append pairs, often to the list shared through the session, each
 * with a literal text and, unless it is an expression, the value to bind. The assembling functions
 * then write "?" for each bound value and carry the values in the same order. The first pair of a
 * statement should be added with reiniciar true, since leftovers in the list would otherwise join
 * it.
 */
#include "sentencias_sql.h"

#include "conexiondatos.h"
#include "moneda.h"
#include "recordset.h"
#include "sesion.h"
#include "util_general.h"
#include "utilidades.h"

#include <QRegularExpression>

namespace {

// "12" binds as the integer 12; "12.5" fails the integer reading and binds as the SQL text Moneda
// gives, read with Redondeo::Nunca.
QVariant NumeroParaEnlazar(const QString& texto) {
    const QString t = texto.trimmed();
    bool ok = false;
    const qlonglong entero = t.toLongLong(&ok);
    if (ok) return entero;
    try {
        return Moneda::DesdeTexto(t, Redondeo::Nunca).TextoSql();
    } catch (const std::exception&) {
        return t; // not a number: bound as text, never written into the statement
    }
}

} // namespace

void AgregaCampo(const QString& campo, QString& valor, const QString& delimitador, bool reiniciar,
                 CamposValores& lista) {
    if (reiniciar) lista.clear();
    CampoValor par;
    par.Campo = campo;
    // Any casing of the exact word becomes a database null, whatever the delimiter.
    if (valor.toUpper() == "NULL") { // as typed: " null " is a text
        par.Valor = "Null";
        par.dato = QVariant();
    } else {
        par.Valor = ConexionDatos::Entrecomillar(valor, delimitador);
        par.dato = delimitador == "@" ? NumeroParaEnlazar(valor) : QVariant(valor);
    }
    lista.append(par);
}

void AgregaCampo(const QString& campo, QString& valor, const QString& delimitador, bool reiniciar) {
    AgregaCampo(campo, valor, delimitador, reiniciar, gSesion().camposValores);
}

// The copy gives the list overload the modifiable string it asks for, so constants can be passed.
void AgregaCampo(const QString& campo, const QString& valor, const QString& delimitador, bool reiniciar) {
    QString copia = valor;
    AgregaCampo(campo, copia, delimitador, reiniciar, gSesion().camposValores);
}

// Skips the NULL test of AgregaCampo: an operator who types "null" gets that word stored as text.
void AgregaCampoTecleado(const QString& campo, const QString& texto, bool reiniciar, CamposValores& lista) {
    if (reiniciar) lista.clear();
    lista.append(CampoValor{campo, ConexionDatos::Entrecomillar(texto, "'"), QVariant(texto), false});
}

void AgregaCampoTecleado(const QString& campo, const QString& texto, bool reiniciar) {
    AgregaCampoTecleado(campo, texto, reiniciar, gSesion().camposValores);
}

// The expression enters the statement verbatim with no value beside it, so a "?" inside it would
// shift the values of later columns.
void AgregaCampoExpresion(const QString& campo, const QString& expresion, bool reiniciar) {
    auto& lista = gSesion().camposValores;
    if (reiniciar) lista.clear();
    CampoValor par;
    par.Campo = campo;
    par.Valor = expresion;
    par.expresion = true;
    lista.append(par);
}

// The recordset serves only to look up the column's type, which decides how the text is converted.
// The brackets are removed from the caller's own string, and an unknown column throws before the
// list is touched.
void AgregaCampoValor(const Recordset& rs, QString& campo, QString& valor, bool reiniciar, CamposValores& lista) {
    campo.remove('[').remove(']');
    const InfoColumna* info = rs.Campo(campo);
    if (!info)
        throw ErrorBaseDatos(ErrorApp{ErrorNativo::Otro, "El campo " + campo + " no existe en el recordset", "AgregaCampoValor"});
    QString nulo = "Null";
    switch (info->tipo) {
    // Blank text is stored as null. Declared sizes 0 to 29 go through FormatoCodigo with that
    // size; longer or negative ones are just trimmed.
    case TipoDato::Texto:
        if (valor.trimmed().isEmpty()) {
            AgregaCampo(campo, nulo, "'", reiniciar, lista);
        } else if (info->tamano >= 0 && info->tamano < 30) {
            QString v = Utilidades::FormatoCodigo(valor, info->tamano);
            AgregaCampo(campo, v, "'", reiniciar, lista);
        } else {
            QString v = valor.trimmed();
            AgregaCampo(campo, v, "'", reiniciar, lista);
        }
        return;
    case TipoDato::Numerico:
    case TipoDato::Decimal:
        AgregaCampo(campo, valor, "@", reiniciar, lista);
        return;
    case TipoDato::Logico: {
        const bool v = ValorLogico(valor, true);
        if (reiniciar) lista.clear();
        lista.append(CampoValor{campo, v ? "'1'" : "'0'", QVariant(v), false});
        return;
    }
    // A date that cannot be read becomes null instead of raising an error. A time of exactly 00:00
    // binds as a date alone, any other as date and time.
    case TipoDato::Fecha: {
        const QDateTime fh = FechaHoraDeVariant(valor);
        if (!fh.isValid()) {
            AgregaCampo(campo, nulo, "'", reiniciar, lista);
        } else {
            if (reiniciar) lista.clear();
            const bool soloFecha = fh.time() == QTime(0, 0);
            lista.append(CampoValor{campo, ConexionDatos::Entrecomillar(valor, "'"),
                                    soloFecha ? QVariant(fh.date()) : QVariant(fh), false});
        }
        return;
    }
    default:
        AgregaCampo(campo, valor, "'", reiniciar, lista);
    }
}

void AgregaCampoValor(const Recordset& rs, QString& campo, QString& valor, bool reiniciar) {
    AgregaCampoValor(rs, campo, valor, reiniciar, gSesion().camposValores);
}

// Expressions take a place among the marks but add no value: pairs A=5, B=X as expression, C=7
// give "A,B,C", "?,X,?" and the values 5, 7. Values are appended to whatever valores already
// holds.
static void PartesInsert(const CamposValores& lista, QString& columnas, QString& marcas, QVariantList& valores) {
    QStringList c, m;
    // An empty pair (a statement begun without a restart) stays, and the
    // statement fails as written.
    for (const CampoValor& par : lista) {
        c << par.Campo;
        if (par.expresion) {
            m << par.Valor;
        } else {
            m << "?";
            valores << par.dato;
        }
    }
    columnas = c.join(",");
    marcas = m.join(",");
}

void ArmaSentencia(CamposValores& lista, Sentencias& sentencias, const QString& tabla, bool actualizar,
                   QString& condicion, bool conservar, const QVariantList& valoresCondicion) {
    Sentencia s;
    if (!actualizar) {
        QString columnas, marcas;
        PartesInsert(lista, columnas, marcas, s.valores);
        s.sql = "INSERT INTO " + tabla + " (" + columnas + ") VALUES (" + marcas + ")";
    } else {
        QStringList asignaciones;
        for (const CampoValor& par : lista) {
            if (par.expresion) {
                asignaciones << par.Campo + " = " + par.Valor;
            } else {
                asignaciones << par.Campo + " = ?";
                s.valores << par.dato;
            }
        }
        // The completed condition goes back to the caller, so reusing it adds no second WHERE. An
        // empty one leaves a bare WHERE, which SQL rejects, instead of updating the whole table.
        if (!condicion.contains("WHERE", Qt::CaseInsensitive))
            condicion = " WHERE " + condicion;
        s.sql = "UPDATE " + tabla + " SET " + asignaciones.join(",") + " " + condicion;
        // The condition's values must follow those of SET, as its placeholders come later in the
        // text.
        s.valores += valoresCondicion;
    }
    sentencias.append(s);
    // Keeps the blank element last, as the builders of Sentencias must.
    sentencias.append(Sentencia());
    // Leaves one empty pair, not an empty list, so the next statement has to begin with a restart.
    if (!conservar) lista = CamposValores{CampoValor{}};
}

void ArmaSentencia(Sentencias& sentencias, const QString& tabla, bool actualizar, const QString& condicion,
                   const QVariantList& valoresCondicion) {
    QString c = condicion;
    ArmaSentencia(gSesion().camposValores, sentencias, tabla, actualizar, c, false, valoresCondicion);
}

// Completes a statement whose text already holds the INSERT INTO and table name. Unlike
// ArmaSentencia, emptying here leaves no pair behind.
void ArmaInsert(Sentencia& sentencia, CamposValores& lista, bool vaciar) {
    QString columnas, marcas;
    PartesInsert(lista, columnas, marcas, sentencia.valores);
    sentencia.sql += "(" + columnas + ") VALUES (" + marcas + ")";
    if (vaciar) lista.clear();
}

// Operator and connector are joined without added spaces, and no parentheses are written, so the
// caller supplies both. With "COD", "=", values 1, blank, 3, connector " OR " and both flags set,
// the result is "COD=? OR COD=? OR COD is null " with 1 and 3. The first value is kept even when
// blank. Without values or with an invalid column name, "1=1" filters nothing.
Sentencia ArmaCondicion(const QString& columna, const QString& operador, const QStringList& valores,
                        const QString& conector, bool incluirNulos, bool omitirVacios) {
    if (valores.isEmpty() || !ConexionDatos::NombreValido(columna.trimmed())) return Sentencia("1=1");
    Sentencia s(columna + operador + "?", {valores[0]});
    for (int i = 1; i < valores.size(); ++i) {
        if (omitirVacios && valores[i].trimmed().isEmpty()) continue;
        s.sql += conector + columna + operador + "?";
        s.valores << valores[i];
    }
    if (incluirNulos) s.sql += conector + columna + " is null ";
    return s;
}

QString TopSegunMotor(const QString& sql) {
    // Neither engine is Oracle: the text goes unchanged (TOP itself is adapted
    // by the connection layer).
    return sql;
}

bool ContieneApostrofe(const QString& texto) { return texto.contains('\''); }
