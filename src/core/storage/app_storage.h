#pragma once

#include "core/storage/pref_store.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The program's one door to the preference store and the platform's well-known folders. No call
// fails: a refusal is logged with "[storage]", reported once per kind per run to the error box,
// and the caller gets nothing and carries on without the store or the folder.
class AppStorage
{
public:
    // A root getter yields a folder path, nothing (std::nullopt: the platform has no such
    // folder), or throws std::exception when the platform refuses.
    using RootGetter = std::function<std::optional<QString>()>;

    struct Config {
        QString prefsFile;     // the preference database file
        RootGetter support;    // application support
        RootGetter temporary;
        RootGetter documents;
        RootGetter downloads;
    };

    explicit AppStorage(Config config);
    ~AppStorage();

    // The production storage: the platform's standard locations, the preference database
    // inside application support.
    static AppStorage &instance();

    // The error box fills this once it exists: report(text, context). Process-wide, like the
    // set of kinds already reported.
    using RefusalReporter = std::function<void(const QString &text, const QString &context)>;
    static void setRefusalReporter(RefusalReporter reporter);
    // Forgets the kinds already reported (tests only: the set is per run).
    static void resetReportedRefusals();

    // The preference store, or nullptr. The store lives as long as this AppStorage.
    QCoro::Task<PrefStore *> prefs();

    QCoro::Task<std::optional<QString>> support();
    QCoro::Task<std::optional<QString>> temporary();
    QCoro::Task<std::optional<QString>> documents();
    QCoro::Task<std::optional<QString>> downloads();
    // "resume_cache" inside application support.
    QCoro::Task<std::optional<QString>> supportDir();

    QCoro::Task<std::optional<QString>> ensure(const QString &dir);
    std::optional<QString> ensureSync(const QString &dir);

private:
    std::optional<QString> resolve(const QString &label, const RootGetter &getter);
    // Whether the folder is the program's own application support folder.
    bool isProgramFolder(const QString &folder) const;
    void noteRefusal(const QString &kind, const QString &error);

    Config m_config;
    std::unique_ptr<PrefStore> m_prefs;
};
