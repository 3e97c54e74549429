#pragma once
#include <QByteArray>
#include <QRgb>
#include <map>

// A value for every position of a text, kept as sorted runs: each key is the
// first offset of a run and holds the value up to the next key.
template <typename T>
class RunMap
{
public:
    explicit RunMap(T initial) : m_initial(initial) {}

    void clear() { m_runs.clear(); }
    bool isUniform() const { return m_runs.empty(); }

    T at(qsizetype offset) const
    {
        auto it = m_runs.upper_bound(offset);
        return it == m_runs.begin() ? m_initial : std::prev(it)->second;
    }

    // The first offset after `offset` at which the value may change, or -1.
    qsizetype nextChange(qsizetype offset) const
    {
        auto it = m_runs.upper_bound(offset);
        return it == m_runs.end() ? -1 : it->first;
    }

    void set(qsizetype from, qsizetype to, T value)
    {
        if (from >= to)
            return;
        const T valueAfter = at(to);
        m_runs.erase(m_runs.lower_bound(from), m_runs.upper_bound(to));
        if (at(from) != value)
            m_runs.emplace(from, value);
        if (valueAfter != value)
            m_runs.emplace(to, valueAfter);
    }

    size_t runCount() const { return m_runs.size(); }

private:
    T m_initial;
    std::map<qsizetype, T> m_runs;
};

// The text of the reading area as bytes, with a colour and a boldness for every
// character. It knows nothing of fonts or pixels.
class StyledBytes
{
public:
    void setText(const QByteArray &text);
    const QByteArray &text() const { return m_text; }
    qsizetype size() const { return m_text.size(); }

    void setColour(qsizetype from, qsizetype length, QRgb colour);
    QRgb colourAt(qsizetype offset) const { return m_colours.at(offset); }
    qsizetype nextColourChange(qsizetype offset) const { return m_colours.nextChange(offset); }

    void setBold(qsizetype from, qsizetype length, bool bold);
    bool boldAt(qsizetype offset) const { return m_bold.at(offset); }
    bool hasBold() const { return !m_bold.isUniform(); }
    qsizetype nextBoldChange(qsizetype offset) const { return m_bold.nextChange(offset); }

private:
    void clampRange(qsizetype &from, qsizetype &to) const;

    QByteArray m_text;
    RunMap<QRgb> m_colours{qRgb(0, 0, 0)};
    RunMap<bool> m_bold{false};
};
