/*
 * Turns a clicked link into an open viewer or a started program. Calls from the detail page arrive
 * through Delegado, which forwards them to the program-wide opener; that packs them into an Enlace
 * and hands it to Abrir, where links from the viewers themselves come in directly. Abrir then
 * chooses a new viewer, the shared entry viewer or the article program. The opener, the start-up
 * function and the dialog service live in one static Instalacion, filled by InstalarDesglose;
 * LiberarDesglose drops only the opener.
 */
#include "apertura_desglose.h"

#include "ajustes.h"
#include "carpetas.h"
#include "dialogos.h"
#include "frm_control_diferencias.h"
#include "frm_cons_cpte_vtas_detalle.h"
#include "menu_exes.h"
#include "registro_errores.h"
#include "sesion.h"
#include "utilidades.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace desglose {

namespace {

struct Instalacion {
    std::unique_ptr<AperturaDesglose> apertura;
    std::function<bool()> inicio;
    std::shared_ptr<ServicioDialogos> dialogos;
};
// Built on first use and then shared by all the free functions below.
Instalacion& Estado() {
    static Instalacion i;
    return i;
}

// Leaves the action and the account at their defaults; each caller sets what it needs before
// Abrir.
Enlace DePartes(const visor::PartesEnlace& p) {
    Enlace e;
    e.tc = p.tc;
    e.sucursal = p.sucursal;
    e.numero = p.numero;
    e.letra = p.letra;
    return e;
}

// An article id or program name stays one argument and cannot add keys to
// the session string that follows it.
bool TextoSeguro(const QString& t) {
    // A space passes this test, which is why ComandoArticulo checks the program name for spaces
    // separately. Empty text passes too.
    for (const QChar ch : t)
        if (ch.unicode() < 0x20 || ch == u';' || ch == u'@' || ch == u'"' || ch == u'\\' || ch == u'/') return false;
    return true;
}

} // namespace

AperturaDesglose::~AperturaDesglose() {
    // The QPointer is null if the viewer's parent has already destroyed it, so it is not deleted
    // twice.
    if (asiento_) delete asiento_.data();
}

void AperturaDesglose::Modal(FrmControlDiferencias& f) {
    if (mostrarModal) mostrarModal(f);
    else f.exec();
}

void AperturaDesglose::Nuevo(int tipo, const Enlace& e, bool esVenta, QWidget* padre) {
    // The viewer lives on the stack, so Modal has to block until it closes. Folder and date are
    // set before Mostrar, which builds the page with them.
    FrmControlDiferencias f(c_, static_cast<Tipo>(tipo), padre);
    f.carpeta = carpeta;
    f.hoy = hoy;
    f.Form_Load();
    f.Mostrar(e.tc, e.sucursal, e.numero, e.letra, esVenta, e.cuenta);
    Modal(f);
}

void AperturaDesglose::Asiento(const Enlace& e, QWidget* padre) {
    if (!asiento_) {
        asiento_ = new FrmControlDiferencias(c_, Tipo::Asiento, padre);
        asiento_->carpeta = carpeta;
        asiento_->hoy = hoy;
        FrmControlDiferencias* f = asiento_;
        // Closed or hidden: the next entry link creates a fresh viewer.
        QObject::connect(f, &FrmControlDiferencias::Descargado, f, [this, f] {
            // The comparison keeps a late signal from an old viewer from clearing a newer one. The
            // signal is emitted inside the viewer's own methods, so deletion must wait for the
            // event loop.
            if (asiento_ == f) asiento_ = nullptr;
            f->deleteLater();
        });
        f->Form_Load();
    }
    // A local pointer, because the handler above may clear asiento_ while the viewer is still in
    // use here.
    QPointer<FrmControlDiferencias> f = asiento_;
    f->Mostrar(e.tc, e.sucursal, e.numero, e.letra, true, e.cuenta);
    Modal(*f);
}

QString AperturaDesglose::ComandoArticulo(const QString& nombrePrograma, const QString& idArticulo,
                                          const QString& carpetaPrograma) {
    const QString nombre = nombrePrograma.trimmed();
    const QString id = idArticulo.trimmed();
    if (nombre.isEmpty() || nombre.contains(u' ') || !TextoSeguro(nombre) || id.isEmpty() || !TextoSeguro(id))
        return {};
    // Looked for where MenuExes starts it: the program folder.
    const QString dir = Utilidades::CarpetaConBarra(carpetaPrograma);
    // Tries four spellings: "ABMArticulos.exe" is also sought as "abmarticulos.exe",
    // "ABMArticulos" and "abmarticulos". Whichever is found, the command keeps the configured
    // name.
    bool existe = false;
    for (const QString& n : {nombre, nombre.toLower(), QFileInfo(nombre).completeBaseName(),
                             QFileInfo(nombre).completeBaseName().toLower()})
        existe = existe || QFileInfo(dir + n).isFile();
    if (!existe) return {};
    return "shell:" + nombre + " @idarticulo=" + Utilidades::FormatoCodigo(id, 25);
}

