// The send form offscreen, on both engines, with loopback SMTP and HTTPS
// peers: a viewer page reaches the mail server, every outcome leaves its one
// send-log row, the switch uploads and links, the helper road runs a stand-in.

#include "qstring_gtest.h"
#include "ajustes.h"
#include "base_prueba.h"
#include "carpetas.h"
#include "cartel.h"
#include "dll_display.h"
#include "configuracion.h"
#include "contactos.h"
#include "demo_bd.h"
#include "disco_pequeno.h"
#include "envio_aux.h"
#include "documentos_correo.h"
#include "estado_envio.h"
#include "frm_enviar.h"
#include "moneda.h"
#include "motor_reportes_qt.h"
#include "operador.h"
#include "pares.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "traducciones_qt.h"
#include "texto_correo.h"
#include "visor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include "registro_envio.h"
#include <QLabel>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QQueue>
#include <QRegularExpression>
#include <QThread>
#include <QImage>
#include <QTextBrowser>
#include <QCoreApplication>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <sys/fsuid.h>

namespace {

// A part of a sent message (quoted-printable) by its type, as UTF-8 text.
QString Parte(QString data, const QString& tipo) {
    data.replace("\r\n", "\n");
    const qsizetype cab = data.indexOf("Content-Type: " + tipo);
    if (cab < 0) return {};
    const qsizetype cuerpo = data.indexOf("\n\n", cab) + 2;
    const qsizetype fin = data.indexOf("\n--", cuerpo);
    const QByteArray qp = data.mid(cuerpo, fin - cuerpo).replace("=\n", "").toLatin1();
    QByteArray bytes;
    for (qsizetype i = 0; i < qp.size(); ++i) {
        if (qp[i] == '=' && i + 2 < qp.size()) {
            bytes += char(qp.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            bytes += qp[i];
        }
    }
    return QString::fromUtf8(bytes).replace("\n", "\r\n");
}
QString ParteTexto(const QString& data) { return Parte(data, "text/plain"); }

// The cells of a line of a mail's plain part as a reader finds them: each
// text (its words one blank apart) with the column it starts at.
struct CeldaLeida {
    qsizetype columna;
    QString texto;
};
QList<CeldaLeida> Celdas(const QString& linea) {
    static const QRegularExpression celda(R"(\S+(?: \S+)*)");
    QList<CeldaLeida> r;
    for (auto it = celda.globalMatch(linea); it.hasNext();) {
        const auto m = it.next();
        r << CeldaLeida{m.capturedStart(), m.captured()};
    }
    return r;
}
// A row read against its table's captions: caption -> value, each value
// taken at the column where its caption starts. A value standing anywhere
// else is a fault of the layout.
QMap<QString, QString> BajoSusTitulos(const QList<CeldaLeida>& titulos, const QString& linea) {
    QMap<QString, QString> fila;
    for (const CeldaLeida& c : Celdas(linea)) {
        const auto t = std::find_if(titulos.begin(), titulos.end(), [&](const CeldaLeida& x) { return x.columna == c.columna; });
        EXPECT_NE(t, titulos.end()) << "\"" << c.texto.toStdString() << "\" under no caption: " << linea.toStdString();
        if (t != titulos.end()) fila[t->texto] = c.texto;
    }
    return fila;
}

class FrmEnviarPrueba : public BasePrueba, protected ParesDeEnvio {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (const QString falta = IniciarPares(); !falta.isEmpty()) GTEST_SKIP() << falta.toStdString();
        qputenv("RENDALIA_ENVIO_HOST_SUBIDA", QString("localhost:%1").arg(https->Puertos()[0]).toLocal8Bit());
        qputenv("RENDALIA_CORREO_PUERTO_TLS_IMPLICITO", QByteArray::number(smtp->Puertos()[1]));
        GrabaDfg("email_server", "Otro");
        GrabaDfg("email_usuario", "caja@rendalia.test");
        GrabaDfg("email_password", "clave");
        GrabaDfg("eMail_OtroServer", "localhost");
        GrabaDfg("email_puerto", QString::number(smtp->Puertos()[0]));
        GrabaDfg("Nombre", "DISTRIBUIDORA PRUEBA");
        GrabaDfg("CONDIVAEMPRESA", "1"); // a configured company has its VAT condition
        GrabaDfg("eMail_De", "ventas@empresa.test");
        ConexionDatos& est = gSesion().conexionEstadisticas;
        auto gemela = c().Gemela();
        est.Servidor = gemela->Servidor;
        est.BaseDatos = gemela->BaseDatos;
        est.Usuario = gemela->Usuario;
        est.Clave = gemela->Clave;
        ASSERT_TRUE(est.Conectar()) << est.UltimoErrorConexion().toStdString();
        GrabaCfgXQ("FTP_CODIGOCTA", "123");
        pagina = dir.filePath("pagina.htm");
        QFile f(pagina);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html>\n<body>Hola \xC3\xB1</body>\n</html>\n");
        f.close();
        form = std::make_unique<FrmEnviar>(c());
        form->mostrarAviso = [this](const QString& m, int, const QString&, int) { avisos << m; };
        form->abrirUrl = [this](const QString& u) {
            abiertos << u;
            return abrirOk;
        };
        form->abrirArchivo = [this](const QString& a, const QString&) {
            abiertos << a;
            return true;
        };
        gDestinatarios() = {QString()};
        gModoEnvio() = 0;
    }

    // A helper script standing in for Outlook, with the given body; the
    // variable is cleared by TearDown.
    QString Ayudante(const QString& nombre, const QByteArray& cuerpo, bool ejecutable = true) {
        const QString ruta = dir.filePath(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + cuerpo);
        f.close();
        QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        (ejecutable ? QFileDevice::ExeOwner : QFileDevice::Permissions()));
        qputenv("RENDALIA_AYUDANTE_OUTLOOK", ruta.toLocal8Bit());
        GrabaDfg("eMail_Outlook", "SI");
        return ruta;
    }
    // Sends the page's mail to `para` through the form with the answer
    // queued; true when the form stayed open.
    bool EnviarPorAyudante(const QString& para, int respuesta) {
        c().Ejecutar("DELETE FROM V_MA_EMAILMOV");
        dialogos->mostrados.clear();
        dialogos->respuestas.clear();
        dialogos->respuestas.enqueue(respuesta);
        bool abierta = false;
        form->mostrarModal = [&](FrmEnviar& f) {
            f.w()->show();
            Fijar("Para", para);
            Fijar("Asunto", "Prueba");
            f.cmdSend_Click();
            abierta = f.w() && f.w()->isVisible();
            if (abierta) f.w()->close();
        };
        form->EnviarMail_Especial("", pagina);
        return abierta;
    }

    void TearDown() override {
        form.reset();
        gSesion().conexionEstadisticas.Desconectar();
        for (const char* v : {"RENDALIA_CORREO_CA", "RENDALIA_ENVIO_CA", "RENDALIA_ENVIO_HOST_SUBIDA",
                              "RENDALIA_CORREO_PUERTO_TLS_IMPLICITO", "RENDALIA_AYUDANTE_OUTLOOK",
                              "RENDALIA_CORREO_SEGUNDOS_SIN_RESPUESTA", "RENDALIA_PROGRAMA_CRM",
                              "RENDALIA_PROGRAMA_CONTROL_TAREAS"})
            qunsetenv(v);
        gSesion().parametroAdicional.clear();
        BasePrueba::TearDown();
    }

    QString Campo(const QString& df) {
        if (df == "Mensaje") return form->w()->Mensaje()->toPlainText().replace('\n', "\r\n");
        return form->w()->Linea(df)->text();
    }
    void Fijar(const QString& df, const QString& v) {
        if (df == "Mensaje") form->w()->Mensaje()->setPlainText(v);
        else form->w()->Linea(df)->setText(v);
    }

    QList<QJsonObject> Mensajes(int esperados) {
        QList<QJsonObject> r;
        for (int i = 0; i < 60; ++i) {
            const QStringList a = QDir(buzon.path()).entryList({"msg_*.json"}, QDir::Files, QDir::Name);
            if (a.size() >= esperados) {
                for (const QString& n : a) {
                    QFile f(buzon.filePath(n));
                    f.open(QIODevice::ReadOnly);
                    r << QJsonDocument::fromJson(f.readAll()).object();
                }
                return r;
            }
            QThread::msleep(50);
        }
        return r;
    }

    struct Fila {
        QString de, para, asunto, adjunto, status, cuentaEmail, codigo, tipo;
    };
    QList<Fila> Registro() {
        QList<Fila> r;
        auto rs = c().AbrirRecordset("SELECT * FROM V_MA_EMAILMOV ORDER BY ID");
        for (; !rs->Fin(); rs->Siguiente())
            r << Fila{rs->Texto("DE"),      rs->Texto("PARA"),        rs->Texto("ASUNTO"),          rs->Texto("ADJUNTO"),
                      rs->Texto("STATUS"),  rs->Texto("CUENTAEMAIL"), rs->Texto("CODIGOACTIVADOR"), rs->Texto("TIPO")};
        return r;
    }

    std::unique_ptr<FrmEnviar> form;
    QString pagina;
    QStringList avisos, abiertos;
    bool abrirOk = true;
};

TEST_P(FrmEnviarPrueba, PaginaDelVisorLlegaAlServidorDeCorreo) {
    form->mostrarModal = [this](FrmEnviar& f) {
        f.w()->show();
        EXPECT_TRUE(f.w()->WebBrowser1->isVisible());
        EXPECT_EQ(f.w()->txtAttach->text(), pagina + ";");
        EXPECT_EQ(Campo("De"), "ventas@empresa.test");
        Fijar("Para", "cliente@destino.test");
        Fijar("Asunto", "fACTURA fc 0001");
        f.BotonPresionado("Enviar");
    };
    form->EnviarMail_Especial("", pagina);
    const auto msgs = Mensajes(1);
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_EQ(msgs[0]["from"].toString(), "caja@rendalia.test");
    EXPECT_EQ(msgs[0]["to"].toVariant().toStringList(), QStringList{"cliente@destino.test"});
    const QString data = msgs[0]["data"].toString();
    EXPECT_TRUE(data.contains("Subject: Factura fc 0001"));
    EXPECT_TRUE(data.contains("Reply-To: ventas@empresa.test"));
    EXPECT_TRUE(data.contains("filename=\"pagina.htm\""));
    const auto filas = Registro();
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0].status, "OK");
    EXPECT_EQ(filas[0].para, "cliente@destino.test");
    EXPECT_EQ(filas[0].adjunto, pagina + ";");
    EXPECT_EQ(filas[0].cuentaEmail, "caja@rendalia.test");
    EXPECT_EQ(avisos, QStringList{"Mensaje Enviado correctamente"});
    EXPECT_FALSE(form->w()->isVisible());
    EXPECT_EQ(gModoEnvio(), 0);
    // The typed message became the user's template; the recipient a contact.
    QString aux;
    Cfg("UM_" + gSesion().usuario + NombrePrograma(), &aux);
    EXPECT_TRUE(aux.contains("<body>Hola"));
    EXPECT_EQ(Filas("MA_CONTACTOS", "EMAIL = ?", {"cliente@destino.test"}), 1);
}

// The voucher viewer's "MAIL": the form proposes the customer's address and
// a subject from the voucher, shows the attachment list as it is, and the
// page itself stands over the message (never its HTML source).
TEST_P(FrmEnviarPrueba, PaginaDeUnComprobanteLlenaDeParaYAsunto) {
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1120100002', 'SUPERMERCADO EL SOL')", {});
    c().Ejecutar("INSERT INTO MA_CUENTASADIC (CODIGO, MAIL) VALUES ('1120100002', 'compras@elsol.test')", {});
    bool mostrado = false;
    form->mostrarModal = [&](FrmEnviar& f) {
        mostrado = true;
        VentanaEnviar* v = f.w();
        v->show();
        QApplication::processEvents();
        EXPECT_EQ(Campo("De"), "ventas@empresa.test");
        EXPECT_EQ(Campo("Para"), "compras@elsol.test");
        EXPECT_EQ(Campo("Asunto"), "FC 000100000102A SUPERMERCADO EL SOL");
        EXPECT_EQ(v->txtAttach->text(), pagina + ";");
        EXPECT_TRUE(v->txtAttach->isVisible());
        EXPECT_FALSE(v->txtAttach->isReadOnly());
        // The page shows as a page over the message field.
        EXPECT_TRUE(v->WebBrowser1->isVisible());
        EXPECT_TRUE(v->WebBrowser1->toPlainText().contains(QString::fromUtf8("Hola ñ")));
        QWidget* lugar = v->Mensaje()->parentWidget();
        const QPoint centro = v->Mensaje()->geometry().center();
        QWidget* arriba = lugar->childAt(centro);
        EXPECT_TRUE(arriba == v->WebBrowser1 || v->WebBrowser1->isAncestorOf(arriba));
        EXPECT_TRUE(Campo("Mensaje").contains("<body>Hola"));
        // To WhatsApp: the page goes up under the voucher's key, as a page.
        f.BotonPresionado("Whatsapp");
        f.cmdSalir_Click();
    };
    form->EnviarPaginaComprobante("FC", "000100000102A", "1120100002", pagina);
    const QStringList subidas = QDir(host.path()).entryList({"peticion_*.json"});
    ASSERT_EQ(subidas.size(), 1);
    QFile subida(host.filePath(subidas[0]));
    ASSERT_TRUE(subida.open(QIODevice::ReadOnly));
    const QString destino = QJsonDocument::fromJson(subida.readAll()).object()["path"].toString();
    EXPECT_TRUE(destino.contains("FC000100000102A")) << destino.toStdString();
    EXPECT_TRUE(destino.endsWith(".HTML")) << destino.toStdString();
    EXPECT_TRUE(mostrado);
    EXPECT_EQ(form->TC, "FC");
    EXPECT_EQ(form->IdComprobante, "000100000102A");
    EXPECT_EQ(form->Cuenta, "1120100002");
    EXPECT_TRUE(Registro().isEmpty()); // left without sending
}

// The preview shrinks the message field to 84 pixels (1260 twips), none
// leaves it 364 (5460); the task timer keeps the field's own height, and
// the CRM disables the WhatsApp option.
TEST_P(FrmEnviarPrueba, AltoDelMensajeYProgramasDeLaFamilia) {
    struct Caso {
        const char* nombre;
        const char* programa;   // the setting that names this program, or none
        bool manual;
        int alto;               // -1: not fixed
        bool whatsapp;
    };
    const Caso casos[] = {
        {"con vista", nullptr, false, 84, true},
        {"sin vista", nullptr, true, 364, true},
        {"control de tareas", "RENDALIA_PROGRAMA_CONTROL_TAREAS", false, -1, true},
        {"crm", "RENDALIA_PROGRAMA_CRM", false, 84, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.programa) qputenv(c.programa, NombrePrograma().toUtf8());
        form->EnvioManual = c.manual;
        bool mostrado = false;
        form->mostrarModal = [&](FrmEnviar& f) {
            mostrado = true;
            QPlainTextEdit* m = f.w()->Mensaje();
            if (c.alto < 0) {
                EXPECT_NE(m->minimumHeight(), m->maximumHeight());
            } else {
                EXPECT_EQ(m->minimumHeight(), c.alto);
                EXPECT_EQ(m->maximumHeight(), c.alto);
            }
            EXPECT_EQ(f.w()->optMetodoEnvio[1]->isEnabled(), c.whatsapp);
            // A fixed border: the operator cannot resize the form.
            EXPECT_EQ(f.w()->minimumSize(), f.w()->maximumSize());
            EXPECT_FALSE(f.w()->optMetodoEnvio[1]->isChecked());
            f.cmdSalir_Click();
        };
        form->EnviarMail_Especial("", pagina);
        if (c.programa) qunsetenv(c.programa);
        EXPECT_TRUE(mostrado);
    }
}

// A page it cannot read (a folder at its name, or nothing there): the box
// says why in Spanish only; the system's own (English) words go to XQERR.LOG.
TEST_P(FrmEnviarPrueba, PaginaQueNoSeLeeDiceElPorQueEnCastellano) {
    const QString carpeta = dir.filePath("carpeta.htm");
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const std::pair<QString, const char*> casos[] = {{carpeta, "en su lugar hay una carpeta"},
                                                     {dir.filePath("no-hay.htm"), "el archivo no existe"}};
    for (const auto& [ruta, porque] : casos) {
        SCOPED_TRACE(ruta.toStdString());
        QFile igual(ruta);
        ASSERT_FALSE(igual.open(QIODevice::ReadOnly));
        const QString ingles = igual.errorString();
        ASSERT_FALSE(ingles.isEmpty());
        dialogos->mostrados.clear();
        bool mostrado = false;
        form->mostrarModal = [&](FrmEnviar& f) {
            mostrado = true;
            f.cmdSalir_Click();
        };
        form->EnviarPaginaComprobante("FC", "000100000102A", "1120100002", ruta);
        EXPECT_TRUE(mostrado);
        const QString que = "No se pudo leer el archivo " + ruta;
        QStringList cajas;
        for (const MensajeMostrado& m : dialogos->mostrados)
            if (m.texto.startsWith(que)) cajas << m.texto;
        ASSERT_EQ(cajas.size(), 1);
        EXPECT_EQ(cajas[0], que + ": " + QString::fromUtf8(porque));
        EXPECT_FALSE(cajas[0].contains(ingles));
        QFile log(RutaLogErrores());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(que + ": " + ingles)) << ingles.toStdString();
    }
}

