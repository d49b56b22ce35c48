// Text rules of sending, each as a table of cases.

#include "ayudante_outlook.h"
#include "cuenta_correo.h"
#include "enlaces_presupuesto.h"
#include "envio_aux.h"
#include "frm_img_new.h"
#include "subida_adjunto.h"
#include "subida_https.h"
#include "texto_correo.h"
#include "whatsapp.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(ReglasEnvio, ColoresYTextoAHtml) {
    const std::pair<const char*, const char*> colores[] = {
        {"255", "#FF0000"}, {"16711680", "#0000FF"}, {"65280", "#00FF00"}, {"0", "#000000"}, {"65535", "#FFFF00"}};
    for (auto [n, html] : colores) EXPECT_EQ(EnvioAux::ColorHTML(n), html) << n;
    bool ok = true;
    EnvioAux::ColorHTML("rojo", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(EnvioAux::TextoAHtml(""), "<HTML><BODY></BODY></HTML>");
    EXPECT_EQ(EnvioAux::TextoAHtml("uno\r\ndos <b>"), "<HTML><BODY>uno<BR>\ndos <b></BODY></HTML>");
    EXPECT_EQ(TextoCorreo::CuerpoHtml(QString::fromUtf8("Ó ó ñ")), QString::fromUtf8("<HTML><BODY>o o ñ</BODY></HTML>"));
    const std::pair<const char*, const char*> asuntos[] = {{"hOLA MUNDO", "Hola mundo"}, {" hOLA", " hola"}, {"", ""}};
    for (auto [a, b] : asuntos) EXPECT_EQ(TextoCorreo::Motivo(a), b);
}

// Stored text in a mail's parts: a run that could reorder what follows it
// is isolated without its own direction controls, whether they come raw or
// as references; tags, attributes, comments and style sheets stay as they
// are, and a text that reorders nothing is left alone.
TEST(ReglasEnvio, TextoGuardadoAisladoEnAmbasPartes) {
    const QString rlo(QChar(0x202E)), hebreo = QString::fromUtf8("שלום");
    const std::pair<QString, QString> html[] = {
        {"<TD>ANA&#8238;PEREZ</TD><TD>1120</TD>", "<TD>&#8296;ANAPEREZ&#8297;</TD><TD>1120</TD>"},
        {"<td>ANA&#x202e;PEREZ</td>", "<td>&#8296;ANAPEREZ&#8297;</td>"},
        {"<b>ANA" + rlo + "PEREZ</b> (1120)", "<b>&#8296;ANAPEREZ&#8297;</b> (1120)"},
        {"<p title=\"a>&#8238;b\">x</p>", "<p title=\"a>&#8238;b\">x</p>"},
        {"<style>.a{content:\"&#8238;\"}</style>x", "<style>.a{content:\"&#8238;\"}</style>x"},
        {"<!-- &#8238; -->y", "<!-- &#8238; -->y"},
        {"<td>" + hebreo + " 5</td>", "<td>&#8296;" + hebreo + " 5&#8297;</td>"},
        {"<td>&#1513;&#1500;</td>", "<td>&#8296;&#1513;&#1500;&#8297;</td>"},
        {"<td>PEREZ &amp; HIJOS &#241;</td>", "<td>PEREZ &amp; HIJOS &#241;</td>"},
        {"Adjunto link con la informacion: https://x/y", "Adjunto link con la informacion: https://x/y"},
    };
    for (const auto& [entrada, salida] : html) EXPECT_EQ(TextoCorreo::AislarHtml(entrada), salida) << entrada.toStdString();
    const QString pagina = "<html><body><table><tr><td>Sr/s.:</td><td>ANA&#8238;PEREZ</td><td>1120100002</td></tr></table>"
                           "<p>&#8238;NOTA</p></body></html>";
    const QString fsi(QChar(0x2068)), pdi(QChar(0x2069));
    EXPECT_EQ(TextoCorreo::TextoPlano(pagina), "Sr/s.:  " + fsi + "ANAPEREZ" + pdi + "  1120100002\r\n\r\n" + fsi + "NOTA" + pdi);
}

