/*
 * Holds the text and spoiler flag of a written review, and posts it. Typed text comes in through
 * setText(), while setMine() puts the viewer's stored review into an empty field; replaceText()
 * tells the field when the text changes from this side. A post that succeeds empties everything
 * and re-arms setMine(), so the next stored review counts as the first.
 */
#include "features/content/composer_state.h"

#include "core/widgets/app_snack_bar.h"
#include "features/content/data/review_api.h"

#include <QTextBoundaryFinder>

ComposerState::ComposerState(QObject *parent) : QObject(parent)
{
    // canPost depends on both text and busy but has one notify signal, so either change is passed
    // on as stateChanged.
    connect(this, &ComposerState::textChanged, this, &ComposerState::stateChanged);
    connect(this, &ComposerState::busyChanged, this, &ComposerState::stateChanged);
}

void ComposerState::setContentId(qint64 id)
{
    if (id == m_contentId)
        return;
    m_contentId = id;
    emit inputsChanged();
}

void ComposerState::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    m_view = view;
    emit inputsChanged();
}

void ComposerState::setMine(const QVariantMap &mine)
{
    const QString before = m_mine.value(QStringLiteral("body")).toString();
    const bool first = !m_mineSet;
    m_mine = mine;
    m_mineSet = true;
    emit inputsChanged();
    const QString body = mine.value(QStringLiteral("body")).toString();
    // Another body is taken over only into an empty field: typed text is never replaced.
    if ((first || body != before) && m_text.isEmpty() && !body.isEmpty()) {
        setSpoilers(mine.value(QStringLiteral("hasSpoilers")).toBool());
        setText(body);
        // When the field reports this text back, setText() finds it equal and stops, so the two
        // don't loop.
        emit replaceText(body);
    }
}

void ComposerState::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
}

void ComposerState::setSpoilers(bool spoilers)
{
    if (spoilers == m_spoilers)
        return;
    m_spoilers = spoilers;
    emit spoilersChanged();
}

void ComposerState::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

QString ComposerState::counter() const
{
    return QString::number(m_text.size()) + QLatin1Char('/') + QString::number(kLimit);
}

QString ComposerState::needed() const
{
    const qsizetype trimmed = m_text.trimmed().size();
    // An empty or blank field asks for nothing; 7 units give "3 more to post".
    if (trimmed < 1 || trimmed >= kMinimum)
        return {};
    return QString::number(kMinimum - trimmed) + QStringLiteral(" more to post");
}

int ComposerState::perceivedLength(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString ComposerState::limited(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype end = 0;
    while ((end = finder.toNextBoundary()) != -1) {
        // At the 4,000th character, end is the position just behind it, so the cut never splits an
        // emoji or a combined letter. A text of exactly 4,000 comes back whole.
        if (++count == kLimit)
            return end < text.size() ? text.left(end) : text;
    }
    return text;
}

void ComposerState::post()
{
    postNow(); // not awaited
}

QCoro::Task<void> ComposerState::postNow()
{
    const QString body = m_text.trimmed();
    // The same conditions as canPost(), checked again because post() can be called without asking
    // it.
    if (m_busy || body.size() < kMinimum)
        co_return;
    // The composer may be destroyed during the await; no member may be touched afterwards until
    // self is checked.
    const QPointer<ComposerState> self(this);
    setBusy(true);
    bool ok = true;
    try {
        co_await ReviewApi::putReview(m_contentId, std::nullopt, body, m_spoilers);
    } catch (...) {
        ok = false;
    }
    if (!self)
        co_return;
    setBusy(false);
    if (!ok) {
        if (m_view)
            showAppSnackBar(m_view, {QStringLiteral("That review didn't post"),
                                     QStringLiteral("Your text is still here — try again."), AppSnackKind::Error, {}});
        co_return;
    }
    setText(QString());
    setSpoilers(false);
    emit replaceText(QString());
    // The review that comes back fills the emptied field, also when its text is what it was.
    m_mineSet = false;
    // Told last, so a handler that reloads the review at once finds the field empty and setMine()
    // ready to fill it.
    emit posted();
}

#include "moc_composer_state.cpp"
