/*
 * Runs the general helpers over tables of cases: yes/no texts, times to minutes and back, paths,
 * accent escapes, file checks and copies, the decimal separator, opening documents through the
 * desktop, and a progress bar drawn on a label. Where a helper may write to its arguments, the
 * tests check these as well as the result. The opening tests install a scripted dialog object and
 * count the messages it gathers, running the event loop when the failure is reported later. The
 * default locale, TEMP and the installed dialogs are shared by the whole process, so whoever
 * changes them puts them back.
 */
#include "abrir.h"
#include "abrir_escritorio.h"
#include "base_prueba.h"
#include "carpetas.h"
#include "configuracion.h"
#include "dialogos_guion.h"
#include "escritorio_sin_programas.h"
#include "infosistema.h"
#include "registro_errores.h"
#include "util_general.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Holds a default locale for as long as the object lives. The previous one is copied in the
// initialiser, before the body replaces it, and the destructor restores it even when an ASSERT
// leaves the test early.
class ConLocale {
public:
    explicit ConLocale(const QLocale& l) : anterior_(QLocale()) { QLocale::setDefault(l); }
    ~ConLocale() { QLocale::setDefault(anterior_); }

private:
    QLocale anterior_;
};

// Repeatable bytes for the copy tests. The product alone would repeat every 256 bytes; adding i /
// 251 shifts the pattern, so a block copied to the wrong place shows up. A shorter content is the
// beginning of a longer one. The int product holds up to some 271,000 bytes, and the largest size
// used here is 205,001.
QByteArray Contenido(int tam) {
    QByteArray b(tam, Qt::Uninitialized);
    for (int i = 0; i < tam; ++i) b[i] = char((i * 7919 + i / 251) & 0xFF);
    return b;
}

// An existing file is truncated by WriteOnly. A short write counts as a failure, and zero bytes
// written out of zero as success.
bool Escribir(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size();
}

// The marker text keeps an unreadable file from passing for an empty one, which matters for the
// copy of 0 bytes.
QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no se pudo leer>");
}

} // namespace

TEST(UtilGeneral, ValorLogico) {
    struct Caso { const char* texto; bool tolerante; bool esperado; };
    // The two modes part on texts that are neither yes nor no: "x" is true when tolerant and false
    // when strict. The strict mode does not trim either, so " si" is false there.
    const Caso casos[] = {
        {"si", true, true},   {"si", false, true},   {"S", true, true},    {"S", false, true},
        {"-1", true, true},   {"-1", false, true},   {"1", false, true},   {"Verdadero", false, true},
        {"true", false, true}, {"x", true, true},    {"x", false, false},  {"no", true, false},
        {"no", false, false}, {"N", true, false},    {"Falso", true, false}, {"FALSE", true, false},
        {"0", true, false},   {" si", false, false}, {" si", true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << "'" << c.texto << "' tolerante " << c.tolerante);
        QString texto = c.texto;
        EXPECT_EQ(ValorLogico(texto, c.tolerante), c.esperado);
        // The text is passed so that the call can rewrite it, as the next test shows for an empty
        // one; these must come back as they were.
        EXPECT_EQ(texto, c.texto);
    }
}

// Empty is false even in the tolerant mode, which takes other unknown texts as true, and the
// caller's variable is left holding "0".
TEST(UtilGeneral, ValorLogicoDeTextoVacioDejaCero) {
    for (bool tolerante : {true, false}) {
        SCOPED_TRACE(tolerante);
        QString texto;
        EXPECT_FALSE(ValorLogico(texto, tolerante));
        EXPECT_EQ(texto, "0");
    }
}

