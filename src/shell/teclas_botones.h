#pragma once
// The buttons whose caption names a key that is not theirs: they act by click only, their
// window leaving the key unbound or giving it a meaning of its own. Every other button
// whose caption names a key is clicked by that key wherever the focus is in its window
// (platform/kit/button_keys.h).

#include <vector>

namespace teclas_botones {

struct SoloClic {
    const char* ventana;   // the window's class, or a frame's: every window built on it
    const char* boton;     // the button's object name
    const char* ejemplo = nullptr;   // for a frame, one window built on it
};

// The table: one row per button.
const std::vector<SoloClic>& tabla();

// Hands the table to the windows (the main data module does it when created).
void instale();

} // namespace teclas_botones
