// Order tickets against a pseudo-terminal pair: the exact bytes of a plain
// ticket with price detail, a kitchen and a bar ticket; a missing record and
// a port that does not open through the scripted dialog service; description
// pieces and amount lines as tables.

#include "comandera.h"
#include "imprimir_comprobante.h"
#include "fixture_recibos.h"
#include "infosistema.h"
#include "ticket_comandera.h"
#include "utilidades.h"

#include <QFile>
#include <functional>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

using namespace recibos;

namespace {

// The lengths are passed explicitly because some of these sequences contain zero bytes; built from
// a plain C string, kNC would stop at its third byte and kCorte would lose its last.
const QByteArray kDC("\x1b\x21\x20\x0d\x1b\x61\x01", 7), kNC("\x1b\x21\x00\x0d\x1b\x61\x01", 7),
    kND("\x1b\x21\x00\x0d\x1b\x61\x02", 7), kNI("\x1b\x21\x00\x0d\x1b\x61\x00", 7),
    kDD("\x1b\x21\x20\x0d\x1b\x61\x02", 7), kCorte("\x1d\x56\x00", 3);

const QString kLarga = "Plato especial de la casa con guarnicion";  // 40 characters

// A pseudo-terminal pair: the program opens the slave as its serial port,
// the test reads what reached the master.
class Pty {
public:
    // If openpty fails, the name stays empty, which SetUp checks before using it. The master is
    // made non-blocking so that Leer returns when the data runs out. The slave stays open here as
    // well, so the pair survives the program closing its port between tickets.
    Pty() {
        if (openpty(&maestro_, &esclavo_, nullptr, nullptr, nullptr) != 0) return;
        nombre_ = QString::fromLocal8Bit(ttyname(esclavo_));
        fcntl(maestro_, F_SETFL, fcntl(maestro_, F_GETFL) | O_NONBLOCK);
    }
    ~Pty() {
        if (maestro_ >= 0) close(maestro_);
        if (esclavo_ >= 0) close(esclavo_);
    }
    QString Nombre() const { return nombre_; }
    // Takes everything waiting on the master, and any read result of 0 or less, including "no data
    // yet", ends the loop. Reading consumes the bytes, so a later call returns just what was sent
    // since this one.
    QByteArray Leer() const {
        QByteArray r;
        char buf[4096];
        for (;;) {
            const ssize_t n = read(maestro_, buf, sizeof buf);
            if (n <= 0) break;
            r.append(buf, int(n));
        }
        return r;
    }

private:
    int maestro_ = -1, esclavo_ = -1;
    QString nombre_;
};

// Bytes as readable text for the failure messages.
std::string Legible(const QByteArray& b) {
    std::string r;
    for (char ch : b) {
        // Where char is signed, a byte such as 0xA0 would be negative and fail the range checks
        // below; as unsigned it is 160 and comes out as \xA0.
        const auto u = static_cast<unsigned char>(ch);
        // A newline is shown as an escape and also breaks the text, so a failed comparison can be
        // read ticket line by ticket line.
        if (u == '\n') r += "\\n\n";
        else if (u < 0x20 || u >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            r += buf;
        } else r += char(u);
    }
    return r;
}

} // namespace

