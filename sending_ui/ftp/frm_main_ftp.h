#pragma once
// frmMainFTP: the FTP browser on ClienteFtp. The last server and user that
// connected are kept in the per-user settings (QvFTPCliente / Settings);
// the password is never stored. The connection mode shown is the one in
// force (passive at load). While a transfer runs every command is disabled.

#include "cliente_ftp.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

class FrmMainFtp : public QDialog {
    Q_OBJECT
public:
    explicit FrmMainFtp(QWidget* padre = nullptr);
    ~FrmMainFtp() override;

    ClienteFtp mFTP;
    int puerto = 21;

    QLineEdit *txtServer, *txtUser, *txtPassword, *TxtDir, *TxtProxy, *TxtProxyPass;
    QRadioButton *optBin, *optAscii, *optActive, *optPassive;
    QPushButton *cmdConnect, *cmdDisconnect, *cmdDownload, *cmdDelete, *cmdRefresh, *cmdUpload, *cmdRename, *cmdCreateDir;
    QTreeWidget* lv;
    QProgressBar* pb;

    void cmdConnect_Click();
    void cmdDisconnect_Click();
    void ListarDirectorio();
    void lv_DblClick();
    void TxtDir_Enter();
    void cmdDownload_Click();
    void cmdUpload_Click();
    void cmdRename_Click();
    void cmdDelete_Click();
    void cmdCreateDir_Click();

    // The attribute text of a file row (27 characters).
    static QString Atributos(const EntradaFtp& e);
    // Whether the commands are enabled (false during a transfer).
    bool ComandosHabilitados() const;
    // Called during a transfer (tests look at the form there).
    std::function<void()> durantetransferencia;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Habilitar(bool si);
    const EntradaFtp* Seleccionada(bool* esPadre) const;
};
