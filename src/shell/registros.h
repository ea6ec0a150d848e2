#pragma once
// The shell's process-wide registries as they stand now, to be put back later: windows by
// class name (registro_ventanas.h), the found-id fields (campos_id in fdm.h) and the
// document types registered at run time (tipos_documento). Each `recuerde` returns the
// step that restores what it saw. The test runner keeps what a test case registers or
// retires within that case this way.

#include <functional>

namespace ventanas {
std::function<void()> recuerde();
} // namespace ventanas

namespace campos_id {
std::function<void()> recuerde();
} // namespace campos_id

namespace tipos_documento {
std::function<void()> recuerde();
} // namespace tipos_documento
