#pragma once
// Rules on what a user may type into a field, beyond its type and size (Field::typed
// applies them; values the program assigns are not checked).

namespace ds {

class Field;

// From now on a number typed into `f` below zero is refused: Field::typed throws
// Conversion naming the field, so a grid cell or a form box keeps the text for correction.
void refuseNegative(Field& f);
bool refusesNegative(const Field& f);

} // namespace ds