// Every test starts from one voucher, PE 000100000001X, with three item lines, and one printer
// record, "Salon", whose port leads to the pseudo-terminal. Tests change the record, the voucher
// or the environment and then compare what reached the master.
class Ticket : public FixtureRecibos {
protected:
    void SetUp() override {
        FixtureRecibos::SetUp();
        // A skip in the base SetUp does not end this one, so without the return the inserts below
        // would run with no database ready.
        if (IsSkipped()) return;
        ASSERT_FALSE(pty.Nombre().isEmpty());
        qputenv("RENDALIA_COMANDERA_COM3", pty.Nombre().toLocal8Bit());
        // With no code set named, the address's accented a must go out as byte 0xA0; a value left
        // in the environment would change the expected head.
        qunsetenv("RENDALIA_COMANDERA_CODIGOS");
        ConfigComandera r;
        r.PcUsuario = InfoSistema::NombrePC().trimmed() + "|" + InfoSistema::UsuarioWindows();
        r.Impresora = "Salon";
        r.Puerto = "com3";
        r.ImprimeEncabezado = "S";
        // Lower case on purpose in the data: the address still appears in every ticket, so "s"
        // counts as "S", just as "com3" finds the variable ending in COM3.
        r.ImprimeDomicilio = "s";
        r.Domicilio = QString::fromUtf8("Bv. Gálvez 1500");
        r.ImprimeTC = "S";
        r.ImprimeCliente = "S";
        r.ImprimePie = "S";
        r.Pie = "Gracias";
        r.ImprimeDetallePrecio = "S";
        Guardar({r});
        // The literal is split after \x1b because a hex escape takes every hex digit that follows,
        // and the E would become part of it. The stored escape character must not reach the
        // printer: the ticket shows "MesaE Patio". The amount 1234.5 is unrelated to the lines,
        // which add up to 124.50.
        c().Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TRANSPORTE, IDVENDEDOR, NOMBRE, IMPORTE) "
                     "VALUES ('PE', '000100000001X', '0', ' 12 ', '   1', ?, 1234.5)",
                     {QString("Mesa\x1b" "E Patio")});
        Articulo("A1", "cb", false);
        Articulo("A2", "B", true);
        // Three units ordered and one already prepared, so the kitchen ticket asks for 2,00, while
        // the priced ticket charges all 3.
        Linea("A1", "Milanesa napolitana", "3", "1.5", "1", "3");
        Linea("A2", QString("Cerveza\x1b@"), "2", "10", "2", "0");
        // ZZ has no article row and a null prepared quantity; it still prints on the priced ticket
        // but on neither the kitchen nor the bar one.
        Linea("ZZ", kLarga, "1", "100", QString(), "0");
    }
    void TearDown() override {
        qunsetenv("RENDALIA_COMANDERA_COM3");
        FixtureRecibos::TearDown();
    }
    // Replaces the whole file, so records not in the list are gone. The file is closed on return,
    // which puts the data on disk before a print reads it.
    void Guardar(const QList<ConfigComandera>& registros) {
        QByteArray datos;
        for (const ConfigComandera& r : registros) datos += r.ARegistro();
        QFile f(RutaComanderas());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
    }
    // The id doubles as the article's description, so a ticket that took its text from the article
    // instead of the voucher line would show "A1" and fail.
    void Articulo(const QString& id, const QString& estaciones, bool pesable) {
        c().Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, TALLEDEFAULT, PESABLE) VALUES (?, ?, ?, ?)",
                     {id, id, estaciones, pesable});
    }
    void Linea(const QString& articulo, const QString& descripcion, const QString& cantidad, const QString& importe,
               const QString& preparada, const QString& aFacturar) {
        // A null QString for the prepared quantity is stored as SQL NULL, not as an empty text.
        c().Ejecutar("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, DESCRIPCION, CANTIDAD, IMPORTE, "
                     "CANTIDADPREPARADA, CANTIDADAFACTURAR) VALUES ('PE', '000100000001X', ?, ?, ?, ?, ?, ?)",
                     {articulo, descripcion, cantidad, importe, preparada.isNull() ? QVariant() : QVariant(preparada),
                      aFacturar});
    }
    // The moment is fixed so the date line is always 05/03/26 21:05. The type may be PECO or PEBR,
    // yet the voucher read, and the one named in the head, is still the PE one.
    ResultadoComandera Imprimir(const QString& tc, const QString& destino = "Comandera : Salon") {
        PedidoComandera p = PedidoDeTipo(tc, "000100000001X", destino);
        p.momento = QDateTime(QDate(2026, 3, 5), QTime(21, 5));
        return ImprimeEnComandera(c(), p);
    }
    // The common head of every ticket of this record.
    static QByteArray Cabeza() {
        return kDC + "DISTRIBUIDORA DEL LITORAL S.A.\n" + kNC + "Bv. G\xa0lvez 1500\n" + kND + "\n" + "05/03/26 21:05\n" +
               "MESA:12  Mozo:PEREZ JUAN CARL\n" + kND + "PE 000100000001X\n" + kNI + "MesaE Patio\n\n\n";
    }
    Pty pty;
};
RENDALIA_EN_AMBOS_MOTORES(Ticket);

