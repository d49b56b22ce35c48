#pragma once
// The one connection layer over Qt SQL. SQLite is the embedded default,
// PostgreSQL the shared server. How a session chooses the engine:
//   Servidor empty, "sqlite" or "(local)"  -> SQLite file BaseDatos (".db" added
//       when it has no extension; relative names live in the data folder);
//   anything else                          -> PostgreSQL at host[:port], database
//       BaseDatos, login Usuario/Clave.
// Dialect differences live in AdaptarSQL and the Sql* helpers, nowhere else.
// Every text value bound is right-trimmed (trailing blanks never count).

#include "errores.h"
#include "espera_detenida.h"
#include "sentencia.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QPair>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class Recordset;
class QSqlQuery;
class QSqlError;

enum class Motor { SQLite, PostgreSQL };

// One row of the SQL error table AUX_ERR, as its writer (GrabaErrorAux)
// fills it: its values only. The connection knows the table and its columns;
// a row kept on disk holds these values, never a statement.
struct FilaAuxErr {
    QString proceso;
    QDateTime fecha;
    int error = 0;
    QString descripcion;
    QString sql;
    QString pc;
    QString usuario;
    // Its own identity (IdFila), the same in its file and in the table:
    // given when it is kept (AplazarFila). Empty in a file of the earlier
    // layout, which is then known by its values.
    QString identidad;
    // The row as it goes in, for the log (no identity: the table's columns
    // are the connection's to know).
    Sentencia Insertar() const;
};

// Kinds of columns, as the builders tell them apart.
enum class TipoDato { Texto, Numerico, Logico, Decimal, Fecha, Otro };

struct InfoColumna {
    QString nombre;
    TipoDato tipo = TipoDato::Otro;
    int tamano = -1; // defined size of text columns, -1 when unknown
    bool clave = false;
};

// Forward-only read-only, or updatable. Flujo streams from the engine on both
// (PostgreSQL too, one row at a time): nothing else may run on the connection
// until it is read to the end; for long reads that must not be held whole.
enum class Cursor { Adelante, Dinamico, Flujo };

class ConexionDatos {
public:
    // Schema version from which an administration file (SQLite) carries its
    // own version table; older ones are known by the company database's.
    static constexpr int kVersionMarcaAdmin = 110;

    ConexionDatos();
    ~ConexionDatos();
    ConexionDatos(const ConexionDatos&) = delete;
    ConexionDatos& operator=(const ConexionDatos&) = delete;

    // Set before Conectar; read back unchanged.
    QString Servidor, BaseDatos, Usuario, Clave;
    QString Proveedor;
    bool Administrador = false;

    // Opens; a failure raises nothing and shows only in Conectado().
    bool Conectar(const QString& cadena = QString());
    void Desconectar();
    // Opened and not closed since: a link the server lost and that could not
    // be opened again yet counts, since the next command (a read too) opens it.
    bool Conectado() const;
    QString ProveedorActivo() const;
    // Connection text without the password.
    QString CadenaConexion() const;
    Motor motor() const { return motor_; }
    QString UltimoErrorConexion() const { return errorConexion_; }

    // Statements this connection has sent (what some work costs is the
    // difference): on PostgreSQL each is a round trip, and the driver's
    // PREPARE and DEALLOCATE count as the statements they are. Each opening
    // of the PostgreSQL link counts the sends it took, as its socket counts
    // them: the protocol's set-up and the driver's own statements. Not
    // counted: the driver's one look-up of a result column's table name,
    // once per table and connection.
    qint64 SentenciasEnviadas() const { return sentencias_; }
    // Links this process tried to open, on every connection: a start-up
    // tells by it which connections it tried before its window painted.
    static int EnlacesIntentados();
    // Called by whoever runs a statement on Base() directly.
    void ContarSentencias(int n = 1) { sentencias_ += n; }
    // Round trips those statements took: statements that travelled together
    // (Encolar) count once.
    qint64 ViajesAlServidor() const { return sentencias_ - juntas_; }
    // What a prepared statement costs the server when its query is dropped
    // (PostgreSQL: a DEALLOCATE; SQLite: nothing).
    int CosteLiberar() const { return motor_ == Motor::PostgreSQL ? 1 : 0; }