TEST(UtilGeneral, HoraAMinutos) {
    struct Caso { const char* hora; const char* horas; const char* minutos; bool soloTexto; double esperado; };
    // With soloTexto the time is read as numbers around ':', hours times 60 plus minutes, so
    // "2:7.5" gives 127.5 and the date "15/03/2024" counts as 15 hours, 900. Without it a date
    // with a time gives its time of day, 10:45 being 645, and a blank time falls back on the
    // separate hours and minutes: "2" and "15" give 135. Negative hours and texts without a number
    // give 0.
    const Caso casos[] = {
        {"08:30", "", "", true, 510},
        {"08:30", "", "", false, 510},
        {"8", "", "", true, 480},
        {"8", "", "", false, 480},
        {"1.5", "", "", true, 90},
        {"1.5", "", "", false, 90},
        {"2:7.5", "", "", true, 127.5},
        {" 8 : 30 ", "", "", true, 510},
        {"abc", "", "", true, 0},
        {"", "2", "15", false, 135},
        {"   ", "0", "45", false, 45},
        {"", "1.5", "", false, 90},
        {"", "-1", "0", false, 0},
        {"", "2", "15", true, 0},            // text-only reads only the time text
        {"25:00", "", "", false, 1500},      // not a valid time: read as text
        {"08:30:59", "", "", false, 510},    // seconds are ignored
        {"15/03/2024 10:45", "", "", false, 645},
        {"15/03/2024", "", "", false, 0},    // a date alone is midnight
        {"15/03/2024", "", "", true, 900},
        {"HHHH", "HHHH", "MM", true, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << "'" << c.hora << "' '" << c.horas << "' '" << c.minutos << "' "
                                        << c.soloTexto);
        EXPECT_DOUBLE_EQ(HoraAMinutos(c.hora, c.horas, c.minutos, c.soloTexto), c.esperado);
    }
}

TEST(UtilGeneral, MinutosAHoraConSeparador) {
    // This locale writes decimals with a comma, so the rows with "." also show that the result
    // does not follow the locale.
    ConLocale l(QLocale(QLocale::Spanish, QLocale::Argentina));
    struct Caso { double minutos; const char* separador; const char* esperado; int horas; int minutosParte; };
    // No row produces this value, so finding it afterwards proves that the call did not write to
    // the argument.
    const int intacto = -7;
    // The minutes are rounded before they are split: 59.5 becomes 60 and then 01:00, never 00:60.
    // An empty or blank separator means ':'. A '.' asks for hours as a decimal number instead, 65
    // / 60 giving "1.08", without a zero before the point under one hour and without touching the
    // two output arguments.
    const Caso casos[] = {
        {65, ":", "01:05", 1, 5},
        {90, ":", "01:30", 1, 30},
        {1500, ":", "25:00", 25, 0},
        {0, ":", "00:00", 0, 0},
        {100000, ":", "1666:40", 1666, 40},
        {58.5, ":", "00:58", 0, 58},         // halves to the even minute
        {59.5, ":", "01:00", 1, 0},
        {65, "h", "01h05", 1, 5},
        {65, "", "01:05", 1, 5},
        {65, " ", "01:05", 1, 5},
        {65, ".", "1.08", intacto, intacto},
        {90, ".", "1.50", intacto, intacto},
        {30, ".", ".50", intacto, intacto},
        {0, ".", ".00", intacto, intacto},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.minutos << " '" << c.separador << "'");
        int horas = intacto, minutosParte = intacto;
        EXPECT_EQ(MinutosAHoraCon(c.minutos, horas, minutosParte, c.separador), c.esperado);
        EXPECT_EQ(horas, c.horas);
        EXPECT_EQ(minutosParte, c.minutosParte);
    }
}

// MinutosAHora takes its separator from the stored configuration, hence a fixture with a data base
// instead of a plain test.
class UtilGeneralSeparadorHora : public BasePrueba {};
RENDALIA_EN_AMBOS_MOTORES(UtilGeneralSeparadorHora);

TEST_P(UtilGeneralSeparadorHora, MinutosAHoraLeeLaConfiguracion) {
    int h = 0, m = 0;
    EXPECT_EQ(MinutosAHora(90, h, m, false), "01:30") << "sin la clave el separador es ':'";
    // The key changes between calls within one test, so a separator remembered from the first
    // reading would fail here.
    GrabaDfg("SeparadorHora", ".");
    EXPECT_EQ(MinutosAHora(90, h, m, false), "1.50");
    // The last argument set to true gives the clock form with ':' although "." is what is stored.
    EXPECT_EQ(MinutosAHora(90, h, m, true), "01:30");
    GrabaDfg("SeparadorHora", "h");
    EXPECT_EQ(MinutosAHora(125, h, m, false), "02h05");
    // 125 minutes are 2 hours and 5 minutes. The outputs are looked at after this call because the
    // decimal form does not fill them.
    EXPECT_EQ(h, 2);
    EXPECT_EQ(m, 5);
}

