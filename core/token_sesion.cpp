/*
 * Issues and redeems single-use tokens kept as rows of TA_TOKENS_SESION. Emitir stores the hash
 * with the normalised session names and an expiry; the started program takes the token with
 * Recibido and hands it to Consumir, which looks the row up by the same hash and deletes it.
 * Database exceptions end as an empty token or false, so callers need only test the result.
 */
#include "token_sesion.h"

#include "conexiondatos.h"
#include "recordset.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

namespace {

// Only this digest reaches the table, so a token cannot be read back from its row.
QString Hash(const QString& token) {
    return QString::fromLatin1(QCryptographicHash::hash(token.toLatin1(), QCryptographicHash::Sha256).toHex());
}

// Used both when storing and when comparing, so case and outer blanks in the names never cause a
// mismatch.
QString Normal(const QString& t) { return t.trimmed().toUpper(); }

// Whole seconds, so that fractions play no part in expiry: a token issued at 10:00:00 is still
// good throughout 10:02:00.
QDateTime Ahora() {
    const QDateTime t = QDateTime::currentDateTime();
    return t.addMSecs(-t.time().msec());
}

// Emitir writes 32 bytes as lower-case hex, hence 64 characters; a missing token (empty text) is
// refused here without a query.
bool FormaValida(const QString& token) {
    if (token.size() != 64) return false;
    for (QChar c : token)
        if (!c.isDigit() && (c < u'a' || c > u'f')) return false;
    return true;
}

} // namespace

namespace TokenSesion {

QString Emitir(ConexionDatos& c, const QString& usuario, const QString& baseDatos, const QString& servidor) {
    if (!c.Conectado()) return QString();
    QByteArray azar(32, 0);
    for (auto& b : azar) b = char(QRandomGenerator::system()->bounded(256));
    const QString token = QString::fromLatin1(azar.toHex());
    try {
        Transaccion t(c);
        c.Ejecutar("DELETE FROM TA_TOKENS_SESION WHERE VENCE < ?", {Ahora()});
        c.Ejecutar("INSERT INTO TA_TOKENS_SESION (HASH, USUARIO, BASEDATOS, SERVIDOR, VENCE) VALUES (?, ?, ?, ?, ?)",
                   {Hash(token), Normal(usuario), Normal(baseDatos), Normal(servidor),
                    Ahora().addSecs(kVigenciaSegundos)});
        t.Confirmar();
    } catch (const std::exception&) {
        return QString();
    }
    return token;
}

bool Consumir(ConexionDatos& c, const QString& token, const QString& usuario, const QString& baseDatos,
              const QString& servidor) {
    if (!FormaValida(token) || !c.Conectado()) return false;
    const QString hash = Hash(token);
    try {
        Transaccion t(c);
        auto rs = c.AbrirRecordset("SELECT USUARIO, BASEDATOS, SERVIDOR, VENCE FROM TA_TOKENS_SESION WHERE HASH = ?" +
                                       c.SqlBloqueo(),
                                   {hash});
        if (rs->Fin()) return false;
        // An empty server or database is stored as Null and read back as "".
        const bool coincide = rs->Texto("USUARIO") == Normal(usuario) && rs->Texto("BASEDATOS") == Normal(baseDatos) &&
                              rs->Texto("SERVIDOR") == Normal(servidor) && rs->FechaHora("VENCE") >= Ahora();
        // The comparison above has to come first, since the row's values are gone once the
        // recordset is released.
        rs.reset();
        // Consumed once: of two starts with the same token only one deletes its row.
        const int borradas = c.Ejecutar("DELETE FROM TA_TOKENS_SESION WHERE HASH = ?", {hash});
        c.Ejecutar("DELETE FROM TA_TOKENS_SESION WHERE VENCE < ?", {Ahora()});
        t.Confirmar();
        return coincide && borradas == 1;
    } catch (const std::exception&) {
        return false;
    }
}

// A second call returns empty text, so the caller must keep the first result.
QString Recibido() {
    const QString t = qEnvironmentVariable(kVariable);
    qunsetenv(kVariable);
    return t;
}

} // namespace TokenSesion