    // How long a save waits for another station's lock before it is
    // reported not saved. SQLite: a transaction's start waits, with the
    // banner and its Cancel on the program's own thread. PostgreSQL: inside
    // an EsperaUnica a lock is waited for only kEsperaBloqueoServidorMs at a
    // time (the session's lock_timeout), and the unit of work that met it
    // waits with the banner, rolled back, and runs again
    // (ReintentarSiOcupada).
    static constexpr int kEsperaOcupadaSegundos = 120;
    static constexpr int kEsperaBloqueoServidorMs = 300;
    void FijarEsperaOcupada(int milisegundos) { esperaMaximaMs_ = milisegundos; }
    // Rows for the record (an AUX_ERR row of a write that failed) are
    // written only where the database is free: never inside a transaction
    // (its rollback would take them along), never waiting for another
    // station. AplazarFila keeps the row on disk first and, outside a
    // command (EsperaUnica), tries it at once; inside one, the rows of what
    // the command could not do all reach the disk before any is tried, and
    // the command's end writes them, in the order they were made. One that
    // cannot be written then (another station's lock, a stopped wait, a lost
    // link) waits, and is written by the next thing that reaches a free
    // database: an outermost EsperaUnica as it starts or ends, a transaction
    // that committed, a window's close. When the connection closes, a last
    // try, and what still cannot be written goes to the error log, one line
    // each. Each row ends written once or logged once: a try whose link was
    // lost may have written it, and the next asks the table for it before
    // writing it again.
    void AplazarFila(const FilaAuxErr& fila);
    // Writes them, each on its own and without waiting; those that still fail stay.
    void EscribirFilasAplazadas();
    bool HayFilasAplazadas() const { return !filasAplazadas_.isEmpty(); }
    // Inside an EsperaUnica, either engine: runs `unidad` (a whole
    // transaction, rolled back by its own guard when it throws) until it does
    // not fail for another station's lock; between tries, no lock held, the
    // wait shows in the banner with its Cancel, and the bound or Cancel end
    // it as not saved (ErrorNativo::Bloqueo, ErrorEsperaDetenida: the
    // program's words alone). Elsewhere it runs `unidad` once.
    void ReintentarSiOcupada(const std::function<void()>& unidad);
    // The EsperaUnica in force ran out its bound or was cancelled: the
    // command it belongs to stops, and nothing more of it runs.
    bool EsperaDetenida() const { return esperaUnica_ && esperaAgotada_; }
    // How it was stopped (Ninguno while it was not), and the error that
    // stopped it: whoever did not run after it names what was not done
    // with its reason (TextoEsperaDetenida).
    FinEspera EsperaDetenidaPor() const { return EsperaDetenida() ? FinDeEspera(errorQueDetuvo_) : FinEspera::Ninguno; }
    const ErrorApp& ErrorQueDetuvo() const { return errorQueDetuvo_; }
    // A stop is told to the operator once (AvisaEsperaDetenida): whoever
    // told it marks it, and every later step the stop fails says nothing.
    bool DetencionDicha() const { return EsperaDetenida() && detencionDicha_; }
    void MarcarDetencionDicha() { detencionDicha_ = EsperaDetenida(); }
    // Inside an EsperaUnica on PostgreSQL, the first statement of a
    // transaction that bounds its own lock wait ("SET LOCAL lock_timeout"):
    // for a unit run while the session's own bound is not set (the start-up,
    // which opens the link inside its EsperaUnica). Empty elsewhere.
    QString SqlTopeDeEspera() const;

    // Command time-out in seconds (0: none).
    int TiempoEspera() const { return tiempoEspera_; }
    void FijarTiempoEspera(int segundos);