// A line break inside a stored text, of any kind (raw or as a reference),
// reads in both parts of a mail as the screens show it: one mark between the
// words, the text isolated as before. The page's own line ends (before and
// after a text, between tags, in preformatted text) and a typed message stay.
TEST(ReglasEnvio, SaltoDeLineaGuardadoEsUnaMarcaEnAmbasPartes) {
    const QString marca(QChar(0x21B5)), fsi(QChar(0x2068)), pdi(QChar(0x2069));
    const QString ls(QChar(0x2028)), ps(QChar(0x2029)), nel(QChar(0x85)), rlo(QChar(0x202E));
    const QString cara = QString::fromUtf8("\xF0\x9F\x98\x80"); // an emoji: two UTF-16 units
    struct Caso {
        const char* nombre;
        QString html, esperado;
    };
    const Caso casos[] = {
        {"LF", "<td>ALMACEN\nTABO</td>", "<td>ALMACEN" + marca + "TABO</td>"},
        {"CR LF, una sola marca", "<td>ALMACEN\r\nTABO</td>", "<td>ALMACEN" + marca + "TABO</td>"},
        {"CR", "<td>A\rB</td>", "<td>A" + marca + "B</td>"},
        {"VT, FF y NEL", "<td>A\vB\fC" + nel + "D</td>", "<td>A" + marca + "B" + marca + "C" + marca + "D</td>"},
        {"U+2028 y U+2029", "<td>A" + ls + "B" + ps + "C</td>", "<td>A" + marca + "B" + marca + "C</td>"},
        {"referencias", "<td>A&#8232;B&#x2029;C&#13;&#10;D&#10;E</td>",
         "<td>A" + marca + "B" + marca + "C" + marca + "D" + marca + "E</td>"},
        {"dos saltos, dos marcas", "<td>A\n\nB</td>", "<td>A" + marca + marca + "B</td>"},
        {"el nombre del aviso", "<td>MARTINEZ\r\n&#8238;JORGE\tALBERTO " + cara + "&#8232;FIN</td>",
         "<td>&#8296;MARTINEZ" + marca + "JORGE\tALBERTO " + cara + marca + "FIN&#8297;</td>"},
        {"saltos de la pagina alrededor del texto", "<tr>\r\n<td>\r\n  ANA\r\n</td>\n</tr>",
         "<tr>\r\n<td>\r\n  ANA\r\n</td>\n</tr>"},
        {"texto preformateado", "<pre>uno\ndos</pre><td>a\nb</td>", "<pre>uno\ndos</pre><td>a" + marca + "b</td>"},
        {"atributos y comentarios", "<p title=\"a\nb\"><!-- a\nb -->x</p>", "<p title=\"a\nb\"><!-- a\nb -->x</p>"},
        {"sin saltos", "<td>PEREZ &amp; HIJOS</td>", "<td>PEREZ &amp; HIJOS</td>"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        EXPECT_EQ(TextoCorreo::AislarHtml(k.html), k.esperado);
    }
    // The plain part reads the name as the list shows it: one mark at each
    // break, the tab a blank, isolated.
    const QString nombre = "MARTINEZ\n" + rlo + "JORGE\tALBERTO " + cara + ls + "FIN";
    auto pagina = [](const QString& n, const QString& nota) {
        return "<html><body><table><tr><td>Sr/s.:</td><td>" + n + "</td><td>1120100002</td></tr></table><p>" + nota +
               "</p></body></html>";
    };
    const QString leido = fsi + "MARTINEZ" + marca + "JORGE ALBERTO " + cara + marca + "FIN" + pdi;
    EXPECT_EQ(TextoCorreo::TextoPlano(pagina(nombre, "NOTA\r\nFINAL")),
              "Sr/s.:  " + leido + "  1120100002\r\n\r\nNOTA" + marca + "FINAL");
    // A page's stored breaks are marked before its parts are made; a typed
    // message keeps the operator's own line breaks.
    EXPECT_EQ(TextoCorreo::MarcarSaltos(pagina(nombre, "NOTA\r\nFINAL")),
              pagina("MARTINEZ" + marca + rlo + "JORGE\tALBERTO " + cara + marca + "FIN", "NOTA" + marca + "FINAL"));
    EXPECT_EQ(TextoCorreo::MarcarSaltos("Hola\r\nChau" + ls), "Hola\r\nChau" + ls);
}

// The plain part lays a table out with spaces: each value starts at its
// caption's column, whatever the lengths (the longest captions, 13-digit
// amounts, an empty cell, a value longer than its caption, a cell spanning
// columns, a name with isolates and an emoji before a value); the last value
// of a row may run on, and no row ends in blanks.
TEST(ReglasEnvio, TextoPlanoPoneCadaValorBajoSuTitulo) {
    const QString fsi(QChar(0x2068)), pdi(QChar(0x2069));
    const QString cara = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString pagina =
        "<html><body><table>"
        "<tr><td>SUBTOTAL:</td><td>DESCUENTOS:</td><td>IMPUESTOS:</td><td>IVA:</td><td>IVA RECARGO:</td>"
        "<td>TOTAL DOLARES ESTADOUNIDENSES</td></tr>"
        "<tr><td>9.999.999.999.999,99</td><td>1 (10,5) % 1.234.567.890.123,45 $</td><td>0,00</td>"
        "<td>21% 2.099.999.999.999,99</td><td></td><td>12.099.999.999.999,98</td></tr>"
        "<tr><td></td><td></td><td></td><td>10,5% 1,00</td><td></td><td></td></tr>"
        "<tr><td colspan=3>UNA NOTA QUE OCUPA TRES COLUMNAS Y SIGUE</td><td>x</td></tr>"
        "<tr><td>ANA&#8238;" + cara + "</td><td>5</td></tr>"
        "</table></body></html>";
    const QStringList lineas = TextoCorreo::TextoPlano(pagina).split("\r\n");
    ASSERT_EQ(lineas.size(), 5) << lineas.join('\n').toStdString();
    // The captions' columns, read where each starts.
    QList<qsizetype> columnas;
    static const QRegularExpression celda(R"(\S+(?: \S+)*)");
    for (auto it = celda.globalMatch(lineas[0]); it.hasNext();) columnas << it.next().capturedStart();
    ASSERT_EQ(columnas.size(), 6) << lineas[0].toStdString();
    auto valores = [&](const QString& linea) {
        QList<std::pair<qsizetype, QString>> r;
        for (auto it = celda.globalMatch(linea); it.hasNext();) {
            const auto m = it.next();
            r << std::pair{m.capturedStart(), m.captured()};
        }
        return r;
    };
    const QList<std::pair<qsizetype, QString>> fila1{{columnas[0], "9.999.999.999.999,99"},
                                                     {columnas[1], "1 (10,5) % 1.234.567.890.123,45 $"},
                                                     {columnas[2], "0,00"},
                                                     {columnas[3], "21% 2.099.999.999.999,99"},
                                                     {columnas[5], "12.099.999.999.999,98"}};
    EXPECT_EQ(valores(lineas[1]), fila1) << lineas[1].toStdString();
    EXPECT_EQ(valores(lineas[2]), (QList<std::pair<qsizetype, QString>>{{columnas[3], "10,5% 1,00"}}));
    EXPECT_EQ(valores(lineas[3]),
              (QList<std::pair<qsizetype, QString>>{{0, "UNA NOTA QUE OCUPA TRES COLUMNAS Y SIGUE"}, {columnas[3], "x"}}));
    // Isolates take no column and the emoji two: the value after the name
    // starts where "DESCUENTOS:" does on a terminal.
    EXPECT_EQ(lineas[4], fsi + "ANA" + cara + pdi + QString(columnas[1] - 5, u' ') + "5");
    for (const QString& l : lineas) EXPECT_FALSE(l.endsWith(' ') || l.contains('\t')) << l.toStdString();
}

TEST(ReglasEnvio, CodificacionDeUrlYNombreDeArchivo) {
    const std::pair<QString, QString> casos[] = {
        {"/Clientes/123/202503/DOCUMENTO_TMP_202535973.pdf", "%2FClientes%2F123%2F202503%2FDOCUMENTO_TMP_202535973.pdf"},
        {"a b", "a+b"},
        {"x\ny", "x%0Ay"},
        {"-_.!~", "-_.!%7E"},
        {QString::fromUtf8("año€"), "a%F1o%80"},
    };
    for (const auto& [t, e] : casos) EXPECT_EQ(SubidaHttps::URLEncode(t), e) << t.toStdString();
    QString v = "Informe%20Mayo%2Epdf";
    EXPECT_EQ(SubidaHttps::GetStringFile(v), "Informe_Mayo.pdf");
    EXPECT_EQ(v, "Informe Mayo.pdf");
    v = "a%25b";
    EXPECT_EQ(SubidaHttps::GetStringFile(v), "a%b");
    bool ok = true;
    v = "a%zz";
    SubidaHttps::GetStringFile(v, true, &ok);
    EXPECT_FALSE(ok);
}

TEST(ReglasEnvio, TelefonoYTextoDeWhatsapp) {
    const std::pair<const char*, const char*> tel[] = {
        {" 11 22-33/44 ", "+54911223344"}, {"+54 9 11", "+54911"}, {"54 11", "+5495411"}, {"-/+", "+549"}};
    for (auto [t, e] : tel) EXPECT_EQ(Whatsapp::NormalizarTelefono(t), QString(e)) << t;
    EXPECT_EQ(Whatsapp::CodificarTexto("Hola mundo\r\nChau & #1 +%"), "Hola%20mundo%0AChau%20%26%20%231%20%2B%25");
    qputenv("RENDALIA_ENVIO_HOST_WHATSAPP", "wa.local");
    EXPECT_EQ(Whatsapp::ArmarLink("11", QString::fromUtf8("ñ")), "https://wa.local/send?phone=+54911&text=%C3%B1");
    qunsetenv("RENDALIA_ENVIO_HOST_WHATSAPP");
    struct Caso {
        QString tel, texto, aviso;
    };
    const Caso validar[] = {{"   ", "", QString::fromUtf8("Debe informar el número de contacto")},
                            {"11", "   ", "Debe informar el mensaje a enviar"},
                            {"11", "\r\n", ""}};
    for (const Caso& k : validar) EXPECT_EQ(Whatsapp::Validar(k.tel, k.texto), k.aviso);
}

TEST(ReglasEnvio, TextoDeLaConmutacion) {
    const QString br = "\r\n";
    EXPECT_EQ(Whatsapp::TextoDesdeCorreo("", "Asunto ", ""), br + "Asunto" + br);
    EXPECT_EQ(Whatsapp::TextoDesdeCorreo("Hola", "A", "http://x/1"),
              "Hola" + br + " " + br + br + "A" + br + br + "Link del documento : http://x/1" + br);
    EXPECT_EQ(Whatsapp::TextoDesdeCorreo("SALDO CONSOLIDADO DE CAJA al dia", "A", ""), br + "A" + br);
    const QString ancla = "<a href='https://s/p'> '" + EnlacesPresupuesto::kLeyenda + "' </a>.";
    EXPECT_EQ(Whatsapp::TextoDesdeCorreo(ancla, "A", ""),
              "https://s/p" + br + EnlacesPresupuesto::kLeyenda + br + " " + br + br + "A" + br);
    EXPECT_EQ(Whatsapp::ListaDeLinks({"l1", "l2.css", "l3"}), br + "l3" + br + "l1" + br + br);
    EXPECT_EQ(Whatsapp::PartesAdjunto("/t/pagina.htm;"), QStringList{"/t/pagina.htm"});
}

// Any HTML in a message becomes its plain text with its links: a page that
// begins with its document type (as the HTML export does), a fragment with
// character references, a bare link; the message's own line breaks stay.
// A typed text that only looks like markup, and the budget's signing link
// alone, keep their own rules.
TEST(ReglasEnvio, CualquierHtmlDaSuTextoYSusEnlaces) {
    const QString br = "\r\n";
    const QString ancla = "<a href='https://s/p'> '" + EnlacesPresupuesto::kLeyenda + "' </a>.";
    struct Caso {
        QString mensaje, texto;
    };
    const Caso casos[] = {
        {"<!DOCTYPE html>\n<html><head><title>Titulo</title><style>p{color:red}</style></head>\n<body><p>Hola "
         "&aacute;rbol</p><p>Chau</p></body></html>",
         QString::fromUtf8("Hola árbol") + br + "Chau"},
        {"<p>Precio del d&iacute;a &amp; m&aacute;s</p>", QString::fromUtf8("Precio del día & más")},
        {"<a href='http://x.test/d'>ver</a>", "ver (http://x.test/d)"},
        {"Mire: <a href=\"http://x.test/d\">http://x.test/d</a>", "Mire: http://x.test/d"},
        {"<a href='HTTPS://x.test/d'>ver</a> <a href='mailto:a@b.test'>escribanos</a>",
         "ver (HTTPS://x.test/d) escribanos (mailto:a@b.test)"},
        // The program's own links (a voucher, its entry, a page beside it) keep their words only.
        {"<a href=\"_TC_FC_SUCURSAL_0001_NUMERO_00000101_LETRA_A\">FC</a> <a "
         "href=\"_VER_ASIENTOTC_CBCT_SUCURSAL_0001\"> [VER ASIENTO]</a> <a href='Style.css'>estilo</a>",
         "FC [VER ASIENTO] estilo"},
        {"Hola\r\n<b>Juan</b>", "Hola" + br + "Juan"},
        {"a < b y c > d", "a < b y c > d"},
        {ancla, ancla},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.mensaje.toStdString());
        EXPECT_EQ(TextoCorreo::TextoPlano(k.mensaje), k.texto);
    }
    // The switch's text from each: no markup, the subject after it.
    for (size_t i = 0; i + 2 < std::size(casos); ++i) {
        const Caso& k = casos[i];
        const QString t = Whatsapp::TextoDesdeCorreo(k.mensaje, "A", "");
        EXPECT_EQ(t, k.texto + br + " " + br + br + "A" + br);
    }
}

