#include "texto_correo.h"

#include "envio_aux.h"
#include "texto_aislado.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <functional>

namespace TextoCorreo {

QString Motivo(const QString& asunto) {
    QString s = asunto.toLower();
    if (!s.isEmpty()) s[0] = s[0].toUpper();
    return s;
}

QString CuerpoHtml(const QString& mensaje) {
    QString h = EnvioAux::TextoAHtml(mensaje);
    const QString acentos = QString::fromUtf8("áéíóú"), vocales = "aeiou";
    for (int i = 0; i < acentos.size(); ++i) h.replace(acentos[i], vocales[i], Qt::CaseInsensitive);
    return h;
}

QString Limpiar(const QString& texto) {
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (c.unicode() >= 32 || c == '\t' || c == '\r' || c == '\n') r += c;
    return r;
}

namespace {

// Whether a link leads somewhere a reader can follow (a web page, a mail
// address); the program's own links (a voucher, an entry) lead nowhere
// outside it and their codes are no text for a customer.
bool EnlaceExterno(const QString& href) {
    static const QRegularExpression externo("^(https?://|mailto:)", QRegularExpression::CaseInsensitiveOption);
    return externo.match(href).hasMatch();
}

// A block's text with each link's address after its words, "ver
// (http://x.test/d)": a plain text has no other way to carry it. Words that
// are the address already, or no words at all, give the address once. A
// link of the program's own keeps its words only.
QString TextoConEnlaces(const QTextBlock& bloque) {
    QString r, href, palabras;
    auto cerrar = [&] {
        if (href.isEmpty()) return;
        const QString dichas = palabras.simplified();
        if (dichas.isEmpty()) r += href;
        else if (dichas != href && href != "mailto:" + dichas) r += " (" + href + ")";
        href.clear();
        palabras.clear();
    };
    for (auto it = bloque.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (!f.isValid()) continue;
        const QTextCharFormat formato = f.charFormat();
        QString h = formato.isAnchor() ? formato.anchorHref().trimmed() : QString();
        if (!EnlaceExterno(h)) h.clear();
        if (h != href) cerrar();
        href = h;
        r += f.text();
        if (!h.isEmpty()) palabras += f.text();
    }
    cerrar();
    return r.replace(QChar::Nbsp, ' ');
}

QString TextoCelda(const QTextTableCell& celda) {
    QStringList partes;
    for (auto it = celda.begin(); !it.atEnd(); ++it) {
        if (QTextFrame* marco = it.currentFrame()) {
            QTextCursor cur = marco->firstCursorPosition();
            cur.setPosition(marco->lastPosition(), QTextCursor::KeepAnchor);
            partes << cur.selectedText();
        } else {
            partes << TextoConEnlaces(it.currentBlock());
        }
    }
    return partes.join(' ').simplified();
}

// Columns a text takes in a terminal or a plain-text reader: none for marks
// and format characters (the isolates around a stored name), two for wide
// East Asian letters and emoji, one for anything else.
int AnchoVisible(const QString& t) {
    int ancho = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        char32_t c = t[i].unicode();
        if (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(t[i], t[i + 1]);
            ++i;
        }
        const auto categoria = QChar::category(c);
        if (categoria == QChar::Mark_NonSpacing || categoria == QChar::Mark_Enclosing || categoria == QChar::Other_Format)
            continue;
        const bool ancha = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
                           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
                           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
                           (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
        ancho += ancha ? 2 : 1;
    }
    return ancho;
}

// One cell of a table row as the plain part lays it out.
struct Celda {
    int columna, abarca;
    QString texto;
};

// The rows of one table, each value starting at the column of the caption
// above it: every column as wide as its widest cell, two blanks between
// columns, spaces only (a reader's tab stops would move them). The last
// filled cell of a row may run on, nothing follows it; a cell spanning
// columns widens the last of them when it needs the room.
QStringList FilasAlineadas(const QList<QList<Celda>>& filas, int columnas) {
    constexpr int kEntreColumnas = 2;
    auto ultima = [](const QList<Celda>& fila) {
        qsizetype u = -1;
        for (qsizetype i = 0; i < fila.size(); ++i)
            if (!fila[i].texto.isEmpty()) u = i;
        return u;
    };
    QList<int> ancho(columnas, 0);
    for (const auto& fila : filas)
        for (qsizetype i = 0; i < ultima(fila); ++i)
            if (fila[i].abarca == 1) ancho[fila[i].columna] = std::max(ancho[fila[i].columna], AnchoVisible(fila[i].texto));
    for (const auto& fila : filas) {
        for (qsizetype i = 0; i < ultima(fila); ++i) {
            const Celda& c = fila[i];
            if (c.abarca == 1) continue;
            int antes = 0;
            for (int k = c.columna; k < c.columna + c.abarca - 1; ++k)
                if (ancho[k] > 0) antes += ancho[k] + kEntreColumnas;
            int& resto = ancho[c.columna + c.abarca - 1];
            resto = std::max(resto, AnchoVisible(c.texto) - antes);
        }
    }
    // A column left empty takes no room.
    QList<int> inicio(columnas + 1, 0);
    for (int c = 0; c < columnas; ++c) inicio[c + 1] = inicio[c] + (ancho[c] > 0 ? ancho[c] + kEntreColumnas : 0);
    QStringList lineas;
    for (const auto& fila : filas) {
        QString linea;
        int usado = 0;
        for (qsizetype i = 0; i <= ultima(fila); ++i) {
            const Celda& c = fila[i];
            if (c.texto.isEmpty()) continue;
            const int desde = usado == 0 ? inicio[c.columna] : std::max(inicio[c.columna], usado + kEntreColumnas);
            linea += QString(desde - usado, u' ') + c.texto;
            usado = desde + AnchoVisible(c.texto);
        }
        lineas << linea;
    }
    return lineas;
}

void Lineas(QTextFrame* marco, QStringList& lineas) {
    for (auto it = marco->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* hijo = it.currentFrame()) {
            if (auto* t = qobject_cast<QTextTable*>(hijo)) {
                // One field per cell, empty ones included, so every value
                // stays under its caption; a cell spanning columns is one
                // field, and empty cells at a row's end add nothing.
                QList<QList<Celda>> filas;
                for (int r = 0; r < t->rows(); ++r) {
                    QList<Celda> celdas;
                    for (int c = 0; c < t->columns(); ++c) {
                        const QTextTableCell celda = t->cellAt(r, c);
                        if (celda.row() != r || celda.column() != c) continue; // a spanned cell once
                        celdas << Celda{c, std::max(1, celda.columnSpan()), TextoAislado(TextoCelda(celda))};
                    }
                    filas << celdas;
                }
                lineas << FilasAlineadas(filas, t->columns());
            } else {
                Lineas(hijo, lineas);
            }
        } else {
            // A line break inside a paragraph (<br>) starts a line of its own.
            for (const QString& linea : TextoConEnlaces(it.currentBlock()).split(QChar::LineSeparator))
                lineas << TextoAislado(linea.simplified());
        }
    }
}

// A character reference's code point ("&#8238;", "&#x202E;", "&rlm;"), or 0.
char32_t Referencia(QStringView ref) {
    if (ref.compare(u"&lrm;", Qt::CaseInsensitive) == 0) return 0x200E;
    if (ref.compare(u"&rlm;", Qt::CaseInsensitive) == 0) return 0x200F;
    if (!ref.startsWith(u"&#") || !ref.endsWith(u';')) return 0;
    QStringView n = ref.mid(2, ref.size() - 3);
    int base = 10;
    if (n.startsWith(u'x') || n.startsWith(u'X')) {
        n = n.mid(1);
        base = 16;
    }
    bool ok = false;
    const uint c = n.toUInt(&ok, base);
    return ok && c <= 0x10FFFF ? char32_t(c) : 0;
}

// One run of text between tags: its characters as a reader gets them
// (references resolved), and the run without its directional controls.
struct Tramo {
    QString leido, sinControles;
};
Tramo LeerTramo(QStringView t) {
    Tramo r;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'&') {
            const qsizetype fin = t.indexOf(u';', i);
            if (fin > i && fin - i <= 12) {
                const QStringView ref = t.mid(i, fin - i + 1);
                if (const char32_t c = Referencia(ref)) {
                    const QString ch = QString::fromUcs4(&c, 1);
                    r.leido += ch;
                    if (!(ch.size() == 1 && EsControlDeDireccion(ch[0]))) r.sinControles += ref;
                    i = fin;
                    continue;
                }
            }
        }
        r.leido += t[i];
        if (!EsControlDeDireccion(t[i])) r.sinControles += t[i];
    }
    return r;
}

