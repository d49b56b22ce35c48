#include "texto_correo.h"

#include "envio_aux.h"

namespace TextoCorreo {

QString Motivo(const QString& asunto) {
    QString s = asunto.toLower();
    if (!s.isEmpty()) s[0] = s[0].toUpper();
    return s;
}

QString CuerpoHtml(const QString& mensaje) {
    QString h = EnvioAux::TextoAHtml(mensaje);
    const QString acentos = QString::fromUtf8("áéíóú"), vocales = "aeiou";
    for (int i = 0; i < acentos.size(); ++i) h.replace(acentos[i], vocales[i], Qt::CaseInsensitive);
    return h;
}

QString Limpiar(const QString& texto) {
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (c.unicode() >= 32 || c == '\t' || c == '\r' || c == '\n') r += c;
    return r;
}

} // namespace TextoCorreo