TEST(ReglasEnvio, NombresYCarpetasDeSubida) {
    const QDateTime servidor(QDate(2025, 3, 5), QTime(9, 7, 3));
    struct Caso {
        PedidoSubida p;
        QString codigo, nombre, ruta;
    };
    const Caso casos[] = {
        {{"/t/a.pdf", "", "pdf"}, "123", "DOCUMENTO_TMP_20250305090703_s.pdf", "/Clientes/123/202501/DOCUMENTO_TMP_20250305090703_s.pdf"},
        {{"/t/a.pdf", "X", ".PDF", false, true}, " 7 ", "X.PDF", "/Clientes/7/CONTRATOS/X.PDF"},
        {{"/t/a.pdf", "X", "PDF", false, true, true}, "7", "X.PDF", "/Clientes/7/CONTRATOS/X.PDF"},
        {{"/t/a.pdf", "X", "PDF", true, false, true}, " 7", "X.PDF", "/Clientes/7/PRESUPUESTOS/X.PDF"},
        {{"/t/Pagina.HTML", "X", "PDF"}, " 7", "Pagina.HTML", "/Clientes/ 7/202501/Pagina.HTML"},
        {{"/t/Pagina.htm", "X", ""}, "7", "X_20250305090703_s.", "/Clientes/7/202501/X_20250305090703_s."},
        // A letter outside the host's code page would arrive as "?": the name and its link agree on "_".
        {{QString::fromUtf8("/t/Cotización_日本.html"), "X", "PDF"}, "7", QString::fromUtf8("Cotización___.html"),
         QString::fromUtf8("/Clientes/7/202501/Cotización___.html")},
    };
    for (const Caso& k : casos) {
        const DestinoSubida d = SubidaAdjunto::Destino(k.p, k.codigo, "host.test", servidor, QDate(2025, 1, 31), "s");
        EXPECT_EQ(d.nombre, k.nombre);
        EXPECT_EQ(d.rutaRemota, k.ruta);
        EXPECT_EQ(d.link, "https://host.test" + k.ruta);
    }
    EXPECT_NE(SubidaAdjunto::SufijoAleatorio(), SubidaAdjunto::SufijoAleatorio());
}

