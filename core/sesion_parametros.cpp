/*
 * Builds and reads the session string and wipes its passwords from the program's argument memory.
 * The reader and the blanking share one key search, so what one finds the other finds too.
 * ProtegerLineaComando first saves the words as given, then overwrites them; from then on
 * LineaComando answers from the saved copy, which still holds the password.
 */
#include "sesion_parametros.h"

#include <QCoreApplication>
#include <QStringList>

// Strips only the space character, so tabs and line ends at the edges stay, unlike with
// QString::trimmed.
QString RecortarBlancos(const QString& texto) {
    int i = 0, f = texto.size();
    while (i < f && texto[i] == u' ') ++i;
    while (f > i && texto[f - 1] == u' ') --f;
    return texto.mid(i, f - i);
}

namespace {
// The "=" goes before the trimming: " = U" becomes "  U" and then "U", whereas the other order
// would leave a leading blank.
QString Limpiar(QString v) { return RecortarBlancos(v.remove(u'=')); }
}

qsizetype PosicionClaveSesion(QStringView texto, QStringView clave, qsizetype desde) {
    // An empty key would otherwise match at once at any position.
    if (clave.isEmpty()) return -1;
    return texto.indexOf(clave, desde, Qt::CaseInsensitive);
}

// In "; @Caja=03;" the key "@Caja" stands at 2, its value starts at 7 and the ";" is at 10, so
// "=03" is cut out and cleaned to "03".
ParametroSesion LeerParametroSesion(const QString& texto, const QString& clave, QString& valor) {
    const int pos = int(PosicionClaveSesion(texto, clave));
    if (clave.isEmpty() || pos < 0) return ParametroSesion::Ausente;
    const int inicio = pos + clave.size();
    const int fin = texto.indexOf(u';', pos);
    if (fin < 0) {
        // The 19 characters are counted from right after the key, so the "=" uses up one of them.
        if (clave.compare(QLatin1String("@ParametroAdicional"), Qt::CaseInsensitive) == 0) {
            valor = Limpiar(texto.mid(inicio, 19));
            return ParametroSesion::Tomado;
        }
        valor = Limpiar(valor);
        return ParametroSesion::SinFin;
    }
    // A ";" inside the key itself (never in the keys we read) leaves nothing.
    valor = Limpiar(fin >= inicio ? texto.mid(inicio, fin - inicio) : QString());
    return ParametroSesion::Tomado;
}

QString ArmaSesionParametros(const QString& servidor, const QString& baseDatos, const QString& usuario,
                             const QString& password, const QString& parametroAdicional, const QString& caja) {
    // The leading " ; " closes any entry a caller puts in front. "@usuario" must precede
    // "@UsuarioLogeado", because keys are not matched as whole words and the first hit wins.
    return " ; @server=" + servidor + "; @dbname=" + baseDatos + "; @usuario=" + usuario + "; @Password=" +
           password + "; @ParametroAdicional=" + parametroAdicional + "; orve@ ; @UsuarioLogeado = " + usuario +
           "; @Caja=" + caja + ";";
}

// The empty keys are written on purpose: the reader then takes an empty value instead of leaving
// the earlier one alone.
QString ArgumentosAccesoDirecto(const QString& servidor, const QString& baseDatos, const QString& usuario) {
    return " ; @server=" + servidor + "; @dbname=" + baseDatos + "; @usuario=" + usuario +
           "; @Password=; @ParametroAdicional=; orve@ ; @UsuarioLogeado = ; @Caja=;";
}

namespace {
// The command line as given, once its passwords are blanked in memory.
QString& LineaGuardada() {
    static QString linea;
    return linea;
}
// A flag apart from the text, since a program started without arguments saves an empty line.
bool& LineaProtegida() {
    static bool protegida = false;
    return protegida;
}
} // namespace

QString LineaComando() {
    if (LineaProtegida()) return LineaGuardada();
    if (!QCoreApplication::instance()) return QString();
    return QCoreApplication::arguments().mid(1).join(u' ');
}

namespace {

// The text of UTF-8 bytes with, for each of its UTF-16 units (and its end),
// the offset of the byte its character starts at. A byte that starts no
// valid character stands for itself (U+FFFD), one unit for one byte.
QString TextoConPosiciones(const QByteArray& bytes, QList<qsizetype>& inicio) {
    QString texto;
    inicio.clear();
    const auto b = [&](qsizetype i) { return uchar(bytes[i]); };
    for (qsizetype i = 0; i < bytes.size();) {
        const uchar c = b(i);
        // The high bits of the first byte give the length; 0 marks a byte that cannot start a
        // character.
        int largo = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = largo == 1 ? c : largo == 2 ? (c & 0x1F) : largo == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < largo; ++k) {
            // A broken sequence gives up only its first byte. The rest is read again, so a key
            // right after a stray byte is still found.
            if (i + k >= bytes.size() || (b(i + k) >> 6) != 2) { largo = 0; break; }
            cp = (cp << 6) | (b(i + k) & 0x3F);
        }
        if (largo == 0) {
            largo = 1;
            cp = 0xFFFD;
        }
        for (QChar u : QChar::fromUcs4(cp)) {
            texto += u;
            inicio << i;
        }
        i += largo;
    }
    // A key that ends the text needs this entry to look up where its value would start.
    inicio << bytes.size();
    return texto;
}

} // namespace

QByteArray LineaSinClaves(const QByteArray& linea) {
    static const QString clave = QStringLiteral("@Password");
    QList<qsizetype> inicio;
    const QString texto = TextoConPosiciones(linea, inicio);
    QByteArray r = linea;
    for (qsizetype pos = PosicionClaveSesion(texto, clave); pos >= 0;
         pos = PosicionClaveSesion(texto, clave, pos + 1)) {
        // The table is needed because a folded key can take more bytes than units: "@Paſſword" has
        // 9 units but 11 bytes.
        const qsizetype desde = inicio[pos + clave.size()];
        qsizetype hasta = r.indexOf(';', desde);
        if (hasta < 0) hasta = r.size();
        // Each byte is replaced in place, so the length and the offsets stay valid for the next
        // key: "@Password=ab;" becomes "@Password=  ;".
        for (qsizetype i = desde; i < hasta; ++i)
            if (r[i] != '=') r[i] = ' ';
    }
    return r;
}

void ProtegerLineaComando(int argc, char** argv) {
    QStringList palabras;
    for (int i = 1; i < argc; ++i) palabras << QString::fromLocal8Bit(argv[i]);
    // Must come before the overwriting below, which destroys the words in argv.
    LineaGuardada() = palabras.join(u' ');
    LineaProtegida() = true;
    // The words joined as the session string reads them: a value may run
    // across words ("@Password=mi" "secreto;").
    QByteArray junta;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) junta += ' ';
        junta += argv[i];
    }
    const QByteArray limpia = LineaSinClaves(junta);
    qsizetype k = 0;
    // k walks the joined text in step with argv. With "@Password=mi" and "secreto;" the separator
    // is at 12 and the second word starts at 13. Terminators are not touched, so every word keeps
    // its length.
    for (int i = 1; i < argc; ++i) {
        if (i > 1) ++k; // the separator
        for (char* p = argv[i]; *p; ++p, ++k) *p = limpia[k];
    }
}
