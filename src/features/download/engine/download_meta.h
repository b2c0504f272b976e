#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>

// A download's place in the catalogue, kept by download id.
struct DownloadMeta {
    std::optional<qint64> contentId{};
    std::optional<QString> title{};
    bool series = false;
    std::optional<QString> seasonLabel{};
    std::optional<QString> episodeLabel{};
    std::optional<QString> poster{};
    std::optional<qint64> bytes{};

    // "c", "t", "s" (true only), "se", "ep", "a", "b"; each only when set.
    Json toJson() const;
    // Throws FormatError when a member has the wrong type.
    static DownloadMeta fromJson(const Json &json);

    bool operator==(const DownloadMeta &) const = default;
};
