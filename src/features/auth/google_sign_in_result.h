#pragma once

#include <QString>

#include <optional>

enum class GoogleSignInFailure {
    cancelled, // the sign-in screen shows nothing for it; the browser road never produces it
    failed,
    noSession,
};

// What one Google sign-in came to. Neither a failure nor a message: signed in.
struct GoogleSignInResult {
    std::optional<GoogleSignInFailure> failure;
    QString message; // for the viewer; empty when there is none

    bool ok() const { return !failure; }

    static GoogleSignInResult success() { return {}; }
    static GoogleSignInResult failedWith(QString message) { return {GoogleSignInFailure::failed, std::move(message)}; }
    static GoogleSignInResult noSessionWith(QString message)
    {
        return {GoogleSignInFailure::noSession, std::move(message)};
    }
};
