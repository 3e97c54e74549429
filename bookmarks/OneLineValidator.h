#pragma once
#include <QValidator>

// Keeps a text field to one line: every line end that is pasted, dropped or
// typed into it becomes a blank (a carriage return and line feed pair one blank).
class OneLineValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &position) const override;
};
