#include "dialogos_qt.h"

#include "caja_en_pantalla.h"

#include "sesion.h"
#include "ventana_del_operador.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>

int DialogosQt::Mensaje(const QString& texto, int estilo, const QString& titulo) {
    struct Boton { QMessageBox::StandardButton qt; int respuesta; QString texto; };
    QList<Boton> botones;
    switch (estilo & 7) {
    case Estilo::AceptarCancelar:
        botones = {{QMessageBox::Ok, Respuesta::Aceptar, "Aceptar"}, {QMessageBox::Cancel, Respuesta::Cancelar, "Cancelar"}};
        break;
    case Estilo::AbortarReintentarIgnorar:
        botones = {{QMessageBox::Abort, Respuesta::Abortar, "Anular"},
                   {QMessageBox::Retry, Respuesta::Reintentar, "Reintentar"},
                   {QMessageBox::Ignore, Respuesta::Ignorar, "Omitir"}};
        break;
    case Estilo::SiNoCancelar:
        botones = {{QMessageBox::Yes, Respuesta::Si, QString::fromUtf8("Sí")}, {QMessageBox::No, Respuesta::No, "No"},
                   {QMessageBox::Cancel, Respuesta::Cancelar, "Cancelar"}};
        break;
    case Estilo::SiNo:
        botones = {{QMessageBox::Yes, Respuesta::Si, QString::fromUtf8("Sí")}, {QMessageBox::No, Respuesta::No, "No"}};
        break;
    case Estilo::ReintentarCancelar:
        botones = {{QMessageBox::Retry, Respuesta::Reintentar, "Reintentar"},
                   {QMessageBox::Cancel, Respuesta::Cancelar, "Cancelar"}};
        break;
    default:
        botones = {{QMessageBox::Ok, Respuesta::Aceptar, "Aceptar"}};
    }
    // Owned by the operator's window (not a banner he clicked), which gets
    // the keyboard back when the box closes.
    QMessageBox caja(VentanaDelOperador());
    caja.setWindowTitle(titulo.isEmpty() ? QApplication::applicationName() : titulo);
    caja.setTextFormat(Qt::PlainText); // messages carry stored and typed data: never markup
    caja.setText(texto);
    switch (estilo & 0x70) {
    case Estilo::Critico: caja.setIcon(QMessageBox::Critical); break;
    case Estilo::Pregunta: caja.setIcon(QMessageBox::Question); break;
    case Estilo::Exclamacion: caja.setIcon(QMessageBox::Warning); break;
    case Estilo::Informacion: caja.setIcon(QMessageBox::Information); break;
    default: break;
    }
    for (const Boton& b : botones) caja.addButton(b.qt)->setText(b.texto);
    const int defecto = (estilo & Estilo::TercerBoton) ? 2 : (estilo & Estilo::SegundoBoton) ? 1 : 0;
    if (defecto < botones.size()) caja.setDefaultButton(botones[defecto].qt);
    // A warning with only "Aceptar" refuses what the box being typed in
    // holds: the keyboard goes back to it with its text selected, so what
    // is typed next replaces the refused text instead of joining it.
    const int icono = estilo & 0x70;
    QPointer<QLineEdit> rechazada;
    if (botones.size() == 1 && (icono == Estilo::Critico || icono == Estilo::Exclamacion))
        rechazada = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    {
        DevolverTeclado devolver(&caja);
        const CajaMostrandose enPantalla;
        caja.exec();
    }
    if (rechazada && rechazada->isVisible() && rechazada->isEnabled() && !rechazada->isReadOnly() &&
        rechazada->window()->focusWidget() == rechazada)
        rechazada->selectAll();
    for (const Boton& b : botones)
        if (caja.standardButton(caja.clickedButton()) == b.qt) return b.respuesta;
    // Closing the box counts as its cancel button, or the only one.
    for (const Boton& b : botones)
        if (b.respuesta == Respuesta::Cancelar) return b.respuesta;
    return botones.size() == 1 ? botones[0].respuesta : Respuesta::Cancelar;
}

QString DialogosQt::Entrada(const QString& texto, const QString& titulo, const QString& inicial, bool* ok) {
    QInputDialog caja(VentanaDelOperador());
    caja.setWindowTitle(titulo);
    caja.setLabelText(texto);
    caja.setTextValue(inicial);
    for (QLabel* l : caja.findChildren<QLabel*>()) l->setTextFormat(Qt::PlainText);
    DevolverTeclado devolver(&caja);
    bool aceptado = false;
    {
        const CajaMostrandose enPantalla;
        aceptado = caja.exec() == QDialog::Accepted;
    }
    devolver.Devolver();
    if (ok) *ok = aceptado;
    return aceptado ? caja.textValue() : QString();
}

QString DialogosQt::ElegirArchivo(const QString& titulo, const QString& carpeta, const QString& filtro, bool guardar) {
    DevolverTeclado devolver;
    return guardar ? QFileDialog::getSaveFileName(VentanaDelOperador(), titulo, carpeta, filtro)
                   : QFileDialog::getOpenFileName(VentanaDelOperador(), titulo, carpeta, filtro);
}

QStringList DialogosQt::ElegirArchivos(const QString& titulo, const QString& carpeta, const QString& filtro) {
    DevolverTeclado devolver;
    return QFileDialog::getOpenFileNames(VentanaDelOperador(), titulo, carpeta, filtro);
}

void DialogosQt::TerminarPrograma(int codigo) {
    QApplication::closeAllWindows();
    // Main's session never ends when the process ends here: its connections
    // are closed now, while Qt SQL lives.
    gSesion().CerrarConexiones();
    std::fflush(nullptr);
    // The process ends at once, without destroying the objects the services
    // keep in statics: exit() would destroy their windows (the banner's
    // among them) after Qt's own statics are gone, and crash on the way out.
    std::_Exit(codigo);
}
