#pragma once
// Saving the article of the quick article form: the save of a stored or new
// article (ActualizarDatos) and the creation of a new article under a freshly
// allocated numeric code (AltaArticulos), with the code rows of its category,
// brand and unit, the price-list row, the unit equivalences shared by other
// articles, the picture and the barcode.
//
// Each save is one transaction: code rows, article row, equivalences, price
// row, picture path and barcode commit together or not at all. Any failure
// rolls it back, writes an AUX_ERR row, shows one message and sets
// mErrorValidacion; the operator's input stays on screen as typed. Typed
// amounts are read as money (bad text is a message, nothing is written) and
// every value is bound. The article row and its price row reach the company
// group (replication) after the commit, with or without a picture.
//
// Nothing modal runs while the transaction is open: what the save has to
// tell (a picture that could not be stored, a code taken meanwhile) is
// collected and told after the commit or the rollback. The picture and its
// thumbnails are prepared under temporary names before the transaction and
// moved into place after the commit; a rollback removes them.

#include "errores.h"
#include "formulario_articulo.h"

#include "moneda.h"
#include "sentencia.h"
#include "sentencias_sql.h"

#include <QHash>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

class ConexionDatos;

class GuardadoArticulo {
public:
    GuardadoArticulo(FormularioArticulo& formulario, ConexionDatos& c);

    // Saves the screen as a stored article (mExiste) or a new one (mNuevo).
    void ActualizarDatos();
    // The form's save command: an article named by the typed barcode or, with
    // none, by the description is saved as a change; otherwise it is created.
    void AltaArticulos();

    // The image store (default: the program's, controls/).
    std::shared_ptr<AlmacenImagenes> imagenes;
    // Sends a changed row to the company group (default: ReplicadorGrupo on
    // this connection). Called after the commit only.
    std::function<void(const QString& tabla, int operacion, const QVariantList& claves)> replicar;
    // The family's purchases program: list type "C" and no price row.
    bool programaCompras = false;
    // Called before every statement of a save, with its table; an exception
    // thrown there fails the save like a refused statement.
    std::function<void(const QString& tabla)> antesDeEscribir;

private:
    struct Valores {
        QString articulo;     // A or C, stored form (25)
        QString claseVenta;   // k
        QString claseCosto;   // m (retail mode only)
        QString tipoLista;    // "V" or "C"
        Moneda precio, costo, tasa, margen;
        QString rubro, marca, unidad; // stored form (4)
    };

    bool LeerValores(Valores& v);
    bool LeerImporte(const QString& campo, Moneda& destino);
    void CodigosDePantalla(Valores& v, bool alta);
    void FilasDeCodigos(const Valores& v, bool alta);
    CamposValores CamposArticulo(const Valores& v, bool alta);
    void InsertarArticulo(CamposValores campos, bool alta);
    void PrecioExistente(const Valores& v, const QString& lista);
    void PrecioNuevo(const Valores& v, const QString& lista, bool conMargen);
    void CopiaEquivalencias(const Valores& v);
    std::unique_ptr<ImagenPendiente> PrepararImagen(const QString& clave);
    bool Imagen(const Valores& v, const QString& clave);
    void TrasConfirmar(const QString& clave, bool replicarFila, const QString& articulo);
    void Avisar();
    // The copy of a new article's picture that failed, told under its stored
    // name (the folder alone while no code is stored).
    void NoCopiada(const QString& clave);
    void CodigoBarraAutomatico(const Valores& v);
    QString NombreLista(const QString& lista4, const QString& tipo);
    QString CodigoBalanza(const QString& codigo) const;

    int Ejecutar(const QString& tabla, const Sentencia& s);
    // A failed save, told once nothing is held: the error row, then the
    // handler's answer (Respuesta::Reintentar: the caller runs the whole
    // save again). The save of the screen explains it by its class, naming
    // and focusing the failing statement's field; the creation shows a
    // refused statement's first error (sentencia) or asks Abort, Retry or
    // Ignore under "AltaArticulos".
    int Fallo(const ErrorApp& error, int numero, const QString& rutina, bool sentencia = true);
    int Deshacer(const ErrorApp& error, int numero, const QString& rutina, bool sentencia = true);
    // The field the failing statement writes (its table's), for the message
    // and the focus: the field that holds the refused value, wherever the
    // save had got to.
    QString CampoDelPaso() const;
    void Recordar();
    void Restaurar();
    void Replicar(const QString& articulo);

    FormularioArticulo& f_;
    ConexionDatos& c_;
    QString ultima_;                 // the statement being run, for the error row
    QString ultimaTabla_;            // and its table
    QHash<QString, QString> antes_;  // fields as typed, put back after a failure
    QString borrarImagen_;           // picture key to delete once committed
    std::unique_ptr<ImagenPendiente> imagen_;   // picture to place once committed
    QStringList avisos_;             // told once the transaction is over
    QList<QVariantList> precios_;    // keys of the price rows written, for the group
    QString sinCopiar_;              // a new article's picture that could not be copied
};
