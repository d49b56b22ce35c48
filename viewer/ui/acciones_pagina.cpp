#include "acciones_pagina.h"

#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextBrowser>

namespace visor {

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
    if (elegir && elegir(impresora)) pagina.print(&impresora);
}

void VistaPreliminarPagina(QWidget* padre, QTextBrowser& pagina, QPrinter& impresora,
                           const std::function<void(QPrintPreviewDialog&)>& mostrar) {
    QPrintPreviewDialog d(&impresora, padre);
    QObject::connect(&d, &QPrintPreviewDialog::paintRequested, &pagina, [&pagina](QPrinter* p) { pagina.print(p); });
    if (mostrar) mostrar(d);
}

void ConfigurarImpresoraPagina(QWidget* padre, QPrinter& impresora,
                               const std::function<void(QPageSetupDialog&)>& mostrar) {
    QPageSetupDialog d(&impresora, padre);
    if (mostrar) mostrar(d);
}

} // namespace visor
