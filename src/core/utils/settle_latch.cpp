// The latch is all in its header; its meta-object code compiles here, beside the area's other
// sources, rather than in a file of its own.
#include "core/utils/settle_latch.h"

#include "moc_settle_latch.cpp"
