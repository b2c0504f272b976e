/*
 * Collects a poll's question and options and returns them trimmed as a draft. The fields edit the
 * controller's texts, post() copies a valid state into m_posted, and showPollComposer() reads that
 * after the popup ends, so a sheet dismissed without posting yields none.
 */
#include "features/circle/room/poll_composer.h"

#include "core/widgets/sheet_popups.h"

#include <QJSEngine>
#include <QPointer>
#include <QQuickItem>

namespace {
constexpr char kPollSheet[] = "qrc:/Quintaro/Circle/PollComposerSheet.qml";
} // namespace

QCoro::Task<std::optional<PollDraft>> showPollComposer(QQuickItem *context)
{
    if (!context)
        co_return std::nullopt;
    auto *controller = new PollComposerController();
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    QPointer<PollComposerController> held(controller);
    QVariantMap properties{{QStringLiteral("controller"), QVariant::fromValue(controller)}};
    auto sheet = showSheetPopup(context, QString::fromLatin1(kPollSheet), std::move(properties));
    co_await std::move(sheet);
    std::optional<PollDraft> posted;
    if (held) {
        posted = held->posted();
        held->deleteLater();
    }
    co_return posted;
}

PollComposerController::PollComposerController(QObject *parent) : QObject(parent) {}

void PollComposerController::setQuestion(const QString &text)
{
    if (text == m_question)
        return;
    m_question = text;
    emit changed();
}

QStringList PollComposerController::filled() const
{
    QStringList out;
    for (const QString &option : m_options)
        if (!option.trimmed().isEmpty())
            out << option.trimmed();
    return out;
}

// Blank fields don't count: "Yes", " " and "No" give two filled options and pass, while "Yes" and
// " " give one and fail.
bool PollComposerController::valid() const
{
    return !m_question.trimmed().isEmpty() && filled().size() >= kMinOptions;
}

void PollComposerController::setOption(int position, const QString &text)
{
    if (position < 0 || position >= m_options.size() || m_options.at(position) == text)
        return;
    m_options[position] = text;
    // The number of fields is the same, so only changed() is sent; options is not announced anew
    // for each keystroke.
    emit changed();
}

void PollComposerController::addOption()
{
    if (!canAdd())
        return;
    m_options << QString();
    emit optionsChanged();
    emit changed();
}

void PollComposerController::removeOption(int position)
{
    // canRemove() keeps at least kMinOptions fields, blank or not.
    if (!canRemove() || position < 0 || position >= m_options.size())
        return;
    m_options.removeAt(position);
    emit optionsChanged();
    // Losing a field can also make the poll invalid, and valid is announced by changed(), not by
    // optionsChanged().
    emit changed();
}

bool PollComposerController::post()
{
    if (!valid())
        return false;
    m_posted = PollDraft{m_question.trimmed(), filled()};
    return true;
}

#include "moc_poll_composer.cpp"