    // While set, a statement that takes long lets `latido` run about every
    // kLatidoMs (the banner of a schema upgrade repaints and tells the time
    // gone): on SQLite from the engine's progress handler; on PostgreSQL a
    // statement without values is sent and its answer awaited on the link's
    // socket. `latido` must not use this connection. Empty: none.
    static constexpr int kLatidoMs = 250;
    void FijarLatido(std::function<void()> latido, int cadaMs = kLatidoMs);

    // Queries. Errors throw ErrorBaseDatos and stay in the error list.
    std::unique_ptr<Recordset> AbrirRecordset(const QString& sql, const QVariantList& valores = {},
                                              Cursor cursor = Cursor::Adelante);
    // While raised (LecturasDeUnViaje), a forward-only read with values on
    // PostgreSQL outside a transaction is prepared and run in one round trip
    // instead of the driver's two (its PREPARE, then its EXECUTE): for the
    // start-up's reads, each made once.
    void LeerEnUnViaje(bool si) { lecturasDeUnViaje_ += si ? 1 : -1; }
    void CerrarRecordset(std::unique_ptr<Recordset>& rs);
    // One statement, or a script of several separated by ";" at line ends.
    // "BEGIN TRANSACTION", "COMMIT TRANSACTION", "ROLLBACK TRANSACTION" map to
    // real driver transactions. Returns the rows affected by the last statement.
    int Ejecutar(const QString& sql, const QVariantList& valores = {});
    int Ejecutar(const Sentencia& s) { return Ejecutar(s.sql, s.valores); }
    // One statement as it stands, never split at its ";" (a trigger's or a
    // function's body), not adapted, without values.
    void EjecutarEntero(const QString& sql);
    // First column of the first row, or an invalid QVariant.
    QVariant Escalar(const QString& sql, const QVariantList& valores = {});
    // A statement of the open transaction whose only outcome that matters is
    // that it succeeds (a lock, a write). On PostgreSQL it waits and travels
    // with the next statement this connection sends, in the same round trip,
    // and runs before it; its error is thrown by that statement's call. On
    // SQLite, or outside a transaction, it runs at once.
    void Encolar(const Sentencia& s);
    // A read between two statements that set and restore what it needs of
    // the session: on PostgreSQL, outside a transaction, the three go in one
    // round trip as one unit (a failed read undoes `antes`); elsewhere one by one.
    // There the trip is one implicit transaction: `antes` may set what the read
    // needs locally (set_config(..., true)) and leave `despues` empty.
    std::unique_ptr<Recordset> AbrirRecordsetEntre(const Sentencia& antes, const QString& sql,
                                                   const QVariantList& valores, const Sentencia& despues);

    bool BuscarRegistro(const QString& tabla, const QString& valorClave, const QString& campoClave,
                        std::unique_ptr<Recordset>* rs = nullptr, const QString& condicion = QString(),
                        const QVariantList& valoresCondicion = {}, Cursor cursor = Cursor::Adelante);
    // Throws unless the table (or view) has that column (brackets or quotes allowed).
    void ExigirColumna(const QString& tabla, const QString& columna);
    QVariant BuscarValor(const QString& tabla, const QString& valorClave, const QString& campoBuscado,
                         const QString& campoClave, const QString& condicion = QString(),
                         const QVariantList& valoresCondicion = {});

    // "'": the value as an SQL text literal (apostrophes doubled); "@": bare.
    // Only for display and logs; statements bind their values.
    static QString Entrecomillar(const QString& valor, const QString& delimitador);

    static bool EsTipoTexto(TipoDato t) { return t == TipoDato::Texto; }
    static bool EsTipoNumerico(TipoDato t) { return t == TipoDato::Numerico; }
    static bool EsTipoLogico(TipoDato t) { return t == TipoDato::Logico; }
    static bool EsTipoDecimal(TipoDato t) { return t == TipoDato::Decimal; }
    static bool EsTipoFecha(TipoDato t) { return t == TipoDato::Fecha; }

