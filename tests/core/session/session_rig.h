#pragma once

// What the session tests build: the signed-in client of the support rig and the session's
// services over it, pointed at a stand-in.

#include "support/session_rig.h"

#include "core/session/interaction_events.h"
#include "core/session/interactions_store.h"
#include "core/session/playback_progress_sync.h"

struct SessionRig : AuthRig {
    InteractionEvents events;
    InteractionsStore interactions{client, auth, events};
    PlaybackProgressSync sync{client, auth, continueWatching};

    explicit SessionRig(const QString &origin) : AuthRig(origin) {}
};
