#pragma once
// Settings as key/value rows of TA_CONFIGURACION, shared by every program of
// the family on the database. Keys are stored trimmed and in upper case and
// compared without regard to case. A missing key reads as one blank " ".

#include <QString>
#include <QVariant>

// Value of a key; the group "DATOS" (any case) means any group. The
// auxiliary value, when asked for, receives valoraux.
QString Cfg(const QString& clave, QString* aux = nullptr, const QString& grupo = "DATOS");
// valoraux of a key (and of a value, when given).
QString CfgAux(const QString& clave, const QString& valor = QString());
// Inserts or updates one row; failures are silent. With the group "DATOS" only
// that group's row is touched.
void GrabaDfg(const QString& clave, const QVariant& valor, const QString& aux = QString(),
              bool politicaNegocio = false, const QString& grupo = "DATOS", bool recortar = true,
              bool eliminar = false);
// The same on the statistics database's configuration table.
QString CfgXQ(const QString& clave, QString* aux = nullptr);
void GrabaCfgXQ(const QString& clave, const QVariant& valor, const QString& aux = QString(),
                bool politicaNegocio = false, const QString& grupo = "DATOS", bool recortar = true);