    // Dialect rewrite of SQL text: "@Admin_X" -> admin.X (the company's X when
    // the administration database has none), getdate(), ISNULL, with(nolock),
    // [bracket names] -> upper-case quoted names, SELECT TOP n.
    QString AdaptarSQL(const QString& sql) const;

    // Error box of the connection; 4 retry, 5 ignore, other: leave.
    int MostrarError(const ErrorApp& error, const QString& rutina = QString());

    // The error list callers read after a batch.
    const QList<ErrorApp>& Errores() const { return errores_; }
    void LimpiarErrores() { errores_.clear(); fallidaEnCola_ = Sentencia(); }

    // Transactions (nesting joins the outer one). On SQLite the transaction
    // takes the write lock at once, so numbers read inside it are safe.
    // juntoALaPrimera: on PostgreSQL the BEGIN travels with the transaction's
    // first statement instead of making a round trip of its own.
    void IniciarTransaccion(bool juntoALaPrimera = false);
    // Throws when the commit fails; with a lost link (ErrorNativo::Conexion)
    // the COMMIT may still have been done: the caller asks the database.
    void ConfirmarTransaccion();
    // The link was lost once the COMMIT had gone to the server, whichever
    // statement of its trip the driver pinned the failure on: the unit of
    // work may have been done, and only the database, asked once the link is
    // back, can tell. Set by the failed commit, cleared when the next
    // transaction starts.
    bool ConfirmacionIncierta() const { return confirmacionIncierta_; }
    // A write whose outcome could not be learnt (DesenlaceDeLaEscritura
    // answered Incierto): what any window shows may no longer be what the
    // database holds, so every write of the session is refused (with
    // TextoSinDesenlace) until the route is read again and the reader calls
    // OlvidarSinDesenlace. One state for every window, kept across
    // reconnections; set by the outcome check alone.
    bool SinDesenlace() const { return sinDesenlace_; }
    void MarcarSinDesenlace() { sinDesenlace_ = true; ++marcasSinDesenlace_; }
    void OlvidarSinDesenlace() { sinDesenlace_ = false; }
    // How many times it was set: a reader clears it only when no write of
    // its own was left unknown meanwhile.
    int MarcasSinDesenlace() const { return marcasSinDesenlace_; }
    static QString TextoSinDesenlace();
    void DeshacerTransaccion();
    bool EnTransaccion() const { return nivelTransaccion_ > 0; }
    // The last unit of work as it was sent: its BEGIN, then every statement
    // run inside it, in order, the one that failed or was stopped last. Kept
    // after the unit ends, until the next one begins: the error row of a
    // write that did not go through carries it (TextoUnidad).
    const Sentencias& SentenciasDeLaUnidad() const { return unidad_; }

    // Dialect helpers.
    QString SqlAhora() const;              // current timestamp, whole seconds
    QString SqlHoy() const;                // current date
    QString SqlBloqueo() const;            // " FOR UPDATE" where rows can be locked
    QString SqlTextoSinMayusculas(const QString& expr) const; // for case-insensitive compares
    // `expr` equal to `valor` ignoring the case of every letter. On SQLite an
    // index of `expr COLLATE NOCASE` serves it: it is asked for the spellings
    // that can match (a range of their beginnings when they are too many),
    // and UPPER decides.
    Sentencia SqlIgualSinMayusculas(const QString& expr, const QString& valor) const;
    QString SqlSumarDias(const QString& fecha, const QString& dias) const;
    QString SqlAFecha(const QString& expr) const; // date part of a timestamp
    // SUM(expr) of an aggregate, except that on SQLite (whose SUM counts a
    // text as 0) a text or blob value gives instead the mark "columna|value"
    // of the first one, as the balance views mark what they cannot read
    // (MarcaIlegible). PostgreSQL's numeric columns hold no text.
    QString SqlSumaLegible(const QString& expr, const QString& columna) const;
    // The table as the FROM item of a look-up by its whole primary key. On
    // SQLite the look-up is pinned to the key's index: a table analysed while
    // it held one row is otherwise scanned for every such look-up, and
    // SQLite's optimize never analyses it again.
    QString SqlPorClave(const QString& tabla);

