/*
 * Helpers shared by the printing of vouchers. CodigoTipoCpteAfip, CodigoMonedaAfip and
 * CodigoTipoDocAfip turn stored types, currencies and documents into the tax authority's codes,
 * and FormateaNumeroFijo turns amounts into fixed-width digits. TextoQrAfip puts such values,
 * gathered in a DatosQr, into a JSON text, and ImagenQr draws a text as a PNG; GenerarImagenQr
 * chains the two. NumeroJson undoes the fixed width, so its decimal counts (2 for the amount, 6
 * for the rate) must agree with those the digits were made with. ClaveImpresion names the rows of
 * one running instance, and BorraFilasInstanciasMuertas relies on that key's form to find
 * abandoned ones.
 */
#include "soporte_impresion.h"

#include "conexiondatos.h"
#include "infosistema.h"
#include "moneda.h"
#include "moneda_cuenta.h"
#include "recordset.h"
#include "sesion.h"
#include "util_general.h"
#include "utilidades.h"
#include "texto_cortado.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QSet>

#include <cerrno>
#include <csignal>
#include <qrencode.h>

namespace Impresion {

QString FormateaNumeroFijo(const QString& numero, int enteros, int decimales) {
    return FormateaNumeroFijo(numero, enteros, decimales, SeparadorDecimal());
}

// Integer and decimal parts are split as text and the decimals never pass through a double, so
// they are cut and not rounded: "1234,567" with 8 and 2 gives "00001234" and "56", that is
// "0000123456". The sign goes in front after the zero fill, so "-5" with 3 integer digits is
// "-005", one character wider.
QString FormateaNumeroFijo(const QString& numero, int enteros, int decimales, const QString& separador) {
    const QString sep = separador == "," ? QString(",") : QString(".");
    const int p = numero.indexOf(sep);
    const QString textoEntero = p >= 0 ? numero.left(p) : numero;
    QString textoDecimal = p >= 0 ? numero.mid(p + 1).trimmed() : QString();
    const double valor = ValorNumerico(textoEntero.trimmed());
    const qint64 entero = qint64(valor);
    QString r = QString::number(entero < 0 ? -entero : entero).rightJustified(std::max(0, enteros), '0');
    if (entero < 0 || (entero == 0 && textoEntero.trimmed().startsWith('-') && valor < 0)) r.prepend('-');
    if (decimales <= 0) return r;
    // Short decimals are filled on the right: "1234,5" with 2 decimals ends in "50", and a number
    // without separator in "00".
    if (textoDecimal.size() < decimales) textoDecimal += QString(decimales - textoDecimal.size(), '0');
    else textoDecimal = textoDecimal.left(decimales);
    return r + textoDecimal;
}

// A note's code is the letter's base, which is the invoice's code, plus 0 for FC, 1 for ND or 2
// for NC: ND B is 6 + 1 = 7, and an electronic NC A is 201 + 2 = 203. Tickets have codes outside
// that scheme and are answered first; with esFce they fall through to 0.
int CodigoTipoCpteAfip(const QString& tc, const QString& letra, bool esFce) {
    const QString t = tc.trimmed().toUpper();
    if (!esFce && (t == "TKFC" || t == "TK")) {
        const QString l = letra.trimmed().toUpper();
        if (t == "TKFC") return l == "A" ? 81 : l == "B" ? 82 : 0;
        return l == "B" ? 83 : 0;
    }
    const int desplazamiento = t == "FC" ? 0 : t == "ND" ? 1 : t == "NC" ? 2 : -1;
    if (desplazamiento < 0) return 0;
    const QString l = letra.trimmed().toUpper();
    int base = 0;
    if (esFce) base = l == "A" ? 201 : l == "B" ? 206 : l == "C" ? 211 : 0;
    else base = l == "A" ? 1 : l == "B" ? 6 : l == "C" ? 11 : l == "E" ? 19 : l == "M" ? 51 : 0;
    // The offset must not be added to a missing base: an NC with an unknown letter would come out
    // as 2, the code of a debit note A.
    return base == 0 ? 0 : base + desplazamiento;
}

namespace {

// Upper case, without accents, dots or repeated blanks.
QString NombreLlano(const QString& texto) {
    // Form D splits an accented letter into the letter and a combining mark, and the loop drops
    // the mark. Ñ loses its tilde the same way, which is why the currency table writes BRASILENO.
    QString d = texto.normalized(QString::NormalizationForm_D);
    QString r;
    for (QChar ch : d) {
        if (ch.category() == QChar::Mark_NonSpacing || ch == '.') continue;
        r += ch;
    }
    return r.simplified().toUpper();
}

// A name's plural, word by word, as Spanish makes it ("DOLAR
// ESTADOUNIDENSE": "DOLARES ESTADOUNIDENSES").
QString Plural(const QString& nombre) {
    QStringList palabras = nombre.split(' ', Qt::SkipEmptyParts);
    for (QString& p : palabras) {
        // Words already ending in S stay as they are, so table entries written in the plural are
        // their own plural.
        if (p.startsWith('(') || p.endsWith('S') || p == "DE" || p == "DEL" || p == "LAS" || p == "LOS") continue;
        if (p.endsWith('Z')) p = p.left(p.size() - 1) + "CES";
        else p += QString("AEIOU").contains(p.back()) ? "S" : "ES";
    }
    return palabras.join(' ');
}

// The comparison with nombres is exact, so a name written here with an accent, a dot or lower case
// would never match a description.
struct MonedaAfip {
    const char* codigo;
    QStringList nombres; // singular, in NombreLlano's form; the first ISO code too
};

// Built once, on first use. The search takes the first row that matches, so a name repeated in a
// later row would have no effect there.
const QList<MonedaAfip>& MonedasAfip() {
    static const QList<MonedaAfip> tabla{
        {"PES", {"ARS", "PESO", "PESO ARGENTINO", "PESOS ARGENTINOS"}},
        {"DOL", {"USD", "US$", "U$S", "DOLAR", "DOLAR ESTADOUNIDENSE", "DOLAR EEUU", "DOLAR USA", "DOLAR AMERICANO"}},
        {"002", {"DOLAR LIBRE EEUU", "DOLAR LIBRE"}},
        {"007", {"FLORIN HOLANDES"}},
        {"009", {"CHF", "FRANCO SUIZO"}},
        {"010", {"MXN", "PESO MEXICANO", "PESO MEJICANO"}},
        {"011", {"UYU", "PESO URUGUAYO"}},
        {"012", {"BRL", "REAL", "REAL BRASILENO", "REALES", "REALES BRASILENOS"}},
        {"014", {"DKK", "CORONA DANESA"}},
        {"015", {"NOK", "CORONA NORUEGA"}},
        {"016", {"SEK", "CORONA SUECA"}},
        {"018", {"CAD", "DOLAR CANADIENSE"}},
        {"019", {"JPY", "YEN", "YEN JAPONES"}},
        {"021", {"GBP", "LIBRA ESTERLINA"}},
        {"023", {"VES", "BOLIVAR", "BOLIVAR VENEZOLANO"}},
        {"024", {"CZK", "CORONA CHECA"}},
        {"026", {"AUD", "DOLAR AUSTRALIANO"}},
        {"029", {"PYG", "GUARANI", "GUARANI PARAGUAYO"}},
        {"030", {"ILS", "SHEKEL", "SHEKEL ISRAELI"}},
        {"031", {"BOB", "PESO BOLIVIANO", "BOLIVIANO"}},
        {"032", {"COP", "PESO COLOMBIANO"}},
        {"033", {"CLP", "PESO CHILENO"}},
        {"034", {"ZAR", "RAND", "RAND SUDAFRICANO"}},
        {"035", {"PEN", "SOL", "SOL PERUANO", "NUEVO SOL PERUANO", "SOLES", "SOLES PERUANOS"}},
        {"040", {"RON", "LEU RUMANO", "LEI RUMANO"}},
        {"042", {"DOP", "PESO DOMINICANO"}},
        {"043", {"PAB", "BALBOA", "BALBOA PANAMENO"}},
        {"044", {"NIO", "CORDOBA", "CORDOBA NICARAGUENSE"}},
        {"045", {"MAD", "DIRHAM MARROQUI"}},
        {"046", {"EGP", "LIBRA EGIPCIA"}},
        {"047", {"SAR", "RIYAL SAUDITA"}},
        {"051", {"HKD", "DOLAR DE HONG KONG"}},
        {"052", {"SGD", "DOLAR DE SINGAPUR"}},
        {"053", {"JMD", "DOLAR DE JAMAICA"}},
        {"054", {"TWD", "DOLAR DE TAIWAN"}},
        {"055", {"GTQ", "QUETZAL", "QUETZAL GUATEMALTECO"}},
        {"056", {"HUF", "FORINT", "FORINT HUNGARO"}},
        {"057", {"THB", "BAHT", "BAHT TAILANDES"}},
        {"059", {"KWD", "DINAR KUWAITI"}},
        {"060", {"EUR", "EURO"}},
        {"061", {"PLN", "ZLOTY", "ZLOTY POLACO"}},
        {"062", {"INR", "RUPIA", "RUPIA HINDU", "RUPIA INDIA"}},
        {"063", {"HNL", "LEMPIRA", "LEMPIRA HONDURENO"}},
        {"064", {"CNY", "YUAN", "YUAN CHINO", "YUAN RENMINBI"}},
    };
    return tabla;
}

} // namespace

QString CodigoMonedaAfip(const QString& descripcion) {
    const QString d = NombreLlano(descripcion);
    if (d.isEmpty()) return QString();
    for (const MonedaAfip& m : MonedasAfip()) {
        // A description that is itself one of the authority's codes is accepted as it stands.
        if (d == QLatin1String(m.codigo)) return QString::fromLatin1(m.codigo);
        for (const QString& n : m.nombres)
            if (d == n || d == Plural(n)) return QString::fromLatin1(m.codigo);
    }
    return QString();
}

QString CodigoMonedaAfip(ConexionDatos& c, const QString& moneda) {
    const QString m = moneda.trimmed();
    // Pesos are settled before the query, so a voucher in pesos needs no TA_MONEDAS row.
    if (ast::EsMonedaPesos(m)) return "PES";
    return CodigoMonedaAfip(
        c.BuscarValor("TA_MONEDAS", Utilidades::FormatoCodigo(m, 4), "DESCRIPCION", "CODIGO").toString());
}

int CodigoTipoDocAfip(const QString& descripcion) {
    // Written as the CUIT check reads them: "CUIT", "C.U.I.T.", "D.N.I.".
    const QString d = QString(descripcion).remove('.').trimmed().toUpper();
    static const QList<QPair<QString, int>> codigos{{"CUIT", 80}, {"CUIL", 86}, {"CDI", 87}, {"LE", 89},
                                                    {"LC", 90},   {"PASAPORTE", 94}, {"DNI", 96}};
    // The whole description has to match: "C.U.I.T." becomes CUIT and gives 80, but a longer text
    // that merely contains DNI gives 99.
    for (const auto& [nombre, codigo] : codigos)
        if (d == nombre) return codigo;
    return 99;
}

int CodigoTipoDocAfip(ConexionDatos& c, const QString& tipoDocumento) {
    if (tipoDocumento.trimmed().isEmpty()) return 99;
    return CodigoTipoDocAfip(
        c.BuscarValor("TA_TIPODOCUMENTO", Utilidades::FormatoCodigo(tipoDocumento, 4), "DESCRIPCION", "CODIGO")
            .toString());
}

// "|A||B" gives A, an empty item, B and the closing empty element, and returns 3: an empty item in
// the middle counts, which keeps positions aligned between two parallel lists. An empty list
// returns 0 with just the closing element.
int Cuenta_Series_Y_Lotes(const QString& lista, QStringList& items) {
    items = QStringList{QString()};
    int cuenta = 0;
    QString s = lista.trimmed();
    if (s.startsWith('|')) s.remove(0, 1);
    if (!s.contains('|')) {
        if (!s.isEmpty()) {
            items.last() = s.trimmed();
            items << QString();
            ++cuenta;
        }
        return cuenta;
    }
    int p = int(s.indexOf('|'));
    for (;;) {
        items.last() = s.left(p).trimmed();
        items << QString();
        ++cuenta;
        s = s.mid(p + 1);
        // A final "|" closes the last item and does not open another: "A|" counts 1.
        if (s.trimmed().isEmpty()) break;
        p = int(s.indexOf('|'));
        // The last item has no separator after it, so its end is the text's end. With p left at
        // -1, mid(p + 1) would return the same text again and the loop would not finish.
        if (p < 0) p = int(s.size());
    }
    return cuenta;
}

QString Cuenta_Series_Lotes(const QString& lotes, const QString& cantidades) {
    const QString limpio = Utilidades::QuitarCaracteres(lotes, QString(QChar(255)));
    QStringList b, a;
    Cuenta_Series_Y_Lotes(limpio, b);
    Cuenta_Series_Y_Lotes(cantidades, a);
    QString r;
    // Pairs by position: batches "|L1|L2|L3" with amounts "|2|0|5" give "L1 L3 ". A batch beyond
    // the end of the amounts is left out.
    for (int i = 0; i < b.size(); ++i)
        if (i < a.size() && Utilidades::TextoAMoneda(a[i]) > Moneda()) r += b[i] + " ";
    return r;
}

namespace {

// "000000001234550" with 2 implied decimals -> "1234.55" (a JSON number).
QString NumeroJson(const QString& digitos, int decimales) {
    QString t = digitos.trimmed();
    const bool negativo = t.startsWith('-');
    if (negativo) t.remove(0, 1);
    QString entero = decimales > 0 ? t.left(std::max(0, int(t.size()) - decimales)) : t;
    QString fraccion = decimales > 0 ? t.right(std::min(decimales, int(t.size()))) : QString();
    while (entero.size() > 1 && entero.startsWith('0')) entero.remove(0, 1);
    // A JSON number needs a digit before its point: "05" with 2 decimals becomes 0.05.
    if (entero.isEmpty()) entero = "0";
    while (fraccion.endsWith('0')) fraccion.chop(1);
    QString r = fraccion.isEmpty() ? entero : entero + "." + fraccion;
    // Zero takes no sign, so "-000" becomes 0.
    if (negativo && r != "0") r.prepend('-');
    return r;
}

// The result goes into the JSON as an unquoted number, so leading zeros are dropped and a text
// without digits becomes "0", not an empty value that would break the object.
QString SoloDigitos(const QString& t) {
    QString r;
    for (QChar ch : t)
        if (ch.isDigit()) r += ch;
    while (r.size() > 1 && r.startsWith('0')) r.remove(0, 1);
    return r.isEmpty() ? QString("0") : r;
}

QString TextoJson(const QString& t) {
    QString r = t;
    // Backslashes are doubled first; the other way round, the ones added before the quotes would
    // be doubled too.
    r.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + r + '"';
}

} // namespace

QString TextoQrAfip(const DatosQr& d) {
    // A plain "1" bypasses NumeroJson, which would read its digit as a decimal and give 0.1. A
    // rate in fixed width goes through it: "0000000001000500000" becomes 1000.5.
    const QString ctz = d.cotizacion.trimmed() == "1" ? QString("1") : NumeroJson(d.cotizacion, 6);
    // Each arg fills the lowest-numbered marker left, so the calls must keep the order of the
    // markers.
    const QString json = QString("{\"ver\":%1,\"fecha\":%2,\"cuit\":%3,\"ptoVta\":%4,\"tipoCmp\":%5,\"nroCmp\":%6,"
                                 "\"importe\":%7,\"moneda\":%8,\"ctz\":%9,\"tipoDocRec\":%10,\"nroDocRec\":%11,"
                                 "\"tipoCodAut\":%12,\"codAut\":%13}")
                             .arg(d.version)
                             .arg(TextoJson(d.fecha.toString("yyyy-MM-dd")))
                             .arg(SoloDigitos(d.cuit))
                             .arg(d.puntoVenta)
                             .arg(d.tipoCpte)
                             .arg(d.numero)
                             .arg(NumeroJson(d.importe, 2))
                             .arg(TextoJson(d.moneda))
                             .arg(ctz)
                             .arg(d.tipoDocRec)
                             .arg(SoloDigitos(d.nroDocRec))
                             .arg(TextoJson(d.tipoCodAut))
                             .arg(SoloDigitos(d.codAut));
    return "https://www.afip.gob.ar/fe/qr/?p=" + QString::fromLatin1(json.toUtf8().toBase64());
}

// Version 0 lets the library choose the smallest symbol that holds the text. Four light modules
// are left on each side as the quiet zone readers need: a symbol of 21 modules at 6 points each
// gives (21 + 8) * 6 = 174 pixels a side.
QByteArray ImagenQr(const QString& texto, int puntosPorModulo) {
    const QByteArray utf8 = texto.toUtf8();
    QRcode* qr = QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M);
    if (!qr) return {};
    const int borde = 4, lado = qr->width;
    const int px = (lado + 2 * borde) * puntosPorModulo;
    QImage img(px, px, QImage::Format_Mono);
    // In a mono image index 1 is white and 0 black, so the background is filled first and the dark
    // modules are painted over it.
    img.fill(1);
    // The low bit of each byte in data tells a dark module; the other bits describe the symbol's
    // structure and are masked off.
    for (int y = 0; y < lado; ++y)
        for (int x = 0; x < lado; ++x)
            if (qr->data[y * lado + x] & 1)
                for (int dy = 0; dy < puntosPorModulo; ++dy)
                    for (int dx = 0; dx < puntosPorModulo; ++dx)
                        img.setPixel((x + borde) * puntosPorModulo + dx, (y + borde) * puntosPorModulo + dy, 0);
    // The symbol belongs to the library's allocator and is released here, after the last read of
    // its data and before either return below.
    QRcode_free(qr);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    if (!img.save(&b, "PNG")) return {};
    return png;
}

