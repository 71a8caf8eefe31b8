#include "outputmodel.h"