// Whether a tag (its text after "<") opens or closes `nombre`: "pre",
// "/pre", "PRE class=x" are; "prefijo" is not.
bool EsEtiqueta(QStringView tag, QStringView nombre) {
    if (!tag.startsWith(nombre, Qt::CaseInsensitive)) return false;
    if (tag.size() == nombre.size()) return true;
    const QChar sigue = tag[nombre.size()];
    return sigue.isSpace() || sigue == u'>' || sigue == u'/';
}

// Walks an HTML text: tags, comments, style sheets and scripts are copied as
// they are (a tag up to its end, quoted attribute values included); each run
// of text between them goes through `tramo`, told whether it lies in
// preformatted text (<pre>, <textarea>), where a line break is the page's own.
QString RecorrerHtml(const QString& html, const std::function<QString(QStringView, bool)>& tramo) {
    QString r;
    r.reserve(html.size() + 32);
    qsizetype i = 0;
    const qsizetype n = html.size();
    int preformateado = 0;
    while (i < n) {
        if (html[i] == u'<') {
            qsizetype fin;
            QString cierre;
            if (QStringView(html).mid(i, 4) == u"<!--") {
                fin = html.indexOf("-->", i + 4);
                fin = fin < 0 ? n : fin + 3;
            } else {
                QChar comilla;
                fin = i + 1;
                for (; fin < n; ++fin) {
                    const QChar c = html[fin];
                    if (!comilla.isNull()) {
                        if (c == comilla) comilla = QChar();
                    } else if (c == u'"' || c == u'\'') {
                        comilla = c;
                    } else if (c == u'>') {
                        break;
                    }
                }
                fin = std::min(fin + 1, n);
                const QStringView tag = QStringView(html).mid(i + 1, fin - i - 1);
                for (const char* bloque : {"style", "script"})
                    if (tag.startsWith(QLatin1String(bloque), Qt::CaseInsensitive)) cierre = QString("</") + bloque;
                for (const char16_t* bloque : {u"pre", u"textarea"}) {
                    if (EsEtiqueta(tag, bloque)) ++preformateado;
                    else if (tag.startsWith(u'/') && EsEtiqueta(tag.mid(1), bloque)) preformateado = std::max(0, preformateado - 1);
                }
            }
            if (!cierre.isEmpty()) {
                const qsizetype c = html.indexOf(cierre, fin, Qt::CaseInsensitive);
                fin = c < 0 ? n : c;
            }
            r += QStringView(html).mid(i, fin - i);
            i = fin;
            continue;
        }
        qsizetype fin = html.indexOf(u'<', i);
        if (fin < 0) fin = n;
        r += tramo(QStringView(html).mid(i, fin - i), preformateado > 0);
        i = fin;
    }
    return r;
}

