#pragma once
// A loopback HTTP stub for the web-service tests: answers the paths it was
// given (path without the query), 404 for the rest, records every request
// target exactly as sent, and in silent mode accepts and never answers.
// Without length, a reply's end is only the closing of the connection. In
// stream mode every request gets 200 and a long body without length, written
// only as fast as the connection takes it. With an announced length, every
// reply says that length whatever its body holds, and closes after the body.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

class ServidorPrueba : public QTcpServer {
public:
    struct Respuesta {
        int estado = 200;
        QByteArray cuerpo;
    };

    ServidorPrueba() { listen(QHostAddress::LocalHost, 0); }

    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    void Responder(const QByteArray& ruta, int estado, const QByteArray& cuerpo) { rutas_[ruta] = {estado, cuerpo}; }
    void Mudo(bool m) { mudo_ = m; }
    void SinLargo(bool s) { sinLargo_ = s; }
    void Chorro(qint64 total) { chorro_ = total; }
    void LargoAnunciado(qint64 largo) { anunciado_ = largo; }
    // Bytes the connections took from the stream (handed to the system).
    qint64 Enviados() const { return enviados_; }
    const QList<QByteArray>& Pedidos() const { return pedidos_; }
    void OlvidarPedidos() { pedidos_.clear(); }

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* s = new QTcpSocket(this);
        s->setSocketDescriptor(descriptor);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { Leer(s); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }

private:
    void Leer(QTcpSocket* s) {
        QByteArray& b = buffers_[s];
        b += s->readAll();
        if (!b.contains("\r\n\r\n")) return;
        const QByteArray linea = b.left(b.indexOf("\r\n"));
        const QList<QByteArray> partes = linea.split(' ');
        const QByteArray destino = partes.value(1);
        pedidos_.append(destino);
        buffers_.remove(s);
        if (mudo_) return;
        if (chorro_ > 0) {
            s->write("HTTP/1.1 200 X\r\nConnection: close\r\n\r\n");
            connect(s, &QTcpSocket::bytesWritten, this, [this, s](qint64 n) {
                enviados_ += n;
                Alimentar(s);
            });
            Alimentar(s);
            return;
        }
        const QByteArray ruta = destino.left(destino.indexOf('?') < 0 ? destino.size() : destino.indexOf('?'));
        const Respuesta r = rutas_.value(ruta, Respuesta{404, "no"});
        const qint64 anunciado = anunciado_ >= 0 ? anunciado_ : r.cuerpo.size();
        const QByteArray largo = sinLargo_ ? QByteArray() : "Content-Length: " + QByteArray::number(anunciado) + "\r\n";
        QByteArray salida = "HTTP/1.1 " + QByteArray::number(r.estado) + " X\r\n" + largo +
                            "Connection: close\r\n\r\n" + r.cuerpo;
        s->write(salida);
        s->disconnectFromHost();
    }

    void Alimentar(QTcpSocket* s) {
        constexpr qint64 kBloque = 64 * 1024;
        qint64& escritos = escritos_[s];
        while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 4 * kBloque &&
               escritos < chorro_) {
            s->write(QByteArray(kBloque, 'c'));
            escritos += kBloque;
        }
        if (escritos >= chorro_ && s->bytesToWrite() == 0) s->disconnectFromHost();
    }

    QHash<QByteArray, Respuesta> rutas_;
    QHash<QTcpSocket*, qint64> escritos_;
    qint64 chorro_ = 0, enviados_ = 0, anunciado_ = -1;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QList<QByteArray> pedidos_;
    bool mudo_ = false;
    bool sinLargo_ = false;
};
