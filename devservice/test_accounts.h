#pragma once

// The stand-in's test accounts, one list for the stand-in (which builds its users from it) and
// the tests (which sign in with them). Plain data: the tests include this without the server.

struct TestAccount {
    const char *id;
    const char *email;
    const char *password; // a test fixture's, never a real one
    const char *name;
    const char *username;
    bool premium;
    const char *role;
    const char *createdAt;
};

inline constexpr TestAccount kAda{"u-ada", "ada@quintaro.test", "ada-pass-1", "Ada Lindqvist", "ada",
                                  true, "user", "2024-03-05T10:00:00.000Z"};
inline constexpr TestAccount kBen{"u-ben", "ben@quintaro.test", "ben-pass-2", "Ben Okafor", "ben",
                                  false, "user", "2025-01-12T08:30:00.000Z"};
inline constexpr TestAccount kCleo{"u-cleo", "cleo@quintaro.test", "cleo-pass-3", "Cleo Marsh", "cleo",
                                   true, "editor,admin", "2023-07-20T16:45:00.000Z"};
// Premium; not Premium; Premium, an editor and admin.
inline constexpr TestAccount kTestAccounts[] = {kAda, kBen, kCleo};
