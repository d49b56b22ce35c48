#pragma once
// The look-up service: the one way a form lets the operator pick a row of a
// table or a query. The caller sets CampoDevuelto (and Checks /
// UsaCantidades), calls ConsultaSearch, and reads ValorDevuelto, Valores and
// Cantidades after the modal form has closed. One instance: gConsulta().
//
// The query is built one of three ways: from the table's record in the
// query-mask file, from a given SELECT, or from the table's own columns.
// Table and column names that come from the mask file are checked against
// the database catalogue; the mask's filter is configuration of the data
// folder and goes in as written.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class ConexionDatos;
struct InfoColumna;

// The query one ConsultaSearch builds, before any form is shown.
struct ConsultaArmada {
    QString sql;             // portable text, row limit as LIMIT
    QVariantList valores;    // bound values of the SELECT way
    QString campoBusqueda;   // search column actually used
    bool ordenarPorLwv = true;
    bool faltaConfigurar = false; // "Debe configurar la consulta para esta tabla"
    QString error;           // a mask naming what the database does not have
};

class Lib_ClsCons3 {
public:
    Lib_ClsCons3();

    // Members the callers set and read.
    QString CampoDevuelto;
    QVariant ValorDevuelto;
    std::optional<QStringList> Valores = QStringList();
    std::optional<QStringList> Cantidades;
    QStringList CmpsDevueltos;
    bool Checks = false;
    bool UsaCantidades = false;
    QString MuestraStock;
    QVariant StkNivel1, StkNivel2, StkNivel3, StkNivel4;

    // Set at start-up. gConnString holds the connection text without password.
    QString gConnString;
    QString gRutaMascaraConsultas;
    bool gUsarMascarasConsultas = false;

    // sql: a table or view name, or a whole query (it contains SELECT).
    // CmpsDevueltos: extra columns returned in Valores; emptied afterwards.
    // CampoBusqueda and Where may be rewritten. Parametros: bound values of
    // a given SELECT (its "?" markers).
    void ConsultaSearch(const QString& sql, QStringList* CmpsDevueltos = nullptr, const QString& Clave = QString(),
                        QString* CampoBusqueda = nullptr, QString* Where = nullptr,
                        const QString& SentenciaOpcional = QString(), bool TreeView = false,
                        const QString& ValoresDefault = QString(), const QVariantList& Parametros = {});

    // The query ConsultaSearch would build (steps 1 to 6), for callers and tests.
    ConsultaArmada ArmarConsulta(const QString& sql, const QString& campoBusqueda, QString& where,
                                 const QString& sentenciaOpcional, const QVariantList& parametros = {});

    void GrabaConsultaDefault() {}

    // Option lists of one column (1st character of a CheckOpciones option is
    // its tick flag "1"). Results as described for each.
    QString CheckOpciones(const QString& Titulo, const QStringList& Opc);
    QString MenuOpciones(const QString& Titulo, const QStringList& Opc);
    QString ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo,
                                 const QString& Separador = QString());

    bool CfgUsaConsultaLIKE() const { return usaConsultaLike_; }

    // How the forms are shown modally; tests replace it to drive the form.
    static std::function<void(QDialog&)>& MostrarModal();

private:
    bool usaConsultaLike_ = false;
};

// Whether every column of a mask's list ("a, t.b") is a plain name the
// catalogue has; the first that is not goes to *faltante.
bool ColumnasEnCatalogo(const QList<InfoColumna>& catalogo, const QString& columnas, QString* faltante = nullptr);

// The session's look-up service, created on first use.
Lib_ClsCons3& gConsulta();

// What start-up does for the look-ups: points gConsulta() at the session
// connection text and the mask file of the data folder and creates that file
// with its defaults when missing. A folder that cannot be written is
// reported in the returned text (empty on success) and never stops start-up.
QString PreparaConsultas(ConexionDatos& conexion);
