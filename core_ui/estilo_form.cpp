/*
 * Reads the user's skin, font and font size from the INI file and applies them: the skin to the
 * whole application as a style and palette, the rest to the controls of the form handed in. The
 * skin number lives in the session, so a value that does not fit leaves the former one in force.
 * SkinAplicado remembers what the application wears, so formatting one form after another does not
 * restyle it again. FormateaFormulario is a separate step for the icon and toolbar style. The
 * status bar is filled on its own, its labels found by object name.
 */
#include "estilo_form.h"

#include "archivoini.h"
#include "barra_estado.h"
#include "infosistema.h"
#include "puerta_eventos.h"
#include "sesion.h"
#include "soporte_sesion.h"
#include "util_general.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTimer>
#include <QDate>

#include <cmath>

namespace {

// The family's configuration program keeps its own fonts.
constexpr const char* kProgramaConfiguracion = "CONFIGXQ";

struct Skin {
    // DatosSkin fills these by position, so their order must match its rows: window, input
    // background, alternate row, button, highlight, text.
    QColor ventana, base, alterno, boton, resalte, texto;
};

// A number outside 1 to 4, 0 and negatives included, gets the last row, so a skin always has a
// full set of colours.
Skin DatosSkin(int skin) {
    switch (skin) {
    case 1: return {QColor(236, 241, 247), Qt::white, QColor(244, 247, 251), QColor(225, 234, 245), QColor(51, 153, 255), Qt::black};  // Vista
    case 2: return {QColor(236, 233, 216), Qt::white, QColor(245, 244, 234), QColor(224, 223, 227), QColor(49, 106, 197), Qt::black};  // Luna
    case 3: return {QColor(235, 235, 238), Qt::white, QColor(244, 244, 246), QColor(221, 224, 232), QColor(51, 94, 168), Qt::black};   // Royale
    case 4: return {QColor(226, 226, 226), Qt::white, QColor(240, 240, 240), QColor(214, 214, 214), QColor(56, 117, 215), Qt::black};  // iTunes
    default: return {QColor(227, 239, 255), Qt::white, QColor(241, 247, 255), QColor(208, 226, 250), QColor(255, 189, 105), Qt::black}; // Office 2007
    }
}

int SkinAplicado = -1;

// Does nothing without an application object or when the skin is already on, since restyling
// touches all open windows. Fusion draws from the palette, which is what makes the skin's colours
// show. The application takes ownership of the style object.
void AplicarSkin(int skin) {
    if (!qApp || skin == SkinAplicado) return;
    if (QStyle* estilo = QStyleFactory::create("Fusion")) QApplication::setStyle(estilo);
    QApplication::setPalette(PaletaSkin(skin));
    SkinAplicado = skin;
}

// The control types that take the user's font; a widget standing in for
// one of them says which through its TipoObjeto property.
bool LlevaLetraComun(QWidget* w) {
    // TipoObjeto, when set, decides alone: a QLabel marked "PluvexBar" is not in the list and
    // keeps its font. Without it the Qt class decides, and subclasses count too.
    static const QStringList tipos{"CommandButton", "Label",   "TextBox", "CheckBox", "OptionButton",
                                   "ComboBox",      "ListBox", "SSTab",   "ListView", "MSFlexGrid"};
    const QString propio = w->property("TipoObjeto").toString();
    if (!propio.isEmpty()) return tipos.contains(propio, Qt::CaseInsensitive);
    return qobject_cast<QPushButton*>(w) || qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) ||
           qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QTabWidget*>(w) || qobject_cast<QAbstractItemView*>(w);
}

QString TipoObjeto(const QWidget* w) { return w->property("TipoObjeto").toString(); }

} // namespace

// On false the caller's number is left untouched. For example 2.5 gives 2 and 3.5 gives 4.
bool NumeroDeSkin(const QString& valor, int& skin) {
    const double v = ValorNumerico(valor);
    // The runtime's conversion to a 16-bit whole: the nearest, halves to the even one.
    const double r = std::nearbyint(v);
    // The isfinite test is needed for NaN, which passes both range comparisons because they are
    // false for it; the cast below would then be undefined.
    if (!std::isfinite(r) || r < -32768 || r > 32767) return false;
    skin = static_cast<int>(r);
    return true;
}

void AplicarSkinDeSesion() { AplicarSkin(gSesion().estiloSkin); }

// User "ana" on database "ventas" gives "ANA_VENTAS", and the callers add "Font", "FontSize" or
// "Styles" to name the section. Changing this form would orphan the settings already saved.
QString PrefijoSeccionEstilo() {
    return InfoSistema::UsuarioWindows().toUpper() + "_" + gConexion().BaseDatos.toUpper();
}