    // Catalogue.
    bool ExisteTabla(const QString& nombre);
    QList<InfoColumna> Columnas(const QString& tabla);
    static bool NombreValido(const QString& identificador);

    // Stored procedures of the shared database are C++ functions here;
    // callers ask for them "when they exist".
    using Procedimiento = std::function<void(ConexionDatos&, const QVariantList&)>;
    void RegistrarProcedimiento(const QString& nombre, Procedimiento p);
    bool ExisteProcedimiento(const QString& nombre) const;
    void EjecutarProcedimiento(const QString& nombre, const QVariantList& argumentos = {});

    // Whoever runs a statement on it directly: what waits in the queue goes first.
    QSqlDatabase& Base() {
        if (!pendientes_.isEmpty()) EnviarPendientes();
        return db_;
    }
    // Where a long streamed read (Cursor::Flujo) goes while this connection
    // keeps working: on PostgreSQL a companion connection with the same
    // settings, opened on first use and kept until this one disconnects (a
    // stream there blocks its connection); on SQLite, or when the companion
    // cannot open, this one.
    // A connection with this one's login and settings, not yet connected; it
    // holds no driver connection until `Conectar`, so any thread may connect it.
    std::unique_ptr<ConexionDatos> Gemela() const;
    ConexionDatos& ConexionLectura();

