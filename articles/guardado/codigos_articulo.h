#pragma once
// The code service of the article form (ElCodigo): turns a description into
// the code an article stores, creating the code row when the description is
// new. Kinds: article types, categories and units (four-character codes),
// families (two digits per level of a path), colours and sizes (numbered rows
// of TA_CONFIGURACION) and the one-letter "Sexo" words.
//
// Descriptions compare ignoring letter case. New codes are taken under the
// code lock of their table (BloquearCodigos) inside a transaction that joins
// the caller's, so two operators never create the same code. Called alone,
// a refused insert is told in a box (its first error, once the lock is
// released) and the code still comes back; inside the caller's transaction
// (the article save) it throws ErrorBaseDatos and the save rolls back. An
// exhausted code space throws, never comes back as a code.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class ConexionDatos;

namespace CodigosArticulo {

// Takes the code lock of a table ("V_MA_ARTICULOS", "V_TA_RUBROS" ...) until
// the open transaction ends: a row lock on PostgreSQL; on SQLite the
// transaction already holds the write lock.
void BloquearCodigos(ConexionDatos& c, const QString& tabla);

// The next four-character code: blank-led successors (" 001".." 999") of a
// blank-led code in use, then "1000".."9999", "A001".."Z999", "a001".."z999".
// maximo(L) gives the highest code in use that begins with L (binary text
// order) or a null QVariant. Empty when the whole space is used.
QString NuevoCodigoDesde(const std::function<QVariant(QChar)>& maximo);

// A family code of width ancho under parent padre (empty at a level without
// parent), after the highest code of that width under it (null: none).
// Throws when the parent already has child 99 or the width is full.
QString NuevoCodigoFamiliaDesde(const QString& padre, int ancho, const QVariant& maximo);

// "M", "F", "D", "I" or "U" for a sex or side word (compared ignoring case).
QString LetraSexo(const QString& valor);

// Highest of some texts in binary order (no collation); null when none.
QVariant MaximoTexto(const QStringList& textos);

class ServicioCodigos {
public:
    explicit ServicioCodigos(ConexionDatos& c) : c_(c) {}

    // tabla: "v_ta_tipoarticulo", "v_ta_rubros", "v_ta_Unidad", "v_ta_familias",
    // "Color", "Talle" or "Sexo" (any case). valor loses its apostrophes,
    // double quotes and commas in place (a family path ends as its last
    // element, trimmed). Empty for another kind, a blank colour or size, or a
    // path without a non-blank element.
    QString ElCodigo(const QString& tabla, QString& valor);

private:
    QString Codigo(const QString& tablaEnMinusculas, QString& valor);
    bool Insertar(const QString& sql, const QVariantList& valores);
    QString CodigoPlano(const QString& tabla, const QString& columna, const QString& valor);
    QString CodigoFamilia(QString& valor);
    QString CodigoConfiguracion(const QString& prefijoClave, const QString& valor, bool recortarValor);

    ConexionDatos& c_;
    bool suelto_ = true;     // called outside any transaction
    QStringList rechazos_;   // refused inserts, told when the call ends
};

} // namespace CodigosArticulo