// The demo as a new user finds it: "Enviar Via Mail" on a voucher of today's
// route proposes the demo's sender and the customer's address, and the mail's
// plain part is the page's text (its rows on lines, no markup).
TEST_P(FrmEnviarPrueba, ComprobanteDeLaDemoViajaConSuTexto) {
    c().Ejecutar("DELETE FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = 'EMAIL_DE'");
    DemoBD::Cargar(c());
    DemoBD::CargarVisor(c());
    const visor::PaginaEscrita p = visor::EscribirPaginaComprobante(
        c(), visor::ParametrosPagina{"FC", "0001", "00000102", "A", true, QDate(2026, 3, 7)}, false, dir.path());
    ASSERT_TRUE(p.escrita);
    // The program's own links (a voucher, its entry) lead nowhere for a
    // customer: their words stay, their codes never reach the text; an
    // applying voucher's row is one line.
    auto sinCodigosInternos = [](const QString& texto) {
        for (const char* codigo : {"_TC_", "_VER_ASIENTO", "_SUCURSAL_"})
            EXPECT_FALSE(texto.contains(codigo)) << texto.toStdString();
        EXPECT_TRUE(texto.contains("[VER ASIENTO]"));
        const QStringList lineas = texto.split("\r\n");
        EXPECT_TRUE(std::any_of(lineas.begin(), lineas.end(), [](const QString& l) {
            QStringList t;
            for (const CeldaLeida& c : Celdas(l)) t << c.texto;
            return t.size() == 5 && t[0] == "CB" && t[1] == "000100000001X" && t[3] == "CB 000100000001X" &&
                   t[4] == "150000";
        })) << texto.toStdString();
    };
    form->mostrarModal = [&](FrmEnviar& f) {
        f.w()->show();
        EXPECT_EQ(Campo("De"), "cobranzas@distribuidoradellitoral.example");
        EXPECT_EQ(Campo("Para"), "proveedores@supermercadoelsol.example");
        Fijar("Para", "cliente@destino.test");
        // The WhatsApp text made from the page, the same way.
        f.BotonPresionado("Whatsapp");
        sinCodigosInternos(f.w()->txtMensajeWhatsapp->toPlainText().replace("\n", "\r\n"));
        f.BotonPresionado("Email");
        f.BotonPresionado("Enviar");
    };
    form->EnviarPaginaComprobante("FC", "000100000102A", "1120100002", p.ruta);
    const auto msgs = Mensajes(1);
    ASSERT_EQ(msgs.size(), 1);
    const QString texto = ParteTexto(msgs[0]["data"].toString());
    for (const char* visto : {"FACTURA - 000100000102 A", "SUPERMERCADO EL SOL S.A.", "INSUMOS", "HISTORIAL DE ACCIONES"})
        EXPECT_TRUE(texto.contains(visto)) << visto;
    EXPECT_FALSE(texto.contains('<')) << texto.left(300).toStdString();
    EXPECT_FALSE(texto.contains("&nbsp;"));
    sinCodigosInternos(texto);
    // A table row is one line, its cells apart by blanks.
    const QStringList lineas = texto.split("\r\n");
    const QStringList titulos{"CODIGO", "DESCRIPCION", "ALICUOTA", "NETO", "UNIDAD", "CANTIDAD", "IMPORTE", "DTO", "TOTAL"};
    EXPECT_TRUE(std::any_of(lineas.begin(), lineas.end(), [&](const QString& l) {
        QStringList t;
        for (const CeldaLeida& c : Celdas(l)) t << c.texto;
        return t == titulos;
    })) << texto.toStdString();
    EXPECT_TRUE(msgs[0]["data"].toString().contains("text/html"));
}

// The mail of the demo's A invoice 0005-00000001 reads as its page: every
// value of its items, tasks, freight and footer stands under its own caption
// (an empty discount keeps its place), each amount as stored: tasks and
// other concepts with their rate, as the page shows them.
TEST_P(FrmEnviarPrueba, TextoDelCorreoLeeComoSuPagina) {
    DemoBD::Cargar(c());
    const visor::PaginaEscrita p = visor::EscribirPaginaComprobante(
        c(), visor::ParametrosPagina{"FC", "0005", "00000001", "A", true, QDate(2026, 3, 7)}, false, dir.path());
    ASSERT_TRUE(p.escrita);
    form->mostrarModal = [this](FrmEnviar& f) {
        Fijar("Para", "cliente@destino.test");
        f.BotonPresionado("Enviar");
    };
    form->EnviarPaginaComprobante("FC", "000500000001A", "1120100001", p.ruta);
    const auto msgs = Mensajes(1);
    ASSERT_EQ(msgs.size(), 1);
    const QStringList lineas = ParteTexto(msgs[0]["data"].toString()).split("\r\n");
    const std::string todo = lineas.join("\n").toStdString();
    static const QRegularExpression dinero(R"(^\d+(,\d*[1-9])?$)");
    auto importe = [](const QString& t) { return Moneda::DesdeTexto(QString(t).replace(',', '.')); };
    // Each row read against the captions of its section: caption -> value,
    // every value where its caption starts.
    QList<CeldaLeida> captions;
    QList<QMap<QString, QString>> items;
    int renglones = 0;
    for (const QString& l : lineas) {
        const QList<CeldaLeida> celdas = Celdas(l);
        const QString primera = celdas.isEmpty() ? QString() : celdas[0].texto;
        if (primera == "CODIGO" || primera == "TIPO") {
            captions = celdas;
            continue;
        }
        if (primera.startsWith("SUBTOTAL")) break;
        if (captions.isEmpty() || celdas.size() < 2) continue;
        const QMap<QString, QString> fila = BajoSusTitulos(captions, l);
        const QString monto = fila.value(captions.last().texto);
        if (monto.isEmpty()) continue; // a note without an amount
        EXPECT_TRUE(dinero.match(monto).hasMatch()) << l.toStdString();
        ++renglones;
        if (captions.size() > 7 && captions[7].texto == "DTO") items << fila;
    }
    EXPECT_EQ(renglones, 7) << todo;
    ASSERT_EQ(items.size(), 4) << todo;
    EXPECT_EQ(items[0]["CODIGO"], "105");
    EXPECT_EQ(items[0]["ALICUOTA"], "21");
    EXPECT_EQ(items[0]["CANTIDAD"], "10");
    EXPECT_EQ(items[0]["IMPORTE"], "12500");
    EXPECT_EQ(items[0]["DTO"], "");
    EXPECT_EQ(items[0]["TOTAL"], "125000");
    EXPECT_EQ(items[3]["UNIDAD"], "KG");
    EXPECT_EQ(items[3]["TOTAL"], "60000");
    // The footer: each value under its caption, the empty ones in place.
    const qsizetype pie = lineas.indexOf(QRegularExpression("\\s*SUBTOTAL:.*"));
    ASSERT_GE(pie, 0) << todo;
    const QList<CeldaLeida> titulos = Celdas(lineas[pie]);
    ASSERT_EQ(titulos.size(), 6) << todo;
    auto bajo = [&](int fila, const QString& titulo) { return BajoSusTitulos(titulos, lineas.value(pie + fila)).value(titulo); };
    EXPECT_EQ(bajo(1, "SUBTOTAL:"), "300000") << todo;
    EXPECT_EQ(bajo(1, "DESCUENTOS:"), "1 () % 0 $") << todo;
    EXPECT_EQ(bajo(1, "IMPUESTOS:"), "0") << todo;
    EXPECT_EQ(bajo(1, "IVA:"), "21% 50400") << todo;
    EXPECT_EQ(bajo(1, "IVA RECARGO:"), "() % $") << todo;
    EXPECT_EQ(bajo(1, "TOTAL PESOS"), "356700") << todo;
    EXPECT_EQ(bajo(2, "IVA:"), "10,5% 6300") << todo;
    EXPECT_EQ(importe("300000") + importe("50400") + importe("6300"), importe("356700"));
    // Every discount row is written, as the voucher holds it.
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(bajo(i, "DESCUENTOS:").startsWith(QString::number(i) + " (")) << todo;
}

// A voucher with 13-digit amounts in every total, every rate and discount
// filled and the longest captions (a currency with a long name): in the
// mail's plain part each value starts at the column of its caption, as it
// stands under it in the HTML part, with blanks only; the amounts read whole.
TEST_P(FrmEnviarPrueba, TotalesDelTextoBajoSusTitulos) {
    DemoBD::Cargar(c());
    c().Ejecutar("INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION) VALUES ('9', 'DOLARES ESTADOUNIDENSES BILLETE')");
    auto m = [](const char* t) { return QVariant::fromValue(Moneda::DesdeTexto(t)); };
    ASSERT_EQ(c().Ejecutar("UPDATE V_MV_CPTE SET MONEDA = '9', IMPORTE_S_IVA = ?, PORCDESCUENTO1 = ?, IMPDESCUENTO1 = ?, "
                           "PORCDESCUENTO2 = ?, IMPDESCUENTO2 = ?, IMPORTEIMPUESTOSINTERNOS = ?, ALICIVA = ?, "
                           "IMPORTEIVA = ?, ALICIVA2 = ?, IMPORTEIVA2 = ?, ALICIVAREC = ?, IMPORTEIVAREC = ?, IMPORTE = ? "
                           "WHERE TC = 'FC' AND IDCOMPROBANTE = '000500000001A'",
                           {m("9999999999999.99"), m("10.5"), m("1234567890123.45"), m("2.5"), m("8765432109876.54"),
                            m("1111111111111.11"), m("21"), m("2099999999999.99"), m("10.5"), m("1049999999999.99"),
                            m("10.5"), m("3333333333333.33"), m("9876543210987.65")}),
              1);
    const visor::PaginaEscrita p = visor::EscribirPaginaComprobante(
        c(), visor::ParametrosPagina{"FC", "0005", "00000001", "A", true, QDate(2026, 3, 7)}, false, dir.path());
    ASSERT_TRUE(p.escrita);
    form->mostrarModal = [this](FrmEnviar& f) {
        Fijar("Para", "cliente@destino.test");
        f.BotonPresionado("Enviar");
    };
    form->EnviarPaginaComprobante("FC", "000500000001A", "1120100001", p.ruta);
    const auto msgs = Mensajes(1);
    ASSERT_EQ(msgs.size(), 1);
    const QString texto = ParteTexto(msgs[0]["data"].toString());
    const QStringList lineas = texto.split("\r\n");
    const std::string todo = texto.toStdString();
    EXPECT_FALSE(texto.contains('\t')) << todo;
    const qsizetype pie = lineas.indexOf(QRegularExpression("SUBTOTAL:.*"));
    ASSERT_GE(pie, 0) << todo;
    const QList<CeldaLeida> titulos = Celdas(lineas[pie]);
    QStringList nombres;
    for (const CeldaLeida& t : titulos) nombres << t.texto;
    ASSERT_EQ(nombres, (QStringList{"SUBTOTAL:", "DESCUENTOS:", "IMPUESTOS:", "IVA:", "IVA RECARGO:",
                                    "TOTAL DOLARES ESTADOUNIDENSES BILLETE"}))
        << todo;
    // Every value of the totals' rows starts where a caption does.
    QList<QMap<QString, QString>> filas;
    for (int i = 1; i <= 4; ++i) filas << BajoSusTitulos(titulos, lineas.value(pie + i));
    EXPECT_EQ(filas[0].value("SUBTOTAL:"), "9999999999999,99") << todo;
    EXPECT_EQ(filas[0].value("DESCUENTOS:"), "1 (10,5) % 1234567890123,45 DOLARES ESTADOUNIDENSES BILLETE") << todo;
    EXPECT_EQ(filas[0].value("IMPUESTOS:"), "1111111111111,11") << todo;
    EXPECT_EQ(filas[0].value("IVA:"), "21% 2099999999999,99") << todo;
    EXPECT_EQ(filas[0].value("IVA RECARGO:"), "(10,5) % 3333333333333,33 DOLARES ESTADOUNIDENSES BILLETE") << todo;
    EXPECT_EQ(filas[0].value("TOTAL DOLARES ESTADOUNIDENSES BILLETE"), "9876543210987,65") << todo;
    EXPECT_EQ(filas[1].value("DESCUENTOS:"), "2 (2,5) % 8765432109876,54 DOLARES ESTADOUNIDENSES BILLETE") << todo;
    EXPECT_EQ(filas[1].value("IVA:"), "10,5% 1049999999999,99") << todo;
    EXPECT_EQ(filas[1].size(), 2) << todo;
}

TEST_P(FrmEnviarPrueba, CadaDesenlaceDejaUnaFilaConSuEstado) {
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        QString para;
        QString estado;   // expected status (prefix when it ends in "*")
        int mensajes;
    };
    const QString ayudanteFalta = dir.filePath("no_existe_ayudante");
    const Caso casos[] = {
        {"enviado", [] {}, "cliente@destino.test", "OK", 1},
        {"destinatario rechazado por el servidor", [] {}, "rechazar@destino.test",
         "ERROR AL ENVIAR: No se pudo enviar el correo, verifique la configuracion de la cuenta", 0},
        {"sin cuenta de correo", [] { GrabaDfg("email_usuario", ""); }, "cliente@destino.test",
         "ERROR AL ENVIAR: SIN CUENTA DE CORREO", 0},
        {"ayudante de Outlook faltante",
         [&] {
             GrabaDfg("eMail_Outlook", "si");
             qputenv("RENDALIA_AYUDANTE_OUTLOOK", ayudanteFalta.toLocal8Bit());
         },
         "cliente@destino.test", "ERROR AL ENVIAR: NO SE ENCUENTRA EL ARCHIVO:" + ayudanteFalta, 0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        c().Ejecutar("DELETE FROM V_MA_EMAILMOV");
        for (const QString& n : QDir(buzon.path()).entryList({"msg_*.json"})) QFile::remove(buzon.filePath(n));
        GrabaDfg("email_usuario", "caja@rendalia.test");
        GrabaDfg("email_puerto", QString::number(smtp->Puertos()[0]));
        GrabaDfg("eMail_Outlook", "NO");
        qputenv("RENDALIA_CORREO_CA", CertificadosPrueba().ca.toLocal8Bit());
        k.preparar();
        form->pSilencioso = true;
        form->mostrarModal = [&](FrmEnviar& f) {
            Fijar("Para", k.para);
            Fijar("Asunto", "Prueba");
            f.cmdSend_Click();
        };
        form->EnviarMail_Especial("", pagina);
        const auto filas = Registro();
        ASSERT_EQ(filas.size(), 1);
        if (k.estado.endsWith('*')) {
            EXPECT_TRUE(filas[0].status.startsWith(k.estado.chopped(1))) << filas[0].status.toStdString();
        } else {
            EXPECT_EQ(filas[0].status, k.estado);
        }
        EXPECT_FALSE(filas[0].status.contains("clave"));
        EXPECT_EQ(filas[0].tipo, "E");
        EXPECT_EQ(Mensajes(k.mensajes).size(), k.mensajes);
    }
    form->pSilencioso = false;
}

