// Must not compile: the euro sign has no cp866 form.
#include "core/cp866.h"
auto bad = "€"_cp;
