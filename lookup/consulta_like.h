#pragma once
// Free-text searches over one table: the columns of the table's query mask,
// the typed text as a bound LIKE pattern on the mask's first column, the
// caller's filter and the mask's filter, shown through gConsulta(); the
// chosen row's value comes back in Valor (Valor2..4 for some tables).

#include <QString>

// Columns of the table's mask ("*" when none) and its first column. The
// article tables get each column behind the table name; STK_MA_ARTICULOS
// adds its deposit (and stock columns when they are shown).
void CamposConsultaArticulos(const QString& Tabla, QString& Campos, QString& PrimerCampo, int Reservado = 4);

void SubConsultaLike(QString& Tabla, QString& Texto, QString& Valor, int Reservado = 0, bool SoloActivos = false,
                     const QString& FiltroAdicional = QString(), QString* Valor2 = nullptr, QString* Valor3 = nullptr,
                     QString* Valor4 = nullptr);
