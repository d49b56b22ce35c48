#include "formatos.h"

#include "conexiondatos.h"
#include "moneda.h"
#include "sesion.h"
#include "utilidades.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <stdexcept>

namespace {

bool EsDigito(QChar c) { return c >= u'0' && c <= u'9'; }

bool SoloDigitos(const QString& t) {
    return std::all_of(t.begin(), t.end(), EsDigito);
}

// Leading whole number of a text ("3", " 2x" -> 2); 0 when there is none.
int EnteroInicial(const QString& texto) {
    const QString t = texto.trimmed();
    int i = 0;
    bool negativo = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negativo = t[i++] == u'-';
    long long v = 0; // digits past six are ignored: no count of decimals is that large
    for (; i < t.size() && EsDigito(t[i]) && v < 100000; ++i) v = v * 10 + t[i].digitValue();
    return int(negativo ? -v : v);
}

QString SinBlancos(const QString& t) {
    QString r;
    r.reserve(t.size());
    for (QChar c : t)
        if (!c.isSpace()) r += c;
    return r;
}

QString SinBlancosFinales(QString t) {
    while (!t.isEmpty() && t.back().isSpace()) t.chop(1);
    return t;
}

// A number as the regional settings write it: sign, digits with the
// thousands separator anywhere, one decimal separator.
struct NumeroLeido {
    bool valido = false;
    bool negativo = false;
    QString entera; // digits of the whole part, without leading zeros
    QString decimales;
};

NumeroLeido LeerNumeroRegional(const QString& texto) {
    const QLocale loc;
    NumeroLeido n;
    QString t = texto.trimmed();
    bool menos = false;
    if (!t.isEmpty() && (t[0] == u'-' || t[0] == u'+')) {
        menos = t[0] == u'-';
        t.remove(0, 1);
    }
    t.remove(loc.groupSeparator());
    const int coma = t.indexOf(loc.decimalPoint());
    QString entera = coma >= 0 ? t.left(coma) : t;
    const QString decimales = coma >= 0 ? t.mid(coma + 1) : QString();
    if ((entera.isEmpty() && decimales.isEmpty()) || !SoloDigitos(entera) || !SoloDigitos(decimales))
        return n;
    while (entera.startsWith(u'0')) entera.remove(0, 1);
    n.valido = true;
    n.entera = entera;
    n.decimales = decimales;
    n.negativo = menos && (!entera.isEmpty() || decimales.count(u'0') != decimales.size());
    return n;
}

const char* const kUnidades[] = {"", "un", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve"};
const char* const kDecenas[] = {"", "diez", "veinte", "treinta", "cuarenta", "cincuenta",
                                "sesenta", "setenta", "ochenta", "noventa"};
const char* const kCentenas[] = {"", "ciento", "doscientos", "trescientos", "cuatrocientos",
                                 "quinientos", "seiscientos", "setecientos", "ochocientos", "novecientos"};
const char* const kPrefijos[] = {"", "dieci", "veinti", "treinta y ", "cuarenta y ", "cincuenta y ",
                                 "sesenta y ", "setenta y ", "ochenta y ", "noventa y "};
const char* const kOnceQuince[] = {"once", "doce", "trece", "catorce", "quince"};

// Words of a group of three digits, with the blank after the hundreds.
QString PalabrasGrupo(const QString& g) {
    const int h = g[0].digitValue(), t = g[1].digitValue(), u = g[2].digitValue();
    const QString centenas = QString::fromLatin1(g == QLatin1String("100") ? "cien" : kCentenas[h]) + u' ';
    const int tu = t * 10 + u;
    if (u == 0) return centenas + QLatin1String(kDecenas[t]);
    if (tu >= 11 && tu <= 15) return centenas + QLatin1String(kOnceQuince[tu - 11]);
    return centenas + QLatin1String(kPrefijos[t]) + QLatin1String(kUnidades[u]);
}

} // namespace

int DigitosMonedaRegional() {
    // The locale's currency digits show in its currency text of a whole
    // amount. Asking the system for it is dear and lists ask per cell: the
    // answer is kept while the default locale stays the same.
    const QLocale loc;
    thread_local QLocale visto(QLocale::C);
    thread_local int digitos = -1;
    if (digitos >= 0 && loc == visto) return digitos;
    const QString texto = loc.toCurrencyString(1.0, QStringLiteral("\u00A4"));
    const int punto = texto.indexOf(loc.decimalPoint());
    int cuenta = 0;
    if (punto >= 0)
        for (int i = punto + 1; i < texto.size() && texto[i].isDigit(); ++i) ++cuenta;
    visto = loc;
    digitos = cuenta;
    return digitos;
}

namespace {

QString Formatear(Moneda importe, int decimales, bool agrupar, int& ancho) {
    int cantidad = decimales == -1 ? EnteroInicial(gSesion().cantidadDecimales) : decimales;
    if (cantidad == 0) cantidad = DigitosMonedaRegional();
    if (cantidad == -2) cantidad = 0;
    if (cantidad < 0) throw std::invalid_argument("FmtMoneda: cantidad de decimales no valida");

    // Moneda keeps four decimals; more are printed as zeros.
    const int precision = std::min(cantidad, 4);
    QString plano = importe.Texto(precision);
    const bool negativo = plano.startsWith(u'-');
    if (negativo) plano.remove(0, 1);
    const int punto = plano.indexOf(u'.');
    QString entera = punto >= 0 ? plano.left(punto) : plano;
    const QString fraccion = (punto >= 0 ? plano.mid(punto + 1) : QString()).leftJustified(cantidad, u'0');

    const QLocale loc;
    if (agrupar)
        for (int i = entera.size() - 3; i > 0; i -= 3) entera.insert(i, loc.groupSeparator());
    QString texto = (negativo ? QStringLiteral("-") : QString()) + entera;
    if (cantidad > 0) texto += loc.decimalPoint() + fraccion;

    if (ancho > 0) {
        if (ancho > 25) ancho = 25;
        texto = Utilidades::AlinearDerecha(texto, ancho); // a longer amount is never cut
    }
    return texto;
}

} // namespace

QString FmtMoneda(const QString& importe, int decimales, bool agrupar, int& ancho) {
    if (decimales == -3) return importe;
    return Formatear(Utilidades::TextoAMoneda(importe), decimales, agrupar, ancho);
}

QString FmtMoneda(const QString& importe, int decimales, bool agrupar) {
    int ancho = 0;
    return FmtMoneda(importe, decimales, agrupar, ancho);
}

QString FmtMoneda(Moneda importe, int decimales, bool agrupar) {
    if (decimales == -3) return importe.TextoSql();
    int ancho = 0;
    return Formatear(importe, decimales, agrupar, ancho);
}

int DecimalesConfigurados() {
    const QString cero = FmtMoneda(Moneda(), -1, false);
    qsizetype decimales = 0;
    while (decimales < cero.size() && cero[cero.size() - 1 - decimales].isDigit()) ++decimales;
    if (decimales == cero.size()) decimales = 0; // no decimal point at all
    return int(std::min<qsizetype>(decimales, 4));
}

namespace {

// Words of up to twelve digits (no leading zeros), group by group from the
// right: units, thousands, millions, thousands of millions.
QString PalabrasHastaDoce(const QString& digitos) {
    const QString d = digitos.rightJustified(12, u'0');
    const long long valor = d.toLongLong();
    const bool sobreMillon = valor > 999999;
    const bool sobreDosMillones = valor > 1999999;

    QString grupo[5];
    for (int i = 1; i <= 4; ++i) grupo[i] = d.mid(12 - 3 * i, 3);
    int ultimo = 0;
    for (int i = 1; i <= 4; ++i)
        if (grupo[i] != QLatin1String("000")) ultimo = i;

    QString texto;
    for (int i = 1; i <= ultimo; ++i) {
        QString palabras = PalabrasGrupo(grupo[i]);
        // "mil", not "un mil"; "un millón", not "un un millón".
        if ((i == 2 || i == 4) && grupo[i] == QLatin1String("001")) palabras.clear();
        if (i == 3 && grupo[i] == QLatin1String("001") && !sobreDosMillones) palabras.clear();
        texto = palabras + u' ' + texto;
        if ((i == 1 || i == 3) && grupo[i + 1] != QLatin1String("000")) texto = QStringLiteral(" mil ") + texto;
        if (i == 2 && sobreMillon)
            texto = (sobreDosMillones ? QStringLiteral(" millones ") : QStringLiteral("un millón ")) + texto;
    }
    return texto;
}

// Past twelve digits the leading ones count billions: no digit is dropped.
QString PalabrasEntero(const QString& digitos) {
    if (digitos.size() <= 12) return PalabrasHastaDoce(digitos);
    QString alto = digitos.left(digitos.size() - 12);
    while (alto.startsWith(u'0')) alto.remove(0, 1);
    QString bajo = digitos.right(12);
    while (bajo.startsWith(u'0')) bajo.remove(0, 1);
    const QString billones = alto == QLatin1String("1") ? QStringLiteral("un billón ")
                                                        : PalabrasEntero(alto) + QStringLiteral(" billones ");
    return billones + (bajo.isEmpty() ? QString() : PalabrasHastaDoce(bajo));
}

} // namespace

QString NumeroEnLetras(const QString& numero) {
    const NumeroLeido n = LeerNumeroRegional(numero);
    if (!n.valido || n.entera.isEmpty()) return QStringLiteral("cero");
    QString texto = PalabrasEntero(n.entera).simplified();
    if (n.negativo) texto = QStringLiteral("menos ") + texto;
    return texto.trimmed();
}

namespace {
// The words in a field of exactly that width; a field of negative width
// cannot be, and the caller hears of it as of any invalid argument.
QString EnAncho(const QString& palabras, int ancho) {
    if (ancho < 0) throw std::invalid_argument("ImporteEnLetras: ancho no valido");
    return Utilidades::AjustarAncho(palabras, ancho);
}
} // namespace

QString ImporteEnLetras(const QString& importe, int ancho, const QString& moneda, const QString& fraccion) {
    Q_UNUSED(fraccion);
    const QString parteMoneda = moneda.trimmed().isEmpty() ? QStringLiteral(" ") : u' ' + moneda.trimmed() + u' ';
    const QString separador = QLocale().decimalPoint();
    const QString t = SinBlancos(importe);
    const int pos = t.indexOf(separador);

    if (pos < 0) {
        QString r = SinBlancosFinales(NumeroEnLetras(t) + parteMoneda);
        if (ancho != 0) r = EnAncho(r, ancho);
        return r + QStringLiteral(" con 00/100");
    }

    QString entera = t.left(pos);
    QString centavos;
    bool redondeado = false;
    const NumeroLeido n = LeerNumeroRegional(t);
    if (n.valido && n.entera.size() <= 14) {
        redondeado = n.decimales.size() > 2 && n.decimales.mid(2).count(u'0') != n.decimales.size() - 2;
        // Round to cents as FmtMoneda prints the amount; a carry reaches the whole part.
        const QString plano = (n.negativo ? QStringLiteral("-") : QString()) + (n.entera.isEmpty() ? QStringLiteral("0") : n.entera) +
                              u'.' + (n.decimales.isEmpty() ? QStringLiteral("0") : n.decimales);
        const Moneda m = Moneda::DesdeTexto(plano).Redondear(2, Redondeo::MitadPar);
        const QString texto = m.Texto(2);
        entera = texto.left(texto.indexOf(u'.'));
        centavos = texto.right(2);
    } else {
        // Not an amount: the cent digits are taken as they stand.
        centavos = t.mid(pos + 1).left(2).leftJustified(2, u'0');
    }

    // Digits past the cents that round to a whole amount: words as for that
    // amount, which the callers write without decimals.
    if (redondeado && centavos == QLatin1String("00")) return ImporteEnLetras(entera, ancho, moneda);
    QString r = NumeroEnLetras(entera) + parteMoneda;
    if (EnteroInicial(centavos) >= 1) r += QStringLiteral("con ") + centavos + QStringLiteral("/100");
    r = SinBlancosFinales(r);
    if (ancho != 0) r = EnAncho(r, ancho);
    return r;
}

bool EsTipoDocCuit(const QString& tipo) {
    static const QStringList tipos = {"CUIT.", "CUIT", "C.U.I.T.", "C.U.I.T",
                                      "CUIL.", "CUIL", "C.U.I.L.", "C.U.I.L"};
    const QString descripcion =
        gConexion().BuscarValor("TA_TIPODOCUMENTO", tipo, "Descripcion", "Codigo").toString().toUpper().trimmed();
    return tipos.contains(descripcion);
}

bool ValidaCuit(const QString& numero, const QString& tipo) {
    if (!EsTipoDocCuit(tipo)) return true;
    return CuitValido(numero);
}

bool CuitValido(const QString& numero) {
    const QString t = Utilidades::QuitarCaracteres(Utilidades::QuitarCaracteres(numero, "-", "/", "."), " ");
    static const int pesos[] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2, 1};
    int suma = 0, usados = 0;
    for (QChar c : t) {
        if (!EsDigito(c)) continue;
        if (usados < 11) suma += c.digitValue() * pesos[usados];
        ++usados;
    }
    return t.size() >= 11 && t.size() <= 13 && suma % 11 == 0;
}