// The component's errors are told by their number whether the form was shown
// before the send or the automatic mail sent it unseen: one critical message,
// no send-log row, nothing delivered, and a shown form stays open ("Enviar"
// and F2 send again). A server that is down is no connection, never a wrong
// password; only a login the server refuses is told as one. The operator
// reads Spanish only, naming the server and port tried; curl's own words
// (English) go to XQERR.LOG with the same Spanish text. A refusal by the
// server is still the logged failure, told only where the form was shown.
TEST_P(FrmEnviarPrueba, ErroresDelComponenteSeAvisanPorSuNumero) {
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('11201001', 'CLIENTE UNO')");
    std::unique_ptr<Par> proxy;
    // A proxy in front of the mail server, cut as the mode says.
    auto cortar = [&](const char* modo) {
        proxy = std::make_unique<Par>("proxy_par.py", QStringList{QString::number(smtp->Puertos()[0]), modo, "4096"});
        ASSERT_TRUE(proxy->Listo()) << proxy->Error().toStdString();
        GrabaDfg("email_puerto", QString::number(proxy->Puertos()[0]));
    };
    int sesiones = 0;
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        QString para, texto, titulo; // texto ending in "*": its start; "%S": the server tried
        bool registrado;             // a refusal: logged, told only where shown
        bool curl;                   // curl's own words kept in the error log
        bool soloMostrado = false;
    };
    const QString sinConexion = QString::fromUtf8(" No hay conexión a internet. Proceso cancelado.\r\n"
                                                  "No se pudo conectar con el servidor de correo %S.");
    const QString autenticar = "No se ha podido autenticar en el server SMTP con los parametros indicados\r\n"
                               "Verifique los puertos habituales son: 587 465 25 " +
                               QString::fromUtf8("verifique tambien usuario y contraseña") + "\r\ny vuelva a intentarlo";
    const QString cortado = QString::fromUtf8("Se cortó la conexión con el servidor de correo %S y el mensaje no llegó.");
    const QString sinTls = QString::fromUtf8("El servidor de correo %S no ofrece una conexión segura válida.");
    const QString noConfiable = QString::fromUtf8("El servidor de correo %S no ofrece una conexión segura válida: su "
                                                  "certificado no es de confianza o no es el de ese servidor.");
    const QString sinRespuesta = QString::fromUtf8("El servidor de correo %S no responde: pasaron *");
    const QString noSeEnvio = QString::fromUtf8(" No se envió el correo. ");
    const Caso casos[] = {
        {"sin conexion", [&] { cortar("una"); }, "uno@destino.test", sinConexion, "Error al enviar correo", false, true},
        {"servidor apagado",
         [&] {
             GrabaDfg("eMail_OtroServer", "127.0.0.1");
             GrabaDfg("email_puerto", QString::number(PuertoLibre()));
         },
         "uno@destino.test", sinConexion, "Error al enviar correo", false, true},
        {"clave que el servidor no acepta", [] { GrabaDfg("email_password", "otra"); }, "uno@destino.test", autenticar,
         "Aviso al operador", false, true},
        {"servidor sin TLS", [this] { GrabaDfg("email_puerto", QString::number(smtp->Puertos()[2])); },
         "uno@destino.test", sinTls, noSeEnvio, false, true},
        {"certificado no confiable",
         [] { qputenv("RENDALIA_CORREO_CA", CertificadosPrueba().caAjena.toLocal8Bit()); }, "uno@destino.test",
         noConfiable, noSeEnvio, false, true},
        {"faltan datos", [] {}, ";", "Faltan Datos. Verifique su Configuracion", "Error al enviar correo", false, false},
        // "Otro" without "email_puerto": port 0, which the component refuses.
        {"otro servidor sin puerto", [] { GrabaDfg("email_puerto", " "); }, "uno@destino.test",
         "Faltan Datos. Verifique su Configuracion", "Error al enviar correo", false, false},
        {"clave cambiada en el servidor",
         [&] { GrabaDfg("email_usuario", QString("una-vez-%1@rendalia.test").arg(++sesiones)); }, "uno@destino.test",
         QString::fromUtf8("La dirección de correo y/o la contraseña\r\nno son correctas."),
         QString::fromUtf8(" No se envió el correo "), false, true},
        {"cuenta que no es una direccion", [] { GrabaDfg("email_usuario", "usuario"); }, "uno@destino.test",
         QString::fromUtf8("Los datos de cuenta no son correctos. Por favor verifique la configuración de su Cuenta"),
         "Aviso al Operador", false, false},
        {"enlace cortado", [&] { cortar("corta"); }, "uno@destino.test", cortado, noSeEnvio, false, true},
        // The page grows past what the proxy lets through: the link falls
        // while the message travels.
        {"enlace cortado a mitad del mensaje",
         [&] {
             cortar("medio");
             QFile f(pagina);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("<html>\n<body>Hola \xC3\xB1<!-- " + QByteArray(200000, 'x') + " --></body>\n</html>\n");
         },
         "uno@destino.test", cortado, noSeEnvio, false, true, true},
        // A message the program's socket takes whole before the cut reaches
        // it: its end never went out, so it was not sent either.
        {"enlace cortado a mitad de un mensaje corto",
         [&] {
             cortar("medio");
             QFile f(pagina);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("<html>\n<body>Hola \xC3\xB1<!-- " + QByteArray(8000, 'x') + " --></body>\n</html>\n");
         },
         "uno@destino.test", cortado, noSeEnvio, false, true, true},
        // The server takes the login, then goes quiet; the wait is shortened.
        {"servidor que calla tras el login",
         [] {
             GrabaDfg("email_usuario", "mudo@rendalia.test");
             qputenv("RENDALIA_CORREO_SEGUNDOS_SIN_RESPUESTA", "1");
         },
         "uno@destino.test", sinRespuesta, noSeEnvio, false, true},
        // Among good ones, a refused address is the send's refusal, in its
        // own words; the server's (the address named) go to the error log.
        {"destinatario rechazado por el servidor", [] {}, "uno@destino.test;rechazar@destino.test",
         QString::fromUtf8("El envío del Email falló por las posibles razones:: \r\n"
                           "No se pudo enviar el correo, verifique la configuracion de la cuenta"),
         QApplication::applicationName(), true, true},
    };
    // Met when the form first connects (the proxy of "sin conexion" lets
    // that connection through and refuses the send's).
    const QStringList alConectar = {"servidor apagado", "clave que el servidor no acepta", "servidor sin TLS",
                                    "certificado no confiable", "otro servidor sin puerto"};
    for (const Caso& k : casos) {
        for (const bool mostrado : {true, false}) {
            if (k.soloMostrado && !mostrado) continue;
            for (const bool silencioso : {false, true}) {
                SCOPED_TRACE(std::string(k.nombre) + (mostrado ? ", mostrado" : ", automatico") +
                             (silencioso ? ", silencioso" : ""));
                c().Ejecutar("DELETE FROM V_MA_EMAILMOV");
                GrabaDfg("email_usuario", "caja@rendalia.test");
                GrabaDfg("email_password", "clave");
                GrabaDfg("eMail_OtroServer", "localhost");
                GrabaDfg("email_puerto", QString::number(smtp->Puertos()[0]));
                qputenv("RENDALIA_CORREO_CA", CertificadosPrueba().ca.toLocal8Bit());
                qunsetenv("RENDALIA_CORREO_SEGUNDOS_SIN_RESPUESTA");
                k.preparar();
                if (HasFatalFailure()) return;
                dialogos->mostrados.clear();
                form->pSilencioso = silencioso;
                const qint64 registroAntes = QFileInfo(RutaLogErrores()).size();
                bool abierto = false, botonListo = false;
                if (mostrado) {
                    form->mostrarModal = [&](FrmEnviar& f) {
                        f.w()->show();
                        Fijar("Para", k.para);
                        Fijar("Asunto", "Prueba");
                        f.cmdSend_Click();
                        abierto = f.w()->isVisible();
                        botonListo = f.w()->cmdSend->isEnabled();
                        f.cmdSalir_Click();
                    };
                    form->EnviarMail_Especial("", pagina);
                } else {
                    form->mostrarModal = [](FrmEnviar&) { ADD_FAILURE() << "sin confirmacion no se muestra"; };
                    gModoEnvio() = 1;
                    QString cuenta = "11201001", tc = "@CJA";
                    bool pantalla = false, forzar = true;
                    form->VerificaeMail(cuenta, tc, "7", pantalla, forzar, k.para);
                }
                EXPECT_TRUE(QDir(buzon.path()).entryList({"msg_*.json"}).isEmpty());
                // What the error log got: the error's Spanish words, then
                // curl's own in brackets.
                QString registro;
                {
                    QFile log(RutaLogErrores());
                    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
                    log.seek(std::max<qint64>(0, registroAntes));
                    registro = QString::fromUtf8(log.readAll());
                }
                static const QRegularExpression corchetes(R"(\[([^\[\]]+)\] )");
                const QString palabrasCurl = corchetes.match(registro).captured(1);
                EXPECT_EQ(!palabrasCurl.isEmpty(), k.curl) << registro.toStdString();
                const bool avisa = !silencioso && (!k.registrado || mostrado);
                ASSERT_EQ(dialogos->mostrados.size(), avisa ? 1 : 0);
                if (avisa) {
                    const MensajeMostrado& m = dialogos->mostrados[0];
                    // The server and port the send tried, as configured.
                    QString texto = k.texto;
                    texto.replace("%S", Cfg("eMail_OtroServer").trimmed() + ":" + Cfg("email_puerto").trimmed());
                    if (texto.endsWith('*')) {
                        EXPECT_TRUE(m.texto.startsWith(texto.chopped(1))) << m.texto.toStdString();
                    } else {
                        EXPECT_EQ(m.texto, texto);
                    }
                    // A silent server: never fewer seconds than the wait.
                    static const QRegularExpression pasaron("pasaron (\\d+) segundos");
                    if (const auto p = pasaron.match(m.texto); p.hasMatch()) {
                        EXPECT_GE(p.captured(1).toInt(), 1);
                    }
                    if (k.curl) {
                        EXPECT_FALSE(m.texto.contains(palabrasCurl)) << m.texto.toStdString();
                    }
                    EXPECT_FALSE(m.texto.contains("clave"));
                    EXPECT_EQ(m.titulo, k.titulo);
                    EXPECT_EQ(m.estilo, k.registrado ? Estilo::SoloAceptar : Estilo::Critico);
                }
                EXPECT_FALSE(registro.contains("clave"));
                if (k.registrado) {
                    EXPECT_TRUE(registro.contains(QString::fromUtf8(
                        "El servidor de correo rechazó al destinatario rechazar@destino.test: 550 destinatario rechazado")))
                        << registro.toStdString();
                    ASSERT_EQ(Registro().size(), 1);
                    EXPECT_EQ(Registro()[0].status,
                              "ERROR AL ENVIAR: No se pudo enviar el correo, verifique la configuracion de la cuenta");
                }
                EXPECT_EQ(Registro().size(), k.registrado ? 1 : 0);
                if (mostrado) {
                    EXPECT_EQ(abierto, !k.registrado);
                    // The hidden send button: untouched by an error of the
                    // connection, left disabled by one met once the message
                    // was being made, enabled again after a logged outcome.
                    EXPECT_EQ(botonListo, k.registrado || alConectar.contains(k.nombre));
                }
                proxy.reset();
            }
        }
    }
    form->pSilencioso = false;
}

// An error of the mail component once the message was being made (no
// valid recipient) leaves the form open and the hidden "[F2] Enviar Email"
// button as the send left it, disabled; the operator puts the recipient
// right and sends again with "Enviar" on the tool bar, then with F2: each
// sends, one mail and one "OK" row.
TEST_P(FrmEnviarPrueba, TrasUnErrorDelComponenteSeVuelveAEnviar) {
    qputenv("RENDALIA_CORREO_CA", CertificadosPrueba().ca.toLocal8Bit());
    for (const bool conTecla : {false, true}) {
        SCOPED_TRACE(conTecla ? "F2" : "Enviar");
        c().Ejecutar("DELETE FROM V_MA_EMAILMOV");
        for (const QString& n : QDir(buzon.path()).entryList({"msg_*.json"})) QFile::remove(buzon.filePath(n));
        dialogos->mostrados.clear();
        bool abierto = false, botonListo = true, cerrado = false;
        form->mostrarModal = [&](FrmEnviar& f) {
            MostrarActiva(f.w());
            Fijar("Para", ";");
            Fijar("Asunto", "Prueba");
            ClicEnVentana(f.w()->Pluvex1->widgetForAction(f.w()->accEnviar));
            abierto = f.w()->isVisible();
            botonListo = f.w()->cmdSend->isEnabled();
            Fijar("Para", "uno@destino.test");
            if (conTecla) TeclaEnVentana(f.w()->Linea("Para"), Qt::Key_F2);
            else ClicEnVentana(f.w()->Pluvex1->widgetForAction(f.w()->accEnviar));
            cerrado = !f.w()->isVisible();
        };
        form->EnviarMail_Especial("", pagina);
        EXPECT_TRUE(abierto);
        EXPECT_FALSE(botonListo);
        EXPECT_TRUE(cerrado);
        ASSERT_GE(dialogos->mostrados.size(), 1);
        EXPECT_EQ(dialogos->mostrados[0].texto, "Faltan Datos. Verifique su Configuracion");
        const auto msgs = Mensajes(1);
        ASSERT_EQ(msgs.size(), 1);
        EXPECT_EQ(msgs[0]["to"].toVariant().toStringList(), QStringList{"uno@destino.test"});
        const auto filas = Registro();
        ASSERT_EQ(filas.size(), 1);
        EXPECT_EQ(filas[0].status, "OK");
    }
}

// A server that goes quiet after the login, through the real form shown
// modally: the banner tells the send with a Cancel, the window's timers keep
// running, a key pressed on the form meanwhile runs no second command, and a
// click on the banner's Cancel (through the window system, as the operator's
// would be) ends the send: no message, no send-log row, nothing delivered,
// the form open with its send button usable and the banner gone.
TEST_P(FrmEnviarPrueba, CancelarElEnvioDesdeElCartel) {
    auto cartel = std::make_shared<Dll_Display>();
    InstalarCartel(cartel);
    const auto fin = qScopeGuard([] { InstalarCartel(nullptr); });
    GrabaDfg("email_usuario", "mudo@rendalia.test");
    qputenv("RENDALIA_CORREO_SEGUNDOS_SIN_RESPUESTA", "30");
    dialogos->mostrados.clear();
    EstadoCartel visto;
    bool abierto = false, botonListo = false, cerradoAntes = false;
    int cerrados = 0;
    QString progreso;
    // Whether the window system would give the banner the operator's click.
    struct Bloqueo : QObject {
        bool bloqueado = false;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::WindowBlocked) bloqueado = true;
            if (e->type() == QEvent::WindowUnblocked) bloqueado = false;
            return false;
        }
    } bloqueo;
    cartel->Ventana()->installEventFilter(&bloqueo);
    bool cartelBloqueado = true;
    form->mostrarModal = [&](FrmEnviar& f) {
        f.w()->setWindowModality(Qt::ApplicationModal);
        f.w()->show();
        Fijar("Para", "uno@destino.test");
        Fijar("Asunto", "Prueba");
        QTimer reloj;
        reloj.setInterval(20);
        QObject::connect(&reloj, &QTimer::timeout, [&] {
            const EstadoCartel e = gCartel().Estado();
            if (!e.abierto || !e.lineas[0].startsWith("Enviando el correo")) return;
            reloj.stop();
            visto = e;
            cartelBloqueado = bloqueo.bloqueado;
            // The operator's keys on the form: neither a second send nor a close.
            for (const int tecla : {Qt::Key_F2, Qt::Key_Escape}) {
                QKeyEvent pulsada(QEvent::KeyPress, tecla, Qt::NoModifier);
                QCoreApplication::sendEvent(f.w(), &pulsada);
            }
            f.w()->close();
            cerradoAntes = !f.w()->isVisible();
            QTest::mouseClick(cartel->Ventana()->CmdDisplayCancelar, Qt::LeftButton);
        });
        reloj.start();
        f.cmdSend_Click();
        abierto = f.w()->isVisible();
        botonListo = f.w()->cmdSend->isEnabled();
        progreso = f.w()->lblProgress->text();
        ++cerrados;
        f.cmdSalir_Click();
    };
    form->EnviarMail_Especial("", pagina);
    EXPECT_EQ(visto.titulo, "Enviando correo");
    EXPECT_EQ(visto.permiteCancelar, 1);
    EXPECT_EQ(visto.lineas[1], QString("Servidor localhost:%1").arg(smtp->Puertos()[0]));
    EXPECT_FALSE(cartelBloqueado);
    EXPECT_FALSE(cerradoAntes);
    EXPECT_TRUE(abierto);
    EXPECT_TRUE(botonListo);
    EXPECT_EQ(progreso, QString::fromUtf8("Envío cancelado"));
    EXPECT_EQ(cerrados, 1);
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    EXPECT_FALSE(gCartel().Estado().abierto);
    EXPECT_TRUE(Registro().isEmpty());
    EXPECT_TRUE(QDir(buzon.path()).entryList({"msg_*.json"}).isEmpty());
}

// A server that takes the whole message and never answers its end, round
// after round as the operator would go at it: "Enviar", then the banner's
// Cancel clicked through the banner's window once the server holds the mail
// (the window lives all the while, long before the wait). Once the message's
// end went out the banner no longer says the mail is not sent, and the
// outcome is neither "cancelled" nor a failure: the operator is told that
// nobody knows whether it arrived (naming the recipient and the server), the
// send-log row says so, and the form closes, so no second click sends it
// again unseen. As many rows as complete mails on the server. The same after
// the wait ran out without a Cancel, shown or in the automatic mail, and a
// silent form still logs it.
TEST_P(FrmEnviarPrueba, ServidorQueCallaTrasElMensajeNoSeSabeSiLlego) {
    auto cartel = std::make_shared<Dll_Display>();
    InstalarCartel(cartel);
    const auto fin = qScopeGuard([] { InstalarCartel(nullptr); });
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('11201001', 'CLIENTE UNO')");
    const QString servidor = QString("localhost:%1").arg(smtp->Puertos()[0]);
    const QString aviso = QString::fromUtf8("No se sabe si el correo llegó a mudo-datos@destino.test: el servidor ") +
                          servidor +
                          QString::fromUtf8(" no respondió después de recibirlo. Revise antes de volver a enviarlo.");
    auto retenidos = [this] { return QDir(buzon.path()).entryList({"callado_*.json"}).size(); };
    struct Ronda {
        const char* nombre;
        bool cancelar, mostrado, silencioso;
    };
    const Ronda rondas[] = {{"cancelado 1", true, true, false},  {"cancelado 2", true, true, false},
                            {"cancelado 3", true, true, false},  {"sin respuesta", false, true, false},
                            {"automatico", false, false, false}, {"automatico silencioso", false, false, true}};
    int filas = 0;
    for (const Ronda& k : rondas) {
        SCOPED_TRACE(k.nombre);
        qputenv("RENDALIA_CORREO_SEGUNDOS_SIN_RESPUESTA", k.cancelar ? "30" : "1");
        dialogos->mostrados.clear();
        form->pSilencioso = k.silencioso;
        const int antes = retenidos();
        bool clic = false, abierto = false;
        QString lineaCancelar;
        if (k.mostrado) {
            form->mostrarModal = [&](FrmEnviar& f) {
                f.w()->setWindowModality(Qt::ApplicationModal);
                f.w()->show();
                Fijar("Para", "mudo-datos@destino.test");
                Fijar("Asunto", "Prueba");
                QTimer reloj;
                reloj.setInterval(20);
                QObject::connect(&reloj, &QTimer::timeout, [&] {
                    // Once the server holds this mail, the operator clicks Cancel.
                    if (!k.cancelar || retenidos() == antes || !gCartel().Estado().abierto) return;
                    reloj.stop();
                    lineaCancelar = gCartel().Estado().lineas[2];
                    QWidget* ventana = cartel->Ventana()->window();
                    QPushButton* cancelar = cartel->Ventana()->CmdDisplayCancelar;
                    ASSERT_TRUE(ventana->windowHandle());
                    QTest::mouseClick(ventana->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                      cancelar->mapTo(ventana, cancelar->rect().center()));
                    clic = true;
                });
                reloj.start();
                f.cmdSend_Click();
                reloj.stop();
                abierto = f.w()->isVisible();
                if (abierto) f.cmdSalir_Click();
            };
            form->EnviarMail_Especial("", pagina);
        } else {
            form->mostrarModal = [](FrmEnviar&) { ADD_FAILURE() << "sin confirmacion no se muestra"; };
            gModoEnvio() = 1;
            QString cuenta = "11201001", tc = "@CJA";
            bool pantalla = false, forzar = true;
            form->VerificaeMail(cuenta, tc, "7", pantalla, forzar, "mudo-datos@destino.test");
        }
        EXPECT_EQ(clic, k.cancelar);
        if (k.cancelar) {
            EXPECT_FALSE(lineaCancelar.contains(QString::fromUtf8("no se envía"))) << lineaCancelar.toStdString();
            EXPECT_EQ(lineaCancelar, QString::fromUtf8("Cancelar: deja de esperar; no se sabrá si el correo llegó"));
        }
        EXPECT_EQ(retenidos(), antes + 1);
        if (k.silencioso) {
            EXPECT_TRUE(dialogos->mostrados.isEmpty());
        } else {
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_EQ(dialogos->mostrados[0].texto, aviso);
            EXPECT_EQ(dialogos->mostrados[0].titulo, QString::fromUtf8("Envío sin confirmar"));
            EXPECT_EQ(dialogos->mostrados[0].estilo, Estilo::Exclamacion);
        }
        EXPECT_FALSE(abierto);
        EXPECT_FALSE(gCartel().Estado().abierto);
        const auto registro = Registro();
        ASSERT_EQ(registro.size(), ++filas);
        EXPECT_EQ(registro.last().status, RegistroEnvio::kSinConfirmar + aviso);
        EXPECT_EQ(registro.last().para, "mudo-datos@destino.test");
        EXPECT_EQ(registro.last().codigo, "");
    }
    // One row for each complete mail the server holds; none of them is "OK"
    // or a failure, and none was delivered as sent.
    EXPECT_EQ(retenidos(), filas);
    EXPECT_TRUE(QDir(buzon.path()).entryList({"msg_*.json"}).isEmpty());
    form->pSilencioso = false;
}

