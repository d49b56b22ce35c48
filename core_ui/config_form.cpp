#include "config_form.h"

#include "carpetas.h"
#include "cartel.h"
#include "conexiondatos.h"
#include "dialogos.h"
#include "puerta_eventos.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "soporte_sesion.h"
#include "utilidades.h"
#include "util_general.h"
#include "valor_guardado.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <optional>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kTwipsPorPixel = 15;
constexpr int kMinimo = 3500; // twips
// No place, size or width past this is kept (16,384 pixels): whatever a row
// says, a window is then held on its screen.
constexpr double kMaximoTwips = 16384.0 * kTwipsPorPixel;
// Rows per page of the grid that a layout may ask for.
constexpr int kMaximoPagina = 100000;

struct Fila {
    QString tipo, nombre, propiedad, dataField, valor;
};

QString Tipo(const QWidget* w) {
    const QString propio = w->property("TipoObjeto").toString();
    if (!propio.isEmpty()) return propio;
    if (IgualSinMayusculas(w->metaObject()->className(), "XqDbGrid")) return "XqDbGrid";
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)) return "TextBox";
    if (qobject_cast<const QCheckBox*>(w)) return "CheckBox";
    if (qobject_cast<const QRadioButton*>(w)) return "OptionButton";
    if (qobject_cast<const QComboBox*>(w)) return "ComboBox";
    if (qobject_cast<const QListWidget*>(w)) return "ListBox";
    if (qobject_cast<const QTreeView*>(w)) return "ListView";
    return QString();
}

bool EsArreglo(const QWidget* w) { return w->property("Indice").isValid(); }

QString Nombre(const QWidget* w) {
    if (!EsArreglo(w)) return w->objectName();
    const QString propio = w->property("NombreArreglo").toString();
    if (!propio.isEmpty()) return propio;
    QString n = w->objectName();
    n.remove(QRegularExpression("_\\d+$"));
    return n;
}

QString DataField(const QWidget* w) { return w->property("DataField").toString(); }

// The form's controls in collection order; the inner widgets of composite
// controls (combo editors, views' viewports, the grid's own parts) are not
// controls of the form.
void Reunir(QWidget* padre, QList<QWidget*>& lista) {
    for (QObject* o : padre->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow()) continue;
        lista << w;
        if (!Tipo(w).isEmpty() || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) continue;
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            if (area->widget()) {
                lista << area->widget();
                Reunir(area->widget(), lista);
            }
            continue;
        }
        if (qobject_cast<QAbstractScrollArea*>(w)) continue;
        Reunir(w, lista);
    }
}

QList<QWidget*> Controles(QWidget* formulario) {
    QList<QWidget*> lista;
    Reunir(formulario, lista);
    return lista;
}

QString TextoNumero(double v) { return QString::number(v, 'g', 7); }
int Twips(int pixeles) { return pixeles * kTwipsPorPixel; }
int Pixeles(double twips) {
    // NaN, a negative or a huge value never reaches a widget.
    if (!(twips > 0)) return 0;
    return static_cast<int>(std::min(twips, kMaximoTwips) / kTwipsPorPixel);
}

// The bounds of a number a layout row holds, by its property; none for
// texts and states.
std::optional<std::pair<double, double>> Limites(const QString& propiedad) {
    const QString p = propiedad.trimmed().toUpper();
    if (p == "TOP" || p == "LEFT" || p == "WIDTH" || p == "HEIGHT" || p == "COLWIDTH")
        return std::make_pair(0.0, kMaximoTwips);
    if (p == "COLPOSITION") return std::make_pair(0.0, 4096.0);
    if (p == "PAGESIZE") return std::make_pair(1.0, double(kMaximoPagina));
    return std::nullopt;
}

// A row as it may be stored: its number within its property's bounds (a
// negative place is the screen's edge); false for a number that is none.
bool FilaSana(QString propiedad, QString& valor) {
    const auto limites = Limites(propiedad);
    if (!limites) return true;
    bool ok = false;
    const double v = valor.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    const double sano = std::clamp(v, limites->first, limites->second);
    if (sano != v) valor = TextoNumero(sano);
    return true;
}

QString HeaderTexto(QTreeView* v, int columna) {
    return v->model() ? v->model()->headerData(columna, Qt::Horizontal).toString() : QString();
}

