#pragma once
// "Control de Acceso": the modal connection dialog start-up shows when the
// user check fails. The operator types user, password, database and server
// (or picks a registered connection) and presses Conectar; the dialog hands
// the typed values back and does not check them itself. It also registers a
// connection in "BASES.TXT" after testing it, and creates a desktop launcher.

#include "bases_registradas.h"
#include "inicio.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QGroupBox;

class frmAcceso : public QDialog {
    Q_OBJECT
public:
    explicit frmAcceso(QWidget* padre = nullptr);

    bool aceptar = false;

    QLineEdit* TxtUserId = nullptr;
    QLineEdit* TxtUserPassword = nullptr;
    QLineEdit* TxtDbName = nullptr;
    QLineEdit* TxtServidor = nullptr;
    QComboBox* CboPlataformaDB = nullptr;
    QLineEdit* TxtPuerto = nullptr;
    QListWidget* lstBases = nullptr;
    QPushButton* CmdRegistrar = nullptr;
    QPushButton* CmdLineaComando = nullptr;
    QPushButton* bcAceptar = nullptr;
    QPushButton* bcCancelar = nullptr;
    QGroupBox* framAcceso = nullptr;
    QLabel* LblSitio = nullptr;

    // Registers the typed connection when the file does not exist yet.
    void RegistrarBases();
    // Runs a command line (no shell; its window minimised where the
    // platform has one) and waits for its end, keeping the windows
    // answering. False with "Error al ejecutar el comando" in *errDevuelto
    // when it cannot be started.
    static bool EjecutarCmdRegDB(const QString& archivo, QString* errDevuelto = nullptr);
    void llenarlist();
    void AsignarDatosBase();
    void MensajeInicial(QLineEdit* caja);
    // The server as the connection layer takes it: host, and ":port" when
    // a port other than PostgreSQL's own is typed.
    QString ServidorElegido() const;
    // Puts a session server ("host:port") into the server and port boxes.
    void PonerServidor(const QString& servidor);

public slots:
    void Conectar();
    void Registrar();
    void CrearAccesoDirecto();
    void reject() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QString puertoRecordado_;
    QList<BaseRegistrada> bases_; // as read by llenarlist
};

// The dialog as start-up uses it: filled, shown modally, read back.
class DialogoAccesoQt : public DialogoAcceso {
public:
    bool Mostrar(DatosAcceso& datos) override;

private:
    frmAcceso* Formulario();
    frmAcceso* formulario_ = nullptr;
};