TEST(UtilGeneral, RutaCompleta) {
    const QString p = Carpetas::Programa();
    // The expected paths below are built by joining names straight onto this folder, so it has to
    // end in a slash.
    ASSERT_TRUE(p.endsWith('/'));
    struct Caso { const char* ruta; QString esperado; };
    // A name without an extension is taken as a folder and gets a closing slash; the leading dot
    // of ".config" does not make an extension. Relative paths hang from the program's folder,
    // while those starting with a drive, two backslashes or '/' stay where they point. Even so
    // "/srv/img" receives its slash. The two-letter "ab" gives an empty path, as the empty text
    // does.
    const Caso casos[] = {
        {"", ""},
        {"ab", ""},
        {"Logos", p + "Logos/"},
        {"Logos/", p + "Logos/"},
        {".config", p + ".config/"},
        {"logo.jpg", p + "logo.jpg"},
        {"Img/logo.jpg", p + "Img/logo.jpg"},
        {"C:\\x\\logo.jpg", "C:\\x\\logo.jpg"},
        {"C:\\Logos\\", "C:\\Logos\\"},
        {"\\\\srv\\img\\logo.jpg", "\\\\srv\\img\\logo.jpg"},
        {"/srv/img/logo.jpg", "/srv/img/logo.jpg"},
        {"/srv/img", "/srv/img/"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ruta);
        EXPECT_EQ(RutaCompleta(c.ruta), c.esperado);
    }
}

TEST(UtilGeneral, ConvierteAcentos) {
    struct Caso { const char* texto; const char* esperado; };
    // An escape is a backslash and two hexadecimal digits in either case, so in "\f3n" the n is
    // already plain text. A real ú or Ú becomes an unaccented lower-case u, which is why "MENÚ"
    // ends as "MENu".
    const Caso casos[] = {
        {"Cami\\f3n", "Camión"},
        {"\\E9xito", "éxito"},
        {"men\u00fa", "menu"},
        {"MEN\u00da", "MENu"},
        {"\\e1\\E9\\eD\\F3", "áéíó"},
        {"\\fa", "\\fa"},  // there is no escape for ú
        {"sin cambios", "sin cambios"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        QString texto = QString::fromUtf8(c.texto);
        const QString r = ConvierteAcentos(texto);
        EXPECT_EQ(r, QString::fromUtf8(c.esperado));
        // The conversion is done in the caller's string as well as returned, and both must agree.
        EXPECT_EQ(texto, r);
    }
}

TEST(UtilGeneral, ExisteArchivoQuitaComillasYPuedeAbrirArchivoNo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString archivo = dir.filePath("con blanco.txt");
    ASSERT_TRUE(Escribir(archivo, "x"));
    struct Caso { QString ruta; bool existe; bool puedeAbrir; };
    // The two functions differ on the quoted path alone: ExisteArchivo looks behind the quotes,
    // while PuedeAbrirArchivo takes them as part of the name and finds nothing.
    const Caso casos[] = {
        {archivo, true, true},
        {'"' + archivo + '"', true, false},
        {dir.filePath("falta.txt"), false, false},
        {dir.path(), false, false},  // a folder is not a file
        {"", false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ruta.toStdString());
        const QString antes = c.ruta;
        EXPECT_EQ(ExisteArchivo(c.ruta), c.existe);
        EXPECT_EQ(PuedeAbrirArchivo(c.ruta), c.puedeAbrir);
        EXPECT_EQ(c.ruta, antes);
    }
}

TEST(UtilGeneral, ArchivoSinPermisoDeLecturaNoExiste) {
    if (geteuid() == 0) GTEST_SKIP() << "root lee cualquier archivo";
    QTemporaryDir dir;
    const QString archivo = dir.filePath("cerrado.txt");
    ASSERT_TRUE(Escribir(archivo, "x"));
    // The file is still listed in its folder but its owner can no longer read it; for both
    // functions, being there is not enough.
    ASSERT_TRUE(QFile::setPermissions(archivo, QFile::WriteOwner));
    EXPECT_FALSE(ExisteArchivo(archivo));
    EXPECT_FALSE(PuedeAbrirArchivo(archivo));
}

TEST(UtilGeneral, CopiaArchivoByteABByte) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 40000 is not a multiple of the old piece sizes; 0 and 1 are the small ends.
    for (int tam : {0, 1, 32768, 40000, 200001}) {
        SCOPED_TRACE(tam);
        const QString origen = dir.filePath(QString("o%1.bin").arg(tam));
        const QString destino = dir.filePath(QString("d%1.bin").arg(tam));
        const QByteArray datos = Contenido(tam);
        ASSERT_TRUE(Escribir(origen, datos));
        // The old copy begins with the same bytes as datos, so its 5000 extra ones are what would
        // give away a missing truncation.
        ASSERT_TRUE(Escribir(destino, Contenido(tam + 5000))); // a longer old copy is truncated
        EXPECT_TRUE(CopiaArchivo(origen, destino));
        EXPECT_EQ(Leer(destino), datos);
        EXPECT_EQ(Leer(origen), datos);
    }
}

