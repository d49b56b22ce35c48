#include "frm_cons_cpte_vtas_detalle.h"

#include "acciones_pagina.h"
#include "dialogos.h"
#include "enlaces.h"
#include "frm_control_reparto.h"
#include "inicio.h"
#include "pagina_html.h"
#include "registro_errores.h"
#include "sesion.h"
#include "visor.h"

#include <QAction>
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

namespace visor {

namespace {

std::shared_ptr<EnvioPagina>& Envio() {
    static std::shared_ptr<EnvioPagina> e;
    return e;
}

struct InicioRepetido {
    std::function<bool()> inicio;
    std::shared_ptr<ServicioDialogos> dialogos;
};
InicioRepetido& Inicio() {
    static InicioRepetido i;
    return i;
}

// Forwards every box to the program's service, but records an end of the
// program instead of ending it.
class SinTerminar : public ServicioDialogos {
public:
    explicit SinTerminar(std::shared_ptr<ServicioDialogos> base) : base_(std::move(base)) {}
    int Mensaje(const QString& t, int e, const QString& ti) override { return base_->Mensaje(t, e, ti); }
    QString Entrada(const QString& t, const QString& ti, const QString& i, bool* ok) override {
        return base_->Entrada(t, ti, i, ok);
    }
    QString ElegirArchivo(const QString& t, const QString& c, const QString& f, bool g) override {
        return base_->ElegirArchivo(t, c, f, g);
    }
    void TerminarPrograma(int) override { pidioFin = true; }
    bool pidioFin = false;

private:
    std::shared_ptr<ServicioDialogos> base_;
};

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

void InstalarEnvioPagina(std::shared_ptr<EnvioPagina> envio) { Envio() = std::move(envio); }

void FijarInicioRepetido(std::function<bool()> inicio, std::shared_ptr<ServicioDialogos> dialogos) {
    Inicio() = InicioRepetido{std::move(inicio), std::move(dialogos)};
}

FrmConsCpteVtasDetalle::FrmConsCpteVtasDetalle(ConexionDatos& c, QWidget* padre)
    : QDialog(padre), c_(c), impresora_(QPrinter::HighResolution) {
    setObjectName("FrmConsCpteVtasDetalle");
    setWindowTitle("Detalle del Comprobante");
    resize(640, 450);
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
    siguiente->setAutoDefault(false);
    auto* anterior = new QPushButton("Anterior", BarraBuscar);
    anterior->setAutoDefault(false);
    auto* cerrar = new QPushButton("Cerrar", BarraBuscar);
    cerrar->setAutoDefault(false);
    h->addWidget(siguiente);
    h->addWidget(anterior);
    h->addWidget(cerrar);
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
    connect(wbExplorer, &QTextBrowser::anchorClicked, this, &FrmConsCpteVtasDetalle::AbrirEnlace);
    v->addWidget(wbExplorer, 1);

    elegirImpresora = [this](QPrinter& p) {
        QPrintDialog d(&p, this);
        return d.exec() == QDialog::Accepted;
    };
    mostrarVistaPrevia = [](QPrintPreviewDialog& d) { d.exec(); };
    mostrarConfiguracion = [](QPageSetupDialog& d) { d.exec(); };
}

FrmConsCpteVtasDetalle::~FrmConsCpteVtasDetalle() = default;

bool CorrerInicioRepetido(const std::function<bool()>& inicio, const std::shared_ptr<ServicioDialogos>& dialogos) {
    bool ok = false;
    auto correr = [&] {
        try {
            ok = inicio();
        } catch (const std::exception& e) {
            AnotarError(ErrorDeExcepcion(e), 0, "IniciaAplicacion");
        }
    };
    if (!dialogos) {
        correr();
        return ok;
    }
    auto guarda = std::make_shared<SinTerminar>(dialogos);
    InstalarDialogos(guarda);
    correr();
    InstalarDialogos(dialogos);
    return ok && !guarda->pidioFin;
}

void FrmConsCpteVtasDetalle::Form_Load() {
    AbrirVentanaPagina(*this, *Toolbar1);
    InicioRepetido& i = Inicio();
    if (!i.inicio) return;
    if (!CorrerInicioRepetido(i.inicio, i.dialogos))
        MsgBox(QString::fromUtf8("No se pudo repetir el inicio de la sesión; el detalle del comprobante se abre igual."),
               Estilo::Exclamacion, "Aviso al operador");
}

void FrmConsCpteVtasDetalle::Mostrar(const QString& iTc, const QString& iSucursal, const QString& iNumero,
                                     const QString& iLetra, bool EsVenta) {
    setWindowTitle(TituloVisor(iTc, iSucursal, iNumero, iLetra));
    ParametrosPagina p{iTc, iSucursal, iNumero, iLetra, EsVenta, hoy.isValid() ? hoy : QDate::currentDate()};
    pagina_ = p;
    const visor::PaginaEscrita r = EscribirPaginaComprobante(c_, p, EsSPNL, carpeta);
    ruta_ = r.ruta;
    escrita_ = r.escrita;
    if (escrita_) {
        Navegar(ruta_);
    } else {
        wbExplorer->setPlainText("No se pudo escribir la página del comprobante " + iTc + " " + iSucursal + iNumero +
                                 iLetra + ".");
    }
}

void FrmConsCpteVtasDetalle::Navegar(const QString& ruta) { visor::MostrarPagina(*wbExplorer, ruta); }

void FrmConsCpteVtasDetalle::AbrirEnlace(const QUrl& url) {
    try {
        DespacharEnlace(DireccionEnlace(*wbExplorer, url), AperturaInstalada().get());
    } catch (const std::exception& e) {
        AnotarError(ErrorDeExcepcion(e), 0, "wbExplorer_BeforeNavigate2");
    }
}

void FrmConsCpteVtasDetalle::Boton(const QString& clave) {
    const QString k = clave.toUpper();
    if (k == "IMPRIMIR") Imprimir();
    else if (k == "BUSCAR_TEXTO") {
        BarraBuscar->show();
        TxtBuscar->setFocus();
        TxtBuscar->selectAll();
    } else if (k == "VISTA_PRELIMINAR") VistaPreliminar();
    else if (k == "IMPR_CFG") ConfigurarImpresora();
    else if (k == "MAIL") Mail();
    else if (k == "SALIR") close();
}

bool FrmConsCpteVtasDetalle::Buscar(const QString& texto, bool haciaAtras) {
    return visor::BuscarEnPagina(*wbExplorer, texto, haciaAtras);
}

void FrmConsCpteVtasDetalle::Imprimir() { visor::ImprimirPagina(*wbExplorer, impresora_, elegirImpresora); }

void FrmConsCpteVtasDetalle::VistaPreliminar() { visor::VistaPreliminarPagina(this, *wbExplorer, impresora_, mostrarVistaPrevia); }

void FrmConsCpteVtasDetalle::ConfigurarImpresora() { visor::ConfigurarImpresoraPagina(this, impresora_, mostrarConfiguracion); }

void FrmConsCpteVtasDetalle::Mail() {
    try {
        if (auto e = Envio()) {
            // The voucher's customer gets the page: the send form proposes
            // its addresses and a subject from the voucher.
            const ClaveComprobante k = ClaveCanonica(pagina_.tc, pagina_.sucursal, pagina_.numero, pagina_.letra);
            QString cuenta;
            EjecutarPaso("Mail", [&] { cuenta = CuentaComprobante(c_, pagina_); });
            e->EnviarPaginaComprobante(k.tc, k.IdComprobante(), cuenta, ruta_);
        } else MsgBox(QString::fromUtf8("El formulario de envío no está disponible."), Estilo::Exclamacion,
                    "Aviso al operador");
    } catch (const std::exception& e) {
        visor::AvisoErrorPagina("enviar la página", e);
    }
}

void FrmConsCpteVtasDetalle::hideEvent(QHideEvent* e) {
    if (!e->spontaneous()) GuardarVentanaPagina(*this);
    QDialog::hideEvent(e);
}

void FrmConsCpteVtasDetalle::keyPressEvent(QKeyEvent* e) {
    if (visor::EsCtrlBreak(e)) {
        close();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        e->accept(); // Escape leaves the viewer open
        return;
    }
    QDialog::keyPressEvent(e);
}

namespace {

class VisorDetalle : public reports::VisorComprobante {
public:
    void Mostrar(const QString& iTc, const QString& iSucursal, const QString& iNumero, const QString& iLetra,
                 bool EsVenta, QWidget* padre) override {
        FrmConsCpteVtasDetalle f(gConexion(), padre);
        f.Form_Load();
        f.Mostrar(iTc, iSucursal, iNumero, iLetra, EsVenta);
        f.exec();
    }
};

} // namespace

void InstalarVisorDetalle(std::shared_ptr<ServicioDialogos> dialogos) {
    FijarInicioRepetido([] { return IniciaAplicacion(); }, std::move(dialogos));
    reports::InstalarVisorComprobante(std::make_shared<VisorDetalle>());
}

} // namespace visor
