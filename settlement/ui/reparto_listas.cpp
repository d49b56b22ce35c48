#include "reparto_listas.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <numeric>

LineaTitulo::~LineaTitulo() {
    while (QLayoutItem* i = takeAt(0)) delete i;
}

QLayoutItem* LineaTitulo::takeAt(int i) {
    if (i < 0 || i >= items_.size()) return nullptr;
    return items_.takeAt(i);
}

bool LineaTitulo::FijarApilada(bool apilada) {
    if (apilada == apilada_) return false;
    apilada_ = apilada;
    invalidate();
    return true;
}

QSize LineaTitulo::Titulo() const { return items_.isEmpty() ? QSize() : items_.first()->sizeHint(); }

QSize LineaTitulo::Botones() const {
    QSize s;
    for (int i = 1; i < items_.size(); ++i) {
        if (items_[i]->isEmpty()) continue;
        const QSize t = items_[i]->sizeHint();
        s.rwidth() += (s.width() > 0 ? spacing() : 0) + t.width();
        s.setHeight(std::max(s.height(), t.height()));
    }
    return s;
}

int LineaTitulo::AnchoEnUnaLinea() const {
    const int botones = Botones().width();
    return Titulo().width() + (botones > 0 ? spacing() + botones : 0);
}

QSize LineaTitulo::sizeHint() const {
    const QSize t = Titulo(), b = Botones();
    if (apilada_) return QSize(std::max(t.width(), b.width()), t.height() + (b.height() > 0 ? spacing() + b.height() : 0));
    return QSize(AnchoEnUnaLinea(), std::max(t.height(), b.height()));
}

QSize LineaTitulo::minimumSize() const {
    // Never narrower than its whole title, nor than its buttons.
    const QSize t = Titulo(), b = Botones();
    return QSize(std::max(t.width(), b.width()), sizeHint().height());
}

void LineaTitulo::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    if (items_.isEmpty()) return;
    const QSize t = Titulo(), b = Botones();
    const int alto = apilada_ ? t.height() : std::max(t.height(), b.height());
    int x = rect.right() + 1 - b.width();
    const int y = apilada_ ? rect.top() + t.height() + spacing() : rect.top();
    const int anchoTitulo = apilada_ ? rect.width() : std::max(0, x - (b.width() > 0 ? spacing() : 0) - rect.left());
    items_.first()->setGeometry(QRect(rect.left(), rect.top(), anchoTitulo, alto));
    x = std::max(rect.left(), x);
    for (int i = 1; i < items_.size(); ++i) {
        if (items_[i]->isEmpty()) continue;
        const QSize s = items_[i]->sizeHint();
        items_[i]->setGeometry(QRect(x, y, s.width(), apilada_ ? b.height() : alto));
        x += s.width() + spacing();
    }
}

RepartoListas::RepartoListas(QWidget* padre) : QLayout(padre) {}

RepartoListas::~RepartoListas() {
    while (QLayoutItem* i = takeAt(0)) delete i;
}

void RepartoListas::addItem(QLayoutItem* item) { items_ << item; }

QLayoutItem* RepartoListas::takeAt(int i) {
    if (i < 0 || i >= items_.size()) return nullptr;
    return items_.takeAt(i);
}

bool RepartoListas::FijarNecesidades(const QList<Necesidad>& necesidades) {
    // The row's own sizes do not depend on them: its caller lays it out
    // again at its geometry.
    if (necesidades == necesidades_) return false;
    necesidades_ = necesidades;
    return true;
}

QSize RepartoListas::Sumar(bool minimo) const {
    QSize s;
    for (const QLayoutItem* i : items_) {
        const QSize t = minimo ? i->minimumSize() : i->sizeHint();
        s.rwidth() += t.width();
        s.setHeight(std::max(s.height(), t.height()));
    }
    const int espacios = std::max(0, int(items_.size()) - 1) * std::max(0, spacing());
    const QMargins m = contentsMargins();
    return s + QSize(espacios + m.left() + m.right(), m.top() + m.bottom());
}

QSize RepartoListas::sizeHint() const { return Sumar(false); }
QSize RepartoListas::minimumSize() const { return Sumar(true); }

