#include "frm_control_diferencias.h"

#include "acciones_pagina.h"
#include "apertura_desglose.h"
#include "dialogos.h"
#include "registro_errores.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace desglose {

namespace {

struct Boton_ {
    const char* clave;
    const char* texto;
};
constexpr Boton_ kBotones[] = {
    {"BUSCAR_TEXTO", "Buscar Texto"}, {"VISTA_PRELIMINAR", "Vista Preliminar"},
    {"IMPRIMIR", "Imprimir"},         {"IMPR_CFG", "Configurar Impresora"},
    {"MAIL", "Enviar Via Mail"},      {"CONSULTAR", "Consultar"},
    {"SALIR", "Salir"},
};

} // namespace

FrmControlDiferencias::FrmControlDiferencias(ConexionDatos& c, Tipo tipo, QWidget* padre)
    : QDialog(padre), c_(c), tipo_(tipo), impresora_(QPrinter::HighResolution) {
    setObjectName(Datos(tipo).formulario);
    setWindowTitle(Datos(tipo).tituloInicial);
    resize(tipo == Tipo::Recibo ? QSize(586, 444) : QSize(593, 450));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName("Toolbar1");
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const Boton_& b : kBotones) {
        QAction* a = Toolbar1->addAction(b.texto);
        a->setObjectName(b.clave);
        a->setToolTip(b.texto);
        connect(a, &QAction::triggered, this, [this, clave = QString(b.clave)] { Boton(clave); });
    }
    v->addWidget(Toolbar1);

    BarraBuscar = new QWidget(this);
    BarraBuscar->setObjectName("BarraBuscar");
    auto* h = new QHBoxLayout(BarraBuscar);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel("Buscar:", BarraBuscar));
    TxtBuscar = new QLineEdit(BarraBuscar);
    TxtBuscar->setObjectName("TxtBuscar");
    h->addWidget(TxtBuscar, 1);
    auto* siguiente = new QPushButton("Siguiente", BarraBuscar);
    auto* anterior = new QPushButton("Anterior", BarraBuscar);
    auto* cerrar = new QPushButton("Cerrar", BarraBuscar);
    for (QPushButton* b : {siguiente, anterior, cerrar}) {
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    connect(TxtBuscar, &QLineEdit::returnPressed, this, [this] { Buscar(TxtBuscar->text()); });
    connect(siguiente, &QPushButton::clicked, this, [this] { Buscar(TxtBuscar->text()); });
    connect(anterior, &QPushButton::clicked, this, [this] { Buscar(TxtBuscar->text(), true); });
    connect(cerrar, &QPushButton::clicked, BarraBuscar, &QWidget::hide);
    BarraBuscar->hide();
    v->addWidget(BarraBuscar);

    wbExplorer = new QTextBrowser(this);
    wbExplorer->setObjectName("wbExplorer");
    wbExplorer->setOpenLinks(false);
    wbExplorer->setOpenExternalLinks(false);
    connect(wbExplorer, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { AbrirEnlace(visor::DireccionEnlace(*wbExplorer, url)); });
    v->addWidget(wbExplorer, 1);

    elegirImpresora = [this](QPrinter& p) {
        QPrintDialog d(&p, this);
        return d.exec() == QDialog::Accepted;
    };
    mostrarVistaPrevia = [](QPrintPreviewDialog& d) { d.exec(); };
    mostrarConfiguracion = [](QPageSetupDialog& d) { d.exec(); };
}

FrmControlDiferencias::~FrmControlDiferencias() = default;

void FrmControlDiferencias::Form_Load() {
    visor::AbrirVentanaPagina(*this, *Toolbar1);
    RepetirInicio();
}

void FrmControlDiferencias::Mostrar(const QString& iTc, const QString& iSucursal, const QString& iNumero,
                                    const QString& iLetra, bool esVenta, const QString& cuenta) {
    setWindowTitle(TituloMostrar(tipo_, iTc, iSucursal, iNumero, iLetra));
    ArgsPagina a{iTc, iSucursal, iNumero, iLetra, esVenta, cuenta, hoy.isValid() ? hoy : QDate::currentDate()};
    try {
        const PaginaDesglose r = EscribirPaginaDesglose(c_, tipo_, a, carpeta);
        ruta_ = r.ruta;
        escrita_ = r.escrita;
        if (escrita_) {
            Navegar(ruta_);
            return;
        }
    } catch (const std::exception& e) {
        AnotarError(ErrorDeExcepcion(e), 0, "Mostrar");
    }
    wbExplorer->setPlainText(QString::fromUtf8("No se pudo escribir la página de ") + iTc + " " + iSucursal + iNumero +
                             iLetra + ".");
}

void FrmControlDiferencias::Navegar(const QString& ruta) { visor::MostrarPagina(*wbExplorer, ruta); }

void FrmControlDiferencias::AbrirEnlace(const QString& direccion) {
    // Opening a viewer never ends the program: a failure is noted and the
    // page stays.
    try {
        AperturaPrograma().Abrir(InterpretarEnlace(direccion, Datos(tipo_).visor), this);
    } catch (const std::exception& e) {
        AnotarError(ErrorDeExcepcion(e), 0, "wbExplorer_BeforeNavigate2");
    }
}

void FrmControlDiferencias::Boton(const QString& clave) {
    const QString k = clave.toUpper();
    if (k == "IMPRIMIR") Imprimir();
    else if (k == "BUSCAR_TEXTO") {
        BarraBuscar->show();
        TxtBuscar->setFocus();
        TxtBuscar->selectAll();
    } else if (k == "VISTA_PRELIMINAR") VistaPreliminar();
    else if (k == "IMPR_CFG") ConfigurarImpresora();
    else if (k == "SALIR") close();
    // "MAIL", "CONSULTAR" and any other key: nothing.
}

bool FrmControlDiferencias::Buscar(const QString& texto, bool haciaAtras) {
    return visor::BuscarEnPagina(*wbExplorer, texto, haciaAtras);
}

void FrmControlDiferencias::Imprimir() { visor::ImprimirPagina(*wbExplorer, impresora_, elegirImpresora); }

void FrmControlDiferencias::VistaPreliminar() { visor::VistaPreliminarPagina(this, *wbExplorer, impresora_, mostrarVistaPrevia); }

void FrmControlDiferencias::ConfigurarImpresora() { visor::ConfigurarImpresoraPagina(this, impresora_, mostrarConfiguracion); }

void FrmControlDiferencias::Form_Unload() {
    hide();
    emit Descargado();
}

void FrmControlDiferencias::keyPressEvent(QKeyEvent* e) {
    if (visor::EsCtrlBreak(e)) {
        Form_Unload();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        e->accept(); // Escape leaves the viewer open
        return;
    }
    QDialog::keyPressEvent(e);
}

void FrmControlDiferencias::hideEvent(QHideEvent* e) {
    if (!e->spontaneous()) visor::GuardarVentanaPagina(*this);
    QDialog::hideEvent(e);
}

void FrmControlDiferencias::closeEvent(QCloseEvent* e) {
    QDialog::closeEvent(e);
    if (e->isAccepted()) emit Descargado();
}

} // namespace desglose
