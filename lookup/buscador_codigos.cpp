/*
 * Shows codes and descriptions that match a typed text, or a calendar for dates, and reports the
 * one picked. The form or hook sets Tabla and Buscar and then calls Busqueda, which fills the page
 * that fits the tag. While the list has the keyboard, the event filter edits Buscar itself and
 * searches again, so the popup's text can run ahead of the field's. Enter, or activating a row or
 * date, ends in Elegir, which emits the code; hiding after a choice is left to the receiver.
 */
#include "buscador_codigos.h"

#include "recordset.h"
#include "sesion.h"
#include "utilidades.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Brings a tag to the form the comparisons below expect: " fis_ma_cuentas" becomes "MA_CUENTAS".
QString Tag(const QString& t) {
    QString r = t.trimmed().toUpper();
    if (r.startsWith("FIS_")) r = r.mid(4);
    return r;
}

// Rows fetched at most per search, since the query runs again with every key typed in the list.
constexpr int kFilas = 50;

} // namespace

BuscadorCodigos::BuscadorCodigos(QWidget* parent) : QFrame(parent) {
    setObjectName("BuscadorCodigos");
    setFrameShape(QFrame::Box);
    setFocusPolicy(Qt::StrongFocus);
    paginas_ = new QStackedWidget(this);
    lista_ = new QTreeWidget(paginas_);
    lista_->setObjectName("ListaCodigos");
    lista_->setRootIsDecorated(false);
    lista_->setColumnCount(2);
    lista_->setHeaderLabels({"Codigo", "Descripcion"});
    lista_->header()->setStretchLastSection(true);
    // The list and the calendar hold the keyboard, not this frame, so their keys have to be caught
    // here before they act on them.
    lista_->installEventFilter(this);
    calendario_ = new QCalendarWidget(paginas_);
    calendario_->setObjectName("Calendario");
    calendario_->installEventFilter(this);
    paginas_->addWidget(lista_);
    paginas_->addWidget(calendario_);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(1, 1, 1, 1);
    l->addWidget(paginas_);
    connect(lista_, &QTreeWidget::itemActivated, this, [this] { Elegir(); });
    connect(calendario_, &QCalendarWidget::activated, this, [this] { Elegir(); });
    hide();
}

// Codes are matched from their start and names anywhere: "ab" searches "ab%" and "%ab%". An empty
// text matches any non-null value and so shows the first rows. The bound values must follow the
// order of the question marks.
BuscadorCodigos::Consulta BuscadorCodigos::ConsultaDe(const QString& tag, const QString& texto) {
    const QString t = Tag(tag);
    const QString desde = texto.trimmed() + "%";
    const QString contiene = "%" + texto.trimmed() + "%";
    const QString limite = " LIMIT " + QString::number(kFilas);
    if (t == "V_TA_CPTE" || t == "VT_TA_CPTE")
        return {"SELECT CODIGO, DESCRIPCION FROM VT_TA_CPTE WHERE UPPER(CODIGO) LIKE UPPER(?) "
                "OR UPPER(DESCRIPCION) LIKE UPPER(?) ORDER BY CODIGO" + limite,
                {desde, contiene}};
    if (t == "MA_CUENTAS_CAJAYBANCO")
        return {"SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS WHERE CAJAYBANCO = 1 AND TITULO = 0 AND "
                "(CODIGO LIKE ? OR UPPER(CODIGOOPCIONAL) LIKE UPPER(?) OR UPPER(DESCRIPCION) LIKE UPPER(?)) ORDER BY CODIGO" + limite,
                {desde, desde, contiene}};
    if (t == "MA_CUENTAS")
        return {"SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS WHERE TITULO = 0 AND "
                "(CODIGO LIKE ? OR UPPER(CODIGOOPCIONAL) LIKE UPPER(?) OR UPPER(DESCRIPCION) LIKE UPPER(?)) ORDER BY CODIGO" + limite,
                {desde, desde, contiene}};
    if (t == "V_TA_VENDEDORES")
        return {"SELECT IDVENDEDOR, NOMBRE FROM V_TA_VENDEDORES WHERE TRIM(IDVENDEDOR) LIKE ? "
                "OR UPPER(NOMBRE) LIKE UPPER(?) ORDER BY IDVENDEDOR" + limite,
                {desde, contiene}};
    // The tag can be joined into the statement because it has just been compared with these two
    // names.
    if (t == "VT_CLIENTES" || t == "VT_PROVEEDORES")
        return {"SELECT CODIGO, RAZON_SOCIAL FROM " + t + " WHERE DADA_DE_BAJA = 0 AND (CODIGO LIKE ? "
                "OR UPPER(RAZON_SOCIAL) LIKE UPPER(?)) ORDER BY RAZON_SOCIAL" + limite,
                {desde, contiene}};
    if (t == "V_MA_ARTICULOS" || t == "VT_MA_ARTICULOS")
        return {"SELECT IDARTICULO, DESCRIPCION FROM V_MA_ARTICULOS WHERE SUSPENDIDO = 0 AND (TRIM(IDARTICULO) LIKE ? "
                "OR UPPER(DESCRIPCION) LIKE UPPER(?)) ORDER BY DESCRIPCION" + limite,
                {desde, contiene}};
    // The empty statement means an unknown tag; BusquedaDisponible and Busqueda both rely on it.
    return {};
}