// A server that answers slowly, or greets and then never answers EHLO, given
// up when the wait ran out: the operator reads, in Spanish and naming the
// server and port, the seconds that passed since the send began (never fewer
// than the wait, never more than the test's own clock saw pass, read on both
// sides of the send) and what the server left unanswered; curl's own words
// go to XQERR.LOG only. Nothing is sent and no row is written.
TEST_P(FrmEnviarPrueba, ServidorQueNoTerminaDeResponderDiceLosSegundosDelEnvio) {
    struct Caso {
        const char* nombre;
        int puerto, espera;
        QString esperaba;
    };
    const Caso casos[] = {{"calla tras EHLO", smtp->Puertos()[4], 2, "su respuesta a EHLO."},
                          {"una linea cada 5 segundos", smtp->Puertos()[5], 6, "su saludo."}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        GrabaDfg("email_puerto", QString::number(k.puerto));
        qputenv("RENDALIA_CORREO_SEGUNDOS_SIN_RESPUESTA", QByteArray::number(k.espera));
        dialogos->mostrados.clear();
        const qint64 registroAntes = QFileInfo(RutaLogErrores()).size();
        qint64 pasados = 0;
        bool abierto = false;
        form->mostrarModal = [&](FrmEnviar& f) {
            f.w()->show();
            Fijar("Para", "uno@destino.test");
            Fijar("Asunto", "Prueba");
            QElapsedTimer reloj;
            reloj.start();
            f.cmdSend_Click();
            pasados = reloj.elapsed();
            abierto = f.w()->isVisible();
            f.cmdSalir_Click();
        };
        form->EnviarMail_Especial("", pagina);
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        const QString texto = dialogos->mostrados[0].texto;
        static const QRegularExpression forma(QString::fromUtf8(
            R"(^El servidor de correo localhost:(\d+) no responde: pasaron (\d+) segundos desde que empezó el envío )"
            R"(y no lo confirmó\. Esperaba (.*)$)"));
        const auto m = forma.match(texto);
        ASSERT_TRUE(m.hasMatch()) << texto.toStdString();
        EXPECT_EQ(m.captured(1).toInt(), k.puerto);
        EXPECT_GE(m.captured(2).toInt(), k.espera) << texto.toStdString();
        EXPECT_LE(m.captured(2).toLongLong() * 1000, pasados) << texto.toStdString();
        EXPECT_EQ(m.captured(3), k.esperaba);
        EXPECT_EQ(dialogos->mostrados[0].titulo, QString::fromUtf8(" No se envió el correo. "));
        // curl's English is in the error log, after the same Spanish text.
        QFile log(RutaLogErrores());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        log.seek(registroAntes);
        const QString registro = QString::fromUtf8(log.readAll());
        EXPECT_TRUE(registro.contains(texto + " [")) << registro.toStdString();
        // Which of curl's words depends on where the wait ran out (a timeout, the
        // progress callback's abort, or a read cut short on a busy machine).
        static const QRegularExpression ingles(
            R"(\[[^\]]*(timed out|aborted|callback|failed)[^\]]*\])", QRegularExpression::CaseInsensitiveOption);
        EXPECT_TRUE(ingles.match(registro).hasMatch()) << registro.toStdString();
        EXPECT_FALSE(texto.contains("timed out", Qt::CaseInsensitive) || texto.contains("milliseconds"));
        EXPECT_TRUE(abierto);
        EXPECT_TRUE(Registro().isEmpty());
        EXPECT_TRUE(QDir(buzon.path()).entryList({"msg_*.json"}).isEmpty());
    }
}

// A customer's name holding a direction override travels isolated in both
// parts of the voucher's mail, without the override: a mail reader shows the
// name, then the account and the voucher, in their order. A name holding line
// breaks of any kind reads in both parts as the screens show it: one mark
// "↵" between the words (no word joined to the next, no break left raw, no
// <BR> in the middle of the name).
TEST_P(FrmEnviarPrueba, ElNombreGuardadoViajaAisladoEnAmbasPartes) {
    DemoBD::Cargar(c());
    DemoBD::CargarVisor(c());
    const QString rlo(QChar(0x202E)), fsi(QChar(0x2068)), pdi(QChar(0x2069)), marca(QChar(0x21B5));
    const QString cara = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Caso {
        const char* nombre;
        QString guardado, texto, html;
    };
    const Caso casos[] = {
        {"control de direccion", "ANA" + rlo + "PEREZ 123 SRL", fsi + "ANAPEREZ 123 SRL" + pdi, "&#8296;ANAPEREZ 123 SRL&#8297;"},
        {"saltos de linea", "MARTINEZ\n" + rlo + "JORGE\tALBERTO " + cara + QChar(0x2028) + "FIN",
         fsi + "MARTINEZ" + marca + "JORGE ALBERTO " + cara + marca + "FIN" + pdi,
         "&#8296;MARTINEZ" + marca + "JORGE\tALBERTO &#128512;" + marca + "FIN&#8297;"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        for (const QString& n : QDir(buzon.path()).entryList({"msg_*.json"})) QFile::remove(buzon.filePath(n));
        ASSERT_EQ(c().Ejecutar("UPDATE V_MV_CPTE SET NOMBRE = ? WHERE TC = 'FC' AND IDCOMPROBANTE = ?",
                               {k.guardado, "000100000102A"}),
                  1);
        const visor::PaginaEscrita p = visor::EscribirPaginaComprobante(
            c(), visor::ParametrosPagina{"FC", "0001", "00000102", "A", true, QDate(2026, 3, 7)}, false, dir.path());
        ASSERT_TRUE(p.escrita);
        form->mostrarModal = [this](FrmEnviar& f) {
            f.w()->show();
            Fijar("Para", "cliente@destino.test");
            f.BotonPresionado("Enviar");
        };
        form->EnviarPaginaComprobante("FC", "000100000102A", "1120100002", p.ruta);
        const auto msgs = Mensajes(1);
        ASSERT_EQ(msgs.size(), 1);
        const QString data = msgs[0]["data"].toString();
        const QString texto = ParteTexto(data), html = Parte(data, "text/html");
        ASSERT_FALSE(texto.isEmpty());
        ASSERT_FALSE(html.isEmpty());
        EXPECT_FALSE(texto.contains(rlo));
        QString linea;
        for (const QString& l : texto.split("\r\n"))
            if (l.startsWith("Sr/s.:")) linea = l;
        const QList<CeldaLeida> campos = Celdas(linea);
        ASSERT_GE(campos.size(), 3) << linea.toStdString();
        EXPECT_EQ(campos[1].texto, k.texto) << linea.toStdString();
        EXPECT_EQ(campos[2].texto, "1120100002");
        for (const QString& control : {rlo, QString("&#8238;"), QString("&#x202e;"), QString(QChar(0x2028)),
                                       QString("&#8232;")})
            EXPECT_FALSE(html.contains(control, Qt::CaseInsensitive)) << control.toStdString();
        EXPECT_TRUE(html.contains(k.html)) << html.toStdString();
    }
}

// A multiple choice in the look-up reaches every address; the log keeps the
// recipient field as it stands.
TEST_P(FrmEnviarPrueba, SeleccionMultipleLlegaATodosYSeRegistraComoTal) {
    form->consultar = [](const QString& sql, const QString& campo, bool checks, const QStringList&, const QVariantList&) {
        EXPECT_TRUE(sql.contains("VT_E_MAIL"));
        EXPECT_EQ(campo, "email");
        EXPECT_TRUE(checks);
        return EleccionConsulta{QVariant(), QStringList{"a@destino.test", "b@destino.test", "c@destino.test"}};
    };
    form->mostrarModal = [this](FrmEnviar& f) {
        f.w()->show();
        f.Tecla(Qt::Key_F5);
        EXPECT_EQ(Campo("Para"), Contactos::kSeleccionMultiple);
        Fijar("Asunto", "Aviso");
        f.Tecla(Qt::Key_F2);
    };
    form->EnviarMail_Especial("", pagina);
    const auto msgs = Mensajes(1);
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_EQ(msgs[0]["to"].toVariant().toStringList(), (QStringList{"a@destino.test", "b@destino.test", "c@destino.test"}));
    const auto filas = Registro();
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0].para, "Seleccion Multiple");
    EXPECT_TRUE(avisos.isEmpty());
    EXPECT_EQ(Filas("MA_CONTACTOS"), 0);
}

TEST_P(FrmEnviarPrueba, ConmutarAWhatsappSubeLaPaginaYPoneSuLink) {
    form->mostrarModal = [this](FrmEnviar& f) {
        f.w()->show();
        Fijar("Asunto", "Factura");
        Fijar("Mensaje", "Saludos");
        f.BotonPresionado("Whatsapp");
        EXPECT_TRUE(f.w()->WhatsappVisible());
        EXPECT_FALSE(f.w()->accEmail->isChecked());
        EXPECT_EQ(f.w()->windowTitle(), "Formulario Envio de Whatsapp");
        f.w()->txtParaWhatsapp->setText(" 11 5555-1234 ");
        f.BotonPresionado("Enviar");
    };
    // The upload's folder is the PC's day: the clock is read on both sides
    // of the send, which may cross midnight.
    const QDate antes = QDate::currentDate();
    form->EnviarMail_Especial("", pagina);
    const QDate despues = QDate::currentDate();
    // The viewer's list is the page then ";": one upload, under the page's
    // own kind (HTML), no failing empty part.
    const QStringList subidas = QDir(host.path()).entryList({"peticion_*.json"});
    ASSERT_EQ(subidas.size(), 1);
    QFile f(host.filePath(subidas[0]));
    f.open(QIODevice::ReadOnly);
    const QString ruta = QJsonDocument::fromJson(f.readAll()).object()["path"].toString();
    auto carpeta = [](const QDate& d) {
        return "/uploadvb6.aspx?ruta_destino=%2FClientes%2F123%2F" + d.toString("yyyyMM") + "%2F" +
               d.toString("yyyyMMdd") + "_";
    };
    EXPECT_TRUE(ruta.startsWith(carpeta(antes)) || ruta.startsWith(carpeta(despues))) << ruta.toStdString();
    EXPECT_TRUE(ruta.endsWith(".HTML"));
    const QString texto = form->w()->txtMensajeWhatsapp->toPlainText();
    EXPECT_TRUE(texto.startsWith("Saludos"));
    EXPECT_TRUE(texto.contains("Link del documento : https://localhost:" + QString::number(https->Puertos()[0]) + "/Clientes/123/"));
    EXPECT_EQ(form->LinkAdjunto.startsWith("https://"), true);
    ASSERT_EQ(abiertos.size(), 1);
    EXPECT_TRUE(abiertos[0].contains("/send?phone=+5491155551234&text=Saludos%0A"));
    const auto filas = Registro();
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0].para, "1155551234"); // the log keeps the number as typed, cleaned
    EXPECT_EQ(filas[0].asunto, "Enviado Via Whatsapp");
    EXPECT_EQ(filas[0].cuentaEmail, "Whatsapp");
    EXPECT_EQ(filas[0].status, "OK");
}

// "Whatsapp" where the uploads lack what they need (the statistics database
// that keeps the customer code, as on the demo; or the code itself): one box
// says in plain words what is missing, whatever the number of attachments,
// with no database error before it, and nothing is uploaded. A picture
// pasted or found afterwards says it no more, and "SUBIENDO ARCHIVO" never
// shows, since nothing is uploaded.
TEST_P(FrmEnviarPrueba, WhatsappSinLoQueNecesitaLaSubidaLoDiceEnUnaCaja) {
    const QString otro = dir.filePath("otro.pdf");
    {
        QFile f(otro);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        QString dicho;
    };
    const Caso casos[] = {
        {"sin codigo de cliente", [] { GrabaCfgXQ("FTP_CODIGOCTA", " "); },
         "Debe configurar el codigo de cliente!\r\nComuniquese con Orvenixum."},
        {"sin base de estadisticas", [] { gSesion().conexionEstadisticas.Desconectar(); },
         "Debe configurar el codigo de cliente!\r\nComuniquese con Orvenixum."},
    };
    const QString foto = dir.filePath("foto.png");
    {
        QImage img(20, 20, QImage::Format_RGB32);
        img.fill(Qt::green);
        ASSERT_TRUE(img.save(foto, "PNG"));
    }
    struct Avisos : QObject {
        int mostrado = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Show) ++mostrado;
            return false;
        }
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        k.preparar();
        dialogos->mostrados.clear();
        Avisos espera;
        form->mostrarModal = [&](FrmEnviar& f) {
            f.w()->show();
            QApplication::setActiveWindow(f.w());
            f.w()->frmEspera->installEventFilter(&espera);
            f.w()->txtAttach->setText(pagina + ";" + otro + ";" + otro);
            Fijar("Asunto", "Factura 12");
            ClicEnVentana(f.w()->Pluvex1->widgetForAction(f.w()->accWhatsapp));
            EXPECT_TRUE(f.w()->WhatsappVisible());
            EXPECT_TRUE(f.w()->txtMensajeWhatsapp->toPlainText().contains("Factura 12"));
            QImage chica(40, 30, QImage::Format_RGB32);
            chica.fill(Qt::red);
            QApplication::clipboard()->setImage(chica);
            ClicEnVentana(f.w()->cmdPegar);
            dialogos->archivos.enqueue(foto);
            ClicEnVentana(f.w()->CmdBuscar);
            f.cmdSalir_Click();
        };
        form->EnviarMail_Especial("", pagina);
        ASSERT_EQ(dialogos->mostrados.size(), 1) << dialogos->mostrados.last().texto.toStdString();
        EXPECT_EQ(dialogos->mostrados[0].texto, k.dicho);
        EXPECT_EQ(espera.mostrado, 0);
        EXPECT_TRUE(QDir(host.path()).entryList({"peticion_*.json"}).isEmpty());
    }
}

// The form with the WhatsApp panel fits a 1366 x 768 screen: the window
// opens 679 pixels high on the mail's way, either way chosen makes it 709,
// and "Pegar imagen", "Abrir", "Buscar" and the picture stand inside it.
TEST_P(FrmEnviarPrueba, ElPanelDeWhatsappCabeEnUnaPantallaChica) {
    form->mostrarModal = [&](FrmEnviar& f) {
        VentanaEnviar* v = f.w();
        v->show();
        ActivarVentana(v);
        QCoreApplication::processEvents();
        EXPECT_EQ(v->height(), 679); // as it opens, on the mail's way
        ClicEnVentana(v->Pluvex1->widgetForAction(v->accWhatsapp));
        ASSERT_TRUE(v->WhatsappVisible());
        QCoreApplication::processEvents();
        EXPECT_EQ(v->height(), 709);
        for (QWidget* w : std::initializer_list<QWidget*>{v->cmdPegar, v->cmdAbrirImg, v->CmdBuscar, v->PicLogo}) {
            SCOPED_TRACE(w->objectName().toStdString());
            EXPECT_TRUE(w->isVisible());
            const QRect donde(w->mapTo(v, QPoint(0, 0)), w->size());
            EXPECT_TRUE(v->rect().contains(donde)) << donde.bottom() << " > " << v->height();
        }
        ClicEnVentana(v->Pluvex1->widgetForAction(v->accEmail));
        QCoreApplication::processEvents();
        EXPECT_EQ(v->height(), 709);
        f.cmdSalir_Click();
    };
    form->EnviarMail_Especial("", pagina);
}

