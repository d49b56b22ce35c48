#pragma once
// Search-as-you-type popup over a code field: a small list that follows the
// typed text and reports the chosen code. It knows the queries of the
// tables code fields are tagged with (BusquedaDisponible tells which); a
// field tagged "FECHA" gets a calendar. Typed text is always bound.

#include <QFrame>
#include <QString>
#include <QVariantList>

class QCalendarWidget;
class QStackedWidget;
class QTreeWidget;

class BuscadorCodigos : public QFrame {
    Q_OBJECT
public:
    explicit BuscadorCodigos(QWidget* parent = nullptr);

    // Members the field's form and the hook use.
    bool BusquedaDisponible(const QString& tag) const;
    QString Buscar;                 // text to search for
    void Busqueda();                // runs the search with Buscar
    QString Tabla;                  // table searched; the hook fills it while empty
    QString CodigoAnt;              // the field's text when the popup opened
    QString CodigoNoConfirmado;
    int SelStartInicial = 0;
    QString CadenaConexion;         // handed by the form; the session connection is used

    // The query of a tag for a text; empty sql when the tag is unknown.
    struct Consulta {
        QString sql;
        QVariantList valores;
    };
    static Consulta ConsultaDe(const QString& tag, const QString& texto);

    QTreeWidget* Lista() const { return lista_; }
    // Picks the current row (or date) and reports it.
    void Elegir();

signals:
    void CodigoElegido(const QString& codigo);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QStackedWidget* paginas_ = nullptr;
    QTreeWidget* lista_ = nullptr;
    QCalendarWidget* calendario_ = nullptr;
};
