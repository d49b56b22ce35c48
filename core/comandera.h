#pragma once
// Ticket-printer settings of this workstation and user, read from
// "Comanderas.cfg": fixed records of 910 bytes, 17 padded text fields, one
// byte per character (Windows-1252), no header. Another program of the
// family writes the file; this one only reads it.

#include <QByteArray>
#include <QString>

struct ConfigComandera {
    QString PcUsuario;            // computer "|" user
    QString Impresora;
    QString Puerto;               // "COM" and its number
    QString Reservado1;
    QString ImprimeEncabezado;    // "S": yes
    QString Encabezado;
    QString ImprimeDomicilio;
    QString Domicilio;
    QString ImprimeTC;
    QString ImprimeCliente;
    QString ImprimePie;
    QString Pie;
    QString Reservado2;
    QString Reservado3;
    QString Reservado4;
    QString ImprimeDetallePrecio;
    QString Reservado5;

    static constexpr int kLargo = 910;
    // One record, each field padded with blanks to its width (cut when longer).
    QByteArray ARegistro() const;
    // Fields of a record, without their padding.
    static ConfigComandera DeRegistro(const QByteArray& registro);
    // The port number: what remains of Puerto after removing "COM".
    QString NumeroPuerto() const;
    static bool Si(const QString& bandera) { return bandera.trimmed().compare("S", Qt::CaseInsensitive) == 0; }
};

// The record read last by ExisteComandera.
ConfigComandera& gComandera();

// Looks for the first record of this computer and user (and of that printer
// when one is asked for, any letter case); a record without printer never
// matches. Creates the file empty when missing. Errors are silent.
void ExisteComandera(bool& encontrada, const QString& impresora);

// The file, in the per-user data folder.
QString RutaComanderas();