    // Prepared reads kept for reuse by recordsets, one holder at a time: a
    // recordset takes one (prepared now, or left by an earlier recordset of
    // the same text) and gives it back when it closes. A server then parses
    // each read once per connection instead of once per recordset.
    std::shared_ptr<QSqlQuery> TomarConsulta(const QString& sqlAdaptado, int* generacion);
    void DevolverConsulta(const QString& sqlAdaptado, std::shared_ptr<QSqlQuery> q, int generacion);
    // Drops a prepared read no longer wanted. Inside a PostgreSQL
    // transaction it is kept until the transaction ends: a failure there
    // aborts the transaction, and the driver's DEALLOCATE would then fail
    // and print "Unable to free statement" on stderr.
    void SoltarConsulta(std::shared_ptr<QSqlQuery> q);
    // Prepares (cached) and runs one statement; the query stays active for reading.
    QSqlQuery& Preparada(const QString& sqlAdaptado, const QVariantList& valores);
    // Converts a value for binding (trim, dates for SQLite, money as text).
    QVariant ValorParaEnlazar(const QVariant& v) const;
    ErrorApp RegistrarError(const QSqlError& e, const QString& sql);
    // The statement that failed when a queued one did (its error was thrown
    // by a later call); empty otherwise. Cleared by the next round trip.
    const Sentencia& FallidaEnCola() const { return fallidaEnCola_; }

private:
    int EjecutarUnaVez(const QString& sql, const QVariantList& valores);
    // Runs a command; when it fails because the server link was lost, opens
    // the link again once with the same login and, when nothing of the
    // command was done and no transaction was open, runs it again. A lost
    // open transaction is reported as not saved.
    template <typename F>
    auto ConReconexion(F&& paso) -> decltype(paso());
    bool SigueViva();
    // SQLite: runs `paso` until it does not fail for another station's lock,
    // showing the wait in the banner; the bound or Cancel end it as not
    // saved. `repetible` says whether a failed try may run again.
    void EsperarOtraEstacion(const std::function<void()>& paso, const std::function<bool()>& repetible = {});
    // The wait itself, whatever the engine.
    void EsperarBloqueo(const std::function<void()>& paso, const std::function<bool()>& repetible);
    // The engine's busy handler: sleeps a little and says whether to try again.
    static int EsperaOcupada(void* conexion, int veces);
    void InstalarEsperaOcupada();
    // SQLite: UPPER and LOWER that change every letter, not A-Z alone.
    bool InstalarMayusculas();
    std::function<void()> latido_;
    int latidoMs_ = kLatidoMs;
    QElapsedTimer ultimoLatido_;
    // Runs the beat when its time has come.
    void Latir();
    static int LatidoSQLite(void* conexion);
    // PostgreSQL, a beat set: one statement sent without blocking; its rows affected.
    int EjecutarConLatido(const QString& sql);
    int esperaMaximaMs_ = kEsperaOcupadaSegundos * 1000;
    // One bound for every wait of a save (EsperaUnica): what was waited so
    // far, and whether the bound ran out or the wait was cancelled.
    friend class EsperaUnica;
    friend class EsperaBreve;
    bool esperaUnica_ = false;
    qint64 esperadoMs_ = 0;
    bool esperaAgotada_ = false;
    bool detencionDicha_ = false;
    struct FilaAplazada {
        FilaAuxErr fila;
        bool quizaEscrita = false; // a try lost its link: the row may be there
        bool rechazoAnotado = false; // the database refused it: said once in the log
        // Its copy on disk, locked (flock) by this process while it waits.
        QString archivo;
        int fd = -1;
    };
    QList<FilaAplazada> filasAplazadas_;
    // A row waiting for a free database is kept on disk too, in a folder
    // of the data folder that only the user can reach, until it is written
    // or logged: a process killed meanwhile loses none. A later connection
    // to the same database takes the rows no living process holds
    // (AdoptarFilasDelDisco) and writes them, asking first whether each is
    // already there.
    void GuardarFilaEnDisco(FilaAplazada& f) const;
    static void BorrarFilaDelDisco(const FilaAplazada& f);
    void AdoptarFilasDelDisco();
    QString IdentidadBase() const;
    // One kept row into AUX_ERR (cut to its columns), unless it is there
    // already; true once it is in the table.
    bool EscribirFilaAplazada(FilaAplazada& f, const QList<InfoColumna>& columnas);
    bool reconectando_ = false;
    bool escribiendoFilas_ = false;
    ErrorApp errorQueDetuvo_;
    // The outermost EsperaUnica set the session's lock_timeout (PostgreSQL):
    // a link opened again gets it, and its end resets it.
    bool topeDeSesion_ = false;
    bool esperaPorTramos_ = false; // the caller shows the wait: the engine hands back often
    bool sinEspera_ = false;       // a try that must not wait (the deferred rows)
    QElapsedTimer esperaOcupada_;
    // PostgreSQL: the driver's link is known to be broken.
    bool EnlaceCaido() const;
    // The driver's link is open now (Conectado also counts a lost one that
    // the next command opens again).
    bool EnlaceAbierto() const { return conectado_ && db_.isOpen(); }
    bool Reconectar();
    QString TextoSinEnlace() const;
    void AbrirSQLite();
    void AbrirPostgreSQL();
    void EjecutarTexto(const QString& sql);
    // Queued statements waiting for the next round trip (PostgreSQL, inside a
    // transaction; text already adapted), the BEGIN among them when it waits.
    QList<Sentencia> pendientes_;
    int lecturasDeUnViaje_ = 0;
    bool beginPendiente_ = false;
    qint64 juntas_ = 0;
    Sentencia fallidaEnCola_;
    // Statements the pipeline has prepared on the server, by adapted text:
    // each is parsed and planned once per connection, as the driver's are.
    QHash<QString, QByteArray> preparadasEnTanda_;
    qint64 preparadasCreadas_ = 0;
    // Sends the queue alone.
    void EnviarPendientes();
    // Sends the queue and `ultima` in one round trip (libpq's pipeline: each
    // statement starts when the one before it has ended, so a read placed
    // after a lock reads what was committed before the lock was granted).
    // The last statement's rows come back in *filas; returns its rows affected.
    struct FilasLeidas {
        QVector<InfoColumna> campos;
        QVector<QVector<QVariant>> filas;
    };
    int EnviarEnUnViaje(const Sentencia& ultima, FilasLeidas* filas);
    // The trip itself: statement `leida` gives the rows and the count; with
    // the BEGIN aboard, a lost link puts the trip back in the queue.
    int EnviarTanda(const QList<Sentencia>& tanda, int leida, FilasLeidas* filas, bool llevaBegin);
    bool EnAdministracion(const QString& tabla) const;
    // Schema (empty: the company's own) and table a name stands for.
    QPair<QString, QString> EsquemaYTabla(const QString& nombre) const;
    static bool EsPalabraTransaccion(const QString& sql, QString* accion);