QList<int> RepartoListas::Repartir(int ancho, const QList<Necesidad>& necesidades, const QList<int>& propios,
                                   const QList<int>& titulos) {
    const int n = int(propios.size());
    QList<int> minimo(n), pleno(n), r(n);
    for (int i = 0; i < n; ++i) {
        const Necesidad x = necesidades.value(i);
        minimo[i] = std::max(x.minimo, propios[i]);
        pleno[i] = std::max({x.pleno, minimo[i], titulos.value(i)});
    }
    const int sumaMinimos = std::accumulate(minimo.cbegin(), minimo.cend(), 0);
    const int sumaPropios = std::accumulate(propios.cbegin(), propios.cend(), 0);
    // What is left after each column got `base`, shared by `peso`.
    auto repartir = [&](const QList<int>& base, const QList<int>& peso, int sobra) {
        r = base;
        const qint64 total = std::accumulate(peso.cbegin(), peso.cend(), qint64(0));
        if (sobra <= 0 || total <= 0) return;
        int dado = 0;
        for (int i = 0; i < n; ++i) {
            const int parte = int(qint64(sobra) * peso[i] / total);
            r[i] += parte;
            dado += parte;
        }
        // What rounding left, a pixel at a time to those that weigh.
        for (int i = 0; dado < sobra; i = (i + 1) % n)
            if (peso[i] > 0) ++r[i], ++dado;
    };
    if (ancho < sumaMinimos) {
        // Not even the least fits. A list without rows (a few titles) gets
        // its least first, if it can; then each column its own controls and
        // a share by what its list lacks: the lists with rows scroll sideways.
        QList<int> base = propios, falta(n);
        int sobra = ancho - sumaPropios;
        for (int i = 0; i < n; ++i)
            if (!necesidades.value(i).conFilas && minimo[i] - propios[i] <= sobra) {
                sobra -= minimo[i] - propios[i];
                base[i] = minimo[i];
            }
        for (int i = 0; i < n; ++i) falta[i] = minimo[i] - base[i];
        repartir(base, falta, sobra);
        return r;
    }
    // Then what each title line lacks (a title says what its list is),
    // then what each list lacks, each by what it lacks.
    int sobra = ancho - sumaMinimos;
    r = minimo;
    for (const bool listas : {false, true}) {
        QList<int> falta(n);
        int faltaTotal = 0;
        for (int i = 0; i < n; ++i) {
            const int quiere = listas ? pleno[i] : std::max(titulos.value(i), minimo[i]);
            faltaTotal += falta[i] = std::max(0, quiere - r[i]);
        }
        const int dar = std::min(sobra, faltaTotal);
        const QList<int> base = r;
        repartir(base, falta, dar);
        sobra -= dar;
    }
    if (sobra <= 0) return r;
    // Every list and title whole: the rest to the lists with rows, by their widths.
    QList<int> peso(n);
    bool alguna = false;
    for (int i = 0; i < n; ++i) alguna = alguna || necesidades.value(i).conFilas;
    for (int i = 0; i < n; ++i) peso[i] = !alguna || necesidades.value(i).conFilas ? pleno[i] : 0;
    const QList<int> base = r;
    repartir(base, peso, sobra);
    return r;
}

void RepartoListas::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int n = int(items_.size());
    if (n == 0) return;
    const int espacio = std::max(0, spacing());
    QList<int> propios(n), titulos(n);
    for (int i = 0; i < n; ++i) {
        propios[i] = items_[i]->minimumSize().width();
        if (LineaTitulo* t = titulos_.value(i)) titulos[i] = t->AnchoEnUnaLinea();
    }
    const QList<int> anchos = Repartir(area.width() - (n - 1) * espacio, necesidades_, propios, titulos);
    // One column short of its title line side by side: every title above
    // its buttons, so the lists start at one height.
    bool apilar = false;
    for (int i = 0; i < n; ++i) apilar = apilar || (titulos_.value(i) && anchos[i] < titulos[i]);
    for (LineaTitulo* t : std::as_const(titulos_))
        if (t) t->FijarApilada(apilar);
    int x = area.left();
    for (int i = 0; i < n; ++i) {
        items_[i]->setGeometry(QRect(x, area.top(), anchos[i], area.height()));
        x += anchos[i] + espacio;
    }
}