bool EsSalto(char32_t c) {
    return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// A run of text with each line break between its words (raw or as a
// reference such as "&#8232;") made one visible mark, as the screens show a
// stored value (TextoDeUnaLinea). Breaks before the first word and after the
// last are the page's own layout and stay; so does preformatted text.
QString SaltosMarcados(QStringView t, bool preformateado) {
    if (preformateado) return t.toString();
    QString s;
    s.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'&') {
            const qsizetype fin = t.indexOf(u';', i);
            if (fin > i && fin - i <= 12) {
                const char32_t c = Referencia(t.mid(i, fin - i + 1));
                if (EsSalto(c)) {
                    s += QChar(char16_t(c));
                    i = fin;
                    continue;
                }
            }
        }
        s += t[i];
    }
    qsizetype a = 0, b = s.size();
    while (a < b && s[a].isSpace()) ++a;
    while (b > a && s[b - 1].isSpace()) --b;
    const QStringView dentro = QStringView(s).mid(a, b - a);
    if (std::none_of(dentro.begin(), dentro.end(), [](QChar c) { return EsSalto(c.unicode()); })) return t.toString();
    return s.left(a) + TextoDeUnaLinea(dentro.toString()) + s.mid(b);
}

// Whether a text is a whole HTML page: after blanks, a byte order mark, an
// XML declaration and comments it begins "<!DOCTYPE" or "<html" (the HTML
// export begins with the former, the viewer's pages with the latter).
bool EsPagina(const QString& texto) {
    qsizetype i = 0;
    const qsizetype n = texto.size();
    for (;;) {
        while (i < n && (texto[i].isSpace() || texto[i] == QChar(0xFEFF))) ++i;
        const QStringView resto = QStringView(texto).mid(i);
        qsizetype fin = -1;
        if (resto.startsWith(u"<!--")) fin = texto.indexOf("-->", i + 4) + 3;
        else if (resto.startsWith(u"<?")) fin = texto.indexOf("?>", i + 2) + 2;
        else return resto.startsWith(u"<!doctype", Qt::CaseInsensitive) || resto.startsWith(u"<html", Qt::CaseInsensitive);
        if (fin < i + 2) return false;
        i = fin;
    }
}

