// Pictures drawn by the program itself.
#pragma once

#include <QIcon>

namespace orvalis {

/// The clear buttons' picture: a red diagonal cross; its disabled form a grey outline of the cross.
QIcon clearIcon();

/// The program's icon, the same picture as share/icons/.../orvalis.svg.
QIcon programIcon();

} // namespace orvalis
