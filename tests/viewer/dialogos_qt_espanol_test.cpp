// The dialogs Qt draws itself read in Spanish once the program loads Qt's
// translations at start-up: the print dialog (its buttons, its "Options"
// and the PDF printer, and behind "Options >>" its copies and options tabs,
// their tool tips too), the print preview's tools and the page setup.

#include "traducciones_qt.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTranslator>
#include <QtTest/QTest>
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

// Whether the operator can see w: shown up to the dialog, a tab's page
// counting as shown (its tab is one click away).
bool Alcanzable(QWidget* w, QWidget* d) {
    for (QWidget* p = w; p && p != d; p = p->parentWidget())
        if (p->isHidden() && !qobject_cast<QStackedWidget*>(p->parentWidget())) return false;
    return true;
}

// Every text of every tab the operator can reach: tabs, group boxes,
// labels, buttons, combo entries.
QStringList TextosDeLasPestanas(QWidget* d) {
    QStringList r;
    for (auto* t : d->findChildren<QTabWidget*>())
        if (Alcanzable(t, d))
            for (int i = 0; i < t->count(); ++i) r << t->tabText(i).remove('&');
    for (auto* g : d->findChildren<QGroupBox*>())
        if (Alcanzable(g, d)) r << g->title().remove('&');
    for (auto* l : d->findChildren<QLabel*>())
        if (Alcanzable(l, d) && !l->text().isEmpty()) r << l->text().remove('&');
    for (auto* b : d->findChildren<QAbstractButton*>())
        if (Alcanzable(b, d) && !b->text().isEmpty()) r << b->text().remove('&');
    for (auto* c : d->findChildren<QComboBox*>())
        if (Alcanzable(c, d))
            for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
    return r;
}

// Every tool tip the operator can bring up on the dialog: its controls',
// its tabs', its combo entries' and its tools'.
QStringList Ayudas(QWidget* d) {
    QStringList r;
    for (auto* w : d->findChildren<QWidget*>())
        if (Alcanzable(w, d) && !w->toolTip().isEmpty()) r << w->toolTip();
    for (auto* t : d->findChildren<QTabWidget*>())
        if (Alcanzable(t, d))
            for (int i = 0; i < t->count(); ++i) r << t->tabToolTip(i);
    for (auto* c : d->findChildren<QComboBox*>())
        if (Alcanzable(c, d))
            for (int i = 0; i < c->count(); ++i) r << c->itemData(i, Qt::ToolTipRole).toString();
    for (auto* a : d->findChildren<QAction*>())
        if (!a->text().isEmpty()) r << a->toolTip();
    r.removeAll(QString());
    return r;
}

// Words of Qt's English tool tips that no Spanish one holds.
bool PareceIngles(const QString& t) {
    static const QRegularExpression ingles(
        R"(\b(the|and|or|by|of|to|Specify|pages|ranges|separated|prints|Print|Page|Zoom|Fit|Show|Close|Margin|margin)\b)");
    return ingles.match(t).hasMatch();
}

} // namespace

// Behind "Options >>" (pressed as the operator presses it, on the dialog's
// window), the copies and options tabs read in Spanish too: what Qt's
// catalogue leaves in English the program supplies.
TEST(DialogosQtEnEspanol, LasPestanasDeOpcionesLeenEnEspanol) {
    QTranslator* t = InstalarTraduccionesQt();
    ASSERT_NE(t, nullptr) << "Qt's Spanish catalogue (qt6-translations-l10n) is not installed";
    const auto quitar = qScopeGuard([t] {
        QCoreApplication::removeTranslator(t);
        delete t;
    });
    QPrinter impresora;
    QPrintDialog d(&impresora);
    d.show();
    QApplication::processEvents();
    QAbstractButton* opciones = nullptr;
    for (auto* b : d.findChildren<QPushButton*>())
        if (b->isVisibleTo(&d) && b->text().remove('&').startsWith("Opciones")) opciones = b;
    ASSERT_NE(opciones, nullptr) << Textos(&d).join(" | ").toStdString();
    ASSERT_NE(d.windowHandle(), nullptr);
    QTest::mouseClick(d.windowHandle(), Qt::LeftButton, Qt::NoModifier, opciones->mapTo(&d, opciones->rect().center()));
    QApplication::processEvents();
    const QStringList textos = TextosDeLasPestanas(&d);
    SCOPED_TRACE(textos.join(" | ").toStdString());
    for (const char* e : {"Pages", "Double Sided Printing", "Off", "Long side binding", "Short side binding", "Copies",
                          "Options", "Copies:", "Collate", "Reverse", "Color Mode", "Grayscale", "Print range",
                          "Print all", "Current Page", "Selection", "Page Set:", "Output Settings"})
        EXPECT_FALSE(textos.contains(e)) << e;
    for (const char* e : {"Páginas", "Impresión a doble cara", "Desactivada", "Encuadernado por el lado largo",
                          "Encuadernado por el lado corto"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(e))) << e;
    // Their tool tips too: the page range's says how to write it.
    const QStringList ayudas = Ayudas(&d);
    for (const QString& a : ayudas) EXPECT_FALSE(PareceIngles(a)) << a.toStdString();
    EXPECT_TRUE(ayudas.contains(QString::fromUtf8("Indique páginas o intervalos separados por comas. Un intervalo son "
                                                  "dos números separados por un guion. Por ejemplo: 3,5-7,9 imprime las "
                                                  "páginas 3, 5, 6, 7 y 9.")))
        << ayudas.join(" | ").toStdString();
    d.reject();
}

TEST(DialogosQtEnEspanol, ImprimirVistaPreviaYPaginaLeenEnEspanol) {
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
        for (const QString& a : Ayudas(&d)) EXPECT_FALSE(PareceIngles(a)) << a.toStdString();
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
        const QStringList ayudas = Ayudas(&d);
        EXPECT_FALSE(ayudas.isEmpty()) << "the tools say what they do";
        for (const QString& a : ayudas) EXPECT_FALSE(PareceIngles(a)) << a.toStdString();
        d.reject();
    }
    {
        QPageSetupDialog d(&impresora);
        d.show();
        QApplication::processEvents();
        const QStringList textos = TextosDeLasPestanas(&d) + Ayudas(&d);
        SCOPED_TRACE(textos.join(" | ").toStdString());
        for (const char* e : {"Paper", "Orientation", "Margins", "Portrait", "Landscape", "OK", "Cancel", "top margin"})
            EXPECT_FALSE(textos.contains(e)) << e;
        for (const QString& a : Ayudas(&d)) EXPECT_FALSE(PareceIngles(a)) << a.toStdString();
        d.reject();
    }
}
