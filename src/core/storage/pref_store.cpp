/*
 * Keeps typed preferences as text rows in one SQLite table, each row tagged with a one-letter
 * kind. The typed setters turn their value into text and pass it to write(); the typed getters go
 * through read(), which checks the kind, and then parse the text back. An object holds only the
 * name of its Qt connection and looks the connection up for each operation, so it must be used on
 * the thread that built it. If opening fails, m_open stays false and every operation returns
 * early.
 */
#include "core/storage/pref_store.h"

#include "core/utils/log.h"

#include <QAtomicInteger>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Kinds of stored values, so a getter of another kind gives nothing.
constexpr char kString = 's';
constexpr char kBool = 'b';
constexpr char kInt = 'i';
constexpr char kDouble = 'd';
constexpr char kList = 'l';

QString nextConnectionName()
{
    // Qt keeps connections in a process-wide registry by name, and adding a name twice replaces
    // the earlier connection. The counter lets several stores exist at once: "quintaro-prefs-0",
    // then "quintaro-prefs-1".
    static QAtomicInteger<int> counter;
    return QStringLiteral("quintaro-prefs-%1").arg(counter.fetchAndAddRelaxed(1));
}

bool exec(QSqlQuery &query, const char *what)
{
    if (query.exec())
        return true;
    qCWarning(lcStorage).noquote() << what << "failed:" << query.lastError().text();
    return false;
}

} // namespace

PrefStore::PrefStore(const QString &file) : m_connection(nextConnectionName())
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!db.isValid()) {
        m_openError = QStringLiteral("no SQLite driver");
        return;
    }
    db.setDatabaseName(file);
    if (!db.open()) {
        m_openError = db.lastError().text();
        return;
    }
    QSqlQuery q(db);
    // WAL keeps readers and the one writer apart and survives a crash mid-write; NORMAL sync is
    // durable enough for preferences and keeps megabyte values fast.
    const char *setup[] = {
        "PRAGMA journal_mode=WAL",
        "PRAGMA synchronous=NORMAL",
        ("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, "
         "value TEXT NOT NULL)"),
    };
    // The table comes last and m_open is set only after the whole loop, so an open store is known
    // to have its table. The first failing statement closes the database and leaves its text in
    // m_openError.
    for (const char *statement : setup) {
        if (!q.exec(QString::fromLatin1(statement))) {
            m_openError = q.lastError().text();
            db.close();
            return;
        }
    }
    m_open = true;
}

