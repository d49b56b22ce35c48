#pragma once
// What the closing logic reads and writes of the dialog's controls, by name:
// the totals fields by their data field, the payment tab's boxes and labels
// by object name (TxtTot_Debitos, TxtAux1, lblVuelto, LblTotal ...), and the
// payment grid as a table of text cells whose row 0 is the heading. The
// dialog implements them over its widgets; tests over plain memory.

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class VistaCierre {
public:
    virtual ~VistaCierre() = default;
    virtual QString Texto(const QString& nombre) const = 0;
    virtual void PonerTexto(const QString& nombre, const QString& texto) = 0;
    virtual bool Bloqueado(const QString& /*nombre*/) const { return false; }
    virtual void Bloquear(const QString& /*nombre*/, bool /*bloqueado*/) {}
    virtual bool Habilitado(const QString& /*nombre*/) const { return true; }
    virtual void Habilitar(const QString& /*nombre*/, bool /*habilitado*/) {}
    virtual void Colores(const QString& /*nombre*/, QColor /*fondo*/, QColor /*letra*/) {}
};

// Plain memory: every control starts empty, unlocked and enabled.
class VistaMemoria : public VistaCierre {
public:
    QString Texto(const QString& nombre) const override { return textos.value(nombre.toUpper()); }
    void PonerTexto(const QString& nombre, const QString& texto) override { textos[nombre.toUpper()] = texto; }
    bool Bloqueado(const QString& nombre) const override { return bloqueados.contains(nombre.toUpper()); }
    void Bloquear(const QString& nombre, bool b) override {
        if (b) bloqueados.insert(nombre.toUpper(), true);
        else bloqueados.remove(nombre.toUpper());
    }
    bool Habilitado(const QString& nombre) const override { return !deshabilitados.contains(nombre.toUpper()); }
    void Habilitar(const QString& nombre, bool h) override {
        if (h) deshabilitados.remove(nombre.toUpper());
        else deshabilitados.insert(nombre.toUpper(), true);
    }
    void Colores(const QString& nombre, QColor fondo, QColor letra) override {
        colores[nombre.toUpper()] = {fondo, letra};
    }
    QHash<QString, QString> textos;
    QHash<QString, bool> bloqueados, deshabilitados;
    QHash<QString, QPair<QColor, QColor>> colores;
};

// The payment grid: 18 text columns, row 0 the heading, data rows 1..Rows-1.
class GrillaPagos {
public:
    virtual ~GrillaPagos() = default;
    virtual int Rows() const = 0;
    virtual void SetRows(int filas) = 0;
    int Cols() const { return 18; }
    virtual QString TextMatrix(int fila, int columna) const = 0;
    virtual void SetTextMatrix(int fila, int columna, const QString& texto) = 0;
    virtual void QuitarFila(int fila) = 0;
    virtual void InsertarFila(int fila) = 0;
    virtual void PintarCelda(int /*fila*/, int /*columna*/, QColor /*fondo*/, QColor /*letra*/) {}
    int Row = 1, Col = 0;
};

class GrillaPagosMemoria : public GrillaPagos {
public:
    GrillaPagosMemoria() { SetRows(2); }
    int Rows() const override { return int(filas_.size()); }
    void SetRows(int n) override {
        while (filas_.size() > n) filas_.removeLast();
        while (filas_.size() < n) filas_.append(QStringList(18, QString()));
    }
    QString TextMatrix(int f, int c) const override { return filas_.value(f).value(c); }
    void SetTextMatrix(int f, int c, const QString& t) override {
        if (f >= 0 && f < filas_.size() && c >= 0 && c < 18) filas_[f][c] = t;
    }
    void QuitarFila(int f) override {
        if (f > 0 && f < filas_.size()) filas_.removeAt(f);
    }
    void InsertarFila(int f) override { filas_.insert(qBound(1, f, int(filas_.size())), QStringList(18, QString())); }
    void PintarCelda(int f, int c, QColor fondo, QColor letra) override { pintadas[{f, c}] = {fondo, letra}; }
    QHash<QPair<int, int>, QPair<QColor, QColor>> pintadas;

private:
    QList<QStringList> filas_;
};