bool BuscadorCodigos::BusquedaDisponible(const QString& tag) const {
    // The text has no bearing on whether a statement exists, so an empty one is enough to ask.
    return Tag(tag) == "FECHA" || !ConsultaDe(tag, QString()).sql.isEmpty();
}

void BuscadorCodigos::Busqueda() {
    if (Tag(Tabla) == "FECHA") {
        paginas_->setCurrentWidget(calendario_);
        // Same format as Elegir reports. An empty or partial date, such as "12/0", opens the
        // calendar on today.
        const QDate d = QDate::fromString(Buscar.trimmed(), "dd/MM/yyyy");
        calendario_->setSelectedDate(d.isValid() ? d : QDate::currentDate());
        return;
    }
    paginas_->setCurrentWidget(lista_);
    // Cleared before the query, so an unknown tag or a failed read leaves no rows of the previous
    // search to be picked.
    lista_->clear();
    const Consulta q = ConsultaDe(Tabla, Buscar);
    if (q.sql.isEmpty()) return;
    try {
        auto rs = gConexion().AbrirRecordset(q.sql, q.valores);
        QList<QTreeWidgetItem*> items;
        for (; !rs->Fin(); rs->Siguiente())
            items << new QTreeWidgetItem(QStringList{Utilidades::ValorNoNulo(rs->Valor(0)).trimmed(),
                                                     Utilidades::ValorNoNulo(rs->Valor(1)).trimmed()});
        lista_->addTopLevelItems(items);
        // With the first row current, Enter picks the first match without moving through the list.
        if (!items.isEmpty()) lista_->setCurrentItem(items.first());
    } catch (const std::exception&) {
        // A list that cannot be read stays empty; the field keeps what was typed.
    }
}

void BuscadorCodigos::Elegir() {
    QString codigo;
    if (paginas_->currentWidget() == calendario_) {
        codigo = calendario_->selectedDate().toString("dd/MM/yyyy");
    } else if (auto* item = lista_->currentItem()) {
        codigo = item->text(0);
    } else {
        // An empty list has no current row, and then nothing is emitted.
        return;
    }
    emit CodigoElegido(codigo);
}

bool BuscadorCodigos::eventFilter(QObject* o, QEvent* e) {
    if ((o == lista_ || o == calendario_) && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Elegir();
            // True stops the key here; otherwise the list would also handle it and could activate
            // the row a second time.
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            hide();
            return true;
        }
        // Typing in the open list goes on narrowing it.
        if (o == lista_ && k->key() == Qt::Key_Backspace) {
            // Shortens only the popup's text, not the field's. On an empty text it removes nothing
            // and the search is repeated.
            Buscar.chop(1);
            Busqueda();
            return true;
        }
        const QString t = k->text();
        // Arrows carry no text and Ctrl or Alt combinations are left out, so they keep their usual
        // effect on the list.
        if (o == lista_ && t.size() == 1 && t[0].isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            Buscar += t;
            Busqueda();
            return true;
        }
    }
    if ((o == lista_ || o == calendario_) && e->type() == QEvent::FocusOut) {
        QWidget* nuevo = QApplication::focusWidget();
        // Focus passing to a widget inside the popup, such as a part of the calendar, leaves it
        // open; going elsewhere closes it.
        if (!nuevo || !isAncestorOf(nuevo)) hide();
    }
    return QFrame::eventFilter(o, e);
}