// The rows a control gives, in the order they are written.
QList<Fila> FilasDe(QWidget* w, bool listas) {
    QList<Fila> filas;
    const QString tipo = Tipo(w);
    const QString nombre = Nombre(w);
    if (IgualSinMayusculas(tipo, "TEXTBOX")) {
        const QString df = DataField(w);
        // The code and id fields of the main array are never remembered.
        if (EsArreglo(w) && IgualSinMayusculas(nombre, "Txtfields") && w->property("Indice").toInt() == 0 &&
            (Utilidades::EstaEnLista(df.toUpper(), {"CODIGO", "CUENTA"}) || df.left(2).toUpper() == "ID"))
            return filas;
        QString texto;
        if (auto* l = qobject_cast<QLineEdit*>(w)) texto = l->text();
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) texto = p->toPlainText();
        else texto = w->property("text").toString();
        filas << Fila{tipo, nombre, "Text", df, texto};
    } else if (IgualSinMayusculas(tipo, "CHECKBOX")) {
        auto* c = qobject_cast<QCheckBox*>(w);
        const int valor = c ? (c->checkState() == Qt::Checked ? 1 : c->checkState() == Qt::PartiallyChecked ? 2 : 0)
                            : w->property("Value").toInt();
        filas << Fila{tipo, nombre, "Value", EsArreglo(w) ? w->property("Indice").toString() : DataField(w),
                      QString::number(valor)};
    } else if (IgualSinMayusculas(tipo, "OPTIONBUTTON")) {
        auto* r = qobject_cast<QRadioButton*>(w);
        const bool valor = r ? r->isChecked() : w->property("Value").toBool();
        filas << Fila{tipo, nombre, "Value", EsArreglo(w) ? w->property("Indice").toString() : nombre,
                      valor ? "True" : "False"};
    } else if (IgualSinMayusculas(tipo, "COMBOBOX")) {
        if (auto* c = qobject_cast<QComboBox*>(w))
            filas << Fila{tipo, nombre, "ListIndex", DataField(w), QString::number(c->currentIndex())};
    } else if (IgualSinMayusculas(tipo, "LISTBOX")) {
        if (!listas) return filas;
        if (auto* l = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < l->count(); ++i) {
                filas << Fila{tipo, nombre, "List", DataField(w), l->item(i)->text()};
                filas << Fila{tipo, nombre, "Selected", DataField(w), l->item(i)->isSelected() ? "True" : "False"};
            }
        }
    } else if (IgualSinMayusculas(tipo, "LISTVIEW")) {
        if (auto* v = qobject_cast<QTreeView*>(w)) {
            const int columnas = v->header()->count();
            for (int i = 0; i < columnas; ++i)
                filas << Fila{tipo, nombre, "ColWidth", HeaderTexto(v, i), QString::number(Twips(v->columnWidth(i)))};
            for (int i = 0; i < columnas; ++i)
                filas << Fila{tipo, nombre, "ColPosition", HeaderTexto(v, i),
                              QString::number(v->header()->visualIndex(i))};
        }
    } else if (IgualSinMayusculas(tipo, "XQDBGRID")) {
        const QVariant pagina = w->property("PageSize");
        const QVariant campos = w->property("CamposSel");
        if (pagina.isValid()) filas << Fila{tipo, nombre, "PageSize", QString(), pagina.toString()};
        if (campos.isValid()) filas << Fila{tipo, nombre, "CamposSel", QString(), campos.toString()};
        const QVariantList anchos = w->property("ColWidths").toList();
        for (int i = 0; i < anchos.size(); ++i)
            filas << Fila{tipo, nombre, "ColWidth", QString(), i == anchos.size() - 1 ? "0" : anchos[i].toString()};
    }
    return filas;
}

struct Clave {
    QString formulario, usuario;
};

Clave Claves(QWidget* formulario, const QString& sufijo) {
    Clave k;
    k.formulario = Utilidades::AjustarAncho(formulario->objectName() + sufijo, 100).trimmed();
    k.usuario = sufijo.contains(u'@') ? QString() : Utilidades::AjustarAncho(gSesion().usuario, 50).trimmed();
    // A shared layout has an empty user, never a null one.
    if (k.usuario.isNull()) k.usuario = QLatin1String("");
    return k;
}

