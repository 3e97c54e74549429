#pragma once
#include "platform/Controls.h"
#include "platform/ToolkitWindow.h"
#include "update/HttpClient.h"

#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

// The update window: fetches the version feed, then says the installed version
// is current, offers the new one, or reports the communication error.
class updateWindow : public ToolkitWindow
{
    Q_OBJECT
public:
    updateWindow();
    static QString fullName() { return QStringLiteral("updateWindow.updateWindow"); }

    // When true, a current version closes the window without a message.
    bool automaticCheck = false;

    // The code of the communication error for a successful reply that is not
    // a version feed: the one the client gives a reply it cannot read.
    static constexpr int kNotAFeedCode = QNetworkReply::ProtocolFailure;
    // Release notes longer than this many characters (over a thousand lines)
    // are cut, with an ellipsis: the question lays out its whole text for
    // every size it weighs and every paint, and a longer text would hold up
    // its showing and its scrolling.
    static constexpr int kShownDescriptionChars = 64 * 1024;
    // A word of the release notes longer than this keeps its start and an ellipsis.
    static constexpr int kShownDescriptionWordChars = 4 * 1024;

    Label *StaticText1() const { return control<Label>("StaticText1"); }
    QProgressBar *ProgressBar1() const { return control<QProgressBar>("ProgressBar1"); }
    HttpClient *hp() const { return control<HttpClient>("hp"); }
    QPushButton *PushButton1() const { return control<QPushButton>("PushButton1"); }

    void hp_PageReceived(const QString &url, int statusCode, const HttpClient::InternetHeaders &headers, const QByteArray &content);
    void hp_Error(int code);
    void PushButton1_Action();
    void askUpgrade(const QString &version, const QString &description, const QString &downloadAddress, bool free);

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    void Layout();
    void CreateControls();
    void CreateControls0();
};

updateWindow *updateWindowInstance();

// The address of the version feed; the maker's feed unless replaced.
QUrl updateFeedUrl();
void setUpdateFeedUrl(const QUrl &url);
