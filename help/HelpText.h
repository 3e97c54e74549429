#pragma once
#include <QRgb>
#include <QString>
#include <span>

// The help window's text: 23 paragraphs joined by two carriage returns each,
// 3,252 characters, as UTF-8.
extern const char kHelpText[];
QString helpText();

// A range of the help text shown bold in a colour; offsets count characters from 0.
struct HelpColourRange
{
    int start;
    int length;
    QRgb colour;
};

// The nine coloured ranges: the headings in blue, the two notes in red.
std::span<const HelpColourRange> helpColourRanges();
