#include "engine/core/Context.h"

int main() { return 0; }
