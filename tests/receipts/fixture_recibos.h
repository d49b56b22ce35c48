/*
 * Prepares the database on which the receipt tests run and reads back what the print routines left
 * there. SetUp loads the demo, takes its day, adds the receipts for that day and fixes the session
 * user, the print key and the Argentine locale. Tests then write accounts, entry lines,
 * applications and documents with the helpers, call the routine under test and read the work rows
 * with Filas. The routine and Filas must use the same key, or the rows are not found. Two free
 * functions turn amounts in printed text back into money.
 */
#pragma once
// Demo database plus small vouchers built the way the program and the demo
// store them: line 1 of an entry with its signed amount, the others by side,
// applications under the printing voucher (TC_PRINT, IDCOMPROBANTE_PRINT).

#include "base_prueba.h"
#include "demo_bd.h"
#include "recordset.h"
#include "sesion.h"
#include "soporte_impresion.h"
#include "texto_pdf.h"

#include <QDate>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include "qstring_gtest.h"

// GoogleTest calls PrintTo to show a value in a failed comparison, so a mismatch shows the amount
// instead of raw bytes.
inline void PrintTo(const Moneda& m, std::ostream* os) { *os << m.TextoSql().toStdString(); }

// A printed amount ("1.234,50") as money.
inline Moneda Impreso(QString t) { return Moneda::DesdeTexto(t.remove('.').replace(',', '.')); }

// The amount printed at the end of the first line that carries the label.
inline Moneda ImporteDe(const QString& texto, const QString& etiqueta) {
    // The amount must end the line, so a label followed by further columns does not match; the $
    // sign and the cents are optional. Impreso then drops the thousands dots and turns the comma
    // into a point, 1.234,50 into 1234.50.
    const QRegularExpression re(QRegularExpression::escape(etiqueta) + R"(\s+\$?\s*(-?[0-9.]+(,\d\d)?)\s*$)");
    for (const QString& l : texto.split('\n')) {
        const auto m = re.match(l);
        if (m.hasMatch()) return Impreso(m.captured(1));
    }
    // A missing label fails the test without stopping it, and the caller goes on with a default
    // amount.
    ADD_FAILURE() << "sin renglon " << etiqueta.toStdString() << "\n" << texto.toStdString();
    return Moneda();
}

