#pragma once

#include <QLoggingCategory>

// "[images]": the image cache and its downloads. Never logs an image's URL (it may be signed).
Q_DECLARE_LOGGING_CATEGORY(lcImages)