TEST_P(Ticket, TicketConDetalleDePrecio) {
    const ResultadoComandera r = Imprimir("PE");
    ASSERT_TRUE(r.impreso) << r.motivo.toStdString();
    // Each amount is quantity by price: 3 x 1,50 = 4,50 and 2 x 10,00 = 20,00. Descriptions are
    // cut or padded to 24 characters before the amount, giving lines of 33. The total is the
    // voucher's own 1234,50, not the sum of the lines.
    const QByteArray esperado =
        Cabeza() + kNI + "[3,00 X $ 1,50]\n" + "Milanesa napolitana     $    4,50\n" + kNI + "[2,00 X $ 10,00]\n" +
        "Cerveza@                $   20,00\n" + kNI + "[1,00 X $ 100,00]\n" + "Plato especial de la cas$  100,00\n" +
        "\n\n" + kDD + "TOTAL $  1234,50\n" + "\n" + "\n\n" + kNC + "Gracias\n" + "\n\n\n" + kCorte;
    // A new terminal turns each newline into a carriage return and newline on output, so the bare
    // newlines expected here also require the program to switch that off.
    EXPECT_EQ(Legible(pty.Leer()), Legible(esperado));
    EXPECT_EQ(r.bytes, esperado);
}

TEST_P(Ticket, TicketDeCocinaYDeBarra) {
    ASSERT_TRUE(Imprimir("PECO").impreso);
    // This read also empties the terminal, so the bar ticket below is compared on its own.
    EXPECT_EQ(Legible(pty.Leer()), Legible(Cabeza() + kNI + "2,00  Milanesa napolitana\n" + "\n\n" + kDD + "\n" + "\n" + "** COCINA **\n" +
                              "\n\n" + "\n\n\n" + kCorte));
    ASSERT_TRUE(Imprimir("PEBR").impreso);
    EXPECT_EQ(Legible(pty.Leer()), Legible(Cabeza() + kNI + "2,00  Cerveza@\n" + "\n\n" + kDD +
                              "\n" + "\n" + "** BARRA **\n" + "\n\n" + "\n\n\n" + kCorte));
}

// Line breaks and tabs stored in the customer's name keep its words apart.
TEST_P(Ticket, LosSaltosDeLineaGuardadosSeparanPalabras) {
    // The pair \r\n becomes a single space, as does each of the other separators, unlike the
    // escape character, which is dropped with nothing in its place.
    c().Ejecutar("UPDATE V_MV_CPTE SET NOMBRE = ? WHERE TC = 'PE'",
                 {QString::fromUtf8("Mesa\r\nPatio\u2028Norte\rSur\nOeste\tTab")});
    ASSERT_TRUE(Imprimir("PE").impreso);
    const QByteArray leido = pty.Leer();
    EXPECT_TRUE(leido.contains(kNI + "Mesa Patio Norte Sur Oeste Tab\n")) << Legible(leido);
}

TEST_P(Ticket, SinDetalleDePrecioYEnLatin1) {
    qputenv("RENDALIA_COMANDERA_CODIGOS", "LATIN1");
    ConfigComandera r = gComandera();
    bool hay = false;
    ExisteComandera(hay, "");
    ASSERT_TRUE(hay);
    // Copied again after the lookup, so that the edits below start from the stored record and keep
    // its address and port.
    r = gComandera();
    r.ImprimeDetallePrecio = "N";
    r.ImprimeEncabezado = "N";
    r.ImprimeTC = "N";
    r.ImprimeCliente = "N";
    r.ImprimePie = "N";
    Guardar({r});
    const ResultadoComandera res = Imprimir("PE", "Comandera :");
    // Cleared before the assertion, which may leave the test, so the setting cannot reach later
    // tests.
    qunsetenv("RENDALIA_COMANDERA_CODIGOS");
    ASSERT_TRUE(res.impreso);
    // Without the detail, quantity, price and description share the 24 characters: "[3,00 X $
    // 1,50] " takes 16 and leaves 8, exactly "Milanesa". The address still prints with the heading
    // off, and its accented a is now 0xE1.
    EXPECT_EQ(Legible(pty.Leer()), Legible(kNC + "Bv. G\xe1lvez 1500\n" + kND + "\n" + "05/03/26 21:05\n" + "MESA:12  Mozo:PEREZ JUAN CARL\n" +
                              "[3,00 X $ 1,50] Milanesa$    4,50\n" + "[2,00 X $ 10,00] Cerveza$   20,00\n" +
                              "[1,00 X $ 100,00] Plato $  100,00\n" + "\n\n" + kDD + "TOTAL $  1234,50\n" + "\n" +
                              "\n\n" + "\n\n\n" + kCorte));
}

