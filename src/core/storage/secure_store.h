#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The secure key-value store: the platform's credential store through QtKeychain (Secret Service
// on Linux, the credential manager on Windows). Never falls back to plain files: when no
// credential store is reachable every call fails with its reason.
class SecureStore
{
public:
    struct Read {
        bool ok = false;
        std::optional<QString> value; // absent when the key holds nothing
        QString error;                // the reason when !ok; never holds the value
    };
    struct Write {
        bool ok = false;
        QString error;
    };

    // service: the name the entries are filed under in the credential store.
    explicit SecureStore(QString service);

    // The production store of the program.
    static SecureStore &instance();

    QCoro::Task<Read> read(const QString &key) const;
    QCoro::Task<Write> write(const QString &key, const QString &value) const;
    // Deleting a key that holds nothing succeeds.
    QCoro::Task<Write> remove(const QString &key) const;

private:
    QString m_service;
};
