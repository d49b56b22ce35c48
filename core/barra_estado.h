#pragma once
// What the status bar of the main forms shows about the session. Reading it
// also makes sure the session's cash box exists in the administration
// database's box table (one row is added when missing).

#include <QString>

struct DatosBarraEstado {
    QString version;     // "V.2.0.116"
    QString servidor;    // "Srv: ..."
    QString baseDatos;   // "Db: ..."
    QString usuario;     // "Uid: ..."
    QString caja;        // gCaja, a blank and the box's description
    QString fecha;       // today, dd/mm/yyyy
};

// Sets gCaja to "1" when empty. Failures are passed over: the texts show
// what could be read.
DatosBarraEstado ObtieneDatosBarraEstado();

// "V." and the three numbers of the program's version.
QString TextoVersion(const QString& version);
