#include "config_form.h"

#include "conexiondatos.h"
#include "puerta_eventos.h"
#include "recordset.h"
#include "sesion.h"
#include "soporte_sesion.h"
#include "utilidades.h"
#include "util_general.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTreeView>
#include <QTreeWidget>

namespace {

constexpr int kTwipsPorPixel = 15;
constexpr int kMinimo = 3500; // twips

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
int Pixeles(double twips) { return static_cast<int>(twips / kTwipsPorPixel); }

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

QString ClaveFila(const QString& tipo, const QString& nombre, const QString& dataField, const QString& propiedad) {
    return Ancho50(tipo).toUpper() + '\x1f' + Ancho50(nombre).toUpper() + '\x1f' + Ancho50(dataField).toUpper() +
           '\x1f' + Ancho50(propiedad).toUpper();
}

// All saved rows of the form for the user, in id order.
QHash<QString, QStringList> Guardadas(const Clave& k) {
    QHash<QString, QStringList> valores;
    auto rs = gConexion().AbrirRecordset(
        "SELECT TIPOOBJETO, NOMBRE, DATAFIELD, PROPIEDAD, VALOR FROM TA_CONFIG_FORM"
        " WHERE FORMULARIO = ? AND COALESCE(USUARIO, '') = ? ORDER BY ID",
        {k.formulario, k.usuario});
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
            const QString t = v->first().trimmed();
            const bool valor = IgualSinMayusculas(t, "True") || IgualSinMayusculas(t, "Verdadero") || t == "-1" || t == "1";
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
        // Matched by header text: a column renamed or removed since keeps its layout.
        for (int i = 0; i < columnas; ++i)
            if (auto* a = buscar(HeaderTexto(v, i), "ColWidth")) v->setColumnWidth(i, Pixeles(ValorNumerico(a->first())));
        for (int i = 0; i < columnas; ++i) {
            if (auto* p = buscar(HeaderTexto(v, i), "ColPosition")) {
                const int destino = static_cast<int>(ValorNumerico(p->first()));
                if (destino >= 0 && destino < columnas) v->header()->moveSection(v->header()->visualIndex(i), destino);
            }
        }
    } else if (IgualSinMayusculas(tipo, "XQDBGRID")) {
        if (auto* v = buscar(QString(), "PageSize")) w->setProperty("PageSize", v->first().trimmed().toInt());
        if (auto* v = buscar(QString(), "CamposSel")) w->setProperty("CamposSel", v->first().trimmed());
        if (auto* v = buscar(QString(), "ColWidth")) {
            QVariantList anchos;
            for (const QString& a : *v) {
                DejarPasarEventos();
                anchos << static_cast<int>(ValorNumerico(a));
            }
            if (!anchos.isEmpty()) anchos.last() = 0;
            w->setProperty("ColWidths", anchos);
        }
    }
}

void RestaurarPosicion(QWidget* formulario, const QHash<QString, QStringList>& guardadas) {
    const QString nombre = formulario->objectName();
    auto valor = [&](const char* propiedad, double actual) {
        auto it = guardadas.constFind(ClaveFila(nombre, nombre, QString(), propiedad));
        return it == guardadas.constEnd() ? actual : ValorNumerico(it->first());
    };
    const QRect g = formulario->geometry();
    double top = valor("Top", Twips(g.top()));
    double left = valor("Left", Twips(g.left()));
    double width = Twips(g.width()), height = Twips(g.height());
    if (!EsFijo(formulario)) {
        width = valor("Width", width);
        height = valor("Height", height);
    }
    QRect pantalla(0, 0, 1024, 768);
    if (QScreen* s = formulario->screen() ? formulario->screen() : QGuiApplication::primaryScreen())
        pantalla = s->availableGeometry();
    const double anchoPantalla = Twips(pantalla.width()), altoPantalla = Twips(pantalla.height());
    if (left < 0 || left > anchoPantalla) left = 0;
    if (top < 0 || top > altoPantalla) top = 0;
    if (width > anchoPantalla) width = anchoPantalla;
    if (width < kMinimo) width = kMinimo;
    if (height < kMinimo) height = kMinimo;
    if (!EsFijo(formulario)) formulario->resize(Pixeles(width), Pixeles(height));
    formulario->move(Pixeles(left), Pixeles(top));
}

} // namespace

void GuardaConfigForm(QWidget* formulario, const QString& sufijo, const QString& control, bool listas) {
    if (!formulario) return;
    ConexionDatos& c = gConexion();
    const Clave k = Claves(formulario, sufijo);
    QList<Fila> filas;
    for (QWidget* w : Controles(formulario))
        for (const Fila& f : FilasDe(w, listas))
            if (control.isEmpty() || IgualSinMayusculas(f.nombre, control)) filas << f;
    if (sufijo.isEmpty()) {
        const QString n = formulario->objectName();
        const QRect g = formulario->geometry();
        const std::pair<const char*, int> propias[] = {
            {"Top", g.top()}, {"Left", g.left()}, {"Width", g.width()}, {"Height", g.height()}};
        for (const auto& [propiedad, pixeles] : propias)
            if (control.isEmpty() || IgualSinMayusculas(n, control)) filas << Fila{n, n, propiedad, QString(), TextoNumero(Twips(pixeles))};
    }
    try {
        // The old rows go and the new ones come in one transaction (a failure
        // keeps the layout saved before) and, on PostgreSQL, in one round
        // trip with its BEGIN and COMMIT: a form's close waits for one trip,
        // not one per row.
        Transaccion t(c, true);
        QString sql = "DELETE FROM TA_CONFIG_FORM WHERE FORMULARIO = ? AND COALESCE(USUARIO, '') = ?";
        QVariantList v{k.formulario, k.usuario};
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
    } catch (const std::exception&) {
        // The guard rolled back: the layout saved before stays whole.
    }
}

void CargaConfigForm(QWidget* formulario, const QString& sufijo, const QString& control) {
    if (!formulario) return;
    QHash<QString, QStringList> guardadas;
    try {
        guardadas = Guardadas(Claves(formulario, sufijo));
    } catch (const std::exception&) {
        guardadas.clear(); // nothing restored; the form keeps what its load set
    }
    for (QWidget* w : Controles(formulario)) {
        if (!control.isEmpty() && !IgualSinMayusculas(Nombre(w), control)) continue;
        Restaurar(w, guardadas);
    }
    if (sufijo.isEmpty()) RestaurarPosicion(formulario, guardadas);
}
