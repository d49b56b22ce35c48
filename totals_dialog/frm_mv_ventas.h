#pragma once
// The sales-entry form exists here only as a stub that shared code refers
// to: the line grids (MSFlexGrid3 holds the card-surcharge lines the closing
// dialog sums), the print toolbar the accept buttons press, three empty
// operations and the serial port of the order-ticket printer. It is a plain
// object, never shown; one instance lives until the program ends.

#include "grilla_lineas.h"
#include "moneda.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

// What the order-ticket printer needs of a serial port: the port number,
// opening and closing, and writing text or control codes. The stored settings
// are 9600 baud and 8 data bits; the printer does not change them.
class PuertoSerieComandas {
public:
    virtual ~PuertoSerieComandas() = default;
    virtual void SetCommPort(int puerto) = 0;
    virtual int CommPort() const = 0;
    virtual void SetPortOpen(bool abierto) = 0;
    virtual bool PortOpen() const = 0;
    virtual void Output(const QByteArray& datos) = 0;
};

class FrmMvVentas {
public:
    static FrmMvVentas& Instancia();

    QString Caption = "Form1";
    GrillaLineas MSFlexGrid1{1, ColumnasGrilla::Tareas};
    GrillaLineas MSFlexGrid2{1, ColumnasGrilla::Articulos};
    GrillaLineas MSFlexGrid3{1, ColumnasGrilla::OtrosConceptos};
    // tbarimp: buttons 1 to 5 (index 0 unused), pressed or not.
    QList<bool> tbarimp = QList<bool>(6, false);

    // The serial port; until one is installed, a port that keeps what it is told.
    PuertoSerieComandas& MSComm1();
    void InstalarPuerto(std::unique_ptr<PuertoSerieComandas> puerto);

    // The stub's operations do nothing.
    void AgregoRegargo(Moneda& /*cualquierimporte*/) { ++llamadasAgregoRegargo; }
    void AnulacionCompleta(QString& /*TC*/, QString& /*Sucursal*/, QString& /*Numero*/, QString& /*Letra*/) {}
    void ObtieneBorrador() {}
    void MSComm1_OnComm() {}
    int llamadasAgregoRegargo = 0;

private:
    FrmMvVentas();
    std::unique_ptr<PuertoSerieComandas> puerto_;
};
