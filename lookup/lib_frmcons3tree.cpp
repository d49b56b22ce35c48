/*
 * Builds a tree of codes from a query and hands back the chosen code, or the list of ticked ones,
 * as a dialog result. Form_Load picks one of two builders by looking for the family table in sql;
 * both start with Iniciar, which makes the root, and add rows through Agregar. Three structures
 * are kept in step: the nodes in loading order, key to node, and node to key, where a key is "A"
 * plus the code. They hold bare pointers to items owned by the tree widget, so emptying the tree
 * means emptying them too. Typing searches the loaded nodes, and accepting turns keys back into
 * codes.
 */
#include "lib_frmcons3tree.h"

#include "conexiondatos.h"
#include "errores.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "sql_consulta.h"
#include "utilidades.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The root counts towards this limit, so a tree holds at most 32766 rows of data.
constexpr int kMaxNodos = 32767;

// Throws instead of returning, so the code after a call can rely on the condition just tested.
// Calls are made inside EjecutarPaso steps, whose outcome tells the loop or button whether to go
// on.
[[noreturn]] void Fallar(const QString& texto, const QString& rutina) {
    throw ErrorBaseDatos(ErrorApp{ErrorNativo::Otro, texto, rutina});
}
}

// The subquery gives each family its parent: the greatest code that sorts before it and is shorter
// once trimmed. With 01, 0101, 0102 and 02, the parent of 0102 is 01, because 0101 is as long as
// 0102; 01 has no parent and gets NULL. The outer ORDER BY matters: a parent sorts before its
// children, so its node exists by the time they look for it.
QString Lib_FrmCons3Tree::ConsultaFamilias() {
    return "SELECT IdFamilia, Descripcion, "
           "(SELECT a.IdFamilia FROM @Admin_V_TA_FAMILIAS a "
           "WHERE a.IdFamilia < b.IdFamilia AND LENGTH(TRIM(a.IdFamilia)) < LENGTH(TRIM(b.IdFamilia)) "
           "ORDER BY a.IdFamilia DESC LIMIT 1) AS relative "
           "FROM @Admin_V_TA_FAMILIAS b WHERE IdFamilia <> '' ORDER BY IdFamilia";
}

Lib_FrmCons3Tree::Lib_FrmCons3Tree(QWidget* parent) : QDialog(parent) {
    setObjectName("Lib_FrmCons3Tree");
    setWindowTitle("Consulta...");
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::WindowCloseButtonHint);
    resize(394, 317);
    CmbSearch = new QComboBox(this);
    CmbSearch->setObjectName("CmbSearch_0");
    CmbSearch->setEditable(true);
    CmbSearch->setInsertPolicy(QComboBox::NoInsert);
    CmbSearch->setToolTip("F5 realiza nueva busqueda");
    // Keys go to the line edit inside the combo, so the filter has to sit there and not on the
    // combo itself.
    CmbSearch->lineEdit()->installEventFilter(this);
    TreeV = new QTreeWidget(this);
    TreeV->setObjectName("TreeV");
    TreeV->setHeaderHidden(true);
    TreeV->setRootIsDecorated(true);
    CmdAceptar = new QPushButton("&Aceptar", this);
    CmdAceptar->setObjectName("CmdAceptar");
    CmdAceptar->setDefault(true);
    CmdCancelar = new QPushButton("&Cancelar", this);
    CmdCancelar->setObjectName("CmdCancelar");
    CmdNueva = new QPushButton("&Nueva Busqueda", this);
    CmdNueva->setObjectName("CmdNueva");
    // Enter is "&Aceptar" except on another button with the focus, which
    // Enter presses as Space does.
    CmdCancelar->setAutoDefault(true);
    CmdNueva->setAutoDefault(true);
    auto* botones = new QHBoxLayout;
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancelar);
    botones->addWidget(CmdNueva);
    auto* l = new QVBoxLayout(this);
    l->addWidget(CmbSearch);
    l->addWidget(TreeV, 1);
    l->addLayout(botones);
    connect(CmdAceptar, &QPushButton::clicked, this, &Lib_FrmCons3Tree::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &Lib_FrmCons3Tree::CmdCancelar_Click);
    connect(CmdNueva, &QPushButton::clicked, this, &Lib_FrmCons3Tree::CmdNueva_Click);
    connect(TreeV, &QTreeWidget::itemDoubleClicked, this, [this] { CmdAceptar_Click(); });
    connect(CmbSearch, &QComboBox::editTextChanged, this, &Lib_FrmCons3Tree::BusquedaLocal);
    connect(TreeV, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int col) {
        // Cascada changes check states, and each change emits itemChanged again; the flag stops
        // those from starting cascades of their own. CheckBoxes is read at each signal because the
        // opener sets it after construction.
        if (enCascada_ || col != 0 || !CheckBoxes) return;
        enCascada_ = true;
        Cascada(item, item->checkState(0), 1);
        enCascada_ = false;
    });
}