QPalette PaletaSkin(int skin) {
    const Skin s = DatosSkin(skin);
    QPalette p;
    p.setColor(QPalette::Window, s.ventana);
    p.setColor(QPalette::WindowText, s.texto);
    p.setColor(QPalette::Base, s.base);
    p.setColor(QPalette::AlternateBase, s.alterno);
    p.setColor(QPalette::Button, s.boton);
    p.setColor(QPalette::ButtonText, s.texto);
    p.setColor(QPalette::Text, s.texto);
    p.setColor(QPalette::Highlight, s.resalte);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    p.setColor(QPalette::ToolTipText, Qt::black);
    // The calls above set a role for all colour groups at once, so the disabled greys must come
    // after them or they would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 120));
    return p;
}

// Skins 0 to 4 map to themes 1 to 5, one higher; other numbers get theme 2.
int EstiloSkin(int skin) {
    switch (skin) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    case 0: return 1;
    default: return 2;
    }
}

// The skin is set for the whole application even though one form is passed. The main form and the
// configuration program skip the fonts and the flat boxes, but their toolbars still get the theme
// at the end.
void AplicarEstiloForm(QWidget* formulario, bool aplanar) {
    if (!formulario) return;
    Sesion& s = gSesion();
    const QString prefijo = PrefijoSeccionEstilo();
    const QString letra = ArchivoIni::LeerValor("qt517kd.ini", prefijo + "Font", "Font", "Segoe UI").trimmed();
    const double tamano = ValorNumerico(ArchivoIni::LeerValor("qt517kd.ini", prefijo + "FontSize", "FontSize", "9"));
    // A number that does not fit is passed over like any failure: the former skin stays.
    int skin = 0;
    if (NumeroDeSkin(ArchivoIni::LeerValor("qt517kd.ini", prefijo + "Styles", "Styles", "4"), skin)) s.estiloSkin = skin;
    AplicarSkin(s.estiloSkin);

    const bool exento =
        IgualSinMayusculas(formulario->objectName(), "FRMMdi") || IgualSinMayusculas(NombrePrograma(), kProgramaConfiguracion);
    const QList<QWidget*> controles = formulario->findChildren<QWidget*>();
    if (!exento) {
        for (QWidget* w : controles) {
            if (LlevaLetraComun(w)) {
                QFont f = w->font();
                // Marlett draws symbols in place of letters, so another family would turn its
                // arrows and marks into plain characters. Text above 12 points is taken as a
                // heading and left alone. A font sized in pixels reports -1 here and so does take
                // the user's font.
                if (!IgualSinMayusculas(f.family(), "Marlett") && f.pointSizeF() <= 12) {
                    f.setFamily(letra);
                    // A size that is no size is passed over; the name still applies.
                    if (tamano > 0) f.setPointSizeF(tamano);
                    w->setFont(f);
                }
            }
            if (aplanar) {
                // A box with a look of its own (the cash count's total, green
                // on black; an in-place editor's colour) keeps it.
                auto* texto = qobject_cast<QLineEdit*>(w);
                // The line edit inside an editable combo box is left out, since the combo draws
                // the frame around it. The "plano" mark tells a sheet set here from one the form
                // gave the box, so a later call may set it again.
                if (texto && !qobject_cast<QComboBox*>(w->parentWidget()) &&
                    (texto->styleSheet().isEmpty() || texto->property("plano").toBool())) {
                    texto->setProperty("plano", true);
                    texto->setStyleSheet("QLineEdit { border: 1px solid palette(mid); padding: 1px 2px; }");
                }
            }
        }
    }
    for (QWidget* w : controles)
        if (IgualSinMayusculas(TipoObjeto(w), "PluvexBar")) w->setProperty("Theme", EstiloSkin(s.estiloSkin));
}

namespace {
QIcon PintarIcono() {
    // The program's own mark: a coin on a route-blue square.
    QPixmap imagen(64, 64);
    // A new pixmap holds undefined pixels; without this fill the corners outside the rounded
    // square could show rubbish.
    imagen.fill(Qt::transparent);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 84, 166));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.setBrush(QColor(255, 196, 0));
    // Centre 32 and radius 20 make the coin span 12 to 52, the same square the letter is centred
    // in below.
    p.drawEllipse(QPointF(32, 32), 20, 20);
    p.setPen(QPen(QColor(0, 84, 166), 4));
    QFont f;
    f.setBold(true);
    f.setPixelSize(26);
    p.setFont(f);
    p.drawText(QRectF(12, 12, 40, 40), Qt::AlignCenter, "R");
    // The painter must let go of the pixmap before the icon takes it.
    p.end();
    QIcon icono(imagen);
    if (icono.isNull() && QFileInfo::exists("telvara.ico")) icono = QIcon("telvara.ico");
    return icono;
}
} // namespace

