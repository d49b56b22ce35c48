#include "acciones_pagina.h"

#include "dialogos.h"
#include "registro_errores.h"

#include <QKeyEvent>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextBrowser>

namespace visor {

bool EsCtrlBreak(const QKeyEvent* e) {
    constexpr quint32 kXkBreak = 0xff6b; // the X11 keysym of Ctrl+Pause
    return e->key() == Qt::Key_Cancel || (e->key() == Qt::Key_Pause && (e->modifiers() & Qt::ControlModifier)) ||
           e->nativeVirtualKey() == kXkBreak;
}

void AvisoErrorPagina(const QString& accion, const std::exception& e) {
    MsgBox("No se pudo " + accion + ": " + ErrorDeExcepcion(e).descripcion, Estilo::Exclamacion, "Aviso al operador");
}

bool BuscarEnPagina(QTextBrowser& pagina, const QString& texto, bool haciaAtras) {
    if (texto.isEmpty()) return false;
    const QTextDocument::FindFlags f = haciaAtras ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (pagina.find(texto, f)) return true;
    QTextCursor cur = pagina.textCursor();
    cur.movePosition(haciaAtras ? QTextCursor::End : QTextCursor::Start);
    pagina.setTextCursor(cur);
    return pagina.find(texto, f);
}

void ImprimirPagina(QTextBrowser& pagina, QPrinter& impresora, const std::function<bool(QPrinter&)>& elegir) {
    try {
        if (elegir && elegir(impresora)) pagina.print(&impresora);
    } catch (const std::exception& e) {
        AvisoErrorPagina("imprimir", e);
    }
}

void VistaPreliminarPagina(QWidget* padre, QTextBrowser& pagina, QPrinter& impresora,
                           const std::function<void(QPrintPreviewDialog&)>& mostrar) {
    try {
        QPrintPreviewDialog d(&impresora, padre);
        QObject::connect(&d, &QPrintPreviewDialog::paintRequested, &pagina, [&pagina](QPrinter* p) { pagina.print(p); });
        if (mostrar) mostrar(d);
    } catch (const std::exception& e) {
        AvisoErrorPagina("mostrar la vista preliminar", e);
    }
}

void ConfigurarImpresoraPagina(QWidget* padre, QPrinter& impresora,
                               const std::function<void(QPageSetupDialog&)>& mostrar) {
    try {
        QPageSetupDialog d(&impresora, padre);
        if (mostrar) mostrar(d);
    } catch (const std::exception& e) {
        AvisoErrorPagina("configurar la impresora", e);
    }
}

} // namespace visor
