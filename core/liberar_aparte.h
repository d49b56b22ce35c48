#pragma once
// A replaced page or list is thousands of small blocks: freeing them takes
// time the window would otherwise wait for before showing the new one, so a
// pool thread does it. `bloque` must share nothing with what stays (a
// container moved out of its owner).

#include <QThreadPool>
#include <utility>

template <typename T>
void LiberarAparte(T&& bloque) {
    QThreadPool::globalInstance()->start([b = std::move(bloque)]() mutable { b = T(); });
}
