#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The key-value preference store: one SQLite table in WAL mode. Each write is one statement and
// therefore atomic. Reads of a key stored under another kind give nothing, as a typed getter
// of a platform preference store would refuse it. Failures are logged with "[storage]" and give
// nothing or false; no call throws.
class PrefStore
{
public:
    // Opens (creating when missing) the database file; check isOpen() and openError().
    explicit PrefStore(const QString &file);
    ~PrefStore();
    PrefStore(const PrefStore &) = delete;
    PrefStore &operator=(const PrefStore &) = delete;

    bool isOpen() const { return m_open; }
    QString openError() const { return m_openError; }

    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;
    bool contains(const QString &key) const;

    bool setString(const QString &key, const QString &value);
    bool setBool(const QString &key, bool value);
    bool setInt(const QString &key, qint64 value);
    bool setDouble(const QString &key, double value);
    bool setStringList(const QString &key, const QStringList &value);

    bool remove(const QString &key);
    // For a value that was a secret kept in the clear: its bytes are overwritten in the file and
    // the write-ahead log is emptied into it, so nothing of it stays on disk.
    bool removeSecurely(const QString &key);
    // Every key, or every key that begins with prefix (compared exactly, in key order).
    QStringList keys(const QString &prefix = {}) const;

private:
    std::optional<QString> read(const QString &key, char kind) const;
    bool write(const QString &key, char kind, const QString &value);

    QString m_connection;
    bool m_open = false;
    QString m_openError;
};
