/*
 * Lets the article form be saved by code that sees only an abstract form. GuardadoDelFormulario
 * hands out a GuardadoPrograma, which runs each save through a VistaFormulario on the connection
 * gConexion() gives at that moment. Box texts are read and written directly on the form, while its
 * members travel as a copy. The object keeps a reference to the form, so it must not be used after
 * the form is gone.
 */
#include "guardado_formulario.h"

#include "codigos_articulo.h"
#include "frmartalta.h"
#include "guardado_articulo.h"
#include "sesion.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

namespace {

// The form seen by the save. The save works on a copy of the form's members,
// copied in before and back after, as it may change them (CodArtNuevo,
// mErrorValidacion, mClasePrecio).
class VistaFormulario : public FormularioArticulo {
public:
    explicit VistaFormulario(FrmArtAlta& f) : f_(f) {}

    void Cargar() {
        m_.mNuevo = f_.mNuevo;
        m_.mExiste = f_.mExiste;
        m_.mErrorValidacion = f_.mErrorValidacion;
        m_.mRetail = f_.mRetail;
        m_.mClasePrecio = f_.mClasePrecio;
        m_.mRutaImagenes = f_.mRutaImagenes;
        m_.mDigitosCodigo = f_.mDigitosCodigo;
        m_.pIdLista = f_.pIdLista;
        m_.CodArtNuevo = f_.CodArtNuevo;
    }
    // Only these five members go back; a change the save makes to the other four is lost. A new
    // member needs a line in Cargar, and one here if the save may change it.
    void Devolver() {
        f_.mNuevo = m_.mNuevo;
        f_.mExiste = m_.mExiste;
        f_.mErrorValidacion = m_.mErrorValidacion;
        f_.mClasePrecio = m_.mClasePrecio;
        f_.CodArtNuevo = m_.CodArtNuevo;
    }

    MiembrosFrmArtAlta& Miembros() override { return m_; }
    // A field without a box reads as empty, so the save can't tell it from an empty box;
    // FijarCampo ignores such a field.
    QString Campo(const QString& df) const override {
        const QLineEdit* t = f_.CampoPorDataField(df);
        return t ? t->text() : QString();
    }
    void FijarCampo(const QString& df, const QString& texto) override {
        if (QLineEdit* t = f_.CampoPorDataField(df)) t->setText(texto);
    }
    QString DescripcionCaja(const QString& df) const override {
        const QLineEdit* t = f_.DescPorDataField(df);
        return t ? t->text() : QString();
    }
    QString DescripcionEtiqueta(const QString& df) const override {
        const QLabel* l = f_.EtiquetaPorDataField(df);
        return l ? l->text() : QString();
    }
    bool Marcado(const QString& df) const override {
        const QCheckBox* c = f_.ChkPorDataField(df);
        return c && c->isChecked();
    }
    bool TieneImagen() const override { return !f_.ImagenLogo().isNull(); }
    void MostrarProceso(const QString& texto) override {
        f_.LblProceso->setText(texto);
        // Painted at once, since a plain text change would wait for the event loop while the save
        // is still running.
        f_.LblProceso->repaint();
    }
    void Enfocar(const QString& df) override {
        if (QLineEdit* t = f_.CampoPorDataField(df)) t->setFocus();
    }

private:
    FrmArtAlta& f_;
    MiembrosFrmArtAlta m_;
};

class GuardadoPrograma : public GuardadoArticulos {
public:
    explicit GuardadoPrograma(FrmArtAlta& f) : vista_(f) {}

    void AltaArticulos() override {
        Ejecutar([](GuardadoArticulo& g) { g.AltaArticulos(); });
    }
    void ActualizarDatos() override {
        Ejecutar([](GuardadoArticulo& g) { g.ActualizarDatos(); });
    }
    // Needs nothing from the form, so it skips the copying in and out.
    QString ElCodigo(const QString& tabla, QString& valor) override {
        return CodigosArticulo::ServicioCodigos(gConexion()).ElCodigo(tabla, valor);
    }

private:
    template <typename F>
    void Ejecutar(F paso) {
        vista_.Cargar();
        GuardadoArticulo g(vista_, gConexion());
        // The purchases program keeps its own list type and writes no price row.
        g.programaCompras = QFileInfo(QCoreApplication::applicationFilePath())
                                .completeBaseName()
                                .compare(QStringLiteral("rendalia-compras"), Qt::CaseInsensitive) == 0;
        // The guard copies the members back even if the step throws, so the form sees what the
        // save changed before failing.
        const auto devolver = qScopeGuard([this] { vista_.Devolver(); });
        paso(g);
    }

    VistaFormulario vista_;
};

} // namespace

std::shared_ptr<GuardadoArticulos> GuardadoDelFormulario(FrmArtAlta& formulario) {
    return std::make_shared<GuardadoPrograma>(formulario);
}
