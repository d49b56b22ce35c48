#pragma once
// The row of the three lists under the documents (expenses, collections,
// delivery notes), each a column of its title line and its list. The row's
// width is shared by what each list needs, at every size of the window:
// first each list's least (every value and title whole, its free texts at
// their least), then what each title line lacks to read whole, then what
// each list still lacks for its full width, then the rest by the full widths
// of the lists that hold rows. A list that holds nothing needs its titles
// only. Where the least of the three does not fit, each
// gets a share by its least and scrolls sideways; no column's own controls
// (its title and its buttons) are ever cut. Where a column cannot hold its
// title and its buttons side by side, every title goes above its buttons
// (the lists' tops stay in line).

#include <QLayout>
#include <QList>

class QWidget;

// A lower list's title line: its title, then its buttons at the right end;
// stacked, the title whole above them.
class LineaTitulo : public QLayout {
public:
    LineaTitulo() { setSpacing(2); }
    ~LineaTitulo() override;

    // The title is the first widget added; the buttons follow.
    bool FijarApilada(bool apilada);
    bool Apilada() const { return apilada_; }
    // The width that holds title and buttons side by side.
    int AnchoEnUnaLinea() const;

    void addItem(QLayoutItem* item) override { items_ << item; }
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int i) const override { return items_.value(i); }
    QLayoutItem* takeAt(int i) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& r) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

private:
    QSize Titulo() const;
    QSize Botones() const;
    QList<QLayoutItem*> items_;
    bool apilada_ = false;
};

class RepartoListas : public QLayout {
public:
    // What a list needs, its frame and scroll bar included.
    struct Necesidad {
        int minimo = 0;
        int pleno = 0;
        bool conFilas = false;
        bool operator==(const Necesidad&) const = default;
    };

    explicit RepartoListas(QWidget* padre = nullptr);
    ~RepartoListas() override;

    // Changes what the lists need; false when nothing changed. The caller
    // lays the row out again (setGeometry at its geometry).
    bool FijarNecesidades(const QList<Necesidad>& necesidades);
    const QList<Necesidad>& Necesidades() const { return necesidades_; }

    // Each column's title line (its title and buttons): side by side where
    // the row has room, before the lists with rows grow past their full width.
    void FijarTitulos(const QList<LineaTitulo*>& titulos) { titulos_ = titulos; }

    // Widths of columns for `ancho` pixels (spacing apart), given what each
    // list needs, each column's own least (its title line's controls) and
    // what its title line wishes.
    static QList<int> Repartir(int ancho, const QList<Necesidad>& necesidades, const QList<int>& propios,
                               const QList<int>& titulos = {});

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int i) const override { return items_.value(i); }
    QLayoutItem* takeAt(int i) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& r) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }

private:
    QSize Sumar(bool minimo) const;
    QList<QLayoutItem*> items_;
    QList<Necesidad> necesidades_;
    QList<LineaTitulo*> titulos_;
};
