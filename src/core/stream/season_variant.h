#pragma once

#include "core/stream/stream_catalogue.h"

#include <QString>

// The copy of another season that matches the one being watched: the first variant of that
// season with the same resolution and codec as the current key's label, else the first by
// 720p h264, 720p hevc, any h264, any hevc, anything else. The current key when the season has
// no variant at all.
QString seasonVariantKeyFor(const SeriesCatalogue &catalogue, qint64 seasonNumber, const QString &currentKey);