// A viewer's page in the mail, then "Whatsapp" on the form's tool bar: the
// WhatsApp text is the page's text as a reader sees it, with no markup, then
// the subject and the document's link.
TEST_P(FrmEnviarPrueba, ElTextoDeWhatsappDeUnaPaginaNoLlevaMarcas) {
    const QString vista = dir.filePath("vista.htm");
    {
        QFile f(vista);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><head><style>.TableRow{ background: #E6E6E6; }</style></head>\n<body>"
                "<table><tr class=TableRow><td><b>Cliente</b></td><td>PE&Ntilde;A HNOS</td></tr>\n"
                "<tr><td>Total</td><td>1.234,50</td></tr></table><br><a href='http://x.test/doc'>ver</a></body></html>\n");
    }
    QString texto;
    bool whatsapp = false;
    form->mostrarModal = [&](FrmEnviar& f) {
        f.w()->show();
        QApplication::setActiveWindow(f.w());
        Fijar("Asunto", "Factura 12");
        ClicEnVentana(f.w()->Pluvex1->widgetForAction(f.w()->accWhatsapp));
        whatsapp = f.w()->WhatsappVisible();
        texto = f.w()->txtMensajeWhatsapp->toPlainText();
        f.cmdSalir_Click();
    };
    form->EnviarMail_Especial("", vista);
    ASSERT_TRUE(whatsapp);
    for (const char* marca : {"<", ">", "&", "style", "TableRow", "href", "<br"})
        EXPECT_FALSE(texto.contains(QString::fromLatin1(marca), Qt::CaseInsensitive)) << marca << ": " << texto.toStdString();
    for (const QString& dicho : {QString("Cliente"), QString::fromUtf8("PEÑA HNOS"), QString("Total"), QString("1.234,50"),
                                 QString("ver"), QString("Factura 12"), QString("Link del documento : https://")})
        EXPECT_TRUE(texto.contains(dicho)) << dicho.toStdString() << ": " << texto.toStdString();
    EXPECT_LT(texto.indexOf("Cliente"), texto.indexOf("Factura 12")) << "the page's text, then the subject";
}

TEST_P(FrmEnviarPrueba, TresAdjuntosSeSubenYUnEnlaceQueNoAbreQuedaComoError) {
    QStringList archivos;
    for (int i = 0; i < 3; ++i) {
        archivos << dir.filePath(QString("doc%1.pdf").arg(i));
        QFile f(archivos.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(i));
    }
    abrirOk = false;
    form->mostrarModal = [&](FrmEnviar& f) {
        f.w()->txtAttach->setText(archivos.join(";"));
        Fijar("Asunto", "Docs");
        f.optMetodoEnvio_Click(1);
        f.w()->txtParaWhatsapp->setText("1155");
        f.EnviarWhatsapp();
    };
    form->pSilencioso = true;
    form->EnviarMail_Especial("", pagina);
    EXPECT_EQ(QDir(host.path()).entryList({"peticion_*.bin"}).size(), 3);
    const QString texto = form->w()->txtMensajeWhatsapp->toPlainText();
    const int i0 = texto.indexOf("_0_"), i1 = texto.indexOf("_1_"), i2 = texto.indexOf("_2_");
    ASSERT_TRUE(i0 > 0 && i1 > 0 && i2 > 0) << texto.toStdString();
    EXPECT_TRUE(i2 < i1 && i1 < i0);
    const auto filas = Registro();
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0].status, "NO SE PUDO ABRIR EL ENLACE");
}

// "Agregar" appends every file chosen at once, in the chooser's order, each
// after a ";" when the field holds something; a cancel says so and keeps it.
TEST_P(FrmEnviarPrueba, AgregarAnadeVariosArchivosEnOrden) {
    struct DialogosConArchivos : DialogosGuion {
        QQueue<QStringList> elecciones;
        QStringList titulos;
        QStringList ElegirArchivos(const QString& titulo, const QString&, const QString&) override {
            titulos << titulo;
            return elecciones.isEmpty() ? QStringList() : elecciones.dequeue();
        }
    };
    auto d = std::make_shared<DialogosConArchivos>();
    d->elecciones << QStringList{"/datos/b.pdf", "/datos/a.pdf"} << QStringList{"/otra carpeta/c.htm"};
    InstalarDialogos(d);
    QStringList vistos;
    form->mostrarModal = [&](FrmEnviar& f) {
        f.w()->txtAttach->setText("inicio.pdf");
        for (int i = 0; i < 3; ++i) {
            f.w()->cmdBrowse->click();
            vistos << f.w()->txtAttach->text();
        }
        f.w()->txtAttach->clear();
        d->elecciones << QStringList{"/x/uno.jpg", "/x/dos.jpg"};
        f.w()->cmdBrowse->click();
        vistos << f.w()->txtAttach->text();
    };
    form->EnviarMail_Especial("", pagina);
    InstalarDialogos(dialogos);
    EXPECT_EQ(vistos, (QStringList{"inicio.pdf;/datos/b.pdf;/datos/a.pdf",
                                   "inicio.pdf;/datos/b.pdf;/datos/a.pdf;/otra carpeta/c.htm",
                                   "inicio.pdf;/datos/b.pdf;/datos/a.pdf;/otra carpeta/c.htm", "/x/uno.jpg;/x/dos.jpg"}));
    EXPECT_EQ(d->titulos.value(0), "Select File Attachment(s)");
    ASSERT_EQ(d->mostrados.size(), 1) << "the cancelled choice";
    EXPECT_EQ(d->mostrados[0].titulo, "Error");
}

TEST_P(FrmEnviarPrueba, AsuntoVacioEscapeYModoPrueba) {
    form->mostrarModal = [this](FrmEnviar& f) {
        f.w()->show();
        f.cmdSend_Click();
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_EQ(dialogos->mostrados[0].texto, "Debe informar el asunto del mensaje");
        EXPECT_TRUE(f.w()->isVisible());
        f.optMetodoEnvio_Click(1);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(f.w(), &esc);
        EXPECT_TRUE(f.w()->isVisible()); // Esc does nothing on the WhatsApp panel
        f.optMetodoEnvio_Click(0);
        QCoreApplication::sendEvent(f.w(), &esc);
        EXPECT_FALSE(f.w()->isVisible());
    };
    form->EnviarMail_Especial("", pagina);
    EXPECT_EQ(gModoEnvio(), 2);
    EXPECT_EQ(Filas("V_MA_EMAILMOV"), 0);

    gSesion().parametroAdicional = "email_prueba";
    form->mostrarModal = [this](FrmEnviar& f) {
        f.ParaPierdeFoco();
        EXPECT_EQ(Campo("Asunto"), "MENSAJE DE PRUEBA ORVENIX");
        EXPECT_TRUE(Campo("Mensaje").startsWith("Este es un mensaje de prueba"));
    };
    form->EnviarMail_Especial("", pagina);
    // Nothing to show: an empty page path returns at once.
    form->mostrarModal = [](FrmEnviar&) { ADD_FAILURE() << "no debe mostrarse"; };
    form->EnviarMail_Especial("", "");
}

// "USA OUTLOOK " shows for "SI" in any case, as the value is stored: a
// blank around it makes another value, as for the sending itself.
TEST_P(FrmEnviarPrueba, MarcaDeOutlookSoloConSiTalCual) {
    const std::pair<const char*, bool> casos[] = {{"SI", true}, {"si", true}, {" SI", false}, {" si ", false},
                                                  {"NO", false}, {"", false}};
    for (const auto& [valor, marca] : casos) {
        SCOPED_TRACE(valor);
        GrabaDfg("eMail_Outlook", valor, QString(), false, "DATOS", false);
        form->mostrarModal = [&, marca = marca](FrmEnviar& f) {
            EXPECT_EQ(!f.w()->lblinfo2->isHidden(), marca);
            f.cmdSalir_Click();
        };
        form->EnviarMail_Especial("", pagina);
    }
}

// Leaving "Para" on a budget refreshes its signing link: the old anchor cut
// (a CR LF in its place), CR LF and the new one appended, with the contact's
// id. The contact is looked up first whatever the voucher, so another type
// meets a failed look-up too, and its message stays as it was.
TEST_P(FrmEnviarPrueba, EnlaceDelPresupuestoAlDejarPara) {
    qputenv("RENDALIA_ENVIO_SITIO_PRESUPUESTOS", "firmas.test");
    const auto limpiar = qScopeGuard([] { qunsetenv("RENDALIA_ENVIO_SITIO_PRESUPUESTOS"); });
    GrabaDfg("GeneralinkPrespuesto", "si");
    c().Ejecutar("INSERT INTO MA_CONTACTOS (NOMBRE_Y_APELLIDO, EMAIL) VALUES ('Ana', 'ana@cliente.test')");
    const QString id = c().Escalar("SELECT IDCONTACTO FROM MA_CONTACTOS WHERE EMAIL = 'ana@cliente.test'").toString();
    form->Cuenta = "1120100002";
    form->TC = "pr";
    form->mostrarModal = [&](FrmEnviar& f) {
        Fijar("Mensaje", "Hola");
        Fijar("Para", "ana@cliente.test");
        f.ParaPierdeFoco();
        const QString una = Campo("Mensaje");
        EXPECT_TRUE(una.startsWith("Hola\r\n<a href='https://firmas.test/ac/budget_file?id=")) << una.toStdString();
        EXPECT_TRUE(una.endsWith("&ib=106&idc=" + id + "'> 'LINK PARA VISUALIZAR Y FIRMAR NUESTRA PROPUESTA, AQUI' </a>."))
            << una.toStdString();
        f.ParaPierdeFoco();
        const QString dos = Campo("Mensaje");
        EXPECT_TRUE(dos.startsWith("Hola\r\n\r\n\r\n<a href='")) << dos.toStdString();
        EXPECT_EQ(dos.count("<a href="), 1);
        f.cmdSalir_Click();
    };
    form->EnviarMail_Especial("", pagina);

    form->TC = "FC";
    c().Ejecutar("ALTER TABLE MA_CONTACTOS RENAME TO MA_CONTACTOS_FUERA");
    const auto devolver = qScopeGuard([&] { c().Ejecutar("ALTER TABLE MA_CONTACTOS_FUERA RENAME TO MA_CONTACTOS"); });
    form->mostrarModal = [&](FrmEnviar& f) {
        Fijar("Mensaje", "Hola");
        Fijar("Para", "ana@cliente.test");
        dialogos->mostrados.clear();
        dialogos->respuestas.clear();
        dialogos->respuestas.enqueue(Respuesta::Ignorar);
        f.ParaPierdeFoco();
        EXPECT_EQ(Campo("Mensaje"), "Hola");
        int cajas = 0;
        for (const MensajeMostrado& m : dialogos->mostrados) cajas += m.titulo.contains("ObtenerLink") || m.texto.contains("ObtenerLink");
        EXPECT_EQ(cajas, 1);
        f.cmdSalir_Click();
    };
    form->EnviarMail_Especial("", pagina);
}

// An empty page path shows nothing; with the user's row the form is still
// loaded, hidden, with the user's address as sender.
TEST_P(FrmEnviarPrueba, SinPaginaNoSeMuestraYLaFilaDelUsuarioLaCarga) {
    form->mostrarModal = [](FrmEnviar&) { ADD_FAILURE() << "no debe mostrarse"; };
    form->EnviarMail_Especial("", "");
    EXPECT_EQ(form->w(), nullptr);
    c().Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, EMAIL_USUARIO) VALUES (?, 'X', 'ana@empresa.test')",
                 {gSesion().usuario});
    form->EnviarMail_Especial("", "");
    ASSERT_NE(form->w(), nullptr);
    EXPECT_FALSE(form->w()->isVisible());
    EXPECT_EQ(Campo("De"), "ana@empresa.test");
    EXPECT_TRUE(form->MostrarAntes);
    EXPECT_TRUE(form->ArchivoWeb.isEmpty());
}

TEST_P(FrmEnviarPrueba, CaminoDelAyudanteConUnSustituto) {
    const QString registroArgs = dir.filePath("argv.txt");
    const QString ayudante = dir.filePath("ayudante.sh");
    {
        QFile f(ayudante);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + registroArgs.toUtf8() +
                "\"\necho salida; echo problema >&2\nexit $(cat \"" + dir.filePath("salida").toUtf8() + "\")\n");
        f.close();
        QFile::setPermissions(ayudante, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    qputenv("RENDALIA_AYUDANTE_OUTLOOK", ayudante.toLocal8Bit());
    GrabaDfg("eMail_Outlook", "SI");
    // A code other than 0 is the refusal (its row), then the code's box,
    // written to the run's log: Ignore logs the code too and the run ends
    // (its body's file deleted, nothing logged as sent); Abort leaves the
    // refusal alone and the body's file stays.
    const QString refusal = "ERROR AL ENVIAR: No se pudo enviar el correo, verifique la configuracion de la cuenta";
    const QString codigo1 = QString::fromUtf8("EXE devolvió código 1");
    struct Caso {
        int salida;
        int respuesta;
        QStringList estados, codigos;
        bool cuerpoQueda;
    };
    const Caso casos[] = {{0, 0, {"OK"}, {""}, false},
                          {1, Respuesta::Ignorar, {refusal, codigo1}, {"", codigo1}, false},
                          {1, Respuesta::Abortar, {refusal}, {""}, true}};
    const QString temporal = EnvioAux::CarpetaTemporal();
    auto delAyudante = [&](const char* patron) { return QDir(temporal).entryList({patron}, QDir::Files); };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.salida);
        SCOPED_TRACE(k.respuesta);
        for (const char* patron : {"orvenix_mail_body_*", "orvenix_outlook_send_*"})
            for (const QString& n : delAyudante(patron)) QFile::remove(temporal + n);
        c().Ejecutar("DELETE FROM V_MA_EMAILMOV");
        dialogos->respuestas.clear();
        if (k.respuesta) dialogos->respuestas.enqueue(k.respuesta);
        QFile s(dir.filePath("salida"));
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write(QByteArray::number(k.salida));
        s.close();
        form->pSilencioso = true;
        form->mostrarModal = [this](FrmEnviar& f) {
            Fijar("Para", "a@x.test;\"b\"@y.test");
            Fijar("Asunto", "dICE \"hola\"; y");
            f.w()->txtAttach->setText("/t/uno.pdf;/t/dos \"2\".pdf");
            f.cmdSend_Click();
        };
        form->EnviarMail_Especial("", pagina);
        QFile a(registroArgs);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        const QStringList args = QString::fromUtf8(a.readAll()).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(args.size(), 11);
        EXPECT_EQ(args[1], "a@x.test;\"b\"@y.test");
        EXPECT_EQ(args[3], "Dice \"hola\"; y");
        EXPECT_EQ(args[8], "--html");
        EXPECT_EQ(args[9], "--attach");
        EXPECT_EQ(args[10], "/t/uno.pdf;/t/dos \"2\".pdf");
        const auto filas = Registro();
        ASSERT_EQ(filas.size(), k.estados.size());
        for (qsizetype i = 0; i < filas.size(); ++i) {
            EXPECT_EQ(filas[i].status, k.estados[i]);
            EXPECT_EQ(filas[i].codigo, k.codigos[i]);
        }
        EXPECT_EQ(delAyudante("orvenix_mail_body_*").size(), k.cuerpoQueda ? 1 : 0);
        const QStringList logs = delAyudante("orvenix_outlook_send_*");
        ASSERT_EQ(logs.size(), 1);
        QFile l(temporal + logs[0]);
        ASSERT_TRUE(l.open(QIODevice::ReadOnly));
        const QString log = QString::fromUtf8(l.readAll());
        EXPECT_EQ(log.contains("OK - enviado."), k.salida == 0) << log.toStdString();
        // The command line in the log: each value quoted, its quotes doubled.
        static const QRegularExpression inicio("\\| INICIO - bodyFile=([^\r\n]*)");
        const QString cuerpo = inicio.match(log).captured(1);
        EXPECT_TRUE(cuerpo.startsWith(temporal + "orvenix_mail_body_")) << log.toStdString();
        const QString orden = "CMD=\"" + ayudante + "\"  --to \"a@x.test;\"\"b\"\"@y.test\" --subject \"Dice \"\"hola\"\"; y\" "
                              "--body-file \"" + cuerpo + "\" --log-file \"" + temporal + logs[0] +
                              "\" --html --attach \"/t/uno.pdf;/t/dos \"\"2\"\".pdf\"\r\n";
        EXPECT_TRUE(log.contains(" | " + orden)) << log.toStdString();
        EXPECT_EQ(log.contains(" | ERROR VB: -2147221501 - " + codigo1 + "\r\nLog: " + temporal + logs[0] + "\r\nproblema"),
                  k.salida != 0)
            << log.toStdString();
    }
    form->pSilencioso = false;
    // Told: the refusal, then the code's box naming the helper's log and what it said.
    dialogos->mostrados.clear();
    dialogos->respuestas.clear();
    form->EnviarMail_Especial("", pagina);
    QStringList cajas;
    for (const MensajeMostrado& m : dialogos->mostrados)
        if (m.texto.contains(codigo1)) cajas << m.texto;
    ASSERT_EQ(cajas.size(), 1);
    ASSERT_GE(dialogos->mostrados.size(), 2);
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains("No se pudo enviar el correo")) << dialogos->mostrados[0].texto.toStdString();
    EXPECT_EQ(dialogos->mostrados[1].estilo & 0xF, Estilo::AbortarReintentarIgnorar);
    EXPECT_TRUE(cajas[0].contains("Log: ")) << cajas[0].toStdString();
    EXPECT_TRUE(cajas[0].contains("problema")) << cajas[0].toStdString();
    QFile log(RutaLogErrores());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QString::fromUtf8("EXE devolvió código 1: problema")));
}

// An empty recipient on the helper's road asks Abort, Retry or Ignore:
// Abort ends with no row and the form closed, Retry tells it again and the
// form stays open, Ignore runs the helper without a recipient.
TEST_P(FrmEnviarPrueba, AyudanteSinDestinatarioPregunta) {
    Ayudante("ayudante_vacio.sh", "exit 0\n");
    struct Caso {
        int respuesta;
        bool abierta;
        int filas;
    };
    for (const Caso& k : {Caso{Respuesta::Abortar, false, 0}, Caso{Respuesta::Reintentar, true, 0},
                          Caso{Respuesta::Ignorar, false, 1}}) {
        SCOPED_TRACE(k.respuesta);
        EXPECT_EQ(EnviarPorAyudante("", k.respuesta), k.abierta);
        ASSERT_FALSE(dialogos->mostrados.isEmpty());
        EXPECT_EQ(dialogos->mostrados[0].estilo & 0xF, Estilo::AbortarReintentarIgnorar);
        EXPECT_TRUE(dialogos->mostrados[0].texto.contains(QString::fromUtf8("Destinatario vacío (--to).")));
        EXPECT_EQ(Registro().size(), k.filas);
    }
}