QByteArray GenerarImagenQr(const DatosQr& d) {
    // Without this test SoloDigitos would turn a blank code into 0 and a QR would be drawn for it.
    if (d.codAut.trimmed().isEmpty()) return {};
    return ImagenQr(TextoQrAfip(d));
}

QByteArray LeerArchivo(const QString& ruta) {
    if (ruta.trimmed().isEmpty()) return {};
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

ClaveImpresion ClaveImpresion::Actual() {
    ClaveImpresion k;
    k.pcUsuario = gSesion().pcUsuario.trimmed();
    // With no session key the computer and user names stand in, joined by "|" and cut to 50
    // characters; the process id is kept apart, so the cut can't touch it.
    if (k.pcUsuario.isEmpty())
        k.pcUsuario = CortarTexto(InfoSistema::NombrePC().toUpper() + "|" + InfoSistema::UsuarioWindows().toUpper(), 50);
    k.instancia = QString::number(QCoreApplication::applicationPid());
    return k;
}

// Works in two passes: the keys of dead instances are collected from both tables into a set, then
// their rows are deleted from both. The prefix is compared with SUBSTR and not LIKE, so "%" or "_"
// in a name has no special meaning. The prefix also matters because kill knows just the processes
// of this machine.
void BorraFilasInstanciasMuertas(ConexionDatos& c, const ClaveImpresion& clave) {
    const QString prefijo = clave.Prefijo();
    QSet<QString> muertas;
    for (const QString& tabla : {QString("AUX_MV_CPTE"), QString("AUX_MV_CPTEQR")})
        for (auto rs = c.AbrirRecordset("SELECT DISTINCT USUARIO FROM " + tabla +
                                            " WHERE SUBSTR(USUARIO, 1, ?) = ?",
                                        {int(prefijo.size()), prefijo});
             !rs->Fin(); rs->Siguiente()) {
            const QString usuario = rs->Texto("USUARIO");
            bool numero = false;
            const qint64 pid = usuario.mid(prefijo.size()).toLongLong(&numero);
            // Zero and negative ids must not reach kill, where they stand for process groups. This
            // instance's own key is skipped, and so is one whose ending is not a number.
            if (!numero || pid <= 0 || usuario == clave.Texto()) continue;
            // Signal 0 sends nothing and just tests whether the process exists. Only ESRCH proves
            // it gone; EPERM means it runs under another user, so its rows stay.
            if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) muertas.insert(usuario);
        }
    for (const QString& u : muertas) {
        c.Ejecutar("DELETE FROM AUX_MV_CPTE WHERE USUARIO = ?", {u});
        c.Ejecutar("DELETE FROM AUX_MV_CPTEQR WHERE USUARIO = ?", {u});
    }
}

QString TextoImporteEnLetras(const Moneda& importe) {
    QString t = importe.Texto(4);
    // Zeros are trimmed only behind a point, since in a whole number they count: "343550.0000"
    // becomes "343550", not "34355".
    if (t.contains('.')) {
        while (t.endsWith('0')) t.chop(1);
        if (t.endsWith('.')) t.chop(1);
    }
    if (SeparadorDecimal() == ",") t.replace('.', ',');
    return t;
}

} // namespace Impresion
