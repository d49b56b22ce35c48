#include "traducciones_qt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

QTranslator* InstalarTraduccionesQt() {
    auto* app = QCoreApplication::instance();
    if (!app) return nullptr;
    const QString carpeta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* traductor = new QTranslator(app);
    // es_AR falls back to es, the catalogue Qt ships.
    if (!traductor->load(QLocale(QLocale::Spanish, QLocale::Argentina), "qtbase", "_", carpeta) ||
        !QCoreApplication::installTranslator(traductor)) {
        delete traductor;
        std::fprintf(stderr, "Rendalia: Qt's Spanish texts (qtbase_es.qm) are not in %s; its dialogs will read in English.\n",
                     qPrintable(carpeta));
        return nullptr;
    }
    return traductor;
}