TEST(UtilGeneral, CopiaArchivoFallidaDaFalso) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString origen = dir.filePath("o.bin");
    ASSERT_TRUE(Escribir(origen, Contenido(40000)));

    // The source has to be opened before the destination is created, or a failed copy would leave
    // an empty file behind.
    const QString sinOrigen = dir.filePath("sin_origen.bin");
    EXPECT_FALSE(CopiaArchivo(dir.filePath("falta.bin"), sinOrigen));
    EXPECT_FALSE(QFile::exists(sinOrigen)) << "sin origen no se crea el destino";

    EXPECT_FALSE(CopiaArchivo(origen, dir.filePath("no/hay/carpeta.bin")));
    EXPECT_FALSE(CopiaArchivo(dir.path(), dir.filePath("carpeta.bin")));
    // On Linux each write to this device fails for lack of space. Buffered data may meet that
    // error only when it is flushed, so the result of the copy has to include the flush. Systems
    // without the device skip the check.
    if (QFile::exists("/dev/full")) {
        EXPECT_FALSE(CopiaArchivo(origen, "/dev/full")) << "disco lleno";
    }
}

// Opening the destination for writing truncates it, which here would empty the source before it
// was read. The call has to notice that both are the same file, and it still reports success.
TEST(UtilGeneral, CopiaArchivoSobreSiMismoNoLoVacia) {
    QTemporaryDir dir;
    const QString origen = dir.filePath("o.bin");
    ASSERT_TRUE(Escribir(origen, Contenido(1000)));
    EXPECT_TRUE(CopiaArchivo(origen, origen));
    EXPECT_EQ(Leer(origen), Contenido(1000));
}

TEST(UtilGeneral, SeparadorDecimalRegional) {
    struct Caso { QLocale locale; const char* esperado; };
    const Caso casos[] = {
        {QLocale(QLocale::Spanish, QLocale::Argentina), ","},
        {QLocale(QLocale::English, QLocale::UnitedStates), "."},
        {QLocale::c(), "."},
        {QLocale(QLocale::German, QLocale::Germany), ","},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // Lives for one turn of the loop, so the former default is back before the next row saves
        // it.
        ConLocale l(c.locale);
        EXPECT_EQ(SeparadorDecimal(), c.esperado);
    }
}

// The event loop for a while: what an opener tells after it ended.
static void CorrerEventos(int ms) {
    QElapsedTimer t;
    t.start();
    // processEvents returns at once when nothing is pending, so the short sleep keeps the wait
    // from spinning. The loop lasts the full time even if something arrives early, which is what a
    // check that nothing more comes needs.
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// The fixture keeps its own pointer to the installed dialogs, through which the tests read what
// was shown. Each test gets a new fixture object and so starts with an empty list.
class UtilGeneralAbrir : public ::testing::Test {
protected:
    void SetUp() override { InstalarDialogos(dialogos); }
    void TearDown() override { InstalarDialogos(nullptr); }
    std::shared_ptr<DialogosGuion> dialogos = std::make_shared<DialogosGuion>();
};

TEST_F(UtilGeneralAbrir, URLEnBlancoAvisaYNoAbreNada) {
    // An address made of blanks counts as empty.
    for (const char* url : {"", "   "}) {
        SCOPED_TRACE(url);
        dialogos->mostrados.clear();
        AbreURL(url);
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_EQ(dialogos->mostrados[0].texto, "URL vacía");
        EXPECT_EQ(dialogos->mostrados[0].estilo, Estilo::Exclamacion);
        EXPECT_EQ(dialogos->mostrados[0].titulo, QCoreApplication::applicationName());
    }
}

TEST_F(UtilGeneralAbrir, ArchivoInexistenteMuestraLaDireccionYElCodigo) {
    // The blanks around the address are gone from the message. The failure is known before the
    // call returns, so there is no waiting here, unlike with a file that exists but has no
    // program.
    AbreURL("  /no/existe/factura.pdf ");
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, "No se pudo abrir la URL: /no/existe/factura.pdf\nCódigo: 2");
    EXPECT_EQ(dialogos->mostrados[0].estilo, Estilo::Critico);
}

