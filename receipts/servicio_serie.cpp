/*
 * Sends bytes to a serial device through QSerialPort, with the settings read from the
 * configuration. Abrir must succeed before Escribir, which only queues data; Vaciar then waits for
 * the queues to empty, and Cerrar ends the session. The steps that fail leave an operator's
 * message in error_ and return false. NuevoPuertoSerie gives callers this service or whatever an
 * installed factory makes.
 */
#include "servicio_serie.h"

#include "ajustes.h"
#include "carpetas.h"
#include "texto_entero.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace recibos {

AjustesSerie AjustesSerie::DePuerto(int numero) {
    AjustesSerie a;
    // Port numbers count from 1 and Linux devices from 0, so port 1 defaults to /dev/ttyS0; below
    // 1 there is no default device.
    const QString defecto = numero >= 1 ? "/dev/ttyS" + QString::number(numero - 1) : QString();
    a.dispositivo = Ajustes::Valor("COMANDERA_COM" + QString::number(numero), defecto).trimmed();
    const int b = Utilidades::TextoAEntero(Ajustes::Valor("COMANDERA_BAUDIOS", "9600"));
    if (b > 0) a.baudios = b;
    const QString f = Ajustes::Valor("COMANDERA_FORMATO", "8N1").trimmed().toUpper();
    // The size test comes first because it guards the indexing. The format is taken whole or not
    // at all: "7E1" sets 7 bits, even parity and 1 stop bit, while "8X1" leaves all three
    // defaults.
    if (f.size() == 3 && f[0] >= '5' && f[0] <= '8' && QString("NEO").contains(f[1]) && (f[2] == '1' || f[2] == '2')) {
        a.bitsDatos = f[0].digitValue();
        a.paridad = f[1].toLatin1();
        a.bitsParada = f[2].digitValue();
    }
    return a;
}

namespace {
// Why the port failed, in Spanish; the port's own words go to the log.
QString FalloDelPuerto(const QSerialPort& p) {
    QString porque;
    switch (p.error()) {
    case QSerialPort::DeviceNotFoundError: porque = QString::fromUtf8("el puerto no existe en este equipo"); break;
    case QSerialPort::PermissionError: porque = QString::fromUtf8("no hay permiso para usarlo o lo usa otro programa"); break;
    case QSerialPort::OpenError: porque = QString::fromUtf8("ya está abierto"); break;
    case QSerialPort::WriteError: porque = QString::fromUtf8("falló el envío de datos"); break;
    case QSerialPort::ReadError: porque = QString::fromUtf8("falló la lectura de datos"); break;
    case QSerialPort::ResourceError: porque = QString::fromUtf8("el dispositivo dejó de responder o se desconectó"); break;
    case QSerialPort::UnsupportedOperationError: porque = QString::fromUtf8("no admite la configuración pedida"); break;
    case QSerialPort::TimeoutError: porque = QString::fromUtf8("se agotó el tiempo de espera"); break;
    default: porque = QString::fromUtf8("error número %1").arg(int(p.error())); break;
    }
    return Carpetas::DichoAlOperador("Puerto " + p.portName(), porque,
                                     p.errorString() + QString(" (QSerialPort %1)").arg(int(p.error())), "PuertoSerie");
}
} // namespace

struct ServicioSerie::Datos {
    QSerialPort puerto;
    int esperaMs = 5000;
};

ServicioSerie::ServicioSerie() : d_(std::make_unique<Datos>()) {}
ServicioSerie::~ServicioSerie() { Cerrar(); }

bool ServicioSerie::Abrir(const AjustesSerie& a) {
    Cerrar();
    d_->esperaMs = a.esperaMs;
    QSerialPort& p = d_->puerto;
    p.setPortName(a.dispositivo);
    if (!p.open(QIODevice::ReadWrite)) {
        error_ = FalloDelPuerto(p);
        return false;
    }
    // The chain stops at the first setting the port refuses, so the error reported belongs to that
    // one.
    const bool ok = p.setBaudRate(a.baudios) &&
                    p.setDataBits(a.bitsDatos == 5   ? QSerialPort::Data5
                                  : a.bitsDatos == 6 ? QSerialPort::Data6
                                  : a.bitsDatos == 7 ? QSerialPort::Data7
                                                     : QSerialPort::Data8) &&
                    p.setParity(a.paridad == 'E'   ? QSerialPort::EvenParity
                                : a.paridad == 'O' ? QSerialPort::OddParity
                                                   : QSerialPort::NoParity) &&
                    p.setStopBits(a.bitsParada == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
                    p.setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) {
        // Built before close(), which clears the port's error text.
        error_ = FalloDelPuerto(p);
        p.close();
        return false;
    }
    return true;
}

bool ServicioSerie::Escribir(const QByteArray& datos) {
    QSerialPort& p = d_->puerto;
    if (!p.isOpen()) {
        error_ = "El puerto no esta abierto";
        return false;
    }
    // Success means Qt accepted all the bytes into its buffer, not that they have left the
    // machine.
    if (p.write(datos) != datos.size()) {
        error_ = FalloDelPuerto(p);
        return false;
    }
    return true;
}

bool ServicioSerie::Vaciar() {
    QSerialPort& p = d_->puerto;
    // One deadline covers both waits: with 5000 ms, if Qt's buffer takes 3000, the driver's queue
    // has 2000 left.
    QDeadlineTimer tope(d_->esperaMs);
    // Qt's buffer first, then the driver's queue (tcdrain would not be bounded).
    while (p.bytesToWrite() > 0) {
        // At least 1 ms, since a negative timeout would make Qt wait without limit.
        if (tope.hasExpired() || !p.waitForBytesWritten(int(std::max<qint64>(1, tope.remainingTime())))) {
            error_ = p.bytesToWrite() > 0 ? "No se pudo enviar todo el comprobante al puerto" : QString();
            if (p.bytesToWrite() > 0) return false;
        }
    }
    const int fd = int(p.handle());
    while (fd >= 0) {
        int pendientes = 0;
        // A driver that cannot report its queue ends the wait too; the result then vouches only
        // for Qt's buffer.
        if (ioctl(fd, TIOCOUTQ, &pendientes) != 0 || pendientes <= 0) break;
        if (tope.hasExpired()) {
            error_ = "No se pudo enviar todo el comprobante al puerto";
            return false;
        }
        // Polls without spinning; at 9600 baud 8N1, 2 ms is about two characters.
        usleep(2000);
    }
    return true;
}

void ServicioSerie::Cerrar() {
    // Closing a port that is not open would set an error in QSerialPort.
    if (d_ && d_->puerto.isOpen()) d_->puerto.close();
}

bool ServicioSerie::Abierto() const { return d_->puerto.isOpen(); }

namespace {
FabricaPuertoSerie& Fabrica() {
    static FabricaPuertoSerie f;
    return f;
}
} // namespace

// Applies to later calls of NuevoPuertoSerie in the whole process; an empty factory brings back
// ServicioSerie.
void FijarFabricaPuertoSerie(FabricaPuertoSerie fabrica) { Fabrica() = std::move(fabrica); }

std::unique_ptr<PuertoSerie> NuevoPuertoSerie() {
    if (Fabrica()) return Fabrica()();
    return std::make_unique<ServicioSerie>();
}

} // namespace recibos