// A body the full disk cannot take asks Abort, Retry or Ignore: Abort ends
// with the helper not run, no row and the form closed; Retry meets the same
// failure, told as the send's, the form open; Ignore starts the helper
// without its body. Needs the right to mount a tiny disk (root).
TEST_P(FrmEnviarPrueba, AyudanteSinCuerpoPregunta) {
    const QString corrio = dir.filePath("corrio");
    Ayudante("ayudante_corre.sh", "printf '%s\\n' \"$@\" > \"" + corrio.toUtf8() + "\"\nexit 0\n");
    const QString disco = dir.filePath("disco");
    ASSERT_TRUE(QDir().mkpath(disco));
    DiscoPequeno d(disco);
    if (!d.Montado()) GTEST_SKIP() << "no tiny disk can be mounted here (errno " << d.Error() << ")";
    const QByteArray tmpdir = qgetenv("TMPDIR");
    const auto restaurar = qScopeGuard([&] { qputenv("TMPDIR", tmpdir); });
    struct Caso {
        int respuesta;
        bool abierta, corre;
        int filas;
    };
    for (const Caso& k : {Caso{Respuesta::Abortar, false, false, 0}, Caso{Respuesta::Reintentar, true, false, 0},
                          Caso{Respuesta::Ignorar, false, true, 1}}) {
        SCOPED_TRACE(k.respuesta);
        QFile::remove(corrio);
        c().Ejecutar("DELETE FROM V_MA_EMAILMOV");
        dialogos->mostrados.clear();
        dialogos->respuestas.clear();
        dialogos->respuestas.enqueue(k.respuesta);
        bool abierta = false;
        form->mostrarModal = [&](FrmEnviar& f) {
            f.w()->show();
            Fijar("Para", "cliente@destino.test");
            Fijar("Asunto", "Prueba");
            // The private folder on the tiny disk, then the disk full.
            qputenv("TMPDIR", QFile::encodeName(disco));
            ASSERT_TRUE(Carpetas::TemporalPrivada().startsWith(disco));
            ASSERT_TRUE(d.Llenar());
            f.cmdSend_Click();
            d.Vaciar();
            qputenv("TMPDIR", tmpdir);
            abierta = f.w() && f.w()->isVisible();
            if (abierta) f.w()->close();
        };
        form->EnviarMail_Especial("", pagina);
        EXPECT_EQ(abierta, k.abierta);
        ASSERT_EQ(dialogos->mostrados.size(), k.respuesta == Respuesta::Reintentar ? 2 : 1);
        EXPECT_EQ(dialogos->mostrados[0].estilo & 0xF, Estilo::AbortarReintentarIgnorar);
        EXPECT_TRUE(dialogos->mostrados[0].texto.contains("no queda espacio en el disco"))
            << dialogos->mostrados[0].texto.toStdString();
        if (k.respuesta == Respuesta::Reintentar)
            EXPECT_EQ(dialogos->mostrados[1].titulo, QString::fromUtf8(" No se envió el correo. "));
        EXPECT_EQ(QFileInfo::exists(corrio), k.corre);
        if (k.corre) {
            QFile a(corrio);
            ASSERT_TRUE(a.open(QIODevice::ReadOnly));
            const QStringList args = QString::fromUtf8(a.readAll()).split('\n');
            const qsizetype i = args.indexOf("--body-file");
            ASSERT_GE(i, 0);
            EXPECT_TRUE(args.value(i + 1).startsWith(disco)) << args.value(i + 1).toStdString();
            EXPECT_FALSE(QFileInfo::exists(args.value(i + 1)));
        }
        EXPECT_EQ(Registro().size(), k.filas);
    }
}

// A helper that is there but cannot be started asks Abort, Retry or
// Ignore: Abort and Ignore end with nothing sent, no row and the form
// closed; Retry tries once more and, failing again, tells it with the form
// open. No answer writes a row.
TEST_P(FrmEnviarPrueba, AyudanteQueNoArrancaPregunta) {
    const QString ayudante = Ayudante("ayudante_sin_permiso.sh", "exit 0\n", false); // not runnable
    struct Caso {
        int respuesta;
        bool abierta;
        int cajas;
    };
    for (const Caso& k : {Caso{Respuesta::Abortar, false, 1}, Caso{Respuesta::Ignorar, false, 1},
                          Caso{Respuesta::Reintentar, true, 2}}) {
        SCOPED_TRACE(k.respuesta);
        EXPECT_EQ(EnviarPorAyudante("cliente@destino.test", k.respuesta), k.abierta);
        ASSERT_EQ(dialogos->mostrados.size(), k.cajas);
        EXPECT_EQ(dialogos->mostrados[0].estilo & 0xF, Estilo::AbortarReintentarIgnorar);
        EXPECT_TRUE(dialogos->mostrados[0].texto.contains("No se pudo iniciar " + ayudante))
            << dialogos->mostrados[0].texto.toStdString();
        if (k.cajas > 1) {
            EXPECT_EQ(dialogos->mostrados[1].titulo, QString::fromUtf8(" No se envió el correo. "));
        }
        EXPECT_TRUE(Registro().isEmpty());
    }
}

TEST_P(FrmEnviarPrueba, ImagenesPegadasSeSubenYUnaMiniaturaFallidaNoRepiteElLink) {
    QImage img(1600, 900, QImage::Format_RGB32);
    img.fill(Qt::blue);
    form->mostrarModal = [&](FrmEnviar& f) {
        f.optMetodoEnvio_Click(1);
        f.w()->txtMensajeWhatsapp->setPlainText("Hola");
        f.PegarImagen(img);
        f.PegarImagen(img);
        const QString texto = f.w()->txtMensajeWhatsapp->toPlainText();
        EXPECT_EQ(texto.count("Link del documento : https://"), 2) << texto.toStdString();
        EXPECT_TRUE(f.w()->Linea("RutaImagen")->text().endsWith(".bmp"));
        // A picture that is not one, and a thumbnail that cannot be written,
        // add nothing: not even the earlier link.
        f.PegarImagen(QImage());
        EXPECT_EQ(dialogos->mostrados.last().texto, QString::fromUtf8("Imagen no válida"));
        const QString carpeta = QDir(qEnvironmentVariable("RENDALIA_DATOS")).filePath("IMAGENES/thumbs5");
        QDir(carpeta).removeRecursively();
        QFile bloqueo(carpeta);
        ASSERT_TRUE(bloqueo.open(QIODevice::WriteOnly));
        bloqueo.close();
        f.PegarImagen(img);
        EXPECT_EQ(dialogos->mostrados.last().texto, "Error al subir la imagen. Intente nuevamente.");
        EXPECT_EQ(f.w()->txtMensajeWhatsapp->toPlainText(), texto);
    };
    form->EnviarMail_Especial("", pagina);
    const QStringList subidas = QDir(host.path()).entryList({"peticion_*.json"}, QDir::Files, QDir::Name);
    ASSERT_EQ(subidas.size(), 3); // the page, then the two pictures
    QStringList claves;
    for (int i = 1; i < 3; ++i) {
        QFile f(host.filePath(subidas[i]));
        f.open(QIODevice::ReadOnly);
        claves << QJsonDocument::fromJson(f.readAll()).object()["path"].toString();
        EXPECT_TRUE(claves.last().contains("DOCUMENTO_IMAGEN_")) << claves.last().toStdString();
        EXPECT_TRUE(claves.last().endsWith(".bmp"));
    }
    EXPECT_NE(claves[0], claves[1]);
    EXPECT_TRUE(QDir(QDir(qEnvironmentVariable("RENDALIA_DATOS")).filePath("IMAGENES")).entryList({"TMP_*"}).size() == 1);
}

// "Pegar imagen" through the window: a picture smaller than the box is shown
// at its natural size, centred; a larger one scaled down to fit, its
// proportions kept.
TEST_P(FrmEnviarPrueba, ImagenPegadaATamanoNaturalCentrada) {
    form->mostrarModal = [&](FrmEnviar& f) {
        f.optMetodoEnvio_Click(1);
        VentanaEnviar* v = f.w();
        v->show();
        QApplication::setActiveWindow(v);
        ActivarVentana(v);
        QLabel* caja = v->PicLogo;
        ASSERT_GT(caja->width(), 60);
        ASSERT_GT(caja->height(), 40);
        QImage chica(40, 30, QImage::Format_RGB32);
        chica.fill(Qt::red);
        QApplication::clipboard()->setImage(chica);
        ClicEnVentana(v->cmdPegar);
        EXPECT_EQ(caja->pixmap().size(), QSize(40, 30));
        const QImage vista = caja->grab().toImage();
        const QPoint centro(caja->width() / 2, caja->height() / 2);
        EXPECT_EQ(QColor(vista.pixel(centro)), QColor(Qt::red));
        for (const QPoint fuera : {centro + QPoint(22, 0), centro - QPoint(22, 0), centro + QPoint(0, 17), centro - QPoint(0, 17)})
            EXPECT_NE(QColor(vista.pixel(fuera)), QColor(Qt::red)) << fuera.x() << "," << fuera.y();
        QImage grande(caja->width() * 4, caja->height() * 2, QImage::Format_RGB32);
        grande.fill(Qt::blue);
        QApplication::clipboard()->setImage(grande);
        ClicEnVentana(v->cmdPegar);
        const QSize dibujada = caja->pixmap().size();
        EXPECT_EQ(dibujada.width(), caja->width());
        EXPECT_NEAR(dibujada.height(), caja->height() / 2, 1);
    };
    form->EnviarMail_Especial("", pagina);
}

// "Buscar" with a file that is not a picture, is gone, or is a picture the
// operator may not read, with Qt's Spanish catalogue loaded: one box says
// what is wrong with that file, its reason goes to the error log, and the
// panel keeps the path and the picture it had, so "Abrir" opens the picture
// the box shows.
TEST_P(FrmEnviarPrueba, BuscarUnArchivoQueNoEsImagenDiceQueLePasaYNoCambiaNada) {
    QTranslator* traduccion = InstalarTraduccionesQt();
    const auto quitar = qScopeGuard([traduccion] {
        if (!traduccion) return;
        QCoreApplication::removeTranslator(traduccion);
        delete traduccion;
    });
    const QString texto = dir.filePath("notas.txt");
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no soy una imagen\n");
    }
    // A picture in a folder anybody may enter, that only its owner (root) may read.
    QTemporaryDir publico;
    ASSERT_TRUE(publico.isValid());
    QFile::setPermissions(publico.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                              QFileDevice::ExeGroup);
    const QString ajena = publico.filePath("ajena.png");
    {
        QImage ajenaImg(10, 10, QImage::Format_RGB32);
        ajenaImg.fill(Qt::blue);
        ASSERT_TRUE(ajenaImg.save(ajena, "PNG"));
    }
    QFile::setPermissions(ajena, QFileDevice::Permissions());
    QStringList vistas;
    form->verImagen = [&](const QString& ruta) { vistas << ruta; };
    form->mostrarModal = [&](FrmEnviar& f) {
        f.optMetodoEnvio_Click(1);
        VentanaEnviar* v = f.w();
        v->show();
        ActivarVentana(v);
        QImage chica(40, 30, QImage::Format_RGB32);
        chica.fill(Qt::red);
        QApplication::clipboard()->setImage(chica);
        ClicEnVentana(v->cmdPegar);
        const QString ruta = v->Linea("RutaImagen")->text();
        ASSERT_FALSE(ruta.isEmpty());
        const qint64 claveDibujo = v->PicLogo->pixmap().cacheKey();
        struct Caso {
            QString archivo, porque;
            bool comoOperador; // read as a user who is not root (the test runs as root)
        };
        const Caso casos[] = {{texto, QString::fromUtf8("no es una imagen de un formato conocido"), false},
                              {dir.filePath("no_esta.png"), QString::fromUtf8("el archivo no existe"), false},
                              {ajena, QString::fromUtf8("no hay permiso para leerlo"), true}};
        for (const Caso& k : casos) {
            SCOPED_TRACE(k.archivo.toStdString());
            dialogos->mostrados.clear();
            const qint64 registroAntes = QFileInfo(RutaLogErrores()).size();
            dialogos->archivos.enqueue(k.archivo);
            if (k.comoOperador) {
                ::setfsgid(65534);
                ::setfsuid(65534);
            }
            ClicEnVentana(v->CmdBuscar);
            if (k.comoOperador) {
                ::setfsuid(0);
                ::setfsgid(0);
            }
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_EQ(dialogos->mostrados[0].texto, "No se pudo cargar la imagen " + k.archivo + ": " + k.porque);
            EXPECT_EQ(dialogos->mostrados[0].titulo, "Aviso al operador!!!");
            QFile log(RutaLogErrores());
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            log.seek(std::max<qint64>(0, registroAntes));
            // The operator's log is this user's (root's) own: not written while acting as another.
            if (!k.comoOperador) {
                EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(k.archivo));
            }
            EXPECT_EQ(v->Linea("RutaImagen")->text(), ruta);
            EXPECT_EQ(v->PicLogo->pixmap().cacheKey(), claveDibujo);
        }
        dialogos->mostrados.clear();
        ClicEnVentana(v->cmdAbrirImg);
        EXPECT_EQ(vistas, QStringList{ruta});
        EXPECT_TRUE(dialogos->mostrados.isEmpty());
    };
    form->EnviarMail_Especial("", pagina);
}

// No button of the form is the default: Enter in "Asunto" sends nothing and
// opens nothing; the form stays as it was.
TEST_P(FrmEnviarPrueba, EnterEnUnCampoNoPulsaNingunBoton) {
    form->mostrarModal = [&](FrmEnviar& f) {
        VentanaEnviar* v = f.w();
        v->show();
        QApplication::setActiveWindow(v);
        ActivarVentana(v);
        for (QPushButton* b : v->findChildren<QPushButton*>())
            EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
        Fijar("Para", "cliente@destino.test");
        QLineEdit* asunto = v->Linea("Asunto");
        ClicEnVentana(asunto);
        ASSERT_TRUE(asunto->hasFocus());
        TeclaEnVentana(asunto, Qt::Key_Return);
        EXPECT_TRUE(v->isVisible());
        EXPECT_TRUE(avisos.isEmpty()) << avisos.join(" | ").toStdString();
        EXPECT_TRUE(abiertos.isEmpty());
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
        v->close();
    };
    form->EnviarMail_Especial("", pagina);
    EXPECT_TRUE(Registro().isEmpty()) << "nothing was sent";
}

TEST_P(FrmEnviarPrueba, ContactosSeGuardanSinConfundirDireccionesVacias) {
    c().Ejecutar("INSERT INTO MA_CONTACTOS (NOMBRE_Y_APELLIDO, EMAIL) VALUES ('SIN CORREO', '')");
    c().Ejecutar("INSERT INTO MA_CONTACTOS (NOMBRE_Y_APELLIDO, EMAIL) VALUES ('NULO', NULL)");
    EXPECT_EQ(Contactos::ObtenerIdContacto(c(), "", ""), 0);
    EXPECT_EQ(Contactos::ObtenerIdContacto(c(), "  ", QString()), 0);
    Contactos::GrabarContacto(c(), "nuevo@x.test", {"Ana O'Hara", "Ingrese el cargo", "Ingrese el Celular"}, QString(), "11201001");
    auto rs = c().AbrirRecordset("SELECT * FROM MA_CONTACTOS WHERE EMAIL = ?", {"nuevo@x.test"});
    ASSERT_FALSE(rs->Fin());
    EXPECT_EQ(rs->Texto("NOMBRE_Y_APELLIDO"), "Ana O'Hara");
    EXPECT_EQ(rs->Texto("CARGO"), "");
    const qint64 id = rs->Entero("IDCONTACTO");
    rs.reset();
    EXPECT_EQ(Contactos::ObtenerIdContacto(c(), "nuevo@x.test"), id);
    EXPECT_EQ(Filas("MA_CONTACTOS_CUENTAS", "IDCONTACTO = ? AND CUENTA = ?", {id, "11201001"}), 1);
    // A known address changes only with an account name; a second link is not added.
    Contactos::GrabarContacto(c(), "nuevo@x.test", {"Otro", "", ""}, QString(), "11201001");
    EXPECT_EQ(Filas("MA_CONTACTOS", "NOMBRE_Y_APELLIDO = 'Otro'"), 0);
    Contactos::GrabarContacto(c(), "nuevo@x.test", {"", "", ""}, QString(), "11201001", "CLIENTE SA");
    EXPECT_EQ(Filas("MA_CONTACTOS", "NOMBRE_Y_APELLIDO = 'CLIENTE SA'"), 1);
    EXPECT_EQ(Filas("MA_CONTACTOS_CUENTAS"), 1);
    Contactos::GrabarContacto(c(), "Seleccion Multiple", {"X", "", ""});
    Contactos::GrabarContacto(c(), "", {"Vacio", "", ""});
    EXPECT_EQ(Filas("MA_CONTACTOS"), 3);
    // The form shows a known contact, and the grey placeholders for the rest.
    form->mostrarModal = [this](FrmEnviar& f) {
        Fijar("Para", "nuevo@x.test");
        f.VerificarContacto();
        EXPECT_EQ(f.w()->TxtNombre->text(), "CLIENTE SA");
        EXPECT_EQ(f.w()->TxtCargo->text(), "Ingrese el Cargo");
        EXPECT_EQ(f.w()->TxtTelefono->text(), "Ingrese el Celular");
    };
    form->EnviarMail_Especial("", pagina);
}

