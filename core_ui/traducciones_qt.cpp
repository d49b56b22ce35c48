#include "traducciones_qt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstring>

namespace {

// What the print dialog shows and Qt's Spanish catalogue leaves in English.
struct Texto {
    const char* contexto;
    const char* original;
    const char* espanol;
};
constexpr Texto kTextosPropios[] = {
    {"QPrintSettingsOutput", "Pages", "Páginas"},
    {"QPrintSettingsOutput", "Double Sided Printing", "Impresión a doble cara"},
    {"QPrintSettingsOutput", "Off", "Desactivada"},
    {"QPrintSettingsOutput", "Long side binding", "Encuadernado por el lado largo"},
    {"QPrintSettingsOutput", "Short side binding", "Encuadernado por el lado corto"},
    // The tool tip of the copies tab's page range box.
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
     "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Indique páginas o intervalos separados por comas. Un intervalo son dos números separados por un guion. "
     "Por ejemplo: 3,5-7,9 imprime las páginas 3, 5, 6, 7 y 9."},
};

// Consulted after Qt's own catalogue: it answers only what that one lacks.
class TextosPropios : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* contexto, const char* original, const char*, int) const override {
        if (!contexto || !original) return {};
        for (const Texto& t : kTextosPropios)
            if (std::strcmp(t.contexto, contexto) == 0 && std::strcmp(t.original, original) == 0)
                return QString::fromUtf8(t.espanol);
        return {};
    }
    bool isEmpty() const override { return false; }
};

} // namespace

QTranslator* InstalarTraduccionesQt() {
    auto* app = QCoreApplication::instance();
    if (!app) return nullptr;
    // Installed first, so consulted last: Qt's catalogue keeps its own words.
    auto* propios = new TextosPropios(app);
    QCoreApplication::installTranslator(propios);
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
    // Removed and deleted with Qt's catalogue.
    propios->setParent(traductor);
    return traductor;
}
