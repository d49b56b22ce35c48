#pragma once
// The tree look-up form: codes shown as a hierarchy. Article families hang
// under the longest shorter code before them (computed by the query); any
// other query (code, description) nests each row under the earlier row
// whose code is the longest prefix of its own. Ticking a node ticks six
// generations below it.

#include <QDialog>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <optional>

class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class Lib_FrmCons3Tree : public QDialog {
    Q_OBJECT
public:
    explicit Lib_FrmCons3Tree(QWidget* parent = nullptr);

    QString sql;
    QVariantList valores;
    QString CampoDevuelto;        // "IDFAMILIA", "IDPOSICION" or "CODIGO"
    bool CheckBoxes = false;
    QVariant ValorDevuelto;
    std::optional<QStringList> Valores;
    std::optional<QStringList> CmpsDevueltos;

    void Form_Load();
    void ArmarTreeVFamilias();
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdNueva_Click();
    void BusquedaServidor();      // F5
    void BusquedaLocal(const QString& texto);

    // Node order (root first) and keys ("A" + code).
    QList<QTreeWidgetItem*> Nodos() const { return nodos_; }
    QString Clave(QTreeWidgetItem* item) const;
    QTreeWidgetItem* Nodo(const QString& clave) const { return porClave_.value(clave, nullptr); }

    QComboBox* CmbSearch = nullptr;
    QTreeWidget* TreeV = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QPushButton* CmdNueva = nullptr;

    static QString ConsultaFamilias();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void ArmarTreeVAutomatico();
    void Iniciar();
    bool Agregar(QTreeWidgetItem* padre, const QString& codigo, const QString& descripcion);
    void Cascada(QTreeWidgetItem* item, Qt::CheckState estado, int nivel);

    QList<QTreeWidgetItem*> nodos_;
    QHash<QString, QTreeWidgetItem*> porClave_;
    QHash<QTreeWidgetItem*, QString> claves_;
    bool enCascada_ = false;
};