QString Lib_FrmCons3Tree::Clave(QTreeWidgetItem* item) const { return claves_.value(item); }

// nivel is the generation about to be set: 1 for the children of the ticked node, up to 6. The
// call with 7 returns at once, so deeper nodes keep their state.
void Lib_FrmCons3Tree::Cascada(QTreeWidgetItem* item, Qt::CheckState estado, int nivel) {
    if (nivel > 6) return;
    for (int i = 0; i < item->childCount(); ++i) {
        item->child(i)->setCheckState(0, estado);
        Cascada(item->child(i), estado, nivel + 1);
    }
}

// Valores becomes an empty list here, which differs from the unset value that cancelling leaves.
void Lib_FrmCons3Tree::Form_Load() {
    Valores = QStringList();
    TreeV->clear();
    if (sql.contains("v_ta_familias", Qt::CaseInsensitive))
        ArmarTreeVFamilias();
    else
        ArmarTreeVAutomatico();
}

void Lib_FrmCons3Tree::Iniciar() {
    TreeV->clear();
    // The clear above deleted the items, so the pointers in these three structures must go before
    // anything reads them.
    nodos_.clear();
    porClave_.clear();
    claves_.clear();
    auto* raiz = new QTreeWidgetItem(QStringList{"Consulta..."});
    if (CheckBoxes) raiz->setCheckState(0, Qt::Unchecked);
    TreeV->addTopLevelItem(raiz);
    raiz->setExpanded(true);
    nodos_ << raiz;
    // The root has the bare key "A", that is, an empty code. It is therefore a prefix of every
    // other key, and a row with an empty code is refused as a duplicate.
    porClave_.insert("A", raiz);
    claves_.insert(raiz, "A");
}

// Both checks come before the item is created, so a refused row leaves the tree and the three
// indexes untouched. Failure leaves by exception; a normal return is true.
bool Lib_FrmCons3Tree::Agregar(QTreeWidgetItem* padre, const QString& codigo, const QString& descripcion) {
    const QString clave = "A" + codigo;
    if (porClave_.contains(clave)) Fallar("La clave " + codigo + " ya existe en el arbol", "Arbol");
    if (nodos_.size() >= kMaxNodos) Fallar("El arbol no admite mas elementos", "Arbol");
    auto* item = new QTreeWidgetItem(QStringList{codigo + " - " + descripcion});
    enCascada_ = true;
    if (CheckBoxes) item->setCheckState(0, Qt::Unchecked);
    padre->addChild(item);
    enCascada_ = false;
    nodos_ << item;
    porClave_.insert(clave, item);
    claves_.insert(item, clave);
    return true;
}

void Lib_FrmCons3Tree::ArmarTreeVFamilias() {
    // The opener's query only selects this builder; its text is replaced by the fixed one, which
    // takes no parameters, hence the cleared valores.
    sql = ConsultaFamilias();
    valores.clear();
    Iniciar();
    std::unique_ptr<Recordset> rs;
    if (EjecutarPaso("ArmarTreeVFamilias", [&] { rs = gConexion().AbrirRecordset(sql); }) != Desenlace::Hecho || !rs)
        return;
    for (; !rs->Fin(); rs->Siguiente()) {
        const QVariant cod = rs->Valor(0);
        const QString relativo = Utilidades::ValorNoNulo(rs->Valor(2));
        const auto d = EjecutarPaso("ArmarTreeVFamilias", [&] {
            if (cod.isNull()) Fallar("Una familia no tiene codigo", "ArmarTreeVFamilias");
            // No parent code means the row hangs from the root. Otherwise the parent must already
            // be loaded, so when a family's own step failed, the families below it fail here too.
            QTreeWidgetItem* padre = relativo.isEmpty() ? nodos_.first() : Nodo("A" + relativo);
            if (!padre) Fallar("La familia " + relativo + " no esta en el arbol", "ArmarTreeVFamilias");
            Agregar(padre, cod.toString(), Utilidades::ValorNoNulo(rs->Valor(1)));
        });
        // Only Abandonado ends the load, keeping the nodes added so far; after another outcome the
        // loop goes on to the next row.
        if (d == Desenlace::Abandonado) return;
    }
}

