#pragma once
#include <QString>
#include <stdexcept>

// An error raised by a failing call inside a handler (a file that cannot be
// written, a control that is not there). It ends that handler only.
class ProgramError : public std::runtime_error
{
public:
    ProgramError(const QString &kind, const QString &message);
    QString kind() const { return m_kind; }
    QString message() const { return m_message; }
private:
    QString m_kind;
    QString m_message;
};

// Shows the unhandled-error report: a message box that names the error.
void reportUnhandledError(const QString &kind, const QString &message);

// Runs one handler: an error that escapes it is reported, and the program goes on.
template <typename Handler>
void runGuarded(Handler &&handler) noexcept
{
    try {
        handler();
    } catch (const ProgramError &error) {
        reportUnhandledError(error.kind(), error.message());
    } catch (const std::exception &error) {
        reportUnhandledError(QStringLiteral("RuntimeException"), QString::fromLocal8Bit(error.what()));
    } catch (...) {
        reportUnhandledError(QStringLiteral("RuntimeException"), QStringLiteral("unknown error"));
    }
}