class FixtureRecibos : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        // A skip in the base SetUp returns from that function alone; without this check the demo
        // would still be loaded for a skipped test.
        if (IsSkipped()) return;
        // Kept before the change because the default locale belongs to the whole process, and
        // TearDown puts it back.
        localeAnterior_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        DemoBD::Cargar(c());
        dia = DemoBD::DiaDeLaDemo(c());
        DemoBD::CargarRecibos(c(), dia);
        gSesion().pcUsuario = "PC1|OPERADOR";
        clave = Impresion::ClaveImpresion{"PC1|OPERADOR", "1"};
        c().Ejecutar("UPDATE TA_CONFIGURACION SET VALOR = 'NO' WHERE UPPER(CLAVE) = 'INCLUIRCUITLIBRADOR'");
    }
    void TearDown() override {
        QLocale::setDefault(localeAnterior_);
        BasePrueba::TearDown();
    }

    // The day the demo was built for (the clock may have passed midnight since).
    QDate dia;

    void Config(const QString& clave, const QString& valor) {
        // Deleting first, whatever the case the key was stored in, leaves one row for it.
        c().Ejecutar("DELETE FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = UPPER(?)", {clave});
        c().Ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX, POLITICANEGOCIO, DESCRIPCION) "
                     "VALUES ('DATOS', ?, ?, '', FALSE, '')",
                     {clave, valor});
    }
    void Cuenta(const QString& codigo, const QString& descripcion, const QString& medio, const QString& vista = QString()) {
        c().Ejecutar("DELETE FROM MA_CUENTAS WHERE CODIGO = ?", {codigo});
        c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MEDIODEPAGO, TIPOVISTA, TITULO, CAJAYBANCO) "
                     "VALUES (?, ?, ?, ?, 0, 0)",
                     {codigo, descripcion, medio.isEmpty() ? QVariant() : QVariant(medio),
                      vista.isEmpty() ? QVariant() : QVariant(vista)});
    }
    // One entry line; `extra` adds columns (IDBANCO, TJ_NROCUPON ...).
    void Renglon(const QString& tc, const QString& numero, int secuencia, const QString& cuenta, const QString& dh,
                 const QString& importe, QMap<QString, QVariant> extra = {}) {
        const QString firmado = secuencia == 1 && dh == "H" ? "-" + importe : importe;
        QStringList cols{"FECHA", "CUENTA", "SECUENCIA", "CABIMPORTE", "\"DEBE-HABER\"", "IMPORTE", "TC",
                         "SUCURSAL", "NUMERO", "LETRA", "DETALLE", "MONEDA", "COTIZACION"};
        // `take` removes DETALLE, MONEDA and COTIZACION from the map, so the loop below does not
        // name those columns twice. A null account is stored as NULL, an empty one as empty text.
        QVariantList v{QDate(2026, 3, 2), cuenta.isNull() ? QVariant() : QVariant(cuenta), secuencia, importe, dh,
                       firmado, tc, "0001", numero, "X", extra.take("DETALLE").toString(),
                       extra.contains("MONEDA") ? extra.take("MONEDA") : QVariant("   1"),
                       extra.contains("COTIZACION") ? extra.take("COTIZACION") : QVariant(1)};
        for (auto it = extra.begin(); it != extra.end(); ++it) {
            cols << it.key();
            v << it.value();
        }
        QStringList marcas;
        for (int i = 0; i < cols.size(); ++i) marcas << "?";
        c().Ejecutar("INSERT INTO MV_ASIENTOS (" + cols.join(", ") + ") VALUES (" + marcas.join(", ") + ")", v);
    }
    void Aplicar(const QString& tcPrint, const QString& numero, const QString& tco, const QString& idOrigen,
                 const QString& importe, const QString& cuenta = "1120100001", const QString& tc = QString()) {
        // The origin id is split into branch, number and letter: 000100000100A gives 0001,
        // 00000100 and A. With `tc` given, the application belongs to a voucher of that type but
        // is still listed under `tcPrint`. A null amount is stored as NULL.
        c().Ejecutar("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                     "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) "
                     "VALUES (?, ?, '0001', ?, 'X', ?, ?, ?, ?, ?, ?, ?)",
                     {cuenta, tc.isEmpty() ? tcPrint : tc, numero, tco, idOrigen.left(4), idOrigen.mid(4, 8),
                      idOrigen.mid(12, 1), importe.isNull() ? QVariant() : QVariant(importe), tcPrint,
                      "0001" + numero + "X"});
    }
    void Documento(const QString& tc, const QString& id, const QString& importe, const QDate& fecha,
                   const QString& cuenta = "1120100001") {
        c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, "
                     "IMPORTE) VALUES (?, ?, ?, '0', ?, ?, ?, ?, ?)",
                     {fecha, tc, id, id.left(4), id.mid(4, 8), id.mid(12, 1), cuenta, importe});
    }

    using FilaAux = QMap<QString, QString>;
    // This key's work rows in order; a null column reads "<null>".
    QList<FilaAux> Filas(const QString& usuario = QString()) {
        QList<FilaAux> r;
        auto rs = c().AbrirRecordset("SELECT * FROM AUX_MV_CPTE WHERE USUARIO = ? ORDER BY ID",
                                     {usuario.isEmpty() ? clave.Texto() : usuario});
        for (; !rs->Fin(); rs->Siguiente()) {
            FilaAux f;
            for (int i = 0; i < rs->CantidadCampos(); ++i) {
                const QVariant v = rs->Valor(i);
                // Names in capitals let a test look up COLUMNA8 however the engine spells its
                // columns.
                f[rs->Campo(i).nombre.toUpper()] = v.isNull() ? QString("<null>") : v.toString();
            }
            r << f;
        }
        return r;
    }

    Impresion::ClaveImpresion clave;

private:
    QLocale localeAnterior_;
};
