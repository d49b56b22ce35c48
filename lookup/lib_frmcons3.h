#pragma once
// The list look-up form "Consulta...": one query listed with one search box
// per column. Typing searches the loaded rows, F5 narrows the query on the
// server (the typed text is always bound), a column click sorts, and the
// choice comes back in ValorDevuelto / Valores. The look-up service fills
// the public members, calls Form_Load and shows the form modally.

#include "conexiondatos.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class ModeloConsulta;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QWidget;
class Recordset;

class Lib_FrmCons3 : public QDialog {
    Q_OBJECT
public:
    explicit Lib_FrmCons3(QWidget* parent = nullptr);
    ~Lib_FrmCons3() override;

    // Set by the opener before Form_Load.
    QVariant StkNivel1, StkNivel2, StkNivel3, StkNivel4;
    QString MuestraStock;
    QString sql;
    QVariantList valores;          // bound values of sql
    QString CampoDevuelto;
    std::optional<QStringList> CmpsDevueltos;
    bool CheckBoxes = false;
    QString gConnString;           // kept for the callers; unused here
    QString FiltroInicial;
    QString CampoBusqueda;         // unused here
    bool OrdenarPorLwv = true;
    bool UsaCantidades = false;
    QString ValoresDefault;
    bool CfgUsaConsultaLIKE = false;
    bool GrabarCfg = false;
    bool UsarUDBC = false;

    // Results.
    QVariant ValorDevuelto;
    std::optional<QStringList> Valores;
    std::optional<QStringList> Cantidades;

    // Back to the state of a newly built form (inputs, results, list, sort,
    // search boxes), keeping its widgets: the look-up service reuses one.
    void Reiniciar();

    // Loads (or reloads) the query into the list.
    void Form_Load();
    void CalcularAncho();
    void Encolumnar(Recordset& rs);
    void Leer(Recordset& rs);

    void OrdenarPorFecha(const QString& Cual);
    // 1-based row (current order) whose column Clave starts with QueValor; 0 none.
    int Busqueda(int Clave, const QString& QueValor) const;
    // 1-based column whose header is Columna (trimmed, any case); 0 none.
    int IndiceColumna(const QString& Columna) const;

    // Commands.
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdNueva_Click();
    void CmdNuevo_Click();
    void cmdTodos_Click();
    void BusquedaServidor(int k);  // F5 in search box k
    void NotaFaltante();           // F12 on an article list
    void ClickColumna(int columna);
    // What unloading the form does: widths saved when GrabarCfg (a save
    // that fails is told, with why), list emptied.
    void Form_Unload();

    // Controls, named as the family names them.
    QPushButton* CmdNuevo = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* CmdTodos = nullptr;
    QWidget* picFields = nullptr;
    QList<QLineEdit*> CmbSearch;     // one search box per column
    QTreeView* ListView1 = nullptr;
    ModeloConsulta* Modelo() const { return modelo_; }
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QPushButton* CmdNueva = nullptr;

    QString TablaConsulta() const { return tablaConsulta_; }
    QString SqlInicial() const { return sqlInicial_; }
    QString SqlBase() const { return sqlBase_; }
    bool EsArticulos() const { return esArticulos_; }
    // Stock level (1..4) of a row's reorder point and stock.
    static int NivelStock(const QString& puntoPedido, const QString& stock);
    // Table named after the first FROM, as the widths and "N&uevo" key it.
    static QString TablaDeConsulta(const QString& sql);

    // Rows in the list's current order (0-based).
    int CantidadFilas() const;
    // Text of row (0-based) at 1-based column; "" outside.
    QString TextoCelda(int fila, int columna) const;
    bool Marcada(int fila) const;
    void Marcar(int fila, bool marcada);
    int FilaActual() const;          // -1 when none
    void SeleccionarFila(int fila);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void reject() override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void ReubicarBusquedas();
    QLineEdit* CrearBusqueda(int indice);
    void BusquedaLocal(int k);
    void LeerAnchos();
    bool GrabarAnchos(QString* causa = nullptr);
    bool TeclaLista(QKeyEvent* e);
    void CambiarCantidad(int fila, int delta, bool preguntar);
    int ColumnaCantidad() const;
    ConexionDatos& Conexion();

    QString sqlInicial_;
    QVariantList valoresIniciales_;
    QString sqlBase_;
    QVariantList valoresBase_;
    QString tablaConsulta_;
    bool esArticulos_ = false;
    int indiceBusqueda_ = 0;
    bool ordenDescendente_ = false; // the list's own order; flipped by each column click
    int columnaOrden_ = 0;
    bool listaOrdenada_ = false;
    QList<InfoColumna> campos_;
    bool descargado_ = false;
    ModeloConsulta* modelo_ = nullptr;
    QHBoxLayout* botonera_ = nullptr;
};

// The list form of one opening of the look-up service. Building the form's
// widgets costs about what reading its list does, so the session keeps one
// form and each opening takes it reset; an opening while it is in use (a
// look-up from inside another) gets a form of its own. The kept form is
// deleted with the application object.
class AperturaConsulta {
public:
    AperturaConsulta();
    ~AperturaConsulta();
    AperturaConsulta(const AperturaConsulta&) = delete;
    AperturaConsulta& operator=(const AperturaConsulta&) = delete;
    Lib_FrmCons3& operator*() const { return *f_; }
    Lib_FrmCons3* operator->() const { return f_; }
    bool Compartido() const { return propio_ == nullptr; }

private:
    std::unique_ptr<Lib_FrmCons3> propio_;
    Lib_FrmCons3* f_ = nullptr;
};

// The second connection object the list form can be told to use.
ConexionDatos& gConexionConsulta();
