#include "wordchars.h"
