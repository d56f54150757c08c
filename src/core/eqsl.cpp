#include "eqsl.h"