// A file the desk has no program for (xdg-open finds no method) is told
// afterwards with its path and why in Spanish, never on stderr only; the
// opener's own English words go to XQERR.LOG, on the one line of the error.
TEST_F(UtilGeneralAbrir, ArchivoSinProgramaQueLoAbraLoDice) {
    EscritorioSinProgramas escritorio;
    QTemporaryDir dir;
    // The log of this test's own (another test may have left TEMP naming a folder gone).
    const QByteArray temp = qgetenv("TEMP");
    qputenv("TEMP", QFile::encodeName(dir.path()));
    // Declared after dir and therefore run before dir is destroyed: TEMP stops naming the folder
    // before the folder is removed.
    const auto restaurar = qScopeGuard([&] { qputenv("TEMP", temp); });
    const QString archivo = dir.filePath("factura.pdf");
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
    f.close();
    for (const std::function<void()>& abrir : std::initializer_list<std::function<void()>>{
             [&] { AbreURL(archivo); }, [&] { AbreArchivo(archivo, false); }}) {
        dialogos->mostrados.clear();
        // The log grows from one opener to the next. Its size before the call, 0 when there is no
        // file yet, marks where the new text starts, and the seek below skips what was there.
        const qint64 registrado = QFileInfo(RutaLogErrores()).size();
        abrir();
        // The opener ends on its own after the call has returned, so the message has to be
        // awaited.
        EscritorioSinProgramas::EsperarHasta([&] { return !dialogos->mostrados.isEmpty(); });
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        const QString texto = dialogos->mostrados[0].texto;
        EXPECT_EQ(texto, "No se pudo abrir el PDF:\n" + archivo +
                             "\nNo hay en este equipo un programa que abra este tipo de archivo.");
        QFile log(RutaLogErrores());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        log.seek(registrado);
        // Entries end in CR LF, so a single piece means a single entry, and the checks below want
        // the opener's words and the path inside it.
        const QStringList lineas = QString::fromUtf8(log.readAll()).split("\r\n", Qt::SkipEmptyParts);
        ASSERT_EQ(lineas.size(), 1) << lineas.join(" | ").toStdString();
        for (const char* dicho : {"no method available", "xdg-open --help"})
            EXPECT_TRUE(lineas[0].contains(dicho)) << lineas[0].toStdString();
        EXPECT_TRUE(lineas[0].contains(archivo)) << lineas[0].toStdString();
    }
}