// Whether a message typed or put in the form holds HTML: a tag or a
// character reference. The budget's signing link, which the program puts in
// a plain message, is no sign of it.
bool LlevaHtml(const QString& texto) {
    static const QRegularExpression anclaPresupuesto("<a href='[^'<>]*'> '[^'<>]*' </a>\\.",
                                                     QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression marca(
        "<(!--|!doctype|/?[a-z][a-z0-9]*(\\s[^<>]*)?/?>)|&(#[0-9]+|#x[0-9a-f]+|[a-z][a-z0-9]*);",
        QRegularExpression::CaseInsensitiveOption);
    return QString(texto).remove(anclaPresupuesto).contains(marca);
}

} // namespace

bool EsHtml(const QString& mensaje) {
    const QString t = mensaje.trimmed();
    return EsPagina(t) || LlevaHtml(t);
}

QString AislarHtml(const QString& html) {
    return RecorrerHtml(html, [](QStringView texto, bool preformateado) {
        const QString marcado = SaltosMarcados(texto, preformateado);
        const Tramo t = LeerTramo(marcado);
        // FIRST STRONG ISOLATE ... POP DIRECTIONAL ISOLATE
        return ReordenaTexto(t.leido) ? "&#8296;" + t.sinControles + "&#8297;" : marcado;
    });
}

QString MarcarSaltos(const QString& mensaje) {
    if (!EsPagina(mensaje)) return mensaje;
    return RecorrerHtml(mensaje, SaltosMarcados);
}

QString TextoPlano(const QString& mensaje) {
    const QString t = mensaje.trimmed();
    const bool pagina = EsPagina(t);
    if (!pagina && !LlevaHtml(t)) return mensaje;
    // A piece of HTML in a message reads as the mail's HTML part shows it:
    // each line break of the message is a break there.
    QString html = t;
    if (!pagina) html.replace("\r\n", "<br>").replace('\r', "<br>").replace('\n', "<br>");
    QTextDocument d;
    d.setHtml(RecorrerHtml(html, SaltosMarcados));
    QStringList lineas;
    Lineas(d.rootFrame(), lineas);
    // Blank lines at most one at a time, none at the ends.
    QStringList r;
    for (const QString& l : lineas)
        if (!l.isEmpty() || (!r.isEmpty() && !r.last().isEmpty())) r << l;
    while (!r.isEmpty() && r.last().isEmpty()) r.removeLast();
    return r.join("\r\n");
}

} // namespace TextoCorreo
