/*
 * Holds an account record as one value that C++ and QML both read. C++ uses the public fields,
 * where an empty optional means the value is missing. QML goes through the private getters named
 * in the properties, which turn a missing text into an empty string. The record comes from
 * fromJson, and copyWith makes a new one from a set of changes. The properties are constant and
 * have no change signal, so QML sees an edit only when the whole value is replaced.
 */
#pragma once

#include "core/utils/json.h"

#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The signed-in account as the service describes it. Immutable; the settings cards replace it
// with a copy after a local edit.
class AuthUser
{
    Q_GADGET
    QML_VALUE_TYPE(authUser)
    Q_PROPERTY(QString id READ qmlId CONSTANT)
    Q_PROPERTY(QString name READ qmlName CONSTANT)
    Q_PROPERTY(QString username READ qmlUsername CONSTANT)
    Q_PROPERTY(QString email READ qmlEmail CONSTANT)
    Q_PROPERTY(QString image READ qmlImage CONSTANT)
    Q_PROPERTY(bool isPremium READ qmlIsPremium CONSTANT)
    Q_PROPERTY(bool emailVerified READ qmlEmailVerified CONSTANT)
    Q_PROPERTY(bool trailerAutoplay READ qmlTrailerAutoplay CONSTANT)
    Q_PROPERTY(QString privacyWatched READ qmlPrivacyWatched CONSTANT)
    Q_PROPERTY(QString privacyReviews READ qmlPrivacyReviews CONSTANT)
    Q_PROPERTY(QString privacyWatchlist READ qmlPrivacyWatchlist CONSTANT)
    Q_PROPERTY(QString privacyLikes READ qmlPrivacyLikes CONSTANT)
    Q_PROPERTY(QString gender READ qmlGender CONSTANT)
    Q_PROPERTY(QString initial READ initial CONSTANT)
    Q_PROPERTY(QString handle READ handle CONSTANT)
    Q_PROPERTY(QString memberSinceLabel READ qmlMemberSinceLabel CONSTANT)
    Q_PROPERTY(bool isAdmin READ isAdmin CONSTANT)

public:
    QString id;
    QString name;
    std::optional<QString> username;
    std::optional<QString> email;
    std::optional<QString> image;
    std::optional<QString> gender;
    // Not a property: QML can read only isAdmin, not the role text itself.
    std::optional<QString> role;
    bool isPremium = false;
    bool emailVerified = true;
    // Reaches QML only through memberSinceLabel, never as the raw text.
    std::optional<QString> createdAt;
    bool trailerAutoplay = true;
    QString privacyWatched = QStringLiteral("everyone");
    QString privacyReviews = QStringLiteral("everyone");
    QString privacyWatchlist = QStringLiteral("friends");
    QString privacyLikes = QStringLiteral("friends");

    // Strict: a present value of the wrong kind throws FormatError; null counts as absent.
    static AuthUser fromJson(const Json &json);

    QString initial() const;
    QString handle() const;
    std::optional<QString> memberSinceLabel() const;
    bool isAdmin() const;

    // The settings that a copy can change. The optionals keep "not mentioned" apart from a real
    // value such as false.
    struct Changes {
        std::optional<bool> trailerAutoplay;
        std::optional<QString> privacyWatched;
        std::optional<QString> privacyReviews;
        std::optional<QString> privacyWatchlist;
        std::optional<QString> privacyLikes;
    };
    AuthUser copyWith(const Changes &changes) const;

    // Compares the fields, not what QML shows: a missing username differs from an empty one,
    // though both look empty to QML.
    bool operator==(const AuthUser &) const = default;

private:
    QString qmlId() const { return id; }
    QString qmlName() const { return name; }
    // QML gets a plain string, so here missing and empty become the same.
    QString qmlUsername() const { return username.value_or(QString()); }
    QString qmlEmail() const { return email.value_or(QString()); }
    QString qmlImage() const { return image.value_or(QString()); }
    QString qmlGender() const { return gender.value_or(QString()); }
    QString qmlPrivacyWatched() const { return privacyWatched; }
    QString qmlPrivacyReviews() const { return privacyReviews; }
    QString qmlPrivacyWatchlist() const { return privacyWatchlist; }
    QString qmlPrivacyLikes() const { return privacyLikes; }
    bool qmlIsPremium() const { return isPremium; }
    bool qmlEmailVerified() const { return emailVerified; }
    bool qmlTrailerAutoplay() const { return trailerAutoplay; }
    QString qmlMemberSinceLabel() const { return memberSinceLabel().value_or(QString()); }
};

Q_DECLARE_METATYPE(AuthUser)
