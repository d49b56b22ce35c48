#pragma once
// A query result as the callers use it: positioned on its first row,
// BOF/EOF when empty. Forward-only recordsets stream from the driver;
// dynamic ones are read whole and can add, change and delete rows of their
// table (the first table after FROM), by primary key when it has one.

#include "conexiondatos.h"
#include "moneda.h"

#include <QDate>
#include <QSqlQuery>
#include <QStringList>
#include <QVector>

class Recordset {
public:
    Recordset(ConexionDatos& c, const QString& sqlAdaptado, const QVariantList& valores, Cursor cursor);
    // Rows already read (a statement that travelled with others, `sqlAdaptado`):
    // updatable when asked for as Dinamico, as any other.
    Recordset(ConexionDatos& c, QVector<InfoColumna> campos, QVector<QVector<QVariant>> filas,
              const QString& sqlAdaptado = QString(), Cursor pedido = Cursor::Adelante);
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool Fin() const;        // EOF
    bool Inicio() const;     // BOF: only true on an empty recordset here
    bool Vacio() const { return Fin() && filaActual_ < 0; }
    void Siguiente();
    void Primero();          // dynamic recordsets only

    int CantidadCampos() const { return campos_.size(); }
    // Kind, size and key of a column as the catalogue declares them.
    const InfoColumna& Campo(int i) const;
    const InfoColumna* Campo(const QString& nombre) const;
    bool TieneCampo(const QString& nombre) const { return Indice(nombre) >= 0; }

    // Values of the current row, fields found without regard to case.
    QVariant Valor(const QString& campo) const;
    QVariant Valor(int i) const;
    QString Texto(const QString& campo) const;      // Null as ""
    Moneda Importe(const QString& campo) const;
    qint64 Entero(const QString& campo) const;
    QDate Fecha(const QString& campo) const;
    QDateTime FechaHora(const QString& campo) const;
    bool Logico(const QString& campo) const;

    // Updatable form (Dinamico). A change or deletion that finds its row no
    // longer there (another station deleted it or changed its key) throws.
    void AgregarNuevo();
    void Asignar(const QString& campo, const QVariant& valor);
    void Actualizar();
    void Eliminar();
    int CantidadFilas() const { return filas_.size(); } // dynamic only

    QString Tabla() const { return tabla_; }

private:
    int Indice(const QString& nombre) const;
    void ExigirLecturaEntera();

    ConexionDatos& c_;
    Cursor cursor_;
    bool actualizable_ = false;
    int generacion_ = 0;
    bool preparadaAparte_ = false;      // a stream's read prepared for it alone
    QString sqlReutilizable_;            // a read with values: its query goes back to the connection
    std::shared_ptr<QSqlQuery> consulta_;
    QSqlQuery& q_;
    QString tabla_;
    // Names and the driver's kinds; the catalogue's declarations are merged
    // in when first asked for (a read that only takes values never costs
    // the catalogue's statement).
    mutable QVector<InfoColumna> campos_;
    mutable bool catalogoPendiente_ = false;
    void CompletarCatalogo() const;
    QVector<QVector<QVariant>> filas_;   // dynamic
    int filaActual_ = -1;
    bool fin_ = true;
    // Pending edit
    bool editando_ = false, nueva_ = false;
    QVector<QVariant> edicion_;
    QVector<bool> cambiado_;
};

// Type of a value read from a database field.
TipoDato TipoDesdeDeclaracion(const QString& declarado, int* tamano);
// Parses dates as both engines return them.
QDate FechaDeVariant(const QVariant& v);
QDateTime FechaHoraDeVariant(const QVariant& v);
