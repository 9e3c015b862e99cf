// The same program, compiled as C++.
#include "readme.c"