struct RecibosFalsos : ImpresionRecibos {
    QStringList llamadas;
    bool GeneraAuxiliarRecibo_PagoCobranza(ConexionDatos&, const QString& tc, const QString& suc, const QString& nro,
                                           const QString& letra, const QString& cuenta, QStringList& formulas, int copias,
                                           int items) override {
        llamadas << QString("%1|%2|%3|%4|%5|%6|%7").arg(tc, suc, nro, letra, cuenta).arg(copias).arg(items);
        formulas << "Leyenda = 'x'";
        return true;
    }
};

TEST_P(FrmEnviarPrueba, CorreoAutomaticoPorReglasYForzado) {
    auto recibos = std::make_shared<RecibosFalsos>();
    InstalarImpresionRecibos(recibos);
    // The program's own printing is back for the next test, however this one ends.
    // The receipt's document is printed by the program's engine: a mail goes only with it.
    InstalarMotorReportesQt();
    const auto devolver = qScopeGuard([] {
        InstalarImpresionRecibos(ImpresionRecibosDelPrograma());
        InstalarMotorReportes(nullptr);
    });
    GrabaDfg("CobranzasCopiasPorPagina", "2");
    GrabaDfg("CobranzasItems", "15");
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('11201001', 'CLIENTE UNO')");
    c().Ejecutar("INSERT INTO MA_CUENTASADIC (CODIGO, MAIL) VALUES ('11201001', 'uno@destino.test')");
    c().Ejecutar("INSERT INTO V_MA_EMAIL (EVENTO, CODIGOACTIVADOR, BAJA, SINCONFIRMACION, DE, PARA, ASUNTO, MENSAJE) VALUES "
                 "('R1', 'NCCB', 0, ?, 'cobranzas@empresa.test', 'regla@destino.test', 'Recibo ', 'Gracias'), "
                 "('R2', 'F_X', 0, ?, 'a@b.test', 'comodin@destino.test', 'Comodin', NULL), "
                 "('R3', 'PR', 1, ?, 'a@b.test', 'baja@destino.test', 'Baja', NULL)",
                 {true, true, true});
    form->pSilencioso = true;
    form->mostrarModal = [](FrmEnviar&) { ADD_FAILURE() << "sin confirmacion no se muestra"; };
    struct Caso {
        QString tc, id, cuenta;
        bool forzar;
        QString para, asunto;
        int recibos;
        QString adjunto; // the document the mail carries (a cash closing has none)
    };
    const Caso casos[] = {
        {"cb", "000100000005X", "11201001", false, "uno@destino.test", "Recibo (cb 000100000005X) CLIENTE UNO", 1,
         "11201001_cb1.PDF"},
        {"FZ", "000100000001A", "11201001", false, "", "", 0, ""}, // "_" of a rule is no wildcard
        {"PR", "000100000001A", "11201001", false, "", "", 0, ""}, // a rule in "baja" never triggers
        {"@CJA", "7", "11201001", true, "uno@destino.test", "@CJA 7 CLIENTE UNO", 0, ""},
    };
    int esperados = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tc.toStdString());
        recibos->llamadas.clear();
        gModoEnvio() = 1;
        QString cuenta = k.cuenta, tc = k.tc;
        bool pantalla = false, forzar = k.forzar;
        form->VerificaeMail(cuenta, tc, k.id, pantalla, forzar);
        EXPECT_EQ(tc, k.tc);
        EXPECT_EQ(recibos->llamadas.size(), k.recibos);
        if (k.para.isEmpty()) continue;
        ++esperados;
        const auto msgs = Mensajes(esperados);
        ASSERT_EQ(msgs.size(), esperados);
        EXPECT_EQ(msgs.last()["to"].toVariant().toStringList(), QStringList{k.para});
        const QString data = msgs.last()["data"].toString();
        static const QRegularExpression adjuntos("filename=\"([^\"]*)\"");
        QStringList nombres;
        for (auto m = adjuntos.globalMatch(data); m.hasNext();) nombres << m.next().captured(1);
        EXPECT_EQ(nombres, k.adjunto.isEmpty() ? QStringList() : QStringList{k.adjunto});
        const auto filas = Registro();
        ASSERT_EQ(filas.size(), esperados);
        EXPECT_EQ(filas.last().asunto, k.asunto);
        EXPECT_EQ(filas.last().status, "OK");
        EXPECT_EQ(filas.last().adjunto.endsWith("/" + k.adjunto), !k.adjunto.isEmpty()) << filas.last().adjunto.toStdString();
    }
    EXPECT_EQ(Registro().size(), 2);
    // The receipt's print data was asked with the configured copies and items, no account.
    recibos->llamadas.clear();
    QString cuenta = "11201001", tc = "CB";
    bool pantalla = false, forzar = true;
    gModoEnvio() = 1;
    form->VerificaeMail(cuenta, tc, "000100000005X", pantalla, forzar);
    EXPECT_EQ(recibos->llamadas, QStringList{"CB|0001|00000005|X||2|15"});
    form->pSilencioso = false;
}

// A list of addresses the program puts in "Para" (a voucher's contacts, a
// fixed list) is never cut at the 150 characters the operator may type:
// every address gets the mail and the log keeps them all.
TEST_P(FrmEnviarPrueba, ListaLargaDeDestinatariosNoSeCorta) {
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('11201001', 'CLIENTE UNO')");
    QStringList direcciones;
    for (int i = 1; i <= 6; ++i) direcciones << QString("destinatario_%1@destino-largo.test").arg(i);
    const QString lista = direcciones.join(';');
    ASSERT_GT(lista.size(), 150);
    form->pSilencioso = true;
    form->mostrarModal = [](FrmEnviar&) { ADD_FAILURE() << "sin confirmacion no se muestra"; };
    gModoEnvio() = 1;
    QString cuenta = "11201001", tc;
    bool pantalla = false, forzar = true;
    form->VerificaeMail(cuenta, tc, "000100000005X", pantalla, forzar, lista);
    const auto msgs = Mensajes(1);
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_EQ(msgs[0]["to"].toVariant().toStringList(), direcciones);
    const auto filas = Registro();
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0].para, lista);
    EXPECT_EQ(filas[0].status, "OK");
    form->pSilencioso = false;
}

// The WhatsApp message takes at most 10000 typed characters; a longer text
// the program makes (a page's message with its links) is kept whole.
TEST_P(FrmEnviarPrueba, MensajeDeWhatsappDiezMilTecleados) {
    form->mostrarModal = [&](FrmEnviar& f) {
        VentanaEnviar* v = f.w();
        v->show();
        f.BotonPresionado("Whatsapp");
        QApplication::setActiveWindow(v);
        v->txtMensajeWhatsapp->setFocus();
        v->txtMensajeWhatsapp->setPlainText(QString(9999, u'a'));
        v->txtMensajeWhatsapp->moveCursor(QTextCursor::End);
        ASSERT_NE(v->windowHandle(), nullptr);
        for (char k : {'b', 'c', 'd'}) QTest::keyClick(v->windowHandle(), k);
        EXPECT_EQ(v->txtMensajeWhatsapp->toPlainText(), QString(9999, u'a') + "b");
        // Back to the mail and again to WhatsApp with a long message.
        f.BotonPresionado("Email");
        const QString largo(12000, u'x');
        Fijar("Mensaje", largo);
        f.BotonPresionado("Whatsapp");
        EXPECT_TRUE(v->txtMensajeWhatsapp->toPlainText().contains(largo));
        f.cmdSalir_Click();
    };
    form->EnviarMail_Especial("", pagina);
}

// Abort in any step of the automatic mail ends it at once: with the
// accounts table unreadable, Abort on its box sends nothing and logs no send,
// on the forced road and on a rule's; Ignore goes on and the mail goes out
// without the customer's name.
TEST_P(FrmEnviarPrueba, AbortarEnUnPasoDelCorreoAutomaticoNoEnviaNada) {
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('11201001', 'CLIENTE UNO')");
    c().Ejecutar("INSERT INTO MA_CUENTASADIC (CODIGO, MAIL) VALUES ('11201001', 'uno@destino.test')");
    c().Ejecutar("INSERT INTO V_MA_EMAIL (EVENTO, CODIGOACTIVADOR, BAJA, SINCONFIRMACION, DE, PARA, ASUNTO, MENSAJE) VALUES "
                 "('R1', 'FC;@CJA', 0, ?, 'ventas@empresa.test', '', 'Factura ', 'Gracias')",
                 {true});
    c().Ejecutar("ALTER TABLE MA_CUENTAS RENAME TO MA_CUENTAS_FUERA");
    form->pSilencioso = true;
    form->mostrarModal = [](FrmEnviar&) { ADD_FAILURE() << "sin confirmacion no se muestra"; };
    struct Caso {
        const char* nombre;
        QString tc;
        bool forzar;
        QList<int> respuestas;
        int enviados;
        QString asunto;
    };
    const Caso casos[] = {
        {"forzado, Abortar", "@CJA", true, {Respuesta::Abortar}, 0, ""},
        {"regla, Abortar", "@CJA", false, {Respuesta::Abortar}, 0, ""},
        {"forzado, Ignorar", "@CJA", true, {Respuesta::Ignorar}, 1, "@CJA 7"},
    };
    int enviados = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        dialogos->mostrados.clear();
        dialogos->respuestas.clear();
        for (int r : k.respuestas) dialogos->respuestas.enqueue(r);
        gModoEnvio() = 1;
        QString cuenta = "11201001", tc = k.tc;
        bool pantalla = false, forzar = k.forzar;
        form->VerificaeMail(cuenta, tc, "7", pantalla, forzar);
        // One box, the accounts table's, answered.
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_TRUE(dialogos->respuestas.isEmpty());
        EXPECT_EQ(dialogos->mostrados[0].estilo & 0xF, Estilo::AbortarReintentarIgnorar);
        EXPECT_TRUE(dialogos->mostrados[0].texto.contains("MA_CUENTAS", Qt::CaseInsensitive))
            << dialogos->mostrados[0].texto.toStdString();
        enviados += k.enviados;
        if (enviados > 0) {
            const auto msgs = Mensajes(enviados);
            ASSERT_EQ(msgs.size(), enviados);
        }
        EXPECT_EQ(QDir(buzon.path()).entryList({"msg_*.json"}).size(), enviados);
        const auto filas = Registro();
        ASSERT_EQ(filas.size(), enviados);
        if (k.enviados) {
            EXPECT_EQ(filas.last().asunto, k.asunto);
            EXPECT_EQ(filas.last().status, "OK");
        }
    }
    form->pSilencioso = false;
}

// A voucher's document that cannot be made ends its automatic mail: with
// the print table gone, Abort or Ignore on the fill's box sends nothing and
// logs nothing, and Ignore ("Omitir") is told that the mail does not go; a
// type with no form is told once and sends nothing either.
TEST_P(FrmEnviarPrueba, CorreoAutomaticoSinSuDocumentoNoSeEnvia) {
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('11201001', 'CLIENTE UNO')");
    c().Ejecutar("INSERT INTO MA_CUENTASADIC (CODIGO, MAIL) VALUES ('11201001', 'uno@destino.test')");
    c().Ejecutar("INSERT INTO V_MA_EMAIL (EVENTO, CODIGOACTIVADOR, BAJA, SINCONFIRMACION, DE, PARA, ASUNTO, MENSAJE) VALUES "
                 "('R1', 'FC;ZQ', 0, ?, 'ventas@empresa.test', '', 'Factura ', 'Gracias')",
                 {true});
    bool fuera = false;
    auto tabla = [&](bool quitar) {
        if (quitar == fuera) return;
        c().Ejecutar(quitar ? "ALTER TABLE AUX_MV_CPTE RENAME TO AUX_MV_CPTE_FUERA"
                            : "ALTER TABLE AUX_MV_CPTE_FUERA RENAME TO AUX_MV_CPTE");
        fuera = quitar;
    };
    InstalarMotorReportesQt();
    const auto devolver = qScopeGuard([&] {
        tabla(false);
        InstalarMotorReportes(nullptr);
    });
    form->pSilencioso = true;
    form->mostrarModal = [](FrmEnviar&) { ADD_FAILURE() << "sin confirmacion no se muestra"; };
    struct Caso {
        const char* nombre;
        QString tc;
        bool sinTabla;
        int respuesta;
        int estilo;
        const char* dice;
    };
    const Caso casos[] = {
        {"Abortar en los datos de impresion", "FC", true, Respuesta::Abortar, Estilo::AbortarReintentarIgnorar, "AUX_MV_CPTE"},
        {"Ignorar en los datos de impresion", "FC", true, Respuesta::Ignorar, Estilo::AbortarReintentarIgnorar, "AUX_MV_CPTE"},
        {"un tipo sin formulario", "ZQ", false, Respuesta::Aceptar, Estilo::SoloAceptar, "No se encuentra el Formulario"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        tabla(k.sinTabla);
        dialogos->mostrados.clear();
        dialogos->respuestas.clear();
        dialogos->respuestas.enqueue(k.respuesta);
        gModoEnvio() = 1;
        QString cuenta = "11201001", tc = k.tc;
        bool pantalla = false, forzar = false;
        form->VerificaeMail(cuenta, tc, "000100000101A", pantalla, forzar);
        const bool omitido = k.respuesta == Respuesta::Ignorar;
        ASSERT_EQ(dialogos->mostrados.size(), omitido ? 2 : 1);
        if (omitido)
            EXPECT_EQ(dialogos->mostrados[1].texto,
                      QString::fromUtf8("No se pudo generar el comprobante FC 000100000101A para el correo. El correo no se envía."));
        EXPECT_EQ(dialogos->mostrados[0].estilo & 0xF, k.estilo) << dialogos->mostrados[0].texto.toStdString();
        EXPECT_TRUE(dialogos->mostrados[0].texto.contains(k.dice, Qt::CaseInsensitive))
            << dialogos->mostrados[0].texto.toStdString();
        EXPECT_TRUE(QDir(buzon.path()).entryList({"msg_*.json"}).isEmpty());
        EXPECT_TRUE(Registro().isEmpty());
    }
    form->pSilencioso = false;
}

// The mail's work folder cannot be made (a file stands where one of its
// folders goes): the folder's box names it and why; Abort sends nothing,
// Ignore sends nothing and says the mail does not go, Retry asks again.
// Nothing is logged. With the way clear the same mail goes, its voucher
// attached.
TEST_P(FrmEnviarPrueba, CorreoAutomaticoSinCarpetaDeTrabajoNoSeEnvia) {
    DemoBD::Cargar(c());
    gSesion().pcUsuario = "PC1|OPERADOR";
    InstalarMotorReportesQt();
    const auto devolver = qScopeGuard([] { InstalarMotorReportes(nullptr); });
    c().Ejecutar("INSERT INTO V_MA_EMAIL (EVENTO, CODIGOACTIVADOR, BAJA, SINCONFIRMACION, DE, PARA, ASUNTO, MENSAJE) VALUES "
                 "('R1', 'FC', 0, ?, 'ventas@empresa.test', 'regla@destino.test', 'Factura ', 'Gracias')",
                 {true});
    form->pSilencioso = true;
    form->mostrarModal = [](FrmEnviar&) { ADD_FAILURE() << "sin confirmacion no se muestra"; };
    const QString privada = Carpetas::TemporalPrivada();
    auto despejar = [&] {
        QFile::remove(privada + "E-MAILS");
        QDir(privada + "E-MAILS").removeRecursively();
        ASSERT_FALSE(QFileInfo::exists(privada + "E-MAILS"));
    };
    auto enviar = [&] {
        gModoEnvio() = 1;
        QString cuenta, tc = "FC";
        bool pantalla = false, forzar = false;
        form->VerificaeMail(cuenta, tc, "000500000001A", pantalla, forzar);
    };
    struct Caso {
        const char* nombre;
        QString estorbo;
        QList<int> respuestas;
    };
    const Caso casos[] = {
        {"E-MAILS es un archivo, Abortar", "E-MAILS", {Respuesta::Abortar}},
        {"ENVIOS es un archivo, Ignorar", "E-MAILS/ENVIOS", {Respuesta::Ignorar}},
        {"Reintentar sin despejar, Abortar", "E-MAILS", {Respuesta::Reintentar, Respuesta::Abortar}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        despejar();
        const QString estorbo = privada + k.estorbo;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(estorbo).path()));
        QFile f(estorbo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        dialogos->mostrados.clear();
        dialogos->respuestas.clear();
        for (int r : k.respuestas) dialogos->respuestas.enqueue(r);
        enviar();
        EXPECT_TRUE(dialogos->respuestas.isEmpty());
        const bool ignorado = k.respuestas.last() == Respuesta::Ignorar;
        ASSERT_EQ(dialogos->mostrados.size(), k.respuestas.size() + (ignorado ? 1 : 0));
        for (qsizetype i = 0; i < k.respuestas.size(); ++i) {
            const MensajeMostrado& m = dialogos->mostrados[i];
            EXPECT_EQ(m.estilo & 0xF, Estilo::AbortarReintentarIgnorar);
            EXPECT_TRUE(m.texto.contains("No se pudo crear la carpeta de trabajo del correo " + estorbo + ": " +
                                         QString::fromUtf8("una parte de la ruta no es una carpeta")))
                << m.texto.toStdString();
        }
        if (ignorado)
            EXPECT_EQ(dialogos->mostrados.last().texto,
                      QString::fromUtf8("No se pudo generar el comprobante FC 000500000001A para el correo: no hay carpeta "
                                        "de trabajo. El correo no se envía."));
        EXPECT_TRUE(QDir(buzon.path()).entryList({"msg_*.json"}).isEmpty());
        EXPECT_TRUE(Registro().isEmpty());
    }
    despejar();
    dialogos->mostrados.clear();
    enviar();
    EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
    const auto msgs = Mensajes(1);
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_TRUE(msgs[0]["data"].toString().contains("filename=\"000500000001A_FC1.PDF\""));
    const auto filas = Registro();
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0].status, "OK");
    form->pSilencioso = false;
}

