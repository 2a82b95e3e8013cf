// SPDX-License-Identifier: GPL-3.0-or-later
// The one object of a type that the window keeps: made on first use, made
// anew on request, and dropped when the application ends, before the
// services and Qt objects it uses are gone.
#pragma once

#include <QCoreApplication>

#include <memory>

template <class T> std::unique_ptr<T>& heldObject() {
    static std::unique_ptr<T> held;
    return held;
}

// Replaces the object with a fresh one; the old one is gone before the new
// one is made.
template <class T> T& renewObject() {
    static const bool dropped = [] {
        qAddPostRoutine([] { heldObject<T>().reset(); });
        return true;
    }();
    Q_UNUSED(dropped);
    heldObject<T>().reset();
    heldObject<T>() = std::make_unique<T>();
    return *heldObject<T>();
}

template <class T> T& currentObject() {
    return heldObject<T>() ? *heldObject<T>() : renewObject<T>();
}