// Every opener of files, on a desk with no program for the type and on one
// without xdg-open at all: the operator is told once which file could not
// be opened, by its kind, and why; nothing more comes afterwards.
TEST_F(UtilGeneralAbrir, CadaAperturaFallidaSeDiceUnaVezConSuClaseYPorque) {
    QTemporaryDir dir;
    struct Archivo {
        const char *nombre, *clase;
    };
    // The wording follows the file's extension, and .txt gets the general "el archivo". The files
    // are created empty, so their content cannot be what decides it.
    const Archivo archivos[] = {{"factura.pdf", "el PDF"},
                                {"cierre.xlsx", "el libro de Excel"},
                                {"detalle.htm", "la página"},
                                {"notas.txt", "el archivo"}};
    struct Abridor {
        const char* nombre;
        std::function<void(const QString&)> abrir;
    };
    const Abridor abridores[] = {
        {"AbreArchivo", [](const QString& a) { AbreArchivo(a, false); }},
        {"AbreURL", [](const QString& a) { AbreURL(a); }},
        {"EjecutarShell", [](const QString& a) { InfoSistema::EjecutarShell("open", a); }},
        {"AbrirConElEscritorio", [](const QString& a) { AbrirConElEscritorio(a, "Prueba"); }},
    };
    struct Escritorio {
        const char *nombre, *porque;
    };
    // Two desks, four files and four openers make 32 attempts. Each runs the loop for at least 300
    // ms after its message, so the test needs close to ten seconds.
    for (const Escritorio& e : {Escritorio{"sin programas", "No hay en este equipo un programa que abra"},
                                Escritorio{"sin xdg-open", "No se pudo iniciar xdg-open"}}) {
        // One of the two is filled in each turn and destroyed at its end, so the desks are never
        // in force together.
        std::optional<EscritorioSinProgramas> sinProgramas;
        std::optional<EscritorioSinAbridor> sinAbridor;
        if (QString(e.nombre) == "sin programas") sinProgramas.emplace();
        else sinAbridor.emplace();
        for (const Archivo& a : archivos) {
            const QString archivo = dir.filePath(a.nombre);
            QFile f(archivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.close();
            for (const Abridor& ab : abridores) {
                SCOPED_TRACE(std::string(e.nombre) + " " + a.nombre + " " + ab.nombre);
                dialogos->mostrados.clear();
                ab.abrir(archivo);
                // Returns as soon as a first message is there; the count is taken only after the
                // further wait, so that a second one would be seen.
                EscritorioSinProgramas::EsperarHasta([&] { return !dialogos->mostrados.isEmpty(); });
                // Whatever would come later (the opener's end, a second box).
                CorrerEventos(300);
                ASSERT_EQ(dialogos->mostrados.size(), 1);
                const QString texto = dialogos->mostrados[0].texto;
                // The path stands on a line of its own between what failed and the reason, which
                // is checked apart because it depends on the desk.
                EXPECT_TRUE(texto.startsWith(QString::fromUtf8("No se pudo abrir %1:\n%2\n").arg(QString::fromUtf8(a.clase), archivo)))
                    << texto.toStdString();
                EXPECT_TRUE(texto.contains(QString::fromUtf8(e.porque))) << texto.toStdString();
                for (const QString& ingles : EscritorioSinProgramas::Ingles())
                    EXPECT_FALSE(texto.contains(ingles)) << texto.toStdString();
            }
        }
    }
}

TEST(UtilGeneralProgreso, LaBarraCubreElPorcentajeDelAncho) {
    QLabel caja;
    caja.resize(200, 24);
    // Plain colours known beforehand let the pixels be compared exactly, whatever the desktop's
    // theme.
    QPalette pal = caja.palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    caja.setPalette(pal);

    struct Caso { double porcentaje; int columnasRojas; };
    // On 200 pixels each percent is two columns, so 50 fills 100. The 150 row shows that the bar
    // stops at the full width.
    const Caso casos[] = {{0, 0}, {50, 100}, {100, 200}, {150, 200}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porcentaje);
        DibujaProgreso(&caja, c.porcentaje, Qt::red, "Exportando");
        // The bar is read from the label's pixmap, so the label need not be shown. A format
        // without transparency makes each pixel comparable with an opaque colour.
        const QImage img = caja.pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(img.width(), 200);
        // The top row has no caption: it is the bar's colour or the background.
        for (int x = 0; x < img.width(); ++x) {
            const QColor esperado = x < c.columnasRojas ? QColor(Qt::red) : QColor(Qt::white);
            ASSERT_EQ(img.pixelColor(x, 0), esperado) << "columna " << x;
        }
        // The centred caption shows on both sides of the bar's edge.
        bool leyendaBajoBarra = false, leyendaFuera = false;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor p = img.pixelColor(x, y);
                // Under the bar any pixel that is not red belongs to the caption, and beyond it
                // any that is not white. The caption's own colour is not fixed here, only that it
                // stands out from what lies behind it.
                if (x < c.columnasRojas && p != QColor(Qt::red)) leyendaBajoBarra = true;
                if (x >= c.columnasRojas && p != QColor(Qt::white)) leyendaFuera = true;
            }
        // At 0 there are no columns under the bar, and from 100 on none outside it, so on that
        // side no caption can be found.
        EXPECT_EQ(leyendaBajoBarra, c.columnasRojas > 0);
        EXPECT_EQ(leyendaFuera, c.columnasRojas < 200);
    }
}
