#pragma once
// WhatsApp Web sending: the phone normalised to "+549...", the text fully
// percent-encoded (UTF-8), the send page's link (host: deployment setting
// ENVIO_HOST_WHATSAPP, default the public web.whatsapp.com), and the
// WhatsApp text the switch builds from the e-mail message, subject and links.

#include <QString>
#include <QStringList>

namespace Whatsapp {

QString NormalizarTelefono(const QString& telefono);
QString CodificarTexto(const QString& texto);
QString HostEnvio();
QString ArmarLink(const QString& telefono, const QString& texto);

// Checks of the send; the message to show, empty when the send may go on.
QString Validar(const QString& telefono, const QString& texto);

// The switch's text: message, subject and the document links. A message
// that holds HTML (a page, a fragment, a link) stands as its text and its
// links (TextoCorreo::TextoPlano).
QString TextoDesdeCorreo(const QString& mensaje, const QString& asunto, const QString& linkAdjunto);

// Parts of an attachment list; empty parts are skipped.
QStringList PartesAdjunto(const QString& lista);

// The links of several uploads in the order the switch lists them (last
// first, ".css" links left out), wrapped in line breaks.
QString ListaDeLinks(const QStringList& linksEnOrden);

} // namespace Whatsapp