PrefStore::~PrefStore()
{
    {
        // The handle lives in its own block because removeDatabase() must not run while a
        // QSqlDatabase for that connection still exists. Passing false keeps the lookup from
        // reopening a database that failed to open.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

std::optional<QString> PrefStore::read(const QString &key, char kind) const
{
    if (!m_open)
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT kind, value FROM prefs WHERE key = ?"));
    q.addBindValue(key);
    if (!exec(q, "preference read") || !q.next())
        return std::nullopt;
    // A row of another kind looks the same to the caller as a missing key: after setInt() on a
    // key, getString() gives nothing for it.
    if (q.value(0).toString() != QLatin1Char(kind))
        return std::nullopt;
    return q.value(1).toString();
}

bool PrefStore::write(const QString &key, char kind, const QString &value)
{
    if (!m_open)
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // The key is the primary key, so a second write replaces the whole row, its kind included. A
    // key never holds two kinds at once.
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?, ?, ?)"));
    q.addBindValue(key);
    q.addBindValue(QString(QLatin1Char(kind)));
    // A null text binds as SQL NULL, which the table refuses; an empty text is still a value.
    q.addBindValue(value.isNull() ? QStringLiteral("") : value);
    return exec(q, "preference write");
}

std::optional<QString> PrefStore::getString(const QString &key) const
{
    return read(key, kString);
}

std::optional<bool> PrefStore::getBool(const QString &key) const
{
    const auto text = read(key, kBool);
    if (!text)
        return std::nullopt;
    // Only "1" reads as true; other text stored under this kind reads as false, not as missing.
    return *text == QLatin1String("1");
}

std::optional<qint64> PrefStore::getInt(const QString &key) const
{
    const auto text = read(key, kInt);
    // ok stays false both when the key is missing and when the text does not parse, so a stored 0
    // is still told apart from no value.
    bool ok = false;
    const qint64 v = text ? text->toLongLong(&ok) : 0;
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

std::optional<double> PrefStore::getDouble(const QString &key) const
{
    const auto text = read(key, kDouble);
    bool ok = false;
    const double v = text ? text->toDouble(&ok) : 0;
    return ok ? std::optional<double>(v) : std::nullopt;
}

std::optional<QStringList> PrefStore::getStringList(const QString &key) const
{
    const auto text = read(key, kList);
    if (!text)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
    if (!doc.isArray())
        return std::nullopt;
    // An empty list is stored as "[]" and comes back as an empty list, not as nothing. An array
    // element that is not a string becomes an empty string.
    QStringList out;
    for (const auto &v : doc.array())
        out << v.toString();
    return out;
}

bool PrefStore::contains(const QString &key) const
{
    if (!m_open)
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // The kind is not looked at, so this can be true for a key whose typed getter gives nothing.
    q.prepare(QStringLiteral("SELECT 1 FROM prefs WHERE key = ?"));
    q.addBindValue(key);
    return exec(q, "preference read") && q.next();
}

bool PrefStore::setString(const QString &key, const QString &value)
{
    return write(key, kString, value);
}

bool PrefStore::setBool(const QString &key, bool value)
{
    return write(key, kBool, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool PrefStore::setInt(const QString &key, qint64 value)
{
    return write(key, kInt, QString::number(value));
}

bool PrefStore::setDouble(const QString &key, double value)
{
    // 17 significant digits are enough for any finite double to read back as exactly the same
    // number; 0.1 is stored as 0.10000000000000001. Fewer digits could change the value on a round
    // trip.
    return write(key, kDouble, QString::number(value, 'g', 17));
}

bool PrefStore::setStringList(const QString &key, const QStringList &value)
{
    const QByteArray json = QJsonDocument(QJsonArray::fromStringList(value)).toJson(QJsonDocument::Compact);
    return write(key, kList, QString::fromUtf8(json));
}

bool PrefStore::remove(const QString &key)
{
    if (!m_open)
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("DELETE FROM prefs WHERE key = ?"));
    q.addBindValue(key);
    // Deleting a key that is not there still succeeds, as the statement runs and matches no row.
    return exec(q, "preference removal");
}

bool PrefStore::removeSecurely(const QString &key)
{
    if (!m_open)
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery pragma(db);
    // This has to be on before the DELETE runs, because SQLite overwrites the content while
    // deleting it. It is a setting of the connection, so it is switched off again at the end and
    // ordinary removals skip the extra writes.
    if (!pragma.exec(QStringLiteral("PRAGMA secure_delete=ON")))
        qCWarning(lcStorage).noquote() << "secure delete unavailable:" << pragma.lastError().text();
    const bool removed = remove(key);
    // The delete's zeroed pages go from the log into the file, and the log (which still holds the
    // earlier pages) is cut to nothing.
    if (!pragma.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")))
        qCWarning(lcStorage).noquote() << "checkpoint failed:" << pragma.lastError().text();
    pragma.exec(QStringLiteral("PRAGMA secure_delete=OFF"));
    return removed;
}

QStringList PrefStore::keys(const QString &prefix) const
{
    QStringList out;
    if (!m_open)
        return out;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    // substr compares the prefix exactly; LIKE would read "%" and "_" in it as wildcards.
    q.prepare(QStringLiteral("SELECT key FROM prefs WHERE substr(key, 1, ?) = ? ORDER BY key"));
    // An empty prefix compares an empty substring with an empty text, which matches every row;
    // that is how the default argument lists all keys.
    q.addBindValue(prefix.size());
    q.addBindValue(prefix.isNull() ? QStringLiteral("") : prefix); // a null text would bind NULL
    if (!exec(q, "preference listing"))
        return out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}
