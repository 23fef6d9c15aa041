#pragma once
// List helpers for rows and columns of views. A widget can sit in one place
// only, so separators come from a factory, one new separator per gap.

#include <QList>

#include <functional>
#include <utility>

namespace quillon {

// The items with a separator between each two: n items give 2n - 1 entries.
template <class T>
QList<T> divide(const QList<T>& items, const std::function<T()>& makeSeparator) {
    QList<T> out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0) out.append(makeSeparator());
        out.append(items.at(i));
    }
    return out;
}

template <class T>
QList<T> addToStart(const QList<T>& items, T first) {
    QList<T> out;
    out.reserve(items.size() + 1);
    out.append(std::move(first));
    out.append(items);
    return out;
}

template <class T>
QList<T> addToEnd(const QList<T>& items, T last) {
    QList<T> out = items;
    out.append(std::move(last));
    return out;
}

// The item before and after the list (made twice by the factory for views).
template <class T>
QList<T> around(const QList<T>& items, const std::function<T()>& make) {
    T first = make();
    T last = make();
    return addToEnd(addToStart(items, std::move(first)), std::move(last));
}

template <class T>
QList<std::pair<qsizetype, T>> enumerate(const QList<T>& items) {
    QList<std::pair<qsizetype, T>> out;
    out.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) out.append({i, items.at(i)});
    return out;
}

}  // namespace quillon
