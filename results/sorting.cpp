#include "sorting.h"
