#include "update/selfTest.h"

selfTest *selfTestInstance() { return implicitInstance<selfTest>(); }