    QSqlDatabase db_;
    QString nombreConexion_;
    Motor motor_ = Motor::SQLite;
    bool conectado_ = false;
    QString errorConexion_;
    int tiempoEspera_ = 30;
    // The statement time-out the PostgreSQL link has now (-1: not known):
    // the opening sets it with the link's own settings, and it is sent again
    // only when it changes.
    int tiempoEnlace_ = -1;
    // The sends the opening of the PostgreSQL link took.
    qint64 EnviosDeApertura() const;
    int nivelTransaccion_ = 0;
    Sentencias unidad_;
    // Inside a unit (rows for the record aside): the statement joins its record.
    void AnotarEnUnidad(const QString& sql, const QVariantList& valores) {
        if (nivelTransaccion_ > 0 && !escribiendoFilas_) unidad_ << Sentencia(sql, valores);
    }
    bool transaccionFallida_ = false;
    bool transaccionPerdida_ = false; // the link was lost inside the open transaction
    bool confirmacionIncierta_ = false;
    bool sinDesenlace_ = false;
    int marcasSinDesenlace_ = 0;
    // A lost link after the COMMIT went: the error in the program's words,
    // the engine's text after them.
    ErrorApp ConfirmacionSinRespuesta(const QString& textoMotor);
    int hechas_ = 0;                  // statements of the current command already run
    bool enlacePerdido_ = false;      // lost and not yet regained: each command tries again
    int profundidad_ = 0;             // commands running inside one another
    QList<ErrorApp> errores_;
    QHash<QString, QList<InfoColumna>> columnas_;
    QHash<QString, QString> indicesClave_; // SQLite: the primary key's index of each table asked
    mutable QHash<QString, QString> adaptadas_;
    mutable QHash<QString, bool> tablasAdmin_;
    QHash<QString, std::shared_ptr<QSqlQuery>> preparadas_;
    QHash<QString, QList<std::shared_ptr<QSqlQuery>>> libres_;
    int generacion_ = 0; // changes when the reads kept can no longer be used
    mutable qint64 sentencias_ = 0;
    // Drops the kept statements, counting what the driver sends for them.
    void OlvidarPreparadas();
    void OlvidarLibres();
    QList<std::shared_ptr<QSqlQuery>> soltadas_; // SoltarConsulta's, until the transaction ends
    // Frees them once no transaction is open.
    void LiberarSoltadas();
    QHash<QString, Procedimiento> procedimientos_;
    std::unique_ptr<ConexionDatos> lectura_;
};

// Maps a driver error to the SQL Server number callers test.
int NumeroErrorNativo(Motor motor, const QSqlError& e);
// A PostgreSQL error as the server said it, without what the driver adds
// (the statement it prepared, the caret under it, the SQLSTATE).
QString TextoDelServidor(const QString& texto);

// Guard for a unit of work: commit is explicit, the destructor rolls back.
// A guard opened inside another joins it; a joined guard that is not
// confirmed makes the outer commit fail.
// Raises LeerEnUnViaje on a connection for as long as it lives.
class LecturasDeUnViaje {
public:
    explicit LecturasDeUnViaje(ConexionDatos& c) : c_(c) { c_.LeerEnUnViaje(true); }
    ~LecturasDeUnViaje() { c_.LeerEnUnViaje(false); }
    LecturasDeUnViaje(const LecturasDeUnViaje&) = delete;
    LecturasDeUnViaje& operator=(const LecturasDeUnViaje&) = delete;

private:
    ConexionDatos& c_;
};

