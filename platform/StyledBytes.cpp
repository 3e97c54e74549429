/*
 * Holds the text and resets both style maps whenever the text is replaced. Each style call clamps
 * its range to the text before recording a run.
 */
#include "platform/StyledBytes.h"

void StyledBytes::setText(const QByteArray &text)
{
    m_text = text;
    m_colours.clear();
    m_bold.clear();
}

void StyledBytes::clampRange(qsizetype &from, qsizetype &to) const
{
    from = qBound<qsizetype>(0, from, m_text.size());
    to = qBound<qsizetype>(from, to, m_text.size());
}

void StyledBytes::setColour(qsizetype from, qsizetype length, QRgb colour)
{
    // A negative length means an empty range, and set then does nothing.
    qsizetype to = from + qMax<qsizetype>(length, 0);
    clampRange(from, to);
    m_colours.set(from, to, colour);
}

void StyledBytes::setBold(qsizetype from, qsizetype length, bool bold)
{
    qsizetype to = from + qMax<qsizetype>(length, 0);
    clampRange(from, to);
    m_bold.set(from, to, bold);
}
