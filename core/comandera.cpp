/*
 * Converts ticket-printer settings between fixed-width byte records and named text fields, and
 * finds the record for the current computer and user. One table of members and widths drives both
 * directions, so writing and reading follow the same layout. The search decodes each record into
 * the shared gComandera() before testing it, so callers read the settings there once a match is
 * reported.
 */
#include "comandera.h"

#include "carpetas.h"
#include "infosistema.h"
#include "utilidades.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

struct Campo {
    QString ConfigComandera::*miembro;
    int ancho;
};

// Order and widths are the file format: each field starts where the previous widths end (Impresora
// at 254, Puerto at 404), and they must add up to kLargo, 910.
constexpr int kCampos = 17;
const Campo kDisposicion[kCampos] = {
    {&ConfigComandera::PcUsuario, 254},       {&ConfigComandera::Impresora, 150},
    {&ConfigComandera::Puerto, 5},            {&ConfigComandera::Reservado1, 2},
    {&ConfigComandera::ImprimeEncabezado, 1}, {&ConfigComandera::Encabezado, 150},
    {&ConfigComandera::ImprimeDomicilio, 1},  {&ConfigComandera::Domicilio, 150},
    {&ConfigComandera::ImprimeTC, 1},         {&ConfigComandera::ImprimeCliente, 1},
    {&ConfigComandera::ImprimePie, 1},        {&ConfigComandera::Pie, 150},
    {&ConfigComandera::Reservado2, 1},        {&ConfigComandera::Reservado3, 20},
    {&ConfigComandera::Reservado4, 20},       {&ConfigComandera::ImprimeDetallePrecio, 1},
    {&ConfigComandera::Reservado5, 2},
};

// The system's ANSI code page of the family's workstations.
QString Decodificar(const QByteArray& b) {
    // Without this codec Latin-1 stands in, which differs only in bytes 0x80 to 0x9F, the euro
    // sign among them.
    QStringDecoder d("windows-1252");
    if (d.isValid()) return d.decode(b);
    return QString::fromLatin1(b);
}

QByteArray Codificar(const QString& t) {
    QStringEncoder e("windows-1252");
    if (e.isValid()) return e.encode(t);
    return t.toLatin1();
}

} // namespace

QByteArray ConfigComandera::ARegistro() const {
    QByteArray r;
    r.reserve(kLargo);
    for (const Campo& c : kDisposicion) {
        // Cut after encoding, so that the width counts bytes and the padding below is never
        // negative.
        QByteArray v = Codificar(this->*(c.miembro)).left(c.ancho);
        v.append(QByteArray(c.ancho - v.size(), ' '));
        r += v;
    }
    return r;
}

ConfigComandera ConfigComandera::DeRegistro(const QByteArray& registro) {
    ConfigComandera cfg;
    int pos = 0;
    for (const Campo& c : kDisposicion) {
        cfg.*(c.miembro) = Utilidades::TextoFijo(Decodificar(registro.mid(pos, c.ancho)));
        pos += c.ancho;
    }
    return cfg;
}

QString ConfigComandera::NumeroPuerto() const {
    // Works on a copy, since remove() edits in place: "COM3" gives "3" and Puerto stays whole.
    return QString(Puerto).remove("COM", Qt::CaseInsensitive).trimmed();
}

ConfigComandera& gComandera() {
    static ConfigComandera c;
    return c;
}

QString RutaComanderas() { return Carpetas::ArchivoDatos("Comanderas.cfg"); }

// encontrada is only ever set to true, so the caller must pass it in as false.
void ExisteComandera(bool& encontrada, const QString& impresora) {
    QFile f(RutaComanderas());
    // Opening for random access creates the file, empty, when it is missing.
    if (!f.open(QIODevice::ReadWrite)) return;
    // Whole records only: 2000 bytes give 2, and the last 180 are ignored.
    const qint64 registros = f.size() / ConfigComandera::kLargo;
    const QString propio = InfoSistema::NombrePC().trimmed() + "|" + InfoSistema::UsuarioWindows();
    for (qint64 i = 0; i < registros; ++i) {
        const QByteArray datos = f.read(ConfigComandera::kLargo);
        if (datos.size() < ConfigComandera::kLargo) break;
        // Overwritten by every record read: with no match it keeps the last one, so it counts only
        // when encontrada is true.
        gComandera() = ConfigComandera::DeRegistro(datos);
        const ConfigComandera& c = gComandera();
        if (c.PcUsuario.compare(propio, Qt::CaseInsensitive) != 0) continue;
        if (c.Impresora.isEmpty()) continue;
        if (!impresora.isEmpty() && c.Impresora.compare(impresora, Qt::CaseInsensitive) != 0) continue;
        encontrada = true;
        break;
    }
}
