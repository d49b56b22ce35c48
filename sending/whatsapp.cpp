#include "whatsapp.h"

#include "ajustes.h"
#include "envio_aux.h"
#include "texto_correo.h"
#include "utilidades.h"

#include <QUrl>

namespace Whatsapp {

QString NormalizarTelefono(const QString& telefono) {
    QString t = telefono;
    t.remove(' ');
    t.remove('-');
    t.remove('/');
    t.remove('+');
    t = Utilidades::LimpiarTexto(t);
    if (!t.startsWith("549")) t.prepend("549");
    return "+" + t;
}

QString CodificarTexto(const QString& texto) {
    QString t = texto;
    t.remove('\r'); // a CR LF line break travels as one line feed
    return QString::fromLatin1(QUrl::toPercentEncoding(t));
}

QString HostEnvio() { return Ajustes::Valor("ENVIO_HOST_WHATSAPP", "web.whatsapp.com").trimmed(); }

QString ArmarLink(const QString& telefono, const QString& texto) {
    // The phone keeps its leading "+" as it is; what follows it is encoded,
    // so no typed character can end the phone and start another key.
    const QString tel = NormalizarTelefono(telefono);
    return "https://" + HostEnvio() + "/send?phone=+" + QString::fromLatin1(QUrl::toPercentEncoding(tel.mid(1))) +
           "&text=" + CodificarTexto(texto);
}

QString Validar(const QString& telefono, const QString& texto) {
    if (telefono.trimmed().isEmpty()) return QString::fromUtf8("Debe informar el número de contacto");
    if (QString(texto).remove(' ').isEmpty()) return "Debe informar el mensaje a enviar";
    return QString();
}

QString TextoDesdeCorreo(const QString& mensaje, const QString& asunto, const QString& linkAdjunto) {
    const QString& br = EnvioAux::kCrLf;
    // A WhatsApp text carries no markup: a message that holds HTML (a
    // viewer's page put in the mail, an export, a fragment) gives its text
    // and its links as a reader sees them.
    const QString texto = TextoCorreo::TextoPlano(mensaje);
    QString t = texto.trimmed().isEmpty() ? QString() : texto + br;
    if (t.contains("SALDO CONSOLIDADO DE CAJA ", Qt::CaseInsensitive)) t.clear();
    for (const char* quitar : {"<a href='", "'> '", "'>", "' </a>.", "' </a>.", "</a>."})
        t.remove(QString::fromLatin1(quitar), Qt::CaseInsensitive);
    const QString propuesta = "LINK PARA VISUALIZAR Y FIRMAR NUESTRA PROPUESTA, AQUI";
    for (int i = t.indexOf(propuesta, 0, Qt::CaseInsensitive); i >= 0;
         i = t.indexOf(propuesta, i + br.size() + propuesta.size(), Qt::CaseInsensitive))
        t.insert(i, br);
    if (!t.trimmed().isEmpty()) t += " " + br;
    t += br + asunto.trimmed();
    if (!linkAdjunto.isEmpty()) t += br + br + "Link del documento : " + linkAdjunto.trimmed();
    t += br;
    return t;
}

QStringList PartesAdjunto(const QString& lista) {
    QStringList r;
    for (const QString& p : lista.split(';'))
        if (!p.trimmed().isEmpty()) r << p.trimmed();
    return r;
}

QString ListaDeLinks(const QStringList& linksEnOrden) {
    QString lista;
    for (const QString& l : linksEnOrden)
        if (!l.contains(".css", Qt::CaseInsensitive)) lista = l + EnvioAux::kCrLf + lista;
    return EnvioAux::kCrLf + lista + EnvioAux::kCrLf;
}

} // namespace Whatsapp
