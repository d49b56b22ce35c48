/*
 * Prepares the tables that the accounting tests start from, writing rows with plain SQL through
 * the connection c(). A test describes a voucher book as a Libro and stores it, adds entry lines
 * or control rows for numbers that must count as taken, and then runs the code under test. The
 * book's counter can be read back afterwards to see how far it moved. Settings are replaced rather
 * than added, so a test may change one halfway.
 */
#pragma once
// Fixture of the numbering tests: voucher books, entry lines and settings
// written straight into a fresh database.

#include "base_prueba.h"
#include "recordset.h"
#include "sesion.h"

#include <QString>

// The defaults let a test name just what it varies, as in {.codigo = "CBCT", .ultimo = 40}.
// Designated initializers must follow the order of these fields.
struct Libro {
    QString codigo{};
    int talonario = 1;
    QString letras = "X";
    QString unegocio{};
    // Prefix of the columns written, apart from letras, which goes into LETRAS: "X" fills
    // X_ULTIMO_NRO and XVENCE.
    QString letra = "X";
    QVariant sucursal = 1;
    QVariant desde = 1;
    QVariant hasta = 99999999;
    QVariant ultimo = 1;
    QString sistema = "VENTAS";
    bool modifica = false;
    bool externo = false;
    QString vence{}; // yyyy-MM-dd
};

class FixtureContable : public BasePrueba {
protected:
    void AltaLibro(const Libro& l) {
        const QString L = l.letra;
        // Column names can't be bound as parameters, so the letter is joined into the SQL and must
        // be one the table has columns for. A null letras is stored as NULL but an empty one as
        // empty text.
        c().Ejecutar("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, SISTEMA, DESCRIPCION, LETRAS, UNEGOCIO, EXTERNO, "
                     "MODIFICANUMERACION, " + L + "_SUC_DEFAULT, " + L + "_NRO_DESDE, " + L + "_NRO_HASTA, " + L +
                         "_ULTIMO_NRO, " + L + "VENCE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     {l.codigo, l.talonario, l.sistema, l.codigo, l.letras.isNull() ? QVariant() : QVariant(l.letras),
                      l.unegocio, l.externo, l.modifica, l.sucursal, l.desde, l.hasta, l.ultimo,
                      l.vence.isEmpty() ? QVariant() : QVariant(QDate::fromString(l.vence, "yyyy-MM-dd"))});
    }
    QVariant Ultimo(const QString& codigo, int talonario, const QString& letra = "X") {
        return c().Escalar("SELECT " + letra + "_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = ? AND TALONARIO = ?",
                           {codigo, talonario});
    }
    void Renglon(const QString& tc, const QString& suc, const QString& num, const QString& letra, int asiento = 1,
                 int mes = 3, int periodo = 5, const QString& registro = "CO", int secuencia = 1) {
        c().Ejecutar("INSERT INTO MV_ASIENTOS (FECHA, MES_OPERATIVO, \"NUMERO ASIENTO\", CUENTA, SECUENCIA, "
                     "\"DEBE-HABER\", IMPORTE, PERIODO, TC, SUCURSAL, NUMERO, LETRA, TIPO_REG) "
                     "VALUES (?, ?, ?, '1110100001', ?, 'D', 10, ?, ?, ?, ?, ?, ?)",
                     {QDate(2024, mes, 1), mes, asiento, secuencia, periodo, tc, suc, num, letra, registro});
    }
    void Control(const QString& tc, const QString& suc, const QString& num, const QString& letra) {
        c().Ejecutar("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES (?, ?, ?, ?)",
                     {tc, suc, num, letra});
    }
    void Config(const QString& clave, const QString& valor) {
        // The delete ignores case and the insert writes upper case, so one row per key remains
        // whatever case was there before.
        c().Ejecutar("DELETE FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = UPPER(?)", {clave});
        c().Ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', ?, ?)",
                     {clave.toUpper(), valor});
    }
};
