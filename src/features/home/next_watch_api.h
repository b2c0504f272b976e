#pragma once

#include "core/api/api_client.h"
#include "core/catalogue/api_content.h"
#include "core/utils/json.h"

#include <QCoroTask>
#include <QList>

#include <optional>

// How far the viewer is from unlocking recommendations: titles marked watched and rated against
// what the service needs.
struct NextWatchProgress
{
    int watched = 0;
    int watchedNeeded = 10;
    int rated = 0;
    int ratedNeeded = 5;

    // Lenient integers; a missing or unreadable value keeps its default.
    static NextWatchProgress fromJson(const Json &object);
    friend bool operator==(const NextWatchProgress &, const NextWatchProgress &) = default;
};

struct NextWatchData
{
    QList<ApiShelf> shelves;
    std::optional<NextWatchProgress> progress;
};

// "/api/me/recommendations": an object whose "shelves" is a list (absent: none) of shelf objects
// (others skipped) with text "key", "label" and "reason" and a list "items" of titles. A value of
// another kind anywhere, or an answer that is not an object, fails with FormatError; transport
// and service failures reach the caller as ApiException.
QCoro::Task<NextWatchData> fetchNextWatch(ApiClient &client = api());

// One gate of the locked face: the count text ("4/10": have kept within 0 and need, then need),
// whether it is met and the bar's fraction. A need below 0 counts as 0.
struct NextWatchGate
{
    QString countText;
    bool met = false;
    double fraction = 0;
};
NextWatchGate nextWatchGate(int have, int need);
// The locked face's button: "Mark movies as watched" until the watched gate is met (or without
// progress), then "Rate your movies".
QString nextWatchButtonLabel(const std::optional<NextWatchProgress> &progress);
// The flight scope of a shelf: "next-watch/" and its key, or its index when the key is empty.
QString nextWatchScope(int index, const QString &key);