// Rows nest only under rows read earlier, so the query's order shapes the tree: a short code that
// arrives after its longer ones does not adopt them.
void Lib_FrmCons3Tree::ArmarTreeVAutomatico() {
    Iniciar();
    if (sql.trimmed().isEmpty()) return;
    std::unique_ptr<Recordset> rs;
    if (EjecutarPaso("ArmarTreeVAutomatico", [&] { rs = gConexion().AbrirRecordset(sql, valores); }) != Desenlace::Hecho || !rs)
        return;
    for (; !rs->Fin(); rs->Siguiente()) {
        const QVariant cod = rs->Valor(0);
        const QString descripcion = rs->CantidadCampos() > 1 ? Utilidades::ValorNoNulo(rs->Valor(1)) : QString();
        const auto d = EjecutarPaso("ArmarTreeVAutomatico", [&] {
            if (cod.isNull()) Fallar("Un renglon no tiene codigo", "ArmarTreeVAutomatico");
            const QString clave = "A" + cod.toString();
            QTreeWidgetItem* padre = nodos_.first();
            int largo = 0;
            // Looks for the longest key that starts the new one. For code 112 with 1 and 11
            // loaded, "A" matches with length 1, then "A1" with 2, then "A11" with 3, which
            // becomes the parent. The scan covers all nodes for each row, so load time grows with
            // the square of the row count.
            for (QTreeWidgetItem* n : std::as_const(nodos_)) {
                const QString k = claves_.value(n);
                if (k.size() > largo && clave.startsWith(k, Qt::CaseInsensitive)) {
                    padre = n;
                    largo = k.size();
                }
            }
            // A repeated code finds its own node: the key is taken.
            Agregar(padre, cod.toString(), descripcion);
        });
        if (d == Desenlace::Abandonado) return;
    }
}

// Selects the first node, in loading order, whose code or description starts with the text. The
// label is split at its first hyphen: "01 - Bebidas" gives "01" and "Bebidas". The root has no
// hyphen and counts as description only; an empty text matches it and so selects it.
void Lib_FrmCons3Tree::BusquedaLocal(const QString& texto) {
    for (QTreeWidgetItem* n : std::as_const(nodos_)) {
        const QString t = n->text(0);
        const int guion = t.indexOf('-');
        const QString codigo = guion < 0 ? QString() : t.left(guion).trimmed();
        const QString descripcion = guion < 0 ? t.trimmed() : t.mid(guion + 1).trimmed();
        if (codigo.startsWith(texto, Qt::CaseInsensitive) || descripcion.startsWith(texto, Qt::CaseInsensitive)) {
            TreeV->setCurrentItem(n);
            TreeV->scrollToItem(n);
            return;
        }
    }
}

void Lib_FrmCons3Tree::BusquedaServidor() {
    // Works on copies, so sql and valores change together and only once the condition has been
    // added to both.
    QString nueva = sql;
    QVariantList nuevos = valores;
    SqlConsulta::AgregarCondicion(nueva, nuevos, "UPPER(Descripcion) LIKE UPPER(?)",
                                  {"%" + CmbSearch->currentText() + "%"});
    // Must follow the reading of the text above. Clearing it also fires BusquedaLocal, which still
    // finds the old nodes alive because the reload comes later.
    CmbSearch->setEditText(QString());
    sql = nueva;
    valores = nuevos;
    Form_Load();
}