void AperturaDesglose::Articulo(const QString& id) {
    QString programa = ComandoArticulo(Ajustes::Valor("PROGRAMA_ARTICULOS", "ABMArticulos"), id, Carpetas::Programa());
    if (programa.isEmpty()) return;
    QString parametro;
    long long resultado = 0;
    if (lanzar) lanzar(programa, parametro, resultado);
    else MenuExes(programa, parametro, resultado);
}

void AperturaDesglose::Abrir(const Enlace& e, QWidget* padre) {
    switch (e.accion) {
    case Accion::Navegar:
    case Accion::Nada: return;
    case Accion::Stock: Nuevo(int(Tipo::Stock), e, true, padre); return;
    case Accion::Venta: Nuevo(int(Tipo::Comprobante), e, true, padre); return;
    case Accion::Compra: Nuevo(int(Tipo::Comprobante), e, false, padre); return;
    case Accion::Recibo: Nuevo(int(Tipo::Recibo), e, true, padre); return;
    case Accion::AsientoNCPE: {
        // Works on a copy without the account, so the entry is asked for by its voucher alone.
        Enlace sinCuenta = e;
        sinCuenta.cuenta.clear();
        Asiento(sinCuenta, padre);
        return;
    }
    case Accion::Asiento: Asiento(e, padre); return;
    case Accion::Articulo: Articulo(e.articulo); return;
    }
}

void AperturaDesglose::AbrirStock(const visor::PartesEnlace& p, bool) {
    Enlace e = DePartes(p);
    e.accion = Accion::Stock;
    Abrir(e, QApplication::activeModalWidget());
}

void AperturaDesglose::AbrirComprobante(const visor::PartesEnlace& p, bool esVenta, const QString& cuenta) {
    Enlace e = DePartes(p);
    e.accion = esVenta ? Accion::Venta : Accion::Compra;
    e.cuenta = cuenta;
    Abrir(e, QApplication::activeModalWidget());
}

void AperturaDesglose::AbrirRecibo(const visor::PartesEnlace& p, bool) {
    Enlace e = DePartes(p);
    e.accion = Accion::Recibo;
    Abrir(e, QApplication::activeModalWidget());
}

void AperturaDesglose::AbrirAsiento(const visor::PartesEnlace& p, const QString& cuenta) {
    Enlace e = DePartes(p);
    e.accion = Accion::Asiento;
    e.cuenta = cuenta;
    Abrir(e, QApplication::activeModalWidget());
}

AperturaDesglose& AperturaPrograma() {
    Instalacion& i = Estado();
    // Created on the first link, and again if one comes after LiberarDesglose. It keeps a
    // reference to the connection, which must therefore outlive it.
    if (!i.apertura) i.apertura = std::make_unique<AperturaDesglose>(gConexion());
    return *i.apertura;
}

namespace {
// The detail page holds a shared pointer; the opener itself lives in the
// installation and is dropped by LiberarDesglose.
class Delegado : public visor::AperturaVisores {
public:
    // Looks the opener up on each call instead of storing it, so no stale reference remains after
    // a release.
    void AbrirStock(const visor::PartesEnlace& p, bool v) override { AperturaPrograma().AbrirStock(p, v); }
    void AbrirComprobante(const visor::PartesEnlace& p, bool v, const QString& c) override {
        AperturaPrograma().AbrirComprobante(p, v, c);
    }
    void AbrirRecibo(const visor::PartesEnlace& p, bool v) override { AperturaPrograma().AbrirRecibo(p, v); }
    void AbrirAsiento(const visor::PartesEnlace& p, const QString& c) override { AperturaPrograma().AbrirAsiento(p, c); }
};
} // namespace

void InstalarDesglose(std::function<bool()> inicio, std::shared_ptr<ServicioDialogos> dialogos) {
    Estado().inicio = std::move(inicio);
    Estado().dialogos = std::move(dialogos);
    visor::InstalarAperturaVisores(std::make_shared<Delegado>());
}

void LiberarDesglose() {
    // The dispatch goes first, so the detail page can't bring a new opener to life once the old
    // one is dropped.
    visor::InstalarAperturaVisores(nullptr);
    Estado().apertura.reset();
}

void RepetirInicio() {
    Instalacion& i = Estado();
    if (!i.inicio) return;
    if (!visor::CorrerInicioRepetido(i.inicio, i.dialogos))
        MsgBox(QString::fromUtf8("No se pudo repetir el inicio de la sesión; el visor se abre igual."),
               Estilo::Exclamacion, "Aviso al operador");
}

} // namespace desglose