TEST_P(Ticket, SinRegistroOPuertoQueNoAbre) {
    // The only record is "Salon"; a named printer that is not found gives a notice and does not
    // fall back to another record.
    ResultadoComandera r = Imprimir("PE", "Comandera : Patio");
    EXPECT_FALSE(r.impreso);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto,
              "No se ha configurado una comandera en este equipo, verifiquelo y vuelva a intentarlo!!!");
    EXPECT_EQ(dialogos->mostrados[0].titulo, "Aviso al operador!!! - 7");
    qputenv("RENDALIA_COMANDERA_COM3", "/no/existe/tty");
    r = Imprimir("PE");
    EXPECT_FALSE(r.impreso);
    ASSERT_EQ(dialogos->mostrados.size(), 2);
    EXPECT_EQ(dialogos->mostrados[1].texto, "Error de Comunicacion con el Puerto seleccionado (com3 ) verifiquelo y "
                                            "vuelva a intentarlo. EL COMPROBANTE NO SE HA IMPRESO");
    EXPECT_EQ(dialogos->mostrados[1].titulo, "Aviso al operador!!");
    EXPECT_TRUE(pty.Leer().isEmpty());
}

// A port whose rest after "COM" is no number is the common error box, with
// Retry (the record read again) and Cancel; nothing printed.
TEST_P(Ticket, UnPuertoQueNoEsNumeroEsUnError) {
    ConfigComandera k;
    k.PcUsuario = InfoSistema::NombrePC().trimmed() + "|" + InfoSistema::UsuarioWindows();
    k.Impresora = "Salon";
    k.Puerto = "comX";
    Guardar({k});
    // Retry fails on the same port again and brings up the second box, which Cancel closes; hence
    // two boxes.
    dialogos->respuestas << Respuesta::Reintentar << Respuesta::Cancelar;
    const ResultadoComandera r = Imprimir("PE");
    EXPECT_FALSE(r.impreso);
    ASSERT_EQ(dialogos->mostrados.size(), 2);
    for (const auto& m : dialogos->mostrados) {
        // The mask keeps the low four bits, which hold the button set, so icon flags do not affect
        // the comparison.
        EXPECT_EQ(m.estilo & 0x0F, Estilo::ReintentarCancelar);
        EXPECT_TRUE(m.texto.contains("comX")) << m.texto.toStdString();
    }
    EXPECT_TRUE(pty.Leer().isEmpty());
}

// A reading that fails (the voucher is not there) shows the error with
// Retry and Cancel: Retry reads again and, the voucher back, prints the
// ticket once; Cancel prints nothing and says why.
TEST_P(Ticket, UnaLecturaFallidaSeReintentaOSeCancela) {
    // Runs a hook before the scripted answer is returned, so the database can change while the box
    // is, in effect, on screen.
    struct AlAvisar : DialogosGuion {
        std::function<void()> antes;
        int Mensaje(const QString& texto, int estilo, const QString& titulo) override {
            if (antes) antes();
            return DialogosGuion::Mensaje(texto, estilo, titulo);
        }
    };
    auto avisos = std::make_shared<AlAvisar>();
    InstalarDialogos(avisos);
    auto mover = [this](const char* de, const char* a) {
        c().Ejecutar("UPDATE V_MV_CPTE SET IDCOMPROBANTE = ? WHERE TC = 'PE' AND IDCOMPROBANTE = ?", {a, de});
    };
    mover("000100000001X", "000100000009X");
    // Puts the voucher back during the error box, so the Retry that follows finds it.
    avisos->antes = [&] { mover("000100000009X", "000100000001X"); };
    avisos->respuestas << Respuesta::Reintentar;
    ResultadoComandera r = Imprimir("PE");
    EXPECT_TRUE(r.impreso) << r.motivo.toStdString();
    ASSERT_EQ(avisos->mostrados.size(), 1);
    EXPECT_EQ(avisos->mostrados[0].estilo & 0x0F, Estilo::ReintentarCancelar);
    EXPECT_TRUE(avisos->mostrados[0].texto.contains("No existe el comprobante PE 000100000001X"))
        << avisos->mostrados[0].texto.toStdString();
    const QByteArray leido = pty.Leer();
    // One cut sequence means one ticket: the failed first attempt must have sent nothing to the
    // port.
    EXPECT_EQ(leido.count(kCorte), 1) << "one ticket: " << Legible(leido);
    EXPECT_TRUE(leido.startsWith(Cabeza())) << Legible(leido);

    mover("000100000001X", "000100000009X");
    // With the hook removed the voucher stays missing, so Cancel is tested against an error that
    // still holds.
    avisos->antes = {};
    avisos->mostrados.clear();
    avisos->respuestas << Respuesta::Cancelar;
    r = Imprimir("PE");
    EXPECT_FALSE(r.impreso);
    EXPECT_TRUE(r.motivo.contains("No existe el comprobante")) << r.motivo.toStdString();
    EXPECT_EQ(avisos->mostrados.size(), 1);
    EXPECT_TRUE(pty.Leer().isEmpty()) << "nothing printed";
    InstalarDialogos(dialogos);
}