void Lib_FrmCons3Tree::CmdNueva_Click() {
    if (sql.contains("v_ta_familias", Qt::CaseInsensitive)) ArmarTreeVFamilias();
    else ArmarTreeVAutomatico();
}

void Lib_FrmCons3Tree::CmdAceptar_Click() {
    const QString campo = CampoDevuelto.trimmed().toUpper();
    // Reads CampoDevuelto from the record with that code; false means no such record, and valor is
    // left as it was.
    auto buscar = [&](const QString& tabla, const QString& clave, const QString& codigo, QString* valor) {
        std::unique_ptr<Recordset> rs;
        if (!gConexion().BuscarRegistro(tabla, codigo, clave, &rs)) return false;
        *valor = Utilidades::ValorNoNulo(rs->Valor(CampoDevuelto.trimmed()));
        return true;
    };
    if (!CheckBoxes) {
        QString codigo;
        const auto d = EjecutarPaso("CmdAceptar_Click", [&] {
            QTreeWidgetItem* sel = TreeV->currentItem();
            if (!sel) Fallar("No hay un elemento seleccionado", "CmdAceptar_Click");
            // Drops the "A" of the key: "A0101" gives "0101", and the root gives an empty code.
            codigo = Clave(sel).mid(1);
        });
        if (d == Desenlace::Abandonado) return;
        QString valor;
        EjecutarPaso("CmdAceptar_Click", [&] {
            if (campo == "IDFAMILIA") {
                if (!buscar("@admin_V_TA_FAMILIAS", "IDFAMILIA", codigo, &valor)) valor.clear();
            } else if (campo == "IDPOSICION") {
                if (!buscar("MA_POSICIONES", "IDPOSICION", codigo, &valor)) valor.clear();
            } else if (campo == "CODIGO") {
                // Cost centres are tried first, and accounts only when no cost centre has the
                // code.
                if (!buscar("TA_CCOSTO", "CODIGO", codigo, &valor) && !buscar("MA_CUENTAS", "CODIGO", codigo, &valor))
                    valor.clear();
            } else {
                // With another field name ValorDevuelto keeps its earlier value, and the form
                // still closes as accepted.
                return;
            }
            ValorDevuelto = valor;
        });
        hide();
        done(QDialog::Accepted);
        return;
    }
    if (!Valores) Valores = QStringList();
    // Codes come back in loading order, whatever order they were ticked in. Families and CODIGO
    // return the key's code without a query; positions are looked up one by one, and those not
    // found are left out.
    for (QTreeWidgetItem* n : std::as_const(nodos_)) {
        if (n->checkState(0) != Qt::Checked) continue;
        const QString codigo = Clave(n).mid(1);
        if (campo == "IDFAMILIA" || campo == "CODIGO") {
            *Valores << codigo.trimmed();
        } else if (campo == "IDPOSICION") {
            QString valor;
            EjecutarPaso("CmdAceptar_Click", [&] {
                if (buscar("MA_POSICIONES", "IDPOSICION", codigo, &valor)) *Valores << valor;
            });
        }
    }
    hide();
    done(QDialog::Accepted);
}

void Lib_FrmCons3Tree::CmdCancelar_Click() {
    ValorDevuelto = QString();
    // Unset, not empty: an acceptance with nothing ticked returns an empty list, so the caller can
    // tell the two apart.
    Valores.reset();
    CmpsDevueltos.reset();
    hide();
    done(QDialog::Rejected);
}

// Escape reaches the dialog as reject, so it clears the results just as the button does.
void Lib_FrmCons3Tree::reject() { CmdCancelar_Click(); }

void Lib_FrmCons3Tree::closeEvent(QCloseEvent* e) {
    TreeV->clear();
    nodos_.clear();
    porClave_.clear();
    claves_.clear();
    ValorDevuelto = QString();
    e->accept();
    QDialog::done(QDialog::Rejected);
}

bool Lib_FrmCons3Tree::eventFilter(QObject* o, QEvent* e) {
    if (o == CmbSearch->lineEdit() && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
        case Qt::Key_F5:
            BusquedaServidor();
            return true;
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown:
            // The key is consumed, so this first press only moves the focus; the next one moves
            // within the tree.
            TreeV->setFocus();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(o, e);
}