QIcon IconoPrograma() {
    // Painted once: every form that is formatted shows it. Never freed, so
    // no pixmap outlives the application object at exit.
    static const QIcon* icono = new QIcon(PintarIcono());
    return *icono;
}

// The main form gets the icon and nothing more. For the others, events are let run before
// returning, so handlers of this or other windows may run inside this call.
void FormateaFormulario(QWidget* formulario) {
    if (!formulario) return;
    formulario->setWindowIcon(IconoPrograma());
    if (IgualSinMayusculas(formulario->metaObject()->className(), "FRMMDI")) return;
    for (const char* nombre : {"Pluvex1", "TBarRep1", "Util0011"})
        if (QWidget* barra = formulario->findChild<QWidget*>(nombre)) barra->setProperty("StyleBar", gSesion().flatToolbars);
    DejarPasarEventos();
}

// The lowest byte is red: 65535 gives red 255, green 255, blue 0, which is yellow. Bits above the
// lowest 24 are dropped, so the colour is always valid.
QColor ColorDeConfiguracion(long long valor) {
    return QColor(int(valor & 0xFF), int((valor >> 8) & 0xFF), int((valor >> 16) & 0xFF));
}

namespace {
struct Panel {
    const char* nombre;
    int ancho; // in hundredths of the bar
};
// The names are the labels' object names, by which CargaBarraEstado finds them again. The widths
// are stretch factors and add up to 100, so a change to one should be balanced in another.
constexpr Panel kPaneles[] = {{"VERSION", 5},  {"SERVER", 15}, {"BASEDEDATOS", 15}, {"USUARIO", 15},
                              {"CAJA", 10},    {"FECHA", 10},  {"MENSAJE", 30}};

// A panel's text and its tool tip, both shown as typed: a tool tip that
// looks like markup would be drawn as markup, so it goes escaped.
void FijarPanel(QLabel* l, const QString& texto, bool conTip) {
    l->setText(texto);
    if (conTip) l->setToolTip("<span style=\"white-space:pre\">" + texto.toHtmlEscaped() + "</span>");
}
}

// The message is set on each call, but the session data is fetched only while the SERVER panel is
// empty: its text is the sign that the bar was filled. If the server name comes back empty, the
// next call fills the panels again.
void CargaBarraEstado(QStatusBar* barra, const QString& mensaje) {
    if (!barra) return;
    // MENSAJE stands for the whole set: a bar that already has a label of that name gets no
    // panels.
    if (!barra->findChild<QLabel*>("MENSAJE")) {
        for (const Panel& p : kPaneles) {
            auto* etiqueta = new QLabel(barra);
            etiqueta->setObjectName(p.nombre);
            etiqueta->setTextFormat(Qt::PlainText); // server, user, database: shown as they are
            etiqueta->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            barra->addPermanentWidget(etiqueta, p.ancho);
        }
    }
    auto panel = [&](const char* nombre) { return barra->findChild<QLabel*>(nombre); };
    if (QLabel* m = panel("MENSAJE")) m->setText(mensaje);
    QLabel* servidor = panel("SERVER");
    if (!servidor || !servidor->text().isEmpty()) return;

    const DatosBarraEstado d = ObtieneDatosBarraEstado();
    const std::pair<const char*, QString> textos[] = {{"VERSION", d.version}, {"SERVER", d.servidor},
                                                      {"BASEDEDATOS", d.baseDatos}, {"USUARIO", d.usuario},
                                                      {"CAJA", d.caja},           {"FECHA", d.fecha}};
    for (const auto& [nombre, texto] : textos)
        if (QLabel* l = panel(nombre)) FijarPanel(l, texto, QString(nombre) != "VERSION" && QString(nombre) != "FECHA");
    // The date panel shows the date of the moment, past midnight too.
    if (QLabel* fecha = panel("FECHA"); fecha && !fecha->findChild<QTimer*>("TimerFecha")) {
        // The check above keeps a second timer from being added when the panels are filled again.
        // The timer belongs to the label and dies with it. At 30 seconds a tick, the new date
        // shows at most about half a minute after midnight.
        auto* reloj = new QTimer(fecha);
        reloj->setObjectName("TimerFecha");
        reloj->setInterval(30000);
        QObject::connect(reloj, &QTimer::timeout, fecha,
                         [fecha] { fecha->setText(QDate::currentDate().toString("dd/MM/yyyy")); });
        reloj->start();
    }
}