class Transaccion {
public:
    explicit Transaccion(ConexionDatos& c, bool juntoALaPrimera = false);
    ~Transaccion();
    void Confirmar();

private:
    ConexionDatos& c_;
    bool terminada_ = false;
};

// For as long as it lives, every wait of `c` for another station's lock
// shares one bound: the waits add up to at most FijarEsperaOcupada's, and
// once it ran out or was cancelled the next wait fails at once, without a
// banner (EsperaDetenida). A command holds one (the main form's command
// guard, a route load, a save), so its waits never add up beyond the bound
// and Cancel stops all of it; one opened inside another joins it. A
// dialog's save inside a command asks for a bound of its own (`propia`):
// each save the operator presses waits its own bound, and the command's is
// given back after it (stopped, when the save's was). On PostgreSQL it sets
// the session's lock_timeout short while it lives (one statement when the
// outermost starts, one when it ends), so that a statement meeting a lock
// fails at once and waits with the banner (ReintentarSiOcupada, and a
// statement outside a transaction by itself); a link opened again meanwhile
// gets the same lock_timeout. One opened before the link (the start-up)
// sets nothing: its units bound their own waits (SqlTopeDeEspera).
class EsperaUnica {
public:
    explicit EsperaUnica(ConexionDatos& c, bool propia = false);
    ~EsperaUnica();
    EsperaUnica(const EsperaUnica&) = delete;
    EsperaUnica& operator=(const EsperaUnica&) = delete;

private:
    ConexionDatos& c_;
    bool antes_;
    bool propia_ = false;
    qint64 esperadoAntes_ = 0;
    bool agotadaAntes_ = false;
};

// For as long as it lives, a wait of `c` for another station's lock lasts
// at most `milisegundos` and belongs to no command: for writes not worth the
// operator's wait (a window's layout as it closes), which keep what they
// could not write for later. Running out or Cancel here stops no command
// around it. On PostgreSQL a transaction started meanwhile waits for a row
// lock at most that long too (SQL: EsperaBreve::SqlTope, first in it).
class EsperaBreve {
public:
    EsperaBreve(ConexionDatos& c, int milisegundos);
    ~EsperaBreve();
    EsperaBreve(const EsperaBreve&) = delete;
    EsperaBreve& operator=(const EsperaBreve&) = delete;
    // The statement that bounds a server's lock wait in the transaction
    // open (empty on SQLite, whose wait is the connection's).
    QString SqlTope() const;

private:
    ConexionDatos& c_;
    int ms_;
    int maximaAntes_;
    bool unicaAntes_;
    qint64 esperadoAntes_;
    bool agotadaAntes_;
};

// What became of a unit of work that failed.
enum class DesenlaceEscritura {
    Fallo,     // it failed before its COMMIT went: nothing of it was done
    Grabado,   // the COMMIT went without an answer, and the database has it
    NoGrabado, // the COMMIT went without an answer, and the database has not got it
    Incierto,  // the COMMIT went without an answer, and the database could not be asked
};

// Every write that commits goes through here when its unit of work threw
// `error`: when the link went once the COMMIT was on its way
// (ConfirmacionIncierta), the database is asked, once the link is back,
// whether the work is there. `estaHecho` reads it inside a transaction of
// its own (locking what the work locked, where it must, waits for a
// transaction of the lost link that still holds it) and says whether it is.
// Nothing of the work is sent again.
DesenlaceEscritura DesenlaceDeLaEscritura(ConexionDatos& c, const ErrorApp& error, const std::function<bool()>& estaHecho);

// The operator's text of a lost COMMIT's outcome: `que` names the work ("el
// gasto 0001-00000002X"); empty for Fallo and Grabado.
QString TextoDesenlace(DesenlaceEscritura d, const QString& que);
