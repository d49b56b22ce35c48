#pragma once
// Budget links: the anchor a budget's message carries to the maker's
// signing page (host: deployment setting ENVIO_SITIO_PRESUPUESTOS, empty by
// default: no link). OfuscaId keeps the format the signing page reads; it
// hides nothing (the account stands at fixed places among random digits).

#include <QString>
#include <functional>

namespace EnlacesPresupuesto {

inline const QString kLeyenda = QStringLiteral("LINK PARA VISUALIZAR Y FIRMAR NUESTRA PROPUESTA, AQUI");

// Three characters per input character, two random digits 1-9 around each;
// azar gives a fraction in [0, 1) (the program's generator by default).
QString OfuscaId(const QString& id, const std::function<double()>& azar = {});

// "https://" + host + "/ac/budget_file?id=" + scrambled account + "&ib=" + db
// id ("106" when empty) + "&idc=" + contact id.
QString ObtenerLinkPresupuesto(const QString& host, const QString& cuenta, const QString& idBase,
                               const QString& idContacto, const std::function<double()>& azar = {});

bool CondicionPresupuesto(const QString& tc, const QString& generaLink);
QString Ancla(const QString& direccion);

// The message with its old anchor cut (a CR LF in its place) and, when the
// condition holds, CR LF and the new anchor appended; unchanged otherwise.
QString CambiarAncla(const QString& mensaje, const QString& anclaNueva, bool condicion);

} // namespace EnlacesPresupuesto
