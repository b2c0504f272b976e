/*
 * Backs the subtitle settings with option lists and the stored languages and encoding.
 * Construction starts an asynchronous load, and until it ends the getters give empty values. A
 * choice updates the member, emits changed() and then hands the value to the matching preference
 * store. The option lists are built on first use and shared by all cards.
 */
#include "features/me/widgets/me_settings/subtitles_card_controller.h"

#include "features/player/data/subtitle_codepage_prefs.h"
#include "features/player/data/subtitle_language_prefs.h"

#include <QPointer>

namespace {

constexpr int kLanguageSlots = 3;

QVariantList optionList(const QList<QPair<QString, QString>> &pairs)
{
    QVariantList out;
    out.reserve(pairs.size());
    for (const auto &[code, label] : pairs)
        out.append(QVariant(QVariantList{code, label}));
    return out;
}

} // namespace

SelectOptions *SelectOptions::create(QQmlEngine *, QJSEngine *)
{
    // The constructor is private, so the QML engine gets its singleton through this factory and
    // then owns it.
    return new SelectOptions;
}

QString SelectOptions::labelOf(const QVariantList &options, const QString &code)
{
    return SubtitlesCardController::optionLabel(options, code);
}

SubtitlesCardController::SubtitlesCardController(QObject *parent) : QObject(parent)
{
    load();
}

const QVariantList &SubtitlesCardController::languageOptions()
{
    static const QVariantList options = optionList(subtitleLanguageOptions());
    return options;
}

const QVariantList &SubtitlesCardController::fallbackOptions()
{
    static const QVariantList options = [] {
        // The empty code matches what slotCodes() gives for an unused row, so such a row is
        // labelled "None".
        QVariantList out{QVariant(QVariantList{QString(), QStringLiteral("None")})};
        out.append(languageOptions());
        return out;
    }();
    return options;
}

const QVariantList &SubtitlesCardController::codepageOptions()
{
    static const QVariantList options = optionList(subtitleCodepages());
    return options;
}

QString SubtitlesCardController::slot(const QStringList &languages, int i)
{
    // value() returns an empty string for an index out of range, where at() would assert.
    return languages.value(i);
}

// Pads to three rows: a single stored "en" gives "en", "", "".
QStringList SubtitlesCardController::slotCodes() const
{
    QStringList out;
    for (int i = 0; i < kLanguageSlots; ++i)
        out.append(slot(languages(), i));
    return out;
}

QString SubtitlesCardController::optionLabel(const QVariantList &options, const QString &code)
{
    for (const QVariant &option : options) {
        const QVariantList pair = option.toList();
        // Entries that are not exactly a code and a label are passed over.
        if (pair.size() == 2 && pair.at(0).toString() == code)
            return pair.at(1).toString();
    }
    return code;
}

QCoro::Task<void> SubtitlesCardController::load()
{
    const QPointer<SubtitlesCardController> self(this);
    QStringList languages = co_await SubtitleLanguagePrefs::load();
    QString codepage = co_await SubtitleCodepagePrefs::load();
    // The card may have been destroyed during either wait. Storing both values only after this
    // check lets one changed() announce them together.
    if (!self)
        co_return;
    m_languages = std::move(languages);
    m_codepage = std::move(codepage);
    emit changed();
}

void SubtitlesCardController::setLanguage(int slot, const QString &code)
{
    // Before the load ends there is no list to edit, and saving one built from nothing would
    // replace the stored languages.
    if (!m_languages)
        return;
    const QStringList list = subtitleLanguagesWith(*m_languages, slot, code);
    m_languages = list;
    emit changed();
    SubtitleLanguagePrefs::save(list);
}

void SubtitlesCardController::setCodepage(const QString &code)
{
    m_codepage = code;
    emit changed();
    SubtitleCodepagePrefs::save(code);
}

#include "moc_subtitles_card_controller.cpp"
