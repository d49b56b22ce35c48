#include "abrir.h"

#include "abrir_escritorio.h"
#include "dialogos.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {

// Codes of the shell's answer that callers and operators already know.
constexpr int kArchivoNoEncontrado = 2;
constexpr int kSinProgramaAsociado = 31;

QString SinComillasEnvolventes(const QString& t) {
    if (t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"')) return t.mid(1, t.size() - 2);
    return t;
}

// A scheme of one letter is a drive ("C:"), not an address.
QUrl UrlDe(const QString& texto) {
    const QString t = SinComillasEnvolventes(texto);
    const QUrl url(t, QUrl::TolerantMode);
    if (url.scheme().size() > 1) return url;
    if (t.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) return QUrl(QStringLiteral("http://") + t);
    return QUrl::fromLocalFile(QFileInfo(t).absoluteFilePath());
}

} // namespace

void AbreArchivo(const QString& ruta, bool minimizado) {
    Q_UNUSED(minimizado);
    const QUrl destino = UrlDe(ruta);
    const QString titulo = QCoreApplication::applicationName();
    // A file the desk cannot open is told by the opener itself, once.
    if (destino.isLocalFile()) AbrirConElEscritorio(destino.toLocalFile(), titulo);
    else if (!QDesktopServices::openUrl(destino))
        MsgBox(QString::fromUtf8("No se pudo abrir la dirección:\n%1\nNo hay en este equipo un programa que abra "
                                 "direcciones web.")
                   .arg(destino.toString()),
               Estilo::Exclamacion, titulo);
}

void AbreURL(const QString& url) {
    const QString direccion = url.trimmed();
    const QString titulo = QCoreApplication::applicationName();
    if (direccion.isEmpty()) {
        MsgBox(QStringLiteral("URL vacía"), Estilo::Exclamacion, titulo);
        return;
    }
    const QUrl destino = UrlDe(direccion);
    int codigo = 0;
    if (destino.isLocalFile() && !QFileInfo::exists(destino.toLocalFile()))
        codigo = kArchivoNoEncontrado;
    else if (destino.isLocalFile())
        AbrirConElEscritorio(destino.toLocalFile(), titulo); // its failure is told there, once
    else if (!QDesktopServices::openUrl(destino))
        codigo = kSinProgramaAsociado;
    if (codigo != 0)
        MsgBox(QStringLiteral("No se pudo abrir la URL: ") + direccion + u'\n' + QStringLiteral("Código: ") +
                   QString::number(codigo),
               Estilo::Critico, titulo);
}

void DibujaProgreso(QLabel* caja, double porcentaje, const QColor& color, const QString& mensaje) {
    if (!caja) return;
    const QSize tam = caja->contentsRect().size();
    if (tam.isEmpty()) return;
    const qreal escala = caja->devicePixelRatioF();
    QImage imagen(tam * escala, QImage::Format_RGB32);
    imagen.setDevicePixelRatio(escala);
    imagen.fill(caja->palette().color(caja->backgroundRole()));

    // "###": zero prints as nothing, so 0 gives "mensaje %".
    const double redondeado = std::round(porcentaje);
    const QString cifra = redondeado == 0 ? QString() : QString::number(static_cast<long long>(redondeado));
    const QString leyenda = mensaje + u' ' + cifra + u'%';

    QPainter p(&imagen);
    p.setFont(caja->font());
    p.setPen(caja->palette().color(caja->foregroundRole()));
    p.drawText(QRect(QPoint(0, 0), tam), Qt::AlignCenter, leyenda);
    // Not-xor: the bar shows in its colour over the background and the
    // caption's pixels under it come out inverted, as the old picture box did.
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    const double ancho = std::clamp(tam.width() * porcentaje / 100.0, 0.0, double(tam.width()));
    p.fillRect(QRectF(0, 0, ancho, tam.height()), color);
    p.end();
    caja->setPixmap(QPixmap::fromImage(imagen));
}