TEST(ReglasEnvio, ServidorYPuertoDeLaCuenta) {
    struct Caso {
        QString tipo, puerto;
        bool ajustes;
        int esperado;
    };
    const Caso casos[] = {{"gmail", "587", false, 587}, {"Gmail", "", false, 465}, {"HOTMAIL", "", false, 25},
                          {"Otro", "", false, 0},      {"Otro", "2525x", false, 2525}, {"Otro", "25", true, 465},
                          {" Gmail", "", false, 0}}; // a kind is compared as stored
    for (const Caso& k : casos) {
        CuentaCorreo c;
        c.ServidorCorreo = k.tipo;
        c.OtroServidor = "mail.test";
        c.deAjustes = k.ajustes;
        const ServidorSmtp s = ServidorDeCuenta(c, k.puerto);
        EXPECT_EQ(s.puerto, k.esperado) << k.tipo.toStdString() << " " << k.puerto.toStdString();
    }
}

TEST(ReglasEnvio, EnlaceDePresupuesto) {
    double valores[] = {0.0, 0.99, 0.5, 0.1, 0.2, 0.3, 0.4, 0.6};
    int i = 0;
    auto azar = [&] { return valores[i++ % 8]; };
    EXPECT_EQ(EnlacesPresupuesto::OfuscaId("", azar), "");
    i = 0;
    const QString o = EnlacesPresupuesto::OfuscaId("ABCD", azar);
    EXPECT_EQ(o.size(), 12);
    EXPECT_EQ(QString(o[0]) + o[4] + o[8] + o[9], "ABCD");
    EXPECT_EQ(o.mid(1, 2), "19");
    EXPECT_TRUE(EnlacesPresupuesto::ObtenerLinkPresupuesto("s.test", "", " ", " 0").endsWith("?id=&ib=106&idc=0"));
    const QString a = EnlacesPresupuesto::Ancla("u");
    EXPECT_EQ(EnlacesPresupuesto::CambiarAncla("x" + a + "y", "N", true), "x\r\ny\r\nN");
    EXPECT_EQ(EnlacesPresupuesto::CambiarAncla("x" + a, "N", false), "x" + a);
    EXPECT_EQ(EnlacesPresupuesto::CambiarAncla("' </a>. <a href='", "N", true), "' </a>. <a href='\r\nN");
    // Letter case aside, the type and the setting as they are: a blank makes another value.
    EXPECT_TRUE(EnlacesPresupuesto::CondicionPresupuesto("pr", "si"));
    EXPECT_FALSE(EnlacesPresupuesto::CondicionPresupuesto("pr", "si "));
    EXPECT_FALSE(EnlacesPresupuesto::CondicionPresupuesto("PR", " SI"));
    EXPECT_FALSE(EnlacesPresupuesto::CondicionPresupuesto("PR ", "SI"));
    EXPECT_FALSE(EnlacesPresupuesto::CondicionPresupuesto("FC", "SI"));
}

TEST(ReglasEnvio, ArgumentosDelAyudanteYVisor) {
    EXPECT_EQ(AyudanteOutlook::Argumentos("a@b;c@d", " hola \"x\" ", "/c.html", "/l.log", ""),
              (QStringList{"--to", "a@b;c@d", "--subject", "hola \"x\"", "--body-file", "/c.html", "--log-file", "/l.log",
                           "--html"}));
    EXPECT_EQ(AyudanteOutlook::Argumentos("a", "s", "c", "l", "x;y").mid(9), (QStringList{"--attach", "x;y"}));
    EXPECT_EQ(AyudanteOutlook::AsuntoAyudante(" hOLA"), " hola");
    const QString t = AyudanteOutlook::TempFilePath("orvenix_mail_body", "html");
    EXPECT_TRUE(t.startsWith(EnvioAux::CarpetaTemporal() + "orvenix_mail_body_"));
    EXPECT_TRUE(t.endsWith(".html"));
    EXPECT_EQ(FrmImgNew::Escalar({200, 150}, {100, 140}), QRectF(0, 32.5, 100, 75));
    EXPECT_EQ(FrmImgNew::Escalar({50, 40}, {100, 140}), QRectF(25, 50, 50, 40));
}

} // namespace
