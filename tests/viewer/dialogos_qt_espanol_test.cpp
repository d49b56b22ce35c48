// The dialogs Qt draws itself read in Spanish once the program loads Qt's
// translations at start-up: the print dialog (its buttons, its "Options"
// and the PDF printer) and the print preview's tools.

#include "traducciones_qt.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// Every text a user reads on the dialog: buttons, combo entries, actions.
QStringList Textos(QWidget* d) {
    QStringList r;
    for (auto* b : d->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(d) && !b->text().isEmpty()) r << b->text().remove('&');
    for (auto* c : d->findChildren<QComboBox*>())
        for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
    for (auto* a : d->findChildren<QAction*>())
        if (!a->text().isEmpty()) r << a->text().remove('&');
    return r;
}

} // namespace

TEST(DialogosQtEnEspanol, ImprimirYVistaPreviaLeenEnEspanol) {
    QTranslator* t = InstalarTraduccionesQt();
    ASSERT_NE(t, nullptr) << "Qt's Spanish catalogue (qt6-translations-l10n) is not installed";
    const auto quitar = qScopeGuard([t] {
        QCoreApplication::removeTranslator(t);
        delete t;
    });
    const QStringList ingles{"Print", "Cancel", "Options >>", "Options <<", "Print to File (PDF)", "Close",
                             "Page setup", "Print Preview", "Zoom in", "Zoom out"};
    QPrinter impresora;
    {
        QPrintDialog d(&impresora);
        d.show();
        QApplication::processEvents();
        const QStringList textos = Textos(&d);
        SCOPED_TRACE(textos.join(" | ").toStdString());
        for (const QString& e : ingles) EXPECT_FALSE(textos.contains(e)) << e.toStdString();
        EXPECT_TRUE(textos.contains("Imprimir")) << "the print button";
        EXPECT_TRUE(textos.contains("Cancelar"));
        d.reject();
    }
    {
        QPrintPreviewDialog d(&impresora);
        d.show();
        QApplication::processEvents();
        const QStringList textos = Textos(&d);
        SCOPED_TRACE(textos.join(" | ").toStdString());
        for (const QString& e : ingles) EXPECT_FALSE(textos.contains(e)) << e.toStdString();
        EXPECT_TRUE(textos.contains("Imprimir"));
        d.reject();
    }
}
