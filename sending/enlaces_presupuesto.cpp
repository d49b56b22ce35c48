/*
 * Builds the budget link out of random-padded account digits and swaps the link anchor inside a
 * message, keeping no state between calls.
 */
#include "enlaces_presupuesto.h"

#include <QRandomGenerator>

namespace EnlacesPresupuesto {

QString OfuscaId(const QString& id, const std::function<double()>& azar) {
    // A fraction f in [0, 1) gives 1 to 9, never 0: 0.5 gives 4 + 1 = 5.
    auto digito = [&]() {
        const double f = azar ? azar() : QRandomGenerator::global()->generateDouble();
        return QChar('0' + static_cast<int>(9 * f) + 1);
    };
    QString r;
    for (int i = 0; i < id.size(); ++i) {
        // The character's place moves with i % 3, so with 5 for each random digit "ABC" becomes
        // "A55" "5B5" "55C".
        switch (i % 3) {
        case 0:
            r += id[i];
            r += digito();
            r += digito();
            break;
        case 1:
            r += digito();
            r += id[i];
            r += digito();
            break;
        default:
            r += digito();
            r += digito();
            r += id[i];
        }
    }
    return r;
}

QString ObtenerLinkPresupuesto(const QString& host, const QString& cuenta, const QString& idBase,
                               const QString& idContacto, const std::function<double()>& azar) {
    const QString ib = idBase.trimmed().isEmpty() ? QStringLiteral("106") : idBase.trimmed();
    return "https://" + host + "/ac/budget_file?id=" + OfuscaId(cuenta, azar) + "&ib=" + ib + "&idc=" + idContacto.trimmed();
}

bool CondicionPresupuesto(const QString& tc, const QString& generaLink) {
    return tc.compare("PR", Qt::CaseInsensitive) == 0 && generaLink.compare("SI", Qt::CaseInsensitive) == 0;
}

QString Ancla(const QString& direccion) { return "<a href='" + direccion + "'> '" + kLeyenda + "' </a>."; }

QString CambiarAncla(const QString& mensaje, const QString& anclaNueva, bool condicion) {
    if (!condicion) return mensaje;
    QString t = mensaje;
    const int ini = t.indexOf("<a href='", 0, Qt::CaseInsensitive);
    const int fin = t.indexOf("' </a>.", 0, Qt::CaseInsensitive);
    // The 7 is the length of the closing "' </a>.", so the cut takes it too. Without both ends in
    // that order nothing is cut, yet the new anchor is still appended.
    if (ini >= 0 && fin >= 0 && fin > ini) t.replace(ini, fin + 7 - ini, "\r\n");
    return t + "\r\n" + anclaNueva;
}

} // namespace EnlacesPresupuesto
