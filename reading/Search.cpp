#include "mainwindow/Window1.h"
#include "platform/Dialogs.h"
#include "platform/Strings.h"

namespace {

constexpr int kShortestSearch = 3;

// The text is single-byte; a character outside ASCII becomes bytes that never occur in it.
QByteArray searchBytes(const QString &text) { return text.toUtf8(); }

// Selects the hit at 1-based position `position` and puts its line sixth from
// the top. The line is taken at the hit's second character, and the top line
// is not clamped: a hit on one of the first five lines asks for a negative one.
void showHit(Window1 &window, int position)
{
    ReaderTextArea *text = window.EditField1();
    text->SetFocus();
    text->setSelStart(position - 1);
    window.showBookAt(position - 1);
    text->setSelLength(charCount(window.state.findText));
    window.state.searchFrom = position + 1;
    text->setScrollPosition(text->LineNumAtCharPos(position) - 5);
}

} // namespace

void Window1::Find_Action()
{
    m_commentOwner.beforeTextMoves();
    state.searchFrom = 1;
    state.hitNumber = 0;
    state.scratchText = EditField1()->Text(); // shares the text's bytes
    state.findText = FindString()->Text();
    if (charCount(state.findText) < kShortestSearch) {
        showMessage(QStringLiteral("The search string should be at least three characters!"));
        return;
    }

    // Each search starts one byte after the previous hit's start, so overlapping hits all count.
    state.countText = FindString()->Text();
    const QByteArray countKey = searchBytes(state.countText);
    state.hitNumber = 0;
    state.countFrom = 1;
    while (const int hit = findBytesIn(state.countFrom, state.scratchText, countKey)) {
        ++state.hitNumber;
        state.countFrom = hit + 1;
    }
    AdHocHits()->SetText(intToText(state.hitNumber));
    AdHocHits()->repaint();

    state.matchPos = findBytesIn(state.searchFrom, state.scratchText, searchBytes(state.findText));
    if (state.matchPos == 0) {
        FindCount()->SetText(QStringLiteral("0"));
    } else {
        showHit(*this, state.matchPos);
        state.hitNumber = 1;
        FindCount()->SetText(QStringLiteral("1"));
    }
    Refresh();
    if (state.hitNumber == 0)
        showMessage(QStringLiteral("Sorry, there is no match in the entire Bible!"));
    setDefaultButton(Find(), false);
}

void Window1::FindAgain_Action()
{
    m_commentOwner.beforeTextMoves();
    state.scratchText = EditField1()->Text();
    state.findText = FindString()->Text();
    state.matchPos = findBytesIn(state.searchFrom, state.scratchText, searchBytes(state.findText));
    if (state.matchPos == 0)
        return; // no wrap to the start of the text
    showHit(*this, state.matchPos);
    Refresh();
    ++state.hitNumber;
    FindCount()->SetText(intToText(state.hitNumber));
}

void Window1::FindPrevious_Action()
{
    m_commentOwner.beforeTextMoves();
    // The backward scan starts L - 2 bytes before the current hit, not just
    // before it, and compares the text the last Find or Find Next read.
    // Comparing exactly, as the count does, keeps the hit number in step.
    const int length = charCount(state.findText);
    const QByteArray key = searchBytes(state.findText);
    if (key.isEmpty())
        return; // no search yet: nothing to step back to
    const QByteArrayView text(state.scratchText);
    for (state.matchPos = state.searchFrom - length + 1; state.matchPos >= 1; --state.matchPos) {
        // Only a position holding the key's first byte is compared in full:
        // with no earlier hit the scan runs back over the whole text.
        const qsizetype at = state.matchPos - 1;
        if (at >= text.size() || text[at] != key.front() || midBytes(text, state.matchPos, length) != key)
            continue;
        state.searchFrom = state.matchPos + 1;
        showHit(*this, state.matchPos);
        --state.hitNumber;
        FindCount()->SetText(intToText(state.hitNumber));
        Refresh();
        return;
    }
    // No earlier hit: no wrap to the end of the text.
}

void Window1::FindString_TextChange()
{
    FindCount()->SetText(QString());
    AdHocHits()->SetText(QString());
    FindAgain()->setEnabled(false);
    FindPrevious()->setEnabled(false);
    const bool hasText = !FindString()->Text().isEmpty();
    Find()->setEnabled(hasText);
    if (hasText) {
        setDefaultButton(Jump(), false);
        Chap()->SetText(QString());
        Verse()->SetText(QString());
        setDefaultButton(Find(), true);
    }
}

void Window1::FindCount_TextChange()
{
    const double current = textToNumber(FindCount()->Text());
    const double total = textToNumber(AdHocHits()->Text());
    struct StepButtons { bool previous, next; };
    StepButtons buttons;
    if (current == 1 && total > 1)
        buttons = {false, true};
    else if (current == 1)
        buttons = {false, false};
    else if (current > 1 && current < total)
        buttons = {true, true};
    else if (current > 1 && current == total)
        buttons = {true, false};
    else
        return; // no current hit, or one past the total: leave them
    FindPrevious()->setEnabled(buttons.previous);
    FindAgain()->setEnabled(buttons.next);
}

void Window1::AdHocHits_TextChange()
{
    if (AdHocHits()->Text() == QLatin1String("0")) {
        FindAgain()->setEnabled(false);
        FindPrevious()->setEnabled(false);
    }
}
