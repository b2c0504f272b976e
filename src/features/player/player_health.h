#pragma once

#include <QtGlobal>

// Whether a position update that lands at the very end of a long stream soon after the viewer's
// seek is the stream cache giving up rather than the viewer reaching the end: a stream of more
// than five minutes, less than 8 s since a seek to a point more than 45 s before the end, and a
// position within the last 3 s.
bool cacheEndGaveUp(double positionSeconds, double durationSeconds, double seekTargetSeconds, qint64 sinceSeekMs);
