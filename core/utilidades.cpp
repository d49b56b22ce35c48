#include "utilidades.h"

#include "texto_aislado.h"
#include "texto_cortado.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <openssl/evp.h>

namespace Utilidades {

QString ValorNoNulo(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QString();
    if (v.metaType() == QMetaType::fromType<Moneda>()) return v.value<Moneda>().Texto(4);
    return v.toString();
}

Moneda TextoAMoneda(const QString& texto) { return Moneda::DesdeTextoOCero(texto); }

double TextoADoble(const QString& texto) {
    QString t = texto.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    double d = t.toDouble(&ok);
    if (ok) return d;
    d = QString(t).replace('.', QString()).replace(',', '.').toDouble(&ok);
    return ok ? d : 0;
}

QString FormatoCodigo(const QString& codigo, int ancho) {
    if (ancho <= 0) ancho = 4;
    const QString t = codigo.trimmed();
    static const QRegularExpression digitos("^[0-9]+$");
    if (digitos.match(t).hasMatch()) return t.rightJustified(ancho, ' ');
    return t.leftJustified(ancho, ' ');
}

QString AjustarAncho(const QString& texto, int n) {
    if (n <= 0) return QString();
    // Counted and cut as the column counts: whole characters only.
    QString r = CortarTexto(texto, n);
    const qsizetype faltan = n - CaracteresDe(r);
    if (faltan > 0) r += QString(faltan, u' ');
    return r;
}

QString AlinearDerecha(const QString& texto, int ancho) { return texto.rightJustified(ancho, ' '); }

QString QuitarCaracteres(QString texto, const QString& a, const QString& b, const QString& c) {
    for (const QString& x : {a, b, c})
        if (!x.isEmpty()) texto.remove(x);
    return texto;
}

QString Reemplazar(QString texto, const QString& viejo, const QString& nuevo) {
    if (viejo.isEmpty()) return texto;
    return texto.replace(viejo, nuevo);
}

int CantidadPalabras(const QString& texto) {
    return texto.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts).size();
}

bool EstaEnLista(const QString& valor, const QStringList& lista) { return lista.contains(valor); }

QString CarpetaConBarra(const QString& carpeta) {
    // Exactly one separator at the end: a run of them keeps its first.
    qsizetype fin = carpeta.size();
    while (fin > 0 && (carpeta[fin - 1] == u'/' || carpeta[fin - 1] == u'\\')) --fin;
    if (fin < carpeta.size()) return carpeta.left(fin + 1);
    return carpeta + '/';
}

QString TextoFijo(const QString& texto) {
    QString t = texto;
    const int nul = t.indexOf(QChar(0));
    if (nul >= 0) t.truncate(nul);
    int fin = t.size();
    while (fin > 0 && t[fin - 1] == ' ') --fin;
    return t.left(fin);
}

namespace {
constexpr int kIteraciones = 20000;

QByteArray Pbkdf2(const QByteArray& clave, const QByteArray& sal, int iteraciones) {
    // One block of PBKDF2-HMAC-SHA256 gives the 32 bytes stored. libcrypto
    // (the database driver's, already loaded) hashes the key's pads once, not
    // at every iteration: the check at start-up took some 30 ms of the
    // operator's wait for the window.
    QByteArray t(32, 0);
    if (PKCS5_PBKDF2_HMAC(clave.constData(), int(clave.size()), reinterpret_cast<const unsigned char*>(sal.constData()),
                          int(sal.size()), iteraciones, EVP_sha256(), int(t.size()),
                          reinterpret_cast<unsigned char*>(t.data())) != 1)
        return {};
    return t;
}
}

QString CodificarTexto(const QString& clave) {
    QByteArray sal(16, 0);
    for (auto& b : sal) b = char(QRandomGenerator::system()->bounded(256));
    const QByteArray h = Pbkdf2(clave.toUtf8(), sal, kIteraciones);
    return QString("pbkdf2-sha256$%1$%2$%3")
        .arg(kIteraciones)
        .arg(QString::fromLatin1(sal.toBase64()), QString::fromLatin1(h.toBase64()));
}

bool ClaveCoincide(const QString& clave, const QString& almacenada) {
    const QStringList p = almacenada.trimmed().split('$');
    if (p.size() != 4 || p[0] != "pbkdf2-sha256") return false;
    bool ok = false;
    const int it = p[1].toInt(&ok);
    if (!ok || it <= 0 || it > 10000000) return false;
    const QByteArray esperado = QByteArray::fromBase64(p[3].toLatin1());
    const QByteArray h = Pbkdf2(clave.toUtf8(), QByteArray::fromBase64(p[2].toLatin1()), it);
    if (h.isEmpty() || h.size() != esperado.size()) return false;
    unsigned char dif = 0; // constant-time compare
    for (int i = 0; i < h.size(); ++i) dif |= static_cast<unsigned char>(h[i] ^ esperado[i]);
    return dif == 0;
}

bool PruebaTexto(const QString& texto) {
    static const QRegularExpression digitos("^[0-9]+$");
    return digitos.match(texto.trimmed()).hasMatch();
}

namespace {
// Calls usar(character, its text) for each whole character of the text: a
// surrogate pair is one character (an emoji), a lone half is left out.
template <typename F> void PorCaracter(const QString& texto, F&& usar) {
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto[i];
        if (c.isHighSurrogate() && i + 1 < n && texto[i + 1].isLowSurrogate()) {
            usar(QChar::surrogateToUcs4(c, texto[i + 1]), texto.mid(i, 2));
            ++i;
        } else if (!c.isSurrogate()) {
            usar(char32_t(c.unicode()), QString(c));
        }
    }
}
} // namespace

QString LimpiarTexto(const QString& texto) {
    QString r;
    PorCaracter(texto, [&r](char32_t c, const QString& s) {
        if (c == '^' || c == '=') r += u' ';
        else if (QChar::isPrint(c) && c != '%' && c != ';' && c != '?') r += s;
    });
    return r.simplified();
}

QString LimpiarTextoImpreso(const QString& texto) {
    // A stored tab keeps its words apart too: on paper it is a space. What
    // is printed is what is stored: only control characters are left out;
    // direction controls stay for the page to isolate (TextoAislado).
    QString r;
    PorCaracter(TextoDeUnaLinea(QString(texto).replace(u'\t', u' ')), [&r](char32_t c, const QString& s) {
        if (QChar::category(c) != QChar::Other_Control || QChar::isSpace(c)) r += s;
    });
    return r.simplified();
}

} // namespace Utilidades
