#include "numformat.h"
