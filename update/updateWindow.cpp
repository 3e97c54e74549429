#include "update/updateWindow.h"
#include "platform/Dialogs.h"
#include "platform/LayoutTable.h"
#include "platform/MessageDialog.h"
#include "platform/Strings.h"
#include "shell/Addresses.h"
#include "shell/App.h"
#include "update/FeedText.h"
#include "update/IsolatedText.h"
#include "update/ShortenedText.h"
#include "update/VersionFeed.h"
#include "update/selfTest.h"

#include <limits>

namespace {

using W = updateWindow;

// Built before the HTTP client "hp", which takes tab index 2.
const ControlRow<W> kControlsBeforeClient[] = {
    // name, kind, left, top, width, height, caption, font, size, settings, tab index
    {{"StaticText1", Kind::Label, 20, 19, 266, 20, "Checking for updates...", kSystemFont, 0, kPlain, 0}},
    {{"ProgressBar1", Kind::ProgressBar, 20, 46, 260, 12, nullptr, nullptr, 0, kPlain, 1}},
};

const ControlRow<W> kControlsAfterClient[] = {
    {{"PushButton1", Kind::PushButton, 208, 80, 72, 20, "Cancel", kSystemFont, 0, kDefaultButton | kCancelButton, 3},
     Event::Action, &W::PushButton1_Action},
};

// Room for any real version: it stands in the question's sentence, which does
// not scroll, so a longer one is cut to keep the question and its buttons on
// the screen; a word is kept short enough for a line of the smallest screen.
constexpr TextLimits kShownVersion{2, 64, 56};
// The release notes scroll, so they are shown whole up to a length far beyond
// anything readable. A word keeps room for any real web address; a longer run
// without a blank would push the notes after it beyond the characters shown.
constexpr int kUnlimited = std::numeric_limits<int>::max();
constexpr TextLimits kShownDescription{kUnlimited, updateWindow::kShownDescriptionChars,
                                       updateWindow::kShownDescriptionWordChars};

QUrl &feedUrl()
{
    static QUrl url(QString::fromLatin1(Addresses::kUpdateFeed));
    return url;
}

} // namespace

QUrl updateFeedUrl() { return feedUrl(); }

void setUpdateFeedUrl(const QUrl &url) { feedUrl() = url; }

updateWindow *updateWindowInstance() { return implicitInstance<updateWindow>(); }

updateWindow::updateWindow() : ToolkitWindow(fullName())
{
    Layout();
    CreateControls();
}

void updateWindow::Layout()
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setWindowTitle(QStringLiteral("Update"));
    setFixedContentSize(300, 120);
}

void updateWindow::CreateControls()
{
    CreateControls0();
    applyTabOrder(this);
}

void updateWindow::CreateControls0()
{
    buildControls(this, kControlsBeforeClient);
    ProgressBar1()->setRange(0, 100);
    ProgressBar1()->setValue(0);

    auto *client = new HttpClient(this);
    client->setObjectName(QStringLiteral("hp"));
    connect(client, &HttpClient::PageReceived, this,
            [this](const QString &url, int status, const HttpClient::InternetHeaders &headers, const QByteArray &content) {
                runGuarded([&] { hp_PageReceived(url, status, headers, content); });
            });
    connect(client, &HttpClient::Error, this, [this](int code) { runGuarded([&] { hp_Error(code); }); });

    buildControls(this, kControlsAfterClient);
}

void updateWindow::Event_Open()
{
    ProgressBar1()->setMaximum(0);
    hp()->Get(updateFeedUrl());
    selfTestInstance()->Close();
}

void updateWindow::Event_Close()
{
    // A request still in flight, or a server that never stops sending, ends
    // with the window, and nothing arrives for a closed window.
    hp()->Abort();
}

void updateWindow::hp_PageReceived(const QString &url, int statusCode, const HttpClient::InternetHeaders &headers,
                                   const QByteArray &content)
{
    Q_UNUSED(url);
    Q_UNUSED(headers);
    // An error page or a redirect is a failed check, whatever its text holds.
    if (statusCode < 200 || statusCode > 299) {
        hp_Error(statusCode);
        return;
    }
    // A feed in an encoding this program cannot read is as unreadable as an error page.
    const std::optional<QString> text = feedText(content);
    const VersionFeed feed = text ? readFeed(*text) : VersionFeed();
    if (!isVersionFeed(feed)) {
        hp_Error(kNotAFeedCode);
        return;
    }
    ProgressBar1()->setVisible(false);

    if (isInstalledVersion(feed.version, App::MajorVersion(), App::MinorVersion(), App::BugVersion())) {
        StaticText1()->SetText(QStringLiteral("This version is current."));
        StaticText1()->Refresh();
        if (!automaticCheck)
            showMessage(QStringLiteral("You are using the current version. No update is available."));
        Close();
        return;
    }
    // The feed names no download address: the maker's download page serves every version.
    askUpgrade(feed.version, feed.description, QString::fromLatin1(Addresses::kDownloadPage), feed.free);
}

void updateWindow::askUpgrade(const QString &version, const QString &description, const QString &downloadAddress, bool free)
{
    MessageDialog dialog;
    dialog.Title = QStringLiteral("New version available!");
    QString message = QStringLiteral("Version ") + isolatedText(shortenedText(version, kShownVersion))
                      + QStringLiteral(" is now available. ")
                      + QStringLiteral("(You are using version ") + AppInstance()->ShortVersion() + QStringLiteral(".) ");
    if (free)
        message += QStringLiteral("This is a free upgrade. ") + QStringLiteral("Would you like to automatically download ")
                   + QStringLiteral("this update (using your web browser)?");
    else
        message += QStringLiteral("This is a paid upgrade. ") + QStringLiteral("Would you like to automatically download ")
                   + QStringLiteral("the trial version (using your web browser)?");
    dialog.Message = message;
    dialog.Explanation = shortenedText(description, kShownDescription);
    dialog.CancelButton.Visible = true;
    dialog.AlternateActionButton.Caption = QStringLiteral("Go to Website");
    dialog.AlternateActionButton.Visible = true;
    dialog.Icon = MessageDialog::kQuestionIcon;

    const MessageDialogButton *pressed = dialog.ShowModal();
    if (pressed == &dialog.CancelButton) {
        Close();
    } else if (pressed == &dialog.ActionButton) {
        openURL(downloadAddress);
        Close();
    } else if (pressed == &dialog.AlternateActionButton) {
        openURL(QString::fromLatin1(Addresses::kWebSite));
    }
}

void updateWindow::hp_Error(int code)
{
    // The check has ended: nothing is busy behind the message.
    ProgressBar1()->setVisible(false);
    alertSound();
    showMessage(QStringLiteral("There was a communication error ") + QStringLiteral("with the website. Please try ")
                + QStringLiteral("again later. (Code: ") + intToText(code) + QStringLiteral(")"));
    Close();
}

void updateWindow::PushButton1_Action() { Close(); }
