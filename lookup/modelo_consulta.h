#pragma once
// Rows of the list look-up: plain texts per cell, an optional check mark
// and colour per row. Kept light (no item objects), so a list of the row
// limit loads in little more than the query's own time.

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QStringList>
#include <QVector>

class ModeloConsulta : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Fila {
        QVector<QString> textos;
        Qt::CheckState marca = Qt::Unchecked;
        QColor color; // invalid: the list's own colour
    };

    explicit ModeloConsulta(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void Reiniciar(const QStringList& encabezados, bool marcas);
    void AgregarFilas(QVector<Fila>&& filas);
    void AgregarFila(const QStringList& textos, Qt::CheckState marca = Qt::Unchecked);
    void Vaciar();

    int CantidadFilas() const { return filas_.size(); }
    const Fila& FilaEn(int i) const { return filas_[i]; }
    QString Texto(int fila, int columna) const;
    void FijarTexto(int fila, int columna, const QString& texto);
    Qt::CheckState Marca(int fila) const { return filas_[fila].marca; }
    void FijarMarca(int fila, Qt::CheckState marca);
    bool ConMarcas() const { return marcas_; }
    QString Encabezado(int columna) const { return encabezados_.value(columna); }
    QStringList Encabezados() const { return encabezados_; }
    void FijarFuenteColor(const QFont& fuente) { fuenteColor_ = fuente; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    QStringList encabezados_;
    QVector<Fila> filas_;
    bool marcas_ = false;
    QFont fuenteColor_;
};
