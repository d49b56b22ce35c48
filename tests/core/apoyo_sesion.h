#pragma once
// A database with the family's users and a session string that points at
// it, on either engine, for the start-up tests. The connection dialog is
// scripted: each queued answer is what the operator typed, or Cancel.

#include "base_prueba.h"
#include "inicio.h"
#include "registro_errores.h"
#include "sesion.h"
#include "utilidades.h"

#include <QFile>
#include <QQueue>
#include <optional>

class AccesoGuion : public DialogoAcceso {
public:
    QQueue<std::optional<DatosAcceso>> respuestas; // nullopt: Cancelar
    QList<DatosAcceso> mostrados;
    bool Mostrar(DatosAcceso& datos) override {
        mostrados << datos;
        if (respuestas.isEmpty()) return false;
        const auto r = respuestas.dequeue();
        if (!r) return false;
        datos = *r;
        return true;
    }
};

class PruebaSesion : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped()) return;
        servidor = c().Servidor;
        // A session names its SQLite file inside the data folder.
        base = GetParam() == Motor::SQLite ? QStringLiteral("prueba") : c().BaseDatos;
        if (GetParam() == Motor::PostgreSQL) {
            qputenv("RENDALIA_USUARIO_BD", c().Usuario.toUtf8());
            qputenv("RENDALIA_CLAVE_BD", c().Clave.toUtf8());
        }
        Usuario("ADMIN", "demo", true);
        Usuario("CAJERO", "Demo", false);
        acceso = std::make_shared<AccesoGuion>();
        InstalarDialogoAcceso(acceso);
        Sesion& s = gSesion();
        s.password.clear();
        s.caja.clear();
        s.menu.clear();
        s.unidadNegocio.clear();
    }
    void TearDown() override {
        qunsetenv("RENDALIA_USUARIO_BD");
        qunsetenv("RENDALIA_CLAVE_BD");
        InstalarDialogoAcceso(nullptr);
        BasePrueba::TearDown();
    }
    void Usuario(const QString& nombre, const QString& clave, const QVariant& admin, const QString& sistema = "QT517KD") {
        c().Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, PASSWORD, ADMINISTRADOR, UNEGOCIO) VALUES (?,?,?,?,?)",
                     {nombre, sistema, Utilidades::CodificarTexto(clave), admin, "   1"});
    }
    QString Cadena(const QString& usuario, const QString& clave, const QString& extra = QString()) const {
        return extra + "orve@;@server=" + servidor + ";@dbname=" + base + ";@usuario=" + usuario +
               ";@Password=" + clave + ";@Caja=2;";
    }
    // The first start-up of a process: the session is closed.
    bool Abrir(const QString& cadena) {
        c().Desconectar();
        return Iniciar(cadena);
    }
    bool Iniciar(const QString& cadena) {
        QString p = cadena, conexion;
        return IniciaAplicacion(false, p, conexion, 3);
    }
    // Whether the connection can be used (reconnected for counting when closed).
    int FilasAbiertas(const QString& tabla, const QString& donde = QString(), const QVariantList& v = {}) {
        if (!c().Conectado()) c().Conectar();
        return Filas(tabla, donde, v);
    }
    QStringList TextosMostrados() const {
        QStringList l;
        for (const auto& m : dialogos->mostrados) l << m.texto;
        return l;
    }
    QString Log() const {
        QFile f(RutaLogErrores());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QString servidor, base;
    std::shared_ptr<AccesoGuion> acceso;
};