QString Ancho50(const QString& t) { return Utilidades::AjustarAncho(t, 50).trimmed(); }

// The form's rows of the user. The login takes the name in any letter case
// and keeps it as typed: the user's rows are found whatever case he typed.
Sentencia FilasDelUsuario(const ConexionDatos& c, const Clave& k) {
    Sentencia s{"FORMULARIO = ? AND ", {k.formulario}};
    if (k.usuario.isEmpty()) {
        s.sql += "COALESCE(USUARIO, '') = ''";
        return s;
    }
    const Sentencia usuario = c.SqlIgualSinMayusculas("USUARIO", k.usuario);
    s.sql += usuario.sql;
    s.valores += usuario.valores;
    return s;
}

QString ClaveFila(const QString& tipo, const QString& nombre, const QString& dataField, const QString& propiedad) {
    return Ancho50(tipo).toUpper() + '\x1f' + Ancho50(nombre).toUpper() + '\x1f' + Ancho50(dataField).toUpper() +
           '\x1f' + Ancho50(propiedad).toUpper();
}

// All saved rows of the form for the user, in id order.
QHash<QString, QStringList> Guardadas(const Clave& k) {
    QHash<QString, QStringList> valores;
    ConexionDatos& c = gConexion();
    const Sentencia donde = FilasDelUsuario(c, k);
    auto rs = c.AbrirRecordset("SELECT TIPOOBJETO, NOMBRE, DATAFIELD, PROPIEDAD, VALOR FROM TA_CONFIG_FORM WHERE " +
                                   donde.sql + " ORDER BY ID",
                               donde.valores);
    for (; !rs->Fin(); rs->Siguiente())
        valores[ClaveFila(rs->Texto("TIPOOBJETO"), rs->Texto("NOMBRE"), rs->Texto("DATAFIELD"), rs->Texto("PROPIEDAD"))]
            << rs->Texto("VALOR");
    return valores;
}

bool EsFijo(QWidget* formulario) {
    return formulario->minimumSize() == formulario->maximumSize() ||
           formulario->property("BorderStyle").toInt() == 1 || formulario->property("BorderStyle").toInt() == 3 ||
           formulario->property("BorderStyle").toInt() == 4;
}

// The frame the window system draws around a top-level window (none
// before the window is made, nor offscreen).
QMargins Marco(const QWidget* ventana) {
    const QRect g = ventana->geometry(), f = ventana->frameGeometry();
    const QMargins m(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    return QMargins(std::max(0, m.left()), std::max(0, m.top()), std::max(0, m.right()), std::max(0, m.bottom()));
}

// The screen that holds most of `marco`; none: the window's own, else the primary.
QScreen* PantallaDe(const QRect& marco, const QWidget* ventana) {
    QScreen* mejor = nullptr;
    qint64 mayor = 0;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect comun = s->availableGeometry().intersected(marco);
        const qint64 area = comun.isEmpty() ? 0 : qint64(comun.width()) * comun.height();
        if (area > mayor) {
            mayor = area;
            mejor = s;
        }
    }
    if (!mejor && ventana) mejor = ventana->screen();
    return mejor ? mejor : QGuiApplication::primaryScreen();
}

