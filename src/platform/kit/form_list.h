#pragma once
// The live Forms, for the kit's own use (kit::commitTyping).

#include <vector>

class QObject;

namespace kit {

class Form;

// The Forms below `root` (owned by it or by any object under it), in the order they were
// made; found without walking root's widgets.
std::vector<Form*> formsWithin(const QObject* root);

} // namespace kit