TEST_P(Ticket, ElImpresorDeComprobantesLlegaALaComandera) {
    c().Ejecutar("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, IMPRESORA, CANTCOPIAS, CANTLINEAS, DESTINODEFAULT) "
                 "VALUES ('PECO', 'X', NULL, '', 1, 0, 'Comandera : Salon')");
    Impresion::PedidoImpresion p;
    p.tc = "PECO";
    p.idComprobante = "000100000001X";
    // With no ticket printer installed yet, the same request fails and sends nothing; after the
    // installation below it succeeds.
    Impresion::ResultadoImpresion r = Impresion::ImprimirComprobante(c(), p);
    EXPECT_FALSE(r.impreso);
    EXPECT_TRUE(pty.Leer().isEmpty());
    InstalarImpresoraComandas();
    r = Impresion::ImprimirComprobante(c(), p);
    // The installed printer outlives this test's objects, so it is removed before any check.
    Impresion::FijarImpresoraComandas(nullptr);
    EXPECT_TRUE(r.impreso) << r.motivo.toStdString();
    const QByteArray bytes = pty.Leer();
    EXPECT_TRUE(bytes.contains("** COCINA **")) << Legible(bytes);
    EXPECT_TRUE(bytes.contains("2,00  Milanesa napolitana\n")) << Legible(bytes);
}

// The first piece follows the quantity and two spaces, and later pieces are indented six spaces to
// line up under it. Text past 81 characters is dropped: 90 gives three pieces of 27 and loses 9.
TEST(PiezasDescripcion, HastaTresPiezasDe27) {
    const Moneda uno = Moneda::DesdeEntero(1);
    const struct {
        int largo;
        QList<int> piezas;
    } casos[] = {{27, {27}}, {28, {27, 1}}, {54, {27, 27}}, {55, {27, 27, 1}}, {90, {27, 27, 27}}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.largo);
        QString d;
        // The letters repeat every 26 while pieces are 27 long, so the pieces start with a, b and
        // c, and one cut at the wrong place shows.
        for (int i = 0; i < k.largo; ++i) d += QChar('a' + i % 26);
        const QStringList p = PiezasDescripcion(uno, d);
        ASSERT_EQ(p.size(), k.piezas.size());
        // The decimal sign follows the default locale, so either form is accepted according to
        // what that locale prints.
        EXPECT_EQ(p[0], QLocale().toString(1.0, 'f', 2) == "1,00" ? "1,00  " + d.left(27) : "1.00  " + d.left(27));
        for (int i = 1; i < p.size(); ++i) EXPECT_EQ(p[i], QString(6, ' ') + d.mid(27 * i, k.piezas[i]));
    }
    EXPECT_TRUE(PiezasDescripcion(Moneda::DesdeEntero(-1), "x")[0].startsWith("-1"));
}

TEST(ArmaLineaImporte, DescripcionYImporteAlineado) {
    const struct {
        QString descripcion;
        const char* importe;
        int ancho;
        QString esperado;
    } casos[] = {
        {"Milanesa", "4.5", 33, "Milanesa                $    4.50"},
        {"Una descripcion muy larga que se corta", "9999.99", 33, "Una descripcion muy larg$ 9999.99"},
        {"Corta", "12345.5", 33, "Corta                   $ 12345.50"},
        {"Ancho veinte", "1", 20, "Ancho veint$    1.00"},
    };
    // Holds the current default locale, restored after the loop; the expected texts need the C
    // locale's decimal point.
    const QLocale anterior;
    QLocale::setDefault(QLocale::c());
    for (const auto& k : casos) {
        SCOPED_TRACE(k.descripcion.toStdString());
        EXPECT_EQ(ArmaLineaImporte(k.descripcion, Moneda::DesdeTexto(k.importe), k.ancho), k.esperado);
    }
    QLocale::setDefault(anterior);
}