QRect AreaDisponible(const QWidget* ventana) {
    const QScreen* s = PantallaDe(ventana->frameGeometry(), ventana);
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Puts the window with its frame's corner at `lugar` and, when `redimensionar`,
// its inside at `tam` (never narrower nor lower than 3500 twips): held on the
// available area of the screen it lies most on, its frame included, and no
// larger than that area.
void Sostener(QWidget* ventana, const QPoint& lugar, QSize tam, bool redimensionar) {
    const QMargins m = Marco(ventana);
    const QSize marco(m.left() + m.right(), m.top() + m.bottom());
    const QScreen* s = PantallaDe(QRect(lugar, tam + marco), ventana);
    const QRect area = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    if (redimensionar) {
        const QSize util = (area.size() - marco).expandedTo(QSize(1, 1));
        const int minimo = Pixeles(kMinimo);
        tam.setWidth(std::clamp(tam.width(), std::min(minimo, util.width()), util.width()));
        tam.setHeight(std::clamp(tam.height(), std::min(minimo, util.height()), util.height()));
        ventana->resize(tam);
    }
    // As large as the window lets itself be (its least size may be more).
    const QSize real = ventana->size() + marco;
    const int x = std::clamp(lugar.x(), area.left(), std::max(area.left(), area.right() + 1 - real.width()));
    const int y = std::clamp(lugar.y(), area.top(), std::max(area.top(), area.bottom() + 1 - real.height()));
    ventana->move(x, y);
}

void Restaurar(QWidget* w, const QHash<QString, QStringList>& guardadas) {
    const QString tipo = Tipo(w);
    const QString nombre = Nombre(w);
    auto buscar = [&](const QString& df, const QString& propiedad) -> const QStringList* {
        auto it = guardadas.constFind(ClaveFila(tipo, nombre, df, propiedad));
        return it == guardadas.constEnd() ? nullptr : &*it;
    };
    if (IgualSinMayusculas(tipo, "TEXTBOX")) {
        if (auto* v = buscar(DataField(w), "Text")) {
            const QString texto = v->first().trimmed();
            if (auto* l = qobject_cast<QLineEdit*>(w)) l->setText(texto);
            else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setPlainText(texto);
            else w->setProperty("text", texto);
        }
    } else if (IgualSinMayusculas(tipo, "CHECKBOX")) {
        if (auto* v = buscar(EsArreglo(w) ? w->property("Indice").toString() : DataField(w), "Value")) {
            const int n = static_cast<int>(ValorNumerico(v->first()));
            if (auto* c = qobject_cast<QCheckBox*>(w)) {
                if (n == 2) c->setTristate(true);
                c->setCheckState(n == 1 ? Qt::Checked : n == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
            } else {
                w->setProperty("Value", n);
            }
        }
    } else if (IgualSinMayusculas(tipo, "OPTIONBUTTON")) {
        if (auto* v = buscar(EsArreglo(w) ? w->property("Indice").toString() : nombre, "Value")) {
            // A truth value or a number (any but 0 is True); any other text
            // leaves the button as it is.
            bool valor = false;
            try {
                valor = LogicoGuardado(QString(v->first()).remove(u' '), "VALOR de TA_CONFIG_FORM");
            } catch (const ValorIlegible&) {
                return;
            }
            if (auto* r = qobject_cast<QRadioButton*>(w)) r->setChecked(valor);
            else w->setProperty("Value", valor);
        }
    } else if (IgualSinMayusculas(tipo, "COMBOBOX")) {
        if (IgualSinMayusculas(nombre, "CboPlantilla")) return;
        if (auto* v = buscar(DataField(w), "ListIndex")) {
            const int n = static_cast<int>(ValorNumerico(v->first()));
            auto* c = qobject_cast<QComboBox*>(w);
            if (c && n > 0 && n < c->count()) c->setCurrentIndex(n);
        }
    } else if (IgualSinMayusculas(tipo, "LISTVIEW")) {
        auto* v = qobject_cast<QTreeView*>(w);
        if (!v || w->property("CheckBoxes").toBool()) return;
        const int columnas = v->header()->count();
        // No column narrower than the header allows nor wider than the screen.
        const int anchoMinimo = v->header()->minimumSectionSize();
        const int anchoMaximo = std::max(anchoMinimo, AreaDisponible(v->window()).width());
        // Matched by header text: a column renamed or removed since keeps its layout.
        for (int i = 0; i < columnas; ++i)
            if (auto* a = buscar(HeaderTexto(v, i), "ColWidth"))
                v->setColumnWidth(i, std::clamp(Pixeles(ValorNumerico(a->first())), anchoMinimo, anchoMaximo));
        for (int i = 0; i < columnas; ++i) {
            if (auto* p = buscar(HeaderTexto(v, i), "ColPosition")) {
                const int destino = static_cast<int>(ValorNumerico(p->first()));
                if (destino >= 0 && destino < columnas) v->header()->moveSection(v->header()->visualIndex(i), destino);
            }
        }
    } else if (IgualSinMayusculas(tipo, "XQDBGRID")) {
        if (auto* v = buscar(QString(), "PageSize")) {
            const int filas = v->first().trimmed().toInt();
            if (filas > 0) w->setProperty("PageSize", std::min(filas, kMaximoPagina));
        }
        if (auto* v = buscar(QString(), "CamposSel")) w->setProperty("CamposSel", v->first().trimmed());
        if (auto* v = buscar(QString(), "ColWidth")) {
            // In twips, as the grid keeps them; none wider than the screen.
            const int maximo = Twips(AreaDisponible(w->window()).width());
            QVariantList anchos;
            for (const QString& a : *v) {
                DejarPasarEventos();
                const double ancho = ValorNumerico(a);
                anchos << (ancho > 0 ? static_cast<int>(std::min(ancho, double(maximo))) : 0);
            }
            if (!anchos.isEmpty()) anchos.last() = 0;
            w->setProperty("ColWidths", anchos);
        }
    }
}

// The frame a window system draws is known once the window shows (offscreen
// at once, under a window manager after it framed the window): the window
// is held on its screen again then, frame included, and at its first paint.
class SostenerAlMostrar : public QObject {
public:
    explicit SostenerAlMostrar(QWidget* ventana) : QObject(ventana), ventana_(ventana) {
        setObjectName(QStringLiteral("SostenerAlMostrar"));
        ventana->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto != ventana_ || (evento->type() != QEvent::Show && evento->type() != QEvent::Paint)) return false;
        const bool ultimo = evento->type() == QEvent::Paint;
        if (ultimo) ventana_->removeEventFilter(this);
        QTimer::singleShot(0, this, [this, ultimo] {
            SostenerEnPantalla(ventana_);
            if (ultimo) deleteLater();
        });
        return false;
    }

private:
    QWidget* ventana_;
};

void RestaurarPosicion(QWidget* formulario, const QHash<QString, QStringList>& guardadas) {
    const QString nombre = formulario->objectName();
    auto valor = [&](const char* propiedad, int actual) {
        auto it = guardadas.constFind(ClaveFila(nombre, nombre, QString(), propiedad));
        return it == guardadas.constEnd() ? actual : Pixeles(ValorNumerico(it->first()));
    };
    const QPoint lugar(valor("Left", formulario->pos().x()), valor("Top", formulario->pos().y()));
    QSize tam = formulario->size();
    if (!EsFijo(formulario)) tam = QSize(valor("Width", tam.width()), valor("Height", tam.height()));
    // A fixed border keeps its designed size, but not below the least one.
    Sostener(formulario, lugar, tam, true);
    if (!formulario->isVisible()) SostenerAlMostrarse(formulario);
}

// ---------------------------------------------------------------- kept for later

// A layout is not worth the operator's wait: its writes wait for another
// station this long, and what they could not write is kept in the data
// folder and written (and restored from) at the form's next load or save.
constexpr int kEsperaDisenoMs = 2000;

// The database a layout belongs to: one kept while working on another
// (another registered database) is not written into this one.
QString BaseActual() {
    const ConexionDatos& c = gConexion();
    return c.Servidor.trimmed() + "/" + c.BaseDatos.trimmed();
}

struct Aplazado {
    QString base, formulario, usuario, control;
    QList<Fila> filas;
    bool De(const Clave& k) const {
        return base == BaseActual() && formulario == k.formulario && IgualSinMayusculas(usuario, k.usuario);
    }
};

QString ArchivoAplazados() { return Carpetas::Datos() + "disenos_pendientes.json"; }

// Kept layouts are a few kilobytes: a larger file is refused unread.
constexpr qint64 kMaximoAplazados = 1024 * 1024;

// What identifies the file's contents without reading it.
struct Identidad {
    bool existe = false;
    quint64 dispositivo = 0, nodo = 0;
    qint64 tamano = 0, modificado = 0;
    bool operator==(const Identidad&) const = default;
};

Identidad IdentidadDe(const QString& ruta) {
    struct stat st {};
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0) return {};
    return {true, quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The kept layouts as last read or written: the file is read again only
// when another program changed it. What could not be written stays here for
// the session.
struct Memoria {
    QString ruta;
    Identidad identidad;
    bool conocida = false;
    QList<Aplazado> lista;
    int lecturas = 0;
    // A layout neither the database nor the file took was told of; told
    // again only after the file could be written once more.
    bool avisoPerdido = false;
};

Memoria& Aplazados() {
    static Memoria m;
    return m;
}

void Anotar(const QString& texto) {
    AnotarError(ErrorApp{ErrorNativo::Otro, texto, QStringLiteral("CargaConfigForm")}, 0,
                QStringLiteral("disenos_pendientes"));
}

QList<Aplazado> Decodificar(const QByteArray& datos) {
    QList<Aplazado> lista;
    for (const QJsonValue& v : QJsonDocument::fromJson(datos).array()) {
        const QJsonObject o = v.toObject();
        Aplazado a{o["base"].toString(), o["formulario"].toString(), o["usuario"].toString(), o["control"].toString(),
                   {}};
        for (const QJsonValue& fv : o["filas"].toArray()) {
            const QJsonArray c = fv.toArray();
            Fila f{c[0].toString(), c[1].toString(), c[2].toString(), c[3].toString(), c[4].toString()};
            // Written by hand or by another program: no number out of its bounds.
            if (FilaSana(f.propiedad, f.valor)) a.filas << f;
        }
        lista << a;
    }
    return lista;
}

QList<Aplazado> LeerAplazados() {
    Memoria& m = Aplazados();
    const QString ruta = ArchivoAplazados();
    const Identidad id = IdentidadDe(ruta);
    if (m.conocida && m.ruta == ruta && m.identidad == id) return m.lista;
    QList<Aplazado> lista;
    if (id.existe) {
        ++m.lecturas;
        QByteArray datos;
        // Said once: the same file is not read again.
        switch (Carpetas::LeerPropio(ruta, kMaximoAplazados, datos)) {
        case Carpetas::Lectura::Leido: lista = Decodificar(datos); break;
        case Carpetas::Lectura::Grande:
            Anotar(QString::fromUtf8("%1 pasa de %2 bytes: no se lee; los diseños que guardaba no se restauran")
                       .arg(ruta)
                       .arg(kMaximoAplazados));
            break;
        case Carpetas::Lectura::NoValido:
            Anotar(QString::fromUtf8("%1 no es un archivo del usuario (un enlace u otro tipo de archivo): no se lee")
                       .arg(ruta));
            break;
        case Carpetas::Lectura::NoExiste: break;
        }
    }
    m.ruta = ruta;
    m.identidad = id;
    m.conocida = true;
    m.lista = lista;
    return lista;
}

QByteArray Codificar(const QList<Aplazado>& lista) {
    QJsonArray todo;
    for (const Aplazado& a : lista) {
        QJsonArray filas;
        for (const Fila& f : a.filas) filas << QJsonArray{f.tipo, f.nombre, f.propiedad, f.dataField, f.valor};
        todo << QJsonObject{{"base", a.base},         {"formulario", a.formulario}, {"usuario", a.usuario},
                            {"control", a.control}, {"filas", filas}};
    }
    return QJsonDocument(todo).toJson(QJsonDocument::Compact);
}

void GuardarAplazados(QList<Aplazado> lista) {
    Memoria& m = Aplazados();
    const QString ruta = ArchivoAplazados();
    QString causa;
    int numero = 0;
    bool escrito = false;
    if (lista.isEmpty()) {
        // The link or file goes, never what a link names.
        escrito = ::unlink(QFile::encodeName(ruta).constData()) == 0 || errno == ENOENT || errno == ENOTDIR;
        if (!escrito) {
            numero = errno;
            causa = Carpetas::CausaEnCastellano(numero);
        }
    } else {
        QByteArray datos = Codificar(lista);
        // Within the bound the next session reads: the oldest kept go first.
        while (datos.size() > kMaximoAplazados && lista.size() > 1) {
            lista.removeFirst();
            datos = Codificar(lista);
        }
        if (datos.size() <= kMaximoAplazados) escrito = Carpetas::EscribirReemplazando(ruta, datos, &causa, &numero);
        else causa = QString::fromUtf8("pasa de %1 bytes").arg(kMaximoAplazados);
    }
    m.ruta = ruta;
    m.conocida = true;
    m.lista = lista;
    if (escrito) {
        m.identidad = IdentidadDe(ruta);
        m.avisoPerdido = false;
        return;
    }
    // Kept for the session all the same (the next save or load writes it),
    // but not past its end: said once.
    m.identidad = IdentidadDe(ruta);
    if (m.avisoPerdido) return;
    const QString texto =
        QString::fromUtf8("El diseño de la ventana no pudo guardarse en la base de datos ni en %1 (%2): se "
                          "perderá al cerrar el programa si la base de datos no lo recibe antes.")
            .arg(ruta, causa);
    m.avisoPerdido = true;
    // The box says why in Spanish; the system's own words go to the log.
    Anotar(numero ? texto + " [" + Carpetas::CausaDelSistema(numero) + "]" : texto);
    Dialogos().Mensaje(texto, Estilo::Exclamacion, "Aviso al operador");
}

// The rows of one save in one transaction: the old rows go and the new
// ones come (a failure keeps the layout saved before) and, on PostgreSQL,
// in one round trip with its BEGIN and COMMIT.
void Escribir(ConexionDatos& c, const EsperaBreve& espera, const Clave& k, const QString& control,
              const QList<Fila>& filas) {
    Transaccion t(c, true);
    if (const QString tope = espera.SqlTope(); !tope.isEmpty()) c.Encolar(Sentencia(tope));
    const Sentencia donde = FilasDelUsuario(c, k);
    QString sql = "DELETE FROM TA_CONFIG_FORM WHERE " + donde.sql;
    QVariantList v = donde.valores;
    if (!control.isEmpty()) {
        sql += " AND UPPER(NOMBRE) = UPPER(?)";
        v << Ancho50(control);
    }
    c.Encolar(Sentencia(sql, v));
    // Rows by the hundred: well within what either engine binds to one statement.
    constexpr int kFilasPorSentencia = 100;
    for (qsizetype desde = 0; desde < filas.size(); desde += kFilasPorSentencia) {
        QString insert = "INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO, TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD, "
                         "VALOR) VALUES ";
        QVariantList valores;
        const qsizetype hasta = std::min<qsizetype>(filas.size(), desde + kFilasPorSentencia);
        for (qsizetype i = desde; i < hasta; ++i) {
            const Fila& f = filas[i];
            insert += i == desde ? "(?, ?, ?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?, ?, ?)";
            valores << k.formulario << k.usuario << Ancho50(f.tipo) << Ancho50(f.nombre) << Ancho50(f.propiedad)
                    << Ancho50(f.dataField) << f.valor;
        }
        c.Encolar(Sentencia(insert, valores));
    }
    t.Confirmar();
}

// Another station's lock, a lost link: the layout is kept to be written later.
bool DeEspera(const ErrorBaseDatos& e) {
    return e.nativo() == ErrorNativo::Bloqueo || e.nativo() == ErrorNativo::TiempoAgotado ||
           e.nativo() == ErrorNativo::Conexion;
}

// Writes the form's kept saves in their order, then `nueva` (when given),
// each waiting briefly; from the first that meets another station's lock or
// a lost link on, what is left (with `nueva`) stays kept for later.
void EscribirConAplazados(const Clave& k, const std::optional<Aplazado>& nueva) {
    QList<Aplazado> propios, ajenos;
    for (const Aplazado& a : LeerAplazados()) (a.De(k) ? propios : ajenos) << a;
    const bool habia = !propios.isEmpty();
    if (!habia && !nueva) return;
    if (nueva) propios << *nueva;
    QList<Aplazado> quedan;
    {
        ConexionDatos& c = gConexion();
        EsperaBreve espera(c, kEsperaDisenoMs);
        const CancelarEsperaDice dice(QString::fromUtf8("Cancelar: el diseño de la ventana se guarda la próxima vez"));
        for (const Aplazado& a : propios) {
            if (!quedan.isEmpty()) {
                quedan << a;
                continue;
            }
            try {
                Escribir(c, espera, k, a.control, a.filas);
            } catch (const ErrorBaseDatos& e) {
                // Refused for any other reason: the layout saved before stays, nothing kept.
                if (DeEspera(e)) quedan << a;
            } catch (const std::exception&) {
            }
        }
    }
    // A whole layout kept replaces what was kept of the form before it; a
    // control's, what was kept of that control.
    QList<Aplazado> resumidos;
    for (const Aplazado& a : quedan) {
        resumidos.removeIf(
            [&](const Aplazado& b) { return a.control.isEmpty() || IgualSinMayusculas(a.control, b.control); });
        resumidos << a;
    }
    if (habia || !resumidos.isEmpty()) GuardarAplazados(ajenos + resumidos);
}

// The saved rows with what is still kept for later over them.
void SumarAplazados(const Clave& k, QHash<QString, QStringList>& guardadas) {
    for (const Aplazado& a : LeerAplazados()) {
        if (!a.De(k)) continue;
        if (a.control.isEmpty()) {
            guardadas.clear();
        } else {
            const QString nombre = Ancho50(a.control).toUpper();
            guardadas.removeIf([&](const auto& par) { return par.key().section('\x1f', 1, 1) == nombre; });
        }
        for (const Fila& f : a.filas) guardadas[ClaveFila(f.tipo, f.nombre, f.dataField, f.propiedad)] << f.valor;
    }
}

} // namespace

void GuardaConfigForm(QWidget* formulario, const QString& sufijo, const QString& control, bool listas) {
    if (!formulario) return;
    const Clave k = Claves(formulario, sufijo);
    QList<Fila> filas;
    for (QWidget* w : Controles(formulario))
        for (const Fila& f : FilasDe(w, listas))
            if (control.isEmpty() || IgualSinMayusculas(f.nombre, control)) filas << f;
    if (sufijo.isEmpty()) {
        const QString n = formulario->objectName();
        // The place as move() takes it back (the frame's, on the screen);
        // the size as resize() does (inside the frame). Saved from the
        // inner corner, a window would creep by its frame at every opening.
        const QPoint p = formulario->pos();
        const QSize t = formulario->size();
        const std::pair<const char*, int> propias[] = {
            {"Top", p.y()}, {"Left", p.x()}, {"Width", t.width()}, {"Height", t.height()}};
        for (const auto& [propiedad, pixeles] : propias)
            if (control.isEmpty() || IgualSinMayusculas(n, control)) filas << Fila{n, n, propiedad, QString(), TextoNumero(Twips(pixeles))};
    }
    // No negative place, no size past any screen, is ever kept.
    QList<Fila> sanas;
    for (Fila& f : filas)
        if (FilaSana(f.propiedad, f.valor)) sanas << f;
    filas = sanas;
    EscribirConAplazados(k, Aplazado{BaseActual(), k.formulario, k.usuario, control, filas});
}

void CargaConfigForm(QWidget* formulario, const QString& sufijo, const QString& control) {
    if (!formulario) return;
    const Clave k = Claves(formulario, sufijo);
    // What an earlier close could not write goes first.
    EscribirConAplazados(k, std::nullopt);
    QHash<QString, QStringList> guardadas;
    try {
        guardadas = Guardadas(k);
    } catch (const std::exception&) {
        guardadas.clear(); // nothing restored but what was kept; the form keeps what its load set
    }
    SumarAplazados(k, guardadas);
    for (QWidget* w : Controles(formulario)) {
        if (!control.isEmpty() && !IgualSinMayusculas(Nombre(w), control)) continue;
        Restaurar(w, guardadas);
    }
    if (sufijo.isEmpty()) RestaurarPosicion(formulario, guardadas);
}

void SostenerAlMostrarse(QWidget* ventana) {
    if (!ventana->findChild<QObject*>(QStringLiteral("SostenerAlMostrar"), Qt::FindDirectChildrenOnly))
        new SostenerAlMostrar(ventana);
}

void SostenerEnPantalla(QWidget* ventana) {
    if (!ventana || ventana->isFullScreen()) return;
    if (ventana->isMaximized()) {
        // Maximised by the window manager: its frame fills the area, or it
        // took another size. A manager that ignores the request (twm) leaves
        // it as it was, its frame past the area: not maximised, held as any.
        if (AreaDisponible(ventana).contains(ventana->frameGeometry()) ||
            ventana->geometry().size() != ventana->normalGeometry().size())
            return;
        ventana->setWindowState(ventana->windowState() & ~Qt::WindowMaximized);
    }
    Sostener(ventana, ventana->pos(), ventana->size(), !EsFijo(ventana));
}

QSize TamanoUtil(const QWidget* ventana) {
    const QMargins m = Marco(ventana);
    return (AreaDisponible(ventana).size() - QSize(m.left() + m.right(), m.top() + m.bottom())).expandedTo(QSize(1, 1));
}

int LecturasDeDisenosAplazados() { return Aplazados().lecturas; }
