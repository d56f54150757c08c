#include "qslcard.h"