// "Para" split at every ";": each part as it stands goes to the component,
// a blank before an address and empty parts too; the empty ones it refuses
// and the mail reaches the others. A file listed among several that cannot
// be attached stops the send as a single one does: the box, nothing sent, no
// row, the form closed.
TEST_P(FrmEnviarPrueba, PartesDeParaYUnAdjuntoQueFalta) {
    struct Caso {
        const char* nombre;
        QString para, adjunto;
        QStringList llegan;
    };
    const Caso casos[] = {
        {"partes vacias", "uno@destino.test;; dos@destino.test;", pagina + ";", {"uno@destino.test", "dos@destino.test"}},
        {"un adjunto que falta", "uno@destino.test", pagina + ";" + dir.filePath("no_esta.pdf"), {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        c().Ejecutar("DELETE FROM V_MA_EMAILMOV");
        dialogos->mostrados.clear();
        bool abierta = true;
        form->mostrarModal = [&](FrmEnviar& f) {
            f.w()->show();
            Fijar("Para", k.para);
            Fijar("Asunto", "Factura 12");
            f.w()->txtAttach->setText(k.adjunto);
            f.BotonPresionado("Enviar");
            abierta = f.w() && f.w()->isVisible();
        };
        form->EnviarMail_Especial("", pagina);
        EXPECT_FALSE(abierta);
        if (k.llegan.isEmpty()) {
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_EQ(dialogos->mostrados[0].texto, "No se ha podido Adjuntar al correo con los parametros indicados, "
                                                    "verifiquelo y vuelva a intentarlo");
            EXPECT_TRUE(QDir(buzon.path()).entryList({"msg_*.json"}).isEmpty());
            EXPECT_TRUE(Registro().isEmpty());
            continue;
        }
        const auto msgs = Mensajes(1);
        ASSERT_EQ(msgs.size(), 1);
        EXPECT_EQ(msgs[0]["to"].toVariant().toStringList(), k.llegan);
        const auto filas = Registro();
        ASSERT_EQ(filas.size(), 1);
        EXPECT_EQ(filas[0].status, "OK");
        EXPECT_EQ(filas[0].para, k.para);
        for (const QString& n : QDir(buzon.path()).entryList({"msg_*.json"})) QFile::remove(buzon.filePath(n));
    }
}

TEST_P(FrmEnviarPrueba, CuentaDelRemitenteYPlantilla) {
    c().Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, EMAIL_SERVER, EMAIL_USUARIO, EMAIL_PASSWORD, EMAIL_DE) "
                 "VALUES (?, 'X', 'Gmail', 'ana@gmail.test', '', 'ana@empresa.test')",
                 {gSesion().usuario});
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        QString servidor, usuario, clave, otro;
        bool ajustes;
    };
    const Caso casos[] = {
        {"la fila del usuario con la clave de la empresa", [] {}, "Gmail", "ana@gmail.test", "clave", "localhost", false},
        {"sin fila ni claves: la cuenta de la instalacion",
         [this] {
             c().Ejecutar("DELETE FROM TA_USUARIOS");
             for (const char* k : {"email_server", "email_usuario", "email_password", "eMail_OtroServer"}) GrabaDfg(k, "");
             qputenv("RENDALIA_CORREO_USUARIO", "envios@instalacion.test");
             qputenv("RENDALIA_CORREO_CLAVE", "secreta");
             qputenv("RENDALIA_CORREO_SERVIDOR", "smtp.instalacion.test");
         },
         "Otro", "envios@instalacion.test", "secreta", "smtp.instalacion.test", true},
        {"sin ninguna cuenta", [] { qunsetenv("RENDALIA_CORREO_USUARIO"); }, "", "", "", "", false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        k.preparar();
        const CuentaCorreo cu = CargaCuentaEmail(c(), gSesion().usuario);
        EXPECT_EQ(cu.ServidorCorreo, k.servidor);
        EXPECT_EQ(cu.UsuarioCorreo, k.usuario);
        EXPECT_EQ(cu.ClaveCorreo, k.clave);
        EXPECT_EQ(cu.OtroServidor, k.otro);
        EXPECT_EQ(cu.deAjustes, k.ajustes);
        EXPECT_TRUE(cu.leida);
    }
    for (const char* v : {"RENDALIA_CORREO_CLAVE", "RENDALIA_CORREO_SERVIDOR"}) qunsetenv(v);
    {
        // The users' table cannot be read: the loading ends there, the
        // company's keys are not taken for the half-read account.
        GrabaDfg("email_server", "Otro");
        GrabaDfg("email_usuario", "caja@rendalia.test");
        GrabaDfg("eMail_De", "ventas@empresa.test");
        c().Ejecutar("ALTER TABLE TA_USUARIOS RENAME TO TA_USUARIOS_FUERA");
        const CuentaCorreo cu = CargaCuentaEmail(c(), gSesion().usuario);
        c().Ejecutar("ALTER TABLE TA_USUARIOS_FUERA RENAME TO TA_USUARIOS");
        EXPECT_EQ(cu.ServidorCorreo, "");
        EXPECT_EQ(cu.UsuarioCorreo, "");
        EXPECT_EQ(cu.DireccionRemitente, "");
        EXPECT_FALSE(cu.leida); // the form's preparation and preview do not run either
    }
    // Templates: a stored one fills an empty message; one with "http:" gives the signature.
    const QString clave = "UM_" + gSesion().usuario + NombrePrograma();
    struct Plantilla {
        QString guardada, esperado;
    };
    for (const Plantilla& k : {Plantilla{"Estimado cliente", "Estimado cliente"},
                               Plantilla{"ver HTTP://x", "\r\n\r\nDISTRIBUIDORA PRUEBA"}}) {
        GrabaDfg(clave, "", k.guardada);
        form->mostrarModal = [&](FrmEnviar& f) {
            Fijar("Mensaje", "");
            f.CargaMensaje();
            EXPECT_EQ(Campo("Mensaje"), k.esperado);
            f.MostrarProgreso(50);
            EXPECT_EQ(f.w()->lblProgress->text(), "50%");
            f.AbrirAdjunto(pagina + ";;" + dir.filePath("otro.pdf"), true);
        };
        abiertos.clear();
        form->EnviarMail_Especial("", pagina);
        EXPECT_EQ(abiertos, (QStringList{pagina, dir.filePath("otro.pdf")}));
    }
}

// The user's own account is found as the login found the user: the name
// typed in any case, every letter's case (Ñ, É) ignored, blanks around it
// too. The page goes out from his address, and the form's "De" is his.
TEST_P(FrmEnviarPrueba, CuentaDelUsuarioConSuNombreEnOtraLetra) {
    const struct {
        const char* sesion;
        const char* guardado;
    } casos[] = {{"cajero", "CAJERO"}, {"PEÑA", "Peña"}, {"josé ", "JOSÉ"}};
    // The company's account is another one, which the server refuses.
    GrabaDfg("email_usuario", "empresa@rendalia.test");
    int enviados = 0;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.sesion);
        c().Ejecutar("DELETE FROM TA_USUARIOS");
        c().Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, EMAIL_SERVER, EMAIL_USUARIO, EMAIL_PASSWORD, "
                     "EMAIL_SERVEROTRO, EMAIL_DE) VALUES (?, 'QT517KD', 'Otro', 'caja@rendalia.test', 'clave', "
                     "'localhost', 'de@usuario.test')",
                     {QString::fromUtf8(k.guardado)});
        gSesion().usuario = QString::fromUtf8(k.sesion);
        const CuentaCorreo cu = CargaCuentaEmail(c(), gSesion().usuario);
        EXPECT_EQ(cu.UsuarioCorreo, "caja@rendalia.test");
        EXPECT_EQ(cu.ClaveCorreo, "clave");
        EXPECT_EQ(cu.DireccionRemitente, "de@usuario.test");
        form->mostrarModal = [this](FrmEnviar& f) {
            f.w()->show();
            EXPECT_EQ(Campo("De"), "caja@rendalia.test");
            Fijar("Para", "cliente@destino.test");
            Fijar("Asunto", "Factura");
            f.BotonPresionado("Enviar");
        };
        form->EnviarMail_Especial("", pagina);
        const auto msgs = Mensajes(++enviados);
        ASSERT_EQ(msgs.size(), enviados) << avisos.join(" | ").toStdString() << dialogos->mostrados.value(0).texto.toStdString();
        EXPECT_EQ(msgs.last()["from"].toString(), "caja@rendalia.test");
    }
}

TEST_P(FrmEnviarPrueba, CopiadoUnSegundoYContestadoConValoresEnlazados) {
    form->mostrarModal = [](FrmEnviar& f) {
        f.w()->show();
        f.optMetodoEnvio_Click(1);
        f.w()->txtMensajeWhatsapp->setPlainText("texto a copiar");
        // "COPIADO" stands for one second, then the call returns with it gone.
        bool visto = false;
        struct Mira : QObject {
            bool* visto;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Show) *visto = true;
                return false;
            }
        } mira;
        mira.visto = &visto;
        f.w()->lblAviso->installEventFilter(&mira);
        QElapsedTimer t;
        t.start();
        f.CopiarWhatsapp();
        EXPECT_GE(t.elapsed(), 1000);
        EXPECT_EQ(QApplication::clipboard()->text(), "texto a copiar");
        EXPECT_TRUE(visto);
        EXPECT_FALSE(f.w()->lblAviso->isVisible());
        f.w()->lblAviso->removeEventFilter(&mira);
    };
    form->EnviarMail_Especial("", pagina);
    c().Ejecutar("INSERT INTO V_MA_EMAILMOV (STATUS, UIDL) VALUES ('OK', ?), ('OK', 'otro')", {"a' OR '1'='1"});
    RegistroEnvio::ActualizaContestado(c(), " O'Brien ", "   ", "");
    EXPECT_EQ(Filas("V_MA_EMAILMOV", "STATUS = 'HTML'"), 0);
    RegistroEnvio::ActualizaContestado(c(), " O'Brien ", "a' OR '1'='1", "");
    EXPECT_EQ(Filas("V_MA_EMAILMOV", "STATUS = 'HTML' AND CONTESTADOPOR = ?", {"O'Brien"}), 1);
    EXPECT_EQ(Filas("V_MA_EMAILMOV", "STATUS = 'OK'"), 1);
}

TEST_P(FrmEnviarPrueba, HojaDeEstiloConLasClasificaciones) {
    c().Ejecutar("INSERT INTO TA_CLASIFICACIONES (CODIGO, COLOR) VALUES (' 3 ', '255'), ('4', ''), ('5', NULL)");
    const QString ruta = EnvioAux::CrearEstiloCtrlDiff(c(), dir.path());
    ASSERT_EQ(ruta, dir.filePath("Style_CtrlDIFF.css"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lineas = QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 34);
    EXPECT_EQ(lineas[0], "/* Control de Diferencias: style sheet */");
    EXPECT_EQ(lineas[22], ".TableRowClasificacion3{ background: #FF0000; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}");
    EXPECT_EQ(lineas[33], ".BotonDisabled {background-color:#CCCCFF; color:#000000;}");
    // A colour that is not a number ends the sheet at its row: the fixed
    // lines before the classifications, and nothing after.
    c().Ejecutar("DELETE FROM TA_CLASIFICACIONES");
    c().Ejecutar("INSERT INTO TA_CLASIFICACIONES (CODIGO, COLOR) VALUES ('6', 'rojo')");
    EnvioAux::CrearEstiloCtrlDiff(c(), dir.path());
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList cortada = QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    EXPECT_EQ(cortada, lineas.mid(0, 22));
    // So does a table that cannot be read.
    c().Ejecutar("DELETE FROM TA_CLASIFICACIONES");
    c().Ejecutar("INSERT INTO TA_CLASIFICACIONES (CODIGO, COLOR) VALUES ('7', '255')");
    c().Ejecutar("ALTER TABLE TA_CLASIFICACIONES RENAME TO TA_CLASIFICACIONES_FUERA");
    const auto devolver = qScopeGuard([&] { c().Ejecutar("ALTER TABLE TA_CLASIFICACIONES_FUERA RENAME TO TA_CLASIFICACIONES"); });
    EnvioAux::CrearEstiloCtrlDiff(c(), dir.path());
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts), lineas.mid(0, 22));
}

TEST_P(FrmEnviarPrueba, ConsultasDeContactos) {
    struct Caso {
        EleccionConsulta eleccion;
        QString whatsapp;
    };
    const Caso casos[] = {
        {{QVariant("1155"), QStringList{"1155", "4444"}}, "1155"},
        {{QVariant(""), QStringList{"  ", "4444"}}, "4444"},
        {{QVariant(""), QStringList{"", ""}}, ""},
        {{QVariant(), std::nullopt}, ""},
    };
    form->Cuenta = "11201001";
    form->mostrarModal = [&](FrmEnviar& f) {
        for (const Caso& k : casos) {
            f.consultar = [&](const QString& sql, const QString& campo, bool checks, const QStringList& extras,
                              const QVariantList& parametros) {
                EXPECT_TRUE(sql.contains("VT_MA_CUENTAS_CONTACTOS"));
                EXPECT_EQ(campo, "celular");
                EXPECT_FALSE(checks);
                EXPECT_EQ(extras, (QStringList{"celular", "telefono"}));
                EXPECT_EQ(parametros, QVariantList{"11201001"});
                return k.eleccion;
            };
            f.w()->txtParaWhatsapp->setText("previo");
            f.optMetodoEnvio_Click(1);
            f.Tecla(Qt::Key_F5);
            EXPECT_EQ(f.w()->txtParaWhatsapp->text(), k.whatsapp);
        }
        // A cancelled recipient look-up empties the field and keeps the earlier choice.
        f.optMetodoEnvio_Click(0);
        gDestinatarios() = {QString(), "x@y.test"};
        Fijar("Para", "algo@x.test");
        f.consultar = [](const QString&, const QString&, bool, const QStringList&, const QVariantList&) {
            return EleccionConsulta{QVariant(), QStringList()};
        };
        f.CmdConsultar_Click();
        EXPECT_EQ(Campo("Para"), "");
        EXPECT_EQ(gDestinatarios(), (QStringList{QString(), "x@y.test"}));
    };
    form->EnviarMail_Especial("", pagina);
}

// A message typed in three lines and sent with "Enviar" keeps its lines on
// both roads: the Outlook helper's body file and the mail client's HTML part
// carry a <BR> at each line end, no line-break mark and no line run into the
// next; the plain part keeps the lines as typed.
TEST_P(FrmEnviarPrueba, ElMensajeConservaSusLineasPorAmbosCaminos) {
    const QString copia = dir.filePath("cuerpo_copiado.html");
    const QString esperado = "<HTML><BODY>Estimado cliente,<BR>\nAdjuntamos su factura.<BR>\nSaludos</BODY></HTML>";
    for (const bool outlook : {true, false}) {
        SCOPED_TRACE(outlook ? "ayudante de Outlook" : "cliente de correo");
        c().Ejecutar("DELETE FROM V_MA_EMAILMOV");
        for (const QString& n : QDir(buzon.path()).entryList({"msg_*.json"})) QFile::remove(buzon.filePath(n));
        QFile::remove(copia);
        qputenv("RENDALIA_CORREO_CA", CertificadosPrueba().ca.toLocal8Bit());
        if (outlook) {
            Ayudante("ayudante_copia.sh", "while [ $# -gt 0 ]; do\n  if [ \"$1\" = --body-file ]; then cp \"$2\" \"" +
                                              copia.toUtf8() + "\"; fi\n  shift\ndone\nexit 0\n");
        } else {
            qunsetenv("RENDALIA_AYUDANTE_OUTLOOK");
            GrabaDfg("eMail_Outlook", "NO");
        }
        dialogos->mostrados.clear();
        QString tecleado;
        form->mostrarModal = [&](FrmEnviar& f) {
            MostrarActiva(f.w());
            Fijar("Para", "cliente@destino.test");
            Fijar("Asunto", "Factura");
            // The page's preview lies over the message box: the operator
            // reaches it with the keyboard.
            QWidget* mensaje = f.w()->Mensaje();
            mensaje->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), mensaje);
            TeclaEnVentana(mensaje, Qt::Key_A, Qt::ControlModifier);
            TeclaEnVentana(mensaje, Qt::Key_Backspace);
            EscribirEnVentana(mensaje, "Estimado cliente,");
            TeclaEnVentana(mensaje, Qt::Key_Return);
            EscribirEnVentana(mensaje, "Adjuntamos su factura.");
            TeclaEnVentana(mensaje, Qt::Key_Return);
            EscribirEnVentana(mensaje, "Saludos");
            tecleado = Campo("Mensaje");
            ClicEnVentana(f.w()->Pluvex1->widgetForAction(f.w()->accEnviar));
        };
        form->EnviarMail_Especial("", pagina);
        ASSERT_EQ(tecleado, "Estimado cliente,\r\nAdjuntamos su factura.\r\nSaludos");
        const auto filas = Registro();
        ASSERT_EQ(filas.size(), 1) << dialogos->mostrados.value(0).texto.toStdString();
        EXPECT_EQ(filas[0].status, "OK");
        QString html;
        if (outlook) {
            QFile f(copia);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            html = QString::fromUtf8(f.readAll());
        } else {
            const auto msgs = Mensajes(1);
            ASSERT_EQ(msgs.size(), 1);
            const QString data = msgs[0]["data"].toString();
            // A mail's lines end in CR LF on the wire.
            html = Parte(data, "text/html").replace("\r\n", "\n");
            EXPECT_EQ(ParteTexto(data).replace("\r\n", "\n").trimmed(),
                      "Estimado cliente,\nAdjuntamos su factura.\nSaludos");
        }
        EXPECT_EQ(html.trimmed(), esperado) << html.toStdString();
        EXPECT_FALSE(html.contains(QChar(0x21B5))) << html.toStdString();
    }
}

RENDALIA_EN_AMBOS_MOTORES(FrmEnviarPrueba);

} // namespace
