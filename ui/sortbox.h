// The Output window's sort box is editable, but only ever holds one of its items, or its prompt while
// no item is chosen.
#pragma once

#include <QString>

class QComboBox;

namespace orvalis {

/// Typing is taken only as far as it begins an item (in any case); Return or leaving the box
/// completes it to the one item it begins, or puts back the chosen item (the prompt when none is).
void keepToItems(QComboBox* box, const QString& prompt);

} // namespace orvalis
