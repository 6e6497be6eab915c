// Must not compile: the euro sign has no cp866 form.
#include "desk/core/cp866.h"
auto bad = "€"_cp;
