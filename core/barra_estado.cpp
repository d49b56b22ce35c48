#include "barra_estado.h"

#include "sesion.h"
#include "utilidades.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>

QString TextoVersion(const QString& version) {
    QStringList partes = version.split(u'.');
    while (partes.size() < 3) partes << "0";
    QStringList numeros;
    for (int i = 0; i < 3; ++i) numeros << QString::number(partes[i].trimmed().toInt());
    return "V." + numeros.join(u'.');
}

DatosBarraEstado ObtieneDatosBarraEstado() {
    Sesion& s = gSesion();
    ConexionDatos& c = gConexion();
    DatosBarraEstado d;
    d.version = TextoVersion(QCoreApplication::applicationVersion());
    d.servidor = "Srv: " + c.Servidor;
    d.usuario = "Uid: " + (s.usuario.isEmpty() ? c.Usuario : s.usuario);
    d.baseDatos = "Db: " + c.BaseDatos;
    d.fecha = QDate::currentDate().toString("dd/MM/yyyy");
    if (s.caja.isEmpty()) s.caja = "1";
    // The box is looked up as the session holds it; a missing one is added
    // in its stored form ("   1"), and a refused add is passed over.
    try {
        const QString admin = Utilidades::ValorNoNulo(c.BuscarValor("@Admin_V_TA_Cajas", s.caja, "Descripcion", "IdCajas"));
        if (admin.trimmed().isEmpty())
            c.Ejecutar("INSERT INTO @Admin_V_TA_Cajas (IDCAJAS, DESCRIPCION) VALUES (?, ?)",
                       {Utilidades::FormatoCodigo(s.caja.trimmed(), 4), "CAJA " + s.caja});
    } catch (const std::exception&) {
        // a box the table refuses (for instance a duplicate) is passed over
    }
    QString descripcion;
    try {
        descripcion = Utilidades::ValorNoNulo(c.BuscarValor("V_TA_Cajas", s.caja, "Descripcion", "IdCajas"));
    } catch (const std::exception&) {
        descripcion.clear();
    }
    d.caja = s.caja + " " + descripcion;
    return d;
}
