/*
 * Builds the page window and routes its input. Toolbar buttons and Ctrl+F go through Boton, which
 * picks the action by key; clicked links go through AbrirEnlace to the viewer's own Despachar.
 * Printing, preview and set-up share one printer object, and the dialogs they show sit behind
 * replaceable functions. A viewer hands its page over with MostrarEscrita, which shows it or a
 * notice in its place.
 */
#include "ventana_pagina.h"

#include "acciones_pagina.h"
#include "imagenes_barra.h"
#include "registro_errores.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace visor {

namespace {

struct Boton_ {
    const char* clave;
    const char* texto;
    const char* imagen;
};
// The order here is the order on the toolbar. Each key must be spelled in capitals as Boton
// compares it, and each image must be a key of ImageList2, since an unknown one gives an empty
// icon.
constexpr Boton_ kBotones[] = {
    {"BUSCAR_TEXTO", "Buscar Texto", "IMG1"}, {"VISTA_PRELIMINAR", "Vista Preliminar", "IMG2"},
    {"IMPRIMIR", "Imprimir", "IMG3"},         {"IMPR_CFG", "Configurar Impresora", "IMG4"},
    {"MAIL", "Enviar Via Mail", "IMG7"},      {"CONSULTAR", "Consultar", "IMG5"},
    {"SALIR", "Salir", "IMG6"},
};

} // namespace

// The child widgets and the shortcut get this window, or a widget inside it, as parent, so Qt
// deletes them with it.
VentanaPagina::VentanaPagina(const QString& nombre, const QString& titulo, const QSize& tam, QWidget* padre)
    : QDialog(padre), impresora_(QPrinter::HighResolution) {
    setObjectName(nombre);
    setWindowTitle(titulo);
    resize(tam);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName("Toolbar1");
    // Each button shows its picture; its text is the tool-tip.
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    Toolbar1->setIconSize(QSize(24, 24));
    for (const Boton_& b : kBotones) {
        QAction* a = Toolbar1->addAction(ImageList2().value(b.imagen), b.texto);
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
        // QDialog presses an auto-default button on Enter. With it left on, Enter in the text box
        // would search through returnPressed and then press a button as well.
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    connect(TxtBuscar, &QLineEdit::returnPressed, this, [this] { Buscar(TxtBuscar->text()); });
    connect(siguiente, &QPushButton::clicked, this, [this] { Buscar(TxtBuscar->text()); });
    connect(anterior, &QPushButton::clicked, this, [this] { Buscar(TxtBuscar->text(), true); });
    connect(cerrar, &QPushButton::clicked, BarraBuscar, &QWidget::hide);
    BarraBuscar->hide();
    v->addWidget(BarraBuscar);
    // Ctrl+F is the page's find key, as "Buscar Texto" is its button.
    auto* ctrlF = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    // Window context lets Ctrl+F work whichever widget of this window has the focus, the page
    // included.
    ctrlF->setContext(Qt::WindowShortcut);
    connect(ctrlF, &QShortcut::activated, this, [this] { Boton("BUSCAR_TEXTO"); });

    wbExplorer = new QTextBrowser(this);
    wbExplorer->setObjectName("wbExplorer");
    // The browser must not follow links by itself, or it would replace the page; it still emits
    // anchorClicked, which leads to AbrirEnlace.
    wbExplorer->setOpenLinks(false);
    wbExplorer->setOpenExternalLinks(false);
    connect(wbExplorer, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { AbrirEnlace(DireccionEnlace(*wbExplorer, url)); });
    v->addWidget(wbExplorer, 1);

    // These defaults open real modal dialogs and block until closed. They are read again at each
    // use, so replacing one after construction takes effect on the next print, preview or set-up.
    elegirImpresora = [this](QPrinter& p) {
        QPrintDialog d(&p, this);
        return d.exec() == QDialog::Accepted;
    };
    mostrarVistaPrevia = [](QPrintPreviewDialog& d) { d.exec(); };
    mostrarConfiguracion = [](QPageSetupDialog& d) { d.exec(); };
}

VentanaPagina::~VentanaPagina() = default;

void VentanaPagina::AbrirVentana() { AbrirVentanaPagina(*this, *Toolbar1); }

QDate VentanaPagina::FechaPagina() const { return hoy.isValid() ? hoy : QDate::currentDate(); }

// The path is kept even when the page was not written, so check PaginaEscrita() before using
// RutaPagina().
void VentanaPagina::MostrarEscrita(const QString& ruta, bool escrita, const QString& deQue) {
    ruta_ = ruta;
    escrita_ = escrita;
    if (escrita_) MostrarPagina(*wbExplorer, ruta_);
    else AvisoNoEscrita(deQue);
}

void VentanaPagina::AvisoNoEscrita(const QString& deQue) {
    wbExplorer->setPlainText(QString::fromUtf8("No se pudo escribir la página ") + deQue + ".");
}

// This runs from a signal, and Qt does not support exceptions passing through its signal delivery,
// so a failure of Despachar is caught and noted here.
void VentanaPagina::AbrirEnlace(const QString& direccion) {
    try {
        Despachar(direccion);
    } catch (const std::exception& e) {
        AnotarError(ErrorDeExcepcion(e), 0, "wbExplorer_BeforeNavigate2");
    }
}

// Keys match in any case: "mail" works as "MAIL" does.
void VentanaPagina::Boton(const QString& clave) {
    const QString k = clave.toUpper();
    if (k == "IMPRIMIR") Imprimir();
    else if (k == "BUSCAR_TEXTO") {
        BarraBuscar->show();
        TxtBuscar->setFocus();
        // The previous text is selected so that typing replaces it, while Enter repeats the same
        // search.
        TxtBuscar->selectAll();
    } else if (k == "VISTA_PRELIMINAR") VistaPreliminar();
    else if (k == "IMPR_CFG") ConfigurarImpresora();
    else if (k == "MAIL") Mail();
    else if (k == "SALIR") close();
    // "CONSULTAR" and any other key: nothing.
}

bool VentanaPagina::Buscar(const QString& texto, bool haciaAtras) { return BuscarEnPagina(*wbExplorer, texto, haciaAtras); }

// Print, preview and set-up all receive the same impresora_, so settings left on it by one are
// there for the next while the window lives.
void VentanaPagina::Imprimir() { ImprimirPagina(*wbExplorer, impresora_, elegirImpresora); }

void VentanaPagina::VistaPreliminar() { VistaPreliminarPagina(this, *wbExplorer, impresora_, mostrarVistaPrevia); }

void VentanaPagina::ConfigurarImpresora() { ConfigurarImpresoraPagina(this, impresora_, mostrarConfiguracion); }

// Ctrl+Break is tested first and goes to the virtual CtrlBreak, so a viewer can unload in its own
// way. Escape has to stop here because QDialog::keyPressEvent would reject the dialog and so hide
// it. Other keys keep the dialog's usual handling.
void VentanaPagina::keyPressEvent(QKeyEvent* e) {
    if (EsCtrlBreak(e)) {
        CtrlBreak();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        e->accept(); // Escape leaves the viewer open
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace visor
