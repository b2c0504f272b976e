#pragma once

// What the stream tests build: the signed-in client of the support rig, pointed at a stand-in,
// and readers of how a task ended.

#include "support/session_rig.h"

using StreamRig = AuthRig;

// The exception a task ended with, as text, or "" when it ended otherwise.
template<typename T>
QString failureText(const Outcome<T> &outcome)
{
    if (!outcome.error)
        return {};
    try {
        std::rethrow_exception(outcome.error);
    } catch (const ApiException &e) {
        return e.toString();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

